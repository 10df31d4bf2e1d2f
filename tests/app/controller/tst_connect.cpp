// Connection set-up by protocol: destination parsing, server, client, multicast, engine-only
// and SIP connects, the messages of their failures, and the disconnect.
#include <QSignalSpy>
#include <QtTest>
#include <cstring>

#include "app/controller/clivelib.h"
#include "callstation.h"
#include "fakeengine.h"
#include "fakelivepanel.h"

namespace {

// A port that is free on IPv4 and IPv6 right now.
int freePort()
{
    // Port 0 lets the system choose a free IPv4 port, and the number counts only if IPv6 can bind
    // it too; otherwise the next round draws another. Both sockets are locals of the loop body, so
    // nothing reserves the port once it is returned.
    for (int attempt = 0; attempt < 50; ++attempt) {
        UdpSocket a;
        if (!a.bind(QHostAddress::AnyIPv4, 0))
            continue;
        const int port = a.localPort();
        UdpSocket b;
        if (b.bind(QHostAddress::AnyIPv6, static_cast<quint16>(port)))
            return port;
    }
    // Zero is the failure value after 50 rounds; serverModeAdoptsFirstSender checks for it before
    // building its destination.
    return 0;
}

// Makes a 12-byte RTP header followed by a zeroed payload, 172 bytes by default. Sequence number
// and timestamp stay 0, so a test can send the same array repeatedly and compare what arrives byte
// for byte.
QByteArray rtpPacket(quint32 ssrc, int payload = 160)
{
    QByteArray p(12 + payload, '\0');
    // 0x80 is RTP version 2 without padding, extension or CSRC entries; 96 below is the first
    // dynamic payload type, with the marker bit clear.
    p[0] = char(0x80);
    p[1] = char(96);
    // The SSRC goes out in network byte order: 0x11223344 puts 11, 22, 33, 44 at offsets 8 to 11.
    p[8] = char(ssrc >> 24);
    p[9] = char(ssrc >> 16);
    p[10] = char(ssrc >> 8);
    p[11] = char(ssrc);
    return p;
}

} // namespace

// Every test runs on a new controller whose engine is a fake. A test sets the results the fake
// returns through the log, loads a station with use(), calls Connect and then reads the
// controller's state, its signals and the logged engine steps.
class TstConnect : public QObject
{
    Q_OBJECT

private:
    // Declared before ctl and so destroyed after it, because the controller's fake engine reports
    // into this object.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // use() hands the controller the address of this member, so the record outlives the call. A
    // test that edits its own StationProfile afterwards must call use() again for the change to
    // count.
    StationProfile profile {};

    void make(bool encoder = false)
    {
        ctl.reset(); // one controller at a time: the send callback reaches the current one
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log, encoder));
        // An empty interface list and an empty string keep the results independent of the network
        // cards of the machine running the test.
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<PassiveBackend>());
        // Throws away what building the controller logged, so a later take() shows only steps the
        // test itself caused.
        log.take();
    }
    void use(const StationProfile &s)
    {
        profile = s;
        ctl->NewProfile(&profile);
    }

