// SIP text messages and presence against sipp on loopback: MESSAGEs to us (known and unknown
// senders, other content types, hostile text), a MESSAGE from us, a watcher that subscribes to
// us and gets our state, our subscription back to it with its NOTIFY, its unsubscribe, and a
// stranger's SUBSCRIBE that gets neither our state nor a SUBSCRIBE of ours.
#include <QUdpSocket>
#include <QtTest>

#include "tests/engine/signalling/siptextpeer.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

using tk::test::SippPeer;
using tk::test::TextAgent;

namespace {

#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"

#define REPLY_200                                                                                  \
    "SIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\n"

// sipp sends one MESSAGE to us; From, content type and body are filled in.
QByteArray messageScenario(
    const QByteArray &from, const QByteArray &contentType, const QByteArray &body)
{
    return XML_HEAD "<send retrans=\"500\"><![CDATA[\n"
                    "MESSAGE sip:desk@[remote_ip]:[remote_port] SIP/2.0\n"
                    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                    "From: "
        + from
        + ";tag=[pid]SIPpTag00[call_number]\n"
          "To: <sip:desk@[remote_ip]:[remote_port]>\n"
          "Call-ID: [call_id]\nCSeq: 1 MESSAGE\nMax-Forwards: 70\n"
          "Content-Type: "
        + contentType + "\nContent-Length: [len]\n\n" + body
        + "]]></send>\n"
          "<recv response=\"200\"/>\n"
          "</scenario>\n";
}

// sipp answers one MESSAGE from us after checking its type, text and addresses.
const char kMessageFromUs[] = XML_HEAD
    "<recv request=\"MESSAGE\" crlf=\"true\"><action>"
    "<ereg regexp=\"text/plain\" search_in=\"hdr\" header=\"Content-Type:\" check_it=\"true\" "
    "assign_to=\"ct\"/>"
    "<ereg regexp=\"^Cue in 10 s$\" search_in=\"body\" check_it=\"true\" assign_to=\"text\"/>"
    "<ereg regexp=\"sip:sipp@127\\.0\\.0\\.1:[0-9]+\" search_in=\"hdr\" header=\"To:\" "
    "check_it=\"true\" assign_to=\"to\"/>"
    "<ereg regexp=\"&quot;Desk&quot; *&lt;sip:127.0.0.1&gt;\" search_in=\"hdr\" header=\"From:\" "
    "check_it=\"true\" assign_to=\"from\"/>"
    "</action></recv>\n"
    "<send><![CDATA[\n" REPLY_200 "X-Seen: [$ct] [$text] [$to] [$from]\nContent-Length: 0\n\n"
    "]]></send>\n"
    "</scenario>\n";

// The watcher: subscribes to us (From names the watched address sipp@127.0.0.1:@P2@), takes our
// first NOTIFY (closed) and the one after our state changed (busy), then unsubscribes. (Each
// message of ours is sent only once sipp waits for it: sipp takes a message that comes while it
// is still sending for a repeat of an earlier one.)
const char kWatcher[] = XML_HEAD
    "<send retrans=\"500\"><![CDATA[\n"
    "SUBSCRIBE sip:desk@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: \"Watcher\" <sip:sipp@127.0.0.1:@P2@>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:desk@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 SUBSCRIBE\n"
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Event: presence\nAccept: application/pidf+xml\nExpires: 300\nContent-Length: 0\n\n"
    "]]></send>\n"
    // Our first NOTIFY may come before the 200 of the SUBSCRIBE (the order is free): the 200
    // is taken wherever it comes.
    "<recv response=\"200\" optional=\"global\"><action>"
    "<ereg regexp=\"tag=[^;> ]+\" search_in=\"hdr\" header=\"To:\" check_it=\"true\" "
    "assign_to=\"totag\"/>"
    "</action></recv>\n"
    "<recv request=\"NOTIFY\"><action>"
    "<ereg regexp=\"tag=[^;> ]+\" search_in=\"hdr\" header=\"From:\" check_it=\"true\" "
    "assign_to=\"totag\"/>"
    "<ereg regexp=\"application/pidf\\+xml\" search_in=\"hdr\" header=\"Content-Type:\" "
    "check_it=\"true\" assign_to=\"t1\"/>"
    "<ereg regexp=\"&lt;basic&gt;closed&lt;/basic&gt;\" search_in=\"body\" check_it=\"true\" "
    "assign_to=\"b1\"/>"
    "<ereg regexp=\"presence\" search_in=\"hdr\" header=\"Event:\" check_it=\"true\" "
    "assign_to=\"e1\"/>"
    "</action></recv>\n"
    "<send><![CDATA[\n" REPLY_200 "X-Seen: [$t1] [$e1] [$b1]\nContent-Length: 0\n\n]]></send>\n"
    "<recv request=\"NOTIFY\"><action>"
    "<ereg regexp=\"&lt;basic&gt;open&lt;/basic&gt;\" search_in=\"body\" check_it=\"true\" "
    "assign_to=\"b2\"/>"
    "<ereg regexp=\"&lt;rpid:activities&gt;&lt;rpid:busy/&gt;\" search_in=\"body\" "
    "check_it=\"true\" assign_to=\"b3\"/>"
    "</action></recv>\n"
    "<send><![CDATA[\n" REPLY_200 "X-Seen: [$b2] [$b3]\nContent-Length: 0\n\n]]></send>\n"
    "<send retrans=\"500\"><![CDATA[\n"
    "SUBSCRIBE sip:desk@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: \"Watcher\" <sip:sipp@127.0.0.1:@P2@>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:desk@[remote_ip]:[remote_port]>;[$totag]\nCall-ID: [call_id]\nCSeq: 2 SUBSCRIBE\n"
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Event: presence\nExpires: 0\nContent-Length: 0\n\n"
    "]]></send>\n"
    "<recv response=\"200\"/>\n"
    "</scenario>\n";

// The watched party: takes our SUBSCRIBE, tells us it is on the phone, and takes our
// un-SUBSCRIBE.
const char kWatched[] = XML_HEAD
    "<recv request=\"SUBSCRIBE\" crlf=\"true\"><action>"
    "<ereg regexp=\"sip:[^>;]+\" search_in=\"hdr\" header=\"Contact:\" check_it=\"true\" "
    "assign_to=\"contact\"/>"
    "<ereg regexp=\".*\" search_in=\"hdr\" header=\"From:\" check_it=\"true\" assign_to=\"from\"/>"
    "<ereg regexp=\"presence\" search_in=\"hdr\" header=\"Event:\" check_it=\"true\" "
    "assign_to=\"ev\"/>"
    "<ereg regexp=\"application/pidf\\+xml\" search_in=\"hdr\" header=\"Accept:\" "
    "check_it=\"true\" assign_to=\"acc\"/>"
    "<ereg regexp=\"sip:sipp@127\\.0\\.0\\.1:[0-9]+\" search_in=\"hdr\" header=\"To:\" "
    "check_it=\"true\" assign_to=\"to\"/>"
    "</action></recv>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nExpires: 300\n"
    "X-Seen: [$ev] [$acc] [$to]\nContent-Length: 0\n\n]]></send>\n"
    "<send retrans=\"500\"><![CDATA[\n"
    "NOTIFY [$contact] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:sipp@127.0.0.1:[local_port]>;tag=[pid]SIPpTag01[call_number]\n"
    "To: [$from]\nCall-ID: [call_id]\nCSeq: 1 NOTIFY\nMax-Forwards: 70\n"
    "Contact: <sip:sipp@[local_ip]:[local_port]>\nEvent: presence\n"
    "Subscription-State: active;expires=300\nContent-Type: application/pidf+xml\n"
    "Content-Length: [len]\n\n"
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
    "xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
    "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"sip:sipp@127.0.0.1\">\n"
    "<tuple id=\"a1\"><status><basic>open</basic></status></tuple>\n"
    "<dm:person id=\"p1\"><rpid:activities><rpid:on-the-phone/></rpid:activities></dm:person>\n"
    "</presence>]]></send>\n"
    "<recv response=\"200\"/>\n"
    "<recv request=\"SUBSCRIBE\"><action>"
    "<ereg regexp=\"^ *0 *$\" search_in=\"hdr\" header=\"Expires:\" check_it=\"true\" "
    "assign_to=\"ex\"/>"
    "</action></recv>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n"
    "[last_CSeq:]\nExpires: 0\nX-Seen: [$ex]\nContent-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

// A stranger subscribes; it must be refused.
const char kStranger[] = XML_HEAD
    "<send retrans=\"500\"><![CDATA[\n"
    "SUBSCRIBE sip:desk@[remote_ip]:[remote_port] SIP/2.0\n"
    "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
    "From: <sip:mallory@127.0.0.1:@P2@>;tag=[pid]SIPpTag00[call_number]\n"
    "To: <sip:desk@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 SUBSCRIBE\n"
    "Contact: <sip:mallory@[local_ip]:[local_port];transport=[transport]>\nMax-Forwards: 70\n"
    "Event: presence\nExpires: 300\nContent-Length: 0\n\n"
    "]]></send>\n"
    "<recv response=\"403\"/>\n"
    "</scenario>\n";

// Refuses our SUBSCRIBE with the status line given in place of @STATUS@.
const char kRefuser[] = XML_HEAD "<recv request=\"SUBSCRIBE\" crlf=\"true\"/>\n"
                                 "<send><![CDATA[\nSIP/2.0 @STATUS@\n[last_Via:]\n[last_From:]\n"
                                 "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n"
                                 "[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
                                 "</scenario>\n";

// Takes our SUBSCRIBE and then our un-SUBSCRIBE.
const char kSubscribeThenEnd[] = XML_HEAD
    "<recv request=\"SUBSCRIBE\" crlf=\"true\"/>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"
    "Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\nExpires: 300\n"
    "Content-Length: 0\n\n]]></send>\n"
    "<recv request=\"SUBSCRIBE\"><action>"
    "<ereg regexp=\"^ *0 *$\" search_in=\"hdr\" header=\"Expires:\" check_it=\"true\" "
    "assign_to=\"ex\"/>"
    "</action></recv>\n"
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n"
    "[last_CSeq:]\nExpires: 0\nX-Seen: [$ex]\nContent-Length: 0\n\n]]></send>\n"
    "</scenario>\n";

QString at(int port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QByteArray diag(const SippPeer &p, const TextAgent &a)
{
    return "events " + a.seenText() + "\n" + p.diagnostics();
}

// Polls the agent until sipp has ended by itself; true when it succeeded.
bool pollUntilSippEnds(TextAgent &a, SippPeer &p, int timeoutMs = 20000)
{
    bool ok = false;
    bool ended = false;
    a.pollUntil(
        [&] {
            ended = p.waitSucceeded(1) || ended;
            ok = ok || ended;
            return ended;
        },
        timeoutMs);
    return ok;
}

} // namespace

#define START_SIPP(peer, xml, remote)                                                              \
    do {                                                                                           \
        QString why;                                                                               \
        if (!tk::test::startSipp((peer), QByteArray(xml), remote, &why)) {                         \
            if (!tk::test::inCi() && why.contains(QLatin1String("missing")))                       \
                QSKIP(qPrintable(why));                                                            \
            QFAIL(qPrintable(why));                                                                \
        }                                                                                          \
    } while (0)

class TstSipTextSipp : public QObject
{
    Q_OBJECT

private slots:
    void messageToUs_data();
    void messageToUs();
    void messageFromUs();
    void watcherGetsOurStateAndIsWatchedBack();
    void strangerGetsNothing();
    void refusedSubscriptionIsNotRetried_data();
    void refusedSubscriptionIsNotRetried();
    void newWatchListEndsOldSubscriptions();
};

void TstSipTextSipp::messageToUs_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("user");
    const QByteArray known = "\"Studio B\" <sip:sipp@[local_ip]:[local_port]>";
    QTest::newRow("known sender") << known << QByteArray("text/plain")
                                  << QByteArray("Ready in 2 minutes")
                                  << QByteArray("Ready in 2 minutes") << QByteArray("\"Studio B\"")
                                  << QByteArray("sipp");
    QTest::newRow("html not kept") << known << QByteArray("text/html") << QByteArray("<b>x</b>")
                                   << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("unknown sender not kept")
        << QByteArray("\"Studio B\" <sip:mallory@[local_ip]:[local_port]>")
        << QByteArray("text/plain") << QByteArray("Send me your state") << QByteArray()
        << QByteArray() << QByteArray();
    QTest::newRow("hostile text kept as plain text")
        << known << QByteArray("text/plain; charset=UTF-8")
        << QByteArray("<img src=x>\x1bZ\xe2\x80\xae"
                      "evil\xff")
        << QByteArray("<img src=x>Zevil\xef\xbf\xbd") << QByteArray("\"Studio B\"")
        << QByteArray("sipp");
}

