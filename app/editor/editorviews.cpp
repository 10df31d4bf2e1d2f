/*
 * Shows files with a companion video under a film icon, lets names be edited without their suffix,
 * and searches playlist rows from the top. A rename passes through two methods: data hands out the
 * base name, and setData puts the suffix back before the base class renames.
 */
#include "app/editor/editorviews.h"

#include <QFileInfo>

#include "app/player/playerwidget.h"

fileview::fileview(QObject *parent)
    : QFileSystemModel(parent)
    , m_videoIcon(QStringLiteral(":/mime_video"))
{ }

QVariant fileview::data(const QModelIndex &index, int role) const
{
    if (index.column() != 0)
        return QFileSystemModel::data(index, role);
    if (role == Qt::DecorationRole) {
        if (videoFileInfo(fileInfo(index)).exists())
            return m_videoIcon;
        return QFileSystemModel::data(index, role);
    }
    if (role == Qt::EditRole)
        return fileInfo(index).completeBaseName();
    return QFileSystemModel::data(index, role);
}

bool fileview::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return QFileSystemModel::setData(index, value, role);
    // "a.b.wav" is edited as "a.b"; entering "c" renames it to "c.wav".
    const QString suffix = fileInfo(index).suffix();
    QString name = value.toString();
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return QFileSystemModel::setData(index, name, Qt::EditRole);
}

int PlaylistModel::findPath(const QString &path) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (item(r) && item(r)->data(kPathRole).toString() == path)
            return r;
    return -1;
}

int PlaylistModel::findFriendlyName(const QString &name) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (item(r) && item(r)->text() == name)
            return r;
    return -1;
}
