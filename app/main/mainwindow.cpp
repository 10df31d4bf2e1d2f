// The main window's construction, wiring and tear-down.
#include "app/main/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

#include "app/controller/clivelib.h"
#include "app/live/info.h"
#include "app/live/studiowindow.h"
#include "app/main/about.h"
#include "app/main/controlleroptionshost.h"
#include "app/main/programglobals.h"
#include "app/main/remote.h"
#include "app/main/swupdate.h"
#include "app/settings/credentialcipher.h"
#include "app/settings/settingsfile.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/ui/choosestation.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/transfer/filetransfer.h"
#include "foundation/ui/keycommandsdialog.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "ui_mainwindow.h"

QRect MainWindow::m_mainscreen_geometry;

namespace {

MainWindow *g_mainWindow = nullptr;

// The older name of the settings file; the first start of this version takes it over.
constexpr const char *kOlderInstanceFileName = "TeskStudio.tkup";

} // namespace

MainWindow *MainWindow::instance()
{
    return g_mainWindow;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
    , m_palette(QGuiApplication::palette())
{
    g_mainWindow = this;
    desktopHooks().mainWindowGeometry = [this] { return geometry(); };
    desktopHooks().mainScreenGeometry = [] { return m_mainscreen_geometry; };
    desktopHooks().fontSize = [] { return fontsize; };

    // The engine controller, reachable program-wide once made.
    m_controller = new CLiveLib(this);

    SipUserAgent = tk::main::userAgent();
    tk::WebUserAgent = SipUserAgent;
    qInfo().noquote() << "TeskStudio version:" << QLatin1String(tk::main::kVersion);
    qInfo().noquote() << "Running QT version:" << QLatin1String(qVersion());

    setAcceptDrops(true);

    // The settings folder; an older settings file name is taken over when the new one is free.
    inipath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
    QDir().mkpath(inipath);
    QFile::rename(inipath + QLatin1String(kOlderInstanceFileName),
        inipath + QLatin1String(tk::settingsfile::kInstanceFileName));

    // The command line may name the settings file of this run and an Ember+ port; the settings
    // object is opened only after it has been read.
    m_emberPort = 0;
    CheckCommandLine(commandline, 'o');
    QSettings &settings = tk::settingsfile::inisettings();
    m_controller->setSettings(&settings);
    platform.setInstanceSettings(&settings, inipath);

    SetLogging();

    QDir::setSearchPaths(QStringLiteral("product"), { QStringLiteral(":/") });
    QDir::setSearchPaths(QStringLiteral("theme"), { QStringLiteral(":/classic") });
    QDir::setSearchPaths(QStringLiteral("themepui"), { QStringLiteral(":/classicpui") });

    setupForm();

    m_title = QFileInfo(tk::settingsfile::instanceFile()).baseName();
    setWindowTitle(m_title);

    // The program font: the bundled sans face where the form names an older desktop face.
    for (const char *font : { ":/files/Neo Sans.ttf", ":/files/Neo Sans Bold.ttf" })
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    fontsize = 13.0f;
    QFont appFont = QApplication::font();
    appFont.setFamily(QStringLiteral("Arial"));
    appFont.setPixelSize(13);
    QApplication::setFont(appFont);
    for (QMenu *menu :
        { ui->menuFile, ui->menuGet_Phonebook, ui->menuTools, ui->menuSettings, ui->menuConnect })
        menu->setFont(appFont);

    restoreGeometryOrDrop();

    // The system's proxies for web requests, asked once for the update server.
    desktopHooks().startupProxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(swupdate::baseAddress())));

    m_controller->InitRedial();
    createAboutDialog();

    // The settings dialog and its model.
    m_cipher = tk::settingsfile::makeCredentialCipher();
    tk::SettingsLoadContext context;
    context.mainWindowGeometry = geometry();
    m_options = new Options(settings, *m_cipher, context, this);
    m_optionsHost = std::make_unique<ControllerOptionsHost>(*m_controller);
    m_options->setHost(m_optionsHost.get());
    if (m_emberPort != 0)
        m_options->setFixedEmberPort(m_emberPort);

    ui->actionFTP->setVisible(m_options->model().ftpOn);
    ui->menuBar->hide();
    ui->actionSelect_video_output->setVisible(false);
    ui->actionVideo_preview_window->setVisible(false);
    ui->actionProduction_Mixer->setVisible(false);
    ui->actionShow_SIP_Message->setVisible(false);
    ui->menuGet_Phonebook->menuAction()->setVisible(false);

    // The live panel carries the File menu's entries, its own and those of its four submenus.
    m_live = new StudioWindow(this);
    m_live->addActions(ui->menuFile->actions());
    for (QMenu *menu : { ui->menuConnect, ui->menuGet_Phonebook, ui->menuTools, ui->menuSettings })
        m_live->addActions(menu->actions());

    // The station chooser owns the phonebooks.
    Options *options = m_options;
    phonebookIO::Cipher cipher;
    cipher.encrypt = [options](const QString &plain) { return options->encrypt(plain); };
    cipher.decrypt = [options](const QString &stored) { return options->decrypt(stored); };
    m_chooseStation = new choosestation(settings, cipher, m_controller, this);
    m_phonebooks = m_chooseStation->store;

    // The connection information window and the timer that feeds it.
    m_info = new Info(this);
    m_infoTimer = new QTimer(this);
    m_infoTimer->setTimerType(Qt::PreciseTimer);
    m_infoTimer->setInterval(Info::update_MS);
    connect(m_infoTimer, &QTimer::timeout, m_info, &Info::updateInfo);
    m_infoTimer->start();

    connectParts();

    // Arrow keys that no control takes are consumed here.
    for (Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right })
        m_arrowKeys.append(new QShortcut(QKeySequence(key), this));

    m_stack = new QStackedWidget();
    m_stack->setStyleSheet(QStringLiteral("QStackedWidget{background-color: #202020;}"));
    m_stack->addWidget(m_live);
    m_stack->setCurrentIndex(0);
    setCentralWidget(m_stack);
    createUpdateChecker();

    m_stack->show();
    SetOptions();

    ui->actionVideo_preview_window->setChecked(
        settings.value(QStringLiteral("Video/OutputPreview"), true).toBool());

    m_positionSaveTimer = new QTimer(this);
    m_positionSaveTimer->setSingleShot(true);

    m_keyCommands = new KeyCommands(settings);
    connectHostedParts();
    // Key commands work whichever of the program's windows is active.
    qApp->installEventFilter(this);

    m_controller->InitRemoteRTPFlags();
    QTimer::singleShot(500, Qt::PreciseTimer, m_live, &StudioWindow::RequestAccess);

    ui->actionLock_Window->setChecked(
        settings.value(QStringLiteral("Geometry/MainWindowLock"), false).toBool());
    ui->actionShow_Quality_Eye->setChecked(
        settings.value(QStringLiteral("Geometry/ShowQualityEye"), false).toBool());
}

