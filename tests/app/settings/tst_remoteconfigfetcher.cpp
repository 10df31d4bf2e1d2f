// The remote configuration fetcher against python3's http.server on loopback, over TLS with a
// CA the test makes: documents taken, and every failure ending in one empty object.
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/settings/remoteconfigfetcher.h"
#include "tests/foundation/transfer/transferpeers.h"

class TstRemoteConfigFetcher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QTemporaryDir m_caDir;
    QTemporaryDir m_otherCaDir;
    tk::test::TestCa m_ca;
    tk::test::TestCa m_wrongHost;
    tk::test::WebServer m_http;
    tk::test::WebServer m_https;
    tk::test::WebServer m_httpsWrongHost;

    void serve(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_root.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QList<QSslCertificate> caOf(const tk::test::TestCa &ca)
    {
        return QSslCertificate::fromPath(ca.caFile);
    }

private slots:
    void initTestCase()
    {
        TK_REQUIRE_PROGRAM(python, "python3", "python3");
        TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
        serve(QStringLiteral("config.json"), R"({"remote_on":1,"sip_srv":"sip.example"})");
        serve(QStringLiteral("array.json"), "[1,2]");
        serve(QStringLiteral("broken.json"), R"({"remote_on":)");
        m_ca = tk::test::makeTestCa(m_caDir.path());
        QVERIFY2(m_ca.ok(), qPrintable(m_ca.error));
        m_wrongHost = tk::test::makeTestCa(
            m_otherCaDir.path(), QStringLiteral("subjectAltName=IP:127.0.0.1"));
        QVERIFY2(m_wrongHost.ok(), qPrintable(m_wrongHost.error));
        QVERIFY(m_http.start(m_root.path()));
        QVERIFY(m_https.start(m_root.path(), m_ca.certFile, m_ca.keyFile));
        QVERIFY(m_httpsWrongHost.start(m_root.path(), m_wrongHost.certFile, m_wrongHost.keyFile));
    }

    void fetch_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>(
            "trusted"); // 0 none, 1 the test CA, 2 the CA of a certificate for 127.0.0.1 only
        QTest::addColumn<QString>("sipServer"); // empty: an empty object is expected
        QTest::newRow("document") << m_https.url(QStringLiteral("/files/config.json")) << 1
                                  << "sip.example";
        QTest::newRow("untrusted certificate")
            << m_https.url(QStringLiteral("/files/config.json")) << 0 << QString();
        QTest::newRow("host name not in certificate")
            << QStringLiteral("https://localhost:%1/files/config.json").arg(m_httpsWrongHost.port())
            << 2 << QString();
        QTest::newRow("same server by its address")
            << m_httpsWrongHost.url(QStringLiteral("/files/config.json")) << 2 << "sip.example";
        QTest::newRow("plain http refused")
            << m_http.url(QStringLiteral("/files/config.json")) << 1 << QString();
        QTest::newRow("no address") << QString() << 1 << QString();
        QTest::newRow("404") << m_https.url(QStringLiteral("/files/none.json")) << 1 << QString();
        QTest::newRow("array") << m_https.url(QStringLiteral("/files/array.json")) << 1
                               << QString();
        QTest::newRow("broken JSON")
            << m_https.url(QStringLiteral("/files/broken.json")) << 1 << QString();
    }

    void fetch()
    {
        QFETCH(QString, address);
        QFETCH(int, trusted);
        QFETCH(QString, sipServer);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("i.tkup")), QSettings::IniFormat);
        if (!address.isEmpty())
            settings.setValue(QLatin1String(tk::RemoteConfigFetcher::kServiceSetting), address);
        tk::RemoteConfigFetcher fetcher(settings);
        fetcher.setTimeout(10000);
        if (trusted == 1)
            fetcher.addCaCertificates(caOf(m_ca));
        if (trusted == 2)
            fetcher.addCaCertificates(caOf(m_wrongHost));
        QSignalSpy answers(&fetcher, &tk::RemoteConfigFetcher::updateWithJSON);
        fetcher.reloadConfig();
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 15000);
        const QJsonObject config = answers.at(0).at(0).toJsonObject();
        if (sipServer.isEmpty()) {
            QVERIFY(config.isEmpty());
        } else {
            QCOMPARE(config.value(QLatin1String("sip_srv")).toString(), sipServer);
            QCOMPARE(config.value(QLatin1String("remote_on")).toInt(), 1);
        }
        QTest::qWait(50);
        QCOMPARE(answers.count(), 1);
        // Nothing reached the plain server.
        if (address.startsWith(QLatin1String("http:")))
            QVERIFY(m_http.authLog().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstRemoteConfigFetcher)
#include "tst_remoteconfigfetcher.moc"
