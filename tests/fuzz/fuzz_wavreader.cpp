// Fuzz harness: any bytes as a WAVE file through the chunk walk, the checks, the block reader
// with each channel mapping, seeking, and the part and level writers; all stay in bounds, and
// what the reader reports must agree with the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/wavreader.h"

namespace {

// One scratch file per process, rewritten for every input.
const std::string &scratchPath()
{
    static const std::string path = [] {
        const char *dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_wavreader_XXXXXX";
        const int fd = mkstemp(p.data());
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { unlink(scratchPath().c_str()); });
        return p;
    }();
    return path;
}

void writeScratch(const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(scratchPath().c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort();
}

std::vector<uint8_t> readScratch()
{
    std::vector<uint8_t> bytes;
    FILE *f = std::fopen(scratchPath().c_str(), "rb");
    if (!f)
        std::abort();
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What every parse must leave behind.
void checkParse(const readwavefile &r, size_t fileSize)
{
    if (r.status() != readwavefile::kUsable || r.totalFrames() == 0) {
        check(r.totalFrames() == 0);
        return;
    }
    check(r.channels() >= 1 && r.channels() <= readwavefile::kMaxChannels);
    check(r.bytesPerFrame() == r.channels() * r.bitsPerSample() / 8);
    check(r.dataOffset() + r.totalFrames() * uint64_t(r.bytesPerFrame()) <= fileSize);
    check(r.levels().size() == size_t(r.levelFrames()) * size_t(r.channels()));
    check(r.levelFrames() <= r.totalFrames() / readwavefile::kFramesPerPeak + 1);
    check(!r.parts().empty());
    for (const FilePart &p : r.parts())
        check(p.start >= 0 && p.start <= p.end && uint64_t(p.end) <= r.totalFrames());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each reader allocates its 16 MiB pool once, as the renderer keeps its reader.
    static readwavefile reader;
    static readwavefile again;
    writeScratch(data, size);
    reader.parseheader(scratchPath().c_str());
    checkParse(reader, size);
    if (reader.status() != readwavefile::kUsable || reader.totalFrames() == 0)
        return 0;

    // The last byte picks the output channels (9 is refused).
    const int outChannels = size > 0 ? data[size - 1] % 10 : 0;
    reader.StartFile(false);
    check(reader.isOpen());
    for (int i = 0; i < 4; ++i) {
        WavBuf *b = reader.GetBuf(outChannels);
        if (outChannels > readwavefile::kMaxChannels) {
            check(b == nullptr);
            break;
        }
        check(b != nullptr);
        check(b->frames >= readwavefile::kFramesPerPeak && b->frames <= readwavefile::kBlockFrames);
        b->inUse = 0;
        if (i == 1)
            check(reader.GoToSample(static_cast<unsigned long>(reader.totalFrames() / 2)) == 0);
    }
    reader.StopFile();

    // Writing parts never touches the audio, and the file then reads back with those parts.
    const uint64_t offset = reader.dataOffset();
    const uint64_t audioBytes = reader.totalFrames() * uint64_t(reader.bytesPerFrame());
    const std::vector<uint8_t> before = readScratch();
    const uint64_t total = reader.totalFrames();
    FileToPublish record;
    std::strncpy(record.path, scratchPath().c_str(), sizeof record.path - 1);
    record.parts.push_back({ 0, int64_t(total / 3), int64_t(total * 2 / 3), 0 });
    record.parts.push_back({ 0, 0, int64_t(total), 0 });
    if (reader.WriteNewParts(&record)) {
        const std::vector<uint8_t> after = readScratch();
        check(after.size() >= before.size());
        check(std::memcmp(after.data() + offset, before.data() + offset, size_t(audioBytes)) == 0);
        again.parseheader(scratchPath().c_str());
        checkParse(again, after.size());
        check(again.status() == readwavefile::kUsable && again.totalFrames() == total);
        check(again.parts().size() == 2);
        check(again.parts()[0].start == int64_t(total / 3));
        check(again.parts()[0].end == int64_t(total * 2 / 3));
        check(again.parts()[1].end == int64_t(total));
    }
    if (reader.WriteLevels()) {
        again.parseheader(scratchPath().c_str());
        checkParse(again, readScratch().size());
        check(again.levelsFromFile());
    }
    return 0;
}
