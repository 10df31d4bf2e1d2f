// The SIP agent's calls: the event pump run once per status poll, the answers the agent gives
// by itself, placing, taking, declining and ending calls, and the end of the whole session.
#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>

#include "engine/signalling/nacip.h"
#include "engine/signalling/nacip_internal.h"
#include "foundation/engineutil.h"
#include "foundation/log/tracelog.h"

using namespace tk::sipua;
using nacip_detail::formatf;
using nacip_detail::kAllowList;

namespace {

constexpr int kTrace = 3;
constexpr int kEndCallRounds = 40; // × 50 ms
constexpr int kEndSessionRounds = 60; // × 50 ms

// Holds the user agent's lock for a scope.
class StackLock
{
public:
    explicit StackLock(UserAgent &ua)
        : ua_(ua)
    {
        ua_.lock();
    }
    ~StackLock() { ua_.unlock(); }
    StackLock(const StackLock &) = delete;
    StackLock &operator=(const StackLock &) = delete;

private:
    UserAgent &ua_;
};

bool methodIs(const osip_message_t *m, const char *method)
{
    return m && m->sip_method && strcasecmp(m->sip_method, method) == 0;
}

int statusOf(const Event &e)
{
    return e.response ? e.response->status_code : -1;
}

void copyText(char *dst, size_t size, const char *src)
{
    SafeStrCopy(dst, src ? src : "", size);
}

} // namespace

// ------------------------------------------------------------------------ header text helpers

namespace nacip_detail {

void peerFromRequest(
    const osip_message_t *request, char *name, size_t nameSize, char *user, size_t userSize)
{
    if (nameSize)
        name[0] = 0;
    if (userSize)
        user[0] = 0;
    osip_from_t *from = request ? request->from : nullptr;
    if (from && from->url && from->url->username)
        copyText(user, userSize, from->url->username);
    const char *display = from ? from->displayname : nullptr;
    if (display && display[0] && strcmp(display, "\"\"") != 0)
        copyText(name, nameSize, display);
    else if (user[0])
        copyText(name, nameSize, user);
    else
        copyText(name, nameSize, "Unknown");
}

void peerNameFromContact(const osip_message_t *response, char *name, size_t nameSize)
{
    if (nameSize)
        name[0] = 0;
    if (!response)
        return;
    osip_contact_t *contact = nullptr;
    if (osip_message_get_contact(const_cast<osip_message_t *>(response), 0, &contact) < 0
        || !contact)
        return;
    if (contact->displayname && contact->displayname[0] == '"')
        copyText(name, nameSize, contact->displayname);
}

const char *firstBody(const osip_message_t *message, size_t *length)
{
    *length = 0;
    if (!message)
        return nullptr;
    osip_body_t *body = nullptr;
    if (osip_message_get_body(const_cast<osip_message_t *>(message), 0, &body) < 0 || !body
        || !body->body)
        return nullptr;
    *length = body->length;
    return body->body;
}

} // namespace nacip_detail

// ----------------------------------------------------------------------------------------- SDP

void NACIP::GetSDP(char *text, bool offer)
{
    SdpOwnSide own;
    own.user = sipAccounts[0].user[0] ? sipAccounts[0].user : nullptr;
    own.ownAddress = ownAddress;
    own.userAgent = userAgent;
    own.sdpMode = sdpMode;
    own.clearMode = clearMode != 0;
    own.localPaths = localPaths;
    own.remotePaths = remotePaths;
    media.GetSDP(text, kSdpTextBytes, offer, own);
}

void NACIP::addAnswerHeaders(osip_message_t *answer, bool withSdp)
{
    if (withSdp) {
        osip_message_set_body(answer, sdpText, strlen(sdpText));
        osip_message_set_content_type(answer, "application/sdp");
    }
    osip_message_set_allow(answer, kAllowList);
    if (sessionTimer)
        osip_message_set_supported(answer, "timer");
}

// ----------------------------------------------------------------------------------- placing

