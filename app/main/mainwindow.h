// The instance program's one top-level window: it builds the engine controller, the settings,
// the live panel and the station chooser, wires them together and hosts every other dialog.
#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <memory>

class CLiveLib;
class Options;
class StudioWindow;
class Info;
class choosestation;
class phonebookIO;
class KeyCommands;
class QShortcut;
class QStackedWidget;
class QTimer;
class ControllerOptionsHost;
class choosename;
class QFileInfo;
class QTranslator;
// --- begin dialog hosting (forward declarations)
class Edit;
class Upload;
class Player;
class Answer;
class LogViewer;
class addstation;
class ChooseURL;
class chooseaudioio;
class asktocall;
class sipmessage;
class ConnectionWizard;
struct StationProfile;
namespace tk {
class ControllerAudioIO;
}
// --- end dialog hosting (forward declarations)
class about;
class swupdate;

namespace Ui {
class MainWindow;
}

namespace tk {
class CredentialCipher;
}

// --- begin production link and window grid (forward declarations)
class LinkSocketServer;
class MultiCastSocketServer;
struct LinkSettings;
class QMoveEvent;
// --- end production link and window grid (forward declarations)

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The start-up sequence of the instance: one main window per process.
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // The main window once its construction has begun; null before and after.
    static MainWindow *instance();

    // The available geometry of the screen that holds the main window.
    static QRect m_mainscreen_geometry;

    // Copies the settings model's values into the controller, the phonebooks and the live panel.
    void SetOptions();

    // The Ember+ port from the command line (0: none) and whether the command line named the
    // settings file of this run.
    int emberPort() const { return m_emberPort; }
    bool hasSetupFile() const { return m_setupFile; }

    Ui::MainWindow *form() const { return ui.get(); }
    choosename *nameDialog() const;
    CLiveLib *controller() const { return m_controller; }
    Options *settingsDialog() const { return m_options; }
    StudioWindow *livePanel() const { return m_live; }
    choosestation *stationChooser() const { return m_chooseStation; }
    phonebookIO *phonebooks() const { return m_phonebooks; }
    Info *infoWindow() const { return m_info; }
    QTimer *infoTimer() const { return m_infoTimer; }
    QTimer *dayTimer() const { return m_dayTimer; }

public slots:
    void newURL(QString url);
    void NewPhonebookURL(QString url);
    void openDropFile(QUrl url);
    // The options pass ('o') or the link pass (any other filter) over the program arguments.
    bool CheckCommandLine(QList<QByteArray> args, char filter);
    bool CheckCommandLine(QList<QByteArray> args) { return CheckCommandLine(args, 0); }
    void SetLogging();
    void Exit();
    void NewOptions();
    void HideOptions();
    void ShowOptions();
    // --- begin naming and file import
    // The naming dialog for a request of the live panel, the editor or the window itself: at
    // most one at a time. With a receiver and member the answer (name, template) goes to it
    // queued and false is returned; otherwise the dialog runs modally and its result comes
    // back (the text is then read from nameDialog()).
    bool ChooseName(const QObject *receiver, const char *member, const QString &title,
        const QString &label, const QString &comment, const QString &name, const QString &format);
    void ActivateMainWindow();
    // --- end naming and file import
    // The manager link: a status code for the next record (the controller's changes), a full
    // record (-3, the live panel's request), and one parameter from the manager or the producer.
    void SendToRemote(int status);
    void SendToRemote();
    void remoteReceived(int teskpar, int value, QByteArray vdata);
    // The start-up steps that need the live panel shown: creates the manager link once and
    // hands it the identity. True.
    bool checkInstancesAndPlugins();

    // --- begin dialog hosting
    // The focus-return rule: the main window comes forward and the live panel takes the focus.
    void ActivateMe();
    void showExpanded();
    void savePosition();
    void enableMenus(bool on);
    void Pickup(QString unused);
    void NewPlayFile(QString path);
    void ChooseStations();
    void HideChooseStation();
    void HideChooseURL();
    void SelectAudioIO();
    void HideAudioIO();
    void SelectVideoIO();
    void HideVideoIO();
    void AddEditor();
    void HideEditor();
    void ShowFTP();
    void OpenFTP(QString path, int update);
    void HideFTPUpload();
    void AskToCall(QString name, QString unused);
    void HideAskToCall();
    void CreateAddStation();
    void AddStation();
    void EditStation(StationProfile *station, int book, int index);
    void HideAddStation();
    void ShowPlayer();
    void HidePlayer();
    void ShowAnswerMachine();
    void HideAnswerMachine();
    void ShowLogViewer();
    void HideLogViewer();
    void ShowSipMessage();
    void on_actionConnection_Wizard_triggered();
    // --- end dialog hosting
    // --- begin start-up continuation and glue
    // The start-up continuation, once per process, after the first show of the live panel.
    void Activated();
    // Connects as soon as the selected interface has an address; else waits and asks again.
    void AutoConnectOnStart();
    void HideChooseName();
    void PhonebookFromFile();
    void PhonebookFromInternet(QString url);
    void PhonebookFromInternetMenu();
    void PhonebookFromInternetOk();
    void DefaultRecordingFolderError(QString folder);
    void ShowOptionsNetwork();
    void HideSettings();
    void FileForPlaying();
    void FileForRecording();
    void LiveActive(bool on);
    void SettingsClicked(QRect rect);
    void on_actionView_Maximized_triggered(bool on);
    void ShowInfo(bool on);
    // --- end start-up continuation and glue
    // --- begin about and update check
    void ShowAboutWindow();
    void ShowLiveWindow();
    void HideSWUpdate();
    // --- end about and update check
    // --- begin instance identity, start file, backup and restore
    // The live panel's request: the phonebook's current station goes to the controller again.
    void ReLoadProfile();
    // The settings dialog's backup and restore of all the instance's data (queued). The
    // identity itself (title, NDI publication, tag, dialog titles) is SetEmberOptions.
    void doBackupData(QString filename);
    void doRestoreData(QString filename);
    void on_actionCreate_Instance_File_triggered();
    void on_actionShow_Quality_Eye_toggled(bool checked);
    // --- end instance identity, start file, backup and restore
    // --- begin key commands
    void ShowKeyboardEditor();
    void HideKeyboardEditor();
    void on_actionShow_keyboard_editor_triggered();
    // --- end key commands
    // --- begin production link and window grid (slots)
    void messageProductionPipe(QByteArray bytes, quint16 sender);
    // The audio I/O dialog applies the devices stored in the settings again.
    void ReloadAudioFromIniSettings();
    void messageWatchPositionPipe(QByteArray bytes, quint16 sender);
    void on_actionLock_Window_toggled(bool checked);
    void availableGeometryChanged(QRect rect);
    // --- end production link and window grid (slots)
    // --- begin look and language
    // Applies a theme to the whole application: negative follows the system's appearance,
    // 0 is the light look, positive the dark one. The same theme again does nothing.
    void nightMode(int theme);
    // --- end look and language

