#include "engine/signalling/ua/resolver.h"

#include <algorithm>
#include <cstring>

#include <ares.h>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <strings.h>

namespace tk::sipua {

namespace {

    using Clock = std::chrono::steady_clock;

    int defaultPort(Wire wire)
    {
        return wire == Wire::Tls ? 5061 : 5060;
    }

    const char *servicePrefix(Wire wire)
    {
        return wire == Wire::Tls ? "_sips._tcp." : wire == Wire::Tcp ? "_sip._tcp." : "_sip._udp.";
    }

    bool naptrService(const char *service, Wire &wire)
    {
        if (!service)
            return false;
        if (strcasecmp(service, "SIP+D2U") == 0)
            wire = Wire::Udp;
        else if (strcasecmp(service, "SIP+D2T") == 0)
            wire = Wire::Tcp;
        else if (strcasecmp(service, "SIPS+D2T") == 0)
            wire = Wire::Tls;
        else
            return false;
        return true;
    }

} // namespace

struct Resolver::Lookup
{
    int id = 0;
    std::string host;
    int explicitPort = 0;
    Wire wire = Wire::Udp;
    Wire askedWire = Wire::Udp;
    bool wireFixed = false;
    int family = AF_INET;
    Done done;
    std::string name; // the name whose address is asked
    int port = 0;
    bool triedOther = false;
    bool finished = false;
    bool ok = false;
    Endpoint result;
    Clock::time_point deadline;
    std::string cacheKey;
};

namespace {

    struct Ticket
    {
        Resolver *resolver;
        int id;
    };

} // namespace

// The c-ares callbacks reach the lookup through its id: a lookup that ended (timed out,
// cancelled) is simply not found any more.
struct ResolverAccess
{
    static Resolver::Lookup *find(Resolver *r, int id)
    {
        auto it = r->lookups_.find(id);
        return it == r->lookups_.end() || it->second->finished ? nullptr : it->second.get();
    }

    static void onNaptr(void *arg, int status, int, unsigned char *abuf, int alen)
    {
        std::unique_ptr<Ticket> t(static_cast<Ticket *>(arg));
        Resolver::Lookup *l = find(t->resolver, t->id);
        if (!l)
            return;
        ares_naptr_reply *reply = nullptr;
        const ares_naptr_reply *best = nullptr;
        Wire bestWire = l->wire;
        if (status == ARES_SUCCESS && ares_parse_naptr_reply(abuf, alen, &reply) == ARES_SUCCESS) {
            for (const ares_naptr_reply *r = reply; r; r = r->next) {
                Wire w;
                const char *flags = reinterpret_cast<const char *>(r->flags);
                if (!flags || !std::strpbrk(flags, "sS")
                    || !naptrService(reinterpret_cast<const char *>(r->service), w))
                    continue;
                if (l->wireFixed && w != l->wire)
                    continue;
                if (!r->replacement || std::strcmp(r->replacement, ".") == 0
                    || r->replacement[0] == '\0')
                    continue;
                if (!best || r->order < best->order
                    || (r->order == best->order && r->preference < best->preference)) {
                    best = r;
                    bestWire = w;
                }
            }
        }
        if (best) {
            l->wire = bestWire;
            const std::string srv = best->replacement;
            ares_free_data(reply);
            t->resolver->querySrv(*l, srv);
            return;
        }
        if (reply)
            ares_free_data(reply);
        // No usable NAPTR: SRV for the transport the URI implies (RFC 3263 4.1).
        if (t->resolver->useSrv_)
            t->resolver->querySrv(*l, servicePrefix(l->wire) + l->host);
        else
            t->resolver->queryAddress(*l, l->family);
    }

    static void onSrv(void *arg, int status, int, unsigned char *abuf, int alen)
    {
        std::unique_ptr<Ticket> t(static_cast<Ticket *>(arg));
        Resolver::Lookup *l = find(t->resolver, t->id);
        if (!l)
            return;
        ares_srv_reply *reply = nullptr;
        if (status == ARES_SUCCESS && ares_parse_srv_reply(abuf, alen, &reply) == ARES_SUCCESS
            && reply) {
            // Lowest priority, then highest weight.
            const ares_srv_reply *best = nullptr;
            for (const ares_srv_reply *r = reply; r; r = r->next)
                if (!best || r->priority < best->priority
                    || (r->priority == best->priority && r->weight > best->weight))
                    best = r;
            if (best && best->host && std::strcmp(best->host, ".") != 0 && best->port > 0) {
                l->name = best->host;
                l->port = best->port;
            }
            ares_free_data(reply);
        }
        t->resolver->queryAddress(*l, l->family);
    }

