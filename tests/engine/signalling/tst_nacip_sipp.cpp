// The SIP agent against sipp on loopback: registration with a digest challenge, refresh and
// un-registration; calls out (ringing, answer, ACK, BYE; busy, decline and other refusals;
// CANCEL; an answer without a usable codec) and calls in (take, re-INVITE, BYE; an INVITE
// without SDP; a second caller while in a call; re-INVITEs refused when switched off).
#include <QUdpSocket>
#include <QtTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"
#include "engine/signalling/nacip.h"
#include "tests/engine/signalling/g711record.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

using tk::test::SippPeer;

namespace {

#define REPLY_HEADERS                                                                              \
    "[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n"     \
    "[last_CSeq:]\nContact: <sip:[local_ip]:[local_port];transport=[transport]>\n"

#define SDP_WITH(port, fmt, map)                                                                   \
    "v=0\no=peer 1 1 IN IP[local_ip_type] [local_ip]\ns=-\nc=IN IP[media_ip_type] [media_ip]\n"    \
    "t=0 0\nm=audio " port " RTP/AVP " fmt "\n" map

#define SDP_PCMU SDP_WITH("[media_port]", "0", "a=rtpmap:0 PCMU/8000\n")

#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"

// ---- sipp answering our calls

const char kAnswer[] = XML_HEAD
    "<recv request=\"INVITE\" crlf=\"true\"/>\n"
    "<send><![CDATA[\nSIP/2.0 180 Ringing\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
    "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_PCMU "]]></send>\n"
    "<recv request=\"ACK\" crlf=\"true\"/>\n"
    "<recv request=\"BYE\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

// An answer with the given formats and rtpmap lines.
#define ANSWER_IN(fmt, map)                                                                        \
    XML_HEAD "<recv request=\"INVITE\" crlf=\"true\"/>\n"                                          \
             "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS                     \
             "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_WITH(                  \
                 "[media_port]", fmt, map) "]]></send>\n"                                          \
                                           "<recv request=\"ACK\" crlf=\"true\"/>\n"               \
                                           "<recv request=\"BYE\"/>\n"                             \
                                           "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS       \
                                           "Content-Length: 0\n\n]]></send>\n"                     \
                                           "</scenario>\n"

// The INVITE must carry our session-timer interval; the 200 says it supports timers too.
const char kAnswerTimer[] = XML_HEAD
    "<recv request=\"INVITE\" crlf=\"true\"><action>"
    "<ereg regexp=\"Session-Expires: 90\" search_in=\"msg\" check_it=\"true\" assign_to=\"se\"/>"
    "<ereg regexp=\"Supported:.*timer\" search_in=\"msg\" check_it=\"true\" assign_to=\"su\"/>"
    "</action></recv>\n"
    "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
    "X-Seen: [$se] [$su]\nContent-Type: application/sdp\nContent-Length: [len]\n\n" SDP_PCMU
    "]]></send>\n"
    "<recv request=\"ACK\" crlf=\"true\"/>\n"
    "<recv request=\"BYE\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

// A refusal with the given status line; sipp waits for the ACK of it.
// The ACK of a refused INVITE must carry the headers every request carries (RFC 3261 8.1.1):
// a missing one fails the scenario.
#define ACK_HEADERS_CHECKED                                                                        \
    "<ereg regexp=\"[0-9]+\" search_in=\"hdr\" header=\"Max-Forwards:\" check_it=\"true\" "        \
    "assign_to=\"hops\"/>"                                                                         \
    "<ereg regexp=\"[^ ].*\" search_in=\"hdr\" header=\"User-Agent:\" check_it=\"true\" "          \
    "assign_to=\"agent\"/>"                                                                        \
    "<log message=\"ACK hops [$hops] agent [$agent]\"/>"

#define REFUSE(statusLine)                                                                         \
    XML_HEAD "<recv request=\"INVITE\" crlf=\"true\"/>\n"                                          \
             "<send><![CDATA[\nSIP/2.0 " statusLine "\n" REPLY_HEADERS                             \
             "Content-Length: 0\n\n]]></send>\n"                                                   \
             "<recv request=\"ACK\"><action>" ACK_HEADERS_CHECKED "</action></recv>\n"             \
             "</scenario>\n"

// The 200 offers only GSM: we acknowledge it and end the call at once.
const char kAnswerGsmOnly[]
    = XML_HEAD "<recv request=\"INVITE\"/>\n"
               "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
               "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_WITH("[media_port]",
                   "3", "a=rtpmap:3 GSM/8000\n") "]]></send>\n"
                                                 "<recv request=\"ACK\"/>\n"
                                                 "<recv request=\"BYE\"/>\n"
                                                 "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
                                                 "Content-Length: 0\n\n]]></send>\n"
                                                 "</scenario>\n";

