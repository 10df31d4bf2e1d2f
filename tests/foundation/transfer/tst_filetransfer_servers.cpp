// The transfer layer against vsftpd (plain and explicit TLS) and sshd's SFTP on loopback:
// downloads, uploads, the server's replies as failure texts, certificate and host-key checks.
#include <QSignalSpy>
#include <QTemporaryDir>

#include "foundation/transfer/filetransfer.h"
#include "tests/foundation/transfer/transferpeers.h"

using tk::FileTransfer;
using tk::TransferRequest;
using tk::TransferResult;
using F = TransferResult::Failure;
using tk::test::openUp;

namespace {

// Drives one transfer to its end and returns its result. The wait runs the event loop in which the
// transfer works. A refused start, or no finished signal within 40 seconds, gives a
// default-constructed result instead.
TransferResult run(const TransferRequest &r)
{
    FileTransfer t;
    // Connected before start, so no signal can be missed. wait counts signals that arrive while it
    // runs, so finished has to come from the event loop, not from inside start.
    QSignalSpy done(&t, &FileTransfer::finished);
    if (!t.start(r) || !done.wait(40000))
        return {};
    return t.result();
}

} // namespace

// The test functions share one set of servers and one served directory tree, both set up in
// initTestCase. Members are destroyed in reverse order, so the server objects go before the
// temporary directory they serve from.
class TstFileTransferServers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root; // the test user's home, served by both servers
    tk::test::TestCa m_ca;
    tk::test::TestUser m_user;
    tk::test::FtpServer m_ftp;
    tk::test::FtpServer m_ftps;
    tk::test::SshServer m_ssh;
    // Written to book.csv in the served tree; the FTP and SFTP downloads must both return exactly
    // these bytes.
    QByteArray m_book = "name,server\nStudio A,host-a:5004\n";

    // Builds a request that should succeed; failure tests then spoil one field. FTP paths start at
    // the served home, while sftp takes the full path on disk: /dir/sub/book.csv here and m_root
    // plus the same text there name one file.
    TransferRequest ftp(const QString &scheme, int port, const QString &path)
    {
        TransferRequest r;
        r.url = QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path));
        r.user = m_user.name;
        r.password = m_user.password;
        r.caFile = m_ca.caFile;
        return r;
    }
    TransferRequest sftp(const QString &path)
    {
        TransferRequest r;
        r.url = QUrl(QStringLiteral("sftp://127.0.0.1:%1%2").arg(m_ssh.port()).arg(path));
        r.user = m_user.name;
        r.password = m_user.password;
        // Holds the key of the running sshd, so the host check passes unless a test puts another
        // file here.
        r.knownHostsFile = m_ssh.knownHosts;
        return r;
    }

