#include "engine/signalling/stun.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/log/tracelog.h"

namespace {

constexpr uint32_t kMagicCookie = 0x2112A442;

// Attribute types.
enum : uint16_t {
    kMappedAddress = 0x0001,
    kResponseAddress = 0x0002,
    kChangeRequest = 0x0003,
    kSourceAddress = 0x0004,
    kChangedAddress = 0x0005,
    kUsername = 0x0006,
    kPassword = 0x0007,
    kMessageIntegrity = 0x0008,
    kErrorCode = 0x0009,
    kUnknownAttributes = 0x000A,
    kReflectedFrom = 0x000B,
    kRealm = 0x0014,
    kNonce = 0x0015,
    kXorMappedAddress = 0x0020,
    kXorMappedAddressOld = 0x8020,
    kSoftware = 0x8022,
    kFingerprint = 0x8028,
};

uint16_t get16(const unsigned char *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t get32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void put16(char *p, uint16_t v)
{
    p[0] = static_cast<char>(v >> 8);
    p[1] = static_cast<char>(v & 0xFF);
}

void put32(char *p, uint32_t v)
{
    put16(p, static_cast<uint16_t>(v >> 16));
    put16(p + 2, static_cast<uint16_t>(v & 0xFFFF));
}

// The process-wide generator for ports, seeded once from the system's random source.
std::mt19937 &generator()
{
    static std::mt19937 gen = [] {
        std::random_device device;
        return std::mt19937(device());
    }();
    return gen;
}

std::mutex &generatorLock()
{
    static std::mutex lock;
    return lock;
}

uint16_t randomPort()
{
    std::lock_guard<std::mutex> guard(generatorLock());
    return static_cast<uint16_t>(16384 + (generator()() & 16383));
}

// Transaction ids come from the system's random source: an answer is only believed when it
// echoes one of them whole, so they must not be guessable.
void randomBytes(uint8_t *out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = getrandom(out + done, count - done, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // No system randomness: fall back to the generator rather than leave zeros.
        std::lock_guard<std::mutex> guard(generatorLock());
        std::random_device device;
        for (; done < count; ++done)
            out[done] = static_cast<uint8_t>(device() ^ generator()());
    }
}

bool readAddress(const unsigned char *value, int length, StunAtrAddress4 *out)
{
    if (length != 8 || value[1] != 1)
        return false;
    out->family = value[1];
    out->ipv4.port = get16(value + 2);
    out->ipv4.addr = get32(value + 4);
    return true;
}

// Length rules of the attributes that are read without being kept.
bool lengthIsValid(uint16_t type, int length)
{
    switch (type) {
    case kChangeRequest:
        return length == 4;
    case kMessageIntegrity:
        return length == 20;
    case kUsername:
    case kPassword:
    case kRealm:
    case kNonce:
    case kSoftware:
        return length <= 255;
    case kErrorCode:
        return length <= 261;
    case kUnknownAttributes:
        return length == 0 || length == 4;
    case kFingerprint:
        return length == 4;
    case 0x8029:
    case 0x802A:
        return length == 8;
    // Relay attributes.
    case 0x000C: // channel number
        return length == 4;
    case 0x000D: // lifetime
        return length == 4;
    case 0x0013: // data
        return length <= 1499;
    case 0x0019: // requested transport
        return length == 4;
    case 0x001A: // don't fragment
        return length == 0;
    case 0x0022: // reservation token
        return length == 8;
    case 0x0024: // priority
        return length == 4;
    case 0x0025: // use candidate
        return length == 0;
    default:
        return false;
    }
}

bool hasLengthRule(uint16_t type)
{
    switch (type) {
    case kChangeRequest:
    case kMessageIntegrity:
    case kUsername:
    case kPassword:
    case kRealm:
    case kNonce:
    case kSoftware:
    case kErrorCode:
    case kUnknownAttributes:
    case kFingerprint:
    case 0x8029:
    case 0x802A:
    case 0x000C:
    case 0x000D:
    case 0x0013:
    case 0x0019:
    case 0x001A:
    case 0x0022:
    case 0x0024:
    case 0x0025:
        return true;
    default:
        return false;
    }
}

bool isAddressType(uint16_t type)
{
    switch (type) {
    case kMappedAddress:
    case kResponseAddress:
    case kSourceAddress:
    case kChangedAddress:
    case kReflectedFrom:
    case kXorMappedAddress:
    case kXorMappedAddressOld:
    case 0x0012: // peer address
    case 0x0016: // relayed address
        return true;
    default:
        return false;
    }
}

bool isSkipped(uint16_t type)
{
    return type == 0x0010 || type == 0x0018 || type == 0x0021 || type == 0x0050 || type >= 0x8000;
}

int waitReadable(const int *sockets, int count, int timeoutMs, bool *readable)
{
    pollfd fds[2];
    for (int i = 0; i < count; ++i) {
        fds[i].fd = sockets[i];
        fds[i].events = POLLIN;
        fds[i].revents = 0;
    }
    int rc;
    do {
        rc = poll(fds, static_cast<nfds_t>(count), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    for (int i = 0; i < count; ++i)
        readable[i] = rc > 0 && (fds[i].revents & (POLLIN | POLLERR)) != 0;
    return rc;
}

void pause10ms()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A request remembered so that only its own answer is taken.
struct Pending
{
    StunMessage request;
    bool answered = false;
};

bool sameId(const StunMessage &a, const StunMessage &b)
{
    return std::memcmp(a.id, b.id, sizeof a.id) == 0;
}

bool sendRequest(int socket, const StunMessage &request, const StunAddress4 &to)
{
    char buffer[64];
    const int length = stunEncodeMessage(request, buffer, sizeof buffer, nullptr);
    const bool sent = length > 0 && sendMessage(socket, buffer, length, to.addr, to.port);
    pause10ms();
    return sent;
}

// The mapped address an answer gives: XOR-MAPPED-ADDRESS when present (it survives NATs that
// rewrite addresses in payloads), else MAPPED-ADDRESS.
bool mappedOf(const StunMessage &answer, StunAddress4 *out)
{
    if (answer.hasXorMappedAddress) {
        *out = answer.xorMappedAddress.ipv4;
        return true;
    }
    if (answer.hasMappedAddress) {
        *out = answer.mappedAddress.ipv4;
        return true;
    }
    return false;
}

} // namespace

bool stunParseHostName(const char *text, uint32_t *address, uint16_t *port, uint16_t defaultPort)
{
    if (!text || !address || !port)
        return false;
    std::string host(text, strnlen(text, 512));
    uint16_t chosen = defaultPort;
    const size_t colon = host.find(':');
    if (colon != std::string::npos) {
        const std::string rest = host.substr(colon + 1);
        host.resize(colon);
        bool digits = !rest.empty();
        long value = 0;
        for (char c : rest) {
            digits = digits && c >= '0' && c <= '9';
            if (digits && value <= 65535)
                value = value * 10 + (c - '0');
        }
        if (digits)
            chosen = value > 65535 ? 0 : static_cast<uint16_t>(value);
    }
    if (chosen < 1024 || chosen > 65534 || host.empty())
        return false;

    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    const auto *in = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    *address = ntohl(in->sin_addr.s_addr);
    freeaddrinfo(found);
    *port = chosen;
    return true;
}

bool stunParseServerName(const char *text, StunAddress4 *server)
{
    if (!server)
        return false;
    uint32_t address = 0;
    uint16_t port = 0;
    if (!stunParseHostName(text, &address, &port, kStunDefaultPort)) {
        server->port = 0xFFFF;
        return false;
    }
    server->addr = address;
    server->port = port;
    return true;
}

void stunBuildReqSimple(
    StunMessage *message, const char *username, bool changePort, bool changeIp, int testNumber)
{
    (void)username;
    *message = StunMessage {};
    message->msgType = 0x0001;
    put32(reinterpret_cast<char *>(message->id), kMagicCookie);
    randomBytes(message->id + 4, 12);
    message->id[4] = static_cast<uint8_t>(testNumber);
    if (changePort || changeIp) {
        message->hasChangeRequest = true;
        message->changeRequest = (changeIp ? 4u : 0u) | (changePort ? 2u : 0u);
    }
}

int stunEncodeMessage(
    const StunMessage &message, char *buffer, int bufferSize, const char *password)
{
    (void)password;
    const int length = 20 + (message.hasChangeRequest ? 8 : 0);
    if (!buffer || bufferSize < length)
        return 0;
    put16(buffer, message.msgType);
    put16(buffer + 2, static_cast<uint16_t>(length - 20));
    std::memcpy(buffer + 4, message.id, 16);
    if (message.hasChangeRequest) {
        put16(buffer + 20, kChangeRequest);
        put16(buffer + 22, 4);
        put32(buffer + 24, message.changeRequest);
    }
    return length;
}

bool stunParseMessage(const char *bytes, int length, StunMessage *message)
{
    if (!bytes || !message || length < 20)
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    *message = StunMessage {};
    message->msgType = get16(p);
    message->msgLength = get16(p + 2);
    if (int(message->msgLength) + 20 != length)
        return false;
    std::memcpy(message->id, p + 4, 16);

    int at = 20;
    while (length - at >= 4) {
        const uint16_t type = get16(p + at);
        const int valueLength = get16(p + at + 2);
        const unsigned char *value = p + at + 4;
        if (valueLength > length - at - 4)
            return false;
        if (isAddressType(type)) {
            StunAtrAddress4 address;
            if (!readAddress(value, valueLength, &address))
                return false;
            switch (type) {
            case kMappedAddress:
                message->hasMappedAddress = true;
                message->mappedAddress = address;
                break;
            case kResponseAddress:
                message->hasResponseAddress = true;
                message->responseAddress = address;
                break;
            case kSourceAddress:
                message->hasSourceAddress = true;
                message->sourceAddress = address;
                break;
            case kChangedAddress:
                message->hasChangedAddress = true;
                message->changedAddress = address;
                break;
            case kReflectedFrom:
                message->hasReflectedFrom = true;
                message->reflectedFrom = address;
                break;
            case kXorMappedAddress:
            case kXorMappedAddressOld:
                message->hasXorMappedAddress = true;
                address.ipv4.port ^= static_cast<uint16_t>(kMagicCookie >> 16);
                address.ipv4.addr ^= kMagicCookie;
                message->xorMappedAddress = address;
                break;
            default:
                break;
            }
        } else if (type == kChangeRequest) {
            if (valueLength != 4)
                return false;
            message->hasChangeRequest = true;
            message->changeRequest = get32(value);
        } else if (hasLengthRule(type)) {
            if (!lengthIsValid(type, valueLength))
                return false;
        } else if (!isSkipped(type)) {
            return false; // an unknown attribute the receiver is required to understand
        }
        at += 4 + ((valueLength + 3) & ~3);
    }
    return at == length;
}

int openPort(uint16_t port, uint32_t interfaceAddress)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = (interfaceAddress == 0 || interfaceAddress == INADDR_LOOPBACK)
        ? htonl(INADDR_ANY)
        : htonl(interfaceAddress);
    if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool getMessage(int socket, char *buffer, int *size, uint32_t *fromAddress, uint16_t *fromPort)
{
    if (!buffer || !size || *size <= 0)
        return false;
    const int capacity = *size;
    *size = 0;
    bool readable = false;
    if (waitReadable(&socket, 1, 1000, &readable) <= 0 || !readable)
        return false;
    sockaddr_in from {};
    socklen_t fromLength = sizeof from;
    const ssize_t n = recvfrom(socket, buffer, static_cast<size_t>(capacity), 0,
        reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (n <= 0)
        return false;
    *size = static_cast<int>(n);
    if (fromAddress)
        *fromAddress = ntohl(from.sin_addr.s_addr);
    if (fromPort)
        *fromPort = ntohs(from.sin_port);
    if (n + 1 >= capacity)
        return false;
    buffer[n] = 0;
    return true;
}

bool sendMessage(int socket, const char *data, int length, uint32_t address, uint16_t port)
{
    if (!data || length <= 0)
        return false;
    ssize_t sent;
    if (port != 0) {
        if (address == 0)
            return false;
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        sent = sendto(socket, data, static_cast<size_t>(length), 0,
            reinterpret_cast<sockaddr *>(&to), sizeof to);
    } else {
        sent = send(socket, data, static_cast<size_t>(length), 0);
    }
    return sent == length;
}

int stunTest(StunAddress4 *server, int testNumber, StunAddress4 *source, StunAddress4 *mapped,
    StunAddress4 *changed)
{
    if (!server || server->addr == 0 || server->port == 0 || server->port == 0xFFFF)
        return -1;
    uint16_t port = source ? source->port : 0;
    if (port == 0)
        port = randomPort();
    if (source)
        source->port = port;
    const int fd = openPort(port, source ? source->addr : 0);
    if (fd < 0) {
        TraceL(1, "STUN: cannot open UDP port %d", int(port));
        return -1;
    }

    StunMessage request;
    const bool changeIp = testNumber == 2 || testNumber == 4;
    const bool changePort = testNumber == 2 || testNumber == 3;
    stunBuildReqSimple(&request, nullptr, changePort, changeIp, testNumber);
    sendRequest(fd, request, *server);

    // Wait up to 1 s for the answer to this request; anything else is dropped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int result = -1;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        bool readable = false;
        if (waitReadable(&fd, 1, static_cast<int>(left), &readable) <= 0 || !readable)
            break;
        char buffer[kStunMaxMessageSize];
        sockaddr_in from {};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(
            fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n <= 0)
            continue;
        StunMessage answer;
        if (!stunParseMessage(buffer, static_cast<int>(n), &answer) || !sameId(answer, request))
            continue;
        // A test without a change must be answered by the server itself.
        if (!changeIp && ntohl(from.sin_addr.s_addr) != server->addr)
            continue;
        StunAddress4 found;
        if (!mappedOf(answer, &found))
            continue;
        if (mapped)
            *mapped = found;
        if (changed && answer.hasChangedAddress)
            *changed = answer.changedAddress.ipv4;
        result = 0;
        break;
    }
    close(fd);
    return result;
}

NatType stunNatType(
    StunAddress4 *server, bool *preservePort, bool *hairpin, int port, StunAddress4 *source)
{
    if (hairpin)
        *hairpin = false;
    if (preservePort)
        *preservePort = false;
    if (!server || server->addr == 0 || server->port == 0 || server->port == 0xFFFF)
        return StunTypeFailure;
    // A pair of our own choosing that is taken in part is replaced by another pair; a port the
    // caller named is used or the test fails.
    const bool choosePort = port <= 0 || port > 65534;
    const uint32_t interface = source ? source->addr : 0;
    int sockA = -1, sockB = -1;
    for (int attempt = 0; attempt < (choosePort ? 16 : 1) && sockB < 0; ++attempt) {
        if (choosePort)
            port = randomPort();
        sockA = openPort(static_cast<uint16_t>(port), interface);
        sockB = sockA < 0 ? -1 : openPort(static_cast<uint16_t>(port + 1), interface);
        if (sockB < 0 && sockA >= 0) {
            close(sockA);
            sockA = -1;
        }
    }
    if (sockA < 0 || sockB < 0)
        return StunTypeFailure;

    // One request per test, repeated with the same transaction id.
    Pending test1, test2, test3, test10, test11;
    stunBuildReqSimple(&test1.request, nullptr, false, false, 1);
    stunBuildReqSimple(&test2.request, nullptr, true, true, 2);
    stunBuildReqSimple(&test3.request, nullptr, true, false, 3);
    stunBuildReqSimple(&test10.request, nullptr, false, false, 10);
    stunBuildReqSimple(&test11.request, nullptr, false, false, 11);

    bool mappingSame = true;
    StunAddress4 mapped1;
    bool haveMapped1 = false;
    StunAddress4 changed; // the server's other address, from the first answer
    bool haveChanged = false;

    int timeouts = 0;
    bool waitNone = true;
    const auto start = std::chrono::steady_clock::now();
    const int sockets[2] = { sockA, sockB };
    while (timeouts < 3) {
        if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(5))
            break;
        bool readable[2] = { false, false };
        const int rc = waitReadable(sockets, 2, waitNone ? 0 : 500, readable);
        waitNone = false;
        if (rc < 0) {
            close(sockA);
            close(sockB);
            return StunTypeFailure;
        }
        if (rc == 0) {
            ++timeouts;
            if (!test1.answered)
                sendRequest(sockA, test1.request, *server);
            if (test1.answered && !test10.answered && haveChanged) {
                StunAddress4 to;
                to.addr = changed.addr;
                to.port = server->port;
                sendRequest(sockA, test10.request, to);
            }
            if (!test2.answered)
                sendRequest(sockB, test2.request, *server);
            if (!test3.answered)
                sendRequest(sockB, test3.request, *server);
            if (test1.answered && !test11.answered && haveMapped1)
                sendRequest(sockA, test11.request, mapped1);
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (!readable[i])
                continue;
            char buffer[kStunMaxMessageSize];
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            const ssize_t n = recvfrom(sockets[i], buffer, sizeof buffer, 0,
                reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (n <= 0)
                continue;
            StunMessage answer;
            if (!stunParseMessage(buffer, static_cast<int>(n), &answer))
                continue;
            const uint32_t fromAddr = ntohl(from.sin_addr.s_addr);
            const bool fromServer
                = fromAddr == server->addr || (haveChanged && fromAddr == changed.addr);
            StunAddress4 found;
            if (sameId(answer, test1.request)) {
                if (test1.answered || fromAddr != server->addr || !mappedOf(answer, &found))
                    continue;
                test1.answered = true;
                mapped1 = found;
                haveMapped1 = true;
                if (preservePort)
                    *preservePort = found.port == port;
                if (answer.hasChangedAddress) {
                    changed = answer.changedAddress.ipv4;
                    haveChanged = true;
                }
                if (source)
                    *source = found;
                timeouts = 0;
                waitNone = true;
            } else if (sameId(answer, test2.request)) {
                if (fromServer)
                    test2.answered = true;
            } else if (sameId(answer, test3.request)) {
                if (fromServer)
                    test3.answered = true;
            } else if (sameId(answer, test10.request)) {
                if (test10.answered || !fromServer || !mappedOf(answer, &found))
                    continue;
                test10.answered = true;
                mappingSame
                    = haveMapped1 && found.addr == mapped1.addr && found.port == mapped1.port;
            } else if (sameId(answer, test11.request)) {
                // Our own request, come back through the NAT's public side.
                if (haveMapped1 && fromAddr == mapped1.addr) {
                    test11.answered = true;
                    if (hairpin)
                        *hairpin = true;
                }
            }
        }
    }
    close(sockA);
    close(sockB);

    bool behindNat = true;
    if (haveMapped1) {
        const int probe = openPort(0, mapped1.addr);
        if (probe >= 0) {
            behindNat = false;
            close(probe);
        }
    }

    if (!test1.answered)
        return StunTypeBlocked;
    if (!behindNat)
        return test2.answered ? StunTypeOpen : StunTypeFirewall;
    if (test2.answered)
        return StunTypeIndependentFilter;
    if (mappingSame)
        return test3.answered ? StunTypeDependentFilter : StunTypePortDependedFilter;
    return StunTypeDependentMapping;
}
