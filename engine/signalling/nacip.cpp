// The SIP agent: construction from the engine record, options, the user agent's set-up
// (transports, listening addresses, IPv6 rules), the account, From and request addresses,
// registration of every account, and the public address through STUN.
#include "engine/signalling/nacip.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <strings.h>

#include "engine/signalling/nacip_internal.h"
#include "engine/signalling/stun.h"
#include "foundation/engineutil.h"
#include "foundation/log/tracelog.h"

using namespace tk::sipua;

namespace {

constexpr int kTrace = 3;
const char kDefaultUserAgent[] = "TeskLive/Nov  2 2026";
const char kNoServer[] = "Please setup\nserver first.";

// Copies src into a field of size bytes; an over-long text empties the field.
void copyField(char *dst, size_t size, const char *src)
{
    SafeStrCopy(dst, src ? src : "", size);
}

bool hasText(const char *s)
{
    return s && s[0];
}

} // namespace

bool isipv4addr(const char *text)
{
    if (!text)
        return false;
    int dots = 0;
    int digitsInGroup = 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '.') {
            if (++dots > 3)
                return false;
            digitsInGroup = 0;
        } else if (*p >= '0' && *p <= '9') {
            ++digitsInGroup;
        } else {
            return false;
        }
    }
    return dots == 3 && digitsInGroup > 0;
}

namespace nacip_detail {

void formatf(char *dst, size_t size, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(dst, size, fmt, ap);
    va_end(ap);
    // A text that does not fit leaves the field empty, like every other copy into a field.
    if (n < 0 || size_t(n) >= size)
        dst[0] = 0;
}

std::string hostOnly(const char *hostPort)
{
    std::string s = hostPort ? hostPort : "";
    if (!s.empty() && s[0] == '[') {
        const size_t close = s.find(']');
        return close == std::string::npos ? s.substr(1) : s.substr(1, close - 1);
    }
    const size_t colon = s.rfind(':');
    if (colon != std::string::npos && s.find(':') == colon)
        s.resize(colon);
    return s;
}

} // namespace nacip_detail

using nacip_detail::formatf;
using nacip_detail::hostOnly;

// ---------------------------------------------------------------------------------- construction

