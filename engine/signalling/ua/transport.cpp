#include "engine/signalling/ua/transport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <unistd.h>

namespace tk::sipua {

namespace {

    void setNonBlocking(int fd)
    {
        const int flags = fcntl(fd, F_GETFL, 0);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }

    int familyOf(const std::string &ip)
    {
        return ip.find(':') != std::string::npos ? AF_INET6 : AF_INET;
    }

} // namespace

const char *wireName(Wire wire)
{
    switch (wire) {
    case Wire::Udp:
        return "UDP";
    case Wire::Tcp:
        return "TCP";
    case Wire::Tls:
        return "TLS";
    }
    return "UDP";
}

bool wireFromName(const std::string &name, Wire &wire)
{
    std::string n;
    for (char c : name)
        n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == "UDP")
        wire = Wire::Udp;
    else if (n == "TCP")
        wire = Wire::Tcp;
    else if (n == "TLS")
        wire = Wire::Tls;
    else
        return false;
    return true;
}

std::string stripBrackets(const std::string &host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

bool toSockaddr(const Endpoint &ep, sockaddr_storage &out, socklen_t &length)
{
    std::memset(&out, 0, sizeof out);
    const std::string ip = stripBrackets(ep.ip);
    if (ep.port < 0 || ep.port > 65535)
        return false;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&out);
    if (inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(ep.port));
        length = sizeof(sockaddr_in);
        return true;
    }
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&out);
    if (inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(ep.port));
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

Endpoint fromSockaddr(const sockaddr_storage &addr)
{
    Endpoint ep;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&addr);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        ep.port = ntohs(v4->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&addr);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        ep.port = ntohs(v6->sin6_port);
    }
    ep.ip = text;
    return ep;
}

bool isIpLiteral(const std::string &host)
{
    sockaddr_storage s;
    socklen_t l;
    return toSockaddr(Endpoint { host, 0 }, s, l);
}

std::string localAddressToward(const std::string &ip)
{
    sockaddr_storage to;
    socklen_t length;
    if (!toSockaddr(Endpoint { ip, 9 }, to, length))
        return std::string();
    const int fd = socket(to.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string();
    std::string out;
    if (connect(fd, reinterpret_cast<sockaddr *>(&to), length) == 0) {
        sockaddr_storage local;
        socklen_t ll = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &ll) == 0)
            out = fromSockaddr(local).ip;
    }
    close(fd);
    return out;
}

SocketSet::SocketSet() = default;

SocketSet::~SocketSet()
{
    closeAll();
    if (client_)
        SSL_CTX_free(client_);
    if (server_)
        SSL_CTX_free(server_);
}

int SocketSet::listen(Wire wire, int family, const std::string &address, int port)
{
    const int af = family == AF_INET6 ? AF_INET6 : AF_INET;
    std::string ip = stripBrackets(address);
    if (ip.empty())
        ip = af == AF_INET6 ? "::" : "0.0.0.0";
    if (familyOf(ip) != af)
        return -1;
    sockaddr_storage addr;
    socklen_t length;
    if (!toSockaddr(Endpoint { ip, port }, addr, length))
        return -1;
    if (wire == Wire::Tls && !serverContext())
        return -1;
    const int fd = socket(af, wire == Wire::Udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (af == AF_INET6)
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), length) != 0
        || (wire != Wire::Udp && ::listen(fd, 16) != 0)) {
        close(fd);
        return -1;
    }
    if (wire == Wire::Udp) {
        const int size = 256 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    setNonBlocking(fd);
    sockaddr_storage bound;
    socklen_t bl = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &bl);
    Listener l { wire, af, fd, ip, fromSockaddr(bound).port };
    listeners_.push_back(l);
    setDscp(dscp_);
    return l.port;
}

int SocketSet::port(Wire wire, int family) const
{
    for (const Listener &l : listeners_)
        if (l.wire == wire && l.family == family)
            return l.port;
    return 0;
}

std::string SocketSet::address(Wire wire, int family) const
{
    for (const Listener &l : listeners_)
        if (l.wire == wire && l.family == family)
            return l.address;
    return std::string();
}

bool SocketSet::hasListener(Wire wire, int family) const
{
    for (const Listener &l : listeners_)
        if (l.wire == wire && l.family == family)
            return true;
    return false;
}

