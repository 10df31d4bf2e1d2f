// Output frames per second of our sample-rate converter (Uni and Down) and of libsoxr at its HQ
// setting, streaming interleaved 32-bit audio in blocks of 1024 output frames.
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <soxr.h>

#include "engine/codecs/samplerate.h"

namespace {

constexpr int kBlockFrames = 1024; // output frames per call
constexpr int kSourceSeconds = 4; // the input loops over this much noise

std::vector<int> noise(int frames, int channels)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> d(-(1 << 29), 1 << 29);
    std::vector<int> v(size_t(frames) * channels);
    for (int &s : v)
        s = d(random);
    return v;
}

// Args: input rate, output rate, channels.
void BM_OursUni(benchmark::State &state)
{
    const int inRate = int(state.range(0));
    const int outRate = int(state.range(1));
    const int channels = int(state.range(2));
    auto s = std::make_unique<srcconvinst>();
    if (InitSRCUni(s.get(), inRate, outRate) != 0) {
        state.SkipWithError("rates refused");
        return;
    }
    std::vector<int> in = noise(inRate * kSourceSeconds, channels);
    std::vector<int> out(size_t(kBlockFrames) * channels);
    const long long inFrames = static_cast<long long>(in.size()) / channels;
    long long pos = 0;
    for (auto _ : state) {
        if (pos + srcUniInputFrames(s.get(), kBlockFrames) > inFrames)
            pos = 0;
        pos += DoSRCUniMChn(
            in.data() + pos * channels, out.data(), kBlockFrames, s.get(), channels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(
        double(state.iterations()) * kBlockFrames, benchmark::Counter::kIsRate);
}

// The receive path's way: a packet's worth of input behind the unconsumed tail per call.
void BM_OursDown(benchmark::State &state)
{
    const int inRate = int(state.range(0));
    const int outRate = int(state.range(1));
    const int channels = int(state.range(2));
    auto s = std::make_unique<srcconvinst>();
    if (InitSRCDown(s.get(), inRate, outRate) != 0) {
        state.SkipWithError("rates refused");
        return;
    }
    const int packet = int(1LL * kBlockFrames * inRate / outRate);
    const std::vector<int> source = noise(inRate * kSourceSeconds, channels);
    const long long sourceFrames = static_cast<long long>(source.size()) / channels;
    std::vector<int> pending(size_t(packet + 2048) * channels);
    std::vector<int> out(size_t(kBlockFrames + 64) * channels);
    int pendingFrames = 0;
    long long pos = 0;
    long long produced = 0;
    for (auto _ : state) {
        if (pos + packet > sourceFrames)
            pos = 0;
        std::copy_n(source.begin() + pos * channels, size_t(packet) * channels,
            pending.begin() + pendingFrames * channels);
        pos += packet;
        pendingFrames += packet;
        int frames = 0;
        const int used
            = DoSRCDownrMchn(pending.data(), out.data(), pendingFrames, &frames, s.get(), channels);
        std::copy(pending.begin() + used * channels, pending.begin() + pendingFrames * channels,
            pending.begin());
        pendingFrames -= used;
        produced += frames;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(produced), benchmark::Counter::kIsRate);
}

// libsoxr streaming at SOXR_HQ, one thread, 32-bit interleaved in and out.
void BM_SoxrHQ(benchmark::State &state)
{
    const int inRate = int(state.range(0));
    const int outRate = int(state.range(1));
    const int channels = int(state.range(2));
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT32_I, SOXR_INT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(
        double(inRate), double(outRate), unsigned(channels), &error, &io, &quality, &runtime);
    if (!soxr || error) {
        state.SkipWithError("soxr_create failed");
        return;
    }
    const int packet = int(1LL * kBlockFrames * inRate / outRate);
    const std::vector<int> source = noise(inRate * kSourceSeconds, channels);
    const long long sourceFrames = static_cast<long long>(source.size()) / channels;
    std::vector<int> out(size_t(kBlockFrames + 256) * channels);
    long long pos = 0;
    long long produced = 0;
    for (auto _ : state) {
        if (pos + packet > sourceFrames)
            pos = 0;
        size_t used = 0;
        size_t frames = 0;
        soxr_process(soxr, source.data() + pos * channels, size_t(packet), &used, out.data(),
            size_t(kBlockFrames + 256), &frames);
        pos += packet;
        produced += static_cast<long long>(frames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    soxr_delete(soxr);
    state.counters["frames/s"] = benchmark::Counter(double(produced), benchmark::Counter::kIsRate);
}

void conversions(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "in", "out", "ch" });
    for (const auto &rates :
        { std::pair<int, int> { 48000, 44100 }, { 44100, 48000 }, { 48000, 16000 } })
        for (int channels : { 1, 2, 8 })
            b->Args({ rates.first, rates.second, channels });
}

} // namespace

BENCHMARK(BM_OursUni)->Apply(conversions);
BENCHMARK(BM_OursDown)->Apply(conversions);
BENCHMARK(BM_SoxrHQ)->Apply(conversions);

BENCHMARK_MAIN();
