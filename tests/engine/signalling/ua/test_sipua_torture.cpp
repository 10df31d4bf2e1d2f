// The torture messages of RFC 4475 section 3 (tests/data/sip/torture, byte for byte): each one,
// fed to an agent as a datagram, gets the outcome the RFC expects of a user agent: the valid
// ones reach the caller (and are answered by it), the others are answered with the right
// error or dropped; no prefix of any of them is taken for a message.
#include <QDir>
#include <QtTest>
#include <mutex>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/uatestutil.h"
#include "tests/support/testsupport.h"

using namespace tk::sipua;

namespace {

QString tortureDir()
{
    return qEnvironmentVariable("TK_TEST_DATA") + QStringLiteral("/sip/torture");
}

enum class Kind { Event, Answer, Silent };

struct Expected
{
    Kind kind;
    int value; // event type or status code
};

// What a user agent does with each message (RFC 4475 section 3, as applied to a UA).
const std::map<QString, Expected> &expectations()
{
    static const std::map<QString, Expected> table = {
        // 3.1.1 valid messages
        // Valid, but it carries a To tag: a request inside a dialog we do not have (481).
        { "valid-wsinv", { Kind::Answer, 481 } },
        // Valid, with a method nobody implements; its To holds an escaped NUL, which the parser
        // cannot carry, so the answer is made from the raw lines: 501.
        { "valid-intmeth", { Kind::Answer, 501 } },
        { "valid-esc01", { Kind::Event, int(EventType::CallIncoming) } },
        { "valid-escnull", { Kind::Event, int(EventType::RequestNew) } },
        { "valid-esc02", { Kind::Answer, 501 } }, // RE%47IST%45R is not REGISTER
        { "valid-lwsdisp", { Kind::Event, int(EventType::RequestNew) } },
        { "valid-longreq", { Kind::Event, int(EventType::CallIncoming) } },
        { "valid-dblreq", { Kind::Event, int(EventType::RequestNew) } },
        { "valid-semiuri", { Kind::Event, int(EventType::RequestNew) } },
        { "valid-transports", { Kind::Event, int(EventType::RequestNew) } },
        { "valid-mpart01", { Kind::Event, int(EventType::RequestNew) } },
        { "valid-unreason", { Kind::Silent, 0 } }, // a response for no transaction of ours
        { "valid-noreason", { Kind::Silent, 0 } },
        // 3.1.2 invalid messages
        { "invalid-badinv01", { Kind::Answer, 400 } },
        { "invalid-clerr", { Kind::Answer, 400 } },
        { "invalid-ncl", { Kind::Answer, 400 } },
        { "invalid-scalar02", { Kind::Answer, 400 } },
        { "invalid-scalarlg", { Kind::Silent, 0 } },
        { "invalid-quotbal", { Kind::Answer, 400 } },
        { "invalid-ltgtruri", { Kind::Answer, 400 } },
        { "invalid-lwsruri", { Kind::Answer, 400 } },
        { "invalid-lwsstart", { Kind::Answer, 400 } },
        { "invalid-trws", { Kind::Answer, 400 } },
        { "invalid-escruri", { Kind::Answer, 400 } },
        // The RFC lets an element ignore a Date it cannot read; the agent never reads Date.
        { "invalid-baddate", { Kind::Event, int(EventType::CallIncoming) } },
        { "invalid-regbadct", { Kind::Answer, 400 } },
        { "invalid-badaspec", { Kind::Answer, 400 } },
        { "invalid-baddn", { Kind::Answer, 400 } },
        { "invalid-badvers", { Kind::Answer, 505 } },
        { "invalid-mismatch01", { Kind::Answer, 400 } },
        { "invalid-mismatch02", { Kind::Answer, 501 } },
        { "invalid-bigcode", { Kind::Silent, 0 } },
        // 3.2 transaction layer, 3.3 application layer, 3.4 backward compatibility
        { "app-badbranch", { Kind::Event, int(EventType::RequestNew) } },
        { "app-insuf", { Kind::Answer, 400 } },
        { "app-unkscm", { Kind::Answer, 416 } },
        { "app-novelsc", { Kind::Answer, 416 } },
        { "app-unksm2", { Kind::Event, int(EventType::RequestNew) } },
        { "app-bext01", { Kind::Answer, 420 } },
        { "app-invut", { Kind::Answer, 415 } },
        { "app-regaut01", { Kind::Event, int(EventType::RequestNew) } },
        { "app-multi01", { Kind::Answer, 400 } },
        { "app-mcl01", { Kind::Answer, 400 } },
        { "app-bcast", { Kind::Silent, 0 } },
        { "app-zeromf", { Kind::Event, int(EventType::RequestNew) } },
        { "app-cparam01", { Kind::Event, int(EventType::RequestNew) } },
        { "app-cparam02", { Kind::Event, int(EventType::RequestNew) } },
        { "app-regescrt", { Kind::Event, int(EventType::RequestNew) } },
        { "app-sdp01", { Kind::Answer, 406 } },
        { "app-inv2543", { Kind::Event, int(EventType::CallIncoming) } },
    };
    return table;
}

struct Sent
{
    std::string bytes;
    std::string to;
    int port = 0;
};

// An agent on loopback that records what it sends.
struct Agent
{
    UserAgent ua;
    std::mutex mutex;
    std::vector<Sent> sent;

