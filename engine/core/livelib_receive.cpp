// The engine core's receive side: the receiver's life, datagrams in, decoded blocks out, the
// play-out block with monitor, network audio, talkback gate, crosstalk flag and tones, the PFL
// mix of the capture side, and the figures the meters and the sender read.
#include <algorithm>
#include <cstring>

#include "engine/core/fileplayer.h"
#include "engine/core/livelib.h"
#include "engine/core/playoutmix.h"
#include "engine/core/rtpreceiver.h"
#include "foundation/log/tracelog.h"

namespace {

// C++ `%` keeps the sign of its left operand, so -1 stays -1 and is lifted to kReceivedRingFrames
// - 1. Any int, negative or past the end, becomes a valid frame index.
int wrapFrames(int v)
{
    v %= kReceivedRingFrames;
    return v < 0 ? v + kReceivedRingFrames : v;
}

// Copies frames from a ring of ringFrames frames (channels srcCh) starting at frame `from` into
// dst (dstCh), wrapping at the ring's end.
void copyFromRing(
    int32_t *dst, int dstCh, const int32_t *ring, int srcCh, int ringFrames, int from, int frames)
{
    // `from` must already lie inside the ring and `frames` must not exceed ringFrames, because the
    // copy wraps only once. With 100 ring frames, from 90 and frames 30, this takes 10 frames up
    // to the end and then 20 from the start.
    const int first = std::min(frames, ringFrames - from);
    CopyAudio(dst, dstCh, ring + static_cast<size_t>(from) * srcCh, srcCh, first);
    if (frames > first)
        CopyAudio(dst + static_cast<size_t>(first) * dstCh, dstCh, ring, srcCh, frames - first);
}

// Fetches the decoded blocks into the network ring and the received-audio ring.
int fetchDecoded(live2lib &core)
{
    liveudp *rx = core.m_receiver;
    initlive *init = core.m_init;
    if (!rx || !init)
        return 0;
    WavBuf *list[WavBufPool::kBlocks];
    // The clamp keeps the loop inside `list`, whatever count comes back.
    const int n = std::min(core.SendMeAudio(list), WavBufPool::kBlocks);
    if (n <= 0)
        return 0;
    const int k = init->outputChannels;
    int32_t *ring = core.m_receivedRing.get();
    // Frames the work buffer can hold at this channel count. If the ring's fixed length would not
    // fit, blocks still go to the play-out but are not copied here.
    const int ringCapacity = kWorkBufferSamples / std::max(k, 1);
    const bool levels = core.option(LIBOPT_RECORD_SOURCE) == 3;
    int taken = 0;
    for (; taken < n; ++taken) {
        WavBuf *b = list[taken];
        if (!b)
            break;
        // The play-out gets the block before any check on its format, so a channel mismatch only
        // costs the ring copy. The block is still read below after the push, so it must not be
        // recycled before this pass ends.
        rx->playout().push(b);
        if (!ring || b->channels != k || k <= 0 || kReceivedRingFrames > ringCapacity)
            continue;
        int w = core.m_receivedWrite.load(std::memory_order_relaxed);
        // A negative position means the ring has not been placed yet. Writing then starts
        // m_receivedLag frames ahead of the reader: a reader at 1000 with a lag of 4800 gives 5800
        // before wrapping.
        if (w < 0)
            w = wrapFrames(
                core.m_receivedRead.load(std::memory_order_acquire) + core.m_receivedLag);
        // A block longer than the ring is cut to one ring length, which guarantees that the two
        // passes below are enough.
        int left = std::min<int>(b->frames, kReceivedRingFrames);
        const int32_t *src = b->data;
        int32_t *copyStart = ring + static_cast<size_t>(w) * k;
        const int firstPart = std::min(left, kReceivedRingFrames - w);
        for (int part = 0; part < 2 && left > 0; ++part) {
            const int frames = part == 0 ? firstPart : left;
            int32_t *dst = part == 0 ? copyStart : ring;
            // Record levels change only the ring copy; the block queued for play-out keeps its
            // samples. The meter therefore measures the levelled samples here and the untouched
            // ones in the other branch.
            if (levels) {
                if (k == 2)
                    StereoApplyRecAudioLevel(dst, src, frames, core.m_recLeft.load(),
                        core.m_recRight.load(), rx->playout().recordEnvelope());
                else
                    ApplyRecAudioLevel(dst, src, frames * k, core.m_recLeft.load(),
                        rx->playout().recordEnvelope());
                core.CalcUDPLevel(dst, frames);
            } else {
                core.CalcUDPLevel(src, frames);
                std::memcpy(dst, src, sizeof(int32_t) * static_cast<size_t>(frames) * k);
            }
            src += static_cast<size_t>(frames) * k;
            left -= frames;
        }
        // Published only after the samples are written; the release store lets a reader that
        // acquires this position see the complete audio up to it.
        core.m_receivedWrite.store(wrapFrames(w + std::min<int>(b->frames, kReceivedRingFrames)),
            std::memory_order_release);
    }
    return taken;
}

// Adapter that lets the play-out mix request a fetch through a plain function pointer. The pointer
// passed must be the live2lib itself.
void fetchNow(void *core)
{
    fetchDecoded(*static_cast<live2lib *>(core));
}

} // namespace

