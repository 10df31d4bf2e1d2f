// Remote call control: call requests of the instance manager rewrite the station and drive the
// live panel's buttons; the remote flag block; the status mirror for the manager.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <cstring>

#include "app/controller/clivelib.h"
#include "fakeengine.h"
#include "fakelivepanel.h"

namespace {

// A UDP port that nothing on this machine uses at the moment, for the listening destinations.
QByteArray freePort()
{
    QUdpSocket s;
    s.bind(QHostAddress::AnyIPv4, 0);
    return QByteArray::number(s.localPort());
}

} // namespace

class TstConnectRemote : public QObject
{
    Q_OBJECT

private:
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<FakeLivePanel> panel;
    StationProfile profile {};

    void use(int protocol, const char *server, int codec = 10)
    {
        std::memset(&profile, 0, sizeof(profile));
        std::strcpy(profile.stationName, "Studio B");
        std::strncpy(profile.server, server, sizeof(profile.server) - 1);
        profile.protocol = protocol;
        profile.encoder = static_cast<uint8_t>(codec);
        profile.mode = 2;
        profile.sampleRate = 48000;
        profile.bitRate = 1536000;
        ctl->NewProfile(&profile);
    }

private slots:
    void init()
    {
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<PassiveBackend>());
        ctl->remotePauseMs = 20;
        panel = std::make_unique<FakeLivePanel>(ctl.get(), false);
        log.take();
    }
    void cleanup()
    {
        panel.reset();
        ctl.reset();
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("destination");
        QTest::newRow("no braces")
            << QByteArray("\"D\":\"192.0.2.7:5004\",\"P\":\"rtp\"") << true << "192.0.2.7:5004";
        QTest::newRow("braces") << QByteArray("{\"D\":\":6000\"}") << true << ":6000";
        QTest::newRow("not a string") << QByteArray("{\"D\":5,\"P\":\"rtp\"}") << true << "";
        QTest::newRow("empty object") << QByteArray("{}") << false << "";
        QTest::newRow("not json") << QByteArray("D=1") << false << "";
        QTest::newRow("array") << QByteArray("[1]") << false << "";
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QString, destination);
        const CLiveLib::RemoteCallRequest r = CLiveLib::parseCallRequest(text.constData());
        QCOMPARE(r.valid, valid);
        QCOMPARE(r.destination, destination);
    }

    void requestConnectsAndGoesOnAir()
    {
        use(32, "192.0.2.9:5004");
        UdpSocket peer;
        QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
        const QByteArray request
            = "\"D\":\"127.0.0.1:" + QByteArray::number(peer.localPort()) + "\",\"P\":\"rtp\"";
        ctl->SetCallParametersFromRemote(request.constData());
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.server),
            QStringLiteral("127.0.0.1:%1").arg(peer.localPort()));
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.stationName),
            QString::fromUtf8(ctl->stationProfile.server));
        QTRY_VERIFY(panel->seen(22));
        QVERIFY(panel->seen(15));
        QVERIFY(!panel->seen(21)); // idle: nothing to release
        QCOMPARE(ctl->connectState.load(), 10);
        QVERIFY(ctl->micOn);
        QCOMPARE(ctl->engineRecord.codec, 10); // the station's codec stays
        // The same destination while streaming names the current connection: nothing happens.
        panel->codes.clear();
        ctl->SetCallParametersFromRemote(request.constData());
        QTest::qWait(100);
        QVERIFY(panel->codes.isEmpty());
    }

    void requestWhileConnectedReconnects()
    {
        use(32, "127.0.0.1:45800");
        panel->setConnect(true);
        panel->setMic(true);
        QCOMPARE(ctl->connectState.load(), 10);
        ctl->SetCallParametersFromRemote(("{\"D\":\":" + freePort() + "\"}").constData());
        QTRY_VERIFY(panel->seen(15));
        const QList<int> order = [this] {
            QList<int> o;
            for (const auto &c : panel->codes)
                if (c.first == 21 || c.first == 23 || c.first == 15 || c.first == 22)
                    o << c.first;
            return o;
        }();
        QCOMPARE(order, (QList<int> { 21, 23, 15 })); // a listening destination: no on-air
        QVERIFY(ctl->serverMode);
        QCOMPARE(ctl->connectState.load(), 9);
    }

    void protocolCodecAndFormat()
    {
        use(32, "192.0.2.9:5004", 9);
        ctl->SetCallParametersFromRemote(("{\"D\":\":" + freePort()
            + "\",\"P\":\"SIP\",\"A\":\"L16\",\"M\":\"S\",\"S\":\"44100\","
              "\"B\":\"1411200\"}")
                                             .constData());
        QCOMPARE(ctl->stationProfile.protocol, 34);
        QCOMPARE(QString::fromUtf8(ctl->stationProfile.user), QStringLiteral("Default user"));
        QCOMPARE(int(ctl->stationProfile.encoder), 10);
        QCOMPARE(ctl->engineRecord.codec, 10);
        QCOMPARE(int(ctl->stationProfile.mode), 2);
        QCOMPARE(ctl->stationProfile.sampleRate, 44100);
        QCOMPARE(ctl->stationProfile.bitRate, 1411200);
        panel->setConnect(false);
    }

    void codecNames_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("codec");
        QTest::newRow("short name") << 9 << QByteArray("L16") << 10;
        QTest::newRow("long name") << 9 << QByteArray("Linear 16 bit") << 10;
        QTest::newRow("long name in lower case") << 9 << QByteArray("linear 16 bit") << 9;
        QTest::newRow("short name in lower case") << 9 << QByteArray("l16") << 9;
        QTest::newRow("24 bit long") << 10 << QByteArray("Linear 24 bit") << 23;
        QTest::newRow("24 bit short") << 10 << QByteArray("L24") << 23;
        QTest::newRow("G.722") << 10 << QByteArray("G722") << 9;
        QTest::newRow("same short and long") << 10 << QByteArray("Opus Audio") << 22;
        QTest::newRow("long name with blanks around") << 9 << QByteArray(" Linear 16 bit") << 9;
        QTest::newRow("outside the table") << 9 << QByteArray("Not framed") << 9;
        QTest::newRow("unknown") << 9 << QByteArray("Linear 32 bit") << 9;
    }
    void codecNames()
    {
        QFETCH(int, start);
        QFETCH(QByteArray, name);
        QFETCH(int, codec);
        use(32, "192.0.2.9:5004", start);
        const QByteArray request = "{\"D\":\":" + freePort() + "\",\"A\":\"" + name + "\"}";
        ctl->SetCallParametersFromRemote(request.constData());
        QCOMPARE(int(ctl->stationProfile.encoder), codec);
        QCOMPARE(ctl->engineRecord.codec, codec);
        panel->setConnect(false);
    }

    void longNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "MP2";
        QTest::newRow("10") << 10 << "Linear 16 bit";
        QTest::newRow("27") << 27 << "AAC-LD Surround";
        QTest::newRow("34") << 34 << "Keep Alive";
        QTest::newRow("35") << 35 << "Not framed";
        QTest::newRow("-1") << -1 << "Not framed";
    }
    void longNames()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QCOMPARE(CLiveLib::codecLongName(id), name);
    }

    void valuesNotOfferedStay()
    {
        use(32, "192.0.2.9:5004", 9); // G722: mono, 48 kHz
        ctl->SetCallParametersFromRemote(("{\"D\":\":" + freePort()
            + "\",\"A\":\"l16\",\"M\":\"5.1\",\"S\":\"22050\",\"B\":\"12\"}")
                                             .constData());
        QCOMPARE(int(ctl->stationProfile.encoder), 9); // names are compared in their case
        QCOMPARE(int(ctl->stationProfile.mode), 2);
        QCOMPARE(ctl->stationProfile.sampleRate, 48000);
        QCOMPARE(ctl->stationProfile.bitRate, 1536000);
        panel->setConnect(false);
    }

    void followCallerBecomesG722BeforeOnAir()
    {
        use(32, "192.0.2.9:5004", 32);
        const QByteArray dest = "{\"D\":\"127.0.0.1:45840\"}";
        ctl->SetCallParametersFromRemote(dest.constData());
        QTRY_VERIFY(panel->seen(22));
        QCOMPARE(ctl->engineRecord.codec, 9);
        QCOMPARE(ctl->engineRecord.bitRate, 64000);
        QCOMPARE(ctl->engineRecord.sampleRate, 48000);
        QCOMPARE(ctl->engineRecord.channels, 1);
        panel->setConnect(false);
    }

    void rejectedRequestsChangeNothing()
    {
        use(32, "192.0.2.9:5004");
        for (const char *text : { "{}", "not json", "{\"P\":\"rtp\"}", "{\"D\":\"\"}" }) {
            ctl->SetCallParametersFromRemote(text);
            QCOMPARE(
                QString::fromUtf8(ctl->stationProfile.server), QStringLiteral("192.0.2.9:5004"));
        }
        QTest::qWait(50);
        QVERIFY(panel->codes.isEmpty());
    }

    void longDestinationEmptiesTheServer()
    {
        use(32, "192.0.2.9:5004");
        const QByteArray request = "{\"D\":\"" + QByteArray(300, 'a') + "\"}";
        ctl->SetCallParametersFromRemote(request.constData());
        QCOMPARE(ctl->stationProfile.server[0], '\0');
        QCOMPARE(ctl->stationProfile.stationName[0], '\0');
        QTRY_VERIFY(panel->seen(15));
        QVERIFY(!panel->errors.isEmpty()); // the connect reports the empty destination
    }

    void remoteFlags()
    {
        ctl->SendRemoteRTPFlag(CLiveLib::RF_NIBBLE, 17);
        QCOMPARE(ctl->engineRecord.remoteFlags[0], uint8_t(0)); // no engine: ignored
        use(32, "192.0.2.9:5004");
        ctl->Startlivelib(0);
        ctl->SendRemoteRTPFlag(CLiveLib::RF_NIBBLE, 17);
        QCOMPARE(ctl->engineRecord.remoteFlags[0], uint8_t(4));
        QCOMPARE(ctl->engineRecord.remoteFlags[3], uint8_t(0x10));
        ctl->SendRemoteRTPFlag(CLiveLib::RF_ROUTING_REQUEST, 6);
        QCOMPARE(ctl->engineRecord.remoteFlags[0], uint8_t(5));
        QCOMPARE(ctl->engineRecord.remoteFlags[3], uint8_t(0x12));
        ctl->SendRemoteRTPFlag(3, 1); // no such kind
        QCOMPARE(ctl->engineRecord.remoteFlags[0], uint8_t(5));
        ctl->SendRemoteRTPFlag(CLiveLib::RF_VALUE, -2);
        QCOMPARE(ctl->engineRecord.remoteFlags[4], uint8_t(0xFE));
        QCOMPARE(ctl->engineRecord.remoteFlags[7], uint8_t(0xFF));
        ctl->SendRemoteRTPFlag(CLiveLib::RF_CLEAR, 0);
        for (uint8_t b : ctl->engineRecord.remoteFlags)
            QCOMPARE(b, uint8_t(0));
    }

    void receivedFlagsInStudioMode()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("k.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("KVR/mode"), QStringLiteral("studio"));
        ctl->setSettings(&settings);
        QVERIFY(ctl->testKVRoption(2));
        settings.setValue(QStringLiteral("KVR/mode"), QStringLiteral("zunodx"));
        QVERIFY(ctl->testKVRoption(2)); // read once per process
        use(32, "192.0.2.9:5004");
        ctl->Startlivelib(0);
        QSignalSpy remote(ctl.get(), &CLiveLib::SendToRemote);
        uint8_t *r = ctl->engineRecord.receivedRemoteFlags;
        r[0] = 2 | 4 | 8;
        r[3] = (2 << 2) | (9 << 4);
        r[4] = 7;
        ctl->CheckRecievedRemoteRTPFlags();
        QCOMPARE(ctl->receivedRemoteRouting, 2);
        QCOMPARE(ctl->receivedRemoteNibble, 9);
        QCOMPARE(ctl->receivedRemoteValue, 7);
        QCOMPARE(remote.count(QList<QVariant> { -3 }), 2);
        ctl->CheckRecievedRemoteRTPFlags(); // unchanged: no report
        QCOMPARE(remote.count(QList<QVariant> { -3 }), 2);
        r[0] = 0;
        ctl->CheckRecievedRemoteRTPFlags();
        QCOMPARE(ctl->receivedRemoteValue, 0);
        ctl->InitRemoteRTPFlags();
        QCOMPARE(ctl->receivedRemoteRouting, 0);
        ctl->setSettings(nullptr);
    }

    void meterMirror()
    {
        QSignalSpy remote(ctl.get(), &CLiveLib::SendToRemote);
        for (int i = 0; i < 5; ++i)
            ctl->SetEmberVu(10 + i, 20, 16, 32);
        QCOMPARE(ctl->GetEmberVu(0), 0u);
        ctl->SetEmberVu(40, 20, 48, 32);
        // Maxima of the six calls: in 40, out 20; changes sqrt(26*79)=45 and 0 (the first
        // call jumps from 0 to 20: sqrt(20*79)=39); qualities 48 and 32.
        QCOMPARE(ctl->GetEmberVu(0), (20u << 24) | (39u << 16) | (40u << 8) | 45u);
        QCOMPARE(ctl->GetEmberVu(1), (32u << 8) | 48u);
        QCOMPARE(ctl->GetEmberVu(2), 0u);
        QVERIFY(remote.isEmpty());

        int in[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        int out[2] = { 80, 5 };
        for (int i = 0; i < 6; ++i)
            ctl->SetEmberVuExt(10, in, 2, out);
        QCOMPARE(remote.size(), 1);
        const quint8 *inHalf = ctl->GetEmberVuExt(false);
        QCOMPARE(int(inHalf[0]), 8);
        QCOMPARE(int(inHalf[8]), 8);
        QCOMPARE(in[7], 0);
        QCOMPARE(in[8], 9); // beyond the eighth: neither stored nor cleared
        const quint8 *outHalf = ctl->GetEmberVuExt(true);
        QCOMPARE(int(outHalf[0]), 2);
        QCOMPARE(int(outHalf[1]), 80);
    }

    void textMessageMirror()
    {
        QSignalSpy remote(ctl.get(), &CLiveLib::SendToRemote);
        ctl->SetEmberTextMessageReceived(QStringLiteral("hello"));
        QCOMPARE(ctl->getEmberTextMessageReceived(), QStringLiteral("hello"));
        QCOMPARE(remote.count(QList<QVariant> { -2 }), 1);
    }
};

QTEST_GUILESS_MAIN(TstConnectRemote)
#include "tst_connect_remote.moc"
