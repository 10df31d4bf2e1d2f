// XLDC block coders (16-bit and 24-bit, mono and stereo) and the stream functions over them.
#include "engine/codecs/xldc.h"

#include <cstring>
#include <limits>
#include <new>

namespace tk::xldc {

namespace {

    int64_t magnitude(int64_t v)
    {
        return v < 0 ? -v : v;
    }

    int saturate32(int64_t v)
    {
        if (v > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }

} // namespace

void encodeChannel(const int *x, const CoderShape &shape, int &errorFeedback, int &lastSample,
    int &emphasisState, ChannelCode &code)
{
    const int n = shape.samples;
    // 1. Largest magnitude and largest sample-to-sample change (the last sample's magnitude
    // is not counted).
    uint32_t a = 0;
    uint32_t d = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const auto m = static_cast<uint32_t>(magnitude(x[i]));
        const auto c = static_cast<uint32_t>(magnitude(int64_t(x[i + 1]) - x[i]));
        a = m > a ? m : a;
        d = c > d ? c : d;
    }
    // 2. Emphasis with hysteresis: on only for strongly low-frequency blocks, off again only
    // when the block's changes outgrow its magnitude.
    int p;
    if (shape.speech) {
        const float f = emphasisState != 0 ? 0.75f : 1.25f;
        p = static_cast<float>(a) < f * static_cast<float>(d) ? 0 : 7;
    } else {
        const uint64_t k = emphasisState != 0 ? 1 : 10;
        p = uint64_t(a) < k * d ? 0 : 7;
    }
    emphasisState = p;
    // 3. Pre-emphasis (a first-difference boost).
    int64_t y[96];
    int64_t previous = lastSample;
    for (int i = 0; i < n; ++i) {
        y[i] = x[i] + p * (int64_t(x[i]) - previous);
        previous = x[i];
    }
    lastSample = x[n - 1];
    // 4. First value with the previous block's error; it must fit its field, so it saturates
    // there rather than wrap (the reconstruction then starts from what the decoder reads).
    const int64_t firstMax = (int64_t(1) << (shape.firstBits - 1)) - 1;
    int64_t v0 = y[0] + errorFeedback;
    v0 = v0 > firstMax ? firstMax : (v0 < -firstMax - 1 ? -firstMax - 1 : v0);
    code.first = static_cast<int>(v0);
    // 5. Largest change to code.
    uint64_t e = static_cast<uint64_t>(magnitude(y[1] - v0));
    for (int i = 1; i + 1 < n; ++i) {
        const auto c = static_cast<uint64_t>(magnitude(y[i + 1] - y[i]));
        e = c > e ? c : e;
    }
    // 6. Step size.
    uint64_t s = (e >> shape.stepShiftLow) + (e >> (shape.stepShiftLow + (p == 7 ? 2 : 1)));
    s = s > shape.stepLimit ? shape.stepLimit : s;
    code.step = static_cast<uint32_t>(s);
    code.emphasis = p;
    const int64_t q = int64_t(s) + 1;
    const int64_t half = q >> 1;
    // 7. Closed-loop quantisation with error feedback.
    int64_t r = v0;
    int64_t err = 0;
    for (int i = 1; i < n; ++i) {
        const int64_t t = y[i] + err + (err >> 1) + half - r;
        int64_t dq = t / q;
        dq = dq > shape.deltaMax ? shape.deltaMax : (dq < shape.deltaMin ? shape.deltaMin : dq);
        r += dq * q;
        err += y[i] - r;
        // Only a pathological input drives the error this far; keep it in the 32-bit state.
        err = saturate32(err);
        code.delta[i] = static_cast<int>(dq);
    }
    errorFeedback = static_cast<int>(err);
}

void reconstruct(const ChannelCode &code, int samples, int64_t *v)
{
    v[0] = code.first;
    const int64_t q = int64_t(code.step) + 1;
    for (int i = 1; i < samples; ++i)
        v[i] = v[i - 1] + q * code.delta[i];
}

} // namespace tk::xldc

