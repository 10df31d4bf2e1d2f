// SIP text messages and presence: the MESSAGE sender, the presence table and the pure
// functions over presence bodies, message texts and sender addresses.
#include "engine/signalling/sipmessage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <osipparser2/osip_port.h>

#include "foundation/log/tracelog.h"

namespace {

constexpr char kPidfContentSubtype[] = "pidf+xml";

// memmem over [data, data + length) without relying on NUL termination.
const char *findBytes(const char *data, size_t length, const char *needle)
{
    const size_t n = std::strlen(needle);
    if (n == 0 || length < n)
        return nullptr;
    const char *end = data + length - n;
    for (const char *p = data; p <= end; ++p) {
        if (*p == needle[0] && std::memcmp(p, needle, n) == 0)
            return p;
    }
    return nullptr;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool equalsNoCase(const char *a, size_t aLength, const char *b)
{
    const size_t bLength = std::strlen(b);
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        const auto lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const auto ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (lx != ly)
            return false;
    }
    return true;
}

bool equalsNoCase(const std::string &a, const std::string &b)
{
    return equalsNoCase(a.data(), a.size(), b.c_str());
}

// The XML-escaped entity (our own URI; a plain URI comes out unchanged).
std::string xmlEscaped(const char *text)
{
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += *p;
        }
    }
    return out;
}

const char *activityElement(PresenceStatus status)
{
    switch (status) {
    case kPresenceBusy:
    case kPresenceBusy2:
        return "<rpid:busy/>";
    case kPresenceInTransit:
        return "<rpid:in-transit/>";
    case kPresenceAway:
    case kPresenceAway2:
        return "<rpid:away/>";
    case kPresenceOnThePhone:
    case kPresenceRinging:
        return "<rpid:on-the-phone/>";
    default:
        return nullptr;
    }
}

