// The Ember+ provider on loopback with consumers of our own making (raw TCP sockets that send
// hand-built Glow): directory answers and their packages, keep-alives, sets with their checks,
// invocations with their results, pushes, logging without call parameters, ports, and the
// manager's status line for a port another program holds.
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <climits>
#include <memory>

#include "app/main/link/remoteparameterid.h"
#include "manager/service/ember/ber.h"
#include "manager/service/ember/glow.h"
#include "manager/service/ember/s101.h"
#include "manager/service/emberserver.h"
#include "tests/manager/service/managertestfixture.h"

using namespace tk::ember;
using P = RemoteParameterId;

namespace {

// --- what a consumer sends
QByteArray command(int number, int mask = INT_MIN)
{
    // INT_MIN stands for "no mask given": the mask field is then left out altogether. That keeps 0
    // and -1 free to be sent as real masks, which directoryOfCommands() needs to tell a mask of 0
    // from an absent one.
    QByteArray body = ber::tlv(ber::context(0), ber::integer(number));
    if (mask != INT_MIN)
        body += ber::tlv(ber::context(1), ber::integer(mask));
    return ber::tlv(ber::application(2), body);
}

QByteArray withChildren(int tag, const GlowPath &path, const QByteArray &child)
{
    // The child is wrapped twice: in a context tag 0 entry, then in the element collection with
    // application tag 4. The collection goes into context tag 2 of the qualified element, beside
    // the path in tag 0. The caller's tag chooses the kind of element, e.g. 9 for a parameter, 10
    // for a node or 20 for a function.
    const QByteArray children = ber::tlv(ber::application(4), ber::tlv(ber::context(0), child));
    return ber::tlv(ber::application(tag),
        ber::tlv(ber::context(0), ber::relativeOid(path)) + ber::tlv(ber::context(2), children));
}

QByteArray rootOf(const QByteArray &element)
{
    // Each request passes through here, so each is one complete package: the Root (application 0)
    // holds the root collection (application 11), which holds the single element in a context tag
    // 0 entry.
    return glowPackage(ber::tlv(
        ber::application(0), ber::tlv(ber::application(11), ber::tlv(ber::context(0), element))));
}

QByteArray getDirectory(const GlowPath &path, int mask = INT_MIN)
{
    // An empty path has no element to hang the command on, so the command itself becomes the entry
    // of the root collection. Any other path is sent as a qualified node, even when it names a
    // parameter as { 0, 0, 6 } does.
    if (path.isEmpty())
        return rootOf(command(32, mask));
    return rootOf(withChildren(10, path, command(32, mask)));
}

QByteArray setValue(const GlowPath &path, const QByteArray &value)
{
    // The contents set carries the value field alone. The value arrives already encoded, so a test
    // can send a type the parameter does not have, such as text for a number.
    const QByteArray contents
        = ber::tlv(ber::context(1), ber::tlv(ber::kSet, ber::tlv(ber::context(2), value)));
    return rootOf(ber::tlv(
        ber::application(9), ber::tlv(ber::context(0), ber::relativeOid(path)) + contents));
}

QByteArray invoke(const GlowPath &path, int id, const QList<QByteArray> &args)
{
    // Each argument gets its own context tag 0 entry, in call order. With no arguments the
    // sequence is still sent, but empty.
    QByteArray tuple;
    for (const QByteArray &a : args)
        tuple += ber::tlv(ber::context(0), a);
    const QByteArray invocation = ber::tlv(ber::application(22),
        ber::tlv(ber::context(0), ber::integer(id))
            + ber::tlv(ber::context(1), ber::tlv(ber::kSequence, tuple)));
    // Command 33 is Invoke. The invocation sits in the command's context tag 2, where a directory
    // request carries nothing; its id is what the server must repeat in the result.
    const QByteArray cmd = ber::tlv(ber::application(2),
        ber::tlv(ber::context(0), ber::integer(33)) + ber::tlv(ber::context(2), invocation));
    return rootOf(withChildren(20, path, cmd));
}

// --- what a consumer receives: the elements of a Root, read with our BER reader
struct Element
{
    // Filled by elementsOf(). The defaults stay where a field was not received, so an absent
    // identifier reads as an empty byte array and an absent collection of contents as an empty set
    // of fields.
    quint32 tag = 0; // application tag
    GlowPath path; // qualified path, or the number of a numbered element
    QSet<int> fields; // context tags inside the contents
    QByteArray identifier;
    GlowValue value;
    bool hasArguments = false;
};

struct Result
{
    // The id starts at -1, which no test uses for a call, so a result that arrived without an id
    // cannot match an expected one.
    bool invocation = false;
    qint64 id = -1;
    bool success = false;
};

QList<Element> elementsOf(const QByteArray &payload, QList<Result> *results = nullptr)
{
    // Walks from the Root through its collection to the entries, opening one more reader per
    // level. Byte arrays built from content and length are deep copies, so the returned elements
    // may outlive the payload they were read from.
    QList<Element> list;
    ber::Reader top(payload.constData(), payload.size());
    ber::Element root;
    while (top.next(root)) {
        ber::Reader r(root);
        ber::Element c;
        while (r.next(c)) {
            // An invocation result stands directly in the Root instead of an element collection,
            // so it is picked out before the entries are read. It is gathered only when the caller
            // passes a list, as Peer::results() does.
            if (c.tag == 23 && results) {
                Result res;
                res.invocation = true;
                ber::Reader f(c);
                ber::Element field;
                while (f.next(field)) {
                    ber::Element v;
                    // A field without a readable inner element is passed over, and the result
                    // keeps its default for it.
                    if (!ber::inner(field, v))
                        continue;
                    if (field.tag == 0)
                        ber::readInteger(v, res.id);
                    else if (field.tag == 1)
                        ber::readBoolean(v, res.success);
                }
                *results << res;
                continue;
            }
            ber::Reader items(c);
            ber::Element item;
            while (items.next(item)) {
                ber::Element e;
                if (!ber::inner(item, e))
                    continue;
                Element out;
                out.tag = e.tag;
                ber::Reader f(e);
                ber::Element field;
                while (f.next(field)) {
                    ber::Element v;
                    if (!ber::inner(field, v))
                        continue;
                    // Tag 0 is either a path or a plain number. A qualified element gives all its
                    // arcs, e.g. { 0, 2, 4 }; a numbered one gives a path of one arc, as the root
                    // node does with { 0 }.
                    if (field.tag == 0) {
                        QList<quint32> arcs;
                        qint64 number = 0;
                        if (ber::readRelativeOid(v, arcs)) {
                            for (const quint32 a : arcs)
                                out.path << int(a);
                        } else if (ber::readInteger(v, number)) {
                            out.path << int(number);
                        }
                    } else if (field.tag == 1) {
                        ber::Reader set(v);
                        ber::Element member;
                        while (set.next(member)) {
                            // The tag is noted before the member is opened, so a field counts as
                            // sent even if its content is empty or unreadable. The field mask
                            // checks rely on this.
                            out.fields.insert(int(member.tag));
                            ber::Element m;
                            if (!ber::inner(member, m))
                                continue;
                            if (member.tag == 0)
                                out.identifier = QByteArray(m.content, m.length);
                            if (member.tag == 2 && out.tag == 20)
                                out.hasArguments = true;
                            // Tag 2 means different things by element: the arguments for a
                            // function (20), the value for a parameter (9). Hence both tests look
                            // at the element's tag as well. Value types other than integer, text
                            // and octets leave the value at its default.
                            if (member.tag == 2 && out.tag == 9) {
                                qint64 n = 0;
                                if (m.tag == ber::kInteger && ber::readInteger(m, n))
                                    out.value = GlowValue::ofInteger(n);
                                else if (m.tag == ber::kUtf8String)
                                    out.value
                                        = GlowValue::ofString(QByteArray(m.content, m.length));
                                else if (m.tag == ber::kOctetString)
                                    out.value
                                        = GlowValue::ofOctets(QByteArray(m.content, m.length));
                            }
                        }
                    }
                }
                list << out;
            }
        }
    }
    return list;
}

// One consumer: its socket, the messages it got (de-framed) and the packages' flags.
class Peer
{
public:
    // The slots connected in the constructor capture this, so a Peer must stay at one address.
    // That is why connectPeer() hands it out in a unique_ptr.
    QTcpSocket socket;
    QList<QByteArray> messages;

