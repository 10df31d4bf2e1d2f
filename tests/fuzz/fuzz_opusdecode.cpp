// Fuzz harness: any bytes as received Opus packets (byte 0 the packet size). The decoder is set
// up on the first packet; decoding must stay within the output room.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/codecs/opuscodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t packet = size_t(data[0]) * 4 + 1;
    const uint8_t *p = data + 1;
    size_t left = size - 1;
    tk::OpusStreamDecoder dec;
    const int channels = OpusDecInit(dec, p, int(packet < left ? packet : left));
    if (channels != 1 && channels != 2)
        return 0;
    // Made once (filling it for every input cost more than decoding short inputs); the guard
    // behind the room is set again for each input.
    const int room = tk::kOpusMaxFrameSamples * 2;
    static std::vector<int> out(size_t(room) + 16);
    std::fill(out.begin() + room, out.end(), 0x5A5A5A5A);
    while (left > 0) {
        const int len = int(packet < left ? packet : left);
        const int n = OpusDecode(dec, out.data(), room, len, channels, p);
        if (n < 0 || n * channels > room)
            std::abort();
        for (size_t i = size_t(room); i < out.size(); ++i) {
            if (out[i] != 0x5A5A5A5A)
                std::abort();
        }
        p += len;
        left -= size_t(len);
    }
    return 0;
}
