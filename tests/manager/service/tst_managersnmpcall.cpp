// An incoming SIP call at a real TeskStudio instance under the manager, answered and ended
// through the manager's SNMP agent with net-snmp's snmpset: sipp calls the instance, "i 1" on
// the instance's connect object accepts the call (sipp gets its 200 OK and audio flows both
// ways), "i 0" drops it (sipp gets the BYE); "i 0" while a further call rings declines it.
// The instance picks a network interface that is not the loopback one, so everything runs in a
// network namespace of the test's own (root) whose only other interface carries 127.0.0.2: the
// instance talks on 127.0.0.2, sipp, the test's media socket and the agent on 127.0.0.1.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <cmath>

#include <unistd.h>

#include "app/main/link/remoteparameterid.h"
#include "app/main/link/remotesignalcode.h"
#include "engine/codecs/g711.h"
#include "manager/service/processlauncher.h"
#include "manager/service/snmp.h"
#include "tests/engine/signalling/netlab.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/manager/service/snmppeers.h"
#include "tests/support/testsupport.h"

namespace {

constexpr int kWaitMs = 20000;
const QHostAddress kInstanceAddress(QStringLiteral("127.0.0.2"));

#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"
#define CAROL "\"Carol\" <sip:carol@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]"

#define INVITE_INSTANCE                                                                            \
    "<send retrans=\"500\"><![CDATA[\nINVITE sip:studio@[remote_ip]:[remote_port] SIP/2.0\n"       \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: " CAROL "\nTo: <sip:studio@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\n"            \
    "CSeq: 1 INVITE\nContact: <sip:carol@[local_ip]:[local_port];transport=[transport]>\n"         \
    "Max-Forwards: 70\nContent-Type: application/sdp\nContent-Length: [len]\n\n"                   \
    "v=0\no=carol 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio @MEDIA@"           \
    " RTP/AVP 8\na=rtpmap:8 PCMA/8000\n]]></send>\n"                                               \
    "<recv response=\"100\" optional=\"true\"/>\n"                                                 \
    "<recv response=\"180\" optional=\"true\"/>\n"                                                 \
    "<recv response=\"183\" optional=\"true\"/>\n"

// Calls the instance with its media at @MEDIA@ (filled in by the test), waits for the answer,
// acknowledges it and waits for the instance's BYE.
const char kCallAndWaitForBye[] = XML_HEAD INVITE_INSTANCE
    "<recv response=\"200\" rrs=\"true\" timeout=\"20000\"/>\n"
    "<send><![CDATA[\nACK [next_url] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: " CAROL "\nTo: <sip:studio@[remote_ip]:[remote_port]>[peer_tag_param]\n"
    "Call-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
    "<recv request=\"BYE\" timeout=\"20000\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n"
    "[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

// Calls the instance and expects it to decline (603), then acknowledges the refusal.
const char kCallDeclined[] = XML_HEAD INVITE_INSTANCE
    "<recv response=\"603\" timeout=\"20000\"/>\n"
    "<send><![CDATA[\nACK sip:studio@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch-3]\n"
    "From: " CAROL "\n[last_To:]\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\n"
    "Content-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

// Runs a net-snmp tool while the event loop keeps serving the agent and the instance's link.
tk::test::ProgramRun runTool(
    const QString &program, const QStringList &arguments, const QString &home)
{
    return tk::test::runSnmpTool(program, arguments, home, 2, kWaitMs);
}

// The UDP ports a process has bound on IPv4, read from its own view of /proc.
QList<int> udpPortsOf(qint64 pid, const QHostAddress &address)
{
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(QLatin1String("socket:[")))
            inodes.insert(target.section(QLatin1Char('['), 1).chopped(1));
    }
    // /proc/net/udp writes the address as the little-endian hex of the 32-bit value.
    const QString hex = QStringLiteral("%1")
                            .arg(qToBigEndian(address.toIPv4Address()), 8, 16, QLatin1Char('0'))
                            .toUpper();
    QList<int> ports;
    QFile f(QStringLiteral("/proc/%1/net/udp").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return ports;
    f.readLine();
    while (!f.atEnd()) {
        const QStringList cols
            = QString::fromLatin1(f.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() > 9 && inodes.contains(cols.at(9))
            && cols.at(1).section(QLatin1Char(':'), 0, 0) == hex)
            ports << cols.at(1).section(QLatin1Char(':'), 1).toInt(nullptr, 16);
    }
    return ports;
}

} // namespace

