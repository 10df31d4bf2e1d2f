// The OSC bridge: its sockets, the datagram reader and writer, and the address table.
#include "manager/service/osc.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/main/link/remoteparameterid.h"
#include "manager/service/snmp.h"

namespace {

constexpr int kMaxBundleDepth = 8;
constexpr uint kMaxPort = 65535;

qsizetype padded(qsizetype length)
{
    return (length + 3) & ~qsizetype(3);
}

// A bounded view of the bytes of one message or bundle; every read checks what is left.
class Reader
{
public:
    Reader(const char *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    { }

    qsizetype left() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }
    const char *here() const { return m_data + m_pos; }

    bool skip(qsizetype n)
    {
        if (n < 0 || n > left())
            return false;
        m_pos += n;
        return true;
    }
    bool u32(quint32 &out)
    {
        if (left() < 4)
            return false;
        out = qFromBigEndian<quint32>(here());
        m_pos += 4;
        return true;
    }
    bool u64(quint64 &out)
    {
        if (left() < 8)
            return false;
        out = qFromBigEndian<quint64>(here());
        m_pos += 8;
        return true;
    }
    // A NUL-ended text with its padding to a multiple of four.
    bool text(QByteArray &out)
    {
        const void *nul = std::memchr(here(), 0, size_t(left()));
        if (!nul)
            return false;
        const qsizetype length = static_cast<const char *>(nul) - here();
        const QByteArray value(here(), length);
        if (!skip(padded(length + 1)))
            return false;
        out = value;
        return true;
    }
    // A 32-bit length, that many bytes and their padding.
    bool blob(QByteArray &out)
    {
        quint32 length = 0;
        if (!u32(length) || length > quint32(left()))
            return false;
        const QByteArray value(here(), qsizetype(length));
        if (!skip(padded(qsizetype(length))))
            return false;
        out = value;
        return true;
    }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// A real number as an integer, truncated toward zero and clamped to the integer range.
int clampedInt(double v)
{
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

// The time of day in milliseconds of an OSC time tag (seconds since 1900-01-01 local time and a
// binary fraction); 0 for a seconds word of 0.
int timeOfDay(quint64 tag)
{
    const quint32 seconds = quint32(tag >> 32);
    if (seconds == 0)
        return 0;
    const quint64 fraction = tag & 0xFFFFFFFFu;
    const QDateTime epoch(QDate(1900, 1, 1), QTime(0, 0), Qt::LocalTime);
    const QDateTime at = epoch.addSecs(qint64(seconds)).addMSecs(qint64((fraction * 1000u) >> 32));
    return at.time().msecsSinceStartOfDay();
}

enum class Parse { Message, Skipped, Malformed };

// One message: the address, the type-tag string and the arguments. The first argument gives the
// value and data; the others are only checked against what is left.
Parse parseMessage(Reader r, OSC::Message &message)
{
    if (!r.text(message.address))
        return Parse::Malformed;
    if (r.atEnd() || *r.here() != ',')
        return Parse::Skipped; // no type-tag string
    QByteArray tags;
    if (!r.text(tags))
        return Parse::Malformed;
    bool usable = true;
    for (qsizetype i = 1; i < tags.size(); ++i) {
        const bool first = i == 1;
        quint32 word = 0;
        quint64 wide = 0;
        QByteArray bytes;
        switch (tags.at(i)) {
        case 'i':
        case 'm':
        case 'r':
            if (!r.u32(word))
                return Parse::Malformed;
            if (first)
                message.value = int(word);
            break;
        case 'f': {
            if (!r.u32(word))
                return Parse::Malformed;
            if (first) {
                float f = 0;
                std::memcpy(&f, &word, sizeof f);
                if (std::isfinite(f))
                    message.value = clampedInt(double(f));
                else
                    usable = false;
            }
            break;
        }
        case 'c':
            if (!r.u32(word))
                return Parse::Malformed;
            if (first) {
                for (int shift = 24; shift >= 0; shift -= 8) {
                    if (const char c = char((word >> shift) & 0xFF))
                        message.data.append(c);
                }
            }
            break;
        case 'h':
            if (!r.u64(wide))
                return Parse::Malformed;
            if (first)
                message.value = int(quint32(wide & 0xFFFFFFFFu));
            break;
        case 'd': {
            if (!r.u64(wide))
                return Parse::Malformed;
            if (first) {
                double d = 0;
                std::memcpy(&d, &wide, sizeof d);
                if (std::isfinite(d))
                    message.value = clampedInt(d);
                else
                    usable = false;
            }
            break;
        }
        case 't':
            if (!r.u64(wide))
                return Parse::Malformed;
            if (first)
                message.value = timeOfDay(wide);
            break;
        case 's':
        case 'S':
            if (!r.text(bytes))
                return Parse::Malformed;
            if (first)
                message.data = bytes;
            break;
        case 'b':
            if (!r.blob(bytes))
                return Parse::Malformed;
            if (first)
                message.data = bytes;
            break;
        case 'T':
            if (first)
                message.value = 1;
            break;
        case 'F':
        case 'N':
        case 'I':
        case '[':
        case ']':
            break;
        default:
            // A tag of unknown size: what follows cannot be read, and is not used.
            return usable ? Parse::Message : Parse::Skipped;
        }
    }
    return usable ? Parse::Message : Parse::Skipped;
}

bool isBundle(const char *data, qsizetype size)
{
    return size >= 8 && std::memcmp(data, "#bundle", 8) == 0;
}

bool parseElement(const char *data, qsizetype size, int depth, QList<OSC::Message> &messages);

bool parseBundle(const char *data, qsizetype size, int depth, QList<OSC::Message> &messages)
{
    if (depth > kMaxBundleDepth)
        return false;
    Reader r(data, size);
    if (!r.skip(16)) // "#bundle", its NUL and the time tag
        return false;
    while (!r.atEnd()) {
        quint32 length = 0;
        if (!r.u32(length) || length > quint32(r.left()))
            return false;
        if (!parseElement(r.here(), qsizetype(length), depth, messages))
            return false;
        r.skip(qsizetype(length));
    }
    return true;
}

bool parseElement(const char *data, qsizetype size, int depth, QList<OSC::Message> &messages)
{
    if (size > 0 && data[0] == '/') {
        OSC::Message message;
        switch (parseMessage(Reader(data, size), message)) {
        case Parse::Malformed:
            return false;
        case Parse::Message:
            messages.append(message);
            break;
        case Parse::Skipped:
            break;
        }
        return true;
    }
    if (isBundle(data, size))
        return parseBundle(data, size, depth + 1, messages);
    return true; // neither a message nor a bundle: not ours to read
}

void appendPadded(QByteArray &out, const QByteArray &bytes)
{
    out.append(bytes);
    out.append(padded(bytes.size() + 1) - bytes.size(), '\0');
}

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The data of a command as the log shows it: a call request without user names, passwords or
// members the instance does not read; the text of a message only by its size.
QString loggedData(uint id, const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    if (id == uint(RemoteParameterId::TextMessageSend))
        return QStringLiteral("<%1 bytes>").arg(data.size());
    if (id != uint(RemoteParameterId::Connect))
        return QString::fromUtf8(data);
    QByteArray text = data.trimmed();
    if (!text.startsWith('{'))
        text = '{' + text + '}';
    const QJsonObject request = QJsonDocument::fromJson(text).object();
    if (request.isEmpty())
        return QStringLiteral("<%1 bytes>").arg(data.size());
    QJsonObject shown;
    for (const char *member : { "A", "P", "M", "S", "B" }) {
        const QString key = QString::fromLatin1(member);
        if (request.contains(key))
            shown.insert(key, request.value(key));
    }
    QString destination = request.value(QStringLiteral("D")).toString();
    static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*:)?[^@]*@"));
    destination.replace(userInfo, QStringLiteral("\\1***@"));
    shown.insert(QStringLiteral("D"), destination);
    return QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
}

} // namespace

OSC::OSC(QObject *parent)
    : QObject(parent)
{ }

char OSC::typeTag(int emberType)
{
    static const char kTags[] = "NifsTNib";
    return emberType >= 0 && emberType < 8 ? kTags[emberType] : 'N';
}

void OSC::inPortSet(uint port)
{
    if (port == inPort)
        return;
    qInfo().noquote() << "Set OSC Receiving port" << port;
    inPort = port;
    if (inSocket) {
        inSocket->close();
        inSocket->deleteLater();
        inSocket = nullptr;
    }
    if (port == 0)
        return;
    bindInSocket();
}

void OSC::setBindAddress(const QHostAddress &address)
{
    if (address == bindAddress)
        return;
    bindAddress = address;
    if (!inSocket)
        return;
    inSocket->close();
    inSocket->deleteLater();
    inSocket = nullptr;
    bindInSocket();
}

void OSC::bindInSocket()
{
    if (inPort > kMaxPort) {
        // Never cut to 16 bits: 70000 is not port 4464.
        qWarning().noquote() << "OSC listen error port out of range" << inPort;
        inPort = 0;
        return;
    }
    inSocket = new QUdpSocket(this);
    const QHostAddress address
        = bindAddress == QHostAddress(QHostAddress::Any) || bindAddress.isNull()
        ? QHostAddress(QHostAddress::AnyIPv4)
        : bindAddress;
    if (inSocket->bind(address, quint16(inPort))) {
        connect(inSocket, &QUdpSocket::readyRead, this, &OSC::readPendingDatagrams);
        return;
    }
    qWarning().noquote() << "OSC listen error " + inSocket->errorString() << inPort;
    delete inSocket;
    inSocket = nullptr;
    inPort = 0;
}

void OSC::hostSet(int index, const QString &address, uint port)
{
    const QHostAddress host = hostFromText(address);
    if (host.isNull() || port == 0 || port > kMaxPort)
        return;
    if (!outSocket)
        outSocket = new QUdpSocket(this);
    if (index >= 0 && index < hostAddresses.size()) {
        hostAddresses[index] = host;
        hostPorts[index] = port;
        qInfo().noquote() << "Set OSC Target" << host.toString() << port;
    } else {
        hostAddresses.append(host);
        hostPorts.append(port);
        qInfo().noquote() << "Add OSC Target" << host.toString() << port;
    }
}

void OSC::hostRemove(int index)
{
    if (index < 0 || index >= hostAddresses.size())
        return;
    qInfo().noquote() << "Removing OSC target" << hostAddresses.at(index).toString()
                      << hostPorts.at(index);
    hostAddresses.removeAt(index);
    hostPorts.removeAt(index);
}

bool OSC::hostsOk() const
{
    return (inPort == 0 || inSocket) && (inPort != 0 || !hostAddresses.isEmpty());
}

void OSC::parameterAdd(__PARAM &param)
{
    static const QRegularExpression kDropped(QStringLiteral("[ {}?,*#]"));
    param.path.remove(QStringLiteral("/root/"));
    param.path.remove(kDropped);
    params.insert(param.id, param);
    paramIds.insert(param.path, param.id);
}

QByteArray OSC::packetBuild(const QString &address, char tag, int value, const QByteArray &data)
{
    QByteArray out;
    appendPadded(out, address.toUtf8());
    // Booleans travel in the tag itself.
    const char sentTag = tag == 'T' && value == 0 ? 'F' : tag;
    out.append(',');
    out.append(sentTag);
    out.append(2, '\0');
    switch (sentTag) {
    case 'i':
        appendU32(out, quint32(value));
        break;
    case 'f': {
        const float f = float(value);
        quint32 word = 0;
        std::memcpy(&word, &f, sizeof word);
        appendU32(out, word);
        break;
    }
    case 's': {
        const qsizetype nul = data.indexOf('\0');
        appendPadded(out, nul < 0 ? data : data.left(nul));
        break;
    }
    case 'b': {
        const qsizetype count = qBound(qsizetype(0), qsizetype(value), data.size());
        appendU32(out, quint32(count));
        out.append(data.constData(), count);
        out.append(padded(count) - count, '\0');
        break;
    }
    default:
        break;
    }
    return out;
}

bool OSC::packetParse(const QByteArray &datagram, QList<Message> &messages)
{
    QList<Message> found;
    if (!parseElement(datagram.constData(), datagram.size(), 0, found))
        return false;
    messages.append(found);
    return true;
}

void OSC::oscSendTo(uint instanceNr, int id, int value, const QByteArray &data)
{
    const auto it = params.constFind(uint(id));
    if (it == params.constEnd() || hostAddresses.isEmpty() || it->kind != 'P')
        return;
    const QString address = QStringLiteral("/tk/%1/%2").arg(instanceNr).arg(it->path);
    hostSend(packetBuild(address, it->type, value, data));
}

void OSC::hostSend(const QByteArray &datagram)
{
    if (!outSocket)
        return;
    for (qsizetype i = 0; i < hostAddresses.size(); ++i)
        outSocket->writeDatagram(datagram, hostAddresses.at(i), quint16(hostPorts.at(i)));
}

void OSC::readPendingDatagrams()
{
    while (inSocket && inSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = inSocket->receiveDatagram();
        const QByteArray payload = datagram.data();
        if (payload.isEmpty())
            continue;
        QHostAddress from = datagram.senderAddress();
        bool mapped = false;
        const QHostAddress v4(from.toIPv4Address(&mapped));
        if (mapped)
            from = v4;
        const QString sender
            = QStringLiteral("%1:%2").arg(from.toString()).arg(datagram.senderPort());
        QList<Message> messages;
        if (!packetParse(payload, messages)) {
            qWarning().noquote() << "Dropped a malformed OSC datagram of" << payload.size()
                                 << "bytes from" << sender;
            continue;
        }
        for (const Message &message : std::as_const(messages))
            oscRecieveMessage(message, sender);
    }
}

void OSC::oscRecieveMessage(const Message &message, const QString &sender)
{
    const QString address = QString::fromUtf8(message.address);
    const QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.value(0) != QLatin1String("tk"))
        return;
    int instanceNr = -1;
    bool valid = parts.size() > 1;
    if (valid && !parts.at(1).contains(QLatin1Char('*')))
        instanceNr = parts.at(1).toInt(&valid);
    const QString path = parts.mid(2).join(QLatin1Char('/'));
    const auto found = paramIds.constFind(path);
    if (!valid || path.isEmpty() || found == paramIds.constEnd()) {
        qWarning().noquote() << "Received OSC Data with unknown address" << address << "from"
                             << sender;
        return;
    }
    const __PARAM &param = params[found.value()];
    if (!param.writable) {
        qWarning().noquote()
            << QStringLiteral("%1|Received OSC Data that is ReadOnly").arg(instanceNr) << address
            << "from" << sender;
        return;
    }
    qInfo().noquote() << QStringLiteral("%1|oscRecieveMessage").arg(instanceNr) << address
                      << message.value << loggedData(param.id, message.data) << "from" << sender;
    emit oscSendToInstance(instanceNr, int(param.id), message.value, message.data);
}
