// AES-256-GCM credential protection over OpenSSL EVP, and the older scrambled form.
#include "app/settings/credentialcipher.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/crypto/messagescrambler.h"
#include "foundation/log/tracelog.h"
#include "foundation/platform/keystore.h"

namespace tk {

namespace {

    constexpr int kKeyBytes = 32;
    constexpr int kNonceBytes = 12;
    constexpr int kTagBytes = 16;
    const QString kPrefix = QStringLiteral("g1:");

    struct CtxFree
    {
        void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
    };
    using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

} // namespace

CredentialCipher::CredentialCipher(const QString &keyFilePath, const QByteArray &legacyKey)
    : m_keyFilePath(keyFilePath)
    , m_legacyKey(legacyKey)
{
    m_keyStore.protect = [](const QByteArray &plain) { return keystore().doEncryption(plain); };
    m_keyStore.unprotect = [](const QByteArray &blob) { return keystore().doDecryption(blob); };
}

void CredentialCipher::probeKeyStore()
{
    if (m_keyStore.protect
        && !m_keyStore.protect(QByteArrayLiteral("KeyStoreImplemented")).isEmpty()) {
        m_resave = true;
    }
}

bool CredentialCipher::loadKey(bool create)
{
    if (m_key.size() == kKeyBytes) {
        return true;
    }
    const QByteArray path = QFile::encodeName(m_keyFilePath);
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && create) {
        unsigned char fresh[kKeyBytes];
        if (RAND_bytes(fresh, kKeyBytes) != 1) {
            m_lastError = QStringLiteral("no random bytes for the credential key");
            return false;
        }
        // O_EXCL: a key file made meanwhile by another instance is read, never replaced.
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out >= 0) {
            const bool written = ::write(out, fresh, kKeyBytes) == kKeyBytes;
            const bool closed = ::close(out) == 0;
            if (!written || !closed) {
                ::unlink(path.constData());
                m_lastError = QStringLiteral("the credential key file %1 cannot be written")
                                  .arg(m_keyFilePath);
                return false;
            }
            TraceL(1, "credential key file created: %s", path.constData());
        }
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        m_lastError
            = QStringLiteral("the credential key file %1 cannot be opened").arg(m_keyFilePath);
        return false;
    }
    struct stat st
    { };
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) {
        // Readable by others: narrow it to the user, keep the key (replacing it loses data).
        ::fchmod(fd, 0600);
        TraceL(1, "credential key file %s was open to others; now 0600", path.constData());
    }
    QByteArray key(kKeyBytes + 1, '\0');
    const ssize_t got = ::read(fd, key.data(), static_cast<size_t>(key.size()));
    ::close(fd);
    if (got != kKeyBytes) {
        m_lastError
            = QStringLiteral("the credential key file %1 does not hold a key").arg(m_keyFilePath);
        TraceL(1, "credential key file %s has %d bytes, expected %d", path.constData(),
            static_cast<int>(got), kKeyBytes);
        return false;
    }
    key.truncate(kKeyBytes);
    m_key = key;
    return true;
}

QString CredentialCipher::encrypt(const QString &plain)
{
    if (plain.isEmpty()) {
        return QString();
    }
    if (m_keyStore.protect) {
        const QByteArray stored = m_keyStore.protect(plain.toUtf8());
        if (!stored.isEmpty()) {
            return QString::fromLatin1(stored);
        }
    }
    if (!loadKey(true)) {
        return QString();
    }
    const QByteArray in = plain.toUtf8();
    QByteArray out(kNonceBytes + in.size() + kTagBytes, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    if (RAND_bytes(nonce, kNonceBytes) != 1) {
        m_lastError = QStringLiteral("no random bytes for a nonce");
        return QString();
    }
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    auto *body = nonce + kNonceBytes;
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1
        || EVP_EncryptUpdate(ctx.get(), body, &len,
               reinterpret_cast<const unsigned char *>(in.constData()), int(in.size()))
            != 1
        || EVP_EncryptFinal_ex(ctx.get(), body + len, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body + in.size()) != 1) {
        m_lastError = QStringLiteral("AES-GCM encryption failed");
        return QString();
    }
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QByteArray CredentialCipher::legacyUnscramble(const QByteArray &base64, bool *ok) const
{
    *ok = false;
    if (m_legacyKey.isEmpty()) {
        return QByteArray();
    }
    const auto decoded
        = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        return QByteArray();
    }
    MessageScrambler scrambler;
    scrambler.setKey(m_legacyKey.constData(), size_t(m_legacyKey.size()));
    const unsigned char *plain
        = scrambler.unscramble(decoded.decoded.constData(), size_t(decoded.decoded.size()));
    if (plain == nullptr) {
        return QByteArray();
    }
    *ok = true;
    return QByteArray(reinterpret_cast<const char *>(plain), int(scrambler.outputLength()));
}

CredentialCipher::Plain CredentialCipher::decrypt(const QString &stored)
{
    if (stored.isEmpty()) {
        return {};
    }
    if (m_keyStore.unprotect && !stored.startsWith(kPrefix)) {
        const QByteArray plain = m_keyStore.unprotect(stored.toLatin1());
        if (!plain.isEmpty()) {
            m_resave = true;
            return { QString::fromUtf8(plain), true };
        }
    }
    if (stored.startsWith(kPrefix)) {
        const auto decoded = QByteArray::fromBase64Encoding(
            stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes || !loadKey(false)) {
            return { QString(), false };
        }
        const QByteArray &all = decoded.decoded;
        const int bodyLen = int(all.size()) - kNonceBytes - kTagBytes;
        const auto *nonce = reinterpret_cast<const unsigned char *>(all.constData());
        QByteArray plain(bodyLen + 1, '\0');
        auto *out = reinterpret_cast<unsigned char *>(plain.data());
        QByteArray tag = all.right(kTagBytes);
        const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
        CtxPtr ctx(EVP_CIPHER_CTX_new());
        int len = 0;
        int finalLen = 0;
        if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1
            || EVP_DecryptUpdate(ctx.get(), out, &len, nonce + kNonceBytes, bodyLen) != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
            || EVP_DecryptFinal_ex(ctx.get(), out + len, &finalLen) != 1) {
            // Another installation's key, or a damaged value.
            return { QString(), false };
        }
        plain.truncate(bodyLen);
        if (bodyLen > 0) {
            probeKeyStore();
        }
        return { QString::fromUtf8(plain), true };
    }
    bool ok = false;
    const QByteArray plain = legacyUnscramble(stored.toLatin1(), &ok);
    if (!ok) {
        return { QString(), false };
    }
    m_resave = true;
    if (!plain.isEmpty()) {
        probeKeyStore();
    }
    return { QString::fromUtf8(plain), true };
}

CredentialCipher::Plain CredentialCipher::decryptCsv(const QString &stored)
{
    m_resave = false;
    if (stored.isEmpty()) {
        return {};
    }
    const Plain whole = decrypt(stored);
    if (whole.ok && !whole.text.isEmpty()) {
        return whole;
    }
    // Older plain line: fields 3 and 4 protected singly. A field cannot hold a comma.
    const QStringList fields = stored.split(QLatin1Char(','));
    if (fields.size() <= 4) {
        m_resave = false;
        return { QString(), false };
    }
    const Plain user = decrypt(fields.at(3));
    const Plain password = decrypt(fields.at(4));
    m_resave = true;
    const QStringList plain { fields.at(0), fields.at(1), fields.at(2), user.text, password.text };
    return { plain.join(QLatin1Char(',')), user.ok && password.ok };
}

} // namespace tk
