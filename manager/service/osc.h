// The manager's OSC bridge settings: the port it receives on and the targets it sends to.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

// Holds what the configuration file and the OSC wizard set; messages are not received or sent
// yet. GUI thread.
class OSC : public QObject
{
    Q_OBJECT

public:
    explicit OSC(QObject *parent = nullptr);

    // The receiving port, 0 = none. The same port changes nothing.
    void inPortSet(uint port);
    // Replaces the target at index, or appends it for any other index; "localhost" in any letter
    // case is the loopback address; a text that is no address, or port 0, changes nothing.
    void hostSet(int index, const QString &address, uint port);
    // Removes the target at index; other indexes do nothing.
    void hostRemove(int index);
    // Something is configured: a receiving port or at least one target.
    bool hostsOk() const;

    uint inPort = 0;
    QList<QHostAddress> hostAddresses;
    QList<uint> hostPorts;
};