int SocketSet::setCaFile(const std::string &path)
{
    caFile_ = path;
    if (client_) {
        SSL_CTX_free(client_);
        client_ = nullptr;
    }
    return 0;
}

int SocketSet::setCertificate(const std::string &certFile, const std::string &keyFile)
{
    certFile_ = certFile;
    keyFile_ = keyFile;
    if (server_) {
        SSL_CTX_free(server_);
        server_ = nullptr;
    }
    return serverContext() ? 0 : -1;
}

void SocketSet::setDscp(int dscp)
{
    dscp_ = dscp;
    if (dscp_ <= 0)
        return;
    const int tos = dscp_ << 2;
    for (const Listener &l : listeners_) {
        if (l.family == AF_INET)
            setsockopt(l.fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos);
        else
            setsockopt(l.fd, IPPROTO_IPV6, IPV6_TCLASS, &tos, sizeof tos);
    }
}

SSL_CTX *SocketSet::clientContext()
{
    if (client_)
        return client_;
    client_ = SSL_CTX_new(TLS_client_method());
    if (!client_)
        return nullptr;
    SSL_CTX_set_mode(client_, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_min_proto_version(client_, TLS1_2_VERSION);
    if (!caFile_.empty()) {
        const bool isDir = caFile_.back() == '/';
        if (SSL_CTX_load_verify_locations(
                client_, isDir ? nullptr : caFile_.c_str(), isDir ? caFile_.c_str() : nullptr)
            != 1)
            ERR_clear_error();
    } else {
        SSL_CTX_set_default_verify_paths(client_);
    }
    if (!certFile_.empty() && !keyFile_.empty()) {
        if (SSL_CTX_use_certificate_chain_file(client_, certFile_.c_str()) != 1
            || SSL_CTX_use_PrivateKey_file(client_, keyFile_.c_str(), SSL_FILETYPE_PEM) != 1)
            ERR_clear_error();
    }
    return client_;
}

SSL_CTX *SocketSet::serverContext()
{
    if (server_)
        return server_;
    if (certFile_.empty() || keyFile_.empty())
        return nullptr;
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        return nullptr;
    SSL_CTX_set_mode(ctx, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile_.c_str()) != 1
        || SSL_CTX_use_PrivateKey_file(ctx, keyFile_.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_check_private_key(ctx) != 1) {
        ERR_clear_error();
        SSL_CTX_free(ctx);
        return nullptr;
    }
    server_ = ctx;
    return server_;
}

int SocketSet::send(Wire wire, const Endpoint &to, const std::string &bytes, int connection,
    const std::string &serverName)
{
    if (wire == Wire::Udp) {
        if (bytes.size() > kMaxDatagramBytes)
            return -1;
        sockaddr_storage addr;
        socklen_t length;
        if (!toSockaddr(to, addr, length))
            return -1;
        for (const Listener &l : listeners_) {
            if (l.wire == Wire::Udp && l.family == addr.ss_family) {
                const ssize_t n = sendto(l.fd, bytes.data(), bytes.size(), 0,
                    reinterpret_cast<sockaddr *>(&addr), length);
                return n == static_cast<ssize_t>(bytes.size()) ? 0 : -1;
            }
        }
        return -1;
    }
    Connection *c = nullptr;
    auto it = connections_.find(connection);
    if (connection > 0 && it != connections_.end() && !it->second->broken)
        c = it->second.get();
    if (!c) {
        const std::string ip = stripBrackets(to.ip);
        for (auto &entry : connections_) {
            Connection &e = *entry.second;
            if (!e.broken && e.wire == wire && e.peer.port == to.port && e.peer.ip == ip) {
                c = &e;
                break;
            }
        }
    }
    if (!c) {
        sockaddr_storage addr;
        socklen_t length;
        if (!toSockaddr(to, addr, length))
            return -1;
        SSL_CTX *ctx = nullptr;
        if (wire == Wire::Tls && !(ctx = clientContext()))
            return -1;
        const int fd = socket(addr.ss_family, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        setNonBlocking(fd);
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(fd, reinterpret_cast<sockaddr *>(&addr), length) != 0 && errno != EINPROGRESS) {
            close(fd);
            return -1;
        }
        auto conn = std::make_unique<Connection>();
        conn->id = nextConnection_++;
        conn->fd = fd;
        conn->wire = wire;
        conn->connecting = true;
        conn->outgoing = true;
        conn->peer = Endpoint { stripBrackets(to.ip), to.port };
        if (wire == Wire::Tls) {
            conn->ssl = SSL_new(ctx);
            SSL_set_fd(conn->ssl, fd);
            const std::string name = serverName.empty() ? conn->peer.ip : stripBrackets(serverName);
            if (!isIpLiteral(name))
                SSL_set_tlsext_host_name(conn->ssl, name.c_str());
            if (verifyPeer_) {
                SSL_set_verify(conn->ssl, SSL_VERIFY_PEER, nullptr);
                X509_VERIFY_PARAM *param = SSL_get0_param(conn->ssl);
                if (isIpLiteral(name))
                    X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str());
                else
                    X509_VERIFY_PARAM_set1_host(param, name.c_str(), 0);
            } else {
                SSL_set_verify(conn->ssl, SSL_VERIFY_NONE, nullptr);
            }
            SSL_set_connect_state(conn->ssl);
        }
        c = conn.get();
        connections_[c->id] = std::move(conn);
    }
    if (c->out.size() + bytes.size() > kMaxHeaderBytes + kMaxBodyBytes)
        return -1;
    c->out += bytes;
    flush(*c);
    return c->broken ? -1 : 0;
}

