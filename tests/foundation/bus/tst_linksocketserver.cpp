// Tests of the TCP production link with real processes (tk_busnode) on loopback: server and
// clients, ids, reconnection, fallback to a local server, peer checks, frame reading, threads.
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/bus/busframe.h"
#include "foundation/bus/linksocketserver.h"
#include "foundation/crypto/messagescrambler.h"
#include "tests/foundation/bus/busnodeprocess.h"

namespace {

using tk::test::busnodePath;
using tk::test::Node;
using tk::test::TraceCapture;

constexpr int kWaitMs = 10000;

// A frame as the original writer builds it: QDataStream in the Qt 6.0 format.
QByteArray streamFrame(quint16 destination, quint16 sender, const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << qint32(payload.size()) << qint16(destination) << qint16(sender) << payload;
    return bytes;
}

QByteArray letters(int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

MessageScrambler keyedScrambler()
{
    MessageScrambler scrambler;
    const QByteArray key = tk::builtInBusKey();
    scrambler.setKey(key.constData(), size_t(key.size()));
    return scrambler;
}

QByteArray scrambled(const QByteArray &plain)
{
    MessageScrambler scrambler = keyedScrambler();
    return tk::sealBusPayload(scrambler, plain);
}

// A port nobody listens on right now.
quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// A client connection of the test process itself, reading what the server sends it.
struct RawClient
{
    QTcpSocket socket;
    QByteArray unread;
    QList<tk::BusFrame> frames;

    bool connectTo(quint16 port, const QHostAddress &from = QHostAddress())
    {
        if (!from.isNull() && !socket.bind(from))
            return false;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(3000);
    }
    void pump()
    {
        unread += socket.readAll();
        for (;;) {
            const tk::BusFrameParse parse = tk::parseBusFrame(unread.constData(), unread.size());
            if (parse.status != tk::BusFrameParse::Status::Complete)
                return;
            frames.append(parse.frame);
            unread.remove(0, parse.consumed);
        }
    }
    bool waitForFrames(int n, int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] {
                pump();
                return frames.size() >= n;
            },
            timeoutMs);
    }
    bool waitForDisconnect(int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] {
                pump();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }
    void write(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
};

// A client connection that never reads: a plain socket with a small receive buffer whose bytes
// nobody takes.
struct StalledClient
{
    int fd = -1;

    ~StalledClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool connectTo(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
};

// An unscrambled server in the test process on a loopback port of its own choice; what it
// receives is kept as "<sender> <first bytes>".
struct InProcessServer
{
    LinkSocketServer link;
    QList<QByteArray> got;

    static LinkSettings loopback()
    {
        LinkSettings settings;
        settings.port = 0;
        settings.listenAddress = QHostAddress::LocalHost;
        return settings;
    }
    InProcessServer()
        : link(nullptr, QStringLiteral("ServeR"), LinkSocketServer::NoScrambling, loopback())
    {
        QObject::connect(&link, &LinkSocketServer::dataFromServer, &link,
            [this](const QByteArray &data, quint16 sender) {
                got.append(QByteArray::number(sender) + ' ' + data.left(40));
            });
    }
    quint16 port() const { return link.serverPort(); }
    bool waitForClients(int n)
    {
        return QTest::qWaitFor([&] { return link.clientCount() == n; }, kWaitMs);
    }
    bool waitForGot(const QByteArray &line)
    {
        return QTest::qWaitFor([&] { return got.contains(line); }, kWaitMs);
    }
};

} // namespace

class TstLinkSocketServer : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<Node>> m_nodes;

