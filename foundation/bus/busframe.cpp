// The bus and link frame: reader, writer, limits, payload scrambling, bus key and socket name.
#include "foundation/bus/busframe.h"

#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QVariant>
#include <cstring>

#include "foundation/crypto/messagescrambler.h"

namespace tk {

namespace {

    constexpr char kBuiltInBusKey[] = "46120875";
    constexpr char kBusKeySetting[] = "System/BusKey";
    constexpr quint32 kNullArrayLength = 0xFFFFFFFFu;

    quint32 readU32(const char *p)
    {
        const auto *b = reinterpret_cast<const unsigned char *>(p);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }

    quint16 readU16(const char *p)
    {
        const auto *b = reinterpret_cast<const unsigned char *>(p);
        return quint16(b[0] << 8 | b[1]);
    }

    void writeU32(char *p, quint32 v)
    {
        p[0] = char(v >> 24);
        p[1] = char(v >> 16);
        p[2] = char(v >> 8);
        p[3] = char(v);
    }

    void writeU16(char *p, quint16 v)
    {
        p[0] = char(v >> 8);
        p[1] = char(v);
    }

} // namespace

BusFrameParse parseBusFrame(const char *data, qsizetype length)
{
    BusFrameParse result;
    if (data == nullptr || length < 4)
        return result;
    const qint32 size = static_cast<qint32>(readU32(data));
    result.size = size;
    if (size < 0 || size > kBusFrameMaxSize) {
        result.status = BusFrameParse::Status::Malformed;
        return result;
    }
    if (length < kBusFrameHeaderSize)
        return result;
    const quint32 payloadLength = readU32(data + 8);
    const bool nullArray = size == 0 && payloadLength == kNullArrayLength;
    if (payloadLength != quint32(size) && !nullArray) {
        result.status = BusFrameParse::Status::Malformed;
        return result;
    }
    if (length < kBusFrameHeaderSize + size)
        return result;
    result.status = BusFrameParse::Status::Complete;
    result.consumed = kBusFrameHeaderSize + size;
    result.frame.destination = readU16(data + 4);
    result.frame.sender = readU16(data + 6);
    result.frame.payload = QByteArray(data + kBusFrameHeaderSize, size);
    return result;
}

QByteArray encodeBusFrame(quint16 destination, quint16 sender, const QByteArray &payload)
{
    const auto size = static_cast<quint32>(payload.size());
    QByteArray frame(kBusFrameHeaderSize + payload.size(), Qt::Uninitialized);
    char *p = frame.data();
    writeU32(p, size);
    writeU16(p + 4, destination);
    writeU16(p + 6, sender);
    writeU32(p + 8, size);
    if (!payload.isEmpty())
        memcpy(p + kBusFrameHeaderSize, payload.constData(), size_t(payload.size()));
    return frame;
}

void setBusFrameSender(char *frame, quint16 sender)
{
    writeU16(frame + 6, sender);
}

bool busFrameAccepted(const BusFrame &frame, quint16 ownId)
{
    const qsizetype size = frame.payload.size();
    return (frame.destination == 0 || frame.destination == ownId) && size >= 1
        && size <= kBusFrameMaxSize && frame.sender <= kBusMaxSenderId;
}

bool busMessageFits(qsizetype n, bool keyed)
{
    return n >= 1 && n <= (keyed ? kBusFrameMaxScrambledMessage : kBusFrameMaxSize);
}

QByteArray sealBusPayload(MessageScrambler &scrambler, const QByteArray &message)
{
    if (scrambler.keyLength() == 0)
        return message;
    const unsigned char *out = scrambler.scramble(message.constData(), size_t(message.size()));
    if (out == nullptr)
        return message;
    return QByteArray(reinterpret_cast<const char *>(out), qsizetype(scrambler.outputLength()));
}

QByteArray sealedBusFrame(const char *who, MessageScrambler &scrambler, quint16 destination,
    quint16 sender, const QByteArray &message)
{
    const bool keyed = scrambler.keyLength() != 0;
    if (!busMessageFits(message.size(), keyed)) {
        qWarning("%s does not send a message of %lld bytes: a frame carries 1 to %d", who,
            qlonglong(message.size()), keyed ? kBusFrameMaxScrambledMessage : kBusFrameMaxSize);
        return QByteArray();
    }
    return encodeBusFrame(destination, sender, sealBusPayload(scrambler, message));
}

std::optional<QByteArray> openBusPayload(MessageScrambler &scrambler, const QByteArray &payload)
{
    if (scrambler.keyLength() == 0)
        return payload;
    const unsigned char *plain = scrambler.unscramble(payload.constData(), size_t(payload.size()));
    if (plain == nullptr)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(plain), qsizetype(scrambler.outputLength()));
}

QByteArray builtInBusKey()
{
    return QByteArray(kBuiltInBusKey);
}

bool isValidBusKey(const QByteArray &key)
{
    if (key.size() != 8)
        return false;
    for (const char c : key) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

QByteArray busKey(const QSettings *settings)
{
    const QString setting = QString::fromLatin1(kBusKeySetting);
    if (settings == nullptr || !settings->contains(setting))
        return builtInBusKey();
    const QByteArray configured = settings->value(setting).toString().trimmed().toLatin1();
    if (isValidBusKey(configured))
        return configured;
    qWarning("System/BusKey is not 8 decimal digits: the built-in bus key is used");
    return builtInBusKey();
}

QString busSocketName(const QString &busName, const QByteArray &key)
{
    const QByteArray mac
        = QMessageAuthenticationCode::hash(busName.toLocal8Bit(), key, QCryptographicHash::Md5);
    return QString::fromLatin1(mac.toHex());
}

} // namespace tk
