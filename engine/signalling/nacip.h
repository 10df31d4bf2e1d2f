// The SIP agent of the instance: registers the station's SIP accounts, places and answers calls
// with our SDP, renegotiates and ends them, answers requests outside calls, and reports what
// happens as numbered call events the controller polls. It runs on the caller's (GUI) thread;
// the user agent below it has its own thread and is entered only under its lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/codecs/initlive.h"
#include "engine/signalling/sipmedia.h"
#include "engine/signalling/ua/useragent.h"

// --- begin text messages and presence (free declarations)
#include "engine/signalling/sipmessage.h"
// --- end text messages and presence (free declarations)

// True when text is four groups of decimal digits joined by three dots and nothing else (the
// first three groups may be empty, the values are not limited to 255).
bool isipv4addr(const char *text);

// Call event codes of the status word's low 16 bits besides the user agent's event numbers.
enum CallEvent : int {
    CallEventNone = -1,
    CallEventReleasedOther = -2,
    CallEventClosedOther = -3,
    CallEventAckOther = -4,
    CallEventAnswerNotAcceptable = -5,
    CallEventOfferNotAcceptableSendRecv = -7,
    CallEventOfferNotAcceptableRecvOnly = -8,
    CallEventOfferNotAcceptableSendOnly = -9,
    CallEventBusy = -10,
    CallEventReinviteDeclined = -11,
};

// One registrable account.
struct SipAccount
{
    int registrationId = -1; // the user agent's registration id; negative when none
    bool hasRegister = false; // registration was started (and not yet ended by an un-REGISTER)
    char from[4096] = {};
    char registrar[4096] = {};
    char route[4096] = {};
    char authUser[4096] = {};
    char user[256] = {};
    char server[256] = {};
    char password[256] = {}; // never traced
    // Extra accounts: the account's own text, cut at its commas.
    std::unique_ptr<char[]> accountText;
    const char *userField = nullptr;
    const char *passwordField = nullptr;
    const char *proxyField = nullptr;
    const char *thirdField = nullptr; // not used
};

// The public address the STUN server reports for a local UDP port; learned on a worker thread.
struct StunMapping
{
    char address[64] = {};
    int port = 0;
};

class NACIP
{
public:
    explicit NACIP(initlive *record);
    ~NACIP();
    NACIP(const NACIP &) = delete;
    NACIP &operator=(const NACIP &) = delete;

    void setOption(LibOption option, int value);

    // --- set-up and registration
    int Register();
    int initCallUserData();

    // --- calls
    int Connect();
    int Invite();
    // Status word: SIP code << 16 | call event (low 16 bits signed); -1 without an event or
    // when the agent is not initialised. name, user: 256 bytes; eventText: 256 bytes.
    int GetStatus(char *name, char *eventText, char *user);
    int TestEvent(int *status, int waitMs, char *eventText);
    // Accepts the pending incoming call; the negotiated destinations (eight entries). A first
    // port of -1 means the 200 could not be sent.
    RtpPath *TakeCall(char **remoteAddressOut);
    int SendCallAnswer200Ok();
    int CallDecline();
    int CallNotAcceptable();
    void CallOff();
    int ConnectOff();

    // --- SDP (the agent's own side of SipMediaNegotiation)
    void GetSDP(char *text, bool offer);
    int GetSuitableMedia() { return media.GetSuitableMedia(); }
    void FillNetInputWithCodec() { media.FillNetInputWithCodec(); }
    void FillInitWithCodec() { media.FillInitWithCodec(); }

