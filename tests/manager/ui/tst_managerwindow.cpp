// The manager window: status lines in the table, the tray tool tip, the stored geometry, the
// "-tkma" option, removing an instance, hiding on close without a tray host, the about box, the
// export of the configuration file and the single-start guard.
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWizard>
#include <QtTest>
#include <memory>

#include <QtTest/qtestspontaneevent.h>

#include "manager/service/manager.h"
#include "manager/ui/about.h"
#include "manager/ui/configurationfile.h"
#include "manager/ui/instanceswizard.h"
#include "manager/ui/managerwindow.h"
#include "manager/ui/singlestart.h"
#include "manager/ui/wizards/snmpwizard.h"
#include "tests/manager/ui/managerfixture.h"
#include "tests/support/testsupport.h"

using namespace tk::manager;
using tk::test::BoxAnswerer;

// Drives a real ManagerWindow, and the free functions around it, against throw-away files in one
// temporary folder. A typical test writes the default settings with prepareIni, then builds a
// window, which reads them and the .tkma file they name while it is constructed. The test then
// calls the window's slots, triggers its actions by their text or hands it events, and compares
// widgets, settings and files. Settings and folder are shared between tests, so the order matters:
// files first, window second, and init puts the .tkma file back before each test.
class TstManagerWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the configuration file that prepareIni enters in the settings. A test that needs
    // instances overwrites this file before it builds its window.
    QString m_tkma;

    // The INI file the next window reads: a complete configuration (so that the wizard stays
    // closed) plus extra keys.
    void prepareIni(const QMap<QString, QVariant> &extra = {})
    {
        // Without arguments QSettings opens the application's default store, the same one
        // storedGeometryIsRestored reads back after its window has gone.
        QSettings s;
        // A destroyed window leaves its "Pos/" keys behind. Without the clear,
        // nameColumnFitsANameAndPort could meet a column width stored by an earlier test.
        s.clear();
        s.setValue(QStringLiteral("Path_To_TKMA"), m_tkma);
        s.setValue(QStringLiteral("Path_To_Exe"), m_dir.filePath(QStringLiteral("TeskStudio")));
        s.setValue(QStringLiteral("Path_To_Log"), m_dir.filePath(QStringLiteral("logs")));
        // The extra keys go in last, so one that repeats a path key replaces the value set above.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.sync();
    }

    // Imitates a click on the title bar's close button. Qt marks events from the window system as
    // spontaneous, while QWidget::close() sends an unmarked one, and the tests rely on the window
    // telling the two apart.
    void spontaneousClose(QWidget *w)
    {
        QCloseEvent e;
        // QtTest's helper sets the flag on any QEvent in spite of its name; QEvent itself offers
        // no public setter.
        QSpontaneKeyEvent::setSpontaneous(&e);
        // Delivered directly: sending it through the application would clear the mark.
        static_cast<QObject *>(w)->event(&e);
    }