private slots:
    void initTestCase()
    {
        TK_REQUIRE_FILE_SERVERS();
        // QTemporaryDir creates its directory for the owner alone. A server process acting for
        // another account must be able to pass through each directory down to the file, hence the
        // modes set here and below.
        openUp(m_dir.path(), 0755);
        m_root = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/dir/sub")));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/up")));
        openUp(m_root, 0755);
        openUp(m_root + QStringLiteral("/dir"), 0755);
        openUp(m_root + QStringLiteral("/dir/sub"), 0755);
        // The one directory open to writing by others: the uploads arrive here under the account
        // of the server session.
        openUp(m_root + QStringLiteral("/up"), 0777);
        QFile f(m_root + QStringLiteral("/dir/sub/book.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_book);
        // Closing flushes the text to disk before a server can read it.
        f.close();
        openUp(f.fileName(), 0644);
        // Comes last, when the tree and its modes are complete. An empty text means that the
        // servers run; otherwise it is the reason, shown as the test's failure message.
        const QString why
            = tk::test::startFileServers(m_dir.path(), m_root, m_ca, m_user, m_ftp, m_ftps, m_ssh);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void ftpDownloads_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("tls");
        QTest::newRow("ftp") << "ftp" << false;
        // Both TLS schemes connect to the same port of the same server, so ftps must behave like
        // ftpes and must not expect TLS from the first byte.
        QTest::newRow("ftps is explicit TLS") << "ftps" << true;
        QTest::newRow("ftpes") << "ftpes" << true;
    }

    void ftpDownloads()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, tls);
        const int port = tls ? m_ftps.port() : m_ftp.port();
        const TransferResult r = run(ftp(scheme, port, QStringLiteral("/dir/sub/book.csv")));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.data, m_book);
    }

    // Each row changes one thing in a working request. A null password keeps the test user's own,
    // and false under trustCa removes the CA file.
    void ftpFailures_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("tlsServer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("messagePart");
        // 530 is the FTP reply to a failed login and 550 the one for an unavailable file; the text
        // of the failure must carry the server's number.
        QTest::newRow("wrong password") << "ftp" << false << "/dir/sub/book.csv"
                                        << "wrong" << true << int(F::Login) << "530";
        QTest::newRow("missing file") << "ftp" << false << "/dir/sub/none.csv" << QString() << true
                                      << int(F::Remote) << "550";
        QTest::newRow("missing directory")
            << "ftp" << false << "/nodir/book.csv" << QString() << true << int(F::Remote) << "550";
        QTest::newRow("untrusted certificate")
            << "ftpes" << true << "/dir/sub/book.csv" << QString() << false << int(F::Tls) << "";
        // A request for TLS meets the plain server. It must end as a Tls failure and not go on in
        // clear text.
        QTest::newRow("server without TLS")
            << "ftps" << false << "/dir/sub/book.csv" << QString() << true << int(F::Tls) << "";
    }

    void ftpFailures()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, tlsServer);
        QFETCH(QString, path);
        QFETCH(QString, password);
        QFETCH(bool, trustCa);
        QFETCH(int, failure);
        QFETCH(QString, messagePart);
        TransferRequest r = ftp(scheme, tlsServer ? m_ftps.port() : m_ftp.port(), path);
        if (!password.isEmpty())
            r.password = password;
        if (!trustCa)
            r.caFile.clear();
        const TransferResult res = run(r);
        QCOMPARE(int(res.failure), failure);
        QVERIFY(!res.message.isEmpty());
        QVERIFY2(res.message.contains(messagePart), qPrintable(res.message));
        // The failure text may quote the server, but the password of the account must not appear
        // in it.
        QVERIFY(!res.message.contains(m_user.password));
    }

    void uploads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("ftp") << "ftp";
        QTest::newRow("ftpes") << "ftpes";
        QTest::newRow("sftp") << "sftp";
    }

    void uploads()
    {
        QFETCH(QString, kind);
        // The kind is part of the local and the remote name, so no row can pass on a file left by
        // another row.
        const QString local = m_dir.filePath(QStringLiteral("take-%1.wav").arg(kind));
        QFile f(local);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray bytes(300000, 'u');
        f.write(bytes);
        f.close();
        const QString name = QStringLiteral("take-%1.wav").arg(kind);
        TransferRequest r = kind == QLatin1String("sftp")
            ? sftp(m_root + QStringLiteral("/up/") + name)
            : ftp(kind, kind == QLatin1String("ftp") ? m_ftp.port() : m_ftps.port(),
                QStringLiteral("/up/") + name);
        r.direction = TransferRequest::Direction::Upload;
        r.uploadFile = local;
        // The transfer is built here and not through run, because the progress spy needs the
        // object itself.
        FileTransfer t;
        QSignalSpy done(&t, &FileTransfer::finished);
        QSignalSpy progress(&t, &FileTransfer::progress);
        QVERIFY(t.start(r));
        QVERIFY(done.wait(40000));
        QVERIFY2(t.result().ok(), qPrintable(t.result().message));
        // Reads the uploaded file from disk, so the check does not depend on the download side.
        QCOMPARE(tk::test::readWholeFile(m_root + QStringLiteral("/up/") + name), bytes);
        QVERIFY(!progress.isEmpty());
        // The last progress report must give the full size, 300000. The spy keeps arguments as
        // QVariant, hence the conversion.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(bytes.size()));
    }

    void uploadOfAMissingFile()
    {
        // Login and target directory are those that work in uploads; the missing local file is the
        // one thing wrong.
        TransferRequest r = ftp(QStringLiteral("ftp"), m_ftp.port(), QStringLiteral("/up/x.wav"));
        r.direction = TransferRequest::Direction::Upload;
        r.uploadFile = m_dir.filePath(QStringLiteral("missing.wav"));
        QCOMPARE(run(r).failure, F::LocalFile);
    }

    void sftpDownloadsWithAKnownHostKey()
    {
        const TransferResult r = run(sftp(m_root + QStringLiteral("/dir/sub/book.csv")));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.data, m_book);
    }

    void sftpRefusesUnknownAndChangedKeys()
    {
        const QString fp = m_ssh.fingerprint();
        QVERIFY(fp.startsWith(QLatin1String("SHA256:")));
        TransferRequest r = sftp(m_root + QStringLiteral("/dir/sub/book.csv"));
        // A known hosts file that exists but has no entry, so the server's key is unknown rather
        // than contradicted.
        r.knownHostsFile = m_dir.filePath(QStringLiteral("empty_known_hosts"));
        QFile empty(r.knownHostsFile);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        TransferResult res = run(r);
        QCOMPARE(res.failure, F::HostKey);
        QVERIFY2(res.message.contains(fp), qPrintable(res.message + QLatin1Char(' ') + fp));
        QVERIFY(res.message.contains(QLatin1String("Unknown")));

        // Another key recorded for the same host and port.
        const QString otherKey = m_dir.filePath(QStringLiteral("otherkey"));
        const auto gen = tk::test::runProgram(
            QStringLiteral("ssh-keygen"), { "-q", "-t", "ed25519", "-N", "", "-f", otherKey });
        QCOMPARE(gen.exitCode, 0);
        // A public key file is one line of key type, base64 key and comment, separated by spaces;
        // the first two parts are what a known hosts entry needs.
        const QList<QByteArray> parts
            = tk::test::readWholeFile(otherKey + QStringLiteral(".pub")).split(' ');
        r.knownHostsFile = m_dir.filePath(QStringLiteral("changed_known_hosts"));
        QFile changed(r.knownHostsFile);
        QVERIFY(changed.open(QIODevice::WriteOnly));
        // Known hosts entries write a host with its own port as [host]:port. The key part is
        // trimmed because it would end in the line break if the comment were absent.
        changed.write(QStringLiteral("[127.0.0.1]:%1 ").arg(m_ssh.port()).toUtf8() + parts[0] + ' '
            + parts[1].trimmed() + '\n');
        changed.close();
        res = run(r);
        QCOMPARE(res.failure, F::HostKey);
        // The fingerprint must be that of the key the server presented, not of the recorded one.
        QVERIFY2(res.message.contains(fp), qPrintable(res.message));
        QVERIFY(res.message.contains(QLatin1String("changed")));
        // The file itself is readable, so empty data shows that nothing was delivered past the
        // refused key.
        QVERIFY(res.data.isEmpty());
    }

    void sftpWrongPassword()
    {
        TransferRequest r = sftp(m_root + QStringLiteral("/dir/sub/book.csv"));
        // The host key stays the known one, so the transfer gets past the key check and fails at
        // the login.
        r.password = QStringLiteral("wrong");
        const TransferResult res = run(r);
        QCOMPARE(res.failure, F::Login);
        QVERIFY(!res.message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstFileTransferServers)
#include "tst_filetransfer_servers.moc"
