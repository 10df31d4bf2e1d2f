// Our Layer II encoder. Per frame: filterbank, scale factors, masking model, scale-factor
// selection, greedy allocation, quantisation and the bit stream.
#include "engine/codecs/mpegenc.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "engine/codecs/exactdivide.h"
#include "engine/codecs/mpegtables.h"

namespace tk {

using namespace tk::mpeg;

namespace {

    constexpr int kHistory = 512;
    constexpr size_t kWriterSlack = 8; // bytes the bit writer may store past a frame
    constexpr int kGranules = 36; // 3 parts x 12

    constexpr int kRing = 1408; // the masking model's sample history
    constexpr int kRingStart = 256;
    constexpr int kFft = 1024;
    constexpr int kRemoved = -20000; // level of a removed line or an empty component

    int sampleRateOfIndex(int index)
    {
        static const int rates[6] = { 44100, 48000, 32000, 22050, 24000, 16000 };
        return rates[index];
    }

    // Scale-factor selection information by the classes of the two index differences (1..5 each).
    constexpr int kScfsiOfClasses[5][5] = {
        { 0, 3, 3, 3, 0 },
        { 1, 2, 2, 2, 1 },
        { 2, 2, 2, 2, 1 },
        { 2, 2, 2, 2, 0 },
        { 0, 3, 3, 3, 0 },
    };
    constexpr int kScfCount[4] = { 3, 2, 1, 2 };

    int differenceClass(int d)
    {
        if (d <= -3)
            return 0;
        if (d < 0)
            return 1;
        if (d == 0)
            return 2;
        if (d < 3)
            return 3;
        return 4;
    }

} // namespace

struct MPegEncoder::Work
{
    int16_t hist[2][kHistory + kFrameSamples] = {};
    int32_t sb[2][kGranules][32] = {};
    int scf[2][3][32] = {};
    int scfsi[2][32] = {};
    int smr[2][32] = {}; // centibels
    int alloc[2][32] = {};
    uint16_t codes[2][32][kGranules] = {}; // quantised samples of the frame being written
    int16_t ring[2][kRing] = {};
    int ringPos[2] = { kRingStart, kRingStart };
    std::vector<unsigned char> frame;
    std::vector<unsigned char> pending;
};

MPegEncoder::MPegEncoder() = default;

MPegEncoder::~MPegEncoder()
{
    // A destroyed encoder delivers nothing: its output may already be gone.
    pfmpegSend = nullptr;
    MPegExit();
}

int MPegEncoder::lastAllocation(int ch, int sb) const
{
    if (!w || ch < 0 || ch > 1 || sb < 0 || sb > 31)
        return -1;
    return w->alloc[ch][sb];
}

int MPegEncoder::lastScaleIndex(int ch, int part, int sb) const
{
    if (!w || ch < 0 || ch > 1 || part < 0 || part > 2 || sb < 0 || sb > 31)
        return -1;
    return w->scf[ch][part][sb];
}

int MPegEncoder::lastSmr(int ch, int sb) const
{
    if (!w || ch < 0 || ch > 1 || sb < 0 || sb > 31)
        return 0;
    return w->smr[ch][sb];
}

int MPegEncoder::MPegInit(Output output, int sampleRateIndex, int bitRateArg, int mode)
{
    MPegExit();
    if (sampleRateIndex < 0 || sampleRateIndex > 5 || bitRateArg < 0 || bitRateArg > 13 || mode < 0
        || mode > 2)
        return -1;
    w.reset(new (std::nothrow) Work);
    if (!w)
        return -1;
    pfmpegSend = std::move(output);
    m_sampleRate = sampleRateOfIndex(sampleRateIndex);
    m_version = sampleRateIndex <= 2 ? 1 : 0;
    m_rateIndex = sampleRateIndex % 3;
    m_bitRateIndex = bitRateArg + 1;
    const int kbps = m_version ? kBitRateMpeg1[1][m_bitRateIndex] : kBitRateLsf[m_bitRateIndex];
    m_bitRate = kbps * 1000;
    m_headerMode = mode == 0 ? 3 : (mode == 1 ? 0 : 2);
    m_channels = mode == 0 ? 1 : 2;
    framesize = kbps * 2880 / (m_sampleRate / 50);

    const int perChannel = kbps / m_channels;
    if (!m_version) {
        m_table = 4;
    } else {
        const int khz = m_sampleRate == 44100 ? 44 : m_sampleRate / 1000;
        if ((khz == 48 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80))
            m_table = 0;
        else if (khz == 48 || perChannel < 96)
            m_table = (perChannel <= 48 && khz != 32) ? 2 : 3;
        else
            m_table = 1;
    }
    m_sblimit = kAllocTables[m_table].sblimit;

    m_quietShift = perChannel >= 96 ? -1200 : 0;
    m_bands = &psyBands(sampleRateIndex);
    m_rateIndexAll = sampleRateIndex;
    w->frame.assign(size_t(framesize) + kWriterSlack, 0);
    w->pending.assign(size_t(framesize) + kWriterSlack, 0);
    m_pending = false;
    bMPisinit = 1;
    return 0;
}

void MPegEncoder::deliverPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    mpegSendBuf = w->pending.data();
    mpegSendNRB = framesize;
    if (pfmpegSend)
        pfmpegSend(mpegSendBuf, mpegSendNRB);
    mpegSendBuf = nullptr;
}

void MPegEncoder::MPegExit()
{
    if (bMPisinit)
        deliverPending();
    bMPisinit = 0;
    w.reset();
    pfmpegSend = nullptr;
}

namespace {

    // The analysis window reversed (index 0 applies to the oldest of 512 samples) and the
    // matrixing coefficients split by even and odd input, laid out for straight loops.
    struct FilterTables
    {
        int16_t windowReversed[512];
        int16_t even[16][16]; // [input / 2][output]
        int16_t odd[16][16];
        // For 16-bit multiply-adds of neighbouring pairs: the window rows 2r and 2r + 1 side by
        // side ([r][q][2]), and the coefficients of inputs 4p + s and 4p + 2 + s side by side
        // ([s][p][output][2], s = 0 even, 1 odd), once as they are and once doubled.
        int16_t windowPairs[4][64][2];
        int16_t matrixPairs[2][8][16][2];
        int16_t matrixPairs2[2][8][16][2];
    };

    const FilterTables &filterTables()
    {
        static const FilterTables t = [] {
            FilterTables f {};
            for (int m = 0; m < 512; ++m)
                f.windowReversed[m] = enwindowi[511 - m];
            for (int k = 0; k < 16; ++k)
                for (int m = 0; m < 16; ++m) {
                    f.even[m][k] = static_cast<int16_t>(filteri[k][2 * m]);
                    f.odd[m][k] = static_cast<int16_t>(filteri[k][2 * m + 1]);
                }
            for (int r = 0; r < 4; ++r)
                for (int q = 0; q < 64; ++q)
                    for (int h = 0; h < 2; ++h)
                        f.windowPairs[r][q][h] = f.windowReversed[q + 64 * (2 * r + h)];
            for (int s = 0; s < 2; ++s)
                for (int p = 0; p < 8; ++p)
                    for (int k = 0; k < 16; ++k)
                        for (int h = 0; h < 2; ++h) {
                            const int32_t c = filteri[k][4 * p + 2 * h + s];
                            f.matrixPairs[s][p][k][h] = static_cast<int16_t>(c);
                            f.matrixPairs2[s][p][k][h] = static_cast<int16_t>(2 * c);
                        }
            return f;
        }();
        return t;
    }

    // P[i] of the window (the sums run in reverse: r[63 - i] = P[i]) and from them the 32
    // matrixing inputs V.
    inline void windowed(const int32_t *r, int32_t *v)
    {
        const auto p = [r](int i) { return r[63 - i]; };
        v[0] = p(16) >> 12;
        for (int i = 1; i <= 16; ++i)
            v[i] = (p(16 + i) + p(16 - i)) >> 12;
        for (int i = 17; i < 32; ++i)
            v[i] = (p(16 + i) - p(80 - i)) >> 12;
    }

