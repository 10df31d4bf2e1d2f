// The local message bus: member connection, hub election and takeover, whole-frame relay.
#include "foundation/bus/multicastsocketserver.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <utility>

#include "foundation/bus/ownthread.h"
#include "foundation/log/tracelog.h"

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

constexpr int kShortDelayMs = 100;
constexpr int kLongDelayMs = 1000;
constexpr int kPingDelayMs = 100;
// How long a would-be hub waits for another process that is taking the hub at the same time,
// and for a hub to answer the probe.
constexpr int kHostLockWaitMs = 1000;
constexpr int kProbeWaitMs = 500;
// Trace level of the hub's lines about members it refuses or drops (that of Qt warnings).
constexpr int kTraceLevel = 2;

// True when the process at the other end of socket runs as the same user as this one.
bool peerIsSameUser(QLocalSocket *socket, long *peerUid)
{
#if defined(Q_OS_LINUX)
    struct ucred credentials
    { };
    socklen_t length = sizeof credentials;
    if (::getsockopt(
            int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length)
        != 0)
        return false;
    *peerUid = long(credentials.uid);
    return credentials.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socket->socketDescriptor()), &uid, &gid) != 0)
        return false;
    *peerUid = long(uid);
    return uid == ::geteuid();
#else
    Q_UNUSED(socket);
    *peerUid = -1;
    return true; // the socket's access option is the only guard here
#endif
}

} // namespace

MultiCastSocketServer::MultiCastSocketServer(
    QObject *parent, const QString &name, int flags, const QByteArray &key)
    : QObject(parent)
    , m_flags(flags)
    , m_key(key)
{
    if (flags & OwnThread) {
        // Keyed before the thread runs: no frame goes out under the wrong key.
        setScramblerKey(!(flags & NoScrambling));
        m_thread = tk::startOwnThread(
            this, parent, name, [this] { onThreadStarted(); }, [this] { shutDown(); });
    } else {
        initClass(name);
        enableEncryption(!(flags & NoScrambling));
    }
}

MultiCastSocketServer::~MultiCastSocketServer()
{
    if (m_thread == nullptr)
        shutDown();
    else
        tk::endOwnThread(m_thread, [this] { shutDown(); });
}

void MultiCastSocketServer::onThreadStarted()
{
    initClass(QThread::currentThread()->objectName());
}

void MultiCastSocketServer::initClass(const QString &name)
{
    m_ownSocket = new QLocalSocket(this);
    m_ownId = 0;
    connect(m_ownSocket, &QLocalSocket::connected, this, &MultiCastSocketServer::serverConnected);
    connect(
        m_ownSocket, &QLocalSocket::disconnected, this, &MultiCastSocketServer::serverDisconnected);
    connect(
        m_ownSocket, &QLocalSocket::errorOccurred, this, &MultiCastSocketServer::connectionError);
    connect(m_ownSocket, &QLocalSocket::readyRead, this, &MultiCastSocketServer::readFromServer);

    // One timer per purpose: a new schedule replaces a pending one instead of adding a call.
    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &MultiCastSocketServer::ConnectToServer);
    m_pingTimer = new QTimer(this);
    m_pingTimer->setSingleShot(true);
    connect(m_pingTimer, &QTimer::timeout, this, &MultiCastSocketServer::ping);

    setPipeName(name);
}

void MultiCastSocketServer::enableEncryption(bool on)
{
    if (tk::queuedToObjectThread(this, [this, on] { enableEncryption(on); }))
        return;
    setScramblerKey(on);
}

void MultiCastSocketServer::setScramblerKey(bool on)
{
    if (on)
        m_scrambler.setKey(m_key.constData(), size_t(m_key.size()));
    else
        m_scrambler.setKey(nullptr, 0);
}

