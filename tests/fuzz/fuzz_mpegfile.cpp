// Fuzz harness: any bytes as an MPEG file (and as a ".wav" that may carry MPEG audio) through
// the frame search and the frame-by-frame decoding; every step stays in bounds, the frame counts
// agree with the channel count, and decoding ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/core/mpegfile.h"

namespace {

// Kept for the whole run (never destroyed), so the exit handler can still name the files.
const std::string &scratchBase()
{
    static const std::string *base = [] {
        // The RAM folder when there is one: each input is written to two files.
        const char *dir = std::getenv("TMPDIR");
        if (!dir || !*dir)
            dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        auto *p = new std::string(std::string(dir) + "/fuzz_mpegfile_XXXXXX");
        const int fd = mkstemp(p->data());
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] {
            unlink(scratchBase().c_str());
            unlink((scratchBase() + ".mp2").c_str());
            unlink((scratchBase() + ".wav").c_str());
        });
        return p;
    }();
    return *base;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void decode(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort();
    DecodeFile d(path.c_str());
    if (d.isPcm()) {
        check(d.channels() == 0);
        return;
    }
    check(d.channels() >= 0 && d.channels() <= 2);
    int frames = 0;
    for (;;) {
        DecodeFile::Output *o = d.GetData();
        check(o != nullptr);
        if (o->frames == 0)
            break;
        check(d.channels() > 0 && o->frames <= 1152);
        check(o->frames * d.channels() <= DecodeFile::kOutputSamples);
        check(d.Progress() >= 0 && d.Progress() <= 100);
        // Each frame takes at least a few bytes of the file, so decoding must end.
        check(++frames <= int(size / 4) + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    decode(scratchBase() + ".mp2", data, size);
    decode(scratchBase() + ".wav", data, size);
    return 0;
}
