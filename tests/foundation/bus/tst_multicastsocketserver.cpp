// Tests of the local message bus: frame bytes and reader, socket name and bus key, and real
// processes (tk_busnode) that join a bus, exchange messages, leave, crash and take over.
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "foundation/bus/busframe.h"
#include "foundation/bus/multicastsocketserver.h"
#include "foundation/crypto/messagescrambler.h"
#include "tests/foundation/bus/busnodeprocess.h"
#include "tests/support/testsupport.h"

namespace {

using tk::test::busnodePath;
using tk::test::Node;
using tk::test::TraceCapture;

// An upper bound, not a delay: the polling waits end as soon as their condition holds, so a
// generous value costs time only when a test is about to fail.
constexpr int kWaitMs = 10000;

// A frame as the original writer builds it: QDataStream in the Qt 5.6 format.
QByteArray streamFrame(quint16 destination, quint16 sender, const QByteArray &payload)
{
    // For "hello" this gives 17 bytes: 4 for the size, 2 for the destination, 2 for the sender, 4
    // for the array length that QDataStream puts before a QByteArray, then 5 of payload. The
    // payload size therefore stands in the frame twice, and several rows below let the two differ.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Pinning the stream version keeps the bytes the same whatever Qt the test is built with. The
    // byte order is QDataStream's default, big endian.
    stream.setVersion(QDataStream::Qt_5_6);
    // The casts to qint16 keep the bit pattern, so 0x8001 goes out as 80 01 although it is
    // negative as a qint16.
    stream << qint32(payload.size()) << qint16(destination) << qint16(sender) << payload;
    return bytes;
}

// A payload of n bytes that runs through a to z again and again, so a shifted or shortened copy
// differs from the expected text. With n = 0 it is empty.
QByteArray letters(int n)
{
    // The array starts without defined contents; the loop has to write all n bytes before anyone
    // reads them.
    QByteArray bytes(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        bytes[i] = char('a' + i % 26);
    // Plain ASCII, so QString::fromLatin1() turns it into the text that a node prints after "got".
    return bytes;
}

// Scrambles with the built-in key, as a keyed member would expect it. The tests use it to play a
// keyed hub, so nodes started with the default key can open the result.
QByteArray scrambled(const QByteArray &plain)
{
    MessageScrambler scrambler;
    const QByteArray key = tk::builtInBusKey();
    scrambler.setKey(key.constData(), size_t(key.size()));
    // The scrambler returns a pointer and keeps the length separately; outputLength() belongs to
    // this last call.
    const unsigned char *out = scrambler.scramble(plain.constData(), size_t(plain.size()));
    // The constructor copies the bytes, so the result does not depend on the local scrambler,
    // which ends with this function.
    return QByteArray(reinterpret_cast<const char *>(out), qsizetype(scrambler.outputLength()));
}

// On Unix QLocalServer puts a socket with a relative name into the temporary directory. The tests
// need the full path to look at the file itself and to connect without Qt.
QString socketPath(const QString &socketName)
{
    return QDir(QDir::tempPath()).filePath(socketName);
}

// A member connection of the test process itself, reading the frames the hub sends it.
struct RawMember
{
    // Declared as a plain member, so the connection closes when the struct goes out of scope and
    // the hub then sees this member leave.
    QLocalSocket socket;
    // Bytes that do not yet make a whole frame. They stay here between two calls of pump(),
    // because a read may end anywhere within a frame.
    QByteArray unread;
    // Frames in the order of arrival, counted from the start of the connection. The first is the
    // one in which the hub hands out the id, as "_passid=2".
    QList<tk::BusFrame> frames;
    bool malformed = false;

    // Success means that the socket is connected, not that the hub has taken the member: a refused
    // connection gets this far too and is closed afterwards. Wait for the first frame to know the
    // id.
    bool connectTo(const QString &socketName)
    {
        socket.connectToServer(socketName);
        return socket.waitForConnected(3000);
    }
    // Takes what has arrived and cuts off whole frames until the parser wants more bytes or gives
    // up. After a malformed header the bytes stay in unread, so later calls stop at the same place
    // and no further frame is added.
    void pump()
    {
        unread += socket.readAll();
        for (;;) {
            const tk::BusFrameParse parse = tk::parseBusFrame(unread.constData(), unread.size());
            if (parse.status == tk::BusFrameParse::Status::Malformed)
                malformed = true;
            if (parse.status != tk::BusFrameParse::Status::Complete)
                return;
            frames.append(parse.frame);
            // Only the bytes of this frame go. With "hello" and a second frame in one read, 17
            // bytes are removed and the loop goes on with the second.
            unread.remove(0, parse.consumed);
        }
    }
    // n is the total since the connection began, not the number of new frames: after the id frame,
    // two more frames mean waitForFrames(3). It runs the event loop while it waits, which an
    // in-process hub needs to answer at all.
    bool waitForFrames(int n, int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] {
                pump();
                return frames.size() >= n;
            },
            timeoutMs);
    }
    // The flush hands the bytes to the system at once instead of at the next turn of the event
    // loop. Tests that send a frame in pieces depend on that.
    void write(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
};

// A member connection that never reads: a plain socket whose bytes nobody takes.
struct StalledMember
{
    int fd = -1;

    // Closes the descriptor also when connect() failed after socket() had succeeded, since fd
    // keeps it in that case.
    ~StalledMember()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool connectTo(const QString &socketName)
    {
        const QByteArray path = socketPath(socketName).toLocal8Bit();
        // Zeroed as a whole, so the path copied in below is followed by a terminating zero.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Equal length is refused too, because the terminating zero needs one byte of sun_path. A
        // long temporary directory ends here with false rather than with a write past the array.
        if (size_t(path.size()) >= sizeof address.sun_path)
            return false;
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return fd >= 0
            && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
};

// A hub in the test process (unscrambled), hosting and joined as member 1.
struct InProcessHub
{
    MultiCastSocketServer bus;
    // What member 1 received, as the sender id, a blank and the first 40 bytes of the data, for
    // example "4 after the flood". The cut keeps the list small when frames of 16 KB arrive by the
    // hundred.
    QList<QByteArray> got;

    explicit InProcessHub(const QString &name)
        : bus(nullptr, name, MultiCastSocketServer::NoScrambling)
    {
        // The lambda holds a pointer to this struct, so an InProcessHub must stay where it was
        // built. The bus as context object ends the connection along with the bus.
        QObject::connect(&bus, &MultiCastSocketServer::dataFromServer, &bus,
            [this](const QByteArray &data, quint16 sender) {
                got.append(QByteArray::number(sender) + ' ' + data.left(40));
            });
    }
    // Both conditions are needed: the hub is also a member of its own bus and gets its id as one,
    // so hosting alone does not mean that it can send.
    bool waitUntilUp()
    {
        return QTest::qWaitFor([&] { return bus.isHosting() && bus.ownId() == 1; }, kWaitMs);
    }
    // Waits until the hub serves n members, so that the last newcomer's id is n.
    bool waitForMembers(int n)
    {
        return QTest::qWaitFor([&] { return bus.memberCount() == n; }, kWaitMs);
    }
};

// The hub side of a bus played by the test: one member connection and its bytes.
struct FakeHub
{
    QLocalServer server;
    // Belongs to the server, which deletes its pending sockets with itself. A later
    // waitForMember() replaces the pointer, but the earlier socket lives on, so a test may keep a
    // copy of the old one.
    QLocalSocket *member = nullptr;
    QByteArray received;

    // Takes the next connection and forgets the bytes of the previous one. Called a second time,
    // it shows that the member has connected again.
    bool waitForMember(int timeoutMs = kWaitMs)
    {
        if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }, timeoutMs))
            return false;
        member = server.nextPendingConnection();
        received.clear();
        return member != nullptr;
    }
    // Adds to what has been received since the member connected, so n is a total. More than n
    // bytes may be there on return; tests that want an exact length compare it afterwards.
    bool waitForBytes(qsizetype n, int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] {
                received += member->readAll();
                return received.size() >= n;
            },
            timeoutMs);
    }
    void write(const QByteArray &bytes)
    {
        member->write(bytes);
        member->flush();
    }
};

// Messages may come from the bus thread as well as from the test's thread, so both the handler and
// the reader take this mutex.
QMutex g_messagesMutex;
// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_messages;

// Collects and prints nothing, whatever the type of the message. The mutex is not recursive, so
// install or trigger this handler only while the calling thread does not hold it.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&g_messagesMutex);
    g_messages.append(message);
}

} // namespace

