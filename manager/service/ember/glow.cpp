// Glow in and out: the reader behind each consumer and the writer of qualified elements.
#include "manager/service/ember/glow.h"

#include <climits>

#include "manager/service/ember/ber.h"

namespace tk::ember {

namespace {

    // Glow application tags.
    enum : quint32 {
        kTagRoot = 0,
        kTagParameter = 1,
        kTagCommand = 2,
        kTagNode = 3,
        kTagElementCollection = 4,
        kTagQualifiedParameter = 9,
        kTagQualifiedNode = 10,
        kTagRootElementCollection = 11,
        kTagMatrix = 13,
        kTagQualifiedMatrix = 17,
        kTagFunction = 19,
        kTagQualifiedFunction = 20,
        kTagTupleItemDescription = 21,
        kTagInvocation = 22,
        kTagInvocationResult = 23,
    };

    enum : int {
        kErrorMalformed = 1,
        kErrorNotGlow = 2,
        kErrorBadPath = 3,
        kErrorTooDeep = 4,
        kErrorTooLong = 5,
    };

    // How deep elements may nest in one message.
    constexpr int kMaxNesting = 16;

    bool isContext(const ber::Element &e, quint32 tag)
    {
        return e.cls == ber::kContext && e.tag == tag && e.constructed;
    }

    bool isApplication(const ber::Element &e, quint32 tag)
    {
        return e.cls == ber::kApplication && e.tag == tag && e.constructed;
    }

    bool readValue(const ber::Element &e, GlowValue &out)
    {
        if (e.cls != ber::kUniversal)
            return false;
        switch (e.tag) {
        case ber::kInteger:
            out = GlowValue::ofInteger(0);
            return ber::readInteger(e, out.integer);
        case ber::kReal:
            out = GlowValue();
            out.type = ValueType::Real;
            return ber::readReal(e, out.real);
        case ber::kUtf8String:
            if (e.constructed)
                return false;
            out = GlowValue::ofString(QByteArray(e.content, e.length));
            return true;
        case ber::kBoolean:
            out = GlowValue::ofBoolean(false);
            return ber::readBoolean(e, out.boolean);
        case ber::kOctetString:
            if (e.constructed)
                return false;
            out = GlowValue::ofOctets(QByteArray(e.content, e.length));
            return true;
        case ber::kNull:
            out = GlowValue();
            return !e.constructed && e.length == 0;
        default:
            return false;
        }
    }

    // The value inside an explicit context tag.
    bool readTaggedValue(const ber::Element &tagged, GlowValue &out)
    {
        ber::Element e;
        return ber::inner(tagged, e) && readValue(e, out);
    }

    bool readTaggedInteger(const ber::Element &tagged, qint64 &out)
    {
        ber::Element e;
        return ber::inner(tagged, e) && e.cls == ber::kUniversal && e.tag == ber::kInteger
            && ber::readInteger(e, out);
    }

    bool readTaggedText(const ber::Element &tagged, QByteArray &out)
    {
        ber::Element e;
        if (!ber::inner(tagged, e) || e.cls != ber::kUniversal || e.tag != ber::kUtf8String
            || e.constructed)
            return false;
        out = QByteArray(e.content, e.length);
        return true;
    }

    class Decoder
    {
    public:
        explicit Decoder(GlowReader &reader)
            : m_reader(reader)
        { }

        bool root(const QByteArray &payload)
        {
            ber::Reader top(payload.constData(), payload.size());
            ber::Element e;
            bool any = false;
            while (top.next(e)) {
                any = true;
                if (!isApplication(e, kTagRoot))
                    return fail(kErrorNotGlow, "not a Glow root");
                ber::Reader inside(e);
                ber::Element c;
                while (inside.next(c)) {
                    if (isApplication(c, kTagRootElementCollection)) {
                        if (!collection(c, {}, 0))
                            return false;
                    }
                    // Streams and invocation results from a consumer are not read.
                }
                if (inside.failed())
                    return fail(kErrorMalformed, "malformed root");
            }
            if (top.failed() || !any)
                return fail(kErrorMalformed, "malformed message");
            return true;
        }

    private:
        bool fail(int code, const char *text)
        {
            if (m_reader.onError)
                m_reader.onError(code, text);
            return false;
        }

