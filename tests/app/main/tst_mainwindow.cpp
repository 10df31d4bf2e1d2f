// The main window as one process builds it: its form, actions and menus, the settings it hands
// on, the trace log it opens, and Exit.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/controller/clivelib.h"
#include "app/live/info.h"
#include "app/live/studiowindow.h"
#include "app/main/mainwindow.h"
#include "app/main/programglobals.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingsmodel.h"
#include "app/settings/ui/settingsdialog.h"
#include "app/stations/phonebookio.h"
#include "app/stations/ui/choosestation.h"
#include "foundation/crypto/cryptaes.h"
#include "foundation/log/tracelog.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/main/freshhome.h"
#include "ui_mainwindow.h"

namespace {

// Takes a single MainWindow from construction over a seeded settings file to its closing by the
// Exit action. The slots share that window, a temporary log folder and a fixed clock, and Qt Test
// runs them in the order they are declared, so a slot meets the state earlier ones left; the exit
// slot comes last because it hides the window. The logging slots change the settings, call
// SetLogging and close the log before they read its file. The two globals here serve the check of
// which message handler is installed.
QtMessageHandler g_previousHandler = nullptr;
int g_ourHandlerCalls = 0;

// Counts calls and drops the text, which is enough to tell whether a message still comes this way.
void ourHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++g_ourHandlerCalls;
}

