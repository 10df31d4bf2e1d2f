// Our SIP agent behind a real router: three network namespaces (the studio, a gateway running
// nftables, the outside with stund and sipp), joined by veth pairs. The agent learns its public
// address from stund and must announce it in the INVITE (SDP c=, o=, the audio port; From, Via
// and Contact of a direct call); without a NAT it keeps its own. The NAT type our STUN client
// finds is checked against the gateway's rule set and against Debian's STUN client. Needs root.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cstring>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"
#include "engine/signalling/nacip.h"
#include "engine/signalling/stun.h"
#include "foundation/log/tracelog.h"
#include "tests/engine/signalling/g711record.h"
#include "tests/engine/signalling/netlab.h"
#include "tests/support/testsupport.h"

using tk::test::NetLab;

namespace {

// The addresses live only inside the lab's own namespaces; the host's are never touched.
const char kClientIp[] = "10.231.7.20"; // the studio, behind the gateway
const char kGatewayLanIp[] = "10.231.7.1";
const char kPublicIp[] = "10.232.7.1"; // the gateway's outside address
const char kServerIp[] = "10.232.7.2"; // stund's first address, sipp
const char kServerIp2[] = "10.232.7.3"; // stund's second address
// Fixed ports are safe here: nothing else lives in these namespaces.
constexpr int kSipPort = 5060;
constexpr int kRtpPort = 5004;

// The gateway's rule sets.
enum class Router {
    Masquerade, // the usual home router
    RandomPorts, // masquerade with a new random port for every flow
    OneToOne, // every datagram to the outside address goes to the studio
    Plain, // routing only: the studio's own address is seen outside
    Firewall, // routing, but only answers to what the studio sent come in
};

bool translates(Router r)
{
    return r == Router::Masquerade || r == Router::RandomPorts || r == Router::OneToOne;
}

QByteArray rulesFor(Router r, const QString &wanIf)
{
    const QByteArray wan = wanIf.toLatin1();
    switch (r) {
    case Router::Masquerade:
        return "table ip tknat {\n chain post {\n  type nat hook postrouting priority 100;\n"
               "  oifname \""
            + wan + "\" masquerade\n }\n}\n";
    case Router::RandomPorts:
        return "table ip tknat {\n chain post {\n  type nat hook postrouting priority 100;\n"
               "  oifname \""
            + wan + "\" masquerade fully-random\n }\n}\n";
    case Router::OneToOne:
        return "table ip tknat {\n chain pre {\n  type nat hook prerouting priority -100;\n"
               "  iifname \""
            + wan + "\" ip daddr " + kPublicIp + " dnat to " + kClientIp
            + "\n }\n chain post {\n  type nat hook postrouting priority 100;\n  oifname \"" + wan
            + "\" snat to " + kPublicIp + "\n }\n}\n";
    case Router::Firewall:
        return "table inet tkfw {\n chain forward {\n  type filter hook forward priority 0; "
               "policy accept;\n  iifname \""
            + wan + "\" ct state != { established, related } drop\n }\n}\n";
    case Router::Plain:
        break;
    }
    return QByteArray();
}

// The studio, the gateway and the outside; stund runs outside from the start.
class NatLab
{
public:
    ~NatLab() { tearDown(); }

