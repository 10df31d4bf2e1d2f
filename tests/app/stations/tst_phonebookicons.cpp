// Icons archives beside the book files: names, registration from an archive of the zip tool,
// the later book winning, nothing written to a temporary folder, and crafted archives.
#include <QImage>
#include <QPixmap>
#include <QProcess>

#include "storefixture.h"

using tk::test::station;
using tk::test::StoreFixture;

namespace {

QByteArray png(Qt::GlobalColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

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

// zip run in dir on the given files, writing archive.
void zipTool(const QString &dir, const QString &archive, const QStringList &files)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start("zip", QStringList({ "-q", "-r", archive }) + files);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
}

QRgb colourOf(const QString &icon)
{
    return PhoneBook::getIcon(icon).pixmap(4, 4).toImage().pixel(1, 1);
}

QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TstPhonebookIcons : public QObject
{
    Q_OBJECT

private slots:
    void init() { PhoneBook::mappedIcons.clear(); }

    void archiveNames_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("archive");
        QTest::newRow("csv") << "studios.csv"
                             << "studios-icons.zip";
        QTest::newRow("upper case CSV") << "book.CSV"
                                        << "book-icons.zip";
        QTest::newRow("twice csv") << "a.csv.csv"
                                   << "a.csv-icons.zip";
        QTest::newRow("no extension") << "book"
                                      << "book-icons.zip";
        QTest::newRow("other extension") << "rooms.json"
                                         << "rooms-icons.zip";
        QTest::newRow("already an archive name") << "x-icons.zip"
                                                 << "x-icons-icons.zip";
        QTest::newRow("location") << "https://h/pb/studios.csv"
                                  << "https://h/pb/studios-icons.zip";
    }
    void archiveNames()
    {
        QFETCH(QString, book);
        QFETCH(QString, archive);
        QCOMPARE(phonebookIO::csv2icons(book), archive);
        QVERIFY(phonebookIO::csv2icons(book) != book);
    }

    // An archive of the zip tool with a folder: the icons are keyed by file name; no file is
    // written to the temporary folder, nor beside the books.
    void iconsFromArchive()
    {
        QTemporaryDir tmp;
        StoreFixture f;
        f.writeBook("studios.csv", { station("One"), station("Two") });
        f.registerBook("studios.csv", "/lan/studios.csv");
        QTemporaryDir src;
        writeFile(src.filePath("pics/a.png"), png(Qt::red));
        writeFile(src.filePath("b.png"), png(Qt::blue));
        zipTool(src.path(), f.bookPath("studios-icons.zip"), { "pics", "b.png" });
        const QStringList before = entriesOf(f.store->phonebookPath);
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
        QCOMPARE(QDir::tempPath(), QDir(tmp.path()).absolutePath());
        f.store->LoadAllPhonebooks();
        qputenv("TMPDIR", oldTmp);

        QVERIFY(PhoneBook::mappedIcons.contains("a.png"));
        QVERIFY(PhoneBook::mappedIcons.contains("b.png"));
        QVERIFY(!PhoneBook::mappedIcons.contains("pics/a.png"));
        QCOMPARE(colourOf("a.png"), QColor(Qt::red).rgb());
        QCOMPARE(colourOf("b.png"), QColor(Qt::blue).rgb());
        QCOMPARE(entriesOf(tmp.path()), QStringList());
        QStringList after = entriesOf(f.store->phonebookPath);
        // Loading writes the preset and the empty fixed books, nothing of the archive.
        for (const QString &name : after)
            QVERIFY2(before.contains(name) || name.endsWith(".csv") || name.endsWith(".lock"),
                qPrintable(name));
    }

