// Name resolution for the user agent over c-ares, never blocking its caller: NAPTR (RFC 3263
// 4.1) where no port or transport is given, then SRV, then AAAA/A; literal addresses need no
// lookup. Lookups run on the stack thread's poll loop; answers are cached for a while (bounded).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>

#include "engine/signalling/ua/transport.h"

namespace tk::sipua {

class Resolver
{
public:
    // ok false: the name could not be resolved. wire: the transport to use (a NAPTR answer
    // may choose it when the URI did not).
    using Done = std::function<void(bool ok, const Endpoint &endpoint, Wire wire)>;

    Resolver();
    ~Resolver();
    Resolver(const Resolver &) = delete;
    Resolver &operator=(const Resolver &) = delete;

    void setUseSrv(bool on) { useSrv_ = on; }
    void setUseNaptr(bool on) { useNaptr_ = on; }
    void setCache(bool on) { cache_ = on; }
    // At most timeoutMs for all queries of one lookup (default 4000 ms).
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // The DNS servers to ask ("ip[:port],..."); empty: the system's. 0 on success.
    int setServers(const std::string &servers);

    // A literal address, or an answer still in the cache: out and wire filled, true. Never
    // waits.
    bool immediate(const std::string &host, int explicitPort, Wire &wire, bool wireFixed,
        int family, Endpoint &out);
    // Starts a lookup; done runs later, from process(), on the polling thread.
    void start(const std::string &host, int explicitPort, Wire wire, bool wireFixed, int family,
        Done done);
    // Lookups under way.
    size_t pending() const { return lookups_.size(); }

    // The c-ares sockets to poll (appended to fds), and the longest the poll may wait.
    void preparePoll(std::vector<pollfd> &fds, int &timeoutMs) const;
    // After poll: reads what arrived and runs timeouts; finished lookups call their done.
    void process(const std::vector<pollfd> &fds);
    // Ends every lookup (their done is not called).
    void cancelAll();

    struct Lookup;

private:
    friend struct ResolverAccess;
    struct Entry
    {
        Endpoint endpoint;
        Wire wire;
        std::chrono::steady_clock::time_point until;
    };
    std::string key(const std::string &host, int port, Wire wire, bool wireFixed, int family) const;
    void step(Lookup &l);
    void finish(Lookup &l, bool ok);
    void queryNaptr(Lookup &l);
    void querySrv(Lookup &l, const std::string &name);
    void queryAddress(Lookup &l, int family);

    void *channel_ = nullptr;
    bool useSrv_ = true;
    bool useNaptr_ = true;
    bool cache_ = true;
    int timeoutMs_ = 4000;
    int nextLookup_ = 1;
    std::map<std::string, Entry> entries_;
    std::map<int, std::unique_ptr<Lookup>> lookups_;
    std::vector<int> done_; // lookups finished inside c-ares callbacks, removed after process
};

} // namespace tk::sipua
