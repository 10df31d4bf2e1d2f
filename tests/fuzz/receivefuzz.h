// What the receive fuzz harnesses share: a check that aborts (so the fuzzer reports it), a
// clock the input drives, and the play-out pull that checks every block the receiver hands out.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/core/playoutmix.h"
#include "engine/core/rtpreceiver.h"

namespace receivefuzz {

inline void check(bool promise)
{
    if (!promise)
        std::abort();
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

} // namespace receivefuzz
