// The controller's per-packet paths: the send callback fanning one RTP packet out to the call
// socket's destinations, and the play-out entry point with its block limit and mono zeroing.
#include <QCoreApplication>
#include <QUdpSocket>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/controller/clivelib.h"

namespace {

class NullEngine final : public EngineApi
{
public:
    int init(initlive *) override { return 1; }
    int reInit() override { return 1; }
    int restartEncoder() override { return 1; }
    void restartDecoder() override { }
    void setOption(int, int) override { }
    void setProcessing(const InputEQ &, double, double, int) override { }
    void setCueLevel(double) override { }
    void setInputGain(double, double) override { }
    void setHpLevel(double, double) override { }
    void setPlayLevel(double, double, int) override { }
    int receiveUdp(const unsigned char *, int) override { return 0; }
    RecordTap *audioIn(int *, int, bool) override { return nullptr; }
    int *audioOut(int *block, int) override { return block; }
};

std::unique_ptr<CLiveLib> makeController()
{
    auto ctl = std::make_unique<CLiveLib>(
        nullptr, [] { return std::unique_ptr<EngineApi>(new NullEngine()); });
    ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl->Startlivelib(0);
    return ctl;
}

void BM_SendUdp(benchmark::State &state)
{
    auto ctl = makeController();
    QUdpSocket sink;
    sink.bind(QHostAddress::LocalHost, 0);
    auto socket = std::make_unique<UdpSocket>();
    socket->bind(QHostAddress::LocalHost, 0);
    QList<UdpDestination> dest;
    for (int i = 0; i < state.range(0); ++i)
        dest.append({ QHostAddress::LocalHost, sink.localPort() });
    ctl->addSocket(std::move(socket), dest);
    ctl->connectState = 10;
    std::vector<unsigned char> packet(172, 0);
    packet[0] = 0x80;
    int n = 0;
    for (auto _ : state) {
        ctl->SendUDP(packet.data(), int(packet.size()));
        if (++n % 64 == 0) {
            state.PauseTiming();
            while (sink.hasPendingDatagrams())
                sink.readDatagram(nullptr, 0);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SendUdp)->Arg(1)->Arg(4);

void BM_AudioOutput(benchmark::State &state)
{
    auto ctl = makeController();
    ctl->setAudioOn(true);
    ctl->setMonoOutput(1);
    std::vector<int> block(size_t(state.range(0)) * 2, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ctl->AudioOutputBuffer(block.data(), int(block.size() * 4)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioOutput)->Arg(256)->Arg(1024);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
