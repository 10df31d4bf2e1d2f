// The capture side of the engine core: the capture entry, channel fitting and routing, the
// auxiliary input, the monitor and send-delay rings, the receive watch and the recording tap.
#include <algorithm>
#include <cstring>

#include "engine/core/fileplayer.h"
#include "engine/core/livelib.h"
#include "engine/core/livemic.h"
#include "engine/core/playoutmix.h"
#include "foundation/log/tracelog.h"

namespace {

// The largest block the capture entry takes in one call, and the most channels of any side.
constexpr int kMaxBlockFrames = 8192;
constexpr int kMaxBlockChannels = 16;

int receiveStateOf(const initlive *r)
{
    return __atomic_load_n(&r->receiveState, __ATOMIC_ACQUIRE) & 7;
}

} // namespace

// ---------------------------------------------------------------------- mixing primitives

void CopyAudio(int32_t *dst, int dstChannels, const int32_t *src, int srcChannels, int frames)
{
    if (!dst || !src || dstChannels <= 0 || srcChannels <= 0 || frames <= 0)
        return;
    for (int i = 0; i < frames; ++i) {
        const int32_t *s = src + static_cast<size_t>(i) * srcChannels;
        int32_t *d = dst + static_cast<size_t>(i) * dstChannels;
        if (srcChannels == dstChannels) {
            std::memcpy(d, s, sizeof(int32_t) * static_cast<size_t>(dstChannels));
        } else if (srcChannels == 1 && dstChannels == 2) {
            d[0] = d[1] = s[0];
        } else if (srcChannels == 2 && dstChannels == 1) {
            d[0] = (s[0] >> 1) + (s[1] >> 1);
        } else if (srcChannels > dstChannels) {
            std::memcpy(d, s, sizeof(int32_t) * static_cast<size_t>(dstChannels));
        } else {
            std::memcpy(d, s, sizeof(int32_t) * static_cast<size_t>(srcChannels));
            std::fill(d + srcChannels, d + dstChannels, 0);
        }
    }
}

void MixAudio(int32_t *dst, const int32_t *a, const int32_t *b, int channels, int frames)
{
    const int n = channels * frames;
    for (int i = 0; i < n; ++i)
        dst[i] = (a[i] >> 1) + (b[i] >> 1);
}

namespace {
int32_t reduceToMono(const int32_t *frame, int channels)
{
    if (channels == 1)
        return frame[0];
    if (channels == 2)
        return (frame[0] >> 1) + (frame[1] >> 1);
    int64_t sum = 0;
    for (int c = 0; c < channels; ++c)
        sum += frame[c] / channels;
    return static_cast<int32_t>(sum);
}
} // namespace

void MixAudio2(
    int32_t *dst, const int32_t *a, int aChannels, const int32_t *b, int bChannels, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (a && aChannels > 0)
            dst[2 * i] = reduceToMono(a + static_cast<size_t>(i) * aChannels, aChannels);
        if (b && bChannels > 0)
            dst[2 * i + 1] = reduceToMono(b + static_cast<size_t>(i) * bChannels, bChannels);
    }
}

// Each result frame holds a's channels followed by b's (dstChannels = aChannels + bChannels;
// a smaller dstChannels keeps the first ones).
void MixAudioAny(int32_t *dst, int dstChannels, const int32_t *a, int aChannels, const int32_t *b,
    int bChannels, int frames)
{
    for (int i = 0; i < frames; ++i) {
        int32_t *d = dst + static_cast<size_t>(i) * dstChannels;
        int k = 0;
        for (int c = 0; c < aChannels && k < dstChannels; ++c)
            d[k++] = a ? a[static_cast<size_t>(i) * aChannels + c] : 0;
        for (int c = 0; c < bChannels && k < dstChannels; ++c)
            d[k++] = b ? b[static_cast<size_t>(i) * bChannels + c] : 0;
        while (k < dstChannels)
            d[k++] = 0;
    }
}

// ---------------------------------------------------------------------- set-up

