// The file player: rendered blocks into two readers at the engine's rate, files longer than the
// renderer's block pool, closing silence and the end report.
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/codecs/initlive.h"
#include "engine/core/fileplayer.h"
#include "engine/core/filepublish.h"

namespace {

FileToPublish record(const QString &path)
{
    FileToPublish f;
    const QByteArray p = path.toLocal8Bit();
    std::memcpy(f.path, p.constData(), std::min<size_t>(size_t(p.size()), sizeof f.path - 1));
    return f;
}

// The share of the power of a stretch that is at one frequency: a pure tone gives 1.
double goertzelShare(const std::vector<int> &x, size_t from, size_t count, double hz, double rate)
{
    const double w = 2 * M_PI * hz / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0, power = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double v = x[i] / 2147483648.0;
        power += v * v;
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    power /= double(count);
    const double tone = (s1 * s1 + s2 * s2 - c * s1 * s2) / (double(count) * double(count) / 2.0);
    return power > 0 ? tone / power : 0;
}

} // namespace

class TestFilePlayer : public QObject
{
    Q_OBJECT

private slots:
    void toneShareOfKnownMix();
    void resampledTone();
    void longFilePlaysToEnd();
    void idleRunFlagWritesNothing();
    void closingSilenceThenEnd();
    void mixedRatePlaylist_data();
    void mixedRatePlaylist();

private:
    QString makeFile(const QString &name, const std::vector<std::int32_t> &s, int rate, int bits);
    QTemporaryDir m_tmp;
};

QString TestFilePlayer::makeFile(
    const QString &name, const std::vector<std::int32_t> &s, int rate, int bits)
{
    const QString path = m_tmp.filePath(name);
    renderfile::PcmWaveWriter w;
    if (!w.Open(path.toStdString(), 1, rate, bits, false) || !w.Write(s.data(), int(s.size()))
        || !w.Finish())
        return {};
    return path;
}

void TestFilePlayer::toneShareOfKnownMix()
{
    // The measure below: a pure tone holds all of the power, the same tone with noise of equal
    // power half of it.
    std::vector<int> pure(48000), mix(48000);
    uint32_t x = 4242;
    for (size_t i = 0; i < pure.size(); ++i) {
        const double t = 0.5 * std::sin(2 * M_PI * 1000.0 * double(i) / 48000 + 0.7);
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const double noise = std::sqrt(3.0 * 0.125) * (double(x) / 2147483648.0 - 1.0);
        pure[i] = int(std::lround(t * 2147483647.0));
        mix[i] = int(std::lround(0.5 * (t + noise) * 2147483647.0));
    }
    const double p = goertzelShare(pure, 0, pure.size(), 1000, 48000);
    QVERIFY2(std::abs(p - 1.0) < 0.01, qPrintable(QString::number(p)));
    const double m = goertzelShare(mix, 0, mix.size(), 1000, 48000);
    QVERIFY2(std::abs(m - 0.5) < 0.03, qPrintable(QString::number(m)));
}

