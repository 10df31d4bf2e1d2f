// POSIX UDP socket used by the call transport.
#include "app/controller/udpsocket.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fills a sockaddr for the address; an IPv4 address on an IPv6 socket becomes ::ffff:a.b.c.d.
socklen_t toSockaddr(const QHostAddress &address, quint16 port, bool ipv6, sockaddr_storage *out)
{
    std::memset(out, 0, sizeof(*out));
    if (!ipv6) {
        auto *a = reinterpret_cast<sockaddr_in *>(out);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        bool ok = false;
        const quint32 v4 = address.toIPv4Address(&ok);
        a->sin_addr.s_addr = htonl(ok ? v4 : 0);
        return sizeof(sockaddr_in);
    }
    auto *a = reinterpret_cast<sockaddr_in6 *>(out);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(port);
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    std::memcpy(&a->sin6_addr, v6.c, 16);
    if (!address.scopeId().isEmpty())
        a->sin6_scope_id = if_nametoindex(address.scopeId().toLatin1().constData());
    return sizeof(sockaddr_in6);
}

QHostAddress fromSockaddr(const sockaddr_storage &s, quint16 *port)
{
    if (s.ss_family == AF_INET) {
        const auto *a = reinterpret_cast<const sockaddr_in *>(&s);
        if (port)
            *port = ntohs(a->sin_port);
        return QHostAddress(ntohl(a->sin_addr.s_addr));
    }
    if (s.ss_family == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&s);
        if (port)
            *port = ntohs(a->sin6_port);
        QHostAddress h(reinterpret_cast<const quint8 *>(&a->sin6_addr));
        bool mapped = false;
        const quint32 v4 = h.toIPv4Address(&mapped);
        if (mapped)
            return QHostAddress(v4);
        return h;
    }
    if (port)
        *port = 0;
    return QHostAddress();
}

} // namespace

UdpSocket::~UdpSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool UdpSocket::bind(const QHostAddress &address, quint16 port)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    QHostAddress a = address;
    if (a == QHostAddress::Any || a == QHostAddress::AnyIPv4 || a.isNull())
        a = QHostAddress(QHostAddress::AnyIPv4);
    m_ipv6 = a.protocol() == QAbstractSocket::IPv6Protocol;
    const int fd
        = ::socket(m_ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (m_ipv6) {
        const int only = 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof(only));
    }
    sockaddr_storage sa;
    const socklen_t len = toSockaddr(a, port, m_ipv6, &sa);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&sa), len) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    sockaddr_storage bound;
    socklen_t boundLen = sizeof(bound);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &boundLen);
    m_localAddress = fromSockaddr(bound, &m_localPort);
    m_fd = fd;
    m_error.clear();
    return true;
}

qint64 UdpSocket::writeDatagram(
    const unsigned char *data, int length, const QHostAddress &to, quint16 port)
{
    if (m_fd < 0 || length < 0)
        return -1;
    QHostAddress dest = to;
    if (m_ipv6 && to.protocol() == QAbstractSocket::IPv4Protocol)
        dest = QHostAddress(QStringLiteral("::ffff:") + to.toString());
    if (!m_ipv6 && to.protocol() != QAbstractSocket::IPv4Protocol) {
        bool ok = false;
        const quint32 v4 = to.toIPv4Address(&ok);
        if (!ok)
            return -1;
        dest = QHostAddress(v4);
    }
    sockaddr_storage sa;
    const socklen_t len = toSockaddr(dest, port, m_ipv6, &sa);
    const ssize_t n = ::sendto(m_fd, data, static_cast<size_t>(length), MSG_NOSIGNAL,
        reinterpret_cast<sockaddr *>(&sa), len);
    return n;
}

qint64 UdpSocket::pendingDatagramSize() const
{
    if (m_fd < 0)
        return -1;
    unsigned char probe = 0;
    const ssize_t n = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    return n < 0 ? -1 : n;
}

qint64 UdpSocket::readDatagram(
    unsigned char *data, int maxSize, QHostAddress *from, quint16 *fromPort)
{
    if (m_fd < 0)
        return -1;
    sockaddr_storage sa;
    socklen_t len = sizeof(sa);
    const ssize_t n = ::recvfrom(m_fd, data, static_cast<size_t>(maxSize < 0 ? 0 : maxSize),
        MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&sa), &len);
    if (n < 0)
        return -1;
    const QHostAddress sender = fromSockaddr(sa, fromPort);
    if (from)
        *from = sender;
    return n;
}

bool UdpSocket::setTrafficClass(int tos)
{
    if (m_fd < 0)
        return false;
    const int value = tos;
    if (m_ipv6) {
        const bool a = ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_TCLASS, &value, sizeof(value)) == 0;
        return a;
    }
    return ::setsockopt(m_fd, IPPROTO_IP, IP_TOS, &value, sizeof(value)) == 0;
}

bool UdpSocket::joinGroup(const QHostAddress &group, int interfaceIndex)
{
    return changeGroup(group, interfaceIndex, true);
}

bool UdpSocket::leaveGroup(const QHostAddress &group, int interfaceIndex)
{
    return changeGroup(group, interfaceIndex, false);
}

bool UdpSocket::changeGroup(const QHostAddress &group, int interfaceIndex, bool join)
{
    if (m_fd < 0)
        return false;
    if (!m_ipv6) {
        bool ok = false;
        const quint32 g = group.toIPv4Address(&ok);
        if (!ok)
            return false;
        ip_mreqn req;
        std::memset(&req, 0, sizeof(req));
        req.imr_multiaddr.s_addr = htonl(g);
        req.imr_ifindex = interfaceIndex;
        return ::setsockopt(m_fd, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &req,
                   sizeof(req))
            == 0;
    }
    ipv6_mreq req;
    std::memset(&req, 0, sizeof(req));
    const Q_IPV6ADDR v6 = group.toIPv6Address();
    std::memcpy(&req.ipv6mr_multiaddr, v6.c, 16);
    req.ipv6mr_interface = static_cast<unsigned>(interfaceIndex);
    return ::setsockopt(
               m_fd, IPPROTO_IPV6, join ? IPV6_JOIN_GROUP : IPV6_LEAVE_GROUP, &req, sizeof(req))
        == 0;
}

int tosForQos(int qos)
{
    if (qos == 0)
        return 0;
    if (qos == 64)
        return 160;
    if (qos == 128)
        return 184;
    const int dscp = qos < 0 ? 0 : (qos > 63 ? 63 : qos);
    return dscp << 2;
}

int bindFirstFreePort(
    UdpSocket &socket, const QHostAddress &address, int start, int step, int maxAttempts)
{
    if (step <= 0)
        step = 1;
    int port = start;
    for (int attempt = 0; attempt < maxAttempts; ++attempt, port += step) {
        if (port < 1 || port > 65535)
            return 0;
        if (socket.bind(address, static_cast<quint16>(port)))
            return port;
    }
    return 0;
}
