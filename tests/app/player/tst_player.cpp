// The player dialog over temporary folders: containers, listing, refresh, sort orders, pinning
// and their settings; the play modes, the counter, the level and the key commands, checked on
// the requests the dialog sends to the live panel.
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QtTest>

#include "app/live/liveresources.h"
#include "app/player/player.h"
#include "app/player/playerwidget.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/live/livefixture.h"
#include "tests/support/testsupport.h"
#include "ui_player.h"
#include "ui_playeritem.h"

using namespace livetest;

namespace {

// Gives the widget behind a row, or null when the cell is empty or holds an ordinary item. The
// type check is what makes the static_cast valid, so any other item created with UserType would
// break it.
playerWidget *row(QTableWidget *table, int i)
{
    auto *item = table->item(i, 0);
    return item && item->type() == QTableWidgetItem::UserType
        ? static_cast<playerWidgetItem *>(item)->widget()
        : nullptr;
}

// Lists the file names in row order. Rows without a player widget are skipped, so the result can
// be shorter than the table.
QStringList names(QTableWidget *table)
{
    QStringList out;
    for (int i = 0; i < table->rowCount(); ++i)
        if (playerWidget *r = row(table, i))
            out << QFileInfo(r->filePath()).fileName();
    return out;
}

} // namespace

// Stands in for the live panel: the slots and signals the main window connects the player to.
class PanelStandIn : public QObject
{
    Q_OBJECT

public:
    // One entry per slot call, in order of arrival; tests clear it between steps to look at a
    // single step.
    QStringList calls;

signals:
    void DisableEditWindow();
    void StopEditPlay();

public slots:
    // An empty name is recorded as well, as "name " with its trailing blank, which
    // mainWindowWiring() relies on.
    void NewPlayName(const QString &name) { calls << QStringLiteral("name ") + name; }
    void StartPlay(qint64 ms) { calls << QStringLiteral("start %1").arg(ms); }
    void StopPlay() { calls << QStringLiteral("stop"); }
};

// One controller serves all tests and init() puts its fields back. The dialog picks up the record
// folder, play mode, sort flags, pins and aliases when it is made, so a test first prepares files,
// settings and controller and only then calls dialog(). After that it drives the widgets or slots
// directly and compares the tables, the settings and the emitted signals.
class TestPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { ctl.reset(); }

    // Qt Test runs the slots in the order of their declaration, and each _data slot before the
    // test it belongs to.
    void listsSoundFilesOnly();
    void followsTheDisk();
    void sortOrders_data();
    void sortOrders();
    void pinAndUnpin();
    void containersSurviveANewDialog();
    void refusesGreetings();
    void keysDoNotCollide();
    void missingFolderKeepsSettings();
    void loadedFileAddsItsFolder();
    void playModes_data();
    void playModes();
    void loopOnlyWhileVisible();
    void playPausesAndResumes();
    void counter_data();
    void counter();
    void levelAndMicMute();
    void engineGetsLevelAndRouting();
    void keyCommands();
    void escapeNeverCloses();
    void formImagesAreBuilt();
    void mainWindowWiring();
    void earlierSettingsCarryOver();

private:
    QString folder(const QString &name);
    QString wav(const QString &folderPath, const QString &name, int frames = 4800);
    std::unique_ptr<Player> dialog();

    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // Counts up and is never reset, so two tests using the same folder name still get different
    // paths and thus separate settings records.
    int m_folders = 0;
};

void TestPlayer::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(useOwnSettings(dir));
    usePixelFont();
    // Has to follow useOwnSettings(), because it hands on the address of whatever settings()
    // returns at this moment.
    platform.setInstanceSettings(&settings(), dir.path());
    ctl = makeController(log);
}

void TestPlayer::init()
{
    // Removing a group takes everything below it along: containers, pins, file records, play mode
    // and sort flags.
    settings().remove(QStringLiteral("Player"));
    ctl->playFileName.clear();
    // With no record folder a new dialog starts without containers; tests that want one set this
    // before calling dialog().
    ctl->recordFolder.clear();
    ctl->playLevel = 0;
    ctl->playHpMode = 1;
}

QString TestPlayer::folder(const QString &name)
{
    // The first call with "Show" gives f1/Show, the next call f2/..., so the last part, which the
    // container table shows, stays as asked for.
    const QString path = dir.filePath(QStringLiteral("f%1/%2").arg(++m_folders).arg(name));
    QDir().mkpath(path);
    return path;
}

// Returns an empty string when writing fails, which is why callers check the result with
// isEmpty(). The content is a WAVE file whatever extension the name has.
QString TestPlayer::wav(const QString &folderPath, const QString &name, int frames)
{
    const QString path = folderPath + QLatin1Char('/') + name;
    return writeWav(path, frames) ? path : QString();
}

// Makes a dialog that loads its state from the settings afresh, which is how the tests stand in
// for a program restart.
std::unique_ptr<Player> TestPlayer::dialog()
{
    return std::make_unique<Player>();
}

