// The controller over the real engine: captured audio fed through the audio entry point leaves
// as RTP through the send callback and the call socket; start and stop repeat cleanly while a
// clocked source keeps calling in; a peer's L16 stereo stream, on time or from a sender whose
// clock runs slow, plays out of the play-out entry point without silent gaps.
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "app/controller/clivelib.h"
#include "tonefeeder.h"

namespace {

// Sends L16 stereo 48 kHz packets of packetFrames frames (payload type 22: the format byte,
// then the samples; every sample 0x2000) to port, paced by the steady clock at `pace` times the
// nominal rate, until told to stop.
class PacedL16Sender
{
public:
    PacedL16Sender(quint16 port, int packetFrames, double pace)
        : m_thread([=] { run(port, packetFrames, pace); })
    { }
    ~PacedL16Sender() { stop(); }
    PacedL16Sender(const PacedL16Sender &) = delete;
    PacedL16Sender &operator=(const PacedL16Sender &) = delete;
    void stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    int sent() const { return m_sent.load(); }

private:
    void run(quint16 port, int frames, double pace)
    {
        UdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return;
        std::vector<unsigned char> d(size_t(12 + 1 + 4 * frames), 0);
        d[0] = 0x80;
        d[1] = 22;
        for (int i = 8; i < 12; ++i)
            d[size_t(i)] = 0x5A;
        d[12] = 0xC9; // L16, 48 kHz, stereo
        for (size_t i = 13; i < d.size(); i += 2)
            d[i] = 0x20; // big-endian 0x2000
        const auto period = std::chrono::nanoseconds(int64_t(frames * 1e9 / 48000 / pace));
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; m_run; ++n) {
            d[2] = uchar(n >> 8);
            d[3] = uchar(n);
            const uint32_t ts = uint32_t(n) * uint32_t(frames);
            for (int i = 0; i < 4; ++i)
                d[size_t(4 + i)] = uchar(ts >> (24 - 8 * i));
            socket.writeDatagram(d.data(), int(d.size()), QHostAddress::LocalHost, port);
            ++m_sent;
            std::this_thread::sleep_until(start + (n + 1) * period);
        }
    }

    std::atomic<bool> m_run { true };
    std::atomic<int> m_sent { 0 };
    std::thread m_thread;
};

// A sound card stand-in that pulls 5 ms play-out blocks in real time and keeps the first channel.
class PlayoutRecorder
{
public:
    explicit PlayoutRecorder(CLiveLib &controller)
        : m_thread([this, &controller] { run(controller); })
    { }
    ~PlayoutRecorder() { stop(); }
    PlayoutRecorder(const PlayoutRecorder &) = delete;
    PlayoutRecorder &operator=(const PlayoutRecorder &) = delete;
    void stop()
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    // After stop().
    const std::vector<int> &samples() const { return m_samples; }

private:
    void run(CLiveLib &controller)
    {
        constexpr int kFrames = 240;
        std::vector<int> in(kFrames * 2), out(kFrames * 2);
        auto next = std::chrono::steady_clock::now();
        while (m_run) {
            controller.AudioInputBuffer(in.data(), int(in.size() * 4));
            std::fill(out.begin(), out.end(), 0);
            const int bytes = controller.AudioOutputBuffer(out.data(), int(out.size() * 4));
            for (int f = 0; f < std::max(bytes, 0) / 8 && f < kFrames; ++f)
                m_samples.push_back(out[size_t(2 * f)]);
            next += std::chrono::milliseconds(5);
            std::this_thread::sleep_until(next);
        }
    }

    std::atomic<bool> m_run { true };
    std::vector<int> m_samples;
    std::thread m_thread;
};

} // namespace