// The receiver is built from m_init as it stands now. An existing receiver is not deleted here, so
// DeleteReceiver has to come first when replacing one.
void live2lib::CreateReceiver()
{
    m_receiver = new liveudp(m_init);
    m_receiverPresent = true;
}

void live2lib::DeleteReceiver()
{
    delete m_receiver;
    m_receiver = nullptr;
    m_receiverPresent = false;
}

int live2lib::ReceiveUDP(const unsigned char *data, int length)
{
    return m_receiver ? m_receiver->ReceiveUDP(data, length) : -1;
}

int live2lib::ReceiveUDPFrom(const unsigned char *data, int length, const char *address, int port)
{
    return m_receiver ? m_receiver->ReceiveUDPFrom(data, length, address, port) : -1;
}

void live2lib::ReceiverSetNegotiatedFormat(const NegotiatedReceiveFormat *format)
{
    if (m_receiver)
        m_receiver->setNegotiatedFormat(format);
}

int live2lib::SendMeAudio(WavBuf **list)
{
    if (!m_receiver)
        return 0;
    const int n = m_receiver->SendAudio(list);
    TraceL(4, "SendAudio,size=%d", n);
    return n;
}

// Builds one play-out block in place and returns the buffer holding the received audio. On the
// early exits the same buffer comes back with its earlier contents and `block` is left untouched.
// The steps build on each other: monitor, network mix, file player, left-channel inversion, then
// tones.
int *live2lib::ASIOAudioOut(int *block, int frames)
{
    int32_t *received = m_outWork1.get();
    if (!m_receiver || !m_init || !block || frames <= 0)
        return received;
    const int k = m_init->outputChannels;
    const int n = frames;
    // The 64-bit product cannot overflow before it is compared with the work buffer size.
    if (k <= 0 || static_cast<int64_t>(n) * k > kWorkBufferSamples)
        return received;
    std::memset(block, 0, sizeof(int32_t) * static_cast<size_t>(n) * k);

    // Monitor: the delayed input, placed by the capture side.
    const int w = m_monitorWrite.load(std::memory_order_acquire);
    const int streamCh = std::max(1, static_cast<int>(m_init->channels));
    if (w >= 0 && m_monitorRing && n <= kMonitorRingFrames) {
        int r = m_monitorRead.load(std::memory_order_relaxed);
        int fill = w - r;
        if (fill < 0)
            fill += kMonitorRingFrames;
        // From here `fill` is what would remain in the ring after this block; it turns negative
        // when the capture side has not delivered enough.
        fill -= n;
        if (fill > 8192) {
            TraceL(4, "rp ahead of wp");
            r = (w - n + kMonitorRingFrames) % kMonitorRingFrames;
            fill = n;
        }
        // Holds the monitor near its configured delay. With d = 480, more than 720 frames left
        // skips 240 to catch up, while fewer than 240 plays silence and leaves the read position
        // alone so the ring can refill.
        const int d = m_monitorDelay;
        const int before = fill;
        if (fill > d + d / 2)
            r = (r + d / 2) % kMonitorRingFrames;
        if (before >= d / 2) {
            copyFromRing(block, k, m_monitorRing.get(), streamCh, kMonitorRingFrames, r, n);
            r = (r + n) % kMonitorRingFrames;
        }
        m_monitorRead.store(r, std::memory_order_release);
    }

    // Gains of the monitor and the network audio.
    int32_t g1 = 0, g2 = 0;
    const int32_t hpL = m_hpLeft.load(std::memory_order_relaxed);
    const int32_t hpR = m_hpRight.load(std::memory_order_relaxed);
    // While the file player runs, both monitor gains stay 0. Otherwise an active PFL list takes
    // the PFL gain in place of the cue gain.
    if (!(m_playRun.load(std::memory_order_acquire) && m_player)) {
        const int32_t level = m_pflCount.load(std::memory_order_relaxed) > 0
            ? m_pflGain.load(std::memory_order_relaxed)
            : m_cueGain.load(std::memory_order_relaxed);
        // A negative level is relative to the headphone gains: -2^23 with a headphone gain of 2^24
        // gives 2^23, half. A positive level is used as it is, ignoring the headphone gains.
        // Widening before negating keeps INT32_MIN from overflowing.
        if (level < 0) {
            const int64_t v = -static_cast<int64_t>(level);
            g1 = static_cast<int32_t>((hpL * v) >> 24);
            g2 = static_cast<int32_t>((hpR * v) >> 24);
        } else {
            g1 = g2 = level;
        }
    }
    // The flag is cleared only once a block was really taken, so an empty fetch is tried again on
    // the next call.
    if (m_receiver->playoutStarted()) {
        TraceL(4, "ASIOGetAudio from Alarm");
        if (fetchDecoded(*this) > 0)
            m_receiver->clearPlayoutStarted();
    }
    // The hold counts frames up to `length`, and network audio is muted until the two are equal.
    // At 4500 of 4800 a 480-frame block is capped to 4800 and already opens the gate. With both at
    // 0 the gate is open.
    int32_t counter = m_talkbackHold[0].load(std::memory_order_relaxed);
    const int32_t length = m_talkbackHold[1].load(std::memory_order_relaxed);
    if (counter > 0) {
        counter
            = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(counter) + n, length));
        m_talkbackHold[0].store(counter, std::memory_order_relaxed);
    }
    const int32_t h1 = counter == length ? hpL : 0;
    const int32_t h2 = counter == length ? hpR : 0;

    bool later = false;
    const int got
        = m_receiver->playout().mix(block, received, n, k, g1, g2, h1, h2, &fetchNow, this, &later);
    if (got < n)
        m_receiver->SetError(1);

    // File player (reader 0). Its levels are the headphone levels times the play levels (none
    // in play mode 2); mode 1 puts the file in place of everything else. Otherwise the block,
    // which already carries the headphone levels, stays at unity and the file is added.
    m_playerUsers.fetch_add(1, std::memory_order_seq_cst);
    // The user count is raised before this flag is read. With sequentially consistent order, a
    // controller that clears the flag and then waits for a count of 0 cannot miss a callback that
    // still saw it set.
    if (m_playRun.load(std::memory_order_seq_cst) && m_player) {
        const int mode = m_playMode.load(std::memory_order_relaxed);
        const int64_t pL = m_playLeft.load(std::memory_order_relaxed);
        const int64_t pR = m_playRight.load(std::memory_order_relaxed);
        // Both factors are scaled by 2^24, so the shift restores the scale: 2^23 times 2^23 gives
        // 2^22, half of half.
        const int32_t q1 = mode == 2 ? 0 : static_cast<int32_t>((hpL * pL) >> 24);
        const int32_t q2 = mode == 2 ? 0 : static_cast<int32_t>((hpR * pR) >> 24);
        const size_t half = kWorkBufferSamples / 2;
        const bool sending = __atomic_load_n(&m_lastSending, __ATOMIC_RELAXED);
        // The player buffer is split in two, with the stream-layout audio in the upper half, so
        // the wider layout must fit one half. A larger block goes out without the file.
        if (static_cast<size_t>(n) * static_cast<size_t>(std::max(streamCh, k)) <= half) {
            int32_t *play = m_outWork2.get();
            std::memset(play, 0, sizeof(int32_t) * static_cast<size_t>(n) * k);
            if (sending && streamCh != k) {
                // While sending the file is taken in the stream's layout, as the capture side
                // takes it, and fitted to the output.
                int32_t *raw = play + half;
                std::memset(raw, 0, sizeof(int32_t) * static_cast<size_t>(n) * streamCh);
                m_player->GetAudio(raw, n, streamCh, 0);
                CopyAudio(play, k, raw, streamCh, n);
            } else {
                m_player->GetAudio(play, n, k, 0);
            }
            int32_t *env = m_receiver->playout().playerEnvelope();
            constexpr int32_t unity = 1 << 24;
            const bool replace = mode == 1;
            const int32_t *keep = replace ? nullptr : block;
            const int32_t keepGain = replace ? 0 : unity;
            if (k == 2)
                StereoMixOutput(keep, play, block, n, keepGain, keepGain, q1, q2, env);
            else if (k == 1)
                MixOutput(keep, play, block, n, keepGain, q1, env);
            else
                MChnMixOutput(keep, play, block, n, keepGain, q1, k, env);
        }
    }
    // Must stay after the last use of m_player, and must run even when no file was played, or the
    // waiting side would never see 0.
    m_playerUsers.fetch_sub(1, std::memory_order_seq_cst);

    // Inverts the left channel only. INT32_MIN has no positive counterpart, so it becomes
    // INT32_MAX.
    if (m_outputProcessing.load(std::memory_order_relaxed) != 0 && k == 2) {
        for (int i = 0; i < n; ++i)
            block[2 * i] = block[2 * i] == INT32_MIN ? INT32_MAX : -block[2 * i];
    }
    // Tones come after the inversion and are not affected by it. The shift turns 2^24 gains into
    // 2^16 ones, so unity becomes 65536; a closed talkback gate silences the tones too.
    AddDTMF(block, n, 1, k, h1 >> 8, h2 >> 8);
    // A fetch the mix asked to postpone runs once the output block is finished.
    if (later)
        fetchDecoded(*this);
    return received;
}