    bool setUp(Router router, const QString &tag, QString *why)
    {
        if (!net.ready(why))
            return false;
        m_stund = tk::test::findSystemProgram("stund");
        if (m_stund.isEmpty()) {
            *why = QStringLiteral("needs stund (stun-server)");
            return false;
        }
        client = QStringLiteral("tknatc") + tag;
        gateway = QStringLiteral("tknatg") + tag;
        outside = QStringLiteral("tknato") + tag;
        const QString clientIf = QStringLiteral("tkc") + tag;
        const QString lanIf = QStringLiteral("tkl") + tag;
        const QString wanIf = QStringLiteral("tkw") + tag;
        const QString outIf = QStringLiteral("tko") + tag;
        const QString lanNet = QStringLiteral("10.231.7.0/24");
        if (!net.addNamespace(client, why) || !net.addNamespace(gateway, why)
            || !net.addNamespace(outside, why))
            return false;
        auto cidr = [](const char *a) { return QString::fromLatin1(a) + QStringLiteral("/24"); };
        QList<QStringList> steps = {
            // Made inside the namespaces, so the host never sees these interfaces.
            { "-n", client, "link", "add", clientIf, "type", "veth", "peer", "name", lanIf, "netns",
                gateway },
            { "-n", gateway, "link", "add", wanIf, "type", "veth", "peer", "name", outIf, "netns",
                outside },
            { "-n", client, "addr", "add", cidr(kClientIp), "dev", clientIf },
            { "-n", gateway, "addr", "add", cidr(kGatewayLanIp), "dev", lanIf },
            { "-n", gateway, "addr", "add", cidr(kPublicIp), "dev", wanIf },
            { "-n", outside, "addr", "add", cidr(kServerIp), "dev", outIf },
            { "-n", outside, "addr", "add", cidr(kServerIp2), "dev", outIf },
            { "-n", client, "link", "set", clientIf, "up" },
            { "-n", gateway, "link", "set", lanIf, "up" },
            { "-n", gateway, "link", "set", wanIf, "up" },
            { "-n", outside, "link", "set", outIf, "up" },
            { "-n", client, "route", "add", "default", "via", QString::fromLatin1(kGatewayLanIp) },
        };
        // Without address translation the outside needs the way back to the studio's network.
        if (!translates(router))
            steps.append(
                { "-n", outside, "route", "add", lanNet, "via", QString::fromLatin1(kPublicIp) });
        if (!net.ipSteps(steps, why) || !net.enableForwarding(gateway, why))
            return false;
        const QByteArray rules = rulesFor(router, wanIf);
        if (!rules.isEmpty() && !net.loadRules(gateway, rules, why))
            return false;

        // stund: both addresses, ports 3478 and 3479.
        stund.setProcessChannelMode(QProcess::MergedChannels);
        net.startIn(stund, outside, m_stund,
            { "-h", QString::fromLatin1(kServerIp), "-a", QString::fromLatin1(kServerIp2) });
        if (!stund.waitForStarted(10000)) {
            *why = QStringLiteral("stund did not start");
            return false;
        }
        const bool bound = QTest::qWaitFor(
            [&] {
                return stund.state() != QProcess::Running
                    || (NetLab::processHasUdpPort(stund.processId(), 3478)
                        && NetLab::processHasUdpPort(stund.processId(), 3479));
            },
            20000);
        if (!bound || stund.state() != QProcess::Running) {
            *why = QStringLiteral("stund is not listening: ")
                + QString::fromLocal8Bit(stund.readAll());
            return false;
        }
        return true;
    }

    // Debian's STUN client's verdict on the path from the studio: its "Primary:" line.
    QString debianVerdict(const QString &stunClient)
    {
        const tk::test::ProgramRun run = tk::test::runProgram(net.ipProgram(),
            { "netns", "exec", client, stunClient, QString::fromLatin1(kServerIp) }, QByteArray(),
            30000);
        const QString text = QString::fromLocal8Bit(run.out + run.err);
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("Primary: ([^\\n\\t]*)")).match(text);
        return m.hasMatch() ? m.captured(1).trimmed() : text;
    }

    void tearDown()
    {
        net.leave();
        if (stund.state() != QProcess::NotRunning) {
            stund.kill();
            stund.waitForFinished(5000);
        }
        net.tearDown();
    }

    NetLab net;
    QProcess stund;
    QString client, gateway, outside;

private:
    QString m_stund;
};

// sipp answering outside: takes the INVITE, answers 200 with PCMU, waits for our BYE.
const char kAnswer[]
    = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"nat\">\n"
      "<recv request=\"INVITE\" crlf=\"true\"/>\n"
      "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
      "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
      "Contact: <sip:[local_ip]:[local_port];transport=[transport]>\n"
      "Content-Type: application/sdp\nContent-Length: [len]\n\n"
      "v=0\no=peer 1 1 IN IP4 [local_ip]\ns=-\nc=IN IP4 [local_ip]\nt=0 0\n"
      "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n]]></send>\n"
      "<recv request=\"ACK\" crlf=\"true\"/>\n"
      "<recv request=\"BYE\"/>\n"
      "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n"
      "[last_Call-ID:]\n[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
      "</scenario>\n";

