// MPEG audio decoding (Layers I to III, MPEG-1 and the lower sampling frequencies) over libmad,
// one frame at a time from a fixed input buffer, to 16-bit interleaved samples. Each decoder
// object has its own libmad state: one thread per object.
#pragma once

#include <cstdint>
#include <memory>

namespace tk {

class MPDecoder
{
public:
    // The longest frame (Layer I at 448 kbit/s and 32 kHz with padding: 1684 bytes; Layer II at
    // 384 kbit/s and 32 kHz with padding: 1729) fits with the next header and room to spare;
    // everything past the frame reads as zeros.
    static constexpr int kMaxFrameBytes = 2048;
    static constexpr int kInputBytes = 8192;
    static constexpr int kMaxOutputSamples = 1152 * 2;
    static constexpr int kLookAhead = 8;

    MPDecoder();
    ~MPDecoder();
    MPDecoder(const MPDecoder &) = delete;
    MPDecoder &operator=(const MPDecoder &) = delete;

    // Opens the decoder for the stream whose first frame header is at frame (4 bytes are read).
    // Nothing happens while open. Returns false (and stays closed) for a header that is not a
    // valid MPEG audio header.
    bool MPDecInit(const unsigned char *frame);
    // Decodes the frame at the start of mpdecinbuf (the caller copies the frame there, followed
    // by the first kLookAhead bytes of the next frame where there is one: Layer III reads the
    // next frame's header and the start of its side information). Writes interleaved
    // 16-bit samples to out (room for kMaxOutputSamples) and returns the samples per channel; 0
    // when the decoder is closed, the header is not valid or the frame could not be decoded
    // (counted in errorCount and traced). Afterwards the next header is at the start.
    int DoMPDec(int16_t *out);
    void MPDecExit();
    // The frame length of the header at the start of mpdecinbuf; a header that is not valid
    // (or would not fit the buffer) leaves the previous length in force and returns it.
    int GetMfb();

    bool isOpen() const { return mpdecisinit != 0; }
    int errorCount() const { return m_errors; }
    // libmad's conversion of one fixed-point sample to 16 bits, with clipping.
    static int16_t toPcm16(int32_t sample);

    unsigned char mpdecinbuf[kInputBytes] = {};
    int32_t mp2framenrbyte = 0;
    int mad_layer = 0;
    int StereoMode = 0; // 0 mono, 1 dual channel, 2 joint stereo, 3 stereo
    int mp2bitratehz = 0;
    int samplerate = 0;
    int CRC = 0;
    int mp2BitRate = 0;

private:
    struct Mad;
    bool parse(bool *valid);

    int mpdecisinit = 0;
    int m_errors = 0;
    std::unique_ptr<Mad> m_mad;
};

} // namespace tk
