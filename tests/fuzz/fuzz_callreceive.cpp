// libFuzzer harness: datagrams of a call into the RTP receiver with a negotiated format taken
// from the input (AAC access units behind their AU-header section, dynamic MPA, multichannel
// XLDC-24, Opus, L16/L24). Byte 0 picks the format, bytes 1 and 2 its channel count and the
// configuration variant; then records of a 16-bit length, the datagram, and a control byte
// (low 6 bits: milliseconds to advance; bit 6: pull a play-out block). No block may ever hold
// more than its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/codecs/initlive.h"
#include "engine/core/playoutmix.h"
#include "engine/core/rtpreceiver.h"
#include "receivefuzz.h"

namespace {

using receivefuzz::check;
using receivefuzz::Clock;
void fetch(void *self)
{
    receivefuzz::fetch<false>(self);
}

struct Format
{
    const char *encoding;
    const char *frameLength;
    const char *config;
    int rate;
    int surround;
};

// The formats our own SDP announces, and a few a peer could.
const Format kFormats[] = {
    { "mpeg4-generic", "1024", "1190", 48000, 0 },
    { "mpeg4-generic", "1024", "1188", 48000, 0 },
    { "mpeg4-generic", "2048", "2B118800", 48000, 0 },
    { "mpeg4-generic", "2048", "EB098800", 48000, 0 },
    { "mpeg4-generic", "480", "B99500", 48000, 0 },
    { "mpeg4-generic", "512", "B99100", 48000, 0 },
    { "mpeg4-generic", "480", "F8EC51BB609E00", 48000, 0 },
    { "mpeg4-generic", "960", "F8EC51AAE000", 48000, 0 },
    { "mpeg4-generic", "1024", "", 48000, 0 },
    { "MPA", "", "", 90000, 0 },
    { "XLDC24", "", "", 48000, 0 },
    { "XLDC24", "", "", 48000, 1 },
    { "XLDC", "", "", 48000, 0 },
    { "OPUS", "", "", 48000, 0 },
    { "L24", "", "", 48000, 0 },
    { "L16", "", "", 44100, 1 },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // Every input gets a receiver, record and clock as newly built, so that none depends on
    // the ones before it; the receiver reuses the previous one's buffers (liveudp::renew).
    static initlive record;
    static std::unique_ptr<liveudp> rx;
    static Clock clock;
    std::memset(&record, 0, sizeof record);
    record.protocol = kProtoSipA;
    record.outputSampleRate = 48000;
    record.outputChannels = 8;
    record.outputLatencyMs = 20;
    record.jitterBuffer = (200 << 16) | 40;
    record.codec = 25;
    record.sampleRate = 48000;
    record.channels = 2;
    clock = Clock();
    rx = liveudp::renew(std::move(rx), &record);
    rx->setClock(&Clock::read, &clock);
    const Format &fmt = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
    NegotiatedReceiveFormat f;
    f.payloadType = 96 + (data[0] >> 7);
    std::snprintf(f.encoding, sizeof f.encoding, "%s", fmt.encoding);
    f.channels = 1 + data[1] % 8;
    f.clockRate = fmt.rate;
    f.surround = fmt.surround;
    std::snprintf(f.frameLength, sizeof f.frameLength, "%s", fmt.frameLength);
    std::snprintf(f.config, sizeof f.config, "%s", fmt.config);
    f.bitRate = 128000 * (data[2] & 3);
    rx->setNegotiatedFormat(&f);
    static int32_t out[256 * 8], received[256 * 8];
    size_t pos = 3;
    while (pos + 2 <= size) {
        const size_t len = size_t(data[pos]) << 8 | data[pos + 1];
        pos += 2;
        const size_t take = len < size - pos ? len : size - pos;
        const int result = rx->ReceiveUDP(data + pos, int(take));
        check(result >= -1 && result <= 5);
        pos += take;
        const uint8_t control = pos < size ? data[pos++] : 0x54;
        clock.us += int64_t(control & 0x3F) * 1000;
        if (control & 0x40) {
            bool later = false;
            std::memset(out, 0, sizeof out);
            rx->playout().mix(
                out, received, 256, 8, 0, 0, kUnityGain24, kUnityGain24, &fetch, rx.get(), &later);
            if (later)
                fetch(rx.get());
            if (rx->playoutStarted()) {
                rx->clearPlayoutStarted();
                fetch(rx.get());
            }
        }
        receivefuzz::checkBlocks(rx->pool());
    }
    receivefuzz::finish(*rx);
    return 0;
}