    explicit Peer(quint16 port)
    {
        // The callback is set before the socket connects, so no message can arrive without a
        // receiver. TCP may split or join messages freely; the deframer keeps the partial bytes
        // between calls to feed().
        m_deframer.onMessage = [this](const QByteArray &m) { messages << m; };
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket.readAll();
            m_deframer.feed(bytes.constData(), bytes.size());
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void send(const QByteArray &bytes) { socket.write(bytes); }
    // The Glow messages, multi-package ones joined.
    QList<QByteArray> glow() const
    {
        // Rebuilt from all messages received so far at each call. Payloads are gathered until a
        // package carries the last flag, so eight packages of one answer count as one message, and
        // an answer still under way is not returned yet.
        QList<QByteArray> out;
        QByteArray pending;
        for (const QByteArray &m : messages) {
            // The size check comes first because the bytes at 2 and 4 are read after it.
            // Keep-alive answers are only four bytes long and drop out here.
            if (m.size() < s101::kEmberHeaderSize || quint8(m[2]) != s101::kCommandEmber)
                continue;
            const quint8 flags = quint8(m[4]);
            pending += m.mid(s101::kEmberHeaderSize);
            if (flags & s101::kFlagLast) {
                out << pending;
                pending.clear();
            }
        }
        return out;
    }
    QList<quint8> flags() const
    {
        // One entry per package, not per joined message, so a test can see how the server split
        // its answer.
        QList<quint8> out;
        for (const QByteArray &m : messages) {
            if (m.size() >= 5 && quint8(m[2]) == s101::kCommandEmber)
                out << quint8(m[4]);
        }
        return out;
    }
    QList<Element> elements() const
    {
        // Elements accumulate over the whole life of the peer. A test that looks at a later answer
        // must skip the earlier ones or take the last element.
        QList<Element> all;
        for (const QByteArray &g : glow())
            all += elementsOf(g);
        return all;
    }
    QList<Result> results() const
    {
        QList<Result> all;
        for (const QByteArray &g : glow())
            elementsOf(g, &all);
        return all;
    }

private:
    s101::Deframer m_deframer;
};

// Filled by collect() through the global message handler, and cleared by init(), so a count of log
// lines covers one test (or one data row) only.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_messages << text;
    // Passing the text on keeps the messages in the normal test output. The pointer is null until
    // the handler has been installed.
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

// Every test gets a fresh server from init(), listening on a loopback port of its own. The listen
// address, however, is static in EmberServer and shared by all tests, so a test that changes it
// has to put it back.
class TstEmberServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmberServer> m_server;
    // The port of the last attempt in listen(); connectPeer() connects to it and the client texts
    // are checked against it.
    quint16 m_port = 0;

