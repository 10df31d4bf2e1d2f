#include "engine/core/shoutproto.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shoutproto {

namespace {

    constexpr size_t kMaxReply = 8192;
    constexpr int kSendWaitMs = 3000;
    constexpr int kMetaWaitMs = 2000;

    bool startsWithNoCase(const char *data, size_t len, const char *prefix)
    {
        const size_t n = std::strlen(prefix);
        if (len < n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            char c = data[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            char p = prefix[i];
            if (p >= 'A' && p <= 'Z')
                p = static_cast<char>(p - 'A' + 'a');
            if (c != p)
                return false;
        }
        return true;
    }

    bool containsNoCase(const char *data, size_t len, const char *needle)
    {
        const size_t n = std::strlen(needle);
        for (size_t i = 0; i + n <= len; ++i)
            if (startsWithNoCase(data + i, len - i, needle))
                return true;
        return false;
    }

    std::string basicAuth(const std::string &user, const std::string &password)
    {
        const QByteArray plain = QByteArray::fromStdString(user + ":" + password);
        return "Basic " + plain.toBase64().toStdString();
    }

    // Opens a non-blocking TCP socket towards host:port; -1 when nothing could be started.
    int startConnect(const std::string &host, int port, std::string *error)
    {
        addrinfo hints {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *list = nullptr;
        const std::string service = std::to_string(port);
        const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
        if (rc != 0 || list == nullptr) {
            *error = "cannot resolve " + host + ": " + gai_strerror(rc);
            return -1;
        }
        int fd = -1;
        for (addrinfo *ai = list; ai != nullptr; ai = ai->ai_next) {
            fd = socket(
                ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
            if (fd < 0)
                continue;
            if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 || errno == EINPROGRESS)
                break;
            ::close(fd);
            fd = -1;
        }
        freeaddrinfo(list);
        if (fd < 0)
            *error = "cannot connect to " + host + ":" + service + ": " + std::strerror(errno);
        return fd;
    }

    // Sends all bytes on a non-blocking socket, waiting up to waitMs for room each time.
    bool sendAll(int fd, const char *data, size_t len, int waitMs)
    {
        while (len > 0) {
            const ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
            if (n > 0) {
                data += n;
                len -= static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return false;
            pollfd p { fd, POLLOUT, 0 };
            if (::poll(&p, 1, waitMs) <= 0 || (p.revents & (POLLERR | POLLHUP)) != 0)
                return false;
        }
        return true;
    }

} // namespace

ReplyState parseSourceReply(const char *data, size_t len, bool icy, int *status)
{
    if (status != nullptr)
        *status = 0;
    if (data == nullptr)
        return ReplyState::Incomplete;
    if (icy) {
        const void *eol = std::memchr(data, '\n', len);
        if (eol == nullptr)
            return len >= kMaxReply ? ReplyState::Refused : ReplyState::Incomplete;
        const size_t lineLen = static_cast<size_t>(static_cast<const char *>(eol) - data);
        if (startsWithNoCase(data, lineLen, "OK2"))
            return ReplyState::Accepted;
        if (containsNoCase(data, lineLen, "password"))
            return ReplyState::LoginRefused;
        // Some servers answer ICY logins in HTTP form.
        if (startsWithNoCase(data, lineLen, "HTTP/"))
            return parseSourceReply(data, len, false, status);
        return ReplyState::Refused;
    }
    // The status line and the headers must be complete.
    bool complete = false;
    for (size_t i = 0; i + 1 < len; ++i) {
        if (data[i] == '\n'
            && (data[i + 1] == '\n'
                || (data[i + 1] == '\r' && i + 2 < len && data[i + 2] == '\n'))) {
            complete = true;
            break;
        }
    }
    if (!complete)
        return len >= kMaxReply ? ReplyState::Refused : ReplyState::Incomplete;
    if (!startsWithNoCase(data, len, "HTTP/"))
        return ReplyState::Refused;
    size_t i = 5;
    while (i < len && data[i] != ' ' && data[i] != '\r' && data[i] != '\n')
        ++i;
    while (i < len && data[i] == ' ')
        ++i;
    int code = 0;
    int digits = 0;
    while (i < len && digits < 3 && data[i] >= '0' && data[i] <= '9') {
        code = code * 10 + (data[i] - '0');
        ++i;
        ++digits;
    }
    if (digits != 3)
        return ReplyState::Refused;
    if (status != nullptr)
        *status = code;
    if (code >= 200 && code < 300)
        return ReplyState::Accepted;
    if (code == 401)
        return ReplyState::LoginRefused;
    if (code == 403) {
        const void *eol = std::memchr(data, '\n', len);
        const size_t lineLen = static_cast<size_t>(static_cast<const char *>(eol) - data);
        if (containsNoCase(data, lineLen, "auth") || containsNoCase(data, lineLen, "password"))
            return ReplyState::LoginRefused;
    }
    return ReplyState::Refused;
}

std::string urlEncode(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

SourceClient::~SourceClient()
{
    close();
}

int SourceClient::fail(int code, const std::string &text)
{
    m_error = text;
    m_state = State::Failed;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return code;
}

bool SourceClient::writeAll(const std::string &bytes)
{
    return m_fd >= 0 && sendAll(m_fd, bytes.data(), bytes.size(), kSendWaitMs);
}

int SourceClient::open(const SourceConfig &config)
{
    close();
    m_cfg = config;
    m_error.clear();
    if (m_cfg.host.empty() || m_cfg.port <= 0 || m_cfg.port > 65535 || m_cfg.contentType.empty())
        return fail(kErrInsane, "incomplete source settings");
    if (!m_cfg.mount.empty() && m_cfg.mount[0] != '/')
        m_cfg.mount.insert(0, "/");
    if (m_cfg.protocol != kProtocolHttp && m_cfg.protocol != kProtocolIcy)
        return fail(kErrInsane, "unsupported source protocol");
    const int port = m_cfg.protocol == kProtocolIcy ? m_cfg.port + 1 : m_cfg.port;
    if (port > 65535)
        return fail(kErrInsane, "port out of range");
    std::string error;
    m_fd = startConnect(m_cfg.host, port, &error);
    if (m_fd < 0)
        return fail(kErrNoConnect, error);
    m_state = State::Connecting;
    return kErrBusy;
}

int SourceClient::readReply(bool icy)
{
    char buf[1024];
    bool closed = false;
    for (;;) {
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n > 0) {
            m_reply.append(buf, static_cast<size_t>(n));
            if (m_reply.size() >= kMaxReply)
                break;
            continue;
        }
        if (n == 0) {
            closed = true; // the server closed: judge what came
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        return fail(kErrSocket, std::string("socket error: ") + std::strerror(errno));
    }
    int status = 0;
    switch (parseSourceReply(m_reply.data(), m_reply.size(), icy, &status)) {
    case ReplyState::Incomplete:
        if (!closed)
            return kErrBusy;
        // Shoutcast-style servers hang up on a wrong password without a word.
        if (icy)
            return fail(kErrNoLogin, "the server closed the connection after the password");
        return fail(kErrSocket, "the server closed the connection without an answer");
    case ReplyState::Accepted:
        return kErrConnected;
    case ReplyState::LoginRefused:
        return fail(kErrNoLogin, "the server refused the login (user or password)");
    case ReplyState::Refused:
        break;
    }
    const size_t eol = m_reply.find_first_of("\r\n");
    return fail(kErrNoLogin,
        "the server refused the source: " + m_reply.substr(0, std::min<size_t>(eol, 200)));
}

int SourceClient::poll()
{
    switch (m_state) {
    case State::Idle:
    case State::Failed:
        return m_state == State::Idle ? kErrUnconnected : kErrSocket;
    case State::Connected:
        return kErrConnected;
    case State::Connecting: {
        pollfd p { m_fd, POLLOUT, 0 };
        if (::poll(&p, 1, 0) <= 0)
            return kErrBusy;
        int soError = 0;
        socklen_t l = sizeof soError;
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soError, &l) != 0 || soError != 0)
            return fail(kErrNoConnect, std::string("cannot connect: ") + std::strerror(soError));
        m_reply.clear();
        const std::string mount = m_cfg.mount.empty() ? std::string("/") : m_cfg.mount;
        if (m_cfg.protocol == kProtocolIcy) {
            if (!writeAll(m_cfg.password + "\r\n"))
                return fail(kErrSocket, "cannot send the login");
            m_state = State::SentPassword;
            return kErrBusy;
        }
        std::string req = "SOURCE " + urlEncode(mount) + " HTTP/1.0\r\n";
        req += "Authorization: "
            + basicAuth(m_cfg.user.empty() ? "source" : m_cfg.user, m_cfg.password) + "\r\n";
        req += "User-Agent: TeskStudio\r\n";
        req += "Content-Type: " + m_cfg.contentType + "\r\n";
        if (!m_cfg.name.empty())
            req += "ice-name: " + m_cfg.name + "\r\n";
        if (!m_cfg.url.empty())
            req += "ice-url: " + m_cfg.url + "\r\n";
        if (!m_cfg.genre.empty())
            req += "ice-genre: " + m_cfg.genre + "\r\n";
        if (m_cfg.bitrateKbps > 0) {
            req += "ice-bitrate: " + std::to_string(m_cfg.bitrateKbps) + "\r\n";
            req += "ice-audio-info: bitrate=" + std::to_string(m_cfg.bitrateKbps) + "\r\n";
        }
        req += "ice-public: 0\r\n\r\n";
        if (!writeAll(req))
            return fail(kErrSocket, "cannot send the source request");
        m_state = State::AwaitReply;
        return kErrBusy;
    }
    case State::SentPassword: {
        const int r = readReply(true);
        if (r != kErrConnected)
            return r;
        std::string head = "content-type:" + m_cfg.contentType + "\r\n";
        if (!m_cfg.name.empty())
            head += "icy-name:" + m_cfg.name + "\r\n";
        if (!m_cfg.genre.empty())
            head += "icy-genre:" + m_cfg.genre + "\r\n";
        if (!m_cfg.url.empty())
            head += "icy-url:" + m_cfg.url + "\r\n";
        if (m_cfg.bitrateKbps > 0)
            head += "icy-br:" + std::to_string(m_cfg.bitrateKbps) + "\r\n";
        head += "icy-pub:0\r\n\r\n";
        if (!writeAll(head))
            return fail(kErrSocket, "cannot send the stream headers");
        m_state = State::Connected;
        return kErrConnected;
    }
    case State::AwaitReply: {
        const int r = readReply(false);
        if (r == kErrConnected)
            m_state = State::Connected;
        return r;
    }
    }
    return kErrInsane;
}

int SourceClient::send(const unsigned char *data, size_t len)
{
    if (m_state != State::Connected || m_fd < 0)
        return kErrUnconnected;
    if (len == 0)
        return kOk;
    if (!sendAll(m_fd, reinterpret_cast<const char *>(data), len, kSendWaitMs))
        return fail(kErrSocket, std::string("send failed: ") + std::strerror(errno));
    return kOk;
}

int SourceClient::setSong(const std::string &song)
{
    if (m_state != State::Connected)
        return kErrUnconnected;
    const std::string mount = m_cfg.mount.empty() ? std::string("/") : m_cfg.mount;
    std::string req;
    if (m_cfg.protocol == kProtocolIcy) {
        req = "GET /admin.cgi?pass=" + urlEncode(m_cfg.password) + "&mode=updinfo&mount="
            + urlEncode(mount) + "&song=" + urlEncode(song) + " HTTP/1.0\r\n";
    } else {
        req = "GET /admin/metadata?mode=updinfo&mount=" + urlEncode(mount)
            + "&song=" + urlEncode(song) + "&charset=UTF-8 HTTP/1.0\r\n";
        req += "Authorization: "
            + basicAuth(m_cfg.user.empty() ? "source" : m_cfg.user, m_cfg.password) + "\r\n";
    }
    req += "User-Agent: TeskStudio\r\n\r\n";
    std::string error;
    const int fd = startConnect(m_cfg.host, m_cfg.port, &error);
    if (fd < 0) {
        m_error = error;
        return kErrNoConnect;
    }
    pollfd p { fd, POLLOUT, 0 };
    int soError = 0;
    socklen_t l = sizeof soError;
    if (::poll(&p, 1, kMetaWaitMs) <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &l) != 0
        || soError != 0 || !sendAll(fd, req.data(), req.size(), kMetaWaitMs)) {
        ::close(fd);
        m_error = "cannot send the metadata";
        return kErrSocket;
    }
    std::string reply;
    char buf[1024];
    ReplyState state = ReplyState::Incomplete;
    while (state == ReplyState::Incomplete) {
        pollfd in { fd, POLLIN, 0 };
        if (::poll(&in, 1, kMetaWaitMs) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        reply.append(buf, static_cast<size_t>(n));
        state = parseSourceReply(reply.data(), reply.size(), false, nullptr);
    }
    ::close(fd);
    if (state == ReplyState::Accepted)
        return kOk;
    m_error = state == ReplyState::LoginRefused ? "the server refused the metadata login"
                                                : "the server refused the metadata";
    return state == ReplyState::LoginRefused ? kErrNoLogin : kErrSocket;
}

void SourceClient::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_state = State::Idle;
    m_reply.clear();
}

} // namespace shoutproto
