// The editor's whole-file actions: render to a new WAVE file, save as, rename and delete a file
// (keeping the playlists of the folder consistent), import, and the file list's reports of
// renamed, removed and added files.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeView>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "app/player/playerwidget.h"
#include "app/settings/settingsfile.h"
#include "engine/codecs/playlist.h"
#include "engine/core/filepublish.h"
#include "foundation/ui/messagebox.h"
#include "ui_edit.h"

namespace {

// Sound files that playlists can list; playlists follow their renames and guard their deletion.
bool isSoundFile(const QString &path)
{
    static const QStringList kSuffixes { QStringLiteral("wav"), QStringLiteral("bwf"),
        QStringLiteral("mp2"), QStringLiteral("mp3"), QStringLiteral("mus") };
    // Only the last suffix counts and case does not matter: "Take.1.WAV" is tested as "wav".
    return kSuffixes.contains(QFileInfo(path).suffix().toLower());
}

// The paths are absolute so that fileRenamed() can compare them with the path of the open
// playlist. Subfolders are not searched, and a folder without playlists gives an empty list.
QStringList playlistsIn(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({ QStringLiteral("*.lpl") }, QDir::Files))
        out << dir.absoluteFilePath(name);
    return out;
}

// Closing the box or pressing Escape counts as Cancel, so callers go on only when the result is
// exactly QMessageBox::Ok.
int askQuestion(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(
        QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    CenterBox(&box);
    return box.exec();
}

} // namespace

// --- render ------------------------------------------------------------------------------------

void Edit::on_RenderAction()
{
    if (!testOnApplyLevel())
        return;
    const QString comment = m_itemCount < 2
        ? tr("Save the selected area to a new uncompressed wave file.")
        : tr("Save the whole playlist to a new uncompressed wave file.");
    // The action ends here; the work goes on in newRendername() once the name is chosen. The
    // suggestion is cut at the first dot, so "take.one.wav" offers "take_final", and it carries no
    // extension because the slot adds ".wav" itself.
    emit ChooseName(this, QStringLiteral(SLOT(newRendername(QString, QString))),
        renderAction->text(), tr("Name"), comment,
        QFileInfo(m_currentFile).baseName() + QStringLiteral("_final"), QString());
}

// Escape and closing the window click the Cancel button, so both end in the 0 that newRendername()
// takes as giving up.
int Edit::askMixedChannels()
{
    QMessageBox box(QMessageBox::Question, tr("Mixed mono/stereo"),
        tr("Playlist contains mono and stereo files. Do you want to render to a mono or stereo "
           "file ?"),
        QMessageBox::Cancel, this);
    QPushButton *mono = box.addButton(tr("Mono"), QMessageBox::AcceptRole);
    QPushButton *stereo = box.addButton(tr("Stereo"), QMessageBox::AcceptRole);
    CenterBox(&box);
    box.exec();
    if (box.clickedButton() == mono)
        return 1;
    if (box.clickedButton() == stereo)
        return 2;
    return 0;
}

void Edit::newRendername(QString name, QString)
{
    // renderToFile() handles events while it works, so a second request can arrive during a render
    // and is turned away by m_rendering. The checks for items also guarantee that records.front()
    // exists further down.
    if (name.isEmpty() || m_itemCount <= 0 || m_items.empty() || m_rendering)
        return;
    // The records as shown: a sound file's selection, a playlist's item parts.
    std::vector<FileToPublish> records(
        m_items.begin(), m_items.begin() + std::min<size_t>(size_t(m_itemCount), m_items.size()));
    int channels = 0;
    if (CLiveLib *ctl = ControlLiveLib.load()) {
        // The callback holds this editor, so it is installed for the one check only and taken out
        // again straight after it.
        ctl->setMixedChannelsQuestion([this] { return askMixedChannels(); });
        channels = ctl->CheckChannels(records.data(), int(records.size()));
        ctl->setMixedChannelsQuestion({});
    } else {
        // Without the engine the records are compared here. With channels 1, 2, 2 the second
        // record sets -1, which no later record can match, so the result stays -1 and the user is
        // asked; 2, 2 stays 2 without a question.
        channels = int(records.front().channels);
        for (const FileToPublish &r : records)
            if (int(r.channels) != channels)
                channels = -1;
        if (channels < 0)
            channels = askMixedChannels();
    }
    // Zero is the user's Cancel; a negative count is refused too, so the render starts only with a
    // real number of channels.
    if (channels <= 0)
        return;

    const QString ext = QStringLiteral(".wav");
    QString target = m_rootFolder + QLatin1Char('/') + name + ext;
    if (QFileInfo::exists(target)) {
        QString numbered;
        // Looks for the first free number from 0 up: with mix.wav and mix_0.wav present, mix_1.wav
        // is offered. An existing file is never the target chosen here.
        for (int n = 0;; ++n) {
            // QString::asprintf reads a %s argument as UTF-8, hence toUtf8() and not the local
            // encoding used for the paths in the records.
            numbered = QString::asprintf("%s_%d", name.toUtf8().constData(), n);
            if (!QFileInfo::exists(m_rootFolder + QLatin1Char('/') + numbered + ext))
                break;
        }
        if (askQuestion(this, tr("File exists"), tr("Use ") + numbered + ext + tr(" instead ?"))
            != QMessageBox::Ok)
            return;
        target = m_rootFolder + QLatin1Char('/') + numbered + ext;
    }
    renderToFile(records, channels, target);
}

