// Throughput of the G.722 codec (48 kHz engine encoder, 16 kHz coder, decoder) beside spandsp's,
// and of the G.711 encoder and decoder, in 20 ms frames per second. BM_G722VersusSpandsp runs
// ours and spandsp's in turn (rounds of one second of audio each, thread CPU time, median of
// the rounds) and prints ratio = spandsp time / our time (above 1: ours is faster).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>
#include <spandsp.h>

#include "engine/codecs/g711.h"
#include "engine/codecs/g722.h"

namespace {

constexpr int kFrame48k = 960; // 20 ms at 48 kHz, as the engine encodes
constexpr int kFrame16k = 320; // the same 20 ms at the coder's rate
constexpr int kFrameBytes = 160;
constexpr int kFrames = 50; // one second of audio, cycled
constexpr double kPi = 3.14159265358979323846;

// Speech-band tones with a little noise, at about -10 dBFS.
double sample(double t, uint32_t &noise)
{
    noise = noise * 1664525u + 1013904223u;
    return 0.12 * std::sin(2 * kPi * 310 * t) + 0.1 * std::sin(2 * kPi * 1250 * t)
        + 0.06 * std::sin(2 * kPi * 3700 * t) + 0.01 * (double(noise >> 8) / 8388608.0 - 1.0);
}

std::vector<int> signal48k()
{
    std::vector<int> v(kFrames * kFrame48k);
    uint32_t noise = 1;
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int>(2147483647.0 * sample(double(i) / 48000.0, noise));
    return v;
}

std::vector<int16_t> signal16k()
{
    std::vector<int16_t> v(kFrames * kFrame16k);
    uint32_t noise = 1;
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(32767.0 * sample(double(i) / 16000.0, noise));
    return v;
}

std::vector<uint8_t> codes16k()
{
    const std::vector<int16_t> pcm = signal16k();
    std::vector<uint8_t> codes(pcm.size() / 2);
    tk::G722Encoder encoder;
    encoder.encode(pcm.data(), int(pcm.size()), codes.data());
    return codes;
}

// Real time is 50 frames per second.
void countFrames(benchmark::State &state)
{
    state.counters["frames/s"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// The engine's path: 960 samples at 48 kHz, filtered to 16 kHz and coded into 160 bytes. The
// encoder writes over its input, so each frame is first copied into the work buffer (about 1 %
// of the time measured).
static void BM_G722Encode48k(benchmark::State &state)
{
    const std::vector<int> source = signal48k();
    std::vector<int> work(kFrame48k);
    srcG *encoder = G722Init();
    int frame = 0;
    for (auto _ : state) {
        std::memcpy(work.data(), source.data() + frame * kFrame48k, sizeof(int) * kFrame48k);
        benchmark::DoNotOptimize(G722Encode(work.data(), kFrame48k, encoder));
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
    G722Exit(encoder);
    countFrames(state);
}
BENCHMARK(BM_G722Encode48k);

static void BM_G722EncodeCore16k(benchmark::State &state)
{
    const std::vector<int16_t> source = signal16k();
    std::vector<uint8_t> codes(kFrameBytes);
    tk::G722Encoder encoder;
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            encoder.encode(source.data() + frame * kFrame16k, kFrame16k, codes.data()));
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
    countFrames(state);
}
BENCHMARK(BM_G722EncodeCore16k);

static void BM_SpandspG722Encode16k(benchmark::State &state)
{
    const std::vector<int16_t> source = signal16k();
    std::vector<uint8_t> codes(kFrameBytes);
    g722_encode_state_t *encoder = g722_encode_init(nullptr, 64000, 0);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            g722_encode(encoder, codes.data(), source.data() + frame * kFrame16k, kFrame16k));
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
    g722_encode_free(encoder);
    countFrames(state);
}
BENCHMARK(BM_SpandspG722Encode16k);

// The engine's decoder: 160 bytes into 320 samples at 16 kHz (32-bit).
static void BM_G722Decode(benchmark::State &state)
{
    std::vector<uint8_t> codes = codes16k();
    std::vector<int> out(kFrame16k);
    G722DecInit();
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DoG722Dec(out.data(), kFrameBytes, codes.data() + frame * kFrameBytes));
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
    countFrames(state);
}
BENCHMARK(BM_G722Decode);

static void BM_SpandspG722Decode(benchmark::State &state)
{
    const std::vector<uint8_t> codes = codes16k();
    std::vector<int16_t> out(kFrame16k);
    g722_decode_state_t *decoder = g722_decode_init(nullptr, 64000, 0);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            g722_decode(decoder, out.data(), codes.data() + frame * kFrameBytes, kFrameBytes));
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
    g722_decode_free(decoder);
    countFrames(state);
}
BENCHMARK(BM_SpandspG722Decode);