    Node &startLink(
        const QString &host, quint16 port, int flags = 0, const QStringList &extra = QStringList())
    {
        m_nodes.push_back(std::make_unique<Node>(
            QStringList { QStringLiteral("link"), host, QStringLiteral("--flags"),
                QString::number(flags), QStringLiteral("--port"), QString::number(port) }
            + extra));
        return *m_nodes.back();
    }
    // A server on loopback and a port of its own choice; port is set from its report.
    Node &startServer(quint16 &port, int flags = 0, const QStringList &extra = QStringList())
    {
        Node &server = startLink(QStringLiteral("ServeR"), port, flags,
            QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1") } + extra);
        const QString serving = server.waitForPrefix(QStringLiteral("serving "));
        port = serving.isEmpty() ? 0 : quint16(serving.mid(8).toUInt());
        return server;
    }
    Node &startClient(quint16 port, int flags = 0)
    {
        return startLink(QStringLiteral("127.0.0.1"), port, flags);
    }
    // Ends the nodes of a run that is started again (their state says nothing of the code).
    void dropNodes()
    {
        for (auto &node : m_nodes)
            node->kill();
        m_nodes.clear();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(busnodePath()).isExecutable(), "TK_BUSNODE names no program");
    }
    void cleanup()
    {
        QStringList problems;
        for (auto &node : m_nodes) {
            if (node->running() && !node->quit())
                problems.append(QStringLiteral("a node did not quit cleanly:") + node->dump());
            const QByteArray errors = node->errorOutput();
            if (errors.contains("runtime error:") || errors.contains("Sanitizer"))
                problems.append(QStringLiteral("a node reported an error:") + node->dump());
        }
        m_nodes.clear();
        if (!problems.isEmpty())
            QFAIL(qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void serverAndClientsExchange()
    {
        quint16 port = 0;
        Node &server = startServer(port);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        QVERIFY(server.waitFor(QStringLiteral("connected")));
        QVERIFY(server.hasLog(QStringLiteral("LinkSocketServer 127.0.0.1")));
        Node &first = startClient(port);
        QVERIFY2(first.waitFor(QStringLiteral("id 1")), qPrintable(first.dump()));
        Node &second = startClient(port);
        QVERIFY2(second.waitFor(QStringLiteral("id 2")), qPrintable(second.dump()));
        QVERIFY(first.waitFor(QStringLiteral("connected")));
        // Each client announces itself to the server 100 ms after its id.
        QVERIFY2(server.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(server.dump()));
        QVERIFY2(server.waitFor(QStringLiteral("got 2 pingrequest")), qPrintable(server.dump()));

        first.command(QStringLiteral("send 0 hello server"));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 hello server")), qPrintable(server.dump()));
        server.command(QStringLiteral("send 2 for client two"));
        QVERIFY2(second.waitFor(QStringLiteral("got 0 for client two")), qPrintable(second.dump()));
        // The server does not ping, and does not relay: clients never hear each other.
        server.command(QStringLiteral("ping"));
        server.command(QStringLiteral("send 1 sentinel"));
        server.command(QStringLiteral("send 2 sentinel"));
        QVERIFY(first.waitFor(QStringLiteral("got 0 sentinel")));
        QVERIFY(second.waitFor(QStringLiteral("got 0 sentinel")));
        const QStringList firstGot = first.got();
        QCOMPARE(firstGot, QStringList { QStringLiteral("got 0 sentinel") });
        QCOMPARE(second.got(),
            (QStringList {
                QStringLiteral("got 0 for client two"), QStringLiteral("got 0 sentinel") }));
        // An id past the clients names nobody.
        server.command(QStringLiteral("send 7 to nobody"));
        server.command(QStringLiteral("send 1 second sentinel"));
        QVERIFY(first.waitFor(QStringLiteral("got 0 second sentinel")));
    }

    void clientStartedFirstRetriesQuietly()
    {
        // The port is free when chosen but not held: another program can take it before the
        // server listens there. The server then reports no port, and the run starts again on
        // another one.
        quint16 port = 0;
        quint16 serverPort = 0;
        Node *clientNode = nullptr;
        Node *serverNode = nullptr;
        for (int attempt = 0; attempt < 5 && (serverPort == 0 || serverPort != port); ++attempt) {
            dropNodes();
            port = freePort();
            QVERIFY(port != 0);
            clientNode = &startClient(port);
            QVERIFY(clientNode->waitFor(QStringLiteral("ready")));
            // Refused attempts every second are no fault: nothing is written about them.
            QTest::qWait(2200);
            QVERIFY2(!clientNode->hasLog(QStringLiteral("connectionError")),
                qPrintable(clientNode->dump()));
            QVERIFY(clientNode->got().isEmpty());

            serverPort = port;
            serverNode = &startServer(serverPort);
        }
        QCOMPARE(serverPort, port);
        Node &client = *clientNode;
        Node &server = *serverNode;
        QVERIFY2(client.waitFor(QStringLiteral("id 1")), qPrintable(client.dump()));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(server.dump()));
    }

    void clientReconnectsToARestartedServer()
    {
        // Between the first server's end and the second one's start another program can take
        // the port; the second server then reports none, and the run starts again.
        quint16 port = 0;
        quint16 samePort = 0;
        Node *clientNode = nullptr;
        Node *againNode = nullptr;
        qsizetype mark = 0;
        for (int attempt = 0; attempt < 5 && (samePort == 0 || samePort != port); ++attempt) {
            dropNodes();
            port = 0;
            Node &server = startServer(port);
            QVERIFY2(port != 0, qPrintable(server.dump()));
            clientNode = &startClient(port);
            QVERIFY2(clientNode->waitFor(QStringLiteral("id 1")), qPrintable(clientNode->dump()));
            mark = clientNode->mark();
            server.kill();
            QVERIFY2(clientNode->waitFor(QStringLiteral("got 0 serverlost"), mark),
                qPrintable(clientNode->dump()));

            samePort = port;
            againNode = &startServer(samePort);
        }
        QCOMPARE(samePort, port);
        Node &client = *clientNode;
        Node &again = *againNode;
        QVERIFY2(client.waitFor(QStringLiteral("id 1"), mark), qPrintable(client.dump()));
        QVERIFY2(again.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(again.dump()));
        client.command(QStringLiteral("send 0 back again"));
        QVERIFY2(again.waitFor(QStringLiteral("got 1 back again")), qPrintable(again.dump()));
    }

    void clientLostAndIdReused()
    {
        quint16 port = 0;
        Node &server = startServer(port);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        Node &first = startClient(port);
        Node &second = startClient(port);
        const QString firstId = first.waitForPrefix(QStringLiteral("id "));
        const QString secondId = second.waitForPrefix(QStringLiteral("id "));
        QVERIFY2(!firstId.isEmpty() && !secondId.isEmpty(), qPrintable(server.dump()));
        QVERIFY(firstId != secondId);

        first.kill();
        QVERIFY2(server.waitFor(QStringLiteral("got %1 clientlost").arg(firstId.mid(3))),
            qPrintable(server.dump()));
        Node &third = startClient(port);
        QVERIFY2(third.waitFor(firstId), qPrintable(third.dump()));
        QCOMPARE(server.count(QStringLiteral("got %1 clientlost").arg(secondId.mid(3))), 0);
    }

    void secondServerBecomesClientOfTheFirst()
    {
        quint16 port = 0;
        Node &server = startServer(port);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        Node &late = startLink(QStringLiteral("ServeR"), port, 0,
            QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1") });
        QVERIFY2(late.waitFor(QStringLiteral("id 1")), qPrintable(late.dump()));
        QVERIFY(late.hasLog(QStringLiteral("launchServer listen error")));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(server.dump()));
        QVERIFY(late.waitForPrefix(QStringLiteral("serving"), 0, 0).isEmpty());
        late.command(QStringLiteral("send 0 from the would-be server"));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 from the would-be server")),
            qPrintable(server.dump()));
    }

