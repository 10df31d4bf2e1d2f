// The receiver's jitter buffer control: inter-arrival jitter with its peak hold and dynamic
// latency, the latency targets, prefill, the play-out pull and the fill correction.
#include <algorithm>
#include <cstdlib>

#include "engine/core/rtpreceiver.h"
#include "foundation/log/tracelog.h"

void liveudp::CheckJitterOnly(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const int64_t t = m_slots[slot].arrival;
    const int g = m_slots[slot].tag;
    TraceL(4, "tick:%d", int(t));
    if (m_lastArrival == 0) {
        m_lastArrival = t;
        m_jitter = 0;
        m_peakJitter = 0;
        m_lastInterval = 0;
        m_haveInterval = false;
        m_peakTime = t;
        m_decayTime = t;
        m_sequenceErrors = 0;
        m_lastTag = g;
        return;
    }
    if (g == m_lastTag)
        return;
    if (((g - 1) & 0xFFFF) != (m_lastTag & 0xFFFF)) {
        // g - 1 is the packet's sequence number; the one after the last is last tag modulo 2^16.
        ++m_sequenceErrors;
        TraceL(3, "sequence error,new:%d - old:%d", g, m_lastTag);
        m_lastTag = g;
        m_peakTime = t;
        m_lastArrival = t;
        return;
    }
    m_lastTag = g;
    int64_t interval = t >= m_lastArrival ? t - m_lastArrival : m_jitter;
    interval = std::min<int64_t>(interval, 20000000);
    if (!m_haveInterval) {
        // The first interval has nothing to deviate from: a steady stream starts at no jitter.
        m_haveInterval = true;
        m_lastInterval = interval;
        m_lastArrival = t;
        return;
    }
    const int64_t deviation = std::llabs(interval - m_lastInterval);
    m_lastInterval = interval;
    if (deviation >= m_jitter)
        m_jitter = deviation;
    else
        m_jitter -= (m_jitter - deviation) / 20;
    if (m_jitter > m_peakJitter) {
        m_peakJitter = m_jitter;
        m_peakTime = t;
    } else if (t - m_peakTime >= 1000001) {
        m_peakJitter = m_jitter;
    }
    const int64_t before = m_dynLatency;
    const int64_t candidate = m_peakJitter - int64_t(m_latencyMs) * 1000;
    if (candidate > m_dynLatency) {
        m_dynLatency = candidate;
    } else if (t - m_decayTime >= 1000001) {
        m_dynLatency -= (m_dynLatency + 255) / 256;
        m_decayTime = t;
    }
    m_dynLatency = std::min<int64_t>(m_dynLatency, int64_t(m_rangeMs) * 1000);
    m_dynLatency = std::max<int64_t>(m_dynLatency, 0);
    if (m_dynLatency != before)
        TraceL(4, "New dyn latency:%d", int(m_dynLatency / 1000));
    m_lastArrival = t;
}

void liveudp::CheckLatency(int frames)
{
    if (frames <= 0)
        return;
    const int64_t rate = m_outRate;
    m_averageFrames
        = m_averageFrames == 0 ? frames : m_averageFrames + ((frames - m_averageFrames) >> 3);
    const int64_t a = std::max(m_averageFrames, 1);
    const int64_t outputLatency = m_record ? m_record->outputLatencyMs : 20;
    int playout = int(outputLatency * rate / (a * 1000));
    playout = std::clamp(playout, 3, 64);
    if (m_record && m_record->codec == 12 && m_record->framesPerPacket >= 3)
        playout = 4;
    m_targetPlayout = playout;
    m_pps = m_averageFrames == 0 ? 20 : int(rate / a);
    const int64_t latency = int64_t(m_latencyMs) + m_dynLatency / 1000;
    int64_t stored = rate * latency / (a * 1000);
    TraceL(4, "iLatency=%d,AverageScnt=%d,buflatency=%d,womlatency=%d", m_latencyMs,
        m_averageFrames, int(stored), m_targetPlayout);
    stored = std::clamp<int64_t>(stored, 0, 507);
    m_targetStored = int(stored);
    m_totalLatencyMs = int((m_targetStored + m_targetPlayout) * a * 1000 / rate);
}

