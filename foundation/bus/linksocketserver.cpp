// The TCP production link: server role, client role with reconnection, frame reading.
#include "foundation/bus/linksocketserver.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <utility>

#include "foundation/bus/ownthread.h"
#include "foundation/log/tracelog.h"

namespace {

constexpr char kServerHost[] = "ServeR";
constexpr int kReconnectDelayMs = 1000;
constexpr int kPingDelayMs = 100;
// Trace level of the server's lines about clients it refuses or drops (that of Qt warnings).
constexpr int kTraceLevel = 2;

bool isAnyAddress(const QHostAddress &address)
{
    return address == QHostAddress(QHostAddress::Any)
        || address == QHostAddress(QHostAddress::AnyIPv4)
        || address == QHostAddress(QHostAddress::AnyIPv6);
}

} // namespace

LinkSocketServer::LinkSocketServer(QObject *parent, const QString &host, int flags,
    const LinkSettings &settings, const QByteArray &key)
    : QObject(parent)
    , m_flags(flags)
    , m_settings(settings)
    , m_key(key)
    , m_requestedHost(host)
{
    setObjectName(QStringLiteral("LinkSocketServer"));
    // Emitted from other threads: queued into the thread the link lives in.
    connect(
        this, &LinkSocketServer::writeToSocketInThread, this, &LinkSocketServer::sendInLinkThread);
    if (flags & OwnThread) {
        connect(
            this, &LinkSocketServer::initClassInThread, this, &LinkSocketServer::onThreadStarted);
        // Keyed before the thread runs: no frame goes out under the wrong key.
        setScramblerKey(!(flags & NoScrambling));
        m_thread = tk::startOwnThread(
            this, parent, host, [this] { onThreadStarted(); }, [this] { onThreadFinished(); });
    } else {
        initClass(host);
        enableEncryption(!(flags & NoScrambling));
    }
}

LinkSocketServer::~LinkSocketServer()
{
    if (m_thread == nullptr)
        shutDown();
    else
        tk::endOwnThread(m_thread, [this] { shutDown(); });
}

void LinkSocketServer::enableEncryption(bool on)
{
    if (tk::queuedToObjectThread(this, [this, on] { enableEncryption(on); }))
        return;
    setScramblerKey(on);
}

void LinkSocketServer::setScramblerKey(bool on)
{
    if (on)
        m_scrambler.setKey(m_key.constData(), size_t(m_key.size()));
    else
        m_scrambler.setKey(nullptr, 0);
}

void LinkSocketServer::setHost(const QString &host)
{
    {
        QMutexLocker locker(&m_requestedHostMutex);
        m_requestedHost = host;
    }
    if (m_thread != nullptr) {
        if (QThread::currentThread() != m_thread)
            m_thread->setObjectName(host);
        emit initClassInThread();
        return;
    }
    if (tk::queuedToObjectThread(this, [this, host] { initClass(host); }))
        return;
    initClass(host);
}

void LinkSocketServer::onThreadStarted()
{
    QString host;
    {
        QMutexLocker locker(&m_requestedHostMutex);
        host = m_requestedHost;
    }
    initClass(host);
}

void LinkSocketServer::onThreadFinished()
{
    shutDown();
}