// Rings and waits for our CANCEL.
const char kRingCancel[] = XML_HEAD
    "<recv request=\"INVITE\"/>\n"
    "<send><![CDATA[\nSIP/2.0 180 Ringing\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
    "<recv request=\"CANCEL\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "Content-Length: 0\n\n]]></send>\n"
    "<send><![CDATA[\nSIP/2.0 487 Request Terminated\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\nCSeq: [cseq] INVITE\n"
    "Content-Length: 0\n\n]]></send>\n"
    "<recv request=\"ACK\"/>\n"
    "</scenario>\n";

// ---- sipp as registrar

#define REG_OK(expires, extra)                                                                     \
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"                                 \
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n" extra            \
    "Contact: <sip:alice@127.0.0.1>;expires=" expires "\nContent-Length: 0\n\n]]></send>\n"

const char kRegistrar[]
    = XML_HEAD "<recv request=\"REGISTER\"/>\n"
               "<send><![CDATA[\nSIP/2.0 401 Unauthorized\n[last_Via:]\n[last_From:]\n"
               "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
               "WWW-Authenticate: Digest realm=\"sipp.test\", nonce=\"4e6f6e6365\", qop=\"auth\", "
               "algorithm=MD5\nContent-Length: 0\n\n]]></send>\n"
               "<recv request=\"REGISTER\"><action>"
               "<verifyauth assign_to=\"ok1\" username=\"alice\" password=\"s3cret\"/>"
               "</action></recv>\n"
               "<nop test=\"ok1\" next=\"good1\"/>\n"
               "<recv request=\"NEVER\" timeout=\"100\"/>\n"
               "<label id=\"good1\"/>\n" REG_OK("600", "")
    // The second Register refreshes the same registration.
    "<recv request=\"REGISTER\"><action>"
    "<ereg regexp=\"Expires: 600\" search_in=\"msg\" check_it=\"true\" assign_to=\"r\"/>"
    "<verifyauth assign_to=\"ok2\" username=\"alice\" password=\"s3cret\"/>"
    "</action></recv>\n"
    "<nop test=\"ok2\" next=\"good2\"/>\n"
    "<recv request=\"NEVER\" timeout=\"100\"/>\n"
    "<label id=\"good2\"/>\n" REG_OK("600", "X-Seen: [$r]\n")
    // ConnectOff un-registers.
    "<recv request=\"REGISTER\"><action>"
    "<ereg regexp=\"Expires: 0\" search_in=\"msg\" check_it=\"true\" assign_to=\"u\"/>"
    "</action></recv>\n" REG_OK("0", "X-Seen: [$u]\n") "</scenario>\n";

// Each registration (one per account, each its own Call-ID) is taken and later ended.
const char kRegistrarPlain[] = XML_HEAD "<recv request=\"REGISTER\"/>\n" REG_OK(
    "600", "") "<recv request=\"REGISTER\"><action>"
               "<ereg regexp=\"Expires: 0\" search_in=\"msg\" check_it=\"true\" assign_to=\"u\"/>"
               "</action></recv>\n" REG_OK("0", "X-Seen: [$u]\n") "</scenario>\n";

const char kRegistrarRefuses[]
    = XML_HEAD "<recv request=\"REGISTER\"/>\n"
               "<send><![CDATA[\nSIP/2.0 403 Forbidden\n[last_Via:]\n[last_From:]\n"
               "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
               "Content-Length: 0\n\n]]></send>\n"
               "</scenario>\n";

// ---- sipp calling us

#define UAC_INVITE(cseq, sdp)                                                                      \
    "<send retrans=\"500\"><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"    \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: \"Studio B\" <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"      \
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: " cseq " INVITE\n"   \
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"        \
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" sdp "]]></send>\n"

#define UAC_IN_DIALOG(method, cseq)                                                                \
    "<send><![CDATA[\n" method " [next_url] SIP/2.0\n"                                             \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"                   \
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"          \
    "CSeq: " cseq " " method "\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"

#define UAC_REINVITE(cseq, sdp)                                                                    \
    "<send retrans=\"500\"><![CDATA[\nINVITE [next_url] SIP/2.0\n"                                 \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"                   \
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"          \
    "CSeq: " cseq " INVITE\nContact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\n"   \
    "Max-Forwards: 70\nContent-Type: application/sdp\nContent-Length: [len]\n\n" sdp               \
    "]]></send>\n"

#define UAC_BYE(cseq)                                                                              \
    "<send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n"                                    \
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"                           \
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"                   \
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"          \
    "CSeq: " cseq " BYE\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"                      \
    "<recv response=\"200\"/>\n"

