// The receiver's decoder dispatch: stream format detection, decoder set-up and release, decoding
// into play-out blocks with rate conversion and channel mapping, loss concealment and the
// crossfade that follows it.
#include <algorithm>
#include <cstring>

#include <strings.h>

#include "engine/codecs/aaccodec.h"
#include "engine/codecs/codectables.h"
#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"
#include "engine/codecs/mpegdec.h"
#include "engine/codecs/opuscodec.h"
#include "engine/codecs/samplerate.h"
#include "engine/codecs/xldc.h"
#include "engine/codecs/xldcspeech.h"
#include "engine/codecs/xldcsurround.h"
#include "engine/core/rtpreceiver.h"
#include "foundation/log/tracelog.h"

namespace {

// Decoder codecs whose decoding is built into this receiver. The others are recognised by the
// format detection but set up nothing yet: AllMPDecInit answers 0 for them, so the detection
// tries again with the next packet instead of playing silence as if it were a stream.
bool decoderAvailable(int codec)
{
    // The numbers are the ones AllMPDecInit and AllDoMPDec switch on. A codec accepted here
    // without a case in AllDoMPDec would be set up and then decode every packet to 0 frames.
    switch (codec) {
    case 7: // G711-A
    case 8: // G711-u
    case 9: // G722
    case 10: // L16
    case 11: // L16-SURR
    case 23: // L24
    case 24: // L24-SURR
    case 0: // MP2
    case 31: // MP2-DM
    case 20: // Opus
    case 21:
    case 22:
    case 3: // AAC-HE
    case 4: // AAC-HEv2
    case 25: // AAC-LC
    case 26: // AAC-LD
    case 27:
    case 28: // AAC-ELD
    case 29:
    case 30: // AAC-ELDv2
    case 12: // XLDC
    case 13: // XLDC-24
    case 14: // XLDC24-SURR
    case 18: // XLDC-s
        return true;
    default:
        return false;
    }
}

// Frames of from interleaved channels rewritten in place as to channels: a channel beyond the
// old ones repeats the last old one, surplus old channels are dropped.
void relayout(int *data, int frames, int from, int to)
{
    if (from == to || frames <= 0)
        return;
    if (to > from) {
        // Growing runs from the last sample to the first, because each target lies at or after its
        // source. From 2 to 3 channels, frame 1 moves from places 2 and 3 to 3, 4 and 5; written
        // upwards, place 3 would be overwritten before it was read.
        for (int i = frames - 1; i >= 0; --i)
            for (int ch = to - 1; ch >= 0; --ch)
                data[i * to + ch] = data[i * from + std::min(ch, from - 1)];
    } else {
        // Shrinking runs forwards for the mirrored reason: a target never lies beyond the sample
        // being read, so nothing unread is overwritten.
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < to; ++ch)
                data[i * to + ch] = data[i * from + ch];
    }
}

} // namespace

// Gives the number of frames one packet may decode to, as the smallest of several bounds: the
// play-out block, the concealment history and, with rate conversion, the converter's input buffer
// and its output. The decoders rely on this bound when they write, so it has to be worked out
// again whenever the channels, the rates or the pending input change.
int liveudp::decodeLimitFrames(int channels) const
{
    const int c = std::clamp(channels, 1, 8);
    // mapChannels widens the audio inside the same block, so the block is divided by the wider of
    // the decoded and the output layout.
    const int widest = std::max(c, m_outChannels);
    const int blockFrames = WavBufPool::kBlockSamples / widest;
    // AllDoMPDec copies the whole decoded packet into the history without a check of its own, so
    // the history's size bounds the packet too.
    int limit = std::min(blockFrames, kHistorySamples / c);
    if (m_srcActive) {
        // Frames left over from earlier packets already occupy the start of the converter's input.
        limit = std::min(limit, kSrcInputSamples / c - m_srcPending);
        // The converter's output of everything pending must fit one block as well.
        while (limit > 0) {
            const int out = srcDownOutputFrames(m_src.get(), m_srcPending + limit);
            if (out >= 0 && out <= blockFrames)
                break;
            // The surplus output is turned back into input frames: 480 frames too many at 48000
            // from a 44100 stream take 441 off the limit. At least one frame goes in each round,
            // so the loop ends; a negative answer from the converter counts the whole limit as
            // surplus.
            const int excess = out < 0 ? limit : out - blockFrames;
            limit -= std::max(1, int(int64_t(excess) * m_netRate / std::max(m_outRate, 1)));
        }
    }
    // The limit can fall below zero when the pending input fills the buffer or the last step
    // overshoots, and callers use it as a count.
    return std::max(limit, 0);
}

// Reads four bytes at p, which the caller must have checked. Returns 1 after setting the codec,
// net rate, bit rate and channels, 0 when no known sync word is found, and -1 for an MPEG audio
// header with an unusable rate field. In the last two cases the members and channels keep their
// values.
int liveudp::detectMpegHeader(unsigned char *p, int &channels)
{
    const uint32_t header
        = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    TraceL(3, "header %8X %2X %2X %2X %2X", header, p[0], p[1], p[2], p[3]);
    const int layer = (p[1] >> 1) & 3;
    // ADTS and MPEG audio frames share their leading sync bits; layer bits of zero are what tells
    // ADTS apart.
    if (p[0] == 0xFF && (p[1] & 0xF0) == 0xF0 && layer == 0) {
        // ADTS (MPEG-4 or MPEG-2 identifier).
        static const int rates[16] = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
            16000, 12000, 11025, 8000, 7350, 48000, 48000, 48000 };
        // The three-bit channel configuration straddles two bytes: its top bit is the lowest bit
        // of p[2] and the other two lead p[3]. With that bit clear and p[3] at 0x80 the result is
        // 2, stereo.
        const int config = ((p[2] & 1) << 2) | (p[3] >> 6);
        // Configuration 7 stands for eight channels, and 0 means that the header does not state
        // the layout, so decoding starts from mono.
        channels = config == 7 ? 8 : std::max(config, 1);
        TraceL(3, "AAC chns=%d", channels);
        const int index = (p[2] >> 2) & 15;
        TraceL(3, "AAC fsp=%d", index);
        m_netRate = rates[index];
        TraceL(3, "AAC FsNetIn=%d", m_netRate);
        // HE-AAC announces half of its playing rate in ADTS, so a header saying 24000 is taken as
        // 48000 with SBR. If the decoder later shows a plain stream, aacStreamSwitches puts codec
        // and rate right.
        if (m_netRate < 32000) {
            m_netRate *= 2; // the SBR core rate
            m_decoderCodec = 3;
        } else {
            m_decoderCodec = 25;
        }
        // An ADTS header has no bit rate field, so a nominal figure stands in until
        // aacStreamSwitches has an estimate for the record.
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
        // Checked before any lookup because the rate tables have three entries, so index 3 would
        // read past them.
        if (rateIndex == 3 || bitIndex == 0 || bitIndex == 15)
            return -1;
        static const int rates1[3] = { 44100, 48000, 32000 };
        static const int rates2[3] = { 22050, 24000, 16000 };
        const int kbps = id ? (layer == 2 ? layer2[bitIndex] : layer3[bitIndex]) : lsf[bitIndex];
        m_netRate = id ? rates1[rateIndex] : rates2[rateIndex];
        m_streamBitRate = kbps;
        // A frame holds 1152 samples, so 192 kb/s at 48000 gives 4608 bits, which is 576 bytes.
        m_mpegFrameBytes = int(int64_t(kbps) * 1000 * 1152 / m_netRate) / 8;
        // Mode 3 is a single channel and mode 2 is two independent channels, which get a codec
        // number of their own, 31.
        const int mode = p[3] >> 6;
        channels = mode == 3 ? 1 : 2;
        m_decoderCodec = mode == 2 ? 31 : 0;
        // Each frame's own header gives its length when it is decoded (padded frames are one
        // byte or slot longer), so nothing in the packet is rewritten here.
        return 1;
    }
    if (p[0] == 0x56 && (p[1] & 0xE0) == 0xE0) {
        TraceL(3, "loas header %8X %2X %2X %2X %2X", header, p[0], p[1], p[2], p[3]);
        // The LOAS sync word says nothing about the audio, so these are starting values; initAac
        // decodes the first packet and replaces them with what the decoder reports.
        channels = 1;
        m_netRate = 48000;
        m_decoderCodec = 26; // the decoder reports the real stream later
        m_streamBitRate = 64;
        return 1;
    }
    return 0;
}

