// Name resolution of the agent against a small DNS server of the test's own on loopback:
// NAPTR before SRV before A (RFC 3263), the transport a NAPTR answer picks, a name that does
// not resolve failing its request, and a caller that never waits for a lookup.
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/signalling/ua/useragent.h"
#include "tests/engine/signalling/ua/uatestutil.h"

using namespace tk::sipua;

namespace {

enum : uint16_t { kA = 1, kSrv = 33, kNaptr = 35 };

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void put16(std::string &out, unsigned v)
{
    out += char((v >> 8) & 0xff);
    out += char(v & 0xff);
}

void putName(std::string &out, const std::string &name)
{
    size_t pos = 0;
    while (pos < name.size()) {
        size_t dot = name.find('.', pos);
        if (dot == std::string::npos)
            dot = name.size();
        out += char(dot - pos);
        out += name.substr(pos, dot - pos);
        pos = dot + 1;
    }
    out += '\0';
}

void putString(std::string &out, const std::string &s)
{
    out += char(s.size());
    out += s;
}

// Answers A, SRV and NAPTR questions from a fixed table; can hold its answers back.
class DnsServer
{
public:
    struct Query
    {
        std::string name;
        uint16_t type;
    };

    DnsServer()
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~DnsServer()
    {
        stop_ = true;
        thread_.join();
        close(fd_);
    }

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    void addA(const std::string &name, const std::string &ip)
    {
        in_addr a {};
        inet_pton(AF_INET, ip.c_str(), &a);
        add(name, kA, std::string(reinterpret_cast<const char *>(&a), 4));
    }
    void addSrv(const std::string &name, int priority, int weight, int port, const std::string &to)
    {
        std::string r;
        put16(r, unsigned(priority));
        put16(r, unsigned(weight));
        put16(r, unsigned(port));
        putName(r, to);
        add(name, kSrv, r);
    }
    void addNaptr(const std::string &name, int order, int pref, const std::string &service,
        const std::string &replacement)
    {
        std::string r;
        put16(r, unsigned(order));
        put16(r, unsigned(pref));
        putString(r, "s");
        putString(r, service);
        putString(r, "");
        putName(r, replacement);
        add(name, kNaptr, r);
    }

    void hold(bool on)
    {
        std::lock_guard<std::mutex> g(mutex_);
        hold_ = on;
    }
    std::vector<Query> queries()
    {
        std::lock_guard<std::mutex> g(mutex_);
        return queries_;
    }
    // Distinct questions in the order first asked.
    std::vector<std::string> asked()
    {
        std::vector<std::string> out;
        for (const Query &q : queries()) {
            const std::string k = std::to_string(q.type) + ' ' + q.name;
            if (std::find(out.begin(), out.end(), k) == out.end())
                out.push_back(k);
        }
        return out;
    }

private:
    void add(const std::string &name, uint16_t type, const std::string &rdata)
    {
        std::lock_guard<std::mutex> g(mutex_);
        zone_[lower(name)].push_back({ type, rdata });
    }

    struct Pending
    {
        std::string packet;
        sockaddr_in from;
    };

    void run()
    {
        std::vector<Pending> held;
        while (!stop_) {
            pollfd p { fd_, POLLIN, 0 };
            poll(&p, 1, 20);
            {
                std::lock_guard<std::mutex> g(mutex_);
                if (!hold_) {
                    for (const Pending &h : held)
                        answer(h);
                    held.clear();
                }
            }
            if (!(p.revents & POLLIN))
                continue;
            char buf[1500];
            Pending in {};
            socklen_t len = sizeof in.from;
            const ssize_t n
                = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&in.from), &len);
            if (n < 12)
                continue;
            in.packet.assign(buf, size_t(n));
            std::lock_guard<std::mutex> g(mutex_);
            Query query;
            size_t end = 0;
            if (!parse(in.packet, query, end))
                continue;
            queries_.push_back(query);
            if (hold_)
                held.push_back(in);
            else
                answer(in);
        }
    }

    static bool parse(const std::string &q, Query &query, size_t &questionEnd)
    {
        size_t pos = 12;
        std::string name;
        while (pos < q.size() && q[pos] != 0) {
            const size_t len = size_t(static_cast<unsigned char>(q[pos]));
            if (!name.empty())
                name += '.';
            name += q.substr(pos + 1, len);
            pos += len + 1;
        }
        if (pos + 5 > q.size())
            return false;
        query.type = uint16_t(
            (static_cast<unsigned char>(q[pos + 1]) << 8) | static_cast<unsigned char>(q[pos + 2]));
        query.name = lower(name);
        questionEnd = pos + 5;
        return true;
    }

    // Under mutex_.
    void answer(const Pending &in)
    {
        const std::string &q = in.packet;
        Query query;
        size_t questionEnd = 0;
        if (!parse(q, query, questionEnd))
            return;
        const std::string &name = query.name;
        const uint16_t type = query.type;
        std::string r = q.substr(0, 2); // id
        auto it = zone_.find(name);
        std::vector<std::string> answers;
        if (it != zone_.end())
            for (const auto &rec : it->second)
                if (rec.first == type)
                    answers.push_back(rec.second);
        put16(r, it == zone_.end() ? 0x8183 : 0x8180); // NXDOMAIN for names we do not have
        put16(r, 1);
        put16(r, unsigned(answers.size()));
        put16(r, 0);
        put16(r, 0);
        r += q.substr(12, questionEnd - 12);
        for (const std::string &rdata : answers) {
            put16(r, 0xc00c);
            put16(r, type);
            put16(r, 1);
            put16(r, 0);
            put16(r, 60);
            put16(r, unsigned(rdata.size()));
            r += rdata;
        }
        sendto(fd_, r.data(), r.size(), 0, reinterpret_cast<const sockaddr *>(&in.from),
            sizeof in.from);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
    std::mutex mutex_;
    bool hold_ = false;
    std::map<std::string, std::vector<std::pair<uint16_t, std::string>>> zone_;
    std::vector<Query> queries_;
};

