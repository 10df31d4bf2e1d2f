// G.722 at 64 kbit/s: decimation filter, sub-band ADPCM encoder and decoder, engine entry points.
#include "engine/codecs/g722.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr int kRingSize = 27;
constexpr int kGroup = 6; // 48 kHz samples per code byte

// Low-pass 3:1 decimation filter, 27 taps, symmetric, applied with a shift by 15 (sum 31091:
// a DC gain of 0.949, -0.46 dB).
constexpr std::array<int, kRingSize> makeFilter()
{
    constexpr int half[14]
        = { -480, -869, -585, 260, 1066, 1134, 204, -1222, -2069, -1312, 1321, 5034, 8280, 9567 };
    std::array<int, kRingSize> g {};
    for (int k = 0; k < 14; ++k) {
        g[k] = half[k];
        g[kRingSize - 1 - k] = half[k];
    }
    return g;
}
constexpr std::array<int, kRingSize> kFilter = makeFilter();

// ITU-T G.722 tables.

// Quadrature mirror filter coefficients h(0) to h(23).
constexpr int kQmf[24] = { 3, -11, -11, 53, 12, -156, 32, 362, -210, -805, 951, 3876, 3876, 951,
    -805, -210, 362, 32, -156, 12, 53, -11, -11, 3 };

// The same split into the taps of the two receive delay lines.
constexpr std::array<int16_t, 12> qmfTaps(int parity)
{
    std::array<int16_t, 12> t {};
    for (int i = 0; i < 12; ++i)
        t[size_t(i)] = static_cast<int16_t>(kQmf[2 * i + parity]);
    return t;
}
constexpr std::array<int16_t, 12> kQmfEven = qmfTaps(0);
constexpr std::array<int16_t, 12> kQmfOdd = qmfTaps(1);

// Lower-band 6-bit quantiser decision levels Q6(0) to Q6(29); interval m (1 to 30) is
// Q6(m - 1) <= |e| < Q6(m) in units of the step / 4096, Q6(30) being infinite.
constexpr int kQ6[30] = { 0, 35, 72, 110, 150, 190, 233, 276, 323, 370, 422, 473, 530, 587, 650,
    714, 786, 858, 940, 1023, 1121, 1219, 1339, 1458, 1612, 1765, 1980, 2195, 2557, 2919 };
// Output code of interval m for a negative and for a positive difference (index 0 unused).
constexpr int kIln[31] = { 0, 63, 62, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
    16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4 };
constexpr int kIlp[31] = { 0, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45,
    44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32 };
// 6-bit inverse quantiser output magnitude of interval m (index m - 1).
constexpr int kQq6[30] = { 17, 54, 91, 130, 170, 211, 254, 300, 347, 396, 447, 501, 558, 618, 682,
    750, 822, 899, 982, 1072, 1170, 1279, 1399, 1535, 1689, 1873, 2088, 2376, 2738, 3101 };

// 6-bit code → signed inverse quantiser output. The four codes no encoder emits (0 to 3) decode
// as the smallest negative level.
constexpr std::array<int, 64> makeQq6Table()
{
    std::array<int, 64> t {};
    for (int c = 0; c < 4; ++c)
        t[c] = -kQq6[0];
    for (int m = 1; m <= 30; ++m) {
        t[kIln[m]] = -kQq6[m - 1];
        t[kIlp[m]] = kQq6[m - 1];
    }
    return t;
}
constexpr std::array<int, 64> kQq6Signed = makeQq6Table();

// 4-bit inverse quantiser (the top four bits of the lower-band code drive the predictor).
constexpr int kQq4[16]
    = { 0, -2557, -1612, -1121, -786, -530, -323, -150, 2557, 1612, 1121, 786, 530, 323, 150, 0 };
// Lower-band log scale factor multipliers, indexed through the 4-bit code.
constexpr int kWl[8] = { -60, -30, 58, 172, 334, 538, 1198, 3042 };
constexpr int kRl42[16] = { 0, 7, 6, 5, 4, 3, 2, 1, 7, 6, 5, 4, 3, 2, 1, 0 };
// Log to linear: 2048 × 2^(i / 32).
constexpr int kIlb[32] = { 2048, 2093, 2139, 2186, 2233, 2282, 2332, 2383, 2435, 2489, 2543, 2599,
    2656, 2714, 2774, 2834, 2896, 2960, 3025, 3091, 3158, 3228, 3298, 3371, 3444, 3520, 3597, 3676,
    3756, 3838, 3922, 4008 };

