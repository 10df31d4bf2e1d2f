// The editor's editing operations: each one lists the parts of sound files the new file is made
// of (with a fade or a gain), renders that list into a new PCM WAVE file and, through the edit
// transaction, makes it the working copy. No audio is edited in memory.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSlider>
#include <QToolButton>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "engine/core/filepublish.h"
#include "engine/core/wavreader.h"
#include "foundation/ui/messagebox.h"
#include "ui_edit.h"

namespace {

// Leaves record.path empty when the path, in local 8-bit form, does not fit together with its
// closing zero. A name cut short could open another file; an empty one is refused by
// renderRecords.
void setRecordPath(FileToPublish &record, const QString &path)
{
    const QByteArray local = path.toLocal8Bit();
    std::memset(record.path, 0, sizeof(record.path));
    if (local.size() < static_cast<int>(sizeof(record.path)))
        std::memcpy(record.path, local.constData(), static_cast<size_t>(local.size()));
}

// Positions are frames and end is exclusive: part(0, a) followed by part(a, total) covers the file
// with no frame lost or doubled.
FilePart part(std::int64_t start, std::int64_t end)
{
    FilePart p;
    p.start = start;
    p.end = end;
    return p;
}

// Each byte goes through quint8 first, because a plain char may be signed and 0x80 would then
// spill ones into the higher bytes. The bytes 10 02 00 00 (hex) give 0x210, which is 528. The
// caller makes sure that at + 3 lies inside b.
quint32 le32(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8
        | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

void putLe32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The bext chunk of a Broadcast Wave file (header and body, padded), or empty.
QByteArray bextChunk(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return {};
    // Each round starts at a chunk's 8-byte head, a four-letter name and a size. A chunk that is
    // not wanted is skipped by its padded size, which lands on the next head.
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            return {};
        const quint32 size = le32(chunk, 4);
        // RIFF chunks start at even offsets, so an odd size is followed by one byte that it does
        // not count: 603 takes up 604 bytes, 602 stays 602.
        const qint64 padded = qint64(size) + (size & 1);
        if (chunk.startsWith("bext")) {
            // A larger chunk is treated like a missing one: keepBext then leaves the rendered file
            // as it is and reports success.
            if (size > 1024 * 1024)
                return {};
            const QByteArray body = f.read(padded);
            // Compared with size and not with padded, so that a file ending without its last pad
            // byte still counts; the return below writes the padding anew.
            if (body.size() < qint64(size))
                return {};
            return chunk + body.left(int(size)) + QByteArray(int(padded - size), '\0');
        }
        // The search ends at the audio, so a bext chunk that follows the data chunk is not found.
        if (chunk.startsWith("data") || !f.seek(f.pos() + padded))
            return {};
    }
    return {};
}

// Puts the bext chunk of source into the rendered file output, before its fmt chunk. The audio
// is copied block by block, every write checked; output is replaced only when all went well.
bool keepBext(const QString &source, const QString &output)
{
    const QByteArray bext = bextChunk(source);
    if (bext.isEmpty())
        return true;
    QFile in(output);
    if (!in.open(QIODevice::ReadOnly) || in.size() < 12)
        return false;
    QByteArray head = in.read(12);
    // The RIFF size field counts the file without its first 8 bytes. With a rendered file of 1044
    // bytes and a bext of 610, the new file has 1654 bytes and the field must say 1646.
    putLe32(head, 4, quint32(in.size() + bext.size() - 8));
    const QString next = output + QStringLiteral(".bext");
    QFile out(next);
    // The bext goes straight after the 12 bytes of RIFF head. Reading has stopped at that same
    // point of the input, so the loop below appends the fmt chunk and the rest unchanged.
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(head) == 12
        && out.write(bext) == bext.size();
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // An empty block before the end of the input is a read error. Without this test, writing
        // nothing would count as success and the loop would not end.
        ok = !block.isEmpty() && out.write(block) == block.size();
    }
    ok = ok && out.flush();
    out.close();
    // Looked at after close, which can itself fail while writing out what is left.
    ok = ok && out.error() == QFileDevice::NoError;
    // Closed before the removal below, since Windows does not let go of a file that is still open
    // here.
    in.close();
    // QFile::rename does not overwrite, so the old output has to go first. This is the last step,
    // taken once the new file is complete and closed.
    if (!ok || !QFile::remove(output) || !QFile::rename(next, output)) {
        QFile::remove(next);
        return false;
    }
    return true;
}

} // namespace

