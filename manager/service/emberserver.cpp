// The Ember+ provider: listening, consumers, directory answers, sets, invocations, pushes and
// the keep-alive push.
#include "manager/service/emberserver.h"

#include <QDebug>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <climits>

using namespace tk::ember;

QHostAddress EmberServer::NICaddress { QHostAddress::Any };
int EmberServer::s_providers = 0;

namespace {

constexpr int kLiveJitterBuffer = 0x20700;
constexpr int kPingMs = 10000;

QString pathText(const GlowPath &path)
{
    QStringList parts;
    for (const int n : path)
        parts << QString::number(n);
    return parts.join(QLatin1Char('.'));
}

// The number and the text a received value gives the instance.
void valueAndData(const GlowValue &v, int &value, QByteArray &data)
{
    value = 0;
    data.clear();
    switch (v.type) {
    case ValueType::Integer:
    case ValueType::Enum:
        value = int(v.integer);
        break;
    case ValueType::String:
        data = v.text;
        break;
    case ValueType::Boolean:
        value = v.boolean ? 1 : 0;
        break;
    default:
        break;
    }
}

// The type a set of the element must carry: integer for numbers and enumerations.
bool sameKind(const GlowValue &stored, const GlowValue &received)
{
    const auto kind = [](ValueType t) { return t == ValueType::Enum ? ValueType::Integer : t; };
    return kind(stored.type) == kind(received.type);
}

} // namespace

EmberServer::EmberServer(QObject *parent)
    : QObject(parent)
{
    ++s_providers;
    pingTimer = new QTimer(this);
    pingTimer->setSingleShot(true);
    connect(pingTimer, &QTimer::timeout, this, &EmberServer::pingClients);
    sampleNode_init(&tree, nullptr);
    buildTree(&tree);
}

EmberServer::~EmberServer()
{
    emberSocketShutdown();
    sampleNode_free(&tree);
    --s_providers;
    clients.clear();
}

bool EmberServer::setNICaddress(const QHostAddress &address)
{
    if (address == NICaddress)
        return false;
    NICaddress = address;
    qInfo().noquote() << "setNetWork" << address.toString();
    return true;
}

quint16 EmberServer::listenPort() const
{
    return server ? server->serverPort() : 0;
}

void EmberServer::emberSocketInit(int port)
{
    if (server)
        emberSocketShutdown();
    if (port == 0)
        return;
    if (port < 1 || port > 65535) {
        // Never cut to 16 bits: 70000 is not 4464.
        qWarning().noquote() << QStringLiteral("%1|emberSocketInit invalid port").arg(instanceId)
                             << port;
        return;
    }
    qInfo().noquote() << "emberSocketInit on port" << port;
    server = new QTcpServer(this);
    if (!server->listen(NICaddress, quint16(port))) {
        qWarning().noquote() << "emberSocketInit listen error " + server->errorString() << port;
        delete server;
        server = nullptr;
        return;
    }
    connect(server, &QTcpServer::newConnection, this, &EmberServer::emberSocketInitClient);
    connect(server, &QTcpServer::acceptError, this, &EmberServer::emberSocketAcceptError);
}

void EmberServer::emberSocketShutdown()
{
    qInfo() << "emberSocketShutdown";
    const QList<int> descriptors = clients.keys();
    for (const int d : descriptors)
        clientExit(d);
    if (server) {
        server->close();
        server->deleteLater();
        server = nullptr;
    }
}

void EmberServer::emberSocketInitClient()
{
    while (server && server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        connect(
            socket, &QTcpSocket::disconnected, this, &EmberServer::emberSocketClientDisconnected);
        connect(socket, &QTcpSocket::errorOccurred, this, &EmberServer::emberSocketClientError);
        connect(socket, &QTcpSocket::readyRead, this, &EmberServer::emberSocketReadFromClient);
        clientInit(int(socket->socketDescriptor()), socket);
    }
}

