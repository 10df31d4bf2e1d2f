// Tests of the G.722 codec: the 16 kHz coder against spandsp and ffmpeg, the 48 kHz encoder's
// framing and filter, the decoder's scaling and the independence of encoder streams.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <spandsp.h>

#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

namespace {

using namespace tk::test;

int16_t clip16(double v)
{
    return static_cast<int16_t>(v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : std::round(v)));
}

// 16 kHz test signals for the coder itself.
std::vector<int16_t> sweepWithNoise(int count)
{
    std::mt19937 random(722);
    std::normal_distribution<double> noise(0.0, 2000.0);
    std::vector<int16_t> v(static_cast<size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        phase += 2.0 * kPi * (50.0 + 7900.0 * i / count) / 16000.0;
        v[size_t(i)] = clip16(12000.0 * std::sin(phase) + noise(random));
    }
    return v;
}

std::vector<int16_t> fullScaleNoise(int count)
{
    std::mt19937 random(16);
    std::vector<int16_t> v(static_cast<size_t>(count));
    for (int16_t &s : v)
        s = static_cast<int16_t>(static_cast<int>(random() & 0xFFFF) - 32768);
    return v;
}

std::vector<int16_t> square(int count, int periodSamples)
{
    std::vector<int16_t> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = (i % periodSamples) < periodSamples / 2 ? 32767 : -32768;
    return v;
}

// A few tones across the band, peak about 11000.
std::vector<int16_t> tones(int count, double scale)
{
    const double hz[5] = { 350.0, 1100.0, 2300.0, 4100.0, 5900.0 };
    const double amplitude[5] = { 3000.0, 3000.0, 2500.0, 1500.0, 1000.0 };
    std::vector<int16_t> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double s = 0;
        for (int k = 0; k < 5; ++k)
            s += amplitude[k] * std::sin(2.0 * kPi * hz[k] * i / 16000.0 + k);
        v[size_t(i)] = clip16(scale * s);
    }
    return v;
}

std::vector<uint8_t> encodeCore(const std::vector<int16_t> &pcm)
{
    tk::G722Encoder encoder;
    std::vector<uint8_t> codes(pcm.size() / 2);
    encoder.encode(pcm.data(), int(pcm.size()), codes.data());
    return codes;
}

// Encodes a whole 48 kHz signal in blocks as the engine does; returns the code bytes.
std::vector<uint8_t> encode48k(std::vector<int> in, int block = 960)
{
    srcG *state = G722Init();
    std::vector<uint8_t> codes;
    for (size_t at = 0; at + size_t(block) <= in.size(); at += size_t(block)) {
        const int n = G722Encode(in.data() + at, block, state);
        const auto *bytes = reinterpret_cast<const uint8_t *>(in.data() + at);
        codes.insert(codes.end(), bytes, bytes + n);
    }
    G722Exit(state);
    return codes;
}

// The engine decoder from its reset state, back at the 16-bit values.
std::vector<int> decodeFromReset(std::vector<uint8_t> codes)
{
    G722DecInit();
    std::vector<int> out(codes.size() * 2);
    DoG722Dec(out.data(), int(codes.size()), codes.data());
    for (int &v : out)
        v >>= 16;
    return out;
}

struct SpandspEncoder
{
    void operator()(g722_encode_state_t *s) const { g722_encode_free(s); }
};
struct SpandspDecoder
{
    void operator()(g722_decode_state_t *s) const { g722_decode_free(s); }
};

std::vector<uint8_t> spandspEncode(const std::vector<int16_t> &pcm)
{
    std::unique_ptr<g722_encode_state_t, SpandspEncoder> s(g722_encode_init(nullptr, 64000, 0));
    std::vector<uint8_t> codes(pcm.size() / 2);
    const int n = g722_encode(s.get(), codes.data(), pcm.data(), int(pcm.size()));
    codes.resize(size_t(n));
    return codes;
}

std::vector<int16_t> spandspDecode(const std::vector<uint8_t> &codes)
{
    std::unique_ptr<g722_decode_state_t, SpandspDecoder> s(g722_decode_init(nullptr, 64000, 0));
    std::vector<int16_t> pcm(codes.size() * 2);
    const int n = g722_decode(s.get(), pcm.data(), codes.data(), int(codes.size()));
    pcm.resize(size_t(n));
    return pcm;
}

