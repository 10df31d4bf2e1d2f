// Pictures of the audio editor as a new user would first use it, for review:
// editor_screenshots <folder> opens the editor on a folder of recordings, picks one in the file
// list, drags a selection, zooms in twice and leaves, writing editor-*.png to the folder
// (tools/screenshot-editor.sh). Exits with 1 when a step does not do what the user expects.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cmath>

#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "app/editor/editorwiring.h"
#include "app/editor/envelope.h"
#include "app/live/liveresources.h"
#include "engine/core/filepublish.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/editor/editorshots.h"
#include "tests/app/live/livefixture.h"
#include "ui_edit.h"

using editorshots::check;
using editorshots::recording;
using editorshots::save;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_screenshots <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    if (!dir.isValid() || !livetest::useOwnSettings(dir))
        return 1;
    livetest::usePixelFont();
    tk::live::useBuiltInResources();
    platform.setInstanceSettings(&livetest::settings(), dir.path());
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl = livetest::makeController(log);
    std::unique_ptr<QWidget> mainWindow;
    StudioWindow *panel = nullptr;
    if (!livetest::showPanel(mainWindow, panel))
        return 1;

    const QString music = dir.filePath(QStringLiteral("Music/Morning Show"));
    QDir().mkpath(music);
    const char *const names[] = { "interview_mayor.wav", "street_voices.wav", "weather.wav" };
    for (int i = 0; i < 3; ++i)
        if (!recording(music + QLatin1Char('/') + QLatin1String(names[i]), 20 + 8 * i, i * 1.3))
            return 1;

    bool ok = true;
    auto editor = std::make_unique<Edit>();
    ok &= check(connectEditor(editor.get(), panel, ctl.get()), "the editor is wired");
    editor->setPath(music);
    editor->show();
    editor->raise();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        return 1;
    Ui::Edit *ui = editor->form();
    fileview *model = editor->fileModel();
    const QString picked = music + QStringLiteral("/interview_mayor.wav");
    ok &= check(QTest::qWaitFor([&] { return model->index(picked).isValid(); }),
        "the folder's recordings are listed");
    ok &= save(editor.get(), out, "1-open");

    // Pick a recording: one click in the list.
    const QModelIndex index = model->index(picked);
    ui->fileView->scrollTo(index);
    QTest::mouseClick(ui->fileView->viewport(), Qt::LeftButton, Qt::NoModifier,
        ui->fileView->visualRect(index).center());
    ok &= check(
        QTest::qWaitFor([&] { return editor->itemCount() == 1; }), "a click loads the recording");
    ok &= check(ui->filename->text() == QStringLiteral("interview_mayor"), "its name is shown");

    // Drag a selection over the middle of the waveform.
    Envelope *env = ui->env;
    const int y = env->height() / 2;
    const QPoint from(env->width() * 3 / 10, y), to(env->width() * 6 / 10, y);
    QTest::mousePress(env, Qt::LeftButton, Qt::NoModifier, from);
    for (int x = from.x(); x <= to.x(); x += 12) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(env->mapToGlobal(QPoint(x, y))),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(env, &move);
    }
    QTest::mouseRelease(env, Qt::LeftButton, Qt::NoModifier, to);
    const int selected = env->selectionEnd() - env->selectionStart();
    ok &= check(selected > env->count() / 4 && selected < env->count() / 2,
        "the drag selects about a third of the file");
    qInfo("selection %s, shown as %s", qPrintable(editorTimeText(selected * 20)),
        qPrintable(ui->LengthTime->text()));
    ok &= check(ui->LengthTime->text() == editorTimeText(selected * 20), "its length is shown");
    ok &= save(editor.get(), out, "2-selection");

    // Zoom in twice: the view narrows around the position.
    QTest::mouseClick(ui->ZoomIn, Qt::LeftButton);
    QTest::mouseClick(ui->ZoomIn, Qt::LeftButton);
    ok &= check(env->visiblePoints() * 4 <= env->count() + 3, "two zoom steps show a quarter");
    ok &= check(ui->envslider->maximum() > 0, "the scroll bar can move the view");
    ok &= save(editor.get(), out, "3-zoom");

    // Leave: nothing was edited, so nothing is asked and the window goes.
    bool hidden = false;
    QObject::connect(editor.get(), &Edit::hideme, [&] { hidden = true; });
    ok &= check(ui->DoneEdit->text() == QStringLiteral("Done"), "the button reads Done");
    QTest::mouseClick(ui->DoneEdit, Qt::LeftButton);
    ok &= check(hidden, "Done leaves the editor");
    editor.reset();
    return ok ? 0 : 1;
}