namespace {

using tk::xldc::ChannelCode;
using tk::xldc::CoderShape;

constexpr int kBlock = 32;
constexpr int64_t kFilterLimit = 0x7FFF000;

constexpr CoderShape kMono16 { kBlock, 24, 65535, 3, -8, 7, false };
constexpr CoderShape kStereo16 { kBlock, 20, 65535, 3, -8, 7, false };
constexpr CoderShape kMono24 { kBlock, 30, 0x3FFFC00, 3, -8, 7, false };
constexpr CoderShape kStereo24 { kBlock, 28, 0xFFFF00, 3, -8, 7, false };

int signExtend(uint32_t v, int bitsWide)
{
    const uint32_t sign = 1u << (bitsWide - 1);
    v &= (sign << 1) - 1u;
    return static_cast<int>(static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign));
}

int nibble(int v)
{
    return v & 15;
}

int signedNibble(int v)
{
    return signExtend(static_cast<uint32_t>(v), 4);
}

void putBe(unsigned char *p, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(v & 0xFF);
        v >>= 8;
    }
}

uint32_t getBe(const unsigned char *p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Deltas 1 to 31 of a mono block: sample 1 in the low nibble of the emphasis byte, then two per
// byte.
void putMonoDeltas(unsigned char *emphasisByte, const ChannelCode &c)
{
    emphasisByte[0] = static_cast<unsigned char>(nibble(c.emphasis) << 4 | nibble(c.delta[1]));
    for (int i = 2; i < kBlock; i += 2)
        emphasisByte[i / 2]
            = static_cast<unsigned char>(nibble(c.delta[i]) << 4 | nibble(c.delta[i + 1]));
}

void getMonoDeltas(const unsigned char *emphasisByte, ChannelCode &c)
{
    c.emphasis = emphasisByte[0] >> 4;
    c.delta[1] = signedNibble(emphasisByte[0]);
    for (int i = 2; i < kBlock; i += 2) {
        c.delta[i] = signedNibble(emphasisByte[i / 2] >> 4);
        c.delta[i + 1] = signedNibble(emphasisByte[i / 2]);
    }
}

// The decoder's de-emphasis and output smoothing of one channel.
int16_t smooth16(int64_t v, int s, int64_t &d, int64_t &f)
{
    d += (16 * v - d) / (s + 1);
    f += (d - (f >> 8)) * 215;
    f = f > kFilterLimit ? kFilterLimit : (f < -kFilterLimit ? -kFilterLimit : f);
    return static_cast<int16_t>((f + 2048) >> 12);
}

int smooth24(int64_t v, int s, int64_t &d, int64_t &f)
{
    d += (v - d) / (s + 1);
    f += ((d - (f >> 4)) * 215) >> 4;
    f = f > kFilterLimit ? kFilterLimit : (f < -kFilterLimit ? -kFilterLimit : f);
    return static_cast<int>(f);
}

// Keeps the 64-bit filter states from growing past what any block can reach, so that no
// sequence of hostile blocks can overflow them.
void boundState(int64_t &d)
{
    constexpr int64_t kLimit = int64_t(1) << 52;
    d = d > kLimit ? kLimit : (d < -kLimit ? -kLimit : d);
}

void encodeBlock(
    const int *frames, int channels, const CoderShape &shape, xldcencoder *enc, ChannelCode *codes)
{
    for (int ch = 0; ch < channels; ++ch) {
        int x[kBlock];
        for (int i = 0; i < kBlock; ++i)
            x[i] = frames[i * channels + ch];
        tk::xldc::encodeChannel(
            x, shape, enc->errorFeedback[ch], enc->lastSample[ch], enc->emphasis[ch], codes[ch]);
    }
}

bool isKind(const xldcencoder *enc, int bits)
{
    return enc && enc->bits == bits && (enc->channels == 1 || enc->channels == 2);
}

bool isKind(const xldcdecoder *dec, int bits)
{
    return dec && dec->bits == bits && (dec->channels == 1 || dec->channels == 2);
}

} // namespace

