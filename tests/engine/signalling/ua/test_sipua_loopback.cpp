// Two of our user agents call each other on loopback: UDP, TCP, TLS (a test CA made with
// openssl), IPv4 and IPv6; calls, busy, CANCEL, re-INVITE, in-dialog and stand-alone requests,
// SUBSCRIBE/NOTIFY.
#include <QTemporaryDir>
#include <QtTest>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/uatestutil.h"
#include "tests/support/testsupport.h"

using namespace tk::sipua;
using tk::test::waitForEvent;

namespace {

const char kSdp[] = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=test\r\nc=IN IP4 127.0.0.1\r\n"
                    "t=0 0\r\nm=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

struct Peer
{
    UserAgent ua;
    int port = 0;
};

bool startPeer(Peer &p, Transport t, bool secure, int family, const QString &cert = QString(),
    const QString &key = QString())
{
    if (p.ua.init() != 0)
        return false;
    p.ua.lock();
    if (!cert.isEmpty())
        p.ua.setTlsCertificate(cert.toStdString(), key.toStdString());
    const char *any = family == FamilyV6 ? "::1" : "127.0.0.1";
    int r = p.ua.listen(t, any, 0, family, secure);
    p.port = p.ua.listeningPort(t, secure, family);
    p.ua.unlock();
    return r == 0 && p.port > 0;
}

std::string uriOf(const char *user, int family, int port, const char *transport)
{
    std::string host = family == FamilyV6 ? "[::1]" : "127.0.0.1";
    std::string u = std::string("<sip:") + user + '@' + host + ':' + std::to_string(port);
    if (transport)
        u += std::string(";transport=") + transport;
    return u + '>';
}

void addSdp(osip_message_t *m)
{
    osip_message_set_body(m, kSdp, sizeof kSdp - 1);
    osip_message_set_content_type(m, "application/sdp");
}

} // namespace

class SipUaLoopback : public QObject
{
    Q_OBJECT

private slots:
    void callSetupAndTeardown_data();
    void callSetupAndTeardown();
    void busyAndDecline_data();
    void busyAndDecline();
    void cancelBeforeAnswer();
    void reinviteAndRequestsInDialog();
    void requestsOutsideDialogs();
    void subscribeAndNotify();
    void tlsRefusesUntrustedCertificate();

private:
    bool makeCertificates(QTemporaryDir &dir, QString &ca, QString &cert, QString &key);
};

bool SipUaLoopback::makeCertificates(QTemporaryDir &dir, QString &ca, QString &cert, QString &key)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return false;
    const QString p = dir.path() + QLatin1Char('/');
    ca = p + QStringLiteral("ca.pem");
    cert = p + QStringLiteral("server.pem");
    key = p + QStringLiteral("server.key");
    const QString ext = p + QStringLiteral("ext.cnf");
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n");
    f.close();
    auto run = [&](const QStringList &args) {
        return tk::test::runProgram(openssl, args, QByteArray(), 30000).exitCode == 0;
    };
    return run({ "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p + "ca.key", "-out",
               ca, "-days", "2", "-subj", "/CN=Test CA" })
        && run({ "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", p + "server.csr",
            "-subj", "/CN=localhost" })
        && run({ "x509", "-req", "-in", p + "server.csr", "-CA", ca, "-CAkey", p + "ca.key",
            "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", ext });
}

void SipUaLoopback::callSetupAndTeardown_data()
{
    QTest::addColumn<int>("transport");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<int>("family");
    QTest::newRow("udp-v4") << int(Transport::Udp) << false << int(FamilyV4);
    QTest::newRow("udp-v6") << int(Transport::Udp) << false << int(FamilyV6);
    QTest::newRow("tcp-v4") << int(Transport::Tcp) << false << int(FamilyV4);
    QTest::newRow("tcp-v6") << int(Transport::Tcp) << false << int(FamilyV6);
    QTest::newRow("tls-v4") << int(Transport::Tcp) << true << int(FamilyV4);
}

