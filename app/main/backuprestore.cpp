// Backup archives through the zip layer, their header, and the data-folder copy of a new
// instance start file.
#include "app/main/backuprestore.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

#include "app/settings/backupseal.h"
#include "foundation/archive/ziparchive.h"
#include "foundation/crypto/messagescrambler.h"

namespace {

constexpr char kInfoName[] = "info.bak";
constexpr char kHeaderVersion[] = "version 1.1";
// The common beginning of the headers that a restore accepts. The folder line is read only from a
// header that begins with kHeaderVersion.
constexpr char kHeaderFamily[] = "version 1.";
constexpr qint64 kCopyBlock = 10000;

// What a backup archive may hold: a few settings files and the phonebooks. Anything larger is
// not one of ours and is refused before it fills the disk.
tk::archive::Limits restoreLimits()
{
    tk::archive::Limits limits;
    limits.maxEntries = 1000;
    limits.maxEntrySize = 16 * 1024 * 1024;
    limits.maxTotalSize = 64 * 1024 * 1024;
    return limits;
}

bool endsWithSuffix(const QString &name, const char *suffix)
{
    // The name must be longer than the suffix: "a.tkup" passes, a bare ".tkup" does not.
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)
        && name.size() > int(qstrlen(suffix));
}

// The entries a restore unpacks: the header, top-level settings files and the phonebook files
// directly inside "Phonebooks/". Names have passed the zip layer's checks already.
bool isRestoredEntry(const QString &name)
{
    // Tested first, so a name such as "tesk.ini.tkup" is left out although its suffix would pass.
    if (name.contains(QLatin1String("tesk.ini")))
        return false;
    if (name == QLatin1String(kInfoName))
        return true;
    // "Phonebooks/a.csv" has two parts and passes; "Phonebooks/x/a.csv" has three and is left out.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() == 1)
        return endsWithSuffix(name, ".tkup");
    return parts.size() == 2 && parts.at(0) == QLatin1String("Phonebooks")
        && endsWithSuffix(parts.at(1), ".csv");
}

// The header text of an older archive: scrambled under the first 24 bytes of the password.
std::optional<QByteArray> unscrambleOlderHeader(const QByteArray &bytes, const QString &password)
{
    MessageScrambler scrambler;
    const QByteArray key = tk::backupseal::legacyKeyText(password);
    scrambler.setKeyText(key.constData(), size_t(key.size()));
    const unsigned char *plain = scrambler.unscramble(bytes.constData(), size_t(bytes.size()));
    if (!plain)
        return std::nullopt;
    // The text is copied while the scrambler, a local object, still exists.
    return QByteArray(reinterpret_cast<const char *>(plain), int(scrambler.outputLength()));
}

QString cleanAbsolute(const QString &path)
{
    // Compares spelling only: "/a/x/../b/" and "/a/b" become equal, links are not followed and the
    // path need not exist.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::function<void()> &restoreQuit()
{
    // Created on the first call, so it does not depend on the order in which static objects are
    // set up.
    static std::function<void()> quit;
    return quit;
}

} // namespace

namespace tk::main {

QString backupStagingTemplate()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation)
        + QStringLiteral("/TESKBCK-XXXXXX");
}

void setRestoreQuit(std::function<void()> quit)
{
    restoreQuit() = std::move(quit);
}

void quitAfterRestore()
{
    // Without a function set, or after an empty one was set, the application quits the normal way.
    if (restoreQuit())
        restoreQuit()();
    else
        QCoreApplication::quit();
}

} // namespace tk::main

