// Fuzz harness: any server answer to a source login, read as HTTP and as ICY, stays in bounds
// and gives a status only for a complete HTTP status line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/shoutproto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so reading one byte too far is caught.
    std::vector<char> copy(data, data + size);
    for (bool icy : { false, true }) {
        int status = -1;
        const shoutproto::ReplyState s
            = shoutproto::parseSourceReply(copy.data(), copy.size(), icy, &status);
        if (status < 0 || status > 999)
            std::abort();
        if (s == shoutproto::ReplyState::Accepted && !icy && (status < 200 || status > 299))
            std::abort();
    }
    (void)shoutproto::urlEncode(std::string(copy.begin(), copy.end()));
    return 0;
}
