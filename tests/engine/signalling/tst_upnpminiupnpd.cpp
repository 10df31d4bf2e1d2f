// Discovery and port mapping against a real gateway: miniupnpd in a network namespace of its
// own, reached from a second namespace over a veth pair. Needs root (network namespaces).
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <unistd.h>

#include "engine/signalling/upnpio.h"
#include "fakeigd.h"
#include "tests/engine/signalling/netlab.h"
#include "tests/support/testsupport.h"

using tk::test::findSystemProgram;
using tk::test::NetLab;

namespace {

const char *const kClientIp = "192.168.77.20";
const char *const kGatewayIp = "192.168.77.1";
const char *const kWanIp = "81.2.3.4";

// Two namespaces, the veth pair between them, the gateway's nftables chains and miniupnpd;
// everything goes when the object goes, also after a failed test.
class GatewayLab
{
public:
    // Runs also after a setUp() that returned false halfway, so setUp() can return at any step
    // without undoing what it has already made.
    ~GatewayLab() { tearDown(); }

    // Single: client -- miniupnpd gateway (LAN 192.168.77.1, WAN 81.2.3.4).
    // Double NAT: client -- front router (LAN 192.168.77.1, WAN 10.0.0.5, masquerading; the test
    // runs a gateway of its own there) -- miniupnpd gateway (LAN 10.0.0.1, WAN 81.2.3.4).
    bool setUp(bool doubleNat, QString *why)
    {
        m_miniupnpd = findSystemProgram("miniupnpd");
        if (!m_net.ready(why))
            return false;
        // Tested after m_net.ready(), so when both fail the reason reported is the one from the
        // namespaces.
        if (m_miniupnpd.isEmpty()) {
            *why = QStringLiteral("needs miniupnpd (miniupnpd)");
            return false;
        }
        if (!m_dir.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        // The process id keeps parallel runs apart, and the "d" keeps the double NAT lab apart
        // from the single one, since both exist at once in this process. Linux allows 15
        // characters in an interface name: process id 4194304 gives "tkuc4194304d", 12 characters,
        // so prefixes have little room to grow.
        const QString tag = QString::number(QCoreApplication::applicationPid())
            + (doubleNat ? QStringLiteral("d") : QString());
        client = QStringLiteral("tkupc") + tag;
        gateway = QStringLiteral("tkupg") + tag;
        front = doubleNat ? QStringLiteral("tkupf") + tag : QString();
        clientIf = QStringLiteral("tkuc") + tag;
        const QString gwLan = QStringLiteral("tkug") + tag;
        const QString gwWan = QStringLiteral("tkuw") + tag;
        const QString gwWanPeer = QStringLiteral("tkux") + tag;
        const QString frontLan = QStringLiteral("tkul") + tag;
        const QString frontWan = QStringLiteral("tkuv") + tag;
        const QString gwLanIp
            = doubleNat ? QStringLiteral("10.0.0.1") : QString::fromLatin1(kGatewayIp);
        const QString nftFile = m_dir.filePath(QStringLiteral("rules.nft"));
        const QString natFile = m_dir.filePath(QStringLiteral("masquerade.nft"));
        const QString conf = m_dir.filePath(QStringLiteral("miniupnpd.conf"));
        // The three chains named after miniupnpd start empty for the daemon to fill; the hooked
        // chains only jump into them. Table and chain names must match the upnp_ lines of the
        // configuration below, and gatewayRules() lists this same table.
        write(nftFile,
            "table inet filter {\n"
            "  chain miniupnpd { }\n"
            "  chain prerouting_miniupnpd { }\n"
            "  chain postrouting_miniupnpd { }\n"
            "  chain forward { type filter hook forward priority 0; policy accept; jump miniupnpd; "
            "}\n"
            "  chain prerouting { type nat hook prerouting priority -100; policy accept; "
            "jump prerouting_miniupnpd; }\n"
            "  chain postrouting { type nat hook postrouting priority 100; policy accept; "
            "jump postrouting_miniupnpd; }\n"
            "}\n");
        write(natFile,
            QStringLiteral(
                "table ip tknat {\n  chain post { type nat hook postrouting priority 100; "
                "oifname \"%1\" masquerade; }\n}\n")
                .arg(frontWan)
                .toUtf8());
        write(conf,
            QStringLiteral("ext_ifname=%1\nlistening_ip=%2\nhttp_port=5000\nenable_natpmp=no\n"
                           "enable_upnp=yes\nsecure_mode=yes\nsystem_uptime=yes\n"
                           "uuid=3f0c9a52-6d1e-4b8a-9c1e-5a7d2b40c001\nlease_file=%3\n"
                           "upnp_table_name=filter\nupnp_nat_table_name=filter\n"
                           "upnp_forward_chain=miniupnpd\nupnp_nat_chain=prerouting_miniupnpd\n"
                           "upnp_nat_postrouting_chain=postrouting_miniupnpd\n"
                           "allow 1024-65535 %4/24 1024-65535\n"
                           "deny 0-65535 0.0.0.0/0 0-65535\n")
                .arg(gwWan, gwLan, m_dir.filePath(QStringLiteral("leases")),
                    doubleNat ? QStringLiteral("10.0.0.0") : QStringLiteral("192.168.77.0"))
                .toUtf8());
        // The namespace and interface at the far end of the client's veth pair; the steps for the
        // client side are then the same in both layouts.
        const QString lanSide = doubleNat ? front : gateway;
        const QString lanSideIf = doubleNat ? frontLan : gwLan;
        // The namespaces must exist before the steps run, as every step names one of them.
        if (!m_net.addNamespace(client, why) || !m_net.addNamespace(gateway, why)
            || (doubleNat && !m_net.addNamespace(front, why)))
            return false;
        // Order matters: a link is made before it gets an address, and the default route comes
        // last because the kernel refuses a next hop it cannot reach over an interface that is up.
        QList<QStringList> steps = {
            // Made inside the namespaces, so the host never sees these interfaces.
            { "-n", client, "link", "add", clientIf, "type", "veth", "peer", "name", lanSideIf,
                "netns", lanSide },
            { "-n", client, "addr", "add", QStringLiteral("%1/24").arg(QLatin1String(kClientIp)),
                "dev", clientIf },
            { "-n", lanSide, "addr", "add", QStringLiteral("%1/24").arg(QLatin1String(kGatewayIp)),
                "dev", lanSideIf },
            { "-n", client, "link", "set", clientIf, "up" },
            { "-n", lanSide, "link", "set", lanSideIf, "up" },
            { "-n", client, "route", "add", "default", "via", QString::fromLatin1(kGatewayIp) },
        };
        if (doubleNat) {
            steps += {
                { "-n", front, "link", "add", frontWan, "type", "veth", "peer", "name", gwLan,
                    "netns", gateway },
                { "-n", front, "addr", "add", "10.0.0.5/24", "dev", frontWan },
                { "-n", front, "link", "set", frontWan, "up" },
                { "-n", gateway, "addr", "add", QStringLiteral("%1/24").arg(gwLanIp), "dev",
                    gwLan },
                { "-n", gateway, "link", "set", gwLan, "up" },
                { "-n", front, "route", "add", "default", "via", gwLanIp },
                { "netns", "exec", front, findSystemProgram("sysctl"), "-qw",
                    "net.ipv4.ip_forward=1" },
                { "netns", "exec", front, m_net.nftProgram(), "-f", natFile },
            };
        }
        // Both ends of the WAN pair stay in the gateway's namespace. The peer has no address and
        // is brought up just so that gwWan gets a carrier. The chains are loaded here, before the
        // daemon that uses them starts.
        steps += {
            { "-n", gateway, "link", "add", gwWan, "type", "veth", "peer", "name", gwWanPeer },
            { "-n", gateway, "addr", "add", QStringLiteral("%1/24").arg(QLatin1String(kWanIp)),
                "dev", gwWan },
            { "-n", gateway, "link", "set", gwWanPeer, "up" },
            { "-n", gateway, "link", "set", gwWan, "up" },
            { "netns", "exec", gateway, m_net.nftProgram(), "-f", nftFile },
        };
        if (!m_net.ipSteps(steps, why))
            return false;
        // readAll() reads standard output alone by default; merging the channels lets the wait
        // below find the ready line whichever stream it is written to. The -d option keeps
        // miniupnpd in the foreground, so this QProcess can watch and stop it.
        m_gatewayProcess.setProcessChannelMode(QProcess::MergedChannels);
        m_net.startIn(m_gatewayProcess, gateway, m_miniupnpd,
            { "-d", "-f", conf, "-P", m_dir.filePath(QStringLiteral("miniupnpd.pid")) });
        if (!m_gatewayProcess.waitForStarted(10000)) {
            *why = QStringLiteral("miniupnpd did not start");
            return false;
        }
        QByteArray log;
        // Output is collected over the polls because the ready line may arrive in pieces. A daemon
        // that exits ends the wait at once instead of using up the 20 seconds.
        const bool ready = QTest::qWaitFor(
            [&] {
                log += m_gatewayProcess.readAll();
                return log.contains("HTTP listening on port")
                    || m_gatewayProcess.state() == QProcess::NotRunning;
            },
            20000);
        // The wait also succeeds when the process has died, so the text is checked once more.
        if (!ready || !log.contains("HTTP listening on port")) {
            *why = QStringLiteral("miniupnpd is not ready: ") + QString::fromLocal8Bit(log);
            return false;
        }
        // The HTTP line can come before the SSDP socket is open, and a search sent then is
        // lost: wait for port 1900 too, as the gateway's namespace shows it to miniupnpd.
        const bool ssdp = QTest::qWaitFor(
            [&] { return NetLab::processHasUdpPort(m_gatewayProcess.processId(), 1900); }, 20000);
        if (!ssdp) {
            *why = QStringLiteral("miniupnpd does not listen for SSDP: ")
                + QString::fromLocal8Bit(log + m_gatewayProcess.readAll());
            return false;
        }
        return true;
    }

    // Moves this thread (the one that makes every socket) into a namespace of the lab; sockets
    // stay in the namespace they were made in.
    bool enter(const QString &name, QString *why) { return m_net.enter(name, why); }

    // Runs nft inside the gateway's namespace, so it works while the test thread sits in the
    // client's. It shows the rules the kernel holds, independent of what the daemon answers over
    // UPnP.
    QString gatewayRules() const
    {
        QString why;
        QByteArray out;
        m_net.execIn(
            gateway, m_net.nftProgram(), { "list", "table", "inet", "filter" }, &why, &out);
        return QString::fromLocal8Bit(out);
    }

    // Takes the output out of the process buffer: a second call returns just what came since, and
    // the start-up lines read by setUp() are not in it.
    QString log() { return QString::fromLocal8Bit(m_gatewayProcess.readAll()); }

    // Filled by setUp() and used by the tests for enter() and the interface lookup; front stays
    // empty in the single layout.
    QString client;
    QString gateway;
    QString front;
    QString clientIf;

private:
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }

    // The thread leaves the lab first, then the daemon stops, and the namespaces go last, when
    // neither is using them. A daemon that ignores terminate() for 5 seconds is killed.
    void tearDown()
    {
        m_net.leave();
        if (m_gatewayProcess.state() != QProcess::NotRunning) {
            m_gatewayProcess.terminate();
            if (!m_gatewayProcess.waitForFinished(5000)) {
                m_gatewayProcess.kill();
                m_gatewayProcess.waitForFinished(5000);
            }
        }
        m_net.tearDown();
    }

    NetLab m_net;
    QTemporaryDir m_dir;
    QProcess m_gatewayProcess;
    QString m_miniupnpd;
};

} // namespace

// The first three tests share m_lab and its one running gateway, so mappings left by one would be
// seen by the next: addsListsAndRemoves() counts on an empty table. The double NAT test builds a
// lab of its own.
class TstUpnpMiniupnpd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_lab.reset(); }
    // Every exchange ends (by its reply or its time-out) and its client goes.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(MiniGetter::liveCount(), 0, 20000); }
    void discoversGateway();
    void addsListsAndRemoves();
    void refusedMappingIsReported();
    void doubleNatIsFollowed();

private:
    // Returns after the search even if no gateway answered, so callers check or wait for routers
    // themselves.
    std::unique_ptr<UPnPio> discoveredIo();

    std::unique_ptr<GatewayLab> m_lab;
};