// Gives an empty list for a file that cannot be opened as well as for an empty one. Empty lines
// are dropped, so "a\n\nb\n" yields two entries.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logs;
    // Lives from initTestCase to cleanupTestCase, so options, log state and timers carry over from
    // slot to slot.
    std::unique_ptr<MainWindow> m_window;
    // The time the program is told. The lambda given to setClock reads this field at each call, so
    // a new value here would take effect without another setClock.
    QDateTime m_clock;

    // Returns a reference to the program's own settings object, so a value set through it needs no
    // file reload before SetLogging is called.
    QSettings &settings() { return tk::settingsfile::inisettings(); }
    // Options/LogDir names only the parent; the log files are expected in a "TESK STUDIO" folder
    // below it.
    QString logFolder() const { return m_logs.path() + QStringLiteral("/TESK STUDIO"); }
    // Gives null for an unknown name, and the callers use the result at once, so pass only names
    // that actions_data lists.
    QAction *action(const char *name)
    {
        return m_window->findChild<QAction *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_logs.isValid());
        // The log folder of the run, before the window opens the log.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        {
            // The end of this scope destroys pre, which writes the value to disk. Without that the
            // window could start with another log folder.
            QSettings pre(tk::settingsfile::defaultInstanceFile(), QSettings::IniFormat);
            pre.setValue(QStringLiteral("Options/LogDir"), m_logs.path());
        }
        m_clock = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        // Installed before the window is built, so that no part of the start-up sees the real
        // time. The file names and the timer interval expected in loggingDays are worked out from
        // this date and hour.
        tk::main::setClock([this] { return m_clock; });
        // Just the program name, so no further argument reaches the window.
        commandline = { QByteArrayLiteral("TeskStudio") };
        m_window = std::make_unique<MainWindow>();
        QCOMPARE(MainWindow::instance(), m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase()
    {
        // The window has to go first: the two checks after it ask whether its destruction cleared
        // the global pointers to the window and to its controller.
        m_window.reset();
        QVERIFY(MainWindow::instance() == nullptr);
        QVERIFY(ControlLiveLib.load() == nullptr);
    }

    void windowAndCentralPage()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("TESK STUDIO"));
        QCOMPARE(m_window->width(), 240);
        // Equal minimum and maximum fix the width, which leaves the height as the only size that
        // can change.
        QCOMPARE(m_window->minimumWidth(), 240);
        QCOMPARE(m_window->maximumWidth(), 240);
        auto *stack = qobject_cast<QStackedWidget *>(m_window->centralWidget());
        QVERIFY(stack);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->currentWidget(), m_window->livePanel());
        QCOMPARE(stack->styleSheet(), QStringLiteral("QStackedWidget{background-color: #202020;}"));
        // With the bar hidden, the menu entries and their single-letter shortcuts depend on the
        // live panel carrying the actions, which menus() checks.
        QVERIFY(!m_window->menuBar()->isVisible());
        QVERIFY(m_window->acceptDrops());
        QCOMPARE(ControlLiveLib.load(), m_window->controller());
        QCOMPARE(SipUserAgent, QByteArrayLiteral("TeskStudio(_6.4.1_)MAC"));
        QCOMPARE(QApplication::font().pixelSize(), 13);
        QCOMPARE(QApplication::font().family(), QStringLiteral("Arial"));
        QCOMPARE(fontsize, 13.0f);
        QVERIFY(inipath.endsWith(QStringLiteral("/VornhalAudio/tkm/")));
        QVERIFY(QFile::exists(inipath));
    }

    // The panel's drawn button faces are found beside the theme folders the window sets.
    void panelImagesAreFound()
    {
        QVERIFY(QDir::searchPaths(QStringLiteral("theme")).contains(QStringLiteral(":/classic")));
        // The part before the colon is a QDir search prefix, so a name is found only if one of the
        // folders registered for that prefix holds it. The name is also the failure message, which
        // shows the image that is missing.
        for (const char *image :
            { "theme:MicButtonOff", "theme:ConnectButtonOff", "theme:PlayButtonOff",
                "theme:RecordButtonOff", "theme:Settings", "themepui:ButtonPhone" })
            QVERIFY2(QFile::exists(QString::fromLatin1(image)), image);
    }

    void actions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("visible");
        // The defaults fit the common action: not checkable, not checked and visible, so a row
        // gives flags only where it differs. The object name also serves as the row name and so
        // appears in a failure.
        auto row = [](const char *n, const char *t, const char *k, bool able = false,
                       bool on = false, bool vis = true) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromLatin1(t)
                             << QString::fromLatin1(k) << able << on << vis;
        };
        row("actionOpen_file_for_playing", "Open File for playing...", "L");
        row("actionExit", "Exit", "");
        row("actionChoose_file_for_recording", "Choose file to record to...", "");
        row("actionSelect_a_station", "Select a station...", "S");
        row("actionAbout", "About", "");
        row("actionFrom_file", "From a file", "");
        row("actionFrom_internet", "From a URL", "");
        row("actionSelect_audio_I_O", "Select audio I/O...", "A");
        row("actionAdd_Station", "Add Station...", "");
        row("actionOptions", "Options...", "O");
        row("actionAudio_Editor", "Audio Editor", "E");
        row("actionFTP", "FTP", "F", false, false, false); // "Upload/FTP/On" is off
        // Checked by the form, and the window opens at the live panel's full height.
        row("actionView_Maximized", "View Maximized", "G", true, true);
        // A hidden action keeps its text and shortcut, so those are still compared.
        row("actionSelect_video_output", "Select video output...", "V", false, false, false);
        row("actionVideo_preview_window", "Show video preview", "", true, true, false);
        row("actionCreate_Instance_File", "Create Instance File", "");
        row("actionConnection_Wizard", "Connection Wizard", "W");
        row("actionAnswering_Machine", "Answering Machine", "M");
        row("actionSound_file_Player", "Sound file Player", "P");
        row("actionShow_keyboard_editor", "Keyboard command editor", "K");
        row("actionLock_Window", "Lock Window", "", true, false);
        row("actionLog_Analyzer", "Log Analyzer", "Z");
        row("actionProduction_Mixer", "Production Mixer", "D", false, false, false);
        row("actionShow_Quality_Eye", "Show Quality Eye", "Q", true, false);
        row("actionShow_SIP_Message", "Show SIP Message", "", false, false, false);
    }
    void actions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, checkable);
        QFETCH(bool, checked);
        QFETCH(bool, visible);
        // Looked up by the row's name and checked for null first, so a renamed action fails its
        // own row instead of crashing the run.
        auto *a = m_window->findChild<QAction *>(name);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        // An empty column means no shortcut and is compared with a default-constructed sequence.
        QCOMPARE(a->shortcut(), shortcut.isEmpty() ? QKeySequence() : QKeySequence(shortcut));
        QCOMPARE(a->isCheckable(), checkable);
        QCOMPARE(a->isChecked(), checked);
        QCOMPARE(a->isVisible(), visible);
    }

    // The window's height range is the live panel's, and it opens at its full height.
    void heightFollowsThePanel()
    {
        StudioWindow *panel = m_window->livePanel();
        // Keeps the comparisons below from passing on two collapsed heights.
        QVERIFY(panel->maximumHeight() > 160);
        QCOMPARE(m_window->maximumHeight(), panel->maximumHeight());
        QCOMPARE(m_window->minimumHeight(), panel->minimumHeight());
        // Polled, because the window may reach its final height only after the event loop has
        // handled the resize.
        QTRY_COMPARE(m_window->height(), panel->maximumHeight());
    }

    void actionDetails()
    {
        QCOMPARE(action("actionExit")->menuRole(), QAction::QuitRole);
        QCOMPARE(action("actionAbout")->menuRole(), QAction::AboutRole);
        QVERIFY(!action("actionAbout")->isIconVisibleInMenu());
        QCOMPARE(action("actionCreate_Instance_File")->toolTip(),
            QStringLiteral("Save settings for instance start file"));
        QCOMPARE(action("actionConnection_Wizard")->toolTip(),
            QStringLiteral("Start a wizard to help you setup a connection"));
        QCOMPARE(action("actionLog_Analyzer")->toolTip(), QStringLiteral("Analyze Call Log Files"));
        // Single letters, no modifier.
        QCOMPARE(action("actionOptions")->shortcut()[0].keyboardModifiers(), Qt::NoModifier);
    }

    void menus()
    {
        // Flattens a menu into names so that one comparison covers content, order and grouping. A
        // separator becomes "-", and a submenu is listed by the name of its menu rather than by
        // that of the action that opens it.
        auto entries = [](QMenu *menu) {
            QStringList list;
            const auto acts = menu->actions();
            for (QAction *a : acts)
                list << (a->isSeparator()
                        ? QStringLiteral("-")
                        : (a->menu() ? a->menu()->objectName() : a->objectName()));
            return list;
        };
        Ui::MainWindow *f = m_window->form();
        QCOMPARE(m_window->menuBar()->actions().size(), 1);
        QCOMPARE(f->menuFile->title(), QStringLiteral("File"));
        QCOMPARE(entries(f->menuFile),
            QStringList({ "actionView_Maximized", "actionLock_Window", "actionShow_SIP_Message",
                "actionShow_Quality_Eye", "actionVideo_preview_window", "-", "menuConnect",
                "menuGet_Phonebook", "menuTools", "menuSettings", "actionAbout", "-",
                "actionExit" }));
        QCOMPARE(f->menuConnect->title(), QStringLiteral("Connect"));
        QCOMPARE(entries(f->menuConnect),
            QStringList(
                { "actionSelect_a_station", "actionAdd_Station", "actionConnection_Wizard" }));
        QCOMPARE(f->menuGet_Phonebook->title(), QStringLiteral("Add Phonebook"));
        // Hidden through its menu action. It still stands in the File list above, because
        // actions() returns hidden entries too.
        QVERIFY(!f->menuGet_Phonebook->menuAction()->isVisible());
        QCOMPARE(entries(f->menuGet_Phonebook),
            QStringList({ "actionFrom_file", "actionFrom_internet" }));
        QCOMPARE(f->menuTools->title(), QStringLiteral("Tools"));
        QCOMPARE(entries(f->menuTools),
            QStringList({ "actionAudio_Editor", "actionAnswering_Machine",
                "actionSound_file_Player", "actionOpen_file_for_playing", "-", "actionLog_Analyzer",
                "actionFTP", "actionProduction_Mixer" }));
        QCOMPARE(f->menuSettings->title(), QStringLiteral("Settings"));
        QCOMPARE(entries(f->menuSettings),
            QStringList({ "actionOptions", "actionShow_keyboard_editor", "-",
                "actionSelect_audio_I_O", "actionSelect_video_output", "-",
                "actionChoose_file_for_recording", "-", "actionCreate_Instance_File" }));
        // The live panel carries the File menu and its submenus' entries.
        const auto panelActions = m_window->livePanel()->actions();
        // Nothing is filtered out, so separators and the entries that open submenus must be on the
        // panel as well. The hidden phonebook menu is not among the four.
        for (QMenu *menu : { f->menuFile, f->menuConnect, f->menuTools, f->menuSettings })
            for (QAction *a : menu->actions())
                QVERIFY2(panelActions.contains(a), qPrintable(a->objectName()));
    }

    // Writes into the dialog's model, calls SetOptions and then looks for the values where they
    // should arrive: the platform object, the controller, the phonebook store and the live panel.
    // The second pass, with four flags off, shows that SetOptions also takes back what an earlier
    // call switched on.
    void setOptions()
    {
        tk::SettingsModel &m = m_window->settingsDialog()->model();
        CLiveLib *c = m_window->controller();
        // Neither "records" nor "new" has been created by the test, so the later folder check can
        // pass only if applying the options makes both levels.
        const QString folder = m_logs.filePath(QStringLiteral("records/new"));
        m.sipRingtone = true;
        m.sipRingtoneName = QStringLiteral(":/files/ringtone.wav");
        m.showConnectionQuality = true;
        m.autoAnswer = true;
        m.autoRecordOn = true;
        m.silenceDetectLevel = -55;
        m.zunoDIntegration = false;
        m.defaultSipServer = QStringLiteral("sip.example.test");
        m.defaultUser = QStringLiteral("studio4");
        m.presence = true;
        m.stationsNrMax = 9;
        m.defaultRecordingFolder = folder;
        m.buttonGuard = true;
        m_window->SetOptions();
        QCOMPARE(platform.defaultSound(), QStringLiteral(":/files/ringtone.wav"));
        QVERIFY(c->showConnectionQuality);
        QVERIFY(c->autoAnswer);
        QVERIFY(c->autoRecordOn);
        QCOMPARE(c->silenceDetectLevel, -55);
        QCOMPARE(m_window->phonebooks()->presenceServer, QStringLiteral("sip.example.test"));
        QCOMPARE(m_window->phonebooks()->presenceUser, QStringLiteral("studio4"));
        QVERIFY(m_window->phonebooks()->presenceOn);
        QCOMPARE(m_window->phonebooks()->presenceMax, 9);
        QVERIFY(m_window->livePanel()->isButtonGuard());
        QVERIFY(QFileInfo(folder).isDir()); // the panel made the new recording folder

        m.sipRingtone = false;
        m.autoAnswer = false;
        m.buttonGuard = false;
        m.presence = false;
        m_window->SetOptions();
        // The model still holds the ringtone's name here, so the empty result comes from the flag
        // alone.
        QCOMPARE(platform.defaultSound(), QString());
        QVERIFY(!c->autoAnswer);
        QVERIFY(!m_window->livePanel()->isButtonGuard());
        QVERIFY(!m_window->phonebooks()->presenceOn);
    }

    // Level 0 leaves Qt's own handler in place and writes no file; level 1 writes the header.
    void loggingLevels()
    {
        // With no day count the file is the plain log.csv, the name both halves of this test look
        // for.
        settings().setValue(QStringLiteral("Options/LoggingDays"), 0);
        settings().setValue(QStringLiteral("Options/LoggingLevel"), 0);
        // Starting without the folder makes the checks below show what SetLogging itself creates.
        QDir(logFolder()).removeRecursively();
        // Installed before SetLogging, so that the call has a foreign handler to replace. The
        // handler returned here is kept and put back at the end.
        g_previousHandler = qInstallMessageHandler(ourHandler);
        m_window->SetLogging();
        // Reset after SetLogging, so that messages sent during that call are not counted.
        g_ourHandlerCalls = 0;
        qInfo("to the default handler");
        // Level 0 put Qt's default handler back: ours sees nothing.
        QCOMPARE(g_ourHandlerCalls, 0);
        TraceL(1, "|%s", "|Test| not written");
        TraceL(0, nullptr);
        QVERIFY(!QFile::exists(logFolder() + QStringLiteral("/log.csv")));
        // Even at level 0 the folder is made; only the file is absent.
        QVERIFY(QFileInfo(logFolder()).isDir());

        settings().setValue(QStringLiteral("Options/LoggingLevel"), 1);
        m_window->SetLogging();
        TraceL(1, "|%s", "|Test| after the header");
        TraceL(0, nullptr);
        jInit(0, nullptr); // flush and close, so the file can be read
        const QStringList lines = readLines(logFolder() + QStringLiteral("/log.csv"));
        // Three header lines and the test's own line. The size is checked first because at() must
        // not be given an index past the end.
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
        // Compared from the end, which leaves whatever precedes the text on the line out of the
        // test.
        QVERIFY(lines.at(0).endsWith(QStringLiteral("|Log|' csv value sperarator |'")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("|Log| csv text delimiter ' ")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral("|Log| Level Set to 1")));
        QVERIFY(lines.at(3).endsWith(QStringLiteral("|Test| after the header")));
        // The line traced at level 0 must be gone for good, not held back and written once a file
        // is open.
        QVERIFY(!lines.join('\n').contains(QStringLiteral("not written")));
        qInstallMessageHandler(g_previousHandler);
    }

    // The file of the day, the day timer, and which files start empty.
    void loggingDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("olderFileEmptied");
        // 10 March 2026: a Tuesday, day 69 of the year.
        QTest::newRow("one") << 1 << "log.csv" << true;
        // The expected number fits the day of the year divided by the count: 69 mod 2 is 1. The
        // row "ten" follows the same pattern, with 69 mod 10 giving 9.
        QTest::newRow("two") << 2 << "log.1.csv" << true;
        // Not a remainder, as 69 mod 3 would be 0: the 2 is Tuesday, counted from Monday as 1.
        QTest::newRow("weekday") << 3 << "log.2.csv" << true;
        QTest::newRow("day of month") << 4 << "log.10.csv" << true;
        // The day is padded to three digits, so 69 becomes 069.
        QTest::newRow("day of year") << 5 << "log.069.csv" << true;
        // The year is part of the name, so the name does not come round again and the old content
        // has to survive.
        QTest::newRow("dated, never emptied") << 6 << "log.2026.069.csv" << false;
        QTest::newRow("ten") << 10 << "log.9.csv" << true;
    }
    // Plants a week-old file under the name the row expects, then calls SetLogging twice and reads
    // the file after each call. The first call must judge the file by its age, and the second must
    // leave the lines just written alone.
    void loggingDays()
    {
        QFETCH(int, days);
        QFETCH(QString, file);
        QFETCH(bool, olderFileEmptied);
        QDir(logFolder()).removeRecursively();
        QDir().mkpath(logFolder());
        const QString path = logFolder() + QLatin1Char('/') + file;
        // A file left from an earlier day, and today's lines must both be judged rightly.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old line\n");
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // setFileTime needs an open file. The file is opened anew for it, since the earlier
            // handle's buffered write would otherwise come later and change the time again. Seven
            // days back from the clock is 3 March 2026, 09:30.
            QVERIFY(f.setFileTime(m_clock.addDays(-7), QFileDevice::FileModificationTime));
        }
        settings().setValue(QStringLiteral("Options/LoggingLevel"), 1);
        settings().setValue(QStringLiteral("Options/LoggingDays"), days);
        m_window->SetLogging();
        TraceL(0, nullptr);
        jInit(0, nullptr);
        QStringList lines = readLines(path);
        // The two sides are opposites: the old line must be there exactly when the row says the
        // file is not emptied, which is the dated row alone.
        QCOMPARE(lines.contains(QStringLiteral("old line")), !olderFileEmptied);
        QVERIFY(lines.last().endsWith(QStringLiteral("|Log| Level Set to 1")));
        // Again the same day (a change of the settings): today's lines stay.
        m_window->SetLogging();
        TraceL(0, nullptr);
        jInit(0, nullptr);
        lines = readLines(path);
        QCOMPARE(lines.count(QStringLiteral("old line")), olderFileEmptied ? 0 : 1);
        // Two calls write a three-line header each, which makes six lines if the second call
        // appended. The dated row has seven, as its old line is kept.
        QVERIFY(lines.size() >= 6);
        // The choice is made again one second after midnight.
        QVERIFY(m_window->dayTimer());
        QVERIFY(m_window->dayTimer()->isActive());
        // A single shot fires once, so the timer has to be armed afresh for the following day.
        QVERIFY(m_window->dayTimer()->isSingleShot());
        // Worked out for 09:30: 86401000 ms less 34200000 ms leaves 52201000 ms, which is 14
        // hours, 30 minutes and 1 second, so the timer fires at 00:00:01.
        QCOMPARE(m_window->dayTimer()->interval(), 86401000 - (9 * 3600 + 30 * 60) * 1000);
    }

    // Without a day count the single file starts empty only at start-up, never on a later
    // change of the settings, and there is no day timer.
    void noDayCountKeepsTheFileOnChanges()
    {
        settings().setValue(QStringLiteral("Options/LoggingLevel"), 1);
        settings().setValue(QStringLiteral("Options/LoggingDays"), 0);
        const QString path = logFolder() + QStringLiteral("/log.csv");
        QDir(logFolder()).removeRecursively();
        QDir().mkpath(logFolder());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept line\n");
        }
        // This case is a change made after start-up, so the window has to be showing already.
        QVERIFY(m_window->isVisible());
        m_window->SetLogging();
        TraceL(0, nullptr);
        jInit(0, nullptr);
        QVERIFY(readLines(path).contains(QStringLiteral("kept line")));
        // The loggingDays rows ran earlier and may have left a timer object behind. That is
        // accepted as long as it has been stopped.
        QVERIFY(!m_window->dayTimer() || !m_window->dayTimer()->isActive());
    }

    void optionsOpenAndHide()
    {
        action("actionOptions")->trigger();
        QTRY_VERIFY(m_window->settingsDialog()->isVisible());
        // Emits the dialog's own signal in place of a click. The dialog goes away only if
        // something is connected to it that hides the dialog.
        emit m_window->settingsDialog()->hideme();
        QTRY_VERIFY(!m_window->settingsDialog()->isVisible());
    }

    // The information window is fed every 200 ms while hidden; the CPU row follows the setting.
    void informationWindow()
    {
        QVERIFY(m_window->infoWindow());
        QVERIFY(!m_window->infoWindow()->isVisible());
        QTimer *t = m_window->infoTimer();
        QVERIFY(t && t->isActive());
        QCOMPARE(t->interval(), 200);
        // Qt's default coarse timer may be off by 5 percent, which is 10 ms at this interval; a
        // precise one aims for the millisecond.
        QCOMPARE(t->timerType(), Qt::PreciseTimer);
        auto *table = m_window->infoWindow()->findChild<QTableWidget *>();
        QVERIFY(table);
        // The base for both comparisons, taken while the CPU row is still off. Counting from it
        // keeps the test independent of how many other rows the table has.
        const int rows = table->rowCount();
        tk::SettingsModel &m = m_window->settingsDialog()->model();
        m.showCpuInfo = true;
        m_window->SetOptions();
        QCOMPARE(table->rowCount(), rows + 1);
        m.showCpuInfo = false;
        m_window->SetOptions();
        QCOMPARE(table->rowCount(), rows);
    }

    // The controller's call states reach the panel, queued: after the emitting call returns.
    void callStatesReachThePanel()
    {
        CLiveLib *c = m_window->controller();
        auto *connect = m_window->livePanel()->findChild<QPushButton *>("ConnectButton");
        QVERIFY(connect);
        // The button must start without the "on" image, or the wait at the end would prove
        // nothing.
        QVERIFY(!connect->styleSheet().contains(QStringLiteral("ConnectButtonOn")));
        emit c->UpdateCall(QStringLiteral("Studio B"), 2);
        // Checked before the event loop can run: a direct connection would already have changed
        // the style here. The polling line after it runs the loop, which delivers the queued call.
        QVERIFY(!connect->styleSheet().contains(QStringLiteral("ConnectButtonOn")));
        QTRY_VERIFY(connect->styleSheet().contains(QStringLiteral("ConnectButtonOn")));
    }

    // A dropped phonebook is loaded and the chooser shown; a missing file does nothing.
    void droppedPhonebook()
    {
        phonebookIO *store = m_window->phonebooks();
        const int before = store->bookCount;
        // The space and the upper-case extension are deliberate parts of the case: the drop must
        // be accepted with both.
        const QString book = m_logs.filePath(QStringLiteral("Dropped Book.CSV"));
        // The copy fails, and the test with it, unless TK_TEST_DATA points to the folder that
        // holds the sample phonebooks.
        QVERIFY(QFile::copy(
            qEnvironmentVariable("TK_TEST_DATA") + QStringLiteral("/stations/rfc4180_crlf.csv"),
            book));
        m_window->openDropFile(QUrl::fromLocalFile(m_logs.filePath(QStringLiteral("gone.csv"))));
        QCOMPARE(store->bookCount, before);
        // The chooser must still be hidden here, so that its appearance below can be put down to
        // the second drop.
        QVERIFY(!m_window->stationChooser()->isVisible());
        m_window->openDropFile(QUrl::fromLocalFile(book));
        // Polled, which allows the book to be loaded after openDropFile has returned.
        QTRY_COMPARE(store->bookCount, before + 1);
        QVERIFY(m_window->stationChooser()->isVisible());
        // Leaves no chooser open for the exit slot that follows.
        m_window->stationChooser()->hide();
    }

    // Exit asks the live panel (nothing runs, so it agrees) and closes the window.
    void exitClosesTheWindow()
    {
        QVERIFY(m_window->isVisible());
        action("actionExit")->trigger();
        // Only visibility is checked: the MainWindow object stays alive, and cleanupTestCase
        // destroys it.
        QTRY_VERIFY(!m_window->isVisible());
    }
};

int main(int argc, char *argv[])
{
    return tk::test::runInFreshHome<TstMainWindow>(argc, argv);
}
#include "tst_mainwindow.moc"