NACIP::NACIP(initlive *record)
    : engineRecord(record)
    , media(*record)
{
    initlive &r = *record;
    sipAccountCount = (r.accountCount > 0 ? r.accountCount : 0) + 1;
    extraAccountTexts = r.accounts;
    sipAccounts.reset(new SipAccount[size_t(sipAccountCount)]);

    // Extra accounts: fields 1 (unused), 2 proxy, 3 (unused), 4 user[@server], 5 password.
    for (int i = 1; i < sipAccountCount; ++i) {
        SipAccount &a = sipAccounts[i];
        const char *text
            = (extraAccountTexts && extraAccountTexts[i - 1]) ? extraAccountTexts[i - 1] : "";
        const size_t n = strlen(text);
        a.accountText.reset(new char[n + 1]);
        memcpy(a.accountText.get(), text, n + 1);
        const char *fields[5] = { a.accountText.get(), nullptr, nullptr, nullptr, nullptr };
        char *p = a.accountText.get();
        for (int f = 1; f < 5; ++f) {
            char *comma = strchr(p, ',');
            if (!comma)
                break;
            *comma = 0;
            p = comma + 1;
            fields[f] = p;
        }
        a.proxyField = fields[1];
        a.thirdField = fields[2];
        a.userField = fields[3];
        a.passwordField = fields[4];
    }

    if (hasText(r.localAddress) && strcmp(r.localAddress, "0.0.0.0") != 0) {
        copyField(bindAddressV4, sizeof bindAddressV4, r.localAddress);
        copyField(ownAddress, sizeof ownAddress, r.localAddress);
    }
    if (hasText(r.localAddress6) && strcmp(r.localAddress6, "::") != 0)
        copyField(bindAddressV6, sizeof bindAddressV6, r.localAddress6);

    if (hasText(r.displayName))
        formatf(quotedDisplayName, sizeof quotedDisplayName, "\"%s\"", r.displayName);
    else if (hasText(r.stationName))
        formatf(quotedDisplayName, sizeof quotedDisplayName, "\"%s\"", r.stationName);

    sipContext = std::make_unique<UserAgent>();
    TextSetUp(false);

    sipPort = 5060;
    localPaths[0].port = 5004;
    localPaths[1].port = 0;

    // A destination of 256 characters or more is not used.
    char work[256] = {};
    copyField(work, sizeof work, r.destination);
    if (!work[0]) {
        TraceL(kTrace, "%s", kNoServer);
        return;
    }
    usable = true;

    SipAccount &a0 = sipAccounts[0];
    if (hasText(r.sipIdentity)) {
        const char *at = strchr(r.sipIdentity, '@');
        if (at) {
            copyField(domain, sizeof domain, at + 1);
            const size_t n = size_t(at - r.sipIdentity);
            if (n < sizeof defaultAccountUser) {
                memcpy(defaultAccountUser, r.sipIdentity, n);
                defaultAccountUser[n] = 0;
            }
        } else {
            copyField(domain, sizeof domain, r.sipIdentity);
        }
    }
    copyField(a0.server, sizeof a0.server, domain);
    GetSipPort(domain);

    if (hasText(r.userName)) {
        copyField(a0.user, sizeof a0.user, r.userName);
        if (char *at = strchr(a0.user, '@')) {
            copyField(a0.server, sizeof a0.server, at + 1);
            *at = 0;
        }
        if (a0.server[0]) {
            GetSipPort(a0.server);
        } else if (const char *at = strchr(work, '@')) {
            copyField(a0.server, sizeof a0.server, at + 1);
            if (a0.server[0])
                GetSipPort(a0.server);
        }
    } else {
        a0.user[0] = 0;
        if (char *at = strchr(work, '@')) {
            copyField(a0.server, sizeof a0.server, at + 1);
            *at = 0;
        } else {
            copyField(a0.server, sizeof a0.server, work);
        }
        GetSipPort(a0.server);
    }
    if (!domain[0])
        copyField(domain, sizeof domain, a0.server);
    copyField(a0.password, sizeof a0.password, r.password);

    for (int i = 1; i < sipAccountCount; ++i) {
        SipAccount &a = sipAccounts[i];
        copyField(a.user, sizeof a.user, a.userField);
        if (char *at = strchr(a.user, '@')) {
            copyField(a.server, sizeof a.server, at + 1);
            *at = 0;
        }
        if (!a.server[0])
            copyField(a.server, sizeof a.server, a.proxyField);
        copyField(a.password, sizeof a.password, a.passwordField);
    }

    if (hasText(r.stunServer) && r.protocol != kProtoSipC)
        copyField(stunServer, sizeof stunServer, r.stunServer);

    // An empty text (or one too long to keep) leaves the built-in name: requests and the SDP
    // session name are never sent without one.
    copyField(userAgent, sizeof userAgent, kDefaultUserAgent);
    if (r.userAgent && r.userAgent[0] && strlen(r.userAgent) < sizeof userAgent)
        copyField(userAgent, sizeof userAgent, r.userAgent);
    for (char *p = userAgent; *p; ++p)
        if (*p == ',')
            *p = '.';

    TextSetUp(true);
    TraceL(kTrace, "Nacip made");
}

NACIP::~NACIP()
{
    if (stunWorker.joinable())
        stunWorker.join();
    if (initialised && sipContext)
        sipContext->quit();
    TextTearDown();
    sipContext.reset();
}

void NACIP::setOption(LibOption option, int value)
{
    switch (int(option)) {
    case 0:
        switch (value) {
        case 0:
            transport = 17, secureTransport = 0;
            break;
        case 1:
            transport = 6, secureTransport = 0;
            break;
        case 2:
            transport = 6, secureTransport = 1;
            break;
        case 3:
            transport = 17, secureTransport = 1;
            break;
        default:
            break;
        }
        break;
    case 1:
        preferIpv6 = value;
        break;
    case 2:
        option2 = value;
        break;
    case 4:
        sdpMode = value;
        break;
    case 5:
        dscp = value;
        break;
    case 6:
        dnsNaptr = value;
        break;
    case 7:
        sessionTimer = value;
        break;
    case 11:
        dnsCache = value;
        break;
    case 12:
        acceptReinvite = value;
        break;
    case 19:
        clearMode = value;
        break;
    case 22:
        callLastCaller = value;
        break;
    default:
        break;
    }
}

