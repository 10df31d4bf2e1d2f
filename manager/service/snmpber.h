// The BER forms of SNMP messages (versions 1 and 2c): lengths, integers, object identifiers,
// variable bindings, request and response messages and the version-1 trap.
#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>
#include <QtGlobal>
#include <optional>

namespace tk::ber {

// Tags the agent writes and reads.
enum : quint8 {
    kInteger = 0x02,
    kOctetString = 0x04,
    kNull = 0x05,
    kObjectId = 0x06,
    kSequence = 0x30,
    kIpAddress = 0x40,
    kCounter = 0x41,
    kGauge = 0x42,
    kTimeTicks = 0x43,
    kUnsigned47 = 0x47, // application 7: the per-instance numbers, unsigned
    kNoSuchObject = 0x80, // version 2c exceptions (context 0 and 1, primitive, empty)
    kNoSuchInstance = 0x81,
    kGetRequest = 0xA0,
    kGetNextRequest = 0xA1,
    kGetResponse = 0xA2,
    kSetRequest = 0xA3,
    kTrap = 0xA4,
};

// Error-status values.
enum : int {
    kNoError = 0,
    kTooBig = 1,
    kNoSuchName = 2,
    kBadValue = 3,
    kReadOnly = 4,
    kGenErr = 5,
    kWrongType = 7,
    kNoCreation = 11,
    kNotWritable = 17,
};

using Oid = QVector<quint32>;

// One variable binding: the object identifier and the value as a tag and its content bytes.
struct VarBind
{
    Oid oid;
    quint8 tag = kNull;
    QByteArray content;
};

// A request or response message (community-based versions: 0 = version 1, 1 = version 2c).
struct Message
{
    qint32 version = 0;
    QByteArray community;
    quint8 pdu = kGetResponse;
    qint32 requestId = 0;
    qint32 errorStatus = 0;
    qint32 errorIndex = 0;
    QList<VarBind> bindings;
};

// A version-1 trap.
struct Trap
{
    QByteArray community;
    Oid enterprise;
    quint32 agentAddress = 0; // IPv4, most significant byte first on the wire
    qint32 genericTrap = 6;
    qint32 specificTrap = 1;
    quint32 timeStamp = 0; // hundredths of a second
    QList<VarBind> bindings;
};

// Definite length: one byte below 128, else 0x81 ... 0x84 and the length bytes.
QByteArray encodeLength(quint32 length);
// Tag, length and content.
QByteArray encodeTlv(quint8 tag, const QByteArray &content);
// Content of an INTEGER in the fewest two's-complement bytes.
QByteArray integerContent(qint32 value);
// Content of an unsigned number (0x41, 0x42, 0x43, 0x47) in the fewest bytes, with a leading 00
// when the first byte would have its top bit set.
QByteArray unsignedContent(quint32 value);
// Content of an object identifier (every arc base-128); empty for fewer than two arcs or a first
// arc above 2.
QByteArray oidContent(const Oid &oid);

// Reads INTEGER content of 1 to 4 bytes; nothing for any other size.
std::optional<qint32> readInteger(const QByteArray &content);
// Reads unsigned content of 1 to 4 bytes, or 5 whose first byte is 00.
std::optional<quint32> readUnsigned(const QByteArray &content);
// Reads object identifier content; nothing for empty content, an arc that does not end in the
// content, an arc above 32 bits or an arc with a leading 0x80 byte.
std::optional<Oid> readOid(const QByteArray &content);

QByteArray encodeMessage(const Message &message);
QByteArray encodeTrap(const Trap &trap);

// The message in bytes; nothing when any length runs past its enclosing element or the
// datagram, an element is missing or of the wrong type, or bytes are left after the message.
// Version and PDU type are not judged here.
std::optional<Message> decodeMessage(const QByteArray &bytes);

// The dotted text, for log lines and tests.
QByteArray oidText(const Oid &oid);

} // namespace tk::ber