class TstManagerSnmpCall : public QObject
{
    Q_OBJECT

private:
    tk::test::NetLab m_lab;
    tk::test::ManagerFixture m_fx;
    QString m_program;

private slots:
    void initTestCase()
    {
        m_program = qEnvironmentVariable("TK_TESKSTUDIO");
        QVERIFY2(QFileInfo(m_program).isExecutable(), "TK_TESKSTUDIO names no program");
        QVERIFY(m_fx.dir.isValid());
        if (::geteuid() != 0) {
            if (tk::test::inCi())
                QFAIL("network namespaces need root, and CI runs as root");
            QSKIP("network namespaces need root");
        }
        QString why;
        if (!m_lab.ready(&why)) {
            if (!tk::test::inCi())
                QSKIP(qPrintable(why));
            QFAIL(qPrintable(why));
        }
        const QString ns = QStringLiteral("tksnmpcall%1").arg(QCoreApplication::applicationPid());
        QVERIFY2(m_lab.addNamespace(ns, &why), qPrintable(why));
        QVERIFY2(m_lab.ipSteps(
                     {
                         { "-n", ns, "link", "add", "v0", "type", "veth", "peer", "name", "v1" },
                         { "-n", ns, "link", "set", "v0", "up" },
                         { "-n", ns, "link", "set", "v1", "up" },
                         { "-n", ns, "addr", "add", "127.0.0.2/32", "dev", "v0" },
                     },
                     &why),
            qPrintable(why));
        // From here on this thread, the manager, its instance and every peer it starts live
        // in the namespace.
        QVERIFY2(m_lab.enter(ns, &why), qPrintable(why));

        // The instance inherits this environment: a home of its own, offscreen.
        m_fx.giveInstancesAHome();
    }

    void cleanupTestCase()
    {
        m_fx.stop();
        m_lab.tearDown();
    }

