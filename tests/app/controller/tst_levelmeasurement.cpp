// Level records per protocol class, input-silence detection, connection figures, the problem
// score and the info texts, over a scripted set of engine meters.
#include <QtTest>
#include <algorithm>

#include "app/controller/levels/levelmeasurement.h"
#include "engine/codecs/codectables.h"

namespace {

// Engine meters whose values the test sets; every read is counted.
class ScriptedMeters : public MeterSource
{
public:
    int micPeak[8] = { 79, 79, 79, 79, 79, 79, 79, 79 };
    int netOutPeak[8] = { 10, 11, 12, 13, 14, 15, 16, 17 };
    int netOutLevel[8] = { 20, 21, 22, 23, 24, 25, 26, 27 };
    int netPeak[8] = { 30, 31, 32, 33, 34, 35, 36, 37 };
    int netLevel[8] = { 40, 41, 42, 43, 44, 45, 46, 47 };
    ConnectionQuality peer {};
    ConnectionQuality local {};
    int jitterWord = 0;
    int micReads = 0;
    int netOutReads = 0;
    int netReads = 0;

    void GetMicLevel(int *peaks, int *levels) override
    {
        ++micReads;
        std::copy(std::begin(micPeak), std::end(micPeak), peaks);
        std::fill(levels, levels + 8, 79);
    }
    void GetNetOutLevel(int *peaks, int *levels) override
    {
        ++netOutReads;
        std::copy(std::begin(netOutPeak), std::end(netOutPeak), peaks);
        std::copy(std::begin(netOutLevel), std::end(netOutLevel), levels);
    }
    void GetNetLevel(int *peaks, int *levels) override
    {
        ++netReads;
        std::copy(std::begin(netPeak), std::end(netPeak), peaks);
        std::copy(std::begin(netLevel), std::end(netLevel), levels);
    }
    void GetConnectionQuality(ConnectionQuality *p, ConnectionQuality *l) override
    {
        *p = peer;
        *l = local;
    }
    int GetCurrentJitterBuffer() override { return jitterWord; }
};

bool isDark(const level &r)
{
    return std::all_of(std::begin(r.vu), std::end(r.vu), [](int v) { return v == 79; })
        && std::all_of(std::begin(r.peak), std::end(r.peak), [](int v) { return v == 79; });
}

enum class Side { Dark, Filled };

struct Fixture
{
    initlive record {};
    MeasurementState state;
    ScriptedMeters meters;
    LevelMeasurement m;

    Fixture()
    {
        record.protocol = Protocol::Rtp;
        record.codec = Codec::OpusAudio;
        record.channels = 2;
        record.incomingChannels = 2;
        state.record = &record;
    }
    level send {};
    level receive {};
    bool read(bool engine = true)
    {
        return m.GetLevels(state, engine ? &meters : nullptr, &send, &receive);
    }
};

} // namespace

class TestLevelMeasurement : public QObject
{
    Q_OBJECT

private slots:
    void silenceScale_data();
    void silenceScale();
    void meterBar_data();
    void meterBar();
    void levelsByProtocol_data();
    void levelsByProtocol();
    void silenceCountsOnlyAllSilentReadings();
    void silenceNeedsLiveSideAndDetection();
    void silenceCountWraps();
    void silenceLooksAtCarriedChannelsOnly();
    void figuresWithoutEngine();
    void figuresOfSipCallBeforeStreaming();
    void figuresFromEngineAndDuplicateFlag_data();
    void figuresFromEngineAndDuplicateFlag();
    void statusTexts_data();
    void statusTexts();
    void scoreFromReceiveState_data();
    void scoreFromReceiveState();
    void scoreTerms();
    void scoreCountersPerPeriod();
    void scoreBaselinesResetWhenGoingLive();
    void infoTexts_data();
    void infoTexts();
    void infoTextsOfSendOnlyStream();
    void infoRange();
    void connectedTime_data();
    void connectedTime();
    void cpuLoadText();
};