void TestPlayer::listsSoundFilesOnly()
{
    const QString f = folder(QStringLiteral("Show"));
    QVERIFY(!wav(f, QStringLiteral("A.WAV")).isEmpty());
    QVERIFY(!wav(f, QStringLiteral("b.wav")).isEmpty());
    QVERIFY(!wav(f, QStringLiteral(".hidden.wav")).isEmpty());
    // The temporary QFile is closed at once and leaves a file of zero bytes, which must not be
    // listed.
    QFile(f + QStringLiteral("/empty.wav")).open(QIODevice::WriteOnly);
    // Has valid WAVE content, so only its name can keep it out of the list.
    QVERIFY(!wav(f, QStringLiteral("song.mp3")).isEmpty());
    ctl->recordFolder = f;
    auto p = dialog();
    QCOMPARE(p->form()->ContainerTable->rowCount(), 1);
    QCOMPARE(p->form()->ContainerTable->item(0, 0)->text(), QStringLiteral("Show"));
    QCOMPARE(names(p->form()->PlayerTable),
        (QStringList { QStringLiteral("A.WAV"), QStringLiteral("b.wav") }));
    QCOMPARE(p->watcher()->directories(), QStringList { f });
    // The record folder became a container by itself, and its path is stored under the container's
    // key right away.
    QCOMPARE(settings().value(p->containerSettingsKey(f)).toString(), f);
}

void TestPlayer::followsTheDisk()
{
    const QString f = folder(QStringLiteral("Live"));
    QVERIFY(!wav(f, QStringLiteral("a.wav")).isEmpty());
    QVERIFY(!wav(f, QStringLiteral("c.wav")).isEmpty());
    QVERIFY(!wav(f, QStringLiteral("d.wav")).isEmpty());
    ctl->recordFolder = f;
    auto p = dialog();
    QTableWidget *table = p->form()->PlayerTable;
    // The pointer is kept to find out later whether the row's widget survived the refreshes.
    playerWidget *kept = row(table, 0);
    QVERIFY(kept);
    QVERIFY(!wav(f, QStringLiteral("b.wav")).isEmpty());
    // Change reports from the file system watcher arrive through the event loop, so the comparison
    // is repeated until it holds or times out.
    QTRY_COMPARE(names(table),
        (QStringList { QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav"),
            QStringLiteral("d.wav") }));
    // Compares pointers, not names: a refresh adds and removes single rows and must not rebuild
    // those whose file is still there.
    QCOMPARE(row(table, 0), kept);
    // Two files go in quick succession, so the dialog has to cope with both missing in one report
    // as well as with two separate ones.
    QVERIFY(QFile::remove(f + QStringLiteral("/c.wav")));
    QVERIFY(QFile::remove(f + QStringLiteral("/d.wav")));
    QTRY_COMPARE(names(table), (QStringList { QStringLiteral("a.wav"), QStringLiteral("b.wav") }));
    QCOMPARE(row(table, 0), kept);
}

// The flags have the values of QDir's sort flags: 1 for time, 2 for size, 8 for reversed. So 9 is
// 8 + 1, the date reversed, and 10 is 8 + 2, the size reversed.
void TestPlayer::sortOrders_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("order");
    const auto l = [](std::initializer_list<const char *> n) {
        QStringList out;
        for (const char *s : n)
            out << QString::fromLatin1(s);
        return out;
    };
    // a: oldest, middle size; b: newest, largest; c: middle time, smallest.
    QTest::newRow("name") << 0 << l({ "a.wav", "b.wav", "c.wav" });
    QTest::newRow("name reversed") << 8 << l({ "c.wav", "b.wav", "a.wav" });
    // Date starts with the newest file and size with the largest; reversing turns each of them
    // round.
    QTest::newRow("date") << 1 << l({ "b.wav", "c.wav", "a.wav" });
    QTest::newRow("date reversed") << 9 << l({ "a.wav", "c.wav", "b.wav" });
    QTest::newRow("size") << 2 << l({ "b.wav", "a.wav", "c.wav" });
    QTest::newRow("size reversed") << 10 << l({ "c.wav", "a.wav", "b.wav" });
}

void TestPlayer::sortOrders()
{
    QFETCH(int, flags);
    QFETCH(QStringList, order);
    const QString f = folder(QStringLiteral("Sorted"));
    // All three files are written within moments of each other, so their modification times have
    // to be set by hand to give a definite date order.
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    // Sizes and dates are chosen so that name, date and size each give a different order: a b c, b
    // c a and b a c. A wrong sort key therefore cannot pass by chance.
    const struct
    {
        const char *name;
        int frames;
        const char *time;
    } files[] = { { "a.wav", 2000, "2021-01-01 10:00" }, { "b.wav", 3000, "2023-01-01 10:00" },
        { "c.wav", 1000, "2022-01-01 10:00" } };
    for (const auto &file : files) {
        const QString path = wav(f, QString::fromLatin1(file.name), file.frames);
        QVERIFY(!path.isEmpty());
        const tk::test::ProgramRun run = tk::test::runProgram(
            touch, { QStringLiteral("-d"), QString::fromLatin1(file.time), path });
        QVERIFY(run.finished && run.exitCode == 0);
    }
    settings().setValue(QStringLiteral("Player/SortFiles"), flags);
    ctl->recordFolder = f;
    auto p = dialog();
    QCOMPARE(names(p->form()->PlayerTable), order);
    // The menu entries 0, 1 and 2 show the flags 1, 2 and 8, so the stored value must be visible
    // in the menu too.
    QCOMPARE(p->sortMenu()->actions().at(0)->isChecked(), bool(flags & 1));
    QCOMPARE(p->sortMenu()->actions().at(1)->isChecked(), bool(flags & 2));
    QCOMPARE(p->sortMenu()->actions().at(2)->isChecked(), bool(flags & 8));

    // Both date and size: the folder's own listing order, whatever it is, the same as QDir's.
    p->selectSortTime(true);
    p->selectSortSize(true);
    // Time and size together are 1 + 2 = 3, which is the value of QDir::Unsorted; the reversed bit
    // is kept beside it.
    QDir listing(f, QStringLiteral("*.wav"),
        QDir::Unsorted | QDir::IgnoreCase | QDir::SortFlags(flags & 8), QDir::Files);
    QCOMPARE(names(p->form()->PlayerTable), listing.entryList());
}

