// BER for Glow: element headers with every length form, universal values in and out.
#include "manager/service/ember/ber.h"

#include <cmath>
#include <cstring>

namespace tk::ember::ber {

namespace {

    struct Header
    {
        quint8 cls = 0;
        bool constructed = false;
        quint32 tag = 0;
        qsizetype headerSize = 0;
        bool indefinite = false;
        qsizetype length = 0; // for a definite length
    };

    // Reads an identifier and a length at pos; false when they are malformed or run past end.
    bool readHeader(const char *data, qsizetype pos, qsizetype end, Header &h)
    {
        const qsizetype start = pos;
        if (pos >= end)
            return false;
        const quint8 first = quint8(data[pos++]);
        h.cls = first & 0xC0;
        h.constructed = (first & kConstructed) != 0;
        h.tag = first & 0x1F;
        if (h.tag == 0x1F) {
            // High tag number: base-128 digits, at most four (28 bits).
            h.tag = 0;
            int digits = 0;
            for (;;) {
                if (pos >= end || ++digits > 4)
                    return false;
                const quint8 b = quint8(data[pos++]);
                h.tag = (h.tag << 7) | (b & 0x7F);
                if (!(b & 0x80))
                    break;
            }
        }
        if (pos >= end)
            return false;
        const quint8 l = quint8(data[pos++]);
        h.indefinite = false;
        if (l < 0x80) {
            h.length = l;
        } else if (l == 0x80) {
            // Indefinite: only for constructed elements.
            if (!h.constructed)
                return false;
            h.indefinite = true;
            h.length = 0;
        } else {
            const int n = l & 0x7F;
            if (n > 4 || end - pos < n)
                return false;
            quint64 v = 0;
            for (int i = 0; i < n; ++i)
                v = (v << 8) | quint8(data[pos++]);
            if (v > quint64(end - pos))
                return false;
            h.length = qsizetype(v);
        }
        if (h.length > end - pos)
            return false;
        h.headerSize = pos - start;
        return true;
    }

