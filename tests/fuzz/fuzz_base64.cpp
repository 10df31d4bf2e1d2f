// Fuzz harness: Base64 text of any kind into output buffers of any size must stay in bounds.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/engineutil.h"

namespace {

constexpr size_t kGuard = 32;
constexpr char kGuardByte = 'G';

bool isAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
        || c == '/';
}

} // namespace

// The first byte picks the output size, so small buffers meet long texts; the rest, up to its
// first NUL, is the text. Every broken promise aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t outSize = data[0];
    std::vector<char> input(data + 1, data + size);
    input.push_back('\0');
    const char *text = input.data();
    const size_t textLen = std::strlen(text);

    std::vector<char> out(outSize + kGuard, kGuardByte);
    const int n = base64_decode(text, out.data(), outSize);
    for (size_t i = outSize; i < out.size(); ++i)
        if (out[i] != kGuardByte)
            std::abort();
    if (n < -1 || (n >= 0 && static_cast<size_t>(n) + 1 > outSize))
        std::abort();
    if (n >= 0 && out[static_cast<size_t>(n)] != '\0')
        std::abort();
    if (n == -1 && outSize > 0 && out[0] != '\0')
        std::abort();

    // A buffer of three bytes for four characters plus the NUL always suffices, and the small
    // buffer fails exactly when the bytes and the NUL do not fit in it.
    std::vector<char> roomy(textLen / 4 * 3 + 1 + kGuard, kGuardByte);
    const int all = base64_decode(text, roomy.data(), textLen / 4 * 3 + 1);
    if (all < 0 || static_cast<size_t>(all) > textLen / 4 * 3)
        std::abort();
    if ((n == -1) != (static_cast<size_t>(all) + 1 > outSize))
        std::abort();
    if (n >= 0 && std::memcmp(out.data(), roomy.data(), static_cast<size_t>(n)) != 0)
        std::abort();

    // Whole groups of the alphabet alone decode as Qt's own decoder does.
    bool plain = textLen % 4 == 0;
    for (size_t i = 0; plain && i < textLen; ++i)
        plain = isAlphabet(text[i]);
    if (plain) {
        const QByteArray expected = QByteArray::fromBase64(QByteArray(text));
        if (static_cast<size_t>(all) != textLen / 4 * 3
            || QByteArray(roomy.data(), all) != expected)
            std::abort();
    }
    return 0;
}
