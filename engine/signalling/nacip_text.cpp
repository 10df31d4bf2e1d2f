// The SIP agent's text messages and presence: received and sent MESSAGE texts, our presence
// sent to watchers by NOTIFY, our SUBSCRIBEs to the watched addresses, and the answers to
// other parties' SUBSCRIBEs.
#include <cstring>
#include <string>

#include <osipparser2/osip_port.h>

#include "engine/signalling/nacip.h"
#include "foundation/log/tracelog.h"

namespace {

constexpr int kTrace = 3;
constexpr char kPidfType[] = "application/pidf+xml";

// Replaces the value of a header the stack already set, or adds it.
void setHeaderValue(osip_message_t *m, const char *name, const char *value)
{
    osip_header_t *h = nullptr;
    if (osip_message_header_get_byname(m, name, 0, &h) >= 0 && h) {
        osip_free(h->hvalue);
        h->hvalue = osip_strdup(value);
        return;
    }
    osip_message_set_header(m, name, value);
}

void setExpires(osip_message_t *m, const char *value)
{
    osip_header_t *h = nullptr;
    if (osip_message_get_expires(m, 0, &h) >= 0 && h) {
        osip_free(h->hvalue);
        h->hvalue = osip_strdup(value);
        return;
    }
    osip_message_set_expires(m, value);
}

void freeNames(char **names)
{
    if (!names)
        return;
    for (char **p = names; *p; ++p)
        delete[] * p;
    delete[] names;
}

bool startsWithScheme(const char *text)
{
    return osip_strncasecmp(text, "sip:", 4) == 0 || osip_strncasecmp(text, "sips:", 5) == 0;
}

} // namespace

// ---------------------------------------------------------------------- presence table parts
// that call back into the agent

int subscriptions::checkToNotify()
{
    for (int i = 0; i < count; ++i) {
        presence &e = entries[i];
        if (e.notifyPending >= 0)
            continue;
        e.notifyPending = 0;
        if (owner)
            owner->notify(&e);
        return i;
    }
    return -1;
}

int subscriptions::stopOutSubscriptions(NACIP *agent)
{
    int stopped = 0;
    for (int i = 0; i < count; ++i) {
        presence &e = entries[i];
        if (e.outState == 0)
            continue;
        if (e.outState == 2)
            TraceL(kTrace, "Stop:%s", e.address ? e.address : "");
        if (agent)
            agent->stopOutSubscription(&e);
        e.outState = 0;
        ++stopped;
    }
    return stopped;
}

// ---------------------------------------------------------------------- life cycle

void NACIP::TextSetUp(bool withMessageSender)
{
    if (withMessageSender) {
        if (!messageSender)
            messageSender = std::make_unique<messages>(sipContext.get());
        return;
    }
    freeNames(watchedNames);
    watchedNames = nullptr;
    presenceTable.init(0, nullptr, 0, this);
    ownPresence = kPresenceClosed;
    subscriptionExpiry = 300;
    ClearReceivedMessage();
}

void NACIP::TextTearDown()
{
    presenceTable.init(0, nullptr, 0, this);
    freeNames(watchedNames);
    watchedNames = nullptr;
    messageSender.reset();
}

void NACIP::ClearReceivedMessage()
{
    std::memset(&receivedMessage, 0, sizeof receivedMessage);
}

// ---------------------------------------------------------------------- engine front

void NACIP::SetSubscriptionNames(const char *const *names, int extra)
{
    // Our subscriptions to the old list end with it (the stack would refresh them for ever).
    if (initialised)
        presenceTable.stopOutSubscriptions(this);
    presenceTable.init(0, nullptr, 0, this);
    freeNames(watchedNames);
    watchedNames = nullptr;
    if (!names)
        return;
    int n = 0;
    while (names[n])
        ++n;
    watchedNames = new char *[static_cast<size_t>(n) + 1]();
    for (int i = 0; i < n; ++i) {
        const size_t len = std::strlen(names[i]);
        watchedNames[i] = new char[len + 1];
        std::memcpy(watchedNames[i], names[i], len + 1);
    }
    presenceTable.init(n, watchedNames, extra, this);
}

int NACIP::getPresence(presence **out)
{
    if (out)
        *out = presenceTable.entries;
    return presenceTable.entries ? presenceTable.count : 0;
}

SIPMessage *NACIP::GetSIPMesssage()
{
    return &receivedMessage;
}

int NACIP::SendSIPMesssage(const SIPMessage *message)
{
    if (!messageSender || !message)
        return 0;
    receivedMessage.name[0] = 0;
    // The record is a fixed layout filled by the caller: read its fields bounded.
    std::string user(message->user, strnlen(message->user, sizeof message->user));
    std::string text(message->text, strnlen(message->text, sizeof message->text));
    if (user.empty())
        user = peerUser;
    std::string to;
    if (user.empty())
        to = requestUri;
    else if (startsWithScheme(user.c_str()))
        to = user;
    else if (user.find('@') != std::string::npos)
        to = "sip:" + user;
    else
        to = "sip:" + user + "@" + domain;
    return messageSender->send_message(text.c_str(), fromAddress, to.c_str(), nullptr);
}

