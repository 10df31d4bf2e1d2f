// Shared helpers of the receive-path tests and benchmark: an engine record for a receiver, RTP
// datagrams built by hand, a clock the test owns, and a simulated stream with its play-out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/codecs/initlive.h"
#include "engine/core/playoutmix.h"
#include "engine/core/rtpreceiver.h"

namespace tk::test {

// A zeroed record as the controller leaves it, with the receive-side fields set.
inline std::unique_ptr<initlive> receiveRecord(
    int protocol = 32, int outputRate = 48000, int outputChannels = 2, int jitterWord = 100)
{
    auto r = std::make_unique<initlive>();
    std::memset(r.get(), 0, sizeof(initlive));
    r->protocol = protocol;
    r->outputSampleRate = outputRate;
    r->outputChannels = outputChannels;
    r->jitterBuffer = jitterWord;
    r->outputLatencyMs = 20;
    r->sampleRate = 48000;
    r->channels = 2;
    r->codec = 10;
    r->incomingCodec = -1;
    r->receiveState = 1;
    return r;
}

// The time, in microseconds, as the test sets it.
struct ManualClock
{
    int64_t us = 1000000;
    static int64_t read(void *self) { return static_cast<ManualClock *>(self)->us; }
    void advanceMs(int64_t ms) { us += ms * 1000; }
};

struct RtpExtension
{
    char id[2] = { 0, 0 };
    std::vector<uint8_t> data; // padded to whole words by rtpPacket
    int statedWords = -1; // -1: the real length
};

// One RTP datagram: version 2, the given fields, optional CSRCs, extension and padding.
inline std::vector<uint8_t> rtpPacket(int seq, uint32_t ts, uint32_t ssrc, int pt,
    const std::vector<uint8_t> &payload, int csrcs = 0, const RtpExtension *ext = nullptr,
    int padding = 0)
{
    std::vector<uint8_t> p;
    p.push_back(uint8_t(0x80 | (ext ? 0x10 : 0) | (padding ? 0x20 : 0) | (csrcs & 15)));
    p.push_back(uint8_t(pt & 0x7F));
    p.push_back(uint8_t(seq >> 8));
    p.push_back(uint8_t(seq));
    for (int s = 24; s >= 0; s -= 8)
        p.push_back(uint8_t(ts >> s));
    for (int s = 24; s >= 0; s -= 8)
        p.push_back(uint8_t(ssrc >> s));
    for (int i = 0; i < 4 * csrcs; ++i)
        p.push_back(0);
    if (ext) {
        std::vector<uint8_t> d = ext->data;
        while (d.size() % 4)
            d.push_back(0);
        const int words = ext->statedWords >= 0 ? ext->statedWords : int(d.size() / 4);
        p.push_back(uint8_t(ext->id[0]));
        p.push_back(uint8_t(ext->id[1]));
        p.push_back(uint8_t(words >> 8));
        p.push_back(uint8_t(words));
        p.insert(p.end(), d.begin(), d.end());
    }
    p.insert(p.end(), payload.begin(), payload.end());
    for (int i = 0; i < padding; ++i)
        p.push_back(i == padding - 1 ? uint8_t(padding) : 0);
    return p;
}

inline int deliver(liveudp &rx, const std::vector<uint8_t> &d)
{
    return rx.ReceiveUDP(d.data(), int(d.size()));
}

// L16 payload with the format byte of the program's own payload type 22 (0xC9: L16, 48 kHz,
// stereo): frames of the constant value v on both channels.
inline std::vector<uint8_t> l16Payload22(int frames, int16_t v)
{
    std::vector<uint8_t> p { 0xC9 };
    for (int i = 0; i < 2 * frames; ++i) {
        p.push_back(uint8_t(uint16_t(v) >> 8));
        p.push_back(uint8_t(v));
    }
    return p;
}

// A stream of L16 packets (20 ms unless told) through the receiver, pulled by a play-out of
// 256-frame blocks, all on the simulated clock. Each packet carries its own number as its sample
// value, so the play-out tells which packet it plays and how late.
struct StreamSim
{
    struct Packet
    {
        int64_t sendUs = 0;
        int64_t arriveUs = 0;
        int seq = 0;
        uint32_t ssrc = 0x11223344;
        bool lost = false;
    };

