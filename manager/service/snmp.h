// The manager's SNMP agent settings: the port it answers on, the trap port and the trap hosts.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

// Holds what the configuration file and the SNMP wizard set; requests are not answered and
// traps are not sent yet. GUI thread.
class SNMP : public QObject
{
    Q_OBJECT

public:
    explicit SNMP(QObject *parent = nullptr);

    // The port the agent answers on, 0 = none. The same port changes nothing.
    void hostSetListenPort(uint port);
    // The port traps go to, 0 = none.
    void hostSetTrapPort(uint port);
    // Replaces the trap host at index, or appends it for any other index; "localhost" in any
    // letter case is the loopback address, a text that is no address changes nothing. The first
    // host sets the trap port 162 when none is set.
    void hostSet(int index, const QString &address);
    // Removes the trap host at index (others do nothing); with no host left the trap port is 0.
    void hostRemove(int index);
    // Something is configured, and traps have a host when they have a port.
    bool hostsOk() const;

    uint listenPort = 0;
    uint trapPort = 0;
    QList<QHostAddress> hostAddresses;
};

// The address a host text names: the loopback address for any spelling of "localhost", else
// the parsed address (null when the text is none).
QHostAddress hostFromText(const QString &text);
