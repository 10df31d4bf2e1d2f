// The engine's configuration record `initlive`, the run-time option numbers `LibOption` and the
// plain records the engine shares with its controller.
#pragma once

#include <cstdint>

struct StationProfile;

// One network path of a stream: 72 bytes; eight of them (576 bytes) form a path list that ends
// at the first entry with port 0.
struct RtpPath
{
    int32_t unused; // not used by the signalling; cleared
    int32_t port; // UDP port; 0 ends the list
    char address[64]; // address text; empty means the session address
};
static_assert(sizeof(RtpPath) == 72, "RtpPath is 72 bytes");

inline constexpr int kRtpPathCount = 8;
inline constexpr int kRtpPathListBytes = kRtpPathCount * static_cast<int>(sizeof(RtpPath));

// Sends one datagram (a whole RTP packet, header included). The buffer is reused as soon as the
// call returns: the callee sends or copies it first, and guards its own destination list.
using SendCallback = void (*)(const unsigned char *data, int length);

// Bytes of the engine's own AAC-config text buffer that `ascText` points at after Init.
inline constexpr int kAscTextBytes = 256;

// The record the controller owns and hands to livelib::Init. Text fields are NUL-terminated
// texts owned by the controller; null and empty both mean "not set". The engine keeps the
// address until Exit. Written-back fields are single aligned 32-bit words (or 8-byte blocks)
// written by one engine thread and only read by the controller.
struct initlive
{
    StationProfile *station; // the station in use; null = none
    int32_t codec; // CodecId of the sending encoder
    int32_t bitRate; // bit/s
    int32_t protocol; // ProtocolId
    const char *destination; // "host:port"; ":port" alone listens as a server
    const char *stunServer;
    const char *userName;
    const char *password; // never traced
    RtpPath sourcePaths[kRtpPathCount]; // local paths for multi-path SIP offers
    const char *mountPoint;
    const char *streamName;
    const char *streamTitle;
    uint8_t compatMode; // 1 = MAYAH-compatible sending
    uint8_t compatCodec; // codec number of the MAYAH header's first block
    int32_t compatBitRate; // bit rate of the MAYAH header's first block
    int32_t sampleRate; // network (codec) rate, Hz
    int32_t channels; // stream channels
    int32_t jitterBuffer; // low 16 bits fixed latency ms, high 16 bits dynamic range ms
    uint8_t dscp;
    uint8_t framesPerPacket; // codec frames per RTP packet (1 to 4; 0 = 1)
    int32_t sourcePathMode;
    const char *extraSdpSendOnly;
    const char *extraSdp;
    const char *displayName;
    int32_t ptime; // ms, for the SDP
    int32_t opusCbr;
    int32_t inputSampleRate; // capture device rate, Hz
    int32_t outputSampleRate; // play-out device rate, Hz
    int32_t monoInput; // stereo-to-mono choice: 2 right, 3 mix, other left
    int32_t auxInputMode; // 2 or 3: the auxiliary input is mixed into the capture
    int32_t auxChannels;
    int32_t inputChannels; // interleaved channels of each capture block
    int32_t outputChannels; // interleaved channels of each play-out block (at least 1)
    int32_t outputLatencyMs; // latency of one play-out block; non-zero enables the monitor delay
    SendCallback sendCallback; // null: nothing is sent
    int32_t editionCode;
    const char *userAgent;
    const char *sipIdentity;
    int32_t accountCount;
    const char *const *accounts;
    int32_t sdpJitterAttributes;
    int16_t meterAttackMs;
    int16_t meterReleaseMs;
    const char *localAddress; // "0.0.0.0" means none
    const char *localAddress6; // "::" means none
    char *ascText; // the engine's AAC-config text (upper-case hex); set by Init
    const char *extensionKeyE; // key of the "EK" extension; null = off
    const char *extensionKeyL; // key of "LK" and of the "LN"/"LP" schedule; null = off
    const char *stationName; // carried in "LN"
    uint8_t remoteFlags[8]; // the "LF" block: mask, 0, 0, packed values, i32 value (LSB first)
    const char *webCode;
    uint32_t receiveFlags; // written back: bit 0 decoding, bit 1 peer not this product, bit 2 IPv6
    int32_t frameSamples; // written back: samples per channel of one encoder frame
    int32_t incomingSampleRate; // written back by the receiver
    int32_t incomingCodec; // written back by the receiver; -1 = none
    int32_t incomingBitRate;
    int32_t incomingChannels;
    int32_t peerSsrc; // written back: SSRC of the last accepted packet, bytes as received
    int32_t receiveState; // written back: low 3 bits = receive state (0 ok, 1 no input, 4 ...)
    RtpPath sipDestination[kRtpPathCount]; // written back: negotiated destination paths
    int32_t remoteVideoPort;
    int32_t videoInputRate;
    uint8_t receivedRemoteFlags[8]; // written back: the peer's "LF" block as received
};

