// The STUN client (RFC 3489 Binding Requests) that finds the public address of a UDP port and
// classifies the NAT in front of this computer before an SDP is written. IPv4 only. Every call
// blocks the calling thread (the binding test for at most 1 s, the NAT-type test for at most
// 5 s) and keeps no state between calls except the random generator.
#pragma once

#include <cstdint>

// An IPv4 address and port, both in host order.
struct StunAddress4
{
    uint16_t port = 0;
    uint32_t addr = 0;
};

// The result of the NAT-type test.
enum NatType : int {
    StunTypeUnknown = 0, // not produced by the test; callers treat it as a failure
    StunTypeOpen = 1, // no NAT, not filtered
    StunTypeIndependentFilter = 2, // NAT, any host may send to the mapping
    StunTypeDependentFilter = 3, // NAT, only hosts we sent to may send back
    StunTypePortDependedFilter = 4, // NAT, only the host and port we sent to may send back
    StunTypeDependentMapping = 5, // NAT, the mapping changes with the destination
    StunTypeFirewall = 6, // no NAT, but unsolicited answers are filtered
    StunTypeBlocked = 7, // the server never answered
    StunTypeFailure = 8, // a socket could not be opened or waited on
};

// One address attribute as read from a message.
struct StunAtrAddress4
{
    uint8_t family = 0;
    StunAddress4 ipv4;
};

// What the client writes and what it reads back. Only the fields marked "has…" are meaningful.
struct StunMessage
{
    uint16_t msgType = 0;
    uint16_t msgLength = 0; // the attributes' length as read from the header
    uint8_t id[16] = {}; // transaction id: magic cookie, then 12 random bytes (byte 4 = test)

    bool hasMappedAddress = false;
    StunAtrAddress4 mappedAddress;
    bool hasResponseAddress = false;
    StunAtrAddress4 responseAddress;
    bool hasSourceAddress = false;
    StunAtrAddress4 sourceAddress;
    bool hasChangedAddress = false;
    StunAtrAddress4 changedAddress;
    bool hasReflectedFrom = false;
    StunAtrAddress4 reflectedFrom;
    bool hasXorMappedAddress = false;
    StunAtrAddress4 xorMappedAddress; // already un-xored: the real address and port

    bool hasChangeRequest = false;
    uint32_t changeRequest = 0; // 4 = change address, 2 = change port
};

// The port STUN servers listen on unless told otherwise.
constexpr uint16_t kStunDefaultPort = 3478;
// The largest datagram the client reads.
constexpr int kStunMaxMessageSize = 2048;

// Host (at most 512 characters are taken), optionally ":" and a decimal port; without a usable
// port defaultPort. Ports below 1024 or above 65534 fail, and so does a host the resolver does
// not know as IPv4. On success address (host order) and port are set.
bool stunParseHostName(const char *text, uint32_t *address, uint16_t *port, uint16_t defaultPort);
// stunParseHostName with the default port 3478; on failure the server's port becomes 0xFFFF.
bool stunParseServerName(const char *text, StunAddress4 *server);

// A Binding Request for the given test number (1, 2, 3, 10 or 11 are the ones the tests use),
// with CHANGE-REQUEST when a change of port or address is asked for, and a fresh transaction id
// with the test number in it. username is not sent.
void stunBuildReqSimple(
    StunMessage *message, const char *username, bool changePort, bool changeIp, int testNumber);
// The wire form of message into buffer; the length written, 0 when it does not fit. password is
// not used (the client sends no MESSAGE-INTEGRITY).
int stunEncodeMessage(
    const StunMessage &message, char *buffer, int bufferSize, const char *password);
// Reads a message; false when it is shorter than its header, its length field disagrees with
// the datagram, an attribute runs past the end or an attribute is not valid.
bool stunParseMessage(const char *bytes, int length, StunMessage *message);

// One binding test: sends the test's request from the source port (a random one when source is
// null or its port is 0, written back) to the server and waits at most 1 s for the answer to
// that very request from the server. 0 with mapped and changed filled from it, -1 otherwise.
int stunTest(StunAddress4 *server, int testNumber, StunAddress4 *source, StunAddress4 *mapped,
    StunAddress4 *changed);

// The NAT-type test from port (random when 0) and port + 1. source, when given, names the local
// interface and receives the mapped address of the first port.
NatType stunNatType(
    StunAddress4 *server, bool *preservePort, bool *hairpin, int port, StunAddress4 *source);

// A UDP socket bound to port on interfaceAddress (any address when it is 0 or 127.0.0.1); -1 on
// failure.
int openPort(uint16_t port, uint32_t interfaceAddress);
// Waits at most 1 s for a datagram and receives at most *size bytes of it. True when something
// arrived and fits with a terminating NUL; *size becomes the count (0 on time-out) and the
// sender's address and port are returned in host order.
bool getMessage(int socket, char *buffer, int *size, uint32_t *fromAddress, uint16_t *fromPort);
// Sends length bytes to address and port (an address of 0 fails), or on the connected socket
// when port is 0. True when every byte went out.
bool sendMessage(int socket, const char *data, int length, uint32_t address, uint16_t port);
