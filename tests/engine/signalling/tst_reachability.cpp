// Public-address lookup and port reachability tests on loopback.
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

#include "engine/signalling/upnpio.h"

namespace {

QNetworkAddressEntry entry(const char *ip, int prefix)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(QString::fromLatin1(ip)));
    e.setPrefixLength(prefix);
    return e;
}

// On loopback 127.0.0.1 counts as the global address, so a test sends to it.
std::unique_ptr<UPnPio> loopbackIo()
{
    return std::make_unique<UPnPio>(QList<QNetworkAddressEntry> { entry("127.0.0.1", 8) }, nullptr);
}

quint16 freeUdpPort(const QHostAddress &a)
{
    QUdpSocket s;
    return s.bind(a, 0) ? s.localPort() : 0;
}

quint16 freeTcpPort(const QHostAddress &a)
{
    QTcpServer s;
    return s.listen(a, 0) ? s.serverPort() : 0;
}

bool udpPortFree(const QHostAddress &a, quint16 port)
{
    QUdpSocket s;
    return s.bind(a, port);
}

bool tcpPortFree(const QHostAddress &a, quint16 port)
{
    QTcpServer s;
    return s.listen(a, port);
}

// Whether a test of io listens on port: a port found free can be taken by another program before
// the test binds it, and such a run says nothing about the code under test.
bool testHoldsPort(const UPnPio &io, quint16 port, bool tcp)
{
    if (tcp) {
        for (const QTcpServer *s : io.findChildren<QTcpServer *>()) {
            if (s->isListening() && s->serverPort() == port)
                return true;
        }
        return false;
    }
    for (const QUdpSocket *s : io.findChildren<QUdpSocket *>()) {
        if (s->state() == QAbstractSocket::BoundState && s->localPort() == port)
            return true;
    }
    return false;
}

// An HTTP server answering every request with one fixed reply; it records the requests.
class OneReplyServer : public QTcpServer
{
public:
    explicit OneReplyServer(QByteArray reply)
        : m_reply(std::move(reply))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QIODevice::readyRead, s, [this, s] {
                    requests += s->readAll();
                    if (!requests.contains("\r\n\r\n"))
                        return;
                    s->write(m_reply);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QByteArray requests;

private:
    QByteArray m_reply;
};

const QHostAddress kLo(QStringLiteral("127.0.0.1"));
const QHostAddress kLo2(QStringLiteral("127.0.0.2"));

} // namespace

class TstReachability : public QObject
{
    Q_OBJECT

private slots:
    void init() { MiniGetter::setDefaultTimeout(10000); }
    // Every exchange ends (by its reply or its time-out) and its client goes.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(MiniGetter::liveCount(), 0, 20000); }
    void noGlobalAddressFailsAtOnce();
    void reachable_data();
    void reachable();
    void unreachableEndsByItsTimeout_data();
    void unreachableEndsByItsTimeout();
    void strangerEndsUdpTestAtOnce();
    void overlappingTestsKeepTheirOwnWindow();
    void lookupSetsPublicAddress();
    void failedLookupKeepsAddress_data();
    void failedLookupKeepsAddress();
};

void TstReachability::noGlobalAddressFailsAtOnce()
{
    UPnPio io(QList<QNetworkAddressEntry> { entry("10.1.2.3", 8) }, nullptr);
    QSignalSpy result(&io, &UPnPio::portTestresult);
    QHostAddress local(QStringLiteral("10.1.2.3"));
    io.testForPortReachable(local, 5004, false);
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.at(0), (QList<QVariant> { false, 5004, false }));
    QCOMPARE(io.pendingTestCount(), 0);
    QCOMPARE(io.lastWanip(), QString());
    QCOMPARE(io.lastError, QStringLiteral("No UPNP router response"));
    io.setPortForward(5004, false); // no gateway: nothing to ask, nothing kept
    QVERIFY(io.ownForwards().isEmpty());
    QCOMPARE(io.infoRouterPath(), QStringLiteral(" -> "));
}

