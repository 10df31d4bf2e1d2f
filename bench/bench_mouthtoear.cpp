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
// stream settled. Every case runs with both stations' extra jitter allowance (jitter_ms) at 0 and
// at 40 ms: the receiver's target, and with it most of the time, grows with it. The SIP row does
// the same over a direct SIP call between two controllers on loopback as the program places one
// (this process calls, the child answers by itself; the live panel's buttons and status poll are
// the test stand-in's), timed from the call being up. TK_MTE_TRACE=file writes the receiving end's
// engine trace (level 4) there.
#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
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
#include <unistd.h>

#include "app/controller/clivelib.h"
#include "engine/codecs/codectables.h"
#include "foundation/log/tracelog.h"
#include "tests/app/controller/callstation.h"
#include "tests/app/controller/fakelivepanel.h"
#include "tests/app/controller/ownudpports.h"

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

std::unique_ptr<CLiveLib> makeEnd(
    int codec, int jitterMs, std::unique_ptr<UdpSocket> &socket, quint16 &port)
{
    auto ctl = std::make_unique<CLiveLib>();
    ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    StationProfile s = station(32, "127.0.0.1", codec);
    s.bitRate = bitRateFor(codec);
    s.jitterWord = jitterMs;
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

// The receiving end's sound card stand-in: 10 ms play-out blocks in real time (and silence into
// the capture entry), noting the time of every play-out call whose block begins a click.
class ClickEar
{
public:
    explicit ClickEar(CLiveLib *ctl)
        : m_ctl(ctl)
    {
        m_thread = std::thread([this] { loop(); });
    }
    ~ClickEar() { stop(); }
    const std::vector<double> &stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_heard;
    }

private:
    void loop()
    {
        const int inCh = std::max(1, int(m_ctl->engineRecord.inputChannels));
        const int outCh = std::max(1, int(m_ctl->engineRecord.outputChannels));
        std::vector<int> in(size_t(kBlock * inCh), 0), out(size_t(kBlock * outCh));
        double next = monotonicMs();
        bool inClick = false;
        while (m_run) {
            std::fill(in.begin(), in.end(), 0);
            m_ctl->AudioInputBuffer(in.data(), int(in.size() * 4));
            std::fill(out.begin(), out.end(), 0);
            const double t = monotonicMs();
            const int bytes = m_ctl->AudioOutputBuffer(out.data(), int(out.size() * 4));
            bool loud = false;
            for (int i = 0; i < bytes / 4 && i < int(out.size()); ++i)
                loud = loud || std::abs(out[size_t(i)] / 4) > (1 << 23);
            if (loud && !inClick)
                m_heard.push_back(t);
            inClick = loud;
            pace(next);
        }
    }

    CLiveLib *m_ctl;
    std::atomic<bool> m_run { true };
    std::vector<double> m_heard;
    std::thread m_thread;
};

// The sending end's sound card stand-in: 10 ms capture blocks in real time with a click every
// kClickEveryBlocks, noting the time of each capture call that carried a click from settleAt on.
class ClickMouth
{
public:
    ClickMouth(CLiveLib *ctl, double settleAt)
        : m_ctl(ctl)
        , m_settleAt(settleAt)
    {
        m_thread = std::thread([this] { loop(); });
    }
    ~ClickMouth() { stop(); }
    const std::vector<double> &stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_sent;
    }

private:
    void loop()
    {
        const int inCh = std::max(1, int(m_ctl->engineRecord.inputChannels));
        const int outCh = std::max(1, int(m_ctl->engineRecord.outputChannels));
        std::vector<int> in(size_t(kBlock * inCh)), out(size_t(kBlock * outCh));
        double next = monotonicMs();
        for (long n = 0; m_run; ++n) {
            std::fill(in.begin(), in.end(), 0);
            const bool click = n % kClickEveryBlocks == 0;
            if (click)
                std::fill(in.begin(), in.begin() + inCh * kClickFrames, 1 << 30);
            const double t = monotonicMs();
            m_ctl->AudioInputBuffer(in.data(), int(in.size() * 4));
            m_ctl->AudioOutputBuffer(out.data(), int(out.size() * 4));
            if (click && t > m_settleAt)
                m_sent.push_back(t);
            pace(next);
        }
    }

    CLiveLib *m_ctl;
    double m_settleAt;
    std::atomic<bool> m_run { true };
    std::vector<double> m_sent;
    std::thread m_thread;
};

// What the receiving end prints when it ends: its latency target, then the click times heard.
void printHeard(CLiveLib &b, ClickEar &ear)
{
    ConnectionQuality peer {}, local {};
    b.GetConnectionQuality(&peer, &local);
    const std::vector<double> &heard = ear.stop();
    std::printf("%d\n", int(local.latencyMs));
    for (double t : heard)
        std::printf("%.3f\n", t);
    std::fflush(stdout);
}

