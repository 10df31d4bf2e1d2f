// Address rules of the discovery object and the readers of gateway replies.
#include <QtTest>

#include "engine/signalling/httpmini.h"
#include "engine/signalling/upnpio.h"
#include "engine/signalling/upnpparse.h"

class TstUpnpParse : public QObject
{
    Q_OBJECT

private slots:
    void isPrivate_data();
    void isPrivate();
    void toGateway();
    void inSameSubnet_data();
    void inSameSubnet();
    void ssdpAnswer_data();
    void ssdpAnswer();
    void description_data();
    void description();
    void mappingEntry();
    void faultText_data();
    void faultText();
    void externalAddress_data();
    void externalAddress();
    void httpReply_data();
    void httpReply();
    void completeLength_data();
    void completeLength();
};

void TstUpnpParse::isPrivate_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("priv");
    for (const char *a : { "10.1.2.3", "100.64.0.1", "100.127.255.255", "169.254.7.7", "172.16.0.1",
             "172.31.255.255", "192.168.0.1", "198.18.0.1", "198.19.1.1", "0.1.2.3", "fe80::1",
             "fd12::1" })
        QTest::newRow(a) << QString::fromLatin1(a) << true;
    for (const char *a : { "100.128.0.1", "172.15.0.1", "172.32.0.1", "198.20.0.1", "8.8.8.8",
             "127.0.0.1", "2001:db8::1", "FE80::1", "1.2.3", "", "100.99999999999.0.1" })
        QTest::newRow(*a ? a : "empty") << QString::fromLatin1(a) << false;
}

void TstUpnpParse::isPrivate()
{
    QFETCH(QString, address);
    QFETCH(bool, priv);
    QCOMPARE(UPnPio::isPrivate(address), priv);
}

void TstUpnpParse::toGateway()
{
    QCOMPARE(UPnPio::toGateway(QStringLiteral("192.168.1.37"), 0), QStringLiteral("192.168.1.1"));
    QCOMPARE(UPnPio::toGateway(QStringLiteral("192.168.1.37"), 1), QStringLiteral("192.168.1.254"));
    QCOMPARE(UPnPio::toGateway(QStringLiteral("10.0.0.5"), 7), QStringLiteral("10.0.0.254"));
    QCOMPARE(UPnPio::toGateway(QStringLiteral("nodots"), 0), QString());
}

void TstUpnpParse::inSameSubnet_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("same");
    QTest::newRow("same /24") << "192.168.1.1"
                              << "192.168.1.50"
                              << "255.255.255.0" << true;
    QTest::newRow("other /24") << "192.168.1.1"
                               << "192.168.2.50"
                               << "255.255.255.0" << false;
    QTest::newRow("same /16") << "192.168.1.1"
                              << "192.168.2.50"
                              << "255.255.0.0" << true;
    QTest::newRow("three parts") << "192.168.1.1"
                                 << "192.168.1"
                                 << "255.255.255.0" << false;
    QTest::newRow("empty mask") << "10.0.0.1"
                                << "10.0.1.1"
                                << "" << false;
}

void TstUpnpParse::inSameSubnet()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, mask);
    QFETCH(bool, same);
    QCOMPARE(UPnPio::inSameSubnet(a, b, mask), same);
}

void TstUpnpParse::ssdpAnswer_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("server");
    const QByteArray st = "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n";
    QTest::newRow("answer") << QByteArray("HTTP/1.1 200 OK\r\n" + st
        + "LOCATION: http://192.168.1.1:5000/rootDesc.xml\r\n"
          "SERVER: Linux UPnP/1.1 Box/2.0\r\n\r\n")
                            << true << "http://192.168.1.1:5000/rootDesc.xml"
                            << "Linux UPnP/1.1 Box/2.0";
    QTest::newRow("notify") << QByteArray(
        "NOTIFY * HTTP/1.1\r\nNT: urn:schemas-upnp-org:device:"
        "InternetGatewayDevice:1\r\nLocation: http://10.0.0.1/d.xml\r\n"
        "Server: x\r\n\r\n") << true
                            << "http://10.0.0.1/d.xml"
                            << "x";
    QTest::newRow("own search") << QByteArray("M-SEARCH * HTTP/1.1\r\n" + st + "\r\n") << false
                                << QString() << QString();
    QTest::newRow("lower-case st") << QByteArray(
        "HTTP/1.1 200 OK\r\nst: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
        "LOCATION: http://192.168.1.1/\r\nSERVER: s\r\n\r\n")
                                   << false << QString() << QString();
    QTest::newRow("root device only")
        << QByteArray("HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: http://192.168.1.1/\r\n"
                      "SERVER: s\r\n\r\n")
        << false << QString() << QString();
    QTest::newRow("empty server") << QByteArray("HTTP/1.1 200 OK\r\n" + st
        + "LOCATION: http://192.168.1.1:5000/rootDesc.xml\r\n"
          "SERVER:   \r\n\r\n") << false
                                  << QString() << QString();
    QTest::newRow("no location") << QByteArray("HTTP/1.1 200 OK\r\n" + st + "SERVER: s\r\n\r\n")
                                 << true << QString() << "s";
    QTest::newRow("other first line")
        << QByteArray("GARBAGE\r\n" + st) << false << QString() << QString();
    QTest::newRow("empty") << QByteArray() << false << QString() << QString();
}