    void listen(EmberServer &server)
    {
        // Binding a probe to port 0 lets the system pick a free port, which is then released for
        // the server. Another program can take it in between, so up to ten ports are tried.
        for (int attempt = 0; attempt < 10 && !server.isListening(); ++attempt) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
            probe.close();
            server.emberSocketInit(m_port);
        }
        QVERIFY(server.isListening());
    }
    std::unique_ptr<Peer> connectPeer()
    {
        // The wait is for the server to count the client, not for the socket to be connected,
        // since a connected socket may not have been accepted yet. On a timeout the result is
        // null, so callers check it before use.
        const int before = m_server->clientCount();
        auto peer = std::make_unique<Peer>(m_port);
        if (!QTest::qWaitFor([&] { return m_server->clientCount() == before + 1; }, 5000))
            return nullptr;
        return peer;
    }
    // Sends and waits until the peer holds count Glow messages (or for 300 ms when none).
    static void exchange(Peer &peer, const QByteArray &bytes, int count)
    {
        // The count is relative to what the peer already holds. With a count of 0 nothing is
        // checked here: the wait only gives an unwanted answer time to arrive, and the caller must
        // verify that none did. A failed comparison returns from this helper only, not from the
        // test.
        const int before = int(peer.glow().size());
        peer.send(bytes);
        if (count == 0)
            QTest::qWait(300);
        else
            QTRY_COMPARE_WITH_TIMEOUT(int(peer.glow().size()), before + count, 5000);
    }

private slots:
    void initTestCase()
    {
        // Set before the first init(), so the servers listen where the peers connect.
        EmberServer::setNICaddress(QHostAddress(QHostAddress::LocalHost));
        g_previous = qInstallMessageHandler(&collect);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        EmberServer::setNICaddress(QHostAddress(QHostAddress::Any));
    }
    void init()
    {
        g_messages.clear();
        m_server = std::make_unique<EmberServer>();
        // An arbitrary id that setIsForwardedAndNotEchoed() expects back as the first argument of
        // the forwarding signal.
        m_server->instanceId = 42;
        listen(*m_server);
    }
    void cleanup() { m_server.reset(); }

