// Opus encoder and decoder of one stream over libopus: the fixed choice of library settings,
// the conversion between engine samples (32-bit, full scale 2^31) and the library's 16-bit
// samples, and the frame lengths Opus accepts.
#pragma once

#include <cstdint>

struct OpusEncoder;
struct OpusDecoder;

namespace tk {

// The largest Opus frame: 120 ms at 48 kHz, per channel.
constexpr int kOpusMaxFrameSamples = 5760;
// The largest packet the encoder is allowed to write.
constexpr int kOpusMaxPacketBytes = 1276;

// One Opus encoder. Each stream owns its own; no state is shared between objects. Not
// thread-safe: one thread (the encoder thread) uses a given object at a time.
class OpusStreamEncoder
{
public:
    OpusStreamEncoder() = default;
    ~OpusStreamEncoder();
    OpusStreamEncoder(const OpusStreamEncoder &) = delete;
    OpusStreamEncoder &operator=(const OpusStreamEncoder &) = delete;

    bool isOpen() const { return m_encoder != nullptr; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Used only by the functions below.
    ::OpusEncoder *m_encoder = nullptr;
    int m_sampleRate = 0;
    int m_channels = 0;
    int16_t m_input[kOpusMaxFrameSamples * 2] = {};
};

// One Opus decoder (always 48 kHz output). Each stream owns its own. Not thread-safe.
class OpusStreamDecoder
{
public:
    OpusStreamDecoder() = default;
    ~OpusStreamDecoder();
    OpusStreamDecoder(const OpusStreamDecoder &) = delete;
    OpusStreamDecoder &operator=(const OpusStreamDecoder &) = delete;

    bool isOpen() const { return m_decoder != nullptr; }
    // The channel count taken from the first packet (0 while closed).
    int channels() const { return m_channels; }

    // Used only by the functions below.
    ::OpusDecoder *m_decoder = nullptr;
    int m_channels = 0;
    int16_t m_output[kOpusMaxFrameSamples * 2] = {};
};

// True when frameSamples (per channel) is a frame length Opus codes at sampleRate: 2.5, 5, 10,
// 20, 40 or 60 ms.
bool isOpusFrameLength(int frameSamples, int sampleRate);

// The frame length (samples per channel) for a packet time in ms taken from a remote SDP: the
// longest accepted length not above ptimeMs (2.5 ms below 5 ms, 60 ms above 60 ms), so that an
// odd or hostile ptime can neither make the encoder fail nor overrun a buffer. ptimeMs 0 or
// less gives defaultSamples. sampleRate must be an Opus rate (8000, 12000, 16000, 24000, 48000);
// any other rate gives defaultSamples.
int OpusFrameLength(int ptimeMs, int sampleRate, int defaultSamples);

} // namespace tk

// Opens (or reopens) enc. flags bits 0-1: 0 restricted low delay, 1 VoIP, 2 and 3 audio; bit 2
// DTX; bits 3-9 expected packet loss in percent (above 100 taken as 100); bit 10 constant bit rate
// (otherwise variable). bitRate in bit/s. When libopus refuses the set-up the encoder stays closed.
void OpusInit(
    tk::OpusStreamEncoder &enc, int sampleRate, unsigned bitRate, int channels, unsigned flags);

// Encodes frameSize × channels interleaved 32-bit samples (their upper 16 bits) into one packet
// written over the start of samples. The packet is at most 1276 bytes and never longer than the
// samples' own frameSize × channels × 4 bytes. Returns the packet length in bytes or a negative
// Opus error (also for a closed encoder, a channel count other than the encoder's, or a frame
// length Opus does not accept at the encoder's rate).
int OpusEncode(tk::OpusStreamEncoder &enc, int *samples, int frameSize, int channels);

// Closes enc (nothing happens when it is closed).
void OpusExit(tk::OpusStreamEncoder &enc);

// Opens (or reopens) dec at 48000 Hz with the channel count of the first packet and returns
// that count (1 or 2); 0 (decoder closed) for an empty packet or when libopus fails.
int OpusDecInit(tk::OpusStreamDecoder &dec, const unsigned char *packet, int length);

// Decodes one packet (a null packet or length 0 conceals one lost frame of 20 ms) into out as
// 32-bit samples (16-bit output shifted left by 16). outCapacity is the room in out in samples;
// channels must equal the decoder's channel count. Returns the samples per channel, 0 on any
// error, a closed decoder or too little room.
int OpusDecode(tk::OpusStreamDecoder &dec, int *out, int outCapacity, int length, int channels,
    const unsigned char *packet);

// Closes dec (nothing happens when it is closed).
void OpusDecExit(tk::OpusStreamDecoder &dec);