int NACIP::Connect()
{
    if (Init() != 0)
        return -1;
    SipAccount &a0 = sipAccounts[0];
    if (a0.hasRegister)
        return Invite() < 0 ? -1 : 0;
    if (a0.user[0]) {
        copyText(fromAddress, sizeof fromAddress, a0.from);
        if (intRegister() != 0)
            return -1;
    }
    if (!a0.hasRegister)
        return Invite() < 0 ? -1 : 0;
    return 0;
}

int NACIP::Invite()
{
    // The public address is learned off this thread; the INVITE goes out once it is known.
    if (stunWanted() && stunCheckedFor != engineRecord->sourcePaths[0].port) {
        takeStunResult(0);
        if (stunCheckedFor != engineRecord->sourcePaths[0].port)
            startStunLookup();
        if (stunPending()) {
            pendingInvite = true;
            inCall = true;
            return 0;
        }
    }
    pendingInvite = false;

    UserAgent &ua = *sipContext;
    StackLock lock(ua);
    // A direct call names us by the announced address in From, Via and Contact too. Init set
    // them before the STUN lookup had an answer: take the public address now it is known.
    if (!sipAccounts[0].user[0]) {
        SetSrcPorts();
        formatf(fromAddress, sizeof fromAddress, "%s<sip:%s>", quotedDisplayName, ownAddress);
        ua.masqueradeContact(ownAddress, 0);
    }
    copyText(peerName, sizeof peerName, requestUri);
    copyText(peerUser, sizeof peerUser, strlen(requestUri) >= 4 ? requestUri + 4 : "");
    TraceL(kTrace, "invite to:%s from:%s", requestUri, fromAddress);
    inviteMessage = nullptr;
    const SipAccount &a0 = sipAccounts[0];
    const int rc = ua.callBuildInitialInvite(
        &inviteMessage, requestUri, fromAddress, a0.route, "This is a N/ACIP call");
    if (rc != 0 || !inviteMessage) {
        TraceL(kTrace, "nacip build invite failed,error: %d", rc);
        inviteMessage = nullptr;
        return -1;
    }
    memset(&media.negotiatedMedia, 0, sizeof media.negotiatedMedia);
    media.negotiatedMedia.payload = -1;
    SetSrcPorts();
    GetSDP(sdpText, true);
    osip_message_set_body(inviteMessage, sdpText, strlen(sdpText));
    osip_message_set_content_type(inviteMessage, "application/sdp");
    if (sessionTimer) {
        osip_header_t *h = nullptr;
        char value[16];
        snprintf(value, sizeof value, "%d", sessionTimer);
        if (osip_message_header_get_byname(inviteMessage, "Session-Expires", 0, &h) >= 0 && h) {
            osip_free(h->hvalue);
            h->hvalue = osip_strdup(value);
        } else {
            osip_message_set_supported(inviteMessage, "timer");
            osip_message_set_header(inviteMessage, "Session-Expires", value);
        }
    }
    callId = ua.callSendInitialInvite(inviteMessage);
    inviteMessage = nullptr; // the stack's now
    if (callId <= 0)
        TraceL(kTrace, "send invite error: cid");
    inCall = true;
    return 0;
}

// ------------------------------------------------------------------------------------ polling

int NACIP::GetStatus(char *name, char *eventText, char *user)
{
    if (!initialised)
        return -1;
    int status = -1;
    int code = CallEventNone;
    if (eventText)
        code = TestEvent(&status, 0, eventText);
    if (name)
        copyText(name, 256, peerName);
    if (user)
        copyText(user, 256, peerUser);
    if (code == CallEventNone)
        return -1;
    return int32_t((uint32_t(status) << 16) | uint16_t(int16_t(code)));
}