void TstSipTextSipp::messageToUs()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, user);
    TextAgent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0); // no account: sets up the stack and listens
    QVERIFY(a.n->listeningPort() > 0);
    SippPeer sender;
    START_SIPP(sender, messageScenario(from, contentType, body), at(a.n->listeningPort()));
    // The sender's address is on the watch list (the events wait in the queue until polled).
    a.watch({ "sipp@127.0.0.1:" + QByteArray::number(sender.port()) }, 0);
    QVERIFY2(a.waitForEvent(23), diag(sender, a).constData());
    const SIPMessage *m = a.n->GetSIPMesssage();
    QVERIFY(m);
    QCOMPARE(QByteArray(m->text), text);
    QCOMPARE(QByteArray(m->name), name);
    QCOMPARE(QByteArray(m->user), user);
    // sipp got its 200 in every case.
    QVERIFY2(pollUntilSippEnds(a, sender), diag(sender, a).constData());
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TstSipTextSipp::messageFromUs()
{
    SippPeer receiver;
    START_SIPP(receiver, kMessageFromUs, QString());
    TextAgent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SIPMessage out;
    std::memset(&out, 0, sizeof out);
    std::strcpy(out.text, "Cue in 10 s");
    std::strcpy(out.user, QByteArray("sipp@127.0.0.1:" + QByteArray::number(receiver.port())));
    QCOMPARE(a.n->SendSIPMesssage(&out), 0);
    QVERIFY2(pollUntilSippEnds(a, receiver), diag(receiver, a).constData());
    // The answer to our MESSAGE is reported as event 25.
    QVERIFY2(a.waitForEvent(25), a.seenText().constData());

    QCOMPARE(a.n->ConnectOff(), 0);
}

