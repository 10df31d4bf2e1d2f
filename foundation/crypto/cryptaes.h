// AES-256-CBC text cipher carried as hexadecimal text, and the program-wide string cloak.
#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

class QSettings;

// The format other tools produce for the remote configuration: AES-256-CBC with PKCS#7 padding
// under a 32-character key (its Latin-1 bytes) and the fixed IV "quorbvelstyanmk.", applied to
// 8 random lower-case hexadecimal characters followed by the plain bytes, written as upper-case
// hexadecimal text. Hides texts; it does not authenticate them. One thread at a time.
class cryptAES
{
public:
    // A key that is not 32 Latin-1 characters makes every call give an empty result.
    cryptAES(const QString &key, int seed);

    // Upper-case hexadecimal cipher text; 32 digits for every 16 bytes of prefix, text and
    // padding. Empty when the key is unusable.
    QByteArray encrypt(const QByteArray &plain);
    // The plain bytes (any bytes, zeros included), or empty when the text is not whole blocks
    // of hexadecimal digits (either case, nothing else in between), was made under another key,
    // has broken padding or holds nothing after the prefix. Safe on any outside text.
    QByteArray decrypt(const QByteArray &hexText) const;

    bool isValid() const { return m_keyBytes.size() == 32; }

private:
    QString m_key;
    QByteArray m_keyBytes;
    QRandomGenerator m_generator;
};

// The settings key that may replace the built-in cloak key (group "System").
inline constexpr const char *kCloakKeySetting = "System/CloakKey";
// The built-in cloak key, the default of kCloakKeySetting.
QString defaultCloakKey();

// The program-wide cloak, set once by initAesCloak and never freed; null before.
extern cryptAES *cloakCrypt;

// Creates the program-wide cloak once, before any other thread exists, with the key from
// settings (kCloakKeySetting) or the built-in one when settings is null or holds no usable key.
// A value that is present but unusable gives a warning naming the setting, never the value.
// Later calls do nothing.
void initAesCloak(const QSettings *settings = nullptr);
// Decrypts a cloaked text; empty before initAesCloak or for a text that does not decrypt.
QByteArray uncloak(const QByteArray &cloaked);
// Produces a cloaked text (the tool side; the program only uncloaks).
QByteArray cloak(const QByteArray &plain);
