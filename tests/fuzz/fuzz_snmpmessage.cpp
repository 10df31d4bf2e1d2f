// libFuzzer harness: the SNMP agent's BER reader and its answers, over arbitrary datagrams.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "manager/service/snmp.h"
#include "manager/service/snmpber.h"

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

bool sameBindings(const QList<tk::ber::VarBind> &a, const QList<tk::ber::VarBind> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).oid != b.at(i).oid || a.at(i).tag != b.at(i).tag
            || a.at(i).content != b.at(i).content)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto message = tk::ber::decodeMessage(bytes);
    if (message) {
        // What was read is written back and read again to the same message.
        const auto again = tk::ber::decodeMessage(tk::ber::encodeMessage(*message));
        check(again && again->version == message->version && again->community == message->community
            && again->pdu == message->pdu && again->requestId == message->requestId
            && sameBindings(again->bindings, message->bindings));
    }
    static SNMP *agent = [] {
        auto *snmp = new SNMP;
        for (const uint key : { 2u, 3u, 4u, 5u, 7u })
            snmp->vbAdd(key, true);
        snmp->vbAdd(6, false);
        snmp->writeCommunity = "private";
        return snmp;
    }();
    const QByteArray answer = agent->handleRequest(bytes);
    // Only a readable request is answered, and the answer is always readable.
    check(answer.isEmpty() || message);
    if (!answer.isEmpty()) {
        const auto response = tk::ber::decodeMessage(answer);
        check(response && response->pdu == tk::ber::kGetResponse
            && response->requestId == message->requestId
            && response->bindings.size() == message->bindings.size());
    }
    return 0;
}
