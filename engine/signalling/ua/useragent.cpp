#include "engine/signalling/ua/useragent.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <fcntl.h>
#include <osip2/osip.h>
#include <osip2/osip_dialog.h>
#include <osipparser2/osip_parser.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/signalling/ua/digest.h"
#include "engine/signalling/ua/resolver.h"
#include "engine/signalling/ua/screening.h"
#include "engine/signalling/ua/transport.h"

namespace tk::sipua {

namespace {

    using Clock = std::chrono::steady_clock;

    constexpr int kT1Ms = 500;
    constexpr int kT2Ms = 4000;
    constexpr size_t kMaxQueuedEvents = 1024;
    constexpr size_t kMaxDialogs = 256; // calls and subscriptions at once

    std::once_flag parserOnce;

    // TK_SIPUA_TRACE=1 prints every message sent and received to stderr (for debugging peers).
    void trace(const char *what, const std::string &bytes)
    {
        static const bool on = std::getenv("TK_SIPUA_TRACE") != nullptr;
        if (on)
            std::fprintf(stderr, "--- sipua %s\n%s\n", what, bytes.c_str());
    }

    void initParser()
    {
        std::call_once(parserOnce, [] {
            parser_init();
            // The library's own trace would print every refused message; we count them instead.
            for (int level = 0; level < END_TRACE_LEVEL; ++level)
                osip_trace_disable_level(static_cast<osip_trace_level_t>(level));
        });
    }

    std::string randomToken(size_t length)
    {
        static thread_local std::mt19937_64 rng { std::random_device {}() };
        static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string out;
        for (size_t i = 0; i < length; ++i)
            out += alphabet[rng() % 36];
        return out;
    }

    std::string str(const char *text)
    {
        return text ? std::string(text) : std::string();
    }

    osip_message_t *cloneMessage(const osip_message_t *m)
    {
        osip_message_t *copy = nullptr;
        if (m && osip_message_clone(m, &copy) != 0)
            return nullptr;
        return copy;
    }

    std::string serialize(osip_message_t *m)
    {
        char *text = nullptr;
        size_t length = 0;
        osip_message_force_update(m);
        if (osip_message_to_str(m, &text, &length) != 0 || !text)
            return std::string();
        std::string out(text, length);
        osip_free(text);
        return out;
    }

    std::string uriToString(const osip_uri_t *uri)
    {
        char *text = nullptr;
        if (!uri || osip_uri_to_str(uri, &text) != 0 || !text)
            return std::string();
        std::string out(text);
        osip_free(text);
        return out;
    }

    std::string tagOf(osip_from_t *header)
    {
        osip_generic_param_t *tag = nullptr;
        if (header && osip_from_get_tag(header, &tag) == 0 && tag && tag->gvalue)
            return tag->gvalue;
        return std::string();
    }

    std::string uriParam(osip_uri_t *uri, const char *name)
    {
        osip_uri_param_t *p = nullptr;
        if (uri && osip_uri_uparam_get_byname(uri, const_cast<char *>(name), &p) == 0 && p
            && p->gvalue)
            return p->gvalue;
        return std::string();
    }

    std::string viaParam(osip_via_t *via, const char *name)
    {
        osip_generic_param_t *p = nullptr;
        if (via && osip_via_param_get_byname(via, const_cast<char *>(name), &p) == 0 && p
            && p->gvalue)
            return p->gvalue;
        return std::string();
    }

    bool viaHasParam(osip_via_t *via, const char *name)
    {
        osip_generic_param_t *p = nullptr;
        return via && osip_via_param_get_byname(via, const_cast<char *>(name), &p) == 0 && p;
    }

    int toInt(const std::string &text, int fallback)
    {
        if (text.empty() || text.size() > 10)
            return fallback;
        long long value = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return fallback;
            value = value * 10 + (c - '0');
        }
        return value > 2147483647LL ? fallback : static_cast<int>(value);
    }

    bool methodIs(const osip_message_t *m, const char *method)
    {
        return m && m->sip_method && std::strcmp(m->sip_method, method) == 0;
    }

    std::string hostForUri(const std::string &ip)
    {
        return ip.find(':') != std::string::npos ? '[' + ip + ']' : ip;
    }

    void removeAllVias(osip_message_t *m)
    {
        osip_list_special_free(&m->vias, reinterpret_cast<void (*)(void *)>(osip_via_free));
        osip_list_init(&m->vias);
    }

    void removeContacts(osip_message_t *m)
    {
        osip_list_special_free(&m->contacts, reinterpret_cast<void (*)(void *)>(osip_contact_free));
        osip_list_init(&m->contacts);
    }

    // Sets the User-Agent header once (a message sent again must not collect copies).
    void setUserAgentHeader(osip_message_t *m, const std::string &text)
    {
        for (int i = osip_list_size(&m->headers) - 1; i >= 0; --i) {
            auto *h = static_cast<osip_header_t *>(osip_list_get(&m->headers, i));
            if (h && h->hname && osip_strcasecmp(h->hname, "user-agent") == 0) {
                osip_list_remove(&m->headers, i);
                osip_header_free(h);
            }
        }
        osip_message_set_user_agent(m, text.c_str());
    }

    void removeAuthorizations(osip_message_t *m)
    {
        osip_list_special_free(
            &m->authorizations, reinterpret_cast<void (*)(void *)>(osip_authorization_free));
        osip_list_init(&m->authorizations);
        osip_list_special_free(&m->proxy_authorizations,
            reinterpret_cast<void (*)(void *)>(osip_proxy_authorization_free));
        osip_list_init(&m->proxy_authorizations);
    }

    std::string bodyOf(const osip_message_t *m)
    {
        osip_body_t *body = nullptr;
        if (!m || osip_message_get_body(m, 0, &body) != 0 || !body || !body->body)
            return std::string();
        return std::string(body->body, body->length);
    }

    bool isSdp(const osip_message_t *m)
    {
        const osip_content_type_t *ct = m ? m->content_type : nullptr;
        return ct && ct->type && ct->subtype && osip_strcasecmp(ct->type, "application") == 0
            && osip_strcasecmp(ct->subtype, "sdp") == 0;
    }

    int expiresOf(const osip_message_t *m, int fallback)
    {
        osip_header_t *h = nullptr;
        if (m && osip_message_get_expires(m, 0, &h) >= 0 && h && h->hvalue)
            return toInt(h->hvalue, fallback);
        return fallback;
    }

    // Session-Expires (or its compact form x) of m: value and refresher ("" when absent).
    bool sessionExpiresOf(const osip_message_t *m, int &value, std::string &refresher)
    {
        osip_header_t *h = nullptr;
        if (!m
            || ((osip_message_header_get_byname(m, "session-expires", 0, &h) < 0 || !h
                    || !h->hvalue)
                && (osip_message_header_get_byname(m, "x", 0, &h) < 0 || !h || !h->hvalue)))
            return false;
        std::string v = h->hvalue;
        const size_t semi = v.find(';');
        std::string params = semi == std::string::npos ? std::string() : v.substr(semi);
        v = v.substr(0, semi);
        v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return c == ' ' || c == '\t'; }),
            v.end());
        value = toInt(v, -1);
        refresher.clear();
        for (char &c : params)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t r = params.find("refresher=");
        if (r != std::string::npos)
            refresher = params.substr(r + 10, 3);
        return value > 0;
    }

    int minSeOf(const osip_message_t *m)
    {
        osip_header_t *h = nullptr;
        if (m && osip_message_header_get_byname(m, "min-se", 0, &h) >= 0 && h && h->hvalue) {
            std::string v = h->hvalue;
            v = v.substr(0, v.find(';'));
            v.erase(
                std::remove_if(v.begin(), v.end(), [](char c) { return c == ' ' || c == '\t'; }),
                v.end());
            return toInt(v, 0);
        }
        return 0;
    }

    // Whether a comma list header (Supported, Allow) of m names token.
    bool listHas(const osip_message_t *m, const char *header, const char *token)
    {
        std::string all;
        osip_header_t *h = nullptr;
        for (int i = 0; osip_message_header_get_byname(m, header, i, &h) >= 0 && h; ++i) {
            if (h->hvalue)
                all += std::string(h->hvalue) + ',';
            h = nullptr;
        }
        if (std::strcmp(header, "allow") == 0) {
            for (int i = 0; i < osip_list_size(&m->allows); ++i) {
                auto *a = static_cast<osip_allow_t *>(osip_list_get(&m->allows, i));
                if (a && a->value)
                    all += std::string(a->value) + ',';
            }
        }
        for (char &c : all)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string want = token;
        for (char &c : want)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t pos = 0;
        while (pos < all.size()) {
            size_t comma = all.find(',', pos);
            if (comma == std::string::npos)
                comma = all.size();
            std::string item = all.substr(pos, comma - pos);
            item.erase(0, item.find_first_not_of(" \t"));
            item.erase(item.find_last_not_of(" \t") + 1);
            if (item == want)
                return true;
            pos = comma + 1;
        }
        return false;
    }

    void setHeaderOnce(osip_message_t *m, const char *name, const std::string &value)
    {
        osip_header_t *h = nullptr;
        if (osip_message_header_get_byname(m, name, 0, &h) >= 0 && h)
            return;
        osip_message_set_header(m, name, value.c_str());
    }

    EventType familyType(int status, EventType proceeding, EventType ok, EventType redirected,
        EventType client, EventType server, EventType global)
    {
        if (status < 200)
            return proceeding;
        if (status < 300)
            return ok;
        if (status < 400)
            return redirected;
        if (status < 500)
            return client;
        if (status < 600)
            return server;
        return global;
    }

} // namespace

MessagePtr parseMessage(const char *data, size_t size)
{
    initParser();
    if (!data || size == 0 || size > kMaxHeaderBytes + kMaxBodyBytes)
        return nullptr;
    // The header block must end, and the body must be as long as Content-Length says where
    // one is given (RFC 3261 18.3: a datagram shorter than its length is discarded).
    const std::string text(data, size);
    const size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos || end > kMaxHeaderBytes)
        return nullptr;
    if (!headerBlockAcceptable(text.substr(0, end)))
        return nullptr;
    const long length = contentLength(text.substr(0, end + 2));
    const size_t bodyBytes = size - end - 4;
    if (length < -1 || length > static_cast<long>(bodyBytes))
        return nullptr;
    osip_message_t *m = nullptr;
    if (osip_message_init(&m) != 0)
        return nullptr;
    MessagePtr message(m);
    if (osip_message_parse(m, data, length >= 0 ? end + 4 + static_cast<size_t>(length) : size)
        != 0)
        return nullptr;
    // The headers every transaction and dialog depends on.
    if (!m->sip_version || std::strcmp(m->sip_version, "SIP/2.0") != 0)
        return nullptr;
    if (!m->call_id || !m->call_id->number || !m->cseq || !m->cseq->number || !m->cseq->method
        || !m->from || !m->to || !m->from->url || !m->to->url)
        return nullptr;
    const int cseq = toInt(m->cseq->number, -1);
    if (cseq < 0)
        return nullptr;
    osip_via_t *via = nullptr;
    if (osip_message_get_via(m, 0, &via) < 0 || !via || !via->host || !via->protocol)
        return nullptr;
    if (MSG_IS_REQUEST(m)) {
        if (!m->sip_method || !m->req_uri || !m->req_uri->scheme)
            return nullptr;
        if (std::strcmp(m->sip_method, m->cseq->method) != 0)
            return nullptr;
    } else if (m->status_code < 100 || m->status_code > 699) {
        return nullptr;
    }
    return message;
}

// ---------------------------------------------------------------------------------------------

struct Target
{
    Wire wire = Wire::Udp;
    bool wireFixed = false; // the URI names its transport (sips or transport=)
    std::string host; // as named in the message (for credentials and TLS names)
    Endpoint endpoint; // ip empty: a name still to look up (port: the URI's, 0 for none)
    int connection = 0;
};

enum class TrKind {
    Invite,
    Reinvite,
    Cancel,
    Bye,
    InDialog,
    Register,
    OutOfDialog,
    Subscribe,
    SubscribeRefresh,
    Notify,
    Refresh, // a session refresh the stack sends itself (re-INVITE or UPDATE)
    Server
};

struct TrInfo
{
    TrKind kind = TrKind::Server;
    int tid = 0;
    int cid = 0;
    int did = 0;
    int rid = 0;
    int sid = 0;
    int nid = 0;
    Target target;
    int authTries = 0;
    bool answeredFinal = false;
    bool failed = false; // reported already (transport failure): the timeout says nothing more
    bool resolving = false; // waiting for the name of its target
    osip_message_t *pending = nullptr; // the request while resolving (owned until sent)
};

struct Dialog
{
    int did = 0;
    int cid = 0;
    int sid = 0; // outgoing subscription
    int nid = 0; // incoming subscription
    osip_dialog_t *od = nullptr;
    Target target;
    std::string remoteSdp;
    std::string localSdp;
    int inviteCseq = 0;
    MessagePtr ack; // our last ACK for a 2xx (resent when the 2xx repeats)
    MessagePtr answer2xx; // our last 2xx to an INVITE, repeated until its ACK
    Target answerTarget;
    Clock::time_point nextResend;
    Clock::time_point giveUp;
    int resendMs = kT1Ms;
    bool waitingAck = false;
    bool closed = false;
    // Session timer (RFC 4028): interval 0 when none.
    int sessionInterval = 0;
    bool weRefresh = false;
    bool peerAllowsUpdate = false;
    bool refreshing = false;
    bool refreshByInvite = false;
    Clock::time_point refreshAt;
    Clock::time_point expiresAt;
};

struct Call
{
    int cid = 0;
    bool outgoing = false;
    int inviteTid = 0;
    MessagePtr invite; // the INVITE as sent or received
    bool provisional = false;
    bool answered = false;
    bool cancelPending = false;
    bool released = false;
    bool releaseReported = false; // its release event went out already (no ACK for our 2xx)
    std::vector<int> dids;
};

struct Registration
{
    int rid = 0;
    std::string from, registrar, contact;
    std::string callId, fromTag;
    int cseq = 0;
    int expires = 600;
    MessagePtr last;
    bool registered = false;
    bool sending = false;
    Target registrarTarget; // where the last accepted REGISTER went (for keep-alives)
    Clock::time_point refreshAt;
    std::vector<std::string> authorizations; // header values of the last answer
};

struct Subscription
{
    int sid = 0;
    int did = 0;
    MessagePtr subscribe;
    int expires = 300;
    Clock::time_point refreshAt;
    bool active = false;
};

struct UserAgent::Impl
{
    std::recursive_timed_mutex mutex;
    std::mutex queueMutex;
    std::condition_variable queueCv;
    std::deque<EventPtr> queue;
    std::thread thread;
    bool running = false;
    std::atomic<bool> stop { false };
    int wake[2] = { -1, -1 };

