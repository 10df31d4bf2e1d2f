// The file player and the Icecast source as parts of the engine: a sound file plays into the
// sent stream and the monitor from its first to its last frame, and MPEG Layer II and HE-AAC
// streams reach a real icecast2 server on loopback as Icecast (HTTP) and Shoutcast (ICY)
// sources, where a listener decodes them.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/filetopublish.h"
#include "engine/core/mpegfile.h"
#include "engine/core/shoutlib.h"
#include "enginebench.h"
#include "icecastfixture.h"
#include "tests/support/testsupport.h"

namespace {

FileToPublish fileRecord(const QString &path)
{
    FileToPublish f;
    const QByteArray p = path.toLocal8Bit();
    std::memcpy(f.path, p.constData(), std::min<size_t>(size_t(p.size()), sizeof f.path - 1));
    return f;
}

// The audio of an RTP datagram carrying L24: after the header, the extension and the one-byte
// prefix (when there is one). Empty when the datagram is not what the stream should send.
std::vector<int32_t> l24Audio(const QByteArray &d, int frameSamples, int channels)
{
    auto u = [&](int i) { return static_cast<uint8_t>(d.at(i)); };
    if (d.size() < 12 || (u(0) >> 6) != 2)
        return {};
    int pos = 12 + 4 * (u(0) & 0x0F);
    if ((u(0) >> 4) & 1) {
        if (d.size() < pos + 4)
            return {};
        pos += 4 + 4 * (u(pos + 2) << 8 | u(pos + 3));
    }
    const int payload = frameSamples * channels * 3;
    const int prefix = int(d.size()) - pos - payload;
    if (prefix != 0 && prefix != 1)
        return {};
    pos += prefix;
    std::vector<int32_t> out(size_t(frameSamples) * size_t(channels));
    for (size_t i = 0; i < out.size(); ++i, pos += 3)
        out[i] = static_cast<int32_t>(static_cast<uint32_t>(u(pos)) << 24
            | static_cast<uint32_t>(u(pos + 1)) << 16 | static_cast<uint32_t>(u(pos + 2)) << 8);
    return out;
}

// Signal-to-noise ratio (dB) of got against want over their common length.
double snrDb(const int32_t *want, const int32_t *got, size_t n)
{
    double signal = 0, noise = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = want[i] / 2147483648.0;
        const double e = w - got[i] / 2147483648.0;
        signal += w * w;
        noise += e * e;
    }
    if (noise <= 0)
        return 300.0;
    return 10.0 * std::log10(signal / noise);
}

size_t firstNonZero(const std::vector<int32_t> &v)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0)
            return i;
    return v.size();
}

// The mean power of the component of x at one frequency (a tone of amplitude a gives a * a / 2,
// as its own mean power is).
double tonePower(const std::vector<double> &x, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / (double(x.size()) * double(x.size()) / 2.0);
}

// The share of the power of a mono stretch that is at one frequency (a pure tone gives 1, a tone
// holding half the power 0.5).
double toneShare(const std::vector<double> &x, double hz, double rate)
{
    double total = 0;
    for (double v : x)
        total += v * v;
    total /= double(x.size());
    return total > 0 ? tonePower(x, hz, rate) / total : 0;
}

QJsonObject mountStatus(const tk::test::IcecastServer &server, const QString &mount)
{
    const QJsonObject stats
        = QJsonDocument::fromJson(server.get(QStringLiteral("/status-json.xsl"))).object();
    const QJsonValue src
        = stats.value(QStringLiteral("icestats")).toObject().value(QStringLiteral("source"));
    const QJsonArray list = src.isArray() ? src.toArray() : QJsonArray { src };
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("listenurl")).toString().endsWith(mount))
            return o;
    }
    return {};
}

// Runs capture and play-out side by side as a device would, with the controller's player
// feeding in between, until the player reports its end (plus `tailBlocks` blocks) or
// maxBlocks. The output blocks are collected.
struct PlayRun
{
    std::vector<int32_t> output;
    bool ended = false; // the player reported its end
    int blocks = 0;
};