BackupRestore::BackupRestore(const QString &filter)
    : nameFilters(filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
{
    // Added to the caller's filters so that a folder copy also takes the header file, info.bak.
    // "*.csv;;*.tkup" thus gives three filters, as empty parts are skipped.
    nameFilters << QStringLiteral("*.bak");
}

void BackupRestore::addError(const QString &text)
{
    // Starts a new line, so several errors can be gathered in one text.
    if (!errorText.isEmpty() && !errorText.endsWith(QLatin1Char('\n')))
        errorText += QLatin1Char('\n');
    errorText += text;
}

bool BackupRestore::backupTo(const QString &archive, const QString &password)
{
    if (dataPath.isEmpty()) {
        errorText = QStringLiteral("SET datapath FIRST");
        return false;
    }
    const QFileInfo archiveInfo(archive);
    // The old archive has to go first: the probe below opens with NewOnly, which fails on an
    // existing file.
    QFile::remove(archive);
    QDir().mkpath(archiveInfo.absolutePath());

    // The header: the format and the folder of the settings, sealed with the whole password.
    const QByteArray header = QByteArray(kHeaderVersion) + '\n' + infoPath.toUtf8();
    const QByteArray sealed = tk::backupseal::seal(header, password);
    // dataPath is joined to names without a separator, here and in stage(), so it must end with a
    // slash. The header has to be in that folder before packFolder() runs, or the archive would
    // lack it.
    QSaveFile info(dataPath + QLatin1String(kInfoName));
    if (sealed.isEmpty() || !info.open(QIODevice::WriteOnly) || info.write(sealed) != sealed.size()
        || !info.commit()) {
        errorText = tr("Cannot create info");
        return false;
    }

    {
        // Creates an empty file and removes it again, so that a place that cannot be written gets
        // its own message before any packing starts.
        QFile probe(archive);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            errorText = tr("Cannot create archive %1").arg(archive);
            return false;
        }
        probe.close();
        probe.remove();
    }
    // Folders are stored as entries as well, so that a backup without phonebook files still
    // names "Phonebooks".
    const tk::archive::PackResult packed
        = tk::archive::packFolder(dataPath, archive, QStringList(), tk::archive::Limits(), true);
    if (!packed.ok) {
        // The detailed reason goes to the log, the general message to the user, and a partly
        // written archive is removed.
        qWarning().noquote() << "backup archive:" << packed.error;
        addError(tr("Cannot backup settings to %1").arg(archive));
        QFile::remove(archive);
    }
    // Success is read from errorText, so every failure on the way must leave a text there.
    return errorText.isEmpty();
}

