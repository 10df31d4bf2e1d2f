// The editor's file management and playlists over the real live panel and a controller on the
// stand-in engine: renders read back by sox, save as, rename and delete keeping the playlists
// of the folder consistent, import, and playlists created, filled by drops, reordered, renamed
// and trimmed, each change read back from the playlist file.
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <sys/stat.h>

#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "app/editor/editorwiring.h"
#include "app/editor/envelope.h"
#include "editorfixture.h"
#include "tests/app/live/livefixture.h"
#include "tests/app/live/panelprobe.h"
#include "ui_edit.h"

using namespace livetest;
using namespace edittest;

namespace {

// A sine tone made by sox: 48 kHz, 16 bits, the given channels and length.
bool soxTone(const QString &path, int channels, double seconds)
{
    // The arguments go to sox as a list, without a shell, so a path with spaces needs no quoting.
    // The format options stand before the output path and so describe the output. At 48000 frames
    // a second, 0.5 s gives 24000 frames. A sox that cannot start returns a negative code, which
    // reads as false here as any failure does.
    return QProcess::execute(QStringLiteral("sox"),
               { QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                   QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                   QString::number(channels), QStringLiteral("-t"), QStringLiteral("wav"), path,
                   QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                   QStringLiteral("440") })
        == 0;
}

// What soxi says of a file: -s frames, -c channels.
qint64 soxi(const QString &what, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("soxi"), { what, path });
    // A soxi that never started also ends here, because waiting then fails at once. The -1 cannot
    // equal a real frame or channel count, so the caller's comparison fails and shows it.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return -1;
    bool ok = false;
    // soxi ends its number with a newline, which trimmed() takes off; other output leaves ok false
    // and gives -1 as well.
    const qint64 v = p.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? v : -1;
}

// Full key paths such as item_0/part_0/end, sorted so that a test can compare them with a fixed
// list. Comparing all keys also shows a key that should not have been written.
QStringList iniKeys(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    QStringList keys = ini.allKeys();
    keys.sort();
    return keys;
}

// Reads from the file, not from the editor, so a test sees what was really saved. A missing key
// gives an empty string, which then fails against the expected text.
QString iniValue(const QString &path, const QString &key)
{
    QSettings ini(path, QSettings::IniFormat);
    return ini.value(key).toString();
}

// The friendly names in item order, as many as size/size says. A missing count reads as 0 and
// gives an empty list; a missing name leaves an empty entry, so the later ones keep their
// positions.
QStringList friendlyNames(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    QStringList out;
    const int n = ini.value(QStringLiteral("size/size")).toInt();
    for (int i = 0; i < n; ++i)
        out << ini.value(QStringLiteral("item_%1/friendly-name").arg(i)).toString();
    return out;
}

// The rows as the view shows them. Tests compare this with friendlyNames() of the same playlist,
// so that the model and the saved file are checked against each other.
QStringList rowTexts(PlaylistModel *m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->item(r)->text();
    return out;
}

// Sends a drag of the URLs onto the list's viewport at pos: enter, move, drop, as a drag from
// another window does.
bool dropUrls(DropList *list, const QList<QUrl> &urls, QPoint pos = QPoint(5, 5))
{
    // The events hold just a pointer to this object. It can live on the stack because sendEvent
    // returns after the handler has run.
    QMimeData mime;
    mime.setUrls(urls);
    if (!mime.hasFormat(QStringLiteral("text/uri-list")))
        return false;
    // The events go to the viewport, since an item view gets its drags there and pos is in
    // viewport coordinates.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &enter);
    // A refused enter ends the drag, as in a real one, where no move or drop would follow.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted();
}