void MultiCastSocketServer::setPipeName(const QString &name)
{
    if (tk::queuedToObjectThread(this, [this, name] { setPipeName(name); }))
        return;
    if (name.isEmpty()) {
        qWarning("MultiCastSocketServer empty pipename error");
        return;
    }
    const QString socketName = tk::busSocketName(name, m_key);
    if (socketName == m_name)
        return;
    if (!m_name.isEmpty()) {
        writeToSocket(m_ownSocket, QByteArrayLiteral("newname"), true, 0);
        return;
    }
    m_name = socketName;
    delayedConnectToServer();
}

void MultiCastSocketServer::leaveServer()
{
    if (tk::queuedToObjectThread(this, [this] { leaveServer(); }))
        return;
    m_name.clear();
    if (m_connectTimer != nullptr)
        m_connectTimer->stop();
    if (m_ownSocket != nullptr)
        m_ownSocket->disconnectFromServer();
    killServer();
}

void MultiCastSocketServer::shutDown()
{
    m_name.clear();
    delete m_connectTimer;
    m_connectTimer = nullptr;
    delete m_pingTimer;
    m_pingTimer = nullptr;
    if (m_ownSocket != nullptr) {
        disconnect(m_ownSocket, nullptr, this, nullptr);
        // Lets a last message out before the connection ends.
        m_ownSocket->flush();
        m_ownSocket->abort();
        delete m_ownSocket;
        m_ownSocket = nullptr;
    }
    killServer();
}

int MultiCastSocketServer::reconnectDelayMs() const
{
    // The member that joined the current hub first (id 2) comes back first and takes over.
    return (m_ownId.load() & ~2u) == 0 ? kShortDelayMs : kLongDelayMs;
}

void MultiCastSocketServer::delayedConnectToServer()
{
    if (m_connectTimer != nullptr)
        m_connectTimer->start(reconnectDelayMs());
}

void MultiCastSocketServer::ConnectToServer()
{
    if (m_name.isEmpty() || m_ownSocket == nullptr || isConnectedToServer())
        return;
    m_ownSocket->abort();
    m_readBuffer.clear();
    ++m_readGeneration;
    m_expectingId = true;
    m_ownSocket->connectToServer(m_name, QIODevice::ReadWrite);
}

bool MultiCastSocketServer::isConnectedToServer() const
{
    return m_ownSocket != nullptr && m_ownSocket->state() == QLocalSocket::ConnectedState
        && m_ownSocket->serverName() == m_name;
}