void live2lib::InitAsio()
{
    const size_t bytes = sizeof(int32_t) * kWorkBufferSamples;
    std::memset(m_monitorRing.get(), 0, bytes);
    std::memset(m_receivedRing.get(), 0, bytes);
    std::memset(m_tapBuffer.get(), 0, bytes);
    std::memset(m_playBuffer.get(), 0, bytes);
    std::memset(m_outWork1.get(), 0, bytes);
    std::memset(m_outWork2.get(), 0, bytes);
    std::memset(m_sendDelayRing.get(), 0, bytes);
    m_sendDelayWrite = 0;
    std::memset(m_auxRing.get(), 0, sizeof(int16_t) * kAuxRingSamples);
    std::memset(m_auxDelayRing.get(), 0, sizeof(int32_t) * kAuxDelaySamples);
    m_auxDelayFrames = kAuxDelayFrames;
    m_auxDelayPos = 0;
    m_captureChannels = m_init ? m_init->inputChannels : 2;
    m_auxWrite.store(-1, std::memory_order_release);
    m_auxRead.store(0, std::memory_order_release);
    m_monitorWrite.store(-1, std::memory_order_release);
    m_monitorRead.store(0, std::memory_order_release);
    m_receivedLag = m_init ? m_init->inputSampleRate / 10 : 4800;
    m_receivedWrite.store(-1, std::memory_order_release);
    m_receivedRead.store(0, std::memory_order_release);
    m_routingPeak = 0;
    m_auxMixEnvelope = 0;
    m_pflEnvelope = 0;
    ResetPlayout();
}

void live2lib::SetInputRouting(const int *table)
{
    m_routing.store(table, std::memory_order_release);
}

void live2lib::SetPFLs(const int *list, double dB)
{
    m_pflGain.store(dBToInt(dB), std::memory_order_relaxed);
    int n = 0;
    // The count is cleared first so the capture thread never reads a half-written list.
    m_pflCount.store(0, std::memory_order_release);
    if (list) {
        while (n < kMaxPflCodes && list[n] != 0) {
            m_pflList[n] = list[n];
            ++n;
        }
    }
    m_pflCount.store(n, std::memory_order_release);
}

void live2lib::ChannelProcess(const int32_t *src, int frames, int32_t *dst)
{
    if (m_sender)
        m_sender->StereoToMono(src, frames, dst);
}

void live2lib::PreProcess(const int32_t *src, int frames, int32_t *dst)
{
    if (m_sender)
        m_sender->PreProcess(src, frames, dst);
}

// ---------------------------------------------------------------------- channel fitting

void live2lib::ArrangeAudioInputChannels(const int32_t *src, int32_t *dst, int n, int frames)
{
    const int m = m_ch;
    if (n <= 0 || frames <= 0)
        return;
    if (n == m) {
        std::memcpy(dst, src, sizeof(int32_t) * static_cast<size_t>(n) * frames);
        return;
    }
    if (n < m) {
        std::memset(dst, 0, sizeof(int32_t) * static_cast<size_t>(m) * frames);
        for (int i = 0; i < frames; ++i) {
            int32_t *d = dst + static_cast<size_t>(i) * m;
            const int32_t *s = src + static_cast<size_t>(i) * n;
            if (n == 1) {
                d[0] = s[0];
                d[1] = s[0];
            } else {
                std::memcpy(d, s, sizeof(int32_t) * static_cast<size_t>(n));
            }
        }
        return;
    }
    if (m == 1 && n == 2) {
        ChannelProcess(src, frames, dst);
        return;
    }
    for (int i = 0; i < frames; ++i)
        std::memcpy(dst + static_cast<size_t>(i) * m, src + static_cast<size_t>(i) * n,
            sizeof(int32_t) * static_cast<size_t>(m));
}