// The list's own drag of row from onto the top edge of row to: the drop inserts a copy of the
// row there, and the list removes the dragged row once the drop has taken it.
bool dragRow(DropList *view, PlaylistModel *rows, int from, int to)
{
    view->selectionModel()->select(rows->index(from, 0), QItemSelectionModel::ClearAndSelect);
    // The drop inserts a row above the source and shifts it down. Dragging row 2 to row 0 puts the
    // source at row 3; a plain index would still say 2 and the wrong row would be removed. The
    // persistent index follows the shift.
    QPersistentModelIndex source = rows->index(from, 0);
    // mimeData() hands over a new object, which has to live until the drop below has been handled.
    std::unique_ptr<QMimeData> mime(rows->mimeData({ rows->index(from, 0) }));
    // One pixel below the top edge of the target row is near enough to the edge to count as a drop
    // above that row and not onto it.
    const QPoint top = view->visualRect(rows->index(to, 0)).topLeft() + QPoint(4, 1);
    QDragEnterEvent enter(top, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    // A drag of the list's own rows must not be taken for a drag of files, which the list handles
    // in another way.
    if (view->draggingFiles())
        return false;
    QDragMoveEvent move(top, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(QPointF(top), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    // The source index becomes invalid if the drop reset the model or removed the row itself;
    // there would then be no dragged row left to remove.
    if (!drop.isAccepted() || !source.isValid())
        return false;
    // A real drag removes the source row after a move action. No QDrag runs here, so this line
    // does that second half of the move.
    return rows->removeRow(source.row());
}

// Tells a replaced file from a rewritten one: writing in place keeps the inode number, while
// renaming a new file over the path changes it. Gives -1 if the file cannot be read by stat.
qint64 inode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

} // namespace

// Drives real editors through their slots, menus and views, and checks the result on disk. One
// panel and one controller serve the whole run, while each test makes its own editor and its own
// folder, so playlists left by one test are not beside the files of another. The BoxWatcher
// answers the message boxes that the editor opens during a call, so a test queues its answers
// before that call.
class TestEditFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void renderNumbersTheName();
    void renderWritesTheSelection();
    void renderPlaylistIsTheSumOfItsParts();
    // Qt Test runs a function ending in _data first and then calls the test of the same name once
    // for each row, with init() and cleanup() around each call.
    void renderMixedChannelsAsks_data();
    void renderMixedChannelsAsks();
    void renderOnFullDiskLeavesNothing();
    void saveAsKeepsTheOriginal();
    void saveAsOwnNameMakesEditsPermanent();
    void saveAsReplacesATargetWhole();
    void saveAsWithPlaylistSavesTheItem();
    void renameUpdatesPlaylists_data();
    void renameUpdatesPlaylists();
    void renameKeepsTheWorkingCopy();
    void deleteAsksWithTheCount();
    void deleteUnreferredAsks();
    void importRemembersTheFolder();
    void createPlaylistNumbersTheName();
    void dropsAreNumberedAndChecked();
    void droppedPlaylistAddsItsItems();
    void dragToTopIsSaved();
    void duplicateNamesKeepTheirParts();
    void removeKeepsTheLastItem_data();
    void removeKeepsTheLastItem();
    void renameItemWritesFriendlyName();
    void selectionStartsOrShows();

private:
    QString folder(const QString &name);
    std::unique_ptr<Edit> editor();
    bool choose(Edit *e, const QString &path);
    // A playlist of three 1 s files a, b and c, loaded; its path.
    QString threeItems(Edit *e, const QString &f);

    // Declared before the controller and the window and so destroyed after them; the files outlive
    // what may have them open. The directory and its contents are removed at the end.
    QTemporaryDir dir;
    // Declared before ctl, which is built with it, so that it is destroyed later than the
    // controller.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<QWidget> mainWindow;
    // Filled in by showPanel() along with mainWindow and not deleted here.
    StudioWindow *panel = nullptr;
    std::unique_ptr<BoxWatcher> boxes;
    // Counts up over the whole run, data rows included, so two calls of folder() with one name
    // still give two directories.
    int m_folders = 0;
};

void TestEditFiles::initTestCase()
{
    // A failed check in this function makes Qt Test skip the tests, which could not work without
    // the program's settings, the controller and the panel.
    QVERIFY(startProgram(dir));
    ctl = makeController(log);
    QVERIFY(showPanel(mainWindow, panel));
    QVERIFY2(QProcess::execute(QStringLiteral("sox"), { QStringLiteral("--version") }) == 0,
        "sox is needed");
}

void TestEditFiles::init()
{
    // A new watcher for each test starts with no queued answers and no recorded boxes, so index 0
    // of lines() is the first box of that test.
    boxes = std::make_unique<BoxWatcher>();
    // Set again before each test, so that a value changed in one does not carry over to the next.
    // renameKeepsTheWorkingCopy closes an editor with unsaved edits under this setting.
    settings().setValue(QStringLiteral("Options/onLeavingEditor"), 1);
}

void TestEditFiles::cleanup()
{
    boxes.reset();
    // Events still queued from the finished test are delivered now and not in the middle of the
    // next one.
    QCoreApplication::processEvents();
}

void TestEditFiles::cleanupTestCase()
{
    // Taken down in the reverse of the order of building: the window goes while the controller
    // still exists.
    mainWindow.reset();
    ctl.reset();
}

// Makes a new numbered directory for each call and returns it without a trailing slash. In a full
// run the three rows of the mixed channels test use f4/Mixed, f5/Mixed and f6/Mixed, so a file
// rendered for one row is not found by the next.
QString TestEditFiles::folder(const QString &name)
{
    const QString path = dir.filePath(QStringLiteral("f%1/").arg(++m_folders) + name);
    QDir().mkpath(path);
    return path;
}

// A new editor wired to the shared panel and controller, owned by the test and destroyed when it
// ends. Null if the wiring fails, so tests check it before use.
std::unique_ptr<Edit> TestEditFiles::editor()
{
    auto e = std::make_unique<Edit>();
    if (!connectEditor(e.get(), panel, ctl.get()))
        return nullptr;
    return e;
}

bool TestEditFiles::choose(Edit *e, const QString &path)
{
    // Emitting the editor's own signal sends the choice through the wiring made by
    // connectEditor(), and not straight into the controller.
    emit e->NewPlayFile(path);
    // Loading ends in the event loop, so this waits until the controller and the editor both name
    // the file and the editor has items. The wait has a time limit; false means that one of the
    // three did not come about.
    return QTest::qWaitFor([&] {
        return ctl->playFileName == path && e->currentFile() == path && e->itemCount() > 0;
    });
}

QString TestEditFiles::threeItems(Edit *e, const QString &f)
{
    QStringList files;
    for (const char *n : { "a", "b", "c" }) {
        files << f + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".wav");
        if (!soxTone(files.last(), 1, 1.0))
            return QString();
    }
    const QString list = f + QStringLiteral("/show.lpl");
    // The friendly names equal the file names, so a test can follow a row by its text and the file
    // by its name key. An empty result tells the caller that a step failed.
    if (!makePlaylist(list, files, { "a.wav", "b.wav", "c.wav" }) || !choose(e, list))
        return QString();
    return list;
}

// --- render ------------------------------------------------------------------------------------

void TestEditFiles::renderNumbersTheName()
{
    const QString f = folder(QStringLiteral("Render"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(soxTone(take, 1, 1.0));
    // 0.2 s is 9600 frames against the 48000 of the take, so a render that overwrote this file
    // would change its hash.
    QVERIFY(soxTone(f + QStringLiteral("/take_final.wav"), 1, 0.2));
    const QByteArray present = sha(f + QStringLiteral("/take_final.wav"));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), take));
    QSignalSpy asked(e.get(), &Edit::ChooseName);
    // The action is picked by its position in the menu, so an action added or moved above it
    // changes what is triggered here.
    e->publishMenuWidget()->actions().at(3)->trigger();
    QCOMPARE(asked.count(), 1);
    // The name is offered although take_final.wav already exists; the number comes only after a
    // name has been given.
    QCOMPARE(asked.at(0).at(5).toString(), QStringLiteral("take_final"));
    QCOMPARE(asked.at(0).at(4).toString(),
        QStringLiteral("Save the selected area to a new uncompressed wave file."));

    boxes->answers << QMessageBox::Ok;
    // Called directly in place of the name dialog's answer. The question opens and is answered
    // inside this call, which is why the answer is queued beforehand.
    e->newRendername(QStringLiteral("take_final"), QString());
    QCOMPARE(boxes->lines().value(0),
        QStringLiteral("File exists|%1|Use take_final_0.wav instead ?").arg(QMessageBox::Question));
    // With no selection made, the render holds the whole take: 1 s at 48 kHz is 48000 frames.
    QCOMPARE(soxi(QStringLiteral("-s"), f + QStringLiteral("/take_final_0.wav")), 48000);
    QCOMPARE(sha(f + QStringLiteral("/take_final.wav")), present);

    boxes->answers << QMessageBox::Ok;
    // take_final.wav and take_final_0.wav both exist by now, so the same name leads to the next
    // free number, 1.
    e->newRendername(QStringLiteral("take_final"), QString());
    QCOMPARE(boxes->lines().value(1),
        QStringLiteral("File exists|%1|Use take_final_1.wav instead ?").arg(QMessageBox::Question));
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/take_final_1.wav")));

    // Cancel writes nothing.
    boxes->answers << QMessageBox::Cancel;
    e->newRendername(QStringLiteral("take_final"), QString());
    QCOMPARE(boxes->boxes.size(), 3);
    QVERIFY(!QFileInfo::exists(f + QStringLiteral("/take_final_2.wav")));
    // The render loads nothing.
    QCOMPARE(e->currentFile(), take);
}

