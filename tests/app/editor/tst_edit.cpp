// The editor window over the real live panel and a controller on the stand-in engine: its
// widgets, actions, keys and menus, the file list and its settings, loading sound files and
// playlists, edits on a private working copy that reaches the original only when kept, the
// leave question, and the main window's connections.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <csignal>
#include <cstdio>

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

// Gives the menu's entries in order, with "|" for a separator, so that a single QCOMPARE covers
// the texts, their order and the grouping. Hidden actions are listed too, because visibility is
// not looked at here.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

bool startedPlaying(FakeLog &log)
{
    const QStringList calls = log.take();
    return std::any_of(calls.begin(), calls.end(),
        [](const QString &c) { return c.startsWith(QLatin1String("playInit")); });
}

// PortableText keeps the expected strings the same on each platform and in each language, for
// example "Ctrl+Del", where the native form may use other words or symbols.
QString portable(const QKeySequence &key)
{
    return key.toString(QKeySequence::PortableText);
}

// An edit as the editing operations make one: a new file of ms milliseconds at amplitude.
std::function<bool(const QString &)> render(int ms, double amplitude)
{
    // Both numbers are captured by value because the returned function outlives this call:
    // commitEdit runs it later with the path it wants the result written to. The function's bool
    // is that of makeWav, so a file that could not be made makes the edit fail.
    return [ms, amplitude](const QString &out) { return makeWav(out, ms, amplitude); };
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and treats initTestCase, init,
// cleanup, cleanupTestCase and the _data names specially. The tests share one controller, one
// panel and one settings store, so a setting changed by a test stays changed unless that test or
// init removes it. Editors are made anew in each test, either bare, when just the window matters,
// or through editor() when the panel and controller must take part.
class TestEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formWidgetsAndActions();
    void menusAndKeys();
    void setPathFolders();
    void renameEditsBaseName();
    void sortSurvivesReopening();
    void maximisedStoresNoGeometry();
    void keyCommands();
    void loadsStoredSelection();
    void loadsPlaylist();
    void nothingLoaded_data();
    void nothingLoaded();
    void dragDuringLoad();
    void reloadHeldDuringRender();
    void editsGoToTheWorkingCopy();
    void undoRedoAndMenu();
    void reloadReturnsToEditedItem();
    void leaving_data();
    void leaving();
    void failedSaveKeepsTheEdits();
    void changeOfFileKeepsOrReverts();
    void revertKeyAsks();
    void killedProcessLeavesOriginal();
    void twoEditorsKeepTheirCopies();
    void mainWindowWiring();

private:
    // Makes a fresh folder for a test and returns its path.
    QString folder(const QString &name);
    // An editor connected to the shared panel and controller, or null when the connections could
    // not be made.
    std::unique_ptr<Edit> editor();
    // Loads path directly, as the main window's set-up does.
    bool load(Edit *e, const QString &path, int index = 0);
    // Makes path the play file the way a click in the list does: through the panel and the
    // controller, back to the editor.
    bool choose(Edit *e, const QString &path);

    // Holds the sound files, the playlists and the child process's settings folder, and removes
    // itself with its contents on destruction. It is declared first so that it outlives the
    // members below, which are destroyed in reverse order.
    QTemporaryDir dir;
    // Declared before the controller that is made with it, so it is destroyed after it.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<QWidget> mainWindow;
    // Filled in by showPanel together with mainWindow. The test does not delete it, and it must
    // not be used once mainWindow has been reset.
    StudioWindow *panel = nullptr;
    // Records the message boxes and answers them from its list of prepared answers. It is replaced
    // before each test, so the counts of boxes and questions start at zero.
    std::unique_ptr<BoxWatcher> boxes;
    // Counts the folders handed out so far; see folder().
    int m_folders = 0;
};

void TestEdit::initTestCase()
{
    // QVERIFY leaves the function at the first failure, and Qt Test then runs none of the tests.
    // The tests can therefore use ctl and panel without checking them for null.
    QVERIFY(startProgram(dir));
    ctl = makeController(log);
    QVERIFY(showPanel(mainWindow, panel));
}

void TestEdit::init()
{
    // Runs before each test and also before each row of a data-driven test, so the rows of leaving
    // and nothingLoaded do not see each other's boxes.
    boxes = std::make_unique<BoxWatcher>();
    // Several tests store their own value here. Removing it gives the next test the default rather
    // than a leftover that silently keeps or reverts an edit.
    settings().remove(QStringLiteral("Options/onLeavingEditor"));
}

void TestEdit::cleanup()
{
    boxes.reset();
    // Delivers what the test left in the event queue now, so that it does not arrive in the middle
    // of the next test.
    QCoreApplication::processEvents();
}

void TestEdit::cleanupTestCase()
{
    // The window with the panel goes before the controller, in the reverse order of their making.
    mainWindow.reset();
    ctl.reset();
}

QString TestEdit::folder(const QString &name)
{
    // The counter puts each call in a parent of its own while the last part of the path stays as
    // the test named it: the first call with "Menus" gives f1/Menus. The four rows of
    // nothingLoaded thus get four separate folders although they pass the same name.
    const QString path = dir.filePath(QStringLiteral("f%1/").arg(++m_folders) + name);
    QDir().mkpath(path);
    return path;
}

std::unique_ptr<Edit> TestEdit::editor()
{
    auto e = std::make_unique<Edit>();
    // QVERIFY cannot be used here, because it returns without a value. A failed connection is
    // handed on as null, and the callers check it with QVERIFY(e).
    if (!connectEditor(e.get(), panel, ctl.get()))
        return nullptr;
    return e;
}

bool TestEdit::load(Edit *e, const QString &path, int index)
{
    // Goes straight into the editor, past the panel and the controller, so ctl->playFileName is
    // not set by it. Tests that look at the controller's play file use choose() instead.
    e->newfileselected(path, index);
    // The item count matters as well as the name: for a path that cannot be loaded the editor ends
    // up with no items, and that has to count as a failure.
    return e->currentFile() == path && e->itemCount() > 0;
}

bool TestEdit::choose(Edit *e, const QString &path)
{
    // Signals are public in Qt, so the test can emit the editor's own signal in place of a click.
    // This needs an editor from editor(); on a bare Edit nobody is listening and the wait below
    // runs into its timeout.
    emit e->NewPlayFile(path);
    // qWaitFor runs the event loop while it waits, so queued connections on the way there and back
    // are delivered. Both ends are checked, because the controller can have the name before the
    // editor has loaded the items.
    return QTest::qWaitFor([&] {
        return ctl->playFileName == path && e->currentFile() == path && e->itemCount() > 0;
    });
}