    bool start()
    {
        ua.setSendObserver([this](const std::string &b, const std::string &to, int port) {
            std::lock_guard<std::mutex> g(mutex);
            sent.push_back(Sent { b, to, port });
        });
        if (ua.init() != 0)
            return false;
        ua.lock();
        const int r = ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false);
        ua.unlock();
        return r == 0;
    }

    std::vector<Sent> responses()
    {
        std::lock_guard<std::mutex> g(mutex);
        std::vector<Sent> out;
        for (const Sent &s : sent)
            if (s.bytes.compare(0, 8, "SIP/2.0 ") == 0)
                out.push_back(s);
        return out;
    }
};

int statusOf(const std::string &response)
{
    return response.size() >= 11 ? std::atoi(response.substr(8, 3).c_str()) : 0;
}

std::string headerLine(const std::string &message, const std::string &name)
{
    const size_t p = message.find("\r\n" + name + ": ");
    if (p == std::string::npos)
        return std::string();
    const size_t e = message.find("\r\n", p + 2);
    return message.substr(p + 2, e - p - 2);
}

} // namespace

class SipUaTorture : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageIsCovered();
    void outcome_data();
    void outcome();
    void validOnesParse();
    void everyPrefixIsSafe();
    void agentKeepsWorking();
};

void SipUaTorture::everyMessageIsCovered()
{
    const QStringList files
        = QDir(tortureDir()).entryList({ QStringLiteral("*.dat") }, QDir::Files);
    QVERIFY2(!files.isEmpty(), qPrintable(tortureDir()));
    QStringList names;
    for (const QString &f : files)
        names << f.chopped(4);
    QStringList expected;
    for (const auto &entry : expectations())
        expected << entry.first;
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
}

