// The connection state machine over the real engine against real SIP peers on loopback: sipp as
// registrar, as the called side (answer, refusals, BYE from either side) and as the caller
// (auto-answer, BYE from the caller), and a call through kamailio to baresip.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "app/controller/clivelib.h"
#include "engine/codecs/g711.h"
#include "fakelivepanel.h"
#ifdef TK_WITH_REAL_PANEL
#include <QSettings>
#include <QTemporaryDir>

#include "tests/app/live/realpanel.h"
using CallPanel = RealLivePanel;
#else
using CallPanel = FakeLivePanel;
#endif
#include "ownudpports.h"
#include "sippcall.h"
#include "tests/engine/signalling/baresippeer.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

using sippcall::pcmaProfile;
using tk::test::SippPeer;

namespace {

// The XML opening as a string literal, so the compiler joins it to the literals that follow. It
// opens the scenario element, and whoever uses it must end the text with the closing scenario tag.
#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"
// The bracketed last_ fields make sipp copy those headers from the request just received, which is
// what ties the reply to its transaction. The tag added to To is the callee's half of the dialog.
// Content-Length is left out because it depends on the body, so the user of the macro adds it.
#define REPLY_HEADERS                                                                              \
    "[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n"     \
    "[last_CSeq:]\nContact: <sip:[local_ip]:[local_port];transport=[transport]>\n"
// Names payload type 8 alone, so PCMA is the one codec both sides can settle on. sipp fills in the
// address and the port; a test that wants to read the RTP itself needs a body with its own port,
// as in answerPcmu and callUsWithMedia.
#define SDP_PCMA                                                                                   \
    "v=0\no=peer 1 1 IN IP[local_ip_type] [local_ip]\ns=-\nc=IN IP[media_ip_type] [media_ip]\n"    \
    "t=0 0\nm=audio [media_port] RTP/AVP 8\na=rtpmap:8 PCMA/8000\n"
// sipp refuses a scenario that assigns a variable it never uses: the answer that hangs up
// itself keeps the caller's From and To, the plain answer does not.
#define INVITE_KEEPING_PARTIES                                                                     \
    "<recv request=\"INVITE\" crlf=\"true\" rrs=\"true\"><action>"                                 \
    "<ereg regexp=\".*\" search_in=\"hdr\" header=\"From:\" assign_to=\"from\"/>"                  \
    "<ereg regexp=\".*\" search_in=\"hdr\" header=\"To:\" assign_to=\"to\"/>"                      \
    "</action></recv>\n"
// The parameter is the string literal of the step that receives the INVITE, so a scenario can
// store headers there or not. The 200 is repeated from 500 ms on until the ACK comes. The text
// stops after the ACK: the user adds how the call ends and the closing tag.
#define ANSWER_HEAD(invite)                                                                        \
    XML_HEAD invite                                                                                \
        "<send><![CDATA[\nSIP/2.0 180 Ringing\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n" \
        "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS                          \
        "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_PCMA "]]></send>\n"         \
        "<recv request=\"ACK\" crlf=\"true\"/>\n"

// Answers and waits for our BYE.
const char kAnswer[] = ANSWER_HEAD(
    "<recv request=\"INVITE\" crlf=\"true\"/>\n") "<recv request=\"BYE\"/>\n"
                                                  "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
                                                  "Content-Length: 0\n\n]]></send>\n"
                                                  "</scenario>\n";

// Answers, then hangs up itself after a second.
const char kAnswerThenBye[] = ANSWER_HEAD(
    INVITE_KEEPING_PARTIES) "<pause milliseconds=\"1000\"/>\n"
                            "<send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n"
                            "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                            "From: [$to];tag=[pid]SIPpTag01[call_number]\nTo: [$from]\nCall-ID: "
                            "[call_id]\n"
                            "CSeq: 2 BYE\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
                            "<recv response=\"200\"/>\n"
                            "</scenario>\n";

// Answers in PCMU with its media on 127.0.0.1:mediaPort (a port the test reads), then waits for
// our BYE.
QByteArray answerPcmu(int mediaPort)
{
    return XML_HEAD "<recv request=\"INVITE\" crlf=\"true\"/>\n"
                    "<send retrans=\"500\"><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS
                    "Content-Type: application/sdp\nContent-Length: [len]\n\n"
                    "v=0\no=peer 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
                    "m=audio "
        + QByteArray::number(mediaPort)
        + " RTP/AVP 0\na=rtpmap:0 PCMU/8000\n]]></send>\n"
          "<recv request=\"ACK\" crlf=\"true\"/>\n"
          "<recv request=\"BYE\"/>\n"
          "<send><![CDATA[\nSIP/2.0 200 OK\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
          "</scenario>\n";
}

// Takes the code and the reason together, such as "486 Busy Here", and sends them as the final
// reply to the INVITE. The scenario succeeds when our ACK for that refusal arrives, so it also
// checks that the engine acknowledges a failed call.
QByteArray refuse(const QByteArray &statusLine)
{
    return XML_HEAD "<recv request=\"INVITE\" crlf=\"true\"/>\n"
                    "<send><![CDATA[\nSIP/2.0 "
        + statusLine
        + "\n" REPLY_HEADERS "Content-Length: 0\n\n]]></send>\n"
          "<recv request=\"ACK\"/>\n"
          "</scenario>\n";
}

// Both parameters must be string literals. The second is either empty or a whole header line with
// its own line end, because it is pasted between CSeq and Contact. An expiry of "600" confirms a
// registration, "0" confirms its withdrawal.
#define REG_OK(expires, extra)                                                                     \
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"                                 \
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n" extra            \
    "Contact: <sip:alice@127.0.0.1>;expires=" expires "\nContent-Length: 0\n\n]]></send>\n"

// A registrar that asks for the digest, takes the registration and its withdrawal.
const char kRegistrar[] = XML_HEAD
    "<recv request=\"REGISTER\"/>\n"
    "<send><![CDATA[\nSIP/2.0 401 Unauthorized\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "WWW-Authenticate: Digest realm=\"sipp.test\", nonce=\"4e6f6e6365\", qop=\"auth\", "
    "algorithm=MD5\nContent-Length: 0\n\n]]></send>\n"
    "<recv request=\"REGISTER\"><action>"
    "<verifyauth assign_to=\"ok\" username=\"alice\" password=\"s3cret\"/>"
    "</action></recv>\n"
    "<nop test=\"ok\" next=\"good\"/>\n"
    "<recv request=\"NEVER\" timeout=\"100\"/>\n"
    "<label id=\"good\"/>\n" REG_OK("600",
        "") "<recv request=\"REGISTER\"><action>"
            "<ereg regexp=\"Expires: 0\" search_in=\"msg\" check_it=\"true\" assign_to=\"u\"/>"
            "</action></recv>\n" REG_OK("0", "X-Seen: [$u]\n") "</scenario>\n";

// Refuses the first REGISTER without asking for a digest, so the password a test sets plays no
// part in the outcome. A REGISTER has no ACK, so the scenario is over once the 403 is sent.
const char kRegistrarRefuses[]
    = XML_HEAD "<recv request=\"REGISTER\"/>\n"
               "<send><![CDATA[\nSIP/2.0 403 Forbidden\n[last_Via:]\n[last_From:]\n"
               "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
               "Content-Length: 0\n\n]]></send>\n"
               "</scenario>\n";

// Calls us in PCMA, waits a second in the call and hangs up.
const char kCallUs[] = XML_HEAD
    "<send retrans=\"500\"><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: \"Carol\" <sip:carol@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
    "Contact: <sip:carol@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_PCMA "]]></send>\n"
    "<recv response=\"100\" optional=\"true\"/>\n"
    "<recv response=\"180\" optional=\"true\"/>\n"
    "<recv response=\"200\" rrs=\"true\"/>\n"
    "<send><![CDATA[\nACK [next_url] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:carol@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
    "CSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
    "<pause milliseconds=\"1500\"/>\n"
    "<send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:carol@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
    "CSeq: 2 BYE\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
    "<recv response=\"200\"/>\n"
    "</scenario>\n";

