// Tests of the MPEG audio decoder over libmad: header lengths and reserved values, the sample
// conversion, streams from ffmpeg and twolame (44.1 kHz with padded frames) against ffmpeg's own
// decoding, crafted frames within bounds, and errors counted without any file written.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <unistd.h>

#include "engine/codecs/mpegdec.h"
#include "engine/codecs/mpegtables.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

namespace {

using namespace tk::test;
using tk::MPDecoder;

QByteArray header(unsigned b1, unsigned b2, unsigned b3)
{
    QByteArray h(4, '\0');
    h[0] = char(0xFF);
    h[1] = char(b1);
    h[2] = char(b2);
    h[3] = char(b3);
    return h;
}

struct Decoded
{
    std::vector<int16_t> samples;
    int frames = 0;
    int padded = 0;
    int channels = 0;
    int errors = 0;
};

// Frame by frame: each frame's own header gives its length, the last frame included.
Decoded decodeStream(const QByteArray &stream)
{
    Decoded r;
    MPDecoder d;
    const auto *p = reinterpret_cast<const unsigned char *>(stream.constData());
    const int size = int(stream.size());
    int pos = 0;
    int16_t buf[MPDecoder::kMaxOutputSamples];
    while (pos + 4 <= size) {
        tk::mpeg::HeaderInfo h;
        if (!tk::mpeg::parseHeader(p + pos, &h) || pos + h.frameBytes > size)
            break;
        if (!d.isOpen() && !d.MPDecInit(p + pos))
            break;
        std::memset(d.mpdecinbuf, 0, size_t(h.frameBytes + MPDecoder::kLookAhead));
        std::memcpy(d.mpdecinbuf, p + pos,
            size_t(std::min(h.frameBytes + MPDecoder::kLookAhead, size - pos)));
        const int n = d.DoMPDec(buf);
        r.channels = h.mode == 3 ? 1 : 2;
        r.samples.insert(r.samples.end(), buf, buf + n * r.channels);
        r.frames += n > 0 ? 1 : 0;
        r.padded += h.padding ? 1 : 0;
        pos += h.frameBytes;
    }
    r.errors = d.errorCount();
    return r;
}

// Largest difference and SNR of a against the reference b (same alignment).
double snrAgainst(const std::vector<int16_t> &a, const QByteArray &ref, int *maxDiff)
{
    const auto *b = reinterpret_cast<const int16_t *>(ref.constData());
    const size_t n = std::min(a.size(), size_t(ref.size() / 2));
    double sig = 0;
    double err = 0;
    *maxDiff = 0;
    for (size_t i = 0; i < n; ++i) {
        sig += double(b[i]) * b[i];
        const int d = a[i] - b[i];
        err += double(d) * d;
        *maxDiff = std::max(*maxDiff, std::abs(d));
    }
    return 10.0 * std::log10(sig / std::max(err, 1.0));
}

QByteArray pcmSignal(int rate, int channels, double seconds)
{
    std::mt19937 random(104);
    std::normal_distribution<double> noise(0.0, 300.0);
    const int frames = int(rate * seconds);
    QByteArray raw(frames * channels * 2, '\0');
    auto *p = reinterpret_cast<int16_t *>(raw.data());
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = 9000.0 * std::sin(2.0 * kPi * (440.0 + 300.0 * c) * i / rate)
                + 4000.0 * std::sin(2.0 * kPi * 3100.0 * i / rate) + noise(random);
            p[i * channels + c] = static_cast<int16_t>(std::lround(v));
        }
    return raw;
}

} // namespace