void NACIP::setTlsCaFile(const char *path)
{
    copyField(tlsCaFile, sizeof tlsCaFile, path);
}

int NACIP::listeningPort() const
{
    if (!initialised || !sipContext)
        return 0;
    const int fam = addressFamily == 30 ? FamilyV6 : FamilyV4;
    int p = sipContext->listeningPort(Transport(transport), secureTransport != 0, fam);
    if (!p)
        p = sipContext->listeningPort(
            Transport(transport), secureTransport != 0, fam == FamilyV6 ? FamilyV4 : FamilyV6);
    return p;
}

// ----------------------------------------------------------------------------------- addresses

void NACIP::GetSipPort(char *text)
{
    if (!text)
        return;
    if (text[0] == '[') {
        addressFamily = 30;
        char *close = strchr(text, ']');
        if (close && close[1] == ':') {
            sipPort = atoi(close + 2);
            explicitPort = 1;
            close[1] = 0;
        }
        return;
    }
    if (char *colon = strrchr(text, ':')) {
        sipPort = atoi(colon + 1);
        explicitPort = 1;
        *colon = 0;
    }
    if (isipv4addr(text))
        addressFamily = 2;
}

int NACIP::initCallUserData()
{
    char dest[256] = {};
    if (callLastCaller)
        copyField(dest, sizeof dest, peerUser);
    else
        copyField(dest, sizeof dest, engineRecord->destination);
    if (!dest[0]) {
        TraceL(kTrace, "%s", kNoServer);
        requestUri[0] = 0;
        return 1;
    }
    const bool at = strchr(dest, '@') != nullptr;
    if (sipAccounts[0].user[0]) {
        if (at)
            formatf(requestUri, sizeof requestUri, "sip:%s", dest);
        else
            formatf(requestUri, sizeof requestUri, "sip:%s@%s", dest, domain);
    } else {
        if (at) {
            formatf(requestUri, sizeof requestUri, "sip:%s", dest);
        } else {
            // The host alone: a port given with it is the route's (see the account's route).
            if (dest[0] == '[') {
                if (char *close = strchr(dest, ']'))
                    close[1] = 0;
            } else if (char *colon = strchr(dest, ':')) {
                if (colon == strrchr(dest, ':'))
                    *colon = 0;
            }
            formatf(requestUri, sizeof requestUri, "sip:anonymous@%s", dest);
        }
    }
    return 0;
}

void NACIP::CheckIP()
{
    if (!bindAddressV4[0] && !bindAddressV6[0]) {
        std::string a;
        if (sipContext->guessLocalIp(addressFamily == 30 ? FamilyV6 : FamilyV4, a) == 0)
            copyField(ownAddress, sizeof ownAddress, a.c_str());
        return;
    }
    if (addressFamily == 30 && bindAddressV6[0])
        copyField(ownAddress, sizeof ownAddress, bindAddressV6);
    else
        copyField(ownAddress, sizeof ownAddress, bindAddressV4);
}

