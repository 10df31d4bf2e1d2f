// Our user agent against sipp on loopback: sipp answers our calls and registrations (200, 486,
// 401/407 digest challenges, a lost INVITE) and calls us (answer, re-INVITE, CANCEL, a lost ACK).
#include <QtTest>
#include <map>
#include <mutex>
#include <set>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/engine/signalling/ua/uatestutil.h"
#include "tests/support/testsupport.h"

using namespace tk::sipua;
using tk::test::SippPeer;
using tk::test::waitForEvent;

namespace {

// Reply headers sipp copies from the request it answers.
#define REPLY_HEADERS                                                                              \
    "[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n"     \
    "[last_CSeq:]\nContact: <sip:[local_ip]:[local_port];transport=[transport]>\n"

#define SDP_BODY                                                                                   \
    "v=0\no=peer 1 1 IN IP[local_ip_type] [local_ip]\ns=-\nc=IN IP[media_ip_type] [media_ip]\n"    \
    "t=0 0\nm=audio [media_port] RTP/AVP 0\na=rtpmap:0 PCMU/8000\n"

#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"

const char kAnswer[] = XML_HEAD
    "<recv request=\"INVITE\" crlf=\"true\"/>\n"
    "<send><![CDATA[\nSIP/2.0 180 Ringing\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
    "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_BODY "]]></send>\n"
    "<recv request=\"ACK\" crlf=\"true\"/>\n"
    "<recv request=\"BYE\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

const char kBusy[] = XML_HEAD "<recv request=\"INVITE\" crlf=\"true\"/>\n"
                              "<send><![CDATA[\nSIP/2.0 486 Busy Here\n" REPLY_HEADERS
                              "Content-Length: 0\n\n]]></send>\n"
                              "<recv request=\"ACK\"/>\n"
                              "</scenario>\n";

// sipp keeps silent for a while (our INVITE is repeated meanwhile), then answers and hangs up
// itself: the BYE comes from the callee's side of the dialog.
const char kLateAnswer[] = XML_HEAD
    "<recv request=\"INVITE\" rrs=\"true\"><action>"
    "<ereg regexp=\".*\" search_in=\"hdr\" header=\"From:\" check_it=\"true\" "
    "assign_to=\"caller\"/>"
    "</action></recv>\n"
    "<pause milliseconds=\"1200\"/>\n"
    "<send><![CDATA[\nSIP/2.0 100 Trying\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n"
    "[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
    "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_BODY "]]></send>\n"
    "<recv request=\"ACK\"/>\n"
    "<send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:service@[local_ip]:[local_port]>;tag=[pid]SIPpTag01[call_number]\n"
    "To: [$caller]\n[last_Call-ID:]\nCSeq: 2 BYE\nMax-Forwards: 70\n"
    "Content-Length: 0\n\n]]></send>\n"
    "<recv response=\"200\"/>\n"
    "</scenario>\n";

const char kDigestRegister[] = XML_HEAD
    "<recv request=\"REGISTER\"/>\n"
    "<send><![CDATA[\nSIP/2.0 401 Unauthorized\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "WWW-Authenticate: Digest realm=\"sipp.test\", nonce=\"4e6f6e6365\", qop=\"auth\", "
    "algorithm=MD5, opaque=\"op1\"\nContent-Length: 0\n\n]]></send>\n"
    "<recv request=\"REGISTER\"><action>"
    "<verifyauth assign_to=\"authvalid\" username=\"alice\" password=\"s3cret\"/>"
    "</action></recv>\n"
    "<nop test=\"authvalid\" next=\"good\"/>\n"
    "<recv request=\"NEVER\" timeout=\"100\"/>\n"
    "<label id=\"good\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "Contact: <sip:alice@127.0.0.1>;expires=4\nContent-Length: 0\n\n]]></send>\n"
    // The refresh comes before the 4 s run out, still answering the challenge.
    "<recv request=\"REGISTER\"><action>"
    "<verifyauth assign_to=\"refreshvalid\" username=\"alice\" password=\"s3cret\"/>"
    "</action></recv>\n"
    "<nop test=\"refreshvalid\" next=\"good2\"/>\n"
    "<recv request=\"NEVER\" timeout=\"100\"/>\n"
    "<label id=\"good2\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "Contact: <sip:alice@127.0.0.1>;expires=4\nContent-Length: 0\n\n]]></send>\n"
    // Un-registration: Expires 0.
    "<recv request=\"REGISTER\"><action>"
    "<ereg regexp=\"Expires: 0\" search_in=\"msg\" check_it=\"true\" assign_to=\"dummy\"/>"
    "</action></recv>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "X-Seen: [$dummy]\nContent-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

