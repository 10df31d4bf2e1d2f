// The soft limiter, the mixers and the network ring of the play-out.
#include "engine/core/playoutmix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kThreshold = 0x7C0000;
constexpr int64_t kMax24 = 0x7FFFFF;

struct LimiterTable
{
    int32_t gain[4096];
    LimiterTable()
    {
        for (int k = 0; k < 4096; ++k)
            gain[k] = int32_t((3932160 / (4 * k + 124)) * 65536);
    }
};

int64_t magnitude(int64_t v)
{
    return v < 0 ? -v : v;
}

void follow(int64_t m, int32_t *e)
{
    const int64_t clipped = std::min<int64_t>(m, INT32_MAX);
    if (clipped > *e)
        *e = int32_t(clipped);
    else
        *e -= *e / 8192;
}

int32_t shape(int64_t s, int32_t e)
{
    if (e > kThreshold) {
        // An envelope past the table's end keeps its last (strongest) gain instead of wrapping
        // back to almost none.
        const int index = std::min((e - kThreshold) >> 18, 4095);
        s = ((s * limiterTable()[index]) >> 31) & ~int64_t(1);
    }
    s = std::clamp<int64_t>(s, -kMax24, kMax24);
    return int32_t(s * 256);
}

} // namespace

const int32_t *limiterTable()
{
    static const LimiterTable table;
    return table.gain;
}

int32_t limitOutputSample(int64_t s, int32_t *envelope)
{
    follow(magnitude(s), envelope);
    return shape(s, *envelope);
}

void MixOutput(
    const int32_t *a, const int32_t *b, int32_t *out, int frames, int channels, int32_t *envelope)
{
    const int count = frames * channels;
    for (int i = 0; i < count; ++i) {
        const int64_t s = int64_t(a ? a[i] >> 8 : 0) + int64_t(b ? b[i] >> 8 : 0);
        out[i] = limitOutputSample(s, envelope);
    }
}

void MixOutput(const int32_t *a, const int32_t *b, int32_t *out, int count, int32_t gainA,
    int32_t gainB, int32_t *envelope)
{
    for (int i = 0; i < count; ++i) {
        const int64_t s = ((a ? int64_t(a[i]) * gainA : 0) + (b ? int64_t(b[i]) * gainB : 0)) >> 32;
        out[i] = limitOutputSample(s, envelope);
    }
}

void StereoMixOutput(const int32_t *a, const int32_t *b, int32_t *out, int frames,
    int32_t gainALeft, int32_t gainARight, int32_t gainBLeft, int32_t gainBRight, int32_t *envelope)
{
    for (int i = 0; i < frames; ++i) {
        const int64_t l
            = ((a ? int64_t(a[2 * i]) * gainALeft : 0) + (b ? int64_t(b[2 * i]) * gainBLeft : 0))
            >> 32;
        const int64_t r = ((a ? int64_t(a[2 * i + 1]) * gainARight : 0)
                              + (b ? int64_t(b[2 * i + 1]) * gainBRight : 0))
            >> 32;
        follow(std::max(magnitude(l), magnitude(r)), envelope);
        out[2 * i] = shape(l, *envelope);
        out[2 * i + 1] = shape(r, *envelope);
    }
}

void MChnMixOutput(const int32_t *a, const int32_t *b, int32_t *out, int frames, int32_t gainA,
    int32_t gainB, int channels, int32_t *envelope)
{
    MixOutput(a, b, out, frames * channels, gainA, gainB, envelope);
}

void ApplyRecAudioLevel(int32_t *out, const int32_t *in, int count, int32_t gain, int32_t *envelope)
{
    MixOutput(in, nullptr, out, count, gain, 0, envelope);
}

void StereoApplyRecAudioLevel(int32_t *out, const int32_t *in, int frames, int32_t gainLeft,
    int32_t gainRight, int32_t *envelope)
{
    StereoMixOutput(in, nullptr, out, frames, gainLeft, gainRight, 0, 0, envelope);
}

void PlayoutMix::reset()
{
    for (WavBuf *&b : m_ring) {
        if (b)
            b->inUse.store(0, std::memory_order_release);
        b = nullptr;
    }
    m_read = 0;
    m_write = 0;
    m_offset = 0;
}

bool PlayoutMix::push(WavBuf *block)
{
    if (!block || m_ring[m_write] != nullptr)
        return false;
    m_ring[m_write] = block;
    m_write = (m_write + 1) % kRing;
    return true;
}

void PlayoutMix::release()
{
    if (m_ring[m_read])
        m_ring[m_read]->inUse.store(0, std::memory_order_release);
    m_ring[m_read] = nullptr;
    m_read = (m_read + 1) % kRing;
    m_offset = 0;
}

void PlayoutMix::mixPart(int32_t *out, const int32_t *net, int frames, int channels,
    int32_t monitorL, int32_t monitorR, int32_t netL, int32_t netR)
{
    if (frames <= 0)
        return;
    if (channels == 2)
        StereoMixOutput(out, net, out, frames, monitorL, monitorR, netL, netR, &m_netEnvelope);
    else if (channels == 1)
        MixOutput(out, net, out, frames, monitorL, netL, &m_netEnvelope);
    else if (net)
        MChnMixOutput(nullptr, net, out, frames, 0, netL, channels, &m_netEnvelope);
    else
        std::memset(out, 0, sizeof(int32_t) * size_t(frames) * size_t(channels));
}

int PlayoutMix::mix(int32_t *out, int32_t *received, int frames, int channels, int32_t monitorL,
    int32_t monitorR, int32_t netL, int32_t netR, Fetch fetchNow, void *context, bool *fetchLater)
{
    if (m_resetRequested.exchange(false, std::memory_order_acq_rel))
        reset();
    const int k = std::max(channels, 1);
    int done = 0;
    // Each pass either takes frames or releases a block, so the ring bounds the loop.
    for (int guard = 0; done < frames && m_ring[m_read] != nullptr && guard < 4 * kRing; ++guard) {
        WavBuf *b = m_ring[m_read];
        const int r = b->channels == k ? b->frames - m_offset / k : 0;
        if (r <= 0) {
            release();
            continue;
        }
        const int remaining = frames - done;
        const int take = std::min(remaining, r);
        const int32_t *src = b->data + m_offset;
        std::memcpy(received + size_t(done) * k, src, sizeof(int32_t) * size_t(take) * k);
        mixPart(out + size_t(done) * k, src, take, k, monitorL, monitorR, netL, netR);
        m_offset += take * k;
        done += take;
        if (take == r) {
            release();
            const int next = m_read;
            if (m_ring[next] == nullptr) {
                if (fetchNow)
                    fetchNow(context);
            } else if (fetchLater) {
                *fetchLater = true;
            }
        }
    }
    if (done < frames) {
        std::memset(received + size_t(done) * k, 0, sizeof(int32_t) * size_t(frames - done) * k);
        mixPart(out + size_t(done) * k, nullptr, frames - done, k, monitorL, monitorR, 0, 0);
    }
    return done;
}
