// The dialogs the main window hosts: made on first use, shown on request from the menus, the
// live panel, the phonebooks and the platform object, hidden (or deleted) when they report
// their closing, after which the main window comes forward again. Also the window's own
// resize, hide and close handling.
#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QHideEvent>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include "app/audioio/backend/controlleraudioio.h"
#include "app/audioio/chooseaudioio.h"
#include "app/controller/clivelib.h"
#include "app/editor/edit.h"
#include "app/editor/editorwiring.h"
#include "app/editor/upload/upload.h"
#include "app/live/callwarning.h"
#include "app/live/info.h"
#include "app/live/logviewer.h"
#include "app/live/sipmessage.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/main/swupdate.h"
#include "app/player/answer.h"
#include "app/player/player.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/phonebookio.h"
#include "app/stations/ui/addstation.h"
#include "app/stations/ui/choosestation.h"
#include "app/stations/ui/chooseurl.h"
#include "app/stations/ui/connectionwizard.h"
#include "foundation/ui/keycommandsdialog.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_mainwindow.h"

namespace {

// The controller's connection state from which a stream is running.
constexpr int kStreamingState = 10;

// A null controller counts as not streaming. State 10 itself already counts: 9 gives false, 10 and
// 11 give true.
bool streaming(const CLiveLib *ctl)
{
    return ctl && ctl->connectState.load() >= kStreamingState;
}

} // namespace