private slots:
    void init()
    {
        // The log lives as long as the test class, so results set by one test, such as a logon
        // refused with -14, would otherwise carry over into the next.
        log.events.clear();
        log.connectResult = 0;
        log.registerResult = 0;
        make();
    }
    // Qt Test also calls this after a failed check, so the controller is gone before the next test
    // looks for free ports.
    void cleanup() { ctl.reset(); }

    // In the port column 5004 is the default for a missing port, 0 marks a port that was given but
    // unusable, and -1 means no destination was found at all. A "*" for v6 means the address is
    // not compared.
    void parseDestination_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("v4");
        QTest::addColumn<QString>("v6");
        QTest::addColumn<int>("port");
        QTest::newRow("v6 with port") << "[2001:db8::1]:5006"
                                      << ""
                                      << "2001:db8::1" << 5006;
        QTest::newRow("v6 without port") << "[2001:db8::1]"
                                         << ""
                                         << "2001:db8::1" << 5004;
        QTest::newRow("v4 with port") << "192.0.2.7:6000"
                                      << "192.0.2.7"
                                      << "" << 6000;
        QTest::newRow("v4 without port") << "192.0.2.7"
                                         << "192.0.2.7"
                                         << "" << 5004;
        // With two colons outside brackets the host is still the part before the first one, but
        // neither 1 nor 2 is taken as the port: the default applies.
        QTest::newRow("three parts") << "192.0.2.7:1:2"
                                     << "192.0.2.7"
                                     << "" << 5004;
        QTest::newRow("port not a number") << "192.0.2.7:abc"
                                           << "192.0.2.7"
                                           << "" << 0;
        // Cutting 70000 to 16 bits would give 4464, so the expected 0 shows that the range is
        // checked before the value is narrowed.
        QTest::newRow("port beyond 16 bits") << "192.0.2.7:70000"
                                             << "192.0.2.7"
                                             << "" << 0;
        QTest::newRow("v6 port beyond 16 bits") << "[::1]:65536"
                                                << ""
                                                << "::1" << 0;
        // Whether localhost also has an IPv6 address depends on the machine, hence the "*".
        QTest::newRow("host name") << "localhost:5010"
                                   << "127.0.0.1"
                                   << "*" << 5010;
        QTest::newRow("srv record") << "SRV:_sip._udp.example.test"
                                    << "127.0.0.1"
                                    << "" << 5070;
        QTest::newRow("srv failing lookup") << "SRV:fail.example.test"
                                            << ""
                                            << "" << -1;
        // Here the resolver succeeds but supplies no target, so the text after "SRV:" is itself
        // read as an ordinary host and port.
        QTest::newRow("srv without records") << "SRV:192.0.2.9:5008"
                                             << "192.0.2.9"
                                             << "" << 5008;
        QTest::newRow("srv empty name") << "SRV:"
                                        << ""
                                        << "" << -1;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << -1;
    }
    void parseDestination()
    {
        QFETCH(QString, text);
        QFETCH(QString, v4);
        QFETCH(QString, v6);
        QFETCH(int, port);
        QStringList asked;
        ctl->setSrvResolver([&asked](const QString &name, QString *target, int *p) {
            asked << name;
            if (name.startsWith(QLatin1String("fail")))
                return false;
            if (name == QLatin1String("_sip._udp.example.test")) {
                *target = QStringLiteral("127.0.0.1");
                *p = 5070;
            }
            return true;
        });
        const CLiveLib::RTPDestinationAddress r = ctl->GetIPAndPort(text);
        QCOMPARE(r.port, port);
        QCOMPARE(r.address.toString(), v4);
        if (v6 != QLatin1String("*"))
            QCOMPARE(r.address6.toString(), v6);
        // The resolver must be asked exactly once, with the four characters "SRV:" removed. The
        // row with nothing after the prefix is left out of this check.
        if (text.startsWith(QLatin1String("SRV:")) && text.size() > 4)
            QCOMPARE(asked, QStringList { text.mid(4) });
    }

    void unknownHostIsNotFound()
    {
        // The .invalid domain is reserved and never resolves, so the lookup fails on any machine.
        const CLiveLib::RTPDestinationAddress r
            = ctl->GetIPAndPort(QStringLiteral("no-such-host.invalid:5004"));
        QCOMPARE(r.port, -1);
        use(station(32, "no-such-host.invalid:5004"));
        QCOMPARE(ctl->Connect(true), QStringLiteral("Can not find server: Studio B"));
        // A failed lookup leaves the controller at state 1, not idle; it takes an explicit
        // Connect(false) to return to 0.
        QCOMPARE(ctl->connectState.load(), 1);
        ctl->Connect(false);
        QCOMPARE(ctl->connectState.load(), 0);
    }

    void emptyDestination()
    {
        use(station(32, ""));
        QVERIFY(ctl->Connect(true).startsWith(QLatin1String("No server address filled in.")));
    }

    void serverModeAdoptsFirstSender_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("protocol");
        QTest::newRow("lone port") << ":" << 32;
        QTest::newRow("any address") << "0.0.0.0:" << 32;
        QTest::newRow("audio/video") << ":" << 40;
    }
    // Follows a listening station through both stages: Connect opens the port and stops at state 9
    // with no destination, then the first RTP packet makes its sender the destination and moves
    // the state to 10.
    void serverModeAdoptsFirstSender()
    {
        QFETCH(QString, prefix);
        QFETCH(int, protocol);
        const int port = freePort();
        QVERIFY(port > 0);
        const QByteArray dest = (prefix + QString::number(port)).toLatin1();
        use(station(protocol, dest.constData()));
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->connectState.load(), 9);
        QVERIFY(ctl->serverMode);
        QCOMPARE(ctl->rtpPort, port);
        // Protocol 40 puts video two ports above audio, so audio on 6000 gives video on 6002;
        // protocol 32 leaves the video port at 0.
        QCOMPARE(ctl->videoPort, protocol == 40 ? port + 2 : 0);
        QCOMPARE(ctl->socketDestinations().size(), 2); // IPv4 and IPv6, no destination yet
        QVERIFY(log.take().contains(QStringLiteral("option 3=2")));
        QVERIFY(calls.size() >= 1);
        QCOMPARE(calls.last().at(1).toInt(), 2);

        // The port is taken now.
        UdpSocket probe;
        // The bind has to fail here: that proves the controller really holds the port rather than
        // merely recording its number.
        QVERIFY(!probe.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port)));

        UdpSocket sender;
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
        const QByteArray p = rtpPacket(0x11223344);
        // The comma expression sends a packet on each poll and then yields the state check, so one
        // lost or early datagram does not fail the test.
        QTRY_VERIFY_WITH_TIMEOUT(
            (sender.writeDatagram(reinterpret_cast<const unsigned char *>(p.constData()),
                 int(p.size()), QHostAddress::LocalHost, static_cast<quint16>(port)),
                ctl->connectState.load() == 10),
            15000);
        // State and signal are awaited separately, since the state can already read 10 before the
        // UpdateCall with code 19 has reached the spy.
        QTRY_VERIFY_WITH_TIMEOUT(!calls.isEmpty() && calls.last().at(1).toInt() == 19, 5000);
        QCOMPARE(calls.last().at(0).toString(), QStringLiteral("127.0.0.1"));
        // The last connected text carries the sender's source port, while the RTP destination
        // below is the bare address.
        QCOMPARE(ctl->getLastConnected(), QStringLiteral("127.0.0.1:%1").arg(sender.localPort()));
        QCOMPARE(ctl->getRTPdestination(), QStringLiteral("127.0.0.1"));
    }

    void serverPortTakenIsReported()
    {
        const int port = freePort();
        UdpSocket v4, v6;
        // Both address families are occupied, so listening cannot succeed on either of them.
        QVERIFY(v4.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port)));
        QVERIFY(v6.bind(QHostAddress::AnyIPv6, static_cast<quint16>(port)));
        const QByteArray dest = ":" + QByteArray::number(port);
        use(station(32, dest.constData()));
        QCOMPARE(
            ctl->Connect(true), QStringLiteral("Can not open port %1 for listening").arg(port));
        QVERIFY(!ctl->serverMode);
    }

    void clientSendsFromDestinationPort()
    {
        make(true); // with the stand-in encoder thread: packets flow once streaming
        UdpSocket peer;
        QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
        const int port = peer.localPort();
        const QByteArray dest = "127.0.0.1:" + QByteArray::number(port);
        use(station(32, dest.constData()));
        QSignalSpy remote(ctl.get(), &CLiveLib::SendToRemote);
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->connectState.load(), 10);
        QVERIFY(!ctl->serverMode);
        // A client has one socket with its destination already set, whereas a listening station
        // starts with two sockets and none.
        const auto dests = ctl->socketDestinations();
        QCOMPARE(dests.size(), 1);
        QCOMPARE(dests.first().size(), 1);
        QCOMPARE(dests.first().first().address.toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(int(dests.first().first().port), port);
        QList<int> codes;
        for (const auto &c : calls)
            codes << c.at(1).toInt();
        // The whole list is compared, so an extra, missing or reordered call update fails as well.
        QCOMPARE(codes, (QList<int> { 50, 2 }));
        QCOMPARE(remote.first().at(0).toInt(), -3);
        QCOMPARE(remote.last().at(0).toInt(), 0);

        unsigned char buf[2048];
        QHostAddress from;
        quint16 fromPort = 0;
        qint64 n = -1;
        QElapsedTimer t;
        t.start();
        // Polls in 10 ms steps for up to 15 seconds; qWait keeps the event loop running meanwhile.
        while (n < 0 && t.elapsed() < 15000) {
            n = peer.readDatagram(buf, sizeof(buf), &from, &fromPort);
            if (n < 0)
                QTest::qWait(10);
        }
        // 172 bytes are the 12-byte RTP header and 160 bytes of payload.
        QCOMPARE(n, qint64(172));
        // The peer's port is taken on loopback, so the local socket moved on in steps of 4.
        QCOMPARE(int(fromPort), port + 4);

        // Disconnect: sockets closed, engine stopped, idle.
        calls.clear();
        // init() does not reset this counter, so it is compared with its value just before the
        // disconnect instead of with a fixed number.
        const int destroyed = log.destroyed.load();
        QCOMPARE(ctl->Connect(false), QString());
        QCOMPARE(ctl->connectState.load(), 0);
        QVERIFY(ctl->socketDestinations().isEmpty());
        QCOMPARE(log.destroyed.load(), destroyed + 1);
        QVERIFY(!ctl->engine.load());
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.first().at(1).toInt(), 51);
        QCOMPARE(remote.last().at(0).toInt(), -1);
    }

    void clientBindsSameLocalPortWhenFree()
    {
        const int port = freePort();
        const QByteArray dest = "192.0.2.7:" + QByteArray::number(port);
        use(station(32, dest.constData()));
        QCOMPARE(ctl->Connect(true), QString());
        UdpSocket probe;
        QVERIFY(!probe.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port)));
    }

    void compModeThreePressesOnAir()
    {
        const QByteArray dest = "192.0.2.7:" + QByteArray::number(freePort());
        StationProfile s = station(32, dest.constData());
        // With compMode 3 the last call update is 22, where the plain client connect ends with 2.
        s.compMode = 3;
        use(s);
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(calls.last().at(1).toInt(), 22);
    }

    void multicastJoinFailureIsReported()
    {
        // A unicast address cannot be joined as a group.
        const QByteArray dest = "127.0.0.1:" + QByteArray::number(freePort());
        use(station(35, dest.constData()));
        QCOMPARE(ctl->Connect(true), QStringLiteral("Can not join multicast group "));
    }

    void multicastReceiverReceivesGroup()
    {
        const int port = freePort();
        const QByteArray dest = "239.255.42.7:" + QByteArray::number(port);
        use(station(35, dest.constData()));
        const QString result = ctl->Connect(true);
        // Only this exact message skips the test; any other failure text falls through to the
        // comparison below and fails it.
        if (result == QLatin1String("Can not join multicast group "))
            QSKIP("this machine has no route for IPv4 multicast");
        QCOMPARE(result, QString());
        QVERIFY(ctl->receiveOnly);
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(ctl->multicastGroup.toString(), QStringLiteral("239.255.42.7"));
        QCOMPARE(ctl->socketDestinations().first().first().address.toString(),
            QStringLiteral("239.255.42.7"));
        // A sender on this machine reaches the group through the multicast loop.
        UdpSocket sender;
        QVERIFY(sender.bind(QHostAddress::AnyIPv4, 0));
        const QByteArray p = rtpPacket(0x55667788);
        // Empties the list of received packets, so that only those sent from here on are examined.
        log.takeReceived();
        bool arrived = false;
        // Sends up to 300 times, 20 ms apart, so about six seconds pass before the test gives up.
        for (int i = 0; i < 300 && !arrived; ++i) {
            sender.writeDatagram(reinterpret_cast<const unsigned char *>(p.constData()),
                int(p.size()), QHostAddress(QStringLiteral("239.255.42.7")),
                static_cast<quint16>(port));
            QTest::qWait(20);
            for (const QByteArray &d : log.takeReceived())
                arrived = arrived || d == p;
        }
        QVERIFY(arrived);
    }

    // The result column is what the fake engine returns from its connect. A refusal of -14 and one
    // of -8 lead to different messages and different final states.
    void engineOnlyProtocols_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("state");
        QTest::newRow("icecast") << 0 << 0 << "" << 10;
        QTest::newRow("icecast logon refused")
            << 0 << -14 << "Can not logon to: Studio B\nError nr:-14" << 1;
        QTest::newRow("srt transmitter") << 42 << 0 << "" << 10;
        QTest::newRow("srt receiver") << 43 << 0 << "" << 9;
        QTest::newRow("web") << 46 << -8 << "Codec busy." << 0;
    }
    void engineOnlyProtocols()
    {
        QFETCH(int, protocol);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(int, state);
        use(station(protocol, "stream.example.test:8000"));
        // The refused logon starts from state 1 and must still be there afterwards; the other rows
        // start from whatever state a new controller has.
        if (state == 1)
            ctl->connectState = 1;
        log.connectResult = result;
        QCOMPARE(ctl->Connect(true), message);
        QCOMPARE(ctl->connectState.load(), state);
        // Expected in the refused rows too: the engine is asked first and its answer decides the
        // outcome.
        QVERIFY(log.take().contains(QStringLiteral("connectOn")));
        QCOMPARE(bool(ctl->receiveOnly), protocol == 43 && result == 0);
        ctl->Connect(false);
        // Disconnecting reaches the engine even when the connect before it was refused.
        QVERIFY(log.take().contains(QStringLiteral("connectOff")));
        QCOMPARE(ctl->connectState.load(), 0);
        QVERIFY(!ctl->receiveOnly);
    }

    void sipWithAccountRegisters()
    {
        // The account makes the difference to directSipWithoutAccount: with it, Connect stops at
        // state 2 with a 6000 ms countdown for the registration instead of going straight to 3.
        ctl->SetDefaultUser(QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("A"));
        use(station(34, "bob@sip.example.test"));
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->connectState.load(), 2);
        QVERIFY(!ctl->directSipCall);
        QCOMPARE(ctl->callCountdownMs, 6000);
        // The destination is split at the "@" into user and host.
        QCOMPARE(ctl->callUserParts, (QStringList { "bob", "sip.example.test" }));
        QCOMPARE(calls.last().at(1).toInt(), 201);
        QVERIFY(log.take().contains(QStringLiteral("register")));

        ctl->Connect(false);
        QVERIFY(log.take().contains(QStringLiteral("connectOff")));
        QCOMPARE(ctl->connectState.load(), 0);
    }

    void sipRegistrationRefusedByEngine()
    {
        ctl->SetDefaultUser(QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("A"));
        use(station(34, "bob@sip.example.test"));
        log.registerResult = -5;
        QCOMPARE(ctl->Connect(true),
            QStringLiteral("Can not Register to SIP server.\nUsername or password wrong ?"));
        // The refusal is reported in the returned text only; the state stays at 2, just as after
        // an accepted registration request.
        QCOMPARE(ctl->connectState.load(), 2);
    }

    void directSipWithoutAccount()
    {
        use(station(34, "bob@192.0.2.7"));
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(ctl->directSipCall);
        QCOMPARE(calls.last().at(1).toInt(), 2);
        QVERIFY(!calls.contains(QList<QVariant> { QString(), 201 })); // nothing to register
        // No registration is pending, so no countdown runs.
        QCOMPARE(ctl->callCountdownMs, 0);
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("SIP: direct SIP call"));
    }

    void directSipOnAirCallsAtOnce()
    {
        use(station(34, "bob@192.0.2.7"));
        // The microphone goes on before the connect, so Connect goes past state 3 and places the
        // call in the same step, ending at 5.
        QCOMPARE(ctl->Mic(true), QString());
        QVERIFY(ctl->micOn);
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->connectState.load(), 5);
        QCOMPARE(ctl->remoteCallerName, QStringLiteral("bob"));
        QCOMPARE(ctl->callCountdownMs, 20000); // the answer countdown, not the registration's
        QCOMPARE(calls.first().at(1).toInt(), 25);
        QVERIFY(log.take().contains(QStringLiteral("connectOn")));
    }

    void sipPortProbeSkipsTakenPort()
    {
        const int port = freePort();
        UdpSocket taken;
        // Holds the very port that is configured as the SIP port below; Connect must still reach
        // state 3.
        QVERIFY(taken.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port)));
        ctl->SetSIPDefaults(QString::number(port), QString(), 0, 0, 0, 0, {}, 3, 20, false);
        use(station(34, "bob@192.0.2.7"));
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->connectState.load(), 3);
    }

    void audioFailureStopsTheEngine()
    {
        auto backend = std::make_unique<PassiveBackend>();
        // The flag is set before the backend is handed over, because the pointer is empty after
        // the move.
        backend->failNext = true;
        ctl->setAudioBackend(std::move(backend));
        const QByteArray dest = ":" + QByteArray::number(freePort());
        use(station(32, dest.constData()));
        QVERIFY(ctl->Connect(true).startsWith(QLatin1String("Can not start audio I/O.")));
        // No engine may remain behind once the audio start has failed.
        QVERIFY(!ctl->engine.load());
    }

    void dialPadHelpers()
    {
        use(station(32, "192.0.2.7:5004"));
        // On a station that is not SIP, true switches the profile to protocol 34 with a
        // placeholder user, and false puts back the earlier protocol and the empty user.
        ctl->ensureSIPServer(true);
        QCOMPARE(ctl->stationProfile.protocol, 34);
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.user), QStringLiteral("Default user"));
        ctl->ensureSIPServer(false);
        QCOMPARE(ctl->stationProfile.protocol, 32);
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.user), QString());

        // A SIP station is left alone, so the restore restores nothing.
        StationProfile sip = station(34, "bob@192.0.2.7");
        // A user different from the placeholder makes it visible if either call below were to
        // overwrite the station's own.
        std::strcpy(sip.user, "carol@sip.example.test");
        use(sip);
        ctl->ensureSIPServer(true);
        ctl->ensureSIPServer(false);
        QCOMPARE(
            QString::fromUtf8(ctl->stationProfile.user), QStringLiteral("carol@sip.example.test"));

        // Not registered: the call user changes nothing.
        ctl->setCallUser(QStringLiteral("dave@192.0.2.8"), true);
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.server), QStringLiteral("bob@192.0.2.7"));

        // Registered: the dialled number replaces the destination until the call ends.
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->connectState.load(), 3);
        ctl->setCallUser(QStringLiteral("dave@192.0.2.8"), true);
        QCOMPARE(
            QString::fromUtf8(ctl->engineRecord.destination), QStringLiteral("dave@192.0.2.8"));
        QCOMPARE(ctl->callUserParts.first(), QStringLiteral("dave"));
        ctl->Connect(false);
        // The disconnect undoes the dialled number, so the next connect goes to the station's own
        // destination again.
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.server), QStringLiteral("bob@192.0.2.7"));
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.description), QString());
    }

    void connectionInfoTexts()
    {
        use(station(32, "192.0.2.7:5004"));
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("rtp 192.0.2.7:5004"));
        StationProfile room = station(47, "x");
        // With "sub" as duration the room is open although its start lies in the past, so no end
        // is worked out from the start time.
        std::strcpy(room.duration, "sub");
        std::strcpy(room.startTime, "2024-01-01T10:00:00Z");
        use(room);
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("room open"));
        // A numeric duration gives the room a start and an end: starting in 2999 it is still
        // closed, starting in 2001 it has expired.
        std::strcpy(room.duration, "2");
        std::strcpy(room.startTime, "2999-01-01T10:00:00Z");
        use(room);
        QCOMPARE(ctl->RoomState(), QStringLiteral("closed"));
        std::strcpy(room.startTime, "2001-01-01T10:00:00Z");
        use(room);
        QCOMPARE(ctl->RoomState(), QStringLiteral("expired"));
        // A start one hour ago falls inside a duration of 2. The state text is then empty, which
        // is why the expected information ends right after "room ". Formatting a UTC time as ISO
        // adds the same trailing Z as in the fixed dates.
        const QString now = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
        std::strcpy(room.startTime, now.toLatin1().constData());
        use(room);
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("room "));
        StationProfile sip = station(34, "bob@sip.example.test");
        // Both the user before the "@" and the port after the colon must be dropped from the
        // registrar's name.
        std::strcpy(sip.user, "alice@registrar.example.test:5060");
        use(sip);
        QCOMPARE(ctl->getCurrentRegSipServer(), QStringLiteral("registrar.example.test"));
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("SIP: offline"));
    }
};

// Runs on a QCoreApplication, so no display is needed, yet the waits above still have an event
// loop to deliver signals.
QTEST_GUILESS_MAIN(TstConnect)
#include "tst_connect.moc"
