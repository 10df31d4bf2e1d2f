// The STUN client: request bytes, the answer parser's validity rules, and the binding and
// NAT-type tests against the Debian STUN server and against a scripted server of the test's own
// that plays the NAT cases loopback cannot show.
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/signalling/stun.h"
#include "tests/support/testsupport.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001; // 127.0.0.1
constexpr uint32_t kLoopback2 = 0x7F000002; // 127.0.0.2
constexpr uint32_t kPublic = 0xCB007107; // 203.0.113.7, not an address of this host

QByteArray be16(uint16_t v)
{
    QByteArray b(2, 0);
    b[0] = char(v >> 8);
    b[1] = char(v & 0xFF);
    return b;
}

QByteArray be32(uint32_t v)
{
    return be16(uint16_t(v >> 16)) + be16(uint16_t(v & 0xFFFF));
}

QByteArray attribute(uint16_t type, const QByteArray &value)
{
    QByteArray a = be16(type) + be16(uint16_t(value.size())) + value;
    while (a.size() % 4)
        a.append('\0');
    return a;
}

QByteArray addressValue(uint8_t family, uint16_t port, uint32_t addr)
{
    return QByteArray(1, '\0') + QByteArray(1, char(family)) + be16(port) + be32(addr);
}

QByteArray message(uint16_t type, const QByteArray &id, const QByteArray &attributes)
{
    return be16(type) + be16(uint16_t(attributes.size())) + id + attributes;
}

QByteArray someId()
{
    return be32(0x2112A442) + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12);
}

// Binds a UDP socket on addr (host order) and a free port; the port is written back.
int bindUdp(uint32_t addr, uint16_t *port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(addr);
    a.sin_port = htons(*port);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// A port p such that p and p + 1 are free on 127.0.0.1 and 127.0.0.2 (0 when none was found).
// They are released again: whoever binds them next may lose them to another program first.
uint16_t freePortPairOnBothAddresses()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        uint16_t p = 0;
        const int a = bindUdp(kLoopback, &p);
        if (a >= 0)
            close(a);
        if (a < 0 || p >= 65000)
            continue;
        uint16_t q = p, r = uint16_t(p + 1), s = p, t = uint16_t(p + 1);
        const int fds[4] = { bindUdp(kLoopback, &q), bindUdp(kLoopback, &r),
            bindUdp(kLoopback2, &s), bindUdp(kLoopback2, &t) };
        bool free = true;
        for (int fd : fds) {
            free = free && fd >= 0;
            if (fd >= 0)
                close(fd);
        }
        if (free)
            return p;
    }
    return 0;
}

// A STUN server of the test's own on 127.0.0.1 and 127.0.0.2 (same port). For every request it
// receives, answer() decides whether and how to reply: it gets the test number and the request
// and returns the datagram to send from the socket the request came in on (empty: no reply).
class ScriptedServer
{
public:
    using Answer
        = std::function<QByteArray(int test, const QByteArray &request, uint16_t fromPort)>;

    explicit ScriptedServer(Answer answer)
        : m_answer(std::move(answer))
    {
        // The port found free on 127.0.0.1 may be another program's on 127.0.0.2: try again.
        for (int attempt = 0; attempt < 20 && (m_primary < 0 || m_secondary < 0); ++attempt) {
            if (m_primary >= 0)
                close(m_primary);
            m_port = 0;
            m_primary = bindUdp(kLoopback, &m_port);
            uint16_t same = m_port;
            m_secondary = m_primary < 0 ? -1 : bindUdp(kLoopback2, &same);
        }
        m_thread = std::thread([this] { run(); });
    }
    ~ScriptedServer()
    {
        m_stop = true;
        m_thread.join();
        if (m_primary >= 0)
            close(m_primary);
        if (m_secondary >= 0)
            close(m_secondary);
    }
    bool ok() const { return m_primary >= 0 && m_secondary >= 0; }
    uint16_t port() const { return m_port; }
    int requests() const { return m_requests; }
    // A socket answers from somewhere that is not the server.
    int strangerReplies = -1;

private:
    void run()
    {
        while (!m_stop) {
            pollfd fds[2] = { { m_primary, POLLIN, 0 }, { m_secondary, POLLIN, 0 } };
            if (poll(fds, 2, 50) <= 0)
                continue;
            for (auto &fd : fds) {
                if (!(fd.revents & POLLIN))
                    continue;
                char buffer[2048];
                sockaddr_in from {};
                socklen_t len = sizeof from;
                const ssize_t n = recvfrom(
                    fd.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &len);
                if (n < 20)
                    continue;
                ++m_requests;
                const QByteArray request(buffer, int(n));
                const QByteArray reply = m_answer(uchar(request[8]), request, ntohs(from.sin_port));
                if (reply.isEmpty())
                    continue;
                const int out = strangerReplies >= 0 ? strangerReplies : fd.fd;
                sendto(out, reply.constData(), size_t(reply.size()), 0,
                    reinterpret_cast<sockaddr *>(&from), len);
            }
        }
    }