// Fetches one packet and leaves its audio in the block at the output rate and in the output
// layout. Returns the number of frames, or 0 when there is nothing to play: no usable block, a
// format not yet recognised, or no frames decoded or converted. A loss does not end the call
// early, since AllDoMPDec turns the size -1 into concealment.
int liveudp::WavLoadUdp(WavBuf *block)
{
    if (!block || !block->data)
        return 0;
    block->channels = m_outChannels;
    // Changes noted while the previous packet was decoded take effect here, between packets. The
    // decode limit, the buffer offsets and the sample layout all depend on the channel count,
    // which must therefore hold still during a packet.
    applyStreamChange();
    int s = RecMsg(m_packet.get());
    if (s == -1) {
        ++m_lossCount;
        ++m_consecutiveLosses;
        // About a quarter of a second of successive losses restarts the stream: at 50 packets a
        // second 12 losses are enough, and the floor of 20 makes it 5 at low or unknown packet
        // rates. After that the next packet with data goes through format detection again.
        if (m_consecutiveLosses >= std::max(m_pps, 20) / 4) {
            m_consecutiveLosses = 0;
            m_newStream = true;
            m_prefill = true;
            ResetReceiver(-1);
        }
    } else {
        m_consecutiveLosses = 0;
        if (s > 0 && m_newStream) {
            // Until a format is recognised m_newStream stays set, so packets are dropped one by
            // one and each is tried as a possible start.
            if (detectFormat(s) <= 0)
                return 0;
        }
        // The bit-rate byte is removed only after detection, because detectFormat reads the rate
        // from it and AllMPDecInit steps over it by itself.
        if (m_payloadType == 21 && s > 0) {
            std::memmove(m_packet.get(), m_packet.get() + 1, size_t(s - 1));
            --s;
        }
    }
    // Taken after detection, which may have changed the channel count and the converter state.
    const int c = std::clamp(m_decodedChannels, 1, 8);
    m_decodeLimit = decodeLimitFrames(c);
    int frames = 0;
    if (!m_srcActive || m_netRate == m_outRate) {
        frames = AllDoMPDec(block->data, s, m_packet.get());
    } else {
        // New audio goes behind the frames the converter left over; decodeLimitFrames has already
        // subtracted those from the room.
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
        // Keeps the pending count between zero and its old value whatever the converter reports,
        // since it is used as an offset and as a copy length.
        consumed = std::clamp(consumed, 0, m_srcPending);
        m_srcPending -= consumed;
        // Unused input moves to the front, where the next packet is appended. With 960 frames
        // pending and 950 consumed, 10 remain and the next decode writes from frame 10. The ranges
        // may overlap, hence memmove.
        if (m_srcPending > 0)
            std::memmove(m_srcIn.get(), m_srcIn.get() + consumed * c,
                sizeof(int) * size_t(m_srcPending) * size_t(c));
        frames = produced;
    }
    if (frames <= 0)
        return 0;
    TraceL(4, "Decoded samples: %d", frames);
    CheckLatency(frames);
    // Mapping comes last so that the converter and the input it holds stay in the stream's own
    // layout.
    frames = mapChannels(block->data, frames, m_outChannels);
    block->channels = m_outChannels;
    return frames;
}

// Rewrites the block in place from the decoded layout to o channels; the number of frames stays
// the same. When o is larger the block must have room for the wider layout, which
// decodeLimitFrames provides for m_outChannels.
int liveudp::mapChannels(int *data, int frames, int o) const
{
    const int c = std::clamp(m_decodedChannels, 1, 8);
    if (c == o)
        return frames;
    if (c == 2 && o == 1) {
        // Each sample is halved before the addition because the sum of two full-scale samples does
        // not fit an int: two samples of 2000000000 give 2000000000 instead of overflowing.
        for (int i = 0; i < frames; ++i)
            data[i] = (data[2 * i] >> 1) + (data[2 * i + 1] >> 1);
    } else if (c == 1 && o == 2) {
        // Works backwards, as the doubled frames would otherwise overwrite mono samples still to
        // be read.
        for (int i = frames - 1; i >= 0; --i) {
            data[2 * i] = data[i];
            data[2 * i + 1] = data[i];
        }
    } else if (c > o) {
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < o; ++ch)
                data[i * o + ch] = data[i * c + ch];
    } else {
        // Channels the stream lacks become silent here, whereas relayout repeats the last one.
        // Going down through frames and channels keeps every source sample intact until it has
        // been copied.
        for (int i = frames - 1; i >= 0; --i) {
            for (int ch = o - 1; ch >= c; --ch)
                data[i * o + ch] = 0;
            for (int ch = c - 1; ch >= 0; --ch)
                data[i * o + ch] = data[i * c + ch];
        }
    }
    return frames;
}

