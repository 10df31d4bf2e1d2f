// Discovery, description, table walk and mapping control against the test gateway on loopback.
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

#include "engine/signalling/upnpio.h"
#include "fakeigd.h"

namespace {

const QHostAddress kLo(QStringLiteral("127.0.0.1"));

QNetworkAddressEntry entry(const char *ip, int prefix)
{
    QNetworkAddressEntry e;
    e.setIp(QHostAddress(QString::fromLatin1(ip)));
    e.setPrefixLength(prefix);
    return e;
}

UPnPForward mapping(int ext, const char *proto, int internal, const char *client, const char *desc)
{
    return UPnPForward { QString(), QString::number(ext), QString::fromLatin1(proto),
        QString::number(internal), QString::fromLatin1(client), QStringLiteral("1"),
        QString::fromLatin1(desc), QStringLiteral("0") };
}

// A discovery object on loopback whose searches go to the gateway's SSDP port.
std::unique_ptr<UPnPio> makeIo(quint16 ssdpPort)
{
    auto io
        = std::make_unique<UPnPio>(QList<QNetworkAddressEntry> { entry("127.0.0.1", 8) }, nullptr);
    io->setDiscoveryPort(ssdpPort);
    return io;
}

} // namespace

class TstUpnpGateway : public QObject
{
    Q_OBJECT

private slots:
    void init() { MiniGetter::setDefaultTimeout(10000); }
    // Every exchange ends (by its reply or its time-out) and its client goes.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(MiniGetter::liveCount(), 0, 20000); }
    void searchDatagram();
    void discoveryReadsTable_data();
    void discoveryReadsTable();
    void exactRequests();
    void answerMustComeFromItsGateway();
    void brokenDescriptionStopsThere();
    void failedExchangesEnd_data();
    void failedExchangesEnd();
    void oversizedReplyFails();
    void addAndFaults();
    void walkIsBounded();
    void leaseAndRelease();
    void destructorRemovesMappings();
    void leaseIsRenewed();
    void cascadeOverTwoGateways();
    void forwardedPortFollowsMapping();
    void privateWanFallsBackToInterface();
    void udpTestUsesTheMappedPort();
};

void TstUpnpGateway::searchDatagram()
{
    QUdpSocket listener;
    QVERIFY(listener.bind(kLo, 0));
    auto io = makeIo(listener.localPort());
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(listener.hasPendingDatagrams(), 10000);
    QByteArray d(static_cast<qsizetype>(listener.pendingDatagramSize()), '\0');
    listener.readDatagram(d.data(), d.size());
    QCOMPARE(d.size(), 137);
    QCOMPARE(d,
        QByteArray("M-SEARCH * HTTP/1.1\r\nHost: 239.255.255.250:1900\r\n"
                   "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
                   "Man: \"ssdp:discover\"\r\nMX: 3\r\n\r\n"));
}

void TstUpnpGateway::discoveryReadsTable_data()
{
    QTest::addColumn<int>("transfer");
    QTest::addColumn<bool>("ppp");
    QTest::newRow("plain") << int(FakeIgd::Transfer::Plain) << false;
    QTest::newRow("chunked") << int(FakeIgd::Transfer::Chunked) << false;
    QTest::newRow("kept open, with length") << int(FakeIgd::Transfer::KeepOpenWithLength) << false;
    QTest::newRow("kept open, envelope only")
        << int(FakeIgd::Transfer::KeepOpenEnvelopeOnly) << false;
    QTest::newRow("ppp only, chunked") << int(FakeIgd::Transfer::Chunked) << true;
}