void NACIP::buildAccountAddresses()
{
    SipAccount &a0 = sipAccounts[0];
    formatf(a0.from, sizeof a0.from, "%s<sip:%s@%s>", quotedDisplayName, a0.user, a0.server);
    if (explicitPort)
        formatf(a0.route, sizeof a0.route, "<sip:%s:%d;lr>", domain, sipPort);
    else
        formatf(a0.route, sizeof a0.route, "<sip:%s;lr>", domain);
    if (strcasecmp(a0.server, domain) != 0) {
        formatf(a0.registrar, sizeof a0.registrar, "sip:%s", a0.server);
        copyField(
            a0.authUser, sizeof a0.authUser, defaultAccountUser[0] ? defaultAccountUser : a0.user);
    } else {
        if (explicitPort)
            formatf(a0.registrar, sizeof a0.registrar, "sip:%s:%d", domain, sipPort);
        else
            formatf(a0.registrar, sizeof a0.registrar, "sip:%s", domain);
        copyField(a0.authUser, sizeof a0.authUser, a0.user);
    }

    for (int i = 1; i < sipAccountCount; ++i) {
        SipAccount &a = sipAccounts[i];
        // The proxy field like GetSipPort, into a local port and without IPv6 brackets.
        char proxy[256] = {};
        copyField(proxy, sizeof proxy, a.proxyField);
        int p = 0;
        if (proxy[0] == '[') {
            char *close = strchr(proxy, ']');
            if (close) {
                if (close[1] == ':')
                    p = atoi(close + 2);
                *close = 0;
            }
            memmove(proxy, proxy + 1, strlen(proxy));
        } else if (char *colon = strrchr(proxy, ':')) {
            p = atoi(colon + 1);
            *colon = 0;
        }
        const bool v6 = strchr(proxy, ':') != nullptr;
        formatf(a.from, sizeof a.from, "%s<sip:%s@%s>", quotedDisplayName, a.user, a.server);
        a.route[0] = 0;
        if (proxy[0]) {
            const char *lb = v6 ? "[" : "", *rb = v6 ? "]" : "";
            if (p)
                formatf(a.route, sizeof a.route, "<sip:%s%s%s:%d;lr>", lb, proxy, rb, p);
            else
                formatf(a.route, sizeof a.route, "<sip:%s%s%s;lr>", lb, proxy, rb);
        }
        if (!proxy[0] || strcasecmp(a.server, proxy) != 0) {
            formatf(a.registrar, sizeof a.registrar, "sip:%s", a.server);
        } else {
            const char *lb = v6 ? "[" : "", *rb = v6 ? "]" : "";
            if (p)
                formatf(a.registrar, sizeof a.registrar, "sip:%s%s%s:%d", lb, proxy, rb, p);
            else
                formatf(a.registrar, sizeof a.registrar, "sip:%s%s%s", lb, proxy, rb);
        }
        copyField(a.authUser, sizeof a.authUser, a.user);
    }
}

// -------------------------------------------------------------------------------------- stack

int NACIP::Init()
{
    callLastCaller = 0;
    // A registration refresh during a call keeps the call: its destinations and the busy guard.
    ClearReceivedMessage();
    if (!inCall)
        clearPaths(remotePaths);
    if (initialised)
        return 0;
    inCall = false;
    clearPaths(remotePaths);
    if (!usable) {
        TraceL(kTrace, "%s", kNoServer);
        return -1;
    }

    peerName[0] = peerUser[0] = 0;
    copyField(remoteAddress, sizeof remoteAddress, domain);
    for (int i = 0; i < sipAccountCount; ++i) {
        sipAccounts[i].hasRegister = false;
        sipAccounts[i].registrationId = -1;
    }

    TraceL(kTrace, "nacip connect");
    UserAgent &ua = *sipContext;
    if (ua.init() != 0) {
        TraceL(kTrace, "Can not initialize exosip");
        return -1;
    }

    const bool v6Local = engineRecord->localAddress6 != nullptr && engineRecord->localAddress6[0];
    ipv6Option = (!isipv4addr(domain) && v6Local && (preferIpv6 || domain[0] == '[')) ? 2 : 0;
    addressFamily = ipv6Option == 2 ? 30 : 2;
    initialised = true;

    ua.lock();
    ua.setOption(Option::Ipv6, ipv6Option);
    ua.setUserAgent(userAgent);
    ua.setOption(Option::Outbound, 1);
    ua.setOption(Option::DnsCache, dnsCache);
    ua.setOption(Option::KeepAliveMs, 75000);
    ua.setOption(Option::DnsCapabilities, dnsNaptr ? 2 : 0);
    ua.setOption(Option::LearnPortFromVia, 0);
    if (dscp)
        ua.setOption(Option::Dscp, dscp);
    if (quotedDisplayName[0])
        ua.setOption(Option::ContactDisplayName, std::string(quotedDisplayName));
    ua.setOption(Option::SessionTimers, sessionTimer ? 1 : 0);
    ua.setOption(Option::TlsVerifyServer, 1);
    if (tlsCaFile[0])
        ua.setTlsCaFile(tlsCaFile);
    ua.clearAuthenticationInfo();
    ua.unlock();

    const bool direct = sipAccounts[0].user[0] == 0;
    if (direct) {
        CheckIP();
        SetSrcPorts();
    }

    formatf(fromAddress, sizeof fromAddress, "%s<sip:%s>", quotedDisplayName, ownAddress);
    TraceL(kTrace, "from: %s", fromAddress);
    buildAccountAddresses();
    initCallUserData();
    TraceL(kTrace, "nacip inited");

    const int rc = listenAll();
    if (rc != 0) {
        TraceL(
            kTrace, "could not initialize transport layer,error:%d , probably already there", rc);
        ua.quit();
        initialised = false;
        return -1;
    }
    if (direct) {
        ua.lock();
        ua.masqueradeContact(ownAddress, 0);
        ua.unlock();
    }
    callId = dialogId = inviteTransaction = -1;
    inviteMessage = nullptr;
    return 0;
}