    osip_t *osip = nullptr;
    SocketSet transport;
    Resolver resolver;
    std::string userAgent = "TeskStudio";
    std::string contactName;
    std::string masqueradeAddress;
    int masqueradePort = 0;
    bool sessionTimers = false;
    int sessionExpires = 1800; // what our INVITE asks for
    int minSe = 90; // the shortest interval we accept
    bool outbound = false;
    int keepAliveMs = 0;
    int preferredFamily = AF_INET;
    bool learnPort = false;
    Clock::time_point nextKeepAlive = Clock::now();
    int dropped = 0;
    SendObserver sendObserver;

    std::vector<DigestCredential> credentials;
    std::map<int, TrInfo> transactions; // by osip transaction id
    std::map<int, osip_transaction_t *> byTid;
    std::vector<osip_transaction_t *> finished;
    std::map<int, Call> calls;
    std::map<int, Dialog> dialogs;
    std::map<int, Registration> registrations;
    std::map<int, Subscription> subscriptions;
    int nextId = 1;

    // ---- events
    void post(EventPtr e)
    {
        std::lock_guard<std::mutex> g(queueMutex);
        if (queue.size() >= kMaxQueuedEvents)
            queue.pop_front();
        queue.push_back(std::move(e));
        queueCv.notify_all();
    }

    EventPtr makeEvent(
        EventType type, const osip_message_t *request, const osip_message_t *response)
    {
        auto e = std::make_unique<Event>();
        e->type = type;
        e->request.reset(cloneMessage(request));
        e->response.reset(cloneMessage(response));
        if (response && response->reason_phrase)
            e->textinfo = std::to_string(response->status_code) + ' ' + response->reason_phrase;
        else if (request && request->sip_method)
            e->textinfo = std::string(request->sip_method);
        return e;
    }

    void wakeUp()
    {
        if (wake[1] >= 0) {
            const char c = 1;
            [[maybe_unused]] const ssize_t n = write(wake[1], &c, 1);
        }
    }

    // ---- addresses
    int familyOf(const Target &t) const
    {
        if (t.endpoint.ip.empty())
            return preferredFamily;
        return t.endpoint.ip.find(':') != std::string::npos ? AF_INET6 : AF_INET;
    }

    std::string localHostToward(const Target &t)
    {
        if (!masqueradeAddress.empty())
            return masqueradeAddress;
        const int af = familyOf(t);
        std::string listening = transport.address(t.wire, af);
        if (!listening.empty() && listening != "0.0.0.0" && listening != "::")
            return listening;
        // A name not looked up yet: the interface towards the outside for now; the Via and
        // Contact are set again once the address is known.
        std::string ip = localAddressToward(!t.endpoint.ip.empty() ? t.endpoint.ip
                : af == AF_INET6                                   ? "2001:db8::1"
                                                                   : "192.0.2.1");
        if (ip.empty())
            ip = af == AF_INET6 ? "::1" : "127.0.0.1";
        return ip;
    }

    int localPort(const Target &t)
    {
        if (!masqueradeAddress.empty() && masqueradePort > 0)
            return masqueradePort;
        const int af = familyOf(t);
        int p = transport.port(t.wire, af);
        if (p == 0)
            p = transport.port(t.wire, af == AF_INET ? AF_INET6 : AF_INET);
        return p;
    }

    // The next hop of a request: its first Route (loose routing) or its request-URI.
    bool targetOf(osip_message_t *m, Target &t)
    {
        osip_uri_t *uri = m->req_uri;
        osip_route_t *route = nullptr;
        if (osip_message_get_route(m, 0, &route) >= 0 && route && route->url)
            uri = route->url;
        return targetOfUri(uri, t);
    }

    // A name is kept unresolved (endpoint.ip empty) unless it is a literal or cached: the
    // lookup runs when the request is sent, on the stack thread, and never makes a caller wait.
    bool targetOfUri(osip_uri_t *uri, Target &t)
    {
        if (!uri || !uri->host)
            return false;
        const bool secure = uri->scheme && osip_strcasecmp(uri->scheme, "sips") == 0;
        t.wire = secure ? Wire::Tls : Wire::Udp;
        const std::string param = uriParam(uri, "transport");
        if (!param.empty() && !wireFromName(param, t.wire))
            return false;
        if (secure)
            t.wire = Wire::Tls;
        t.wireFixed = secure || !param.empty();
        t.host = stripBrackets(uri->host);
        const int explicitPort = uri->port ? toInt(uri->port, -1) : 0;
        if (explicitPort < 0 || explicitPort > 65535 || t.host.empty())
            return false;
        t.endpoint = Endpoint { std::string(), explicitPort };
        resolveNow(t);
        return true;
    }

    // Fills the address of t when it needs no lookup (a literal, a cached name); never waits.
    bool resolveNow(Target &t)
    {
        if (!t.endpoint.ip.empty())
            return true;
        Endpoint ep;
        Wire wire = t.wire;
        if (t.host.empty()
            || !resolver.immediate(t.host, t.endpoint.port, wire, t.wireFixed, preferredFamily, ep))
            return false;
        t.endpoint = ep;
        t.wire = wire;
        return true;
    }

    // Looks the name of t up on the stack thread and calls then(ok, resolved target).
    void resolveLater(const Target &t, std::function<void(bool, const Target &)> then)
    {
        resolver.start(t.host, t.endpoint.port, t.wire, t.wireFixed, preferredFamily,
            [t, then](bool ok, const Endpoint &ep, Wire wire) {
                Target resolved = t;
                if (ok) {
                    resolved.endpoint = ep;
                    resolved.wire = wire;
                }
                then(ok, resolved);
            });
        wakeUp();
    }

    // Once the address of a name is known: our Via (same branch) and Contact name the local
    // address that faces it.
    void restamp(osip_message_t *m, const Target &before, const Target &after)
    {
        const std::string oldHost = localHostToward(before);
        const int oldPort = localPort(before);
        const std::string host = localHostToward(after);
        const int port = localPort(after);
        osip_via_t *via = nullptr;
        if (osip_message_get_via(m, 0, &via) >= 0 && via) {
            osip_free(via->protocol);
            via->protocol = osip_strdup(wireName(after.wire));
            osip_free(via->host);
            via->host = osip_strdup(host.c_str());
            osip_free(via->port);
            via->port = osip_strdup(std::to_string(port).c_str());
        }
        for (int i = 0; i < osip_list_size(&m->contacts); ++i) {
            auto *c = static_cast<osip_contact_t *>(osip_list_get(&m->contacts, i));
            if (!c || !c->url || !c->url->host)
                continue;
            if (stripBrackets(c->url->host) != oldHost || toInt(str(c->url->port), 0) != oldPort)
                continue;
            osip_free(c->url->host);
            c->url->host = osip_strdup(hostForUri(host).c_str());
            osip_free(c->url->port);
            c->url->port = osip_strdup(std::to_string(port).c_str());
        }
        osip_message_force_update(m);
    }

    // Sets our Via (new branch) and, for requests we built, our Contact.
    void stampVia(osip_message_t *m, const Target &t, const std::string &branch)
    {
        removeAllVias(m);
        const std::string via = std::string("SIP/2.0/") + wireName(t.wire) + ' '
            + hostForUri(localHostToward(t)) + ':' + std::to_string(localPort(t))
            + ";rport;branch=" + branch;
        osip_message_set_via(m, via.c_str());
    }

    std::string contactFor(const Target &t, const std::string &user)
    {
        std::string c;
        if (!contactName.empty())
            c += '"' + contactName + "\" ";
        c += "<sip:";
        if (!user.empty())
            c += user + '@';
        c += hostForUri(localHostToward(t)) + ':' + std::to_string(localPort(t));
        if (t.wire != Wire::Udp)
            c += std::string(";transport=") + (t.wire == Wire::Tcp ? "tcp" : "tls");
        c += '>';
        return c;
    }

    // ---- sending raw (ACK for 2xx, 2xx retransmissions)
    int sendRaw(osip_message_t *m, Target &t)
    {
        if (!resolveNow(t)) {
            if (t.host.empty())
                return -1;
            std::shared_ptr<osip_message_t> copy(cloneMessage(m), osip_message_free);
            if (!copy)
                return -1;
            const Target before = t;
            resolveLater(t, [this, copy, before](bool ok, const Target &after) {
                if (!ok)
                    return;
                restamp(copy.get(), before, after);
                const std::string bytes = serialize(copy.get());
                if (!bytes.empty())
                    sendBytes(after.wire, after.endpoint, bytes, after.connection, after.host);
            });
            return 0;
        }
        const std::string bytes = serialize(m);
        if (bytes.empty())
            return -1;
        return sendBytes(t.wire, t.endpoint, bytes, t.connection, t.host);
    }

    int sendBytes(Wire wire, const Endpoint &to, const std::string &bytes, int connection,
        const std::string &host)
    {
        trace("sent", bytes);
        if (sendObserver)
            sendObserver(bytes, to.ip, to.port);
        return transport.send(wire, to, bytes, connection, host);
    }

    // Where a response goes: the connection of its request, else the top Via's received/rport.
    bool responseTarget(osip_message_t *response, int connection, Target &t)
    {
        osip_via_t *via = nullptr;
        if (osip_message_get_via(response, 0, &via) < 0 || !via || !via->host)
            return false;
        if (!wireFromName(str(via->protocol), t.wire))
            return false;
        std::string host = viaParam(via, "received");
        if (host.empty())
            host = via->host;
        int port = toInt(viaParam(via, "rport"), 0);
        if (port <= 0)
            port = toInt(str(via->port), t.wire == Wire::Tls ? 5061 : 5060);
        t.host = stripBrackets(host);
        t.endpoint = Endpoint { t.host, port };
        t.connection = connection;
        return isIpLiteral(t.host);
    }

    // ---- transactions
    // Starts a client transaction for request (which it takes); copy receives the request as
    // sent. Returns the transaction id, or -1.
    int startClient(osip_message_t *request, TrInfo info, MessagePtr *copy = nullptr)
    {
        const bool invite = methodIs(request, "INVITE");
        const bool known = !info.target.host.empty() || !info.target.endpoint.ip.empty();
        if (!known && !targetOf(request, info.target)) {
            osip_message_free(request);
            return -1;
        }
        const bool resolved = resolveNow(info.target);
        stampVia(request, info.target, "z9hG4bK" + randomToken(16));
        setUserAgentHeader(request, userAgent);
        if (copy)
            copy->reset(cloneMessage(request));
        osip_transaction_t *tr = nullptr;
        if (osip_transaction_init(&tr, invite ? ICT : NICT, osip, request) != 0) {
            osip_message_free(request);
            return -1;
        }
        info.tid = tr->transactionid;
        info.resolving = !resolved;
        info.pending = resolved ? nullptr : request;
        transactions[tr->transactionid] = info;
        byTid[tr->transactionid] = tr;
        if (resolved) {
            sendFirst(tr, request, info.target);
            return tr->transactionid;
        }
        // The transaction waits (no timer runs before its first send) for the name.
        const int tid = tr->transactionid;
        const Target before = info.target;
        resolveLater(before, [this, tid, before](bool ok, const Target &after) {
            osip_transaction_t *t = transactionOf(tid);
            TrInfo *i = t ? infoOf(t) : nullptr;
            if (!t || !i || !i->resolving || !i->pending)
                return;
            i->resolving = false;
            osip_message_t *waiting = i->pending;
            i->pending = nullptr;
            if (!ok) {
                i->pending = waiting; // for the failure event
                onTimeout(t, "Could not resolve " + before.host);
                if (TrInfo *again = infoOf(t)) {
                    osip_message_free(again->pending);
                    again->pending = nullptr;
                }
                finished.push_back(t);
                return;
            }
            i->target = after;
            restamp(waiting, before, after);
            refreshCopies(tid, waiting);
            sendFirst(t, waiting, after);
        });
        return tid;
    }

    void sendFirst(osip_transaction_t *tr, osip_message_t *request, const Target &target)
    {
        char *host = osip_strdup(target.endpoint.ip.c_str());
        if (tr->ctx_type == ICT)
            osip_ict_set_destination(tr->ict_context, host, target.endpoint.port);
        else
            osip_nict_set_destination(tr->nict_context, host, target.endpoint.port);
        osip_transaction_add_event(tr, osip_new_outgoing_sipmessage(request));
        wakeUp();
    }

    // The copy of an INVITE a call keeps (for its CANCEL) follows the one sent.
    void refreshCopies(int tid, const osip_message_t *sent)
    {
        for (auto &entry : calls)
            if (entry.second.inviteTid == tid)
                entry.second.invite.reset(cloneMessage(sent));
    }

    TrInfo *infoOf(osip_transaction_t *tr)
    {
        auto it = transactions.find(tr->transactionid);
        return it == transactions.end() ? nullptr : &it->second;
    }

    osip_transaction_t *transactionOf(int tid)
    {
        auto it = byTid.find(tid);
        return it == byTid.end() ? nullptr : it->second;
    }

    // Answers a server transaction.
    int respond(osip_transaction_t *tr, osip_message_t *response)
    {
        if (!tr) {
            osip_message_free(response);
            return -1;
        }
        setUserAgentHeader(response, userAgent);
        if (TrInfo *info = infoOf(tr)) {
            if (response->status_code >= 200)
                info->answeredFinal = true;
            Dialog *dl = dialogOf(info->did);
            if (dl && response->status_code >= 200 && response->status_code < 300
                && (methodIs(tr->orig_request, "INVITE") || methodIs(tr->orig_request, "UPDATE")))
                sessionTimerAsUas(*dl, tr->orig_request, response);
        }
        osip_transaction_add_event(tr, osip_new_outgoing_sipmessage(response));
        wakeUp();
        return 0;
    }

    osip_message_t *buildResponse(
        const osip_message_t *request, int status, const std::string &toTag)
    {
        osip_message_t *r = nullptr;
        if (!request || osip_message_init(&r) != 0)
            return nullptr;
        osip_message_set_version(r, osip_strdup("SIP/2.0"));
        osip_message_set_status_code(r, status);
        const char *reason = osip_message_get_reason(status);
        osip_message_set_reason_phrase(r, osip_strdup(reason ? reason : "Unknown"));
        osip_to_clone(request->to, &r->to);
        osip_from_clone(request->from, &r->from);
        osip_call_id_clone(request->call_id, &r->call_id);
        osip_cseq_clone(request->cseq, &r->cseq);
        for (int i = 0; i < osip_list_size(&request->vias); ++i) {
            osip_via_t *via = static_cast<osip_via_t *>(osip_list_get(&request->vias, i));
            osip_via_t *copy = nullptr;
            if (osip_via_clone(via, &copy) == 0)
                osip_list_add(&r->vias, copy, -1);
        }
        if (r->to && !toTag.empty() && tagOf(r->to).empty() && status > 100)
            osip_to_set_tag(r->to, osip_strdup(toTag.c_str()));
        if (status > 100 && status < 300) {
            for (int i = 0; i < osip_list_size(&request->record_routes); ++i) {
                auto *rr
                    = static_cast<osip_record_route_t *>(osip_list_get(&request->record_routes, i));
                osip_record_route_t *copy = nullptr;
                if (osip_record_route_clone(rr, &copy) == 0)
                    osip_list_add(&r->record_routes, copy, -1);
            }
        }
        return r;
    }