// A challenge our credentials are not for: it must stay unanswered. The OPTIONS our test sends
// after the failure must be the next request sipp sees (a second REGISTER fails the scenario).
const char kForeignChallenge[]
    = XML_HEAD "<recv request=\"REGISTER\"/>\n"
               "<send><![CDATA[\nSIP/2.0 401 Unauthorized\n[last_Via:]\n[last_From:]\n"
               "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
               "WWW-Authenticate: Digest realm=\"sipp.test\", nonce=\"abc\", qop=\"auth\"\n"
               "Content-Length: 0\n\n]]></send>\n"
               "<recv request=\"OPTIONS\"/>\n"
               "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
               "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
               "Content-Length: 0\n\n]]></send>\n"
               "</scenario>\n";

const char kProxyAuthInvite[] = XML_HEAD
    "<recv request=\"INVITE\"/>\n"
    "<send><![CDATA[\nSIP/2.0 407 Proxy Authentication Required\n" REPLY_HEADERS
    "Proxy-Authenticate: Digest realm=\"proxy.test\", nonce=\"70726f7879\", qop=\"auth\"\n"
    "Content-Length: 0\n\n]]></send>\n"
    "<recv request=\"ACK\"/>\n"
    // (sipp verifies only Authorization: the answer to the proxy is checked for its realm.)
    "<recv request=\"INVITE\"><action>"
    "<ereg regexp=\"Digest username=.alice., realm=.proxy.test.\" search_in=\"hdr\" "
    "header=\"Proxy-Authorization:\" check_it=\"true\" assign_to=\"answer\"/>"
    "</action></recv>\n"
    "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
    "X-Seen: [$answer]\nContent-Type: application/sdp\nContent-Length: [len]\n\n" SDP_BODY
    "]]></send>\n"
    "<recv request=\"ACK\"/>\n"
    "<recv request=\"BYE\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

#define UAC_INVITE(cseq)                                                                           \
    "<send retrans=\"500\"><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"    \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"                   \
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: " cseq " INVITE\n"   \
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"        \
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_BODY "]]></send>\n"

#define UAC_IN_DIALOG(method, cseq)                                                                \
    "<send><![CDATA[\n" method " [next_url] SIP/2.0\n"                                             \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"                   \
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"          \
    "CSeq: " cseq " " method "\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"

const char kCallUs[] = XML_HEAD UAC_INVITE(
    "1") "<recv response=\"100\" optional=\"true\"/>\n"
         "<recv response=\"180\"/>\n"
         "<recv response=\"200\" rrs=\"true\"/>\n" UAC_IN_DIALOG("ACK",
             "1") "<pause milliseconds=\"100\"/>\n"
                  // re-INVITE in the dialog
                  "<send retrans=\"500\"><![CDATA[\nINVITE [next_url] SIP/2.0\n"
                  "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                  "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
                  "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: "
                  "[call_id]\n"
                  "CSeq: 2 INVITE\nContact: "
                  "<sip:sipp@[local_ip]:[local_port];transport=[transport]>\n"
                  "Max-Forwards: 70\nContent-Type: application/sdp\nContent-Length: "
                  "[len]\n\n" SDP_BODY "]]></send>\n"
                  "<recv response=\"100\" optional=\"true\"/>\n"
                  "<recv response=\"200\"/>\n" UAC_IN_DIALOG("ACK",
                      "2") "<pause milliseconds=\"100\"/>\n"
                           "<send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n"
                           "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                           "From: "
                           "<sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
                           "To: "
                           "<sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: "
                           "[call_id]\n"
                           "CSeq: 3 BYE\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
                           "<recv response=\"200\"/>\n"
                           "</scenario>\n";

const char kCancelUs[] = XML_HEAD UAC_INVITE(
    "1") "<recv response=\"100\" optional=\"true\"/>\n"
         "<recv response=\"180\"/>\n"
         "<send retrans=\"500\"><![CDATA[\nCANCEL sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
         "[last_Via:]\nFrom: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
         "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 CANCEL\n"
         "Max-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
         "<recv response=\"200\"/>\n"
         "<recv response=\"487\"/>\n"
         "<send><![CDATA[\nACK sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n[last_Via:]\n"
         "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
         "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
         "CSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
         "</scenario>\n";

