// Sound files for the editor tests: PCM WAVE files with their level chunk, optionally with a
// stored part, and playlists of them; and the checksum the tests compare originals by.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "engine/codecs/playlist.h"
#include "engine/core/filepublish.h"

namespace edittest {

inline void setPath(FileToPublish &record, const QString &path)
{
    const QByteArray local = path.toLocal8Bit();
    std::memset(record.path, 0, sizeof(record.path));
    std::memcpy(record.path, local.constData(),
        std::min<size_t>(size_t(local.size()), sizeof(record.path) - 1));
}

// A 48 kHz mono 16-bit file of ms milliseconds: a square wave of the given amplitude (0 to 1
// of full scale), with the part partStart to partEnd (frames) stored when partEnd is above 0.
inline bool makeWav(
    const QString &path, int ms, double amplitude, qint64 partStart = 0, qint64 partEnd = 0)
{
    renderfile::PcmWaveWriter writer;
    if (!writer.Open(path.toLocal8Bit().toStdString(), 1, 48000, 16, true))
        return false;
    const int frames = 48 * ms;
    const auto peak = static_cast<std::int32_t>(amplitude * 2147418112.0);
    std::vector<std::int32_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = (i / 24) % 2 ? peak : -peak;
    if (!writer.Write(samples.data(), frames) || !writer.Finish())
        return false;
    if (partEnd <= 0)
        return true;
    FileToPublish record;
    setPath(record, path);
    FilePart part;
    part.start = partStart;
    part.end = partEnd;
    record.parts.push_back(part);
    filepublish none(nullptr);
    return none.WriteNewParts(&record, 1) >= 0;
}

// A playlist of the given files, each whole, titled by its entry of titles (empty: none).
inline bool makePlaylist(
    const QString &path, const QStringList &files, const QStringList &titles = {})
{
    std::vector<FileToPublish> items(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        FileToPublish &item = items[size_t(i)];
        setPath(item, files[i]);
        const QString title = titles.value(i);
        const auto ucs4 = title.toUcs4();
        for (int c = 0; c < ucs4.size() && c < 255; ++c)
            item.title[c] = char32_t(ucs4[c]);
    }
    // Lengths and parts as the files give them.
    initpublish request;
    request.outputKind = -1;
    request.fileIndex = -1;
    request.startMs = -1;
    request.fileCount = int(items.size());
    request.files = items.data();
    {
        filepublish reader(&request);
    }
    {
        playlist list;
        list.NewFile(path, int(items.size()), items.data());
    }
    return QFile::exists(path);
}

inline QByteArray sha(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// A small tmpfs at a folder of its own, for as long as the object lives (root only).
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &path, int kilobytes)
        : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = geteuid() == 0
            && QProcess::execute(QStringLiteral("mount"),
                   { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                       QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), path })
                == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), m_path });
    }
    bool mounted() const { return m_mounted; }
    const QString &path() const { return m_path; }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace edittest