int live2lib::GetCurrentJitterBuffer()
{
    if (!m_receiver)
        return m_init ? m_init->jitterBuffer : 0;
    // With a receiver, the result packs the range into the upper 16 bits and the current latency
    // into the lower 16. Range 5, latency 40 ms and 20000 µs dynamic give 5 × 65536 + 60 = 327740.
    // Without a receiver the record's plain setting is returned unpacked.
    const int current
        = m_receiver->latencyMs() + static_cast<int>(m_receiver->dynamicLatencyUs() / 1000);
    return static_cast<int>(static_cast<uint32_t>(m_receiver->rangeMs()) << 16)
        | (current & 0xFFFF);
}

void live2lib::ReceiverReInitPayload()
{
    if (!m_receiver)
        return;
    m_receiver->playout().requestReset();
    m_receiver->ReInitPayload();
}

void live2lib::ReceiverSetOption(int option, int value)
{
    if (m_receiver)
        m_receiver->setOption(option, value);
}

void live2lib::ReceiverSetCallController(NACIP *call)
{
    // The negotiated receive format reaches the receiver from GetStatus on the call events that
    // carry an SDP; without a call controller nothing is agreed.
    if (!call)
        ReceiverSetNegotiatedFormat(nullptr);
}

// Without a receiver object the state goes directly into the record, so whoever watches the record
// still sees the time-out.
void live2lib::ReceiverSetTimeout()
{
    if (m_receiver)
        m_receiver->SetError(kReceiveTimeout);
    else if (m_init)
        __atomic_store_n(&m_init->receiveState, kReceiveTimeout, __ATOMIC_RELEASE);
}

