// The controller's port-mapping object against the test gateway on loopback: discovery on the
// selected interface, the rules reported to the interface, the reachability notice with its
// escaped texts and its forwarding button, and the mappings released when UPnP goes.
#include <QtTest>
#include <memory>

#include "app/controller/clivelib.h"
#include "fakeengine.h"
#include "tests/engine/signalling/fakeigd.h"

namespace {

NetInterface nic(int index, const QString &name, const QString &address)
{
    NetInterface n;
    n.index = index;
    n.name = name.toLower();
    n.humanName = name;
    n.up = n.running = true;
    n.ethernet = true;
    n.entries.append({ QHostAddress(address), false });
    return n;
}

UPnPForward mapping(int ext, const char *proto, int internal, const char *client, const char *desc)
{
    return UPnPForward { QString(), QString::number(ext), QString::fromLatin1(proto),
        QString::number(internal), QString::fromLatin1(client), QStringLiteral("1"),
        QString::fromLatin1(desc), QStringLiteral("0") };
}

bool hasAction(const FakeIgd &igd, const char *name)
{
    for (const QString &a : igd.actions) {
        if (a.endsWith(QLatin1Char('#') + QLatin1String(name)))
            return true;
    }
    return false;
}

bool tableHasExternal(const QList<UPnPForward> &table, int port)
{
    for (const UPnPForward &f : table) {
        if (f.externalPort == QString::number(port))
            return true;
    }
    return false;
}

// A controller on a machine with two interfaces on loopback addresses, each with its own
// gateway; the port-mapping object binds to the chosen interface's address.
struct Rig
{
    Rig()
        : igdA(QHostAddress(QStringLiteral("127.0.0.1")))
        , igdB(QHostAddress(QStringLiteral("127.0.0.2")))
        , ctl(std::make_unique<CLiveLib>(nullptr, fakeFactory(log)))
    {
        ctl->setInterfaceSource(
            [] {
                return QList<NetInterface> { nic(2, QStringLiteral("Alpha"), "127.0.0.1"),
                    nic(3, QStringLiteral("Beta"), "127.0.0.2") };
            },
            [] { return QStringLiteral("127.0.0.1"); });
        ctl->setUpnpFactory([this](QNetworkInterface &, QObject *parent) {
            QList<QNetworkAddressEntry> entries;
            if (withAddress) {
                QNetworkAddressEntry e;
                e.setIp(ctl->ipv4BindAddress);
                e.setPrefixLength(8);
                entries.append(e);
            }
            auto *io = new UPnPio(entries, parent);
            const QString own = ctl->ipv4BindAddress.toString();
            io->setDiscoveryPort(
                own == QLatin1String("127.0.0.2") ? igdB.ssdpPort() : igdA.ssdpPort());
            io->setLookupUrl(QUrl(QStringLiteral("http://127.0.0.1:1/ip"))); // never the internet
            io->setPortTestWindow(testWindowMs);
            ++made;
            return io;
        });
        ctl->setNoticePresenter([this](const NetworkNotice &n) {
            notices.append(n);
            return pressForwardButton;
        });
    }

    // Switches UPnP on for the interface and waits for its gateway's table.
    bool discoverOn(int index, const QString &address)
    {
        ctl->SetNIC(index, true);
        if (!ctl->upnp)
            return false;
        ctl->setUpnpSearchAddress(address);
        QSignalSpy ui(ctl.get(), &CLiveLib::updateUpnpUi);
        ctl->discoverNetUpnp();
        return ui.wait(15000) || ui.count() > 0;
    }

    FakeIgd igdA, igdB;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    QList<NetworkNotice> notices;
    bool pressForwardButton = false;
    bool withAddress = true;
    int testWindowMs = 45000;
    int made = 0;
};

} // namespace