void EmberServer::clientInit(int descriptor, QTcpSocket *socket)
{
    qInfo().noquote() << QStringLiteral("%1|Ember clientInit").arg(descriptor);
    if (clients.contains(descriptor))
        qWarning().noquote() << QStringLiteral("%1|Adding already existing client").arg(descriptor);
    __ClientInfo info;
    info.owner = this;
    info.socket = socket;
    info.descriptor = descriptor;
    info.peer
        = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    info.reader = std::make_shared<GlowReader>();
    info.reader->onParameter
        = [this, descriptor](const GlowContents &p, quint32 fields, const GlowPath &path) {
              const auto it = clients.find(descriptor);
              onParameter(p, fields, path, it == clients.end() ? nullptr : &it.value());
          };
    info.reader->onCommand = [this, descriptor](const GlowCommand &c, const GlowPath &path) {
        const auto it = clients.find(descriptor);
        onCommand(c, path, it == clients.end() ? nullptr : &it.value());
    };
    info.reader->onPackage = [this, descriptor](const QByteArray &package) {
        const auto it = clients.find(descriptor);
        onPackageReceived(package, it == clients.end() ? nullptr : &it.value());
    };
    info.reader->onError
        = [](int code, const char *text) { qWarning("ber error %d: '%s'", code, text); };
    info.ready = true;
    clients.insert(descriptor, info);
    emit emberClientAdded(instanceId,
        tr("Ember+ host: %1 port %2")
            .arg(socket->peerAddress().toString())
            .arg(socket->localPort()));
}

void EmberServer::clientExit(int descriptor)
{
    qInfo().noquote() << QStringLiteral("%1|Ember clientExit").arg(descriptor);
    const auto it = clients.find(descriptor);
    if (it == clients.end()) {
        qWarning().noquote() << QStringLiteral("%1|clientExit unknown client").arg(descriptor);
        return;
    }
    // The record leaves before the socket closes, so that the signals a close sends find
    // nothing to remove again.
    __ClientInfo info = it.value();
    clients.erase(it);
    info.ready = false;
    QTcpSocket *socket = info.socket;
    emit emberClientRemoved(instanceId,
        tr("Ember- host: %1 port %2")
            .arg(info.peer.section(QLatin1Char(':'), 0, -2))
            .arg(socket ? socket->localPort() : listenPort()));
    if (socket) {
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
}

void EmberServer::clientGone(QTcpSocket *socket)
{
    if (!socket)
        return;
    for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
        if (it->socket == socket) {
            const int descriptor = it.key();
            qInfo().noquote() << QStringLiteral("%1|emberSocketClientDisconnected").arg(descriptor);
            clientExit(descriptor);
            return;
        }
    }
}

void EmberServer::emberSocketReadFromClient()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket)
        return;
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty())
        return;
    for (auto it = clients.begin(); it != clients.end(); ++it) {
        if (it->socket == socket) {
            // The reader stays alive while it calls back, even when its consumer leaves.
            const std::shared_ptr<GlowReader> reader = it->reader;
            reader->readBytes(bytes.constData(), bytes.size());
            return;
        }
    }
    qWarning().noquote()
        << QStringLiteral("%1|Read data for unknown cient").arg(socket->socketDescriptor());
}

void EmberServer::emberSocketClientDisconnected()
{
    clientGone(qobject_cast<QTcpSocket *>(sender()));
}

void EmberServer::emberSocketClientError(QAbstractSocket::SocketError err)
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (err != QAbstractSocket::RemoteHostClosedError && socket)
        qWarning().noquote() << "ember Socket Client Error " << err << socket->errorString();
    clientGone(socket);
}

void EmberServer::emberSocketAcceptError(QAbstractSocket::SocketError err)
{
    qWarning().noquote() << "ember Socket Accept Error " << err
                         << (server ? server->errorString() : QString());
}

QString EmberServer::peerOf(int descriptor) const
{
    const auto it = clients.constFind(descriptor);
    return it == clients.cend() ? QString() : it->peer;
}

void EmberServer::onPackageReceived(const QByteArray &package, __ClientInfo *state)
{
    if (!state || !state->socket) {
        qWarning() << "onPackageReceived without valid clientinfo";
        return;
    }
    if (package.size() >= 4 && quint8(package[1]) == s101::kMessageEmber
        && quint8(package[2]) == s101::kCommandKeepAliveRequest)
        state->socket->write(s101::keepAliveResponse(quint8(package[0])));
}

