// Phonebook backup and restore between two stores: staged books sealed with the password, a
// restore that checks every staged file before the phonebook folder changes, older scrambled
// and plain staged files, icons archives kept and the caller's staging files left alone.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <map>

#include "app/settings/backupseal.h"
#include "foundation/archive/ziparchive.h"
#include "foundation/crypto/messagescrambler.h"
#include "storefixture.h"
#include "tests/support/testsupport.h"

using tk::test::csvOf;
using tk::test::station;
using tk::test::StoreFixture;

namespace {

// Runs backups and restores between separate StoreFixture stores, comparing whole folders byte for
// byte. The usual path is to fill a source, back it up into a temporary staging folder, then
// restore that folder into a target which already has books of its own. Staged files may also be
// written by hand or unpacked from a zip to reach the other formats. Reading gives empty bytes
// when a file can't be opened, so a missing file and an empty one look alike to the comparisons.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A failed QVERIFY records the failure and returns from this helper only, so the calling test
    // carries on. The file is flushed and closed when f goes out of scope.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every file of a folder with its bytes.
std::map<QString, QByteArray> folderContents(const QString &folder)
{
    // Keyed by file name, so two snapshots compare equal only if names and bytes both match.
    // Subfolders are not included.
    std::map<QString, QByteArray> all;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
        all[info.fileName()] = readAll(info.filePath());
    return all;
}

const QString kDownloaded = QStringLiteral("https://pb.example/dl.csv");

} // namespace

class TstPhonebookBackup : public QObject
{
    Q_OBJECT

    QByteArray m_local = csvOf({ station("Alpha"), station("Beta", QString(), 9, 32, "Sub") });
    QByteArray m_downloaded = csvOf({ station("Gamma") });

    // A source store with the local book (two sub-books of one file) and an enciphered
    // downloaded book.
    void fillSource(StoreFixture &f)
    {
        // local.csv is written without a URL, while dl.csv is registered with one and goes through
        // the store, which enciphers it. That gives the backup one plain and one enciphered book
        // to read.
        f.writeBook("local.csv", m_local);
        f.registerBook("dl.csv", kDownloaded);
        QVERIFY(f.store->WritePhonebookFile("dl.csv", kDownloaded, m_downloaded));
        QVERIFY(readAll(f.bookPath("dl.csv")).startsWith("encrypted,"));
        f.store->LoadAllPhonebooks();
    }
    // A target store with books and an icons archive of its own.
    void fillTarget(StoreFixture &f)
    {
        // Each file covers a different outcome of a restore: local.csv is overwritten, old.csv has
        // no staged counterpart, and the icons archive is not a book. Registering dl.csv makes the
        // target encipher it when it arrives.
        f.writeBook("local.csv", csvOf({ station("Old local") }));
        f.writeBook("old.csv", csvOf({ station("Old") }));
        writeFile(f.bookPath("dl-icons.zip"), "icons");
        f.registerBook("dl.csv", kDownloaded);
    }

private slots:
    void roundTrip()
    {
        StoreFixture source;
        fillSource(source);
        QTemporaryDir staging;
        writeFile(staging.filePath("caller.txt"), "the caller's");
        // The folder does not exist yet, so the backup has to create it. caller.txt sits one level
        // above and must survive.
        const QString folder = staging.path() + "/Phonebooks/";
        QVERIFY(source.store->BackupPhoneBooks(folder, "book pass"));
        const auto staged = folderContents(folder);
        // Files are counted, not sub-books: Alpha and Beta share local.csv, so the result is two.
        QCOMPARE(int(staged.size()), 2);
        for (const auto &[name, bytes] : staged) {
            QVERIFY2(tk::backupseal::isSealed(bytes), qPrintable(name));
            QVERIFY(!bytes.contains("Alpha") && !bytes.contains("Gamma"));
        }
        QCOMPARE(readAll(staging.filePath("caller.txt")), QByteArray("the caller's"));

        StoreFixture target;
        fillTarget(target);
        QVERIFY(target.store->RestorePhoneBooks(folder, "book pass"));
        QCOMPARE(readAll(target.bookPath("local.csv")), m_local);
        const QByteArray dl = readAll(target.bookPath("dl.csv"));
        QVERIFY(dl.startsWith("encrypted,"));
        // The downloaded book is compared after deciphering, because its stored form belongs to
        // the target and need not equal the staged bytes.
        QCOMPARE(target.store->DecryptPhonebookData(dl), m_downloaded);
        // A restore replaces the set of books, so one that is absent from staging goes away, while
        // the icons archive stays.
        QVERIFY(!QFile::exists(target.bookPath("old.csv")));
        QCOMPARE(readAll(target.bookPath("dl-icons.zip")), QByteArray("icons"));
    }