    static constexpr int kBlockFrames = 256;
    static constexpr int kValueMask = 4095;

    std::unique_ptr<initlive> record;
    std::unique_ptr<liveudp> rx;
    ManualClock clock;
    int packetFrames = 960;
    // 22: the program's own format byte in front of the samples; any other type carries the
    // plain L16 samples of a negotiated format.
    int payloadType = 22;
    PlayoutMix mix;
    std::vector<Packet> packets; // in send order
    std::map<int, int64_t> sendTimeOfValue; // value -> last send time (values repeat)

    // results
    std::vector<int> results; // ReceiveUDP result per delivered datagram
    std::vector<double> latenciesMs; // play-out time - send time, at each packet's first frame
    int64_t outputFrames = 0;
    int64_t silentFrames = 0;
    // Silent frames after the play-out began, until the stream's last packet was delivered.
    int64_t gapFrames = 0;
    bool streamDelivered = false;
    int64_t stateResyncPulls = 0; // pulls that left the state at 3
    int64_t pulls = 0;
    int64_t longestResyncRunUs = 0;
    int resyncsDuringStream = 0; // resyncs until the last packet was delivered
    int concealedDuringStream = 0;
    int placeholdersDuringStream = 0;
    std::vector<std::pair<int64_t, int>> stateChanges; // (time µs, receive state)

    explicit StreamSim(int protocol = 32, int jitterWord = 100, int frames = 960)
        : packetFrames(frames)
    {
        record = receiveRecord(protocol, 48000, 2, jitterWord);
        rx = std::make_unique<liveudp>(record.get());
        rx->setClock(&ManualClock::read, &clock);
    }

    static int valueOf(int seq) { return (seq & kValueMask) + 1; }

    // Sends count packets every periodUs from startUs with the given extra delays (µs, per
    // packet; missing entries 0).
    void schedule(int count, double periodUs, const std::vector<int64_t> &delays, int firstSeq = 0)
    {
        const int64_t start = clock.us + 1000;
        for (int i = 0; i < count; ++i) {
            Packet p;
            p.seq = (firstSeq + i) & 0xFFFF;
            p.sendUs = start + int64_t(i * periodUs);
            p.arriveUs = p.sendUs + 2000 + (size_t(i) < delays.size() ? delays[size_t(i)] : 0);
            packets.push_back(p);
        }
    }

    // Runs the events in time order until every packet was delivered and the buffer played out
    // for tailMs more.
    void run(int64_t tailMs = 1000)
    {
        std::vector<size_t> order(packets.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
            [this](size_t a, size_t b) { return packets[a].arriveUs < packets[b].arriveUs; });
        // Pull times from the block count, so the play-out clock does not drift from 48 kHz.
        const int64_t firstPull = packets.empty() ? clock.us : packets.front().sendUs;
        int64_t pullCount = 0;
        int64_t nextPull = firstPull;
        const int64_t end
            = (order.empty() ? clock.us : packets[order.back()].arriveUs) + tailMs * 1000;
        size_t next = 0;
        std::vector<int32_t> out(kBlockFrames * 2), received(kBlockFrames * 2);
        int lastValue = -1;
        int64_t resyncSince = -1;
        while (next < order.size() || nextPull <= end) {
            const bool deliverNext = next < order.size()
                && (packets[order[next]].arriveUs <= nextPull || nextPull > end);
            if (deliverNext) {
                const Packet &p = packets[order[next++]];
                if (p.lost)
                    continue;
                clock.us = std::max(clock.us, p.arriveUs);
                auto payload = l16Payload22(packetFrames, int16_t(valueOf(p.seq)));
                if (payloadType != 22)
                    payload.erase(payload.begin());
                const auto d = rtpPacket(
                    p.seq, uint32_t(p.seq * packetFrames), p.ssrc, payloadType, payload);
                sendTimeOfValue[valueOf(p.seq)] = p.sendUs;
                results.push_back(deliver(*rx, d));
                if (next == order.size()) {
                    streamDelivered = true;
                    resyncsDuringStream = rx->resyncCount();
                    concealedDuringStream = rx->concealedPackets();
                    placeholdersDuringStream = rx->placeholdersAdded();
                }
                continue;
            }
            clock.us = std::max(clock.us, nextPull);
            pull(out.data(), received.data(), lastValue);
            const int state = record->receiveState & 7;
            if (stateChanges.empty() || stateChanges.back().second != state)
                stateChanges.emplace_back(clock.us, state);
            if (state == 3) {
                ++stateResyncPulls;
                if (resyncSince < 0)
                    resyncSince = clock.us;
                longestResyncRunUs = std::max(longestResyncRunUs, clock.us - resyncSince);
            } else {
                resyncSince = -1;
            }
            ++pullCount;
            nextPull = firstPull + pullCount * kBlockFrames * 1000000 / 48000;
        }
    }