    Answer m_answer;
    int m_primary = -1;
    int m_secondary = -1;
    uint16_t m_port = 0;
    std::atomic<int> m_requests { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// The answer a server gives: the request's id, the mapped address, the server's other address.
QByteArray bindingResponse(
    const QByteArray &request, uint32_t mappedAddr, uint16_t mappedPort, uint16_t serverPort)
{
    return message(0x0101, request.mid(4, 16),
        attribute(0x0001, addressValue(1, mappedPort, mappedAddr))
            + attribute(0x0005, addressValue(1, serverPort, kLoopback2)));
}

struct StundProcess
{
    QProcess process;
    uint16_t port = 0;
    ~StundProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace

class TstStun : public QObject
{
    Q_OBJECT

private slots:
    void parsesHostNames_data();
    void parsesHostNames();
    void serverNameFailureMarksThePort();
    void buildsBindingRequests_data();
    void buildsBindingRequests();
    void parserValidity_data();
    void parserValidity();
    void readsAddresses();
    void natTypeAgainstScriptedServer_data();
    void natTypeAgainstScriptedServer();
    void answersFromElsewhereOrForOtherRequestsAreIgnored_data();
    void answersFromElsewhereOrForOtherRequestsAreIgnored();
    void noServerIsBlocked();
    void bindingAndNatTypeAgainstStund();
};

void TstStun::parsesHostNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("port");
    QTest::newRow("no port") << "127.0.0.1" << true << quint32(kLoopback) << 3478;
    QTest::newRow("port") << "127.0.0.1:5000" << true << quint32(kLoopback) << 5000;
    QTest::newRow("name") << "localhost:19302" << true << quint32(kLoopback) << 19302;
    QTest::newRow("lowest") << "127.0.0.2:1024" << true << quint32(kLoopback2) << 1024;
    QTest::newRow("highest") << "127.0.0.1:65534" << true << quint32(kLoopback) << 65534;
    QTest::newRow("below 1024") << "127.0.0.1:80" << false << quint32(0) << 0;
    QTest::newRow("65535") << "127.0.0.1:65535" << false << quint32(0) << 0;
    QTest::newRow("huge") << "127.0.0.1:9999999" << false << quint32(0) << 0;
    QTest::newRow("not digits") << "127.0.0.1:34x" << true << quint32(kLoopback) << 3478;
    QTest::newRow("empty host") << ":5000" << false << quint32(0) << 0;
    QTest::newRow("unknown host") << "no-such-host.invalid" << false << quint32(0) << 0;
}

void TstStun::parsesHostNames()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(quint32, address);
    QFETCH(int, port);
    uint32_t gotAddress = 0xDEADBEEF;
    uint16_t gotPort = 1;
    QCOMPARE(stunParseHostName(text.toUtf8().constData(), &gotAddress, &gotPort, 3478), ok);
    if (ok) {
        QCOMPARE(quint32(gotAddress), address);
        QCOMPARE(int(gotPort), port);
    }
}

void TstStun::serverNameFailureMarksThePort()
{
    StunAddress4 server;
    server.port = 1234;
    QVERIFY(!stunParseServerName("127.0.0.1:80", &server));
    QCOMPARE(server.port, uint16_t(0xFFFF));
    QVERIFY(stunParseServerName("127.0.0.1", &server));
    QCOMPARE(server.port, uint16_t(3478));
    QCOMPARE(server.addr, kLoopback);
}

void TstStun::buildsBindingRequests_data()
{
    QTest::addColumn<bool>("changePort");
    QTest::addColumn<bool>("changeIp");
    QTest::addColumn<int>("test");
    QTest::addColumn<QByteArray>("tail"); // the bytes after the transaction id
    QTest::newRow("plain") << false << false << 1 << QByteArray();
    QTest::newRow("change both") << true << true << 2 << QByteArray::fromHex("0003000400000006");
    QTest::newRow("change port") << true << false << 3 << QByteArray::fromHex("0003000400000002");
    QTest::newRow("change address")
        << false << true << 4 << QByteArray::fromHex("0003000400000004");
}

void TstStun::buildsBindingRequests()
{
    QFETCH(bool, changePort);
    QFETCH(bool, changeIp);
    QFETCH(int, test);
    QFETCH(QByteArray, tail);
    StunMessage a, b;
    stunBuildReqSimple(&a, "ignored", changePort, changeIp, test);
    stunBuildReqSimple(&b, "ignored", changePort, changeIp, test);
    char buffer[64];
    const int n = stunEncodeMessage(a, buffer, sizeof buffer, nullptr);
    QCOMPARE(n, 20 + int(tail.size()));
    const QByteArray wire(buffer, n);
    QCOMPARE(wire.left(4), QByteArray::fromHex("0001") + be16(uint16_t(tail.size())));
    QCOMPARE(wire.mid(4, 4), QByteArray::fromHex("2112a442"));
    QCOMPARE(int(uchar(wire[8])), test);
    QCOMPARE(wire.mid(20), tail);
    // The random part differs between requests: answers are matched by it.
    QVERIFY(std::memcmp(a.id + 5, b.id + 5, 11) != 0);
    // Too small a buffer writes nothing.
    QCOMPARE(stunEncodeMessage(a, buffer, n - 1, nullptr), 0);
    // What we write, we read.
    StunMessage back;
    QVERIFY(stunParseMessage(buffer, n, &back));
    QCOMPARE(back.hasChangeRequest, !tail.isEmpty());
}

void TstStun::parserValidity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    const QByteArray id = someId();
    const QByteArray mapped = attribute(0x0001, addressValue(1, 4000, kPublic));
    QTest::newRow("no attributes") << message(0x0101, id, {}) << true;
    QTest::newRow("mapped") << message(0x0101, id, mapped) << true;
    QTest::newRow("short") << message(0x0101, id, {}).left(19) << false;
    QByteArray wrongLength = message(0x0101, id, mapped);
    wrongLength[3] = char(wrongLength[3] + 4);
    QTest::newRow("length field too large") << wrongLength << false;
    QTest::newRow("datagram longer than header says")
        << message(0x0101, id, mapped) + QByteArray(4, '\0') << false;
    QTest::newRow("unknown mandatory 0x0030")
        << message(0x0101, id, mapped + attribute(0x0030, "abcd")) << false;
    QTest::newRow("unknown optional 0x8030")
        << message(0x0101, id, mapped + attribute(0x8030, "abcdefg")) << true;
    QTest::newRow("ipv6 family") << message(0x0101, id, attribute(0x0001, addressValue(2, 1, 1)))
                                 << false;
    QTest::newRow("address length 12")
        << message(0x0101, id, attribute(0x0005, addressValue(1, 1, 1) + "abcd")) << false;
    QTest::newRow("username padded")
        << message(0x0101, id, attribute(0x0006, "abcde") + mapped) << true;
    QTest::newRow("username 256 bytes")
        << message(0x0101, id, attribute(0x0006, QByteArray(256, 'u'))) << false;
    QTest::newRow("integrity 20") << message(0x0101, id, attribute(0x0008, QByteArray(20, 'i')))
                                  << true;
    QTest::newRow("integrity 16") << message(0x0101, id, attribute(0x0008, QByteArray(16, 'i')))
                                  << false;
    QTest::newRow("software too long")
        << message(0x0101, id, attribute(0x8022, QByteArray(300, 's'))) << false;
    QTest::newRow("error code 261")
        << message(0x0111, id, attribute(0x0009, QByteArray(260, 'e'))) << true;
    QTest::newRow("unknown attributes 2")
        << message(0x0111, id, attribute(0x000A, QByteArray(2, 'x'))) << false;
    QTest::newRow("fingerprint 4") << message(0x0101, id, attribute(0x8028, "abcd")) << true;
    QTest::newRow("skipped 0x0050") << message(0x0101, id, attribute(0x0050, "xyz")) << true;
    QByteArray pastEnd = message(0x0101, id, be16(0x0001) + be16(200) + addressValue(1, 1, 1));
    QTest::newRow("value past the end") << pastEnd << false;
    QTest::newRow("trailing half attribute") << message(0x0101, id, mapped + "ab") << false;
}

