// Our SIP user agent over libosip2: transports (UDP, TCP, TLS; IPv4 and IPv6), transactions
// driven by our own timer thread, dialogs, digest authentication tied to the configured host,
// registrations with refresh, and a queue of numbered events.
//
// The stack runs in its own thread. Callers change its state only between lock() and unlock();
// pollEvent() is called without the lock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <osipparser2/osip_message.h>
#include <osipparser2/osip_parser.h>
#include <osipparser2/sdp_message.h>

namespace tk::sipua {

// Event numbers; the controller reads these values.
enum class EventType : int {
    RegistrationOk = 0,
    RegistrationFailed = 1,
    CallIncoming = 2,
    CallReinvite = 3,
    CallNoAnswer = 4,
    CallProceeding = 5,
    CallRinging = 6,
    CallAnswered = 7,
    CallRedirected = 8,
    CallRequestFailed = 9,
    CallServerFailed = 10,
    CallGlobalFailed = 11,
    CallAck = 12,
    CallCancelled = 13,
    CallRequestNew = 14,
    CallRequestProceeding = 15,
    CallRequestAnswered = 16,
    CallRequestRedirected = 17,
    CallRequestFailedClient = 18,
    CallRequestFailedServer = 19,
    CallRequestFailedGlobal = 20,
    CallClosed = 21,
    CallReleased = 22,
    RequestNew = 23,
    RequestProceeding = 24,
    RequestAnswered = 25,
    RequestRedirected = 26,
    RequestFailedClient = 27,
    RequestFailedServer = 28,
    RequestFailedGlobal = 29,
    SubscriptionNoAnswer = 30,
    SubscriptionProceeding = 31,
    SubscriptionAnswered = 32,
    SubscriptionRedirected = 33,
    SubscriptionFailedClient = 34,
    SubscriptionFailedServer = 35,
    SubscriptionFailedGlobal = 36,
    SubscriptionNotify = 37,
    InSubscriptionNew = 38,
    NotifyNoAnswer = 39,
    NotifyProceeding = 40,
    NotifyAnswered = 41,
    NotifyRedirected = 42,
    NotifyFailedClient = 43,
    NotifyFailedServer = 44,
    NotifyFailedGlobal = 45,
};

// Option numbers as the controller passes them.
enum class Option : int {
    KeepAliveMs = 1, // CRLF keep-alive period on streams and to registrars (0: off)
    LearnPortFromVia = 2, // take rport/received of responses into Contact (1) or not (0)
    DnsCapabilities = 14, // 0 A/AAAA only, 1 + SRV, 2 + NAPTR and SRV (default 2)
    Dscp = 15, // DSCP of the signalling sockets
    DnsCache = 18, // cache resolved names (1) or not (0)
    Ipv6 = 20, // 2: prefer IPv6 (outgoing family), 0: IPv4
    Outbound = 24, // ";ob" in the Contact of REGISTER (RFC 5626)
    ContactDisplayName = 31, // display name of our Contact (text option)
    SessionTimers = 32, // add Supported: timer, Session-Expires and Min-SE to INVITE
    TlsVerifyServer = 500, // verify the peer certificate (default 1)
};

enum class Transport : int { Udp = 17, Tcp = 6 };
enum Family : int { FamilyV4 = 2, FamilyV6 = 10, FamilyBoth = 30 };

struct MessageDeleter
{
    void operator()(osip_message_t *m) const { osip_message_free(m); }
};
using MessagePtr = std::unique_ptr<osip_message_t, MessageDeleter>;

struct Event
{
    EventType type = EventType::RegistrationOk;
    int tid = 0; // transaction
    int did = 0; // dialog
    int cid = 0; // call
    int rid = 0; // registration
    int sid = 0; // outgoing subscription
    int nid = 0; // incoming subscription
    std::string textinfo;
    MessagePtr request; // a copy, or null
    MessagePtr response; // a copy, or null
};
using EventPtr = std::unique_ptr<Event>;

class UserAgent
{
public:
    UserAgent();
    ~UserAgent();
    UserAgent(const UserAgent &) = delete;
    UserAgent &operator=(const UserAgent &) = delete;

    // Starts the stack thread; 0 on success.
    int init();
    // Stops the thread and closes every socket (also done by the destructor).
    void quit();

    void lock();
    void unlock();

    // --- set-up (under the lock)
    void setUserAgent(const std::string &text);
    int setOption(Option option, int value);
    int setOption(Option option, const std::string &value);
    // Session timers (RFC 4028): the interval our INVITEs ask for (default 1800 s) and the
    // shortest we accept (Min-SE, default 90 s; a shorter request gets 422). Whichever side is
    // the refresher, automaticAction() sends the refresh (UPDATE where the peer allows it, else
    // re-INVITE) at half the interval, or ends a call the peer did not refresh in time.
    int setSessionTimer(int sessionExpires, int minSe);
    // The DNS servers for host names ("ip[:port],..."; default: the system's). Lookups never
    // block a caller: a request to a name is sent once its address is known, or fails with
    // the event of a request that got no answer.
    int setDnsServers(const std::string &servers);
    // A file or folder of trusted CA certificates for TLS peers (default: the system store).
    int setTlsCaFile(const std::string &path);
    // Our own certificate and key for TLS listening (and for clients that ask).
    int setTlsCertificate(const std::string &certFile, const std::string &keyFile);
    // Contact and Via carry address:port (port 0: our listening port) in place of ours.
    void masqueradeContact(const std::string &address, int port);
    // Our local address for the family (FamilyV4/FamilyV6) towards the outside; 0 when found.
    int guessLocalIp(int family, std::string &address) const;
    // Listens on address:port (port 0: a free one) for transport; secure with Tcp means TLS.
    // Returns 0, or -1 when the socket cannot be opened.
    int listen(Transport transport, const std::string &address, int port, int family, bool secure);
    // Dual-stack listen: v4 and v6 addresses (either may be empty); family FamilyBoth tries v6
    // then v4 and keeps both. Returns -2 when the address for the family is missing.
    int listenDual(Transport transport, const std::string &v4, const std::string &v6, int family,
        int port, bool secure);
    // The port we listen on for transport (after listen with port 0); 0 when none.
    int listeningPort(Transport transport, bool secure, int family = FamilyV4) const;