// Needs at least one record, as the first one supplies the sample rate. The paths in the caller's
// records may be changed to the working copy, so callers pass a copy of m_items and not the list
// itself. The result is true only after the finished file has taken its final name.
bool Edit::renderToFile(std::vector<FileToPublish> &records, int channels, const QString &target)
{
    // The working copies stand in for their originals while the file is read.
    if (!m_workingCopy.isEmpty()) {
        for (FileToPublish &r : records) {
            if (QString::fromLocal8Bit(r.path) == m_workingOriginal) {
                const QByteArray local = m_workingCopy.toLocal8Bit();
                std::memset(r.path, 0, sizeof(r.path));
                // The field was zeroed first and the path must be shorter than it, so at least one
                // zero byte always ends the text. A path that does not fit leaves the field empty
                // instead of cut off, which could name another file.
                if (local.size() < qsizetype(sizeof(r.path)))
                    std::memcpy(r.path, local.constData(), size_t(local.size()));
            }
        }
    }
    initpublish request;
    request.outputKind = 0;
    request.channels = channels;
    request.outputFormat = -1;
    request.bitRate = 64000;
    // The first record decides the rate of the whole file: a playlist that begins with a 44100 Hz
    // item asks for 44100 Hz output.
    request.sourceRate = int32_t(records.front().sampleRate);
    request.outputRate = int32_t(records.front().sampleRate);
    request.fileIndex = -1;
    request.startMs = -1;
    request.fileCount = int32_t(records.size());
    // The request only points into the vector, so records must not grow, shrink or go away before
    // the render object is gone.
    request.files = records.data();

    // Set before any event is handled, so that a reload arriving during the render is held in
    // m_heldPath and m_heldIndex and does not change the editor's records under it.
    m_rendering = true;
    bool ok = false;
    {
        // The inner block ends the render object and the output file before the held reload runs
        // below.
        filepublish render(&request);
        int length = 0;
        char ext[5] = {};
        const uint8_t *header = render.GetHeaderForFiles(&length, ext, false);
        // Written beside the target and renamed over it only when complete: a failed or short
        // render leaves nothing behind.
        QSaveFile out(target);
        // Where no temporary file can be made beside the target, open() then fails; with the
        // fallback it would write straight into the target and could leave half a file there.
        out.setDirectWriteFallback(false);
        if (render.empty() || !out.open(QIODevice::WriteOnly)) {
            qWarning("Can not create the file to transfer");
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The editor takes no input until the render ends, while the event handling in the
            // loop keeps the windows painted.
            setEnabled(false);
            // A header of zero length is no error: nothing is written and the data loop still
            // starts.
            ok = length <= 0 || out.write(reinterpret_cast<const char *>(header), length) == length;
            while (ok) {
                WavBuf *block = render.GetDataForFiles(0);
                const int bytes = render.lastBlockBytes();
                // Having no more data is the normal end of the loop and leaves ok true; whether
                // the end came too early is decided by the frame count after it.
                if (block == nullptr || bytes <= 0)
                    break;
                // A short write, as on a full disk, ends the loop at once and leads to
                // cancelWriting().
                ok = out.write(reinterpret_cast<const char *>(block->data), bytes) == bytes;
                // User input stays queued, but timers and queued signals are still delivered, so
                // slots of this editor can run in the middle of a render.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            // A render that ends before its total (an unreadable input) is no render.
            const initpublish *status = render.GetStatus();
            // If 441000 frames were announced and 430000 done, each write may have succeeded and
            // the file is still dropped as incomplete.
            if (ok && (status == nullptr || status->framesDone < request.totalFrames))
                ok = false;
            // The commit is the step that renames the file into place and it can fail itself, so
            // its result replaces ok.
            if (ok)
                ok = out.commit();
            else
                out.cancelWriting();
            if (!ok)
                qWarning() << "editor: the render to" << target << "failed:" << out.errorString();
            setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    }
    // Cleared before the held reload is started; with the flag still set, that reload would count
    // as arriving during a render. m_reloadHeld is reset first as well, so the reload runs once.
    m_rendering = false;
    if (m_reloadHeld) {
        m_reloadHeld = false;
        newfileselected(m_heldPath, m_heldIndex);
    }
    return ok;
}

// --- save as -----------------------------------------------------------------------------------

void Edit::on_SaveAction()
{
    if (!testOnApplyLevel())
        return;
    // With a playlist open the edits concern the shown item's sound file: that is saved.
    const QString source = m_playlistFile ? m_currentItemFile : m_currentFile;
    emit ChooseName(this, QStringLiteral(SLOT(saveAsname(QString, QString))), saveAsAction->text(),
        tr("Name"), tr("Save the edited file to new file."),
        QFileInfo(source).baseName() + QStringLiteral("_copy"), QString());
}

void Edit::saveAsname(QString name, QString)
{
    const QString source = m_playlistFile ? m_currentItemFile : m_currentFile;
    const QFileInfo info(source);
    // A source that is empty or no longer a file ends the action before a target path is formed.
    if (name.isEmpty() || !info.isFile())
        return;
    // The complete suffix fits the baseName() offered by on_SaveAction(): "a.b.wav" suggests
    // "a_copy" and becomes "a_copy.b.wav" in the folder of the source.
    const QString target
        = info.absolutePath() + QLatin1Char('/') + name + QLatin1Char('.') + info.completeSuffix();
    const bool existed = QFileInfo::exists(target);
    // Canonical paths also match when one name reaches the file through a symbolic link. They are
    // compared only for an existing target, because a missing file has an empty canonical path.
    if (existed && QFileInfo(target).canonicalFilePath() == info.canonicalFilePath()) {
        if (askQuestion(this, tr("File exists"), tr("File Exists, Overwrite ?")) != QMessageBox::Ok)
            return;
        // The edits become the file itself and can no longer be reverted.
        if (!saveEdits())
            return;
        // Dropped only after saveEdits() has succeeded; until then the working copy is the only
        // place that holds the edits.
        dropWorkingCopy();
        reformEditMenu();
        reloadFile();
        return;
    }
    if (existed
        && askQuestion(this, tr("File exists"), tr("File Exists, Overwrite ?")) != QMessageBox::Ok)
        return;
    // The edited state, copied beside the target and renamed over it: an existing target goes
    // only once the copy is complete.
    const QString from
        = !m_workingCopy.isEmpty() && m_workingOriginal == source ? m_workingCopy : source;
    // Must come before revertEdits(), which drops the working copy that may be read here. On
    // failure the function returns with the edits and their history untouched.
    if (!TempFileStack::replaceFile(from, target)) {
        QMessageBox box(QMessageBox::Critical, tr("File error"), tr("File cannot be saved"),
            QMessageBox::Ok, this);
        CenterBox(&box);
        box.exec();
        return;
    }
    // The original goes back to its state before the first edit; the copy is what is loaded.
    if (!m_workingCopy.isEmpty() && m_workingOriginal == source)
        revertEdits();
    redoStack.clear();
    reformEditMenu();
    // A new file in the folder shown is opened later by rowsInserted(), once the file list has a
    // row for it. A replaced file brings no new row, and a file in another folder is not reported
    // by this list, so these are opened at once.
    if (existed || !m_fileModel || QFileInfo(target).absolutePath() != m_rootFolder) {
        emit NewPlayFile(target);
    } else {
        openNextInserted = true;
    }
}

// --- rename ------------------------------------------------------------------------------------

void Edit::on_RenameAction()
{
    // A value of 1 means the playlist list and 0 the file list; with any other value nothing is
    // renamed.
    if (m_focusedList == 1) {
        const QModelIndex current = ui->Playlistview->currentIndex();
        if (!current.isValid())
            return;
        emit ChooseName(this, QStringLiteral(SLOT(onNameRenamed(QString, QString))),
            renameAction->text(), tr("New Name"), tr("Rename the playlist item"),
            current.data(Qt::DisplayRole).toString(), QString());
        return;
    }
    if (m_focusedList != 0)
        return;
    // Everything before the last dot is offered, and onfileRenamed() puts back only the last
    // suffix: "a.b.wav" offers "a.b" and keeps ".wav".
    emit ChooseName(this, QStringLiteral(SLOT(onfileRenamed(QString, QString))),
        renameAction->text(), tr("New Name"), tr("Rename the file"),
        QFileInfo(m_currentFile).completeBaseName(), QString());
}

void Edit::onfileRenamed(QString name, QString)
{
    if (name.isEmpty())
        return;
    const QFileInfo info(m_currentFile);
    const QString newPath
        = info.absolutePath() + QLatin1Char('/') + name + QLatin1Char('.') + info.suffix();
    // An unchanged name and a name already in use are both refused without a message, so a rename
    // never replaces another file.
    if (newPath == info.absoluteFilePath() || QFileInfo::exists(newPath))
        return;
    if (!QFile::rename(info.absoluteFilePath(), newPath))
        return;
    // Called directly, so that playlists and editor state follow at once and do not depend on a
    // report from the file list.
    fileRenamed(QFileInfo(newPath).absolutePath(), info.fileName(), QFileInfo(newPath).fileName());
}

// Serves both onfileRenamed() and the file list's own signal. The editor's paths are changed only
// where they equal the old path, so a second report of the same rename finds them already moved
// on.
void Edit::fileRenamed(const QString &folder, const QString &oldName, const QString &newName)
{
    const QString oldPath = folder + QLatin1Char('/') + oldName;
    const QString newPath = folder + QLatin1Char('/') + newName;
    // Unsaved edits of the renamed file stay with it under its new name.
    if (!m_workingCopy.isEmpty() && m_workingOriginal == oldPath) {
        // The engine ties the copy to the original's name, so the tie to the old name is removed
        // with an empty path before the new one is made.
        CLiveLib *ctl = ControlLiveLib.load();
        if (ctl)
            ctl->setPlayFileCopy(oldPath, QString());
        // This also protects the edits in toBeRemoved(): when the old name's row goes, it no
        // longer equals m_workingOriginal and the working copy is kept.
        m_workingOriginal = newPath;
        if (ctl)
            ctl->setPlayFileCopy(newPath, m_workingCopy);
    }
    if (m_currentItemFile == oldPath)
        m_currentItemFile = newPath;
    if (isSoundFile(oldName)) {
        // The playlists beside the file, which name it relative to their folder.
        for (const QString &file : playlistsIn(folder)) {
            // The open playlist is changed through its loaded object below; saving a second,
            // separately loaded one here would leave two versions of the same file.
            if (m_playlistFile && file == QFileInfo(m_playlistFile->fileName()).absoluteFilePath())
                continue;
            playlist list;
            if (list.LoadFile(file, true) > 0 && list.Rename(oldPath, newPath))
                list.SaveFile();
        }
        // The open playlist: its records, rows and file.
        if (m_playlistFile && m_playlistFile->Rename(oldPath, newPath)) {
            m_playlistFile->SaveFile();
            const QByteArray local = newPath.toLocal8Bit();
            // Bounded by the item count and by the vector's real size, since the two are kept
            // separately.
            for (int i = 0; i < m_itemCount && size_t(i) < m_items.size(); ++i) {
                FileToPublish &r = m_items[size_t(i)];
                if (QString::fromLocal8Bit(r.path) != oldPath)
                    continue;
                std::memset(r.path, 0, sizeof(r.path));
                if (local.size() < qsizetype(sizeof(r.path)))
                    std::memcpy(r.path, local.constData(), size_t(local.size()));
            }
            for (int row = 0; row < m_playlistModel->rowCount(); ++row) {
                QStandardItem *item = m_playlistModel->item(row);
                if (item && item->data(PlaylistModel::kPathRole).toString() == oldPath) {
                    // Keeps the model's change signals back, so that this path update is not
                    // handled like a change made in the list.
                    const QSignalBlocker block(m_playlistModel.get());
                    item->setData(newPath, PlaylistModel::kPathRole);
                }
            }
            emit NewPlayFile(QString());
        }
    }
    if (m_currentFile == oldPath) {
        // The file list's report of the old name going must not unload the file.
        m_currentFile = newPath;
        emit NewPlayFile(newPath);
    }
    ui->fileView->setFocus();
}

// --- delete ------------------------------------------------------------------------------------

void Edit::on_TrashcanAction()
{
    if (m_focusedList == 1) {
        removePlaylistItems();
        return;
    }
    if (m_focusedList == 0 && m_fileModel)
        deleteFiles();
}

// Every selected file gets its own question, and Cancel skips just that file. One index per row is
// taken, so a file is not asked about once for each column.
void Edit::deleteFiles()
{
    const QModelIndexList selected = ui->fileView->selectionModel()
        ? ui->fileView->selectionModel()->selectedRows(0)
        : QModelIndexList();
    for (const QModelIndex &index : selected) {
        if (m_fileModel->isDir(index))
            continue;
        const QString path = m_fileModel->filePath(index);
        const QFileInfo video = videoFileInfo(QFileInfo(path));
        QStringList referring;
        if (isSoundFile(path)) {
            // Only playlists in the file's own folder are searched; a playlist elsewhere that
            // names the file is not counted or deleted.
            for (const QString &file : playlistsIn(QFileInfo(path).absolutePath())) {
                playlist list;
                if (list.LoadFile(file, false) > 0 && list.Contains(path))
                    referring << file;
            }
        }
        int answer = QMessageBox::Cancel;
        if (referring.size() == 1)
            answer = askQuestion(this, tr("File referral"),
                tr("This file is referred to by 1 other file.\nDelete both files ?"));
        else if (referring.size() > 1)
            answer = askQuestion(this, tr("File referral"),
                tr("This file is referred to by %1 other files.\nDelete all files ?")
                    .arg(referring.size()));
        else
            answer = askQuestion(
                this, tr("Delete file"), tr("Delete %1 ?").arg(QFileInfo(path).fileName()));
        if (answer != QMessageBox::Ok)
            continue;
        // The playlists go before the sound file, so none of them is left naming a file that is
        // already gone.
        for (const QString &file : referring) {
            const QModelIndex at = m_fileModel->index(file);
            // The file list's model removes the file where it can; a file it does not know, or
            // fails to remove, is deleted directly.
            if (!at.isValid() || !m_fileModel->remove(at))
                QFile::remove(file);
            // Lets the reports of the removed row be handled before the next file is looked up.
            QCoreApplication::processEvents();
        }
        if (video.exists())
            QFile::remove(video.absoluteFilePath());
        // Looked up by path again, because the removals above may have moved the rows.
        const QModelIndex at = m_fileModel->index(path);
        if (!at.isValid() || !m_fileModel->remove(at))
            QFile::remove(path);
    }
    ui->fileView->setFocus();
}

// --- file list reports -------------------------------------------------------------------------

void Edit::toBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (!m_fileModel)
        return;
    for (int row = first; row <= last; ++row) {
        // The rows still exist at this point, so their paths can be read from the model.
        const QString path = m_fileModel->filePath(m_fileModel->index(row, 0, parent));
        // Unsaved edits of a file that goes are dropped: they must not bring it back.
        if (!m_workingCopy.isEmpty() && path == m_workingOriginal)
            dropWorkingCopy();
        if (path == m_currentFile) {
            emit NewPlayFile(QString());
            break;
        }
    }
    ui->fileView->setFocus();
}

void Edit::rowsInserted(const QModelIndex &parent, int first, int)
{
    if (!m_fileModel || !openNextInserted)
        return;
    // Cleared before the signal goes out, so one save opens one file and later additions to the
    // folder open nothing.
    openNextInserted = false;
    emit NewPlayFile(m_fileModel->filePath(m_fileModel->index(first, 0, parent)));
}

void Edit::connectFileManagement()
{
    connect(m_fileModel, &QFileSystemModel::fileRenamed, this, &Edit::fileRenamed);
    // The signal sent before the removal is used because toBeRemoved() needs the paths, which the
    // model can no longer give once the rows are gone.
    connect(m_fileModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &Edit::toBeRemoved);
    connect(m_fileModel, &QAbstractItemModel::rowsInserted, this, &Edit::rowsInserted);
}

// --- import ------------------------------------------------------------------------------------

void Edit::on_AddAction()
{
    QSettings &s = tk::settingsfile::inisettings();
    // The system's music folder is used until an import has stored a folder of its own.
    const QString folder = s.value(QStringLiteral("Options/MusicDir"),
                                QStandardPaths::writableLocation(QStandardPaths::MusicLocation))
                               .toString();
    QFileDialog dialog(this, tr("Import file"), folder,
        tr("All supported files (*.wav *.mp2 *.mp3 *.mus *.bwf *.lpl);;Audio files (*.wav *.mp2 "
           "*.mp3 *.mus *.bwf);;Playlist (*.lpl)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Stored only after a file was accepted, so browsing and then cancelling leaves the remembered
    // folder as it was.
    s.setValue(QStringLiteral("Options/MusicDir"), dialog.directory().absolutePath());
    emit importFile(dialog.selectedFiles().first());
}