public:
    // --- begin dialog hosting (access)
    Edit *editor() const { return m_editor; }
    Upload *uploadDialog() const { return m_upload; }
    Player *player() const { return m_player; }
    Answer *answerMachine() const { return m_answer; }
    LogViewer *logViewer() const { return m_logViewer; }
    addstation *stationEditor() const { return m_addStation; }
    ChooseURL *urlDialog() const { return m_chooseUrl; }
    chooseaudioio *audioDialog() const { return m_audioIO; }
    asktocall *callConfirmation() const { return m_askToCall; }
    sipmessage *sipMessageDialog() const { return m_sipMessage; }
    ConnectionWizard *connectionWizard() const { return m_wizard; }
    KeyCommands *keyCommands() const { return m_keyCommands; }
    QTimer *positionSaveTimer() const { return m_positionSaveTimer; }
    // The wait between two auto-connect tries (5000 ms; tests make it shorter).
    void setAutoConnectRetryMs(int ms) { m_autoConnectRetryMs = ms; }
    // True once the start-up continuation has run in this process.
    static bool startupDone();
    // --- end dialog hosting (access)
    about *aboutDialog() const { return m_about; }
    swupdate *updateChecker() const { return m_swupdate; }

    // --- begin look and language (interface)
    // Changes the interface language (0: the system's) and sets the texts of the window and
    // of every dialog that exists again; the connection wizard is dropped and built anew in
    // the new language on next use. The same language again does nothing.
    void retranslate(QLocale::Language language);
    // Installs the compiled-in translation of one language (none for English). A language
    // without a translation falls back to English, with a box when it was chosen explicitly.
    void loadLanguage(QLocale::Language language);
    // Removes and deletes the installed translation, if any.
    void clearTranslation();
    // The text of a style-sheet resource (":/name"), decoded as Latin-1; empty, with a warning,
    // when there is no such resource.
    QString loadStyleSheet(const QString &resource);
    QLocale::Language language() const { return m_language; }
    QTranslator *translator() const { return m_translator; }
    // --- end look and language (interface)

    // Hands the Ember+ identity of the settings (name, port, group tag) to the manager link.
    void SetEmberOptions();
    // "<title> / Options" and "<title> / Select a station", in the current language.
    void setDialogTitles();

    // --- begin production link and window grid
    // The production link: (re)applies "Options/ProductionUrl" ("ServeR" serves, another host
    // is the producer to connect to, empty is off), with the listen address and the admitted
    // producers of the settings; leaves producer mode when production is switched off.
    void SetProductionOptions();
    // Enters (on) or leaves producer mode under the instance name: hangs up, switches the audio
    // to the producer's NDI sources (or back to the stored devices 500 ms later) and tells the
    // producer. True when producer mode was entered, or left.
    bool SwitchAudioToProdMixer(bool on, QString name);
    // In producer mode: when the name published over NDI is no longer the instance name, the
    // producer hears the old name leave and producer mode ends. Invokable: the identity set-up
    // reaches it by name.
    Q_INVOKABLE void testProdNewInstanceName();
    // The producer's id on the link, -1 when not in producer mode; the producer's name.
    qint16 prodMasterId() const { return m_prodMasterId; }
    QString prodMasterName() const { return m_prodMasterName; }
    LinkSocketServer *productionLink() const { return m_productionPipe; }

    // The window grid shared with the other instances of the machine over the bus "WATCHPOS".
    // Joins the bus on first use; while the cursor is over the window, tells the others where it
    // is; saves the position a second later.
    void WatchPosition();
    // The window's frame and its lock state to every member.
    void SendlockOnPosition();
    // The grid message ("syncset" and the columns) to every member.
    void SendGridColumns();
    // Moves the window to its cell of the grid anchored at the sender's frame r.
    void SnapToGrid(QRect r, quint16 sender);
    // The window sits on the grid of the frame r.
    bool testOnGrid(QRect r);
    MultiCastSocketServer *watchPositionBus() const { return m_watchPositionPipe; }
    // --- end production link and window grid

