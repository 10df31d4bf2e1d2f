// libFuzzer harness: the OSC bridge's datagram reader over arbitrary datagrams.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "manager/service/osc.h"

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<OSC::Message> messages;
    const bool ok = OSC::packetParse(datagram, messages);
    // A dropped datagram gives nothing at all.
    check(ok || messages.isEmpty());
    for (const OSC::Message &message : messages) {
        // Everything read lies inside the datagram.
        check(message.address.startsWith('/') && !message.address.contains('\0'));
        check(message.address.size() < datagram.size() && message.data.size() < datagram.size());
        // The same message written as text or blob is read back the same.
        if (!message.data.contains('\0')) {
            QList<OSC::Message> again;
            check(OSC::packetParse(
                OSC::packetBuild(QString::fromLatin1(message.address), 's', 0, message.data),
                again));
            check(again.size() == 1 && again.at(0).data == message.data);
        }
        QList<OSC::Message> blob;
        check(OSC::packetParse(OSC::packetBuild(QString::fromLatin1(message.address), 'b',
                                   int(message.data.size()), message.data),
            blob));
        check(blob.size() == 1 && blob.at(0).data == message.data);
    }
    return 0;
}