// A call to us in PCMA (after a GSM entry): we take it, the caller moves its media to port
// 40404 by re-INVITE, waits a moment (the test places a second call meanwhile) and hangs up.
const char kCallUs[] = XML_HEAD UAC_INVITE("1",
    SDP_WITH("[media_port]", "3 8",
        "a=rtpmap:3 GSM/8000\na=rtpmap:8 PCMA/8000\n")) "<recv response=\"100\" "
                                                        "optional=\"true\"/>\n"
                                                        "<recv response=\"180\"/>\n"
                                                        "<recv response=\"200\" "
                                                        "rrs=\"true\"/>\n" UAC_IN_DIALOG("ACK",
                                                            "1") "<pause "
                                                                 "milliseconds=\"300\"/"
                                                                 ">\n" UAC_REINVITE("2",
                                                                     SDP_WITH("40404", "8",
                                                                         "a=rtpmap:8 "
                                                                         "PCMA/8000\n")) "<recv"
                                                                                         " resp"
                                                                                         "onse="
                                                                                         "\"100"
                                                                                         "\" "
                                                                                         "optio"
                                                                                         "nal="
                                                                                         "\"tru"
                                                                                         "e\"/"
                                                                                         ">\n"
                                                                                         "<recv"
                                                                                         " resp"
                                                                                         "onse="
                                                                                         "\"200"
                                                                                         "\"/"
                                                                                         ">"
                                                                                         "\n" UAC_IN_DIALOG(
                                                                                             "A"
                                                                                             "C"
                                                                                             "K",
                                                                                             "2") "<recv request=\"OPTIONS\" timeout=\"20000\"/>\n"
                                                                                                  "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n"
                                                                                                  "[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n" UAC_BYE(
                                                                                                      "3") "</scenario>\n";

// A second caller while we are in a call: refused busy.
const char kCallBusy[] = XML_HEAD UAC_INVITE("1",
    SDP_PCMU) "<recv response=\"100\" optional=\"true\"/>\n"
              "<recv response=\"486\"/>\n"
              "<send><![CDATA[\nACK sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n[last_Via:]\n"
              "From: \"Studio B\" "
              "<sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
              "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
              "CSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
              "</scenario>\n";

// An INVITE without SDP: after the 180 the final answer comes at once.
const char kCallNoSdp[] = XML_HEAD
    "<send retrans=\"500\"><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Content-Length: 0\n\n]]></send>\n"
    "<recv response=\"100\" optional=\"true\"/>\n"
    "<recv response=\"180\"/>\n"
    "<recv response=\"488\" timeout=\"5000\"/>\n"
    "<send><![CDATA[\nACK sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n[last_Via:]\n"
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
    "CSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

// A call we take; its re-INVITE is refused (re-INVITEs switched off); we hang up.
const char kCallReinviteRefused[] = XML_HEAD UAC_INVITE("1",
    SDP_PCMU) "<recv response=\"100\" optional=\"true\"/>\n"
              "<recv response=\"180\"/>\n"
              "<recv response=\"200\" rrs=\"true\"/>\n" UAC_IN_DIALOG(
                  "ACK", "1") "<pause milliseconds=\"200\"/>\n" UAC_REINVITE("2",
                  SDP_WITH("40404", "0",
                      "a=rtpmap:0 PCMU/8000\n")) "<recv response=\"100\" optional=\"true\"/>\n"
                                                 "<recv response=\"603\"/>\n" UAC_IN_DIALOG(
                                                     "ACK", "2") "<recv request=\"BYE\"/>\n"
                                                                 "<send><![CDATA[\nSIP/2.0 200 "
                                                                 "OK\n[last_Via:]\n[last_From:]\n["
                                                                 "last_To:]\n[last_Call-ID:]\n"
                                                                 "[last_CSeq:]\nContent-Length: "
                                                                 "0\n\n]]></send>\n"
                                                                 "</scenario>\n";

// OPTIONS outside any call, answered 200 by the agent itself.
const char kOptionsUs[] = XML_HEAD
    "<send retrans=\"500\"><![CDATA[\nOPTIONS sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 OPTIONS\n"
    "Max-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
    "<recv response=\"200\"/>\n"
    "</scenario>\n";