    // The end of the element at pos (after its end-of-contents octets for an indefinite length),
    // or -1 when it is malformed.
    qsizetype elementEnd(
        const char *data, qsizetype pos, qsizetype end, int depth, qsizetype *contentEnd = nullptr)
    {
        if (depth > kMaxDepth)
            return -1;
        Header h;
        if (!readHeader(data, pos, end, h))
            return -1;
        const qsizetype content = pos + h.headerSize;
        if (!h.indefinite) {
            if (contentEnd)
                *contentEnd = content + h.length;
            return content + h.length;
        }
        qsizetype at = content;
        for (;;) {
            if (end - at >= 2 && data[at] == 0 && data[at + 1] == 0) {
                if (contentEnd)
                    *contentEnd = at;
                return at + 2;
            }
            if (at >= end)
                return -1;
            const qsizetype next = elementEnd(data, at, end, depth + 1);
            if (next < 0)
                return -1;
            at = next;
        }
    }

} // namespace

Reader::Reader(const char *data, qsizetype size)
    : m_data(data)
    , m_size(data ? size : 0)
{ }

bool Reader::next(Element &out)
{
    if (m_failed || m_pos >= m_size)
        return false;
    Header h;
    qsizetype contentEnd = 0;
    const qsizetype end = readHeader(m_data, m_pos, m_size, h)
        ? elementEnd(m_data, m_pos, m_size, 0, &contentEnd)
        : -1;
    if (end < 0) {
        m_failed = true;
        return false;
    }
    out.cls = h.cls;
    out.constructed = h.constructed;
    out.tag = h.tag;
    out.content = m_data + m_pos + h.headerSize;
    out.length = contentEnd - (m_pos + h.headerSize);
    m_pos = end;
    return true;
}

bool readInteger(const Element &e, qint64 &out)
{
    if (e.constructed || e.length < 1 || e.length > 8)
        return false;
    // Two's complement, sign from the first byte.
    quint64 v = (quint8(e.content[0]) & 0x80) ? ~quint64(0) : 0;
    for (qsizetype i = 0; i < e.length; ++i)
        v = (v << 8) | quint8(e.content[i]);
    out = qint64(v);
    return true;
}

bool readBoolean(const Element &e, bool &out)
{
    if (e.constructed || e.length != 1)
        return false;
    out = e.content[0] != 0;
    return true;
}

bool readReal(const Element &e, double &out)
{
    if (e.constructed)
        return false;
    if (e.length == 0) {
        out = 0;
        return true;
    }
    const quint8 first = quint8(e.content[0]);
    if (first == 0x40 || first == 0x41) {
        if (e.length != 1)
            return false;
        out = first == 0x40 ? HUGE_VAL : -HUGE_VAL;
        return true;
    }
    if (first == 0x42 || first == 0x43) {
        if (e.length != 1)
            return false;
        out = first == 0x42 ? NAN : -0.0;
        return true;
    }
    if (!(first & 0x80))
        return false; // decimal forms are not read
    const int base = (first >> 4) & 0x03;
    if (base == 3)
        return false;
    const int scale = (first >> 2) & 0x03;
    int expLen = (first & 0x03) + 1;
    qsizetype pos = 1;
    if (expLen == 4) {
        if (e.length < 2)
            return false;
        expLen = quint8(e.content[pos++]);
    }
    if (expLen < 1 || expLen > 4 || e.length - pos < expLen)
        return false;
    qint64 exponent = (quint8(e.content[pos]) & 0x80) ? -1 : 0;
    for (int i = 0; i < expLen; ++i)
        exponent = qint64(quint64(exponent) << 8) | quint8(e.content[pos++]);
    const qsizetype mantLen = e.length - pos;
    if (mantLen < 1 || mantLen > 8)
        return false;
    quint64 mantissa = 0;
    for (qsizetype i = 0; i < mantLen; ++i)
        mantissa = (mantissa << 8) | quint8(e.content[pos++]);
    const int bitsPerDigit = base == 0 ? 1 : (base == 1 ? 3 : 4);
    double v = std::ldexp(double(mantissa), int(exponent * bitsPerDigit + scale));
    out = (first & 0x40) ? -v : v;
    return true;
}

bool readRelativeOid(const Element &e, QList<quint32> &out)
{
    if (e.constructed)
        return false;
    out.clear();
    quint64 arc = 0;
    bool open = false;
    for (qsizetype i = 0; i < e.length; ++i) {
        const quint8 b = quint8(e.content[i]);
        if (!open && b == 0x80)
            return false; // a leading zero digit
        arc = (arc << 7) | (b & 0x7F);
        if (arc > 0xFFFFFFFFu)
            return false;
        open = (b & 0x80) != 0;
        if (!open) {
            out.append(quint32(arc));
            arc = 0;
        }
    }
    return !open;
}

bool inner(const Element &tagged, Element &out)
{
    if (!tagged.constructed)
        return false;
    Reader r(tagged);
    return r.next(out);
}

QByteArray length(qsizetype n)
{
    QByteArray out;
    if (n < 0x80) {
        out.append(char(n));
        return out;
    }
    QByteArray digits;
    for (quint64 v = quint64(n); v; v >>= 8)
        digits.prepend(char(v & 0xFF));
    out.append(char(0x80 | digits.size()));
    out.append(digits);
    return out;
}

QByteArray tlv(quint8 identifier, const QByteArray &content)
{
    QByteArray out;
    out.reserve(content.size() + 6);
    out.append(char(identifier));
    out.append(length(content.size()));
    out.append(content);
    return out;
}

QByteArray integer(qint64 v)
{
    // The fewest bytes that keep the sign.
    QByteArray bytes;
    for (int i = 7; i >= 0; --i)
        bytes.append(char((quint64(v) >> (8 * i)) & 0xFF));
    int skip = 0;
    while (skip < 7) {
        const quint8 b = quint8(bytes[skip]);
        const quint8 nextTop = quint8(bytes[skip + 1]) & 0x80;
        if ((b == 0x00 && !nextTop) || (b == 0xFF && nextTop))
            ++skip;
        else
            break;
    }
    return tlv(kInteger, bytes.mid(skip));
}

QByteArray boolean(bool v)
{
    return tlv(kBoolean, QByteArray(1, v ? char(0xFF) : char(0)));
}

QByteArray utf8String(const QByteArray &text)
{
    return tlv(kUtf8String, text);
}

QByteArray octetString(const QByteArray &bytes)
{
    return tlv(kOctetString, bytes);
}

QByteArray relativeOid(const QList<int> &arcs)
{
    QByteArray content;
    for (const int a : arcs) {
        quint32 v = quint32(a);
        QByteArray digits;
        digits.prepend(char(v & 0x7F));
        for (v >>= 7; v; v >>= 7)
            digits.prepend(char(0x80 | (v & 0x7F)));
        content.append(digits);
    }
    return tlv(kRelativeOid, content);
}

QByteArray real(double v)
{
    if (v == 0 && !std::signbit(v))
        return tlv(kReal, QByteArray());
    if (std::isnan(v))
        return tlv(kReal, QByteArray(1, char(0x42)));
    if (std::isinf(v))
        return tlv(kReal, QByteArray(1, char(v > 0 ? 0x40 : 0x41)));
    if (v == 0)
        return tlv(kReal, QByteArray(1, char(0x43)));
    // Binary, base 2: mantissa * 2^exponent with an odd mantissa.
    int exp = 0;
    const double frac = std::frexp(std::fabs(v), &exp);
    quint64 mantissa = quint64(std::ldexp(frac, 53));
    exp -= 53;
    while (mantissa && !(mantissa & 1)) {
        mantissa >>= 1;
        ++exp;
    }
    QByteArray expBytes = integer(exp).mid(2);
    QByteArray mant;
    for (quint64 m = mantissa; m; m >>= 8)
        mant.prepend(char(m & 0xFF));
    QByteArray content;
    content.append(char(0x80 | (v < 0 ? 0x40 : 0) | (expBytes.size() - 1)));
    content.append(expBytes);
    content.append(mant);
    return tlv(kReal, content);
}

} // namespace tk::ember::ber