void SipUaLoopback::callSetupAndTeardown()
{
    QFETCH(int, transport);
    QFETCH(bool, secure);
    QFETCH(int, family);
    const Transport t = static_cast<Transport>(transport);
    QTemporaryDir dir;
    QString ca, cert, key;
    if (secure)
        QVERIFY2(makeCertificates(dir, ca, cert, key), "openssl could not make the test CA");
    Peer a, b;
    QVERIFY(startPeer(a, t, secure, family, cert, key));
    QVERIFY(startPeer(b, t, secure, family, cert, key));
    const char *tp = secure ? "tls" : t == Transport::Tcp ? "tcp" : nullptr;
    if (secure) {
        a.ua.lock();
        a.ua.setTlsCaFile(ca.toStdString());
        a.ua.unlock();
    }

    osip_message_t *invite = nullptr;
    a.ua.lock();
    QCOMPARE(a.ua.callBuildInitialInvite(&invite, uriOf("bob", family, b.port, tp),
                 uriOf("alice", family, a.port, nullptr), std::string(), "a test call"),
        0);
    addSdp(invite);
    const int cid = a.ua.callSendInitialInvite(invite);
    a.ua.unlock();
    QVERIFY(cid > 0);

    EventPtr in = waitForEvent(b.ua, EventType::CallIncoming);
    QVERIFY(in);
    QVERIFY(in->request);
    QCOMPARE(tk::test::headerValue(in->request.get(), "subject"), std::string("a test call"));
    b.ua.lock();
    QCOMPARE(b.ua.callSendAnswer(in->tid, 180, nullptr), 0);
    osip_message_t *ok = nullptr;
    QCOMPARE(b.ua.callBuildAnswer(in->tid, 200, &ok), 0);
    addSdp(ok);
    QCOMPARE(b.ua.callSendAnswer(in->tid, 200, ok), 0);
    sdp_message_t *remote = b.ua.getRemoteSdp(in->did);
    b.ua.unlock();
    QVERIFY(remote);
    QCOMPARE(QByteArray(sdp_message_m_media_get(remote, 0)), QByteArray("audio"));
    sdp_message_free(remote);

    std::vector<EventType> seen;
    EventPtr answered = waitForEvent(a.ua, EventType::CallAnswered, &seen);
    QVERIFY(answered);
    QVERIFY(std::find(seen.begin(), seen.end(), EventType::CallRinging) != seen.end());
    QCOMPARE(answered->response->status_code, 200);
    a.ua.lock();
    osip_message_t *ack = nullptr;
    QCOMPARE(a.ua.callBuildAck(answered->did, &ack), 0);
    QCOMPARE(a.ua.callSendAck(answered->did, ack), 0);
    a.ua.unlock();
    EventPtr acked = waitForEvent(b.ua, EventType::CallAck);
    QVERIFY(acked);
    QCOMPARE(acked->did, in->did);

    a.ua.lock();
    QCOMPARE(a.ua.callTerminate(cid, answered->did), 0);
    a.ua.unlock();
    EventPtr closed = waitForEvent(b.ua, EventType::CallClosed);
    QVERIFY(closed);
    QCOMPARE(closed->cid, in->cid);
    QVERIFY(waitForEvent(a.ua, EventType::CallReleased));
}

void SipUaLoopback::busyAndDecline_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("event");
    QTest::newRow("486 busy") << 486 << int(EventType::CallRequestFailed);
    QTest::newRow("603 decline") << 603 << int(EventType::CallGlobalFailed);
    QTest::newRow("503 unavailable") << 503 << int(EventType::CallServerFailed);
    QTest::newRow("302 moved") << 302 << int(EventType::CallRedirected);
}

void SipUaLoopback::busyAndDecline()
{
    QFETCH(int, status);
    QFETCH(int, event);
    Peer a, b;
    QVERIFY(startPeer(a, Transport::Udp, false, FamilyV4));
    QVERIFY(startPeer(b, Transport::Udp, false, FamilyV4));
    osip_message_t *invite = nullptr;
    a.ua.lock();
    QCOMPARE(a.ua.callBuildInitialInvite(&invite, uriOf("bob", FamilyV4, b.port, nullptr),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string(), std::string()),
        0);
    const int cid = a.ua.callSendInitialInvite(invite);
    a.ua.unlock();
    QVERIFY(cid > 0);
    EventPtr in = waitForEvent(b.ua, EventType::CallIncoming);
    QVERIFY(in);
    b.ua.lock();
    QCOMPARE(b.ua.callSendAnswer(in->tid, status, nullptr), 0);
    // A transaction answered once takes no second final answer.
    QVERIFY(b.ua.callSendAnswer(in->tid, 200, nullptr) != 0);
    b.ua.unlock();
    EventPtr failed = waitForEvent(a.ua, static_cast<EventType>(event));
    QVERIFY(failed);
    QCOMPARE(failed->response->status_code, status);
    QCOMPARE(failed->cid, cid);
    QVERIFY(waitForEvent(a.ua, EventType::CallReleased));
}