void TstReachability::reachable_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("udp") << false;
    QTest::newRow("tcp") << true;
}

void TstReachability::reachable()
{
    QFETCH(bool, tcp);
    std::unique_ptr<UPnPio> io;
    std::unique_ptr<QSignalSpy> spy;
    quint16 port = 0;
    for (int attempt = 0; attempt < 10 && port == 0; ++attempt) {
        io = loopbackIo();
        io->setPortTestWindow(15000);
        spy = std::make_unique<QSignalSpy>(io.get(), &UPnPio::portTestresult);
        const quint16 candidate = tcp ? freeTcpPort(kLo) : freeUdpPort(kLo);
        QVERIFY(candidate != 0);
        QHostAddress local = kLo;
        io->testForPortReachable(local, candidate, tcp);
        if (testHoldsPort(*io, candidate, tcp))
            port = candidate;
    }
    QVERIFY(port != 0);
    QSignalSpy &result = *spy;
    QCOMPARE(io->testTcp, tcp);
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
    QCOMPARE(result.at(0), (QList<QVariant> { false, int(port), true }));
    QCOMPARE(io->pendingTestCount(), 0);
    // The test's server or socket is gone with the test.
    QTRY_VERIFY_WITH_TIMEOUT(tcp ? tcpPortFree(kLo, port) : udpPortFree(kLo, port), 10000);
    QTest::qWait(50);
    QCOMPARE(result.count(), 1);
}

void TstReachability::unreachableEndsByItsTimeout_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("udp") << false;
    QTest::newRow("tcp") << true;
}

void TstReachability::unreachableEndsByItsTimeout()
{
    QFETCH(bool, tcp);
    auto io = loopbackIo();
    io->setPortTestWindow(200);
    QSignalSpy result(io.get(), &UPnPio::portTestresult);
    // Listening on 127.0.0.2 while the traffic goes to the global address 127.0.0.1.
    const quint16 port = tcp ? freeTcpPort(kLo2) : freeUdpPort(kLo2);
    QVERIFY(port != 0);
    QHostAddress local = kLo2;
    io->testForPortReachable(local, port, tcp);
    QCOMPARE(io->pendingTestCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
    QCOMPARE(result.at(0), (QList<QVariant> { false, int(port), false }));
    QCOMPARE(io->pendingTestCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(tcp ? tcpPortFree(kLo2, port) : udpPortFree(kLo2, port), 10000);
}

void TstReachability::strangerEndsUdpTestAtOnce()
{
    std::unique_ptr<UPnPio> io;
    std::unique_ptr<QSignalSpy> spy;
    quint16 port = 0;
    for (int attempt = 0; attempt < 10 && port == 0; ++attempt) {
        io = loopbackIo();
        io->setPortTestWindow(45000);
        spy = std::make_unique<QSignalSpy>(io.get(), &UPnPio::portTestresult);
        const quint16 candidate = freeUdpPort(kLo2);
        QHostAddress local = kLo2;
        io->testForPortReachable(local, candidate, false);
        if (candidate != 0 && testHoldsPort(*io, candidate, false))
            port = candidate;
    }
    QVERIFY(port != 0);
    QSignalSpy &result = *spy;
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    stranger.writeDatagram("M-SEARCH * HTTP/1.1\r\n", kLo2, port);
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 20000);
    QCOMPARE(result.at(0), (QList<QVariant> { false, int(port), false }));
    QCOMPARE(io->pendingTestCount(), 0);
}

void TstReachability::overlappingTestsKeepTheirOwnWindow()
{
    std::unique_ptr<UPnPio> io;
    std::unique_ptr<QSignalSpy> spy;
    quint16 longPort = 0;
    quint16 shortPort = 0;
    for (int attempt = 0; attempt < 10 && longPort == 0; ++attempt) {
        io = loopbackIo();
        spy = std::make_unique<QSignalSpy>(io.get(), &UPnPio::portTestresult);
        const quint16 candidate = freeUdpPort(kLo2);
        shortPort = freeUdpPort(kLo2);
        QVERIFY(candidate != shortPort);
        QHostAddress local = kLo2;
        io->setPortTestWindow(45000);
        io->testForPortReachable(local, candidate, false);
        io->setPortTestWindow(100);
        io->testForPortReachable(local, shortPort, false);
        // Only the long test needs its port: the short one ends by its time-out either way.
        if (candidate != 0 && testHoldsPort(*io, candidate, false))
            longPort = candidate;
    }
    QVERIFY(longPort != 0);
    QSignalSpy &result = *spy;
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
    QCOMPARE(result.at(0), (QList<QVariant> { false, int(shortPort), false }));
    QCOMPARE(io->pendingTestCount(), 1);
    // The longer test still waits; its traffic from the global address arrives now.
    QUdpSocket global;
    QVERIFY(global.bind(kLo, 0));
    global.writeDatagram("M-SEARCH * HTTP/1.1\r\n", kLo2, longPort);
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 2, 15000);
    QCOMPARE(result.at(1), (QList<QVariant> { false, int(longPort), true }));
}