void EmberServer::onCommand(const GlowCommand &command, const GlowPath &path, __ClientInfo *state)
{
    if (!state || !state->socket) {
        qWarning() << "onCommand without valid clientinfo";
        return;
    }
    if (!state->owner)
        return;
    QTcpSocket *socket = state->socket;
    const int descriptor = state->descriptor;
    const auto answerInvocation = [&](bool success) {
        if (command.number == kCommandInvoke && command.hasInvocation && command.invocation.hasId)
            socket->write(
                glowPackage(glowInvocationResult(command.invocation.invocationId, success, {})));
    };
    __SampleNode *element = elementAt(&tree, path);
    if (!element) {
        // A path that names no element exactly acts on nothing.
        qWarning().noquote() << QStringLiteral("%1|onCommand unknown path").arg(instanceId)
                             << pathText(path) << state->peer;
        answerInvocation(false);
        return;
    }
    if (command.number == kCommandInvoke) {
        const bool done = element->kind == kFunction
            && emberRecieveCommand(descriptor, element, command.invocation);
        answerInvocation(done);
        return;
    }
    if (command.number != kCommandGetDirectory)
        return;
    const quint32 f = fieldsOfDirMask(command);
    const auto write = [&](const __SampleNode *e, const GlowPath &at, quint32 fields) {
        switch (e->kind) {
        case kFunction:
            return glowQualifiedFunction(e->contents, fields, at);
        case kParameter:
            return glowQualifiedParameter(e->contents, fields, at);
        default:
            return glowQualifiedNode(e->contents, fields, at);
        }
    };
    QList<QByteArray> elements;
    if (element->kind != kNode) {
        elements << write(element, path, f & element->fields);
    } else if (element->childCount() == 0) {
        elements << glowQualifiedNode(element->contents, 0, path);
    } else {
        for (int i = 0; i < element->childCount(); ++i) {
            const __SampleNode *child = element->child(i);
            // At the top a child goes by its number: a consumer takes a path there as an
            // element below one it knows.
            if (path.isEmpty() && child->kind == kNode)
                elements << glowNumberedNode(child->contents, f & child->fields, i);
            else
                elements << write(child, path + GlowPath { i }, f & child->fields);
        }
    }
    // One package per element; together they form one Glow message.
    for (const QByteArray &package : glowPackages(elements))
        socket->write(package);
    state->browsed.insert(pathText(path));
}

void EmberServer::onParameter(
    const GlowContents &parameter, quint32 fields, const GlowPath &path, __ClientInfo *state)
{
    if (!state || !state->socket) {
        qWarning() << "onParameter without valid clientinfo";
        return;
    }
    if (!state->owner)
        return;
    __SampleNode *element = elementAt(&tree, path);
    if (!element) {
        qWarning().noquote() << QStringLiteral("%1|onParameter unknown path").arg(instanceId)
                             << pathText(path) << state->peer;
        return;
    }
    if (element->kind != kParameter || element->contents.access < kAccessWrite) {
        qWarning().noquote() << QStringLiteral("%1|onParameter is read only").arg(instanceId)
                             << element->contents.identifier << state->peer;
        return;
    }
    if (!(fields & kFieldValue))
        return;
    const GlowValue &value = parameter.value;
    const GlowContents &own = element->contents;
    if (!sameKind(own.value, value)) {
        qWarning().noquote() << QStringLiteral("%1|onParameter wrong value type").arg(instanceId)
                             << own.identifier << int(value.type) << state->peer;
        return;
    }
    if (value.type == ValueType::Integer) {
        qint64 lowest = INT_MIN;
        qint64 highest = INT_MAX;
        if (own.minimum.type == ValueType::Integer)
            lowest = qMax(lowest, own.minimum.integer);
        if (own.maximum.type == ValueType::Integer)
            highest = qMin(highest, own.maximum.integer);
        if (!own.enumeration.isNull()) {
            lowest = qMax<qint64>(lowest, 0);
            highest = qMin<qint64>(highest, own.enumeration.count('\n'));
        }
        if (value.integer < lowest || value.integer > highest) {
            qWarning().noquote()
                << QStringLiteral("%1|onParameter value out of range").arg(instanceId)
                << own.identifier << value.integer << state->peer;
            return;
        }
    }
    // The stored value and the consumers follow what the instance then reports.
    emberRecieveParameter(state->descriptor, element, value);
}