void traceIfAsked()
{
    if (const char *t = std::getenv("TK_MTE_TRACE"))
        jInit(4, t);
}

// The receiving end by direct RTP: prints its port, reads the sender's, pulls play-out until
// stdin closes, then prints what printHeard does.
int runReceiver(int codec, int jitterMs)
{
    traceIfAsked();
    std::unique_ptr<UdpSocket> socket;
    quint16 port = 0;
    auto b = makeEnd(codec, jitterMs, socket, port);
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
    ClickEar ear(b.get());
    int c = 0;
    while ((c = std::getchar()) != EOF) { }
    printHeard(*b, ear);
    b->setAudioOn(false);
    b->Stoplivelib();
    return 0;
}

// A controller for a direct SIP call as the program makes one (the live panel's buttons, the
// status poll), with RTP ports of its own on loopback: the listener answers any call by itself.
struct SipEnd
{
    CLiveLib ctl;
    std::unique_ptr<FakeLivePanel> panel;

    SipEnd(int codec, int jitterMs, const QByteArray &dest, bool listen)
    {
        NetInterface nic;
        nic.index = 1;
        nic.name = QStringLiteral("eth9");
        nic.up = nic.running = nic.ethernet = true;
        nic.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
        ctl.setInterfaceSource([nic] { return QList<NetInterface> { nic }; },
            [] { return QStringLiteral("127.0.0.1"); });
        ctl.setAudioBackend(std::make_unique<PassiveBackend>());
        UdpSocket probe;
        probe.bind(QHostAddress::AnyIPv4, 0);
        ctl.SetSIPDefaults(
            QString::number(probe.localPort()), QString(), 0, 0, 0, 0, {}, 3, 20, false);
        if (listen) {
            ctl.autoAnswer = true;
            ctl.autoAnswerFrom = QStringList { QStringLiteral("*") };
        }
        StationProfile s;
        std::memset(&s, 0, sizeof(s));
        std::strcpy(s.stationName, "peer");
        std::strncpy(s.server, dest.constData(), sizeof(s.server) - 1);
        s.protocol = 34;
        s.encoder = static_cast<uint8_t>(codec);
        s.mode = 1;
        s.sampleRate = 48000;
        int rates[kMaxEncoderBitrates] = {};
        GetEncoderBitrates(rates, codec, 1, 48000);
        s.bitRate = rates[0] > 0 ? rates[0] : 64000;
        s.jitterWord = jitterMs;
        ctl.NewProfile(&s);
        panel = std::make_unique<FakeLivePanel>(&ctl, true);
    }
    ~SipEnd()
    {
        panel->setMic(false);
        panel->setConnect(false);
    }
    // Runs the event loop until the call is up (true) or ms passed.
    bool waitConnected(int ms)
    {
        const double until = monotonicMs() + ms;
        while (ctl.connectState.load() != 10 && monotonicMs() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return ctl.connectState.load() == 10;
    }
};

void runEvents(double ms)
{
    const double until = monotonicMs() + ms;
    while (monotonicMs() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The receiving end of a direct SIP call: waits for a call and answers it, prints its SIP port,
// pulls play-out until stdin closes, then prints what printHeard does.
int runSipReceiver(int codec, int jitterMs)
{
    traceIfAsked();
    SipEnd b(codec, jitterMs, QByteArrayLiteral("autoanswer"), true);
    const QList<int> before = ownUdpPorts();
    b.panel->setConnect(true);
    int sipPort = 0;
    for (int port : ownUdpPorts())
        if (!before.contains(port)
            && (b.ctl.rtpPortList.isEmpty() || port != b.ctl.rtpPortList.first().port))
            sipPort = port;
    std::printf("%d\n", sipPort);
    std::fflush(stdout);
    ClickEar ear(&b.ctl);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof(buffer)) > 0)
            return;
        input.setEnabled(false);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    printHeard(b.ctl, ear);
    return 0;
}

// Each click heard goes with the latest click sent before it (clicks are 500 ms apart).
void report(benchmark::State &state, const std::vector<double> &sent,
    const std::vector<double> &heard, double packetMs, double targetMs, int codec)
{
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

// Starts this program as the receiving end (mode "--receiver" or "--sip-receiver") and returns
// the first line it prints (its port), 0 when it did not start.
int startReceiver(QProcess &receiver, const char *mode, int codec, int jitterMs)
{
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(mode), QString::number(codec), QString::number(jitterMs) });
    if (!receiver.waitForStarted(5000) || !receiver.waitForReadyRead(10000))
        return 0;
    return receiver.readLine().trimmed().toInt();
}

