#include "engine/signalling/ua/screening.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <osipparser2/osip_parser.h>

namespace tk::sipua {

namespace {

    constexpr const char *kAllow
        = "INVITE, ACK, OPTIONS, CANCEL, BYE, UPDATE, INFO, MESSAGE, NOTIFY, SUBSCRIBE";

    struct Header
    {
        std::string name; // lower case, compact forms expanded
        std::string value; // unfolded, trimmed
    };

    std::string lower(std::string s)
    {
        for (char &c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    bool isLws(char c)
    {
        return c == ' ' || c == '\t';
    }

    std::string trim(const std::string &s)
    {
        size_t a = 0;
        size_t b = s.size();
        while (a < b && isLws(s[a]))
            ++a;
        while (b > a && isLws(s[b - 1]))
            --b;
        return s.substr(a, b - a);
    }

    std::string expandCompact(const std::string &name)
    {
        if (name.size() != 1)
            return name;
        switch (name[0]) {
        case 't':
            return "to";
        case 'f':
            return "from";
        case 'i':
            return "call-id";
        case 'l':
            return "content-length";
        case 'c':
            return "content-type";
        case 'v':
            return "via";
        case 'm':
            return "contact";
        case 'k':
            return "supported";
        case 'e':
            return "content-encoding";
        case 's':
            return "subject";
        case 'x':
            return "session-expires";
        default:
            return name;
        }
    }

    bool isTokenChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-.!%*_+`'~", c);
    }

    // Splits the header block into its start line and unfolded headers; false for a line
    // without a colon or a block that starts with a continuation.
    bool splitBlock(const std::string &block, std::string &startLine, std::vector<Header> &headers)
    {
        std::vector<std::string> lines;
        size_t pos = 0;
        while (pos <= block.size()) {
            size_t end = block.find("\r\n", pos);
            if (end == std::string::npos)
                end = block.size();
            std::string line = block.substr(pos, end - pos);
            if (!line.empty() && isLws(line[0])) {
                if (lines.size() < 2)
                    return false;
                lines.back() += ' ' + trim(line);
            } else if (!line.empty()) {
                lines.push_back(line);
            }
            if (end == block.size())
                break;
            pos = end + 2;
        }
        if (lines.empty())
            return false;
        startLine = lines.front();
        for (size_t i = 1; i < lines.size(); ++i) {
            const size_t colon = lines[i].find(':');
            if (colon == std::string::npos || colon == 0)
                return false;
            Header h;
            h.name = expandCompact(lower(trim(lines[i].substr(0, colon))));
            h.value = trim(lines[i].substr(colon + 1));
            if (h.name.empty() || !std::all_of(h.name.begin(), h.name.end(), isTokenChar))
                return false;
            headers.push_back(h);
        }
        return true;
    }

    bool quotesBalanced(const std::string &v)
    {
        bool quoted = false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (quoted && v[i] == '\\') {
                ++i;
                continue;
            }
            if (v[i] == '"')
                quoted = !quoted;
        }
        return !quoted;
    }

    // A ';' or ',' with nothing after it (outside quotes and <>).
    bool hasEmptyParameter(const std::string &v)
    {
        bool quoted = false;
        int angle = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const char c = v[i];
            if (quoted) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    quoted = false;
                continue;
            }
            if (c == '"') {
                quoted = true;
            } else if (c == '<') {
                ++angle;
            } else if (c == '>') {
                angle = std::max(angle - 1, 0);
            } else if (angle == 0 && (c == ';' || c == ',')) {
                size_t j = i + 1;
                while (j < v.size() && isLws(v[j]))
                    ++j;
                if (j == v.size() || v[j] == ';' || v[j] == ',')
                    return true;
            }
        }
        return false;
    }

    // Position of the first '<' outside quotes, or npos.
    size_t openAngle(const std::string &v)
    {
        bool quoted = false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (quoted) {
                if (v[i] == '\\')
                    ++i;
                else if (v[i] == '"')
                    quoted = false;
            } else if (v[i] == '"') {
                quoted = true;
            } else if (v[i] == '<') {
                return i;
            }
        }
        return std::string::npos;
    }

    // From and To: name-addr with a token or quoted display name and no spaces inside <>, or
    // an addr-spec without '?' or ','.
    bool addressAcceptable(const std::string &v)
    {
        const size_t open = openAngle(v);
        if (open == std::string::npos)
            return v.find('?') == std::string::npos && v.find(',') == std::string::npos
                && v.find('"') == std::string::npos;
        const size_t close = v.find('>', open);
        if (close == std::string::npos || close == open + 1)
            return false;
        if (isLws(v[open + 1]) || isLws(v[close - 1]))
            return false;
        const std::string display = trim(v.substr(0, open));
        if (display.empty())
            return true;
        if (display.front() == '"')
            return display.size() >= 2 && display.back() == '"';
        return std::all_of(
            display.begin(), display.end(), [](char c) { return isTokenChar(c) || isLws(c); });
    }

    // Leading decimal digits of v as a number (at most 20 digits), or -1.
    long long leadingNumber(const std::string &v, size_t *used = nullptr)
    {
        size_t i = 0;
        long long n = 0;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
            if (i >= 18)
                return -1;
            n = n * 10 + (v[i] - '0');
            ++i;
        }
        if (used)
            *used = i;
        return i == 0 ? -1 : n;
    }

    bool numberIn(const std::string &v, long long max)
    {
        size_t used = 0;
        const long long n = leadingNumber(v, &used);
        return n >= 0 && n <= max && used == v.size();
    }

    bool startLineAcceptable(const std::string &line)
    {
        if (line.find('\t') != std::string::npos)
            return false;
        if (line.compare(0, 4, "SIP/") == 0) {
            // SIP-Version SP 3DIGIT SP Reason-Phrase (which may be empty)
            const size_t a = line.find(' ');
            if (a == std::string::npos || line.size() < a + 5 || line[a + 4] != ' ')
                return false;
            for (size_t i = a + 1; i < a + 4; ++i)
                if (!std::isdigit(static_cast<unsigned char>(line[i])))
                    return false;
            return true;
        }
        // Method SP Request-URI SP SIP-Version, single spaces, nothing after the version.
        const size_t a = line.find(' ');
        if (a == std::string::npos || a == 0)
            return false;
        const size_t b = line.find(' ', a + 1);
        if (b == std::string::npos || b == a + 1 || b + 1 >= line.size())
            return false;
        if (line.find(' ', b + 1) != std::string::npos)
            return false;
        const std::string method = line.substr(0, a);
        return std::all_of(method.begin(), method.end(), isTokenChar);
    }

    std::string tokenListValue(const osip_message_t *m, const char *name)
    {
        std::string all;
        osip_header_t *h = nullptr;
        for (int i = 0; osip_message_header_get_byname(m, name, i, &h) >= 0 && h; ++i) {
            if (h->hvalue) {
                if (!all.empty())
                    all += ',';
                all += h->hvalue;
            }
            h = nullptr;
        }
        return all;
    }

    std::vector<std::string> splitTokens(const std::string &list)
    {
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos <= list.size()) {
            size_t comma = list.find(',', pos);
            if (comma == std::string::npos)
                comma = list.size();
            std::string item = trim(list.substr(pos, comma - pos));
            const size_t semi = item.find(';');
            if (semi != std::string::npos)
                item = trim(item.substr(0, semi));
            if (!item.empty())
                out.push_back(item);
            pos = comma + 1;
        }
        return out;
    }

    bool hasTag(const std::string &to)
    {
        const std::string v = lower(to);
        size_t pos = openAngle(v);
        pos = pos == std::string::npos ? 0 : v.find('>', pos);
        if (pos == std::string::npos)
            return false;
        for (size_t i = v.find(';', pos); i != std::string::npos; i = v.find(';', i + 1)) {
            size_t j = i + 1;
            while (j < v.size() && isLws(v[j]))
                ++j;
            if (v.compare(j, 3, "tag") == 0) {
                j += 3;
                while (j < v.size() && isLws(v[j]))
                    ++j;
                if (j < v.size() && v[j] == '=')
                    return true;
            }
        }
        return false;
    }

} // namespace

bool knownMethod(const std::string &method)
{
    static const char *const methods[] = { "INVITE", "ACK", "BYE", "CANCEL", "OPTIONS", "REGISTER",
        "INFO", "MESSAGE", "NOTIFY", "SUBSCRIBE", "PUBLISH", "REFER", "UPDATE", "PRACK" };
    return std::any_of(
        std::begin(methods), std::end(methods), [&](const char *m) { return method == m; });
}

bool headerBlockAcceptable(const std::string &block)
{
    if (block.find('\0') != std::string::npos)
        return false;
    std::string startLine;
    std::vector<Header> headers;
    if (!splitBlock(block, startLine, headers) || !startLineAcceptable(startLine))
        return false;
    static const char *const single[]
        = { "to", "from", "call-id", "cseq", "content-length", "max-forwards", "content-type" };
    for (const char *name : single)
        if (std::count_if(
                headers.begin(), headers.end(), [&](const Header &h) { return h.name == name; })
            > 1)
            return false;
    for (const Header &h : headers) {
        const std::string &v = h.value;
        const bool address = h.name == "to" || h.name == "from";
        const bool listed = address || h.name == "via" || h.name == "contact" || h.name == "route"
            || h.name == "record-route";
        if (listed && (!quotesBalanced(v) || hasEmptyParameter(v)))
            return false;
        if (address && !addressAcceptable(v))
            return false;
        if (h.name == "contact" && v != "*" && openAngle(v) == std::string::npos
            && v.find('?') != std::string::npos)
            return false;
        if (h.name == "max-forwards" && !numberIn(v, 255))
            return false;
        if (h.name == "expires" && !numberIn(v, 4294967295LL))
            return false;
        if (h.name == "cseq") {
            size_t used = 0;
            const long long n = leadingNumber(v, &used);
            if (n < 0 || n > 2147483647LL || used == v.size() || !isLws(v[used]))
                return false;
        }
    }
    return true;
}

Screening screenRequest(const osip_message_t *m)
{
    Screening s;
    if (!m || !m->sip_method)
        return s;
    const std::string method = m->sip_method;
    if (method == "ACK")
        return s;
    const std::string scheme = m->req_uri && m->req_uri->scheme ? lower(m->req_uri->scheme) : "";
    if (scheme != "sip" && scheme != "sips" && scheme != "tel") {
        s.status = 416;
        return s;
    }
    if (!knownMethod(method)) {
        s.status = 501;
        s.headers.emplace_back("Allow", kAllow);
        return s;
    }
    if (method == "CANCEL")
        return s;
    if (m->req_uri && osip_list_size(&m->req_uri->url_headers) > 0) {
        s.status = 400; // headers are not allowed in a request-URI
        return s;
    }
    std::string unsupported;
    for (const std::string &option : splitTokens(tokenListValue(m, "require"))) {
        if (lower(option) == "timer")
            continue;
        if (!unsupported.empty())
            unsupported += ", ";
        unsupported += option;
    }
    if (!unsupported.empty()) {
        s.status = 420;
        s.headers.emplace_back("Unsupported", unsupported);
        return s;
    }
    if (method == "INVITE") {
        const osip_content_type_t *ct = m->content_type;
        if (ct && ct->type && ct->subtype && osip_list_size(&m->bodies) > 0) {
            const std::string type = lower(ct->type);
            const std::string sub = lower(ct->subtype);
            if (!(type == "application" && sub == "sdp") && type != "multipart") {
                s.status = 415;
                s.headers.emplace_back("Accept", "application/sdp");
                return s;
            }
        }
        osip_accept_t *accept = nullptr;
        if (osip_message_get_accept(m, 0, &accept) >= 0 && accept) {
            bool sdp = false;
            bool any = false;
            for (int i = 0;; ++i) {
                osip_accept_t *a = nullptr;
                if (osip_message_get_accept(m, i, &a) < 0 || !a)
                    break;
                if (!a->type || !a->subtype)
                    continue;
                any = true;
                const std::string type = lower(a->type);
                const std::string sub = lower(a->subtype);
                if ((type == "application" || type == "*") && (sub == "sdp" || sub == "*"))
                    sdp = true;
            }
            if (any && !sdp) {
                s.status = 406;
                s.headers.emplace_back("Accept", "application/sdp");
                return s;
            }
        }
    }
    return s;
}

bool rawAnswer(
    const std::string &message, const std::string &toTag, std::string &answer, int &status)
{
    const size_t end = message.find("\r\n\r\n");
    const std::string block = message.substr(0, end == std::string::npos ? message.size() : end);
    std::string startLine;
    std::vector<Header> headers;
    // The lines are read leniently here: what cannot be split is left out.
    {
        size_t pos = 0;
        std::vector<std::string> lines;
        while (pos <= block.size()) {
            size_t e = block.find("\r\n", pos);
            if (e == std::string::npos)
                e = block.size();
            std::string line = block.substr(pos, e - pos);
            if (!line.empty() && isLws(line[0]) && lines.size() >= 2)
                lines.back() += ' ' + trim(line);
            else if (!line.empty())
                lines.push_back(line);
            if (e == block.size())
                break;
            pos = e + 2;
        }
        if (lines.empty())
            return false;
        startLine = lines.front();
        for (size_t i = 1; i < lines.size(); ++i) {
            const size_t colon = lines[i].find(':');
            if (colon == std::string::npos || colon == 0)
                continue;
            headers.push_back(Header { expandCompact(lower(trim(lines[i].substr(0, colon)))),
                trim(lines[i].substr(colon + 1)) });
        }
    }
    if (startLine.compare(0, 4, "SIP/") == 0)
        return false; // a response is never answered
    const size_t sp = startLine.find(' ');
    if (sp == std::string::npos || sp == 0)
        return false;
    const std::string method = startLine.substr(0, sp);
    if (!std::all_of(method.begin(), method.end(), isTokenChar) || method == "ACK")
        return false;
    const size_t last = startLine.find_last_not_of(' ');
    const size_t versionStart = startLine.find_last_of(' ', last);
    const std::string version = versionStart == std::string::npos
        ? std::string()
        : startLine.substr(versionStart + 1, last - versionStart);
    const size_t uriEnd = startLine.find(' ', sp + 1);
    const std::string uri
        = startLine.substr(sp + 1, uriEnd == std::string::npos ? 0 : uriEnd - sp - 1);
    const size_t colon = uri.find(':');
    const std::string scheme = lower(uri.substr(0, colon == std::string::npos ? 0 : colon));
    if (version.compare(0, 4, "SIP/") == 0 && version != "SIP/2.0")
        status = 505;
    else if (!knownMethod(method))
        status = 501;
    else if (!scheme.empty() && std::all_of(scheme.begin(), scheme.end(), isTokenChar)
        && scheme != "sip" && scheme != "sips" && scheme != "tel")
        status = 416;
    else
        status = 400;
    std::string vias;
    const Header *from = nullptr;
    const Header *to = nullptr;
    const Header *callId = nullptr;
    const Header *cseq = nullptr;
    for (const Header &h : headers) {
        if (h.name == "via")
            vias += "Via: " + h.value + "\r\n";
        else if (h.name == "from" && !from)
            from = &h;
        else if (h.name == "to" && !to)
            to = &h;
        else if (h.name == "call-id" && !callId)
            callId = &h;
        else if (h.name == "cseq" && !cseq)
            cseq = &h;
    }
    if (vias.empty())
        return false;
    const char *reason = osip_message_get_reason(status);
    answer = "SIP/2.0 " + std::to_string(status) + ' ' + (reason ? reason : "Bad Request") + "\r\n";
    answer += vias;
    if (from)
        answer += "From: " + from->value + "\r\n";
    if (to)
        answer += "To: " + to->value + (hasTag(to->value) ? "" : ";tag=" + toTag) + "\r\n";
    if (callId)
        answer += "Call-ID: " + callId->value + "\r\n";
    if (cseq)
        answer += "CSeq: " + cseq->value + "\r\n";
    if (status == 501)
        answer += std::string("Allow: ") + kAllow + "\r\n";
    answer += "Content-Length: 0\r\n\r\n";
    return true;
}

} // namespace tk::sipua
