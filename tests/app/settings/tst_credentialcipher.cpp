// Stored credentials and the system key store: without a key store (this platform) our own form
// is written and read without asking for a re-save; a key store that answers is probed after our
// own form was read, its form written and read first.
#include <QTemporaryDir>
#include <QtTest>

#include "app/settings/credentialcipher.h"

using tk::CredentialCipher;

namespace {

// A key store that answers: its form is "KS:" and the reversed bytes in Base64.
CredentialCipher::KeyStore answeringStore(int *probes)
{
    CredentialCipher::KeyStore store;
    store.protect = [probes](const QByteArray &plain) {
        if (plain == "KeyStoreImplemented")
            ++*probes;
        QByteArray r(plain);
        std::reverse(r.begin(), r.end());
        return QByteArray("KS:") + r.toBase64();
    };
    store.unprotect = [](const QByteArray &blob) {
        if (!blob.startsWith("KS:"))
            return QByteArray();
        QByteArray r = QByteArray::fromBase64(blob.mid(3));
        std::reverse(r.begin(), r.end());
        return r;
    };
    return store;
}

} // namespace

class TstCredentialCipher : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CredentialCipher> make()
    {
        return std::make_unique<CredentialCipher>(
            m_dir.filePath(QStringLiteral("credentials.key")), QByteArrayLiteral("install-7"));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void withoutKeyStoreOurFormStays()
    {
        auto c = make();
        const QString stored = c->encrypt(QStringLiteral("secret-1"));
        QVERIFY(stored.startsWith(QLatin1String("g1:")));
        QVERIFY(!stored.contains(QLatin1String("secret")));
        c->setResaveIniSettings(false);
        const CredentialCipher::Plain p = c->decrypt(stored);
        QVERIFY(p.ok);
        QCOMPARE(p.text, QStringLiteral("secret-1"));
        QVERIFY(!c->resaveIniSettings()); // the probe found no key store
    }

    void answeringKeyStoreIsProbedAfterOurForm()
    {
        auto c = make();
        const QString ours = c->encrypt(QStringLiteral("secret-2"));
        int probes = 0;
        c->setKeyStore(answeringStore(&probes));
        c->setResaveIniSettings(false);
        const CredentialCipher::Plain p = c->decrypt(ours);
        QCOMPARE(p.text, QStringLiteral("secret-2"));
        QCOMPARE(probes, 1);
        QVERIFY(c->resaveIniSettings());
        // An empty value is not probed for.
        c->setResaveIniSettings(false);
        QVERIFY(c->decrypt(c->encrypt(QString())).text.isEmpty());
        QCOMPARE(probes, 1);
        QVERIFY(!c->resaveIniSettings());
    }

    void keyStoreFormIsWrittenAndReadFirst()
    {
        auto c = make();
        int probes = 0;
        c->setKeyStore(answeringStore(&probes));
        const QString stored = c->encrypt(QStringLiteral("secret-3"));
        QVERIFY(stored.startsWith(QLatin1String("KS:")));
        c->setResaveIniSettings(false);
        const CredentialCipher::Plain p = c->decrypt(stored);
        QVERIFY(p.ok);
        QCOMPARE(p.text, QStringLiteral("secret-3"));
        // The key store's form is the current one: nothing to write again.
        QVERIFY(!c->resaveIniSettings());
        QCOMPARE(probes, 0);
        // A whole protected identity line in the key store's form.
        const CredentialCipher::Plain line
            = c->decryptCsv(c->encrypt(QStringLiteral("n,s,d,user,pw")));
        QCOMPARE(line.text, QStringLiteral("n,s,d,user,pw"));
    }

    void keyStoreGoneOurFormStillReads()
    {
        auto c = make();
        const QString ours = c->encrypt(QStringLiteral("secret-4"));
        CredentialCipher::KeyStore silent;
        silent.protect = [](const QByteArray &) { return QByteArray(); };
        silent.unprotect = [](const QByteArray &) { return QByteArray(); };
        c->setKeyStore(silent);
        c->setResaveIniSettings(false);
        QCOMPARE(c->decrypt(ours).text, QStringLiteral("secret-4"));
        QVERIFY(!c->resaveIniSettings());
        QVERIFY(c->encrypt(QStringLiteral("x")).startsWith(QLatin1String("g1:")));
    }
};

QTEST_GUILESS_MAIN(TstCredentialCipher)
#include "tst_credentialcipher.moc"