void liveudp::WomDoneMsg()
{
    TraceL(4, "WomDoneMsg");
    if (m_prefill) {
        int s = storedPackets();
        if (s < m_targetStored) {
            waitForPrefill(s);
            return;
        }
        TraceL(4, "have %d UDP buffers available for decoding", s);
        if (m_targetPlayout > 0 && s > 0) {
            const int limit = std::min(m_targetPlayout, WavBufPool::kBlocks);
            for (int k = 0; k < limit; ++k) {
                if (m_pool.isLoaded(k))
                    continue;
                TraceL(4, "Decoding WomDoneMsg.LoadUdp=%d", k);
                const int targetBefore = m_targetStored;
                m_pool.LoadUdp(k, this);
                s = storedPackets();
                if (m_targetStored < targetBefore && s > m_targetStored) {
                    // The first packet showed a longer packet than assumed: more is waiting
                    // than the right targets ask for. Nothing has played yet, so the oldest
                    // audio goes (the decoded block first) and the store keeps the target.
                    for (int j = 0; j < WavBufPool::kBlocks; ++j) {
                        if (m_pool.isLoaded(j))
                            ++m_skipped;
                        m_pool.LoadUnprepare(j);
                    }
                    while (s > m_targetStored) {
                        SetError(3);
                        RecMsg(nullptr);
                        ++m_skipped;
                        --s;
                    }
                }
                break;
            }
        }
        int loaded = 0;
        for (int k = 0; k < WavBufPool::kBlocks; ++k)
            loaded += m_pool.isLoaded(k) ? 1 : 0;
        if (loaded < m_targetPlayout)
            return;
        // The decoded blocks are ready; the play-out starts once the store holds its own
        // target as well, so the fill starts where the control keeps it. (The targets may have
        // changed with the first decoded packet.)
        if (s < m_targetStored) {
            waitForPrefill(s);
            return;
        }
        for (int k = 0; k < WavBufPool::kBlocks; ++k)
            if (m_pool.isLoaded(k))
                m_pool.PlayWriteUdp(k);
        m_prefill = false;
        m_warnResync = false;
        m_newStream = false;
        m_playoutStarted = true;
        return;
    }
    if (m_warnResync) {
        int decoded = 0;
        for (int k = 0; k < WavBufPool::kBlocks; ++k) {
            if (storedPackets() == 0 || decoded >= m_targetPlayout)
                break;
            if (m_pool.isLoaded(k))
                continue;
            m_pool.PlayUdp(k, this);
            ++decoded;
        }
        m_warnResync = false;
        m_playoutStarted = true;
    }
}

void liveudp::waitForPrefill(int stored)
{
    SetError(3);
    m_holdTime = nowMs();
    m_firstDropTime = 0;
    TraceL(4, "Bufferlatency not met yet,have %d UDP buffers available for decoding", stored);
}

bool liveudp::peerStillSending()
{
    if (m_newStream || m_currentDecoder < 0 || m_lastArrival == 0)
        return false;
    // The newest packet played is the newest that arrived once the store is empty.
    const int64_t packetUs = int64_t(std::max(m_averageFrames, 1)) * 1000000 / m_outRate;
    const int64_t window = std::max<int64_t>(3 * packetUs, 50000);
    return nowUs() - m_lastArrival < window;
}

int liveudp::SendAudio(WavBuf **out)
{
    std::lock_guard<std::mutex> lock(m_storeLock);
    const int64_t now = nowMs();
    if (m_hold) {
        TraceL(4, "diff=%d", int(now - m_holdTime));
        if (now - m_holdTime >= 500) {
            setState(0);
            m_hold = false;
            m_firstDropTime = 0;
        }
    } else {
        setState(0);
        m_firstDropTime = 0;
    }
    int inUse = m_pool.loadedCount();
    int s = storedPackets();
    TraceL(4, "rbiu=%d", inUse);
    if (m_prefill) {
        // The prefill fills the store and decodes the first blocks itself; a pull that decoded
        // as well would take the packets it waits for, and one that found nothing would empty
        // the store again. Only what is already queued is handed out.
        m_buffersInUse = inUse;
        m_totalBuffered = inUse + s;
        return m_pool.GetWavBuf(out);
    }
    for (int k = 0; k < WavBufPool::kBlocks && inUse < m_targetPlayout && s > 0; ++k) {
        if (m_pool.isLoaded(k))
            continue;
        m_pool.PlayUdp(k, this);
        ++inUse;
        s = storedPackets();
    }
    if (inUse == 0 && s == 0 && peerStillSending()) {
        // The store ran dry while the peer goes on sending: a sender whose clock runs slower
        // than the play-out's, or a packet a little late. One concealed packet keeps the
        // play-out going until the next one arrives; starting the prefill again would play
        // silence for the whole latency each time.
        for (int k = 0; k < WavBufPool::kBlocks; ++k) {
            if (m_pool.isLoaded(k))
                continue;
            if (addPlaceholders(1) == 1) {
                m_pool.PlayUdp(k, this);
                ++m_bridged;
                TraceL(4, "bridged empty store");
            }
            break;
        }
        inUse = m_pool.loadedCount();
        s = storedPackets();
    }
    TraceL(4, "rbiu=%d", inUse);
    TraceL(4, "emptywom2 =%d", inUse);
    m_buffersInUse = inUse;
    m_totalBuffered = inUse + s;
    const int n = m_pool.GetWavBuf(out);
    if (m_newStream)
        return n;
    const int pps = m_pps;
    const int d = s - m_targetStored;
    if (m_latencyCounter > 2 * pps) {
        if (d > 0) {
            SetError(3);
            m_latencyCounter = 0;
            dropPackets(d);
            TraceL(4, "Skp buffs : %d", d);
        } else if (d < 0) {
            SetError(3);
            m_latencyCounter = 0;
            addPlaceholders(-d);
            TraceL(4, "add dummy buffs: %d", -d);
        } else {
            // Back on target by itself: nothing to correct, and nothing to show.
            m_latencyCounter = 0;
        }
    } else if (std::abs(d) < (pps >> 6) + 2) {
        m_latencyCounter = 0;
    } else {
        m_latencyCounter += n;
        TraceL(4, "Latency counter: %d", m_latencyCounter);
    }
    if (inUse == 1) {
        TraceL(3, "warn resync");
        m_warnResync = true;
    } else if (inUse == 0) {
        TraceL(3, "Resync");
        ResetReceiver(1);
        m_prefill = true;
        ++m_resyncs;
    }
    return n;
}
