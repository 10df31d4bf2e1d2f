// Shared set-up of the controller's SIP call tests over the real engine: a loopback network
// interface, a controller with its SIP agent on a free port, the station profile of a SIP call,
// sipp started and judged, RTP payloads read back, and a sound card's clock that feeds a 1 kHz
// tone and keeps the play-out.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/controller/clivelib.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

namespace sippcall {

inline NetInterface localNic()
{
    NetInterface n;
    n.index = 1;
    n.name = QStringLiteral("eth9");
    n.humanName = n.name;
    n.up = n.running = n.ethernet = true;
    n.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
    return n;
}

// A controller on the loopback interface with a passive sound card and SIP on a free port,
// registering with registrar when one is named.
inline std::unique_ptr<CLiveLib> makeController(const QString &registrar = QString())
{
    auto ctl = std::make_unique<CLiveLib>();
    ctl->setInterfaceSource([] { return QList<NetInterface> { localNic() }; },
        [] { return QStringLiteral("127.0.0.1"); });
    ctl->setAudioBackend(std::make_unique<PassiveBackend>());
    const int rtp = tk::test::freeLoopbackPort();
    ctl->SetSIPDefaults(QString::number(rtp), registrar, 0, 0, 0, 0, {}, 3, 20, false);
    return ctl;
}

// A SIP station "Studio B" calling dest at 48 kHz; the codec is the caller's to fill in.
inline void sipProfile(StationProfile &profile, const char *dest)
{
    std::memset(&profile, 0, sizeof(profile));
    std::strcpy(profile.stationName, "Studio B");
    std::strncpy(profile.server, dest, sizeof(profile.server) - 1);
    profile.protocol = 34;
    profile.sampleRate = 48000;
}

// The same in mono G.711 A-law with the default user's account.
inline void pcmaProfile(StationProfile &profile, const char *dest)
{
    sipProfile(profile, dest);
    std::strcpy(profile.user, "Default user");
    profile.encoder = 7; // G.711 A-law
    profile.mode = 1;
    profile.bitRate = 64000;
}

// Whether sipp ended with every call successful. Its final statistics are read as well: a sipp
// that has already ended when the wait starts reports no exit status through the wait.
inline bool sippSucceeded(tk::test::SippPeer &peer)
{
    if (peer.waitSucceeded(30000))
        return true;
    const QByteArray diag = peer.diagnostics();
    if (!diag.contains("Test Terminated"))
        return false;
    auto cumulative = [&diag](const char *row) {
        const int at = diag.lastIndexOf(row);
        if (at < 0)
            return -1;
        const QByteArray line = diag.mid(at, diag.indexOf('\n', at) - at);
        return line.split('|').last().trimmed().toInt();
    };
    return cumulative("Successful call") >= 1 && cumulative("Failed call") == 0;
}

// The 160-byte payload of a 20 ms G.711 RTP packet of payload type pt, after the header and
// its extension; empty, with the reason in why, for any other packet.
inline QByteArray g711Payload(const QByteArray &d, int pt, QString *why)
{
    if (d.size() < 12) {
        *why = QStringLiteral("RTP packet of %1 bytes").arg(d.size());
        return QByteArray();
    }
    if (uint8_t(d[0]) >> 6 != 2 || (uint8_t(d[1]) & 0x7F) != pt) {
        *why = QStringLiteral("RTP version %1, payload type %2 (wanted 2, %3)")
                   .arg(uint8_t(d[0]) >> 6)
                   .arg(uint8_t(d[1]) & 0x7F)
                   .arg(pt);
        return QByteArray();
    }
    int at = 12;
    if (uint8_t(d[0]) & 0x10)
        at += 4 + 4 * (uint8_t(d[14]) << 8 | uint8_t(d[15]));
    if (d.size() - at != 160) {
        *why = QStringLiteral("RTP payload of %1 bytes (wanted 160)").arg(d.size() - at);
        return QByteArray();
    }
    return d.mid(at);
}

// A sound card's clock for a controller: every 5 ms a block of a 1 kHz tone at 0.3 of full
// scale goes in and the play-out's first channel is kept.
class TonePump
{
public:
    ~TonePump() { stop(); }
    void start(CLiveLib *ctl)
    {
        {
            std::lock_guard<std::mutex> lock(heardLock);
            kept.clear();
        }
        run = true;
        pump = std::thread([this, ctl] {
            std::vector<int> in(240 * 2), out(240 * 2);
            double phase = 0;
            auto next = std::chrono::steady_clock::now();
            while (run) {
                for (int f = 0; f < 240; ++f) {
                    in[size_t(2 * f)] = in[size_t(2 * f + 1)]
                        = int(std::sin(phase) * 0.3 * 2147483647.0);
                    phase = std::fmod(phase + 2 * M_PI * 1000 / 48000, 2 * M_PI);
                }
                ctl->AudioInputBuffer(in.data(), int(in.size() * 4));
                std::fill(out.begin(), out.end(), 0);
                const int bytes = ctl->AudioOutputBuffer(out.data(), int(out.size() * 4));
                std::lock_guard<std::mutex> lock(heardLock);
                for (int f = 0; f < bytes / 8; ++f)
                    kept.push_back(out[size_t(2 * f)]);
                next += std::chrono::milliseconds(5);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stop()
    {
        if (pump.joinable()) {
            run = false;
            pump.join();
        }
    }
    // The play-out kept so far at 48 kHz, or only its last samples.
    std::vector<int> heard(size_t last = std::numeric_limits<size_t>::max())
    {
        std::lock_guard<std::mutex> lock(heardLock);
        const size_t n = std::min(last, kept.size());
        return std::vector<int>(kept.end() - std::ptrdiff_t(n), kept.end());
    }

private:
    std::atomic<bool> run { false };
    std::thread pump;
    std::mutex heardLock;
    std::vector<int> kept;
};

} // namespace sippcall

// QtTest cuts long messages: the peer's log goes out as plain lines first.
#define SIPP_OK(peer)                                                                              \
    do {                                                                                           \
        if (!sippcall::sippSucceeded(peer)) {                                                      \
            qInfo().noquote() << (peer).diagnostics();                                             \
            QFAIL("sipp did not end successfully");                                                \
        }                                                                                          \
    } while (0)

// Starts sipp with a scenario; skips outside CI where sipp is missing, fails otherwise.
#define START_SIPP(peer, scenario, remote) START_SIPP_WITH(peer, scenario, remote, QStringList())
#define START_SIPP_WITH(peer, scenario, remote, extra)                                             \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!(peer).start(QByteArray(scenario), (remote), (extra), &why_)) {                       \
            if (!tk::test::inCi() && why_.contains(QLatin1String("missing")))                      \
                QSKIP(qPrintable(why_));                                                           \
            QFAIL(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (0)