void EmberServer::emberRecieveParameter(
    int descriptor, const __SampleNode *element, const GlowValue &received)
{
    if (element->id < 0) {
        qWarning().noquote()
            << QStringLiteral("%1|emberRecieveParameter is unknown").arg(instanceId)
            << element->contents.identifier;
        return;
    }
    int value = 0;
    QByteArray data;
    valueAndData(received, value, data);
    qInfo().noquote() << QStringLiteral("%1|emberRecieveParameter").arg(descriptor)
                      << element->contents.identifier << value << data << "from"
                      << peerOf(descriptor);
    emit emberSendToInstance(instanceId, element->id, value, data);
}

bool EmberServer::emberRecieveCommand(
    int descriptor, const __SampleNode *element, const GlowInvocation &invocation)
{
    if (element->id < 0) {
        qWarning().noquote() << QStringLiteral("%1|emberRecieveCommand is unknown").arg(instanceId)
                             << element->contents.identifier;
        return false;
    }
    int value = 0;
    QByteArray data;
    if (!invocation.arguments.isEmpty())
        valueAndData(invocation.arguments.first(), value, data);
    // The argument text (call parameters, messages) may carry credentials: only its size is
    // logged.
    qInfo().noquote() << QStringLiteral("%1|emberRecieveCommand").arg(descriptor)
                      << element->contents.identifier << value
                      << QStringLiteral("(%1 bytes)").arg(data.size()) << "from"
                      << peerOf(descriptor);
    emit emberSendToInstance(instanceId, element->id, value, data);
    return true;
}

void EmberServer::emberSendTo(int id, int value, const QByteArray &data)
{
    const GlowPath path { (id >> 24) & 0xFF, (id >> 16) & 0xFF, (id >> 8) & 0xFF };
    __SampleNode *element = elementAt(&tree, path);
    if (!element || element->id != id) {
        qWarning().noquote() << QStringLiteral("%1|SendToEmber unknown parameter").arg(instanceId)
                             << id;
        return;
    }
    if (element->kind != kParameter)
        return;
    GlowValue &stored = element->contents.value;
    switch (stored.type) {
    case ValueType::Integer:
    case ValueType::Enum:
        stored.integer = value;
        break;
    case ValueType::Boolean:
        stored.boolean = value != 0;
        break;
    case ValueType::String:
        stored.text = data;
        break;
    case ValueType::Octets: {
        // The stored length stays; only as many octets as were given are taken.
        const qsizetype n
            = qMin<qsizetype>(qMin<qsizetype>(qMax(value, 0), stored.octets.size()), data.size());
        stored.octets.replace(0, n, data.left(n));
        break;
    }
    default:
        qWarning().noquote()
            << QStringLiteral("%1|SendToEmbe unsupported data type").arg(instanceId)
            << int(stored.type);
        return;
    }
    const QList<QByteArray> packages
        = glowPackages({ glowQualifiedParameter(element->contents, element->fields, path) });
    for (const QByteArray &package : packages)
        clientsSendToBrowsers(path, package);
    if (id == kLiveJitterBuffer) {
        pingValue = value;
        pingTimer->start(kPingMs);
    }
}

void EmberServer::clientsSendToAll(const QByteArray &bytes)
{
    for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
        if (it->ready && it->socket)
            it->socket->write(bytes);
        else
            qWarning().noquote() << QStringLiteral("%1|Ember Client not Ready yet").arg(it.key());
    }
}

void EmberServer::clientsSendToBrowsers(const GlowPath &path, const QByteArray &bytes)
{
    const QString own = pathText(path);
    const QString parent = pathText(path.mid(0, path.size() - 1));
    for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
        if (!it->browsed.contains(own) && !it->browsed.contains(parent))
            continue;
        if (it->ready && it->socket)
            it->socket->write(bytes);
        else
            qWarning().noquote() << QStringLiteral("%1|Ember Client not Ready yet").arg(it.key());
    }
}

void EmberServer::pingClients()
{
    emberSendTo(kLiveJitterBuffer, pingValue, QByteArray());
}
