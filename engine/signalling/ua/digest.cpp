#include "engine/signalling/ua/digest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <openssl/evp.h>

namespace tk::sipua {

namespace {

    bool equalsNoCase(const std::string &a, const std::string &b)
    {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x))
                       == std::tolower(static_cast<unsigned char>(y));
               });
    }

    // Quoted-string value with backslash and quote escaped.
    std::string quoted(const std::string &value)
    {
        std::string out = "\"";
        for (char c : value) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
        return out;
    }

    std::string stripBrackets(const std::string &host)
    {
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            return host.substr(1, host.size() - 2);
        return host;
    }

} // namespace

std::string unquote(const std::string &text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

std::string md5Hex(const std::string &text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string digestResponse(const std::string &user, const std::string &realm,
    const std::string &password, const std::string &method, const std::string &uri,
    const std::string &nonce, bool qopAuth, const std::string &nc, const std::string &cnonce)
{
    const std::string ha1 = md5Hex(user + ':' + realm + ':' + password);
    const std::string ha2 = md5Hex(method + ':' + uri);
    if (qopAuth)
        return md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2);
    return md5Hex(ha1 + ':' + nonce + ':' + ha2);
}

std::string digestAuthorization(const DigestCredential &credential,
    const DigestChallenge &challenge, const std::string &method, const std::string &uri,
    unsigned nonceCount, const std::string &cnonce)
{
    char nc[16];
    std::snprintf(nc, sizeof nc, "%08x", nonceCount);
    const std::string response = digestResponse(credential.user, challenge.realm,
        credential.password, method, uri, challenge.nonce, challenge.qopAuth, nc, cnonce);
    std::string out = "Digest username=" + quoted(credential.user)
        + ", realm=" + quoted(challenge.realm) + ", nonce=" + quoted(challenge.nonce)
        + ", uri=" + quoted(uri) + ", response=" + quoted(response) + ", algorithm=MD5";
    if (!challenge.opaque.empty())
        out += ", opaque=" + quoted(challenge.opaque);
    if (challenge.qopAuth)
        out += std::string(", qop=auth, nc=") + nc + ", cnonce=" + quoted(cnonce);
    return out;
}

bool credentialMatches(const DigestCredential &credential, const DigestChallenge &challenge,
    const std::string &nextHopHost)
{
    if (credential.host.empty() || nextHopHost.empty())
        return false;
    if (!equalsNoCase(stripBrackets(credential.host), stripBrackets(nextHopHost)))
        return false;
    if (!credential.realm.empty() && credential.realm != challenge.realm)
        return false;
    return challenge.algorithm.empty() || equalsNoCase(challenge.algorithm, "MD5");
}

} // namespace tk::sipua
