// The call sockets: send path, receive tick and its wait for datagrams, server-mode adoption,
// stop datagram, TOS marks.
#include <QMutexLocker>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/controller/clivelib.h"
#include "foundation/timerthread.h"

namespace {

constexpr int kRingSlots = 32;
constexpr int kSlotBytes = 16384;
// Datagrams read per tick at most; the rest wait for the next tick, so a flood cannot keep the
// socket lock (and with it the send path) for long.
constexpr int kMaxReadsPerTick = 64;
// The receive thread's longest wait for a datagram while the call sockets stay as they are (a
// change ends the wait at once); without the wake descriptor, the normal tick.
constexpr int kDatagramWaitMs = 250;
constexpr int kDatagramWaitUnwakeableMs = 10;
// Call sockets the receive thread waits on at most.
constexpr int kMaxWaitedSockets = 16;
// Accepted packets in a row from a new source before the return stream moves to it.
constexpr int kRebindPackets = 8;
constexpr int kAnswerAccepted = 0;
constexpr int kAnswerRefused = 5;
constexpr int kAnswerRestartDecoder = 2;

// The sender's address as text for the engine, without allocating (the tick runs for every
// datagram): an IPv4 peer on a dual-stack socket is written as IPv4.
void senderText(const QHostAddress &address, char (&text)[INET6_ADDRSTRLEN])
{
    text[0] = 0;
    bool v4 = false;
    const quint32 a = address.toIPv4Address(&v4);
    if (v4) {
        const in_addr in { htonl(a) };
        inet_ntop(AF_INET, &in, text, sizeof text);
        return;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR b = address.toIPv6Address();
        inet_ntop(AF_INET6, b.c, text, sizeof text);
    }
}

// An address a peer behind NAT names in its SDP: RFC 1918, shared address space (RFC 6598),
// link-local, unspecified, IPv6 unique-local and link-local, or no address literal at all. The
// engine accepts a stand-in source only for such an address.
bool behindNat(const QHostAddress &a)
{
    bool v4 = false;
    const quint32 x = a.toIPv4Address(&v4);
    if (v4) {
        return (x >> 24) == 10 || (x >> 20) == 0xAC1 || (x >> 16) == 0xC0A8
            || (x >> 22) == (100u << 2 | 1u) || (x >> 16) == 0xA9FE || x == 0;
    }
    if (a.protocol() == QAbstractSocket::IPv6Protocol)
        return a.isUniqueLocalUnicast() || a.isLinkLocal() || a == QHostAddress::AnyIPv6;
    return true;
}

} // namespace

void SSendUDP(const unsigned char *data, int length)
{
    if (CLiveLib *c = ControlLiveLib.load())
        c->SendUDP(data, length);
}

void CLiveLib::SendUDP(const unsigned char *data, int length)
{
    if (connectState.load() != 10 || !data || length <= 0)
        return;
    QMutexLocker lock(&socketLock());
    for (UdpSocketEntry &e : udpSocketList)
        for (const UdpDestination &d : e.destinations)
            e.socket->writeDatagram(data, length, d.address, d.port);
}

int CLiveLib::addSocket(
    std::unique_ptr<UdpSocket> socket, const QList<UdpDestination> &destinations)
{
    QMutexLocker lock(&socketLock());
    SetQOS(socket.get());
    UdpSocketEntry e;
    e.socket = std::move(socket);
    e.destinations = destinations;
    udpSocketList.push_back(std::move(e));
    wakeReceiveWait();
    return static_cast<int>(udpSocketList.size()) - 1;
}

QList<QList<UdpDestination>> CLiveLib::socketDestinations()
{
    QMutexLocker lock(&socketLock());
    QList<QList<UdpDestination>> out;
    for (const UdpSocketEntry &e : udpSocketList)
        out.append(e.destinations);
    return out;
}

void CLiveLib::fillRtpDestinations()
{
    rtpDestinations.clear();
    for (int i = 0; i < kRtpPathCount; ++i) {
        const RtpPath &p = engineRecord.sipDestination[i];
        if (p.port == 0)
            break;
        const QString text
            = QString::fromLatin1(p.address, static_cast<qsizetype>(strnlen(p.address, 64)));
        // An unusable entry keeps its place (port 0), so that path i stays entry i.
        if (p.port < 1 || p.port > 65535)
            rtpDestinations.append({ QHostAddress(), 0 });
        else
            rtpDestinations.append({ QHostAddress(text), static_cast<quint16>(p.port) });
    }
}

