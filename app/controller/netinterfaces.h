// Choosing the local network interface, bind addresses and source addresses, and filling the
// engine's local RTP path table. The interface list is a value so tests can hand in any machine.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

#include "engine/codecs/initlive.h"

struct NetAddressEntry
{
    QHostAddress address;
    // True when the address may be published in DNS (QNetworkAddressEntry::dnsEligibility
    // "eligible"); global IPv6 addresses are the ones that are not.
    bool dnsEligible = false;
};

struct NetInterface
{
    int index = 0;
    QString name; // system name, e.g. "eth0"
    QString humanName; // readable name
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool ethernet = false;
    QList<NetAddressEntry> entries;
};

// The machine's interfaces as they are now.
QList<NetInterface> hostInterfaces();
// The address the system uses for outgoing traffic (a UDP socket connected to a documentation
// address; nothing is sent), empty when there is no route.
QString hostOutgoingAddress();

struct SourceAddress
{
    QHostAddress address;
    QString interfaceName; // readable name of the interface
};

struct InterfaceChoice
{
    QHostAddress ipv4BindAddress { QHostAddress::AnyIPv4 };
    QHostAddress ipv6BindAddress { QHostAddress::AnyIPv6 };
    QByteArray ipv4AddressText;
    QByteArray ipv6AddressText;
    int selectedIndex = -1; // index of the interface in use; -1 = none
    QList<SourceAddress> ipv4Sources;
    QList<SourceAddress> ipv6Sources;
};

// Picks the interface: the one whose index is selectedNicIndex, else the one that carries the
// system's own address, else the first usable IPv4 address (or the last one on Ethernet).
InterfaceChoice chooseInterfaces(
    const QList<NetInterface> &interfaces, const QString &ownAddress, int selectedNicIndex);

struct RtpPortEntry
{
    int port = 0;
    QString interfaceName; // empty: the port goes with the interface of its position
};

// Reads "port[@interface];port;..." (1..65535 only; other parts are skipped); an empty result
// becomes the single port 5004.
QList<RtpPortEntry> parseRtpPortList(const QString &text);

// Fills the local RTP path table (8 entries, the first with port 0 ends it).
// sipOverIPv6 picks the IPv6 sources; scProtocol adds paths for every usable interface;
// answeringPaths is the number of negotiated destinations of a call being answered (0 when
// not answering).
void fillSourcePaths(RtpPath *table, const QList<RtpPortEntry> &ports,
    const QList<SourceAddress> &sources, const QHostAddress &fallback, bool scProtocol,
    int answeringPaths);
