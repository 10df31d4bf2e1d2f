// One end of a full-duplex call over the real engine: two controllers on loopback by direct RTP
// (protocol 32), each with a real-time sound card stand-in (10 ms blocks of a 1 kHz tone, 48 kHz
// stereo, play-out taken as it comes). This process is one end; a child process (this program
// with --peer) is the other, so the process CPU measured is one end's alone. Per codec: the CPU
// as a share of one core (cpu_pct, over kSeconds of call after the stream settled), voluntary
// and involuntary context switches per second (wakeups_s: sleeps and futex waits that ended),
// and the share of the play-out that carried sound (heard_pct), which shows that the call ran
// both ways (the child checks its own and fails the case when it heard nothing). Over the same
// seconds it writes to stderr each busy thread of this end with its context switches per second
// and CPU share (the receive thread is "workerPending"; the main thread is marked).
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/controller/clivelib.h"
#include "engine/codecs/codectables.h"
#include "tests/app/controller/callstation.h"
#include "tests/app/controller/tonefeeder.h"

namespace {

constexpr int kSettleMs = 2000;
constexpr int kSeconds = 10;

int bitRateFor(int codec)
{
    switch (codec) {
    case Codec::MP2:
        return 256000;
    case Codec::AacLd:
    case Codec::OpusAudio:
        return 128000;
    default:
        return 1536000;
    }
}

// A controller with its call socket bound on loopback; the destination is added by connect().
struct End
{
    CLiveLib ctl;
    std::unique_ptr<UdpSocket> socket = std::make_unique<UdpSocket>();
    quint16 port = 0;

    explicit End(int codec)
    {
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        StationProfile s = station(32, "127.0.0.1", codec);
        s.bitRate = bitRateFor(codec);
        s.jitterWord = 40;
        ctl.NewProfile(&s);
        ctl.engineRecord.inputChannels = 2;
        ctl.engineRecord.outputChannels = 2;
        if (socket->bind(QHostAddress::LocalHost, 0))
            port = socket->localPort();
    }
    void connect(quint16 peerPort)
    {
        ctl.addSocket(std::move(socket), { { QHostAddress::LocalHost, peerPort } });
        ctl.Startlivelib(0);
        ctl.micOn = true;
        ctl.connectState = 10;
        ctl.setAudioOn(true);
    }
    ~End()
    {
        ctl.setAudioOn(false);
        ctl.Stoplivelib();
    }
};

void wait(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
    QCoreApplication::processEvents();
}

double cpuSeconds(const rusage &u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Per thread of this process: its name, context switches and CPU ticks so far (from /proc).
struct ThreadFigures
{
    std::string name;
    long switches = 0;
    long ticks = 0;
};

std::map<int, ThreadFigures> threadFigures()
{
    std::map<int, ThreadFigures> out;
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return out;
    while (dirent *e = readdir(dir)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0)
            continue;
        ThreadFigures f;
        std::ifstream status(std::string("/proc/self/task/") + e->d_name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                f.name = line.substr(line.find_first_not_of(" \t", 5));
            else if (line.find("ctxt_switches:") != std::string::npos)
                f.switches += std::atol(line.substr(line.find(':') + 1).c_str());
        }
        std::ifstream stat(std::string("/proc/self/task/") + e->d_name + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = all.rfind(')');
        if (close != std::string::npos) {
            std::istringstream rest(all.substr(close + 2));
            std::string field;
            for (int i = 3; i <= 15 && rest >> field; ++i)
                if (i == 14 || i == 15)
                    f.ticks += std::atol(field.c_str());
        }
        out[tid] = f;
    }
    closedir(dir);
    return out;
}

// Writes to stderr, per thread name, the context switches per second and the CPU share between
// two snapshots taken seconds apart.
void printThreads(const std::map<int, ThreadFigures> &before,
    const std::map<int, ThreadFigures> &after, double seconds)
{
    const double hz = double(sysconf(_SC_CLK_TCK));
    const int self = int(getpid());
    for (const auto &[tid, a] : after) {
        const auto b = before.find(tid);
        const double sw
            = double(a.switches - (b == before.end() ? 0 : b->second.switches)) / seconds;
        const double cpu
            = 100.0 * double(a.ticks - (b == before.end() ? 0 : b->second.ticks)) / hz / seconds;
        if (sw >= 1 || cpu >= 0.05)
            std::fprintf(stderr, "  thread %-16s%s %7.1f switches/s %5.2f %% cpu\n", a.name.c_str(),
                tid == self ? " (main)" : "", sw, cpu);
    }
}

// The other end: prints its port, reads the peer's port from stdin, runs the call until stdin
// closes, then prints the share of its play-out that carried sound.
int runPeer(int codec)
{
    End end(codec);
    std::printf("%d\n", int(end.port));
    std::fflush(stdout);
    int peerPort = 0;
    if (std::scanf("%d", &peerPort) != 1)
        return 1;
    end.connect(quint16(peerPort));
    // The stand-in only counts what it hears: keeping every sample would add the growth of a
    // buffer to the CPU measured.
    ToneFeeder tone(end.ctl);
    int c = 0;
    while ((c = std::getchar()) != EOF) { }
    std::printf("%.1f\n", 100.0 * tone.soundShare());
    return 0;
}

void BM_CallCpu(benchmark::State &state)
{
    const int codec = int(state.range(0));
    for (auto _ : state) {
        End end(codec);
        QProcess peer;
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--peer"), QString::number(codec) });
        if (!peer.waitForStarted(5000) || !peer.waitForReadyRead(5000)) {
            state.SkipWithError("the peer did not start");
            return;
        }
        const int peerPort = peer.readLine().trimmed().toInt();
        peer.write(QByteArray::number(end.port) + "\n");
        peer.waitForBytesWritten(1000);
        end.connect(quint16(peerPort));
        double cpu = 0;
        double switches = 0;
        double heard = 0;
        {
            ToneFeeder tone(end.ctl);
            wait(kSettleMs);
            const auto threadsBefore = threadFigures();
            rusage before {};
            getrusage(RUSAGE_SELF, &before);
            for (int i = 0; i < kSeconds * 10; ++i)
                wait(100);
            rusage after {};
            getrusage(RUSAGE_SELF, &after);
            printThreads(threadsBefore, threadFigures(), kSeconds);
            cpu = cpuSeconds(after) - cpuSeconds(before);
            switches
                = double(after.ru_nvcsw - before.ru_nvcsw + after.ru_nivcsw - before.ru_nivcsw);
            heard = 100.0 * tone.soundShare();
        }
        peer.closeWriteChannel();
        if (!peer.waitForFinished(10000)) {
            peer.kill();
            state.SkipWithError("the peer did not finish");
            return;
        }
        const double peerHeard = peer.readAll().trimmed().toDouble();
        state.counters["cpu_pct"] = 100.0 * cpu / kSeconds;
        state.counters["wakeups_s"] = switches / kSeconds;
        state.counters["heard_pct"] = heard;
        state.counters["peer_heard_pct"] = peerHeard;
        if (heard <= 0 || peerHeard <= 0)
            state.SkipWithError("no sound at one end of the call");
    }
}

} // namespace

BENCHMARK(BM_CallCpu)
    ->ArgName("codec")
    ->Arg(Codec::L16)
    ->Arg(Codec::G711A)
    ->Arg(Codec::G722)
    ->Arg(Codec::OpusAudio)
    ->Arg(Codec::AacLd)
    ->Arg(Codec::MP2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peer") == 0)
        return runPeer(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