PlayRun runPlayer(EngineBench &b, int maxBlocks, int tailBlocks, const std::vector<int32_t> *mic)
{
    const int frames = 480;
    const int inCh = b.record().inputChannels;
    const int outCh = b.record().outputChannels;
    std::vector<int32_t> in(size_t(frames) * size_t(inCh), 0);
    std::vector<int32_t> out(size_t(frames) * size_t(outCh));
    PlayRun r;
    int tail = -1;
    for (int i = 0; i < maxBlocks && tail != 0; ++i) {
        if (mic) {
            const size_t at = size_t(i) * in.size() % mic->size();
            for (size_t k = 0; k < in.size(); ++k)
                in[k] = (*mic)[(at + k) % mic->size()];
        }
        b.engine().ASIOAudioIn(in.data(), frames, true);
        b.engine().ASIOAudioOut(out.data(), frames);
        r.output.insert(r.output.end(), out.begin(), out.end());
        const bool end = b.engine().PlayCheck(false) == 0;
        if (end && tail < 0)
            tail = tailBlocks;
        else if (tail > 0)
            --tail;
        r.ended = r.ended || end;
        ++r.blocks;
        // Never run ahead of the encoder thread's ring.
        QElapsedTimer t;
        t.start();
        while (b.core().encoderThread().alive() && b.core().encoderThread().waiting() >= 4
            && t.elapsed() < 10000)
            QThread::usleep(200);
    }
    return r;
}

} // namespace

class TestEngineWiring : public QObject
{
    Q_OBJECT

private slots:
    void toneShareOfKnownMix();
    void fileplaysWholeIntoStreamAndMonitor();
    void mpegFilePlaysDecoded_data();
    void mpegFilePlaysDecoded();
    void resampledFileKeepsItsPitch();
    void playModeOneReplacesMicrophone();
    void streamReachesIcecastListener_data();
    void streamReachesIcecastListener();
    void wrongPasswordGivesClearMessage_data();
    void wrongPasswordGivesClearMessage();
    void noSourceForRtpProtocols();

private:
    QTemporaryDir m_tmp;
};

void TestEngineWiring::fileplaysWholeIntoStreamAndMonitor()
{
    // Longer than the 32 blocks of 16384 frames the player's rings hold; stereo noise whose
    // samples are never 0, so the first sent frame of the file shows where it starts.
    const int fileFrames = 40 * 16384 + 777;
    std::vector<int32_t> file(size_t(fileFrames) * 2);
    uint32_t x = 12345;
    for (auto &v : file) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = ((static_cast<int32_t>(x >> 12) - (1 << 19)) | 1) * 256; // about -12 dBFS, 24-bit
    }
    const QString path = m_tmp.filePath(QStringLiteral("long.wav"));
    QVERIFY(EngineBench::writeWav(path, file, 2, 48000, 24));
    std::vector<FileToPublish> files { fileRecord(path) };

    EngineBench b;
    b.configure(Codec::L24, 48000, 2);
    b.start();
    b.engine().SetHPLevel(0, 0);
    b.engine().SetPlayLevel(0, 0, 0);
    initplay play;
    play.channels = 2;
    play.sampleRate = 48000;
    play.fileCount = 1;
    play.files = files.data();
    play.fileIndex = -1;
    play.startMs = -1;
    b.engine().PlayInit(play);
    const initplay *st = b.engine().PlayStatus();
    QVERIFY(st != nullptr);
    QCOMPARE(st->framesToPlay, fileFrames);
    b.engine().PlayRun(true);

    const PlayRun r = runPlayer(b, fileFrames / 480 + 400, 50, nullptr);
    QVERIFY(r.ended); // the player reported its end
    b.engine().PlayRun(false);

    // The sent stream.
    const int fs = b.record().frameSamples;
    QVERIFY(fs > 0);
    const int expected = r.blocks * 480 / fs;
    QVERIFY(b.waitForDatagrams(expected, 20000) >= expected);
    std::vector<int32_t> sent;
    for (const QByteArray &d : b.datagrams()) {
        const std::vector<int32_t> a = l24Audio(d, fs, 2);
        QVERIFY2(!a.empty(), "a datagram that is not an L24 stereo packet");
        sent.insert(sent.end(), a.begin(), a.end());
    }
    const size_t start = firstNonZero(sent);
    QVERIFY2(start + file.size() <= sent.size(),
        qPrintable(QStringLiteral("sent %1 samples, file starts at %2 of %3")
                       .arg(sent.size())
                       .arg(start)
                       .arg(file.size())));
    const double sentSnr = snrDb(file.data(), sent.data() + start, file.size());
    QVERIFY2(sentSnr > 60.0, qPrintable(QStringLiteral("stream SNR %1 dB").arg(sentSnr)));
    // The last second of the file is as good as the whole: nothing was lost towards the end.
    const size_t lastSecond = 48000 * 2;
    const double endSnr = snrDb(file.data() + file.size() - lastSecond,
        sent.data() + start + file.size() - lastSecond, lastSecond);
    QVERIFY2(endSnr > 60.0, qPrintable(QStringLiteral("last second SNR %1 dB").arg(endSnr)));
    // Then the closing silence.
    for (size_t i = start + file.size(); i < sent.size(); ++i)
        QCOMPARE(sent[i] >> 8, 0);

    // The monitor heard the same file, from its first frame on.
    const size_t mStart = firstNonZero(r.output);
    QVERIFY(mStart + file.size() <= r.output.size());
    const double monSnr = snrDb(file.data(), r.output.data() + mStart, file.size());
    QVERIFY2(monSnr > 60.0, qPrintable(QStringLiteral("monitor SNR %1 dB").arg(monSnr)));
    QVERIFY2(mStart < 480 * 2 * 2, qPrintable(QStringLiteral("monitor starts at %1").arg(mStart)));
}

