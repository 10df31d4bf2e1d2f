// The controller's level and quality readings: the meters of the engine it runs reach the two
// records, the silence alarm reaches the status texts, the quality figures reach the info texts,
// and the real engine's meters follow the audio fed through the entry points.
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "app/controller/clivelib.h"
#include "app/controller/ui/levelmeter.h"
#include "tonefeeder.h"

namespace {

// Meter values the test sets; shared with the engine the controller makes.
struct Meters
{
    // Eight values per meter, counted in steps below full scale: 79 is the dark floor and a
    // smaller number is louder, so 2 is near full scale.
    int micPeaks[8];
    int micLevels[8];
    int outPeaks[8];
    int outLevels[8];
    int netPeaks[8];
    int netLevels[8];
    ConnectionQuality peer {};
    ConnectionQuality local {};
    int jitterBuffer = 0;

    // The microphone starts at the floor, which the silence test relies on. The other meters get a
    // different value per array and channel, so that a swapped array or index shows up:
    // outPeaks[3] is 13, netLevels[5] is 45.
    Meters()
    {
        fill(micPeaks, 79);
        fill(micLevels, 79);
        for (int c = 0; c < 8; ++c) {
            outPeaks[c] = 10 + c;
            outLevels[c] = 20 + c;
            netPeaks[c] = 30 + c;
            netLevels[c] = 40 + c;
        }
    }
    static void fill(int *a, int v)
    {
        for (int c = 0; c < 8; ++c)
            a[c] = v;
    }
};

// Implements the engine and the meter interface in one object. The factory hands it over as an
// EngineApi, so the controller has to reach the meter readings from that pointer. The audio and
// option calls do nothing; the figures come from Meters alone.
class MeterEngine final : public EngineApi, public MeterSource
{
public:
    // Keeps a reference, not a copy: a test changes the meters while the engine runs and the next
    // reading returns the new values. The Meters object must outlive the engine.
    explicit MeterEngine(Meters &m)
        : m_m(m)
    { }
    int init(initlive *) override { return 1; }
    int reInit() override { return 1; }
    int restartEncoder() override { return 1; }
    void restartDecoder() override { }
    void setOption(int, int) override { }
    void setProcessing(const InputEQ &, double, double, int) override { }
    void setCueLevel(double) override { }
    void setInputGain(double, double) override { }
    void setHpLevel(double, double) override { }
    void setPlayLevel(double, double, int) override { }
    int receiveUdp(const unsigned char *, int) override { return 0; }
    RecordTap *audioIn(int *, int, bool) override { return nullptr; }
    int *audioOut(int *block, int) override { return block; }

    void GetMicLevel(int *peaks, int *levels) override
    {
        copy(m_m.micPeaks, m_m.micLevels, peaks, levels);
    }
    void GetNetOutLevel(int *peaks, int *levels) override
    {
        copy(m_m.outPeaks, m_m.outLevels, peaks, levels);
    }
    void GetNetLevel(int *peaks, int *levels) override
    {
        copy(m_m.netPeaks, m_m.netLevels, peaks, levels);
    }
    void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local) override
    {
        *peer = m_m.peer;
        *local = m_m.local;
    }
    int GetCurrentJitterBuffer() override { return m_m.jitterBuffer; }

private:
    static void copy(const int *p, const int *l, int *peaks, int *levels)
    {
        std::memcpy(peaks, p, 8 * sizeof(int));
        std::memcpy(levels, l, 8 * sizeof(int));
    }
    Meters &m_m;
};

// Builds the profile on zeroed memory, so fields not set here are 0. mode is 0 for one channel and
// 2 otherwise; the bit rate is that of 16-bit stereo at 48 kHz: 48000 * 16 * 2 = 1536000.
StationProfile station(int protocol, int codec, int channels)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "Meters");
    std::strcpy(s.server, "127.0.0.1:5004");
    s.protocol = protocol;
    s.encoder = static_cast<uint8_t>(codec);
    s.mode = channels == 1 ? 0 : 2;
    s.sampleRate = 48000;
    s.bitRate = 1536000;
    return s;
}

