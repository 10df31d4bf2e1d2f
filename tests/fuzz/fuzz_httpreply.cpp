// Fuzz harness: any bytes as an HTTP reply. The body never grows beyond the input and a
// complete-length answer lies inside it.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "engine/signalling/httpmini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QByteArray raw(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const HttpReply r = parseHttpReply(raw);
    if (r.body.size() > raw.size())
        std::abort();
    const qsizetype n = completeHttpReplyLength(raw);
    if (n < -1 || n > raw.size())
        std::abort();
    return 0;
}