void TestLevelMeasurement::silenceScale_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("scale");
    const int rows[][2] = { { 0, 0 }, { 1, 0 }, { 48, 24 }, { 49, 25 }, { 60, 39 }, { 70, 51 },
        { 71, 53 }, { 72, 57 }, { 73, 60 }, { 78, 79 }, { 79, 82 }, { -5, 0 }, { 200, 82 } };
    for (const auto &r : rows)
        QTest::addRow("unit %d", r[0]) << r[0] << r[1];
}

void TestLevelMeasurement::silenceScale()
{
    QFETCH(int, unit);
    QFETCH(int, scale);
    QCOMPARE(LevelMeasurement::silenceScale(unit), scale);
}

void TestLevelMeasurement::meterBar_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("bar");
    // 0 dBFS, -20, -40 and -50 dBFS, the last lit unit and the dark ones.
    const int rows[][2] = { { 0, 60 }, { 1, 60 }, { 40, 25 }, { 64, 4 }, { 68, 1 }, { 69, 0 },
        { 70, 0 }, { 79, 0 } };
    for (const auto &r : rows)
        QTest::addRow("unit %d", r[0]) << r[0] << r[1];
}

void TestLevelMeasurement::meterBar()
{
    QFETCH(int, unit);
    QFETCH(int, bar);
    QCOMPARE(LevelMeasurement::meterBar(unit), bar);
}

void TestLevelMeasurement::levelsByProtocol_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("codec");
    QTest::addColumn<bool>("engine");
    QTest::addColumn<int>("connectState");
    QTest::addColumn<bool>("micOn");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("sendChannels");
    QTest::addColumn<int>("receiveChannels");
    QTest::addColumn<Side>("sendSide");
    QTest::addColumn<Side>("receiveSide");

    const int opus = Codec::OpusAudio;
    QTest::newRow("rtp, no engine") << int(Protocol::Rtp) << opus << false << 0 << true << false
                                    << -1 << -1 << Side::Dark << Side::Dark;
    QTest::newRow("rtp live") << int(Protocol::Rtp) << opus << true << 10 << true << true << 2 << 2
                              << Side::Filled << Side::Filled;
    QTest::newRow("rtp, mic off") << int(Protocol::Rtp) << opus << true << 10 << false << true << 2
                                  << 2 << Side::Dark << Side::Filled;
    QTest::newRow("icecast, no engine") << int(Protocol::Icecast) << opus << false << 0 << true
                                        << false << -1 << 0 << Side::Dark << Side::Dark;
    QTest::newRow("icecast live") << int(Protocol::Icecast) << opus << true << 10 << true << true
                                  << 2 << 0 << Side::Filled << Side::Dark;
    QTest::newRow("multicast receiver") << int(Protocol::RtpMulticastReceiver) << opus << true << 10
                                        << true << true << 0 << 2 << Side::Dark << Side::Filled;
    QTest::newRow("srt receiver, no engine")
        << int(Protocol::SrtReceiver) << opus << false << 0 << true << false << 0 << -1
        << Side::Dark << Side::Dark;
    QTest::newRow("no encoding") << int(Protocol::Rtp) << int(Codec::NoEncoding) << true << 10
                                 << true << true << 0 << 2 << Side::Dark << Side::Filled;
    QTest::newRow("sip registered, mic off") << int(Protocol::Sip) << opus << true << 3 << false
                                             << true << 2 << 2 << Side::Filled << Side::Dark;
    QTest::newRow("sip starting, mic off") << int(Protocol::AvSip) << opus << true << 2 << false
                                           << true << 2 << 2 << Side::Dark << Side::Dark;
    QTest::newRow("sip streaming") << int(Protocol::ScSip) << opus << true << 10 << false << true
                                   << 2 << 2 << Side::Filled << Side::Filled;
}