// Calls us once and vanishes: one INVITE, never repeated, and no ACK for our 200, whose copies
// it ignores. It waits for the BYE that ends the call and answers nothing.
const char kVanishingCaller[] = XML_HEAD
    "<send><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: \"Vera\" <sip:vera@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
    "Contact: <sip:vera@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_PCMA "]]></send>\n"
    "<recv response=\"100\" optional=\"true\"/>\n"
    "<recv response=\"180\" optional=\"true\"/>\n"
    "<recv response=\"200\"/>\n"
    "<recv request=\"BYE\" timeout=\"50000\"/>\n"
    "</scenario>\n";

// Calls us and expects to be refused as busy (486), then acknowledges the refusal.
const char kCallerRefusedBusy[] = XML_HEAD
    "<send retrans=\"500\"><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: \"Vera\" <sip:vera@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
    "Contact: <sip:vera@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Content-Type: application/sdp\nContent-Length: [len]\n\n" SDP_PCMA "]]></send>\n"
    "<recv response=\"100\" optional=\"true\"/>\n"
    "<recv response=\"486\"/>\n"
    "<send><![CDATA[\nACK sip:[service]@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch-3]\n"
    "From: \"Vera\" <sip:vera@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
    "[last_To:]\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n"
    "]]></send>\n"
    "</scenario>\n";

// Calls us in PCMA with its media on 127.0.0.1:mediaPort (a socket of the test) and waits for our
// BYE.
QByteArray callUsWithMedia(int mediaPort)
{
    // The rrs attribute on the 200 makes sipp keep the contact and route from our answer, which
    // the ACK needs for next_url. The 30 s timeout on the BYE leaves room for the test, which
    // reads media for up to 15 s before it hangs up.
    return XML_HEAD
        "<send retrans=\"500\"><![CDATA[\nINVITE sip:[service]@[remote_ip]:[remote_port] "
        "SIP/2.0\n"
        "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
        "From: \"Carol\" <sip:carol@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
        "To: <sip:[service]@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
        "Contact: <sip:carol@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
        "Content-Type: application/sdp\nContent-Length: [len]\n\n"
        "v=0\no=carol 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio "
        + QByteArray::number(mediaPort)
        + " RTP/AVP 8\na=rtpmap:8 PCMA/8000\n]]></send>\n"
          "<recv response=\"100\" optional=\"true\"/>\n"
          "<recv response=\"180\" optional=\"true\"/>\n"
          "<recv response=\"200\" rrs=\"true\"/>\n"
          "<send><![CDATA[\nACK [next_url] SIP/2.0\n"
          "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
          "From: <sip:carol@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
          "To: <sip:[service]@[remote_ip]:[remote_port]>[peer_tag_param]\nCall-ID: [call_id]\n"
          "CSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
          "<recv request=\"BYE\" timeout=\"30000\"/>\n"
          "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n"
          "[last_Call-ID:]\n[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
          "</scenario>\n";
}

