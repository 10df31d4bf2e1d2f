// XLDC speech coder: mono speech at 9600 Hz in blocks of 96 samples (10 ms) of 64 bytes, with a
// 5:1 decimation filter that takes 48 kHz engine audio.
#pragma once

#include "engine/codecs/xldc.h"

// The 27 taps of the 5:1 decimation filter (scale 32768, sum 32711), built once on first use.
const int *XLDCSpchfirtab();

// Builds the decimation filter and makes a speech encoder (XLDCSpchEncInit). Set-up only.
xldcencoder *XLDCSpchEncInitL();
// A new speech encoder (ring cleared, emphasis state 1); freed with XLDCEncExit. Null when memory
// runs out.
xldcencoder *XLDCSpchEncInit();

// Decimates count mono 48 kHz 32-bit samples to count / 5 samples and codes their whole 96-sample
// blocks; the bytes (64 per block) are written over the beginning of samples. Returns the number
// of bytes; 0 for a null or non-speech encoder, null samples or fewer than 5 samples (the
// decimation state still advances for every whole group of five). Audio thread: no allocation.
int XLDCSpchEncodeL(int *samples, int count, xldcencoder *enc);
// Codes the whole 96-sample blocks of count 9600 Hz 16-bit samples, block k's 64 bytes at byte
// offset 64 × k of samples. Returns the number of bytes; 0 for a null encoder or count <= 0.
int XLDCSpchEncode(short *samples, int count, xldcencoder *enc);
// Codes one block of 96 samples into 64 bytes.
void MonoSpchCompress(const short *samples, unsigned char *out, xldcencoder *enc);

// A new speech decoder; freed with XLDCDecExit.
xldcdecoder *XLDCSpchDecInit();
// Decodes the complete 64-byte blocks in bytes, 96 samples each, as many as fit in outCapacity
// samples; trailing bytes are ignored; every byte pattern is a valid block. Returns the number of
// samples; 0 with fewer than 2 bytes, null arguments or a decoder of another kind.
int XLDCSpchDecode(
    const unsigned char *data, short *out, int bytes, xldcdecoder *dec, int outCapacity);
// Decodes one 64-byte block into 96 samples.
void MonoSpchDecompress(const unsigned char *data, short *out, xldcdecoder *dec);