void TestEngineWiring::toneShareOfKnownMix()
{
    // The measure the tone checks rest on: a pure tone holds all of the power, a tone mixed with
    // noise of the same power half of it, and a tone 5 % away almost none.
    const int n = 48000;
    std::vector<double> pure(n), mix(n);
    uint32_t x = 777;
    const double noiseAmp = std::sqrt(3.0 * 0.125); // uniform noise of power 0.125
    for (int i = 0; i < n; ++i) {
        pure[size_t(i)] = 0.5 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0 + 0.3);
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        mix[size_t(i)] = pure[size_t(i)] + noiseAmp * (double(x) / 2147483648.0 - 1.0);
    }
    const double p = toneShare(pure, 1000, 48000);
    QVERIFY2(std::abs(p - 1.0) < 0.01, qPrintable(QStringLiteral("pure %1").arg(p)));
    QVERIFY2(std::abs(tonePower(pure, 1000, 48000) - 0.125) < 0.002, "tone power");
    const double m = toneShare(mix, 1000, 48000);
    QVERIFY2(std::abs(m - 0.5) < 0.03, qPrintable(QStringLiteral("mix %1").arg(m)));
    const double off = toneShare(pure, 1050, 48000);
    QVERIFY2(off < 0.01, qPrintable(QStringLiteral("1050 Hz %1").arg(off)));
}

void TestEngineWiring::mpegFilePlaysDecoded_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("bitRate");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("mp2 48 kHz stereo") << "mp2" << 48000 << 2 << "192k"
                                       << ".mp2";
    QTest::newRow("mp3 44.1 kHz stereo") << "libmp3lame" << 44100 << 2 << "128k"
                                         << ".mp3";
    QTest::newRow("mp3 22.05 kHz mono") << "libmp3lame" << 22050 << 1 << "64k"
                                        << ".mp3";
}