MainWindow::~MainWindow()
{
    // The manager hears that the instance closes, before anything it reports goes away; the
    // link ends with the window.
    endProductionAndGrid();
    if (remote) {
        remote->SendRemoteMsg(2);
        delete remote;
        remote = nullptr;
    }
    // Every dialog first, while the controller they talk to still exists.
    qApp->removeEventFilter(this);
    deleteHostedDialogs();
    delete m_swupdate;
    m_swupdate = nullptr;
    delete m_about;
    m_about = nullptr;
    delete m_keyCommands;
    m_keyCommands = nullptr;
    delete m_chooseStation;
    m_chooseStation = nullptr;
    m_phonebooks = nullptr;
    // The panel leaves the stack before it goes, so the stack does not delete it twice.
    if (m_stack && m_live)
        m_stack->removeWidget(m_live);
    delete m_live;
    m_live = nullptr;
    if (m_options)
        m_options->setHost(nullptr);
    delete m_options;
    m_options = nullptr;
    qDeleteAll(m_arrowKeys);
    m_arrowKeys.clear();
    // The stack is the central widget: taking it back leaves its deletion to us.
    if (m_stack) {
        takeCentralWidget();
        delete m_stack;
        m_stack = nullptr;
    }
    tk::settingsfile::inisettings().sync();
    ui.reset();
    delete m_dayTimer;
    m_dayTimer = nullptr;
    desktopHooks().mainWindowGeometry = nullptr;
    desktopHooks().mainScreenGeometry = nullptr;
    desktopHooks().fontSize = nullptr;
    // The controller, a child, goes with the base class: audio and engine stop, the log closes.
    g_mainWindow = nullptr;
}

void MainWindow::setupForm()
{
    ui->setupUi(this);
    applyNativeShortcuts();
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::Exit);
    connect(ui->actionOptions, &QAction::triggered, this, &MainWindow::ShowOptions);
}