void TestEditFiles::renderWritesTheSelection()
{
    const QString f = folder(QStringLiteral("Selection"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(soxTone(take, 2, 2.0));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), take));
    // The selection as the waveform writes it into the shown record: frames 9600 to 33600.
    QVERIFY(e->currentRecord() && !e->currentRecord()->parts.empty());
    // The tests take 960 frames, or 20 ms, as one column of the waveform. Columns 10 to 35 are
    // frames 9600 to 33600, which makes 24000 frames, or 0.5 s, in the file.
    e->currentRecord()->parts[0].start = 10 * 960;
    e->currentRecord()->parts[0].end = 35 * 960;
    e->newRendername(QStringLiteral("cut"), QString());
    const QString out = f + QStringLiteral("/cut.wav");
    // The end frame itself is not rendered: the length is end minus start, without one added.
    QCOMPARE(soxi(QStringLiteral("-s"), out), 25 * 960);
    QCOMPARE(soxi(QStringLiteral("-c"), out), 2);
    // The name is free and the channels are all alike, so nothing is asked.
    QVERIFY(boxes->boxes.isEmpty());
}

void TestEditFiles::renderPlaylistIsTheSumOfItsParts()
{
    const QString f = folder(QStringLiteral("Sum"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(makeWav(a, 1000, 0.3, 4800, 28800)); // a stored part of 24000 frames
    QVERIFY(soxTone(b, 1, 0.5));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { a, b }));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), list));
    QCOMPARE(e->itemCount(), 2);
    QSignalSpy asked(e.get(), &Edit::ChooseName);
    e->on_RenderAction();
    QCOMPARE(asked.at(0).at(4).toString(),
        QStringLiteral("Save the whole playlist to a new uncompressed wave file."));
    QCOMPARE(asked.at(0).at(5).toString(), QStringLiteral("show_final"));
    e->newRendername(QStringLiteral("show_final"), QString());
    // The first item gives 28800 - 4800 = 24000 frames and the second 0.5 s, also 24000. Had the
    // stored part been ignored, the whole first file would count and the sum would be larger than
    // 48000.
    QCOMPARE(soxi(QStringLiteral("-s"), f + QStringLiteral("/show_final.wav")), 24000 + 24000);
}

// Each row names the button to press and the channels the file should then have; 0 stands for no
// file at all.
void TestEditFiles::renderMixedChannelsAsks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("channels");
    QTest::newRow("cancel") << QStringLiteral("Cancel") << 0;
    QTest::newRow("mono") << QStringLiteral("Mono") << 1;
    QTest::newRow("stereo") << QStringLiteral("Stereo") << 2;
}

void TestEditFiles::renderMixedChannelsAsks()
{
    QFETCH(QString, button);
    QFETCH(int, channels);
    const QString f = folder(QStringLiteral("Mixed"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(soxTone(a, 1, 0.5));
    QVERIFY(soxTone(b, 2, 0.5));
    const QString list = f + QStringLiteral("/mixed.lpl");
    QVERIFY(makePlaylist(list, { a, b }));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), list));
    // The button is found by its text, after the ampersand that marks the shortcut key is removed.
    // Clicking it closes the box; false says that no button had that text.
    boxes->handler = [button](QMessageBox *box) {
        for (QAbstractButton *choice : box->buttons())
            if (choice->text().remove(QLatin1Char('&')) == button) {
                choice->click();
                return true;
            }
        return false;
    };
    e->newRendername(QStringLiteral("mix"), QString());
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Mixed mono/stereo"));
    const QString out = f + QStringLiteral("/mix.wav");
    if (channels == 0) {
        QVERIFY(!QFileInfo::exists(out));
        // The patterns also catch a numbered or half-written file under another suffix, which the
        // check of mix.wav alone would miss.
        QCOMPARE(
            QDir(f).entryList({ QStringLiteral("mix.*"), QStringLiteral("mix_*") }, QDir::Files),
            QStringList());
        return;
    }
    QCOMPARE(soxi(QStringLiteral("-c"), out), channels);
    // Frames are counted per channel, so two items of 0.5 s give 48000 in mono and in stereo
    // alike; only the channel count differs.
    QCOMPARE(soxi(QStringLiteral("-s"), out), 48000);
}

