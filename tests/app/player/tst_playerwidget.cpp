// The player's file row over real sound files made by sox and ffmpeg: measured lengths, length
// texts, alias, colour tags, keys, icons and the per-file record in the settings file.
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/player/playerwidget.h"
#include "app/settings/settingsfile.h"
#include "engine/codecs/playlist.h"
#include "tests/support/testsupport.h"
#include "ui_playeritem.h"

namespace {

// Rows write their records to this same store. Valid only after initTestCase has pointed it at the
// file in m_dir.
QSettings &settings()
{
    return tk::settingsfile::inisettings();
}

// Number of files measured through countingProbe since init last set it to 0; tests that leave the
// default probe in place do not move it.
int g_measured = 0;
// Takes the place of playerWidget::lengthProbe in the tests that ask whether a file was measured
// at all. It still returns the real length, so the texts a row shows stay checkable.
unsigned long countingProbe(const QString &path)
{
    ++g_measured;
    return fileLengthMs(path);
}

} // namespace

// Most tests build a playerWidgetItem on a file in m_dir, drive its widget and compare the
// getters, the labels of the form and the stored record. The directory and its files last for the
// whole run, while init wipes the records, so a test that needs a file in a certain state makes it
// under a name of its own.
class TestPlayerWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in this order: initTestCase once, init before each test
    // function and again before each data row. A slot ending in _data only supplies the rows for
    // its namesake.
    void initTestCase();
    void init();
    void lengths_data();
    void lengths();
    void mpegLengths_data();
    void mpegLengths();
    void playlistLength();
    void lengthTexts_data();
    void lengthTexts();
    void settingsKeys();
    void aliasAndRecord();
    void colourTags();
    void keys_data();
    void keys();
    void icons();
    void measuresOnlyChangedFiles();
    void carriesOverEarlierRecords();
    void notEditable();
    void iconClickAndShortcut();
    void rowMenu();

private:
    QString sox(const QStringList &args);
    QString makeTone(const QString &name, const QStringList &format, const QString &seconds);

    // Holds the settings file and every sound file; removed with its contents when the test object
    // goes.
    QTemporaryDir m_dir;
    // Full path of sox, found once in initTestCase. While it is empty no test runs, so makeTone
    // can use it unchecked.
    QString m_sox;
};

// Runs sox with no input file (-n) and lets its synth effect write a 440 Hz sine. The format
// options stand between -n and the path, so they describe the output file; an empty list leaves
// the choice to sox. A failed run gives a null string, which callers check first so that a sox
// problem does not look like a wrong length.
QString TestPlayerWidget::makeTone(
    const QString &name, const QStringList &format, const QString &seconds)
{
    const QString path = m_dir.filePath(name);
    QStringList args { QStringLiteral("-n") };
    args << format << path << QStringLiteral("synth") << seconds << QStringLiteral("sine")
         << QStringLiteral("440");
    const tk::test::ProgramRun run = tk::test::runProgram(m_sox, args);
    if (!run.finished || run.exitCode != 0)
        return QString();
    return path;
}

void TestPlayerWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // The names and the test mode come before the settings file is chosen, so that anything
    // derived from them already avoids the user's own folders.
    tk::settingsfile::applyApplicationNames();
    const QString file = m_dir.filePath(QStringLiteral("studio.tkup"));
    QFile f(file);
    // Opening for writing creates the file with 0 bytes: the run starts from settings that exist
    // but hold nothing.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // An empty result means the file was accepted; otherwise the check stops the run before a row
    // could write to another store.
    QVERIFY(tk::settingsfile::useInstanceFile(file).isEmpty());
    m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    // Both a failure and a skip inside initTestCase keep all test functions from running. On a CI
    // machine the missing program therefore shows as a failure, elsewhere as a skip.
    if (m_sox.isEmpty()) {
        if (tk::test::inCi())
            QFAIL("the program sox is missing: install the Debian package sox");
        QSKIP("sox is missing");
    }
}

// Undoes what the previous function or data row left behind: its records, a replaced probe and the
// count. The probe is static, so without this a countingProbe set by one test would stay in force
// for the next.
void TestPlayerWidget::init()
{
    // Removes the group with everything below it, so a row on a file used before finds no stored
    // length and has to measure.
    settings().remove(QStringLiteral("Player"));
    playerWidget::lengthProbe = &fileLengthMs;
    g_measured = 0;
}