    void addOurContact(osip_message_t *response, int connection)
    {
        Target t;
        if (!responseTarget(response, connection, t))
            return;
        removeContacts(response);
        osip_message_set_contact(response, contactFor(t, std::string()).c_str());
    }

    // ---- session timers (RFC 4028)
    void rearm(Dialog &dl)
    {
        const auto now = Clock::now();
        const int ms = dl.sessionInterval * 1000;
        dl.refreshAt = now + std::chrono::milliseconds(ms / 2);
        dl.expiresAt = now + std::chrono::milliseconds(ms - std::min(32000, ms / 3));
        dl.refreshing = false;
    }

    // We answer request (INVITE or UPDATE) with the 2xx response: the interval it asked for
    // (never under our Min-SE), and who refreshes (the UAC where it supports timers).
    void sessionTimerAsUas(Dialog &dl, const osip_message_t *request, osip_message_t *response)
    {
        int asked = 0;
        std::string who;
        const bool has = sessionExpiresOf(request, asked, who);
        if (!has && dl.sessionInterval == 0)
            return;
        const int interval = has ? std::max(asked, minSe) : dl.sessionInterval;
        const bool uacSupports = listHas(request, "supported", "timer");
        std::string refresher = who == "uac" || who == "uas" ? who : uacSupports ? "uac" : "uas";
        if (!uacSupports)
            refresher = "uas";
        dl.sessionInterval = interval;
        dl.weRefresh = refresher == "uas";
        dl.peerAllowsUpdate = dl.peerAllowsUpdate || listHas(request, "allow", "UPDATE");
        setHeaderOnce(
            response, "Session-Expires", std::to_string(interval) + ";refresher=" + refresher);
        if (uacSupports)
            setHeaderOnce(response, "Require", "timer");
        rearm(dl);
    }

    // The 2xx to our INVITE or UPDATE: its Session-Expires sets the timer (none without one).
    void sessionTimerAsUac(Dialog &dl, const osip_message_t *response)
    {
        int value = 0;
        std::string who;
        if (!sessionExpiresOf(response, value, who)) {
            dl.sessionInterval = 0;
            return;
        }
        dl.sessionInterval = value;
        dl.weRefresh = who != "uas";
        dl.peerAllowsUpdate = dl.peerAllowsUpdate || listHas(response, "allow", "UPDATE");
        rearm(dl);
    }

    void sendRefresh(Dialog &dl)
    {
        const bool byUpdate = dl.peerAllowsUpdate;
        osip_message_t *m = buildInDialog(dl, byUpdate ? "UPDATE" : "INVITE");
        if (!m)
            return;
        osip_message_set_supported(m, "timer");
        osip_message_set_header(
            m, "Session-Expires", (std::to_string(dl.sessionInterval) + ";refresher=uac").c_str());
        osip_message_set_header(m, "Min-SE", std::to_string(minSe).c_str());
        if (!byUpdate && !dl.localSdp.empty()) {
            osip_message_set_body(m, dl.localSdp.data(), dl.localSdp.size());
            osip_message_set_content_type(m, "application/sdp");
        }
        TrInfo info;
        info.kind = TrKind::Refresh;
        info.cid = dl.cid;
        info.did = dl.did;
        info.target = dl.target;
        dl.refreshing = true;
        dl.refreshByInvite = !byUpdate;
        if (startClient(m, info) <= 0)
            dl.refreshing = false;
    }

    void onRefreshResponse(const TrInfo &info, osip_message_t *request, osip_message_t *response)
    {
        Dialog *dl = dialogOf(info.did);
        const int status = response->status_code;
        if (!dl || status < 200)
            return;
        dl->refreshing = false;
        if (status < 300) {
            if (methodIs(request, "INVITE")) {
                osip_message_t *ack = buildInDialog(*dl, "ACK");
                if (ack) {
                    stampVia(ack, dl->target, "z9hG4bK" + randomToken(16));
                    setUserAgentHeader(ack, userAgent);
                    sendRaw(ack, dl->target);
                    dl->ack.reset(ack);
                }
            }
            sessionTimerAsUac(*dl, response);
            return;
        }
        if (status == 491) {
            dl->refreshAt = Clock::now() + std::chrono::seconds(2);
        } else if ((status == 501 || status == 405) && !dl->refreshByInvite) {
            dl->peerAllowsUpdate = false; // the next refresh is a re-INVITE
            dl->refreshAt = Clock::now();
        } else if (status == 481 || status == 408) {
            releaseCall(dl->cid, request, response); // the dialog is gone
        } else {
            sendBye(*dl);
        }
    }

    // The request of a transaction again with the given CSeq, as a new client transaction that
    // counts one more answered challenge; an INVITE's call follows the new transaction.
    bool sendAgain(osip_message_t *request, const TrInfo &info, int cseq)
    {
        osip_free(request->cseq->number);
        request->cseq->number = osip_strdup(std::to_string(cseq).c_str());
        TrInfo again = info;
        again.authTries++;
        again.answeredFinal = false;
        MessagePtr sent;
        const int tid = startClient(request, again, &sent);
        if (tid <= 0)
            return false;
        if (again.cid && again.kind == TrKind::Invite) {
            auto it = calls.find(again.cid);
            if (it != calls.end()) {
                it->second.inviteTid = tid;
                it->second.invite = std::move(sent);
            }
        }
        return true;
    }

    // A 422 to our INVITE or refresh: the same request again with the interval asked for.
    bool retryWithMinSe(osip_transaction_t *tr, osip_message_t *response)
    {
        TrInfo *info = infoOf(tr);
        int asked = 0;
        std::string who;
        const int wanted = minSeOf(response);
        if (!info || !tr->orig_request || info->authTries >= 2
            || !sessionExpiresOf(tr->orig_request, asked, who) || wanted <= asked)
            return false;
        osip_message_t *request = cloneMessage(tr->orig_request);
        if (!request)
            return false;
        for (int i = osip_list_size(&request->headers) - 1; i >= 0; --i) {
            auto *h = static_cast<osip_header_t *>(osip_list_get(&request->headers, i));
            if (h && h->hname
                && (osip_strcasecmp(h->hname, "session-expires") == 0
                    || osip_strcasecmp(h->hname, "x") == 0
                    || osip_strcasecmp(h->hname, "min-se") == 0)) {
                osip_list_remove(&request->headers, i);
                osip_header_free(h);
            }
        }
        osip_message_set_header(request, "Session-Expires", std::to_string(wanted).c_str());
        osip_message_set_header(request, "Min-SE", std::to_string(wanted).c_str());
        int next = toInt(str(request->cseq->number), 0) + 1;
        if (Dialog *dl = dialogOf(info->did)) {
            if (dl->od) {
                dl->od->local_cseq = std::max(dl->od->local_cseq, next - 1) + 1;
                next = dl->od->local_cseq;
                if (info->kind != TrKind::InDialog && methodIs(request, "INVITE"))
                    dl->inviteCseq = next;
            }
        }
        return sendAgain(request, *info, next);
    }

    // Under the lock, on the caller's schedule: refreshes we owe, sessions the peer let expire.
    void sessionTimerWork()
    {
        const auto now = Clock::now();
        std::vector<int> expired;
        std::vector<int> due;
        for (auto &entry : dialogs) {
            Dialog &dl = entry.second;
            if (dl.sessionInterval <= 0 || dl.closed || !dl.cid || !dl.od
                || dl.od->state != DIALOG_CONFIRMED || dl.waitingAck)
                continue;
            if (dl.weRefresh) {
                if (!dl.refreshing && now >= dl.refreshAt)
                    due.push_back(dl.did);
            } else if (now >= dl.expiresAt) {
                expired.push_back(dl.did);
            }
        }
        for (int did : due)
            if (Dialog *dl = dialogOf(did))
                sendRefresh(*dl);
        for (int did : expired)
            if (Dialog *dl = dialogOf(did))
                sendBye(*dl); // RFC 4028 10: no refresh came in time
    }

    // ---- dialogs
    Dialog *dialogOf(int did)
    {
        auto it = dialogs.find(did);
        return it == dialogs.end() ? nullptr : &it->second;
    }

    Dialog *dialogMatchingRequest(osip_message_t *request)
    {
        for (auto &entry : dialogs) {
            Dialog &dl = entry.second;
            if (dl.od && !dl.closed && osip_dialog_match_as_uas(dl.od, request) == 0)
                return &dl;
        }
        return nullptr;
    }

    Dialog *dialogMatchingResponse(int cid, osip_message_t *response)
    {
        auto it = calls.find(cid);
        if (it == calls.end())
            return nullptr;
        for (int did : it->second.dids) {
            Dialog *dl = dialogOf(did);
            if (dl && dl->od && osip_dialog_match_as_uac(dl->od, response) == 0)
                return dl;
        }
        return nullptr;
    }

    Dialog &newDialog(osip_dialog_t *od, int cid)
    {
        const int did = nextId++;
        Dialog &dl = dialogs[did];
        dl.did = did;
        dl.cid = cid;
        dl.od = od;
        if (cid) {
            auto it = calls.find(cid);
            if (it != calls.end())
                it->second.dids.push_back(did);
        }
        return dl;
    }

    void updateDialogTarget(Dialog &dl, int connection, const Target &fallback)
    {
        Target t;
        osip_uri_t *uri = nullptr;
        if (dl.od) {
            osip_route_t *route = static_cast<osip_route_t *>(osip_list_get(&dl.od->route_set, 0));
            if (route && route->url)
                uri = route->url;
            else if (dl.od->remote_contact_uri)
                uri = dl.od->remote_contact_uri->url;
        }
        if (uri && targetOfUri(uri, t)) {
            if (t.wire != Wire::Udp && fallback.wire == t.wire)
                t.connection = connection;
            dl.target = t;
        } else {
            dl.target = fallback;
        }
    }

    // A request inside the dialog, our From and To, the next CSeq, the route set.
    osip_message_t *buildInDialog(Dialog &dl, const std::string &method)
    {
        osip_dialog_t *od = dl.od;
        if (!od || !od->remote_uri || !od->local_uri)
            return nullptr;
        osip_message_t *m = nullptr;
        osip_message_init(&m);
        osip_message_set_method(m, osip_strdup(method.c_str()));
        osip_message_set_version(m, osip_strdup("SIP/2.0"));
        osip_uri_t *target = nullptr;
        if (od->remote_contact_uri && od->remote_contact_uri->url)
            osip_uri_clone(od->remote_contact_uri->url, &target);
        else
            osip_uri_clone(od->remote_uri->url, &target);
        osip_message_set_uri(m, target);
        osip_to_clone(od->remote_uri, &m->to);
        if (od->remote_tag && tagOf(m->to).empty())
            osip_to_set_tag(m->to, osip_strdup(od->remote_tag));
        osip_from_clone(od->local_uri, &m->from);
        if (od->local_tag && tagOf(m->from).empty())
            osip_from_set_tag(m->from, osip_strdup(od->local_tag));
        osip_message_set_call_id(m, od->call_id);
        int cseq;
        if (method == "ACK") {
            cseq = dl.inviteCseq;
        } else {
            od->local_cseq = std::max(od->local_cseq, 0) + 1;
            cseq = od->local_cseq;
        }
        osip_message_set_cseq(m, (std::to_string(cseq) + ' ' + method).c_str());
        osip_message_set_max_forwards(m, "70");
        for (int i = 0; i < osip_list_size(&od->route_set); ++i) {
            auto *route = static_cast<osip_route_t *>(osip_list_get(&od->route_set, i));
            osip_route_t *copy = nullptr;
            if (osip_from_clone(route, &copy) == 0)
                osip_list_add(&m->routes, copy, -1);
        }
        if (method != "ACK" && method != "BYE" && method != "CANCEL")
            osip_message_set_contact(m, contactFor(dl.target, std::string()).c_str());
        if (method == "INVITE")
            dl.inviteCseq = cseq;
        return m;
    }

    void releaseCall(int cid, const osip_message_t *request, const osip_message_t *response)
    {
        auto it = calls.find(cid);
        if (it == calls.end() || it->second.released)
            return;
        Call &call = it->second;
        call.released = true;
        if (!call.releaseReported) {
            auto e = makeEvent(EventType::CallReleased, request, response);
            e->cid = cid;
            e->did = call.dids.empty() ? 0 : call.dids.front();
            post(std::move(e));
        }
        for (int did : call.dids) {
            Dialog *dl = dialogOf(did);
            if (dl) {
                if (dl->od)
                    osip_dialog_free(dl->od);
                dialogs.erase(did);
            }
        }
        calls.erase(it);
    }

    // ---- authentication
    // Retries a challenged client request with digest credentials for its host; false when no
    // credentials fit (or they were refused already).
    bool answerChallenge(osip_transaction_t *tr, osip_message_t *response)
    {
        TrInfo *info = infoOf(tr);
        if (!info || !tr->orig_request || info->authTries >= 2)
            return false;
        const bool proxy = response->status_code == 407;
        osip_list_t *list = proxy ? &response->proxy_authenticates : &response->www_authenticates;
        std::vector<std::string> answers;
        osip_message_t *request = cloneMessage(tr->orig_request);
        if (!request)
            return false;
        const std::string uri = uriToString(request->req_uri);
        for (int i = 0; i < osip_list_size(list); ++i) {
            auto *wa = static_cast<osip_www_authenticate_t *>(osip_list_get(list, i));
            if (!wa || !wa->auth_type || osip_strcasecmp(wa->auth_type, "Digest") != 0)
                continue;
            DigestChallenge c;
            c.realm = unquote(str(wa->realm));
            c.nonce = unquote(str(wa->nonce));
            c.opaque = unquote(str(wa->opaque));
            c.algorithm = unquote(str(wa->algorithm));
            const std::string qop = unquote(str(wa->qop_options));
            c.qopAuth = false;
            size_t pos = 0;
            while (pos <= qop.size()) {
                size_t comma = qop.find(',', pos);
                if (comma == std::string::npos)
                    comma = qop.size();
                std::string item = qop.substr(pos, comma - pos);
                item.erase(0, item.find_first_not_of(" \t"));
                item.erase(item.find_last_not_of(" \t") + 1);
                if (item == "auth")
                    c.qopAuth = true;
                pos = comma + 1;
            }
            if (!qop.empty() && !c.qopAuth)
                continue; // only auth-int offered: not supported
            for (const DigestCredential &cred : credentials) {
                if (credentialMatches(cred, c, info->target.host)) {
                    answers.push_back(digestAuthorization(
                        cred, c, str(request->sip_method), uri, 1, randomToken(16)));
                    break;
                }
            }
        }
        if (answers.empty()) {
            osip_message_free(request);
            return false;
        }
        removeAuthorizations(request);
        for (const std::string &a : answers) {
            if (proxy)
                osip_message_set_proxy_authorization(request, a.c_str());
            else
                osip_message_set_authorization(request, a.c_str());
        }
        // Same Call-ID and tags, the next CSeq.
        int next = toInt(str(request->cseq->number), 0) + 1;
        if (info->kind == TrKind::Register) {
            auto it = registrations.find(info->rid);
            if (it != registrations.end()) {
                next = ++it->second.cseq;
                it->second.authorizations = answers;
            }
        } else if (info->did) {
            Dialog *dl = dialogOf(info->did);
            if (dl && dl->od) {
                dl->od->local_cseq = std::max(dl->od->local_cseq, next - 1) + 1;
                next = dl->od->local_cseq;
                if (info->kind == TrKind::Reinvite)
                    dl->inviteCseq = next;
            }
        }
        return sendAgain(request, *info, next);
    }