void TestEdit::formWidgetsAndActions()
{
    auto e = editor();
    QVERIFY(e);
    QCOMPARE(e->objectName(), QStringLiteral("Edit"));
    QCOMPARE(e->windowTitle(), QStringLiteral("TESK EDIT"));
    QCOMPARE(e->size(), QSize(915, 516));
    QVERIFY(e->isSizeGripEnabled());
    // The flags are masked with these hints before the comparison, so further flags on the window
    // do not disturb it. The minimise button is checked separately, because it has to be absent.
    const Qt::WindowFlags hints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    QCOMPARE(e->windowFlags() & hints, hints);
    QCOMPARE(e->windowType(), Qt::Dialog);
    QVERIFY(!(e->windowFlags() & Qt::WindowMinimizeButtonHint));

    Ui::Edit *ui = e->form();
    const QStringList names { "controlbuttons", "DoneEdit", "toolFile", "toolPublish", "toolEdit",
        "Csplitter", "fileView", "Playlistview", "AVsplitter", "env", "frameAdjustLevel",
        "toolApplyLevel", "sliderAdjustLevel", "labelAdjustLevel", "sliderframe", "ZoomOut",
        "sliderback", "envslider", "ZoomIn", "counterframe", "filename", "CursorTime", "LengthTime",
        "transportframe", "SetStart", "KickBack", "KickFwd", "SetEnd", "Previous", "Rew", "Stop",
        "Play", "FFwd", "Next" };
    // findChild searches the whole tree below the editor, so this checks that the named widgets
    // exist but not where they sit. Their places are checked further down, through the splitter,
    // the grid and the tab order.
    for (const QString &name : names)
        QVERIFY2(e->findChild<QWidget *>(name), qPrintable(name));
    QCOMPARE(ui->Csplitter->handleWidth(), 10);
    QVERIFY(!ui->Csplitter->childrenCollapsible());
    QCOMPARE(ui->Csplitter->widget(0), ui->fileView);
    QCOMPARE(ui->Csplitter->widget(1), ui->Playlistview);
    QCOMPARE(ui->AVsplitter->orientation(), Qt::Vertical);
    QVERIFY(ui->env->hasMouseTracking());
    QCOMPARE(ui->fileView->accessibleName(), QStringLiteral("file list"));
    QCOMPARE(ui->fileView->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(ui->fileView->defaultDropAction(), Qt::CopyAction);
    QVERIFY(ui->fileView->isSortingEnabled());
    QCOMPARE(ui->fileView->indentation(), 2);
    // Columns 1 and 2 are hidden and 0 and 3 stay visible. Column 3 is also the one the list is
    // sorted by when nothing is stored, as sortSurvivesReopening shows.
    QVERIFY(ui->fileView->isColumnHidden(1) && ui->fileView->isColumnHidden(2));
    QVERIFY(!ui->fileView->isColumnHidden(0) && !ui->fileView->isColumnHidden(3));
    QCOMPARE(ui->fileView->columnWidth(0), 200);
    QCOMPARE(ui->Playlistview->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(ui->Playlistview->defaultDropAction(), Qt::MoveAction);
    QCOMPARE(ui->sliderAdjustLevel->minimum(), -20);
    QCOMPARE(ui->sliderAdjustLevel->maximum(), 20);
    QCOMPARE(ui->sliderAdjustLevel->tickInterval(), 4);
    QCOMPARE(ui->sliderAdjustLevel->accessibleName(), QStringLiteral("Adjust level in dB"));
    QVERIFY(ui->sliderAdjustLevel->styleSheet().contains(QLatin1String("height: 36px;")));
    QVERIFY(ui->toolFile->popupMode() == QToolButton::InstantPopup);
    QCOMPARE(ui->toolEdit->toolButtonStyle(), Qt::ToolButtonTextOnly);
    QVERIFY(ui->Play->isCheckable());
    QCOMPARE(ui->KickFwd->autoRepeatDelay(), 200);
    QCOMPARE(ui->KickBack->autoRepeatDelay(), 200);
    QVERIFY(!ui->KickFwd->autoRepeat());
    const QList<QPair<QPushButton *, QString>> accessible { { ui->SetStart, "set start" },
        { ui->KickBack, "kick back" }, { ui->KickFwd, "kick forward" }, { ui->SetEnd, "set end" },
        { ui->Previous, "previous" }, { ui->Rew, "rewind" }, { ui->Stop, "stop" },
        { ui->Play, "play" }, { ui->FFwd, "fast forward" }, { ui->Next, "next" },
        { ui->ZoomOut, "zoom less" }, { ui->ZoomIn, "zoom more" } };
    for (const auto &b : accessible)
        QCOMPARE(b.first->accessibleName(), b.second);
    // The transport grid: upper and lower row.
    auto *grid = qobject_cast<QGridLayout *>(ui->transportframe->layout());
    QVERIFY(grid);
    // An empty grid cell gives null instead of a crash, so a button that has moved shows up as a
    // failed comparison.
    auto cell = [grid](int r, int c) {
        QLayoutItem *item = grid->itemAtPosition(r, c);
        return item ? item->widget() : nullptr;
    };
    QCOMPARE(cell(0, 1), ui->SetStart);
    QCOMPARE(cell(0, 3), ui->KickBack);
    QCOMPARE(cell(0, 4), ui->KickFwd);
    QCOMPARE(cell(0, 6), ui->SetEnd);
    QCOMPARE(cell(1, 1), ui->Previous);
    QCOMPARE(cell(1, 2), ui->Rew);
    QCOMPARE(cell(1, 3), ui->Stop);
    QCOMPARE(cell(1, 4), ui->Play);
    QCOMPARE(cell(1, 5), ui->FFwd);
    QCOMPARE(cell(1, 6), ui->Next);
    // The tab order.
    const QStringList order { "fileView", "Playlistview", "SetStart", "KickBack", "KickFwd",
        "SetEnd", "Previous", "Rew", "Stop", "Play", "FFwd", "Next", "toolApplyLevel",
        "sliderAdjustLevel", "labelAdjustLevel", "ZoomOut", "ZoomIn", "DoneEdit", "toolFile",
        "toolPublish", "toolEdit" };
    QStringList chain;
    QWidget *w = ui->fileView;
    // The focus chain is a ring, so the walk ends when it is back at the file list. Widgets whose
    // names are not in the list, such as the inner parts of views and the frames, are passed over,
    // and a repeated name is taken once. Comparing the two lists at the end then finds a missing
    // widget as well as a wrong order.
    do {
        if (order.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != ui->fileView);
    QCOMPARE(chain, order);
}

void TestEdit::menusAndKeys()
{
    auto e = editor();
    QVERIFY(e);
    Ui::Edit *ui = e->form();
    // The tool buttons and the accessor methods must share the same menu objects, because the rest
    // of the tests trigger actions through the accessors and count that as using the buttons.
    QCOMPARE(ui->toolFile->menu(), e->fileMenuWidget());
    QCOMPARE(ui->toolEdit->menu(), e->editMenuWidget());
    QCOMPARE(ui->toolPublish->menu(), e->publishMenuWidget());
    QCOMPARE(ui->toolFile->text(), QStringLiteral("File ..."));
    QCOMPARE(ui->toolEdit->text(), QStringLiteral("Edit ..."));
    QCOMPARE(ui->toolPublish->text(), QStringLiteral("Publish ..."));
    QCOMPARE(menuTexts(e->fileMenuWidget()),
        QStringList({ "Open", "Import", "|", "Save as..", "|", "Create playlist", "|", "Rename",
            "Delete file" }));
    // The numbers in Undo and Redo follow the length of the undo list. With an empty list they
    // read -1 and 0, and both entries are hidden, so the -1 is not seen by the user.
    QCOMPARE(menuTexts(e->editMenuWidget()),
        QStringList({ "Undo (-1)", "Redo (0)", "|", "Crop", "Delete", "Cut", "Copy", "Insert", "|",
            "Fade In", "Fade Out", "|", "Revert" }));
    QCOMPARE(menuTexts(e->publishMenuWidget()),
        QStringList({ "FTP", "VuroRevaroz", "|", "Render", "|" }));

    QHash<QString, QAction *> edit;
    // The keys are the texts at this moment, which is why the lookups below say "Undo (-1)". The
    // menu texts have to be compared before this, because operator[] on a QHash inserts a null
    // pointer for an unknown text and the call through it would crash.
    for (QAction *a : e->editMenuWidget()->actions())
        edit.insert(a->text(), a);
    QCOMPARE(edit["Crop"]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QCOMPARE(portable(edit["Crop"]->shortcut()), QStringLiteral("Ctrl+Del"));
    // These shortcuts are compared with Qt's standard keys and not with fixed ones, because the
    // keys behind names like Cut or Undo depend on the platform.
    QCOMPARE(edit["Delete"]->shortcut(), QKeySequence(QKeySequence::Delete));
    QCOMPARE(edit["Cut"]->shortcut(), QKeySequence(QKeySequence::Cut));
    QCOMPARE(edit["Copy"]->shortcut(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(edit["Insert"]->shortcut(), QKeySequence(QKeySequence::Paste));
    QCOMPARE(edit["Fade In"]->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(edit["Fade Out"]->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(edit["Revert"]->shortcut(), QKeySequence(QKeySequence::Cancel));
    QCOMPARE(edit["Undo (-1)"]->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(edit["Redo (0)"]->shortcut(), QKeySequence(QKeySequence::Redo));
    QCOMPARE(edit["Crop"]->toolTip(), QStringLiteral("x[..]x"));
    QCOMPARE(edit["Delete"]->toolTip(), QStringLiteral("..[x].."));
    QCOMPARE(edit["Cut"]->toolTip(), QStringLiteral("..[x].. -> C"));
    QCOMPARE(edit["Copy"]->toolTip(), QStringLiteral("[..] -> C"));
    QCOMPARE(edit["Insert"]->toolTip(), QStringLiteral("..|C.."));
    QCOMPARE(edit["Fade In"]->toolTip(), QStringLiteral("x[/].."));
    QCOMPARE(edit["Fade Out"]->toolTip(), QStringLiteral("..[\\]x"));
    QCOMPARE(edit["Revert"]->toolTip(), QStringLiteral("to original file"));
    for (QAction *a : e->editMenuWidget()->actions())
        QVERIFY(a->isSeparator() || a->isShortcutVisibleInContextMenu());
    // With nothing edited: no Undo, Redo, Insert or Revert.
    QVERIFY(!edit["Undo (-1)"]->isVisible() && !edit["Redo (0)"]->isVisible());
    QVERIFY(!edit["Insert"]->isVisible() && !edit["Revert"]->isVisible());

    // Transport keys, shown as the buttons' tool tips.
    const QList<QPair<QPushButton *, QString>> tips { { ui->SetStart, "Home" },
        { ui->SetEnd, "End" }, { ui->Previous, "[" }, { ui->Next, "]" }, { ui->KickFwd, "Right" },
        { ui->KickBack, "Left" }, { ui->FFwd, "F" }, { ui->Rew, "R" }, { ui->Stop, "" },
        { ui->Play, "" }, { ui->ZoomIn, portable(QKeySequence(QKeySequence::ZoomIn)) },
        { ui->ZoomOut, portable(QKeySequence(QKeySequence::ZoomOut)) } };
    for (const auto &t : tips) {
        QCOMPARE(t.first->toolTip(), t.second);
        // One action for each button: a second one would mean that a key was attached twice.
        QCOMPARE(t.first->actions().size(), 1);
        QCOMPARE(portable(t.first->actions().first()->shortcut()), t.second);
    }

    // Done and Accept.
    QCOMPARE(ui->DoneEdit->defaultAction(), e->doneAction());
    QCOMPARE(e->doneAction()->text(), QStringLiteral("Done"));
    QCOMPARE(ui->toolApplyLevel->defaultAction(), e->acceptAction());
    QCOMPARE(e->acceptAction()->text(), QStringLiteral("Accept"));
    QCOMPARE(e->acceptAction()->toolTip(), QStringLiteral("[---]"));
    // The upload entries appear only when switched on.
    QAction *ftp = e->publishMenuWidget()->actions().at(0);
    QAction *aft = e->publishMenuWidget()->actions().at(1);
    QVERIFY(!ftp->isVisible() && !aft->isVisible());
    e->setFTP(true);
    e->setAFT(true);
    QVERIFY(ftp->isVisible() && aft->isVisible());
    e->setFTP(false);
    QVERIFY(!ftp->isVisible());

    // "Open" asks the live panel's file dialog; FTP sends the file when no level is pending.
    QSignalSpy open(e.get(), &Edit::ChooseNewFile);
    e->fileMenuWidget()->actions().at(0)->trigger();
    QCOMPARE(open.count(), 1);
    const QString f = folder(QStringLiteral("Menus"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 1000, 0.5));
    QVERIFY(load(e.get(), take));
    QSignalSpy upload(e.get(), &Edit::OpenFTP);
    e->setFTP(true);
    ftp->trigger();
    QCOMPARE(upload.count(), 1);
    QCOMPARE(upload.at(0), (QVariantList { take, 0 }));
    // A level that has been moved but not accepted holds the upload back: the second trigger
    // leaves the count at 1 and brings up a warning instead of the signal.
    ui->sliderAdjustLevel->setValue(-3);
    ftp->trigger();
    QCOMPARE(upload.count(), 1);
    // The box may appear after trigger() has returned, so the check waits for it. A line holds the
    // title, the number of the icon and the text, separated by "|".
    QTRY_VERIFY(boxes->lines().contains(
        QStringLiteral("Action needed|%1|You have not applied the level-change yet")
            .arg(int(QMessageBox::Warning))));
}

void TestEdit::setPathFolders()
{
    auto e = editor();
    QVERIFY(e);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QVERIFY(QDir().mkpath(music));
    // A null path leads to the music folder. It is created above because the model can only give
    // an index, and so a root, for a folder that exists.
    e->setPath(QString());
    QCOMPARE(e->rootFolder(), music);
    QCOMPARE(e->fileModel()->filePath(e->form()->fileView->rootIndex()), music);
    QCOMPARE(e->currentFile(), music);

    // A folder whose name holds a dot is a folder.
    const QString dotted = folder(QStringLiteral("dir.with.dot"));
    QVERIFY(makeWav(dotted + QStringLiteral("/a.wav"), 500, 0.3));
    e->setPath(dotted);
    QCOMPARE(e->rootFolder(), dotted);
    QCOMPARE(e->fileModel()->filePath(e->form()->fileView->rootIndex()), dotted);
    // A folder gives a root but nothing to edit: no items, and -1 as the focused list, which is
    // also the state nothingLoaded expects after a failed load.
    QCOMPARE(e->itemCount(), 0);
    QCOMPARE(e->focusedList(), -1);

    // A file: its folder becomes the root and the file is loaded.
    const QString other = folder(QStringLiteral("Other"));
    const QString b = other + QStringLiteral("/b.wav");
    QVERIFY(makeWav(b, 500, 0.3));
    e->setPath(b);
    QCOMPARE(e->rootFolder(), other);
    QCOMPARE(e->currentFile(), b);
    QCOMPARE(e->itemCount(), 1);
    // The list shows sound files and playlists only.
    QVERIFY(QFile(other + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly));
    QVERIFY(makeWav(other + QStringLiteral("/c.bwf"), 300, 0.3));
    QVERIFY(makePlaylist(other + QStringLiteral("/list.lpl"), { b }));
    // A folder with ".wav" inside its name but not at its end. It must not appear in the list,
    // which together with notes.txt leaves three rows out of five entries.
    QDir().mkpath(other + QStringLiteral("/sub.wav.d"));
    fileview *model = e->fileModel();
    const QModelIndex root = model->index(other);
    // The model fills in its rows from the event loop, so the count has to be waited for before
    // the names are read.
    QTRY_COMPARE(model->rowCount(root), 3);
    QStringList shown;
    for (int r = 0; r < model->rowCount(root); ++r)
        shown << model->index(r, 0, root).data().toString();
    // The model's order depends on the sorting in force, so the names are sorted before they are
    // compared.
    shown.sort();
    QCOMPARE(shown, QStringList({ "b.wav", "c.bwf", "list.lpl" }));
}

void TestEdit::renameEditsBaseName()
{
    const QString f = folder(QStringLiteral("Rename"));
    const QString take = f + QStringLiteral("/take.1.wav");
    QVERIFY(makeWav(take, 300, 0.3));
    auto e = editor();
    QVERIFY(e);
    e->setPath(f);
    fileview *model = e->fileModel();
    const QModelIndex root = model->index(f);
    QTRY_COMPARE(model->rowCount(root), 1);
    const QModelIndex index = model->index(0, 0, root);
    // Only the last suffix is taken off for editing: "take.1.wav" is offered as "take.1". The
    // rename puts ".wav" back, so the user can neither lose nor change the suffix by typing, and
    // "interview" becomes interview.wav on disk.
    QCOMPARE(index.data(Qt::EditRole).toString(), QStringLiteral("take.1"));
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("take.1.wav"));
    QVERIFY(model->setData(index, QStringLiteral("interview"), Qt::EditRole));
    QVERIFY(QFile::exists(f + QStringLiteral("/interview.wav")));
    QVERIFY(!QFile::exists(take));
    // A companion video shows the video icon.
    QVERIFY(QFile(f + QStringLiteral("/interview.mp4")).open(QIODevice::WriteOnly));
    const QModelIndex renamed = model->index(f + QStringLiteral("/interview.wav"));
    QTRY_VERIFY(renamed.isValid());
    const QIcon icon = renamed.data(Qt::DecorationRole).value<QIcon>();
    // QIcon has no comparison, so both icons are drawn at the same size and compared as images.
    QCOMPARE(icon.pixmap(16, 16).toImage(),
        QIcon(QStringLiteral(":/mime_video")).pixmap(16, 16).toImage());
}

void TestEdit::sortSurvivesReopening()
{
    const QString f = folder(QStringLiteral("Sorted"));
    {
        auto e = editor();
        QVERIFY(e);
        // The default: date, newest first.
        QCOMPARE(e->form()->fileView->header()->sortIndicatorSection(), 3);
        QCOMPARE(e->form()->fileView->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        e->setPath(f);
        e->form()->fileView->sortByColumn(0, Qt::AscendingOrder);
    }
    QCOMPARE(settings().value(QStringLiteral("Editor/sortColumn")).toInt(), 0);
    // Qt::AscendingOrder has the value 0. It differs from the default order, as column 0 differs
    // from the default column 3, so the second editor can only come up this way if it read the
    // stored values.
    QCOMPARE(settings().value(QStringLiteral("Editor/sortOrder")).toInt(), 0);
    auto again = editor();
    QVERIFY(again);
    again->setPath(f);
    QCOMPARE(again->form()->fileView->header()->sortIndicatorSection(), 0);
    QCOMPARE(again->form()->fileView->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // The editor goes first, so that nothing it might still write stays behind. Without the two
    // removals the later tests would open with this order instead of the default.
    again.reset();
    settings().remove(QStringLiteral("Editor/sortColumn"));
    settings().remove(QStringLiteral("Editor/sortOrder"));
}

void TestEdit::maximisedStoresNoGeometry()
{
    // Earlier tests have opened and closed editors, so the keys are removed first; otherwise the
    // check that they are absent would judge old values.
    settings().remove(QStringLiteral("Geometry/Editor"));
    settings().remove(QStringLiteral("Geometry/CSplitter6"));
    {
        auto e = editor();
        QVERIFY(e);
        e->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        QVERIFY(e->isMaximized());
        // Closing while maximised must leave both keys alone. If the full-screen size were stored,
        // the next editor would open at that size as a normal window.
        e->closeWindow();
    }
    QVERIFY(!settings().contains(QStringLiteral("Geometry/Editor")));
    QVERIFY(!settings().contains(QStringLiteral("Geometry/CSplitter6")));
    {
        auto e = editor();
        QVERIFY(e);
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        e->resize(700, 450);
        e->closeWindow();
    }
    QVERIFY(settings().contains(QStringLiteral("Geometry/CSplitter6")));
    const QRect stored = settings().value(QStringLiteral("Geometry/Editor")).toRect();
    QCOMPARE(stored.width(), 700);
    // The width has to match exactly, while the height is only bounded from below, so the window
    // may come out taller than the 450 that was asked for.
    QVERIFY(stored.height() >= 450);
    // The next editor comes back there.
    auto e = editor();
    QVERIFY(e);
    // Checked before the window is shown: the place is already restored when the editor is made,
    // and it is the same rectangle that was stored.
    QCOMPARE(e->windowRect(), stored);
}

void TestEdit::keyCommands()
{
    const QString f = folder(QStringLiteral("Keys"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    // A bare editor: its play and stop signals reach nobody, so no panel reports back. The test
    // sets the state by hand, with DisableEditWindow for playing and EditStopped for stopped.
    auto e = std::make_unique<Edit>();
    QVERIFY(load(e.get(), take));
    QSignalSpy play(e.get(), &Edit::EditPlay);
    QSignalSpy stop(e.get(), &Edit::EditStop);
    e->form()->env->SetCurrentTime(500);
    // KeyCmdEvent answers 1 when the key is the editor's, even if there was nothing to do, 0 when
    // it leaves the key to others, as with Mic and Record, and -1 when a line edit has the focus.
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Play, nullptr), 1);
    QCOMPARE(play.count(), 1);
    // The signal carries the cursor in milliseconds, so playing starts at the cursor and not at
    // the beginning of the file.
    QCOMPARE(play.at(0).at(0).toLongLong(), 500);
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Stop, nullptr), 1);
    QCOMPARE(stop.count(), 1);
    // Play/Pause: plays while stopped, stops while playing.
    e->EditStopped();
    QCOMPARE(e->KeyCmdEvent(KeyCmd::PlayPause, nullptr), 1);
    QCOMPARE(play.count(), 2);
    // Puts the editor in its playing state, so the same key that raised play to 2 now raises stop
    // to 2 and leaves play alone.
    e->DisableEditWindow();
    QCOMPARE(e->KeyCmdEvent(KeyCmd::PlayPause, nullptr), 1);
    QCOMPARE(stop.count(), 2);
    QCOMPARE(play.count(), 2);
    e->EditStopped();
    // At the end of the file Play does nothing, but the key is the editor's.
    e->form()->env->SetCurrentTime(2000);
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Play, nullptr), 1);
    QCOMPARE(play.count(), 2);
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Mic, nullptr), 0);
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Record, nullptr), 0);
    // Typing in a line edit is not taken.
    auto *line = new QLineEdit(e.get());
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    e->activateWindow();
    line->setFocus();
    QTRY_COMPARE(e->focusWidget(), line);
    // The cursor goes back to the start, where there is something to play. The unchanged counts
    // below are then due to the focus in the line edit and not to the end of the file.
    e->form()->env->SetCurrentTime(0);
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Play, nullptr), -1);
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Stop, nullptr), -1);
    QCOMPARE(play.count(), 2);
    QCOMPARE(stop.count(), 2);
}

