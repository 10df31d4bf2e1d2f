// Digest access authentication (MD5, qop "auth") for SIP requests, and the rule that ties
// credentials to the realm and host they were configured for.
#pragma once

#include <string>

namespace tk::sipua {

struct DigestChallenge
{
    std::string realm;
    std::string nonce;
    std::string opaque;
    std::string algorithm; // empty or "MD5"
    bool qopAuth = false; // the server offers qop "auth"
    bool stale = false;
};

struct DigestCredential
{
    std::string user; // the user name sent in the answer
    std::string password; // kept in memory only; never logged
    std::string realm; // empty: any realm the configured host names
    std::string host; // the registrar or proxy host these credentials belong to
};

// Strips one pair of surrounding double quotes and the backslash escapes inside them.
std::string unquote(const std::string &text);

// Lower-case hex MD5 of text.
std::string md5Hex(const std::string &text);

// The response value of RFC 2617/3261 digest for the given parts; with qop auth the nonce count
// and client nonce take part.
std::string digestResponse(const std::string &user, const std::string &realm,
    const std::string &password, const std::string &method, const std::string &uri,
    const std::string &nonce, bool qopAuth, const std::string &nc, const std::string &cnonce);

// The full value of an Authorization or Proxy-Authorization header answering challenge.
std::string digestAuthorization(const DigestCredential &credential,
    const DigestChallenge &challenge, const std::string &method, const std::string &uri,
    unsigned nonceCount, const std::string &cnonce);

// True when credential may answer challenge of a response that came back from a request sent to
// nextHopHost: the hosts agree (case-insensitively) and the realm agrees where one was set, and
// the algorithm is MD5.
bool credentialMatches(const DigestCredential &credential, const DigestChallenge &challenge,
    const std::string &nextHopHost);

} // namespace tk::sipua