void TestEditFiles::renderOnFullDiskLeavesNothing()
{
    const QString f = folder(QStringLiteral("Full"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(soxTone(take, 2, 3.0)); // 576 kB of samples
    // Declared before the editor, so the editor is gone before this object is destroyed.
    SmallFileSystem small(dir.filePath(QStringLiteral("small")), 128);
    if (!small.mounted())
        QSKIP("needs root to mount a small file system");
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), take));
    // Only the target moves to the small disk. The take stays loaded from its own folder, so it is
    // the writing that runs out of room and not the reading.
    e->setPath(small.path());
    QCOMPARE(e->rootFolder(), small.path());
    e->newRendername(QStringLiteral("big"), QString());
    // Neither a short file nor a temporary one is left; the editor is usable again.
    QCOMPARE(QDir(small.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(e->isEnabled());
    QVERIFY(!e->rendering());
}

// --- save as -----------------------------------------------------------------------------------

void TestEditFiles::saveAsKeepsTheOriginal()
{
    const QString f = folder(QStringLiteral("SaveAs"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    const QByteArray original = sha(take);
    auto e = editor();
    QVERIFY(e);
    e->setPath(f);
    QVERIFY(choose(e.get(), take));
    QSignalSpy asked(e.get(), &Edit::ChooseName);
    e->on_SaveAction();
    QCOMPARE(asked.at(0).at(5).toString(), QStringLiteral("take_copy"));
    QCOMPARE(asked.at(0).at(4).toString(), QStringLiteral("Save the edited file to new file."));
    // The function gets the path to write the edited sound to. The edit lands in the working copy;
    // the take stays as it was, which the hash below confirms.
    QVERIFY(e->commitEdit([](const QString &out) { return makeWav(out, 1000, 0.25); }));
    // Hashed before the save, since the edits are no longer unsaved after it and the working copy
    // is not theirs to rely on.
    const QByteArray edited = sha(e->workingCopy());
    e->saveAsname(QStringLiteral("take_copy"), QString());
    const QString copy = f + QStringLiteral("/take_copy.wav");
    QCOMPARE(sha(copy), edited);
    QCOMPARE(sha(take), original);
    QVERIFY(!e->hasUnsavedEdits());
    // The copy becomes the loaded file through the event loop, so both names are polled and not
    // compared at once.
    QTRY_COMPARE(e->currentFile(), copy);
    QTRY_COMPARE(ctl->playFileName, copy);
    // 48000 frames are the 1 s of the edit, so the item was read from the new file and not from
    // the 2 s take.
    QCOMPARE(e->items().at(0).totalFrames, 48000);
}

void TestEditFiles::saveAsOwnNameMakesEditsPermanent()
{
    const QString f = folder(QStringLiteral("Own"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), take));
    QVERIFY(e->commitEdit([](const QString &out) { return makeWav(out, 1000, 0.25); }));
    const QByteArray edited = sha(e->workingCopy());
    // The last action of the edit menu. It is to be seen while there are unsaved edits and hidden
    // once they have been saved.
    QAction *revert = e->editMenuWidget()->actions().last();
    QVERIFY(revert->isVisible());
    // Cancel changes nothing.
    boxes->answers << QMessageBox::Cancel;
    e->saveAsname(QStringLiteral("take"), QString());
    QCOMPARE(boxes->lines().value(0),
        QStringLiteral("File exists|%1|File Exists, Overwrite ?").arg(QMessageBox::Question));
    QVERIFY(e->hasUnsavedEdits());
    QVERIFY(sha(take) != edited);
    boxes->answers << QMessageBox::Ok;
    e->saveAsname(QStringLiteral("take"), QString());
    QCOMPARE(sha(take), edited);
    QVERIFY(!e->hasUnsavedEdits());
    // Once the edits are in the file itself there is no earlier state to go back to, so the undo
    // list is empty.
    QVERIFY(e->undo().isEmpty());
    QVERIFY(!revert->isVisible());
    // The edited sound has 48000 frames, and at 960 frames a column that makes 50. The waveform is
    // refreshed later than the save, hence the wait.
    QTRY_COMPARE(e->form()->env->count(), 50);
}

void TestEditFiles::saveAsReplacesATargetWhole()
{
    const QString f = folder(QStringLiteral("Target"));
    const QString take = f + QStringLiteral("/take.wav");
    const QString target = f + QStringLiteral("/old.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    QVERIFY(soxTone(target, 1, 0.3));
    const QByteArray before = sha(target);
    // Taken before the save. The old file still exists while the new one is written beside it, so
    // the two cannot share a number.
    const qint64 node = inode(target);
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), take));
    QVERIFY(e->commitEdit([](const QString &out) { return makeWav(out, 1000, 0.25); }));
    const QByteArray edited = sha(e->workingCopy());
    boxes->answers << QMessageBox::Cancel;
    e->saveAsname(QStringLiteral("old"), QString());
    QCOMPARE(sha(target), before);
    QVERIFY(e->hasUnsavedEdits());
    boxes->answers << QMessageBox::Ok;
    e->saveAsname(QStringLiteral("old"), QString());
    QCOMPARE(sha(target), edited);
    // A new file renamed over the old one, not the old one emptied and written again.
    QVERIFY(inode(target) != node);
    // The exact list also shows that no temporary file stays behind. entryList() sorts by name, so
    // the expected names have to be in that order.
    QCOMPARE(QDir(f).entryList(QDir::Files), QStringList({ "old.wav", "take.wav" }));
    QTRY_COMPARE(e->currentFile(), target);
}

void TestEditFiles::saveAsWithPlaylistSavesTheItem()
{
    const QString f = folder(QStringLiteral("ListSave"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(makeWav(a, 1000, 0.5));
    QVERIFY(makeWav(b, 2000, 0.5));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { a, b }));
    const QByteArray listBefore = sha(list);
    const QByteArray bBefore = sha(b);
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), list));
    // Making row 1 current makes b.wav the item that the edit and the save below work on.
    e->form()->Playlistview->setCurrentIndex(e->playlistModel()->index(1, 0));
    QCOMPARE(e->currentItemFile(), b);
    QVERIFY(e->commitEdit([](const QString &out) { return makeWav(out, 500, 0.25); }));
    const QByteArray edited = sha(e->workingCopy());
    QSignalSpy asked(e.get(), &Edit::ChooseName);
    e->on_SaveAction();
    // The name comes from the current item, b, and not from the playlist, which would have given
    // show_copy.
    QCOMPARE(asked.at(0).at(5).toString(), QStringLiteral("b_copy"));
    e->saveAsname(QStringLiteral("b_copy"), QString());
    QCOMPARE(sha(f + QStringLiteral("/b_copy.wav")), edited);
    QCOMPARE(sha(b), bBefore);
    // Saving an item under a new name leaves the playlist pointing at the old file, byte for byte
    // as before.
    QCOMPARE(sha(list), listBefore);
    QVERIFY(!QFileInfo::exists(f + QStringLiteral("/b_copy.lpl")));
}

// --- rename ------------------------------------------------------------------------------------

void TestEditFiles::renameUpdatesPlaylists_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("wav") << QStringLiteral("wav");
    QTest::newRow("bwf") << QStringLiteral("bwf");
}

