// Session timers between two agents on loopback (short intervals set for the test): the
// refresher refreshes at half the interval, a session nobody refreshes is ended, and an
// interval under the callee's Min-SE is refused with 422 and asked again.
#include <QtTest>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/uatestutil.h"

using namespace tk::sipua;

namespace {

const char kSdp[] = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=test\r\nc=IN IP4 127.0.0.1\r\n"
                    "t=0 0\r\nm=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

struct Agent
{
    UserAgent ua;
    int port = 0;
    std::vector<EventPtr> events;

    bool start(int sessionExpires, int minSe, bool timers)
    {
        if (ua.init() != 0)
            return false;
        ua.lock();
        bool ok = ua.setSessionTimer(sessionExpires, minSe) == 0
            && ua.setOption(Option::SessionTimers, timers ? 1 : 0) == 0
            && ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false) == 0;
        port = ua.listeningPort(Transport::Udp, false);
        ua.unlock();
        return ok && port > 0;
    }
};

// Runs both agents as their controllers would (automaticAction where asked, events answered
// by the test's handler) until done() or the deadline.
template <typename Handler, typename Done>
bool pump(
    Agent &a, bool actA, Agent &b, bool actB, Handler handle, Done done, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (Agent *x : { &a, &b }) {
            if ((x == &a && actA) || (x == &b && actB)) {
                x->ua.lock();
                x->ua.automaticAction();
                x->ua.unlock();
            }
            if (EventPtr e = x->ua.pollEvent(20))
                handle(*x, std::move(e));
        }
        if (done())
            return true;
    }
    return false;
}

std::string header(const osip_message_t *m, const char *name)
{
    osip_header_t *h = nullptr;
    if (m && osip_message_header_get_byname(m, name, 0, &h) >= 0 && h && h->hvalue)
        return h->hvalue;
    return std::string();
}

int call(Agent &from, const Agent &to)
{
    osip_message_t *invite = nullptr;
    from.ua.lock();
    int cid = -1;
    if (from.ua.callBuildInitialInvite(&invite,
            "<sip:bob@127.0.0.1:" + std::to_string(to.port) + '>',
            "<sip:alice@127.0.0.1:" + std::to_string(from.port) + '>', std::string(), "timers")
        == 0) {
        osip_message_set_body(invite, kSdp, sizeof kSdp - 1);
        osip_message_set_content_type(invite, "application/sdp");
        cid = from.ua.callSendInitialInvite(invite);
    }
    from.ua.unlock();
    return cid;
}

// The callee's part: answer the call with SDP, refreshes with 200.
void answerAll(Agent &x, EventPtr e)
{
    x.ua.lock();
    if (e->type == EventType::CallIncoming || e->type == EventType::CallReinvite) {
        osip_message_t *ok = nullptr;
        if (x.ua.callBuildAnswer(e->tid, 200, &ok) == 0) {
            osip_message_set_body(ok, kSdp, sizeof kSdp - 1);
            osip_message_set_content_type(ok, "application/sdp");
            x.ua.callSendAnswer(e->tid, 200, ok);
        }
    } else if (e->type == EventType::CallAnswered) {
        osip_message_t *ack = nullptr;
        if (x.ua.callBuildAck(e->did, &ack) == 0)
            x.ua.callSendAck(e->did, ack);
    } else {
        x.ua.defaultAction(*e);
    }
    x.ua.unlock();
    x.events.push_back(std::move(e));
}

int count(const Agent &x, EventType type, const char *method = nullptr)
{
    int n = 0;
    for (const EventPtr &e : x.events)
        if (e->type == type
            && (!method
                || (e->request && e->request->sip_method
                    && std::strcmp(e->request->sip_method, method) == 0)))
            ++n;
    return n;
}

} // namespace

class SipUaSessionTimer : public QObject
{
    Q_OBJECT

private slots:
    void refresherRefreshesAtHalfTheInterval();
    void sessionNobodyRefreshesIsEnded();
    void intervalUnderMinSeIsRefusedAndAskedAgain();
};

