// S101 frames: CRC, escaping, keep-alives, the EmBER message header and the de-framer.
#include "manager/service/ember/s101.h"

namespace tk::ember::s101 {

quint16 crc16(const char *data, qsizetype size)
{
    quint16 crc = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    return quint16(~crc);
}

namespace {

    void appendEscaped(QByteArray &out, quint8 b)
    {
        if (b >= kInvalid) {
            out.append(char(kCe));
            out.append(char(b ^ kXor));
        } else {
            out.append(char(b));
        }
    }

} // namespace

QByteArray frame(const QByteArray &message)
{
    const quint16 crc = crc16(message.constData(), message.size());
    QByteArray out;
    out.reserve(message.size() + message.size() / 8 + 8);
    out.append(char(kBof));
    for (const char c : message)
        appendEscaped(out, quint8(c));
    appendEscaped(out, quint8(crc & 0xFF));
    appendEscaped(out, quint8(crc >> 8));
    out.append(char(kEof));
    return out;
}

QByteArray keepAliveRequest(quint8 slot)
{
    const char m[]
        = { char(slot), char(kMessageEmber), char(kCommandKeepAliveRequest), char(kVersion) };
    return frame(QByteArray(m, sizeof m));
}

QByteArray keepAliveResponse(quint8 slot)
{
    const char m[]
        = { char(slot), char(kMessageEmber), char(kCommandKeepAliveResponse), char(kVersion) };
    return frame(QByteArray(m, sizeof m));
}

QByteArray emberMessage(quint8 slot, quint8 flags, const QByteArray &payload)
{
    const char h[kEmberHeaderSize] = { char(slot), char(kMessageEmber), char(kCommandEmber),
        char(kVersion), char(flags), char(kDtdGlow), 2, char(kGlowMinor), char(kGlowMajor) };
    QByteArray m(h, kEmberHeaderSize);
    m.append(payload);
    return m;
}

void Deframer::feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 b = quint8(data[i]);
        if (b == kBof) {
            // A BOF inside a frame starts it again: the bytes before it are lost.
            if (m_inFrame && !m_frame.isEmpty())
                ++dropped;
            m_inFrame = true;
            m_escape = false;
            m_overflow = false;
            m_frame.clear();
            continue;
        }
        if (!m_inFrame)
            continue;
        if (b == kEof) {
            m_inFrame = false;
            const bool good = !m_escape && !m_overflow && m_frame.size() >= 3
                && crc16(m_frame.constData(), m_frame.size() - 2)
                    == quint16(quint8(m_frame.at(m_frame.size() - 2))
                        | quint8(m_frame.at(m_frame.size() - 1)) << 8);
            if (!good) {
                ++dropped;
            } else if (onMessage) {
                onMessage(m_frame.left(m_frame.size() - 2));
            }
            m_frame.clear();
            continue;
        }
        if (m_overflow)
            continue;
        if (m_escape) {
            m_escape = false;
            m_frame.append(char(b ^ kXor));
        } else if (b == kCe) {
            m_escape = true;
            continue;
        } else if (b >= kInvalid) {
            // An unescaped reserved byte: the frame is broken.
            m_overflow = true;
            continue;
        } else {
            m_frame.append(char(b));
        }
        if (m_frame.size() > kMaxFrame) {
            m_overflow = true;
            m_frame.clear();
        }
    }
}

} // namespace tk::ember::s101
