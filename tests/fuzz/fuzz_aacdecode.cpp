// Fuzz harness: any bytes as received AAC (ADTS, LOAS or raw access units with a configuration
// from the input). Byte 0 picks the transport and mode, byte 1 the packet size; for raw, byte 2
// is the length of the hexadecimal configuration that follows. Decoding must stay within the
// output room and give only widened 16-bit samples.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/codecs/aaccodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int type = data[0] % 3;
    const int mode = (data[0] >> 2) % 3;
    const size_t packet = size_t(data[1]) * 8 + 1;
    size_t pos = 2;
    std::string hex;
    if (type == 2) {
        const size_t n = data[2] % 80;
        pos = 3;
        for (size_t i = 0; i < n && pos < size; ++i, ++pos)
            hex.push_back(static_cast<char>(data[pos]));
    }
    tk::AacStreamDecoder dec;
    if (FdkAACDecLibInit(dec, type, hex.c_str()) != 0)
        return 0;
    // Room for two frames of 8 channels; a guard after it must stay untouched.
    const int room = tk::kAacMaxFrameSamples * 2;
    std::vector<int> out(size_t(room) + 64, 0x5A5A5A5A);
    while (pos < size) {
        const size_t len = std::min(packet, size - pos);
        const int n = FdkAACDecLibDec(dec, out.data(), room, data + pos, int(len), mode);
        pos += len;
        if (n < -3)
            std::abort();
        int channels = 0;
        FdkAACDecGetInfo(dec, &channels, nullptr, nullptr, nullptr, nullptr);
        if (n > 0 && (channels <= 0 || static_cast<long long>(n) * channels > room))
            std::abort();
        for (int i = 0; n > 0 && i < n * channels; ++i) {
            if (out[size_t(i)] % 65536 != 0)
                std::abort();
        }
        for (size_t i = size_t(room); i < out.size(); ++i) {
            if (out[i] != 0x5A5A5A5A)
                std::abort();
        }
    }
    return 0;
}
