// The editor's playlists: creating one from the selected file, adding dropped sound files and
// playlists, reordering, renaming and removing items, and choosing the item shown. Every change
// is written to the playlist file at once. Rows carry an id of their own that ties them to their
// records, whatever their names and order.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QTreeView>
#include <algorithm>
#include <cstring>

#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "engine/codecs/playlist.h"
#include "engine/core/filepublish.h"
#include "foundation/ui/messagebox.h"
#include "ui_edit.h"

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

bool isPlaylistName(const QString &path)
{
    return path.endsWith(QLatin1String(".lpl"), Qt::CaseInsensitive);
}

// Looks at the ending alone, so it also works on the text of a URL during a drag. Whether the file
// can really be read is for readableSound to find out.
bool isSoundName(const QString &path)
{
    for (const char *suffix : { ".wav", ".bwf", ".mp2", ".mp3", ".mus" })
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

// A path too long for the record leaves it empty instead of cut short; readableSound takes the
// empty path as a refusal.
void setRecordPath(FileToPublish &record, const QString &path)
{
    const QByteArray local = path.toLocal8Bit();
    std::memset(record.path, 0, sizeof(record.path));
    if (local.size() < qsizetype(sizeof(record.path)))
        std::memcpy(record.path, local.constData(), size_t(local.size()));
}

void setRecordTitle(FileToPublish &record, const QString &title)
{
    std::fill(std::begin(record.title), std::end(record.title), char32_t(0));
    // Converted to whole code points, so a character outside the basic plane takes one place and
    // is not split at the limit of 255. The array was cleared first, so nothing of a longer old
    // title remains.
    const QList<uint> ucs4 = title.toUcs4();
    for (int i = 0; i < ucs4.size() && i < 255; ++i)
        record.title[i] = char32_t(ucs4[i]);
}

QString recordTitle(const FileToPublish &record)
{
    int n = 0;
    while (n < 255 && record.title[n] != 0)
        ++n;
    return QString::fromUcs4(record.title, n);
}

// The header-only read of the records: lengths, rates, channels, levels and stored parts.
void readRecords(std::vector<FileToPublish> &records)
{
    if (records.empty())
        return;
    initpublish request;
    request.outputKind = -1;
    request.fileIndex = -1;
    request.startMs = -1;
    request.fileCount = int(records.size());
    request.files = records.data();
    // The constructor does the reading. It fills in the caller's records through request.files, so
    // the object itself is not needed afterwards.
    filepublish reader(&request);
}

// Whether the file is a sound file the engine can read.
bool readableSound(const QString &path)
{
    if (!isSoundName(path) || !QFileInfo(path).isFile())
        return false;
    std::vector<FileToPublish> probe(1);
    setRecordPath(probe[0], path);
    if (probe[0].path[0] == '\0')
        return false;
    readRecords(probe);
    // A file whose header gave no sample rate or no channels counts as unreadable, whatever its
    // name.
    return probe[0].sampleRate > 0 && probe[0].channels > 0;
}

} // namespace

// --- the list's drag handling ------------------------------------------------------------------

void DropList::dragEnterEvent(QDragEnterEvent *event)
{
    // Decided anew for each drag: one that left the list without a drop may have left the flag
    // set.
    m_files = false;
    const QMimeData *mime = event->mimeData();
    if (mime && mime->hasFormat(kUriList) && mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            const QString text = url.toString();
            // One usable file is enough to accept the drag. The unsuitable ones among the rest are
            // sorted out in Edit::filesdropped.
            if (isSoundName(text) || isPlaylistName(text))
                m_files = true;
        }
    }
    if (m_files)
        event->acceptProposedAction();
    else
        QListView::dragEnterEvent(event);
}

void DropList::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_files) {
        QListView::dragMoveEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void DropList::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime && mime->hasUrls())
        emit filesdropped(mime->urls());
    // Files from outside end here. Passing them on to QListView as well would offer the same drop
    // to the model a second time.
    if (m_files) {
        m_files = false;
        event->acceptProposedAction();
        return;
    }
    QListView::dropEvent(event);
}

