// Mouth to ear over the real engine: two controllers on loopback by direct RTP (protocol 32), A
// sending in this process, B receiving (its microphone live but silent) in a child process (this
// program with --receiver: the engine's send callback reaches one controller per process). A's
// capture thread hands A 10 ms blocks in real time with a short click (2 ms at half scale) every
// 500 ms; B's sound card stand-in pulls 10 ms play-out blocks in real time. For each click: the
// CLOCK_MONOTONIC time of the capture call that carried it and of the first play-out call whose
// block holds it (both read from the one system-wide clock); the difference is the mouth-to-ear
// time (the stand-ins' 10 ms blocks included, as a sound card's are). Per codec: median and 95th
// percentile (ms) beside the packet time, the receiver's total latency target as it reports it
// (latencyMs of B's own connection quality) and the codec's nominal algorithmic delay (frame plus
// look-ahead as the coders are set up here). clicks is how many were heard of those sent after the
// stream settled. TK_MTE_TRACE=file writes the receiving end's engine trace (level 4) there.
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/controller/clivelib.h"
#include "engine/codecs/codectables.h"
#include "foundation/log/tracelog.h"
#include "tests/app/controller/callstation.h"

namespace {

constexpr int kBlock = 480; // 10 ms at 48 kHz
constexpr int kClickEveryBlocks = 50;
constexpr int kClickFrames = 96;
constexpr int kSettleMs = 2000;
constexpr int kRunMs = 12000;

double monotonicMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

int bitRateFor(int codec)
{
    switch (codec) {
    case Codec::MP2:
        return 256000;
    case Codec::AacLd:
    case Codec::AacEld:
    case Codec::OpusLowDelay:
        return 128000;
    case Codec::Xldc:
        return 512000;
    default:
        return 1536000;
    }
}

// Frame plus look-ahead, ms at 48 kHz: L16 none; G.722 its two QMF halves (23 samples at
// 16 kHz) and our 27-tap decimation (13 samples at 48 kHz); Opus restricted low delay 10 ms
// frames and 2.5 ms look-ahead; AAC-LD 480 twice the frame; AAC-ELD 480 one and a half frames;
// Layer II one frame and its 481-sample filter bank; XLDC one 32-sample block.
double nominalAlgorithmicMs(int codec)
{
    switch (codec) {
    case Codec::G722:
        return 23.0 / 16 + 13.0 / 48;
    case Codec::OpusLowDelay:
        return 12.5;
    case Codec::AacLd:
        return 20;
    case Codec::AacEld:
        return 15;
    case Codec::MP2:
        return (1152.0 + 481.0) / 48;
    case Codec::Xldc:
        return 32.0 / 48;
    default:
        return 0;
    }
}

std::unique_ptr<CLiveLib> makeEnd(int codec, std::unique_ptr<UdpSocket> &socket, quint16 &port)
{
    auto ctl = std::make_unique<CLiveLib>();
    ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    StationProfile s = station(32, "127.0.0.1", codec);
    s.bitRate = bitRateFor(codec);
    s.jitterWord = 40;
    ctl->NewProfile(&s);
    ctl->engineRecord.inputChannels = 2;
    ctl->engineRecord.outputChannels = 2;
    socket = std::make_unique<UdpSocket>();
    port = socket->bind(QHostAddress::LocalHost, 0) ? socket->localPort() : 0;
    return ctl;
}

void pace(double &next)
{
    next += 10.0;
    const double wait = next - monotonicMs();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(long(wait * 1000)));
}

// The receiving end: prints its port, reads the sender's, pulls play-out until stdin closes, then
// prints the receiver's latency target and the time of every play-out call that began a click.
int runReceiver(int codec)
{
    if (const char *t = std::getenv("TK_MTE_TRACE"))
        jInit(4, t);
    std::unique_ptr<UdpSocket> socket;
    quint16 port = 0;
    auto b = makeEnd(codec, socket, port);
    std::printf("%d\n", int(port));
    std::fflush(stdout);
    int peerPort = 0;
    if (std::scanf("%d", &peerPort) != 1)
        return 1;
    b->addSocket(std::move(socket), { { QHostAddress::LocalHost, quint16(peerPort) } });
    b->Startlivelib(0);
    b->connectState = 10;
    b->setAudioOn(true);
    b->micOn = true; // its microphone carries silence
    std::atomic<bool> run { true };
    std::vector<double> heard;
    std::thread playout([&] {
        std::vector<int> in(kBlock * 2, 0), out(kBlock * 2);
        double next = monotonicMs();
        bool inClick = false;
        while (run) {
            std::fill(in.begin(), in.end(), 0);
            b->AudioInputBuffer(in.data(), int(in.size() * 4));
            std::fill(out.begin(), out.end(), 0);
            const double t = monotonicMs();
            const int bytes = b->AudioOutputBuffer(out.data(), int(out.size() * 4));
            bool loud = false;
            for (int i = 0; i < bytes / 4 && i < int(out.size()); ++i)
                loud = loud || std::abs(out[size_t(i)] / 4) > (1 << 23);
            if (loud && !inClick)
                heard.push_back(t);
            inClick = loud;
            pace(next);
        }
    });
    int c = 0;
    while ((c = std::getchar()) != EOF) { }
    ConnectionQuality peer {}, local {};
    b->GetConnectionQuality(&peer, &local);
    run = false;
    playout.join();
    b->setAudioOn(false);
    b->Stoplivelib();
    std::printf("%d\n", int(local.latencyMs));
    for (double t : heard)
        std::printf("%.3f\n", t);
    return 0;
}

