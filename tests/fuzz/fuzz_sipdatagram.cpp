// Fuzz harness: any datagram fed to the SIP user agent must be refused or handled in bounds,
// and whatever the parser accepts must carry the headers the agent relies on.
#include <cstdint>
#include <cstdlib>

#include "engine/signalling/ua/useragent.h"

namespace {

tk::sipua::UserAgent &agent()
{
    static tk::sipua::UserAgent *ua = [] {
        auto *a = new tk::sipua::UserAgent;
        if (a->init() != 0)
            std::abort();
        return a;
    }();
    return *ua;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const tk::sipua::MessagePtr m = tk::sipua::parseMessage(text, size);
    if (m && (!m->call_id || !m->cseq || !m->from || !m->to || osip_list_size(&m->vias) < 1))
        std::abort();
    tk::sipua::UserAgent &ua = agent();
    ua.injectDatagram(text, size, "127.0.0.1", 5999);
    while (ua.pollEvent(0)) { }
    return 0;
}