    void listenAddress()
    {
        // The return value tells whether the address changed: the same address gives false, a
        // different one true. The last call goes back to loopback, as later tests connect there.
        QVERIFY(!EmberServer::setNICaddress(QHostAddress(QHostAddress::LocalHost)));
        QVERIFY(EmberServer::setNICaddress(QHostAddress(QStringLiteral("127.0.0.2"))));
        QCOMPARE(EmberServer::NICaddress, QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(EmberServer::setNICaddress(QHostAddress(QHostAddress::LocalHost)));
        QCOMPARE(m_server->server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    }

    void directoryAtTheTop()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        exchange(*peer, getDirectory({}), 1);
        const QList<Element> e = peer->elements();
        QCOMPARE(e.size(), 1);
        QCOMPARE(e.at(0).tag, quint32(3)); // the node "root" by its number
        QCOMPARE(e.at(0).path, (GlowPath { 0 }));
        QCOMPARE(e.at(0).identifier, QByteArray("root"));
        // 0xC0 is the first flag 0x80 and the last flag 0x40 together: the whole answer fits in a
        // single package.
        QCOMPARE(peer->flags(), (QList<quint8> { 0xC0 }));
    }

    void directoryOfRootIsEightPackages()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        exchange(*peer, getDirectory({ 0 }, -1), 1);
        // Only the first package has 0x80 and only the last 0x40; the six between carry neither.
        // The exchange above still waits for one message, because glow() joins the packages.
        QCOMPARE(peer->flags(), (QList<quint8> { 0x80, 0, 0, 0, 0, 0, 0, 0x40 }));
        const QList<Element> e = peer->elements();
        const QList<QByteArray> names { "identity", "Commands", "Connection Info",
            "SIP and STUN Info", "Audio IO", "Recording", "Play", "Remote" };
        QCOMPARE(e.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(e.at(i).tag, quint32(10));
            // The position in the list is the node's number, so the order of the names is part of
            // what consumers address: "Audio IO" is { 0, 4 }.
            QCOMPARE(e.at(i).path, (GlowPath { 0, i }));
            QCOMPARE(e.at(i).identifier, names.at(i));
            QCOMPARE(e.at(i).fields, (QSet<int> { 0, 1 }));
        }
    }

    void directoryOfCommands()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        exchange(*peer, getDirectory({ 0, 1 }, -1), 1);
        const QList<Element> e = peer->elements();
        QCOMPARE(e.size(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(e.at(i).tag, quint32(20));
            // Disconnect, Accept, Register and Restart: identifier and description only.
            const bool bare = i == 0 || i == 1 || i == 3 || i == 7;
            // Field 2 must be missing altogether for a function without arguments, not sent as an
            // empty list, so both the flag and the field set are checked.
            QCOMPARE(e.at(i).hasArguments, !bare);
            QCOMPARE(e.at(i).fields.contains(2), !bare);
        }
        // Field masks: identifier only; default and absent masks mean every field.
        exchange(*peer, getDirectory({ 0, 0 }, 1), 1);
        // The peer still holds the 10 functions from the first answer, so the seven parameters of
        // { 0, 0 } begin at index 10 and those of the next answer at 17. Entry 6 of each is the
        // group.
        QCOMPARE(peer->elements().mid(10, 7).at(6).fields, (QSet<int> { 0 }));
        exchange(*peer, getDirectory({ 0, 0 }, 0), 1);
        QCOMPARE(peer->elements().mid(17, 7).at(6).fields, (QSet<int> { 0, 1, 2, 3, 4, 5 }));
        // Asking a parameter for its directory returns the parameter itself, here with the value a
        // new server starts with.
        exchange(*peer, getDirectory({ 0, 0, 6 }), 1);
        const Element group = peer->elements().last();
        QCOMPARE(group.path, (GlowPath { 0, 0, 6 }));
        QCOMPARE(group.fields, (QSet<int> { 0, 1, 2, 3, 4, 5 }));
        QCOMPARE(group.value, GlowValue::ofInteger(1));
    }

