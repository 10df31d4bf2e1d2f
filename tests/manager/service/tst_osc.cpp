// The OSC bridge on its own: the datagrams it writes, byte for byte; the datagrams it reads,
// with every length checked against what is left; its address table; and reception over the
// loopback interface with what it forwards and logs.
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/main/link/remoteparameterid.h"
#include "manager/service/osc.h"
#include "tests/manager/service/snmppeers.h"

using Message = OSC::Message;
// Lets QList<Message> be a test data column, so the expected messages of a parse can sit in the
// table beside the datagram and come back through QFETCH.
Q_DECLARE_METATYPE(OSC::Message)

namespace {

// Pieces of hand-made datagrams.
QByteArray str(const QByteArray &text)
{
    // The padding is one to four NULs, never zero, because an OSC string needs its terminator even
    // when the text already fills whole words: "AB" grows to 4 bytes, "ABCD" to 8.
    QByteArray out = text;
    out.append(4 - text.size() % 4, '\0');
    return out;
}

// OSC numbers travel big-endian. Negative values are passed in as their two's complement bits, so
// 0xFFFFFFF0 stands for a length of -16.
QByteArray i32(quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray i64(quint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    return QByteArray(b, 8);
}

// Sends the bit pattern of the float, not its converted value. The memcpy is the well-defined way
// to read those bits as an integer.
QByteArray f32(float f)
{
    quint32 w = 0;
    std::memcpy(&w, &f, 4);
    return i32(w);
}

QByteArray f64(double d)
{
    quint64 w = 0;
    std::memcpy(&w, &d, 8);
    return i64(w);
}

// The tags must bring their own comma, and the arguments must already be encoded and padded.
// Nothing is completed here, which lets the rows below pass arguments that are cut short or lack
// their NUL.
QByteArray msg(const QByteArray &address, const QByteArray &tags, const QByteArray &args = {})
{
    return str(address) + str(tags) + args;
}

// The length 8 takes in the literal's own NUL, which completes the "#bundle" word; the 64-bit time
// tag 1 is OSC's "immediately". This makes a 16-byte header, after which each element follows its
// 32-bit size. A bundle is itself a valid element, so calls can be nested.
QByteArray bundle(const QList<QByteArray> &elements)
{
    QByteArray out = QByteArray("#bundle", 8) + i64(1);
    for (const QByteArray &e : elements)
        out += i32(quint32(e.size())) + e;
    return out;
}

// Expected result of a parse. Numbers land in value and text or blobs in data; the one not given
// stays 0 or empty, and the tests compare both.
Message m(const QByteArray &address, int value, const QByteArray &data = {})
{
    Message message;
    message.address = address;
    message.value = value;
    message.data = data;
    return message;
}

// What the bridge logged, captured instead of printed.
QStringList g_log;
// A Qt message handler is a plain function and cannot carry state, hence the global list. Warnings
// get the prefix "W " and every other type "I ", so the expected patterns can check the severity
// along with the text.
void capture(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    g_log.append(QLatin1String(type == QtWarningMsg ? "W " : "I ") + text);
}

// Builds one table entry. In the entries below, kind 'C' marks the commands and 'P' the other
// elements; type is the letter of the OSC type tag.
OSC::__PARAM param(quint32 id, const char *path, char kind, char type, bool writable)
{
    OSC::__PARAM p;
    p.id = id;
    p.path = QString::fromLatin1(path);
    p.kind = kind;
    p.type = type;
    p.writable = writable;
    return p;
}

// A table with the elements these tests address, entered as the manager enters the tree's.
void fillTable(OSC &osc)
{
    using P = RemoteParameterId;
    // The paths keep "/root" and their spaces, as in the tree, while the datagrams below address
    // the cleaned form: "/root/Connection Info/Status" is reached as
    // "/tk/0/ConnectionInfo/Status". The loop variable is a copy, so parameterAdd gets an object
    // it may modify.
    for (OSC::__PARAM p : {
             param(quint32(P::Name), "/root/identity/name", 'P', 's', true),
             param(quint32(P::Group), "/root/identity/group", 'P', 'i', true),
             param(quint32(P::Record), "/root/Commands/Record", 'C', 'T', true),
             param(quint32(P::Disconnect), "/root/Commands/Disconnect", 'C', 'N', true),
             param(quint32(P::Connect), "/root/Commands/Connect", 'C', 's', true),
             param(quint32(P::Status), "/root/Connection Info/Status", 'P', 'i', false),
             param(quint32(P::Station), "/root/Connection Info/Station", 'P', 's', true),
             param(
                 quint32(P::LiveVuValues), "/root/Connection Info/Live Vu values", 'P', 'b', false),
             param(quint32(P::MicVu), "/root/Connection Info/Mic Vu", 'P', 'b', false),
         })
        osc.parameterAdd(p);
}

} // namespace

// Tests the bridge from the inside out: first the static functions that build and parse datagrams,
// which need no socket, then the element and target tables, and last real UDP traffic on loopback.
// Each test that needs a bridge creates its own, so the captured log is the only state shared
// between tests. The network tests depend on the event loop running, which is why they wait with
// qWaitFor instead of blocking on a socket.
class TstOsc : public QObject
{
    Q_OBJECT

private:
    const QHostAddress m_loopback { QHostAddress::LocalHost };

