// Tests of the TCP production link with real processes (tk_busnode) on loopback: server and
// clients, ids, reconnection, fallback to a local server, peer checks, frame reading, threads.
#include <QDataStream>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>
#include <vector>

#include "foundation/bus/busframe.h"
#include "foundation/bus/linksocketserver.h"
#include "foundation/crypto/messagescrambler.h"
#include "tests/foundation/bus/busnodeprocess.h"

namespace {

using tk::test::busnodePath;
using tk::test::Node;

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
