// The play-out pool's re-initialisation, as every new stream does it: after a stream that
// filled the given number of blocks, and on a pool nobody wrote to since it was last cleared.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "engine/core/wavbufpool.h"

namespace {

void BM_InitWavBufAfterUse(benchmark::State &state)
{
    WavBufPool pool;
    const int used = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < used; ++k)
            std::fill_n(pool.block(k)->data, 960 * 2, 0x01000000 + k);
        state.ResumeTiming();
        pool.InitWavBuf();
        benchmark::ClobberMemory();
    }
    state.counters["blocks used"] = used;
}
BENCHMARK(BM_InitWavBufAfterUse)->Arg(0)->Arg(1)->Arg(8)->Arg(64)->Arg(WavBufPool::kBlocks);

} // namespace

BENCHMARK_MAIN();