void TestLevelMeasurement::levelsByProtocol()
{
    QFETCH(int, protocol);
    QFETCH(int, codec);
    QFETCH(bool, engine);
    QFETCH(int, connectState);
    QFETCH(bool, micOn);
    QFETCH(bool, result);
    QFETCH(int, sendChannels);
    QFETCH(int, receiveChannels);
    QFETCH(Side, sendSide);
    QFETCH(Side, receiveSide);

    Fixture f;
    f.record.protocol = protocol;
    f.record.codec = codec;
    f.state.connectState = connectState;
    f.state.micOn = micOn;
    // Garbage in the records shows which entries were written.
    std::fill(std::begin(f.send.vu), std::end(f.send.vu), -7);
    std::fill(std::begin(f.receive.peak), std::end(f.receive.peak), -7);
    QCOMPARE(f.read(engine), result);
    QCOMPARE(f.send.channels, sendChannels);
    QCOMPARE(f.receive.channels, receiveChannels);
    if (sendSide == Side::Dark) {
        QVERIFY(isDark(f.send));
    } else {
        QCOMPARE(f.send.peak[0], 10);
        QCOMPARE(f.send.vu[7], 27);
    }
    if (receiveSide == Side::Dark) {
        QVERIFY(isDark(f.receive));
    } else {
        QCOMPARE(f.receive.peak[7], 37);
        QCOMPARE(f.receive.vu[0], 40);
    }
}

void TestLevelMeasurement::silenceCountsOnlyAllSilentReadings()
{
    Fixture f;
    f.state.micOn = true;
    f.state.silenceDetectLevel = 80;
    for (int i = 1; i <= 33; ++i)
        f.read();
    QCOMPARE(f.m.silenceCount(), 33);
    QVERIFY(!f.m.silenceAlarm());
    f.read();
    QCOMPARE(f.m.silenceCount(), 34);
    QVERIFY(f.m.silenceAlarm());

    f.meters.micPeak[1] = 78; // M = 79, below the threshold: loud
    f.read();
    QCOMPARE(f.m.silenceCount(), 0);

    // Full scale with the overload bit: loud.
    f.meters.micPeak[1] = 79;
    f.meters.micPeak[0] = kOverloadBit;
    f.read();
    QCOMPARE(f.m.silenceCount(), 0);
    // The overload bit on a silent unit does not make it loud.
    f.meters.micPeak[0] = kOverloadBit | 79;
    f.read();
    QCOMPARE(f.m.silenceCount(), 1);

    // Threshold 60: units 73 and above are silent.
    f.state.silenceDetectLevel = 60;
    f.meters.micPeak[0] = 73;
    f.meters.micPeak[1] = 73;
    f.read();
    QCOMPARE(f.m.silenceCount(), 2);
    f.meters.micPeak[1] = 72;
    f.read();
    QCOMPARE(f.m.silenceCount(), 0);
}

void TestLevelMeasurement::silenceNeedsLiveSideAndDetection()
{
    Fixture f;
    f.state.micOn = true;
    f.state.silenceDetectLevel = 80;
    f.read();
    f.read();
    QCOMPARE(f.m.silenceCount(), 2);

    // Detection switched off (the threshold stored negated).
    f.state.silenceDetectLevel = -80;
    f.read();
    QCOMPARE(f.m.silenceCount(), 0);

    f.state.silenceDetectLevel = 80;
    f.read();
    QCOMPARE(f.m.silenceCount(), 1);
    // Nothing live on the sending side: dark meter, count back to 0.
    f.state.micOn = false;
    f.read();
    QCOMPARE(f.m.silenceCount(), 0);
    QVERIFY(isDark(f.send));

    // Play or server mode make the side live too.
    f.state.playOn = true;
    f.read();
    QCOMPARE(f.m.silenceCount(), 1);

    // A stream that sends nothing keeps the count where it was.
    f.record.codec = Codec::KeepAlive;
    f.read();
    f.read();
    QCOMPARE(f.m.silenceCount(), 1);
}

void TestLevelMeasurement::silenceCountWraps()
{
    Fixture f;
    f.state.micOn = true;
    f.state.silenceDetectLevel = 80;
    for (int i = 0; i < 65535; ++i)
        f.read();
    QCOMPARE(f.m.silenceCount(), 65535);
    f.read();
    QCOMPARE(f.m.silenceCount(), 0);
}

void TestLevelMeasurement::silenceLooksAtCarriedChannelsOnly()
{
    Fixture f;
    f.state.micOn = true;
    f.state.silenceDetectLevel = 80;
    f.meters.micPeak[2] = 0; // loud, but the stream carries two channels
    f.read();
    QCOMPARE(f.m.silenceCount(), 1);
    f.record.channels = 3;
    f.read();
    QCOMPARE(f.m.silenceCount(), 0);
    // More channels than a record carries: the first eight decide.
    f.meters.micPeak[2] = 79;
    f.record.channels = 12;
    f.read();
    QCOMPARE(f.m.silenceCount(), 1);
}