        // A RootElementCollection or ElementCollection: a sequence of [0] elements.
        bool collection(const ber::Element &c, const GlowPath &parent, int depth)
        {
            ber::Reader r(c);
            ber::Element item;
            while (r.next(item)) {
                if (!isContext(item, 0))
                    continue;
                ber::Element element;
                if (!ber::inner(item, element))
                    return fail(kErrorMalformed, "empty collection entry");
                if (!this->element(element, parent, depth))
                    return false;
            }
            if (r.failed())
                return fail(kErrorMalformed, "malformed collection");
            return true;
        }

        bool element(const ber::Element &e, const GlowPath &parent, int depth)
        {
            if (depth > kMaxNesting)
                return fail(kErrorTooDeep, "elements nest too deep");
            if (e.cls != ber::kApplication || !e.constructed)
                return true; // not an element: skipped
            switch (e.tag) {
            case kTagCommand:
                return command(e, parent);
            case kTagNode:
            case kTagParameter:
            case kTagFunction:
                return numbered(e, parent, depth);
            case kTagQualifiedNode:
            case kTagQualifiedParameter:
            case kTagQualifiedFunction:
                return qualified(e, depth);
            default:
                return true; // matrices, templates, streams ...: skipped
            }
        }

        bool command(const ber::Element &e, const GlowPath &path)
        {
            GlowCommand cmd;
            bool haveNumber = false;
            ber::Reader r(e);
            ber::Element f;
            while (r.next(f)) {
                if (isContext(f, 0)) {
                    qint64 n = 0;
                    if (!readTaggedInteger(f, n))
                        return fail(kErrorMalformed, "bad command number");
                    cmd.number = int(qBound(qint64(INT_MIN), n, qint64(INT_MAX)));
                    haveNumber = true;
                } else if (isContext(f, 1)) {
                    qint64 n = 0;
                    if (!readTaggedInteger(f, n))
                        return fail(kErrorMalformed, "bad field mask");
                    cmd.hasDirFieldMask = true;
                    cmd.dirFieldMask = int(qBound(qint64(INT_MIN), n, qint64(INT_MAX)));
                } else if (isContext(f, 2)) {
                    ber::Element inv;
                    if (!ber::inner(f, inv) || !isApplication(inv, kTagInvocation))
                        return fail(kErrorMalformed, "bad invocation");
                    if (!invocation(inv, cmd.invocation))
                        return false;
                    cmd.hasInvocation = true;
                }
            }
            if (r.failed() || !haveNumber)
                return fail(kErrorMalformed, "malformed command");
            if (m_reader.onCommand)
                m_reader.onCommand(cmd, path);
            return true;
        }

        bool invocation(const ber::Element &e, GlowInvocation &out)
        {
            ber::Reader r(e);
            ber::Element f;
            while (r.next(f)) {
                if (isContext(f, 0)) {
                    qint64 id = 0;
                    if (!readTaggedInteger(f, id) || id < INT_MIN || id > INT_MAX)
                        return fail(kErrorMalformed, "bad invocation id");
                    out.hasId = true;
                    out.invocationId = qint32(id);
                } else if (isContext(f, 1)) {
                    ber::Element seq;
                    if (!ber::inner(f, seq) || seq.cls != ber::kUniversal || seq.tag != 16
                        || !seq.constructed)
                        return fail(kErrorMalformed, "bad arguments");
                    ber::Reader args(seq);
                    ber::Element a;
                    while (args.next(a)) {
                        if (!isContext(a, 0))
                            continue;
                        GlowValue v;
                        if (!readTaggedValue(a, v))
                            return fail(kErrorMalformed, "bad argument");
                        out.arguments.append(v);
                    }
                    if (args.failed())
                        return fail(kErrorMalformed, "malformed arguments");
                }
            }
            if (r.failed())
                return fail(kErrorMalformed, "malformed invocation");
            return true;
        }

        bool numbered(const ber::Element &e, const GlowPath &parent, int depth)
        {
            qint64 number = -1;
            ber::Reader r(e);
            ber::Element f;
            while (r.next(f)) {
                if (isContext(f, 0)) {
                    if (!readTaggedInteger(f, number) || number < 0 || number > INT_MAX)
                        return fail(kErrorBadPath, "bad element number");
                    break;
                }
            }
            if (number < 0)
                return fail(kErrorBadPath, "element without number");
            return body(e, parent + GlowPath { int(number) }, depth);
        }

