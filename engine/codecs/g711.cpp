// G.711 A-law and µ-law: decimation filter, encoder, decoder and per-sample companding.
#include "engine/codecs/g711.h"

#include <array>
#include <cstdint>
#include <new>

namespace {

constexpr int kRingSize = 51;
constexpr int kDecimation = 6; // 48 kHz in, 8 kHz out

// Low-pass decimation filter, 51 taps, symmetric, scale 32768 (sum 31270, -0.41 dB at DC).
constexpr std::array<int, kRingSize> makeFilter()
{
    constexpr int half[26] = { -257, -395, -452, -410, -268, -49, 204, 437, 596, 633, 525, 276, -76,
        -469, -821, -1041, -1054, -805, -281, 489, 1439, 2464, 3441, 4248, 4779, 4964 };
    std::array<int, kRingSize> h {};
    for (int k = 0; k < 26; ++k) {
        h[k] = half[k];
        h[kRingSize - 1 - k] = half[k];
    }
    return h;
}
constexpr std::array<int, kRingSize> kFilter = makeFilter();

// A 32-bit engine sample rounded to 16 bits; the top of the range saturates instead of wrapping.
inline int roundTo16(int x)
{
    const int v = static_cast<int>((static_cast<int64_t>(x) + 32768) >> 16);
    return v > 32767 ? 32767 : v;
}

inline int clamp16(int y)
{
    return y > 32767 ? 32767 : (y < -32768 ? -32768 : y);
}

constexpr int expandALaw(uint8_t code)
{
    const int c = code ^ 0x55;
    const int segment = (c >> 4) & 7;
    const int mantissa = c & 15;
    int v = (mantissa << 4) + (segment == 0 ? 8 : 0x108);
    if (segment > 1)
        v <<= segment - 1;
    return (c & 0x80) ? v : -v;
}

constexpr int expandMuLaw(uint8_t code)
{
    const int c = ~code & 0xFF;
    const int segment = (c >> 4) & 7;
    const int mantissa = c & 15;
    const int v = (((mantissa << 3) + 0x84) << segment) - 0x84;
    return (c & 0x80) ? -v : v;
}

template <int (*Expand)(uint8_t)> constexpr std::array<int16_t, 256> makeTable()
{
    std::array<int16_t, 256> t {};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<int16_t>(Expand(static_cast<uint8_t>(c)));
    return t;
}
constexpr std::array<int16_t, 256> kALaw = makeTable<expandALaw>();
constexpr std::array<int16_t, 256> kMuLaw = makeTable<expandMuLaw>();

} // namespace

namespace tk {

uint8_t linearToALaw(int y)
{
    y = clamp16(y);
    int magnitude = (y < 0 ? ~y : y) >> 4; // 11 bits
    int code = magnitude;
    if (magnitude > 15) {
        int segment = 1;
        while (magnitude > 31) {
            magnitude >>= 1;
            ++segment;
        }
        code = (segment << 4) | (magnitude - 16);
    }
    if (y >= 0)
        code |= 0x80;
    return static_cast<uint8_t>(code ^ 0x55);
}

uint8_t linearToMuLaw(int y)
{
    y = clamp16(y);
    int biased = (y < 0 ? ~y : y) + 0x84;
    if (biased > 0x7FFF)
        biased = 0x7FFF;
    int segment = 0;
    for (int top = biased >> 8; top != 0; top >>= 1)
        ++segment;
    const int mantissa = (biased >> (segment + 3)) & 15;
    const int code = (y < 0 ? 0x80 : 0) | (segment << 4) | mantissa;
    return static_cast<uint8_t>(~code & 0xFF);
}

int aLawToLinear(uint8_t code)
{
    return kALaw[code];
}

int muLawToLinear(uint8_t code)
{
    return kMuLaw[code];
}

} // namespace tk

srcG *G711Init(int)
{
    auto *state = new (std::nothrow) srcG;
    if (!state)
        return nullptr;
    state->ring = new (std::nothrow) int[kRingSize]();
    if (!state->ring) {
        delete state;
        return nullptr;
    }
    state->ringSize = kRingSize;
    return state;
}

int G711Encode(int muLaw, int *samples, int count, srcG *state)
{
    if (!samples || !state || !state->ring || state->ringSize != kRingSize || state->position < 0
        || state->position >= kRingSize || count < kDecimation)
        return 0;
    const int n = count / kDecimation;
    // Code byte i lands in sample i / 4, which group i has already read (i / 4 <= 6 i).
    auto *codes = reinterpret_cast<unsigned char *>(samples);
    int *ring = state->ring;
    int position = state->position;
    for (int i = 0; i < n; ++i) {
        const int *group = samples + i * kDecimation;
        for (int j = 0; j < kDecimation; ++j) {
            ring[position] = roundTo16(group[j]);
            position = position + 1 == kRingSize ? 0 : position + 1;
        }
        // Oldest sample first; |sum| <= 56782 × 32768 < 2^31.
        int sum = 0;
        int slot = position;
        for (int k = 0; k < kRingSize; ++k) {
            sum += kFilter[k] * ring[slot];
            slot = slot + 1 == kRingSize ? 0 : slot + 1;
        }
        const int y = sum >> 15;
        codes[i] = muLaw ? tk::linearToMuLaw(y) : tk::linearToALaw(y);
    }
    state->position = position;
    return n;
}

void G711Exit(srcG *state)
{
    if (!state)
        return;
    delete[] state->ring;
    delete state;
}

int DoG711Dec(int *out, int count, unsigned char *codes, int muLaw)
{
    if (!out || !codes || count <= 0)
        return 0;
    const std::array<int16_t, 256> &table = muLaw ? kMuLaw : kALaw;
    for (int i = 0; i < count; ++i)
        out[i] = table[codes[i]] * 65536;
    return count;
}