void TstStun::parserValidity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    StunMessage m;
    QCOMPARE(stunParseMessage(bytes.constData(), int(bytes.size()), &m), valid);
}

void TstStun::readsAddresses()
{
    const QByteArray id = someId();
    // XOR-MAPPED-ADDRESS of 203.0.113.7:4000 as a server writes it.
    const QByteArray xored = addressValue(1, uint16_t(4000 ^ 0x2112), kPublic ^ 0x2112A442);
    const QByteArray bytes = message(0x0101, id,
        attribute(0x0001, addressValue(1, 1111, kLoopback))
            + attribute(0x0005, addressValue(1, 3479, kLoopback2)) + attribute(0x0020, xored));
    StunMessage m;
    QVERIFY(stunParseMessage(bytes.constData(), int(bytes.size()), &m));
    QCOMPARE(m.msgType, uint16_t(0x0101));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m.id), 16), id);
    QVERIFY(m.hasMappedAddress);
    QCOMPARE(m.mappedAddress.ipv4.addr, kLoopback);
    QCOMPARE(m.mappedAddress.ipv4.port, uint16_t(1111));
    QVERIFY(m.hasChangedAddress);
    QCOMPARE(m.changedAddress.ipv4.addr, kLoopback2);
    QCOMPARE(m.changedAddress.ipv4.port, uint16_t(3479));
    QVERIFY(m.hasXorMappedAddress);
    QCOMPARE(m.xorMappedAddress.ipv4.addr, kPublic);
    QCOMPARE(m.xorMappedAddress.ipv4.port, uint16_t(4000));
}

