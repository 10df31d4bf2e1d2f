// Small helpers for tests that drive a UserAgent: waiting for events of a kind.
#pragma once

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "engine/signalling/ua/useragent.h"

namespace tk::test {

// Polls ua until an event of type arrives (others are kept in seen) or timeoutMs passes.
// automaticAction runs between polls, as the controller does.
inline tk::sipua::EventPtr waitForEvent(tk::sipua::UserAgent &ua, tk::sipua::EventType type,
    std::vector<tk::sipua::EventType> *seen = nullptr, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        ua.lock();
        ua.automaticAction();
        ua.unlock();
        tk::sipua::EventPtr e = ua.pollEvent(50);
        if (!e)
            continue;
        if (seen)
            seen->push_back(e->type);
        if (e->type == type)
            return e;
    }
    return nullptr;
}

inline std::string headerValue(osip_message_t *m, const char *name)
{
    osip_header_t *h = nullptr;
    if (m && osip_message_header_get_byname(m, name, 0, &h) >= 0 && h && h->hvalue)
        return h->hvalue;
    return std::string();
}

inline std::string bodyText(osip_message_t *m)
{
    osip_body_t *b = nullptr;
    if (m && osip_message_get_body(m, 0, &b) == 0 && b && b->body)
        return std::string(b->body, b->length);
    return std::string();
}

} // namespace tk::test
