// Fuzz harness: any bytes as a zip archive read into memory. Every entry given back has a
// checked name and stays within the bounds, whatever the archive declares.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "foundation/archive/ziparchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    tk::archive::Limits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 64 * 1024;
    limits.maxTotalSize = 256 * 1024;
    const tk::archive::ReadResult r = tk::archive::readArchiveData(bytes, limits);
    if (!r.opened && (!r.entries.empty() || r.skipped != 0))
        std::abort();
    if (static_cast<int>(r.entries.size()) > limits.maxEntries)
        std::abort();
    qint64 total = 0;
    for (const tk::archive::Entry &e : r.entries) {
        if (!tk::archive::isSafeEntryName(e.name) || e.name.endsWith(QLatin1Char('/')))
            std::abort();
        if (e.data.size() > limits.maxEntrySize)
            std::abort();
        total += e.data.size();
    }
    if (total > limits.maxTotalSize)
        std::abort();
    return 0;
}