// The expected values follow from frames over rate: 2.5 s at 44100 Hz is 110250 frames, which
// gives 2500 ms. The 24-bit row has 84000 frames of 6 bytes; taking them for 4-byte frames would
// give 2625 ms instead of 1750. The last row has its suffix in capitals.
void TestPlayerWidget::lengths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<unsigned long>("ms");
    const auto r = [](const char *s) { return QString::fromLatin1(s); };
    QTest::newRow("48 kHz mono 16-bit")
        << r("m48.wav") << QStringList { r("-r"), r("48000"), r("-c"), r("1"), r("-b"), r("16") }
        << r("1.000") << 1000ul;
    QTest::newRow("44.1 kHz stereo")
        << r("s44.wav") << QStringList { r("-r"), r("44100"), r("-c"), r("2"), r("-b"), r("16") }
        << r("2.5") << 2500ul;
    QTest::newRow("24-bit 48 kHz")
        << r("b24.wav") << QStringList { r("-r"), r("48000"), r("-c"), r("2"), r("-b"), r("24") }
        << r("1.75") << 1750ul;
    QTest::newRow("32 kHz upper-case name")
        << r("UP.WAV") << QStringList { r("-r"), r("32000"), r("-c"), r("1"), r("-b"), r("16") }
        << r("0.5") << 500ul;
}

// Compares exactly, without tolerance: the durations are chosen to be whole numbers of frames and
// of milliseconds.
void TestPlayerWidget::lengths()
{
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    QFETCH(QString, seconds);
    QFETCH(unsigned long, ms);
    const QString path = makeTone(name, format, seconds);
    QVERIFY(!path.isEmpty());
    QCOMPARE(fileLengthMs(path), ms);
}

// Two of the rows end in .wav and yet differ in the expected result, so the suffix alone cannot
// decide whether a file is measurable.
void TestPlayerWidget::mpegLengths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<bool>("measured");
    const auto r = [](const char *s) { return QString::fromLatin1(s); };
    // The engine's file reader takes PCM and float WAVE; MPEG inside a WAVE file and bare
    // MPEG streams cannot be measured and show "?".
    QTest::newRow("float WAVE") << r("float.wav") << QStringList { r("-c:a"), r("pcm_f32le") }
                                << true;
    QTest::newRow("MP2 in WAVE") << r("layer2.wav")
                                 << QStringList { r("-c:a"), r("mp2"), r("-b:a"), r("192k"),
                                        r("-f"), r("wav") }
                                 << false;
    QTest::newRow("bare MP2") << r("bare.mp2") << QStringList { r("-c:a"), r("mp2") } << false;
    QTest::newRow("MP3") << r("song.mp3") << QStringList { r("-c:a"), r("libmp3lame") } << false;
}