// sipp calling us from outside: INVITE with PCMU, ACK to the Contact of our 200, then BYE.
const char kCallUs[]
    = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"natin\">\n"
      "<send retrans=\"500\"><![CDATA[\nINVITE sip:studio@[remote_ip]:[remote_port] SIP/2.0\n"
      "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
      "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
      "To: <sip:studio@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
      "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
      "Content-Type: application/sdp\nContent-Length: [len]\n\n"
      "v=0\no=peer 1 1 IN IP4 [local_ip]\ns=-\nc=IN IP4 [local_ip]\nt=0 0\n"
      "m=audio 6000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n]]></send>\n"
      "<recv response=\"100\" optional=\"true\"/>\n"
      "<recv response=\"180\" optional=\"true\"/>\n"
      "<recv response=\"200\" rrs=\"true\" timeout=\"30000\"/>\n"
      "<send><![CDATA[\nACK [next_url] SIP/2.0\n"
      "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
      "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
      "To: <sip:studio@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
      "CSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
      "<pause milliseconds=\"200\"/>\n"
      "<send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n"
      "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
      "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
      "To: <sip:studio@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
      "CSeq: 2 BYE\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
      "<recv response=\"200\" timeout=\"10000\"/>\n"
      "</scenario>\n";

class SippOutside
{
public:
    ~SippOutside() { stop(); }

    // Answers (remote empty) or calls remote ("address:port").
    bool start(
        NatLab &lab, const QString &sipp, const char *scenario, const QString &remote, QString *why)
    {
        if (!m_dir.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        QFile f(m_dir.filePath(QStringLiteral("scenario.xml")));
        if (!f.open(QIODevice::WriteOnly) || f.write(scenario) != qint64(strlen(scenario))) {
            *why = QStringLiteral("cannot write the scenario");
            return false;
        }
        f.close();
        m_process.setWorkingDirectory(m_dir.path());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments;
        if (!remote.isEmpty())
            arguments << remote;
        lab.net.startIn(m_process, lab.outside, sipp,
            arguments
                + QStringList { "-sf", f.fileName(), "-i", QString::fromLatin1(kServerIp), "-p",
                    QString::number(kSipPort), "-t", "u1", "-m", "1", "-nostdin", "-timeout", "40",
                    "-timeout_error", "-trace_err", "-error_file",
                    m_dir.filePath(QStringLiteral("errors.log")), "-trace_msg", "-message_file",
                    messagesFile(), "-mp", "6000", "-cp", "8888" });
        if (!m_process.waitForStarted(10000)) {
            *why = QStringLiteral("sipp did not start");
            return false;
        }
        const bool bound = QTest::qWaitFor(
            [&] {
                return m_process.state() != QProcess::Running
                    || NetLab::processHasUdpPort(m_process.processId(), kSipPort);
            },
            20000);
        if (!bound || m_process.state() != QProcess::Running) {
            *why = QStringLiteral("sipp is not listening: ") + diagnostics();
            return false;
        }
        return true;
    }

    // True once sipp has ended; waits at most ms for it.
    bool ended(int ms)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }

    bool waitSucceeded(int timeoutMs = 30000)
    {
        return ended(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    // The first message sipp logged that begins with start and contains also, as logged.
    QByteArray message(const QByteArray &start, const QByteArray &also = QByteArray()) const
    {
        const QByteArray log = tk::test::readWholeFile(messagesFile());
        for (int at = log.indexOf(start); at >= 0; at = log.indexOf(start, at + 1)) {
            const int end = log.indexOf("\n----", at);
            const QByteArray text = log.mid(at, end < 0 ? -1 : end - at);
            if (text.contains(also))
                return text;
        }
        return QByteArray();
    }

    QString diagnostics()
    {
        m_output += m_process.readAll();
        return QString::fromLocal8Bit(m_output + "\n"
            + tk::test::readWholeFile(m_dir.filePath(QStringLiteral("errors.log"))) + "\n"
            + tk::test::readWholeFile(messagesFile()));
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QString messagesFile() const { return m_dir.filePath(QStringLiteral("messages.log")); }

    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
};

// The value of the first line of text that starts with prefix (up to the line end).
QByteArray lineValue(const QByteArray &text, const QByteArray &prefix)
{
    int at = text.startsWith(prefix) ? 0 : -1;
    if (at < 0) {
        at = text.indexOf("\n" + prefix);
        if (at >= 0)
            ++at;
    }
    if (at < 0)
        return QByteArray();
    at += prefix.size();
    int end = text.indexOf('\n', at);
    if (end < 0)
        end = text.size();
    return text.mid(at, end - at).trimmed();
}

// The host in the first "sip:" URI of a header value, and the host of a Via.
QByteArray uriHost(const QByteArray &value)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("sip:(?:[^@>;]*@)?([0-9.]+)"))
              .match(QString::fromLatin1(value));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QByteArray viaHost(const QByteArray &value)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("SIP/2.0/UDP ([0-9.]+)"))
                                          .match(QString::fromLatin1(value));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

// A UDP socket made inside another namespace (by a thread that enters it) and bound to
// address:0 there; -1 on failure. The socket stays in that namespace.
int udpSocketIn(const QString &ns, const char *address, uint16_t *port)
{
    int fd = -1;
    std::thread maker([&] {
        NetLab entering;
        QString why;
        if (!entering.enter(ns, &why))
            return;
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            close(fd);
            fd = -1;
        }
        entering.leave();
    });
    maker.join();
    if (fd >= 0) {
        sockaddr_in a {};
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        *port = ntohs(a.sin_port);
    }
    return fd;
}

// Receives one datagram within timeoutMs; the sender in text form and its port.
bool receiveFrom(
    int fd, QByteArray *payload, QByteArray *fromAddress, int *fromPort, int timeoutMs = 10000)
{
    pollfd p { fd, POLLIN, 0 };
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    char buffer[1500];
    sockaddr_in from {};
    socklen_t len = sizeof from;
    const ssize_t n
        = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &len);
    if (n <= 0)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    *payload = QByteArray(buffer, int(n));
    *fromAddress = text;
    *fromPort = ntohs(from.sin_port);
    return true;
}

bool sendTo(int fd, const QByteArray &payload, const QByteArray &address, int port)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, address.constData(), &to.sin_addr) != 1)
        return false;
    return sendto(fd, payload.constData(), size_t(payload.size()), 0,
               reinterpret_cast<sockaddr *>(&to), sizeof to)
        == payload.size();
}

struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

// One agent without an account (direct calls), like a station whose Server field is
// host:port, with stund as its STUN server.
struct Agent
{
    explicit Agent(const QByteArray &destination)
        : dest(destination)
    {
        resetToG711SipRecord(rec);
        rec.destination = dest.constData();
        rec.stunServer = kServerIp; // the default STUN port
        rec.sourcePaths[0].port = kRtpPort;
        n = std::make_unique<NACIP>(&rec);
    }

    // Polls until the call event code arrives; false on time-out.
    bool waitFor(int code, int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            bool any = false;
            if (pump(&any) == code && any)
                return true;
            if (!any)
                QThread::msleep(10);
        }
        return false;
    }

    // One status poll: the call event it brought (any says whether there was one).
    int pump(bool *any = nullptr)
    {
        char name[256], text[256], user[256];
        const int word = n->GetStatus(name, text, user);
        if (any)
            *any = word != -1;
        if (word == -1)
            return 0;
        const int code = int16_t(word & 0xFFFF);
        events << QString::number(code);
        return code;
    }

    QByteArray dest;
    initlive rec;
    std::unique_ptr<NACIP> n;
    QStringList events;
};

} // namespace

class TstNacipNat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { m_lab.reset(); }
    void staleNamespaceIsReplaced();
    void inviteAnnouncesWhatTheRouterShows_data();
    void inviteAnnouncesWhatTheRouterShows();
    void answerAnnouncesWhatTheRouterShows_data();
    void answerAnnouncesWhatTheRouterShows();