// Gives the present row of an id, or -1. A row that has no id yet reads as 0, so callers should
// ask only for ids above zero, as PlaylistChanged does.
int PlaylistModel::findId(qint64 id) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (item(r) && item(r)->data(kIdRole).toLongLong() == id)
            return r;
    return -1;
}

// --- wiring ------------------------------------------------------------------------------------

void Edit::connectPlaylistModel()
{
    connect(renderAction, &QAction::triggered, this, &Edit::on_RenderAction);
    connect(saveAsAction, &QAction::triggered, this, &Edit::on_SaveAction);
    connect(renameAction, &QAction::triggered, this, &Edit::on_RenameAction);
    connect(trashcanAction, &QAction::triggered, this, &Edit::on_TrashcanAction);
    connect(importAction, &QAction::triggered, this, &Edit::on_AddAction);
    connect(createPlaylistAction, &QAction::triggered, this, &Edit::on_CreateplaylistAction);

    // The model sends rowsRemoved and itemChanged for changes made by code too, not only by the
    // user. That is why tagPlaylistRows blocks its signals and removePlaylistItems sets
    // removingPlaylistRows.
    connect(ui->Playlistview, &DropList::filesdropped, this, &Edit::filesdropped);
    connect(m_playlistModel.get(), &QAbstractItemModel::rowsRemoved, this, &Edit::rowsRemoved);
    connect(
        m_playlistModel.get(), &QStandardItemModel::itemChanged, this, &Edit::PlayListItemChanged);
    // A view gets a new selection model whenever its model is set, so this connection holds only
    // if the view already has its playlist model.
    connect(ui->Playlistview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &Edit::PlaylistselectionChanged);
}

void Edit::tagPlaylistRows()
{
    // Setting the id would otherwise send itemChanged for each row and run PlayListItemChanged.
    const QSignalBlocker block(m_playlistModel.get());
    // m_itemIds runs parallel to m_items: entry i is the id of the row that record i belongs to.
    // PlaylistChanged finds moved records through it.
    m_itemIds.assign(size_t(std::max(m_itemCount, 0)), 0);
    for (int r = 0; r < m_playlistModel->rowCount(); ++r) {
        QStandardItem *row = m_playlistModel->item(r);
        if (!row)
            continue;
        qint64 id = row->data(PlaylistModel::kIdRole).toLongLong();
        // A row that already has an id keeps it. Giving it a new one would cut the tie to its
        // record.
        if (id <= 0) {
            id = m_nextRowId++;
            row->setData(id, PlaylistModel::kIdRole);
        }
        if (r < m_itemCount)
            m_itemIds[size_t(r)] = id;
    }
}

// --- create ------------------------------------------------------------------------------------

void Edit::on_CreateplaylistAction()
{
    if (isPlaylistName(m_currentFile))
        return;
    const QString base = QFileInfo(m_currentFile).baseName();
    // The answer comes back to newPlaylistname through a slot given as text. The compiler does not
    // check it, so a change of that method's name or parameters has to be made here too.
    emit ChooseName(this, QStringLiteral(SLOT(newPlaylistname(QString, QString))),
        createPlaylistAction->text(), tr("Name"), tr("Create a new playlist starting with ") + base,
        base, QString());
}