    // ---- incoming
    void handleReceived(SocketSet::Received &r)
    {
        trace("received", r.bytes);
        if (r.bytes.find_first_not_of("\r\n") == std::string::npos)
            return; // a keep-alive
        MessagePtr parsed = parseMessage(r.bytes.data(), r.bytes.size());
        if (!parsed) {
            ++dropped;
            // A request we cannot read is answered from its raw lines where it names a Via
            // (RFC 3261 16.3/18.3: 400, 501 for a method we do not know, 505 for a version),
            // back to where it came from; a response is dropped.
            std::string answer;
            int status = 0;
            if (rawAnswer(r.bytes, randomToken(12), answer, status))
                sendBytes(r.wire, r.from, answer, r.connection, std::string());
            return;
        }
        osip_message_t *m = parsed.get();
        if (MSG_IS_REQUEST(m)) {
            // RFC 3581: note where the request really came from.
            osip_via_t *via = nullptr;
            osip_message_get_via(m, 0, &via);
            Wire viaWire;
            if (!wireFromName(str(via->protocol), viaWire) || viaWire != r.wire) {
                if (!(viaWire == Wire::Tls && r.wire == Wire::Tls)) {
                    // A Via naming another transport than the one it came on: keep the reply
                    // on the connection it came on, but do not trust the Via.
                }
            }
            if (r.wire == Wire::Udp || !viaHasParam(via, "received"))
                osip_message_fix_last_via_header(m, r.from.ip.c_str(), r.from.port);
        }
        osip_event_t *evt = osip_new_outgoing_sipmessage(parsed.release());
        // osip_new_outgoing_sipmessage picks the outgoing types: make them incoming.
        evt->type = MSG_IS_REQUEST(evt->sip)
            ? (methodIs(evt->sip, "INVITE")     ? RCV_REQINVITE
                    : methodIs(evt->sip, "ACK") ? RCV_REQACK
                                                : RCV_REQUEST)
            : (evt->sip->status_code < 200        ? RCV_STATUS_1XX
                    : evt->sip->status_code < 300 ? RCV_STATUS_2XX
                                                  : RCV_STATUS_3456XX);
        if (osip_find_transaction_and_add_event(osip, evt) == 0)
            return; // a retransmission or an answer for one of our transactions
        osip_message_t *sip = evt->sip;
        if (MSG_IS_RESPONSE(sip)) {
            handleStrayResponse(sip);
            osip_event_free(evt);
            return;
        }
        if (methodIs(sip, "ACK")) {
            handleAck(sip);
            osip_event_free(evt);
            return;
        }
        if (methodIs(sip, "CANCEL")) {
            // A CANCEL with no INVITE to cancel gets 481 from its own transaction below.
        }
        osip_transaction_t *tr = osip_create_transaction(osip, evt);
        if (!tr) {
            osip_event_free(evt);
            return;
        }
        osip_transaction_set_in_socket(tr, r.connection);
        TrInfo info;
        info.kind = TrKind::Server;
        info.tid = tr->transactionid;
        info.target.wire = r.wire;
        info.target.connection = r.connection;
        info.target.endpoint = r.from;
        transactions[tr->transactionid] = info;
        byTid[tr->transactionid] = tr;
        osip_transaction_add_event(tr, evt);
    }

    // A 2xx for an INVITE whose transaction is gone: the ACK went missing, send it again.
    void handleStrayResponse(osip_message_t *response)
    {
        if (response->status_code < 200 || response->status_code >= 300 || !response->cseq
            || osip_strcasecmp(str(response->cseq->method).c_str(), "INVITE") != 0)
            return;
        for (auto &entry : dialogs) {
            Dialog &dl = entry.second;
            if (dl.od && dl.ack && osip_dialog_match_as_uac(dl.od, response) == 0) {
                sendRaw(dl.ack.get(), dl.target);
                return;
            }
        }
    }

    void handleAck(osip_message_t *ack)
    {
        Dialog *dl = dialogMatchingRequest(ack);
        if (!dl)
            return;
        const bool wasWaiting = dl->waitingAck;
        dl->waitingAck = false;
        dl->answer2xx.reset();
        std::string body = bodyOf(ack);
        if (!body.empty() && isSdp(ack))
            dl->remoteSdp = body;
        if (!wasWaiting)
            return; // a repeated ACK
        auto e = makeEvent(EventType::CallAck, ack, nullptr);
        e->did = dl->did;
        e->cid = dl->cid;
        post(std::move(e));
    }

    // A session interval under our Min-SE is refused with 422 (RFC 4028 8.1).
    bool rejectShortSession(osip_transaction_t *tr, osip_message_t *request)
    {
        int value = 0;
        std::string who;
        if (!sessionExpiresOf(request, value, who) || value >= minSe)
            return false;
        osip_message_t *r = buildResponse(request, 422, randomToken(12));
        if (!r)
            return true;
        osip_message_set_header(r, "Min-SE", std::to_string(minSe).c_str());
        respond(tr, r);
        return true;
    }

    // An INVITE that repeats one we answered with a 2xx: true, after sending the 2xx again
    // while its ACK is still awaited.
    bool repeatOfAnsweredInvite(osip_message_t *invite)
    {
        osip_via_t *via = nullptr;
        osip_message_get_via(invite, 0, &via);
        const std::string branch = viaParam(via, "branch");
        for (auto &entry : calls) {
            Call &call = entry.second;
            if (call.outgoing || !call.invite || !call.answered)
                continue;
            osip_via_t *iv = nullptr;
            osip_message_get_via(call.invite.get(), 0, &iv);
            if (viaParam(iv, "branch") != branch || tagOf(call.invite->from) != tagOf(invite->from)
                || str(call.invite->call_id->number) != str(invite->call_id->number)
                || str(call.invite->cseq->number) != str(invite->cseq->number))
                continue;
            for (int did : call.dids) {
                Dialog *dl = dialogOf(did);
                if (dl && dl->waitingAck && dl->answer2xx)
                    sendRaw(dl->answer2xx.get(), dl->answerTarget);
            }
            return true;
        }
        return false;
    }

    // Requests the stack answers itself (unknown scheme or method, unsupported Require or
    // body): true when answered.
    bool answeredByScreening(osip_transaction_t *tr, osip_message_t *request)
    {
        const Screening s = screenRequest(request);
        if (s.status == 0)
            return false;
        osip_message_t *r = buildResponse(request, s.status, randomToken(12));
        if (!r)
            return true;
        for (const auto &h : s.headers)
            osip_message_set_header(r, h.first.c_str(), h.second.c_str());
        respond(tr, r);
        return true;
    }

    void onIncomingInvite(osip_transaction_t *tr, osip_message_t *invite)
    {
        TrInfo *info = infoOf(tr);
        if (!info)
            return;
        if (answeredByScreening(tr, invite) || rejectShortSession(tr, invite))
            return;
        if (tagOf(invite->to).empty() && repeatOfAnsweredInvite(invite)) {
            // Its server transaction ended with our 2xx (RFC 3261 17.2.1): the 2xx goes again
            // and the copy of the transaction is dropped.
            finished.push_back(tr);
            return;
        }
        // 100 Trying at once, so the caller's retransmissions stop (RFC 3261 17.2.1).
        respond(tr, buildResponse(invite, 100, std::string()));
        const std::string toTag = tagOf(invite->to);
        if (!toTag.empty()) {
            Dialog *dl = dialogMatchingRequest(invite);
            if (!dl) {
                respond(tr, buildResponse(invite, 481, std::string()));
                return;
            }
            if (dl->waitingAck) {
                // An INVITE while ours is still unacknowledged (RFC 3261 14.2).
                osip_message_t *r = buildResponse(invite, 500, std::string());
                osip_message_set_header(r, "Retry-After", "2");
                respond(tr, r);
                return;
            }
            osip_dialog_update_osip_cseq_as_uas(dl->od, invite);
            updateDialogTarget(*dl, info->target.connection, info->target);
            const std::string body = bodyOf(invite);
            if (!body.empty() && isSdp(invite))
                dl->remoteSdp = body;
            info->cid = dl->cid;
            info->did = dl->did;
            info->kind = TrKind::Server;
            auto e = makeEvent(EventType::CallReinvite, invite, nullptr);
            e->tid = tr->transactionid;
            e->did = dl->did;
            e->cid = dl->cid;
            post(std::move(e));
            return;
        }
        if (dialogs.size() >= kMaxDialogs) {
            // A flood of calls nobody answers must not grow the stack without end.
            osip_message_t *r = buildResponse(invite, 503, std::string());
            osip_message_set_header(r, "Retry-After", "30");
            respond(tr, r);
            return;
        }
        const int cid = nextId++;
        Call &call = calls[cid];
        call.cid = cid;
        call.outgoing = false;
        call.inviteTid = tr->transactionid;
        call.invite.reset(cloneMessage(invite));
        // The dialog is made now (early), with the tag our answers will carry.
        const std::string localTag = randomToken(12);
        osip_message_t *proto = buildResponse(invite, 180, localTag);
        osip_dialog_t *od = nullptr;
        if (!proto || osip_dialog_init_as_uas(&od, invite, proto) != 0) {
            if (proto)
                osip_message_free(proto);
            respond(tr, buildResponse(invite, 400, std::string()));
            calls.erase(cid);
            return;
        }
        osip_message_free(proto);
        Dialog &dl = newDialog(od, cid);
        updateDialogTarget(dl, info->target.connection, info->target);
        dl.inviteCseq = toInt(str(invite->cseq->number), 0);
        const std::string body = bodyOf(invite);
        if (!body.empty() && isSdp(invite))
            dl.remoteSdp = body;
        info->cid = cid;
        info->did = dl.did;
        auto e = makeEvent(EventType::CallIncoming, invite, nullptr);
        e->tid = tr->transactionid;
        e->cid = cid;
        e->did = dl.did;
        post(std::move(e));
    }

    void onIncomingCancel(osip_transaction_t *tr, osip_message_t *cancel)
    {
        // The INVITE it cancels shares the top Via branch.
        osip_via_t *via = nullptr;
        osip_message_get_via(cancel, 0, &via);
        const std::string branch = viaParam(via, "branch");
        for (auto &entry : calls) {
            Call &call = entry.second;
            if (call.outgoing || !call.invite)
                continue;
            osip_via_t *iv = nullptr;
            osip_message_get_via(call.invite.get(), 0, &iv);
            if (viaParam(iv, "branch") != branch
                || osip_strcasecmp(str(call.invite->call_id->number).c_str(),
                       str(cancel->call_id->number).c_str())
                    != 0)
                continue;
            respond(tr, buildResponse(cancel, 200, std::string()));
            osip_transaction_t *ist = transactionOf(call.inviteTid);
            TrInfo *ii = ist ? infoOf(ist) : nullptr;
            if (ist && ii && !ii->answeredFinal) {
                Dialog *dl = call.dids.empty() ? nullptr : dialogOf(call.dids.front());
                respond(ist,
                    buildResponse(call.invite.get(), 487,
                        dl && dl->od && dl->od->local_tag ? dl->od->local_tag : ""));
                auto e = makeEvent(EventType::CallCancelled, cancel, nullptr);
                e->cid = call.cid;
                e->tid = call.inviteTid;
                e->did = dl ? dl->did : 0;
                post(std::move(e));
                releaseCall(call.cid, cancel, nullptr);
            }
            return;
        }
        respond(tr, buildResponse(cancel, 481, std::string()));
    }

    void onIncomingRequest(osip_transaction_t *tr, osip_message_t *request)
    {
        TrInfo *info = infoOf(tr);
        if (!info)
            return;
        if (methodIs(request, "CANCEL")) {
            onIncomingCancel(tr, request);
            return;
        }
        if (answeredByScreening(tr, request)
            || (methodIs(request, "UPDATE") && rejectShortSession(tr, request)))
            return;
        const std::string toTag = tagOf(request->to);
        // NOTIFY of one of our subscriptions (it may come before the 200 of SUBSCRIBE).
        if (methodIs(request, "NOTIFY")) {
            for (auto &entry : subscriptions) {
                Subscription &s = entry.second;
                if (!s.subscribe || !s.subscribe->call_id)
                    continue;
                if (osip_strcasecmp(str(s.subscribe->call_id->number).c_str(),
                        str(request->call_id->number).c_str())
                        != 0
                    || tagOf(s.subscribe->from) != toTag)
                    continue;
                Dialog *dl = dialogOf(s.did);
                if (!dl) {
                    osip_dialog_t *od = nullptr;
                    if (osip_dialog_init_as_uac_with_remote_request(
                            &od, request, toInt(str(s.subscribe->cseq->number), 1))
                        == 0) {
                        Dialog &nd = newDialog(od, 0);
                        nd.sid = s.sid;
                        s.did = nd.did;
                        dl = &nd;
                        updateDialogTarget(nd, info->target.connection, info->target);
                    }
                }
                respond(tr, buildResponse(request, 200, std::string()));
                auto e = makeEvent(EventType::SubscriptionNotify, request, nullptr);
                e->tid = tr->transactionid;
                e->sid = s.sid;
                e->did = s.did;
                post(std::move(e));
                return;
            }
        }
        if (!toTag.empty()) {
            Dialog *dl = dialogMatchingRequest(request);
            if (!dl) {
                respond(tr, buildResponse(request, 481, std::string()));
                return;
            }
            osip_dialog_update_osip_cseq_as_uas(dl->od, request);
            info->cid = dl->cid;
            info->did = dl->did;
            info->nid = dl->nid;
            if (methodIs(request, "BYE")) {
                respond(tr, buildResponse(request, 200, std::string()));
                dl->closed = true;
                dl->waitingAck = false;
                auto e = makeEvent(EventType::CallClosed, request, nullptr);
                e->tid = tr->transactionid;
                e->cid = dl->cid;
                e->did = dl->did;
                post(std::move(e));
                releaseCall(dl->cid, request, nullptr);
                return;
            }
            if (methodIs(request, "SUBSCRIBE") && dl->nid) {
                auto e = makeEvent(EventType::InSubscriptionNew, request, nullptr);
                e->tid = tr->transactionid;
                e->nid = dl->nid;
                e->did = dl->did;
                post(std::move(e));
                return;
            }
            auto e = makeEvent(EventType::CallRequestNew, request, nullptr);
            e->tid = tr->transactionid;
            e->cid = dl->cid;
            e->did = dl->did;
            post(std::move(e));
            return;
        }
        if (methodIs(request, "BYE")) {
            respond(tr, buildResponse(request, 481, std::string()));
            return;
        }
        if (methodIs(request, "SUBSCRIBE")) {
            if (dialogs.size() >= kMaxDialogs) {
                respond(tr, buildResponse(request, 503, std::string()));
                return;
            }
            // The dialog is made now, with the tag our answers will carry.
            osip_message_t *proto = buildResponse(request, 200, randomToken(12));
            osip_dialog_t *od = nullptr;
            if (!proto || osip_dialog_init_as_uas(&od, request, proto) != 0) {
                if (proto)
                    osip_message_free(proto);
                respond(tr, buildResponse(request, 400, std::string()));
                return;
            }
            osip_message_free(proto);
            Dialog &dl = newDialog(od, 0);
            dl.nid = nextId++;
            updateDialogTarget(dl, info->target.connection, info->target);
            info->nid = dl.nid;
            info->did = dl.did;
            auto e = makeEvent(EventType::InSubscriptionNew, request, nullptr);
            e->tid = tr->transactionid;
            e->nid = dl.nid;
            e->did = dl.did;
            post(std::move(e));
            return;
        }
        auto e = makeEvent(EventType::RequestNew, request, nullptr);
        e->tid = tr->transactionid;
        post(std::move(e));
    }