// Runs the bus in three settings: between real processes, with a hub inside the test facing raw
// connections, and with a hub played by the test facing one real member. QtTest calls init()
// before and cleanup() after each data row, and these two give the row its own bus name and end
// the processes that startBus() collected. Nodes are steered by text commands and judged by the
// lines they print, such as "id 2" or "got 2 hello all", so most checks wait for a line. A later
// marker message often proves that an earlier one was dropped, which works because the hub keeps
// the order of one sender's frames.
class TstMultiCastSocketServer : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<Node>> m_nodes;
    // startBus() reads it at the moment of the call. messageSizeLimits() changes it for a while to
    // start nodes on two other buses.
    QString m_bus;
    // Derived from m_bus once, in init(), and not updated when a test changes m_bus.
    QString m_socketName;
    // Grows with each row and makes the names of two rows of one test function differ, which the
    // function name alone would not.
    int m_counter = 0;

    // Only starts the process; the caller has to wait for "id" or "hub" before it relies on the
    // node. The reference stays valid when more nodes are added, because the vector moves the
    // unique_ptr and not the Node. A launcher is a command line that runs the program, as setpriv
    // does below.
    Node &startBus(int flags = 0, const QStringList &launcher = QStringList())
    {
        m_nodes.push_back(
            std::make_unique<Node>(QStringList { QStringLiteral("bus"), m_bus,
                                       QStringLiteral("--flags"), QString::number(flags) },
                launcher));
        return *m_nodes.back();
    }
    // Starts n members one after the other, so that they get the ids 1 to n.
    QList<Node *> startMembers(int n, int flags = 0)
    {
        // The wait inside the loop fixes the roles: the first node finds no hub, hosts and becomes
        // id 1, the next gets id 2. Without it the nodes would race, as
        // simultaneousStartElectsOneHub() lets them do on purpose.
        QList<Node *> members;
        for (int i = 1; i <= n; ++i) {
            Node &node = startBus(flags);
            if (!node.waitFor(QStringLiteral("id %1").arg(i))) {
                qWarning("member %d got no id: %s", i, qPrintable(node.dump()));
                // An empty list stands for failure. The QtTest macros return from the function
                // they are written in and so cannot end the test from here; callers therefore
                // compare the size before they index the list.
                return {};
            }
            members.append(&node);
        }
        return members;
    }