    static void onAddress(void *arg, int status, int, struct ares_addrinfo *result)
    {
        std::unique_ptr<Ticket> t(static_cast<Ticket *>(arg));
        Resolver::Lookup *l = find(t->resolver, t->id);
        std::string ip;
        if (l && status == ARES_SUCCESS && result) {
            for (ares_addrinfo_node *n = result->nodes; n; n = n->ai_next) {
                if (n->ai_family == AF_INET || n->ai_family == AF_INET6) {
                    sockaddr_storage s {};
                    std::memcpy(&s, n->ai_addr, std::min<size_t>(n->ai_addrlen, sizeof s));
                    ip = fromSockaddr(s).ip;
                    break;
                }
            }
        }
        if (result)
            ares_freeaddrinfo(result);
        if (!l)
            return;
        if (!ip.empty()) {
            l->result = Endpoint { ip, l->port };
            t->resolver->finish(*l, true);
            return;
        }
        if (!l->triedOther) {
            l->triedOther = true;
            t->resolver->queryAddress(*l, l->family == AF_INET6 ? AF_INET : AF_INET6);
            return;
        }
        t->resolver->finish(*l, false);
    }
};

Resolver::Resolver()
{
    ares_library_init(ARES_LIB_INIT_ALL);
    ares_channel ch = nullptr;
    ares_options options {};
    options.timeout = 700;
    options.tries = 2;
    if (ares_init_options(&ch, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES) == ARES_SUCCESS)
        channel_ = ch;
}

Resolver::~Resolver()
{
    cancelAll();
    if (channel_)
        ares_destroy(static_cast<ares_channel>(channel_));
    ares_library_cleanup();
}

int Resolver::setServers(const std::string &servers)
{
    if (!channel_)
        return -1;
    entries_.clear();
    if (servers.empty())
        return 0;
    return ares_set_servers_ports_csv(static_cast<ares_channel>(channel_), servers.c_str())
            == ARES_SUCCESS
        ? 0
        : -1;
}

std::string Resolver::key(
    const std::string &host, int port, Wire wire, bool wireFixed, int family) const
{
    return host + '|' + std::to_string(port) + '|' + wireName(wire) + (wireFixed ? "|f|" : "|a|")
        + std::to_string(family);
}

bool Resolver::immediate(const std::string &hostIn, int explicitPort, Wire &wire, bool wireFixed,
    int family, Endpoint &out)
{
    const std::string host = stripBrackets(hostIn);
    if (host.empty())
        return false;
    if (isIpLiteral(host)) {
        out = Endpoint { host, explicitPort > 0 ? explicitPort : defaultPort(wire) };
        return true;
    }
    if (!cache_)
        return false;
    auto it = entries_.find(key(host, explicitPort, wire, wireFixed, family));
    if (it == entries_.end() || it->second.until <= Clock::now())
        return false;
    out = it->second.endpoint;
    wire = it->second.wire;
    return true;
}

void Resolver::start(
    const std::string &hostIn, int explicitPort, Wire wire, bool wireFixed, int family, Done done)
{
    auto l = std::make_unique<Lookup>();
    l->id = nextLookup_++;
    l->host = stripBrackets(hostIn);
    l->explicitPort = explicitPort;
    l->wire = wire;
    l->askedWire = wire;
    l->wireFixed = wireFixed || explicitPort > 0;
    l->family = family;
    l->done = std::move(done);
    l->name = l->host;
    l->port = explicitPort > 0 ? explicitPort : defaultPort(wire);
    l->deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    l->cacheKey = key(l->host, explicitPort, wire, wireFixed, family);
    Lookup &ref = *l;
    lookups_[l->id] = std::move(l);
    if (!channel_ || ref.host.empty()) {
        finish(ref, false);
        return;
    }
    // A name of the hosts file (localhost and the like) is not asked of DNS.
    for (int af : { ref.family, ref.family == AF_INET6 ? AF_INET : AF_INET6 }) {
        hostent *h = nullptr;
        if (ares_gethostbyname_file(static_cast<ares_channel>(channel_), ref.host.c_str(), af, &h)
                == ARES_SUCCESS
            && h) {
            std::string ip;
            if (h->h_addr_list && h->h_addr_list[0]) {
                char text[INET6_ADDRSTRLEN] = {};
                if (inet_ntop(h->h_addrtype, h->h_addr_list[0], text, sizeof text))
                    ip = text;
            }
            ares_free_hostent(h);
            if (!ip.empty()) {
                ref.result = Endpoint { ip, ref.port };
                finish(ref, true);
                return;
            }
        }
    }
    step(ref);
}

void Resolver::step(Lookup &l)
{
    if (l.explicitPort == 0 && useNaptr_ && !l.wireFixed)
        queryNaptr(l);
    else if (l.explicitPort == 0 && useSrv_)
        querySrv(l, servicePrefix(l.wire) + l.host);
    else
        queryAddress(l, l.family);
}

void Resolver::queryNaptr(Lookup &l)
{
    ares_query(static_cast<ares_channel>(channel_), l.host.c_str(), C_IN, T_NAPTR,
        ResolverAccess::onNaptr, new Ticket { this, l.id });
}

void Resolver::querySrv(Lookup &l, const std::string &name)
{
    l.port = defaultPort(l.wire);
    ares_query(static_cast<ares_channel>(channel_), name.c_str(), C_IN, T_SRV,
        ResolverAccess::onSrv, new Ticket { this, l.id });
}

void Resolver::queryAddress(Lookup &l, int family)
{
    ares_addrinfo_hints hints {};
    hints.ai_family = family;
    ares_getaddrinfo(static_cast<ares_channel>(channel_), l.name.c_str(), nullptr, &hints,
        ResolverAccess::onAddress, new Ticket { this, l.id });
}

void Resolver::finish(Lookup &l, bool ok)
{
    if (l.finished)
        return;
    l.finished = true;
    l.ok = ok;
    done_.push_back(l.id);
    if (ok && cache_) {
        if (entries_.size() > 256)
            entries_.clear();
        entries_[l.cacheKey] = Entry { l.result, l.wire, Clock::now() + std::chrono::seconds(300) };
    }
}

void Resolver::preparePoll(std::vector<pollfd> &fds, int &timeoutMs) const
{
    if (!channel_ || lookups_.empty())
        return;
    ares_socket_t socks[ARES_GETSOCK_MAXNUM];
    const int bits = ares_getsock(static_cast<ares_channel>(channel_), socks, ARES_GETSOCK_MAXNUM);
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
        short events = 0;
        if (ARES_GETSOCK_READABLE(bits, i))
            events |= POLLIN;
        if (ARES_GETSOCK_WRITABLE(bits, i))
            events |= POLLOUT;
        if (events)
            fds.push_back(pollfd { socks[i], events, 0 });
    }
    timeval max { 0, timeoutMs * 1000 };
    timeval tv {};
    if (ares_timeout(static_cast<ares_channel>(channel_), &max, &tv))
        timeoutMs = std::min<int>(timeoutMs, int(tv.tv_sec * 1000 + tv.tv_usec / 1000));
}

