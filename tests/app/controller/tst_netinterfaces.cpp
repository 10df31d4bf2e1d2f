// Interface and source-address choice from an injected machine and from this host; the local
// RTP path table; the bounded free-port search.
#include <QtTest>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/netinterfaces.h"
#include "app/controller/udpsocket.h"
#include "fakeengine.h"

namespace {

NetInterface nic(int index, const QString &name, bool ethernet, const QStringList &addresses,
    bool loopback = false)
{
    NetInterface n;
    n.index = index;
    n.name = name.toLower();
    n.humanName = name;
    n.up = n.running = true;
    n.loopback = loopback;
    n.ethernet = ethernet;
    for (const QString &a : addresses)
        n.entries.append({ QHostAddress(a), false });
    return n;
}

// Wi-Fi first, Ethernet second, a loopback and a link-local-only interface.
QList<NetInterface> machine()
{
    return {
        nic(1, "lo", false, { "127.0.0.1", "::1" }, true),
        nic(2, "WiFi", false, { "192.0.2.20", "2001:db8:1::20", "fe80::1" }),
        nic(3, "Ethernet", true, { "198.51.100.30", "198.51.100.31", "2001:db8:2::30" }),
        nic(4, "Lab", true, { "203.0.113.40", "fe80::40" }),
    };
}

QString pathText(const RtpPath &p)
{
    return QStringLiteral("%1@%2").arg(p.port).arg(QString::fromLatin1(p.address));
}

} // namespace

class TstNetInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("v4");
        QTest::addColumn<QString>("v6");
        QTest::addColumn<QString>("firstSource");
        QTest::newRow("own address on Wi-Fi") << "192.0.2.20" << -1 << "192.0.2.20"
                                              << "2001:db8:1::20"
                                              << "192.0.2.20";
        QTest::newRow("no own address: Ethernet candidate") << "" << -1 << "203.0.113.40"
                                                            << ""
                                                            << "203.0.113.40";
        QTest::newRow("index wins over own address") << "192.0.2.20" << 3 << "198.51.100.30"
                                                     << "2001:db8:2::30"
                                                     << "198.51.100.30";
        QTest::newRow("own address on no interface") << "10.9.9.9" << -1 << "10.9.9.9"
                                                     << ""
                                                     << "192.0.2.20";
        QTest::newRow("link-local only: no IPv6 text") << "" << 4 << "203.0.113.40"
                                                       << ""
                                                       << "203.0.113.40";
    }

    void choice()
    {
        QFETCH(QString, own);
        QFETCH(int, index);
        QFETCH(QString, v4);
        QFETCH(QString, v6);
        QFETCH(QString, firstSource);
        const InterfaceChoice c = chooseInterfaces(machine(), own, index);
        QCOMPARE(QString::fromLatin1(c.ipv4AddressText), v4);
        QCOMPARE(QString::fromLatin1(c.ipv6AddressText), v6);
        QCOMPARE(c.ipv4Sources.size(), 3); // one per usable interface, loopback skipped
        QCOMPARE(c.ipv4Sources.first().address.toString(), firstSource);
        QCOMPARE(c.ipv6Sources.size(), 2); // link-local and unique-local addresses never
        for (const SourceAddress &s : c.ipv6Sources)
            QVERIFY(!s.address.toString().startsWith(QLatin1Char('f')));
    }

    void noUsableInterface()
    {
        const InterfaceChoice c
            = chooseInterfaces({ nic(1, "lo", false, { "127.0.0.1" }, true) }, QString(), -1);
        QVERIFY(c.ipv4AddressText.isEmpty());
        QCOMPARE(c.ipv4BindAddress, QHostAddress(QHostAddress::AnyIPv4));
        QCOMPARE(c.ipv6BindAddress, QHostAddress(QHostAddress::AnyIPv6));
        QVERIFY(c.ipv4Sources.isEmpty());
    }

    void sourcePaths_data()
    {
        QTest::addColumn<QString>("ports");
        QTest::addColumn<bool>("sc");
        QTest::addColumn<int>("answering");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("SC three interfaces")
            << "5004" << true << 0
            << QStringList { "5004@192.0.2.20", "5008@198.51.100.30", "5012@203.0.113.40" };
        QTest::newRow("plain one port")
            << "5004" << false << 0 << QStringList { "5004@192.0.2.20" };
        QTest::newRow("answering two paths")
            << "6000" << false << 2 << QStringList { "6000@192.0.2.20", "6004@198.51.100.30" };
        QTest::newRow("named port other case first")
            << "5004;7000@ethernet" << false << 0
            << QStringList { "7000@198.51.100.30", "5004@198.51.100.30" };
        QTest::newRow("unknown name falls back to position")
            << "7000@nowhere" << false << 0 << QStringList { "7000@192.0.2.20" };
    }

    void sourcePaths()
    {
        QFETCH(QString, ports);
        QFETCH(bool, sc);
        QFETCH(int, answering);
        QFETCH(QStringList, paths);
        const InterfaceChoice c = chooseInterfaces(machine(), QStringLiteral("192.0.2.20"), -1);
        RtpPath table[kRtpPathCount];
        std::memset(table, 0x55, sizeof(table));
        fillSourcePaths(
            table, parseRtpPortList(ports), c.ipv4Sources, c.ipv4BindAddress, sc, answering);
        QStringList got;
        for (int i = 0; i < kRtpPathCount && table[i].port != 0; ++i)
            got.append(pathText(table[i]));
        QCOMPARE(got, paths);
    }

    void noSourcesUsesFallback()
    {
        RtpPath table[kRtpPathCount];
        fillSourcePaths(table, parseRtpPortList(QStringLiteral("5004")), {},
            QHostAddress(QStringLiteral("192.0.2.99")), false, 0);
        QCOMPARE(pathText(table[0]), QStringLiteral("5004@192.0.2.99"));
        QCOMPARE(table[1].port, 0);
    }

    void controllerFillsRecord()
    {
        FakeLog log;
        CLiveLib ctl(nullptr, fakeFactory(log));
        ctl.setInterfaceSource(&machine, [] { return QStringLiteral("192.0.2.20"); });
        ctl.SetSIPDefaults(QStringLiteral("5004"), QString(), 0, 0, 0, 0, {}, 3, 20, false);
        ctl.SetNIC(-1);
        ctl.engineRecord.protocol = 44;
        ctl.FillSourceIPs(false);
        QCOMPARE(pathText(ctl.engineRecord.sourcePaths[2]), QStringLiteral("5012@203.0.113.40"));
        // IPv6 registration: the IPv6 sources.
        ctl.engineRecord.protocol = 34;
        ctl.engineRecord.receiveFlags = 4;
        ctl.FillSourceIPs(false);
        QCOMPARE(pathText(ctl.engineRecord.sourcePaths[0]), QStringLiteral("5004@2001:db8:1::20"));
    }

    void realHost()
    {
        // On this machine: the chosen IPv4 text is the system's own address or one of the
        // listed usable addresses, and the source lists never hold loopback addresses.
        const QList<NetInterface> host = hostInterfaces();
        QVERIFY(!host.isEmpty());
        const QString own = hostOutgoingAddress();
        const InterfaceChoice c = chooseInterfaces(host, own, -1);
        for (const SourceAddress &s : c.ipv4Sources)
            QVERIFY(!s.address.isLoopback());
        if (!own.isEmpty()) {
            QCOMPARE(QString::fromLatin1(c.ipv4AddressText), own);
        } else if (!c.ipv4Sources.isEmpty()) {
            QVERIFY(!c.ipv4AddressText.isEmpty());
        }
        // Choosing the loopback interface by index is refused: it is never usable.
        for (const NetInterface &n : host) {
            if (n.loopback) {
                const InterfaceChoice l = chooseInterfaces(host, QString(), n.index);
                QVERIFY(l.selectedIndex != n.index);
            }
        }
    }

    void freePortSearch()
    {
        UdpSocket a;
        QVERIFY(a.bind(QHostAddress::LocalHost, 0));
        const int taken = a.localPort();
        UdpSocket b;
        // The taken port is skipped; the next in steps of 2 is used (if free).
        const int got = bindFirstFreePort(b, QHostAddress::LocalHost, taken, 2, 50);
        QVERIFY(got != 0);
        QVERIFY(got != taken);
        QCOMPARE((got - taken) % 2, 0);
        QCOMPARE(int(b.localPort()), got);
        // A single attempt at a taken port gives up at once.
        UdpSocket c;
        QCOMPARE(bindFirstFreePort(c, QHostAddress::LocalHost, taken, 2, 1), 0);
        // Never past 65535.
        UdpSocket d;
        const int high = bindFirstFreePort(d, QHostAddress::LocalHost, 65534, 4, 100);
        QVERIFY(high == 0 || high == 65534);
        // An address that is not local fails every attempt, and the search ends.
        UdpSocket e;
        QElapsedTimer t;
        t.start();
        QCOMPARE(bindFirstFreePort(e, QHostAddress(QStringLiteral("192.0.2.1")), 6000, 2, 1000), 0);
        QVERIFY(!e.isBound());
    }
};

QTEST_GUILESS_MAIN(TstNetInterfaces)
#include "tst_netinterfaces.moc"
