// Level meters of the capture and play-out paths, their pixel tables, and the connection
// quality figures.
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/codecs/codectables.h"
#include "engine/codecs/exactdivide.h"
#include "engine/core/livelib.h"
#include "engine/core/livemic.h"

namespace {

uint8_t g_pixVU[512];
uint8_t g_smallPixVU[256];
std::once_flag g_vuOnce;

// Maps a level to a pixel row: 0 is full scale at the top, 79 the bottom. Two tables share the job
// because one linear index would be too coarse at low levels; both give 65 where they meet, at a
// level of 2^24.
void buildTables()
{
    g_pixVU[0] = 79;
    for (int i = 1; i <= 504; ++i) {
        const double x = 20.0 * std::log10(i / 511.0);
        // The scale is steep near the top, two pixels per dB, and flat below -30 dB. Both branches
        // give 60 at -30 dB, so the curve has no step there. Index 256 is about -6 dB and lands on
        // pixel 12.
        const double v = x >= -30.0 ? -2.0 * x : 48.0 - 0.4 * x;
        const double p = std::floor(v + 0.5);
        g_pixVU[i] = static_cast<uint8_t>(p > 79.0 ? 79 : (p < 0 ? 0 : p));
    }
    for (int i = 505; i < 512; ++i)
        g_pixVU[i] = 0;
    g_smallPixVU[0] = 79;
    for (int j = 1; j <= 248; ++j) {
        // This table covers only levels below 2^24, whose top lies about 42 dB under full scale,
        // hence the offset. Index 1 comes out near -90 dB, which would be pixel 84, and is held at
        // 79.
        const double x = 20.0 * std::log10(j / 255.0) - 42.0;
        const double p = std::floor(48.0 - 0.4 * x + 0.5);
        g_smallPixVU[j] = static_cast<uint8_t>(p > 79.0 ? 79 : (p < 0 ? 0 : p));
    }
    for (int j = 249; j < 256; ++j)
        g_smallPixVU[j] = 65;
}

// Meter fields are shared between the metering and the reading side without a lock. Relaxed access
// keeps each value whole but gives no order between fields, so a reader may see a new peak beside
// an older maximum.
template <typename T> T loadRelaxed(const T &v)
{
    return __atomic_load_n(&v, __ATOMIC_RELAXED);
}
template <typename T> void storeRelaxed(T &v, T value)
{
    __atomic_store_n(&v, value, __ATOMIC_RELAXED);
}

void resetSet(levelmeter *set, int hold)
{
    for (int i = 0; i < kMeterChannels; ++i) {
        storeRelaxed(set[i].envelope, 0);
        storeRelaxed(set[i].peak, 0);
        storeRelaxed(set[i].hold, hold);
        storeRelaxed(set[i].restart, uint8_t { 0 });
        storeRelaxed(set[i].maximum, 0);
    }
}

// Turns times into per-sample divisors: 300 ms at 48000 gives 14401. The added 1 keeps a zero time
// from dividing by zero and makes it act at once. Without a rate the attack is immediate and the
// release is a fixed 16000 samples.
void divisors(int rate, int attackMs, int releaseMs, int32_t &attack, int32_t &release)
{
    if (rate <= 0) {
        attack = 1;
        release = 16000;
        return;
    }
    attack = static_cast<int32_t>(static_cast<int64_t>(rate) * attackMs / 1000 + 1);
    release = static_cast<int32_t>(static_cast<int64_t>(rate) * releaseMs / 1000 + 1);
    if (attack < 1)
        attack = 1;
    if (release < 1)
        release = 1;
}

} // namespace

void InitVUTable()
{
    std::call_once(g_vuOnce, buildTables);
}

// Levels below 2^24 index the fine table by b >> 16 (0 to 255), the others the coarse one by b >>
// 22 (4 to 511), so neither lookup can leave its table.
int meterPixel(int32_t b)
{
    InitVUTable();
    if (b < 0)
        b = 0;
    if (b < (1 << 24))
        return g_smallPixVU[b >> 16];
    return g_pixVU[b >> 22];
}