    inline void combine(const int32_t *even, const int32_t *odd, int32_t *out)
    {
        for (int k = 0; k < 16; ++k) {
            out[k] = static_cast<int32_t>((int64_t(even[k]) + odd[k]) >> 7);
            out[31 - k] = static_cast<int32_t>((int64_t(even[k]) - odd[k]) >> 7);
        }
    }

#if defined(__SSE2__)
    // One group of 32 subband samples from the 512 samples starting at the oldest, with SSE2
    // (every x86-64 has it). Each product (f x v) >> 4 is taken as f x a + ((2f x 2048b) >> 16)
    // with v = 16a + b, 0 <= b < 16: a fits 16 bits since |v| < 2^19, the second term is a
    // 16-bit high product, and eight of those stay below 2^15 (|fb / 16| <= 3840).
    inline void filterGroup(const FilterTables &ft, const int16_t *oldest, int32_t *out)
    {
        alignas(16) int32_t r[64];
        for (int q = 0; q < 64; q += 8) {
            __m128i lo = _mm_setzero_si128();
            __m128i hi = _mm_setzero_si128();
            for (int row = 0; row < 4; ++row) {
                const __m128i xa
                    = _mm_loadu_si128(reinterpret_cast<const __m128i *>(oldest + q + 128 * row));
                const __m128i xb = _mm_loadu_si128(
                    reinterpret_cast<const __m128i *>(oldest + q + 128 * row + 64));
                const auto *wp = reinterpret_cast<const __m128i *>(&ft.windowPairs[row][q][0]);
                lo = _mm_add_epi32(
                    lo, _mm_madd_epi16(_mm_unpacklo_epi16(xa, xb), _mm_loadu_si128(wp)));
                hi = _mm_add_epi32(
                    hi, _mm_madd_epi16(_mm_unpackhi_epi16(xa, xb), _mm_loadu_si128(wp + 1)));
            }
            _mm_store_si128(reinterpret_cast<__m128i *>(r + q), lo);
            _mm_store_si128(reinterpret_cast<__m128i *>(r + q + 4), hi);
        }
        int32_t v[32];
        windowed(r, v);
        alignas(16) int32_t sums[2][16];
        for (int s = 0; s < 2; ++s) {
            __m128i acc[4] = { _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                _mm_setzero_si128() };
            __m128i small[4] = { _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                _mm_setzero_si128() };
            for (int p = 0; p < 8; ++p) {
                const int32_t v0 = v[4 * p + s];
                const int32_t v1 = v[4 * p + 2 + s];
                const __m128i a = _mm_set1_epi32(
                    int32_t(uint32_t(uint16_t(v0 >> 4)) | (uint32_t(uint16_t(v1 >> 4)) << 16)));
                const __m128i b = _mm_set1_epi32(
                    int32_t(uint32_t((v0 & 15) << 11) | (uint32_t((v1 & 15) << 11) << 16)));
                const auto *f = reinterpret_cast<const __m128i *>(&ft.matrixPairs[s][p][0][0]);
                const auto *f2 = reinterpret_cast<const __m128i *>(&ft.matrixPairs2[s][p][0][0]);
                for (int c = 0; c < 4; ++c) {
                    acc[c] = _mm_add_epi32(acc[c], _mm_madd_epi16(_mm_loadu_si128(f + c), a));
                    small[c] = _mm_add_epi16(small[c], _mm_mulhi_epi16(_mm_loadu_si128(f2 + c), b));
                }
            }
            const __m128i ones = _mm_set1_epi16(1);
            for (int c = 0; c < 4; ++c)
                _mm_store_si128(reinterpret_cast<__m128i *>(&sums[s][4 * c]),
                    _mm_add_epi32(acc[c], _mm_madd_epi16(small[c], ones)));
        }
        combine(sums[0], sums[1], out);
    }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TK_MPEG_WIDE 1
    // filterGroup with eight 32-bit lanes, for every group of a frame (AVX2 processors only).
    // The window pairs are taken in the order the 256-bit unpacking leaves them in: outputs
    // q..q+3 and q+8..q+11 from the low unpacking, q+4..q+7 and q+12..q+15 from the high one.
    __attribute__((target("avx2"))) void filterFrameWide(
        const FilterTables &ft, const int16_t *buf, int32_t (*out)[32])
    {
        for (int g = 0; g < kGranules; ++g) {
            const int16_t *oldest = buf + 32 * g + 32;
            // r sits 8 entries into its buffer so that the load for V[16..23] may start one
            // entry early.
            alignas(32) int32_t rr[8 + 64];
            int32_t *r = rr + 8;
            rr[7] = 0;
            for (int q = 0; q < 64; q += 16) {
                __m256i lo = _mm256_setzero_si256();
                __m256i hi = _mm256_setzero_si256();
                for (int row = 0; row < 4; ++row) {
                    const __m256i xa = _mm256_loadu_si256(
                        reinterpret_cast<const __m256i *>(oldest + q + 128 * row));
                    const __m256i xb = _mm256_loadu_si256(
                        reinterpret_cast<const __m256i *>(oldest + q + 128 * row + 64));
                    const int16_t(*pairs)[2] = ft.windowPairs[row];
                    const __m256i wlo = _mm256_inserti128_si256(
                        _mm256_castsi128_si256(
                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs[q]))),
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs[q + 8])), 1);
                    const __m256i whi = _mm256_inserti128_si256(
                        _mm256_castsi128_si256(
                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs[q + 4]))),
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(pairs[q + 12])), 1);
                    lo = _mm256_add_epi32(
                        lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(xa, xb), wlo));
                    hi = _mm256_add_epi32(
                        hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(xa, xb), whi));
                }
                _mm256_store_si256(
                    reinterpret_cast<__m256i *>(r + q), _mm256_permute2x128_si256(lo, hi, 0x20));
                _mm256_store_si256(reinterpret_cast<__m256i *>(r + q + 8),
                    _mm256_permute2x128_si256(lo, hi, 0x31));
            }
            // V = (A + B) >> 12 with A[i] = P[16 + i] = r[47 - i] and B[i] = 0 for i = 0,
            // P[16 - i] = r[47 + i] for 1..16, -P[80 - i] = -r[i - 17] for 17..31; then the
            // 16-bit pairs of the multiply-adds, (x[4p + s], x[4p + 2 + s]) for x = V >> 4 and
            // (V & 15) << 11: from each 128-bit half (inputs 4p .. 4p + 3) the words for s = 0
            // and s = 1 land in its first two 32-bit lanes.
            const __m256i backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
            const __m256i firstLane = _mm256_setr_epi32(-1, 0, 0, 0, 0, 0, 0, 0);
            const __m256i parts[4][2] = {
                { _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 40)),
                    _mm256_andnot_si256(
                        firstLane, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 47))) },
                { _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 32)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 55)) },
                { _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 24)),
                    _mm256_blendv_epi8(
                        _mm256_sub_epi32(_mm256_setzero_si256(),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r - 1))),
                        _mm256_set1_epi32(r[63]), firstLane) },
                { _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 16)),
                    _mm256_sub_epi32(_mm256_setzero_si256(),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(r + 7))) },
            };
            alignas(32) int32_t wordsA[4][8];
            alignas(32) int32_t wordsB[4][8];
            const __m256i low16 = _mm256_set1_epi32(0xFFFF);
            for (int c = 0; c < 4; ++c) {
                const __m256i v = _mm256_srai_epi32(
                    _mm256_add_epi32(
                        _mm256_permutevar8x32_epi32(parts[c][0], backwards), parts[c][1]),
                    12);
                const __m256i av = _mm256_srai_epi32(v, 4);
                const __m256i bv
                    = _mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(15)), 11);
                const __m256i a2 = _mm256_shuffle_epi32(av, _MM_SHUFFLE(3, 2, 3, 2));
                const __m256i b2 = _mm256_shuffle_epi32(bv, _MM_SHUFFLE(3, 2, 3, 2));
                _mm256_store_si256(reinterpret_cast<__m256i *>(wordsA[c]),
                    _mm256_or_si256(_mm256_and_si256(av, low16), _mm256_slli_epi32(a2, 16)));
                _mm256_store_si256(reinterpret_cast<__m256i *>(wordsB[c]),
                    _mm256_or_si256(bv, _mm256_slli_epi32(b2, 16)));
            }
            alignas(32) int32_t sums[2][16];
            const __m256i ones = _mm256_set1_epi16(1);
            for (int s = 0; s < 2; ++s) {
                __m256i acc[2] = { _mm256_setzero_si256(), _mm256_setzero_si256() };
                __m256i small[2] = { _mm256_setzero_si256(), _mm256_setzero_si256() };
                for (int p = 0; p < 8; ++p) {
                    const int lane = 4 * (p % 2) + s;
                    const __m256i a = _mm256_set1_epi32(wordsA[p / 2][lane]);
                    const __m256i b = _mm256_set1_epi32(wordsB[p / 2][lane]);
                    for (int c = 0; c < 2; ++c) {
                        const __m256i f = _mm256_loadu_si256(
                            reinterpret_cast<const __m256i *>(&ft.matrixPairs[s][p][8 * c][0]));
                        const __m256i f2 = _mm256_loadu_si256(
                            reinterpret_cast<const __m256i *>(&ft.matrixPairs2[s][p][8 * c][0]));
                        acc[c] = _mm256_add_epi32(acc[c], _mm256_madd_epi16(f, a));
                        small[c] = _mm256_add_epi16(small[c], _mm256_mulhi_epi16(f2, b));
                    }
                }
                for (int c = 0; c < 2; ++c)
                    _mm256_store_si256(reinterpret_cast<__m256i *>(&sums[s][8 * c]),
                        _mm256_add_epi32(acc[c], _mm256_madd_epi16(small[c], ones)));
            }
            combine(sums[0], sums[1], out[g]);
        }
    }