    // --- what the engine core and tests read
    const RtpPath *destinations() const { return remotePaths; }
    int negotiatedPayload() const { return media.negotiatedMedia.payload; }
    const sipmedia &negotiated() const { return media.negotiatedMedia; }
    const char *requestURI() const { return requestUri; }
    const char *from() const { return fromAddress; }
    const char *sipDomain() const { return domain; }
    const char *lastCallerUser() const { return peerUser; }
    bool isInitialised() const { return initialised; }
    bool isInCall() const { return inCall; }
    int registration() const { return registrationState; }
    int family() const { return addressFamily; }
    const char *announcedAddress() const { return ownAddress; }
    const char *lastSdp() const { return sdpText; }
    const SipAccount &account(int i) const { return sipAccounts[i]; }
    int accountCount() const { return sipAccountCount; }
    int port() const { return sipPort; }
    bool portGiven() const { return explicitPort != 0; }
    int ipv6Switch() const { return ipv6Option; }
    const char *userAgentText() const { return userAgent; }
    tk::sipua::UserAgent *stack() { return sipContext.get(); }
    // The SIP port the stack listens on (after Register or Connect); 0 when none.
    int listeningPort() const;

    // Test hook: the TLS trust file handed to the stack at the next Init.
    void setTlsCaFile(const char *path);

    // --- begin text messages and presence
    // (members of SIP MESSAGE and presence; the event pump calls the ones below; the fields
    // receivedMessage, presenceTable, messageSender, watchedNames, ownPresence and
    // subscriptionExpiry belong here too)
public:
    // Construction (after the context exists): empty presence table, own presence closed,
    // subscription expiry 300 s; with withMessageSender also the message sender.
    void TextSetUp(bool withMessageSender);
    // Destruction: watched names, message sender, presence table.
    void TextTearDown();
    // Init: the received message is zero-filled.
    void ClearReceivedMessage();
    // Own presence changes; a change to another value marks every watcher for a NOTIFY.
    void SetOwnPresence(int status);
    // Under the lock: at most one pending NOTIFY (checkToNotify).
    void SendPendingNotify();
    // After the first successful registration.
    void SendOutSubscriptionRequests();
    // ConnectOff, under the lock: sends every NOTIFY still due, ends every outgoing
    // subscription and forgets the incoming ones (the stack quits next).
    void StopAllOutSubscriptions();
    // Event 23 with method MESSAGE after its 200: stores a "text/plain" message from a known
    // sender (a watched address, the current or last call's peer, or the configured station);
    // from anyone else the record stays zero-filled.
    void ReceiveTextMessage(const tk::sipua::Event &event);
    // Events 32, 34, 37, 38 (the lock is not held on entry; each takes it itself).
    void OnSubscriptionAnswered(const tk::sipua::Event &event, int status);
    void OnSubscriptionFailed(const tk::sipua::Event &event, int status);
    void OnNotify(const tk::sipua::Event &event);
    // Answers the SUBSCRIBE: 200 for a watched address (then a NOTIFY with our state follows
    // at the next poll, and we subscribe back), 403 for anyone else (no state, no SUBSCRIBE).
    void OnSubscribe(const tk::sipua::Event &event);
    // Engine front: watch list, presence table, received message, sending.
    void SetSubscriptionNames(const char *const *names, int extra);
    int getPresence(presence **out);
    SIPMessage *GetSIPMesssage();
    // Sends the record's text to its user (user or user@host), else to the last caller, else to
    // the request URI. 0 when handed to the stack; 0 without a message sender; -1 when the
    // request could not be built or sent.
    int SendSIPMesssage(const SIPMessage *message);

    // The NOTIFY of our state to one watcher (under the lock).
    void notify(presence *entry);
    // Our PIDF body for status, entity = the request's From URI; content type set.
    void add_presence_body(osip_message_t *request, PresenceStatus status);
    // Subscribes to the entry's address (or refreshes a SUBSCRIBE not yet answered).
    void addOutSubscriptionRequest(int index);
    // Ends our subscription of the entry (an un-SUBSCRIBE, or drops an unanswered one).
    int stopOutSubscription(presence *entry);
    // True when the From of the request is a watched address, the peer of the current or last
    // call, or the configured station of the request URI.
    bool isKnownSender(const osip_message_t *request) const;

