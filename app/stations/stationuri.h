// Station links ("tesk:" and "teskst:" in any letter case) and room links.
//
// A station link carries a complete station: tesk://user:password@host:port?Key=value&...
// The forms "tesk:host", "tesk:/host" and "tesk://host" mean the same. Query keys
// (case-sensitive): Connect/connect, Host, Protocol, Username, Password, Channels,
// Samplerate, Codec, Bitrate, Jitterbuffer, Name, Seed. Outside input: a codec is taken only
// by the name or number of a codec row that has channels, a protocol only by a known id;
// anything else keeps the default.
#pragma once

#include <QString>

#include "engine/codecs/stationprofile.h"

namespace tk::stations {

struct StationLink
{
    enum Status {
        NotALink, // does not begin with "tesk" (any case)
        OtherScheme, // begins with "tesk" but its scheme is not tesk: or teskst:
        NoAddress, // no host and no Host value, or an address longer than 199 characters
        Ok,
    };
    Status status = NotALink;
    bool connect = false; // "Connect" or "connect" is exactly "1"
    StationProfile station {};
};

// The longest host or Host value a link may carry.
inline constexpr int kMaxLinkAddress = 199;

StationLink parseStationLink(const QString &uri);

// Where a station leads, as shown to the user before anything is called: the protocol, the
// user (when there is one) and the address.
QString stationDestination(const StationProfile &p);

struct RoomLink
{
    QString roomName; // "rn", fully decoded
    QString code; // "c"
    QString guestName; // "gn"
    // The name of the room's station: room name, "-" and code.
    QString stationName() const { return roomName + QLatin1Char('-') + code; }
};

RoomLink parseRoomLink(const QString &uri);

} // namespace tk::stations