void TestEdit::loadsStoredSelection()
{
    const QString f = folder(QStringLiteral("Parts"));
    const QString take = f + QStringLiteral("/take.1.wav");
    // The last two numbers are the stored selection in frames. At 48000 frames a second and 20 ms
    // for each envelope point, a point is 960 frames, so 24000 becomes point 25, 72000 becomes
    // point 75, and the 2000 ms make 100 points.
    QVERIFY(makeWav(take, 2000, 0.5, 24000, 72000));
    const QByteArray before = sha(take);
    auto e = std::make_unique<Edit>();
    // The spy is set up before the load, because the length is announced while the file is being
    // loaded.
    QSignalSpy length(e->form()->env, &Envelope::NewLength);
    QVERIFY(load(e.get(), take));
    QCOMPARE(e->itemCount(), 1);
    QCOMPARE(e->focusedList(), 0);
    QCOMPARE(e->currentItemFile(), take);
    // The label cuts at the first dot, so "take.1.wav" reads "take", unlike the name offered for
    // renaming, which keeps "take.1".
    QCOMPARE(e->form()->filename->text(), QStringLiteral("take"));
    Envelope *env = e->form()->env;
    QCOMPARE(env->count(), 100);
    QCOMPARE(env->selectionStart(), 25);
    QCOMPARE(env->selectionEnd(), 75);
    QVERIFY(!length.isEmpty());
    // The selection is 48000 frames or 1000 ms long, and the signal gives it with a negative sign.
    QCOMPARE(length.last().at(0).toLongLong(), -1000);
    // The cursor is put at the start of the stored selection rather than at the start of the file.
    QCOMPARE(env->currentPoint(), 25);
    // The levels came with the file: a half-scale square wave.
    const int loudest = *std::max_element(env->points().begin(), env->points().end());
    QVERIFY2(loudest > 110 && loudest < 140, qPrintable(QString::number(loudest)));
    QVERIFY(e->form()->Playlistview->isHidden());
    QVERIFY(e->fileMenuWidget()->actions().at(5)->isEnabled()); // Create playlist
    // Position 3 in the publish menu is Render and position 7 in the file menu is Rename,
    // separators included.
    for (QAction *a :
        { e->publishMenuWidget()->actions().at(3), e->fileMenuWidget()->actions().at(7) })
        QVERIFY(a->isEnabled()); // Render, Rename
    // Loading read the file and wrote nothing into it.
    QCOMPARE(sha(take), before);
}

