// The Ember+ provider of one instance: a TCP server on the instance's Ember+ port that offers
// the fixed tree of nodes, parameters and functions, pushes the values the instance reports,
// answers keep-alives and turns sets and invocations into commands for the instance.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "manager/service/ember/glow.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

// Everything runs on the GUI thread.
//
// Ember+ has no authentication of its own: the provider listens only on NICaddress (the
// interface the configuration names; any address only for "Default"), and every set and
// invocation is logged with the consumer's address.
class EmberServer : public QObject
{
    Q_OBJECT

public:
    // Element kinds.
    enum : int {
        kNode = 0,
        kParameter = 1,
        kFunction = 3,
    };

    // One element of the tree. The element with the number i under its parent is children[i].
    struct __SampleNode
    {
        int kind = kNode;
        quint32 fields = 0; // the fields written when the element is sent
        tk::ember::GlowContents contents; // identifier, description, value, access ...
        int id = -1; // RemoteParameterId, -1 for nodes
        std::vector<std::unique_ptr<__SampleNode>> children; // at most 255

        int childCount() const { return int(children.size()); }
        __SampleNode *child(int i) const
        {
            return i >= 0 && i < childCount() ? children[size_t(i)].get() : nullptr;
        }
    };

    // One connected consumer.
    struct __ClientInfo
    {
        QTcpSocket *socket = nullptr;
        int descriptor = -1;
        std::shared_ptr<tk::ember::GlowReader> reader;
        EmberServer *owner = nullptr;
        QString peer; // the consumer's address and port, for log lines
        // The paths whose directory the consumer asked for: it gets the changes of those
        // elements and of their children, and no element it has not seen.
        QSet<QString> browsed;
        bool ready = false;
    };

    explicit EmberServer(QObject *parent = nullptr);
    ~EmberServer() override;

    // Stores the listen address of every provider; false when it is the one stored.
    static bool setNICaddress(const QHostAddress &address);
    static QHostAddress NICaddress;

    // Listens on NICaddress and the port (after closing every consumer and the old socket);
    // port 0 only stops. A port outside 1 to 65535 is refused with a warning.
    void emberSocketInit(int port);
    void emberSocketShutdown();
    bool isListening() const { return server != nullptr; }
    int clientCount() const { return int(clients.size()); }
    quint16 listenPort() const;

    // Pushes one value the instance reported to every consumer (Algorithms of the push).
    void emberSendTo(int id, int value, const QByteArray &data);
    void clientsSendToAll(const QByteArray &bytes);
    // The same for the consumers that have seen the element at path.
    void clientsSendToBrowsers(const tk::ember::GlowPath &path, const QByteArray &bytes);

    // The tree: the container's only child is the node "root".
    static void buildTree(__SampleNode *container);
    static void sampleNode_init(__SampleNode *element, __SampleNode *parent);
    static void sampleNode_free(__SampleNode *element);
    static __SampleNode *createNode(
        __SampleNode *parent, const char *identifier, const char *description);
    static __SampleNode *createParameter(
        __SampleNode *parent, const char *identifier, const char *description, int id);
    static __SampleNode *createFunction(
        __SampleNode *parent, const char *identifier, const char *description, int id);
    // Follows the path from start; stops at the first number that is not below the child
    // count, returns the element reached and sets length to the numbers used.
    static __SampleNode *findNode(__SampleNode *start, const int *path, int &length);
    // The element the path names exactly, null when the path leaves the tree.
    static __SampleNode *elementAt(__SampleNode *container, const tk::ember::GlowPath &path);

    uint instanceId = 0;
    __SampleNode tree;
    QTcpServer *server = nullptr;
    QTimer *pingTimer = nullptr;
    int pingValue = 0;
    QMap<int, __ClientInfo> clients;

signals:
    void emberSendToInstance(uint instance, int par, int value, QByteArray data);
    void emberClientAdded(uint instance, QString mess);
    void emberClientRemoved(uint instance, QString mess);
    void emberInfo(const QString &mess);

private slots:
    void emberSocketInitClient();
    void emberSocketReadFromClient();
    void emberSocketClientDisconnected();
    void emberSocketAcceptError(QAbstractSocket::SocketError err);
    void emberSocketClientError(QAbstractSocket::SocketError err);
    void pingClients();

private:
    void clientInit(int descriptor, QTcpSocket *socket);
    void clientExit(int descriptor);
    void clientGone(QTcpSocket *socket);
    void onCommand(const tk::ember::GlowCommand &command, const tk::ember::GlowPath &path,
        __ClientInfo *state);
    void onParameter(const tk::ember::GlowContents &parameter, quint32 fields,
        const tk::ember::GlowPath &path, __ClientInfo *state);
    void onPackageReceived(const QByteArray &package, __ClientInfo *state);
    void emberRecieveParameter(
        int descriptor, const __SampleNode *element, const tk::ember::GlowValue &value);
    bool emberRecieveCommand(
        int descriptor, const __SampleNode *element, const tk::ember::GlowInvocation &invocation);
    QString peerOf(int descriptor) const;

    static int s_providers;
};