// Writes one code point as UTF-8; false when it does not fit (pos + 4 may not pass size - 1).
bool putCodePoint(char *out, size_t size, size_t &pos, unsigned cp)
{
    char buf[4];
    size_t n = 0;
    if (cp < 0x80) {
        buf[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        buf[n++] = static_cast<char>(0xC0 | (cp >> 6));
        buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        buf[n++] = static_cast<char>(0xE0 | (cp >> 12));
        buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        buf[n++] = static_cast<char>(0xF0 | (cp >> 18));
        buf[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    if (pos + n >= size)
        return false;
    std::memcpy(out + pos, buf, n);
    pos += n;
    return true;
}

// Decodes one UTF-8 sequence at p (avail bytes); returns its length and the code point, or
// length 1 and U+FFFD for an invalid, overlong, surrogate or truncated sequence.
size_t decodeUtf8(const unsigned char *p, size_t avail, unsigned &cp)
{
    const unsigned c = p[0];
    size_t n = 0;
    unsigned min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    if (n > avail) {
        cp = 0xFFFD;
        return 1;
    }
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
        return 1;
    }
    return n;
}

bool droppedCodePoint(unsigned cp)
{
    if (cp < 0x20)
        return cp != '\n' && cp != '\t';
    if (cp == 0x7F || (cp >= 0x80 && cp <= 0x9F))
        return true;
    // Direction embeddings, overrides and isolates, which can make a text look like another.
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

struct SplitAddress
{
    std::string user;
    std::string host;
    std::string port;
};

SplitAddress splitWatched(const char *watched)
{
    SplitAddress a;
    std::string text = watched ? watched : "";
    const size_t at = text.rfind('@');
    std::string hostPort = text;
    if (at != std::string::npos) {
        a.user = text.substr(0, at);
        hostPort = text.substr(at + 1);
    }
    if (!hostPort.empty() && hostPort[0] == '[') {
        const size_t close = hostPort.find(']');
        if (close == std::string::npos) {
            a.host = hostPort.substr(1);
        } else {
            a.host = hostPort.substr(1, close - 1);
            if (close + 1 < hostPort.size() && hostPort[close + 1] == ':')
                a.port = hostPort.substr(close + 2);
        }
    } else {
        const size_t colon = hostPort.find(':');
        // More than one colon: a bare IPv6 literal without a port.
        if (colon != std::string::npos && hostPort.find(':', colon + 1) == std::string::npos) {
            a.host = hostPort.substr(0, colon);
            a.port = hostPort.substr(colon + 1);
        } else {
            a.host = hostPort;
        }
    }
    return a;
}

std::string unbracketed(const char *host)
{
    std::string h = host ? host : "";
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']')
        h = h.substr(1, h.size() - 2);
    return h;
}

int portNumber(const std::string &text)
{
    if (text.empty() || text.size() > 5)
        return -1;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

// ---------------------------------------------------------------------- presence bodies

size_t buildPresenceBody(char *out, size_t size, PresenceStatus status, const char *entity)
{
    if (!out || size == 0)
        return 0;
    const std::string e = xmlEscaped(entity);
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\""
                       " xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\""
                       " xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"";
    body += e + "\">\n";
    const std::string contact = "<contact priority=\"0.8\">" + e + "</contact>\n";
    const char *activity = activityElement(status);
    if (status == kPresenceOpen || activity) {
        body += "<tuple id=\"sg89ae\">\n<status><basic>open</basic></status>\n";
        body += contact;
        body += "</tuple>\n";
        if (activity) {
            body += "<dm:person id=\"sg89aep\">\n<rpid:activities>";
            body += activity;
            body += "</rpid:activities>\n</dm:person>\n";
        }
        body += "</presence>";
    } else if (status == kPresenceMeal) {
        body += "<tuple id=\"7777\">\n<status><basic>open</basic></status>\n";
        body += contact;
        body += "</tuple>\n<dm:person id=\"78787878\">\n"
                "<rpid:activities><rpid:meal/></rpid:activities>\n"
                "<rpid:note>Out to lunch</rpid:note>\n</dm:person>\n</presence>";
    } else {
        body += "<tuple id=\"sg89ae\">\n<status><basic>closed</basic></status>\n"
                "<dm:person id=\"sg89aep\"><rpid:activities><rpid:permanent-absence/>"
                "</rpid:activities>\n</dm:person>\n</tuple>\n</presence>\n";
    }
    const size_t n = std::min(body.size(), size - 1);
    std::memcpy(out, body.data(), n);
    out[n] = '\0';
    return n;
}

PresenceStatus presenceFromToken(const char *token, size_t length)
{
    if (!token)
        return kPresenceOther;
    while (length > 0 && isBlank(*token)) {
        ++token;
        --length;
    }
    while (length > 0 && isBlank(token[length - 1]))
        --length;
    if (length == 0 || length > kPresenceTokenMax)
        return kPresenceOther;
    static const struct
    {
        const char *text;
        PresenceStatus status;
    } table[] = {
        { "busy", kPresenceBusy },
        { "open", kPresenceOpen },
        { "closed", kPresenceClosed },
        { "away", kPresenceAway },
        { "on-the-phone", kPresenceOnThePhone },
        { "in-transit", kPresenceInTransit },
        { "meal", kPresenceMeal },
        { "lunch", kPresenceMeal },
        // Our own closed body carries this activity: it must read back as closed.
        { "permanent-absence", kPresenceClosed },
    };
    for (const auto &row : table) {
        if (equalsNoCase(token, length, row.text))
            return row.status;
    }
    return kPresenceOther;
}

namespace {

// The token of the body: [begin, end) into the body, empty when none.
void presenceToken(const char *body, size_t length, const char *&begin, size_t &tokenLength)
{
    begin = nullptr;
    tokenLength = 0;
    const char *end = body + length;
    const char *activities = findBytes(body, length, "<rpid:activities>");
    const char *start = nullptr;
    const char *stops = nullptr;
    if (activities) {
        const char *from = activities + 1;
        const char *element = findBytes(from, static_cast<size_t>(end - from), "<rpid:");
        if (!element)
            return;
        start = element + 6;
        stops = "/>";
    } else {
        const char *basic = findBytes(body, length, "<basic>");
        if (!basic)
            return;
        start = basic + 7;
        stops = "</";
    }
    const char *p = start;
    while (p < end && *p != stops[0] && *p != stops[1])
        ++p;
    begin = start;
    tokenLength = static_cast<size_t>(p - start);
}

} // namespace

PresenceStatus presenceFromNotifyBody(const char *body, size_t length)
{
    if (!body || length == 0)
        return kPresenceOther;
    const char *token = nullptr;
    size_t tokenLength = 0;
    presenceToken(body, length, token, tokenLength);
    return presenceFromToken(token, tokenLength);
}

// ---------------------------------------------------------------------- message texts

bool sipPlainText(char *out, size_t size, const char *data, size_t length, size_t maxBytes)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    if (!data || length == 0)
        return true;
    if (length > maxBytes)
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    size_t pos = 0;
    size_t i = 0;
    while (i < length) {
        unsigned cp = 0;
        if (p[i] == '\r') {
            cp = '\n';
            i += (i + 1 < length && p[i + 1] == '\n') ? 2 : 1;
        } else {
            i += decodeUtf8(p + i, length - i, cp);
        }
        if (droppedCodePoint(cp))
            continue;
        if (!putCodePoint(out, size, pos, cp)) {
            out[0] = '\0';
            return false;
        }
    }
    out[pos] = '\0';
    return true;
}

bool readTextMessage(SIPMessage *out, const osip_message_t *request)
{
    if (!out)
        return false;
    std::memset(out, 0, sizeof(*out));
    auto *m = const_cast<osip_message_t *>(request);
    if (!m || !m->sip_method || osip_strcasecmp(m->sip_method, "MESSAGE") != 0)
        return false;
    const osip_content_type_t *type = m->content_type;
    if (!type || !type->type || !type->subtype || osip_strcasecmp(type->type, "text") != 0
        || osip_strcasecmp(type->subtype, "plain") != 0)
        return false;
    osip_body_t *body = nullptr;
    if (osip_message_get_body(m, 0, &body) >= 0 && body && body->body)
        sipPlainText(out->text, sizeof(out->text), body->body, body->length, kMessageTextMax);
    if (m->from) {
        const char *display = m->from->displayname;
        if (display && std::strcmp(display, "\"\"") != 0)
            sipPlainText(
                out->name, sizeof(out->name), display, std::strlen(display), kMessageNameMax);
        if (m->from->url && m->from->url->username) {
            const char *user = m->from->url->username;
            sipPlainText(out->user, sizeof(out->user), user, std::strlen(user), kMessageNameMax);
        }
    }
    return true;
}

QString sipMessageHtml(const char *field)
{
    QString html = QString::fromUtf8(field ? field : "").toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

// ---------------------------------------------------------------------- sender addresses

bool sipAddressMatches(const char *watched, const char *user, const char *host, const char *port)
{
    if (!watched || !*watched)
        return false;
    const SplitAddress w = splitWatched(watched);
    const std::string senderUser = user ? user : "";
    if (w.user != senderUser)
        return false;
    const std::string senderHost = unbracketed(host);
    if (w.host.empty() || !equalsNoCase(w.host, senderHost))
        return false;
    // A From URI is an address of record and seldom carries a port: ports count only when
    // both sides give one.
    if (w.port.empty() || !port || !*port)
        return w.port.empty() || portNumber(w.port) > 0;
    const int wanted = portNumber(w.port);
    return wanted > 0 && wanted == portNumber(port);
}

bool sipAddressMatchesFrom(const char *watched, const osip_message_t *request)
{
    if (!request || !request->from || !request->from->url)
        return false;
    const osip_uri_t *url = request->from->url;
    return sipAddressMatches(watched, url->username, url->host, url->port);
}

// ---------------------------------------------------------------------- MESSAGE sender

int messages::send_message(const char *text, const char *from, const char *to, const char *route)
{
    if (!context || !from || !to || !*to)
        return -1;
    context->lock();
    request = nullptr;
    int result = context->messageBuildRequest(
        &request, "MESSAGE", to, from, route && *route ? route : std::string());
    if (result == 0 && request) {
        const char *body = text ? text : "";
        osip_message_set_body(request, body, std::strlen(body));
        osip_message_set_content_type(request, "text/plain");
        result = context->messageSendRequest(request) > 0 ? 0 : -1;
    } else {
        result = -1;
    }
    request = nullptr;
    context->unlock();
    return result;
}

// ---------------------------------------------------------------------- presence table

subscriptions::~subscriptions()
{
    delete[] entries;
}

void subscriptions::init(int newCount, char **names, int extra, NACIP *agent)
{
    delete[] entries;
    entries = nullptr;
    count = 0;
    owner = agent;
    if (newCount <= 0)
        return;
    extra = std::max(extra, 0);
    count = newCount + extra;
    entries = new presence[static_cast<size_t>(count)]();
    for (int i = 0; i < newCount; ++i)
        entries[i].address = names ? names[i] : nullptr;
}

void subscriptions::setOutSubscriptionState(const tk::sipua::Event *event)
{
    if (!event || event->sid <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        presence &e = entries[i];
        if (e.outSubscriptionId != event->sid)
            continue;
        e.outState = 2;
        e.outDialogId = event->did;
        TraceL(3, "%s set active ", e.address ? e.address : "");
        return;
    }
}

int subscriptions::setOutSubscriptionNotification(const tk::sipua::Event *event, PresenceStatus)
{
    if (!event || event->sid <= 0 || !event->request)
        return -1;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (entries[i].outSubscriptionId == event->sid) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return -1;
    osip_message_t *m = event->request.get();
    const osip_content_type_t *type = m->content_type;
    if (!type || !type->type || !type->subtype || osip_strcasecmp(type->type, "application") != 0
        || osip_strcasecmp(type->subtype, kPidfContentSubtype) != 0)
        return -1;
    osip_body_t *body = nullptr;
    if (osip_message_get_body(m, 0, &body) < 0 || !body || !body->body || body->length == 0)
        return -1;
    const char *token = nullptr;
    size_t tokenLength = 0;
    presenceToken(body->body, body->length, token, tokenLength);
    const PresenceStatus status = presenceFromToken(token, tokenLength);
    entries[index].remoteStatus = status;
    char shown[kPresenceTokenMax + 1];
    if (!token || !sipPlainText(shown, sizeof(shown), token, tokenLength, kPresenceTokenMax))
        shown[0] = '\0';
    TraceL(3, "notifystate:%s,%d", shown, status);
    return index;
}

int subscriptions::addInSubscriptionRequest(const tk::sipua::Event *event, int *index)
{
    if (index)
        *index = -1;
    if (!event || !event->request || !entries)
        return -1;
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (entries[i].address && sipAddressMatchesFrom(entries[i].address, event->request.get())) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return -1;
    if (index)
        *index = found;
    presence &e = entries[found];
    int result = -2;
    if (e.inActive) {
        if (e.inNotifyId == event->nid) {
            e.notifyPending = -1;
            TraceL(3, "same in subscription request, notify only");
            return -3;
        }
        result = e.inDialogId;
    }
    e.inCallId = event->cid;
    e.inDialogId = event->did;
    e.inTransaction = event->tid;
    e.inNotifyId = event->nid;
    e.inActive = 1;
    e.notifyPending = -1;
    return result;
}

int subscriptions::removeOutSubscriptionRequest(int subscriptionId)
{
    if (subscriptionId <= 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        presence &e = entries[i];
        if (e.outSubscriptionId != subscriptionId)
            continue;
        e.outState = 0;
        TraceL(3, "Removed subscription request:%s", e.address ? e.address : "");
        return i;
    }
    return -1;
}

int subscriptions::removeAllSubscriptionRequest(int notifyId)
{
    if (notifyId <= 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        presence &e = entries[i];
        if (!e.inActive || e.inNotifyId != notifyId)
            continue;
        e.inActive = 0;
        e.notifyPending = 0;
        e.outState = 0;
        e.remoteStatus = kPresenceClosed;
        TraceL(3, "%s inactive", e.address ? e.address : "");
        return i;
    }
    return -1;
}
