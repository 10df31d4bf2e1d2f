// The manager's INI file and configuration file: exact keys written, the state read back after a
// restart, older files, the choice of the configuration file and the INI defaults.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "manager/service/logging.h"
#include "manager/service/manager.h"
#include "manager/service/osc.h"
#include "manager/service/snmp.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/manager/service/snmppeers.h"
#include "tests/support/testsupport.h"

namespace {

// The part of an instance that has to survive being written to the configuration file and read
// back, together with its number. Runtime fields such as station stay out, because reading the
// file resets them. Being an aggregate, it lets a test write the expected value in braces, in
// member order: setup, exe, port, time, flags, nr.
struct InstanceState
{
    QString setup;
    QString exe;
    int port;
    int time;
    // In these tests an instance with an inactivity time has 0x05 and one without has 0x04. A
    // missing setup file adds 0x10, so 0x05 becomes 0x15.
    int flags;
    int nr;
    bool operator==(const InstanceState &o) const
    {
        return setup == o.setup && exe == o.exe && port == o.port && time == o.time
            && flags == o.flags && nr == o.nr;
    }
};

// Copies the values out, so a list taken before restart() stays usable once the old Manager is
// gone. Sorting by number makes the comparison independent of the order in which m.instances is
// iterated and lets a test address an instance by its position.
QList<InstanceState> stateOf(const Manager &m)
{
    QList<InstanceState> list;
    for (const TK_Instance &r : m.instances)
        list.append(
            { r.setupPath, r.exePath, r.emberPort, r.inactivityTime, r.flags, r.instanceNr });
    std::sort(list.begin(), list.end(),
        [](const InstanceState &a, const InstanceState &b) { return a.nr < b.nr; });
    return list;
}

// Group and key come back joined, as in "SNMP/ReceivePort". Sorted on both sides, the lists
// compare as exact sets: a key too many fails just as a missing one does.
QStringList keysOf(const QString &file)
{
    QSettings s(file, QSettings::IniFormat);
    QStringList keys = s.allKeys();
    keys.sort();
    return keys;
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print the values when they differ, so it has to be declared before the
// first comparison of an InstanceState. QtTest releases the text with delete[], which matches the
// new[] in qstrdup. One arg call fills both paths; the single calls after it then take %3 to %6 in
// turn.
template <> char *toString(const InstanceState &s)
{
    return qstrdup(qPrintable(QStringLiteral("%1 %2 port %3 time %4 flags %5 nr %6")
                                  .arg(s.setup, s.exe)
                                  .arg(s.port)
                                  .arg(s.time)
                                  .arg(s.flags)
                                  .arg(s.nr)));
}
} // namespace QTest

// The tests drive a real Manager in the fixture's folder, let it write its files, and then read
// the keys with QSettings or compare stateOf before and after a reload. Some write a .tkma by hand
// to test reading alone. init and cleanup give each test a manager of its own, so nothing set in
// one test reaches the next.
class TstManagerSettings : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerUnderTest m_manager;

    QString path(const QString &name) const { return m_manager.path(name); }
    // Makes an empty file and returns its full path. The folder comes first, since QFile::open
    // does not create missing folders. A file that already exists is emptied. If the file cannot
    // be made there is a warning, but the path is returned all the same.
    QString touch(const QString &name)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly))
            qWarning() << "cannot make" << name;
        return path(name);
    }
    // The fixture's folder and INI file outlive the manager, so the new one starts from what the
    // old one left there. Pointers to instances of the old manager must not be used after this
    // call.
    void restart() { m_manager.restart(); }
    // A failed QVERIFY marks the test as failed but returns from this helper only; the caller goes
    // on. The file is closed when f goes out of scope, so the text is complete before the caller
    // hands the path to the manager. Missing folders are not created here.
    void writeTkma(const QString &name, const QByteArray &text)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The id follows from the setup path: instanceUIUD gives the same id for the same path, also
    // after a restart. On a new manager the instances are numbered 0, 1, 2 in the order of these
    // calls.
    uint addInstance(const QString &setup, int port, int time, int flags)
    {
        const uint id = m_manager->instanceUIUD(setup);
        m_manager->instanceReplace(
            0, id, touch(QStringLiteral("bin/TeskStudio")), setup, port, time, flags);
        return id;
    }