void TestEngineWiring::mpegFilePlaysDecoded()
{
    // An MPEG audio file is decoded to a 16-bit WAVE file, which then plays into the stream
    // like any other: three seconds of a 1 kHz tone made by ffmpeg arrive as three seconds of
    // 1 kHz in the sent stream, and the player reports its end.
    QFETCH(QString, encoder);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QString, bitRate);
    QFETCH(QString, suffix);
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    const QString tag
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString mpeg = m_tmp.filePath(tag + suffix);
    const tk::test::ProgramRun made = tk::test::runProgram(ffmpeg,
        { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=1000:sample_rate=%1:duration=3").arg(rate), "-af",
            "volume=2", "-ac", QString::number(channels), "-c:a", encoder, "-b:a", bitRate, mpeg });
    QVERIFY2(made.finished && made.exitCode == 0, made.err.constData());

    // The conversion: decode frame by frame into a WAVE file of the decoder's rate and channels.
    std::vector<int32_t> pcm;
    int calls = 0;
    {
        DecodeFile d(mpeg.toLocal8Bit().constData());
        QVERIFY(!d.isPcm());
        QCOMPARE(d.channels(), channels);
        QCOMPARE(d.sampleRate(), rate);
        for (;;) {
            const DecodeFile::Output *o = d.GetData();
            QVERIFY(o != nullptr);
            if (o->frames == 0)
                break;
            QVERIFY(o->frames > 0 && o->frames * channels <= DecodeFile::kOutputSamples);
            pcm.insert(pcm.end(), o->samples, o->samples + o->frames * channels);
            ++calls;
            QVERIFY(calls < 100000);
        }
        QCOMPARE(d.Progress(), 100);
    }
    // Three seconds, plus the encoder's delay and its last frame's padding at most (the Layer II
    // encoder's file ends with the tone's last frame, which must be decoded too).
    const int decodedFrames = int(pcm.size()) / channels;
    QVERIFY2(decodedFrames >= 3 * rate && decodedFrames <= 3 * rate + 3 * 1152,
        qPrintable(QStringLiteral("%1 frames decoded in %2 calls").arg(decodedFrames).arg(calls)));
    const QString wav = m_tmp.filePath(tag + QStringLiteral(".wav"));
    QVERIFY(EngineBench::writeWav(wav, pcm, channels, rate, 16));
    std::vector<FileToPublish> files { fileRecord(wav) };

    EngineBench b;
    b.configure(Codec::L24, 48000, channels);
    b.start();
    b.engine().SetHPLevel(0, 0);
    b.engine().SetPlayLevel(0, 0, 0);
    initplay play;
    play.channels = channels;
    play.sampleRate = rate;
    play.fileCount = 1;
    play.files = files.data();
    play.fileIndex = -1;
    play.startMs = -1;
    b.engine().PlayInit(play);
    const initplay *st = b.engine().PlayStatus();
    QVERIFY(st != nullptr);
    QCOMPARE(st->framesToPlay, decodedFrames);
    b.engine().PlayRun(true);
    const PlayRun r = runPlayer(b, 3 * 100 + 400, 50, nullptr);
    QVERIFY2(r.ended, "the player never reported its end");
    st = b.engine().PlayStatus();
    QVERIFY(st != nullptr);
    QCOMPARE(st->framesPlayed, decodedFrames);
    b.engine().PlayRun(false);

    const int fs = b.record().frameSamples;
    QVERIFY(fs > 0);
    const int expected = r.blocks * 480 / fs;
    QVERIFY(b.waitForDatagrams(expected, 20000) >= expected);
    std::vector<std::vector<double>> sent { size_t(channels), std::vector<double>() };
    for (const QByteArray &d : b.datagrams()) {
        const std::vector<int32_t> a = l24Audio(d, fs, channels);
        QVERIFY2(!a.empty(), "a datagram that is not an L24 packet");
        for (size_t i = 0; i < a.size(); ++i)
            sent[i % size_t(channels)].push_back(a[i] / 2147483648.0);
    }
    for (int c = 0; c < channels; ++c) {
        const std::vector<double> &ch = sent[size_t(c)];
        // The tone (amplitude 0.25) from first to last frame above a tenth of it: the whole
        // file played, at its pitch and length.
        size_t first = ch.size(), last = 0;
        for (size_t i = 0; i < ch.size(); ++i)
            if (std::abs(ch[i]) > 0.025) {
                first = std::min(first, i);
                last = i;
            }
        QVERIFY2(last > first + 48000 * 2, qPrintable(QStringLiteral("channel %1").arg(c)));
        const double seconds = double(last - first) / 48000.0;
        QVERIFY2(seconds > 2.95 && seconds < 3.05,
            qPrintable(QStringLiteral("channel %1: %2 s").arg(c).arg(seconds)));
        const std::vector<double> mid(
            ch.begin() + std::ptrdiff_t(first + 48000), ch.begin() + std::ptrdiff_t(first + 96000));
        const double share = toneShare(mid, 1000, 48000);
        const double near = std::max(toneShare(mid, 950, 48000), toneShare(mid, 1050, 48000));
        qInfo("channel %d: %d frames decoded, %.3f s, 1 kHz share %.4f, 950/1050 Hz %.5f", c,
            decodedFrames, seconds, share, near);
        QVERIFY2(share > 0.9, qPrintable(QStringLiteral("channel %1: share %2").arg(c).arg(share)));
        QVERIFY2(near < 0.005, qPrintable(QStringLiteral("channel %1: near %2").arg(c).arg(near)));
    }
}