void live2lib::RouteInputToStream(const int32_t *capture, const int32_t *aux, int frames)
{
    const int *table = m_routing.load(std::memory_order_acquire);
    const int m = m_ch;
    const int inCh = m_inCh;
    const int auxCh = m_auxCh;
    int32_t *out = m_blockBuffer.get();
    if (table) {
        for (const int *e = table; *e != 0; ++e) {
            const uint32_t entry = static_cast<uint32_t>(*e);
            const int code = static_cast<int>(entry >> 16);
            const int mask = static_cast<int>(entry & 0xFFU);
            const int32_t *src = nullptr;
            int srcCh = 0, n = -1;
            if (code >= kChannelCodeCapture && code - kChannelCodeCapture < inCh) {
                src = capture;
                srcCh = inCh;
                n = code - kChannelCodeCapture;
            } else if (code >= kChannelCodeAux && code < kChannelCodeCapture
                && code - kChannelCodeAux < auxCh) {
                src = aux;
                srcCh = auxCh;
                n = code - kChannelCodeAux;
            }
            if (!src || n < 0)
                continue;
            for (int j = 0; j < m && j < 8; ++j) {
                if (!(mask & (1 << j)))
                    continue;
                for (int i = 0; i < frames; ++i)
                    out[i * m + j] += src[i * srcCh + n] >> 8;
            }
        }
    }
    const int count = frames * m;
    for (int i = 0; i < count; ++i)
        out[i] = limitSample(out[i], m_routingPeak) * 256;
}

// ---------------------------------------------------------------------- auxiliary input

void live2lib::ASIOAuxAudioIn(const short *block, int frames)
{
    if (!block || frames <= 0)
        return;
    int w = m_auxWrite.load(std::memory_order_relaxed);
    if (w < 0)
        w = 0;
    const int n = std::min(2 * frames, kAuxRingSamples);
    for (int i = 0; i < n; ++i) {
        m_auxRing[static_cast<size_t>(w)] = block[i];
        w = (w + 1) % kAuxRingSamples;
    }
    m_auxWrite.store(w, std::memory_order_release);
}

void live2lib::GetAuxAudio(int32_t *dst, int frames)
{
    const int w = m_auxWrite.load(std::memory_order_acquire);
    if (w < 0)
        return;
    int r = m_auxRead.load(std::memory_order_relaxed);
    const int waiting = (w - r + kAuxRingSamples) % kAuxRingSamples;
    if (waiting <= 1920)
        return;
    if (waiting > 5760)
        r = (r + 1920) % kAuxRingSamples;
    const int ch = m_auxCh;
    if (ch != 1 && ch != 2)
        return;
    for (int i = 0; i < frames; ++i) {
        const int32_t a = static_cast<int32_t>(m_auxRing[static_cast<size_t>(r)]) * 65536;
        const int32_t b
            = static_cast<int32_t>(m_auxRing[static_cast<size_t>((r + 1) % kAuxRingSamples)])
            * 65536;
        if (ch == 2) {
            dst[2 * i] = a;
            dst[2 * i + 1] = b;
        } else {
            dst[i] = a;
        }
        r = (r + 2) % kAuxRingSamples;
    }
    m_auxRead.store(r, std::memory_order_release);
}

// ---------------------------------------------------------------------- capture entry

void live2lib::receiveWatch(int frames, bool sending)
{
    if (!sending) {
        m_noInputCounter = 0;
        m_alertCounter = 0;
        return;
    }
    const int state = receiveStateOf(m_init);
    const int timeout = option(LIBOPT_RECEIVE_TIMEOUT);
    const int alert = option(LIBOPT_RECEIVE_ALERT);
    // The counters count capture frames, so they are compared at the capture rate.
    const int64_t rate = m_init->inputSampleRate;
    bool counting = false;
    if (state == kReceiveNoInput) {
        counting = true;
        m_noInputCounter += frames;
        if (timeout && timeout * rate < m_noInputCounter)
            ReceiverSetTimeout();
        if (alert)
            m_alertCounter = m_noInputCounter;
    } else {
        m_noInputCounter = 0;
    }
    if (m_alertCounter != 0 && state != kReceiveOk) {
        if (!counting)
            m_alertCounter += frames;
        if (alert && alert * rate < m_alertCounter
            && m_tonePlay.load(std::memory_order_acquire) <= 0)
            AlertTone(1000, 500);
    } else {
        m_alertCounter = 0;
    }
}

