// The receiver's decoder dispatch: stream format detection, decoder set-up and release, decoding
// into play-out blocks with rate conversion and channel mapping, loss concealment and the
// crossfade that follows it.
#include <algorithm>
#include <cstring>

#include <strings.h>

#include "engine/codecs/codectables.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/codecs/samplerate.h"
#include "engine/core/rtpreceiver.h"
#include "foundation/log/tracelog.h"

namespace {

// Decoder codecs whose decoding is built into this receiver. The others are recognised by the
// format detection but set up nothing yet: AllMPDecInit answers 0 for them, so the detection
// tries again with the next packet instead of playing silence as if it were a stream.
bool decoderAvailable(int codec)
{
    switch (codec) {
    case 7: // G711-A
    case 8: // G711-u
    case 9: // G722
    case 10: // L16
    case 11: // L16-SURR
    case 23: // L24
    case 24: // L24-SURR
        return true;
    default:
        // MP2 (0, 31), AAC (3, 4, 25 to 30), XLDC (12, 13, 14, 18) and Opus (20 to 22) come
        // with their codecs.
        return false;
    }
}

} // namespace

int liveudp::decodeLimitFrames(int channels) const
{
    const int c = std::clamp(channels, 1, 8);
    const int widest = std::max(c, m_outChannels);
    const int blockFrames = WavBufPool::kBlockSamples / widest;
    int limit = std::min(blockFrames, kHistorySamples / c);
    if (m_srcActive) {
        limit = std::min(limit, kSrcInputSamples / c - m_srcPending);
        // The converter's output of everything pending must fit one block as well.
        while (limit > 0) {
            const int out = srcDownOutputFrames(m_src.get(), m_srcPending + limit);
            if (out >= 0 && out <= blockFrames)
                break;
            const int excess = out < 0 ? limit : out - blockFrames;
            limit -= std::max(1, int(int64_t(excess) * m_netRate / std::max(m_outRate, 1)));
        }
    }
    return std::max(limit, 0);
}

int liveudp::detectMpegHeader(unsigned char *p, int &channels)
{
    const uint32_t header
        = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    TraceL(3, "header %8X %2X %2X %2X %2X", header, p[0], p[1], p[2], p[3]);
    const int layer = (p[1] >> 1) & 3;
    if (p[0] == 0xFF && (p[1] & 0xF0) == 0xF0 && layer == 0) {
        // ADTS (MPEG-4 or MPEG-2 identifier).
        static const int rates[16] = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
            16000, 12000, 11025, 8000, 7350, 48000, 48000, 48000 };
        const int config = ((p[2] & 1) << 2) | (p[3] >> 6);
        channels = config == 7 ? 8 : std::max(config, 1);
        TraceL(3, "AAC chns=%d", channels);
        const int index = (p[2] >> 2) & 15;
        TraceL(3, "AAC fsp=%d", index);
        m_netRate = rates[index];
        TraceL(3, "AAC FsNetIn=%d", m_netRate);
        if (m_netRate < 32000) {
            m_netRate *= 2; // the SBR core rate
            m_decoderCodec = 3;
        } else {
            m_decoderCodec = 25;
        }
        m_streamBitRate = 64;
        return 1;
    }
    const int id = (p[1] >> 3) & 1;
    if (p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (layer == 2 || (id == 1 && layer == 1))) {
        static const int layer2[16]
            = { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 };
        static const int layer3[16]
            = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
        static const int lsf[16]
            = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 };
        const int rateIndex = (p[2] >> 2) & 3;
        const int bitIndex = p[2] >> 4;
        if (rateIndex == 3 || bitIndex == 0 || bitIndex == 15)
            return -1;
        static const int rates1[3] = { 44100, 48000, 32000 };
        static const int rates2[3] = { 22050, 24000, 16000 };
        const int kbps = id ? (layer == 2 ? layer2[bitIndex] : layer3[bitIndex]) : lsf[bitIndex];
        m_netRate = id ? rates1[rateIndex] : rates2[rateIndex];
        m_streamBitRate = kbps;
        m_mpegFrameBytes = int(int64_t(kbps) * 1000 * 1152 / m_netRate) / 8;
        const int mode = p[3] >> 6;
        channels = mode == 3 ? 1 : 2;
        m_decoderCodec = mode == 2 ? 31 : 0;
        // The MPEG decoder reads one header beyond a frame: the stream's first header follows
        // the first frame, where the packet buffer has room for it.
        if (m_mpegFrameBytes >= 4 && m_mpegFrameBytes + 4 <= kSlotBytes + 16)
            std::memmove(p + m_mpegFrameBytes, p, 4);
        return 1;
    }
    if (p[0] == 0x56 && (p[1] & 0xE0) == 0xE0) {
        TraceL(3, "loas header %8X %2X %2X %2X %2X", header, p[0], p[1], p[2], p[3]);
        channels = 1;
        m_netRate = 48000;
        m_decoderCodec = 26; // the decoder reports the real stream later
        m_streamBitRate = 64;
        return 1;
    }
    return 0;
}