void TestEdit::loadsPlaylist()
{
    const QString f = folder(QStringLiteral("Lists"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(makeWav(a, 1000, 0.2));
    QVERIFY(makeWav(b, 3000, 0.4));
    const QString list = f + QStringLiteral("/show.lpl");
    // The second list holds the friendly names. An empty one makes the row fall back on the file
    // name, so the rows read "a.wav" and "Second".
    QVERIFY(makePlaylist(list, { a, b }, { QString(), QStringLiteral("Second") }));
    auto e = std::make_unique<Edit>();
    // Index 5 lies beyond a list of two items. The editor falls back to the last one, item 1,
    // instead of refusing the list or reading past its end.
    e->newfileselected(list, 5);
    QCOMPARE(e->currentFile(), list);
    QCOMPARE(e->itemCount(), 2);
    QCOMPARE(e->focusedList(), 1);
    QCOMPARE(e->currentItem(), 1);
    // The current record points into the items themselves and is not a copy, so it is only valid
    // as long as the items stay in place.
    QCOMPARE(e->currentRecord(), &e->items()[1]);
    QCOMPARE(e->currentItemFile(), b);
    QCOMPARE(e->form()->filename->text(), QStringLiteral("show"));
    PlaylistModel *rows = e->playlistModel();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->item(0)->text(), QStringLiteral("a.wav"));
    QCOMPARE(rows->item(1)->text(), QStringLiteral("Second"));
    QCOMPARE(rows->item(1)->data(PlaylistModel::kPathRole).toString(), b);
    // A row that does not accept drops can only have others dropped between it and its neighbours,
    // so dragging reorders the list and does not overwrite an entry.
    QVERIFY(!(rows->item(0)->flags() & Qt::ItemIsDropEnabled));
    QCOMPARE(rows->findPath(b), 1);
    QCOMPARE(rows->findFriendlyName(QStringLiteral("Second")), 1);
    QVERIFY(!e->form()->Playlistview->isHidden());
    QCOMPARE(e->form()->Playlistview->currentIndex().row(), 1);
    // For a playlist this entry is hidden altogether, while with nothing loaded it is visible but
    // disabled, as nothingLoaded checks.
    QVERIFY(!e->fileMenuWidget()->actions().at(5)->isVisible()); // Create playlist
    QCOMPARE(e->form()->env->count(), 150);
    QCOMPARE(e->items()[0].totalFrames, 48000);
}

void TestEdit::nothingLoaded_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("gone.wav");
    QTest::newRow("other suffix") << QStringLiteral("song.mp3");
    QTest::newRow("empty playlist") << QStringLiteral("empty.lpl");
    QTest::newRow("folder") << QStringLiteral("folder.wav");
}

