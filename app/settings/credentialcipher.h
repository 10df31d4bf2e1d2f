// Protection of stored credentials: AES-256-GCM under a key kept by the system key store (the
// desktop Secret Service) or, without one, under a per-installation key file; the older
// scrambled form is read.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace tk {

class SecretServiceKeyStore;

// Each stored value's form tells which key reads it:
// - the key store's form (its prefix, "k1:" for the Secret Service): written whenever the key
//   store answers;
// - "g1:" followed by the Base64 text of a 12-byte random nonce, the cipher text and the 16-byte
//   GCM tag, under 32 random bytes kept in keyFilePath (created on first use, mode 0600; never
//   replaced, since that would lose every stored credential): written when it does not;
// - anything else: Base64 of MessageScrambler output under legacyKey (the installation
//   identity), read only.
// A value whose key is out of reach in this run does not decipher (Plain::ok false, lastError()
// says why) and must be kept as stored. GUI thread only; no call logs or returns a plain value
// except decrypt's result.
class CredentialCipher
{
public:
    CredentialCipher(const QString &keyFilePath, const QByteArray &legacyKey);
    ~CredentialCipher();

    struct Plain
    {
        QString text;
        // False when a non-empty stored value deciphered in no form; text is then empty and the
        // stored value must be kept, not overwritten.
        bool ok = true;
    };

    // Empty for empty plain text. Empty, with lastError() set, when no key can be had.
    QString encrypt(const QString &plain);
    // Raises the re-save flag when the value was in an older form than the one encrypt writes
    // now.
    Plain decrypt(const QString &stored);
    // One server or identity line: the whole line protected, or (older files) a plain line whose
    // fields 3 and 4 are protected singly (then the re-save flag is raised). Clears the re-save
    // flag on entry.
    Plain decryptCsv(const QString &stored);

    // Byte forms. With base64 the stored form is the Latin-1 bytes of the text form; without,
    // our own forms carry the raw bytes after their prefix (the key store's form is always
    // returned as it gives it). Empty for empty data; decryptBytes gives nothing (ok false)
    // when the value does not decipher. A zero byte ends nothing: the bytes come back whole.
    QByteArray encryptBytes(const QByteArray &data, bool base64);
    QByteArray decryptBytes(const QByteArray &stored, bool base64, bool *ok = nullptr);

    // Asks for protected values to be written again in the current form.
    bool resaveIniSettings() const { return m_resave; }
    void setResaveIniSettings(bool on) { m_resave = on; }

    // The system key store: protect answers the stored form of plain bytes, unprotect the plain
    // bytes of a stored form; an empty answer means unavailable (or not its form). Values that
    // begin with prefix (when not empty) are the store's alone; why tells why the store last
    // answered empty.
    struct KeyStore
    {
        std::function<QByteArray(const QByteArray &)> protect;
        std::function<QByteArray(const QByteArray &)> unprotect;
        QByteArray prefix;
        std::function<QString()> why;
    };
    // Replaces the system key store (tests).
    void setKeyStore(KeyStore store) { m_keyStore = std::move(store); }
    // Keeps the credential key as the Secret Service item key of service (QtKeychain, no
    // plain-file fallback); the key file form is then read, and written only while the
    // service cannot be reached.
    void useSecretService(const QString &service, const QString &key);

    // When the key store answers and no file in the key file's folder (sub-folders included)
    // still holds a value in the key file's form, the key file is removed: it then protects
    // nothing, and a key beside the values is what the key store replaces. True when removed.
    bool retireKeyFileIfUnused();

    QString keyFilePath() const { return m_keyFilePath; }
    QString lastError() const { return m_lastError; }

private:
    bool loadKey(bool create);
    bool keyStoreAnswers();
    // After a value was read in one of our own forms: when the key store answers now, the
    // values are to be written again in its form.
    void probeKeyStore();
    QByteArray legacyUnscramble(const QByteArray &raw, bool *ok) const;
    QByteArray protectBytes(const QByteArray &data, bool base64);
    QByteArray unprotectBytes(const QByteArray &stored, bool base64, bool *ok);

    QString m_keyFilePath;
    QByteArray m_legacyKey;
    QByteArray m_key;
    QString m_lastError;
    bool m_resave = false;
    KeyStore m_keyStore;
    std::shared_ptr<SecretServiceKeyStore> m_secretService;
};

} // namespace tk
