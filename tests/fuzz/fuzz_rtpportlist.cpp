// Fuzz harness: any text as the RTP port setting ("port[@interface];..."), then the local path
// table built from it. Every port must be 1..65535, the list never empty, and the table must
// end in bounds with NUL-terminated address texts.
#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/controller/netinterfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<RtpPortEntry> ports = parseRtpPortList(text);
    if (ports.isEmpty())
        std::abort();
    for (const RtpPortEntry &p : ports)
        if (p.port < 1 || p.port > 65535)
            std::abort();
    const QList<SourceAddress> sources {
        { QHostAddress(QStringLiteral("192.0.2.1")), QStringLiteral("eth0") },
        { QHostAddress(QStringLiteral("2001:db8::1")), QStringLiteral("wlan0") },
    };
    RtpPath table[kRtpPathCount];
    std::memset(table, 0x7f, sizeof(table));
    fillSourcePaths(table, ports, sources, QHostAddress(QHostAddress::AnyIPv4), size % 2 == 0,
        static_cast<int>(size % 10));
    for (int i = 0; i < kRtpPathCount; ++i) {
        if (table[i].port == 0)
            break;
        if (table[i].port < 1 || table[i].port > 65535)
            std::abort();
        if (!std::memchr(table[i].address, 0, sizeof(table[i].address)))
            std::abort();
    }
    return 0;
}