// How the scripted server plays each NAT: which tests it answers, and with which mapping.
void TstStun::natTypeAgainstScriptedServer_data()
{
    QTest::addColumn<bool>("publicMapping"); // the mapped address is not this host's
    QTest::addColumn<bool>("answer2");
    QTest::addColumn<bool>("answer3");
    QTest::addColumn<bool>("moveMappingFor10");
    QTest::addColumn<int>("type");
    QTest::newRow("open") << false << true << true << false << int(StunTypeOpen);
    QTest::newRow("firewall") << false << false << true << false << int(StunTypeFirewall);
    QTest::newRow("full cone") << true << true << true << false << int(StunTypeIndependentFilter);
    QTest::newRow("address filter")
        << true << false << true << false << int(StunTypeDependentFilter);
    QTest::newRow("port filter") << true << false << false << false
                                 << int(StunTypePortDependedFilter);
    QTest::newRow("symmetric") << true << false << false << true << int(StunTypeDependentMapping);
}

void TstStun::natTypeAgainstScriptedServer()
{
    QFETCH(bool, publicMapping);
    QFETCH(bool, answer2);
    QFETCH(bool, answer3);
    QFETCH(bool, moveMappingFor10);
    QFETCH(int, type);
    uint16_t serverPort = 0;
    ScriptedServer server([&](int test, const QByteArray &request, uint16_t fromPort) {
        if ((test == 2 && !answer2) || (test == 3 && !answer3))
            return QByteArray();
        const uint32_t addr = publicMapping ? kPublic : kLoopback;
        const uint16_t port = uint16_t(fromPort + (test == 10 && moveMappingFor10 ? 7 : 0));
        return bindingResponse(request, addr, port, serverPort);
    });
    QVERIFY(server.ok());
    serverPort = server.port();

    StunAddress4 stunServer;
    stunServer.addr = kLoopback;
    stunServer.port = server.port();
    bool preserve = false, hairpin = false;
    StunAddress4 source;
    source.addr = kLoopback;
    // The test names the local port (to check that it is preserved). Other tests running at the
    // same time can take the port or the one above it between our probe and the test's own
    // bind; that shows as a socket failure, and another free pair is tried.
    uint16_t localPort = 0;
    int result = int(StunTypeFailure);
    for (int attempt = 0; attempt < 20 && result == int(StunTypeFailure); ++attempt) {
        localPort = 0;
        const int probe = bindUdp(0, &localPort);
        uint16_t above = uint16_t(localPort + 1);
        const int probeAbove = localPort < 65534 ? bindUdp(0, &above) : -1;
        close(probe);
        if (probeAbove < 0)
            continue;
        close(probeAbove);
        result = int(stunNatType(&stunServer, &preserve, &hairpin, localPort, &source));
    }
    QCOMPARE(result, type);
    QVERIFY(preserve);
    // A mapping on this host leads back to our own socket, so our own request comes back.
    QCOMPARE(hairpin, !publicMapping);
    QCOMPARE(source.port, localPort);
    QCOMPARE(source.addr, publicMapping ? kPublic : kLoopback);
}

void TstStun::answersFromElsewhereOrForOtherRequestsAreIgnored_data()
{
    QTest::addColumn<bool>("wrongId");
    QTest::addColumn<bool>("fromStranger");
    QTest::newRow("other transaction") << true << false;
    QTest::newRow("other sender") << false << true;
}

