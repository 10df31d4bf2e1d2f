// The call transport: datagram gates and the receive ring, server-mode adoption (fed by an
// ffmpeg RTP sender), the stop datagram to a refused sender, the send path and TOS marks.
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/controller/clivelib.h"
#include "fakeengine.h"
#include "tests/support/testsupport.h"

namespace {

QByteArray rtpPacket(quint32 ssrc, quint16 seq, int size)
{
    QByteArray p(size, '\0');
    p[0] = char(0x80);
    p[1] = char(96);
    p[2] = char(seq >> 8);
    p[3] = char(seq & 0xff);
    for (int i = 0; i < 4; ++i)
        p[8 + i] = char(ssrc >> (24 - 8 * i));
    return p;
}

// An RTP packet carrying a coupling block ("LF" header extension of two words).
QByteArray couplingPacket(quint32 ssrc, quint16 seq, const QByteArray &flags)
{
    QByteArray p = rtpPacket(ssrc, seq, 12);
    p[0] = char(0x90);
    p += QByteArray("LF\x00\x02", 4) + flags.left(8).leftJustified(8, '\0');
    p += QByteArray(80, '\0');
    return p;
}

// A receiver that reports the TOS byte (IPv4) or traffic class (IPv6) of each datagram.
class TosReceiver
{
public:
    explicit TosReceiver(bool ipv6)
        : m_ipv6(ipv6)
    {
        m_fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_storage sa {};
        socklen_t len = 0;
        if (ipv6) {
            ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_RECVTCLASS, &on, sizeof(on));
            auto *a = reinterpret_cast<sockaddr_in6 *>(&sa);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof(*a);
        } else {
            ::setsockopt(m_fd, IPPROTO_IP, IP_RECVTOS, &on, sizeof(on));
            auto *a = reinterpret_cast<sockaddr_in *>(&sa);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof(*a);
        }
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr *>(&sa), len) == 0;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&sa), &len);
        m_port = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&sa)->sin6_port)
                      : ntohs(reinterpret_cast<sockaddr_in *>(&sa)->sin_port);
        timeval tv { 5, 0 };
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
    ~TosReceiver() { ::close(m_fd); }
    bool ok() const { return m_ok; }
    quint16 port() const { return m_port; }
    // TOS of the next datagram (waits up to 5 s); -1 when none came, -2 without the control data.
    int nextTos()
    {
        char data[2048];
        char control[256];
        iovec iov { data, sizeof(data) };
        msghdr msg {};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof(control);
        if (::recvmsg(m_fd, &msg, 0) < 0)
            return -1;
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (!m_ipv6 && c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TOS)
                return *reinterpret_cast<unsigned char *>(CMSG_DATA(c));
            if (m_ipv6 && c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_TCLASS) {
                int v = 0;
                std::memcpy(&v, CMSG_DATA(c), sizeof(v));
                return v;
            }
        }
        return -2;
    }

private:
    bool m_ipv6;
    int m_fd = -1;
    bool m_ok = false;
    quint16 m_port = 0;
};

StationProfile station(int qos = 0)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    s.protocol = 32;
    s.encoder = 10;
    s.mode = 1;
    s.sampleRate = 48000;
    s.qos = static_cast<uint8_t>(qos);
    return s;
}

} // namespace

class TstCLiveLibUdp : public QObject
{
    Q_OBJECT

private:
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    quint16 listenPort = 0;
    UdpSocket *listenSocket = nullptr; // owned by the controller
    std::unique_ptr<QUdpSocket> mirror;
    int mirrorPending = 0;

    // A controller with a running fake engine and one socket on 127.0.0.1; ticks are driven
    // by the test itself.
    void make(bool manualTicks, int qos = 0)
    {
        log.take();
        log.takeReceived();
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        if (manualTicks)
            ctl->setWorkerPendingThread(false);
        const StationProfile s = station(qos);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        auto socket = std::make_unique<UdpSocket>();
        QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
        listenPort = socket->localPort();
        listenSocket = socket.get();
        ctl->addSocket(std::move(socket), {});
        mirror = std::make_unique<QUdpSocket>();
        QVERIFY(mirror->bind(QHostAddress::LocalHost, 0));
        mirror->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
        mirrorPending = 0;
        log.take();
    }

