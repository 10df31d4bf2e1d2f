// G.711 A-law and µ-law: the 48 kHz → 8 kHz encoder with its decimation filter, the decoder and
// the per-sample companding they are built on.
#pragma once

#include <cstdint>

namespace tk {
class G722Encoder;
} // namespace tk

// The input filter of one G.711 or G.722 encoder: the last input samples, rounded to 16 bits, in
// a ring. Made by G711Init or G722Init and freed by the matching exit function; the stream that
// made it is its only user (the encoder thread), so nothing in it is shared or locked.
struct srcG
{
    int position = 0; // the ring slot that receives the next sample, 0 to ringSize - 1
    int *ring = nullptr; // owned; 51 ints for G.711; for G.722 its 27 twice over (54 ints)
    int ringSize = 0;
    tk::G722Encoder *adpcm = nullptr; // owned; the G.722 coder of this stream, null for G.711
};

// A new G.711 encoder state (ring position 0, ring cleared); the argument is not used. Null when
// memory runs out. Call at stream set-up, not on the audio path.
srcG *G711Init(int unused);

// Encodes count mono 48 kHz 32-bit samples (full scale 2^31) into count / 6 code bytes of 8 kHz
// audio, µ-law when muLaw is not 0, A-law when it is 0. Code byte i is written at byte offset i of
// samples; the rest of the buffer is left undefined. Samples past the last whole group of six are
// ignored (nothing of them carries over); only the ring carries over between calls. Returns the
// number of bytes: 0 for a count below 6, a null buffer or state, or a state not made by G711Init.
// Encoder thread; no allocation, locking or logging.
int G711Encode(int muLaw, int *samples, int count, srcG *state);

// Frees a state made by G711Init (ring and record); a null state is ignored. States made by
// G722Init go to G722Exit.
void G711Exit(srcG *state);

// Expands count code bytes into count 8 kHz samples in out (the 16-bit value × 65536), µ-law when
// muLaw is not 0, A-law when it is 0. Returns count; 0 when count is not positive or a buffer is
// null. Keeps no state, so any thread may call it at any time.
int DoG711Dec(int *out, int count, unsigned char *codes, int muLaw);

namespace tk {

// Per-sample companding as the G.191 reference does it. A linear value is 16-bit; values beyond
// -32768 to 32767 saturate to the largest code of their sign. A negative value is coded from its
// ones' complement magnitude (-y - 1).
uint8_t linearToALaw(int y);
uint8_t linearToMuLaw(int y);
// The 16-bit value of a code byte.
int aLawToLinear(uint8_t code);
int muLawToLinear(uint8_t code);

} // namespace tk