#endif
#else
    // The same in plain loops. Each product (f x v) >> 4 is taken as f x hi x 2^11 +
    // ((f x lo) >> 4) with v = hi x 2^15 + lo, 0 <= lo < 2^15: the same value from 16-bit
    // products, which vectorise across the 16 outputs.
    inline void filterGroup(const FilterTables &ft, const int16_t *oldest, int32_t *out)
    {
        int32_t r[64] = {};
        for (int j = 0; j < 8; ++j)
            for (int q = 0; q < 64; ++q)
                r[q] += int32_t(ft.windowReversed[q + 64 * j]) * int32_t(oldest[q + 64 * j]);
        int32_t v[32];
        windowed(r, v);
        int32_t evenHi[16] = {};
        int32_t evenLo[16] = {};
        int32_t oddHi[16] = {};
        int32_t oddLo[16] = {};
        for (int m = 0; m < 16; ++m) {
            const auto he = static_cast<int16_t>(v[2 * m] >> 15);
            const auto le = static_cast<int16_t>(v[2 * m] & 0x7FFF);
            const auto ho = static_cast<int16_t>(v[2 * m + 1] >> 15);
            const auto lo = static_cast<int16_t>(v[2 * m + 1] & 0x7FFF);
            for (int k = 0; k < 16; ++k) {
                const int16_t fe = ft.even[m][k];
                const int16_t fo = ft.odd[m][k];
                evenHi[k] += int32_t(fe) * int32_t(he);
                evenLo[k] += (int32_t(fe) * int32_t(le)) >> 4;
                oddHi[k] += int32_t(fo) * int32_t(ho);
                oddLo[k] += (int32_t(fo) * int32_t(lo)) >> 4;
            }
        }
        int32_t even[16];
        int32_t odd[16];
        for (int k = 0; k < 16; ++k) {
            even[k] = evenHi[k] * 2048 + evenLo[k];
            odd[k] = oddHi[k] * 2048 + oddLo[k];
        }
        combine(even, odd, out);
    }
#endif

} // namespace

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Asked once while the program loads (the processor's features are read first, as this
    // may run before any other initialiser).
    const bool g_hasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
#endif
    std::atomic<bool> g_baselineOnly { false };

} // namespace

// The polyphase filterbank. For 16-bit input every sum fits 32 bits (the window's absolute sum
// per output is below 2^15) except the final even +- odd.
void MPegEncoder::analyse(int ch)
{
    const FilterTables &ft = filterTables();
    int16_t *buf = w->hist[ch];
    std::memcpy(buf + kHistory, mpegCVinBuffers[ch], sizeof(int16_t) * kFrameSamples);
#if defined(TK_MPEG_WIDE)
    if (m_wide) {
        filterFrameWide(ft, buf, w->sb[ch]);
    } else
#endif
    {
        for (int g = 0; g < kGranules; ++g)
            filterGroup(ft, buf + 32 * g + 32, w->sb[ch][g]);
    }
    std::memmove(buf, buf + kFrameSamples, sizeof(int16_t) * kHistory);
}

void MPegEncoder::scaleFactors(int ch)
{
    for (int part = 0; part < 3; ++part) {
        int32_t peak[32] = {}; // subband samples stay below 2^25
        for (int g = 0; g < 12; ++g)
            for (int sb = 0; sb < 32; ++sb) {
                const int32_t v = w->sb[ch][part * 12 + g][sb];
                peak[sb] = std::max(peak[sb], v < 0 ? -v : v);
            }
        for (int sb = 0; sb < 32; ++sb) {
            if (sb >= m_sblimit) {
                w->scf[ch][part][sb] = 63;
                continue;
            }
            // The largest j with scalefactori[j] >= peak (the table falls with j), else 0:
            // the count of such entries less one, found in six halvings without branches.
            int count = 0;
            for (int step = 32; step >= 1; step >>= 1)
                count += scalefactori[count + step - 1] >= peak[sb] ? step : 0;
            count += count == 63 && scalefactori[63] >= peak[sb] ? 1 : 0;
            w->scf[ch][part][sb] = std::max(count - 1, 0);
        }
    }
}

namespace {

    // About 1000 log10(x): the level of a power in cB.
    int32_t levelOf(uint64_t x)
    {
        if (x < 2)
            return kRemoved;
        const int n = 63 - __builtin_clzll(x);
        uint64_t base = uint64_t(1) << n;
        if (n >= 21) {
            x >>= (n - 20);
            base = uint64_t(1) << 20;
        }
        return static_cast<int32_t>(301 * n + int64_t((301 * (x - base)) >> std::min(n, 20)));
    }

    // dbtablei by the difference itself (entry d is dbtablei[d / 10]) up to the first
    // difference from which the table adds nothing.
    struct LevelSum
    {
        int16_t add[10001]; // one past the last entry for 32-bit loads of an entry
        int32_t last;
    };

    const LevelSum &levelSum()
    {
        static const LevelSum t = [] {
            LevelSum l {};
            int zeroFrom = 1000;
            while (zeroFrom > 0 && dbtablei[zeroFrom - 1] == 0)
                --zeroFrom;
            l.last = std::min(10 * zeroFrom, 9999);
            for (int d = 0; d <= l.last; ++d)
                l.add[d] = static_cast<int16_t>(dbtablei[d / 10]);
            return l;
        }();
        return t;
    }

    // The sum of two levels as powers.
    inline int32_t addLevels(const LevelSum &sum, int32_t a, int32_t b)
    {
        // Beyond 99 dB apart the table adds nothing (its entries from 990 on are 0), so the
        // rules "a when a - b > 9900, b when a - b < -9900" fold into the lookup.
        // The start is b when d < -9, else a: a - d or a, without a branch (the sign of d
        // follows the spectrum and is not predictable).
        const int32_t d = a - b;
        const int32_t apart = std::min(d < 0 ? -d : d, sum.last);
        const int32_t below = (d + 9) >> 31;
        return a - (d & below) + sum.add[apart];
    }

    int32_t twiddle(int32_t c, int32_t x)
    {
        return static_cast<int32_t>((int64_t(c) * x) >> 14);
    }

    // Index i of the transform's input goes to bitReversed()[i].
    const int16_t *bitReversed()
    {
        static const auto table = [] {
            std::array<int16_t, kFft> r {};
            for (int i = 0; i < kFft; ++i) {
                int x = 0;
                for (int b = 1, t = kFft >> 1; b < kFft; b <<= 1, t >>= 1)
                    if (i & b)
                        x |= t;
                r[size_t(i)] = static_cast<int16_t>(x);
            }
            return r;
        }();
        return table.data();
    }

    // One twiddled butterfly of a stage: group i of the block at row (lines i and k1 - i of
    // each quarter).
    inline void twiddledGroup(int32_t *row, int i, const int16_t *tw, int k1)
    {
        const int k2 = k1 << 1;
        const int k3 = k2 + k1;
        const int32_t c1 = tw[0];
        const int32_t s1 = tw[1];
        const int32_t c2 = tw[2];
        const int32_t s2 = tw[3];
        int32_t *fi = row + i;
        int32_t *gi = row + k1 - i;
        int32_t b = twiddle(s2, fi[k1]) - twiddle(c2, gi[k1]);
        int32_t a = twiddle(c2, fi[k1]) + twiddle(s2, gi[k1]);
        const int32_t f1 = fi[0] - a;
        const int32_t f0 = fi[0] + a;
        const int32_t g1 = gi[0] - b;
        const int32_t g0 = gi[0] + b;
        b = twiddle(s2, fi[k3]) - twiddle(c2, gi[k3]);
        a = twiddle(c2, fi[k3]) + twiddle(s2, gi[k3]);
        const int32_t f3 = fi[k2] - a;
        const int32_t f2 = fi[k2] + a;
        const int32_t g3 = gi[k2] - b;
        const int32_t g2 = gi[k2] + b;
        b = twiddle(s1, f2) - twiddle(c1, g3);
        a = twiddle(c1, f2) + twiddle(s1, g3);
        fi[k2] = f0 - a;
        fi[0] = f0 + a;
        gi[k3] = g1 - b;
        gi[k1] = g1 + b;
        b = twiddle(c1, g2) - twiddle(s1, f3);
        a = twiddle(s1, g2) + twiddle(c1, f3);
        gi[k2] = g0 - a;
        gi[0] = g0 + a;
        fi[k3] = f1 - b;
        fi[k1] = f1 + b;
    }

#if defined(__SSE2__)
    // The twiddles for 16-bit multiply-adds: (c x) >> 14 = 2c hi + ((c lo) >> 14) with
    // x = hi 2^15 + lo, 0 <= lo < 2^15, exact while |x| < 2^30 (the transform's values stay
    // below 2^22). With x held as the pair (lo, hi), the two products are multiply-adds by
    // (c, 0) and (0, 2c); |c| < 2^14, so 2c fits 16 bits. [kind][group], kind 0..3 = cos and
    // sin of the angle and of twice the angle, each as (c, 0) and as (0, 2c).
    struct TwiddlePairs
    {
        int32_t low[4][kTwiddleGroups];
        int32_t high[4][kTwiddleGroups];
    };

