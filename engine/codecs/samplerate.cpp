// Sample-rate conversion: the filter design done at set-up and the polyphase filter run per frame.
#include "engine/codecs/samplerate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "foundation/log/tracelog.h"

namespace {

// The prototype low-pass, with time in periods of the lower of the two rates: a sinc cut off at
// kCutoff x half the lower rate under a Kaiser window reaching kHalfSpan periods either side of
// its centre. Of its 2 x kHalfSpan periods, kAheadSpan lie at or after the current input frame
// (what the caller must supply beyond the frames consumed); the rest come from the frames kept
// in the instance. The output lags the newest frame read by kHalfSpan periods.
constexpr double kPi = 3.14159265358979323846;
constexpr double kCutoff = 0.96;
constexpr double kKaiserBeta = 10.0;
constexpr int kHalfSpan = 24;
constexpr int kAheadSpan = 16;
constexpr int kGrid = 256; // prototype table points per period
constexpr int kCoefBits = 28; // every coefficient row sums to 2^28
constexpr int kUnity = 1 << kCoefBits;
constexpr int kBlendBits = 16; // resolution of the blend between two coefficient rows

static_assert(2 * kHalfSpan * (kSrcMaxRate / kSrcMinRate) == kSrcMaxTaps, "tap capacity");
static_assert(kSrcWindowCapacity >= (2 * kSrcMaxTaps - 1) * kSrcMaxChannels, "window capacity");

double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 200; ++k) {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

// h(v) at v = (j - 1) / kGrid periods from the centre; entry 0 mirrors entry 2 (h is even) and
// the entries from kHalfSpan periods on are 0, so a cubic through four entries never leaves it.
struct Prototype
{
    double h[kHalfSpan * kGrid + 4];
};

Prototype buildPrototype()
{
    Prototype p {};
    const double windowScale = 1.0 / besselI0(kKaiserBeta);
    for (int j = 0; j < kHalfSpan * kGrid + 4; ++j) {
        const double v = std::fabs(double(j - 1) / kGrid);
        if (v >= kHalfSpan) {
            p.h[j] = 0.0;
            continue;
        }
        const double x = kPi * kCutoff * v;
        const double sinc = v == 0.0 ? 1.0 : std::sin(x) / x;
        const double w = v / kHalfSpan;
        p.h[j] = sinc * besselI0(kKaiserBeta * std::sqrt(1.0 - w * w)) * windowScale;
    }
    return p;
}

// Built once, before first use; only read afterwards, so every thread may share it.
const Prototype &prototype()
{
    static const Prototype p = buildPrototype();
    return p;
}
// Builds the table while the program loads rather than in the first set-up call.
[[maybe_unused]] const Prototype &g_builtAtLoad = prototype();

// The prototype at |v| periods from its centre (cubic interpolation of the table).
double prototypeAt(const Prototype &p, double v)
{
    v = std::fabs(v);
    if (v >= kHalfSpan)
        return 0.0;
    const double t = v * kGrid;
    const int j = std::min(int(t), kHalfSpan * kGrid - 1);
    const double f = t - j;
    const double p0 = p.h[j];
    const double p1 = p.h[j + 1];
    const double p2 = p.h[j + 2];
    const double p3 = p.h[j + 3];
    return -f * (f - 1) * (f - 2) / 6 * p0 + (f + 1) * (f - 1) * (f - 2) / 2 * p1
        - (f + 1) * f * (f - 2) / 2 * p2 + (f + 1) * f * (f - 1) / 6 * p3;
}

// One row of taps for an output frame at frac input frames past the current one. Tap i reads
// the input frame x - (taps - ahead) + i; stretch is the input frames per period of the lower
// rate (1 when converting up). The row is scaled to sum to exactly 2^28. False when the row
// could overflow the 64-bit accumulator with full-scale input (not with this prototype).
bool fillRow(int *row, int taps, double frac, double stretch, bool sameRate)
{
    if (sameRate) {
        // A cutoff at the full band turns the filter into a plain delay; every frame has frac 0.
        std::fill(row, row + taps, 0);
        row[kHalfSpan - 1] = kUnity;
        return true;
    }
    const Prototype &p = prototype();
    double h[kSrcMaxTaps];
    double sum = 0.0;
    const double perPeriod = 1.0 / stretch;
    const double start = (1.0 - frac) * perPeriod - kHalfSpan; // tap 0, in periods
    for (int i = 0; i < taps; ++i) {
        h[i] = prototypeAt(p, start + i * perPeriod);
        sum += h[i];
    }
    const double scale = kUnity / sum;
    long long total = 0;
    long long magnitude = 0;
    int peak = 0;
    for (int i = 0; i < taps; ++i) {
        const double c = h[i] * scale;
        row[i] = int(c < 0 ? c - 0.5 : c + 0.5); // rounded to nearest (the cast truncates)
        total += row[i];
        magnitude += std::llabs(row[i]);
        if (row[i] > row[peak])
            peak = i;
    }
    row[peak] += int(kUnity - total);
    return magnitude < (1LL << 30);
}

void markUnusable(srcconvinst *inst)
{
    inst->phase = 0;
    inst->phaseSteps = 0;
    inst->phaseAdvance = 0;
    inst->taps = 0;
    inst->ahead = 0;
    inst->rows = 0;
    inst->exactRows = 0;
    inst->windowChannels = 0;
}

bool rateSupported(int rate)
{
    return rate >= kSrcMinRate && rate <= kSrcMaxRate;
}

int prepare(srcconvinst *inst, int inRate, int outRate)
{
    if (!inst)
        return -1;
    markUnusable(inst);
    inst->inRate = inRate;
    inst->outRate = outRate;
    if (!rateSupported(inRate) || !rateSupported(outRate))
        return -1;

    const int common = std::gcd(inRate, outRate);
    const int steps = outRate / common;
    const bool down = inRate > outRate;
    // Converting down, the filter's time scale stretches with the ratio (more taps per output).
    const double stretch = down ? double(inRate) / outRate : 1.0;
    const int taps = down ? int((2LL * kHalfSpan * inRate + outRate - 1) / outRate) : 2 * kHalfSpan;
    const int ahead = down ? int((1LL * kAheadSpan * inRate + outRate - 1) / outRate) : kAheadSpan;
    const bool exact = 1LL * steps * taps <= kSrcCoefCapacity;
    const int rows = exact ? steps : kSrcCoefCapacity / taps;
    for (int r = 0; r < rows; ++r) {
        const double frac = exact ? double(r) / steps : double(r) / (rows - 1);
        if (!fillRow(inst->coefficients + r * taps, taps, frac, stretch, inRate == outRate))
            return -1;
    }
    inst->phaseSteps = steps;
    inst->phaseAdvance = inRate / common;
    inst->taps = taps;
    inst->ahead = ahead;
    inst->rows = rows;
    inst->exactRows = exact ? 1 : 0;
    return 0;
}

// Checks every field the conversion indexes with, so that a record that was never prepared (or
// was overwritten) is refused instead of read out of bounds.
bool usable(const srcconvinst *s)
{
    if (!s || s->phaseSteps < 1 || s->phaseSteps > kSrcMaxRate || s->phaseAdvance < 1
        || s->phaseAdvance > kSrcMaxRate || s->phase < 0 || s->phase >= s->phaseSteps)
        return false;
    if (s->ahead < 1 || s->taps <= s->ahead || s->taps > kSrcMaxTaps)
        return false;
    if (s->exactRows ? s->rows != s->phaseSteps : s->rows < 2)
        return false;
    return 1LL * s->rows * s->taps <= kSrcCoefCapacity && s->windowChannels >= 0
        && s->windowChannels <= kSrcMaxChannels;
}

// Frames a Uni call for outFrames (>= 1) frames reads: up to the look-ahead of its last frame.
long long uniInputFrames(const srcconvinst &s, int outFrames)
{
    const long long lastPosition = s.phase + (outFrames - 1LL) * s.phaseAdvance;
    return lastPosition / s.phaseSteps + s.ahead;
}

long long downTail(const srcconvinst &s)
{
    return std::max(kSrcDownTail, s.ahead - 1);
}

// Frames a Down call produces: every frame whose current input frame x satisfies x + tail <
// inFrames, that is phase + n x advance < (inFrames - tail) x steps.
long long downOutputFrames(const srcconvinst &s, int inFrames)
{
    const long long limit = inFrames - downTail(s);
    if (limit <= 0)
        return 0;
    return (limit * s.phaseSteps - s.phase + s.phaseAdvance - 1) / s.phaseAdvance;
}

// The coefficient row for a phase: stored, or blended from the two stored rows around it into
// scratch (and its sum restored to 2^28, which the blend's rounding may miss by a few).
const int *rowFor(const srcconvinst &s, int phase, int *scratch)
{
    const int taps = s.taps;
    if (s.exactRows)
        return s.coefficients + phase * taps;
    const long long position
        = (static_cast<long long>(phase) * (s.rows - 1) << kBlendBits) / s.phaseSteps;
    const int *a = s.coefficients + (position >> kBlendBits) * taps;
    const int *b = a + taps;
    const long long weight = position & ((1 << kBlendBits) - 1);
    int total = 0;
    for (int i = 0; i < taps; ++i) {
        scratch[i] = a[i] + int(((static_cast<long long>(b[i]) - a[i]) * weight) >> kBlendBits);
        total += scratch[i];
    }
    scratch[taps / 2] += kUnity - total;
    return scratch;
}

// One output frame of C channels from taps input frames starting at frames.
template <int C> inline void filterFrame(const int *coef, int taps, const int *frames, int *out)
{
    long long acc[C] = {};
    for (int i = 0; i < taps; ++i) {
        const long long c = coef[i];
        const int *frame = frames + i * C;
        for (int ch = 0; ch < C; ++ch)
            acc[ch] += c * frame[ch];
    }
    for (int ch = 0; ch < C; ++ch) {
        const long long v = (acc[ch] + (1LL << (kCoefBits - 1))) >> kCoefBits;
        out[ch] = int(std::clamp<long long>(v, -kSrcOutputLimit, kSrcOutputLimit));
    }
}

// Produces count frames (the caller checked that in holds every frame they read and that
// available, the frames of in, covers them) and returns the input frames consumed.
template <int C>
int produce(srcconvinst &s, const int *in, int *out, int count, long long available)
{
    const int taps = s.taps;
    const int ahead = s.ahead;
    const int past = taps - ahead; // frames before the current one, kept in window
    const int steps = s.phaseSteps;
    const int whole = s.phaseAdvance / steps;
    const int rest = s.phaseAdvance % steps;
    int *window = s.window;
    if (s.windowChannels != C) {
        std::fill(window, window + past * C, 0);
        s.windowChannels = C;
    }
    // The kept past followed by the start of the input: the frames whose filter reaches back
    // before in[0] read from here.
    const long long copied = std::min<long long>(available, past + ahead - 1);
    std::memcpy(window + past * C, in, size_t(copied) * C * sizeof(int));

    int scratch[kSrcMaxTaps];
    int phase = s.phase;
    long long x = 0; // current input frame, counted from in[0]
    int n = 0;
    for (; n < count && x < past; ++n) {
        filterFrame<C>(rowFor(s, phase, scratch), taps, window + x * C, out + size_t(n) * C);
        phase += rest;
        x += whole;
        if (phase >= steps) {
            phase -= steps;
            ++x;
        }
    }
    for (; n < count; ++n) {
        filterFrame<C>(rowFor(s, phase, scratch), taps, in + (x - past) * C, out + size_t(n) * C);
        phase += rest;
        x += whole;
        if (phase >= steps) {
            phase -= steps;
            ++x;
        }
    }
    // Keep the past frames of the next call's first frame.
    if (x >= past)
        std::memcpy(window, in + (x - past) * C, size_t(past) * C * sizeof(int));
    else
        std::memmove(window, window + x * C, size_t(past) * C * sizeof(int));
    s.phase = phase;
    return int(x);
}

int produceChannels(
    srcconvinst &s, const int *in, int *out, int count, long long available, int channels)
{
    switch (channels) {
    case 1:
        return produce<1>(s, in, out, count, available);
    case 2:
        return produce<2>(s, in, out, count, available);
    case 3:
        return produce<3>(s, in, out, count, available);
    case 4:
        return produce<4>(s, in, out, count, available);
    case 5:
        return produce<5>(s, in, out, count, available);
    case 6:
        return produce<6>(s, in, out, count, available);
    case 7:
        return produce<7>(s, in, out, count, available);
    case 8:
        return produce<8>(s, in, out, count, available);
    default:
        return 0;
    }
}

int convertUni(const int *in, int *out, int outFrames, srcconvinst *inst, int channels)
{
    if (!out || outFrames <= 0 || channels < 1 || channels > kSrcMaxChannels
        || 1LL * outFrames * channels > INT_MAX)
        return 0;
    if (!in || !usable(inst)) {
        std::fill(out, out + size_t(outFrames) * channels, 0);
        return 0;
    }
    const long long needed = uniInputFrames(*inst, outFrames);
    if (needed * channels > INT_MAX)
        return 0;
    return produceChannels(*inst, in, out, outFrames, needed, channels);
}

int convertDown(
    const int *in, int *out, int inFrames, int *outFrames, srcconvinst *inst, int channels)
{
    if (!outFrames)
        return 0;
    *outFrames = 0;
    if (!in || !out || channels < 1 || channels > kSrcMaxChannels || !usable(inst))
        return 0;
    const long long count = downOutputFrames(*inst, inFrames);
    if (count <= 0 || count * channels > INT_MAX || 1LL * inFrames * channels > INT_MAX)
        return 0;
    const int consumed = produceChannels(*inst, in, out, int(count), inFrames, channels);
    *outFrames = int(count);
    return consumed;
}

} // namespace