void MonoHQCompress(const short *samples, unsigned char *out, xldcencoder *enc)
{
    int x[kBlock];
    for (int i = 0; i < kBlock; ++i)
        x[i] = samples[i];
    ChannelCode c;
    encodeBlock(x, 1, kMono16, enc, &c);
    putBe(out, static_cast<uint32_t>(c.first), 3);
    putBe(out + 3, c.step, 2);
    putMonoDeltas(out + 5, c);
}

void StereoHQCompress(const short *samples, unsigned char *out, xldcencoder *enc)
{
    int x[2 * kBlock];
    for (int i = 0; i < 2 * kBlock; ++i)
        x[i] = samples[i];
    ChannelCode c[2];
    encodeBlock(x, 2, kStereo16, enc, c);
    const auto l = static_cast<uint32_t>(c[0].first) & 0xFFFFF;
    const auto r = static_cast<uint32_t>(c[1].first) & 0xFFFFF;
    out[0] = static_cast<unsigned char>(l >> 12);
    out[1] = static_cast<unsigned char>(l >> 4);
    out[2] = static_cast<unsigned char>((l & 15) << 4 | r >> 16);
    out[3] = static_cast<unsigned char>(r >> 8);
    out[4] = static_cast<unsigned char>(r);
    putBe(out + 5, c[0].step, 2);
    putBe(out + 7, c[1].step, 2);
    out[9] = static_cast<unsigned char>(nibble(c[1].emphasis) << 4 | nibble(c[0].emphasis));
    for (int i = 1; i < kBlock; ++i)
        out[9 + i] = static_cast<unsigned char>(nibble(c[0].delta[i]) << 4 | nibble(c[1].delta[i]));
}

void MonoHQ24Compress(const int *samples, unsigned char *out, xldcencoder *enc)
{
    int x[kBlock];
    for (int i = 0; i < kBlock; ++i)
        x[i] = samples[i] >> 8;
    ChannelCode c;
    encodeBlock(x, 1, kMono24, enc, &c);
    putBe(out, static_cast<uint32_t>(c.first) << 2 | (c.step >> 24 & 3), 4);
    putBe(out + 4, c.step & 0xFFFFFF, 3);
    putMonoDeltas(out + 7, c);
}

void StereoHQ24Compress(const int *samples, unsigned char *out, xldcencoder *enc)
{
    int x[2 * kBlock];
    for (int i = 0; i < 2 * kBlock; ++i)
        x[i] = samples[i] >> 8;
    ChannelCode c[2];
    encodeBlock(x, 2, kStereo24, enc, c);
    const auto l = static_cast<uint32_t>(c[0].first) & 0xFFFFFFF;
    const auto r = static_cast<uint32_t>(c[1].first) & 0xFFFFFFF;
    out[0] = static_cast<unsigned char>(l >> 20);
    out[1] = static_cast<unsigned char>(l >> 12);
    out[2] = static_cast<unsigned char>(l >> 4);
    out[3] = static_cast<unsigned char>((l & 15) << 4 | r >> 24);
    putBe(out + 4, r & 0xFFFFFF, 3);
    putBe(out + 7, c[0].step, 3);
    putBe(out + 10, c[1].step, 3);
    out[13] = static_cast<unsigned char>(nibble(c[0].emphasis) << 4 | nibble(c[1].emphasis));
    for (int i = 1; i < kBlock; ++i)
        out[13 + i]
            = static_cast<unsigned char>(nibble(c[0].delta[i]) << 4 | nibble(c[1].delta[i]));
}