        bool qualified(const ber::Element &e, int depth)
        {
            GlowPath path;
            bool havePath = false;
            ber::Reader r(e);
            ber::Element f;
            while (r.next(f)) {
                if (isContext(f, 0)) {
                    ber::Element oid;
                    QList<quint32> arcs;
                    if (!ber::inner(f, oid) || oid.cls != ber::kUniversal
                        || oid.tag != ber::kRelativeOid || !ber::readRelativeOid(oid, arcs))
                        return fail(kErrorBadPath, "bad path");
                    for (const quint32 a : arcs) {
                        if (a > quint32(INT_MAX))
                            return fail(kErrorBadPath, "bad path");
                        path.append(int(a));
                    }
                    havePath = true;
                    break;
                }
            }
            if (!havePath)
                return fail(kErrorBadPath, "qualified element without path");
            return body(e, path, depth);
        }

        // True when the element's children hold a command: the command is addressed to the
        // element, and the contents a consumer sends with it are no set.
        static bool holdsCommand(const ber::Element &e)
        {
            ber::Reader r(e);
            ber::Element f;
            while (r.next(f)) {
                ber::Element children;
                if (!isContext(f, 2) || !ber::inner(f, children)
                    || !isApplication(children, kTagElementCollection))
                    continue;
                ber::Reader items(children);
                ber::Element item;
                while (items.next(item)) {
                    ber::Element element;
                    if (isContext(item, 0) && ber::inner(item, element)
                        && isApplication(element, kTagCommand))
                        return true;
                }
            }
            return false;
        }

        // The contents and children of a node, parameter or function at path.
        bool body(const ber::Element &e, const GlowPath &path, int depth)
        {
            const bool parameter = (e.tag == kTagParameter || e.tag == kTagQualifiedParameter)
                && !holdsCommand(e);
            ber::Reader r(e);
            ber::Element f;
            while (r.next(f)) {
                if (isContext(f, 1) && parameter) {
                    if (!parameterContents(f, path))
                        return false;
                } else if (isContext(f, 2)) {
                    ber::Element children;
                    if (!ber::inner(f, children))
                        continue;
                    if (isApplication(children, kTagElementCollection)) {
                        if (!collection(children, path, depth + 1))
                            return false;
                    }
                }
            }
            if (r.failed())
                return fail(kErrorMalformed, "malformed element");
            return true;
        }

        bool parameterContents(const ber::Element &tagged, const GlowPath &path)
        {
            ber::Element set;
            if (!ber::inner(tagged, set) || set.cls != ber::kUniversal || set.tag != 17
                || !set.constructed)
                return fail(kErrorMalformed, "bad parameter contents");
            GlowContents c;
            quint32 fields = 0;
            ber::Reader r(set);
            ber::Element f;
            while (r.next(f)) {
                if (f.cls != ber::kContext || !f.constructed)
                    continue;
                bool ok = true;
                switch (f.tag) {
                case 0:
                    ok = readTaggedText(f, c.identifier);
                    fields |= kFieldIdentifier;
                    break;
                case 1:
                    ok = readTaggedText(f, c.description);
                    fields |= kFieldDescription;
                    break;
                case 2:
                    ok = readTaggedValue(f, c.value);
                    fields |= kFieldValue;
                    break;
                case 3:
                    ok = readTaggedValue(f, c.minimum);
                    fields |= kFieldMinimum;
                    break;
                case 4:
                    ok = readTaggedValue(f, c.maximum);
                    fields |= kFieldMaximum;
                    break;
                case 5: {
                    qint64 access = 0;
                    ok = readTaggedInteger(f, access);
                    c.access = int(qBound(qint64(0), access, qint64(3)));
                    fields |= kFieldAccess;
                    break;
                }
                case 7:
                    ok = readTaggedText(f, c.enumeration);
                    fields |= kFieldEnumeration;
                    break;
                default:
                    break; // other fields are not used
                }
                if (!ok)
                    return fail(kErrorMalformed, "bad parameter field");
            }
            if (r.failed())
                return fail(kErrorMalformed, "malformed parameter contents");
            if (m_reader.onParameter)
                m_reader.onParameter(c, fields, path);
            return true;
        }