void LinkSocketServer::initClass(const QString &requestedHost)
{
    if (m_connectTimer == nullptr) {
        // One timer per purpose: a new schedule replaces a pending one instead of adding a call.
        m_connectTimer = new QTimer(this);
        m_connectTimer->setSingleShot(true);
        connect(m_connectTimer, &QTimer::timeout, this, &LinkSocketServer::ConnectToServer);
        m_pingTimer = new QTimer(this);
        m_pingTimer->setSingleShot(true);
        connect(m_pingTimer, &QTimer::timeout, this, &LinkSocketServer::ping);
    }

    if (requestedHost.isEmpty()) {
        if (!m_host.isEmpty())
            leaveCurrentHost();
        return;
    }
    const bool serverMode = requestedHost == QLatin1String(kServerHost);
    QString host = requestedHost;
    if (serverMode) {
        host = isAnyAddress(m_settings.listenAddress) ? QStringLiteral("127.0.0.1")
                                                      : m_settings.listenAddress.toString();
    }
    if (host == m_host && serverMode == m_serverMode)
        return;
    if (!m_host.isEmpty())
        leaveCurrentHost();

    m_host = host;
    m_serverMode = serverMode;
    m_ownId = 0;
    qInfo("LinkSocketServer %s", qPrintable(m_host));
    if (serverMode) {
        launchServer();
        return;
    }
    if (m_clientSocket == nullptr) {
        QTcpSocket *socket = new QTcpSocket(this);
        m_clientSocket = socket;
        connect(socket, &QTcpSocket::connected, this, &LinkSocketServer::serverConnected);
        connect(socket, &QTcpSocket::disconnected, this,
            [this, socket] { serverDisconnected(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError error) { connectionError(socket, error); });
        connect(socket, &QTcpSocket::readyRead, this, &LinkSocketServer::readFromServer);
    }
    m_connectTimer->start(kReconnectDelayMs);
}

void LinkSocketServer::releaseClientSocket()
{
    if (m_clientSocket == nullptr)
        return;
    QTcpSocket *socket = m_clientSocket;
    m_clientSocket = nullptr;
    m_readBuffer.clear();
    ++m_readGeneration;
    m_expectingId = true;
    // Its last "serverlost" still comes; its bytes no longer count.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->disconnectFromHost();
    socket->deleteLater();
}

void LinkSocketServer::leaveServer()
{
    if (tk::queuedToObjectThread(this, [this] { leaveServer(); }))
        return;
    leaveCurrentHost();
}

void LinkSocketServer::leaveCurrentHost()
{
    m_host.clear();
    m_serverMode = false;
    if (m_connectTimer != nullptr)
        m_connectTimer->stop();
    releaseClientSocket();
    killServer(); // server mode ends with the host that selected it
}

void LinkSocketServer::shutDown()
{
    m_host.clear();
    delete m_connectTimer;
    m_connectTimer = nullptr;
    delete m_pingTimer;
    m_pingTimer = nullptr;
    if (m_clientSocket != nullptr) {
        disconnect(m_clientSocket, nullptr, this, nullptr);
        m_clientSocket->flush();
        m_clientSocket->abort();
        delete m_clientSocket;
        m_clientSocket = nullptr;
    }
    for (Client &client : m_clients) {
        if (client.socket != nullptr)
            disconnect(client.socket, nullptr, this, nullptr);
    }
    killServer();
}

void LinkSocketServer::delayedConnectToServer()
{
    if (m_connectTimer != nullptr)
        m_connectTimer->start(kReconnectDelayMs);
}

void LinkSocketServer::ConnectToServer()
{
    if (isConnectedToServer() || m_clientSocket == nullptr || m_host.isEmpty())
        return;
    m_clientSocket->abort();
    m_readBuffer.clear();
    ++m_readGeneration;
    m_expectingId = true;
    m_clientSocket->connectToHost(
        m_host, m_settings.port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

bool LinkSocketServer::isConnectedToServer() const
{
    return m_clientSocket != nullptr && m_clientSocket->state() == QAbstractSocket::ConnectedState
        && m_clientSocket->peerName() == m_host;
}

void LinkSocketServer::serverConnected()
{
    m_droppingReported = false;
    emit connectedToServer();
}

void LinkSocketServer::serverDisconnected(QTcpSocket *socket)
{
    if (socket == m_clientSocket) {
        m_readBuffer.clear();
        ++m_readGeneration;
        m_expectingId = true;
    }
    QPointer<LinkSocketServer> self(this);
    emit dataFromServer(QByteArrayLiteral("serverlost"), 0);
    if (!self)
        return;
    if (!m_host.isEmpty() && !m_serverMode)
        delayedConnectToServer();
}

void LinkSocketServer::connectionError(QTcpSocket *socket, QAbstractSocket::SocketError error)
{
    if (socket != m_clientSocket)
        return; // a released socket
    // A refused connection and an unknown host only mean that the server is not there yet.
    if (error != QAbstractSocket::ConnectionRefusedError
        && error != QAbstractSocket::HostNotFoundError) {
        qWarning() << "LinkSocketServer::connectionError" << error << socket->state();
    }
    const QAbstractSocket::SocketState state = socket->state();
    if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ConnectingState
        || state == QAbstractSocket::HostLookupState)
        delayedConnectToServer();
}

void LinkSocketServer::readFromServer()
{
    if (m_clientSocket == nullptr)
        return;
    QPointer<LinkSocketServer> self(this);
    m_readBuffer += m_clientSocket->readAll();
    const quint64 generation = m_readGeneration;
    qsizetype pos = 0;
    for (;;) {
        const tk::BusFrameParse parse
            = tk::parseBusFrame(m_readBuffer.constData() + pos, m_readBuffer.size() - pos);
        if (parse.status == tk::BusFrameParse::Status::Incomplete)
            break;
        if (parse.status == tk::BusFrameParse::Status::Malformed) {
            qWarning("LinkSocketServer reads an impossible frame header from the server (size "
                     "%d): reconnecting",
                parse.size);
            m_readBuffer.clear();
            ++m_readGeneration;
            m_expectingId = true;
            m_clientSocket->abort();
            return;
        }
        pos += parse.consumed;
        const tk::BusFrame &frame = parse.frame;
        // Whatever becomes of it, the first frame of the connection has come.
        const bool firstFrame = m_expectingId;
        m_expectingId = false;
        if (frame.payload.isEmpty()) {
            qWarning("LinkSocketServer reading 0 bytes %u %u", unsigned(frame.sender),
                unsigned(frame.destination));
            continue;
        }
        if (!tk::busFrameAccepted(frame, m_ownId.load()))
            continue;
        const std::optional<QByteArray> message = tk::openBusPayload(m_scrambler, frame.payload);
        if (!message) {
            qWarning("LinkSocketServer drops a frame of %lld bytes from the server that fails "
                     "the check",
                qlonglong(frame.payload.size()));
            continue;
        }
        if (message->startsWith('_')) {
            if (firstFrame)
                handleServerMessage(*message, frame.sender);
            else if (message->contains("_passid"))
                qWarning("LinkSocketServer ignores a \"_passid\" after the first frame of the "
                         "connection");
        } else
            emit dataFromServer(*message, frame.sender);
        if (!self || generation != m_readGeneration)
            return;
    }
    m_readBuffer.remove(0, pos);
}

void LinkSocketServer::handleServerMessage(const QByteArray &payload, quint16 sender)
{
    Q_UNUSED(sender);
    if (!payload.contains("_passid"))
        return;
    const qsizetype equals = payload.indexOf('=');
    const QByteArray number = equals < 0 ? QByteArray() : payload.mid(equals + 1).split('=').at(0);
    bool ok = false;
    const quint16 id = number.toUShort(&ok);
    m_ownId = ok ? id : 0;
    m_pingTimer->start(kPingDelayMs);
    emit idAssigned(m_ownId.load());
}

void LinkSocketServer::ping()
{
    sendDataTo(0, QByteArrayLiteral("pingrequest"));
}

void LinkSocketServer::sendDataTo(quint16 index, const QString &text)
{
    sendDataTo(index, text.toLocal8Bit());
}

void LinkSocketServer::sendDataTo(quint16 index, const QByteArray &bytes)
{
    if (QThread::currentThread() != thread()) {
        // The slot list and the sockets belong to the link thread: the index is resolved there.
        emit writeToSocketInThread(index, bytes);
        return;
    }
    sendInLinkThread(index, bytes);
}

void LinkSocketServer::sendInLinkThread(quint16 index, const QByteArray &bytes)
{
    if (m_clientSocket != nullptr && m_clientSocket->state() == QAbstractSocket::ConnectedState) {
        writeToSocket(m_clientSocket, bytes, true, index);
        return;
    }
    if (m_server != nullptr) {
        if (index == 0 || index > m_clients.size())
            return;
        QTcpSocket *client = m_clients[index - 1].socket;
        if (client != nullptr)
            writeToSocket(client, bytes, true, index);
        return;
    }
    if (!m_serverMode && !m_droppingReported) {
        qInfo("LinkSocketServer is not connected: messages are dropped until it is");
        m_droppingReported = true;
    }
}

void LinkSocketServer::writeToSocket(
    QTcpSocket *socket, const QByteArray &bytes, bool framed, quint16 destination)
{
    // Only sockets the link still holds: a queued call may name one that has gone since.
    if (socket == nullptr || (socket != m_clientSocket && slotOf(socket) < 0) || !socket->isValid())
        return;
    if (framed) {
        const QByteArray frame = tk::sealedBusFrame(
            "LinkSocketServer", m_scrambler, destination, m_ownId.load(), bytes);
        if (frame.isEmpty())
            return;
        socket->write(frame);
    } else {
        socket->write(bytes);
    }
    socket->flush();
    if (socket != m_clientSocket && socket->bytesToWrite() > kMaxQueuedBytes) {
        TraceL(kTraceLevel, "LinkSocketServer client %d dropped: write buffer over %lld bytes",
            slotOf(socket) + 1, qlonglong(kMaxQueuedBytes));
        dropClient(socket);
    }
}

void LinkSocketServer::launchServer()
{
    if (m_server != nullptr) {
        if (m_server->errorString().isEmpty())
            return;
        qWarning("launchServer error %s", qPrintable(m_server->errorString()));
        killServer();
    }
    auto *server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, &LinkSocketServer::serverNewConnection);
    if (server->listen(m_settings.listenAddress, m_settings.port)) {
        m_server = server;
        m_serving = true;
        m_serverPort = server->serverPort();
        // Queued: set up from the constructor, the link has no listeners yet.
        QMetaObject::invokeMethod(
            this, [this] { emit connectedToServer(); }, Qt::QueuedConnection);
        return;
    }
    qWarning("launchServer listen error %s", qPrintable(server->errorString()));
    const bool inUse = server->serverError() == QAbstractSocket::AddressInUseError;
    delete server;
    if (inUse) {
        // Another process on this machine serves the port: become its client.
        const QString localServer = m_host;
        m_host.clear();
        m_serverMode = false;
        initClass(localServer);
    }
}

void LinkSocketServer::killServer()
{
    if (m_server == nullptr)
        return;
    m_server->close();
    // Server mode has ended: its clients go too (with "clientlost" unless shutting down).
    for (int i = 0; i < m_clients.size(); ++i) {
        if (QTcpSocket *client = m_clients[i].socket)
            client->abort();
    }
    m_clients.clear();
    delete m_server; // with the client sockets, its children
    m_server = nullptr;
    m_serving = false;
    m_serverPort = 0;
}

bool LinkSocketServer::peerAllowed(const QHostAddress &peer) const
{
    if (m_settings.allowedPeers.isEmpty())
        return true;
    for (const QHostAddress &allowed : m_settings.allowedPeers) {
        if (peer.isEqual(allowed, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

void LinkSocketServer::serverNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (!peerAllowed(socket->peerAddress())) {
            qWarning("LinkSocketServer refuses a connection from %s: not a configured peer",
                qPrintable(socket->peerAddress().toString()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (clientCount() >= kMaxClients) {
            TraceL(kTraceLevel,
                "LinkSocketServer refuses a connection from %s: %d clients are "
                "connected",
                qPrintable(socket->peerAddress().toString()), kMaxClients);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kReadChunkBytes);
        connect(socket, &QTcpSocket::disconnected, this,
            [this, socket] { clientDisconnected(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError error) { clientError(socket, error); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFromClient(socket); });

        int slot = slotOf(nullptr);
        if (slot < 0) {
            slot = int(m_clients.size());
            m_clients.append(Client());
        }
        m_clients[slot].socket = socket;
        m_clients[slot].pending.clear();
        writeToSocket(socket, "_passid=" + QByteArray::number(slot + 1), true, 0);
    }
}

int LinkSocketServer::clientCount() const
{
    int count = 0;
    for (const Client &client : m_clients) {
        if (client.socket != nullptr)
            ++count;
    }
    return count;
}

qint64 LinkSocketServer::queuedBytesTo(quint16 id) const
{
    if (id == 0 || id > m_clients.size() || m_clients[id - 1].socket == nullptr)
        return -1;
    return m_clients[id - 1].socket->bytesToWrite();
}

int LinkSocketServer::slotOf(const QTcpSocket *socket) const
{
    for (int i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].socket == socket)
            return i;
    }
    return -1;
}

void LinkSocketServer::clientDisconnected(QTcpSocket *socket)
{
    QPointer<LinkSocketServer> self(this);
    for (int i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].socket != socket)
            continue;
        m_clients[i].socket = nullptr;
        m_clients[i].pending.clear();
        emit dataFromServer(QByteArrayLiteral("clientlost"), quint16(i + 1));
        if (!self)
            return;
    }
    socket->deleteLater();
}

void LinkSocketServer::dropClient(QTcpSocket *socket)
{
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // Frees the slot, reports "clientlost" and releases the socket.
    clientDisconnected(socket);
}

void LinkSocketServer::clientError(QTcpSocket *socket, QAbstractSocket::SocketError error)
{
    if (error != QAbstractSocket::RemoteHostClosedError)
        clientDisconnected(socket);
}

void LinkSocketServer::readFromClient(QTcpSocket *socket)
{
    const int slot = slotOf(socket);
    if (slot < 0 || socket == nullptr)
        return;
    QPointer<LinkSocketServer> self(this);
    const auto id = quint16(slot + 1);
    m_clients[slot].pending += socket->readAll();
    qsizetype pos = 0;
    for (;;) {
        const QByteArray &pending = m_clients[slot].pending;
        const tk::BusFrameParse parse
            = tk::parseBusFrame(pending.constData() + pos, pending.size() - pos);
        if (parse.status == tk::BusFrameParse::Status::Incomplete)
            break;
        if (parse.status == tk::BusFrameParse::Status::Malformed || parse.frame.payload.isEmpty()) {
            qWarning("LinkSocketServer closes the connection of client %u: a frame header with "
                     "size %d (a frame carries 1 to %d bytes)",
                unsigned(id), parse.size, tk::kBusFrameMaxSize);
            m_clients[slot].pending.clear();
            socket->abort();
            return;
        }
        pos += parse.consumed;
        tk::BusFrame frame = parse.frame;
        // The sender is the connection the frame came on, whatever the frame says.
        frame.sender = id;
        if (!tk::busFrameAccepted(frame, 0))
            continue;
        const std::optional<QByteArray> message = tk::openBusPayload(m_scrambler, frame.payload);
        if (!message) {
            qWarning("LinkSocketServer drops a frame of %lld bytes from client %u that fails the "
                     "check",
                qlonglong(frame.payload.size()), unsigned(id));
            continue;
        }
        // Internal words go from the server to its clients only.
        if (message->startsWith('_'))
            continue;
        emit dataFromServer(*message, id);
        // A user's slot may have deleted the link or ended server mode.
        if (!self || slotOf(socket) != slot)
            return;
    }
    m_clients[slot].pending.remove(0, pos);
}
