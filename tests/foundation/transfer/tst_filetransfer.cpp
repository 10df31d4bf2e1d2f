// The transfer layer against python3's http.server on loopback: downloads, the size limit,
// failures and their texts, TLS verification, where credentials go, redirects, cancelling and
// time-outs while the GUI thread keeps running.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include "foundation/transfer/filetransfer.h"
#include "tests/foundation/transfer/transferpeers.h"

using tk::FileTransfer;
using tk::TransferRequest;
using tk::TransferResult;
using F = TransferResult::Failure;

Q_DECLARE_METATYPE(TransferResult::Failure)

namespace {

TransferResult fetch(const TransferRequest &r, int timeoutMs = 30000)
{
    FileTransfer t;
    QSignalSpy done(&t, &FileTransfer::finished);
    if (!t.start(r))
        return {};
    if (!done.wait(timeoutMs))
        return {};
    return t.result();
}

TransferRequest get(const QString &url)
{
    TransferRequest r;
    r.url = QUrl(url);
    return r;
}

} // namespace

class TstFileTransfer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_caDir;
    tk::test::TestCa m_ca;
    tk::test::WebServer m_http;
    tk::test::WebServer m_https;
    tk::test::WebServer m_https2;
    QTemporaryDir m_otherCaDir;
    tk::test::TestCa m_otherCa; // its server certificate names only elsewhere.test
    tk::test::WebServer m_wrongName;
    QByteArray m_book;

