// Fuzz harness: MIDI input of any kind, in pieces of any size, through the System Exclusive
// assembler into the partner interface's decoder.
#include <cstddef>
#include <cstdint>

#include "app/controller/midi/zunomidi.h"

namespace {
void decode(void *context, const unsigned char *message, int size)
{
    static_cast<ZunoMidi *>(context)->decodeSysex(message, size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZunoMidi state;
    SysexAssembler assembler(&decode, &state);
    // The first byte chooses the piece size, so messages are split at every position.
    const size_t piece = size > 0 ? (data[0] % 17) + 1 : 1;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = (size - at) < piece ? (size - at) : piece;
        assembler.feed(data + at, int(n));
    }
    state.decodeSysex(data, int(size));
    return 0;
}