    const TwiddlePairs &twiddlePairs()
    {
        static const TwiddlePairs t = [] {
            TwiddlePairs p {};
            for (int g = 0; g < kTwiddleGroups; ++g)
                for (int kind = 0; kind < 4; ++kind) {
                    const int32_t c = integertables[g][kind];
                    p.low[kind][g] = int32_t(uint32_t(uint16_t(c)));
                    p.high[kind][g] = int32_t(uint32_t(uint16_t(2 * c)) << 16);
                }
            return p;
        }();
        return t;
    }

    inline __m128i splitPair(__m128i x)
    {
        return _mm_or_si128(
            _mm_and_si128(x, _mm_set1_epi32(0x7FFF)), _mm_slli_epi32(_mm_srai_epi32(x, 15), 16));
    }

    inline __m128i twiddle4(__m128i lowC, __m128i highC, __m128i pair)
    {
        return _mm_add_epi32(
            _mm_madd_epi16(pair, highC), _mm_srai_epi32(_mm_madd_epi16(pair, lowC), 14));
    }

    inline __m128i reversed(__m128i x)
    {
        return _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
    }

    // twiddledGroup for groups i .. i + 3 at once (group index g of group i); their lines do
    // not overlap while i + 3 < k1 / 2.
    inline void twiddledGroups(int32_t *row, int i, int g, int k1)
    {
        const TwiddlePairs &tp = twiddlePairs();
        const int k2 = k1 << 1;
        const int k3 = k2 + k1;
        const auto at = [](const int32_t *p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        };
        const auto put
            = [](int32_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); };
        const __m128i c1l = at(tp.low[0] + g);
        const __m128i c1h = at(tp.high[0] + g);
        const __m128i s1l = at(tp.low[1] + g);
        const __m128i s1h = at(tp.high[1] + g);
        const __m128i c2l = at(tp.low[2] + g);
        const __m128i c2h = at(tp.high[2] + g);
        const __m128i s2l = at(tp.low[3] + g);
        const __m128i s2h = at(tp.high[3] + g);
        int32_t *fi = row + i;
        int32_t *gi = row + k1 - i - 3; // lanes reversed
        const __m128i fk1 = splitPair(at(fi + k1));
        const __m128i gk1 = splitPair(reversed(at(gi + k1)));
        __m128i b = _mm_sub_epi32(twiddle4(s2l, s2h, fk1), twiddle4(c2l, c2h, gk1));
        __m128i a = _mm_add_epi32(twiddle4(c2l, c2h, fk1), twiddle4(s2l, s2h, gk1));
        const __m128i f0in = at(fi);
        const __m128i g0in = reversed(at(gi));
        const __m128i f1 = _mm_sub_epi32(f0in, a);
        const __m128i f0 = _mm_add_epi32(f0in, a);
        const __m128i g1 = _mm_sub_epi32(g0in, b);
        const __m128i g0 = _mm_add_epi32(g0in, b);
        const __m128i fk3 = splitPair(at(fi + k3));
        const __m128i gk3 = splitPair(reversed(at(gi + k3)));
        b = _mm_sub_epi32(twiddle4(s2l, s2h, fk3), twiddle4(c2l, c2h, gk3));
        a = _mm_add_epi32(twiddle4(c2l, c2h, fk3), twiddle4(s2l, s2h, gk3));
        const __m128i f2in = at(fi + k2);
        const __m128i g2in = reversed(at(gi + k2));
        const __m128i f3 = _mm_sub_epi32(f2in, a);
        const __m128i f2 = _mm_add_epi32(f2in, a);
        const __m128i g3 = _mm_sub_epi32(g2in, b);
        const __m128i g2 = _mm_add_epi32(g2in, b);
        const __m128i f2p = splitPair(f2);
        const __m128i g3p = splitPair(g3);
        b = _mm_sub_epi32(twiddle4(s1l, s1h, f2p), twiddle4(c1l, c1h, g3p));
        a = _mm_add_epi32(twiddle4(c1l, c1h, f2p), twiddle4(s1l, s1h, g3p));
        put(fi + k2, _mm_sub_epi32(f0, a));
        put(fi, _mm_add_epi32(f0, a));
        put(gi + k3, reversed(_mm_sub_epi32(g1, b)));
        put(gi + k1, reversed(_mm_add_epi32(g1, b)));
        const __m128i g2p = splitPair(g2);
        const __m128i f3p = splitPair(f3);
        b = _mm_sub_epi32(twiddle4(c1l, c1h, g2p), twiddle4(s1l, s1h, f3p));
        a = _mm_add_epi32(twiddle4(s1l, s1h, g2p), twiddle4(c1l, c1h, f3p));
        put(gi + k2, reversed(_mm_sub_epi32(g0, a)));
        put(gi, reversed(_mm_add_epi32(g0, a)));
        put(fi + k3, _mm_sub_epi32(f1, b));
        put(fi + k1, _mm_add_epi32(f1, b));
    }
#endif

#if defined(TK_MPEG_WIDE)
    __attribute__((target("avx2"))) inline __m256i splitPair8(__m256i x)
    {
        return _mm256_or_si256(_mm256_and_si256(x, _mm256_set1_epi32(0x7FFF)),
            _mm256_slli_epi32(_mm256_srai_epi32(x, 15), 16));
    }

    __attribute__((target("avx2"))) inline __m256i twiddle8(
        __m256i lowC, __m256i highC, __m256i pair)
    {
        return _mm256_add_epi32(
            _mm256_madd_epi16(pair, highC), _mm256_srai_epi32(_mm256_madd_epi16(pair, lowC), 14));
    }

    __attribute__((target("avx2"))) inline __m256i reversed8(__m256i x)
    {
        return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    }

    // twiddledGroups for eight groups (AVX2 processors only), while i + 7 < k1 / 2.
    __attribute__((target("avx2"))) inline void twiddledGroups8(int32_t *row, int i, int g, int k1)
    {
        const TwiddlePairs &tp = twiddlePairs();
        const int k2 = k1 << 1;
        const int k3 = k2 + k1;
        const __m256i c1l = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.low[0] + g));
        const __m256i c1h = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.high[0] + g));
        const __m256i s1l = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.low[1] + g));
        const __m256i s1h = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.high[1] + g));
        const __m256i c2l = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.low[2] + g));
        const __m256i c2h = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.high[2] + g));
        const __m256i s2l = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.low[3] + g));
        const __m256i s2h = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(tp.high[3] + g));
        int32_t *fi = row + i;
        int32_t *gi = row + k1 - i - 7; // lanes reversed
        const __m256i fk1
            = splitPair8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(fi + k1)));
        const __m256i gk1
            = splitPair8(reversed8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(gi + k1))));
        __m256i b = _mm256_sub_epi32(twiddle8(s2l, s2h, fk1), twiddle8(c2l, c2h, gk1));
        __m256i a = _mm256_add_epi32(twiddle8(c2l, c2h, fk1), twiddle8(s2l, s2h, gk1));
        const __m256i f0in = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(fi));
        const __m256i g0in = reversed8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(gi)));
        const __m256i f1 = _mm256_sub_epi32(f0in, a);
        const __m256i f0 = _mm256_add_epi32(f0in, a);
        const __m256i g1 = _mm256_sub_epi32(g0in, b);
        const __m256i g0 = _mm256_add_epi32(g0in, b);
        const __m256i fk3
            = splitPair8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(fi + k3)));
        const __m256i gk3
            = splitPair8(reversed8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(gi + k3))));
        b = _mm256_sub_epi32(twiddle8(s2l, s2h, fk3), twiddle8(c2l, c2h, gk3));
        a = _mm256_add_epi32(twiddle8(c2l, c2h, fk3), twiddle8(s2l, s2h, gk3));
        const __m256i f2in = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(fi + k2));
        const __m256i g2in
            = reversed8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(gi + k2)));
        const __m256i f3 = _mm256_sub_epi32(f2in, a);
        const __m256i f2 = _mm256_add_epi32(f2in, a);
        const __m256i g3 = _mm256_sub_epi32(g2in, b);
        const __m256i g2 = _mm256_add_epi32(g2in, b);
        const __m256i f2p = splitPair8(f2);
        const __m256i g3p = splitPair8(g3);
        b = _mm256_sub_epi32(twiddle8(s1l, s1h, f2p), twiddle8(c1l, c1h, g3p));
        a = _mm256_add_epi32(twiddle8(c1l, c1h, f2p), twiddle8(s1l, s1h, g3p));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(fi + k2), _mm256_sub_epi32(f0, a));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(fi), _mm256_add_epi32(f0, a));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i *>(gi + k3), reversed8(_mm256_sub_epi32(g1, b)));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i *>(gi + k1), reversed8(_mm256_add_epi32(g1, b)));
        const __m256i g2p = splitPair8(g2);
        const __m256i f3p = splitPair8(f3);
        b = _mm256_sub_epi32(twiddle8(c1l, c1h, g2p), twiddle8(s1l, s1h, f3p));
        a = _mm256_add_epi32(twiddle8(s1l, s1h, g2p), twiddle8(c1l, c1h, f3p));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i *>(gi + k2), reversed8(_mm256_sub_epi32(g0, a)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(gi), reversed8(_mm256_add_epi32(g0, a)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(fi + k3), _mm256_sub_epi32(f1, b));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(fi + k1), _mm256_add_epi32(f1, b));
    }
