// The system key store on a platform that has none: every call answers "unavailable".
#include "foundation/platform/keystore.h"

bool keystore::isAvailable()
{
    return false;
}

QByteArray keystore::doEncryption(const QByteArray &) const
{
    return QByteArray();
}

QByteArray keystore::doDecryption(const QByteArray &) const
{
    return QByteArray();
}

const KeyStoreKey *getCipherKeyFromKeyStore(bool)
{
    return nullptr;
}
