// End to end: the manager core on a temporary INI and configuration file starts two real
// TeskStudio instances (TK_TESKSTUDIO, offscreen, in a home folder of their own), adopts them,
// reads their records, sends them a command and ends them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/main/link/remoteparameterid.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/processlauncher.h"
#include "tests/manager/service/managertestfixture.h"

class TstManagerInstances : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerFixture m_fx;
    QString m_program;

    QString writeSetup(const QString &name, const QString &instanceName)
    {
        const QString path = m_fx.path(name);
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(m_fx.key));
        s.setValue(QStringLiteral("Options/Ember/Name"), instanceName);
        s.sync();
        return path;
    }

private slots:
    void initTestCase()
    {
        m_program = qEnvironmentVariable("TK_TESKSTUDIO");
        QVERIFY2(QFileInfo(m_program).isExecutable(), "TK_TESKSTUDIO names no program");
        QVERIFY(m_fx.dir.isValid());
        // The instances inherit this environment: a home of their own, offscreen.
        const QString home = m_fx.path(QStringLiteral("home"));
        QDir().mkpath(home + QStringLiteral("/run"));
        QFile::setPermissions(home + QStringLiteral("/run"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/run")).toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void managerRunsTwoInstances()
    {
        const int basePort = 20000 + QRandomGenerator::global()->bounded(20000);
        const QString setupA = writeSetup(QStringLiteral("Studio A.tkup"), QStringLiteral("A"));
        const QString setupB = writeSetup(QStringLiteral("Studio B.tkup"), QStringLiteral("B"));
        const QString tkma = m_fx.path(QStringLiteral("studios.tkma"));
        {
            QSettings t(tkma, QSettings::IniFormat);
            t.setValue(QStringLiteral("Instances/Instance0"), setupA);
            t.setValue(QStringLiteral("Instances/Instance0_emberport"), basePort);
            t.setValue(QStringLiteral("Instances/Instance0_inactivitytime"), 20);
            t.setValue(QStringLiteral("Instances/Instance1"), setupB);
            t.setValue(QStringLiteral("Instances/Instance1_emberport"), basePort + 1);
            t.setValue(QStringLiteral("Instances/Instance1_inactivitytime"), 20);
            t.sync();
        }
        {
            QSettings ini(m_fx.path(QStringLiteral("manager.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Path_To_Exe"), m_program);
            ini.setValue(QStringLiteral("Path_To_TKMA"), tkma);
            ini.sync();
        }
        m_fx.start(); // reads the files and queues both starts
        Manager &m = *m_fx.manager;
        QSignalSpy statusLines(&m, &Manager::StatusUpdate);
        const uint a = m.instanceUIUD(setupA);
        const uint b = m.instanceUIUD(setupB);
        QVERIFY(m.instance(a) && m.instance(b));
        QCOMPARE(m.startQueue, (QList<uint> { a, b }));

        int signalOfAAtStartOfB = 0;
        connect(m.instance(b)->process, &QProcess::started, this,
            [&] { signalOfAAtStartOfB = m.instance(a)->signalCode; });
        m.watchdogTimer->start(1000);

        // Each is adopted: its pid and its port arrive, then its records.
        for (const uint id : { a, b }) {
            QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->process->pid() != 0, 60000);
            QTRY_COMPARE_WITH_TIMEOUT(m.instance(id)->pid, m.instance(id)->process->pid(), 60000);
            QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->watchdogCount >= 0, 60000);
        }
        QVERIFY2(signalOfAAtStartOfB != -4, "B started before A's first record");
        QCOMPARE(m.instance(a)->emberPort, basePort);
        QCOMPARE(m.instance(b)->emberPort, basePort + 1);
        QCOMPARE(m.instance(a)->exePath, m_program);
        bool lineOfB = false;
        for (const QList<QVariant> &args : statusLines) {
            const QStringList c = args.at(1).toString().split(QStringLiteral(":;"));
            lineOfB = lineOfB
                || (args.at(0).toInt() == 1 && c.size() == 5 && c.at(0) == setupB
                    && c.at(1) == QStringLiteral("B , port: %1").arg(basePort + 1));
        }
        QVERIFY(lineOfB);

        // A command: the instance stores group tag 5 and its next record reports it.
        m.instanceDataSend(a, int(RemoteParameterId::Group), 5, {});
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(a)->group, 5, 10000);

        // "TKTERMINATE": the last record carries 2 and the process ends by itself.
        MacProcess *processA = m.instance(a)->process;
        m.bus->sendDataTo(m.instance(a)->busClient, QByteArrayLiteral("TKTERMINATE"));
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(a)->signalCode, 2, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(processA->state(), QProcess::NotRunning, 15000);
        QCOMPARE(processA->exitStatus(), QProcess::NormalExit);

        // Removing B terminates it the same way.
        MacProcess *processB = m.instance(b)->process;
        QSignalSpy finishedB(processB, &QProcess::finished);
        m.instanceDelete(b, true);
        QVERIFY(finishedB.count() == 1 || finishedB.wait(15000));
        QCOMPARE(finishedB.at(0).at(1).value<QProcess::ExitStatus>(), QProcess::NormalExit);
        m_fx.stop();
    }
};

QTEST_GUILESS_MAIN(TstManagerInstances)
#include "tst_managerinstances.moc"