void SipUaSessionTimer::refresherRefreshesAtHalfTheInterval()
{
    Agent a;
    Agent b;
    QVERIFY(a.start(4, 2, true));
    QVERIFY(b.start(4, 2, false));
    const int cid = call(a, b);
    QVERIFY(cid > 0);
    // Set-up: the callee's 2xx makes the caller the refresher.
    QVERIFY(
        pump(a, true, b, true, answerAll, [&] { return count(a, EventType::CallAnswered) == 1; }));
    const Event *answered = nullptr;
    for (const EventPtr &e : a.events)
        if (e->type == EventType::CallAnswered)
            answered = e.get();
    QVERIFY(answered && answered->response);
    QCOMPARE(QByteArray::fromStdString(header(answered->response.get(), "session-expires")),
        QByteArray("4;refresher=uac"));
    QCOMPARE(QByteArray::fromStdString(header(answered->response.get(), "require")),
        QByteArray("timer"));
    QCOMPARE(QByteArray::fromStdString(header(answered->request.get(), "supported")),
        QByteArray("timer"));
    // Refreshes (UPDATE: the callee allows it) reach the callee, and the call stands.
    QVERIFY(pump(a, true, b, true, answerAll,
        [&] { return count(b, EventType::CallRequestNew, "UPDATE") >= 2; }));
    QCOMPARE(count(a, EventType::CallClosed) + count(a, EventType::CallReleased), 0);
    QCOMPARE(count(b, EventType::CallClosed) + count(b, EventType::CallReleased), 0);
    for (const EventPtr &e : b.events)
        if (e->type == EventType::CallRequestNew)
            QVERIFY(header(e->request.get(), "session-expires").rfind("4;refresher=uac", 0) == 0);
    a.ua.lock();
    QCOMPARE(a.ua.callTerminate(cid, answered->did), 0);
    a.ua.unlock();
    QVERIFY(
        pump(a, true, b, true, answerAll, [&] { return count(a, EventType::CallReleased) == 1; }));
}

void SipUaSessionTimer::sessionNobodyRefreshesIsEnded()
{
    Agent a;
    Agent b;
    QVERIFY(a.start(4, 2, true));
    QVERIFY(b.start(4, 2, false));
    QVERIFY(call(a, b) > 0);
    // The caller is the refresher but never runs its automatic work: no refresh ever comes,
    // and the callee ends the call before the interval is out.
    QVERIFY(pump(a, false, b, true, answerAll, [&] {
        return count(b, EventType::CallReleased) == 1 && count(a, EventType::CallClosed) == 1;
    }));
    QCOMPARE(count(b, EventType::CallRequestNew, "UPDATE"), 0);
}

void SipUaSessionTimer::intervalUnderMinSeIsRefusedAndAskedAgain()
{
    Agent a;
    Agent b;
    QVERIFY(a.start(4, 2, true));
    QVERIFY(b.start(10, 10, false));
    QVERIFY(call(a, b) > 0);
    QVERIFY(
        pump(a, true, b, true, answerAll, [&] { return count(a, EventType::CallAnswered) == 1; }));
    // One call reached the callee, with the interval its 422 asked for.
    QCOMPARE(count(b, EventType::CallIncoming), 1);
    for (const EventPtr &e : a.events) {
        if (e->type != EventType::CallAnswered)
            continue;
        QCOMPARE(QByteArray::fromStdString(header(e->request.get(), "session-expires")),
            QByteArray("10"));
        QCOMPARE(QByteArray(e->request->cseq->number), QByteArray("2"));
        QCOMPARE(QByteArray::fromStdString(header(e->response.get(), "session-expires")),
            QByteArray("10;refresher=uac"));
    }
    QCOMPARE(count(a, EventType::CallRequestFailed), 0);
}

QTEST_GUILESS_MAIN(SipUaSessionTimer)
#include "test_sipua_sessiontimer.moc"