void SipUaLoopback::cancelBeforeAnswer()
{
    Peer a, b;
    QVERIFY(startPeer(a, Transport::Udp, false, FamilyV4));
    QVERIFY(startPeer(b, Transport::Udp, false, FamilyV4));
    osip_message_t *invite = nullptr;
    a.ua.lock();
    QCOMPARE(a.ua.callBuildInitialInvite(&invite, uriOf("bob", FamilyV4, b.port, nullptr),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string(), std::string()),
        0);
    const int cid = a.ua.callSendInitialInvite(invite);
    a.ua.unlock();
    EventPtr in = waitForEvent(b.ua, EventType::CallIncoming);
    QVERIFY(in);
    b.ua.lock();
    QCOMPARE(b.ua.callSendAnswer(in->tid, 180, nullptr), 0);
    b.ua.unlock();
    QVERIFY(waitForEvent(a.ua, EventType::CallRinging));
    a.ua.lock();
    QCOMPARE(a.ua.callTerminate(cid, 0), 0);
    a.ua.unlock();
    EventPtr cancelled = waitForEvent(b.ua, EventType::CallCancelled);
    QVERIFY(cancelled);
    QCOMPARE(cancelled->cid, in->cid);
    // The INVITE ends with 487 on the caller's side.
    EventPtr failed = waitForEvent(a.ua, EventType::CallRequestFailed);
    QVERIFY(failed);
    QCOMPARE(failed->response->status_code, 487);
    // Answering a cancelled call is refused.
    b.ua.lock();
    QVERIFY(b.ua.callSendAnswer(in->tid, 200, nullptr) != 0);
    b.ua.unlock();
}

void SipUaLoopback::reinviteAndRequestsInDialog()
{
    Peer a, b;
    QVERIFY(startPeer(a, Transport::Udp, false, FamilyV4));
    QVERIFY(startPeer(b, Transport::Udp, false, FamilyV4));
    osip_message_t *invite = nullptr;
    a.ua.lock();
    a.ua.callBuildInitialInvite(&invite, uriOf("bob", FamilyV4, b.port, nullptr),
        uriOf("alice", FamilyV4, a.port, nullptr), std::string(), std::string());
    addSdp(invite);
    const int cid = a.ua.callSendInitialInvite(invite);
    a.ua.unlock();
    QVERIFY(cid > 0);
    EventPtr in = waitForEvent(b.ua, EventType::CallIncoming);
    QVERIFY(in);
    b.ua.lock();
    osip_message_t *ok = nullptr;
    b.ua.callBuildAnswer(in->tid, 200, &ok);
    addSdp(ok);
    b.ua.callSendAnswer(in->tid, 200, ok);
    b.ua.unlock();
    EventPtr answered = waitForEvent(a.ua, EventType::CallAnswered);
    QVERIFY(answered);
    a.ua.lock();
    osip_message_t *ack = nullptr;
    a.ua.callBuildAck(answered->did, &ack);
    a.ua.callSendAck(answered->did, ack);
    a.ua.unlock();
    QVERIFY(waitForEvent(b.ua, EventType::CallAck));

    // The callee renegotiates: re-INVITE, 200, ACK.
    b.ua.lock();
    osip_message_t *re = nullptr;
    QCOMPARE(b.ua.callBuildRequest(in->did, "INVITE", &re), 0);
    addSdp(re);
    QVERIFY(b.ua.callSendRequest(in->did, re) > 0);
    b.ua.unlock();
    EventPtr reinvite = waitForEvent(a.ua, EventType::CallReinvite);
    QVERIFY(reinvite);
    QCOMPARE(reinvite->did, answered->did);
    a.ua.lock();
    osip_message_t *reok = nullptr;
    QCOMPARE(a.ua.callBuildAnswer(reinvite->tid, 200, &reok), 0);
    addSdp(reok);
    QCOMPARE(a.ua.callSendAnswer(reinvite->tid, 200, reok), 0);
    a.ua.unlock();
    EventPtr reanswered = waitForEvent(b.ua, EventType::CallAnswered);
    QVERIFY(reanswered);
    b.ua.lock();
    osip_message_t *reack = nullptr;
    QCOMPARE(b.ua.callBuildAck(in->did, &reack), 0);
    QCOMPARE(b.ua.callSendAck(in->did, reack), 0);
    b.ua.unlock();
    QVERIFY(waitForEvent(a.ua, EventType::CallAck));

    // INFO, UPDATE and MESSAGE inside the call, answered by the other side.
    for (const char *method : { "INFO", "UPDATE", "MESSAGE" }) {
        a.ua.lock();
        osip_message_t *req = nullptr;
        QCOMPARE(a.ua.callBuildRequest(answered->did, method, &req), 0);
        QVERIFY(a.ua.callSendRequest(answered->did, req) > 0);
        a.ua.unlock();
        EventPtr got = waitForEvent(b.ua, EventType::CallRequestNew);
        QVERIFY2(got, method);
        QCOMPARE(QByteArray(got->request->sip_method), QByteArray(method));
        b.ua.lock();
        QCOMPARE(b.ua.messageSendAnswer(got->tid, 200, nullptr), 0);
        b.ua.unlock();
        EventPtr answer = waitForEvent(a.ua, EventType::CallRequestAnswered);
        QVERIFY2(answer, method);
        QCOMPARE(answer->response->status_code, 200);
    }

    // The callee hangs up.
    b.ua.lock();
    QCOMPARE(b.ua.callTerminate(in->cid, in->did), 0);
    b.ua.unlock();
    QVERIFY(waitForEvent(a.ua, EventType::CallClosed));
    QVERIFY(waitForEvent(b.ua, EventType::CallReleased));
    // Nothing more can be sent in the closed dialog.
    a.ua.lock();
    osip_message_t *late = nullptr;
    QVERIFY(a.ua.callBuildRequest(answered->did, "INFO", &late) != 0);
    a.ua.unlock();
}

