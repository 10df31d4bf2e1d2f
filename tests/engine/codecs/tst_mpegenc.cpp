// Tests of our Layer II encoder: its tables, framing and header, streams that ffmpeg, ffprobe
// and libmad take at every offered rate, quality beside twolame, and independent encoders.
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/mpegdec.h"
#include "engine/codecs/mpegenc.h"
#include "engine/codecs/mpegtables.h"
#include "tests/engine/codecs/mpeg_smr_expected.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

namespace {

using namespace tk::test;
using tk::MPegEncoder;

constexpr int kRates[6] = { 44100, 48000, 32000, 22050, 24000, 16000 };

// Interleaved 16-bit test signal: tones with harmonics under a slow envelope, a little noise,
// the second channel a different mix.
std::vector<int16_t> musicLike(int rate, int channels, int frames, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 150.0);
    std::vector<int16_t> v(size_t(frames) * size_t(channels));
    const double notes[4] = { 220.0, 330.0, 440.0 * 1.26, 880.0 * 1.5 };
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        double l = 0;
        double r = 0;
        for (int n = 0; n < 4; ++n) {
            const double env = 0.6 + 0.4 * std::sin(2.0 * kPi * (0.7 + 0.3 * n) * t + n);
            for (int h = 1; h <= 4; ++h) {
                const double f = notes[n] * h;
                if (f > rate * 0.4)
                    continue;
                const double s = env * std::sin(2.0 * kPi * f * t + n * h) / (h * h);
                l += 2600.0 * s;
                r += (n % 2 ? 3200.0 : 1800.0) * s;
            }
        }
        v[size_t(i) * size_t(channels)] = static_cast<int16_t>(std::lround(l + noise(random)));
        if (channels == 2)
            v[size_t(i) * 2 + 1] = static_cast<int16_t>(std::lround(r + noise(random)));
    }
    return v;
}