void TstStun::answersFromElsewhereOrForOtherRequestsAreIgnored()
{
    QFETCH(bool, wrongId);
    QFETCH(bool, fromStranger);
    uint16_t serverPort = 0;
    ScriptedServer server([&](int, const QByteArray &request, uint16_t fromPort) {
        QByteArray forged = request;
        if (wrongId)
            forged[12] = char(forged[12] ^ 0x5A); // right test number, wrong random part
        return bindingResponse(forged, kPublic, fromPort, serverPort);
    });
    QVERIFY(server.ok());
    serverPort = server.port();
    uint16_t strangerPort = 0;
    const int stranger = bindUdp(0x7F000009, &strangerPort); // 127.0.0.9
    QVERIFY(stranger >= 0);
    if (fromStranger)
        server.strangerReplies = stranger;

    StunAddress4 stunServer;
    stunServer.addr = kLoopback;
    stunServer.port = server.port();
    StunAddress4 source, mapped, changed;
    source.addr = kLoopback;
    QCOMPARE(stunTest(&stunServer, 1, &source, &mapped, &changed), -1);
    QCOMPARE(mapped.addr, 0u);
    bool preserve = false, hairpin = false;
    QCOMPARE(int(stunNatType(&stunServer, &preserve, &hairpin, 0, nullptr)), int(StunTypeBlocked));
    QVERIFY(server.requests() > 0);
    close(stranger);
}

void TstStun::noServerIsBlocked()
{
    // A bound socket that never answers.
    uint16_t port = 0;
    const int silent = bindUdp(kLoopback, &port);
    QVERIFY(silent >= 0);
    StunAddress4 server;
    server.addr = kLoopback;
    server.port = port;
    bool preserve = true, hairpin = true;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(int(stunNatType(&server, &preserve, &hairpin, 0, nullptr)), int(StunTypeBlocked));
    // Three unanswered rounds end it; the bound only catches a client that never gives up.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!preserve);
    QVERIFY(!hairpin);
    // Three rounds of tests 1, 2 and 3 arrived, and nothing else.
    int datagrams = 0;
    char buffer[2048];
    while (recv(silent, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        ++datagrams;
    QCOMPARE(datagrams, 9);
    close(silent);
}

void TstStun::bindingAndNatTypeAgainstStund()
{
    TK_REQUIRE_PROGRAM(stund, "stund", "stun-server");
    // stund takes its two ports on both addresses. A pair found free can be taken by another
    // program before stund binds it; stund then ends at once, and another pair is tried.
    StundProcess server;
    uint16_t port = 0;
    StunAddress4 stunServer;
    StunAddress4 source, mapped, changed;
    source.addr = kLoopback;
    int rc = -1;
    for (int attempt = 0; attempt < 10 && rc != 0; ++attempt) {
        port = freePortPairOnBothAddresses();
        if (port == 0)
            continue;
        if (server.process.state() != QProcess::NotRunning) {
            server.process.kill();
            server.process.waitForFinished(5000);
        }
        server.process.start(stund,
            { "-h", "127.0.0.1", "-a", "127.0.0.2", "-p", QString::number(port), "-o",
                QString::number(port + 1) });
        QVERIFY2(server.process.waitForStarted(10000), qPrintable(server.process.errorString()));
        QVERIFY(
            stunParseServerName(qPrintable(QStringLiteral("127.0.0.1:%1").arg(port)), &stunServer));
        // The server may need a moment before it answers: give the first test a few tries.
        for (int tries = 0; tries < 15 && rc != 0; ++tries) {
            QCoreApplication::processEvents(); // notices an ended stund
            if (server.process.state() == QProcess::NotRunning)
                break;
            source.port = 0;
            rc = stunTest(&stunServer, 1, &source, &mapped, &changed);
        }
    }
    QVERIFY2(rc == 0, server.process.readAll().constData());
    QCOMPARE(mapped.addr, kLoopback);
    QCOMPARE(mapped.port, source.port);
    QCOMPARE(changed.addr, kLoopback2);
    QCOMPARE(changed.port, uint16_t(port + 1));

    bool preserve = false, hairpin = false;
    StunAddress4 natSource;
    natSource.addr = kLoopback;
    QCOMPARE(int(stunNatType(&stunServer, &preserve, &hairpin, 0, &natSource)), int(StunTypeOpen));
    QVERIFY(preserve);
    QCOMPARE(natSource.addr, kLoopback);
}

QTEST_GUILESS_MAIN(TstStun)
#include "tst_stun.moc"