void TestEdit::nothingLoaded()
{
    QFETCH(QString, name);
    const QString f = folder(QStringLiteral("Nothing"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 1000, 0.5));
    // Real sound data under a suffix the editor does not take, so it is the name and not the
    // content that turns the file away.
    QVERIFY(makeWav(f + QStringLiteral("/song.mp3"), 1000, 0.5));
    QVERIFY(QFile(f + QStringLiteral("/empty.lpl")).open(QIODevice::WriteOnly));
    // A folder that carries a sound file's suffix, the reverse of the dotted folder in
    // setPathFolders.
    QDir().mkpath(f + QStringLiteral("/folder.wav"));
    auto e = std::make_unique<Edit>();
    // A good file is loaded first. The checks below then show that a failed load clears what was
    // there, rather than that a new editor starts out empty.
    QVERIFY(load(e.get(), take));
    e->newfileselected(f + QLatin1Char('/') + name, 0);
    QCOMPARE(e->itemCount(), 0);
    QCOMPARE(e->focusedList(), -1);
    QVERIFY(e->form()->filename->text().isEmpty());
    QCOMPARE(e->form()->env->count(), 0);
    QVERIFY(e->form()->env->shownFile() == nullptr);
    QVERIFY(e->form()->Playlistview->isHidden());
    QAction *create = e->fileMenuWidget()->actions().at(5);
    QVERIFY(create->isVisible() && !create->isEnabled());
    QVERIFY(!e->publishMenuWidget()->actions().at(3)->isEnabled()); // Render
    QVERIFY(!e->fileMenuWidget()->actions().at(8)->isEnabled()); // Delete file
    // Nothing to play or edit.
    QSignalSpy play(e.get(), &Edit::EditPlay);
    // The key still counts as taken, but no play signal follows.
    QCOMPARE(e->KeyCmdEvent(KeyCmd::Play, nullptr), 1);
    QCOMPARE(play.count(), 0);
    // With no item to edit the commit is refused and returns false.
    QVERIFY(!e->commitEdit(render(500, 0.1)));
}