class TestMpegDecoder : public QObject
{
    Q_OBJECT

private slots:
    void frameLengths_data()
    {
        QTest::addColumn<QByteArray>("hdr");
        QTest::addColumn<int>("length"); // -1: not valid, the previous length stays
        QTest::newRow("48k 256 L2") << header(0xFD, 0xC4, 0x04) << 768;
        QTest::newRow("44.1k 128 L2 padded") << header(0xFD, 0x82, 0x04) << 418;
        QTest::newRow("44.1k 128 L2") << header(0xFD, 0x80, 0x04) << 417;
        QTest::newRow("48k 256 L2 with CRC") << header(0xFC, 0xC4, 0x04) << 768;
        QTest::newRow("32k 384 L2 padded") << header(0xFD, 0xEA, 0x04) << 1729;
        QTest::newRow("24k 64 L3 LSF") << header(0xF3, 0x84, 0xC4) << 192;
        QTest::newRow("22.05k 64 L2 LSF") << header(0xF5, 0x80, 0xC4) << 417;
        QTest::newRow("48k 448 L1") << header(0xFF, 0xE4, 0x04) << 448;
        QTest::newRow("free format") << header(0xFD, 0x04, 0x04) << -1;
        QTest::newRow("bit-rate index 15") << header(0xFD, 0xF4, 0x04) << -1;
        QTest::newRow("reserved layer") << header(0xF9, 0xC4, 0x04) << -1;
        QTest::newRow("reserved rate") << header(0xFD, 0xCC, 0x04) << -1;
        QTest::newRow("reserved version") << header(0xED, 0xC4, 0x04) << -1;
        QTest::newRow("MPEG 2.5") << header(0xE5, 0xC4, 0x04) << -1;
        QTest::newRow("reserved emphasis") << header(0xFD, 0xC4, 0x06) << -1;
        QTest::newRow("no sync") << QByteArray("\xFE\xFD\xC4\x04", 4) << -1;
    }
    void frameLengths()
    {
        QFETCH(QByteArray, hdr);
        QFETCH(int, length);
        MPDecoder d;
        std::memcpy(d.mpdecinbuf, "\xFF\xFD\x84\x04", 4); // 48k 128 kbit/s: 384 bytes
        QCOMPARE(d.GetMfb(), 384);
        std::memcpy(d.mpdecinbuf, hdr.constData(), 4);
        QCOMPARE(d.GetMfb(), length < 0 ? 384 : length);
        QCOMPARE(d.MPDecInit(reinterpret_cast<const unsigned char *>(hdr.constData())), length > 0);
        QCOMPARE(d.isOpen(), length > 0);
    }

    void sampleConversion_data()
    {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("top") << 0x0FFFEFFF << 32767;
        QTest::newRow("above top") << 0x0FFFF000 << 32767;
        QTest::newRow("max") << 0x7FFFFFFF << 32767;
        QTest::newRow("bottom") << -0x10000FFF << -32768;
        QTest::newRow("below bottom") << -0x10001000 << -32768;
        QTest::newRow("min") << int(0x80000000) << -32768;
        QTest::newRow("4095") << 4095 << 0;
        QTest::newRow("4096") << 4096 << 1;
        QTest::newRow("-4096") << -4096 << 0;
        QTest::newRow("-4097") << -4097 << -1;
    }
    void sampleConversion()
    {
        QFETCH(int, in);
        QFETCH(int, out);
        QCOMPARE(int(MPDecoder::toPcm16(in)), out);
    }

    void initAndExitAreIdempotent()
    {
        MPDecoder d;
        d.MPDecExit(); // closed: nothing
        QVERIFY(!d.isOpen());
        const unsigned char mono48[4] = { 0xFF, 0xFD, 0xC4, 0xC4 };
        const unsigned char stereo44[4] = { 0xFF, 0xFD, 0x80, 0x04 };
        QVERIFY(d.MPDecInit(mono48));
        QCOMPARE(d.StereoMode, 0);
        QCOMPARE(d.samplerate, 48000);
        QVERIFY(d.MPDecInit(stereo44)); // open: changes nothing
        QCOMPARE(d.samplerate, 48000);
        QCOMPARE(d.mp2framenrbyte, 768);
        d.MPDecExit();
        QVERIFY(!d.isOpen());
        int16_t out[MPDecoder::kMaxOutputSamples];
        QCOMPARE(d.DoMPDec(out), 0);
    }

