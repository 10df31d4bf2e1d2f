// Fuzz harness: any datagram the user agent accepts as a request, read as a received MESSAGE,
// as a SUBSCRIBE against a small watch list and as a NOTIFY of one of our subscriptions, leaves
// every field NUL-terminated and the table consistent.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/signalling/sipmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    std::vector<char> bytes(data, data + size);
    tk::sipua::MessagePtr m = tk::sipua::parseMessage(bytes.data(), size);
    if (!m)
        return 0;
    SIPMessage record;
    readTextMessage(&record, m.get());
    if (strnlen(record.text, sizeof record.text) == sizeof record.text
        || strnlen(record.name, sizeof record.name) == sizeof record.name
        || strnlen(record.user, sizeof record.user) == sizeof record.user)
        abort();

    char a[] = "studio@127.0.0.1:5070";
    char b[] = "desk@example.org";
    char *names[] = { a, b, nullptr };
    subscriptions table;
    table.init(2, names, 2, nullptr);
    table.entries[1].outSubscriptionId = 3;
    tk::sipua::Event e;
    e.request = std::move(m);
    e.nid = 4;
    e.did = 5;
    e.sid = 3;
    int index = -1;
    const int r = table.addInSubscriptionRequest(&e, &index);
    if ((r == -1) != (index < 0) || index >= 2)
        abort();
    const int n = table.setOutSubscriptionNotification(&e, 0);
    if (n != -1 && n != 1)
        abort();
    if (table.entries[1].remoteStatus < 0 || table.entries[1].remoteStatus > kPresenceOther)
        abort();
    return 0;
}