// The share of the power of v (samples in -1..1) at freq, and its RMS.
struct ToneShare
{
    // About 1 for a pure tone at the asked frequency, near 0 when the power lies elsewhere.
    double share = 0;
    // Needed beside the share, because the share says nothing about loudness: a barely audible
    // tone also has a share near 1.
    double rms = 0;
};
// A Goertzel filter: it measures the power at one frequency without a whole transform. The result
// is exact when n holds a whole number of periods, as in the calls below: 1000 Hz over 8000
// samples at 8000 Hz is 1000 periods, 600 Hz over 960 samples at 48000 Hz is 12. Otherwise some of
// the tone leaks away and the share drops.
ToneShare toneShare(const double *v, size_t n, double freq, double rate)
{
    // The angle the tone advances per sample; 1000 Hz at 8000 Hz gives a quarter of pi.
    const double w = 2 * M_PI * freq / rate;
    double s1 = 0, s2 = 0, meanSquare = 0;
    for (size_t i = 0; i < n; ++i) {
        // A resonator tuned to w. s1 and s2 hold its last two outputs, so s2 must take the old s1
        // before s1 is overwritten.
        const double s0 = v[i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        meanSquare += v[i] * v[i];
    }
    // An empty or fully silent block returns zeros, which avoids dividing by zero and makes the
    // block fail any threshold above 0.
    ToneShare t;
    if (n == 0 || meanSquare <= 0)
        return t;
    meanSquare /= double(n);
    // The bracket is the squared magnitude at w. For a sine of amplitude A it is (A * n / 2)
    // squared, so the factor 2 / n² turns it into A² / 2, the mean power of that sine. With A =
    // 0.3 this gives 0.045; meanSquare is then 0.045 too, the share 1 and the RMS about 0.21.
    const double tone = 2 * (s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / (double(n) * n);
    t.share = tone / meanSquare;
    t.rms = std::sqrt(meanSquare);
    return t;
}

} // namespace

// The tests act through the panel (setConnect, setMic) and look at two things: connectState, the
// state right now, and panel->seen(n), the notifications so far. The two have separate numbers. In
// connectState, 0 is disconnected, 2 registering, 3 connected and waiting, 4 answered without an
// ACK yet, 10 in a call.
class TstCallStateSipp : public QObject
{
    Q_OBJECT

private:
    // Declared before the panel and the pump, which both work on a raw pointer to it. Members are
    // destroyed in reverse order, so the controller goes last.
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<CallPanel> panel;
    // A member, so the address given to NewProfile stays valid for the whole test. After changing
    // a field, call NewProfile again, as the tests do.
    StationProfile profile {};
    // Feeds the capture and collects the play-out. It is stopped before the controller is deleted,
    // and the tests read heard() after stopping it.
    sippcall::TonePump pump;

    // Must run before anything else that touches ctl or panel, since both are null at the start of
    // a test. With an empty server there is no registration, and connecting leads directly to
    // state 3.
    void make(const QByteArray &server = QByteArray())
    {
        // The old panel refers to the old controller, so it has to go first.
        panel.reset();
        ctl.reset();
        ctl = sippcall::makeController(QString::fromLatin1(server));
        panel = std::make_unique<CallPanel>(ctl.get(), true);
    }
    // A controller registered as alice at the registrar on port registrarPort, its station
    // calling bob; the call is the caller's to start.
    void registerAndDialBob(
        int registrarPort, const QString &password, const QString &name = QString())
    {
        const QByteArray server = "127.0.0.1:" + QByteArray::number(registrarPort);
        make(server);
        ctl->SetDefaultUser(QStringLiteral("alice@") + QString::fromLatin1(server), password, name);
        use("bob");
    }
    // Fills the profile for PCMA, so a test that wants another codec or protocol sets those fields
    // after this call and hands the profile over again.
    void use(const char *dest)
    {
        pcmaProfile(profile, dest);
        ctl->NewProfile(&profile);
    }
    void startPump() { pump.start(ctl.get()); }
    void stopPump() { pump.stop(); }

    // The port the engine's SIP stack listens on: the one UDP port the connect added to those
    // open before it (without the RTP ports). 0 with a reason when there is not exactly one.
    int sipPortAfterConnect(const QList<int> &before, QString *why)
    {
        // The caller must take its list of ports before setConnect. A socket the test opens
        // between that list and this call would count as a second new port and make the search
        // fail.
        QList<int> sip;
        QElapsedTimer t;
        t.start();
        // Rebuilds the list every round and stops at the first round with a new port, or after 10
        // s. The body runs at least once, so a port that is already open is found without waiting.
        do {
            sip = ownUdpPorts();
            for (int p : before)
                sip.removeAll(p);
            // The connect opens RTP ports as well; they are new too and would otherwise be taken
            // for the SIP port.
            for (const RtpPortEntry &r : ctl->rtpPortList)
                sip.removeAll(r.port);
            if (!sip.isEmpty())
                break;
            // Waits with the event loop running, so the controller's timers and sockets go on
            // working meanwhile.
            QTest::qWait(50);
        } while (t.elapsed() < 10000);
        // With two or more left there is no telling which one is SIP, so that counts as a failure
        // like finding none.
        if (sip.size() == 1)
            return sip.first();
        QStringList seenPorts;
        for (int p : sip)
            seenPorts << QString::number(p);
        *why = QStringLiteral("new UDP ports after the connect: ")
            + seenPorts.join(QLatin1Char(' '));
        // No socket listens on port 0, so callers test for a result above 0 and print the reason
        // otherwise.
        return 0;
    }

private slots:
    // QtTest runs this after every test function and data row, also when a failed check has left
    // the test early. The pump may then be running, stopped or never started, so stop() has to
    // cope with all three. Pump and panel use the controller, hence the order.
    void cleanup()
    {
        stopPump();
        panel.reset();
        ctl.reset();
    }

    // sipp starts first because its port is part of the address to dial. The scenario waits for
    // our BYE, so its success at the end proves that switching the microphone off really ended the
    // call at the peer.
    void callAnsweredAndEndedHere()
    {
        SippPeer callee;
        START_SIPP(callee, kAnswer, QString());
        make();
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        use(dest.constData());
        // Without a registrar there is no reply to wait for, which is why state 3 is compared at
        // once and not polled.
        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 3); // direct calls
        QVERIFY(panel->errors.isEmpty());
        panel->setMic(true);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 15000);
        QTRY_VERIFY(panel->seen(5));
        QVERIFY(panel->seen(25));
        // One call gives one entry, and its first address must be the one from the peer's SDP. A
        // port of 0 would mean that the answer was not taken over.
        const auto dests = ctl->socketDestinations();
        QCOMPARE(dests.size(), 1);
        QCOMPARE(dests.first().first().address.toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(dests.first().first().port > 0);
        // Returns to waiting and not to disconnected: the next call could be placed without
        // connecting again.
        panel->setMic(false);
        QCOMPARE(ctl->connectState.load(), 3);
        SIPP_OK(callee);
        panel->setConnect(false);
        QCOMPARE(ctl->connectState.load(), 0);
    }

    // The opposite end of the call: the test does not touch the microphone after dialling, so both
    // the return to state 3 and the cleared micOn must come from the peer's BYE.
    void calleeHangsUp()
    {
        SippPeer callee;
        START_SIPP(callee, kAnswerThenBye, QString());
        make();
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        use(dest.constData());
        panel->setConnect(true);
        panel->setMic(true);
        // State 10 lasts about one second here, the pause in kAnswerThenBye. This check polls, so
        // a much shorter pause could slip through unseen.
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 15000);
        // 101 is reported when the far side ends the call, so the state can be compared directly
        // after it.
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(101), 15000);
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(!ctl->micOn);
        SIPP_OK(callee);
    }

    // A PCMU call on SIP and on SC-SIP: the peer's answer agrees on payload type 0, and our tone
    // arrives as RTP of that type at the address the answer names.
    void pcmuCallSendsTone_data()
    {
        // The column type has to match the type in QFETCH. Both rows use the same peer scenario,
        // so only our side changes.
        QTest::addColumn<int>("protocol");
        QTest::newRow("SIP") << 34;
        QTest::newRow("SC-SIP") << 44;
    }
    void pcmuCallSendsTone()
    {
        QFETCH(int, protocol);
        // Bound before sipp starts, because the answer carries its port number. Port 0 lets the
        // system pick a free one.
        QUdpSocket media;
        QVERIFY(media.bind(QHostAddress::LocalHost, 0));
        SippPeer callee;
        START_SIPP(callee, answerPcmu(media.localPort()), QString());
        make();
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        use(dest.constData());
        // Set after use(), which has filled the profile for PCMA; the second NewProfile passes the
        // changed values on.
        profile.protocol = protocol;
        profile.encoder = 8; // G.711 µ-law
        ctl->NewProfile(&profile);
        // Started before the call, so the tone is already in the capture when the first packets
        // are made.
        startPump();
        panel->setConnect(true);
        panel->setMic(true);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 15000);
        // Two seconds of packets: 20 ms of µ-law each.
        std::vector<double> decoded;
        int packets = 0;
        QElapsedTimer t;
        t.start();
        // Ends on the packet count or on the time limit, whichever comes first, so a call without
        // media fails below instead of hanging.
        while (packets < 100 && t.elapsed() < 15000) {
            // waitForReadyRead blocks this thread without running its event loop, so the packets
            // have to come from other threads. The 200 ms limit lets the loop look at its clock
            // again.
            if (!media.hasPendingDatagrams() && !media.waitForReadyRead(200))
                continue;
            while (media.hasPendingDatagrams()) {
                QByteArray d(int(media.pendingDatagramSize()), 0);
                media.readDatagram(d.data(), d.size());
                QString bad;
                // Gets the expected payload type, 0 for PCMU. On a packet that does not fit, the
                // reason is put in bad, which the next line turns into the failure message.
                const QByteArray payload = sippcall::g711Payload(d, 0, &bad);
                QVERIFY2(bad.isEmpty(), qPrintable(bad));
                // The cast matters: char may be signed, and a negative value would not be a µ-law
                // code. The division brings 16-bit samples to the range -1..1.
                for (char c : payload)
                    decoded.push_back(tk::muLawToLinear(uint8_t(c)) / 32768.0);
                ++packets;
            }
        }
        stopPump();
        // Also guards the step after it: 100 packets of 160 samples make 16000, so going back 8000
        // from the end stays inside the vector.
        QVERIFY2(packets >= 100, qPrintable(QString::number(packets)));
        // The last second is the 1 kHz tone at the capture's level.
        const std::vector<double> last(decoded.end() - 8000, decoded.end());
        // The same measurement as toneShare, written out for 8000 samples at 8000 Hz.
        const double w = 2 * M_PI * 1000 / 8000;
        double s1 = 0, s2 = 0, meanSquare = 0;
        for (double v : last) {
            const double s0 = v + 2 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s0;
            meanSquare += v * v;
        }
        meanSquare /= double(last.size());
        const double tone = 2 * (s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / (8000.0 * 8000.0);
        // If all samples were zero this would be 0 / 0, which is not a number; comparing that with
        // 0.9 is false, so silence fails here too.
        QVERIFY2(tone / meanSquare > 0.9, qPrintable(QString::number(tone / meanSquare)));
        QVERIFY2(std::sqrt(meanSquare) > 0.1, qPrintable(QString::number(std::sqrt(meanSquare))));
        panel->setMic(false);
        SIPP_OK(callee);
        panel->setConnect(false);
        QCOMPARE(ctl->connectState.load(), 0);
    }

    // Pairs the peer's status line with the notification the panel must get for it. To cover
    // another refusal, add a row; refusals() needs no change.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("busy") << QByteArray("486 Busy Here") << 11;
        QTest::newRow("declined") << QByteArray("603 Decline") << 10;
        QTest::newRow("not found") << QByteArray("404 Not Found") << 14;
        QTest::newRow("offline") << QByteArray("480 Temporarily Unavailable") << 9;
        QTest::newRow("format refused") << QByteArray("488 Not Acceptable Here") << 12;
    }
    void refusals()
    {
        QFETCH(QByteArray, status);
        QFETCH(int, code);
        SippPeer callee;
        START_SIPP(callee, refuse(status), QString());
        make();
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        use(dest.constData());
        panel->setConnect(true);
        panel->setMic(true);
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(code), 15000);
        // The status line must begin with its three digits: "486 Busy Here" gives 486.
        QCOMPARE(ctl->lastSipCode, status.left(3).toInt());
        // A refused call leaves the connection up, so the state falls back to 3 and the user can
        // dial again.
        QTRY_COMPARE(ctl->connectState.load(), 3);
        QVERIFY(!panel->micOn);
        SIPP_OK(callee);
    }

    // The registrar first answers 401, so reaching state 3 takes a second REGISTER with a digest
    // that matches the user and password written in kRegistrar. Change the password there and here
    // together.
    void registersWithDigest()
    {
        SippPeer registrar;
        START_SIPP(registrar, kRegistrar, QString());
        registerAndDialBob(registrar.port(), QStringLiteral("s3cret"), QStringLiteral("Alice"));
        panel->setConnect(true);
        // Compared right after the connect, before the event loop has had a chance to handle the
        // registrar's reply.
        QCOMPARE(ctl->connectState.load(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 3, 15000);
        QTRY_VERIFY(panel->seen(2));
        QCOMPARE(ctl->lastSipCode, 200);
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("SIP: registered Ok"));
        // Comes before the check on sipp, because disconnecting sends the REGISTER with Expires: 0
        // that the scenario still waits for. The other way round, the check would wait for a
        // message not yet sent.
        panel->setConnect(false);
        SIPP_OK(registrar);
    }

    // Unlike a refused call, a refused registration ends the whole connection: the connect switch
    // goes off and the state is 0, not 3.
    void registrationRefused()
    {
        SippPeer registrar;
        START_SIPP(registrar, kRegistrarRefuses, QString());
        registerAndDialBob(registrar.port(), QStringLiteral("wrong"));
        panel->setConnect(true);
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(3), 15000);
        QCOMPARE(ctl->lastSipCode, 403);
        QVERIFY(!panel->connectOn);
        QCOMPARE(ctl->connectState.load(), 0);
    }