bool BackupRestore::stage(const QString &name, const QByteArray &data)
{
    // Names reach this point through isRestoredEntry(), so there is one folder at most, and it is
    // created when needed.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() == 2 && !QDir(dataPath).mkpath(parts.at(0)))
        return false;
    // The staging folder is fresh and private: a name met twice is not one of our archives.
    QFile out(dataPath + name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = out.write(data) == data.size();
    out.close();
    // QFile buffers its output, so a full disk may show only when close() writes the rest. That is
    // why error() is read after it.
    return written && out.error() == QFileDevice::NoError;
}

bool BackupRestore::restoreFrom(const QString &archive, const QString &password)
{
    if (dataPath.isEmpty()) {
        errorText = QStringLiteral("SET inisettings datapath FIRST");
        return false;
    }
    const tk::archive::ReadResult read = tk::archive::readArchive(archive, restoreLimits());
    if (!read.opened) {
        errorText = tr("Can not open archive !");
        return false;
    }
    // One refused entry is enough to refuse the archive, and this happens before anything is
    // written to dataPath.
    if (read.skipped > 0) {
        qWarning("restore: %d entries of the archive are unsafe or too large", read.skipped);
        errorText = tr("The archive holds unsafe entries: nothing is restored");
        return false;
    }
    bool namesPhonebooks = false;
    for (const tk::archive::Entry &e : read.entries)
        namesPhonebooks = namesPhonebooks || e.name.contains(QLatin1String("Phonebooks"));
    // A phonebook folder without files appears among the folders only, so both lists are searched.
    for (const QString &folder : read.folders)
        namesPhonebooks = namesPhonebooks || folder.contains(QLatin1String("Phonebooks"));
    if (!namesPhonebooks) {
        errorText = tr("Not a tesk backup archive !");
        return false;
    }

    if (!QDir().mkpath(dataPath)) {
        errorText = tr("Cannot create Directory %1").arg(dataPath);
        return false;
    }
    int files = 0;
    for (const tk::archive::Entry &e : read.entries) {
        // Other entries are passed over without an error and do not count as restored files.
        if (!isRestoredEntry(e.name))
            continue;
        if (!stage(e.name, e.data)) {
            errorText = tr("The archive holds unsafe entries: nothing is restored");
            return false;
        }
        ++files;
    }
    if (files < 1) {
        errorText = tr("No Files in the archive !?");
        return false;
    }

    QFile info(dataPath + QLatin1String(kInfoName));
    // By now the entries already lie in dataPath, and the password is checked only from here on. A
    // caller may use the files only when the result is true.
    if (!info.open(QIODevice::ReadOnly)) {
        // An older backup had no header; it is taken as it is only without a password.
        if (!password.isEmpty())
            errorText = tr("Old Backup format");
        return errorText.isEmpty();
    }
    const QByteArray stored = info.readAll();
    info.close();
    // The stored bytes themselves tell which of the two forms they have, so the user need not know
    // the age of the backup.
    const std::optional<QByteArray> header = tk::backupseal::isSealed(stored)
        ? tk::backupseal::open(stored, password)
        : unscrambleOlderHeader(stored, password);
    // Unscrambling may yield text even with a wrong password, so the known beginning is the real
    // test. No text at all counts as a wrong password too.
    if (!header || !header->startsWith(kHeaderFamily)) {
        errorText = tr("Wrong password");
        return false;
    }
    if (header->startsWith(kHeaderVersion)) {
        const QStringList parts = QString::fromUtf8(*header).split(QLatin1Char('\n'));
        // "version 1.1", a line break and "/home/a/" give two parts, and the second becomes
        // infoPath. With any other number of lines infoPath stays as it was.
        if (parts.size() == 2)
            infoPath = parts.at(1);
    }
    return errorText.isEmpty();
}

bool BackupRestore::InstanceTo(const QString &newSetupFile)
{
    if (!settings) {
        errorText = QStringLiteral("SET inisettings FIRST");
        return false;
    }
    const QFileInfo file(newSetupFile);
    const QString folder = file.absolutePath() + QLatin1Char('/');
    // A failure here does not stop the settings copy; both errors are gathered and make the result
    // false.
    if (!CopyDirContents(dataPath, folder))
        addError(tr("Cannot copy files to %1").arg(folder));
    // Writes pending changes to the file first, because the next step copies the file and not the
    // settings in memory.
    settings->sync();
    if (!copyFile(settings->fileName(), file.absoluteFilePath()))
        addError(tr("Cannot copy settings to %1").arg(newSetupFile));
    return errorText.isEmpty();
}

bool BackupRestore::CopyDirContents(const QString &source, const QString &target)
{
    if (cleanAbsolute(source) == cleanAbsolute(target))
        return true;
    // The target must exist before its canonical path is taken, which is empty for a missing
    // folder. With an empty root, the test in copyDir() would skip every absolute Unix path.
    if (!QDir().mkpath(target))
        return false;
    return copyDir(source, target, QFileInfo(target).canonicalFilePath());
}

bool BackupRestore::copyDir(const QString &source, const QString &target, const QString &root)
{
    if (!QDir().mkpath(target))
        return false;
    const QDir from(source);
    // A missing source counts as an empty folder: the target is made and nothing is copied.
    if (!from.exists())
        return true;
    // Links are left out, so a link to a parent folder cannot send the recursion round in circles.
    const QFileInfoList folders
        = from.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &sub : folders) {
        // A target inside the source would otherwise be copied into itself without end.
        const QString canonical = sub.canonicalFilePath();
        // The added slash limits the match to whole folder names: with root "/a/b", "/a/b/c" is
        // skipped but "/a/bc" is copied.
        if (canonical == root || canonical.startsWith(root + QLatin1Char('/')))
            continue;
        // Both paths get their final slash back, as the joins with file names rely on it. The
        // first failure ends the whole copy; what was copied before stays.
        if (!copyDir(source + sub.fileName() + QLatin1Char('/'),
                target + sub.fileName() + QLatin1Char('/'), root))
            return false;
    }
    // The name filters apply to files only, so a folder without a matching file still appears in
    // the target.
    const QFileInfoList files
        = from.entryInfoList(nameFilters, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &f : files) {
        if (!copyFile(source + f.fileName(), target + f.fileName()))
            return false;
    }
    return true;
}

bool BackupRestore::copyFile(const QString &source, const QString &target)
{
    if (cleanAbsolute(source) == cleanAbsolute(target))
        return true;
    // The source first: a source that cannot be read leaves the target as it was.
    QFile in(source);
    // QSaveFile writes to a temporary file and replaces the target at commit(), so an error in
    // mid-copy keeps the old target.
    QSaveFile out(target);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    if (ok) {
        for (;;) {
            const QByteArray block = in.read(kCopyBlock);
            // An empty block means either the end of the file or a read error; only error() tells
            // them apart.
            if (block.isEmpty()) {
                ok = in.error() == QFileDevice::NoError;
                break;
            }
            if (out.write(block) != block.size()) {
                ok = false;
                break;
            }
        }
        ok = ok && out.commit();
    }
    if (ok)
        return true;
    out.cancelWriting();
    const QString targetError = out.error() == QFileDevice::NoError ? QString() : out.errorString();
    const QString sourceError = in.error() == QFileDevice::NoError ? QString() : in.errorString();
    qWarning().noquote() << "File copy Error " << targetError << sourceError;
    // Either half may be empty, depending on which side failed.
    addError(targetError + QLatin1Char('\n') + sourceError);
    return false;
}