bool allDark(const level &l)
{
    for (int c = 0; c < 8; ++c)
        if (l.vu[c] != 79 || l.peak[c] != 79)
            return false;
    return true;
}

} // namespace

class TstCLiveLibLevels : public QObject
{
    Q_OBJECT

private:
    // Declared before ctl so that it is destroyed after it; the engine inside the controller
    // refers to it.
    Meters meters;
    std::unique_ptr<CLiveLib> ctl;

    void start(int protocol, int codec = 10)
    {
        const StationProfile s = station(protocol, codec, 2);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        QVERIFY(ctl->currentEngine());
    }

private slots:
    void init()
    {
        meters = Meters();
        // The factory makes a new engine at each call, and every one reads the same meters, so
        // figures set before a stop are still there after the next start.
        ctl = std::make_unique<CLiveLib>(
            nullptr, [this] { return std::unique_ptr<EngineApi>(new MeterEngine(meters)); });
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    }
    void cleanup() { ctl.reset(); }

    void withoutEngineEverythingIsDark()
    {
        const StationProfile s = station(32, 10, 2);
        ctl->NewProfile(&s);
        level send, receive;
        // The 0x55 pattern gives neither -1 nor 79, so a field that GetLevels leaves alone fails
        // the checks. Both records must be written even though the call returns false.
        std::memset(&send, 0x55, sizeof(send));
        std::memset(&receive, 0x55, sizeof(receive));
        QVERIFY(!ctl->GetLevels(&send, &receive));
        QCOMPARE(send.channels, -1);
        QCOMPARE(receive.channels, -1);
        QVERIFY(allDark(send));
        QVERIFY(allDark(receive));
        ConnectionQuality peer {}, local {};
        ctl->GetConnectionQuality(&peer, &local);
        QCOMPARE(peer.jitter, -1);
        QCOMPARE(local.jitter, -1);
        QCOMPARE(ctl->getInfoText(3), QStringLiteral("No Input"));
        QCOMPARE(ctl->getInfoText(4), QStringLiteral("-"));
        QCOMPARE(ctl->getInfoText(21), QStringLiteral("0"));
        // An unknown index gives a null string. isNull tells that from an empty one, where a
        // comparison with QString() would accept both.
        QVERIFY(ctl->getInfoText(99).isNull());
    }

    void engineMetersReachTheRecords()
    {
        start(32);
        ctl->micOn = true;
        ctl->engineRecord.incomingChannels = 2; // as the receiver writes it back
        level send, receive;
        QVERIFY(ctl->GetLevels(&send, &receive));
        QCOMPARE(send.channels, int(ctl->engineRecord.channels));
        QCOMPARE(receive.channels, 2);
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(send.peak[c], meters.outPeaks[c]);
            QCOMPARE(send.vu[c], meters.outLevels[c]);
            QCOMPARE(receive.peak[c], meters.netPeaks[c]);
            QCOMPARE(receive.vu[c], meters.netLevels[c]);
        }
        // The meter widget reads the same through the controller's meter source.
        level send2, receive2;
        QVERIFY(ctl->levelMeterSource()->GetLevels(&send2, &receive2));
        QCOMPARE(send2.peak[3], meters.outPeaks[3]);
        QCOMPARE(receive2.vu[5], meters.netLevels[5]);
        ctl->showConnectionQuality = true;
        QVERIFY(ctl->levelMeterSource()->showConnectionQuality());
        ctl->showConnectionQuality = false;
        QVERIFY(!ctl->levelMeterSource()->showConnectionQuality());