std::vector<int16_t> sine16(int rate, int channels, int frames, double hz, double amp)
{
    std::vector<int16_t> v(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v[size_t(i) * size_t(channels) + size_t(c)]
                = static_cast<int16_t>(std::lround(amp * std::sin(2.0 * kPi * hz * i / rate + c)));
    return v;
}

// Encodes interleaved samples (whole frames only) with our encoder.
QByteArray encode(const std::vector<int16_t> &pcm, int rateIndex, int bitRateArg, int mode)
{
    const int channels = mode == 0 ? 1 : 2;
    QByteArray out;
    MPegEncoder e;
    if (e.MPegInit([&](const unsigned char *d,
                       int n) { out.append(reinterpret_cast<const char *>(d), n); },
            rateIndex, bitRateArg, mode)
        != 0)
        return out;
    const size_t frames = pcm.size() / size_t(channels) / 1152;
    for (size_t f = 0; f < frames; ++f) {
        for (int i = 0; i < 1152; ++i)
            for (int c = 0; c < channels; ++c)
                e.mpegCVinBuffers[c][i]
                    = pcm[(f * 1152 + size_t(i)) * size_t(channels) + size_t(c)];
        e.MPegConvert();
    }
    e.MPegExit();
    return out;
}

std::vector<double> channelOf(const QByteArray &s16, int channels, int ch)
{
    std::vector<double> v;
    const auto *p = reinterpret_cast<const int16_t *>(s16.constData());
    const size_t n = size_t(s16.size()) / 2 / size_t(channels);
    v.reserve(n);
    for (size_t i = 0; i < n; ++i)
        v.push_back(p[i * size_t(channels) + size_t(ch)]);
    return v;
}

std::vector<double> channelOf(const std::vector<int16_t> &pcm, int channels, int ch)
{
    std::vector<double> v;
    for (size_t i = size_t(ch); i < pcm.size(); i += size_t(channels))
        v.push_back(pcm[i]);
    return v;
}

// Decoded against input over the steady middle: the best lag (a Layer II decoder delays by
// 481 samples; the search allows a wide margin), a least-squares gain, and the SNR.
double alignedSnr(const std::vector<double> &in, const std::vector<double> &out)
{
    const size_t n = std::min(in.size(), out.size());
    if (n < 8000)
        return -100.0;
    const size_t start = n / 4;
    const size_t end = n * 3 / 4;
    const size_t probe = std::min<size_t>(end - start, 4096);
    size_t bestLag = 0;
    double bestCorr = -1.0;
    for (size_t lag = 200; lag < 800 && end + lag <= out.size(); ++lag) {
        double xx = 0;
        double yy = 0;
        double xy = 0;
        for (size_t i = start; i < start + probe; ++i) {
            xx += in[i] * in[i];
            yy += out[i + lag] * out[i + lag];
            xy += in[i] * out[i + lag];
        }
        const double corr = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : -1.0;
        if (corr > bestCorr) {
            bestCorr = corr;
            bestLag = lag;
        }
    }
    if (bestCorr <= 0 || end + bestLag > out.size())
        return -100.0;
    double xx = 0;
    double xy = 0;
    for (size_t i = start; i < end; ++i) {
        xx += in[i] * in[i];
        xy += in[i] * out[i + bestLag];
    }
    const double g = xy / xx;
    double ee = 0;
    for (size_t i = start; i < end; ++i) {
        const double e = out[i + bestLag] - g * in[i];
        ee += e * e;
    }
    return 10.0 * std::log10(g * g * xx / std::max(ee, 1e-9));
}

QByteArray ffmpegDecode(
    const QString &ffmpeg, const QByteArray &stream, const char *format, int channels)
{
    const ProgramRun run = runProgram(ffmpeg,
        { "-nostdin", "-v", "error", "-f", QString::fromLatin1(format), "-i", "pipe:0", "-f",
            "s16le", "-ac", QString::number(channels), "pipe:1" },
        stream, 30000);
    if (!run.finished || run.exitCode != 0) {
        qWarning("ffmpeg: %s", run.err.constData());
        return QByteArray();
    }
    return run.out;
}

// libmad through our decoder: frame by frame, headers parsed on the way.
std::vector<int16_t> libmadDecode(const QByteArray &stream, int *errors)
{
    std::vector<int16_t> out;
    tk::MPDecoder d;
    const auto *p = reinterpret_cast<const unsigned char *>(stream.constData());
    const int size = int(stream.size());
    int pos = 0;
    int16_t buf[tk::MPDecoder::kMaxOutputSamples];
    while (pos + 4 <= size) {
        tk::mpeg::HeaderInfo h;
        if (!tk::mpeg::parseHeader(p + pos, &h) || pos + h.frameBytes > size)
            break;
        if (!d.isOpen() && !d.MPDecInit(p + pos))
            break;
        std::memset(d.mpdecinbuf, 0, size_t(h.frameBytes + tk::MPDecoder::kLookAhead));
        std::memcpy(d.mpdecinbuf, p + pos,
            size_t(std::min(h.frameBytes + tk::MPDecoder::kLookAhead, size - pos)));
        const int n = d.DoMPDec(buf);
        const int ch = h.mode == 3 ? 1 : 2;
        out.insert(out.end(), buf, buf + n * ch);
        pos += h.frameBytes;
    }
    *errors = d.errorCount();
    return out;
}

int bitRateArgOf(int rateIndex, int bitRate)
{
    const int kbps = bitRate / 1000;
    for (int i = 1; i <= 14; ++i)
        if ((rateIndex <= 2 ? tk::mpeg::kBitRateMpeg1[1][i] : tk::mpeg::kBitRateLsf[i]) == kbps)
            return i - 1;
    return -1;
}

// Integer test input for the stream digests: six kinds of 8 frames each (a triangle over a
// little noise, full-scale noise, a full-scale square, silence, clicks, a full-scale sawtooth).
int16_t digestSample(int frame, int ch, int i, uint32_t &seed)
{
    seed = seed * 1664525u + 1013904223u;
    const int64_t n = int64_t(frame) * 1152 + i;
    switch ((frame / 8) % 6) {
    case 0: {
        const int period = 97 + 13 * ch;
        const int64_t p = n % period;
        const int64_t tri = (p < period / 2 ? p : period - p) * 24000 / (period / 2) - 12000;
        return static_cast<int16_t>(tri + int64_t(seed >> 23) - 256);
    }
    case 1:
        return static_cast<int16_t>(seed >> 16);
    case 2:
        return (n / (50 + 7 * ch)) % 2 ? int16_t(32767) : int16_t(-32768);
    case 3:
        return 0;
    case 4:
        return n % 300 == 0 ? int16_t(32767) : static_cast<int16_t>(int(seed >> 29) - 4);
    default:
        return static_cast<int16_t>((n * (1500 + 300 * ch)) % 65536 - 32768);
    }
}

// The FNV-1a digest of the stream of 48 frames of that input.
uint64_t streamDigest(int rateIndex, int bitRateArg, int mode)
{
    uint64_t h = 14695981039346656037ull;
    tk::MPegEncoder e;
    if (e.MPegInit(
            [&h](const unsigned char *d, int count) {
                for (int i = 0; i < count; ++i)
                    h = (h ^ d[i]) * 1099511628211ull;
            },
            rateIndex, bitRateArg, mode)
        != 0)
        return 0;
    uint32_t seed = 99;
    for (int f = 0; f < 48; ++f) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1152; ++i)
                e.mpegCVinBuffers[ch][i] = digestSample(f, ch, i, seed);
        e.MPegConvert();
    }
    e.MPegExit();
    return h;
}

} // namespace

