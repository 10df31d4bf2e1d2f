// The whole send path (capture entry, processing, framing, encoder thread, codec, RTP) per
// codec: CPU per second of 48 kHz audio; and the encoder thread's hand-over latency, from the
// capture call that completes a frame to the datagram leaving the send callback.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/codecs/codectables.h"
#include "engine/core/livelib.h"

namespace {

std::atomic<long> g_datagrams { 0 };
std::atomic<long> g_bytes { 0 };
std::atomic<long long> g_lastSendNs { 0 };

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void countDatagram(const unsigned char *, int length)
{
    g_bytes.fetch_add(length, std::memory_order_relaxed);
    g_lastSendNs.store(nowNs(), std::memory_order_relaxed);
    g_datagrams.fetch_add(1, std::memory_order_release);
}

struct Engine
{
    initlive record {};
    livelib engine;
    Engine(int codec, int netRate, int channels)
    {
        std::memset(&record, 0, sizeof record);
        record.sendCallback = &countDatagram;
        record.protocol = 32;
        record.codec = codec;
        record.bitRate = 64000;
        record.jitterBuffer = 100;
        record.sampleRate = netRate;
        record.channels = channels;
        record.inputChannels = 2; // a stereo device, as the controller opens it
        record.outputChannels = 2;
        record.outputLatencyMs = 20;
        record.receiveState = 1;
        record.inputSampleRate = 48000;
        record.outputSampleRate = 48000;
        record.meterReleaseMs = 300;
        engine.Init(&record);
        InputEQ eq {};
        eq.processingOn = 1; // DC removal, gain and limiter as in a live call
        engine.SetProcessing(eq, 0, 0, 0);
    }
};

std::vector<int32_t> programme(int frames)
{
    std::vector<int32_t> v(static_cast<size_t>(frames) * 2);
    uint32_t n = 1;
    for (int i = 0; i < frames; ++i) {
        n = n * 1664525u + 1013904223u;
        const double t = i / 48000.0;
        const double s = 0.3 * std::sin(2 * M_PI * 440 * t) + 0.05 * ((n >> 8) / 8388608.0 - 1.0);
        v[2 * static_cast<size_t>(i)] = static_cast<int32_t>(s * 2147483647.0);
        v[2 * static_cast<size_t>(i) + 1] = static_cast<int32_t>(-s * 2147483647.0);
    }
    return v;
}

// One second of audio per iteration, in 10 ms capture blocks, paced so that the encoder ring
// never overflows; the iteration ends when the encoder thread has sent everything.
void BM_SendPath(benchmark::State &state)
{
    const int codec = static_cast<int>(state.range(0));
    const int netRate = static_cast<int>(state.range(1));
    const int channels = static_cast<int>(state.range(2));
    Engine e(codec, netRate, channels);
    live2lib &core = *e.engine.core();
    const std::vector<int32_t> audio = programme(48000);
    std::vector<int32_t> block(480 * 2);
    for (auto _ : state) {
        for (int f = 0; f < 48000; f += 480) {
            std::memcpy(block.data(), audio.data() + 2 * f, sizeof(int32_t) * 960);
            e.engine.ASIOAudioIn(block.data(), 480, true);
            // Sleeping, not spinning: the process CPU time is then the send path's own.
            while (core.encoderThread().alive() && core.encoderThread().waiting() >= 4)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        while (core.encoderThread().alive() && core.encoderThread().waiting() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.counters["audio_s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["datagrams"] = static_cast<double>(g_datagrams.load());
    state.SetLabel("cpu time per iteration = CPU per second of audio");
}

// The time from the capture call that completes an encoder frame to the send callback.
void BM_HandOverLatency(benchmark::State &state)
{
    const int codec = static_cast<int>(state.range(0));
    const int channels = codec == Codec::G711A || codec == Codec::G722 ? 1 : 2;
    Engine e(codec, 48000, channels);
    const int frame = e.record.frameSamples;
    const std::vector<int32_t> audio = programme(frame);
    std::vector<int32_t> block(audio);
    // Codecs with a look-ahead send nothing for their first frames: once they are past it,
    // every frame captured makes one datagram.
    for (int i = 0; i < 8; ++i) {
        std::memcpy(block.data(), audio.data(), sizeof(int32_t) * audio.size());
        e.engine.ASIOAudioIn(block.data(), frame, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    for (auto _ : state) {
        const long before = g_datagrams.load(std::memory_order_acquire);
        std::memcpy(block.data(), audio.data(), sizeof(int32_t) * audio.size());
        const long long start = nowNs();
        e.engine.ASIOAudioIn(block.data(), frame, true);
        const long long deadline = start + 1000000000LL;
        while (g_datagrams.load(std::memory_order_acquire) == before && nowNs() < deadline)
            std::this_thread::yield();
        if (g_datagrams.load(std::memory_order_acquire) == before) {
            state.SkipWithError("no datagram within a second of the frame");
            break;
        }
        state.SetIterationTime(static_cast<double>(g_lastSendNs.load() - start) * 1e-9);
    }
    state.counters["frame_ms"] = 1000.0 * frame / 48000.0;
}

} // namespace

BENCHMARK(BM_SendPath)
    ->ArgNames({ "codec", "net_rate", "channels" })
    ->Args({ Codec::L16, 48000, 2 })
    ->Args({ Codec::L24, 48000, 2 })
    ->Args({ Codec::L16, 44100, 2 }) // with sample-rate conversion
    ->Args({ Codec::G711A, 48000, 1 })
    ->Args({ Codec::G711U, 48000, 1 })
    ->Args({ Codec::G722, 48000, 1 })
    ->Args({ Codec::MP2, 48000, 2 })
    ->Args({ Codec::AacLd, 48000, 2 })
    ->Args({ Codec::AacEld, 48000, 2 })
    ->Args({ Codec::OpusLowDelay, 48000, 2 })
    ->Args({ Codec::Xldc, 48000, 2 })
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HandOverLatency)
    ->ArgName("codec")
    ->Arg(Codec::L16)
    ->Arg(Codec::L24)
    ->Arg(Codec::G711A)
    ->Arg(Codec::G722)
    ->Arg(Codec::MP2)
    ->Arg(Codec::AacLd)
    ->Arg(Codec::OpusLowDelay)
    ->Arg(Codec::Xldc)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
