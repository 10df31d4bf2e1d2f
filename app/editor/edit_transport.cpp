// The editor's transport (play, stop, scan), the following of the play position, the selection
// buttons, zoom and scroll, the time displays and the overview strip.
#include <QAbstractSlider>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "engine/codecs/playlist.h"
#include "engine/core/filepublish.h"
#include "ui_edit.h"

namespace {

// The play position at which the time display was last refreshed during playback.
qint64 lastRefreshedMs = 0;

// Each scan tick asks for a new start kScanJumpMs away from the cursor. If play advances 500 ms
// between ticks, scanning forward gains 2500 ms per tick and rewinding goes back 1500 ms.
constexpr int kScanMs = 500;
constexpr int kScanJumpMs = 2000;
// A point of the waveform spans 20 ms, so the jump is 2000 / 20 = 100 points.
constexpr int kScanJumpPoints = kScanJumpMs / 20;

} // namespace

void slideback::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // A length of 0 leaves just the frame: the cursor and a render's progress are not drawn
    // either.
    if (lengthPermille == 0)
        return;
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), QColor(158, 152, 128));
    // Multiplying before dividing keeps the fraction: with a width of 400, a start of 250 and a
    // length of 500 give a light band at x 100 that is 200 wide.
    painter.fillRect(QRect(w * startPermille / 1000, 0, w * lengthPermille / 1000, h),
        QColor(255, 255, 255, 40));
    const int x = w * cursorPermille / 1000;
    painter.setPen(QColor(232, 52, 35));
    painter.drawLine(x, 0, x, h);
    if (progressTotal != 0) {
        // The total is the divisor, hence the test for 0. With a width of 400, 30 of 120 done
        // fills 100 pixels.
        const unsigned done = static_cast<unsigned>(w) * static_cast<unsigned>(progressDone)
            / static_cast<unsigned>(progressTotal);
        painter.fillRect(QRect(0, 0, static_cast<int>(done), h), QColor(49, 122, 255, 180));
    }
}

// Needs fastTimer and the actions to exist, and must run once per editor: a second call would
// connect everything again and run each handler twice per trigger.
void Edit::setupTransport()
{
    fastTimer->setInterval(kScanMs);
    connect(fastTimer, &QTimer::timeout, this, &Edit::myfasttimer);
    connect(setStartAction, &QAction::triggered, this, &Edit::on_SetStart_clicked);
    connect(setEndAction, &QAction::triggered, this, &Edit::on_SetEnd_clicked);
    connect(previousAction, &QAction::triggered, this, &Edit::on_Previous_clicked);
    connect(nextAction, &QAction::triggered, this, &Edit::on_Next_clicked);
    connect(kickFwdAction, &QAction::triggered, this, &Edit::on_KickFwd_clicked);
    connect(kickBackAction, &QAction::triggered, this, &Edit::on_KickBack_clicked);
    connect(fastForwardAction, &QAction::triggered, this, &Edit::on_FFwd_clicked);
    connect(rewindAction, &QAction::triggered, this, &Edit::on_Rew_clicked);
    connect(copyAction, &QAction::triggered, this, &Edit::on_CopyAction);
    connect(cutAction, &QAction::triggered, this, &Edit::on_CutAction);
    connect(delAction, &QAction::triggered, this, &Edit::on_DelAction);
    connect(cropAction, &QAction::triggered, this, &Edit::on_CropAction);
    connect(insertAction, &QAction::triggered, this, &Edit::on_InsertAction);
    connect(fadeInAction, &QAction::triggered, this, &Edit::on_FadeInAction);
    connect(fadeOutAction, &QAction::triggered, this, &Edit::on_FadeOutAction);
    connect(m_acceptAction, &QAction::triggered, this, &Edit::on_ApplyLevelAction);
}

// --- playing -----------------------------------------------------------------------------------

void Edit::on_Play_pressed()
{
    const int c = ui->env->currentPoint();
    // A cursor at count() lies behind the last point, so there is nothing left to play.
    if (m_itemCount <= 0 || c >= ui->env->count())
        return;
    playStartMs = static_cast<qint64>(c) * 20;
    // The playing state, the button lock and the preview level are set before the emit. Set
    // afterwards, they would overwrite the reset that EditStopped makes when the start is refused.
    m_playing = true;
    scanDirection = 0;
    CheckPlayingButtons(true);
    applyPreviewLevel(true);
    // A refused start reports its stop (EditStopped) from inside the emit, which unlocks again.
    emit EditPlay(playStartMs);
}