void live2lib::ReceiverSetDestinations(const RtpPath *paths, bool newCall)
{
    if (!m_receiver)
        return;
    // The call's media sources are the peer's negotiated addresses. Peers commonly send from
    // another port than the one they receive on, so only the address is held to; a peer behind
    // NAT is heard from the source that sends its stream in place of its private address.
    if (paths && paths[0].port > 0 && paths[0].address[0])
        m_receiver->setExpectedSources(paths, newCall);
    else
        m_receiver->setExpectedSource(nullptr, 0);
}

// On false, `out` is left unchanged. The values are read one after another, so they need not
// belong to the same instant.
bool live2lib::GetReceiverFigures(ReceiverFigures *out) const
{
    if (!m_receiver || !out)
        return false;
    const liveudp &rx = *m_receiver;
    out->missingPackets = rx.lossCount();
    out->peakJitterUs = static_cast<int32_t>(std::min<int64_t>(rx.peakJitterUs(), INT32_MAX));
    out->totalLatencyMs = rx.totalLatencyMs();
    out->sequenceErrors = rx.sequenceErrors();
    out->repeatResult = rx.repeatResult();
    out->packetsPerSecond = rx.packetsPerSecond();
    out->buffered = rx.totalBuffered();
    out->latencySettingMs = rx.latencyMs() + static_cast<int32_t>(rx.dynamicLatencyUs() / 1000);
    out->peerByte = rx.peerByteFigure();
    out->peerFigureA = rx.peerFigureA();
    out->peerFigureB = rx.peerFigureB();
    return true;
}

void live2lib::ResetPlayout()
{
    std::memset(m_playoutBookkeeping, 0, sizeof m_playoutBookkeeping);
    if (m_receiver)
        m_receiver->playout().requestReset();
}

int live2lib::FinalizeMixPFL(int frames)
{
    int32_t *pfl = m_pflMix.get();
    const int ch = m_init ? std::max(1, static_cast<int>(m_init->channels)) : 1;
    if (!pfl || frames <= 0 || static_cast<int64_t>(frames) * ch > kWorkBufferSamples)
        return 0;
    // Runs backwards because the mono mix is expanded in its own buffer. With two channels, frame
    // 2 goes to samples 4 and 5 first; going forwards, frame 0 would overwrite sample 1 before it
    // was read.
    for (int i = frames - 1; i >= 0; --i) {
        const int32_t v = pfl[i];
        for (int c = ch - 1; c >= 0; --c)
            pfl[static_cast<size_t>(i) * ch + c] = v;
    }
    const int count = frames * ch;
    // Limiting follows the expansion, so the envelope advances once per output sample, not once
    // per frame. It carries over between calls, which keeps the gain continuous across blocks.
    for (int i = 0; i < count; ++i)
        pfl[i] = limitOutputSample(pfl[i], &m_pflEnvelope);
    return count;
}
