// S101, the framing under Ember+: frames with escaping and a CRC, the message header, keep-alive
// messages and the de-framer that splits a byte stream into checked messages.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace tk::ember::s101 {

enum : quint8 {
    kBof = 0xFE,
    kEof = 0xFF,
    kCe = 0xFD, // escape: the next byte is XORed with kXor
    kXor = 0x20,
    kInvalid = 0xF8, // this byte and every one above it is escaped inside a frame

    kMessageEmber = 0x0E,
    kCommandEmber = 0x00,
    kCommandKeepAliveRequest = 0x01,
    kCommandKeepAliveResponse = 0x02,
    kVersion = 0x01,

    kFlagFirst = 0x80,
    kFlagLast = 0x40,
    kFlagEmpty = 0x20,
    kFlagSingle = 0xC0,

    kDtdGlow = 0x01,
    kGlowMinor = 0x1F,
    kGlowMajor = 0x02,
};

// The bytes of an EmBER data message before its payload: slot, message type, command, version,
// flags, DTD, application-bytes count and the Glow DTD version.
constexpr int kEmberHeaderSize = 9;

// CRC-16 of the frame: the reflected CCITT polynomial (0x8408), start 0xFFFF, complemented.
quint16 crc16(const char *data, qsizetype size);

// The frame of one message: BOF, the escaped message and CRC (low byte first), EOF.
QByteArray frame(const QByteArray &message);

QByteArray keepAliveRequest(quint8 slot);
QByteArray keepAliveResponse(quint8 slot);

// An EmBER data message (not framed) with the flags and the Glow payload.
QByteArray emberMessage(quint8 slot, quint8 flags, const QByteArray &payload);

// Splits received bytes into messages: bytes before a BOF are skipped, a frame whose CRC does
// not match or that grows past kMaxFrame is dropped, and every good message (without its CRC)
// goes to onMessage.
class Deframer
{
public:
    static constexpr qsizetype kMaxFrame = 1 << 16;

    std::function<void(const QByteArray &)> onMessage;
    // Frames dropped so far (bad CRC, too long, too short, a stray byte after CE).
    int dropped = 0;

    void feed(const char *data, qsizetype size);

private:
    QByteArray m_frame;
    bool m_inFrame = false;
    bool m_escape = false;
    bool m_overflow = false;
};

} // namespace tk::ember::s101