    void snmpsetAcceptsAndDropsARealCall()
    {
        TK_REQUIRE_PROGRAM(snmpset, "snmpset", "snmp");
        const int rtpPort = tk::test::freeLoopbackPort();
        const int emberPort = 20000 + QRandomGenerator::global()->bounded(20000);
        const QString setup = m_fx.path(QStringLiteral("Studio A.tkup"));
        {
            QSettings s(setup, QSettings::IniFormat);
            s.setValue(QStringLiteral("System/BusKey"), QString::fromLatin1(m_fx.key));
            s.setValue(QStringLiteral("Options/Ember/Name"), QStringLiteral("Studio A"));
            s.setValue(QStringLiteral("Options/AutoAnswer"), false);
            s.setValue(QStringLiteral("Options/RTPPort"), QString::number(rtpPort));
            // No sound card here: the clock-driven null device, chosen as a user would.
            s.setValue(QStringLiteral("Audio/Input"), QStringLiteral("Null device"));
            s.setValue(QStringLiteral("Audio/Output"), QStringLiteral("Null device"));
        }
        const QString tkma = m_fx.path(QStringLiteral("studio.tkma"));
        {
            QSettings t(tkma, QSettings::IniFormat);
            t.setValue(QStringLiteral("Instances/Instance0"), setup);
            t.setValue(QStringLiteral("Instances/Instance0_emberport"), emberPort);
            t.setValue(QStringLiteral("Instances/Instance0_inactivitytime"), 20);
        }
        {
            QSettings ini(m_fx.path(QStringLiteral("manager.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Path_To_Exe"), m_program);
            ini.setValue(QStringLiteral("Path_To_TKMA"), tkma);
        }
        m_fx.start();
        Manager &m = *m_fx.manager;
        const uint id = m.instanceUIUD(setup);
        QVERIFY(m.instance(id));
        m.watchdogTimer->start(1000);
        QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->process->pid() != 0, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(m.instance(id)->pid, m.instance(id)->process->pid(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->watchdogCount >= 0, 60000);
        const qint64 pid = m.instance(id)->pid;

        // The agent on loopback with a write community.
        m.listenAddress = QHostAddress::LocalHost;
        m.snmpSetCommunities("public", "studio-write");
        quint16 agentPort = 0;
        for (int attempt = 0; attempt < 10 && !agentPort; ++attempt) {
            const quint16 port = tk::test::freeUdpPort(QHostAddress::LocalHost);
            m.snmpSetListenPort(0);
            m.snmpSetListenPort(port);
            if (m.snmp && m.snmp->listenSocket)
                agentPort = port;
        }
        QVERIFY(agentPort);
        const QString agent = QStringLiteral("127.0.0.1:%1").arg(agentPort);
        const QString connectObject
            = QStringLiteral("1.3.6.1.4.1.32473.32.%1.6").arg(m.instance(id)->instanceNr);

        // The instance waits for calls (an Ember+ call request through the manager).
        const QList<int> before = udpPortsOf(pid, kInstanceAddress);
        m.instanceDataSend(id, int(RemoteParameterId::Connect), 0,
            QByteArrayLiteral("{\"D\":\"waitforcall\",\"P\":\"sip\"}"));
        QTRY_COMPARE_WITH_TIMEOUT(
            m.instance(id)->signalCode, int(RemoteSignalCode::Waiting), kWaitMs);
        QList<int> sip;
        QVERIFY(QTest::qWaitFor(
            [&] {
                sip = udpPortsOf(pid, kInstanceAddress);
                for (int p : before)
                    sip.removeAll(p);
                sip.removeAll(rtpPort);
                return !sip.isEmpty();
            },
            kWaitMs));
        QCOMPARE(sip.size(), 1);

        // sipp calls; the instance rings (it answers nothing by itself).
        QUdpSocket media;
        QVERIFY(media.bind(QHostAddress::LocalHost, 0));
        tk::test::SippPeer caller;
        QString why;
        QVERIFY2(caller.start(QByteArray(kCallAndWaitForBye)
                                  .replace("@MEDIA@", QByteArray::number(media.localPort())),
                     QStringLiteral("127.0.0.2:%1").arg(sip.first()), {}, &why),
            qPrintable(why));
        QTRY_COMPARE_WITH_TIMEOUT(
            m.instance(id)->signalCode, int(RemoteSignalCode::Calling), kWaitMs);

        // The read community sets nothing: no answer, and the call keeps ringing unanswered
        // for the next records.
        auto run = runTool(
            snmpset, { "-v1", "-c", "public", agent, connectObject, "i", "1" }, m_fx.dir.path());
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode != 0 && run.err.contains("Timeout"), run.err.constData());
        QSignalSpy ticks(m.watchdogTimer, &QTimer::timeout);
        QVERIFY(QTest::qWaitFor([&] { return ticks.count() >= 2; }, kWaitMs));
        QCOMPARE(m.instance(id)->signalCode, int(RemoteSignalCode::Calling));
        QVERIFY(!media.hasPendingDatagrams());

        // i 1: Accept.
        run = runTool(snmpset, { "-v1", "-c", "studio-write", agent, connectObject, "i", "1" },
            m_fx.dir.path());
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out.trimmed(), ("." + connectObject + " = INTEGER: 1").toUtf8());

        // Audio both ways: the instance's packets reach the caller's media port, the caller's
        // tone makes the instance report a received stream.
        int packets = 0;
        uint16_t seq = 1;
        uint32_t stamp = 0;
        double phase = 0;
        QHostAddress from;
        quint16 fromPort = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kWaitMs
            && (packets < 100 || m.instance(id)->signalCode != int(RemoteSignalCode::Connected))) {
            if (!media.hasPendingDatagrams()) {
                QTest::qWait(5);
                continue;
            }
            while (media.hasPendingDatagrams()) {
                QByteArray d(int(media.pendingDatagramSize()), 0);
                media.readDatagram(d.data(), d.size(), &from, &fromPort);
                QVERIFY2(d.size() > 12 && (uint8_t(d[0]) >> 6) == 2, "not an RTP packet");
                QCOMPARE(uint8_t(d[1]) & 0x7F, 8);
                ++packets;
                QByteArray back(12 + 160, 0);
                back[0] = char(0x80);
                back[1] = char(8);
                back[2] = char(seq >> 8);
                back[3] = char(seq & 0xFF);
                for (int i = 0; i < 4; ++i) {
                    back[4 + i] = char(stamp >> (24 - 8 * i));
                    back[8 + i] = char(0x5EC0FFEEu >> (24 - 8 * i));
                }
                for (int i = 0; i < 160; ++i) {
                    back[12 + i] = char(tk::linearToALaw(int(std::sin(phase) * 0.3 * 32767)));
                    phase = std::fmod(phase + 2 * M_PI * 600 / 8000, 2 * M_PI);
                }
                ++seq;
                stamp += 160;
                media.writeDatagram(back, from, fromPort);
            }
        }
        QVERIFY2(packets >= 100, qPrintable(QString::number(packets)));
        QCOMPARE(from, kInstanceAddress);
        QCOMPARE(m.instance(id)->signalCode, int(RemoteSignalCode::Connected));
        // A control system sees the call through the agent as well: the status index of a
        // connected instance (5) and the instance's name.
        TK_REQUIRE_PROGRAM(snmpget, "snmpget", "snmp");
        const QString base
            = QStringLiteral("1.3.6.1.4.1.32473.32.%1.").arg(m.instance(id)->instanceNr);
        run = runTool(
            snmpget, { "-v1", "-c", "public", agent, base + "2", base + "5" }, m_fx.dir.path());
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(
            QRegularExpression(
                QStringLiteral("^\\.%1 = (\\w+: )?5$").arg(QRegularExpression::escape(base + "2")))
                .match(QString::fromUtf8(lines.at(0)))
                .hasMatch(),
            lines.at(0).constData());
        QCOMPARE(lines.at(1), ("." + base + "5 = STRING: \"Studio A\"").toUtf8());