void TstUpnpGateway::discoveryReadsTable()
{
    QFETCH(int, transfer);
    QFETCH(bool, ppp);
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    igd.transfer = static_cast<FakeIgd::Transfer>(transfer);
    igd.pppOnly = ppp;
    igd.ssdpRepeats = 3;
    igd.table = { mapping(5004, "UDP", 5004, "127.0.0.1", "a"),
        mapping(6000, "TCP", 22, "127.0.0.5", "b"), mapping(7000, "UDP", 7000, "127.0.0.6", "c") };
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy discovered(io.get(), &UPnPio::newRouterDiscovered);
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));

    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    QCOMPARE(discovered.count(), 1);
    QCOMPARE(discovered.at(0).at(0).toInt(), 0);
    QCOMPARE(io->routers.size(), 1);
    QCOMPARE(forwarding.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(forwarding.at(0).at(1).value<QList<UPnPForward>>(), igd.table);
    QCOMPARE(igd.mappingIndexes, (QList<int> { 0, 1, 2, 3 }));

    UPnPRouter *r = io->lastRouter();
    QVERIFY(r);
    const QString service
        = ppp ? QStringLiteral("WANPPPConnection") : QStringLiteral("WANIPConnection");
    QCOMPARE(r->getServiceType(), service);
    QCOMPARE(
        r->getControlUrl(), ppp ? QStringLiteral("/ctl/PPPConn") : QStringLiteral("/ctl/IPConn"));
    QCOMPARE(r->getServer(), QStringLiteral("Test/1.0 UPnP/1.1 FakeIgd/1.0"));
    for (const QString &action : std::as_const(igd.actions))
        QVERIFY2(
            action.startsWith(QStringLiteral("urn:schemas-upnp-org:service:%1:1#").arg(service)),
            qPrintable(action));
    QCOMPARE(io->lastWanip(), QStringLiteral("81.2.3.4"));
    QCOMPARE(io->globalWANip(false), QStringLiteral("81.2.3.4"));
    QCOMPARE(io->localIp(), QStringLiteral("127.0.0.1"));
    QCOMPARE(r->getNetmask(), QHostAddress(QStringLiteral("255.0.0.0")));
    QCOMPARE(io->infoRouterPath(), QStringLiteral("127.0.0.1 -> 127.0.0.1 -> 81.2.3.4"));
    QCOMPARE(io->at(QStringLiteral("127.0.0.1")), r);
    QCOMPARE(io->at(1), nullptr);
    QCOMPARE(r->getForward(2).externalPort, QStringLiteral("7000"));
    QCOMPARE(r->getForward(3), UPnPForward());
    // A public WAN address ends the search for further gateways.
    QCOMPARE(igd.searches, 1);
}

void TstUpnpGateway::exactRequests()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    QVERIFY(igd.requests.size() >= 3);
    const QString port = QString::number(igd.httpPort());
    QCOMPARE(igd.requests.at(0),
        QStringLiteral(
            "GET /rootDesc.xml HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nConnection: Close\r\n\r\n")
            .arg(port));
    const QString body = QStringLiteral(
        "<?xml version=\"1.0\"?>\r\n<s:Envelope "
        "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>"
        "<u:GetExternalIPAddress xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"/>"
        "</s:Body></s:Envelope>");
    const QString post = QStringLiteral("POST /ctl/IPConn HTTP/1.1\r\nHOST: 127.0.0.1:%1\r\n"
                                        "Content-length: %2\r\nContent-Type: text/xml\r\n"
                                        "Connection: Close\r\nSOAPAction: "
                                        "\"urn:schemas-upnp-org:service:WANIPConnection:1"
                                        "#GetExternalIPAddress\"\r\n\r\n")
                             .arg(port)
                             .arg(body.size())
        + body;
    QCOMPARE(igd.requests.at(1).left(post.size()), post);
    QVERIFY(igd.requests.at(2).contains(
        QStringLiteral("<u:GetGenericPortMappingEntry xmlns:u=\"urn:schemas-upnp-org:service:"
                       "WANIPConnection:1\"><NewPortMappingIndex>0</NewPortMappingIndex>"
                       "</u:GetGenericPortMappingEntry></s:Body></s:Envelope>")));
}

void TstUpnpGateway::answerMustComeFromItsGateway()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    QUdpSocket responder;
    QVERIFY(responder.bind(kLo, 0));
    auto io = makeIo(responder.localPort());
    QSignalSpy discovered(io.get(), &UPnPio::newRouterDiscovered);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(responder.hasPendingDatagrams(), 10000);
    QHostAddress from;
    quint16 fromPort = 0;
    QByteArray d(static_cast<qsizetype>(responder.pendingDatagramSize()), '\0');
    responder.readDatagram(d.data(), d.size(), &from, &fromPort);
    // An answer naming another host than its sender, then the genuine one.
    responder.writeDatagram(
        igd.ssdpAnswer(QStringLiteral("http://127.0.0.2:%1/rootDesc.xml").arg(igd.httpPort())),
        from, fromPort);
    responder.writeDatagram(
        igd.ssdpAnswer(QStringLiteral("http://localhost:%1/rootDesc.xml").arg(igd.httpPort())),
        from, fromPort);
    responder.writeDatagram(igd.ssdpAnswer(), from, fromPort);
    QTRY_COMPARE_WITH_TIMEOUT(discovered.count(), 1, 10000);
    QCOMPARE(io->routers.size(), 1);
    QCOMPARE(io->routers.first()->getGatewayip(), QStringLiteral("127.0.0.1"));
}

