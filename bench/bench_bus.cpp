// Benchmarks of the local message bus: frames per second and latency through the hub with four
// members in one process and one thread, and the cost of reading one frame.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/bus/busframe.h"
#include "foundation/bus/multicastsocketserver.h"

namespace {

constexpr int kMembers = 4;
constexpr int kBatch = 100;
constexpr int kWaitMs = 10000;

// Runs the event loop until done() or the time-out; false after the time-out.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Four members of one bus; the first hosts the hub. Each counts the benchmark's messages it got.
struct Bus
{
    std::vector<std::unique_ptr<MultiCastSocketServer>> members;
    std::vector<long> received = std::vector<long>(kMembers, 0);
    bool ready = false;

    explicit Bus(int flags)
    {
        const QString name
            = QStringLiteral("bench-bus-%1-%2").arg(QCoreApplication::applicationPid()).arg(flags);
        for (int i = 0; i < kMembers; ++i) {
            members.push_back(std::make_unique<MultiCastSocketServer>(nullptr, name, flags));
            MultiCastSocketServer *member = members.back().get();
            QObject::connect(member, &MultiCastSocketServer::dataFromServer, member,
                [this, i](const QByteArray &data) {
                    if (data.startsWith('m'))
                        ++received[size_t(i)];
                });
            if (!runUntil([member, i] { return member->ownId() == i + 1; }))
                return;
        }
        // Let the pings of the newcomers pass before measuring.
        QElapsedTimer settle;
        settle.start();
        runUntil([&] { return settle.elapsed() > 300; });
        ready = true;
    }
};

// Made on first use, ended before the application object.
std::map<int, std::unique_ptr<Bus>> g_buses;

Bus &bus(int flags)
{
    auto &slot = g_buses[flags];
    if (!slot)
        slot = std::make_unique<Bus>(flags);
    return *slot;
}

// One member broadcasts batches of kBatch messages; an iteration ends when all four members
// (the sender too) have them. Items are frames sent; every frame is delivered four times.
void BM_broadcastThroughHub(benchmark::State &state)
{
    const int bytes = int(state.range(0));
    const bool keyed = state.range(1) != 0;
    Bus &b = bus(keyed ? 0 : MultiCastSocketServer::NoScrambling);
    if (!b.ready) {
        state.SkipWithError("the bus did not come up");
        return;
    }
    QByteArray message(bytes, 'x');
    message[0] = 'm';
    MultiCastSocketServer &sender = *b.members[1];
    for (auto _ : state) {
        const std::vector<long> before = b.received;
        for (int i = 0; i < kBatch; ++i)
            sender.broadcastData(message);
        const bool arrived = runUntil([&] {
            for (int m = 0; m < kMembers; ++m) {
                if (b.received[size_t(m)] < before[size_t(m)] + kBatch)
                    return false;
            }
            return true;
        });
        if (!arrived) {
            state.SkipWithError("frames were lost");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * bytes);
    state.counters["deliveries/s"] = benchmark::Counter(
        double(state.iterations()) * kBatch * kMembers, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_broadcastThroughHub)
    ->ArgNames({ "bytes", "keyed" })
    ->Args({ 16, 0 })
    ->Args({ 16, 1 })
    ->Args({ 256, 1 })
    ->Args({ 4096, 1 })
    ->Args({ 16379, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One message from member 2 to member 3 through the hub: the time until member 3 has it.
void BM_latencyThroughHub(benchmark::State &state)
{
    const bool keyed = state.range(0) != 0;
    Bus &b = bus(keyed ? 0 : MultiCastSocketServer::NoScrambling);
    if (!b.ready) {
        state.SkipWithError("the bus did not come up");
        return;
    }
    const QByteArray message("m status 0 0 0 0");
    for (auto _ : state) {
        const long before = b.received[2];
        b.members[1]->sendDataTo(3, message);
        if (!runUntil([&] { return b.received[2] > before; })) {
            state.SkipWithError("a frame was lost");
            return;
        }
    }
}
BENCHMARK(BM_latencyThroughHub)
    ->ArgName("keyed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Reading one frame from a buffer, as the hub does for every frame it relays.
void BM_parseFrame(benchmark::State &state)
{
    const QByteArray frame = tk::encodeBusFrame(0, 2, QByteArray(int(state.range(0)), 'x'));
    for (auto _ : state) {
        const tk::BusFrameParse parse = tk::parseBusFrame(frame.constData(), frame.size());
        benchmark::DoNotOptimize(parse.consumed);
    }
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_parseFrame)->Arg(16)->Arg(256)->Arg(16383);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_buses.clear();
    return 0;
}