void TstReachability::lookupSetsPublicAddress()
{
    OneReplyServer server("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n203.0.113.7\n");
    QVERIFY(server.listen(kLo, 0));
    // Only a private interface address and no gateway: the lookup is the only global address.
    UPnPio io(QList<QNetworkAddressEntry> { entry("10.1.2.3", 8) }, nullptr);
    io.setLookupUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/ip").arg(server.serverPort())));
    QCOMPARE(io.globalWANip(false), QString());
    QSignalSpy refresh(&io, &UPnPio::newRouterForwarding);
    io.GetWANaddressByIfConfig();
    QTRY_COMPARE_WITH_TIMEOUT(refresh.count(), 1, 15000);
    QCOMPARE(refresh.at(0).at(0).toString(), QString());
    QVERIFY(refresh.at(0).at(1).value<QList<UPnPForward>>().isEmpty());
    QCOMPARE(server.requests,
        QByteArray("GET /ip HTTP/1.1\r\nHost: 127.0.0.1:") + QByteArray::number(server.serverPort())
            + "\r\nConnection: Close\r\n\r\n");
    QCOMPARE(io.publicAddress, QHostAddress(QStringLiteral("203.0.113.7")));
    QCOMPARE(io.localAddress, kLo);
    QCOMPARE(io.globalWANip(false), QStringLiteral("203.0.113.7"));
    QCOMPARE(io.globalWANip(true), QString());
    QCOMPARE(io.localIp(), QStringLiteral("127.0.0.1"));
    QCOMPARE(io.infoRouterPath(), QStringLiteral("127.0.0.1 -> 203.0.113.7"));
}

void TstReachability::failedLookupKeepsAddress_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("listen");
    QTest::newRow("status 404") << QByteArray("HTTP/1.1 404 Not Found\r\n\r\n8.8.8.8\n") << true;
    QTest::newRow("not an address") << QByteArray("HTTP/1.1 200 OK\r\n\r\n<b>hello</b>\n") << true;
    QTest::newRow("refused") << QByteArray() << false;
}

void TstReachability::failedLookupKeepsAddress()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, listen);
    OneReplyServer server(reply);
    // Bound but not listening: connections to it are refused, and no other program can start
    // listening there while the test runs.
    QTcpSocket closed;
    quint16 port = 0;
    if (listen) {
        QVERIFY(server.listen(kLo, 0));
        port = server.serverPort();
    } else {
        QVERIFY(closed.bind(kLo, 0, QAbstractSocket::DontShareAddress));
        port = closed.localPort();
    }
    auto io = loopbackIo();
    io->setLookupUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/ip").arg(port)));
    QSignalSpy refresh(io.get(), &UPnPio::newRouterForwarding);
    io->GetWANaddressByIfConfig();
    QTRY_COMPARE_WITH_TIMEOUT(refresh.count(), 1, 15000);
    QVERIFY(io->publicAddress.isNull());
    QCOMPARE(io->localAddress, kLo);
}

QTEST_GUILESS_MAIN(TstReachability)
#include "tst_reachability.moc"
