// What the SIP agent takes from a received message: the caller's display name and user from
// From, the callee's name from Contact, and the SDP body read for an INVITE and for an answer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/codecs/initlive.h"
#include "engine/signalling/nacip_internal.h"
#include "engine/signalling/sipmedia.h"
#include "engine/signalling/ua/useragent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tk::sipua::MessagePtr m = tk::sipua::parseMessage(reinterpret_cast<const char *>(data), size);
    if (!m)
        return 0;
    char name[256], user[256];
    nacip_detail::peerFromRequest(m.get(), name, sizeof name, user, sizeof user);
    if (strnlen(name, sizeof name) >= sizeof name || strnlen(user, sizeof user) >= sizeof user)
        __builtin_trap();
    nacip_detail::peerNameFromContact(m.get(), name, sizeof name);
    size_t length = 0;
    const char *body = nacip_detail::firstBody(m.get(), &length);
    if (body) {
        static initlive rec;
        memset(&rec, 0, sizeof rec);
        SipMediaNegotiation n(rec);
        SdpRemoteInfo info;
        n.ReadRemoteSDP(body, length, true, 2, &info);
        n.ReadRemoteSDP(body, length, false, 2, &info);
        if (strnlen(info.connection, sizeof info.connection) >= sizeof info.connection)
            __builtin_trap();
    }
    return 0;
}
