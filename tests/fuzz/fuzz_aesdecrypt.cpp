// libFuzzer harness: decrypting arbitrary bytes as hexadecimal cipher text.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/crypto/cryptaes.h"

namespace {

cryptAES &fuzzCipher()
{
    static cryptAES instance(QStringLiteral("fuzz-key-0123456789abcdefghijklm"), 1);
    return instance;
}

bool isHexDigit(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

// The input is used in place (not copied, not NUL-terminated), so reading past it shows.
// Every broken promise aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    cryptAES &aes = fuzzCipher();
    const QByteArray text = QByteArray::fromRawData(
        reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray plain = aes.decrypt(text);
    if (plain.isEmpty()) {
        return 0;
    }

    // Only whole blocks of hexadecimal digits can give a text, after 8 prefix and 1 padding byte.
    if (size % 32 != 0 || static_cast<size_t>(plain.size()) > size / 2 - 9) {
        std::abort();
    }
    for (size_t i = 0; i < size; ++i) {
        if (!isHexDigit(data[i])) {
            std::abort();
        }
    }

    if (aes.decrypt(aes.encrypt(plain)) != plain) {
        std::abort();
    }
    return 0;
}
