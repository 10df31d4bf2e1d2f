// Codec and protocol numbering, the capability tables behind them and the bit-rate rule.
#pragma once

#include <cstdint>

// A codec is named everywhere by one small integer, the row index of every capability table.
// Records store it in one byte, where kNoCodec means "no codec".
using CodecId = int;

namespace Codec {
inline constexpr CodecId MP2 = 0;
inline constexpr CodecId AacLdOld = 1; // retired row, never offered
inline constexpr CodecId Aac = 2; // generic row, never offered
inline constexpr CodecId AacHe = 3;
inline constexpr CodecId AacHeV2 = 4;
inline constexpr CodecId HqSbr = 5;
inline constexpr CodecId EAptx = 6;
inline constexpr CodecId G711A = 7;
inline constexpr CodecId G711U = 8;
inline constexpr CodecId G722 = 9;
inline constexpr CodecId L16 = 10;
inline constexpr CodecId L16Surr = 11;
inline constexpr CodecId Xldc = 12;
inline constexpr CodecId Xldc24 = 13;
inline constexpr CodecId Xldc24Surr = 14;
inline constexpr CodecId XldcS = 18;
inline constexpr CodecId Flac = 19;
inline constexpr CodecId OpusLowDelay = 20;
inline constexpr CodecId OpusVoice = 21;
inline constexpr CodecId OpusAudio = 22;
inline constexpr CodecId L24 = 23;
inline constexpr CodecId L24Surr = 24;
inline constexpr CodecId AacLc = 25;
inline constexpr CodecId AacLd = 26;
inline constexpr CodecId AacLdSurr = 27;
inline constexpr CodecId AacEld = 28;
inline constexpr CodecId AacEldSurr = 29;
inline constexpr CodecId AacEldV2 = 30;
inline constexpr CodecId MP2DualMono = 31;
inline constexpr CodecId FollowCaller = 32; // the send format follows the remote side
inline constexpr CodecId NoEncoding = 33; // receive-only connections
inline constexpr CodecId KeepAlive = 34; // no programme audio, a 12000 bit/s keep-alive
} // namespace Codec

inline constexpr int kCodecCount = 35; // ids 0 to 34
inline constexpr std::uint8_t kNoCodec = 255; // "no codec" in one-byte record fields

// The transport of a connection.
using ProtocolId = int;

namespace Protocol {
inline constexpr ProtocolId Icecast = 0;
inline constexpr ProtocolId Shoutcast = 2;
inline constexpr ProtocolId Rtp = 32;
inline constexpr ProtocolId Sip = 34;
inline constexpr ProtocolId RtpMulticastReceiver = 35;
inline constexpr ProtocolId RtpMulticastSource = 36;
inline constexpr ProtocolId ScRtp = 38;
inline constexpr ProtocolId AvSip = 39;
inline constexpr ProtocolId AvRtp = 40;
inline constexpr ProtocolId ScAvRtp = 41;
inline constexpr ProtocolId SrtTransmitter = 42;
inline constexpr ProtocolId SrtReceiver = 43;
inline constexpr ProtocolId ScSip = 44;
inline constexpr ProtocolId WebTcp = 45;
inline constexpr ProtocolId WebClient = 46;
inline constexpr ProtocolId Rooms = 47;

// The protocols that carry plain RTP with no call signalling (direct, multicast, SRT, web and
// rooms links): they send straight to their destinations and restart like one another.
constexpr bool isRtpWithoutSip(ProtocolId p)
{
    switch (p) {
    case Rtp:
    case RtpMulticastReceiver:
    case RtpMulticastSource:
    case ScRtp:
    case AvRtp:
    case ScAvRtp:
    case SrtTransmitter:
    case SrtReceiver:
    case WebTcp:
    case WebClient:
    case Rooms:
        return true;
    default:
        return false;
    }
}
} // namespace Protocol

// The edition code every caller passes; 0 selects the default table (the station file writer
// looks names up with it and gets the same names).
inline constexpr int kMainEdition = 41;

// One row of a capability table. Both lists end at their first 0.
struct EncoderCapabilities
{
    // Allowed channel counts in the order they are offered. Empty (first entry 0): the codec is
    // not offered in that edition. First entry -1: channels, sample rate and bit rate are not
    // chosen but taken from the other side.
    std::int32_t channels[32];
    // Allowed sample rates in Hz; a first entry of -1 means any rate.
    std::int32_t sampleRates[32];
    // The name shown to users and written to station files, NUL-terminated.
    char name[48];
};

// One entry of a protocol list; a list ends with an entry whose id is -1.
struct ProtocolEntry
{
    std::int32_t id;
    char name[64]; // display name, NUL-terminated
};

// The protocol list of the editions without a list of their own (edition 0 included).
extern const ProtocolEntry AvailableProtocols[];

// Room GetEncoderBitrates needs: at most 13 bit rates and the closing 0.
inline constexpr int kMaxEncoderBitrates = 14;

// The constant row of the codec in the capability table the edition code selects (1, 23, 24:
// the older table; 2: its own; 33, 35, 41: the main table; 43, 47: the default table with a
// mono keep-alive row; any other code: the default table). Valid for the life of the process;
// never null: a codec id outside 0 to 34 gives an empty row (not offered, empty name).
const EncoderCapabilities *GetEncoderCapabilities(int codec, int edition);

// The first entry of the edition's protocol list, in the order the protocols are offered.
const ProtocolEntry *GetProtocols(int edition);

// Writes the bit rates in bit/s allowed for the codec, channel count and sample rate (Hz) into
// out, ends the list with a 0 and returns their number. 0 means the combination is not
// offered; a single entry -1 means any bit rate (codecs without a rule, ids outside 0 to 34).
// out must have room for kMaxEncoderBitrates integers; a null out only counts. A single
// computed value (PCM, XLDC) that is not a positive 32-bit number gives the count 0.
// Any thread; no allocation.
int GetEncoderBitrates(int *out, int codec, int channels, int sampleRate);

// The id of the first row 0 to 34 of the edition's table whose name equals name (ASCII case
// ignored): that id when the row's channel list is not empty, kNoCodec when the row is not
// offered or no row carries the name (a null name included).
int GetCodecIdByName(const char *name, int edition);

// The display name of a protocol id ("" for the ids without one and unknown ids).
const char *GetProtocolName(int protocol);
