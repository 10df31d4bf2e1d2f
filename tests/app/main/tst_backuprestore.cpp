// Backup archives and the data-folder copy: what backupTo packs (read back by unzip), what
// restoreFrom accepts, unpacks and refuses (hostile archives made with Python's zipfile, older
// headers), and the file and folder copies of a new instance start file.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main/backuprestore.h"
#include "app/settings/backupseal.h"
#include "foundation/crypto/messagescrambler.h"
#include "tests/support/testsupport.h"

namespace {

// Runs BackupRestore on real files in temporary folders and checks its return value, its errorText
// and what lies on disk afterwards. Archives take two ways: backupTo makes them and unzip reads
// them back, or makeZip has Python build them from ZipItem lists, so that restoreFrom meets names
// and entry kinds chosen by the test. The restore table drives a single body, which also searches
// the whole temporary folder for stray files. The path of Python is found once in initTestCase,
// before makeZip needs it; each test body makes a temporary folder of its own.
const QString kPassword = QStringLiteral("a long password of more than 24 bytes");

// One entry of an archive made by Python's zipfile: a file, a folder, or a symbolic link whose
// data is its target.
struct ZipItem
{
    QString name;
    QByteArray data;
    // Selects the branch of the script in makeZip: file, folder, link, count or zeros. For the
    // last two, data is a decimal number and not content.
    QString kind = QStringLiteral("file");
};

// Makes missing parent folders first, so callers can name deep paths. QVERIFY and QCOMPARE return
// from this helper only: after a failure the test is marked as failed, but its body runs on.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// Every file below folder, as relative paths, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    // Hidden and system entries are listed too, so an unexpected dot file shows up as a
    // difference. Folders are not listed, so an empty one leaves no trace in the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so whole lists can be compared only after sorting. Capitals
    // sort before small letters, which is why "info.bak" comes last in the expected lists.
    out.sort();
    return out;
}

// Makes a header in the older form. The key is only the first 24 bytes of the password, so
// kPassword and kPassword.left(24) + "other tail" lead to the same key. The result is empty when
// scramble returns null.
QByteArray olderHeader(const QByteArray &plain, const QString &password)
{
    MessageScrambler scrambler;
    const QByteArray key = password.toLocal8Bit().left(24);
    scrambler.setKeyText(key.constData(), size_t(key.size()));
    const unsigned char *out = scrambler.scramble(plain.constData(), size_t(plain.size()));
    // The bytes are taken by their stated length, since scrambled data may contain zeros.
    // QByteArray copies them, so the result does not depend on the local scrambler, which is
    // destroyed on return.
    return out ? QByteArray(reinterpret_cast<const char *>(out), int(scrambler.outputLength()))
               : QByteArray();
}

} // namespace

// Lets QList<ZipItem> pass through QVariant, as addColumn and QFETCH require. The macro has to
// stand at global scope, outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(ZipItem)

class TstBackupRestore : public QObject
{
    Q_OBJECT

    QString m_python;