bool MultiCastSocketServer::flushPending(int timeoutMs)
{
    if (!isConnectedToServer())
        return false;
    QDeadlineTimer deadline(timeoutMs);
    while (m_ownSocket->bytesToWrite() > 0) {
        if (deadline.hasExpired()
            || !m_ownSocket->waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

void MultiCastSocketServer::serverConnected()
{
    m_droppingReported = false;
    emit connectedToServer();
}

void MultiCastSocketServer::serverDisconnected()
{
    m_readBuffer.clear();
    ++m_readGeneration;
    m_expectingId = true;
    QPointer<MultiCastSocketServer> self(this);
    emit dataFromServer(QByteArrayLiteral("serverlost"), 1);
    if (!self)
        return;
    if (m_name.isEmpty())
        return;
    if (m_hub == nullptr) {
        qInfo("serverDisconnected %lld", qlonglong(m_ownSocket->socketDescriptor()));
        delayedConnectToServer();
    } else if (m_hub->isListening()) {
        // The own hub is still there (it dropped this member): join it again.
        m_connectTimer->start(kShortDelayMs);
    }
}

void MultiCastSocketServer::connectionError(QLocalSocket::LocalSocketError error)
{
    // A refused connection and a missing server only mean that no hub is there.
    if (error != QLocalSocket::ConnectionRefusedError
        && error != QLocalSocket::ServerNotFoundError) {
        qWarning() << "MultiCastSocketServer::connectionError" << error << m_ownSocket->state();
    }
    const QLocalSocket::LocalSocketState state = m_ownSocket->state();
    if (state == QLocalSocket::UnconnectedState || state == QLocalSocket::ConnectingState)
        launchServer();
}

void MultiCastSocketServer::readFromServer()
{
    QPointer<MultiCastSocketServer> self(this);
    m_readBuffer += m_ownSocket->readAll();
    const quint64 generation = m_readGeneration;
    qsizetype pos = 0;
    for (;;) {
        const tk::BusFrameParse parse
            = tk::parseBusFrame(m_readBuffer.constData() + pos, m_readBuffer.size() - pos);
        if (parse.status == tk::BusFrameParse::Status::Incomplete)
            break;
        if (parse.status == tk::BusFrameParse::Status::Malformed) {
            // Nothing after an impossible header can be trusted: start a fresh connection.
            qWarning("MultiCastSocketServer reads an impossible frame header from the hub (size "
                     "%d): reconnecting",
                parse.size);
            m_readBuffer.clear();
            ++m_readGeneration;
            m_expectingId = true;
            m_ownSocket->abort();
            return;
        }
        pos += parse.consumed;
        deliverFrame(parse.frame);
        // A user's slot may have deleted the bus or left the hub.
        if (!self || generation != m_readGeneration)
            return;
        m_expectingId = false;
    }
    m_readBuffer.remove(0, pos);
}

void MultiCastSocketServer::deliverFrame(const tk::BusFrame &frame)
{
    if (frame.payload.isEmpty()) {
        qWarning("MultiCastSocketServer reading 0 bytes %u %u", unsigned(frame.sender),
            unsigned(frame.destination));
        return;
    }
    if (!tk::busFrameAccepted(frame, m_ownId.load()))
        return;
    const std::optional<QByteArray> message = tk::openBusPayload(m_scrambler, frame.payload);
    if (!message) {
        qWarning("MultiCastSocketServer drops a frame of %lld bytes from member %u that fails "
                 "the check",
            qlonglong(frame.payload.size()), unsigned(frame.sender));
        return;
    }
    if (message->startsWith('_')) {
        handleServerMessage(*message, frame.sender);
        return;
    }
    emit dataFromServer(*message, frame.sender);
}

void MultiCastSocketServer::handleServerMessage(const QByteArray &payload, quint16 sender)
{
    if (!payload.contains("_passid"))
        return;
    if (!m_expectingId) {
        // The hub's "_passid" is the first frame of a connection; any later one is a member's.
        qWarning("MultiCastSocketServer ignores a \"_passid\" from member %u: the id comes with "
                 "the first frame of a connection",
            unsigned(sender));
        return;
    }
    const qsizetype equals = payload.indexOf('=');
    const QByteArray number = equals < 0 ? QByteArray() : payload.mid(equals + 1).split('=').at(0);
    bool ok = false;
    const quint16 id = number.toUShort(&ok);
    m_ownId = ok ? id : 0;
    m_pingTimer->start(kPingDelayMs);
    emit idAssigned(m_ownId.load());
}

void MultiCastSocketServer::ping()
{
    broadcastData(QByteArrayLiteral("pingrequest"));
}

void MultiCastSocketServer::broadcastData(const QString &text)
{
    sendFrame(0, text.toLocal8Bit());
}

void MultiCastSocketServer::broadcastData(const QByteArray &bytes)
{
    sendFrame(0, bytes);
}

void MultiCastSocketServer::sendDataTo(quint16 id, const QString &text)
{
    sendFrame(id, text.toLocal8Bit());
}

void MultiCastSocketServer::sendDataTo(quint16 id, const QByteArray &bytes)
{
    sendFrame(id, bytes);
}

void MultiCastSocketServer::sendFrame(quint16 destination, const QByteArray &bytes)
{
    if (tk::queuedToObjectThread(
            this, [this, destination, bytes] { sendFrame(destination, bytes); }))
        return;
    if (!isConnectedToServer()) {
        if (!m_droppingReported) {
            qInfo("MultiCastSocketServer is not connected: messages are dropped until it is");
            m_droppingReported = true;
        }
        return;
    }
    writeToSocket(m_ownSocket, bytes, true, destination);
}

void MultiCastSocketServer::writeToSocket(
    QLocalSocket *socket, const QByteArray &bytes, bool framed, quint16 destination)
{
    if (socket == nullptr || !socket->isValid())
        return;
    if (framed) {
        const QByteArray frame = tk::sealedBusFrame(
            "MultiCastSocketServer", m_scrambler, destination, m_ownId.load(), bytes);
        if (frame.isEmpty())
            return;
        socket->write(frame);
    } else {
        socket->write(bytes);
    }
    socket->flush();
}

void MultiCastSocketServer::launchServer()
{
    if (m_hub != nullptr) {
        if (m_hub->errorString().isEmpty())
            return;
        qWarning("launchServer error %s", qPrintable(m_hub->errorString()));
        killServer();
    }
    if (m_flags & MemberOnly) {
        m_connectTimer->start(kLongDelayMs);
        return;
    }
    if (m_name.isEmpty())
        return;

    // Every would-be hub of this name takes the lock before it looks for a live hub, so that
    // two processes never both listen (a listen with access options replaces a socket file
    // that is there, even a live one).
    QLockFile lock(QDir(QDir::tempPath()).filePath(m_name + QLatin1String(".lock")));
    if (!lock.tryLock(kHostLockWaitMs)) {
        qInfo("MultiCastSocketServer waits for another process that is taking the hub");
        delayedConnectToServer();
        return;
    }
    if (hubAnswers()) {
        delayedConnectToServer();
        return;
    }
    // No hub answers: a socket file there was left by a hub that crashed.
    QLocalServer::removeServer(m_name);

    auto *hub = new QLocalServer(this);
    hub->setSocketOptions(QLocalServer::UserAccessOption);
    connect(hub, &QLocalServer::newConnection, this, &MultiCastSocketServer::serverNewConnection);
    if (!hub->listen(m_name)) {
        qWarning("launchServer listen error %s", qPrintable(hub->errorString()));
        delete hub;
        m_connectTimer->start(kLongDelayMs);
        return;
    }
    m_hub = hub;
    m_hosting = true;
    // The hosting process joins its own hub as a member.
    m_connectTimer->start(kShortDelayMs);
}

bool MultiCastSocketServer::hubAnswers() const
{
    QLocalSocket probe;
    probe.connectToServer(m_name, QIODevice::ReadWrite);
    const bool answered = probe.waitForConnected(kProbeWaitMs);
    probe.abort();
    return answered;
}

void MultiCastSocketServer::killServer()
{
    if (m_hub == nullptr)
        return;
    for (Member &member : m_members) {
        if (member.socket == nullptr)
            continue;
        disconnect(member.socket, nullptr, this, nullptr);
        member.socket->flush();
        member.socket->abort();
        // A child of the hub: deleted with it below.
    }
    m_members.clear();
    m_hub->close();
    delete m_hub;
    m_hub = nullptr;
    m_hosting = false;
}

void MultiCastSocketServer::serverNewConnection()
{
    while (QLocalSocket *socket = m_hub->nextPendingConnection()) {
        long peerUid = -1;
        if (!peerIsSameUser(socket, &peerUid)) {
            qWarning(
                "MultiCastSocketServer refuses a connection of another user (uid %ld)", peerUid);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (memberCount() >= kMaxMembers) {
            TraceL(kTraceLevel,
                "MultiCastSocketServer refuses a connection: %d members are connected",
                kMaxMembers);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kReadChunkBytes);
        connect(socket, &QLocalSocket::disconnected, this,
            [this, socket] { clientDisconnected(socket); });
        connect(socket, &QLocalSocket::errorOccurred, this,
            [this, socket](QLocalSocket::LocalSocketError error) { clientError(socket, error); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFromClient(socket); });

        int slot = slotOf(nullptr);
        if (slot < 0) {
            slot = int(m_members.size());
            m_members.append(Member());
        }
        m_members[slot].socket = socket;
        m_members[slot].pending.clear();
        const QByteArray passId = "_passid=" + QByteArray::number(slot + 1);
        writeToSocket(socket, passId, true, 0);
    }
}

int MultiCastSocketServer::memberCount() const
{
    int count = 0;
    for (const Member &member : m_members) {
        if (member.socket != nullptr)
            ++count;
    }
    return count;
}

qint64 MultiCastSocketServer::queuedBytesTo(quint16 id) const
{
    if (id == 0 || id > m_members.size() || m_members[id - 1].socket == nullptr)
        return -1;
    return m_members[id - 1].socket->bytesToWrite();
}

int MultiCastSocketServer::slotOf(const QLocalSocket *socket) const
{
    for (int i = 0; i < m_members.size(); ++i) {
        if (m_members[i].socket == socket)
            return i;
    }
    return -1;
}

void MultiCastSocketServer::clientDisconnected(QLocalSocket *socket)
{
    for (Member &member : m_members) {
        if (member.socket == socket) {
            member.socket = nullptr;
            member.pending.clear();
        }
    }
    socket->deleteLater();
}

void MultiCastSocketServer::clientError(QLocalSocket *socket, QLocalSocket::LocalSocketError error)
{
    if (error == QLocalSocket::PeerClosedError)
        return;
    qWarning() << "MultiCastSocketServer::clientError" << error;
    clientDisconnected(socket);
}

void MultiCastSocketServer::readFromClient(QLocalSocket *socket)
{
    const int slot = slotOf(socket);
    if (slot < 0 || socket == nullptr)
        return;
    const qint64 available = socket->bytesAvailable();
    if (available <= 0)
        return;
    QByteArray &pending = m_members[slot].pending;
    const qsizetype oldSize = pending.size();
    pending.resize(oldSize + qsizetype(available));
    const qint64 got = socket->read(pending.data() + oldSize, available);
    if (got < 0) {
        pending.resize(oldSize);
        qWarning("readFromClient Socket assert %s", qPrintable(socket->errorString()));
        return;
    }
    pending.resize(oldSize + qsizetype(got));

    // Whole frames only, each with the sender id of the connection it came on.
    const auto id = quint16(slot + 1);
    QByteArray frames;
    qsizetype pos = 0;
    for (;;) {
        const tk::BusFrameParse parse
            = tk::parseBusFrame(pending.constData() + pos, pending.size() - pos);
        if (parse.status == tk::BusFrameParse::Status::Incomplete)
            break;
        if (parse.status == tk::BusFrameParse::Status::Malformed || parse.frame.payload.isEmpty()) {
            qWarning("MultiCastSocketServer closes the connection of member %u: a frame header "
                     "with size %d (a frame carries 1 to %d bytes)",
                unsigned(id), parse.size, tk::kBusFrameMaxSize);
            dropMember(slot);
            relay(frames);
            return;
        }
        const qsizetype start = frames.size();
        frames.append(pending.constData() + pos, parse.consumed);
        tk::setBusFrameSender(frames.data() + start, id);
        pos += parse.consumed;
    }
    pending.remove(0, pos);
    // Last: relaying may drop this member too.
    relay(frames);
}

void MultiCastSocketServer::relay(const QByteArray &frames)
{
    if (frames.isEmpty())
        return;
    // By index: a failing write may clear a slot on the way.
    for (int i = 0; i < m_members.size(); ++i) {
        QLocalSocket *member = m_members[i].socket;
        if (member == nullptr || !member->isValid())
            continue;
        member->write(frames);
        member->flush();
        if (m_members[i].socket == member && member->bytesToWrite() > kMaxQueuedBytes) {
            TraceL(kTraceLevel,
                "MultiCastSocketServer member %d dropped: write buffer over %lld bytes", i + 1,
                qlonglong(kMaxQueuedBytes));
            dropMember(i);
        }
    }
}

void MultiCastSocketServer::dropMember(int slot)
{
    QLocalSocket *socket = m_members[slot].socket;
    m_members[slot] = Member();
    if (socket == nullptr)
        return;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}