    void decodesPeerStreams_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("kbps");
        QTest::newRow("ffmpeg 44.1k stereo 128") << "ffmpeg" << 44100 << 2 << 128;
        QTest::newRow("ffmpeg 48k stereo 256") << "ffmpeg" << 48000 << 2 << 256;
        QTest::newRow("ffmpeg 22.05k mono 64") << "ffmpeg" << 22050 << 1 << 64;
        QTest::newRow("ffmpeg 32k mono 96") << "ffmpeg" << 32000 << 1 << 96;
        QTest::newRow("twolame 44.1k stereo 192 padded") << "twolame" << 44100 << 2 << 192;
        QTest::newRow("twolame 48k mono 128") << "twolame" << 48000 << 1 << 128;
        QTest::newRow("twolame 16k mono 48") << "twolame" << 16000 << 1 << 48;
        QTest::newRow("twolame 44.1k stereo 256 CRC") << "twolame-crc" << 44100 << 2 << 256;
    }
    void decodesPeerStreams()
    {
        QFETCH(QString, encoder);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, kbps);
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        TK_REQUIRE_PROGRAM(twolame, "twolame", "twolame");
        const QByteArray raw = pcmSignal(rate, channels, 3.0);
        ProgramRun enc;
        if (encoder == "ffmpeg") {
            enc = runProgram(ffmpeg,
                { "-nostdin", "-v", "error", "-f", "s16le", "-ar", QString::number(rate), "-ac",
                    QString::number(channels), "-i", "pipe:0", "-c:a", "mp2", "-b:a",
                    QString("%1k").arg(kbps), "-f", "mp2", "pipe:1" },
                raw);
        } else {
            QStringList args { "--raw-input", "--samplerate", QString::number(rate), "--channels",
                QString::number(channels), "--bitrate", QString::number(kbps), "--mode",
                channels == 1 ? "m" : "s", "--padding", "--quiet" };
            if (encoder == "twolame-crc")
                args << "--protect";
            args << "-"
                 << "-";
            enc = runProgram(twolame, args, raw);
        }
        QVERIFY2(enc.finished && enc.exitCode == 0 && !enc.out.isEmpty(), enc.err.constData());
        const ProgramRun ref = runProgram(ffmpeg,
            { "-nostdin", "-v", "error", "-f", "mp3", "-i", "pipe:0", "-f", "s16le", "pipe:1" },
            enc.out);
        QVERIFY2(ref.finished && ref.exitCode == 0, ref.err.constData());

        const Decoded ours = decodeStream(enc.out);
        QCOMPARE(ours.errors, 0);
        QCOMPARE(ours.channels, channels);
        if (rate == 44100)
            QVERIFY2(ours.padded > ours.frames / 4, qPrintable(QString::number(ours.padded)));
        // Every frame, the last included: as many samples as ffmpeg gives.
        QCOMPARE(int(ours.samples.size()), int(ref.out.size() / 2));
        int maxDiff = 0;
        const double snr = snrAgainst(ours.samples, ref.out, &maxDiff);
        qInfo("%s: %d frames (%d padded), %.1f dB against ffmpeg, largest difference %d",
            qPrintable(encoder), ours.frames, ours.padded, snr, maxDiff);
        // Two exact decoders differ by rounding only: measured 82.6 to 82.9 dB, at most 1 step.
        QVERIFY2(snr > 70.0, qPrintable(QString::number(snr)));
        QVERIFY2(maxDiff <= 8, qPrintable(QString::number(maxDiff)));
    }

    void craftedFramesStayInBounds()
    {
        // Valid headers of every layer, rate and bit rate with random bytes behind them: ASan
        // watches the buffers; the decoder returns at most one frame of samples.
        std::mt19937 random(2104);
        int16_t out[MPDecoder::kMaxOutputSamples + 64];
        for (int i = MPDecoder::kMaxOutputSamples; i < MPDecoder::kMaxOutputSamples + 64; ++i)
            out[i] = 0x5A5A;
        int decoded = 0;
        for (unsigned b1 : { 0xFBu, 0xFDu, 0xFFu, 0xF3u, 0xF5u, 0xF7u, 0xFAu, 0xFCu, 0xFEu })
            for (unsigned rateBits = 0; rateBits < 3; ++rateBits)
                for (unsigned br = 1; br < 15; ++br) {
                    MPDecoder d;
                    const unsigned char hdr[4] = { 0xFF, static_cast<unsigned char>(b1),
                        static_cast<unsigned char>((br << 4) | (rateBits << 2) | 2u),
                        static_cast<unsigned char>(random() & 0xF1u) };
                    QVERIFY(d.MPDecInit(hdr));
                    for (int f = 0; f < 3; ++f) {
                        const int n = d.mp2framenrbyte;
                        QVERIFY(n > 4 && n <= MPDecoder::kMaxFrameBytes);
                        std::memcpy(d.mpdecinbuf, hdr, 4);
                        for (int i = 4; i < n + 4; ++i)
                            d.mpdecinbuf[i] = static_cast<unsigned char>(random());
                        std::memcpy(d.mpdecinbuf + n, hdr, 4);
                        const int got = d.DoMPDec(out);
                        QVERIFY(got >= 0 && got <= 1152);
                        decoded += got > 0 ? 1 : 0;
                    }
                }
        for (int i = MPDecoder::kMaxOutputSamples; i < MPDecoder::kMaxOutputSamples + 64; ++i)
            QCOMPARE(out[i], int16_t(0x5A5A));
        QVERIFY(decoded > 0);
    }

    void errorsAreCountedWithoutFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        MPDecoder d;
        const unsigned char hdr[4] = { 0xFF, 0xFD, 0xC4, 0x04 };
        QVERIFY(d.MPDecInit(hdr));
        int16_t out[MPDecoder::kMaxOutputSamples];
        for (int i = 0; i < 20; ++i) {
            std::memcpy(d.mpdecinbuf, "\xFF\xF9\xC4\x04", 4); // reserved layer
            QCOMPARE(d.DoMPDec(out), 0);
        }
        QCOMPARE(d.errorCount(), 20);
        // A good frame after the errors still decodes.
        std::memcpy(d.mpdecinbuf, hdr, 4);
        std::memset(d.mpdecinbuf + 4, 0, 768);
        std::memcpy(d.mpdecinbuf + 768, hdr, 4);
        QCOMPARE(d.DoMPDec(out), 1152);
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
};

QTEST_GUILESS_MAIN(TestMpegDecoder)
#include "tst_mpegdec.moc"