class TestMpegEncoder : public QObject
{
    Q_OBJECT

private slots:
    void tables()
    {
        using namespace tk::mpeg;
        QCOMPARE(enwindowi[256], int16_t(18759));
        QCOMPARE(enwindowi[255], int16_t(-18747));
        for (int i = 0; i < 15; ++i)
            QCOMPARE(enwindowi[i], int16_t(0));
        QCOMPARE(enwindowi[15], int16_t(-1));
        QCOMPARE(scalefactori[0], 16777216);
        QCOMPARE(scalefactori[3], 8388608);
        QCOMPARE(scalefactori[63], 8);
        QCOMPARE(multiplei[0], int16_t(8632));
        QCOMPARE(multiplei[1], int16_t(8432));
        QCOMPARE(multiplei[2], int16_t(8231));
        QCOMPARE(multiplei[63], int16_t(-31969));
        QCOMPARE(*std::max_element(std::begin(window), std::end(window)), int16_t(26754));
        QCOMPARE(window[0], int16_t(0));
        QCOMPARE(dbtablei[0], 301);
        QCOMPARE(dbtablei[1], 296);
        QCOMPARE(dbtablei[2], 291);
        QCOMPARE(dbtablei[990], 0); // levels 99 dB apart add nothing
        QCOMPARE(dbtablei[999], 0);
        QCOMPARE(int(powtable[0]), 32768);
        QCOMPARE(int(powtable[1]), 32022);
        QCOMPARE(int(powtable[2]), 31293);
        QCOMPARE(integertables[0][0], int16_t(15136));
        QCOMPARE(integertables[0][1], int16_t(6269));
        QCOMPARE(integertables[0][2], int16_t(11585));
        QCOMPARE(integertables[0][3], int16_t(11585));
        // The frequency grids rise in line and critical-band rate, and their bands tile the lines.
        for (int r = 0; r < 6; ++r) {
            const PsyBands &b = psyBands(r);
            QVERIFY(b.count > 100 && b.count <= PsyBands::kMaxEntries);
            for (int i = 1; i < b.count; ++i) {
                QVERIFY(b.line[i] > b.line[i - 1]);
                QVERIFY(b.bark[i] >= b.bark[i - 1]);
            }
            QCOMPARE(int(b.bandStart[0]), 1);
            QCOMPARE(int(b.bandStart[b.bands]), 512);
            QVERIFY(b.bands >= 20);
        }
        QCOMPARE(filteri[0][0], 4096);
        QCOMPARE(filteri[15][16], int(4096 * std::cos(31 * 16 * kPi / 64)));
        // Every allocation row starts with "no bits" and climbs in classes.
        for (const AllocTable &t : kAllocTables)
            for (int sb = 0; sb < t.sblimit; ++sb) {
                QCOMPARE(int(t.cls[sb][0]), 0);
                for (int i = 1; i < (1 << t.nbal[sb]); ++i)
                    QVERIFY2(t.cls[sb][i] > t.cls[sb][i - 1], qPrintable(QString::number(sb)));
            }
    }