void Edit::newPlaylistname(QString name, QString)
{
    if (name.isEmpty())
        return;
    const QString ext = QStringLiteral(".lpl");
    QString path = m_rootFolder + QLatin1Char('/') + name + ext;
    if (QFileInfo::exists(path)) {
        QString numbered;
        // Finds the first free number: if Show.lpl and Show_0.lpl exist, Show_1.lpl is offered.
        // The loop ends only on a name that is not taken.
        for (int n = 0;; ++n) {
            numbered = QString::asprintf("%s_%d", name.toUtf8().constData(), n);
            if (!QFileInfo::exists(m_rootFolder + QLatin1Char('/') + numbered + ext))
                break;
        }
        QMessageBox box(QMessageBox::Question, tr("File exists"),
            tr("Use ") + numbered + ext + tr(" instead ?"), QMessageBox::Ok | QMessageBox::Cancel,
            this);
        CenterBox(&box);
        // Cancelling changes nothing, because m_currentFile is set only further down.
        if (box.exec() != QMessageBox::Ok)
            return;
        path = m_rootFolder + QLatin1Char('/') + numbered + ext;
    }
    m_currentFile = path;

    // The new playlist's records: the file list's selected file, else the records shown. They
    // are a list of their own: the shown records stay in the view until the playlist loads.
    std::vector<FileToPublish> records;
    if (m_fileModel && ui->fileView->selectionModel()) {
        for (const QModelIndex &index : ui->fileView->selectionModel()->selectedRows(0)) {
            if (m_fileModel->isDir(index))
                continue;
            FileToPublish record;
            setRecordPath(record, m_fileModel->filePath(index));
            setRecordTitle(record, m_fileModel->fileName(index));
            records.push_back(std::move(record));
        }
    } else {
        // Limited by m_itemCount as well as by the size, because m_items keeps one blank record
        // when the playlist is empty.
        records.assign(m_items.begin(),
            m_items.begin() + std::min<size_t>(size_t(std::max(m_itemCount, 0)), m_items.size()));
        // The parts shown in the editor are not taken over: each record starts again with the
        // parts stored in its file or, failing those, the whole file.
        for (FileToPublish &r : records)
            r.parts.clear();
    }
    readRecords(records);
    for (FileToPublish &r : records) {
        if (r.parts.empty()) {
            FilePart whole;
            whole.end = r.totalFrames;
            r.parts.push_back(whole);
        }
    }
    if (!records.empty()) {
        if (m_fileModel)
            openNextInserted = true;
        else
            emit NewPlayFile(path);
    }
    // Written whole (beside the target, then renamed over it): the file never exists half
    // written, so the file list reports it complete.
    playlist created;
    created.NewFile(path, int(records.size()), records.data());
}

// --- dropping ----------------------------------------------------------------------------------

void Edit::filesdropped(QList<QUrl> urls)
{
    if (!m_playlistModel)
        return;
    // Puts a number in front until no row has the text: a second jingle.wav becomes 1_jingle.wav,
    // a third 2_jingle.wav. The ending stays as it was.
    auto uniqueText = [this](const QString &text) {
        if (m_playlistModel->findFriendlyName(text) < 0)
            return text;
        for (int n = 1;; ++n) {
            const QString numbered = QStringLiteral("%1_%2").arg(n).arg(text);
            if (m_playlistModel->findFriendlyName(numbered) < 0)
                return numbered;
        }
    };
    // Path and id are set before the row joins the model, so no itemChanged is sent for them. The
    // new id is not yet in m_itemIds, which is how PlaylistChanged knows that the row needs a
    // record.
    auto makeRow = [this](const QString &text, const QString &path) {
        auto *row = new QStandardItem(text);
        row->setData(path, PlaylistModel::kPathRole);
        row->setData(m_nextRowId++, PlaylistModel::kIdRole);
        // Without this flag a drop can land between rows but not on one.
        row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
        return row;
    };
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        // toLocalFile gives an empty text for a URL that is not a local file.
        if (path.isEmpty())
            continue;
        if (isPlaylistName(path)) {
            playlist list;
            QList<QStandardItem *> rows;
            if (list.LoadFile(path, false) > 0) {
                for (const FileToPublish &item : list.items()) {
                    const QString itemPath = QString::fromLocal8Bit(item.path);
                    QString text = recordTitle(item);
                    if (text.isEmpty())
                        text = QFileInfo(itemPath).fileName();
                    rows << makeRow(uniqueText(text), itemPath);
                }
            }
            for (QStandardItem *row : rows)
                m_playlistModel->appendRow(row);
            // One rebuild for the whole dropped playlist, after its rows are in.
            PlaylistChanged();
            continue;
        }
        // Each URL on its own: only files the engine can play become items.
        if (!readableSound(path))
            continue;
        m_playlistModel->appendRow(makeRow(uniqueText(QFileInfo(path).fileName()), path));
        PlaylistChanged();
    }
    // A quarter more than the widest entry needs: a hint of 200 allows 250 pixels.
    ui->Playlistview->setMaximumWidth(
        ui->Playlistview->sizeHintForColumn(0) + ui->Playlistview->sizeHintForColumn(0) / 4);
    emit NewPlayFile(QString());
}