    static void fetchInto(void *self) { static_cast<StreamSim *>(self)->fetch(); }

    void fetch()
    {
        WavBuf *list[WavBufPool::kBlocks];
        const int n = rx->SendAudio(list);
        for (int i = 0; i < n; ++i)
            mix.push(list[i]);
    }

    void pull(int32_t *out, int32_t *received, int &lastValue)
    {
        ++pulls;
        std::memset(out, 0, sizeof(int32_t) * kBlockFrames * 2);
        if (rx->playoutStarted()) {
            rx->clearPlayoutStarted();
            fetch();
        }
        bool later = false;
        const int got = mix.mix(out, received, kBlockFrames, 2, 0, 0, kUnityGain24, kUnityGain24,
            &StreamSim::fetchInto, this, &later);
        if (got < kBlockFrames)
            rx->SetError(1);
        if (later)
            fetch();
        for (int i = 0; i < kBlockFrames; ++i) {
            const int v = received[2 * i] >> 16;
            if (i >= got) {
                ++silentFrames;
                if (lastValue >= 0 && !streamDelivered)
                    ++gapFrames;
                continue;
            }
            if (v != lastValue) {
                auto it = sendTimeOfValue.find(v);
                if (it != sendTimeOfValue.end() && v > 0) {
                    const int64_t at = clock.us + int64_t(i) * 1000000 / 48000;
                    latenciesMs.push_back(double(at - it->second) / 1000.0);
                }
                lastValue = v;
            }
        }
        outputFrames += kBlockFrames;
    }

