// The zip layer against archives made by the zip tool and crafted with python3's zipfile:
// hostile names, links and oversized entries must read and write nothing outside the folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "foundation/archive/ziparchive.h"

using namespace tk::archive;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs python3 with a script that gets the archive path as its first argument.
bool python(const QString &script, const QString &archive)
{
    QProcess p;
    p.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, archive });
    if (!p.waitForFinished(30000))
        return false;
    if (p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool runIn(const QString &dir, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList filesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class TestZipArchive : public QObject
{
    Q_OBJECT

private slots:
    void entryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "a.png" << true;
        QTest::newRow("in folder") << "pics/a.png" << true;
        QTest::newRow("folder entry") << "pics/" << true;
        QTest::newRow("dots inside a name") << "a..b.png" << true;
        QTest::newRow("parent") << "../x" << false;
        QTest::newRow("parent deeper") << "pics/../../x" << false;
        QTest::newRow("parent at end") << "pics/.." << false;
        QTest::newRow("dot part") << "./x" << false;
        QTest::newRow("absolute") << "/tmp/abs.png" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("drive") << "C:/x" << false;
        QTest::newRow("empty part") << "pics//a.png" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("control character") << "a\nb" << false;
    }
    void entryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeEntryName(name), safe);
    }

    // An archive made by the zip tool with a folder: the files come with their folder paths,
    // the folder entry itself is not listed.
    void readsArchiveOfZipTool()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("src/pics/a.png"), "AAA");
        writeFile(dir.filePath("src/b.png"), "BB");
        QVERIFY(runIn(dir.filePath("src"), "zip", { "-q", "-r", "../icons.zip", "pics", "b.png" }));
        const ReadResult r = readArchive(dir.filePath("icons.zip"));
        QVERIFY(r.opened);
        QCOMPARE(r.skipped, 0);
        QCOMPARE(static_cast<int>(r.entries.size()), 2);
        QCOMPARE(r.entries[0].name, QStringLiteral("pics/a.png"));
        QCOMPARE(r.entries[0].data, QByteArray("AAA"));
        QCOMPARE(r.entries[1].name, QStringLiteral("b.png"));
        QCOMPARE(r.entries[1].data, QByteArray("BB"));

        // The same bytes from memory.
        const ReadResult m = readArchiveData(readFile(dir.filePath("icons.zip")));
        QVERIFY(m.opened);
        QCOMPARE(static_cast<int>(m.entries.size()), 2);
    }

    void notAnArchive()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("book.csv"), "Name,Server\nA,b\n");
        QVERIFY(!readArchive(dir.filePath("book.csv")).opened);
        QVERIFY(!readArchive(dir.filePath("missing.zip")).opened);
        QVERIFY(!readArchiveData(QByteArray("PK\x03\x04 broken")).opened);
        QVERIFY(!unpackArchive(dir.filePath("book.csv"), dir.filePath("out")).opened);
    }

    // Hostile names and a link: reading gives only the honest entry; unpacking writes only it
    // inside the folder, and the sentinel at the escape targets stays as it was.
    void craftedArchiveStaysInside()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("a/b/out");
        const QString sentinel = dir.filePath("a/x");
        writeFile(sentinel, "sentinel");
        const QString abs = dir.filePath("abs.png");
        const QString zip = dir.filePath("crafted.zip");
        const QString script = QStringLiteral("import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                              "z.writestr('../x', b'overwritten')\n"
                                              "z.writestr('../../x', b'overwritten')\n"
                                              "z.writestr('%1', b'absolute')\n"
                                              "z.writestr('ok.png', b'fine')\n"
                                              "link = zipfile.ZipInfo('link')\n"
                                              "link.create_system = 3\n"
                                              "link.external_attr = (0o120777 << 16)\n"
                                              "z.writestr(link, '%2')\n"
                                              "z.writestr('link/x', b'through the link')\n"
                                              "z.close()\n")
                                   .arg(abs, dir.filePath("a"));
        QVERIFY(python(script, zip));

        const ReadResult r = readArchive(zip);
        QVERIFY(r.opened);
        QStringList names;
        for (const Entry &e : r.entries)
            names << e.name;
        // "link/x" is a plain file entry of an honest name: inside the folder it is harmless.
        QCOMPARE(names, QStringList({ "ok.png", "link/x" }));
        QCOMPARE(r.skipped, 4);

        const UnpackResult u = unpackArchive(zip, out);
        QVERIFY(u.opened);
        QCOMPARE(u.files, 2);
        QCOMPARE(u.skipped, 4);
        QCOMPARE(filesBelow(out), QStringList({ "link", "link/x", "ok.png" }));
        QVERIFY(!QFileInfo(out + "/link").isSymLink());
        QCOMPARE(readFile(sentinel), QByteArray("sentinel"));
        QVERIFY(!QFileInfo::exists(abs));
        QVERIFY(!QFileInfo::exists(dir.filePath("a/b/x")));
        QCOMPARE(filesBelow(dir.filePath("a")),
            QStringList({ "b", "b/out", "b/out/link", "b/out/link/x", "b/out/ok.png", "x" }));
    }

    // A link made by the zip tool itself (--symlinks) is not followed or stored as a file; a
    // link already in the target folder is never written through.
    void linksOfZipToolAndTarget()
    {
        QTemporaryDir dir;
        const QString sentinel = dir.filePath("sentinel.txt");
        writeFile(sentinel, "keep");
        QDir().mkpath(dir.filePath("src"));
        QVERIFY(QFile::link(sentinel, dir.filePath("src/evil.png")));
        writeFile(dir.filePath("src/good.png"), "good");
        QVERIFY(runIn(dir.filePath("src"), "zip",
            { "-q", "--symlinks", "../links.zip", "evil.png", "good.png" }));
        const ReadResult r = readArchive(dir.filePath("links.zip"));
        QCOMPARE(static_cast<int>(r.entries.size()), 1);
        QCOMPARE(r.entries[0].name, QStringLiteral("good.png"));
        QCOMPARE(r.skipped, 1);

        // A target folder that holds a link under the name of an entry.
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        QVERIFY(QFile::link(sentinel, out + "/good.png"));
        const UnpackResult u = unpackArchive(dir.filePath("links.zip"), out);
        QCOMPARE(u.files, 0);
        QCOMPARE(u.skipped, 2);
        QCOMPARE(readFile(sentinel), QByteArray("keep"));

        // A hard link under the name of an entry is replaced, not written into.
        const QString out2 = dir.filePath("out2");
        QDir().mkpath(out2);
        QCOMPARE(::link(QFile::encodeName(sentinel).constData(),
                     QFile::encodeName(out2 + "/good.png").constData()),
            0);
        const UnpackResult h = unpackArchive(dir.filePath("links.zip"), out2);
        QCOMPARE(h.files, 1);
        QCOMPARE(readFile(out2 + "/good.png"), QByteArray("good"));
        QCOMPARE(readFile(sentinel), QByteArray("keep"));
    }

    // An entry larger than the entry bound is skipped, by its real inflated size as well as
    // when its header declares less than it holds; the total bound stops later entries.
    void boundsOfSizeAndCount()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("big.zip");
        QVERIFY(
            python(QStringLiteral("import sys, zipfile\n"
                                  "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                  "z.writestr('small.png', b'x' * 1000)\n"
                                  "z.writestr('bomb.png', b'\\0' * (3 * 1024 * 1024))\n"
                                  "z.writestr('after.png', b'y' * 1000)\n"
                                  "z.close()\n"),
                zip));
        QVERIFY(QFileInfo(zip).size() < 64 * 1024);
        Limits limits;
        limits.maxEntrySize = 1024 * 1024;
        ReadResult r = readArchive(zip, limits);
        QCOMPARE(static_cast<int>(r.entries.size()), 2);
        QCOMPARE(r.entries[0].name, QStringLiteral("small.png"));
        QCOMPARE(r.entries[1].name, QStringLiteral("after.png"));
        QCOMPARE(r.skipped, 1);

        // A header that declares 10 bytes for the big entry: its inflated bytes still count.
        QByteArray bytes = readFile(zip);
        const QByteArray name("bomb.png");
        for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
            const bool central = bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4);
            const bool local = bytes.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4);
            QVERIFY(central || local);
            const qsizetype sizeAt = central ? at - 46 + 24 : at - 30 + 22;
            bytes[sizeAt] = 10;
            bytes[sizeAt + 1] = 0;
            bytes[sizeAt + 2] = 0;
            bytes[sizeAt + 3] = 0;
        }
        r = readArchiveData(bytes, limits);
        QVERIFY(r.opened);
        QCOMPARE(static_cast<int>(r.entries.size()), 2);
        for (const Entry &e : r.entries)
            QVERIFY(e.data.size() <= 1000);

        limits.maxEntrySize = 16 * 1024 * 1024;
        limits.maxTotalSize = 1500;
        r = readArchive(zip, limits);
        QCOMPARE(static_cast<int>(r.entries.size()), 1);
        QCOMPARE(r.skipped, 2);

        limits = Limits();
        limits.maxEntries = 2;
        r = readArchive(zip, limits);
        QCOMPARE(static_cast<int>(r.entries.size()), 2);
        QCOMPARE(r.entries[1].name, QStringLiteral("bomb.png"));
        QCOMPARE(r.skipped, 1);
    }

    // Packing a folder: relative names, sub-folders, filters; links are not stored; unzip (an
    // independent reader) lists and tests the archive, and unpacking gives the files back.
    void packAndUnpack()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        writeFile(data + "/Phonebooks/local.csv", "local");
        writeFile(data + "/Phonebooks/sub/x.csv", "x");
        writeFile(data + "/tesk.ini", "settings");
        writeFile(dir.filePath("outside.csv"), "outside");
        QVERIFY(QFile::link(dir.filePath("outside.csv"), data + "/Phonebooks/link.csv"));
        const QString zip = dir.filePath("backup/all.zip");
        QDir().mkpath(dir.filePath("backup"));
        const PackResult p = packFolder(data, zip);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.files, 3);

        QProcess unzip;
        unzip.start("unzip", { "-Z1", zip });
        QVERIFY(unzip.waitForFinished(30000));
        QStringList listed
            = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        listed.sort();
        QCOMPARE(
            listed, QStringList({ "Phonebooks/local.csv", "Phonebooks/sub/x.csv", "tesk.ini" }));
        QVERIFY(runIn(dir.path(), "unzip", { "-tq", zip }));

        const UnpackResult u = unpackArchive(zip, dir.filePath("restore"));
        QCOMPARE(u.files, 3);
        QCOMPARE(readFile(dir.filePath("restore/Phonebooks/sub/x.csv")), QByteArray("x"));
        QCOMPARE(readFile(dir.filePath("restore/tesk.ini")), QByteArray("settings"));

        const PackResult only = packFolder(data, zip, { "*.csv" });
        QVERIFY(only.ok);
        QCOMPARE(only.files, 2);
        QVERIFY(!packFolder(dir.filePath("missing"), zip).ok);
    }

    // With folder entries an empty folder is kept; a reader lists the folders apart.
    void packWithFolders()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        writeFile(data + "/Phonebooks/sub/x.csv", "x");
        QVERIFY(QDir().mkpath(data + "/Empty"));
        writeFile(dir.filePath("outside/y.csv"), "y");
        QVERIFY(QFile::link(dir.filePath("outside"), data + "/linked"));
        const QString zip = dir.filePath("f.zip");
        const PackResult p = packFolder(data, zip, {}, Limits(), true);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.files, 1);
        const ReadResult r = readArchive(zip);
        QStringList folders = r.folders;
        folders.sort();
        QCOMPARE(folders, QStringList({ "Empty/", "Phonebooks/", "Phonebooks/sub/" }));
        QCOMPARE(static_cast<int>(r.entries.size()), 1);
        QCOMPARE(r.skipped, 0);
        QVERIFY(runIn(dir.path(), "unzip", { "-tq", zip }));
    }
};

QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