        GlowReader &m_reader;
    };

    QByteArray contextTagged(int n, const QByteArray &inner)
    {
        return ber::tlv(ber::context(n), inner);
    }

    QByteArray valueBytes(const GlowValue &v)
    {
        switch (v.type) {
        case ValueType::Integer:
        case ValueType::Enum:
            return ber::integer(v.integer);
        case ValueType::Real:
            return ber::real(v.real);
        case ValueType::String:
            return ber::utf8String(v.text);
        case ValueType::Boolean:
            return ber::boolean(v.boolean);
        case ValueType::Octets:
            return ber::octetString(v.octets);
        default:
            return ber::tlv(ber::kNull, QByteArray());
        }
    }

    QByteArray identification(const GlowContents &c, quint32 fields)
    {
        QByteArray set;
        if ((fields & kFieldIdentifier) && !c.identifier.isNull())
            set += contextTagged(0, ber::utf8String(c.identifier));
        if ((fields & kFieldDescription) && !c.description.isNull())
            set += contextTagged(1, ber::utf8String(c.description));
        return set;
    }

    QByteArray qualifiedElement(quint32 tag, const GlowPath &path, const QByteArray &contents)
    {
        QByteArray body = contextTagged(0, ber::relativeOid(path));
        if (!contents.isEmpty())
            body += contextTagged(1, ber::tlv(ber::kSet, contents));
        return ber::tlv(ber::application(int(tag)), body);
    }