// Finds the format from the first packet of a stream and opens its decoder and rate converter.
// Returns the channel count on success and clears m_newStream; on 0 that flag stays set and the
// next packet is tried. Negotiated formats are looked at first, then the payload type and the
// packet's own headers.
int liveudp::detectFormat(int size)
{
    unsigned char *p = m_packet.get();
    // A negative codec means undecided: the payload type checks below run only in that state, and
    // no decoder is opened if it lasts.
    m_decoderCodec = -1;
    m_netRate = 48000;
    m_averageFrames = 0;
    TraceL(3, "Checking new payload:%d", m_payloadType);
    if (m_haveNegotiated)
        TraceL(3, "nacip new payload:%d", m_negotiated.payloadType);
    int channels = m_decodedChannels;
    if (sipProtocol() && m_haveNegotiated) {
        // Payload types from 96 up have no fixed meaning, so the negotiated description has to
        // name the format.
        if (m_payloadType >= 96)
            CheckDynamicPayload();
        if (m_payloadType != m_negotiated.payloadType)
            TraceL(3, "wrong incoming payload:%d , SIP says:%d", m_payloadType,
                m_negotiated.payloadType);
        // CheckDynamicPayload writes its channel count to the member, so the local copy is
        // refreshed.
        channels = m_decodedChannels;
    }
    if (m_decoderCodec < 0) {
        const bool negotiatedMpa = sipProtocol() && m_haveNegotiated
            && m_payloadType == m_negotiated.payloadType
            && !strcasecmp(m_negotiated.encoding, "MPA");
        if (m_payloadType == 14 || (m_payloadType == 97 && !sipProtocol()) || negotiatedMpa) {
            // A dynamic payload type keeps its RFC 2250 header in front of the frames.
            const int skip = negotiatedMpa && size >= 8 && p[0] == 0 && p[1] == 0 ? 4 : 0;
            // detectMpegHeader reads four bytes. If it finds no sync word the codec stays
            // undecided and the packet is passed over.
            if (size >= 4 + skip) {
                if (detectMpegHeader(p + skip, channels) < 0)
                    return 0; // a reserved rate or a free or bad bit rate: not a stream
            }
        } else if (m_payloadType == 22) {
            // The first byte describes the stream: the low three bits give the channels, the next
            // three the rate and the top two the coder. For example 0x49 is two channels at 48000
            // with coder 1, XLDC-24.
            const int m = p[0];
            // Low bits 4 and 6 mark surround layouts and count one channel more, giving 6 and 8
            // channels; the odd values 5 and 7 give the same counts without the surround mark.
            channels = (m & 7) + 1 + ((m & 5) == 4 ? 1 : 0);
            static const int rates[8]
                = { 44100, 48000, 88200, 96000, 176400, 192000, 384000, 48000 };
            m_netRate = rates[(m >> 3) & 7];
            const int surround = (m & 5) == 4 ? 1 : 0;
            // A channel field of 2 would mean three channels; it is used instead to mark XLDC-s,
            // which overrides the channels and rate just read and ignores the coder bits.
            if ((m & 7) == 2) {
                m_decoderCodec = 18;
                m_netRate = 9600;
                channels = 1;
                m_streamBitRate = 51;
            } else {
                switch ((m >> 6) & 3) {
                case 0:
                    m_decoderCodec = 12;
                    // Scales a bit rate given for 32000 to the actual rate: 48000 gives 492 kb/s
                    // for stereo and 252 for mono.
                    m_streamBitRate = int(int64_t(m_netRate) * (channels == 2 ? 328 : 168) / 32000);
                    break;
                case 1: {
                    m_decoderCodec = 13 + surround;
                    // Zeroed first so that an entry left unfilled reads as no known rate; the
                    // scaled estimate is then used, 540 kb/s for stereo at 48000.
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
            // Opus with its bit-rate byte: the decoder takes the channels from the packet.
            m_decoderCodec = 22;
            m_netRate = 48000;
            // The byte counts in steps of 4 kb/s, so 32 stands for 128 kb/s.
            m_streamBitRate = size > 0 ? p[0] * 4 : 0;
        } else if (m_payloadType == 0 || m_payloadType == 8) {
            // The numbers cross over: payload type 0 is u-law, codec 8 here, and payload type 8 is
            // A-law, codec 7.
            m_decoderCodec = m_payloadType == 0 ? 8 : 7;
            channels = 1;
            m_netRate = 8000;
            m_streamBitRate = 64;
        } else if (m_payloadType == 9) {
            m_decoderCodec = 9;
            channels = 1;
            // The RTP clock of G.722 is 8000 by convention, but the audio itself is sampled at
            // 16000, which is what the converter needs.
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
        if (got > 0 && m_decoderCodec >= 20 && m_decoderCodec <= 22)
            TraceL(3, "detected opus, %d channels, %d bitrate", got, m_streamBitRate);
        if (got > 0) {
            // The set-up may have found another channel count, and may also have corrected
            // m_netRate and m_decoderCodec, so the converter is opened only after it.
            m_decodedChannels = std::clamp(got, 1, 8);
            m_srcPending = 0;
            m_srcActive
                = m_netRate != m_outRate && InitSRCDown(m_src.get(), m_netRate, m_outRate) == 0;
            if (m_netRate != m_outRate && !m_srcActive) {
                // A rate the converter does not take would play at the wrong speed.
                TraceL(3, "no rate conversion from %d to %d", m_netRate, m_outRate);
                // The decoder is released again and m_newStream stays set, so the next packet
                // starts detection afresh.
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

// Sets codec, channels and net rate from the negotiated format. An encoding name not listed leaves
// the codec undecided, although channels and rate have by then been replaced. Without a negotiated
// format nothing changes.
void liveudp::CheckDynamicPayload()
{
    if (!m_haveNegotiated)
        return;
    const NegotiatedReceiveFormat &f = m_negotiated;
    // Takes the format from the local record instead of the encoding name; without a record
    // nothing is changed. G.711 and G.722 keep their fixed rates whatever the record says.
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
        // From here on the payload type is -2, so the tests for types 21 and 22 in the decoding
        // path do not match this stream.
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
    } else if (!strcasecmp(name, "OPUS")) {
        m_decoderCodec = 22;
        m_netRate = 48000;
    } else if (!strcasecmp(name, "XLDCS")) {
        m_decoderCodec = 18;
        m_decodedChannels = 1;
        m_netRate = 9600;
    } else if (!strcasecmp(name, "mpeg4-generic")) {
        // The access units' kind by the frame length the answer agreed on.
        const char *length = f.frameLength;
        const bool many = m_decodedChannels >= 3;
        // The configuration is hexadecimal text of an MPEG-4 AudioSpecificConfig. ELD is object
        // type 39, written as an escape of five one bits followed by 39 - 32 = 7 in six bits, so
        // the text starts with F8.
        const bool eld = (f.config[0] == 'F' || f.config[0] == 'f') && f.config[1] == '8';
        if (!strcmp(length, "2048")) {
            m_decoderCodec = 3;
        } else if (!strcmp(length, "512") || !strcmp(length, "480")) {
            // Each low-delay kind has two codec numbers, the higher one for three or more
            // channels. The ELD test for 960 and 1024 must come before the plain 1024 test, or ELD
            // with SBR would be taken for AAC-LC.
            m_decoderCodec = eld ? (many ? 29 : 28) : (many ? 27 : 26);
        } else if (eld && (!strcmp(length, "960") || !strcmp(length, "1024"))) {
            // AAC-ELD with low-delay SBR: access units of twice the core's frame.
            m_decoderCodec = many ? 29 : 28;
        } else if (!strcmp(length, "1024")) {
            m_decoderCodec = 25;
        }
    }
    // "MPA" is found by its frame headers (detectFormat), as payload type 14 is.
}

// Prepares the decoder for a codec and returns the channel count, which the packet itself may
// decide, or 0 when the set-up fails. first must still hold the packet as received, including any
// leading byte or header.
int liveudp::AllMPDecInit(int codec, int channels, int firstSize, unsigned char *first)
{
    (void)firstSize;
    (void)first;
    // Done before the lock is taken, because AllMPDecExit locks the same mutex and std::mutex must
    // not be locked twice by one thread. With an unchanged codec number the open AAC and MP2
    // decoders are kept.
    if (codec != m_currentDecoder)
        AllMPDecExit();
    std::lock_guard<std::mutex> lock(m_decoderLock);
    // Clears what belongs to the previous stream: a loss still waiting for its crossfade and a
    // noted layout or rate change would otherwise be applied to the new one.
    m_lost = false;
    m_aacBitRate = 64000;
    m_aacGoodDecodes = 0;
    m_changeChannels = 0;
    m_changeRate = 0;
    if (!decoderAvailable(codec))
        return 0;
    int c = std::clamp(channels, 1, 8);
    switch (codec) {
    case 20:
    case 21:
    case 22: {
        const unsigned char *q = first;
        int n = firstSize;
        if (m_payloadType == 21 && q && n > 0) { // the bit-rate byte in front
            ++q;
            --n;
        }
        if (!q || n <= 0)
            return 0;
        if (!m_opusDec)
            m_opusDec.reset(new tk::OpusStreamDecoder());
        // The channel count comes from the packet and replaces the caller's. A failed open also
        // releases the decoder object, so a later attempt begins with a new one.
        const int got = OpusDecInit(*m_opusDec, q, n);
        if (got <= 0) {
            m_opusDec.reset();
            return 0;
        }
        c = got;
        m_netRate = 48000;
        break;
    }
    case 3:
    case 4:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
        if (initAac(codec, firstSize, first, c) <= 0)
            return 0;
        break;
    case 12:
    case 13:
    case 14:
    case 18:
        // XLDC decoders are reopened even for the same codec number, since channels and sample
        // width are given when they are opened. The pointer is cleared at once so that a refused
        // set-up leaves none behind.
        XLDCDecExit(m_xldcDec);
        m_xldcDec = nullptr;
        m_xldcMultiDec.reset();
        if (codec == 14 || (codec == 13 && c > 2)) {
            // Channel groups: XLDC24-SURR as pairs and singles, XLDC-24 one mono coder each.
            m_xldcMultiDec = std::make_unique<tk::XldcMultiDecoder>();
            if (!m_xldcMultiDec->open(c, codec == 14)) {
                TraceL(3, "XLDC24 groups refused,channels=%d", c);
                m_xldcMultiDec.reset();
                return 0;
            }
        } else {
            // After a successful set-up either the single decoder or the group decoder exists,
            // never both, and decodeXldc chooses by that. Plain XLDC with more than two channels
            // opens neither and is refused.
            if (codec == 18)
                m_xldcDec = XLDCSpchDecInit();
            else if (c <= 2)
                m_xldcDec = XLDCDecInit(c, codec == 13 ? 24 : 16);
            if (!m_xldcDec)
                return 0;
        }
        // Scratch space for the codecs that decode to 16 bits. It is one block long because
        // decodeXldc caps its capacity at a block.
        if (!m_xldcPcm)
            m_xldcPcm.reset(new short[WavBufPool::kBlockSamples]());
        break;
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
    case 0:
    case 31: {
        TraceL(3, "MP2 dec init, chns:%d", c);
        const unsigned char *h = first;
        int n = firstSize;
        // A frame begins with 0xFF, so a leading zero can only belong to the header in front of
        // it.
        if (h && n >= 4 && h[0] == 0) { // an RFC 2250 header in front
            h += 4;
            n -= 4;
        }
        if (!h || n < 4)
            return 0;
        if (!m_mp2Dec)
            m_mp2Dec.reset(new tk::MPDecoder());
        if (!m_mp2Dec->isOpen() && !m_mp2Dec->MPDecInit(h)) {
            m_mp2Dec.reset();
            return 0;
        }
        // decodeMp2 uses this header as the look-ahead after the last frame of a packet.
        std::memcpy(m_mp2FirstHeader, h, 4);
        TraceL(3, "mp2framenrbyte=%d", m_mp2Dec->mp2framenrbyte);
        break;
    }
    default:
        break;
    }
    // Reached only after a successful set-up. This is the codec asked for and selects the decoding
    // path, while m_decoderCodec may since have been refined by initAac.
    m_currentDecoder = codec;
    if (rtpOutsideSip() && m_record) {
        m_record->incomingChannels = c;
        m_record->incomingCodec = m_decoderCodec;
        m_record->incomingSampleRate = m_netRate;
        m_record->incomingBitRate = m_streamBitRate * 1000;
    }
    return c;
}

// Releases the decoders and marks none as open, after which AllDoMPDec yields no frames for
// received data. The playing bit in the record is cleared even when no decoder was open. It takes
// m_decoderLock, so it must not be called with that lock held.
void liveudp::AllMPDecExit()
{
    if (m_record)
        m_record->receiveFlags &= ~1u;
    if (m_currentDecoder < 0)
        return;
    TraceL(3, "Decoder close:%d", m_currentDecoder);
    // AllDoMPDec decodes under the same lock, so no decoder is destroyed in the middle of a
    // packet.
    std::lock_guard<std::mutex> lock(m_decoderLock);
    // PCM, G.711 and G.722 keep no per-stream decoder to release.
    if (m_mp2Dec)
        m_mp2Dec->MPDecExit();
    m_mp2Dec.reset();
    if (m_opusDec)
        OpusDecExit(*m_opusDec);
    m_opusDec.reset();
    if (m_aacDec)
        FdkAACDecLibExit(*m_aacDec);
    m_aacDec.reset();
    XLDCDecExit(m_xldcDec);
    m_xldcDec = nullptr;
    m_xldcMultiDec.reset();
    m_currentDecoder = -1;
}

// Decodes one packet into interleaved samples and returns the frames, or conceals when size is
// negative. Received audio is also kept in the history from which the next loss is concealed.
// m_decodeLimit must have been set for the current layout beforehand.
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
            // One byte is one mono sample, so bytes and frames are the same number; what exceeds
            // the limit is dropped and counted.
            frames = std::min(size, limit);
            DoG711Dec(output, frames, payload, m_currentDecoder == 8 ? 1 : 0);
            playing = true;
            if (frames < size)
                ++m_oversize;
            break;
        }
        case 9: {
            // Each byte decodes to two samples, hence half the limit: 160 bytes become 320 frames.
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
            // The format byte of payload type 22 has to be stepped over. Outside SIP, L24 arrives
            // only with that type; L16 also comes bare with types 10 and 11, so there the type
            // itself is tested.
            const bool skip = l24 ? !sipProtocol() : m_payloadType == 22;
            const unsigned char *p = payload + (skip && size > 0 ? 1 : 0);
            const int bytes = size - (skip && size > 0 ? 1 : 0);
            const int width = l24 ? 3 : 2;
            // Bytes of an incomplete last frame are ignored: 290 bytes of stereo L24 after the
            // format byte make 48 frames and leave 2 bytes.
            const int whole = bytes / (width * c);
            frames = std::min(whole, limit);
            if (frames < whole)
                ++m_oversize;
            const int count = frames * c;
            // Network byte order is turned into samples aligned to the top of the int. Shifting as
            // unsigned puts the sign bit in place: FF FF FF becomes 0xFFFFFF00, which is -256.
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
        case 0:
        case 31:
            frames = decodeMp2(output, size, payload, limit);
            playing = frames > 0;
            break;
        case 20:
        case 21:
        case 22:
            TraceL(4, "Decoding opus, %d bytes,%d channels", size, c);
            // The capacity is passed in samples over all channels, unlike the frame limit.
            frames = m_opusDec ? OpusDecode(*m_opusDec, output, limit * c, size, c, payload) : 0;
            playing = frames > 0;
            break;
        case 3:
        case 4:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
            frames = decodeAac(output, size, payload, limit);
            // Outside a call the stream counts as playing after a second of good decodes.
            playing = frames > 0 && sipProtocol();
            break;
        case 12:
        case 13:
        case 14:
        case 18:
            frames = decodeXldc(output, size, payload, limit);
            playing = true;
            break;
        default:
            frames = 0;
            break;
        }
    }
    if (playing && m_record)
        m_record->receiveFlags |= 1u;
    frames = std::max(frames, 0);
    const size_t samples = size_t(frames) * size_t(c);
    noteConcealWritten(samples);
    if (m_lost) {
        // The crossfade must run before the copy below, since it reads the concealed audio and its
        // length from m_conceal and m_lastPacketFrames. The history then receives the blended
        // audio, as it is played.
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

// Opens the AAC decoder if it is not open yet and returns the channel count, or 0 when opening
// fails. For low-delay codecs outside SIP it also decodes the first packet to learn the real
// format, which it writes to the members and to channels.
int liveudp::initAac(int codec, int firstSize, const unsigned char *first, int &channels)
{
    if (m_record)
        m_record->receiveFlags &= ~1u;
    if (codec == 3 || codec == 4)
        TraceL(3, "AAC-HE dec init");
    else if (codec == 25)
        TraceL(3, "AAC-LC dec init");
    if (!m_aacOut)
        m_aacOut.reset(new int[kAacOutSamples]());
    if (!m_aacDec)
        m_aacDec.reset(new tk::AacStreamDecoder());
    const bool lowDelay = codec >= 26;
    if (!m_aacDec->isOpen()) {
        int r;
        if (sipProtocol()) {
            TraceL(3, "AAC-LD/ELD dec SIP init,ASC=%s", m_negotiated.config);
            // In a call the negotiated configuration describes the stream. Outside one no
            // configuration is passed, so the format has to come from the stream itself.
            r = FdkAACDecLibInit(*m_aacDec, 2, m_negotiated.config);
        } else {
            r = FdkAACDecLibInit(*m_aacDec, lowDelay ? 1 : 0, nullptr);
        }
        if (r != 0) {
            TraceL(3, "AAC-LD/ELD dec init ERROR %d", r);
            m_aacDec.reset();
            return 0;
        }
    }
    if (!lowDelay || firstSize <= 0 || !first || sipProtocol())
        return channels;
    // A LOAS stream tells its format only when decoded: decode the first packet once.
    const int got = FdkAACDecLibDec(*m_aacDec, m_aacOut.get(), kAacOutSamples, first, firstSize, 0);
    // Not a failure: the starting values stand, and aacStreamSwitches corrects them once packets
    // decode.
    if (got <= 0) {
        TraceL(4, "FDK nothing decoded");
        return channels;
    }
    int ch = 0, rate = 0, aot = 0, flags = 0, bitRate = 0;
    FdkAACDecGetInfo(*m_aacDec, &ch, &rate, &aot, &flags, &bitRate);
    TraceL(3, "FDK stream init info,chns:%d,Fs:%d,Aot:%d,flags:0x%x,bitrate:%d", ch, rate, aot,
        flags, bitRate);
    TraceL(3, "AAC-LD/ELD dec 1st decode Ok,size input:%d", firstSize);
    // Rounded to the nearest kb/s, so 127600 becomes 128.
    m_streamBitRate = (bitRate + 500) / 1000;
    // The MPEG-4 object types: 39 is AAC-ELD and 23 is AAC-LD.
    if (aot == 39)
        m_decoderCodec = ch >= 3 ? 29 : 28;
    else if (aot == 23)
        m_decoderCodec = ch >= 3 ? 27 : 26;
    else
        TraceL(3, "FDK unknown aot: %d", aot);
    if (rate > 0)
        m_netRate = rate;
    if (ch >= 1 && ch <= 8)
        channels = ch;
    return channels;
}

// Decodes one access unit into m_aacOut and returns its frames, or zero or a negative code when
// there is no audio. The next call reuses the buffer, so the result has to be copied out first.
int liveudp::decodeAacUnit(const unsigned char *unit, int length)
{
    const int n = FdkAACDecLibDec(*m_aacDec, m_aacOut.get(), kAacOutSamples, unit, length, 0);
    if (n == -3)
        TraceL(4, "FDK can not decode,err=%X", 0);
    else if (n == -2)
        TraceL(4, "FDK not enough bits");
    else if (n == -1)
        TraceL(4, "FDK can not fill");
    else if (n == 0)
        TraceL(4, "FDK nothing decoded");
    return n;
}

// Splits the payload into access units, decodes them in turn and returns the total frames in
// output. In a call the units follow RFC 3640, otherwise they are ADTS frames or one whole
// payload. AllDoMPDec calls it with the decoder lock held.
int liveudp::decodeAac(int *output, int size, const unsigned char *payload, int limit)
{
    if (!m_aacDec || !m_aacOut || !payload || size <= 0)
        return 0;
    const int c = std::clamp(m_decodedChannels, 1, 8);
    int frames = 0;
    // Appends the last decoded unit (n frames) to output in the stream's channel layout mapped
    // onto c channels.
    auto append = [&](int n) {
        if (n <= 0)
            return;
        int dc = 0;
        // Asked after each unit, because the decoder's channel count may differ from the layout
        // the packet is played in.
        FdkAACDecGetInfo(*m_aacDec, &dc, nullptr, nullptr, nullptr, nullptr);
        dc = std::clamp(dc, 1, 8);
        if (static_cast<int64_t>(n) * dc > kAacOutSamples)
            return;
        // Units are taken whole or not at all, so output never ends in part of one.
        if (frames + n > limit) {
            ++m_oversize;
            return;
        }
        const int *in = m_aacOut.get();
        int *o = output + static_cast<size_t>(frames) * c;
        // Input channels beyond c are dropped, and missing ones repeat the last: mono played as
        // stereo puts the same sample in both.
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < c; ++ch)
                o[i * c + ch] = in[i * dc + std::min(ch, dc - 1)];
        frames += n;
    };
    if (sipProtocol()) {
        // RFC 3640 access units behind their AU-header section.
        if (size >= 2 && payload[1] >= 16) {
            // The first two bytes give the length of the header section in bits, 16 for each unit.
            // 00 10 means one header, so the audio starts at byte 4.
            const int headers = ((payload[0] << 8) | payload[1]) / 16;
            const int start = 2 + 2 * headers;
            int sum = 0;
            for (int i = 0; i < headers && start <= size; ++i)
                sum += ((payload[2 + 2 * i] << 8) | payload[3 + 2 * i]) >> 3;
            // The sizes must add up exactly to the remaining bytes, otherwise the payload is taken
            // as a raw unit. A 204-byte packet starting 00 10 06 40 passes: 0x0640 shifted right
            // by 3 is 200, and 204 - 4 is 200.
            if (start <= size && sum == size - start) {
                int at = start;
                for (int i = 0; i < headers; ++i) {
                    const int len = ((payload[2 + 2 * i] << 8) | payload[3 + 2 * i]) >> 3;
                    append(decodeAacUnit(payload + at, len));
                    at += len;
                    int ch = 0, rate = 0, aot = 0, flags = 0, bitRate = 0;
                    FdkAACDecGetInfo(*m_aacDec, &ch, &rate, &aot, &flags, &bitRate);
                    TraceL(4, "FDK stream info SIP,chns:%d,Fs:%d,aot:%x,flags:%d,bitrate:%d", ch,
                        rate, aot, flags, bitRate);
                    noteParametricStereo(flags, rate);
                }
                return frames;
            }
        }
        if (size == 2)
            return 0;
        TraceL(4, "Decoding raw without AU");
        append(decodeAacUnit(payload, size));
        return frames;
    }
    if (size >= 2 && payload[0] == 0xFF && payload[1] >= 0xF0) {
        // ADTS frames one after another, each with its own length.
        int at = 0;
        // Seven bytes are the shortest ADTS header, and the length field read below lies within
        // them.
        while (at + 7 <= size) {
            const unsigned char *h = payload + at;
            if (h[0] != 0xFF || (h[1] & 0xF0) != 0xF0)
                break;
            // The 13-bit frame length spreads over three bytes and includes the header: low bits 0
            // in h[3], then 2E and 7F, give 368 + 3 = 371 bytes.
            const int len = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
            // A length below the header size could keep the loop from advancing, and a frame
            // reaching past the packet is cut; either ends the packet.
            if (len < 7 || at + len > size)
                break;
            const int n = decodeAacUnit(h, len);
            TraceL(4, "Decoded %d samples of aac-lc/ld/eld", n);
            append(n);
            at += len;
        }
    } else {
        append(decodeAacUnit(payload, size));
    }
    TraceL(4, "Decoded %d bytes of aac-lc/ld/eld to %d samples", size, frames);
    aacStreamSwitches(frames);
    return frames;
}

void liveudp::noteParametricStereo(int flags, int rate)
{
    // An HE-AAC stream that carries parametric stereo is HE-AACv2: two channels from the next
    // packet on.
    if (m_decoderCodec != 3 || flags != 0x8000 || rate <= 0)
        return;
    TraceL(3, "switch to AAC_HEV2");
    // With the codec now 4 the check above no longer passes, so the switch is noted once. The
    // second argument 0 leaves the rate unchanged.
    m_decoderCodec = 4;
    setStreamChange(2, 0);
    if (m_record) {
        m_record->incomingChannels = 2;
        m_record->incomingCodec = 4;
    }
}

// Follows what the AAC decoder reports after a packet outside SIP: it updates the bit rate
// estimate, counts good decodes and notes a change of codec, layout or rate. The change is only
// stored here, because the current packet is still being handled in the old layout.
void liveudp::aacStreamSwitches(int frames)
{
    int ch = 0, rate = 0, aot = 0, flags = 0, bitRate = 0;
    FdkAACDecGetInfo(*m_aacDec, &ch, &rate, &aot, &flags, &bitRate);
    const int pps = m_pps;
    if (pps != 0) {
        // A running estimate of the stream's bit rate, shown rounded to a coarse step.
        const int64_t d = pps >= 5 ? pps : 4;
        // Each packet moves the estimate by a fraction of the difference. At 50 packets a second
        // that is a twelfth: from 64000 towards 128000 the first step gives 69333, shown as 72000.
        // The minimum of 4 for d keeps the divisor from being zero.
        m_aacBitRate += ((d >> 3) + bitRate - m_aacBitRate) / (d >> 2);
        const int64_t step = m_aacBitRate >= 96001 ? 16000 : (m_aacBitRate >= 32001 ? 8000 : 4000);
        if (m_record)
            m_record->incomingBitRate = int((m_aacBitRate + step / 2) / step * step);
    }
    TraceL(4, "FDK stream info2,chns:%d,Fs:%d,aot:%d,flags:%d,bitrate:%d", ch, rate, aot, flags,
        bitRate);
    if (frames <= 0)
        return;
    if (m_aacGoodDecodes <= pps)
        ++m_aacGoodDecodes;
    // The count must exceed the packets of one second, so at 50 a second the 51st good decode
    // marks the stream as playing.
    if (m_aacGoodDecodes > pps && m_record)
        m_record->receiveFlags |= 1u;
    if (flags == 0x8000 && rate > 0) {
        if (m_decoderCodec != 4)
            TraceL(3, "switch to AAC_HEV2");
        m_decoderCodec = 4;
        setStreamChange(2, 0);
        if (m_record) {
            m_record->incomingChannels = 2;
            m_record->incomingCodec = 4;
        }
        // Leaves before the object type is looked at, which would replace the codec just set.
        return;
    }
    int channels = std::clamp(ch, 1, 8);
    int codec = -1;
    int adtsRate = 0;
    if (aot == 39) {
        codec = channels >= 3 ? 29 : 28;
        if (flags == 0x40000 && rate > 0) {
            if (m_decoderCodec != 30)
                TraceL(3, "switch to AAC_ELDV2");
            codec = 30;
            channels = 2;
        }
    } else if (aot == 23) {
        codec = channels >= 3 ? 27 : 26;
    } else if (aot == 2 && m_currentDecoder >= 26) {
        // A LOAS stream (as LATM writers send it) of plain AAC, with or without SBR: not a
        // low-delay stream, whatever the sync word first suggested.
        codec = FdkAACDecFrameSize(*m_aacDec) >= 1920 ? 3 : 25;
    } else if (aot == 2 && rate > 0 && rate != m_netRate) {
        // ADTS announces the core rate; a low one was taken for the SBR core of HE-AAC. A
        // stream without SBR plays at its own rate, as AAC-LC.
        codec = FdkAACDecFrameSize(*m_aacDec) >= 1920 ? 3 : 25;
        // For example, an ADTS header of 24000 was taken as HE-AAC at 48000. If the decoder
        // reports 24000 with frames of 1024 samples, the codec becomes 25 and the rate 24000,
        // while the channels stay as they are.
        channels = std::clamp(m_decodedChannels, 1, 8);
        adtsRate = rate;
    }
    if (codec < 0)
        return;
    // Only the reported codec changes; m_currentDecoder stays, so the same open decoder goes on
    // decoding.
    m_decoderCodec = codec;
    // Apart from the ADTS case, a reported rate is taken only between 44100 and 48000; otherwise
    // the present one is kept.
    const int netRate
        = adtsRate > 0 ? adtsRate : (rate >= 44100 && rate <= 48000 ? rate : m_netRate);
    setStreamChange(channels, netRate);
    if (m_record) {
        m_record->incomingSampleRate = netRate;
        m_record->incomingChannels = channels;
        m_record->incomingCodec = codec;
    }
}

// Stores a change for applyStreamChange, with 0 meaning none. A value equal to the present one is
// stored as 0, and each call replaces what was noted before.
void liveudp::setStreamChange(int channels, int rate)
{
    m_changeChannels = channels > 0 && channels != m_decodedChannels ? channels : 0;
    m_changeRate = rate > 0 && rate != m_netRate ? rate : 0;
}

// Carries out a noted change before the next packet is received. Audio held for concealment and
// conversion is adapted with it, so that both can continue across the change.
void liveudp::applyStreamChange()
{
    const int to = m_changeChannels > 0 ? std::clamp(m_changeChannels, 1, 8) : m_decodedChannels;
    const int rate = m_changeRate > 0 ? m_changeRate : m_netRate;
    // Cleared before the early return, so that an old note cannot reach a stream that is detected
    // later.
    m_changeChannels = 0;
    m_changeRate = 0;
    if (m_currentDecoder < 0 || m_newStream)
        return;
    const int from = std::clamp(m_decodedChannels, 1, 8);
    if (to != from) {
        // What the concealment and the converter hold changes its layout with the stream.
        const int held = std::clamp(m_lastPacketFrames, 0, kHistorySamples / to);
        // Only as many frames are kept as fit the history in the new layout, since going from mono
        // to stereo doubles the samples.
        relayout(m_conceal.get(), held, from, to);
        noteConcealWritten(size_t(held) * size_t(to));
        m_lastPacketFrames = held;
        // The converter's waiting input is cut to its buffer and converted in the same way,
        // because the next packet is appended to it in the new layout.
        m_srcPending = std::clamp(m_srcPending, 0, kSrcInputSamples / to);
        relayout(m_srcIn.get(), m_srcPending, from, to);
        m_decodedChannels = to;
        TraceL(3, "decoded channels now %d", to);
    }
    if (rate != m_netRate) {
        // The converter starts again from the new rate; the input it held is dropped.
        m_netRate = rate;
        m_srcPending = 0;
        m_srcActive = m_netRate != m_outRate && InitSRCDown(m_src.get(), m_netRate, m_outRate) == 0;
        if (m_netRate != m_outRate && !m_srcActive) {
            TraceL(3, "no rate conversion from %d to %d", m_netRate, m_outRate);
            AllMPDecExit();
            // With the decoder closed, the next packet with data has to go through detection
            // again.
            m_newStream = true;
        }
    }
}

// Decodes one packet through whichever decoder AllMPDecInit opened and returns its frames; a
// negative decoder result becomes 0.
int liveudp::decodeXldc(int *output, int size, const unsigned char *payload, int limit)
{
    if ((!m_xldcDec && !m_xldcMultiDec) || !payload || size <= 0)
        return 0;
    const int c = std::clamp(m_decodedChannels, 1, 8);
    const int skip = sipProtocol() ? 0 : 1; // the format byte of payload type 22
    const unsigned char *p = payload + skip;
    const int bytes = size - skip;
    // The decoders take their capacity in samples over all channels, and m_xldcPcm holds no more
    // than one block.
    const int capacity = std::min(limit * c, int(WavBufPool::kBlockSamples));
    int frames = 0;
    if (m_xldcMultiDec) {
        frames = m_xldcMultiDec->decode(p, bytes, output, capacity);
        for (int i = 0; i < frames * c; ++i)
            output[i] *= 16;
    } else if (m_currentDecoder == 13) {
        frames = XLDC24Decode(p, output, bytes, m_xldcDec, capacity);
        for (int i = 0; i < frames * c; ++i)
            output[i] *= 16;
    } else {
        short *s = m_xldcPcm.get();
        if (!s)
            return 0;
        if (m_currentDecoder == 18)
            frames = XLDCSpchDecode(p, s, bytes, m_xldcDec, capacity);
        else
            frames = XLDCDecode(p, s, bytes, m_xldcDec, capacity);
        // Moves 16-bit samples to the top of the int; going through unsigned types keeps the shift
        // defined for negative ones, so -1 becomes -65536.
        for (int i = 0; i < frames * c; ++i)
            output[i] = int(uint32_t(uint16_t(s[i])) << 16);
    }
    return std::max(frames, 0);
}

// Decodes the MPEG frames of a packet one after another and returns the total frames. It stops at
// lost sync, a bad length, a cut frame or a full output, keeping what was decoded up to there.
int liveudp::decodeMp2(int *output, int size, const unsigned char *payload, int limit)
{
    if (!m_mp2Dec || !payload || size <= 0)
        return 0;
    TraceL(4, "Decoding %d bytes of mp2", size);
    int pos = 0;
    if (size >= 4 && payload[0] == 0)
        pos = 4; // an RFC 2250 header in front
    const int c = std::clamp(m_decodedChannels, 1, 8);
    tk::MPDecoder &d = *m_mp2Dec;
    int16_t pcm[tk::MPDecoder::kMaxOutputSamples];
    int frames = 0;
    while (pos + 4 <= size) {
        const unsigned char *f = payload + pos;
        if (f[0] != 0xFF || (f[1] & 0xE0) != 0xE0)
            break; // lost sync: the rest of this packet is not a frame
        // This frame's own header gives its length (the padding bit included).
        std::memcpy(d.mpdecinbuf, f, 4);
        // GetMfb works from the header just copied into the decoder's buffer, so the copy has to
        // come first.
        const int length = d.GetMfb();
        if (length < 4 || length > tk::MPDecoder::kMaxFrameBytes)
            break;
        const int have = std::min(length, size - pos);
        std::memcpy(d.mpdecinbuf, f, static_cast<size_t>(have));
        std::memset(d.mpdecinbuf + have, 0, static_cast<size_t>(length - have));
        // The next header: the following frame's where there is one, else the stream's first.
        const int rest = size - pos - have;
        // The decoder reads a little beyond its frame, so the bytes after it must be filled for
        // every frame.
        if (rest >= tk::MPDecoder::kLookAhead) {
            std::memcpy(d.mpdecinbuf + length, f + have, tk::MPDecoder::kLookAhead);
        } else {
            std::memset(d.mpdecinbuf + length, 0, tk::MPDecoder::kLookAhead);
            std::memcpy(d.mpdecinbuf + length, m_mp2FirstHeader, 4);
        }
        // Advanced before decoding, so that a frame yielding no audio is passed over and the loop
        // cannot stall on it.
        pos += have;
        if (have < length) {
            ++m_oversize; // a cut frame is not decoded
            break;
        }
        const int n = d.DoMPDec(pcm);
        if (n <= 0)
            continue;
        const int dc = d.StereoMode == 0 ? 1 : 2;
        if (frames + n > limit) {
            ++m_oversize;
            break;
        }
        int *o = output + static_cast<size_t>(frames) * c;
        for (int i = 0; i < n; ++i) {
            for (int ch = 0; ch < c; ++ch) {
                // Mono goes to every output channel; with stereo, channels beyond the second
                // repeat the second.
                const int from = dc == 1 ? 0 : std::min(ch, 1);
                o[i * c + ch] = int(uint32_t(uint16_t(pcm[i * dc + from])) << 16);
            }
        }
        frames += n;
    }
    return frames;
}

// Fills a lost packet with the previous one played backwards, so the waveform goes on from where
// it stopped: after 1 2 3 4 comes 4 3 2 1. Returns 0 frames when the last packet left none.
int liveudp::conceal(int *output)
{
    SetError(2);
    // Makes the next received packet fade in from the concealed audio.
    m_lost = true;
    const int c = std::clamp(m_decodedChannels, 1, 8);
    const int frames
        = std::clamp(m_lastPacketFrames, 0, std::min(m_decodeLimit, kHistorySamples / c));
    const int *h = m_conceal.get();
    for (int j = 0; j < frames; ++j)
        for (int ch = 0; ch < c; ++ch)
            output[j * c + ch] = h[(frames - 1 - j) * c + ch];
    // The reversed audio becomes the new history, so a second loss in a row turns it round again
    // and continues from the 1 with 1 2 3 4.
    std::memcpy(m_conceal.get(), output, sizeof(int) * size_t(frames) * size_t(c));
    noteConcealWritten(size_t(frames) * size_t(c));
    m_lastPacketFrames = frames;
    ++m_concealed;
    TraceL(4, "interpolated %d samples", frames);
    return frames;
}

// Keeps the largest extent written to the history so far, capped at its size; a shorter packet
// does not reduce it.
void liveudp::noteConcealWritten(size_t samples)
{
    m_concealUsed
        = int(std::min(std::max(size_t(m_concealUsed), samples), size_t(kHistorySamples)));
}

// Fades the new packet in over its whole length while the concealed audio, read backwards from its
// end, fades out. It needs m_conceal and m_lastPacketFrames as conceal left them. Layouts of more
// than two channels are not faded.
void liveudp::crossfade(int *output, int frames)
{
    const int c = std::clamp(m_decodedChannels, 1, 8);
    if (c > 2 || frames <= 0)
        return;
    const int *h = m_conceal.get();
    const int held = m_lastPacketFrames; // frames of concealed audio in the history
    for (int i = 0; i < frames; ++i) {
        // With equal lengths the first old sample is the last one concealed, so the join has no
        // jump.
        const int back = frames - 1 - i;
        for (int ch = 0; ch < c; ++ch) {
            // Past the end of a shorter concealed packet there is nothing to fade out.
            const int64_t old = back < held ? h[back * c + ch] : 0;
            const int64_t fresh = output[i * c + ch];
            // The weights add up to frames, so the result stays within the range of the two
            // samples: of 480 frames, sample 0 is all old audio and sample 240 is half of each.
            // The products need 64 bits.
            output[i * c + ch] = int(fresh * i / frames + old * (frames - i) / frames);
        }
    }
}
