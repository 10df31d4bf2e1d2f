// Retransmissions on UDP seen from a bare socket: INVITE (Timer A), non-INVITE (Timer E) and our
// 2xx until its ACK. Only lower bounds on the gaps are checked (a loaded machine only delays).
#include <QElapsedTimer>
#include <QSet>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/uatestutil.h"

using namespace tk::sipua;

namespace {

struct Copy
{
    qint64 atMs;
    QByteArray bytes;
};

// Everything that reaches socket within ms, each with the time the kernel received it (so that
// a test thread slowed by a loaded machine does not shorten the gaps it measures).
// With enough > 0, it stops early once that many copies starting with prefix are in.
std::vector<Copy> collect(QUdpSocket &socket, int ms, QElapsedTimer &, int enough = 0,
    const QByteArray &prefix = QByteArray())
{
    const int fd = int(socket.socketDescriptor());
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
    std::vector<Copy> out;
    QElapsedTimer t;
    t.start();
    int matching = 0;
    while (t.elapsed() < ms && (enough == 0 || matching < enough)) {
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, 50) <= 0)
            continue;
        for (;;) {
            char buf[65536];
            char control[256];
            iovec iov { buf, sizeof buf };
            msghdr msg {};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = recvmsg(fd, &msg, MSG_DONTWAIT);
            if (n < 0)
                break;
            qint64 atMs = 0;
            for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMP) {
                    timeval tv {};
                    std::memcpy(&tv, CMSG_DATA(c), sizeof tv);
                    atMs = qint64(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
                }
            }
            out.push_back(Copy { atMs, QByteArray(buf, int(n)) });
            if (out.back().bytes.startsWith(prefix))
                ++matching;
        }
    }
    return out;
}

QByteArray branchOf(const QByteArray &m)
{
    const int i = m.indexOf("branch=");
    return i < 0 ? QByteArray() : m.mid(i, m.indexOf("\r\n", i) - i);
}

bool startAgent(UserAgent &ua, int &port)
{
    if (ua.init() != 0)
        return false;
    ua.lock();
    const int r = ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false);
    port = ua.listeningPort(Transport::Udp, false);
    ua.unlock();
    return r == 0 && port > 0;
}

// The gaps between copies grow as T1, 2*T1, 4*T1 ... (at least; minus a little clock slack).
void checkDoubling(const std::vector<Copy> &copies, int count)
{
    QVERIFY2(int(copies.size()) >= count, qPrintable(QString::number(copies.size())));
    qint64 expected = 500;
    for (int i = 1; i < count; ++i) {
        const qint64 gap = copies[size_t(i)].atMs - copies[size_t(i - 1)].atMs;
        QVERIFY2(gap >= expected - 60, qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gap)));
        expected *= 2;
    }
}

// An INVITE without a body from a bare socket at peerPort to the agent at agentPort.
QByteArray rawInvite(
    const QByteArray &peerPort, const QByteArray &agentPort, const QByteArray &callId)
{
    return "INVITE sip:bob@127.0.0.1:" + agentPort
        + " SIP/2.0\r\n"
          "Via: SIP/2.0/UDP 127.0.0.1:"
        + peerPort
        + ";branch=z9hG4bKraw1\r\n"
          "From: <sip:raw@127.0.0.1:"
        + peerPort + ">;tag=r1\r\nTo: <sip:bob@127.0.0.1:" + agentPort + ">\r\nCall-ID: " + callId
        + "\r\nCSeq: 7 INVITE\r\nContact: <sip:raw@127.0.0.1:" + peerPort
        + ">\r\n"
          "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
}

// The value of header name in a message as received ("" when absent).
QByteArray headerOf(const QByteArray &m, const QByteArray &name)
{
    const int i = m.indexOf("\r\n" + name + ": ");
    if (i < 0)
        return QByteArray();
    const int from = i + 4 + name.size();
    return m.mid(from, m.indexOf("\r\n", from) - from);
}

} // namespace