    void frameSizesAndDelay_data()
    {
        QTest::addColumn<int>("rateIndex");
        QTest::addColumn<int>("bitRateArg");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<int>("modeBits");
        QTest::newRow("48k 256 stereo") << 1 << 11 << 1 << 768 << 0;
        QTest::newRow("44.1k 128 stereo") << 0 << 7 << 1 << 417 << 0;
        QTest::newRow("22.05k 64 mono") << 3 << 7 << 0 << 417 << 3;
        QTest::newRow("32k 384 dual") << 2 << 13 << 2 << 1728 << 2;
        QTest::newRow("16k 8 mono") << 5 << 0 << 0 << 72 << 3;
    }
    void frameSizesAndDelay()
    {
        QFETCH(int, rateIndex);
        QFETCH(int, bitRateArg);
        QFETCH(int, mode);
        QFETCH(int, frameBytes);
        QFETCH(int, modeBits);
        std::vector<QByteArray> frames;
        MPegEncoder e;
        QCOMPARE(
            e.MPegInit([&](const unsigned char *d,
                           int n) { frames.emplace_back(reinterpret_cast<const char *>(d), n); },
                rateIndex, bitRateArg, mode),
            0);
        QCOMPARE(e.frameSize(), frameBytes);
        const auto pcm = musicLike(kRates[rateIndex], 2, 1152 * 3);
        for (int f = 0; f < 3; ++f) {
            for (int i = 0; i < 1152; ++i)
                for (int c = 0; c < 2; ++c)
                    e.mpegCVinBuffers[c][i] = pcm[size_t(f * 1152 + i) * 2 + size_t(c)];
            e.MPegConvert();
            QCOMPARE(int(frames.size()), f); // frame n leaves while n + 1 is encoded
            QVERIFY(e.lastUsedBits() <= frameBytes * 8);
        }
        e.MPegExit();
        QCOMPARE(int(frames.size()), 3);
        for (const QByteArray &fr : frames) {
            QCOMPARE(int(fr.size()), frameBytes);
            const auto *b = reinterpret_cast<const unsigned char *>(fr.constData());
            tk::mpeg::HeaderInfo h;
            QVERIFY(tk::mpeg::parseHeader(b, &h));
            QCOMPARE(h.frameBytes, frameBytes);
            QCOMPARE(h.layer, 2);
            QCOMPARE(h.crc, false); // protection bit 1
            QCOMPARE(h.padding, false);
            QCOMPARE(h.mode, modeBits);
            QCOMPARE(h.sampleRate, kRates[rateIndex]);
            QCOMPARE(b[3] & 0x0F, 0); // copyright, original, emphasis
        }
        // Exit on a closed encoder delivers nothing more.
        e.MPegExit();
        QCOMPARE(int(frames.size()), 3);
    }

    void badArgumentsKeepItClosed()
    {
        MPegEncoder e;
        QCOMPARE(e.MPegInit(nullptr, 6, 0, 1), -1);
        QCOMPARE(e.MPegInit(nullptr, 1, 14, 1), -1);
        QCOMPARE(e.MPegInit(nullptr, 1, 0, 3), -1);
        QVERIFY(!e.isOpen());
        e.MPegConvert(); // harmless
    }

    void silenceUsesTheSmallestScaleFactor()
    {
        MPegEncoder e;
        int count = 0;
        QCOMPARE(e.MPegInit([&](const unsigned char *, int) { ++count; }, 1, 11, 1), 0);
        for (int f = 0; f < 3; ++f)
            e.MPegConvert(); // buffers are zero
        for (int ch = 0; ch < 2; ++ch)
            for (int part = 0; part < 3; ++part)
                for (int sb = 0; sb < 32; ++sb)
                    QCOMPARE(e.lastScaleIndex(ch, part, sb), 63);
        e.MPegExit();
        QCOMPARE(count, 3);
    }