struct Callee
{
    UserAgent ua;
    int udp = 0;
    int tcp = 0;
    bool start()
    {
        if (ua.init() != 0)
            return false;
        ua.lock();
        bool ok = ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false) == 0
            && ua.listen(Transport::Tcp, "127.0.0.1", 0, FamilyV4, false) == 0;
        udp = ua.listeningPort(Transport::Udp, false);
        tcp = ua.listeningPort(Transport::Tcp, false);
        ua.unlock();
        return ok && udp > 0 && tcp > 0;
    }
};

bool startCaller(UserAgent &ua, const DnsServer &dns, int capabilities)
{
    if (ua.init() != 0)
        return false;
    ua.lock();
    bool ok = ua.setDnsServers(dns.address()) == 0
        && ua.setOption(Option::DnsCapabilities, capabilities) == 0
        && ua.listen(Transport::Udp, "127.0.0.1", 0, FamilyV4, false) == 0
        && ua.listen(Transport::Tcp, "127.0.0.1", 0, FamilyV4, false) == 0;
    ua.unlock();
    return ok;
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

std::string viaProtocol(const Event &e)
{
    osip_via_t *via = nullptr;
    if (!e.request || osip_message_get_via(e.request.get(), 0, &via) < 0 || !via || !via->protocol)
        return std::string();
    return via->protocol;
}

} // namespace

class SipUaDns : public QObject
{
    Q_OBJECT

private slots:
    void naptrPicksTransportThenSrvThenAddress();
    void srvWithoutNaptr();
    void unresolvableNameFailsTheRequest();
    void callerNeverWaitsForALookup();
};

void SipUaDns::naptrPicksTransportThenSrvThenAddress()
{
    Callee callee;
    QVERIFY(callee.start());
    DnsServer dns;
    // The NAPTR answer prefers TCP; the URI names no transport, so TCP it is.
    dns.addNaptr("example.test", 10, 10, "SIP+D2T", "_sip._tcp.example.test");
    dns.addNaptr("example.test", 20, 10, "SIP+D2U", "_sip._udp.example.test");
    dns.addSrv("_sip._tcp.example.test", 0, 5, callee.tcp, "sipsrv.example.test");
    dns.addSrv("_sip._udp.example.test", 0, 5, callee.udp, "sipsrv.example.test");
    dns.addA("sipsrv.example.test", "127.0.0.1");
    UserAgent ua;
    QVERIFY(startCaller(ua, dns, 2));

    QVERIFY(sendOptions(ua, "<sip:bob@example.test>") > 0);
    EventPtr in = tk::test::waitForEvent(callee.ua, EventType::RequestNew);
    QVERIFY(in);
    QCOMPARE(QByteArray::fromStdString(viaProtocol(*in)), QByteArray("TCP"));
    callee.ua.lock();
    QCOMPARE(callee.ua.defaultAction(*in), 0);
    callee.ua.unlock();
    EventPtr answered = tk::test::waitForEvent(ua, EventType::RequestAnswered);
    QVERIFY(answered);

    const std::vector<std::string> asked = dns.asked();
    QVERIFY(asked.size() >= 3);
    QCOMPARE(QByteArray::fromStdString(asked[0]), QByteArray("35 example.test"));
    QCOMPARE(QByteArray::fromStdString(asked[1]), QByteArray("33 _sip._tcp.example.test"));
    QCOMPARE(QByteArray::fromStdString(asked[2]), QByteArray("1 sipsrv.example.test"));

    // The answer is cached: a second request asks nothing more.
    const size_t before = dns.queries().size();
    QVERIFY(sendOptions(ua, "<sip:bob@example.test>") > 0);
    QVERIFY(tk::test::waitForEvent(callee.ua, EventType::RequestNew));
    QCOMPARE(dns.queries().size(), before);
}

