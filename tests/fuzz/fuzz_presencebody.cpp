// Fuzz harness: any NOTIFY body handed to the presence reader stays inside its bytes and gives
// one of the known states; the same bytes as plain text stay inside the field they fill.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/signalling/sipmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 262144)
        return 0;
    // An exact-size copy so that any read past the end is seen by the address sanitizer.
    std::vector<char> bytes(data, data + size);
    const PresenceStatus s = presenceFromNotifyBody(bytes.data(), size);
    if (s < kPresenceClosed || s > kPresenceOther || s == 7 || s == 8 || s == 9 || s == 10)
        abort();
    char field[1025];
    const bool ok = sipPlainText(field, sizeof field, bytes.data(), size, kMessageTextMax);
    const size_t n = strnlen(field, sizeof field);
    if (n == sizeof field || (!ok && n != 0))
        abort();
    // Our own body with these bytes as the entity is always cut inside its buffer.
    std::vector<char> entity(bytes);
    entity.push_back('\0');
    char body[kPresenceBodyBytes];
    if (buildPresenceBody(body, sizeof body, s, entity.data()) >= sizeof body)
        abort();
    return 0;
}
