// End to end: the manager core on a temporary INI and configuration file starts two real
// TeskStudio instances (TK_TESKSTUDIO, offscreen, in a home folder of their own), adopts them,
// reads their records, sends them a command and ends them.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include "app/main/link/remoteparameterid.h"
#include "foundation/bus/multicastsocketserver.h"
#include "manager/service/ember/ber.h"
#include "manager/service/ember/glow.h"
#include "manager/service/ember/s101.h"
#include "manager/service/emberserver.h"
#include "manager/service/processlauncher.h"
#include "tests/manager/service/managertestfixture.h"

// Runs a real manager core against real child processes and follows them over the bus. A test
// writes its setup files, the instance list and manager.ini first, since m_fx.start() reads them,
// and only then starts the watchdog timer. It next waits until watchdogCount is no longer
// negative, the sign that a record was read, before it sends anything. Results come from other
// processes, so most checks poll with a timeout. Both tests use the same fixture, and m_fx.stop()
// at the end of one clears the way for the other.
class TstManagerInstances : public QObject
{
    Q_OBJECT

private:
    tk::test::ManagerFixture m_fx;
    QString m_program;

    // The bus key must be the fixture's, or the instance could not join the manager's bus. The
    // name comes back later as the start of the second status column, for example "B , port:
    // 30001". The returned path is also what instanceUIUD() turns into the id of the row.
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
        // An unset variable gives an empty path, which is not executable, so it fails here too.
        // When initTestCase fails, Qt Test runs none of the test functions.
        QVERIFY2(QFileInfo(m_program).isExecutable(), "TK_TESKSTUDIO names no program");
        QVERIFY(m_fx.dir.isValid());
        // The instances inherit this environment: a home of their own, offscreen.
        m_fx.giveInstancesAHome();
    }

    void managerRunsTwoInstances()
    {
        // bounded(20000) gives 0 to 19999, so the ports lie between 20000 and 40000, counting the
        // + 1 for B. The random start makes a clash with another program or a parallel run
        // unlikely.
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
        // The order of the list file is the order of starting: Instance0 before Instance1. The
        // check has to come before the timer is started below, while both ids are still waiting.
        QCOMPARE(m.startQueue, (QList<uint> { a, b }));

        int signalOfAAtStartOfB = 0;
        // Samples A's code at the very moment B's process starts, because A's code moves on
        // afterwards. A row that has had no record holds -4, so any other value shows that A had
        // reported first. The connection must exist before the timer starts.
        connect(m.instance(b)->process, &QProcess::started, this,
            [&] { signalOfAAtStartOfB = m.instance(a)->signalCode; });
        m.watchdogTimer->start(1000);

        // Each is adopted: its pid and its port arrive, then its records.
        for (const uint id : { a, b }) {
            // The three waits follow the course of an adoption: the process exists, the pid it
            // reports over the bus is the one the manager launched, and a record was read. Each
            // may take up to 60 s, as a whole program has to start.
            QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->process->pid() != 0, 60000);
            QTRY_COMPARE_WITH_TIMEOUT(m.instance(id)->pid, m.instance(id)->process->pid(), 60000);
            QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->watchdogCount >= 0, 60000);
        }
        QVERIFY2(signalOfAAtStartOfB != -4, "B started before A's first record");
        QCOMPARE(m.instance(a)->emberPort, basePort);
        QCOMPARE(m.instance(b)->emberPort, basePort + 1);
        QCOMPARE(m.instance(a)->exePath, m_program);
        // A line has five columns joined by ":;". B's line may stand anywhere among A's, so all
        // recorded lines are searched instead of the last one.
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
        // Sending does not touch the manager's own copy of the group, so a 5 seen here has made
        // the round trip through the instance and its record.
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(a)->group, 5, 10000);

        // "TKTERMINATE": the last record carries 2 and the process ends by itself.
        MacProcess *processA = m.instance(a)->process;
        m.bus->sendDataTo(m.instance(a)->busClient, QByteArrayLiteral("TKTERMINATE"));
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(a)->signalCode, 2, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(processA->state(), QProcess::NotRunning, 15000);
        // A process ended by a signal would report CrashExit, so this tells an orderly end from a
        // kill.
        QCOMPARE(processA->exitStatus(), QProcess::NormalExit);

        // Removing B terminates it the same way.
        MacProcess *processB = m.instance(b)->process;
        QSignalSpy finishedB(processB, &QProcess::finished);
        m.instanceDelete(b, true);
        // The process may already have finished inside instanceDelete(). wait() only notices
        // signals that come after it is called, so the count is looked at first.
        QVERIFY(finishedB.count() == 1 || finishedB.wait(15000));
        // The status is read from the recorded signal arguments, since the process object belongs
        // to a row that has just been removed.
        QCOMPARE(finishedB.at(0).at(1).value<QProcess::ExitStatus>(), QProcess::NormalExit);
        m_fx.stop();
    }

    // --- begin Ember+ provider
    // An Ember+ consumer sets "group": the instance stores it in its setup file and its next
    // record reports it, which the provider then pushes.
    void emberSetReachesTheInstance()
    {
        using namespace tk::ember;
        const int port = 20000 + QRandomGenerator::global()->bounded(20000);
        const QString setup = writeSetup(QStringLiteral("Studio E.tkup"), QStringLiteral("E"));
        const QString tkma = m_fx.path(QStringLiteral("ember.tkma"));
        {
            QSettings t(tkma, QSettings::IniFormat);
            t.setValue(QStringLiteral("Instances/Instance0"), setup);
            t.setValue(QStringLiteral("Instances/Instance0_emberport"), port);
            t.setValue(QStringLiteral("Instances/Instance0_inactivitytime"), 20);
            t.sync();
            QSettings ini(m_fx.path(QStringLiteral("manager.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Path_To_Exe"), m_program);
            ini.setValue(QStringLiteral("Path_To_TKMA"), tkma);
            ini.sync();
        }
        m_fx.start();
        Manager &m = *m_fx.manager;
        const uint id = m.instanceUIUD(setup);
        QVERIFY(m.instance(id) && m.instance(id)->ember);
        if (!m.instance(id)->ember->isListening())
            QSKIP("another program holds the port chosen for the provider");
        m.watchdogTimer->start(1000);
        QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->watchdogCount >= 0, 60000);
        // Fixes the starting point: the setup file names no group tag and the instance reports 0,
        // so the 5 expected later is a real change.
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(id)->group, 0, 10000);

        QTcpSocket consumer;
        QByteArray received;
        // TCP may deliver a message in pieces or several at once. The deframer collects the bytes
        // and calls onMessage once for each complete message, so messages.size() counts messages,
        // not reads.
        s101::Deframer deframer;
        QList<QByteArray> messages;
        deframer.onMessage = [&](const QByteArray &msg) { messages << msg; };
        connect(&consumer, &QTcpSocket::readyRead, this, [&] {
            const QByteArray bytes = consumer.readAll();
            deframer.feed(bytes.constData(), bytes.size());
        });
        consumer.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(consumer.waitForConnected(5000));
        // Builds the envelope around one element from the inside out: context 0 holds the element,
        // application 11 the collection, application 0 the root.
        const auto root = [](const QByteArray &element) {
            return glowPackage(ber::tlv(ber::application(0),
                ber::tlv(ber::application(11), ber::tlv(ber::context(0), element))));
        };
        // The path of "group" in the provider's tree. Both requests address it directly, and the
        // reader below filters on the same three numbers.
        const QByteArray path = ber::tlv(ber::context(0), ber::relativeOid({ 0, 0, 6 }));
        // The directory of "group" (so that its changes come to this consumer), then the set.
        const QByteArray getDirectory = ber::tlv(
            ber::application(2), ber::tlv(ber::context(0), ber::integer(kCommandGetDirectory)));
        consumer.write(root(ber::tlv(ber::application(9),
            path
                + ber::tlv(ber::context(2),
                    ber::tlv(ber::application(4), ber::tlv(ber::context(0), getDirectory))))));
        // The reply must be in before the set is sent: it takes index 0, and everything after it
        // can then be treated as a push.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 5000);
        // The same element as before, but with contents (context 1) in place of children (context
        // 2). Inside the contents, context 2 is the value, here 5.
        consumer.write(root(ber::tlv(ber::application(9),
            path
                + ber::tlv(ber::context(1),
                    ber::tlv(ber::kSet, ber::tlv(ber::context(2), ber::integer(5)))))));
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(id)->group, 5, 10000);
        // The macro evaluates its expression at every try, so each poll builds a new QSettings and
        // sees what the other process has written by then.
        QTRY_COMPARE_WITH_TIMEOUT(QSettings(setup, QSettings::IniFormat)
                                      .value(QStringLiteral("Options/Ember/GroupTag"))
                                      .toInt(),
            5, 10000);
        // The consumer hears 5 from the instance's record.
        GlowReader reader;
        QList<GlowContents> values;
        reader.onParameter = [&](const GlowContents &c, quint32, const GlowPath &p) {
            if (p == GlowPath { 0, 0, 6 })
                values << c;
        };
        QTRY_VERIFY_WITH_TIMEOUT(messages.size() >= 2, 5000);
        for (const QByteArray &msg : messages.mid(1)) {
            // The deframer has already taken the framing off, while readBytes() expects a framed
            // stream, so each message is framed again.
            const QByteArray framed = s101::frame(msg);
            reader.readBytes(framed.constData(), framed.size());
        }
        QVERIFY(!values.isEmpty());
        // More than one push may concern this parameter; the last one is the state the consumer
        // ends up with.
        QCOMPARE(values.last().value, GlowValue::ofInteger(5));
        consumer.disconnectFromHost();
        m.bus->sendDataTo(m.instance(id)->busClient, QByteArrayLiteral("TKTERMINATE"));
        // The instance has to report its end while the manager is still there to read it, so
        // stop() comes after this wait.
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(id)->signalCode, 2, 15000);
        m_fx.stop();
    }
    // --- end Ember+ provider
};

// Runs on a QCoreApplication, so the test itself needs no display. The .moc include below is
// required because a Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstManagerInstances)
#include "tst_managerinstances.moc"
