// Output frames per second of our sample-rate converter (Uni and Down) and of libsoxr at its HQ
// setting, streaming interleaved 32-bit audio in blocks of 1024 output frames; and, per case, the
// two side by side (BM_VersusSoxr): rounds of blocks through each in turn, thread CPU time, the
// median of the rounds, ratio = soxr time / our time (above 1: ours is faster).
// --baseline (before the benchmark's own options) runs our filter's baseline build, the one
// processors without AVX2 and FMA use, on any processor.
#include <algorithm>
#include <cstring>
#include <ctime>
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

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Args: input rate, output rate, channels. Each round streams kRoundBlocks blocks of
// kBlockFrames output frames through our Uni conversion, then as many through libsoxr.
void BM_VersusSoxr(benchmark::State &state)
{
    constexpr int kRounds = 9;
    constexpr int kRoundBlocks = 100;
    const int inRate = int(state.range(0));
    const int outRate = int(state.range(1));
    const int channels = int(state.range(2));
    auto ours = std::make_unique<srcconvinst>();
    if (InitSRCUni(ours.get(), inRate, outRate) != 0) {
        state.SkipWithError("rates refused");
        return;
    }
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
    const std::vector<int> in = noise(inRate * kSourceSeconds, channels);
    const long long inFrames = static_cast<long long>(in.size()) / channels;
    const int packet = int(1LL * kBlockFrames * inRate / outRate);
    std::vector<int> out(size_t(kBlockFrames + 256) * channels);
    long long oursPos = 0;
    long long soxrPos = 0;
    long long soxrFrames = 0;
    std::vector<double> oursTimes;
    std::vector<double> soxrTimes;
    for (auto _ : state) {
        oursTimes.clear();
        soxrTimes.clear();
        soxrFrames = 0;
        for (int round = 0; round < kRounds; ++round) {
            double t0 = threadSeconds();
            for (int b = 0; b < kRoundBlocks; ++b) {
                if (oursPos + srcUniInputFrames(ours.get(), kBlockFrames) > inFrames)
                    oursPos = 0;
                oursPos += DoSRCUniMChn(const_cast<int *>(in.data()) + oursPos * channels,
                    out.data(), kBlockFrames, ours.get(), channels);
                benchmark::DoNotOptimize(out.data());
                benchmark::ClobberMemory();
            }
            oursTimes.push_back(threadSeconds() - t0);
            t0 = threadSeconds();
            for (int b = 0; b < kRoundBlocks; ++b) {
                if (soxrPos + packet > inFrames)
                    soxrPos = 0;
                size_t used = 0;
                size_t frames = 0;
                soxr_process(soxr, in.data() + soxrPos * channels, size_t(packet), &used,
                    out.data(), size_t(kBlockFrames + 256), &frames);
                soxrPos += packet;
                soxrFrames += static_cast<long long>(frames);
                benchmark::DoNotOptimize(out.data());
                benchmark::ClobberMemory();
            }
            soxrTimes.push_back(threadSeconds() - t0);
        }
    }
    soxr_delete(soxr);
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(soxrTimes.begin(), soxrTimes.end());
    const double oursMedian = oursTimes[kRounds / 2];
    // soxr may hand out a little less than it was given per call while it fills its pipeline:
    // its time is scaled to the same output.
    const double soxrPerFrame
        = soxrTimes[kRounds / 2] * kRounds / double(std::max(soxrFrames, 1LL));
    const double soxrMedian = soxrPerFrame * kRoundBlocks * kBlockFrames;
    state.counters["ours_Mframes/s"] = kRoundBlocks * kBlockFrames / oursMedian * 1e-6;
    state.counters["soxr_Mframes/s"] = kRoundBlocks * kBlockFrames / soxrMedian * 1e-6;
    state.counters["ratio"] = soxrMedian / oursMedian;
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
BENCHMARK(BM_VersusSoxr)->Apply(conversions)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline") == 0)
            srcPreferBaseline(true);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