    // Median of the latencies measured after skipMs of play-out.
    double settledLatencyMs() const
    {
        if (latenciesMs.size() < 10)
            return -1;
        std::vector<double> v(
            latenciesMs.begin() + long(latenciesMs.size() / 2), latenciesMs.end());
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    int accepted() const { return int(std::count(results.begin(), results.end(), 0)); }
};

} // namespace tk::test

namespace tk::test {

// Deterministic pseudo-random numbers for traces (xorshift), so every run sees the same trace.
struct TraceRandom
{
    uint64_t state;
    explicit TraceRandom(uint64_t seed)
        : state(seed * 2654435761u + 1)
    { }
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // Uniform in [0, n).
    int64_t below(int64_t n) { return n > 0 ? int64_t(next() % uint64_t(n)) : 0; }
};

// Network traces: the extra delay of each packet in µs.
inline std::vector<int64_t> uniformJitter(int count, int spreadMs, uint64_t seed)
{
    TraceRandom r(seed);
    std::vector<int64_t> d(static_cast<size_t>(count));
    for (auto &x : d)
        x = r.below(int64_t(spreadMs) * 1000 + 1);
    return d;
}

// Every periodMs the network stalls for stallMs and then delivers what it held at once.
inline std::vector<int64_t> bursts(int count, int periodMs, int stallMs)
{
    std::vector<int64_t> d(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int64_t t = int64_t(i) * 20;
        const int64_t phase = t % periodMs;
        d[size_t(i)] = phase < stallMs ? (stallMs - phase) * 1000 : 0;
    }
    return d;
}

// The 95th-percentile delay spread of a trace: the delay that 95 % of the packets do not
// exceed, less the smallest delay.
inline double percentileSpreadMs(std::vector<int64_t> d, double fraction = 0.95)
{
    if (d.empty())
        return 0;
    std::sort(d.begin(), d.end());
    const size_t k = std::min(d.size() - 1, size_t(fraction * double(d.size() - 1) + 0.5));
    return double(d[k] - d.front()) / 1000.0;
}

} // namespace tk::test

namespace tk::test {

struct TimedDatagram
{
    int64_t atUs = 0; // arrival, relative to the first
    std::vector<uint8_t> bytes;
};

// Feeds datagrams into a receiver at their arrival times on the test's clock while a play-out
// of blockFrames pulls at outRate, and returns the pure network audio it played (interleaved at
// the receiver's output channels). The receiver must use `clock`.
inline std::vector<int32_t> replayThroughReceiver(liveudp &rx, ManualClock &clock,
    const std::vector<TimedDatagram> &in, int outRate, int outChannels, int64_t tailMs = 500,
    int blockFrames = 256, std::vector<int> *results = nullptr)
{
    struct Fetcher
    {
        liveudp *rx;
        PlayoutMix *mix;
        static void now(void *self)
        {
            auto *f = static_cast<Fetcher *>(self);
            WavBuf *list[WavBufPool::kBlocks];
            const int n = f->rx->SendAudio(list);
            for (int i = 0; i < n; ++i)
                f->mix->push(list[i]);
        }
    };
    PlayoutMix &mix = rx.playout();
    Fetcher fetcher { &rx, &mix };
    std::vector<int32_t> played;
    std::vector<int32_t> out(size_t(blockFrames * outChannels)), received(out.size());
    const int64_t start = clock.us;
    const int64_t end = (in.empty() ? 0 : in.back().atUs) + tailMs * 1000;
    size_t next = 0;
    int64_t pulls = 0;
    for (;;) {
        const int64_t pullAt = pulls * blockFrames * 1000000 / outRate;
        if (pullAt > end && next >= in.size())
            break;
        if (next < in.size() && in[next].atUs <= pullAt) {
            clock.us = std::max(clock.us, start + in[next].atUs);
            const int r = rx.ReceiveUDP(in[next].bytes.data(), int(in[next].bytes.size()));
            if (results)
                results->push_back(r);
            ++next;
            continue;
        }
        clock.us = std::max(clock.us, start + pullAt);
        ++pulls;
        if (rx.playoutStarted()) {
            rx.clearPlayoutStarted();
            Fetcher::now(&fetcher);
        }
        bool later = false;
        std::fill(out.begin(), out.end(), 0);
        const int got = mix.mix(out.data(), received.data(), blockFrames, outChannels, 0, 0,
            kUnityGain24, kUnityGain24, &Fetcher::now, &fetcher, &later);
        if (got < blockFrames)
            rx.SetError(1);
        if (later)
            Fetcher::now(&fetcher);
        // From the first network audio on, every block (an underrun plays as silence); the
        // silence after the stream ends is trimmed below.
        if (got > 0 || !played.empty())
            played.insert(played.end(), received.begin(), received.end());
    }
    while (!played.empty() && played.back() == 0)
        played.pop_back();
    played.resize(played.size() - played.size() % size_t(outChannels));
    return played;
}

// The offset into `reference` at which `played[from .. from + count)` matches exactly, or -1.
inline long findExact(const std::vector<int32_t> &reference, const std::vector<int32_t> &played,
    size_t from, size_t count, int channels)
{
    if (played.size() < from + count)
        return -1;
    for (size_t off = 0; off + count <= reference.size(); off += size_t(channels)) {
        if (std::equal(played.begin() + long(from), played.begin() + long(from + count),
                reference.begin() + long(off)))
            return long(off);
    }
    return -1;
}

} // namespace tk::test
