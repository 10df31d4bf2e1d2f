// Tests of the sample-rate converter: frame accounting, pitch, DC gain, pass band, stop band and
// SNR (beside sox), block and channel independence, full-scale input and buffer bounds.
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

#include "engine/codecs/samplerate.h"
#include "foundation/log/tracelog.h"
#include "tests/support/testsupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfScale = 1073741824.0; // 2^30, -6 dBFS

// About 260 KB: kept off the stack. make_unique value-initialises, so a fresh one is all zero.
std::unique_ptr<srcconvinst> newInstance()
{
    return std::make_unique<srcconvinst>();
}

std::unique_ptr<srcconvinst> prepared(int inRate, int outRate)
{
    auto s = newInstance();
    if (InitSRCUni(s.get(), inRate, outRate) != 0)
        return nullptr;
    return s;
}

std::vector<int> noise(int frames, int channels, unsigned seed, int amplitude = 1 << 29)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    std::vector<int> v(size_t(frames) * channels);
    for (int &s : v)
        s = d(random);
    return v;
}

int callUni(int *in, int *out, int frames, srcconvinst *s, int channels)
{
    if (channels == 1)
        return DoSRCUni(in, out, frames, s);
    if (channels == 2)
        return DoSRCUnis(in, out, frames, s);
    return DoSRCUniMChn(in, out, frames, s, channels);
}

int callDown(int *in, int *out, int inFrames, int *outFrames, srcconvinst *s, int channels)
{
    if (channels == 1)
        return DoSRCDownr(in, out, inFrames, outFrames, s);
    if (channels == 2)
        return DoSRCDownrs(in, out, inFrames, outFrames, s);
    return DoSRCDownrMchn(in, out, inFrames, outFrames, s, channels);
}

struct Converted
{
    std::vector<int> out; // interleaved
    long long consumed = 0; // input frames
    // A Uni call would have needed more input than there was, or a Down call produced other
    // than srcDownOutputFrames announced.
    bool failed = false;
};

// The file player's way: the whole input is at hand, each call gets a pointer to the first
// unconsumed frame and asks for the next block size in turn.
Converted convertUni(srcconvinst &s, const std::vector<int> &in, int channels, long long outTotal,
    const std::vector<int> &blocks)
{
    Converted r;
    r.out.resize(size_t(outTotal) * channels);
    const long long inFrames = static_cast<long long>(in.size()) / channels;
    long long done = 0;
    size_t b = 0;
    while (done < outTotal) {
        const int n = int(std::min<long long>(blocks[b++ % blocks.size()], outTotal - done));
        const int need = srcUniInputFrames(&s, n);
        if (need < 0 || r.consumed + need > inFrames) {
            r.failed = true;
            break;
        }
        int *src = const_cast<int *>(in.data()) + r.consumed * channels;
        r.consumed += callUni(src, r.out.data() + done * channels, n, &s, channels);
        done += n;
    }
    r.out.resize(size_t(done) * channels);
    return r;
}

// The receive path's way: packets are appended behind the unconsumed frames, the converter
// takes what it can and the rest moves to the front. out is sized exactly as announced.
Converted convertDown(
    srcconvinst &s, const std::vector<int> &in, int channels, const std::vector<int> &packets)
{
    Converted r;
    std::vector<int> pending;
    const long long inFrames = static_cast<long long>(in.size()) / channels;
    long long pos = 0;
    size_t p = 0;
    while (pos < inFrames) {
        const long long n = std::min<long long>(packets[p++ % packets.size()], inFrames - pos);
        pending.insert(
            pending.end(), in.begin() + pos * channels, in.begin() + (pos + n) * channels);
        pos += n;
        const int pendingFrames = int(pending.size()) / channels;
        const int expected = srcDownOutputFrames(&s, pendingFrames);
        std::vector<int> out(size_t(std::max(expected, 1)) * channels);
        int produced = -1;
        const int used
            = callDown(pending.data(), out.data(), pendingFrames, &produced, &s, channels);
        if (produced != expected || used < 0 || used > pendingFrames) {
            r.failed = true;
            return r;
        }
        r.out.insert(r.out.end(), out.begin(), out.begin() + produced * channels);
        pending.erase(pending.begin(), pending.begin() + used * channels);
        r.consumed += used;
    }
    return r;
}

std::vector<int> channelOf(const std::vector<int> &v, int channels, int ch)
{
    std::vector<int> mono(v.size() / channels);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = v[i * channels + ch];
    return mono;
}

struct ToneFit
{
    std::vector<double> gainDb; // per tone
    double snrDb = -999;
};

// Joint least-squares fit of a sine and a cosine at each known frequency plus a constant to
// y[skip .. size - skip): the gain of each fitted sine against amplitude, and the power of the
// whole fit against the power of the residual.
ToneFit fitTones(
    const std::vector<int> &y, int rate, const std::vector<int> &hzs, double amplitude, size_t skip)
{
    constexpr int kMaxTones = 8;
    ToneFit fit;
    const int tones = int(hzs.size());
    const int k = 2 * tones + 1;
    if (tones > kMaxTones || y.size() <= 2 * skip + 16)
        return fit;
    // Plain arrays: this runs for every sample of every case, also in unoptimised builds.
    double m[2 * kMaxTones + 1][2 * kMaxTones + 2] = {};
    double r[2 * kMaxTones + 1];
    const int *hz = hzs.data();
    const int *samples = y.data();
    auto basis = [&](size_t n) {
        for (int t = 0; t < tones; ++t) {
            const double phase
                = 2.0 * kPi * double((1LL * hz[t] * static_cast<long long>(n)) % rate) / rate;
            r[2 * t] = std::sin(phase);
            r[2 * t + 1] = std::cos(phase);
        }
        r[k - 1] = 1.0;
    };
    for (size_t n = skip; n + skip < y.size(); ++n) {
        basis(n);
        for (int i = 0; i < k; ++i) {
            const double ri = r[i];
            m[i][k] += ri * samples[n];
            for (int j = 0; j <= i; ++j)
                m[i][j] += ri * r[j];
        }
    }
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j)
            m[i][j] = m[j][i];
    for (int i = 0; i < k; ++i)
        for (int row = i + 1; row < k; ++row) {
            const double f = m[row][i] / m[i][i];
            for (int j = i; j <= k; ++j)
                m[row][j] -= f * m[i][j];
        }
    double x[2 * kMaxTones + 1];
    for (int i = k - 1; i >= 0; --i) {
        double v = m[i][k];
        for (int j = i + 1; j < k; ++j)
            v -= m[i][j] * x[j];
        x[i] = v / m[i][i];
    }
    double signal = 0;
    double residual = 0;
    for (size_t n = skip; n + skip < y.size(); ++n) {
        basis(n);
        double model = 0;
        for (int i = 0; i < k; ++i)
            model += x[i] * r[i];
        signal += model * model;
        residual += (samples[n] - model) * (samples[n] - model);
    }
    for (int t = 0; t < tones; ++t)
        fit.gainDb.push_back(20.0 * std::log10(std::hypot(x[2 * t], x[2 * t + 1]) / amplitude));
    fit.snrDb = 10.0 * std::log10(signal / std::max(residual, 1e-30));
    return fit;
}

