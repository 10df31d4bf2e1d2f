// A picture of the audio editor with a playlist open, for review: playlist_screenshots <folder>
// makes a playlist of three recordings, drops one more on the list, selects the second item
// and writes editor-playlist.png to the folder. Exits with 1 when a step does not do what the
// user expects.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cmath>

#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "app/editor/editorwiring.h"
#include "app/editor/envelope.h"
#include "app/live/liveresources.h"
#include "engine/codecs/playlist.h"
#include "engine/core/filepublish.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/editor/editorshots.h"
#include "tests/app/live/livefixture.h"
#include "ui_edit.h"

using editorshots::check;
using editorshots::recording;
using editorshots::save;

// Walks the editor through a playlist's first steps and photographs the result: load a recording,
// make a playlist of it, drop three more files on the list, click the second item. Each step works
// on the state the one before it left, and steps that finish later are awaited by polling the
// editor. Setup failures return at once, but a failed check only clears ok, so the later steps
// still run and print their lines. The exit code is 0 when all checks held, 1 on a failure and 2
// without a folder argument.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: playlist_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    if (!dir.isValid() || !livetest::useOwnSettings(dir))
        return 1;
    livetest::usePixelFont();
    tk::live::useBuiltInResources();
    // Comes before the editor is built, so that the editor starts with the temporary settings and
    // folder in place.
    platform.setInstanceSettings(&livetest::settings(), dir.path());
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl = livetest::makeController(log);
    std::unique_ptr<QWidget> mainWindow;
    StudioWindow *panel = nullptr;
    if (!livetest::showPanel(mainWindow, panel))
        return 1;

    const QString music = dir.filePath(QStringLiteral("Music/Morning Show"));
    QDir().mkpath(music);
    const char *const names[]
        = { "interview_mayor.wav", "street_voices.wav", "weather.wav", "jingle.wav" };
    // The recordings last 12, 18, 24 and 30 seconds, and their seeds 0, 1.3, 2.6 and 3.9 give each
    // a different waveform.
    for (int i = 0; i < 4; ++i)
        if (!recording(music + QLatin1Char('/') + QLatin1String(names[i]), 12 + 6 * i, i * 1.3))
            return 1;

    bool ok = true;
    auto editor = std::make_unique<Edit>();
    // The &= operator does not short-circuit, so check runs and prints its line even when ok is
    // already false.
    ok &= check(connectEditor(editor.get(), panel, ctl.get()), "the editor is wired");
    editor->setPath(music);
    editor->show();
    editor->raise();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        return 1;
    Ui::Edit *ui = editor->form();
    fileview *model = editor->fileModel();
    const QString first = music + QStringLiteral("/interview_mayor.wav");
    // The model may fill in its rows later, so the event loop runs until the path has a valid
    // index.
    ok &= check(QTest::qWaitFor([&] { return model->index(first).isValid(); }),
        "the folder's recordings are listed");

    // Load the first recording, make a playlist of it.
    emit editor->NewPlayFile(first);
    ok &= check(
        QTest::qWaitFor([&] { return editor->currentFile() == first; }), "the recording is loaded");
    ui->fileView->setCurrentIndex(model->index(first));
    // The playlist starts with the loaded recording as its single item and is saved beside it
    // under the given name with .lpl added.
    editor->newPlaylistname(QStringLiteral("Morning Show"), QString());
    const QString list = music + QStringLiteral("/Morning Show.lpl");
    // All three must hold at once: the playlist is the current file, it has its one row and its
    // view is no longer hidden. The limit is 10 seconds instead of qWaitFor's usual 5.
    ok &= check(QTest::qWaitFor(
                    [&] {
                        return editor->currentFile() == list
                            && editor->playlistModel()->rowCount() == 1
                            && !ui->Playlistview->isHidden();
                    },
                    10000),
        "the new playlist is loaded");

    // Drop the other three recordings on the list.
    QList<QUrl> urls;
    // Starts at 1 because the first recording is already in the playlist: 1 item plus 3 dropped
    // makes the 4 rows checked below.
    for (int i = 1; i < 4; ++i)
        urls << QUrl::fromLocalFile(music + QLatin1Char('/') + QLatin1String(names[i]));
    DropList *view = ui->Playlistview;
    // The drag events only point to this object, so it must outlive both sendEvent calls.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(10, 10);
    // A real drag enters the view before it drops, so the same order is kept. sendEvent returns
    // after the event is handled, which lets the rows be counted straight away.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    ok &= check(editor->playlistModel()->rowCount() == 4, "the dropped recordings are items");

    // Select the second item: the waveform shows it.
    QSignalSpy start(editor.get(), &Edit::NewPlaylistStart);
    const QModelIndex second = editor->playlistModel()->index(1, 0);
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the view
    // itself.
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(second).center());
    ok &= check(editor->currentItem() == 1, "the click selects the second item");
    // The emptiness test comes first because last() must not be called on an empty list. Only the
    // latest start counts, since earlier ones may have been recorded too.
    ok &= check(!start.isEmpty() && start.last().at(0).toInt() == 1, "playback starts there");
    ok &= save(editor.get(), out, "playlist");
    // Deletes the editor while the panel and the controller it was wired to still exist.
    editor.reset();
    return ok ? 0 : 1;
}
