// What the receive fuzz harnesses share: a check that aborts (so the fuzzer reports it), a
// clock the input drives, and the play-out pull that checks every block the receiver hands out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/playoutmix.h"
#include "engine/core/rtpreceiver.h"

namespace receivefuzz {

// Names the line of the promise that failed, so a crash tells which one it was.
inline void check(bool promise, int line = __builtin_LINE(), const char *file = __builtin_FILE())
{
    if (!promise) {
        std::fprintf(stderr, "check failed at %s:%d\n", file, line);
        std::abort();
    }
}

struct Clock
{
    int64_t us = 1000000;
    static int64_t read(void *self) { return static_cast<Clock *>(self)->us; }
};

// Takes the receiver's finished blocks into its play-out mix; NonEmpty also demands that none
// is empty.
template <bool NonEmpty> void fetch(void *self)
{
    auto *rx = static_cast<liveudp *>(self);
    WavBuf *list[WavBufPool::kBlocks];
    const int n = rx->SendAudio(list);
    check(n >= 0 && n <= WavBufPool::kBlocks);
    for (int i = 0; i < n; ++i) {
        check(list[i] != nullptr);
        if (NonEmpty)
            check(list[i]->frames > 0);
        check(int64_t(list[i]->frames) * list[i]->channels <= WavBufPool::kBlockSamples);
        rx->playout().push(list[i]);
    }
}

// No block of the pool holds more than its buffer. Looks through the const pool: handing a
// block out for writing would have the next re-initialisation clear its buffer again.
inline void checkBlocks(const WavBufPool &pool)
{
    for (int i = 0; i < WavBufPool::kBlocks; ++i) {
        const WavBuf *b = pool.block(i);
        check(int64_t(b->frames) * b->channels <= WavBufPool::kBlockSamples);
    }
}

// Ends an input: the play-out ring gives its blocks back, and the decoder the input set up is
// released now rather than with the next input's receiver. An input then frees what it
// allocated; one that allocates more than it frees makes libFuzzer run it a second time with
// a leak check of the whole heap.
inline void finish(liveudp &rx)
{
    rx.playout().reset();
    rx.AllMPDecExit();
}

} // namespace receivefuzz
