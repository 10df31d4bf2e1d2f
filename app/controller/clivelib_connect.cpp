// Connection set-up and tear-down by protocol, the destination parser, the sockets of direct
// connections, the audio start for a connection and the dial-pad call user.
#include <QCoreApplication>
#include <QDnsLookup>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QTimer>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/controllertext.h"

namespace {

constexpr int kDefaultPort = 5004;
// Ports tried at most when looking for a free one (steps of 2 or 4), so a bind address that is
// not local cannot keep the connect looping.
constexpr int kMaxPortAttempts = 2000;

using controllertext::fixedText;
using controllertext::trq;

// A decimal port: 0 when it is not a number or does not fit an int.
int portOf(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

bool isRtpFamily(int p)
{
    return p == 32 || p == 35 || p == 36 || p == 38 || p == 40 || p == 41 || p == 47;
}

bool isScProtocol(int p)
{
    return p == 38 || p == 41 || p == 44;
}

// Copies text into a fixed field, emptying the field when it does not fit.
void copyField(char *field, size_t size, const QByteArray &text)
{
    if (static_cast<size_t>(text.size()) >= size) {
        field[0] = 0;
        return;
    }
    std::memcpy(field, text.constData(), static_cast<size_t>(text.size()));
    field[text.size()] = 0;
}

bool defaultSrvLookup(const QString &name, QString *target, int *port)
{
    QDnsLookup lookup(QDnsLookup::SRV, name);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&lookup, &QDnsLookup::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    lookup.lookup();
    timer.start(5000);
    if (!lookup.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    target->clear();
    *port = 0;
    if (!lookup.isFinished())
        return true; // no answer in time: the name is resolved as it stands
    if (lookup.error() != QDnsLookup::NoError && lookup.error() != QDnsLookup::NotFoundError)
        return false;
    const QList<QDnsServiceRecord> records = lookup.serviceRecords();
    if (!records.isEmpty()) {
        *target = records.first().target();
        if (target->endsWith(QLatin1Char('.')))
            target->chop(1);
        *port = records.first().port();
    }
    return true;
}

} // namespace

void CLiveLib::setCallForward(
    bool on, const QString &connectTarget, const QString &disconnectTarget)
{
    m_callForward = on;
    m_forwardConnect = connectTarget;
    m_forwardDisconnect = disconnectTarget;
}

int CLiveLib::settingInt(const char *key, int fallback) const
{
    if (!m_settings)
        return fallback;
    bool ok = false;
    const int v = m_settings->value(QLatin1String(key), fallback).toInt(&ok);
    return ok ? v : fallback;
}

void CLiveLib::callNotice(int state, const QString &caller)
{
    if (m_callNotice)
        m_callNotice(state, caller, 34);
}

// --- destination parser ----------------------------------------------------------------------

bool CLiveLib::resolveSrv(QString &text, bool &failed)
{
    failed = false;
    if (!text.startsWith(QLatin1String("SRV:")))
        return false;
    text.remove(0, 4);
    if (text.isEmpty())
        return true;
    QString target;
    int port = 0;
    const bool ok = m_srvResolver ? m_srvResolver(text, &target, &port)
                                  : defaultSrvLookup(text, &target, &port);
    if (!ok) {
        qWarning() << "DNS lookup failed";
        failed = true;
        return true;
    }
    if (!target.isEmpty())
        text = QStringLiteral("%1:%2").arg(target).arg(port);
    return true;
}

CLiveLib::RTPDestinationAddress CLiveLib::GetIPAndPort(QString text)
{
    RTPDestinationAddress r;
    bool failed = false;
    resolveSrv(text, failed);
    if (failed)
        return r;

    const DestinationParts parts = splitDestination(text);
    r.port = parts.port;
    if (parts.bracketed) {
        r.address6 = QHostAddress(parts.host);
        if (r.address6.isNull() || r.address6.protocol() != QAbstractSocket::IPv6Protocol) {
            qWarning() << "no ip from host: " << parts.host;
            r.address6 = QHostAddress();
            r.port = -1;
        }
        return r;
    }
    const QHostAddress literal(parts.host);
    if (!literal.isNull()) {
        if (literal.protocol() == QAbstractSocket::IPv6Protocol)
            r.address6 = literal;
        else
            r.address = literal;
        return r;
    }
    const QHostInfo info = parts.host.isEmpty() ? QHostInfo() : QHostInfo::fromName(parts.host);
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv6Protocol)
            r.address6 = a;
        else
            r.address = a;
    }
    if (r.address.isNull() && r.address6.isNull()) {
        qWarning() << "no ip from host: " << parts.host;
        r.port = -1;
    }
    return r;
}

