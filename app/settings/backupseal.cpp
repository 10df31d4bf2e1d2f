// Backup sealing with OpenSSL's PBKDF2 and the program's AES-256-GCM values.
#include "app/settings/backupseal.h"

#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "foundation/crypto/aesgcm.h"

namespace tk::backupseal {

namespace {

    constexpr int kMagicBytes = int(sizeof kMagic) - 1;
    // Iteration counts accepted from a file: not below the one written, and bounded so a crafted
    // header cannot make the restore spin.
    constexpr quint32 kMaxIterations = 5000000;

    QByteArray deriveKey(const QString &password, const QByteArray &salt, quint32 iterations)
    {
        const QByteArray secret = password.toUtf8();
        QByteArray key(aesgcm::kKeyBytes, '\0');
        const bool ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                            reinterpret_cast<const unsigned char *>(salt.constData()),
                            int(salt.size()), int(iterations), EVP_sha256(), int(key.size()),
                            reinterpret_cast<unsigned char *>(key.data()))
            == 1;
        return ok ? key : QByteArray();
    }

    bool isSeparator(QChar c)
    {
        return c.isSpace() || QStringLiteral(",;|=\"'").contains(c);
    }

} // namespace

bool isSealed(const QByteArray &content)
{
    return content.startsWith(QByteArray(kMagic, kMagicBytes));
}

QByteArray seal(const QByteArray &plain, const QString &password)
{
    if (password.isEmpty())
        return QByteArray();
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        return QByteArray();
    QByteArray key = deriveKey(password, salt, kIterations);
    const QByteArray sealed = aesgcm::seal(key, plain);
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (sealed.isEmpty())
        return QByteArray();
    uchar count[4];
    qToBigEndian<quint32>(kIterations, count);
    return QByteArray(kMagic, kMagicBytes) + salt
        + QByteArray(reinterpret_cast<const char *>(count), 4) + sealed;
}

std::optional<QByteArray> open(const QByteArray &sealed, const QString &password)
{
    const int header = kMagicBytes + kSaltBytes + 4;
    if (!isSealed(sealed) || sealed.size() < header || password.isEmpty())
        return std::nullopt;
    const QByteArray salt = sealed.mid(kMagicBytes, kSaltBytes);
    const quint32 iterations = qFromBigEndian<quint32>(
        reinterpret_cast<const uchar *>(sealed.constData() + kMagicBytes + kSaltBytes));
    if (iterations < quint32(kIterations) || iterations > kMaxIterations)
        return std::nullopt;
    QByteArray key = deriveKey(password, salt, iterations);
    if (key.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> plain = aesgcm::open(key, sealed.mid(header));
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    return plain;
}

QByteArray legacyKeyText(const QString &password)
{
    return password.toLocal8Bit().left(24);
}

QString homeToPlaceholder(const QString &text, const QString &home)
{
    if (home.isEmpty() || home == QLatin1String("/"))
        return text;
    QString out;
    int from = 0;
    for (int at = text.indexOf(home); at >= 0; at = text.indexOf(home, at + 1)) {
        if (at < from)
            continue;
        const int end = at + int(home.size());
        const bool startOk = at == 0 || isSeparator(text.at(at - 1));
        const bool endOk
            = end == text.size() || text.at(end) == QLatin1Char('/') || isSeparator(text.at(end));
        if (!startOk || !endOk)
            continue;
        out += text.mid(from, at - from) + QStringLiteral("%userprofile%");
        from = end;
    }
    out += text.mid(from);
    return out;
}

} // namespace tk::backupseal