// ---------------------------------------------------------------------- received messages

bool NACIP::isKnownSender(const osip_message_t *request) const
{
    if (!request || !request->from || !request->from->url)
        return false;
    const osip_uri_t *url = request->from->url;
    for (int i = 0; i < presenceTable.count; ++i) {
        const char *a = presenceTable.entries[i].address;
        if (a && sipAddressMatchesFrom(a, request))
            return true;
    }
    if (peerUser[0]) {
        // An incoming call leaves only the caller's user; an outgoing one user@host.
        if (std::strchr(peerUser, '@')) {
            if (sipAddressMatchesFrom(peerUser, request))
                return true;
        } else if (url->username && std::strcmp(url->username, peerUser) == 0) {
            return true;
        }
    }
    const char *station = requestUri;
    if (osip_strncasecmp(station, "sip:", 4) == 0) {
        std::string target(station + 4);
        const size_t cut = target.find_first_of(";?>");
        if (cut != std::string::npos)
            target.resize(cut);
        // A direct call goes to "anonymous@host": any user of that host is the station.
        const std::string anonymous = "anonymous@";
        if (target.compare(0, anonymous.size(), anonymous) == 0) {
            const std::string hostPort = target.substr(anonymous.size());
            const std::string sender = std::string(url->username ? url->username : "") + "@";
            if (!hostPort.empty() && sipAddressMatchesFrom((sender + hostPort).c_str(), request))
                return true;
        } else if (!target.empty() && sipAddressMatchesFrom(target.c_str(), request)) {
            return true;
        }
    }
    return false;
}

void NACIP::ReceiveTextMessage(const tk::sipua::Event &event)
{
    ClearReceivedMessage();
    const osip_message_t *m = event.request.get();
    if (!m || !m->sip_method || osip_strcasecmp(m->sip_method, "MESSAGE") != 0)
        return;
    if (!isKnownSender(m)) {
        TraceL(kTrace, "message from an unknown sender, not kept");
        return;
    }
    readTextMessage(&receivedMessage, m);
}

// ---------------------------------------------------------------------- own presence

void NACIP::SetOwnPresence(int status)
{
    if (status == ownPresence)
        return;
    ownPresence = status;
    // Only watchers get a NOTIFY: marking the others would make them wait their turn.
    for (int i = 0; i < presenceTable.count; ++i) {
        presence &e = presenceTable.entries[i];
        if (e.inActive)
            e.notifyPending = -1;
    }
}

void NACIP::SendPendingNotify()
{
    if (!sipContext)
        return;
    sipContext->lock();
    presenceTable.checkToNotify();
    sipContext->unlock();
}

void NACIP::add_presence_body(osip_message_t *request, PresenceStatus status)
{
    if (!request)
        return;
    char *entity = nullptr;
    if (request->from && request->from->url)
        osip_uri_to_str(request->from->url, &entity);
    char body[kPresenceBodyBytes];
    const size_t n = buildPresenceBody(body, sizeof body, status, entity ? entity : "");
    osip_free(entity);
    osip_message_set_body(request, body, n);
    osip_message_set_content_type(request, kPidfType);
}

void NACIP::notify(presence *entry)
{
    if (!entry || !sipContext || !entry->inActive)
        return;
    sipContext->lock();
    osip_message_t *m = nullptr;
    if (sipContext->inSubscriptionBuildNotify(entry->inDialogId, 2, 0, &m) == 0 && m) {
        add_presence_body(m, ownPresence);
        setHeaderValue(m, "Event", "presence");
        sipContext->inSubscriptionSendRequest(entry->inDialogId, m);
    }
    sipContext->unlock();
}

// ---------------------------------------------------------------------- watching others

void NACIP::SendOutSubscriptionRequests()
{
    if (!sipContext || presenceTable.count == 0)
        return;
    sipContext->lock();
    for (int i = 0; i < presenceTable.count; ++i) {
        if (presenceTable.entries[i].address && presenceTable.entries[i].outState == 0)
            addOutSubscriptionRequest(i);
    }
    sipContext->unlock();
}

void NACIP::addOutSubscriptionRequest(int index)
{
    if (!sipContext || index < 0 || index >= presenceTable.count)
        return;
    presence &e = presenceTable.entries[index];
    if (!e.address || e.outState == 2)
        return;
    if (std::strlen(e.address) > kWatchedAddressMax) {
        TraceL(kTrace, "watched address too long, not subscribed");
        return;
    }
    const std::string expires = std::to_string(subscriptionExpiry);
    sipContext->lock();
    osip_message_t *m = nullptr;
    if (e.outState == 1) {
        if (sipContext->subscriptionBuildRefresh(e.outDialogId, &m) == 0 && m) {
            osip_message_set_accept(m, kPidfType);
            setExpires(m, expires.c_str());
            setHeaderValue(m, "Event", "presence");
            sipContext->subscriptionSendRefresh(e.outDialogId, m);
        }
    } else {
        const std::string to = std::string("sip:") + e.address;
        if (sipContext->subscriptionBuildInitial(
                &m, to, fromAddress, std::string(), "presence", subscriptionExpiry)
                == 0
            && m) {
            osip_message_set_accept(m, kPidfType);
            TraceL(kTrace, "sent sub req:%s", e.address);
            const int sid = sipContext->subscriptionSendInitial(m);
            if (sid > 0) {
                e.outSubscriptionId = sid;
                e.outState = 1;
            }
        }
    }
    sipContext->unlock();
}