void SipUaLoopback::requestsOutsideDialogs()
{
    Peer a, b;
    QVERIFY(startPeer(a, Transport::Udp, false, FamilyV4));
    QVERIFY(startPeer(b, Transport::Udp, false, FamilyV4));
    a.ua.lock();
    osip_message_t *m = nullptr;
    QCOMPARE(a.ua.messageBuildRequest(&m, "MESSAGE", uriOf("bob", FamilyV4, b.port, nullptr),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string()),
        0);
    osip_message_set_body(m, "hello", 5);
    osip_message_set_content_type(m, "text/plain");
    QVERIFY(a.ua.messageSendRequest(m) > 0);
    a.ua.unlock();
    EventPtr got = waitForEvent(b.ua, EventType::RequestNew);
    QVERIFY(got);
    QCOMPARE(tk::test::bodyText(got->request.get()), std::string("hello"));
    b.ua.lock();
    QCOMPARE(b.ua.messageSendAnswer(got->tid, 202, nullptr), 0);
    b.ua.unlock();
    EventPtr answered = waitForEvent(a.ua, EventType::RequestAnswered);
    QVERIFY(answered);
    QCOMPARE(answered->response->status_code, 202);

    // PUBLISH goes the same way as MESSAGE.
    a.ua.lock();
    QCOMPARE(a.ua.messageBuildRequest(&m, "PUBLISH", uriOf("bob", FamilyV4, b.port, nullptr),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string()),
        0);
    osip_message_set_header(m, "Event", "presence");
    QVERIFY(a.ua.messageSendRequest(m) > 0);
    a.ua.unlock();
    got = waitForEvent(b.ua, EventType::RequestNew);
    QVERIFY(got);
    QCOMPARE(QByteArray(got->request->sip_method), QByteArray("PUBLISH"));
    b.ua.lock();
    QCOMPARE(b.ua.messageSendAnswer(got->tid, 200, nullptr), 0);
    b.ua.unlock();
    QVERIFY(waitForEvent(a.ua, EventType::RequestAnswered));

    a.ua.lock();
    QCOMPARE(a.ua.messageBuildRequest(&m, "OPTIONS", uriOf("bob", FamilyV4, b.port, nullptr),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string()),
        0);
    QVERIFY(a.ua.messageSendRequest(m) > 0);
    a.ua.unlock();
    got = waitForEvent(b.ua, EventType::RequestNew);
    QVERIFY(got);
    b.ua.lock();
    QCOMPARE(b.ua.optionsSendAnswer(got->tid, 200, nullptr), 0);
    b.ua.unlock();
    answered = waitForEvent(a.ua, EventType::RequestAnswered);
    QVERIFY(answered);
    QVERIFY(osip_list_size(&answered->response->allows) > 0);

    // A BYE that matches no dialog gets 481.
    a.ua.lock();
    QVERIFY(a.ua.messageBuildRequest(&m, "BYE", uriOf("bob", FamilyV4, b.port, nullptr),
                uriOf("alice", FamilyV4, a.port, nullptr), std::string())
        != 0);
    QCOMPARE(a.ua.messageBuildRequest(&m, "INFO", uriOf("bob", FamilyV4, b.port, nullptr),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string()),
        0);
    osip_to_set_tag(m->to, osip_strdup("no-such-dialog"));
    QVERIFY(a.ua.messageSendRequest(m) > 0);
    a.ua.unlock();
    EventPtr refused = waitForEvent(a.ua, EventType::RequestFailedClient);
    QVERIFY(refused);
    QCOMPARE(refused->response->status_code, 481);
}