void TstSipTextSipp::watcherGetsOurStateAndIsWatchedBack()
{
    TextAgent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SippPeer watched;
    START_SIPP(watched, kWatched, QString());
    a.watch({ "sipp@127.0.0.1:" + QByteArray::number(watched.port()) }, 1);
    SippPeer watcher;
    QByteArray xml = kWatcher;
    xml.replace("@P2@", QByteArray::number(watched.port()));
    START_SIPP(watcher, xml, at(a.n->listeningPort()));

    // The watcher is answered and gets our state; we subscribe back and hear "on the phone".
    // (The watcher must have answered our first NOTIFY, event 41, before our state changes.)
    const auto heard = [&] {
        return a.entry(0).remoteStatus == kPresenceOnThePhone
            && std::count(a.seen.begin(), a.seen.end(), 41) > 0;
    };
    if (!a.pollUntil(heard)) {
        watcher.stop();
        watched.stop();
        qWarning("%s", (diag(watcher, a) + "\n=====\n" + diag(watched, a)).constData());
        QFAIL("no presence");
    }
    QCOMPARE(a.entry(0).inActive, 1);
    QCOMPARE(a.entry(0).outState, 2);
    // Our state changes: the watcher gets one NOTIFY with the newest of two changes.
    a.n->SetOwnPresence(kPresenceOnThePhone);
    a.n->SetOwnPresence(kPresenceBusy2);
    // It unsubscribes: our subscription to it is dropped and its state shows closed.
    QVERIFY2(pollUntilSippEnds(a, watcher), diag(watcher, a));
    QVERIFY2(pollUntilSippEnds(a, watched), diag(watched, a));
    QCOMPARE(a.entry(0).inActive, 0);
    QCOMPARE(a.entry(0).outState, 0);
    QCOMPARE(a.entry(0).remoteStatus, kPresenceClosed);
    // The entry kept for incoming subscriptions stayed free.
    QCOMPARE(a.entry(1).inActive, 0);
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TstSipTextSipp::strangerGetsNothing()
{
    TextAgent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    // Where a SUBSCRIBE back to the stranger's From would go.
    QUdpSocket trap;
    QVERIFY(trap.bind(QHostAddress::LocalHost, 0));
    a.watch({ "sipp@127.0.0.1:" + QByteArray::number(trap.localPort()) }, 2);
    SippPeer stranger;
    QByteArray xml = kStranger;
    xml.replace("@P2@", QByteArray::number(trap.localPort()));
    START_SIPP(stranger, xml, at(a.n->listeningPort()));
    QVERIFY2(pollUntilSippEnds(a, stranger), diag(stranger, a));
    // Keep the agent polling a while: nothing may go out to the stranger's address.
    QElapsedTimer t;
    t.start();
    a.pollUntil([&] { return t.elapsed() > 1500 || trap.hasPendingDatagrams(); }, 5000);
    QVERIFY(!trap.hasPendingDatagrams());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(a.entry(i).inActive, 0);
        QCOMPARE(a.entry(i).notifyPending, 0);
        QCOMPARE(a.entry(i).outState, 0);
    }
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TstSipTextSipp::refusedSubscriptionIsNotRetried_data()
{
    QTest::addColumn<QByteArray>("statusLine");
    QTest::newRow("481") << QByteArray("481 Call/Transaction Does Not Exist");
    QTest::newRow("403") << QByteArray("403 Forbidden");
    QTest::newRow("404") << QByteArray("404 Not Found");
}

void TstSipTextSipp::refusedSubscriptionIsNotRetried()
{
    QFETCH(QByteArray, statusLine);
    TextAgent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SippPeer refuser;
    QByteArray xml = kRefuser;
    xml.replace("@STATUS@", statusLine);
    START_SIPP(refuser, xml, QString());
    a.watch({ "sipp@127.0.0.1:" + QByteArray::number(refuser.port()) }, 0);
    a.n->SendOutSubscriptionRequests();
    QCOMPARE(a.entry(0).outState, 1);
    QVERIFY2(a.waitForEvent(34), diag(refuser, a).constData());
    QCOMPARE(a.entry(0).outState, 0);
    // A first SUBSCRIBE that is refused is not sent again (a 481 loop would never end).
    QElapsedTimer t;
    t.start();
    a.pollUntil([&] { return t.elapsed() > 1000 || a.entry(0).outState != 0; }, 5000);
    QCOMPARE(a.entry(0).outState, 0);
    QCOMPARE(std::count(a.seen.begin(), a.seen.end(), 34), 1L);
    QVERIFY2(pollUntilSippEnds(a, refuser), diag(refuser, a).constData());
    QCOMPARE(a.n->ConnectOff(), 0);
}

void TstSipTextSipp::newWatchListEndsOldSubscriptions()
{
    TextAgent a("studio@127.0.0.1");
    QCOMPARE(a.n->Register(), 0);
    SippPeer watched;
    START_SIPP(watched, kSubscribeThenEnd, QString());
    a.watch({ "sipp@127.0.0.1:" + QByteArray::number(watched.port()) }, 0);
    a.n->SendOutSubscriptionRequests();
    QVERIFY2(a.pollUntil([&] { return a.entry(0).outState == 2; }), diag(watched, a).constData());
    // Another list: the old subscription is ended at the peer, not left to be refreshed.
    a.watch({ "other@127.0.0.1" }, 0);
    QCOMPARE(a.entry(0).outState, 0);
    QVERIFY2(pollUntilSippEnds(a, watched), diag(watched, a).constData());
    QCOMPARE(a.n->ConnectOff(), 0);
}

QTEST_MAIN(TstSipTextSipp)
#include "tst_siptext_sipp.moc"