int NACIP::TestEvent(int *status, int waitMs, char *eventText)
{
    if (status)
        *status = -1;
    if (!initialised)
        return CallEventNone;
    UserAgent &ua = *sipContext;

    // Work waiting for the STUN worker.
    if (pendingInvite && !stunPending()) {
        if (Invite() < 0)
            inCall = false;
    }
    if (pendingAnswer && !stunPending()) {
        pendingAnswer = false;
        SendCallAnswer200Ok();
    }

    EventPtr ev = ua.pollEvent(waitMs);
    {
        StackLock lock(ua);
        SendPendingNotify();
        ua.automaticAction();
    }
    if (!ev)
        return CallEventNone;

    int st = statusOf(*ev);
    if (eventText)
        copyText(eventText, 256, ev->textinfo.c_str());
    const int type = int(ev->type);
    TraceL(kTrace, "event:%d", type);
    int code = type;

    switch (ev->type) {
    case EventType::RegistrationOk:
        if (registrationState != 2) {
            osip_via_t *via = nullptr;
            const char *host = "";
            if (ev->response && osip_message_get_via(ev->response.get(), 0, &via) >= 0 && via
                && via->host)
                host = via->host;
            TraceL(kTrace, "host:%s", host);
            if (isipv4addr(host)) {
                addressFamily = 2;
                engineRecord->receiveFlags &= ~4u;
            } else {
                addressFamily = 30;
                engineRecord->receiveFlags |= 4u;
            }
            CheckIP();
            TraceL(kTrace, "Registered Ok,Sending subscriptions");
            SendOutSubscriptionRequests();
            SetOwnPresence(1);
        }
        registrationState = 2;
        break;
    case EventType::RegistrationFailed:
        TraceL(kTrace, "regfailure,status code: %d", st);
        if (st == 404)
            registrationState = 0;
        break;
    case EventType::CallIncoming:
        code = handleIncoming(*ev, &st);
        break;
    case EventType::CallReinvite:
        handleReinvite(*ev, &st, &code);
        break;
    case EventType::CallRinging:
        SetOwnPresence(5);
        dialogId = ev->did;
        break;
    case EventType::CallAnswered:
        code = handleAnswered(*ev, &st);
        break;
    case EventType::CallRequestFailed:
    case EventType::CallServerFailed:
    case EventType::CallGlobalFailed:
        if (ev->response) {
            TraceL(kTrace, "call failure,status code: %d", st);
            SetOwnPresence(1);
        }
        // A final refusal of our call ends it: a later caller is not refused as busy.
        if (ev->cid == callId && st >= 300)
            inCall = false;
        break;
    case EventType::CallAck:
        if (dialogId < 0) {
            dialogId = ev->did;
        } else if (dialogId == ev->did) {
            inCall = true;
        } else {
            code = CallEventAckOther;
        }
        SetOwnPresence(5);
        break;
    case EventType::CallCancelled:
        if (ev->did == dialogId || ev->tid == inviteTransaction) {
            inviteTransaction = -1;
            inCall = false;
        }
        SetOwnPresence(1);
        break;
    case EventType::CallRequestNew:
        answerInCall(*ev);
        break;
    case EventType::CallClosed:
    case EventType::CallReleased:
        if (ev->did == dialogId) {
            inCall = false;
            inviteTransaction = -1;
            answerSent = false;
            SetOwnPresence(1);
        } else {
            code
                = ev->type == EventType::CallClosed ? CallEventClosedOther : CallEventReleasedOther;
        }
        break;
    case EventType::RequestNew:
        answerOutsideCall(*ev);
        break;
    case EventType::SubscriptionAnswered:
        OnSubscriptionAnswered(*ev, st);
        break;
    case EventType::SubscriptionFailedClient:
        OnSubscriptionFailed(*ev, st);
        break;
    case EventType::SubscriptionNotify:
        OnNotify(*ev);
        break;
    case EventType::InSubscriptionNew:
        OnSubscribe(*ev);
        break;
    default:
        break;
    }
    if (status)
        *status = st;
    return code;
}

// ------------------------------------------------------------------------------ incoming calls

