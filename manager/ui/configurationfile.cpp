/*
 * Reads a whole file into memory before writing anything, in both directions. Both functions work
 * through the manager's open settings object: the export syncs it before reading the file behind
 * it, the import clears it, refills it key by key and then has the manager load it. A failing step
 * ends the function with a result that names the kind of failure.
 */
#include "manager/ui/configurationfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include "manager/service/manager.h"

namespace tk::manager {

ExportResult exportConfiguration(Manager *manager, const QString &destination)
{
    if (!manager || !manager->tkmaSettings)
        return ExportResult::NoConfiguration;
    manager->tkmaSettings->sync();
    const QFileInfo from(manager->tkmaFileName());
    const QFileInfo to(destination);
    // Canonical paths resolve links, so a link to the open file counts as the same file. They are
    // empty for a file that does not exist, hence the absolute path.
    const QString fromPath = from.exists() ? from.canonicalFilePath() : from.absoluteFilePath();
    const QString toPath = to.exists() ? to.canonicalFilePath() : to.absoluteFilePath();
    if (fromPath == toPath)
        return ExportResult::SameFile;
    QFile source(fromPath);
    if (!source.open(QIODevice::ReadOnly))
        return ExportResult::NoConfiguration;
    const QByteArray data = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return ExportResult::NoConfiguration;
    QSaveFile target(toPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(data) != data.size() || !target.commit())
        return ExportResult::Failed;
    return ExportResult::Done;
}

ImportResult importOldIni(Manager *manager, const QString &chosen)
{
    QFile file(chosen);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return ImportResult::Unreadable;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImportResult::Unreadable;
    // QSettings takes a backslash in INI text as an escape; C:\a\b.tkup is read as C:/a/b.tkup.
    data.replace('\\', '/');

    // Read as INI from a private copy; a file that does not parse changes nothing.
    QTemporaryFile parsed;
    // The flush matters: QSettings opens the copy by name and would not see data still buffered
    // here.
    if (!parsed.open() || parsed.write(data) != data.size() || !parsed.flush())
        return ImportResult::Failed;
    QSettings imported(parsed.fileName(), QSettings::IniFormat);
    if (imported.status() != QSettings::NoError || imported.allKeys().isEmpty())
        return ImportResult::NotIni;

    if (!manager || !manager->tkmaSettings)
        return ImportResult::NoConfiguration;
    QSettings &open = *manager->tkmaSettings;
    open.sync();
    const QString path = open.fileName();
    const QString backup = path + QStringLiteral(".bak");
    if (QFile::exists(path)) {
        // QFile::copy does not overwrite, so the previous backup has to go first.
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            return ImportResult::Failed;
    }
    open.clear();
    const QStringList keys = imported.allKeys();
    for (const QString &key : keys)
        open.setValue(key, imported.value(key));
    open.sync();
    if (open.status() != QSettings::NoError)
        return ImportResult::Failed;
    manager->path_to_tkma(QString());
    return ImportResult::Done;
}

} // namespace tk::manager
