// BER forms of SNMP messages; every length is measured against what holds it before it is read.
#include "manager/service/snmpber.h"

namespace tk::ber {

namespace {

    // One element read from [pos, end): its tag and content; pos moves past it.
    struct Element
    {
        quint8 tag = 0;
        QByteArray content;
    };

    std::optional<Element> readElement(const QByteArray &bytes, qsizetype &pos, qsizetype end)
    {
        if (end - pos < 2)
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
        Element e;
        e.tag = p[pos];
        if ((e.tag & 0x1F) == 0x1F)
            return std::nullopt; // high tag numbers are used by no SNMP element
        qsizetype at = pos + 1;
        quint32 length = p[at++];
        if (length & 0x80) {
            const int count = int(length & 0x7F);
            if (count < 1 || count > 4 || end - at < count)
                return std::nullopt; // indefinite or oversized length form
            length = 0;
            for (int i = 0; i < count; ++i)
                length = length << 8 | p[at++];
        }
        if (length > quint32(end - at))
            return std::nullopt;
        e.content = bytes.mid(at, qsizetype(length));
        pos = at + qsizetype(length);
        return e;
    }

    std::optional<Element> readTagged(
        const QByteArray &bytes, qsizetype &pos, qsizetype end, quint8 tag)
    {
        auto e = readElement(bytes, pos, end);
        if (!e || e->tag != tag)
            return std::nullopt;
        return e;
    }

    std::optional<qint32> readIntegerElement(const QByteArray &bytes, qsizetype &pos, qsizetype end)
    {
        const auto e = readTagged(bytes, pos, end, kInteger);
        if (!e)
            return std::nullopt;
        return readInteger(e->content);
    }

    QByteArray encodeBinding(const VarBind &vb)
    {
        return encodeTlv(
            kSequence, encodeTlv(kObjectId, oidContent(vb.oid)) + encodeTlv(vb.tag, vb.content));
    }