// Runs once, after the parts named in the rows have been made: the rows copy the member pointers
// as they are now, so a part made later stays unconnected, and a second run would double every
// connection and call each slot twice.
void MainWindow::connectHostedParts()
{
    // Rows by signature as in connectParts; a row whose ends do not exist is reported.
    struct Row
    {
        // Null when the part was not made. The loop tests for it before it calls connect.
        QObject *sender;
        // The text from SIGNAL(), which begins with a code digit that Qt puts before the
        // signature. The warning below skips that digit with + 1, and does the same for the slot.
        const char *signal;
        QObject *receiver;
        const char *slot;
        // Queued where the slot should run from the event loop, after the sender's emit has
        // returned.
        Qt::ConnectionType type;
    };
    // A slot may take fewer arguments than its signal: AskToCall is sent with three strings and
    // received with two, the last one being dropped. The types that remain must match in order.
    const Row rows[] = {
        { m_live, SIGNAL(Info_CLicked(bool)), this, SLOT(ShowInfo(bool)), Qt::AutoConnection },
        { m_info, SIGNAL(showLogViewer()), this, SLOT(ShowLogViewer()), Qt::AutoConnection },
        { m_phonebooks, SIGNAL(PhonebookFromInternetOk()), this, SLOT(PhonebookFromInternetOk()),
            Qt::AutoConnection },
        { m_phonebooks, SIGNAL(AskToCall(QString, QString, QString)), this,
            SLOT(AskToCall(QString, QString)), Qt::AutoConnection },
        { m_chooseStation, SIGNAL(PhonebookFromInternet(QString)), this,
            SLOT(PhonebookFromInternet(QString)), Qt::AutoConnection },
        { m_controller, SIGNAL(DefaultRecordingFolderError(QString)), this,
            SLOT(DefaultRecordingFolderError(QString)), Qt::QueuedConnection },
        { m_live, SIGNAL(ChooseStations()), this, SLOT(ChooseStations()), Qt::AutoConnection },
        { m_live, SIGNAL(SettingsClicked(QRect)), this, SLOT(SettingsClicked(QRect)),
            Qt::AutoConnection },
        { m_infoTimer, SIGNAL(timeout()), m_live, SLOT(updateQualityEye()), Qt::AutoConnection },
        { m_live, SIGNAL(EnableMenu(bool)), this, SLOT(enableMenus(bool)), Qt::AutoConnection },
        { m_controller, SIGNAL(PlayListFileNrUpdated(int)), m_live,
            SLOT(PlayListFileNrUpdated(int)), Qt::AutoConnection },
        { m_controller, SIGNAL(RecordFileIncremented(int)), m_live,
            SLOT(RecordFileIncremented(int)), Qt::AutoConnection },
        { m_phonebooks, SIGNAL(NewProfile(StationProfile *, int)), m_live,
            SLOT(NewProfile(StationProfile *, int)), Qt::AutoConnection },
        { m_controller, SIGNAL(LiveActive(bool)), this, SLOT(LiveActive(bool)),
            Qt::AutoConnection },
        { m_chooseStation, SIGNAL(EditStation(StationProfile *, int, int)), this,
            SLOT(EditStation(StationProfile *, int, int)), Qt::AutoConnection },
        { m_chooseStation, SIGNAL(AddNewStation()), this, SLOT(AddStation()), Qt::AutoConnection },
        { m_chooseStation, SIGNAL(AddFromFile()), this, SLOT(PhonebookFromFile()),
            Qt::AutoConnection },
        { m_chooseStation, SIGNAL(hideme()), this, SLOT(HideChooseStation()),
            Qt::QueuedConnection },
        { &platform, SIGNAL(Open()), this, SLOT(ActivateMainWindow()), Qt::AutoConnection },
        { m_positionSaveTimer, SIGNAL(timeout()), this, SLOT(savePosition()), Qt::AutoConnection },
        { m_keyCommands, SIGNAL(hideme()), this, SLOT(HideKeyboardEditor()), Qt::AutoConnection },
    };
    for (const Row &r : rows) {
        // The null tests come first, so connect runs only with both ends present. Signatures given
        // as text are checked at run time, not by the compiler: after a renamed signal or slot
        // this warning is the only sign that the row no longer works.
        if (!r.sender || !r.receiver || !connect(r.sender, r.signal, r.receiver, r.slot, r.type))
            qWarning().noquote() << "main window: not connected:" << r.signal + 1 << "to"
                                 << r.slot + 1;
    }

    // The form's actions whose slots are not bound by name.
    connect(ui->actionSelect_a_station, &QAction::triggered, this, &MainWindow::ChooseStations);
    connect(ui->actionFrom_file, &QAction::triggered, this, &MainWindow::PhonebookFromFile);
    connect(
        ui->actionFrom_internet, &QAction::triggered, this, &MainWindow::PhonebookFromInternetMenu);
    connect(ui->actionSelect_audio_I_O, &QAction::triggered, this, &MainWindow::SelectAudioIO);
    connect(ui->actionAdd_Station, &QAction::triggered, this, &MainWindow::AddStation);
    connect(ui->actionAudio_Editor, &QAction::triggered, this, &MainWindow::AddEditor);
    connect(ui->actionFTP, &QAction::triggered, this, &MainWindow::ShowFTP);
    connect(ui->actionSelect_video_output, &QAction::triggered, this, &MainWindow::SelectVideoIO);
    connect(ui->actionAnswering_Machine, &QAction::triggered, this, &MainWindow::ShowAnswerMachine);
    connect(ui->actionSound_file_Player, &QAction::triggered, this, &MainWindow::ShowPlayer);
    connect(ui->actionLog_Analyzer, &QAction::triggered, this, &MainWindow::ShowLogViewer);
    connect(ui->actionShow_SIP_Message, &QAction::triggered, this, &MainWindow::ShowSipMessage);

    // Boxes marked for the warning history go to the live panel's list (and close by
    // themselves when they have one button).
    QPointer<StudioWindow> panel(m_live);
    // The hook is shared by the whole program and can be called after the panel is gone. The
    // lambda therefore holds a QPointer, which turns null when the panel is destroyed, and not the
    // raw member.
    desktopHooks().messageHistory = [panel](QMessageBox *box) {
        if (panel)
            panel->addMessageHistory(box);
    };

    // The incoming call: the controller's notices ring through the platform object, whose
    // Dismiss declines the call and whose Pickup brings this window back with the Mic on.
    bindIncomingCall(platform, m_controller, m_live, this);
    // Messages of the peer's SIP client.
    m_sipMessage = new sipmessage(this);
    // Unlike most hosted dialogs this one is made here and not on first use, so it is bound to the
    // controller before the user ever opens it. ShowSipMessage only shows it.
    bindSipMessage(m_sipMessage, m_controller, m_phonebooks);
}