int NACIP::handleIncoming(Event &ev, int *status)
{
    UserAgent &ua = *sipContext;
    // A call we answered but whose ACK has not come yet keeps the line as well: a second caller
    // would take its place here and leave it without an end. The stack ends it within 64*T1.
    if (inCall || (answerSent && inviteTransaction >= 0)) {
        StackLock lock(ua);
        ua.callSendAnswer(ev.tid, 486, nullptr);
        return CallEventBusy;
    }
    dialogId = ev.did;
    inviteTransaction = ev.tid;
    callId = ev.cid;
    answerSent = false;
    {
        StackLock lock(ua);
        ua.callSendAnswer(ev.tid, 180, nullptr);
    }
    nacip_detail::peerFromRequest(
        ev.request.get(), peerName, sizeof peerName, peerUser, sizeof peerUser);

    size_t length = 0;
    const char *body = nacip_detail::firstBody(ev.request.get(), &length);
    SdpRemoteInfo info;
    const int chosen = body ? media.ReadRemoteSDP(body, length, true, sdpMode, &info) : -1;
    if (!body || !info.connection[0] || info.paths[0].port <= 0) {
        // Nothing to answer with: the caller learns it at once instead of ringing on.
        {
            StackLock lock(ua);
            ua.callSendAnswer(ev.tid, 488, nullptr);
        }
        *status = 400;
        dialogId = inviteTransaction = -1;
        return 9;
    }
    TraceL(kTrace, "SDP address: %s,port: %d", info.connection, info.paths[0].port);

    switch (info.direction) {
    case kSdpRecvOnly:
        if (chosen < 0) {
            CallNotAcceptable();
            return CallEventOfferNotAcceptableRecvOnly;
        }
        media.negotiatedMedia = media.offeredMedia[chosen];
        if (sdpMode == 2)
            FillInitWithCodec();
        break;
    case kSdpSendOnly:
        if (chosen < 0) {
            CallNotAcceptable();
            return CallEventOfferNotAcceptableSendOnly;
        }
        break;
    default:
        if (chosen < 0) {
            CallNotAcceptable();
            return CallEventOfferNotAcceptableSendRecv;
        }
        media.negotiatedMedia = media.offeredMedia[chosen];
        if (!clearMode && sdpMode == 2)
            FillInitWithCodec();
        break;
    }
    // Another product's user agent follows RFC 3264 and takes one answer line per offered line:
    // it is answered in our format where it offers it, else in its own, never with the split
    // send and receive lines that only instances of this product read as one call.
    if (!info.fromThisProduct)
        media.PrepareAnswerForOtherParty(sdpMode, clearMode != 0, chosen);

    copyText(remoteAddress, sizeof remoteAddress, info.connection);
    memcpy(remotePaths, info.paths, sizeof remotePaths);
    // The 200 needs the public address: look it up while the call rings.
    startStunLookup();
    SetOwnPresence(10);
    return 2;
}

void NACIP::handleReinvite(Event &ev, int *status, int *code)
{
    (void)status;
    UserAgent &ua = *sipContext;
    // Only the peer of the established call may move its media.
    const bool ours = acceptReinvite && ev.did == dialogId && dialogId >= 0;
    if (ours) {
        size_t length = 0;
        const char *body = nacip_detail::firstBody(ev.request.get(), &length);
        if (body) {
            // A scratch reader: the call's negotiated codec stays as it was.
            SipMediaNegotiation probe(*engineRecord);
            SdpRemoteInfo info;
            probe.ReadRemoteSDP(body, length, false, sdpMode, &info);
            if (info.connection[0] && info.paths[0].port > 0) {
                copyText(remoteAddress, sizeof remoteAddress, info.connection);
                copyText(remotePaths[0].address, sizeof remotePaths[0].address, info.connection);
                remotePaths[0].port = info.paths[0].port;
                remotePaths[1].port = 0;
            }
        }
        StackLock lock(ua);
        osip_message_t *answer = nullptr;
        int rc = ua.callBuildAnswer(ev.tid, 200, &answer);
        if (rc == 0 && answer) {
            addAnswerHeaders(answer, true);
            rc = ua.callSendAnswer(ev.tid, 200, answer);
        }
        TraceL(kTrace, "Received re-invite, sent reply:%d", rc);
        *code = 3;
    } else {
        StackLock lock(ua);
        ua.callSendAnswer(ev.tid, 603, nullptr);
        *code = CallEventReinviteDeclined;
    }
    SetOwnPresence(5);
}

// ------------------------------------------------------------------------------ answered calls