    // ---- responses to our requests
    void onResponse(osip_transaction_t *tr, osip_message_t *response)
    {
        TrInfo *infoPtr = infoOf(tr);
        if (!infoPtr || !response)
            return;
        TrInfo info = *infoPtr;
        const int status = response->status_code;
        if ((status == 401 || status == 407) && answerChallenge(tr, response))
            return;
        if (status == 422
            && (info.kind == TrKind::Invite || info.kind == TrKind::Reinvite
                || info.kind == TrKind::Refresh)
            && retryWithMinSe(tr, response))
            return;
        osip_message_t *request = tr->orig_request;
        switch (info.kind) {
        case TrKind::Invite:
        case TrKind::Reinvite:
            onInviteResponse(tr, info, request, response);
            break;
        case TrKind::Register:
            onRegisterResponse(info, request, response);
            break;
        case TrKind::Bye:
            if (status >= 200)
                releaseCall(info.cid, request, response);
            break;
        case TrKind::Cancel:
            break;
        case TrKind::Refresh:
            onRefreshResponse(info, request, response);
            break;
        case TrKind::InDialog: {
            auto e = makeEvent(
                familyType(status, EventType::CallRequestProceeding, EventType::CallRequestAnswered,
                    EventType::CallRequestRedirected, EventType::CallRequestFailedClient,
                    EventType::CallRequestFailedServer, EventType::CallRequestFailedGlobal),
                request, response);
            e->tid = info.tid;
            e->cid = info.cid;
            e->did = info.did;
            post(std::move(e));
            break;
        }
        case TrKind::OutOfDialog: {
            auto e = makeEvent(
                familyType(status, EventType::RequestProceeding, EventType::RequestAnswered,
                    EventType::RequestRedirected, EventType::RequestFailedClient,
                    EventType::RequestFailedServer, EventType::RequestFailedGlobal),
                request, response);
            e->tid = info.tid;
            post(std::move(e));
            break;
        }
        case TrKind::Subscribe:
        case TrKind::SubscribeRefresh:
            onSubscribeResponse(info, request, response);
            break;
        case TrKind::Notify: {
            auto e = makeEvent(
                familyType(status, EventType::NotifyProceeding, EventType::NotifyAnswered,
                    EventType::NotifyRedirected, EventType::NotifyFailedClient,
                    EventType::NotifyFailedServer, EventType::NotifyFailedGlobal),
                request, response);
            e->tid = info.tid;
            e->nid = info.nid;
            e->did = info.did;
            post(std::move(e));
            break;
        }
        case TrKind::Server:
            break;
        }
    }

    void onInviteResponse(osip_transaction_t *tr, const TrInfo &info, osip_message_t *request,
        osip_message_t *response)
    {
        auto callIt = calls.find(info.cid);
        if (callIt == calls.end())
            return;
        Call &call = callIt->second;
        const int status = response->status_code;
        Dialog *dl = info.kind == TrKind::Reinvite ? dialogOf(info.did)
                                                   : dialogMatchingResponse(info.cid, response);
        if (info.kind == TrKind::Invite && !dl && status > 100 && status < 300
            && !tagOf(response->to).empty()) {
            osip_dialog_t *od = nullptr;
            if (osip_dialog_init_as_uac(&od, response) == 0) {
                Dialog &nd = newDialog(od, info.cid);
                nd.inviteCseq = toInt(str(request->cseq->number), 1);
                od->local_cseq = nd.inviteCseq;
                updateDialogTarget(nd, info.target.connection, info.target);
                dl = &nd;
            }
        }
        if (status < 200) {
            call.provisional = true;
            if (call.cancelPending && info.kind == TrKind::Invite) {
                call.cancelPending = false;
                sendCancel(call);
            }
            if (status == 100)
                return;
            auto e = makeEvent(status == 180 ? EventType::CallRinging : EventType::CallProceeding,
                request, response);
            e->tid = info.tid;
            e->cid = info.cid;
            e->did = dl ? dl->did : 0;
            post(std::move(e));
            return;
        }
        if (status < 300) {
            if (!dl)
                return;
            if (dl->od->state != DIALOG_CONFIRMED) {
                osip_dialog_update_route_set_as_uac(dl->od, response);
                osip_dialog_update_tag_as_uac(dl->od, response);
                osip_dialog_set_state(dl->od, DIALOG_CONFIRMED);
            } else if (response->contacts.nb_elt > 0) {
                // RFC 3261 12.2.1.2: a target refresh updates the remote target.
                osip_contact_t *c = nullptr;
                osip_message_get_contact(response, 0, &c);
                if (c) {
                    osip_contact_free(dl->od->remote_contact_uri);
                    dl->od->remote_contact_uri = nullptr;
                    osip_contact_clone(c, &dl->od->remote_contact_uri);
                }
            }
            updateDialogTarget(*dl, info.target.connection, info.target);
            const std::string body = bodyOf(response);
            if (!body.empty() && isSdp(response))
                dl->remoteSdp = body;
            sessionTimerAsUac(*dl, response);
            call.answered = true;
            if (call.cancelPending) {
                // We gave up before the answer crossed: ACK it, then BYE.
                call.cancelPending = false;
                osip_message_t *ack = buildInDialog(*dl, "ACK");
                if (ack) {
                    stampVia(ack, dl->target, "z9hG4bK" + randomToken(16));
                    setUserAgentHeader(ack, userAgent);
                    sendRaw(ack, dl->target);
                    dl->ack.reset(ack);
                }
                sendBye(*dl);
                return;
            }
            auto e = makeEvent(EventType::CallAnswered, request, response);
            e->tid = info.tid;
            e->cid = info.cid;
            e->did = dl->did;
            post(std::move(e));
            (void)tr;
            return;
        }
        EventType type = EventType::CallGlobalFailed;
        if (status < 400)
            type = EventType::CallRedirected;
        else if (status < 500)
            type = EventType::CallRequestFailed;
        else if (status < 600)
            type = EventType::CallServerFailed;
        auto e = makeEvent(type, request, response);
        e->tid = info.tid;
        e->cid = info.cid;
        e->did = dl ? dl->did : 0;
        post(std::move(e));
        if (info.kind == TrKind::Invite && !call.answered)
            releaseCall(info.cid, request, response);
    }

    void onRegisterResponse(const TrInfo &info, osip_message_t *request, osip_message_t *response)
    {
        auto it = registrations.find(info.rid);
        if (it == registrations.end())
            return;
        Registration &reg = it->second;
        const int status = response->status_code;
        if (status < 200)
            return;
        reg.sending = false;
        if (status < 300) {
            reg.registrarTarget = info.target;
            // The expiry granted for our Contact, else the Expires header, else what we asked.
            int granted = expiresOf(request, reg.expires);
            granted = expiresOf(response, granted);
            for (int i = 0; i < osip_list_size(&response->contacts); ++i) {
                auto *c = static_cast<osip_contact_t *>(osip_list_get(&response->contacts, i));
                osip_generic_param_t *p = nullptr;
                if (c && osip_contact_param_get_byname(c, const_cast<char *>("expires"), &p) == 0
                    && p && p->gvalue)
                    granted = toInt(p->gvalue, granted);
            }
            const int asked = expiresOf(request, reg.expires);
            reg.registered = asked > 0;
            if (reg.registered && granted > 0) {
                const int lead = std::max(granted / 2, granted - 60);
                reg.refreshAt = Clock::now() + std::chrono::seconds(std::max(lead, 1));
            }
            auto e = makeEvent(EventType::RegistrationOk, request, response);
            e->rid = reg.rid;
            post(std::move(e));
            return;
        }
        reg.registered = false;
        auto e = makeEvent(EventType::RegistrationFailed, request, response);
        e->rid = reg.rid;
        post(std::move(e));
    }

    void onSubscribeResponse(const TrInfo &info, osip_message_t *request, osip_message_t *response)
    {
        auto it = subscriptions.find(info.sid);
        if (it == subscriptions.end())
            return;
        Subscription &s = it->second;
        const int status = response->status_code;
        if (status >= 200 && status < 300) {
            Dialog *dl = dialogOf(s.did);
            if (!dl && !tagOf(response->to).empty()) {
                osip_dialog_t *od = nullptr;
                if (osip_dialog_init_as_uac(&od, response) == 0) {
                    Dialog &nd = newDialog(od, 0);
                    nd.sid = s.sid;
                    od->local_cseq = toInt(str(request->cseq->number), 1);
                    updateDialogTarget(nd, info.target.connection, info.target);
                    s.did = nd.did;
                }
            } else if (dl && dl->od->state != DIALOG_CONFIRMED) {
                osip_dialog_update_route_set_as_uac(dl->od, response);
                osip_dialog_set_state(dl->od, DIALOG_CONFIRMED);
            }
            s.active = true;
            const int granted = expiresOf(response, s.expires);
            if (granted > 0) {
                const int lead = std::max(granted / 2, granted - 60);
                s.refreshAt = Clock::now() + std::chrono::seconds(std::max(lead, 1));
            }
        }
        auto e = makeEvent(
            familyType(status, EventType::SubscriptionProceeding, EventType::SubscriptionAnswered,
                EventType::SubscriptionRedirected, EventType::SubscriptionFailedClient,
                EventType::SubscriptionFailedServer, EventType::SubscriptionFailedGlobal),
            request, response);
        e->tid = info.tid;
        e->sid = s.sid;
        e->did = s.did;
        post(std::move(e));
    }

    void onTimeout(osip_transaction_t *tr, const std::string &why = std::string())
    {
        TrInfo *infoPtr = infoOf(tr);
        if (!infoPtr || infoPtr->failed)
            return;
        infoPtr->failed = true;
        TrInfo info = *infoPtr;
        osip_message_t *request = tr->orig_request ? tr->orig_request : info.pending;
        struct Reason
        {
            Impl *d;
            const std::string &text;
            EventPtr make(EventType type, osip_message_t *request) const
            {
                EventPtr e = d->makeEvent(type, request, nullptr);
                if (!text.empty())
                    e->textinfo = text;
                return e;
            }
        } const reason { this, why };
        switch (info.kind) {
        case TrKind::Invite: {
            auto e = reason.make(EventType::CallNoAnswer, request);
            e->tid = info.tid;
            e->cid = info.cid;
            post(std::move(e));
            auto it = calls.find(info.cid);
            if (it != calls.end() && !it->second.answered)
                releaseCall(info.cid, request, nullptr);
            break;
        }
        case TrKind::Bye:
            releaseCall(info.cid, request, nullptr);
            break;
        case TrKind::Register: {
            auto it = registrations.find(info.rid);
            if (it != registrations.end()) {
                it->second.sending = false;
                it->second.registered = false;
            }
            auto e = reason.make(EventType::RegistrationFailed, request);
            e->rid = info.rid;
            post(std::move(e));
            break;
        }
        case TrKind::Subscribe:
        case TrKind::SubscribeRefresh: {
            auto e = reason.make(EventType::SubscriptionNoAnswer, request);
            e->sid = info.sid;
            e->tid = info.tid;
            post(std::move(e));
            break;
        }
        case TrKind::Notify: {
            auto e = reason.make(EventType::NotifyNoAnswer, request);
            e->nid = info.nid;
            e->tid = info.tid;
            post(std::move(e));
            break;
        }
        case TrKind::InDialog:
        case TrKind::Reinvite: {
            auto e = reason.make(EventType::CallRequestFailedGlobal, request);
            e->tid = info.tid;
            e->cid = info.cid;
            e->did = info.did;
            post(std::move(e));
            break;
        }
        case TrKind::OutOfDialog: {
            auto e = reason.make(EventType::RequestFailedGlobal, request);
            e->tid = info.tid;
            post(std::move(e));
            break;
        }
        case TrKind::Refresh:
            if (Dialog *dl = dialogOf(info.did)) {
                dl->refreshing = false;
                sendBye(*dl);
            }
            break;
        default:
            break;
        }
    }