#ifdef TK_WITH_REAL_PANEL
    // What the live panel shows of these calls.
    void panelShowsWrongLogin()
    {
        SippPeer registrar;
        START_SIPP(registrar, kRegistrarRefuses, QString());
        registerAndDialBob(registrar.port(), QStringLiteral("wrong"));
        panel->setConnect(true);
        // Compares the whole list, so a second message box would fail the test as well as a wrong
        // text.
        QTRY_COMPARE_WITH_TIMEOUT(
            panel->errors, QStringList { QStringLiteral("Wrong user name or password.") }, 15000);
        QVERIFY(!panel->connectOn);
        QCOMPARE(panel->ui()->ConnectButton->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(theme:ConnectButtonOff);}"));
    }

    void panelShowsBusy()
    {
        SippPeer callee;
        START_SIPP(callee, refuse("486 Busy Here"), QString());
        make();
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        use(dest.constData());
        panel->setConnect(true);
        panel->setMic(true);
        QTRY_COMPARE_WITH_TIMEOUT(panel->errors.size(), 1, 15000);
        // Checks the start and the end of the message only, leaving the name of the called station
        // between them open.
        QVERIFY2(panel->errors.first().startsWith(QLatin1String("Tried to call "))
                && panel->errors.first().endsWith(QLatin1String("\nBut that user is busy.")),
            qPrintable(panel->errors.first()));
        QVERIFY(!panel->micOn);
        SIPP_OK(callee);
    }

    // One refusal must lead to a count-down without a message box, the second to a box, since by
    // then the single allowed try is used up.
    void panelRedialsBusyCall()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("redial.ini")), QSettings::IniFormat);
        // These values have to be in place before InitRedial is called. One try means two calls in
        // all, the first and its repeat, which is why sipp is started for two calls.
        settings.setValue(QStringLiteral("Redial/Enabled"), 1);
        settings.setValue(QStringLiteral("Redial/Tries"), 1);
        settings.setValue(QStringLiteral("Redial/Delay"), 1);
        SippPeer callee;
        // Two calls, both busy: the redial places the second one.
        START_SIPP_WITH(callee, refuse("486 Busy Here"), QString(),
            (QStringList { QStringLiteral("-m"), QStringLiteral("2") }));
        make();
        ctl->setSettings(&settings);
        ctl->InitRedial();
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        use(dest.constData());
        // Redialling is switched on in the station as well as in the settings; use() has already
        // filled the profile, so it is handed over again.
        profile.redial = 1;
        ctl->NewProfile(&profile);
        panel->setConnect(true);
        panel->setMic(true);
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(11), 15000);
        // The count-down took over: no box for the first refusal.
        QVERIFY(panel->errors.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(22), 10000);
        // The second busy notification proves that the repeat reached the peer and was refused as
        // well.
        QTRY_COMPARE_WITH_TIMEOUT(panel->count(11), 2, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(panel->errors.size(), 1, 5000);
        QVERIFY(panel->errors.first().endsWith(QLatin1String("\nBut that user is busy.")));
        SIPP_OK(callee);
        // The settings object is local and dies with this function, while the controller lives
        // until cleanup(), so the pointer is taken back here.
        ctl->setSettings(nullptr);
    }

    void panelShowsThePeerAndIdlesAfterBye()
    {
        SippPeer callee;
        START_SIPP(callee, kAnswerThenBye, QString());
        make();
        // sipp's answer names no display name: the controller reports the peer's user.
        ctl->useSipUserName = true;
        const QByteArray dest = "sipp@127.0.0.1:" + QByteArray::number(callee.port());
        use(dest.constData());
        panel->setConnect(true);
        panel->setMic(true);
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(5), 15000);
        // The label begins with "Calling" until the peer is known; the comparison below has to
        // wait for that change.
        QTRY_VERIFY(!panel->ui()->Station->text().startsWith(QLatin1String("Calling")));
        QString peer = panel->lastText(5);
        peer.remove(QStringLiteral("sip:"));
        peer = peer.section(QLatin1Char('@'), 0, 0);
        QVERIFY(!peer.isEmpty());
        QCOMPARE(panel->ui()->Station->text(), peer);
        // This and the flag check below must run while the call is up, within the second before
        // the peer's BYE.
        QCOMPARE(panel->ui()->MicButton->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(theme:MicButtonOn);}"));
        QVERIFY(panel->window->activityFlags() & StudioWindow::FlagMic);
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(101), 15000);
        QTRY_VERIFY(!panel->micOn);
        // After the call the label goes back from the peer's name to the name of the connection.
        QCOMPARE(panel->ui()->Station->text(), ctl->getConnectionName());
        QTRY_COMPARE(panel->ui()->MicButton->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(theme:MicButtonOff);}"));
        QVERIFY(panel->errors.isEmpty());
        SIPP_OK(callee);
    }
