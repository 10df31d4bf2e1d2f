#include "engine/signalling/ua/resolver.h"

#include <cstring>

#include <ares.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <sys/select.h>

namespace tk::sipua {

namespace {

    struct AddressQuery
    {
        bool done = false;
        std::string ip;
    };

    struct SrvQuery
    {
        bool done = false;
        std::string target;
        int port = 0;
    };

    void onAddress(void *arg, int status, int, struct ares_addrinfo *result)
    {
        auto *q = static_cast<AddressQuery *>(arg);
        q->done = true;
        if (status == ARES_SUCCESS && result) {
            for (ares_addrinfo_node *n = result->nodes; n; n = n->ai_next) {
                if (n->ai_family == AF_INET || n->ai_family == AF_INET6) {
                    sockaddr_storage s {};
                    std::memcpy(&s, n->ai_addr, n->ai_addrlen);
                    q->ip = fromSockaddr(s).ip;
                    break;
                }
            }
        }
        if (result)
            ares_freeaddrinfo(result);
    }

    void onSrv(void *arg, int status, int, unsigned char *abuf, int alen)
    {
        auto *q = static_cast<SrvQuery *>(arg);
        q->done = true;
        if (status != ARES_SUCCESS)
            return;
        ares_srv_reply *reply = nullptr;
        if (ares_parse_srv_reply(abuf, alen, &reply) != ARES_SUCCESS || !reply)
            return;
        // Lowest priority, then highest weight (a full weighted pick is not needed for one target).
        const ares_srv_reply *best = nullptr;
        for (const ares_srv_reply *r = reply; r; r = r->next)
            if (!best || r->priority < best->priority
                || (r->priority == best->priority && r->weight > best->weight))
                best = r;
        if (best && best->host && std::strcmp(best->host, ".") != 0) {
            q->target = best->host;
            q->port = best->port;
        }
        ares_free_data(reply);
    }

} // namespace

Resolver::Resolver()
{
    ares_library_init(ARES_LIB_INIT_ALL);
    ares_channel ch = nullptr;
    ares_options options {};
    options.timeout = 500;
    options.tries = 2;
    if (ares_init_options(&ch, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES) == ARES_SUCCESS)
        channel_ = ch;
}

Resolver::~Resolver()
{
    if (channel_)
        ares_destroy(static_cast<ares_channel>(channel_));
    ares_library_cleanup();
}

void Resolver::waitFor(bool &done)
{
    auto ch = static_cast<ares_channel>(channel_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (!done) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ares_cancel(ch);
            break;
        }
        fd_set readers, writers;
        FD_ZERO(&readers);
        FD_ZERO(&writers);
        const int n = ares_fds(ch, &readers, &writers);
        if (n == 0) {
            ares_process(ch, &readers, &writers);
            if (!done)
                break;
            continue;
        }
        timeval max { 0, 50000 };
        timeval tv;
        ares_timeout(ch, &max, &tv);
        select(n, &readers, &writers, nullptr, &tv);
        ares_process(ch, &readers, &writers);
    }
}

bool Resolver::lookupAddress(const std::string &name, int family, std::string &ip)
{
    if (!channel_)
        return false;
    AddressQuery q;
    ares_addrinfo_hints hints {};
    hints.ai_family = family;
    ares_getaddrinfo(
        static_cast<ares_channel>(channel_), name.c_str(), nullptr, &hints, onAddress, &q);
    waitFor(q.done);
    ip = q.ip;
    return !ip.empty();
}

bool Resolver::lookupSrv(const std::string &name, std::string &target, int &port)
{
    if (!channel_)
        return false;
    SrvQuery q;
    ares_query(static_cast<ares_channel>(channel_), name.c_str(), C_IN, T_SRV, onSrv, &q);
    waitFor(q.done);
    target = q.target;
    port = q.port;
    return !target.empty() && port > 0;
}

bool Resolver::resolve(
    const std::string &hostIn, int explicitPort, Wire wire, int family, Endpoint &out)
{
    const std::string host = stripBrackets(hostIn);
    const int defaultPort = wire == Wire::Tls ? 5061 : 5060;
    if (host.empty())
        return false;
    if (isIpLiteral(host)) {
        out = Endpoint { host, explicitPort > 0 ? explicitPort : defaultPort };
        return true;
    }
    const std::string key = host + '|' + std::to_string(explicitPort) + '|' + wireName(wire) + '|'
        + std::to_string(family);
    const auto now = std::chrono::steady_clock::now();
    if (cache_) {
        auto it = entries_.find(key);
        if (it != entries_.end() && it->second.until > now) {
            out = it->second.endpoint;
            return true;
        }
    }
    std::string name = host;
    int port = explicitPort > 0 ? explicitPort : defaultPort;
    if (explicitPort == 0 && useSrv_) {
        const std::string service = wire == Wire::Tls ? "_sips._tcp."
            : wire == Wire::Tcp                       ? "_sip._tcp."
                                                      : "_sip._udp.";
        std::string target;
        int srvPort = 0;
        if (lookupSrv(service + host, target, srvPort)) {
            name = target;
            port = srvPort;
        }
    }
    std::string ip;
    const int other = family == AF_INET6 ? AF_INET : AF_INET6;
    if (!lookupAddress(name, family, ip) && !lookupAddress(name, other, ip))
        return false;
    out = Endpoint { ip, port };
    if (cache_) {
        if (entries_.size() > 256)
            entries_.clear();
        entries_[key] = Entry { out, now + std::chrono::seconds(300) };
    }
    return true;
}

} // namespace tk::sipua
