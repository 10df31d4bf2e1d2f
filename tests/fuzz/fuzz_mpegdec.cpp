// Fuzz harness: any bytes as an MPEG audio stream through the header parser and the libmad
// layer, frame by frame as the receivers feed it; every call stays within the buffers and
// returns at most one frame of samples.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/codecs/mpegdec.h"
#include "engine/codecs/mpegtables.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    tk::mpeg::HeaderInfo h;
    if (tk::mpeg::parseHeader(data, &h))
        check(h.frameBytes > 0 && h.frameBytes <= 1729);
    tk::MPDecoder d;
    if (!d.MPDecInit(data))
        return 0;
    static int16_t out[tk::MPDecoder::kMaxOutputSamples];
    size_t pos = 0;
    for (int frames = 0; frames < 64 && pos + 4 <= size; ++frames) {
        // The caller's copy: the frame its header announces (any header, valid or not) and the
        // look-ahead, as far as the input goes.
        std::memcpy(d.mpdecinbuf, data + pos, 4);
        const int n = d.GetMfb();
        check(n > 4 && n <= tk::MPDecoder::kMaxFrameBytes);
        const size_t take = std::min(size - pos, size_t(n + tk::MPDecoder::kLookAhead));
        std::memset(d.mpdecinbuf, 0, size_t(n + tk::MPDecoder::kLookAhead));
        std::memcpy(d.mpdecinbuf, data + pos, take);
        const int got = d.DoMPDec(out);
        check(got >= 0 && got <= 1152);
        pos += size_t(n);
    }
    d.MPDecExit();
    return 0;
}