void CLiveLib::createRtpSockets(bool create, int)
{
    if (!create) {
        StopQOS();
        clearSockets();
        remotePartyText.clear();
        emit UpdateCall(QString(), 51);
        return;
    }
    clearSockets();
    QMutexLocker lock(&socketLock());
    qInfo() << "creating sc-sip udpsocket(s)";
    for (int i = 0; i < rtpDestinations.size() && i < kRtpPathCount; ++i) {
        const RtpPath &local = engineRecord.sourcePaths[i];
        if (local.port == 0)
            break;
        if (rtpDestinations.at(i).port == 0)
            continue; // the answer gave this path no usable destination
        auto socket = std::make_unique<UdpSocket>();
        const QHostAddress bindAddress(
            QString::fromLatin1(local.address, static_cast<qsizetype>(strnlen(local.address, 64))));
        // A socket that cannot take its port would send from another one than the SDP names:
        // the path is left out and the failure logged.
        if (local.port < 1 || local.port > 65535
            || !socket->bind(bindAddress, static_cast<quint16>(local.port))) {
            qWarning() << "UDP socket error: cannot bind" << bindAddress.toString() << local.port
                       << socket->errorText();
            continue;
        }
        qInfo() << "sending to" << rtpDestinations.at(i).address.toString();
        SetQOS(socket.get());
        UdpSocketEntry e;
        e.socket = std::move(socket);
        e.destinations = { rtpDestinations.at(i) };
        e.pathIndex = i;
        udpSocketList.push_back(std::move(e));
    }
    wakeReceiveWait();
}

void CLiveLib::StartSendingUDP(int)
{
    connectState = 10;
    if (isSipProtocol(engineRecord.protocol) && engineRecord.sipDestination[0].port > 0) {
        fillRtpDestinations();
        if (!rtpDestinations.isEmpty())
            qInfo() << "StartSendingUDP" << rtpDestinations.first().address.toString()
                    << rtpDestinations.first().port;
        createRtpSockets(true);
    }
    emit UpdateCall(QString(), 50);
}

void CLiveLib::clearSockets()
{
    QMutexLocker lock(&socketLock());
    std::vector<UdpSocketEntry> audio;
    audio.swap(udpSocketList);
    if (!audio.empty()) {
        qInfo() << "deleting old sockets";
        if (engineRecord.protocol == 35) {
            for (UdpSocketEntry &e : audio)
                if (!e.destinations.isEmpty())
                    e.socket->leaveGroup(e.destinations.first().address, selectedInterfaceIndex);
        }
    }
    audio.clear();
    std::vector<UdpSocketEntry> video;
    video.swap(videoSocketList);
    video.clear();
    m_candidateCount = 0;
    // The receive thread may be waiting on a descriptor closed here.
    wakeReceiveWait();
}

void CLiveLib::StopServerReturnStream()
{
    qInfo() << "Stop return stream";
    if (connectState.load() != 10)
        return;
    emit UpdateCall(QString(), 51);
    {
        QMutexLocker lock(&socketLock());
        for (UdpSocketEntry &e : udpSocketList)
            e.destinations.clear();
        for (UdpSocketEntry &e : videoSocketList)
            e.destinations.clear();
        m_candidateCount = 0;
        if (stationProfile.encoder == 32)
            engineRecord.codec = 32;
        connectState = 9;
    }
    // The encoder restart waits for the encoder thread: never under the socket lock.
    Startlivelib(2);
    if (micOn)
        emit UpdateCall(QString(), 0);
}