    QByteArray encodeBindings(const QList<VarBind> &bindings)
    {
        QByteArray list;
        for (const VarBind &vb : bindings)
            list += encodeBinding(vb);
        return encodeTlv(kSequence, list);
    }

} // namespace

QByteArray encodeLength(quint32 length)
{
    QByteArray out;
    if (length < 0x80) {
        out.append(char(length));
        return out;
    }
    int count = 1;
    while (count < 4 && (length >> (8 * count)) != 0)
        ++count;
    out.append(char(0x80 | count));
    for (int i = count - 1; i >= 0; --i)
        out.append(char((length >> (8 * i)) & 0xFF));
    return out;
}

QByteArray encodeTlv(quint8 tag, const QByteArray &content)
{
    QByteArray out;
    out.append(char(tag));
    out += encodeLength(quint32(content.size()));
    out += content;
    return out;
}

QByteArray integerContent(qint32 value)
{
    int count = 4;
    // Drop leading bytes that only repeat the sign of the next one.
    while (count > 1) {
        const qint32 top = value >> (8 * (count - 1) - 1);
        if (top != 0 && top != -1)
            break;
        --count;
    }
    QByteArray out;
    for (int i = count - 1; i >= 0; --i)
        out.append(char((quint32(value) >> (8 * i)) & 0xFF));
    return out;
}

QByteArray unsignedContent(quint32 value)
{
    int count = 1;
    while (count < 4 && (value >> (8 * count)) != 0)
        ++count;
    QByteArray out;
    if ((value >> (8 * (count - 1))) & 0x80)
        out.append('\0');
    for (int i = count - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray oidContent(const Oid &oid)
{
    if (oid.size() < 2 || oid.at(0) > 2 || (oid.at(0) < 2 && oid.at(1) > 39)
        || (oid.at(0) == 2 && oid.at(1) > 0xFFFFFFFFu - 80))
        return {};
    QByteArray out;
    auto arc = [&out](quint32 v) {
        char buf[5];
        int n = 0;
        do {
            buf[n++] = char(v & 0x7F);
            v >>= 7;
        } while (v != 0);
        while (n > 0) {
            --n;
            out.append(char(buf[n] | (n > 0 ? 0x80 : 0)));
        }
    };
    arc(oid.at(0) * 40 + oid.at(1));
    for (int i = 2; i < oid.size(); ++i)
        arc(oid.at(i));
    return out;
}

std::optional<qint32> readInteger(const QByteArray &content)
{
    if (content.isEmpty() || content.size() > 4)
        return std::nullopt;
    quint32 v = (uchar(content.at(0)) & 0x80) ? 0xFFFFFFFFu : 0;
    for (const char c : content)
        v = v << 8 | uchar(c);
    return qint32(v);
}

std::optional<quint32> readUnsigned(const QByteArray &content)
{
    if (content.isEmpty() || content.size() > 5 || (content.size() == 5 && content.at(0) != '\0'))
        return std::nullopt;
    quint32 v = 0;
    for (const char c : content)
        v = v << 8 | uchar(c);
    return v;
}

std::optional<Oid> readOid(const QByteArray &content)
{
    if (content.isEmpty())
        return std::nullopt;
    Oid oid;
    qsizetype i = 0;
    bool first = true;
    while (i < content.size()) {
        if (uchar(content.at(i)) == 0x80)
            return std::nullopt; // not the shortest form
        quint64 v = 0;
        bool ended = false;
        while (i < content.size()) {
            const uchar b = uchar(content.at(i++));
            v = v << 7 | (b & 0x7F);
            if (v > 0xFFFFFFFFu)
                return std::nullopt;
            if (!(b & 0x80)) {
                ended = true;
                break;
            }
        }
        if (!ended)
            return std::nullopt;
        if (first) {
            const quint32 top = v < 40 ? 0 : v < 80 ? 1 : 2;
            oid.append(top);
            oid.append(quint32(v - 40 * top));
            first = false;
        } else {
            oid.append(quint32(v));
        }
    }
    return oid;
}

QByteArray encodeMessage(const Message &message)
{
    QByteArray pdu = encodeTlv(kInteger, integerContent(message.requestId))
        + encodeTlv(kInteger, integerContent(message.errorStatus))
        + encodeTlv(kInteger, integerContent(message.errorIndex))
        + encodeBindings(message.bindings);
    return encodeTlv(kSequence,
        encodeTlv(kInteger, integerContent(message.version))
            + encodeTlv(kOctetString, message.community) + encodeTlv(message.pdu, pdu));
}

QByteArray encodeTrap(const Trap &trap)
{
    QByteArray address;
    for (int i = 3; i >= 0; --i)
        address.append(char((trap.agentAddress >> (8 * i)) & 0xFF));
    QByteArray pdu = encodeTlv(kObjectId, oidContent(trap.enterprise))
        + encodeTlv(kIpAddress, address) + encodeTlv(kInteger, integerContent(trap.genericTrap))
        + encodeTlv(kInteger, integerContent(trap.specificTrap))
        + encodeTlv(kTimeTicks, unsignedContent(trap.timeStamp)) + encodeBindings(trap.bindings);
    return encodeTlv(kSequence,
        encodeTlv(kInteger, integerContent(0)) + encodeTlv(kOctetString, trap.community)
            + encodeTlv(kTrap, pdu));
}

std::optional<Message> decodeMessage(const QByteArray &bytes)
{
    qsizetype pos = 0;
    const auto outer = readTagged(bytes, pos, bytes.size(), kSequence);
    if (!outer || pos != bytes.size())
        return std::nullopt;
    const QByteArray &body = outer->content;
    qsizetype at = 0;
    const qsizetype end = body.size();
    Message m;
    const auto version = readIntegerElement(body, at, end);
    const auto community = readTagged(body, at, end, kOctetString);
    if (!version || !community)
        return std::nullopt;
    m.version = *version;
    m.community = community->content;
    const auto pdu = readElement(body, at, end);
    if (!pdu || at != end || (pdu->tag & 0xE0) != 0xA0)
        return std::nullopt;
    m.pdu = pdu->tag;
    const QByteArray &fields = pdu->content;
    qsizetype f = 0;
    const auto requestId = readIntegerElement(fields, f, fields.size());
    const auto errorStatus = readIntegerElement(fields, f, fields.size());
    const auto errorIndex = readIntegerElement(fields, f, fields.size());
    const auto list = readTagged(fields, f, fields.size(), kSequence);
    if (!requestId || !errorStatus || !errorIndex || !list || f != fields.size())
        return std::nullopt;
    m.requestId = *requestId;
    m.errorStatus = *errorStatus;
    m.errorIndex = *errorIndex;
    const QByteArray &vbs = list->content;
    qsizetype v = 0;
    while (v < vbs.size()) {
        const auto seq = readTagged(vbs, v, vbs.size(), kSequence);
        if (!seq)
            return std::nullopt;
        qsizetype b = 0;
        const auto oidElement = readTagged(seq->content, b, seq->content.size(), kObjectId);
        if (!oidElement)
            return std::nullopt;
        const auto oid = readOid(oidElement->content);
        const auto value = readElement(seq->content, b, seq->content.size());
        if (!oid || !value || b != seq->content.size())
            return std::nullopt;
        m.bindings.append({ *oid, value->tag, value->content });
    }
    return m;
}

QByteArray oidText(const Oid &oid)
{
    QByteArray out;
    for (int i = 0; i < oid.size(); ++i) {
        if (i > 0)
            out.append('.');
        out += QByteArray::number(oid.at(i));
    }
    return out;
}

} // namespace tk::ber