int NACIP::listenAll()
{
    UserAgent &ua = *sipContext;
    const Transport t = Transport(transport);
    const bool secure = secureTransport != 0;
    int rc;
    ua.lock();
    if (bindAddressV4[0]) {
        if (bindAddressV6[0])
            rc = ua.listenDual(t, bindAddressV4, bindAddressV6,
                addressFamily == 30 ? FamilyBoth : FamilyV4, 0, secure);
        else
            rc = ua.listen(t, bindAddressV4, 0, FamilyV4, secure);
    } else if (bindAddressV6[0] && addressFamily == 30) {
        rc = ua.listen(t, bindAddressV6, 0, FamilyV6, secure);
    } else {
        std::string a;
        const int fam = addressFamily == 30 ? FamilyV6 : FamilyV4;
        ua.guessLocalIp(fam, a);
        if (!ownAddress[0])
            copyField(ownAddress, sizeof ownAddress, a.c_str());
        rc = ua.listen(t, a, 0, fam, secure);
    }
    ua.unlock();
    return rc;
}

int NACIP::Register()
{
    if (Init() != 0)
        return -1;
    SipAccount &a0 = sipAccounts[0];
    if (a0.hasRegister) {
        UserAgent &ua = *sipContext;
        ua.lock();
        osip_message_t *reg = nullptr;
        if (ua.registerBuild(a0.registrationId, registrationExpiry, &reg) == 0 && reg)
            ua.registerSend(a0.registrationId, reg);
        ua.unlock();
        return 0;
    }
    if (a0.user[0]) {
        copyField(fromAddress, sizeof fromAddress, a0.from);
        return intRegister();
    }
    return 0;
}

int NACIP::intRegister()
{
    TraceL(kTrace, "Int register");
    UserAgent &ua = *sipContext;
    ua.lock();
    for (int i = 0; i < sipAccountCount; ++i) {
        SipAccount &a = sipAccounts[i];
        a.hasRegister = false;
        osip_message_t *reg = nullptr;
        a.registrationId
            = ua.registerBuildInitial(a.from, a.registrar, std::string(), registrationExpiry, &reg);
        TraceL(kTrace, "register build");
        if (a.registrationId < 0 || !reg) {
            TraceL(kTrace, "could not start registration");
            ua.unlock();
            return -11;
        }
        if (a.route[0])
            osip_message_set_route(reg, a.route);
        // The credentials answer challenges only from the account's own registrar and proxy.
        const std::string serverHost = hostOnly(a.server);
        if (!serverHost.empty())
            ua.addAuthenticationInfo(a.authUser, a.authUser, a.password, std::string(), serverHost);
        if (a.route[0]) {
            std::string r = a.route; // "<sip:host[:port];lr>"
            const size_t s = r.find("sip:");
            const size_t e = r.find(";lr>");
            if (s != std::string::npos && e != std::string::npos && e > s + 4) {
                const std::string routeHost = hostOnly(r.substr(s + 4, e - s - 4).c_str());
                if (!routeHost.empty() && routeHost != serverHost)
                    ua.addAuthenticationInfo(
                        a.authUser, a.authUser, a.password, std::string(), routeHost);
            }
        }
        osip_message_set_allow(reg, nacip_detail::kAllowList);
        ua.registerSend(a.registrationId, reg);
        a.hasRegister = true;
    }
    ua.unlock();
    registrationState = 1;
    return 0;
}