void Resolver::process(const std::vector<pollfd> &fds)
{
    if (channel_ && !lookups_.empty()) {
        auto ch = static_cast<ares_channel>(channel_);
        ares_socket_t socks[ARES_GETSOCK_MAXNUM];
        const int bits = ares_getsock(ch, socks, ARES_GETSOCK_MAXNUM);
        for (const pollfd &p : fds) {
            if (!p.revents)
                continue;
            for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
                if (socks[i] != p.fd
                    || !(ARES_GETSOCK_READABLE(bits, i) || ARES_GETSOCK_WRITABLE(bits, i)))
                    continue;
                const bool readable = p.revents & (POLLIN | POLLERR | POLLHUP);
                const bool writable = p.revents & POLLOUT;
                ares_process_fd(
                    ch, readable ? p.fd : ARES_SOCKET_BAD, writable ? p.fd : ARES_SOCKET_BAD);
                break;
            }
        }
        ares_process_fd(ch, ARES_SOCKET_BAD, ARES_SOCKET_BAD); // timeouts
    }
    const auto now = Clock::now();
    for (auto &entry : lookups_)
        if (!entry.second->finished && now >= entry.second->deadline)
            finish(*entry.second, false);
    // Deliver outside the c-ares callbacks: a done handler may start new lookups.
    std::vector<int> done;
    done.swap(done_);
    for (int id : done) {
        auto it = lookups_.find(id);
        if (it == lookups_.end())
            continue;
        std::unique_ptr<Lookup> l = std::move(it->second);
        lookups_.erase(it);
        if (l->done)
            l->done(l->ok, l->result, l->wire);
    }
}

void Resolver::cancelAll()
{
    for (auto &entry : lookups_)
        entry.second->finished = true;
    if (channel_)
        ares_cancel(static_cast<ares_channel>(channel_));
    lookups_.clear();
    done_.clear();
}

} // namespace tk::sipua