CLiveLib::DestinationParts CLiveLib::splitDestination(const QString &text)
{
    DestinationParts r;
    if (text.contains(QLatin1Char(']'))) {
        const QStringList parts = text.split(QStringLiteral("]:"));
        qInfo() << "server_port: " << parts;
        r.bracketed = true;
        r.port = parts.size() == 2 ? portOf(parts.at(1)) : kDefaultPort;
        r.host = parts.first().mid(1);
        if (parts.size() != 2)
            r.host.chop(1);
    } else {
        const QStringList parts = text.split(QLatin1Char(':'));
        qInfo() << "server_port: " << parts;
        r.port = parts.size() == 2 ? portOf(parts.at(1)) : kDefaultPort;
        r.host = parts.first();
    }
    // Only real ports reach a socket: 70000 must not turn into another port.
    if (r.port > 65535 || r.port < 0)
        r.port = 0;
    return r;
}

// --- sockets of a direct connection ------------------------------------------------------------

void CLiveLib::BindforRTP(const RTPDestinationAddress &destination)
{
    QList<QHostAddress> locals;
    QHostAddress to = destination.address;
    const int protocol = engineRecord.protocol;
    if (isScProtocol(protocol)) {
        const bool v6 = !destination.address6.isNull()
            && ipv6SourceList.size() >= ipv4SourceList.size() && !ipv6SourceList.isEmpty();
        const QList<SourceAddress> &list = v6 ? ipv6SourceList : ipv4SourceList;
        for (const SourceAddress &s : list)
            locals.append(s.address);
        if (v6)
            to = destination.address6;
        if (locals.isEmpty())
            locals.append(v6 ? ipv6BindAddress : ipv4BindAddress);
    } else if (!destination.address6.isNull()
        && (!ipv6AddressText.isEmpty() || destination.address.isNull())) {
        to = destination.address6;
        locals.append(ipv6BindAddress);
    } else {
        locals.append(ipv4BindAddress);
    }
    if (to.isNull() && !destination.address6.isNull())
        to = destination.address6;

    const int destPort = destination.port > 0 ? destination.port : kDefaultPort;
    auto bindAll = [&](int firstPort, bool video) {
        int port = firstPort;
        for (const QHostAddress &local : locals) {
            auto socket = std::make_unique<UdpSocket>();
            const int bound = bindFirstFreePort(*socket, local, port, 4, kMaxPortAttempts);
            if (bound == 0) {
                qWarning() << "UDP socket error: no free port from" << port << "on"
                           << local.toString();
                continue;
            }
            qInfo() << (video ? "Video sc udpsocket bound on: " : "sc udpsocket bound on: ")
                    << local.toString() << bound;
            port = bound + 4;
            QMutexLocker lock(&socketLock());
            SetQOS(socket.get());
            UdpSocketEntry e;
            e.socket = std::move(socket);
            e.destinations = { { to, static_cast<quint16>(video ? destPort + 2 : destPort) } };
            (video ? videoSocketList : udpSocketList).push_back(std::move(e));
            wakeReceiveWait();
        }
    };
    bindAll(destPort, false);
    if (protocol >= 39 && protocol <= 41 && destPort + 2 <= 65535)
        bindAll(destPort + 2, true);
}

// --- audio start -------------------------------------------------------------------------------

bool CLiveLib::setAVOn(QString &message, int a, int b)
{
    const int rate = engineRecord.inputSampleRate > 0 ? engineRecord.inputSampleRate : 48000;
    m_toneD = 536870912.0f;
    m_toneF = 0.f;
    m_toneG = 0.f;
    const double f = generatorType.load() == 2 ? 1000.0 : 100.0;
    m_toneE = static_cast<float>(2.0 * 3.14159265358979 * f / rate);
    const int result = AudioOn(a, b & 1);
    if (result == 0)
        return true;
    AudioOff();
    Stoplivelib();
    const QString in = GetAudioInputName(true);
    const QString out = GetAudioOutputName(true);
    if (result == 6)
        message = trq("Can not start audio Output. Maybe busy?\nPlease check also the sample-rate "
                      "or connections.\nOutput: %2")
                      .arg(out);
    else if (result == 5)
        message = trq("Can not start audio Input. Maybe busy?\nPlease check also the sample-rate "
                      "or connections.\nInput: %1")
                      .arg(in);
    else
        message = trq("Can not start audio I/O.\nPlease check the sample-rate or connections.\n"
                      "Input: %1\nOutput: %2")
                      .arg(in, out);
    return false;
}