void MonoHQDecompress(const unsigned char *data, short *out, xldcdecoder *dec)
{
    ChannelCode c;
    c.first = signExtend(getBe(data, 3), 24);
    c.step = getBe(data + 3, 2);
    getMonoDeltas(data + 5, c);
    int64_t v[kBlock];
    tk::xldc::reconstruct(c, kBlock, v);
    for (int i = 0; i < kBlock; ++i)
        out[i] = smooth16(v[i], c.emphasis, dec->deemphasis[0], dec->filter[0]);
    boundState(dec->deemphasis[0]);
}

void StereoHQDecompress(const unsigned char *data, short *out, xldcdecoder *dec)
{
    ChannelCode c[2];
    c[0].first = signExtend(getBe(data, 3) >> 4, 20);
    c[1].first = signExtend(getBe(data + 2, 3), 20);
    c[0].step = getBe(data + 5, 2);
    c[1].step = getBe(data + 7, 2);
    c[1].emphasis = data[9] >> 4;
    c[0].emphasis = data[9] & 15;
    for (int i = 1; i < kBlock; ++i) {
        c[0].delta[i] = signedNibble(data[9 + i] >> 4);
        c[1].delta[i] = signedNibble(data[9 + i]);
    }
    for (int ch = 0; ch < 2; ++ch) {
        int64_t v[kBlock];
        tk::xldc::reconstruct(c[ch], kBlock, v);
        for (int i = 0; i < kBlock; ++i)
            out[2 * i + ch] = smooth16(v[i], c[ch].emphasis, dec->deemphasis[ch], dec->filter[ch]);
        boundState(dec->deemphasis[ch]);
    }
}

void MonoHQ24Decompress(const unsigned char *data, int *out, xldcdecoder *dec)
{
    ChannelCode c;
    const uint32_t word = getBe(data, 4);
    c.first = signExtend(word >> 2, 30);
    c.step = (word & 3) << 24 | getBe(data + 4, 3);
    getMonoDeltas(data + 7, c);
    int64_t v[kBlock];
    tk::xldc::reconstruct(c, kBlock, v);
    for (int i = 0; i < kBlock; ++i)
        out[i] = smooth24(v[i], c.emphasis, dec->deemphasis[0], dec->filter[0]);
    boundState(dec->deemphasis[0]);
}

void StereoHQ24Decompress(const unsigned char *data, int *out, xldcdecoder *dec)
{
    ChannelCode c[2];
    c[0].first = signExtend(getBe(data, 4) >> 4, 28);
    c[1].first = signExtend(getBe(data + 3, 4), 28);
    c[0].step = getBe(data + 7, 3);
    c[1].step = getBe(data + 10, 3);
    c[0].emphasis = data[13] >> 4;
    c[1].emphasis = data[13] & 15;
    for (int i = 1; i < kBlock; ++i) {
        c[0].delta[i] = signedNibble(data[13 + i] >> 4);
        c[1].delta[i] = signedNibble(data[13 + i]);
    }
    for (int ch = 0; ch < 2; ++ch) {
        int64_t v[kBlock];
        tk::xldc::reconstruct(c[ch], kBlock, v);
        for (int i = 0; i < kBlock; ++i)
            out[2 * i + ch] = smooth24(v[i], c[ch].emphasis, dec->deemphasis[ch], dec->filter[ch]);
        boundState(dec->deemphasis[ch]);
    }
}

xldcencoder *XLDCEncInit(int channels, int bits)
{
    auto *enc = new (std::nothrow) xldcencoder;
    if (!enc)
        return nullptr;
    enc->channels = channels == 2 ? 2 : 1;
    enc->bits = bits == 24 ? 24 : 16;
    enc->samplesPerBlock = kBlock;
    if (enc->bits == 24)
        enc->bytesPerBlock = enc->channels == 2 ? 45 : 23;
    else
        enc->bytesPerBlock = enc->channels == 2 ? 41 : 21;
    return enc;
}

void XLDCEncExit(xldcencoder *enc)
{
    delete enc;
}