#endif

    // 1024-point Hartley transform in place of input already in bit-reversed order: radix-4
    // stages.
    void hartley(int32_t *fz, bool wide)
    {
#if !defined(TK_MPEG_WIDE)
        (void)wide;
#endif
        for (int i = 0; i < kFft; i += 4) {
            int32_t *fi = fz + i;
            const int32_t f1 = fi[0] - fi[1];
            const int32_t f0 = fi[0] + fi[1];
            const int32_t f3 = fi[2] - fi[3];
            const int32_t f2 = fi[2] + fi[3];
            fi[2] = f0 - f2;
            fi[0] = f0 + f2;
            fi[3] = f1 - f3;
            fi[1] = f1 + f3;
        }
        int group = 0;
        for (int k1 = 4; k1 < kFft; k1 <<= 2) {
            const int k2 = k1 << 1;
            const int k3 = k2 + k1;
            const int k4 = k2 << 1;
            const int kx = k1 >> 1;
            for (int base = 0; base < kFft; base += k4) {
                int32_t *fi = fz + base;
                int32_t *gi = fi + kx;
                const int32_t f1 = fi[0] - fi[k1];
                const int32_t f0 = fi[0] + fi[k1];
                const int32_t f3 = fi[k2] - fi[k3];
                const int32_t f2 = fi[k2] + fi[k3];
                fi[k2] = f0 - f2;
                fi[0] = f0 + f2;
                fi[k3] = f1 - f3;
                fi[k1] = f1 + f3;
                const int32_t g1 = gi[0] - gi[k1];
                const int32_t g0 = gi[0] + gi[k1];
                const int32_t g3 = static_cast<int32_t>((int64_t(5793) * gi[k3]) >> 12);
                const int32_t g2 = static_cast<int32_t>((int64_t(5793) * gi[k2]) >> 12);
                gi[k2] = g0 - g2;
                gi[0] = g0 + g2;
                gi[k3] = g1 - g3;
                gi[k1] = g1 + g3;
            }
            // The groups of a stage side by side (their twiddles in a row of the table) for
            // each block of the stage; four groups at a time where the vectors allow.
            const int16_t(*tw)[4] = integertables + group;
            for (int base = 0; base < kFft; base += k4) {
                int32_t *row = fz + base;
                int i = 1;
#if defined(TK_MPEG_WIDE)
                if (wide)
                    for (; i + 7 < kx; i += 8)
                        twiddledGroups8(row, i, group + i - 1, k1);
#endif
#if defined(__SSE2__)
                for (; i + 3 < kx; i += 4)
                    twiddledGroups(row, i, group + i - 1, k1);
#endif
                for (; i < kx; ++i)
                    twiddledGroup(row, i, tw[i - 1], k1);
            }
            group += kx - 1;
        }
    }

    // For every critical-band rate from -kBarkBelow to kBarkSpan - kBarkBelow - 1 (cbark) the
    // first entry of the grid at or above it (the entry count past the last), by sample-rate
    // index.
    constexpr int kBarkBelow = 300;
    constexpr int kBarkSpan = 2500 + 800 + kBarkBelow + 1;

    const int16_t *firstEntryAt(int rateIndex)
    {
        using Row = std::array<int16_t, kBarkSpan>;
        static const auto table = [] {
            std::array<Row, 6> all {};
            for (int r = 0; r < 6; ++r) {
                const PsyBands &b = psyBands(r);
                int e = 0;
                for (int z = 0; z < kBarkSpan; ++z) {
                    while (e < b.count && b.bark[e] < z - kBarkBelow)
                        ++e;
                    all[size_t(r)][size_t(z)] = static_cast<int16_t>(e);
                }
            }
            return all;
        }();
        return table[size_t(rateIndex)].data();
    }

    struct Masker
    {
        int entry; // of the frequency grid
        int32_t level; // cB
        bool tonal;
    };

} // namespace

namespace {

    // One masker's reach over the grid: its rate z, its level with the masking index (base),
    // and the terms of the spreading function's pieces.
    struct Spread
    {
        int32_t z;
        int32_t base;
        int32_t below; // base - 0.4 X + 1100, to which 17 dz is added below dz = -100
        int32_t rising; // 0.4 X + 600, times dz / 100 from -100 to -1
        int32_t falling; // 1700 - 0.15 X, times (100 - dz) / 100 from 100 on
    };

    // Adds the masker to the global threshold of entries i0 .. i1 - 1.
    inline void spread(const LevelSum &db, const Spread &sp, const int32_t *gridBark,
        int32_t *global, int i0, int i1)
    {
        for (int i = i0; i < i1; ++i) {
            const int32_t dz = gridBark[i] - sp.z;
            const int32_t far = sp.below + 17 * dz;
            const int32_t near = sp.base + sp.rising * dz / 100;
            const int32_t after = sp.base - 17 * dz;
            const int32_t later = sp.base + sp.falling * (100 - dz) / 100 - 1700;
            const int32_t lower = dz < -100 ? far : near;
            const int32_t upper = dz < 100 ? after : later;
            global[i] = addLevels(db, global[i], dz < 0 ? lower : upper);
        }
    }

#if defined(TK_MPEG_WIDE)
    // x / 100 truncated toward zero in eight lanes, for |x| < 2^31: |x| times
    // ceil(2^37 / 100) shifted down by 37 is exact for every 32-bit |x|.
    __attribute__((target("avx2"))) inline __m256i divideBy100(__m256i x)
    {
        const __m256i magic = _mm256_set1_epi32(0x51EB851F);
        const __m256i ax = _mm256_abs_epi32(x);
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(ax, magic), 37);
        const __m256i odd
            = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(ax, 32), magic), 37);
        const __m256i q = _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
        return _mm256_sign_epi32(q, x);
    }

    // spread() eight entries at a time (AVX2 processors only); the last lanes past i1 are
    // neither read nor written.
    __attribute__((target("avx2"))) void spreadWide(const LevelSum &db, const Spread &sp,
        const int32_t *gridBark, int32_t *global, int i0, int i1)
    {
        const __m256i z = _mm256_set1_epi32(sp.z);
        const __m256i base = _mm256_set1_epi32(sp.base);
        const __m256i below = _mm256_set1_epi32(sp.below);
        const __m256i rising = _mm256_set1_epi32(sp.rising);
        const __m256i falling = _mm256_set1_epi32(sp.falling);
        const __m256i hundred = _mm256_set1_epi32(100);
        const __m256i minus100 = _mm256_set1_epi32(-100);
        const __m256i c1700 = _mm256_set1_epi32(1700);
        const __m256i c9 = _mm256_set1_epi32(9);
        const __m256i last = _mm256_set1_epi32(db.last);
        const __m256i low16 = _mm256_set1_epi32(0xFFFF);
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const auto *table = reinterpret_cast<const int *>(db.add); // 16-bit entries, scale 2
        for (int i = i0; i < i1; i += 8) {
            const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(i1 - i), lanes);
            const __m256i dz = _mm256_sub_epi32(_mm256_maskload_epi32(gridBark + i, in), z);
            const __m256i dz17 = _mm256_add_epi32(_mm256_slli_epi32(dz, 4), dz);
            const __m256i far = _mm256_add_epi32(below, dz17);
            const __m256i near
                = _mm256_add_epi32(base, divideBy100(_mm256_mullo_epi32(rising, dz)));
            const __m256i after = _mm256_sub_epi32(base, dz17);
            const __m256i later = _mm256_sub_epi32(
                _mm256_add_epi32(
                    base, divideBy100(_mm256_mullo_epi32(falling, _mm256_sub_epi32(hundred, dz)))),
                c1700);
            const __m256i lower = _mm256_blendv_epi8(near, far, _mm256_cmpgt_epi32(minus100, dz));
            const __m256i upper = _mm256_blendv_epi8(later, after, _mm256_cmpgt_epi32(hundred, dz));
            const __m256i value = _mm256_blendv_epi8(upper, lower, _mm256_srai_epi32(dz, 31));
            const __m256i g = _mm256_maskload_epi32(global + i, in);
            const __m256i d = _mm256_sub_epi32(g, value);
            const __m256i apart = _mm256_min_epi32(_mm256_abs_epi32(d), last);
            const __m256i add = _mm256_and_si256(_mm256_i32gather_epi32(table, apart, 2), low16);
            const __m256i start = _mm256_sub_epi32(
                g, _mm256_and_si256(d, _mm256_srai_epi32(_mm256_add_epi32(d, c9), 31)));
            _mm256_maskstore_epi32(global + i, in, _mm256_add_epi32(start, add));
        }
    }