// --- connect -----------------------------------------------------------------------------------

QString CLiveLib::Connect(bool on)
{
    if (!on)
        return disconnect();
    if (m_inConnect)
        return trq("A connection is being set up.");
    m_inConnect = true;
    m_abortConnect = false;
    struct Leave
    {
        bool &flag;
        ~Leave() { flag = false; }
    } leave { m_inConnect };

    serverMode = false;
    receiveOnly = engineRecord.codec >= 33;
    videoPort = 0;
    incomingFormatSeen = false;
    qInfo() << "Connect On" << engineRecord.protocol << engineRecord.codec;
    m_lastUdpStatus = 1;
    emit DrawLED(1);
    emit SendToRemote(-3);
    if (!micOn && !playOn && m_callForward && !m_forwardConnect.isEmpty())
        qInfo() << "call forward (not available here):" << m_forwardConnect;
    clearSockets();

    if (!engineRecord.station) {
        qWarning() << "No profile";
        qWarning() << "connecting to "
                   << (engineRecord.destination ? engineRecord.destination : "");
        qWarning() << "codec=" << engineRecord.codec;
        engineRecord.destination = m_testEndpoint.constData();
        engineRecord.codec = 0;
    } else {
        engineRecord.destination = stationProfile.server;
    }
    if (!engine.load())
        Startlivelib(0);
    if (!engineRecord.destination || engineRecord.destination[0] == 0)
        return trq("No server address filled in.\nPlease fill in the URL or ip-address at the "
                   "server field.");

    const int p = engineRecord.protocol;
    QString result;
    if (isSipProtocol(p))
        result = connectSip();
    else if (isRtpFamily(p))
        result = connectRtp();
    else if (p == 43)
        result = engineConnect(true);
    else
        result = engineConnect(false);
    if (m_abortConnect) {
        // A disconnect came in while the connect waited for a name lookup.
        m_inConnect = false;
        disconnect();
        return QString();
    }
    return result;
}

QString CLiveLib::engineConnect(bool receiveOnlyStart)
{
    const QString name = fixedText(stationProfile.stationName, sizeof(stationProfile.stationName));
    QString message;
    if (receiveOnlyStart) {
        if (!startReceiveOnly(name, &message))
            return message;
    } else {
        if (!engineOn(name, &message))
            return message;
        connectState = 10;
    }
    emit SendToRemote(0);
    return QString();
}

bool CLiveLib::engineOn(const QString &name, QString *message)
{
    EngineApi *e = engine.load();
    const int r = e ? e->connectOn() : -1;
    if (r != 0) {
        *message = GetLibConnectError(r, name);
        return false;
    }
    emit UpdateCall(QString(), 2);
    return true;
}

bool CLiveLib::startReceiveOnly(const QString &name, QString *message)
{
    if (!setAVOn(*message, 0, 0) || !engineOn(name, message))
        return false;
    receiveOnly = true;
    connectState = 9;
    return true;
}

void CLiveLib::beginConnect()
{
    connectState = 1;
    callDestination = QString::fromUtf8(engineRecord.destination);
    callUserParts = callDestination.split(QLatin1Char('@'));
    rtpPort = kDefaultPort;
    qInfo() << "calluser: " << callUserParts;
}

