// Playlist files: load, save and edit a list of sound files with their parts.
#include "engine/codecs/playlist.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cstring>

namespace {

QString itemKey(int item, const char *name)
{
    return QStringLiteral("item_%1/%2").arg(item).arg(QLatin1String(name));
}

QString partKey(int item, int part, const char *name)
{
    return QStringLiteral("item_%1/part_%2/%3").arg(item).arg(part).arg(QLatin1String(name));
}

// A 64-bit frame value, or fallback when the key is missing or holds no number.
qint64 frameValue(const QSettings &settings, const QString &key, qint64 fallback)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : fallback;
}

// A text value. The INI format reads an unquoted value with commas as a list of texts (this
// writer quotes such values; hand-edited files may not): the parts are joined again.
QString textValue(const QSettings &settings, const QString &key, const QString &separator)
{
    const QVariant v = settings.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(separator);
    return v.toString();
}

// Stores a path when it fits the field with its NUL; otherwise the field stays empty.
bool setPath(char (&field)[256], const QByteArray &path)
{
    if (path.size() >= qsizetype(sizeof field)) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, path.constData(), size_t(path.size()));
    field[path.size()] = '\0';
    return true;
}

QByteArray pathOf(const FileToPublish &item)
{
    return QByteArray(item.path, qsizetype(strnlen(item.path, sizeof item.path)));
}

// At most 255 characters of the title, NUL-terminated.
void setTitle(char32_t (&field)[256], const char32_t *title)
{
    size_t n = 0;
    if (title) {
        while (n < 255 && title[n] != 0) {
            field[n] = title[n];
            ++n;
        }
    }
    std::fill(field + n, field + 256, char32_t(0));
}

void setTitle(char32_t (&field)[256], const QString &title)
{
    const QList<uint> ucs4 = title.toUcs4();
    std::vector<char32_t> text(ucs4.begin(), ucs4.end());
    text.push_back(0);
    setTitle(field, text.data());
}

QString titleOf(const FileToPublish &item)
{
    size_t n = 0;
    while (n < 256 && item.title[n] != 0)
        ++n;
    return QString::fromUcs4(item.title, qsizetype(n));
}

} // namespace

playlist::playlist() = default;

playlist::~playlist() = default;

QString playlist::fileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}

QString playlist::folder() const
{
    return QFileInfo(m_settings->fileName()).absolutePath();
}

int playlist::LoadFile(const QString &path, bool acceptMissingFiles)
{
    m_settings.reset();
    m_items.clear();
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);

    bool ok = false;
    const int n = m_settings->value(QStringLiteral("size/size")).toInt(&ok);
    if (!ok || n <= 0)
        return 0;
    const QDir dir(folder());
    std::vector<FileToPublish> items;
    // Records are added as they load, not allocated for n up front: a file may claim any n.
    for (int i = 0; i < n; ++i) {
        const QString name = textValue(*m_settings, itemKey(i, "name"), QStringLiteral(","));
        if (name.isEmpty())
            break;
        const QString resolved
            = QDir::isAbsolutePath(name) ? name : QDir::cleanPath(dir.absoluteFilePath(name));
        if (!acceptMissingFiles && !QFileInfo::exists(resolved))
            break; // the load fails as a whole, whatever the other items hold
        FileToPublish item;
        setPath(item.path, QFile::encodeName(resolved));
        const QString title
            = textValue(*m_settings, itemKey(i, "friendly-name"), QStringLiteral(", "));
        if (!title.isEmpty())
            setTitle(item.title, title);
        item.totalFrames = std::max<qint64>(0, frameValue(*m_settings, itemKey(i, "total"), 0));
        const qint64 start = frameValue(*m_settings, partKey(i, 0, "start"), -1);
        const qint64 end = frameValue(*m_settings, partKey(i, 0, "end"), 0);
        FilePart part;
        part.start = start > 0 ? start : 0;
        part.end = end > 0 ? end : item.totalFrames;
        item.parts.push_back(part);
        items.push_back(std::move(item));
    }
    if (static_cast<int>(items.size()) != n)
        return 0;
    m_items = std::move(items);
    return n;
}

bool playlist::SaveFile()
{
    if (!m_settings)
        return false;
    const QDir dir(folder());
    int written = 0;
    for (const FileToPublish &item : m_items) {
        const QByteArray path = pathOf(item);
        if (path.isEmpty())
            continue;
        // The folder itself would give an empty name, which ends the list for every reader.
        QString name = dir.relativeFilePath(QFile::decodeName(path));
        if (name.isEmpty())
            name = QStringLiteral(".");
        m_settings->setValue(itemKey(written, "name"), name);
        m_settings->setValue(itemKey(written, "friendly-name"), titleOf(item));
        m_settings->setValue(itemKey(written, "total"), qint64(item.totalFrames));
        for (size_t p = 0; p < item.parts.size(); ++p) {
            m_settings->setValue(partKey(written, int(p), "start"), qint64(item.parts[p].start));
            m_settings->setValue(partKey(written, int(p), "end"), qint64(item.parts[p].end));
        }
        ++written;
    }
    m_settings->setValue(QStringLiteral("size/size"), written);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void playlist::NewFile(const QString &path, int count, const FileToPublish *items)
{
    m_settings.reset();
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->clear();
    WriteNewParts(items, count);
}

bool playlist::WriteNewParts(const FileToPublish *items, int count)
{
    std::vector<FileToPublish> copies;
    for (int i = 0; items && i < count; ++i) {
        const FileToPublish &from = items[i];
        FileToPublish to;
        setPath(to.path, pathOf(from));
        setTitle(to.title, from.title);
        to.parts = from.parts;
        to.totalFrames = from.totalFrames;
        copies.push_back(std::move(to));
    }
    m_items = std::move(copies); // only now: items may have pointed into the old list
    return SaveFile();
}

bool playlist::Contains(const QString &path) const
{
    const QByteArray wanted = QFile::encodeName(path);
    return std::any_of(m_items.begin(), m_items.end(),
        [&](const FileToPublish &item) { return pathOf(item) == wanted; });
}

bool playlist::Rename(const QString &oldPath, const QString &newPath)
{
    const QByteArray from = QFile::encodeName(oldPath);
    const QByteArray to = QFile::encodeName(newPath);
    if (to.size() >= qsizetype(sizeof(FileToPublish::path)))
        return false;
    bool any = false;
    for (FileToPublish &item : m_items) {
        if (pathOf(item) == from) {
            setPath(item.path, to);
            any = true;
        }
    }
    return any;
}