void MainWindow::applyNativeShortcuts()
{
    // Shortcuts are single letters without a modifier, from the translated text.
    const QList<QAction *> all = findChildren<QAction *>();
    for (QAction *action : all) {
        const QKeySequence seq = action->shortcut();
        if (!seq.isEmpty())
            action->setShortcut(QKeySequence(seq.toString(), QKeySequence::NativeText));
    }
}

void MainWindow::restoreGeometryOrDrop()
{
    QSettings &settings = tk::settingsfile::inisettings();
    const QString key = QStringLiteral("Geometry/MainWindow");
    if (!settings.contains(key))
        return;
    const QRect current = geometry();
    const QRect stored = settings.value(key, current).toRect();
    const QScreen *screen = QGuiApplication::screenAt(stored.topLeft());
    if (screen == nullptr || stored == current) {
        // Only the main window's own place is dropped: the dialogs' places and the window
        // switches stay as the user left them.
        settings.remove(key);
        return;
    }
    setGeometry(stored);
}

void MainWindow::connectParts()
{
    // Rows by signature, so that the panel's non-public slots can be reached as well; a row
    // whose ends do not exist is reported, never left silently unconnected.
    struct Row
    {
        QObject *sender;
        const char *signal;
        QObject *receiver;
        const char *slot;
        Qt::ConnectionType type;
    };
    const Row rows[] = {
        { m_options, SIGNAL(NewOptions()), this, SLOT(NewOptions()), Qt::AutoConnection },
        { m_options, SIGNAL(NewPbURL(QString)), this, SLOT(NewPhonebookURL(QString)),
            Qt::QueuedConnection },
        { m_options, SIGNAL(hideme()), this, SLOT(HideOptions()), Qt::QueuedConnection },
        { m_phonebooks, SIGNAL(GetPhonebookCredentials(QString &, QString *, QString *)), m_options,
            SLOT(GetPhonebookCredentials(QString &, QString *, QString *)), Qt::DirectConnection },
        { m_controller, SIGNAL(getSubscriptionNames(QStringList *)), m_chooseStation,
            SLOT(getSubscriptionNames(QStringList *)), Qt::DirectConnection },
        { m_controller, SIGNAL(SetCallHistory(initlive *)), m_phonebooks,
            SLOT(SetCallHistory(initlive *)), Qt::AutoConnection },
        { m_controller, SIGNAL(displayPresence(presence *, int)), m_chooseStation,
            SLOT(displayPresence(presence *, int)), Qt::DirectConnection },
        { qApp, SIGNAL(applicationStateChanged(Qt::ApplicationState)), m_live,
            SLOT(applicationStateChanged(Qt::ApplicationState)), Qt::AutoConnection },
        { m_live, SIGNAL(UpdateLastUsed()), m_phonebooks, SLOT(updateLastUsed()),
            Qt::AutoConnection },
        { m_controller, SIGNAL(StartLevelMeter(bool)), m_live, SLOT(StartLevelMeter(bool)),
            Qt::AutoConnection },
        { m_controller, SIGNAL(UpdateCall(QString, int)), m_live, SLOT(UpdateCall(QString, int)),
            Qt::QueuedConnection },
        { m_controller, SIGNAL(StopPlay()), m_live, SLOT(StopPlay()), Qt::AutoConnection },
        { m_controller, SIGNAL(redrawPlay()), m_live, SLOT(redrawPlay()), Qt::AutoConnection },
        { m_controller, SIGNAL(redrawRecord()), m_live, SLOT(redrawRecord()), Qt::AutoConnection },
    };
    for (const Row &r : rows) {
        if (!connect(r.sender, r.signal, r.receiver, r.slot, r.type))
            qWarning().noquote() << "main window: not connected:" << r.signal + 1 << "to"
                                 << r.slot + 1;
    }
    connectFileParts();
    connectIdentityParts();
}

void MainWindow::NewOptions()
{
    SetOptions();
    SetLogging();
    applyOptionsToHosted();
    SendGridColumns();
}

void MainWindow::ShowOptions()
{
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

void MainWindow::HideOptions()
{
    m_options->hide();
}

void MainWindow::Exit()
{
    if (m_live && !m_live->askClose())
        return;
    m_closingByExit = true;
    close();
    m_closingByExit = false;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous() && !m_closingByExit && m_live && !m_live->askClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // The producer hears that the instance leaves.
    if (m_prodMasterId != -1)
        SwitchAudioToProdMixer(false, instanceEmberName());
}
