// The status code an instance reports in its record (field signal), and the SIP status field
// with its text.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Codes 2 and -100 are given to the send operation; every other full record computes its code
// from the controller's connection state (remoteSignalCodeFor). The manager treats Unchanged as
// no change.
enum class RemoteSignalCode : qint32 {
    Adopted = -100, // a manager was adopted, or a new Ember+ port takes effect
    Unchanged = -2, // a differential request before any full record was built
    Idle = -1,
    Waiting = 0, // starting, registering, registered and idle, listening; or not on air
    Connected = 1, // streaming and receiving (or on air with a send-only protocol)
    Closing = 2, // the instance closes, or its Ember+ port changes
    Calling = 3, // an incoming call rings or an outgoing call is placed
    DropoutWarning = 4, // drops longer than 0.5 s
    NoInput = 5, // no input, long drops or a time-out
};

// The controller's facts a code is computed from.
struct RemoteSignalInput
{
    int connectState = 0; // ConnectState; 10 = streaming
    int protocolId = 0; // ProtocolId of the station in use
    bool onAir = false;
    int receiveState = 0; // the receive state, low three bits used
};

// Protocols that only send (ProtocolId 0, 2, 36, 42) report the on-air flag while streaming.
RemoteSignalCode remoteSignalCodeFor(const RemoteSignalInput &input);

// The sipStatus field: 0 Offline, 1 Registering, 2 Calling, 3 Incoming call, 4 Call in progress,
// 5 Registered.
enum class RemoteSipStatus : qint32 {
    Offline = 0,
    Registering = 1,
    Calling = 2,
    IncomingCall = 3,
    CallInProgress = 4,
    Registered = 5,
};

struct RemoteSipStatusReport
{
    RemoteSipStatus status = RemoteSipStatus::Offline;
    // UTF-8, at most 255 bytes and never cut inside a character; empty for the states that have
    // no text.
    QByteArray text;
};

// From the connection state and the UTF-8 peer text of the current call: 2 Registering,
// 3 Registered, 4 "SIP incoming call: %s", 5 "SIP calling: %s", 10 "SIP streaming to: %s",
// anything else Offline.
RemoteSipStatusReport remoteSipStatusFor(int connectState, const QByteArray &peerUtf8);

// The longest start of a UTF-8 text of at most maxBytes bytes that does not end inside a
// character.
QByteArray utf8Prefix(const QByteArray &utf8, qsizetype maxBytes);
