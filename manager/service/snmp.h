// The manager's SNMP agent: answers Get and Set requests for the instances' objects and sends
// version-1 traps to its trap hosts.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "manager/service/snmpber.h"

class QUdpSocket;

// Objects: 1.3.6.1.2.1.1.1 sysDescr (program and system), .3 sysUpTime (hundredths of a second
// since the agent started), .5 sysName (host name), each asked with its ".0"; and per instance n
// (0 ... 65535, every arc in base 128) 1.3.6.1.4.1.32473.32.n.k for k = 2 status, 3 last
// connected to, 4 jitter word, 5 name, 6 connect control (the only writable object), 7 record
// word, asked as they are or with ".0".
//
// Answers follow the request: its bindings in their order with the OIDs as asked, in the version
// asked (1 or 2c; a request in any other version is dropped). An unknown object is noSuchName
// with its error-index (noSuchObject in version 2c); a Set is checked whole before anything is
// applied: a read-only or unknown object gives noSuchName (notWritable / noCreation in 2c), a
// value that is no INTEGER badValue (wrongType in 2c); objects never change their type. A Get
// whose answer does not fit one datagram is tooBig. Only Get
// and Set are answered; a malformed datagram is dropped whole.
//
// Communities: Get takes the read community ("public" unless set) or the write community; Set
// takes only the write community, which has no default: until one is set, every Set is dropped.
// A request with another community is dropped without an answer. GUI thread.
class SNMP : public QObject
{
    Q_OBJECT

public:
    // Object keys.
    enum : uint {
        kStatus = 2,
        kLastConnected = 3,
        kJitter = 4,
        kName = 5,
        kConnect = 6,
        kRecordWord = 7,
        kFallback = 100,
        kTrapOid = 101,
        kUpTime = 102,
        kDescr = 103,
        kSysName = 104,
        kAgentAddress = 105,
    };

    struct __VB
    {
        uint key = 0;
        bool inTrap = false;
        quint8 type = tk::ber::kNull;
        quint32 number = 0;
        QByteArray text;
    };

    // The largest answer one UDP datagram carries.
    static constexpr int kMaxDatagram = 65507;

    explicit SNMP(QObject *parent = nullptr);

    // Adds the object of that key with its type; an existing key keeps its object.
    void vbAdd(uint key, bool inTrap);
    // Sets a number object; other keys are ignored.
    void vbSet(uint key, uint value);
    // Sets a text object: a non-empty text makes it OCTET STRING, an empty one NULL; null and
    // unknown keys change nothing.
    void vbSet(uint key, const char *text);
    // The key and instance number an OID names; kFallback when none.
    uint vbFind(const tk::ber::Oid &oid, uint *instanceNr = nullptr) const;
    // The OID of a per-instance object, and the enterprise of traps.
    static tk::ber::Oid instanceOid(uint instanceNr, uint key);
    static tk::ber::Oid enterpriseOid(uint instanceNr);

    // The port the agent answers on, 0 = none; the same port changes nothing. Binds to
    // bindAddress, not shared with other sockets.
    void hostSetListenPort(uint port);
    // The address the listening socket binds to; rebinds a listening socket.
    void setBindAddress(const QHostAddress &address);
    // The port traps go to, 0 = none.
    void hostSetTrapPort(uint port);
    // Replaces the trap host at index, or appends it for any other index; "localhost" in any
    // letter case is the loopback address, a text that is no address changes nothing. The first
    // host sets the trap port 162 when none is set.
    void hostSet(int index, const QString &address);
    // Removes the trap host at index (others do nothing); with no host left the trap port is 0.
    void hostRemove(int index);
    uint hostListenPort() const { return listenPort; }
    uint hostTrapPort() const { return trapPort; }
    // Something is configured, a listen port has its socket and traps have a host.
    bool hostsOk() const;

    // Sends the trap of the per-instance objects of instanceNr (refreshed by the caller) to
    // every trap host; nothing while trapPort is 0.
    void trapSend(uint instanceNr);

    // The answer to one datagram, empty when none is due.
    QByteArray handleRequest(const QByteArray &datagram);

    // Hundredths of a second since the agent started.
    quint32 upTime() const;

    uint listenPort = 0;
    QUdpSocket *listenSocket = nullptr;
    uint trapPort = 0;
    QUdpSocket *sendSocket = nullptr;
    QList<QHostAddress> hostAddresses;
    QHash<uint, __VB> vbs;
    QByteArray community = "public";
    QByteArray writeCommunity; // empty: Set is refused
    QHostAddress bindAddress { QHostAddress::AnyIPv4 };
    // Whether Set may act on that instance number (it exists and is served); unset: all.
    std::function<bool(uint instanceNr)> instanceServed;

signals:
    // Asks for the current value of an object just before it is answered (direct connection).
    void getValue(uint instanceNr, uint key);
    // A value set by a SetRequest.
    void setValue(uint instanceNr, uint key, uint value);

public slots:
    void readPendingDatagrams();

private:
    tk::ber::VarBind binding(const tk::ber::Oid &oid, uint key) const;
    void bindListenSocket();

    QElapsedTimer m_started;
};

// The address a host text names: the loopback address for any spelling of "localhost", else
// the parsed address (null when the text is none).
QHostAddress hostFromText(const QString &text);