QString CLiveLib::connectSip()
{
    beginConnect();
    QString message;
    if (!setAVOn(message, 0, 0))
        return message;
    {
        UdpSocket probe;
        const int first = rtpPortList.isEmpty() ? kDefaultPort : rtpPortList.first().port;
        if (bindFirstFreePort(probe, ipv4BindAddress, first, 2, kMaxPortAttempts) == 0)
            return trq("Can not open port ") + QString::number(first) + trq(" for listening");
    }
    engineRecord.remoteVideoPort = 0;
    rtpDestinations.clear();
    connectState = 2;
    EngineApi *e = engine.load();
    if (engineRecord.userName && engineRecord.userName[0] != 0) {
        directSipCall = false;
        qInfo() << "Destination:" << engineRecord.destination;
        emit UpdateCall(QString(), 201);
        const int r = e ? e->registerSip() : -1;
        registerFailures = 0;
        if (r != 0)
            return GetLibConnectError(r, QString());
        callCountdownMs = 6000;
    } else {
        directSipCall = true;
        // Without an account this only starts the SIP stack listening, so calls can come in.
        if (e && e->registerSip() != 0)
            qWarning() << "SIP stack did not start listening";
        connectState = 3;
        if (micOn) {
            const int r = SendInvite();
            if (r != 0)
                return GetLibConnectError(r, QString());
        } else {
            emit UpdateCall(QString(), 2);
        }
    }
    // The registration countdown only: a direct INVITE keeps its answer countdown.
    emit SendToRemote(0);
    return QString();
}

QString CLiveLib::connectRtp()
{
    beginConnect();
    if (callDestination.startsWith(QLatin1Char(':'))
        || callDestination.startsWith(QLatin1String("0.0.0.0:")))
        return connectServer();
    return connectClient();
}

QString CLiveLib::connectServer()
{
    if (EngineApi *e = engine.load())
        e->setOption(LIBOPT_RECEIVE_TIMEOUT, 2);
    const QStringList parts = callDestination.split(QLatin1Char(':'));
    int port = parts.size() >= 2 ? portOf(parts.at(1)) : 0;
    if (port <= 0 || port > 65535)
        port = kDefaultPort;
    rtpPort = port;
    videoPort = engineRecord.protocol == 40 ? port + 2 : 0;
    const bool any = callDestination.startsWith(QLatin1String("0.0.0.0:"));
    const QHostAddress v4 = any ? QHostAddress(QHostAddress::AnyIPv4) : ipv4BindAddress;
    const QHostAddress v6 = any ? QHostAddress(QHostAddress::AnyIPv6) : ipv6BindAddress;
    int bound = 0;
    for (const QHostAddress &a : { v4, v6 }) {
        auto socket = std::make_unique<UdpSocket>();
        if (!socket->bind(a, static_cast<quint16>(port)))
            continue;
        qInfo() << (a.protocol() == QAbstractSocket::IPv6Protocol
                ? "audio udpsocket ipv6 bound on: "
                : "audio udpsocket ipv4 bound on: ")
                << port;
        addSocket(std::move(socket), {});
        ++bound;
    }
    if (bound == 0)
        return trq("Can not open port ") + QString::number(port) + trq(" for listening");
    QString message;
    if (!setAVOn(message, 0, 0)
        || !engineOn(
            fixedText(stationProfile.stationName, sizeof(stationProfile.stationName)), &message))
        return message;
    serverMode = true;
    connectState = 9;
    emit SendToRemote(0);
    return QString();
}

QString CLiveLib::connectClient()
{
    const QString name = fixedText(stationProfile.stationName, sizeof(stationProfile.stationName));
    const RTPDestinationAddress d = GetIPAndPort(callDestination);
    if (m_abortConnect)
        return QString();
    if (d.port < 0)
        return trq("Can not find server: ") + name;
    qInfo() << "nr interfacesV4 addresses=" << ipv4SourceList.size();
    qInfo() << "nr interfacesV6 addresses=" << ipv6SourceList.size();
    if (engineRecord.protocol != 35) {
        BindforRTP(d);
    } else {
        const QHostAddress group = d.address.isNull() ? d.address6 : d.address;
        multicastGroup = group;
        rtpPort = d.port;
        const bool v6 = group.protocol() == QAbstractSocket::IPv6Protocol;
        auto socket = std::make_unique<UdpSocket>();
        const QHostAddress local = v6 ? ipv6BindAddress : ipv4BindAddress;
        const bool boundOk = d.port > 0 && socket->bind(local, static_cast<quint16>(d.port));
        const bool joined = boundOk && socket->joinGroup(group, qMax(0, selectedInterfaceIndex));
        if (v6)
            qInfo() << "joining multicast group,ipv6:" << local.toString() << group.toString()
                    << "port:" << d.port;
        else
            qInfo() << "joining multicast group,ipv4:" << boundOk << local.toString()
                    << group.toString() << "port:" << d.port;
        if (!joined)
            return trq("Can not join multicast group ");
        qInfo() << "audio udpsocket bound on: " << d.port;
        addSocket(std::move(socket), { { group, static_cast<quint16>(d.port) } });
        QString message;
        if (!startReceiveOnly(name, &message))
            return message;
    }
    StartSendingUDP();
    emit UpdateCall(QString(), 2);
    if (stationProfile.compMode == 3 && !micOn)
        emit UpdateCall(QString(), 22);
    emit SendToRemote(0);
    return QString();
}

