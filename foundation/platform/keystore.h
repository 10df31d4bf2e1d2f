// The system key store that protects stored credentials; this platform has none.
#pragma once

#include <QByteArray>

// A key held by the system key store. Opaque: only the store makes and reads it.
struct KeyStoreKey;

// The blob form is Base64 (standard alphabet, no trailing "=") of the RSA-OAEP-SHA512/AES-GCM
// encryption of the plain bytes under the store's key pair. Where the system has no key store, as
// here, nothing can be protected or unprotected: every call answers "unavailable" (an empty array
// or no key), and callers fall back to their own protection. No plain bytes are ever returned
// as a "protected" form.
class keystore
{
public:
    // False: this platform has no key store.
    static bool isAvailable();
    // The protected blob of plain, or an empty array when the store is unavailable or fails.
    QByteArray doEncryption(const QByteArray &plain) const;
    // The plain bytes of a blob, or an empty array when the key is missing or unsuitable, the
    // blob is not Base64 or does not decrypt, or the store is unavailable.
    QByteArray doDecryption(const QByteArray &blob) const;
};

// The store's public key (publicKeyWanted true; the pair is made when missing) or private key
// (never made); null when there is none or the store is unavailable. The key belongs to the
// store: the caller does not free it.
const KeyStoreKey *getCipherKeyFromKeyStore(bool publicKeyWanted);