void CLiveLib::SendStop(const QHostAddress &address, quint16 port)
{
    static const unsigned char stop[12] = { 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (UdpSocketEntry &e : udpSocketList)
        for (int i = 0; i < e.destinations.size(); ++i)
            e.socket->writeDatagram(stop, sizeof(stop), address, port);
}

void CLiveLib::SetQOS(UdpSocket *socket)
{
    if (!socket)
        return;
    const int tos = tosForQos(stationProfile.qos);
    if (tos == 0)
        return;
    socket->setTrafficClass(tos);
}

void CLiveLib::wakeReceiveWait()
{
    if (m_receiveWakeFd < 0)
        return;
    const uint64_t one = 1;
    // Non-blocking: a counter already at its limit has a wake pending anyway.
    [[maybe_unused]] const ssize_t n = ::write(m_receiveWakeFd, &one, sizeof one);
}

bool CLiveLib::waitForDatagrams(int intervalMs)
{
    std::array<pollfd, kMaxWaitedSockets + 1> fds {};
    nfds_t count = 0;
    {
        QMutexLocker lock(&socketLock());
        const int protocol = engineRecord.protocol;
        if (protocol != kProtoSilentA && protocol != kProtoSilentB) {
            for (const UdpSocketEntry &e : udpSocketList) {
                const int fd = e.socket ? e.socket->descriptor() : -1;
                if (fd >= 0 && count < fds.size())
                    fds[count++] = { fd, POLLIN, 0 };
            }
        }
    }
    // Waited on without the lock: the send path takes it. A change of the list wakes the wait
    // through the wake descriptor, so the next wait takes the list afresh.
    if (count > 0) {
        const nfds_t sockets = count;
        if (m_receiveWakeFd >= 0)
            fds[count++] = { m_receiveWakeFd, POLLIN, 0 };
        const int ready = ::poll(
            fds.data(), count, m_receiveWakeFd >= 0 ? kDatagramWaitMs : kDatagramWaitUnwakeableMs);
        if (ready == 0)
            return false;
        for (nfds_t i = 0; i < sockets; ++i)
            if (fds[i].revents & POLLIN)
                return true;
        if (count > sockets && (fds[sockets].revents & POLLIN)) {
            uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_receiveWakeFd, &wakes, sizeof wakes);
            return false;
        }
        if (ready < 0 && errno == EINTR)
            return false;
    }
    // Nothing to wait on, or a wake without a datagram (a socket with an error or closed):
    // never faster than the interval.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(intervalMs, 1)));
    return false;
}

void CLiveLib::readPendingDatagrams()
{
    QMutexLocker lock(&socketLock());
    const int protocol = engineRecord.protocol;
    if (protocol == kProtoSilentA || protocol == kProtoSilentB) {
        // RTP over SRT: the engine reads its own transport; poll it once per tick.
        EngineApi *e = engine.load();
        if (connectState.load() != 0 && e && !engineBusy) {
            for (int guard = 0; guard < 8; ++guard) {
                const int answer = e->receiveUdp(nullptr, 0);
                if (answer == kAnswerRestartDecoder) {
                    Startlivelib(1);
                    break;
                }
                if (answer != 0)
                    break;
            }
        }
        return;
    }
    std::array<ReceiveSlot, kRingSlots> &ring = *receiveRing;
    receiveRingIndex = 0;
    for (ReceiveSlot &s : ring)
        s.size = 0;
    int reads = 0;
    for (size_t i = 0; i < udpSocketList.size() && reads < kMaxReadsPerTick; ++i) {
        UdpSocket *socket = udpSocketList[i].socket.get();
        while (reads < kMaxReadsPerTick) {
            ReceiveSlot &slot = ring[static_cast<size_t>(receiveRingIndex)];
            const qint64 n
                = socket->readDatagram(slot.data, kSlotBytes, &slot.sender, &slot.senderPort);
            if (n < 0)
                break;
            ++reads;
            slot.size = n > kSlotBytes ? kSlotBytes : static_cast<int>(n);
            slot.socketIndex = static_cast<int>(i);
            receiveRingIndex = (receiveRingIndex + 1) % kRingSlots;
        }
    }
    for (int k = 0; k < kRingSlots; ++k) {
        ReceiveSlot &slot = ring[static_cast<size_t>(receiveRingIndex)];
        receiveRingIndex = (receiveRingIndex + 1) % kRingSlots;
        if (slot.size <= 0 || slot.size >= kSlotBytes)
            continue;
        EngineApi *e = engine.load();
        if (!e || engineBusy)
            continue;
        const bool live = micOn || playOn || serverMode || receiveOnly;
        if (slot.size >= 24 && !live)
            continue;
        // The coupling block a datagram carries (it can route the partner interface) counts
        // only from the peer's host; the engine takes audio by its own source rules.
        uint8_t flags[sizeof engineRecord.receivedRemoteFlags];
        std::memcpy(flags, engineRecord.receivedRemoteFlags, sizeof flags);
        char from[INET6_ADDRSTRLEN];
        senderText(slot.sender, from);
        const int answer = e->receiveUdpFrom(slot.data, slot.size, from, slot.senderPort);
        if (std::memcmp(flags, engineRecord.receivedRemoteFlags, sizeof flags) != 0
            && !fromPeerHost(slot))
            std::memcpy(engineRecord.receivedRemoteFlags, flags, sizeof flags);
        if (!serverMode) {
            if (answer == kAnswerAccepted && isSipProtocol(protocol))
                followMediaSource(slot);
            continue;
        }
        if (answer == kAnswerAccepted) {
            adoptSender(slot);
        } else if (answer == kAnswerRefused) {
            if (m_stopThrottle < 0) {
                SendStop(slot.sender, slot.senderPort);
                m_stopThrottle = 5;
            }
            continue;
        }
        if (m_stopThrottle >= 0)
            --m_stopThrottle;
    }
}