    // The masking model's ratios for fixed frames, against mpeg_smr_reference.py, which works
    // them out from the model's arithmetic on its own.
    void maskingModelMatchesReference()
    {
        const double tones[2][3][2]
            = { { { 440.0, 8000.0 }, { 3100.0, 3000.0 }, { 12000.0, 400.0 } },
                  { { 1000.0, 12000.0 }, { 7000.0, 500.0 }, { 250.0, 2500.0 } } };
        for (const mpegsmr::Case &c : mpegsmr::cases()) {
            const int channels = c.mode == 0 ? 1 : 2;
            MPegEncoder e;
            QCOMPARE(
                e.MPegInit([](const unsigned char *, int) {}, c.rateIndex, c.bitRateArg, c.mode),
                0);
            uint32_t seed = 12345;
            for (size_t f = 0; f < c.smr.size(); ++f) {
                for (int i = 0; i < 1152; ++i) {
                    const double n = double(f * 1152 + size_t(i));
                    for (int ch = 0; ch < channels; ++ch) {
                        seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
                        double v = double(int((seed >> 16) % 1201) - 600);
                        for (const auto &tone : tones[ch])
                            v += tone[1] * std::sin(2 * kPi * tone[0] * n / c.rate);
                        e.mpegCVinBuffers[ch][i] = static_cast<int16_t>(std::floor(v + 0.5));
                    }
                }
                e.MPegConvert();
                for (int ch = 0; ch < channels; ++ch) {
                    const std::vector<int> &want = c.smr[f][size_t(ch)];
                    QCOMPARE(int(want.size()), e.sbLimit());
                    for (int sb = 0; sb < e.sbLimit(); ++sb)
                        QVERIFY2(e.lastSmr(ch, sb) == want[size_t(sb)],
                            qPrintable(QString("%1 Hz frame %2 channel %3 subband %4: %5, want %6")
                                           .arg(c.rate)
                                           .arg(f)
                                           .arg(ch)
                                           .arg(sb)
                                           .arg(e.lastSmr(ch, sb))
                                           .arg(want[size_t(sb)])));
                }
            }
        }
    }

    void dualChannelSharesOneBudget()
    {
        // A loud channel 0 and a silent channel 1: the loud one takes nearly all the bits.
        MPegEncoder e;
        QCOMPARE(e.MPegInit([](const unsigned char *, int) {}, 1, 7, 2), 0);
        const auto pcm = musicLike(48000, 1, 1152 * 2);
        for (int f = 0; f < 2; ++f) {
            for (int i = 0; i < 1152; ++i) {
                e.mpegCVinBuffers[0][i] = pcm[size_t(f * 1152 + i)];
                e.mpegCVinBuffers[1][i] = 0;
            }
            e.MPegConvert();
        }
        int bits0 = 0;
        int bits1 = 0;
        for (int sb = 0; sb < e.sbLimit(); ++sb) {
            bits0 += e.lastAllocation(0, sb);
            bits1 += e.lastAllocation(1, sb);
        }
        QVERIFY2(bits0 > 3 * bits1, qPrintable(QString("%1 %2").arg(bits0).arg(bits1)));
        QVERIFY(e.lastUsedBits() > e.frameSize() * 8 * 9 / 10);
    }