void TestEditFiles::renameUpdatesPlaylists()
{
    QFETCH(QString, suffix);
    const QString f = folder(QStringLiteral("Rename"));
    const QString take = f + QStringLiteral("/take.") + suffix;
    const QString other = f + QStringLiteral("/other.wav");
    QVERIFY(makeWav(take, 1000, 0.5));
    QVERIFY(makeWav(other, 1000, 0.5));
    QVERIFY(makePlaylist(f + QStringLiteral("/one.lpl"), { take }));
    QVERIFY(makePlaylist(f + QStringLiteral("/two.lpl"), { other, take }));
    QVERIFY(makePlaylist(f + QStringLiteral("/none.lpl"), { other }));
    // The hash shows that a playlist which does not list the take is left alone, and not merely
    // rewritten with the same items.
    const QByteArray untouched = sha(f + QStringLiteral("/none.lpl"));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), take));
    QSignalSpy asked(e.get(), &Edit::ChooseName);
    e->on_RenameAction();
    QCOMPARE(asked.at(0).at(3).toString(), QStringLiteral("New Name"));
    // The name goes out and comes back without its suffix. The answer interview becomes
    // interview.wav or interview.bwf, by the suffix the file had.
    QCOMPARE(asked.at(0).at(5).toString(), QStringLiteral("take"));
    e->onfileRenamed(QStringLiteral("interview"), QString());
    const QString renamed = f + QStringLiteral("/interview.") + suffix;
    QVERIFY(QFileInfo::exists(renamed));
    QVERIFY(!QFileInfo::exists(take));
    QCOMPARE(iniValue(f + QStringLiteral("/one.lpl"), QStringLiteral("item_0/name")),
        QStringLiteral("interview.") + suffix);
    QCOMPARE(iniValue(f + QStringLiteral("/two.lpl"), QStringLiteral("item_1/name")),
        QStringLiteral("interview.") + suffix);
    QCOMPARE(iniValue(f + QStringLiteral("/two.lpl"), QStringLiteral("item_0/name")),
        QStringLiteral("other.wav"));
    QCOMPARE(sha(f + QStringLiteral("/none.lpl")), untouched);
    // The renamed file is loaded again, in the editor and in the live panel.
    QTRY_COMPARE(e->currentFile(), renamed);
    QTRY_COMPARE(ctl->playFileName, renamed);
}

void TestEditFiles::renameKeepsTheWorkingCopy()
{
    const QString f = folder(QStringLiteral("RenameEdited"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    const QByteArray original = sha(take);
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), take));
    QVERIFY(e->commitEdit([](const QString &out) { return makeWav(out, 1000, 0.25); }));
    // The path is kept because the rename must not move the working copy, only tie it to the new
    // name.
    const QString copy = e->workingCopy();
    QTRY_COMPARE(e->form()->env->count(), 50);
    e->onfileRenamed(QStringLiteral("interview"), QString());
    const QString renamed = f + QStringLiteral("/interview.wav");
    QTRY_COMPARE(e->currentFile(), renamed);
    QTRY_COMPARE(ctl->playFileName, renamed);
    // The edits stay, with the engine reading them for the new name.
    QVERIFY(e->hasUnsavedEdits());
    QCOMPARE(e->workingCopy(), copy);
    // The controller looks up the working copy by the name of the file. The entry has to move to
    // the new name, with none left under the old one, or the renamed file would be heard without
    // its edits.
    QCOMPARE(ctl->playFileCopies.value(renamed), copy);
    QVERIFY(!ctl->playFileCopies.contains(take));
    QTRY_COMPARE(e->form()->env->count(), 50);
    // The rename moves the original bytes; the edits are still only in the working copy at this
    // point.
    QCOMPARE(sha(renamed), original);
    // Kept on leaving, they reach the renamed file.
    QVERIFY(e->closeWindow());
    QCOMPARE(QDir(f).entryList(QDir::Files), QStringList({ "interview.wav" }));
    QVERIFY(sha(renamed) != original);
}

// --- delete ------------------------------------------------------------------------------------

void TestEditFiles::deleteAsksWithTheCount()
{
    const QString f = folder(QStringLiteral("Delete"));
    const QString take = f + QStringLiteral("/take.wav");
    const QString other = f + QStringLiteral("/other.wav");
    QVERIFY(soxTone(take, 1, 0.5));
    QVERIFY(soxTone(other, 1, 0.5));
    // Opening a temporary QFile for writing creates an empty file and closes it again at the end
    // of the statement.
    QVERIFY(QFile(f + QStringLiteral("/take.mp4")).open(QIODevice::WriteOnly));
    QVERIFY(makePlaylist(f + QStringLiteral("/one.lpl"), { take }));
    QVERIFY(makePlaylist(f + QStringLiteral("/two.lpl"), { other, take }));
    QVERIFY(makePlaylist(f + QStringLiteral("/none.lpl"), { other }));
    auto e = editor();
    QVERIFY(e);
    e->setPath(f);
    QVERIFY(choose(e.get(), take));
    // List 0 is the file list, where the trashcan deletes files; list 1 is the playlist, where it
    // removes rows.
    QCOMPARE(e->focusedList(), 0);
    // The file model fills in the background. Until it knows the file the index is invalid, and
    // setting it would leave nothing selected.
    QTRY_VERIFY(e->fileModel()->index(take).isValid());
    e->form()->fileView->setCurrentIndex(e->fileModel()->index(take));
    // Cancel leaves everything.
    boxes->answers << QMessageBox::Cancel;
    e->on_TrashcanAction();
    // The count covers one.lpl and two.lpl. take.mp4 is not in it, though it is deleted too.
    QCOMPARE(boxes->lines().value(0),
        QStringLiteral("File referral|%1|This file is referred to by 2 other files.\nDelete all "
                       "files ?")
            .arg(QMessageBox::Question));
    QCOMPARE(QDir(f).entryList(QDir::Files).size(), 6);
    boxes->answers << QMessageBox::Ok;
    e->on_TrashcanAction();
    // take.wav goes with take.mp4 and both playlists that list it, even two.lpl, which also lists
    // other.wav. Of the six files, two remain.
    QCOMPARE(QDir(f).entryList(QDir::Files), QStringList({ "none.lpl", "other.wav" }));
    // The loaded file went: nothing is loaded.
    QTRY_COMPARE(e->itemCount(), 0);
    QTRY_VERIFY(ctl->playFileName.isEmpty());
}

