// Tests of the key store on a platform without one: nothing is ever "protected" or unprotected,
// so callers see the empty answer they fall back on.
#include <QtTest>

#include "foundation/platform/keystore.h"

class TstKeyStore : public QObject
{
    Q_OBJECT

private slots:
    void answersUnavailable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("password") << QByteArray("s3cret-password");
        QTest::newRow("Base64 without padding") << QByteArray("c2VjcmV0LXBhc3N3b3Jk");
        QTest::newRow("not Base64") << QByteArray("%%%");
        QTest::newRow("empty") << QByteArray();
    }

    void answersUnavailable()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!keystore::isAvailable());
        const keystore store;
        // Never the plain bytes handed back as a protected form.
        QVERIFY(store.doEncryption(bytes).isEmpty());
        QVERIFY(store.doDecryption(bytes).isEmpty());
    }

    void hasNoKeys()
    {
        QVERIFY(getCipherKeyFromKeyStore(true) == nullptr);
        QVERIFY(getCipherKeyFromKeyStore(false) == nullptr);
    }
};

QTEST_GUILESS_MAIN(TstKeyStore)
#include "tst_keystore.moc"