void TestEngineWiring::resampledFileKeepsItsPitch()
{
    // A 44100 Hz file in a 48000 Hz engine: both readers convert. A 1 kHz tone of 3 s stays a
    // 1 kHz tone of about 3 s in the mono stream.
    const int fileFrames = 3 * 44100;
    const std::vector<int32_t> tone = sineSignal(fileFrames, 1, 1000, 44100, 0.25);
    const QString path = m_tmp.filePath(QStringLiteral("tone44.wav"));
    QVERIFY(EngineBench::writeWav(path, tone, 1, 44100, 16));
    std::vector<FileToPublish> files { fileRecord(path) };

    EngineBench b;
    b.configure(Codec::L24, 48000, 1);
    b.start();
    b.engine().SetHPLevel(0, 0);
    b.engine().SetPlayLevel(0, 0, 0);
    initplay play;
    play.sampleRate = 44100;
    play.fileCount = 1;
    play.files = files.data();
    play.fileIndex = -1;
    play.startMs = -1;
    b.engine().PlayInit(play);
    b.engine().PlayRun(true);
    const PlayRun r = runPlayer(b, 3 * 100 + 400, 50, nullptr);
    QVERIFY(r.ended);
    const int fs = b.record().frameSamples;
    const int expected = r.blocks * 480 / fs;
    QVERIFY(b.waitForDatagrams(expected, 20000) >= expected);
    std::vector<int32_t> sent;
    for (const QByteArray &d : b.datagrams()) {
        const std::vector<int32_t> a = l24Audio(d, fs, 1);
        QVERIFY(!a.empty());
        sent.insert(sent.end(), a.begin(), a.end());
    }
    // The tone's extent: frames above a tenth of its amplitude, first to last.
    size_t first = sent.size(), last = 0;
    for (size_t i = 0; i < sent.size(); ++i)
        if (std::abs(sent[i] / 2147483648.0) > 0.025) {
            first = std::min(first, i);
            last = i;
        }
    QVERIFY(last > first);
    const double seconds = double(last - first) / 48000.0;
    QVERIFY2(seconds > 2.9 && seconds < 3.1, qPrintable(QStringLiteral("%1 s").arg(seconds)));
    std::vector<double> mid;
    for (size_t i = first + 24000; i < first + 24000 + 48000; ++i)
        mid.push_back(sent[i] / 2147483648.0);
    const double share = toneShare(mid, 1000, 48000);
    QVERIFY2(share > 0.9, qPrintable(QStringLiteral("1 kHz share %1").arg(share)));
    QVERIFY(tonePower(mid, 1088, 48000) < 0.01 * tonePower(mid, 1000, 48000));
}

