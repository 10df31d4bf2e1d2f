// The second phase of start-up, once the live panel is first shown, the automatic connection
// at start, and the small slots between the live panel, the settings, the phonebook dialogs
// and the naming dialog.
#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include "app/audioio/backend/controlleraudioio.h"
#include "app/audioio/chooseaudioio.h"
#include "app/controller/clivelib.h"
#include "app/editor/edit.h"
#include "app/live/info.h"
#include "app/live/studiowindow.h"
#include "app/main/about.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/phonebookio.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/chooseurl.h"
#include "foundation/ui/messagebox.h"
#include "ui_mainwindow.h"

namespace {

bool g_startupDone = false;

// The waiting box of the automatic connection while it is on screen: one at a time.
QPointer<QMessageBox> g_waitingBox;

} // namespace

bool MainWindow::startupDone()
{
    return g_startupDone;
}

void MainWindow::Activated()
{
    checkInstancesAndPlugins();
    SetProductionOptions();
    if (m_geometry.isValid())
        setGeometry(m_geometry);
    rebuildAudioDialog();
    if (m_phonebooks) {
        m_phonebooks->LoadAllPhonebooks();
        m_phonebooks->reloadDefaultUrl();
    }
    // The station links and phonebooks of the command line, now that the books are loaded.
    CheckCommandLine(QList<QByteArray>(commandline), 0);
    if (m_about && m_about->isVisible())
        m_about->retranslate(true);
    if (!g_startupDone
        && tk::settingsfile::inisettings()
               .value(QStringLiteral("Options/AutoConnectAtStartup"), false)
               .toBool())
        QTimer::singleShot(1000, Qt::PreciseTimer, this, &MainWindow::AutoConnectOnStart);
    g_startupDone = true;
}

void MainWindow::rebuildAudioDialog()
{
    if (!m_controller)
        return;
    delete m_audioIO;
    m_audioIO = nullptr;
    if (!m_audioControl)
        m_audioControl = new tk::ControllerAudioIO(m_controller);
    m_audioIO = new chooseaudioio(m_audioControl, &tk::settingsfile::inisettings(), this);
    m_audioControl->attach(m_audioIO);
    connect(m_audioIO, &chooseaudioio::live_cue, m_live, &StudioWindow::on_MicAndCue,
        Qt::DirectConnection);
    connect(m_audioIO, &chooseaudioio::hideme, this, &MainWindow::HideAudioIO);
}

void MainWindow::AutoConnectOnStart()
{
    CLiveLib *ctl = m_controller;
    if (!ctl || !m_live)
        return;
    bool ready = !ctl->ipv6SourceList.isEmpty();
    if (!ready && ctl->ipv4SourceList.isEmpty()) {
        // The interface may have come up since: select it again, which reads its addresses.
        QSettings &s = tk::settingsfile::inisettings();
        ctl->SetNIC(s.value(QStringLiteral("Options/Nic"), -1).toInt(),
            s.value(QStringLiteral("Options/EnableUPNP"), false).toBool());
        ready = !ctl->ipv6SourceList.isEmpty();
    }
    if (!ready)
        ready = !ctl->ipv4SourceList.isEmpty();
    if (ready) {
        if (g_waitingBox)
            g_waitingBox->reject();
        m_live->AutoConnectOnStart();
        return;
    }
    QTimer::singleShot(
        m_autoConnectRetryMs, Qt::CoarseTimer, this, &MainWindow::AutoConnectOnStart);
    // A box still on screen from the last round stays the one box.
    if (g_waitingBox)
        return;
    QMessageBox box(QMessageBox::Warning, tr("Auto Connect"),
        tr("Waiting for a Network connection"), QMessageBox::Ok, this);
    box.setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    g_waitingBox = &box;
    CenterBox(&box);
    box.exec();
}

void MainWindow::HideChooseName()
{
    hideNameDialog();
}

void MainWindow::PhonebookFromFile()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Add phonebook from a file"), QString(), tr("csv Files (*.csv)"));
    if (m_phonebooks)
        m_phonebooks->AddPhonebookFrom(file);
    ActivateMe();
}

void MainWindow::PhonebookFromInternet(QString url)
{
    if (!m_chooseUrl) {
        m_chooseUrl = new ChooseURL(tk::settingsfile::inisettings(), this);
        connect(m_chooseUrl, &ChooseURL::NewURL, this, &MainWindow::NewPhonebookURL,
            Qt::QueuedConnection);
        connect(m_chooseUrl, &ChooseURL::hideme, this, &MainWindow::HideChooseURL,
            Qt::QueuedConnection);
    }
    m_chooseUrl->init(url);
    m_chooseUrl->show();
}

void MainWindow::PhonebookFromInternetMenu()
{
    PhonebookFromInternet(QString());
}

void MainWindow::PhonebookFromInternetOk()
{
    const bool onScreen
        = (m_options && m_options->isVisible()) || (m_chooseUrl && m_chooseUrl->isVisible());
    if (!onScreen)
        return;
    QMessageBox box(QMessageBox::Information, tr("Load PhoneBook"),
        tr("Phone book loaded succesfully"), QMessageBox::Ok, this);
    CenterBox(&box);
    box.exec();
}

void MainWindow::DefaultRecordingFolderError(QString folder)
{
    QMessageBox box(QMessageBox::Critical, tr("Error"),
        tr("A recording can not be created at this location:<br><b>%1</b><br>Please choose a "
           "different recording location in Options")
            .arg(folder.toHtmlEscaped()),
        QMessageBox::Ok, this);
    CenterBox(&box);
    box.exec();
    if (!m_options)
        return;
    m_options->showTab(m_options->ixTabRecording(), QString());
    m_options->show();
    m_options->raise();
}

void MainWindow::ShowOptionsNetwork()
{
    if (!m_options)
        return;
    m_options->showTab(m_options->ixTabNetWork(), QString());
    m_options->show();
    m_options->raise();
}

void MainWindow::HideSettings()
{
    ActivateMe();
}

void MainWindow::FileForPlaying()
{
    if (m_live)
        m_live->on_PlayFile_clicked();
}

void MainWindow::FileForRecording()
{
    if (m_live)
        m_live->on_RecordFile_clicked();
}

void MainWindow::LiveActive(bool on)
{
    if (m_chooseStation)
        m_chooseStation->setState(on);
}

void MainWindow::SettingsClicked(QRect rect)
{
    if (!m_live)
        return;
    const QPoint at = m_live->mapToGlobal(rect.topLeft());
    ui->menuFile->popup(at, ui->actionView_Maximized);
}

void MainWindow::on_actionView_Maximized_triggered(bool on)
{
    QWidget *page = m_stack ? m_stack->currentWidget() : nullptr;
    if (!page)
        return;
    resize(on ? page->maximumSize() : page->minimumSize());
}

void MainWindow::ShowInfo(bool on)
{
    if (!m_info)
        return;
    if (on) {
        m_info->moveInfo(m_mainscreen_geometry);
        m_info->show();
    } else {
        m_info->hide();
    }
    tk::settingsfile::inisettings().setValue(QStringLiteral("Geometry/InfoWindowV"), on);
    ActivateMe();
}