#endif

    // No setMic here: the microphone is opened by the automatic answer, and the peer ends the
    // call. The controller has to be connected before sipp starts, because sipp needs the port to
    // call.
    void incomingCallAutoAnswered()
    {
        make();
        ctl->autoAnswer = true;
        ctl->autoAnswerFrom = QStringList { QStringLiteral("carol") }; // the caller's From user
        use("waitforcall");
        // Taken before the connect, so the SIP port shows up as new afterwards.
        const QList<int> before = ownUdpPorts();
        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 3);
        QString why;
        const int sip = sipPortAfterConnect(before, &why);
        QVERIFY2(sip > 0, qPrintable(why));
        SippPeer caller;
        START_SIPP(caller, kCallUs, QStringLiteral("127.0.0.1:%1").arg(sip));
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(19), 15000);
        QVERIFY(panel->lastText(19).contains(QLatin1String("Carol"))); // the display name
        // The caller stays for 1.5 s after its ACK, which is the time this poll has to see state
        // 10.
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 15000);
        // This is the user from the address, in lower case, while the notification above carries
        // the display name.
        QCOMPARE(ctl->getLastConnected(), QStringLiteral("carol"));
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(101), 15000);
        QCOMPARE(ctl->connectState.load(), 3);
        SIPP_OK(caller);
    }

    // A caller that sends one INVITE and goes silent cannot keep auto-answer busy: when our 200
    // has been repeated for 64*T1 without an ACK, the caller gets our BYE and the state returns
    // to waiting; the next caller is answered automatically, with audio both ways. Until then
    // the line is busy.
    void vanishedCallerFreesAutoAnswer()
    {
        make();
        ctl->autoAnswer = true;
        // Both callers are on the list, so neither the busy reply nor the later answer can be
        // explained by the name.
        ctl->autoAnswerFrom = QStringList { QStringLiteral("vera"), QStringLiteral("carol") };
        use("waitforcall");
        const QList<int> before = ownUdpPorts();
        startPump();
        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 3);
        QString why;
        const int sip = sipPortAfterConnect(before, &why);
        QVERIFY2(sip > 0, qPrintable(why));
        const QString remote = QStringLiteral("127.0.0.1:%1").arg(sip);

        SippPeer vanishing;
        // sipp's own run limit of the fixture (25 s) is shorter than the wait for the BYE.
        START_SIPP_WITH(vanishing, kVanishingCaller, remote,
            (QStringList { QStringLiteral("-timeout"), QStringLiteral("60") }));
        QTRY_VERIFY_WITH_TIMEOUT(panel->seen(19), 15000);
        // Starts when the test notices the call, slightly after the 200 went out. That is why the
        // lower limit below is 30 s and not the full 32 s.
        QElapsedTimer sinceAnswer;
        sinceAnswer.start();
        QVERIFY(panel->lastText(19).contains(QLatin1String("Vera")));
        QVERIFY(panel->micOn); // the panel took the call
        QCOMPARE(ctl->connectState.load(), 4); // answered, waiting for the ACK
        {
            // Calling again meanwhile finds the line busy; the unconfirmed call stays ours.
            SippPeer again;
            // The same user as the silent caller and therefore allowed, so a 486 can only come
            // from the line being taken.
            START_SIPP(again, kCallerRefusedBusy, remote);
            // The status poll answers it: wait with the event loop running.
            (void)QTest::qWaitFor([&again] { return again.waitSucceeded(0); }, 15000);
            SIPP_OK(again);
            // The refused caller must not be announced: the count stays at the one call that holds
            // the line.
            QCOMPARE(panel->count(19), 1);
            QCOMPARE(ctl->connectState.load(), 4);
        }
        // Waits for any change away from 4, so a wrong next state shows up in the comparison below
        // and not as a timeout. The 45 s leave room above the 32 s of repeats.
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() != 4, 45000);
        QCOMPARE(ctl->connectState.load(), 3);
        // Not before the 200 has been repeated for 64*T1 (32 s).
        QVERIFY2(
            sinceAnswer.elapsed() >= 30000, qPrintable(QString::number(sinceAnswer.elapsed())));
        QTRY_VERIFY(panel->seen(0));
        QVERIFY(!panel->micOn);
        // Notification 4 is not state 4: the state was 4 for half a minute, yet the notification
        // must be absent because the ACK never came.
        QVERIFY(!panel->seen(4)); // never connected
        QVERIFY(!panel->seen(101));
        QVERIFY(panel->errors.isEmpty());
        SIPP_OK(vanishing); // it got our BYE

        // Opened only now, after the SIP port has been looked up, so it cannot be mistaken for
        // that port.
        QUdpSocket media;
        QVERIFY(media.bind(QHostAddress::LocalHost, 0));
        SippPeer caller;
        START_SIPP(caller, callUsWithMedia(media.localPort()), remote);
        // Counts to 2 because the first caller's notification is still recorded; seen(19) would be
        // true at once.
        QTRY_VERIFY_WITH_TIMEOUT(panel->count(19) == 2, 15000);
        QVERIFY(panel->lastText(19).contains(QLatin1String("Carol")));
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 15000);
        QTRY_VERIFY(panel->seen(4));
        QCOMPARE(ctl->getLastConnected(), QStringLiteral("carol"));

        // Our tone arrives as PCMA; each of our packets is answered by one of 20 ms of a 600 Hz
        // tone, sent back to where ours came from.
        std::vector<double> decoded;
        int packets = 0;
        // Sequence number, timestamp and phase live outside the loop, so the packets form one
        // continuous stream and the tone has no jumps between them.
        uint16_t seq = 1;
        uint32_t stamp = 0;
        double phase = 0;
        QElapsedTimer t;
        t.start();
        // 150 packets of 20 ms are three seconds in each direction, since every packet received is
        // answered by one.
        while (packets < 150 && t.elapsed() < 15000) {
            if (!media.hasPendingDatagrams() && !media.waitForReadyRead(200))
                continue;
            while (media.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 fromPort = 0;
                QByteArray d(int(media.pendingDatagramSize()), 0);
                media.readDatagram(d.data(), d.size(), &from, &fromPort);
                QString bad;
                const QByteArray payload = sippcall::g711Payload(d, 8, &bad);
                QVERIFY2(bad.isEmpty(), qPrintable(bad));
                for (char c : payload)
                    decoded.push_back(tk::aLawToLinear(uint8_t(c)) / 32768.0);
                ++packets;
                // The 12 bytes of a plain RTP header, then 160 samples of one byte each, 20 ms at
                // 8000 Hz.
                QByteArray back(12 + 160, 0);
                // RTP version 2 in the top two bits, with no padding, extension or contributing
                // sources.
                back[0] = char(0x80);
                back[1] = char(8);
                // RTP numbers go out with the high byte first: sequence number 258 becomes 1 and
                // 2.
                back[2] = char(seq >> 8);
                back[3] = char(seq & 0xFF);
                // Writes two 32-bit fields in one pass, the timestamp to bytes 4 to 7 and the
                // source identifier to bytes 8 to 11. The identifier stays the same in all
                // packets, as a new one would mean a new source.
                for (int i = 0; i < 4; ++i) {
                    back[4 + i] = char(stamp >> (24 - 8 * i));
                    back[8 + i] = char(0x5EC0FFEEu >> (24 - 8 * i));
                }
                for (int i = 0; i < 160; ++i) {
                    // An amplitude of 0.3 gives an RMS of about 0.21, well above the 0.05 asked
                    // for at the play-out even after some loss.
                    back[12 + i] = char(tk::linearToALaw(int(std::sin(phase) * 0.3 * 32767)));
                    // Advances by about 0.47 per sample and wraps at a full turn, so the value
                    // stays small.
                    phase = std::fmod(phase + 2 * M_PI * 600 / 8000, 2 * M_PI);
                }
                ++seq;
                // Counts samples, not milliseconds or packets: 20 ms at 8000 Hz are 160.
                stamp += 160;
                media.writeDatagram(back, from, fromPort);
            }
        }
        stopPump();
        // Also makes the step back of 8000 samples below valid, as 150 packets hold 24000.
        QVERIFY2(packets >= 150, qPrintable(QString::number(packets)));
        const ToneShare ours = toneShare(decoded.data() + decoded.size() - 8000, 8000, 1000, 8000);
        QVERIFY2(ours.share > 0.9, qPrintable(QString::number(ours.share)));
        QVERIFY2(ours.rms > 0.1, qPrintable(QString::number(ours.rms)));
        // The caller's tone comes out of our play-out: 20 ms blocks where 600 Hz carries the
        // power, for at least two seconds of the three sent.
        const std::vector<int> heard = pump.heard();
        // The pump delivers 32-bit samples; dividing by 2 to the power of 31 brings them to -1..1,
        // the range toneShare expects.
        std::vector<double> out(heard.size());
        for (size_t i = 0; i < heard.size(); ++i)
            out[i] = heard[i] / 2147483648.0;
        int toneBlocks = 0;
        // Blocks of 960 samples are 20 ms at 48000 Hz. A shorter rest at the end is left out, and
        // with less than one block recorded the loop does not run at all.
        for (size_t b = 0; b + 960 <= out.size(); b += 960) {
            const ToneShare theirs = toneShare(out.data() + b, 960, 600, 48000);
            // The share rejects other sounds and the level rejects near silence. Blocks from
            // before the call fail here and are simply not counted.
            if (theirs.share > 0.8 && theirs.rms > 0.05)
                ++toneBlocks;
        }
        // 100 blocks of 20 ms are the two seconds; the third second is slack for the start of the
        // play-out and for lost blocks.
        QVERIFY2(toneBlocks >= 100, qPrintable(QString::number(toneBlocks)));

        panel->setMic(false);
        QCOMPARE(ctl->connectState.load(), 3);
        SIPP_OK(caller);
        panel->setConnect(false);
        QCOMPARE(ctl->connectState.load(), 0);
    }

    void callThroughKamailioToBaresip()
    {
        tk::test::KamailioProxy proxy;
        QString why;
        // A missing program skips the test on a developer's machine but fails it in CI, where a
        // skip would hide that the call was not tested. Any other start problem fails in both
        // places.
        if (!proxy.start(&why)) {
            if (!tk::test::inCi() && why.contains(QLatin1String("missing")))
                QSKIP(qPrintable(why));
            QFAIL(qPrintable(why));
        }
        tk::test::BaresipPeer bob;
        if (!bob.start(QStringLiteral("bob"), proxy.port(), &why)) {
            if (!tk::test::inCi() && why.contains(QLatin1String("missing")))
                QSKIP(qPrintable(why));
            QFAIL(qPrintable(why));
        }
        // Bob has to be registered at the proxy before we call him, or the proxy would not know
        // where to send the INVITE. The last 2000 bytes of his output serve as the failure
        // message.
        QVERIFY2(bob.waitForOutput("200 OK", 20000), bob.output().right(2000).constData());
        registerAndDialBob(proxy.port(), QStringLiteral("x"));
        startPump();
        panel->setConnect(true);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 3, 15000);
        panel->setMic(true);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectState.load() == 10, 20000);
        QVERIFY2(bob.waitForOutput("established", 10000), bob.output().right(2000).constData());
        // Audio both ways: our tone leaves as RTP, baresip's tone comes out of the play-out.
        QTRY_VERIFY_WITH_TIMEOUT((ctl->engineRecord.receiveState & 7) == 0, 15000);
        // Lets the play-out collect well over the one second that is measured below.
        QTest::qWait(2000);
        stopPump();
        double energy = 0;
        const std::vector<int> heard = pump.heard();
        // At most the last second at 48000 Hz. Taking the smaller value keeps the start index from
        // wrapping below zero when less was recorded.
        const size_t n = qMin<size_t>(heard.size(), 48000);
        for (size_t i = heard.size() - n; i < heard.size(); ++i)
            energy += (heard[i] / 2147483648.0) * (heard[i] / 2147483648.0);
        // The count is tested first, so the division is not reached with n = 0. At least half a
        // second must be there, and the level only has to stand out from silence, as the tone is
        // not checked for its frequency.
        QVERIFY2(n > 24000 && std::sqrt(energy / double(n)) > 0.001, "nothing heard from baresip");
        panel->setMic(false);
        // Bob's own output confirms that our BYE came through the proxy, which the local state
        // cannot show.
        QVERIFY2(bob.waitForOutput("session closed", 10000), bob.output().right(2000).constData());
        panel->setConnect(false);
        QCOMPARE(ctl->connectState.load(), 0);
    }
};

#ifdef TK_WITH_REAL_PANEL
// The real panel consists of widgets and needs the GUI application object. The other variant
// creates a plain core application, so it also runs without a display.
QTEST_MAIN(TstCallStateSipp)
#else
QTEST_GUILESS_MAIN(TstCallStateSipp)
#endif
#include "tst_callstate_sipp.moc"