void TestPlayer::pinAndUnpin()
{
    const QString f = folder(QStringLiteral("Pins"));
    const QString a = wav(f, QStringLiteral("a.wav"));
    QVERIFY(!a.isEmpty() && !wav(f, QStringLiteral("b.wav")).isEmpty());
    ctl->recordFolder = f;
    auto p = dialog();
    QTableWidget *files = p->form()->PlayerTable;
    QTableWidget *pinned = p->form()->PinnedTable;
    QVERIFY(pinned->isHidden());
    // Makes a.wav the current row, which is the one on_AddPinned() moves.
    files->setCurrentCell(0, 0);
    // Created after the selection, so the load caused by selecting a.wav is not counted and only
    // the one from the move can satisfy the check below.
    QSignalSpy play(p.get(), &Player::NewPlayFile);
    p->on_AddPinned();
    QCOMPARE(names(files), QStringList { QStringLiteral("b.wav") });
    QCOMPARE(names(pinned), QStringList { QStringLiteral("a.wav") });
    QVERIFY(!pinned->isHidden());
    // The key is derived from the file's path, while the stored value is the path itself.
    const QString key = QStringLiteral("Player/Pinned/") + playerSettingsKey(a);
    QCOMPARE(settings().value(key).toString(), a);
    // The moved row becomes current and so loads the file again.
    QVERIFY(play.contains(QVariantList { a }));

    // A new dialog shows it pinned only.
    p.reset();
    // The old dialog is destroyed before this one is made; assigning without the reset would have
    // two dialogs alive on the same settings for a moment.
    p = dialog();
    QCOMPARE(names(p->form()->PlayerTable), QStringList { QStringLiteral("b.wav") });
    QCOMPARE(names(p->form()->PinnedTable), QStringList { QStringLiteral("a.wav") });
    p->form()->PinnedTable->setCurrentCell(0, 0);
    p->on_RemovePinned();
    QVERIFY(!settings().contains(key));
    // The pinned table is shown only while it has rows, and the unpinned file goes back to its
    // sorted place.
    QVERIFY(p->form()->PinnedTable->isHidden());
    QCOMPARE(names(p->form()->PlayerTable),
        (QStringList { QStringLiteral("a.wav"), QStringLiteral("b.wav") }));
}

void TestPlayer::containersSurviveANewDialog()
{
    const QString one = folder(QStringLiteral("One"));
    const QString two = folder(QStringLiteral("Two"));
    QVERIFY(!wav(two, QStringLiteral("x.wav")).isEmpty());
    {
        auto p = dialog();
        QVERIFY(p->addContainer(one));
        // The last remaining container cannot be removed, so the button is enabled only from the
        // second one on.
        QVERIFY(!p->form()->toolRemoveContainer->isEnabled());
        QVERIFY(p->addContainer(two));
        QVERIFY(p->form()->toolRemoveContainer->isEnabled());
        // Adding a listed one only makes it current.
        QCOMPARE(p->addContainer(one), p->form()->ContainerTable->item(0, 0));
        QCOMPARE(p->form()->ContainerTable->rowCount(), 2);
        // A folder that does not exist gives null and adds no row.
        QVERIFY(!p->addContainer(dir.filePath(QStringLiteral("nowhere"))));
        // Leaves the second container current, so that the next dialog has something other than
        // the first row to restore.
        p->addContainer(two);
    }
    auto p = dialog();
    QCOMPARE(p->form()->ContainerTable->rowCount(), 2);
    // The current container is remembered as well as the list, and its files are shown at once.
    QCOMPARE(p->form()->ContainerTable->currentRow(), 1);
    QCOMPARE(names(p->form()->PlayerTable), QStringList { QStringLiteral("x.wav") });
    // Acts on the current container, here "Two".
    p->on_RemoveContainer();
    QCOMPARE(p->form()->ContainerTable->rowCount(), 1);
    QVERIFY(!settings().contains(p->containerSettingsKey(two)));
    QVERIFY(!p->form()->toolRemoveContainer->isEnabled());
}

void TestPlayer::refusesGreetings()
{
    const QString greetings = platform.WritableLocation(1, QStringLiteral("Greetings"));
    QVERIFY(!greetings.isEmpty());
    // The folders really exist, so a refusal cannot come from a missing path.
    QDir().mkpath(greetings + QStringLiteral("/old"));
    auto p = dialog();
    QVERIFY(!p->addContainer(greetings));
    // The refusal covers folders below the greetings folder too.
    QVERIFY(!p->addContainer(greetings + QStringLiteral("/old")));
    QCOMPARE(p->form()->ContainerTable->rowCount(), 0);
}