    void sendCancel(Call &call)
    {
        osip_transaction_t *ict = transactionOf(call.inviteTid);
        osip_message_t *invite = call.invite.get();
        if (!ict || !invite)
            return;
        osip_message_t *c = nullptr;
        osip_message_init(&c);
        osip_message_set_method(c, osip_strdup("CANCEL"));
        osip_message_set_version(c, osip_strdup("SIP/2.0"));
        osip_uri_t *uri = nullptr;
        osip_uri_clone(invite->req_uri, &uri);
        osip_message_set_uri(c, uri);
        osip_to_clone(invite->to, &c->to);
        osip_from_clone(invite->from, &c->from);
        osip_call_id_clone(invite->call_id, &c->call_id);
        osip_message_set_cseq(c, (str(invite->cseq->number) + " CANCEL").c_str());
        osip_message_set_max_forwards(c, "70");
        for (int i = 0; i < osip_list_size(&invite->routes); ++i) {
            auto *route = static_cast<osip_route_t *>(osip_list_get(&invite->routes, i));
            osip_route_t *copy = nullptr;
            if (osip_from_clone(route, &copy) == 0)
                osip_list_add(&c->routes, copy, -1);
        }
        // Same Via (branch included) as the INVITE (RFC 3261 9.1).
        TrInfo *ii = infoOf(ict);
        TrInfo info;
        info.kind = TrKind::Cancel;
        info.cid = call.cid;
        info.target = ii ? ii->target : Target();
        osip_via_t *via = nullptr;
        osip_message_get_via(invite, 0, &via);
        const std::string branch = viaParam(via, "branch");
        stampVia(c, info.target, branch);
        setUserAgentHeader(c, userAgent);
        osip_transaction_t *tr = nullptr;
        if (osip_transaction_init(&tr, NICT, osip, c) != 0) {
            osip_message_free(c);
            return;
        }
        osip_nict_set_destination(tr->nict_context, osip_strdup(info.target.endpoint.ip.c_str()),
            info.target.endpoint.port);
        info.tid = tr->transactionid;
        transactions[tr->transactionid] = info;
        byTid[tr->transactionid] = tr;
        osip_transaction_add_event(tr, osip_new_outgoing_sipmessage(c));
        wakeUp();
    }

    // The release of a call whose 2xx was never acknowledged, reported once for its dialog; the
    // later end of the call (the BYE answered or timed out) reports nothing more.
    void reportNoAck(const Dialog &dl)
    {
        auto it = calls.find(dl.cid);
        if (it == calls.end() || it->second.released || it->second.releaseReported)
            return;
        Call &call = it->second;
        call.releaseReported = true;
        auto e = makeEvent(EventType::CallReleased, call.invite.get(), nullptr);
        e->cid = dl.cid;
        e->did = dl.did;
        e->textinfo = "No ACK received";
        post(std::move(e));
    }

    int sendBye(Dialog &dl)
    {
        osip_message_t *bye = buildInDialog(dl, "BYE");
        if (!bye)
            return -1;
        TrInfo info;
        info.kind = TrKind::Bye;
        info.cid = dl.cid;
        info.did = dl.did;
        info.target = dl.target;
        dl.closed = true;
        dl.waitingAck = false;
        return startClient(bye, info) > 0 ? 0 : -1;
    }

    // A stream connection that could not be opened (refused, TLS handshake or certificate
    // refused): the client transactions waiting on it fail now rather than at Timer B/F.
    void onConnectionFailed(const SocketSet::Failure &f)
    {
        std::vector<osip_transaction_t *> hit;
        for (auto &entry : transactions) {
            TrInfo &info = entry.second;
            if (info.kind == TrKind::Server || info.failed || info.target.wire != f.wire)
                continue;
            if (info.target.endpoint.ip == f.peer.ip && info.target.endpoint.port == f.peer.port) {
                osip_transaction_t *tr = transactionOf(entry.first);
                if (tr)
                    hit.push_back(tr);
            }
        }
        for (osip_transaction_t *tr : hit)
            onTimeout(tr);
    }

    // ---- the stack thread
    void tick()
    {
        const auto now = Clock::now();
        for (auto &entry : dialogs) {
            Dialog &dl = entry.second;
            if (!dl.waitingAck || !dl.answer2xx)
                continue;
            if (now >= dl.giveUp) {
                // No ACK for our 2xx within 64*T1: end the call (RFC 3261 13.3.1.4). The call
                // is over for the caller of the agent now: a caller that vanished never answers
                // the BYE, and waiting for its time-out would keep the line taken.
                dl.waitingAck = false;
                dl.answer2xx.reset();
                reportNoAck(dl);
                sendBye(dl);
                continue;
            }
            if (dl.answerTarget.wire == Wire::Udp && now >= dl.nextResend) {
                sendRaw(dl.answer2xx.get(), dl.answerTarget);
                dl.resendMs = std::min(dl.resendMs * 2, kT2Ms);
                dl.nextResend = now + std::chrono::milliseconds(dl.resendMs);
            }
        }
        if (keepAliveMs > 0 && now >= nextKeepAlive) {
            transport.keepAlive();
            // Over UDP a double CRLF to each registrar keeps the NAT binding of our
            // registration open (the registrar ignores it, RFC 5626 3.5.1 form).
            for (auto &entry : registrations) {
                const Registration &reg = entry.second;
                if (reg.registered && reg.registrarTarget.wire == Wire::Udp
                    && !reg.registrarTarget.endpoint.ip.empty())
                    sendBytes(
                        Wire::Udp, reg.registrarTarget.endpoint, "\r\n\r\n", 0, std::string());
            }
            nextKeepAlive = now + std::chrono::milliseconds(keepAliveMs);
        }
    }

    void executeAll()
    {
        // Answers queued by the callbacks of one round are sent by the next.
        for (int round = 0; round < 4; ++round) {
            osip_timers_ict_execute(osip);
            osip_timers_ist_execute(osip);
            osip_timers_nict_execute(osip);
            osip_timers_nist_execute(osip);
            osip_ict_execute(osip);
            osip_ist_execute(osip);
            osip_nict_execute(osip);
            osip_nist_execute(osip);
            reapFinished();
        }
    }

    void reapFinished()
    {
        std::vector<osip_transaction_t *> done;
        done.swap(finished);
        for (osip_transaction_t *tr : done) {
            transactions.erase(tr->transactionid);
            byTid.erase(tr->transactionid);
            osip_transaction_free(tr);
        }
    }

    void run()
    {
        std::unique_lock<std::recursive_timed_mutex> guard(mutex, std::defer_lock);
        std::vector<pollfd> fds;
        std::vector<int> owners;
        std::vector<pollfd> dnsFds;
        std::vector<pollfd> all;
        while (true) {
            // Timed, so that quit() ends the thread even while its caller holds the lock.
            if (!guard.try_lock_for(std::chrono::milliseconds(20))) {
                if (stop)
                    break;
                continue;
            }
            transport.preparePoll(wake[0], fds, owners);
            dnsFds.clear();
            int waitMs = 10;
            resolver.preparePoll(dnsFds, waitMs);
            guard.unlock();
            all = fds;
            all.insert(all.end(), dnsFds.begin(), dnsFds.end());
            poll(all.data(), all.size(), std::max(waitMs, 0));
            for (size_t i = 0; i < fds.size(); ++i)
                fds[i].revents = all[i].revents;
            for (size_t i = 0; i < dnsFds.size(); ++i)
                dnsFds[i].revents = all[fds.size() + i].revents;
            if (stop)
                break;
            if (!guard.try_lock_for(std::chrono::milliseconds(20)))
                continue;
            if (stop) {
                guard.unlock();
                break;
            }
            transport.afterPoll(fds, owners, wake[0]);
            resolver.process(dnsFds);
            for (SocketSet::Received &r : transport.takeReceived())
                handleReceived(r);
            for (const SocketSet::Failure &f : transport.takeFailures())
                onConnectionFailed(f);
            executeAll();
            tick();
            executeAll();
            guard.unlock();
        }
    }
};

// ---- osip callbacks (run inside the osip execute calls, under the stack lock)

namespace {

    UserAgent::Impl *implOf(osip_transaction_t *tr)
    {
        return static_cast<UserAgent::Impl *>(
            osip_get_application_context(static_cast<osip_t *>(tr->config)));
    }

    int onSend(osip_transaction_t *tr, osip_message_t *sip, char *host, int port, int)
    {
        UserAgent::Impl *d = implOf(tr);
        if (!d)
            return -1;
        Target t;
        if (MSG_IS_RESPONSE(sip)) {
            if (!d->responseTarget(sip, tr->in_socket > 0 ? tr->in_socket : 0, t))
                return -1;
            // The answer goes back the way the request came: a request that came over UDP is
            // answered over UDP to its source whatever its Via names (no connection is opened
            // to a host a datagram merely claims), a stream request over its own connection.
            if (TrInfo *info = d->infoOf(tr)) {
                t.wire = info->target.wire;
                if (t.wire == Wire::Udp)
                    t.connection = 0;
            }
        } else {
            TrInfo *info = d->infoOf(tr);
            if (!info)
                return -1;
            // The ACK of a non-2xx final answer is built by the transaction itself: it carries
            // Via, From, To, Call-ID, CSeq and the routes of the INVITE, but every request must
            // also name its hop limit and, like all our requests, the user agent.
            osip_header_t *hops = nullptr;
            if (osip_message_get_max_forwards(sip, 0, &hops) < 0 || !hops)
                osip_message_set_max_forwards(sip, "70");
            osip_header_t *agent = nullptr;
            if (!d->userAgent.empty()
                && (osip_message_get_user_agent(sip, 0, &agent) < 0 || !agent))
                osip_message_set_user_agent(sip, d->userAgent.c_str());
            t = info->target;
            if (host && port > 0) {
                t.endpoint.ip = stripBrackets(host);
                t.endpoint.port = port;
            }
        }
        const std::string bytes = serialize(sip);
        if (bytes.empty())
            return -1;
        return d->sendBytes(t.wire, t.endpoint, bytes, t.connection, t.host) == 0 ? 0 : -1;
    }

    void onKill(int, osip_transaction_t *tr)
    {
        UserAgent::Impl *d = implOf(tr);
        if (d)
            d->finished.push_back(tr);
    }

    void onResponseCb(int type, osip_transaction_t *tr, osip_message_t *sip)
    {
        UserAgent::Impl *d = implOf(tr);
        if (!d)
            return;
        if (type == OSIP_ICT_STATUS_2XX_RECEIVED_AGAIN) {
            // A repeated 2xx while the transaction still lives: repeat our ACK.
            d->handleStrayResponse(sip);
            return;
        }
        d->onResponse(tr, sip);
    }

    void onInviteCb(int, osip_transaction_t *tr, osip_message_t *sip)
    {
        if (UserAgent::Impl *d = implOf(tr))
            d->onIncomingInvite(tr, sip);
    }

    void onRequestCb(int, osip_transaction_t *tr, osip_message_t *sip)
    {
        if (UserAgent::Impl *d = implOf(tr))
            d->onIncomingRequest(tr, sip);
    }

    void onTimeoutCb(int, osip_transaction_t *tr, osip_message_t *)
    {
        if (UserAgent::Impl *d = implOf(tr))
            d->onTimeout(tr);
    }

    void onTransportError(int, osip_transaction_t *tr, int)
    {
        UserAgent::Impl *d = implOf(tr);
        if (!d)
            return;
        TrInfo *info = d->infoOf(tr);
        if (info && info->kind != TrKind::Server)
            d->onTimeout(tr);
    }

    void noop(int, osip_transaction_t *, osip_message_t *) { }

} // namespace

// ---------------------------------------------------------------------------------------------

UserAgent::UserAgent()
    : d(std::make_unique<Impl>())
{ }

UserAgent::~UserAgent()
{
    quit();
}

