// Output mixing for the play-out and the capture side: the soft limiter, the two-source mixers,
// the record-level functions, and the network ring that carries decoded blocks from the
// receiver into the play-out blocks.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/wavbufpool.h"

class liveudp;

// The limiter's 4096 gains: entry k = (3932160 / (4k + 124)) × 65536. Built on first use.
const int32_t *limiterTable();

// One value at 24-bit scale through the soft limiter with envelope *e (kept by the caller
// between blocks). Returns the 32-bit-scale result. The envelope follows |s| at once and falls
// by 1/8192 per sample; above 0x7C0000 the value is scaled so that peaks settle near 0x780000.
int32_t limitOutputSample(int64_t s, int32_t *envelope);

// out = limiter((a >> 8) + (b >> 8)) for frames × channels samples (two sources at unity).
void MixOutput(
    const int32_t *a, const int32_t *b, int32_t *out, int frames, int channels, int32_t *envelope);
// Mono: out = limiter((gainA × a + gainB × b) >> 32); a null source contributes nothing. Gains
// are scaled by 2^24.
void MixOutput(const int32_t *a, const int32_t *b, int32_t *out, int count, int32_t gainA,
    int32_t gainB, int32_t *envelope);
// Stereo frames with a gain per source and side; one envelope for both channels (the larger
// magnitude of the frame drives it).
void StereoMixOutput(const int32_t *a, const int32_t *b, int32_t *out, int frames,
    int32_t gainALeft, int32_t gainARight, int32_t gainBLeft, int32_t gainBRight,
    int32_t *envelope);
// As the mono mix over frames × channels samples.
void MChnMixOutput(const int32_t *a, const int32_t *b, int32_t *out, int frames, int32_t gainA,
    int32_t gainB, int channels, int32_t *envelope);
// out = limiter(gain × in >> 32).
void ApplyRecAudioLevel(
    int32_t *out, const int32_t *in, int count, int32_t gain, int32_t *envelope);
void StereoApplyRecAudioLevel(int32_t *out, const int32_t *in, int frames, int32_t gainLeft,
    int32_t gainRight, int32_t *envelope);
// In every function the output may be one of the inputs.

// The play-out side's ring of decoded blocks (play-out thread only). Blocks come from the
// receiver's queue and go back to it by their inUse word when played.
class PlayoutMix
{
public:
    static constexpr int kRing = 128;
    using Fetch = void (*)(void *context);

    PlayoutMix() = default;

    // Empties the ring (entries, indices, offset); blocks in it are released. Play-out thread.
    void reset();
    // Asks the play-out thread to reset the ring at its next mix (any thread).
    void requestReset() { m_resetRequested.store(true, std::memory_order_release); }
    // Appends a fetched block; false when the ring is full.
    bool push(WavBuf *block);
    // Plays network audio into out (frames × channels, which already holds the monitor audio)
    // and copies the pure network audio into received (frames × channels). monitorL/R and
    // netL/R are the gains of the monitor and the network audio (2^24 = unity). When a block
    // runs out and nothing follows in the ring, fetchNow is called at once; when something
    // follows, *fetchLater is set so the caller fetches after the block. Returns the frames
    // that had network audio; the rest is silence in received, and out keeps only the monitor.
    int mix(int32_t *out, int32_t *received, int frames, int channels, int32_t monitorL,
        int32_t monitorR, int32_t netL, int32_t netR, Fetch fetchNow, void *context,
        bool *fetchLater);

    int32_t *envelope() { return &m_netEnvelope; }
    int32_t *playerEnvelope() { return &m_playerEnvelope; }
    int32_t *recordEnvelope() { return &m_recordEnvelope; }
    int32_t *pflEnvelope() { return &m_pflEnvelope; }
    int readIndex() const { return m_read; }
    int writeIndex() const { return m_write; }
    int offset() const { return m_offset; }
    bool empty() const { return m_ring[m_read] == nullptr; }

private:
    void release();
    void mixPart(int32_t *out, const int32_t *net, int frames, int channels, int32_t monitorL,
        int32_t monitorR, int32_t netL, int32_t netR);

    std::atomic<bool> m_resetRequested { false };
    WavBuf *m_ring[kRing] = {};
    int m_read = 0;
    int m_write = 0;
    int m_offset = 0; // samples into the block at the read index
    int32_t m_netEnvelope = 0;
    int32_t m_playerEnvelope = 0;
    int32_t m_recordEnvelope = 0;
    int32_t m_pflEnvelope = 0;
};