// Frequency from the rising zero crossings of y[skip .. size - skip): each crossing's time is
// interpolated between its two samples, and the period is the least-squares slope of the times
// against their count (which averages out the interpolation error of single crossings).
double zeroCrossingHz(const std::vector<int> &y, int rate, size_t skip)
{
    std::vector<double> times;
    for (size_t n = skip + 1; n + skip < y.size(); ++n)
        if (y[n - 1] < 0 && y[n] >= 0)
            times.push_back(double(n - 1) + double(y[n - 1]) / (double(y[n - 1]) - y[n]));
    if (times.size() < 3)
        return 0;
    const double count = double(times.size());
    const double meanK = (count - 1) / 2;
    double meanT = 0;
    for (double t : times)
        meanT += t / count;
    double sKT = 0;
    double sKK = 0;
    for (size_t k = 0; k < times.size(); ++k) {
        sKT += (double(k) - meanK) * (times[k] - meanT);
        sKK += (double(k) - meanK) * (double(k) - meanK);
    }
    return rate / (sKT / sKK);
}

// A sum of tones, each of the given amplitude, with exact phases.
std::vector<int> tones(int rate, const std::vector<int> &hzs, double amplitude, int frames)
{
    std::vector<double> sum(size_t(frames), 0.0);
    for (int hz : hzs)
        for (int n = 0; n < frames; ++n)
            sum[size_t(n)]
                += amplitude * std::sin(2.0 * kPi * double((1LL * hz * n) % rate) / rate);
    std::vector<int> v(static_cast<size_t>(frames));
    std::transform(sum.begin(), sum.end(), v.begin(), [](double d) { return int(std::lround(d)); });
    return v;
}

std::vector<int> convertTones(
    int inRate, int outRate, const std::vector<int> &hzs, double amplitude, double seconds)
{
    auto s = prepared(inRate, outRate);
    if (!s)
        return {};
    const auto in = tones(inRate, hzs, amplitude, int(inRate * seconds) + 2000);
    return convertUni(*s, in, 1, static_cast<long long>(outRate * seconds), { 512 }).out;
}

// Tones across the pass band of the lower rate: 0.05, 0.2, 0.35, 0.42 and 0.45 of it.
const double kBandFractions[] = { 0.05, 0.2, 0.35, 0.42, 0.45 };

std::vector<int> bandTones(int inRate, int outRate)
{
    std::vector<int> hzs;
    for (double f : kBandFractions)
        hzs.push_back(int(std::lround(f * std::min(inRate, outRate))));
    return hzs;
}

QByteArray rawBytes(const std::vector<int> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size() * sizeof(int)));
}

std::vector<int> fromRaw(const QByteArray &bytes)
{
    std::vector<int> v(size_t(bytes.size()) / sizeof(int));
    std::memcpy(v.data(), bytes.constData(), v.size() * sizeof(int));
    return v;
}

} // namespace

