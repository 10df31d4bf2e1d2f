// One parameter frame of the manager link: one value for one parameter, from the manager (or the
// producer of the production link) to an instance.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

#include "app/main/link/remoteparameterid.h"

// The bytes are those of QDataStream version 17 in its default big-endian order:
//   0  4  id      RemoteParameterId
//   4  4  value   signed 32-bit (booleans 0 or 1)
//   8  4  length  signed 32-bit, the number of bytes of data
//  12  4  count   the QByteArray's byte count (FF FF FF FF for a null array, read as empty)
//  16  n  data    the bytes (the UTF-8 text of a text parameter)
struct RemoteParameterFrame
{
    quint32 id = 0;
    qint32 value = 0;
    QByteArray data;

    RemoteParameterFrame() = default;
    RemoteParameterFrame(quint32 frameId, qint32 frameValue, const QByteArray &frameData = {})
        : id(frameId)
        , value(frameValue)
        , data(frameData)
    { }
    RemoteParameterFrame(
        RemoteParameterId frameId, qint32 frameValue, const QByteArray &frameData = {})
        : RemoteParameterFrame(quint32(frameId), frameValue, frameData)
    { }

    // The frame's bytes, with length = data.size().
    QByteArray encode() const;
    // The frame at the start of bytes; nothing when the bytes end before the data does, or when
    // the length field differs from the data's byte count (such a frame is dropped without a
    // message). Bytes after the data are not read.
    static std::optional<RemoteParameterFrame> decode(const QByteArray &bytes);
};
