/*
 * Joins editor, panel and controller through signals and slots. Play and stop requests travel from
 * the editor to the panel, which reports the stop back, while the controller feeds positions and
 * file changes to the editor. The panel is reached by slot names, so a plain QObject will do.
 */
#include "app/editor/editorwiring.h"

#include <QMetaObject>
#include <QObject>

#include "app/controller/clivelib.h"
#include "app/editor/edit.h"
#include "app/live/studiowindow.h"

bool connectEditor(Edit *editor, QObject *panel, CLiveLib *controller)
{
    if (!editor || !panel || !controller)
        return false;
    // The &= does not short-circuit: after a failure the remaining connections are still made, and
    // those already made stay.
    bool ok = true;
    // The panel's slots by name, as for the player and the answering machine.
    ok &= bool(
        QObject::connect(editor, SIGNAL(EditPlay(long long)), panel, SLOT(StartEditPlay(qint64))));
    ok &= bool(QObject::connect(editor, SIGNAL(EditStop()), panel, SLOT(StopPlay())));
    ok &= bool(QObject::connect(panel, SIGNAL(StopEditPlay()), editor, SLOT(EditStopped())));
    ok &= bool(
        QObject::connect(panel, SIGNAL(DisableEditWindow()), editor, SLOT(DisableEditWindow())));

    // The one place the editor's new play file enters the panel.
    if (panel->metaObject()->indexOfSlot("NewPlayName(QString)") >= 0) {
        ok &= bool(QObject::connect(editor, SIGNAL(NewPlayFile(QString)), panel,
            SLOT(NewPlayName(QString)), Qt::QueuedConnection));
    } else {
        ok &= bool(QObject::connect(
            editor, &Edit::NewPlayFile, controller,
            [controller, panel](const QString &path) {
                // A nonzero result means the file was not taken, so the shown name stays.
                if (controller->SetPlayFile(path) != 0)
                    return;
                if (auto *live = qobject_cast<StudioWindow *>(panel))
                    live->UpdatePlayFileName(controller->playFileDisplayName());
            },
            Qt::QueuedConnection));
    }

    ok &= bool(QObject::connect(controller, &CLiveLib::NewPlayFileEditor, editor,
        [editor](const QString &name, int index) { editor->newfileselected(name, index); }));
    // Queued, so the cursor is moved in the editor's thread, whichever thread emits the position.
    ok &= bool(QObject::connect(controller, &CLiveLib::newPlayingSample, editor,
        &Edit::newPlayingSample, Qt::QueuedConnection));
    // --- begin transport and editing
    ok &= bool(QObject::connect(controller, &CLiveLib::PlayListFileNrUpdated, editor,
        &Edit::PlayListFileNrUpdated, Qt::QueuedConnection));
    // --- end transport and editing
    ok &= bool(QObject::connect(editor, &Edit::EditShow, controller,
        [controller](long long ms) { controller->PlayShow(ms); }));
    ok &= bool(QObject::connect(editor, &Edit::NewPlaylistStart, controller,
        [controller](int index) { controller->NewPlaylistStart(index); }));
    return ok;
}