// Higher band: decision level, codes, inverse quantiser and log scale factor multipliers.
constexpr int kQ2 = 564;
constexpr int kIhn[3] = { 0, 1, 0 };
constexpr int kIhp[3] = { 0, 3, 2 };
constexpr int kQq2[4] = { -926, -202, 926, 202 };
constexpr int kWh[3] = { 0, -214, 798 };
constexpr int kRh2[4] = { 2, 1, 2, 1 };

constexpr int kLowNbMax = 18432;
constexpr int kHighNbMax = 22528;

// The reference works in 16-bit words with saturating additions; these keep its results.
inline int sat16(int x)
{
    return x > 32767 ? 32767 : (x < -32768 ? -32768 : x);
}

inline int mult(int a, int b)
{
    return sat16((a * b) >> 15);
}

// mult(x, 32640) and mult(x, 32512) for any 16-bit x, without the multiply: the predictor
// coefficients' leakage of 1/256 and 1/128 (x + floor(-x / 256) is exactly (x x 32640) >> 15).
inline int leak256(int x)
{
    return x + ((-x) >> 8);
}

inline int leak128(int x)
{
    return x + ((-x) >> 7);
}

inline int clamp15(int x)
{
    return x > 16383 ? 16383 : (x < -16384 ? -16384 : x);
}

// Magnitude used by both quantisers: ones' complement for negative differences.
inline int magnitude(int e)
{
    return e >= 0 ? e : -(e + 1);
}

// Log scale factor to quantiser step; shift is 8 for the lower band, 10 for the higher.
constexpr int scaleStep(int nb, int shift)
{
    const int wd1 = (nb >> 6) & 31;
    const int wd2 = shift - (nb >> 11);
    const int wd3 = wd2 < 0 ? kIlb[wd1] << -wd2 : kIlb[wd1] >> wd2;
    return wd3 << 2;
}

// The step depends on nb / 64 only: scaleStep for every value of it up to the band's limit.
template <int kShift, int kNbMax> constexpr std::array<int, kNbMax / 64 + 1> makeSteps()
{
    std::array<int, kNbMax / 64 + 1> t {};
    for (int i = 0; i <= kNbMax / 64; ++i)
        t[size_t(i)] = scaleStep(i * 64, kShift);
    return t;
}
constexpr auto kLowSteps = makeSteps<8, kLowNbMax>();
constexpr auto kHighSteps = makeSteps<10, kHighNbMax>();

inline void adaptLowScale(tk::G722Band &band, int code4)
{
    int nb = ((band.nb * 127) >> 7) + kWl[kRl42[code4]];
    nb = nb < 0 ? 0 : (nb > kLowNbMax ? kLowNbMax : nb);
    band.nb = nb;
    band.det = kLowSteps[size_t(nb >> 6)];
}

inline void adaptHighScale(tk::G722Band &band, int ih)
{
    int nb = ((band.nb * 127) >> 7) + kWh[kRh2[ih]];
    nb = nb < 0 ? 0 : (nb > kHighNbMax ? kHighNbMax : nb);
    band.nb = nb;
    band.det = kHighSteps[size_t(nb >> 6)];
}