private:
    bool newLab(Router router, QString *why);

    std::unique_ptr<NatLab> m_lab;
    QTemporaryDir m_traceDir;
    QString m_trace;
    QString m_sipp;
    QString m_stunClient;
    int m_run = 0;
};

void TstNacipNat::initTestCase()
{
    if (::geteuid() != 0) {
        if (tk::test::inCi())
            QFAIL("network namespaces need root, and CI runs as root");
        QSKIP("network namespaces need root");
    }
    QString why;
    NetLab probe;
    if (!probe.ready(&why) || tk::test::findSystemProgram("stund").isEmpty()) {
        if (why.isEmpty())
            why = QStringLiteral("needs stund (stun-server)");
        if (!tk::test::inCi())
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    TK_REQUIRE_PROGRAM(sipp, "sipp", "sip-tester");
    TK_REQUIRE_PROGRAM(stunClient, "stun", "stun-client");
    m_sipp = sipp;
    m_stunClient = stunClient;
    QVERIFY(m_traceDir.isValid());
    m_trace = m_traceDir.filePath(QStringLiteral("trace.txt"));
    jInit(3, QFile::encodeName(m_trace).constData());
}

void TstNacipNat::cleanupTestCase()
{
    m_lab.reset();
    // Left only when staleNamespaceIsReplaced failed half-way.
    const QString stale
        = QStringLiteral("tknats") + QString::number(QCoreApplication::applicationPid());
    if (QFile::exists(QStringLiteral("/run/netns/") + stale))
        tk::test::runProgram(tk::test::findSystemProgram("ip"), { "netns", "del", stale });
    jInit(0, nullptr);
}

void TstNacipNat::staleNamespaceIsReplaced()
{
    // What a crashed run leaves: a namespace of the same name with an interface in it.
    const QString name
        = QStringLiteral("tknats") + QString::number(QCoreApplication::applicationPid());
    const QString stale = QStringLiteral("tkstale");
    QString why;
    {
        NetLab crashed;
        QVERIFY2(crashed.addNamespace(name, &why), qPrintable(why));
        QVERIFY2(crashed.ip({ "-n", name, "link", "add", stale, "type", "veth", "peer", "name",
                                stale + "p" },
                     &why),
            qPrintable(why));
        QVERIFY(QFile::exists(QStringLiteral("/run/netns/") + name));
        crashed.forget(); // ends without tearing down, as in a crash
    }
    QVERIFY(QFile::exists(QStringLiteral("/run/netns/") + name));
    {
        NetLab lab;
        QVERIFY2(lab.addNamespace(name, &why), qPrintable(why));
        QVERIFY(!lab.ip({ "-n", name, "link", "show", stale }, &why));
        QVERIFY2(lab.ip({ "-n", name, "link", "show", "lo" }, &why), qPrintable(why));
    }
    QVERIFY(!QFile::exists(QStringLiteral("/run/netns/") + name));
}

// A lab of its own for every case: no NAT binding of an earlier case can linger.
bool TstNacipNat::newLab(Router router, QString *why)
{
    m_lab = std::make_unique<NatLab>();
    const QString tag = QString::number(QCoreApplication::applicationPid())
        + QChar(QLatin1Char(char('a' + m_run++ % 26)));
    return m_lab->setUp(router, tag, why);
}

void TstNacipNat::inviteAnnouncesWhatTheRouterShows_data()
{
    QTest::addColumn<int>("router");
    QTest::addColumn<int>("natType"); // what our STUN client must find
    QTest::addColumn<QString>("debian"); // what Debian's STUN client says of the same path
    QTest::addColumn<bool>("portKept"); // the outside sees our RTP port as the SDP names it
    QTest::newRow("masquerade") << int(Router::Masquerade) << int(StunTypePortDependedFilter)
                                << QStringLiteral("Port Dependent Filter") << true;
    QTest::newRow("random ports") << int(Router::RandomPorts) << int(StunTypeDependentMapping)
                                  << QStringLiteral("Dependent Mapping") << false;
    QTest::newRow("one to one") << int(Router::OneToOne) << int(StunTypeIndependentFilter)
                                << QStringLiteral("Independent Filter") << true;
    QTest::newRow("no NAT") << int(Router::Plain) << int(StunTypeOpen) << QStringLiteral("Open")
                            << true;
    QTest::newRow("firewall") << int(Router::Firewall) << int(StunTypeFirewall)
                              << QStringLiteral("Firewall") << true;
}

void TstNacipNat::inviteAnnouncesWhatTheRouterShows()
{
    QFETCH(int, router);
    QFETCH(int, natType);
    QFETCH(QString, debian);
    QFETCH(bool, portKept);
    const Router r = Router(router);
    const bool nat = translates(r);
    const QByteArray expected = nat ? kPublicIp : kClientIp;

    QString why;
    QVERIFY2(newLab(r, &why), qPrintable(why));

    // The lab is what it claims to be: Debian's client sees the same kind of router.
    const QString verdict = m_lab->debianVerdict(m_stunClient);
    QVERIFY2(verdict.contains(debian), qPrintable(verdict));

    SippOutside callee;
    QVERIFY2(callee.start(*m_lab, m_sipp, kAnswer, QString(), &why), qPrintable(why));
    QVERIFY2(m_lab->net.enter(m_lab->client, &why), qPrintable(why));

    // Our own NAT test from the studio.
    StunAddress4 server;
    QVERIFY(stunParseServerName(kServerIp, &server));
    bool preservePort = false, hairpin = true;
    const NatType found = stunNatType(&server, &preservePort, &hairpin, 0, nullptr);
    QCOMPARE(int(found), natType);
    if (nat) {
        // The gateway sends nothing back to its own outside address from inside.
        QVERIFY(!hairpin);
        // Masquerade and one to one keep the source port when they can. (Random ports keep it
        // only by chance, so nothing is said of them.)
        if (r != Router::RandomPorts)
            QVERIFY(preservePort);
    }

    TraceL(0, nullptr); // what earlier cases wrote is on disk before the mark
    const qint64 traceStart = QFileInfo(m_trace).size();
    {
        Agent a(QByteArray(kServerIp) + ':' + QByteArray::number(kSipPort));
        QCOMPARE(a.n->Connect(), 0);
        const bool answered = a.waitFor(7);
        if (!answered)
            qInfo().noquote() << "events" << a.events.join(QLatin1Char(',')) << "\n"
                              << callee.diagnostics();
        QVERIFY(answered);
        a.n->CallOff();
        const bool ended = callee.waitSucceeded();
        if (!ended)
            qInfo().noquote() << callee.diagnostics();
        QVERIFY(ended);
        QCOMPARE(a.n->ConnectOff(), 0);
    }

    // What sipp received.
    const QByteArray invite = callee.message("INVITE sip:");
    QVERIFY2(!invite.isEmpty(), qPrintable(callee.diagnostics()));
    const QByteArray c = lineValue(invite, "c=");
    const QByteArray o = lineValue(invite, "o=");
    const QByteArray m = lineValue(invite, "m=audio ");
    QCOMPARE(c, "IN IP4 " + expected);
    QVERIFY2(o.endsWith(" IN IP4 " + expected), o.constData());
    const int sdpPort = m.left(m.indexOf(' ')).toInt();
    QVERIFY2(sdpPort > 0, m.constData());
    if (!nat)
        QCOMPARE(sdpPort, kRtpPort);
    // A direct call names us by the same address in its headers.
    QCOMPARE(uriHost(lineValue(invite, "Contact:")), expected);
    QCOMPARE(uriHost(lineValue(invite, "From:")), expected);
    QCOMPARE(viaHost(lineValue(invite, "Via:")), expected);

    // The agent's own account of it.
    const QByteArray wanted = nat || r == Router::Firewall
        ? QByteArray("Nat detected, masquerading")
        : QByteArray("No Nat detected");
    QByteArray trace;
    const bool traced = QTest::qWaitFor(
        [&] {
            TraceL(0, nullptr); // puts what is buffered on disk
            trace = tk::test::readWholeFile(m_trace).mid(traceStart);
            return trace.contains(wanted);
        },
        10000);
    QVERIFY2(traced, trace.constData());
    if (nat || r == Router::Firewall)
        QVERIFY2(trace.contains(
                     "mapped.addr is " + expected + ",mapped.port=" + QByteArray::number(sdpPort)),
            trace.constData());

    // From our RTP port to the outside: the router shows the address (and, unless it picks a
    // new port per flow, the port) the offer named, and what is sent there reaches us.
    Fd rtp;
    rtp.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(kRtpPort);
    QVERIFY(rtp.fd >= 0 && bind(rtp.fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0);
    Fd far;
    uint16_t farPort = 0;
    far.fd = udpSocketIn(m_lab->outside, kServerIp, &farPort);
    QVERIFY(far.fd >= 0);
    QVERIFY(sendTo(rtp.fd, "ping", kServerIp, farPort));
    QByteArray payload, seenAddress;
    int seenPort = 0;
    QVERIFY(receiveFrom(far.fd, &payload, &seenAddress, &seenPort));
    QCOMPARE(payload, QByteArray("ping"));
    QCOMPARE(seenAddress, expected);
    if (portKept) {
        QCOMPARE(seenPort, sdpPort);
        QVERIFY(sendTo(far.fd, "pong", c.mid(7), sdpPort));
        QVERIFY(receiveFrom(rtp.fd, &payload, &seenAddress, &seenPort));
        QCOMPARE(payload, QByteArray("pong"));
    }
    m_lab->net.leave();
}

void TstNacipNat::answerAnnouncesWhatTheRouterShows_data()
{
    QTest::addColumn<int>("router");
    // Only a router that lets a stranger's INVITE in can carry a call from outside.
    QTest::newRow("one to one") << int(Router::OneToOne);
    QTest::newRow("no NAT") << int(Router::Plain);
}

void TstNacipNat::answerAnnouncesWhatTheRouterShows()
{
    QFETCH(int, router);
    const Router r = Router(router);
    const QByteArray expected = translates(r) ? kPublicIp : kClientIp;
    QString why;
    QVERIFY2(newLab(r, &why), qPrintable(why));
    QVERIFY2(m_lab->net.enter(m_lab->client, &why), qPrintable(why));

    Agent a("studio@" + QByteArray(kServerIp));
    QCOMPARE(a.n->Register(), 0); // no account: sets up the stack and listens
    const int port = a.n->listeningPort();
    QVERIFY(port > 0);
    SippOutside caller;
    QVERIFY2(caller.start(*m_lab, m_sipp, kCallUs,
                 QStringLiteral("%1:%2").arg(QString::fromLatin1(expected)).arg(port), &why),
        qPrintable(why));
    const bool rang = a.waitFor(2);
    if (!rang)
        qInfo().noquote() << "events" << a.events.join(QLatin1Char(',')) << "\n"
                          << caller.diagnostics();
    QVERIFY(rang);
    QVERIFY(a.n->TakeCall(nullptr));
    // The 200 may wait for the STUN lookup; sipp acknowledges it at our Contact and hangs up.
    QElapsedTimer t;
    t.start();
    while (!caller.ended(10) && t.elapsed() < 40000)
        a.pump();
    const bool ended = caller.waitSucceeded(1000);
    if (!ended)
        qInfo().noquote() << "events" << a.events.join(QLatin1Char(',')) << "\n"
                          << caller.diagnostics();
    QVERIFY(ended);
    QCOMPARE(a.n->ConnectOff(), 0);

    const QByteArray answer = caller.message("SIP/2.0 200", "CSeq: 1 INVITE");
    QVERIFY2(!answer.isEmpty(), qPrintable(caller.diagnostics()));
    QCOMPARE(lineValue(answer, "c="), "IN IP4 " + expected);
    QVERIFY(lineValue(answer, "o=").endsWith(" IN IP4 " + expected));
    const QByteArray m = lineValue(answer, "m=audio ");
    // Both routers keep the port: one to one maps it unchanged.
    QCOMPARE(m.left(m.indexOf(' ')).toInt(), kRtpPort);
    QCOMPARE(uriHost(lineValue(answer, "Contact:")), expected);
    m_lab->net.leave();
}

QTEST_GUILESS_MAIN(TstNacipNat)
#include "tst_nacip_nat.moc"
