// libFuzzer harness: the bus and link frame reader over arbitrary byte streams, whole and in
// pieces, as the sockets feed it.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/bus/busframe.h"
#include "foundation/crypto/messagescrambler.h"

namespace {

struct Outcome
{
    std::vector<tk::BusFrame> frames;
    tk::BusFrameParse::Status last = tk::BusFrameParse::Status::Incomplete;
};

void check(bool promise)
{
    if (!promise)
        std::abort();
}

quint32 readU32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

// Reads frames off the front of stream until more bytes are needed or the stream is broken,
// checking every promise of the reader on the way.
Outcome readAll(const QByteArray &stream)
{
    Outcome outcome;
    qsizetype pos = 0;
    for (;;) {
        const char *data = stream.constData() + pos;
        const qsizetype left = stream.size() - pos;
        const tk::BusFrameParse parse = tk::parseBusFrame(data, left);
        outcome.last = parse.status;
        if (parse.status == tk::BusFrameParse::Status::Malformed) {
            check(left >= 4 && parse.consumed == 0);
            const auto size = static_cast<qint32>(readU32(data));
            check(parse.size == size);
            const bool impossibleSize = size < 0 || size > tk::kBusFrameMaxSize;
            const bool lengthMismatch = left >= 12 && readU32(data + 8) != quint32(size)
                && !(size == 0 && readU32(data + 8) == 0xFFFFFFFFu);
            check(impossibleSize || lengthMismatch);
            return outcome;
        }
        if (parse.status == tk::BusFrameParse::Status::Incomplete) {
            check(parse.consumed == 0);
            if (left >= 4) {
                // An impossible size is never waited for.
                check(parse.size >= 0 && parse.size <= tk::kBusFrameMaxSize);
                check(left < tk::kBusFrameHeaderSize + parse.size);
            }
            return outcome;
        }
        const tk::BusFrame &frame = parse.frame;
        check(parse.size >= 0 && parse.size <= tk::kBusFrameMaxSize);
        check(frame.payload.size() == parse.size);
        check(parse.consumed == tk::kBusFrameHeaderSize + parse.size && parse.consumed <= left);
        // The frame is written back byte for byte (a null array comes back as an empty one).
        const QByteArray again = tk::encodeBusFrame(frame.destination, frame.sender, frame.payload);
        const bool nullArray = parse.size == 0 && readU32(data + 8) == 0xFFFFFFFFu;
        check(nullArray ? again.left(8) == QByteArray(data, 8)
                        : again == QByteArray(data, parse.consumed));
        outcome.frames.push_back(frame);
        pos += parse.consumed;
    }
}

} // namespace

// Input: byte 0 chooses the piece size of the second reading (1 + its value mod 32) and, by its
// top bit, whether payloads are opened under the bus key; the rest is the byte stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 32;
    const bool keyed = (data[0] & 0x80) != 0;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const Outcome whole = readAll(stream);

    // The same stream in pieces, as a socket delivers it: every frame comes out once, in order,
    // as soon as its last byte is there.
    Outcome pieces;
    QByteArray buffer;
    for (qsizetype at = 0;
         at < stream.size() && pieces.last != tk::BusFrameParse::Status::Malformed; at += piece) {
        buffer += stream.mid(at, piece);
        const Outcome step = readAll(buffer);
        qsizetype used = 0;
        for (const tk::BusFrame &frame : step.frames) {
            pieces.frames.push_back(frame);
            used += tk::kBusFrameHeaderSize + frame.payload.size();
        }
        pieces.last = step.last;
        buffer.remove(0, used);
    }
    check(pieces.frames.size() == whole.frames.size());
    for (size_t i = 0; i < whole.frames.size(); ++i) {
        check(pieces.frames[i].destination == whole.frames[i].destination);
        check(pieces.frames[i].sender == whole.frames[i].sender);
        check(pieces.frames[i].payload == whole.frames[i].payload);
    }
    check(pieces.last == whole.last);

    // What a receiver does next with an accepted frame must not break either.
    MessageScrambler scrambler;
    if (keyed) {
        const QByteArray key = tk::builtInBusKey();
        scrambler.setKey(key.constData(), size_t(key.size()));
    }
    for (const tk::BusFrame &frame : whole.frames) {
        if (!tk::busFrameAccepted(frame, 2))
            continue;
        const std::optional<QByteArray> message = tk::openBusPayload(scrambler, frame.payload);
        if (!keyed)
            check(message.has_value() && *message == frame.payload);
        else if (message)
            check(message->size() == frame.payload.size() - 4);
    }
    return 0;
}
