// Fuzz harness: any bytes as received XLDC. Byte 0 picks the decoder (16-bit or 24-bit mono or
// stereo, speech, the multichannel groups), byte 1 the packet size. Every byte pattern is a
// block: the frame counts must follow the block sizes and the outputs stay in range, without
// overflow anywhere (UBSan).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/codecs/xldc.h"
#include "engine/codecs/xldcspeech.h"
#include "engine/codecs/xldcsurround.h"

namespace {

constexpr int kLimit24 = 0x7FFF000;

void checkRange(const int *v, int n, int limit)
{
    for (int i = 0; i < n; ++i) {
        if (v[i] > limit || v[i] < -limit)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int kind = data[0] % 8;
    const size_t packet = size_t(data[1]) * 4 + 2;
    const uint8_t *p = data + 2;
    size_t left = size - 2;
    // Far more room than a packet of at most 1022 bytes decodes to, so the room never limits.
    // Made once: zeroing it for every input would cost more than the decoding. Before each
    // packet only the samples the decoder is to write are cleared, so what the checks read
    // always comes from this packet.
    constexpr int kRoom = 65536;
    static std::vector<short> out16(kRoom);
    static std::vector<int> out32(kRoom);
    xldcdecoder *dec = nullptr;
    tk::XldcMultiDecoder multi;
    const int multiChannels = kind == 5 ? 6 : (kind == 6 ? 8 : 4);
    if (kind < 4)
        dec = XLDCDecInit(kind % 2 + 1, kind < 2 ? 16 : 24);
    else if (kind == 4)
        dec = XLDCSpchDecInit();
    else if (!multi.open(multiChannels, kind != 7))
        std::abort();
    while (left > 0) {
        const int len = int(packet < left ? packet : left);
        if (kind < 2) {
            const int expected = len < 2 ? 0 : len / dec->bytesPerBlock * 32;
            std::fill_n(out16.begin(), expected * dec->channels, short(0));
            const int frames = XLDCDecode(p, out16.data(), len, dec, kRoom);
            if (frames != expected)
                std::abort();
        } else if (kind < 4) {
            const int expected = len < 2 ? 0 : len / dec->bytesPerBlock * 32;
            std::fill_n(out32.begin(), expected * dec->channels, 0);
            const int frames = XLDC24Decode(p, out32.data(), len, dec, kRoom);
            if (frames != expected)
                std::abort();
            checkRange(out32.data(), frames * dec->channels, kLimit24);
        } else if (kind == 4) {
            const int expected = len < 2 ? 0 : len / 64 * 96;
            std::fill_n(out16.begin(), expected, short(0));
            const int samples = XLDCSpchDecode(p, out16.data(), len, dec, kRoom);
            if (samples != expected)
                std::abort();
        } else {
            const int expected = len / multi.bytesPerBlock() * 32;
            std::fill_n(out32.begin(), expected * multiChannels, 0);
            const int frames = multi.decode(p, len, out32.data(), kRoom);
            if (frames != expected)
                std::abort();
            checkRange(out32.data(), frames * multiChannels, kLimit24);
        }
        p += len;
        left -= size_t(len);
    }
    XLDCDecExit(dec);
    return 0;
}
