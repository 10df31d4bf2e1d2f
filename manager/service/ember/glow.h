// The Glow elements of Ember+ that the manager's provider reads and writes: values, the
// contents of nodes, parameters and functions, commands and invocations; the reader that turns
// received S101 bytes into parameter and command callbacks, and the writer of qualified
// elements and invocation results.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <functional>

#include "manager/service/ember/s101.h"

namespace tk::ember {

// Glow's parameter types (also the value kinds).
enum class ValueType : int {
    None = 0,
    Integer = 1,
    Real = 2,
    String = 3,
    Boolean = 4,
    Trigger = 5,
    Enum = 6,
    Octets = 7,
};

struct GlowValue
{
    ValueType type = ValueType::None;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    QByteArray text; // UTF-8
    QByteArray octets;

    static GlowValue ofInteger(qint64 v)
    {
        GlowValue g;
        g.type = ValueType::Integer;
        g.integer = v;
        return g;
    }
    static GlowValue ofString(const QByteArray &utf8)
    {
        GlowValue g;
        g.type = ValueType::String;
        g.text = utf8;
        return g;
    }
    static GlowValue ofBoolean(bool v)
    {
        GlowValue g;
        g.type = ValueType::Boolean;
        g.boolean = v;
        return g;
    }
    static GlowValue ofOctets(const QByteArray &bytes)
    {
        GlowValue g;
        g.type = ValueType::Octets;
        g.octets = bytes;
        return g;
    }
    bool operator==(const GlowValue &o) const
    {
        return type == o.type && integer == o.integer && real == o.real && boolean == o.boolean
            && text == o.text && octets == o.octets;
    }
};

// Which fields of an element are written (and which a received parameter carried).
enum GlowFieldFlags : quint32 {
    kFieldIdentifier = 0x01,
    kFieldDescription = 0x02,
    kFieldValue = 0x04,
    kFieldMinimum = 0x08,
    kFieldMaximum = 0x10,
    kFieldAccess = 0x20,
    kFieldEnumeration = 0x4000,
    kFieldArguments = 0x10000, // a function's argument and result descriptions
    kFieldAll = 0xFFFFFFFFu,
};

enum GlowAccess : int {
    kAccessNone = 0,
    kAccessRead = 1,
    kAccessWrite = 2,
    kAccessReadWrite = 3,
};

// One argument or result of a function.
struct GlowTupleItem
{
    ValueType type = ValueType::None;
    QByteArray name;
};

// The contents of a node, a parameter or a function; texts in UTF-8. A null identifier is
// not written.
struct GlowContents
{
    QByteArray identifier;
    QByteArray description;
    GlowValue value;
    GlowValue minimum;
    GlowValue maximum;
    int access = kAccessNone;
    QByteArray enumeration; // entries separated by line feeds
    QList<GlowTupleItem> arguments;
    QList<GlowTupleItem> result;
};

// Glow command numbers.
enum : int {
    kCommandSubscribe = 30,
    kCommandUnsubscribe = 31,
    kCommandGetDirectory = 32,
    kCommandInvoke = 33,
};

// Glow's dirFieldMask values.
enum : int {
    kDirMaskSparse = -2,
    kDirMaskAll = -1,
    kDirMaskDefault = 0,
    kDirMaskIdentifier = 1,
    kDirMaskDescription = 2,
    kDirMaskTree = 3,
    kDirMaskValue = 4,
    kDirMaskConnections = 5,
};

struct GlowInvocation
{
    bool hasId = false;
    qint32 invocationId = 0;
    QList<GlowValue> arguments;
};

struct GlowCommand
{
    int number = 0;
    bool hasDirFieldMask = false;
    int dirFieldMask = kDirMaskDefault;
    bool hasInvocation = false;
    GlowInvocation invocation;
};

// The field flags a GetDirectory asks for: identifier, description or value alone when the
// mask names one of them, every field otherwise (absent, default, all, sparse, tree).
quint32 fieldsOfDirMask(const GlowCommand &command);

using GlowPath = QList<int>;

// Reads the bytes one consumer sends, in arrival order and in any chunking: de-frames S101,
// reassembles multi-package messages, decodes Glow and calls back synchronously.
class GlowReader
{
public:
    // A received parameter with contents: its contents, the fields it carried and its path.
    std::function<void(const GlowContents &, quint32 fields, const GlowPath &)> onParameter;
    // A received command and the path of the element that holds it (empty at the top).
    std::function<void(const GlowCommand &, const GlowPath &)> onCommand;
    // Every de-framed S101 message (header and payload, without CRC).
    std::function<void(const QByteArray &)> onPackage;
    // Glow data that could not be read: an error code and a text.
    std::function<void(int, const char *)> onError;

    // The largest reassembled message that is decoded; a longer one is dropped.
    static constexpr qsizetype kMaxMessage = 1 << 20;

    void readBytes(const char *data, qsizetype size);

    // Decodes one Glow payload (a Root) and calls back; false when it is not readable Glow.
    // Elements that are read before a fault are reported.
    bool decodeGlow(const QByteArray &payload);

private:
    void message(const QByteArray &bytes);

    s101::Deframer m_deframer;
    QByteArray m_multi;
    bool m_inMulti = false;
};

// Glow writer: qualified elements (the BER of one element for a Root) and the Root around
// them, the invocation result, and the S101 frames that carry them.
QByteArray glowQualifiedNode(const GlowContents &node, quint32 fields, const GlowPath &path);
QByteArray glowQualifiedParameter(
    const GlowContents &parameter, quint32 fields, const GlowPath &path);
QByteArray glowQualifiedFunction(
    const GlowContents &function, quint32 fields, const GlowPath &path);
// A node by its number, for answers at the top of the tree.
QByteArray glowNumberedNode(const GlowContents &node, quint32 fields, int number);
// Root { RootElementCollection { [0] element ... } }.
QByteArray glowRoot(const QList<QByteArray> &elements);
// Root { InvocationResult { id, success, result } }.
QByteArray glowInvocationResult(qint32 invocationId, bool success, const QList<GlowValue> &result);

// One Glow message as S101 frames: a single package, or with several elements one package per
// element (first, middle, last) whose payloads join to one Root.
QList<QByteArray> glowPackages(const QList<QByteArray> &elements, quint8 slot = 0);
// One Glow payload in a single S101 package.
QByteArray glowPackage(const QByteArray &payload, quint8 slot = 0);

} // namespace tk::ember