    // Writes an archive with Python's zipfile; "count" repeats one small entry n times and
    // "zeros" stores n zero bytes deflated.
    bool makeZip(const QString &path, const QList<ZipItem> &items)
    {
        // The items reach the script as JSON on standard input. Their data goes as Base64, because
        // JSON text cannot carry raw bytes such as those of a sealed header. An array keeps order
        // and repeats, which the row "same name twice" relies on.
        QJsonArray list;
        for (const ZipItem &i : items)
            list.append(QJsonObject { { "name", i.name }, { "kind", i.kind },
                { "data", QString::fromLatin1(i.data.toBase64()) } });
        // The upper 16 bits of external_attr hold the Unix mode: 0o40755 marks a folder, 0o120777
        // a symbolic link. The value 3 in create_system says the entry was made on Unix, so that
        // readers heed the mode. In the count branch, the name "Phonebooks/n" with data "2000"
        // gives Phonebooks/n0.csv up to Phonebooks/n1999.csv.
        const char *script = R"(
import base64, json, sys, zipfile
items = json.load(sys.stdin)
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for i in items:
        data = base64.b64decode(i['data'])
        if i['kind'] == 'file':
            z.writestr(i['name'], data)
        elif i['kind'] == 'folder':
            info = zipfile.ZipInfo(i['name'])
            info.external_attr = (0o40755 << 16) | 0x10
            z.writestr(info, b'')
        elif i['kind'] == 'link':
            info = zipfile.ZipInfo(i['name'])
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, data)
        elif i['kind'] == 'count':
            for n in range(int(data)):
                z.writestr('%s%d.csv' % (i['name'], n), b'x')
        elif i['kind'] == 'zeros':
            z.writestr(i['name'], bytes(int(data)))
)";
        // With -c, Python puts "-c" itself into sys.argv[0], so the archive path arrives as
        // sys.argv[1].
        const tk::test::ProgramRun run = tk::test::runProgram(m_python,
            { QStringLiteral("-c"), QString::fromLatin1(script), path },
            QJsonDocument(list).toJson());
        // The script's error output is printed here because the QVERIFY around makeZip can only
        // report false.
        if (!run.finished || run.exitCode != 0)
            qWarning() << run.err;
        return run.finished && run.exitCode == 0;
    }

    // A staging folder as the main window fills it for a backup.
    void fillStaging(const QString &dir)
    {
        // The folder comes without a closing slash here, while dataPath is set with one.
        writeFile(dir + "/TESK STUDIO.tkup", "[Options]\nname=main\n");
        writeFile(dir + "/Studio B.tkup", "[Options]\nname=b\n");
        writeFile(dir + "/Phonebooks/local.csv", "sealed book");
    }

