// Server lines, transfer URLs and the status line of a finished upload.
#include <QtTest>

#include "app/editor/upload/uploadtarget.h"
#include "foundation/transfer/filetransfer.h"

using tk::upload::Scheme;

class TstUploadTarget : public QObject
{
    Q_OBJECT

private slots:
    void serverLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("five fields")
            << "Studio,sftp://host,in,anna,secret"
            << QStringList { "Studio", "sftp://host", "in", "anna", "secret" };
        QTest::newRow("name and URL only")
            << "Archive,ftp.example.org"
            << QStringList { "Archive", "ftp.example.org", "", "", "" };
        QTest::newRow("name only") << "Lone" << QStringList { "Lone", "", "", "", "" };
        QTest::newRow("empty") << "" << QStringList { "", "", "", "", "" };
        QTest::newRow("comma in the password")
            << "S,ftp://h,d,u,pa,ss,word" << QStringList { "S", "ftp://h", "d", "u", "pa,ss,word" };
        QTest::newRow("empty middle fields") << "S,,,u," << QStringList { "S", "", "", "u", "" };
    }

    void serverLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        const tk::upload::ServerEntry e = tk::upload::parseServerLine(line);
        QCOMPARE((QStringList { e.name, e.url, e.directory, e.user, e.password }), fields);
    }

    void targets_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no scheme gets ftp")
            << "ftp.example.org"
            << ""
            << "take.mp2"
            << "ftp://ftp.example.org/take.mp2" << int(Scheme::Ftp) << "";
        QTest::newRow("no scheme with a port")
            << "127.0.0.1:2121"
            << "in"
            << "take.wav"
            << "ftp://127.0.0.1:2121/in/take.wav" << int(Scheme::Ftp) << "in";
        QTest::newRow("path /dir with news")
            << "ftp://host/dir"
            << "news"
            << "take.mp2"
            << "ftp://host/dir/news/take.mp2" << int(Scheme::Ftp) << "dir/news";
        QTest::newRow("no path with /in") << "ftp://host"
                                          << "/in"
                                          << "take.mp2"
                                          << "ftp://host/in/take.mp2" << int(Scheme::Ftp) << "in";
        QTest::newRow("trailing and doubled slashes")
            << "ftp://host/a//"
            << "/b/"
            << "t.aac"
            << "ftp://host/a/b/t.aac" << int(Scheme::Ftp) << "a/b";
        QTest::newRow("folder holding the name keeps it")
            << "ftp://host/take.mp2-archive"
            << ""
            << "take.mp2"
            << "ftp://host/take.mp2-archive/take.mp2" << int(Scheme::Ftp) << "take.mp2-archive";
        QTest::newRow("ftps is explicit TLS")
            << "ftps://host:2121/up"
            << ""
            << "t.wav"
            << "ftps://host:2121/up/t.wav" << int(Scheme::FtpTls) << "up";
        QTest::newRow("ftpes") << "ftpes://host"
                               << "in"
                               << "t.wav"
                               << "ftpes://host/in/t.wav" << int(Scheme::FtpTls) << "in";
        QTest::newRow("capital scheme") << "FTPS://host"
                                        << ""
                                        << "t.wav"
                                        << "ftps://host/t.wav" << int(Scheme::FtpTls) << "";
        QTest::newRow("sftp is relative to home")
            << "SFTP://host:2222/a"
            << "b"
            << "x.mp2"
            << "sftp://host:2222/~/a/b/x.mp2" << int(Scheme::Sftp) << "a/b";
        QTest::newRow("user information is dropped")
            << "ftp://anna:secret@host/in"
            << ""
            << "t.wav"
            << "ftp://host/in/t.wav" << int(Scheme::Ftp) << "in";
        QTest::newRow("segments are percent-encoded")
            << "ftp://host"
            << "my news/a#b"
            << "take 1?.wav"
            << "ftp://host/my%20news/a%23b/take%201%3F.wav" << int(Scheme::Ftp) << "my news/a#b";
        QTest::newRow("unknown scheme refused") << "http://host/in"
                                                << ""
                                                << "t.wav"
                                                << "" << int(Scheme::Unknown) << "";
        QTest::newRow("scp refused") << "scp://host"
                                     << ""
                                     << "t.wav"
                                     << "" << int(Scheme::Unknown) << "";
        QTest::newRow("no host") << "ftp://"
                                 << ""
                                 << "t.wav"
                                 << "" << int(Scheme::Ftp) << "";
    }

    void targets()
    {
        QFETCH(QString, server);
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(int, scheme);
        QFETCH(QString, folder);
        const tk::upload::UploadTarget t = tk::upload::buildUploadTarget(server, directory, name);
        QCOMPARE(int(t.scheme), scheme);
        if (url.isEmpty()) {
            QVERIFY(!t.ok());
            QVERIFY(!t.error.isEmpty());
            return;
        }
        QVERIFY2(t.ok(), qPrintable(t.error));
        QCOMPARE(QString::fromLatin1(t.url.toEncoded()), url);
        QCOMPARE(t.directory, folder);
        QVERIFY(t.url.userInfo().isEmpty());
    }

    void statusLines_data()
    {
        using F = tk::TransferResult::Failure;
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("ftp 226") << "ftp://h/in/sub" << int(F::None) << 226 << QByteArray("STOR")
                                 << "Upload ready: t.wav" << true;
        QTest::newRow("ftp without the final reply")
            << "ftp://h/in" << int(F::None) << 150 << QByteArray("STOR") << "FTP error" << false;
        QTest::newRow("sftp done")
            << "sftp://h/in" << int(F::None) << 0 << QByteArray() << "Upload ready: t.wav" << true;
        QTest::newRow("ftp login") << "ftp://h" << int(F::Login) << 530 << QByteArray("PASS")
                                   << "Can not connect" << false;
        QTest::newRow("sftp login")
            << "sftp://h" << int(F::Login) << 0 << QByteArray() << "Can not log in" << false;
        QTest::newRow("connect") << "sftp://h" << int(F::Connect) << 0 << QByteArray()
                                 << "Can not connect" << false;
        QTest::newRow("missing directory")
            << "ftp://h" << int(F::Remote) << 550 << QByteArray("CWD")
            << "Can not change to directory in/missing" << false;
        QTest::newRow("refused file")
            << "ftp://h" << int(F::Remote) << 553 << QByteArray("STOR") << "FTP error" << false;
        QTest::newRow("cancelled") << "ftp://h" << int(F::Cancelled) << 0 << QByteArray("STOR")
                                   << "FTP cancelled" << false;
        QTest::newRow("local file") << "ftp://h" << int(F::LocalFile) << 0 << QByteArray()
                                    << "Can not start uploading" << false;
        QTest::newRow("invalid") << "ftp://h" << int(F::InvalidUrl) << 0 << QByteArray()
                                 << "Invalid Url" << false;
    }

    void statusLines()
    {
        QFETCH(QString, server);
        QFETCH(int, failure);
        QFETCH(int, code);
        QFETCH(QByteArray, command);
        QFETCH(QString, status);
        QFETCH(bool, uploaded);
        const bool missing = command == "CWD";
        const tk::upload::UploadTarget t = tk::upload::buildUploadTarget(
            server, missing ? QStringLiteral("in/missing") : QString(), QStringLiteral("t.wav"));
        tk::TransferResult r;
        r.failure = tk::TransferResult::Failure(failure);
        r.responseCode = code;
        r.lastCommand = command;
        bool done = !uploaded;
        QCOMPARE(tk::upload::transferStatus(r, t, QStringLiteral("t.wav"), &done), status);
        QCOMPARE(done, uploaded);
    }

    void refusalsNameTheirReason()
    {
        tk::TransferResult r;
        r.failure = tk::TransferResult::Failure::HostKey;
        r.message = QStringLiteral("Unknown host key of h: SHA256:abc");
        bool done = true;
        const tk::upload::UploadTarget t = tk::upload::buildUploadTarget(
            QStringLiteral("sftp://h"), QString(), QStringLiteral("t.wav"));
        const QString hostKey = tk::upload::transferStatus(r, t, QStringLiteral("t.wav"), &done);
        QVERIFY(!done);
        QVERIFY(hostKey.contains(QLatin1String("SHA256:abc")));
        r.failure = tk::TransferResult::Failure::Tls;
        r.message = QStringLiteral("SSL certificate problem: unable to get local issuer");
        const QString tls = tk::upload::transferStatus(r, t, QStringLiteral("t.wav"), &done);
        QVERIFY(tls.contains(r.message));
        QVERIFY(tls != hostKey);
    }

    void wipeLeavesSharedTextAlone()
    {
        // A copy that shares the settings' text must not overwrite it.
        QString shared = QStringLiteral("kept");
        QString copy = shared;
        tk::upload::wipe(copy);
        QVERIFY(copy.isEmpty());
        QCOMPARE(shared, QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TstUploadTarget)
#include "tst_uploadtarget.moc"
