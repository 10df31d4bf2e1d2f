// Fuzz harness: any bytes as a playlist file. Loading must stay in bounds and give complete
// items; a loaded list saved and loaded again must give the same items every time after that.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/codecs/playlist.h"

namespace {

void checkItems(const playlist &p, int loaded)
{
    if (loaded < 0 || loaded != p.count())
        std::abort();
    for (const FileToPublish &item : p.items()) {
        if (std::memchr(item.path, 0, sizeof item.path) == nullptr)
            std::abort();
        if (std::find(std::begin(item.title), std::end(item.title), char32_t(0))
            == std::end(item.title))
            std::abort();
        if (item.parts.size() != 1 || item.parts[0].start < 0 || item.totalFrames < 0)
            std::abort();
        if (item.parts[0].end <= 0 && item.parts[0].end != item.totalFrames)
            std::abort();
    }
}

bool sameItems(const playlist &a, const playlist &b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        const FileToPublish &x = a.items()[static_cast<size_t>(i)];
        const FileToPublish &y = b.items()[static_cast<size_t>(i)];
        if (std::strcmp(x.path, y.path) != 0 || std::memcmp(x.title, y.title, sizeof x.title) != 0
            || x.totalFrames != y.totalFrames || x.parts[0].start != y.parts[0].start
            || x.parts[0].end != y.parts[0].end)
            return false;
    }
    return true;
}

int itemsWithPath(const playlist &p)
{
    int n = 0;
    for (const FileToPublish &item : p.items())
        n += item.path[0] != '\0' ? 1 : 0;
    return n;
}

// Drops the file from the settings cache before it goes: QSettings keeps the parsed content of
// files it no longer uses (by name), but not of an empty one. Without this each input leaves
// more allocations behind than it frees, and libFuzzer runs a full leak check after it.
void forget(const QString &path)
{
    if (!QFile::exists(path))
        return; // never written, so never read either
    {
        QFile f(path);
        if (!f.resize(0))
            std::abort();
    }
    {
        QSettings reread(path, QSettings::IniFormat);
    }
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // In memory where the system has a RAM folder: every save syncs its file to the disk, as
    // a save of the program must, and a disk makes that the whole cost of an input.
    static QTemporaryDir dir(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/fuzz_playlist-XXXXXX"));
    static unsigned serial = 0;
    if (!dir.isValid())
        std::abort();
    // A fresh name for every input: QSettings caches files by name and modification time.
    const QString tag = QString::number(serial++);
    const QString input = dir.filePath(QStringLiteral("in") + tag + QStringLiteral(".lpl"));
    const QString saved = dir.filePath(QStringLiteral("a") + tag + QStringLiteral(".lpl"));
    const QString again = dir.filePath(QStringLiteral("b") + tag + QStringLiteral(".lpl"));
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    {
        playlist strict;
        checkItems(strict, strict.LoadFile(input, false));

        playlist first;
        checkItems(first, first.LoadFile(input, true));

        playlist a;
        a.NewFile(saved, first.count(), first.items().data());
        playlist loadedA;
        const int nA = loadedA.LoadFile(saved, true);
        checkItems(loadedA, nA);
        if (nA != itemsWithPath(first))
            std::abort();

        // What a save and a load give depends only on the items and the folder. When the first
        // round trip gave back the items it started from, every later one gives them too;
        // only a list the first round trip changed needs a second to show it is settled.
        const bool settled = itemsWithPath(first) == first.count() && sameItems(first, loadedA);
        if (!settled) {
            playlist b;
            b.NewFile(again, loadedA.count(), loadedA.items().data());
            playlist loadedB;
            checkItems(loadedB, loadedB.LoadFile(again, true));
            if (itemsWithPath(loadedA) == loadedA.count() && !sameItems(loadedA, loadedB))
                std::abort();
        }
    }
    forget(input);
    forget(saved);
    forget(again);
    return 0;
}