    // Every datagram for the controller's socket goes to the test's mirror socket right after:
    // once the mirror holds a burst's last datagram, the controller's socket holds the burst.
    void sendFrom(QUdpSocket &s, const QByteArray &d, quint16 port)
    {
        QCOMPARE(s.writeDatagram(d, QHostAddress::LocalHost, port), qint64(d.size()));
        if (port == listenPort && mirror) {
            s.writeDatagram(d, QHostAddress::LocalHost, mirror->localPort());
            ++mirrorPending;
        }
    }

    // Waits until the datagrams sent so far are readable (peeked, not read) before a manual
    // tick reads them: the first on the controller's socket, the last on the mirror; a short
    // grace follows.
    void settle()
    {
        QVERIFY(QTest::qWaitFor([this] { return listenSocket->pendingDatagramSize() >= 0; }, 5000));
        if (mirror) {
            // A full mirror buffer only ends this wait early: the grace below still applies.
            (void)QTest::qWaitFor(
                [this] {
                    while (mirror->hasPendingDatagrams() && mirrorPending > 0) {
                        mirror->receiveDatagram();
                        --mirrorPending;
                    }
                    return mirrorPending == 0;
                },
                5000);
            mirrorPending = 0;
        }
        QTest::qWait(50);
    }

private slots:
    void cleanup()
    {
        ctl.reset();
        listenSocket = nullptr;
        mirror.reset();
    }

