// The SNMP agent: objects, request handling, traps and the agent's sockets.
#include "manager/service/snmp.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QUdpSocket>

using namespace tk::ber;

namespace {

const Oid kSystemPrefix { 1, 3, 6, 1, 2, 1, 1 };
const Oid kInstancePrefix { 1, 3, 6, 1, 4, 1, 32473, 32 };

bool startsWith(const Oid &oid, const Oid &prefix)
{
    if (oid.size() < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i) {
        if (oid.at(i) != prefix.at(i))
            return false;
    }
    return true;
}

bool isInstanceKey(uint key)
{
    return key >= SNMP::kStatus && key <= SNMP::kRecordWord;
}

} // namespace

QHostAddress hostFromText(const QString &text)
{
    if (text.contains(QLatin1String("localhost"), Qt::CaseInsensitive))
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(text.trimmed());
}

SNMP::SNMP(QObject *parent)
    : QObject(parent)
    , sendSocket(new QUdpSocket(this))
{
    m_started.start();
    for (const uint key : { kDescr, kSysName, kAgentAddress, kUpTime, kTrapOid, kFallback })
        vbAdd(key, false);
}

void SNMP::vbAdd(uint key, bool inTrap)
{
    if (vbs.contains(key))
        return;
    __VB vb;
    vb.key = key;
    vb.inTrap = inTrap;
    switch (key) {
    case kStatus:
    case kJitter:
    case kConnect:
    case kRecordWord:
        vb.type = kUnsigned47;
        break;
    case kLastConnected:
    case kName:
    case kDescr:
    case kSysName:
    case kFallback:
        vb.type = kNull; // a text object without text
        break;
    case kTrapOid:
        vb.type = kObjectId;
        break;
    case kUpTime:
        vb.type = kTimeTicks;
        break;
    case kAgentAddress:
        vb.type = kIpAddress;
        break;
    default:
        return;
    }
    vbs.insert(key, vb);
}

void SNMP::vbSet(uint key, uint value)
{
    const auto it = vbs.find(key);
    if (it == vbs.end())
        return;
    switch (it->type) {
    case kInteger:
    case kIpAddress:
    case kCounter:
    case kTimeTicks:
    case kUnsigned47:
        it->number = value;
        break;
    default:
        break;
    }
}

void SNMP::vbSet(uint key, const char *text)
{
    const auto it = vbs.find(key);
    if (!text || it == vbs.end() || (it->type != kOctetString && it->type != kNull))
        return;
    it->text = QByteArray(text);
    it->type = it->text.isEmpty() ? kNull : kOctetString;
}

Oid SNMP::instanceOid(uint instanceNr, uint key)
{
    Oid oid = kInstancePrefix;
    oid << instanceNr << key;
    return oid;
}

Oid SNMP::enterpriseOid(uint instanceNr)
{
    Oid oid = kInstancePrefix;
    oid << instanceNr;
    return oid;
}

uint SNMP::vbFind(const Oid &oid, uint *instanceNr) const
{
    if (instanceNr)
        *instanceNr = 0;
    // A scalar is asked with ".0"; the bare object identifier is taken too.
    auto scalarEnd = [&oid](int length) {
        return oid.size() == length || (oid.size() == length + 1 && oid.last() == 0);
    };
    if (startsWith(oid, kSystemPrefix) && scalarEnd(kSystemPrefix.size() + 1)) {
        switch (oid.at(kSystemPrefix.size())) {
        case 1:
            return kDescr;
        case 3:
            return kUpTime;
        case 5:
            return kSysName;
        default:
            return kFallback;
        }
    }
    if (startsWith(oid, kInstancePrefix) && scalarEnd(kInstancePrefix.size() + 2)) {
        const quint32 nr = oid.at(kInstancePrefix.size());
        const quint32 key = oid.at(kInstancePrefix.size() + 1);
        if (nr > 0xFFFF || !isInstanceKey(key) || !vbs.contains(key))
            return kFallback;
        if (instanceNr)
            *instanceNr = nr;
        return key;
    }
    return kFallback;
}