// Run-time options, one int each, given with livelib::setOption.
enum LibOption : int {
    LIBOPT_SIP_TRANSPORT = 0,
    LIBOPT_SIP_IPV6 = 1,
    LIBOPT_SIP_RESERVED = 2,
    LIBOPT_RECEIVE_TIMEOUT = 3,
    LIBOPT_SDP_DIRECTION = 4,
    LIBOPT_DSCP = 5,
    LIBOPT_DNS_SRV = 6,
    LIBOPT_SESSION_TIMER = 7,
    LIBOPT_RECORD_SOURCE = 8,
    LIBOPT_MONITOR_DELAY = 9,
    LIBOPT_UNUSED_10 = 10,
    LIBOPT_DNS_CACHE = 11,
    LIBOPT_ACCEPT_REINVITE = 12,
    LIBOPT_OPUS_FLAGS = 13,
    LIBOPT_SSRC_FILTER = 14,
    LIBOPT_SEND_DELAY = 15,
    LIBOPT_JITTER = 16,
    LIBOPT_STATS_EXTENSION = 17,
    LIBOPT_REPEAT_DELAY = 18,
    LIBOPT_CLEARMODE = 19,
    LIBOPT_RECEIVE_ALERT = 20,
    LIBOPT_RECORDING = 21,
    LIBOPT_CALLBACK_LAST = 22,
    LIBOPT_MPEG_TS = 23,
};
inline constexpr int kLibOptionCount = 24;

// Receive states (low 3 bits of initlive::receiveState).
inline constexpr int kReceiveOk = 0;
inline constexpr int kReceiveNoInput = 1;
inline constexpr int kReceiveTimeout = 4;

// Protocol numbers the engine core and sender switch on.
inline constexpr int kProtoIcecast = 0;
inline constexpr int kProtoShoutcast = 2;
inline constexpr int kProtoRtp = 32;
inline constexpr int kProtoSipA = 34;
inline constexpr int kProtoSipB = 39;
inline constexpr int kProtoSipC = 44;
inline constexpr int kProtoSilentA = 42; // renders: no datagrams through the plain send path
inline constexpr int kProtoSilentB = 43;

inline bool isSipProtocol(int p)
{
    return p == kProtoSipA || p == kProtoSipB || p == kProtoSipC;
}
// Plain RTP protocols whose SSRC may come from the password and that send stop packets.
inline bool isPasswordSsrcProtocol(int p)
{
    return p == 32 || p == 35 || p == 36 || p == 38 || p == 40 || p == 41 || p == 47;
}

// Audio-engine scale: interleaved signed 32-bit samples, full scale 2^31.
// A gain inside the engine is an integer scaled by 2^24 (1.0 = 16777216).
inline constexpr int32_t kUnityGain24 = 16777216;

// Fixed sizes of the core's buffers.
inline constexpr int kWorkBufferSamples = 131072; // 512 KiB of 32-bit samples
inline constexpr int kMonitorRingFrames = 16384;
inline constexpr int kReceivedRingFrames = 16384;
inline constexpr int kSendDelaySamples = 131072;
inline constexpr int kAuxRingSamples = 65536;
inline constexpr int kAuxDelaySamples = 131072;
inline constexpr int kAuxDelayFrames = 9600;
inline constexpr int kMaxPflCodes = 16;
inline constexpr int kMeterChannels = 8;
inline constexpr int kChannelCodeAux = 256; // + n: channel n of the auxiliary input
inline constexpr int kChannelCodeCapture = 512; // + n: channel n of the capture block

// The input-processing record (40 bytes, passed by value).
struct InputEQ
{
    uint16_t frequency[3]; // Hz
    int16_t gain[3]; // tenths of a dB
    uint16_t q[3]; // tenths
    uint8_t reserved1[2];
    int32_t type[3]; // 0 off, 10 low-cut; other types have no effect
    int32_t extraGain; // dB added to both input gains while eqOn is set
    uint8_t eqOn;
    uint8_t processingOn; // 1: DC removal, gain and limiter run even while eqOn is 0
    uint8_t reserved2[2];
};
static_assert(sizeof(InputEQ) == 40, "InputEQ is 40 bytes");
inline constexpr int32_t kEqTypeLowCut = 10;

// Non-zero switches on the crosstalk compensation of the play-out mix.
using OutputProcessing = int;

// File-player routing: 1 = the file replaces the microphone in the sent audio.
using PLAYFILE_HPMODE = int;

// One direction of a connection: nine 32-bit figures.
struct ConnectionQuality
{
    int32_t jitter; // peak jitter as a percentage of the total latency (peer: figure A)
    int32_t errors; // sequence errors (peer: figure B)
    int32_t latencyMs; // total latency
    int32_t repeat; // copies received of one sampled packet
    int32_t packetsPerSecond;
    int32_t buffered; // decoded blocks in use + stored packets
    int32_t lost; // missing packets
    int32_t latencySetting; // configured latency + dynamic latency / 1000, ms
    int32_t peerByte; // value of an "LR"/"SE" extension
};

// One channel of a meter set.
struct levelmeter
{
    int32_t envelope; // smoothed absolute level, 32-bit sample scale
    int32_t peak; // peak hold
    int32_t hold; // samples left before the peak hold falls back
    uint8_t restart; // set by a read: the next update restarts the maximum
    int32_t maximum; // largest envelope since the last read
};

// What the recording tap of the capture entry delivers.
struct RecordTap
{
    int32_t *data;
    int32_t channels;
    int32_t frames;
};
