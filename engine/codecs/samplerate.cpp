// Sample-rate conversion: the filter design done at set-up and the polyphase filter run per frame.
#include "engine/codecs/samplerate.h"

#include <algorithm>
#include <atomic>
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
    inst->groupSpan = 0;
    inst->foldCentre = 0;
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

// Input frames a group of output frames reads: the taps of its last frame, which lies up to
// (steps - 1 + (kSrcGroupFrames - 1) x advance) / steps input frames past its first.
int groupSpanFor(int steps, int advance, int taps)
{
    return taps + int((steps - 1 + (kSrcGroupFrames - 1LL) * advance) / steps);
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
    for (int i = 0; i < rows * taps; ++i)
        inst->coefficientsD[i] = inst->coefficients[i];
    const int advance = inRate / common;
    const int span = groupSpanFor(steps, advance, taps);
    if (exact && inRate != outRate && 1LL * steps * span * kSrcGroupFrames <= kSrcGroupCapacity) {
        std::fill(inst->groupD, inst->groupD + size_t(steps) * span * kSrcGroupFrames, 0.0);
        for (int p = 0; p < steps; ++p) {
            double *group = inst->groupD + size_t(p) * span * kSrcGroupFrames;
            int phase = p;
            int offset = 0;
            for (int l = 0; l < kSrcGroupFrames; ++l) {
                const int *row = inst->coefficients + phase * taps;
                for (int i = 0; i < taps; ++i)
                    group[(offset + i) * kSrcGroupFrames + l] = row[i];
                phase += advance;
                offset += phase / steps;
                phase %= steps;
            }
        }
        inst->groupSpan = span;
    }
    if (steps == 1 && inRate != outRate && taps % 2 == 0 && inst->coefficients[taps - 1] == 0) {
        const int centre = taps / 2 - 1;
        bool symmetric = true;
        for (int k = 1; k <= centre && symmetric; ++k)
            symmetric = inst->coefficients[centre - k] == inst->coefficients[centre + k];
        inst->foldCentre = symmetric ? centre : 0;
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
    if (s->groupSpan != 0
        && (!s->exactRows || s->groupSpan != groupSpanFor(s->phaseSteps, s->phaseAdvance, s->taps)
            || 1LL * s->phaseSteps * s->groupSpan * kSrcGroupFrames > kSrcGroupCapacity))
        return false;
    if (s->foldCentre != 0 && (s->phaseSteps != 1 || 2 * s->foldCentre + 2 != s->taps))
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
// scratch (and its sum restored to 2^28, which the blend's rounding may miss by a few), as doubles.
const double *rowFor(const srcconvinst &s, int phase, int *scratch, double *scratchD)
{
    const int taps = s.taps;
    if (s.exactRows)
        return s.coefficientsD + phase * taps;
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
    for (int i = 0; i < taps; ++i)
        scratchD[i] = scratch[i];
    return scratchD;
}

// Vectors of two doubles (SSE2 on x86-64, NEON on arm64: every build has them) and of four
// (AVX on x86-64, used only where the processor reports it, see produceChannels).
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
template <int W> struct Lanes;
template <> struct Lanes<2>
{
    using type = Pair;
};
template <> struct Lanes<4>
{
    using type = Quad;
};

// An accumulated sum (in units of 2^-28 of a sample) rounded half up to a sample, limited to
// +-kSrcOutputLimit: the same as (sum + 2^27) >> 28 on the exact integer sum.
inline int outputSample(double sum)
{
    const double y = sum * (1.0 / kUnity) + 0.5;
    if (y >= kSrcOutputLimit + 1.0)
        return kSrcOutputLimit;
    if (y < -double(kSrcOutputLimit))
        return -kSrcOutputLimit;
    long long t = static_cast<long long>(y);
    if (double(t) > y)
        --t; // the cast truncates toward zero; the rounding wants the floor
    return int(t);
}

// outputSample for every lane of a vector of W sums: the same limits and the same floor (the
// truncating conversion, less one where it rounded up).
template <int W>
[[gnu::always_inline]] inline void outputSamples(const typename Lanes<W>::type &sum, int *out)
{
    using V = typename Lanes<W>::type;
    typedef int I __attribute__((vector_size(4 * W)));
    const V limit = V {} + double(kSrcOutputLimit);
    V y = sum * (1.0 / kUnity) + 0.5;
    y = y > limit ? limit : y;
    y = y < -limit ? -limit : y;
    I t = __builtin_convertvector(y, I);
    t += __builtin_convertvector(__builtin_convertvector(t, V) > y, I);
    std::memcpy(out, &t, sizeof t);
}

// One output frame of C channels from taps input frames starting at frames, with vectors of W
// doubles. A product of a 28-bit coefficient and a 32-bit sample rounds to 53 bits, and the
// partial sums stay below 2^61, so the sum of the longest row misses the exact integer sum by
// less than 2^-12 of an output step (a constant input keeps its exact value). Mono sums runs of
// taps in separate lanes; two channels in four lanes take two taps per vector; more channels
// keep one lane per channel. Several accumulators take turns, so the loop is bound by
// throughput, not by the latency of one add. Vectors are only local values here, never passed.
template <int C, int W>
[[gnu::always_inline]] inline void filterFrame(
    const double *coef, int taps, const double *frames, int *out)
{
    using V = typename Lanes<W>::type;
    if constexpr (C == 1 || W % C == 0) {
        // Mono, or two channels in four lanes: each vector holds kPerVector taps.
        constexpr int kPerVector = W / C;
        const auto coefVector = [coef](int from, V &c) {
            if constexpr (C == 1) {
                std::memcpy(&c, coef + from, sizeof c);
            } else {
                for (int l = 0; l < W; ++l)
                    c[l] = coef[from + l / C];
            }
        };
        V a0 = {}, a1 = {}, a2 = {}, a3 = {};
        int i = 0;
        for (; i + 4 * kPerVector <= taps; i += 4 * kPerVector) {
            V c0, c1, c2, c3, x0, x1, x2, x3;
            coefVector(i, c0);
            coefVector(i + kPerVector, c1);
            coefVector(i + 2 * kPerVector, c2);
            coefVector(i + 3 * kPerVector, c3);
            std::memcpy(&x0, frames + i * C, sizeof x0);
            std::memcpy(&x1, frames + i * C + W, sizeof x1);
            std::memcpy(&x2, frames + i * C + 2 * W, sizeof x2);
            std::memcpy(&x3, frames + i * C + 3 * W, sizeof x3);
            a0 += c0 * x0;
            a1 += c1 * x1;
            a2 += c2 * x2;
            a3 += c3 * x3;
        }
        for (; i + kPerVector <= taps; i += kPerVector) {
            V c0, x0;
            coefVector(i, c0);
            std::memcpy(&x0, frames + i * C, sizeof x0);
            a0 += c0 * x0;
        }
        const V sum = (a0 + a1) + (a2 + a3);
        double total[C] = {};
        for (int l = 0; l < W; ++l)
            total[l % C] += sum[l];
        for (; i < taps; ++i)
            for (int ch = 0; ch < C; ++ch)
                total[ch] += coef[i] * frames[i * C + ch];
        for (int ch = 0; ch < C; ++ch)
            out[ch] = outputSample(total[ch]);
    } else if constexpr (C % W == 0) {
        constexpr int kVectors = C / W; // vectors per frame
        constexpr int kSteps = kVectors >= 3 ? 2 : 4 / kVectors; // taps summed side by side
        V acc[kSteps][kVectors] = {};
        int i = 0;
        for (; i + kSteps <= taps; i += kSteps) {
            for (int u = 0; u < kSteps; ++u) {
                V c;
                for (int l = 0; l < W; ++l)
                    c[l] = coef[i + u];
                const double *frame = frames + (i + u) * C;
                for (int v = 0; v < kVectors; ++v) {
                    V x;
                    std::memcpy(&x, frame + W * v, sizeof x);
                    acc[u][v] += c * x;
                }
            }
        }
        for (; i < taps; ++i) {
            V c;
            for (int l = 0; l < W; ++l)
                c[l] = coef[i];
            const double *frame = frames + i * C;
            for (int v = 0; v < kVectors; ++v) {
                V x;
                std::memcpy(&x, frame + W * v, sizeof x);
                acc[0][v] += c * x;
            }
        }
        for (int v = 0; v < kVectors; ++v) {
            V sum = acc[0][v];
            for (int u = 1; u < kSteps; ++u)
                sum += acc[u][v];
            for (int l = 0; l < W; ++l)
                out[W * v + l] = outputSample(sum[l]);
        }
    } else {
        double acc[C] = {};
        for (int i = 0; i < taps; ++i) {
            const double c = coef[i];
            const double *frame = frames + i * C;
            for (int ch = 0; ch < C; ++ch)
                acc[ch] += c * frame[ch];
        }
        for (int ch = 0; ch < C; ++ch)
            out[ch] = outputSample(acc[ch]);
    }
}

// Whether filterGroup serves C channels with vectors of W doubles: up to 3 channels with the
// group's output frames across the lanes, or whole vectors of channels (at most two a frame).
template <int C, int W> constexpr bool kGroups = C <= 3 || (C % W == 0 && C / W <= 2);

// kSrcGroupFrames output frames of C channels at once from one group of coefficients (span input
// frames from frames on; entries a frame's own row does not reach are zero). Every input value
// read is used for all the group's frames, and no sum across lanes is needed. The sums are
// the exact integer sums within the bound given at filterFrame, in another order.
template <int C, int W>
[[gnu::always_inline]] inline void filterGroup(
    const double *group, int span, const double *frames, int *out)
{
    using V = typename Lanes<W>::type;
    constexpr int kL = kSrcGroupFrames;
    if constexpr (C <= 3) {
        // Lanes across the group's frames, each input value broadcast.
        constexpr int kVectors = kL / W;
        constexpr int kChains = C * kVectors >= 8 ? 1 : 8 / (C * kVectors);
        V acc[kChains][C][kVectors] = {};
        const auto step = [&](int j, int u) {
            const double *g = group + j * kL;
            const double *frame = frames + j * C;
            for (int v = 0; v < kVectors; ++v) {
                V gv;
                std::memcpy(&gv, g + v * W, sizeof gv);
                for (int ch = 0; ch < C; ++ch)
                    acc[u][ch][v] += gv * frame[ch];
            }
        };
        int j = 0;
        for (; j + kChains <= span; j += kChains)
            for (int u = 0; u < kChains; ++u)
                step(j + u, u);
        for (; j < span; ++j)
            step(j, 0);
        for (int ch = 0; ch < C; ++ch)
            for (int v = 0; v < kVectors; ++v) {
                V sum = acc[0][ch][v];
                for (int u = 1; u < kChains; ++u)
                    sum += acc[u][ch][v];
                if constexpr (C == 1) {
                    outputSamples<W>(sum, out + v * W);
                } else {
                    int samples[W];
                    outputSamples<W>(sum, samples);
                    for (int l = 0; l < W; ++l)
                        out[(v * W + l) * C + ch] = samples[l];
                }
            }
    } else {
        // Lanes across channels, each coefficient broadcast.
        constexpr int kVectors = C / W;
        V acc[kL][kVectors] = {};
        for (int j = 0; j < span; ++j) {
            const double *g = group + j * kL;
            V x[kVectors];
            for (int v = 0; v < kVectors; ++v)
                std::memcpy(&x[v], frames + j * C + v * W, sizeof x[v]);
            for (int l = 0; l < kL; ++l)
                for (int v = 0; v < kVectors; ++v)
                    acc[l][v] += g[l] * x[v];
        }
        for (int l = 0; l < kL; ++l)
            for (int v = 0; v < kVectors; ++v)
                outputSamples<W>(acc[l][v], out + l * C + v * W);
    }
}

// produce for a folded filter (see foldCentre) and one or two channels. The run holds the input
// split by channel and by the frame's place in the ratio R (stream r of a channel holds the
// frames r, r + R, r + 2R, ...), so that the same tap of consecutive output frames lies in
// consecutive doubles: kOut output frames are summed side by side, each symmetric pair of
// taps with one product of their added inputs. The sums are the exact integer sums within the
// bound given at filterFrame.
template <int C, int W>
[[gnu::always_inline]] inline int produceFolded(
    srcconvinst &s, const int *in, int *out, int count, long long available)
{
    using V = typename Lanes<W>::type;
    // Vectors of sums in flight: eight with four doubles a vector, four with two (as measured:
    // eight ran faster than four with AVX2 and slower with two doubles a vector).
    constexpr int kSums = W == 4 ? 8 : 4;
    constexpr int kOut = kSums / C * W; // output frames side by side
    constexpr int kVectors = kOut / W;
    constexpr int kChains = C * kVectors >= 4 ? 1 : 4 / (C * kVectors);
    const int taps = s.taps;
    const int ahead = s.ahead;
    const int past = taps - ahead;
    const int ratio = s.phaseAdvance;
    const int centre = s.foldCentre;
    int *window = s.window;
    if (s.windowChannels != C) {
        std::fill(window, window + past * C, 0);
        s.windowChannels = C;
    }
    const long long copied = std::min<long long>(available, past + ahead - 1);
    std::memcpy(window + past * C, in, size_t(copied) * C * sizeof(int));

    const double *coef = s.coefficientsD;
    const int stream = kSrcRunSamples / (C * ratio); // doubles per stream
    const int channelStride = stream * ratio;
    // Where tap a of the first output frame of a block lies in the run, relative to the
    // block's start in its streams.
    const auto offset = [ratio, stream](int a) { return (a % ratio) * stream + a / ratio; };
    double *run = s.runD;
    long long x = 0;
    int n = 0;
    while (n < count) {
        const long long first = x - past;
        const int frames = int(std::min<long long>(1LL * stream * ratio, available - first));
        // The frames before in[0] (from the window) one by one, the rest stream by stream.
        const int fromWindow = int(std::clamp<long long>(-first, 0, frames));
        for (int j = 0; j < fromWindow; ++j) {
            const int *frame = window + (first + j + past) * C;
            double *slot = run + (j % ratio) * stream + j / ratio;
            for (int ch = 0; ch < C; ++ch)
                slot[ch * channelStride] = frame[ch];
        }
        for (int r = 0; r < ratio; ++r) {
            const int from = fromWindow + (r - fromWindow % ratio + ratio) % ratio;
            if (from >= frames)
                continue;
            const int *src = in + (first + from) * C;
            double *dst = run + r * stream + from / ratio;
            const int values = (frames - from + ratio - 1) / ratio;
            for (int ch = 0; ch < C; ++ch)
                for (int i = 0; i < values; ++i)
                    dst[ch * channelStride + i] = src[size_t(i) * ratio * C + ch];
        }
        while (n < count) {
            const long long start = x - past - first; // a multiple of the ratio
            if (start + taps > frames)
                break;
            const double *base = run + start / ratio;
            if (count - n >= kOut) {
                // The caller supplies the input of every frame asked for: a block the run does
                // not hold is in the next run.
                if (start + 1LL * (kOut - 1) * ratio + taps > frames)
                    break;
                V acc[kChains][C][kVectors] = {};
                // The pairs k = k0, k0 + ratio, ...: taps centre - k of one stream, taps
                // centre + k of another, each a double further per step.
                for (int k0 = 1; k0 <= std::min(ratio, centre); ++k0) {
                    const double *lo = base + offset(centre - k0);
                    const double *hi = base + offset(centre + k0);
                    const double *c = coef + centre - k0;
                    const int pairs = (centre - k0) / ratio + 1;
                    const auto pair = [&](int t, int u) {
                        const double weight = c[-t * ratio];
                        for (int ch = 0; ch < C; ++ch)
                            for (int v = 0; v < kVectors; ++v) {
                                V a, b;
                                std::memcpy(&a, lo + ch * channelStride - t + v * W, sizeof a);
                                std::memcpy(&b, hi + ch * channelStride + t + v * W, sizeof b);
                                acc[u][ch][v] += weight * (a + b);
                            }
                    };
                    int t = 0;
                    for (; t + kChains <= pairs; t += kChains)
                        for (int u = 0; u < kChains; ++u)
                            pair(t + u, u);
                    for (; t < pairs; ++t)
                        pair(t, 0);
                }
                for (int ch = 0; ch < C; ++ch) {
                    const double *mid = base + ch * channelStride + offset(centre);
                    for (int v = 0; v < kVectors; ++v) {
                        V a;
                        std::memcpy(&a, mid + v * W, sizeof a);
                        V sum = acc[0][ch][v] + coef[centre] * a;
                        for (int u = 1; u < kChains; ++u)
                            sum += acc[u][ch][v];
                        if constexpr (C == 1) {
                            outputSamples<W>(sum, out + size_t(n) + v * W);
                        } else {
                            int samples[W];
                            outputSamples<W>(sum, samples);
                            for (int l = 0; l < W; ++l)
                                out[(size_t(n) + v * W + l) * C + ch] = samples[l];
                        }
                    }
                }
                x += 1LL * kOut * ratio;
                n += kOut;
                continue;
            }
            for (int ch = 0; ch < C; ++ch) {
                const double *frame0 = base + ch * channelStride;
                double total = coef[centre] * frame0[offset(centre)];
                for (int k = 1; k <= centre; ++k)
                    total += coef[centre - k]
                        * (frame0[offset(centre - k)] + frame0[offset(centre + k)]);
                out[size_t(n) * C + ch] = outputSample(total);
            }
            x += ratio;
            ++n;
        }
    }
    if (x >= past)
        std::memcpy(window, in + (x - past) * C, size_t(past) * C * sizeof(int));
    else
        std::memmove(window, window + x * C, size_t(past) * C * sizeof(int));
    return int(x);
}

// Produces count frames (the caller checked that in holds every frame they read and that
// available, the frames of in, covers them) and returns the input frames consumed.
template <int C, int W>
[[gnu::always_inline]] inline int produce(
    srcconvinst &s, const int *in, int *out, int count, long long available)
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
    if constexpr (C <= 2) {
        if (s.foldCentre != 0)
            return produceFolded<C, W>(s, in, out, count, available);
    }
    const long long copied = std::min<long long>(available, past + ahead - 1);
    std::memcpy(window + past * C, in, size_t(copied) * C * sizeof(int));

    int scratch[kSrcMaxTaps];
    double scratchD[kSrcMaxTaps];
    int phase = s.phase;
    long long x = 0; // current input frame, counted from in[0]
    int n = 0;
    // Each input frame is read by many output frames: the frames are converted to doubles once,
    // a run of them at a time into the instance's buffer, and the filter reads the run. Frame j
    // of the run is frame first + j of the kept past (before in[0]) followed by the input.
    double *run = s.runD;
    constexpr int kRunFrames = kSrcRunSamples / C;
    static_assert(kRunFrames >= kSrcMaxTaps, "a run holds the longest filter");
    while (n < count) {
        const long long first = x - past;
        // The caller's input holds every frame the remaining outputs read, so the run holds at
        // least the taps of the next output.
        const int frames = int(std::min<long long>(kRunFrames, available - first));
        // Frames before in[0] from the window, the rest from in, in two plain loops.
        const int fromWindow = int(std::clamp<long long>(-first, 0, frames));
        if (fromWindow > 0) {
            const int *windowFrom = window + (first + past) * C;
            for (int i = 0; i < fromWindow * C; ++i)
                run[i] = windowFrom[i];
        }
        const int *inFrom = in + (first + fromWindow) * C;
        double *runFrom = run + fromWindow * C;
        for (int i = 0; i < (frames - fromWindow) * C; ++i)
            runFrom[i] = inFrom[i];
        while (n < count && x - past + taps <= first + frames) {
            const double *frames0 = run + (x - past - first) * C;
            if constexpr (kGroups<C, W>) {
                if (s.groupSpan != 0 && count - n >= kSrcGroupFrames) {
                    // Where the group's last frame starts, and the phase after the group.
                    int p = phase;
                    long long last = x;
                    for (int l = 0; l < kSrcGroupFrames - 1; ++l) {
                        p += rest;
                        last += whole + (p >= steps ? 1 : 0);
                        p -= p >= steps ? steps : 0;
                    }
                    if (last - past + taps <= first + frames) {
                        filterGroup<C, W>(s.groupD + size_t(phase) * s.groupSpan * kSrcGroupFrames,
                            taps + int(last - x), frames0, out + size_t(n) * C);
                        p += rest;
                        x = last + whole + (p >= steps ? 1 : 0);
                        phase = p >= steps ? p - steps : p;
                        n += kSrcGroupFrames;
                        continue;
                    }
                }
            }
            filterFrame<C, W>(
                rowFor(s, phase, scratch, scratchD), taps, frames0, out + size_t(n) * C);
            phase += rest;
            x += whole;
            if (phase >= steps) {
                phase -= steps;
                ++x;
            }
            ++n;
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
        return produce<1, 2>(s, in, out, count, available);
    case 2:
        return produce<2, 2>(s, in, out, count, available);
    case 3:
        return produce<3, 2>(s, in, out, count, available);
    case 4:
        return produce<4, 2>(s, in, out, count, available);
    case 5:
        return produce<5, 2>(s, in, out, count, available);
    case 6:
        return produce<6, 2>(s, in, out, count, available);
    case 7:
        return produce<7, 2>(s, in, out, count, available);
    case 8:
        return produce<8, 2>(s, in, out, count, available);
    default:
        return 0;
    }
}

std::atomic<bool> g_baselineOnly { false };

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same with four doubles per vector and fused multiply-adds, for processors that have them;
// the build itself assumes only the x86-64 baseline.
__attribute__((target("avx2,fma"))) int produceChannelsWide(
    srcconvinst &s, const int *in, int *out, int count, long long available, int channels)
{
    switch (channels) {
    case 1:
        return produce<1, 4>(s, in, out, count, available);
    case 2:
        return produce<2, 4>(s, in, out, count, available);
    case 4:
        return produce<4, 4>(s, in, out, count, available);
    case 8:
        return produce<8, 4>(s, in, out, count, available);
    default:
        return produceChannels(s, in, out, count, available, channels);
    }
}

// Asked once while the program loads (the processor's features are read first, as this may run
// before any other initialiser).
const bool g_wideVectors = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}();

int produceAny(
    srcconvinst &s, const int *in, int *out, int count, long long available, int channels)
{
    return g_wideVectors && !g_baselineOnly.load(std::memory_order_relaxed)
        ? produceChannelsWide(s, in, out, count, available, channels)
        : produceChannels(s, in, out, count, available, channels);
}
#else
int produceAny(
    srcconvinst &s, const int *in, int *out, int count, long long available, int channels)
{
    return produceChannels(s, in, out, count, available, channels);
}
#endif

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
    return produceAny(*inst, in, out, outFrames, needed, channels);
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
    const int consumed = produceAny(*inst, in, out, int(count), inFrames, channels);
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

void srcPreferBaseline(bool on)
{
    g_baselineOnly.store(on, std::memory_order_relaxed);
}

int srcDownOutputFrames(const srcconvinst *inst, int inFrames)
{
    if (!usable(inst))
        return -1;
    const long long count = downOutputFrames(*inst, inFrames);
    return count > INT_MAX ? -1 : int(count);
}
