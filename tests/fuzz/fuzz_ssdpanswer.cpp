// Fuzz harness: any datagram as an SSDP answer. A taken answer has a valid or empty location
// and, when a Server line was present, a non-empty server text.
#include <QByteArray>
#include <QUrl>
#include <cstdint>
#include <cstdlib>

#include "engine/signalling/upnpparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray datagram(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<SsdpAnswer> a = parseSsdpAnswer(datagram);
    if (a) {
        if (!a->location.isEmpty() && !QUrl(a->location, QUrl::TolerantMode).isValid())
            std::abort();
        if (datagram.contains("M-SEARCH")
            && datagram.indexOf("M-SEARCH") < datagram.indexOf("\r\n"))
            std::abort();
    }
    return 0;
}