void SocketSet::flush(Connection &c)
{
    if (c.broken || c.out.empty())
        return;
    if (c.connecting && !c.ssl) {
        pollfd p { c.fd, POLLOUT, 0 };
        if (poll(&p, 1, 0) <= 0)
            return;
        int error = 0;
        socklen_t el = sizeof error;
        getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &el);
        if (error != 0) {
            c.broken = true;
            return;
        }
        c.connecting = false;
    }
    while (!c.out.empty()) {
        if (c.ssl) {
            ERR_clear_error();
            // A write that must be retried is retried with the same length (OpenSSL refuses a
            // shorter retry); bytes queued since then go in the next write.
            const size_t length
                = c.sslPending ? c.sslPending : std::min<size_t>(c.out.size(), 16384);
            const int n = SSL_write(c.ssl, c.out.data(), static_cast<int>(length));
            if (n > 0) {
                c.out.erase(0, static_cast<size_t>(n));
                c.sslPending = 0;
                c.connecting = false;
                continue;
            }
            c.sslPending = length;
            const int e = SSL_get_error(c.ssl, n);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE)
                c.broken = true;
            return;
        }
        const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTCONN))
            return;
        c.broken = true;
        return;
    }
}

void SocketSet::acceptOn(const Listener &l)
{
    for (;;) {
        sockaddr_storage addr;
        socklen_t length = sizeof addr;
        const int fd = accept(l.fd, reinterpret_cast<sockaddr *>(&addr), &length);
        if (fd < 0)
            return;
        if (connections_.size() >= 256) {
            close(fd);
            continue;
        }
        setNonBlocking(fd);
        auto conn = std::make_unique<Connection>();
        conn->id = nextConnection_++;
        conn->fd = fd;
        conn->wire = l.wire;
        conn->peer = fromSockaddr(addr);
        if (l.wire == Wire::Tls) {
            SSL_CTX *ctx = serverContext();
            if (!ctx) {
                close(fd);
                continue;
            }
            conn->ssl = SSL_new(ctx);
            SSL_set_fd(conn->ssl, fd);
            SSL_set_accept_state(conn->ssl);
        }
        connections_[conn->id] = std::move(conn);
    }
}

void SocketSet::readUdp(const Listener &l)
{
    std::vector<char> buffer(kMaxDatagramBytes + 1);
    for (int i = 0; i < 64; ++i) {
        sockaddr_storage addr;
        socklen_t length = sizeof addr;
        const ssize_t n = recvfrom(
            l.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&addr), &length);
        if (n < 0)
            return;
        if (n == 0 || static_cast<size_t>(n) > kMaxDatagramBytes)
            continue;
        Received r;
        r.bytes.assign(buffer.data(), static_cast<size_t>(n));
        r.wire = Wire::Udp;
        r.from = fromSockaddr(addr);
        received_.push_back(std::move(r));
    }
}

