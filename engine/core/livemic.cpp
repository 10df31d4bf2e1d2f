/*
 * Turns blocks of interleaved 32-bit PCM into coded frames and sends them as RTP packets, as
 * transport stream inside RTP, or as plain bytes to a streaming server. Init picks the encoder and
 * fixes the frame length and network rate; ReceiveAudio then converts the rate if needed and hands
 * whole frames to Convert, which encodes them and passes the bytes to dispatch. PreProcess is a
 * separate step on the raw input, with its own filter, limiter and clip state. The packet builders
 * share m_packet, m_sequence, m_timestamp and m_ssrc, so they rely on being called one at a time.
 * Init starts with Exit, and a null m_init makes the encoding and sending methods return early.
 */
#include "engine/core/livemic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/random.h>

#include "engine/codecs/aaccodec.h"
#include "engine/codecs/codectables.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/codecs/mpegenc.h"
#include "engine/codecs/opuscodec.h"
#include "engine/codecs/samplerate.h"
#include "engine/codecs/xldc.h"
#include "engine/codecs/xldcspeech.h"
#include "engine/codecs/xldcsurround.h"
#include "engine/core/livelib.h"
#include "engine/core/mpegts.h"
#include "engine/core/playoutmix.h"
#include "foundation/engineutil.h"
#include "foundation/log/tracelog.h"

