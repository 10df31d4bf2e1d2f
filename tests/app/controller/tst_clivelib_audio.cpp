// The audio entry points, driven by a clock-paced null audio source on its own thread as an
// audio back end would call them.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "app/controller/clivelib.h"
#include "engine/codecs/playrecord.h"
#include "engine/codecs/recordfile.h"
#include "fakeengine.h"

namespace {

// Calls the capture and play-out entry points every blockMs with blocks of `frames` frames,
// like an audio device running at its own clock, until stopped.
class NullAudioSource
{
public:
    NullAudioSource(CLiveLib &ctl, int frames, int channels, int blockMs)
        : m_ctl(ctl)
        , m_frames(frames)
        , m_channels(channels)
        , m_blockMs(blockMs)
    { }
    ~NullAudioSource() { stop(); }

    void start()
    {
        m_run = true;
        m_thread = std::thread([this] { loop(); });
    }
    void stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    int blocks() const { return m_blocks.load(); }

private:
    void loop()
    {
        std::vector<int> in(size_t(m_frames * m_channels), 1000);
        std::vector<int> out(size_t(m_frames * m_channels), 0);
        auto next = std::chrono::steady_clock::now();
        while (m_run) {
            m_ctl.AudioInputBuffer(in.data(), int(in.size() * 4));
            m_ctl.AudioOutputBuffer(out.data(), int(out.size() * 4));
            m_blocks.fetch_add(1);
            next += std::chrono::milliseconds(m_blockMs);
            std::this_thread::sleep_until(next);
        }
    }

    CLiveLib &m_ctl;
    int m_frames;
    int m_channels;
    int m_blockMs;
    std::atomic<bool> m_run { false };
    std::atomic<int> m_blocks { 0 };
    std::thread m_thread;
};

// Amplitude of the component at hz (Goertzel over the whole buffer).
double toneAmplitude(const std::vector<double> &x, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s = v + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(x.size());
}

StationProfile station(int codec)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    s.protocol = 32;
    s.encoder = static_cast<uint8_t>(codec);
    s.mode = 2;
    s.sampleRate = 48000;
    return s;
}

} // namespace

class TstCLiveLibAudio : public QObject
{
    Q_OBJECT

private:
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    FakeEngine *fake = nullptr;

    void make(int codec = 10)
    {
        log.take();
        ctl = std::make_unique<CLiveLib>(nullptr, [this] {
            auto e = std::make_unique<FakeEngine>(log, false);
            fake = e.get();
            return std::unique_ptr<EngineApi>(std::move(e));
        });
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        const StationProfile s = station(codec);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        ctl->setAudioOn(true);
    }

private slots:
    void cleanup()
    {
        ctl.reset();
        fake = nullptr;
    }

    void noEngineOrAudioOff()
    {
        make();
        std::vector<int> block(960, 7);
        ctl->setAudioOn(false);
        QCOMPARE(ctl->AudioInputBuffer(block.data(), 3840), 0);
        QCOMPARE(ctl->AudioOutputBuffer(block.data(), 3840), 0);
        ctl->setAudioOn(true);
        ctl->Stoplivelib();
        QCOMPARE(ctl->AudioInputBuffer(block.data(), 3840), 3840);
        QCOMPARE(ctl->AudioOutputBuffer(block.data(), 3840), 0);
        QCOMPARE(block[5], 7); // untouched
        QCOMPARE(log.audioInFrames.load(), 0);
    }

    void busyGivesSilence()
    {
        make();
        std::vector<int> block(960, 7);
        ctl->engineBusy = true;
        QCOMPARE(ctl->AudioOutputBuffer(block.data(), 3840), 3840);
        QVERIFY(std::all_of(block.begin(), block.end(), [](int v) { return v == 0; }));
        QCOMPARE(ctl->AudioInputBuffer(block.data(), 3840), 3840);
        QCOMPARE(log.audioInFrames.load(), 0);
        ctl->engineBusy = false;
    }

    void blockLimit()
    {
        make();
        std::vector<int> block(2048, 7);
        QCOMPARE(ctl->AudioOutputBuffer(block.data(), 8192), 7680);
        QCOMPARE(fake->outFrames.load(), 960);
        QCOMPARE(block[960 * 2], 7); // beyond the limit the caller's data stays
    }

