// Tests of the playlist file: load and save round trips, missing sound files, part defaults,
// relative names, stale keys, Contains and Rename, and frame positions past 2^31 and 2^32.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "engine/codecs/playlist.h"
#include "tests/support/testsupport.h"

namespace {

// Builds an item from a path, title, total and parts; the other fields keep the defaults of the
// type. The path is cut at 255 bytes and the title at 255 code points. No terminator is copied for
// either, so both arrays have to start out zeroed.
FileToPublish item(const QString &path, const QString &title, qint64 total,
    const std::vector<std::pair<qint64, qint64>> &parts)
{
    FileToPublish f;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(f.path, p.constData(), size_t(std::min<qsizetype>(p.size(), 255)));
    // UCS-4 gives one element per character. U+1F3B5 in the round trip test takes one title slot
    // here, though it takes two units in the QString.
    const QList<uint> t = title.toUcs4();
    for (int i = 0; i < t.size() && i < 255; ++i)
        f.title[i] = char32_t(t[i]);
    f.totalFrames = total;
    for (const auto &[start, end] : parts) {
        FilePart part;
        part.start = start;
        part.end = end;
        f.parts.push_back(part);
    }
    return f;
}

// Undoes the encoding done in item(). QByteArray copies up to the first NUL, so the field must
// contain one; an item whose path is filled to its last byte must not be passed here.
QString pathOf(const FileToPublish &f)
{
    return QFile::decodeName(QByteArray(f.path));
}

QString titleOf(const FileToPublish &f)
{
    qsizetype n = 0;
    // The bound comes before the read, so a title that fills all 256 elements without a zero ends
    // the loop instead of running past the array.
    while (n < 256 && f.title[n] != 0)
        ++n;
    return QString::fromUcs4(f.title, n);
}

// Creates an empty sound file together with the folders above it. Empty is enough, because the
// tests load lists whose sound files have no content. A failed check returns from this helper
// only, and the calling test goes on with the failure recorded.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
}

// Replaces the whole file with the given bytes. Unlike touch() it creates no folder, so the caller
// has to make one first if it is not the test's own.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(text);
}

// Reads one key through a separate QSettings, independent of the playlist's own reader. The first
// slash ends the section and later ones become backslashes: item_0/part_0/start is the key
// part_0\start under [item_0]. A key that is not there gives an invalid QVariant.
QVariant storedValue(const QString &file, const QString &key)
{
    QSettings s(file, QSettings::IniFormat);
    return s.value(key);
}

} // namespace