// While Play is held down, CheckPlayingButtons leaves its checked state alone, so the release sets
// it. This also undoes the toggle of a checkable button when Play is pressed during playback.
void Edit::on_Play_released()
{
    if (!ui->Play->isDown())
        ui->Play->setChecked(true);
}

void Edit::on_PlayStopAction()
{
    // A scan sets m_playing too, so this action also ends a rewind or fast forward.
    if (m_playing) {
        on_Stop_pressed();
        return;
    }
    on_Play_pressed();
    if (!ui->Play->isDown())
        ui->Play->setChecked(true);
}

void Edit::on_Stop_pressed()
{
    CheckPlayingButtons(false);
    scanDirection = 0;
    fastTimer->stop();
    if (m_playing) {
        // Position reports are queued, so some may still arrive after the stop; newPlayingSample
        // drops them once this is false.
        m_playing = false;
        ui->env->KickTime(0);
        Envelope_NewTime();
    } else {
        // Stop while stopped: back to where the last play started, and again to where it was.
        const qint64 t = playStartMs;
        // Cursor and playStartMs trade places. Play started at 4000 ms and stopped at 10000 ms:
        // the next stop moves the cursor to 4000 and keeps 10000, and the one after that goes back
        // to 10000.
        playStartMs = static_cast<qint64>(ui->env->currentPoint()) * 20;
        ui->env->SetCurrentTime(static_cast<int>(t));
        Envelope_NewTime();
    }
    emit EditStop();
    applyPreviewLevel(false);
}

// Puts the editor into the playing state without asking for playback: the lists and buttons are
// locked, position reports move the cursor, and a changed selection of a sound file waits.
// EditStopped ends the state.
void Edit::DisableEditWindow()
{
    CheckPlayingButtons(true);
    m_playing = true;
}

void Edit::EditStopped()
{
    CheckPlayingButtons(false);
    // Must be false before storeSelection is called below, which would otherwise just mark the
    // selection of a sound file as pending again.
    m_playing = false;
    scanDirection = 0;
    fastTimer->stop();
    if (m_itemCount > 0 && m_currentItem >= 0 && m_currentItem < m_itemCount
        && static_cast<size_t>(m_currentItem) < m_items.size()) {
        const FileToPublish &item = m_items[static_cast<size_t>(m_currentItem)];
        const qint64 rate = item.sampleRate;
        if (!item.parts.empty() && rate > 0) {
            const qint64 e = item.parts[0].end;
            // Both positions are compared in sample frames: points become milliseconds (times 20),
            // then frames at the item's rate.
            const qint64 at = static_cast<qint64>(ui->env->currentPoint()) * 20 * rate / 1000;
            // A stop within a fifth of a second of the part's end puts the cursor on that end. At
            // 48000 Hz the limit is 9600 frames: with the end at 480000 and the cursor at 9900 ms
            // (frame 475200), the distance is 4800 and the cursor goes to 10000 ms.
            if (std::llabs(e - at) < rate / 5)
                ui->env->SetCurrentTime(static_cast<int>(e * 1000 / rate));
        }
    }
    ui->env->KickTime(0);
    Envelope_NewTime();
    applyPreviewLevel(false);
    // A selection changed while the engine was reading the file is stored now.
    if (m_selectionPending && storeSelection())
        emit NewPlayFile(QString());
    setFocus();
}

void Edit::CheckPlayingButtons(bool playing)
{
    ui->controlbuttons->setEnabled(!playing);
    // The lists are switched only when they have a model; without one their enabled state is left
    // as it is.
    if (m_fileModel)
        ui->fileView->setEnabled(!playing);
    if (m_playlistModel)
        ui->Playlistview->setEnabled(!playing);
    for (QWidget *w : { static_cast<QWidget *>(ui->KickBack), static_cast<QWidget *>(ui->KickFwd),
             static_cast<QWidget *>(ui->Previous), static_cast<QWidget *>(ui->Next) })
        w->setEnabled(!playing);
    if (!ui->Play->isDown())
        ui->Play->setChecked(playing);
}

// Uses the lock of playback, so passing false also disables the kick and previous/next buttons and
// shows Play as checked. m_playing is not changed.
void Edit::setListsEnabled(bool on)
{
    CheckPlayingButtons(!on);
}

