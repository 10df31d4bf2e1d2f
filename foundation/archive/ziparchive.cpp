#include "foundation/archive/ziparchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace tk::archive {

namespace {

    struct ZipCloser
    {
        void operator()(zip_t *z) const
        {
            if (z)
                zip_discard(z);
        }
    };
    using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

    QString zipErrorText(int code)
    {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return text;
    }

    enum class EntryKind { File, Folder, Refused };

    // What entry i is, by its name and its stored file type.
    EntryKind kindOf(zip_t *z, zip_uint64_t i, QString *name)
    {
        const char *raw = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
        if (!raw)
            return EntryKind::Refused;
        *name = QString::fromUtf8(raw);
        if (!isSafeEntryName(*name))
            return EntryKind::Refused;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0)
            return EntryKind::Refused;
        if (opsys == ZIP_OPSYS_UNIX) {
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFDIR)
                return EntryKind::Folder;
            if (type != 0 && type != S_IFREG)
                return EntryKind::Refused;
        }
        return name->endsWith(QLatin1Char('/')) ? EntryKind::Folder : EntryKind::File;
    }

    // Reads entry i whole when it fits both bounds; false otherwise (data is then empty).
    bool readEntry(zip_t *z, zip_uint64_t i, const Limits &limits, qint64 room, QByteArray *data)
    {
        data->clear();
        const qint64 bound = std::min(limits.maxEntrySize, room);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, i, 0, &st) != 0)
            return false;
        if ((st.valid & ZIP_STAT_SIZE)
            && st.size > static_cast<zip_uint64_t>(std::max<qint64>(bound, 0)))
            return false;
        zip_file_t *f = zip_fopen_index(z, i, 0);
        if (!f)
            return false;
        QByteArray out;
        char buffer[64 * 1024];
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buffer, sizeof(buffer));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // The declared size may lie: what the entry inflates to is bounded as well.
            if (out.size() + n > bound) {
                ok = false;
                break;
            }
            out.append(buffer, static_cast<qsizetype>(n));
        }
        zip_fclose(f);
        if (ok)
            *data = std::move(out);
        return ok;
    }

    ReadResult readOpened(zip_t *z, const Limits &limits)
    {
        ReadResult r;
        r.opened = true;
        const zip_int64_t count = zip_get_num_entries(z, 0);
        qint64 total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            if (i >= limits.maxEntries) {
                r.skipped += static_cast<int>(std::min<zip_int64_t>(count - i, 1 << 30));
                break;
            }
            QString name;
            const EntryKind kind = kindOf(z, static_cast<zip_uint64_t>(i), &name);
            if (kind == EntryKind::Folder) {
                r.folders << (name.endsWith(QLatin1Char('/')) ? name : name + QLatin1Char('/'));
                continue;
            }
            QByteArray data;
            if (kind == EntryKind::Refused
                || !readEntry(
                    z, static_cast<zip_uint64_t>(i), limits, limits.maxTotalSize - total, &data)) {
                ++r.skipped;
                continue;
            }
            total += data.size();
            r.entries.push_back(Entry { name, std::move(data) });
        }
        return r;
    }

    ZipHandle openForReading(const QString &path, QString *error)
    {
        int code = 0;
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!z)
            *error = zipErrorText(code);
        return ZipHandle(z);
    }

    bool isLink(const QByteArray &path, bool *exists)
    {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            *exists = false;
            return false;
        }
        *exists = true;
        return S_ISLNK(st.st_mode);
    }

    // Writes data to base + name, making the folders on the way; never through a link.
    bool writeBelow(const QString &base, const QString &name, const QByteArray &data)
    {
        const QStringList parts = name.split(QLatin1Char('/'));
        QByteArray path = QFile::encodeName(base);
        for (int k = 0; k < parts.size() - 1; ++k) {
            path += '/' + QFile::encodeName(parts[k]);
            bool exists = false;
            if (isLink(path, &exists))
                return false;
            if (!exists && ::mkdir(path.constData(), 0700) != 0)
                return false;
            struct stat st;
            if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                return false;
        }
        path += '/' + QFile::encodeName(parts.last());
        // An existing file is replaced by a new one rather than written into, so that no other
        // name of it (a hard link) gets the bytes.
        bool exists = false;
        if (isLink(path, &exists))
            return false;
        if (exists && ::unlink(path.constData()) != 0)
            return false;
        const int fd
            = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        struct stat st;
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        qsizetype done = 0;
        while (ok && done < data.size()) {
            const ssize_t n
                = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                done += n;
        }
        ok = ::close(fd) == 0 && ok;
        return ok;
    }

} // namespace

bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.size() > 1024)
        return false;
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // A drive letter ("C:") or any other colon form stays out as well.
    if (name.contains(QLatin1Char(':')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    QStringList parts = name.split(QLatin1Char('/'));
    if (name.endsWith(QLatin1Char('/')))
        parts.removeLast();
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return !parts.isEmpty();
}

ReadResult readArchive(const QString &path, const Limits &limits)
{
    QString error;
    ZipHandle z = openForReading(path, &error);
    if (!z) {
        ReadResult r;
        r.error = error;
        return r;
    }
    return readOpened(z.get(), limits);
}

ReadResult readArchiveData(const QByteArray &bytes, const Limits &limits)
{
    ReadResult r;
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t *src = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &e);
    if (!src) {
        r.error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return r;
    }
    ZipHandle z(zip_open_from_source(src, ZIP_RDONLY, &e));
    if (!z) {
        zip_source_free(src);
        r.error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return r;
    }
    zip_error_fini(&e);
    return readOpened(z.get(), limits);
}

PackResult packFolder(const QString &folder, const QString &archivePath,
    const QStringList &nameFilters, const Limits &limits, bool withFolders)
{
    PackResult r;
    const QDir base(folder);
    if (!base.exists()) {
        r.error = QStringLiteral("no folder %1").arg(folder);
        return r;
    }
    QFile::remove(archivePath);
    int code = 0;
    ZipHandle z(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!z) {
        r.error = zipErrorText(code);
        return r;
    }
    // The archive keeps pointers to the bytes until it is closed.
    std::vector<std::unique_ptr<QByteArray>> held;
    qint64 total = 0;
    const QString self = QFileInfo(archivePath).absoluteFilePath();
    int folders = 0;
    if (withFolders) {
        QDirIterator dirs(base.absolutePath(),
            QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (dirs.hasNext()) {
            const QFileInfo info(dirs.next());
            if (info.isSymLink())
                continue;
            const QString name = base.relativeFilePath(info.absoluteFilePath()) + QLatin1Char('/');
            if (!isSafeEntryName(name) || folders >= limits.maxEntries) {
                r.error = QStringLiteral("folder not stored: %1").arg(name);
                return r;
            }
            if (zip_dir_add(z.get(), name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
                r.error = QString::fromUtf8(zip_strerror(z.get()));
                return r;
            }
            ++folders;
        }
    }
    QDirIterator it(base.absolutePath(), nameFilters,
        QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile() || info.absoluteFilePath() == self)
            continue;
        const QString name = base.relativeFilePath(info.absoluteFilePath());
        if (!isSafeEntryName(name) || r.files + folders >= limits.maxEntries
            || info.size() > limits.maxEntrySize || total + info.size() > limits.maxTotalSize) {
            r.error = QStringLiteral("file not stored: %1").arg(name);
            return r;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("cannot read %1").arg(name);
            return r;
        }
        held.push_back(std::make_unique<QByteArray>(f.read(limits.maxEntrySize + 1)));
        const QByteArray &data = *held.back();
        if (data.size() > limits.maxEntrySize) {
            r.error = QStringLiteral("file not stored: %1").arg(name);
            return r;
        }
        total += data.size();
        zip_source_t *src = zip_source_buffer(
            z.get(), data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!src || zip_file_add(z.get(), name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            r.error = QString::fromUtf8(zip_strerror(z.get()));
            return r;
        }
        ++r.files;
    }
    if (zip_close(z.get()) != 0) {
        r.error = QString::fromUtf8(zip_strerror(z.get()));
        return r;
    }
    z.release();
    r.ok = true;
    return r;
}

UnpackResult unpackArchive(const QString &archivePath, const QString &folder, const Limits &limits)
{
    UnpackResult r;
    ZipHandle z = openForReading(archivePath, &r.error);
    if (!z)
        return r;
    r.opened = true;
    if (!QDir().mkpath(folder)) {
        r.error = QStringLiteral("cannot make %1").arg(folder);
        return r;
    }
    const QString base = QDir(folder).absolutePath();
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (i >= limits.maxEntries) {
            r.skipped += static_cast<int>(std::min<zip_int64_t>(count - i, 1 << 30));
            break;
        }
        QString name;
        const EntryKind kind = kindOf(z.get(), static_cast<zip_uint64_t>(i), &name);
        if (kind == EntryKind::Folder)
            continue;
        QByteArray data;
        if (kind == EntryKind::Refused
            || !readEntry(
                z.get(), static_cast<zip_uint64_t>(i), limits, limits.maxTotalSize - total, &data)
            || !writeBelow(base, name, data)) {
            ++r.skipped;
            continue;
        }
        total += data.size();
        ++r.files;
        r.names << name;
    }
    return r;
}

} // namespace tk::archive