    // A bridge receiving on a free loopback port (another one when the port was taken).
    bool receiveOn(OSC &osc)
    {
        // The address has to be in place before the first inPortSet, because that call opens the
        // socket on it.
        osc.bindAddress = m_loopback;
        // The port is only known to be free at the moment it is looked up, and another process can
        // take it before the bind. A failed bind leaves inSocket null, so the loop tries a new
        // port, at most ten times.
        for (int attempt = 0; attempt < 10 && !osc.inSocket; ++attempt)
            osc.inPortSet(tk::test::freeUdpPort(m_loopback));
        return osc.inSocket != nullptr;
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no row sees the log lines
    // of the one before.
    void init() { g_log.clear(); }

    void sentDatagramsAreByteExact_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<char>("tag");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("datagram");
        // The explicit sizes are needed because the literals contain NULs. Here the address takes
        // 19 characters and a NUL (20), the tags 4 and "AB" with two NULs 4, together 28.
        QTest::newRow("name AB of instance 3")
            << "/tk/3/identity/name" << 's' << 0 << QByteArray("AB")
            << QByteArray("/tk/3/identity/name\0,s\0\0AB\0\0", 28);
        QTest::newRow("text ends at its first NUL")
            << "/tk/0/identity/name" << 's' << 0 << QByteArray("AB\0CD", 5)
            << QByteArray("/tk/0/identity/name\0,s\0\0AB\0\0", 28);
        QTest::newRow("four letters get a whole word of NULs")
            << "/tk/0/x" << 's' << 0 << QByteArray("ABCD")
            << QByteArray("/tk/0/x\0,s\0\0ABCD\0\0\0\0", 20);
        // The address is 20 characters long, already whole words, so four NULs follow it. The
        // value -2 is written as ff ff ff fe.
        QTest::newRow("integer") << "/tk/0/identity/group" << 'i' << -2 << QByteArray()
                                 << QByteArray(
                                        "/tk/0/identity/group\0\0\0\0,i\0\0\xff\xff\xff\xfe", 32);
        // For a blob the value argument is the number of octets to send from data, and it is also
        // written as the length word.
        QTest::newRow("live meters, 8 octets")
            << "/tk/0/ConnectionInfo/LiveVuvalues" << 'b' << 8 << QByteArray("\1\2\3\4\5\6\7\x8", 8)
            << QByteArray("/tk/0/ConnectionInfo/LiveVuvalues\0\0\0,b\0\0\0\0\0\x8"
                          "\1\2\3\4\5\6\7\x8",
                   52);
        // The length word says 9 although 12 bytes follow, since padding is not counted: 28 for
        // the address, 4 for the tags, 4 for the length and 12 make 48.
        QTest::newRow("mic meter, 9 octets and 3 of padding")
            << "/tk/0/ConnectionInfo/MicVu" << 'b' << 9 << QByteArray("\2\x3c\x3b\0\0\0\0\0\x50", 9)
            << QByteArray("/tk/0/ConnectionInfo/MicVu\0\0,b\0\0\0\0\0\x9"
                          "\2\x3c\x3b\0\0\0\0\0\x50\0\0\0",
                   48);
        // The claimed length is 100 but data holds 2 octets, so the length word must say 2 and no
        // memory past the data may be read.
        QTest::newRow("blob never longer than its data")
            << "/tk/0/x" << 'b' << 100 << QByteArray("\1\2", 2)
            << QByteArray("/tk/0/x\0,b\0\0\0\0\0\x2\1\2\0\0", 20);
        QTest::newRow("negative blob length is empty")
            << "/tk/0/x" << 'b' << -5 << QByteArray("\1\2", 2)
            << QByteArray("/tk/0/x\0,b\0\0\0\0\0\0", 16);
        // The tag N has no argument bytes, so both the value 7 and the data are left out and the
        // datagram ends after the tags.
        QTest::newRow("nothing") << "/tk/0/x" << 'N' << 7 << QByteArray("z")
                                 << QByteArray("/tk/0/x\0,N\0\0", 12);
    }
    void sentDatagramsAreByteExact()
    {
        QFETCH(QString, address);
        QFETCH(char, tag);
        QFETCH(int, value);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, datagram);
        const QByteArray built = OSC::packetBuild(address, tag, value, data);
        // Compared as hex so that a failure prints readable bytes, NULs included.
        QCOMPARE(built.toHex(' '), datagram.toHex(' '));
        // OSC requires every packet to be a multiple of four bytes long.
        QCOMPARE(built.size() % 4, 0);
    }