void TestEditFiles::deleteUnreferredAsks()
{
    const QString f = folder(QStringLiteral("DeleteAlone"));
    const QString take = f + QStringLiteral("/take.bwf");
    QVERIFY(makeWav(take, 500, 0.5));
    QVERIFY(makePlaylist(f + QStringLiteral("/one.lpl"), { take }));
    const QString lone = f + QStringLiteral("/lone.wav");
    QVERIFY(soxTone(lone, 1, 0.5));
    auto e = editor();
    QVERIFY(e);
    e->setPath(f);
    QVERIFY(choose(e.get(), lone));
    QTRY_VERIFY(e->fileModel()->index(lone).isValid());
    e->form()->fileView->setCurrentIndex(e->fileModel()->index(lone));
    boxes->answers << QMessageBox::Cancel;
    e->on_TrashcanAction();
    // A file that no playlist lists still asks, once, before it is deleted.
    QCOMPARE(boxes->questions(), 1);
    QVERIFY(QFileInfo::exists(lone));
    boxes->answers << QMessageBox::Ok;
    e->on_TrashcanAction();
    QVERIFY(!QFileInfo::exists(lone));
    // A .bwf that a playlist lists asks with the referral question too.
    QVERIFY(choose(e.get(), take));
    QTRY_VERIFY(e->fileModel()->index(take).isValid());
    e->form()->fileView->setCurrentIndex(e->fileModel()->index(take));
    boxes->answers << QMessageBox::Ok;
    e->on_TrashcanAction();
    // last() is used because the two questions about lone.wav are recorded before this one. With
    // one playlist the text changes to "1 other file" and "both files".
    QCOMPARE(boxes->lines().last(),
        QStringLiteral("File referral|%1|This file is referred to by 1 other file.\nDelete both "
                       "files ?")
            .arg(QMessageBox::Question));
    QCOMPARE(QDir(f).entryList(QDir::Files), QStringList());
}

// --- import ------------------------------------------------------------------------------------

void TestEditFiles::importRemembersTheFolder()
{
    const QString f = folder(QStringLiteral("Import"));
    const QString song = f + QStringLiteral("/song.wav");
    QVERIFY(soxTone(song, 1, 0.2));
    settings().setValue(QStringLiteral("Options/MusicDir"), f);
    auto e = editor();
    QVERIFY(e);
    QSignalSpy imported(e.get(), &Edit::importFile);
    QString seenFolder, seenTitle;
    QTimer answer;
    answer.setInterval(20);
    int tries = 0;
    // on_AddAction() does not return while the dialog is open, so the dialog has to be worked from
    // a timer that runs in its event loop. The timer starts before the call and does nothing until
    // the dialog is visible.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = e->findChild<QFileDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        // Only ticks with a visible dialog are counted: 500 of them at 20 ms are about 10 s.
        if (++tries > 500) {
            dialog->reject(); // fails below instead of hanging
            return;
        }
        seenFolder = dialog->directory().absolutePath();
        seenTitle = dialog->windowTitle();
        // The user types the name and presses Open.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        // A bare file name is looked up in the dialog's current directory, so the import finds the
        // song only if the dialog opened in the stored folder.
        name->setText(QFileInfo(song).fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start();
    e->on_AddAction();
    answer.stop();
    QVERIFY2(boxes->boxes.isEmpty(), qPrintable(boxes->lines().join(QLatin1Char(';'))));
    QCOMPARE(seenTitle, QStringLiteral("Import file"));
    QCOMPARE(seenFolder, f);
    QCOMPARE(imported.count(), 1);
    QCOMPARE(imported.at(0).at(0).toString(), song);
    QCOMPARE(settings().value(QStringLiteral("Options/MusicDir")).toString(), f);
}

// --- playlists ---------------------------------------------------------------------------------

void TestEditFiles::createPlaylistNumbersTheName()
{
    const QString f = folder(QStringLiteral("Create"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(soxTone(take, 1, 1.0));
    // An empty file is enough to make the name show.lpl taken.
    QVERIFY(QFile(f + QStringLiteral("/show.lpl")).open(QIODevice::WriteOnly));
    auto e = editor();
    QVERIFY(e);
    e->setPath(f);
    QVERIFY(choose(e.get(), take));
    QTRY_VERIFY(e->fileModel()->index(take).isValid());
    e->form()->fileView->setCurrentIndex(e->fileModel()->index(take));
    QSignalSpy asked(e.get(), &Edit::ChooseName);
    e->fileMenuWidget()->actions().at(5)->trigger();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(
        asked.at(0).at(4).toString(), QStringLiteral("Create a new playlist starting with take"));
    boxes->answers << QMessageBox::Ok;
    e->newPlaylistname(QStringLiteral("show"), QString());
    QCOMPARE(boxes->lines().value(0),
        QStringLiteral("File exists|%1|Use show_0.lpl instead ?").arg(QMessageBox::Question));
    const QString list = f + QStringLiteral("/show_0.lpl");
    // The complete list of keys: one item with one part and the size, and nothing besides. The
    // values below make the part the whole file, frames 0 to 48000.
    QCOMPARE(iniKeys(list),
        QStringList({ "item_0/friendly-name", "item_0/name", "item_0/part_0/end",
            "item_0/part_0/start", "item_0/total", "size/size" }));
    QCOMPARE(iniValue(list, QStringLiteral("size/size")), QStringLiteral("1"));
    QCOMPARE(iniValue(list, QStringLiteral("item_0/name")), QStringLiteral("take.wav"));
    QCOMPARE(iniValue(list, QStringLiteral("item_0/friendly-name")), QStringLiteral("take.wav"));
    QCOMPARE(iniValue(list, QStringLiteral("item_0/total")), QStringLiteral("48000"));
    QCOMPARE(iniValue(list, QStringLiteral("item_0/part_0/start")), QStringLiteral("0"));
    QCOMPARE(iniValue(list, QStringLiteral("item_0/part_0/end")), QStringLiteral("48000"));
    // The new playlist is loaded when the file list shows it.
    QTRY_COMPARE(e->currentFile(), list);
    QCOMPARE(e->itemCount(), 1);
    // Declined, nothing is created.
    boxes->answers << QMessageBox::Cancel;
    // The new playlist is loaded now, so the take is chosen again before the second try. show.lpl
    // and show_0.lpl both exist, which makes show_1.lpl the name that must not appear.
    e->newfileselected(take, 0);
    e->newPlaylistname(QStringLiteral("show"), QString());
    QVERIFY(!QFileInfo::exists(f + QStringLiteral("/show_1.lpl")));
}

void TestEditFiles::dropsAreNumberedAndChecked()
{
    const QString f = folder(QStringLiteral("Drop"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(soxTone(take, 1, 1.0));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { take }, { QStringLiteral("take.wav") }));
    const QString notes = f + QStringLiteral("/notes.txt");
    // Has the right suffix but holds text, so a check of the name alone would let it in; notes.txt
    // already fails by its name.
    const QString fake = f + QStringLiteral("/fake.wav");
    for (const QString &p : { notes, fake }) {
        QFile t(p);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("not a sound file\n");
    }
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), list));
    DropList *view = e->form()->Playlistview;
    e->show();
    // The view needs its real layout before positions in it mean anything to a drag.
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    QSignalSpy reread(e.get(), &Edit::NewPlayFile);
    QVERIFY(dropUrls(view, { QUrl::fromLocalFile(take) }));
    // One good file among three: the drop is accepted and only the take is added. take.wav and
    // 1_take.wav are in use by then, so it becomes 2_take.wav.
    QVERIFY(dropUrls(view,
        { QUrl::fromLocalFile(notes), QUrl::fromLocalFile(take), QUrl::fromLocalFile(fake) }));
    QCOMPARE(rowTexts(e->playlistModel()), QStringList({ "take.wav", "1_take.wav", "2_take.wav" }));
    QCOMPARE(friendlyNames(list), QStringList({ "take.wav", "1_take.wav", "2_take.wav" }));
    // The number goes into the friendly name only; the item still points to take.wav.
    QCOMPARE(iniValue(list, QStringLiteral("item_2/name")), QStringLiteral("take.wav"));
    QCOMPARE(iniValue(list, QStringLiteral("item_2/total")), QStringLiteral("48000"));
    QCOMPARE(e->itemCount(), 3);
    // Two drops, so at least two signals to read the playlist again.
    QVERIFY(reread.count() >= 2);
    QVERIFY(reread.last().at(0).toString().isEmpty());
    // A drag of nothing but other files is not taken as a file drop.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(notes) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(!view->draggingFiles());
}