void SocketSet::readStream(Connection &c)
{
    char buffer[16384];
    for (;;) {
        ssize_t n;
        if (c.ssl) {
            ERR_clear_error();
            const int r = SSL_read(c.ssl, buffer, sizeof buffer);
            if (r <= 0) {
                const int e = SSL_get_error(c.ssl, r);
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE)
                    c.broken = true;
                break;
            }
            c.connecting = false;
            n = r;
        } else {
            n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0) {
                c.broken = true;
                break;
            }
        }
        c.heard = true;
        if (!c.framer.append(buffer, static_cast<size_t>(n))) {
            c.broken = true;
            break;
        }
    }
    for (;;) {
        std::string message;
        const StreamFramer::Result r = c.framer.next(message);
        if (r == StreamFramer::Result::NeedMore)
            break;
        if (r == StreamFramer::Result::Error) {
            c.broken = true;
            break;
        }
        if (r == StreamFramer::Result::KeepAlive) {
            c.out += "\r\n"; // the pong of RFC 5626
            continue;
        }
        Received rec;
        rec.bytes = std::move(message);
        rec.wire = c.wire;
        rec.from = c.peer;
        rec.connection = c.id;
        received_.push_back(std::move(rec));
    }
    flush(c);
}

void SocketSet::preparePoll(int wakeFd, std::vector<pollfd> &fds, std::vector<int> &owners) const
{
    fds.clear();
    owners.clear();
    fds.push_back(pollfd { wakeFd, POLLIN, 0 });
    owners.push_back(-1);
    for (const Listener &l : listeners_) {
        fds.push_back(pollfd { l.fd, POLLIN, 0 });
        owners.push_back(-2);
    }
    for (const auto &entry : connections_) {
        const Connection &c = *entry.second;
        short events = POLLIN;
        if (!c.out.empty() || c.connecting)
            events |= POLLOUT;
        fds.push_back(pollfd { c.fd, events, 0 });
        owners.push_back(c.id);
    }
}

void SocketSet::afterPoll(
    const std::vector<pollfd> &fds, const std::vector<int> &owners, int wakeFd)
{
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!fds[i].revents)
            continue;
        const int owner = owners[i];
        if (owner == -1) {
            char drain[64];
            while (read(wakeFd, drain, sizeof drain) > 0) { }
        } else if (owner == -2) {
            // Listeners are found again by descriptor: the set may have changed meanwhile.
            for (size_t k = 0; k < listeners_.size(); ++k) {
                if (listeners_[k].fd != fds[i].fd)
                    continue;
                const Listener l = listeners_[k];
                if (l.wire == Wire::Udp)
                    readUdp(l);
                else
                    acceptOn(l);
                break;
            }
        } else {
            // Connection ids are never reused, so a closed one is simply gone.
            auto it = connections_.find(owner);
            if (it == connections_.end() || it->second->fd != fds[i].fd)
                continue;
            Connection &c = *it->second;
            if (fds[i].revents & POLLOUT)
                flush(c);
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readStream(c);
        }
    }
    std::vector<int> dead;
    for (auto &entry : connections_)
        if (entry.second->broken)
            dead.push_back(entry.first);
    for (int id : dead)
        closeConnection(id);
}

std::vector<SocketSet::Received> SocketSet::takeReceived()
{
    std::vector<Received> out;
    out.swap(received_);
    return out;
}

std::vector<SocketSet::Failure> SocketSet::takeFailures()
{
    std::vector<Failure> out;
    out.swap(failures_);
    return out;
}

void SocketSet::closeConnection(int id)
{
    auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    if (it->second->outgoing && !it->second->heard)
        failures_.push_back(Failure { it->second->wire, it->second->peer });
    if (it->second->ssl)
        SSL_free(it->second->ssl);
    close(it->second->fd);
    connections_.erase(it);
}

void SocketSet::keepAlive()
{
    for (auto &entry : connections_) {
        entry.second->out += "\r\n\r\n";
        flush(*entry.second);
    }
}

void SocketSet::closeAll()
{
    while (!connections_.empty())
        closeConnection(connections_.begin()->first);
    for (const Listener &l : listeners_)
        close(l.fd);
    listeners_.clear();
}

} // namespace tk::sipua