#endif

} // namespace

// Psychoacoustic model 1 in integer form: a windowed 1024-point spectrum of the newest samples,
// tonal and noise maskers, their spreading over the critical-band rate, and per subband the
// signal-to-mask ratio in cB.
void MPegEncoder::psychoModel(int ch)
{
    const PsyBands &bands = *m_bands;
    const LevelSum &db = levelSum();
    int16_t *ring = w->ring[ch];
    int &pos = w->ringPos[ch];
    const int first = std::min(kFrameSamples, kRing - pos);
    std::memcpy(ring + pos, mpegCVinBuffers[ch], sizeof(int16_t) * size_t(first));
    std::memcpy(ring, mpegCVinBuffers[ch] + first, sizeof(int16_t) * size_t(kFrameSamples - first));
    const int start = (pos + 1216) % kRing;
    pos = (pos + kFrameSamples) % kRing;

    int32_t h[kFft];
    const int16_t *reversed = bitReversed();
    const int head = std::min(kFft, kRing - start);
    for (int i = 0; i < head; ++i)
        h[reversed[i]] = (int32_t(window[i]) * ring[start + i]) >> 19;
    for (int i = head; i < kFft; ++i)
        h[reversed[i]] = (int32_t(window[i]) * ring[start + i - kRing]) >> 19;
    hartley(h, m_wide);
    uint32_t power[513];
    auto sq = [](int32_t v) { return uint32_t(int64_t(v >> 5) * int64_t(v >> 5)); };
    power[0] = sq(h[0]);
    for (int k = 1; k < 512; ++k)
        power[k] = (sq(h[k]) + sq(h[kFft - k])) >> 1;
    power[512] = sq(h[512]);
    int32_t x[512];
    for (int k = 0; k < 512; ++k)
        x[k] = power[k] == 0 ? -110 : levelOf(power[k]);

    int32_t bandLevel[32];
    for (int sb = 0; sb < 32; ++sb) {
        uint64_t sum = 1;
        for (int k = 16 * sb; k < 16 * sb + 16; ++k)
            sum += power[k];
        bandLevel[sb] = levelOf(sum);
    }

    // Tonal components: local maxima standing 7 dB above their neighbourhood.
    bool tonal[512] = {};
    bool removed[512] = {};
    Masker maskers[512];
    int count = 0;
    int32_t tonalLevel[512];
    int16_t tonalLines[256];
    int tonalFound = 0;
    // The local maxima first, as byte flags from a loop without branches, then the test of
    // each (whether a line is a maximum follows the spectrum and is not predictable).
    alignas(8) uint8_t isPeak[512] = {};
    for (int k = 2; k < 500; ++k)
        isPeak[k] = uint8_t(int(x[k - 1] < x[k]) & int(x[k] >= x[k + 1]));
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "flag k0 + i is byte i of the word");
    for (int k0 = 0; k0 < 512; k0 += 8) {
        uint64_t word;
        std::memcpy(&word, isPeak + k0, 8);
        for (; word != 0; word &= word - 1) {
            const int k = k0 + (__builtin_ctzll(word) >> 3);
            const int reach = k < 63 ? 2 : k < 127 ? 3 : k < 255 ? 6 : 12;
            int isTonal = 1;
            if (k > 2) {
                const int32_t top = x[k] - 700;
                for (int j = 2; j <= reach; ++j)
                    isTonal &= int(top >= x[k - j]) & int(top >= x[k + j]);
            }
            if (!isTonal)
                continue;
            tonal[k] = true;
            tonalLevel[k] = addLevels(db, addLevels(db, x[k - 1], x[k]), x[k + 1]);
            tonalLines[tonalFound++] = static_cast<int16_t>(k); // maxima are at least 2 apart
        }
    }
    for (int t = 0; t < tonalFound; ++t) {
        const int k = tonalLines[t];
        const int reach = k < 63 ? 2 : k < 127 ? 3 : k < 255 ? 6 : 12;
        for (int j = k - reach; j <= k + reach; ++j)
            removed[j] = true;
    }

    // One noise component per critical band from the lines left, at their power centroid.
    int32_t noiseLevel[PsyBands::kMaxBands];
    int noiseLine[PsyBands::kMaxBands];
    for (int b = 0; b < bands.bands; ++b) {
        const int lo = bands.bandStart[b];
        const int hi = bands.bandStart[b + 1];
        int32_t level = kRemoved;
        uint64_t weighted = 0;
        // (Terms below 2^40, bands at most 2^24 lines wide: exact.)
        const tk::ExactDivisor width(uint64_t(hi - lo));
        for (int k = lo; k < hi; ++k) {
            if (removed[k]) // a tonal line is within its own range
                continue;
            level = addLevels(db, level, x[k]);
            weighted += width.divide(uint64_t(k - lo) * power[k]);
        }
        int line;
        if (level == kRemoved) {
            line = (lo + hi) / 2;
        } else {
            const int e = std::clamp((level - levelOf(weighted)) / 10, 0, 99);
            // (At e = 0 this is the band's end, past the last line for the top band: no
            // tonal line there.)
            line = lo + (((hi - lo) * int(powtable[e])) >> 15);
            if (line < 512 && tonal[line])
                line = line + 1 < 512 && tonal[line + 1] ? line + 1 : line - 1;
        }
        noiseLevel[b] = level;
        noiseLine[b] = std::clamp(line, 0, 511);
    }

    // Maskers in order of frequency; below the threshold in quiet they go, and of two tonal
    // components closer than half a bark the weaker goes.
    for (int t = 0; t < tonalFound; ++t) {
        const int k = tonalLines[t];
        const int e = bands.entryOfLine[k];
        if (tonalLevel[k] < bands.quiet[e] + m_quietShift)
            continue;
        if (count > 0 && bands.bark[e] - bands.bark[maskers[count - 1].entry] < 50) {
            if (tonalLevel[k] > maskers[count - 1].level)
                maskers[count - 1] = Masker { e, tonalLevel[k], true };
            continue;
        }
        maskers[count++] = Masker { e, tonalLevel[k], true };
    }
    for (int b = 0; b < bands.bands; ++b) {
        const int e = bands.entryOfLine[noiseLine[b]];
        if (noiseLevel[b] > kRemoved && noiseLevel[b] >= bands.quiet[e] + m_quietShift)
            maskers[count++] = Masker { e, noiseLevel[b], false };
    }

    // Global threshold at each grid entry, and its minimum per subband. Each entry takes the
    // maskers in list order (tonal ones first, each kind in rising rate); a masker reaches the
    // entries with -300 <= dz < 800, which lie together on the grid, in four pieces of its
    // spreading function.
    int32_t global[PsyBands::kMaxEntries];
    for (int i = 0; i < bands.count; ++i)
        global[i] = bands.quiet[i] + m_quietShift;
    const int32_t *gridBark = bands.bark;
    const int16_t *firstAt = firstEntryAt(m_rateIndexAll);
    for (int m = 0; m < count; ++m) {
        const int32_t z = bands.bark[maskers[m].entry];
        const int32_t X = maskers[m].level;
        const int32_t base
            = X + (maskers[m].tonal ? -((z * 9011) >> 15) - 603 : -((z * 5734) >> 15) - 203);
        const int32_t low = (X * 13107) >> 15; // 0.4 X
        const int32_t high = (X * 4915) >> 15; // 0.15 X
        // Its four pieces in one loop over the entries it reaches.
        const Spread sp { z, base, base - low + 1100, low + 600, 1700 - high };
        const int i0 = firstAt[z - 300 + kBarkBelow];
        const int i1 = firstAt[z + 800 + kBarkBelow];
#if defined(TK_MPEG_WIDE)
        if (m_wide) {
            spreadWide(db, sp, gridBark, global, i0, i1);
            continue;
        }
#endif
        spread(db, sp, gridBark, global, i0, i1);
    }
    int32_t minThreshold[32];
    for (int sb = 0; sb < 32; ++sb)
        minThreshold[sb] = INT32_MAX;
    for (int i = 0; i < bands.count; ++i) {
        const int sb = bands.line[i] / 16;
        minThreshold[sb] = std::min(minThreshold[sb], global[i]);
    }
    const int32_t lastQuiet = bands.quiet[bands.count - 1] + m_quietShift;
    const int lastBand = bands.line[bands.count - 1] / 16;
    for (int sb = lastBand + 1; sb < 32; ++sb)
        minThreshold[sb] = lastQuiet;

    for (int sb = 0; sb < 32; ++sb) {
        if (sb >= m_sblimit) {
            w->smr[ch][sb] = 0;
            continue;
        }
        const int idx = std::min({ w->scf[ch][0][sb], w->scf[ch][1][sb], w->scf[ch][2][sb] });
        w->smr[ch][sb] = std::max<int32_t>(multiplei[idx], bandLevel[sb]) - minThreshold[sb];
    }
}