private slots:
    void init() { QVERIFY(m_manager.start(tk::test::ManagerUnderTest::KeepWatchdog)); }

    void cleanup() { m_manager.stop(); }

    void roundTripKeepsEveryKeyAndTheState()
    {
        // Has to come before the instances are added: choosing another configuration drops those
        // in memory.
        m_manager->path_to_tkma(m_manager.folder());
        const QString file = path(QStringLiteral("TESK Studio Manager.tkma"));
        QCOMPARE(m_manager->tkmaFileName(), file);
        addInstance(touch(QStringLiteral("s/one.tkup")), 9000, 3, 0x05);
        addInstance(touch(QStringLiteral("s/two.tkup")), 0, 10, 0x05);
        addInstance(touch(QStringLiteral("s/three.tkup")), 9002, 5, 0x05);
        // The agent really listens: a port that is free now, not a fixed one.
        const quint16 snmpPort = tk::test::freeUdpPort(QHostAddress::AnyIPv4);
        QVERIFY(snmpPort != 0);
        m_manager->snmpSetListenPort(snmpPort);
        // Index -1 appends. The third host is a name for the first one's address and is kept as a
        // duplicate: three entries go in, and three addresses come back after the restart.
        m_manager->snmpSetHost(-1, QStringLiteral("127.0.0.1"));
        m_manager->snmpSetHost(-1, QStringLiteral("127.0.0.2"));
        m_manager->snmpSetHost(-1, QStringLiteral("LocalHost"));
        m_manager->oscSetInPort(7770);
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), 9100);
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.3"), 9101);
        // The two ids turn on two of the Info keys, ConnTime and QualityIn. Keys for ids that are
        // not listed are written as well, as false, Micvu for example.
        m_manager->filteredIds = { 0x20a00, 0x21300 };
        m_manager->applyToOsc = false;
        m_manager->settingsWriteTKMA();

        // The first host's key has no number and the following ones count from 0: three SNMP hosts
        // give ManagerIP, ManagerIP0 and ManagerIP1. Community keys are absent because this test
        // sets no community. A key added to the writer has to be added here too.
        QStringList expected = { "Options/EmberNetworkNIC", "SNMP/ReceivePort", "SNMP/TrapSendPort",
            "SNMP/ManagerIP", "SNMP/ManagerIP0", "SNMP/ManagerIP1", "OSC/ReceivePort",
            "OSC/TargetIP", "OSC/TargetPort", "OSC/TargetIP0", "OSC/TargetPort0",
            "Filter/ApplyToEmber", "Filter/ApplyToOsc", "Filter/InfoConnTime",
            "Filter/InfoJitterIn", "Filter/InfoJitterOut", "Filter/InfoMicvu", "Filter/InfoNetvu",
            "Filter/InfoQualityIn", "Filter/InfoLivevu", "Filter/InfoDroperror",
            "Filter/InfoSeqerror", "Filter/InfoBuferror", "Filter/InfoBufstatus" };
        for (int n = 0; n < 3; ++n) {
            for (const char *suffix : { "", "_exe", "_emberport", "_inactivitytime" })
                expected << QStringLiteral("Instances/Instance%1%2").arg(n).arg(suffix);
        }
        expected.sort();
        QCOMPARE(keysOf(file), expected);

        QSettings raw(file, QSettings::IniFormat);
        QCOMPARE(raw.value("Instances/Instance0").toString(), path(QStringLiteral("s/one.tkup")));
        QCOMPARE(raw.value("Instances/Instance1_inactivitytime").toInt(), 10);
        QCOMPARE(raw.value("Instances/Instance2_emberport").toInt(), 9002);
        QCOMPARE(raw.value("SNMP/ReceivePort").toInt(), int(snmpPort));
        // No trap port was set; adding a host brought in the standard port 162.
        QCOMPARE(raw.value("SNMP/TrapSendPort").toInt(), 162);
        QCOMPARE(raw.value("SNMP/ManagerIP").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(raw.value("SNMP/ManagerIP0").toString(), QStringLiteral("127.0.0.2"));
        QCOMPARE(raw.value("SNMP/ManagerIP1").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(raw.value("OSC/TargetIP0").toString(), QStringLiteral("127.0.0.3"));
        QCOMPARE(raw.value("OSC/TargetPort0").toInt(), 9101);
        QCOMPARE(raw.value("Filter/InfoConnTime").toBool(), true);
        QCOMPARE(raw.value("Filter/InfoQualityIn").toBool(), true);
        QCOMPARE(raw.value("Filter/InfoMicvu").toBool(), false);
        QCOMPARE(raw.value("Filter/ApplyToOsc").toBool(), false);

        const QList<InstanceState> before = stateOf(*m_manager);
        // The INI file names the configuration: a new manager reads it by itself.
        restart();
        QCOMPARE(m_manager->tkmaFileName(), file);
        QCOMPARE(stateOf(*m_manager), before);
        // snmp is null when there is no agent. Checking the pointer first ends the test here
        // instead of dereferencing null in the lines below; osc is checked for the same reason.
        QVERIFY(m_manager->snmp);
        QCOMPARE(m_manager->snmp->listenPort, uint(snmpPort));
        QCOMPARE(m_manager->snmp->trapPort, 162u);
        QCOMPARE(m_manager->snmp->hostAddresses,
            QList<QHostAddress>({ QHostAddress("127.0.0.1"), QHostAddress("127.0.0.2"),
                QHostAddress("127.0.0.1") }));
        QVERIFY(m_manager->osc);
        QCOMPARE(m_manager->osc->inPort, 7770u);
        QCOMPARE(m_manager->osc->hostAddresses,
            QList<QHostAddress>({ QHostAddress("127.0.0.1"), QHostAddress("127.0.0.3") }));
        QCOMPARE(m_manager->osc->hostPorts, QList<uint>({ 9100, 9101 }));
        QCOMPARE(m_manager->filteredIds, QList<int>({ 0x20a00, 0x21300 }));
        QCOMPARE(m_manager->applyToEmber, true);
        QCOMPARE(m_manager->applyToOsc, false);
    }

    void olderAutostartOffIsNeitherStartedNorGuarded()
    {
        const QString setup = touch(QStringLiteral("s/a.tkup"));
        const QString exe = touch(QStringLiteral("bin/TeskStudio"));
        // All three paths go in with one arg call, which replaces in a single pass, so a percent
        // sign in a path is not taken for a placeholder. Instance1 has no autostart key, like the
        // files written now.
        writeTkma(QStringLiteral("old.tkma"),
            QStringLiteral("[Instances]\nInstance0=%1\nInstance0_exe=%2\n"
                           "Instance0_inactivitytime=5\nInstance0_autostart=0\n"
                           "Instance1=%3\nInstance1_exe=%2\nInstance1_inactivitytime=4\n")
                .arg(setup, exe, path(QStringLiteral("s/missing.tkup")))
                .toUtf8());
        m_manager->path_to_tkma(path(QStringLiteral("old.tkma")));
        const QList<InstanceState> state = stateOf(*m_manager);
        QCOMPARE(state.size(), 2);
        // autostart=0 overrides the stored time: 5 is read as 0, and the flags are 0x04 instead of
        // 0x05. Without an _emberport key the port is 0.
        QCOMPARE(state.at(0), (InstanceState { setup, exe, 0, 0, 0x04, 0 }));
        // A missing setup file is still an instance, marked.
        QCOMPARE(state.at(1),
            (InstanceState { path(QStringLiteral("s/missing.tkup")), exe, 0, 4, 0x15, 1 }));
        // A new manager knows no program; here it has taken over the one named in the file.
        QCOMPARE(m_manager->exePath, exe);
    }

    void noFilterMeansNoFilterGroup()
    {
        m_manager->path_to_tkma(m_manager.folder());
        addInstance(touch(QStringLiteral("s/a.tkup")), 0, 3, 0x05);
        m_manager->settingsWriteTKMA();
        const QString file = m_manager->tkmaFileName();
        QSettings raw(file, QSettings::IniFormat);
        QVERIFY(!raw.childGroups().contains(QStringLiteral("Filter")));
        QVERIFY(!raw.childGroups().contains(QStringLiteral("SNMP")));
        QVERIFY(!raw.childGroups().contains(QStringLiteral("OSC")));

        // Changes the values in memory, then has the same file read again through an empty path.
        // As the file has no Filter group, the reader must restore the defaults itself, or the
        // filter of one configuration would carry over into the next.
        m_manager->applyToEmber = false;
        m_manager->applyToOsc = false;
        m_manager->filteredIds = { 0x20800 };
        m_manager->path_to_tkma(QString());
        QCOMPARE(m_manager->applyToEmber, true);
        QCOMPARE(m_manager->applyToOsc, true);
        QVERIFY(m_manager->filteredIds.isEmpty());
    }

    // Instances without a watchdog are configured instances too: all are written, numbered
    // without gaps, and come back after a restart.
    void everyConfiguredInstanceSurvivesARestart()
    {
        m_manager->path_to_tkma(m_manager.folder());
        addInstance(touch(QStringLiteral("s/a.tkup")), 9000, 3, 0x05);
        const uint b = addInstance(touch(QStringLiteral("s/b.tkup")), 0, 0, 0x04);
        addInstance(touch(QStringLiteral("s/c.tkup")), 0, 7, 0x05);
        addInstance(touch(QStringLiteral("s/d.tkup")), 0, 0, 0x04);
        // Announced by a running instance the manager did not know: not configured.
        const QString adopted = touch(QStringLiteral("s/e.tkup"));
        // With no program and zero flags the entry gets number 4 in memory but is left out of the
        // file, hence no Instance4 key.
        m_manager->instanceCreate(m_manager->instanceUIUD(adopted), QString(), adopted, 0, 0, 0);
        m_manager->settingsWriteTKMA();
        QSettings raw(m_manager->tkmaFileName(), QSettings::IniFormat);
        QCOMPARE(raw.value("Instances/Instance1").toString(), path(QStringLiteral("s/b.tkup")));
        QCOMPARE(raw.value("Instances/Instance1_inactivitytime").toInt(), 0);
        QCOMPARE(raw.value("Instances/Instance3").toString(), path(QStringLiteral("s/d.tkup")));
        QVERIFY(!raw.contains("Instances/Instance4"));

        QList<InstanceState> before = stateOf(*m_manager);
        // The adopted instance has the highest number and so is last after sorting. The file does
        // not hold it, so the restarted manager must show numbers 0 to 3.
        before.removeLast();
        restart();
        QCOMPARE(stateOf(*m_manager), before);

        // Removing one in the middle leaves no gap behind.
        m_manager->instanceDelete(m_manager->instanceUIUD(path(QStringLiteral("s/b.tkup"))), true);
        Q_UNUSED(b);
        m_manager->settingsWriteTKMA();
        QSettings again(m_manager->tkmaFileName(), QSettings::IniFormat);
        QCOMPARE(again.value("Instances/Instance1").toString(), path(QStringLiteral("s/c.tkup")));
        QCOMPARE(again.value("Instances/Instance2").toString(), path(QStringLiteral("s/d.tkup")));
        QVERIFY(!again.contains("Instances/Instance3"));
        restart();
        QCOMPARE(m_manager->instances.size(), 3);
    }

    void fileWithGapsStillGivesEveryInstance()
    {
        const QString exe = touch(QStringLiteral("bin/TeskStudio"));
        // Key number 1 is missing on purpose: a reader that stopped at the first gap would lose
        // Instance2.
        writeTkma(QStringLiteral("gaps.tkma"),
            QStringLiteral("[Instances]\nInstance0=%1\nInstance0_exe=%3\n"
                           "Instance0_inactivitytime=3\nInstance2=%2\nInstance2_exe=%3\n"
                           "Instance2_inactivitytime=6\nInstance2_emberport=9100\n")
                .arg(touch(QStringLiteral("s/a.tkup")), touch(QStringLiteral("s/c.tkup")), exe)
                .toUtf8());
        m_manager->path_to_tkma(path(QStringLiteral("gaps.tkma")));
        const QList<InstanceState> state = stateOf(*m_manager);
        QCOMPARE(state.size(), 2);
        // Numbers are given while loading and do not repeat the key: Instance2 becomes number 1.
        QCOMPARE(state.at(1),
            (InstanceState { path(QStringLiteral("s/c.tkup")), exe, 9100, 6, 0x05, 1 }));
    }

    void choosingTheConfigurationFile()
    {
        // An existing file of another extension: the .tkma of the same name beside it.
        touch(QStringLiteral("cfg/x.ini"));
        m_manager->path_to_tkma(path(QStringLiteral("cfg/x.ini")));
        QCOMPARE(m_manager->tkmaFileName(), path(QStringLiteral("cfg/x.tkma")));
        // The choice reaches the INI file at once, not only when the manager quits.
        QCOMPARE(
            m_manager.ini()->value("Path_To_TKMA").toString(), path(QStringLiteral("cfg/x.tkma")));

        const uint a = addInstance(touch(QStringLiteral("s/a.tkup")), 0, 3, 0x05);
        // The instance must be in the file before that file is read afresh below. The station text
        // set next lives in memory only, so it tells an instance that was kept from one that was
        // rebuilt.
        m_manager->settingsWriteTKMA();
        setText(m_manager->instance(a)->station, "Studio A");
        QSignalSpy removed(m_manager.get(), &Manager::StatusRemove);

        // The open file itself: nothing changes.
        m_manager->path_to_tkma(path(QStringLiteral("cfg/x.tkma")));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(QByteArray(m_manager->instance(a)->station), QByteArray("Studio A"));

        // Empty: the same file afresh.
        m_manager->path_to_tkma(QString());
        // One instance existed, so one removal is signalled. The rebuilt instance has the same
        // setup path and therefore the same id, which is why a still finds it.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m_manager->tkmaFileName(), path(QStringLiteral("cfg/x.tkma")));
        QVERIFY(m_manager->instance(a));
        QCOMPARE(QByteArray(m_manager->instance(a)->station), QByteArray("connecting.."));

        // A folder: "<application name>.tkma" in it, read from scratch.
        QDir().mkpath(path(QStringLiteral("other")));
        m_manager->path_to_tkma(path(QStringLiteral("other")));
        QCOMPARE(m_manager->tkmaFileName(), path(QStringLiteral("other/TESK Studio Manager.tkma")));
        QVERIFY(m_manager->instances.isEmpty());
        QCOMPARE(m_manager->nextInstanceNr, 0);
    }

    // Off at start, "Log to File" later: the manager's messages are logged from then on.
    void loggingSwitchedOnLater()
    {
        const QString logs = path(QStringLiteral("Documents/TeskStudio-Logs/TESK Studio Manager"));
        // The folder must exist before the restart, because the manager adopts a log folder only
        // if it finds one. It does so even at level 0, when nothing is logged.
        QVERIFY(QDir().mkpath(logs));
        m_manager.ini()->setValue("LoggingLevel", 0);
        restart();
        QCOMPARE(m_manager->logPath, logs);
        QCOMPARE(Logging::TraceLevel, 0);
        qInfo("before the switch");
        m_manager->loggingSet(true);
        QCOMPARE(m_manager.ini()->value("LoggingLevel").toInt(), 2);
        // Asked for once logging is on, and kept, because the last check reads this same file
        // after logging is off again.
        const QString file = Logging::currentFile();
        QCOMPARE(QFileInfo(file).absolutePath(), logs);
        qInfo("after the switch");
        emit m_manager->StatusMessage(QStringLiteral("a status message"));
        // Comes before the file is read, so that the messages sent so far are in it.
        Logging::jSync();
        QByteArray text = tk::test::readWholeFile(file);
        QVERIFY(!text.contains("before the switch"));
        QVERIFY(text.contains("Info|| after the switch\n"));
        QVERIFY(text.contains("Info|| \"a status message\"\n"));

        m_manager->loggingSet(false);
        QCOMPARE(m_manager.ini()->value("LoggingLevel").toInt(), 0);
        qInfo("after switching off");
        Logging::jSync();
        QVERIFY(!tk::test::readWholeFile(file).contains("after switching off"));
    }

    void iniDefaults()
    {
        // Nothing exists: no program, no log folder, no configuration.
        QVERIFY(m_manager->exePath.isEmpty());
        QVERIFY(m_manager->logPath.isEmpty());
        QVERIFY(m_manager->tkmaFileName().isEmpty());

        // The TeskStudio program beside the manager's own is the default program.
        const QString beside
            = QCoreApplication::applicationDirPath() + QStringLiteral("/TeskStudio");
        // A real program in this place must survive the test, so a placeholder is made, and later
        // removed, only if nothing was there.
        const bool made = !QFile::exists(beside);
        if (made) {
            QFile f(beside);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        restart();
        // Removed before the comparison: a failing QCOMPARE returns at once and would leave the
        // placeholder behind.
        if (made)
            QFile::remove(beside);
        QCOMPARE(m_manager->exePath, beside);

        // The log folder is used only when it exists.
        const QString logs = path(QStringLiteral("Documents/TeskStudio-Logs/TESK Studio Manager"));
        // Makes sure that Documents lies in the fixture's folder, so the log folder made next is
        // the one the manager looks for and not one in the user's home.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            path(QStringLiteral("Documents")));
        QVERIFY(QDir().mkpath(logs));
        m_manager.ini()->setValue("LoggingLevel", 2);
        restart();
        QCOMPARE(m_manager->logPath, logs);
        // The added slash keeps out a neighbouring folder whose name merely begins the same way.
        QVERIFY(Logging::currentFile().startsWith(logs + QLatin1Char('/')));
        qInfo("a line for the manager's log");
        Logging::jSync();
        QVERIFY(tk::test::readWholeFile(Logging::currentFile())
                    .contains("Info|| a line for the manager's log"));

        // What the manager writes back on quitting.
        m_manager->exePath = QStringLiteral("/opt/TeskStudio");
        // The fixture's INI object stays readable after the manager has quit. No configuration was
        // chosen in this test, so Path_To_TKMA reads as empty.
        m_manager.quit();
        QCOMPARE(
            m_manager.ini()->value("Path_To_Exe").toString(), QStringLiteral("/opt/TeskStudio"));
        QCOMPARE(m_manager.ini()->value("Path_To_Log").toString(), logs);
        QCOMPARE(m_manager.ini()->value("Path_To_TKMA").toString(), QString());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file is included
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstManagerSettings)
#include "tst_managersettings.moc"