void Edit::on_Rew_clicked()
{
    const int c = ui->env->currentPoint();
    // With less than 2000 ms before the cursor, the start would be negative.
    if (c < kScanJumpPoints)
        return;
    playStartMs = static_cast<qint64>(c) * 20 - kScanJumpMs;
    m_playing = true;
    scanDirection = -1;
    CheckPlayingButtons(true);
    fastTimer->start(kScanMs);
    applyPreviewLevel(true);
    emit EditPlay(static_cast<qint64>(c) * 20 - kScanJumpMs);
}

void Edit::on_FFwd_clicked()
{
    const qint64 t = static_cast<qint64>(ui->env->currentPoint()) * 20 + kScanJumpMs;
    ui->env->NewCurrentTime(static_cast<int>(t));
    // Checked after the cursor move, so the waveform's own idea of the new position decides
    // whether a scan starts.
    if (ui->env->currentPoint() >= ui->env->count())
        return;
    m_playing = true;
    scanDirection = 1;
    CheckPlayingButtons(true);
    fastTimer->start(kScanMs);
    applyPreviewLevel(true);
    emit EditPlay(t);
}

// Restarts playback one jump away from the cursor. The cursor itself follows through
// newPlayingSample, so each tick builds on the last position reported by the controller.
void Edit::myfasttimer()
{
    if (scanDirection == 0)
        return;
    const int c = ui->env->currentPoint();
    if (scanDirection < 0) {
        // At point 99 (1980 ms) a jump back would pass the beginning, so the rewind ends as if
        // Stop had been pressed.
        if (c >= kScanJumpPoints)
            emit EditPlay(static_cast<qint64>(c) * 20 - kScanJumpMs);
        else
            on_Stop_pressed();
        return;
    }
    const qint64 t = static_cast<qint64>(c) * 20 + kScanJumpMs;
    // With 1000 points and the cursor at 900, the target is 20000 ms or point 1000, which is
    // already behind the last one, so the scan stops.
    if (t / 20 < ui->env->count())
        emit EditPlay(t);
    else
        on_Stop_pressed();
}

void Edit::newPlayingSample(int ms)
{
    if (!m_playing)
        return;
    ui->env->NewCurrentTime(ms);
    // The cursor follows each report, but the text, strip and button colours are refreshed after
    // more than 200 ms of movement. The absolute value lets a jump backwards refresh them as well.
    if (std::llabs(ms - lastRefreshedMs) > 200) {
        lastRefreshedMs = ms;
        Envelope_NewTime();
    }
}

void Edit::PlayListFileNrUpdated(int index)
{
    // The reports are queued and can arrive after the list has changed, so the index is checked
    // against the current items.
    if (!m_loadingFile && index >= 0 && index < m_itemCount && m_playlistModel && m_playlistFile)
        ui->Playlistview->setCurrentIndex(m_playlistModel->index(index, 0));
}

void Edit::Envelope_clicked(qint64 ms)
{
    ui->env->setFocus();
    Envelope_NewTime();
    // During playback a click is a seek: play is requested again from the clicked time. While
    // stopped it only refreshes the displays.
    if (m_playing)
        emit EditPlay(ms);
}

// --- selection ---------------------------------------------------------------------------------

void Edit::on_SetStart_clicked()
{
    Envelope *env = ui->env;
    FileToPublish *file = env->shownFile();
    const int fpp = file ? Envelope::framesPerPoint(*file) : 0;
    if (file && fpp > 0 && !file->parts.empty()) {
        const int c = env->currentPoint();
        const int n = Envelope::pointsOf(*file);
        int start = c;
        int end = env->selectionEnd();
        // With fewer than 25 points (500 ms) after the cursor the whole file is selected: of 1000
        // points, a cursor at 976 gives 0 to 1000. The end is taken from totalFrames because a
        // point count need not hit the last frame.
        if (c > n - 25) {
            start = 0;
            end = n;
            file->parts[0].end = file->totalFrames;
        } else if (c >= end) {
            end = n;
            file->parts[0].end = file->totalFrames;
        }
        env->setSelection(start, end);
        // Read back from the waveform so that the record holds the selection it really shows. The
        // part is written before NewLength goes out, since Envelope_NewLength compares and stores
        // the part's bounds.
        file->parts[0].start = static_cast<std::int64_t>(env->selectionStart()) * fpp;
        emit env->NewLength(static_cast<qint64>(env->selectionEnd() - env->selectionStart()) * 20);
    }
    CheckKickColor();
    setFocus();
}

