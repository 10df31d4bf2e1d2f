// Checks the agent applies to received messages beyond what the parser enforces: the shape of
// the header block before parsing, what a parsed request asks of us, and the answer to a
// request that cannot be parsed at all.
#pragma once

#include <string>
#include <vector>

#include <osipparser2/osip_message.h>

namespace tk::sipua {

// The header block (start line and headers, no body) follows the grammar in the places the
// parser is lenient about: one start line with single spaces, a three-digit status code,
// single-value headers present once, balanced quotes, no empty parameters, no spaces inside
// <>, display names that are tokens or quoted, no '?' in an address without <>, no NUL.
bool headerBlockAcceptable(const std::string &headers);

// Methods this agent knows (whether or not it accepts them in every state).
bool knownMethod(const std::string &method);

// The answer the agent gives itself to a parsed request before the caller sees it: 416 for a
// request-URI scheme we cannot serve, 501 for an unknown method, 420 for an unsupported
// Require, 415/406 for an INVITE body or Accept we cannot work with, 400 for headers in the
// request-URI. status 0: the request goes on to the caller.
struct Screening
{
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers; // to add to the answer
};
Screening screenRequest(const osip_message_t *request);

// The answer to a request the parser refused, made from its raw header lines (Via, From, To
// with a tag added, Call-ID, CSeq copied as received): 505 for another SIP version, 501 for an
// unknown method, 400 otherwise. False when no answer can be made (a response, or no Via).
bool rawAnswer(
    const std::string &message, const std::string &toTag, std::string &answer, int &status);

} // namespace tk::sipua
