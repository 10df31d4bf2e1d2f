// The BER forms that Glow uses: identifiers, definite lengths (short and long) and, on input,
// indefinite lengths; INTEGER, BOOLEAN, REAL, UTF8String, OCTET STRING, NULL and RELATIVE-OID.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace tk::ember::ber {

enum : quint8 {
    kUniversal = 0x00,
    kApplication = 0x40,
    kContext = 0x80,
    kConstructed = 0x20,

    kBoolean = 0x01,
    kInteger = 0x02,
    kOctetString = 0x04,
    kNull = 0x05,
    kReal = 0x09,
    kUtf8String = 0x0C,
    kRelativeOid = 0x0D,
    kSequence = 0x30, // constructed universal 16
    kSet = 0x31, // constructed universal 17
};

// The identifier octet of an application or context tag below 31, constructed.
constexpr quint8 application(int n)
{
    return quint8(kApplication | kConstructed | n);
}
constexpr quint8 context(int n)
{
    return quint8(kContext | kConstructed | n);
}

// One element read from a buffer. The content of an indefinite-length element ends before its
// end-of-contents octets.
struct Element
{
    quint8 cls = 0; // kUniversal, kApplication, kContext or 0xC0
    bool constructed = false;
    quint32 tag = 0;
    const char *content = nullptr;
    qsizetype length = 0;
};

// Reads the elements of one level in turn; nested levels are read with a Reader over an
// element's content.
class Reader
{
public:
    Reader(const char *data, qsizetype size);
    explicit Reader(const Element &e)
        : Reader(e.content, e.length)
    { }

    // The next element; false at the end or on malformed data (failed() then tells).
    bool next(Element &out);
    bool atEnd() const { return m_pos >= m_size; }
    bool failed() const { return m_failed; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// Deepest nesting the reader follows when it measures an indefinite-length element.
constexpr int kMaxDepth = 48;

// Universal values; false when the content is not of that form. INTEGER takes 1 to 8 bytes.
bool readInteger(const Element &e, qint64 &out);
bool readBoolean(const Element &e, bool &out);
bool readReal(const Element &e, double &out);
bool readRelativeOid(const Element &e, QList<quint32> &out);
// The single universal element inside an explicit context tag.
bool inner(const Element &tagged, Element &out);

QByteArray length(qsizetype n);
QByteArray tlv(quint8 identifier, const QByteArray &content);
QByteArray integer(qint64 v);
QByteArray boolean(bool v);
QByteArray utf8String(const QByteArray &text);
QByteArray octetString(const QByteArray &bytes);
QByteArray relativeOid(const QList<int> &arcs);
QByteArray real(double v);

} // namespace tk::ember::ber