void TstUpnpGateway::brokenDescriptionStopsThere()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    igd.garbageDescription = true;
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(igd.requests.size(), 1, 10000);
    QTest::qWait(300);
    QCOMPARE(igd.requests.size(), 1);
    QVERIFY(igd.actions.isEmpty());
    QCOMPARE(forwarding.count(), 0);
    QVERIFY(io->lastRouter()->getControlUrl().isEmpty());
    QVERIFY(io->lastWanip().isEmpty());
}

void TstUpnpGateway::failedExchangesEnd_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("silent peer") << false;
    QTest::newRow("connection refused") << true;
}

void TstUpnpGateway::failedExchangesEnd()
{
    QFETCH(bool, refused);
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    igd.silent = true;
    quint16 port = igd.httpPort();
    // Bound but not listening: connections to it are refused, and no other program can start
    // listening there while the test runs.
    QTcpSocket closed;
    if (refused) {
        QVERIFY(closed.bind(kLo, 0, QAbstractSocket::DontShareAddress));
        port = closed.localPort();
    }
    auto *getter = new MiniGetter(entry("127.0.0.1", 8));
    getter->setTimeout(500);
    QSignalSpy finished(getter, &MiniGetter::finished);
    getter->wget(QUrl(QStringLiteral("http://127.0.0.1:%1/rootDesc.xml").arg(port)));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(getter->status(), 0);
    QVERIFY(!getter->failure().isEmpty());
    QVERIFY(getter->replyBody().isEmpty());
    QTest::qWait(700); // the time-out has passed: it must not end the exchange a second time
    QCOMPARE(finished.count(), 1);
    delete getter;

    // A client whose receiver is gone cleans up after itself (the leak check sees it).
    auto *orphan = new MiniGetter(entry("127.0.0.1", 8));
    orphan->setTimeout(200);
    QPointer<MiniGetter> watch(orphan);
    orphan->wget(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
    QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 10000);
}

void TstUpnpGateway::oversizedReplyFails()
{
    QTcpServer server;
    QVERIFY(server.listen(kLo, 0));
    connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *s = server.nextPendingConnection();
        s->write("HTTP/1.1 200 OK\r\n\r\n");
        s->write(QByteArray(MiniGetter::kMaxReplyBytes + 10, 'x'));
    });
    MiniGetter getter(entry("127.0.0.1", 8));
    QSignalSpy finished(&getter, &MiniGetter::finished);
    getter.wget(QUrl(QStringLiteral("http://127.0.0.1:%1/big").arg(server.serverPort())));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    QCOMPARE(getter.status(), 0);
}

void TstUpnpGateway::addAndFaults()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    QSignalSpy messages(io.get(), &UPnPio::userMessage);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    UPnPRouter *r = io->lastRouter();

    r->addFwd(mapping(5010, "UDP", 5010, "127.0.0.1", "x"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 2, 15000);
    QCOMPARE(r->size(), 1);
    QCOMPARE(r->getForward(0).externalPort, QStringLiteral("5010"));

    igd.addFaultCode = 718;
    igd.addFaultText = QStringLiteral("ConflictInMappingEntry <a href=\"http://evil/\">here</a>");
    r->addFwd(mapping(5011, "UDP", 5011, "127.0.0.1", "y"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 15000);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("UPnP"));
    const QString text = messages.at(0).at(1).toString();
    QVERIFY2(
        text.startsWith(QStringLiteral(
            "<b>Unable to add Port-Forwarding:</b><br><br><i>718</i> <i>ConflictInMappingEntry "
            "&lt;a href=&quot;http://evil/&quot;&gt;here&lt;/a&gt;</i> <br><br>You can try setting "
            "the ")),
        qPrintable(text));
    QVERIFY(text.contains(
        QStringLiteral(">port-forward rule</a> yourself in <a href=\"http://127.0.0.1/\">"
                       "your router</a>")));
    QVERIFY(!text.contains(QStringLiteral("evil/\"")));

    igd.addFaultCode = 606;
    igd.addFaultText = QStringLiteral("Action not authorized (unknown client)");
    r->addFwd(mapping(5012, "UDP", 5012, "127.0.0.1", "z"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 2, 15000);
    QVERIFY(messages.at(1).at(1).toString().contains(QStringLiteral(
        "<br>Check if this PC (<i>127.0.0.1</i> ) has port-forward privileges on your "
        "router (<i>127.0.0.1</i> )")));

    r->removeFwd(mapping(9999, "UDP", 9999, "127.0.0.1", "none"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 3, 15000);
    QCOMPARE(messages.at(2).at(1).toString(),
        QStringLiteral("Unable to remove Port-Forwarding: <i>714</i> <i>NoSuchEntryInArray</i> "));
}

void TstUpnpGateway::walkIsBounded()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    igd.endlessTable = true;
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 50000);
    QCOMPARE(
        forwarding.at(0).at(1).value<QList<UPnPForward>>().size(), UPnPRouter::kMaxMappingEntries);
    QCOMPARE(igd.mappingIndexes.size(), UPnPRouter::kMaxMappingEntries);
}