    QByteArray tupleDescription(const QList<GlowTupleItem> &items)
    {
        QByteArray seq;
        for (const GlowTupleItem &item : items) {
            QByteArray body = contextTagged(0, ber::integer(int(item.type)));
            if (!item.name.isNull())
                body += contextTagged(1, ber::utf8String(item.name));
            seq += contextTagged(0, ber::tlv(ber::application(kTagTupleItemDescription), body));
        }
        return ber::tlv(ber::kSequence, seq);
    }

} // namespace

quint32 fieldsOfDirMask(const GlowCommand &command)
{
    if (!command.hasDirFieldMask)
        return kFieldAll;
    switch (command.dirFieldMask) {
    case kDirMaskIdentifier:
        return kFieldIdentifier;
    case kDirMaskDescription:
        return kFieldDescription;
    case kDirMaskValue:
        return kFieldValue;
    default:
        return kFieldAll;
    }
}

void GlowReader::readBytes(const char *data, qsizetype size)
{
    if (!m_deframer.onMessage)
        m_deframer.onMessage = [this](const QByteArray &m) { message(m); };
    m_deframer.feed(data, size);
}

void GlowReader::message(const QByteArray &bytes)
{
    if (onPackage)
        onPackage(bytes);
    // Only EmBER data messages with a Glow payload go on.
    if (bytes.size() < 5 || quint8(bytes[1]) != s101::kMessageEmber
        || quint8(bytes[2]) != s101::kCommandEmber)
        return;
    const quint8 flags = quint8(bytes[4]);
    if (bytes.size() < 7)
        return;
    const quint8 dtd = quint8(bytes[5]);
    const int appBytes = quint8(bytes[6]);
    const qsizetype start = 7 + appBytes;
    if (dtd != s101::kDtdGlow || start > bytes.size())
        return;
    const QByteArray payload = (flags & s101::kFlagEmpty) ? QByteArray() : bytes.mid(start);
    if ((flags & s101::kFlagSingle) == s101::kFlagSingle) {
        m_inMulti = false;
        m_multi.clear();
        if (!payload.isEmpty())
            decodeGlow(payload);
        return;
    }
    if (flags & s101::kFlagFirst) {
        m_inMulti = true;
        m_multi = payload;
    } else if (m_inMulti) {
        m_multi += payload;
    } else {
        return; // a later package without its first
    }
    if (m_multi.size() > kMaxMessage) {
        if (onError)
            onError(kErrorTooLong, "message too long");
        m_inMulti = false;
        m_multi.clear();
        return;
    }
    if (flags & s101::kFlagLast) {
        const QByteArray whole = m_multi;
        m_inMulti = false;
        m_multi.clear();
        if (!whole.isEmpty())
            decodeGlow(whole);
    }
}

bool GlowReader::decodeGlow(const QByteArray &payload)
{
    Decoder d(*this);
    return d.root(payload);
}

QByteArray glowQualifiedNode(const GlowContents &node, quint32 fields, const GlowPath &path)
{
    return qualifiedElement(kTagQualifiedNode, path, identification(node, fields));
}

QByteArray glowNumberedNode(const GlowContents &node, quint32 fields, int number)
{
    QByteArray body = contextTagged(0, ber::integer(number));
    const QByteArray set = identification(node, fields);
    if (!set.isEmpty())
        body += contextTagged(1, ber::tlv(ber::kSet, set));
    return ber::tlv(ber::application(kTagNode), body);
}

QByteArray glowQualifiedParameter(
    const GlowContents &parameter, quint32 fields, const GlowPath &path)
{
    QByteArray set = identification(parameter, fields);
    if (fields & kFieldValue)
        set += contextTagged(2, valueBytes(parameter.value));
    if ((fields & kFieldMinimum) && parameter.minimum.type != ValueType::None)
        set += contextTagged(3, valueBytes(parameter.minimum));
    if ((fields & kFieldMaximum) && parameter.maximum.type != ValueType::None)
        set += contextTagged(4, valueBytes(parameter.maximum));
    if (fields & kFieldAccess)
        set += contextTagged(5, ber::integer(parameter.access));
    if ((fields & kFieldEnumeration) && !parameter.enumeration.isNull())
        set += contextTagged(7, ber::utf8String(parameter.enumeration));
    return qualifiedElement(kTagQualifiedParameter, path, set);
}

QByteArray glowQualifiedFunction(const GlowContents &function, quint32 fields, const GlowPath &path)
{
    QByteArray set = identification(function, fields);
    if ((fields & kFieldArguments) && !function.arguments.isEmpty()) {
        set += contextTagged(2, tupleDescription(function.arguments));
        set += contextTagged(3, tupleDescription(function.result));
    }
    return qualifiedElement(kTagQualifiedFunction, path, set);
}

QByteArray glowRoot(const QList<QByteArray> &elements)
{
    QByteArray collection;
    for (const QByteArray &e : elements)
        collection += contextTagged(0, e);
    return ber::tlv(ber::application(kTagRoot),
        ber::tlv(ber::application(kTagRootElementCollection), collection));
}

QByteArray glowInvocationResult(qint32 invocationId, bool success, const QList<GlowValue> &result)
{
    QByteArray body = contextTagged(0, ber::integer(invocationId));
    body += contextTagged(1, ber::boolean(success));
    QByteArray tuple;
    for (const GlowValue &v : result)
        tuple += contextTagged(0, valueBytes(v));
    body += contextTagged(2, ber::tlv(ber::kSequence, tuple));
    return ber::tlv(
        ber::application(kTagRoot), ber::tlv(ber::application(kTagInvocationResult), body));
}

QByteArray glowPackage(const QByteArray &payload, quint8 slot)
{
    return s101::frame(s101::emberMessage(slot, s101::kFlagSingle, payload));
}

QList<QByteArray> glowPackages(const QList<QByteArray> &elements, quint8 slot)
{
    const QByteArray whole = glowRoot(elements);
    if (elements.size() <= 1)
        return { glowPackage(whole, slot) };
    // The Root's bytes split at the element boundaries: the first package holds the Root and
    // collection headers with the first element, every further package one element.
    QList<QByteArray> out;
    qsizetype elementBytes = 0;
    for (const QByteArray &e : elements)
        elementBytes += contextTagged(0, e).size();
    const qsizetype headers = whole.size() - elementBytes;
    qsizetype pos = 0;
    for (int i = 0; i < elements.size(); ++i) {
        const qsizetype size = contextTagged(0, elements.at(i)).size() + (i == 0 ? headers : 0);
        quint8 flags = 0;
        if (i == 0)
            flags = s101::kFlagFirst;
        else if (i == elements.size() - 1)
            flags = s101::kFlagLast;
        out.append(s101::frame(s101::emberMessage(slot, flags, whole.mid(pos, size))));
        pos += size;
    }
    return out;
}

} // namespace tk::ember