void TestLevelMeasurement::figuresWithoutEngine()
{
    Fixture f;
    f.meters.local.jitter = 40;
    f.meters.local.lost = 9;
    f.meters.peer.jitter = 500;
    ConnectionQuality peer {};
    ConnectionQuality local {};
    f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    QCOMPARE(f.m.localQuality().lost, 9);

    peer.errors = 5;
    local.errors = 6;
    local.repeat = 3;
    local.lost = 77;
    QVERIFY(!f.m.GetConnectionQuality(f.state, nullptr, &peer, &local));
    QCOMPARE(peer.jitter, -1);
    QCOMPARE(local.jitter, -1);
    QCOMPARE(peer.errors, 0);
    QCOMPARE(local.errors, 0);
    QCOMPARE(local.repeat, 0);
    QCOMPARE(local.lost, 77); // the rest stays as the caller kept it
    // The stored copies are cleared because the last jitter figure was non-zero.
    QCOMPARE(f.m.localQuality().lost, 0);
    QCOMPARE(f.m.peerQuality().jitter, 0);
    QCOMPARE(f.m.getInfoText(f.state, nullptr, 7), QStringLiteral("0"));
}

void TestLevelMeasurement::figuresOfSipCallBeforeStreaming()
{
    Fixture f;
    f.record.protocol = Protocol::Sip;
    f.state.connectState = 9;
    f.meters.local.jitter = 40;
    f.meters.local.repeat = 2;
    ConnectionQuality peer {};
    ConnectionQuality local {};
    QVERIFY(!f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local));
    QCOMPARE(local.jitter, -1);
    QCOMPARE(peer.jitter, -1);

    f.state.connectState = 10;
    QVERIFY(f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local));
    QCOMPARE(local.jitter, 40);
    QCOMPARE(f.m.localQuality().jitter, 40);
}

void TestLevelMeasurement::figuresFromEngineAndDuplicateFlag_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("copies seen") << true << 1 << true;
    QTest::newRow("no copies") << true << 0 << false;
    QTest::newRow("display off") << false << 3 << false;
}

void TestLevelMeasurement::figuresFromEngineAndDuplicateFlag()
{
    QFETCH(bool, show);
    QFETCH(int, repeat);
    QFETCH(bool, duplicate);
    Fixture f;
    f.state.showConnectionQuality = show;
    f.meters.local = { 12, 3, 100, repeat, 50, 7, 4, 120, 0 };
    f.meters.peer = { 250, 8, 0, 0, 0, 0, 0, 0, 0 };
    ConnectionQuality peer {};
    ConnectionQuality local {};
    QCOMPARE(f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local), duplicate);
    QCOMPARE(local.buffered, 7);
    QCOMPARE(peer.errors, 8);
    QCOMPARE(f.m.localQuality().lost, 4);
    QCOMPARE(f.m.peerQuality().jitter, 250);
}

void TestLevelMeasurement::statusTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QStringList>("shown");
    const QStringList five { "out", "b", "c", "d", "in", "f" };
    const int opus = Codec::OpusAudio;
    QTest::newRow("both ways") << five << opus << int(Protocol::Rtp) << five;
    QTest::newRow("receive only") << five << opus << int(Protocol::RtpMulticastReceiver)
                                  << QStringList { "in" };
    QTest::newRow("nothing encoded")
        << five << int(Codec::NoEncoding) << int(Protocol::Rtp) << QStringList { "in" };
    QTest::newRow("send only") << five << opus << int(Protocol::Icecast) << QStringList { "out" };
    QTest::newRow("empty") << QStringList() << opus << int(Protocol::SrtReceiver) << QStringList();
    QTest::newRow("only the alarm mark")
        << QStringList { "MA" } << opus << int(Protocol::SrtReceiver) << QStringList { "MA" };
}

void TestLevelMeasurement::statusTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(int, codec);
    QFETCH(int, protocol);
    QFETCH(QStringList, shown);
    QCOMPARE(LevelMeasurement::statusTextsToShow(texts, codec, protocol), shown);
}

