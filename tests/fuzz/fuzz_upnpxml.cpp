// Fuzz harness: any bytes as a device description and as each kind of SOAP reply.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "engine/signalling/upnpparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QByteArray xml(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<WanService> s = parseDescription(xml);
    if (s
        && (s->controlUrl.isEmpty()
            || (s->serviceType != QLatin1String("WANIPConnection")
                && s->serviceType != QLatin1String("WANPPPConnection"))))
        std::abort();
    parseMappingEntry(xml);
    // Every piece of a fault is escaped: no markup of the reply can reach the rich text.
    const QString fault = parseFaultText(xml);
    QString stripped = fault;
    stripped.remove(QLatin1String("<i>")).remove(QLatin1String("</i>"));
    if (stripped.contains(QLatin1Char('<')) || stripped.contains(QLatin1Char('>')))
        std::abort();
    parseExternalAddress(xml);
    return 0;
}
