// AES-256-CBC hexadecimal text cipher over OpenSSL EVP, and the program-wide cloak.
#include "foundation/crypto/cryptaes.h"

#include <QSettings>
#include <QVariant>
#include <QtGlobal>
#include <limits>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kBlockBytes = 16;
// Hexadecimal digits of one block.
constexpr qsizetype kBlockDigits = 32;
constexpr int kPrefixChars = 8;
// The fixed IV of the format: these 16 ASCII bytes.
constexpr char kIv[] = "quorbvelstyanmk.";
static_assert(sizeof kIv - 1 == kBlockBytes, "the IV is one AES block");

// Only used to vary the prefix of cloaked texts.
constexpr int kCloakSeed = 1182733458;

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The key's Latin-1 bytes, or empty unless it is exactly 32 Latin-1 characters.
QByteArray keyBytesOf(const QString &key)
{
    if (key.size() != kKeyBytes) {
        return {};
    }
    for (const QChar c : key) {
        if (c.unicode() > 0xFF) {
            return {};
        }
    }
    return key.toLatin1();
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Runs AES-256-CBC with PKCS#7 padding over in; false (and out emptied) on any failure,
// including broken padding when decrypting. Leaves nothing on OpenSSL's error queue.
bool runCipher(bool encrypting, const QByteArray &key, const QByteArray &in, QByteArray &out)
{
    out.clear();
    if (in.size() > std::numeric_limits<int>::max() - 2 * kBlockBytes) {
        return false;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        ERR_clear_error();
        return false;
    }

    const auto *keyData = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivData = reinterpret_cast<const unsigned char *>(kIv);
    QByteArray buffer(in.size() + kBlockBytes, Qt::Uninitialized);
    auto *outData = reinterpret_cast<unsigned char *>(buffer.data());
    int written = 0;
    int finalWritten = 0;
    const bool ok = EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyData, ivData,
                        encrypting ? 1 : 0)
            == 1
        && EVP_CipherUpdate(context.get(), outData, &written,
               reinterpret_cast<const unsigned char *>(in.constData()), static_cast<int>(in.size()))
            == 1
        && EVP_CipherFinal_ex(context.get(), outData + written, &finalWritten) == 1;
    if (!ok) {
        OPENSSL_cleanse(buffer.data(), static_cast<size_t>(buffer.size()));
        ERR_clear_error();
        return false;
    }
    buffer.truncate(written + finalWritten);
    out = buffer;
    return true;
}

} // namespace

cryptAES *cloakCrypt = nullptr;

cryptAES::cryptAES(const QString &key, int seed)
    : m_key(key)
    , m_keyBytes(keyBytesOf(key))
    , m_generator(static_cast<quint32>(seed))
{ }

QByteArray cryptAES::encrypt(const QByteArray &plain)
{
    if (!isValid()) {
        return {};
    }
    QByteArray prefixed
        = QByteArray::number(m_generator.generate(), 16).rightJustified(kPrefixChars, '0');
    prefixed.append(plain);
    QByteArray cipher;
    const bool ok = runCipher(true, m_keyBytes, prefixed, cipher);
    OPENSSL_cleanse(prefixed.data(), static_cast<size_t>(prefixed.size()));
    if (!ok) {
        return {};
    }
    return cipher.toHex().toUpper();
}

QByteArray cryptAES::decrypt(const QByteArray &hexText) const
{
    // The text may come from outside: check it whole before decoding, as fromHex skips
    // characters it does not know.
    if (!isValid() || hexText.isEmpty() || hexText.size() % kBlockDigits != 0) {
        return {};
    }
    for (const char c : hexText) {
        if (!isHexDigit(c)) {
            return {};
        }
    }

    QByteArray plain;
    if (!runCipher(false, m_keyBytes, QByteArray::fromHex(hexText), plain)) {
        return {};
    }
    QByteArray result;
    if (plain.size() > kPrefixChars) {
        result = plain.mid(kPrefixChars);
    }
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    return result;
}

QString defaultCloakKey()
{
    return QStringLiteral(":vcJpZq.p2j%Mo+DCQDlz:xh2:Qph_Yl");
}

void initAesCloak(const QSettings *settings)
{
    if (cloakCrypt != nullptr) {
        return;
    }
    QString key = defaultCloakKey();
    if (settings != nullptr && settings->contains(QLatin1String(kCloakKeySetting))) {
        const QVariant value = settings->value(QLatin1String(kCloakKeySetting));
        const QString configured = value.toString();
        if (value.canConvert<QString>() && !keyBytesOf(configured).isEmpty()) {
            key = configured;
        } else {
            // Never name the value: it may be a key with a typing error.
            qWarning("The setting %s is not a text of 32 Latin-1 characters; the built-in cloak "
                     "key is used.",
                kCloakKeySetting);
        }
    }
    cloakCrypt = new cryptAES(key, kCloakSeed);
}

QByteArray uncloak(const QByteArray &cloaked)
{
    return cloakCrypt != nullptr ? cloakCrypt->decrypt(cloaked) : QByteArray();
}

QByteArray cloak(const QByteArray &plain)
{
    return cloakCrypt != nullptr ? cloakCrypt->encrypt(plain) : QByteArray();
}
