// Fuzz harness: any text handed to the SDP reader, as an offer and as an answer, stays inside
// its bytes and leaves every media field NUL-terminated with sane payload numbers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/signalling/sipmedia.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    // An exact-size copy so that any read past the end is seen by the address sanitizer.
    std::vector<char> bytes(data, data + size);
    for (const bool invite : { true, false }) {
        initlive init;
        memset(&init, 0, sizeof init);
        SipMediaNegotiation sdp(init);
        SdpRemoteInfo info;
        const int chosen = sdp.ReadRemoteSDP(bytes.data(), size, invite, 2, &info);
        if (chosen < -1 || chosen >= kOfferedMediaCount - 1)
            abort();
        int n = 0;
        while (n < kOfferedMediaCount && sdp.offeredMedia[n].payload >= 0) {
            const sipmedia &m = sdp.offeredMedia[n];
            if (m.payload > 127 || strnlen(m.encoding, sizeof m.encoding) == sizeof m.encoding
                || strnlen(m.channelOrder, sizeof m.channelOrder) == sizeof m.channelOrder
                || strnlen(m.config, sizeof m.config) == sizeof m.config)
                abort();
            ++n;
        }
        if (n >= kOfferedMediaCount)
            abort();
        if (chosen >= n)
            abort();
        if (chosen >= 0) {
            sdp.negotiatedMedia = sdp.offeredMedia[chosen];
            sdp.FillInitWithCodec();
        }
        if (init.ptime < 0 || init.ptime > 120)
            abort();
    }
    return 0;
}