protected:
    // --- begin dialog hosting (events)
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // --- end dialog hosting (events)
    void closeEvent(QCloseEvent *event) override;
    // Every show brings the window forward; the first show of the live panel runs the start-up
    // continuation once, queued.
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // --- begin production link and window grid (events)
    void moveEvent(QMoveEvent *event) override;
    // --- end production link and window grid (events)

private:
    void setupForm();
    // Shortcuts as single letters without a modifier, from the form's (translated) texts.
    void applyNativeShortcuts();
    void restoreGeometryOrDrop();
    void connectParts();
    void connectIdentityParts();
    // --- begin naming and file import
    void connectFileParts();
    void hideNameDialog();
    // The import dialog for a dropped or opened file; an import becomes the play file.
    void importFile(const QFileInfo &info);
    QPointer<choosename> m_nameDialog;
    // --- end naming and file import

    // --- begin dialog hosting (members)
    void connectHostedParts();
    void deleteHostedDialogs();
    void rebuildAudioDialog();
    // The FTP entry and the open editor follow the settings.
    void applyOptionsToHosted();
    Edit *m_editor = nullptr;
    Upload *m_upload = nullptr;
    Player *m_player = nullptr;
    Answer *m_answer = nullptr;
    LogViewer *m_logViewer = nullptr;
    addstation *m_addStation = nullptr;
    ChooseURL *m_chooseUrl = nullptr;
    chooseaudioio *m_audioIO = nullptr;
    asktocall *m_askToCall = nullptr;
    sipmessage *m_sipMessage = nullptr;
    ConnectionWizard *m_wizard = nullptr;
    tk::ControllerAudioIO *m_audioControl = nullptr;
    int m_autoConnectRetryMs = 5000;
    // --- end dialog hosting (members)
    // --- begin about and update check (members)
    void createAboutDialog();
    void createUpdateChecker();
    about *m_about = nullptr;
    swupdate *m_swupdate = nullptr;
    // --- end about and update check (members)

    std::unique_ptr<Ui::MainWindow> ui;
    CLiveLib *m_controller = nullptr;
    std::unique_ptr<tk::CredentialCipher> m_cipher;
    std::unique_ptr<ControllerOptionsHost> m_optionsHost;
    Options *m_options = nullptr;
    StudioWindow *m_live = nullptr;
    choosestation *m_chooseStation = nullptr;
    phonebookIO *m_phonebooks = nullptr;
    Info *m_info = nullptr;
    QTimer *m_infoTimer = nullptr;
    QStackedWidget *m_stack = nullptr;
    KeyCommands *m_keyCommands = nullptr;
    QList<QShortcut *> m_arrowKeys;
    QTimer *m_positionSaveTimer = nullptr;
    QTimer *m_dayTimer = nullptr;

    int m_emberPort = 0;
    bool m_setupFile = false;
    QString m_title;
    QRect m_geometry;
    QPalette m_palette;
    bool m_closingByExit = false;
    bool m_livePanelShown = false;

    // --- begin production link and window grid (members)
    bool readProductionLinkSettings(LinkSettings *link, QString *config) const;
    QString instanceEmberName() const;
    void sendToProducer(const QString &text);
    // Ends both links; the destructor calls it first.
    void endProductionAndGrid();
    void ensureWatchPositionBus();
    int gridColumns() const;
    LinkSocketServer *m_productionPipe = nullptr;
    QString m_productionHost;
    QString m_productionLinkConfig;
    qint16 m_prodMasterId = -1;
    QString m_prodMasterName;
    MultiCastSocketServer *m_watchPositionPipe = nullptr;
    // --- end production link and window grid (members)
    // --- begin look and language (members)
    QLocale::Language m_language = QLocale::English;
    QTranslator *m_translator = nullptr;
    // --- end look and language (members)
};