    void everyOfferedRateDecodes_data()
    {
        QTest::addColumn<int>("rateIndex");
        QTest::addColumn<int>("channels");
        // Stereo is offered at the MPEG-1 rates only.
        for (int r = 0; r < 6; ++r)
            for (int ch = 1; ch <= 2; ++ch)
                if (GetEncoderBitrates(nullptr, 0, ch, kRates[r]) > 0)
                    QTest::addRow("%d Hz %d ch", kRates[r], ch) << r << ch;
    }
    void everyOfferedRateDecodes()
    {
        QFETCH(int, rateIndex);
        QFETCH(int, channels);
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        TK_REQUIRE_PROGRAM(ffprobe, "ffprobe", "ffmpeg");
        const int rate = kRates[rateIndex];
        int rates[kMaxEncoderBitrates];
        const int count = GetEncoderBitrates(rates, 0, channels, rate);
        QVERIFY(count > 0);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto pcm = sine16(rate, channels, 1152 * 24, 1000.0, 16000.0);
        const std::vector<double> in = channelOf(pcm, channels, 0);
        for (int k = 0; k < count; ++k) {
            const QString what = QString("%1 bit/s").arg(rates[k]);
            const int arg = bitRateArgOf(rateIndex, rates[k]);
            QVERIFY2(arg >= 0, qPrintable(what));
            const QByteArray stream = encode(pcm, rateIndex, arg, channels == 1 ? 0 : 1);
            QVERIFY2(!stream.isEmpty(), qPrintable(what));
            const QString path = dir.filePath(QString("s%1.mp2").arg(k));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(stream);
            f.close();
            const ProgramRun probe = runProgram(ffprobe,
                { "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels,bit_rate",
                    "-of", "default=nw=1", path });
            QVERIFY2(probe.finished && probe.exitCode == 0, probe.err.constData());
            const QString text = QString::fromLatin1(probe.out);
            QVERIFY2(text.contains("codec_name=mp2\n"), qPrintable(what + text));
            QVERIFY2(text.contains(QString("sample_rate=%1\n").arg(rate)), qPrintable(what + text));
            QVERIFY2(
                text.contains(QString("channels=%1\n").arg(channels)), qPrintable(what + text));
            QVERIFY2(
                text.contains(QString("bit_rate=%1\n").arg(rates[k])), qPrintable(what + text));

            const QByteArray dec = ffmpegDecode(ffmpeg, stream, "mp3", channels);
            QVERIFY2(!dec.isEmpty(), qPrintable(what));
            const double ffSnr = alignedSnr(in, channelOf(dec, channels, 0));
            int errors = -1;
            const std::vector<int16_t> mad = libmadDecode(stream, &errors);
            QCOMPARE(errors, 0);
            const double madSnr = alignedSnr(in, channelOf(mad, channels, 0));
            // Measured 37 dB at the lowest rate (22.05 kHz, 24 kbit/s), 73 to 80 dB at most.
            QVERIFY2(ffSnr > 30.0 && madSnr > 30.0,
                qPrintable(what + QString(" ffmpeg %1 dB, libmad %2 dB").arg(ffSnr).arg(madSnr)));
            qInfo("%d Hz %d ch %d bit/s: ffmpeg %.1f dB, libmad %.1f dB", rate, channels, rates[k],
                ffSnr, madSnr);
        }
    }

    void qualityBesideTwolame_data()
    {
        QTest::addColumn<int>("rateIndex");
        QTest::addColumn<int>("bitRateArg");
        QTest::addColumn<int>("mode");
        QTest::newRow("48k 256 stereo") << 1 << 11 << 1;
        QTest::newRow("48k 192 stereo") << 1 << 9 << 1;
        QTest::newRow("48k 128 stereo") << 1 << 7 << 1;
        QTest::newRow("44.1k 128 mono") << 0 << 7 << 0;
        QTest::newRow("32k 96 mono") << 2 << 5 << 0;
        QTest::newRow("24k 64 mono") << 4 << 7 << 0;
    }
    void qualityBesideTwolame()
    {
        QFETCH(int, rateIndex);
        QFETCH(int, bitRateArg);
        QFETCH(int, mode);
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        TK_REQUIRE_PROGRAM(twolame, "twolame", "twolame");
        const int rate = kRates[rateIndex];
        const int channels = mode == 0 ? 1 : 2;
        const int kbps = rateIndex <= 2 ? tk::mpeg::kBitRateMpeg1[1][bitRateArg + 1]
                                        : tk::mpeg::kBitRateLsf[bitRateArg + 1];
        const auto pcm = musicLike(rate, channels, 1152 * 60);
        const QByteArray ours = encode(pcm, rateIndex, bitRateArg, mode);
        const QByteArray raw(reinterpret_cast<const char *>(pcm.data()), int(pcm.size() * 2));
        const ProgramRun tw = runProgram(twolame,
            { "--raw-input", "--samplerate", QString::number(rate), "--channels",
                QString::number(channels), "--bitrate", QString::number(kbps), "--mode",
                channels == 1 ? "m" : "s", "--quiet", "-", "-" },
            raw, 30000);
        QVERIFY2(tw.finished && tw.exitCode == 0 && !tw.out.isEmpty(), tw.err.constData());
        const QByteArray ourDec = ffmpegDecode(ffmpeg, ours, "mp3", channels);
        const QByteArray twDec = ffmpegDecode(ffmpeg, tw.out, "mp3", channels);
        QVERIFY(!ourDec.isEmpty() && !twDec.isEmpty());
        for (int ch = 0; ch < channels; ++ch) {
            const std::vector<double> in = channelOf(pcm, channels, ch);
            const double ourSnr = alignedSnr(in, channelOf(ourDec, channels, ch));
            const double twSnr = alignedSnr(in, channelOf(twDec, channels, ch));
            qInfo("%d Hz %d kbit/s channel %d: ours %.2f dB, twolame %.2f dB", rate, kbps, ch,
                ourSnr, twSnr);
            // Measured from 0.5 dB below to 0.6 dB above twolame on this signal.
            QVERIFY2(ourSnr > twSnr - kMarginDb,
                qPrintable(QString("ours %1 dB, twolame %2 dB").arg(ourSnr).arg(twSnr)));
        }
    }