void Edit::on_SetEnd_clicked()
{
    Envelope *env = ui->env;
    FileToPublish *file = env->shownFile();
    const int fpp = file ? Envelope::framesPerPoint(*file) : 0;
    if (file && fpp > 0 && !file->parts.empty()) {
        const int c = env->currentPoint();
        const int n = Envelope::pointsOf(*file);
        int start = env->selectionStart();
        int end = c;
        // The mirror of on_SetStart_clicked: an end within the first 24 points (480 ms) selects
        // the whole file.
        if (c <= 24) {
            file->parts[0].end = file->totalFrames;
            end = n;
            start = 0;
            file->parts[0].start = 0;
        } else if (start >= c) {
            start = 0;
            file->parts[0].start = 0;
        }
        env->setSelection(start, end);
        // The whole file keeps its exact end; a bound set by hand sits on a point.
        if (!(c <= 24))
            file->parts[0].end = static_cast<std::int64_t>(env->selectionEnd()) * fpp;
        emit env->NewLength(static_cast<qint64>(env->selectionEnd() - env->selectionStart()) * 20);
    }
    CheckKickColor();
}

// The colour is checked after the call, as the cursor may have moved onto or off a selection
// bound.
void Edit::on_KickBack_clicked()
{
    ui->env->KickTime(-1);
    CheckKickColor();
}

void Edit::on_KickFwd_clicked()
{
    ui->env->KickTime(1);
    CheckKickColor();
}

void Edit::on_Previous_clicked()
{
    ui->env->MoveToChg(-1);
    CheckKickColor();
}

void Edit::on_Next_clicked()
{
    ui->env->MoveToChg(1);
    CheckKickColor();
}

void Edit::CheckKickColor()
{
    const int c = ui->env->currentPoint();
    // Without points, cursor and bounds could all be 0 and match, so an empty waveform is
    // excluded.
    if (ui->env->count() > 0 && (c == ui->env->selectionStart() || c == ui->env->selectionEnd())) {
        // A new style sheet replaces the old one entirely, so both branches have to name the
        // button's image again.
        ui->KickBack->setStyleSheet(
            QStringLiteral("QPushButton { image: url(:/EditKickBack); }QPushButton { "
                           "border-image: url(:/pushbuttongreen) stretch;}"));
        ui->KickFwd->setStyleSheet(
            QStringLiteral("QPushButton { image: url(:/EditKickFwd); }QPushButton { "
                           "border-image: url(:/pushbuttongreen) stretch;}"));
    } else {
        ui->KickBack->setStyleSheet(QStringLiteral("image: url(:/EditKickBack);"));
        ui->KickFwd->setStyleSheet(QStringLiteral("image: url(:/EditKickFwd);"));
    }
}

// --- zoom and scroll ---------------------------------------------------------------------------

void Edit::on_ZoomIn_pressed()
{
    ui->env->setZoom(1);
}

void Edit::on_ZoomOut_pressed()
{
    ui->env->setZoom(-1);
}

void Edit::on_envslider_valueChanged(int value)
{
    ui->env->setDisplayStart(value);
}

// Arrow steps of the scroll bar zoom. Other actions match neither branch and scroll through
// on_envslider_valueChanged.
void Edit::on_envslider_actionTriggered(int action)
{
    if (action == QAbstractSlider::SliderSingleStepAdd)
        ui->env->setZoom(1);
    else if (action == QAbstractSlider::SliderSingleStepSub)
        ui->env->setZoom(-1);
}

void Edit::NewZoomDisplay(int x, int totalw, int displayw)
{
    QScrollBar *bar = ui->envslider;
    // Without the blocker, the changes of range and value would emit valueChanged and send the
    // position back to the waveform while it is reporting its own.
    const QSignalBlocker block(bar);
    bar->setMinimum(0);
    bar->setPageStep(displayw < 2 ? 1 : displayw);
    // 1000 points with 200 displayed give a range of 0 to 800. Page step and maximum stay at 1 or
    // more, even when everything fits. The value comes last so that it is limited by the new
    // range.
    bar->setMaximum(totalw - displayw < 2 ? 1 : totalw - displayw);
    bar->setValue(x);
}

// --- time displays -----------------------------------------------------------------------------

