// Name resolution for the user agent over c-ares: SRV (RFC 3263) where no port is given, then
// AAAA/A; literal addresses need no lookup. Answers are cached for their lifetime (bounded).
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "engine/signalling/ua/transport.h"

namespace tk::sipua {

class Resolver
{
public:
    Resolver();
    ~Resolver();
    Resolver(const Resolver &) = delete;
    Resolver &operator=(const Resolver &) = delete;

    void setUseSrv(bool on) { useSrv_ = on; }
    void setCache(bool on) { cache_ = on; }
    // At most timeoutMs for all queries of one lookup (default 1500 ms).
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // host (name or literal) and explicitPort (0: none) to one address and port for wire;
    // family AF_INET or AF_INET6 is tried first.
    bool resolve(const std::string &host, int explicitPort, Wire wire, int family, Endpoint &out);

private:
    struct Entry
    {
        Endpoint endpoint;
        std::chrono::steady_clock::time_point until;
    };
    bool lookupAddress(const std::string &name, int family, std::string &ip);
    bool lookupSrv(const std::string &name, std::string &target, int &port);
    void waitFor(bool &done);

    void *channel_ = nullptr;
    bool useSrv_ = true;
    bool cache_ = true;
    int timeoutMs_ = 1500;
    std::map<std::string, Entry> entries_;
};

} // namespace tk::sipua
