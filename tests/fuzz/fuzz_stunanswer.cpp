// Fuzz harness: any datagram handed to the STUN answer parser stays inside its bytes, and a
// message it accepts keeps the attribute walk's promise (the header length matches the datagram).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/signalling/stun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    // An exact-size copy so that any read past the end is seen by the address sanitizer.
    std::vector<char> bytes(data, data + size);
    StunMessage message;
    const bool valid = stunParseMessage(bytes.data(), static_cast<int>(size), &message);
    if (valid && static_cast<size_t>(message.msgLength) + 20 != size)
        abort();
    if (valid && message.hasMappedAddress && message.mappedAddress.family != 1)
        abort();
    return 0;
}