    SIPMessage receivedMessage = {}; // the last received text message
    std::unique_ptr<messages> messageSender; // null when the agent has no destination
    subscriptions presenceTable;
    char **watchedNames = nullptr; // owned, null-terminated list of owned strings
    PresenceStatus ownPresence = kPresenceClosed;
    int subscriptionExpiry = 300; // seconds
    // --- end text messages and presence

private:
    friend struct NacipTestAccess;

    int Init();
    int intRegister();
    void GetSipPort(char *text);
    void CheckIP();
    void SetSrcPorts();
    void buildAccountAddresses();
    int listenAll();
    int unregisterAll();
    int handleIncoming(tk::sipua::Event &event, int *status);
    int handleAnswered(tk::sipua::Event &event, int *status);
    void handleReinvite(tk::sipua::Event &event, int *status, int *code);
    void answerOutsideCall(tk::sipua::Event &event);
    void answerInCall(tk::sipua::Event &event);
    void addAnswerHeaders(osip_message_t *answer, bool withSdp);
    void clearPaths(RtpPath *paths);
    // STUN: the public address of local path 1, learned off the caller's thread.
    void startStunLookup();
    bool takeStunResult(int waitMs);
    bool stunPending() const;

public:
    // Fields (text fields are NUL-terminated; an over-long copy leaves a field empty).
    initlive *engineRecord = nullptr;
    int sipAccountCount = 1;
    std::unique_ptr<SipAccount[]> sipAccounts;
    const char *const *extraAccountTexts = nullptr;
    int sipPort = 5060;
    char userAgent[256] = {};
    char domain[512] = {};
    char defaultAccountUser[512] = {};
    char stunServer[512] = {};
    char fromAddress[4096] = {};
    char requestUri[4096] = {};
    char sdpText[kSdpTextBytes] = {};
    int callId = -1;
    int dialogId = -1;
    int inviteTransaction = -1;
    bool inCall = false;
    char ownAddress[128] = {};
    char bindAddressV4[128] = {};
    char bindAddressV6[128] = {};
    RtpPath localPaths[kRtpPathCount] = {};
    bool initialised = false;
    int registrationState = 0;
    int addressFamily = 2;
    int dnsCache = 1;
    int acceptReinvite = 1;
    int callLastCaller = 0;
    int registrationExpiry = 600;
    std::unique_ptr<tk::sipua::UserAgent> sipContext;
    char peerName[256] = {};
    char peerUser[256] = {};
    int transport = 17;
    int secureTransport = 0;
    int preferIpv6 = 0;
    int option2 = 0;
    int sdpMode = 2;
    int dscp = 0;
    int explicitPort = 0;
    int dnsNaptr = 0;
    int sessionTimer = 0;
    char quotedDisplayName[256] = {};
    char remoteAddress[256] = {};
    RtpPath remotePaths[kRtpPathCount] = {};
    int clearMode = 0;
    SipMediaNegotiation media;
    osip_message_t *inviteMessage = nullptr;

private:
    bool usable = false; // a destination was configured
    int ipv6Option = 0; // the stack's IPv6 switch at the last Init
    int pendingReinviteTid = -1;
    char tlsCaFile[1024] = {};
    // The STUN worker and its result (written by the worker, read after join).
    std::thread stunWorker;
    std::atomic<bool> stunDone { false };
    StunMapping stunResult;
    bool stunFound = false;
    int stunLookupPort = 0; // the local port the running or last lookup is for
    int stunCheckedFor = 0; // the local port whose lookup has finished; 0 none
    bool stunMapped = false; // the finished lookup found a public address (stunResult)
    // STUN is to be asked about local path 1 before an SDP.
    bool stunWanted() const;
    // An INVITE or a 200 waits for a STUN lookup still running; the event pump sends it.
    bool pendingInvite = false;
    bool pendingAnswer = false;
    bool answerSent = false; // our 200 to the current incoming INVITE went out
};
