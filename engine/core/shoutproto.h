// A small Icecast/Shoutcast source client of our own, for content types the packaged libshout
// cannot announce (AAC as "audio/aacp"). Its results use libshout's error numbers so the
// caller's connection handling is the same for both clients.
#pragma once

#include <cstddef>
#include <string>

namespace shoutproto {

// libshout's numbers, repeated so this client does not need libshout's header.
inline constexpr int kOk = 0;
inline constexpr int kErrInsane = -1;
inline constexpr int kErrNoConnect = -2;
inline constexpr int kErrNoLogin = -3;
inline constexpr int kErrSocket = -4;
inline constexpr int kErrConnected = -7;
inline constexpr int kErrUnconnected = -8;
inline constexpr int kErrBusy = -10;

// The protocols, as libshout numbers them.
inline constexpr int kProtocolHttp = 0;
inline constexpr int kProtocolIcy = 2;

enum class ReplyState {
    Incomplete, // more bytes are needed
    Accepted, // the server took the source (or the request)
    LoginRefused, // wrong user or password
    Refused, // any other refusal (mount in use, bad request, not a source server)
};

// Reads the server's answer to a source login (or to a metadata request). HTTP: the status line
// and headers up to the empty line; 2xx accepts, 401 and 403 with an authentication reason
// refuse the login, everything else refuses. ICY: the first line; "OK2" accepts, a line
// mentioning the password refuses the login. The status code (0 for ICY or when unknown) goes to
// *status when it is not null. Never reads past len.
ReplyState parseSourceReply(const char *data, size_t len, bool icy, int *status);

// Percent-encodes a text for a query string.
std::string urlEncode(const std::string &text);

struct SourceConfig
{
    std::string host;
    int port = 8000; // the HTTP port; ICY logs in on port + 1
    int protocol = kProtocolHttp;
    std::string user = "source";
    std::string password;
    std::string mount;
    std::string name;
    std::string url;
    std::string genre;
    std::string contentType;
    int bitrateKbps = 0;
};

// One source connection. Not thread-safe, except that send may run on another thread once
// connected while the owner only reads the connection state.
class SourceClient
{
public:
    SourceClient() = default;
    ~SourceClient();
    SourceClient(const SourceClient &) = delete;
    SourceClient &operator=(const SourceClient &) = delete;

    // Starts a non-blocking connection: kErrBusy while pending, kErrNoConnect when the host
    // cannot be resolved or the connection fails at once, kErrInsane for a bad configuration.
    int open(const SourceConfig &config);
    // Advances the login: kErrConnected once the server accepted the source, kErrBusy while
    // pending, otherwise the error (kErrNoLogin for a refused password).
    int poll();
    // Sends all bytes while connected (waits at most a few seconds for a slow socket); kOk, or
    // kErrUnconnected / kErrSocket.
    int send(const unsigned char *data, size_t len);
    // Sets the "song" metadata through the server's admin request; kOk or the error.
    int setSong(const std::string &song);
    void close();
    // The last error as text (never contains the password).
    const std::string &errorText() const { return m_error; }

private:
    enum class State { Idle, Connecting, SentPassword, AwaitReply, Connected, Failed };
    int fail(int code, const std::string &text);
    bool writeAll(const std::string &bytes);
    int readReply(bool icy);

    SourceConfig m_cfg;
    int m_fd = -1;
    State m_state = State::Idle;
    std::string m_reply;
    std::string m_error;
};

} // namespace shoutproto