    void partialFramesDoNotHoldUpOthers()
    {
        quint16 port = 0;
        Node &server = startServer(port, LinkSocketServer::NoScrambling);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        RawClient slow;
        RawClient quick;
        QVERIFY(slow.connectTo(port));
        QVERIFY(slow.waitForFrames(1));
        QVERIFY(quick.connectTo(port));
        QVERIFY(quick.waitForFrames(1));
        QCOMPARE(slow.frames.at(0).payload, QByteArray("_passid=1"));
        QCOMPARE(quick.frames.at(0).payload, QByteArray("_passid=2"));

        // One frame byte by byte, with a whole frame of another client in the middle.
        const QByteArray frame = streamFrame(0, 1, "byte by byte");
        for (qsizetype i = 0; i < frame.size(); ++i) {
            slow.write(frame.mid(i, 1));
            QTest::qWait(10);
            if (i == 6)
                quick.write(streamFrame(0, 2, "meanwhile"));
        }
        QVERIFY2(server.waitFor(QStringLiteral("got 1 byte by byte")), qPrintable(server.dump()));
        const QStringList got = server.got();
        QCOMPARE(got.count(QStringLiteral("got 1 byte by byte")), 1);
        QVERIFY(got.indexOf(QStringLiteral("got 2 meanwhile")) >= 0);
        QVERIFY(got.indexOf(QStringLiteral("got 2 meanwhile"))
            < got.indexOf(QStringLiteral("got 1 byte by byte")));
        QVERIFY(!server.hasLog(QStringLiteral("commitTransaction")));
    }