// A call we decline.
#define DECLINED_CALL(sdp)                                                                         \
    XML_HEAD UAC_INVITE("1", sdp) "<recv response=\"100\" optional=\"true\"/>\n"                   \
                                  "<recv response=\"180\"/>\n"                                     \
                                  "<recv response=\"603\"/>\n"                                     \
                                  "<send><![CDATA[\nACK sip:[service]@[remote_ip]:[remote_port] "  \
                                  "SIP/2.0\n[last_Via:]\nFrom: \"Studio B\" "                      \
                                  "<sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_"    \
                                  "number]\nTo: <sip:[service]@[remote_ip]:[remote_port]>[peer_"   \
                                  "tag_param]\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: "    \
                                  "70\nContent-Length: 0\n\n]]></send>\n"                          \
                                  "</scenario>\n"

const char kCallDeclined[] = DECLINED_CALL(SDP_PCMU);

// Duplicated streams: two audio lines, the second with its own address.
const char kCallTwoStreams[] = DECLINED_CALL(SDP_WITH("40010", "0",
    "a=rtpmap:0 PCMU/8000\nm=audio 40012 RTP/AVP 0\nc=IN IP4 127.0.0.2\n"
    "a=rtpmap:0 PCMU/8000\nm=video 40014 RTP/AVP 96\n"));

// The engine record of one agent: PCMU at 8 kHz mono on loopback.
struct Agent
{
    explicit Agent(const QByteArray &destination, const QByteArray &user = QByteArray(),
        const QByteArray &password = QByteArray())
        : dest(destination)
        , userName(user)
        , pass(password)
    {
        resetToG711SipRecord(rec);
        rec.destination = dest.constData();
        rec.userName = userName.isEmpty() ? nullptr : userName.constData();
        rec.password = pass.isEmpty() ? nullptr : pass.constData();
        rec.localAddress = "127.0.0.1";
        // No display name: sipp cannot route in-dialog requests to a Contact that has one.
        rec.sourcePaths[0].port = 5004;
        n = std::make_unique<NACIP>(&rec);
    }

    // Polls until the call event `code` arrives; the events seen are collected. False on
    // time-out.
    bool waitFor(int code, int *statusOut = nullptr, int timeoutMs = 15000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            char name[256], text[256], user[256];
            const int word = n->GetStatus(name, text, user);
            if (word == -1) {
                QThread::msleep(10); // no event loop: sipp stays unreaped until waitSucceeded
                continue;
            }
            const int c = int16_t(word & 0xFFFF);
            const int status = word >> 16;
            seen.push_back(c);
            if (c == code) {
                if (statusOut)
                    *statusOut = status;
                return true;
            }
        }
        return false;
    }

    QString seenText() const
    {
        QStringList l;
        for (int c : seen)
            l << QString::number(c);
        return l.join(QLatin1Char(','));
    }

    QByteArray dest, userName, pass;
    initlive rec;
    std::unique_ptr<NACIP> n;
    std::vector<int> seen;
};

QString at(const SippPeer &p)
{
    return QStringLiteral("127.0.0.1:%1").arg(p.port());
}

QByteArray diag(const SippPeer &p, const Agent &a)
{
    return "events " + a.seenText().toUtf8() + "\n" + p.diagnostics();
}

} // namespace

#define START_SIPP(peer, xml, remote)                                                              \
    do {                                                                                           \
        QString why;                                                                               \
        if (!(peer).start(QByteArray(xml), remote, {}, &why)) {                                    \
            if (!tk::test::inCi() && why.contains(QLatin1String("missing")))                       \
                QSKIP(qPrintable(why));                                                            \
            QFAIL(qPrintable(why));                                                                \
        }                                                                                          \
    } while (0)

// A calling sipp that could not bind one of its media ports ends before it sends anything:
// it is started again. Returns once its first request went out.
bool startCaller(SippPeer &peer, const char *xml, const QString &remote, QString *why)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!peer.start(QByteArray(xml), remote, {}, why))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            const QByteArray d = peer.diagnostics();
            if (d.contains("message sent"))
                return true;
            if (d.contains("Unable to bind"))
                break;
            QThread::msleep(20);
        }
        if (!peer.diagnostics().contains("Unable to bind"))
            return true; // slow, not failed: the test's own waits decide
        peer.stop();
    }
    *why = QStringLiteral("sipp could not bind its ports: ")
        + QString::fromLocal8Bit(peer.diagnostics());
    return false;
}

#define START_CALLER(peer, xml, remote)                                                            \
    do {                                                                                           \
        QString why;                                                                               \
        if (!startCaller(peer, xml, remote, &why)) {                                               \
            if (!tk::test::inCi() && why.contains(QLatin1String("missing")))                       \
                QSKIP(qPrintable(why));                                                            \
            QFAIL(qPrintable(why));                                                                \
        }                                                                                          \
    } while (0)

// QtTest cuts long messages: on failure the peer's log goes out as plain lines.
#define CHECK_PEER(cond, peer, agent)                                                              \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            qInfo().noquote() << diag(peer, agent);                                                \
            QFAIL(#cond);                                                                          \
        }                                                                                          \
    } while (0)