int liveudp::WavLoadUdp(WavBuf *block)
{
    if (!block || !block->data)
        return 0;
    block->channels = m_outChannels;
    int s = RecMsg(m_packet.get());
    if (s == -1) {
        ++m_lossCount;
        ++m_consecutiveLosses;
        if (m_consecutiveLosses >= std::max(m_pps, 20) / 4) {
            m_consecutiveLosses = 0;
            m_newStream = true;
            m_prefill = true;
            ResetReceiver(-1);
        }
    } else {
        m_consecutiveLosses = 0;
        if (s > 0 && m_newStream) {
            if (detectFormat(s) <= 0)
                return 0;
        }
        if (m_payloadType == 21 && s > 0) {
            std::memmove(m_packet.get(), m_packet.get() + 1, size_t(s - 1));
            --s;
        }
    }
    const int c = std::clamp(m_decodedChannels, 1, 8);
    m_decodeLimit = decodeLimitFrames(c);
    int frames = 0;
    if (!m_srcActive || m_netRate == m_outRate) {
        frames = AllDoMPDec(block->data, s, m_packet.get());
    } else {
        const int decoded = AllDoMPDec(m_srcIn.get() + m_srcPending * c, s, m_packet.get());
        if (decoded > 0)
            m_srcPending += decoded;
        int produced = 0;
        int consumed = 0;
        if (c == 1)
            consumed = DoSRCDownr(m_srcIn.get(), block->data, m_srcPending, &produced, m_src.get());
        else if (c == 2)
            consumed
                = DoSRCDownrs(m_srcIn.get(), block->data, m_srcPending, &produced, m_src.get());
        else
            consumed = DoSRCDownrMchn(
                m_srcIn.get(), block->data, m_srcPending, &produced, m_src.get(), c);
        consumed = std::clamp(consumed, 0, m_srcPending);
        m_srcPending -= consumed;
        if (m_srcPending > 0)
            std::memmove(m_srcIn.get(), m_srcIn.get() + consumed * c,
                sizeof(int) * size_t(m_srcPending) * size_t(c));
        frames = produced;
    }
    if (frames <= 0)
        return 0;
    TraceL(4, "Decoded samples: %d", frames);
    CheckLatency(frames);
    frames = mapChannels(block->data, frames, m_outChannels);
    block->channels = m_outChannels;
    return frames;
}

int liveudp::mapChannels(int *data, int frames, int o) const
{
    const int c = std::clamp(m_decodedChannels, 1, 8);
    if (c == o)
        return frames;
    if (c == 2 && o == 1) {
        for (int i = 0; i < frames; ++i)
            data[i] = (data[2 * i] >> 1) + (data[2 * i + 1] >> 1);
    } else if (c == 1 && o == 2) {
        for (int i = frames - 1; i >= 0; --i) {
            data[2 * i] = data[i];
            data[2 * i + 1] = data[i];
        }
    } else if (c > o) {
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < o; ++ch)
                data[i * o + ch] = data[i * c + ch];
    } else {
        for (int i = frames - 1; i >= 0; --i) {
            for (int ch = o - 1; ch >= c; --ch)
                data[i * o + ch] = 0;
            for (int ch = c - 1; ch >= 0; --ch)
                data[i * o + ch] = data[i * c + ch];
        }
    }
    return frames;
}

