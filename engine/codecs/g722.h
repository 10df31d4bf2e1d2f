// G.722 at 64 kbit/s: the 48 kHz encoder with its 3:1 decimation filter, the decoder, and the
// sub-band ADPCM coder at its own 16 kHz rate on which both are built.
#pragma once

#include <cstdint>

#include "engine/codecs/g711.h"

// A new G.722 encoder: the input-filter state (ring position 0, ring cleared) with the stream's
// own ADPCM coder in its reset state. Each call makes an independent stream. Null when memory
// runs out. Call at stream set-up, not on the audio path.
srcG *G722Init();

// Encodes count mono 48 kHz 32-bit samples (full scale 2^31) into count / 6 bytes (one byte per
// pair of 16 kHz samples). Byte i is written at byte offset i of samples; the rest of the buffer
// is left undefined. Samples past the last whole group of six are ignored. Returns the number of
// bytes: 0 for a count below 6, a null buffer or state, or a state not made by G722Init. Encoder
// thread; no allocation, locking or logging.
int G722Encode(int *samples, int count, srcG *state);

// Frees a state made by G722Init (ring, coder and record); a null state is ignored.
void G722Exit(srcG *state);

// Resets the process's one G.722 decoder (on every decoder set-up). Call it under the same lock
// as DoG722Dec: the decoder has a single state for the whole process.
void G722DecInit();

// Decodes count bytes into 2 × count 16 kHz samples in out: each decoded 16-bit value × 2^16,
// the level a peer's decoder gives the same stream. Every byte value is a valid
// code. Returns 2 × count; 0 when count is not positive or a buffer is null.
int DoG722Dec(int *out, int count, unsigned char *codes);

namespace tk {

// The ADPCM state of one band: scale factor, predictor coefficients and delay lines.
struct G722Band
{
    int nb = 0; // log scale factor
    int det = 0; // quantiser step
    int s = 0; // predicted value (pole plus zero section)
    int sz = 0; // zero-section prediction
    int a[3] = {}; // pole coefficients a[1], a[2]
    int b[7] = {}; // zero coefficients b[1] to b[6]
    int d[7] = {}; // quantised differences, d[0] the newest
    int p[3] = {}; // signs of the partial reconstructions (-1 negative, else 0), p[0] the newest
    int r[3] = {}; // reconstructed signal doubled (saturated to 16 bits), r[0] the newest
};

// The G.722 mode-1 (64 kbit/s) encoder at 16 kHz, bit-exact with the ITU-T reference: transmit
// QMF, 6-bit lower-band and 2-bit higher-band ADPCM. Plain data; one per stream; not thread-safe.
class G722Encoder
{
public:
    G722Encoder() { reset(); }
    // The reset state of the standard (all 0, lower step 32, higher step 8).
    void reset();
    // Codes two consecutive 16-bit samples (x1 the earlier) into one byte: IH << 6 | IL.
    // Inline, defined with the loops that call it in g722.cpp (only that file may call it).
    inline uint8_t encodePair(int x1, int x2);
    // Codes count 16 kHz samples into count / 2 bytes; an odd last sample is ignored. Returns
    // the number of bytes; 0 when count is below 2 or a buffer is null.
    int encode(const int16_t *pcm, int count, uint8_t *codes);

private:
    // Transmit QMF delay line: the 24 values from m_qmfAt on, the newest first, in a longer
    // buffer so that a new pair is written, not shifted in.
    static constexpr int kQmfBuffer = 64;
    int m_qmf[kQmfBuffer] = {};
    int m_qmfAt = kQmfBuffer - 22;
    G722Band m_low;
    G722Band m_high;
};

// The G.722 mode-1 decoder at 16 kHz: inverse quantisers, adaptation and receive QMF. Outputs
// are 16-bit values (the band signals inside stay within the standard's 15-bit range). Plain
// data; not thread-safe.
class G722Decoder
{
public:
    G722Decoder() { reset(); }
    void reset();
    // Decodes one byte into two consecutive 16 kHz values, first the earlier. Inline, defined
    // with the loops that call it in g722.cpp (only that file may call it).
    inline void decodeByte(uint8_t code, int &first, int &second);
    // Decodes count bytes into 2 × count values; returns 2 × count, 0 for a bad count or buffer.
    int decode(const uint8_t *codes, int count, int16_t *pcm);

private:
    // Receive QMF delay lines (lower minus and lower plus higher band): the 12 values from
    // m_qmfAt on, the newest first, in a longer buffer so that a new value is written, not
    // shifted in. The bands stay within 15 bits, so their sum and difference fit 16.
    static constexpr int kQmfBuffer = 64;
    int16_t m_xd[kQmfBuffer] = {};
    int16_t m_xs[kQmfBuffer] = {};
    int m_qmfAt = kQmfBuffer - 12;
    G722Band m_low;
    G722Band m_high;
};

} // namespace tk