    // The ok column is the return value of packetParse. It is independent of the message count: a
    // datagram can be well formed and still yield no message, while a failed one must yield none
    // at all.
    void receivedDatagramsAreRead_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<Message>>("messages");
        const QByteArray a = "/tk/0/identity/group";
        const auto one = [&](int value, const QByteArray &data = {}) {
            return QList<Message> { m(a, value, data) };
        };
        const QList<Message> none;

        QTest::newRow("integer") << msg(a, ",i", i32(5)) << true << one(5);
        // Only the first argument gives the value; the second is parsed and ignored.
        QTest::newRow("first of two integers") << msg(a, ",ii", i32(7) + i32(9)) << true << one(7);
        // Fractions are cut toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
        QTest::newRow("float 2.9") << msg(a, ",f", f32(2.9f)) << true << one(2);
        QTest::newRow("float -2.9") << msg(a, ",f", f32(-2.9f)) << true << one(-2);
        // 1e10 does not fit an int, and converting such a float directly is undefined in C++, so
        // the limit of the range is expected instead.
        QTest::newRow("float above the range is clamped")
            << msg(a, ",f", f32(1e10f)) << true << one(std::numeric_limits<int>::max());
        QTest::newRow("float below the range is clamped")
            << msg(a, ",f", f32(-1e10f)) << true << one(std::numeric_limits<int>::min());
        // NaN and infinity have no nearest integer to clamp to. The message is left out, but the
        // datagram still counts as well formed.
        QTest::newRow("NaN float is dropped") << msg(a, ",f", f32(std::nanf(""))) << true << none;
        QTest::newRow("infinite float is dropped")
            << msg(a, ",f", f32(std::numeric_limits<float>::infinity())) << true << none;
        QTest::newRow("double -7.99") << msg(a, ",d", f64(-7.99)) << true << one(-7);
        QTest::newRow("infinite double is dropped")
            << msg(a, ",d", f64(-std::numeric_limits<double>::infinity())) << true << none;
        QTest::newRow("64-bit integer gives its low word")
            << msg(a, ",h", i64(0x0000000500000003ull)) << true << one(3);
        QTest::newRow("true") << msg(a, ",T") << true << one(1);
        QTest::newRow("false") << msg(a, ",F") << true << one(0);
        QTest::newRow("no argument") << msg(a, ",") << true << one(0);
        // N occupies no argument bytes but still counts as the first argument, so the 4 behind it
        // is not used.
        QTest::newRow("nil then integer uses the nil") << msg(a, ",Ni", i32(4)) << true << one(0);
        QTest::newRow("text") << msg(a, ",s", str("Studio B")) << true << one(0, "Studio B");
        QTest::newRow("symbol") << msg(a, ",S", str("x")) << true << one(0, "x");
        // Three octets and one byte of padding. The NUL in the middle must survive, because a blob
        // is bounded by its length and not by a terminator, and value stays 0 instead of carrying
        // that length.
        QTest::newRow("blob") << msg(a, ",b", i32(3) + QByteArray("\1\0\3\0", 4)) << true
                              << one(0, QByteArray("\1\0\3", 3));
        // A character is sent as a 32-bit word with the code in its lowest byte; it arrives as
        // text, not as the number 65.
        QTest::newRow("character") << msg(a, ",c", i32(0x00000041)) << true << one(0, "A");
        QTest::newRow("midi word") << msg(a, ",m", i32(0x01020304)) << true << one(0x01020304);
        QTest::newRow("time tag with seconds 0")
            << msg(a, ",t", i64(0x0000000080000000ull)) << true << one(0);
        // The size of an unknown argument cannot be known, so its bytes go unread. The message is
        // still delivered with value 0.
        QTest::newRow("unknown tag") << msg(a, ",X", i32(1)) << true << one(0);
        QTest::newRow("no type-tag string is ignored") << str(a) << true << none;
        QTest::newRow("not OSC") << QByteArray("hello world!") << true << none;
        QTest::newRow("bundle of two, in order")
            << bundle({ msg(a, ",i", i32(1)), msg("/tk/1/identity/name", ",s", str("X")) }) << true
            << QList<Message> { m(a, 1), m("/tk/1/identity/name", 0, "X") };
        QTest::newRow("nested bundle in its place")
            << bundle(
                   { msg(a, ",i", i32(1)), bundle({ msg(a, ",i", i32(2)) }), msg(a, ",i", i32(3)) })
            << true << QList<Message> { m(a, 1), m(a, 2), m(a, 3) };
        // Neither a four-byte element without a leading slash nor an empty one spoils the bundle;
        // the message after them is still read.
        QTest::newRow("bundle element that is neither is skipped")
            << bundle({ QByteArray("abcd"), QByteArray(), msg(a, ",i", i32(4)) }) << true << one(4);