int NACIP::handleAnswered(Event &ev, int *status)
{
    UserAgent &ua = *sipContext;
    dialogId = ev.did;
    const auto sendAck = [&]() {
        StackLock lock(ua);
        osip_message_t *ack = nullptr;
        if (ua.callBuildAck(ev.did, &ack) != 0 || !ack)
            TraceL(kTrace, "build ack error");
        else
            ua.callSendAck(ev.did, ack);
    };
    size_t length = 0;
    const char *body = nacip_detail::firstBody(ev.response.get(), &length);
    char contactName[256];
    nacip_detail::peerNameFromContact(ev.response.get(), contactName, sizeof contactName);
    if (ev.response && ev.response->contacts.nb_elt > 0)
        copyText(peerName, sizeof peerName, contactName);

    SdpRemoteInfo info;
    const int chosen = body ? media.ReadRemoteSDP(body, length, false, sdpMode, &info) : -1;
    if (!body || !info.connection[0] || info.paths[0].port <= 0) {
        // The 2xx is acknowledged in any case; without media the call is ended at once.
        sendAck();
        {
            StackLock lock(ua);
            ua.callTerminate(callId, ev.did);
        }
        inCall = false;
        *status = 400;
        SetOwnPresence(1);
        return 9;
    }
    TraceL(kTrace, "SDP address: %s,port: %d", info.connection, info.paths[0].port);
    if (chosen < 0) {
        sendAck();
        {
            StackLock lock(ua);
            ua.callTerminate(callId, ev.did);
        }
        inCall = false;
        return CallEventAnswerNotAcceptable;
    }
    media.negotiatedMedia = media.offeredMedia[chosen];
    // Another product's user agent sends in the format it answered on its first line, which
    // need not be the one of our last line.
    if (info.fromThisProduct)
        FillNetInputWithCodec();
    else
        media.FillNetInputWithNegotiated();
    // The offerer sends in a format the answer lists (RFC 3264): when another product's answer
    // left out our own format, the encoder moves to the one answered on its first line (the
    // controller restarts the encoder on event 7).
    if (!info.fromThisProduct && !clearMode && media.OfferedOwnFormat() < 0) {
        FillInitWithCodec();
        TraceL(kTrace, "answered in another format, sending %s,payload=%d",
            media.negotiatedMedia.encoding, media.negotiatedMedia.payload);
    }

    copyText(remoteAddress, sizeof remoteAddress, info.connection);
    if (strcmp(remoteAddress, "0.0.0.0") == 0)
        copyText(remoteAddress, sizeof remoteAddress, domain);
    memcpy(remotePaths, info.paths, sizeof remotePaths);
    for (RtpPath &p : remotePaths) {
        if (p.port == 0)
            break;
        if (!p.address[0] || strcmp(p.address, "0.0.0.0") == 0)
            copyText(p.address, sizeof p.address, remoteAddress);
    }
    sendAck();
    SetOwnPresence(5);
    return 7;
}

// ---------------------------------------------------------------- requests the agent answers

void NACIP::answerInCall(Event &ev)
{
    const osip_message_t *req = ev.request.get();
    if (!methodIs(req, "OPTIONS") && !methodIs(req, "UPDATE") && !methodIs(req, "MESSAGE"))
        return;
    UserAgent &ua = *sipContext;
    StackLock lock(ua);
    osip_message_t *answer = nullptr;
    int rc = ua.callBuildAnswer(ev.tid, 200, &answer);
    if (rc == 0 && answer)
        rc = ua.callSendAnswer(ev.tid, 200, answer);
    TraceL(kTrace, "Received call message, sent reply:%d", rc);
}

void NACIP::answerOutsideCall(Event &ev)
{
    const osip_message_t *req = ev.request.get();
    if (!methodIs(req, "OPTIONS") && !methodIs(req, "UPDATE") && !methodIs(req, "MESSAGE"))
        return;
    UserAgent &ua = *sipContext;
    int rc;
    {
        StackLock lock(ua);
        rc = ua.optionsSendAnswer(ev.tid, 200, nullptr);
    }
    TraceL(kTrace, "Received message, sent reply:%d", rc);
    if (methodIs(req, "MESSAGE"))
        ReceiveTextMessage(ev);
}

// ------------------------------------------------------------------------------ call control