int NACIP::stopOutSubscription(presence *entry)
{
    if (!entry || !sipContext)
        return -1;
    int result = -1;
    sipContext->lock();
    if (entry->outState == 2) {
        osip_message_t *m = nullptr;
        if (sipContext->subscriptionBuildRefresh(entry->outDialogId, &m) == 0 && m) {
            osip_message_set_accept(m, kPidfType);
            setExpires(m, "0");
            setHeaderValue(m, "Event", "presence");
            result = sipContext->subscriptionSendRefresh(entry->outDialogId, m);
        }
    } else if (entry->outState == 1) {
        if (entry->outDialogId > 0)
            sipContext->subscriptionRemove(entry->outDialogId);
        presenceTable.removeOutSubscriptionRequest(entry->outSubscriptionId);
        result = 0;
    }
    sipContext->unlock();
    return result;
}

void NACIP::StopAllOutSubscriptions()
{
    if (!sipContext)
        return;
    sipContext->lock();
    // Every watcher hears our last state before the stack goes, not only the first one.
    while (presenceTable.checkToNotify() >= 0) { }
    presenceTable.stopOutSubscriptions(this);
    for (int i = 0; i < presenceTable.count; ++i) {
        presence &e = presenceTable.entries[i];
        e.inActive = 0;
        e.notifyPending = 0;
        e.outDialogId = 0;
        e.outSubscriptionId = 0;
    }
    sipContext->unlock();
}

void NACIP::OnSubscriptionAnswered(const tk::sipua::Event &event, int status)
{
    TraceL(kTrace, "subscription answer:%d", status);
    if (status >= 200 && status <= 399)
        presenceTable.setOutSubscriptionState(&event);
}

void NACIP::OnSubscriptionFailed(const tk::sipua::Event &event, int status)
{
    if (!sipContext)
        return;
    int wasActive = 0;
    for (int i = 0; i < presenceTable.count; ++i) {
        if (event.sid > 0 && presenceTable.entries[i].outSubscriptionId == event.sid)
            wasActive = presenceTable.entries[i].outState == 2;
    }
    sipContext->lock();
    if (event.did > 0)
        sipContext->subscriptionRemove(event.did);
    const int index = presenceTable.removeOutSubscriptionRequest(event.sid);
    // A lost dialog (481 to a refresh) is subscribed again; a refused first SUBSCRIBE is not,
    // or a peer answering 481 would keep us sending for ever.
    if (status == 481 && index >= 0 && wasActive)
        addOutSubscriptionRequest(index);
    sipContext->unlock();
}

void NACIP::OnNotify(const tk::sipua::Event &event)
{
    presenceTable.setOutSubscriptionNotification(&event, kPresenceClosed);
}

// ---------------------------------------------------------------------- being watched

void NACIP::OnSubscribe(const tk::sipua::Event &event)
{
    if (!sipContext || !event.request)
        return;
    sipContext->lock();
    osip_header_t *exp = nullptr;
    if (osip_message_get_expires(event.request.get(), 0, &exp) >= 0 && exp && exp->hvalue
        && std::strcmp(exp->hvalue, "0") == 0) {
        const int index = presenceTable.removeAllSubscriptionRequest(event.nid);
        if (index >= 0) {
            presence &e = presenceTable.entries[index];
            if (e.outDialogId > 0)
                sipContext->subscriptionRemove(e.outDialogId);
            e.outDialogId = 0;
        }
        sipContext->inSubscriptionSendAnswer(event.tid, 200, nullptr);
        // The subscription has ended: its dialog is not kept.
        sipContext->inSubscriptionRemove(event.did);
        sipContext->unlock();
        return;
    }
    int index = -1;
    const int result = presenceTable.addInSubscriptionRequest(&event, &index);
    if (result == -1) {
        // Not on the watch list: neither our state nor a SUBSCRIBE of ours goes there.
        TraceL(kTrace, "subscription from an unknown sender refused");
        sipContext->inSubscriptionSendAnswer(event.tid, 403, nullptr);
        sipContext->inSubscriptionRemove(event.did);
        sipContext->unlock();
        return;
    }
    if (result >= 0 && result != event.did)
        sipContext->inSubscriptionRemove(result);
    sipContext->inSubscriptionSendAnswer(event.tid, 200, nullptr);
    if (result != -3)
        addOutSubscriptionRequest(index);
    sipContext->unlock();
}