void TestPlayer::keysDoNotCollide()
{
    const QString base = folder(QStringLiteral("t"));
    // The two paths differ only by an underscore, so a key that drops or replaces such characters
    // without marking it would mix up their records.
    const QString ab_ = base + QStringLiteral("/a_b");
    const QString ab = base + QStringLiteral("/ab");
    QDir().mkpath(ab_);
    QDir().mkpath(ab);
    const QString f1 = wav(ab_, QStringLiteral("x.wav"));
    const QString f2 = wav(ab, QStringLiteral("x.wav"));
    QVERIFY(!f1.isEmpty() && !f2.isEmpty());
    auto p = dialog();
    QVERIFY(p->addContainer(ab_));
    row(p->form()->PlayerTable, 0)->setName(QStringLiteral("first"));
    row(p->form()->PlayerTable, 0)->saveSettings();
    QVERIFY(p->addContainer(ab));
    // Shows the plain file name, the default without an alias; "first" here would mean that the
    // record of the other folder was found.
    QCOMPARE(row(p->form()->PlayerTable, 0)->name(), QStringLiteral("x.wav"));
    row(p->form()->PlayerTable, 0)->setName(QStringLiteral("second"));
    row(p->form()->PlayerTable, 0)->saveSettings();
    QVERIFY(p->containerSettingsKey(ab_) != p->containerSettingsKey(ab));
    // Removing /t/ab keeps the records of /t/a_b.
    p->on_RemoveContainer();
    // The container just removed is the one added last, and the records of its files go with it.
    QVERIFY(!settings().contains(
        QStringLiteral("Player/Files/") + playerSettingsKey(f2) + QStringLiteral("/name")));
    QCOMPARE(settings()
                 .value(QStringLiteral("Player/Files/") + playerSettingsKey(f1)
                     + QStringLiteral("/name"))
                 .toString(),
        QStringLiteral("first"));
    // With /ab gone, the other container is current again and its row is loaded with the stored
    // alias.
    QCOMPARE(row(p->form()->PlayerTable, 0)->name(), QStringLiteral("first"));
    // A record of a folder that is no container goes when a dialog is made.
    settings().setValue(QStringLiteral("Player/Files/")
            + playerSettingsKey(base + QStringLiteral("/stray.wav")) + QStringLiteral("/name"),
        QStringLiteral("s"));
    p.reset();
    p = dialog();
    QVERIFY(!settings().contains(QStringLiteral("Player/Files/")
        + playerSettingsKey(base + QStringLiteral("/stray.wav")) + QStringLiteral("/name")));
    // This record belongs to a container still listed, so the clean-up that took the stray one
    // must leave it.
    QVERIFY(settings().contains(
        QStringLiteral("Player/Files/") + playerSettingsKey(f1) + QStringLiteral("/name")));
}

void TestPlayer::missingFolderKeepsSettings()
{
    const QString drive = folder(QStringLiteral("Drive"));
    const QString file = wav(drive, QStringLiteral("a.wav"));
    QVERIFY(!file.isEmpty());
    // The record with the alias is what must outlive the folder's absence; the checks below follow
    // this one key.
    const QString recordKey
        = QStringLiteral("Player/Files/") + playerSettingsKey(file) + QStringLiteral("/name");
    {
        auto p = dialog();
        QVERIFY(p->addContainer(drive));
        row(p->form()->PlayerTable, 0)->setName(QStringLiteral("keep me"));
        row(p->form()->PlayerTable, 0)->saveSettings();
        // Unmounted while shown: the row goes, the container and its settings stay.
        const QString away = drive + QStringLiteral(".away");
        // Renaming the folder makes its path vanish as unmounting a drive would.
        QVERIFY(QDir().rename(drive, away));
        // Called directly so the test does not depend on whether or when the watcher reports a
        // folder that is gone.
        p->on_dirContentsChanged(drive);
        QCOMPARE(p->form()->PlayerTable->rowCount(), 0);
        // The item carries the state in Qt::UserRole + 1; the folder's path is in Qt::UserRole.
        QCOMPARE(p->form()->ContainerTable->item(0, 0)->data(Qt::UserRole + 1).toString(),
            QStringLiteral("unavailable"));
        QCOMPARE(p->form()->ContainerTable->rowCount(), 1);
        QVERIFY(settings().contains(p->containerSettingsKey(drive)));
        // A missing folder must not be treated like one whose files were deleted, or aliases would
        // be lost each time a drive is unplugged.
        QVERIFY(settings().contains(recordKey));
    }
    // Missing at start: listed as unavailable, settings kept.
    {
        auto p = dialog();
        QCOMPARE(p->form()->ContainerTable->rowCount(), 1);
        QCOMPARE(p->form()->ContainerTable->item(0, 0)->data(Qt::UserRole + 1).toString(),
            QStringLiteral("unavailable"));
        QVERIFY(settings().contains(recordKey));
    }
    // The folder returns before the third dialog is made, so that dialog finds the file and the
    // kept record together.
    QVERIFY(QDir().rename(drive + QStringLiteral(".away"), drive));
    auto p = dialog();
    QCOMPARE(names(p->form()->PlayerTable), QStringList { QStringLiteral("a.wav") });
    QCOMPARE(row(p->form()->PlayerTable, 0)->name(), QStringLiteral("keep me"));
}

