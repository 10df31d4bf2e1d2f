// The upload dialog against real servers on loopback: vsftpd with plain FTP and with TLS
// required (explicit, for "ftps:" and "ftpes:"), throttled vsftpd for Stop, and sshd's SFTP with
// a temporary host key. A render of about 5 MB goes to "in/sub" and arrives whole.
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include "app/editor/upload/upload.h"
#include "foundation/log/tracelog.h"
#include "tests/app/editor/upload/uploadfixture.h"
#include "tests/foundation/transfer/transferpeers.h"
#include "ui_upload.h"

using tk::test::openUp;

namespace {

QByteArray sha256Of(const QString &path)
{
    return QCryptographicHash::hash(tk::test::readWholeFile(path), QCryptographicHash::Sha256);
}

// What the dialog showed while one Send ran.
struct SendRun
{
    // A text is added only when it differs from the last entry, so one that returns after another
    // text is listed again. Sampling is every 10 ms, so a status shown for less than that may not
    // be here.
    QStringList statuses; // each text once, in the order seen
    QList<int> progress; // the bar while transferring
    // Stays empty when no tick saw busy() at 2, so a test that needs a real transfer checks it
    // before comparing.
    QByteArray renderSha; // the rendered file as it was handed to the transfer
    QString renderFile;
    // Counts timer ticks, so it grows only while the event loop runs; that is how a blocked GUI
    // would show.
    int ticksWhileTransferring = 0;
};

} // namespace