int liveudp::detectFormat(int size)
{
    unsigned char *p = m_packet.get();
    m_decoderCodec = -1;
    m_netRate = 48000;
    m_averageFrames = 0;
    TraceL(3, "Checking new payload:%d", m_payloadType);
    if (m_haveNegotiated)
        TraceL(3, "nacip new payload:%d", m_negotiated.payloadType);
    int channels = m_decodedChannels;
    if (sipProtocol() && m_haveNegotiated) {
        if (m_payloadType >= 96)
            CheckDynamicPayload();
        if (m_payloadType != m_negotiated.payloadType)
            TraceL(3, "wrong incoming payload:%d , SIP says:%d", m_payloadType,
                m_negotiated.payloadType);
        channels = m_decodedChannels;
    }
    if (m_decoderCodec < 0) {
        if (m_payloadType == 14 || (m_payloadType == 97 && !sipProtocol())) {
            if (size >= 4) {
                if (detectMpegHeader(p, channels) < 0)
                    return 0; // a reserved rate or a free or bad bit rate: not a stream
            }
        } else if (m_payloadType == 22) {
            const int m = p[0];
            channels = (m & 7) + 1 + ((m & 5) == 4 ? 1 : 0);
            static const int rates[8]
                = { 44100, 48000, 88200, 96000, 176400, 192000, 384000, 48000 };
            m_netRate = rates[(m >> 3) & 7];
            const int surround = (m & 5) == 4 ? 1 : 0;
            if ((m & 7) == 2) {
                m_decoderCodec = 18;
                m_netRate = 9600;
                channels = 1;
                m_streamBitRate = 51;
            } else {
                switch ((m >> 6) & 3) {
                case 0:
                    m_decoderCodec = 12;
                    m_streamBitRate = int(int64_t(m_netRate) * (channels == 2 ? 328 : 168) / 32000);
                    break;
                case 1: {
                    m_decoderCodec = 13 + surround;
                    int rates2[kMaxEncoderBitrates] = {};
                    GetEncoderBitrates(rates2, m_decoderCodec, channels, m_netRate);
                    if (rates2[0] != 0)
                        m_streamBitRate = rates2[0] / 1000;
                    else
                        m_streamBitRate
                            = int(int64_t(m_netRate) * (channels == 2 ? 360 : 184) / 32000);
                    break;
                }
                case 2:
                    m_decoderCodec = 23 + surround;
                    m_streamBitRate = int(int64_t(channels) * m_netRate * 24 / 1000);
                    break;
                default:
                    m_decoderCodec = 10 + surround;
                    m_streamBitRate = int(int64_t(channels) * m_netRate * 16 / 1000);
                    break;
                }
            }
        } else if (m_payloadType == 21) {
            // Opus with its bit-rate byte is recognised together with the Opus decoder.
        } else if (m_payloadType == 0 || m_payloadType == 8) {
            m_decoderCodec = m_payloadType == 0 ? 8 : 7;
            channels = 1;
            m_netRate = 8000;
            m_streamBitRate = 64;
        } else if (m_payloadType == 9) {
            m_decoderCodec = 9;
            channels = 1;
            m_netRate = 16000;
            m_streamBitRate = 64;
        } else if (m_payloadType == 10 || m_payloadType == 11) {
            m_decoderCodec = 10;
            channels = m_payloadType == 10 ? 2 : 1;
            m_netRate = 44100;
            m_streamBitRate = m_payloadType == 10 ? 1410 : 705;
        }
    }
    int result = 0;
    if (m_decoderCodec >= 0) {
        m_decodedChannels = std::clamp(channels, 1, 8);
        TraceL(3, "init decoder: %d", m_decoderCodec);
        const int got = AllMPDecInit(m_decoderCodec, m_decodedChannels, size, p);
        if (got > 0) {
            m_decodedChannels = std::clamp(got, 1, 8);
            m_srcPending = 0;
            m_srcActive
                = m_netRate != m_outRate && InitSRCDown(m_src.get(), m_netRate, m_outRate) == 0;
            if (m_netRate != m_outRate && !m_srcActive) {
                // A rate the converter does not take would play at the wrong speed.
                TraceL(3, "no rate conversion from %d to %d", m_netRate, m_outRate);
                AllMPDecExit();
            } else {
                m_newStream = false;
                result = got;
            }
        }
    }
    if (rtpOutsideSip() && m_record)
        m_record->incomingChannels = m_decodedChannels;
    return result;
}