void live2lib::SetmicLevelTCs()
{
    const int r = m_init ? m_init->inputSampleRate : 0;
    divisors(r, m_init ? m_init->meterAttackMs : 0, m_init ? m_init->meterReleaseMs : 300,
        m_micAttack, m_micRelease);
    for (levelmeter *set : { m_micMeters, m_auxMeters, m_sendMeters })
        for (int i = 0; i < kMeterChannels; ++i)
            storeRelaxed(set[i].hold, r);
}

void live2lib::SetudpLevelTCs()
{
    const int r = m_init ? m_init->outputSampleRate : 0;
    if (!m_init || m_init->outputChannels == 0) {
        m_udpAttack = 1;
        m_udpRelease = 16000;
        return;
    }
    divisors(r, m_init->meterAttackMs, m_init->meterReleaseMs, m_udpAttack, m_udpRelease);
}

void live2lib::ResetInputMeters()
{
    const int r = m_init ? m_init->inputSampleRate : 0;
    resetSet(m_micMeters, r);
    resetSet(m_auxMeters, r);
    resetSet(m_sendMeters, r);
}

void live2lib::ResetNetMeters()
{
    resetSet(m_udpMeters, m_init ? m_init->inputSampleRate : 0);
}

// Runs a peak envelope over interleaved samples and derives two figures from the block's highest
// envelope: a maximum since the last read and a peak with a hold time. Channels beyond
// kMeterChannels are skipped, yet the stride stays the full channel count.
void live2lib::levelCore(const int32_t *samples, int channels, int frames, levelmeter *set,
    int32_t attack, int32_t release)
{
    if (!samples || channels <= 0 || frames <= 0)
        return;
    const int metered = channels < kMeterChannels ? channels : kMeterChannels;
    const int32_t holdReset = m_init ? m_init->inputSampleRate : 48000;
    // The envelope and every step of it stay within 0 .. 2^31 - 1 and both divisors are at
    // most 2^31 - 1, so the divisions by multiplication are exact.
    const tk::ExactDivisor up(static_cast<uint64_t>(attack < 1 ? 1 : attack));
    const tk::ExactDivisor down(static_cast<uint64_t>(release < 1 ? 1 : release));
    for (int c = 0; c < metered; ++c) {
        levelmeter &m = set[c];
        const int32_t stored = loadRelaxed(m.envelope);
        uint64_t env = stored < 0 ? 0 : static_cast<uint64_t>(stored);
        uint64_t b = 0;
        for (int i = 0; i < frames; ++i) {
            const int64_t d = samples[static_cast<size_t>(i) * channels + c];
            // The difference is taken in 64 bits, so negating -2^31 does not overflow.
            uint64_t mag = static_cast<uint64_t>(d < 0 ? -d : d);
            if (mag > INT32_MAX)
                mag = INT32_MAX; // -2^31 counts as full scale
            // The branch keeps the unsigned subtraction from wrapping. The quotient is a whole
            // number, so a small remainder no longer moves the envelope: with a release of 14401
            // it stops falling below that value, which still shows as pixel 79.
            if (mag > env)
                env += up.divide(mag - env);
            else
                env -= down.divide(env);
            if (env > b)
                b = env;
        }
        storeRelaxed(m.envelope, static_cast<int32_t>(env));
        const int32_t bb = static_cast<int32_t>(b);
        // The reader only raises this flag and the maximum is restarted here, so a read never
        // overwrites a maximum that this loop is storing.
        if (loadRelaxed(m.restart)) {
            storeRelaxed(m.maximum, 0);
            storeRelaxed(m.restart, uint8_t { 0 });
            if (bb > 0)
                storeRelaxed(m.maximum, bb);
        } else if (bb > loadRelaxed(m.maximum)) {
            storeRelaxed(m.maximum, bb);
        }
        int32_t hold = loadRelaxed(m.hold);
        // A new peak reloads the hold, counted in frames. Once it has run out, the peak follows
        // each block's level until a higher one comes. The floor of -1 keeps the counter from
        // running down without end.
        if (bb > loadRelaxed(m.peak)) {
            storeRelaxed(m.peak, bb);
            hold = holdReset;
        }
        hold -= frames;
        if (hold < 0)
            storeRelaxed(m.peak, bb);
        storeRelaxed(m.hold, hold < -1 ? -1 : hold);
    }
}

