// SIP text messages and presence: the message record shared with the controller, the presence
// states and table, the MESSAGE sender, and the pure functions that write our own presence
// bodies and read what peers send (NOTIFY bodies, MESSAGE texts, sender addresses) with bounded
// fields.
#pragma once

#include <QString>
#include <cstddef>

#include "engine/signalling/ua/useragent.h"

class NACIP;

// One text message, a fixed record shared with the engine controller and the message window.
// Every field is NUL-terminated UTF-8 plain text.
struct SIPMessage
{
    char text[1025]; // the text; at most 1023 bytes are taken from a received body
    char name[1024]; // the sender's display name (received; at most 255 bytes)
    char user[1024]; // the sender's user (received) or the destination, user or user@host (to send)
};
static_assert(sizeof(SIPMessage) == 3073, "SIPMessage is a fixed record of 3073 bytes");

// Presence states (values as stored in the table and as the station chooser reads them).
using PresenceStatus = int;
inline constexpr PresenceStatus kPresenceClosed = 0;
inline constexpr PresenceStatus kPresenceOpen = 1;
inline constexpr PresenceStatus kPresenceBusy = 2;
inline constexpr PresenceStatus kPresenceInTransit = 3;
inline constexpr PresenceStatus kPresenceAway = 4;
inline constexpr PresenceStatus kPresenceOnThePhone = 5;
inline constexpr PresenceStatus kPresenceMeal = 6;
inline constexpr PresenceStatus kPresenceBusy2 = 7;
inline constexpr PresenceStatus kPresenceAway2 = 8;
inline constexpr PresenceStatus kPresenceRinging = 10; // on the phone, a call ringing in
inline constexpr PresenceStatus kPresenceOther = 11;

// Limits of texts taken from received requests (longer ones are stored empty).
inline constexpr size_t kMessageTextMax = 1023;
inline constexpr size_t kMessageNameMax = 255;
// Longest watched address we subscribe to (the "sip:" request URI must fit 260 bytes).
inline constexpr size_t kWatchedAddressMax = 255;
// Longest activity or basic-state text read from a NOTIFY; a longer one counts as other.
inline constexpr size_t kPresenceTokenMax = 32;
// Size of the buffer our own presence body is written into (the body is cut to fit).
inline constexpr size_t kPresenceBodyBytes = 1000;

// One entry of the presence table (48 bytes).
struct presence
{
    char *address; // watched address user@host[:port] (owned by the agent's list), or null
    int inCallId; // the stack's ids of someone's subscription to us
    int inDialogId;
    int inTransaction;
    int inNotifyId;
    int inActive; // 1 while that incoming subscription is in use
    int notifyPending; // -1: a NOTIFY with our state is due
    int outDialogId; // our own subscription to address
    int outSubscriptionId;
    int outState; // 0 none, 1 SUBSCRIBE sent, 2 active
    PresenceStatus remoteStatus; // the watched party's last state
};
static_assert(sizeof(void *) != 8 || sizeof(presence) == 48, "presence entries are 48 bytes");

// Sends SIP MESSAGE requests with a "text/plain" body.
class messages
{
public:
    explicit messages(tk::sipua::UserAgent *stack)
        : context(stack)
    { }
    // Builds and sends one MESSAGE under the stack lock (GUI thread). route may be null or
    // empty. Returns 0 when it was handed to the stack, -1 when it could not be built (bad
    // addresses) or sent. A null text counts as empty.
    int send_message(const char *text, const char *from, const char *to, const char *route);

    tk::sipua::UserAgent *context; // not owned
    osip_message_t *request = nullptr; // the message being built (the stack takes it on send)
};

// The presence table: one entry per watched address, then entries kept for incoming
// subscriptions only. GUI thread only.
class subscriptions
{
public:
    subscriptions() = default;
    ~subscriptions();
    subscriptions(const subscriptions &) = delete;
    subscriptions &operator=(const subscriptions &) = delete;

    // Frees the old array; count 0 leaves the table empty; otherwise count + extra zeroed
    // entries, the first count pointing at names[0..count-1] (not copied).
    void init(int count, char **names, int extra, NACIP *agent);
    // The first entry with a NOTIFY due is cleared and notified through the owner; returns its
    // index, -1 when none. At most one NOTIFY per call. Under the stack lock.
    int checkToNotify();
    // Ends every active outgoing subscription (an un-SUBSCRIBE each). Returns how many.
    int stopOutSubscriptions(NACIP *agent);
    // A 2xx/3xx to our SUBSCRIBE: the entry of the event's subscription becomes active.
    void setOutSubscriptionState(const tk::sipua::Event *event);
    // A NOTIFY of one of our subscriptions: the entry's remote state is read from the body.
    // Returns the entry's index, -1 when nothing changed (unknown subscription, another
    // content type, no body).
    int setOutSubscriptionNotification(const tk::sipua::Event *event, PresenceStatus unused);
    // Someone subscribes to us. Only watched addresses are accepted: the entry is the one whose
    // address equals the From user@host[:port]. Results: the entry's old dialog id (>= 0) when a
    // new dialog replaced it, -2 for a new subscription, -3 for a refresh of the same one,
    // -1 when the sender is not on the watch list (or there is no table).
    int addInSubscriptionRequest(const tk::sipua::Event *event, int *index);
    // Our subscription id was refused or ended: the entry's outState := 0. Its index, or -1.
    int removeOutSubscriptionRequest(int subscriptionId);
    // The subscriber with this notify id unsubscribed. The entry's index, or -1.
    int removeAllSubscriptionRequest(int notifyId);

    presence *entries = nullptr; // owned
    int count = 0;
    NACIP *owner = nullptr;
};

// Writes our own PIDF presence body for status and entity (our URI, escaped for XML) into out
// (size bytes, cut to fit like snprintf). Returns the length written (without the NUL).
size_t buildPresenceBody(char *out, size_t size, PresenceStatus status, const char *entity);
// Reads the presence state from a NOTIFY body of length bytes (NUL bytes included): the first
// RPID activity when the body has an activities element, else the basic state. Unknown, absent
// or over-long texts give kPresenceOther.
PresenceStatus presenceFromNotifyBody(const char *body, size_t length);
// Maps an activity or basic-state text (compared without case, blanks around it ignored) to a
// state; "permanent-absence", the activity of our own closed body, reads as closed.
PresenceStatus presenceFromToken(const char *token, size_t length);

// Turns received bytes into plain text for the record: invalid UTF-8 becomes U+FFFD, CR LF and
// lone CR become LF, NUL and other control characters except LF and TAB are dropped, and the
// Unicode direction overrides that could disguise text are dropped. Writes into out (size
// bytes) and returns true; when the result does not fit, out is emptied and false returned.
bool sipPlainText(char *out, size_t size, const char *data, size_t length, size_t maxBytes);
// Fills the record from a received MESSAGE: zero-filled first; text from the first body when
// the content type is text/plain; name from the From display name (not when it is exactly two
// double quotes); user from the From URI's user. Over-long texts are stored empty. Returns
// false (record zero-filled) when the request is no text/plain MESSAGE.
bool readTextMessage(SIPMessage *out, const osip_message_t *request);
// For widgets that render rich text: the field as escaped HTML (line feeds as <br>), so that
// no markup in a received text takes effect.
QString sipMessageHtml(const char *field);

// True when the watched address (user@host[:port], or host[:port]) names the sender: the
// users equal exactly, the hosts without case, and the ports equal when both give one.
bool sipAddressMatches(const char *watched, const char *user, const char *host, const char *port);
// The same against the From URI of a request.
bool sipAddressMatchesFrom(const char *watched, const osip_message_t *request);