// --- rebuilding --------------------------------------------------------------------------------

void Edit::PlaylistChanged()
{
    if (!m_playlistModel)
        return;
    // Brings the records into line with the rows after any change of order or number. Records are
    // matched by id, not by name or position: with ids 1, 2, 3 and the last row moved to the top,
    // the record at index 2 goes to index 0 with its parts intact. Rows without a record get a new
    // one, and records without a row are dropped.
    const int n = m_playlistModel->rowCount();
    std::vector<FileToPublish> fresh(static_cast<size_t>(n));
    std::vector<qint64> ids(static_cast<size_t>(n), 0);
    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (int r = 0; r < n; ++r)
        if (QStandardItem *row = m_playlistModel->item(r))
            ids[size_t(r)] = row->data(PlaylistModel::kIdRole).toLongLong();

    // The record shown follows its row.
    const qint64 currentId = m_currentItem >= 0 && size_t(m_currentItem) < m_itemIds.size()
        ? m_itemIds[size_t(m_currentItem)]
        : 0;
    // The view lets go of the old records before they go.
    ui->env->SetFile(nullptr, 0, 0);
    // m_items is replaced below, so no pointer to one of its records may be kept across that.
    m_currentRecord = nullptr;

    // The smallest of the three counts, so that the blank record of an empty playlist is not taken
    // for an item.
    const int old = std::min<int>(m_itemCount, int(std::min(m_items.size(), m_itemIds.size())));
    for (int i = 0; i < old; ++i) {
        const qint64 id = m_itemIds[size_t(i)];
        const int row = id > 0 ? m_playlistModel->findId(id) : -1;
        if (row < 0)
            continue;
        // Moved rather than read again, which keeps the parts set in the editor as well as the
        // lengths.
        fresh[size_t(row)] = std::move(m_items[size_t(i)]);
        placed[size_t(row)] = true;
    }
    std::vector<FileToPublish> added;
    std::vector<int> addedAt;
    for (int r = 0; r < n; ++r) {
        if (placed[size_t(r)])
            continue;
        QStandardItem *row = m_playlistModel->item(r);
        if (!row)
            continue;
        FileToPublish record;
        setRecordPath(record, row->data(PlaylistModel::kPathRole).toString());
        setRecordTitle(record, row->text());
        added.push_back(std::move(record));
        // Remembers the row of each new record: the new ones are read together in one go and then
        // put back in their places.
        addedAt.push_back(r);
    }
    // New records: lengths and the parts stored in their files, or the whole file.
    readRecords(added);
    for (size_t k = 0; k < added.size(); ++k) {
        FileToPublish &r = added[k];
        if (r.parts.empty()) {
            FilePart whole;
            whole.end = r.totalFrames;
            r.parts.push_back(whole);
        }
        fresh[size_t(addedAt[k])] = std::move(r);
    }
    // These three change together. Other methods use a row number as the index into both lists and
    // m_itemCount as their limit.
    m_items = std::move(fresh);
    m_itemIds = std::move(ids);
    m_itemCount = n;
    // The list is kept at one blank record at least, even with m_itemCount at 0, so its size must
    // not be used as the number of items.
    if (m_items.empty())
        m_items.assign(1, FileToPublish());
    if (currentId > 0) {
        const int row = m_playlistModel->findId(currentId);
        if (row >= 0)
            m_currentItem = row;
    }
    // Matters when the current item's row is gone and it was near the end: the last row takes
    // over, or -1 if none is left.
    if (m_currentItem >= m_itemCount)
        m_currentItem = m_itemCount - 1;
    if (m_itemCount > 0)
        setEnvToSelected();
    if (m_playlistFile)
        m_playlistFile->WriteNewParts(m_items.data(), m_itemCount);
}

void Edit::rowsRemoved(const QModelIndex &, int, int)
{
    // Loading empties the list with no playlist open: that is no change of a playlist.
    if (removingPlaylistRows || !m_playlistFile)
        return;
    // Removals by removePlaylistItems do not get this far; that method rebuilds the list itself
    // when it has finished.
    PlaylistChanged();
    emit NewPlayFile(QString());
    if (m_currentItem > m_itemCount - 1)
        m_currentItem = m_itemCount - 1;
    ui->Playlistview->setCurrentIndex(m_playlistModel->index(m_currentItem, 0));
}

