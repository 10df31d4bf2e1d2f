// Sockets of the user agent: UDP, TCP and TLS listeners and stream connections, IPv4 and IPv6.
// Used only by the stack thread and under the stack lock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include "engine/signalling/ua/framing.h"

namespace tk::sipua {

enum class Wire { Udp, Tcp, Tls };

const char *wireName(Wire wire); // "UDP", "TCP", "TLS"
bool wireFromName(const std::string &name, Wire &wire);

struct Endpoint
{
    std::string ip; // literal, no brackets
    int port = 0;
};

// Parses a literal address; false for names.
bool toSockaddr(const Endpoint &ep, sockaddr_storage &out, socklen_t &length);
Endpoint fromSockaddr(const sockaddr_storage &addr);
bool isIpLiteral(const std::string &host);
std::string stripBrackets(const std::string &host);
// The local address the system would use towards ip (no packet is sent); empty on failure.
std::string localAddressToward(const std::string &ip);

class SocketSet
{
public:
    struct Received
    {
        std::string bytes;
        Wire wire = Wire::Udp;
        Endpoint from;
        int connection = 0; // stream connection id, 0 for UDP
    };

    SocketSet();
    ~SocketSet();

    // Returns the port bound, or -1.
    int listen(Wire wire, int family, const std::string &address, int port);
    int port(Wire wire, int family) const;
    std::string address(Wire wire, int family) const;
    bool hasListener(Wire wire, int family) const;

    int setCaFile(const std::string &path);
    int setCertificate(const std::string &certFile, const std::string &keyFile);
    void setVerifyPeer(bool verify) { verifyPeer_ = verify; }
    void setDscp(int dscp);

    // Sends bytes; for streams over connection (if still open) or a connection to to
    // (opened on demand; serverName checks the peer certificate for TLS). 0 on success.
    int send(Wire wire, const Endpoint &to, const std::string &bytes, int connection = 0,
        const std::string &serverName = std::string());

    // The descriptors to poll (under the stack lock); poll() itself runs without the lock, and
    // afterPoll (under the lock again) reads and accepts what the poll reported.
    void preparePoll(int wakeFd, std::vector<pollfd> &fds, std::vector<int> &owners) const;
    void afterPoll(const std::vector<pollfd> &fds, const std::vector<int> &owners, int wakeFd);
    std::vector<Received> takeReceived();
    // Connections we opened that broke before the peer sent anything.
    struct Failure
    {
        Wire wire;
        Endpoint peer;
    };
    std::vector<Failure> takeFailures();
    void closeAll();
    // Sends the CRLF keep-alive on every stream connection.
    void keepAlive();

private:
    struct Listener
    {
        Wire wire;
        int family;
        int fd;
        std::string address;
        int port;
    };
    struct Connection
    {
        int id = 0;
        int fd = -1;
        Wire wire = Wire::Tcp;
        SSL *ssl = nullptr;
        bool connecting = false;
        bool broken = false;
        bool outgoing = false;
        bool heard = false; // the peer sent something
        Endpoint peer;
        StreamFramer framer;
        std::string out;
        size_t sslPending = 0; // length of a TLS write to retry
    };

    void acceptOn(const Listener &l);
    void readUdp(const Listener &l);
    void readStream(Connection &c);
    void flush(Connection &c);
    void closeConnection(int id);
    SSL_CTX *clientContext();
    SSL_CTX *serverContext();

    std::vector<Listener> listeners_;
    std::map<int, std::unique_ptr<Connection>> connections_;
    std::vector<Received> received_;
    std::vector<Failure> failures_;
    int nextConnection_ = 1;
    SSL_CTX *client_ = nullptr;
    SSL_CTX *server_ = nullptr;
    std::string caFile_;
    std::string certFile_;
    std::string keyFile_;
    bool verifyPeer_ = true;
    int dscp_ = 0;
};

} // namespace tk::sipua