RecordTap *live2lib::ASIOAudioIn(int *block, int frames, bool sending)
{
    m_inCapture.fetch_add(1, std::memory_order_seq_cst);
    struct Leave
    {
        std::atomic<int> &n;
        ~Leave() { n.fetch_sub(1, std::memory_order_seq_cst); }
    } leave { m_inCapture };
    if (m_configuring.load(std::memory_order_seq_cst) || !m_init || !hasReceiver() || !m_sender
        || !block || frames <= 0) {
        m_tap.frames = 0;
        return &m_tap;
    }
    const int inCh = m_inCh;
    const int ch = m_ch;
    const int auxCh = m_auxCh;
    if (frames > kMaxBlockFrames || inCh <= 0 || inCh > kMaxBlockChannels || ch <= 0 || ch > 8
        || auxCh < 0 || auxCh > 2 || m_outCh > kMaxBlockChannels) {
        m_tap.frames = 0;
        return &m_tap;
    }
    m_lastSending = sending;
    receiveWatch(frames, sending);

    const int pflCount = m_pflCount.load(std::memory_order_acquire);
    int32_t *pfl = m_pflMix.get();
    if (pflCount > 0)
        std::memset(pfl, 0, sizeof(int32_t) * static_cast<size_t>(frames));

    int32_t *buf = m_blockBuffer.get();
    const bool auxMode = m_auxMode == 2 || m_auxMode == 3;
    const int32_t *capture = block;
    int32_t *aux = m_auxBlock.get();
    if (!auxMode) {
        CalcAnyLevel(block, inCh, frames, m_micMeters);
        if (m_routing.load(std::memory_order_acquire)) {
            std::memset(buf, 0, sizeof(int32_t) * static_cast<size_t>(frames) * ch);
            RouteInputToStream(block, nullptr, frames);
        } else {
            ArrangeAudioInputChannels(block, buf, inCh, frames);
        }
    } else {
        std::memset(aux, 0, sizeof(int32_t) * static_cast<size_t>(frames) * std::max(auxCh, 1));
        GetAuxAudio(aux, frames);
        CalcAnyLevel(aux, auxCh, frames, m_auxMeters);
        // The capture is delayed so that it lines up with the auxiliary input.
        int32_t *delayed = m_delayedCapture.get();
        const int ringFrames = kAuxDelaySamples / inCh;
        const int delay = std::min(m_auxDelayFrames, ringFrames - 1);
        for (int i = 0; i < frames; ++i) {
            const int wpos = m_auxDelayPos;
            const int rpos = (wpos - delay + ringFrames) % ringFrames;
            std::memcpy(delayed + static_cast<size_t>(i) * inCh,
                m_auxDelayRing.get() + static_cast<size_t>(rpos) * inCh,
                sizeof(int32_t) * static_cast<size_t>(inCh));
            std::memcpy(m_auxDelayRing.get() + static_cast<size_t>(wpos) * inCh,
                block + static_cast<size_t>(i) * inCh, sizeof(int32_t) * static_cast<size_t>(inCh));
            m_auxDelayPos = (wpos + 1) % ringFrames;
        }
        capture = delayed;
        CalcAnyLevel(delayed, inCh, frames, m_micMeters);
        std::memset(buf, 0, sizeof(int32_t) * static_cast<size_t>(frames) * ch);
        if (m_routing.load(std::memory_order_acquire)) {
            RouteInputToStream(delayed, aux, frames);
        } else {
            int32_t *a = m_captureScratchA.get();
            int32_t *b = m_captureScratchB.get();
            ArrangeAudioInputChannels(aux, a, std::max(auxCh, 1), frames);
            ArrangeAudioInputChannels(delayed, b, inCh, frames);
            MixOutput(a, b, buf, frames, ch, &m_auxMixEnvelope);
        }
    }
    if (pflCount > 0) {
        for (int k = 0; k < pflCount; ++k) {
            const int code = m_pflList[k];
            const int32_t *src = nullptr;
            int srcCh = 0, n = -1;
            if (code >= kChannelCodeCapture && code - kChannelCodeCapture < inCh) {
                src = capture;
                srcCh = inCh;
                n = code - kChannelCodeCapture;
            } else if (auxMode && code >= kChannelCodeAux && code < kChannelCodeCapture
                && code - kChannelCodeAux < auxCh) {
                src = aux;
                srcCh = auxCh;
                n = code - kChannelCodeAux;
            }
            if (!src)
                continue;
            for (int i = 0; i < frames; ++i)
                pfl[i] += src[i * srcCh + n] >> 8;
        }
        FinalizeMixPFL(frames);
    }

    PreProcess(buf, frames, buf);

    // Monitor ring, read by the play-out side.
    {
        int w = m_monitorWrite.load(std::memory_order_relaxed);
        if (w < 0)
            w = (m_monitorDelay + m_monitorRead.load(std::memory_order_acquire))
                % kMonitorRingFrames;
        const int32_t *src = pflCount > 0 ? pfl : buf;
        for (int i = 0; i < frames; ++i) {
            std::memcpy(m_monitorRing.get() + static_cast<size_t>(w) * ch,
                src + static_cast<size_t>(i) * ch, sizeof(int32_t) * static_cast<size_t>(ch));
            w = (w + 1) % kMonitorRingFrames;
        }
        m_monitorWrite.store(w, std::memory_order_release);
    }

    // File player (reader 1, the send path). With play mode 1 the file replaces the input;
    // otherwise the block is input at unity plus the file at the play levels.
    m_playerUsers.fetch_add(1, std::memory_order_seq_cst);
    if (m_playRun.load(std::memory_order_seq_cst) && m_player) {
        const int32_t pL = m_playLeft.load(std::memory_order_relaxed);
        const int32_t pR = m_playRight.load(std::memory_order_relaxed);
        const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(ch);
        int32_t *env = &m_capturePlayEnvelope;
        if (m_playMode.load(std::memory_order_relaxed) == 1) {
            // The microphone is not sent while a file plays, even where the file has a gap.
            std::memset(buf, 0, sizeof(int32_t) * n);
            m_player->GetAudio(buf, frames, ch, 1);
            if (ch == 2)
                StereoMixOutput(buf, nullptr, buf, frames, pL, pR, 0, 0, env);
            else if (ch == 1)
                MixOutput(buf, nullptr, buf, frames, pL, 0, env);
            else
                MChnMixOutput(buf, nullptr, buf, frames, pL, 0, ch, env);
        } else {
            int32_t *play = m_playBuffer.get();
            std::memset(play, 0, sizeof(int32_t) * n);
            m_player->GetAudio(play, frames, ch, 1);
            constexpr int32_t unity = 1 << 24;
            if (ch == 2)
                StereoMixOutput(buf, play, buf, frames, unity, unity, pL, pR, env);
            else if (ch == 1)
                MixOutput(buf, play, buf, frames, unity, pL, env);
            else
                MChnMixOutput(buf, play, buf, frames, unity, pL, ch, env);
        }
    }
    m_playerUsers.fetch_sub(1, std::memory_order_seq_cst);

    CalcAnyLevel(buf, ch, frames, m_sendMeters);

    if (sending) {
        const int n = frames * ch;
        if (m_sendDelay > 0) {
            int32_t *ring = m_sendDelayRing.get();
            const int start = m_sendDelayWrite;
            for (int i = 0; i < n; ++i)
                ring[(start + i) % kSendDelaySamples] = buf[i];
            int r = (start - m_sendDelay + kSendDelaySamples) % kSendDelaySamples;
            for (int i = 0; i < n; ++i)
                buf[i] = ring[(r + i) % kSendDelaySamples];
            m_sendDelayWrite = (start + n) % kSendDelaySamples;
        }
        AddDTMF(buf, frames, 0, ch, 32768, 32768);
        ReceiveAudio(buf, frames);
    }

    recordingTap(capture, frames);
    return &m_tap;
}