int UserAgent::init()
{
    if (d->running)
        return 0;
    initParser();
    // A TLS write to a peer that has gone would raise SIGPIPE (OpenSSL writes with write(2)):
    // where nobody handles the signal, ignore it so the write fails with EPIPE instead.
    struct sigaction current
    { };
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    if (osip_init(&d->osip) != 0)
        return -1;
    osip_set_application_context(d->osip, d.get());
    osip_set_cb_send_message(d->osip, onSend);
    for (int t = 0; t < OSIP_MESSAGE_CALLBACK_COUNT; ++t)
        osip_set_message_callback(d->osip, t, noop);
    const int responses[] = { OSIP_ICT_STATUS_1XX_RECEIVED, OSIP_ICT_STATUS_2XX_RECEIVED,
        OSIP_ICT_STATUS_2XX_RECEIVED_AGAIN, OSIP_ICT_STATUS_3XX_RECEIVED,
        OSIP_ICT_STATUS_4XX_RECEIVED, OSIP_ICT_STATUS_5XX_RECEIVED, OSIP_ICT_STATUS_6XX_RECEIVED,
        OSIP_NICT_STATUS_1XX_RECEIVED, OSIP_NICT_STATUS_2XX_RECEIVED, OSIP_NICT_STATUS_3XX_RECEIVED,
        OSIP_NICT_STATUS_4XX_RECEIVED, OSIP_NICT_STATUS_5XX_RECEIVED,
        OSIP_NICT_STATUS_6XX_RECEIVED };
    for (int t : responses)
        osip_set_message_callback(d->osip, t, onResponseCb);
    osip_set_message_callback(d->osip, OSIP_IST_INVITE_RECEIVED, onInviteCb);
    const int requests[]
        = { OSIP_NIST_REGISTER_RECEIVED, OSIP_NIST_BYE_RECEIVED, OSIP_NIST_OPTIONS_RECEIVED,
              OSIP_NIST_INFO_RECEIVED, OSIP_NIST_CANCEL_RECEIVED, OSIP_NIST_NOTIFY_RECEIVED,
              OSIP_NIST_SUBSCRIBE_RECEIVED, OSIP_NIST_UNKNOWN_REQUEST_RECEIVED };
    for (int t : requests)
        osip_set_message_callback(d->osip, t, onRequestCb);
    osip_set_message_callback(d->osip, OSIP_ICT_STATUS_TIMEOUT, onTimeoutCb);
    osip_set_message_callback(d->osip, OSIP_NICT_STATUS_TIMEOUT, onTimeoutCb);
    for (int t = 0; t < OSIP_KILL_CALLBACK_COUNT; ++t)
        osip_set_kill_transaction_callback(d->osip, t, onKill);
    for (int t = 0; t < OSIP_TRANSPORT_ERROR_CALLBACK_COUNT; ++t)
        osip_set_transport_error_callback(d->osip, t, onTransportError);
    if (pipe2(d->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        osip_release(d->osip);
        d->osip = nullptr;
        return -1;
    }
    d->stop = false;
    d->running = true;
    d->thread = std::thread([this] { d->run(); });
    return 0;
}

void UserAgent::quit()
{
    if (!d->running)
        return;
    d->stop = true;
    d->wakeUp();
    d->thread.join();
    d->running = false;
    std::lock_guard<std::recursive_timed_mutex> g(d->mutex);
    d->resolver.cancelAll();
    d->transport.closeAll();
    for (auto &entry : d->transactions)
        if (entry.second.pending)
            osip_message_free(entry.second.pending);
    for (auto &entry : d->byTid)
        osip_transaction_free(entry.second);
    d->byTid.clear();
    d->transactions.clear();
    d->finished.clear();
    for (auto &entry : d->dialogs)
        if (entry.second.od)
            osip_dialog_free(entry.second.od);
    d->dialogs.clear();
    d->calls.clear();
    d->registrations.clear();
    d->subscriptions.clear();
    osip_release(d->osip);
    d->osip = nullptr;
    close(d->wake[0]);
    close(d->wake[1]);
    d->wake[0] = d->wake[1] = -1;
    std::lock_guard<std::mutex> q(d->queueMutex);
    d->queue.clear();
}

void UserAgent::lock()
{
    d->mutex.lock();
}

void UserAgent::unlock()
{
    d->mutex.unlock();
    d->wakeUp();
}

void UserAgent::setUserAgent(const std::string &text)
{
    // An empty text keeps the default: no request goes out without a User-Agent.
    if (!text.empty())
        d->userAgent = text;
}

int UserAgent::setOption(Option option, int value)
{
    switch (option) {
    case Option::KeepAliveMs:
        d->keepAliveMs = std::max(value, 0);
        return 0;
    case Option::LearnPortFromVia:
        d->learnPort = value != 0;
        return 0;
    case Option::DnsCapabilities:
        d->resolver.setUseSrv(value >= 1);
        d->resolver.setUseNaptr(value >= 2);
        return 0;
    case Option::Dscp:
        d->transport.setDscp(value);
        return 0;
    case Option::DnsCache:
        d->resolver.setCache(value != 0);
        return 0;
    case Option::Ipv6:
        d->preferredFamily = value == 2 ? AF_INET6 : AF_INET;
        return 0;
    case Option::Outbound:
        d->outbound = value != 0;
        return 0;
    case Option::SessionTimers:
        d->sessionTimers = value != 0;
        return 0;
    case Option::TlsVerifyServer:
        d->transport.setVerifyPeer(value != 0);
        return 0;
    case Option::ContactDisplayName:
        return -1;
    }
    return -1;
}

int UserAgent::setOption(Option option, const std::string &value)
{
    if (option != Option::ContactDisplayName)
        return -1;
    std::string name = value;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    name.erase(std::remove_if(name.begin(), name.end(),
                   [](char c) { return c == '"' || c == '\\' || c == '\r' || c == '\n'; }),
        name.end());
    d->contactName = name;
    return 0;
}

int UserAgent::setSessionTimer(int sessionExpires, int minSe)
{
    if (minSe < 1 || sessionExpires < minSe)
        return -1;
    d->sessionExpires = sessionExpires;
    d->minSe = minSe;
    return 0;
}

int UserAgent::setDnsServers(const std::string &servers)
{
    return d->resolver.setServers(servers);
}

int UserAgent::setTlsCaFile(const std::string &path)
{
    return d->transport.setCaFile(path);
}

int UserAgent::setTlsCertificate(const std::string &certFile, const std::string &keyFile)
{
    return d->transport.setCertificate(certFile, keyFile);
}

void UserAgent::masqueradeContact(const std::string &address, int port)
{
    d->masqueradeAddress = stripBrackets(address);
    d->masqueradePort = port;
}

int UserAgent::guessLocalIp(int family, std::string &address) const
{
    // A route towards a public address tells which interface faces the outside.
    address = localAddressToward(family == FamilyV6 ? "2001:db8::1" : "192.0.2.1");
    if (address.empty())
        address = family == FamilyV6 ? "::1" : "127.0.0.1";
    return 0;
}

int UserAgent::listen(
    Transport transport, const std::string &address, int port, int family, bool secure)
{
    const Wire wire = transport == Transport::Udp ? Wire::Udp : secure ? Wire::Tls : Wire::Tcp;
    const int af = family == FamilyV6 ? AF_INET6 : AF_INET;
    return d->transport.listen(wire, af, address, port) > 0 ? 0 : -1;
}

int UserAgent::listenDual(Transport transport, const std::string &v4, const std::string &v6,
    int family, int port, bool secure)
{
    const Wire wire = transport == Transport::Udp ? Wire::Udp : secure ? Wire::Tls : Wire::Tcp;
    if (family == FamilyV4 && v4.empty())
        return -2;
    if (family == FamilyV6 && v6.empty())
        return -2;
    if (family == FamilyBoth && v4.empty() && v6.empty())
        return -2;
    int ok = 0;
    int bound = port;
    if ((family == FamilyV6 || family == FamilyBoth) && !v6.empty()) {
        const int p = d->transport.listen(wire, AF_INET6, v6, bound);
        if (p > 0) {
            ++ok;
            bound = p; // the same port on both families where it is free
        }
    }
    if ((family == FamilyV4 || family == FamilyBoth) && !v4.empty()) {
        int p = d->transport.listen(wire, AF_INET, v4, bound);
        if (p <= 0 && bound != port)
            p = d->transport.listen(wire, AF_INET, v4, port);
        if (p > 0)
            ++ok;
    }
    return ok > 0 ? 0 : -1;
}

int UserAgent::listeningPort(Transport transport, bool secure, int family) const
{
    const Wire wire = transport == Transport::Udp ? Wire::Udp : secure ? Wire::Tls : Wire::Tcp;
    return d->transport.port(wire, family == FamilyV6 ? AF_INET6 : AF_INET);
}

int UserAgent::addAuthenticationInfo(const std::string &user, const std::string &userId,
    const std::string &password, const std::string &realm, const std::string &host)
{
    if (host.empty() || (user.empty() && userId.empty()))
        return -1;
    DigestCredential c;
    c.user = userId.empty() ? user : userId;
    c.password = password;
    c.realm = realm;
    c.host = stripBrackets(host);
    d->credentials.push_back(c);
    return 0;
}

void UserAgent::clearAuthenticationInfo()
{
    d->credentials.clear();
}

// ---- building requests outside dialogs

namespace {

    osip_message_t *newRequest(UserAgent::Impl &d, const std::string &method, const std::string &to,
        const std::string &from, const std::string &route, Target &target, bool resolve = true)
    {
        osip_message_t *m = nullptr;
        if (osip_message_init(&m) != 0)
            return nullptr;
        MessagePtr guard(m);
        osip_message_set_method(m, osip_strdup(method.c_str()));
        osip_message_set_version(m, osip_strdup("SIP/2.0"));
        if (osip_message_set_to(m, to.c_str()) != 0 || !m->to || !m->to->url)
            return nullptr;
        if (osip_message_set_from(m, from.c_str()) != 0 || !m->from || !m->from->url)
            return nullptr;
        osip_uri_t *uri = nullptr;
        if (osip_uri_clone(m->to->url, &uri) != 0)
            return nullptr;
        // URI headers and method parameters of the To address do not belong to the To header.
        osip_message_set_uri(m, uri);
        osip_from_set_tag(m->from, osip_strdup(randomToken(12).c_str()));
        const std::string callId = randomToken(20);
        osip_message_set_call_id(m, callId.c_str());
        osip_message_set_cseq(m, ("1 " + method).c_str());
        osip_message_set_max_forwards(m, "70");
        if (!route.empty() && osip_message_set_route(m, route.c_str()) != 0)
            return nullptr;
        if (resolve && !d.targetOf(m, target))
            return nullptr;
        return guard.release();
    }

} // namespace

int UserAgent::registerBuildInitial(const std::string &from, const std::string &registrar,
    const std::string &contact, int expires, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    Target target;
    osip_message_t *m = newRequest(*d, "REGISTER", from, from, std::string(), target, false);
    if (!m)
        return -11;
    osip_uri_t *uri = nullptr;
    if (osip_uri_init(&uri) != 0 || osip_uri_parse(uri, registrar.c_str()) != 0) {
        osip_uri_free(uri);
        osip_message_free(m);
        return -11;
    }
    osip_uri_free(m->req_uri);
    m->req_uri = uri;
    if (!d->targetOf(m, target)) {
        osip_message_free(m);
        return -11;
    }
    const int rid = d->nextId++;
    Registration &reg = d->registrations[rid];
    reg.rid = rid;
    reg.from = from;
    reg.registrar = registrar;
    reg.contact = contact;
    reg.expires = expires;
    reg.callId = str(m->call_id->number);
    reg.fromTag = tagOf(m->from);
    reg.cseq = 1;
    std::string c = contact;
    if (c.empty()) {
        const std::string user = str(m->from->url->username);
        c = d->contactFor(target, user);
    }
    if (d->outbound && c.back() == '>')
        c.insert(c.size() - 1, ";ob");
    osip_message_set_contact(m, c.c_str());
    osip_message_set_expires(m, std::to_string(expires).c_str());
    reg.last.reset(cloneMessage(m));
    *out = m;
    return rid;
}

int UserAgent::registerBuild(int rid, int expires, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    auto it = d->registrations.find(rid);
    if (it == d->registrations.end() || !it->second.last)
        return -1;
    Registration &reg = it->second;
    osip_message_t *m = cloneMessage(reg.last.get());
    if (!m)
        return -1;
    reg.cseq++;
    osip_free(m->cseq->number);
    m->cseq->number = osip_strdup(std::to_string(reg.cseq).c_str());
    osip_list_special_free(&m->headers, reinterpret_cast<void (*)(void *)>(osip_header_free));
    osip_list_init(&m->headers);
    osip_message_set_expires(m, std::to_string(expires).c_str());
    removeAuthorizations(m);
    // The answer to the last challenge is sent again; a new nonce brings a new challenge.
    for (const std::string &a : reg.authorizations)
        osip_message_set_authorization(m, a.c_str());
    if (expires > 0)
        reg.expires = expires;
    *out = m;
    return 0;
}

int UserAgent::registerSend(int rid, osip_message_t *message)
{
    auto it = d->registrations.find(rid);
    if (it == d->registrations.end() || !message) {
        if (message)
            osip_message_free(message);
        return -1;
    }
    Registration &reg = it->second;
    reg.cseq = std::max(reg.cseq, toInt(str(message->cseq->number), reg.cseq));
    // Keep the header values we set (minus the per-send parts) for the next refresh.
    osip_message_t *keep = cloneMessage(message);
    if (keep) {
        removeAuthorizations(keep);
        reg.last.reset(keep);
    }
    reg.sending = true;
    TrInfo info;
    info.kind = TrKind::Register;
    info.rid = rid;
    return d->startClient(message, info) > 0 ? 0 : -1;
}

int UserAgent::registerRemove(int rid)
{
    return d->registrations.erase(rid) ? 0 : -1;
}

int UserAgent::callBuildInitialInvite(osip_message_t **out, const std::string &to,
    const std::string &from, const std::string &route, const std::string &subject)
{
    if (!out)
        return -1;
    Target target;
    *out = newRequest(*d, "INVITE", to, from, route, target);
    if (!*out)
        return -1;
    osip_message_t *m = *out;
    osip_message_set_contact(m, d->contactFor(target, str(m->from->url->username)).c_str());
    if (!subject.empty())
        osip_message_set_subject(m, subject.c_str());
    osip_message_set_allow(
        m, "INVITE, ACK, OPTIONS, CANCEL, BYE, UPDATE, INFO, MESSAGE, NOTIFY, SUBSCRIBE");
    if (d->sessionTimers) {
        osip_message_set_supported(m, "timer");
        osip_message_set_header(m, "Session-Expires", std::to_string(d->sessionExpires).c_str());
        osip_message_set_header(m, "Min-SE", std::to_string(d->minSe).c_str());
    }
    return 0;
}

int UserAgent::callSendInitialInvite(osip_message_t *invite)
{
    if (!invite || !methodIs(invite, "INVITE")) {
        if (invite)
            osip_message_free(invite);
        return -1;
    }
    const int cid = d->nextId++;
    Call &call = d->calls[cid];
    call.cid = cid;
    call.outgoing = true;
    TrInfo info;
    info.kind = TrKind::Invite;
    info.cid = cid;
    MessagePtr sent;
    const int tid = d->startClient(invite, info, &sent);
    if (tid <= 0) {
        d->calls.erase(cid);
        return -1;
    }
    call.inviteTid = tid;
    call.invite = std::move(sent);
    return cid;
}

int UserAgent::callBuildAnswer(int tid, int status, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    osip_transaction_t *tr = d->transactionOf(tid);
    TrInfo *info = tr ? d->infoOf(tr) : nullptr;
    if (!tr || !info || !tr->orig_request || status < 101 || status > 699)
        return -1;
    Dialog *dl = d->dialogOf(info->did);
    const std::string tag = dl && dl->od && dl->od->local_tag ? dl->od->local_tag : "";
    osip_message_t *r = d->buildResponse(tr->orig_request, status, tag);
    if (!r)
        return -1;
    if (status < 300) {
        d->addOurContact(r, info->target.connection);
        osip_message_set_allow(
            r, "INVITE, ACK, OPTIONS, CANCEL, BYE, UPDATE, INFO, MESSAGE, NOTIFY, SUBSCRIBE");
    }
    *out = r;
    return 0;
}

int UserAgent::callSendAnswer(int tid, int status, osip_message_t *answer)
{
    osip_transaction_t *tr = d->transactionOf(tid);
    TrInfo *info = tr ? d->infoOf(tr) : nullptr;
    if (!tr || !info || info->answeredFinal) {
        if (answer)
            osip_message_free(answer);
        return -1;
    }
    if (!answer && callBuildAnswer(tid, status, &answer) != 0)
        return -1;
    status = answer->status_code;
    Dialog *dl = d->dialogOf(info->did);
    const bool invite = methodIs(tr->orig_request, "INVITE");
    if (invite && dl) {
        const std::string body = bodyOf(answer);
        if (!body.empty() && isSdp(answer))
            dl->localSdp = body;
        if (status >= 200 && status < 300) {
            if (dl->od->state != DIALOG_CONFIRMED)
                osip_dialog_set_state(dl->od, DIALOG_CONFIRMED);
            auto callIt = d->calls.find(dl->cid);
            if (callIt != d->calls.end())
                callIt->second.answered = true;
            d->sessionTimerAsUas(*dl, tr->orig_request, answer);
            // The 2xx is ours to repeat until its ACK (RFC 3261 13.3.1.4).
            dl->answer2xx.reset(cloneMessage(answer));
            if (dl->answer2xx)
                setUserAgentHeader(dl->answer2xx.get(), d->userAgent);
            d->responseTarget(answer, info->target.connection, dl->answerTarget);
            dl->waitingAck = true;
            dl->resendMs = kT1Ms;
            dl->nextResend = Clock::now() + std::chrono::milliseconds(kT1Ms);
            dl->giveUp = Clock::now() + std::chrono::milliseconds(64 * kT1Ms);
        } else if (status >= 300) {
            auto callIt = d->calls.find(dl->cid);
            const bool initial = callIt != d->calls.end() && callIt->second.inviteTid == tid;
            const int r = d->respond(tr, answer);
            if (initial && !callIt->second.answered)
                d->releaseCall(dl->cid, tr->orig_request, nullptr);
            return r;
        }
    }
    return d->respond(tr, answer);
}

int UserAgent::callBuildAck(int did, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    Dialog *dl = d->dialogOf(did);
    if (!dl)
        return -1;
    *out = d->buildInDialog(*dl, "ACK");
    return *out ? 0 : -1;
}

int UserAgent::callSendAck(int did, osip_message_t *ack)
{
    Dialog *dl = d->dialogOf(did);
    if (!dl || !ack) {
        if (ack)
            osip_message_free(ack);
        return -1;
    }
    d->stampVia(ack, dl->target, "z9hG4bK" + randomToken(16));
    setUserAgentHeader(ack, d->userAgent);
    const int r = d->sendRaw(ack, dl->target);
    dl->ack.reset(ack);
    return r;
}

int UserAgent::callBuildRequest(int did, const std::string &method, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    Dialog *dl = d->dialogOf(did);
    if (!dl || dl->closed || method == "ACK" || method == "CANCEL")
        return -1;
    *out = d->buildInDialog(*dl, method);
    return *out ? 0 : -1;
}

int UserAgent::callSendRequest(int did, osip_message_t *request)
{
    Dialog *dl = d->dialogOf(did);
    if (!dl || !request) {
        if (request)
            osip_message_free(request);
        return -1;
    }
    TrInfo info;
    info.kind = methodIs(request, "INVITE")      ? TrKind::Reinvite
        : methodIs(request, "BYE")               ? TrKind::Bye
        : methodIs(request, "NOTIFY") && dl->nid ? TrKind::Notify
                                                 : TrKind::InDialog;
    info.cid = dl->cid;
    info.did = did;
    info.nid = dl->nid;
    info.target = dl->target;
    if (info.kind == TrKind::Reinvite) {
        const std::string body = bodyOf(request);
        if (!body.empty() && isSdp(request))
            dl->localSdp = body;
    }
    if (info.kind == TrKind::Bye)
        dl->closed = true;
    const int tid = d->startClient(request, info);
    return tid > 0 ? tid : -1;
}

int UserAgent::callTerminate(int cid, int did)
{
    auto it = d->calls.find(cid);
    if (it == d->calls.end())
        return -1;
    Call &call = it->second;
    Dialog *dl = did ? d->dialogOf(did) : nullptr;
    if (!dl) {
        for (int x : call.dids) {
            Dialog *c = d->dialogOf(x);
            if (c && (!dl || (c->od && c->od->state == DIALOG_CONFIRMED)))
                dl = c;
        }
    }
    if (call.outgoing) {
        if (dl && dl->od && dl->od->state == DIALOG_CONFIRMED && !dl->closed)
            return d->sendBye(*dl);
        if (call.provisional)
            d->sendCancel(call);
        else
            call.cancelPending = true; // CANCEL only after a provisional answer (RFC 3261 9.1)
        return 0;
    }
    osip_transaction_t *ist = d->transactionOf(call.inviteTid);
    TrInfo *ii = ist ? d->infoOf(ist) : nullptr;
    if (!call.answered && ist && ii && !ii->answeredFinal)
        return callSendAnswer(call.inviteTid, 603, nullptr);
    if (dl && !dl->closed)
        return d->sendBye(*dl);
    return -1;
}

sdp_message_t *UserAgent::getRemoteSdp(int did) const
{
    Dialog *dl = d->dialogOf(did);
    if (!dl || dl->remoteSdp.empty())
        return nullptr;
    sdp_message_t *sdp = nullptr;
    if (sdp_message_init(&sdp) != 0)
        return nullptr;
    if (sdp_message_parse(sdp, dl->remoteSdp.c_str()) != 0) {
        sdp_message_free(sdp);
        return nullptr;
    }
    return sdp;
}

sdp_message_t *UserAgent::getLocalSdp(int did) const
{
    Dialog *dl = d->dialogOf(did);
    if (!dl || dl->localSdp.empty())
        return nullptr;
    sdp_message_t *sdp = nullptr;
    if (sdp_message_init(&sdp) != 0)
        return nullptr;
    if (sdp_message_parse(sdp, dl->localSdp.c_str()) != 0) {
        sdp_message_free(sdp);
        return nullptr;
    }
    return sdp;
}

int UserAgent::messageBuildRequest(osip_message_t **out, const std::string &method,
    const std::string &to, const std::string &from, const std::string &route)
{
    if (!out)
        return -1;
    if (method == "INVITE" || method == "ACK" || method == "CANCEL" || method == "BYE"
        || method == "REGISTER" || method == "SUBSCRIBE") {
        *out = nullptr;
        return -1;
    }
    Target target;
    *out = newRequest(*d, method, to, from, route, target);
    return *out ? 0 : -1;
}

int UserAgent::messageSendRequest(osip_message_t *request)
{
    if (!request)
        return -1;
    TrInfo info;
    info.kind = TrKind::OutOfDialog;
    const int tid = d->startClient(request, info);
    return tid > 0 ? tid : -1;
}

int UserAgent::messageBuildAnswer(int tid, int status, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    osip_transaction_t *tr = d->transactionOf(tid);
    TrInfo *info = tr ? d->infoOf(tr) : nullptr;
    if (!tr || !info || !tr->orig_request || status < 101 || status > 699)
        return -1;
    Dialog *dl = d->dialogOf(info->did);
    std::string tag = dl && dl->od && dl->od->local_tag ? dl->od->local_tag : "";
    if (tag.empty())
        tag = randomToken(12);
    *out = d->buildResponse(tr->orig_request, status, tag);
    return *out ? 0 : -1;
}

int UserAgent::messageSendAnswer(int tid, int status, osip_message_t *answer)
{
    osip_transaction_t *tr = d->transactionOf(tid);
    TrInfo *info = tr ? d->infoOf(tr) : nullptr;
    if (!tr || !info || info->answeredFinal || methodIs(tr->orig_request, "INVITE")) {
        if (answer)
            osip_message_free(answer);
        return -1;
    }
    if (!answer && messageBuildAnswer(tid, status, &answer) != 0)
        return -1;
    return d->respond(tr, answer);
}

int UserAgent::optionsSendAnswer(int tid, int status, osip_message_t *answer)
{
    if (!answer && messageBuildAnswer(tid, status, &answer) == 0 && status >= 200 && status < 300) {
        osip_message_set_allow(
            answer, "INVITE, ACK, OPTIONS, CANCEL, BYE, UPDATE, INFO, MESSAGE, NOTIFY, SUBSCRIBE");
        osip_message_set_accept(answer, "application/sdp");
    }
    return messageSendAnswer(tid, status, answer);
}

// ---- subscriptions

int UserAgent::subscriptionBuildInitial(osip_message_t **out, const std::string &to,
    const std::string &from, const std::string &route, const std::string &event, int expires)
{
    if (!out)
        return -1;
    Target target;
    *out = newRequest(*d, "SUBSCRIBE", to, from, route, target);
    if (!*out)
        return -1;
    osip_message_set_contact(*out, d->contactFor(target, str((*out)->from->url->username)).c_str());
    osip_message_set_header(*out, "Event", event.c_str());
    osip_message_set_expires(*out, std::to_string(expires).c_str());
    return 0;
}

int UserAgent::subscriptionSendInitial(osip_message_t *subscribe)
{
    if (!subscribe || !methodIs(subscribe, "SUBSCRIBE")) {
        if (subscribe)
            osip_message_free(subscribe);
        return -1;
    }
    const int sid = d->nextId++;
    Subscription &s = d->subscriptions[sid];
    s.sid = sid;
    s.expires = expiresOf(subscribe, 300);
    s.subscribe.reset(cloneMessage(subscribe));
    TrInfo info;
    info.kind = TrKind::Subscribe;
    info.sid = sid;
    if (d->startClient(subscribe, info) <= 0) {
        d->subscriptions.erase(sid);
        return -1;
    }
    return sid;
}

int UserAgent::subscriptionBuildRefresh(int did, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    Dialog *dl = d->dialogOf(did);
    if (!dl || !dl->sid)
        return -1;
    auto it = d->subscriptions.find(dl->sid);
    if (it == d->subscriptions.end())
        return -1;
    osip_message_t *m = d->buildInDialog(*dl, "SUBSCRIBE");
    if (!m)
        return -1;
    osip_header_t *event = nullptr;
    if (osip_message_header_get_byname(it->second.subscribe.get(), "Event", 0, &event) >= 0 && event
        && event->hvalue)
        osip_message_set_header(m, "Event", event->hvalue);
    osip_message_set_expires(m, std::to_string(it->second.expires).c_str());
    *out = m;
    return 0;
}

int UserAgent::subscriptionSendRefresh(int did, osip_message_t *subscribe)
{
    Dialog *dl = d->dialogOf(did);
    if (!dl || !dl->sid || !subscribe) {
        if (subscribe)
            osip_message_free(subscribe);
        return -1;
    }
    TrInfo info;
    info.kind = TrKind::SubscribeRefresh;
    info.sid = dl->sid;
    info.did = did;
    info.target = dl->target;
    return d->startClient(subscribe, info) > 0 ? 0 : -1;
}

int UserAgent::subscriptionRemove(int did)
{
    Dialog *dl = d->dialogOf(did);
    if (!dl || !dl->sid)
        return -1;
    osip_message_t *m = nullptr;
    auto it = d->subscriptions.find(dl->sid);
    if (it != d->subscriptions.end()) {
        it->second.expires = 0;
        if (subscriptionBuildRefresh(did, &m) == 0)
            subscriptionSendRefresh(did, m);
        d->subscriptions.erase(it);
    }
    dl->closed = true;
    return 0;
}

int UserAgent::inSubscriptionBuildAnswer(int tid, int status, osip_message_t **out)
{
    return messageBuildAnswer(tid, status, out);
}

int UserAgent::inSubscriptionSendAnswer(int tid, int status, osip_message_t *answer)
{
    osip_transaction_t *tr = d->transactionOf(tid);
    TrInfo *info = tr ? d->infoOf(tr) : nullptr;
    if (!tr || !info || !methodIs(tr->orig_request, "SUBSCRIBE")) {
        if (answer)
            osip_message_free(answer);
        return -1;
    }
    if (!answer && messageBuildAnswer(tid, status, &answer) != 0)
        return -1;
    status = answer->status_code;
    Dialog *dl = d->dialogOf(info->did);
    if (status >= 200 && status < 300) {
        d->addOurContact(answer, info->target.connection);
        if (dl && dl->od->state != DIALOG_CONFIRMED)
            osip_dialog_set_state(dl->od, DIALOG_CONFIRMED);
    } else if (status >= 300 && dl && dl->od && dl->od->state != DIALOG_CONFIRMED) {
        // A refused first SUBSCRIBE leaves no dialog behind.
        osip_dialog_free(dl->od);
        d->dialogs.erase(info->did);
        info->did = 0;
    }
    osip_header_t *exp = nullptr;
    if (osip_message_get_expires(answer, 0, &exp) < 0)
        osip_message_set_expires(answer, std::to_string(expiresOf(tr->orig_request, 300)).c_str());
    return d->respond(tr, answer);
}

int UserAgent::inSubscriptionBuildNotify(
    int did, int subscriptionState, int reason, osip_message_t **out)
{
    if (!out)
        return -1;
    *out = nullptr;
    Dialog *dl = d->dialogOf(did);
    if (!dl || !dl->nid)
        return -1;
    osip_message_t *m = d->buildInDialog(*dl, "NOTIFY");
    if (!m)
        return -1;
    osip_message_set_header(m, "Event", "presence");
    std::string state = subscriptionState == 1 ? "pending"
        : subscriptionState == 2               ? "active;expires=300"
                                               : "terminated";
    if (subscriptionState == 3 && reason > 0) {
        static const char *reasons[]
            = { "", "deactivated", "probation", "rejected", "timeout", "giveup", "noresource" };
        if (reason < 7)
            state += std::string(";reason=") + reasons[reason];
    }
    osip_message_set_header(m, "Subscription-State", state.c_str());
    *out = m;
    return 0;
}

int UserAgent::inSubscriptionSendRequest(int did, osip_message_t *notify)
{
    return callSendRequest(did, notify);
}

int UserAgent::inSubscriptionRemove(int did)
{
    Dialog *dl = d->dialogOf(did);
    if (!dl || !dl->nid)
        return -1;
    osip_dialog_free(dl->od);
    d->dialogs.erase(did);
    return 0;
}

void UserAgent::automaticAction()
{
    d->sessionTimerWork();
    const auto now = Clock::now();
    for (auto &entry : d->registrations) {
        Registration &reg = entry.second;
        if (!reg.registered || reg.sending || now < reg.refreshAt)
            continue;
        osip_message_t *m = nullptr;
        if (registerBuild(reg.rid, reg.expires, &m) == 0)
            registerSend(reg.rid, m);
    }
    for (auto &entry : d->subscriptions) {
        Subscription &s = entry.second;
        if (!s.active || !s.did || now < s.refreshAt)
            continue;
        osip_message_t *m = nullptr;
        s.refreshAt = now + std::chrono::seconds(std::max(s.expires / 2, 1));
        if (subscriptionBuildRefresh(s.did, &m) == 0)
            subscriptionSendRefresh(s.did, m);
    }
}

int UserAgent::defaultAction(const Event &event)
{
    // Requests the caller did not answer get a plain answer so their transactions end.
    if (event.tid <= 0)
        return -1;
    osip_transaction_t *tr = d->transactionOf(event.tid);
    TrInfo *info = tr ? d->infoOf(tr) : nullptr;
    if (!tr || !info || info->kind != TrKind::Server || info->answeredFinal)
        return -1;
    switch (event.type) {
    case EventType::CallRequestNew:
    case EventType::RequestNew:
        return messageSendAnswer(event.tid, 200, nullptr);
    case EventType::CallReinvite:
        return callSendAnswer(event.tid, 488, nullptr);
    case EventType::InSubscriptionNew:
        return inSubscriptionSendAnswer(event.tid, 403, nullptr);
    default:
        return -1;
    }
}

EventPtr UserAgent::pollEvent(int waitMs)
{
    std::unique_lock<std::mutex> g(d->queueMutex);
    if (d->queue.empty() && waitMs > 0)
        d->queueCv.wait_for(
            g, std::chrono::milliseconds(waitMs), [this] { return !d->queue.empty(); });
    if (d->queue.empty())
        return nullptr;
    EventPtr e = std::move(d->queue.front());
    d->queue.pop_front();
    return e;
}

void UserAgent::injectDatagram(
    const char *data, size_t size, const std::string &fromAddress, int fromPort)
{
    SocketSet::Received r;
    r.bytes.assign(data, size);
    r.wire = Wire::Udp;
    r.from = Endpoint { stripBrackets(fromAddress), fromPort };
    std::lock_guard<std::recursive_timed_mutex> g(d->mutex);
    if (!d->osip)
        return;
    d->handleReceived(r);
    d->executeAll();
}

void UserAgent::setSendObserver(SendObserver observer)
{
    std::lock_guard<std::recursive_timed_mutex> g(d->mutex);
    d->sendObserver = std::move(observer);
}

int UserAgent::droppedMessages() const
{
    std::lock_guard<std::recursive_timed_mutex> g(d->mutex);
    return d->dropped;
}

} // namespace tk::sipua