private slots:
    // Runs once before the tests, and QtTest runs none of them if a check here fails. The settings
    // folder has to be redirected before the first QSettings or window exists, or the tests would
    // clear the user's own settings.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        tk::test::useOwnSettingsFolder(m_dir);
        QVERIFY(!tk::test::makeProgram(m_dir.path()).isEmpty());
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    }

    // QtTest calls this before each test function and again for each data row, so instances
    // written by one test don't show up in the next.
    void init()
    {
        m_tkma = m_dir.filePath(QStringLiteral("setup.tkma"));
        QFile::remove(m_tkma);
        QVERIFY(!tk::test::makeFile(m_tkma, "[Instances]\n").isEmpty());
    }

    void statusLineFillsItsRow()
    {
        prepareIni();
        ManagerWindow w;
        QTableWidget *t = w.table();
        QCOMPARE(t->rowCount(), 0);
        // Fields are separated by ":;". The first one, "a", goes to tool tips, and the other four
        // fill columns 0 to 3. Row 2 in an empty table makes it grow to three rows; rows 0 and 1
        // get no items yet, so item() returns null for them.
        w.infoUpdate(2, QStringLiteral("a:;b:;c:;d:;e"));
        QCOMPARE(t->rowCount(), 3);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                QVERIFY(!t->item(r, c));
        QCOMPARE(t->item(2, 0)->text(), QStringLiteral("b"));
        QCOMPARE(t->item(2, 1)->text(), QStringLiteral("c"));
        QCOMPARE(t->item(2, 2)->text(), QStringLiteral("d"));
        QCOMPARE(t->item(2, 3)->text(), QStringLiteral("e"));
        QCOMPARE(t->verticalHeaderItem(2)->text(), QStringLiteral("2"));
        QCOMPARE(t->verticalHeaderItem(2)->toolTip(), QStringLiteral("a"));
        QCOMPARE(t->item(2, 0)->toolTip(), QStringLiteral("Instance name, ember+ port number (a)"));
        QCOMPARE(t->item(2, 1)->toolTip(),
            QStringLiteral("E+(number of ember+ clients), O(osc address), S(snmp agent id)"));
        QCOMPARE(t->item(2, 2)->toolTip(), QStringLiteral("Station setting"));
        QCOMPARE(t->item(2, 3)->toolTip(), QStringLiteral("Receiving state or settings"));

        // A later line rewrites the texts, keeps the header's first tool tip.
        w.infoUpdate(2, QStringLiteral("z:;B:;:;D:;E"));
        QCOMPARE(t->item(2, 0)->text(), QStringLiteral("B"));
        // The empty third field still takes its column, so "D" and "E" don't move one cell to the
        // left.
        QCOMPARE(t->item(2, 1)->text(), QString());
        QCOMPARE(t->verticalHeaderItem(2)->toolTip(), QStringLiteral("a"));
        // Unlike the header's tool tip, the cell's follows the first field of the newest line.
        QCOMPARE(t->item(2, 0)->toolTip(), QStringLiteral("Instance name, ember+ port number (z)"));
        // A short line leaves the missing cells empty.
        w.infoUpdate(0, QStringLiteral("p:;q"));
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("q"));
        // The item must exist for this call to work: fields that the line lacks give cells with
        // empty text, not null items as in rows that were skipped.
        QCOMPARE(t->item(0, 3)->text(), QString());
    }

    void trayToolTipCountsInstances()
    {
        prepareIni();
        ManagerWindow w;
        QCOMPARE(w.trayIcon()->toolTip(), QStringLiteral("TESK Studio Manager"));
        // The count is the number of table rows, so the unfilled row 0 counts as well: a line for
        // row 1 gives "2 Instances", and removing row 0 brings it down to 1.
        w.infoUpdate(1, QStringLiteral("a:;b:;c:;d:;e"));
        QCOMPARE(w.trayIcon()->toolTip(), QStringLiteral("TESK Studio Manager : 2 Instances"));
        w.infoRemove(0);
        QCOMPARE(w.table()->rowCount(), 1);
        QCOMPARE(w.trayIcon()->toolTip(), QStringLiteral("TESK Studio Manager : 1 Instances"));
    }

    void storedGeometryIsFitted_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("shown");
        const QRect area(0, 0, 1920, 1080);
        // A width above the area's 1920 is replaced by half the area, 960, and the window is
        // centred: x = (1920 - 960) / 2 = 480, y = (1080 - 500) / 2 = 290.
        QTest::newRow("wider than the area") << QRect(0, 0, 3000, 500) << QRect(480, 290, 960, 500);
        QTest::newRow("fully inside") << QRect(100, 100, 538, 304) << QRect(100, 100, 538, 304);
        // The right edge would lie at 1800 + 538 = 2338, beyond 1920. The size is kept and the
        // window centred: (1920 - 538) / 2 = 691 and (1080 - 304) / 2 = 388.
        QTest::newRow("partly outside") << QRect(1800, 900, 538, 304) << QRect(691, 388, 538, 304);
        // Height gets no such reduction as width does, so centring gives a negative top: (1080 -
        // 1500) / 2 = -210.
        QTest::newRow("taller than the area, height kept")
            << QRect(10, 10, 600, 1500) << QRect(660, -210, 600, 1500);
        // The same size as in the "fully inside" row, but with the left and top edges on the
        // area's border. That is enough to have it centred.
        QTest::newRow("touching the edge counts as outside")
            << QRect(0, 0, 538, 304) << QRect(691, 388, 538, 304);
    }

    void storedGeometryIsFitted()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, shown);
        QCOMPARE(fitWindowRect(stored, QRect(0, 0, 1920, 1080)), shown);
    }

    // Without a stored width the name column holds a name and its port on one line.
    void nameColumnFitsANameAndPort()
    {
        prepareIni();
        ManagerWindow w;
        const int needed
            = w.table()->fontMetrics().horizontalAdvance(QStringLiteral("Studio 1 , port: 65535"));
        // The text with the longest port number must be strictly narrower than the column. Both
        // widths go into the failure message because they depend on the font in use.
        QVERIFY2(w.table()->columnWidth(0) > needed,
            qPrintable(QStringLiteral("%1 px for %2").arg(w.table()->columnWidth(0)).arg(needed)));
    }

    void storedGeometryIsRestored()
    {
        prepareIni({ { QStringLiteral("Pos/x"), 100 }, { QStringLiteral("Pos/y"), 120 },
            { QStringLiteral("Pos/w"), 400 }, { QStringLiteral("Pos/h"), 250 },
            { QStringLiteral("Pos/NameColumnWidth"), 77 } });
        {
            // The inner block ends the window's life before the settings are read again; its
            // geometry and column widths are stored by then.
            ManagerWindow w;
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            // The real screen differs from machine to machine, so the expected rectangle is worked
            // out with fitWindowRect, whose own results are pinned by storedGeometryIsFitted.
            QCOMPARE(w.geometry(), fitWindowRect(QRect(100, 120, 400, 250), area));
            QCOMPARE(w.table()->columnWidth(0), 77);
            w.table()->setColumnWidth(1, 66);
        }
        QSettings s;
        // Column 1 had no stored width, so 66 can only come from the setColumnWidth call above.
        // The 77 for column 0 shows that a restored width survives being written back.
        QCOMPARE(s.value(QStringLiteral("Pos/ClientColumnWidth")).toInt(), 66);
        QCOMPARE(s.value(QStringLiteral("Pos/NameColumnWidth")).toInt(), 77);
        QVERIFY(s.contains(QStringLiteral("Pos/x")));
        QVERIFY(!s.contains(QStringLiteral("Pos/ReceiveColumnWidth")));
    }

    // Just builds paths and argument lists. The two files are created in tkmaOption itself, so the
    // rows marked true depend on it.
    void tkmaOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("stored");
        const QString prog = QStringLiteral("teskstudiomanager");
        const QString good = m_dir.filePath(QStringLiteral("other.tkma"));
        const QString upper = m_dir.filePath(QStringLiteral("other.TKMA"));
        QTest::newRow("existing .tkma")
            << QStringList { prog, QStringLiteral("-tkma"), good } << true;
        QTest::newRow("after other arguments")
            << QStringList { prog, QStringLiteral("-x"), QStringLiteral("-tkma"), good } << true;
        // This file exists too, so the refusal is due to its suffix: the comparison respects case.
        QTest::newRow("upper-case suffix")
            << QStringList { prog, QStringLiteral("-tkma"), upper } << false;
        QTest::newRow("missing argument") << QStringList { prog, QStringLiteral("-tkma") } << false;
        QTest::newRow("empty argument")
            << QStringList { prog, QStringLiteral("-tkma"), QString() } << false;
        QTest::newRow("no such file") << QStringList { prog, QStringLiteral("-tkma"),
            m_dir.filePath(QStringLiteral("no.tkma")) }
                                      << false;
        // The search stops at the first "-tkma". Its argument is refused, and the valid path after
        // the second one is not tried.
        QTest::newRow("only the first option counts")
            << QStringList { prog, QStringLiteral("-tkma"), upper, QStringLiteral("-tkma"), good }
            << false;
        QTest::newRow("option spelled differently")
            << QStringList { prog, QStringLiteral("-TKMA"), good } << false;
    }

    void tkmaOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, stored);
        QVERIFY(!tk::test::makeFile(m_dir.filePath(QStringLiteral("other.tkma")), "[Instances]\n")
                     .isEmpty());
        QVERIFY(!tk::test::makeFile(m_dir.filePath(QStringLiteral("other.TKMA"))).isEmpty());
        // A separate INI file keeps these rows away from the default settings that the windows
        // read.
        QSettings s(m_dir.filePath(QStringLiteral("option.ini")), QSettings::IniFormat);
        s.clear();
        // The old value shows that a refused argument changes nothing, beyond the function
        // returning false.
        s.setValue(QStringLiteral("Path_To_TKMA"), QStringLiteral("before"));
        QCOMPARE(storeTkmaArgument(arguments, s), stored);
        QCOMPARE(s.value(QStringLiteral("Path_To_TKMA")).toString(),
            stored ? m_dir.filePath(QStringLiteral("other.tkma")) : QStringLiteral("before"));
    }

    void tkmaOptionOpensThatConfiguration()
    {
        prepareIni();
        const QString other = m_dir.filePath(QStringLiteral("other.tkma"));
        QVERIFY(!tk::test::makeFile(other, "[Instances]\n").isEmpty());
        // The settings name setup.tkma and the argument names other.tkma. Both exist, so the file
        // name tells which of them won.
        ManagerWindow w(
            nullptr, { QStringLiteral("teskstudiomanager"), QStringLiteral("-tkma"), other });
        QCOMPARE(w.manager()->tkmaFileName(), other);
    }

    void removeInstanceAsksAndWrites()
    {
        const QString setup = tk::test::makeFile(m_dir.filePath(QStringLiteral("a.tkup")));
        // Has to be written before the window is built, since the manager reads its instances
        // during construction.
        QVERIFY(!tk::test::makeFile(m_tkma,
            QStringLiteral("[Instances]\nInstance0=%1\nInstance0_exe=%2\n"
                           "Instance0_inactivitytime=3\nInstance0_emberport=9000\n")
                .arg(setup, m_dir.filePath(QStringLiteral("TeskStudio")))
                .toUtf8())
                     .isEmpty());
        prepareIni();
        ManagerWindow w;
        QCOMPARE(w.manager()->instances.size(), 1);
        w.infoUpdate(0, QStringLiteral("a:;b:;c:;d:;e"));
        // The table allows no selection, so the current cell is what tells the action which
        // instance is meant.
        w.table()->setCurrentCell(0, 0);
        QCOMPARE(w.table()->currentRow(), 0);
        {
            // The message box would otherwise hold up trigger() until someone answered it. The
            // answerer replies No and records title and text; the block ends it before the one
            // that says Yes takes over.
            BoxAnswerer no(QMessageBox::No);
            w.action(QStringLiteral("Remove Instance"))->trigger();
            QCOMPARE(no.titles, QStringList { QStringLiteral("Remove Instance") });
            QCOMPARE(no.texts.value(0),
                QStringLiteral("Are you sure to stop handling instance:\n%1").arg(setup));
        }
        QCOMPARE(w.manager()->instances.size(), 1);
        // QSettings objects on the same file share their state within a process, so this one sees
        // what the manager has set even before it is flushed to disk.
        QVERIFY(QSettings(m_tkma, QSettings::IniFormat)
                    .contains(QStringLiteral("Instances/Instance0")));
        {
            BoxAnswerer yes(QMessageBox::Yes);
            w.action(QStringLiteral("Remove Instance"))->trigger();
            QCOMPARE(yes.titles.size(), 1);
        }
        // After Yes the instance must be gone from all three places: the manager's list, the table
        // and the configuration.
        QCOMPARE(w.manager()->instances.size(), 0);
        QCOMPARE(w.table()->rowCount(), 0); // the core's StatusRemove took the row away
        QVERIFY(!QSettings(m_tkma, QSettings::IniFormat)
                     .contains(QStringLiteral("Instances/Instance0")));
    }

    void closeButtonShowsHidingBoxOncePerClose()
    {
        prepareIni();
        ManagerWindow w;
        // The test doesn't call show(): the window appears by itself, and the macro keeps the
        // event loop running until it does or the time runs out.
        QTRY_VERIFY(w.isVisible());
        BoxAnswerer boxes;
        spontaneousClose(&w);
        QCOMPARE(boxes.titles, QStringList { QStringLiteral("Hiding Window") });
        QCOMPARE(boxes.texts.value(0),
            QStringLiteral("The Application keeps Running in the background<br>Acces through the "
                           "Taskbar icon"));
        // The box is not a one-time hint: a second close by the user brings it up again, so the
        // count rises to 2 and then has to stay there.
        spontaneousClose(&w);
        QCOMPARE(boxes.titles.size(), 2);
        // "Hide Window" closes without a box.
        w.action(QStringLiteral("Hide Window"))->trigger();
        QCOMPARE(boxes.titles.size(), 2);
        // Once quitting, a close shows nothing.
        w.lm_quit();
        spontaneousClose(&w);
        QCOMPARE(boxes.titles.size(), 2);
    }

    void withoutTrayTheWindowStaysReachable()
    {
        // Needs a platform without a tray host, such as Qt's offscreen plug-in. With a tray the
        // window may really hide, and the checks below would not apply.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a tray host");
        prepareIni({ { QStringLiteral("HideWindow"), true } });
        ManagerWindow w;
        QVERIFY(!w.hasTray());
        QVERIFY(!w.trayIcon()->isVisible());
        // Hidden by the settings, shown all the same: nothing else would bring it back.
        QTRY_VERIFY(w.isVisible());
        {
            BoxAnswerer boxes;
            spontaneousClose(&w);
            QCOMPARE(boxes.titles.size(), 1);
        }
        // Qt counts a minimised window as visible, so both checks together mean that the close
        // minimised the window and did not hide it.
        QVERIFY(w.isVisible());
        QVERIFY(w.isMinimized());
        // The balloon's text went to the status bar.
        QCOMPARE(w.statusBar()->currentMessage(),
            QStringLiteral("Click on the Tray icon for re-opening the Application"));
        // Must undo the minimising and also leave the checkable "Hide Window" action unchecked, so
        // that the menu matches what is on screen.
        w.windowShow();
        QVERIFY(!w.isMinimized());
        QVERIFY(!w.action(QStringLiteral("Hide Window"))->isChecked());
    }

    void menusAndActions()
    {
        prepareIni();
        ManagerWindow w;
        // Turns a menu into a list of texts with "-" for a separator, so one comparison covers
        // wording, order and grouping.
        auto texts = [](const QList<QAction *> &actions) {
            QStringList list;
            for (const QAction *a : actions)
                list << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return list;
        };
        // The extra parentheses are needed: the preprocessor would take the commas inside the
        // braces as separate arguments of QCOMPARE.
        QCOMPARE(texts(w.trayMenu()->actions()),
            (QStringList { "Open TESK Studio Manager", "-", "Edit Instances ...",
                "OSC configuration ...", "SNMP configuration ...", "Export configuration", "-",
                "Log to File", "Open Log File Location", "-", "Quit" }));
        const QList<QAction *> bar = w.menuBar()->actions();
        QCOMPARE(texts(bar), (QStringList { "&File", "&About" }));
        QCOMPARE(texts(bar.at(0)->menu()->actions()),
            (QStringList { "Hide Window", "-", "Edit Instances ...", "OSC configuration ...",
                "SNMP configuration ...", "Feedback Filter", "Export configuration", "-",
                "Log to File", "Open Log File Location", "-", "Quit" }));
        QCOMPARE(texts(w.table()->actions()),
            (QStringList { "Edit Instance", "Restart Instance", "Remove Instance" }));
        QCOMPARE(
            w.action(QStringLiteral("Quit"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QVERIFY(w.action(QStringLiteral("Hide Window"))->isCheckable());
        QVERIFY(w.action(QStringLiteral("Log to File"))->isCheckable());
        QCOMPARE(w.table()->horizontalHeaderItem(3)->text(), QStringLiteral("Receive Status"));
        QCOMPARE(w.table()->selectionMode(), QAbstractItemView::NoSelection);
        QCOMPARE(w.table()->accessibleName(), QStringLiteral("List of Instances"));
        QCOMPARE(w.statusBar()->toolTip(), QStringLiteral("Status information"));
        QCOMPARE(w.trayIcon()->contextMenu(), w.trayMenu());
    }

    // At start the window asks the core for a full refresh: each configured instance gets its
    // row from the core's status line, before any instance has reported.
    void startupRefreshFillsTheTable()
    {
        // The program named below doesn't exist, so no instance can start and report; whatever the
        // row shows comes from the manager itself.
        const QString setup = tk::test::makeFile(m_dir.filePath(QStringLiteral("r.tkup")));
        QVERIFY(!tk::test::makeFile(m_tkma,
            QStringLiteral("[Instances]\nInstance0=%1\nInstance0_exe=%2\n"
                           "Instance0_inactivitytime=0\nInstance0_emberport=9012\n")
                .arg(setup, m_dir.filePath(QStringLiteral("no-such-program")))
                .toUtf8())
                     .isEmpty());
        prepareIni();
        ManagerWindow w;
        // Checked straight after construction, without waiting: the refresh has to be finished
        // when the constructor returns.
        QCOMPARE(w.table()->rowCount(), 1);
        QVERIFY(w.table()->item(0, 0));
        QVERIFY(!w.table()->item(0, 0)->text().isEmpty());
    }

    // Each configuration action opens its one wizard over the live manager.
    void configurationActionsOpenTheirWizards_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("SNMP") << "SNMP configuration ..."
                              << "SNMP settings";
        QTest::newRow("OSC") << "OSC configuration ..."
                             << "OSC settings";
        QTest::newRow("filter") << "Feedback Filter"
                                << "Filter settings";
    }
    void configurationActionsOpenTheirWizards()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        prepareIni();
        ManagerWindow w;
        QAction *open = w.action(action);
        QVERIFY(open->isEnabled());
        // Finds the wizards by title among the window's children. It returns a list so that a
        // second wizard of the same kind would be noticed.
        const auto shown = [&w, &title] {
            QList<QWizard *> found;
            for (QWizard *wizard : w.findChildren<QWizard *>()) {
                if (wizard->windowTitle() == title)
                    found.append(wizard);
            }
            return found;
        };
        open->trigger();
        const QList<QWizard *> wizards = shown();
        QCOMPARE(wizards.size(), 1);
        QVERIFY(wizards.first()->isVisible());
        QCOMPARE(wizards.first()->currentId(), 0);
        wizards.first()->reject();
        open->trigger();
        // Compares pointers: the second trigger has to show the same wizard again and not create
        // another beside it.
        QCOMPARE(shown(), wizards);
        QVERIFY(wizards.first()->isVisible());
        wizards.first()->reject();
    }

    void doubleClickOpensTheInstanceEditor()
    {
        const QString setup = tk::test::makeFile(m_dir.filePath(QStringLiteral("b.tkup")));
        QVERIFY(!tk::test::makeFile(m_tkma,
            QStringLiteral("[Instances]\nInstance0=%1\nInstance0_exe=%2\n"
                           "Instance0_inactivitytime=4\nInstance0_emberport=9010\n")
                .arg(setup, m_dir.filePath(QStringLiteral("TeskStudio")))
                .toUtf8())
                     .isEmpty());
        prepareIni();
        ManagerWindow w;
        w.infoUpdate(0, QStringLiteral("a:;b:;c:;d:;e"));
        // Emits the table's signal directly in place of a mouse click. Column 2 is used, so
        // opening the editor can't depend on hitting the name column.
        emit w.table()->cellDoubleClicked(0, 2);
        InstancesWizard *wizard = w.instancesWizard();
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->currentId(), int(InstancesWizard::Page_Settings));
        // The cast is not checked at run time. Page 3 has to stay the InstanceSettingsPage, or the
        // lines below read the wrong type.
        auto *p = static_cast<InstanceSettingsPage *>(wizard->page(3));
        QCOMPARE(p->tkupEdit->text(), setup);
        QCOMPARE(p->portEdit->text(), QStringLiteral("9010"));
        // For an existing instance the setup file is shown but can't be edited.
        QVERIFY(!p->tkupEdit->isEnabled());
        // Closed through the window system: the configuration is written, and the next
        // "Edit Instances ..." opens at the same instance again.
        p->inactivityEdit->setText(QStringLiteral("6"));
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);
        // QWidget::event is protected and QObject::event is public, hence the cast; the virtual
        // call still reaches the wizard's own handler.
        static_cast<QObject *>(wizard)->event(&e);
        QCOMPARE(wizard->startId(), int(InstancesWizard::Page_Settings));
        // Hides the wizard without going through reject(), which would set the start page back to
        // 0, as the end of this test shows.
        wizard->hide();
        w.action(QStringLiteral("Edit Instances ..."))->trigger();
        QCOMPARE(wizard->currentId(), int(InstancesWizard::Page_Settings));
        QCOMPARE(p->tkupEdit->text(), setup);
        wizard->reject();
        // Rejecting forgets the instance: the next opening starts at page 0 again.
        QCOMPARE(wizard->startId(), 0);
    }

    void aboutBoxShowsVersion()
    {
        prepareIni();
        ManagerWindow w;
        About *a = w.about();
        QCOMPARE(a->parent(), &w);
        QCOMPARE(a->windowTitle(), QStringLiteral("About"));
        QVERIFY(a->info->text().contains(QStringLiteral("TESK Studio Manager v 6.4.6")));
        // A leftover "%1" would mean that the version was never filled into the text.
        QVERIFY(!a->info->text().contains(QStringLiteral("%1")));
        QCOMPARE(a->size(), QSize(373, 150));
        QVERIFY(!a->logo->pixmap().isNull());
        QVERIFY(!(a->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(a->windowFlags() & Qt::WindowContextHelpButtonHint));
        // The same dialog is opened twice, because filling in the version must also hold up when
        // the text has already been filled.
        for (int run = 0; run < 2; ++run) {
            // The action doesn't return while the box is open. The timer is therefore set
            // beforehand; it fires inside the box's own event loop and presses OK there.
            QTimer::singleShot(0, a, [a] {
                QTRY_VERIFY(a->isVisible());
                a->buttonBox->button(QDialogButtonBox::Ok)->click();
            });
            w.action(QStringLiteral("About ..."))->trigger();
            QVERIFY(!a->isVisible());
            QVERIFY(a->info->text().contains(QStringLiteral("TESK Studio Manager v 6.4.6")));
        }
    }

    void noConfigurationOpensWizard()
    {
        // The opposite of prepareIni: with no paths stored, the window comes up without a
        // configuration and opens the wizard at its first page.
        QSettings s;
        s.clear();
        s.sync();
        ManagerWindow w;
        QVERIFY(w.manager()->tkmaFileName().isEmpty());
        QVERIFY(w.instancesWizard()->isVisible());
        QCOMPARE(w.instancesWizard()->currentId(), int(InstancesWizard::Page_Intro));
    }

    void exportCopiesThroughTemporaryFile()
    {
        prepareIni();
        ManagerWindow w;
        Manager *m = w.manager();
        // Set through the manager's open settings and perhaps not on disk yet. The marker shows
        // later whether the export includes such values.
        m->tkmaSettings->setValue(QStringLiteral("Options/Marker"), 42);
        const QByteArray before = tk::test::readWholeFile(m_tkma);

        // Onto the open file itself: it stays in place, with all it had.
        QCOMPARE(exportConfiguration(m, m_tkma), ExportResult::SameFile);
        QVERIFY(QFile::exists(m_tkma));
        QCOMPARE(
            QSettings(m_tkma, QSettings::IniFormat).value(QStringLiteral("Options/Marker")).toInt(),
            42);
        // Also when named through a link.
        const QString link = m_dir.filePath(QStringLiteral("link.tkma"));
        // QFile::link fails if the name is already taken.
        QFile::remove(link);
        QVERIFY(QFile::link(m_tkma, link));
        // The two names differ, so comparing paths as text would miss this case; the link has to
        // be resolved to its target first.
        QCOMPARE(exportConfiguration(m, link), ExportResult::SameFile);
        QVERIFY(QFile::exists(m_tkma));

        // Elsewhere: a copy, replacing an earlier file.
        const QString copy = m_dir.filePath(QStringLiteral("copy.tkma"));
        // QFile::copy refuses to overwrite, so an existing destination is a case of its own. The
        // old content has to be gone afterwards.
        QVERIFY(!tk::test::makeFile(copy, "old").isEmpty());
        QCOMPARE(exportConfiguration(m, copy), ExportResult::Done);
        QCOMPARE(tk::test::readWholeFile(copy), tk::test::readWholeFile(m_tkma));
        QVERIFY(tk::test::readWholeFile(copy).contains("Marker=42"));

        // A copy that cannot be written leaves the open file alone.
        QCOMPARE(exportConfiguration(m, m_dir.filePath(QStringLiteral("no/such/folder/c.tkma"))),
            ExportResult::Failed);
        QVERIFY(QFile::exists(m_tkma));
        // A destination that is a folder stays a folder.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("afolder.tkma"))));
        // The folder exists and has the right suffix, yet the export must fail without removing it
        // to make room.
        QCOMPARE(exportConfiguration(m, m_dir.filePath(QStringLiteral("afolder.tkma"))),
            ExportResult::Failed);
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("afolder.tkma"))).isDir());
        QVERIFY(!before.isEmpty());
    }

    void exportWithoutConfiguration()
    {
        Manager *none = nullptr;
        // A null manager is accepted and gives a result of its own; no destination file is
        // created.
        QCOMPARE(exportConfiguration(none, m_dir.filePath(QStringLiteral("x.tkma"))),
            ExportResult::NoConfiguration);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.tkma"))));
    }

    void singleStartGuard()
    {
        const QString path = m_dir.filePath(QStringLiteral("guard.lock"));
        {
            // The returned object is the lock: it is held as long as the object lives. The block's
            // end frees it, which the next call after the block depends on.
            auto first = acquireSingleStart(path);
            QVERIFY(first);
            // A second manager finds it held.
            QVERIFY(!acquireSingleStart(path));
        }
        // Released with its holder.
        QVERIFY(acquireSingleStart(path));

        // The lock of a manager that was killed: the file names a process that is gone.
        QProcess child;
        child.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
        QVERIFY(child.waitForStarted());
        // Has to be read while the child runs, because processId() returns 0 once it has finished.
        const qint64 pid = child.processId();
        child.kill();
        // Waiting also collects the dead child. Until then its process number would still count as
        // in use, and the lock would look alive.
        QVERIFY(child.waitForFinished());
        // Written in QLockFile's own layout: process number, application name and host name, one
        // per line. The host must be this machine, since a process number from another one can't
        // be checked.
        QVERIFY(!tk::test::makeFile(path,
            QStringLiteral("%1\nteskstudiomanager\n%2\n")
                .arg(pid)
                .arg(QSysInfo::machineHostName())
                .toUtf8())
                     .isEmpty());
        auto taken = acquireSingleStart(path);
        QVERIFY(taken);
    }

    void secondStartEndsWithStatusZero()
    {
        const QString program = QStringLiteral(TK_MANAGER_PROGRAM);
        QVERIFY(QFileInfo(program).isExecutable());
        const QString lock = singleStartLockPath();
        QLockFile held(lock);
        // The test itself plays the first manager by holding the lock. Zero means don't wait: if a
        // manager is already running for this user, the test is skipped.
        if (!held.tryLock(0))
            QSKIP("another manager runs for this user");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the program start without a display. The rest of the environment is passed on, so
        // the program works out the same lock path as this test.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program, {});
        // A program that missed the lock would open its window and keep running, so it would fail
        // here after 20 seconds.
        QVERIFY(p.waitForFinished(20000));
        // Checked before the code, because the exit code means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    // Widgets can't be created without a QApplication, so it comes before the test object and
    // outlives it.
    QApplication app(argc, argv);
    TstManagerWindow test;
    // Returns the number of failed tests, so the process ends with 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_managerwindow.moc"