// sox makes a 2 s source, ffmpeg converts it to the codec of the data row, and the result is
// checked twice: as the plain number from fileLengthMs and as the text a row shows for it.
void TestPlayerWidget::mpegLengths()
{
    QFETCH(QString, name);
    QFETCH(QStringList, codec);
    QFETCH(bool, measured);
    TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
    const QString source = makeTone(QStringLiteral("mpegsource.wav"),
        { QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
            QStringLiteral("2") },
        QStringLiteral("2"));
    QVERIFY(!source.isEmpty());
    const QString path = m_dir.filePath(name);
    // The source is written again for each data row; -y lets ffmpeg replace an existing target
    // instead of asking.
    QStringList args { QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-i"), source };
    args << codec << path;
    const tk::test::ProgramRun run = tk::test::runProgram(ffmpeg, args);
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    const unsigned long ms = fileLengthMs(path);
    playerWidgetItem item(QFileInfo(path), true);
    // An unmeasurable file is 0 ms and must show as "?", never as "0:00", which stands for a real
    // but very short file.
    if (!measured) {
        QCOMPARE(ms, 0ul);
        QCOMPARE(item.widget()->lengthText(), QStringLiteral("?"));
        return;
    }
    QCOMPARE(ms, 2000ul);
    QCOMPARE(item.widget()->lengthText(), QStringLiteral("0:02"));
}

// Two files of 48000 and 96000 frames at 48 kHz make a list of 144000 frames, so 3000 ms. The rest
// of the test goes through input that has no length.
void TestPlayerWidget::playlistLength()
{
    const QString one = makeTone(QStringLiteral("one.wav"),
        { QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
            QStringLiteral("1") },
        QStringLiteral("1"));
    const QString two = makeTone(QStringLiteral("two.wav"),
        { QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
            QStringLiteral("1") },
        QStringLiteral("2"));
    QVERIFY(!one.isEmpty() && !two.isEmpty());
    std::vector<FileToPublish> items(2);
    std::strcpy(items[0].path, one.toLocal8Bit().constData());
    std::strcpy(items[1].path, two.toLocal8Bit().constData());
    // The frame count matches the tone made above, and the single part spans the whole file, its
    // third value being the same count.
    items[0].totalFrames = 48000;
    items[0].parts = { FilePart { 0, 0, 48000, 0 } };
    items[1].totalFrames = 96000;
    items[1].parts = { FilePart { 0, 0, 96000, 0 } };
    // The upper-case suffix is on purpose: the list has to be recognised as one all the same.
    const QString lpl = m_dir.filePath(QStringLiteral("show.LPL"));
    {
        // The inner block ends the playlist object before the file is read, so the length comes
        // from what is on disk.
        playlist list;
        list.NewFile(lpl, 2, items.data());
    }
    QCOMPARE(fileLengthMs(lpl), 3000ul);

    // A playlist naming a missing file, an empty one, a missing file, text that is not audio,
    // a 0-byte file and a path too long for the engine all measure 0.
    std::vector<FileToPublish> broken(1);
    std::strcpy(
        broken[0].path, m_dir.filePath(QStringLiteral("gone.wav")).toLocal8Bit().constData());
    // The list itself claims 48000 frames, which would be 1000 ms. The 0 expected below shows that
    // the claim is not enough when the file it names is gone.
    broken[0].totalFrames = 48000;
    broken[0].parts = { FilePart { 0, 0, 48000, 0 } };
    const QString bad = m_dir.filePath(QStringLiteral("bad.lpl"));
    {
        playlist list;
        list.NewFile(bad, 1, broken.data());
    }
    QCOMPARE(fileLengthMs(bad), 0ul);
    QCOMPARE(fileLengthMs(m_dir.filePath(QStringLiteral("missing.wav"))), 0ul);
    QFile text(m_dir.filePath(QStringLiteral("notes.wav")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("These are words, not samples.\n");
    text.close();
    QCOMPARE(fileLengthMs(text.fileName()), 0ul);
    QFile empty(m_dir.filePath(QStringLiteral("empty.wav")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QCOMPARE(fileLengthMs(empty.fileName()), 0ul);
    // The path is 305 characters long: the slash, 300 letters and the suffix.
    QCOMPARE(
        fileLengthMs(QLatin1Char('/') + QString(300, QLatin1Char('a')) + QStringLiteral(".wav")),
        0ul);

    // The row of a file that cannot be measured shows "?".
    playerWidgetItem item(QFileInfo(text.fileName()), true);
    QCOMPARE(item.widget()->lengthText(), QStringLiteral("?"));
    QCOMPARE(item.widget()->form()->sizeLabel->text(), QStringLiteral("?"));
}

// Seconds are cut off, not rounded: 59999 ms is 59 whole seconds, so "0:59". Minutes are not
// folded into hours: 3661000 ms is 3661 s, or 61 minutes and 1 second. Only 0 means unknown; 1 ms
// already gives "0:00".
void TestPlayerWidget::lengthTexts_data()
{
    QTest::addColumn<unsigned long>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0ul << QStringLiteral("?");
    QTest::newRow("1 ms") << 1ul << QStringLiteral("0:00");
    QTest::newRow("999 ms") << 999ul << QStringLiteral("0:00");
    QTest::newRow("59999 ms") << 59999ul << QStringLiteral("0:59");
    QTest::newRow("60000 ms") << 60000ul << QStringLiteral("1:00");
    QTest::newRow("one hour and a bit") << 3661000ul << QStringLiteral("61:01");
    // A large value is milliseconds too, never a byte count.
    QTest::newRow("176400") << 176400ul << QStringLiteral("2:56");
}

// The row is built as not editable on a file that does not exist, so it measures nothing itself
// and the text can only come from setFileLenght.
void TestPlayerWidget::lengthTexts()
{
    QFETCH(unsigned long, ms);
    QFETCH(QString, text);
    playerWidgetItem item(QFileInfo(m_dir.filePath(QStringLiteral("none.wav"))), false);
    item.widget()->setFileLenght(ms, false);
    QCOMPARE(item.widget()->lengthText(), text);
    QCOMPARE(item.widget()->form()->sizeLabel->text(), text);
}

// A key must be unique per path, free of slashes and reversible. QSettings takes a slash as a
// group separator, so a path used as it stands would scatter one record over nested groups.
void TestPlayerWidget::settingsKeys()
{
    // Paths that differ only in punctuation keep records of their own.
    QVERIFY(
        playerSettingsKey(QStringLiteral("/t/a_b")) != playerSettingsKey(QStringLiteral("/t/ab")));
    QVERIFY(
        playerSettingsKey(QStringLiteral("/t/a.b")) != playerSettingsKey(QStringLiteral("/t/ab")));
    QVERIFY(
        !playerSettingsKey(QStringLiteral("/Users/a/My song_1.wav")).contains(QLatin1Char('/')));
    // A folder's key starts the keys of the files inside it.
    const QString folder = playerSettingsKey(QStringLiteral("/t/a_b/"));
    // The folder is given with its closing slash, encoded like the rest. That is what keeps the
    // prefix from also matching a sibling folder whose name merely begins the same way.
    QVERIFY(playerSettingsKey(QStringLiteral("/t/a_b/x.wav")).startsWith(folder));
    QVERIFY(!playerSettingsKey(QStringLiteral("/t/ab/x.wav")).startsWith(folder));
    // Decoding must give back the exact path. The percent sign in the name has to be encoded
    // itself, and the umlaut has to be there as UTF-8 escapes, since a raw Latin-1 byte would not
    // decode to it.
    QCOMPARE(QUrl::fromPercentEncoding(playerSettingsKey(QStringLiteral("/t/ä #%.wav")).toLatin1()),
        QStringLiteral("/t/ä #%.wav"));
}

// Follows one record through its life: edited in a row, read from the settings file by a separate
// QSettings, loaded by a second row, and reset by an empty alias. The tone lasts 61 s so that the
// length text has both minutes and seconds.
void TestPlayerWidget::aliasAndRecord()
{
    const QString path = makeTone(QStringLiteral("My song_1.wav"),
        { QStringLiteral("-r"), QStringLiteral("48000") }, QStringLiteral("61"));
    QVERIFY(!path.isEmpty());
    const QString group = QStringLiteral("Player/Files/") + playerSettingsKey(path);
    {
        // The row sits in a real table because a new alias also has to reach the table's header.
        // The table owns the item and the cell widget and deletes both at the end of the block.
        QTableWidget table(0, 1);
        auto *item = new playerWidgetItem(QFileInfo(path), true);
        table.insertRow(0);
        table.setItem(0, 0, item);
        table.setCellWidget(0, 0, item->widget());
        playerWidget *row = item->widget();
        // 1000 is QTableWidgetItem::UserType, the first type value Qt leaves to applications.
        QCOMPARE(item->type(), 1000);
        QCOMPARE(row->name(), QStringLiteral("My song_1.wav"));
        QCOMPARE(item->text(), QStringLiteral("My song_1.wav"));
        QCOMPARE(row->lengthText(), QStringLiteral("1:01"));
        QCOMPARE(row->form()->nameLabel->toolTip(), path);

        QSignalSpy sorted(table.horizontalHeader(), &QHeaderView::sortIndicatorChanged);
        row->setNameEditable(true);
        // The table is never shown, so isVisible would be false for everything; isVisibleTo tells
        // whether the editor would appear if the row did.
        QVERIFY(row->form()->lineEdit->isVisibleTo(row));
        QVERIFY(!row->form()->nameLabel->isVisibleTo(row));
        QCOMPARE(row->form()->lineEdit->text(), QStringLiteral("My song_1.wav"));
        row->form()->lineEdit->setText(QStringLiteral("Jingle"));
        // Stands for the user finishing the edit. One line edit and one handler serve both alias
        // and key: the text goes to whichever of setNameEditable and setKeyEditable was called
        // before.
        row->on_editfinished();
        QVERIFY(!row->form()->lineEdit->isVisibleTo(row));
        QCOMPARE(row->name(), QStringLiteral("Jingle"));
        QCOMPARE(item->text(), QStringLiteral("Jingle"));
        // The alias is the text the table sorts by, so the change must make the header report its
        // sort order once, for column 0.
        QCOMPARE(sorted.count(), 1);
        QCOMPARE(sorted.at(0).at(0).toInt(), 0);
        row->setTag(QStringLiteral("orange"));
        row->setKeyEditable(true);
        QCOMPARE(row->form()->lineEdit->placeholderText(), QStringLiteral(" "));
        row->form()->lineEdit->setText(QStringLiteral("F5"));
        row->on_editfinished();
        QCOMPARE(row->key(), QStringLiteral("F5"));
        QCOMPARE(row->form()->keyLabel->text(), QStringLiteral("F5"));
    }
    // Writes out what QSettings still holds in memory. It comes after the block, so the row is
    // gone and everything it stored is included.
    settings().sync();
    // The record as the settings file holds it.
    QSettings file(settings().fileName(), QSettings::IniFormat);
    QCOMPARE(file.value(group + QStringLiteral("/name")).toString(), QStringLiteral("Jingle"));
    QCOMPARE(file.value(group + QStringLiteral("/tag")).toString(), QStringLiteral("orange"));
    QCOMPARE(file.value(group + QStringLiteral("/key")).toString(), QStringLiteral("F5"));
    // The length is kept as the display text, not in milliseconds.
    QCOMPARE(file.value(group + QStringLiteral("/size")).toString(), QStringLiteral("1:01"));
    QCOMPARE(file.value(group + QStringLiteral("/modified")).toDateTime(),
        QFileInfo(path).fileTime(QFileDevice::FileModificationTime));

    // A new row of the file reads it all back.
    playerWidgetItem again(QFileInfo(path), true);
    QCOMPARE(again.widget()->name(), QStringLiteral("Jingle"));
    QCOMPARE(again.widget()->tag(), QStringLiteral("orange"));
    QCOMPARE(again.widget()->key(), QStringLiteral("F5"));
    // The stored text has to end up as a working shortcut too, not only as a label.
    QCOMPARE(again.widget()->shortcut()->key(), QKeySequence(Qt::Key_F5));
    QCOMPARE(again.widget()->lengthText(), QStringLiteral("1:01"));

    // An alias edited to nothing gives the file name back and stores it.
    again.widget()->setNameEditable(true);
    again.widget()->form()->lineEdit->clear();
    again.widget()->on_editfinished();
    QCOMPARE(again.widget()->name(), QStringLiteral("My song_1.wav"));
    QCOMPARE(settings().value(group + QStringLiteral("/name")).toString(),
        QStringLiteral("My song_1.wav"));
}

// The style sheet takes colours as #AARRGGBB: red becomes ff for alpha and ff0000 for the colour,
// transparent becomes all zeros.
void TestPlayerWidget::colourTags()
{
    playerWidgetItem item(QFileInfo(m_dir.filePath(QStringLiteral("tag.wav"))), true);
    playerWidget *row = item.widget();
    QCOMPARE(row->tag(), QStringLiteral("transparent"));
    // A fresh row reports "transparent" but has no style sheet yet. Setting that same tag
    // explicitly does write one, with alpha 00.
    QVERIFY(row->styleSheet().isEmpty());
    row->setTag(QStringLiteral("red"));
    QCOMPARE(row->tag(), QStringLiteral("red"));
    QCOMPARE(
        row->styleSheet(), QStringLiteral("QFrame#playeritem { background-color: #ffff0000; }"));
    row->setTag(QStringLiteral("transparent"));
    QCOMPARE(
        row->styleSheet(), QStringLiteral("QFrame#playeritem { background-color: #00000000; }"));
    // The menu's olive carries a trailing blank; the tag keeps it so the menu finds it again.
    row->setTag(QStringLiteral("DarkOliveGreen "));
    QCOMPARE(row->tag(), QStringLiteral("DarkOliveGreen "));
    QCOMPARE(
        row->styleSheet(), QStringLiteral("QFrame#playeritem { background-color: #ff556b2f; }"));
    // Text that is no colour never reaches the style sheet.
    row->setTag(QStringLiteral("red; } QWidget { background-image: url(/etc/passwd)"));
    // The text begins with a valid colour name, but the whole of it must be a colour. Otherwise
    // the tag falls back to "transparent", as it does for the null string below.
    QCOMPARE(row->tag(), QStringLiteral("transparent"));
    QVERIFY(!row->styleSheet().contains(QStringLiteral("url")));
    row->setTag(QString());
    QCOMPARE(row->tag(), QStringLiteral("transparent"));
}

// An empty second column means the text is refused and the row is left without a key: Space, with
// or without Shift, and text that names no key.
void TestPlayerWidget::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("F5") << QStringLiteral("F5") << QStringLiteral("F5");
    QTest::newRow("Ctrl+K") << QStringLiteral("Ctrl+K") << QStringLiteral("Ctrl+K");
    QTest::newRow("Space") << QStringLiteral("Space") << QString();
    QTest::newRow("Shift+Space") << QStringLiteral("Shift+Space") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no key") << QStringLiteral("Ctrl+Nonsense") << QString();
}

void TestPlayerWidget::keys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    playerWidgetItem item(QFileInfo(m_dir.filePath(QStringLiteral("key.wav"))), true);
    // Gives the row a key first, so the refused texts have something to clear. On a fresh row the
    // empty result would also appear if setKey ignored its argument.
    item.widget()->setKey(QStringLiteral("F9"));
    item.widget()->setKey(text);
    QCOMPARE(item.widget()->key(), key);
    QCOMPARE(item.widget()->form()->keyLabel->text(), key);
    // The getter, the label and the shortcut must agree; a refused key leaves the sequence empty,
    // and its text with it.
    QCOMPARE(item.widget()->shortcut()->key().toString(QKeySequence::NativeText), key);
}

// A sound file with a video of the same base name beside it gets another icon than one without.
// The order matters: the plain icon is taken before clip.mp4 exists.
void TestPlayerWidget::icons()
{
    const QString sound = makeTone(QStringLiteral("clip.wav"), {}, QStringLiteral("0.2"));
    QVERIFY(!sound.isEmpty());
    QCOMPARE(videoFileInfo(QFileInfo(sound)).absoluteFilePath(),
        m_dir.filePath(QStringLiteral("clip.mp4")));
    // The temporary row is gone after this statement; the cache key is a plain number and outlives
    // it.
    const qint64 plain = playerWidgetItem(QFileInfo(sound), true).widget()->icon().cacheKey();
    QFile video(m_dir.filePath(QStringLiteral("clip.mp4")));
    // 0 bytes are enough, as the mere presence of the file changes the icon.
    QVERIFY(video.open(QIODevice::WriteOnly));
    video.close();
    playerWidgetItem withVideo(QFileInfo(sound), true);
    QVERIFY(!withVideo.widget()->icon().isNull());
    // Two separately made icons have different cache keys even for the same picture, so pictures
    // are compared as rendered pixels.
    const QImage videoImage = withVideo.widget()->icon().pixmap(32, 32).toImage();
    const QImage videoRef = QIcon(QStringLiteral(":/mime_video")).pixmap(32, 32).toImage();
    QFileIconProvider provider;
    // Where the platform has an icon of its own for mp4 files the row may show that one, so the
    // built-in picture is required only where there is none.
    if (provider.icon(QFileInfo(QStringLiteral("*.mp4"))).isNull())
        QCOMPARE(videoImage, videoRef);
    QVERIFY(withVideo.widget()->icon().cacheKey() != plain);

    // Only the lower-case suffix gets the audio icon.
    QFile lower(m_dir.filePath(QStringLiteral("list.lpl")));
    QVERIFY(lower.open(QIODevice::WriteOnly));
    lower.close();
    playerWidgetItem lpl(QFileInfo(lower.fileName()), true);
    QCOMPARE(lpl.widget()->icon().pixmap(32, 32).toImage(),
        QIcon(QStringLiteral(":/mime_audio")).pixmap(32, 32).toImage());
    QVERIFY(!QIcon(QStringLiteral(":/Menu")).isNull());
    QVERIFY(!lpl.widget()->form()->menuButton->icon().isNull());
}

// The count is the real result here. It goes 1 for the first row, stays for an unchanged file, 2
// after touch, stays again, 3 after update, and stays for a last row.
void TestPlayerWidget::measuresOnlyChangedFiles()
{
    playerWidget::lengthProbe = &countingProbe;
    const QString path = makeTone(QStringLiteral("cache.wav"), {}, QStringLiteral("2"));
    QVERIFY(!path.isEmpty());
    {
        playerWidgetItem first(QFileInfo(path), true);
    }
    QCOMPARE(g_measured, 1);
    {
        // Finds the record the first row left, with the same modification time, and shows the
        // stored text without calling the probe.
        playerWidgetItem unchanged(QFileInfo(path), true);
        QCOMPARE(unchanged.widget()->lengthText(), QStringLiteral("0:02"));
    }
    QCOMPARE(g_measured, 1);

    // touch gives the file another time: it is measured again.
    const tk::test::ProgramRun touched
        = tk::test::runProgram(QStandardPaths::findExecutable(QStringLiteral("touch")),
            { QStringLiteral("-d"), QStringLiteral("2020-01-02 03:04:05"), path });
    QVERIFY(touched.finished && touched.exitCode == 0);
    {
        playerWidgetItem changed(QFileInfo(path), true);
        QCOMPARE(changed.widget()->lengthText(), QStringLiteral("0:02"));
    }
    // The new time lies before the recorded one and still leads to a measurement: any difference
    // counts, not just a newer file.
    QCOMPARE(g_measured, 2);
    {
        // Shows that the second measurement also stored the new time; otherwise each later row
        // would measure again.
        playerWidgetItem steady(QFileInfo(path), true);
    }
    QCOMPARE(g_measured, 2);

    // update measures and records the file's new time.
    playerWidgetItem row(QFileInfo(path), true);
    // The row was built from the record, so the count is still 2. The file is now replaced by a 3
    // s one behind its back, and only update makes the row look again.
    QVERIFY(QFile::remove(path));
    QVERIFY(!makeTone(QStringLiteral("cache.wav"), {}, QStringLiteral("3")).isEmpty());
    row.widget()->update();
    QCOMPARE(g_measured, 3);
    QCOMPARE(row.widget()->lengthText(), QStringLiteral("0:03"));
    QCOMPARE(row.widget()->modified(), QFileInfo(path).fileTime(QFileDevice::FileModificationTime));
    {
        // A new row measures nothing, so update has stored the length and the time and not just
        // changed the label.
        playerWidgetItem after(QFileInfo(path), true);
    }
    QCOMPARE(g_measured, 3);
}

// Writes a record under the older form of key and expects a new row to take over its alias, tag,
// key and length, then to store them under the present key.
void TestPlayerWidget::carriesOverEarlierRecords()
{
    playerWidget::lengthProbe = &countingProbe;
    const QString path = makeTone(QStringLiteral("old take_1.wav"), {}, QStringLiteral("1"));
    QVERIFY(!path.isEmpty());
    const QString legacy = QStringLiteral("Player/Files/") + legacyPlayerSettingsKey(path);
    // 13 is the length of "Player/Files/", so the check looks at the key alone. The path contains
    // both characters, and neither may survive in the older form.
    QVERIFY(
        !legacy.mid(13).contains(QLatin1Char('_')) && !legacy.mid(13).contains(QLatin1Char('/')));
    settings().setValue(legacy + QStringLiteral("/name"), QStringLiteral("Old alias"));
    settings().setValue(legacy + QStringLiteral("/tag"), QStringLiteral("Teal"));
    settings().setValue(legacy + QStringLiteral("/key"), QStringLiteral("F3"));
    // Deliberately wrong for the 1 s tone: "0:05" can only come from the record, while measuring
    // would give "0:01".
    settings().setValue(legacy + QStringLiteral("/size"), QStringLiteral("0:05"));
    // Must equal the file's real time, or the row would take the file as changed and measure it.
    settings().setValue(legacy + QStringLiteral("/modified"),
        QFileInfo(path).fileTime(QFileDevice::FileModificationTime));
    {
        playerWidgetItem item(QFileInfo(path), true);
        QCOMPARE(item.widget()->name(), QStringLiteral("Old alias"));
        QCOMPARE(item.widget()->tag(), QStringLiteral("Teal"));
        QCOMPARE(item.widget()->key(), QStringLiteral("F3"));
        // Unchanged since it was recorded: shown as stored, not measured.
        QCOMPARE(item.widget()->lengthText(), QStringLiteral("0:05"));
        QCOMPARE(g_measured, 0);
    }
    const QString own = QStringLiteral("Player/Files/") + playerSettingsKey(path);
    QCOMPARE(
        settings().value(own + QStringLiteral("/name")).toString(), QStringLiteral("Old alias"));
    QCOMPARE(settings().value(own + QStringLiteral("/key")).toString(), QStringLiteral("F3"));
}

// A row built with false is cut off from the settings in both directions: it reads no record,
// writes none, does not measure on its own, and shows a length only when handed one.
void TestPlayerWidget::notEditable()
{
    playerWidget::lengthProbe = &countingProbe;
    const QString path = makeTone(QStringLiteral("greet.wav"), {}, QStringLiteral("1"));
    QVERIFY(!path.isEmpty());
    playerWidgetItem item(QFileInfo(path), false);
    QVERIFY(item.widget()->form()->menuButton->isHidden());
    QVERIFY(item.widget()->lengthText().isEmpty());
    QCOMPARE(g_measured, 0);
    QVERIFY(!item.widget()->readSettings());
    item.widget()->setFileLenght(1000, true);
    QCOMPARE(item.widget()->lengthText(), QStringLiteral("0:01"));
    // init emptied the group, so any child found here would have been written by this row. The
    // group is closed again because the settings object is shared and an open group would prefix
    // every later key.
    settings().beginGroup(QStringLiteral("Player/Files"));
    QVERIFY(settings().childGroups().isEmpty());
    settings().endGroup();
}

// The icon button and the shortcut both end in the table's itemDoubleClicked for their own row,
// which also becomes the current one. Whoever listens to the table needs no other signal to start
// a file.
void TestPlayerWidget::iconClickAndShortcut()
{
    QTableWidget table(0, 1);
    for (int i = 0; i < 2; ++i) {
        auto *item = new playerWidgetItem(
            QFileInfo(m_dir.filePath(QStringLiteral("row%1.wav").arg(i))), true);
        table.insertRow(i);
        table.setItem(i, 0, item);
        table.setCellWidget(i, 0, item->widget());
    }
    // Shortcuts act only in a visible, active window, hence the wait here and activateWindow
    // before the first key press.
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy doubled(&table, &QTableWidget::itemDoubleClicked);
    // The cast holds because the loop above put nothing but playerWidgetItem objects into the
    // table.
    auto row = [&](int i) { return static_cast<playerWidgetItem *>(table.item(i, 0))->widget(); };
    row(1)->form()->iconButton->click();
    QCOMPARE(doubled.count(), 1);
    QCOMPARE(doubled.at(0).at(0).value<QTableWidgetItem *>(), table.item(1, 0));
    QCOMPARE(table.currentRow(), 1);

    row(0)->setKey(QStringLiteral("F6"));
    table.activateWindow();
    QTest::keyClick(&table, Qt::Key_F6);
    QCOMPARE(doubled.count(), 2);
    QCOMPARE(table.currentRow(), 0);
    // Two rows with one key: an ambiguous activation still acts.
    row(1)->setKey(QStringLiteral("F6"));
    // With the key on two rows Qt reports the activation as ambiguous and does not settle on one
    // row for good, so only the growing count is checked, not which row was taken.
    QTest::keyClick(&table, Qt::Key_F6);
    QVERIFY(doubled.count() >= 3);
}

// Builds a menu of the kind playerWidget expects: colour entries carry their tag as text data, the
// alias and key entries carry the numbers 0 and 1. The positions used below are 0 for the heading,
// 1 for a separator, then 2 transparent, 3 red and 4 green.
void TestPlayerWidget::rowMenu()
{
    QMenu menu;
    QAction *heading = menu.addAction(QStringLiteral("Set:"));
    heading->setEnabled(false);
    menu.addSeparator();
    auto *group = new QActionGroup(&menu);
    for (const char *c : { "transparent", "red", "green" }) {
        QAction *a = menu.addAction(QString::fromLatin1(c));
        a->setCheckable(true);
        a->setData(QString::fromLatin1(c));
        group->addAction(a);
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Set Alias"))->setData(0);
    QAction *keyEntry = menu.addAction(QStringLiteral("Set Shortkey"));
    keyEntry->setData(1);
    // The menu is shared by all rows through this static pointer and lives on the stack here, so
    // it has to be unset before the test ends.
    playerWidget::itemMenu = &menu;

    playerWidgetItem item(QFileInfo(m_dir.filePath(QStringLiteral("menu.wav"))), true);
    playerWidget *row = item.widget();
    row->setKey(QStringLiteral("F7"));
    row->setTag(QStringLiteral("green"));
    // Pick "red" once the menu is up.
    QTimer::singleShot(0, &menu, [&] {
        // The row must have prepared the shared menu for itself before opening it: its own tag
        // checked, its own key shown at the key entry.
        QVERIFY(menu.actions().at(4)->isChecked());
        QCOMPARE(keyEntry->shortcut(), QKeySequence(Qt::Key_F7));
        menu.setActiveAction(menu.actions().at(3));
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    // Does not return until the menu closes, so the timer had to be set before; it fires once the
    // menu's event loop runs and makes the choice from inside.
    row->on_menuButton();
    QCOMPARE(row->tag(), QStringLiteral("red"));
    // setSettingGroup supplies the row's part of the settings path, and the choice must be stored
    // there at once.
    QCOMPARE(settings()
                 .value(QStringLiteral("Player/Files/") + row->setSettingGroup()
                     + QStringLiteral("/tag"))
                 .toString(),
        QStringLiteral("red"));
    // Without a menu the button must do nothing: no crash, and the tag stays as it was.
    playerWidget::itemMenu = nullptr;
    row->on_menuButton();
    QCOMPARE(row->tag(), QStringLiteral("red"));
}

// Supplies main with the application object the widgets need. The include after it brings in the
// generated meta-object code, which a Q_OBJECT class declared in a .cpp file requires.
QTEST_MAIN(TestPlayerWidget)
#include "tst_playerwidget.moc"