class SipUaTimers : public QObject
{
    Q_OBJECT

private slots:
    void clientRequestsRepeated_data();
    void clientRequestsRepeated();
    void answerRepeatedUntilAck();
    void answerNeverAckedEndsCall();
    void floodOfCallsIsBounded();
};

void SipUaTimers::clientRequestsRepeated_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("INVITE (Timer A)") << QStringLiteral("INVITE");
    QTest::newRow("OPTIONS (Timer E)") << QStringLiteral("OPTIONS");
}

void SipUaTimers::clientRequestsRepeated()
{
    QFETCH(QString, method);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, port));
    const std::string to = "<sip:bob@127.0.0.1:" + std::to_string(peer.localPort()) + '>';
    const std::string from = "<sip:alice@127.0.0.1:" + std::to_string(port) + '>';
    QElapsedTimer clock;
    clock.start();
    ua.lock();
    osip_message_t *m = nullptr;
    if (method == QLatin1String("INVITE")) {
        QCOMPARE(ua.callBuildInitialInvite(&m, to, from, std::string(), std::string()), 0);
        QVERIFY(ua.callSendInitialInvite(m) > 0);
    } else {
        QCOMPARE(ua.messageBuildRequest(&m, method.toStdString(), to, from, std::string()), 0);
        QVERIFY(ua.messageSendRequest(m) > 0);
    }
    ua.unlock();
    // Four copies (at 0, T1, 3*T1, 7*T1 at the earliest); a loaded machine only delays them.
    const std::vector<Copy> copies = collect(peer, 20000, clock, 4, method.toLatin1() + ' ');
    checkDoubling(copies, 4);
    for (const Copy &c : copies) {
        QVERIFY(c.bytes.startsWith(method.toLatin1() + ' '));
        QCOMPARE(branchOf(c.bytes), branchOf(copies.front().bytes));
    }
}

void SipUaTimers::answerRepeatedUntilAck()
{
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, port));
    const QByteArray p = QByteArray::number(peer.localPort());
    const QByteArray u = QByteArray::number(port);
    peer.writeDatagram(rawInvite(p, u, "raw-call-1"), QHostAddress::LocalHost, quint16(port));
    EventPtr in = tk::test::waitForEvent(ua, EventType::CallIncoming);
    QVERIFY(in);
    QElapsedTimer clock;
    clock.start();
    ua.lock();
    QCOMPARE(ua.callSendAnswer(in->tid, 200, nullptr), 0);
    ua.unlock();
    std::vector<Copy> all = collect(peer, 20000, clock, 3, "SIP/2.0 200");
    std::vector<Copy> oks;
    QByteArray toTag;
    for (const Copy &c : all) {
        if (c.bytes.startsWith("SIP/2.0 200")) {
            oks.push_back(c);
            const int i = c.bytes.indexOf("To: ");
            const QByteArray to = c.bytes.mid(i, c.bytes.indexOf("\r\n", i) - i);
            toTag = to.mid(to.indexOf(";tag=") + 5);
        }
    }
    checkDoubling(oks, 3);
    QVERIFY(!toTag.isEmpty());
    const QByteArray ack = "ACK sip:bob@127.0.0.1:" + u
        + " SIP/2.0\r\n"
          "Via: SIP/2.0/UDP 127.0.0.1:"
        + p
        + ";branch=z9hG4bKraw2\r\n"
          "From: <sip:raw@127.0.0.1:"
        + p + ">;tag=r1\r\nTo: <sip:bob@127.0.0.1:" + u + ">;tag=" + toTag
        + "\r\nCall-ID: raw-call-1\r\nCSeq: 7 ACK\r\nMax-Forwards: 70\r\n"
          "Content-Length: 0\r\n\r\n";
    peer.writeDatagram(ack, QHostAddress::LocalHost, quint16(port));
    EventPtr acked = tk::test::waitForEvent(ua, EventType::CallAck);
    QVERIFY(acked);
    QCOMPARE(acked->did, in->did);
    // Once the ACK is in, no further copy: the next one would have been due within 4 s.
    collect(peer, 200, clock);
    const std::vector<Copy> after = collect(peer, 4500, clock);
    for (const Copy &c : after)
        QVERIFY2(!c.bytes.startsWith("SIP/2.0 200"), "2xx repeated after its ACK");
}

