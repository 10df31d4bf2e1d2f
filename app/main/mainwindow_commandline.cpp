// What the instance takes from its command line, from the desktop's open requests and from
// files dropped on its window.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "app/live/studiowindow.h"
#include "app/main/commandline.h"
#include "app/main/mainwindow.h"
#include "app/settings/settingsfile.h"
#include "app/stations/phonebookio.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/chooseurl.h"

bool MainWindow::CheckCommandLine(QList<QByteArray> args, char filter)
{
    if (filter == 'o') {
        const tk::main::OptionsPass pass = tk::main::optionsPass(
            args, QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
        m_emberPort = pass.emberPort;
        if (!pass.setupFile.isEmpty()) {
            const QString refused = tk::settingsfile::useInstanceFile(pass.setupFile);
            if (refused.isEmpty())
                m_setupFile = true;
            else
                qWarning().noquote() << refused;
        }
        return true;
    }
    if (!m_phonebooks)
        return true;
    const auto links = tk::main::linkPass(args);
    for (const auto &link : links) {
        if (link.first == tk::main::LinkKind::Station)
            m_phonebooks->AddStationFromURI(link.second);
        else
            m_phonebooks->AddPhonebookFrom(link.second);
    }
    return true;
}

void MainWindow::newURL(QString url)
{
    if (m_phonebooks)
        m_phonebooks->AddStationFromURI(url);
}

void MainWindow::NewPhonebookURL(QString url)
{
    if (!m_phonebooks)
        return;
    // True while the last location failed or is still pending; the address dialog then stays.
    const bool failed = m_phonebooks->AddPhonebookFrom(url);
    if (m_chooseUrl)
        m_chooseUrl->ready(failed ? 1 : 0);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasUrls())
        return;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls)
        openDropFile(url);
}

void MainWindow::openDropFile(QUrl url)
{
    const QFileInfo info(url.toLocalFile());
    if (url.toLocalFile().isEmpty() || !info.exists())
        return;
    const QString suffix = info.suffix();
    if (suffix.compare(QLatin1String("tkup"), Qt::CaseInsensitive) == 0) {
        // A setup file runs as an instance of its own. This instance hands over to it only
        // when the user lets it close, the new one started, and this one has no setup file.
        const QString program = QCoreApplication::arguments().value(0);
        const bool started = QProcess::startDetached(program, { info.absoluteFilePath() });
        if (!started)
            qWarning().noquote() << "the instance for" << info.absoluteFilePath()
                                 << "did not start";
        if (started && !m_setupFile && (!m_live || m_live->askClose()))
            QCoreApplication::quit();
        return;
    }
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        if (m_phonebooks)
            m_phonebooks->AddPhonebookFrom(info.absoluteFilePath());
        if (m_chooseStation)
            m_chooseStation->show();
        return;
    }
    importFile(info);
}
