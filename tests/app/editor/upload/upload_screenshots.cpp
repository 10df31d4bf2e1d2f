// Pictures of the upload dialog as a new user would use it, for review: it starts a throttled
// vsftpd on loopback for a test user (needs root), picks a server and a format, sends, stops.
// upload_screenshots <folder> writes upload-*.png there (tools/screenshot-upload.sh).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/editor/upload/upload.h"
#include "tests/app/editor/upload/uploadfixture.h"
#include "tests/foundation/transfer/transferpeers.h"
#include "ui_upload.h"

namespace {

bool save(QWidget *w, const QString &folder, const char *name)
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path
        = folder + QStringLiteral("/upload-") + QLatin1String(name) + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    qInfo("%s %s", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: upload_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    if (!dir.isValid() || !uploadtest::useOwnSettings(dir))
        return 1;
    tk::test::openUp(dir.path(), 0755);
    const QString root = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(root + QStringLiteral("/in"));
    tk::test::openUp(root, 0777);
    tk::test::openUp(root + QStringLiteral("/in"), 0777);
    tk::test::TestUser user;
    if (!user.create(root)) {
        std::fprintf(stderr, "upload_screenshots: %s\n", qPrintable(user.error));
        return 1;
    }
    QDir().mkpath(dir.filePath(QStringLiteral("ftp")));
    tk::test::FtpServer ftp;
    // About 1 MB/s, so that an upload of some seconds can be watched; the file is larger than
    // what the loopback socket buffers hold, or the bar would be full before the server reads.
    if (!ftp.start(dir.filePath(QStringLiteral("ftp")), root, QString(), QString(),
            QStringLiteral("local_max_rate=1000000\n"))) {
        std::fprintf(stderr, "upload_screenshots: vsftpd: %s\n", qPrintable(ftp.log()));
        return 1;
    }

    const QString recording = dir.filePath(QStringLiteral("Morning interview.wav"));
    uploadtest::writeWav(recording, 48000 * 240, 2, 48000);
    auto cipher = uploadtest::makeCipher(dir);
    QSettings &s = uploadtest::settings();
    s.setValue(
        QStringLiteral("Upload/FTP/URL"), QStringLiteral("ftp://127.0.0.1:%1").arg(ftp.port()));
    s.setValue(QStringLiteral("Upload/FTP/Directory"), QStringLiteral("in"));
    s.setValue(QStringLiteral("Upload/FTP/NrServers"), 2);
    s.setValue(QStringLiteral("Upload/FTP/Server0"),
        cipher->encrypt(QStringLiteral("Studio B (SFTP),sftp://studio-b.example,news,anna,pw")));
    s.setValue(QStringLiteral("Upload/FTP/Server1"),
        cipher->encrypt(QStringLiteral("Archive (FTPES),ftpes://archive.example,in,anna,pw")));

    int failures = 0;
    Upload upload;
    upload.setCredentialCipher(cipher.get());
    QObject::connect(&upload, &Upload::GetUploadCredentials, [&user](QString *u, QString *p) {
        *u = user.name;
        *p = user.password;
    });
    upload.init(recording);
    upload.show();
    if (!QTest::qWaitForWindowExposed(&upload))
        return 1;
    Ui::Upload *f = upload.form();
    // The default server is plain FTP: the status line warns.
    failures += !save(&upload, out, "start");

    // MP2 in a BWF file with a description, chosen with the keyboard and the mouse.
    f->codec->setFocus();
    QTest::keyClick(f->codec, Qt::Key_Down);
    // On the box itself: a click beside its text does not toggle it.
    QTest::mouseClick(f->bwf, Qt::LeftButton, {}, QPoint(8, f->bwf->height() / 2));
    f->description->setFocus();
    QTest::keyClicks(f->description, QStringLiteral("Interview with the mayor, take 2"));
    f->bitrate->setFocus();
    QTest::keyClick(f->bitrate, Qt::Key_End);
    failures += !save(&upload, out, "bwf");

    // Send: the render, then the upload running in the background.
    click(f->Send);
    failures += !QTest::qWaitFor(
        [&] { return upload.busy() == 2 && f->progressBar->value() >= 30; }, 30000);
    failures += !save(&upload, out, "sending");
    failures += !QTest::qWaitFor([&] { return upload.busy() == 0; }, 60000);
    failures += !f->statustext->text().startsWith(QLatin1String("Upload ready: "));
    failures += !save(&upload, out, "done");

    // Send again and stop half-way.
    click(f->Send);
    failures += !QTest::qWaitFor(
        [&] { return upload.busy() == 2 && f->progressBar->value() >= 40; }, 30000);
    click(f->Stop);
    failures += !QTest::qWaitFor([&] { return upload.busy() == 0; }, 10000);
    failures += f->statustext->text() != QLatin1String("FTP cancelled");
    failures += !save(&upload, out, "stopped");

    // Another server from the list.
    f->server->setFocus();
    QTest::keyClick(f->server, Qt::Key_Down);
    failures += !save(&upload, out, "server");
    qInfo("status after the run: %s", qPrintable(f->statustext->text()));
    return failures == 0 ? 0 : 1;
}