void live2lib::recordingTap(const int32_t *raw, int frames)
{
    const int A = m_ch;
    const int R = m_outCh;
    const int inCh = m_inCh;
    const int auxCh = m_auxCh;
    const bool auxMode = m_auxMode == 2 || m_auxMode == 3;
    const int32_t *buf = m_blockBuffer.get();
    int32_t *tap = m_tapBuffer.get();
    int32_t *received = m_tapReceived.get();

    auto takeReceived = [&]() -> bool {
        const int w = m_receivedWrite.load(std::memory_order_acquire);
        if (w < 0)
            return false;
        int r = m_receivedRead.load(std::memory_order_relaxed);
        const int q = m_receivedLag;
        const int backlog = (w - r + kReceivedRingFrames) % kReceivedRingFrames - frames;
        if (backlog > q + q / 2)
            r = (r + q / 2) % kReceivedRingFrames;
        else if (backlog < q / 2)
            return false;
        for (int i = 0; i < frames; ++i) {
            std::memcpy(received + static_cast<size_t>(i) * R,
                m_receivedRing.get() + static_cast<size_t>(r) * R,
                sizeof(int32_t) * static_cast<size_t>(R));
            r = (r + 1) % kReceivedRingFrames;
        }
        m_receivedRead.store(r, std::memory_order_release);
        return true;
    };

    int channels = A;
    switch (option(LIBOPT_RECORD_SOURCE)) {
    case 1:
    case 3:
        if (takeReceived())
            CopyAudio(tap, A, received, R, frames);
        else
            std::memset(tap, 0, sizeof(int32_t) * static_cast<size_t>(A) * frames);
        MixAudio(tap, tap, buf, A, frames);
        break;
    case 2:
        if (takeReceived())
            CopyAudio(tap, A, received, R, frames);
        else
            std::memset(tap, 0, sizeof(int32_t) * static_cast<size_t>(A) * frames);
        break;
    case 4: {
        const bool have = takeReceived();
        std::memset(tap, 0, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
        MixAudio2(tap, buf, A, have ? received : nullptr, R, frames);
        channels = 2;
        break;
    }
    case 6:
        if (auxMode) {
            channels = inCh + auxCh;
            MixAudioAny(tap, channels, raw, inCh, m_auxBlock.get(), auxCh, frames);
        } else {
            channels = inCh;
            std::memcpy(tap, raw, sizeof(int32_t) * static_cast<size_t>(inCh) * frames);
        }
        break;
    case 7:
        if (auxMode) {
            channels = inCh + auxCh;
            MixAudioAny(tap, channels, m_auxBlock.get(), auxCh, raw, inCh, frames);
        } else {
            channels = inCh;
            std::memcpy(tap, raw, sizeof(int32_t) * static_cast<size_t>(inCh) * frames);
        }
        break;
    default:
        std::memcpy(tap, buf, sizeof(int32_t) * static_cast<size_t>(A) * frames);
        break;
    }
    m_tap.data = tap;
    m_tap.channels = channels;
    m_tap.frames = frames;
}

// ---------------------------------------------------------------------- encoder framing

int live2lib::ReceiveAudio(const int *block, int frames)
{
    TraceL(4, "enter receive audio,size=%d", frames);
    if (!m_init || !m_sender || !m_accumulator || !block || frames <= 0)
        return 0;
    const int frameSize = m_frameSize;
    if (frameSize <= 0 || frameSize > m_accumulatorSize)
        return 0;
    if (m_accumulatorFill > frameSize)
        m_accumulatorFill = 0;
    int remaining = frames * m_ch;
    int result = 0;
    while (m_accumulatorFill + remaining >= frameSize) {
        const int missing = frameSize - m_accumulatorFill;
        std::memcpy(m_accumulator.get() + m_accumulatorFill, block,
            sizeof(int32_t) * static_cast<size_t>(missing));
        block += missing;
        remaining -= missing;
        m_accumulatorFill = 0;
        if (m_threadUsed) {
            m_thread.push(m_accumulator.get(), frameSize);
            ++result;
        } else {
            result += m_sender->ReceiveAudio(m_accumulator.get());
        }
    }
    std::memcpy(m_accumulator.get() + m_accumulatorFill, block,
        sizeof(int32_t) * static_cast<size_t>(remaining));
    m_accumulatorFill += remaining;
    return result;
}
