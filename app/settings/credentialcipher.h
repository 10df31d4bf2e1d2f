// Protection of stored credentials: AES-256-GCM under a per-installation key file, and the
// reading of the older scrambled form.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tk {

// Stored form written: "g1:" followed by the Base64 text of a 12-byte random nonce, the cipher
// text and the 16-byte GCM tag, under 32 random bytes kept in keyFilePath (created on first use,
// mode 0600; never replaced, since that would lose every stored credential).
// Older form read: Base64 of MessageScrambler output under legacyKey (the installation identity).
// Where the system key store gives a protected form, that form is written instead and read
// first; the system key store of this platform gives none (foundation/platform/keystore.h).
// GUI thread only; no call logs or returns a plain value except decrypt's result.
class CredentialCipher
{
public:
    CredentialCipher(const QString &keyFilePath, const QByteArray &legacyKey);

    struct Plain
    {
        QString text;
        // False when a non-empty stored value deciphered in neither form; text is then empty
        // and the stored value must be kept, not overwritten.
        bool ok = true;
    };

    // Empty for empty plain text. Empty, with lastError() set, when the key file cannot be made
    // or read.
    QString encrypt(const QString &plain);
    // Raises the re-save flag when the value was in the older form.
    Plain decrypt(const QString &stored);
    // One server or identity line: the whole line protected, or (older files) a plain line whose
    // fields 3 and 4 are protected singly (then the re-save flag is raised). Clears the re-save
    // flag on entry.
    Plain decryptCsv(const QString &stored);

    // Asks for protected values to be written again in the current form.
    bool resaveIniSettings() const { return m_resave; }
    void setResaveIniSettings(bool on) { m_resave = on; }

    // The system key store: protect answers the stored form of plain bytes, unprotect the plain
    // bytes of a stored form; an empty answer means unavailable (or not its form).
    struct KeyStore
    {
        std::function<QByteArray(const QByteArray &)> protect;
        std::function<QByteArray(const QByteArray &)> unprotect;
    };
    // Replaces the system key store (tests).
    void setKeyStore(KeyStore store) { m_keyStore = std::move(store); }

    QString keyFilePath() const { return m_keyFilePath; }
    QString lastError() const { return m_lastError; }

private:
    bool loadKey(bool create);
    // After a value was read in one of our own forms: when the key store answers now, the
    // values are to be written again in its form.
    void probeKeyStore();
    QByteArray legacyUnscramble(const QByteArray &base64, bool *ok) const;

    QString m_keyFilePath;
    QByteArray m_legacyKey;
    QByteArray m_key;
    QString m_lastError;
    bool m_resave = false;
    KeyStore m_keyStore;
};

} // namespace tk
