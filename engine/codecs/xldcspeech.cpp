// XLDC speech coder: decimation filter, 96-sample block coder with 5-bit deltas, decoder.
#include "engine/codecs/xldcspeech.h"

#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int kTaps = 27;
constexpr int kBlock = 96;
constexpr int kBlockBytes = 64;
constexpr int kDecimation = 5;
constexpr int64_t kFilterLimit = 0x7FFF000;

constexpr tk::xldc::CoderShape kSpeech { kBlock, 20, 4095, 4, -16, 15, true };

std::array<int, kTaps> buildTaps()
{
    constexpr double kPi = 3.14159265358979323846;
    // The cut-off (0.1 of the input rate) as the single-precision constant.
    const double cutoff = static_cast<double>(0.1f);
    std::array<int, kTaps> taps {};
    for (int i = 0; i < kTaps; ++i) {
        const int c = i - kTaps / 2;
        if (c == 0) {
            taps[size_t(i)] = static_cast<int>(0.2 * 32767.0);
            continue;
        }
        const double window = 0.5 + 0.5 * std::cos(2.0 * kPi * c / kTaps);
        taps[size_t(i)]
            = static_cast<int>(std::sin(2.0 * kPi * cutoff * c) * window * 32767.0 / (kPi * c));
    }
    return taps;
}

int16_t roundTo16(int x)
{
    const int64_t v = (int64_t(x) + 32768) >> 16;
    return static_cast<int16_t>(v > 32767 ? 32767 : v);
}

} // namespace

const int *XLDCSpchfirtab()
{
    static const std::array<int, kTaps> taps = buildTaps();
    return taps.data();
}

xldcencoder *XLDCSpchEncInit()
{
    auto *enc = new (std::nothrow) xldcencoder;
    if (!enc)
        return nullptr;
    enc->channels = 1;
    enc->bits = 0;
    enc->samplesPerBlock = kBlock;
    enc->bytesPerBlock = kBlockBytes;
    return enc;
}

xldcencoder *XLDCSpchEncInitL()
{
    XLDCSpchfirtab();
    return XLDCSpchEncInit();
}

void MonoSpchCompress(const short *samples, unsigned char *out, xldcencoder *enc)
{
    int x[kBlock];
    for (int i = 0; i < kBlock; ++i)
        x[i] = samples[i];
    tk::xldc::ChannelCode c;
    tk::xldc::encodeChannel(
        x, kSpeech, enc->errorFeedback[0], enc->lastSample[0], enc->emphasis[0], c);
    const auto first = static_cast<uint32_t>(c.first) & 0xFFFFF;
    out[0] = static_cast<unsigned char>(first >> 12);
    out[1] = static_cast<unsigned char>(first >> 4);
    out[2] = static_cast<unsigned char>((first & 15) << 4 | (c.step >> 8 & 15));
    out[3] = static_cast<unsigned char>(c.step & 0xFF);
    out[4] = static_cast<unsigned char>((c.emphasis & 7) << 5 | (c.delta[1] & 31));
    std::memset(out + 5, 0, kBlockBytes - 5);
    // Deltas 2 to 95, five bits each, least significant bit first.
    for (int k = 2; k < kBlock; ++k) {
        const int bit = 5 * (k - 2);
        const auto code = static_cast<unsigned>(c.delta[k] & 31);
        const unsigned pair = code << (bit & 7);
        out[5 + bit / 8] = static_cast<unsigned char>(out[5 + bit / 8] | (pair & 0xFF));
        if ((bit & 7) > 3)
            out[5 + bit / 8 + 1] = static_cast<unsigned char>(out[5 + bit / 8 + 1] | (pair >> 8));
    }
}

int XLDCSpchEncode(short *samples, int count, xldcencoder *enc)
{
    if (!enc || enc->bits != 0 || !samples || count <= 0)
        return 0;
    const int blocks = count / kBlock;
    auto *bytes = reinterpret_cast<unsigned char *>(samples);
    for (int k = 0; k < blocks; ++k) {
        short block[kBlock];
        unsigned char code[kBlockBytes];
        std::memcpy(block, samples + k * kBlock, sizeof block);
        MonoSpchCompress(block, code, enc);
        std::memcpy(bytes + k * kBlockBytes, code, kBlockBytes);
    }
    return blocks * kBlockBytes;
}