    void monoOutput_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("leftZero");
        QTest::addColumn<bool>("rightZero");
        QTest::newRow("both") << 0 << 2 << false << false;
        QTest::newRow("left only") << 1 << 2 << false << true;
        QTest::newRow("right only") << 2 << 2 << true << false;
        QTest::newRow("4 channels: no effect") << 1 << 4 << false << false;
    }

    void monoOutput()
    {
        QFETCH(int, mode);
        QFETCH(int, channels);
        QFETCH(bool, leftZero);
        QFETCH(bool, rightZero);
        make();
        ctl->engineRecord.outputChannels = channels;
        ctl->setMonoOutput(mode);
        std::vector<int> block(size_t(480 * channels), 0);
        QCOMPARE(
            ctl->AudioOutputBuffer(block.data(), int(block.size() * 4)), int(block.size() * 4));
        for (int f = 0; f < 480; ++f) {
            QCOMPARE(block[size_t(f * channels)] == 0, leftZero);
            QCOMPARE(block[size_t(f * channels + 1)] == 0, rightZero);
        }
    }

    void keepAliveLoopsBack()
    {
        make(34);
        std::vector<int> block(960, 0);
        ctl->AudioOutputBuffer(block.data(), 3840);
        QCOMPARE(log.audioInFrames.load(), 480);
        QVERIFY(log.lastLive.load());
    }

    void liveFlag_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("receiveOnly");
        QTest::addColumn<bool>("live");
        QTest::newRow("listening, mic on") << 9 << true << false << false;
        QTest::newRow("streaming, mic on") << 10 << true << false << true;
        QTest::newRow("streaming, nothing on") << 10 << false << false << false;
        QTest::newRow("streaming, receive only") << 10 << false << true << true;
    }

    void liveFlag()
    {
        QFETCH(int, state);
        QFETCH(bool, mic);
        QFETCH(bool, receiveOnly);
        QFETCH(bool, live);
        make();
        ctl->connectState = state;
        ctl->micOn = mic;
        ctl->receiveOnly = receiveOnly;
        std::vector<int> block(960, 0);
        ctl->AudioInputBuffer(block.data(), 3840);
        QCOMPARE(log.lastLive.load(), live);
    }

    void toneFromClockedSource()
    {
        // 1 kHz test tone across blocks delivered by the clocked source: the engine sees a
        // steady 1 kHz at about 2^29 on both channels in place of the captured audio.
        log.take();
        ctl = std::make_unique<CLiveLib>(nullptr, [this] {
            auto e = std::make_unique<FakeEngine>(log, false);
            fake = e.get();
            return std::unique_ptr<EngineApi>(std::move(e));
        });
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        const StationProfile s = station(10);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        ctl->setGenerator(2);
        ctl->setAudioOn(true);
        // Collect the engine's input of several blocks through a recording engine wrapper:
        // the fake keeps the last block, so sample it per block.
        std::vector<double> left;
        std::vector<double> right;
        std::vector<int> captured(480 * 2, 1000);
        for (int b = 0; b < 20; ++b) {
            ctl->AudioInputBuffer(captured.data(), int(captured.size() * 4));
            for (int f = 0; f < 480; ++f) {
                left.push_back(fake->lastIn[size_t(2 * f)]);
                right.push_back(fake->lastIn[size_t(2 * f + 1)]);
            }
        }
        QCOMPARE(left, right);
        const std::vector<double> middle(left.begin() + 2400, left.begin() + 7200);
        const double a = toneAmplitude(middle, 1000.0, 48000.0);
        const double off = toneAmplitude(middle, 1300.0, 48000.0);
        QVERIFY2(a > 0.7 * 536870912.0 && a < 1.3 * 536870912.0, qPrintable(QString::number(a)));
        QVERIFY(off < a / 100.0);
        // Generator off leaves the captured audio as it is.
        ctl->setGenerator(0);
        ctl->AudioInputBuffer(captured.data(), int(captured.size() * 4));
        QCOMPARE(fake->lastIn[100], 1000);

        // The clocked null source drives both entry points on its own thread.
        NullAudioSource source(*ctl, 480, 2, 10);
        source.start();
        QTRY_VERIFY_WITH_TIMEOUT(source.blocks() >= 20, 10000);
        source.stop();
        QVERIFY(log.audioInFrames.load() >= 21 * 480);
    }

    void playProgress()
    {
        // A 44100 Hz file through a 48000 Hz output in 480-frame blocks: 441 file samples each.
        make();
        ctl->playOn = true;
        ctl->setPlayProgress(44100, 0, 44100 * 2, 0);
        QSignalSpy redraw(ctl.get(), &CLiveLib::redrawPlay);
        QSignalSpy position(ctl.get(), &CLiveLib::newPlayingSample);
        std::vector<int> block(960, 0);
        for (int b = 0; b < 100; ++b)
            ctl->AudioOutputBuffer(block.data(), 3840);
        QCOMPARE(ctl->playedSamples(), qint64(44100));
        QCOMPARE(ctl->remainingSamples(), qint64(44100));
        QVERIFY(redraw.count() >= 1);
        QCOMPARE(position.last().first().toInt(), 1000 - 20);
        // Past the end: played stops at the file's end, remaining never below 0.
        for (int b = 0; b < 150; ++b)
            ctl->AudioOutputBuffer(block.data(), 3840);
        QCOMPARE(ctl->remainingSamples(), qint64(0));
        QVERIFY(ctl->playedSamples() >= qint64(88200));
    }

    void recordingFeeds()
    {
        // Both directions reach their recorders while recording and on air; the received
        // recording keeps both channels although the device output is left only.
        make();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        recordfile sent(dir.path(), QStringLiteral("out"), 1, QStringLiteral("%b"));
        recordfile received(dir.path(), QStringLiteral("in"), 1, QStringLiteral("%b"));
        QVERIFY(!sent.hasError() && !received.hasError());
        initplay format;
        format.channels = 2;
        format.sampleRate = 48000;
        format.bits = 24;
        QVERIFY(sent.StartFile(&format));
        QVERIFY(received.StartFile(&format));
        ctl->setRecorders(&sent, &received, 48000);
        ctl->setMonoOutput(1);
        QSignalSpy redraw(ctl.get(), &CLiveLib::redrawRecord);
        std::vector<int> in(960, 1 << 28);
        std::vector<int> out(960, 0);
        // Not recording yet: nothing is fed.
        ctl->micOn = true;
        ctl->AudioInputBuffer(in.data(), 3840);
        QCOMPARE(ctl->recordSeconds(), 0);
        ctl->recordOn = true;
        for (int b = 0; b < 250; ++b) { // 2.5 s of 10 ms blocks
            ctl->AudioInputBuffer(in.data(), 3840);
            ctl->AudioOutputBuffer(out.data(), 3840);
            if (b % 8 == 0) {
                sent.writeBuff();
                received.writeBuff();
            }
        }
        QCOMPARE(ctl->recordSeconds(), 2);
        QCOMPARE(ctl->recordMinutes(), 0);
        QCOMPARE(redraw.count(), 2);
        QCOMPARE(out[1], 0); // right muted on the device
        ctl->recordOn = false;
        ctl->setRecorders(nullptr, nullptr, 0);
        QCOMPARE(sent.StopFile(), 1);
        QCOMPARE(received.StopFile(), 1);
        // 24-bit stereo: 6 bytes a frame, 250 blocks of 480 frames, plus header and peaks.
        const qint64 audioBytes = 250 * 480 * 6;
        QVERIFY(QFile(sent.FullFileName()).size() >= audioBytes + recordfile::kHeaderBytes);
        QVERIFY(QFile(received.FullFileName()).size() >= audioBytes + recordfile::kHeaderBytes);
        // The received file's right channel carries the engine's samples, not the zeros.
        QFile f(received.FullFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const int frame = recordfile::kHeaderBytes + 6 * 10; // frame 10 of the first block
        const quint32 right = quint32(quint8(bytes[frame + 3]))
            | quint32(quint8(bytes[frame + 4])) << 8 | quint32(quint8(bytes[frame + 5])) << 16;
        QVERIFY2(right != 0u, "right channel of the received recording is silent");
    }

    void startStopWhileAudioRuns()
    {
        // Starting and stopping the engine while the clocked source keeps calling in.
        make();
        NullAudioSource source(*ctl, 64, 2, 1);
        source.start();
        for (int i = 0; i < 200; ++i) {
            ctl->Stoplivelib();
            ctl->Startlivelib(0);
            ctl->Startlivelib(2);
        }
        source.stop();
        QCOMPARE(log.created.load() - log.destroyed.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibAudio)
#include "tst_clivelib_audio.moc"