private slots:
    void initTestCase()
    {
        // A failure here makes QtTest skip the test functions, so a wrong path is reported once
        // and not as a timeout in each test.
        QVERIFY2(QFileInfo(busnodePath()).isExecutable(), "TK_BUSNODE names no program");
    }
    void init()
    {
        // Process id, test function and counter together keep this row apart from others and from
        // a test program running at the same time. Nodes of different rows therefore cannot meet
        // on one bus.
        m_bus = QStringLiteral("tst-bus-%1-%2-%3")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QLatin1String(QTest::currentTestFunction()))
                    .arg(++m_counter);
        // The tests find the socket with the same function and key that the nodes use by default,
        // so it is the name under which their hub listens.
        m_socketName = tk::busSocketName(m_bus, tk::builtInBusKey());
    }
    void cleanup()
    {
        // Problems are gathered and reported at the very end: QFAIL returns at once, and before
        // that the nodes must be ended and the socket file removed, or they would outlast the row.
        QStringList problems;
        for (auto &node : m_nodes) {
            // Nodes that a test killed or ended itself are not running any more and are passed
            // over. For the others quit() is part of the test: a node that hangs on its way out
            // fails the row.
            if (node->running() && !node->quit())
                problems.append(QStringLiteral("a node did not quit cleanly:") + node->dump());
            // Looks for the texts that the sanitizers of the compilers write. The output of nodes
            // that have already ended is searched as well.
            const QByteArray errors = node->errorOutput();
            if (errors.contains("runtime error:") || errors.contains("Sanitizer"))
                problems.append(QStringLiteral("a node reported an error:") + node->dump());
        }
        m_nodes.clear();
        // A killed hub leaves its socket file behind; this removes it from the temporary
        // directory.
        QLocalServer::removeServer(m_socketName);
        if (!problems.isEmpty())
            QFAIL(qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // --- Frame bytes, reader, socket name and key ---

    void frameBytes_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("sender");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("hex");
        // Read in groups: 0000000b is size 11, 0000 the destination, 0002 the sender, 0000000b the
        // array length 11, and the rest is "pingrequest" in ASCII.
        QTest::newRow("ping from member 2")
            << 0 << 2 << QByteArray("pingrequest")
            << QByteArray("0000000b000000020000000b70696e6772657175657374");
        QTest::newRow("to member 3 from the hub's member")
            << 3 << 1 << QByteArray("x") << QByteArray("00000001000300010000000178");
        // Would show a sign extension: read back as signed 16-bit numbers, 0x8001 and 0xffff would
        // become -32767 and -1 instead of 32769 and 65535.
        QTest::newRow("ids with the top bit set")
            << 0x8001 << 0xffff << QByteArray("ab") << QByteArray("000000028001ffff000000026162");
    }
    void frameBytes()
    {
        QFETCH(int, destination);
        QFETCH(int, sender);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, hex);
        const QByteArray expected = QByteArray::fromHex(hex);
        // The bytes are those of the original QDataStream writer, which peers expect.
        QCOMPARE(streamFrame(quint16(destination), quint16(sender), payload), expected);
        // Two independent writers against one fixed text: if both changed in the same way, the
        // comparison with the hex digits would still notice.
        QCOMPARE(tk::encodeBusFrame(quint16(destination), quint16(sender), payload), expected);

        // The same bytes go back through the reader, so writer and reader are tied to each other
        // by one row.
        const tk::BusFrameParse parse = tk::parseBusFrame(expected.constData(), expected.size());
        QCOMPARE(parse.status, tk::BusFrameParse::Status::Complete);
        QCOMPARE(parse.consumed, expected.size());
        QCOMPARE(int(parse.frame.destination), destination);
        QCOMPARE(int(parse.frame.sender), sender);
        QCOMPARE(parse.frame.payload, payload);
    }

    void parseFrame_data()
    {
        using Status = tk::BusFrameParse::Status;
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<int>("size");
        const QByteArray hello = streamFrame(0, 2, "hello");
        // Below four bytes the size field cannot be read, so the reported size is 0. From twelve
        // bytes on it is 5, although the frame is still incomplete and nothing is consumed.
        QTest::newRow("nothing") << QByteArray() << Status::Incomplete << 0 << 0;
        QTest::newRow("three bytes of the size") << hello.left(3) << Status::Incomplete << 0 << 0;
        QTest::newRow("header without payload") << hello.left(12) << Status::Incomplete << 0 << 5;
        QTest::newRow("one payload byte short") << hello.left(16) << Status::Incomplete << 0 << 5;
        QTest::newRow("whole frame") << hello << Status::Complete << 17 << 5;
        // The reader returns one frame per call and consumes 17 of the bytes; the caller removes
        // them and calls again, as RawMember::pump() does.
        QTest::newRow("first of two frames")
            << hello + streamFrame(0, 3, "x") << Status::Complete << 17 << 5;
        // 16383 is the largest size; the row with 16384 further down is one above it and
        // malformed.
        QTest::newRow("largest frame")
            << streamFrame(0, 2, letters(16383)) << Status::Complete << 12 + 16383 << 16383;
        // An empty and a null QByteArray have different length fields, 0 and ffffffff, and both
        // count as a complete frame of size 0. Whether such a frame is welcome is left to the
        // caller: hub and member treat it differently in the tests below.
        QTest::newRow("size 0, empty array")
            << QByteArray::fromHex("000000000000000200000000") << Status::Complete << 12 << 0;
        QTest::newRow("size 0, null array")
            << QByteArray::fromHex("0000000000000002ffffffff") << Status::Complete << 12 << 0;
        // Impossible sizes are refused as soon as the size field is there.
        QTest::newRow("size 16384")
            << QByteArray::fromHex("00004000") << Status::Malformed << 0 << 16384;
        // Four bytes must be enough for the verdict. A reader that waited for the announced
        // payload would collect up to 2 GB first.
        QTest::newRow("size 2^31 - 1")
            << QByteArray::fromHex("7fffffff") << Status::Malformed << 0 << 0x7fffffff;
        QTest::newRow("negative size")
            << QByteArray::fromHex("ffffffff") << Status::Malformed << 0 << -1;
        // Here the size itself is possible, so the verdict needs the second length at the end of
        // the 12-byte header: 6 against 5. No payload byte has to arrive for that.
        QTest::newRow("payload length above the size")
            << QByteArray::fromHex("000000050000000200000006") << Status::Malformed << 0 << 5;
        // The length ffffffff passes as a null array only together with size 0; with size 5 the
        // two fields contradict each other.
        QTest::newRow("null array with size 5")
            << QByteArray::fromHex("0000000500000002ffffffff") << Status::Malformed << 0 << 5;
    }
    void parseFrame()
    {
        QFETCH(QByteArray, input);
        QFETCH(tk::BusFrameParse::Status, status);
        QFETCH(int, consumed);
        QFETCH(int, size);
        const tk::BusFrameParse parse = tk::parseBusFrame(input.constData(), input.size());
        QCOMPARE(parse.status, status);
        // 0 for incomplete and malformed input alike, so a caller must look at the status and not
        // at the consumed bytes to tell them apart.
        QCOMPARE(parse.consumed, qsizetype(consumed));
        QCOMPARE(parse.size, size);
        // Only a complete frame has a payload worth checking. In the other rows size is just what
        // the header announced.
        if (status == tk::BusFrameParse::Status::Complete)
            QCOMPARE(parse.frame.payload.size(), qsizetype(size));
    }

    void socketName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("expected");
        // Worked out with Python's hmac module.
        QTest::newRow("window positions, built-in key")
            << QStringLiteral("WATCHPOS") << tk::builtInBusKey()
            << QStringLiteral("91500b60d042a9a61692e2ea36e42896");
        QTest::newRow("manager link, built-in key")
            << QStringLiteral("TKMANAGERQT") << tk::builtInBusKey()
            << QStringLiteral("b910867bdb63abdfefd390a19a995fe2");
        // The same bus name as in the row above gives a different socket name under another key,
        // so processes with different keys do not find each other.
        QTest::newRow("manager link, configured key")
            << QStringLiteral("TKMANAGERQT") << QByteArray("12345678")
            << QStringLiteral("1dfb9a506a981e1dc55d75ecc87bd3ea");
        // Pins the encoding of the name: in Latin-1 the umlaut would be one byte instead of two
        // and lead to another result. The slashes do no harm, since the result consists of hex
        // digits and can be a file name.
        QTest::newRow("phonebook path with umlaut (UTF-8)")
            << QStringLiteral("/home/studio/Telefonbuch M\u00fcller.csv") << tk::builtInBusKey()
            << QStringLiteral("4d8af5cf515b4fd6674769aef613f027");
    }
    void socketName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, key);
        QFETCH(QString, expected);
        QCOMPARE(tk::busSocketName(name, key), expected);
    }

    void busKey_data()
    {
        // An invalid QVariant must not be written at all, because a stored value, even an empty
        // one, is not the same as no setting.
        QTest::addColumn<QVariant>("value"); // invalid: no such setting
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("warns");
        QTest::newRow("no setting") << QVariant() << tk::builtInBusKey() << false;
        QTest::newRow("8 digits") << QVariant(QStringLiteral("12345678")) << QByteArray("12345678")
                                  << false;
        // Rows with 7 and 9 digits enclose the one accepted length, and the letters row has the
        // right length but the wrong characters. In all three the built-in key is used and a
        // warning comes.
        QTest::newRow("7 digits") << QVariant(QStringLiteral("1234567")) << tk::builtInBusKey()
                                  << true;
        QTest::newRow("9 digits") << QVariant(QStringLiteral("123456789")) << tk::builtInBusKey()
                                  << true;
        QTest::newRow("letters") << QVariant(QStringLiteral("1234abcd")) << tk::builtInBusKey()
                                 << true;
    }
    void busKey()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        QFETCH(bool, warns);
        QCOMPARE(tk::builtInBusKey().size(), 8);
        QVERIFY(tk::isValidBusKey(tk::builtInBusKey()));
        // Declared before the settings and so destroyed after them: QSettings writes its changes
        // when it ends and needs the directory until then.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        if (value.isValid())
            settings.setValue(QStringLiteral("System/BusKey"), value);
        // Both branches must stand before the call. ignoreMessage() also fails the test if the
        // announced warning does not come, and failOnWarning() fails it if any warning comes, so
        // each row checks the warning in one direction.
        if (warns) {
            // The warning does not show the rejected value.
            QTest::ignoreMessage(QtWarningMsg,
                "System/BusKey is not 8 decimal digits: the built-in bus key is used");
        } else {
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        }
        QCOMPARE(tk::busKey(&settings), expected);
        // Without a settings object the built-in key is used. In the rows that expect no warning
        // this call has to be silent as well.
        QCOMPARE(tk::busKey(nullptr), tk::builtInBusKey());
    }

    void keyedPayloadCheck()
    {
        MessageScrambler keyed;
        const QByteArray key = tk::builtInBusKey();
        keyed.setKey(key.constData(), size_t(key.size()));
        // No setKey() on this one: it stands for a bus without scrambling, where sealing and
        // opening leave the bytes alone.
        MessageScrambler plain;

        const QByteArray sealed = tk::sealBusPayload(keyed, "status 42");
        // Sealing adds 4 bytes to the 9 of the text. The same 4 bytes lower the largest message on
        // a keyed bus, see messageSizeLimits().
        QCOMPARE(sealed.size(), qsizetype(9 + 4));
        QCOMPARE(sealed.at(0), '\x01');
        const std::optional<QByteArray> opened = tk::openBusPayload(keyed, sealed);
        QVERIFY(opened.has_value());
        QCOMPARE(*opened, QByteArray("status 42"));

        QByteArray damaged = sealed;
        // One flipped bit is enough to have the whole payload refused; there is no partly opened
        // result.
        damaged[6] = char(damaged.at(6) ^ 0x20);
        QVERIFY(!tk::openBusPayload(keyed, damaged).has_value());
        // A plain message on a keyed bus is refused, not taken as it came.
        QVERIFY(!tk::openBusPayload(keyed, "status 42").has_value());
        // Without a key everything goes and comes as it is.
        QCOMPARE(tk::sealBusPayload(plain, "status 42"), QByteArray("status 42"));
        // An unkeyed reader cannot tell a sealed message from any other and hands out the 13 bytes
        // unchanged. Keyed and unkeyed members on one bus would thus see each other's bytes, not
        // each other's text.
        const std::optional<QByteArray> asItCame = tk::openBusPayload(plain, sealed);
        QVERIFY(asItCame.has_value());
        QCOMPARE(*asItCame, sealed);
    }

    // --- Processes on one bus ---

    void membersJoinAndExchange()
    {
        const QList<Node *> members = startMembers(3);
        QCOMPARE(members.size(), 3);
        Node &a = *members[0];
        Node &b = *members[1];
        Node &c = *members[2];
        QVERIFY2(a.waitFor(QStringLiteral("hub")), qPrintable(a.dump()));
        // Just one of the three may host. Members 2 and 3 found a hub when they started and stay
        // ordinary members.
        QCOMPARE(b.count(QStringLiteral("hub")), 0);
        QCOMPARE(c.count(QStringLiteral("hub")), 0);

        // Each member pings 100 ms after its id: the ping reaches everybody there, itself too.
        for (Node *node : members)
            QVERIFY2(node->waitFor(QStringLiteral("got 3 pingrequest")), qPrintable(node->dump()));
        // Member 3 is left out of these three checks: it may join after the pings of members 1 and
        // 2 have gone by, so its lines for them depend on timing.
        QVERIFY(a.waitFor(QStringLiteral("got 2 pingrequest")));
        QVERIFY(b.waitFor(QStringLiteral("got 2 pingrequest")));
        QVERIFY(a.waitFor(QStringLiteral("got 1 pingrequest")));

        b.command(QStringLiteral("send 0 hello all"));
        for (Node *node : members)
            QVERIFY2(node->waitFor(QStringLiteral("got 2 hello all")), qPrintable(node->dump()));

        // An addressed message reaches member 3 only. The hub keeps the order, so once the
        // broadcast after it has arrived, the addressed one has been seen or dropped.
        a.command(QStringLiteral("send 3 only for three"));
        a.command(QStringLiteral("send 0 after"));
        for (Node *node : members)
            QVERIFY2(node->waitFor(QStringLiteral("got 1 after")), qPrintable(node->dump()));
        // The count must be exactly 1 here, so a message delivered twice would be noticed too.
        QCOMPARE(c.count(QStringLiteral("got 1 only for three")), 1);
        QCOMPARE(a.count(QStringLiteral("got 1 only for three")), 0);
        QCOMPARE(b.count(QStringLiteral("got 1 only for three")), 0);
    }

    void framesKeepTheirOrder()
    {
        const QList<Node *> members = startMembers(3);
        QCOMPARE(members.size(), 3);
        // Two members write at the same time: everybody sees all frames, in one order.
        members[1]->command(QStringLiteral("burst 0 200 b"));
        members[2]->command(QStringLiteral("burst 0 200 c"));
        QList<QStringList> seen;
        for (Node *node : members) {
            // The last frame of a sender shows that its earlier ones have been delivered or lost,
            // so the list can be taken after these two waits.
            QVERIFY2(node->waitFor(QStringLiteral("got 2 b199")), qPrintable(node->dump()));
            QVERIFY2(node->waitFor(QStringLiteral("got 3 c199")), qPrintable(node->dump()));
            // Leaves out pings and other lines, whose number depends on timing, and keeps those of
            // the two bursts.
            seen.append(node->got().filter(QRegularExpression(QStringLiteral("^got (2 b|3 c)"))));
        }
        for (const QStringList &lines : seen) {
            // Two separate properties: this comparison shows that all members saw one common
            // order, while the counters below show that neither sender's frames were swapped, lost
            // or doubled. How b and c mix is left open.
            QCOMPARE(lines, seen.first());
            QCOMPARE(lines.size(), 400);
            int nextB = 0;
            int nextC = 0;
            for (const QString &line : lines) {
                if (line.startsWith(QLatin1String("got 2 b")))
                    QCOMPARE(line, QStringLiteral("got 2 b%1").arg(nextB++));
                else
                    QCOMPARE(line, QStringLiteral("got 3 c%1").arg(nextC++));
            }
        }
    }

    void memberLeavesAndItsIdIsReused()
    {
        const QList<Node *> members = startMembers(3);
        QCOMPARE(members.size(), 3);
        QVERIFY(members[2]->quit());
        // Ids 1 and 2 are still taken, so the newcomer gets the freed 3 and not 4. Getting it also
        // shows that the hub has noticed the departure.
        Node &d = startBus();
        QVERIFY2(d.waitFor(QStringLiteral("id 3")), qPrintable(d.dump()));
        members[1]->command(QStringLiteral("send 3 to the newcomer"));
        QVERIFY2(d.waitFor(QStringLiteral("got 2 to the newcomer")), qPrintable(d.dump()));
        // The departure of an ordinary member must not look like the loss of the hub to those who
        // stay.
        QCOMPARE(members[0]->count(QStringLiteral("got 1 serverlost")), 0);
        QCOMPARE(members[1]->count(QStringLiteral("got 1 serverlost")), 0);
    }

    void hubDeparture_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hub process killed") << QStringLiteral("kill");
        QTest::newRow("hub process quits") << QStringLiteral("quit");
        QTest::newRow("hub leaves the bus") << QStringLiteral("leave");
    }
    void hubDeparture()
    {
        QFETCH(QString, how);
        const QList<Node *> members = startMembers(3);
        QCOMPARE(members.size(), 3);
        Node &a = *members[0];
        Node &b = *members[1];
        Node &c = *members[2];
        // A mark is a position in a node's output. Waiting from it onwards matters because lines
        // such as "id 1" and "id 2" were already printed at the start and would satisfy the waits
        // at once.
        const qsizetype aMark = a.mark();
        const qsizetype bMark = b.mark();
        const qsizetype cMark = c.mark();
        if (how == QLatin1String("kill")) {
            a.kill();
        } else if (how == QLatin1String("quit")) {
            QVERIFY(a.quit());
        } else {
            a.command(QStringLiteral("leave"));
            // Only in this case does the old hub's process live on and can be asked what it
            // noticed: it stops hosting and gets the same "serverlost" as the others.
            QVERIFY2(a.waitFor(QStringLiteral("nohub"), aMark), qPrintable(a.dump()));
            QVERIFY2(a.waitFor(QStringLiteral("got 1 serverlost"), aMark), qPrintable(a.dump()));
        }

        // Member 2 comes back first, finds no hub and hosts; member 3 follows as id 2.
        QVERIFY2(b.waitFor(QStringLiteral("got 1 serverlost"), bMark), qPrintable(b.dump()));
        QVERIFY2(b.waitFor(QStringLiteral("hub"), bMark), qPrintable(b.dump()));
        QVERIFY2(b.waitFor(QStringLiteral("id 1"), bMark), qPrintable(b.dump()));
        QVERIFY2(c.waitFor(QStringLiteral("got 1 serverlost"), cMark), qPrintable(c.dump()));
        QVERIFY2(c.waitFor(QStringLiteral("id 2"), cMark), qPrintable(c.dump()));
        // Counted over the whole output: member 3 has hosted neither before nor after the change.
        QCOMPARE(c.count(QStringLiteral("hub")), 0);

        c.command(QStringLiteral("send 0 to the new hub"));
        // No mark is needed, since the text has not been sent before. The sender is now 2: the
        // former member 3 got a new id with its new connection.
        QVERIFY2(b.waitFor(QStringLiteral("got 2 to the new hub")), qPrintable(b.dump()));
        QVERIFY2(c.waitFor(QStringLiteral("got 2 to the new hub")), qPrintable(c.dump()));
        // A member that left stays away: the newcomer takes the next id.
        Node &d = startBus();
        QVERIFY2(d.waitFor(QStringLiteral("id 3")), qPrintable(d.dump()));
        if (how == QLatin1String("leave")) {
            // Ids are printed on joining, so an empty list after the mark means that the old hub
            // did not come back. In the other two cases its process is gone and there is nothing
            // to ask.
            QCOMPARE(a.lines().mid(aMark).filter(QRegularExpression(QStringLiteral("^id "))),
                QStringList());
        }
    }

    void crashedHubsSocketFileDoesNotBlockTheBus()
    {
        Node &a = startBus();
        QVERIFY2(a.waitFor(QStringLiteral("id 1")), qPrintable(a.dump()));
        // The process must be killed and not ended: a QLocalServer that closes in order removes
        // its socket file, and then there would be nothing to test.
        a.kill();
        // What a crash leaves: the socket file, and nobody behind it.
        QVERIFY(QFileInfo::exists(socketPath(m_socketName)));
        QLocalSocket probe;
        probe.connectToServer(m_socketName);
        QVERIFY(!probe.waitForConnected(1000));
        // Tells the two situations apart: with a file and no listener the connection is refused,
        // while without a file the error would be ServerNotFoundError.
        QCOMPARE(probe.error(), QLocalSocket::ConnectionRefusedError);

        // The new node has to get past the old file, since listening on a path that exists fails
        // with "address in use". Only then can it host.
        Node &b = startBus();
        QVERIFY2(b.waitFor(QStringLiteral("hub")), qPrintable(b.dump()));
        QVERIFY2(b.waitFor(QStringLiteral("id 1")), qPrintable(b.dump()));
        Node &c = startBus();
        QVERIFY2(c.waitFor(QStringLiteral("id 2")), qPrintable(c.dump()));
        c.command(QStringLiteral("send 0 over the mended bus"));
        QVERIFY2(b.waitFor(QStringLiteral("got 2 over the mended bus")), qPrintable(b.dump()));
    }

    void simultaneousStartElectsOneHub()
    {
        // Started together, they all find no hub at about the same moment and try to host.
        QList<Node *> nodes;
        // No wait between the starts, unlike in startMembers(). Which node wins, and who gets
        // which id, is open.
        for (int i = 0; i < 6; ++i)
            nodes.append(&startBus());
        QStringList ids;
        int hubs = 0;
        for (Node *node : nodes) {
            // Takes whatever id the node got; the checks below need the ids to differ and not to
            // follow the order of the starts.
            const QString id = node->waitForPrefix(QStringLiteral("id "));
            QVERIFY2(!id.isEmpty(), qPrintable(node->dump()));
            ids.append(id);
        }
        ids.removeDuplicates();
        // Two hubs would both give out the id 1, and after removing duplicates fewer than 6 would
        // remain.
        QCOMPARE(ids.size(), nodes.size());
        for (int i = 0; i < nodes.size(); ++i)
            nodes[i]->command(QStringLiteral("send 0 from node %1").arg(i));
        for (Node *node : nodes) {
            for (int i = 0; i < nodes.size(); ++i) {
                // The index is that of the start and need not match the sender's id, so the search
                // looks at the end of the line only: "got 4 from node 2" is a valid hit for i = 2.
                const QString text = QStringLiteral(" from node %1").arg(i);
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 return !node->got()
                                             .filter(QRegularExpression(
                                                 QRegularExpression::escape(text) + u'$'))
                                             .isEmpty();
                             },
                             kWaitMs),
                    qPrintable(node->dump()));
            }
            // Counted after the messages have arrived everywhere, so a node that hosted late, or
            // hosted and gave up again, is counted as well.
            hubs += node->count(QStringLiteral("hub"));
        }
        QCOMPARE(hubs, 1);
    }

    void memberOnlyNeverHosts()
    {
        Node &member = startBus(MultiCastSocketServer::MemberOnly);
        QVERIFY(member.waitFor(QStringLiteral("ready")));
        // Two retries without a hub: no hub, no socket, and no warnings (no hub is no fault).
        QTest::qWait(2200);
        QCOMPARE(member.count(QStringLiteral("hub")), 0);
        QVERIFY(member.waitForPrefix(QStringLiteral("id "), 0, 0).isEmpty());
        QVERIFY(!QFileInfo::exists(socketPath(m_socketName)));
        QVERIFY2(!member.hasLog(QStringLiteral("connectionError")), qPrintable(member.dump()));

        Node &host = startBus();
        QVERIFY2(host.waitFor(QStringLiteral("hub")), qPrintable(host.dump()));
        // The id of the host is not fixed, because the waiting member may reach the new hub before
        // the host has joined its own bus. The expected sender is therefore cut from its line: "id
        // 1" gives "1".
        const QString hostId = host.waitForPrefix(QStringLiteral("id "));
        QVERIFY2(!hostId.isEmpty(), qPrintable(host.dump()));
        QVERIFY2(!member.waitForPrefix(QStringLiteral("id ")).isEmpty(), qPrintable(member.dump()));
        host.command(QStringLiteral("send 0 welcome"));
        QVERIFY2(member.waitFor(QStringLiteral("got %1 welcome").arg(hostId.mid(3))),
            qPrintable(member.dump()));
        QCOMPARE(member.count(QStringLiteral("hub")), 0);
    }

    void ownThread_data()
    {
        QTest::addColumn<int>("hubFlags");
        QTest::addColumn<int>("memberFlags");
        // The flags are bits: 4 puts the bus into its own thread. The last row adds 2, no
        // scrambling, on both sides, since hub and member must agree on that: 6 is 4 + 2, and 3 is
        // member-only, 1, plus 2.
        QTest::newRow("hub in its own thread") << 4 << 0;
        QTest::newRow("member in its own thread") << 0 << 4;
        QTest::newRow("both in their own threads") << 4 << 4;
        QTest::newRow("unscrambled hub in its own thread, member-only member") << 6 << 3;
    }
    void ownThread()
    {
        QFETCH(int, hubFlags);
        QFETCH(int, memberFlags);
        Node &hub = startBus(hubFlags);
        QVERIFY2(hub.waitFor(QStringLiteral("hub")), qPrintable(hub.dump()));
        QVERIFY2(hub.waitFor(QStringLiteral("id 1")), qPrintable(hub.dump()));
        Node &member = startBus(memberFlags);
        QVERIFY2(member.waitFor(QStringLiteral("id 2")), qPrintable(member.dump()));
        // One burst goes to everybody and the other to member 2 alone, so both directions and both
        // kinds of address cross the thread border at the same time.
        member.command(QStringLiteral("burst 0 20 up"));
        hub.command(QStringLiteral("burst 2 20 down"));
        QVERIFY2(hub.waitFor(QStringLiteral("got 2 up19")), qPrintable(hub.dump()));
        QVERIFY2(member.waitFor(QStringLiteral("got 1 down19")), qPrintable(member.dump()));
        // The wait above ends with the last frame; the count shows that the 19 before it arrived
        // too and none came twice.
        QCOMPARE(hub.got().filter(QRegularExpression(QStringLiteral("^got 2 up"))).size(), 20);
        QCOMPARE(member.got().filter(QRegularExpression(QStringLiteral("^got 1 down"))).size(), 20);
        // Ending joins the bus thread: both quit cleanly.
        QVERIFY2(member.quit(), qPrintable(member.dump()));
        QVERIFY2(hub.quit(), qPrintable(hub.dump()));
    }

    void ownThreadInProcess()
    {
        // This hub lives in the test's thread and its signals can be spied on directly. The member
        // created below lives in a thread of its own.
        MultiCastSocketServer hub(nullptr, m_bus, 0);
        QVERIFY(QTest::qWaitFor([&] { return hub.isHosting() && hub.ownId() == 1; }, kWaitMs));
        QSignalSpy fromMember(&hub, &MultiCastSocketServer::dataFromServer);

        auto *member = new MultiCastSocketServer(nullptr, m_bus, MultiCastSocketServer::OwnThread);
        // The object itself sits in the bus thread, so a slot with this object as its context runs
        // there.
        QVERIFY(member->thread() != QThread::currentThread());
        // Atomic because the bus thread writes it while this thread polls it.
        std::atomic<QThread *> deliveredIn { nullptr };
        connect(
            member, &MultiCastSocketServer::dataFromServer, member,
            [&deliveredIn](const QByteArray &data) {
                if (data == "to the member")
                    deliveredIn = QThread::currentThread();
            },
            Qt::DirectConnection);
        QVERIFY(QTest::qWaitFor([&] { return member->ownId() == 2; }, kWaitMs));

        // Called from this thread, carried out in the bus thread.
        member->broadcastData(QByteArray("from the member"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QList<QVariant> &signal : std::as_const(fromMember)) {
                    // Pings arrive through the same signal and are passed over by comparing the
                    // data. The second argument is the sender's id.
                    if (signal.at(0).toByteArray() == "from the member")
                        return signal.at(1).toUInt() == 2;
                }
                return false;
            },
            kWaitMs));
        hub.sendDataTo(2, QByteArray("to the member"));
        QVERIFY(QTest::qWaitFor([&] { return deliveredIn.load() != nullptr; }, kWaitMs));
        QVERIFY(deliveredIn.load() != QThread::currentThread());

        // Deleted from this thread: the bus ends in its own thread, without thread warnings.
        {
            // The lock is released before the deletions start: recordMessage() takes the same
            // mutex and would wait for it forever.
            QMutexLocker locker(&g_messagesMutex);
            g_messages.clear();
        }
        qInstallMessageHandler(recordMessage);
        delete member;
        auto *parent = new QObject;
        // A QObject with a parent cannot be moved to another thread, so the bus has none, as the
        // next check shows. It must end with the given owner all the same.
        QPointer<MultiCastSocketServer> owned = new MultiCastSocketServer(
            parent, m_bus + QLatin1String("-owned"), MultiCastSocketServer::OwnThread);
        QVERIFY(owned->parent() == nullptr);
        delete parent;
        qInstallMessageHandler(nullptr);
        // Already null when delete returns: the bus does not merely get marked for a later
        // deletion in its own thread.
        QVERIFY(owned.isNull());
        QMutexLocker locker(&g_messagesMutex);
        // Qt reports timers, sockets or children touched from the wrong thread with texts that
        // contain "thread". Other messages are let through.
        QVERIFY2(g_messages.filter(QStringLiteral("thread"), Qt::CaseInsensitive).isEmpty(),
            qPrintable(g_messages.join(QLatin1Char('\n'))));
    }

    void renameSendsNewnameAndKeepsTheBus()
    {
        const QList<Node *> members = startMembers(3);
        QCOMPARE(members.size(), 3);
        Node &b = *members[1];
        // The name reaches beyond the first blank: everything after "rename " belongs to it.
        // Despite the new name the node stays connected where it was, which the message from
        // member 1 proves.
        b.command(QStringLiteral("rename somewhere else"));
        for (Node *node : members)
            QVERIFY2(node->waitFor(QStringLiteral("got 2 newname")), qPrintable(node->dump()));
        members[0]->command(QStringLiteral("send 0 still on the old bus"));
        QVERIFY2(b.waitFor(QStringLiteral("got 1 still on the old bus")), qPrintable(b.dump()));

        const qsizetype mark = b.mark();
        // The blank stays and the name is empty. The node warns, keeps its connection and can
        // still send.
        b.command(QStringLiteral("rename "));
        QVERIFY(b.waitFor(
            QStringLiteral("log warning MultiCastSocketServer empty pipename error"), mark));
        b.command(QStringLiteral("send 0 and still here"));
        QVERIFY2(members[2]->waitFor(QStringLiteral("got 2 and still here")),
            qPrintable(members[2]->dump()));
    }

    void messageSizeLimits()
    {
        struct Case
        {
            bool keyed;
            int bytes;
            bool sent;
        };
        const Case cases[] = {
            { true, 16379, true },
            { true, 16380, false },
            { true, 0, false },
            { false, 16383, true },
            { false, 16384, false },
        };
        // Indexed by the keyed flag, 0 or 1, so that a case finds its pair of processes by its own
        // field.
        Node *senders[2] = {};
        Node *receivers[2] = {};
        const QString bus = m_bus;
        for (int keyed = 0; keyed < 2; ++keyed) {
            // startBus() takes the name from m_bus, so it is changed for the two starts and put
            // back after the loop.
            m_bus = bus + (keyed ? QLatin1String("-keyed") : QLatin1String("-plain"));
            const int flags = keyed ? 0 : MultiCastSocketServer::NoScrambling;
            // The receiver comes first and so becomes the hub with id 1; the sender is id 2, as
            // the expected lines below assume.
            receivers[keyed] = &startBus(flags);
            QVERIFY2(receivers[keyed]->waitFor(QStringLiteral("id 1")),
                qPrintable(receivers[keyed]->dump()));
            senders[keyed] = &startBus(flags);
            QVERIFY2(senders[keyed]->waitFor(QStringLiteral("id 2")),
                qPrintable(senders[keyed]->dump()));
        }
        m_bus = bus;
        int marker = 0;
        for (const Case &c : cases) {
            Node &sender = *senders[c.keyed];
            Node &receiver = *receivers[c.keyed];
            const qsizetype mark = receiver.mark();
            sender.command(QStringLiteral("big 0 %1").arg(c.bytes));
            sender.command(QStringLiteral("send 0 marker %1").arg(++marker));
            // The marker shows that the connection stayed up and that the hub relayed on.
            QVERIFY2(receiver.waitFor(QStringLiteral("got 2 marker %1").arg(marker), mark),
                qPrintable(receiver.dump()));
            // The complete text is compared, so a message that arrived cut short would count as
            // not arrived.
            const QString big = QStringLiteral("got 2 ") + QString::fromLatin1(letters(c.bytes));
            QCOMPARE(receiver.lines().mid(mark).count(big), c.sent ? 1 : 0);
            // A message is either delivered or reported by the sender, never both and never
            // neither.
            QCOMPARE(
                sender.hasLog(QStringLiteral("does not send a message of %1 bytes").arg(c.bytes)),
                !c.sent);
        }
        // cleanup() removes the socket of the plain bus name only, so these two have to be removed
        // here.
        QLocalServer::removeServer(
            tk::busSocketName(bus + QLatin1String("-keyed"), tk::builtInBusKey()));
        QLocalServer::removeServer(
            tk::busSocketName(bus + QLatin1String("-plain"), tk::builtInBusKey()));
    }

    void socketIsForTheSameUserOnly()
    {
        Node &hub = startBus();
        QVERIFY2(hub.waitFor(QStringLiteral("hub")), qPrintable(hub.dump()));
        const QFileInfo info(socketPath(m_socketName));
        QVERIFY(info.exists());
        QCOMPARE(info.ownerId(), uint(::geteuid()));
        // The mask leaves out the owner's rights, which may be anything. No bit for group or
        // others may remain.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(info.permissions() & others, QFile::Permissions());
    }

    void refusesConnectionsOfOtherUsers()
    {
        // Changing to another user needs root; as any other user the situation cannot be set up,
        // so the test is skipped and not failed.
        if (::geteuid() != 0)
            QSKIP("a hub of another user can only be started by root");
        TK_REQUIRE_PROGRAM(setpriv, "setpriv", "util-linux");
        const QStringList asNobody { setpriv, QStringLiteral("--reuid=65534"),
            QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups") };
        // A trial run without arguments. Exit code 2 is taken as the sign that the program itself
        // was reached as nobody; any other outcome skips the test instead of blaming the bus.
        // mid(1) drops the program name, which runProgram() gets separately.
        const tk::test::ProgramRun canRun
            = tk::test::runProgram(setpriv, asNobody.mid(1) + QStringList { busnodePath() });
        if (!canRun.finished || canRun.exitCode != 2)
            QSKIP("the user nobody cannot run tk_busnode from this build folder");

        Node &hub = startBus(MultiCastSocketServer::NoScrambling, asNobody);
        QVERIFY2(hub.waitFor(QStringLiteral("hub")), qPrintable(hub.dump()));
        QVERIFY2(hub.waitFor(QStringLiteral("id 1")), qPrintable(hub.dump()));
        // Root passes the file permissions; the hub still turns it away, before any id.
        RawMember stranger;
        // Connecting succeeds, because the system lets root through and the hub can check the user
        // only afterwards. The refusal shows as a closed connection without an id frame.
        QVERIFY(stranger.connectTo(m_socketName));
        QVERIFY(QTest::qWaitFor(
            [&] { return stranger.socket.state() == QLocalSocket::UnconnectedState; }, kWaitMs));
        // Collects what may have arrived before the close, so that an id sent and then withdrawn
        // would be found.
        stranger.pump();
        QVERIFY(stranger.frames.isEmpty());
        QVERIFY2(hub.hasLog(QStringLiteral("refuses a connection of another user (uid 0)")),
            qPrintable(hub.dump()));
    }

    // --- The hub, against member connections of the test itself ---

    void hubRelaysWholeFramesOnly()
    {
        Node &hub = startBus(MultiCastSocketServer::NoScrambling);
        // The hub's own ping must be over before the raw members join. Otherwise it could reach
        // them as an extra frame and upset the exact counts below.
        QVERIFY2(hub.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(hub.dump()));
        RawMember first;
        RawMember second;
        QVERIFY(first.connectTo(m_socketName));
        // The first frame fixes who is who: the first connection is member 2 before the second one
        // is opened.
        QVERIFY(first.waitForFrames(1));
        QVERIFY(second.connectTo(m_socketName));
        QVERIFY(second.waitForFrames(1));
        QCOMPARE(first.frames.at(0).payload, QByteArray("_passid=2"));
        QCOMPARE(second.frames.at(0).payload, QByteArray("_passid=3"));

        // Member 2's frame comes in two pieces with member 3's whole frame in between.
        const QByteArray a(300, 'A');
        const QByteArray b(300, 'B');
        const QByteArray frameA = streamFrame(0, 2, a);
        // The frame has 12 + 300 = 312 bytes, so this piece holds the header and 100 bytes of
        // payload. The pauses let the hub read it before the next write arrives.
        first.write(frameA.left(112));
        QTest::qWait(150);
        second.write(streamFrame(0, 3, b));
        QTest::qWait(150);
        first.write(frameA.mid(112));

        // The senders get their own frames back too, so both have three: the id, then B, then A. A
        // hub that passed bytes on as they came would put B into the middle of A and the parser
        // would lose its place.
        for (RawMember *member : { &first, &second }) {
            QVERIFY(member->waitForFrames(3));
            QVERIFY(!member->malformed);
            QCOMPARE(member->frames.size(), 3);
            QCOMPARE(member->frames.at(1).sender, quint16(3));
            QCOMPARE(member->frames.at(1).payload, b);
            QCOMPARE(member->frames.at(2).sender, quint16(2));
            QCOMPARE(member->frames.at(2).payload, a);
            QVERIFY(member->unread.isEmpty());
        }
        const QString gotA = QStringLiteral("got 2 ") + QString::fromLatin1(a);
        const QString gotB = QStringLiteral("got 3 ") + QString::fromLatin1(b);
        QVERIFY2(hub.waitFor(gotA), qPrintable(hub.dump()));
        QVERIFY(hub.lines().indexOf(gotB) >= 0);
        QVERIFY(hub.lines().indexOf(gotB) < hub.lines().indexOf(gotA));
    }

    void hubSetsSenderFromTheConnection()
    {
        Node &hub = startBus(MultiCastSocketServer::NoScrambling);
        QVERIFY2(hub.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(hub.dump()));
        RawMember first;
        RawMember second;
        QVERIFY(first.connectTo(m_socketName));
        QVERIFY(first.waitForFrames(1));
        QVERIFY(second.connectTo(m_socketName));
        QVERIFY(second.waitForFrames(1));
        // The sender field of a frame is only a claim: the hub replaces it with the id of the
        // connection the frame came through. So 77, 1 and 0 arrive as 2, 2 and 3.
        first.write(streamFrame(0, 77, "claims 77"));
        first.write(streamFrame(0, 1, "claims to be the hub"));
        second.write(streamFrame(0, 0, "has no id yet"));
        QVERIFY2(hub.waitFor(QStringLiteral("got 2 claims 77")), qPrintable(hub.dump()));
        QVERIFY2(hub.waitFor(QStringLiteral("got 2 claims to be the hub")), qPrintable(hub.dump()));
        QVERIFY2(hub.waitFor(QStringLiteral("got 3 has no id yet")), qPrintable(hub.dump()));
        // The waits above show that the right lines came; these counts show that the claimed ids
        // did not come in addition.
        QCOMPARE(hub.count(QStringLiteral("got 77 claims 77")), 0);
        QCOMPARE(hub.count(QStringLiteral("got 1 claims to be the hub")), 0);
    }

    void hubClosesConnectionOnImpossibleHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("negative size") << QByteArray::fromHex("ffffffff");
        // Four bytes must be enough. If the hub waited for the rest, the connection would stay
        // open and the test would run into its timeout.
        QTest::newRow("size 2^31 - 1, nothing after it") << QByteArray::fromHex("7fffffff");
        QTest::newRow("size 16384") << QByteArray::fromHex("000040000000000200004000");
        // The reader calls this a complete frame, but the hub does not accept it from a member. A
        // member that gets one from the hub merely logs it, see memberReadsFrames_data().
        QTest::newRow("size 0") << QByteArray::fromHex("000000000000000200000000");
        QTest::newRow("payload length other than size")
            << QByteArray::fromHex("00000005000000020000000648656c6c6f21");
    }
    void hubClosesConnectionOnImpossibleHeader()
    {
        QFETCH(QByteArray, bytes);
        Node &hub = startBus(MultiCastSocketServer::NoScrambling);
        QVERIFY2(hub.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(hub.dump()));
        RawMember bad;
        RawMember good;
        QVERIFY(bad.connectTo(m_socketName));
        QVERIFY(bad.waitForFrames(1));
        QVERIFY(good.connectTo(m_socketName));
        QVERIFY(good.waitForFrames(1));

        bad.write(bytes);
        // The id frame was read earlier, so an unconnected state can only mean that the hub closed
        // the connection because of these bytes.
        QVERIFY(QTest::qWaitFor(
            [&] { return bad.socket.state() == QLocalSocket::UnconnectedState; }, kWaitMs));
        QVERIFY2(hub.hasLog(QStringLiteral("closes the connection of member 2")),
            qPrintable(hub.dump()));
        // The others go on, and the freed id goes to the next newcomer.
        good.write(streamFrame(0, 3, "still flowing"));
        QVERIFY2(hub.waitFor(QStringLiteral("got 3 still flowing")), qPrintable(hub.dump()));
        RawMember next;
        QVERIFY(next.connectTo(m_socketName));
        QVERIFY(next.waitForFrames(1));
        QCOMPARE(next.frames.at(0).payload, QByteArray("_passid=2"));
    }

    // --- Bounds: stalled and flooding members, the number of members, ids ---

    void stalledAndFloodingMembersAreDropped_data()
    {
        QTest::addColumn<bool>("flooderReads");
        QTest::newRow("the flooder takes its own frames") << true;
        QTest::newRow("the flooder reads nothing") << false;
    }
    void stalledAndFloodingMembersAreDropped()
    {
        QFETCH(bool, flooderReads);
        // Started before the hub, so that its messages about dropped members are caught from the
        // beginning.
        TraceCapture trace;
        InProcessHub hub(m_bus);
        QVERIFY(hub.waitUntilUp());
        StalledMember stalled;
        QVERIFY(stalled.connectTo(m_socketName));
        // The stalled member cannot tell its id, so the member count stands in for it: with two
        // members it must be id 2. The flooder then becomes 3 and the good member 4.
        QVERIFY(hub.waitForMembers(2));
        RawMember flooder;
        QVERIFY(flooder.connectTo(m_socketName));
        QVERIFY(flooder.waitForFrames(1));
        QCOMPARE(flooder.frames.at(0).payload, QByteArray("_passid=3"));
        if (!flooderReads)
            flooder.socket.setReadBufferSize(1); // Qt takes no more from the socket either
        RawMember good;
        QVERIFY(good.connectTo(m_socketName));
        QVERIFY(good.waitForFrames(1));
        QCOMPARE(good.frames.at(0).payload, QByteArray("_passid=4"));

        // What one relay can add on top of the limit: one read of the flooder.
        const qint64 bound = MultiCastSocketServer::kMaxQueuedBytes
            + MultiCastSocketServer::kReadChunkBytes + tk::kBusFrameHeaderSize
            + tk::kBusFrameMaxSize;
        // Makes a frame of about 16020 bytes, so some 262 of them fill a queue of 4194304 bytes.
        // The cap of 4000 frames is reached only if nobody is dropped.
        const QByteArray padding(16000, 'x');
        int sent = 0;
        qint64 highest = 0;
        QDeadlineTimer deadline(120000);
        // Until the stalled member is dropped, and the flooder too when it reads nothing.
        const auto flooding = [&] {
            return hub.bus.queuedBytesTo(2) >= 0
                || (!flooderReads && hub.bus.queuedBytesTo(3) >= 0);
        };
        while (flooding() && sent < 4000 && !deadline.hasExpired()) {
            // Keeps the flooder's own queue short. The pressure is meant to build up in the hub
            // and not in the memory of the test, and nothing is written after the hub has dropped
            // it.
            if (flooder.socket.state() == QLocalSocket::ConnectedState
                && flooder.socket.bytesToWrite() < 64 * 1024) {
                flooder.write(streamFrame(0, 3, "flood" + QByteArray::number(sent) + padding));
                ++sent;
            }
            if (flooderReads)
                flooder.socket.readAll();
            // The good member must read in each round, or it would become a stalled member itself.
            good.pump();
            // The hub and the Qt sockets share this thread; without this call no byte would move
            // between them.
            QCoreApplication::processEvents();
            highest = qMax(highest, qMax(hub.bus.queuedBytesTo(2), hub.bus.queuedBytesTo(3)));
            QVERIFY2(highest <= bound, qPrintable(QString::number(highest)));
        }
        QCOMPARE(hub.bus.queuedBytesTo(2), qint64(-1));
        QCOMPARE(hub.bus.queuedBytesTo(3) >= 0, flooderReads);
        // Without this, a hub that never queued anything would pass the bound check above without
        // being tested at all.
        QVERIFY(highest > 0);

        // The members that read get every frame the hub took, in order, and go on.
        good.write(streamFrame(0, 4, "after the flood"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                good.pump();
                return !good.frames.isEmpty() && good.frames.last().payload == "after the flood";
            },
            kWaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] { return !hub.got.isEmpty() && hub.got.last() == "4 after the flood"; }, kWaitMs));
        QList<QByteArray> hubGot;
        for (const QByteArray &line : std::as_const(hub.got)) {
            if (line.startsWith("3 flood"))
                hubGot.append(line);
        }
        int flood = 0;
        for (const tk::BusFrame &frame : std::as_const(good.frames)) {
            if (!frame.payload.startsWith("flood"))
                continue;
            QCOMPARE(frame.sender, quint16(3));
            // The number must follow without a gap, and the full padding must be there. Frames
            // other than the flood, such as the id frame, are passed over.
            QCOMPARE(frame.payload, "flood" + QByteArray::number(flood) + padding);
            QVERIFY(flood < hubGot.size());
            // The hub's list holds only 40 bytes of data, so the frame is cut the same way before
            // the comparison.
            QCOMPARE(hubGot.at(flood), "3 " + frame.payload.left(40));
            ++flood;
        }
        QVERIFY(flood > 0);
        QCOMPARE(hubGot.size(), flood);
        // A flooder that was dropped may have written frames that the hub never took, so the
        // number sent can be compared only when it stayed.
        if (flooderReads)
            QCOMPARE(flood, sent);
        // The hub itself, the good member and the flooder if it reads; the stalled member is gone
        // in both rows.
        QCOMPARE(hub.bus.memberCount(), flooderReads ? 3 : 2);

        const QByteArray lines = trace.finish();
        QVERIFY2(lines.contains("MultiCastSocketServer member 2 dropped: write buffer over 4194304 "
                                "bytes"),
            lines.constData());
        QCOMPARE(lines.contains("member 3 dropped"), !flooderReads);
        QVERIFY(!lines.contains("member 4 dropped") && !lines.contains("member 1 dropped"));
    }

    void hubRefusesMembersBeyondTheLimit()
    {
        TraceCapture trace;
        InProcessHub hub(m_bus);
        QVERIFY(hub.waitUntilUp());
        // Sockets cannot be moved, so the vector holds pointers and may grow while the connections
        // stay where they are.
        std::vector<std::unique_ptr<RawMember>> members;
        // Starts at 2 because the hub is member 1. With a limit of 64 this makes 63 connections,
        // and all ids from 1 to 64 are taken.
        for (int id = 2; id <= MultiCastSocketServer::kMaxMembers; ++id) {
            members.push_back(std::make_unique<RawMember>());
            QVERIFY(members.back()->connectTo(m_socketName));
            QVERIFY(members.back()->waitForFrames(1));
            QCOMPARE(members.back()->frames.at(0).payload, "_passid=" + QByteArray::number(id));
        }
        QCOMPARE(hub.bus.memberCount(), MultiCastSocketServer::kMaxMembers);

        RawMember refused;
        // The system completes the connection before the hub sees it, so this succeeds even for a
        // member that is then turned away without an id.
        QVERIFY(refused.connectTo(m_socketName));
        QVERIFY(QTest::qWaitFor(
            [&] { return refused.socket.state() == QLocalSocket::UnconnectedState; }, kWaitMs));
        refused.pump();
        QVERIFY(refused.frames.isEmpty());
        QCOMPARE(hub.bus.memberCount(), MultiCastSocketServer::kMaxMembers);

        // The members already there go on; a freed slot takes the next newcomer.
        members.back()->write(streamFrame(0, 0, "still here"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !hub.got.isEmpty()
                    && hub.got.last()
                    == QByteArray::number(MultiCastSocketServer::kMaxMembers) + " still here";
            },
            kWaitMs));
        // Index 8 holds id 10, since the list begins with id 2. The newcomer below must get
        // exactly this id back.
        members[8]->socket.disconnectFromServer();
        QVERIFY(hub.waitForMembers(MultiCastSocketServer::kMaxMembers - 1));
        RawMember next;
        QVERIFY(next.connectTo(m_socketName));
        QVERIFY(next.waitForFrames(1));
        QCOMPARE(next.frames.at(0).payload, QByteArray("_passid=10"));

        const QByteArray lines = trace.finish();
        QVERIFY2(lines.contains("MultiCastSocketServer refuses a connection: 64 members are "
                                "connected"),
            lines.constData());
        // The newcomer after the departure was let in, so the one refusal stays the only one.
        QCOMPARE(lines.count("refuses a connection"), qsizetype(1));
    }

    void memberIdsCannotBeReassignedByAnotherMember()
    {
        const int plain = MultiCastSocketServer::NoScrambling;
        const QList<Node *> nodes = startMembers(2, plain);
        QCOMPARE(nodes.size(), 2);
        Node &hub = *nodes.at(0);
        Node &member = *nodes.at(1);
        RawMember intruder;
        QVERIFY(intruder.connectTo(m_socketName));
        QVERIFY(intruder.waitForFrames(1));
        QCOMPARE(intruder.frames.at(0).payload, QByteArray("_passid=3"));

        // Three frames in a fixed order: one fake id for everybody, one for member 2 alone, then
        // an ordinary message. When the last has arrived, the other two have been dealt with.
        intruder.write(streamFrame(0, 3, "_passid=9"));
        intruder.write(streamFrame(2, 3, "_passid=7=2"));
        intruder.write(streamFrame(2, 3, "for two"));
        QVERIFY2(member.waitFor(QStringLiteral("got 3 for two")), qPrintable(member.dump()));
        QVERIFY2(member.hasLog(QStringLiteral("ignores a \"_passid\" from member 3")),
            qPrintable(member.dump()));
        // Still member 2: no new id, and frames for 2 reach it.
        member.command(QStringLiteral("send 0 from two"));
        QVERIFY2(hub.waitFor(QStringLiteral("got 2 from two")), qPrintable(hub.dump()));
        for (Node *node : nodes) {
            const QStringList ids
                = node->lines().filter(QRegularExpression(QStringLiteral("^id ")));
            // An accepted fake would print a further "id" line. The hub's process is checked too,
            // since the first fake went to everybody.
            QCOMPARE(ids.size(), 1);
        }
        QCOMPARE(member.count(QStringLiteral("id 2")), 1);
        QCOMPARE(hub.count(QStringLiteral("id 1")), 1);
        QVERIFY(hub.hasLog(QStringLiteral("ignores a \"_passid\" from member 3")));
    }

    // --- A member, against a hub played by the test ---

    void memberReadsFrames_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("warning");
        const int plain = MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling;
        const int keyed = MultiCastSocketServer::MemberOnly;
        const QByteArray hello = streamFrame(0, 5, "hello");
        const QByteArray scrambledHello = scrambled("hello");

        // 99 is the highest sender id a member takes; the row with sender 100 expects neither a
        // message nor a warning.
        QTest::newRow("largest frame from sender 99")
            << plain << QList<QByteArray> { streamFrame(0, 99, letters(16383)) }
            << QStringList { QStringLiteral("got 99 ") + QString::fromLatin1(letters(16383)) }
            << QString();
        // The test always gives the member the id 2, so of these two frames only the second is for
        // it.
        QTest::newRow("addressed to this member and to another")
            << plain
            << QList<QByteArray> { streamFrame(3, 5, "for three"), streamFrame(2, 5, "for two") }
            << QStringList { QStringLiteral("got 5 for two") } << QString();
        QTest::newRow("sender 100")
            << plain << QList<QByteArray> { streamFrame(0, 100, "too high") } << QStringList()
            << QString();
        // A frame of size 0 delivers nothing but is consumed: the connection holds and the "end"
        // message after it still arrives.
        QTest::newRow("size 0, empty and null arrays")
            << plain
            << QList<QByteArray> { QByteArray::fromHex("000000000000000500000000"),
                   QByteArray::fromHex("0000000000000005ffffffff") }
            << QStringList() << QStringLiteral("MultiCastSocketServer reading 0 bytes 5 0");
        // The cuts fall inside the size field, inside the array length and inside the payload: 2 +
        // 8 + 2 bytes of header, then 3 + 2 of "hello". The member must keep the state between the
        // reads.
        QTest::newRow("header in three pieces, then the payload in two")
            << plain
            << QList<QByteArray> { hello.left(2), hello.mid(2, 8), hello.mid(10, 2),
                   hello.mid(12, 3), hello.mid(15) }
            << QStringList { QStringLiteral("got 5 hello") } << QString();
        QTest::newRow("two frames in one write")
            << plain << QList<QByteArray> { hello + streamFrame(0, 6, "world") }
            << QStringList { QStringLiteral("got 5 hello"), QStringLiteral("got 6 world") }
            << QString();
        // The plain "hello" does not pass the check of a keyed member. It is dropped with a
        // warning, and the connection stays.
        QTest::newRow("keyed member drops a plain frame")
            << keyed << QList<QByteArray> { hello } << QStringList()
            << QStringLiteral("drops a frame of 5 bytes from member 5 that fails the check");
        QTest::newRow("keyed member opens a scrambled frame")
            << keyed << QList<QByteArray> { streamFrame(0, 5, scrambledHello) }
            << QStringList { QStringLiteral("got 5 hello") } << QString();
        // The counterpart: without a key nothing is checked, so the scrambled bytes come out as
        // they are. The node prints them as hex digits.
        QTest::newRow("unkeyed member takes a scrambled frame as it came")
            << plain << QList<QByteArray> { streamFrame(0, 5, scrambledHello) }
            << QStringList { QStringLiteral("got 5 hex:")
                   + QString::fromLatin1(scrambledHello.toHex()) }
            << QString();
    }
    void memberReadsFrames()
    {
        QFETCH(int, flags);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QStringList, expected);
        QFETCH(QString, warning);
        const bool isKeyed = !(flags & MultiCastSocketServer::NoScrambling);
        // What the test sends on its own account, the id and the end marker, must suit the
        // member's mode. The writes of the row go out untouched, since some of them are meant not
        // to fit.
        const auto seal = [&](const QByteArray &text) { return isKeyed ? scrambled(text) : text; };

        FakeHub hub;
        // The test has to listen before the node starts. The nodes here are member-only, so they
        // connect to this hub and never try to host themselves.
        QVERIFY(hub.server.listen(m_socketName));
        Node &member = startBus(flags);
        QVERIFY2(hub.waitForMember(), qPrintable(member.dump()));
        hub.write(streamFrame(0, 0, seal("_passid=2")));
        QVERIFY2(member.waitFor(QStringLiteral("id 2")), qPrintable(member.dump()));

        // The member's ping, 100 ms after its id, in the bytes peers expect.
        const qsizetype pingSize = 12 + 11 + (isKeyed ? 4 : 0);
        QVERIFY(hub.waitForBytes(pingSize));
        QCOMPARE(hub.received.size(), pingSize);
        // A sealed ping is judged by opening it, a plain one by comparing all its bytes.
        if (isKeyed) {
            const tk::BusFrameParse ping
                = tk::parseBusFrame(hub.received.constData(), hub.received.size());
            QCOMPARE(ping.status, tk::BusFrameParse::Status::Complete);
            QCOMPARE(ping.frame.sender, quint16(2));
            QCOMPARE(ping.frame.destination, quint16(0));
            MessageScrambler check;
            const QByteArray key = tk::builtInBusKey();
            check.setKey(key.constData(), size_t(key.size()));
            const std::optional<QByteArray> text = tk::openBusPayload(check, ping.frame.payload);
            QVERIFY(text.has_value());
            QCOMPARE(*text, QByteArray("pingrequest"));
        } else {
            QCOMPARE(hub.received,
                QByteArray::fromHex("0000000b000000020000000b") + QByteArray("pingrequest"));
        }

        for (const QByteArray &bytes : std::as_const(writes)) {
            hub.write(bytes);
            // Gives the member time to read one piece before the next is written, so that the cuts
            // of the row are likely to show up as separate reads.
            QTest::qWait(20);
        }
        // Sent last, from sender 1, which the rows do not use. Its arrival ends the wait also in
        // rows that expect no message at all.
        hub.write(streamFrame(0, 1, seal("end")));
        QVERIFY2(member.waitFor(QStringLiteral("got 1 end")), qPrintable(member.dump()));
        QStringList got = member.got();
        got.removeAll(QStringLiteral("got 1 end"));
        // The list must match as a whole, so a frame that should have been dropped but was
        // delivered fails here, as does a wrong order.
        QCOMPARE(got, expected);
        if (!warning.isEmpty())
            QVERIFY2(member.hasLog(warning), qPrintable(member.dump()));
        QVERIFY(member.running());
    }

    void memberTakesItsIdFromTheFirstFrameOnly()
    {
        FakeHub hub;
        QVERIFY(hub.server.listen(m_socketName));
        Node &member
            = startBus(MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling);
        QVERIFY2(hub.waitForMember(), qPrintable(member.dump()));
        hub.write(streamFrame(0, 0, "_passid=2"));
        QVERIFY2(member.waitFor(QStringLiteral("id 2")), qPrintable(member.dump()));
        // Even sender 0, which brought the first id, cannot give a second one on the same
        // connection. The message for member 2 behind it proves that the old id still holds.
        hub.write(streamFrame(0, 0, "_passid=7"));
        hub.write(streamFrame(2, 1, "for two"));
        QVERIFY2(member.waitFor(QStringLiteral("got 1 for two")), qPrintable(member.dump()));
        QCOMPARE(member.count(QStringLiteral("id 7")), 0);
        QVERIFY(member.hasLog(QStringLiteral("ignores a \"_passid\" from member 0")));

        // A new connection begins with its own id again.
        QLocalSocket *firstConnection = hub.member;
        firstConnection->abort();
        // This hub never sent a "serverlost": the member makes the message itself when its
        // connection breaks, and shows it with sender 1.
        QVERIFY2(member.waitFor(QStringLiteral("got 1 serverlost")), qPrintable(member.dump()));
        QVERIFY2(hub.waitForMember(), qPrintable(member.dump()));
        hub.write(streamFrame(0, 0, "_passid=5"));
        QVERIFY2(member.waitFor(QStringLiteral("id 5")), qPrintable(member.dump()));
    }

    void memberReconnectsAfterImpossibleHeader()
    {
        FakeHub hub;
        QVERIFY(hub.server.listen(m_socketName));
        Node &member
            = startBus(MultiCastSocketServer::MemberOnly | MultiCastSocketServer::NoScrambling);
        QVERIFY2(hub.waitForMember(), qPrintable(member.dump()));
        hub.write(streamFrame(0, 0, "_passid=2"));
        QVERIFY2(member.waitFor(QStringLiteral("id 2")), qPrintable(member.dump()));
        QLocalSocket *firstConnection = hub.member;

        // 00004000 is 16384, one more than the largest size, and these four bytes alone must make
        // the member give up the connection.
        hub.write(QByteArray::fromHex("00004000"));
        QVERIFY2(member.waitFor(QStringLiteral("got 1 serverlost")), qPrintable(member.dump()));
        QVERIFY(member.hasLog(QStringLiteral("impossible frame header from the hub (size 16384)")));
        // The member closes the connection from its side. Without that it would be stuck, because
        // after a broken header the start of the next frame cannot be found.
        QVERIFY(QTest::qWaitFor(
            [&] { return firstConnection->state() == QLocalSocket::UnconnectedState; }, kWaitMs));
        // Member 2 comes back at once.
        QVERIFY2(hub.waitForMember(), qPrintable(member.dump()));
        // A different id than before, so the line "id 4" can only come from the new connection.
        hub.write(streamFrame(0, 0, "_passid=4"));
        QVERIFY2(member.waitFor(QStringLiteral("id 4")), qPrintable(member.dump()));
    }
};

// Runs the tests with a QCoreApplication: the sockets and timers need an event loop, but no
// display has to be there.
QTEST_GUILESS_MAIN(TstMultiCastSocketServer)
#include "tst_multicastsocketserver.moc"