VarBind SNMP::binding(const Oid &oid, uint key) const
{
    VarBind vb;
    vb.oid = oid;
    const auto it = vbs.constFind(key);
    if (it == vbs.constEnd())
        return vb;
    vb.tag = it->type;
    switch (it->type) {
    case kOctetString:
        vb.content = it->text;
        break;
    case kInteger:
        vb.content = integerContent(qint32(it->number));
        break;
    case kIpAddress:
        for (int i = 3; i >= 0; --i)
            vb.content.append(char((it->number >> (8 * i)) & 0xFF));
        break;
    case kCounter:
    case kTimeTicks:
    case kUnsigned47:
        vb.content = unsignedContent(it->number);
        break;
    default:
        vb.tag = kNull;
        break;
    }
    return vb;
}

quint32 SNMP::upTime() const
{
    return quint32(quint64(m_started.elapsed()) / 10);
}

QByteArray SNMP::handleRequest(const QByteArray &datagram)
{
    const auto request = decodeMessage(datagram);
    if (!request || (request->version != 0 && request->version != 1))
        return {};
    const bool v2c = request->version == 1;
    const bool isSet = request->pdu == kSetRequest;
    if (request->pdu != kGetRequest && !isSet)
        return {};
    const bool writer = !writeCommunity.isEmpty() && request->community == writeCommunity;
    if (isSet ? !writer : !(writer || request->community == community))
        return {};

    Message answer;
    answer.version = request->version;
    answer.community = request->community;
    answer.pdu = kGetResponse;
    answer.requestId = request->requestId;

    auto fail = [&](int status, int index) {
        answer.errorStatus = status;
        answer.errorIndex = index;
        answer.bindings = request->bindings;
        return encodeMessage(answer);
    };

    if (!isSet) {
        for (int i = 0; i < request->bindings.size(); ++i) {
            const VarBind &asked = request->bindings.at(i);
            uint nr = 0;
            const uint key = vbFind(asked.oid, &nr);
            if (key == kFallback) {
                if (!v2c)
                    return fail(kNoSuchName, i + 1);
                answer.bindings.append({ asked.oid, kNoSuchObject, {} });
                continue;
            }
            if (key == kUpTime)
                vbSet(kUpTime, upTime());
            emit getValue(nr, key);
            answer.bindings.append(binding(asked.oid, key));
        }
        const QByteArray bytes = encodeMessage(answer);
        if (bytes.size() <= kMaxDatagram)
            return bytes;
        // An answer that no datagram holds is tooBig, without bindings (RFC 3416 4.2.1).
        answer.errorStatus = kTooBig;
        answer.bindings.clear();
        return encodeMessage(answer);
    }

    // A Set is checked whole first: either every binding is applied or none.
    struct Change
    {
        uint nr;
        uint value;
    };
    QList<Change> changes;
    for (int i = 0; i < request->bindings.size(); ++i) {
        const VarBind &asked = request->bindings.at(i);
        uint nr = 0;
        const uint key = vbFind(asked.oid, &nr);
        if (key != kConnect) {
            if (isInstanceKey(key))
                qWarning().noquote()
                    << QStringLiteral("%1|unsupported snmp command nr %2").arg(nr).arg(key);
            if (key == kFallback)
                return fail(v2c ? kNoCreation : kNoSuchName, i + 1);
            return fail(v2c ? kNotWritable : kNoSuchName, i + 1);
        }
        std::optional<quint32> value;
        if (asked.tag == kInteger) {
            if (const auto v = readInteger(asked.content))
                value = quint32(*v);
        } else if (asked.tag == kUnsigned47) {
            value = readUnsigned(asked.content);
        }
        if (!value)
            return fail(v2c ? kWrongType : kBadValue, i + 1);
        if (instanceServed && !instanceServed(nr))
            return fail(v2c ? kNoCreation : kNoSuchName, i + 1);
        changes.append({ nr, *value });
    }
    for (const Change &c : changes) {
        vbSet(kConnect, c.value);
        emit setValue(c.nr, kConnect, c.value);
    }
    // The answer is the request with no error (RFC 1157 4.1.5, RFC 3416 4.2.5).
    answer.bindings = request->bindings;
    return encodeMessage(answer);
}