class TstCLiveLibLiveEngine : public QObject
{
    Q_OBJECT

private slots:
    void rtpLeavesThroughTheCallSocket()
    {
        CLiveLib ctl;
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        StationProfile s;
        std::memset(&s, 0, sizeof(s));
        std::strcpy(s.stationName, "loop");
        s.protocol = 32;
        s.encoder = 10; // L16
        s.mode = 2;
        s.sampleRate = 48000;
        s.bitRate = 1536000;
        ctl.NewProfile(&s);
        ctl.engineRecord.inputChannels = 2;
        ctl.engineRecord.outputChannels = 2;

        QUdpSocket sink;
        QVERIFY(sink.bind(QHostAddress::LocalHost, 0));
        auto socket = std::make_unique<UdpSocket>();
        QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
        ctl.addSocket(std::move(socket), { { QHostAddress::LocalHost, sink.localPort() } });

        ctl.Startlivelib(0);
        QVERIFY(ctl.currentEngine());
        QCOMPARE(ctl.receiveInterval(), 1);
        ctl.micOn = true;
        ctl.connectState = 10;
        ctl.setAudioOn(true);

        ToneFeeder tone(ctl);

        QTRY_VERIFY_WITH_TIMEOUT(sink.hasPendingDatagrams(), 10000);
        const QByteArray packet = sink.receiveDatagram().data();
        QVERIFY(packet.size() > 12);
        QCOMPARE(quint8(packet[0]) >> 6, 2); // RTP version 2

        for (int i = 0; i < 50; ++i) {
            ctl.Stoplivelib();
            QVERIFY(!ctl.currentEngine());
            ctl.Startlivelib(0);
            QVERIFY(ctl.currentEngine());
            ctl.Startlivelib(2); // encoder restart while audio flows
            ctl.Startlivelib(1); // decoder restart
            ctl.Startlivelib(0); // re-initialisation
        }
        // Still sending after all the restarts.
        while (sink.hasPendingDatagrams())
            sink.receiveDatagram();
        QTRY_VERIFY_WITH_TIMEOUT(sink.hasPendingDatagrams(), 10000);
        ctl.Stoplivelib();
        QCOMPARE(ctl.receiveInterval(), 10);
    }

    void peerStreamPlaysWithoutGaps_data()
    {
        QTest::addColumn<int>("packetFrames");
        QTest::addColumn<double>("pace");
        // The slow rows send at the pace a SIP softphone's tone source kept on this machine
        // (45.3 to 46.5 thousand frames a second for 4 ms packets). 40 ms of latency ride out
        // a thread that a loaded machine stalls now and then; it is far too little for 4 %.
        QTest::newRow("20 ms, on time") << 960 << 1.0;
        QTest::newRow("4 ms, 4 % slow") << 192 << 0.96;
        QTest::newRow("5 ms, 4 % slow") << 240 << 0.96;
        QTest::newRow("10 ms, 4 % slow") << 480 << 0.96;
        QTest::newRow("20 ms, 4 % slow") << 960 << 0.96;
        QTest::newRow("40 ms, 4 % slow") << 1920 << 0.96;
    }
    void peerStreamPlaysWithoutGaps()
    {
        QFETCH(int, packetFrames);
        QFETCH(double, pace);
        CLiveLib ctl;
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        StationProfile s;
        std::memset(&s, 0, sizeof(s));
        std::strcpy(s.stationName, "peer");
        s.protocol = 32;
        s.encoder = 10; // L16
        s.mode = 2;
        s.sampleRate = 48000;
        s.bitRate = 1536000;
        s.jitterWord = 40;
        ctl.NewProfile(&s);
        ctl.engineRecord.inputChannels = 2;
        ctl.engineRecord.outputChannels = 2;
        auto socket = std::make_unique<UdpSocket>();
        QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
        const quint16 port = socket->localPort();
        QUdpSocket sink;
        QVERIFY(sink.bind(QHostAddress::LocalHost, 0));
        ctl.addSocket(std::move(socket), { { QHostAddress::LocalHost, sink.localPort() } });
        ctl.Startlivelib(0);
        QVERIFY(ctl.currentEngine());
        ctl.micOn = true;
        ctl.connectState = 10;
        ctl.setAudioOn(true);

        PlayoutRecorder playout(ctl);
        PacedL16Sender sender(port, packetFrames, pace);
        QTest::qWait(6000);
        sender.stop();
        playout.stop();
        const std::vector<int> &x = playout.samples();
        // From 0.5 s after the stream is first heard to the last of it: every sample carries
        // the stream (concealment repeats it; a gap is silence).
        const auto onset = std::find_if(x.begin(), x.end(), [](int v) { return v != 0; });
        QVERIFY2(onset != x.end(), "nothing was played");
        const auto last = std::find_if(x.rbegin(), x.rend(), [](int v) { return v != 0; }).base();
        const auto from = onset + std::min<long>(24000, last - onset);
        QVERIFY2(last - from >= 96000, "less than 2 s of play-out");
        long silent = 0;
        int gaps = 0;
        for (auto it = from; it != last; ++it) {
            if (*it == 0) {
                ++silent;
                gaps += it == from || *(it - 1) != 0 ? 1 : 0;
            }
        }
        const double share = 100.0 * double(silent) / double(last - from);
        qInfo("%d packets sent, %.1f s played, %d silent gaps, %.2f %% of the samples",
            sender.sent(), double(last - from) / 48000, gaps, share);
        // Without bridging the store that runs dry, a sender this slow left several per cent of
        // the samples silent.
        QVERIFY2(share < 0.5, qPrintable(QStringLiteral("%1 % silent").arg(share)));
        ctl.setAudioOn(false);
        ctl.Stoplivelib();
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibLiveEngine)
#include "tst_clivelib_liveengine.moc"
