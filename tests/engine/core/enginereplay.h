// Shared helpers of the engine tests: replaying one engine's datagrams into another engine's
// receiver on the test's clock, and finding free UDP ports for peer programs.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdint>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/rtpreceiver.h"
#include "tests/engine/core/enginebench.h"
#include "tests/engine/core/receivefixture.h"

namespace tk::test {

inline uint32_t timestampOf(const QByteArray &d)
{
    return uint32_t(uint8_t(d[4])) << 24 | uint32_t(uint8_t(d[5])) << 16
        | uint32_t(uint8_t(d[6])) << 8 | uint32_t(uint8_t(d[7]));
}

// The sent datagrams with arrival times from their RTP timestamps at `clockRate`; every
// `dropEvery`-th one of the 15th to the 50th left out when non-zero.
std::vector<TimedDatagram> timed(
    const QList<QByteArray> &datagrams, int clockRate, int dropEvery = 0)
{
    std::vector<TimedDatagram> out;
    if (datagrams.isEmpty())
        return out;
    const uint32_t first = timestampOf(datagrams.front());
    int i = 0;
    for (const QByteArray &d : datagrams) {
        ++i;
        if (d.size() < 12)
            continue;
        if (dropEvery > 0 && i >= 15 && i < 50 && i % dropEvery == 0)
            continue;
        TimedDatagram t;
        t.atUs = int64_t(uint32_t(timestampOf(d) - first)) * 1000000 / clockRate + 1000;
        t.bytes.assign(d.begin(), d.end());
        out.push_back(std::move(t));
    }
    return out;
}

// Plays datagrams through the receiving engine on the test's clock, pulling 256-frame play-out
// blocks, and returns what it plays.
std::vector<int32_t> playThroughEngine(EngineBench &rxBench, const std::vector<TimedDatagram> &in)
{
    ManualClock clock;
    liveudp *rx = rxBench.core().m_receiver;
    if (!rx)
        return {};
    rx->setClock(&ManualClock::read, &clock);
    const int k = rxBench.record().outputChannels;
    const int rate = rxBench.record().outputSampleRate;
    std::vector<int32_t> block(size_t(256 * k)), played;
    const int64_t end = in.empty() ? 0 : in.back().atUs + 600000;
    size_t next = 0;
    for (int64_t pull = 0;; ++pull) {
        const int64_t at = pull * 256 * 1000000 / rate;
        if (at > end)
            break;
        while (next < in.size() && in[next].atUs <= at) {
            clock.us = std::max(clock.us, 1000000 + in[next].atUs);
            rxBench.engine().ReceiveUDP(in[next].bytes.data(), int(in[next].bytes.size()));
            ++next;
        }
        clock.us = std::max(clock.us, 1000000 + at);
        const int *received = rxBench.engine().ASIOAudioOut(block.data(), 256);
        if (received)
            played.insert(played.end(), received, received + 256 * k);
    }
    return played;
}

std::vector<double> channelOf(
    const std::vector<int32_t> &v, int channels, int which, size_t from, size_t frames)
{
    std::vector<double> out;
    for (size_t f = from; f < from + frames && f * size_t(channels) + size_t(which) < v.size(); ++f)
        out.push_back(double(v[f * size_t(channels) + size_t(which)]));
    return out;
}

inline bool portFree(int port)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// An even port with its odd neighbour free (RTP and RTCP), found by binding port 0.
inline int freeRtpPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
        ::close(s);
        const int p = ntohs(a.sin_port) & ~1;
        if (p > 1024 && portFree(p) && portFree(p + 1))
            return p;
    }
    return -1;
}

// Whether some socket is bound to the UDP port (read from /proc/net/udp).
inline bool udpPortBound(int port)
{
    QFile f(QStringLiteral("/proc/net/udp"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray want
        = QByteArray(":") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() > 2 && cols[1].endsWith(want))
            return true;
    }
    return false;
}

} // namespace tk::test
