// Fuzz harness: any bytes as a destination text of a station or of a call request. The split
// must give a port that a socket can take (0 to 65535) and a host that is part of the text.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "app/controller/clivelib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const QString &t : { text, QStringLiteral("[") + text, text + QStringLiteral("]:5006") }) {
        const CLiveLib::DestinationParts p = CLiveLib::splitDestination(t);
        if (p.port < 0 || p.port > 65535)
            std::abort();
        if (!t.contains(p.host))
            std::abort();
    }
    return 0;
}