    // Streams of fixed integer input against digests taken from the encoder before its loops
    // were vectorised; the baseline build of the frame's work and the AVX2 one (where the
    // processor has it) must give these bits.
    void streamsKeepTheirBits_data()
    {
        QTest::addColumn<int>("rateIndex");
        QTest::addColumn<int>("bitRateArg");
        QTest::addColumn<int>("mode");
        QTest::addColumn<quint64>("digest");
        QTest::newRow("48k 256 stereo") << 1 << 11 << 1 << quint64(0xfc305cc620ff584cull);
        QTest::newRow("48k 128 stereo") << 1 << 7 << 1 << quint64(0x4f4541e294324028ull);
        QTest::newRow("44.1k 128 mono") << 0 << 7 << 0 << quint64(0x0bc1aefff508c55dull);
        QTest::newRow("32k 384 dual") << 2 << 13 << 2 << quint64(0x543f78a414d4e5bcull);
        QTest::newRow("22.05k 48 stereo") << 3 << 5 << 1 << quint64(0x3921bc6c671b4df5ull);
        QTest::newRow("16k 8 mono") << 5 << 0 << 0 << quint64(0x931ae2f3d25ac62bull);
    }
    void streamsKeepTheirBits()
    {
        QFETCH(int, rateIndex);
        QFETCH(int, bitRateArg);
        QFETCH(int, mode);
        QFETCH(quint64, digest);
        MPegEncoder::preferBaseline(true);
        const uint64_t baseline = streamDigest(rateIndex, bitRateArg, mode);
        MPegEncoder::preferBaseline(false);
        const uint64_t chosen = streamDigest(rateIndex, bitRateArg, mode);
        QCOMPARE(quint64(baseline), digest);
        QCOMPARE(quint64(chosen), digest);
    }

    void interleavedEncodersAreIndependent()
    {
        const auto a = musicLike(48000, 2, 1152 * 8, 1);
        const auto b = musicLike(32000, 1, 1152 * 8, 2);
        const QByteArray aloneA = encode(a, 1, 11, 1);
        const QByteArray aloneB = encode(b, 2, 5, 0);
        QByteArray outA;
        QByteArray outB;
        MPegEncoder ea;
        MPegEncoder eb;
        QCOMPARE(ea.MPegInit([&](const unsigned char *d,
                                 int n) { outA.append(reinterpret_cast<const char *>(d), n); },
                     1, 11, 1),
            0);
        QCOMPARE(eb.MPegInit([&](const unsigned char *d,
                                 int n) { outB.append(reinterpret_cast<const char *>(d), n); },
                     2, 5, 0),
            0);
        for (int f = 0; f < 8; ++f) {
            for (int i = 0; i < 1152; ++i) {
                ea.mpegCVinBuffers[0][i] = a[size_t(f * 1152 + i) * 2];
                ea.mpegCVinBuffers[1][i] = a[size_t(f * 1152 + i) * 2 + 1];
                eb.mpegCVinBuffers[0][i] = b[size_t(f * 1152 + i)];
            }
            ea.MPegConvert();
            eb.MPegConvert();
        }
        ea.MPegExit();
        eb.MPegExit();
        QCOMPARE(outA.size(), 8 * 768);
        QVERIFY(outA == aloneA);
        QVERIFY(outB == aloneB);
        // Re-opening starts from a clean state: the same input gives the same bytes again.
        QVERIFY(encode(a, 1, 11, 1) == aloneA);
    }

private:
    static constexpr double kMarginDb = 1.0;
};

QTEST_GUILESS_MAIN(TestMpegEncoder)
#include "tst_mpegenc.moc"
