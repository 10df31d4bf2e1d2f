// Rooms documents: a JSON object whose "rooms" array lists the rooms a user may join; each
// room becomes a station of protocol 47 named "<name>-<code>", the name room links select.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "engine/codecs/stationprofile.h"

namespace tk::stations {

// The stations of a rooms document, in its order (rooms without "name" are left out), with
// the schedule entry open at now (UTC) applied, or the last entry when none is. Nothing for
// an empty or invalid document, one that is not an object or has no "rooms" array.
std::optional<std::vector<StationProfile>> roomStationsFromJson(
    const QByteArray &data, const QDateTime &now);

// Names a rooms book must not have: the user's own books and names that leave the folder.
bool isReservedRoomsBookName(const QString &name);

} // namespace tk::stations