void TestLevelMeasurement::scoreFromReceiveState_data()
{
    QTest::addColumn<int>("receiveState");
    QTest::addColumn<double>("score");
    QTest::newRow("ok") << 0 << 0.0;
    QTest::newRow("input drop") << 2 << 80.0;
    QTest::newRow("drop over half a second") << 6 << 90.0;
    QTest::newRow("drop over a second") << 3 << 100.0;
    QTest::newRow("time-out") << 4 << 100.0;
    QTest::newRow("upper bits ignored") << (0x10 | 2) << 80.0;
    QTest::newRow("5 leaves it") << 5 << 0.0;
    QTest::newRow("no input stream, mic on") << 1 << 100.0;
}

void TestLevelMeasurement::scoreFromReceiveState()
{
    QFETCH(int, receiveState);
    QFETCH(double, score);
    Fixture f;
    f.state.connectState = 10;
    f.state.micOn = true;
    f.state.connectedTimeMs = 5000;
    f.record.receiveState = receiveState;
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 1000), score);
}

void TestLevelMeasurement::scoreTerms()
{
    Fixture f;
    f.state.connectState = 10;
    f.state.micOn = true;
    ConnectionQuality peer {};
    ConnectionQuality local {};

    // Peak jitter 50 % of a 100 ms target = 50 ms of a 200 ms full buffer: 25.
    f.meters.local = { 50, 0, 100, 0, 0, 0, 0, 0, 0 };
    f.meters.jitterWord = (100 << 16) | 100;
    f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 25.0);
    QCOMPARE(f.m.getInfoText(f.state, &f.meters, 15), QStringLiteral("50"));
    QCOMPARE(f.m.getInfoRange(f.state, &f.meters, 15), 200);

    // Buffer term: 50 packets/s x 100 ms = 5000 -> scale 10; 16 buffered -> 0.8.
    f.meters.local = { 0, 0, 100, 0, 50, 16, 0, 0, 0 };
    f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 80.0);
    QCOMPARE(f.m.getInfoRange(f.state, &f.meters, 14), 10);
    // Below 1000 the scale is 32.
    f.meters.local = { 0, 0, 10, 0, 50, 16, 0, 0, 0 };
    f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 25.0);

    // No figures (-1) and an empty jitter buffer add nothing.
    f.meters.local = {};
    f.meters.local.jitter = -1;
    f.meters.jitterWord = 0;
    f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 0.0);

    // Without an engine the init record's jitter word is the full buffer.
    f.record.jitterBuffer = (50 << 16) | 150;
    QCOMPARE(f.m.getInfoRange(f.state, nullptr, 15), 200);

    // Send-only protocols have nothing to score.
    f.record.protocol = Protocol::Icecast;
    f.record.receiveState = 4;
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 0.0);
}

void TestLevelMeasurement::scoreCountersPerPeriod()
{
    Fixture f;
    f.state.connectState = 10;
    f.state.micOn = true;
    ConnectionQuality peer {};
    ConnectionQuality local {};
    auto figures = [&](int lost, int errors) {
        f.meters.local = {};
        f.meters.local.lost = lost;
        f.meters.local.errors = errors;
        f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    };
    figures(0, 0);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 20000), 0.0);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 0.0);

    // Period 20000 ms divides by 10: 4 new drops give 40; the 500 ms display sees them too.
    figures(4, 0);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 20000), 40.0);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 100.0);
    // Consumed: no new drops, no score.
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 20000), 0.0);

    // Sequence errors weigh 0.3: two new ones at divisor 1.
    figures(4, 2);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 500), 60.0);

    // Long drops at divisor 10 outweigh the two errors (0.06) there.
    f.state.longDropCount = 3;
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 20000), 30.0);
}

void TestLevelMeasurement::scoreBaselinesResetWhenGoingLive()
{
    Fixture f;
    f.state.connectState = 10;
    f.state.micOn = true;
    ConnectionQuality peer {};
    ConnectionQuality local {};
    f.meters.local.lost = 30;
    f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 60000), 100.0);
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 60000), 0.0);
    // The call ends and a new one starts live: its 30 drops count from 0 again.
    f.state.connectState = 0;
    f.m.qualityPercent(f.state, &f.meters, 60000);
    f.state.connectState = 10;
    QCOMPARE(f.m.qualityPercent(f.state, &f.meters, 60000), 100.0);
}