// The servers, the account and the source files are made once in initTestCase(), while init()
// builds a new dialog for each test row. A test calls press() to start a transfer, watch() to
// record it until it ends, and checkClean() to see that the dialog is idle again. Qt Test runs the
// slots in the order they are declared, and the last one examines what the earlier ones left in
// m_allStatuses and the trace log, so it has to stay last.
class TstUploadServers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Home of the test account and the tree the servers write to, so a test can look at an
    // uploaded file directly on disk through in().
    QString m_root;
    QString m_log;
    QString m_source;
    // For the throttled server: larger than what the loopback socket buffers can hold, so the
    // bar is not full before the server has read most of it.
    QString m_longSource;
    tk::test::TestCa m_ca;
    tk::test::TestCa m_otherCa; // a CA the servers' certificate does not come from
    tk::test::TestUser m_user;
    tk::test::FtpServer m_ftp;
    tk::test::FtpServer m_ftps; // TLS required for commands and data
    tk::test::FtpServer m_otherName; // TLS with a certificate for another name
    tk::test::FtpServer m_slow; // plain, throttled
    tk::test::SshServer m_ssh;
    // The dialog gets a plain pointer to this cipher, so it must outlive m_upload. Being declared
    // first, it is destroyed last.
    std::unique_ptr<tk::CredentialCipher> m_cipher;
    std::unique_ptr<Upload> m_upload;
    // The account name and password handed out when the dialog asks for them. They are read at
    // that moment, so a test can change them any time before Send.
    QString m_user_name;
    QString m_password;
    // Filled by watch() over all tests and searched for passwords at the end.
    QStringList m_allStatuses;

    QString in(const QString &name) const { return m_root + QStringLiteral("/in/sub/") + name; }

    // Turns the server name of a data row into a port, because the rows hold only "%1" in its
    // place. Any name not listed here, "ftp" included, gives the plain server.
    int portOf(const QString &server) const
    {
        if (server == QLatin1String("ftps"))
            return m_ftps.port();
        if (server == QLatin1String("other"))
            return m_otherName.port();
        if (server == QLatin1String("slow"))
            return m_slow.port();
        if (server == QLatin1String("ssh"))
            return m_ssh.port();
        return m_ftp.port();
    }

    // Sets the default server, the form and presses Send as a user would; returns once Send has
    // come back (the transfer may still run).
    void press(const QString &url, const QString &directory, const QString &name, int server = 0,
        const QString &source = QString())
    {
        QSettings &s = uploadtest::settings();
        s.setValue(QStringLiteral("Upload/FTP/URL"), url);
        s.setValue(QStringLiteral("Upload/FTP/Directory"), directory);
        m_upload->hide();
        m_upload->init(source.isEmpty() ? m_source : source);
        m_upload->show();
        Ui::Upload *f = m_upload->form();
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. The slots are therefore called by hand, here for the server and below for the
        // codec.
        f->server->setCurrentIndex(server);
        m_upload->on_server_activated(server);
        // Entry 2 gives the WAVE render; the tests rely on it when they expect names ending in
        // ".wav".
        f->codec->setCurrentIndex(2);
        m_upload->on_codec_activated(2);
        f->filename->setText(name);
        // click() does nothing on a disabled button, so without this check a form that was not
        // accepted would look like a transfer that ended at once.
        QVERIFY(f->Send->isEnabled());
        f->Send->click();
    }

    // Watches the dialog until the transfer has ended.
    SendRun watch(const std::function<void(SendRun &)> &during = {})
    {
        // Samples the dialog from a timer instead of its signals, so it sees what a user would
        // see. The callback runs at the end of each tick, after the sample was stored, and may
        // press buttons; the wait then goes on until busy() is back at 0.
        SendRun run;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            const QString text = m_upload->form()->statustext->text();
            if (run.statuses.isEmpty() || run.statuses.last() != text)
                run.statuses.append(text);
            // The tests take busy() 2 as the transfer running, which includes connecting and
            // login, and 0 as idle.
            if (m_upload->busy() == 2) {
                ++run.ticksWhileTransferring;
                const int v = m_upload->form()->progressBar->value();
                if (run.progress.isEmpty() || run.progress.last() != v)
                    run.progress.append(v);
                // Hashed once, on the first tick that sees the transfer, because the file is gone
                // when the transfer has ended and could not be compared with the uploaded one any
                // more.
                if (run.renderFile.isEmpty()) {
                    run.renderFile = m_upload->temporaryFile();
                    run.renderSha = sha256Of(run.renderFile);
                }
            }
            if (during)
                during(run);
        });
        ticker.start(10);
        // qWaitFor() processes events while it waits, which keeps both the ticker and the dialog
        // going. After 90 seconds it gives up with a warning, and the busy() check in checkClean()
        // then fails the test.
        if (!QTest::qWaitFor([&] { return m_upload->busy() == 0; }, 90000))
            qWarning("the transfer did not end");
        ticker.stop();
        // The final text may be set after the last tick, so it is read once more when the wait is
        // over.
        const QString last = m_upload->form()->statustext->text();
        if (run.statuses.isEmpty() || run.statuses.last() != last)
            run.statuses.append(last);
        m_allStatuses += run.statuses;
        return run;
    }

    // The state wanted after every ending, be it success, refusal or Stop: the buttons are back
    // and the render is gone from disk.
    void checkClean(const SendRun &run)
    {
        QCOMPARE(m_upload->busy(), 0);
        QVERIFY(m_upload->form()->Send->isEnabled());
        QVERIFY(!m_upload->form()->Stop->isEnabled());
        QCOMPARE(m_upload->form()->Exit->text(), QStringLiteral("Done"));
        QVERIFY(m_upload->temporaryFile().isEmpty());
        // The path is empty when no tick saw the transfer running; there is nothing to look for
        // then.
        if (!run.renderFile.isEmpty()) {
            QVERIFY(!QFile::exists(run.renderFile));
            // The render has a folder of its own, which must go together with the file.
            QVERIFY(!QFileInfo::exists(QFileInfo(run.renderFile).absolutePath()));
        }
    }