// --- rendering ---------------------------------------------------------------------------------

bool Edit::helper_publishToFile(QFile &file, initpublish &request)
{
    if (!m_currentRecord)
        return false;
    request.outputKind = 0;
    request.fileIndex = -1;
    request.startMs = -1;
    request.channels = static_cast<int32_t>(m_currentRecord->channels);
    request.outputFormat = -1;
    request.bitRate = 64000;
    request.sourceRate = static_cast<int32_t>(m_currentRecord->sampleRate);
    request.outputRate = static_cast<int32_t>(m_currentRecord->sampleRate);

    const QString name = file.fileName();
    // Common way out for failures: the reason is kept in m_editError, where runEdit picks it up
    // for its message, and the file is closed and then removed, so that no half-written result
    // stays behind. Returns false so that callers can return it directly.
    auto fail = [&](const QString &why) {
        m_editError = why;
        qWarning().noquote() << "editor:" << why << name;
        if (file.isOpen())
            file.close();
        QFile::remove(name);
        return false;
    };

    filepublish render(&request);
    if (render.empty())
        return fail(QStringLiteral("Nothing to render into"));
    int length = 0;
    char ext[5] = {};
    const uint8_t *header = render.GetHeaderForFiles(&length, ext, false);
    if (header == nullptr || length < 44)
        return fail(QStringLiteral("No header for"));
    // What the header announces is what must arrive.
    const QByteArray head(reinterpret_cast<const char *>(header), length);
    // The last four bytes of the header are the size of the audio that follows; in a plain 44-byte
    // header they are bytes 40 to 43. One second of 16-bit stereo at 44100 Hz announces 176400.
    const qint64 expected = le32(head, length - 4);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Can not create file"));
    if (file.write(head) != length)
        return fail(QStringLiteral("Can not write file"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Events are processed during the loop to repaint the progress. With the window disabled and
    // user input excluded there, no second edit can be started from this window in the middle of a
    // rendering.
    setEnabled(false);
    qint64 written = 0;
    bool ok = true;
    // Left by break and not by return, because the window must be enabled and the override cursor
    // restored below whatever happened.
    for (;;) {
        WavBuf *block = render.GetDataForFiles(0);
        const int bytes = render.lastBlockBytes();
        // The end of the audio and a rendering that stops early look the same here; comparing
        // written with expected below tells them apart.
        if (block == nullptr || bytes <= 0)
            break;
        if (file.write(reinterpret_cast<const char *>(block->data), bytes) != bytes) {
            ok = false;
            break;
        }
        written += bytes;
        if (const initpublish *status = render.GetStatus()) {
            ui->sliderback->progressTotal = status->totalFrames;
            ui->sliderback->progressDone = status->framesDone;
            ui->sliderback->update();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ok = ok && file.flush();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    ui->sliderback->progressTotal = 0;
    ui->sliderback->progressDone = 0;
    ui->sliderback->update();
    // Tested only after the window, cursor and progress are back to normal, so the failure paths
    // need no clean-up of their own for them.
    if (!ok)
        return fail(QStringLiteral("Can not write file"));
    // If 176400 bytes were announced and only 172032 came, the header would promise audio that is
    // not there. The file is removed and the edit fails.
    if (written != expected)
        return fail(
            QStringLiteral("Render incomplete (%1 of %2 bytes) for").arg(written).arg(expected));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Can not write file"));
    return QFileInfo::exists(name);
}

// Takes the records by value: paths are replaced in this copy, and request.files points into it,
// so it has to live until helper_publishToFile returns.
bool Edit::renderRecords(const QString &output, std::vector<FileToPublish> records, int gainDb,
    std::uint32_t fadeIn, std::uint32_t fadeOut)
{
    // Files with unsaved edits are read from their working copies.
    if (!m_workingCopy.isEmpty()) {
        // Only records that name the edited original are redirected. Others, such as a clipboard
        // slot, keep their own path.
        for (FileToPublish &r : records)
            if (QString::fromLocal8Bit(r.path) == m_workingOriginal)
                setRecordPath(r, m_workingCopy);
    }
    for (const FileToPublish &r : records)
        if (r.path[0] == '\0')
            return false;
    initpublish request;
    request.fileCount = static_cast<int32_t>(records.size());
    request.files = records.data();
    request.gainDb = gainDb;
    request.fades[0] = fadeIn;
    request.fades[1] = fadeOut;
    QFile file(output);
    return helper_publishToFile(file, request);
}

bool Edit::renderFormatKept(QString *why) const
{
    if (!m_currentRecord)
        return false;
    const QString source = m_workingCopy.isEmpty() ? m_currentItemFile : m_workingCopy;
    readwavefile reader;
    // Checks the file that will really be read, which after a first edit is the working copy and
    // no longer the original.
    reader.parseheader(source.toLocal8Bit().constData());
    if (reader.status() != readwavefile::kUsable) {
        *why = tr("The file %1 can not be read").arg(m_currentItemFile);
        return false;
    }
    const int bits = reader.bitsPerSample();
    // The result is written as PCM, so float samples and depths other than 8, 16 or 24 bits are
    // turned down before anything is rendered.
    if (reader.isFloat() || (bits != 8 && bits != 16 && bits != 24)) {
        *why = tr("The editor can not keep the format of %1 (%2-bit): it is not changed")
                   .arg(QFileInfo(m_currentItemFile).fileName())
                   .arg(bits);
        return false;
    }
    return true;
}

void Edit::showEditError(const QString &text)
{
    m_editError = text;
    QMessageBox box(QMessageBox::Warning, tr("Edit"), text, QMessageBox::Ok, this);
    CenterBox(&box);
    box.exec();
}

bool Edit::InsertReplace(bool replace, const QString &output)
{
    if (copyStack.isEmpty())
        return false;
    return insertFrom(copyStack.top(), replace, output);
}

// Builds the new file from up to three records: the current file before the clip, the clip, and
// the current file after it. With replace the clip takes the place of the first part, the
// selection; otherwise it goes in at the view's current point and nothing is taken out.
bool Edit::insertFrom(const QString &clip, bool replace, const QString &output)
{
    if (m_itemCount <= 0 || !m_currentRecord || m_currentRecord->parts.empty() || clip.isEmpty())
        return false;
    const FileToPublish &cur = *m_currentRecord;
    std::int64_t a = cur.parts[0].start;
    std::int64_t b = cur.parts[0].end;
    if (!replace) {
        // A point of the view stands for 20 ms. Point 150 at 44100 Hz is frame 150 * 44100 * 20 /
        // 1000 = 132300, three seconds in. The cast comes first so that the product is computed in
        // 64 bits.
        a = static_cast<std::int64_t>(ui->env->currentPoint()) * cur.sampleRate * 20 / 1000;
        // A point beyond the last frame is moved back to the end. There is then no tail, and the
        // clip is appended.
        a = std::min<std::int64_t>(a, cur.totalFrames);
        b = a;
    }
    std::vector<FileToPublish> list;
    if (a != 0) {
        FileToPublish head = cur;
        head.parts = { part(0, a) };
        list.push_back(head);
    }
    FileToPublish clipboard;
    setRecordPath(clipboard, clip);
    list.push_back(clipboard);
    if (b < cur.totalFrames) {
        FileToPublish tail = cur;
        tail.parts = { part(b, cur.totalFrames) };
        list.push_back(tail);
    }
    return renderRecords(output, std::move(list), 0, 0, 0);
}

// --- the edit transaction ----------------------------------------------------------------------

bool Edit::runEdit(const std::function<bool(const QString &)> &render)
{
    QString why;
    if (!renderFormatKept(&why)) {
        showEditError(why);
        return false;
    }
    m_editError.clear();
    // Set inside the callback and read after commitEdit, to tell a failed rendering from a failure
    // in the transaction that came after it.
    bool rendered = false;
    const QString source = m_currentItemFile;
    const bool ok = commitEdit([&](const QString &out) {
        rendered = render(out);
        // The rendering does not carry the bext over, so it is put in here, before commitEdit is
        // told that the file is good. It is taken from the item's own file, not from the working
        // copy.
        if (rendered && !keepBext(source, out)) {
            rendered = false;
            m_editError = tr("The Broadcast Wave description could not be kept in");
        }
        return rendered;
    });
    if (ok)
        return true;
    // With rendered true, the new file was complete and the transaction failed after it. Otherwise
    // the reason stands in m_editError; if a rendering was refused without giving one, no box is
    // shown.
    if (rendered)
        showEditError(
            tr("The edit was given up: no undo copy could be made. %1").arg(undoStack.errorText()));
    else if (!m_editError.isEmpty())
        showEditError(tr("The edit was given up: %1 %2").arg(m_editError, m_workingCopy));
    return false;
}

// Common gate of the editing actions; the three results are written only when it returns true. It
// guarantees a sample rate above zero, which fadeWord divides by, but not that start and end
// differ, so actions that need some length test that themselves.
bool Edit::selectionOf(std::int64_t &start, std::int64_t &end, std::int64_t &total) const
{
    if (m_itemCount <= 0 || !m_currentRecord || m_currentRecord->parts.empty()
        || m_currentRecord->sampleRate == 0 || m_rendering)
        return false;
    start = m_currentRecord->parts[0].start;
    end = m_currentRecord->parts[0].end;
    total = m_currentRecord->totalFrames;
    return true;
}

void Edit::on_CopyAction()
{
    std::int64_t start = 0, end = 0, total = 0;
    if (!selectionOf(start, end, total))
        return;
    QString why;
    // Copying does not go through runEdit, so the format is checked here as well.
    if (!renderFormatKept(&why)) {
        showEditError(why);
        return;
    }
    QFile slot;
    copyStack.newSlot(slot);
    // A failed copy empties the stack, including older slots. on_CutAction relies on this: an
    // empty stack tells it to delete nothing.
    if (!renderRecords(slot.fileName(), { *m_currentRecord }, 0, 0, 0))
        copyStack.clear();
    reformEditMenu();
}

void Edit::on_CutAction()
{
    on_CopyAction();
    // If the copy stopped before it took a slot, older slots may still be there, but on_DelAction
    // then fails the same selection test or runEdit the same format check.
    if (!copyStack.isEmpty())
        on_DelAction();
}

void Edit::on_DelAction()
{
    std::int64_t start = 0, end = 0, total = 0;
    if (!selectionOf(start, end, total))
        return;
    // What is left must be at least 100 ms.
    if (total - (end - start) < static_cast<std::int64_t>(m_currentRecord->sampleRate / 10))
        return;
    FileToPublish record = *m_currentRecord;
    // The record is rebuilt from what stays. Deleting 88200 to 132300 from 441000 frames leaves
    // the parts 0 to 88200 and 132300 to 441000, together 396900 frames.
    record.parts.clear();
    if (start != 0)
        record.parts.push_back(part(0, start));
    record.parts.push_back(part(end, total));
    runEdit([this, record](const QString &out) { return renderRecords(out, { record }, 0, 0, 0); });
}

void Edit::on_CropAction()
{
    std::int64_t start = 0, end = 0, total = 0;
    // Nothing to crop, or an empty selection, which would leave no audio at all.
    if (!selectionOf(start, end, total) || (start == 0 && end == total) || start >= end)
        return;
    // The record's parts already describe the selection, so rendering it unchanged is the crop.
    FileToPublish record = *m_currentRecord;
    runEdit([this, record](const QString &out) { return renderRecords(out, { record }, 0, 0, 0); });
}

namespace {

// Packs a fade into one word: milliseconds in the low 24 bits, shape in the top byte. 22050 frames
// at 44100 Hz with shape 2 give 500 ms and 0x020001F4. The clamp keeps a very long fade from
// running into the shape byte.
std::uint32_t fadeWord(std::int64_t frames, std::uint32_t rate, int shape)
{
    std::int64_t ms = frames * 1000 / rate;
    ms = std::clamp<std::int64_t>(ms, 0, 0xFFFFFF);
    return static_cast<std::uint32_t>(ms) | (static_cast<std::uint32_t>(shape & 0xFF) << 24);
}

} // namespace

void Edit::on_FadeInAction()
{
    std::int64_t start = 0, end = 0, total = 0;
    if (!selectionOf(start, end, total) || start == end)
        return;
    FileToPublish record = *m_currentRecord;
    // What lies before the selection is dropped, so the fade starts with the new file. Selecting
    // 44100 to 88200 of 441000 frames at 44100 Hz leaves 396900 frames with a fade of 1000 ms.
    record.parts = { part(start, total) };
    const std::uint32_t fade = fadeWord(end - start, record.sampleRate, fadeType);
    runEdit([this, record, fade](
                const QString &out) { return renderRecords(out, { record }, 0, fade, 0); });
}

void Edit::on_FadeOutAction()
{
    std::int64_t start = 0, end = 0, total = 0;
    if (!selectionOf(start, end, total) || start == end)
        return;
    FileToPublish record = *m_currentRecord;
    // The mirror of the fade in: what follows the selection is dropped, so that the fade ends with
    // the new file.
    record.parts = { part(0, end) };
    const std::uint32_t fade = fadeWord(end - start, record.sampleRate, fadeType);
    runEdit([this, record, fade](
                const QString &out) { return renderRecords(out, { record }, 0, 0, fade); });
}

void Edit::on_InsertAction()
{
    std::int64_t start = 0, end = 0, total = 0;
    if (!selectionOf(start, end, total) || copyStack.isEmpty())
        return;
    // The selection was only needed for the test above; insertFrom takes the place from the view's
    // current point.
    runEdit([this](const QString &out) { return InsertReplace(false, out); });
}

void Edit::on_ApplyLevelAction()
{
    std::int64_t start = 0, end = 0, total = 0;
    const int dB = ui->sliderAdjustLevel->value();
    if (dB == 0 || !selectionOf(start, end, total))
        return;
    FileToPublish record = *m_currentRecord;
    if (start == 0 && end == total) {
        runEdit([this, record, dB](
                    const QString &out) { return renderRecords(out, { record }, dB, 0, 0); });
        return;
    }
    // The changed selection goes to a scratch file of its own: the clipboard stays.
    const QString scratch = m_sharedFolder + QStringLiteral("/level.wav");
    // Two renderings within one transaction: the selection with its gain into the scratch file,
    // then the whole file with that piece in place of the selection. The second one has no gain,
    // or the level would be applied twice.
    runEdit([this, record, dB, scratch](const QString &out) {
        bool ok = renderRecords(scratch, { record }, dB, 0, 0) && insertFrom(scratch, true, out);
        // Reached after success and failure alike, since the result is kept in ok first.
        QFile::remove(scratch);
        return ok;
    });
}

void Edit::on_sliderAdjustLevel_valueChanged(int dB)
{
    // The editor's own preview level, while the editor plays.
    if (m_playing && m_levelSaved) {
        // The pointer is loaded once and tested, so the test and the call use the same object.
        if (CLiveLib *ctl = ControlLiveLib.load())
            ctl->setPlayLevel(dB, 0);
    }
    ui->sliderAdjustLevel->setToolTip(
        tr("Adjust level\n%1 dB").arg(static_cast<double>(dB), 3, 'f', 0));
    if (dB != 0)
        ui->labelAdjustLevel->setText(
            QStringLiteral("Level<br><a href=\"level=0\"><span style=\" text-decoration: none; "
                           "color:#0000ff;\">%1 dB</span></a>")
                .arg(dB));
    else
        ui->labelAdjustLevel->setText(QStringLiteral("Level\n%1 dB").arg(dB));
    const bool clips = ui->env->SetLevel(dB);
    // Nothing to accept at 0 dB, which on_ApplyLevelAction ignores, nor at a level for which the
    // view reports clipping.
    m_acceptAction->setEnabled(dB != 0 && !clips);
}