void TestLevelMeasurement::infoTexts_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("codec");
    QTest::addColumn<bool>("engine");
    QTest::addColumn<bool>("formatSeen");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");

    const int rtp = Protocol::Rtp;
    const int opus = Codec::OpusAudio;
    const QString opusName = QString::fromLatin1(GetEncoderCapabilities(opus, kMainEdition)->name);
    const QString g711Name
        = QString::fromLatin1(GetEncoderCapabilities(Codec::G711A, kMainEdition)->name);
    QTest::newRow("input name") << rtp << opus << true << false << 0 << "Line In";
    QTest::newRow("rate of the record") << rtp << opus << true << false << 1 << "48000";
    QTest::newRow("rate of g711") << rtp << int(Codec::G711A) << true << false << 1 << "8000";
    QTest::newRow("rate of g722") << rtp << int(Codec::G722) << true << false << 1 << "16000";
    QTest::newRow("rate receive-only")
        << int(Protocol::SrtReceiver) << opus << true << false << 1 << "NA";
    QTest::newRow("outgoing codec")
        << rtp << opus << true << false << 2 << opusName + QStringLiteral(" 128kbps S");
    QTest::newRow("follow caller")
        << rtp << int(Codec::FollowCaller) << true << false << 2 << "Follow caller";
    QTest::newRow("incoming codec")
        << rtp << opus << true << true << 3 << g711Name + QStringLiteral(" 64kbps M");
    QTest::newRow("no input yet") << rtp << opus << true << false << 3 << "No Input";
    QTest::newRow("no input without engine") << rtp << opus << false << true << 3 << "No Input";
    QTest::newRow("incoming codec send-only")
        << int(Protocol::Icecast) << opus << true << true << 3 << "NA";
    QTest::newRow("incoming rate") << rtp << opus << true << true << 4 << "8000";
    QTest::newRow("incoming rate unknown") << rtp << opus << true << false << 4 << "-";
    QTest::newRow("output name") << rtp << opus << true << false << 5 << "Speakers";
    QTest::newRow("fps") << rtp << opus << true << false << 6 << "50";
    QTest::newRow("dropped") << rtp << opus << true << false << 7 << "4";
    QTest::newRow("sequence errors") << rtp << opus << true << false << 8 << "-3";
    QTest::newRow("long drops") << rtp << opus << true << false << 9 << "2";
    QTest::newRow("10") << rtp << opus << true << false << 10 << "?";
    QTest::newRow("connection time") << rtp << opus << true << false << 12 << "01:01";
    QTest::newRow("remote party") << rtp << opus << true << false << 13 << "10.0.0.2:5004";
    QTest::newRow("buffer status") << rtp << opus << true << false << 14 << "7";
    QTest::newRow("peak jitter ms") << rtp << opus << true << false << 15 << "30";
    QTest::newRow("16") << rtp << opus << true << false << 16 << "0";
    QTest::newRow("17") << rtp << opus << true << false << 17 << "-";
    QTest::newRow("peer jitter percent") << rtp << opus << true << false << 18 << "-25";
    QTest::newRow("19") << rtp << opus << true << false << 19 << "0";
    QTest::newRow("unknown id") << rtp << opus << true << false << 22 << QString();
}