void TstUpnpParse::ssdpAnswer()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, taken);
    QFETCH(QString, location);
    QFETCH(QString, server);
    const std::optional<SsdpAnswer> a = parseSsdpAnswer(datagram);
    QCOMPARE(a.has_value(), taken);
    if (taken) {
        QCOMPARE(a->location, location);
        QCOMPARE(a->server, server);
    }
}

void TstUpnpParse::description_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("control");
    QTest::newRow("ip before ppp") << QByteArray(
        "<root><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1"
        "</serviceType><controlURL>/cmn</controlURL></service><service><SERVICETYPE>"
        "urn:schemas-upnp-org:service:WANIPConnection:1</SERVICETYPE><ControlUrl>/ip"
        "</ControlUrl></service><service><serviceType>urn:schemas-upnp-org:service:"
        "WANPPPConnection:1</serviceType><controlURL>/ppp</controlURL></service></root>")
                                   << true << "WANIPConnection"
                                   << "/ip";
    QTest::newRow("ppp only") << QByteArray("<root><serviceType>urn:schemas-upnp-org:service:"
                                            "WANPPPConnection:1</serviceType><controlURL>"
                                            "http://192.168.1.1:5000/ppp</controlURL></root>")
                              << true << "WANPPPConnection"
                              << "http://192.168.1.1:5000/ppp";
    QTest::newRow("no wan service")
        << QByteArray("<root><serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1"
                      "</serviceType><controlURL>/l3f</controlURL></root>")
        << false << QString() << QString();
    QTest::newRow("not xml") << QByteArray("<root><serviceType>WANIPConn") << false << QString()
                             << QString();
}

void TstUpnpParse::description()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, ok);
    QFETCH(QString, service);
    QFETCH(QString, control);
    const std::optional<WanService> s = parseDescription(xml);
    QCOMPARE(s.has_value(), ok);
    if (ok) {
        QCOMPARE(s->serviceType, service);
        QCOMPARE(s->controlUrl, control);
    }
}

void TstUpnpParse::mappingEntry()
{
    const QByteArray reply
        = "<?xml version=\"1.0\"?><s:Envelope><s:Body><u:GetGenericPortMappingEntryResponse>"
          "<NewRemoteHost></NewRemoteHost><NewExternalPort>6000</NewExternalPort>"
          "<NewProtocol>UDP</NewProtocol><NewInternalPort>5004</NewInternalPort>"
          "<NewInternalClient>192.168.1.20</NewInternalClient><NewEnabled>1</NewEnabled>"
          "<NewPortMappingDescription>tesk5004u</NewPortMappingDescription>"
          "<newleaseduration>99</newleaseduration>"
          "</u:GetGenericPortMappingEntryResponse></s:Body></s:Envelope>";
    const std::optional<UPnPForward> f = parseMappingEntry(reply);
    QVERIFY(f);
    QCOMPARE(f->externalPort, QStringLiteral("6000"));
    QCOMPARE(f->protocol, QStringLiteral("UDP"));
    QCOMPARE(f->internalPort, QStringLiteral("5004"));
    QCOMPARE(f->internalClient, QStringLiteral("192.168.1.20"));
    QCOMPARE(f->enabled, QStringLiteral("1"));
    QCOMPARE(f->description, QStringLiteral("tesk5004u"));
    QCOMPARE(f->leaseDuration, QString()); // element names are exact
    // Arguments before the response element are not part of the entry.
    QVERIFY(!parseMappingEntry("<NewExternalPort>1</NewExternalPort>"));
}