    void serverSetsSenderFromTheConnection()
    {
        quint16 port = 0;
        Node &server = startServer(port, LinkSocketServer::NoScrambling);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        RawClient client;
        QVERIFY(client.connectTo(port));
        QVERIFY(client.waitForFrames(1));
        client.write(streamFrame(0, 42, "claims 42"));
        client.write(streamFrame(0, 0, "claims the server"));
        QVERIFY2(
            server.waitFor(QStringLiteral("got 1 claims the server")), qPrintable(server.dump()));
        QCOMPARE(server.count(QStringLiteral("got 1 claims 42")), 1);
        QCOMPARE(server.count(QStringLiteral("got 42 claims 42")), 0);
        // A client's internal word does not change the server.
        client.write(streamFrame(0, 1, "_passid=9"));
        client.write(streamFrame(0, 1, "after it"));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 after it")), qPrintable(server.dump()));
        QCOMPARE(server.count(QStringLiteral("id 9")), 0);
    }

    void serverClosesConnectionOnImpossibleHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("negative size") << QByteArray::fromHex("ffffffff");
        QTest::newRow("size 2^31 - 1, nothing after it") << QByteArray::fromHex("7fffffff");
        QTest::newRow("size 16384") << QByteArray::fromHex("000040000000000100004000");
        QTest::newRow("size 0") << QByteArray::fromHex("000000000000000100000000");
        QTest::newRow("payload length other than size")
            << QByteArray::fromHex("00000005000000010000000648656c6c6f21");
    }
    void serverClosesConnectionOnImpossibleHeader()
    {
        QFETCH(QByteArray, bytes);
        quint16 port = 0;
        Node &server = startServer(port, LinkSocketServer::NoScrambling);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        RawClient bad;
        RawClient good;
        QVERIFY(bad.connectTo(port));
        QVERIFY(bad.waitForFrames(1));
        QVERIFY(good.connectTo(port));
        QVERIFY(good.waitForFrames(1));

        bad.write(bytes);
        QVERIFY(bad.waitForDisconnect());
        QVERIFY2(server.waitFor(QStringLiteral("got 1 clientlost")), qPrintable(server.dump()));
        QVERIFY(server.hasLog(QStringLiteral("closes the connection of client 1")));
        good.write(streamFrame(0, 2, "still flowing"));
        QVERIFY2(server.waitFor(QStringLiteral("got 2 still flowing")), qPrintable(server.dump()));
    }

    void keyedServerDropsFramesThatFailTheCheck()
    {
        quint16 port = 0;
        Node &server = startServer(port);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        RawClient client;
        QVERIFY(client.connectTo(port));
        QVERIFY(client.waitForFrames(1));
        MessageScrambler check = keyedScrambler();
        const std::optional<QByteArray> passId
            = tk::openBusPayload(check, client.frames.at(0).payload);
        QVERIFY(passId.has_value());
        QCOMPARE(*passId, QByteArray("_passid=1"));

        client.write(streamFrame(0, 1, "plain text"));
        QByteArray damaged = scrambled("damaged");
        damaged[5] = char(damaged.at(5) ^ 1);
        client.write(streamFrame(0, 1, damaged));
        client.write(streamFrame(0, 1, scrambled("scrambled")));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 scrambled")), qPrintable(server.dump()));
        QCOMPARE(server.got(), QStringList { QStringLiteral("got 1 scrambled") });
        QVERIFY(server.hasLog(QStringLiteral("drops a frame of 10 bytes from client 1")));
        QVERIFY(server.hasLog(QStringLiteral("drops a frame of 11 bytes from client 1")));
    }

    void serverLetsInConfiguredPeersOnly()
    {
        quint16 port = 0;
        Node &server = startServer(
            port, 0, QStringList { QStringLiteral("--allow"), QStringLiteral("127.0.0.1") });
        QVERIFY2(port != 0, qPrintable(server.dump()));
        RawClient stranger;
        QVERIFY(stranger.connectTo(port, QHostAddress(QStringLiteral("127.0.0.2"))));
        QVERIFY(stranger.waitForDisconnect());
        QVERIFY(stranger.frames.isEmpty());
        QVERIFY2(server.hasLog(QStringLiteral("refuses a connection from 127.0.0.2")),
            qPrintable(server.dump()));

        Node &client = startClient(port);
        QVERIFY2(client.waitFor(QStringLiteral("id 1")), qPrintable(client.dump()));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 pingrequest")), qPrintable(server.dump()));
    }

    void leavingServerModeClosesTheListener_data()
    {
        QTest::addColumn<QString>("newHost");
        QTest::newRow("to a client host") << QStringLiteral("127.0.0.9");
        QTest::newRow("to no host") << QString();
    }
    void leavingServerModeClosesTheListener()
    {
        QFETCH(QString, newHost);
        quint16 port = 0;
        Node &server = startServer(port);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        Node &client = startClient(port);
        QVERIFY2(client.waitFor(QStringLiteral("id 1")), qPrintable(client.dump()));
        const qsizetype mark = client.mark();

        server.command(QStringLiteral("host ") + newHost);
        QVERIFY2(server.waitFor(QStringLiteral("notserving")), qPrintable(server.dump()));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 clientlost")), qPrintable(server.dump()));
        QVERIFY2(
            client.waitFor(QStringLiteral("got 0 serverlost"), mark), qPrintable(client.dump()));
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!probe.waitForConnected(2000));
        QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
    }

    void setHost()
    {
        quint16 port = 0;
        Node &server = startServer(port);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        Node &client = startClient(port);
        QVERIFY2(client.waitFor(QStringLiteral("id 1")), qPrintable(client.dump()));
        QVERIFY(server.waitFor(QStringLiteral("got 1 pingrequest")));

        // The same host again changes nothing; the server's own host again neither.
        client.command(QStringLiteral("host 127.0.0.1"));
        server.command(QStringLiteral("host ServeR"));
        client.command(QStringLiteral("send 0 unchanged"));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 unchanged")), qPrintable(server.dump()));
        QCOMPARE(client.count(QStringLiteral("got 0 serverlost")), 0);
        QCOMPARE(server.count(QStringLiteral("got 1 clientlost")), 0);

        // No host: the client leaves and stays away.
        client.command(QStringLiteral("host"));
        QVERIFY2(client.waitFor(QStringLiteral("got 0 serverlost")), qPrintable(client.dump()));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 clientlost")), qPrintable(server.dump()));
        QTest::qWait(1500);
        QCOMPARE(server.count(QStringLiteral("got 1 pingrequest")), 1);
        // A host again: it comes back.
        client.command(QStringLiteral("host 127.0.0.1"));
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return server.count(QStringLiteral("got 1 pingrequest")) == 2; }, kWaitMs),
            qPrintable(server.dump()));
    }

    void ownThread_data()
    {
        QTest::addColumn<int>("serverFlags");
        QTest::addColumn<int>("clientFlags");
        QTest::newRow("server in its own thread") << 4 << 0;
        QTest::newRow("client in its own thread") << 0 << 4;
        QTest::newRow("both unscrambled in their own threads") << 6 << 6;
    }
    void ownThread()
    {
        QFETCH(int, serverFlags);
        QFETCH(int, clientFlags);
        quint16 port = 0;
        Node &server = startServer(port, serverFlags);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        Node &client = startClient(port, clientFlags);
        QVERIFY2(client.waitFor(QStringLiteral("id 1")), qPrintable(client.dump()));
        client.command(QStringLiteral("burst 0 20 up"));
        server.command(QStringLiteral("burst 1 20 down"));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 up19")), qPrintable(server.dump()));
        QVERIFY2(client.waitFor(QStringLiteral("got 0 down19")), qPrintable(client.dump()));
        QCOMPARE(server.got().filter(QRegularExpression(QStringLiteral("^got 1 up"))).size(), 20);
        QCOMPARE(client.got().filter(QRegularExpression(QStringLiteral("^got 0 down"))).size(), 20);
        QVERIFY2(client.quit(), qPrintable(client.dump()));
        QVERIFY2(server.waitFor(QStringLiteral("got 1 clientlost")), qPrintable(server.dump()));
        QVERIFY2(server.quit(), qPrintable(server.dump()));
    }

    // --- Bounds: stalled and flooding clients, the number of clients, ids ---

    void stalledAndFloodingClientsAreDropped_data()
    {
        QTest::addColumn<bool>("flooderReads");
        QTest::newRow("the flooder takes the answers") << true;
        QTest::newRow("the flooder reads nothing") << false;
    }
    void stalledAndFloodingClientsAreDropped()
    {
        QFETCH(bool, flooderReads);
        TraceCapture trace;
        InProcessServer server;
        QVERIFY(server.link.isServing());
        // The server answers every message with a status to each of its clients, and the test
        // looks at what it holds for clients 1 and 2 after every write.
        const QByteArray padding(16000, 's');
        int answers = 0;
        qint64 highest = 0;
        QObject::connect(&server.link, &LinkSocketServer::dataFromServer, &server.link,
            [&](const QByteArray &data) {
                if (!data.startsWith("flood"))
                    return;
                const QByteArray status = "state" + QByteArray::number(answers++) + padding;
                for (quint16 id = 1; id <= 3; ++id) {
                    server.link.sendDataTo(id, status);
                    highest = qMax(
                        highest, qMax(server.link.queuedBytesTo(1), server.link.queuedBytesTo(2)));
                }
            });
        StalledClient stalled;
        QVERIFY(stalled.connectTo(server.port()));
        QVERIFY(server.waitForClients(1));
        RawClient flooder;
        QVERIFY(flooder.connectTo(server.port()));
        QVERIFY(flooder.waitForFrames(1));
        QCOMPARE(flooder.frames.at(0).payload, QByteArray("_passid=2"));
        if (!flooderReads)
            flooder.socket.setReadBufferSize(1); // Qt takes no more from the socket either
        RawClient good;
        QVERIFY(good.connectTo(server.port()));
        QVERIFY(good.waitForFrames(1));
        QCOMPARE(good.frames.at(0).payload, QByteArray("_passid=3"));

        // What one write can add on top of the limit: one frame.
        const qint64 bound
            = LinkSocketServer::kMaxQueuedBytes + tk::kBusFrameHeaderSize + tk::kBusFrameMaxSize;
        const auto flooding = [&] {
            return server.link.queuedBytesTo(1) >= 0
                || (!flooderReads && server.link.queuedBytesTo(2) >= 0);
        };
        int sent = 0;
        QDeadlineTimer deadline(120000);
        while (flooding() && sent < 20000 && !deadline.hasExpired()) {
            if (flooder.socket.state() == QAbstractSocket::ConnectedState
                && flooder.socket.bytesToWrite() < 16 * 1024) {
                flooder.write(streamFrame(0, 2, "flood" + QByteArray::number(sent)));
                ++sent;
            }
            if (flooderReads)
                flooder.socket.readAll();
            good.pump();
            QCoreApplication::processEvents();
            QVERIFY2(highest <= bound, qPrintable(QString::number(highest)));
        }
        QCOMPARE(server.link.queuedBytesTo(1), qint64(-1));
        QCOMPARE(server.link.queuedBytesTo(2) >= 0, flooderReads);
        QVERIFY(highest > 0);
        QVERIFY(server.got.contains("1 clientlost"));
        QCOMPARE(server.got.contains("2 clientlost"), !flooderReads);

        // The client that reads got every status, in order, and goes on.
        good.write(streamFrame(0, 3, "after the flood"));
        QVERIFY(server.waitForGot("3 after the flood"));
        server.link.sendDataTo(3, QByteArrayLiteral("bye"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                good.pump();
                return good.frames.last().payload == "bye";
            },
            kWaitMs));
        QCOMPARE(good.frames.size(), 1 + answers + 1);
        for (int i = 0; i < answers; ++i)
            QCOMPARE(good.frames.at(1 + i).payload, "state" + QByteArray::number(i) + padding);
        QVERIFY(answers > 0);
        QCOMPARE(server.link.clientCount(), flooderReads ? 2 : 1);

        const QByteArray lines = trace.finish();
        QVERIFY2(
            lines.contains("LinkSocketServer client 1 dropped: write buffer over 4194304 bytes"),
            lines.constData());
        QCOMPARE(lines.contains("client 2 dropped"), !flooderReads);
        QVERIFY(!lines.contains("client 3 dropped"));
    }

    void serverRefusesClientsBeyondTheLimit()
    {
        TraceCapture trace;
        InProcessServer server;
        QVERIFY(server.link.isServing());
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int id = 1; id <= LinkSocketServer::kMaxClients; ++id) {
            clients.push_back(std::make_unique<RawClient>());
            QVERIFY(clients.back()->connectTo(server.port()));
            QVERIFY(clients.back()->waitForFrames(1));
            QCOMPARE(clients.back()->frames.at(0).payload, "_passid=" + QByteArray::number(id));
        }
        QCOMPARE(server.link.clientCount(), LinkSocketServer::kMaxClients);

        RawClient refused;
        QVERIFY(refused.connectTo(server.port()));
        QVERIFY(refused.waitForDisconnect());
        QVERIFY(refused.frames.isEmpty());
        QCOMPARE(server.link.clientCount(), LinkSocketServer::kMaxClients);

        // The clients already there go on; a freed slot takes the next newcomer.
        clients.back()->write(streamFrame(0, 0, "still here"));
        QVERIFY(
            server.waitForGot(QByteArray::number(LinkSocketServer::kMaxClients) + " still here"));
        clients[8]->socket.disconnectFromHost();
        QVERIFY(server.waitForClients(LinkSocketServer::kMaxClients - 1));
        RawClient next;
        QVERIFY(next.connectTo(server.port()));
        QVERIFY(next.waitForFrames(1));
        QCOMPARE(next.frames.at(0).payload, QByteArray("_passid=9"));

        const QByteArray lines = trace.finish();
        QVERIFY2(lines.contains("LinkSocketServer refuses a connection from 127.0.0.1: 32 clients "
                                "are connected"),
            lines.constData());
        QCOMPARE(lines.count("refuses a connection"), qsizetype(1));
    }

    void clientIdsCannotBeReassignedByAnotherClient()
    {
        InProcessServer server;
        QVERIFY(server.link.isServing());
        LinkSettings settings;
        settings.port = server.port();
        LinkSocketServer client(
            nullptr, QStringLiteral("127.0.0.1"), LinkSocketServer::NoScrambling, settings);
        QVERIFY(QTest::qWaitFor([&] { return client.ownId() == 1; }, kWaitMs));
        QVERIFY(server.waitForGot("1 pingrequest"));
        RawClient intruder;
        QVERIFY(intruder.connectTo(server.port()));
        QVERIFY(intruder.waitForFrames(1));
        QCOMPARE(intruder.frames.at(0).payload, QByteArray("_passid=2"));

        QSignalSpy ids(&client, &LinkSocketServer::idAssigned);
        intruder.write(streamFrame(0, 2, "_passid=9"));
        intruder.write(streamFrame(1, 2, "_passid=7"));
        intruder.write(streamFrame(0, 2, "after"));
        QVERIFY(server.waitForGot("2 after"));
        QVERIFY(!server.got.contains("2 _passid=9") && !server.got.contains("2 _passid=7"));
        QSignalSpy data(&client, &LinkSocketServer::dataFromServer);
        server.link.sendDataTo(1, QByteArrayLiteral("for one"));
        QVERIFY(data.wait(kWaitMs));
        QCOMPARE(data.at(0).at(0).toByteArray(), QByteArray("for one"));
        QCOMPARE(client.ownId(), quint16(1));
        QCOMPARE(server.link.ownId(), quint16(0));
        QCOMPARE(ids.count(), 0);
    }

    void clientTakesItsIdFromTheFirstFrameOnly()
    {
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost, 0));
        LinkSettings settings;
        settings.port = fake.serverPort();
        LinkSocketServer client(
            nullptr, QStringLiteral("127.0.0.1"), LinkSocketServer::NoScrambling, settings);
        QSignalSpy data(&client, &LinkSocketServer::dataFromServer);
        const auto accept = [&]() -> QTcpSocket * {
            if (!QTest::qWaitFor([&] { return fake.hasPendingConnections(); }, kWaitMs))
                return nullptr;
            return fake.nextPendingConnection();
        };
        QTcpSocket *connection = accept();
        QVERIFY(connection != nullptr);
        connection->write(streamFrame(0, 0, "_passid=2"));
        QVERIFY(QTest::qWaitFor([&] { return client.ownId() == 2; }, kWaitMs));

        QTest::ignoreMessage(QtWarningMsg,
            "LinkSocketServer ignores a \"_passid\" after the first frame of the connection");
        connection->write(streamFrame(0, 0, "_passid=7"));
        connection->write(streamFrame(2, 0, "for two"));
        QVERIFY(QTest::qWaitFor([&] { return !data.isEmpty(); }, kWaitMs));
        QCOMPARE(data.at(0).at(0).toByteArray(), QByteArray("for two"));
        QCOMPARE(client.ownId(), quint16(2));

        // A new connection begins with its own id again.
        connection->abort();
        QTcpSocket *second = accept();
        QVERIFY(second != nullptr);
        second->write(streamFrame(0, 0, "_passid=4"));
        QVERIFY(QTest::qWaitFor([&] { return client.ownId() == 4; }, kWaitMs));
    }

    void messageSizeLimits()
    {
        quint16 port = 0;
        Node &server = startServer(port);
        QVERIFY2(port != 0, qPrintable(server.dump()));
        Node &client = startClient(port);
        QVERIFY2(client.waitFor(QStringLiteral("id 1")), qPrintable(client.dump()));
        const struct
        {
            int bytes;
            bool sent;
        } cases[] = { { 16379, true }, { 16380, false }, { 0, false } };
        int marker = 0;
        for (const auto &c : cases) {
            const qsizetype mark = server.mark();
            client.command(QStringLiteral("big 0 %1").arg(c.bytes));
            client.command(QStringLiteral("send 0 marker %1").arg(++marker));
            QVERIFY2(server.waitFor(QStringLiteral("got 1 marker %1").arg(marker), mark),
                qPrintable(server.dump()));
            const QString big = QStringLiteral("got 1 ") + QString::fromLatin1(letters(c.bytes));
            QCOMPARE(server.lines().mid(mark).count(big), c.sent ? 1 : 0);
            QCOMPARE(
                client.hasLog(QStringLiteral("does not send a message of %1 bytes").arg(c.bytes)),
                !c.sent);
        }
    }
};

QTEST_GUILESS_MAIN(TstLinkSocketServer)
#include "tst_linksocketserver.moc"