// A caller that vanishes after its INVITE: our 2xx is repeated with the interval doubling up to
// T2, and 64*T1 after it went out the call ends: its release is reported at once for the
// dialog (the caller may never answer again), then the BYE goes out. The BYE's answer reports
// nothing more.
void SipUaTimers::answerNeverAckedEndsCall()
{
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, port));
    const QByteArray p = QByteArray::number(peer.localPort());
    const QByteArray u = QByteArray::number(port);
    peer.writeDatagram(rawInvite(p, u, "raw-vanish-1"), QHostAddress::LocalHost, quint16(port));
    EventPtr in = tk::test::waitForEvent(ua, EventType::CallIncoming);
    QVERIFY(in);
    QElapsedTimer clock;
    clock.start();
    ua.lock();
    QCOMPARE(ua.callSendAnswer(in->tid, 200, nullptr), 0);
    ua.unlock();
    // The events of the agent are taken on another thread while this one reads the socket.
    std::mutex eventsMutex;
    std::vector<EventPtr> events;
    std::atomic<bool> polling { true };
    std::thread poller([&] {
        while (polling) {
            ua.lock();
            ua.automaticAction();
            ua.unlock();
            if (EventPtr e = ua.pollEvent(50)) {
                e->textinfo += " @" + std::to_string(clock.elapsed());
                std::lock_guard<std::mutex> hold(eventsMutex);
                events.push_back(std::move(e));
            }
        }
    });
    struct Join
    {
        std::atomic<bool> &run;
        std::thread &t;
        ~Join()
        {
            run = false;
            if (t.joinable())
                t.join();
        }
    } join { polling, poller };
    const std::vector<Copy> all = collect(peer, 45000, clock, 1, "BYE ");
    std::vector<Copy> oks;
    const Copy *bye = nullptr;
    for (const Copy &c : all) {
        if (c.bytes.startsWith("SIP/2.0 200"))
            oks.push_back(c);
        else if (c.bytes.startsWith("BYE "))
            bye = &c;
    }
    QVERIFY2(bye, qPrintable(QStringLiteral("no BYE; %1 copies of the 200").arg(oks.size())));
    // At 0, 0.5, 1.5, 3.5, 7.5 s, then every 4 s (T2) up to 31.5 s: eleven copies.
    QVERIFY2(oks.size() >= 11, qPrintable(QString::number(oks.size())));
    for (size_t i = 1; i < oks.size(); ++i) {
        const qint64 gap = oks[i].atMs - oks[i - 1].atMs;
        const qint64 expected = std::min<qint64>(qint64(500) << std::min<size_t>(i - 1, 3), 4000);
        QVERIFY2(gap >= expected - 60, qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gap)));
        // Never more than doubled past T2 (a loaded machine may delay a copy a little).
        QVERIFY2(gap < 2 * expected, qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gap)));
    }
    const qint64 byeAfter = bye->atMs - oks.front().atMs;
    QVERIFY2(byeAfter >= 32000 - 60, qPrintable(QString::number(byeAfter)));
    QVERIFY2(byeAfter < 40000, qPrintable(QString::number(byeAfter)));
    // The BYE belongs to the dialog of our 200: its tags, reversed, and the call's Call-ID.
    const QByteArray okTo = headerOf(oks.front().bytes, "To");
    const QByteArray ourTag = okTo.mid(okTo.indexOf(";tag=") + 5);
    QVERIFY(!ourTag.isEmpty());
    QVERIFY2(headerOf(bye->bytes, "From").endsWith(";tag=" + ourTag), bye->bytes.constData());
    QVERIFY2(headerOf(bye->bytes, "To").endsWith(";tag=r1"), bye->bytes.constData());
    QCOMPARE(headerOf(bye->bytes, "Call-ID"), QByteArray("raw-vanish-1"));
    QVERIFY(bye->bytes.startsWith("BYE sip:raw@127.0.0.1:" + p + " SIP/2.0\r\n"));
    // The call was reported ended by the time the BYE left: one release, for the dialog.
    const auto releasedSeen = [&] {
        std::lock_guard<std::mutex> hold(eventsMutex);
        return std::any_of(events.begin(), events.end(),
            [](const EventPtr &e) { return e->type == EventType::CallReleased; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(releasedSeen(), 2000);
    // Our BYE is answered: nothing more to report, and the BYE is not repeated.
    QByteArray answer = "SIP/2.0 200 OK\r\nVia: " + headerOf(bye->bytes, "Via")
        + "\r\nFrom: " + headerOf(bye->bytes, "From") + "\r\nTo: " + headerOf(bye->bytes, "To")
        + "\r\nCall-ID: raw-vanish-1\r\nCSeq: " + headerOf(bye->bytes, "CSeq")
        + "\r\nContent-Length: 0\r\n\r\n";
    peer.writeDatagram(answer, QHostAddress::LocalHost, quint16(port));
    for (const Copy &c : collect(peer, 1500, clock))
        QVERIFY2(!c.bytes.startsWith("BYE "), "BYE repeated after its answer");
    polling = false;
    poller.join();
    int released = 0;
    for (const EventPtr &e : events) {
        if (e->type != EventType::CallReleased)
            continue;
        ++released;
        QCOMPARE(e->did, in->did);
        QCOMPARE(e->cid, in->cid);
        QVERIFY2(e->textinfo.rfind("No ACK received", 0) == 0, e->textinfo.c_str());
        const qint64 at = std::stoll(e->textinfo.substr(e->textinfo.find('@') + 1));
        QVERIFY2(at >= 32000 - 60, e->textinfo.c_str());
    }
    QCOMPARE(released, 1);
    for (const EventPtr &e : events)
        QVERIFY2(e->type != EventType::CallAck, "an ACK reported that never came");
}

void SipUaTimers::floodOfCallsIsBounded()
{
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    UserAgent ua;
    int port = 0;
    QVERIFY(startAgent(ua, port));
    const QByteArray p = QByteArray::number(peer.localPort());
    const QByteArray u = QByteArray::number(port);
    // More unanswered calls than the stack keeps: the ones over the bound get 503.
    const int total = 300;
    for (int i = 0; i < total; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray invite = "INVITE sip:bob@127.0.0.1:" + u
            + " SIP/2.0\r\n"
              "Via: SIP/2.0/UDP 127.0.0.1:"
            + p + ";branch=z9hG4bKflood" + n
            + "\r\n"
              "From: <sip:raw@127.0.0.1:"
            + p + ">;tag=f" + n
            + "\r\nTo: <sip:bob@127.0.0.1>\r\n"
              "Call-ID: flood-"
            + n
            + "\r\nCSeq: 1 INVITE\r\nMax-Forwards: 70\r\n"
              "Content-Length: 0\r\n\r\n";
        peer.writeDatagram(invite, QHostAddress::LocalHost, quint16(port));
        if (i % 20 == 19)
            QTest::qWait(20); // keep within the socket buffers
    }
    QElapsedTimer clock;
    clock.start();
    // Counted by Call-ID: a 503 is repeated until its ACK, which this peer never sends.
    QSet<QByteArray> refused;
    QElapsedTimer t;
    t.start();
    while (refused.size() < total - 256 && t.elapsed() < 15000) {
        for (const Copy &c : collect(peer, 100, clock)) {
            if (!c.bytes.startsWith("SIP/2.0 503"))
                continue;
            const int i = c.bytes.indexOf("Call-ID: ");
            refused.insert(c.bytes.mid(i, c.bytes.indexOf("\r\n", i) - i));
        }
    }
    QCOMPARE(int(refused.size()), total - 256);
    int incoming = 0;
    while (EventPtr e = ua.pollEvent(100))
        if (e->type == EventType::CallIncoming)
            ++incoming;
    QCOMPARE(incoming, 256);
}

QTEST_GUILESS_MAIN(SipUaTimers)
#include "test_sipua_timers.moc"