void SipUaLoopback::subscribeAndNotify()
{
    Peer a, b;
    QVERIFY(startPeer(a, Transport::Udp, false, FamilyV4));
    QVERIFY(startPeer(b, Transport::Udp, false, FamilyV4));
    a.ua.lock();
    osip_message_t *s = nullptr;
    QCOMPARE(a.ua.subscriptionBuildInitial(&s, uriOf("bob", FamilyV4, b.port, nullptr),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string(), "presence", 300),
        0);
    const int sid = a.ua.subscriptionSendInitial(s);
    a.ua.unlock();
    QVERIFY(sid > 0);
    EventPtr in = waitForEvent(b.ua, EventType::InSubscriptionNew);
    QVERIFY(in);
    QVERIFY(in->nid > 0);
    b.ua.lock();
    QCOMPARE(b.ua.inSubscriptionSendAnswer(in->tid, 200, nullptr), 0);
    b.ua.unlock();
    EventPtr answered = waitForEvent(a.ua, EventType::SubscriptionAnswered);
    QVERIFY(answered);
    QCOMPARE(answered->sid, sid);
    QVERIFY(answered->did > 0);

    // The watched side notifies; our side answers it by itself and reports it.
    QVERIFY(in->did > 0);
    const int bdid = in->did;
    osip_message_t *n = nullptr;
    b.ua.lock();
    QCOMPARE(b.ua.inSubscriptionBuildNotify(bdid, 2, 0, &n), 0);
    b.ua.unlock();
    b.ua.lock();
    const char pidf[] = "<?xml version=\"1.0\"?><presence/>";
    osip_message_set_body(n, pidf, sizeof pidf - 1);
    osip_message_set_content_type(n, "application/pidf+xml");
    QVERIFY(b.ua.inSubscriptionSendRequest(bdid, n) > 0);
    b.ua.unlock();
    EventPtr notify = waitForEvent(a.ua, EventType::SubscriptionNotify);
    QVERIFY(notify);
    QCOMPARE(notify->sid, sid);
    QCOMPARE(tk::test::bodyText(notify->request.get()), std::string(pidf));
    QCOMPARE(tk::test::headerValue(notify->request.get(), "subscription-state"),
        std::string("active;expires=300"));
    EventPtr notifyAnswered = waitForEvent(b.ua, EventType::NotifyAnswered);
    QVERIFY(notifyAnswered);
    QCOMPARE(notifyAnswered->response->status_code, 200);
}

void SipUaLoopback::tlsRefusesUntrustedCertificate()
{
    QTemporaryDir dir;
    QString ca, cert, key;
    QVERIFY2(makeCertificates(dir, ca, cert, key), "openssl could not make the test CA");
    Peer a, b;
    QVERIFY(startPeer(a, Transport::Tcp, true, FamilyV4, cert, key));
    QVERIFY(startPeer(b, Transport::Tcp, true, FamilyV4, cert, key));
    // a trusts only the system store, which does not know our test CA: no call may start.
    osip_message_t *invite = nullptr;
    a.ua.lock();
    QCOMPARE(a.ua.callBuildInitialInvite(&invite, uriOf("bob", FamilyV4, b.port, "tls"),
                 uriOf("alice", FamilyV4, a.port, nullptr), std::string(), std::string()),
        0);
    const int cid = a.ua.callSendInitialInvite(invite);
    a.ua.unlock();
    QVERIFY(cid > 0);
    std::vector<EventType> seen;
    EventPtr fail = waitForEvent(a.ua, EventType::CallReleased, &seen, 40000);
    QVERIFY(fail);
    // b never saw the INVITE.
    EventPtr none;
    while ((none = b.ua.pollEvent(0)))
        QVERIFY(none->type != EventType::CallIncoming);
}

QTEST_GUILESS_MAIN(SipUaLoopback)
#include "test_sipua_loopback.moc"