// Reconstruction, pole and zero predictor adaptation and the next prediction, from the band's
// quantised difference d.
[[gnu::always_inline]] inline void adaptPredictor(tk::G722Band &band, int d)
{
    band.d[0] = d;
    // The reconstructed signal is only read doubled and saturated, so it is kept that way.
    band.r[0] = sat16(sat16(band.s + d) * 2);
    // Only the signs of the partial reconstructions are used (the sign of the saturated sum
    // is that of the sum): -1 for negative, 0 otherwise.
    band.p[0] = band.sz + d < 0 ? -1 : 0;

    // Second pole coefficient.
    const int sg0 = band.p[0];
    const int sg1 = band.p[1];
    const int sg2 = band.p[2];
    const int a1x4 = sat16(band.a[1] * 4);
    int wd2 = sg0 == sg1 ? sat16(-a1x4) : a1x4;
    wd2 >>= 7;
    const int wd3 = sg0 == sg2 ? 128 : -128;
    // |wd2 + wd3| <= 384 and |a2| <= 12288: the sums the reference saturates stay in 16 bits.
    int a2 = wd2 + wd3 + leak128(band.a[2]);
    a2 = a2 > 12288 ? 12288 : (a2 < -12288 ? -12288 : a2);

    // First pole coefficient, bounded by the second (|a1| <= 27648, so no saturation either).
    int a1 = (sg0 == sg1 ? 192 : -192) + leak256(band.a[1]);
    const int bound = 15360 - a2;
    a1 = a1 > bound ? bound : (a1 < -bound ? -bound : a1);

    // Zero coefficients.
    const int step = d == 0 ? 0 : 128;
    const int sgd = d >> 15;
    // b - floor(b / 256) + or - 128 stays within 16 bits for every 16-bit b: no saturation.
    for (int i = 1; i <= 6; ++i) {
        const int sgi = band.d[i] >> 15;
        band.b[i] = (sgi == sgd ? step : -step) + leak256(band.b[i]);
    }

    // Delays.
    for (int i = 6; i > 0; --i)
        band.d[i] = band.d[i - 1];
    band.r[2] = band.r[1];
    band.r[1] = band.r[0];
    band.p[2] = band.p[1];
    band.p[1] = band.p[0];
    band.a[1] = a1;
    band.a[2] = a2;

    // Prediction for the next sample.
    // |a1| <= 15360 + 12288 and |a2| <= 12288: these products never need mult's saturation.
    const int sp = sat16(((band.a[1] * band.r[1]) >> 15) + ((band.a[2] * band.r[2]) >> 15));
    // The six products are independent; only their running sum saturates at each step. When
    // no partial sum leaves 16 bits (nearly always) that is the plain sum, without the chain of
    // saturations. A quantised difference is at most 16384 x 2557 / 4096 in magnitude (the
    // largest step times the largest level), so doubling it never saturates and no product
    // reaches mult's saturation.
    int product[6];
    int partial = 0;
    int outside = 0;
    for (int i = 0; i < 6; ++i) {
        product[i] = (band.d[6 - i] * 2 * band.b[6 - i]) >> 15;
        partial += product[i];
        outside |= partial + 32768;
    }
    int sz = partial;
    if (outside >> 16) {
        sz = 0;
        for (int i = 0; i < 6; ++i)
            sz = sat16(sz + product[i]);
    }
    band.sz = sz;
    band.s = sat16(sp + sz);
}

void resetBand(tk::G722Band &band, int det)
{
    band = tk::G722Band();
    band.det = det;
}

// A 32-bit engine sample rounded to 16 bits; the top of the range saturates instead of wrapping.
inline int roundTo16(int x)
{
    const int v = static_cast<int>((static_cast<int64_t>(x) + 32768) >> 16);
    return v > 32767 ? 32767 : v;
}

// Three 48 kHz samples into the ring, one 16 kHz sample out. The ring is kept twice over (each
// sample also kRingSize slots on), so the filter reads its 27 samples in one run from the
// position on, oldest first, without wrapping.
inline int decimate(const int *in, srcG &state)
{
    int *ring = state.ring;
    int position = state.position;
    for (int j = 0; j < 3; ++j) {
        const int v = roundTo16(in[j]);
        ring[position] = v;
        ring[position + kRingSize] = v;
        position = position + 1 == kRingSize ? 0 : position + 1;
    }
    state.position = position;
    // |sum| <= 57239 × 32768 < 2^31.
    const int *window = ring + position;
    int sum = 0;
    for (int k = 0; k < kRingSize; ++k)
        sum += kFilter[size_t(k)] * window[k];
    // Shifted by 15, the filter's gain is 31091 / 32768 (-0.46 dB): the coder sees the 16-bit
    // level peers code at, so they hear us at our level.
    return sat16(sum >> 15);
}