void SipUaTorture::outcome_data()
{
    QTest::addColumn<QString>("name");
    for (const auto &entry : expectations())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void SipUaTorture::outcome()
{
    QFETCH(QString, name);
    const Expected want = expectations().at(name);
    const QByteArray bytes
        = tk::test::readWholeFile(tortureDir() + QLatin1Char('/') + name + QStringLiteral(".dat"));
    QVERIFY(!bytes.isEmpty());
    const std::string message(bytes.constData(), size_t(bytes.size()));

    Agent a;
    QVERIFY(a.start());
    a.ua.injectDatagram(bytes.constData(), size_t(bytes.size()), "127.0.0.1", 40000);

    std::vector<Sent> finals;
    for (const Sent &s : a.responses())
        if (statusOf(s.bytes) >= 200)
            finals.push_back(s);

    switch (want.kind) {
    case Kind::Silent:
        QVERIFY(a.responses().empty());
        QVERIFY(!a.ua.pollEvent(200));
        break;
    case Kind::Answer: {
        QVERIFY(!a.ua.pollEvent(200));
        // One answer (repeated only by the transaction's own retransmissions).
        QVERIFY(!finals.empty());
        for (const Sent &s : finals)
            QCOMPARE(statusOf(s.bytes), want.value);
        const std::string &r = finals.front().bytes;
        // The answer goes back to where the request came from and carries its Call-ID, CSeq
        // and top Via branch (so the sender can match it).
        QCOMPARE(QByteArray::fromStdString(finals.front().to), QByteArray("127.0.0.1"));
        const size_t branch = message.find("branch=");
        if (branch != std::string::npos) {
            const size_t e = message.find_first_of(";,\r ", branch);
            QVERIFY(r.find(message.substr(branch, e - branch)) != std::string::npos);
        }
        if (message.find("\r\nCall-ID: ") != std::string::npos) {
            const std::string callId = headerLine(message, "Call-ID");
            QVERIFY2(r.find(callId) != std::string::npos, r.c_str());
        }
        if (parseMessage(message.data(), message.size())) {
            // A request the parser took gets a well-formed answer, with a To tag. (A refused
            // one is answered with its lines as they came, malformed or not.)
            const MessagePtr parsed = parseMessage(r.data(), r.size());
            QVERIFY2(parsed, r.c_str());
            QVERIFY(parsed->to);
            osip_generic_param_t *tag = nullptr;
            QVERIFY(osip_to_get_tag(parsed->to, &tag) == 0 && tag && tag->gvalue);
        }
        if (want.value == 420) {
            const std::string u = headerLine(r, "Unsupported");
            QVERIFY2(u.find("nothingSupportsThis") != std::string::npos
                    && u.find("nothingSupportsThisEither") != std::string::npos
                    && u.find("noProxies") == std::string::npos,
                r.c_str());
        }
        if (want.value == 415)
            QCOMPARE(QByteArray::fromStdString(headerLine(r, "Accept")),
                QByteArray("Accept: application/sdp"));
        if (want.value == 501)
            QVERIFY(headerLine(r, "Allow").find("INVITE") != std::string::npos);
        break;
    }
    case Kind::Event: {
        EventPtr e = tk::test::waitForEvent(a.ua, EventType(want.value), nullptr, 5000);
        QVERIFY(e);
        QVERIFY(e->request);
        QVERIFY(e->tid > 0);
        // Nothing but 100 Trying went out before the caller decides.
        QVERIFY(finals.empty());
        if (want.value == int(EventType::CallIncoming)) {
            QVERIFY(e->cid > 0);
            a.ua.lock();
            QCOMPARE(a.ua.callSendAnswer(e->tid, 486, nullptr), 0);
            a.ua.unlock();
        } else {
            a.ua.lock();
            QCOMPARE(a.ua.defaultAction(*e), 0);
            a.ua.unlock();
        }
        // The caller's answer reaches the wire.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Sent &s : a.responses())
                    if (statusOf(s.bytes) >= 200)
                        return true;
                return false;
            }(),
            10000);
        if (name == "valid-dblreq") {
            // Only the REGISTER counts: the INVITE after its declared length is not a message.
            QCOMPARE(QByteArray(e->request->sip_method), QByteArray("REGISTER"));
            QVERIFY(tk::test::bodyText(e->request.get()).empty());
            QVERIFY(!a.ua.pollEvent(200));
        } else if (name == "valid-transports") {
            QCOMPARE(osip_list_size(&e->request->vias), 5);
        } else if (name == "valid-longreq") {
            QCOMPARE(osip_list_size(&e->request->vias), 34);
        } else if (name == "valid-mpart01") {
            QCOMPARE(osip_list_size(&e->request->bodies), 2); // text/plain and the binary part
            QCOMPARE(tk::test::bodyText(e->request.get()), std::string("Hello"));
        }
        break;
    }
    }
}

