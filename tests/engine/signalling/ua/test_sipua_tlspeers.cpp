// TLS against peers that are not ourselves: a call to baresip over SIP/TLS, and openssl's own
// server and client (the sipp of Debian 12 is built without TLS). A test CA made by openssl
// signs the peer's certificate; our agent verifies it, and the peers verify ours.
#include <QtTest>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/engine/signalling/ua/uatestutil.h"
#include "tests/support/testsupport.h"

using namespace tk::sipua;

namespace {

struct Certificates
{
    QTemporaryDir dir;
    QString ca, cert, key;
};

bool makeCertificates(const QString &openssl, Certificates &c)
{
    if (!c.dir.isValid())
        return false;
    const QString p = c.dir.path() + QLatin1Char('/');
    c.ca = p + QStringLiteral("ca.pem");
    c.cert = p + QStringLiteral("server.pem");
    c.key = p + QStringLiteral("server.key");
    QFile f(p + QStringLiteral("ext.cnf"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n");
    f.close();
    auto run = [&](const QStringList &args) {
        return tk::test::runProgram(openssl, args, QByteArray(), 30000).exitCode == 0;
    };
    return run({ "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p + "ca.key", "-out",
               c.ca, "-days", "2", "-subj", "/CN=Peer Test CA" })
        && run({ "req", "-newkey", "rsa:2048", "-nodes", "-keyout", c.key, "-out", p + "server.csr",
            "-subj", "/CN=localhost" })
        && run({ "x509", "-req", "-in", p + "server.csr", "-CA", c.ca, "-CAkey", p + "ca.key",
            "-CAcreateserial", "-out", c.cert, "-days", "2", "-extfile", p + "ext.cnf" });
}

// An openssl process that is killed when the test ends, however it ends.
struct OpensslPeer
{
    QProcess process;
    QByteArray output;
    ~OpensslPeer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    bool saw(const QByteArray &text)
    {
        process.waitForReadyRead(50);
        output += process.readAll();
        return output.contains(text);
    }
};

bool startAgent(UserAgent &ua, const Certificates &c, bool v6, bool trustCa, int &tlsPort)
{
    if (ua.init() != 0)
        return false;
    ua.lock();
    if (v6)
        ua.setOption(Option::Ipv6, 2);
    if (trustCa)
        ua.setTlsCaFile(c.ca.toStdString());
    ua.setTlsCertificate(c.cert.toStdString(), c.key.toStdString());
    const int r
        = ua.listen(Transport::Tcp, v6 ? "::1" : "127.0.0.1", 0, v6 ? FamilyV6 : FamilyV4, true);
    tlsPort = ua.listeningPort(Transport::Tcp, true, v6 ? FamilyV6 : FamilyV4);
    ua.unlock();
    return r == 0 && tlsPort > 0;
}

int sendOptions(UserAgent &ua, const std::string &to)
{
    osip_message_t *m = nullptr;
    ua.lock();
    int tid = -1;
    if (ua.messageBuildRequest(&m, "OPTIONS", to, "<sip:alice@127.0.0.1>", std::string()) == 0)
        tid = ua.messageSendRequest(m);
    ua.unlock();
    return tid;
}

} // namespace

class SipUaTlsPeers : public QObject
{
    Q_OBJECT

private slots:
    void weSendToOpensslServer_data();
    void weSendToOpensslServer();
    void opensslClientReachesOurListener_data();
    void opensslClientReachesOurListener();
    void callToBaresipOverTls_data();
    void callToBaresipOverTls();
};

void SipUaTlsPeers::weSendToOpensslServer_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("server certificate from our CA") << true;
    QTest::newRow("server certificate unknown to us") << false;
}

void SipUaTlsPeers::weSendToOpensslServer()
{
    QFETCH(bool, trusted);
    TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
    Certificates c;
    QVERIFY(makeCertificates(openssl, c));
    const int port = tk::test::freeLoopbackPort(true);
    OpensslPeer server;
    server.process.setProcessChannelMode(QProcess::MergedChannels);
    server.process.start(openssl,
        { "s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert", c.cert, "-key",
            c.key, "-quiet", "-naccept", "1" });
    QVERIFY(server.process.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(tk::test::portIsBound(port, true), 10000);

    UserAgent ua;
    int ours = 0;
    QVERIFY(startAgent(ua, c, false, trusted, ours));
    const int tid
        = sendOptions(ua, "<sip:peer@127.0.0.1:" + std::to_string(port) + ";transport=tls>");
    QVERIFY(tid > 0);
    if (trusted) {
        // The request arrives whole, over a verified connection.
        QTRY_VERIFY_WITH_TIMEOUT(server.saw("OPTIONS sip:peer@127.0.0.1:"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(server.saw("\r\nContent-Length: 0\r\n\r\n"), 15000);
        QVERIFY(server.output.contains("Via: SIP/2.0/TLS "));
    } else {
        // Our agent refuses the handshake: the request fails and the server never reads it.
        EventPtr failed = tk::test::waitForEvent(ua, EventType::RequestFailedGlobal);
        QVERIFY(failed);
        QCOMPARE(failed->tid, tid);
        server.saw("");
        QVERIFY(!server.output.contains("OPTIONS"));
    }
}

void SipUaTlsPeers::opensslClientReachesOurListener_data()
{
    QTest::addColumn<bool>("v6");
    QTest::newRow("ipv4") << false;
    QTest::newRow("ipv6") << true;
}

void SipUaTlsPeers::opensslClientReachesOurListener()
{
    QFETCH(bool, v6);
    TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
    Certificates c;
    QVERIFY(makeCertificates(openssl, c));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, c, v6, true, port));

    const QString host = v6 ? QStringLiteral("::1") : QStringLiteral("127.0.0.1");
    const QString connect
        = v6 ? QStringLiteral("[::1]:%1").arg(port) : QStringLiteral("127.0.0.1:%1").arg(port);
    OpensslPeer client;
    client.process.setProcessChannelMode(QProcess::MergedChannels);
    client.process.start(openssl,
        { "s_client", "-connect", connect, "-CAfile", c.ca, "-verify_return_error", "-verify_ip",
            host, "-quiet" });
    QVERIFY(client.process.waitForStarted(10000));
    const QString uriHost = v6 ? QStringLiteral("[::1]") : host;
    const QByteArray request
        = QStringLiteral("OPTIONS sip:codec@%1:%2;transport=tls SIP/2.0\r\n"
                         "Via: SIP/2.0/TLS %1:5061;branch=z9hG4bKopenssl1\r\n"
                         "From: <sip:peer@%1>;tag=o1\r\nTo: <sip:codec@%1>\r\n"
                         "Call-ID: openssl-client-1\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                         "Content-Length: 0\r\n\r\n")
              .arg(uriHost)
              .arg(port)
              .toLatin1();
    client.process.write(request);
    QVERIFY(client.process.waitForBytesWritten(10000));
    EventPtr in = tk::test::waitForEvent(ua, EventType::RequestNew);
    if (!in)
        qWarning("%s", (client.output + client.process.readAll()).constData());
    QVERIFY(in);
    QCOMPARE(QByteArray(in->request->call_id->number), QByteArray("openssl-client-1"));
    ua.lock();
    QCOMPARE(ua.optionsSendAnswer(in->tid, 200, nullptr), 0);
    ua.unlock();
    // The answer comes back on the same verified connection.
    QTRY_VERIFY_WITH_TIMEOUT(client.saw("SIP/2.0 200 OK\r\n"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(client.saw("Call-ID: openssl-client-1\r\n"), 15000);
}

void SipUaTlsPeers::callToBaresipOverTls_data()
{
    QTest::addColumn<bool>("v6");
    QTest::newRow("ipv4") << false;
    QTest::newRow("ipv6") << true;
}

void SipUaTlsPeers::callToBaresipOverTls()
{
    QFETCH(bool, v6);
    TK_REQUIRE_PROGRAM(openssl, "openssl", "openssl");
    TK_REQUIRE_PROGRAM(baresip, "baresip", "baresip-core");
    Certificates c;
    QVERIFY(makeCertificates(openssl, c));
    const QString both = c.dir.filePath(QStringLiteral("both.pem"));
    {
        QFile out(both);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(tk::test::readWholeFile(c.cert) + tk::test::readWholeFile(c.key));
    }
    // baresip listens for TLS on the port after its UDP/TCP one: both must be free.
    int port = 0;
    for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
        const int p = tk::test::freeLoopbackPort(true, v6);
        if (p < 65535 && !tk::test::portIsBound(p + 1, true) && !tk::test::portIsBound(p, false))
            port = p;
    }
    QVERIFY(port > 0);
    QTemporaryDir conf;
    QVERIFY(conf.isValid());
    {
        QFile f(conf.filePath(QStringLiteral("config")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("sip_listen %4:%1\nsip_certificate %2\nsip_cafile %3\n"
                               "audio_player aubridge,t\naudio_source aubridge,t\n"
                               "audio_alert aubridge,t\nmodule_path /usr/lib/baresip/modules\n"
                               "module g711.so\nmodule aubridge.so\nmodule_app account.so\n")
                    .arg(port)
                    .arg(both, c.ca, v6 ? QStringLiteral("[::1]") : QStringLiteral("127.0.0.1"))
                    .toLocal8Bit());
        QFile a(conf.filePath(QStringLiteral("accounts")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write(v6 ? "<sip:bob@[::1]>;regint=0;answermode=auto\n"
                   : "<sip:bob@127.0.0.1>;regint=0;answermode=auto\n");
    }
    OpensslPeer peer; // the same kill-on-exit holder serves for baresip
    peer.process.setProcessChannelMode(QProcess::MergedChannels);
    peer.process.start(baresip, { v6 ? "-6" : "-4", "-f", conf.path(), "-t", "50" });
    QVERIFY(peer.process.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(tk::test::portIsBound(port + 1, true), 15000);
    // Still running: the port is baresip's, not another program's it could not bind beside.
    QTest::qWait(200);
    QVERIFY2(peer.process.state() == QProcess::Running,
        (peer.output + peer.process.readAll()).constData());

    UserAgent ua;
    int ours = 0;
    QVERIFY(startAgent(ua, c, v6, true, ours));
    const std::string host = v6 ? "[::1]" : "127.0.0.1";
    osip_message_t *invite = nullptr;
    ua.lock();
    QCOMPARE(ua.callBuildInitialInvite(&invite,
                 "<sip:bob@" + host + ':' + std::to_string(port + 1) + ";transport=tls>",
                 "<sip:alice@" + host + ':' + std::to_string(ours) + ";transport=tls>",
                 std::string(), "over TLS"),
        0);
    const std::string ip = v6 ? "IP6 ::1" : "IP4 127.0.0.1";
    const std::string sdp = "v=0\r\no=- 1 1 IN " + ip + "\r\ns=-\r\nc=IN " + ip
        + "\r\nt=0 0\r\nm=audio 40010 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    osip_message_set_body(invite, sdp.data(), sdp.size());
    osip_message_set_content_type(invite, "application/sdp");
    const int cid = ua.callSendInitialInvite(invite);
    ua.unlock();
    QVERIFY(cid > 0);
    EventPtr answered = tk::test::waitForEvent(ua, EventType::CallAnswered);
    if (!answered)
        qWarning("%s", (peer.output + peer.process.readAll()).constData());
    QVERIFY(answered);
    QCOMPARE(answered->response->status_code, 200);
    osip_via_t *via = nullptr;
    QVERIFY(osip_message_get_via(answered->response.get(), 0, &via) >= 0 && via);
    QCOMPARE(QByteArray(via->protocol), QByteArray("TLS"));
    ua.lock();
    sdp_message_t *remote = ua.getRemoteSdp(answered->did);
    QVERIFY(remote);
    QCOMPARE(QByteArray(sdp_message_m_media_get(remote, 0)), QByteArray("audio"));
    sdp_message_free(remote);
    osip_message_t *ack = nullptr;
    QCOMPARE(ua.callBuildAck(answered->did, &ack), 0);
    QCOMPARE(ua.callSendAck(answered->did, ack), 0);
    QCOMPARE(ua.callTerminate(cid, answered->did), 0);
    ua.unlock();
    EventPtr released = tk::test::waitForEvent(ua, EventType::CallReleased);
    QVERIFY(released);
    // baresip answered our BYE (a released call without an answer would carry none).
    QVERIFY(released->response);
    QCOMPARE(released->response->status_code, 200);
}

QTEST_GUILESS_MAIN(SipUaTlsPeers)
#include "test_sipua_tlspeers.moc"
