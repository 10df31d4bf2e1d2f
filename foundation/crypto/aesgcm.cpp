// AES-256-GCM over OpenSSL EVP.
#include "foundation/crypto/aesgcm.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tk::aesgcm {

namespace {

    struct CtxFree
    {
        void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
    };
    using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

    const unsigned char *bytes(const QByteArray &a)
    {
        return reinterpret_cast<const unsigned char *>(a.constData());
    }

} // namespace

QByteArray randomKey()
{
    QByteArray key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeyBytes) != 1) {
        return QByteArray();
    }
    return key;
}

QByteArray seal(const QByteArray &key, const QByteArray &plain)
{
    if (key.size() != kKeyBytes) {
        return QByteArray();
    }
    QByteArray out(kNonceBytes + plain.size() + kTagBytes, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    if (RAND_bytes(nonce, kNonceBytes) != 1) {
        return QByteArray();
    }
    auto *body = nonce + kNonceBytes;
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int finalLen = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) != 1
        || EVP_EncryptUpdate(ctx.get(), body, &len, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), body + len, &finalLen) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body + plain.size())
            != 1) {
        return QByteArray();
    }
    return out;
}

std::optional<QByteArray> open(const QByteArray &key, const QByteArray &sealed)
{
    if (key.size() != kKeyBytes || sealed.size() < kNonceBytes + kTagBytes) {
        return std::nullopt;
    }
    const int bodyLen = int(sealed.size()) - kNonceBytes - kTagBytes;
    const auto *nonce = bytes(sealed);
    // One spare byte: EVP may not be handed a null output for an empty body.
    QByteArray plain(bodyLen + 1, '\0');
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    QByteArray tag = sealed.right(kTagBytes);
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int finalLen = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) != 1
        || EVP_DecryptUpdate(ctx.get(), out, &len, nonce + kNonceBytes, bodyLen) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), out + len, &finalLen) != 1) {
        return std::nullopt;
    }
    plain.truncate(bodyLen);
    return plain;
}

} // namespace tk::aesgcm