int XLDCSpchEncodeL(int *samples, int count, xldcencoder *enc)
{
    if (!enc || enc->bits != 0 || !samples || count < kDecimation)
        return 0;
    const int *taps = XLDCSpchfirtab();
    const int n = count / kDecimation;
    auto *bytes = reinterpret_cast<unsigned char *>(samples);
    short block[kBlock];
    int filled = 0;
    int written = 0;
    for (int j = 0; j < n; ++j) {
        for (int g = 0; g < kDecimation; ++g) {
            enc->ring[enc->ringPos] = roundTo16(samples[j * kDecimation + g]);
            enc->ringPos = (enc->ringPos + 1) % kTaps;
        }
        int64_t sum = 0;
        for (int k = 0; k < kTaps; ++k)
            sum += int64_t(taps[k]) * enc->ring[(enc->ringPos + k) % kTaps];
        int64_t v = (2 * sum + 32768) >> 16;
        v = v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
        block[filled++] = static_cast<short>(v);
        if (filled == kBlock) {
            // Block b's bytes end at 64 (b + 1), far behind the input it was made from.
            unsigned char code[kBlockBytes];
            MonoSpchCompress(block, code, enc);
            std::memcpy(bytes + written, code, kBlockBytes);
            written += kBlockBytes;
            filled = 0;
        }
    }
    return written;
}

xldcdecoder *XLDCSpchDecInit()
{
    auto *dec = new (std::nothrow) xldcdecoder;
    if (!dec)
        return nullptr;
    dec->channels = 1;
    dec->bits = 0;
    dec->samplesPerBlock = kBlock;
    dec->bytesPerBlock = kBlockBytes;
    return dec;
}

void MonoSpchDecompress(const unsigned char *data, short *out, xldcdecoder *dec)
{
    tk::xldc::ChannelCode c;
    const uint32_t first
        = uint32_t(data[0]) << 12 | uint32_t(data[1]) << 4 | uint32_t(data[2]) >> 4;
    c.first = static_cast<int>(static_cast<int64_t>(first ^ 0x80000u) - 0x80000);
    c.step = (uint32_t(data[2]) & 15) << 8 | data[3];
    const int s = data[4] >> 5;
    auto five = [](unsigned v) { return static_cast<int>(v & 31) - ((v & 16) ? 32 : 0); };
    c.delta[1] = five(data[4]);
    for (int k = 2; k < kBlock; ++k) {
        const int bit = 5 * (k - 2);
        unsigned v = data[5 + bit / 8];
        if (5 + bit / 8 + 1 < kBlockBytes)
            v |= unsigned(data[5 + bit / 8 + 1]) << 8;
        c.delta[k] = five(v >> (bit & 7));
    }
    int64_t v[kBlock];
    tk::xldc::reconstruct(c, kBlock, v);
    int64_t &d = dec->deemphasis[0];
    int64_t &f = dec->filter[0];
    for (int i = 0; i < kBlock; ++i) {
        d += (16 * v[i] - d) / (s + 1);
        f += (d - (f >> 8)) * 255;
        f = f > kFilterLimit ? kFilterLimit : (f < -kFilterLimit ? -kFilterLimit : f);
        out[i] = static_cast<short>((f + 2048) >> 12);
    }
}

int XLDCSpchDecode(
    const unsigned char *data, short *out, int bytes, xldcdecoder *dec, int outCapacity)
{
    if (!dec || dec->bits != 0 || !data || !out || bytes < 2)
        return 0;
    int blocks = bytes / kBlockBytes;
    if (outCapacity < blocks * kBlock)
        blocks = outCapacity > 0 ? outCapacity / kBlock : 0;
    for (int k = 0; k < blocks; ++k)
        MonoSpchDecompress(data + k * kBlockBytes, out + k * kBlock, dec);
    return blocks * kBlock;
}
