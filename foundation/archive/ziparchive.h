// Zip archives: reading entries into memory, packing a folder and unpacking into one.
//
// Every entry name is checked before anything is read or written: it must be a relative
// '/'-separated path that stays inside its folder (no leading '/', no drive letter, no '\\',
// no "." or ".." part, no empty part, no NUL or control character), and the entry must be a
// regular file or a folder, never a link. Entries that fail a check are skipped and counted.
// Entry count, entry size and total size are bounded (Limits): an entry bigger than its
// bound, by its declared size or by what it actually inflates to, is skipped; once the
// total is reached, the later entries are skipped.
//
// Any thread; the functions share no state.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tk::archive {

struct Limits
{
    int maxEntries = 4096; // entries looked at; later ones are skipped
    qint64 maxEntrySize = 16 * 1024 * 1024; // bytes of one entry, inflated
    qint64 maxTotalSize = 256 * 1024 * 1024; // bytes of all entries read or written
};

struct Entry
{
    QString name; // path inside the archive, '/'-separated, as checked
    QByteArray data;
};

struct ReadResult
{
    bool opened = false; // false: no archive, or not a zip file
    std::vector<Entry> entries; // regular files that passed every check, in archive order
    QStringList folders; // names of the folder entries that passed the checks (ending in '/')
    int skipped = 0; // entries refused by a check or a bound (folders are not counted)
    QString error; // why the archive could not be opened
};

// True when name may be stored or unpacked (see above). A trailing '/' (a folder entry) is
// allowed.
bool isSafeEntryName(const QString &name);

// Reads every file entry of the archive at path, or of the archive bytes, into memory.
ReadResult readArchive(const QString &path, const Limits &limits = Limits());
ReadResult readArchiveData(const QByteArray &bytes, const Limits &limits = Limits());

struct PackResult
{
    bool ok = false;
    int files = 0; // files stored
    QString error;
};

// Writes a new archive at archivePath (replacing a file there) with every regular file below
// folder, sub-folders included, named by its path relative to folder. Links are neither
// followed nor stored. nameFilters (e.g. "*.csv"), when not empty, select the files by name.
// With withFolders every sub-folder below folder is stored as a folder entry as well, so that
// an empty one is kept. A pack that fails while writing leaves no archive behind.
PackResult packFolder(const QString &folder, const QString &archivePath,
    const QStringList &nameFilters = QStringList(), const Limits &limits = Limits(),
    bool withFolders = false);

struct UnpackResult
{
    bool opened = false;
    int files = 0; // files written
    int skipped = 0;
    QStringList names; // entry names of the files written
    QString error;
};

// Writes every file entry that passes the checks below folder (created when missing),
// making its sub-folders. A file is never written through a link: a path part or file that
// exists as a link makes the entry skipped. Existing files of the same name are replaced.
UnpackResult unpackArchive(
    const QString &archivePath, const QString &folder, const Limits &limits = Limits());

} // namespace tk::archive