bool CLiveLib::fromPeerHost(const ReceiveSlot &slot) const
{
    if (slot.socketIndex < 0 || static_cast<size_t>(slot.socketIndex) >= udpSocketList.size())
        return false;
    const UdpSocketEntry &entry = udpSocketList[static_cast<size_t>(slot.socketIndex)];
    return !entry.destinations.isEmpty()
        && entry.destinations.first().address.isEqual(
            slot.sender, QHostAddress::TolerantConversion);
}

void CLiveLib::followMediaSource(const ReceiveSlot &slot)
{
    if (slot.socketIndex < 0 || static_cast<size_t>(slot.socketIndex) >= udpSocketList.size()
        || slot.socketIndex >= rtpDestinations.size())
        return;
    UdpSocketEntry &entry = udpSocketList[static_cast<size_t>(slot.socketIndex)];
    const UdpDestination &named = rtpDestinations.at(slot.socketIndex);
    if (entry.destinations.size() != 1 || !behindNat(named.address))
        return;
    // The named address itself is sent to as the SDP says; a stand-in where it sends from.
    const UdpDestination to = named.address.isEqual(slot.sender, QHostAddress::TolerantConversion)
        ? named
        : UdpDestination { slot.sender, slot.senderPort };
    UdpDestination &current = entry.destinations.first();
    if (current.address.isEqual(to.address, QHostAddress::TolerantConversion)
        && current.port == to.port)
        return;
    current = to;
    qInfo().noquote() << QStringLiteral("return stream follows the media source %1:%2")
                             .arg(to.address.toString())
                             .arg(to.port);
}

void CLiveLib::adoptSender(const ReceiveSlot &slot)
{
    if (slot.socketIndex < 0 || static_cast<size_t>(slot.socketIndex) >= udpSocketList.size())
        return;
    UdpSocketEntry &entry = udpSocketList[static_cast<size_t>(slot.socketIndex)];
    const UdpDestination from { slot.sender, slot.senderPort };
    if (!entry.destinations.isEmpty()) {
        const UdpDestination &peer = entry.destinations.first();
        if (peer.address == from.address && peer.port == from.port) {
            m_candidateCount = 0;
            return;
        }
        // Another source with the peer's stream: the return stream goes to one peer only and
        // moves to the new source once it has clearly taken over (a NAT rebinding).
        if (m_candidateCount > 0 && m_candidate.address == from.address
            && m_candidate.port == from.port) {
            ++m_candidateCount;
        } else {
            m_candidate = from;
            m_candidateCount = 1;
        }
        if (m_candidateCount >= kRebindPackets) {
            entry.destinations = { from };
            m_candidateCount = 0;
            remotePartyText = QStringLiteral("%1:%2").arg(from.address.toString()).arg(from.port);
        }
        return;
    }
    if (EngineApi *e = engine.load())
        e->setOption(LIBOPT_SSRC_FILTER, 1);
    entry.destinations.append(from);
    remotePartyText = QStringLiteral("%1:%2").arg(from.address.toString()).arg(from.port);
    connectedTimeMs = 0;
    longDropCount = 0;
    if (!micOn)
        emit UpdateCall(from.address.toString(), 19);
    connectState = 10;
}