int InitSRCUni(srcconvinst *inst, int inRate, int outRate)
{
    if (!inst)
        return -1;
    const int result = prepare(inst, inRate, outRate);
    inst->staged = 0;
    if (result != 0)
        TraceL(3, "SRC rates not supported: %d to %d", inRate, outRate);
    else if (outRate <= 32000)
        TraceL(3, "changing SRC");
    else
        TraceL(3, "copying original SRC");
    return result;
}

int DoSRCUni(int *in, int *out, int outFrames, srcconvinst *inst)
{
    return convertUni(in, out, outFrames, inst, 1);
}

int DoSRCUnis(int *in, int *out, int outFrames, srcconvinst *inst)
{
    return convertUni(in, out, outFrames, inst, 2);
}

int DoSRCUniMChn(int *in, int *out, int outFrames, srcconvinst *inst, int channels)
{
    return convertUni(in, out, outFrames, inst, channels);
}

int InitSRCDown(srcconvinst *inst, int inRate, int outRate)
{
    return prepare(inst, inRate, outRate);
}

int DoSRCDownr(int *in, int *out, int inFrames, int *outFrames, srcconvinst *inst)
{
    return convertDown(in, out, inFrames, outFrames, inst, 1);
}

int DoSRCDownrs(int *in, int *out, int inFrames, int *outFrames, srcconvinst *inst)
{
    return convertDown(in, out, inFrames, outFrames, inst, 2);
}

int DoSRCDownrMchn(int *in, int *out, int inFrames, int *outFrames, srcconvinst *inst, int channels)
{
    return convertDown(in, out, inFrames, outFrames, inst, channels);
}

int srcUniInputFrames(const srcconvinst *inst, int outFrames)
{
    if (!usable(inst))
        return -1;
    if (outFrames <= 0)
        return 0;
    const long long needed = uniInputFrames(*inst, outFrames);
    return needed > INT_MAX ? -1 : int(needed);
}

int srcDownOutputFrames(const srcconvinst *inst, int inFrames)
{
    if (!usable(inst))
        return -1;
    const long long count = downOutputFrames(*inst, inFrames);
    return count > INT_MAX ? -1 : int(count);
}