// --- disconnect --------------------------------------------------------------------------------

QString CLiveLib::disconnect()
{
    if (m_inConnect) {
        // The connect in progress (waiting for a lookup) finishes with this disconnect.
        m_abortConnect = true;
        return QString();
    }
    QMutexLocker serial(&m_disconnectMutex);
    qInfo() << "Connect Off";
    if (!micOn && !playOn && m_callForward && !m_forwardDisconnect.isEmpty())
        qInfo() << "call forward (not available here):" << m_forwardDisconnect;
    const int p = engineRecord.protocol;
    EngineApi *e = engine.load();
    if (isRtpFamily(p)) {
        if (connectState >= 3 && e)
            e->connectOff();
        connectState = 0;
    } else if (isSipProtocol(p)) {
        if (connectState >= 3) {
            connectState = 2;
            if (e)
                e->connectOff();
            lastSipCode = 0;
        } else if (connectState == 2 && e) {
            // A registration that has not been answered yet is withdrawn as well.
            e->connectOff();
        }
        connectState = 0;
        callNotice(0, QString());
        ensureSIPServer(false);
    } else {
        connectState = 0;
        if (e)
            e->connectOff();
    }
    createRtpSockets(false);
    unsetCallUser();
    if (!playOn && !micOn && !recordOn) {
        AudioOff();
        if (engine.load())
            Stoplivelib();
    }
    if (inputMute)
        Mic(false);
    receiveOnly = false;
    serverMode = false;
    TestAutoRecord();
    emit SendToRemote(-1);
    return QString();
}

// --- dial-pad helpers --------------------------------------------------------------------------

void CLiveLib::ensureSIPServer(bool on)
{
    if (on) {
        if (isSipProtocol(stationProfile.protocol))
            return;
        m_savedProtocol = stationProfile.protocol;
        m_savedUser = fixedText(stationProfile.user, sizeof(stationProfile.user));
        stationProfile.protocol = 34;
        engineRecord.protocol = 34;
        copyField(stationProfile.user, sizeof(stationProfile.user), "Default user");
        return;
    }
    // The user is put back whenever the station was switched, also when it was empty before.
    if (!m_savedUser.isEmpty() || m_savedProtocol != 255)
        copyField(stationProfile.user, sizeof(stationProfile.user), m_savedUser.toUtf8());
    if (m_savedProtocol != 255) {
        stationProfile.protocol = m_savedProtocol;
        engineRecord.protocol = m_savedProtocol;
    }
    m_savedProtocol = 255;
    m_savedUser.clear();
}

void CLiveLib::setCallUser(const QString &user, bool mark)
{
    if (user.isEmpty() || !isSipProtocol(stationProfile.protocol) || connectState != 3)
        return;
    if (mark)
        copyField(stationProfile.description, sizeof(stationProfile.description), "unsetCallUser");
    callUserParts = user.split(QLatin1Char('@'));
    copyField(stationProfile.server, 1024, user.toUtf8());
    engineRecord.destination = stationProfile.server;
    if (EngineApi *e = engine.load())
        e->reInit();
}

void CLiveLib::unsetCallUser()
{
    if (strncmp(stationProfile.description, "unsetCallUser", 256) != 0)
        return;
    stationProfile.description[0] = 0;
    const QByteArray current = engineRecord.destination ? engineRecord.destination : "";
    if (callDestination.isEmpty() || callDestination.toUtf8() == current)
        return;
    callUserParts = callDestination.split(QLatin1Char('@'));
    copyField(stationProfile.server, 1024, callDestination.toUtf8());
    engineRecord.destination = stationProfile.server;
    if (connectState != 0)
        if (EngineApi *e = engine.load())
            e->reInit();
}