RtpPath *NACIP::TakeCall(char **remoteAddressOut)
{
    if (!initialised || inviteTransaction < 0)
        return nullptr;
    if (remoteAddressOut)
        *remoteAddressOut = remoteAddress;
    if (answerSent || pendingAnswer)
        return remotePaths; // taken already
    if (stunPending()) {
        // The 200 goes out from the event pump as soon as the public address is known.
        pendingAnswer = true;
        return remotePaths;
    }
    if (SendCallAnswer200Ok() < 0)
        remotePaths[0].port = -1;
    return remotePaths;
}

int NACIP::SendCallAnswer200Ok()
{
    UserAgent &ua = *sipContext;
    StackLock lock(ua);
    TraceL(kTrace, "Taking call, tid= %d", inviteTransaction);
    // As for a call we place: a direct call's Via and Contact name the announced address.
    if (!sipAccounts[0].user[0]) {
        SetSrcPorts();
        ua.masqueradeContact(ownAddress, 0);
    }
    osip_message_t *answer = nullptr;
    int rc = ua.callBuildAnswer(inviteTransaction, 200, &answer);
    if (rc != 0 || !answer) {
        TraceL(kTrace, "Taking call, error1= %d", rc);
        ua.callSendAnswer(inviteTransaction, 400, nullptr);
        return rc != 0 ? rc : -1;
    }
    SetSrcPorts();
    GetSDP(sdpText, false);
    addAnswerHeaders(answer, true);
    rc = ua.callSendAnswer(inviteTransaction, 200, answer);
    TraceL(kTrace, "Taking call, error2= %d", rc);
    answerSent = rc == 0;
    return rc;
}

int NACIP::CallDecline()
{
    if (!initialised)
        return 0;
    UserAgent &ua = *sipContext;
    StackLock lock(ua);
    TraceL(kTrace, "Taking call, tid= %d", inviteTransaction);
    const int rc = ua.callSendAnswer(inviteTransaction, 603, nullptr);
    TraceL(kTrace, "Decline call, error2= %d", rc);
    inCall = false;
    inviteTransaction = -1; // answered: nothing left to take
    pendingAnswer = false;
    return rc;
}

int NACIP::CallNotAcceptable()
{
    UserAgent &ua = *sipContext;
    StackLock lock(ua);
    TraceL(kTrace, "Taking call, tid= %d", inviteTransaction);
    const int rc = ua.callSendAnswer(inviteTransaction, 606, nullptr);
    TraceL(kTrace, "Call Not acceptable, error2= %d", rc);
    inCall = false;
    inviteTransaction = -1;
    return rc;
}

void NACIP::CallOff()
{
    if (!initialised)
        return;
    UserAgent &ua = *sipContext;
    pendingAnswer = false;
    if (pendingInvite) {
        // The INVITE never left: nothing to end.
        pendingInvite = false;
        inCall = false;
        SetOwnPresence(1);
        return;
    }
    // An incoming call not yet taken is refused; no answer comes back to wait for.
    const bool ringingIn = inviteTransaction >= 0 && !answerSent;
    int rc;
    {
        StackLock lock(ua);
        rc = ua.callTerminate(callId, dialogId);
    }
    inCall = false;
    if (rc != 0) {
        TraceL(kTrace, "call terminate error: %d,cid=%d,did=%d", rc, callId, dialogId);
        return;
    }
    dialogId = -1;
    inviteTransaction = -1;
    for (int i = 0; i < kEndCallRounds && !ringingIn; ++i) {
        EventPtr ev = ua.pollEvent(50);
        {
            StackLock lock(ua);
            ua.automaticAction();
        }
        if (!ev) {
            TraceL(kTrace, "No event");
            continue;
        }
        if (ev->type == EventType::CallRequestAnswered) {
            TraceL(kTrace, "EXOSIP_BYE_ANSWERED");
            break;
        }
        if (ev->type == EventType::CallRequestFailedClient) {
            const int st = statusOf(*ev);
            if (st == 401 || st == 407) {
                StackLock lock(ua);
                ua.defaultAction(*ev);
            }
            continue;
        }
        TraceL(kTrace, "event:%d", int(ev->type));
        if (ev->type == EventType::CallReleased || ev->type == EventType::CallRequestFailed
            || ev->type == EventType::CallGlobalFailed || ev->type == EventType::CallServerFailed)
            break; // a call that was not up ends with its CANCEL or refusal
    }
    SetOwnPresence(1);
}

