// The main window's part in naming requests and in files dropped on it or opened by the
// system: it shows the one naming dialog and hands its answer on, and asks what to do with a
// dropped file.
#include <QAction>
#include <QFileInfo>
#include <QSettings>

#include "app/controller/clivelib.h"
#include "app/editor/choosename.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/player/answer.h"
#include "app/player/importfile.h"
#include "app/player/player.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "ui_mainwindow.h"

void MainWindow::connectFileParts()
{
    if (!m_live)
        return;
    connect(m_live, &StudioWindow::ChooseName, this, &MainWindow::ChooseName);
    connect(m_live, &StudioWindow::ActivateMainWindow, this, &MainWindow::ActivateMainWindow);
    connect(ui->actionOpen_file_for_playing, &QAction::triggered, m_live,
        &StudioWindow::on_PlayFile_clicked);
    connect(ui->actionChoose_file_for_recording, &QAction::triggered, m_live,
        &StudioWindow::on_RecordFile_clicked);
}

bool MainWindow::ChooseName(const QObject *receiver, const char *member, const QString &title,
    const QString &label, const QString &comment, const QString &name, const QString &format)
{
    delete m_nameDialog;
    auto *dialog = new choosename(this, title, label, name, format);
    m_nameDialog = dialog;
    dialog->SetComment(comment);
    if (receiver && member) {
        connect(
            dialog, &choosename::hideme, this, &MainWindow::hideNameDialog, Qt::QueuedConnection);
        connect(dialog, SIGNAL(newText(QString, QString)), receiver, member, Qt::QueuedConnection);
        dialog->show();
        return false;
    }
    return dialog->showExec();
}

void MainWindow::hideNameDialog()
{
    if (m_nameDialog)
        m_nameDialog->hide();
}

void MainWindow::ActivateMainWindow()
{
    // An open editor, player or answering machine keeps the focus it has.
    if (editor() || (player() && player()->isVisible())
        || (answerMachine() && answerMachine()->isVisible()))
        return;
    ActivateMe();
}

void MainWindow::importFile(const QFileInfo &info)
{
    const QString folder = m_options ? m_options->model().defaultRecordingFolder : QString();
    const bool story
        = tk::settingsfile::inisettings().value(QStringLiteral("Options/STORY"), false).toBool();
    ImportFile dialog(this);
    const int result = dialog.askOptions(info.absoluteFilePath(), folder, story, false, false);
    if (result == ImportFile::ToRecordings && !dialog.resultPath().isEmpty() && m_live
        && m_controller && !m_controller->playOn)
        m_live->NewPlayName(dialog.resultPath());
}

choosename *MainWindow::nameDialog() const
{
    return m_nameDialog;
}