class TstCLiveLibUpnp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QList<UPnPForward>>(); }

    void discoveryUsesSelectedInterface_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");
        QTest::newRow("default interface") << -1 << "127.0.0.1";
        QTest::newRow("chosen by index") << 3 << "127.0.0.2";
    }

    void discoveryUsesSelectedInterface()
    {
        QFETCH(int, index);
        QFETCH(QString, address);
        Rig rig;
        QVERIFY(rig.igdA.isValid() && rig.igdB.isValid());
        rig.igdA.table = { mapping(6000, "UDP", 5004, "127.0.0.1", "a") };
        rig.igdB.table = { mapping(7000, "UDP", 5004, "127.0.0.2", "b"),
            mapping(7001, "TCP", 5060, "127.0.0.2", "c") };
        QVERIFY(rig.discoverOn(index, address));
        FakeIgd &used = address == QLatin1String("127.0.0.2") ? rig.igdB : rig.igdA;
        FakeIgd &other = &used == &rig.igdA ? rig.igdB : rig.igdA;

        UPnPio *io = rig.ctl->upnp;
        QCOMPARE(io->boundEntry.ip(), QHostAddress(address));
        QCOMPARE(io->routers.size(), 1);
        QCOMPARE(io->routers.first()->getGatewayip(), address);
        QCOMPARE(used.searches, 1);
        QCOMPARE(other.searches, 0);
        // The rules the interface refreshes from are the gateway's table.
        QCOMPARE(io->lastRouter()->getForwards(), used.table);
        QVERIFY(rig.ctl->testWanIp());

        // A known gateway is not searched for again.
        rig.ctl->discoverNetUpnp();
        QTest::qWait(200);
        QCOMPARE(used.searches, 1);
        QVERIFY(rig.notices.isEmpty());
    }

    void offMeansNoObject()
    {
        Rig rig;
        rig.ctl->SetNIC(-1, false);
        QVERIFY(rig.ctl->upnp == nullptr);
        QCOMPARE(rig.made, 0);
        QVERIFY(!rig.ctl->testWanIp());
        rig.ctl->discoverNetUpnp();
        rig.ctl->testServerPort(5004, false);
        QTest::qWait(200);
        QCOMPARE(rig.igdA.searches, 0);
        QVERIFY(rig.notices.isEmpty());

        // Switching on twice replaces the object.
        rig.ctl->SetNIC(-1, true);
        QPointer<UPnPio> first(rig.ctl->upnp);
        rig.ctl->SetNIC(-1, true);
        QVERIFY(first.isNull());
        QCOMPARE(rig.made, 2);
    }

    void interfaceWithoutAddressWarns()
    {
        Rig rig;
        rig.withAddress = false;
        rig.ctl->SetNIC(-1, true);
        QVERIFY(rig.ctl->upnp);
        QCOMPARE(rig.notices.size(), 1);
        QCOMPARE(rig.notices.at(0).kind, NetworkNotice::Kind::Warning);
        QCOMPARE(rig.notices.at(0).title, QStringLiteral("Network Error"));
        QCOMPARE(rig.notices.at(0).text,
            QStringLiteral("Current Selected Network has no valid Internet connection"));
    }

    void reachablePortIsReported()
    {
        // The tested port is found free and bound by the port test; another program can take
        // it in between, and then the test is run again on a fresh controller and port.
        std::unique_ptr<Rig> holder;
        quint16 port = 0;
        bool bound = false;
        for (int attempt = 0; attempt < 10 && !bound; ++attempt) {
            holder.reset();
            holder = std::make_unique<Rig>();
            holder->igdA.wanAddress = QStringLiteral("127.0.0.1");
            QVERIFY(holder->discoverOn(-1, QStringLiteral("127.0.0.1")));
            {
                QUdpSocket probe;
                QVERIFY(probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
                port = probe.localPort();
            }
            holder->ctl->testServerPort(port, false);
            for (const QUdpSocket *s : holder->ctl->upnp->findChildren<QUdpSocket *>()) {
                bound = bound
                    || (s->state() == QAbstractSocket::BoundState && s->localPort() == port);
            }
        }
        QVERIFY(bound);
        Rig &rig = *holder;
        QTRY_COMPARE_WITH_TIMEOUT(rig.notices.size(), 1, 15000);
        const NetworkNotice &n = rig.notices.at(0);
        QCOMPARE(n.kind, NetworkNotice::Kind::Information);
        QCOMPARE(n.title, QStringLiteral("Network Test"));
        QCOMPARE(n.text,
            QStringLiteral("<b>Server reachable on:</b><br><br>127.0.0.1:%1<br>").arg(port));
        QVERIFY(n.acceptButton.isEmpty());
    }

    // The port test fails behind a gateway with a public WAN address: the notice offers the
    // button, escapes the error text, and the button maps the port; the mapping goes when UPnP
    // is switched off or the controller is destroyed.
    void forwardingButtonMapsAndRelease_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("switched off") << false;
        QTest::newRow("controller destroyed") << true;
    }

    void forwardingButtonMapsAndRelease()
    {
        QFETCH(bool, destroy);
        Rig rig;
        rig.testWindowMs = 500;
        rig.pressForwardButton = true;
        // The tested port is taken by another socket, so the test's traffic never reaches the
        // test's own receiver and the test fails.
        QUdpSocket taken;
        QVERIFY(taken.bind(
            QHostAddress(QStringLiteral("127.0.0.1")), 0, QAbstractSocket::DontShareAddress));
        const int port = taken.localPort();
        rig.igdA.wanAddress = QStringLiteral("127.0.0.1");
        rig.igdA.table = { mapping(6000, "TCP", 22, "127.0.0.5", "old") };
        QVERIFY(rig.discoverOn(-1, QStringLiteral("127.0.0.1")));
        UPnPio *io = rig.ctl->upnp;
        io->hasGlobalIPv4 = false; // the machine sits behind the gateway
        io->lastError = QStringLiteral("<img src=x> & \"bad\"");

        QSignalSpy ui(rig.ctl.get(), &CLiveLib::updateUpnpUi);
        rig.ctl->testServerPort(port, false);
        QTRY_COMPARE_WITH_TIMEOUT(rig.notices.size(), 1, 15000);
        const NetworkNotice &n = rig.notices.at(0);
        QCOMPARE(n.kind, NetworkNotice::Kind::Warning);
        QCOMPARE(n.title, QStringLiteral("Network Error"));
        QCOMPARE(n.acceptButton, QStringLiteral("Set Port Forwarding in router"));
        QVERIFY2(n.text.startsWith(QStringLiteral("<b>Port %1 is not reachable on IPv4</b><br>"
                                                  "&lt;img src=x&gt; &amp; &quot;bad&quot;<br><br>")
                                       .arg(port)),
            qPrintable(n.text));
        QVERIFY(!n.text.contains(QStringLiteral("<img")));
        QVERIFY(n.text.contains(QStringLiteral("UPnP capable: <b>yes</b><br>")));
        QVERIFY(n.text.contains(QStringLiteral("has Global IPv4: <b>no</b><br>")));
        QVERIFY(n.text.contains(QStringLiteral("Known Global IPv4: <b>127.0.0.1</b>")));
        QVERIFY(n.text.contains(QStringLiteral("Network part of community router: <b>no</b>")));

        // The button mapped the reported port, and the new rule reached the interface.
        QTRY_VERIFY_WITH_TIMEOUT(hasAction(rig.igdA, "AddPortMapping"), 15000);
        QCOMPARE(io->ownForwards().size(), 1);
        const UPnPForward own = io->ownForwards().at(0);
        QCOMPARE(own.internalPort, QString::number(port));
        QCOMPARE(own.protocol, QStringLiteral("UDP"));
        QTRY_VERIFY_WITH_TIMEOUT(
            ui.count() > 0 && io->lastRouter()->getForwards().contains(own), 15000);
        const int mapped = own.externalPort.toInt();
        QVERIFY(tableHasExternal(rig.igdA.table, mapped));

        if (destroy)
            rig.ctl.reset();
        else
            rig.ctl->SetNIC(-1, false);
        if (!destroy)
            QVERIFY(rig.ctl->upnp == nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(hasAction(rig.igdA, "DeletePortMapping"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!tableHasExternal(rig.igdA.table, mapped), 15000);
        // The gateway's own older rule stays.
        QVERIFY(tableHasExternal(rig.igdA.table, 6000));
    }

    // Without a gateway and with a private address only, the notice says so and offers no
    // forwarding.
    void noGatewayNoButton()
    {
        Rig rig;
        rig.igdA.silent = true;
        rig.ctl->SetNIC(-1, true);
        UPnPio *io = rig.ctl->upnp;
        QVERIFY(io);
        io->hasGlobalIPv4 = false;
        rig.ctl->testServerPort(5004, true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.notices.size(), 1, 15000);
        const NetworkNotice &n = rig.notices.at(0);
        QVERIFY(n.acceptButton.isEmpty());
        QVERIFY(n.text.contains(QStringLiteral("UPnP capable: <b>no</b><br>")));
        QVERIFY(
            n.text.contains(QStringLiteral("Network part of community router: <b>unknown</b>")));
        QVERIFY(n.text.contains(QStringLiteral("has Global IPv6: <b>no</b><br>")));
        QVERIFY(!n.text.contains(QStringLiteral("Server reachable on IPv6")));
        QTest::qWait(100);
        QVERIFY(!hasAction(rig.igdA, "AddPortMapping"));
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibUpnp)
#include "tst_clivelib_upnp.moc"
