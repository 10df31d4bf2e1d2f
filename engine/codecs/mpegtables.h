// Constant tables of MPEG-1/2 audio Layer II: bit rates, sample rates, the allocation tables and
// quantisation classes, scale factors, and the fixed-point tables of our encoder's filterbank.
#pragma once

#include <cstdint>

namespace tk::mpeg {

// Bit rates in kbit/s by header index 0..15 (0 free format, 15 forbidden: both 0 here).
// MPEG-1 per layer (index 0 = Layer I), and the lower-sampling-frequency table of Layers II and
// III (also used for Layer I of the lower rates by our parser, as the decoders do).
extern const int kBitRateMpeg1[3][16];
extern const int kBitRateLsf[16];
// Sample rates by header index 0..2 (3 is reserved): MPEG-1 and lower sampling frequencies.
extern const int kSampleRateMpeg1[3];
extern const int kSampleRateLsf[3];

// One quantisation class (1..17; 0 means no bits).
struct QuantClass
{
    int steps;
    bool grouped;
    int bitsPerCode; // per sample, or per group of three when grouped
    int snrCb; // signal-to-noise ratio in centibels
    int a; // A x 32768
    int b; // B x 32767
    int shift;
    int topBit;
};
extern const QuantClass kQuantClasses[18];

// One allocation table: the subband limit, the allocation-field width per subband and the
// class of every allocation index.
struct AllocTable
{
    int sblimit;
    uint8_t nbal[32];
    uint8_t cls[32][16];
};
// 0..3: the MPEG-1 tables for high rates (27 subbands), high rates at 44.1/32 kHz (30), low
// rates (8) and low rates at 32 kHz (12); 4: the lower-sampling-frequency table (30).
extern const AllocTable kAllocTables[5];

// Layer II scale factors 2 x 2^(-j/3) x 2^23, truncated; entry 63 is 8.
extern const int32_t scalefactori[64];
// The analysis window x 2^19 (index 0 applies to the newest sample).
extern const int16_t enwindowi[512];
// filteri[k][i] = 4096 cos((2k + 1) i pi / 64), truncated.
extern const int32_t filteri[16][32];
// (20 log10(scalefactor x 32768) - 10) x 100, truncated: the level of a scale factor in cB.
extern const int16_t multiplei[64];

// Tables of the masking model (psychoacoustic model 1 in integer form).
// window[i] = 16384 sqrt(8/3) 0.5 (1 - cos(2 pi i / 1024)), truncated.
extern const int16_t (&window)[1024];
// dbtablei[i] = 1000 log10(1 + 10^(-i/100)), truncated: what to add to the larger of two levels
// (cB) that differ by i tenths of a dB.
extern const int32_t (&dbtablei)[1000];
// powtable[i] = 32768 x 10^(-i/100), truncated.
extern const uint16_t (&powtable)[100];
// Hartley-transform twiddles, one group per butterfly: cos t, sin t, cos 2t, sin 2t x 16384,
// truncated, for the stages of 4, 16, 64 and 256 (t = i pi / (2 x stage), i = 1 .. stage / 2 - 1).
constexpr int kTwiddleGroups = 1 + 7 + 31 + 127;
extern const int16_t (&integertables)[kTwiddleGroups][4];

// The masking model's frequency grid for one sample rate: the analysed spectral lines (of 512),
// their critical-band rate (centibark) and threshold in quiet (cB, full scale at 96 dB), and the
// critical bands as ranges of lines.
struct PsyBands
{
    static constexpr int kMaxEntries = 136;
    static constexpr int kMaxBands = 28;
    int count = 0;
    int16_t line[kMaxEntries] = {};
    int32_t bark[kMaxEntries] = {};
    int32_t quiet[kMaxEntries] = {};
    int16_t entryOfLine[512] = {}; // the last entry at or below each line
    int bands = 0;
    int16_t bandStart[kMaxBands + 1] = {}; // band b covers lines bandStart[b] .. bandStart[b+1]-1
};
// By sample-rate index (0 = 44100, 1 = 48000, 2 = 32000, 3 = 22050, 4 = 24000, 5 = 16000 Hz).
const PsyBands &psyBands(int rateIndex);

// The frame length in bytes of an MPEG audio header (b: its 4 bytes), 0 when the header is not
// valid: no sync, reserved version, layer, bit-rate or sample-rate values, or free format.
// samplesPerFrame, sampleRate, bitRate (bit/s), layer (1..3) and lsf are set when non-null.
struct HeaderInfo
{
    int layer = 0;
    bool lsf = false;
    bool crc = false;
    bool padding = false;
    int bitRateIndex = 0;
    int bitRate = 0;
    int sampleRate = 0;
    int mode = 0; // header mode bits: 0 stereo, 1 joint, 2 dual, 3 single channel
    int modeExt = 0;
    int samplesPerFrame = 0;
    int frameBytes = 0;
};
bool parseHeader(const unsigned char *b, HeaderInfo *info);

} // namespace tk::mpeg