void TestPlayer::loadedFileAddsItsFolder()
{
    const QString home = folder(QStringLiteral("Home"));
    // Blanks, '#' and '%' are special in URLs and in many key encodings, so the path has to come
    // through them unchanged.
    const QString other = folder(QStringLiteral("Other #1 100%"));
    const QString file = wav(other, QStringLiteral("jingle.wav"), 48000);
    QVERIFY(!file.isEmpty());
    auto p = dialog();
    QVERIFY(p->addContainer(home));
    // Neither the file nor its folder is known to the dialog; loading the file adds the folder,
    // makes it current and selects the file's row.
    p->newfileselected(file, 0);
    QCOMPARE(p->currentFile(), file);
    QCOMPARE(p->form()->ContainerTable->rowCount(), 2);
    QCOMPARE(p->form()->ContainerTable->currentItem()->data(Qt::UserRole).toString(), other);
    QCOMPARE(p->form()->PlayerTable->currentRow(), 0);
    QCOMPARE(row(p->form()->PlayerTable, 0)->filePath(), file);
}

// In mode 0 only a double click starts, in mode 1 a press starts and stops, in mode 2 each press
// starts again, and mode 3 behaves like 1 but starts over when the file ends.
void TestPlayer::playModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("action");
    // Each request as it reaches the live panel: "play -1", "play 1234", "stop".
    QTest::addColumn<QStringList>("requests");
    const auto l = [](std::initializer_list<const char *> n) {
        QStringList out;
        for (const char *s : n)
            out << QString::fromLatin1(s);
        return out;
    };
    QTest::newRow("0 press") << 0 << "press" << QStringList();
    QTest::newRow("0 double") << 0 << "double" << l({ "play -1" });
    QTest::newRow("0 double twice") << 0 << "double double" << l({ "play -1", "stop" });
    QTest::newRow("1 press") << 1 << "press" << l({ "play -1" });
    QTest::newRow("1 press twice") << 1 << "press press" << l({ "play -1", "stop" });
    QTest::newRow("1 double") << 1 << "double" << l({ "play -1" });
    QTest::newRow("2 press twice") << 2 << "press press" << l({ "play -1", "play -1" });
    QTest::newRow("2 double") << 2 << "double" << l({ "play -1" });
    QTest::newRow("3 press twice") << 3 << "press press" << l({ "play -1", "stop" });
    QTest::newRow("1 play button") << 1 << "play" << l({ "play -1" });
    // The play button starts and stops in mode 2 as well, where a press on the row would start
    // again.
    QTest::newRow("2 play button twice") << 2 << "play play" << l({ "play -1", "stop" });
    QTest::newRow("1 stop idle") << 1 << "stop" << QStringList();
    QTest::newRow("1 press stop") << 1 << "press stop" << l({ "play -1", "stop" });
    QTest::newRow("2 press stopped")
        << 2 << "press stopped" << QStringList { QStringLiteral("play -1") };
    // A stop reported by the panel without a request means the file ran out, so mode 3 asks for it
    // again.
    QTest::newRow("3 press stopped") << 3 << "press stopped" << l({ "play -1", "play -1" });
    QTest::newRow("1 press stopped") << 1 << "press stopped" << l({ "play -1" });
    // Here the user asked for the stop, so the report that follows must not start the loop again.
    QTest::newRow("3 press stop stopped") << 3 << "press stop stopped" << l({ "play -1", "stop" });
}

void TestPlayer::playModes()
{
    QFETCH(int, mode);
    QFETCH(QString, action);
    QFETCH(QStringList, requests);
    const QString f = folder(QStringLiteral("Modes"));
    QVERIFY(!wav(f, QStringLiteral("a.wav")).isEmpty());
    settings().setValue(QStringLiteral("Player/Playmode"), mode);
    ctl->recordFolder = f;
    auto p = dialog();
    // The dialog has to be on screen, since mode 3 starts over only while it is visible; see
    // loopOnlyWhileVisible().
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    QCOMPARE(int(p->playMode()), mode);
    // Both signals go into one list because the order of play and stop matters, which two separate
    // spies would not show.
    QStringList seen;
    connect(p.get(), &Player::PlayerPlay, this,
        [&](long long ms) { seen << QStringLiteral("play %1").arg(ms); });
    connect(p.get(), &Player::PlayerStop, this, [&] { seen << QStringLiteral("stop"); });
    QTableWidget *table = p->form()->PlayerTable;
    QTableWidgetItem *item = table->item(0, 0);
    for (const QString &step : action.split(QLatin1Char(' '))) {
        // Each step emits a single signal. A real double click would also send a press first, and
        // the two could not be told apart.
        if (step == QLatin1String("press"))
            emit table->itemPressed(item);
        else if (step == QLatin1String("double"))
            emit table->itemDoubleClicked(item);
        else if (step == QLatin1String("play"))
            emit p->form()->PlayButton->pressed();
        else if (step == QLatin1String("stop"))
            emit p->form()->StopButton->pressed();
        else if (step == QLatin1String("stopped"))
            p->PlayerStopped();
    }
    QCOMPARE(seen, requests);
    QCOMPARE(int(p->playMode()), mode);
}

