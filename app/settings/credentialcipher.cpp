// Credential protection: the key store's form, AES-256-GCM under the key file, and the older
// scrambled form.
#include "app/settings/credentialcipher.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/crypto/aesgcm.h"
#include "foundation/crypto/messagescrambler.h"
#include "foundation/log/tracelog.h"
#include "foundation/platform/keystore.h"
#include "foundation/platform/secretstore.h"

namespace tk {

namespace {

    const QByteArray kPrefix = QByteArrayLiteral("g1:");
    // Files larger than this are not searched for values of the key file's form; they count as
    // holding some.
    constexpr qint64 kMaxScannedFile = 64 * 1024 * 1024;

    std::optional<QByteArray> strictBase64(const QByteArray &text)
    {
        auto decoded
            = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        return decoded.decoded;
    }

} // namespace

CredentialCipher::CredentialCipher(const QString &keyFilePath, const QByteArray &legacyKey)
    : m_keyFilePath(keyFilePath)
    , m_legacyKey(legacyKey)
{
    m_keyStore.protect = [](const QByteArray &plain) { return keystore().doEncryption(plain); };
    m_keyStore.unprotect = [](const QByteArray &blob) { return keystore().doDecryption(blob); };
}

CredentialCipher::~CredentialCipher() = default;

void CredentialCipher::useSecretService(const QString &service, const QString &key)
{
    m_secretService = std::make_shared<SecretServiceKeyStore>(service, key);
    const std::shared_ptr<SecretServiceKeyStore> store = m_secretService;
    m_keyStore.protect = [store](const QByteArray &plain) { return store->protect(plain); };
    m_keyStore.unprotect = [store](const QByteArray &blob) { return store->unprotect(blob); };
    m_keyStore.prefix = QByteArray(SecretServiceKeyStore::kPrefix);
    m_keyStore.why = [store] { return store->lastError(); };
}

bool CredentialCipher::keyStoreAnswers()
{
    return m_keyStore.protect
        && !m_keyStore.protect(QByteArrayLiteral("KeyStoreImplemented")).isEmpty();
}

void CredentialCipher::probeKeyStore()
{
    if (keyStoreAnswers()) {
        m_resave = true;
    }
}

bool CredentialCipher::loadKey(bool create)
{
    if (m_key.size() == aesgcm::kKeyBytes) {
        return true;
    }
    const QByteArray path = QFile::encodeName(m_keyFilePath);
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && create) {
        const QByteArray fresh = aesgcm::randomKey();
        if (fresh.isEmpty()) {
            m_lastError = QStringLiteral("no random bytes for the credential key");
            return false;
        }
        // O_EXCL: a key file made meanwhile by another instance is read, never replaced.
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out >= 0) {
            const bool written
                = ::write(out, fresh.constData(), size_t(fresh.size())) == fresh.size();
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
    QByteArray key(aesgcm::kKeyBytes + 1, '\0');
    const ssize_t got = ::read(fd, key.data(), static_cast<size_t>(key.size()));
    ::close(fd);
    if (got != aesgcm::kKeyBytes) {
        m_lastError
            = QStringLiteral("the credential key file %1 does not hold a key").arg(m_keyFilePath);
        TraceL(1, "credential key file %s has %d bytes, expected %d", path.constData(),
            static_cast<int>(got), aesgcm::kKeyBytes);
        return false;
    }
    key.truncate(aesgcm::kKeyBytes);
    m_key = key;
    return true;
}

QByteArray CredentialCipher::protectBytes(const QByteArray &data, bool base64)
{
    if (data.isEmpty()) {
        return QByteArray();
    }
    if (m_keyStore.protect) {
        const QByteArray stored = m_keyStore.protect(data);
        if (!stored.isEmpty()) {
            return stored;
        }
    }
    if (!loadKey(true)) {
        return QByteArray();
    }
    const QByteArray sealed = aesgcm::seal(m_key, data);
    if (sealed.isEmpty()) {
        m_lastError = QStringLiteral("AES-GCM encryption failed");
        return QByteArray();
    }
    return kPrefix + (base64 ? sealed.toBase64() : sealed);
}

QString CredentialCipher::encrypt(const QString &plain)
{
    return QString::fromLatin1(protectBytes(plain.toUtf8(), true));
}

QByteArray CredentialCipher::encryptBytes(const QByteArray &data, bool base64)
{
    return protectBytes(data, base64);
}

QByteArray CredentialCipher::legacyUnscramble(const QByteArray &raw, bool *ok) const
{
    *ok = false;
    if (m_legacyKey.isEmpty() || raw.isEmpty()) {
        return QByteArray();
    }
    MessageScrambler scrambler;
    scrambler.setKey(m_legacyKey.constData(), size_t(m_legacyKey.size()));
    const unsigned char *plain = scrambler.unscramble(raw.constData(), size_t(raw.size()));
    if (plain == nullptr) {
        return QByteArray();
    }
    *ok = true;
    return QByteArray(reinterpret_cast<const char *>(plain), int(scrambler.outputLength()));
}

QByteArray CredentialCipher::unprotectBytes(const QByteArray &stored, bool base64, bool *ok)
{
    *ok = true;
    if (stored.isEmpty()) {
        return QByteArray();
    }
    if (!m_keyStore.prefix.isEmpty() && stored.startsWith(m_keyStore.prefix)) {
        const QByteArray plain = m_keyStore.unprotect ? m_keyStore.unprotect(stored) : QByteArray();
        if (plain.isEmpty()) {
            *ok = false;
            m_lastError
                = QStringLiteral("in the key store's form, which cannot be read in this run: %1")
                      .arg(m_keyStore.why ? m_keyStore.why() : QString());
        }
        return plain;
    }
    if (m_keyStore.prefix.isEmpty() && m_keyStore.unprotect && !stored.startsWith(kPrefix)) {
        const QByteArray plain = m_keyStore.unprotect(stored);
        if (!plain.isEmpty()) {
            return plain;
        }
    }
    if (stored.startsWith(kPrefix)) {
        const QByteArray body = stored.mid(kPrefix.size());
        const std::optional<QByteArray> sealed = base64 ? strictBase64(body) : body;
        if (!sealed) {
            *ok = false;
            m_lastError = QStringLiteral("in the key file's form but damaged");
            return QByteArray();
        }
        if (!loadKey(false)) {
            *ok = false;
            m_lastError = QStringLiteral("in the key file's form, and %1").arg(m_lastError);
            return QByteArray();
        }
        const std::optional<QByteArray> plain = aesgcm::open(m_key, *sealed);
        if (!plain) {
            // Another installation's key, or a damaged value.
            *ok = false;
            m_lastError = QStringLiteral("not sealed under this installation's key file");
            return QByteArray();
        }
        if (!plain->isEmpty()) {
            probeKeyStore();
        }
        return *plain;
    }
    const std::optional<QByteArray> raw = base64 ? strictBase64(stored) : stored;
    bool scrambled = false;
    const QByteArray plain = raw ? legacyUnscramble(*raw, &scrambled) : QByteArray();
    if (!scrambled) {
        *ok = false;
        m_lastError = QStringLiteral("in no protected form of this installation");
        return QByteArray();
    }
    m_resave = true;
    return plain;
}

CredentialCipher::Plain CredentialCipher::decrypt(const QString &stored)
{
    bool ok = true;
    const QByteArray plain = unprotectBytes(stored.toLatin1(), true, &ok);
    return { QString::fromUtf8(plain), ok };
}

QByteArray CredentialCipher::decryptBytes(const QByteArray &stored, bool base64, bool *ok)
{
    bool done = true;
    const QByteArray plain = unprotectBytes(stored, base64, &done);
    if (ok) {
        *ok = done;
    }
    return plain;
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
    const QString why = m_lastError;
    // Older plain line: fields 3 and 4 protected singly. A field cannot hold a comma.
    const QStringList fields = stored.split(QLatin1Char(','));
    if (fields.size() <= 4) {
        m_resave = false;
        m_lastError = why;
        return { QString(), false };
    }
    const Plain user = decrypt(fields.at(3));
    const Plain password = decrypt(fields.at(4));
    m_resave = true;
    const QStringList plain { fields.at(0), fields.at(1), fields.at(2), user.text, password.text };
    return { plain.join(QLatin1Char(',')), user.ok && password.ok };
}

bool CredentialCipher::retireKeyFileIfUnused()
{
    const QFileInfo keyFile(m_keyFilePath);
    if (!keyFile.exists() || !keyStoreAnswers()) {
        return false;
    }
    QDirIterator it(keyFile.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.absoluteFilePath() == keyFile.absoluteFilePath()) {
            continue;
        }
        QFile file(path);
        if (info.size() > kMaxScannedFile || !file.open(QIODevice::ReadOnly)) {
            return false;
        }
        if (file.readAll().contains(kPrefix)) {
            return false;
        }
    }
    if (!QFile::remove(m_keyFilePath)) {
        TraceL(1, "credential key file %s no longer needed but not removed",
            qPrintable(m_keyFilePath));
        return false;
    }
    m_key.clear();
    TraceL(1, "credential key file %s removed: the key store protects every value",
        qPrintable(m_keyFilePath));
    return true;
}

} // namespace tk