        // Lengths that run past the end: the datagram is dropped whole.
        QTest::newRow("integer cut short") << msg(a, ",i", i32(5).left(3)) << false << none;
        // The value needed is complete here, yet the datagram fails: every known argument is
        // checked against what is left, including those that are not used.
        QTest::newRow("second argument cut short")
            << msg(a, ",ii", i32(5) + i32(6).left(2)) << false << none;
        QTest::newRow("address without its NUL") << QByteArray("/tk/0/x") << false << none;
        // Eight characters and one NUL make 9 bytes, but the padded address would need 12.
        QTest::newRow("address padding missing") << QByteArray("/tk/0/xy\0", 9) << false << none;
        QTest::newRow("type tags without their NUL") << str(a) + ",iii" << false << none;
        QTest::newRow("text without its NUL") << msg(a, ",s", "abcd") << false << none;
        // Rounding this length up to a multiple of four would overflow a signed 32-bit integer, so
        // a careless bounds check could wrap and pass.
        QTest::newRow("blob longer than the rest")
            << msg(a, ",b", i32(0x7FFFFFFF) + QByteArray("abcd")) << false << none;
        // All five octets are there, but with padding the blob needs eight.
        QTest::newRow("blob longer by its padding")
            << msg(a, ",b", i32(5) + QByteArray("abcde")) << false << none;
        QTest::newRow("negative blob length") << msg(a, ",b", i32(0xFFFFFFF0u)) << false << none;
        QTest::newRow("bundle header cut short")
            << QByteArray("#bundle\0\0\0\0", 11) << false << none;
        // The element claims 64 bytes while the message that follows has only 32.
        QTest::newRow("bundle element longer than the rest")
            << QByteArray("#bundle", 8) + i64(1) + i32(64) + msg(a, ",i", i32(1)) << false << none;
        QTest::newRow("bundle element size cut short")
            << bundle({ msg(a, ",i", i32(1)) }) + QByteArray("\0\0", 2) << false << none;
        // The first message is intact, but nothing of it may be kept once a later one fails.
        QTest::newRow("one bad message drops the good ones")
            << bundle({ msg(a, ",i", i32(1)), msg(a, ",i", i32(2).left(2)) }) << false << none;
        // Nine wrappers are refused and eight, further down, are accepted. The two rows together
        // pin the nesting limit exactly, which bounds the recursion a small datagram can cause.
        QByteArray deep = msg(a, ",i", i32(1));
        for (int i = 0; i < 9; ++i)
            deep = bundle({ deep });
        QTest::newRow("bundles nested 9 deep") << deep << false << none;
        QByteArray eight = msg(a, ",i", i32(8));
        for (int i = 0; i < 8; ++i)
            eight = bundle({ eight });
        QTest::newRow("bundles nested 8 deep") << eight << true << one(8);
    }
    void receivedDatagramsAreRead()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, ok);
        QFETCH(QList<Message>, messages);
        QList<Message> got;
        // The rows that fail expect an empty list, so the size check after this also proves that
        // no partial result is left in got.
        QCOMPARE(OSC::packetParse(datagram, got), ok);
        QCOMPARE(got.size(), messages.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).address, messages.at(i).address);
            QCOMPARE(got.at(i).value, messages.at(i).value);
            QCOMPARE(got.at(i).data, messages.at(i).data);
        }
    }

    void timeTagGivesTheTimeOfDay()
    {
        // 1900-01-01 00:00 local time plus 3600.5 s is 01:00:00.500.
        const quint64 tag = quint64(3600) << 32 | 0x80000000u;
        QList<Message> got;
        QVERIFY(OSC::packetParse(msg("/tk/0/a", ",t", i64(tag)), got));
        QCOMPARE(got.size(), 1);
        // The upper word is whole seconds and the lower a fraction of 2^32, where 0x80000000 is
        // one half. The result is in milliseconds: 3600 * 1000 + 500.
        QCOMPARE(got.at(0).value, 3600500);
    }

    void typeTagsFollowTheEmberTypes()
    {
        QByteArray tags;
        // The range goes one step past the known types at both ends. The letters line up with -1
        // to 9, so type 1 gives i, 2 gives f, 3 gives s, 4 gives T and 7 gives b; the others give
        // N, except 6, which gives i.
        for (int type = -1; type <= 9; ++type)
            tags.append(OSC::typeTag(type));
        QCOMPARE(tags, QByteArray("NNifsTNibNN"));
    }

    void pathsLoseRootAndReservedCharacters_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("peak jitter") << "/root/Connection Info/Peak jitter IN"
                                     << "ConnectionInfo/PeakjitterIN";
        QTest::newRow("hyphen stays") << "/root/Remote/ZUNO-DX routing"
                                      << "Remote/ZUNO-DXrouting";
        // Spaces and the characters that OSC reserves for patterns disappear, while slashes stay
        // as separators.
        QTest::newRow("reserved characters") << "/root/a{b}c?d,e*f#g h/x"
                                             << "abcdefgh/x";
        QTest::newRow("text message") << "/root/Commands/Text Message Receive Acknowledge"
                                      << "Commands/TextMessageReceiveAcknowledge";
    }
    void pathsLoseRootAndReservedCharacters()
    {
        QFETCH(QString, path);
        QFETCH(QString, cleaned);
        OSC osc;
        OSC::__PARAM p = param(0x20f00, path.toLatin1().constData(), 'P', 'i', false);
        osc.parameterAdd(p);
        // The cleaned path is the key for incoming addresses, and the entry found by id holds the
        // same path for sending. The default of 1 differs from the expected id, so a missing key
        // fails the check.
        QCOMPARE(osc.paramIds.value(cleaned, 1), 0x20f00u);
        QCOMPARE(osc.params.value(0x20f00).path, cleaned);
    }

    void laterElementWithTheSameIdReplacesTheEarlier()
    {
        OSC osc;
        OSC::__PARAM first = param(0x500, "/root/identity/name", 'P', 's', false);
        OSC::__PARAM second = param(0x500, "/root/identity/other", 'P', 'i', true);
        osc.parameterAdd(first);
        osc.parameterAdd(second);
        QCOMPARE(osc.params.size(), 1);
        QCOMPARE(osc.params.value(0x500).path, QStringLiteral("identity/other"));
        QVERIFY(osc.params.value(0x500).writable);
    }

    void targetsAreCheckedAndKeptInOrder()
    {
        OSC osc;
        // With neither a target nor a receiving socket there is nothing for the bridge to do;
        // either one is enough to make hostsOk true.
        QVERIFY(!osc.hostsOk());
        // Index -1 appends. "LocalHost" is accepted in any case and stored as an address, whereas
        // text that is no address, port 0 and ports above 65535 add nothing, so two of these six
        // calls leave an entry.
        osc.hostSet(-1, QStringLiteral("LocalHost"), 9100);
        osc.hostSet(-1, QStringLiteral("10.1.2.3"), 9101);
        osc.hostSet(-1, QStringLiteral("no address"), 9102);
        osc.hostSet(-1, QStringLiteral("10.1.2.4"), 0);
        osc.hostSet(-1, QStringLiteral("10.1.2.4"), 65536);
        osc.hostSet(-1, QStringLiteral("10.1.2.4"), 70000);
        QVERIFY(osc.outSocket);
        QCOMPARE(osc.hostAddresses,
            (QList<QHostAddress> {
                QHostAddress(QHostAddress::LocalHost), QHostAddress(QStringLiteral("10.1.2.3")) }));
        QCOMPARE(osc.hostPorts, (QList<uint> { 9100, 9101 }));
        QVERIFY(osc.hostsOk());
        // An existing index replaces the entry in place, and 65535 is the highest port accepted.
        osc.hostSet(1, QStringLiteral("10.9.9.9"), 65535);
        QCOMPARE(osc.hostAddresses.at(1), QHostAddress(QStringLiteral("10.9.9.9")));
        QCOMPARE(osc.hostPorts.at(1), 65535u);
        // With two entries the valid indexes are 0 and 1, so neither of these calls removes
        // anything.
        osc.hostRemove(2);
        osc.hostRemove(-1);
        QCOMPARE(osc.hostAddresses.size(), 2);
        osc.hostRemove(0);
        QCOMPARE(
            osc.hostAddresses, QList<QHostAddress> { QHostAddress(QStringLiteral("10.9.9.9")) });
        // Addresses and ports are parallel lists. Removing index 0 has to shift both, or the
        // remaining address would be paired with the wrong port.
        QCOMPARE(osc.hostPorts, QList<uint> { 65535 });
    }

    void sendingGoesToEveryTargetButNeverForCommands()
    {
        QUdpSocket first, second;
        QVERIFY(first.bind(m_loopback, 0));
        QVERIFY(second.bind(m_loopback, 0));
        OSC osc;
        fillTable(osc);
        // The targets can only be set after the sockets are bound, because port 0 lets the system
        // choose and localPort is known only then.
        osc.hostSet(-1, QStringLiteral("127.0.0.1"), first.localPort());
        osc.hostSet(-1, QStringLiteral("localhost"), second.localPort());
        // The two calls that must send nothing come first. If either did send, its datagram would
        // arrive ahead of the expected one and fail the comparison.
        osc.oscSendTo(0, int(RemoteParameterId::Record), 1, {}); // a command: never sent
        osc.oscSendTo(0, 0x20100, 0, "x"); // not in the table
        osc.oscSendTo(3, int(RemoteParameterId::Name), 0, "AB");
        for (QUdpSocket *s : { &first, &second }) {
            QVERIFY(QTest::qWaitFor([s] { return s->hasPendingDatagrams(); }, 5000));
            QCOMPARE(
                s->receiveDatagram().data(), QByteArray("/tk/3/identity/name\0,s\0\0AB\0\0", 28));
            QTest::qWait(50); // nothing else comes: the bridge has sent all it will
            QVERIFY(!s->hasPendingDatagrams());
        }
    }

    void receivedMessagesAreForwardedAndLogged_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("instance"); // -2: nothing forwarded
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("log"); // regular expression over the one log line, "" for none
        using P = RemoteParameterId;
        // The pattern allows several spaces before "from" because the empty data still takes its
        // place in the log line.
        QTest::newRow("group 5") << msg("/tk/0/identity/group", ",i", i32(5)) << 0 << int(P::Group)
                                 << 5 << QByteArray()
                                 << "^I 0\\|oscRecieveMessage /tk/0/identity/group 5 +from "
                                    "127\\.0\\.0\\.1:\\d+$";
        QTest::newRow("name for all") << msg("/tk/*/identity/name", ",s", str("X")) << -1
                                      << int(P::Name) << 0 << QByteArray("X")
                                      << "^I -1\\|oscRecieveMessage /tk/\\*/identity/name 0 X "
                                         "from 127\\.0\\.0\\.1:\\d+$";
        // A star anywhere in the instance part selects all instances, which is forwarded as -1.
        QTest::newRow("1* is all") << msg("/tk/1*/identity/name", ",s", str("X")) << -1
                                   << int(P::Name) << 0 << QByteArray("X") << "oscRecieveMessage";
        QTest::newRow("-1 is all") << msg("/tk/-1/identity/group", ",i", i32(2)) << -1
                                   << int(P::Group) << 2 << QByteArray() << "oscRecieveMessage";
        QTest::newRow("record true") << msg("/tk/0/Commands/Record", ",T") << 0 << int(P::Record)
                                     << 1 << QByteArray() << "oscRecieveMessage";
        QTest::newRow("record false") << msg("/tk/0/Commands/Record", ",F") << 0 << int(P::Record)
                                      << 0 << QByteArray() << "oscRecieveMessage";
        QTest::newRow("disconnect without argument")
            << msg("/tk/2/Commands/Disconnect", ",") << 2 << int(P::Disconnect) << 0 << QByteArray()
            << "oscRecieveMessage";
        // The instance must receive the text unchanged, including the password, or it could not
        // connect. Only the log line is masked: the user and password in D become ***, and W is
        // left out.
        QTest::newRow("connect logged without credentials")
            << msg("/tk/0/Commands/Connect", ",s",
                   str("{\"D\":\"sip:anna:secret@studio.example\",\"P\":\"sip\",\"W\":\"pw\"}"))
            << 0 << int(P::Connect) << 0
            << QByteArray("{\"D\":\"sip:anna:secret@studio.example\",\"P\":\"sip\",\"W\":\"pw\"}")
            << "^I 0\\|oscRecieveMessage /tk/0/Commands/Connect 0 "
               "\\{\"D\":\"sip:\\*\\*\\*@studio\\.example\",\"P\":\"sip\"\\} from "
               "127\\.0\\.0\\.1:\\d+$";
        // The element is found but not writable, so the message ends as a warning and is not
        // forwarded.
        QTest::newRow("read-only status")
            << msg("/tk/0/ConnectionInfo/Status", ",i", i32(1)) << -2 << 0 << 0 << QByteArray()
            << "^W 0\\|Received OSC Data that is ReadOnly "
               "/tk/0/ConnectionInfo/Status from 127\\.0\\.0\\.1:\\d+$";
        // An address outside /tk/ is meant for somebody else and is passed over without a log
        // line, unlike an unknown instance or element below it.
        QTest::newRow("other case of tk")
            << msg("/TK/0/identity/name", ",s", str("X")) << -2 << 0 << 0 << QByteArray() << "";
        QTest::newRow("other prefix")
            << msg("/xx/0/identity/name", ",s", str("X")) << -2 << 0 << 0 << QByteArray() << "";
        QTest::newRow("instance abc")
            << msg("/tk/abc/identity/name", ",s", str("X")) << -2 << 0 << 0 << QByteArray()
            << "^W Received OSC Data with unknown address "
               "/tk/abc/identity/name from 127\\.0\\.0\\.1:\\d+$";
        QTest::newRow("no such element")
            << msg("/tk/0/identity/nosuch", ",i", i32(1)) << -2 << 0 << 0 << QByteArray()
            << "^W Received OSC Data with unknown address";
        QTest::newRow("no path") << msg("/tk/0", ",i", i32(1)) << -2 << 0 << 0 << QByteArray()
                                 << "^W Received OSC Data with unknown address /tk/0 ";
        // The 30 bytes are 24 for the padded address, 4 for the tags and 2 of the 4 that the
        // integer needs.
        QTest::newRow("truncated datagram")
            << msg("/tk/0/identity/group", ",i", i32(5).left(2)) << -2 << 0 << 0 << QByteArray()
            << "^W Dropped a malformed OSC datagram of 30 bytes from 127\\.0\\.0\\.1:\\d+$";
    }
    void receivedMessagesAreForwardedAndLogged()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, instance);
        QFETCH(int, id);
        QFETCH(int, value);
        QFETCH(QByteArray, data);
        QFETCH(QString, log);
        OSC osc;
        fillTable(osc);
        QVERIFY(receiveOn(osc));
        // The spy must exist before the datagrams are sent, since it records only signals emitted
        // from then on.
        QSignalSpy forwarded(&osc, &OSC::oscSendToInstance);
        QUdpSocket sender;
        // A last message that is always forwarded marks the end of what the bridge read.
        const QByteArray marker = msg("/tk/9/identity/group", ",i", i32(99));
        const auto previous = qInstallMessageHandler(capture);
        // The marker goes out second from the same socket, so once it has been forwarded the
        // datagram under test has been dealt with. This lets the rows that expect nothing finish
        // without a fixed delay. Instance 9 is reserved for the marker; a row using it would end
        // the wait too early.
        sender.writeDatagram(datagram, m_loopback, quint16(osc.inPort));
        sender.writeDatagram(marker, m_loopback, quint16(osc.inPort));
        const bool done = QTest::qWaitFor(
            [&] { return !forwarded.isEmpty() && forwarded.last().at(0).toInt() == 9; }, 5000);
        // Restored before the first check, because a failing QVERIFY returns at once and would
        // leave the capturing handler installed for the tests that follow.
        qInstallMessageHandler(previous);
        QVERIFY(done);
        forwarded.removeLast();
        // Guards the removeLast below, which must not be called on an empty list.
        QVERIFY(!g_log.isEmpty());
        g_log.removeLast(); // the marker's line
        if (instance == -2) {
            QCOMPARE(forwarded.size(), 0);
        } else {
            QCOMPARE(forwarded.size(), 1);
            QCOMPARE(forwarded.at(0).at(0).toInt(), instance);
            QCOMPARE(forwarded.at(0).at(1).toInt(), id);
            QCOMPARE(forwarded.at(0).at(2).toInt(), value);
            QCOMPARE(forwarded.at(0).at(3).toByteArray(), data);
        }
        if (log.isEmpty()) {
            QCOMPARE(g_log, QStringList());
        } else {
            QCOMPARE(g_log.size(), 1);
            QVERIFY2(
                QRegularExpression(log).match(g_log.at(0)).hasMatch(), qPrintable(g_log.at(0)));
        }
    }

    void bundleDeliversItsMessagesInOrder()
    {
        OSC osc;
        fillTable(osc);
        QVERIFY(receiveOn(osc));
        QSignalSpy forwarded(&osc, &OSC::oscSendToInstance);
        QUdpSocket sender;
        // One datagram carries both messages, so the order seen by the spy comes from the parser
        // and not from the network. The second message has two integers, of which only the 3 is
        // forwarded.
        sender.writeDatagram(bundle({ msg("/tk/1/identity/name", ",s", str("Studio B")),
                                 msg("/tk/0/identity/group", ",ii", i32(3) + i32(4)) }),
            m_loopback, quint16(osc.inPort));
        QVERIFY(QTest::qWaitFor([&] { return forwarded.size() == 2; }, 5000));
        QCOMPARE(forwarded.at(0).at(0).toInt(), 1);
        QCOMPARE(forwarded.at(0).at(1).toInt(), int(RemoteParameterId::Name));
        QCOMPARE(forwarded.at(0).at(3).toByteArray(), QByteArray("Studio B"));
        QCOMPARE(forwarded.at(1).at(0).toInt(), 0);
        QCOMPARE(forwarded.at(1).at(1).toInt(), int(RemoteParameterId::Group));
        QCOMPARE(forwarded.at(1).at(2).toInt(), 3);
    }

    void receivePortRules()
    {
        OSC osc;
        QVERIFY(receiveOn(osc));
        // Kept to tell later whether the bridge still has the very same socket or has opened a new
        // one.
        QUdpSocket *const socket = osc.inSocket;
        const uint port = osc.inPort;
        QCOMPARE(socket->localAddress(), m_loopback);
        // No target is set here, so receiving alone satisfies hostsOk.
        QVERIFY(osc.hostsOk());
        // The same port again: no log line, the same socket.
        const auto previous = qInstallMessageHandler(capture);
        osc.inPortSet(port);
        qInstallMessageHandler(previous);
        QCOMPARE(g_log, QStringList());
        QCOMPARE(osc.inSocket, socket);

        // Another interface chosen: the socket moves there; "Default" is every IPv4 address.
        osc.setBindAddress(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(osc.inSocket);
        QCOMPARE(osc.inSocket->localAddress(), QHostAddress(QStringLiteral("127.0.0.2")));
        QCOMPARE(osc.inPort, port);
        osc.setBindAddress(QHostAddress(QHostAddress::Any));
        QVERIFY(osc.inSocket);
        QCOMPARE(osc.inSocket->localAddress(), QHostAddress(QHostAddress::AnyIPv4));
        // Back to loopback, so that the next attempt collides with the holder's socket on the same
        // address.
        osc.setBindAddress(m_loopback);

        // A port that is taken.
        QUdpSocket holder;
        // DontShareAddress makes the system refuse a second bind to this port, so the listen error
        // is certain.
        QVERIFY(holder.bind(m_loopback, 0, QAbstractSocket::DontShareAddress));
        g_log.clear();
        qInstallMessageHandler(capture);
        osc.inPortSet(holder.localPort());
        qInstallMessageHandler(previous);
        QVERIFY(!osc.inSocket);
        // The earlier socket is gone although the new port could not be opened. The bridge does
        // not fall back to the old port but reports 0, meaning it is not receiving.
        QCOMPARE(osc.inPort, 0u);
        QCOMPARE(g_log.size(), 2);
        QVERIFY2(
            g_log.at(1).startsWith(QLatin1String("W OSC listen error ")), qPrintable(g_log.at(1)));
        QVERIFY(!osc.hostsOk());

        // Above 16 bits: never cut to another port.
        g_log.clear();
        qInstallMessageHandler(capture);
        // Cut to 16 bits, 65536 + port would be port again, which this bridge has given up and
        // could probably bind. A truncating version would therefore open a socket, and the next
        // check would catch it.
        osc.inPortSet(65536 + port);
        qInstallMessageHandler(previous);
        QVERIFY(!osc.inSocket);
        QCOMPARE(osc.inPort, 0u);
        QCOMPARE(g_log.last(),
            QStringLiteral("W OSC listen error port out of range %1").arg(65536 + port));
    }
};

// Provides a QCoreApplication without a GUI, so the sockets get their event loop and no display is
// needed.
QTEST_GUILESS_MAIN(TstOsc)
#include "tst_osc.moc"