// --------------------------------------------------------------------------------------- STUN

bool NACIP::stunWanted() const
{
    return stunServer[0] && addressFamily == 2 && engineRecord->sourcePaths[0].port != 0;
}

void NACIP::startStunLookup()
{
    if (!stunWanted() || stunWorker.joinable())
        return; // one lookup at a time
    const int localPort = engineRecord->sourcePaths[0].port;
    if (stunCheckedFor == localPort)
        return;
    StunAddress4 server;
    if (!stunParseServerName(stunServer, &server)) {
        stunCheckedFor = localPort;
        stunMapped = false;
        return;
    }
    TraceL(kTrace, "Stunserver:%s ,Stun addr:0X%X , port:%d", stunServer, server.addr, server.port);
    stunDone.store(false);
    stunFound = false;
    stunLookupPort = localPort;
    // The NAT test takes up to about 5 s: it runs here, off the caller's thread.
    stunWorker = std::thread([this, server, localPort]() mutable {
        bool preservePort = false, hairpin = false;
        const NatType type = stunNatType(&server, &preservePort, &hairpin, 0, nullptr);
        TraceL(kTrace, "NATtype,presPort=%d,hairpin=%d", preservePort ? 1 : 0, hairpin ? 1 : 0);
        StunMapping result;
        bool found = false;
        if (type >= StunTypeIndependentFilter && type <= StunTypeFirewall) {
            TraceL(kTrace, "Nat detected, masquerading");
            StunAddress4 source;
            source.port = uint16_t(localPort);
            StunAddress4 mapped, changed;
            if (stunTest(&server, 1, &source, &mapped, &changed) == 0) {
                char text[INET_ADDRSTRLEN] = {}, ctext[INET_ADDRSTRLEN] = {};
                in_addr a;
                a.s_addr = htonl(mapped.addr);
                inet_ntop(AF_INET, &a, text, sizeof text);
                a.s_addr = htonl(changed.addr);
                inet_ntop(AF_INET, &a, ctext, sizeof ctext);
                TraceL(kTrace, "mapped.addr is %s,mapped.port=%d", text, mapped.port);
                TraceL(kTrace, "changed.addr is %s,changed.port=%d", ctext, changed.port);
                SafeStrCopy(result.address, text, sizeof result.address);
                result.port = mapped.port;
                found = true;
            }
        } else if (type == StunTypeOpen) {
            TraceL(kTrace, "No Nat detected");
        } else {
            TraceL(kTrace, "Nat detection failure");
        }
        stunResult = result;
        stunFound = found;
        stunDone.store(true, std::memory_order_release);
    });
}

bool NACIP::takeStunResult(int waitMs)
{
    if (!stunWorker.joinable())
        return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!stunDone.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stunWorker.join();
    stunCheckedFor = stunLookupPort;
    stunMapped = stunFound;
    return true;
}

bool NACIP::stunPending() const
{
    return stunWorker.joinable() && !stunDone.load(std::memory_order_acquire);
}

void NACIP::SetSrcPorts()
{
    CheckIP();
    memcpy(localPaths, engineRecord->sourcePaths, sizeof localPaths);
    if (!stunWanted())
        return;
    // The lookup runs on its worker; a finished one is taken without waiting, and a port not
    // looked up yet starts one for the next description.
    takeStunResult(0);
    if (stunCheckedFor == localPaths[0].port) {
        if (stunMapped) {
            copyField(ownAddress, sizeof ownAddress, stunResult.address);
            localPaths[0].port = stunResult.port;
        }
    } else {
        startStunLookup();
    }
}

void NACIP::clearPaths(RtpPath *paths)
{
    memset(paths, 0, sizeof(RtpPath) * kRtpPathCount);
}