    void refusedRestoreChangesNothing_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("damageSecond");
        QTest::newRow("wrong password") << "other" << false;
        QTest::newRow("second file damaged") << "book pass" << true;
        QTest::newRow("no password") << "" << false;
    }
    void refusedRestoreChangesNothing()
    {
        QFETCH(QString, password);
        QFETCH(bool, damageSecond);
        StoreFixture source;
        fillSource(source);
        QTemporaryDir staging;
        const QString folder = staging.path() + "/";
        QVERIFY(source.store->BackupPhoneBooks(folder, "book pass"));
        if (damageSecond) {
            // "local.csv" is listed after "dl.csv".
            QByteArray bytes = readAll(folder + "local.csv");
            // Flipping the lowest bit of the middle byte keeps the length the same. Since dl.csv
            // is intact and comes first, a restore that wrote each file as soon as it was checked
            // would already have altered the target before refusing.
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 1);
            writeFile(folder + "local.csv", bytes);
        }
        StoreFixture target;
        fillTarget(target);
        const auto before = folderContents(target.store->phonebookPath);
        QVERIFY(!target.store->RestorePhoneBooks(folder, password));
        QVERIFY(folderContents(target.store->phonebookPath) == before);
    }

    void emptyOrMissingStaging()
    {
        StoreFixture target;
        fillTarget(target);
        const auto before = folderContents(target.store->phonebookPath);
        QTemporaryDir staging;
        // A folder without any book restores successfully and removes nothing, so the target's
        // books are not cleared. A folder that does not exist is a failure instead.
        writeFile(staging.filePath("notes.txt"), "x");
        QVERIFY(target.store->RestorePhoneBooks(staging.path() + "/", "pw"));
        QVERIFY(!target.store->RestorePhoneBooks(staging.filePath("none/"), "pw"));
        QVERIFY(folderContents(target.store->phonebookPath) == before);
    }

    void backupNeedsPassword()
    {
        StoreFixture source;
        fillSource(source);
        QTemporaryDir staging;
        // A staged file from earlier shows that the refusal comes before anything is written: it
        // keeps its bytes and no dl.csv joins it.
        writeFile(staging.filePath("local.csv"), "kept");
        QVERIFY(!source.store->BackupPhoneBooks(staging.path() + "/", QString()));
        QCOMPARE(readAll(staging.filePath("local.csv")), QByteArray("kept"));
        QCOMPARE(int(folderContents(staging.path()).size()), 1);
    }

    // Older staged files: scrambled under the first 24 bytes of the password, or plain.
    void olderStagedFiles()
    {
        QTemporaryDir staging;
        // The letters a to x make up exactly 24 bytes, so this password and the one ending in
        // "-other" give the same key, and the restore below succeeds with a different tail.
        const QString password = QStringLiteral("abcdefghijklmnopqrstuvwx-30-chars");
        MessageScrambler scrambler;
        const QByteArray key = password.toLocal8Bit().left(24);
        scrambler.setKeyText(key.constData(), size_t(key.size()));
        const unsigned char *out = scrambler.scramble(m_local.constData(), size_t(m_local.size()));
        QVERIFY(out);
        // The scrambler owns the output buffer, so QByteArray copies it using the explicit length;
        // the bytes may contain zeros.
        writeFile(staging.filePath("local.csv"),
            QByteArray(reinterpret_cast<const char *>(out), int(scrambler.outputLength())));
        StoreFixture target;
        fillTarget(target);
        QVERIFY(target.store->RestorePhoneBooks(
            staging.path() + "/", QStringLiteral("abcdefghijklmnopqrstuvwx-other")));
        QCOMPARE(readAll(target.bookPath("local.csv")), m_local);

        QTemporaryDir plain;
        writeFile(plain.filePath("dl.csv"), m_downloaded);
        // Plain files need no password, unlike sealed ones, which are refused when it is empty.
        QVERIFY(target.store->RestorePhoneBooks(plain.path() + "/", QString()));
        // Registered from a URL: enciphered for this installation.
        QCOMPARE(
            target.store->DecryptPhonebookData(readAll(target.bookPath("dl.csv"))), m_downloaded);
    }

    // A crafted archive unpacked through the zip layer writes only inside its staging folder.
    void craftedArchiveStaysInStaging()
    {
        TK_REQUIRE_PROGRAM(python, "python3", "python3");
        QTemporaryDir dir;
        const QString zip = dir.filePath("backup.zip");
        QProcess py;
        // The archive holds one name that climbs two levels, one absolute name and one ordinary
        // book whose content arrives on standard input.
        py.start(python,
            { "-c",
                "import sys, zipfile\n"
                "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    z.writestr('Phonebooks/../../evil.csv', b'Name\\n')\n"
                "    z.writestr('/abs.csv', b'Name\\n')\n"
                "    z.writestr('Phonebooks/local.csv', sys.stdin.buffer.read())\n",
                zip });
        QVERIFY(py.waitForStarted());
        py.write(m_local);
        // The script reads standard input to its end, so without closing the channel it would keep
        // waiting and never finish.
        py.closeWriteChannel();
        QVERIFY(py.waitForFinished() && py.exitCode() == 0);
        // Two levels below dir, so the climbing name would resolve to stage/evil.csv, still within
        // the temporary folder where the checks can look for it.
        const QString stagingRoot = dir.filePath("stage/inner");
        const tk::archive::UnpackResult unpacked = tk::archive::unpackArchive(zip, stagingRoot);
        QVERIFY(unpacked.opened);
        // The two outside names are skipped and not reported, yet the archive still opens and the
        // ordinary entry is unpacked.
        QCOMPARE(unpacked.names, QStringList { "Phonebooks/local.csv" });
        QVERIFY(!QFile::exists(dir.filePath("evil.csv")));
        QVERIFY(!QFile::exists(dir.filePath("stage/evil.csv")));
        StoreFixture target;
        fillTarget(target);
        QVERIFY(target.store->RestorePhoneBooks(stagingRoot + "/Phonebooks/", QString()));
        QCOMPARE(readAll(target.bookPath("local.csv")), m_local);
    }
};

QTEST_MAIN(TstPhonebookBackup)
#include "tst_phonebookbackup.moc"