void TstUpnpParse::faultText_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("text");
    QTest::newRow("718") << QByteArray("<s:Fault><detail><UPnPError><errorCode>718</errorCode>"
                                       "<errorDescription>ConflictInMappingEntry</errorDescription>"
                                       "</UPnPError></detail></s:Fault>")
                         << "<i>718</i> <i>ConflictInMappingEntry</i> ";
    QTest::newRow("markup is text") << QByteArray(
        "<errorDescription>&lt;a href=\"x\"&gt;click&lt;/a&gt;"
        "</errorDescription>") << "<i>&lt;a href=&quot;x&quot;&gt;click&lt;/a&gt;</i> ";
    QTest::newRow("no fault") << QByteArray("<html>500</html>") << QString();
}

void TstUpnpParse::faultText()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, text);
    QCOMPARE(parseFaultText(xml), text);
}

void TstUpnpParse::externalAddress_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("address");
    QTest::newRow("v4") << QByteArray(
        "<r><newexternalipaddress>81.2.3.4</newexternalipaddress></r>")
                        << "81.2.3.4";
    QTest::newRow("garbage") << QByteArray(
        "<r><NewExternalIPAddress>x.y</NewExternalIPAddress></r>")
                             << QString();
    QTest::newRow("missing") << QByteArray("<r/>") << QString();
}

void TstUpnpParse::externalAddress()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, address);
    const QHostAddress a = parseExternalAddress(xml);
    QCOMPARE(a.isNull() ? QString() : a.toString(), address);
}

void TstUpnpParse::httpReply_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("two lines joined")
        << QByteArray("HTTP/1.1 200 OK\r\nA: b\r\nC: d\r\n\r\n<a>\r\n</a>") << 200
        << QByteArray("<a></a>");
    QTest::newRow("no status line") << QByteArray("hello\r\n\r\nbody") << 417 << QByteArray("body");
    QTest::newRow("non-numeric status")
        << QByteArray("HTTP/1.1 OK fine\r\n\r\n") << 417 << QByteArray();
    QTest::newRow("no blank line") << QByteArray("HTTP/1.1 500 E\r\nA: b") << 500 << QByteArray();
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           "4\r\n<a>x\r\n6;ext=1\r\n</a>\r\n\r\n0\r\n\r\n")
                             << 200 << QByteArray("<a>x</a>");
    QTest::newRow("chunked cut short")
        << QByteArray("HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n5\r\n<a>x</a>") << 200
        << QByteArray("<a>x<");
    QTest::newRow("chunk size too large")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nab")
        << 200 << QByteArray();
    QTest::newRow("bad chunk size")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\ncd")
        << 200 << QByteArray("ab");
    QTest::newRow("negative chunk size")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nabc") << 200
        << QByteArray();
    QTest::newRow("status in body ignored")
        << QByteArray("X\r\n\r\nHTTP/1.1 200 OK") << 417 << QByteArray("HTTP/1.1 200 OK");
}

void TstUpnpParse::httpReply()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const HttpReply r = parseHttpReply(raw);
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, body);
}

void TstUpnpParse::completeLength_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("length");
    QTest::newRow("header incomplete")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n") << -1;
    QTest::newRow("body incomplete")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nab") << -1;
    QTest::newRow("complete") << QByteArray("HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nab") << -2;
    QTest::newRow("no length") << QByteArray("HTTP/1.1 200 OK\r\n\r\nab") << -1;
    QTest::newRow("chunks open") << QByteArray(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        "2\r\nab\r\n") << -1;
    QTest::newRow("chunks done") << QByteArray(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        "2\r\nab\r\n0\r\n\r\n") << -2;
    QTest::newRow("huge length") << QByteArray(
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n")
                                 << -1;
}

void TstUpnpParse::completeLength()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, length);
    // -2: the whole input is one complete reply.
    QCOMPARE(completeHttpReplyLength(raw), length == -2 ? raw.size() : qsizetype(length));
}

QTEST_GUILESS_MAIN(TstUpnpParse)
#include "tst_upnpparse.moc"