// Dialogs that were never opened are null, and deleting null does nothing. Each pointer is cleared
// right after its delete, because the other methods take a non-null pointer to mean that the
// dialog exists, and some of them can still be called while the window is being torn down.
void MainWindow::deleteHostedDialogs()
{
    desktopHooks().messageHistory = nullptr;
    // While the controller and the live panel they talk to still exist.
    delete m_logViewer;
    m_logViewer = nullptr;
    delete m_upload;
    m_upload = nullptr;
    delete m_editor;
    m_editor = nullptr;
    // The dialog goes before m_audioControl, so it never outlives that object.
    delete m_audioIO;
    m_audioIO = nullptr;
    delete m_audioControl;
    m_audioControl = nullptr;
    delete m_chooseUrl;
    m_chooseUrl = nullptr;
    delete m_addStation;
    m_addStation = nullptr;
    delete m_askToCall;
    m_askToCall = nullptr;
    delete m_player;
    m_player = nullptr;
    delete m_answer;
    m_answer = nullptr;
    delete m_wizard;
    m_wizard = nullptr;
    delete m_sipMessage;
    m_sipMessage = nullptr;
}

// Brings what already exists in line with the settings model. An editor opened later gets its
// values in AddEditor, so a new editor setting has to be added in both places.
void MainWindow::applyOptionsToHosted()
{
    if (!m_options)
        return;
    const tk::SettingsModel &m = m_options->model();
    // Visibility follows the setting, while enableMenus switches the enabled state. The two are
    // independent: enabling the menus does not bring back a hidden FTP entry.
    ui->actionFTP->setVisible(m.ftpOn);
    if (m_editor) {
        m_editor->setFTP(m.ftpOn);
        m_editor->setPath(m.defaultRecordingFolder);
        m_editor->fadeType = m.fadeType;
    }
}

