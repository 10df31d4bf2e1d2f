// libFuzzer harness: unscrambling arbitrary frames under a key that the input chooses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/crypto/messagescrambler.h"

// Input: byte 0 gives the key length (its value mod 41; 0 means no key), the next bytes are the
// key, the rest is the frame. Every broken promise aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t keyLength = std::min<size_t>(data[0] % 41, size - 1);
    const uint8_t *key = data + 1;
    const uint8_t *frame = key + keyLength;
    const size_t m = size - 1 - keyLength;

    MessageScrambler receiver;
    receiver.setKey(key, keyLength);
    const unsigned char *plain = receiver.unscramble(frame, m);
    if (plain == nullptr) {
        if (receiver.outputLength() != 0) {
            std::abort();
        }
        return 0;
    }
    const size_t n = m - 4;
    if (keyLength == 0 || m < 5 || frame[0] != 0x01 || receiver.outputLength() != n
        || plain[n] != 0) {
        std::abort();
    }
    const std::vector<unsigned char> accepted(plain, plain + n);

    // An accepted frame is what scrambling gives for some random byte: a new scramble of the
    // plain bytes differs from it by one and the same byte everywhere after the mark.
    MessageScrambler sender;
    sender.setKey(key, keyLength);
    const unsigned char *again = sender.scramble(accepted.data(), n);
    if (again == nullptr || sender.outputLength() != m || again[0] != 0x01) {
        std::abort();
    }
    const unsigned difference = again[1] ^ frame[1];
    for (size_t i = 2; i < m; ++i) {
        if ((again[i] ^ frame[i]) != difference) {
            std::abort();
        }
    }

    const unsigned char *back = receiver.unscramble(again, m);
    if (back == nullptr || receiver.outputLength() != n
        || std::memcmp(back, accepted.data(), n) != 0 || back[n] != 0) {
        std::abort();
    }
    return 0;
}