void TestEngineWiring::playModeOneReplacesMicrophone()
{
    // Play mode 1: the microphone (a 440 Hz tone) is not sent while the file (silence then
    // 2 kHz) plays; in the other modes both are sent.
    const std::vector<int32_t> file = sineSignal(2 * 48000, 1, 2000, 48000, 0.25);
    const QString path = m_tmp.filePath(QStringLiteral("tone2k.wav"));
    QVERIFY(EngineBench::writeWav(path, file, 1, 48000, 16));
    const std::vector<int32_t> mic = sineSignal(4800, 2, 440, 48000, 0.25);
    for (int mode : { 1, 0 }) {
        std::vector<FileToPublish> files { fileRecord(path) };
        EngineBench b;
        b.configure(Codec::L24, 48000, 1);
        b.start();
        b.engine().SetHPLevel(0, 0);
        b.engine().SetPlayLevel(-6, -6, mode);
        initplay play;
        play.sampleRate = 48000;
        play.fileCount = 1;
        play.files = files.data();
        play.fileIndex = -1;
        play.startMs = -1;
        b.engine().PlayInit(play);
        b.engine().PlayRun(true);
        const PlayRun r = runPlayer(b, 100, 0, &mic); // one second, all within the file
        const int fs = b.record().frameSamples;
        const int expected = r.blocks * 480 / fs;
        QVERIFY(b.waitForDatagrams(expected, 20000) >= expected);
        std::vector<double> sent;
        for (const QByteArray &d : b.datagrams())
            for (int32_t v : l24Audio(d, fs, 1))
                sent.push_back(v / 2147483648.0);
        QVERIFY(sent.size() > 36000);
        const std::vector<double> mid(sent.begin() + 12000, sent.begin() + 36000);
        const double file2k = toneShare(mid, 2000, 48000);
        const double mic440 = toneShare(mid, 440, 48000);
        if (mode == 1) {
            QVERIFY2(file2k > 0.9, qPrintable(QStringLiteral("2 kHz share %1").arg(file2k)));
            QVERIFY2(mic440 < 0.005, qPrintable(QStringLiteral("440 Hz share %1").arg(mic440)));
        } else {
            // Both tones at their levels: the file's 0.25 at -6 dB holds a fifth of the power,
            // the microphone's 0.25 at unity four fifths.
            QVERIFY2(file2k > 0.15 && file2k < 0.25 && mic440 > 0.7,
                qPrintable(QStringLiteral("shares %1 %2").arg(file2k).arg(mic440)));
        }
    }
}

void TestEngineWiring::streamReachesIcecastListener_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<QString>("profile"); // as ffprobe names it; empty: not checked
    QTest::newRow("mp2 icecast") << int(Codec::MP2) << int(kProtoIcecast) << 192000 << "audio/mpeg"
                                 << "mp2"
                                 << "mp2" << QString();
    QTest::newRow("he-aac icecast")
        << int(Codec::AacHe) << int(kProtoIcecast) << 64000 << "audio/aacp"
        << "adts"
        << "aac"
        << "HE-AAC";
    QTest::newRow("mp2 shoutcast")
        << int(Codec::MP2) << int(kProtoShoutcast) << 128000 << "audio/mpeg"
        << "mp2"
        << "mp2" << QString();
    QTest::newRow("he-aac shoutcast")
        << int(Codec::AacHe) << int(kProtoShoutcast) << 48000 << "audio/aacp"
        << "adts"
        << "aac"
        << "HE-AAC";
    // AAC-LC and HE-AACv2 go in ADTS as AAC too, not as MPEG audio.
    QTest::newRow("aac-lc icecast")
        << int(Codec::AacLc) << int(kProtoIcecast) << 128000 << "audio/aacp"
        << "adts"
        << "aac"
        << "LC";
    QTest::newRow("aac-lc shoutcast")
        << int(Codec::AacLc) << int(kProtoShoutcast) << 96000 << "audio/aacp"
        << "adts"
        << "aac"
        << "LC";
    QTest::newRow("he-aacv2 icecast")
        << int(Codec::AacHeV2) << int(kProtoIcecast) << 48000 << "audio/aacp"
        << "adts"
        << "aac"
        << "HE-AACv2";
}