void TestPlayer::loopOnlyWhileVisible()
{
    settings().setValue(QStringLiteral("Player/Playmode"), 3);
    auto p = dialog();
    QSignalSpy play(p.get(), &Player::PlayerPlay);
    // The dialog was never shown, so the end of the file only clears the play state, although mode
    // 3 is set.
    p->PlayerStarted();
    QVERIFY(p->playing());
    p->PlayerStopped();
    QCOMPARE(play.count(), 0);
    QVERIFY(!p->playing());
}

void TestPlayer::playPausesAndResumes()
{
    auto p = dialog();
    QSignalSpy play(p.get(), &Player::PlayerPlay);
    QSignalSpy stop(p.get(), &Player::PlayerStop);
    emit p->form()->PlayButton->pressed();
    QCOMPARE(play.count(), 1);
    // -1 means no position is given; a resumed play sends the position in milliseconds instead.
    QCOMPARE(play.at(0).at(0).toLongLong(), -1LL);
    QCOMPARE(p->form()->PlayButton->styleSheet(), QStringLiteral("image: url(:/EditPause);"));
    // The position comes from the live panel; the dialog has no clock of its own here.
    p->newPlayingSample(4321);
    emit p->form()->PlayButton->pressed();
    QCOMPARE(stop.count(), 1);
    // Pausing sends an ordinary stop but keeps the position, which the next press of the button
    // sends along.
    QCOMPARE(p->position(), 4321);
    QCOMPARE(p->form()->PlayButton->styleSheet(), QStringLiteral("image: url(:/EditPlay);"));
    emit p->form()->PlayButton->pressed();
    QCOMPARE(play.count(), 2);
    QCOMPARE(play.at(1).at(0).toLongLong(), 4321LL);
    emit p->form()->StopButton->pressed();
    QCOMPARE(stop.count(), 2);
    // The stop button, unlike the pause, puts the counter back to the beginning.
    QCOMPARE(p->form()->playcounter->text(), QStringLiteral("0:00.000"));
    // A start reported by the live panel shows as playing.
    p->PlayerStarted();
    QVERIFY(p->playing());
    QVERIFY(p->form()->PlayButton->isChecked());
}

void TestPlayer::counter_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    // A negative position, as used for "no position", must show as zero and not as a negative
    // time.
    QTest::newRow("none") << -1 << QStringLiteral("0:00.000");
    QTest::newRow("59999") << 59999 << QStringLiteral("0:59.999");
    QTest::newRow("60000") << 60000 << QStringLiteral("1:00.000");
    // 83456 ms is one full minute of 60000 ms and a rest of 23456 ms, hence 1:23.456.
    QTest::newRow("83456") << 83456 << QStringLiteral("1:23.456");
}

void TestPlayer::counter()
{
    QFETCH(int, ms);
    QFETCH(QString, text);
    auto p = dialog();
    p->PlayerStarted();
    p->newPlayingSample(ms);
    QCOMPARE(p->form()->playcounter->text(), text);
}

void TestPlayer::levelAndMicMute()
{
    // Set before the dialog is made, because it takes the slider and button state from the
    // controller at that point.
    ctl->playLevel = 3;
    ctl->playHpMode = 0;
    auto p = dialog();
    QSlider *slider = p->form()->PlayLevel;
    QCOMPARE(slider->value(), 3);
    QVERIFY(!p->form()->SoloButton->isChecked());
    slider->setValue(-6);
    QCOMPARE(ctl->playLevel, -6.0);
    QCOMPARE(slider->toolTip(), QStringLiteral("Play level\n -6 dB"));
    QCOMPARE(p->valueLabel()->text(), QStringLiteral("-6 dB"));
    p->form()->SoloButton->setChecked(true);
    // A change of the button goes straight to the controller; saveSettings() at the end is only
    // needed for the stored values.
    QCOMPARE(ctl->playHpMode, 1);
    p->form()->SoloButton->setChecked(false);
    QCOMPARE(ctl->playHpMode, 0);
    // The slider holds whole numbers and there are 26 between -6 and 20, so some of the 40
    // commands meet the upper end. Each one still counts as handled and returns 1.
    for (int i = 0; i < 40; ++i)
        QCOMPARE(p->KeyCmdEvent(KeyCmd::PlayVolumeUp, nullptr), 1);
    QCOMPARE(slider->value(), 20);
    QCOMPARE(ctl->playLevel, 20.0);
    // From 20 to -20 are 40 whole steps, so 45 commands again go past the end and must stop there.
    for (int i = 0; i < 45; ++i)
        p->KeyCmdEvent(KeyCmd::PlayVolumeDown, nullptr);
    QCOMPARE(slider->value(), -20);
    p->saveSettings();
    QCOMPARE(settings().value(QStringLiteral("Buttons/PlayLevel")).toDouble(), -20.0);
    QCOMPARE(settings().value(QStringLiteral("Buttons/playHpMode")).toInt(), 0);
}