void MPegEncoder::selectScfsi(int ch)
{
    for (int sb = 0; sb < m_sblimit; ++sb) {
        int i0 = w->scf[ch][0][sb];
        int i1 = w->scf[ch][1][sb];
        int i2 = w->scf[ch][2][sb];
        const int sel = kScfsiOfClasses[differenceClass(i0 - i1)][differenceClass(i1 - i2)];
        // Shared scale factors take the largest of those they replace, so no sample overflows.
        switch (sel) {
        case 1:
            i0 = i1 = std::min(i0, i1);
            break;
        case 2:
            i0 = i1 = i2 = std::min({ i0, i1, i2 });
            break;
        case 3:
            i1 = i2 = std::min(i1, i2);
            break;
        default:
            break;
        }
        w->scf[ch][0][sb] = i0;
        w->scf[ch][1][sb] = i1;
        w->scf[ch][2][sb] = i2;
        w->scfsi[ch][sb] = sel;
    }
}

#if defined(TK_MPEG_WIDE)
namespace {

    // The allocation's steps with the 64 keys held in eight vector registers (AVX2 processors
    // only): a key written to memory and read back by the next step's vector loads would wait
    // for the store each time. Returns the bits used.
    template <typename Prepare>
    __attribute__((target("avx2"))) int allocationSteps(int32_t *key, const int32_t *stepCost,
        const int32_t *keyAfter, int available, int *alloc, Prepare &prepare)
    {
        constexpr int32_t kClosedKey = INT32_MAX / 128 * 64;
        __m256i k[8];
        __m256i lanes[8];
        for (int j = 0; j < 8; ++j) {
            k[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(key + 8 * j));
            lanes[j] = _mm256_setr_epi32(
                8 * j, 8 * j + 1, 8 * j + 2, 8 * j + 3, 8 * j + 4, 8 * j + 5, 8 * j + 6, 8 * j + 7);
        }
        int used = 0;
        for (;;) {
            __m256i m = _mm256_min_epi32(
                _mm256_min_epi32(_mm256_min_epi32(k[0], k[1]), _mm256_min_epi32(k[2], k[3])),
                _mm256_min_epi32(_mm256_min_epi32(k[4], k[5]), _mm256_min_epi32(k[6], k[7])));
            m = _mm256_min_epi32(m, _mm256_permute2x128_si256(m, m, 1));
            m = _mm256_min_epi32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
            m = _mm256_min_epi32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
            const int32_t best = _mm256_cvtsi256_si32(m);
            // The scan starts from 999999 and takes strictly smaller values only.
            if (best >= 999999 * 64)
                break;
            const int slot = best & 63;
            int32_t next = kClosedKey + slot;
            if (used + stepCost[slot] <= available) {
                used += stepCost[slot];
                next = keyAfter[slot];
                ++alloc[slot];
                if (next < kClosedKey)
                    prepare(slot);
            }
            const __m256i value = _mm256_set1_epi32(next);
            const __m256i which = _mm256_set1_epi32(slot);
            for (int j = 0; j < 8; ++j)
                k[j] = _mm256_blendv_epi8(k[j], value, _mm256_cmpeq_epi32(lanes[j], which));
        }
        return used;
    }

} // namespace
#endif

void MPegEncoder::allocate()
{
    const AllocTable &t = kAllocTables[m_table];
    int available = framesize * 8 - 32;
    for (int sb = 0; sb < m_sblimit; ++sb)
        available -= t.nbal[sb] * m_channels;
    // The open subbands keyed by noise-to-mask value x 64 + slot over the 64 (channel,
    // subband) slots: the smallest key is the smallest value, the lower slot on a tie, which is
    // the scan order channel 0, then channel 1, subbands upward. The smallest of the 64 keys
    // is found afresh at each step by a loop the compiler vectorises. Closed slots hold
    // kClosed; values are limited to +-kClosed for the key, which changes no choice (values
    // from 999999 on are never taken).
    static constexpr int32_t kClosed = INT32_MAX / 128;
    int32_t value[64];
    alignas(32) int32_t key[64];
    const auto keyOf
        = [&value](int slot) { return std::clamp(value[slot], -kClosed, kClosed) * 64 + slot; };
    for (int ch = 0; ch < 2; ++ch)
        for (int sb = 0; sb < 32; ++sb) {
            w->alloc[ch][sb] = 0;
            const bool isOpen = ch < m_channels && sb < m_sblimit;
            value[ch * 32 + sb] = isOpen ? -w->smr[ch][sb] : kClosed;
            key[ch * 32 + sb] = keyOf(ch * 32 + sb);
        }
    // For each slot the cost of its next step and its key after it, worked out ahead so that
    // a step only looks them up.
    int32_t stepCost[64] = {};
    int32_t keyAfter[64] = {};
    const auto prepare = [&](int slot) {
        const int bc = slot / 32;
        const int bs = slot % 32;
        const int oldIndex = w->alloc[bc][bs];
        const QuantClass &oldC = kQuantClasses[t.cls[bs][oldIndex]];
        const QuantClass &newC = kQuantClasses[t.cls[bs][oldIndex + 1]];
        int cost = newC.bitsPerCode * (newC.grouped ? 12 : 36)
            - oldC.bitsPerCode * (oldC.grouped ? 12 : 36);
        if (oldIndex == 0)
            cost += 2 + 6 * kScfCount[w->scfsi[bc][bs]];
        stepCost[slot] = cost;
        const int32_t next
            = oldIndex + 1 >= (1 << t.nbal[bs]) - 1 ? kClosed : newC.snrCb - w->smr[bc][bs];
        keyAfter[slot] = std::clamp(next, -kClosed, kClosed) * 64 + slot;
    };
    for (int slot = 0; slot < 64; ++slot)
        if (value[slot] != kClosed)
            prepare(slot);
    int used = 0;
#if defined(TK_MPEG_WIDE)
    if (m_wide) {
        used = allocationSteps(key, stepCost, keyAfter, available, &w->alloc[0][0], prepare);
        m_usedBits = framesize * 8 - available + used;
        return;
    }
#endif
    for (;;) {
        int32_t best = key[0];
        for (int i = 1; i < 64; ++i)
            best = std::min(best, key[i]);
        // The scan starts from 999999 and takes strictly smaller values only.
        if (best >= 999999 * 64)
            break;
        const int slot = best & 63;
        if (used + stepCost[slot] > available) {
            key[slot] = kClosed * 64 + slot;
            continue;
        }
        used += stepCost[slot];
        key[slot] = keyAfter[slot];
        ++w->alloc[slot / 32][slot % 32];
        if (key[slot] < kClosed * 64)
            prepare(slot);
    }
    m_usedBits = framesize * 8 - available + used;
}

namespace {

    // The quantiser's division by a scale factor t, u = (s x 2^sh) / d truncated toward zero
    // (sh = 7, d = (t >> 8) + 1 when t is above 256, else sh = 15, d = t), done as
    // (min(|s|, top) x magic) >> k. From |s| = top on the quotient is at least 32768, which
    // the limit to 16 bits turns into the same result as for any larger |s|. The product is
    // exact for |s| <= top since 2^k >= top x d: with magic = ceil(2^(k + sh) / d) the excess
    // |s| (magic d - 2^(k + sh)) / (d 2^k) stays below 1 / d, less than what the fraction of
    // |s| 2^sh / d lacks to the next whole number.
    struct Divisor
    {
        uint32_t top;
        uint32_t magic;
        int k;
    };

    const Divisor *divisors()
    {
        static const auto table = [] {
            std::array<Divisor, 64> d {};
            for (int j = 0; j < 64; ++j) {
                const int32_t t = scalefactori[j];
                const int sh = t > 256 ? 7 : 15;
                const uint64_t div = t > 256 ? uint64_t(t >> 8) + 1 : uint64_t(t);
                const uint64_t top = ((uint64_t(32768) * div) + (uint64_t(1) << sh) - 1) >> sh;
                int k = 0;
                while ((uint64_t(1) << k) < top * div)
                    ++k;
                const uint64_t magic = ((uint64_t(1) << (k + sh)) + div - 1) / div;
                d[size_t(j)] = Divisor { uint32_t(top), uint32_t(magic), k };
            }
            return d;
        }();
        return table.data();
    }

