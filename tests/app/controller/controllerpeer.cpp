// One complete controller over the real engine, as a separate process for the two-instance
// tests: it connects by direct RTP (as a client or as a listening server), goes on air, feeds a
// sine tone into the capture entry point in real time, keeps what comes out of the play-out
// entry point and writes it to a file (32-bit samples of the first channel, host order).
//
// controllerpeer (--listen PORT | --call HOST:PORT) [--sip] --codec ID --channels N --tone HZ
//                --seconds S --out FILE
// With --sip the call is a direct SIP call: the listener waits for calls and answers them by
// itself (its port argument is not used), the caller calls "peer@HOST:PORT"; at the end of its
// run the listener keeps the call until the caller hangs up, so both report the call as up.
// The live panel's buttons are those of the test stand-in, so the call states run as in the
// program. It prints "READY <state> <sip port>" once connected; at the end "FORMAT <codec>
// <bit rate> <channels> <sample rate>" of the stream it received and "DONE <frames> <state>".
// With --hold it stays connected after DONE, sending and playing on, until standard input closes.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/controller/clivelib.h"
#include "engine/codecs/codectables.h"
#include "fakelivepanel.h"
#include "foundation/log/tracelog.h"
#include "ownudpports.h"

namespace { } // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // TK_PEER_TRACE names a trace file of the engine's and the SIP agent's steps.
    const QByteArray traceFile = qgetenv("TK_PEER_TRACE");
    if (!traceFile.isEmpty())
        jInit(9, traceFile.constData());
    QCommandLineParser p;
    p.addOption({ "listen", "listen port", "port" });
    p.addOption({ "call", "destination", "dest" });
    p.addOption({ "codec", "codec id", "id", "10" });
    p.addOption({ "channels", "stream channels", "n", "2" });
    p.addOption({ "tone", "tone in Hz", "hz", "1000" });
    p.addOption({ "seconds", "run time", "s", "8" });
    p.addOption({ "out", "play-out file", "file" });
    p.addOption({ "sip", "direct SIP call" });
    p.addOption({ "hold", "after DONE, stay connected until standard input closes" });
    p.process(app);

    const int codec = p.value("codec").toInt();
    const int channels = p.value("channels").toInt();
    const double tone = p.value("tone").toDouble();
    const int seconds = p.value("seconds").toInt();
    const bool sip = p.isSet("sip");
    const bool listen = p.isSet("listen");
    const bool hold = p.isSet("hold");
    QByteArray dest = listen ? ":" + p.value("listen").toLatin1() : p.value("call").toLatin1();
    if (sip)
        dest = listen ? QByteArray("autoanswer") : "peer@" + dest;

    CLiveLib ctl;
    NetInterface nic;
    nic.index = 1;
    nic.name = QStringLiteral("eth9");
    nic.up = nic.running = nic.ethernet = true;
    nic.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
    ctl.setInterfaceSource(
        [nic] { return QList<NetInterface> { nic }; }, [] { return QStringLiteral("127.0.0.1"); });
    ctl.setAudioBackend(std::make_unique<PassiveBackend>());
    if (sip) {
        // Each instance has RTP ports of its own on this machine.
        UdpSocket probe;
        probe.bind(QHostAddress::AnyIPv4, 0);
        ctl.SetSIPDefaults(
            QString::number(probe.localPort()), QString(), 0, 0, 0, 0, {}, 3, 20, false);
        if (listen) {
            // The listener takes any call by itself.
            ctl.autoAnswer = true;
            ctl.autoAnswerFrom = QStringList { QStringLiteral("*") };
        }
    }

    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "peer");
    std::strncpy(s.server, dest.constData(), sizeof(s.server) - 1);
    s.protocol = sip ? 34 : 32;
    s.encoder = static_cast<uint8_t>(codec);
    s.mode = static_cast<uint8_t>(channels);
    s.sampleRate = 48000;
    int rates[kMaxEncoderBitrates] = {};
    GetEncoderBitrates(rates, codec, channels, 48000);
    s.bitRate = rates[0] > 0 ? rates[0] : 64000;
    ctl.NewProfile(&s);
    FakeLivePanel panel(&ctl, true);
    const QList<int> before = ownUdpPorts();
    panel.setConnect(true);
    if (!panel.errors.isEmpty() || !panel.connectOn) {
        std::printf("ERROR connect %s\n", qPrintable(panel.errors.join(QLatin1Char(' '))));
        std::fflush(stdout);
        return 2;
    }
    if (!listen) {
        panel.setMic(true);
        if (!panel.errors.isEmpty() || !panel.micOn) {
            std::printf("ERROR mic %s\n", qPrintable(panel.errors.join(QLatin1Char(' '))));
            std::fflush(stdout);
            return 3;
        }
    }
    int sipPort = 0;
    if (sip) {
        for (int port : ownUdpPorts())
            if (!before.contains(port)
                && (ctl.rtpPortList.isEmpty() || port != ctl.rtpPortList.first().port))
                sipPort = port;
    }
    std::printf("READY %d %d\n", ctl.connectState.load(), sipPort);
    std::fflush(stdout);

    // The audio clock: 5 ms blocks at 48 kHz, as a sound card would call.
    constexpr int kFrames = 240;
    std::vector<int> received;
    received.reserve(size_t(seconds + 1) * 48000);
    std::atomic<bool> run { true };
    std::atomic<bool> record { true };
    std::mutex recordLock;
    std::thread audio([&] {
        const int inCh = ctl.engineRecord.inputChannels > 0 ? ctl.engineRecord.inputChannels : 2;
        const int outCh = ctl.engineRecord.outputChannels > 0 ? ctl.engineRecord.outputChannels : 2;
        std::vector<int> in(size_t(kFrames * inCh)), out(size_t(kFrames * outCh));
        double phase = 0;
        const double step = 2 * M_PI * tone / 48000.0;
        auto next = std::chrono::steady_clock::now();
        while (run) {
            for (int f = 0; f < kFrames; ++f) {
                const int v = int(std::sin(phase) * 0.3 * 2147483647.0);
                for (int c = 0; c < inCh; ++c)
                    in[size_t(f * inCh + c)] = v;
                phase += step;
                if (phase > 2 * M_PI)
                    phase -= 2 * M_PI;
            }
            ctl.AudioInputBuffer(in.data(), int(in.size() * sizeof(int)));
            std::fill(out.begin(), out.end(), 0);
            const int bytes = ctl.AudioOutputBuffer(out.data(), int(out.size() * sizeof(int)));
            const int frames = bytes > 0 ? bytes / int(sizeof(int)) / outCh : 0;
            {
                std::lock_guard<std::mutex> lock(recordLock);
                for (int f = 0; f < frames && f < kFrames && record; ++f)
                    received.push_back(out[size_t(f * outCh)]);
            }
            next += std::chrono::milliseconds(5);
            std::this_thread::sleep_until(next);
        }
    });

    QTimer::singleShot(seconds * 1000, &app, [&] {
        {
            std::lock_guard<std::mutex> lock(recordLock);
            record = false;
        }
        const int state = ctl.connectState.load();
        if (hold) {
            // The caller of this program ends both runs together once each has reported: the
            // audio goes on and the connection stays up until standard input closes, so neither
            // side hangs up on the other before that one has looked at its state.
            QFile f(p.value("out"));
            if (f.open(QIODevice::WriteOnly))
                f.write(reinterpret_cast<const char *>(received.data()),
                    qint64(received.size() * sizeof(int)));
            f.close();
            std::printf("FORMAT %d %d %d %d\n", int(ctl.engineRecord.incomingCodec),
                int(ctl.engineRecord.incomingBitRate), int(ctl.engineRecord.incomingChannels),
                int(ctl.engineRecord.incomingSampleRate));
            std::printf("DONE %zu %d\n", received.size(), state);
            std::fflush(stdout);
            auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
            QObject::connect(input, &QSocketNotifier::activated, &app, [&, input] {
                char buffer[256];
                if (::read(STDIN_FILENO, buffer, sizeof(buffer)) > 0)
                    return;
                input->setEnabled(false);
                run = false;
                audio.join();
                panel.setMic(false);
                panel.setConnect(false);
                app.quit();
            });
            return;
        }
        // What the receiver decoded, as the engine wrote it back (a call's end clears it).
        const int format[4] = { int(ctl.engineRecord.incomingCodec),
            int(ctl.engineRecord.incomingBitRate), int(ctl.engineRecord.incomingChannels),
            int(ctl.engineRecord.incomingSampleRate) };
        if (sip && listen) {
            // The caller ends a SIP call: its own run started later, and a BYE from here would
            // end its call before it looked at its state. The audio goes on meanwhile, so the
            // caller keeps hearing a stream until it hangs up.
            QElapsedTimer wait;
            wait.start();
            while (ctl.connectState.load() == 10 && wait.elapsed() < 30000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(10);
            }
        }
        run = false;
        audio.join();
        QFile f(p.value("out"));
        if (f.open(QIODevice::WriteOnly))
            f.write(reinterpret_cast<const char *>(received.data()),
                qint64(received.size() * sizeof(int)));
        f.close();
        std::printf("FORMAT %d %d %d %d\n", format[0], format[1], format[2], format[3]);
        panel.setMic(false);
        panel.setConnect(false);
        std::printf("DONE %zu %d\n", received.size(), state);
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