void liveudp::CheckDynamicPayload()
{
    if (!m_haveNegotiated)
        return;
    const NegotiatedReceiveFormat &f = m_negotiated;
    auto fromRecord = [this]() {
        if (!m_record)
            return;
        m_decoderCodec = m_record->codec;
        m_decodedChannels = std::clamp(int(m_record->channels), 1, 8);
        m_netRate = m_record->sampleRate;
        if (m_decoderCodec == 7 || m_decoderCodec == 8)
            m_netRate = 8000;
        else if (m_decoderCodec == 9)
            m_netRate = 16000;
    };
    if (f.clearMode) {
        fromRecord();
        return;
    }
    if (f.payloadType == -2) {
        fromRecord();
        m_payloadType = f.payloadType;
        return;
    }
    const char *name = f.encoding;
    m_decodedChannels = std::clamp(f.channels, 1, 8);
    m_netRate = f.clockRate;
    if (!strcasecmp(name, "L16")) {
        m_decoderCodec = f.surround ? 11 : 10;
    } else if (!strcasecmp(name, "L24")) {
        m_decoderCodec = f.surround ? 24 : 23;
    } else if (!strcasecmp(name, "G722")) {
        m_decoderCodec = 9;
        m_decodedChannels = 1;
        m_netRate = 16000;
    } else if (!strcasecmp(name, "PCMA")) {
        m_decoderCodec = 7;
        m_decodedChannels = 1;
        m_netRate = 8000;
    } else if (!strcasecmp(name, "PCMU")) {
        m_decoderCodec = 8;
        m_decodedChannels = 1;
        m_netRate = 8000;
    } else if (!strcasecmp(name, "XLDC")) {
        m_decoderCodec = 12;
    } else if (!strcasecmp(name, "XLDC24")) {
        m_decoderCodec = f.surround ? 14 : 13;
    } else if (!strcasecmp(name, "XLDCS")) {
        m_decoderCodec = 18;
        m_decodedChannels = 1;
        m_netRate = 9600;
    }
    // "mpeg4-generic", "MPA" and "OPUS" are taken with their decoders.
}

int liveudp::AllMPDecInit(int codec, int channels, int firstSize, unsigned char *first)
{
    (void)firstSize;
    (void)first;
    if (codec != m_currentDecoder)
        AllMPDecExit();
    std::lock_guard<std::mutex> lock(m_decoderLock);
    m_lost = false;
    if (!decoderAvailable(codec))
        return 0;
    const int c = std::clamp(channels, 1, 8);
    switch (codec) {
    case 7:
    case 8:
        if (m_record)
            m_record->incomingBitRate = 64000;
        break;
    case 9:
        if (m_record)
            m_record->incomingBitRate = 64000;
        G722DecInit();
        break;
    default:
        break;
    }
    m_currentDecoder = codec;
    if (rtpOutsideSip() && m_record) {
        m_record->incomingChannels = c;
        m_record->incomingCodec = m_decoderCodec;
        m_record->incomingSampleRate = m_netRate;
        m_record->incomingBitRate = m_streamBitRate * 1000;
    }
    return c;
}

void liveudp::AllMPDecExit()
{
    if (m_record)
        m_record->receiveFlags &= ~1u;
    if (m_currentDecoder < 0)
        return;
    TraceL(3, "Decoder close:%d", m_currentDecoder);
    std::lock_guard<std::mutex> lock(m_decoderLock);
    // PCM, G.711 and G.722 keep no per-stream decoder to release.
    m_currentDecoder = -1;
}