    void laterBookWins()
    {
        StoreFixture f;
        QTemporaryDir src;
        writeFile(src.filePath("one/logo.png"), png(Qt::red));
        writeFile(src.filePath("two/logo.png"), png(Qt::green));
        f.writeBook("a.csv", { station("A") });
        f.writeBook("b.csv", { station("B") });
        zipTool(src.filePath("one"), f.bookPath("a-icons.zip"), { "logo.png" });
        zipTool(src.filePath("two"), f.bookPath("b-icons.zip"), { "logo.png" });
        f.store->LoadPhonebook("a.csv", "/lan/a.csv");
        QCOMPARE(colourOf("logo.png"), QColor(Qt::red).rgb());
        f.store->LoadPhonebook("b.csv", "/lan/b.csv");
        QCOMPARE(colourOf("logo.png"), QColor(Qt::green).rgb());
        // A book without stations loads no icons.
        f.writeBook("c.csv", QByteArray());
        zipTool(src.filePath("one"), f.bookPath("c-icons.zip"), { "logo.png" });
        f.store->LoadPhonebook("c.csv", "/lan/c.csv");
        QCOMPARE(colourOf("logo.png"), QColor(Qt::green).rgb());
    }

    // A fetched archive for a book named in upper case is stored under its own name: the
    // book file keeps its bytes.
    void writeIconsFileNeverOverwritesTheBook()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        f.writeBook("book.CSV", { station("X") });
        const QByteArray book = readFile(f.bookPath("book.CSV"));
        QTemporaryDir src;
        writeFile(src.filePath("x.png"), png(Qt::red));
        zipTool(src.path(), src.filePath("x.zip"), { "x.png" });
        QSignalSpy list(f.store.get(), &phonebookIO::InitStationList);
        QSignalSpy profile(f.store.get(), &phonebookIO::NewProfile);
        f.store->WriteIconsFile("book.CSV", readFile(src.filePath("x.zip")));
        QCOMPARE(readFile(f.bookPath("book.CSV")), book);
        QCOMPARE(readFile(f.bookPath("book-icons.zip")), readFile(src.filePath("x.zip")));
        QVERIFY(PhoneBook::mappedIcons.contains("x.png"));
        QCOMPARE(list.count(), 1);
        QCOMPARE(profile.count(), 1);
        // Names that leave the folder write nothing.
        f.store->WriteIconsFile("../evil.csv", readFile(src.filePath("x.zip")));
        QVERIFY(!QFileInfo::exists(f.store->phonebookPath + "../evil-icons.zip"));
    }

    // Hostile names and a link register nothing and touch no file outside; the sentinel
    // pictures at the escape targets keep their bytes and stay where they are.
    void craftedArchive()
    {
        StoreFixture f;
        f.writeBook("evil.csv", { station("E") });
        const QString outside = QDir(f.store->phonebookPath + "..").absolutePath();
        const QString sentinel = outside + "/x.png";
        const QString abs = outside + "/abs.png";
        writeFile(sentinel, png(Qt::yellow));
        writeFile(abs, png(Qt::yellow));
        const QByteArray kept = readFile(sentinel);
        const QString script = QStringLiteral("import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                              "p = open(sys.argv[2], 'rb').read()\n"
                                              "z.writestr('../x.png', p)\n"
                                              "z.writestr(sys.argv[3], p)\n"
                                              "link = zipfile.ZipInfo('link.png')\n"
                                              "link.create_system = 3\n"
                                              "link.external_attr = (0o120777 << 16)\n"
                                              "z.writestr(link, sys.argv[2])\n"
                                              "z.writestr('good.png', p)\n"
                                              "z.close()\n");
        QProcess py;
        py.start("python3", { "-c", script, f.bookPath("evil-icons.zip"), sentinel, abs });
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        f.store->LoadPhonebook("evil.csv", "/lan/evil.csv");
        QCOMPARE(PhoneBook::mappedIcons.keys(), QStringList({ "good.png" }));
        QCOMPARE(readFile(sentinel), kept);
        QCOMPARE(readFile(abs), kept);
    }
};

QTEST_MAIN(TstPhonebookIcons)
#include "tst_phonebookicons.moc"