void TestEditFiles::droppedPlaylistAddsItsItems()
{
    const QString f = folder(QStringLiteral("DropList"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(soxTone(a, 1, 0.5));
    QVERIFY(soxTone(b, 1, 0.5));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { a }, { QStringLiteral("a.wav") }));
    const QString other = f + QStringLiteral("/other.lpl");
    // Two items share a friendly name on purpose. Items from a dropped playlist keep their names,
    // while a dropped sound file gets a number.
    QVERIFY(makePlaylist(other, { a, b }, { QStringLiteral("Jingle"), QStringLiteral("Jingle") }));
    const QString broken = f + QStringLiteral("/broken.lpl");
    // The first item exists and the second does not, so this also shows that b.wav is not added on
    // its own.
    QVERIFY(makePlaylist(broken, { b, f + QStringLiteral("/gone.wav") }));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), list));
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    QVERIFY(dropUrls(e->form()->Playlistview, { QUrl::fromLocalFile(other) }));
    QCOMPARE(rowTexts(e->playlistModel()), QStringList({ "a.wav", "Jingle", "Jingle" }));
    QCOMPARE(friendlyNames(list), QStringList({ "a.wav", "Jingle", "Jingle" }));
    // Both added rows read Jingle; the file name in the last one shows that the items came in
    // their own order.
    QCOMPARE(iniValue(list, QStringLiteral("item_2/name")), QStringLiteral("b.wav"));
    // A playlist with a missing file adds nothing.
    QVERIFY(dropUrls(e->form()->Playlistview, { QUrl::fromLocalFile(broken) }));
    QCOMPARE(e->playlistModel()->rowCount(), 3);
    QCOMPARE(friendlyNames(list).size(), 3);
}

void TestEditFiles::dragToTopIsSaved()
{
    const QString f = folder(QStringLiteral("Move"));
    auto e = editor();
    QVERIFY(e);
    const QString list = threeItems(e.get(), f);
    QVERIFY(!list.isEmpty());
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    // A hard link keeps the file as it was: the playlist is written anew and renamed over.
    const QString link = f + QStringLiteral("/before.ini");
    QVERIFY(::link(QFile::encodeName(list).constData(), QFile::encodeName(link).constData()) == 0);
    DropList *view = e->form()->Playlistview;
    PlaylistModel *rows = e->playlistModel();
    // Row c goes from the end to the top. For a moment the model holds four rows, the copy and the
    // source, until dragRow() removes the source.
    QVERIFY(dragRow(view, rows, 2, 0));
    QCOMPARE(rowTexts(rows), QStringList({ "c.wav", "a.wav", "b.wav" }));
    QCOMPARE(friendlyNames(list), QStringList({ "c.wav", "a.wav", "b.wav" }));
    QCOMPARE(iniValue(list, QStringLiteral("item_0/name")), QStringLiteral("c.wav"));
    // The editor's own items have to follow the new order as well, not just the rows and the file.
    QCOMPARE(QString::fromLocal8Bit(e->items().at(0).path), f + QStringLiteral("/c.wav"));
    QCOMPARE(friendlyNames(link), QStringList({ "a.wav", "b.wav", "c.wav" }));
}

