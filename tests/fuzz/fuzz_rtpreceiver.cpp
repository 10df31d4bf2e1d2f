// libFuzzer harness: datagrams into the RTP receiver with its prefill, play-out pulls and
// decoding in between, on a clock the input drives. Checks the result codes and that no block
// ever holds more than its buffer.
#include <cstddef>
#include <cstdint>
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
    receivefuzz::fetch<true>(self);
}

struct Receiver
{
    initlive record {};
    std::unique_ptr<liveudp> rx;
    Clock clock;

    // A receiver as newly built, with its record and clock, so that no input depends on the
    // ones before it. It reuses the previous receiver's buffers (liveudp::renew), which is
    // what keeps an input cheap.
    void fresh(int protocol, int outChannels)
    {
        std::memset(&record, 0, sizeof record);
        record.protocol = protocol;
        record.outputSampleRate = 48000;
        record.outputChannels = outChannels;
        record.outputLatencyMs = 20;
        record.jitterBuffer = (200 << 16) | 40;
        record.codec = 10;
        record.sampleRate = 48000;
        record.channels = 2;
        clock = Clock();
        rx = liveudp::renew(std::move(rx), &record);
        rx->setClock(&Clock::read, &clock);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static Receiver r;
    if (data[0] & 1)
        r.fresh(34, 8);
    else
        r.fresh(32, 2);
    liveudp &rx = *r.rx;
    rx.setOption(LIBOPT_SSRC_FILTER, (data[0] & 2) ? 1 : 0);
    if (data[0] & 4)
        rx.setOption(LIBOPT_JITTER, int(data[0]) << 6);
    const int k = r.record.outputChannels;
    static int32_t out[256 * 8], received[256 * 8];
    size_t pos = 1;
    // Records: a 16-bit length, that many datagram bytes, then one control byte (low 6 bits:
    // milliseconds to advance; bit 6: pull a play-out block; bit 7: take a packet out directly).
    while (pos + 2 <= size) {
        const size_t len = size_t(data[pos]) << 8 | data[pos + 1];
        pos += 2;
        const size_t take = len < size - pos ? len : size - pos;
        const int result = rx.ReceiveUDP(data + pos, int(take));
        check(result == liveudp::kAccepted || result == liveudp::kTooShort
            || result == liveudp::kBadVersionOrEmpty || result == liveudp::kShortPayload
            || result == liveudp::kTooLong || result == liveudp::kWrongPayload
            || result == liveudp::kWrongSource);
        pos += take;
        const uint8_t control = pos < size ? data[pos++] : 0x54;
        r.clock.us += int64_t(control & 0x3F) * 1000;
        if (control & 0x40) {
            bool later = false;
            std::memset(out, 0, sizeof out);
            rx.playout().mix(
                out, received, 256, k, 0, 0, kUnityGain24, kUnityGain24, &fetch, &rx, &later);
            if (later)
                fetch(&rx);
            if (rx.playoutStarted()) {
                rx.clearPlayoutStarted();
                fetch(&rx);
            }
        }
        if (control & 0x80) {
            std::lock_guard<std::mutex> lock(rx.storeLock());
            WavBuf *b = rx.pool().block(127);
            if (!rx.pool().isLoaded(127)) {
                const int frames = rx.WavLoadUdp(b);
                check(frames >= 0);
                check(int64_t(frames) * k <= WavBufPool::kBlockSamples);
            }
        }
        check(rx.receiveState() >= 0 && rx.receiveState() <= 6);
        receivefuzz::checkBlocks(rx.pool());
    }
    // The decoder this input set up goes with the input (see receivefuzz::finish).
    receivefuzz::finish(rx);
    return 0;
}