// The ACK comes late: our 2xx is repeated meanwhile (sipp ignores the copies), and the call
// stands once it arrives.
const char kLateAck[] = XML_HEAD UAC_INVITE(
    "1") "<recv response=\"100\" optional=\"true\"/>\n"
         "<recv response=\"180\" optional=\"true\"/>\n"
         "<recv response=\"200\" rrs=\"true\"/>\n"
         "<pause milliseconds=\"1600\"/>\n" UAC_IN_DIALOG("ACK",
             "1") "<pause milliseconds=\"100\"/>\n"
                  "<send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n"
                  "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                  "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
                  "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: "
                  "[call_id]\n"
                  "CSeq: 2 BYE\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
                  "<recv response=\"200\"/>\n"
                  "</scenario>\n";

// sipp calls, and hangs up once answered; under -lost any step may need its retransmission.
// The transactions are named so that a repeated 2xx is acknowledged again and never taken for
// the answer to the BYE.
const char kLossyCall[] = XML_HEAD
    "<send retrans=\"500\" start_txn=\"invite\"><![CDATA[\n"
    "INVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_BODY "]]></send>\n"
    "<recv response=\"100\" optional=\"true\" response_txn=\"invite\"/>\n"
    "<recv response=\"180\" optional=\"true\" response_txn=\"invite\"/>\n"
    "<recv response=\"200\" rrs=\"true\" response_txn=\"invite\"/>\n"
    "<send ack_txn=\"invite\"><![CDATA[\nACK [next_url] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
    "CSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
    "<pause milliseconds=\"200\"/>\n"
    "<send retrans=\"500\" start_txn=\"bye\"><![CDATA[\nBYE [next_url] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
    "CSeq: 2 BYE\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
    "<recv response=\"200\" response_txn=\"bye\"/>\n"
    "</scenario>\n";

const char kSdp[] = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=test\r\nc=IN IP4 127.0.0.1\r\n"
                    "t=0 0\r\nm=audio 40002 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

bool startAgent(UserAgent &ua, Transport t, int &port, bool v6 = false)
{
    if (ua.init() != 0)
        return false;
    ua.lock();
    if (v6)
        ua.setOption(Option::Ipv6, 2);
    const int r = ua.listen(t, v6 ? "::1" : "127.0.0.1", 0, v6 ? FamilyV6 : FamilyV4, false);
    port = ua.listeningPort(t, false, v6 ? FamilyV6 : FamilyV4);
    ua.unlock();
    return r == 0 && port > 0;
}

void addSdp(osip_message_t *m)
{
    osip_message_set_body(m, kSdp, sizeof kSdp - 1);
    osip_message_set_content_type(m, "application/sdp");
}

} // namespace

#define START_SIPP_WITH(peer, xml, remote, transport, v6, extra)                                   \
    do {                                                                                           \
        TK_REQUIRE_PROGRAM(sippPath, "sipp", "sip-tester");                                        \
        (void)sippPath;                                                                            \
        QString why;                                                                               \
        QVERIFY2(                                                                                  \
            (peer).start(QByteArray(xml), remote, extra, &why, v6, transport), qPrintable(why));   \
    } while (false)

#define START_SIPP(peer, xml, remote, transport)                                                   \
    START_SIPP_WITH(peer, xml, remote, transport, false, QStringList())

#define SIPP_SUCCEEDED(peer)                                                                       \
    do {                                                                                           \
        const bool ok_ = (peer).waitSucceeded(40000);                                              \
        if (!ok_)                                                                                  \
            qWarning("%s", (peer).diagnostics().constData());                                      \
        QVERIFY2(ok_, "sipp reported a failed call");                                              \
    } while (false)