class TstSampleRate : public QObject
{
    Q_OBJECT

private slots:
    // Consumption follows the exact ratio over long runs in uneven blocks: whole seconds of
    // output consume exactly the same seconds of input (22050 Hz is not taken as 22000).
    void uniConsumesTheExactRatio_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("seconds");
        QTest::newRow("44100 to 48000, 10 s") << 44100 << 48000 << 10;
        QTest::newRow("22050 to 48000") << 22050 << 48000 << 1;
        QTest::newRow("48000 to 44100") << 48000 << 44100 << 1;
        QTest::newRow("48000 to 8000") << 48000 << 8000 << 1;
        QTest::newRow("11025 to 44100") << 11025 << 44100 << 1;
        QTest::newRow("88200 to 48000") << 88200 << 48000 << 1;
        QTest::newRow("44100 to 47999 (blended rows)") << 44100 << 47999 << 1;
    }
    void uniConsumesTheExactRatio()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, seconds);
        auto s = prepared(inRate, outRate);
        QVERIFY(s);
        const auto in = noise(inRate * seconds + 1000, 1, 1);
        const long long outTotal = 1LL * seconds * outRate;
        const Converted r = convertUni(*s, in, 1, outTotal, { 480, 1, 1024, 313, 64, 4096 });
        QVERIFY(!r.failed);
        QCOMPARE(static_cast<long long>(r.out.size()), outTotal);
        QCOMPARE(r.consumed, 1LL * seconds * inRate);
        QCOMPARE(s->phase, 0);
    }

    void uniSpecialRatios()
    {
        // After every 480 output frames from 44100 Hz exactly 441 input frames are gone.
        auto s = prepared(44100, 48000);
        QVERIFY(s);
        const auto in = noise(44100, 1, 2);
        std::vector<int> out(480);
        long long consumed = 0;
        for (int block = 0; block < 60; ++block) {
            consumed += DoSRCUni(const_cast<int *>(in.data()) + consumed, out.data(), 480, s.get());
            QCOMPARE(consumed, 441LL * (block + 1));
        }
        // From 48000 to 8000 every output frame consumes 6 input frames.
        auto d = prepared(48000, 8000);
        QVERIFY(d);
        consumed = 0;
        for (int n = 1; n <= 300; ++n) {
            consumed += DoSRCUni(const_cast<int *>(in.data()) + consumed, out.data(), 1, d.get());
            QCOMPARE(consumed, 6LL * n);
        }
    }

    void downConsumesTheExactRatio_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        const int pairs[][2]
            = { { 44100, 48000 }, { 48000, 44100 }, { 22050, 48000 }, { 96000, 48000 } };
        for (const auto &p : pairs)
            QTest::addRow("%d to %d", p[0], p[1]) << p[0] << p[1];
    }
    void downConsumesTheExactRatio()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        auto s = newInstance();
        QCOMPARE(InitSRCDown(s.get(), inRate, outRate), 0);
        const int seconds = 1;
        const auto in = noise(inRate * seconds, 1, 3);
        const Converted r = convertDown(*s, in, 1, { 960, 1, 37, 480, 2048, 30, 160 });
        QVERIFY2(!r.failed, "a Down call produced other than srcDownOutputFrames announced");
        const long long produced = static_cast<long long>(r.out.size());
        // What was consumed matches what was produced at the exact ratio, within one frame.
        const double expected = double(r.consumed) * outRate / inRate;
        QVERIFY2(std::fabs(double(produced) - expected) <= 1.0,
            qPrintable(QStringLiteral("%1 frames produced for %2 consumed")
                           .arg(produced)
                           .arg(r.consumed)));
        // Only the tail is left over.
        const long long left = 1LL * seconds * inRate - r.consumed;
        QVERIFY(left >= 0 && left <= std::max(kSrcDownTail, s->ahead - 1));
    }

    // A Down call with 30 frames does nothing and with 31 produces; a filter that reads further
    // ahead (converting down by more than about 2) needs more. After producing, fewer frames
    // than the tail may be left (the last frame produced may consume more than one).
    void downKeepsItsTail_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("firstProducing");
        QTest::newRow("32000 to 48000") << 32000 << 48000 << 31;
        QTest::newRow("44100 to 48000") << 44100 << 48000 << 31;
        QTest::newRow("48000 to 44100") << 48000 << 44100 << 31;
        QTest::newRow("8000 to 48000") << 8000 << 48000 << 31;
        QTest::newRow("96000 to 48000") << 96000 << 48000 << 32;
        QTest::newRow("48000 to 8000") << 48000 << 8000 << 96;
    }
    void downKeepsItsTail()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, firstProducing);
        auto s = newInstance();
        QCOMPARE(InitSRCDown(s.get(), inRate, outRate), 0);
        auto in = noise(firstProducing, 1, 4);
        std::vector<int> out(64, 0x5A5A5A5A);
        int produced = -1;
        QCOMPARE(DoSRCDownr(in.data(), out.data(), firstProducing - 1, &produced, s.get()), 0);
        QCOMPARE(produced, 0);
        QCOMPARE(out[0], 0x5A5A5A5A);
        const int used = DoSRCDownr(in.data(), out.data(), firstProducing, &produced, s.get());
        QVERIFY(produced >= 1);
        QVERIFY(used >= 1);
        QVERIFY(firstProducing - used > firstProducing - 1 - (inRate + outRate - 1) / outRate);
        for (int inFrames : { 0, -5, INT_MIN }) {
            QCOMPARE(DoSRCDownr(in.data(), out.data(), inFrames, &produced, s.get()), 0);
            QCOMPARE(produced, 0);
        }
    }

    void zeroOutputFramesChangeNothing()
    {
        auto a = prepared(44100, 48000);
        auto b = prepared(44100, 48000);
        QVERIFY(a && b);
        const auto in = noise(4000, 2, 5);
        Converted ra = convertUni(*a, in, 2, 100, { 100 });
        Converted rb = convertUni(*b, in, 2, 100, { 100 });
        const int phase = a->phase;
        std::vector<int> out(4, 0x11111111);
        for (int frames : { 0, -1, INT_MIN }) {
            QCOMPARE(DoSRCUnis(const_cast<int *>(in.data()), out.data(), frames, a.get()), 0);
            QCOMPARE(a->phase, phase);
        }
        QCOMPARE(out, std::vector<int>(4, 0x11111111));
        std::vector<int> oa(200 * 2);
        std::vector<int> ob(200 * 2);
        DoSRCUnis(const_cast<int *>(in.data()) + ra.consumed * 2, oa.data(), 200, a.get());
        DoSRCUnis(const_cast<int *>(in.data()) + rb.consumed * 2, ob.data(), 200, b.get());
        QCOMPARE(oa, ob);
    }

    // Preparing again starts a new stream: no phase and no past audio of the old one carry over.
    // InitSRCUni empties the staging count, InitSRCDown leaves it to its caller.
    void initStartsAfresh()
    {
        const auto old = noise(3000, 2, 11);
        const auto fresh = noise(3000, 2, 12);
        auto reused = prepared(48000, 44100);
        auto down = newInstance();
        QVERIFY(reused);
        QCOMPARE(InitSRCDown(down.get(), 48000, 44100), 0);
        convertUni(*reused, old, 2, 1001, { 1001 });
        convertDown(*down, old, 2, { 777 });
        QVERIFY(reused->phase != 0);
        reused->staged = 5;
        down->staged = 5;
        QCOMPARE(InitSRCUni(reused.get(), 48000, 44100), 0);
        QCOMPARE(InitSRCDown(down.get(), 48000, 44100), 0);
        QCOMPARE(reused->staged, 0);
        QCOMPARE(down->staged, 5);
        auto newOne = prepared(48000, 44100);
        QVERIFY(newOne);
        const auto expected = convertUni(*newOne, fresh, 2, 2000, { 500 }).out;
        QCOMPARE(expected.size(), size_t(4000));
        QVERIFY(convertUni(*reused, fresh, 2, 2000, { 500 }).out == expected);
        const auto fromDown = convertDown(*down, fresh, 2, { 960 }).out;
        QVERIFY(fromDown.size() >= expected.size());
        QVERIFY(std::equal(expected.begin(), expected.end(), fromDown.begin()));
    }

    // A converted tone keeps its frequency: measured within 8e-7 (rounding 22050 or 11025 to
    // hundreds of hertz would play them 2.3e-3 slow); the limit is 1e-5.
    void pitchIsExact_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        const int pairs[][2] = { { 22050, 48000 }, { 48000, 22050 }, { 44100, 48000 },
            { 48000, 44100 }, { 11025, 48000 }, { 44100, 8000 } };
        for (const auto &p : pairs)
            QTest::addRow("%d to %d", p[0], p[1]) << p[0] << p[1];
    }
    void pitchIsExact()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        const int hz = 997;
        const auto out = convertTones(inRate, outRate, { hz }, kHalfScale, 0.5);
        QVERIFY(!out.empty());
        const double measured = zeroCrossingHz(out, outRate, size_t(outRate / 10));
        qInfo("%d to %d: %d Hz plays at %.6f Hz (%+.2e)", inRate, outRate, hz, measured,
            measured / hz - 1.0);
        QVERIFY2(
            std::fabs(measured / hz - 1.0) < 1e-5, qPrintable(QString::number(measured, 'f', 6)));
    }

    // Unity gain at DC on every path, including rows blended between stored phases.
    void constantKeepsItsValue_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("value");
        const int pairs[][2] = { { 44100, 48000 }, { 48000, 44100 }, { 8000, 48000 },
            { 48000, 8000 }, { 48000, 32000 }, { 22050, 48000 }, { 48000, 11025 },
            { 192000, 44100 }, { 44100, 47999 }, { 47999, 8000 } };
        const int values[]
            = { 1 << 30, -(1 << 30), 1234567, -1, kSrcOutputLimit, -kSrcOutputLimit };
        for (const auto &p : pairs)
            for (int v : values)
                QTest::addRow("%d to %d, %d", p[0], p[1], v) << p[0] << p[1] << v;
    }
    void constantKeepsItsValue()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, value);
        auto s = prepared(inRate, outRate);
        QVERIFY(s);
        // Once the silence before the start has left the filter, every frame is the input value.
        const int settled = int(1LL * s->taps * outRate / inRate) + 2;
        const int outFrames = settled + 300;
        const std::vector<int> in(size_t(srcUniInputFrames(s.get(), outFrames)), value);
        std::vector<int> out(static_cast<size_t>(outFrames));
        DoSRCUni(const_cast<int *>(in.data()), out.data(), outFrames, s.get());
        for (int n = settled; n < outFrames; ++n)
            QCOMPARE(out[size_t(n)], value);
    }

    void sameRateIsAPlainDelay()
    {
        auto s = prepared(48000, 48000);
        QVERIFY(s);
        const auto in = noise(6000, 1, 6);
        const auto out = convertUni(*s, in, 1, 5000, { 256, 77 }).out;
        QCOMPARE(out.size(), size_t(5000));
        int lag = -1;
        for (int d = 0; d < 64 && lag < 0; ++d)
            if (std::equal(out.begin() + d, out.end(), in.begin()))
                lag = d;
        QVERIFY2(lag >= 0, "48000 to 48000 is not the input delayed");
    }

    // Full-scale input never overflows or wraps: each output is twice the output of the same
    // input at half scale (within rounding) or, where that would pass +-(2^26 - 1) x 32, that
    // limit with the same sign.
    void fullScaleStaysInRange_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::newRow("constant maximum") << 0;
        QTest::newRow("constant minimum") << 1;
        QTest::newRow("square wave, period 64") << 2;
        QTest::newRow("alternating every frame") << 3;
        QTest::newRow("full-scale noise") << 4;
    }
    void fullScaleStaysInRange()
    {
        QFETCH(int, pattern);
        constexpr int kHalf = (1 << 30) - 1;
        for (const auto &p : { std::pair<int, int> { 44100, 48000 }, { 48000, 8000 } }) {
            std::vector<int> half(4000);
            std::mt19937 random(7);
            for (size_t i = 0; i < half.size(); ++i) {
                const bool high = pattern == 0 || (pattern == 2 && i % 64 < 32)
                    || (pattern == 3 && i % 2 == 0) || (pattern == 4 && (random() & 1));
                half[i] = high ? kHalf : -kHalf;
            }
            std::vector<int> full(half.size());
            std::transform(half.begin(), half.end(), full.begin(), [](int v) { return 2 * v; });
            auto sh = prepared(p.first, p.second);
            auto sf = prepared(p.first, p.second);
            QVERIFY(sh && sf);
            const auto outHalf = convertUni(*sh, half, 1, 600, { 333 }).out;
            const auto outFull = convertUni(*sf, full, 1, 600, { 333 }).out;
            QCOMPARE(outFull.size(), size_t(600));
            for (size_t n = 0; n < outFull.size(); ++n) {
                const long long twice = 2LL * outHalf[n];
                if (std::llabs(twice) <= kSrcOutputLimit - 1) {
                    QVERIFY2(std::llabs(outFull[n] - twice) <= 1, qPrintable(QString::number(n)));
                } else {
                    const long long limit = twice > 0 ? kSrcOutputLimit : -kSrcOutputLimit;
                    QVERIFY2(std::llabs(outFull[n] - limit) <= 1, qPrintable(QString::number(n)));
                }
            }
            if (pattern > 1)
                continue;
            QCOMPARE(outFull.back(), pattern == 0 ? kSrcOutputLimit : -kSrcOutputLimit);
            // The extreme values themselves are limited the same way.
            auto se = prepared(p.first, p.second);
            QVERIFY(se);
            const std::vector<int> extreme(half.size(), pattern == 1 ? INT_MIN : INT_MAX);
            const auto outExtreme = convertUni(*se, extreme, 1, 600, { 333 }).out;
            QCOMPARE(outExtreme.back(), pattern == 1 ? -kSrcOutputLimit : kSrcOutputLimit);
        }
    }

    void matchedSignsAreLimited()
    {
        // From 44100 to 48000 output frame 160 has phase 0 again and 147 frames consumed: its
        // window is the input frames 147 - (taps - ahead) on, weighted by coefficient row 0.
        for (int sign : { 1, -1 }) {
            auto s = prepared(44100, 48000);
            QVERIFY(s);
            QVERIFY(s->exactRows);
            const int first = 147 - (s->taps - s->ahead);
            std::vector<int> in(size_t(srcUniInputFrames(s.get(), 161)), 0);
            for (int i = 0; i < s->taps; ++i)
                in[size_t(first + i)] = (s->coefficients[i] >= 0) == (sign > 0) ? INT_MAX : INT_MIN;
            std::vector<int> out(161);
            QCOMPARE(DoSRCUni(in.data(), out.data(), 161, s.get()), 147);
            QCOMPARE(out[160], sign * kSrcOutputLimit);
        }
    }

    // The pass band: five tones together at 0.05, 0.2, 0.35, 0.42 and 0.45 of the lower rate,
    // -20 dBFS each. Measured: -0.0000 dB up to 0.35, -0.0037 dB at 0.42, -0.66 dB at 0.45 for
    // every pair; SNR of the whole fit as in the comments (images of the top tone dominate
    // converting up; converting down by a whole ratio leaves only rounding). Limits: within
    // 0.02 dB up to 0.42, -1.0 to -0.3 dB at 0.45, SNR a few dB below the measured figure.
    void passBand_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<double>("minSnrDb");
        QTest::newRow("44100 to 48000") << 44100 << 48000 << 103.0; // 106.5
        QTest::newRow("48000 to 44100") << 48000 << 44100 << 108.0; // 111.3
        QTest::newRow("22050 to 48000") << 22050 << 48000 << 103.0; // 106.5
        QTest::newRow("48000 to 22050") << 48000 << 22050 << 125.0; // 131.0
        QTest::newRow("8000 to 48000") << 8000 << 48000 << 103.0; // 106.5
        QTest::newRow("48000 to 16000") << 48000 << 16000 << 170.0; // 180.4
        QTest::newRow("48000 to 8000") << 48000 << 8000 << 170.0; // 180.8
        QTest::newRow("96000 to 48000") << 96000 << 48000 << 170.0; // 179.9
        QTest::newRow("48000 to 96000") << 48000 << 96000 << 103.0; // 107.2
        QTest::newRow("11025 to 48000") << 11025 << 48000 << 103.0; // 106.5
        QTest::newRow("192000 to 44100 (blended rows)") << 192000 << 44100 << 135.0; // 141.1
        QTest::newRow("44100 to 32000") << 44100 << 32000 << 115.0; // 120.8
    }
    void passBand()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(double, minSnrDb);
        const auto hzs = bandTones(inRate, outRate);
        const double amplitude = kHalfScale / 5;
        const auto out = convertTones(inRate, outRate, hzs, amplitude, 0.2);
        const ToneFit fit = fitTones(out, outRate, hzs, amplitude, size_t(outRate / 20));
        QCOMPARE(fit.gainDb.size(), hzs.size());
        QString figures;
        for (size_t t = 0; t < hzs.size(); ++t)
            figures += QStringLiteral(" %1 Hz %2 dB").arg(hzs[t]).arg(fit.gainDb[t], 0, 'f', 4);
        qInfo("%d to %d:%s; SNR %.1f dB", inRate, outRate, qPrintable(figures), fit.snrDb);
        for (size_t t = 0; t + 1 < hzs.size(); ++t)
            QVERIFY2(std::fabs(fit.gainDb[t]) <= 0.02, qPrintable(figures));
        QVERIFY2(fit.gainDb.back() >= -1.0 && fit.gainDb.back() <= -0.3, qPrintable(figures));
        QVERIFY2(fit.snrDb >= minSnrDb, qPrintable(QString::number(fit.snrDb)));
    }

    // One tone at -6 dBFS: gain within 0.01 dB (measured -0.0000 dB, -0.0001 dB at 15 kHz) and
    // SNR a few dB below the measured figure in the comment.
    void toneSnr_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("hz");
        QTest::addColumn<double>("minSnrDb");
        QTest::newRow("44100 to 48000, 1 kHz") << 44100 << 48000 << 1000 << 112.0; // 116.2
        QTest::newRow("48000 to 44100, 1 kHz") << 48000 << 44100 << 1000 << 108.0; // 112.4
        QTest::newRow("22050 to 48000, 1 kHz") << 22050 << 48000 << 1000 << 118.0; // 122.4
        QTest::newRow("48000 to 22050, 1 kHz") << 48000 << 22050 << 1000 << 133.0; // 138.6
        QTest::newRow("8000 to 48000, 1 kHz") << 8000 << 48000 << 1000 << 135.0; // 141.2
        QTest::newRow("48000 to 16000, 1 kHz") << 48000 << 16000 << 1000 << 180.0; // 189.1
        QTest::newRow("48000 to 8000, 1 kHz") << 48000 << 8000 << 1000 << 200.0; // 213.2
        QTest::newRow("96000 to 48000, 1 kHz") << 96000 << 48000 << 1000 << 180.0; // 187.6
        QTest::newRow("48000 to 96000, 1 kHz") << 48000 << 96000 << 1000 << 110.0; // 113.4
        QTest::newRow("192000 to 44100, 1 kHz") << 192000 << 44100 << 1000 << 135.0; // 140.4
        QTest::newRow("44100 to 48000, 15 kHz") << 44100 << 48000 << 15000 << 102.0; // 106.1
        QTest::newRow("48000 to 44100, 15 kHz") << 48000 << 44100 << 15000 << 110.0; // 114.9
    }
    void toneSnr()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, hz);
        QFETCH(double, minSnrDb);
        const auto out = convertTones(inRate, outRate, { hz }, kHalfScale, 0.2);
        const ToneFit fit = fitTones(out, outRate, { hz }, kHalfScale, size_t(outRate / 20));
        QCOMPARE(fit.gainDb.size(), size_t(1));
        qInfo("%d to %d, %d Hz: gain %.4f dB, SNR %.1f dB", inRate, outRate, hz, fit.gainDb[0],
            fit.snrDb);
        QVERIFY2(std::fabs(fit.gainDb[0]) <= 0.01, qPrintable(QString::number(fit.gainDb[0])));
        QVERIFY2(fit.snrDb >= minSnrDb, qPrintable(QString::number(fit.snrDb)));
    }

    // Tones the lower rate cannot carry are removed rather than folded into the band: output
    // level against the -6 dBFS tone. Measured -104 to -126 dB from 0.58 of the lower rate up,
    // -51 dB at 0.53 (inside the transition band); limits a few dB above.
    void stopBand_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("hz");
        QTest::addColumn<double>("maxDb");
        QTest::newRow("48000 to 16000, 9600 Hz") << 48000 << 16000 << 9600 << -100.0;
        QTest::newRow("48000 to 16000, 15 kHz") << 48000 << 16000 << 15000 << -115.0;
        QTest::newRow("96000 to 48000, 28 kHz") << 96000 << 48000 << 28000 << -100.0;
        QTest::newRow("192000 to 44100, 26 kHz") << 192000 << 44100 << 26000 << -100.0;
        QTest::newRow("192000 to 44100, 60 kHz") << 192000 << 44100 << 60000 << -115.0;
        QTest::newRow("44100 to 22050, 13230 Hz") << 44100 << 22050 << 13230 << -100.0;
        QTest::newRow("48000 to 8000, 4800 Hz") << 48000 << 8000 << 4800 << -100.0;
        QTest::newRow("44100 to 32000, 18560 Hz") << 44100 << 32000 << 18560 << -105.0;
        QTest::newRow("48000 to 44100, 23500 Hz") << 48000 << 44100 << 23500 << -45.0;
    }
    void stopBand()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, hz);
        QFETCH(double, maxDb);
        const auto out = convertTones(inRate, outRate, { hz }, kHalfScale, 0.2);
        QVERIFY(out.size() > size_t(outRate / 6));
        double energy = 0;
        for (size_t n = size_t(outRate / 20); n < out.size(); ++n)
            energy += double(out[n]) * out[n];
        const double rms = std::sqrt(energy / double(out.size() - size_t(outRate / 20)));
        const double db = 20.0 * std::log10(std::max(rms, 1e-3) / (kHalfScale / std::sqrt(2.0)));
        qInfo("%d to %d, %d Hz: %.1f dB", inRate, outRate, hz, db);
        QVERIFY2(db <= maxDb, qPrintable(QString::number(db)));
    }

    // The same signals through sox's "rate -v": the pass bands agree within 0.1 dB. Both sets
    // of figures are printed side by side; sox is the reference, not a limit on ours.
    void passBandBesideSox_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        const int pairs[][2]
            = { { 44100, 48000 }, { 48000, 44100 }, { 22050, 48000 }, { 48000, 16000 } };
        for (const auto &p : pairs)
            QTest::addRow("%d to %d", p[0], p[1]) << p[0] << p[1];
    }
    void passBandBesideSox()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        TK_REQUIRE_PROGRAM(sox, "sox", "sox");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const double seconds = 0.2;
        const size_t skip = size_t(outRate / 20);
        const auto runSox = [&](const std::vector<int> &in, std::vector<int> &out) {
            const QString inPath = dir.filePath(QStringLiteral("in.s32"));
            const QString outPath = dir.filePath(QStringLiteral("out.s32"));
            QFile f(inPath);
            if (!f.open(QIODevice::WriteOnly) || f.write(rawBytes(in)) != qint64(in.size() * 4))
                return QByteArray("cannot write the input file");
            f.close();
            const auto raw = [](int rate) {
                return QStringList { QStringLiteral("-t"), QStringLiteral("raw"),
                    QStringLiteral("-r"), QString::number(rate), QStringLiteral("-e"),
                    QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("32"),
                    QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-L") };
            };
            const QStringList args = QStringList { QStringLiteral("-q"), QStringLiteral("-D") }
                + raw(inRate) + QStringList { inPath } + raw(outRate)
                + QStringList { outPath, QStringLiteral("rate"), QStringLiteral("-v"),
                      QString::number(outRate) };
            const tk::test::ProgramRun run = tk::test::runProgram(sox, args, QByteArray(), 20000);
            if (!run.finished || run.exitCode != 0)
                return QByteArray("sox failed: ") + run.err;
            out = fromRaw(tk::test::readWholeFile(outPath));
            return QByteArray();
        };

        const auto hzs = bandTones(inRate, outRate);
        const double amplitude = kHalfScale / 5;
        std::vector<int> soxBand;
        QByteArray error = runSox(tones(inRate, hzs, amplitude, int(inRate * seconds)), soxBand);
        QVERIFY2(error.isEmpty(), error.constData());
        QVERIFY(std::llabs(static_cast<long long>(soxBand.size()) - std::llround(outRate * seconds))
            <= 2);
        const ToneFit theirs = fitTones(soxBand, outRate, hzs, amplitude, skip);
        const ToneFit ours = fitTones(
            convertTones(inRate, outRate, hzs, amplitude, seconds), outRate, hzs, amplitude, skip);
        QCOMPARE(theirs.gainDb.size(), hzs.size());
        QCOMPARE(ours.gainDb.size(), hzs.size());
        for (size_t t = 0; t < hzs.size(); ++t) {
            qInfo("%d to %d, %d Hz: ours %.4f dB, sox rate -v %.4f dB", inRate, outRate, hzs[t],
                ours.gainDb[t], theirs.gainDb[t]);
            if (kBandFractions[t] <= 0.42)
                QVERIFY(std::fabs(ours.gainDb[t] - theirs.gainDb[t]) <= 0.1);
        }
        qInfo("%d to %d, five tones: SNR ours %.1f dB, sox rate -v %.1f dB", inRate, outRate,
            ours.snrDb, theirs.snrDb);

        std::vector<int> soxTone;
        error = runSox(tones(inRate, { 1000 }, kHalfScale, int(inRate * seconds)), soxTone);
        QVERIFY2(error.isEmpty(), error.constData());
        const ToneFit soxFit = fitTones(soxTone, outRate, { 1000 }, kHalfScale, skip);
        const ToneFit ourFit
            = fitTones(convertTones(inRate, outRate, { 1000 }, kHalfScale, seconds), outRate,
                { 1000 }, kHalfScale, skip);
        QCOMPARE(soxFit.gainDb.size(), size_t(1));
        QCOMPARE(ourFit.gainDb.size(), size_t(1));
        qInfo("%d to %d, 1 kHz: ours %.4f dB / SNR %.1f dB, sox rate -v %.4f dB / SNR %.1f dB",
            inRate, outRate, ourFit.gainDb[0], ourFit.snrDb, soxFit.gainDb[0], soxFit.snrDb);
        QVERIFY(std::fabs(ourFit.gainDb[0] - soxFit.gainDb[0]) <= 0.1);
    }

    // However the input is cut into calls, Uni and Down give the same frames, bit for bit.
    void blockSizesDoNotChangeTheOutput_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("channels");
        QTest::newRow("44100 to 48000, stereo") << 44100 << 48000 << 2;
        QTest::newRow("48000 to 44100, mono") << 48000 << 44100 << 1;
        QTest::newRow("22050 to 48000, 6 channels") << 22050 << 48000 << 6;
        QTest::newRow("48000 to 16000, stereo") << 48000 << 16000 << 2;
        QTest::newRow("48000 to 11025 (blended rows), 3 channels") << 48000 << 11025 << 3;
        QTest::newRow("8000 to 48000, 8 channels") << 8000 << 48000 << 8;
    }
    void blockSizesDoNotChangeTheOutput()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, channels);
        const auto in = noise(inRate / 16, channels, 8);
        const long long outTotal = outRate / 16 - 2 * outRate / 100;
        auto one = prepared(inRate, outRate);
        auto many = prepared(inRate, outRate);
        auto down = newInstance();
        QVERIFY(one && many);
        QCOMPARE(InitSRCDown(down.get(), inRate, outRate), 0);
        const Converted whole = convertUni(*one, in, channels, outTotal, { int(outTotal) });
        const Converted pieces
            = convertUni(*many, in, channels, outTotal, { 1, 7, 480, 2, 1000, 33 });
        const Converted packets = convertDown(*down, in, channels, { 960, 1, 31, 2, 500, 3000 });
        QVERIFY(!whole.failed && !pieces.failed && !packets.failed);
        QCOMPARE(whole.out.size(), size_t(outTotal) * channels);
        QVERIFY(whole.out == pieces.out);
        QVERIFY(packets.out.size() >= whole.out.size());
        QVERIFY(std::equal(whole.out.begin(), whole.out.end(), packets.out.begin()));
    }

    // Each channel of an interleaved conversion equals the mono conversion of that channel.
    void channelsAreIndependent_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("channels");
        for (int channels = 1; channels <= kSrcMaxChannels; ++channels)
            QTest::addRow("44100 to 48000, %d channels", channels) << 44100 << 48000 << channels;
        QTest::newRow("48000 to 16000, 3 channels") << 48000 << 16000 << 3;
        QTest::newRow("48000 to 16000, 8 channels") << 48000 << 16000 << 8;
        QTest::newRow("192000 to 44100 (blended rows), 5 channels") << 192000 << 44100 << 5;
    }
    void channelsAreIndependent()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, channels);
        const int frames = inRate / 40;
        std::vector<int> in(size_t(frames) * channels);
        for (int ch = 0; ch < channels; ++ch) {
            const auto t = tones(inRate, { 300 + 1100 * ch }, kHalfScale / (ch + 1), frames);
            const auto n = noise(frames, 1, 20 + unsigned(ch), 1 << 26);
            for (int i = 0; i < frames; ++i)
                in[size_t(i) * channels + ch] = t[size_t(i)] + n[size_t(i)];
        }
        const long long outTotal = outRate / 40 - outRate / 100;
        auto s = prepared(inRate, outRate);
        QVERIFY(s);
        const Converted all = convertUni(*s, in, channels, outTotal, { 256, 19 });
        QVERIFY(!all.failed);
        for (int ch = 0; ch < channels; ++ch) {
            auto m = prepared(inRate, outRate);
            QVERIFY(m);
            const Converted mono
                = convertUni(*m, channelOf(in, channels, ch), 1, outTotal, { 256, 19 });
            QCOMPARE(mono.consumed, all.consumed);
            QVERIFY2(mono.out == channelOf(all.out, channels, ch), qPrintable(QString::number(ch)));
        }
        // The multichannel entry point with 1 or 2 channels is the mono or stereo one.
        if (channels <= 2) {
            auto m = prepared(inRate, outRate);
            QVERIFY(m);
            std::vector<int> out(size_t(all.out.size()));
            int *src = const_cast<int *>(in.data());
            QCOMPARE(
                DoSRCUniMChn(src, out.data(), int(outTotal), m.get(), channels), int(all.consumed));
            QVERIFY(out == all.out);
        }
    }

    // The baseline filter (two doubles a vector) and the AVX2 one (four, fused multiply-adds;
    // the baseline again on processors without them) both round the exact integer sum of the stored
    // coefficient rows: every output equals (sum + 2^27) >> 28, limited, except where the exact sum
    // lies within 2^-12 of an output step of a rounding boundary, where it may be one step off.
    // Rows served as stored only.
    void baselineAndWideRoundTheExactSum_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("channels");
        for (int channels : { 1, 2, 3, 4, 8 }) {
            QTest::addRow("48000 to 44100, %d channels", channels) << 48000 << 44100 << channels;
            QTest::addRow("44100 to 48000, %d channels", channels) << 44100 << 48000 << channels;
            QTest::addRow("48000 to 16000, %d channels", channels) << 48000 << 16000 << channels;
        }
        QTest::newRow("8000 to 48000, stereo") << 8000 << 48000 << 2;
        QTest::newRow("48000 to 8000, mono") << 48000 << 8000 << 1;
        QTest::newRow("96000 to 44100, 6 channels") << 96000 << 44100 << 6;
    }
    void baselineAndWideRoundTheExactSum()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, channels);
        // Full-scale noise, so that the sums use the whole range.
        const auto in = noise(inRate / 20, channels, 31, INT_MAX);
        const long long outTotal = outRate / 20 - outRate / 50;
        std::vector<int> results[2];
        for (int baseline = 0; baseline < 2; ++baseline) {
            srcPreferBaseline(baseline == 1);
            auto s = prepared(inRate, outRate);
            QVERIFY(s);
            const Converted c = convertUni(*s, in, channels, outTotal, { 1024, 5 });
            srcPreferBaseline(false);
            QVERIFY(!c.failed);
            results[baseline] = c.out;
        }
        auto ref = prepared(inRate, outRate);
        QVERIFY(ref && ref->exactRows);
        const int steps = ref->phaseSteps;
        const int past = ref->taps - ref->ahead;
        const long long frames = static_cast<long long>(in.size()) / channels;
        constexpr long long kHalf = 1LL << 27;
        constexpr long long kMargin = 1LL << 16; // 2^-12 of an output step of 2^28
        long long nearBoundary = 0;
        for (long long n = 0; n < outTotal; ++n) {
            const long long position = n * ref->phaseAdvance;
            const long long x = position / steps;
            const int *row = ref->coefficients + (position % steps) * ref->taps;
            for (int ch = 0; ch < channels; ++ch) {
                // The magnitudes of a row sum to less than 2^30, so |sum| < 2^61.
                long long sum = 0;
                for (int i = 0; i < ref->taps; ++i) {
                    const long long j = x - past + i;
                    if (j >= 0 && j < frames)
                        sum += static_cast<long long>(row[i]) * in[size_t(j) * channels + ch];
                }
                const long long shifted = sum + kHalf;
                const long long exact = shifted >> 28; // the floor
                const long long limited
                    = std::clamp<long long>(exact, -kSrcOutputLimit, kSrcOutputLimit);
                const long long fraction = shifted & ((1LL << 28) - 1);
                const bool close = fraction < kMargin || fraction > (1LL << 28) - kMargin;
                nearBoundary += close ? 1 : 0;
                for (int b = 0; b < 2; ++b) {
                    const long long got = results[b][size_t(n) * channels + ch];
                    const long long off = got - limited;
                    if (off == 0 || (close && exact == limited && (off == 1 || off == -1)))
                        continue;
                    QFAIL(qPrintable(QStringLiteral("%1 path, frame %2, channel %3: %4, exact %5")
                                         .arg(b ? "baseline" : "default")
                                         .arg(n)
                                         .arg(ch)
                                         .arg(got)
                                         .arg(limited)));
                }
            }
        }
        // The margin is a small share of the outputs, so the comparison above is nearly exact.
        QVERIFY2(
            nearBoundary * 200 < outTotal * channels, qPrintable(QString::number(nearBoundary)));
    }

    // Buffers sized exactly as announced are never read or written past (ASan watches the
    // reads; guard words after each output watch the writes).
    void staysInsideTheBuffers_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<int>("channels");
        const int pairs[][2] = { { 44100, 48000 }, { 48000, 44100 }, { 192000, 8000 },
            { 8000, 192000 }, { 192000, 44100 }, { 44100, 47999 } };
        for (const auto &p : pairs)
            for (int channels : { 1, 2, 8 })
                QTest::addRow("%d to %d, %d channels", p[0], p[1], channels)
                    << p[0] << p[1] << channels;
    }
    void staysInsideTheBuffers()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(int, channels);
        constexpr int kGuard = 0x6B6B6B6B;
        std::mt19937 random(9);
        std::uniform_int_distribution<int> sample(INT_MIN, INT_MAX);
        auto uni = prepared(inRate, outRate);
        QVERIFY(uni);
        // Calls of up to maxOut frames keep the work of a row near 12000 x 40 taps.
        const int maxOut = std::clamp(12000 / (uni->taps * channels), 4, 300);
        const int step = (inRate + outRate - 1) / outRate;
        for (int call = 0; call < 25; ++call) {
            const int n = call % 10 == 0 ? 0 : int(random() % unsigned(maxOut)) + 1;
            const int need = srcUniInputFrames(uni.get(), n);
            QVERIFY(need >= 0);
            // Exactly the announced input on the heap, so one frame more would be seen.
            std::unique_ptr<int[]> in(new int[size_t(std::max(need, 1)) * channels]);
            for (int i = 0; i < need * channels; ++i)
                in[size_t(i)] = sample(random);
            std::vector<int> out(size_t(n + 1) * channels, kGuard);
            const int used = callUni(in.get(), out.data(), n, uni.get(), channels);
            QVERIFY(used >= 0 && used <= need);
            for (int i = n * channels; i < (n + 1) * channels; ++i)
                QCOMPARE(out[size_t(i)], kGuard);
        }
        auto down = newInstance();
        QCOMPARE(InitSRCDown(down.get(), inRate, outRate), 0);
        const int tail = std::max(kSrcDownTail, down->ahead - 1);
        for (int call = 0; call < 25; ++call) {
            const int inFrames = int(random() % unsigned(tail + 2 + maxOut * step));
            std::unique_ptr<int[]> in(new int[size_t(std::max(inFrames, 1)) * channels]);
            for (int i = 0; i < inFrames * channels; ++i)
                in[size_t(i)] = sample(random);
            const int expected = srcDownOutputFrames(down.get(), inFrames);
            QVERIFY(expected >= 0);
            std::vector<int> out(size_t(expected + 1) * channels, kGuard);
            int produced = -1;
            const int used
                = callDown(in.get(), out.data(), inFrames, &produced, down.get(), channels);
            QCOMPARE(produced, expected);
            QVERIFY(used >= 0);
            QVERIFY(produced == 0 ? used == 0 : inFrames - used > tail - step);
            for (int i = expected * channels; i < (expected + 1) * channels; ++i)
                QCOMPARE(out[size_t(i)], kGuard);
        }
    }

    // Rates outside 8000 to 192000 Hz are refused at set-up and the instance then converts
    // nothing: Uni writes silence and consumes nothing, Down produces and consumes nothing.
    void refusesUnsupportedRates_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::newRow("input rate 0") << 0 << 48000;
        QTest::newRow("output rate 0") << 48000 << 0;
        QTest::newRow("negative") << -44100 << 48000;
        QTest::newRow("7999 Hz") << 7999 << 48000;
        QTest::newRow("192001 Hz") << 48000 << 192001;
        QTest::newRow("INT_MAX") << INT_MAX << 48000;
        QTest::newRow("INT_MIN") << 8000 << INT_MIN;
    }
    void refusesUnsupportedRates()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        auto s = prepared(44100, 48000);
        QVERIFY(s);
        QCOMPARE(InitSRCUni(s.get(), inRate, outRate), -1);
        std::vector<int> in(4096, 1 << 20);
        std::vector<int> out(2 * 256, 0x22222222);
        QCOMPARE(DoSRCUnis(in.data(), out.data(), 256, s.get()), 0);
        QCOMPARE(out, std::vector<int>(2 * 256, 0));
        QCOMPARE(srcUniInputFrames(s.get(), 256), -1);

        QCOMPARE(InitSRCDown(s.get(), inRate, outRate), -1);
        std::fill(out.begin(), out.end(), 0x22222222);
        int produced = -1;
        QCOMPARE(DoSRCDownrs(in.data(), out.data(), 2048, &produced, s.get()), 0);
        QCOMPARE(produced, 0);
        QCOMPARE(out[0], 0x22222222);
        QCOMPARE(srcDownOutputFrames(s.get(), 2048), -1);
    }

    void refusesBadArguments()
    {
        std::vector<int> in(8 * 4096, 1 << 20);
        std::vector<int> out(8 * 256, 0x33333333);
        const std::vector<int> untouched = out;
        int produced = -1;
        auto s = prepared(44100, 48000);
        QVERIFY(s);
        for (int channels : { 0, -1, 9, INT_MAX }) {
            QCOMPARE(DoSRCUniMChn(in.data(), out.data(), 100, s.get(), channels), 0);
            QCOMPARE(DoSRCDownrMchn(in.data(), out.data(), 2000, &produced, s.get(), channels), 0);
            QCOMPARE(produced, 0);
        }
        QCOMPARE(out, untouched);
        QCOMPARE(s->phase, 0);
        QCOMPARE(DoSRCUni(in.data(), nullptr, 100, s.get()), 0);
        QCOMPARE(DoSRCDownr(in.data(), out.data(), 2000, nullptr, s.get()), 0);
        QCOMPARE(DoSRCDownr(nullptr, out.data(), 2000, &produced, s.get()), 0);
        QCOMPARE(DoSRCDownr(in.data(), nullptr, 2000, &produced, s.get()), 0);
        QCOMPARE(produced, 0);
        QCOMPARE(out, untouched);
        // No input: the requested frames are silence.
        QCOMPARE(DoSRCUni(nullptr, out.data(), 100, s.get()), 0);
        QCOMPARE(std::count(out.begin(), out.begin() + 100, 0), 100L);
        QCOMPARE(out[100], 0x33333333);
        // Counts whose input or output would not fit an int: refused before touching anything
        // (the buffers here are far smaller, so any access would be seen).
        std::fill(out.begin(), out.end(), 0x33333333);
        auto bySix = prepared(48000, 8000);
        auto up = newInstance();
        QVERIFY(bySix);
        QCOMPARE(InitSRCDown(up.get(), 8000, 192000), 0);
        QCOMPARE(srcUniInputFrames(bySix.get(), INT_MAX), -1);
        QCOMPARE(DoSRCUni(in.data(), out.data(), INT_MAX, bySix.get()), 0);
        QCOMPARE(DoSRCUnis(in.data(), out.data(), INT_MAX / 2 + 1, s.get()), 0);
        QCOMPARE(srcDownOutputFrames(up.get(), INT_MAX), -1);
        QCOMPARE(DoSRCDownr(in.data(), out.data(), INT_MAX, &produced, up.get()), 0);
        QCOMPARE(produced, 0);
        QCOMPARE(out, untouched);
        QCOMPARE(InitSRCUni(nullptr, 44100, 48000), -1);
        QCOMPARE(InitSRCDown(nullptr, 44100, 48000), -1);
        QCOMPARE(DoSRCUni(in.data(), out.data(), 10, nullptr), 0);
        QCOMPARE(srcUniInputFrames(nullptr, 10), -1);
        QCOMPARE(srcDownOutputFrames(nullptr, 10), -1);

        // A record that was never prepared, and one overwritten with junk, convert nothing.
        auto blank = newInstance();
        auto junk = newInstance();
        std::memset(static_cast<void *>(junk.get()), 0x7F, sizeof(srcconvinst));
        for (srcconvinst *bad : { blank.get(), junk.get() }) {
            std::fill(out.begin(), out.end(), 0x33333333);
            QCOMPARE(DoSRCUniMChn(in.data(), out.data(), 100, bad, 8), 0);
            QCOMPARE(std::count(out.begin(), out.begin() + 800, 0), 800L);
            QCOMPARE(DoSRCDownrMchn(in.data(), out.data(), 2000, &produced, bad, 8), 0);
            QCOMPARE(produced, 0);
            QCOMPARE(srcUniInputFrames(bad, 100), -1);
        }
    }

    void initTracesTheFilterChoice_data()
    {
        QTest::addColumn<int>("outRate");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("32000") << 32000 << QByteArray("||Lib| changing SRC\n");
        QTest::newRow("8000") << 8000 << QByteArray("||Lib| changing SRC\n");
        QTest::newRow("44100") << 44100 << QByteArray("||Lib| copying original SRC\n");
        QTest::newRow("48000") << 48000 << QByteArray("||Lib| copying original SRC\n");
        QTest::newRow("unsupported")
            << 4000 << QByteArray("||Lib| SRC rates not supported: 48000 to 4000\n");
    }
    void initTracesTheFilterChoice()
    {
        QFETCH(int, outRate);
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = dir.filePath(QStringLiteral("trace.txt")).toLocal8Bit();
        jInit(3, path.constData());
        auto s = newInstance();
        InitSRCUni(s.get(), 48000, outRate);
        InitSRCDown(s.get(), 48000, outRate); // traces nothing: it runs on the receive path
        jInit(0, nullptr);
        const QByteArray content = tk::test::readWholeFile(QString::fromLocal8Bit(path));
        QVERIFY2(content.endsWith(line), content.constData());
        QCOMPARE(content.count('\n'), qsizetype(1));
    }
};

QTEST_APPLESS_MAIN(TstSampleRate)
#include "tst_samplerate.moc"
