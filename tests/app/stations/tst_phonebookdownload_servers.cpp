// Phonebook downloads from vsftpd (plain and explicit TLS) and sshd's SFTP on loopback:
// directories and ports of FTP locations, credentials, the "Open error" box with the server's
// reply, host keys, and a server that never answers while the GUI thread keeps running.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include "downloadfixture.h"
#include "storefixture.h"
#include "tests/foundation/transfer/transferpeers.h"

using tk::test::csvOf;
using tk::test::DownloadFixture;
using tk::test::openUp;
using tk::test::station;

class TstPhonebookDownloadServers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    tk::test::TestCa m_ca;
    tk::test::TestUser m_user;
    tk::test::FtpServer m_ftp;
    tk::test::FtpServer m_ftps;
    tk::test::SshServer m_ssh;

    void put(const QString &relative, const QByteArray &bytes)
    {
        const QString path = m_root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString dir = QFileInfo(path).absolutePath();
        while (dir.startsWith(m_root)) {
            openUp(dir, 0755);
            dir = QFileInfo(dir).absolutePath();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        openUp(path, 0644);
    }
    QString login() const
    {
        return QString::fromLatin1(QUrl::toPercentEncoding(m_user.name)) + QLatin1Char(':')
            + QString::fromLatin1(QUrl::toPercentEncoding(m_user.password));
    }

private slots:
    void initTestCase()
    {
        TK_REQUIRE_FILE_SERVERS();
        openUp(m_dir.path(), 0755);
        m_root = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_root));
        put(QStringLiteral("dir/sub/book.csv"), csvOf({ station("Ftp One"), station("Ftp Two") }));
        put(QStringLiteral("a/b/x.csv"), csvOf({ station("In a/b") }));
        put(QStringLiteral("x.csv/x.csv"), csvOf({ station("In x.csv") }));
        const QString why
            = tk::test::startFileServers(m_dir.path(), m_root, m_ca, m_user, m_ftp, m_ftps, m_ssh);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void ftpLocations_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::newRow("ftp") << "ftp" << false << "/dir/sub/book.csv"
                             << "book.csv"
                             << "Ftp One";
        QTest::newRow("ftps") << "ftps" << true << "/dir/sub/book.csv"
                              << "book.csv"
                              << "Ftp One";
        QTest::newRow("ftpes") << "ftpes" << true << "/dir/sub/book.csv"
                               << "book.csv"
                               << "Ftp One";
        QTest::newRow("empty parts") << "ftp" << false << "/a//b/x.csv"
                                     << "x.csv"
                                     << "In a/b";
        QTest::newRow("name repeated in the path") << "ftp" << false << "/x.csv/x.csv"
                                                   << "x.csv"
                                                   << "In x.csv";
    }

    // The location's own port is used (the servers do not listen on 21).
    void ftpLocations()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, tls);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, first);
        DownloadFixture f(m_ca.caFile, m_ssh.knownHosts);
        QSignalSpy asked(f.store.get(), &phonebookIO::GetPhonebookCredentials);
        const QString location = QStringLiteral("%1://%2@127.0.0.1:%3%4")
                                     .arg(scheme, login())
                                     .arg(tls ? m_ftps.port() : m_ftp.port())
                                     .arg(path);
        QCOMPARE(f.store->AddPhonebookFrom(location), false);
        QCOMPARE(asked.count(), 0);
        const int b = f.bookNamed(name);
        QVERIFY(b >= 3);
        QCOMPARE(f.namesOf(b).value(0), first);
        QCOMPARE(f.store->books[b]->url, location);
        QVERIFY(f.boxes.empty());
        QVERIFY(tk::test::readWholeFile(f.bookPath(name)).startsWith("encrypted,"));
    }

    void ftpWrongPasswordShowsTheServerReply()
    {
        DownloadFixture f(m_ca.caFile, m_ssh.knownHosts);
        const QString location
            = QStringLiteral("ftp://%1:Wrong-Pass-77@127.0.0.1:%2/dir/sub/book.csv")
                  .arg(m_user.name)
                  .arg(m_ftp.port());
        QCOMPARE(f.store->AddPhonebookFrom(location), true);
        QCOMPARE(f.store->downloadState, -1);
        QCOMPARE(int(f.boxes.size()), 1);
        QCOMPARE(f.boxes[0].title, QStringLiteral("Open error"));
        QVERIFY2(f.boxes[0].text.startsWith(QLatin1String("Can not load phonebook\n530")),
            qPrintable(f.boxes[0].text));
        QVERIFY(!f.boxes[0].text.contains(QLatin1String("Wrong-Pass-77")));
        QCOMPARE(f.bookNamed(QStringLiteral("book.csv")), -1);
    }

    void ftpesWithAnUntrustedCertificateIsRefused()
    {
        DownloadFixture f(QString(), m_ssh.knownHosts);
        const QString location = QStringLiteral("ftpes://%1@127.0.0.1:%2/dir/sub/book.csv")
                                     .arg(login())
                                     .arg(m_ftps.port());
        QCOMPARE(f.store->AddPhonebookFrom(location), true);
        QCOMPARE(int(f.boxes.size()), 1);
        QCOMPARE(f.boxes[0].title, QStringLiteral("Open error"));
        QCOMPARE(f.bookNamed(QStringLiteral("book.csv")), -1);
    }

    void sftpTakesCredentialsOnlyWhenTheLocationHasNoUser()
    {
        DownloadFixture f(m_ca.caFile, m_ssh.knownHosts);
        const QString bare = QStringLiteral("sftp://127.0.0.1:%1%2/dir/sub/book.csv")
                                 .arg(m_ssh.port())
                                 .arg(m_root);
        QStringList asked;
        connect(f.store.get(), &phonebookIO::GetPhonebookCredentials,
            [&](QString &url, QString *user, QString *pw) {
                asked << url;
                if (url == bare) {
                    *user = m_user.name;
                    *pw = m_user.password;
                }
            });
        QCOMPARE(f.store->AddPhonebookFrom(bare), false);
        QCOMPARE(asked, QStringList { bare });
        QVERIFY(f.bookNamed(QStringLiteral("book.csv")) >= 3);

        asked.clear();
        const QString withUser = QStringLiteral("sftp://%1@127.0.0.1:%2%3/a/b/x.csv")
                                     .arg(login())
                                     .arg(m_ssh.port())
                                     .arg(m_root);
        QCOMPARE(f.store->AddPhonebookFrom(withUser), false);
        QVERIFY(asked.isEmpty());
        QCOMPARE(f.namesOf(f.bookNamed(QStringLiteral("x.csv"))), QStringList { "In a/b" });
    }

    void sftpUnknownHostKeyIsRefusedWithItsFingerprint()
    {
        const QString empty = m_dir.filePath(QStringLiteral("empty_known_hosts"));
        QFile e(empty);
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.close();
        DownloadFixture f(m_ca.caFile, empty);
        const QString location = QStringLiteral("sftp://%1@127.0.0.1:%2%3/dir/sub/book.csv")
                                     .arg(login())
                                     .arg(m_ssh.port())
                                     .arg(m_root);
        QCOMPARE(f.store->AddPhonebookFrom(location), true);
        QCOMPARE(int(f.boxes.size()), 1);
        QCOMPARE(f.boxes[0].title, QStringLiteral("Open error"));
        QVERIFY2(f.boxes[0].text.contains(m_ssh.fingerprint()), qPrintable(f.boxes[0].text));
        QCOMPARE(f.bookNamed(QStringLiteral("book.csv")), -1);
    }

    // A server that takes the connection and never answers: the call returns after the wait,
    // a GUI timer keeps ticking, and the failure comes with the idle time-out.
    void silentFtpServerDoesNotBlockTheGuiThread()
    {
        DownloadFixture f(m_ca.caFile, m_ssh.knownHosts);
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        phonebookIO::DownloadOptions o = f.options;
        o.waitMs = 1000;
        o.idleTimeoutMs = 3000;
        f.store->setDownloadOptions(o);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(100);
        QElapsedTimer t;
        t.start();
        QCOMPARE(f.store->AddPhonebookFrom(
                     QStringLiteral("ftp://u:p@127.0.0.1:%1/x.csv").arg(silent.serverPort())),
            true);
        QVERIFY(t.elapsed() < 2500);
        QVERIFY(ticks >= 5);
        QCOMPARE(f.store->downloadState, 1);
        QVERIFY(QTest::qWaitFor([&] { return !f.boxes.empty(); }, 15000));
        QCOMPARE(f.boxes[0].title, QStringLiteral("Open error"));
        QCOMPARE(f.store->downloadState, -1);
        QVERIFY(ticks >= 25);
    }
};

QTEST_GUILESS_MAIN(TstPhonebookDownloadServers)
#include "tst_phonebookdownload_servers.moc"
