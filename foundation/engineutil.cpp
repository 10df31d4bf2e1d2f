// Small helpers shared by the engine: bounded string copy, CRC-32, sleep, byte swaps, Base64.
#include "foundation/engineutil.h"

#include <array>
#include <climits>
#include <cstring>

#include <sys/select.h>

namespace {

using CrcTable = std::array<uint32_t, 256>;

// Entry n is the remainder of the byte n: eight steps of shifting right by one and, when the
// bit shifted out was 1, an exclusive-or with the reflected polynomial.
constexpr CrcTable makeCrcTable()
{
    CrcTable t {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? (0xEDB88320U ^ (c >> 1)) : (c >> 1);
        t[n] = c;
    }
    return t;
}

// Computed by the compiler: no first-use race between threads, no set-up.
constexpr CrcTable kCrcTable = makeCrcTable();

constexpr unsigned char kPad = 64;

// Value of each character in the Base64 alphabet; every other character is padding.
constexpr std::array<unsigned char, 256> makeBase64Values()
{
    std::array<unsigned char, 256> v {};
    for (auto &x : v)
        x = kPad;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(alphabet[i])] = i;
    return v;
}

constexpr std::array<unsigned char, 256> kBase64Values = makeBase64Values();

// Calls emit(byte) for every byte the text decodes to, in order; returns how many there were.
template <typename Emit> size_t decodeGroups(const char *in, Emit emit)
{
    size_t count = 0;
    unsigned v[4];
    int filled = 0;
    for (const char *p = in; *p != '\0'; ++p) {
        v[filled++] = kBase64Values[static_cast<unsigned char>(*p)];
        if (filled < 4)
            continue;
        filled = 0;
        // Bytes are taken modulo 256, so a padding value in a shifted position adds its low bits.
        emit(static_cast<char>(((v[0] << 2) + (v[1] >> 4)) & 0xFFU));
        ++count;
        if (v[2] != kPad) {
            emit(static_cast<char>(((v[1] << 4) + (v[2] >> 2)) & 0xFFU));
            ++count;
        }
        if (v[3] != kPad) {
            emit(static_cast<char>(((v[2] << 6) + v[3]) & 0xFFU));
            ++count;
        }
    }
    // Up to three characters after the last whole group are ignored.
    return count;
}

} // namespace

bool SafeStrCopy(char *dst, const char *src, size_t size)
{
    if (dst == nullptr || size == 0)
        return false;
    if (src == nullptr) {
        dst[0] = '\0';
        return true;
    }
    const size_t len = strnlen(src, size);
    if (len < size) {
        std::memmove(dst, src, len + 1);
        return true;
    }
    // Never truncated, and nothing about the text is traced: fields like this hold passwords.
    dst[0] = '\0';
    return false;
}

uint32_t crc_table_entry(unsigned n)
{
    return kCrcTable[n & 0xFFU];
}

unsigned long update_crc(unsigned long crc, const unsigned char *buf, int len)
{
    if (len <= 0 || buf == nullptr)
        return crc;
    uint32_t c = static_cast<uint32_t>(crc);
    for (int i = 0; i < len; ++i)
        c = kCrcTable[(c ^ buf[i]) & 0xFFU] ^ (c >> 8);
    return c;
}

uint32_t crc(const unsigned char *buf, int len)
{
    return static_cast<uint32_t>(update_crc(0xFFFFFFFFUL, buf, len)) ^ 0xFFFFFFFFU;
}

uint32_t crc_nbo(unsigned char *out, const unsigned char *buf, int len)
{
    const uint32_t c = crc(buf, len);
    const unsigned char bytes[4]
        = { static_cast<unsigned char>(c >> 24), static_cast<unsigned char>(c >> 16),
              static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c) };
    if (out != nullptr)
        std::memcpy(out, bytes, sizeof bytes);
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

int mysleep(int ms)
{
    if (ms < 0)
        ms = 0;
    timeval tv {};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
    // No descriptors: select() only waits, and a signal handler ends it early with EINTR.
    return select(0, nullptr, nullptr, nullptr, &tv) < 0 ? -1 : 0;
}

unsigned int xchg32(unsigned int v)
{
    return ((v & 0x000000FFU) << 24) | ((v & 0x0000FF00U) << 8) | ((v >> 8) & 0x0000FF00U)
        | ((v >> 24) & 0x000000FFU);
}

unsigned int xchg16(unsigned int v)
{
    return ((v & 0x00FFU) << 8) | ((v >> 8) & 0x00FFU);
}

int base64_decode(const char *in, char *out, size_t outSize)
{
    if (out == nullptr)
        outSize = 0;
    if (in == nullptr)
        in = "";
    // A first pass counts, so a text that does not fit leaves nothing of itself in out.
    const size_t needed = decodeGroups(in, [](char) {});
    if (needed >= outSize || needed > static_cast<size_t>(INT_MAX)) {
        if (outSize > 0)
            out[0] = '\0';
        return -1;
    }
    size_t pos = 0;
    decodeGroups(in, [out, &pos](char b) { out[pos++] = b; });
    out[pos] = '\0';
    return static_cast<int>(pos);
}