int NACIP::unregisterAll()
{
    UserAgent &ua = *sipContext;
    for (int i = 0; i < sipAccountCount; ++i) {
        SipAccount &a = sipAccounts[i];
        if (!a.hasRegister)
            continue;
        osip_message_t *reg = nullptr;
        if (ua.registerBuild(a.registrationId, 0, &reg) != 0 || !reg)
            return -1;
        ua.registerSend(a.registrationId, reg);
    }
    registrationState = 0;
    TraceL(kTrace, "Unregister");
    return 0;
}

int NACIP::ConnectOff()
{
    TraceL(kTrace, "Begin of Connect Off");
    if (!initialised)
        return 0;
    UserAgent &ua = *sipContext;
    pendingInvite = pendingAnswer = false;
    bool waitBye = false;
    bool waitUnregister = false;
    {
        StackLock lock(ua);
        SetOwnPresence(0);
        SendPendingNotify();
        StopAllOutSubscriptions();
        TraceL(kTrace, "cid=%d,did=%d", callId, dialogId);
        const int rc = callId >= 0 ? ua.callTerminate(callId, dialogId) : -1;
        if (rc == 0 && callId >= 0) {
            waitBye = true;
        } else {
            if (callId >= 0)
                TraceL(kTrace, "call terminate error: %d,cid=%d,did=%d", rc, callId, dialogId);
            if (unregisterAll() != 0)
                return -1;
        }
    }
    dialogId = -1;
    inCall = false;
    const auto anyRegister = [this]() {
        for (int i = 0; i < sipAccountCount; ++i)
            if (sipAccounts[i].hasRegister)
                return true;
        return false;
    };
    waitUnregister = anyRegister();
    for (int round = 0; round < kEndSessionRounds && (waitBye || waitUnregister); ++round) {
        EventPtr ev = ua.pollEvent(50);
        {
            StackLock lock(ua);
            ua.automaticAction();
        }
        if (!ev) {
            TraceL(kTrace, "No event");
            continue;
        }
        const int st = statusOf(*ev);
        switch (ev->type) {
        case EventType::RegistrationOk:
        case EventType::RegistrationFailed:
            // An un-REGISTER's answer (also a refusal) ends that registration here.
            if (!waitBye) {
                for (int i = 0; i < sipAccountCount; ++i)
                    if (sipAccounts[i].hasRegister && sipAccounts[i].registrationId == ev->rid)
                        sipAccounts[i].hasRegister = false;
                if (!anyRegister())
                    waitUnregister = false;
                TraceL(kTrace, "EXOSIP_REGISTRATION_TERMINATED");
            }
            break;
        case EventType::CallRequestFailed:
        case EventType::CallRequestAnswered:
        case EventType::CallRequestFailedServer:
        case EventType::CallReleased:
            if (waitBye) {
                waitBye = false;
                TraceL(kTrace, "EXOSIP_BYE_ANSWERED");
                StackLock lock(ua);
                if (unregisterAll() != 0)
                    return -1;
            }
            break;
        case EventType::CallRequestFailedClient:
            if (st == 401 || st == 407) {
                StackLock lock(ua);
                ua.defaultAction(*ev);
            }
            break;
        case EventType::SubscriptionNotify: {
            StackLock lock(ua);
            ua.defaultAction(*ev);
            break;
        }
        default:
            TraceL(kTrace, "event:%d", int(ev->type));
            break;
        }
        if (waitBye && round == kEndSessionRounds / 2) {
            // A BYE nobody answers must not keep the registrations alive.
            waitBye = false;
            StackLock lock(ua);
            if (unregisterAll() != 0)
                return -1;
            waitUnregister = anyRegister();
        }
    }
    TraceL(kTrace, "End of Connect Off");
    // A STUN lookup still running is not waited for here: its result serves the next session.
    stunCheckedFor = 0;
    stunMapped = false;
    ua.quit();
    for (int i = 0; i < sipAccountCount; ++i)
        sipAccounts[i].hasRegister = false;
    initialised = false;
    return 0;
}