    // The codes of the 12 samples of one subband and part (s: the first, stride 32). After
    // u, v = ((u x A + 16384) >> 15) + B, and the code (v + 32768) >> shift (which for v >= 0
    // is (v >> shift) OR the top bit); the largest sample of a band can land one step past the
    // top code, so codes stay within the steps.
    inline void quantise(const int32_t *s, const Divisor &d, const QuantClass &c, uint16_t *out)
    {
#if defined(__SSE2__)
        alignas(16) int32_t x[12];
        for (int g = 0; g < 12; ++g)
            x[g] = s[32 * g];
        const __m128i top = _mm_set1_epi32(int32_t(d.top));
        const __m128i magic = _mm_set1_epi32(int32_t(d.magic));
        const __m128i k = _mm_cvtsi32_si128(d.k);
        const __m128i low = _mm_set1_epi64x(0xFFFFFFFF);
        const __m128i ab = _mm_set1_epi32(int32_t(uint32_t(uint16_t(c.a)) | (16384u << 16)));
        const __m128i ones = _mm_set1_epi16(1);
        const __m128i bias = _mm_set1_epi32(c.b + 32768);
        const __m128i shift = _mm_cvtsi32_si128(c.shift);
        const __m128i last = _mm_set1_epi32(c.steps - 1);
        const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
        const __m128i half = _mm_set1_epi32(32768);
        __m128i u[3];
        for (int i = 0; i < 3; ++i) {
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(x + 4 * i));
            const __m128i sign = _mm_srai_epi32(v, 31);
            __m128i n = _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
            // min(n, top) for n and top below 2^31
            const __m128i over = _mm_cmpgt_epi32(n, top);
            n = _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, n));
            const __m128i q02 = _mm_srl_epi64(_mm_mul_epu32(n, magic), k);
            const __m128i q13 = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), magic), k);
            const __m128i q = _mm_or_si128(_mm_and_si128(q02, low), _mm_slli_epi64(q13, 32));
            u[i] = _mm_sub_epi32(_mm_xor_si128(q, sign), sign);
        }
        const __m128i u16[2] = { _mm_packs_epi32(u[0], u[1]), _mm_packs_epi32(u[2], u[2]) };
        for (int h = 0; h < 2; ++h)
            for (int side = 0; side < 2; ++side) {
                if (h == 1 && side == 1)
                    break;
                const __m128i pair = side == 0 ? _mm_unpacklo_epi16(u16[h], ones)
                                               : _mm_unpackhi_epi16(u16[h], ones);
                __m128i code = _mm_sra_epi32(
                    _mm_add_epi32(_mm_srai_epi32(_mm_madd_epi16(pair, ab), 15), bias), shift);
                code = _mm_andnot_si128(_mm_srai_epi32(code, 31), code);
                const __m128i above = _mm_cmpgt_epi32(code, last);
                code = _mm_or_si128(_mm_and_si128(above, last), _mm_andnot_si128(above, code));
                const __m128i packed
                    = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(code, half), code), flip);
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 8 * h + 4 * side), packed);
            }
#else
        for (int g = 0; g < 12; ++g) {
            const int32_t v0 = s[32 * g];
            const uint32_t n = std::min(uint32_t(v0 < 0 ? -int64_t(v0) : int64_t(v0)), d.top);
            const auto q = static_cast<int64_t>((uint64_t(n) * d.magic) >> d.k);
            const auto u
                = static_cast<int32_t>(std::clamp<int64_t>(v0 < 0 ? -q : q, -32768, 32767));
            const int32_t v = ((u * c.a + 16384) >> 15) + c.b;
            out[g] = static_cast<uint16_t>(std::clamp((v + 32768) >> c.shift, 0, c.steps - 1));
        }
#endif
    }

    // Bits gather in a 64-bit accumulator; after each field its whole bytes leave by one
    // 8-byte store without a branch, so the buffer needs kWriterSlack bytes past the frame.

    struct BitWriter
    {
        unsigned char *out;
        uint64_t acc = 0;
        int bits = 0; // below 8 between fields

        explicit BitWriter(unsigned char *to)
            : out(to)
        { }
        void put(uint64_t value, int count) // count <= 48, value below 2^count
        {
            acc = (acc << count) | value;
            bits += count;
            const uint64_t aligned = __builtin_bswap64(acc << (64 - bits));
            std::memcpy(out, &aligned, 8);
            out += bits >> 3;
            bits &= 7;
        }
        // The last partial byte, zero-filled; returns the end.
        unsigned char *finish()
        {
            if (bits > 0)
                *out++ = static_cast<unsigned char>(acc << (8 - bits));
            bits = 0;
            return out;
        }
    };

} // namespace

void MPegEncoder::writeFrame()
{
    const AllocTable &t = kAllocTables[m_table];
    const Divisor *divs = divisors();
    BitWriter bw(w->frame.data());
    bw.put(0xFFF, 12);
    bw.put(unsigned(m_version), 1);
    bw.put(2, 2); // layer II
    bw.put(1, 1); // no CRC
    bw.put(unsigned(m_bitRateIndex), 4);
    bw.put(unsigned(m_rateIndex), 2);
    bw.put(0, 1); // padding
    bw.put(0, 1); // private
    bw.put(unsigned(m_headerMode), 2);
    bw.put(0, 2); // mode extension
    bw.put(0, 4); // copyright, original, emphasis
    for (int sb = 0; sb < m_sblimit; ++sb)
        for (int ch = 0; ch < m_channels; ++ch)
            bw.put(unsigned(w->alloc[ch][sb]), t.nbal[sb]);
    for (int sb = 0; sb < m_sblimit; ++sb)
        for (int ch = 0; ch < m_channels; ++ch)
            if (w->alloc[ch][sb])
                bw.put(unsigned(w->scfsi[ch][sb]), 2);
    for (int sb = 0; sb < m_sblimit; ++sb)
        for (int ch = 0; ch < m_channels; ++ch) {
            if (!w->alloc[ch][sb])
                continue;
            const int i0 = w->scf[ch][0][sb];
            const int i1 = w->scf[ch][1][sb];
            const int i2 = w->scf[ch][2][sb];
            switch (w->scfsi[ch][sb]) {
            case 0:
                bw.put(unsigned(i0), 6);
                bw.put(unsigned(i1), 6);
                bw.put(unsigned(i2), 6);
                break;
            case 1:
                bw.put(unsigned(i0), 6);
                bw.put(unsigned(i2), 6);
                break;
            case 2:
                bw.put(unsigned(i0), 6);
                break;
            default:
                bw.put(unsigned(i0), 6);
                bw.put(unsigned(i1), 6);
                break;
            }
        }
    // The codes first, a subband at a time (one class, one divisor per part), then the bits:
    // per part, per triple of granules, per subband and channel.
    struct Band
    {
        int ch;
        int sb;
        int bits;
        unsigned steps;
        bool grouped;
    };
    Band order[64];
    int bandsWithBits = 0;
    for (int sb = 0; sb < m_sblimit; ++sb)
        for (int ch = 0; ch < m_channels; ++ch) {
            const int a = w->alloc[ch][sb];
            if (!a)
                continue;
            const QuantClass &c = kQuantClasses[t.cls[sb][a]];
            for (int part = 0; part < 3; ++part)
                quantise(&w->sb[ch][part * 12][sb], divs[w->scf[ch][part][sb]], c,
                    &w->codes[ch][sb][part * 12]);
            order[bandsWithBits++] = Band { ch, sb, c.bitsPerCode, unsigned(c.steps), c.grouped };
        }
    for (int g0 = 0; g0 < kGranules; g0 += 3)
        for (int b = 0; b < bandsWithBits; ++b) {
            const Band &band = order[b];
            const uint16_t *q = &w->codes[band.ch][band.sb][g0];
            if (band.grouped) {
                bw.put(q[0] + band.steps * (q[1] + band.steps * q[2]), band.bits);
            } else {
                bw.put((uint64_t(q[0]) << (2 * band.bits)) | (uint64_t(q[1]) << band.bits) | q[2],
                    3 * band.bits);
            }
        }
    unsigned char *end = bw.finish();
    std::memset(end, 0, size_t(w->frame.data() + framesize - end));
}

void MPegEncoder::encodeFrame()
{
    for (int ch = 0; ch < m_channels; ++ch) {
        analyse(ch);
        scaleFactors(ch);
        psychoModel(ch);
        selectScfsi(ch);
    }
    allocate();
    writeFrame();
}

// One frame's work with every step inlined, built once for the x86-64 (or arm64) baseline and
// on x86-64 once more for processors with AVX2, which the compiler's vectorised loops then use.
// The arithmetic is integer throughout, so both give the same bits.
struct MPegEncoder::FrameCoder
{
    __attribute__((flatten)) static void baseline(MPegEncoder &e) { e.encodeFrame(); }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __attribute__((target("avx2"), flatten)) static void wide(MPegEncoder &e)
    {
        e.encodeFrame();
    }
#endif
};

void MPegEncoder::preferBaseline(bool on)
{
    g_baselineOnly.store(on, std::memory_order_relaxed);
}

void MPegEncoder::MPegConvert()
{
    if (!bMPisinit)
        return;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    m_wide = g_hasAvx2 && !g_baselineOnly.load(std::memory_order_relaxed);
    if (m_wide)
        FrameCoder::wide(*this);
    else
        FrameCoder::baseline(*this);
#else
    FrameCoder::baseline(*this);
#endif
    // The previous frame leaves now; this one waits for the next call or MPegExit.
    deliverPending();
    w->pending.swap(w->frame);
    m_pending = true;
}

} // namespace tk