class TestNacipSipp : public QObject
{
    Q_OBJECT

private slots:
    void registerRefreshUnregister();
    void registrationRefused();
    void twoAccountsUnregisterOnConnectOff();
    void callOutAnsweredAndHungUp();
    void callOutWithSessionTimer();
    void callOutAnsweredInAnotherFormat_data();
    void callOutAnsweredInAnotherFormat();
    void callOutRefused_data();
    void callOutRefused();
    void callOutCancelled();
    void callOutWaitsForStunOffThread();
    void callOutAnswerWithoutCodec();
    void callInTakeReinviteBusyBye();
    void callInWithoutSdp();
    void callInReinviteRefused();
    void optionsOutsideCall();
    void callInTwoStreams();
    void callInDeclined_data();
    void callInDeclined();
};

void TestNacipSipp::registerRefreshUnregister()
{
    SippPeer registrar;
    START_SIPP(registrar, kRegistrar, QString());
    Agent a("studio@127.0.0.1:" + QByteArray::number(registrar.port()), "alice", "s3cret");
    QCOMPARE(a.n->Register(), 0);
    QCOMPARE(a.n->registration(), 1);
    int status = 0;
    CHECK_PEER(a.waitFor(0, &status), registrar, a);
    QCOMPARE(status, 200);
    QCOMPARE(a.n->registration(), 2);
    // A second Register refreshes account 0 only.
    QCOMPARE(a.n->Register(), 0);
    CHECK_PEER(a.waitFor(0, &status), registrar, a);
    QElapsedTimer t;
    t.start();
    QCOMPARE(a.n->ConnectOff(), 0);
    QVERIFY(t.elapsed() < 10000); // returns on the answer, well before any time-out
    QVERIFY(!a.n->isInitialised());
    QCOMPARE(a.n->registration(), 0);
    CHECK_PEER(registrar.waitSucceeded(), registrar, a);
}

void TestNacipSipp::registrationRefused()
{
    SippPeer registrar;
    START_SIPP(registrar, kRegistrarRefuses, QString());
    Agent a("studio@127.0.0.1:" + QByteArray::number(registrar.port()), "alice", "s3cret");
    QCOMPARE(a.n->Register(), 0);
    int status = 0;
    CHECK_PEER(a.waitFor(1, &status), registrar, a);
    QCOMPARE(status, 403);
    CHECK_PEER(registrar.waitSucceeded(), registrar, a);
    a.n->ConnectOff();
}

void TestNacipSipp::twoAccountsUnregisterOnConnectOff()
{
    SippPeer registrar;
    {
        QString why;
        if (!registrar.start(QByteArray(kRegistrarPlain), QString(),
                { QStringLiteral("-m"), QStringLiteral("2") }, &why)) {
            if (!tk::test::inCi() && why.contains(QLatin1String("missing")))
                QSKIP(qPrintable(why));
            QFAIL(qPrintable(why));
        }
    }
    const QByteArray hostPort = "127.0.0.1:" + QByteArray::number(registrar.port());
    const QByteArray second = "x," + hostPort + ",y,bob@127.0.0.1,pw2";
    const char *const accounts[] = { second.constData() };
    Agent a("studio@" + hostPort, "alice", "pw1");
    a.rec.accounts = accounts;
    a.rec.accountCount = 1;
    a.n = std::make_unique<NACIP>(&a.rec);
    QCOMPARE(a.n->accountCount(), 2);
    QCOMPARE(a.n->Register(), 0);
    QCOMPARE(QByteArray(a.n->account(1).registrar), "sip:" + hostPort);
    QCOMPARE(QByteArray(a.n->account(1).route), "<sip:" + hostPort + ";lr>");
    CHECK_PEER(a.waitFor(0), registrar, a);
    CHECK_PEER(a.waitFor(0), registrar, a);
    QCOMPARE(a.n->registration(), 2);
    QCOMPARE(a.n->ConnectOff(), 0);
    QCOMPARE(a.n->registration(), 0);
    // Both un-REGISTERs were answered before ConnectOff returned.
    CHECK_PEER(registrar.waitSucceeded(5000), registrar, a);
}

