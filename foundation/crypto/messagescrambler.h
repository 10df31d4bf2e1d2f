// The keyed scrambler with a CRC check that frames, header extensions and stored texts use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Not a cipher: it hides data from casual reading and detects damage and a wrong key.
// n plain bytes become n + 4 bytes: a format mark 0x01, a random byte, the CRC-16/CCITT-FALSE of
// the plain bytes, and the bytes chained under the key text. Not for concurrent use: one object
// per user and thread. A result stays valid until the next call on the same object: a call whose
// result (with the zero after unscrambled bytes) has the size of the last one overwrites it in
// place, another size may move it. An earlier result may be passed back in as input.
class MessageScrambler
{
public:
    // Derives the key text (the Base64 text of the first 18 bytes, at most 24 characters, with
    // the padding of the full count). A count of 0 or a null key clears the key: both operations
    // then refuse.
    void setKey(const void *key, size_t n);
    // Takes the first 24 bytes of text (all when shorter) as the key text itself, without the
    // Base64 step: the form of older backup archives keyed by a password.
    void setKeyText(const char *text, size_t n);

    // n + 4 bytes, or null without a key, input or bytes.
    const unsigned char *scramble(const void *in, size_t n);
    // m - 4 plain bytes followed by a zero byte, or null without a key or input, for m below 5,
    // a first byte other than 1, or a failed check.
    const unsigned char *unscramble(const void *in, size_t m);
    // Bytes of the last result; 0 after a null result.
    uint32_t outputLength() const { return m_outputLength; }

    const char *keyText() const { return m_keyText; }
    unsigned keyLength() const { return m_keyLength; }

    // CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no final XOR).
    static uint16_t checksum(const unsigned char *data, size_t n);

private:
    std::vector<unsigned char> m_output;
    uint32_t m_outputLength = 0;
    char m_keyText[25] = {};
    unsigned m_keyLength = 0;
};