void Edit::PlayListItemChanged(QStandardItem *item)
{
    if (!item || !m_playlistFile)
        return;
    const int row = item->row();
    // A row can be in the model before PlaylistChanged has made its record; such a row is left
    // alone here.
    if (row < 0 || row >= m_itemCount || size_t(row) >= m_items.size()
        || size_t(row) >= m_itemIds.size())
        return;
    FileToPublish &record = m_items[size_t(row)];
    // While rows are being moved, the model can be ahead of m_items. Both id and path must fit, or
    // the title would go to another item's record.
    if (item->data(PlaylistModel::kIdRole).toLongLong() != m_itemIds[size_t(row)]
        || item->data(PlaylistModel::kPathRole).toString() != QString::fromLocal8Bit(record.path))
        return;
    // itemChanged is sent for more than a new text. Without a different title there is nothing to
    // save.
    if (recordTitle(record) == item->text())
        return;
    setRecordTitle(record, item->text());
    // The title is held twice, in the editor's records and in the playlist's own items, and
    // SaveFile is called on the playlist, so both copies are changed.
    if (size_t(row) < m_playlistFile->items().size()) {
        setRecordTitle(m_playlistFile->items()[size_t(row)], item->text());
        m_playlistFile->SaveFile();
    }
    emit NewPlayFile(QString());
}

void Edit::PlaylistselectionChanged()
{
    // Selections that change during playback or loading do not switch the item shown.
    if (!m_playlistModel || m_playing || m_loadingFile || !ui->Playlistview->selectionModel())
        return;
    const QModelIndexList selected = ui->Playlistview->selectionModel()->selectedRows(0);
    // Exactly one row makes it the current item and shows it. With none or several selected, the
    // current item stays and the view is only told of the selection.
    if (selected.size() == 1) {
        m_currentItem = selected.first().row();
        setEnvToSelected();
        emit NewPlaylistStart(m_currentItem);
        return;
    }
    ui->env->FileSelectionChanged(selected);
}

void Edit::onNameRenamed(QString name, QString)
{
    if (name.isEmpty())
        return;
    QStandardItem *item = m_playlistModel->itemFromIndex(ui->Playlistview->currentIndex());
    // Setting the text sends itemChanged, and PlayListItemChanged then stores the title and saves
    // the playlist. With no current row, item is null and nothing is renamed.
    if (item)
        item->setText(name);
}

void Edit::removePlaylistItems()
{
    if (!m_playlistModel || m_playlistModel->rowCount() == 1 || !ui->Playlistview->selectionModel())
        return;
    QModelIndexList selected = ui->Playlistview->selectionModel()->selectedRows(0);
    if (selected.isEmpty())
        return;
    // Taken before the list is shortened below, since it decides which row becomes current at the
    // end.
    const int lastSelected = selected.last().row();
    // The last item stays: with every row selected, the last selected one is kept.
    if (selected.size() == m_playlistModel->rowCount())
        selected.removeLast();
    if (selected.isEmpty())
        return;
    QList<int> rows;
    for (const QModelIndex &index : selected)
        rows << index.row();
    // From the bottom up, because each removal shifts the rows beneath it: with rows 1 and 3
    // selected, removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Holds back rowsRemoved, which the model triggers for each single row, so that the records
    // are rebuilt and the file written once for the whole selection.
    removingPlaylistRows = true;
    for (int row : rows)
        m_playlistModel->removeRow(row);
    removingPlaylistRows = false;
    PlaylistChanged();
    emit NewPlayFile(QString());
    // The row that moved up into the old place becomes current, or else the last one. Removing
    // rows 1 and 3 of five leaves three rows; 3 is past the end, so row 2 is chosen.
    m_currentItem = lastSelected < m_playlistModel->rowCount() ? lastSelected
                                                               : m_playlistModel->rowCount() - 1;
    ui->Playlistview->setCurrentIndex(m_playlistModel->index(m_currentItem, 0));
    ui->Playlistview->setFocus();
}