void TestNacipSipp::callOutAnsweredAndHungUp()
{
    SippPeer callee;
    START_SIPP(callee, kAnswer, QString());
    Agent a(at(callee).toUtf8());
    QCOMPARE(a.n->Connect(), 0);
    QVERIFY(a.n->isInCall());
    // A direct call: the URI names no user, the route carries the port.
    QCOMPARE(QByteArray(a.n->requestURI()), QByteArray("sip:anonymous@127.0.0.1"));
    int status = 0;
    CHECK_PEER(a.waitFor(6, &status), callee, a);
    QCOMPARE(status, 180);
    CHECK_PEER(a.waitFor(7, &status), callee, a);
    QCOMPARE(status, 200);
    const RtpPath *paths = a.n->destinations();
    QCOMPARE(QByteArray(paths[0].address), QByteArray("127.0.0.1"));
    QVERIFY(paths[0].port > 0);
    QCOMPARE(paths[1].port, 0);
    QCOMPARE(QByteArray(a.n->negotiated().encoding), QByteArray("PCMU"));
    // Our receive format follows what we wrote in the offer.
    QCOMPARE(a.rec.incomingCodec, Codec::G711U);
    // The offer carried our address and the SDP session name.
    QVERIFY(QByteArray(a.n->lastSdp()).contains("c=IN IP4 127.0.0.1\r\n"));
    a.n->CallOff();
    QVERIFY(!a.n->isInCall());
    CHECK_PEER(callee.waitSucceeded(), callee, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callOutAnsweredInAnotherFormat_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<int>("sentCodec");
    QTest::addColumn<QByteArray>("received");
    // Our G.722 offer also lists PCMA and PCMU.
    QTest::newRow("answered in PCMA") << QByteArray(ANSWER_IN("8", "a=rtpmap:8 PCMA/8000\n"))
                                      << int(Codec::G711A) << QByteArray("PCMA");
    QTest::newRow("answered in PCMU, then PCMA")
        << QByteArray(ANSWER_IN("0 8", "a=rtpmap:0 PCMU/8000\na=rtpmap:8 PCMA/8000\n"))
        << int(Codec::G711U) << QByteArray("PCMU");
    // An answer that keeps our format, in any place of its list, leaves the encoder as it is.
    QTest::newRow("answered in PCMA, then G.722")
        << QByteArray(ANSWER_IN("8 9", "a=rtpmap:8 PCMA/8000\na=rtpmap:9 G722/8000\n"))
        << int(Codec::G722) << QByteArray("PCMA");
}

// The offerer sends in a format the answer carries (RFC 3264 6.1): an answer without our own
// format moves the encoder to the one it answered on; the controller restarts it on event 7.
void TestNacipSipp::callOutAnsweredInAnotherFormat()
{
    QFETCH(QByteArray, scenario);
    QFETCH(int, sentCodec);
    QFETCH(QByteArray, received);
    SippPeer callee;
    START_SIPP(callee, scenario.constData(), QString());
    Agent a(at(callee).toUtf8());
    a.rec.codec = Codec::G722;
    a.rec.sampleRate = 48000;
    QCOMPARE(a.n->Connect(), 0);
    QVERIFY(QByteArray(a.n->lastSdp()).contains("m=audio 5004 RTP/AVP 9 8 0"));
    int status = 0;
    CHECK_PEER(a.waitFor(7, &status), callee, a);
    QCOMPARE(status, 200);
    QCOMPARE(QByteArray(a.n->negotiated().encoding), received);
    QCOMPARE(int(a.rec.codec), sentCodec);
    QCOMPARE(int(a.rec.channels), 1);
    a.n->CallOff();
    CHECK_PEER(callee.waitSucceeded(), callee, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callOutWithSessionTimer()
{
    SippPeer callee;
    START_SIPP(callee, kAnswerTimer, QString());
    Agent a(at(callee).toUtf8());
    a.n->setOption(LIBOPT_SESSION_TIMER, 90);
    QCOMPARE(a.n->Connect(), 0);
    CHECK_PEER(a.waitFor(7), callee, a);
    a.n->CallOff();
    CHECK_PEER(callee.waitSucceeded(), callee, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callOutRefused_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("status");
    QTest::newRow("busy") << QByteArray(REFUSE("486 Busy Here")) << 9 << 486;
    QTest::newRow("not found") << QByteArray(REFUSE("404 Not Found")) << 9 << 404;
    QTest::newRow("server error") << QByteArray(REFUSE("500 Server Internal Error")) << 10 << 500;
    QTest::newRow("decline") << QByteArray(REFUSE("603 Decline")) << 11 << 603;
}

void TestNacipSipp::callOutRefused()
{
    QFETCH(QByteArray, scenario);
    QFETCH(int, event);
    QFETCH(int, status);
    SippPeer callee;
    START_SIPP(callee, scenario, QString());
    Agent a(at(callee).toUtf8());
    QCOMPARE(a.n->Connect(), 0);
    int got = 0;
    CHECK_PEER(a.waitFor(event, &got), callee, a);
    QCOMPARE(got, status);
    // The refused call is over: a later caller would not be told we are busy.
    QVERIFY(!a.n->isInCall());
    CHECK_PEER(callee.waitSucceeded(), callee, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callOutCancelled()
{
    SippPeer callee;
    START_SIPP(callee, kRingCancel, QString());
    Agent a(at(callee).toUtf8());
    QCOMPARE(a.n->Connect(), 0);
    CHECK_PEER(a.waitFor(6), callee, a);
    a.n->CallOff();
    QVERIFY(!a.n->isInCall());
    CHECK_PEER(callee.waitSucceeded(), callee, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callOutWaitsForStunOffThread()
{
    // A STUN server that never answers: the NAT test runs its full course on its worker, the
    // caller's thread goes on at once, and the INVITE leaves when the test is over.
    QUdpSocket silent;
    QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
    const QByteArray stun = "127.0.0.1:" + QByteArray::number(silent.localPort());
    SippPeer callee;
    START_SIPP(callee, kAnswer, QString());
    Agent a(at(callee).toUtf8());
    qstrncpy(a.n->stunServer, stun.constData(), sizeof a.n->stunServer);
    QCOMPARE(a.n->Connect(), 0);
    QVERIFY(a.n->isInCall());
    QCOMPARE(a.n->callId, -1); // not sent yet: the public address is still being looked for
    CHECK_PEER(a.waitFor(7, nullptr, 30000), callee, a);
    QVERIFY(a.n->callId > 0);
    // Without an answer the local address stays in the offer.
    QVERIFY(QByteArray(a.n->lastSdp()).contains("c=IN IP4 127.0.0.1\r\n"));
    QVERIFY(QByteArray(a.n->lastSdp()).contains("m=audio 5004 "));
    a.n->CallOff();
    CHECK_PEER(callee.waitSucceeded(), callee, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callOutAnswerWithoutCodec()
{
    SippPeer callee;
    START_SIPP(callee, kAnswerGsmOnly, QString());
    Agent a(at(callee).toUtf8());
    QCOMPARE(a.n->Connect(), 0);
    int status = 0;
    CHECK_PEER(a.waitFor(CallEventAnswerNotAcceptable, &status), callee, a);
    QCOMPARE(status, 200);
    QVERIFY(!a.n->isInCall());
    // sipp saw the ACK and then our BYE.
    CHECK_PEER(callee.waitSucceeded(), callee, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callInTakeReinviteBusyBye()
{
    Agent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0); // no account: sets up the stack and listens
    const int port = a.n->listeningPort();
    QVERIFY(port > 0);
    SippPeer caller;
    START_CALLER(caller, kCallUs, QStringLiteral("127.0.0.1:%1").arg(port));

    int status = 0;
    CHECK_PEER(a.waitFor(2, &status), caller, a);
    QCOMPARE(QByteArray(a.n->negotiated().encoding), QByteArray("PCMA"));
    QCOMPARE(QByteArray(a.n->lastCallerUser()), QByteArray("sipp"));
    const RtpPath first = a.n->destinations()[0];
    QCOMPARE(QByteArray(first.address), QByteArray("127.0.0.1"));
    QVERIFY(first.port > 0 && first.port != 40404);
    // The caller's codec becomes ours (answer mode 2).
    QCOMPARE(a.rec.codec, Codec::G711A);

    char *remote = nullptr;
    const RtpPath *paths = a.n->TakeCall(&remote);
    QVERIFY(paths);
    QVERIFY(paths[0].port > 0);
    QCOMPARE(QByteArray(remote), QByteArray("127.0.0.1"));
    const QByteArray answerSdp(a.n->lastSdp());
    QVERIFY2(answerSdp.contains("m=audio 5004 RTP/AVP 8\r\n"), answerSdp.constData());
    CHECK_PEER(a.waitFor(12), caller, a);
    QVERIFY(a.n->isInCall());

    CHECK_PEER(a.waitFor(3, &status), caller, a);
    QCOMPARE(a.n->destinations()[0].port, 40404);
    QCOMPARE(a.n->destinations()[1].port, 0);
    // The re-INVITE was answered with the same description.
    QCOMPARE(QByteArray(a.n->lastSdp()), answerSdp);

    // A registration refresh during the call keeps the call's destinations and busy guard.
    QCOMPARE(a.n->Register(), 0);
    QCOMPARE(a.n->destinations()[0].port, 40404);
    QVERIFY(a.n->isInCall());

    SippPeer second;
    START_CALLER(second, kCallBusy, QStringLiteral("127.0.0.1:%1").arg(port));
    CHECK_PEER(a.waitFor(CallEventBusy, &status), second, a);
    CHECK_PEER(second.waitSucceeded(), second, a);
    QVERIFY(a.n->isInCall());
    QCOMPARE(a.n->destinations()[0].port, 40404);

    // An OPTIONS inside the call lets the caller hang up.
    {
        tk::sipua::UserAgent *ua = a.n->stack();
        ua->lock();
        osip_message_t *o = nullptr;
        const int rc = ua->callBuildRequest(a.n->dialogId, "OPTIONS", &o);
        if (rc == 0 && o)
            ua->callSendRequest(a.n->dialogId, o);
        ua->unlock();
        QCOMPARE(rc, 0);
    }
    CHECK_PEER(a.waitFor(21), caller, a);
    QVERIFY(!a.n->isInCall());
    CHECK_PEER(caller.waitSucceeded(), caller, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callInWithoutSdp()
{
    Agent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SippPeer caller;
    START_CALLER(caller, kCallNoSdp, QStringLiteral("127.0.0.1:%1").arg(a.n->listeningPort()));
    int status = 0;
    CHECK_PEER(a.waitFor(9, &status), caller, a);
    QCOMPARE(status, 400);
    QCOMPARE(a.n->dialogId, -1);
    QCOMPARE(a.n->inviteTransaction, -1);
    CHECK_PEER(caller.waitSucceeded(), caller, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callInReinviteRefused()
{
    Agent a("studio@127.0.0.1");
    a.n->setOption(LIBOPT_ACCEPT_REINVITE, 0);
    QCOMPARE(a.n->Register(), 0);
    SippPeer caller;
    START_SIPP(
        caller, kCallReinviteRefused, QStringLiteral("127.0.0.1:%1").arg(a.n->listeningPort()));
    CHECK_PEER(a.waitFor(2), caller, a);
    const int firstPort = a.n->destinations()[0].port;
    QVERIFY(a.n->TakeCall(nullptr));
    CHECK_PEER(a.waitFor(CallEventReinviteDeclined), caller, a);
    QCOMPARE(a.n->destinations()[0].port, firstPort);
    a.n->CallOff();
    CHECK_PEER(caller.waitSucceeded(), caller, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::optionsOutsideCall()
{
    Agent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SippPeer peer;
    START_CALLER(peer, kOptionsUs, QStringLiteral("127.0.0.1:%1").arg(a.n->listeningPort()));
    CHECK_PEER(a.waitFor(23), peer, a);
    CHECK_PEER(peer.waitSucceeded(), peer, a);
    QVERIFY(!a.n->isInCall());
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callInTwoStreams()
{
    Agent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SippPeer caller;
    START_CALLER(caller, kCallTwoStreams, QStringLiteral("127.0.0.1:%1").arg(a.n->listeningPort()));
    CHECK_PEER(a.waitFor(2), caller, a);
    const RtpPath *p = a.n->destinations();
    QCOMPARE(p[0].port, 40010);
    QCOMPARE(QByteArray(p[0].address), QByteArray("127.0.0.1"));
    QCOMPARE(p[1].port, 40012);
    QCOMPARE(QByteArray(p[1].address), QByteArray("127.0.0.2"));
    QCOMPARE(p[2].port, 0); // the video line is not an audio destination
    QVERIFY(a.n->CallDecline() >= 0);
    CHECK_PEER(caller.waitSucceeded(), caller, a);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TestNacipSipp::callInDeclined_data()
{
    QTest::addColumn<bool>("hangUp");
    QTest::newRow("decline") << false;
    QTest::newRow("hang up while ringing") << true;
}

void TestNacipSipp::callInDeclined()
{
    QFETCH(bool, hangUp);
    Agent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SippPeer caller;
    START_CALLER(caller, kCallDeclined, QStringLiteral("127.0.0.1:%1").arg(a.n->listeningPort()));
    CHECK_PEER(a.waitFor(2), caller, a);
    char name[256], text[256], user[256];
    a.n->GetStatus(name, text, user);
    QCOMPARE(QByteArray(name), QByteArray("\"Studio B\""));
    QCOMPARE(QByteArray(user), QByteArray("sipp"));
    if (hangUp)
        a.n->CallOff(); // refuses the call that was not taken
    else
        QVERIFY(a.n->CallDecline() >= 0);
    QVERIFY(!a.n->isInCall());
    CHECK_PEER(caller.waitSucceeded(), caller, a);
    // The refused call leaves nothing to take.
    QVERIFY(!a.n->TakeCall(nullptr));
    QCOMPARE(a.n->ConnectOff(), 0);
}

QTEST_GUILESS_MAIN(TestNacipSipp)
#include "tst_nacip_sipp.moc"
