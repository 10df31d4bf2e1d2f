// Fuzz harness: any bytes as a call request of the instance manager. Parsing never fails on
// them; a request is valid only when it was a non-empty JSON object, and its members are texts.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "app/controller/clivelib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The manager hands the controller a NUL-terminated text.
    const CLiveLib::RemoteCallRequest r = CLiveLib::parseCallRequest(text.constData());
    if (!r.valid && !(r.codec.isEmpty() && r.destination.isEmpty() && r.protocol.isEmpty()))
        std::abort();
    if (r.valid && text.trimmed().isEmpty())
        std::abort();
    return 0;
}