// Checks a condition; on failure prints what sipp saw in full.
#define VERIFY_SIPP(cond, peer)                                                                    \
    do {                                                                                           \
        const bool ok_ = bool(cond);                                                               \
        if (!ok_)                                                                                  \
            qWarning("%s", (peer).diagnostics().constData());                                      \
        QVERIFY2(ok_, #cond);                                                                      \
    } while (false)

class SipUaSipp : public QObject
{
    Q_OBJECT

private slots:
    void weCallSippAnswers_data();
    void weCallSippAnswers();
    void weCallSippBusy();
    void lateAnswerAndByeFromCallee();
    void digestRegistrationRefreshAndRemoval();
    void foreignChallengeNotAnswered();
    void proxyChallengeOnInvite();
    void sippCallsUsWithReinvite_data();
    void sippCallsUsWithReinvite();
    void sippCancelsUs();
    void lateAckAccepted();
    void weCallSippOverIpv6_data();
    void weCallSippOverIpv6();
    void callsCompleteUnderRandomLoss();

private:
    int placeCall(UserAgent &ua, int ourPort, int sippPort, const char *transport, bool v6 = false);
    // One call to sipp answered, acknowledged and hung up; false at the first step that fails.
    bool completeCall(UserAgent &ua, int ourPort, int sippPort, bool v6);
};

int SipUaSipp::placeCall(UserAgent &ua, int ourPort, int sippPort, const char *transport, bool v6)
{
    const std::string host = v6 ? "[::1]" : "127.0.0.1";
    std::string to = "<sip:service@" + host + ':' + std::to_string(sippPort);
    if (transport)
        to += std::string(";transport=") + transport;
    to += '>';
    const std::string from = "<sip:alice@" + host + ':' + std::to_string(ourPort) + '>';
    osip_message_t *invite = nullptr;
    ua.lock();
    int cid = -1;
    if (ua.callBuildInitialInvite(&invite, to, from, std::string(), "a call") == 0) {
        addSdp(invite);
        cid = ua.callSendInitialInvite(invite);
    }
    ua.unlock();
    return cid;
}

void SipUaSipp::weCallSippAnswers_data()
{
    QTest::addColumn<int>("transport");
    QTest::newRow("udp") << int(Transport::Udp);
    QTest::newRow("tcp") << int(Transport::Tcp);
}

void SipUaSipp::weCallSippAnswers()
{
    QFETCH(int, transport);
    const Transport t = static_cast<Transport>(transport);
    SippPeer sipp;
    START_SIPP(sipp, kAnswer, QString(),
        t == Transport::Tcp ? QStringLiteral("t1") : QStringLiteral("u1"));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, t, port));
    const int cid = placeCall(ua, port, sipp.port(), t == Transport::Tcp ? "tcp" : nullptr);
    QVERIFY(cid > 0);
    std::vector<EventType> seen;
    EventPtr answered = waitForEvent(ua, EventType::CallAnswered, &seen);
    VERIFY_SIPP(answered, sipp);
    QVERIFY(std::find(seen.begin(), seen.end(), EventType::CallRinging) != seen.end());
    ua.lock();
    sdp_message_t *sdp = ua.getRemoteSdp(answered->did);
    QVERIFY(sdp);
    QCOMPARE(QByteArray(sdp_message_m_port_get(sdp, 0)).toInt() > 0, true);
    sdp_message_free(sdp);
    osip_message_t *ack = nullptr;
    QCOMPARE(ua.callBuildAck(answered->did, &ack), 0);
    QCOMPARE(ua.callSendAck(answered->did, ack), 0);
    ua.unlock();
    QTest::qWait(200);
    ua.lock();
    QCOMPARE(ua.callTerminate(cid, answered->did), 0);
    ua.unlock();
    QVERIFY(waitForEvent(ua, EventType::CallReleased));
    SIPP_SUCCEEDED(sipp);
}

bool SipUaSipp::completeCall(UserAgent &ua, int ourPort, int sippPort, bool v6)
{
    const int cid = placeCall(ua, ourPort, sippPort, nullptr, v6);
    if (cid <= 0)
        return false;
    EventPtr answered = waitForEvent(ua, EventType::CallAnswered, nullptr, 30000);
    if (!answered || answered->cid != cid)
        return false;
    ua.lock();
    osip_message_t *ack = nullptr;
    bool ok = ua.callBuildAck(answered->did, &ack) == 0 && ua.callSendAck(answered->did, ack) == 0
        && ua.callTerminate(cid, answered->did) == 0;
    ua.unlock();
    EventPtr released = ok ? waitForEvent(ua, EventType::CallReleased, nullptr, 30000) : nullptr;
    return released && released->cid == cid;
}

