// The manager's OSC bridge: receives Open Sound Control messages on one UDP port and forwards
// the values and commands for writable elements to the instances; sends every value the manager
// passes on for an instance to a list of targets.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;

// GUI thread. The address table is copied once from an instance's Ember+ tree (by the manager),
// so that "/tk/<instance number>/<path>" names the same element, by the same parameter id, as
// the Ember+ path.
class OSC : public QObject
{
    Q_OBJECT

public:
    // One addressable element.
    struct __PARAM
    {
        quint32 id = 0; // the element's RemoteParameterId
        QString path; // below the instance part of the address, e.g. "ConnectionInfo/Station"
        char kind = 'P'; // 'P' an Ember+ parameter, 'C' an Ember+ function (command)
        char type = 'N'; // the OSC type tag it is sent with
        bool writable = false;
    };

    // What one received message gives: its address (with the leading "/"), and the value and
    // data of its first argument.
    struct Message
    {
        QByteArray address;
        int value = 0;
        QByteArray data;
    };

    explicit OSC(QObject *parent = nullptr);

    // The type tag of an Ember+ value type number: "NifsTNib", 'N' beyond it.
    static char typeTag(int emberType);

    // The receiving port, 0 = none. The same port changes nothing; a port above 65535 or one
    // that cannot be bound leaves the bridge without reception (inPort 0).
    void inPortSet(uint port);
    // The address reception binds to: the manager's chosen interface; the any-address
    // (QHostAddress::Any) stands for "Default" and binds to every IPv4 address. A bound socket
    // moves to the new address at once.
    void setBindAddress(const QHostAddress &address);
    // Replaces the target at index, or appends it for any other index; "localhost" in any letter
    // case is the loopback address; a text that is no address, port 0 or a port above 65535
    // changes nothing.
    void hostSet(int index, const QString &address, uint port);
    // Removes the target at index; other indexes do nothing.
    void hostRemove(int index);
    // In use: a receiving port that is set is also bound, and there is a receiving port or at
    // least one target.
    bool hostsOk() const;

    // Enters an element under its id and its path, the path cleaned of "/root/" and of the
    // characters " {}?,*#".
    void parameterAdd(__PARAM &param);

    // Sends the value of parameter id of instance instanceNr to every target: nothing for an id
    // not in the table, for a command or without targets. data is the text ('s') or the blob
    // bytes ('b', value of them).
    void oscSendTo(uint instanceNr, int id, int value, const QByteArray &data);
    // Writes the datagram to every target, in list order.
    void hostSend(const QByteArray &datagram);

    // The messages of one datagram, in order (those of a bundle and of its nested bundles).
    // Every length in the datagram is checked against what is left of it: a truncated datagram,
    // a blob or element longer than the rest, or bundles nested deeper than 8, give false and no
    // message at all. A message without a type-tag string, and one whose float argument is not a
    // finite number, give no message; other contents of a bundle element are skipped.
    static bool packetParse(const QByteArray &datagram, QList<Message> &messages);
    // The datagram of one message: the address, the four-byte type-tag string ",<tag>" and the
    // argument ('i' value, 's' data up to its first NUL, 'b' value bytes of data, 'N' nothing).
    static QByteArray packetBuild(
        const QString &address, char tag, int value, const QByteArray &data);

    QUdpSocket *inSocket = nullptr;
    uint inPort = 0;
    QUdpSocket *outSocket = nullptr; // never bound; made with the first target
    QList<QHostAddress> hostAddresses;
    QList<uint> hostPorts;
    QHash<uint, __PARAM> params; // by RemoteParameterId
    QHash<QString, uint> paramIds; // path -> RemoteParameterId
    QHostAddress bindAddress { QHostAddress::Any };

signals:
    // A received value for instance number instanceNr, or for every instance when it is
    // negative.
    void oscSendToInstance(int instanceNr, int id, int value, QByteArray data);

public slots:
    void readPendingDatagrams();

private:
    // One received message from sender: forwarded when it names a writable element.
    void oscRecieveMessage(const Message &message, const QString &sender);
    void bindInSocket();
};
