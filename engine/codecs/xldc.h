// XLDC: the low-delay block-adaptive differential codec. Blocks of 32 samples per channel code
// into a fixed number of bytes (21 16-bit mono, 41 16-bit stereo, 23 24-bit mono, 45 24-bit
// stereo); each block is decoded with the state its predecessor left.
#pragma once

#include <cstdint>

// The state of one XLDC encoder (also the speech encoder, see xldcspeech.h). Plain record,
// made by XLDCEncInit or XLDCSpchEncInit, freed by XLDCEncExit; one per coded stream.
struct xldcencoder
{
    int channels = 1; // 1 or 2
    int bits = 16; // 16, 24, or 0 for the speech coder
    int errorFeedback[2] = {}; // carried into the next block's first value
    int samplesPerBlock = 32;
    int bytesPerBlock = 21;
    int lastSample[2] = {}; // final (shifted) input sample of the previous block
    int emphasis[2] = { 1, 1 }; // 0: previous block without emphasis; otherwise with
    int16_t ring[27] = {}; // speech coder: decimation ring
    int ringPos = 0; // speech coder: next write position, 0 to 26
};

// The state of one XLDC decoder. Made by XLDCDecInit or XLDCSpchDecInit, freed by XLDCDecExit.
// The filter states are 64-bit so that no block, however hostile, can overflow them.
struct xldcdecoder
{
    int channels = 1;
    int bits = 16; // 16, 24, or 0 for the speech coder
    int samplesPerBlock = 32;
    int bytesPerBlock = 21;
    int64_t filter[2] = {}; // output smoothing state
    int64_t deemphasis[2] = {}; // de-emphasis state
};

// A new encoder: bits 24 selects the 24-bit coders, any other value the 16-bit ones; channels 2
// stereo, any other value mono. Null when memory runs out. Stream set-up only (allocates).
xldcencoder *XLDCEncInit(int channels, int bits);
// Frees an encoder; null is ignored.
void XLDCEncExit(xldcencoder *enc);

// 16-bit coders: codes the whole 32-frame blocks of count interleaved samples (channels ×
// frames) and writes the code bytes over the beginning of samples (block k at byte offset k ×
// bytes per block). Returns the number of bytes; 0 for a null or 24-bit encoder, null samples or
// a count below one block. Audio thread: no allocation.
int XLDCEncode(short *samples, int count, xldcencoder *enc);
// 24-bit coders over 32-bit engine samples (their upper 24 bits); as XLDCEncode.
int XLDC24Encode(int *samples, int count, xldcencoder *enc);

// A new decoder for channels (2 stereo, else mono) and bits (24 or 16). Null when memory runs
// out. Stream set-up only.
xldcdecoder *XLDCDecInit(int channels, int bits);
// Frees a decoder (any XLDC decoder, also the speech one); null is ignored.
void XLDCDecExit(xldcdecoder *dec);

// Decodes the complete blocks in bytes into interleaved 16-bit samples, 32 frames per block, as
// many blocks as fit in outCapacity samples; trailing bytes are ignored. Every byte pattern is a
// valid block. Returns the number of frames; 0 with fewer than 2 bytes, null arguments or a
// decoder of another kind.
int XLDCDecode(const unsigned char *data, short *out, int bytes, xldcdecoder *dec, int outCapacity);
// The 24-bit form: outputs at 28-bit scale (within ±0x7FFF000; × 16 gives the engine scale).
int XLDC24Decode(const unsigned char *data, int *out, int bytes, xldcdecoder *dec, int outCapacity);

// One block each: 32 frames of interleaved input, the block's bytes, the coder's state.
void MonoHQCompress(const short *samples, unsigned char *out, xldcencoder *enc);
void StereoHQCompress(const short *samples, unsigned char *out, xldcencoder *enc);
void MonoHQ24Compress(const int *samples, unsigned char *out, xldcencoder *enc);
void StereoHQ24Compress(const int *samples, unsigned char *out, xldcencoder *enc);
void MonoHQDecompress(const unsigned char *data, short *out, xldcdecoder *dec);
void StereoHQDecompress(const unsigned char *data, short *out, xldcdecoder *dec);
void MonoHQ24Decompress(const unsigned char *data, int *out, xldcdecoder *dec);
void StereoHQ24Decompress(const unsigned char *data, int *out, xldcdecoder *dec);

namespace tk::xldc {

// The parameters that tell the block coders of the family apart.
struct CoderShape
{
    int samples; // per block and channel
    int firstBits; // width of the first value field
    uint32_t stepLimit; // largest step field
    int stepShiftLow; // S = (E >> stepShiftLow) + (E >> (stepShiftLow + 1 or 2))
    int deltaMin; // delta range
    int deltaMax;
    bool speech; // emphasis decision by the speech coder's factors
};

// The fields of one channel of one block.
struct ChannelCode
{
    int first = 0;
    uint32_t step = 0;
    int emphasis = 0;
    int delta[96] = {}; // delta[i] for samples 1 to samples - 1 (index 0 unused)
};

// Codes one channel of one block (x: samples values, already at the coder's scale) and
// updates that channel's encoder state.
void encodeChannel(const int *x, const CoderShape &shape, int &errorFeedback, int &lastSample,
    int &emphasisState, ChannelCode &code);

// Rebuilds the reconstruction v[0..samples-1] of one channel from its fields (64-bit: hostile
// fields cannot overflow).
void reconstruct(const ChannelCode &code, int samples, int64_t *v);

} // namespace tk::xldc