void TstUpnpGateway::leaseAndRelease()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);

    io->setPortForward(5004, false);
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 2, 15000);
    QCOMPARE(igd.table.size(), 1);
    const UPnPForward made = igd.table.first();
    QCOMPARE(made.externalPort, QStringLiteral("5004"));
    QCOMPARE(made.internalPort, QStringLiteral("5004"));
    QCOMPARE(made.protocol, QStringLiteral("UDP"));
    QCOMPARE(made.internalClient, QStringLiteral("127.0.0.1"));
    QCOMPARE(made.enabled, QStringLiteral("1"));
    QCOMPARE(made.description, QStringLiteral("tesk5004u"));
    QCOMPARE(made.remoteHost, QString());
    QCOMPARE(made.leaseDuration, QString::number(UPnPio::kLeaseSeconds));
    QVERIFY(UPnPio::kLeaseSeconds > 0);
    QCOMPARE(io->ownForwards().size(), 1);

    io->releaseForwards();
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 3, 15000);
    QVERIFY(igd.table.isEmpty());
    QVERIFY(io->ownForwards().isEmpty());
    QVERIFY(igd.actions.last().endsWith(QStringLiteral("#GetGenericPortMappingEntry")));
    QVERIFY(igd.actions.contains(
        QStringLiteral("urn:schemas-upnp-org:service:WANIPConnection:1#DeletePortMapping")));
}

void TstUpnpGateway::destructorRemovesMappings()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    io->setPortForward(5006, true);
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 2, 15000);
    QCOMPARE(igd.table.size(), 1);
    QCOMPARE(igd.table.first().description, QStringLiteral("tesk5006t"));
    io.reset();
    QTRY_VERIFY_WITH_TIMEOUT(igd.table.isEmpty(), 15000);
}

void TstUpnpGateway::leaseIsRenewed()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    auto io = makeIo(igd.ssdpPort());
    io->setLeaseSeconds(4);
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    io->setPortForward(5020, false);
    const auto additions = [&igd] {
        return igd.actions.count(
            QStringLiteral("urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping"));
    };
    QTRY_COMPARE_WITH_TIMEOUT(additions(), 1, 15000);
    QCOMPARE(igd.table.first().leaseDuration, QStringLiteral("4"));
    // Renewed at half the lease while wanted (the release below comes right after a renewal,
    // long before the next one)...
    QTRY_VERIFY_WITH_TIMEOUT(additions() >= 3, 20000);
    QCOMPARE(igd.table.size(), 1);
    // ...and no more once released.
    io->releaseForwards();
    QTRY_VERIFY_WITH_TIMEOUT(igd.table.isEmpty(), 15000);
    const qsizetype after = additions();
    QTest::qWait(1500);
    QCOMPARE(additions(), after);
}

