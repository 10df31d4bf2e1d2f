// The models and views of the editor window besides the waveform: the file list model that
// renames by base name, the playlist model and list, and the strip behind the scroll bar.
#pragma once

#include <QFileSystemModel>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QListView>
#include <QStandardItemModel>
#include <QUrl>

// The editor's file list: shows a film icon for files with a companion video and lets the user
// rename a file by its complete base name, keeping the suffix.
class fileview : public QFileSystemModel
{
    Q_OBJECT

public:
    explicit fileview(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QIcon m_videoIcon;
};

// The rows of the open playlist: the item's display name, its path under kPathRole.
class PlaylistModel : public QStandardItemModel
{
    Q_OBJECT

public:
    static constexpr int kPathRole = Qt::UserRole + 1; // 257
    // --- begin file management and playlists
    // What ties a row to its record when rows move or share a name: an id of the row's own.
    static constexpr int kIdRole = Qt::UserRole + 2;
    // The first row with this id, or -1.
    int findId(qint64 id) const;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // --- end file management and playlists

    explicit PlaylistModel(QObject *parent = nullptr)
        : QStandardItemModel(parent)
    { }
    // The first row whose path is path, or -1.
    int findPath(const QString &path) const;
    // The first row whose text is name, or -1.
    int findFriendlyName(const QString &name) const;
};

// The playlist list; files dropped on it are reported by filesdropped, drags inside it move
// rows.
class DropList : public QListView
{
    Q_OBJECT

public:
    explicit DropList(QWidget *parent = nullptr)
        : QListView(parent)
    { }
    // --- begin file management and playlists
    // Whether the drag in progress carries files from outside.
    bool draggingFiles() const { return m_files; }

public slots:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // --- end file management and playlists

signals:
    void filesdropped(QList<QUrl> urls);

private:
    bool m_files = false;
};

// The strip behind the editor's scroll bar: the selection and the cursor in thousandths of the
// waveform's points, and the progress of a render (a total of 0: none).
class slideback : public QFrame
{
    Q_OBJECT

public:
    explicit slideback(QWidget *parent = nullptr)
        : QFrame(parent)
    { }

    int startPermille = 0;
    int lengthPermille = 0;
    int cursorPermille = 0;
    int progressTotal = 0;
    int progressDone = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};