void TestEditFiles::duplicateNamesKeepTheirParts()
{
    const QString f = folder(QStringLiteral("Duplicates"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    // The two files differ in their stored parts, which end at 12000 and 36000. These numbers tell
    // the items apart once their names are the same.
    QVERIFY(makeWav(a, 1000, 0.5, 0, 12000));
    QVERIFY(makeWav(b, 1000, 0.5, 0, 36000));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { a, b }, { QStringLiteral("a.wav"), QStringLiteral("b.wav") }));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), list));
    QCOMPARE(iniValue(list, QStringLiteral("item_1/part_0/end")), QStringLiteral("36000"));
    // b is renamed to a's name, then moved to the top.
    e->form()->Playlistview->setCurrentIndex(e->playlistModel()->index(1, 0));
    e->onNameRenamed(QStringLiteral("a.wav"), QString());
    QCOMPARE(friendlyNames(list), QStringList({ "a.wav", "a.wav" }));
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    // Both rows now read a.wav. Finding an item by its name would give both rows the same file and
    // part, so each row has to carry its own item through the move.
    QVERIFY(dragRow(e->form()->Playlistview, e->playlistModel(), 1, 0));
    // Each item keeps its own file and part.
    QCOMPARE(iniValue(list, QStringLiteral("item_0/name")), QStringLiteral("b.wav"));
    QCOMPARE(iniValue(list, QStringLiteral("item_0/part_0/end")), QStringLiteral("36000"));
    QCOMPARE(iniValue(list, QStringLiteral("item_1/name")), QStringLiteral("a.wav"));
    QCOMPARE(iniValue(list, QStringLiteral("item_1/part_0/end")), QStringLiteral("12000"));
    QCOMPARE(e->items().at(0).parts.at(0).end, 36000);
}

// The columns are the rows selected for removal, the names left and the current item afterwards.
// Removing row 1 of three leaves 1 current, now c.wav; removing row 2 leaves 1, the new last row.
void TestEditFiles::removeKeepsTheLastItem_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("current");
    // With everything selected the last item is spared, so the result is the same as for the first
    // two.
    QTest::newRow("all three") << QList<int> { 0, 1, 2 } << QStringList { "c.wav" } << 0;
    QTest::newRow("first two") << QList<int> { 0, 1 } << QStringList { "c.wav" } << 0;
    QTest::newRow("middle") << QList<int> { 1 } << QStringList { "a.wav", "c.wav" } << 1;
    QTest::newRow("last") << QList<int> { 2 } << QStringList { "a.wav", "b.wav" } << 1;
}

void TestEditFiles::removeKeepsTheLastItem()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, left);
    QFETCH(int, current);
    const QString f = folder(QStringLiteral("Remove"));
    auto e = editor();
    QVERIFY(e);
    const QString list = threeItems(e.get(), f);
    QVERIFY(!list.isEmpty());
    DropList *view = e->form()->Playlistview;
    PlaylistModel *rows = e->playlistModel();
    view->selectionModel()->clearSelection();
    // Select adds to the selection, so the rows gather; ClearAndSelect would keep only the last
    // one.
    for (int r : selected)
        view->selectionModel()->select(rows->index(r, 0), QItemSelectionModel::Select);
    QCOMPARE(e->focusedList(), 1);
    e->on_TrashcanAction();
    QCOMPARE(rowTexts(rows), left);
    QCOMPARE(friendlyNames(list), left);
    QCOMPARE(e->itemCount(), left.size());
    QCOMPARE(e->currentItem(), current);
    // The files stay.
    QCOMPARE(QDir(f).entryList({ QStringLiteral("*.wav") }, QDir::Files).size(), 3);
    // The only item is never removed.
    if (left.size() == 1) {
        view->selectionModel()->select(rows->index(0, 0), QItemSelectionModel::ClearAndSelect);
        e->on_TrashcanAction();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(friendlyNames(list), left);
    }
}

void TestEditFiles::renameItemWritesFriendlyName()
{
    const QString f = folder(QStringLiteral("RenameItem"));
    auto e = editor();
    QVERIFY(e);
    const QString list = threeItems(e.get(), f);
    QVERIFY(!list.isEmpty());
    e->form()->Playlistview->setCurrentIndex(e->playlistModel()->index(1, 0));
    QSignalSpy asked(e.get(), &Edit::ChooseName);
    e->on_RenameAction();
    QCOMPARE(asked.at(0).at(4).toString(), QStringLiteral("Rename the playlist item"));
    // An item is offered with its full friendly name, suffix included, unlike a file, whose suffix
    // is left off.
    QCOMPARE(asked.at(0).at(5).toString(), QStringLiteral("b.wav"));
    QSignalSpy reread(e.get(), &Edit::NewPlayFile);
    e->onNameRenamed(QStringLiteral("Intro"), QString());
    QCOMPARE(friendlyNames(list), QStringList({ "a.wav", "Intro", "c.wav" }));
    // Only the friendly name changes; the item still refers to b.wav.
    QCOMPARE(iniValue(list, QStringLiteral("item_1/name")), QStringLiteral("b.wav"));
    // The spy was set up just before the rename, so the one signal belongs to it.
    QCOMPARE(reread.count(), 1);
    // Renames are not numbered.
    e->onNameRenamed(QStringLiteral("a.wav"), QString());
    QCOMPARE(friendlyNames(list), QStringList({ "a.wav", "a.wav", "c.wav" }));
}

void TestEditFiles::selectionStartsOrShows()
{
    const QString f = folder(QStringLiteral("Select"));
    auto e = editor();
    QVERIFY(e);
    const QString list = threeItems(e.get(), f);
    QVERIFY(!list.isEmpty());
    DropList *view = e->form()->Playlistview;
    PlaylistModel *rows = e->playlistModel();
    QSignalSpy start(e.get(), &Edit::NewPlaylistStart);
    // Selecting a single row makes it the current item and asks for a start from it, with the row
    // number as the signal's argument.
    view->selectionModel()->select(rows->index(2, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(start.count(), 1);
    QCOMPARE(start.at(0).at(0).toInt(), 2);
    QCOMPARE(e->currentItem(), 2);
    QCOMPARE(e->currentItemFile(), f + QStringLiteral("/c.wav"));
    // A second row added to the selection only widens what the waveform shows: no new start, and
    // row 2 stays the current item.
    view->selectionModel()->select(rows->index(0, 0), QItemSelectionModel::Select);
    QCOMPARE(start.count(), 1);
    QList<int> shown = e->form()->env->selectedRows();
    // The waveform's order of rows does not matter here, so they are sorted before the comparison.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, QList<int>({ 0, 2 }));
    QCOMPARE(e->currentItem(), 2);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestEditFiles)
#include "tst_editfiles.moc"