        // Microphone, play and server mode off: the send side of a plain stream is dark.
        ctl->micOn = false;
        // The reading still succeeds because the engine runs. The send record is darkened although
        // the engine's out meters still hold 10 to 17 and 20 to 27.
        QVERIFY(ctl->GetLevels(&send, &receive));
        QVERIFY(allDark(send));
        QVERIFY(!allDark(receive));
        ctl->Stoplivelib();
        QVERIFY(!ctl->GetLevels(&send, &receive));
        QCOMPARE(send.channels, -1);
    }

    void silenceAlarmReachesTheStatusTexts()
    {
        start(32);
        ctl->micOn = true;
        ctl->silenceDetectLevel = 80;
        QSignalSpy texts(ctl.get(), &CLiveLib::UpdateStatusLabel);
        // Asks for the quality first, since that call brings the status texts up to date. It
        // leaves the count of silent readings alone, which the 33 + 1 readings below depend on.
        const auto alarmShown = [&]() {
            ConnectionQuality peer {}, local {};
            ctl->GetConnectionQuality(&peer, &local);
            return ctl->statusLabelList.contains(QStringLiteral("MA"));
        };
        level send, receive;
        for (int i = 0; i < 33; ++i)
            QVERIFY(ctl->GetLevels(&send, &receive));
        QVERIFY(!alarmShown());
        QVERIFY(ctl->GetLevels(&send, &receive)); // the 34th silent reading
        QVERIFY(alarmShown());
        QVERIFY(!texts.isEmpty());
        QVERIFY(texts.last().at(0).toStringList().contains(QStringLiteral("MA")));
        // One channel a little above the floor: loud, the mark goes.
        meters.micPeaks[1] = 78;
        QVERIFY(ctl->GetLevels(&send, &receive));
        QVERIFY(!alarmShown());
        QVERIFY(!texts.last().at(0).toStringList().contains(QStringLiteral("MA")));
        // Detection off (threshold stored negated): never silent.
        meters.micPeaks[1] = 79;
        ctl->silenceDetectLevel = -80;
        // 40 readings are more than the 34 that raised the alarm before, so a detection still at
        // work would have shown.
        for (int i = 0; i < 40; ++i)
            QVERIFY(ctl->GetLevels(&send, &receive));
        QVERIFY(!alarmShown());
    }

    void statusTextsAreSentOnlyWhenTheyChange()
    {
        start(32);
        ctl->connectState = 10;
        QSignalSpy texts(ctl.get(), &CLiveLib::UpdateStatusLabel);
        ConnectionQuality peer {}, local {};
        ctl->GetConnectionQuality(&peer, &local);
        const int first = int(texts.size());
        ctl->GetConnectionQuality(&peer, &local);
        ctl->GetConnectionQuality(&peer, &local);
        QCOMPARE(int(texts.size()), first);
    }

    void qualityFiguresReachTheInfoTexts()
    {
        start(32);
        ctl->connectState = 10;
        meters.local.lost = 7;
        meters.local.errors = 3;
        meters.local.packetsPerSecond = 50;
        meters.local.buffered = 4;
        meters.local.jitter = 50;
        meters.local.latencyMs = 40;
        meters.peer.jitter = 125;
        ConnectionQuality peer {}, local {};
        ctl->GetConnectionQuality(&peer, &local);
        QCOMPARE(local.lost, 7);
        QCOMPARE(ctl->localQuality().lost, 7);
        QCOMPARE(ctl->getInfoText(6), QStringLiteral("50"));
        QCOMPARE(ctl->getInfoText(7), QStringLiteral("7"));
        QCOMPARE(ctl->getInfoText(8), QStringLiteral("3"));
        QCOMPARE(ctl->getInfoText(14), QStringLiteral("4"));
        QCOMPARE(ctl->getInfoText(15), QStringLiteral("20")); // 50 % of 40 ms
        QCOMPARE(ctl->getInfoText(18), QStringLiteral("12"));
        // 50 packets a second over 40 ms are 50 * 40 / 1000 = 2 packets, and the range is twice
        // that, 4. The 4 buffered packets of this entry thus lie at the end of its range.
        QCOMPARE(ctl->getInfoRange(14), 2 * ((50 * 40) / 1000));
        ctl->connectedTimeMs = 61000;
        QCOMPARE(ctl->connectedTimeText(), QStringLiteral("01:01"));
        QCOMPARE(ctl->getInfoText(12), QStringLiteral("01:01"));
        // Live, with new drops since the last look: a problem is scored.
        ctl->micOn = true;
        // Sets the starting point with lost at 7; its result is not used. The new count of 8
        // reaches the controller through GetConnectionQuality, so that call has to come between
        // the two qualityPercent calls.
        ctl->qualityPercent(1000);
        meters.local.lost = 8;
        ctl->GetConnectionQuality(&peer, &local);
        QVERIFY(ctl->qualityPercent(1000) > 0.0);
        // A send-only protocol scores nothing and hides the receiver's figures.
        ctl->Stoplivelib();
        // The engine still reports 8 lost packets after this start, so the empty text of entry 7
        // comes from the protocol and not from a missing figure.
        start(0, 2);
        QCOMPARE(ctl->qualityPercent(1000), 0.0);
        QCOMPARE(ctl->getInfoText(7), QString());
        QCOMPARE(ctl->getInfoText(3), QStringLiteral("NA"));
    }

    // The meter widget over the controller: it runs from engine start to engine stop and shows
    // the engine's send levels while the microphone is on.
    void meterRunsWithTheEngine()
    {
        LevelMeter meter;
        meter.resize(400, 60);
        meter.setSource(ctl->levelMeterSource());
        // Connected before start(32), because the signal that starts the meter is sent during the
        // engine start; a later connection would miss it.
        connect(ctl.get(), &CLiveLib::StartLevelMeter, &meter, &LevelMeter::Start);
        meter.show();
        QVERIFY(!meter.isRunning());
        for (int c = 0; c < 8; ++c)
            meters.outPeaks[c] = meters.outLevels[c] = 2; // near full scale
        ctl->micOn = true;
        start(32);
        QVERIFY(meter.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(meter.sendBarOf(0) > 40, 10000);
        ctl->Stoplivelib();
        // Checked without waiting: the stop has to reach the widget before Stoplivelib returns.
        QVERIFY(!meter.isRunning());
    }

    // The engine of engine/core: a tone fed through the capture entry point shows on the send
    // meter near its level (-12 dBFS is unit 24), where silence showed the floor.
    void realEngineMetersFollowTheAudio()
    {
        CLiveLib real;
        real.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        const StationProfile s = station(32, 10, 2);
        real.NewProfile(&s);
        real.engineRecord.inputChannels = 2;
        real.engineRecord.outputChannels = 2;
        real.Startlivelib(0);
        QVERIFY(real.currentEngine());
        real.micOn = true;
        real.setAudioOn(true);
        level send, receive;
        QVERIFY(real.GetLevels(&send, &receive));
        QVERIFY(send.peak[0] >= 60); // nothing fed yet

        // Declared after the controller it feeds, so it is destroyed first, while the controller
        // it refers to still exists.
        ToneFeeder tone(real);
        const auto near = [&]() {
            if (!real.GetLevels(&send, &receive))
                return false;
            for (int c = 0; c < 2; ++c) {
                // The lower 16 bits are compared as the unit; whatever the upper half carries must
                // not disturb the range check.
                const int unit = send.peak[c] & 0xFFFF;
                // Allows 10 units to either side of 24, so 14 to 34, on both channels. A meter
                // that is still rising fails here and is read again by the polling below.
                if (unit < 14 || unit > 34)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(near(), 15000);
    }
};

// LevelMeter is a widget and needs the GUI application that QTEST_MAIN creates; the guiless
// variant would not do here.
QTEST_MAIN(TstCLiveLibLevels)
#include "tst_clivelib_levels.moc"