    // --- credentials
    // Credentials are used only for challenges in responses to requests sent to host, and only
    // for the realm when one is given. host must not be empty.
    int addAuthenticationInfo(const std::string &user, const std::string &userId,
        const std::string &password, const std::string &realm, const std::string &host);
    void clearAuthenticationInfo();

    // --- registration
    // Builds the first REGISTER of a new registration; returns rid (> 0) or a negative error.
    int registerBuildInitial(const std::string &from, const std::string &registrar,
        const std::string &contact, int expires, osip_message_t **out);
    int registerBuild(int rid, int expires, osip_message_t **out);
    int registerSend(int rid, osip_message_t *message);
    int registerRemove(int rid);

    // --- calls
    int callBuildInitialInvite(osip_message_t **out, const std::string &to, const std::string &from,
        const std::string &route, const std::string &subject);
    // Returns cid (> 0), or a negative error.
    int callSendInitialInvite(osip_message_t *invite);
    int callBuildAnswer(int tid, int status, osip_message_t **out);
    int callSendAnswer(int tid, int status, osip_message_t *answer);
    int callBuildAck(int did, osip_message_t **out);
    int callSendAck(int did, osip_message_t *ack);
    // A request inside the dialog: INVITE (re-INVITE), UPDATE, INFO, MESSAGE, OPTIONS, ...
    int callBuildRequest(int did, const std::string &method, osip_message_t **out);
    int callSendRequest(int did, osip_message_t *request);
    // Ends a call: CANCEL before an answer, 603 to an unanswered incoming call, BYE after.
    int callTerminate(int cid, int did);
    // The remote SDP of the dialog (a copy to free with sdp_message_free), or null.
    sdp_message_t *getRemoteSdp(int did) const;
    sdp_message_t *getLocalSdp(int did) const;

    // --- requests outside dialogs (OPTIONS, MESSAGE, INFO, PUBLISH, ...)
    int messageBuildRequest(osip_message_t **out, const std::string &method, const std::string &to,
        const std::string &from, const std::string &route);
    int messageSendRequest(osip_message_t *request);
    int messageBuildAnswer(int tid, int status, osip_message_t **out);
    int messageSendAnswer(int tid, int status, osip_message_t *answer);
    // Same as messageSendAnswer, for OPTIONS.
    int optionsSendAnswer(int tid, int status, osip_message_t *answer);

    // --- subscriptions
    int subscriptionBuildInitial(osip_message_t **out, const std::string &to,
        const std::string &from, const std::string &route, const std::string &event, int expires);
    int subscriptionSendInitial(osip_message_t *subscribe); // → sid
    int subscriptionBuildRefresh(int did, osip_message_t **out);
    int subscriptionSendRefresh(int did, osip_message_t *subscribe);
    int subscriptionRemove(int did);
    int inSubscriptionBuildAnswer(int tid, int status, osip_message_t **out);
    int inSubscriptionSendAnswer(int tid, int status, osip_message_t *answer);
    // subscriptionState: 1 pending, 2 active, 3 terminated; reason for terminated (0 none).
    int inSubscriptionBuildNotify(int did, int subscriptionState, int reason, osip_message_t **out);
    int inSubscriptionSendRequest(int did, osip_message_t *notify);
    int inSubscriptionRemove(int did);

    // --- work done on the caller's schedule (under the lock)
    // Refreshes registrations and subscriptions due soon.
    void automaticAction();
    // What the stack does by default with an event the caller did not handle: retries a
    // challenged request when credentials match, answers requests left open.
    int defaultAction(const Event &event);

    // --- events (without the lock). waitMs 0: never blocks.
    EventPtr pollEvent(int waitMs);

    // --- for tests and fuzzing: feed raw bytes as if received on UDP from address:port.
    void injectDatagram(
        const char *data, size_t size, const std::string &fromAddress, int fromPort);
    // How many received messages were refused as malformed (a refused request that names a Via
    // is still answered: 400, 501 or 505).
    int droppedMessages() const;
    // Called on the stack thread, under the stack lock, with every message the agent sends and
    // where it goes (for tests and diagnostics; must not call back into the agent).
    using SendObserver
        = std::function<void(const std::string &bytes, const std::string &toAddress, int toPort)>;
    void setSendObserver(SendObserver observer);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Parses one SIP message with the checks the agent applies to received messages; null when it
// is refused. Never crashes on any input.
MessagePtr parseMessage(const char *data, size_t size);

} // namespace tk::sipua