void TstUpnpMiniupnpd::initTestCase()
{
    if (::geteuid() != 0) {
        if (tk::test::inCi())
            QFAIL("network namespaces need root, and CI runs as root");
        QSKIP("network namespaces need root");
    }
    // Stored before setUp() runs, so a half-built lab is still taken down when the test skips or
    // fails.
    m_lab = std::make_unique<GatewayLab>();
    QString why;
    if (!m_lab->setUp(false, &why)) {
        // Outside CI a machine without the tools or without namespace rights skips.
        if (!tk::test::inCi())
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    // From here on the thread stays in the client's namespace, and the sockets of the first three
    // tests are made there.
    QVERIFY2(m_lab->enter(m_lab->client, &why), qPrintable(why));
}

std::unique_ptr<UPnPio> TstUpnpMiniupnpd::discoveredIo()
{
    // Must come after enter(): the interface exists only in the client's namespace and cannot be
    // found from another one.
    QNetworkInterface iface = QNetworkInterface::interfaceFromName(m_lab->clientIf);
    auto io = std::make_unique<UPnPio>(iface, nullptr);
    // Connected before the first search so that no signal is missed.
    QSignalSpy forwarding(io.get(), &UPnPio::newRouterForwarding);
    io->discover(QStringLiteral("239.255.255.250"));
    // SSDP is UDP: ask again if an answer got lost.
    for (int i = 0; i < 4 && forwarding.isEmpty(); ++i) {
        // Waits up to 4 times 5 seconds. The search is repeated only while no gateway is known;
        // one that has answered but not yet listed its mappings just gets more time.
        if (!QTest::qWaitFor([&] { return !forwarding.isEmpty(); }, 5000) && io->routers.isEmpty())
            io->discover(QStringLiteral("239.255.255.250"));
    }
    return io;
}

void TstUpnpMiniupnpd::discoversGateway()
{
    std::unique_ptr<UPnPio> io = discoveredIo();
    QCOMPARE(io->addresses.isEmpty(), false);
    QVERIFY(!io->hasGlobalIPv4);
    QCOMPARE(io->boundEntry.ip(), QHostAddress(QString::fromLatin1(kClientIp)));
    // The gateway appears in the list before its WAN address is known, which takes a further
    // exchange.
    QTRY_VERIFY_WITH_TIMEOUT(!io->routers.isEmpty() && !io->lastWanip().isEmpty(), 15000);
    // Late answers to a repeated search must not add the same gateway twice.
    QCOMPARE(io->routers.size(), 1);
    UPnPRouter *r = io->routers.first();
    QVERIFY2(r->getServer().contains(QLatin1String("MiniUPnPd")), qPrintable(r->getServer()));
    QCOMPARE(r->getGatewayip(), QString::fromLatin1(kGatewayIp));
    QCOMPARE(r->getServiceType(), QStringLiteral("WANIPConnection"));
    QVERIFY(!r->getControlUrl().isEmpty());
    QCOMPARE(io->lastWanip(), QString::fromLatin1(kWanIp));
    QCOMPARE(io->globalWANip(false), QString::fromLatin1(kWanIp));
    QCOMPARE(io->localIp(), QString::fromLatin1(kClientIp));
    QCOMPARE(r->getNetmask(), QHostAddress(QStringLiteral("255.255.255.0")));
    // One entry per hop: own address, LAN side of the gateway, WAN address.
    QCOMPARE(io->infoRouterPath(), QStringLiteral("192.168.77.20 -> 192.168.77.1 -> 81.2.3.4"));
}

void TstUpnpMiniupnpd::addsListsAndRemoves()
{
    std::unique_ptr<UPnPio> io = discoveredIo();
    QTRY_VERIFY_WITH_TIMEOUT(
        !io->routers.isEmpty() && io->routers.first()->getServiceType().size(), 15000);
    UPnPRouter *r = io->routers.first();
    QSignalSpy forwarding(r, &UPnPRouter::newRouterForwarding);
    QSignalSpy messages(io.get(), &UPnPio::userMessage);
    // The first walk may still be running: wait until the table is known to be empty.
    QTRY_VERIFY_WITH_TIMEOUT(!forwarding.isEmpty() || r->size() == 0, 15000);

    // The second argument selects the protocol: false maps UDP, true maps TCP.
    io->setPortForward(5004, false);
    io->setPortForward(5080, true);
    QTRY_VERIFY_WITH_TIMEOUT(r->size() == 2, 20000);
    // The text is the signal's second argument. The condition inside the message keeps first()
    // from being called on an empty list, as the message may be built even when the check passes.
    QVERIFY2(messages.isEmpty(),
        qPrintable(messages.isEmpty() ? QString() : messages.first().at(1).toString()));
    // The order of the table is not relied on; the protocol decides which values to expect, UDP
    // with 5004 and "tesk5004u", TCP with 5080 and "tesk5080t".
    for (const UPnPForward &f : r->getForwards()) {
        const bool udp = f.protocol == QLatin1String("UDP");
        QCOMPARE(f.externalPort, udp ? QStringLiteral("5004") : QStringLiteral("5080"));
        QCOMPARE(f.internalPort, f.externalPort);
        QCOMPARE(f.internalClient, QString::fromLatin1(kClientIp));
        QCOMPARE(f.description, udp ? QStringLiteral("tesk5004u") : QStringLiteral("tesk5080t"));
        QCOMPARE(f.enabled, QStringLiteral("1"));
        // A finite lease: the gateway counts it down.
        const int lease = f.leaseDuration.toInt();
        // An unreadable lease becomes 0 and fails here, as does a literal 0, which in UPnP stands
        // for a mapping without an end.
        QVERIFY2(lease > 0 && lease <= UPnPio::kLeaseSeconds, qPrintable(f.leaseDuration));
    }
    QCOMPARE(io->testForPortForwarded(5004), 5004);
    // Confirms that the mapping reached the gateway's nftables rules and not just the client's own
    // list.
    QVERIFY(m_lab->gatewayRules().contains(QLatin1String("5004")));

    io->releaseForwards();
    // nft is started only once the client's list is empty, because the left side is tested first
    // on each poll.
    QTRY_VERIFY_WITH_TIMEOUT(
        r->size() == 0 && !m_lab->gatewayRules().contains(QLatin1String("5004")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lab->gatewayRules().contains(QLatin1String("5080")), 20000);
    QCOMPARE(io->testForPortForwarded(5004), 0);
}

void TstUpnpMiniupnpd::refusedMappingIsReported()
{
    std::unique_ptr<UPnPio> io = discoveredIo();
    QTRY_VERIFY_WITH_TIMEOUT(
        !io->routers.isEmpty() && io->routers.first()->getServiceType().size(), 15000);
    QSignalSpy messages(io.get(), &UPnPio::userMessage);
    // secure_mode: a mapping to another host than the one asking is refused.
    UPnPForward f { QString(), QStringLiteral("5090"), QStringLiteral("UDP"),
        QStringLiteral("5090"), QStringLiteral("192.168.77.99"), QStringLiteral("1"),
        QStringLiteral("other"), QStringLiteral("60") };
    io->routers.first()->addFwd(f);
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 15000);
    const QString text = messages.first().at(1).toString();
    QVERIFY2(text.startsWith(QLatin1String("<b>Unable to add Port-Forwarding:</b><br><br><i>")),
        qPrintable(text));
    // UPnP error codes: 606 is "action not authorized", 718 is a conflict with another mapping.
    // Either counts as the refusal.
    QVERIFY2(
        text.contains(QLatin1String("<i>606</i>")) || text.contains(QLatin1String("<i>718</i>")),
        qPrintable(text));
}

void TstUpnpMiniupnpd::doubleNatIsFollowed()
{
    // Declared first so that it is destroyed last, after the sockets of io and frontGateway. This
    // test moves the thread out of m_lab's client namespace, which initTestCase() enters just
    // once, so a test added after this one has to enter it again.
    GatewayLab lab;
    QString why;
    QVERIFY2(lab.setUp(true, &why), qPrintable(why));
    // The front router is a gateway of the test's own (a real one refuses to map with a private
    // WAN address); behind it miniupnpd holds the public address.
    QVERIFY2(lab.enter(lab.front, &why), qPrintable(why));
    // Built while the thread is in the front namespace, so its sockets stay there and keep
    // answering after the thread moves on to the client. Both sides run on this thread's event
    // loop.
    FakeIgd frontGateway(QHostAddress(QString::fromLatin1(kGatewayIp)), 1900);
    QVERIFY(frontGateway.isValid());
    // Must equal the address setUp() gives the front router's WAN interface, since the outer
    // mapping has to point at it.
    frontGateway.wanAddress = QStringLiteral("10.0.0.5");
    QVERIFY2(lab.enter(lab.client, &why), qPrintable(why));

    QNetworkInterface iface = QNetworkInterface::interfaceFromName(lab.clientIf);
    UPnPio io(iface, nullptr);
    QSignalSpy forwarding(&io, &UPnPio::newRouterForwarding);
    // Searches by unicast at the first gateway, unlike discoveredIo(), which uses the multicast
    // group.
    io.discover(QString::fromLatin1(kGatewayIp));
    // The private WAN address of the first gateway sends the search on to 10.0.0.1.
    QTRY_VERIFY2_WITH_TIMEOUT(forwarding.count() >= 2 && io.routers.size() == 2,
        qPrintable(QStringLiteral("%1 refreshes, %2 gateways; miniupnpd: %3")
                       .arg(forwarding.count())
                       .arg(io.routers.size())
                       .arg(lab.log())),
        20000);
    // Gateways are listed from the inside out: index 0 is the front router, index 1 miniupnpd.
    QCOMPARE(io.routers.at(1)->getGatewayip(), QStringLiteral("10.0.0.1"));
    QVERIFY(io.routers.at(1)->getServer().contains(QLatin1String("MiniUPnPd")));
    QCOMPARE(io.infoRouterPath(),
        QStringLiteral("192.168.77.20 -> 192.168.77.1 -> 10.0.0.1 -> 81.2.3.4"));
    QCOMPARE(io.globalWANip(false), QString::fromLatin1(kWanIp));

    io.setPortForward(5004, false);
    UPnPRouter *outer = io.routers.at(1);
    QTRY_VERIFY_WITH_TIMEOUT(frontGateway.table.size() == 1 && outer->size() == 1, 20000);
    QCOMPARE(frontGateway.table.first().internalClient, QString::fromLatin1(kClientIp));
    const UPnPForward outerMapping = outer->getForward(0);
    QCOMPARE(outerMapping.internalClient, QStringLiteral("10.0.0.5"));
    QCOMPARE(outerMapping.internalPort, QStringLiteral("5004"));
    QCOMPARE(outerMapping.externalPort, QStringLiteral("5004"));
    QCOMPARE(io.testForPortForwarded(5004), 5004);

    io.releaseForwards();
    // Releasing must clear both hops, not just the nearest one.
    QTRY_VERIFY_WITH_TIMEOUT(frontGateway.table.isEmpty() && outer->size() == 0, 20000);
    QCOMPARE(io.testForPortForwarded(5004), 0);
}

QTEST_GUILESS_MAIN(TstUpnpMiniupnpd)
#include "tst_upnpminiupnpd.moc"
