// The frame of the local message bus and the production link: its bytes, limits, reader and
// writer, the payload scrambling rule, the bus key and the socket name derived from it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class MessageScrambler;
class QSettings;

namespace tk {

// Every number is big-endian (the QDataStream format of Qt 5.6 and later):
//   0  4  size: signed 32-bit, the payload bytes as sent (after scrambling: plain bytes + 4)
//   4  2  destination id, 0 = every member
//   6  2  sender id, the writer's own id (0 before it has one)
//   8  4  payload length: unsigned 32-bit, equal to size (0xFFFFFFFF for a null array, size 0)
//  12     payload bytes
constexpr qsizetype kBusFrameHeaderSize = 12;
// Largest payload a frame carries, as sent.
constexpr qint32 kBusFrameMaxSize = 16383;
// Largest message a keyed bus or link carries: scrambling adds 4 bytes.
constexpr qint32 kBusFrameMaxScrambledMessage = kBusFrameMaxSize - 4;
// Frames of higher sender ids are dropped by every receiver.
constexpr quint16 kBusMaxSenderId = 99;

struct BusFrame
{
    quint16 destination = 0;
    quint16 sender = 0;
    QByteArray payload; // size() is the size field; empty for a size of 0
};

struct BusFrameParse
{
    enum class Status {
        Incomplete, // more bytes are needed; nothing was consumed
        Complete, // frame holds one frame of consumed bytes
        Malformed, // the header is impossible: the stream cannot be followed any further
    };
    Status status = Status::Incomplete;
    qsizetype consumed = 0;
    // The size field once its 4 bytes are there (also for a malformed header), else 0.
    qint32 size = 0;
    BusFrame frame;
};

// Reads the frame at the start of data. The header is checked as soon as its bytes are there:
// a size outside 0..16383 is malformed after 4 bytes, a payload length other than the size
// after 12 (the one exception: length 0xFFFFFFFF with size 0, a null array). Never reads
// beyond length; never waits for more than 12 + 16383 bytes.
BusFrameParse parseBusFrame(const char *data, qsizetype length);

// The frame bytes for a payload of at most 16383 bytes (larger payloads are the caller's
// fault: see busMessageFits). A null payload is written as an empty one.
QByteArray encodeBusFrame(quint16 destination, quint16 sender, const QByteArray &payload);

// Overwrites the sender field of the encoded frame that starts at frame (12 bytes or more).
void setBusFrameSender(char *frame, quint16 sender);

// Whether a receiver with ownId takes the frame: destination 0 or ownId, size 1..16383 and a
// sender id of at most 99.
bool busFrameAccepted(const BusFrame &frame, quint16 ownId);

// Whether a message of n plain bytes can be sent: 1..16383 bytes, 1..16379 when keyed.
bool busMessageFits(qsizetype n, bool keyed);

// The payload to send for a message: scrambled when the scrambler has a key, else as it is.
QByteArray sealBusPayload(MessageScrambler &scrambler, const QByteArray &message);
// The encoded frame that carries a message from sender to destination, its payload sealed as
// above; empty, with a warning naming who, when the message does not fit a frame (every receiver
// would drop it, and a hub closes a connection that sends it).
QByteArray sealedBusFrame(const char *who, MessageScrambler &scrambler, quint16 destination,
    quint16 sender, const QByteArray &message);
// The message a received payload carries: with a key, the plain bytes of a payload that passes
// the check and nothing for one that fails; without a key, the payload as it came.
std::optional<QByteArray> openBusPayload(MessageScrambler &scrambler, const QByteArray &payload);

// The built-in bus key: 8 decimal digits, the same in every program that meets on the bus.
QByteArray builtInBusKey();
// The bus key: the settings value "System/BusKey" when it is 8 decimal digits, else (and with
// no settings) the built-in key. A value of another form is reported by a warning that does
// not show it. Every program on one bus must use the same key.
QByteArray busKey(const QSettings *settings = nullptr);
// True for exactly 8 decimal digits.
bool isValidBusKey(const QByteArray &key);

// The local socket name of a bus: HMAC-MD5 under the key over the name's local 8-bit encoding,
// as 32 lower-case hexadecimal digits, so that the name does not show the bus name.
QString busSocketName(const QString &busName, const QByteArray &key);

} // namespace tk
