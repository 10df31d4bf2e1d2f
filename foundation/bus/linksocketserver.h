// The TCP production link: instances on different machines exchange short messages with one
// instance that serves them, in the frame of the local message bus.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QVector>
#include <atomic>

#include "foundation/bus/busframe.h"
#include "foundation/crypto/messagescrambler.h"

class QTcpServer;
class QThread;
class QTimer;

// Where the server listens and whom it lets in.
struct LinkSettings
{
    // TCP port of the server; 0 lets the server take any free port (see serverPort()).
    quint16 port = 1984;
    // The address the server listens on; Any is every local address, IPv4 and IPv6.
    QHostAddress listenAddress = QHostAddress::Any;
    // When not empty, the server accepts connections from these peer addresses only.
    QList<QHostAddress> allowedPeers;
};

// The host "ServeR" makes the link the server: it listens, gives each client an id
// ("_passid=<id>", slot index + 1, freed slots reused) and emits its clients' messages with their
// ids; its own id is 0 and clients never hear each other. Any other host makes the link a client
// of that host: it connects (retrying every 1000 ms), and sends to and hears from the server
// (sender 0). When the server's port is already taken on this machine the would-be server
// becomes a client of the local server instead.
//
// Words the users see besides their own: "pingrequest" (a client 100 ms after its id arrived),
// "serverlost" (in a client, sender 0) and "clientlost" (in the server, the client's id).
//
// Safety: the server takes the sender id of a frame from the connection it came on; a
// connection that sends an impossible frame header is closed; on a keyed link a frame that
// fails the check is dropped with a warning; the server listens only on the configured address,
// lets in only the configured peers when there are any, and stops listening (dropping its
// clients) when the host changes away from "ServeR". A client takes "_passid" only as the first
// frame of its connection.
//
// Bounds: the server serves at most kMaxClients connections at once and refuses the next; it
// reads at most kReadChunkBytes of a client at a time; and a client that does not take what the
// server sends it (bytes the server could not write to it above kMaxQueuedBytes) is dropped
// with a trace line and reported as "clientlost". The link's words are small and infrequent:
// none of these limits is reached in normal use.
//
// Threads: without flag 4 the link lives in the creating thread. With flag 4 it moves itself
// (without parent) to its own thread; sockets, timers and dataFromServer live there, and
// setHost, sendDataTo and the other public calls made from another thread are queued there.
// A parent given with flag 4 still deletes the link.
class LinkSocketServer : public QObject
{
    Q_OBJECT

public:
    enum Flag {
        NoScrambling = 2,
        OwnThread = 4,
    };

    // Clients the server serves at once.
    static constexpr int kMaxClients = 32;
    // Bytes the server may hold for one client that it could not write to it yet.
    static constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;
    // Bytes the server reads of one client at a time.
    static constexpr qint64 kReadChunkBytes = 256 * 1024;

    LinkSocketServer(QObject *parent, const QString &host, int flags,
        const LinkSettings &settings = LinkSettings(), const QByteArray &key = tk::busKey());
    // Ends the link (no "serverlost" or "clientlost") and, with an own thread, ends and joins it.
    ~LinkSocketServer() override;

    // On: the scrambler takes the 8 bytes of the bus key; off: no key.
    void enableEncryption(bool on);
    // Changes the peer: "ServeR" for the server, a host name or address for a client, empty for
    // none. The current host again changes nothing.
    void setHost(const QString &host);
    // Forgets the host: a client disconnects from its server, a server stops serving.
    void leaveServer();

    // A client sends to its server (index 0); the server sends to the client with that id.
    // Messages: 1 to 16383 bytes (16379 on a keyed link); others are not sent and write a
    // warning. Without a connection, or to a missing client, nothing is sent.
    void sendDataTo(quint16 index, const QString &text);
    void sendDataTo(quint16 index, const QByteArray &bytes);

    // A client socket exists, is connected, and its peer name is the host. Link thread.
    bool isConnectedToServer() const;
    // The id the server assigned, 0 before that and in the server. Any thread.
    quint16 ownId() const { return m_ownId.load(); }
    // True while this link listens as the server. Any thread.
    bool isServing() const { return m_serving.load(); }
    // The port the server listens on, 0 when not serving. Any thread.
    quint16 serverPort() const { return m_serverPort.load(); }
    // While serving: the clients connected, and the bytes the server holds for the client with
    // that id and could not write to it yet (-1 when no client has the id). Link thread.
    int clientCount() const;
    qint64 queuedBytesTo(quint16 id) const;

public slots:
    // A client sends "pingrequest" to its server; the server sends nothing.
    void ping();
    // Framed: one frame (destination, own id, the bytes scrambled on a keyed link) in one write;
    // otherwise the bytes as they are. Then a flush. Nothing happens for a socket that is not
    // one of the link's connected sockets. Link thread.
    void writeToSocket(
        QTcpSocket *socket, const QByteArray &bytes, bool framed = false, quint16 destination = 0);
    void onThreadStarted();
    void onThreadFinished();

signals:
    // A client connected to its server, or the server started listening.
    void connectedToServer();
    void dataFromServer(QByteArray data, quint16 sender);
    // The server assigned this client its id (also the same id again after a reconnection).
    void idAssigned(quint16 id);
    // Carry setHost and sendDataTo into the link thread.
    void writeToSocketInThread(quint16 index, QByteArray bytes);
    void initClassInThread();

private:
    struct Client
    {
        QTcpSocket *socket = nullptr; // null: a free slot
        QByteArray pending; // bytes of a frame not yet complete
    };

    void setScramblerKey(bool on);
    void initClass(const QString &requestedHost);
    void leaveCurrentHost();
    void releaseClientSocket();
    void delayedConnectToServer();
    void ConnectToServer();
    void serverConnected();
    void serverDisconnected(QTcpSocket *socket);
    void connectionError(QTcpSocket *socket, QAbstractSocket::SocketError error);
    void readFromServer();
    void handleServerMessage(const QByteArray &payload, quint16 sender);
    void sendInLinkThread(quint16 index, const QByteArray &bytes);

    void launchServer();
    void killServer();
    void serverNewConnection();
    bool peerAllowed(const QHostAddress &peer) const;
    void clientDisconnected(QTcpSocket *socket);
    // Closes the connection of a client whose write buffer went over the limit.
    void dropClient(QTcpSocket *socket);
    void clientError(QTcpSocket *socket, QAbstractSocket::SocketError error);
    void readFromClient(QTcpSocket *socket);
    int slotOf(const QTcpSocket *socket) const;

    void shutDown();

    QString m_host; // the peer in use; empty when not set up
    bool m_serverMode = false;
    MessageScrambler m_scrambler;
    const int m_flags;
    const LinkSettings m_settings;
    const QByteArray m_key;
    std::atomic<quint16> m_ownId { 0 };

    QTcpSocket *m_clientSocket = nullptr;
    QByteArray m_readBuffer; // bytes of a frame from the server not yet complete
    quint64 m_readGeneration = 0; // changes whenever m_readBuffer is dropped
    bool m_droppingReported = false;
    bool m_expectingId = true; // no frame has come on this connection yet: "_passid" may come

    QTcpServer *m_server = nullptr;
    QVector<Client> m_clients;
    std::atomic<bool> m_serving { false };
    std::atomic<quint16> m_serverPort { 0 };

    QTimer *m_connectTimer = nullptr;
    QTimer *m_pingTimer = nullptr;
    QThread *m_thread = nullptr;
    // The host setHost asked for, read in the link thread.
    QMutex m_requestedHostMutex;
    QString m_requestedHost;
};