void SipUaTorture::validOnesParse()
{
    // Everything in 3.1.1 parses, except the one whose escaped NUL the parser cannot hold.
    for (const auto &entry : expectations()) {
        if (!entry.first.startsWith(QLatin1String("valid-")))
            continue;
        const QByteArray bytes = tk::test::readWholeFile(
            tortureDir() + QLatin1Char('/') + entry.first + QStringLiteral(".dat"));
        const MessagePtr m = parseMessage(bytes.constData(), size_t(bytes.size()));
        QVERIFY2(
            bool(m) == (entry.first != QLatin1String("valid-intmeth")), qPrintable(entry.first));
    }
    const QByteArray wsinv
        = tk::test::readWholeFile(tortureDir() + QStringLiteral("/valid-wsinv.dat"));
    const MessagePtr m = parseMessage(wsinv.constData(), size_t(wsinv.size()));
    QVERIFY(m);
    QCOMPARE(QByteArray(m->sip_method), QByteArray("INVITE"));
    QCOMPARE(QByteArray(m->cseq->number), QByteArray("0009"));
    QCOMPARE(osip_list_size(&m->vias), 3);
    QCOMPARE(tk::test::bodyText(m.get()).substr(0, 5), std::string("v=0\r\n"));
}

void SipUaTorture::everyPrefixIsSafe()
{
    const QStringList files
        = QDir(tortureDir()).entryList({ QStringLiteral("*.dat") }, QDir::Files);
    for (const QString &f : files) {
        const QByteArray bytes = tk::test::readWholeFile(tortureDir() + QLatin1Char('/') + f);
        const int headerEnd = bytes.indexOf("\r\n\r\n");
        QVERIFY(headerEnd > 0);
        for (int n = 0; n <= bytes.size(); ++n) {
            const QByteArray cut = bytes.left(n);
            // A prefix that stops inside the header block is never taken for a message.
            if (parseMessage(cut.constData(), size_t(cut.size())))
                QVERIFY2(n >= headerEnd + 4, qPrintable(f));
        }
    }
}

void SipUaTorture::agentKeepsWorking()
{
    Agent a;
    QVERIFY(a.start());
    const QStringList files
        = QDir(tortureDir()).entryList({ QStringLiteral("*.dat") }, QDir::Files);
    for (const QString &f : files) {
        const QByteArray bytes = tk::test::readWholeFile(tortureDir() + QLatin1Char('/') + f);
        // Twice: a retransmission of each is absorbed or answered the same way.
        a.ua.injectDatagram(bytes.constData(), size_t(bytes.size()), "127.0.0.1", 40001);
        a.ua.injectDatagram(bytes.constData(), size_t(bytes.size()), "127.0.0.1", 40001);
    }
    while (a.ua.pollEvent(0)) { }
    const QByteArray options = "OPTIONS sip:me@127.0.0.1 SIP/2.0\r\n"
                               "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKok1\r\n"
                               "From: <sip:x@127.0.0.1>;tag=1\r\nTo: <sip:me@127.0.0.1>\r\n"
                               "Call-ID: after-torture\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                               "Content-Length: 0\r\n\r\n";
    a.ua.injectDatagram(options.constData(), size_t(options.size()), "127.0.0.1", 9);
    EventPtr e = tk::test::waitForEvent(a.ua, EventType::RequestNew);
    QVERIFY(e);
    QCOMPARE(QByteArray(e->request->call_id->number), QByteArray("after-torture"));
}

QTEST_GUILESS_MAIN(SipUaTorture)
#include "test_sipua_torture.moc"
