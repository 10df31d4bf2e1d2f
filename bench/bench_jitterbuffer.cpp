// The jitter buffer on network traces: for each trace and latency setting, the latency the buffer
// adds (settled play-out latency less the fastest packet's path) and the late-loss rate it
// reaches, beside the latency its targets account for and the lower bound any buffer needs to
// lose no more than 5 %: the trace's 95th-percentile delay spread plus one packet (the packet
// being played). over_target_ms and over_bound_ms are what the buffer adds beyond each.
// Simulated time: 30 s of stream per run. BM_ReceiveCpu: the CPU the receiver (datagram path,
// packet store, play-out pulls in 256-frame blocks) costs per second of a steady stream, with the
// simulation's own bookkeeping included. BM_PacketStore: one datagram stored and one packet taken
// out in order, with the given number of packets held in the store.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/engine/core/receivefixture.h"

using namespace tk::test;

namespace {

constexpr int kPackets = 1500;
constexpr double kPacketMs = 20;

struct NetTrace
{
    const char *name;
    std::vector<int64_t> (*make)();
};

std::vector<int64_t> constant()
{
    return std::vector<int64_t>(kPackets, 0);
}
std::vector<int64_t> jitter10()
{
    return uniformJitter(kPackets, 10, 11);
}
std::vector<int64_t> jitter40()
{
    return uniformJitter(kPackets, 40, 12);
}
std::vector<int64_t> jitter120()
{
    return uniformJitter(kPackets, 120, 13);
}
std::vector<int64_t> heavyTail()
{
    // Mostly 0..10 ms, one packet in twenty delayed by up to 150 ms more.
    TraceRandom r(14);
    std::vector<int64_t> d(kPackets);
    for (auto &x : d)
        x = r.below(10001) + (r.below(20) == 0 ? r.below(150001) : 0);
    return d;
}
std::vector<int64_t> stalls()
{
    return bursts(kPackets, 3000, 200);
}

const NetTrace kTraces[] = {
    { "constant", constant },
    { "uniform 10 ms", jitter10 },
    { "uniform 40 ms", jitter40 },
    { "uniform 120 ms", jitter120 },
    { "heavy tail", heavyTail },
    { "200 ms stall every 3 s", stalls },
};

struct Setting
{
    const char *name;
    int word; // range << 16 | latency
};

const Setting kSettings[] = {
    { "fixed 40 ms", 40 },
    { "fixed 100 ms", 100 },
    { "dynamic 40..440 ms", (400 << 16) | 40 },
};

void runTrace(benchmark::State &state, const NetTrace *trace, const Setting *setting)
{
    const std::vector<int64_t> delays = trace->make();
    // The fastest packet's path: the simulated 2 ms plus the trace's least delay.
    const double pathMs = 2 + double(*std::min_element(delays.begin(), delays.end())) / 1000.0;
    double latency = 0, lateLoss = 0, targets = 0, concealed = 0;
    for (auto _ : state) {
        StreamSim s(32, setting->word);
        s.schedule(kPackets, kPacketMs * 1000, delays);
        s.run(200);
        latency = s.settledLatencyMs() - pathMs;
        lateLoss = 100.0 * s.rx->lossCount() / kPackets;
        concealed = 100.0 * s.rx->concealedPackets() / kPackets;
        targets = s.rx->totalLatencyMs();
        benchmark::DoNotOptimize(s.outputFrames);
    }
    const double bound = percentileSpreadMs(delays) + kPacketMs;
    state.counters["p95_spread_ms"] = percentileSpreadMs(delays);
    state.counters["added_ms"] = latency;
    state.counters["targets_ms"] = targets;
    state.counters["over_target_ms"] = latency - targets;
    state.counters["lower_bound_ms"] = bound;
    state.counters["over_bound_ms"] = latency - bound;
    state.counters["late_loss_pct"] = lateLoss;
    state.counters["concealed_pct"] = concealed;
    state.SetLabel(std::string(trace->name) + ", " + setting->name);
}

// Arg: frames per packet at 48 kHz stereo (256: L16's 5.3 ms packets, 960: 20 ms).
void BM_ReceiveCpu(benchmark::State &state)
{
    const int frames = int(state.range(0));
    const double packetMs = 1000.0 * frames / 48000.0;
    const int packets = int(30000 / packetMs);
    for (auto _ : state) {
        StreamSim s(32, 40, frames);
        s.schedule(packets, packetMs * 1000, {});
        s.run(200);
        benchmark::DoNotOptimize(s.outputFrames);
    }
    state.counters["stream_s"]
        = benchmark::Counter(30.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("cpu time / 30 = CPU per second of stream");
}

void BM_PacketStore(benchmark::State &state)
{
    const int held = int(state.range(0));
    auto record = receiveRecord(32, 48000, 2, 40);
    liveudp rx(record.get());
    ManualClock clock;
    rx.setClock(&ManualClock::read, &clock);
    const std::vector<uint8_t> payload(1024, 0x11);
    std::vector<std::vector<uint8_t>> datagrams;
    for (int seq = 0; seq < 65536; ++seq)
        datagrams.push_back(rtpPacket(seq, uint32_t(seq) * 256, 0x11223344, 96, payload));
    std::vector<unsigned char> out(16384);
    int next = 0;
    for (; next < held; ++next)
        rx.ReceiveUDP(datagrams[size_t(next)].data(), int(datagrams[size_t(next)].size()));
    for (auto _ : state) {
        auto &d = datagrams[size_t(next)];
        next = (next + 1) & 0xFFFF;
        clock.us += 5333;
        rx.ReceiveUDP(d.data(), int(d.size()));
        std::lock_guard<std::mutex> lock(rx.storeLock());
        benchmark::DoNotOptimize(rx.RecMsg(out.data()));
    }
    state.counters["stored"] = rx.storedPackets();
}

} // namespace

BENCHMARK(BM_PacketStore)->Arg(4)->Arg(64)->Arg(400);
BENCHMARK(BM_ReceiveCpu)
    ->Arg(256)
    ->Arg(960)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    for (const NetTrace &t : kTraces) {
        for (const Setting &s : kSettings) {
            const std::string name = std::string("Jitter/") + t.name + "/" + s.name;
            benchmark::RegisterBenchmark(name.c_str(), runTrace, &t, &s)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