void SipUaSipp::weCallSippOverIpv6_data()
{
    QTest::addColumn<int>("transport");
    QTest::newRow("udp") << int(Transport::Udp);
    QTest::newRow("tcp") << int(Transport::Tcp);
}

void SipUaSipp::weCallSippOverIpv6()
{
    QFETCH(int, transport);
    const Transport t = static_cast<Transport>(transport);
    SippPeer sipp;
    START_SIPP_WITH(sipp, kAnswer, QString(),
        t == Transport::Tcp ? QStringLiteral("t1") : QStringLiteral("u1"), true, QStringList());
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, t, port, true));
    const int cid = placeCall(ua, port, sipp.port(), t == Transport::Tcp ? "tcp" : nullptr, true);
    QVERIFY(cid > 0);
    EventPtr answered = waitForEvent(ua, EventType::CallAnswered);
    VERIFY_SIPP(answered, sipp);
    // Our Contact names our IPv6 address, in brackets.
    osip_contact_t *contact = nullptr;
    QVERIFY(osip_message_get_contact(answered->request.get(), 0, &contact) >= 0 && contact);
    QCOMPARE(QByteArray(contact->url->host), QByteArray("::1"));
    ua.lock();
    osip_message_t *ack = nullptr;
    QCOMPARE(ua.callBuildAck(answered->did, &ack), 0);
    QCOMPARE(ua.callSendAck(answered->did, ack), 0);
    QCOMPARE(ua.callTerminate(cid, answered->did), 0);
    ua.unlock();
    QVERIFY(waitForEvent(ua, EventType::CallReleased));
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::callsCompleteUnderRandomLoss()
{
    // sipp calls us and drops a fifth of what it gets and sends, at random; every call must
    // still be set up and torn down, by retransmission on both sides.
    constexpr int kCalls = 12;
    UserAgent ua;
    std::mutex mutex;
    std::map<std::string, int> sent; // message bytes -> times sent
    ua.setSendObserver([&](const std::string &bytes, const std::string &, int) {
        std::lock_guard<std::mutex> g(mutex);
        ++sent[bytes];
    });
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    SippPeer sipp;
    START_SIPP_WITH(sipp, kLossyCall, QStringLiteral("127.0.0.1:%1").arg(port),
        QStringLiteral("u1"), false,
        (QStringList { QStringLiteral("-lost"), QStringLiteral("20"), QStringLiteral("-m"),
            QString::number(kCalls), QStringLiteral("-r"), QStringLiteral("2"),
            QStringLiteral("-max_retrans"), QStringLiteral("20"), QStringLiteral("-timeout"),
            QStringLiteral("50") }));
    // Answer every call; sipp hangs up each one itself.
    int answered = 0;
    int closed = 0;
    std::set<std::string> open;
    QElapsedTimer t;
    t.start();
    while (closed < kCalls && t.elapsed() < 55000) {
        EventPtr e = ua.pollEvent(50);
        if (!e)
            continue;
        if (e->type == EventType::CallIncoming) {
            ua.lock();
            osip_message_t *ok = nullptr;
            if (ua.callBuildAnswer(e->tid, 200, &ok) == 0) {
                addSdp(ok);
                if (ua.callSendAnswer(e->tid, 200, ok) == 0)
                    ++answered;
            }
            ua.unlock();
            open.insert(e->request->call_id->number);
        } else if (e->type == EventType::CallClosed) {
            ++closed;
            open.erase(e->request->call_id->number);
        }
    }
    for (const std::string &id : open)
        qWarning("call %s was never closed", id.c_str());
    VERIFY_SIPP(closed == kCalls, sipp);
    // A repeated INVITE is never taken for a new call.
    QCOMPARE(answered, kCalls);
    SIPP_SUCCEEDED(sipp);
    int repeated = 0;
    {
        std::lock_guard<std::mutex> g(mutex);
        for (const auto &entry : sent)
            repeated += entry.second - 1;
    }
    QVERIFY2(repeated > 0, "nothing of ours was ever sent again");
}

