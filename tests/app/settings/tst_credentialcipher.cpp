// Stored credentials and the system key store: without a key store (this platform) our own form
// is written and read without asking for a re-save; a key store that answers is probed after our
// own form was read, its form written and read first.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/settings/credentialcipher.h"
#include "foundation/crypto/messagescrambler.h"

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

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("one letter") << QByteArray("a");
        QTest::newRow("255 characters") << QByteArray(255, 'x');
        QTest::newRow("UTF-8") << QString::fromUtf8("Z\u00fcrich \u260e").toUtf8();
        QTest::newRow("identity line") << QByteArray("desk,sip.a.test,Desk,user,pw");
        QTest::newRow("zero byte inside") << QByteArray("ab\0cd", 5);
    }

    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        auto c = make();
        for (bool base64 : { true, false }) {
            const QByteArray stored = c->encryptBytes(plain, base64);
            QVERIFY(stored.startsWith("g1:"));
            // (A short text may turn up in random bytes by chance.)
            if (plain.size() >= 8)
                QVERIFY(!stored.contains(plain));
            bool ok = false;
            QCOMPARE(c->decryptBytes(stored, base64, &ok), plain);
            QVERIFY(ok);
            // Two encipherings differ (random nonce) and both read.
            const QByteArray again = c->encryptBytes(plain, base64);
            QVERIFY(again != stored);
            QCOMPARE(c->decryptBytes(again, base64), plain);
        }
        if (!plain.contains('\0')) {
            const QString text = QString::fromUtf8(plain);
            const QString stored = c->encrypt(text);
            // Printable Base64 after the prefix, no line breaks.
            QVERIFY(QByteArray::fromBase64Encoding(
                stored.mid(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
            QCOMPARE(c->decrypt(stored).text, text);
        }
    }

    void emptyInEmptyOut()
    {
        auto c = make();
        QVERIFY(c->encrypt(QString()).isEmpty());
        QVERIFY(c->encryptBytes(QByteArray(), true).isEmpty());
        QVERIFY(c->encryptBytes(QByteArray(), false).isEmpty());
        const CredentialCipher::Plain p = c->decrypt(QString());
        QVERIFY(p.ok);
        QVERIFY(p.text.isEmpty());
        bool ok = false;
        QVERIFY(c->decryptBytes(QByteArray(), false, &ok).isEmpty());
        QVERIFY(ok);
    }

    void unreadableValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTemporaryDir other;
        CredentialCipher elsewhere(other.filePath(QStringLiteral("credentials.key")), "install-9");
        elsewhere.setKeyStore({});
        QTest::newRow("another installation's key file") << elsewhere.encrypt("pw-1");
        MessageScrambler scrambler;
        const QByteArray otherId("other-installation");
        scrambler.setKey(otherId.constData(), size_t(otherId.size()));
        const unsigned char *out = scrambler.scramble("a-longer-password-2", 19);
        QTest::newRow("another installation's scrambled value") << QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(out), int(scrambler.outputLength()))
                .toBase64());
        QTest::newRow("plain text") << QStringLiteral("my password");
        QTest::newRow("plain Base64 text") << QStringLiteral("c2VjcmV0LXBhc3N3b3Jk");
        QTest::newRow("damaged key file form") << QStringLiteral("g1:%%%");
        QTest::newRow("too short key file form") << QStringLiteral("g1:AAAA");
    }

    void unreadableValues()
    {
        QFETCH(QString, stored);
        auto c = make();
        c->encrypt(QStringLiteral("makes the key file"));
        c->setResaveIniSettings(false);
        const CredentialCipher::Plain p = c->decrypt(stored);
        QVERIFY(!p.ok);
        QVERIFY(p.text.isEmpty());
        QVERIFY(!c->lastError().isEmpty());
        QVERIFY(!c->resaveIniSettings());
    }

    void keyStoreOutOfReach()
    {
        // A value in the key store's form while the store does not answer: unreadable, and the
        // reason names the store.
        auto c = make();
        CredentialCipher::KeyStore gone;
        gone.protect = [](const QByteArray &) { return QByteArray(); };
        gone.unprotect = [](const QByteArray &) { return QByteArray(); };
        gone.prefix = "k1:";
        gone.why = [] { return QStringLiteral("no Secret Service: no bus"); };
        c->setKeyStore(gone);
        const CredentialCipher::Plain p
            = c->decrypt(QStringLiteral("k1:AAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
        QVERIFY(!p.ok);
        QVERIFY2(c->lastError().contains(QLatin1String("no Secret Service: no bus")),
            qPrintable(c->lastError()));
        // Written meanwhile in the key file form.
        QVERIFY(c->encrypt(QStringLiteral("x")).startsWith(QLatin1String("g1:")));
    }

    void keyFileRetiredOnlyWhenUnused()
    {
        QTemporaryDir dir;
        const QString keyPath = dir.filePath(QStringLiteral("credentials.key"));
        CredentialCipher c(keyPath, "install-7");
        c.setKeyStore({});
        const QString ours = c.encrypt(QStringLiteral("pw"));
        QFile ini(dir.filePath(QStringLiteral("a.tkup")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Options]\neDefaultPassword=" + ours.toLatin1() + "\n");
        ini.close();
        // No key store: the key file is what protects the values.
        QVERIFY(!c.retireKeyFileIfUnused());
        int probes = 0;
        c.setKeyStore(answeringStore(&probes));
        // A value still needs it, also one in a sub-folder.
        QVERIFY(!c.retireKeyFileIfUnused());
        QVERIFY(QFile::exists(keyPath));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Options]\neDefaultPassword=" + c.encrypt(QStringLiteral("pw")).toLatin1() + "\n");
        ini.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Phonebooks")));
        QFile book(dir.filePath(QStringLiteral("Phonebooks/b.csv")));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write("encrypted," + ours.toLatin1());
        book.close();
        QVERIFY(!c.retireKeyFileIfUnused());
        QVERIFY(book.remove());
        QVERIFY(c.retireKeyFileIfUnused());
        QVERIFY(!QFile::exists(keyPath));
        // The key store's values still read; no key file is made again for them.
        QCOMPARE(c.decrypt(c.encrypt(QStringLiteral("pw2"))).text, QStringLiteral("pw2"));
        QVERIFY(!QFile::exists(keyPath));
    }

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