void SNMP::readPendingDatagrams()
{
    while (listenSocket && listenSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = listenSocket->receiveDatagram();
        if (datagram.data().isEmpty())
            continue;
        const QByteArray answer = handleRequest(datagram.data());
        // The answer leaves from the port that was asked, so the manager recognises it.
        if (!answer.isEmpty() && listenSocket)
            listenSocket->writeDatagram(
                answer, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void SNMP::trapSend(uint instanceNr)
{
    if (trapPort == 0)
        return;
    Trap trap;
    trap.community = community;
    trap.enterprise = enterpriseOid(instanceNr);
    trap.agentAddress = vbs.value(kAgentAddress).number;
    trap.timeStamp = upTime();
    for (const uint key : { kStatus, kLastConnected, kJitter, kName, kRecordWord }) {
        if (vbs.contains(key) && vbs.value(key).inTrap)
            trap.bindings.append(binding(instanceOid(instanceNr, key), key));
    }
    const QByteArray bytes = encodeTrap(trap);
    for (const QHostAddress &host : qAsConst(hostAddresses)) {
        qInfo().noquote()
            << QStringLiteral("%1|Sending SNMP Trap to %2").arg(instanceNr).arg(host.toString());
        sendSocket->writeDatagram(bytes, host, quint16(trapPort));
    }
}

void SNMP::bindListenSocket()
{
    if (listenSocket) {
        listenSocket->close();
        listenSocket->deleteLater();
        listenSocket = nullptr;
    }
    if (listenPort == 0)
        return;
    listenSocket = new QUdpSocket(this);
    // Not shared: no other process may bind the port and read the requests.
    if (listenSocket->bind(bindAddress, quint16(listenPort), QAbstractSocket::DontShareAddress)) {
        connect(listenSocket, &QUdpSocket::readyRead, this, &SNMP::readPendingDatagrams);
        return;
    }
    qWarning().noquote() << "SNMP listen error " + listenSocket->errorString() << listenPort;
    delete listenSocket;
    listenSocket = nullptr;
    listenPort = 0;
}

void SNMP::hostSetListenPort(uint port)
{
    if (port == listenPort)
        return;
    qInfo().noquote() << "Set SNMP Receiving port" << port;
    if (port > 0xFFFF) {
        qWarning().noquote() << "SNMP listen error: no such port" << port;
        port = 0;
    }
    listenPort = port;
    bindListenSocket();
}

void SNMP::setBindAddress(const QHostAddress &address)
{
    const QHostAddress next = address == QHostAddress(QHostAddress::Any) || address.isNull()
        ? QHostAddress(QHostAddress::AnyIPv4)
        : address;
    if (next == bindAddress)
        return;
    bindAddress = next;
    if (listenSocket)
        bindListenSocket();
}

void SNMP::hostSetTrapPort(uint port)
{
    trapPort = port <= 0xFFFF ? port : 0;
    qInfo().noquote() << "Set SNMP Trap send Port" << trapPort;
}

void SNMP::hostSet(int index, const QString &address)
{
    const QHostAddress host = hostFromText(address);
    if (host.isNull())
        return;
    if (index >= 0 && index < hostAddresses.size()) {
        hostAddresses[index] = host;
        qInfo().noquote() << "Set SNMP Server" << host.toString();
    } else {
        hostAddresses.append(host);
        qInfo().noquote() << "Add SNMP Server" << host.toString();
    }
    if (trapPort == 0)
        hostSetTrapPort(162);
}

void SNMP::hostRemove(int index)
{
    if (index >= 0 && index < hostAddresses.size()) {
        qInfo().noquote() << "Removing SNMP Server" << hostAddresses.at(index).toString();
        hostAddresses.removeAt(index);
    }
    if (hostAddresses.isEmpty())
        trapPort = 0;
}

bool SNMP::hostsOk() const
{
    return (listenPort == 0 || listenSocket) && (trapPort == 0 || !hostAddresses.isEmpty())
        && (listenPort != 0 || trapPort != 0);
}
