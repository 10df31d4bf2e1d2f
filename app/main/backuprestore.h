// Backup and restore of an instance's data, and the copy of its data folder for a new instance
// start file. One short-lived object per operation; GUI thread or any other, no shared state.
//
// The archive is a standard zip file holding "info.bak" (the header: "version 1.1\n" and the
// folder the backup was made from, sealed under a key derived from the whole password), the
// folder "Phonebooks/" with the staged phonebook files and one staged copy of each "*.tkup"
// settings file. Archives whose header is scrambled under the first 24 bytes of the password
// (older backups) are still read.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

class QSettings;

class BackupRestore
{
    Q_DECLARE_TR_FUNCTIONS(BackupRestore)

public:
    // filter: name patterns separated by ';' (empty parts are dropped); "*.bak" is added. The
    // patterns choose the files CopyDirContents copies.
    explicit BackupRestore(const QString &filter);

    // Packs everything in dataPath into a new archive at archive (an older file there is
    // replaced). On any failure no archive is left behind.
    bool backupTo(const QString &archive, const QString &password);
    // Unpacks the archive into dataPath and checks its header against password; infoPath is
    // then the folder the backup was made from (empty when the archive names none). Only
    // "info.bak", top-level "*.tkup" files and "Phonebooks/*.csv" files are unpacked, never a
    // "tesk.ini"; an archive with any entry that is unsafe (a name leaving its folder, a link or
    // device, more entries or bytes than a backup ever holds) is refused whole.
    bool restoreFrom(const QString &archive, const QString &password);
    // Copies the files of dataPath matching nameFilters (sub-folders included) to the folder of
    // newSetupFile, and the synced settings file to newSetupFile itself.
    bool InstanceTo(const QString &newSetupFile);
    // Copies the sub-folders of source (recursively) and then its files matching nameFilters to
    // target; both end in "/". A missing source copies nothing and succeeds. A target inside
    // source is never copied into itself.
    bool CopyDirContents(const QString &source, const QString &target);
    // Copies a file: the source is opened first, the copy is written beside the target and
    // renamed over it, so that a failed copy leaves the target as it was.
    bool copyFile(const QString &source, const QString &target);

    // The collected error messages, one a line; empty means success.
    QString errorText;
    // The staging folder of backup and restore, the source folder (ending in "/") of
    // InstanceTo.
    QString dataPath;
    // Backup: the folder written into the header. Restore: the folder read from it.
    QString infoPath;
    // The settings store InstanceTo copies (not owned).
    QSettings *settings = nullptr;
    QStringList nameFilters;
    QDir dir;

private:
    void addError(const QString &text);
    bool copyDir(const QString &source, const QString &target, const QString &root);
    // Writes one checked entry below dataPath; false when it cannot be written.
    bool stage(const QString &name, const QByteArray &data);
};

namespace tk::main {

// The staging folder template of backup and restore: a private folder made fresh under the
// temporary location for each operation ("TESKBCK-" and random characters).
QString backupStagingTemplate();

// What ends the program after a successful restore: QCoreApplication::quit unless replaced
// (tests replace it; an empty function restores the default).
void setRestoreQuit(std::function<void()> quit);
void quitAfterRestore();

} // namespace tk::main