int liveudp::AllDoMPDec(int *output, int size, unsigned char *payload)
{
    if (size < 0)
        return conceal(output);
    const int c = std::clamp(m_decodedChannels, 1, 8);
    const int limit = m_decodeLimit;
    TraceL(4, "Decoding %d bytes, with decoder:%d", size, m_currentDecoder);
    int frames = 0;
    bool playing = false;
    {
        std::lock_guard<std::mutex> lock(m_decoderLock);
        switch (m_currentDecoder) {
        case 7:
        case 8: {
            frames = std::min(size, limit);
            DoG711Dec(output, frames, payload, m_currentDecoder == 8 ? 1 : 0);
            playing = true;
            if (frames < size)
                ++m_oversize;
            break;
        }
        case 9: {
            const int bytes = std::min(size, limit / 2);
            frames = DoG722Dec(output, bytes, payload);
            playing = true;
            if (bytes < size)
                ++m_oversize;
            break;
        }
        case 10:
        case 11:
        case 23:
        case 24: {
            const bool l24 = m_currentDecoder >= 23;
            const bool skip = l24 ? !sipProtocol() : m_payloadType == 22;
            const unsigned char *p = payload + (skip && size > 0 ? 1 : 0);
            const int bytes = size - (skip && size > 0 ? 1 : 0);
            const int width = l24 ? 3 : 2;
            const int whole = bytes / (width * c);
            frames = std::min(whole, limit);
            if (frames < whole)
                ++m_oversize;
            const int count = frames * c;
            if (l24) {
                for (int i = 0; i < count; ++i, p += 3)
                    output[i]
                        = int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8);
            } else {
                for (int i = 0; i < count; ++i, p += 2)
                    output[i] = int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16);
            }
            playing = true;
            break;
        }
        default:
            frames = 0;
            break;
        }
    }
    if (playing && m_record)
        m_record->receiveFlags |= 1u;
    frames = std::max(frames, 0);
    const size_t samples = size_t(frames) * size_t(c);
    if (m_lost) {
        crossfade(output, frames);
        std::memcpy(m_conceal.get(), output, sizeof(int) * samples);
        m_lost = false;
        m_lastPacketFrames = frames;
        TraceL(4, "crossfaded interpolated %d samples with decode samples", frames);
    } else {
        std::memcpy(m_conceal.get(), output, sizeof(int) * samples);
        m_lastPacketFrames = frames;
        TraceL(4, "decoded %d samples", frames);
    }
    return frames;
}

int liveudp::conceal(int *output)
{
    SetError(2);
    m_lost = true;
    const int c = std::clamp(m_decodedChannels, 1, 8);
    const int frames
        = std::clamp(m_lastPacketFrames, 0, std::min(m_decodeLimit, kHistorySamples / c));
    const int *h = m_conceal.get();
    for (int j = 0; j < frames; ++j)
        for (int ch = 0; ch < c; ++ch)
            output[j * c + ch] = h[(frames - 1 - j) * c + ch];
    std::memcpy(m_conceal.get(), output, sizeof(int) * size_t(frames) * size_t(c));
    m_lastPacketFrames = frames;
    ++m_concealed;
    TraceL(4, "interpolated %d samples", frames);
    return frames;
}

void liveudp::crossfade(int *output, int frames)
{
    const int c = std::clamp(m_decodedChannels, 1, 8);
    if (c > 2 || frames <= 0)
        return;
    const int *h = m_conceal.get();
    const int held = m_lastPacketFrames; // frames of concealed audio in the history
    for (int i = 0; i < frames; ++i) {
        const int back = frames - 1 - i;
        for (int ch = 0; ch < c; ++ch) {
            // Past the end of a shorter concealed packet there is nothing to fade out.
            const int64_t old = back < held ? h[back * c + ch] : 0;
            const int64_t fresh = output[i * c + ch];
            output[i * c + ch] = int(fresh * i / frames + old * (frames - i) / frames);
        }
    }
}