void SipUaSipp::weCallSippBusy()
{
    SippPeer sipp;
    START_SIPP(sipp, kBusy, QString(), QStringLiteral("u1"));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    const int cid = placeCall(ua, port, sipp.port(), nullptr);
    EventPtr failed = waitForEvent(ua, EventType::CallRequestFailed);
    VERIFY_SIPP(failed, sipp);
    QCOMPARE(failed->response->status_code, 486);
    QCOMPARE(failed->cid, cid);
    QVERIFY(waitForEvent(ua, EventType::CallReleased));
    // sipp succeeds only when our transaction sent the ACK for the 486.
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::lateAnswerAndByeFromCallee()
{
    SippPeer sipp;
    START_SIPP(sipp, kLateAnswer, QString(), QStringLiteral("u1"));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    const int cid = placeCall(ua, port, sipp.port(), nullptr);
    QVERIFY(cid > 0);
    EventPtr answered = waitForEvent(ua, EventType::CallAnswered);
    VERIFY_SIPP(answered, sipp);
    ua.lock();
    osip_message_t *ack = nullptr;
    ua.callBuildAck(answered->did, &ack);
    ua.callSendAck(answered->did, ack);
    ua.unlock();
    EventPtr closed = waitForEvent(ua, EventType::CallClosed);
    VERIFY_SIPP(closed, sipp);
    QCOMPARE(closed->cid, cid);
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::digestRegistrationRefreshAndRemoval()
{
    SippPeer sipp;
    START_SIPP(sipp, kDigestRegister, QString(), QStringLiteral("u1"));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    const std::string registrar = "sip:127.0.0.1:" + std::to_string(sipp.port());
    ua.lock();
    QCOMPARE(ua.addAuthenticationInfo("alice", "alice", "s3cret", std::string(), "127.0.0.1"), 0);
    osip_message_t *reg = nullptr;
    const int rid
        = ua.registerBuildInitial("<sip:alice@127.0.0.1>", registrar, std::string(), 600, &reg);
    QVERIFY(rid > 0);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    EventPtr ok = waitForEvent(ua, EventType::RegistrationOk);
    VERIFY_SIPP(ok, sipp);
    QCOMPARE(ok->rid, rid);
    // The refresh is sent by itself (granted 4 s) and answers the challenge again.
    EventPtr refreshed = waitForEvent(ua, EventType::RegistrationOk);
    VERIFY_SIPP(refreshed, sipp);
    ua.lock();
    QCOMPARE(ua.registerBuild(rid, 0, &reg), 0);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    EventPtr removed = waitForEvent(ua, EventType::RegistrationOk);
    VERIFY_SIPP(removed, sipp);
    QCOMPARE(removed->response->status_code, 200);
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::foreignChallengeNotAnswered()
{
    SippPeer sipp;
    START_SIPP(sipp, kForeignChallenge, QString(), QStringLiteral("u1"));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    ua.lock();
    // Credentials for another registrar: the challenge from 127.0.0.1 is not theirs.
    ua.addAuthenticationInfo("alice", "alice", "s3cret", std::string(), "192.0.2.7");
    osip_message_t *reg = nullptr;
    const int rid = ua.registerBuildInitial("<sip:alice@127.0.0.1>",
        "sip:127.0.0.1:" + std::to_string(sipp.port()), std::string(), 600, &reg);
    QCOMPARE(ua.registerSend(rid, reg), 0);
    ua.unlock();
    EventPtr failed = waitForEvent(ua, EventType::RegistrationFailed);
    VERIFY_SIPP(failed, sipp);
    QCOMPARE(failed->response->status_code, 401);
    // Same Call-ID as the REGISTER, so sipp takes it as the next step of its one call.
    ua.lock();
    osip_message_t *options = nullptr;
    QCOMPARE(ua.messageBuildRequest(&options, "OPTIONS",
                 "<sip:alice@127.0.0.1:" + std::to_string(sipp.port()) + '>',
                 "<sip:alice@127.0.0.1>", std::string()),
        0);
    osip_free(options->call_id->number);
    options->call_id->number = osip_strdup(failed->request->call_id->number);
    QVERIFY(ua.messageSendRequest(options) > 0);
    ua.unlock();
    VERIFY_SIPP(waitForEvent(ua, EventType::RequestAnswered), sipp);
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::proxyChallengeOnInvite()
{
    SippPeer sipp;
    START_SIPP(sipp, kProxyAuthInvite, QString(), QStringLiteral("u1"));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    ua.lock();
    ua.addAuthenticationInfo("alice", "alice", "s3cret", "proxy.test", "127.0.0.1");
    ua.unlock();
    const int cid = placeCall(ua, port, sipp.port(), nullptr);
    std::vector<EventType> seen;
    EventPtr answered = waitForEvent(ua, EventType::CallAnswered, &seen);
    VERIFY_SIPP(answered, sipp);
    // The 407 was answered by the stack, not reported as a failure of the call.
    QVERIFY(std::find(seen.begin(), seen.end(), EventType::CallRequestFailed) == seen.end());
    ua.lock();
    osip_message_t *ack = nullptr;
    ua.callBuildAck(answered->did, &ack);
    ua.callSendAck(answered->did, ack);
    ua.unlock();
    QTest::qWait(100);
    ua.lock();
    QCOMPARE(ua.callTerminate(cid, answered->did), 0);
    ua.unlock();
    QVERIFY(waitForEvent(ua, EventType::CallReleased));
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::sippCallsUsWithReinvite_data()
{
    QTest::addColumn<int>("transport");
    QTest::newRow("udp") << int(Transport::Udp);
    QTest::newRow("tcp") << int(Transport::Tcp);
}

void SipUaSipp::sippCallsUsWithReinvite()
{
    QFETCH(int, transport);
    const Transport t = static_cast<Transport>(transport);
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, t, port));
    SippPeer sipp;
    START_SIPP(sipp, kCallUs, QStringLiteral("127.0.0.1:%1").arg(port),
        t == Transport::Tcp ? QStringLiteral("t1") : QStringLiteral("u1"));
    EventPtr in = waitForEvent(ua, EventType::CallIncoming);
    VERIFY_SIPP(in, sipp);
    ua.lock();
    QCOMPARE(ua.callSendAnswer(in->tid, 180, nullptr), 0);
    osip_message_t *ok = nullptr;
    QCOMPARE(ua.callBuildAnswer(in->tid, 200, &ok), 0);
    addSdp(ok);
    QCOMPARE(ua.callSendAnswer(in->tid, 200, ok), 0);
    ua.unlock();
    EventPtr ack = waitForEvent(ua, EventType::CallAck);
    VERIFY_SIPP(ack, sipp);
    QCOMPARE(ack->did, in->did);
    EventPtr re = waitForEvent(ua, EventType::CallReinvite);
    VERIFY_SIPP(re, sipp);
    QCOMPARE(re->did, in->did);
    ua.lock();
    osip_message_t *reok = nullptr;
    QCOMPARE(ua.callBuildAnswer(re->tid, 200, &reok), 0);
    addSdp(reok);
    QCOMPARE(ua.callSendAnswer(re->tid, 200, reok), 0);
    ua.unlock();
    VERIFY_SIPP(waitForEvent(ua, EventType::CallAck), sipp);
    EventPtr closed = waitForEvent(ua, EventType::CallClosed);
    VERIFY_SIPP(closed, sipp);
    QCOMPARE(closed->did, in->did);
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::sippCancelsUs()
{
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    SippPeer sipp;
    START_SIPP(sipp, kCancelUs, QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("u1"));
    EventPtr in = waitForEvent(ua, EventType::CallIncoming);
    VERIFY_SIPP(in, sipp);
    ua.lock();
    QCOMPARE(ua.callSendAnswer(in->tid, 180, nullptr), 0);
    ua.unlock();
    EventPtr cancelled = waitForEvent(ua, EventType::CallCancelled);
    VERIFY_SIPP(cancelled, sipp);
    QCOMPARE(cancelled->cid, in->cid);
    SIPP_SUCCEEDED(sipp);
}

void SipUaSipp::lateAckAccepted()
{
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, Transport::Udp, port));
    SippPeer sipp;
    START_SIPP(sipp, kLateAck, QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("u1"));
    EventPtr in = waitForEvent(ua, EventType::CallIncoming);
    VERIFY_SIPP(in, sipp);
    ua.lock();
    osip_message_t *ok = nullptr;
    QCOMPARE(ua.callBuildAnswer(in->tid, 200, &ok), 0);
    addSdp(ok);
    QCOMPARE(ua.callSendAnswer(in->tid, 200, ok), 0);
    ua.unlock();
    VERIFY_SIPP(waitForEvent(ua, EventType::CallAck), sipp);
    VERIFY_SIPP(waitForEvent(ua, EventType::CallClosed), sipp);
    SIPP_SUCCEEDED(sipp);
}

QTEST_GUILESS_MAIN(SipUaSipp)
#include "test_sipua_sipp.moc"