    void gates_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("passed");
        QTest::newRow("23 idle") << 23 << false << true;
        QTest::newRow("24 idle") << 24 << false << false;
        QTest::newRow("24 live") << 24 << true << true;
        QTest::newRow("16383 live") << 16383 << true << true;
        QTest::newRow("16384 live") << 16384 << true << false;
        QTest::newRow("20000 live") << 20000 << true << false;
    }

    void gates()
    {
        QFETCH(int, size);
        QFETCH(bool, live);
        QFETCH(bool, passed);
        make(true);
        ctl->micOn = live;
        QUdpSocket tx;
        sendFrom(tx, rtpPacket(1, 1, size), listenPort);
        settle();
        ctl->readPendingDatagrams();
        const auto got = log.takeReceived();
        QCOMPARE(got.size(), size_t(passed ? 1 : 0));
        if (passed)
            QCOMPARE(got.front().size(), size);
    }

    void liveFlags_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("play") << 0;
        QTest::newRow("server") << 1;
        QTest::newRow("receive only") << 2;
    }

    void liveFlags()
    {
        QFETCH(int, which);
        make(true);
        (which == 0 ? ctl->playOn : which == 1 ? ctl->serverMode : ctl->receiveOnly) = true;
        QUdpSocket tx;
        sendFrom(tx, rtpPacket(1, 1, 200), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(log.takeReceived().size(), size_t(1));
    }

    void noEngineDropsAll()
    {
        make(true);
        ctl->micOn = true;
        ctl->Stoplivelib();
        QUdpSocket tx;
        sendFrom(tx, rtpPacket(1, 1, 20), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(log.takeReceived().size(), size_t(0));
    }

    void ringKeepsLast32InOrder()
    {
        make(true);
        ctl->micOn = true;
        QUdpSocket tx;
        for (quint16 i = 0; i < 40; ++i)
            sendFrom(tx, rtpPacket(1, i, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        const auto got = log.takeReceived();
        QCOMPARE(got.size(), size_t(32));
        for (int i = 0; i < 32; ++i) {
            const int seq = (quint8(got[size_t(i)][2]) << 8) | quint8(got[size_t(i)][3]);
            QCOMPARE(seq, i + 8);
        }
    }

    void floodIsReadInBoundedTicks()
    {
        // 200 pending datagrams are not read in one tick; the following ticks take the rest.
        make(true);
        ctl->micOn = true;
        QUdpSocket tx;
        for (quint16 i = 0; i < 200; ++i)
            sendFrom(tx, rtpPacket(1, i, 60), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QVERIFY(log.takeReceived().size() <= 32);
        int ticks = 1;
        int last = -1;
        while (ticks < 20) {
            ctl->readPendingDatagrams();
            ++ticks;
            const auto got = log.takeReceived();
            if (got.empty())
                break;
            last = (quint8(got.back()[2]) << 8) | quint8(got.back()[3]);
        }
        QCOMPARE(last, 199);
        QVERIFY(ticks >= 4);
    }

    void adoptionAndRefusal()
    {
        make(true);
        ctl->serverMode = true;
        ctl->connectState = 9;
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QUdpSocket peer;
        QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
        QUdpSocket intruder;
        QVERIFY(intruder.bind(QHostAddress::LocalHost, 0));

        sendFrom(peer, rtpPacket(0x1111, 1, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(ctl->remotePartyText, QStringLiteral("127.0.0.1:%1").arg(peer.localPort()));
        QVERIFY(log.take().contains(QStringLiteral("option 14=1")));
        QCOMPARE(calls.count(), 1);
        QCOMPARE(calls.first().at(0).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(calls.first().at(1).toInt(), 19);
        auto dest = ctl->socketDestinations();
        QCOMPARE(dest.size(), 1);
        QCOMPARE(dest.first().size(), 1);
        QCOMPARE(dest.first().first().port, peer.localPort());

        // The return stream reaches the adopted sender.
        const QByteArray out = rtpPacket(0x2222, 5, 64);
        ctl->SendUDP(reinterpret_cast<const unsigned char *>(out.constData()), int(out.size()));
        QTRY_VERIFY_WITH_TIMEOUT(peer.hasPendingDatagrams(), 5000);
        QCOMPARE(peer.receiveDatagram().data(), out);

        // A second source is refused: one stop datagram, then none for five more refusals.
        for (quint16 i = 0; i < 6; ++i)
            sendFrom(intruder, rtpPacket(0x9999, i, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QTRY_VERIFY_WITH_TIMEOUT(intruder.hasPendingDatagrams(), 5000);
        const QByteArray stop = intruder.receiveDatagram().data();
        QCOMPARE(stop, QByteArray::fromHex("800000000000000000000000"));
        QTest::qWait(50);
        QVERIFY(!intruder.hasPendingDatagrams());
        // Six accepted packets from the peer open the throttle again.
        for (quint16 i = 2; i < 8; ++i)
            sendFrom(peer, rtpPacket(0x1111, i, 100), listenPort);
        sendFrom(intruder, rtpPacket(0x9999, 7, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QTRY_VERIFY_WITH_TIMEOUT(intruder.hasPendingDatagrams(), 5000);
        QCOMPARE(intruder.receiveDatagram().data().size(), 12);
        // The refused source never became a destination.
        dest = ctl->socketDestinations();
        QCOMPARE(dest.first().size(), 1);
        QCOMPARE(dest.first().first().port, peer.localPort());
        QCOMPARE(calls.count(), 1);
    }

    // Another host's datagrams may not set the coupling block (it routes the partner
    // interface), even with the peer's SSRC; the peer's own do, from any of its ports.
    void couplingBlockOnlyFromThePeerHost()
    {
        make(true);
        ctl->serverMode = true;
        ctl->connectState = 9;
        QUdpSocket peer;
        QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
        QUdpSocket otherPort;
        QVERIFY(otherPort.bind(QHostAddress::LocalHost, 0));
        QUdpSocket otherHost;
        if (!otherHost.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
            QFAIL("cannot bind 127.0.0.2 (loopback network)");

        sendFrom(peer, rtpPacket(0x1111, 1, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(ctl->connectState.load(), 10);
        const uint8_t *got = ctl->engineRecord.receivedRemoteFlags;

        sendFrom(otherHost, couplingPacket(0x1111, 2, QByteArray::fromHex("01000003")), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(got[0], uint8_t(0));
        QCOMPARE(got[3], uint8_t(0));

        sendFrom(peer, couplingPacket(0x1111, 3, QByteArray::fromHex("01000002")), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(got[0], uint8_t(1));
        QCOMPARE(got[3], uint8_t(2));

        // The same host from another port (a NAT that moved the port) counts as the peer.
        sendFrom(otherPort, couplingPacket(0x1111, 4, QByteArray::fromHex("01000001")), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(got[3], uint8_t(1));

        // And another host again leaves the peer's last block as it was.
        sendFrom(otherHost, couplingPacket(0x1111, 5, QByteArray::fromHex("01000003")), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(got[3], uint8_t(1));
    }

    void onAirAdoptionIsSilent()
    {
        make(true);
        ctl->serverMode = true;
        ctl->micOn = true;
        ctl->connectState = 9;
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QUdpSocket peer;
        sendFrom(peer, rtpPacket(0x1111, 1, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(calls.count(), 0);
    }

    void rebindingMovesNeverAdds()
    {
        // The same stream from a new port (a NAT rebinding) takes over after several packets;
        // the old destination is replaced, not kept.
        make(true);
        ctl->serverMode = true;
        ctl->connectState = 9;
        QUdpSocket first;
        QVERIFY(first.bind(QHostAddress::LocalHost, 0));
        QUdpSocket second;
        QVERIFY(second.bind(QHostAddress::LocalHost, 0));
        sendFrom(first, rtpPacket(0x1111, 1, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        sendFrom(second, rtpPacket(0x1111, 2, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        auto dest = ctl->socketDestinations();
        QCOMPARE(dest.first().size(), 1);
        QCOMPARE(dest.first().first().port, first.localPort());
        for (quint16 i = 3; i < 12; ++i)
            sendFrom(second, rtpPacket(0x1111, i, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        dest = ctl->socketDestinations();
        QCOMPARE(dest.first().size(), 1);
        QCOMPARE(dest.first().first().port, second.localPort());
    }

    void stopReturnStream()
    {
        make(true);
        ctl->serverMode = true;
        ctl->connectState = 9;
        ctl->StopServerReturnStream(); // not streaming: only logs
        QVERIFY(!log.take().contains(QStringLiteral("restartEncoder")));
        QUdpSocket peer;
        sendFrom(peer, rtpPacket(0x1111, 1, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(ctl->connectState.load(), 10);
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        ctl->StopServerReturnStream();
        QCOMPARE(ctl->connectState.load(), 9);
        QVERIFY(log.take().contains(QStringLiteral("restartEncoder")));
        QCOMPARE(calls.count(), 1);
        QCOMPARE(calls.first().at(1).toInt(), 51);
        QVERIFY(ctl->socketDestinations().first().isEmpty());
        // A new sender is adopted again.
        QUdpSocket next;
        sendFrom(next, rtpPacket(0x1111, 9, 100), listenPort);
        settle();
        ctl->readPendingDatagrams();
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(ctl->remotePartyText, QStringLiteral("127.0.0.1:%1").arg(next.localPort()));
    }

    void sendOnlyWhileStreaming()
    {
        make(true);
        QUdpSocket a;
        QVERIFY(a.bind(QHostAddress::LocalHost, 0));
        QUdpSocket b;
        QVERIFY(b.bind(QHostAddress::LocalHost, 0));
        auto socket = std::make_unique<UdpSocket>();
        QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
        ctl->addSocket(std::move(socket),
            { { QHostAddress::LocalHost, a.localPort() },
                { QHostAddress::LocalHost, b.localPort() } });
        const QByteArray out = rtpPacket(7, 1, 80);
        ctl->connectState = 9;
        ctl->SendUDP(reinterpret_cast<const unsigned char *>(out.constData()), int(out.size()));
        QTest::qWait(50);
        QVERIFY(!a.hasPendingDatagrams());
        ctl->connectState = 10;
        ctl->SendUDP(reinterpret_cast<const unsigned char *>(out.constData()), int(out.size()));
        QTRY_VERIFY_WITH_TIMEOUT(a.hasPendingDatagrams() && b.hasPendingDatagrams(), 5000);
        QCOMPARE(a.receiveDatagram().data(), out);
        QCOMPARE(b.receiveDatagram().data(), out);
        ctl->clearSockets();
        QVERIFY(ctl->socketDestinations().isEmpty());
    }

    void sipCallSockets()
    {
        // Path i of a SIP call leaves from local path i to negotiated destination i; a path
        // whose local port is taken is left out rather than sent from another port.
        QUdpSocket remoteA;
        QVERIFY(remoteA.bind(QHostAddress::LocalHost, 0));
        QUdpSocket remoteB;
        QVERIFY(remoteB.bind(QHostAddress::LocalHost, 0));
        QUdpSocket taken;
        QVERIFY(taken.bind(QHostAddress::LocalHost, 0));
        auto setPath = [](RtpPath &p, int port, const char *address) {
            p.port = port;
            std::memset(p.address, 0, sizeof(p.address));
            std::strcpy(p.address, address);
        };
        // The free local port is released before the controller binds it, and another program
        // can take it in between: then the call is set up again with another free port.
        quint16 freePort = 0;
        std::unique_ptr<QSignalSpy> spy;
        for (int attempt = 0; attempt < 10; ++attempt) {
            make(true, 46);
            ctl->clearSockets();
            ctl->engineRecord.protocol = 34;
            {
                QUdpSocket probe;
                QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
                freePort = probe.localPort();
            }
            setPath(ctl->engineRecord.sipDestination[0], remoteA.localPort(), "127.0.0.1");
            setPath(ctl->engineRecord.sipDestination[1], remoteB.localPort(), "127.0.0.1");
            ctl->engineRecord.sipDestination[2].port = 0;
            setPath(ctl->engineRecord.sourcePaths[0], freePort, "127.0.0.1");
            setPath(ctl->engineRecord.sourcePaths[1], taken.localPort(), "127.0.0.1");
            ctl->engineRecord.sourcePaths[2].port = 0;
            spy = std::make_unique<QSignalSpy>(ctl.get(), &CLiveLib::UpdateCall);
            ctl->StartSendingUDP();
            if (!ctl->socketDestinations().isEmpty())
                break;
        }
        QSignalSpy &calls = *spy;
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(calls.count(), 1);
        QCOMPARE(calls.first().at(1).toInt(), 50);
        QCOMPARE(ctl->rtpDestinations.size(), 2);
        const auto dest = ctl->socketDestinations();
        QCOMPARE(dest.size(), 1);
        QCOMPARE(dest.first().first().port, remoteA.localPort());
        const QByteArray out = rtpPacket(7, 1, 80);
        ctl->SendUDP(reinterpret_cast<const unsigned char *>(out.constData()), int(out.size()));
        QTRY_VERIFY_WITH_TIMEOUT(remoteA.hasPendingDatagrams(), 5000);
        const QNetworkDatagram d = remoteA.receiveDatagram();
        QCOMPARE(d.data(), out);
        QCOMPARE(d.senderPort(), int(freePort));
        QVERIFY(!remoteB.hasPendingDatagrams());
        ctl->createRtpSockets(false);
        QCOMPARE(calls.last().at(1).toInt(), 51);
        QVERIFY(ctl->socketDestinations().isEmpty());
    }

    void receiveWaitEndsForAPendingDatagram()
    {
        // The receive thread's wait before a tick ends when a call socket holds a datagram
        // (which it leaves there for the tick), and not otherwise; with RTP over SRT there is
        // no socket to wait on.
        make(true);
        ctl->micOn = true;
        QVERIFY(!ctl->waitForDatagrams(1));
        QUdpSocket tx;
        sendFrom(tx, rtpPacket(1, 1, 100), listenPort);
        settle();
        QVERIFY(ctl->waitForDatagrams(1));
        QVERIFY(ctl->waitForDatagrams(10));
        QVERIFY(log.takeReceived().empty());
        ctl->readPendingDatagrams();
        QCOMPARE(log.takeReceived().size(), size_t(1));
        QVERIFY(!ctl->waitForDatagrams(1));
        sendFrom(tx, rtpPacket(1, 2, 100), listenPort);
        settle();
        ctl->engineRecord.protocol = 43;
        QVERIFY(!ctl->waitForDatagrams(1));
        ctl->engineRecord.protocol = 32;
        QVERIFY(ctl->waitForDatagrams(1));
    }

    // The receive thread waits on the sockets it took when its wait began. A socket added or
    // the list cleared meanwhile ends that wait at once, the next wait takes the new list, and a
    // stop ends it too: an idle call's wait is long (250 ms), so none of these may wait it out.
    void receiveWaitEndsWhenTheSocketsChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("socket added") << QStringLiteral("add");
        QTest::newRow("sockets cleared") << QStringLiteral("clear");
        QTest::newRow("engine stopped") << QStringLiteral("stop");
    }

    void receiveWaitEndsWhenTheSocketsChange()
    {
        QFETCH(QString, change);
        make(true);
        ctl->micOn = true;
        // A datagram already waits on the socket to be added.
        auto added = std::make_unique<UdpSocket>();
        QVERIFY(added->bind(QHostAddress::LocalHost, 0));
        const quint16 addedPort = added->localPort();
        QUdpSocket tx;
        sendFrom(tx, rtpPacket(1, 1, 100), addedPort);
        QVERIFY(QTest::qWaitFor([&] { return added->pendingDatagramSize() >= 0; }, 5000));

        std::atomic<bool> entered { false };
        std::atomic<bool> firstResult { true };
        std::atomic<qint64> firstMs { -1 };
        std::thread waiter([&] {
            QElapsedTimer t;
            entered = true;
            t.start();
            firstResult = ctl->waitForDatagrams(10);
            firstMs = t.elapsed();
        });
        QVERIFY(QTest::qWaitFor([&] { return entered.load(); }, 5000));
        QThread::msleep(20); // inside its poll by now, in all likelihood
        if (change == QLatin1String("add"))
            ctl->addSocket(std::move(added), {});
        else if (change == QLatin1String("clear"))
            ctl->createRtpSockets(false);
        else
            ctl->Stoplivelib();
        waiter.join();
        QVERIFY(!firstResult);
        QVERIFY2(firstMs < 200, qPrintable(QStringLiteral("the wait took %1 ms").arg(firstMs)));
        if (change == QLatin1String("add")) {
            // The next wait has the added socket and its datagram.
            QVERIFY(ctl->waitForDatagrams(10));
            ctl->readPendingDatagrams();
            QCOMPARE(log.takeReceived().size(), size_t(1));
        }
    }

    void srtPollsTheEngine()
    {
        // RTP over SRT: no socket is read; the engine is polled with no data.
        make(true);
        ctl->engineRecord.protocol = 43;
        QUdpSocket tx;
        sendFrom(tx, rtpPacket(1, 1, 20), listenPort);
        settle();
        ctl->connectState = 0;
        ctl->readPendingDatagrams();
        QVERIFY(log.takeReceived().empty());
        ctl->connectState = 1;
        ctl->readPendingDatagrams();
        const auto got = log.takeReceived();
        QCOMPARE(got.size(), size_t(1));
        QCOMPARE(got.front().size(), 0);
    }

    void tosMarks_data()
    {
        QTest::addColumn<int>("qos");
        QTest::addColumn<int>("tos");
        QTest::addColumn<bool>("ipv6");
        QTest::newRow("v4 audio/video") << 64 << 160 << false;
        QTest::newRow("v4 voice") << 128 << 184 << false;
        QTest::newRow("v4 EF") << 46 << 184 << false;
        QTest::newRow("v4 10") << 10 << 40 << false;
        QTest::newRow("v4 none") << 0 << 0 << false;
        QTest::newRow("v4 out of range clamps") << 200 << 252 << false;
        QTest::newRow("v6 voice") << 128 << 184 << true;
        QTest::newRow("v6 EF") << 46 << 184 << true;
        QTest::newRow("v6 none") << 0 << 0 << true;
    }

    void tosMarks()
    {
        QFETCH(int, qos);
        QFETCH(int, tos);
        QFETCH(bool, ipv6);
        make(true, qos);
        TosReceiver rx(ipv6);
        if (ipv6 && !rx.ok() && !tk::test::inCi())
            QSKIP("no IPv6 loopback here");
        QVERIFY(rx.ok());
        auto socket = std::make_unique<UdpSocket>();
        QVERIFY(socket->bind(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost, 0));
        ctl->addSocket(std::move(socket),
            { { ipv6 ? QHostAddress(QHostAddress::LocalHostIPv6)
                     : QHostAddress(QHostAddress::LocalHost),
                rx.port() } });
        ctl->connectState = 10;
        const QByteArray out = rtpPacket(7, 1, 80);
        ctl->SendUDP(reinterpret_cast<const unsigned char *>(out.constData()), int(out.size()));
        QCOMPARE(rx.nextTos(), tos);
    }

    void ffmpegSenderIsAdopted()
    {
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        make(false); // the receive thread ticks by itself
        ctl->serverMode = true;
        ctl->connectState = 9;
        // Emitted on the receive thread: delivered queued, as the live panel receives it.
        auto calls = std::make_shared<QList<int>>();
        connect(
            ctl.get(), &CLiveLib::UpdateCall, this,
            [calls](const QString &, int code) { calls->append(code); }, Qt::QueuedConnection);
        // ffmpeg's local RTP port (and the RTCP port above it): free ports, released just
        // before ffmpeg takes them. Another program can take one in between; ffmpeg then ends
        // at once, and it is started again on other ports.
        quint16 ffmpegPort = 0;
        QProcess peer;
        peer.setProgram(ffmpeg);
        auto stopPeer = qScopeGuard([&peer] {
            peer.kill();
            peer.waitForFinished(5000);
        });
        for (int attempt = 0; attempt < 10 && ctl->connectState.load() != 10; ++attempt) {
            {
                QUdpSocket probe;
                QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
                ffmpegPort = probe.localPort();
                QUdpSocket above;
                if (ffmpegPort >= 65534
                    || !above.bind(QHostAddress::LocalHost, quint16(ffmpegPort + 1)))
                    continue;
            }
            peer.setArguments({ "-nostdin", "-hide_banner", "-loglevel", "error", "-re", "-f",
                "lavfi", "-i", "sine=f=1000:r=48000", "-ac", "1", "-c:a", "pcm_s16be", "-f", "rtp",
                QStringLiteral("rtp://127.0.0.1:%1?localport=%2")
                    .arg(listenPort)
                    .arg(ffmpegPort) });
            peer.start();
            QVERIFY2(peer.waitForStarted(10000), qPrintable(peer.errorString()));
            const bool settled = QTest::qWaitFor(
                [&] {
                    return ctl->connectState.load() == 10 || peer.state() == QProcess::NotRunning;
                },
                20000);
            if (!settled || ctl->connectState.load() == 10)
                break;
        }
        QVERIFY2(ctl->connectState.load() == 10, peer.readAllStandardError().constData());
        QCOMPARE(ctl->remotePartyText, QStringLiteral("127.0.0.1:%1").arg(ffmpegPort));
        QTRY_VERIFY_WITH_TIMEOUT(calls->size() >= 1, 5000);
        QCOMPARE(calls->first(), 19);

        // A second sender with its own SSRC is refused and told to stop.
        QUdpSocket intruder;
        QVERIFY(intruder.bind(QHostAddress::LocalHost, 0));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                sendFrom(intruder, rtpPacket(0xabcdef01, 1, 100), listenPort);
                return intruder.hasPendingDatagrams();
            }(),
            10000);
        const QByteArray stop = intruder.receiveDatagram().data();
        QCOMPARE(stop, QByteArray::fromHex("800000000000000000000000"));
        const auto dest = ctl->socketDestinations();
        QCOMPARE(dest.first().size(), 1);
        QCOMPARE(dest.first().first().port, ffmpegPort);

        // The return stream goes to ffmpeg's port: once ffmpeg is gone, a receiver there gets it.
        stopPeer.dismiss();
        peer.kill();
        QVERIFY(peer.waitForFinished(5000));
        std::unique_ptr<QUdpSocket> atPeer;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                atPeer = std::make_unique<QUdpSocket>();
                return atPeer->bind(QHostAddress::LocalHost, ffmpegPort);
            }(),
            5000);
        const QByteArray out = rtpPacket(0x5555, 1, 120);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                ctl->SendUDP(
                    reinterpret_cast<const unsigned char *>(out.constData()), int(out.size()));
                return atPeer->hasPendingDatagrams();
            }(),
            5000);
        QCOMPARE(atPeer->receiveDatagram().data(), out);
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibUdp)
#include "tst_clivelib_udp.moc"