namespace {

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

// Arg 0: the 16 kHz encoder on 16-bit samples; 1: the decoder (ours as the engine calls it,
// 32-bit output). Both sides code the same second of audio per round.
static void BM_G722VersusSpandsp(benchmark::State &state)
{
    constexpr int kRounds = 31;
    const bool decode = state.range(0) == 1;
    const std::vector<int16_t> pcm = signal16k();
    const std::vector<uint8_t> codes = codes16k();
    std::vector<uint8_t> codeOut(kFrameBytes);
    std::vector<int16_t> pcmOut(kFrame16k);
    std::vector<int> engineOut(kFrame16k);
    tk::G722Encoder ours;
    G722DecInit();
    g722_encode_state_t *theirEncoder = g722_encode_init(nullptr, 64000, 0);
    g722_decode_state_t *theirDecoder = g722_decode_init(nullptr, 64000, 0);
    std::vector<double> oursTimes;
    std::vector<double> theirTimes;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double t0 = threadSeconds();
            for (int f = 0; f < kFrames; ++f) {
                if (decode)
                    DoG722Dec(engineOut.data(), kFrameBytes,
                        const_cast<uint8_t *>(codes.data()) + f * kFrameBytes);
                else
                    ours.encode(pcm.data() + f * kFrame16k, kFrame16k, codeOut.data());
                benchmark::ClobberMemory();
            }
            oursTimes.push_back(threadSeconds() - t0);
            t0 = threadSeconds();
            for (int f = 0; f < kFrames; ++f) {
                if (decode)
                    g722_decode(
                        theirDecoder, pcmOut.data(), codes.data() + f * kFrameBytes, kFrameBytes);
                else
                    g722_encode(
                        theirEncoder, codeOut.data(), pcm.data() + f * kFrame16k, kFrame16k);
                benchmark::ClobberMemory();
            }
            theirTimes.push_back(threadSeconds() - t0);
        }
    }
    g722_encode_free(theirEncoder);
    g722_decode_free(theirDecoder);
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(theirTimes.begin(), theirTimes.end());
    const double oursMedian = oursTimes[oursTimes.size() / 2];
    const double theirMedian = theirTimes[theirTimes.size() / 2];
    state.counters["ours_us_per_s"] = oursMedian * 1e6;
    state.counters["spandsp_us_per_s"] = theirMedian * 1e6;
    state.counters["ratio"] = theirMedian / oursMedian;
    state.SetLabel(decode ? "decode" : "encode");
}
BENCHMARK(BM_G722VersusSpandsp)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// G.711 for comparison: 960 samples at 48 kHz into 160 bytes (argument: 0 A-law, 1 µ-law).
static void BM_G711Encode48k(benchmark::State &state)
{
    const int muLaw = int(state.range(0));
    const std::vector<int> source = signal48k();
    std::vector<int> work(kFrame48k);
    srcG *encoder = G711Init(0);
    int frame = 0;
    for (auto _ : state) {
        std::memcpy(work.data(), source.data() + frame * kFrame48k, sizeof(int) * kFrame48k);
        benchmark::DoNotOptimize(G711Encode(muLaw, work.data(), kFrame48k, encoder));
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
    G711Exit(encoder);
    countFrames(state);
}
BENCHMARK(BM_G711Encode48k)->Arg(0)->Arg(1);

static void BM_G711Decode(benchmark::State &state)
{
    const int muLaw = int(state.range(0));
    std::vector<unsigned char> codes(kFrames * kFrameBytes);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<unsigned char>(i * 37);
    std::vector<int> out(kFrameBytes);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DoG711Dec(out.data(), kFrameBytes, codes.data() + frame * kFrameBytes, muLaw));
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
    countFrames(state);
}
BENCHMARK(BM_G711Decode)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