void TestEngineWiring::streamReachesIcecastListener()
{
    QFETCH(int, codec);
    QFETCH(int, protocol);
    QFETCH(int, bitRate);
    QFETCH(QString, contentType);
    QFETCH(QString, muxer);
    QFETCH(QString, codecName);
    QFETCH(QString, profile);
    TK_REQUIRE_PROGRAM(icecast, "icecast2", "icecast2");
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
    tk::test::IcecastServer server;
    QVERIFY2(server.start(icecast), qPrintable(server.error()));

    const QByteArray dest = "127.0.0.1:" + QByteArray::number(server.port());
    EngineBench b;
    b.configure(codec, 48000, 2, protocol);
    b.record().bitRate = bitRate;
    b.record().destination = dest.constData();
    b.record().userName = "";
    b.record().password = tk::test::IcecastServer::kPassword;
    b.record().mountPoint = "/engine";
    b.record().streamName = "Engine Test";
    b.record().streamTitle = "Engine Title";
    b.start();
    QVERIFY(b.core().m_shout != nullptr);
    const int rc = b.engine().Connect();
    QVERIFY2(rc == 0,
        qPrintable(QStringLiteral("Connect %1: %2\n%3")
                       .arg(rc)
                       .arg(QLatin1String(shoutlib::ShoutResultText(rc)), server.log())));
    // A Shoutcast-style (ICY) source lands on the server's one mount for such sources.
    const QString mount = protocol == kProtoShoutcast
        ? QLatin1String(tk::test::IcecastServer::kIcyMount)
        : QStringLiteral("/engine");
    QJsonObject st;
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(st = mountStatus(server, mount)).isEmpty(), qPrintable(server.log()), 15000);
    QCOMPARE(st.value(QStringLiteral("server_type")).toString(), contentType);
    QCOMPARE(st.value(QStringLiteral("server_name")).toString(), QStringLiteral("Engine Test"));

    const QString tag
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString copy = m_tmp.filePath(tag + QStringLiteral(".copy"));
    const QString pcm = m_tmp.filePath(tag + QStringLiteral(".raw"));
    QProcess listener;
    listener.start(ffmpeg,
        { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
            QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(mount), "-map", "0:a",
            "-c", "copy", "-f", muxer, copy, "-map", "0:a", "-ac", "1", "-ar", "48000", "-f",
            "s16le", pcm });
    QVERIFY(listener.waitForStarted(10000));
    auto cleanup = qScopeGuard([&] {
        if (listener.state() != QProcess::NotRunning) {
            listener.kill();
            listener.waitForFinished(5000);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        mountStatus(server, mount).value(QStringLiteral("listeners")).toInt() == 1, 15000);

    // Six seconds of a 1 kHz tone through capture, the MPEG encoder and the source.
    const std::vector<int32_t> tone = sineSignal(6 * 48000, 2, 1000, 48000, 0.3);
    b.feed(tone, 480, true);
    QTRY_COMPARE_WITH_TIMEOUT(mountStatus(server, mount).value(QStringLiteral("title")).toString(),
        QStringLiteral("Engine Title"), 15000);
    // The encoder thread has handed over every frame once its ring is empty; the stop then
    // lets the queued bytes leave.
    QTRY_VERIFY_WITH_TIMEOUT(b.core().encoderThread().waiting() == 0, 15000);
    QCOMPARE(b.engine().ConnectOff(), 0);
    QVERIFY(!b.core().m_shout->isConnected());
    QVERIFY2(listener.waitForFinished(30000), "the listener did not end with the source");
    QVERIFY2(listener.exitCode() == 0, listener.readAllStandardError().constData());

    const tk::test::ProgramRun probe = tk::test::runProgram(ffprobe,
        { "-v", "error", "-show_entries", "stream=codec_name,profile", "-of", "default=nw=1:nk=1",
            copy });
    QVERIFY2(probe.finished && probe.exitCode == 0, probe.err.constData());
    const QStringList probed = QString::fromUtf8(probe.out).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(probed.value(0).trimmed(), codecName);
    if (!profile.isEmpty())
        QCOMPARE(probed.value(1).trimmed(), profile);

    const QByteArray raw = tk::test::readWholeFile(pcm);
    const int frames = int(raw.size() / 2);
    QVERIFY2(frames > 4 * 48000, qPrintable(QStringLiteral("decoded frames %1").arg(frames)));
    const auto *s16 = reinterpret_cast<const int16_t *>(raw.constData());
    std::vector<double> mid;
    for (int i = frames / 4; i < frames / 4 + 48000; ++i)
        mid.push_back(s16[i] / 32768.0);
    const double share = toneShare(mid, 1000, 48000);
    QVERIFY2(share > 0.8, qPrintable(QStringLiteral("1 kHz share %1").arg(share)));
    // The neighbours 5 % away hold almost nothing: the pitch is right.
    QVERIFY(tonePower(mid, 950, 48000) < 0.05 * tonePower(mid, 1000, 48000));
    QVERIFY(tonePower(mid, 1050, 48000) < 0.05 * tonePower(mid, 1000, 48000));

    // The engine connects again after a stop.
    QCOMPARE(b.engine().Connect(), 0);
    QCOMPARE(b.engine().ConnectOff(), 0);
}

void TestEngineWiring::wrongPasswordGivesClearMessage_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("protocol");
    QTest::newRow("mp2 icecast") << int(Codec::MP2) << int(kProtoIcecast);
    QTest::newRow("he-aac icecast") << int(Codec::AacHe) << int(kProtoIcecast);
    QTest::newRow("mp2 shoutcast") << int(Codec::MP2) << int(kProtoShoutcast);
}

