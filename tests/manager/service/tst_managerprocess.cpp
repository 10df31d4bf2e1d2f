// Instance processes: the arguments an instance is started with, the start queue and its
// cascade, the watchdog's counting, texts and restarts, restart on request, and stopping
// processes the manager did not launch. The instances are the stand-in instance program
// (TK_FAKEINSTANCE) and small shell scripts that never report.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>

#include <signal.h>

#include "app/main/link/remoteparameterid.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/processlauncher.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/support/testsupport.h"

using P = RemoteParameterId;

class TstManagerProcess : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerFixture m_fx;
    QString m_fake;
    QString m_silent; // a script that never reports

    Manager &manager() { return *m_fx.manager; }
    uint add(const QString &name, const QString &program, int port, int time,
        int flags = TK_Instance::kGuarded)
    {
        const QString setup = m_fx.path(name);
        QFile(setup).open(QIODevice::WriteOnly);
        const uint id = manager().instanceUIUD(setup);
        manager().instanceCreate(id, program, setup, port, time, flags);
        return id;
    }
    qint64 pidOf(uint id)
    {
        const TK_Instance *r = manager().instance(id);
        return r && r->process ? r->process->pid() : 0;
    }
    QByteArray logOf(uint id)
    {
        return tk::test::readWholeFile(manager().instance(id)->setupPath + QLatin1String(".log"));
    }
    // The line the window last got for the instance number.
    static QStringList lastLine(const QSignalSpy &spy, int instanceNr)
    {
        for (qsizetype i = spy.size() - 1; i >= 0; --i) {
            if (spy.at(i).at(0).toInt() == instanceNr)
                return spy.at(i).at(1).toString().split(QStringLiteral(":;"));
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        m_fake = qEnvironmentVariable("TK_FAKEINSTANCE");
        QVERIFY2(QFileInfo(m_fake).isExecutable(), "TK_FAKEINSTANCE names no program");
    }
    void init()
    {
        m_fx.start();
        qputenv("TK_BUSKEY", m_fx.key);
        m_silent = m_fx.path(QStringLiteral("silent.sh"));
        QFile script(m_silent);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 600\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void cleanup() { m_fx.stop(); }

    void arguments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("expected"); // after the folder of the setup file
        QTest::newRow("no port") << "a.tkup" << 0 << QStringList { "a.tkup" };
        QTest::newRow("port") << "b.tkup" << 9000 << QStringList { "-emberport=9000", "b.tkup" };
        QTest::newRow("space") << "my studio.tkup" << 0 << QStringList { "my%20studio.tkup" };
    }
    void arguments()
    {
        QFETCH(QString, name);
        QFETCH(int, port);
        QFETCH(QStringList, expected);
        const uint id = add(name, m_fake, port, 0);
        manager().watchdogOnTimer();
        QTRY_VERIFY_WITH_TIMEOUT(logOf(id).contains("text TKMANAGER"), 15000);
        const QString folder = QString::fromLatin1(
            QUrl::toPercentEncoding(m_fx.path(QString()) + QLatin1Char('/'), "/", " "));
        QStringList args;
        for (const QByteArray &line : logOf(id).split('\n')) {
            if (line.startsWith("arg "))
                args << QString::fromUtf8(line.mid(4));
        }
        QCOMPARE(args.size(), expected.size());
        QCOMPARE(args.last(), folder + expected.last());
        if (port > 0)
            QCOMPARE(args.first(), expected.first());
    }

    void queuedStartsCascade()
    {
        const uint a = add(QStringLiteral("one.tkup"), m_fake, 0, 10);
        const uint b = add(QStringLiteral("two.tkup"), m_fake, 0, 10);
        const uint c = add(QStringLiteral("three.tkup"), m_fake, 0, 10);
        QCOMPARE(manager().startQueue, (QList<uint> { a, b, c }));
        QList<int> signalOfPreviousAtStart; // -4 until its first record
        const auto watch = [&](uint id, uint previous) {
            connect(manager().instance(id)->process, &QProcess::started, this, [&, previous] {
                signalOfPreviousAtStart << manager().instance(previous)->signalCode;
            });
        };
        watch(b, a);
        watch(c, b);
        manager().watchdogOnTimer();
        QVERIFY(pidOf(a) != 0);
        QCOMPARE(pidOf(b), 0);
        // Each start waits for the first record of the one before (no further ticks).
        QTRY_VERIFY_WITH_TIMEOUT(pidOf(c) != 0, 20000);
        QCOMPARE(signalOfPreviousAtStart, (QList<int> { -100, -100 }));
        QVERIFY(manager().startQueue.isEmpty());
    }

    void failedLaunchReleasesTheQueue()
    {
        const uint a
            = add(QStringLiteral("gone.tkup"), m_fx.path(QStringLiteral("no-such")), 0, 10);
        const uint b = add(QStringLiteral("next.tkup"), m_silent, 0, 10);
        manager().watchdogOnTimer(); // a fails
        QCOMPARE(pidOf(a), 0);
        QCOMPARE(pidOf(b), 0);
        manager().watchdogOnTimer();
        QVERIFY(pidOf(b) != 0);
    }

    void silentStartReleasesTheQueueAfterTheLimit()
    {
        manager().startWaitLimit = 3;
        const uint a = add(QStringLiteral("mute.tkup"), m_silent, 0, 10);
        const uint b = add(QStringLiteral("after.tkup"), m_silent, 0, 10);
        manager().watchdogOnTimer();
        QVERIFY(pidOf(a) != 0);
        manager().watchdogOnTimer();
        manager().watchdogOnTimer();
        QCOMPARE(pidOf(b), 0);
        manager().watchdogOnTimer();
        QVERIFY(pidOf(b) != 0);
        // Never reported: neither counted nor restarted.
        QCOMPARE(manager().instance(a)->watchdogCount, -1);
    }

    void watchdogRestartsASilentInstance()
    {
        const uint id = add(QStringLiteral("guarded.tkup"), m_silent, 9000, 3);
        manager().watchdogOnTimer();
        const qint64 first = pidOf(id);
        QVERIFY(first != 0);
        TK_Instance *r = manager().instance(id);
        r->watchdogCount = 0; // as after its last record
        r->status = 1;
        QSignalSpy lines(&manager(), &Manager::StatusUpdate);
        QSignalSpy ember(&manager(), &Manager::emberUpdate);
        const int nr = r->instanceNr;
        for (int tick = 1; tick <= 3; ++tick)
            manager().watchdogOnTimer();
        QVERIFY(lines.isEmpty());
        manager().watchdogOnTimer(); // the fourth silent tick
        QCOMPARE(lastLine(lines, nr).value(3), QStringLiteral("Non-responsive..."));
        QCOMPARE(lastLine(lines, nr).value(4), QStringLiteral("Restart in 1"));
        manager().watchdogOnTimer();
        QCOMPARE(lastLine(lines, nr).value(4), QStringLiteral("Restarting..."));
        // "Not Ready" was passed on once, not every tick.
        int statusUpdates = 0;
        for (const QList<QVariant> &args : ember)
            statusUpdates += args.at(1).toInt() == int(P::Status) && args.at(2).toInt() == 0;
        QCOMPARE(statusUpdates, 1);
        QCOMPARE(pidOf(id), first);
        manager().watchdogOnTimer(); // the sixth: force stop and a new process
        QVERIFY(pidOf(id) != 0);
        QVERIFY(pidOf(id) != first);
        QVERIFY(!tk::proc::isAlive(first));
        QCOMPARE(manager().instance(id)->watchdogCount, -1);
    }

    void unguardedInstanceIsNeverRestarted()
    {
        const uint id = add(QStringLiteral("free.tkup"), m_silent, 0, 0);
        manager().watchdogOnTimer();
        const qint64 first = pidOf(id);
        QVERIFY(first != 0);
        manager().instance(id)->watchdogCount = 0;
        QSignalSpy lines(&manager(), &Manager::StatusUpdate);
        for (int tick = 0; tick < 8; ++tick)
            manager().watchdogOnTimer();
        QCOMPARE(lastLine(lines, 0).value(4), QStringLiteral("No Watchdog Inactivitytime set"));
        QCOMPARE(pidOf(id), first);
        // A record with 2 (quitting) removes it at the next tick.
        const InstanceStatusRecord quit = tk::test::statusRecord(2);
        QVERIFY(manager().instanceDataReceive(id, quit.bytes().constData(), quit.size()));
        QSignalSpy removed(&manager(), &Manager::StatusRemove);
        manager().watchdogOnTimer();
        QVERIFY(!manager().instance(id));
        QCOMPARE(removed.count(), 1);
    }

    void restartCommandSurvivesARecord()
    {
        const uint id = add(QStringLiteral("restart.tkup"), m_silent, 9000, 10);
        manager().watchdogOnTimer();
        const qint64 first = pidOf(id);
        QVERIFY(first != 0);
        manager().instance(id)->watchdogCount = 0;
        manager().instanceRestart(id);
        QCOMPARE(manager().instance(id)->watchdogCount, 86400);
        const InstanceStatusRecord r = tk::test::statusRecord(-1);
        QVERIFY(manager().instanceDataReceive(id, r.bytes().constData(), r.size()));
        manager().instanceMarkAlive(id);
        QCOMPARE(manager().instance(id)->watchdogCount, 86400);
        const int nr = manager().instance(id)->instanceNr;
        manager().watchdogOnTimer(); // re-created and started again
        QVERIFY(manager().instance(id));
        QCOMPARE(manager().instance(id)->instanceNr, nr);
        QCOMPARE(manager().instance(id)->watchdogCount, -1);
        QVERIFY(!tk::proc::isAlive(first));
        QVERIFY(pidOf(id) != 0 || manager().startQueue.contains(id));
    }

    void reportedPidIsSignalledOnlyWhenItIsTheProgram()
    {
        TK_REQUIRE_PROGRAM(sleep, "sleep", "coreutils");
        QProcess other;
        other.start(sleep, { QStringLiteral("600") });
        QVERIFY(other.waitForStarted());
        const uint id
            = add(QStringLiteral("adopted.tkup"), QStringLiteral("/usr/bin/true"), 0, 0, 0);
        manager().processCreate(id);
        manager().instance(id)->pid = other.processId();
        manager().processStop(id, true);
        QVERIFY(tk::proc::isAlive(other.processId()));
        QCOMPARE(other.state(), QProcess::Running);
        // The same pid running the instance's program is stopped.
        manager().instance(id)->exePath = sleep;
        manager().processStop(id, false);
        QVERIFY(other.waitForFinished(5000));
        QCOMPARE(other.exitStatus(), QProcess::CrashExit); // SIGTERM
    }

    // A second manager core in another process on the same bus stands down.
    void secondManagerInAnotherProcessQuits()
    {
        const QString core = qEnvironmentVariable("TK_MANAGERCORE");
        QVERIFY2(QFileInfo(core).isExecutable(), "TK_MANAGERCORE names no program");
        QTRY_VERIFY_WITH_TIMEOUT(manager().bus->isHosting(), 10000);
        const QString setup = m_fx.path(QStringLiteral("second.tkup"));
        QFile(setup).open(QIODevice::WriteOnly);
        const QString tkma = m_fx.path(QStringLiteral("second.tkma"));
        const QString ini = m_fx.path(QStringLiteral("second.ini"));
        {
            QSettings t(tkma, QSettings::IniFormat);
            t.setValue(QStringLiteral("Instances/Instance0"), setup);
            t.setValue(QStringLiteral("Instances/Instance0_exe"), m_fake);
            t.setValue(QStringLiteral("Instances/Instance0_inactivitytime"), 10);
            QSettings i(ini, QSettings::IniFormat);
            i.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(m_fx.key));
            i.setValue(QStringLiteral("Path_To_Exe"), m_fake);
            i.setValue(QStringLiteral("Path_To_TKMA"), tkma);
        }
        QProcess second;
        second.start(core, { ini });
        QVERIFY(second.waitForStarted());
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        const QByteArray out = second.readAllStandardOutput();
        const QByteArray err = second.readAllStandardError();
        QVERIFY2(out.contains("doubleDetect"), out.constData());
        QVERIFY2(out.contains("queue 0"), out.constData());
        QVERIFY2(err.contains("Double run Detected"), err.constData());
        QVERIFY(!QFile::exists(setup + QLatin1String(".log"))); // nothing was started
        QVERIFY(manager().bus->isHosting());
    }

    // Quitting the manager ends every connected instance, also one it did not start.
    void quittingEndsConnectedInstances()
    {
        const QString setup = m_fx.path(QStringLiteral("outside.tkup"));
        QFile(setup).open(QIODevice::WriteOnly);
        QProcess outside;
        outside.start(m_fake, { QString::fromLatin1(QUrl::toPercentEncoding(setup, "/", " ")) });
        QVERIFY(outside.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(manager().instance(manager().instanceUIUD(setup))
                && manager().instance(manager().instanceUIUD(setup))->pid == outside.processId(),
            15000);
        m_fx.stop();
        QVERIFY(outside.waitForFinished(15000));
        QCOMPARE(outside.exitStatus(), QProcess::NormalExit);
        QVERIFY(outside.readAllStandardOutput().contains("text TKTERMINATE"));
        m_fx.start(); // for cleanup
    }

    // Real time: the manager's own timer, an instance that reports, then is frozen.
    void frozenInstanceRunsAgain()
    {
        const int t = 2;
        const uint id = add(QStringLiteral("frozen.tkup"), m_fake, 9000, t);
        manager().watchdogTimer->start(1000);
        QTRY_COMPARE_WITH_TIMEOUT(manager().instance(id)->watchdogCount, 0, 15000);
        const qint64 first = pidOf(id);
        QVERIFY(first != 0);
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(first), SIGSTOP);
        QTRY_VERIFY_WITH_TIMEOUT(pidOf(id) != 0 && pidOf(id) != first, (t + 5) * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(manager().instance(id)->watchdogCount, 0, 10000);
        QVERIFY(clock.elapsed() < (t + 5) * 1000 + 10000);
        QVERIFY(!tk::proc::isAlive(first));
    }
};

QTEST_GUILESS_MAIN(TstManagerProcess)
#include "tst_managerprocess.moc"
