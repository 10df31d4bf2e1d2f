// Writing and reading parameter frames.
#include "app/main/link/remoteparameterframe.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr int kFrameStreamVersion = 17; // QDataStream::Qt_5_6 and later

} // namespace

QByteArray RemoteParameterFrame::encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kFrameStreamVersion);
    out << qint32(id) << value << qint32(data.size()) << data;
    return bytes;
}

std::optional<RemoteParameterFrame> RemoteParameterFrame::decode(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(kFrameStreamVersion);
    qint32 id = 0;
    qint32 value = 0;
    qint32 length = 0;
    QByteArray data;
    in >> id >> value >> length >> data;
    if (in.status() != QDataStream::Ok || length != data.size())
        return std::nullopt;
    return RemoteParameterFrame(quint32(id), value, data);
}
