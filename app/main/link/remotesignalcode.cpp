// The status code and the SIP status of the instance's record.
#include "app/main/link/remotesignalcode.h"

namespace {

constexpr int kStreaming = 10;
constexpr qsizetype kSipTextMax = 255;

bool sendsOnly(int protocolId)
{
    return protocolId == 0 || protocolId == 2 || protocolId == 36 || protocolId == 42;
}

} // namespace

RemoteSignalCode remoteSignalCodeFor(const RemoteSignalInput &input)
{
    const int state = input.connectState;
    if (state > kStreaming)
        return RemoteSignalCode::Idle;
    switch (state) {
    case 1:
    case 2:
    case 3:
    case 9:
        return RemoteSignalCode::Waiting;
    case 4:
    case 5:
        return RemoteSignalCode::Calling;
    case kStreaming:
        break;
    default: // 0, 6, 7, 8 and negative states
        return RemoteSignalCode::Idle;
    }
    if (sendsOnly(input.protocolId))
        return input.onAir ? RemoteSignalCode::Connected : RemoteSignalCode::Waiting;
    switch (input.receiveState & 7) {
    case 0: // receiving well
    case 2: // packets dropped
        return RemoteSignalCode::Connected;
    case 1: // no input
        return input.onAir ? RemoteSignalCode::NoInput : RemoteSignalCode::Waiting;
    case 3: // drops longer than 1 s
    case 4: // time-out
        return RemoteSignalCode::NoInput;
    case 6: // drops longer than 0.5 s
        return RemoteSignalCode::DropoutWarning;
    default: // 5: datagrams from a wrong source; 7
        return RemoteSignalCode::Waiting;
    }
}

RemoteSipStatusReport remoteSipStatusFor(int connectState, const QByteArray &peerUtf8)
{
    RemoteSipStatusReport report;
    const char *pattern = nullptr;
    switch (connectState) {
    case 2:
        report.status = RemoteSipStatus::Registering;
        break;
    case 3:
        report.status = RemoteSipStatus::Registered;
        break;
    case 4:
        report.status = RemoteSipStatus::IncomingCall;
        pattern = "SIP incoming call: ";
        break;
    case 5:
        report.status = RemoteSipStatus::Calling;
        pattern = "SIP calling: ";
        break;
    case kStreaming:
        report.status = RemoteSipStatus::CallInProgress;
        pattern = "SIP streaming to: ";
        break;
    default:
        break;
    }
    if (pattern) {
        // The peer text ends at its first zero, as the controller keeps it.
        const qsizetype zero = peerUtf8.indexOf('\0');
        report.text = utf8Prefix(
            QByteArray(pattern) + (zero < 0 ? peerUtf8 : peerUtf8.left(zero)), kSipTextMax);
    }
    return report;
}

QByteArray utf8Prefix(const QByteArray &utf8, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return {};
    if (utf8.size() <= maxBytes)
        return utf8;
    qsizetype end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would be
    // cut; that character is left out whole.
    while (end > 0 && (quint8(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}