void TestPlayer::engineGetsLevelAndRouting()
{
    StationProfile s = station(32);
    ctl->NewProfile(&s);
    ctl->Startlivelib(0);
    // Without a running engine the level would reach the controller only and the log would stay
    // without a play entry.
    QVERIFY(ctl->currentEngine());
    ctl->playHpMode = 0;
    auto p = dialog();
    // Takes out what starting the engine and making the dialog have logged, so the counts below
    // see only the changes made here.
    log.take();
    p->form()->PlayLevel->setValue(-6);
    // The level appears once per channel and the routing last; exactly one entry shows that a
    // slider move is sent once.
    QCOMPARE(log.count(QStringLiteral("play -6 -6 0")), 1);
    // "Mic Mute": the file player's routing 1, only the file is heard.
    p->form()->SoloButton->setChecked(true);
    QCOMPARE(log.count(QStringLiteral("play -6 -6 1")), 1);
    QCOMPARE(ctl->playHpMode, 1);
    // The controller is shared with the tests that follow, so the engine must not be left running.
    ctl->Stoplivelib();
}

void TestPlayer::keyCommands()
{
    const QString f = folder(QStringLiteral("Keys"));
    const QString pinnedFile = wav(f, QStringLiteral("a.wav"));
    QVERIFY(!pinnedFile.isEmpty() && !wav(f, QStringLiteral("b.wav")).isEmpty()
        && !wav(f, QStringLiteral("c.wav")).isEmpty());
    // Pins a.wav through the settings before the dialog exists, so it starts out in the pinned
    // table and the file table has only b.wav and c.wav.
    settings().setValue(
        QStringLiteral("Player/Pinned/") + playerSettingsKey(pinnedFile), pinnedFile);
    settings().setValue(QStringLiteral("Player/Playmode"), 1);
    ctl->recordFolder = f;
    auto p = dialog();
    QTableWidget *files = p->form()->PlayerTable;
    QTableWidget *pinned = p->form()->PinnedTable;
    QCOMPARE(names(files), (QStringList { QStringLiteral("b.wav"), QStringLiteral("c.wav") }));
    row(pinned, 0)->setKey(QStringLiteral("F5"));
    // Both tables have a row with F5 on purpose: the row in the file table, c.wav, has to win.
    row(files, 1)->setKey(QStringLiteral("F5"));
    QSignalSpy play(p.get(), &Player::PlayerPlay);
    QKeyEvent f5(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
    // KeyCmdEvent() returns 1 for a key it handled, 0 for one it has no use for and -1 when the
    // event is to pass on.
    QCOMPARE(p->KeyCmdEvent(KeyCmd::None, &f5), 1);
    QCOMPARE(files->currentRow(), 1);
    // In mode 1 the key acts like a press on the row, so it selects c.wav and asks once for
    // playing.
    QCOMPARE(play.count(), 1);
    QKeyEvent f8(QEvent::ShortcutOverride, Qt::Key_F8, Qt::NoModifier);
    QCOMPARE(p->KeyCmdEvent(KeyCmd::None, &f8), 0);

    // Previous and Next in the file table, stopping at its ends.
    QCOMPARE(p->KeyCmdEvent(KeyCmd::Previous, nullptr), 1);
    QCOMPARE(files->currentRow(), 0);
    // At the first row the command changes nothing but still counts as handled.
    QCOMPARE(p->KeyCmdEvent(KeyCmd::Previous, nullptr), 1);
    QCOMPARE(files->currentRow(), 0);
    QCOMPARE(p->KeyCmdEvent(KeyCmd::Next, nullptr), 1);
    // The second Next meets the end of a table with two rows, so the row stays 1 instead of
    // wrapping round to 0.
    QCOMPARE(p->KeyCmdEvent(KeyCmd::Next, nullptr), 1);
    QCOMPARE(files->currentRow(), 1);

    // While an alias is edited every command passes.
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    // A line edit gets the keyboard focus only in an active window, so the dialog is shown and
    // activated before the alias is edited.
    p->activateWindow();
    row(files, 0)->setNameEditable(true);
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // Even F5, which is assigned to a row, and the stop command must reach the editor, or typing
    // an alias could start or stop playing.
    QCOMPARE(p->KeyCmdEvent(KeyCmd::PlayStop, &f5), -1);
    QCOMPARE(p->KeyCmdEvent(KeyCmd::None, &f5), -1);
}

// Every image the control panel's style sheets name is built into the program and loads,
// with the "theme:" search path the main window registers.
void TestPlayer::formImagesAreBuilt()
{
    // Comes before the dialog and the loading below, since names starting with "theme:" can only
    // be found once the search path is registered.
    tk::live::useBuiltInResources();
    Player player;
    const Ui::Player *ui = player.form();
    const QString sheets = ui->frameControls->styleSheet() + ui->StopButton->styleSheet()
        + ui->PlayButton->styleSheet();
    QStringList names;
    // Takes what stands between the brackets, so "url(:/EditStop)" gives ":/EditStop".
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (auto it = url.globalMatch(sheets); it.hasNext();)
        names << it.next().captured(1);
    // Checks the names first: with empty style sheets the loop below would have nothing to load
    // and pass without testing anything.
    for (const char *expected :
        { ":/pushbuttongray", ":/pushbuttonoffgray", ":/pushbuttonsel", ":/pushbuttonselh",
            "theme:SliderGroove", "theme:SliderKnob", ":/EditStop", ":/EditPlay" })
        QVERIFY2(names.contains(QLatin1String(expected)), expected);
    for (const QString &name : names) {
        const QImage image(name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        // Catches an image that loads but is only a tiny placeholder.
        QVERIFY2(image.width() >= 8 && image.height() >= 8, qPrintable(name));
    }
}

void TestPlayer::escapeNeverCloses()
{
    auto p = dialog();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    QSignalSpy hidden(p.get(), &Player::hideme);
    // A QDialog closes on Escape by default; here neither the window may go nor hideme() be sent.
    QTest::keyClick(p.get(), Qt::Key_Escape);
    QVERIFY(p->isVisible());
    QCOMPARE(hidden.count(), 0);
    p->close();
    // An ordinary close does hide the dialog and reports it exactly once.
    QCOMPARE(hidden.count(), 1);
}

void TestPlayer::mainWindowWiring()
{
    const QString f = folder(QStringLiteral("Wired"));
    const QString a = wav(f, QStringLiteral("a.wav"));
    QVERIFY(!a.isEmpty());
    settings().setValue(QStringLiteral("Player/Playmode"), 1);
    ctl->recordFolder = f;
    auto p = dialog();
    PanelStandIn panel;
    // By name, as the main window connects them.
    QVERIFY(connect(p.get(), SIGNAL(NewPlayFile(QString)), &panel, SLOT(NewPlayName(QString))));
    // Connections by name are resolved at run time, and a renamed signal or changed argument type
    // only makes connect() return false, so each result is checked.
    QVERIFY(connect(p.get(), SIGNAL(PlayerPlay(long long)), &panel, SLOT(StartPlay(qint64))));
    QVERIFY(connect(p.get(), SIGNAL(PlayerStop()), &panel, SLOT(StopPlay())));
    // The panel's signals drive the player's state: DisableEditWindow() reports a start and
    // StopEditPlay() a stop.
    QVERIFY(connect(&panel, SIGNAL(DisableEditWindow()), p.get(), SLOT(PlayerStarted())));
    QVERIFY(connect(&panel, SIGNAL(StopEditPlay()), p.get(), SLOT(PlayerStopped())));
    QSignalSpy hidden(p.get(), &Player::hideme);
    QVERIFY(connect(p.get(), SIGNAL(hideme()), &panel, SLOT(StopPlay()), Qt::QueuedConnection));

    QTableWidget *table = p->form()->PlayerTable;
    table->setCurrentCell(0, 0);
    // Selecting a row first sends the file's path and then an empty name, in that order.
    QCOMPARE(panel.calls, (QStringList { QStringLiteral("name ") + a, QStringLiteral("name ") }));
    panel.calls.clear();
    emit table->itemPressed(table->item(0, 0));
    QCOMPARE(panel.calls, QStringList { QStringLiteral("start -1") });
    // The panel's stop report ends the play state without a request of the player's own.
    emit panel.StopEditPlay();
    QVERIFY(!p->playing());
    emit panel.DisableEditWindow();
    QVERIFY(p->playing());
    panel.calls.clear();
    // The start came from the panel, not from this dialog, yet the press now has to stop, because
    // the play state follows the panel's reports.
    emit table->itemPressed(table->item(0, 0));
    QCOMPARE(panel.calls, QStringList { QStringLiteral("stop") });
    // hideme is queued: it arrives after the close.
    panel.calls.clear();
    p->closeWindow();
    QCOMPARE(hidden.count(), 1);
    // The spy is connected directly and has already seen the signal, while the queued connection
    // has not delivered it yet.
    QVERIFY(panel.calls.isEmpty());
    QTRY_COMPARE(panel.calls, QStringList { QStringLiteral("stop") });
}

void TestPlayer::earlierSettingsCarryOver()
{
    const QString f = folder(QStringLiteral("My Music"));
    const QString a = wav(f, QStringLiteral("a_1.wav"));
    const QString b = wav(f, QStringLiteral("b.wav"));
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    // Writes the records under the keys of the earlier scheme; the values have the same form as
    // today's.
    const QString oldContainer = QStringLiteral("Player/Containers/") + legacyPlayerSettingsKey(f);
    settings().setValue(oldContainer, f);
    settings().setValue(QStringLiteral("Player/Pinned/") + legacyPlayerSettingsKey(b), b);
    settings().setValue(
        QStringLiteral("Player/Files/") + legacyPlayerSettingsKey(a) + QStringLiteral("/name"),
        QStringLiteral("Kept"));
    // Making the dialog is what moves the records to the new keys, so all of them must be in place
    // before this line.
    auto p = dialog();
    QCOMPARE(p->form()->ContainerTable->rowCount(), 1);
    // The old key must go, or the same folder would be found under two keys at the next start.
    QVERIFY(!settings().contains(oldContainer));
    QCOMPARE(settings().value(p->containerSettingsKey(f)).toString(), f);
    // The carried-over pin works at once: b.wav appears in the pinned table and not in the file
    // list.
    QCOMPARE(names(p->form()->PlayerTable), QStringList { QStringLiteral("a_1.wav") });
    QCOMPARE(names(p->form()->PinnedTable), QStringList { QStringLiteral("b.wav") });
    QCOMPARE(row(p->form()->PlayerTable, 0)->name(), QStringLiteral("Kept"));
    QCOMPARE(
        settings().value(QStringLiteral("Player/Pinned/") + playerSettingsKey(b)).toString(), b);
    // Removing the container removes what it carried over too.
    p->on_RemoveContainer();
    // The alias was carried over from the old key, and its new record must be found by the removal
    // like any other.
    QVERIFY(!settings().contains(
        QStringLiteral("Player/Files/") + playerSettingsKey(a) + QStringLiteral("/name")));
}

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