void TestEngineWiring::wrongPasswordGivesClearMessage()
{
    QFETCH(int, codec);
    QFETCH(int, protocol);
    TK_REQUIRE_PROGRAM(icecast, "icecast2", "icecast2");
    tk::test::IcecastServer server;
    QVERIFY2(server.start(icecast), qPrintable(server.error()));
    const QByteArray dest = "127.0.0.1:" + QByteArray::number(server.port());
    EngineBench b;
    b.configure(codec, 48000, 2, protocol);
    b.record().bitRate = 64000;
    b.record().destination = dest.constData();
    b.record().password = "not-the-password";
    b.record().mountPoint = "/refused";
    b.start();
    const int rc = b.engine().Connect();
    QCOMPARE(rc, -13);
    const QString text = QString::fromLatin1(shoutlib::ShoutResultText(rc));
    QVERIFY2(text.contains(QLatin1String("password")), qPrintable(text));
    QVERIFY(!b.core().m_shout->isConnected());
    // Audio keeps flowing into a source that is not connected; nothing reaches the server.
    b.feed(sineSignal(48000, 2, 1000, 48000, 0.3), 480, true);
    QVERIFY(mountStatus(server, QStringLiteral("/refused")).isEmpty());
    QVERIFY(mountStatus(server, QLatin1String(tk::test::IcecastServer::kIcyMount)).isEmpty());
    QCOMPARE(b.engine().ConnectOff(), 0);
    QVERIFY(b.datagrams().isEmpty());
}

void TestEngineWiring::noSourceForRtpProtocols()
{
    // Only Icecast and Shoutcast streams get a source; a plain RTP stream connects at once.
    for (int protocol : { kProtoIcecast, kProtoShoutcast, 32 }) {
        EngineBench b;
        b.configure(Codec::MP2, 48000, 2, protocol);
        b.record().destination = "127.0.0.1:9";
        b.start();
        QCOMPARE(b.core().m_shout != nullptr, protocol != 32);
        b.engine().ReInit();
        QCOMPARE(b.core().m_shout != nullptr, protocol != 32);
        if (protocol == 32)
            QCOMPARE(b.engine().Connect(), 0);
    }
    // A server address that is missing is a set-up error, reported as such.
    EngineBench b;
    b.configure(Codec::MP2, 48000, 2, kProtoIcecast);
    b.start();
    QCOMPARE(b.engine().Connect(), 1);
}

QTEST_GUILESS_MAIN(TestEngineWiring)
#include "tst_enginewiring.moc"