namespace {

int32_t saturate32(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

void putLE32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void putLE16(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void putBE16(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void putBE32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

bool nonEmpty(const char *s)
{
    return s && s[0];
}

// A short or failed getrandom result is discarded whole and replaced by the clock mix, so the
// caller gets a value in either case.
uint32_t systemRandom32()
{
    uint32_t v = 0;
    if (getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) {
        // No system source: mix the clocks (never the only source in practice).
        struct timespec ts
        { };
        clock_gettime(CLOCK_MONOTONIC, &ts);
        v = static_cast<uint32_t>(ts.tv_nsec) ^ static_cast<uint32_t>(ts.tv_sec * 2654435761U);
    }
    return v;
}

// A random SSRC none of whose four bytes is 0.
uint32_t randomSsrc()
{
    uint32_t v = systemRandom32();
    // Only a byte that is still 0 is drawn again, so OR-ing in the new bits sets exactly that byte
    // and leaves the others alone.
    for (int i = 0; i < 4; ++i) {
        while (((v >> (8 * i)) & 0xFFU) == 0)
            v |= (systemRandom32() & 0xFFU) << (8 * i);
    }
    return v;
}

// Undoes a 28-bit fixed-point coefficient and clears the low four bits, which rounds towards minus
// infinity: a product worth 100 becomes 96, and one worth -100 becomes -112.
int64_t shift28Floor16(int64_t product)
{
    return (product >> 28) & ~static_cast<int64_t>(15);
}

bool isLinear16(int codec)
{
    return codec == Codec::L16 || codec == Codec::L16Surr;
}
bool isLinear24(int codec)
{
    return codec == Codec::L24 || codec == Codec::L24Surr;
}
// Compares plain codec numbers instead of Codec names, so renumbering Codec means revisiting these
// ranges. SendRTPAudioMsg uses the answer to set the marker bit on each packet of these codecs
// under SIP.
bool isAacOverSipMarker(int codec)
{
    return (codec >= 2 && codec <= 5) || (codec >= 25 && codec <= 30);
}

// The telephone codecs carry one channel: a frame of more channels is mixed down in place to
// its first frames samples (the mean of each frame's channels), so that the packet holds the
// frame's own duration of mono audio as their payload types require.
int mixToMono(int32_t *frame, int frames, int channels)
{
    if (channels <= 1)
        return frames;
    // Mixing in place works because the write index i never passes the read index i * channels,
    // and a frame is summed completely before its result is stored.
    for (int i = 0; i < frames; ++i) {
        int64_t sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frame[static_cast<size_t>(i) * channels + c];
        frame[i] = static_cast<int32_t>(sum / channels);
    }
    return frames;
}

} // namespace

void InitLimiter()
{
    limiterTable();
}

// Limits one sample on a 24-bit scale. The caller keeps peak per channel: it jumps up to a louder
// sample at once and otherwise falls by 1/8192 of itself per sample, so the gain recovers slowly.
// Below 8192 the integer division gives 0 and the peak stays where it is.
int32_t limitSample(int64_t y, int64_t &peak)
{
    static const int32_t *const g_limiter = limiterTable();
    const int64_t mag = y < 0 ? -y : y;
    if (peak < mag)
        peak = mag;
    else
        peak -= peak / 8192;
    if (peak > 0x7C0000) {
        // Each table step covers 0x40000 of peak, so a peak of 0x800000 lies 0x40000 above the
        // threshold and uses entry 1. The entries are gains scaled by 2^31, which the shift after
        // the multiplication removes.
        const int64_t index = (peak - 0x7C0000) >> 18;
        if (index <= 4095)
            y = ((static_cast<int64_t>(g_limiter[index]) * y) >> 31) & ~static_cast<int64_t>(1);
        else // beyond the table: the same law, gain 0x780000 / peak, computed directly
            y = ((y * 0x780000) / peak) & ~static_cast<int64_t>(1);
    }
    // The clamp to the 24-bit range is what lets PreProcess multiply by 256 without leaving 32
    // bits.
    return saturate32(std::clamp<int64_t>(y, -0x800000, 0x7FFFFF));
}

// The repeat store is the one buffer left uninitialised: a slot is read only when its
// m_repeatLength is positive, and that is set after the slot has been filled.
livemic::livemic()
    : m_src(new srcconvinst())
    , m_work(new int32_t[kEncodeWorkSamples]())
    , m_aggData(new unsigned char[kMaxPayloadBytes]())
    , m_repeatData(new unsigned char[static_cast<size_t>(kRepeatSlotsMax) * kPacketBufferBytes])
{
    InitLimiter();
    std::memset(m_src.get(), 0, sizeof(srcconvinst));
}

livemic::~livemic()
{
    Exit();
}

// ------------------------------------------------------------------ input processing

void livemic::recomputeGains()
{
    // Rebuilds both gains from the stored dB values, so it must run after a change to talkback,
    // the dB settings or the extra gain. The two stores are separate relaxed writes, and a reader
    // may briefly see one new gain beside one old one.
    const int t = m_talkback.load(std::memory_order_relaxed);
    const double extra = m_eqOn ? static_cast<double>(m_extraGain) : 0.0;
    auto gainOf = [&](double dB) -> int32_t {
        // A setting of -60 dB or less mutes fully, and so does talkback 0. The test looks at the
        // setting alone, before the extra gain is added, so extra gain cannot bring a muted
        // channel back.
        if (dB <= -60.0 || t == 0)
            return 0;
        // Gains are integers with 1024 as unity: 0 dB gives 1024 and +6 dB gives 2043. Values
        // beyond 32 bits are held at INT32_MAX because converting them would be undefined.
        const double g = std::pow(10.0, (dB + extra) / 20.0) * 1024.0;
        return g >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(g);
    };
    m_gainLeft.store(gainOf(m_leftdB), std::memory_order_relaxed);
    m_gainRight.store(gainOf(m_rightdB), std::memory_order_relaxed);
}

void livemic::SetInputGain(double leftdB, double rightdB)
{
    m_leftdB = leftdB;
    m_rightdB = rightdB;
    recomputeGains();
}

void livemic::SetTalkback(int t)
{
    m_talkback.store(t, std::memory_order_relaxed);
    recomputeGains();
}

// Installs new settings and clears the filter, DC and limiter history so nothing of the earlier
// signal leaks into the next block. The coefficients depend on m_inputRate, so Init sets that
// field before calling here.
void livemic::InitPreProcessing(InputEQ eq, double leftdB, double rightdB)
{
    std::memset(m_filterBand, 0, sizeof m_filterBand);
    std::memset(m_filterLow, 0, sizeof m_filterLow);
    std::memset(m_dc, 0, sizeof m_dc);
    std::memset(m_peak, 0, sizeof m_peak);
    m_eqOn = eq.eqOn;
    m_processingOn = eq.processingOn;
    m_extraGain = eq.extraGain;
    m_leftdB = leftdB;
    m_rightdB = rightdB;
    recomputeGains();
    const int rate = m_inputRate > 0 ? m_inputRate : 48000;
    for (int i = 0; i < 3; ++i) {
        m_filterType[i] = eq.type[i];
        m_filterDamp[i] = 0;
        m_filterF[i] = 0;
        // Only the low-cut type gets coefficients; the other types keep zeros and are passed over
        // in PreProcess.
        if (eq.type[i] == kEqTypeLowCut) {
            // The coefficient is 2 pi times frequency over rate, scaled by 2^28: 100 Hz at 48000
            // gives about 0.01309, stored as 3513708. The damping of 1.4 is close to the square
            // root of 2, which gives a nearly flat passband without a resonant bump.
            const double f = 6.283 * eq.frequency[i] / rate;
            m_filterDamp[i] = static_cast<int32_t>(1.4 * 268435456.0);
            m_filterF[i] = static_cast<int32_t>(f * 268435456.0);
        }
        if (eq.type[i] != 0)
            TraceL(3, "a0=%f,a1=%f,a2=%f,b1=%f,b2=%f", m_filterDamp[i] / 268435456.0,
                m_filterF[i] / 268435456.0, 0.0, 0.0, 0.0);
    }
    m_processingSet = true;
}

// Returns how many input samples remain before the clip indication goes out. A clipped sample sets
// the counter to m_inputRate and each processed block subtracts its frames, so the indication
// holds for about one second.
int livemic::clipCountdown(int channel) const
{
    if (channel < 0 || channel >= kMeterChannels)
        return 0;
    return m_clip[channel].load(std::memory_order_relaxed);
}

// Reduces stereo to one channel according to monoInput: 2 takes the right side, 3 averages both,
// and other values take the left.
void livemic::StereoToMono(const int32_t *src, int frames, int32_t *dst)
{
    const int mode = m_init ? m_init->monoInput : 0;
    for (int i = 0; i < frames; ++i) {
        const int32_t l = src[2 * i], r = src[2 * i + 1];
        if (mode == 2)
            dst[i] = r;
        else if (mode == 3)
            dst[i] = (l >> 1) + (r >> 1);
        else
            dst[i] = l;
    }
    // When one side is selected, its clip counter is copied to the other so both meters describe
    // the channel in use. The average depends on both sides, so there the counters stay separate.
    if (mode == 2)
        m_clip[0].store(m_clip[1].load(std::memory_order_relaxed), std::memory_order_relaxed);
    else if (mode != 3)
        m_clip[1].store(m_clip[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// Runs each sample through DC removal, the optional low cut, the gain and the limiter, in that
// order. The work is done on a 24-bit scale in 64-bit variables, which leaves headroom between the
// steps.
void livemic::PreProcess(const int32_t *src, int frames, int32_t *dst)
{
    if (!m_init || frames <= 0)
        return;
    // More than two channels branch off ahead of the bypass test below, so m_eqOn and
    // m_processingOn have no influence on them.
    if (m_channels > 2) {
        MChnPreProcess(src, frames, dst);
        return;
    }
    // The counters are aged before the block is examined, so a clip found in this block starts
    // again from the full second.
    for (auto &c : m_clip) {
        const int v = c.load(std::memory_order_relaxed) - frames;
        c.store(v < 0 ? 0 : v, std::memory_order_relaxed);
    }
    const int ch = m_channels;
    // With both switches off the block is only copied: no gain, no limiting and no new clip
    // detection. memmove allows src and dst to overlap.
    if (m_eqOn == 0 && m_processingOn != 1) {
        if (src != dst)
            std::memmove(dst, src, sizeof(int32_t) * static_cast<size_t>(frames) * ch);
        return;
    }
    const int32_t gains[2] = { gainLeft(), gainRight() };
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < ch; ++c) {
            const int32_t x = src[i * ch + c];
            // m_dc gathers the output, and 1/1024 of it is subtracted from the input. A constant
            // input of 1000 drives m_dc towards 1024000, at which point the output is 0. The time
            // constant is about 1024 samples, roughly 21 ms at 48 kHz.
            int64_t y = (static_cast<int64_t>(x) >> 8) - (m_dc[c] >> 10);
            m_dc[c] += y;
            // Clipping is judged on the raw input, before gain, at about 90 percent of full scale
            // or -0.9 dB. A mono input lights both counters.
            if (x > 0x72FF0000 || x < -0x72FF0000) {
                m_clip[c].store(m_inputRate, std::memory_order_relaxed);
                if (ch == 1)
                    m_clip[1].store(m_inputRate, std::memory_order_relaxed);
            }
            if (m_eqOn) {
                for (int s = 0; s < 3; ++s) {
                    if (m_filterType[s] != kEqTypeLowCut)
                        continue;
                    // One state-variable filter stage with its memory held per stage and channel.
                    // The order matters: h uses the old band and low values, and low then uses the
                    // band value just updated.
                    int64_t &b = m_filterBand[s][c];
                    int64_t &l = m_filterLow[s][c];
                    const int64_t h = y - l - shift28Floor16(m_filterDamp[s] * b);
                    // With the 100 Hz coefficient 3513708, zero state and y = 1600000, h is
                    // 1600000, the band becomes 20943 rounded down to 20928, and the low value
                    // becomes 273 rounded down to 272.
                    b += shift28Floor16(m_filterF[s] * h);
                    l += shift28Floor16(m_filterF[s] * b);
                    // The high-pass output becomes the input of the next stage, so several low-cut
                    // stages add up to a steeper slope.
                    y = h;
                }
            }
            y = (y * gains[c]) >> 10;
            const int32_t limited = limitSample(y, m_peak[c]);
            dst[i * ch + c] = saturate32(static_cast<int64_t>(limited) * 256);
        }
    }
}

// Like PreProcess but without the equaliser, and with the left gain applied to all processed
// channels. Channels from kMeterChannels upwards have no clip counter and are copied through
// unchanged.
void livemic::MChnPreProcess(const int32_t *src, int frames, int32_t *dst)
{
    for (auto &c : m_clip) {
        const int v = c.load(std::memory_order_relaxed) - frames;
        c.store(v < 0 ? 0 : v, std::memory_order_relaxed);
    }
    const int ch = m_channels;
    const int processed = std::min(ch, kMeterChannels);
    const int32_t gain = gainLeft();
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < ch; ++c) {
            const int32_t x = src[i * ch + c];
            if (c >= processed) {
                dst[i * ch + c] = x;
                continue;
            }
            int64_t y = (static_cast<int64_t>(x) >> 8) - (m_dc[c] >> 10);
            m_dc[c] += y;
            if (x > 0x72FF0000 || x < -0x72FF0000)
                m_clip[c].store(m_inputRate, std::memory_order_relaxed);
            y = (y * gain) >> 10;
            dst[i * ch + c] = saturate32(static_cast<int64_t>(limitSample(y, m_peak[c])) * 256);
        }
    }
}

// ------------------------------------------------------------------ encoder set-up

void livemic::setOption(int option, int value)
{
    // Stores options for later use; unknown ones are ignored. The repeat delay is only posted
    // here, because resizing the ring belongs to the sending path. Negative delays become 0, since
    // -1 in m_pendingRepeatDelay means that nothing is waiting.
    switch (option) {
    case LIBOPT_OPUS_FLAGS:
        m_optOpusFlags = value;
        break;
    case LIBOPT_STATS_EXTENSION:
        m_optStats = value;
        break;
    case LIBOPT_REPEAT_DELAY:
        m_pendingRepeatDelay.store(value < 0 ? 0 : value, std::memory_order_release);
        break;
    case LIBOPT_RECORDING:
        m_optRecording = value;
        break;
    case LIBOPT_MPEG_TS:
        m_optMpegTs = value;
        break;
    default:
        break;
    }
}

void livemic::applyPendingRepeatDelay()
{
    // The exchange fetches the request and marks it as taken in one step, so a request is applied
    // once, and of several posted between two packets only the last counts.
    const int pending = m_pendingRepeatDelay.exchange(-1, std::memory_order_acq_rel);
    if (pending >= 0) {
        m_repeatDelay = pending;
        sizeRepeatRing();
    }
}

// Converts the delay in milliseconds into a whole number of packets, rounded to nearest. 100 ms at
// 46 packets per second is 4600, which gives 5 slots; 10 ms gives 460, which rounds to 0 and turns
// repetition off.
void livemic::sizeRepeatRing()
{
    const int64_t product = static_cast<int64_t>(m_repeatDelay) * m_packetsPerSecond;
    if (m_repeatDelay <= 0 || product <= 0)
        m_repeatSlots = 0;
    else if (product > 250499)
        m_repeatSlots = kRepeatSlotsMax;
    else
        m_repeatSlots = static_cast<int>((product + 500) / 1000);
    // Resizing forgets the stored packets. Zero lengths keep the sender from repeating packets
    // laid out for the earlier ring.
    std::fill(std::begin(m_repeatLength), std::end(m_repeatLength), 0);
    m_repeatIndex = 0;
}

// Returns 0 on each path, including refusal; a refused set-up shows in m_codec being NoEncoding.
// The record is kept by pointer, so it must stay alive until Exit, and its sampleRate and
// frameSamples are overwritten with the values really used.
int livemic::Init(initlive *record)
{
    // The previous encoder must be released first, while m_codec still tells Exit which kind it
    // was.
    Exit();
    if (!record)
        return 0;
    if (nonEmpty(record->extensionKeyL))
        m_scramblerL.setKey(record->extensionKeyL, std::strlen(record->extensionKeyL));
    else
        m_scramblerL.setKey(nullptr, 0);
    if (nonEmpty(record->extensionKeyE))
        m_scramblerE.setKey(record->extensionKeyE, std::strlen(record->extensionKeyE));
    else
        m_scramblerE.setKey(nullptr, 0);

    // m_init has to be set before MakeNewSSRC, initMayah and the codec set-ups, which read the
    // record through it or depend on the fields copied below.
    m_init = record;
    m_aggFrames = m_aggBytes = m_aggSamples = 0;
    m_sequence = 0;
    m_timestamp = 0;
    m_clockRemainder = 0;
    m_mayah = record->compatMode == 1;
    if (m_mayah)
        TraceL(3, "mayah On");
    m_protocol = record->protocol;
    m_channels = record->channels < 1 ? 1 : record->channels;
    m_inputRate = record->inputSampleRate > 0 ? record->inputSampleRate : 48000;
    MakeNewSSRC();
    if (m_mayah)
        initMayah();

    InitPreProcessing(InputEQ {}, 0.0, 0.0);
    InitVUTable();

    const int codec = record->codec;
    const int ch = m_channels;
    int frame = 1024;
    switch (codec) {
    case Codec::MP2:
    case Codec::MP2DualMono:
        frame = initMp2(record);
        break;
    case Codec::AacHe:
    case Codec::AacHeV2:
    case Codec::AacLc:
    case Codec::AacLd:
    case Codec::AacLdSurr:
    case Codec::AacEld:
    case Codec::AacEldSurr:
    case Codec::AacEldV2:
        frame = initAac(record);
        break;
    case Codec::G711A:
    case Codec::G711U:
        m_g7xx = G711Init(0);
        frame = 960;
        break;
    case Codec::G722:
        m_g7xx = G722Init();
        frame = 960;
        break;
    case Codec::L16:
    case Codec::L16Surr:
        // The frame is divided by the channel count so the payload keeps its size: 512 samples of
        // 2 bytes are 1024 bytes for one or two channels, and 6 channels give 85 frames or 1020
        // bytes.
        frame = 512 / ch;
        break;
    case Codec::L24:
    case Codec::L24Surr:
        frame = 384 / ch;
        break;
    case Codec::Xldc:
        m_xldc = ch <= 2 ? XLDCEncInit(ch, 16) : nullptr;
        // For this codec framesPerPacket selects the frame length instead of a number of frames to
        // gather, which is why SendRTPAudioMsg leaves it out of aggregation.
        switch (record->framesPerPacket) {
        case 4:
            frame = 64;
            break;
        case 3:
            frame = 96;
            break;
        case 2:
            frame = 192;
            break;
        default:
            frame = 512;
            break;
        }
        break;
    case Codec::Xldc24:
        if (ch <= 2) {
            m_xldc = XLDCEncInit(ch, 24);
            frame = 512;
        } else {
            // One mono coder per channel. The format byte of payload type 22 tells 4, 6 and 8
            // channels apart from the surround form and the speech coder, but not 3, 5 or 7:
            // those are refused rather than sent as a stream the receiver would misread.
            frame = openXldcMulti(ch, false) ? (ch == 8 ? 224 : 256) : 0;
        }
        break;
    case Codec::Xldc24Surr:
        frame = openXldcMulti(ch, true) ? (ch == 8 ? 224 : 256) : 0;
        break;
    case Codec::XldcS:
        m_xldc = XLDCSpchEncInitL();
        frame = 960;
        break;
    case Codec::OpusLowDelay:
    case Codec::OpusVoice:
    case Codec::OpusAudio:
        frame = initOpus(record);
        break;
    case Codec::KeepAlive:
        // The high start value makes the first Convert call send a keep-alive at once instead of
        // waiting through a pause.
        m_keepAlive = 100000;
        frame = 4096;
        break;
    default:
        record->sampleRate = 48000;
        frame = 1024;
        break;
    }
    // A null coder means the channel count or the coder itself was refused; setting the frame to 0
    // sends both cases through the common refusal below.
    if ((codec == Codec::Xldc || (codec == Codec::Xldc24 && ch <= 2) || codec == Codec::XldcS)
        && !m_xldc)
        frame = 0; // channels the coder does not take
    if (codec == Codec::Xldc && !m_pcm16)
        m_pcm16.reset(new int16_t[kEncodeWorkSamples]());
    if (frame < 1 || static_cast<int64_t>(frame) * ch > kEncodeWorkSamples) {
        // A frame that would not fit one ring slot or the work buffer, or settings the codec
        // does not take: refuse to encode.
        TraceL(3, "encoder frame refused,samples=%d,channels=%d", frame, ch);
        G711Exit(m_g7xx);
        m_g7xx = nullptr;
        m_mp2.reset();
        m_opus.reset();
        m_aac.reset();
        m_ts.reset();
        XLDCEncExit(m_xldc);
        m_xldc = nullptr;
        m_xldcMulti.reset();
        // Even when refused, the frame length must be at least 1, because the packet rate below
        // divides by it and the record reports it to the caller.
        frame = std::max(1, std::min(1024, kEncodeWorkSamples / ch));
        m_codec = Codec::NoEncoding;
    } else {
        m_codec = codec;
    }
    m_frameSamples = frame;
    record->frameSamples = frame;

    if (record->sampleRate < 1)
        record->sampleRate = m_inputRate;
    m_srcOn = false;
    m_estimate = 0;
    if (record->sampleRate != m_inputRate) {
        m_srcOn = true;
        TraceL(3, "Sample rate converter On, Audio:%d Net:%d", m_inputRate, record->sampleRate);
        InitSRCUni(m_src.get(), m_inputRate, record->sampleRate);
        // Input frames needed for one output frame, plus a margin of 16: from 44100 to 48000 with
        // a frame of 960 this is 882 + 16 = 898.
        m_estimate
            = static_cast<int>(static_cast<int64_t>(m_inputRate) * frame / record->sampleRate + 16);
        TraceL(3, "estimatesamples=%d", m_estimate);
        const int need = std::max(m_estimate, srcUniInputFrames(m_src.get(), frame));
        // The staging buffer must hold the frames left over from the last call, at most about one
        // conversion's need, plus a complete new block; the rest is reserve.
        m_stagingCapacity = (need + 2 * frame + 64) * ch;
        m_staging.reset(new int32_t[static_cast<size_t>(m_stagingCapacity)]());
        m_converted.reset(new int32_t[static_cast<size_t>(frame) * ch]());
    }
    m_netRate = record->sampleRate;
    m_bitRate = record->bitRate;
    m_framesPerPacket = record->framesPerPacket;
    // The whole-number division gives 46 for 48000 and a frame of 1024. The result is used to size
    // the repeat ring.
    m_packetsPerSecond = record->sampleRate / frame;
    const int pending = m_pendingRepeatDelay.exchange(-1, std::memory_order_acq_rel);
    if (pending >= 0)
        m_repeatDelay = pending;
    // Runs even when no new delay was posted, because the packet rate may have changed and the
    // slot count depends on it.
    sizeRepeatRing();
    m_carried = 0;
    return 0;
}

// Releases the encoder that m_codec names and marks the object closed. A second call finds m_init
// null and stops early. The caller's record is let go, not freed.
void livemic::Exit()
{
    m_ts.reset();
    if (!m_init)
        return;
    switch (m_codec) {
    case Codec::MP2:
    case Codec::MP2DualMono:
        // Clearing the target first makes the encoder callback drop bytes that may still arrive
        // while the encoder shuts down.
        m_mp2Out = nullptr;
        if (m_mp2)
            m_mp2->MPegExit();
        m_mp2.reset();
        break;
    case Codec::OpusLowDelay:
    case Codec::OpusVoice:
    case Codec::OpusAudio:
        if (m_opus)
            OpusExit(*m_opus);
        m_opus.reset();
        break;
    case Codec::AacHe:
    case Codec::AacHeV2:
    case Codec::AacLc:
    case Codec::AacLd:
    case Codec::AacLdSurr:
    case Codec::AacEld:
    case Codec::AacEldSurr:
    case Codec::AacEldV2:
        if (m_aac)
            FdkAACEncLibExit(*m_aac);
        m_aac.reset();
        break;
    case Codec::Xldc:
    case Codec::Xldc24:
    case Codec::Xldc24Surr:
    case Codec::XldcS:
        XLDCEncExit(m_xldc);
        m_xldc = nullptr;
        m_xldcMulti.reset();
        break;
    case Codec::G711A:
    case Codec::G711U:
        G711Exit(m_g7xx);
        break;
    case Codec::G722:
        G722Exit(m_g7xx);
        break;
    default:
        break;
    }
    m_g7xx = nullptr;
    m_init = nullptr;
    m_codec = Codec::NoEncoding;
}

// ------------------------------------------------------------------ codec rows

namespace {

// The Layer II bit-rate index (1..14) of the smallest table rate at least bitRate; 15 above.
int mp2BitRateIndex(int bitRate, bool lowerRates)
{
    // The tables are in kbit/s and the result counts from 1. A rate of 100000 selects 112, which
    // is index 7 in the first table and 11 in the second. A rate of 0 or less selects index 1.
    static const int mpeg1[14] = { 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 };
    static const int lower[14] = { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
    const int *table = lowerRates ? lower : mpeg1;
    for (int i = 0; i < 14; ++i)
        if (static_cast<int64_t>(table[i]) * 1000 >= bitRate)
            return i + 1;
    return 15;
}

} // namespace

// Reduces a sample to 16 bits with added noise so that rounding errors do not follow the signal.
// The generator state runs on across channels and frames.
int16_t livemic::dither16(int32_t s)
{
    m_dither = m_dither * 1103515245U + 12345U;
    const int64_t r = (m_dither >> 16) & 255U;
    // The noise spans 0 to 130560, just under two 16-bit steps: a sample of 0 gives 0 for r = 0
    // and 2 for r = 255. Near full scale the sum can pass 32767, hence the clamp.
    const int64_t v = (static_cast<int64_t>(s) + r * 512 + 32768) >> 16;
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// Returns the frame length, or 0 when the encoder refuses, which Init treats as a refusal.
// Unlisted rates go to 48000 or, below 32000, to 24000: 96000 is coded at 48000 and 8000 at 24000.
int livemic::initMp2(initlive *record)
{
    const int rate = record->sampleRate > 0 ? record->sampleRate : m_inputRate;
    int rateIndex;
    int encoderRate;
    if (rate >= 32000) {
        rateIndex = rate == 44100 ? 0 : (rate == 32000 ? 2 : 1);
        encoderRate = rate == 44100 ? 44100 : (rate == 32000 ? 32000 : 48000);
    } else {
        rateIndex = rate == 22050 ? 3 : (rate == 16000 ? 5 : 4);
        encoderRate = rate == 22050 ? 22050 : (rate == 16000 ? 16000 : 24000);
    }
    // The network runs at the encoder's rate: anything else is converted in front of it.
    record->sampleRate = encoderRate;
    int index = mp2BitRateIndex(record->bitRate, rate < 32000);
    int mode = m_channels == 2 ? 1 : 0;
    if (record->codec == Codec::MP2DualMono)
        mode = 2;
    // The index counts from 1 here, so 10 is 192 kbit/s, 4 is 64 and 5 is 80; a two-channel
    // request for 80 therefore becomes 96. Index 15, a rate above the table, is passed on
    // unchanged.
    if (rate >= 32000 && index < 15) {
        // Layer II at the MPEG-1 rates has no mono mode above 192 kbit/s and no two-channel mode
        // below 64 or at 80 kbit/s: decoders reject such frames, so the nearest allowed rate.
        if (mode == 0)
            index = std::min(index, 10);
        else if (index < 4)
            index = 4;
        else if (index == 5)
            index = 6;
    }
    TraceL(3, "mp2 Encode init,bitrate=%d,sf=%d", index - 1, rateIndex);
    m_mp2.reset(new tk::MPegEncoder());
    m_mp2Out = nullptr;
    m_mp2Pos = 0;
    // The encoder delivers its bytes through this callback, which appends them at m_mp2Pos. It
    // captures this, so the encoder must not outlive the object. A chunk that does not fit is
    // dropped whole rather than cut.
    const int r = m_mp2->MPegInit(
        [this](const unsigned char *data, int count) {
            if (!m_mp2Out || count <= 0)
                return;
            const int room = static_cast<int>(sizeof(int32_t)) * kEncodeWorkSamples - m_mp2Pos;
            if (count > room)
                return;
            std::memcpy(m_mp2Out + m_mp2Pos, data, static_cast<size_t>(count));
            m_mp2Pos += count;
        },
        rateIndex, index - 1, mode);
    if (r != 0) {
        TraceL(3, "mp2 encoder refused,bitrate=%d,sf=%d", record->bitRate, rate);
        m_mp2.reset();
        return 0;
    }
    // One frame of silence primes the encoder: from then on every frame delivers one.
    std::memset(m_mp2->mpegCVinBuffers, 0, sizeof m_mp2->mpegCVinBuffers);
    // m_mp2Out is still null here, so whatever the priming frame produces is discarded by the
    // callback.
    m_mp2->MPegConvert();
    m_ts.reset(new MpegTS(record));
    return tk::MPegEncoder::kFrameSamples;
}

// Translates the codec into encoder type, granule and transport, which differ between SIP and the
// other protocols. Returns the encoder's own frame length, or 0 on refusal.
int livemic::initAac(initlive *record)
{
    const int codec = record->codec;
    const bool sip = isSipProtocol(m_protocol);
    int type = 0;
    int granule = 0;
    int transport = sip ? 1 : 4;
    int channels = m_channels;
    bool ts = true;
    bool asc = false;
    switch (codec) {
    case Codec::AacHe:
        type = 2;
        break;
    case Codec::AacHeV2:
        // Parametric stereo codes a stereo input; a mono input is coded as both channels of it
        // (the stereo parameters then describe a centred image), so the stream stays the
        // HE-AACv2 stream our SDP announces.
        type = 3;
        channels = 2;
        break;
    case Codec::AacLd:
    case Codec::AacLdSurr:
        type = 1;
        // The low-delay type has a transport stream wrapper only if the option was already on at
        // this moment; switching it on later has no effect until the next Init.
        ts = m_optMpegTs != 0;
        if (sip) {
            // Reads the frame length wished for in the record, before Init overwrites that field
            // with the result. Values other than 480 and 512 fall back to 480.
            granule = (record->frameSamples == 480 || record->frameSamples == 512)
                ? record->frameSamples
                : 480;
            transport = 1;
        } else {
            granule = m_optMpegTs ? 480 : 512;
            transport = 2;
        }
        break;
    case Codec::AacEld:
    case Codec::AacEldSurr:
        type = 4;
        ts = false;
        granule = sip ? 480 : 512;
        transport = sip ? 1 : 2;
        asc = sip;
        break;
    case Codec::AacEldV2:
        type = 5;
        ts = false;
        granule = 512;
        transport = sip ? 1 : 2;
        asc = sip;
        break;
    default: // AAC-LC
        type = 0;
        break;
    }
    m_aacUpmix = codec == Codec::AacHeV2 && m_channels == 1;
    // The parametric stereo type needs one or two input channels; mono is doubled in encodeAac,
    // and larger counts are refused here.
    if (channels != m_channels && !m_aacUpmix) {
        TraceL(3, "aac encoder refused,channels=%d", m_channels);
        return 0;
    }
    const int rate = record->sampleRate > 0 ? record->sampleRate : m_inputRate;
    record->sampleRate = rate;
    m_aac.reset(new tk::AacStreamEncoder());
    if (FdkAACEncLibInit(*m_aac, rate, static_cast<unsigned>(type), channels, record->bitRate,
            granule, transport)
            != 0
        || m_aac->frameLength() <= 0) {
        TraceL(3, "aac encoder refused,type=%d,rate=%d,bitrate=%d", type, rate, record->bitRate);
        m_aac.reset();
        return 0;
    }
    if (asc && record->ascText) {
        const unsigned char *config = nullptr;
        const int n = FdkAACEncGetASC(*m_aac, &config);
        static const char hex[] = "0123456789ABCDEF";
        int w = 0;
        // Each configuration byte becomes two hex characters. The strict comparison keeps one
        // place free for the terminator, so a long configuration is cut at a whole byte.
        for (int i = 0; i < n && config && w + 2 < kAscTextBytes; ++i) {
            record->ascText[w++] = hex[config[i] >> 4];
            record->ascText[w++] = hex[config[i] & 15];
            TraceL(3, "LD,asctxt:%c%c", record->ascText[w - 2], record->ascText[w - 1]);
        }
        record->ascText[w] = 0;
        TraceL(3, codec == Codec::AacEldV2 ? "ELDV2,ascsize:%d,ASC:%s" : "ELD,ascsize:%d,ASC:%s", n,
            record->ascText);
    }
    if (!m_pcm16)
        m_pcm16.reset(new int16_t[kEncodeWorkSamples]());
    if (ts)
        m_ts.reset(new MpegTS(record));
    // The encoder's own frame (with SBR at low rates the low-delay types code twice the
    // granule).
    return m_aac->frameLength();
}

// Returns the byte count and points out at m_work, which stays valid only until the next encode.
// Zero means there is nothing to send for this frame.
int livemic::encodeAac(const int32_t *frame, const unsigned char **out)
{
    if (!m_aac)
        return 0;
    int count = m_frameSamples * m_channels;
    if (m_aacUpmix) {
        // Dithering once and storing the value twice keeps both channels identical, as a centred
        // image needs.
        for (int i = 0; i < m_frameSamples; ++i)
            m_pcm16[2 * i] = m_pcm16[2 * i + 1] = dither16(frame[i]);
        count = 2 * m_frameSamples;
    } else {
        for (int i = 0; i < count; ++i)
            m_pcm16[i] = dither16(frame[i]);
    }
    auto *w = reinterpret_cast<unsigned char *>(m_work.get());
    const bool sip = isSipProtocol(m_protocol);
    // Under SIP four bytes are kept free in front of the coded data, because the size in the
    // header is known only after encoding.
    const int head = sip ? 4 : 0;
    const int capacity = static_cast<int>(sizeof(int32_t)) * kEncodeWorkSamples - head;
    const int n = FdkAACEncLibEnc(*m_aac, m_pcm16.get(), count, w + head, capacity);
    *out = w;
    if (n <= 0)
        return 0;
    if (sip) {
        // One AU header: 16 bits of headers, the 13-bit size and index 0.
        w[0] = 0x00;
        w[1] = 0x10;
        // The size sits above the three index bits: n = 300 gives the bytes 9 and 96, together
        // 2400, which is 300 times 8.
        w[2] = static_cast<unsigned char>(n >> 5);
        w[3] = static_cast<unsigned char>((n << 3) & 0xFF);
    }
    return n + head;
}

bool livemic::openXldcMulti(int channels, bool surround)
{
    if (!surround && channels != 4 && channels != 6 && channels != 8) {
        TraceL(3, "XLDC-24 refused,channels=%d", channels);
        return false;
    }
    if (!m_xldcMulti)
        m_xldcMulti = std::make_unique<tk::XldcMultiEncoder>();
    // A failed open removes the object again, since Convert takes its mere presence as the sign to
    // use the multichannel coder.
    if (!m_xldcMulti->open(channels, surround)) {
        TraceL(3, "XLDC24 groups refused,channels=%d", channels);
        m_xldcMulti.reset();
        return false;
    }
    return true;
}

// Writes the coding rate back to the record so that Init sets up conversion when the input runs at
// another rate.
int livemic::initOpus(initlive *record)
{
    int rate = record->sampleRate > 0 ? record->sampleRate : m_inputRate;
    if (rate != 8000 && rate != 12000 && rate != 16000 && rate != 24000 && rate != 48000)
        rate = 48000; // the nearest rate Opus codes: the rest is converted in front
    record->sampleRate = rate;
    const int codec = record->codec;
    // The default is 20 ms for the audio variant and 10 ms for the others, scaled to the rate: at
    // 16000 this is 320 and 160 samples.
    const int def = (codec == Codec::OpusAudio ? 960 : 480) * rate / 48000;
    // A packet time from a remote SDP is limited to a frame length Opus accepts.
    const int frame = tk::OpusFrameLength(record->ptime, rate, def);
    unsigned flags = static_cast<unsigned>(m_optOpusFlags.load()) | (record->opusCbr ? 1024U : 0U);
    if (codec == Codec::OpusVoice)
        flags |= 1U;
    else if (codec == Codec::OpusAudio)
        flags |= 2U;
    m_opus.reset(new tk::OpusStreamEncoder());
    OpusInit(*m_opus, rate, static_cast<unsigned>(std::max(record->bitRate, 0)), m_channels, flags);
    if (!m_opus->isOpen()) {
        TraceL(3, "opus encoder refused,rate=%d,channels=%d", rate, m_channels);
        m_opus.reset();
        return 0;
    }
    return frame;
}

int livemic::encodeMp2(const int32_t *frame, const unsigned char **out)
{
    if (!m_mp2)
        return 0;
    const int ch = m_channels;
    // With one channel both encoder buffers are filled from it; with more than two, only the first
    // two are coded.
    const int second = ch >= 2 ? 1 : 0;
    for (int i = 0; i < tk::MPegEncoder::kFrameSamples; ++i) {
        m_mp2->mpegCVinBuffers[0][i] = dither16(frame[i * ch]);
        m_mp2->mpegCVinBuffers[1][i] = dither16(frame[i * ch + second]);
    }
    // The target is set only around this conversion, and the bytes collected by the callback are
    // counted in m_mp2Pos.
    m_mp2Out = reinterpret_cast<unsigned char *>(m_work.get());
    m_mp2Pos = 0;
    m_mp2->MPegConvert();
    m_mp2Out = nullptr;
    *out = reinterpret_cast<const unsigned char *>(m_work.get());
    return m_mp2Pos;
}

// ------------------------------------------------------------------ encoding

int livemic::ReceiveAudio(int32_t *frame)
{
    // Takes one block of m_frameSamples frames at the input rate and returns the total bytes
    // encoded. With rate conversion a call may yield no frame, one or several, because leftovers
    // wait in m_staging. Without it the caller's buffer goes straight to Convert, which may
    // overwrite it.
    if (!m_init)
        return 0;
    if (!m_srcOn)
        return Convert(frame);
    const int ch = m_channels;
    const int fs = m_frameSamples;
    if ((m_carried + fs) * ch > m_stagingCapacity)
        m_carried = 0; // cannot happen with the sizes of Init; never write past the buffer
    std::memcpy(m_staging.get() + static_cast<size_t>(m_carried) * ch, frame,
        sizeof(int32_t) * static_cast<size_t>(fs) * ch);
    const int available = m_carried + fs;
    int p = 0;
    int total = 0;
    for (;;) {
        const int need = srcUniInputFrames(m_src.get(), fs);
        // Conversion starts only if enough input is present for a complete output frame. From
        // 44100 to 48000 with a frame of 960, a first block of 960 passes the estimate of 898,
        // about 882 frames are used and about 78 are carried over.
        if (need < 0 || p + std::max(m_estimate, need) >= available)
            break;
        int32_t *in = m_staging.get() + static_cast<size_t>(p) * ch;
        int used;
        if (ch > 2)
            used = DoSRCUniMChn(in, m_converted.get(), fs, m_src.get(), ch);
        else if (ch == 2)
            used = DoSRCUnis(in, m_converted.get(), fs, m_src.get());
        else
            used = DoSRCUni(in, m_converted.get(), fs, m_src.get());
        total += Convert(m_converted.get());
        // A converter that consumes nothing would leave p unchanged and repeat this loop for ever.
        if (used <= 0)
            break;
        p += used;
    }
    m_carried = available - p;
    // The rest moves to the front for the next call; the ranges can overlap, so memcpy would not
    // do.
    std::memmove(m_staging.get(), m_staging.get() + static_cast<size_t>(p) * ch,
        sizeof(int32_t) * static_cast<size_t>(m_carried) * ch);
    return total;
}

// Encodes exactly one frame and hands it to dispatch. The variable a is the duration that later
// becomes the timestamp step, in units that differ by codec, and out starts at the frame itself
// for coders that write their bytes over their input.
int livemic::Convert(int32_t *frame)
{
    if (!m_init)
        return 0;
    const int fs = m_frameSamples;
    const int count = fs * m_channels;
    int bytes = 0;
    int a = fs;
    const unsigned char *out = reinterpret_cast<const unsigned char *>(frame);
    switch (m_codec) {
    case Codec::G711A:
    case Codec::G711U:
        // The arguments are evaluated before the call, so the frame is already mono when the
        // encoder reads it. The 960 input samples count as 960 / 6 = 160 in the timestamp.
        bytes = G711Encode(
            m_codec == Codec::G711U ? 1 : 0, frame, mixToMono(frame, fs, m_channels), m_g7xx);
        a = fs / 6;
        break;
    case Codec::G722:
        bytes = G722Encode(frame, mixToMono(frame, fs, m_channels), m_g7xx);
        // 960 becomes 320 here and timestampAdvance halves it to 160, because G.722 samples at 16
        // kHz while its RTP clock runs at 8 kHz.
        a = fs / 3;
        break;
    case Codec::L16:
    case Codec::L16Surr: {
        auto *w = reinterpret_cast<unsigned char *>(m_work.get());
        // Keeps the top 16 bits without rounding, high byte first: 0x12345678 is sent as 12 34,
        // and in the 24-bit case below as 12 34 56.
        for (int i = 0; i < count; ++i)
            putBE16(w + 2 * i, static_cast<uint32_t>(frame[i]) >> 16);
        bytes = 2 * count;
        out = w;
        break;
    }
    case Codec::L24:
    case Codec::L24Surr: {
        auto *w = reinterpret_cast<unsigned char *>(m_work.get());
        for (int i = 0; i < count; ++i) {
            const uint32_t v = static_cast<uint32_t>(frame[i]);
            w[3 * i] = static_cast<unsigned char>(v >> 24);
            w[3 * i + 1] = static_cast<unsigned char>(v >> 16);
            w[3 * i + 2] = static_cast<unsigned char>(v >> 8);
        }
        bytes = 3 * count;
        out = w;
        break;
    }
    case Codec::KeepAlive: {
        // After a keep-alive the counter restarts at 0, the next ten calls send nothing and the
        // eleventh sends again.
        const int was = m_keepAlive++;
        if (was < 10) {
            bytes = 0;
            a = 0;
        } else {
            m_keepAlive = 0;
            std::memset(m_work.get(), 0, 4);
            out = reinterpret_cast<const unsigned char *>(m_work.get());
            bytes = 4;
        }
        break;
    }
    case Codec::MP2:
    case Codec::MP2DualMono:
        bytes = encodeMp2(frame, &out);
        a = 1152;
        break;
    case Codec::OpusLowDelay:
    case Codec::OpusVoice:
    case Codec::OpusAudio: {
        // The encoder writes its packet over its input: encode a copy.
        int32_t *w = m_work.get();
        std::memcpy(w, frame, sizeof(int32_t) * static_cast<size_t>(count));
        const int n = m_opus ? OpusEncode(*m_opus, w, fs, m_channels) : -1;
        bytes = n > 0 ? n : 0;
        out = reinterpret_cast<const unsigned char *>(w);
        break;
    }
    case Codec::AacHe:
    case Codec::AacHeV2:
    case Codec::AacLc:
    case Codec::AacLd:
    case Codec::AacLdSurr:
    case Codec::AacEld:
    case Codec::AacEldSurr:
    case Codec::AacEldV2:
        bytes = encodeAac(frame, &out);
        break;
    case Codec::Xldc: {
        int16_t *w = m_pcm16.get();
        // Rounds to nearest by adding half a step. A sample of 0x7FFFFFFF would round to 32768,
        // which does not fit, so the clamp brings it to 32767.
        for (int i = 0; i < count; ++i)
            w[i] = static_cast<int16_t>(std::clamp<int64_t>(
                (static_cast<int64_t>(frame[i]) + 32768) >> 16, INT16_MIN, INT16_MAX));
        bytes = XLDCEncode(w, count, m_xldc);
        out = reinterpret_cast<const unsigned char *>(w);
        break;
    }
    case Codec::Xldc24:
    case Codec::Xldc24Surr: {
        int32_t *w = m_work.get();
        if (m_xldcMulti) {
            // Group after group (each group's blocks together), in channel order.
            auto *o = reinterpret_cast<unsigned char *>(w);
            bytes = m_xldcMulti->encode(frame, fs, o, kEncodeWorkSamples * 4);
        } else {
            // The coder works on a copy, as it returns its bytes in the buffer it was given.
            std::memcpy(w, frame, sizeof(int32_t) * static_cast<size_t>(count));
            bytes = XLDC24Encode(w, count, m_xldc);
        }
        out = reinterpret_cast<const unsigned char *>(w);
        break;
    }
    case Codec::XldcS: {
        int32_t *w = m_work.get();
        for (int i = 0; i < fs; ++i)
            w[i] = frame[i * m_channels]; // the speech coder codes one channel
        bytes = XLDCSpchEncodeL(w, fs, m_xldc);
        out = reinterpret_cast<const unsigned char *>(w);
        a = fs / 5;
        break;
    }
    default:
        // Codecs without an encoder here produce nothing.
        bytes = 0;
        break;
    }
    TraceL(4, "Encoded %d samples,send %d bytes", a, bytes);
    dispatch(out, bytes, a);
    return bytes;
}

// Routes one coded frame by protocol. Empty frames are dropped in each branch, so a codec that
// produced nothing leaves the sequence and timestamp untouched.
void livemic::dispatch(const unsigned char *bytes, int length, int samples)
{
    switch (m_protocol) {
    case kProtoSipA:
    case kProtoSipB:
    case kProtoSipC: {
        // SC-SIP sends only what the call agreed on. Payload type 0 (PCMU) is a negotiated
        // type like any other; "none agreed" is -1.
        const int pt = m_negotiatedPt.load(std::memory_order_acquire);
        // Only kProtoSipC insists on an agreed type. The other two pass -1 on, and payloadTypeFor
        // then derives the type from the codec.
        if (length > 0 && (m_protocol != kProtoSipC || pt >= 0))
            SendRTPAudioMsg(bytes, length, samples, pt);
        break;
    }
    case kProtoIcecast:
    case kProtoShoutcast:
        // The encoded frame goes to the streaming server as it is.
        if (length > 0)
            SendToShout(m_shout, bytes, length);
        break;
    default:
        if (Protocol::isRtpWithoutSip(m_protocol) && length > 0) {
            // Needs both the option and a wrapper created by Init; codecs without a wrapper go out
            // as ordinary RTP even when the option is on.
            if (m_optMpegTs && m_ts)
                SendTSAudioMsg(bytes, length, samples);
            else
                SendRTPAudioMsg(bytes, length, samples, -1);
        }
        break;
    }
}

// Builds a transport stream packet behind a plain 12-byte RTP header, without header extension or
// repetition. Payload type 33 is the static one for MPEG-2 transport streams, and 0xA1 is the same
// type with the marker bit.
void livemic::SendTSAudioMsg(const unsigned char *payload, int length, int samples)
{
    if (!m_init || !m_ts || length <= 0)
        return;
    unsigned char *pkt = m_packet;
    std::memset(pkt + 12, 0, 2000);
    pkt[0] = 0x80;
    pkt[1] = m_sequence == 1 ? 0xA1 : 0x21;
    putBE16(pkt + 2, m_sequence & 0xFFFFU);
    putBE32(pkt + 4, m_timestamp);
    putLE32(pkt + 8, m_ssrc);
    // Sequence and timestamp move on before the payload is built, so the clock keeps pace with the
    // audio even when getPayload returns nothing to send.
    ++m_sequence;
    m_timestamp += timestampAdvance(samples, -1);
    const int n = m_ts->getPayload(pkt, payload, length);
    if (n > 0)
        sendDatagram(pkt, 12 + n);
}

// ------------------------------------------------------------------ RTP

void livemic::MakeNewSSRC()
{
    TraceL(4, "check to make SSRC from password");
    // With an extension key pointer set for L, or text for E, a password feeds m_keyId and the
    // SSRC is random. Otherwise the password protocols derive the SSRC from it. A checksum of 0
    // counts as unset and is replaced by a random value.
    m_ssrc = 0;
    m_keyId = 0;
    if (!m_init)
        return;
    const char *pw = m_init->password;
    const int pwLen = pw ? static_cast<int>(std::strlen(pw)) : 0;
    if (m_init->extensionKeyL || nonEmpty(m_init->extensionKeyE)) {
        if (pwLen > 0)
            m_keyId = crc(reinterpret_cast<const unsigned char *>(pw), pwLen);
    } else if (isPasswordSsrcProtocol(m_init->protocol) && pwLen > 0) {
        // Peers configured with the same password expect this SSRC.
        m_ssrc = crc(reinterpret_cast<const unsigned char *>(pw), pwLen);
    }
    if (m_ssrc == 0)
        m_ssrc = randomSsrc();
}

// Prepares two 40-byte blocks once per Init: the first from the compat settings, the second from
// the codec in use. Each is a complete RTP header extension: 4 bytes of header with a length of 9
// words, then 36 bytes of data. The later fields are low byte first.
void livemic::initMayah()
{
    if (!m_init)
        return;
    for (int b = 0; b < 2; ++b) {
        unsigned char *m = m_mayahBlock[b];
        std::memset(m, 0, 40);
        m[0] = 0x00;
        m[1] = 0x45;
        m[2] = 0x00;
        m[3] = 0x09;
        putLE16(m + 4, 1);
        putLE16(m + 6, b == 0 ? 1 : 0);
        putLE16(m + 10, 48000);
        putLE16(m + 12, 0);
        m[19] = 0x10;
        m[20] = 1;
        m[21] = 0;
    }
    unsigned char *b1 = m_mayahBlock[0];
    unsigned char *b2 = m_mayahBlock[1];
    int code1 = 0;
    switch (m_init->compatCodec) {
    case 0:
        code1 = 2;
        break;
    case 1:
        code1 = 11;
        break;
    case 3:
        code1 = 12;
        break;
    default:
        code1 = 0;
        break;
    }
    putLE16(b1 + 8, static_cast<uint32_t>(code1));
    putLE32(b1 + 14, static_cast<uint32_t>(m_init->compatBitRate));
    b1[18] = 3;
    b1[22] = m_init->compatCodec == 0 ? 1 : 0;
    b1[23] = 1;

    // Codecs outside 0 to 5 keep the code of the first block.
    int code2 = code1;
    const int codec = m_init->codec;
    if (codec == 0)
        code2 = 2;
    else if (codec == 1)
        code2 = 11;
    else if (codec == 2)
        code2 = 12;
    else if (codec >= 3 && codec <= 5)
        code2 = 0;
    putLE16(b2 + 8, static_cast<uint32_t>(code2));
    putLE32(b2 + 14, static_cast<uint32_t>(m_init->bitRate));
    b2[18] = m_init->channels == 2 ? 0 : 3;
    b2[22] = codec == 0 ? 1 : (codec == 1 ? 0 : b1[22]);
    b2[23] = 0;
}

// A type of 0 or more passed by the caller wins, cut to seven bits; a negative value selects by
// codec. L16 has static types only at 44100 with one or two channels, so other forms use 22, whose
// prefix byte describes the format.
int livemic::payloadTypeFor(int b) const
{
    if (b >= 0)
        return b & 0x7F;
    const int ch = m_channels;
    const int rate = m_netRate;
    switch (m_codec) {
    case Codec::G711A:
        return 8;
    case Codec::G711U:
        return 0;
    case Codec::G722:
        return 9;
    case Codec::L16:
    case Codec::L16Surr:
        if (rate == 44100 && ch == 2)
            return 10;
        if (rate == 44100 && ch == 1)
            return 11;
        return 22;
    case Codec::Xldc:
    case Codec::Xldc24:
    case Codec::Xldc24Surr:
    case Codec::XldcS:
    case Codec::L24:
    case Codec::L24Surr:
        return 22;
    case Codec::OpusLowDelay:
    case Codec::OpusVoice:
    case Codec::OpusAudio:
        return 21;
    case Codec::KeepAlive:
        return 97;
    default:
        return m_mayah ? 97 : 14;
    }
}

// Turns a duration into timestamp ticks. It changes m_clockRemainder, so it must be called once
// per packet; an extra call would shift the clock. Opus example: 320 samples at 16000 advance by
// 960.
uint32_t livemic::timestampAdvance(int a, int b)
{
    switch (m_codec) {
    case Codec::G722:
        return static_cast<uint32_t>(a / 2);
    case Codec::G711A:
    case Codec::G711U:
    case Codec::L16:
    case Codec::L16Surr:
    case Codec::Xldc:
    case Codec::Xldc24:
    case Codec::Xldc24Surr:
    case Codec::XldcS:
    case Codec::L24:
    case Codec::L24Surr:
    case Codec::KeepAlive:
        return static_cast<uint32_t>(a);
    case Codec::OpusLowDelay:
    case Codec::OpusVoice:
    case Codec::OpusAudio:
        // Opus timestamps count at 48 kHz whatever the coded rate.
        return static_cast<uint32_t>(
            static_cast<int64_t>(a) * 48000 / (m_netRate > 0 ? m_netRate : 48000));
    default:
        // Types 1 to 95 and the codec's own default use the 90 kHz clock; type 0 and those from 96
        // up count samples.
        if (b < 0 || (b >= 1 && b <= 95)) {
            // The 90 kHz clock at any sample rate, the remainder carried to the next packet.
            const int64_t rate = m_netRate > 0 ? m_netRate : 48000;
            const int64_t scaled = static_cast<int64_t>(std::max(a, 0)) * 90000 + m_clockRemainder;
            // 1152 samples at 44100 give 2351 ticks with 900 left over. Carrying the remainder
            // adds one tick in the 49th packet, where 49 times 900 reaches 44100; dropping it
            // would let the clock drift.
            m_clockRemainder = scaled % rate;
            return static_cast<uint32_t>(scaled / rate);
        }
        return static_cast<uint32_t>(a);
    }
}

// Writes the bytes that stand between the RTP header and the audio and returns their count. The
// choice depends on the final payload type, so a type handed in by the caller gets the same prefix
// as one derived from the codec.
int livemic::writePrefix(unsigned char *p, int pt) const
{
    if (pt == 22) {
        const int ch = m_channels;
        int low;
        if (m_codec == Codec::XldcS)
            low = 2;
        else if (m_codec == Codec::L16Surr || m_codec == Codec::Xldc24Surr
            || m_codec == Codec::L24Surr)
            low = ch - 2;
        else
            low = ch - 1;
        int rateCode = 1;
        switch (m_netRate) {
        case 44100:
            rateCode = 0;
            break;
        case 88200:
            rateCode = 2;
            break;
        case 96000:
            rateCode = 3;
            break;
        case 176400:
            rateCode = 4;
            break;
        case 192000:
            rateCode = 5;
            break;
        case 384000:
            rateCode = 6;
            break;
        // Rates not listed are announced with the same code as 48000.
        default:
            rateCode = 1;
            break;
        }
        int format = 0;
        if (isLinear16(m_codec))
            format = 3;
        else if (m_codec == Codec::Xldc24 || m_codec == Codec::Xldc24Surr)
            format = 1;
        else if (isLinear24(m_codec))
            format = 2;
        // Bits 0 to 2 hold the channel field, 3 to 5 the rate and 6 to 7 the format. Stereo L24 at
        // 48000 gives 1 + 8 + 128 = 0x89; six-channel Xldc24Surr gives 4 + 8 + 64 = 0x4C.
        p[0] = static_cast<unsigned char>((low & 7) | ((rateCode & 7) << 3) | (format << 6));
        return 1;
    }
    if (pt == 21) {
        // The bit rate travels in steps of 4000: 128000 becomes 32, and 1020000 is the largest
        // rate whose step number fits the byte.
        p[0] = static_cast<unsigned char>(m_bitRate / 4000);
        return 1;
    }
    if (pt == 14) {
        // The four zero bytes are the MPEG audio header of RTP; its fragment offset of 0 means the
        // payload begins at the start of a frame.
        std::memset(p, 0, 4);
        return 4;
    }
    return 0;
}

// Chooses at most one extension per packet, mostly by sequence number, so that slow-changing facts
// take turns. Returns its size, or 0 if there is none or it does not fit; the packet then goes out
// without one.
int livemic::writeExtension(unsigned char *p, int spaceLeft)
{
    const uint32_t n = m_sequence;
    const initlive *r = m_init;
    int length = 0; // bytes of the whole extension, 0 = none
    unsigned char ext[4 + 4 * 9] = {};

    // Starts an extension with two identifying bytes and its length in 32-bit words, as RTP counts
    // it without the first four bytes: 4 words make 20 bytes. Clearing the rest also provides the
    // zero padding.
    auto header = [&](char a, char b, int words) {
        ext[0] = static_cast<unsigned char>(a);
        ext[1] = static_cast<unsigned char>(b);
        ext[2] = 0;
        ext[3] = static_cast<unsigned char>(words);
        std::memset(ext + 4, 0, sizeof ext - 4);
        length = 4 + 4 * words;
    };

    // Handled first, so a keyed extension due in the same packet replaces this block.
    if (m_mayah && (n == 2 || n == 3)) {
        std::memcpy(ext, m_mayahBlock[n == 2 ? 0 : 1], 40);
        length = 40;
    }
    const bool keyE = nonEmpty(r->extensionKeyE);
    const bool keyL = r->extensionKeyL != nullptr;
    if (keyE) {
        unsigned char plain[8];
        putLE32(plain, m_ssrc);
        // m_timestamp is advanced only after the packet is sent, so the keyed data carries the
        // same timestamp as the header it travels with.
        putLE32(plain + 4, m_timestamp + kKeyedExtensionConstant);
        const unsigned char *s = m_scramblerE.scramble(plain, sizeof plain);
        // The output must have exactly the expected length, which guards the fixed copy below and
        // the word count in the header.
        if (s && m_scramblerE.outputLength() == 12) {
            header('E', 'K', 3);
            std::memcpy(ext + 4, s, 12);
        }
    } else if (keyL) {
        if (n % 8 == 1 && r->extensionKeyL[0]) {
            unsigned char plain[12];
            putLE32(plain, m_ssrc);
            putLE32(plain + 4, m_timestamp + kKeyedExtensionConstant);
            putLE32(plain + 8, m_keyId);
            const unsigned char *s = m_scramblerL.scramble(plain, sizeof plain);
            if (s && m_scramblerL.outputLength() == 16) {
                header('L', 'K', 4);
                std::memcpy(ext + 4, s, 16);
            }
        } else if (n % 16 == 2 && nonEmpty(r->stationName)) {
            // Names are cut to 32 bytes and padded to whole words: a 6-byte name takes (6 + 3) / 4
            // = 2 words, the last two bytes being 0.
            const int len = static_cast<int>(std::min<size_t>(std::strlen(r->stationName), 32));
            header('L', 'N', (len + 3) / 4);
            std::memcpy(ext + 4, r->stationName, static_cast<size_t>(len));
        } else if (n % 16 == 3) {
            header('L', 'P', 1);
            ext[4] = m_optRecording ? 1 : 0;
        }
    } else if (n % 16 == 4 && r->remoteFlags[0] != 0) {
        header('L', 'F', 2);
        std::memcpy(ext + 4, r->remoteFlags, 8);
    } else if (n % 8 == 0 && m_core && m_core->hasReceiver()) {
        ReceiverFigures fig;
        const bool have = m_core->GetReceiverFigures(&fig);
        const bool notProduct = (__atomic_load_n(&r->receiveFlags, __ATOMIC_RELAXED) & 2U) != 0;
        const bool send = have
            && ((m_optStats == 1 && !notProduct) || (m_optStats == 2 && fig.peerFigureA >= 0));
        if (send) {
            header('T', 'K', 1);
            putBE16(ext + 4, static_cast<uint32_t>(fig.missingPackets) & 0xFFFFU);
            int figure = 0;
            if (fig.totalLatencyMs > 0) {
                // Peak jitter as a percentage of latency, then stored in tenths: 20000 us against
                // 100 ms gives 20 percent and a figure of 200. It is capped at 1000, which is 100
                // percent.
                const int64_t perc
                    = static_cast<int64_t>(fig.peakJitterUs) / (10LL * fig.totalLatencyMs);
                figure = static_cast<int>(std::min<int64_t>(1000, 10 * perc));
                if (figure < 0)
                    figure = 0;
            }
            putBE16(ext + 6, static_cast<uint32_t>(figure));
        }
    }
    if (length <= 0 || length > spaceLeft)
        return 0;
    std::memcpy(p, ext, static_cast<size_t>(length));
    return length;
}

// The pointer refers to m_packet, a repeat slot or a local buffer, all of which are reused or gone
// afterwards, so the callback must finish with the bytes before it returns. Without a callback the
// datagram is dropped.
void livemic::sendDatagram(const unsigned char *data, int length)
{
    if (m_init && m_init->sendCallback)
        m_init->sendCallback(data, length);
}

// Gathers frames until a packet is full, then builds the header, sends it and advances the
// sequence and timestamp. The timestamp written is that of the packet's first sample.
void livemic::SendRTPAudioMsg(const unsigned char *payload, int length, int samples, int b)
{
    if (!m_init || length < 0)
        return;
    // Taken over here, between packets, so the ring is not resized while a packet is being stored
    // in it.
    applyPendingRepeatDelay();
    const int fpp = m_framesPerPacket;
    const bool auSection
        = (m_codec == Codec::AacHe || m_codec == Codec::AacHeV2) && isSipProtocol(m_protocol);
    unsigned char assembled[4 + 2 * kMaxAggregatedFrames];
    int assembledHeader = 0;
    // Frames are collected in m_aggData, and calls before the last one return without sending, so
    // sequence and timestamp count packets and not frames.
    if (fpp >= 2 && m_codec != Codec::Xldc && m_aggFrames < fpp) {
        const unsigned char *data = payload;
        int dataLength = length;
        // encodeAac put a 4-byte header before each frame. For a shared packet only its two size
        // bytes are kept, because all sizes must stand together ahead of the audio.
        if (auSection && length >= 4 && m_aggFrames < kMaxAggregatedFrames) {
            m_auHeaders[m_aggFrames][0] = payload[2];
            m_auHeaders[m_aggFrames][1] = payload[3];
            data = payload + 4;
            dataLength = length - 4;
        }
        if (m_aggBytes + dataLength > kMaxPayloadBytes - 64) {
            TraceL(3, "aggregated payload too large,bytes=%d", m_aggBytes + dataLength);
            // On overflow the frames gathered so far are dropped along with this one, and
            // collecting starts afresh.
            m_aggFrames = m_aggBytes = m_aggSamples = 0;
            return;
        }
        if (dataLength > 0)
            std::memcpy(m_aggData.get() + m_aggBytes, data, static_cast<size_t>(dataLength));
        m_aggBytes += dataLength;
        m_aggSamples += samples;
        ++m_aggFrames;
        if (m_aggFrames < fpp)
            return;
        payload = m_aggData.get();
        length = m_aggBytes;
        samples = m_aggSamples;
        if (auSection) {
            const int count = std::min(m_aggFrames, kMaxAggregatedFrames);
            assembled[0] = 0x00;
            // The section length is in bits, 16 per frame: two frames give 32, and the whole
            // header takes 2 + 2 * 2 = 6 bytes.
            assembled[1] = static_cast<unsigned char>(count * 16);
            for (int i = 0; i < count; ++i) {
                assembled[2 + 2 * i] = m_auHeaders[i][0];
                assembled[3 + 2 * i] = m_auHeaders[i][1];
            }
            assembledHeader = 2 + 2 * count;
        }
        // Only the counters are reset; payload still points at the gathered bytes, which stay
        // intact until the next call.
        m_aggFrames = m_aggBytes = m_aggSamples = 0;
    }

    const int pt = payloadTypeFor(b);
    const uint32_t advance = timestampAdvance(samples, b);
    unsigned char *pkt = m_packet;
    bool marker = m_sequence == 1;
    if (isAacOverSipMarker(m_codec) && isSipProtocol(m_protocol))
        marker = true;
    pkt[0] = 0x80;
    pkt[1] = static_cast<unsigned char>((marker ? 0x80 : 0) | (pt & 0x7F));
    putBE16(pkt + 2, m_sequence & 0xFFFFU);
    putBE32(pkt + 4, m_timestamp);
    // The SSRC is written low byte first, unlike the sequence and timestamp. The transport stream
    // and stop packets do the same, so a receiver sees one source throughout.
    putLE32(pkt + 8, m_ssrc);
    int pos = 12;
    const int ext = writeExtension(pkt + pos, kPacketBufferBytes - pos);
    if (ext > 0) {
        // The extension bit may be set only when an extension was really written, or a receiver
        // would take audio bytes for its header.
        pkt[0] |= 0x10;
        pos += ext;
    }
    pos += writePrefix(pkt + pos, pt);
    if (pos + assembledHeader + length > kPacketBufferBytes) {
        TraceL(3, "rtp payload too large,bytes=%d", length);
        return;
    }
    if (assembledHeader) {
        std::memcpy(pkt + pos, assembled, static_cast<size_t>(assembledHeader));
        pos += assembledHeader;
    }
    if (length > 0)
        std::memcpy(pkt + pos, payload, static_cast<size_t>(length));
    pos += length;

    const bool silent = m_protocol == kProtoSilentA || m_protocol == kProtoSilentB;
    if (m_repeatSlots > 0) {
        // With repetition on, the top byte of the timestamp field carries the delay in steps of 20
        // ms, shifted left by two: 100 ms gives 20. Bit 0 marks the repeated copy, which then
        // carries 21.
        pkt[4] = static_cast<unsigned char>((m_repeatDelay / 20) * 4);
        sendDatagram(pkt, pos);
        unsigned char *slot
            = m_repeatData.get() + static_cast<size_t>(m_repeatIndex) * kPacketBufferBytes;
        // The new packet goes first, followed by the one stored m_repeatSlots packets ago, whose
        // slot is then reused. Until the ring has gone round once the slots are empty and nothing
        // is repeated.
        if (m_repeatLength[m_repeatIndex] > 0)
            sendDatagram(slot, m_repeatLength[m_repeatIndex]);
        pkt[4] |= 1;
        std::memcpy(slot, pkt, static_cast<size_t>(pos));
        m_repeatLength[m_repeatIndex] = pos;
        m_repeatIndex = (m_repeatIndex + 1) % m_repeatSlots;
    } else if (!silent) {
        sendDatagram(pkt, pos);
    }
    ++m_sequence;
    m_timestamp += advance;
}

// Tells the receiver that the stream ends; without an Init it does nothing.
void livemic::SendRTPStopMsg()
{
    if (!m_init)
        return;
    if (m_mayah) {
        for (int b = 0; b < 2; ++b) {
            // The 56 bytes are 12 of RTP header, 40 of extension block and 4 zero bytes that match
            // the prefix of payload type 14. Both packets carry the same sequence number and
            // timestamp.
            unsigned char pkt[56] = {};
            pkt[0] = 0x90;
            pkt[1] = 0x0E;
            putBE16(pkt + 2, m_sequence & 0xFFFFU);
            putBE32(pkt + 4, m_timestamp);
            putLE32(pkt + 8, m_ssrc);
            std::memcpy(pkt + 12, m_mayahBlock[b], 40);
            // Overwrites the codec code in the copied block with 0xFFFF; the stored block itself
            // stays unchanged.
            pkt[12 + 8] = 0xFF;
            pkt[12 + 9] = 0xFF;
            sendDatagram(pkt, sizeof pkt);
        }
        return;
    }
    // The password protocols get a packet of type 0 with no audio and a duration of 0, so it does
    // not move the timestamp.
    if (isPasswordSsrcProtocol(m_protocol))
        SendRTPAudioMsg(nullptr, 0, 0, 0);
}
