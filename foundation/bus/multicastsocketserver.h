// The local message bus: processes on one machine that join a bus by name exchange short
// messages through a hub that one of them hosts and another takes over when it goes away.
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>

#include "foundation/bus/busframe.h"
#include "foundation/crypto/messagescrambler.h"

class QLocalServer;
class QThread;
class QTimer;

// Every member connects to the hub, a local server under the bus's socket name (tk::busSocketName)
// that one member hosts; the first process on a bus finds no hub and hosts it. The hub gives each
// connection an id ("_passid=<id>"; slot index + 1, freed slots are reused) and relays every
// whole frame to every member, the sender included, in the order it read them; it writes the
// sender field itself from the connection the frame came on. Members emit the frames addressed
// to them (destination 0 or their id) as dataFromServer. When the hub goes away, the member with
// id 2 reconnects after 100 ms, finds no hub and hosts; the others come back after 1000 ms.
//
// Safety: the hub's socket is for the same user only (socket file mode 0700, and the peer's uid
// is checked on every connection); a hub left behind by a crashed process is detected and
// replaced; a connection that sends an impossible frame header is closed without holding up
// the others; on a keyed bus a frame that fails the check is dropped with a warning. A member
// takes "_passid" only as the first frame of a connection (the hub writes it before anything
// else), so no member can give the others new ids.
//
// Bounds: the hub serves at most kMaxMembers connections at once and refuses the next; it reads
// at most kReadChunkBytes of a member at a time; and a member that does not take its frames
// (bytes the hub could not write to it above kMaxQueuedBytes) is dropped with a trace line, so
// neither a stalled member nor one that floods the bus makes the hub's memory grow (the hosting
// process's own member, should it be dropped, joins its hub again after 100 ms). Messages
// are small and infrequent: none of these limits is reached in normal use.
//
// Failures are Qt warnings and info messages; users only learn "serverlost" (sender 1).
//
// Threads: without flag 4 the bus lives in the creating thread and works in its event loop.
// With flag 4 it moves itself (without parent) to its own thread named after the bus; sockets,
// timers and dataFromServer live there, and every public call made from another thread is
// carried out there as a queued call. A parent given with flag 4 still deletes the bus.
class MultiCastSocketServer : public QObject
{
    Q_OBJECT

public:
    enum Flag {
        MemberOnly = 1, // never host the hub: retry every 1000 ms until one exists
        NoScrambling = 2,
        OwnThread = 4,
    };

    // Connections the hub serves at once, its own member included.
    static constexpr int kMaxMembers = 64;
    // Bytes the hub may hold for one member that it could not write to it yet.
    static constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;
    // Bytes the hub reads of one member before it relays them.
    static constexpr qint64 kReadChunkBytes = 256 * 1024;

    // key: the 8-digit bus key (see tk::busKey); it names the socket and keys the scrambler.
    MultiCastSocketServer(
        QObject *parent, const QString &name, int flags, const QByteArray &key = tk::busKey());
    // Leaves the bus (no "serverlost" is emitted) and, with an own thread, ends and joins it.
    // Any thread.
    ~MultiCastSocketServer() override;

    // On: the scrambler takes the 8 bytes of the bus key; off: no key (payloads go as they are).
    void enableEncryption(bool on);
    // Joins the bus of that name. An empty name only writes a warning; a later call with
    // another name sends "newname" to all and keeps the bus it is on.
    void setPipeName(const QString &name);
    // Forgets the name, disconnects from the hub and, when hosting, closes the hub.
    void leaveServer();

    // Messages: 1 to 16383 bytes (16379 on a keyed bus); an empty or longer message is not sent
    // and writes a warning. Sent while not connected, a message is dropped (one info message
    // per outage). Text goes in the local 8-bit encoding.
    void broadcastData(const QString &text);
    void broadcastData(const QByteArray &bytes);
    void sendDataTo(quint16 id, const QString &text);
    void sendDataTo(quint16 id, const QByteArray &bytes);

    // Connected to the hub under the bus's socket name. Bus thread.
    bool isConnectedToServer() const;
    // Waits at most timeoutMs until the member connection has handed every byte it holds to
    // the system (for a last message before the process ends); true when none are left. Only
    // for a bus in the calling thread (without flag 4).
    bool flushPending(int timeoutMs);
    // The id the hub assigned, 0 before that. Any thread.
    quint16 ownId() const { return m_ownId.load(); }
    // True while this process hosts the hub. Any thread.
    bool isHosting() const { return m_hosting.load(); }
    // While hosting: the members connected to the hub, and the bytes the hub holds for the
    // member with that id and could not write to it yet (-1 when no member has the id). Bus
    // thread.
    int memberCount() const;
    qint64 queuedBytesTo(quint16 id) const;

public slots:
    // Broadcasts "pingrequest".
    void ping();
    // Framed: one frame (destination, own id, the bytes scrambled on a keyed bus) in one write;
    // otherwise the bytes as they are. Then a flush. Nothing happens for a socket that is not
    // valid. Bus thread.
    void writeToSocket(
        QLocalSocket *socket, const QByteArray &bytes, bool framed, quint16 destination);
    void onThreadStarted();

signals:
    // One accepted message with the id of the member that sent it; emitted in the bus thread.
    void dataFromServer(QByteArray data, quint16 sender);
    void connectedToServer();
    // The hub assigned this member its id (also the same id again after a reconnection).
    void idAssigned(quint16 id);

private:
    struct Member
    {
        QLocalSocket *socket = nullptr; // null: a free slot
        QByteArray pending; // bytes of a frame not yet complete
    };

    void setScramblerKey(bool on);
    void initClass(const QString &name);
    int reconnectDelayMs() const;
    void delayedConnectToServer();
    void ConnectToServer();
    void serverConnected();
    void serverDisconnected();
    void connectionError(QLocalSocket::LocalSocketError error);
    void readFromServer();
    void deliverFrame(const tk::BusFrame &frame);
    void handleServerMessage(const QByteArray &payload, quint16 sender);
    void sendFrame(quint16 destination, const QByteArray &bytes);

    void launchServer();
    // True when a live hub answers under the bus's socket name.
    bool hubAnswers() const;
    void killServer();
    void serverNewConnection();
    void clientDisconnected(QLocalSocket *socket);
    void clientError(QLocalSocket *socket, QLocalSocket::LocalSocketError error);
    void readFromClient(QLocalSocket *socket);
    void relay(const QByteArray &frames);
    // Closes the connection of the member in slot and frees the slot.
    void dropMember(int slot);
    int slotOf(const QLocalSocket *socket) const;

    // Closes everything without signals to the users; in the bus thread.
    void shutDown();

    QString m_name; // the socket name in use; empty until the first setPipeName
    MessageScrambler m_scrambler;
    const int m_flags;
    const QByteArray m_key;

    QLocalSocket *m_ownSocket = nullptr;
    std::atomic<quint16> m_ownId { 0 };
    QByteArray m_readBuffer; // bytes of a frame from the hub not yet complete
    quint64 m_readGeneration = 0; // changes whenever m_readBuffer is dropped
    bool m_expectingId = true; // no frame has come on this connection yet: "_passid" may come
    bool m_droppingReported = false; // the info about dropped messages was written this outage

    QLocalServer *m_hub = nullptr;
    QVector<Member> m_members;
    std::atomic<bool> m_hosting { false };

    QTimer *m_connectTimer = nullptr;
    QTimer *m_pingTimer = nullptr;
    QThread *m_thread = nullptr;
};
