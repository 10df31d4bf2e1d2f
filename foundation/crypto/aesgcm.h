// AES-256-GCM sealing of short values under a 32-byte key (OpenSSL EVP).
#pragma once

#include <QByteArray>
#include <optional>

namespace tk::aesgcm {

inline constexpr int kKeyBytes = 32;
inline constexpr int kNonceBytes = 12;
inline constexpr int kTagBytes = 16;

// A fresh random 256-bit key; empty when the system has no random bytes.
QByteArray randomKey();
// The 12-byte random nonce, the cipher text and the 16-byte tag; empty when key is not 32 bytes
// or the system has no random bytes.
QByteArray seal(const QByteArray &key, const QByteArray &plain);
// The plain bytes of a sealed value; nothing for another key, a damaged or a too short value.
std::optional<QByteArray> open(const QByteArray &key, const QByteArray &sealed);

} // namespace tk::aesgcm
