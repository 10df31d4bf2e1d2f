// Two of our agents on loopback, each registered at its own sipp registrar, watch each other's
// presence and exchange text messages; a third agent, on nobody's watch list, is not heard.
#include <QtTest>

#include "tests/engine/signalling/siptextpeer.h"
#include "tests/engine/signalling/ua/sippeers.h"
#include "tests/support/testsupport.h"

using tk::test::SippPeer;
using tk::test::TextAgent;

namespace {

#define XML_HEAD "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"t\">\n"

#define REG_OK(expires)                                                                            \
    "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n"                                 \
    "[last_To:];tag=[pid]SIPpTag01[call_number]\n[last_Call-ID:]\n[last_CSeq:]\n"                  \
    "Contact: <sip:user@127.0.0.1>;expires=" expires "\nContent-Length: 0\n\n]]></send>\n"

// Takes the REGISTER and, at the end, the un-REGISTER.
const char kRegistrar[] = XML_HEAD "<recv request=\"REGISTER\" crlf=\"true\"/>\n" REG_OK(
    "600") "<recv request=\"REGISTER\"/>\n" REG_OK("0") "</scenario>\n";

bool startRegistrar(SippPeer &peer, QString *why)
{
    return tk::test::startSipp(peer, QByteArray(kRegistrar), QString(), why);
}

// Polls every agent in turn until done() holds.
bool pollAll(const std::vector<TextAgent *> &agents, const std::function<bool()> &done,
    int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (done())
            return true;
        bool any = false;
        for (TextAgent *a : agents)
            any = a->pollOnce() != -1 || any;
        if (!any)
            QThread::msleep(5);
    }
    return done();
}

QByteArray diag(const TextAgent &a, const TextAgent &b)
{
    return "A events " + a.seenText() + "\nB events " + b.seenText();
}

} // namespace

class TstSipTextLoopback : public QObject
{
    Q_OBJECT

private slots:
    void twoAgentsWatchAndMessage();
};

void TstSipTextLoopback::twoAgentsWatchAndMessage()
{
    SippPeer regA, regB;
    QString why;
    if (!startRegistrar(regA, &why) || !startRegistrar(regB, &why)) {
        if (!tk::test::inCi() && why.contains(QLatin1String("missing")))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    TextAgent a("bob@127.0.0.1:" + QByteArray::number(regA.port()), "alice", "Desk A");
    TextAgent b("alice@127.0.0.1:" + QByteArray::number(regB.port()), "bob", "Desk B");
    QCOMPARE(a.n->Register(), 0);
    QCOMPARE(b.n->Register(), 0);
    const QByteArray portA = QByteArray::number(a.n->listeningPort());
    const QByteArray portB = QByteArray::number(b.n->listeningPort());
    QVERIFY(a.n->listeningPort() > 0 && b.n->listeningPort() > 0);
    a.watch({ "bob@127.0.0.1:" + portB }, 1);
    b.watch({ "alice@127.0.0.1:" + portA }, 1);

    // Registered, each subscribes to the other (answered: state 2) and hears "open" (the NOTIFY
    // may come before the 200).
    QVERIFY2(pollAll({ &a, &b },
                 [&] {
                     return a.entry(0).remoteStatus == kPresenceOpen
                         && b.entry(0).remoteStatus == kPresenceOpen && a.entry(0).inActive
                         && b.entry(0).inActive && a.entry(0).outState == 2
                         && b.entry(0).outState == 2;
                 }),
        diag(a, b));

    // B's state changes twice before anyone polls: A hears the newest.
    b.n->SetOwnPresence(kPresenceRinging);
    b.n->SetOwnPresence(kPresenceMeal);
    QVERIFY2(
        pollAll({ &a, &b }, [&] { return a.entry(0).remoteStatus == kPresenceMeal; }), diag(a, b));

    // A text message from A to B, and B's reply.
    SIPMessage m;
    std::memset(&m, 0, sizeof m);
    std::strcpy(m.text, "Mic check, one two");
    std::strcpy(m.user, "bob@127.0.0.1:" + portB);
    QCOMPARE(a.n->SendSIPMesssage(&m), 0);
    QVERIFY2(b.pollUntil([&] { return b.n->GetSIPMesssage()->text[0] != 0; }), diag(a, b));
    QCOMPARE(QByteArray(b.n->GetSIPMesssage()->text), QByteArray("Mic check, one two"));
    QCOMPARE(QByteArray(b.n->GetSIPMesssage()->name), QByteArray("\"Desk A\""));
    QCOMPARE(QByteArray(b.n->GetSIPMesssage()->user), QByteArray("alice"));

    std::strcpy(m.text, "Loud and clear");
    std::strcpy(m.user, "alice@127.0.0.1:" + portA);
    QCOMPARE(b.n->SendSIPMesssage(&m), 0);
    QVERIFY2(a.pollUntil([&] { return a.n->GetSIPMesssage()->text[0] != 0; }), diag(a, b));
    QCOMPARE(QByteArray(a.n->GetSIPMesssage()->text), QByteArray("Loud and clear"));
    QCOMPARE(QByteArray(a.n->GetSIPMesssage()->user), QByteArray("bob"));
    // Sending cleared the first character of B's last sender name.
    QCOMPARE(b.n->GetSIPMesssage()->name[0], '\0');

    // A third agent, on nobody's list, sends to B: answered, but not kept.
    TextAgent c("studio@127.0.0.1", QByteArray(), "Desk C");
    QCOMPARE(c.n->Register(), 0);
    std::strcpy(m.text, "Let me in");
    std::strcpy(m.user, "bob@127.0.0.1:" + portB);
    QCOMPARE(c.n->SendSIPMesssage(&m), 0);
    const size_t before = b.seen.size();
    QVERIFY2(pollAll({ &b, &c },
                 [&] {
                     return std::count(b.seen.begin() + long(before), b.seen.end(), 23) > 0
                         && std::count(c.seen.begin(), c.seen.end(), 25) > 0;
                 }),
        diag(c, b));
    QCOMPARE(QByteArray(b.n->GetSIPMesssage()->text), QByteArray());
    QCOMPARE(c.n->ConnectOff(), 0);

    // B goes: A hears it closed and B's subscription to A ends.
    QCOMPARE(b.n->ConnectOff(), 0);
    QVERIFY2(a.pollUntil([&] {
        return a.entry(0).remoteStatus == kPresenceClosed && a.entry(0).inActive == 0;
    }),
        diag(a, b));
    QCOMPARE(a.n->ConnectOff(), 0);
    QVERIFY(regA.waitSucceeded(10000));
    QVERIFY(regB.waitSucceeded(10000));
}

QTEST_MAIN(TstSipTextLoopback)
#include "tst_siptext_loopback.moc"
