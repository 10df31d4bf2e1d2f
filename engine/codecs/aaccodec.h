// AAC encoder and decoder of one stream over fdk-aac: AAC-LC, HE-AAC, HE-AACv2, AAC-LD, AAC-ELD
// and AAC-ELDv2 with raw, ADTS, LATM and LOAS transport.
#pragma once

#include <cstdint>

struct AACENCODER;
struct AAC_DECODER_INSTANCE;

namespace tk {

// The largest decoded frame: 8 channels of 2048 samples.
constexpr int kAacMaxFrameSamples = 2048 * 8;

// One AAC encoder. Each stream owns its own; not thread-safe (one encoding thread at a time).
class AacStreamEncoder
{
public:
    AacStreamEncoder() = default;
    ~AacStreamEncoder();
    AacStreamEncoder(const AacStreamEncoder &) = delete;
    AacStreamEncoder &operator=(const AacStreamEncoder &) = delete;

    bool isOpen() const { return m_encoder != nullptr; }
    // Samples per channel of one frame, and the encoder's delay in samples per channel.
    int frameLength() const { return m_frameLength; }
    int delay() const { return m_delay; }
    int channels() const { return m_channels; }

    // Used only by the functions below.
    AACENCODER *m_encoder = nullptr;
    int m_channels = 0;
    int m_frameLength = 0;
    int m_delay = 0;
    uint8_t m_config[64] = {};
    int m_configSize = 0;
};

// One AAC decoder. Each stream owns its own; not thread-safe (one decoding thread at a time).
class AacStreamDecoder
{
public:
    AacStreamDecoder() = default;
    ~AacStreamDecoder();
    AacStreamDecoder(const AacStreamDecoder &) = delete;
    AacStreamDecoder &operator=(const AacStreamDecoder &) = delete;

    bool isOpen() const { return m_decoder != nullptr; }

    // Used only by the functions below.
    AAC_DECODER_INSTANCE *m_decoder = nullptr;
    int m_lastError = 0;
    // Bit/s of the input of the last call that decoded something (its bytes over the audio they
    // gave), and the samples per channel of the last decoded frame.
    int m_bitRate = 0;
    int m_frameSize = 0;
    int16_t m_pcm[kAacMaxFrameSamples] = {};
};

} // namespace tk

// Opens enc (closing an open one first). type: 0 AAC-LC (as MPEG-2 AAC-LC), 1 AAC-LD, 2 HE-AAC,
// 3 HE-AACv2, 4 AAC-ELD, 5 AAC-ELDv2. channels 1 to 6 or 8 (AAC-ELDv2 always codes 2). bitRate
// in bit/s; frameLength in samples per channel (0 = the library's default, else 480 or 512 for
// the low-delay types). transport 1 raw, 2 LOAS, 3 LATM, 4 ADTS; any other value the type's
// default (ADTS for AAC-LC and HE-AAC, LOAS for the low-delay types). Returns 0 on success, 1
// on failure (the encoder is then closed).
int FdkAACEncLibInit(tk::AacStreamEncoder &enc, int sampleRate, unsigned type, int channels,
    int bitRate, int frameLength, int transport);

// Encodes count interleaved 16-bit samples (any number; the encoder buffers what does not yet
// make a frame) and writes every finished frame, one after another, to out. At most
// outCapacity bytes are written; a frame that does not fit is dropped. Returns the number of
// bytes written, 0 when the encoder is closed or fails.
int FdkAACEncLibEnc(tk::AacStreamEncoder &enc, const int16_t *input, int count, unsigned char *out,
    int outCapacity);

// Points *config at the AudioSpecificConfig bytes of the open encoder and returns their length;
// 0 when the encoder is closed.
int FdkAACEncGetASC(const tk::AacStreamEncoder &enc, const unsigned char **config);

// Closes enc; returns the library's result (0 also when it was closed).
int FdkAACEncLibExit(tk::AacStreamEncoder &enc);

// Opens dec (closing an open one first) for transport type 0 ADTS, 1 LOAS or 2 raw access
// units; for raw, ascHex is the AudioSpecificConfig as hexadecimal text (at most 32 bytes are
// taken; an odd last digit stands alone). Returns 0 on success; 1 when the decoder could not be
// opened or the configuration was refused (dec closed); any other type is returned unchanged
// and nothing is opened.
int FdkAACDecLibInit(tk::AacStreamDecoder &dec, int type, const char *ascHex);

// Decodes every frame in count input bytes, appending the frames' samples (16-bit output shifted
// left by 16, interleaved) to out, which has room for outCapacity samples; a frame that does not
// fit ends the call and is dropped. mode 1 clears the decoder history first, mode 2
// conceals one lost frame (the input is not used). Returns the samples per channel
// of all decoded frames; 0 for empty input or nothing decoded; -1 when the input could not be
// buffered, -2 when the input was too short for a frame, -3 on a decoder error.
int FdkAACDecLibDec(tk::AacStreamDecoder &dec, int *out, int outCapacity, const unsigned char *in,
    int count, int mode);

// Reads the stream information of the last decoded frame. Any out-parameter may be null.
// flags: 0x40000 with MPEG Surround, else 0x8000 with parametric stereo, else 0. bitRate: the
// library's figure when it gives one, else the input's own rate over the last decoding call
// (transport headers included). Returns the last decoder error, 0 when the decoder is closed.
int FdkAACDecGetInfo(const tk::AacStreamDecoder &dec, int *channels, int *sampleRate, int *aot,
    int *flags, int *bitRate);

// Samples per channel of the last decoded frame (2048 or 1920 with SBR in a 1024 or 960 core);
// 0 before the first frame or when the decoder is closed.
int FdkAACDecFrameSize(const tk::AacStreamDecoder &dec);

// Closes dec.
void FdkAACDecLibExit(tk::AacStreamDecoder &dec);