int XLDCEncode(short *samples, int count, xldcencoder *enc)
{
    if (!isKind(enc, 16) || !samples || count <= 0)
        return 0;
    const int perBlock = kBlock * enc->channels;
    const int blocks = count / perBlock;
    auto *bytes = reinterpret_cast<unsigned char *>(samples);
    for (int k = 0; k < blocks; ++k) {
        short block[2 * kBlock];
        unsigned char code[45];
        std::memcpy(block, samples + k * perBlock, sizeof(short) * size_t(perBlock));
        if (enc->channels == 2)
            StereoHQCompress(block, code, enc);
        else
            MonoHQCompress(block, code, enc);
        std::memcpy(bytes + k * enc->bytesPerBlock, code, size_t(enc->bytesPerBlock));
    }
    return blocks * enc->bytesPerBlock;
}

int XLDC24Encode(int *samples, int count, xldcencoder *enc)
{
    if (!isKind(enc, 24) || !samples || count <= 0)
        return 0;
    const int perBlock = kBlock * enc->channels;
    const int blocks = count / perBlock;
    auto *bytes = reinterpret_cast<unsigned char *>(samples);
    for (int k = 0; k < blocks; ++k) {
        int block[2 * kBlock];
        unsigned char code[45];
        std::memcpy(block, samples + k * perBlock, sizeof(int) * size_t(perBlock));
        if (enc->channels == 2)
            StereoHQ24Compress(block, code, enc);
        else
            MonoHQ24Compress(block, code, enc);
        std::memcpy(bytes + k * enc->bytesPerBlock, code, size_t(enc->bytesPerBlock));
    }
    return blocks * enc->bytesPerBlock;
}

xldcdecoder *XLDCDecInit(int channels, int bits)
{
    auto *dec = new (std::nothrow) xldcdecoder;
    if (!dec)
        return nullptr;
    dec->channels = channels == 2 ? 2 : 1;
    dec->bits = bits == 24 ? 24 : 16;
    dec->samplesPerBlock = kBlock;
    if (dec->bits == 24)
        dec->bytesPerBlock = dec->channels == 2 ? 45 : 23;
    else
        dec->bytesPerBlock = dec->channels == 2 ? 41 : 21;
    return dec;
}

void XLDCDecExit(xldcdecoder *dec)
{
    delete dec;
}

int XLDCDecode(const unsigned char *data, short *out, int bytes, xldcdecoder *dec, int outCapacity)
{
    if (!isKind(dec, 16) || !data || !out || bytes < 2)
        return 0;
    const int perBlock = kBlock * dec->channels;
    int blocks = bytes / dec->bytesPerBlock;
    if (outCapacity < blocks * perBlock)
        blocks = outCapacity > 0 ? outCapacity / perBlock : 0;
    for (int k = 0; k < blocks; ++k) {
        if (dec->channels == 2)
            StereoHQDecompress(data + k * dec->bytesPerBlock, out + k * perBlock, dec);
        else
            MonoHQDecompress(data + k * dec->bytesPerBlock, out + k * perBlock, dec);
    }
    return blocks * kBlock;
}

int XLDC24Decode(const unsigned char *data, int *out, int bytes, xldcdecoder *dec, int outCapacity)
{
    if (!isKind(dec, 24) || !data || !out || bytes < 2)
        return 0;
    const int perBlock = kBlock * dec->channels;
    int blocks = bytes / dec->bytesPerBlock;
    if (outCapacity < blocks * perBlock)
        blocks = outCapacity > 0 ? outCapacity / perBlock : 0;
    for (int k = 0; k < blocks; ++k) {
        if (dec->channels == 2)
            StereoHQ24Decompress(data + k * dec->bytesPerBlock, out + k * perBlock, dec);
        else
            MonoHQ24Decompress(data + k * dec->bytesPerBlock, out + k * perBlock, dec);
    }
    return blocks * kBlock;
}
