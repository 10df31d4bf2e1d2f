// Multichannel XLDC-24: several independent 24-bit mono and stereo coders side by side, their
// blocks concatenated group by group in each packet.
#pragma once

#include "engine/codecs/xldc.h"

namespace tk {

// The channel groups of a multichannel stream, in packet order: 6 surround channels as 1+2, 3,
// 4, 5+6; 8 as 1+2, 3, 4, 5+6, 7+8; any other count above 2 as one mono group per channel.
struct XldcGroups
{
    int count = 0;
    int width[8] = {}; // 1 or 2 channels
    int firstChannel[8] = {}; // 0-based channel of the group's first (left) channel
};

// surround: the grouping of "XLDC24-SURR" (6 or 8 channels); otherwise one mono group per
// channel. count 0 for channels outside 3 to 8, or surround with another count than 6 or 8.
XldcGroups xldcGroups(int channels, bool surround);

// Encodes a multichannel stream with one 24-bit coder per group. Not thread-safe.
class XldcMultiEncoder
{
public:
    XldcMultiEncoder() = default;
    ~XldcMultiEncoder();
    XldcMultiEncoder(const XldcMultiEncoder &) = delete;
    XldcMultiEncoder &operator=(const XldcMultiEncoder &) = delete;

    // Opens the coders; false for a layout xldcGroups refuses or when memory runs out. Set-up
    // only (allocates).
    bool open(int channels, bool surround);
    void close();
    // Bytes of one 32-frame block of all groups.
    int bytesPerBlock() const { return m_bytesPerBlock; }
    // Codes the whole 32-frame blocks of frames interleaved 32-bit frames, group after group
    // (each group's blocks together), into out (room for outCapacity bytes). Returns the bytes
    // written; 0 when closed, on bad arguments or too little room.
    int encode(const int *samples, int frames, unsigned char *out, int outCapacity);

private:
    XldcGroups m_groups;
    int m_channels = 0;
    int m_bytesPerBlock = 0;
    xldcencoder *m_coders[8] = {};
    int m_scratch[64] = {};
};

// Decodes what XldcMultiEncoder codes: the packet is cut into one part per group of u blocks
// each, u = bytes / bytesPerBlock(). Not thread-safe.
class XldcMultiDecoder
{
public:
    XldcMultiDecoder() = default;
    ~XldcMultiDecoder();
    XldcMultiDecoder(const XldcMultiDecoder &) = delete;
    XldcMultiDecoder &operator=(const XldcMultiDecoder &) = delete;

    bool open(int channels, bool surround);
    void close();
    int bytesPerBlock() const { return m_bytesPerBlock; }
    // Decodes into interleaved 32-bit samples at 28-bit scale (room for outCapacity samples).
    // Returns the frames decoded; 0 when closed, on bad arguments or too little room.
    int decode(const unsigned char *data, int bytes, int *out, int outCapacity);

private:
    XldcGroups m_groups;
    int m_channels = 0;
    int m_bytesPerBlock = 0;
    xldcdecoder *m_coders[8] = {};
    int m_scratch[64] = {};
};

} // namespace tk