void SipUaDns::srvWithoutNaptr()
{
    Callee callee;
    QVERIFY(callee.start());
    DnsServer dns;
    dns.addNaptr("example.test", 10, 10, "SIP+D2T", "_sip._tcp.example.test");
    dns.addSrv("_sip._udp.example.test", 0, 5, callee.udp, "sipsrv.example.test");
    dns.addA("sipsrv.example.test", "127.0.0.1");
    UserAgent ua;
    QVERIFY(startCaller(ua, dns, 1)); // SRV, no NAPTR

    QVERIFY(sendOptions(ua, "<sip:bob@example.test>") > 0);
    EventPtr in = tk::test::waitForEvent(callee.ua, EventType::RequestNew);
    QVERIFY(in);
    QCOMPARE(QByteArray::fromStdString(viaProtocol(*in)), QByteArray("UDP"));
    for (const DnsServer::Query &q : dns.queries())
        QVERIFY(q.type != kNaptr);
}

void SipUaDns::unresolvableNameFailsTheRequest()
{
    DnsServer dns; // knows no names: every question gets NXDOMAIN
    UserAgent ua;
    QVERIFY(startCaller(ua, dns, 2));
    const int tid = sendOptions(ua, "<sip:bob@nowhere.test>");
    QVERIFY(tid > 0);
    EventPtr failed = tk::test::waitForEvent(ua, EventType::RequestFailedGlobal);
    QVERIFY(failed);
    QCOMPARE(failed->tid, tid);
    QVERIFY2(failed->textinfo.find("nowhere.test") != std::string::npos, failed->textinfo.c_str());

    // A call to it fails the same way, and is released.
    osip_message_t *invite = nullptr;
    ua.lock();
    QCOMPARE(ua.callBuildInitialInvite(
                 &invite, "<sip:bob@nowhere.test>", "<sip:alice@127.0.0.1>", std::string(), "test"),
        0);
    const int cid = ua.callSendInitialInvite(invite);
    ua.unlock();
    QVERIFY(cid > 0);
    EventPtr noAnswer = tk::test::waitForEvent(ua, EventType::CallNoAnswer);
    QVERIFY(noAnswer);
    QCOMPARE(noAnswer->cid, cid);
    EventPtr released = tk::test::waitForEvent(ua, EventType::CallReleased);
    QVERIFY(released);
    QCOMPARE(released->cid, cid);
}

void SipUaDns::callerNeverWaitsForALookup()
{
    Callee callee;
    QVERIFY(callee.start());
    DnsServer dns;
    dns.addSrv("_sip._udp.example.test", 0, 5, callee.udp, "sipsrv.example.test");
    dns.addA("sipsrv.example.test", "127.0.0.1");
    UserAgent ua;
    QVERIFY(startCaller(ua, dns, 1));

    // The server holds its answers until the request to a literal address, sent after the one
    // to the name, has arrived: with a caller that waited for DNS it never would.
    dns.hold(true);
    QVERIFY(sendOptions(ua, "<sip:bob@example.test>") > 0);
    QVERIFY(sendOptions(ua, "<sip:carol@127.0.0.1:" + std::to_string(callee.udp) + ">") > 0);
    EventPtr first = tk::test::waitForEvent(callee.ua, EventType::RequestNew);
    QVERIFY(first);
    QCOMPARE(QByteArray(first->request->req_uri->username), QByteArray("carol"));
    // The lookup is under way meanwhile (its question reaches the server, which holds it).
    QTRY_VERIFY_WITH_TIMEOUT(!dns.queries().empty(), 10000);
    dns.hold(false);
    EventPtr second = tk::test::waitForEvent(callee.ua, EventType::RequestNew);
    QVERIFY(second);
    QCOMPARE(QByteArray(second->request->req_uri->username), QByteArray("bob"));
}

QTEST_GUILESS_MAIN(SipUaDns)
#include "test_sipua_dns.moc"