private slots:
    void initTestCase()
    {
        TK_REQUIRE_FILE_SERVERS();
        // Done before any dialog exists, so that the tests do not read or change the settings of
        // the person running them.
        QVERIFY(uploadtest::useOwnSettings(m_dir));
        m_log = m_dir.filePath(QStringLiteral("trace.txt"));
        // Tracing starts here, ahead of the first upload, so that the last test can search the log
        // of the whole run.
        jInit(5, QFile::encodeName(m_log).constData());
        // QTemporaryDir makes a folder only its owner can enter. The test account is another user
        // and has to pass through it to reach its home.
        openUp(m_dir.path(), 0755);
        m_root = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/in/sub")));
        // The empty entry is the home itself. Each level is opened separately, and "in/sub" must
        // be writable for the test account or no upload could create its file.
        for (const char *d : { "", "/in", "/in/sub" })
            openUp(m_root + QLatin1String(d), 0777);
        // About 5 MB rendered as WAVE: 27.5 s of stereo at 48 kHz.
        m_source = m_dir.filePath(QStringLiteral("take.wav"));
        // 48000 * 55 / 2 is 1,320,000 frames, which is 27.5 s. With two channels of two bytes each
        // that is 5,280,000 bytes, just above the 5,000,000 that uploadsArrive() asks for. The
        // multiplication has to come first, since 55 / 2 alone would be cut to 27.
        QVERIFY(uploadtest::writeWav(m_source, 48000 * 55 / 2, 2, 48000));
        m_longSource = m_dir.filePath(QStringLiteral("long take.wav"));
        // 120 s, or 5,760,000 frames. At four bytes a frame that is about 23 MB, which takes
        // nearly four minutes at the throttled rate, so Stop always comes in the middle.
        QVERIFY(uploadtest::writeWav(m_longSource, 48000 * 120, 2, 48000));

        const QDir d(m_dir.path());
        for (const char *sub : { "ca", "ca2", "ftp", "ftps", "other", "slow", "ssh" })
            QVERIFY(QDir().mkpath(d.filePath(QLatin1String(sub))));
        m_ca = tk::test::makeTestCa(d.filePath(QStringLiteral("ca")));
        QVERIFY2(m_ca.ok(), qPrintable(m_ca.error));
        // This certificate names only elsewhere.example, while the tests connect to 127.0.0.1.
        m_otherCa = tk::test::makeTestCa(d.filePath(QStringLiteral("ca2")),
            QStringLiteral("subjectAltName=DNS:elsewhere.example"));
        QVERIFY2(m_otherCa.ok(), qPrintable(m_otherCa.error));
        QVERIFY2(m_user.create(m_root), qPrintable(m_user.error));
        // A password with commas: the last field of a server line takes the rest of the line.
        m_password = QStringLiteral("Pw,with,%1").arg(m_user.password);
        // chpasswd takes "name:password" lines and replaces the password the account was created
        // with. From here on m_password is the valid one, and m_user.password is just its last
        // part.
        const tk::test::ProgramRun pw = tk::test::runProgram(QStringLiteral("chpasswd"), {},
            (m_user.name + QLatin1Char(':') + m_password + QLatin1Char('\n')).toUtf8());
        QCOMPARE(pw.exitCode, 0);
        // With these vsftpd refuses a login, and a data connection, that is not encrypted. An
        // upload that arrives on such a server has therefore used TLS for both.
        const QString tlsRequired
            = QStringLiteral("force_local_logins_ssl=YES\nforce_local_data_ssl=YES\n");
        QVERIFY2(m_ftp.start(d.filePath(QStringLiteral("ftp")), m_root), qPrintable(m_ftp.log()));
        QVERIFY2(m_ftps.start(d.filePath(QStringLiteral("ftps")), m_root, m_ca.certFile,
                     m_ca.keyFile, tlsRequired),
            qPrintable(m_ftps.log()));
        QVERIFY2(m_otherName.start(d.filePath(QStringLiteral("other")), m_root, m_otherCa.certFile,
                     m_otherCa.keyFile, tlsRequired),
            qPrintable(m_otherName.log()));
        // vsftpd counts local_max_rate in bytes per second, so this is about 0.1 MB/s.
        QVERIFY2(m_slow.start(d.filePath(QStringLiteral("slow")), m_root, QString(), QString(),
                     QStringLiteral("local_max_rate=100000\n")),
            qPrintable(m_slow.log()));
        QVERIFY2(
            m_ssh.start(d.filePath(QStringLiteral("ssh")), m_user.name), qPrintable(m_ssh.log()));
        m_cipher = uploadtest::makeCipher(m_dir);
    }

    void init()
    {
        QSettings &s = uploadtest::settings();
        // Removes the whole group, so the URL and directory that press() stored for the previous
        // row do not reach this one.
        s.remove(QStringLiteral("Upload"));
        // One stored server: SFTP with the password that holds commas, in its protected form.
        s.setValue(QStringLiteral("Upload/FTP/NrServers"), 1);
        // The line has five fields: title, address, directory, user and password. A password like
        // "Pw,with,x" makes seven comma-separated pieces, so only the first four commas may split.
        // User and password go in with a single arg() call, so a percent sign with a digit in the
        // name is not taken for a place marker.
        s.setValue(QStringLiteral("Upload/FTP/Server0"),
            m_cipher->encrypt(QStringLiteral("Studio SFTP,sftp://127.0.0.1:%1,in/sub,%2,%3")
                                  .arg(m_ssh.port())
                                  .arg(m_user.name, m_password)));
        m_user_name = m_user.name;
        m_upload = std::make_unique<Upload>();
        m_upload->setCredentialCipher(m_cipher.get());
        // The CA and host key set here are the right ones. Rows of failures() replace them before
        // Send.
        m_upload->setCaFile(m_ca.caFile);
        m_upload->setKnownHostsFile(m_ssh.knownHosts);
        // Answers through the two pointers the signal carries. The members are read at each call,
        // which is how a wrong password set by failures() reaches the dialog.
        connect(
            m_upload.get(), &Upload::GetUploadCredentials, this, [this](QString *u, QString *p) {
                *u = m_user_name;
                *p = m_password;
            });
    }

    // Also runs after the test that destroyed the dialog itself; resetting an empty pointer does
    // nothing.
    void cleanup() { m_upload.reset(); }

    void uploadsArrive_data()
    {
        QTest::addColumn<QString>("url"); // %1: the server's port
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("entry"); // 0 the default server, 1 the stored one
        QTest::newRow("ftp") << "ftp://127.0.0.1:%1"
                             << "ftp" << 0;
        QTest::newRow("no scheme is ftp") << "127.0.0.1:%1"
                                          << "ftp" << 0;
        QTest::newRow("ftps, TLS required") << "ftps://127.0.0.1:%1"
                                            << "ftps" << 0;
        QTest::newRow("FTPES in capitals") << "FTPES://127.0.0.1:%1"
                                           << "ftps" << 0;
        // The URL is empty because the stored entry, number 1 in the list, brings its own address,
        // directory and account.
        QTest::newRow("sftp, stored server") << ""
                                             << "ssh" << 1;
    }

    void uploadsArrive()
    {
        QFETCH(QString, url);
        QFETCH(QString, server);
        QFETCH(int, entry);
        // All servers write to the same folder, so the row's name is put in the file name to keep
        // an earlier row's file from passing for this one. The comma is taken out: "ftps, TLS
        // required" gives "big take ftps TLS required".
        const QString name
            = QStringLiteral("big take %1").arg(QTest::currentDataTag()).remove(QLatin1Char(','));
        // arg() on a text without a place marker prints a warning, so the empty URL is passed on
        // as it is.
        press(url.isEmpty() ? url : url.arg(portOf(server)), QStringLiteral("in/sub"), name, entry);
        const SendRun run = watch();
        const QString remote = name + QStringLiteral(".wav");
        QCOMPARE(m_upload->form()->statustext->text(), QStringLiteral("Upload ready: ") + remote);
        QVERIFY(!run.renderSha.isEmpty());
        QVERIFY(QFileInfo(in(remote)).size() > 5000000);
        // Compares the bytes on the server's disk with the hash taken before the render was
        // deleted. A size check alone would miss changed content, such as converted line ends.
        QCOMPARE(sha256Of(in(remote)), run.renderSha);
        QVERIFY(!run.progress.isEmpty());
        // The full bar must have been seen while busy() was still 2, since only then does watch()
        // record it.
        QCOMPARE(run.progress.last(), 100);
        // The bar must not go back. Equal neighbours were already dropped, so a sorted list means
        // it only rose.
        QVERIFY2(std::is_sorted(run.progress.begin(), run.progress.end()),
            qPrintable(QString::number(run.progress.size())));
        QVERIFY(run.statuses.contains(QStringLiteral("Connecting...")));
        checkClean(run);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("password"); // empty: the right one
        QTest::addColumn<QString>("trust"); // "", "other CA", "no host key", "other host key"
        QTest::addColumn<QString>("status"); // the status line, or its beginning with a "*"
        QTest::newRow("ftp wrong password") << "ftp://127.0.0.1:%1"
                                            << "ftp"
                                            << "in/sub"
                                            << "wrong"
                                            << ""
                                            << "Can not connect";
        QTest::newRow("sftp wrong password") << "sftp://127.0.0.1:%1"
                                             << "ssh"
                                             << "in/sub"
                                             << "wrong"
                                             << ""
                                             << "Can not log in";
        QTest::newRow("missing directory") << "ftp://127.0.0.1:%1"
                                           << "ftp"
                                           << "in/missing"
                                           << ""
                                           << ""
                                           << "Can not change to directory in/missing";
        // The password is right here; the server refuses because the login comes without TLS.
        QTest::newRow("plain FTP to a TLS-only server") << "ftp://127.0.0.1:%1"
                                                        << "ftps"
                                                        << "in/sub"
                                                        << ""
                                                        << ""
                                                        << "Can not connect";
        // The dialog is told to trust a CA that did not issue this server's certificate, so the
        // chain check has to fail.
        QTest::newRow("untrusted certificate") << "ftpes://127.0.0.1:%1"
                                               << "ftps"
                                               << "in/sub"
                                               << ""
                                               << "other CA"
                                               << "*Secure connection refused, nothing sent: ";
        QTest::newRow("certificate of another name")
            << "ftps://127.0.0.1:%1"
            << "other"
            << "in/sub"
            << ""
            << "other CA"
            << "*Secure connection refused, nothing sent: ";
        QTest::newRow("unknown host key") << "sftp://127.0.0.1:%1"
                                          << "ssh"
                                          << "in/sub"
                                          << ""
                                          << "no host key"
                                          << "*Host key not trusted, nothing sent: ";
        QTest::newRow("changed host key") << "sftp://127.0.0.1:%1"
                                          << "ssh"
                                          << "in/sub"
                                          << ""
                                          << "other host key"
                                          << "*Host key not trusted, nothing sent: ";
        // A fixed port without "%1", so the server column has no effect in this row.
        QTest::newRow("closed port") << "ftp://127.0.0.1:1"
                                     << "ftp"
                                     << "in/sub"
                                     << ""
                                     << ""
                                     << "Can not connect";
    }

    void failures()
    {
        QFETCH(QString, url);
        QFETCH(QString, server);
        QFETCH(QString, directory);
        QFETCH(QString, password);
        QFETCH(QString, trust);
        QFETCH(QString, status);
        if (!password.isEmpty())
            m_password = password;
        if (trust == QLatin1String("other CA"))
            m_upload->setCaFile(m_otherCa.caFile);
        if (trust == QLatin1String("no host key")) {
            // The file exists but has no entries, so the host is unknown rather than known with
            // another key.
            const QString empty = m_dir.filePath(QStringLiteral("empty_known_hosts"));
            QFile f(empty);
            QVERIFY(f.open(QIODevice::WriteOnly));
            m_upload->setKnownHostsFile(empty);
        }
        if (trust == QLatin1String("other host key")) {
            const QString key = m_dir.filePath(QStringLiteral("otherkey"));
            // ssh-keygen asks before it overwrites a key, which would stall the run, so old files
            // are removed first.
            QFile::remove(key);
            QFile::remove(key + QStringLiteral(".pub"));
            QCOMPARE(tk::test::runProgram(QStringLiteral("ssh-keygen"),
                         { "-q", "-t", "ed25519", "-N", "", "-f", key })
                         .exitCode,
                0);
            // A public key file reads "type key comment", so parts[0] is the type and parts[1] the
            // key itself.
            const QList<QByteArray> parts
                = tk::test::readWholeFile(key + QStringLiteral(".pub")).split(' ');
            const QString changed = m_dir.filePath(QStringLiteral("changed_known_hosts"));
            QFile f(changed);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("[127.0.0.1]:%1 ").arg(m_ssh.port()).toUtf8() + parts[0] + ' '
                + parts[1].trimmed() + '\n');
            // QFile buffers its writes, so the file is closed before the dialog is given its path.
            f.close();
            m_upload->setKnownHostsFile(changed);
        }
        const QString name = QStringLiteral("refused %1").arg(QTest::currentDataTag());
        press(url.contains(QLatin1String("%1")) ? url.arg(portOf(server)) : url, directory, name);
        const SendRun run = watch();
        const QString shown = m_upload->form()->statustext->text();
        // A "*" marks a beginning, after which a reason must follow. The star counts in
        // status.size(), so the shown text has to be at least two characters longer than the
        // beginning itself.
        if (status.startsWith(QLatin1Char('*')))
            QVERIFY2(
                shown.startsWith(status.mid(1)) && shown.size() > status.size(), qPrintable(shown));
        else
            QCOMPARE(shown, status);
        // Holds for both host key rows. The fingerprint shown must be that of the key the server
        // presented, so that a user can compare it.
        if (trust.endsWith(QLatin1String("host key")))
            QVERIFY2(shown.contains(m_ssh.fingerprint()), qPrintable(shown));
        // Nothing was sent.
        QVERIFY(!QFile::exists(in(name + QStringLiteral(".wav"))));
        // The row with the missing directory must not lead to the directory being created.
        QVERIFY(!QFile::exists(m_root + QStringLiteral("/in/missing")));
        checkClean(run);
        // init() leaves m_password alone but builds the stored server line from it, so the valid
        // one is put back for the rows and tests that follow.
        m_password = QStringLiteral("Pw,with,%1").arg(m_user.password);
    }

    void stopDuringAThrottledUpload()
    {
        press(QStringLiteral("ftp://127.0.0.1:%1").arg(m_slow.port()), QStringLiteral("in/sub"),
            QStringLiteral("slow take"), 0, m_longSource);
        bool stopped = false;
        const SendRun run = watch([&](SendRun &r) {
            // Waits until the bar has moved, so that Stop meets a transfer with data under way and
            // not one still connecting. The flag is set first, so the steps below run once even if
            // one of the checks leaves the callback early.
            if (!stopped && !r.progress.isEmpty() && r.progress.last() > 0) {
                stopped = true;
                QVERIFY(m_upload->form()->statustext->text().startsWith(
                    QLatin1String("Uploading: slow take.wav")));
                QCOMPARE(m_upload->form()->Exit->text(), QStringLiteral("Hide"));
                // Hidden and shown again, and asked for another file: the upload goes on and
                // the fields stay.
                m_upload->form()->Exit->click();
                m_upload->hide();
                // The file need not exist: while an upload runs, init() must leave the form and
                // the remote name as they were.
                m_upload->init(m_dir.filePath(QStringLiteral("other.wav")));
                m_upload->show();
                QCOMPARE(m_upload->busy(), 2);
                QCOMPARE(m_upload->form()->filename->text(), QStringLiteral("slow take"));
                QCOMPARE(m_upload->remoteFileName(), QStringLiteral("slow take.wav"));
                m_upload->form()->Stop->click();
            }
        });
        QVERIFY(stopped);
        QCOMPARE(m_upload->form()->statustext->text(), QStringLiteral("FTP cancelled"));
        // Shows that Stop cut the transfer short and did not just arrive after its end.
        QVERIFY(run.progress.last() < 100);
        checkClean(run);
    }

    void closingDuringAnUploadCleansUp()
    {
        press(QStringLiteral("ftp://127.0.0.1:%1").arg(m_slow.port()), QStringLiteral("in/sub"),
            QStringLiteral("closed take"), 0, m_longSource);
        // Waits here without watch(), because the dialog is destroyed in mid-transfer and watch()
        // would go on using it.
        QVERIFY(QTest::qWaitFor([&] { return m_upload->form()->progressBar->value() > 0; }, 30000));
        QCOMPARE(m_upload->busy(), 2);
        // Both paths are kept in local copies, as there is no dialog left to ask afterwards.
        const QString file = m_upload->temporaryFile();
        const QString folder = m_upload->temporaryFolder();
        QVERIFY(QFile::exists(file));
        // Destroying the dialog has to end the transfer and delete the render before it returns;
        // the checks below follow without any event loop in between.
        m_upload.reset();
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFileInfo::exists(folder));
    }

    void theGuiRunsWhileTheServerIsSilent()
    {
        // A server that takes the connection and never greets: connect and login wait on it.
        QTcpServer silent;
        // Listening is enough for a client to connect, and as no code here writes to the socket,
        // the FTP greeting does not come.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        press(QStringLiteral("ftp://127.0.0.1:%1").arg(silent.serverPort()),
            QStringLiteral("in/sub"), QStringLiteral("silent"));
        bool stopped = false;
        const SendRun run = watch([&](SendRun &r) {
            // The timer keeps ticking while the transfer waits for the greeting.
            if (!stopped && r.ticksWhileTransferring >= 20) {
                // Twenty ticks of 10 ms mean that the event loop ran for about 0.2 s while the
                // transfer was waiting. Had the wait blocked the GUI thread, the count would not
                // get there and Stop would not be pressed.
                stopped = true;
                QCOMPARE(m_upload->form()->statustext->text(), QStringLiteral("Connecting..."));
                m_upload->form()->Stop->click();
            }
        });
        QVERIFY(stopped);
        QCOMPARE(m_upload->form()->statustext->text(), QStringLiteral("FTP cancelled"));
        checkClean(run);
    }

    void noPasswordInAnyStatusOrLog()
    {
        // Guards against a loop over nothing. The list is filled by the earlier tests, so this one
        // fails when it is run on its own.
        QVERIFY(!m_allStatuses.isEmpty());
        for (const QString &s : qAsConst(m_allStatuses)) {
            // Looks for the generated last part of the password, which also finds a password that
            // was cut at one of its commas.
            QVERIFY2(!s.contains(m_user.password), qPrintable(s));
            // "wrong" is the password of two rows in failures(). Their file names contain the word
            // too, so a status that names the file in those rows would fail here as well.
            QVERIFY2(!s.contains(QLatin1String("wrong")), qPrintable(s));
        }
        TraceL(1, nullptr);
        jInit(0, nullptr);
        const QByteArray log = tk::test::readWholeFile(m_log);
        // Proves that uploads were traced at all; in an empty log the search for the password
        // would mean nothing.
        QVERIFY(log.contains("upload:"));
        QVERIFY(!log.contains(m_user.password.toUtf8()));
    }
};

// Makes the QApplication that the dialog's widgets need. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstUploadServers)
#include "tst_upload_servers.moc"