// The decoder of the process (DoG722Dec has no state argument).
tk::G722Decoder g_decoder;

} // namespace

namespace tk {

void G722Encoder::reset()
{
    for (int &x : m_qmf)
        x = 0;
    m_qmfAt = kQmfBuffer - 22;
    resetBand(m_low, 32);
    resetBand(m_high, 8);
}

[[gnu::always_inline]] inline uint8_t G722Encoder::encodePair(int x1, int x2)
{
    // Transmit QMF: split the pair into one lower-band and one higher-band sample.
    if (m_qmfAt < 2) {
        // The 22 values still needed move to the end of the buffer.
        for (int i = 0; i < 22; ++i)
            m_qmf[kQmfBuffer - 22 + i] = m_qmf[m_qmfAt + i];
        m_qmfAt = kQmfBuffer - 22;
    }
    m_qmfAt -= 2;
    int *q = m_qmf + m_qmfAt;
    q[1] = x1;
    q[0] = x2;
    int even = 0;
    int odd = 0;
    for (int i = 0; i < 12; ++i) {
        even += kQmf[2 * i] * q[2 * i];
        odd += kQmf[2 * i + 1] * q[2 * i + 1];
    }
    const int xl = (even + odd) >> 14;
    const int xh = (even - odd) >> 14;

    // Lower band: 6-bit code; its top four bits drive the adaptation.
    const int el = sat16(xl - m_low.s);
    const int wl = magnitude(el);
    // Interval m is 1 + the number of decision levels Q6(1) to Q6(29) at or below |e| (the
    // levels grow with m). wl >= (Q6 × det) >> 12 is (wl + 1) × 4096 > Q6 × det; counted
    // without a branch, where the search stopping at the interval mispredicts.
    const int scaled = (wl + 1) << 12;
    int m = 1;
    for (int k = 1; k < 30; ++k)
        m += scaled > kQ6[k] * m_low.det ? 1 : 0;
    const int il = el < 0 ? kIln[m] : kIlp[m];
    const int dlt = (m_low.det * kQq4[il >> 2]) >> 12;
    adaptLowScale(m_low, il >> 2);
    adaptPredictor(m_low, dlt);

    // Higher band: 2-bit code.
    const int eh = sat16(xh - m_high.s);
    const int mh = magnitude(eh) >= ((kQ2 * m_high.det) >> 12) ? 2 : 1;
    const int ih = eh < 0 ? kIhn[mh] : kIhp[mh];
    const int dh = (m_high.det * kQq2[ih]) >> 12;
    adaptHighScale(m_high, ih);
    adaptPredictor(m_high, dh);

    return static_cast<uint8_t>(ih << 6 | il);
}

int G722Encoder::encode(const int16_t *pcm, int count, uint8_t *codes)
{
    if (!pcm || !codes || count < 2)
        return 0;
    const int n = count / 2;
    // The state is worked on in a local copy: a byte stored through codes could alias any of
    // it, which would have it read back from memory after every byte.
    G722Encoder coder = *this;
    for (int i = 0; i < n; ++i)
        codes[i] = coder.encodePair(pcm[2 * i], pcm[2 * i + 1]);
    *this = coder;
    return n;
}

void G722Decoder::reset()
{
    for (int i = 0; i < kQmfBuffer; ++i) {
        m_xd[i] = 0;
        m_xs[i] = 0;
    }
    m_qmfAt = kQmfBuffer - 12;
    resetBand(m_low, 32);
    resetBand(m_high, 8);
}

[[gnu::always_inline]] inline void G722Decoder::decodeByte(uint8_t code, int &first, int &second)
{
    // Lower band: the full 6-bit code gives the output, its top four bits the adaptation.
    const int il = code & 63;
    const int rl = clamp15(m_low.s + ((m_low.det * kQq6Signed[il]) >> 12));
    const int dlt = (m_low.det * kQq4[il >> 2]) >> 12;
    adaptLowScale(m_low, il >> 2);
    adaptPredictor(m_low, dlt);

    const int ih = code >> 6;
    const int dh = (m_high.det * kQq2[ih]) >> 12;
    const int rh = clamp15(m_high.s + dh);
    adaptHighScale(m_high, ih);
    adaptPredictor(m_high, dh);

    // Receive QMF: two 16 kHz samples from the two bands.
    if (m_qmfAt == 0) {
        // The 11 values still needed move to the end of the buffer.
        for (int i = 0; i < 11; ++i) {
            m_xd[kQmfBuffer - 11 + i] = m_xd[i];
            m_xs[kQmfBuffer - 11 + i] = m_xs[i];
        }
        m_qmfAt = kQmfBuffer - 11;
    }
    --m_qmfAt;
    const int16_t *xd = m_xd + m_qmfAt;
    const int16_t *xs = m_xs + m_qmfAt;
    const int newD = rl - rh;
    const int newS = rl + rh;
    m_xd[m_qmfAt] = static_cast<int16_t>(newD);
    m_xs[m_qmfAt] = static_cast<int16_t>(newS);
    // |sum| <= 6482 x 32767 < 2^31: 16-bit products summed in 32 bits, as the vector units do.
    // The newest values are taken as computed, not read back from where they were just stored.
    int sumD = int(kQmfEven[0]) * newD;
    int sumS = int(kQmfOdd[0]) * newS;
    for (int i = 1; i < 12; ++i) {
        sumD += int(kQmfEven[size_t(i)]) * xd[i];
        sumS += int(kQmfOdd[size_t(i)]) * xs[i];
    }
    // The output is 16-bit, as the peers' decoders give it: a peer's encoder codes 16-bit
    // input at its own level, and limiting here to the bands' 15-bit range would clip every
    // stream above -6 dBFS.
    first = sat16(sumD >> 11);
    second = sat16(sumS >> 11);
}

int G722Decoder::decode(const uint8_t *codes, int count, int16_t *pcm)
{
    if (!codes || !pcm || count <= 0)
        return 0;
    // A local copy, which the stores through pcm cannot alias.
    G722Decoder coder = *this;
    for (int i = 0; i < count; ++i) {
        int first = 0;
        int second = 0;
        coder.decodeByte(codes[i], first, second);
        pcm[2 * i] = static_cast<int16_t>(first);
        pcm[2 * i + 1] = static_cast<int16_t>(second);
    }
    *this = coder;
    return 2 * count;
}

} // namespace tk