void TstUpnpGateway::cascadeOverTwoGateways()
{
    // Both answer on the same SSDP port; one free on 127.0.0.1 may be taken on 127.0.0.2.
    std::unique_ptr<FakeIgd> firstIgd, secondIgd;
    for (int attempt = 0; attempt < 20 && !(secondIgd && secondIgd->isValid()); ++attempt) {
        firstIgd = std::make_unique<FakeIgd>(kLo);
        QVERIFY(firstIgd->isValid());
        secondIgd = std::make_unique<FakeIgd>(
            QHostAddress(QStringLiteral("127.0.0.2")), firstIgd->ssdpPort());
    }
    QVERIFY(secondIgd->isValid());
    FakeIgd &first = *firstIgd;
    FakeIgd &second = *secondIgd;
    first.wanAddress = QStringLiteral("127.0.0.9");
    auto io = makeIo(first.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    io->discover(QStringLiteral("127.0.0.2"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 2, 15000);
    QCOMPARE(io->routers.size(), 2);
    QCOMPARE(
        io->infoRouterPath(), QStringLiteral("127.0.0.1 -> 127.0.0.1 -> 127.0.0.2 -> 81.2.3.4"));

    io->setPortForward(5004, false);
    QTRY_VERIFY_WITH_TIMEOUT(first.table.size() == 1 && second.table.size() == 1, 15000);
    QCOMPARE(first.table.first().internalClient, QStringLiteral("127.0.0.1"));
    QCOMPARE(second.table.first().internalClient, QStringLiteral("127.0.0.9"));
    QCOMPARE(second.table.first().internalPort, QStringLiteral("5004"));
    QCOMPARE(second.table.first().externalPort, QStringLiteral("5004"));
    QCOMPARE(second.table.first().description, QStringLiteral("tesk5004u"));
}

void TstUpnpGateway::forwardedPortFollowsMapping()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    igd.table = { mapping(6000, "udp", 5004, "127.0.0.1", "m"),
        mapping(7000, "UDP", 5005, "127.0.0.1", "off") };
    igd.table[1].enabled = QStringLiteral("0");
    auto io = makeIo(igd.ssdpPort());
    QCOMPARE(io->testForPortForwarded(5004), 0); // no gateway yet
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    QCOMPARE(io->testForPortForwarded(5004), 6000);
    QCOMPARE(io->testForPortForwarded(5005), 0); // disabled mapping
    QCOMPARE(io->testForPortForwarded(5008), 0);
}

void TstUpnpGateway::privateWanFallsBackToInterface()
{
    FakeIgd igd(kLo);
    QVERIFY(igd.isValid());
    igd.wanAddress = QStringLiteral("10.0.0.5");
    auto io = makeIo(igd.ssdpPort());
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
    QCOMPARE(io->lastWanip(), QStringLiteral("10.0.0.5"));
    // On loopback 127.0.0.1 is this interface's own non-private address.
    QCOMPARE(io->globalWANip(false), QStringLiteral("127.0.0.1"));
}

void TstUpnpGateway::udpTestUsesTheMappedPort()
{
    QUdpSocket outside; // where the gateway's external port would be
    QVERIFY(outside.bind(kLo, 0));
    const quint16 external = outside.localPort();
    // The internal port is found free and bound later by the test under way; another program
    // can take it in between, and then the whole exchange is tried again with another port.
    quint16 internal = 0;
    std::unique_ptr<FakeIgd> igdHolder;
    std::unique_ptr<UPnPio> io;
    std::unique_ptr<QSignalSpy> spy;
    bool bound = false;
    for (int attempt = 0; attempt < 10 && !bound; ++attempt) {
        {
            QUdpSocket probe;
            QVERIFY(probe.bind(kLo, 0));
            internal = probe.localPort();
        }
        io.reset();
        igdHolder = std::make_unique<FakeIgd>(kLo);
        FakeIgd &igd = *igdHolder;
        QVERIFY(igd.isValid());
        igd.wanAddress = QStringLiteral("127.0.0.1");
        igd.table = { mapping(external, "UDP", internal, "127.0.0.1", "mapped") };
        io = makeIo(igd.ssdpPort());
        QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
        io->discover(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(forwarding.count(), 1, 15000);
        QCOMPARE(io->testForPortForwarded(internal), int(external));

        spy = std::make_unique<QSignalSpy>(io.get(), &UPnPio::portTestresult);
        io->setPortTestWindow(45000);
        QHostAddress local = kLo;
        io->testForPortReachable(local, internal, false);
        for (const QUdpSocket *s : io->findChildren<QUdpSocket *>())
            bound = bound
                || (s->state() == QAbstractSocket::BoundState && s->localPort() == internal);
        // A test datagram of a failed round must not be taken for the next one's.
        QTRY_VERIFY_WITH_TIMEOUT(outside.hasPendingDatagrams(), 15000);
        if (!bound)
            outside.readDatagram(nullptr, 0);
    }
    QVERIFY(bound);
    QSignalSpy &result = *spy;
    // The test datagram goes to the external port; passing it on to the internal port from the
    // global address plays the gateway's part.
    QTRY_VERIFY_WITH_TIMEOUT(outside.hasPendingDatagrams(), 15000);
    QByteArray d(static_cast<qsizetype>(outside.pendingDatagramSize()), '\0');
    outside.readDatagram(d.data(), d.size());
    QVERIFY(d.startsWith("M-SEARCH"));
    outside.writeDatagram(d, kLo, internal);
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
    QCOMPARE(result.at(0), (QList<QVariant> { false, int(external), true }));
}

QTEST_GUILESS_MAIN(TstUpnpGateway)
#include "tst_upnpgateway.moc"