// Ends the receiving end and reads what it heard; false when it did not finish.
bool finishReceiver(QProcess &receiver, double &targetMs, std::vector<double> &heard)
{
    receiver.closeWriteChannel();
    if (!receiver.waitForFinished(10000)) {
        receiver.kill();
        receiver.waitForFinished(5000);
        return false;
    }
    const QList<QByteArray> lines = receiver.readAll().trimmed().split('\n');
    targetMs = lines.isEmpty() ? 0 : lines.first().toDouble();
    for (int i = 1; i < lines.size(); ++i)
        heard.push_back(lines[i].toDouble());
    return true;
}

void BM_MouthToEar(benchmark::State &state)
{
    const int codec = int(state.range(0));
    const int jitterMs = int(state.range(1));
    std::unique_ptr<UdpSocket> socket;
    quint16 port = 0;
    auto a = makeEnd(codec, jitterMs, socket, port);
    QProcess receiver;
    const int peerPort = startReceiver(receiver, "--receiver", codec, jitterMs);
    if (peerPort <= 0) {
        state.SkipWithError("the receiver did not start");
        return;
    }
    receiver.write(QByteArray::number(port) + "\n");
    receiver.waitForBytesWritten(1000);
    a->addSocket(std::move(socket), { { QHostAddress::LocalHost, quint16(peerPort) } });
    a->Startlivelib(0);
    a->connectState = 10;
    a->setAudioOn(true);
    a->micOn = true;

    const double start = monotonicMs();
    auto mouth = std::make_unique<ClickMouth>(a.get(), start + kSettleMs);
    for (auto _ : state) {
        while (monotonicMs() - start < kRunMs)
            QThread::msleep(50);
    }
    // The receiver goes on pulling until the last click had time to arrive.
    QThread::msleep(600);
    double targetMs = 0;
    std::vector<double> heard;
    const bool finished = finishReceiver(receiver, targetMs, heard);
    const std::vector<double> sent = mouth->stop();
    const double packetMs = 1000.0 * a->engineRecord.frameSamples / 48000.0;
    a->setAudioOn(false);
    a->Stoplivelib();
    if (!finished) {
        state.SkipWithError("the receiver did not finish");
        return;
    }
    report(state, sent, heard, packetMs, targetMs, codec);
}

// The same by a direct SIP call: this process calls, the receiving end answers by itself; the
// times count from the call being up.
void BM_MouthToEarSip(benchmark::State &state)
{
    const int codec = int(state.range(0));
    const int jitterMs = int(state.range(1));
    QProcess receiver;
    const int sipPort = startReceiver(receiver, "--sip-receiver", codec, jitterMs);
    if (sipPort <= 0) {
        state.SkipWithError("the receiver did not start");
        return;
    }
    auto a = std::make_unique<SipEnd>(
        codec, jitterMs, "peer@127.0.0.1:" + QByteArray::number(sipPort), false);
    a->panel->setConnect(true);
    a->panel->setMic(true);
    if (!a->waitConnected(15000)) {
        state.SkipWithError("the call did not connect");
        receiver.kill();
        receiver.waitForFinished(5000);
        return;
    }
    const double start = monotonicMs();
    auto mouth = std::make_unique<ClickMouth>(&a->ctl, start + kSettleMs);
    for (auto _ : state)
        runEvents(kRunMs);
    runEvents(600);
    double targetMs = 0;
    std::vector<double> heard;
    const bool finished = finishReceiver(receiver, targetMs, heard);
    const std::vector<double> sent = mouth->stop();
    const double packetMs = 1000.0 * a->ctl.engineRecord.frameSamples / 48000.0;
    const bool stayedUp = a->ctl.connectState.load() == 10;
    a.reset();
    if (!finished) {
        state.SkipWithError("the receiver did not finish");
        return;
    }
    if (!stayedUp) {
        state.SkipWithError("the call ended early");
        return;
    }
    report(state, sent, heard, packetMs, targetMs, codec);
}

} // namespace

// jitter_ms: the stations' extra jitter allowance (0, the least, and 40).
BENCHMARK(BM_MouthToEarSip)
    ->ArgNames({ "codec", "jitter_ms" })
    ->ArgsProduct({ { Codec::G722 }, { 0, 40 } })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(BM_MouthToEar)
    ->ArgNames({ "codec", "jitter_ms" })
    ->ArgsProduct({ { Codec::L16, Codec::G711A, Codec::G722, Codec::OpusLowDelay, Codec::AacLd,
                        Codec::AacEld, Codec::MP2, Codec::Xldc },
        { 0, 40 } })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--receiver") == 0)
        return runReceiver(std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--sip-receiver") == 0)
        return runSipReceiver(std::atoi(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