void TestEdit::dragDuringLoad()
{
    const QString f = folder(QStringLiteral("Drag"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    const QString c = f + QStringLiteral("/c.wav");
    QVERIFY(makeWav(a, 2000, 0.5));
    QVERIFY(makeWav(b, 4000, 0.5, 0, 96000));
    QVERIFY(makeWav(c, 3000, 0.5));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { a, c }));
    auto e = std::make_unique<Edit>();
    // The window has to be laid out, because the drag is placed at a quarter and three quarters of
    // the envelope's real width.
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    // The second item of a playlist is shown: its record goes when the next file comes.
    e->newfileselected(list, 1);
    QCOMPARE(e->currentRecord(), &e->items()[1]);
    Envelope *env = e->form()->env;
    // A drag that is still in the queue when the next file arrives.
    const QPoint from(env->width() / 4, 20), to(env->width() * 3 / 4, 20);
    // The events are only queued here and not handled. postEvent takes ownership of them, so they
    // must be made with new. No release follows, so the button is still down when the next file
    // arrives.
    QCoreApplication::postEvent(env,
        new QMouseEvent(QEvent::MouseButtonPress, QPointF(from), QPointF(env->mapToGlobal(from)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    for (int x = from.x() + 5; x <= to.x(); x += 20)
        QCoreApplication::postEvent(env,
            new QMouseEvent(QEvent::MouseMove, QPointF(x, 20),
                QPointF(env->mapToGlobal(QPoint(x, 20))), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier));
    // The queued drag is handled in the course of this load. The envelope must let go of the old
    // record before the items are replaced, or the mouse moves would write into a playlist record
    // that no longer exists.
    QVERIFY(load(e.get(), b));
    // The drag went into the new file's records.
    QCOMPARE(env->shownFile(), &e->items()[0]);
    QCOMPARE(env->count(), 200);
    QVERIFY(env->selectionEnd() > env->selectionStart());
    // The end of the dragged selection was written back in frames, at 960 frames a point; a
    // selection ending at point 150, for example, would give 144000.
    QCOMPARE(e->items()[0].parts[0].end, qint64(env->selectionEnd()) * 960);
}

void TestEdit::reloadHeldDuringRender()
{
    const QString f = folder(QStringLiteral("Held"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(makeWav(a, 2000, 0.5));
    QVERIFY(makeWav(b, 1000, 0.5));
    auto e = std::make_unique<Edit>();
    QVERIFY(load(e.get(), a));
    // With 1, an edit is kept without a question when the file is left, so the held load can go
    // through without a box.
    settings().setValue(QStringLiteral("Options/onLeavingEditor"), 1);
    // The address of the items shows whether they were replaced during the render; a reload would
    // normally move them.
    const FileToPublish *records = e->items().data();
    bool sawRendering = false;
    QByteArray rendered;
    // The function cannot use QVERIFY, because it has to return a bool. It notes what it sees and
    // returns false when something is wrong, which makes the commit fail and shows up in ok.
    const bool ok = e->commitEdit([&](const QString &out) {
        sawRendering = e->rendering();
        // A load that arrives while the render runs is held back.
        e->newfileselected(b, 0);
        const bool untouched = e->currentFile() == a && e->items().data() == records;
        if (!untouched || !makeWav(out, 1500, 0.2))
            return false;
        rendered = sha(out);
        return true;
    });
    QVERIFY(sawRendering);
    QVERIFY(ok);
    QVERIFY(!e->rendering());
    // Then it is loaded: the edit of a is kept (setting 1), b is shown.
    QCOMPARE(e->currentFile(), b);
    QCOMPARE(e->itemCount(), 1);
    QVERIFY(e->workingCopy().isEmpty());
    QCOMPARE(sha(a), rendered);
}

void TestEdit::editsGoToTheWorkingCopy()
{
    const QString f = folder(QStringLiteral("Working"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    const QByteArray original = sha(take);
    auto e = editor();
    QVERIFY(e);
    e->setPath(f);
    // The file is chosen through the panel and not loaded directly, because the checks below need
    // the controller to have it as its play file.
    QVERIFY(choose(e.get(), take));
    QVERIFY(e->commitEdit(render(1000, 0.25)));
    // The original is untouched; the copy is in the editor's own folder, mode 0700.
    QCOMPARE(sha(take), original);
    const QString copy = e->workingCopy();
    QVERIFY(!copy.isEmpty());
    QCOMPARE(QFileInfo(copy).absolutePath(), e->privateFolder());
    const QFileDevice::Permissions mode = QFileInfo(e->privateFolder()).permissions();
    QVERIFY(
        mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // In Qt's permission flags the lowest two hex digits are the rights of the group and of
    // others, so the mask 0x0077 leaves nothing over when the folder belongs to its owner alone.
    QCOMPARE(int(mode & 0x0077), 0);
    QVERIFY(!e->privateFolder().contains(QLatin1String("TeskShared")));
    QVERIFY(e->hasUnsavedEdits());
    // The undo list also holds the state before the first edit, so one edit makes two entries and
    // two edits make three.
    QCOMPARE(e->undo().count(), 2);
    // The reload came back: the editor shows the edit, the engine reads the working copy,
    // the live panel keeps the original's name.
    QTRY_COMPARE(e->form()->env->count(), 50);
    QCOMPARE(e->currentFile(), take);
    QCOMPARE(ctl->playFileName, take);
    QCOMPARE(QString::fromLocal8Bit(ctl->playList.at(0).path), copy);
    QCOMPARE(ctl->playFileDisplayName(), QStringLiteral("take"));
    // The live panel shows and stores the original.
    QCOMPARE(settings().value(QStringLiteral("Files/Play")).toString(), take);
    QCOMPARE(panel->findChild<QPushButton *>(QStringLiteral("PlayFile"))->text(),
        QStringLiteral("take"));
    // The controller has the length of the edit, 1000 ms or 48000 frames; the original would give
    // 96000.
    QCOMPARE(ctl->playList.at(0).totalFrames, 48000);
    // The editor plays through the panel: the engine gets the working copy.
    QSignalSpy played(e.get(), &Edit::EditPlay);
    e->form()->env->SetCurrentTime(0);
    e->on_Play_pressed();
    QCOMPARE(played.count(), 1);
    QVERIFY(startedPlaying(log));
    QCOMPARE(QString::fromLocal8Bit(log.lastPlay.files[0].path), copy);
    e->on_Stop_pressed();
    QTRY_VERIFY(!e->isPlaying());
}

void TestEdit::undoRedoAndMenu()
{
    const QString f = folder(QStringLiteral("Undo"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    const QByteArray original = sha(take);
    auto e = editor();
    QVERIFY(e);
    e->setPath(take);
    QVERIFY(e->commitEdit(render(1500, 0.25)));
    const QByteArray first = sha(e->workingCopy());
    QVERIFY(e->commitEdit(render(1000, 0.1)));
    const QByteArray second = sha(e->workingCopy());
    QList<QAction *> edit = e->editMenuWidget()->actions();
    // The actions stay the same objects while their texts change with the undo list, so the
    // pointers can be kept through the whole test.
    QAction *undo = edit.at(0), *redo = edit.at(1), *revert = edit.last();
    QCOMPARE(e->undo().count(), 3);
    // Three states with the last one shown leave two steps back. Two undos later the texts have
    // changed places: no step back and "Redo (2)".
    QCOMPARE(undo->text(), QStringLiteral("Undo (2)"));
    QVERIFY(undo->isVisible() && revert->isVisible() && !redo->isVisible());
    undo->trigger();
    QCOMPARE(sha(e->workingCopy()), first);
    undo->trigger();
    // Even after all steps back the editor still works on its copy, which now has the content of
    // the original. Revert therefore stays visible although Undo is gone.
    QCOMPARE(sha(e->workingCopy()), original);
    QVERIFY(!undo->isVisible());
    QCOMPARE(redo->text(), QStringLiteral("Redo (2)"));
    QVERIFY(redo->isVisible() && revert->isVisible());
    redo->trigger();
    QCOMPARE(sha(e->workingCopy()), first);
    redo->trigger();
    QCOMPARE(sha(e->workingCopy()), second);
    QVERIFY(!redo->isVisible());
    QTRY_COMPARE(e->form()->env->count(), 50);
    QCOMPARE(sha(take), original);
}

void TestEdit::reloadReturnsToEditedItem()
{
    const QString f = folder(QStringLiteral("ItemEdit"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(makeWav(a, 1000, 0.2));
    QVERIFY(makeWav(b, 3000, 0.4));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { a, b }));
    const QByteArray originalB = sha(b);
    auto e = editor();
    QVERIFY(e);
    e->setPath(list);
    // setPath starts the list at its first item; this second call moves to item 1, so that the
    // edited item differs from the one the controller starts with.
    e->newfileselected(list, 1);
    QCOMPARE(e->currentItem(), 1);
    QSignalSpy loads(ctl.get(), &CLiveLib::NewPlayFileEditor);
    QVERIFY(e->commitEdit(render(2000, 0.3)));
    // The controller restarts the list at item 0; the editor stays on the edited item.
    QTRY_COMPARE(loads.count(), 1);
    // The second argument of the signal is the item, and the controller says 0. If the editor
    // followed it, the user would be taken to a.wav after editing b.wav.
    QCOMPARE(loads.at(0).at(1).toInt(), 0);
    QCOMPARE(e->currentItem(), 1);
    QCOMPARE(e->currentItemFile(), b);
    QCOMPARE(ctl->playIndex, 1);
    QCOMPARE(e->undo().count(), 2);
    // A reload of the same list after an edit does not count as leaving the file, so no question
    // comes up and the undo list keeps its two entries.
    QVERIFY(boxes->boxes.isEmpty());
    QCOMPARE(e->form()->env->count(), 100);
    QCOMPARE(sha(b), originalB);
    // The engine reads the edited item from its copy and the other item from its file.
    QCOMPARE(QString::fromLocal8Bit(ctl->playList.at(0).path), a);
    QCOMPARE(QString::fromLocal8Bit(ctl->playList.at(1).path), e->workingCopy());
}

void TestEdit::leaving_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("done");
    // NoButton stands for a row in which no question is expected, not for an answer that is given.
    const int none = QMessageBox::NoButton;
    QTest::newRow("0 reverts") << 0 << none << false << 0 << "Revert";
    QTest::newRow("1 keeps") << 1 << none << true << 1 << "Save";
    QTest::newRow("5 keeps") << 5 << none << true << 5 << "Done";
    QTest::newRow("2 Yes") << 2 << int(QMessageBox::Yes) << true << 2 << "Done";
    // The "to All" answers also change the setting: Yes to All stores 1 and No to All stores 0, so
    // the next leave no longer asks. The plain answers leave 2 in place. The button's text follows
    // the stored value afterwards: 1 reads "Save", 0 reads "Revert", and 2 and 5 read "Done".
    QTest::newRow("2 Yes to All") << 2 << int(QMessageBox::YesToAll) << true << 1 << "Save";
    QTest::newRow("2 No") << 2 << int(QMessageBox::No) << false << 2 << "Done";
    QTest::newRow("2 No to All") << 2 << int(QMessageBox::NoToAll) << false << 0 << "Revert";
}

void TestEdit::leaving()
{
    QFETCH(int, setting);
    QFETCH(int, answer);
    QFETCH(bool, kept);
    QFETCH(int, stored);
    QFETCH(QString, done);
    const QString f = folder(QStringLiteral("Leave"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    const QByteArray original = sha(take);
    settings().setValue(QStringLiteral("Options/onLeavingEditor"), setting);
    auto e = editor();
    QVERIFY(e);
    e->setPath(take);
    QVERIFY(e->commitEdit(render(1000, 0.25)));
    const QString copy = e->workingCopy();
    const QByteArray edited = sha(copy);
    // If both had the same content, the check of what was kept could not tell a saved edit from a
    // reverted one.
    QVERIFY(edited != original);
    if (answer != QMessageBox::NoButton)
        boxes->answers << QMessageBox::StandardButton(answer);
    QSignalSpy hidden(e.get(), &Edit::hideme);
    e->doneAction()->trigger();
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(boxes->questions(), answer != QMessageBox::NoButton ? 1 : 0);
    if (answer != QMessageBox::NoButton)
        QCOMPARE(boxes->lines().first(),
            QStringLiteral("Closing Editor|%1|Save the changes on closing the Editor?")
                .arg(int(QMessageBox::Question)));
    QCOMPARE(sha(take), kept ? edited : original);
    QCOMPARE(settings().value(QStringLiteral("Options/onLeavingEditor")).toInt(), stored);
    QCOMPARE(e->doneAction()->text(), done);
    // Nothing is left to save, the copy is gone and the engine reads the original again.
    QVERIFY(!e->hasUnsavedEdits());
    QVERIFY(e->undo().isEmpty());
    QVERIFY(!QFile::exists(copy));
    // The controller gets its file back by way of the event loop, so this is waited for. Both
    // outcomes end the same way: the engine reads the file under its own name, whether it holds
    // the edit or the old content.
    QTRY_COMPARE(QString::fromLocal8Bit(ctl->playList.at(0).path), take);
    QCOMPARE(ctl->playFileName, take);
    // A second leave has nothing to ask.
    e->closeWindow();
    QCOMPARE(boxes->questions(), answer != QMessageBox::NoButton ? 1 : 0);
    QCOMPARE(sha(take), kept ? edited : original);
}

void TestEdit::failedSaveKeepsTheEdits()
{
    // The recording on a file system with no room for its edited version.
    SmallFileSystem small(folder(QStringLiteral("Small")), 256);
    if (!small.mounted())
        QSKIP("needs root and tmpfs to fill a file system");
    const QString take = small.path() + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 1500, 0.5)); // 144 KB
    const QByteArray original = sha(take);
    settings().setValue(QStringLiteral("Options/onLeavingEditor"), 1);
    auto e = editor();
    QVERIFY(e);
    e->setPath(take);
    // The edit itself succeeds, because the working copy lies in the editor's private folder and
    // not beside the take. At 1200 of 1500 ms it needs about 115 KB, less than the take, so room
    // only runs out when the old and the new version are on the small file system together.
    QVERIFY(e->commitEdit(render(1200, 0.25)));
    QSignalSpy hidden(e.get(), &Edit::hideme);
    e->doneAction()->trigger();
    QTRY_COMPARE(boxes->boxes.size(), 1);
    QVERIFY(boxes->boxes.first().text.startsWith(QLatin1String("The changes could not be saved")));
    QCOMPARE(hidden.count(), 0);
    QCOMPARE(sha(take), original);
    QVERIFY(e->hasUnsavedEdits());
    QVERIFY(QFile::exists(e->workingCopy()));
    // The failed save leaves no half-written file behind.
    QCOMPARE(QDir(small.path()).entryList(QDir::Files), QStringList { QStringLiteral("take.wav") });
    // Closing the window does not lose them either; reverting lets the editor go.
    QCloseEvent close;
    // The event is sent directly so that its flag can be read afterwards. A close event starts out
    // accepted; the editor has to refuse it to stay open.
    QApplication::sendEvent(e.get(), &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(e->hasUnsavedEdits());
    settings().setValue(QStringLiteral("Options/onLeavingEditor"), 0);
    e->doneAction()->trigger();
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(sha(take), original);
    QVERIFY(!e->hasUnsavedEdits());
    // The editor is destroyed and the queued events are delivered while the small file system
    // still exists.
    e.reset();
    QCoreApplication::processEvents();
}

void TestEdit::changeOfFileKeepsOrReverts()
{
    const QString f = folder(QStringLiteral("Switch"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(makeWav(a, 2000, 0.5));
    QVERIFY(makeWav(b, 1000, 0.5));
    const QByteArray originalA = sha(a);
    auto e = editor();
    QVERIFY(e);
    // 0 has to come first: it leaves a.wav as it was, while 1 puts the edit of 600 ms into it,
    // after which originalA no longer describes the file.
    for (int setting : { 0, 1 }) {
        settings().setValue(QStringLiteral("Options/onLeavingEditor"), setting);
        e->setPath(a);
        e->newfileselected(a, 0);
        QVERIFY(e->commitEdit(render(600, 0.1)));
        const QByteArray edited = sha(e->workingCopy());
        QTRY_COMPARE(e->form()->env->count(), 30);
        e->newfileselected(b, 0);
        QCOMPARE(sha(a), setting == 0 ? originalA : edited);
        QVERIFY(e->undo().isEmpty());
        // In both cases the change of file ends the edits: nothing of a.wav can be undone while
        // b.wav is shown.
        QVERIFY(e->workingCopy().isEmpty());
    }
    QVERIFY(boxes->boxes.isEmpty());
}

void TestEdit::revertKeyAsks()
{
    const QString f = folder(QStringLiteral("Escape"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    auto e = editor();
    QVERIFY(e);
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    // Without edits Escape neither closes nor asks.
    QTest::keyClick(e.get(), Qt::Key_Escape);
    QVERIFY(e->isVisible());
    e->setPath(take);
    QVERIFY(e->commitEdit(render(1000, 0.2)));
    QTRY_COMPARE(e->form()->env->count(), 50);
    e->activateWindow();
    // Shortcuts only work in the active window. The question box takes the activation away, so it
    // is asked for again before the next key.
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    boxes->answers << QMessageBox::No;
    QTest::keyClick(e.get(), Qt::Key_Escape);
    QTRY_COMPARE(boxes->questions(), 1);
    QVERIFY(e->hasUnsavedEdits());
    QVERIFY(e->isVisible());
    boxes->answers << QMessageBox::Yes;
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    QTest::keyClick(e.get(), Qt::Key_Escape);
    QTRY_COMPARE(boxes->questions(), 2);
    QVERIFY(!e->hasUnsavedEdits());
    QVERIFY(e->isVisible());
    // Back to the 100 points of the original 2000 ms; the edit had 50.
    QTRY_COMPARE(e->form()->env->count(), 100);
}

void TestEdit::killedProcessLeavesOriginal()
{
    const QString f = folder(QStringLiteral("Killed"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    const QByteArray original = sha(take);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(env);
    // The child is this same program, started with the arguments that main() looks for. It gets a
    // settings folder of its own, so that it does not mix with the parent's.
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--edit-and-wait"), take, dir.filePath(QStringLiteral("child")) });
    QVERIFY(child.waitForStarted());
    QByteArray out;
    // The macro evaluates its condition again and again, so the output is added to what came
    // before and may arrive in pieces. A child that gives up returns without printing a line, and
    // the wait then ends in a timeout.
    QTRY_VERIFY_WITH_TIMEOUT((out += child.readAllStandardOutput()).contains('\n'), 20000);
    const QString copy = QString::fromLocal8Bit(out.trimmed());
    // An absolute path is expected; other output on the first line would fail here with its text
    // shown.
    QVERIFY2(copy.startsWith(QLatin1Char('/')), out.constData());
    QVERIFY(QFile::exists(copy));
    // Shows that the edit had really been made when the child was killed; otherwise an unchanged
    // original would prove nothing.
    QVERIFY(sha(copy) != original);
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(sha(take), original);
    // A killed editor cannot remove its private folder, so the test does it.
    QDir(QFileInfo(copy).absolutePath()).removeRecursively();
}

void TestEdit::twoEditorsKeepTheirCopies()
{
    const QString f = folder(QStringLiteral("Two"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(makeWav(a, 2000, 0.5));
    QVERIFY(makeWav(b, 2000, 0.5));
    auto first = std::make_unique<Edit>();
    QVERIFY(load(first.get(), a));
    QVERIFY(first->commitEdit(render(1000, 0.2)));
    const QString copyA = first->workingCopy();
    const QByteArray editedA = sha(copyA);
    // A second editor over the same settings folder.
    auto second = std::make_unique<Edit>();
    // A new editor must get a folder of its own and must not clear away that of another editor
    // that is still open.
    QVERIFY(second->privateFolder() != first->privateFolder());
    QVERIFY(QFile::exists(copyA));
    QVERIFY(load(second.get(), b));
    QVERIFY(second->commitEdit(render(500, 0.1)));
    QCOMPARE(sha(copyA), editedA);
    QCOMPARE(first->undo().count(), 2);
    second.reset();
    QCOMPARE(sha(copyA), editedA);
    // The name is fetched before the editor is destroyed. Its folder goes with it, whereas the end
    // of the second editor left this one alone.
    const QString folderA = first->privateFolder();
    first.reset();
    QVERIFY(!QFileInfo::exists(folderA));
}

void TestEdit::mainWindowWiring()
{
    const QString f = folder(QStringLiteral("Wired"));
    const QString take = f + QStringLiteral("/take.wav");
    QVERIFY(makeWav(take, 2000, 0.5));
    auto e = editor();
    QVERIFY(e);
    e->setPath(f);
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    // A click in the file list: the panel selects the file, the controller reports it back
    // and only then the editor loads it.
    fileview *model = e->fileModel();
    QTRY_VERIFY(model->index(take).isValid());
    QSignalSpy newFile(e.get(), &Edit::NewPlayFile);
    // Emitting the view's signal stands in for a mouse click and does not depend on where the row
    // is drawn. The index has to be valid first, which is the case once the model has read the
    // folder.
    emit e->form()->fileView->clicked(model->index(take));
    QCOMPARE(newFile.count(), 1);
    // Directly after the click nothing is loaded yet. If the editor loaded the file itself, it
    // could show a file that the panel had refused.
    QCOMPARE(e->itemCount(), 0);
    QTRY_COMPARE(e->currentFile(), take);
    QCOMPARE(e->itemCount(), 1);
    QCOMPARE(e->focusedList(), 0);
    QCOMPARE(ctl->playFileName, take);
    // Play: the panel starts the engine's file player in editor mode at the cursor.
    log.take();
    e->form()->env->SetCurrentTime(1000);
    QTest::mouseClick(e->form()->Play, Qt::LeftButton);
    QVERIFY(e->isPlaying());
    QVERIFY(startedPlaying(log));
    QCOMPARE(log.lastPlay.startMs, 1000);
    // While playing, the file list and the control buttons are locked, so the file cannot be
    // changed or edited under the player. Stop unlocks them again.
    QVERIFY(!e->form()->fileView->isEnabled());
    QVERIFY(!e->form()->controlbuttons->isEnabled());
    // The playing position follows the controller.
    emit ctl->newPlayingSample(1500);
    // 1500 ms at 20 ms a point is point 75.
    QTRY_COMPARE(e->form()->env->currentPoint(), 75);
    // Stop: the panel stops and reports back.
    QTest::mouseClick(e->form()->Stop, Qt::LeftButton);
    QVERIFY(!e->isPlaying());
    QVERIFY(e->form()->fileView->isEnabled());
    // Leaving reaches the controller's show slot; hideme is the main window's.
    QSignalSpy hidden(e.get(), &Edit::hideme);
    e->close();
    QCOMPARE(hidden.count(), 1);
}

// The child of killedProcessLeavesOriginal: edits the file, names the working copy on standard
// output and waits to be killed.
static int editAndWait(const QString &file, const QString &settingsFolder)
{
    QDir().mkpath(settingsFolder);
    // It lies within the folder the parent passed in. The kill prevents its own clean-up, but it
    // then disappears with the parent's temporary folder.
    QTemporaryDir unused(settingsFolder + QStringLiteral("/XXXXXX"));
    if (!useOwnSettings(unused))
        return 3;
    // Not deleted, because destroying the editor would remove the private folder with the working
    // copy that the parent wants to look at.
    auto *e = new Edit();
    e->newfileselected(file, 0);
    if (!e->commitEdit(render(700, 0.1)))
        return 4;
    std::printf("%s\n", e->workingCopy().toLocal8Bit().constData());
    // Standard output goes to a pipe here and is buffered, so without the flush the line would
    // stay in this process and the parent would wait in vain.
    std::fflush(stdout);
    // The event loop keeps the process and its working copy alive until the parent kills it.
    return QCoreApplication::exec();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Looked at before Qt Test gets the arguments, because it would reject this option as unknown.
    // The count of 4 is the program, the option, the file and the settings folder. The
    // QApplication has to exist in both cases, since the child opens an editor too.
    if (argc == 4 && qstrcmp(argv[1], "--edit-and-wait") == 0)
        return editAndWait(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestEdit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_edit.moc"