void TestLevelMeasurement::infoTexts()
{
    QFETCH(int, protocol);
    QFETCH(int, codec);
    QFETCH(bool, engine);
    QFETCH(bool, formatSeen);
    QFETCH(int, id);
    QFETCH(QString, text);

    Fixture f;
    f.record.protocol = protocol;
    f.record.codec = codec;
    f.record.bitRate = 128000;
    f.record.sampleRate = 48000;
    f.record.incomingCodec = Codec::G711A;
    f.record.incomingBitRate = 64000;
    f.record.incomingChannels = 1;
    f.record.incomingSampleRate = 8000;
    f.state.connectState = 10;
    f.state.incomingFormatSeen = formatSeen;
    f.state.audioInputName = QStringLiteral("Line In");
    f.state.audioOutputName = QStringLiteral("Speakers");
    f.state.connectedTimeMs = 61000;
    f.state.longDropCount = 2;
    f.state.remotePartyText = QStringLiteral("10.0.0.2:5004");
    f.meters.local = { 30, -3, 100, 0, 50, 7, 4, 0, 0 };
    f.meters.peer = { -251, 0, 0, 0, 0, 0, 0, 0, 0 };
    ConnectionQuality peer {};
    ConnectionQuality local {};
    f.m.GetConnectionQuality(f.state, &f.meters, &peer, &local);
    const QString got = f.m.getInfoText(f.state, engine ? &f.meters : nullptr, id);
    QCOMPARE(got, text);
    QCOMPARE(got.isNull(), text.isNull());
}

void TestLevelMeasurement::infoTextsOfSendOnlyStream()
{
    Fixture f;
    f.record.protocol = Protocol::RtpMulticastSource;
    f.meters.local = { 30, 1, 100, 0, 50, 7, 4, 0, 0 };
    for (int id : { 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18 }) {
        const QString t = f.m.getInfoText(f.state, &f.meters, id);
        QVERIFY2(t.isEmpty() && !t.isNull(), qPrintable(QString::number(id)));
    }
    QCOMPARE(f.m.getInfoText(f.state, &f.meters, 12), QStringLiteral("00:00"));
    QCOMPARE(f.m.getInfoText(f.state, &f.meters, 3), QStringLiteral("NA"));
    QCOMPARE(f.m.getInfoText(f.state, &f.meters, 4), QStringLiteral("NA"));
}

void TestLevelMeasurement::infoRange()
{
    Fixture f;
    QCOMPARE(f.m.getInfoRange(f.state, &f.meters, 14), 32);
    QCOMPARE(f.m.getInfoRange(f.state, &f.meters, 19), 1);
    QCOMPARE(f.m.getInfoRange(f.state, &f.meters, 20), 100);
    QCOMPARE(f.m.getInfoRange(f.state, &f.meters, 21), 100);
    QCOMPARE(f.m.getInfoRange(f.state, &f.meters, 6), 0);
}

void TestLevelMeasurement::connectedTime_data()
{
    QTest::addColumn<quint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << quint64(0) << "00:00";
    QTest::newRow("61 s") << quint64(61000) << "01:01";
    QTest::newRow("59:59.999") << quint64(3599999) << "59:59";
    QTest::newRow("1 h") << quint64(3600000) << "1:00:00";
    QTest::newRow("last of the day") << quint64(86399999) << "23:59:59";
    QTest::newRow("1 d") << quint64(86400000) << "1 d 0:00:00";
    QTest::newRow("1 d 1 h") << quint64(90000000) << "1 d 1:00:00";
    QTest::newRow("400 d") << quint64(400) * 86400000 + 3723000 << "400 d 1:02:03";
}

void TestLevelMeasurement::connectedTime()
{
    QFETCH(quint64, ms);
    QFETCH(QString, text);
    QCOMPARE(LevelMeasurement::connectedTimeText(ms), text);
}

void TestLevelMeasurement::cpuLoadText()
{
    Fixture f;
    QCOMPARE(f.m.getInfoText(f.state, nullptr, 21), QStringLiteral("0"));
    // The first reading with an engine only takes the baseline; it is not the process's whole
    // processor time divided by one interval.
    Fixture g;
    QCOMPARE(g.m.getInfoText(g.state, &g.meters, 21), QStringLiteral("0"));
    // Burn some processor time, then the share lies between 0 and all processors.
    QElapsedTimer t;
    t.start();
    volatile double x = 0;
    while (t.elapsed() < 50)
        x = x + 1.0;
    bool ok = false;
    const int load = g.m.getInfoText(g.state, &g.meters, 21).toInt(&ok);
    QVERIFY(ok);
    QVERIFY2(load >= 0 && load <= 100 * QThread::idealThreadCount() + 50,
        qPrintable(QString::number(load)));
}

QTEST_GUILESS_MAIN(TestLevelMeasurement)
#include "tst_levelmeasurement.moc"