namespace {

void updateStrip(slideback *strip, const Envelope *env)
{
    const qint64 count = env->count();
    if (count > 0) {
        // Of 3000 points, a selection from 750 to 1500 gives a start of 250 and a length of 250.
        strip->startPermille = static_cast<int>(env->selectionStart() * 1000 / count);
        strip->lengthPermille
            = static_cast<int>((env->selectionEnd() - env->selectionStart()) * 1000 / count);
        strip->cursorPermille
            = env->currentPoint() < 1 ? 0 : static_cast<int>(env->currentPoint() * 1000 / count);
    } else {
        strip->startPermille = strip->lengthPermille = strip->cursorPermille = 0;
    }
    strip->update();
}

} // namespace

// Reads the position from the waveform, so a cursor move has to be made before this call.
void Edit::Envelope_NewTime()
{
    ui->CursorTime->setText(editorTimeText(static_cast<qint64>(ui->env->currentPoint()) * 20));
    updateStrip(ui->sliderback, ui->env);
    CheckKickColor();
}

// The sign of ms is a flag: -10000 shows ten seconds but marks a load, which is remembered and not
// stored.
void Edit::Envelope_NewLength(qint64 ms)
{
    ui->LengthTime->setText(editorTimeText(ms < 0 ? -ms : ms));
    updateStrip(ui->sliderback, ui->env);
    // A load sends the length negated (an empty selection: 0) and changes no part: nothing is
    // stored then, nor while nothing is shown.
    const FileToPublish *file = ui->env->shownFile();
    if (!file || file->parts.empty() || file != m_currentRecord) {
        m_shownSelection = {};
        return;
    }
    const ShownSelection now { file, file->parts[0].start, file->parts[0].end };
    // A length of 0 is ambiguous: unchanged bounds mean a load, changed ones an empty selection
    // that was just made and has to be stored.
    const bool unchanged = now.file == m_shownSelection.file && now.start == m_shownSelection.start
        && now.end == m_shownSelection.end;
    if (static_cast<qint32>(ms) < 0 || (ms == 0 && unchanged)) {
        m_shownSelection = now;
        return;
    }
    m_shownSelection = now;
    if (m_itemCount <= 0)
        return;
    if (storeSelection())
        emit NewPlayFile(QString());
}

bool Edit::storeSelection()
{
    if (m_itemCount <= 0 || m_items.empty())
        return false;
    // A playlist receives the records of all items and, unlike a sound file, is written during
    // playback too.
    if (m_playlistFile) {
        m_selectionPending = false;
        return m_playlistFile->WriteNewParts(m_items.data(), m_itemCount);
    }
    // The selection of a sound file is the editor's: it goes into the working copy, never into
    // the original, and never while the engine reads that copy.
    if (m_playing) {
        // EditStopped makes up for the skipped write when playback ends.
        m_selectionPending = true;
        return false;
    }
    m_selectionPending = false;
    if (m_rendering || !m_currentRecord || !ensureWorkingCopy())
        return false;
    // A copy of the record, so that pointing its path at the working copy leaves the shown
    // record's own path alone.
    FileToPublish record = *m_currentRecord;
    const QByteArray local = m_workingCopy.toLocal8Bit();
    // A path as long as the array is refused too, because one byte must remain for the terminating
    // zero.
    if (local.size() >= static_cast<int>(sizeof(record.path)))
        return false;
    std::memset(record.path, 0, sizeof(record.path));
    std::memcpy(record.path, local.constData(), static_cast<size_t>(local.size()));
    filepublish none(nullptr);
    if (none.WriteNewParts(&record, 1) < 0) {
        qWarning() << "editor: the selection could not be stored in" << m_workingCopy;
        return false;
    }
    return true;
}

// --- the preview level -------------------------------------------------------------------------

void Edit::applyPreviewLevel(bool playing)
{
    CLiveLib *ctl = ControlLiveLib.load();
    if (!ctl)
        return;
    if (playing) {
        // Saved once per playback. Pressing Play again or starting a scan during playback would
        // otherwise save the preview level as the user's own.
        if (!m_levelSaved) {
            m_savedPlayLevel = ctl->playLevel;
            m_savedHpMode = ctl->playHpMode;
            m_levelSaved = true;
        }
        ctl->setPlayLevel(ui->sliderAdjustLevel->value(), 0);
        return;
    }
    // Both on_Stop_pressed and EditStopped come here for one playback; the flag lets the first
    // restore the level and the second do nothing.
    if (m_levelSaved) {
        m_levelSaved = false;
        ctl->setPlayLevel(m_savedPlayLevel, m_savedHpMode);
    }
}
