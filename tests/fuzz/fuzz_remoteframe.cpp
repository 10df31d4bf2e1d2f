// libFuzzer harness: the manager link's parameter frame reader, and the status record reader,
// over arbitrary bytes as they come off the bus.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/main/link/instancepipecommand.h"
#include "app/main/link/instancestatusrecord.h"
#include "app/main/link/remoteparameterframe.h"

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

quint32 readU32(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const auto frame = RemoteParameterFrame::decode(bytes);
    if (frame) {
        // A frame is taken only whole and only with a length field equal to its data.
        check(bytes.size() >= 16 + frame->data.size());
        check(frame->id == readU32(bytes, 0));
        check(qint32(readU32(bytes, 8)) == frame->data.size());
        // Written back it gives the bytes it was read from (a null array comes back empty).
        const QByteArray again = frame->encode();
        if (readU32(bytes, 12) == 0xFFFFFFFFu)
            check(frame->data.isEmpty() && again.left(12) == bytes.left(12));
        else
            check(again == bytes.left(again.size()));
    }
    // Data that is a frame never reads as a text command: the first byte of every id is zero.
    if (!bytes.isEmpty() && bytes[0] == '\0')
        check(instancePipeCommandOf(bytes) == InstancePipeCommand::None);

    const auto record = InstanceStatusRecord::fromBytes(bytes);
    if (record) {
        check(record->size() >= InstanceStatusRecord::kMinimumSize
            && record->size() <= InstanceStatusRecord::kSize);
        namespace F = StatusRecordField;
        for (const RecordText field : { F::instanceName, F::stationName, F::destination,
                 F::warningText, F::textMessage, F::playTime, F::sipResponse }) {
            const QByteArray text = record->textBytes(field);
            check(text.size() <= field.width && !text.contains('\0'));
            check(record->holds(field) || text.isEmpty());
        }
        check(record->holds(F::qualityPercent) || record->number(F::qualityPercent) == 0);
    }
    return 0;
}