private slots:
    void initTestCase()
    {
        TK_REQUIRE_PROGRAM(python, "python3", "python3");
        TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
        m_book = "name,server\nStudio A,host-a:5004\n";
        QFile f(m_dir.filePath(QStringLiteral("book.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_book);
        f.close();
        QFile big(m_dir.filePath(QStringLiteral("big.csv")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(200000, 'x'));
        big.close();
        m_ca = tk::test::makeTestCa(m_caDir.path());
        QVERIFY2(m_ca.ok(), qPrintable(m_ca.error));
        QVERIFY(m_http.start(m_dir.path()));
        QVERIFY(m_https.start(m_dir.path(), m_ca.certFile, m_ca.keyFile));
        QVERIFY(m_https2.start(m_dir.path(), m_ca.certFile, m_ca.keyFile));
        m_otherCa = tk::test::makeTestCa(
            m_otherCaDir.path(), QStringLiteral("subjectAltName=DNS:elsewhere.test"));
        QVERIFY2(m_otherCa.ok(), qPrintable(m_otherCa.error));
        QVERIFY(m_wrongName.start(m_dir.path(), m_otherCa.certFile, m_otherCa.keyFile));
    }

    void downloadsWithProgressAndUserAgent()
    {
        FileTransfer t;
        QSignalSpy done(&t, &FileTransfer::finished);
        QSignalSpy progress(&t, &FileTransfer::progress);
        QVERIFY(t.start(get(m_http.url(QStringLiteral("/files/big.csv")))));
        QVERIFY(t.isRunning());
        QVERIFY(!t.start(get(m_http.url(QStringLiteral("/files/book.csv"))))); // one at a time
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(t.result().data, QByteArray(200000, 'x'));
        QCOMPARE(t.result().responseCode, 200);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), 200000);

        QVERIFY(tk::WebUserAgent.startsWith("TeskStudio(_"));
        QVERIFY(tk::WebUserAgent.endsWith("_)MAC"));
        tk::WebUserAgent = "TeskStudio(_9.9_)MAC";
        const TransferResult h = fetch(get(m_http.url(QStringLiteral("/headers"))));
        QVERIFY(h.ok());
        QVERIFY2(h.data.contains("User-Agent: TeskStudio(_9.9_)MAC"), h.data.constData());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<F>("failure");
        QTest::addColumn<QString>("messagePart");
        const QString ca = m_ca.caFile;
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString refused
            = QStringLiteral("http://127.0.0.1:%1/x.csv").arg(closed.serverPort());
        closed.close();
        QTest::newRow("404") << m_http.url(QStringLiteral("/files/none.csv")) << QString()
                             << qint64(1 << 20) << F::Remote << "404";
        QTest::newRow("refused") << refused << QString() << qint64(1 << 20) << F::Connect << "";
        QTest::newRow("redirect loop bounded") << m_http.url(QStringLiteral("/loop")) << QString()
                                               << qint64(1 << 20) << F::Other << "redirects";
        QTest::newRow("untrusted certificate") << m_https.url(QStringLiteral("/files/book.csv"))
                                               << QString() << qint64(1 << 20) << F::Tls << "";
        QTest::newRow("wrong host name") << m_wrongName.url(QStringLiteral("/files/book.csv"))
                                         << m_otherCa.caFile << qint64(1 << 20) << F::Tls << "";
        QTest::newRow("too large") << m_http.url(QStringLiteral("/files/big.csv")) << QString()
                                   << qint64(100000) << F::TooLarge << "100000";
        QTest::newRow("unknown scheme") << QStringLiteral("gopher://127.0.0.1/x") << QString()
                                        << qint64(1 << 20) << F::InvalidUrl << "Invalid Url";
        QTest::newRow("https to http refused") << m_https.url(QStringLiteral("/redirect?to=")
            + QString::fromLatin1(QUrl::toPercentEncoding(m_http.url("/files/book.csv"))))
                                               << ca << qint64(1 << 20) << F::Other << "edirect";
    }

    void failures()
    {
        QFETCH(QString, url);
        QFETCH(QString, caFile);
        QFETCH(qint64, maxBytes);
        QFETCH(F, failure);
        QFETCH(QString, messagePart);
        TransferRequest r = get(url);
        r.caFile = caFile;
        r.maxBytes = maxBytes;
        const TransferResult res = fetch(r);
        QCOMPARE(res.failure, failure);
        QVERIFY(!res.message.isEmpty());
        QVERIFY2(res.message.contains(messagePart), qPrintable(res.message));
    }

    void httpsWithTheTestCa()
    {
        TransferRequest r = get(m_https.url(QStringLiteral("/files/book.csv")));
        r.caFile = m_ca.caFile;
        const TransferResult res = fetch(r);
        QVERIFY2(res.ok(), qPrintable(res.message));
        QCOMPARE(res.data, m_book);
    }

    // Basic credentials go out over https only, and after a redirect only to the same
    // scheme, host and port.
    void credentialsStayWithTheirOrigin()
    {
        const QByteArray basic = "Basic " + QByteArray("user:secret").toBase64();
        TransferRequest r = get(m_https.url(QStringLiteral("/auth")));
        r.caFile = m_ca.caFile;
        r.user = QStringLiteral("user");
        r.password = QStringLiteral("secret");
        TransferResult res = fetch(r);
        QVERIFY2(res.ok(), qPrintable(res.message));
        QCOMPARE(res.data, m_book);

        // Same origin after a redirect: still sent.
        r.url = QUrl(m_https.url(QStringLiteral("/redirect?to=/auth")));
        res = fetch(r);
        QVERIFY2(res.ok(), qPrintable(res.message));

        // Over plain http: never sent, the server answers 401.
        r.url = QUrl(m_http.url(QStringLiteral("/auth")));
        res = fetch(r);
        QCOMPARE(res.failure, F::Remote);
        QVERIFY2(res.message.startsWith(QLatin1String("401")), qPrintable(res.message));
        QVERIFY(m_http.authLog().contains(QStringLiteral("/auth -")));
        QVERIFY(!m_http.authLog().join(QLatin1Char('\n')).contains(QLatin1String("Basic")));

        // Redirect to another port: the second server sees no credentials.
        const QString other = m_https2.url(QStringLiteral("/auth"));
        r.url = QUrl(m_https.url(QStringLiteral("/redirect?to="))
            + QString::fromLatin1(QUrl::toPercentEncoding(other)));
        res = fetch(r);
        QCOMPARE(res.failure, F::Remote);
        QCOMPARE(res.finalUrl, QUrl(other));
        QVERIFY(m_https2.authLog().contains(QStringLiteral("/auth -")));
        QVERIFY(!m_https2.authLog().join(QLatin1Char('\n')).contains(QLatin1String("Basic")));
        QVERIFY(m_https.authLog().contains(QStringLiteral("/auth ") + QString::fromLatin1(basic)));
    }

    void messagesHoldNoPassword()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const int port = closed.serverPort();
        closed.close();
        TransferRequest r = get(QStringLiteral("ftp://bob:hush-42@127.0.0.1:%1/x.csv").arg(port));
        r.user = QStringLiteral("bob");
        r.password = QStringLiteral("hush-42");
        const TransferResult res = fetch(r);
        QCOMPARE(res.failure, F::Connect);
        QVERIFY(!res.message.contains(QLatin1String("hush-42")));
        QCOMPARE(
            FileTransfer::displayUrl(r.url), QStringLiteral("ftp://127.0.0.1:%1/x.csv").arg(port));
    }

    // A server that takes the connection and never answers: the GUI thread keeps running
    // until the idle time-out ends the transfer.
    void silentServerTimesOutWhileTheEventLoopRuns()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TransferRequest r
            = get(QStringLiteral("http://127.0.0.1:%1/x.csv").arg(silent.serverPort()));
        r.idleTimeoutMs = 2000;
        FileTransfer t;
        QSignalSpy done(&t, &FileTransfer::finished);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(100);
        QVERIFY(t.start(r));
        QVERIFY(done.wait(20000));
        QCOMPARE(t.result().failure, F::Timeout);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    }

    void cancelEndsASlowTransfer()
    {
        FileTransfer t;
        QSignalSpy done(&t, &FileTransfer::finished);
        QVERIFY(t.start(get(m_http.url(QStringLiteral("/slow?ms=20000")))));
        QTest::qWait(300);
        t.cancel();
        QVERIFY(done.wait(10000));
        QCOMPARE(t.result().failure, F::Cancelled);
        QCOMPARE(done.first().at(0).toBool(), false);
    }

    void destroyingARunningTransferWaitsForIt()
    {
        auto t = std::make_unique<FileTransfer>();
        QVERIFY(t->start(get(m_http.url(QStringLiteral("/slow?ms=20000")))));
        QTest::qWait(200);
        t.reset(); // must neither hang nor leave a thread behind
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(TstFileTransfer)
#include "tst_filetransfer.moc"