void TestFilePlayer::resampledTone()
{
    // Three seconds of 1 kHz at 44.1 kHz, played by a 48 kHz engine in 480-frame blocks.
    std::vector<std::int32_t> tone(44100 * 3);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int32_t(
            std::lround(0.5 * 2147483647.0 * std::sin(2 * M_PI * 1000.0 * double(i) / 44100)));
    std::vector<FileToPublish> files { record(makeFile("tone.wav", tone, 44100, 16)) };
    initlive engine {};
    engine.inputSampleRate = 48000;
    engine.channels = 1;
    engine.outputChannels = 1;
    initplay play;
    play.sampleRate = 44100;
    play.fileCount = 1;
    play.files = files.data();
    play.fileIndex = -1;
    play.startMs = -1;
    liveplay player;
    player.Init(play, &engine);
    player.SetRun(true);
    QCOMPARE(player.queued(0), 2);
    std::vector<int> out;
    std::vector<int> block(480);
    int ends = 0;
    for (int tick = 0; tick < 2000 && ends == 0; ++tick) {
        // One timer tick: keep fed, then about 50 ms of audio.
        const int r = player.CheckBuffers(false);
        if (r == 0)
            ends = tick;
        for (int k = 0; k < 5; ++k) {
            std::fill(block.begin(), block.end(), 0);
            player.GetAudio(block.data(), 480, 1, 0);
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    QVERIFY2(ends > 0, "the player never reported its end");
    // The tone lasts 3 s at 48 kHz (within one 480-frame block and the converter's window).
    size_t last = out.size();
    while (last > 0 && std::abs(out[last - 1]) < (1 << 20))
        --last;
    QVERIFY2(std::abs(int(last) - 144000) < 600, qPrintable(QString::number(last)));
    const double share = goertzelShare(out, 48000, 48000, 1000, 48000);
    QVERIFY2(share > 0.95, qPrintable(QString::number(share)));
    QVERIFY(goertzelShare(out, 48000, 48000, 1030, 48000) < 0.01);
    const initplay *st = player.Status();
    QVERIFY(st != nullptr);
    QCOMPARE(st->framesToPlay, 44100 * 3);
    QCOMPARE(st->framesPlayed, 44100 * 3);
}

void TestFilePlayer::longFilePlaysToEnd()
{
    // Longer than the renderer's 32 blocks of 16384 frames; each sample holds its own index, so
    // a lost, repeated or recycled block shows. The send-path reader stays idle.
    const int frames = 40 * 16384 + 1000;
    std::vector<std::int32_t> ramp(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        ramp[size_t(i)] = i << 8;
    std::vector<FileToPublish> files { record(makeFile("long.wav", ramp, 48000, 24)) };
    initlive engine {};
    engine.inputSampleRate = 48000;
    engine.channels = 1;
    initplay play;
    play.sampleRate = 48000;
    play.fileCount = 1;
    play.files = files.data();
    play.fileIndex = -1;
    play.startMs = -1;
    liveplay player;
    player.Init(play, &engine);
    player.SetRun(true);
    std::vector<int> out;
    std::vector<int> block(4800);
    int result = 1;
    for (int tick = 0; tick < 5000 && result != 0; ++tick) {
        result = player.CheckBuffers(false);
        player.GetAudio(block.data(), 4800, 1, 0);
        out.insert(out.end(), block.begin(), block.end());
    }
    QCOMPARE(result, 0);
    QVERIFY(out.size() >= size_t(frames));
    for (int i = 0; i < frames; ++i)
        if (out[size_t(i)] != i << 8)
            QFAIL(qPrintable(QStringLiteral("frame %1 holds %2").arg(i).arg(out[size_t(i)] >> 8)));
    // Then the closing silence.
    for (size_t i = size_t(frames); i < out.size(); ++i)
        QCOMPARE(out[i], 0);
    // The idle reader kept at most its ring.
    QVERIFY(player.queued(1) <= liveplay::kRing);
}

void TestFilePlayer::idleRunFlagWritesNothing()
{
    std::vector<std::int32_t> s(48000, 1 << 28);
    std::vector<FileToPublish> files { record(makeFile("dc.wav", s, 48000, 16)) };
    initlive engine {};
    engine.inputSampleRate = 48000;
    engine.channels = 2;
    initplay play;
    play.sampleRate = 48000;
    play.fileCount = 1;
    play.files = files.data();
    play.fileIndex = 0;
    play.startMs = 500;
    liveplay player;
    player.Init(play, &engine);
    std::vector<int> out(960, 12345);
    player.GetAudio(out.data(), 480, 2, 0);
    QVERIFY(std::all_of(out.begin(), out.end(), [](int v) { return v == 12345; }));
    // Running: the render starts at 500 ms and the mono file plays on both channels.
    player.SetRun(true);
    player.GetAudio(out.data(), 480, 2, 0);
    QVERIFY(std::all_of(out.begin(), out.end(), [](int v) { return v == 1 << 28; }));
    QCOMPARE(player.Status()->framesToPlay, 24000);
    // Without files nothing is rendered or written.
    liveplay none;
    initplay empty;
    none.Init(empty, &engine);
    none.SetRun(true);
    QCOMPARE(none.CheckBuffers(false), 0);
    none.GetAudio(out.data(), 480, 2, 0);
    QVERIFY(std::all_of(out.begin(), out.end(), [](int v) { return v == 1 << 28; }));
}

void TestFilePlayer::closingSilenceThenEnd()
{
    std::vector<std::int32_t> s(1000, 1 << 28);
    std::vector<FileToPublish> files { record(makeFile("short.wav", s, 48000, 16)) };
    initlive engine {};
    engine.inputSampleRate = 48000;
    engine.channels = 1;
    initplay play;
    play.sampleRate = 48000;
    play.fileCount = 1;
    play.files = files.data();
    play.fileIndex = -1;
    play.startMs = -1;
    liveplay player;
    player.Init(play, &engine);
    player.SetRun(true);
    // The whole file is one block; a peek reports it without adding anything.
    QCOMPARE(player.queued(0), 1);
    QCOMPARE(player.CheckBuffers(true), 3);
    QCOMPARE(player.queued(0), 1);
    // The render is exhausted: the closing silence is queued and 1 reported.
    QCOMPARE(player.CheckBuffers(false), 1);
    QCOMPARE(player.queued(0), 2);
    // Two blocks queued: nothing to do.
    QCOMPARE(player.CheckBuffers(false), 1);
    std::vector<int> out(1000, -1);
    player.GetAudio(out.data(), 1000, 1, 0);
    QVERIFY(std::all_of(out.begin(), out.end(), [](int v) { return v == 1 << 28; }));
    QCOMPARE(player.queued(0), 1);
    // The next call after the end queues the silence again and reports the end.
    QCOMPARE(player.CheckBuffers(false), 0);
    QCOMPARE(player.queued(0), 2);
    std::vector<int> silence(2 * 16384, -1);
    player.GetAudio(silence.data(), 2 * 16384, 1, 0);
    QVERIFY(std::all_of(silence.begin(), silence.end(), [](int v) { return v == 0; }));
    QCOMPARE(player.Status()->framesPlayed, 1000);
}

void TestFilePlayer::mixedRatePlaylist_data()
{
    QTest::addColumn<int>("recordRate");
    QTest::newRow("record gives the first file's rate") << 44100;
    QTest::newRow("record gives another rate") << 48000;
}

void TestFilePlayer::mixedRatePlaylist()
{
    QFETCH(int, recordRate);
    // 1.5 s of 1 kHz at 44.1 kHz, then 1 s of 2 kHz at 48 kHz, in a 48 kHz engine.
    auto tone = [](int frames, double hz, int rate) {
        std::vector<std::int32_t> t(static_cast<size_t>(frames));
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = std::int32_t(
                std::lround(0.5 * 2147483647.0 * std::sin(2 * M_PI * hz * double(i) / rate)));
        return t;
    };
    std::vector<FileToPublish> files { record(makeFile(
                                           "mix1.wav", tone(66150, 1000, 44100), 44100, 16)),
        record(makeFile("mix2.wav", tone(48000, 2000, 48000), 48000, 16)) };
    initlive engine {};
    engine.inputSampleRate = 48000;
    engine.channels = 1;
    engine.outputChannels = 1;
    initplay play;
    play.sampleRate = recordRate;
    play.fileCount = 2;
    play.files = files.data();
    play.fileIndex = -1;
    play.startMs = -1;
    liveplay player;
    player.Init(play, &engine);
    player.SetRun(true);
    std::vector<int> out;
    std::vector<int> block(480);
    int ends = 0;
    for (int tick = 0; tick < 2000 && ends == 0; ++tick) {
        if (player.CheckBuffers(false) == 0)
            ends = tick;
        for (int k = 0; k < 5; ++k) {
            std::fill(block.begin(), block.end(), 0);
            player.GetAudio(block.data(), 480, 1, 0);
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    QVERIFY2(ends > 0, "the player never reported its end");
    size_t last = out.size();
    while (last > 0 && std::abs(out[last - 1]) < (1 << 20))
        --last;
    QVERIFY2(std::abs(int(last) - 120000) < 600, qPrintable(QString::number(last)));
    // Each file keeps its pitch: half a second in the middle of each stretch.
    QVERIFY2(goertzelShare(out, 24000, 24000, 1000, 48000) > 0.95, "first file's tone");
    QVERIFY(goertzelShare(out, 24000, 24000, 1050, 48000) < 0.01);
    QVERIFY2(goertzelShare(out, 84000, 24000, 2000, 48000) > 0.95, "second file's tone");
    QVERIFY(goertzelShare(out, 84000, 24000, 2100, 48000) < 0.01);
}

QTEST_GUILESS_MAIN(TestFilePlayer)
#include "tst_fileplayer.moc"