srcG *G722Init()
{
    auto *state = new (std::nothrow) srcG;
    if (!state)
        return nullptr;
    state->ring = new (std::nothrow) int[2 * kRingSize](); // kept twice over, see decimate
    state->adpcm = new (std::nothrow) tk::G722Encoder;
    if (!state->ring || !state->adpcm) {
        G722Exit(state);
        return nullptr;
    }
    state->ringSize = kRingSize;
    return state;
}

int G722Encode(int *samples, int count, srcG *state)
{
    if (!samples || !state || !state->ring || !state->adpcm || state->ringSize != kRingSize
        || state->position < 0 || state->position >= kRingSize || count < kGroup)
        return 0;
    const int n = count / kGroup;
    // Byte i lands in sample i / 4, which group i has already read (i / 4 <= 6 i).
    auto *codes = reinterpret_cast<unsigned char *>(samples);
    for (int i = 0; i < n; ++i) {
        const int *group = samples + i * kGroup;
        const int x1 = decimate(group, *state);
        const int x2 = decimate(group + 3, *state);
        codes[i] = state->adpcm->encodePair(x1, x2);
    }
    return n;
}

void G722Exit(srcG *state)
{
    if (!state)
        return;
    delete[] state->ring;
    delete state->adpcm;
    delete state;
}

void G722DecInit()
{
    g_decoder.reset();
}

int DoG722Dec(int *out, int count, unsigned char *codes)
{
    if (!out || !codes || count <= 0)
        return 0;
    // Worked on in a local copy, which the stores through out cannot alias.
    tk::G722Decoder decoder = g_decoder;
    for (int i = 0; i < count; ++i) {
        int first = 0;
        int second = 0;
        decoder.decodeByte(codes[i], first, second);
        // -32768 × 2^16 is exactly -2^31: the product never overflows.
        out[2 * i] = first * 65536;
        out[2 * i + 1] = second * 65536;
    }
    g_decoder = decoder;
    return 2 * count;
}