// Our decoder saturates its output at 16 bits; spandsp's does not, and wraps past 16 bits.
// Where our value is inside the limits it is the unlimited value, so spandsp must give the same.
// Returns the number of samples compared, or -1 (after a failure message) on a difference.
int compareInsideLimits(const std::vector<int> &ours, const std::vector<int16_t> &reference)
{
    if (ours.size() != reference.size()) {
        qWarning("lengths differ: %zu and %zu", ours.size(), reference.size());
        return -1;
    }
    int compared = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] <= -32768 || ours[i] >= 32767)
            continue;
        if (ours[i] != reference[i]) {
            qWarning("sample %zu: ours %d, spandsp %d", i, ours[i], int(reference[i]));
            return -1;
        }
        ++compared;
    }
    return compared;
}

struct DelayFit
{
    int lag = 0;
    double gain = 0;
    double snrDb = 0;
};

// out against ref delayed by the lag in 0..maxLag that correlates best, with the least-squares
// gain; the SNR is the fitted signal's power over what is left.
DelayFit fitWithDelay(const std::vector<double> &ref, const std::vector<double> &out, int maxLag)
{
    const size_t skip = 100;
    const size_t end = std::min(ref.size(), out.size()) - size_t(maxLag);
    DelayFit best;
    double bestCorrelation = -2;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = skip; i < end; ++i) {
            xy += ref[i] * out[i + size_t(lag)];
            xx += ref[i] * ref[i];
            yy += out[i + size_t(lag)] * out[i + size_t(lag)];
        }
        const double correlation = xy / std::sqrt(xx * yy);
        if (correlation > bestCorrelation) {
            bestCorrelation = correlation;
            best.lag = lag;
            best.gain = xy / xx;
        }
    }
    double signal = 0, rest = 0;
    for (size_t i = skip; i < end; ++i) {
        const double fitted = best.gain * ref[i];
        const double e = out[i + size_t(best.lag)] - fitted;
        signal += fitted * fitted;
        rest += e * e;
    }
    best.snrDb = 10.0 * std::log10(signal / rest);
    return best;
}

template <typename T> std::vector<double> toDouble(const std::vector<T> &v)
{
    return std::vector<double>(v.begin(), v.end());
}

bool writeFile(const QString &path, const void *data, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(static_cast<const char *>(data), size) == size;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int16_t>)

