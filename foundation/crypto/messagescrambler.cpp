// The keyed scrambler: key text derivation, CRC-16/CCITT-FALSE, scramble and unscramble.
#include "foundation/crypto/messagescrambler.h"

#include <QRandomGenerator>
#include <array>
#include <cstring>
#include <functional>
#include <limits>

namespace {

constexpr char kBase64Alphabet[]
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Only this many key bytes reach the key text (24 characters).
constexpr size_t kMaxKeyBytes = 18;
constexpr unsigned char kFormatMark = 0x01;
// Mark, random byte and two check bytes.
constexpr size_t kOverhead = 4;

constexpr std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> table {};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t value = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x8000) ? static_cast<uint16_t>((value << 1) ^ 0x1021)
                                     : static_cast<uint16_t>(value << 1);
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

// True when p points into the bytes of buffer, whose storage the call is about to reuse.
bool pointsInto(const void *p, const std::vector<unsigned char> &buffer)
{
    if (buffer.empty()) {
        return false;
    }
    const auto *byte = static_cast<const unsigned char *>(p);
    const std::less<const unsigned char *> before;
    return !before(byte, buffer.data()) && before(byte, buffer.data() + buffer.size());
}

} // namespace

void MessageScrambler::setKeyText(const char *text, size_t n)
{
    std::memset(m_keyText, 0, sizeof m_keyText);
    m_keyLength = 0;
    if (text == nullptr) {
        return;
    }
    const size_t used = n < sizeof m_keyText - 1 ? n : sizeof m_keyText - 1;
    std::memcpy(m_keyText, text, used);
    m_keyLength = static_cast<unsigned>(used);
}

void MessageScrambler::setKey(const void *key, size_t n)
{
    std::memset(m_keyText, 0, sizeof m_keyText);
    m_keyLength = 0;
    if (key == nullptr || n == 0) {
        return;
    }

    const auto *bytes = static_cast<const unsigned char *>(key);
    const size_t used = n < kMaxKeyBytes ? n : kMaxKeyBytes;
    unsigned length = 0;
    for (size_t i = 0; i < used; i += 3) {
        // Bits of missing bytes in the last group count as zero.
        const unsigned b0 = bytes[i];
        const unsigned b1 = i + 1 < used ? bytes[i + 1] : 0u;
        const unsigned b2 = i + 2 < used ? bytes[i + 2] : 0u;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        m_keyText[length++] = kBase64Alphabet[(group >> 18) & 0x3F];
        m_keyText[length++] = kBase64Alphabet[(group >> 12) & 0x3F];
        m_keyText[length++] = kBase64Alphabet[(group >> 6) & 0x3F];
        m_keyText[length++] = kBase64Alphabet[group & 0x3F];
    }

    // The padding follows the full count, also when the key was cut to 18 bytes.
    const unsigned padding = n % 3 == 1 ? 2u : (n % 3 == 2 ? 1u : 0u);
    for (unsigned i = 0; i < padding; ++i) {
        m_keyText[length - 1 - i] = '=';
    }
    m_keyLength = length;
}

uint16_t MessageScrambler::checksum(const unsigned char *data, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

const unsigned char *MessageScrambler::scramble(const void *in, size_t n)
{
    m_outputLength = 0;
    if (m_keyLength == 0 || m_keyText[0] == '\0' || in == nullptr || n == 0
        || n > std::numeric_limits<uint32_t>::max() - kOverhead) {
        return nullptr;
    }

    // The input may be an earlier result of this object, whose storage is reused below.
    std::vector<unsigned char> aliasCopy;
    const auto *plain = static_cast<const unsigned char *>(in);
    if (pointsInto(in, m_output)) {
        aliasCopy.assign(plain, plain + n);
        plain = aliasCopy.data();
    }

    m_output.resize(n + kOverhead);
    unsigned char *out = m_output.data();
    const auto *key = reinterpret_cast<const unsigned char *>(m_keyText);
    const unsigned char random = static_cast<unsigned char>(QRandomGenerator::global()->generate());
    const uint16_t crc = checksum(plain, n);

    out[0] = kFormatMark;
    out[1] = static_cast<unsigned char>(random ^ key[0]);
    out[2] = static_cast<unsigned char>(out[1] ^ (crc & 0xFF) ^ key[1]);
    out[3] = static_cast<unsigned char>((crc >> 8) ^ out[2] ^ key[2]);
    size_t k = n % m_keyLength;
    for (size_t i = 0; i < n; ++i) {
        out[i + 4] = static_cast<unsigned char>(out[i + 3] ^ plain[i] ^ key[k]);
        if (++k == m_keyLength) {
            k = 0;
        }
    }

    m_outputLength = static_cast<uint32_t>(n + kOverhead);
    return out;
}

const unsigned char *MessageScrambler::unscramble(const void *in, size_t m)
{
    m_outputLength = 0;
    if (m_keyLength == 0 || m_keyText[0] == '\0' || in == nullptr || m <= kOverhead
        || m - kOverhead > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    const auto *frame = static_cast<const unsigned char *>(in);
    if (frame[0] != kFormatMark) {
        return nullptr;
    }

    // The input may be an earlier result of this object, whose storage is reused below.
    std::vector<unsigned char> aliasCopy;
    if (pointsInto(in, m_output)) {
        aliasCopy.assign(frame, frame + m);
        frame = aliasCopy.data();
    }

    const size_t n = m - kOverhead;
    m_output.resize(n + 1);
    unsigned char *plain = m_output.data();
    const auto *key = reinterpret_cast<const unsigned char *>(m_keyText);
    size_t k = n % m_keyLength;
    for (size_t i = 0; i < n; ++i) {
        plain[i] = static_cast<unsigned char>(frame[i + 3] ^ frame[i + 4] ^ key[k]);
        if (++k == m_keyLength) {
            k = 0;
        }
    }
    plain[n] = 0;

    const unsigned expectedLow = frame[1] ^ key[1] ^ frame[2];
    const unsigned expectedHigh = frame[2] ^ key[2] ^ frame[3];
    const uint16_t expected = static_cast<uint16_t>((expectedHigh << 8) | expectedLow);
    if (checksum(plain, n) != expected) {
        return nullptr;
    }
    m_outputLength = static_cast<uint32_t>(n);
    return plain;
}
