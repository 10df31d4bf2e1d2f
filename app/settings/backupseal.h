// Password protection of backup files: a key derived from the password with PBKDF2-HMAC-SHA256
// and a random salt, and AES-256-GCM over the whole content, so a restore checks everything
// before it changes anything.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tk::backupseal {

// Marks a sealed file; older backups (scrambled values or plain files) do not begin with it.
inline constexpr char kMagic[] = "TESKBACKUP1\n";
inline constexpr int kSaltBytes = 16;
inline constexpr int kIterations = 200000;

bool isSealed(const QByteArray &content);
// The magic, the salt, the iteration count (4 bytes, big-endian) and the AES-256-GCM sealing
// of plain under the derived key. Empty for an empty password or without random bytes.
QByteArray seal(const QByteArray &plain, const QString &password);
// The plain content; nothing for another password or a damaged file.
std::optional<QByteArray> open(const QByteArray &sealed, const QString &password);

// The key text of older backups: the first 24 bytes of the password in the local 8-bit
// encoding.
QByteArray legacyKeyText(const QString &password);

// Replaces home in text by "%userprofile%" where it is a whole path part: at the start of the
// text or after a separator blank, comma, semicolon, '|', '=' or quote, and followed by '/' or
// the end of the text or such a separator. "/home/al" thus leaves "/home/alice" alone.
QString homeToPlaceholder(const QString &text, const QString &home);

} // namespace tk::backupseal