private slots:
    void initTestCase()
    {
        m_python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (m_python.isEmpty()) {
            // When inCi() holds, a missing Python is a failure, so the archive tests cannot drop
            // out unnoticed. Elsewhere the skip applies to the whole class, as QTest runs no test
            // function after a skip in initTestCase.
            if (tk::test::inCi())
                QFAIL("the program python3 is missing: install the Debian package python3");
            QSKIP("python3 is missing (Debian package python3)");
        }
    }

    // The archive is a standard zip file that unzip lists and tests; a restore gives back every
    // staged file and the folder of the header.
    void backupIsAStandardZipThatRestores()
    {
        TK_REQUIRE_PROGRAM(unzip, "unzip", "unzip");
        QTemporaryDir dir;
        BackupRestore backup(QStringLiteral("*.tkup;*.csv"));
        backup.dataPath = dir.filePath("stage") + "/";
        fillStaging(dir.filePath("stage"));
        // The path contains a letter outside ASCII, so comparing infoPath after the restore also
        // covers the text encoding of the header.
        backup.infoPath = QStringLiteral("/home/ännchen/.local/share/VornhalAudio/tkm");
        // Neither out nor out/sub exists yet; backupTo has to make both.
        const QString archive = dir.filePath("out/sub/backup.zip");
        QVERIFY2(backup.backupTo(archive, kPassword), qPrintable(backup.errorText));
        QVERIFY(backup.errorText.isEmpty());

        const tk::test::ProgramRun list = tk::test::runProgram(unzip, { "-Z1", archive });
        QCOMPARE(list.exitCode, 0);
        QStringList names = QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts);
        names.sort();
        // The folder Phonebooks is stored as an entry of its own. No staged file is called
        // info.bak: it is the header, which backupTo adds.
        QCOMPARE(names,
            QStringList({ "Phonebooks/", "Phonebooks/local.csv", "Studio B.tkup",
                "TESK STUDIO.tkup", "info.bak" }));
        const tk::test::ProgramRun listLong = tk::test::runProgram(unzip, { "-l", archive });
        QCOMPARE(listLong.exitCode, 0);
        QVERIFY(listLong.out.contains("Phonebooks/local.csv"));
        // With -t, unzip unpacks every entry in memory and compares its checksum, so damaged
        // content is noticed as well as a damaged listing.
        const tk::test::ProgramRun test = tk::test::runProgram(unzip, { "-t", archive });
        QCOMPARE(test.exitCode, 0);
        QVERIFY(test.out.contains("No errors detected"));

        // This pattern list ends in a semicolon and the one for the backup does not; both
        // spellings have to work.
        BackupRestore restore(QStringLiteral("*.tkup;*.csv;"));
        restore.dataPath = dir.filePath("restore") + "/";
        QVERIFY(QDir().mkpath(restore.dataPath));
        QVERIFY2(restore.restoreFrom(archive, kPassword), qPrintable(restore.errorText));
        QCOMPARE(restore.infoPath, backup.infoPath);
        QCOMPARE(filesBelow(restore.dataPath),
            QStringList(
                { "Phonebooks/local.csv", "Studio B.tkup", "TESK STUDIO.tkup", "info.bak" }));
        QCOMPARE(tk::test::readWholeFile(restore.dataPath + "Studio B.tkup"),
            QByteArray("[Options]\nname=b\n"));
        QCOMPARE(tk::test::readWholeFile(restore.dataPath + "Phonebooks/local.csv"),
            QByteArray("sealed book"));

        // The header is sealed under the whole password: the same first 24 bytes with another
        // tail do not open it.
        BackupRestore other(QStringLiteral("*.tkup;*.csv;"));
        other.dataPath = dir.filePath("other") + "/";
        QVERIFY(QDir().mkpath(other.dataPath));
        QVERIFY(!other.restoreFrom(archive, kPassword.left(24) + "something else"));
        QCOMPARE(other.errorText, QStringLiteral("Wrong password"));
        // The folder named in infoPath must not be readable in the staged header.
        QVERIFY(!tk::test::readWholeFile(dir.filePath("stage/info.bak")).contains("VornhalAudio"));
    }

    // A backup without any phonebook file still names "Phonebooks" and restores.
    void backupWithoutPhonebookFilesRestores()
    {
        QTemporaryDir dir;
        BackupRestore backup(QStringLiteral("*.tkup;*.csv"));
        backup.dataPath = dir.filePath("stage") + "/";
        writeFile(dir.filePath("stage/TESK STUDIO.tkup"), "[Options]\nname=main\n");
        // The folder exists but is empty, so only an entry for the folder itself can bring the
        // name Phonebooks into the archive. Without that name, restoreFrom answers "Not a tesk
        // backup archive !".
        QVERIFY(QDir().mkpath(dir.filePath("stage/Phonebooks")));
        QVERIFY(backup.backupTo(dir.filePath("b.zip"), kPassword));
        BackupRestore restore(QStringLiteral("*.tkup;*.csv;"));
        restore.dataPath = dir.filePath("restore") + "/";
        QVERIFY2(
            restore.restoreFrom(dir.filePath("b.zip"), kPassword), qPrintable(restore.errorText));
    }

    // Four ways for backupTo to fail, each with its own errorText: no dataPath, no header, a
    // staged file that cannot be packed, and an archive that cannot be created. Every case uses a
    // new BackupRestore, so no path or text carries over from the one before.
    void backupFailuresLeaveNoArchive()
    {
        QTemporaryDir dir;
        BackupRestore none(QStringLiteral("*.tkup;*.csv"));
        QVERIFY(!none.backupTo(dir.filePath("a.zip"), kPassword));
        QCOMPARE(none.errorText, QStringLiteral("SET datapath FIRST"));

        // No header without a password (nothing to seal it with), and then no archive either.
        BackupRestore backup(QStringLiteral("*.tkup;*.csv"));
        backup.dataPath = dir.filePath("stage") + "/";
        fillStaging(dir.filePath("stage"));
        // An archive already at that path does not survive the failed backup, so it cannot be
        // mistaken for the new one.
        writeFile(dir.filePath("a.zip"), "an older archive");
        QVERIFY(!backup.backupTo(dir.filePath("a.zip"), QString()));
        QCOMPARE(backup.errorText, QStringLiteral("Cannot create info"));
        QVERIFY(!QFile::exists(dir.filePath("a.zip")));

        // A staged file too large for an archive of ours: the partial archive goes.
        {
            // The inner block closes the file before backupTo reads the folder. The call to resize
            // sets the length to 17 * 1024 * 1024 = 17825792 bytes without the test having to
            // write them.
            QFile big(dir.filePath("stage/Huge.tkup"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(17 * 1024 * 1024));
        }
        BackupRestore tooLarge(QStringLiteral("*.tkup;*.csv"));
        tooLarge.dataPath = dir.filePath("stage") + "/";
        QVERIFY(!tooLarge.backupTo(dir.filePath("c.zip"), kPassword));
        QCOMPARE(tooLarge.errorText,
            QStringLiteral("Cannot backup settings to %1").arg(dir.filePath("c.zip")));
        QVERIFY(!QFile::exists(dir.filePath("c.zip")));
        // The next case uses the same staging folder and would have two reasons to fail if this
        // file stayed.
        QVERIFY(QFile::remove(dir.filePath("stage/Huge.tkup")));

        // An archive place that cannot be written.
        writeFile(dir.filePath("plain"), "a file, not a folder");
        BackupRestore blocked(QStringLiteral("*.tkup;*.csv"));
        blocked.dataPath = dir.filePath("stage") + "/";
        // The name plain belongs to a regular file, so no folder can be made there and plain/b.zip
        // cannot be opened.
        QVERIFY(!blocked.backupTo(dir.filePath("plain/b.zip"), kPassword));
        QCOMPARE(blocked.errorText,
            QStringLiteral("Cannot create archive %1").arg(dir.filePath("plain/b.zip")));
        QVERIFY(!QFile::exists(dir.filePath("plain/b.zip")));
    }

    // An empty error marks a row that must succeed, so this column also gives the expected return
    // value. The staged list is compared only for such rows. The infoPath column is empty in every
    // failing row, even where the archive carries a valid header: a refused restore must not hand
    // out the folder.
    void restore_data()
    {
        QTest::addColumn<QList<ZipItem>>("items");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("staged");
        QTest::addColumn<QString>("infoPath");

        // The header has two lines, the version and the data folder. After a successful restore
        // the second line comes back as infoPath.
        const QByteArray sealed = tk::backupseal::seal("version 1.1\n/data/tkm", kPassword);
        const ZipItem info { "info.bak", sealed };
        const ZipItem book { "Phonebooks/local.csv", "book" };
        const ZipItem setup { "TESK STUDIO.tkup", "[Options]\n" };
        const QString none;
        const QString refused
            = QStringLiteral("The archive holds unsafe entries: nothing is restored");

        QTest::newRow("ours") << QList<ZipItem> { info, book, setup } << kPassword << none
                              << QStringList { "Phonebooks/local.csv", "TESK STUDIO.tkup",
                                     "info.bak" }
                              << "/data/tkm";
        // Entries that do not belong to a backup are passed over and do not make the restore fail.
        // The seven extras are .ini and .txt files, a .tkup file inside a folder, a .csv file
        // outside Phonebooks and one in a folder below it.
        QTest::newRow("only the expected entries")
            << QList<ZipItem> { info, book, setup, { "tesk.ini", "[x]" },
                   { "Phonebooks/tesk.ini", "[x]" }, { "notes.txt", "n" },
                   { "Phonebooks/sub/deep.csv", "d" }, { "Phonebooks/readme.txt", "r" },
                   { "sub/Other.tkup", "o" }, { "other.csv", "o" } }
            << kPassword << none
            << QStringList { "Phonebooks/local.csv", "TESK STUDIO.tkup", "info.bak" }
            << "/data/tkm";
        QTest::newRow("wrong password")
            << QList<ZipItem> { info, book, setup } << QStringLiteral("guess") << "Wrong password"
            << QStringList() << "";
        // Leaving the password empty does not get past a sealed header. It works only for archives
        // that have no info.bak at all, as in the row "older backup, no password".
        QTest::newRow("sealed header, empty password")
            << QList<ZipItem> { info, book, setup } << QString() << "Wrong password"
            << QStringList() << "";
        QTest::newRow("damaged header")
            << QList<ZipItem> { { "info.bak", sealed.left(sealed.size() - 1) + 'x' }, book, setup }
            << kPassword << "Wrong password" << QStringList() << "";
        // A header and a setup file are not enough: some entry has to name Phonebooks. The next
        // row shows that the bare folder entry will do.
        QTest::newRow("no Phonebooks entry")
            << QList<ZipItem> { info, setup } << kPassword << "Not a tesk backup archive !"
            << QStringList() << "";
        QTest::newRow("only a Phonebooks folder")
            << QList<ZipItem> { info, setup, { "Phonebooks/", {}, "folder" } } << kPassword << none
            << QStringList { "TESK STUDIO.tkup", "info.bak" } << "/data/tkm";
        // The name Phonebooks is there, so the archive counts as a backup, but readme.txt matches
        // no pattern and nothing is left to unpack.
        QTest::newRow("nothing to unpack")
            << QList<ZipItem> { { "Phonebooks/readme.txt", "r" } } << kPassword
            << "No Files in the archive !?" << QStringList() << "";
        // Without info.bak there is no folder to read, so infoPath stays empty although the files
        // are restored.
        QTest::newRow("older backup, no password")
            << QList<ZipItem> { book, setup } << QString() << none
            << QStringList { "Phonebooks/local.csv", "TESK STUDIO.tkup" } << "";
        // The same archive is refused once a password is given, because there is no header to
        // check it against.
        QTest::newRow("older backup with a password") << QList<ZipItem> { book, setup } << kPassword
                                                      << "Old Backup format" << QStringList() << "";
        // Headers of the older form: scrambled under the first 24 bytes of the password, so
        // another tail passes.
        const QByteArray older = olderHeader("version 1.1\n/old/tkm", kPassword);
        QTest::newRow("older header")
            << QList<ZipItem> { { "info.bak", older }, book, setup }
            << kPassword.left(24) + "other tail" << none
            << QStringList { "Phonebooks/local.csv", "TESK STUDIO.tkup", "info.bak" } << "/old/tkm";
        QTest::newRow("older header, other password")
            << QList<ZipItem> { { "info.bak", older }, book, setup } << QStringLiteral("guess")
            << "Wrong password" << QStringList() << "";
        // This header consists of the version line alone. The restore succeeds and infoPath stays
        // empty.
        QTest::newRow("older header version 1.0")
            << QList<ZipItem> { { "info.bak", olderHeader("version 1.0", kPassword) }, book }
            << kPassword << none << QStringList { "Phonebooks/local.csv", "info.bak" } << "";
        // The password is the right one here. The text "hello" has no version line, and that is
        // reported in the same way as a wrong password.
        QTest::newRow("header of another program")
            << QList<ZipItem> { { "info.bak", olderHeader("hello", kPassword) }, book } << kPassword
            << "Wrong password" << QStringList() << "";
        // A third line does not stop the restore, but neither /a nor /b is taken over: infoPath
        // stays empty.
        QTest::newRow("header with three lines")
            << QList<ZipItem> { { "info.bak",
                                    tk::backupseal::seal("version 1.1\n/a\n/b", kPassword) },
                   book }
            << kPassword << none << QStringList { "Phonebooks/local.csv", "info.bak" } << "";

        // Hostile archives: refused whole, nothing written anywhere.
        QTest::newRow("parent path") << QList<ZipItem> { info, book, { "../../evil.tkup", "e" } }
                                     << kPassword << refused << QStringList() << "";
        QTest::newRow("absolute path")
            << QList<ZipItem> { info, book, { "/tmp/evil-tk-backup.tkup", "e" } } << kPassword
            << refused << QStringList() << "";
        // By its name the entry would pass as a phonebook. It is refused for its kind, a link that
        // points out of the staging folder.
        QTest::newRow("symbolic link")
            << QList<ZipItem> { info, book, { "Phonebooks/link.csv", "/etc/passwd", "link" } }
            << kPassword << refused << QStringList() << "";
        // The name begins with Phonebooks/ and ends in .csv, so a check of both ends would let it
        // through. Unpacked below a/b/stage/, it would land at a/b/x.csv.
        QTest::newRow("phonebook leaving its folder")
            << QList<ZipItem> { info, book, { "Phonebooks/../../x.csv", "e" } } << kPassword
            << refused << QStringList() << "";
        // The backslash separates folders on Windows and is an ordinary character in a Linux file
        // name; the entry is refused without regard to the platform.
        QTest::newRow("backslash") << QList<ZipItem> { info, book, { "..\\..\\evil.tkup", "e" } }
                                   << kPassword << refused << QStringList() << "";
        // Every one of the 2000 names would pass by itself, and each file holds one byte. Their
        // number is the reason for the refusal.
        QTest::newRow("huge count")
            << QList<ZipItem> { info, book, { "Phonebooks/n", "2000", "count" } } << kPassword
            << refused << QStringList() << "";
        // The entry unpacks to 40 * 1024 * 1024 = 41943040 zero bytes, which deflate to a tiny
        // fraction of that. The size of the archive file therefore says nothing about the space a
        // restore would take.
        QTest::newRow("huge size") << QList<ZipItem> { info, book,
            { "Phonebooks/big.csv", QByteArray::number(40 * 1024 * 1024), "zeros" } }
                                   << kPassword << refused << QStringList() << "";
        // Python's zipfile only warns about a repeated name and writes both entries, so makeZip
        // still succeeds.
        QTest::newRow("same name twice") << QList<ZipItem> { info, book, setup, setup } << kPassword
                                         << refused << QStringList() << "";
    }

    void restore()
    {
        QFETCH(QList<ZipItem>, items);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(QStringList, staged);
        QFETCH(QString, infoPath);
        QTemporaryDir dir;
        const QString archive = dir.filePath("in/backup.zip");
        QVERIFY(QDir().mkpath(dir.filePath("in")));
        QVERIFY(makeZip(archive, items));
        // A file left over from an earlier run would make the last check of this test fail without
        // cause.
        QFile::remove(QStringLiteral("/tmp/evil-tk-backup.tkup"));

        BackupRestore restore(QStringLiteral("*.tkup;*.csv;"));
        // The staging folder lies three levels down, so that names with two steps upwards still
        // end inside the temporary folder, where the search below finds them: "../../evil.tkup"
        // would become a/evil.tkup.
        restore.dataPath = dir.filePath("a/b/stage") + "/";
        QVERIFY(QDir().mkpath(restore.dataPath));
        QCOMPARE(restore.restoreFrom(archive, password), error.isEmpty());
        QCOMPARE(restore.errorText, error);
        QCOMPARE(restore.infoPath, infoPath);
        if (error.isEmpty())
            QCOMPARE(filesBelow(restore.dataPath), staged);
        // Nothing outside the staging folder, wherever the names pointed.
        QStringList outside = filesBelow(dir.path());
        // The archive itself is the one file that may lie outside the staging folder.
        outside.removeAll(QStringLiteral("in/backup.zip"));
        for (const QString &f : outside)
            QVERIFY2(f.startsWith(QLatin1String("a/b/stage/")), qPrintable(f));
        // An absolute name leads out of the temporary folder, beyond the reach of filesBelow, and
        // needs a check of its own.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/evil-tk-backup.tkup")));
    }

    void restoreOfWhatIsNoArchive()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("x.zip"), "not a zip file");
        BackupRestore restore(QStringLiteral("*.tkup;*.csv;"));
        // Two things are wrong in this call: dataPath is unset and x.zip is no archive. The
        // message about dataPath has to win.
        QVERIFY(!restore.restoreFrom(dir.filePath("x.zip"), kPassword));
        QCOMPARE(restore.errorText, QStringLiteral("SET inisettings datapath FIRST"));
        restore.dataPath = dir.filePath("stage") + "/";
        for (const QString &path : { dir.filePath("x.zip"), dir.filePath("missing.zip") }) {
            // Clearing the text in each round keeps the message of the first path from satisfying
            // the comparison for the second.
            restore.errorText.clear();
            QVERIFY(!restore.restoreFrom(path, kPassword));
            QCOMPARE(restore.errorText, QStringLiteral("Can not open archive !"));
        }
    }

    // A copy reads its source first: a source that cannot be read leaves the target as it was.
    void copyFileKeepsTheTargetOnFailure()
    {
        QTemporaryDir dir;
        BackupRestore copy(QStringLiteral("*.csv"));
        writeFile(dir.filePath("target.tkup"), "kept");
        QVERIFY(!copy.copyFile(dir.filePath("missing.tkup"), dir.filePath("target.tkup")));
        QCOMPARE(tk::test::readWholeFile(dir.filePath("target.tkup")), QByteArray("kept"));
        // Trimming makes sure that a message of blanks alone does not count as one.
        QVERIFY(!copy.errorText.trimmed().isEmpty());
        // No temporary or half-written file may remain beside the target.
        QCOMPARE(filesBelow(dir.path()), QStringList { "target.tkup" });

        // A long file in several blocks replaces the target whole.
        QByteArray big;
        // The numbers 0 to 2999 have 10 + 180 + 2700 + 8000 = 10890 digits, which with 3000 commas
        // gives 13890 bytes. Since the numbers keep counting up, a lost or swapped block changes
        // the content.
        for (int i = 0; i < 3000; ++i)
            big += QByteArray::number(i) + ',';
        writeFile(dir.filePath("big.tkup"), big);
        copy.errorText.clear();
        QVERIFY(copy.copyFile(dir.filePath("big.tkup"), dir.filePath("target.tkup")));
        QCOMPARE(tk::test::readWholeFile(dir.filePath("target.tkup")), big);
        // Source and target are the same file in two spellings. The copy has to succeed without
        // emptying the file it reads from.
        QVERIFY(copy.copyFile(dir.filePath("big.tkup"), dir.filePath("./big.tkup")));
        QCOMPARE(tk::test::readWholeFile(dir.filePath("big.tkup")), big);
        // Missing folders are not made by copyFile, so a caller has to create them first.
        QVERIFY(!copy.copyFile(dir.filePath("big.tkup"), dir.filePath("no/such/folder/x")));
    }

    void copyDirContents()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("src/");
        writeFile(src + "local.csv", "l");
        writeFile(src + "Phonebooks/dl.csv", "d");
        writeFile(src + "Phonebooks/deep/er.CSV", "e");
        writeFile(src + "notes.txt", "n");
        writeFile(src + "old.bak", "b");
        // The link matches *.csv by its name and must still be missing from the copy.
        QVERIFY(QFile::link(src + "notes.txt", src + "link.csv"));
        BackupRestore copy(QStringLiteral("*.csv"));
        QVERIFY(copy.CopyDirContents(src, dir.filePath("dst/")));
        // The file old.bak comes along although only *.csv was asked for, and er.CSV shows that
        // the pattern ignores case.
        QCOMPARE(filesBelow(dir.filePath("dst")),
            QStringList({ "Phonebooks/deep/er.CSV", "Phonebooks/dl.csv", "local.csv", "old.bak" }));

        // A missing source: the target is made, nothing copied.
        QVERIFY(copy.CopyDirContents(dir.filePath("gone/"), dir.filePath("empty/")));
        QVERIFY(QFileInfo(dir.filePath("empty")).isDir());
        QVERIFY(filesBelow(dir.filePath("empty")).isEmpty());

        // A target inside the source is not copied into itself.
        QVERIFY(copy.CopyDirContents(src, src + "Phonebooks/new/"));
        // A walk that took in its own target would show entries below
        // Phonebooks/new/Phonebooks/new here.
        QCOMPARE(filesBelow(src + "Phonebooks/new"),
            QStringList({ "Phonebooks/deep/er.CSV", "Phonebooks/dl.csv", "local.csv", "old.bak" }));
        QVERIFY(copy.errorText.isEmpty());
    }

    // InstanceTo is given the path of the new setup file and not a folder; the phonebooks go into
    // the folder that will hold this file.
    void instanceTo()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("tkm/");
        writeFile(src + "Phonebooks/local.csv", "l");
        writeFile(src + "Phonebooks/sub/x.csv", "x");
        writeFile(src + "ids.ini", "[System]\n");
        QSettings settings(src + "TESK STUDIO.tkup", QSettings::IniFormat);
        // No sync() follows. QSettings writes by itself only from an event loop or on destruction,
        // and neither happens before the copy is made.
        settings.setValue("Options/Ember/Name", "Studio Nord");

        BackupRestore unset(QStringLiteral("*.csv"));
        QVERIFY(!unset.InstanceTo(dir.filePath("new/Nord.tkup")));
        // Neither settings nor dataPath is set, and the message is the one about settings.
        QCOMPARE(unset.errorText, QStringLiteral("SET inisettings FIRST"));

        BackupRestore copy(QStringLiteral("*.csv"));
        copy.dataPath = src;
        // The object lives on the stack and is declared before copy and blocked, so it outlives
        // both of them. They must not delete it.
        copy.settings = &settings;
        QVERIFY2(copy.InstanceTo(dir.filePath("new/Nord.tkup")), qPrintable(copy.errorText));
        // The setup file appears under its new name only. The file ids.ini stays behind, as it
        // does not match *.csv.
        QCOMPARE(filesBelow(dir.filePath("new")),
            QStringList({ "Nord.tkup", "Phonebooks/local.csv", "Phonebooks/sub/x.csv" }));
        // The copy holds what was set but not yet written.
        QSettings written(dir.filePath("new/Nord.tkup"), QSettings::IniFormat);
        QCOMPARE(written.value("Options/Ember/Name").toString(), QStringLiteral("Studio Nord"));

        // A destination that cannot be made names both failures.
        writeFile(dir.filePath("plain"), "a file");
        BackupRestore blocked(QStringLiteral("*.csv"));
        blocked.dataPath = src;
        blocked.settings = &settings;
        QVERIFY(!blocked.InstanceTo(dir.filePath("plain/Nord.tkup")));
        // InstanceTo goes on after the first failure and appends to errorText, so the file message
        // stands first and the settings message last. Only the two ends are compared, which leaves
        // room for details between them.
        QVERIFY(blocked.errorText.startsWith(
            QStringLiteral("Cannot copy files to %1").arg(dir.filePath("plain/"))));
        QVERIFY(blocked.errorText.endsWith(
            QStringLiteral("Cannot copy settings to %1").arg(dir.filePath("plain/Nord.tkup"))));
    }
};

// This main builds a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TstBackupRestore)
#include "tst_backuprestore.moc"