// The last step of most Hide methods here. A caller must hide its own window first: HideSWUpdate
// does so, and the visibility test below then fails and the focus reaches the live panel.
void MainWindow::ActivateMe()
{
    // An update notice on screen stays in front.
    if (m_swupdate && m_swupdate->isVisible()) {
        m_swupdate->raise();
        return;
    }
    // raise() changes only the stacking order; activateWindow() asks for the keyboard focus. The
    // panel's setFocus comes last, so that key presses go to it once the window is active.
    raise();
    update();
    activateWindow();
    if (m_live)
        m_live->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showExpanded()
{
    show();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
    // Kept up to date on every resize, whatever else exists at that moment. The parts used below
    // are each tested, as a resize may arrive without them.
    m_geometry = geometry();
    // The menu tick means that the window is as high as the current page allows: with a page
    // maximum of 600, a height of 600 sets it and 599 clears it. A page without a limit has Qt's
    // default of 16777215 and leaves it clear. setChecked does not emit triggered, so
    // on_actionView_Maximized_triggered is not started from here.
    if (m_stack && m_stack->currentWidget())
        ui->actionView_Maximized->setChecked(height() == m_stack->currentWidget()->maximumHeight());
    if (m_info)
        m_info->moveInfo(m_mainscreen_geometry);
    if (m_live)
        m_live->moveDailPad(m_mainscreen_geometry);
    // The new size is not written to the settings at this point; that follows later through the
    // position timer, whose timeout runs savePosition.
    WatchPosition();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    Q_UNUSED(event);
    // Saved at once instead of waiting for the position timer, so a move or resize just before
    // hiding is kept.
    savePosition();
}

void MainWindow::savePosition()
{
    // geometry() leaves out the window frame, so the stored rectangle is that of the client area
    // and has to be restored as such.
    tk::settingsfile::inisettings().setValue(QStringLiteral("Geometry/MainWindow"), geometry());
}

void MainWindow::enableMenus(bool on)
{
    // These entries are switched together at the request of the live panel's EnableMenu signal.
    // Entries not in the list, such as the player and the log analyzer, stay usable throughout.
    for (QAction *action : { ui->actionFTP, ui->actionAdd_Station, ui->actionFrom_file,
             ui->actionFrom_internet, ui->actionSelect_a_station, ui->actionSelect_video_output,
             ui->actionOptions, ui->actionAbout, ui->actionConnection_Wizard,
             ui->actionCreate_Instance_File, ui->actionSelect_audio_I_O })
        action->setEnabled(on);
    // The log viewer follows the controller's connection state and not the argument: on may be
    // true or false, only a state of 10 or more switches its updating on.
    if (m_logViewer)
        m_logViewer->setAutoUpdate(streaming(m_controller));
}

void MainWindow::Pickup(QString unused)
{
    Q_UNUSED(unused);
    // Clears only the minimized bit and keeps the others, so a maximized window comes back
    // maximized: minimized and maximized is 1 + 2 = 3, which becomes 2, and with the active bit 8
    // the result is 10.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    if (m_live)
        m_live->StartStopMic(true);
}

void MainWindow::NewPlayFile(QString path)
{
    if (m_live)
        m_live->NewPlayName(path);
}

void MainWindow::ChooseStations()
{
    if (m_chooseStation)
        m_chooseStation->show();
}

void MainWindow::HideChooseStation()
{
    if (m_chooseStation)
        m_chooseStation->hide();
    ActivateMe();
}

// This dialog is deleted and not just hidden. deleteLater leaves it alive until control is back in
// the event loop, so the call may come from one of its own signals. The pointer is cleared at
// once, after which NewPhonebookURL no longer reports to it.
void MainWindow::HideChooseURL()
{
    if (m_chooseUrl)
        m_chooseUrl->deleteLater();
    m_chooseUrl = nullptr;
    ActivateMe();
}

void MainWindow::SelectAudioIO()
{
    // The dialog is not made here; without one the request does nothing. The connection wizard's
    // SelectAudio signal arrives here too.
    if (m_audioIO)
        m_audioIO->show();
}

void MainWindow::HideAudioIO()
{
    if (!m_audioIO)
        return;
    m_audioIO->hide();
    // Closes the loop with the wizard: its SelectAudio opened the dialog through SelectAudioIO,
    // and this tells it that the choice is over. It is told as well when the dialog was opened
    // from the menu.
    if (m_wizard)
        m_wizard->AudioIOSelected();
    ActivateMe();
}

void MainWindow::SelectVideoIO()
{
    // The program has no video output dialog.
}

void MainWindow::HideVideoIO() { }

// At most one editor exists. A new one is wired first, then given the current file and settings,
// and only then shown. The controller must exist, as its play file is read without a test.
void MainWindow::AddEditor()
{
    if (m_editor) {
        m_editor->show();
        return;
    }
    auto *editor = new Edit(this);
    m_editor = editor;
    // Play requests to the panel, play-file reports from the controller.
    if (!connectEditor(editor, m_live, m_controller))
        qWarning("main window: the audio editor is not fully connected");
    connect(editor, &Edit::OpenFTP, this, &MainWindow::OpenFTP);
    connect(editor, &Edit::ChooseNewFile, this, &MainWindow::FileForPlaying);
    connect(editor, &Edit::ChooseName, this,
        [this](QObject *receiver, const QString &slot, const QString &title, const QString &label,
            const QString &comment, const QString &name, const QString &format) {
            // The member text lives while the call runs: ChooseName connects with it at once.
            const QByteArray member = slot.toLatin1();
            // Without a receiver or with an empty slot text the member is null, which makes
            // ChooseName run the dialog modally instead of sending the answer to a slot.
            ChooseName(receiver, receiver && !member.isEmpty() ? member.constData() : nullptr,
                title, label, comment, name, format);
        });
    // Queued, so HideEditor runs after the editor's own emit has returned.
    connect(editor, &Edit::hideme, this, &MainWindow::HideEditor, Qt::QueuedConnection);

    QSettings &s = tk::settingsfile::inisettings();
    editor->setPath(s.value(QStringLiteral("Options/DefaultRecordingFolder")).toString());
    // The controller's signals report later changes only, so the file that is already selected has
    // to be handed over here.
    editor->newfileselected(m_controller->playFileName, m_controller->playIndex);
    editor->setAFT(s.value(QStringLiteral("Options/AFT"), false).toBool());
    // Without a settings dialog FTP counts as off.
    editor->setFTP(m_options && m_options->model().ftpOn);
    if (m_options)
        editor->fadeType = m_options->model().fadeType;
    editor->show();
    editor->raise();
}

void MainWindow::HideEditor()
{
    if (m_editor)
        m_editor->deleteLater();
    // Cleared before the editor is really destroyed. AddEditor then builds a fresh one, and
    // HideFTPUpload no longer tries to return to this one.
    m_editor = nullptr;
    ActivateMe();
}

void MainWindow::ShowFTP()
{
    // Checked again here although the menu entry is hidden when FTP is off. The editor's OpenFTP
    // signal goes straight to OpenFTP and does not pass this test.
    if (m_options && m_options->model().ftpOn)
        OpenFTP(m_controller->playFileName, 0);
}

void MainWindow::OpenFTP(QString path, int update)
{
    // A non-zero update only passes a new path to a dialog that exists; it neither creates nor
    // shows one. Zero opens the dialog for the path.
    if (update != 0) {
        if (m_upload)
            m_upload->init(path);
        return;
    }
    // The connections belong inside this test: made again on each opening, they would multiply and
    // init would run several times for one file.
    if (!m_upload) {
        m_upload = new Upload(this);
        connect(m_upload, &Upload::hideme, this, &MainWindow::HideFTPUpload, Qt::QueuedConnection);
        // Direct, so the settings dialog has handled the request before the upload dialog's emit
        // returns.
        connect(m_upload, &Upload::GetUploadCredentials, m_options,
            &Options::GetFTPUploadCredentials, Qt::DirectConnection);
        // Stays in force while the dialog is hidden, so the panel can change its file without
        // bringing it up.
        connect(m_live, &StudioWindow::UpdateUploadFile, m_upload, &Upload::init);
    }
    m_upload->init(path);
    m_upload->show();
}

void MainWindow::HideFTPUpload()
{
    if (m_upload)
        m_upload->hide();
    // An open editor gets the focus back instead of the live panel, even when the upload was
    // started from the menu.
    if (m_editor) {
        m_editor->raise();
        m_editor->activateWindow();
        return;
    }
    ActivateMe();
}

void MainWindow::AskToCall(QString name, QString unused)
{
    Q_UNUSED(unused);
    if (!m_askToCall) {
        m_askToCall = new asktocall(this);
        connect(m_askToCall, &asktocall::Call, m_live, &StudioWindow::StartStopMicConnect);
        connect(m_askToCall, &asktocall::hideme, this, &MainWindow::HideAskToCall);
    }
    // Set on every use and not only at creation, because the window title can change while the
    // dialog is kept.
    m_askToCall->setWindowTitle(windowTitle());
    // For a station named Studio 2 the label has two lines, the translated heading and then Studio
    // 2.
    m_askToCall->setLabel(tr("Added to station list:\n") + name, QString());
    // showNormal also brings the dialog back when it was minimized, which show would not do.
    m_askToCall->showNormal();
    m_askToCall->activateWindow();
    m_askToCall->raise();
}

void MainWindow::HideAskToCall()
{
    if (!m_askToCall)
        return;
    m_askToCall->hide();
    ActivateMe();
}

// May be called any number of times. Afterwards m_addStation is set, which AddStation and
// EditStation rely on when they use it without a test.
void MainWindow::CreateAddStation()
{
    if (m_addStation)
        return;
    m_addStation = new addstation(this, m_controller, &tk::settingsfile::inisettings());
    connect(
        m_addStation, &addstation::AddLocalStation, m_phonebooks, &phonebookIO::AddLocalStation);
    connect(
        m_addStation, &addstation::hideme, this, &MainWindow::HideAddStation, Qt::QueuedConnection);
    // Direct, so the phonebooks have dealt with the room by the time the dialog's emit returns.
    connect(m_addStation, &addstation::addRoom, m_phonebooks, &phonebookIO::addRoom,
        Qt::DirectConnection);
}

void MainWindow::AddStation()
{
    CreateAddStation();
    // Passes the address of the phonebooks' own current profile, not a copy, or null when there
    // are no phonebooks.
    m_addStation->ShowActionIsAdd(m_phonebooks ? &m_phonebooks->currentProfile : nullptr);
    m_addStation->show();
}

void MainWindow::EditStation(StationProfile *station, int book, int index)
{
    CreateAddStation();
    // The same dialog serves adding and editing. The mode is set before each show, so nothing
    // depends on how it was last used.
    m_addStation->ShowActionIsEdit(station, book, index);
    m_addStation->show();
}

void MainWindow::HideAddStation()
{
    if (m_addStation)
        m_addStation->hide();
    // The editor is often opened from the station chooser. If that is still on screen it is
    // redrawn and gets the focus, and the main window stays where it is.
    if (m_chooseStation && m_chooseStation->isVisible()) {
        m_chooseStation->update();
        m_chooseStation->activateWindow();
        return;
    }
    ActivateMe();
}

void MainWindow::ShowPlayer()
{
    // The player is made once and afterwards only hidden, so these connections are made a single
    // time and keep feeding it while it is out of sight.
    if (!m_player) {
        m_player = new Player(this);
        connect(m_player, &Player::hideme, this, &MainWindow::HidePlayer, Qt::QueuedConnection);
        connect(m_player, SIGNAL(NewPlayFile(QString)), m_live, SLOT(NewPlayName(QString)));
        connect(m_controller, &CLiveLib::NewPlayFileEditor, m_player, &Player::newfileselected);
        connect(m_controller, &CLiveLib::redrawPlay, m_player, &Player::redrawPlay);
        connect(m_controller, &CLiveLib::newPlayingSample, m_player, &Player::newPlayingSample);
        connect(m_player, SIGNAL(PlayerPlay(long long)), m_live, SLOT(StartPlay(qint64)));
        connect(m_player, SIGNAL(PlayerStop()), m_live, SLOT(StopPlay()));
        connect(m_live, &StudioWindow::DisableEditWindow, m_player, &Player::PlayerStarted);
        connect(m_live, &StudioWindow::StopEditPlay, m_player, &Player::PlayerStopped);
    }
    // Done on every opening: a player made just now has missed the controller's earlier file
    // notices.
    m_player->newfileselected(m_controller->playFileName, m_controller->playIndex);
    m_player->show();
}

void MainWindow::HidePlayer()
{
    if (!m_player)
        return;
    m_player->hide();
    ActivateMe();
}

void MainWindow::ShowAnswerMachine()
{
    // Wired like the player, with the addition of mute, Mic and connect requests to the live panel
    // and call updates from the controller.
    if (!m_answer) {
        m_answer = new Answer(this);
        Answer *a = m_answer;
        connect(a, &Answer::hideme, this, &MainWindow::HideAnswerMachine, Qt::QueuedConnection);
        connect(a, SIGNAL(NewPlayFile(QString)), m_live, SLOT(NewPlayName(QString)));
        connect(m_controller, &CLiveLib::NewPlayFileEditor, a, &Answer::newfileselected);
        connect(m_controller, &CLiveLib::redrawPlay, a, &Answer::redrawPlay);
        connect(m_controller, &CLiveLib::newPlayingSample, a, &Answer::newPlayingSample);
        connect(a, SIGNAL(MessagerPlay(qint64)), m_live, SLOT(StartPlay(qint64)));
        connect(a, SIGNAL(MessageStop()), m_live, SLOT(StopPlay()));
        connect(a, &Answer::doMicmute, m_live, &StudioWindow::on_Mute);
        connect(m_live, &StudioWindow::DisableEditWindow, a, &Answer::PlayerStarted);
        connect(m_live, &StudioWindow::StopEditPlay, a, &Answer::PlayerStopped);
        connect(a, &Answer::doMic, m_live, &StudioWindow::StartStopMic);
        connect(a, &Answer::doConnect, m_live, &StudioWindow::StartStopConnect);
        // Queued, so a call update is handled from the event loop and not inside the controller's
        // emit.
        connect(m_controller, &CLiveLib::UpdateCall, a, &Answer::UpdateCall, Qt::QueuedConnection);
    }
    m_answer->saveState();
    m_answer->newfileselected(m_controller->playFileName, m_controller->playIndex);
    m_answer->show();
}

void MainWindow::HideAnswerMachine()
{
    if (!m_answer)
        return;
    m_answer->hide();
    ActivateMe();
}

void MainWindow::ShowLogViewer()
{
    if (!m_logViewer) {
        m_logViewer = new LogViewer(this, m_controller);
        connect(m_logViewer, &LogViewer::hideme, this, &MainWindow::HideLogViewer,
            Qt::QueuedConnection);
    }
    m_logViewer->show();
    // Sets the starting state from the connection as it is now; enableMenus sets it again whenever
    // the panel switches the menus.
    m_logViewer->setAutoUpdate(streaming(m_controller));
}

void MainWindow::HideLogViewer()
{
    if (!m_logViewer)
        return;
    // Switched off before hiding. The viewer object is kept, and ShowLogViewer decides anew on the
    // next opening.
    m_logViewer->setAutoUpdate(false);
    m_logViewer->hide();
    ActivateMe();
}

void MainWindow::ShowSipMessage()
{
    if (!m_sipMessage)
        return;
    m_sipMessage->show();
    m_sipMessage->raise();
}

// Bound by its name, which Qt takes apart into the action's object name and the signal. Renaming
// either the slot or the action breaks the link without a compile error.
void MainWindow::on_actionConnection_Wizard_triggered()
{
    if (!m_wizard) {
        m_wizard = new ConnectionWizard(this, m_controller);
        // Direct, as is the refusal below, so the whole exchange is nested in one emit: the wizard
        // asks, the store refuses, StationNotAdded reaches the wizard, and only then does its emit
        // return. A queued connection would deliver the refusal too late.
        connect(m_wizard, &ConnectionWizard::AddLocalStation, m_phonebooks,
            &phonebookIO::AddLocalStation, Qt::DirectConnection);
        // A station the store refused is told to the wizard before Finish goes on.
        connect(m_phonebooks, &phonebookIO::StationNotAdded, m_wizard,
            &ConnectionWizard::StationNotAdded, Qt::DirectConnection);
        // Goes to the live panel's slot, not to this window's own AutoConnectOnStart of the same
        // name, which waits for a network address.
        connect(m_wizard, &ConnectionWizard::ConnectNewStation, m_live,
            &StudioWindow::AutoConnectOnStart, Qt::DirectConnection);
        connect(m_wizard, &ConnectionWizard::SelectAudio, this, &MainWindow::SelectAudioIO);
        connect(m_wizard, &ConnectionWizard::SelectNetwork, this, &MainWindow::ShowOptionsNetwork);
    }
    // Every use starts again from the first page.
    m_wizard->restart();
    m_wizard->show();
    m_wizard->raise();
    m_wizard->activateWindow();
}