    void pathsThatNameNoElementAreIgnored()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        QSignalSpy forwarded(m_server.get(), &EmberServer::emberSendToInstance);
        // Three ways to miss: a number that does not exist under a node, a path that goes on below
        // a parameter, and a node beyond the eight at the top. The first is a command, the other
        // two are sets, hence one and two warnings.
        exchange(*peer, getDirectory({ 0, 2, 99 }), 0);
        exchange(*peer, setValue({ 0, 2, 4, 7 }, ber::utf8String("X")), 0);
        exchange(*peer, setValue({ 0, 9 }, ber::integer(1)), 0);
        QVERIFY(peer->glow().isEmpty());
        QCOMPARE(forwarded.count(), 0);
        QCOMPARE(g_messages.filter(QStringLiteral("onCommand unknown path")).size(), 1);
        QCOMPARE(g_messages.filter(QStringLiteral("onParameter unknown path")).size(), 2);
    }

    void keepAliveIsAnsweredOnItsSocket()
    {
        auto a = connectPeer();
        auto b = connectPeer();
        QVERIFY(a && b);
        a->send(s101::keepAliveRequest(0));
        QTRY_COMPARE_WITH_TIMEOUT(a->messages.size(), 1, 5000);
        // The answer repeats the first byte of the request, 0 here and 3 below. The length is
        // given because the array begins with a zero byte and would otherwise be read as empty.
        QCOMPARE(a->messages.at(0), QByteArray("\x00\x0E\x02\x01", 4));
        a->send(s101::keepAliveRequest(3));
        QTRY_COMPARE_WITH_TIMEOUT(a->messages.size(), 2, 5000);
        QCOMPARE(a->messages.at(1), QByteArray("\x03\x0E\x02\x01", 4));
        // Gives an answer sent to the wrong socket time to show up before b is checked.
        QTest::qWait(100);
        QVERIFY(b->messages.isEmpty());
    }

    void setIsForwardedAndNotEchoed()
    {
        auto setter = connectPeer();
        auto other = connectPeer();
        QVERIFY(setter && other);
        // Both consumers must have read the node first, because pushes go only to those that have
        // seen the element. Without this the later wait for a second message would fail.
        exchange(*setter, getDirectory({ 0, 0 }), 1);
        exchange(*other, getDirectory({ 0, 0 }), 1);
        QSignalSpy forwarded(m_server.get(), &EmberServer::emberSendToInstance);
        exchange(*setter, setValue({ 0, 0, 6 }, ber::integer(5)), 0);
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(forwarded.at(0).at(0).toUInt(), 42u);
        // The id packs the path below the root: the node's number from bit 16 up, the element's
        // number from bit 8. { 0, 0, 6 } gives 0x600 and { 0, 2, 4 } gives 0x20400. Argument 2
        // carries numbers, argument 3 bytes.
        QCOMPARE(forwarded.at(0).at(1).toInt(), 0x600);
        QCOMPARE(forwarded.at(0).at(2).toInt(), 5);
        QVERIFY(forwarded.at(0).at(3).toByteArray().isEmpty());
        // Nobody is told 5 until the instance reports it; then everybody is.
        QCOMPARE(setter->glow().size(), 1);
        QCOMPARE(other->glow().size(), 1);
        // Plays the instance's report. The setter is told as well, since this is the first
        // confirmation that its value was taken.
        m_server->emberSendTo(0x600, 5, {});
        for (Peer *p : { setter.get(), other.get() }) {
            QTRY_COMPARE_WITH_TIMEOUT(p->glow().size(), 2, 5000);
            QCOMPARE(p->elements().last().path, (GlowPath { 0, 0, 6 }));
            QCOMPARE(p->elements().last().value, GlowValue::ofInteger(5));
        }
        // The log names the consumer.
        QVERIFY(g_messages.filter(QStringLiteral("emberRecieveParameter"))
                    .first()
                    .contains(QStringLiteral("127.0.0.1")));
    }

    void setsOutsideTheElementAreRefused_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("warning");
        QTest::newRow("read only Status")
            << QList<int> { 0, 2, 0 } << ber::integer(3) << "onParameter is read only";
        QTest::newRow("read only Live jitter buffer")
            << QList<int> { 0, 2, 7 } << ber::integer(3) << "onParameter is read only";
        QTest::newRow("a node") << QList<int> { 0, 2 } << ber::integer(3)
                                << "onParameter is read only";
        QTest::newRow("group above maximum")
            << QList<int> { 0, 0, 6 } << ber::integer(13) << "onParameter value out of range";
        QTest::newRow("group below minimum")
            << QList<int> { 0, 0, 6 } << ber::integer(-1) << "onParameter value out of range";
        QTest::newRow("group as text")
            << QList<int> { 0, 0, 6 } << ber::utf8String("5") << "onParameter wrong value type";
        QTest::newRow("name as number")
            << QList<int> { 0, 0, 5 } << ber::integer(5) << "onParameter wrong value type";
        QTest::newRow("routing beyond its entries")
            << QList<int> { 0, 7, 0 } << ber::integer(3) << "onParameter value out of range";
        // 2^32 cut to 32 bits is 0, so this row fails if the value is narrowed before its range is
        // checked.
        QTest::newRow("jitter beyond 32 bits")
            << QList<int> { 0, 2, 5 } << ber::integer(qint64(1) << 32)
            << "onParameter value out of range";
    }
    void setsOutsideTheElementAreRefused()
    {
        QFETCH(QList<int>, path);
        QFETCH(QByteArray, value);
        QFETCH(QString, warning);
        auto peer = connectPeer();
        QVERIFY(peer);
        // Reading the parent node makes the peer eligible for pushes, so a refused value that was
        // sent out anyway would be seen as a second message.
        exchange(*peer, getDirectory(path.mid(0, 2)), 1);
        QSignalSpy forwarded(m_server.get(), &EmberServer::emberSendToInstance);
        exchange(*peer, setValue(path, value), 0);
        QCOMPARE(forwarded.count(), 0);
        QCOMPARE(peer->glow().size(), 1); // nothing echoed
        QCOMPARE(g_messages.filter(warning).size(), 1);
        // The highest entry and the maximum themselves are taken.
        if (warning == QLatin1String("onParameter value out of range") && path.at(1) != 2) {
            // Checks the edge from the inside: 12 is accepted for the group where 13 was not, and
            // 2 for the routing where 3 was not. The jitter row is left out, as neither number is
            // its limit.
            exchange(*peer, setValue(path, ber::integer(path.at(1) == 7 ? 2 : 12)), 0);
            QCOMPARE(forwarded.count(), 1);
        }
    }

    void invocationsAreForwardedAndAnswered()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        QSignalSpy forwarded(m_server.get(), &EmberServer::emberSendToInstance);
        // A boolean argument is forwarded as the number 1. A text argument goes in the byte
        // argument with the number 0, and a call without arguments has the number 0 too.
        exchange(*peer, invoke({ 0, 1, 5 }, 7, { ber::boolean(true) }), 1);
        QCOMPARE(forwarded.count(), 1);
        QCOMPARE(forwarded.at(0).at(1).toInt(), 0x10500);
        QCOMPARE(forwarded.at(0).at(2).toInt(), 1);
        const QByteArray secret = "sip:studio:s3cret@127.0.0.1";
        exchange(*peer, invoke({ 0, 1, 2 }, 8, { ber::utf8String(secret) }), 1);
        QCOMPARE(forwarded.at(1).at(1).toInt(), 0x10200);
        QCOMPARE(forwarded.at(1).at(2).toInt(), 0);
        QCOMPARE(forwarded.at(1).at(3).toByteArray(), secret);
        exchange(*peer, invoke({ 0, 1, 7 }, 9, {}), 1);
        QCOMPARE(forwarded.at(2).at(1).toInt(), 0x10700);
        QCOMPARE(forwarded.at(2).at(2).toInt(), 0);
        // Not a function, and no element at all: answered as failed, nothing forwarded.
        exchange(*peer, invoke({ 0, 2, 4 }, 10, {}), 1);
        exchange(*peer, invoke({ 0, 1, 42 }, 11, {}), 1);
        QCOMPARE(forwarded.count(), 3);
        const QList<Result> results = peer->results();
        QCOMPARE(results.size(), 5);
        // The ids differ from call to call, so a result given to the wrong call would show.
        // Refused calls must be answered as well, or the consumer could not tell a refusal from a
        // lost reply.
        const QList<qint64> ids { 7, 8, 9, 10, 11 };
        const QList<bool> success { true, true, true, false, false };
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(results.at(i).id, ids.at(i));
            QCOMPARE(results.at(i).success, success.at(i));
        }
        // Logged with the consumer's address, never with the call parameters.
        const QStringList lines = g_messages.filter(QStringLiteral("emberRecieveCommand"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).contains(QStringLiteral("Connect")));
        QVERIFY(lines.at(1).contains(QStringLiteral("127.0.0.1")));
        // Searches every message of the test, not just the command lines, so a parameter logged at
        // any other point also fails it.
        for (const QString &l : g_messages)
            QVERIFY2(!l.contains(QStringLiteral("s3cret")), qPrintable(l));
    }

    void pushesByType()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        exchange(*peer, getDirectory({ 0, 2 }), 1);
        const int before = int(peer->glow().size());
        // Octet values have a fixed length per element: here eight bytes are cut to the first six,
        // and the two bytes for 0x21100 are filled up with zeros to nine. Text keeps its own
        // length, and the short name after the long one shows that no old tail remains.
        m_server->emberSendTo(0x20800, 8, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
        m_server->emberSendTo(0x20400, 0, "A much longer station name");
        m_server->emberSendTo(0x20400, 0, "B");
        m_server->emberSendTo(0x21100, 2, QByteArray("\x07\x08", 2));
        QTRY_COMPARE_WITH_TIMEOUT(int(peer->glow().size()), before + 4, 5000);
        const QList<Element> e = peer->elements();
        QCOMPARE(e.at(e.size() - 4).value.octets, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
        QCOMPARE(e.at(e.size() - 3).value.text, QByteArray("A much longer station name"));
        QCOMPARE(e.at(e.size() - 2).value.text, QByteArray("B"));
        QCOMPARE(e.at(e.size() - 1).value.octets, QByteArray("\x07\x08\0\0\0\0\0\0\0", 9));
        // The push also updates the tree, so a consumer that asks later gets the latest value.
        QCOMPARE(EmberServer::elementAt(&m_server->tree, { 0, 2, 4 })->contents.value.text,
            QByteArray("B"));
        // Not in the tree, or a node: nothing goes out.
        m_server->emberSendTo(0x20f01, 1, {});
        m_server->emberSendTo(0x21500, 1, {});
        m_server->emberSendTo(-1, 1, {});
        QTest::qWait(200);
        QCOMPARE(int(peer->glow().size()), before + 4);
        QCOMPARE(g_messages.filter(QStringLiteral("SendToEmber unknown parameter")).size(), 3);
    }

    void pushesGoToConsumersThatHaveSeenTheElement()
    {
        auto browsing = connectPeer();
        auto elsewhere = connectPeer();
        QVERIFY(browsing && elsewhere);
        // Each consumer reads a different node, and each then gets only the push from its own
        // node: two messages in all, the directory answer and one value.
        exchange(*browsing, getDirectory({ 0, 2 }), 1);
        exchange(*elsewhere, getDirectory({ 0, 0 }), 1);
        m_server->emberSendTo(0x20400, 0, "BBC");
        m_server->emberSendTo(0x500, 0, "Studio B");
        QTRY_COMPARE_WITH_TIMEOUT(browsing->glow().size(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(elsewhere->glow().size(), 2, 5000);
        QCOMPARE(browsing->elements().last().path, (GlowPath { 0, 2, 4 }));
        QCOMPARE(elsewhere->elements().last().path, (GlowPath { 0, 0, 5 }));
    }

    void subscribeAndUnsubscribe()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        // Command 30 subscribes and 31 unsubscribes. No directory is read first, so the
        // subscription alone must bring the push; it is not answered itself, which is why the
        // first push makes the count 1.
        exchange(*peer, rootOf(withChildren(9, { 0, 2, 4 }, command(30))), 0);
        m_server->emberSendTo(0x20400, 0, "BBC");
        QTRY_COMPARE_WITH_TIMEOUT(peer->glow().size(), 1, 5000);
        QCOMPARE(peer->elements().last().value, GlowValue::ofString("BBC"));
        exchange(*peer, rootOf(withChildren(9, { 0, 2, 4 }, command(31))), 0);
        m_server->emberSendTo(0x20400, 0, "ORF");
        QTest::qWait(200);
        QCOMPARE(peer->glow().size(), 1);
    }

    void liveJitterBufferIsPushedAgain()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        exchange(*peer, getDirectory({ 0, 2 }), 1);
        // The timer is idle until the first live jitter value is pushed, and that push starts it.
        QVERIFY(!m_server->pingTimer->isActive());
        m_server->emberSendTo(0x20700, 80, {});
        QVERIFY(m_server->pingTimer->isActive());
        QCOMPARE(m_server->pingTimer->interval(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(peer->glow().size(), 2, 5000);
        // What the timer does when it runs out: the same value again, and it runs again.
        QMetaObject::invokeMethod(m_server.get(), "pingClients");
        QTRY_COMPARE_WITH_TIMEOUT(peer->glow().size(), 3, 5000);
        QCOMPARE(peer->elements().last().path, (GlowPath { 0, 2, 7 }));
        QCOMPARE(peer->elements().last().value, GlowValue::ofInteger(80));
        QVERIFY(m_server->pingTimer->isActive());
    }

    void portsOutsideTheRangeAreRefused_data()
    {
        QTest::addColumn<int>("port");
        // Each number would turn into a valid-looking one if cut to 16 bits: 70000 - 65536 = 4464,
        // 65536 becomes 0 and -1 becomes 65535. The check must therefore see the full int.
        QTest::newRow("70000 (not 4464)") << 70000;
        QTest::newRow("65536") << 65536;
        QTest::newRow("-1") << -1;
    }
    void portsOutsideTheRangeAreRefused()
    {
        QFETCH(int, port);
        m_server->emberSocketInit(port);
        // init() left the server listening, so a refused port also ends the previous listening.
        QVERIFY(!m_server->isListening());
        QCOMPARE(g_messages.filter(QStringLiteral("emberSocketInit invalid port")).size(), 1);
        // Port 0 leaves the server closed without a complaint: the count of invalid port messages
        // stays at 1.
        m_server->emberSocketInit(0);
        QVERIFY(!m_server->isListening());
        QCOMPARE(g_messages.filter(QStringLiteral("emberSocketInit invalid port")).size(), 1);
    }

    void listeningAgainClosesTheConsumers()
    {
        auto peer = connectPeer();
        QVERIFY(peer);
        QSignalSpy removed(m_server.get(), &EmberServer::emberClientRemoved);
        // Starting again on the same port drops the existing clients within the call, so the count
        // and the signal can be checked at once. The peer learns of it through the event loop,
        // hence the wait on its socket.
        m_server->emberSocketInit(m_port);
        QVERIFY(m_server->isListening());
        QCOMPARE(m_server->clientCount(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toString(),
            QStringLiteral("Ember- host: 127.0.0.1 port %1").arg(m_port));
        QTRY_COMPARE_WITH_TIMEOUT(peer->socket.state(), QAbstractSocket::UnconnectedState, 5000);
        // A new connection proves that the port really accepts again.
        auto again = connectPeer();
        QVERIFY(again);
    }

    void consumerLeavingIsRemovedOnce()
    {
        // Both spies are set up before the peer connects, otherwise the added signal would be
        // missed.
        QSignalSpy added(m_server.get(), &EmberServer::emberClientAdded);
        QSignalSpy removed(m_server.get(), &EmberServer::emberClientRemoved);
        auto peer = connectPeer();
        QVERIFY(peer);
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(1).toString(),
            QStringLiteral("Ember+ host: 127.0.0.1 port %1").arg(m_port));
        peer->socket.disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->clientCount(), 0, 5000);
        // Leaves time for a second removal of the same client, which would raise the count or log
        // an unknown client.
        QTest::qWait(100);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(g_messages.filter(QStringLiteral("clientExit unknown client")).size(), 0);
    }

    void busyPortShowsInTheStatusLine()
    {
        QTcpServer holder;
        // The holder listens on the same address and port that the instance's server will be
        // given, so its listen call must fail.
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        tk::test::ManagerFixture fx;
        fx.start();
        // The address has to be in place before instanceCreate(), which already tries to listen.
        EmberServer::setNICaddress(QHostAddress(QHostAddress::LocalHost));
        const QString setup = fx.path(QStringLiteral("busy.tkup"));
        const uint id = fx.manager->instanceUIUD(setup);
        fx.manager->instanceCreate(
            id, QStringLiteral("/usr/bin/true"), setup, holder.serverPort(), 0, 0);
        const TK_Instance *record = fx.manager->instance(id);
        QVERIFY(record->ember);
        // The server object exists even though it could not listen; the status line takes its text
        // from that state.
        QVERIFY(!record->ember->isListening());
        QCOMPARE(fx.manager->StatusPrepMessage(*record, record->signalCode).at(2),
            QStringLiteral("Port Busy Error"));
        // Once the port is free, the instance's next start record makes it listen.
        holder.close();
        // The record names the port the instance already has, so the only thing that has changed
        // is that the port is free.
        InstanceStatusRecord r = tk::test::statusRecord(-100);
        r.setNumber(StatusRecordField::emberPort, record->emberPort);
        QVERIFY(fx.manager->instanceDataReceive(id, r.bytes().constData(), r.size()));
        QVERIFY(fx.manager->instance(id)->ember->isListening());
        QCOMPARE(fx.manager->StatusPrepMessage(*record, record->signalCode).at(2),
            QStringLiteral("E+(0)"));
        fx.stop();
    }
};

// Runs with a QCoreApplication: sockets and timers need its event loop, but no display is needed.
// The test class is declared in a .cpp file, so the moc output has to be included below.
QTEST_GUILESS_MAIN(TstEmberServer)
#include "tst_emberserver.moc"
