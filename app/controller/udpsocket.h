// A plain UDP socket for the call sockets. The controller reads it on the receive timer thread
// and writes it on the engine's encoder thread, always under its socket lock, so the socket
// itself needs no event loop and no thread affinity.
#pragma once

#include <QHostAddress>
#include <cstdint>

class UdpSocket
{
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket &) = delete;
    UdpSocket &operator=(const UdpSocket &) = delete;

    // Opens a socket of the address's family (any-IPv4 or any-IPv6 for the any addresses) and
    // binds it; port 0 takes a free port. IPv6 sockets are IPv6 only, so an IPv4 and an IPv6
    // socket may share one port. False (with errorText set) when it cannot be opened or bound.
    bool bind(const QHostAddress &address, quint16 port);
    bool isBound() const { return m_fd >= 0; }
    bool isIPv6() const { return m_ipv6; }
    quint16 localPort() const { return m_localPort; }
    QHostAddress localAddress() const { return m_localAddress; }
    QString errorText() const { return m_error; }
    int descriptor() const { return m_fd; }

    // Sends one datagram; an IPv4 destination on an IPv6 socket is sent as a mapped address.
    // Returns the bytes sent or -1.
    qint64 writeDatagram(
        const unsigned char *data, int length, const QHostAddress &to, quint16 port);

    // Size of the next pending datagram (its whole length, even beyond any buffer), or -1 when
    // none is pending. Never blocks.
    qint64 pendingDatagramSize() const;
    // Reads the next datagram into at most maxSize bytes (the rest is discarded) and returns its
    // whole length, or -1 when none is pending. Never blocks.
    qint64 readDatagram(unsigned char *data, int maxSize, QHostAddress *from, quint16 *fromPort);

    // Sets the IP TOS byte (IPv4) or the traffic class (IPv6). False when the system refuses.
    bool setTrafficClass(int tos);

    // Joins or leaves an IPv4 or IPv6 multicast group on the interface with the given index
    // (0: the system's choice).
    bool joinGroup(const QHostAddress &group, int interfaceIndex);
    bool leaveGroup(const QHostAddress &group, int interfaceIndex);

private:
    bool changeGroup(const QHostAddress &group, int interfaceIndex, bool join);

    int m_fd = -1;
    bool m_ipv6 = false;
    quint16 m_localPort = 0;
    QHostAddress m_localAddress;
    QString m_error;
};

// The TOS byte for a station's QOS value: 0 none, 64 ("Audio/Video") 160, 128 ("Voice") 184,
// other values are a DSCP (clamped to 0..63) shifted into the upper six bits.
int tosForQos(int qos);

// Binds the socket to the first free port of start, start + step, ... within 1..65535, trying
// at most maxAttempts ports. Returns the port bound, or 0 when none was free.
int bindFirstFreePort(
    UdpSocket &socket, const QHostAddress &address, int start, int step, int maxAttempts);