        // i 0: Disconnect; the instance ends the call with a BYE, which sipp answers.
        run = runTool(snmpset, { "-v1", "-c", "studio-write", agent, connectObject, "i", "0" },
            m_fx.dir.path());
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out.trimmed(), ("." + connectObject + " = INTEGER: 0").toUtf8());
        if (!caller.waitSucceeded(kWaitMs)) {
            qInfo().noquote() << caller.diagnostics();
            QFAIL("sipp did not see its call answered and ended");
        }
        // The instance reports the call gone (waiting for the next one, or idle) and runs on.
        QTRY_VERIFY_WITH_TIMEOUT(m.instance(id)->signalCode == int(RemoteSignalCode::Waiting)
                || m.instance(id)->signalCode == int(RemoteSignalCode::Idle),
            kWaitMs);
        QVERIFY(tk::proc::isAlive(pid));

        // i 0 while a call rings: the instance declines it and waits for the next.
        QTRY_COMPARE_WITH_TIMEOUT(
            m.instance(id)->signalCode, int(RemoteSignalCode::Waiting), kWaitMs);
        QUdpSocket media2;
        QVERIFY(media2.bind(QHostAddress::LocalHost, 0));
        tk::test::SippPeer declined;
        QVERIFY2(declined.start(QByteArray(kCallDeclined)
                                    .replace("@MEDIA@", QByteArray::number(media2.localPort())),
                     QStringLiteral("127.0.0.2:%1").arg(sip.first()), {}, &why),
            qPrintable(why));
        QTRY_COMPARE_WITH_TIMEOUT(
            m.instance(id)->signalCode, int(RemoteSignalCode::Calling), kWaitMs);
        run = runTool(snmpset, { "-v1", "-c", "studio-write", agent, connectObject, "i", "0" },
            m_fx.dir.path());
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        if (!declined.waitSucceeded(kWaitMs)) {
            qInfo().noquote() << declined.diagnostics();
            QFAIL("sipp did not see its call declined");
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            m.instance(id)->signalCode, int(RemoteSignalCode::Waiting), kWaitMs);
        QVERIFY(!media2.hasPendingDatagrams());
        m_fx.stop();
    }
};

QTEST_GUILESS_MAIN(TstManagerSnmpCall)
#include "tst_managersnmpcall.moc"