class TstG722 : public QObject
{
    Q_OBJECT

private slots:
    // The coder at 16 kHz gives spandsp's codes byte for byte, and the engine decoder gives
    // spandsp's samples (× 2^16) wherever they are inside 16 bits.
    void coreMatchesSpandsp_data()
    {
        QTest::addColumn<std::vector<int16_t>>("pcm");
        QTest::addColumn<double>("minCompared"); // share of samples inside the limits
        QTest::newRow("sweep and noise, 10 s") << sweepWithNoise(160000) << 0.99;
        QTest::newRow("tones, 2 s") << tones(32000, 1.0) << 0.99;
        QTest::newRow("tones at -50 dB, 2 s") << tones(32000, 0.0032) << 0.99;
        QTest::newRow("full-scale noise, 2 s") << fullScaleNoise(32000) << 0.5;
        QTest::newRow("full-scale 1 kHz square, 2 s") << square(32000, 16) << 0.2;
        QTest::newRow("silence, 1 s") << std::vector<int16_t>(16000, 0) << 0.99;
    }
    void coreMatchesSpandsp()
    {
        QFETCH(std::vector<int16_t>, pcm);
        QFETCH(double, minCompared);
        const std::vector<uint8_t> ours = encodeCore(pcm);
        const std::vector<uint8_t> reference = spandspEncode(pcm);
        QCOMPARE(ours.size(), pcm.size() / 2);
        QCOMPARE(reference.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] != reference[i])
                QFAIL(qPrintable(QStringLiteral("byte %1: ours %2, spandsp %3")
                                     .arg(i)
                                     .arg(ours[i], 2, 16, QLatin1Char('0'))
                                     .arg(reference[i], 2, 16, QLatin1Char('0'))));
        }
        const int compared = compareInsideLimits(decodeFromReset(ours), spandspDecode(ours));
        QVERIFY(compared >= 0);
        QVERIFY2(
            compared >= minCompared * double(pcm.size()), qPrintable(QString::number(compared)));
    }

    // Bytes from a faulty or hostile peer: every byte value is a code (the lower band's codes 0
    // to 3 are never sent by an encoder); the adaptation must stay spandsp's and the output stay
    // on the 2^16 grid within the 32-bit range.
    void decoderMatchesSpandspOnArbitraryBytes_data()
    {
        QTest::addColumn<int>("unusedShare"); // out of 4: how often a lower-band code is 0 to 3
        QTest::newRow("uniform bytes") << 0;
        QTest::newRow("unused lower-band codes often") << 1;
    }
    void decoderMatchesSpandspOnArbitraryBytes()
    {
        QFETCH(int, unusedShare);
        const unsigned seed = 2108;
        qInfo("seed %u", seed);
        std::mt19937 random(seed);
        std::vector<uint8_t> codes(80000);
        for (uint8_t &c : codes) {
            c = uint8_t(random());
            if (int(random() % 4) < unusedShare)
                c &= 0xC3;
        }
        G722DecInit();
        std::vector<int> out(codes.size() * 2 + 1, 0x5A5A5A5A);
        QCOMPARE(DoG722Dec(out.data(), int(codes.size()), codes.data()), int(codes.size()) * 2);
        QCOMPARE(out.back(), 0x5A5A5A5A); // nothing past 2 × count
        out.pop_back();
        for (int &v : out) {
            QCOMPARE(v % 65536, 0);
            v /= 65536;
        }
        const int compared = compareInsideLimits(out, spandspDecode(codes));
        qInfo("compared %d of %zu samples", compared, out.size());
        QVERIFY(compared >= 0);
        QVERIFY(compared >= int(out.size()) / 2);
    }

    void decoderRejectsBadArguments_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("nullOut");
        QTest::addColumn<bool>("nullCodes");
        QTest::newRow("count 0") << 0 << false << false;
        QTest::newRow("negative count") << -3 << false << false;
        QTest::newRow("null output") << 2 << true << false;
        QTest::newRow("null codes") << 2 << false << true;
    }
    void decoderRejectsBadArguments()
    {
        QFETCH(int, count);
        QFETCH(bool, nullOut);
        QFETCH(bool, nullCodes);
        unsigned char codes[2] = { 0x12, 0xF0 };
        int out[4] = { 7, 7, 7, 7 };
        G722DecInit();
        QCOMPARE(DoG722Dec(nullOut ? nullptr : out, count, nullCodes ? nullptr : codes), 0);
        for (int v : out)
            QCOMPARE(v, 7);
    }

    // G722DecInit starts the decoder over: the same bytes decode the same way again, although
    // without the reset they would not (the decoder keeps state between calls).
    void decoderInitRestarts()
    {
        const std::vector<uint8_t> codes = encodeCore(tones(3200, 1.0));
        const std::vector<int> first = decodeFromReset(codes);
        std::vector<int> continued(codes.size() * 2);
        std::vector<uint8_t> again = codes;
        DoG722Dec(continued.data(), int(again.size()), again.data());
        for (int &v : continued)
            v >>= 16;
        QVERIFY(continued != first);
        QVERIFY(decodeFromReset(codes) == first);
    }

    void encodedSizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes");
        QTest::newRow("20 ms") << 960 << 160;
        QTest::newRow("959: five ignored") << 959 << 159;
        QTest::newRow("one group") << 6 << 1;
        QTest::newRow("5: none") << 5 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("negative") << -6 << 0;
    }
    void encodedSizes()
    {
        QFETCH(int, count);
        QFETCH(int, bytes);
        std::vector<int> in = busySignal48k(1000);
        srcG *state = G722Init();
        QVERIFY(state);
        QCOMPARE(G722Encode(in.data(), count, state), bytes);
        G722Exit(state);
    }

    // The samples after the last whole group of six never reach the filter or the coder.
    void trailingSamplesAreIgnored()
    {
        const std::vector<int> signal = busySignal48k(960 * 2);
        srcG *withTail = G722Init();
        srcG *without = G722Init();
        std::vector<int> a(signal.begin(), signal.begin() + 959);
        std::vector<int> b(signal.begin(), signal.begin() + 954);
        QCOMPARE(G722Encode(a.data(), 959, withTail), 159);
        QCOMPARE(G722Encode(b.data(), 954, without), 159);
        QCOMPARE(std::memcmp(a.data(), b.data(), 159), 0);
        std::vector<int> c(signal.begin() + 960, signal.end());
        std::vector<int> d = c;
        QCOMPARE(G722Encode(c.data(), 960, withTail), 160);
        QCOMPARE(G722Encode(d.data(), 960, without), 160);
        QCOMPARE(std::memcmp(c.data(), d.data(), 160), 0);
        G722Exit(withTail);
        G722Exit(without);
    }

    void splitCallsMatchOneCall_data()
    {
        QTest::addColumn<int>("first");
        QTest::newRow("480 + 480") << 480;
        QTest::newRow("6 + 954") << 6;
        QTest::newRow("954 + 6") << 954;
        QTest::newRow("0 + 960") << 0;
    }
    void splitCallsMatchOneCall()
    {
        QFETCH(int, first);
        // Each of three blocks is split, so the later splits meet a full filter and coder history.
        const std::vector<int> signal = busySignal48k(960 * 3);
        const std::vector<uint8_t> whole = encode48k(signal);
        srcG *state = G722Init();
        std::vector<uint8_t> split;
        for (int block = 0; block < 3; ++block) {
            std::vector<int> part(signal.begin() + block * 960, signal.begin() + block * 960 + 960);
            const int n1 = G722Encode(part.data(), first, state);
            const auto *b1 = reinterpret_cast<const uint8_t *>(part.data());
            split.insert(split.end(), b1, b1 + n1);
            const int n2 = G722Encode(part.data() + first, 960 - first, state);
            const auto *b2 = reinterpret_cast<const uint8_t *>(part.data() + first);
            split.insert(split.end(), b2, b2 + n2);
        }
        G722Exit(state);
        QCOMPARE(split.size(), size_t(480));
        QVERIFY(split == whole);
    }

    // The 48 kHz encoder is its 27-tap 3:1 filter followed by the 16 kHz coder: each sample
    // rounded to 16 bits (the top saturating), the filter summed over the newest 27 and shifted
    // by 15 with saturation, then coded as spandsp codes it. Stated here on its own, sample by
    // sample from a cleared history, for a busy signal and for full-scale edges.
    void encoder48kIsTheFilterThenTheCoder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("busy signal") << 0;
        QTest::newRow("full-scale square") << 1;
        QTest::newRow("full-scale noise") << 2;
    }
    void encoder48kIsTheFilterThenTheCoder()
    {
        QFETCH(int, kind);
        const int count = 960 * 3;
        std::vector<int> in = busySignal48k(count);
        std::mt19937 random(48);
        for (int i = 0; i < count && kind != 0; ++i)
            in[size_t(i)] = kind == 1 ? ((i / 7) % 2 ? INT_MAX : INT_MIN) : int(random());
        const int half[14] = { -480, -869, -585, 260, 1066, 1134, 204, -1222, -2069, -1312, 1321,
            5034, 8280, 9567 };
        int taps[27];
        for (int k = 0; k < 14; ++k)
            taps[k] = taps[26 - k] = half[k];
        std::vector<int64_t> at16(size_t(count) + 26, 0); // 26 cleared samples of history first
        for (int i = 0; i < count; ++i)
            at16[size_t(i) + 26] = std::min<int64_t>((int64_t(in[size_t(i)]) + 32768) >> 16, 32767);
        std::vector<int16_t> filtered(size_t(count / 3));
        for (int n = 0; n < count / 3; ++n) {
            int64_t sum = 0;
            for (int k = 0; k < 27; ++k)
                sum += taps[k] * at16[size_t(3 * n + 2 + k)]; // oldest first, the newest 3n + 2
            filtered[size_t(n)] = int16_t(std::clamp<int64_t>(sum >> 15, -32768, 32767));
        }
        const std::vector<uint8_t> expected = spandspEncode(filtered);
        const std::vector<uint8_t> ours = encode48k(in);
        QCOMPARE(ours.size(), expected.size());
        for (size_t i = 0; i < ours.size(); ++i)
            if (ours[i] != expected[i])
                QFAIL(qPrintable(QStringLiteral("byte %1: ours %2, expected %3")
                                     .arg(i)
                                     .arg(ours[i])
                                     .arg(expected[i])));
    }

    // Each G722Init makes a stream with its own coder: a second one starts from the reset state
    // while the first goes on undisturbed, even with their calls interleaved.
    void streamsAreIndependent()
    {
        const std::vector<int> a = busySignal48k(960 * 4);
        const std::vector<int> b = sine48k(1500.0, -12.0, 960 * 3);
        const std::vector<uint8_t> aAlone = encode48k(a);
        const std::vector<uint8_t> bAlone = encode48k(b);

        srcG *first = G722Init();
        std::vector<uint8_t> aMixed, bMixed;
        auto encodeBlock = [](srcG *state, const std::vector<int> &signal, int block,
                               std::vector<uint8_t> &codes) {
            std::vector<int> part(signal.begin() + block * 960, signal.begin() + block * 960 + 960);
            const int n = G722Encode(part.data(), 960, state);
            const auto *bytes = reinterpret_cast<const uint8_t *>(part.data());
            codes.insert(codes.end(), bytes, bytes + n);
        };
        encodeBlock(first, a, 0, aMixed);
        srcG *second = G722Init();
        for (int block = 0; block < 3; ++block) {
            encodeBlock(second, b, block, bMixed);
            encodeBlock(first, a, block + 1, aMixed);
        }
        G722Exit(second);
        G722Exit(first);
        QVERIFY(bMixed == bAlone);
        QVERIFY(aMixed == aAlone);
    }

    // A missing state or one made for G.711 (a longer ring, no coder) is refused.
    void encoderRefusesMissingOrForeignState()
    {
        std::vector<int> in = busySignal48k(960);
        QCOMPARE(G722Encode(in.data(), 960, nullptr), 0);
        srcG *g711 = G711Init(0);
        QVERIFY(g711);
        QCOMPARE(G722Encode(in.data(), 960, g711), 0);
        G711Exit(g711);
        srcG *state = G722Init();
        QCOMPARE(G722Encode(nullptr, 960, state), 0);
        G722Exit(state);
        G722Exit(nullptr);
    }

    // A tone at 48 kHz through the decimation filter, the coder and the decoder: the same tone
    // at 16 kHz (frequency by zero crossings), with a gain near unity (0.949 in, the 16-bit
    // scale out) and the SNR of G.722. Limits sit 3 dB under the figures measured.
    void toneThroughEncoderAndDecoder_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("dbfs");
        QTest::addColumn<double>("minSnrDb");
        QTest::newRow("1 kHz full scale") << 1000.0 << 0.0 << 40.0;
        QTest::newRow("1 kHz -10 dBFS") << 1000.0 << -10.0 << 44.0;
        QTest::newRow("1 kHz -30 dBFS") << 1000.0 << -30.0 << 36.0;
        QTest::newRow("300 Hz -10 dBFS") << 300.0 << -10.0 << 54.0;
        QTest::newRow("3 kHz -10 dBFS") << 3000.0 << -10.0 << 38.0;
        QTest::newRow("6 kHz -10 dBFS") << 6000.0 << -10.0 << 23.0;
    }
    void toneThroughEncoderAndDecoder()
    {
        QFETCH(double, hz);
        QFETCH(double, dbfs);
        QFETCH(double, minSnrDb);
        const std::vector<uint8_t> codes = encode48k(sine48k(hz, dbfs, 48000));
        QCOMPARE(int(codes.size()), 8000);
        G722DecInit();
        std::vector<int> out(codes.size() * 2);
        std::vector<uint8_t> bytes = codes;
        QCOMPARE(DoG722Dec(out.data(), int(bytes.size()), bytes.data()), 16000);
        const std::vector<double> y = toDouble(out);
        const size_t skip = 200; // filter and coder settle
        const ToneFit fit = fitTone(y, hz, 16000.0, skip);
        const double gainDb
            = 20.0 * std::log10(fit.amplitude / (2147483647.0 * std::pow(10.0, dbfs / 20.0)));
        const double measuredHz = zeroCrossingHz(y, 16000.0, skip);
        qInfo("SNR %.2f dB, gain %.3f dB, frequency %.3f Hz", fit.snrDb, gainDb, measuredHz);
        QVERIFY2(fit.snrDb >= minSnrDb, qPrintable(QString::number(fit.snrDb)));
        QVERIFY2(std::fabs(gainDb) < 0.6, qPrintable(QString::number(gainDb)));
        QVERIFY2(std::fabs(measuredHz - hz) < 0.5, qPrintable(QString::number(measuredHz)));
    }

    // Levels against spandsp, the reference coder, whose decoder gives the 16-bit level its
    // encoder was given: a 1 kHz tone we send at some dBFS plays at that level at the peer
    // (measured +0.11 dB, the decimation filter's gain there), and a peer's tone plays here at
    // its level, clean up to -1 dBFS (not clipped 6 dB early).
    void levelAgainstSpandsp_data()
    {
        QTest::addColumn<bool>("weEncode");
        QTest::addColumn<double>("dbfs");
        QTest::addColumn<double>("expectDb"); // level out less level in
        QTest::addColumn<double>("minSnrDb");
        QTest::newRow("ours to spandsp, -20 dBFS") << true << -20.0 << 0.0 << 40.0;
        QTest::newRow("ours to spandsp, -6 dBFS") << true << -6.0 << 0.0 << 40.0;
        QTest::newRow("ours to spandsp, -1 dBFS") << true << -1.0 << 0.0 << 40.0;
        QTest::newRow("spandsp to ours, -20 dBFS") << false << -20.0 << 0.0 << 40.0;
        QTest::newRow("spandsp to ours, -6 dBFS") << false << -6.0 << 0.0 << 40.0;
        QTest::newRow("spandsp to ours, -1 dBFS") << false << -1.0 << 0.0 << 40.0;
    }
    void levelAgainstSpandsp()
    {
        QFETCH(bool, weEncode);
        QFETCH(double, dbfs);
        QFETCH(double, expectDb);
        QFETCH(double, minSnrDb);
        std::vector<double> y;
        if (weEncode) {
            const std::vector<int16_t> decoded
                = spandspDecode(encode48k(sine48k(1000.0, dbfs, 96000)));
            for (int16_t v : decoded)
                y.push_back(double(v) / 32768.0);
        } else {
            const double a = 32768.0 * std::pow(10.0, dbfs / 20.0);
            std::vector<int16_t> pcm(32000);
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = clip16(a * std::sin(2.0 * kPi * 1000.0 * double(i) / 16000.0));
            G722DecInit();
            std::vector<uint8_t> codes = spandspEncode(pcm);
            std::vector<int> out(codes.size() * 2);
            QCOMPARE(DoG722Dec(out.data(), int(codes.size()), codes.data()), int(out.size()));
            for (int v : out)
                y.push_back(double(v) / 2147483648.0);
        }
        QVERIFY(y.size() >= 30000);
        const ToneFit fit = fitTone(y, 1000.0, 16000.0, 1000);
        const double levelDb = 20.0 * std::log10(fit.amplitude) - dbfs;
        qInfo("level %+.2f dB, SNR %.1f dB", levelDb, fit.snrDb);
        QVERIFY2(std::fabs(levelDb - expectDb) < 0.3, qPrintable(QString::number(levelDb)));
        QVERIFY2(fit.snrDb >= minSnrDb, qPrintable(QString::number(fit.snrDb)));
    }

    // Tones above 8 kHz must not fold back into the 16 kHz signal. Measured at full scale:
    // 33.8 dB at 12 kHz, 64 dB at 20 kHz.
    void stopBandIsRejected_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("minRejectionDb");
        QTest::newRow("12 kHz") << 12000.0 << 30.0;
        QTest::newRow("20 kHz") << 20000.0 << 60.0;
    }
    void stopBandIsRejected()
    {
        QFETCH(double, hz);
        QFETCH(double, minRejectionDb);
        const std::vector<int> out = decodeFromReset(encode48k(sine48k(hz, 0.0, 48000)));
        double sum = 0;
        for (size_t i = 200; i < out.size(); ++i)
            sum += double(out[i]) * out[i];
        const double outRms = std::sqrt(sum / double(out.size() - 200)) / 32768.0;
        const double rejectionDb = outRms > 0 ? -20.0 * std::log10(outRms * std::sqrt(2.0)) : 200.0;
        qInfo("rejection %.2f dB", rejectionDb);
        QVERIFY2(rejectionDb >= minRejectionDb, qPrintable(QString::number(rejectionDb)));
    }

    // ffmpeg decodes the raw G.722 stream of our coder to the input (SNR measured 24.5 dB for
    // these tones) and to the very samples our decoder gives.
    void ffmpegDecodesOurStream()
    {
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::vector<int16_t> input = tones(48000, 1.0);
        const std::vector<uint8_t> codes = encodeCore(input);
        const QString coded = dir.filePath(QStringLiteral("ours.g722"));
        const QString decoded = dir.filePath(QStringLiteral("ffmpeg.raw"));
        QVERIFY(writeFile(coded, codes.data(), qint64(codes.size())));
        const tk::test::ProgramRun run = tk::test::runProgram(ffmpeg,
            { QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("g722"), QStringLiteral("-i"), coded, QStringLiteral("-f"),
                QStringLiteral("s16le"), decoded });
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        const QByteArray raw = tk::test::readWholeFile(decoded);
        QCOMPARE(raw.size(), qsizetype(input.size() * 2));
        std::vector<int16_t> theirs(input.size());
        std::memcpy(theirs.data(), raw.constData(), size_t(raw.size()));

        const DelayFit fit = fitWithDelay(toDouble(input), toDouble(theirs), 64);
        qInfo("ffmpeg's decode: lag %d, gain %.4f, SNR %.2f dB", fit.lag, fit.gain, fit.snrDb);
        QVERIFY2(fit.snrDb >= 21.5, qPrintable(QString::number(fit.snrDb)));
        QVERIFY2(std::fabs(fit.gain - 1.0) < 0.05, qPrintable(QString::number(fit.gain)));

        const std::vector<int> ours = decodeFromReset(codes);
        for (size_t i = 0; i < ours.size(); ++i)
            QCOMPARE(int(theirs[i]), ours[i]);
    }

    // We decode what ffmpeg's encoder makes of a 16 kHz file (SNR measured 24.5 dB for these
    // tones); its codes are also our coder's.
    void weDecodeFfmpegStream()
    {
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::vector<int16_t> input = tones(48000, 1.0);
        const QString source = dir.filePath(QStringLiteral("input.raw"));
        const QString coded = dir.filePath(QStringLiteral("ffmpeg.g722"));
        QVERIFY(writeFile(source, input.data(), qint64(input.size() * 2)));
        const tk::test::ProgramRun run = tk::test::runProgram(ffmpeg,
            { QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"),
                QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-i"), source,
                QStringLiteral("-acodec"), QStringLiteral("g722"), QStringLiteral("-f"),
                QStringLiteral("g722"), coded });
        QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
        const QByteArray raw = tk::test::readWholeFile(coded);
        QCOMPARE(raw.size(), qsizetype(input.size() / 2));
        const std::vector<uint8_t> theirs(raw.begin(), raw.end());

        const std::vector<int> decoded = decodeFromReset(theirs);
        const DelayFit fit = fitWithDelay(toDouble(input), toDouble(decoded), 64);
        qInfo("our decode: lag %d, gain %.4f, SNR %.2f dB", fit.lag, fit.gain, fit.snrDb);
        QVERIFY2(fit.snrDb >= 21.5, qPrintable(QString::number(fit.snrDb)));
        QVERIFY2(std::fabs(fit.gain - 1.0) < 0.05, qPrintable(QString::number(fit.gain)));

        QVERIFY(theirs == encodeCore(input));
    }
};

QTEST_APPLESS_MAIN(TstG722)
#include "tst_g722.moc"