// Most tests write a list with one playlist in an inner scope and load it with a second one
// declared after it. The second object shares nothing with the first, so what it reports must have
// come from the file.
class TstPlaylist : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each data row, so rows never see the files of an
    // earlier row.
    void init()
    {
        // The assignment destroys the previous QTemporaryDir, which removes its folder and the
        // files in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Covers a file in a subfolder, a name with a blank and characters outside ASCII, and an item
    // without a title.
    void saveAndLoadRoundTrip()
    {
        const QString a = m_dir->filePath(QStringLiteral("sounds/a.wav"));
        const QString b = m_dir->filePath(QStringLiteral("sounds/b \xc3\xa9t\xc3\xa9.wav"));
        const QString c = m_dir->filePath(QStringLiteral("c.wav"));
        touch(a);
        touch(b);
        touch(c);
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        const std::vector<FileToPublish> items = {
            item(a, QStringLiteral("Intro"), 48000, { { 100, 900 } }),
            item(b, QStringLiteral("Caf\u00e9 \U0001F3B5"), 96000, { { 0, 96000 } }),
            item(c, QString(), 1000, { { 10, 20 } }),
        };
        {
            // The writing playlist is gone before the file is examined, so nothing below can be
            // answered from its memory.
            playlist p;
            p.NewFile(list, int(items.size()), items.data());
            QCOMPARE(p.count(), 3);
            QCOMPARE(p.fileName(), list);
        }
        QCOMPARE(storedValue(list, QStringLiteral("size/size")).toInt(), 3);
        // Names are stored relative to the folder of the list, with forward slashes. Loading turns
        // them back into the absolute paths compared below.
        QCOMPARE(storedValue(list, QStringLiteral("item_0/name")).toString(),
            QStringLiteral("sounds/a.wav"));
        QCOMPARE(
            storedValue(list, QStringLiteral("item_2/name")).toString(), QStringLiteral("c.wav"));
        QCOMPARE(storedValue(list, QStringLiteral("item_0/part_0/start")).toLongLong(), 100);

        playlist p;
        // LoadFile returns the number of items now held, the same number count() gives.
        QCOMPARE(p.LoadFile(list, false), 3);
        QCOMPARE(p.count(), 3);
        QCOMPARE(pathOf(p.items()[0]), a);
        QCOMPARE(pathOf(p.items()[1]), b);
        QCOMPARE(titleOf(p.items()[0]), QStringLiteral("Intro"));
        QCOMPARE(titleOf(p.items()[1]), QStringLiteral("Caf\u00e9 \U0001F3B5"));
        // An item without a title stays without one; the file name is not put in its place.
        QCOMPARE(titleOf(p.items()[2]), QString());
        QCOMPARE(p.items()[1].totalFrames, 96000);
        QCOMPARE(p.items()[0].parts.size(), size_t(1));
        QCOMPARE(p.items()[0].parts[0].start, 100);
        QCOMPARE(p.items()[0].parts[0].end, 900);
        QCOMPARE(p.items()[2].parts[0].start, 10);
        QCOMPARE(p.items()[2].parts[0].end, 20);
    }

    // Item 1 of 3 names a missing file.
    void missingFile_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("loaded");
        // One missing file refuses the whole list: the result is 0, not the 2 items whose files
        // exist.
        QTest::newRow("refused") << false << 0;
        QTest::newRow("accepted") << true << 3;
    }
    void missingFile()
    {
        QFETCH(bool, accept);
        QFETCH(int, loaded);
        touch(m_dir->filePath(QStringLiteral("one.wav")));
        touch(m_dir->filePath(QStringLiteral("three.wav")));
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        // Only one.wav and three.wav were created. The gap sits in the middle, so an accepted load
        // must keep item 1 in its place rather than close up the list.
        writeText(list,
            "[size]\nsize=3\n[item_0]\nname=one.wav\ntotal=10\n[item_1]\nname=gone.wav\n"
            "friendly-name=Gone\ntotal=20\n[item_2]\nname=three.wav\ntotal=30\n");
        playlist p;
        QCOMPARE(p.LoadFile(list, accept), loaded);
        QCOMPARE(p.count(), loaded);
        QCOMPARE(p.fileName(), list); // the file stays current either way
        if (accept) {
            // The missing file's name is still resolved against the list's folder, and its title
            // and total are kept.
            QCOMPARE(pathOf(p.items()[1]), m_dir->filePath(QStringLiteral("gone.wav")));
            QCOMPARE(titleOf(p.items()[1]), QStringLiteral("Gone"));
            QCOMPARE(p.items()[1].totalFrames, 20);
        }
    }

    // Each row gives the lines that follow the name in [item_0] and the start and end expected for
    // the single part. In short, a missing or negative start becomes 0, and a missing, zero or
    // negative end becomes the total.
    void partDefaults_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::newRow("no part keys") << QByteArray("total=500\n") << qint64(0) << qint64(500);
        // In the INI text a backslash separates the part group from its key. An end of 0 stands
        // for the end of the file, so 7 to 0 loads as 7 to 500.
        QTest::newRow("end 0") << QByteArray("total=500\npart_0\\start=7\npart_0\\end=0\n")
                               << qint64(7) << qint64(500);
        QTest::newRow("start 0") << QByteArray("total=500\npart_0\\start=0\npart_0\\end=9\n")
                                 << qint64(0) << qint64(9);
        QTest::newRow("negative start")
            << QByteArray("total=500\npart_0\\start=-7\n") << qint64(0) << qint64(500);
        QTest::newRow("negative end")
            << QByteArray("total=500\npart_0\\end=-5\n") << qint64(0) << qint64(500);
        // The end falls back to a total that is itself 0. The start of 3 is kept although it now
        // lies behind the end; the two are not checked against each other.
        QTest::newRow("no total") << QByteArray("part_0\\start=3\n") << qint64(3) << qint64(0);
        // 1e3 is not read as 1000, because the value has to be a plain integer. It counts as 0,
        // and the fallback total is 0 as well.
        QTest::newRow("garbage numbers")
            << QByteArray("total=abc\npart_0\\start=x\npart_0\\end=1e3\n") << qint64(0)
            << qint64(0);
        // Part 1 does not move up when part 0 is absent. The item gets the default part from 0 to
        // 500.
        QTest::newRow("part 1 is not read")
            << QByteArray("total=500\npart_1\\start=40\npart_1\\end=50\n") << qint64(0)
            << qint64(500);
    }
    void partDefaults()
    {
        QFETCH(QByteArray, keys);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        touch(m_dir->filePath(QStringLiteral("x.wav")));
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        // The keys belong to the section opened last, so they have to come at the end of the text.
        writeText(list, "[size]\nsize=1\n[item_0]\nname=x.wav\n" + keys);
        playlist p;
        QCOMPARE(p.LoadFile(list, false), 1);
        // Loading gives each item exactly one part, even when the file has no part keys.
        QCOMPARE(p.items()[0].parts.size(), size_t(1));
        QCOMPARE(p.items()[0].parts[0].start, start);
        QCOMPARE(p.items()[0].parts[0].end, end);
        QVERIFY(p.items()[0].totalFrames >= 0);
    }

    // Saving and loading differ here: all parts of an item are written, but only part 0 comes
    // back. Loading a list and saving it again therefore has just one part per item to write.
    void threePartsAreSavedAndPartZeroLoads()
    {
        const QString x = m_dir->filePath(QStringLiteral("x.wav"));
        touch(x);
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        const FileToPublish f
            = item(x, QStringLiteral("X"), 1000, { { 1, 2 }, { 3, 4 }, { 5, 6 } });
        {
            playlist p;
            p.NewFile(list, 1, &f);
        }
        for (int part = 0; part < 3; ++part) {
            // Part 0 holds 1 and 2, part 1 holds 3 and 4, part 2 holds 5 and 6, hence 1 + 2 * part
            // for the start and 2 + 2 * part for the end.
            QCOMPARE(storedValue(list, QStringLiteral("item_0/part_%1/start").arg(part)).toInt(),
                1 + 2 * part);
            QCOMPARE(storedValue(list, QStringLiteral("item_0/part_%1/end").arg(part)).toInt(),
                2 + 2 * part);
        }
        playlist p;
        QCOMPARE(p.LoadFile(list, false), 1);
        QCOMPARE(p.items()[0].parts.size(), size_t(1));
        QCOMPARE(p.items()[0].parts[0].start, 1);
        QCOMPARE(p.items()[0].parts[0].end, 2);
    }

    // /a/b/list.lpl with /a/b/sounds/x.wav stores sounds/x.wav; the moved folder still loads.
    void namesAreRelativeToTheListsFolder()
    {
        const QString b = m_dir->filePath(QStringLiteral("a/b"));
        const QString x = b + QStringLiteral("/sounds/x.wav");
        // This file lies above the list's folder but inside the folder that is moved, so ../up.wav
        // still leads to it afterwards.
        const QString up = m_dir->filePath(QStringLiteral("a/up.wav"));
        touch(x);
        touch(up);
        const std::vector<FileToPublish> items
            = { item(x, QStringLiteral("x"), 1, {}), item(up, QStringLiteral("up"), 1, {}) };
        {
            playlist p;
            p.NewFile(b + QStringLiteral("/list.lpl"), 2, items.data());
        }
        // Comparing with a QVariant also checks the stored type: the name must come back as a
        // string.
        QCOMPARE(storedValue(b + QStringLiteral("/list.lpl"), QStringLiteral("item_0/name")),
            QVariant(QStringLiteral("sounds/x.wav")));
        QCOMPARE(storedValue(b + QStringLiteral("/list.lpl"), QStringLiteral("item_1/name")),
            QVariant(QStringLiteral("../up.wav")));
        // After the rename the old absolute paths no longer exist. Had they been stored, the load
        // with missing files refused would return 0.
        QVERIFY(QDir().rename(
            m_dir->filePath(QStringLiteral("a")), m_dir->filePath(QStringLiteral("moved"))));
        playlist p;
        QCOMPARE(p.LoadFile(m_dir->filePath(QStringLiteral("moved/b/list.lpl")), false), 2);
        QCOMPARE(pathOf(p.items()[0]), m_dir->filePath(QStringLiteral("moved/b/sounds/x.wav")));
        QCOMPARE(pathOf(p.items()[1]), m_dir->filePath(QStringLiteral("moved/up.wav")));
    }

    void absoluteNamesAreUsedUnchanged()
    {
        const QString x = m_dir->filePath(QStringLiteral("x.wav"));
        touch(x);
        // The list lies in a different folder from the sound file. If the absolute name were
        // treated as relative, the file would not be found and the load would fail.
        const QString list = m_dir->filePath(QStringLiteral("other/list.lpl"));
        QDir().mkpath(m_dir->filePath(QStringLiteral("other")));
        writeText(list, "[size]\nsize=1\n[item_0]\nname=" + QFile::encodeName(x) + "\n");
        playlist p;
        QCOMPARE(p.LoadFile(list, false), 1);
        QCOMPARE(pathOf(p.items()[0]), x);
    }

    // Saving two items into a file that held five leaves the keys of items 2 to 4.
    void staleKeysStayAndAreNotRead()
    {
        std::vector<FileToPublish> five;
        for (int i = 0; i < 5; ++i) {
            const QString path = m_dir->filePath(QStringLiteral("f%1.wav").arg(i));
            touch(path);
            // Each title, total and start carries the index, so an item that ended up in the wrong
            // place can be told apart.
            five.push_back(item(path, QStringLiteral("t%1").arg(i), 100 + i, { { i, 50 } }));
        }
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        {
            playlist p;
            p.NewFile(list, 5, five.data());
        }
        {
            playlist p;
            QCOMPARE(p.LoadFile(list, false), 5);
            // The source is the playlist's own storage, so WriteNewParts must not clear or
            // reallocate its items before it has copied the two it needs. The title check below
            // would catch that.
            QVERIFY(p.WriteNewParts(p.items().data(), 2)); // from its own items
            QCOMPARE(p.count(), 2);
            QCOMPARE(titleOf(p.items()[1]), QStringLiteral("t1"));
        }
        // The size entry alone decides how many items are read. It drops to 2 while the sections
        // of items 2, 3 and 4 remain.
        QCOMPARE(storedValue(list, QStringLiteral("size/size")).toInt(), 2);
        for (int i = 2; i < 5; ++i)
            QCOMPARE(storedValue(list, QStringLiteral("item_%1/name").arg(i)).toString(),
                QStringLiteral("f%1.wav").arg(i));
        playlist p;
        QCOMPARE(p.LoadFile(list, false), 2);
    }

    // NewFile differs from WriteNewParts in this: it drops everything an existing file held, even
    // groups that do not belong to a playlist.
    void newFileStartsEmpty()
    {
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        writeText(list, "[size]\nsize=9\n[item_7]\nname=old.wav\n[other]\nkey=value\n");
        const QString x = m_dir->filePath(QStringLiteral("x.wav"));
        touch(x);
        const FileToPublish f = item(x, QStringLiteral("x"), 5, {});
        {
            playlist p;
            p.NewFile(list, 1, &f);
        }
        QCOMPARE(storedValue(list, QStringLiteral("size/size")).toInt(), 1);
        // isValid() tells a removed key from one that is present but empty.
        QVERIFY(!storedValue(list, QStringLiteral("item_7/name")).isValid());
        QVERIFY(!storedValue(list, QStringLiteral("other/key")).isValid());
    }

    // Hand-edited files with unquoted commas, which the INI format reads as lists.
    void unquotedCommasInTexts()
    {
        touch(m_dir->filePath(QStringLiteral("a,b.wav")));
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        // QSettings returns such a value as a string list, and toString() of a two-entry list is
        // empty. The loader has to join the entries again, including the blank after the comma in
        // the title.
        writeText(list, "[size]\nsize=1\n[item_0]\nname=a,b.wav\nfriendly-name=Hello, World\n");
        playlist p;
        QCOMPARE(p.LoadFile(list, false), 1);
        QCOMPARE(pathOf(p.items()[0]), m_dir->filePath(QStringLiteral("a,b.wav")));
        QCOMPARE(titleOf(p.items()[0]), QStringLiteral("Hello, World"));
        // Saved again, the texts are quoted and read back exactly.
        QVERIFY(p.SaveFile());
        playlist again;
        QCOMPARE(again.LoadFile(list, false), 1);
        QCOMPARE(titleOf(again.items()[0]), QStringLiteral("Hello, World"));
    }

    // An item without a name spoils the whole list. Accepting missing files does not help, and
    // item 0 is not kept either, although its file exists.
    void emptyNameBeforeTheLastIndex()
    {
        touch(m_dir->filePath(QStringLiteral("x.wav")));
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        writeText(list,
            "[size]\nsize=3\n[item_0]\nname=x.wav\n[item_1]\nname=\n[item_2]\n"
            "name=x.wav\n");
        playlist p;
        QCOMPARE(p.LoadFile(list, true), 0);
        QCOMPARE(p.count(), 0);
    }

    // Each content must load as an empty list. The sound file exists and missing files are
    // accepted, so a result of 0 can only come from the content itself.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("size 0") << QByteArray("[size]\nsize=0\n[item_0]\nname=x.wav\n");
        QTest::newRow("negative size") << QByteArray("[size]\nsize=-3\n[item_0]\nname=x.wav\n");
        QTest::newRow("size not a number")
            << QByteArray("[size]\nsize=two\n[item_0]\nname=x.wav\n");
        // The size is the largest 32-bit int, but only item 0 is there. The load has to give up at
        // the first absent item instead of trusting the number for a loop or an allocation.
        QTest::newRow("size claims more than there is")
            << QByteArray("[size]\nsize=2147483647\n[item_0]\nname=x.wav\n");
        // The explicit length of 10 is needed because the text starts with a NUL; without it the
        // array would be empty and repeat the first row.
        QTest::newRow("not INI") << QByteArray("\x00\xff\x01[[[\n=\n\\", 10);
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        touch(m_dir->filePath(QStringLiteral("x.wav")));
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        writeText(list, content);
        playlist p;
        QCOMPARE(p.LoadFile(list, true), 0);
        QCOMPARE(p.count(), 0);
    }

    void missingPlaylistFile()
    {
        playlist p;
        QVERIFY(!p.SaveFile()); // no current file yet
        // Accepting missing files applies to the sound files in a list. A list that does not exist
        // still gives 0.
        QCOMPARE(p.LoadFile(m_dir->filePath(QStringLiteral("none.lpl")), true), 0);
        QCOMPARE(p.count(), 0);
    }

    void aFailedLoadEmptiesThePlaylist()
    {
        const QString x = m_dir->filePath(QStringLiteral("x.wav"));
        touch(x);
        const QString good = m_dir->filePath(QStringLiteral("good.lpl"));
        const FileToPublish f = item(x, QStringLiteral("x"), 5, {});
        playlist p;
        p.NewFile(good, 1, &f);
        // This load leaves one item in the object, so the count of 0 further down shows that the
        // failed load removed it.
        QCOMPARE(p.LoadFile(good, false), 1);
        const QString bad = m_dir->filePath(QStringLiteral("bad.lpl"));
        writeText(bad, "[size]\nsize=1\n[item_0]\nname=gone.wav\n");
        QCOMPARE(p.LoadFile(bad, false), 0);
        QCOMPARE(p.count(), 0);
        // The current file name has moved on to the list that failed, so it no longer names the
        // one loaded before.
        QCOMPARE(p.fileName(), bad);
    }

    void containsAndRename()
    {
        const QString a = m_dir->filePath(QStringLiteral("A.wav"));
        const QString b = m_dir->filePath(QStringLiteral("b.wav"));
        touch(a);
        touch(b);
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        // A.wav is listed twice, at 0 and 2. Rename has to change both entries and leave b.wav
        // between them alone.
        const std::vector<FileToPublish> items = { item(a, QStringLiteral("1"), 1, {}),
            item(b, QStringLiteral("2"), 1, {}), item(a, QStringLiteral("3"), 1, {}) };
        playlist p;
        p.NewFile(list, 3, items.data());
        QVERIFY(p.Contains(a));
        QVERIFY(!p.Contains(m_dir->filePath(QStringLiteral("a.wav")))); // case-sensitive
        QVERIFY(!p.Contains(QStringLiteral("A.wav"))); // exact, not resolved

        const QString renamed = m_dir->filePath(QStringLiteral("renamed.wav"));
        // Without a match Rename returns false and changes nothing.
        QVERIFY(!p.Rename(m_dir->filePath(QStringLiteral("a.wav")), renamed));
        QVERIFY(p.Rename(a, renamed));
        QCOMPARE(pathOf(p.items()[0]), renamed);
        QCOMPARE(pathOf(p.items()[1]), b);
        QCOMPARE(pathOf(p.items()[2]), renamed);
        QVERIFY(!p.Contains(a));
        // Not saved until SaveFile.
        QCOMPARE(
            storedValue(list, QStringLiteral("item_0/name")).toString(), QStringLiteral("A.wav"));
        QVERIFY(p.SaveFile());
        QCOMPARE(storedValue(list, QStringLiteral("item_0/name")).toString(),
            QStringLiteral("renamed.wav"));

        // A path that does not fit the field changes nothing.
        const QString tooLong = QLatin1Char('/') + QString(300, QLatin1Char('x'));
        QVERIFY(!p.Rename(renamed, tooLong));
        QCOMPARE(pathOf(p.items()[0]), renamed);
    }

    // Positions past 2^31 and 2^32 frames (about 12 and 25 hours at 48 kHz) keep every bit.
    void longFilePositions()
    {
        const QString x = m_dir->filePath(QStringLiteral("long.wav"));
        touch(x);
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        // The three values fall on both sides of 2^32. Cut to 32 bits, the end of 5000000000 would
        // turn into 705032704 and lie before the start.
        const qint64 total = 6'000'000'000;
        const qint64 start = 3'000'000'000;
        const qint64 end = 5'000'000'000;
        // The shift needs a 64-bit operand, since shifting an int by 40 is undefined. 2^40 is the
        // 1099511627776 looked for in part 1.
        const FileToPublish f = item(x, QStringLiteral("day"), total,
            { { start, end }, { qint64(1) << 40, (qint64(1) << 40) + 1 } });
        {
            playlist p;
            p.NewFile(list, 1, &f);
        }
        // The raw text is searched so that the digits themselves are checked. For part 1 this is
        // the only check, because loading stops at part 0.
        const QByteArray text = tk::test::readWholeFile(list);
        QVERIFY2(text.contains("total=6000000000"), text.constData());
        QVERIFY2(text.contains("part_0\\start=3000000000"), text.constData());
        QVERIFY2(text.contains("part_0\\end=5000000000"), text.constData());
        QVERIFY2(text.contains("part_1\\start=1099511627776"), text.constData());
        playlist p;
        QCOMPARE(p.LoadFile(list, false), 1);
        QCOMPARE(p.items()[0].totalFrames, total);
        QCOMPARE(p.items()[0].parts[0].start, start);
        QCOMPARE(p.items()[0].parts[0].end, end);
    }

    // A file of the older writer (unsigned 32-bit values) reads the same: values between 2^31
    // and 2^32 stay positive.
    void olderFilesWith32BitValues()
    {
        touch(m_dir->filePath(QStringLiteral("x.wav")));
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        // Read as signed 32-bit values, 4294967295 would be -1 and 2147483648 would be
        // -2147483648. Negative positions fall back to defaults, so such a slip would silently
        // change the part.
        writeText(list,
            "[size]\nsize=1\n\n[item_0]\nname=x.wav\nfriendly-name=Old\ntotal=4294967295\n"
            "part_0\\start=2147483648\npart_0\\end=4000000000\n");
        playlist p;
        QCOMPARE(p.LoadFile(list, false), 1);
        QCOMPARE(p.items()[0].totalFrames, qint64(4294967295));
        QCOMPARE(p.items()[0].parts[0].start, qint64(2147483648));
        QCOMPARE(p.items()[0].parts[0].end, qint64(4000000000));
        // Saved again, a value that fits 32 bits is written as the older writer wrote it.
        QVERIFY(p.SaveFile());
        const QByteArray text = tk::test::readWholeFile(list);
        QVERIFY2(text.contains("part_0\\start=2147483648"), text.constData());
        QVERIFY2(text.contains("total=4294967295"), text.constData());
    }

    // A playlist stores its own reduced copies of the items it is given. Levels, sample rate and
    // channel count are set here only to show that they do not come along.
    void copiesKeepPathTitlePartsAndTotalOnly()
    {
        const QString x = m_dir->filePath(QStringLiteral("x.wav"));
        touch(x);
        // The title of 300 letters is already cut by item(), which leaves 255 letters and a zero.
        FileToPublish f = item(x, QString(300, QLatin1Char('t')), 77, { { 1, 2 } });
        f.levels = { 1, 2, 3 };
        f.sampleRate = 48000;
        f.channels = 2;
        FileToPublish noPath = item(QString(), QStringLiteral("none"), 1, {});
        std::memset(noPath.path, 'p', sizeof noPath.path); // no NUL in the field: not a path
        const std::vector<FileToPublish> items = { f, noPath };
        playlist p;
        p.NewFile(m_dir->filePath(QStringLiteral("list.lpl")), 2, items.data());
        // The item without a usable path stays in memory, so count() is 2 while the size written
        // to the file is 1.
        QCOMPARE(p.count(), 2);
        const FileToPublish &copy = p.items()[0];
        QCOMPARE(pathOf(copy), x);
        QCOMPARE(titleOf(copy), QString(255, QLatin1Char('t')));
        QCOMPARE(copy.totalFrames, 77);
        QCOMPARE(copy.parts.size(), size_t(1));
        QVERIFY(copy.levels.empty());
        QCOMPARE(copy.sampleRate, 0u);
        QCOMPARE(copy.channels, 0u);
        QCOMPARE(pathOf(p.items()[1]), QString());
        // The item without a path is not written: it would end the list for every reader.
        QCOMPARE(storedValue(p.fileName(), QStringLiteral("size/size")).toInt(), 1);
        playlist again;
        QCOMPARE(again.LoadFile(p.fileName(), false), 1);
    }

    void tooLongResolvedPathIsKeptEmpty()
    {
        const QString list = m_dir->filePath(QStringLiteral("list.lpl"));
        // The name alone has 304 bytes and can't fit the path field. Unlike an empty name in the
        // file, this does not end the load: the item counts, with an empty path and its total
        // kept.
        const QByteArray name = QByteArray(300, 'n') + ".wav";
        writeText(list, "[size]\nsize=1\n[item_0]\nname=" + name + "\ntotal=9\n");
        playlist p;
        QCOMPARE(p.LoadFile(list, true), 1);
        QCOMPARE(p.items()[0].path[0], '\0');
        QCOMPARE(p.items()[0].totalFrames, 9);
    }

    void writeNewPartsWithoutItems()
    {
        playlist p;
        // A count of 3 with a null pointer is treated as no items, so the pointer is never read.
        p.NewFile(m_dir->filePath(QStringLiteral("list.lpl")), 3, nullptr);
        QCOMPARE(p.count(), 0);
        QCOMPARE(storedValue(p.fileName(), QStringLiteral("size/size")).toInt(), 0);
        // A negative count is taken as an empty list too, and saving an empty list is a success.
        QVERIFY(p.WriteNewParts(nullptr, -1));
    }

private:
    // Held by pointer so that init() can swap in a new folder for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstPlaylist)
#include "tst_playlist.moc"