void live2lib::CalcAnyLevel(const int32_t *samples, int channels, int frames, levelmeter *set)
{
    levelCore(samples, channels, frames, set, m_micAttack, m_micRelease);
}

void live2lib::CalcUDPLevel(const int32_t *samples, int frames)
{
    const int ch = m_init ? m_init->outputChannels : 0;
    levelCore(samples, ch, frames, m_udpMeters, m_udpAttack, m_udpRelease);
}

namespace {
enum class OverRule { Peak, SenderClip, Never };

// Reading has a side effect: it restarts the maximum for the next interval, even when the caller
// passes no levels array. Two independent readers of one set would therefore shorten each other's
// intervals.
void readSet(levelmeter *set, int *peaks, int *levels, OverRule rule, const livemic *sender)
{
    InitVUTable();
    for (int i = 0; i < kMeterChannels; ++i) {
        levelmeter &m = set[i];
        if (levels)
            levels[i] = meterPixel(loadRelaxed(m.maximum));
        storeRelaxed(m.restart, uint8_t { 1 });
        if (peaks) {
            const int32_t peak = loadRelaxed(m.peak);
            int v = meterPixel(peak);
            // The threshold is 0.9375 of full scale, about -0.6 dB. The over mark sits in bit 16,
            // clear of the pixel value, so callers must mask it off before using the row.
            if (rule == OverRule::Peak && peak > 0x78000000)
                v |= 0x10000;
            else if (rule == OverRule::SenderClip && sender && sender->clipCountdown(i) != 0)
                v |= 0x10000;
            peaks[i] = v;
        }
    }
}
} // namespace

void live2lib::GetExtUDPLevel(int *peaks, int *levels)
{
    readSet(m_udpMeters, peaks, levels, OverRule::Never, nullptr);
}

void live2lib::GetExtMicLevel(int *peaks, int *levels)
{
    readSet(m_micMeters, peaks, levels, OverRule::Peak, nullptr);
}

void live2lib::GetExtAuxLevel(int *peaks, int *levels)
{
    readSet(m_auxMeters, peaks, levels, OverRule::Peak, nullptr);
}

void live2lib::GetExtNetOutLevel(int *peaks, int *levels)
{
    readSet(m_sendMeters, peaks, levels, OverRule::SenderClip, m_sender.get());
}

// Both results start with a jitter of -1, which stays as the mark for no figures when there is no
// record, no receiver or bit 0 of the receive state is set.
void live2lib::GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local)
{
    for (ConnectionQuality *q : { peer, local }) {
        if (!q)
            continue;
        q->jitter = -1;
        q->errors = 0;
        q->repeat = 0;
    }
    if (!m_init || !hasReceiver())
        return;
    const int state = __atomic_load_n(&m_init->receiveState, __ATOMIC_ACQUIRE) & 7;
    if (state & 1)
        return;
    ReceiverFigures f;
    if (!GetReceiverFigures(&f))
        return;
    if (peer && m_init->codec != Codec::NoEncoding) {
        peer->jitter = f.peerFigureA;
        peer->errors = f.peerFigureB;
    }
    if (local) {
        // Peak jitter as a percentage of the total latency: 5000 us against 100 ms gives 5000 /
        // 1000 = 5. A latency of zero gives 0 instead of a division by zero.
        local->jitter = f.totalLatencyMs > 0
            ? static_cast<int32_t>(static_cast<int64_t>(f.peakJitterUs)
                / (static_cast<int64_t>(f.totalLatencyMs) * 10))
            : 0;
        local->errors = f.sequenceErrors;
        local->latencyMs = f.totalLatencyMs;
        local->repeat = f.repeatResult;
        local->packetsPerSecond = f.packetsPerSecond;
        local->buffered = f.buffered;
        local->lost = f.missingPackets;
        local->latencySetting = f.latencySettingMs;
        local->peerByte = f.peerByte;
    }
}