void BM_MouthToEar(benchmark::State &state)
{
    const int codec = int(state.range(0));
    std::unique_ptr<UdpSocket> socket;
    quint16 port = 0;
    auto a = makeEnd(codec, socket, port);
    QProcess receiver;
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--receiver"), QString::number(codec) });
    if (!receiver.waitForStarted(5000) || !receiver.waitForReadyRead(5000)) {
        state.SkipWithError("the receiver did not start");
        return;
    }
    const int peerPort = receiver.readLine().trimmed().toInt();
    receiver.write(QByteArray::number(port) + "\n");
    receiver.waitForBytesWritten(1000);
    a->addSocket(std::move(socket), { { QHostAddress::LocalHost, quint16(peerPort) } });
    a->Startlivelib(0);
    a->connectState = 10;
    a->setAudioOn(true);
    a->micOn = true;

    std::vector<double> sent;
    std::atomic<bool> run { true };
    const double start = monotonicMs();
    std::thread capture([&] {
        std::vector<int> in(kBlock * 2), out(kBlock * 2);
        double next = monotonicMs();
        for (long n = 0; run; ++n) {
            std::fill(in.begin(), in.end(), 0);
            const bool click = n % kClickEveryBlocks == 0;
            if (click)
                std::fill(in.begin(), in.begin() + 2 * kClickFrames, 1 << 30);
            const double t = monotonicMs();
            a->AudioInputBuffer(in.data(), int(in.size() * 4));
            a->AudioOutputBuffer(out.data(), int(out.size() * 4));
            if (click && t - start > kSettleMs)
                sent.push_back(t);
            pace(next);
        }
    });
    for (auto _ : state) {
        while (monotonicMs() - start < kRunMs)
            QThread::msleep(50);
    }
    // The receiver goes on pulling until the last click had time to arrive.
    QThread::msleep(600);
    receiver.closeWriteChannel();
    run = false;
    capture.join();
    const double packetMs = 1000.0 * a->engineRecord.frameSamples / 48000.0;
    a->setAudioOn(false);
    a->Stoplivelib();
    if (!receiver.waitForFinished(10000)) {
        receiver.kill();
        state.SkipWithError("the receiver did not finish");
        return;
    }
    const QList<QByteArray> lines = receiver.readAll().trimmed().split('\n');
    const double targetMs = lines.isEmpty() ? 0 : lines.first().toDouble();
    std::vector<double> heard;
    for (int i = 1; i < lines.size(); ++i)
        heard.push_back(lines[i].toDouble());
    // Each click heard goes with the latest click sent before it (clicks are 500 ms apart).
    std::vector<double> delays;
    for (double h : heard) {
        double best = -1;
        for (double s : sent)
            if (s < h)
                best = s;
        if (best >= 0 && h - best < 500)
            delays.push_back(h - best);
    }
    if (delays.empty()) {
        state.SkipWithError("no click was heard");
        return;
    }
    std::sort(delays.begin(), delays.end());
    state.counters["median_ms"] = delays[delays.size() / 2];
    state.counters["p95_ms"] = delays[std::min(delays.size() - 1, delays.size() * 95 / 100)];
    state.counters["clicks"] = double(delays.size());
    state.counters["sent"] = double(sent.size());
    state.counters["onsets"] = double(heard.size());
    state.counters["packet_ms"] = packetMs;
    state.counters["target_ms"] = targetMs;
    state.counters["algo_ms"] = nominalAlgorithmicMs(codec);
}

} // namespace

BENCHMARK(BM_MouthToEar)
    ->ArgName("codec")
    ->Arg(Codec::L16)
    ->Arg(Codec::G711A)
    ->Arg(Codec::G722)
    ->Arg(Codec::OpusLowDelay)
    ->Arg(Codec::AacLd)
    ->Arg(Codec::AacEld)
    ->Arg(Codec::MP2)
    ->Arg(Codec::Xldc)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--receiver") == 0)
        return runReceiver(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
