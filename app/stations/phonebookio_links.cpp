// Station links and room links.
#include <QDebug>

#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "app/stations/stationuri.h"

using tk::stations::fieldText;

namespace {

constexpr int kWebLinksBook = 1;

// These two Server values are markers for a station that waits to be called, not addresses to
// connect to.
bool waitsForCall(const StationProfile &p)
{
    const QString server = fieldText(p.server);
    return server.compare(QLatin1String("waitforcall"), Qt::CaseInsensitive) == 0
        || server.compare(QLatin1String("autoanswer"), Qt::CaseInsensitive) == 0;
}

// Stores the station in place of its namesake (or appended), makes it current and asks.
bool storeLinkStation(phonebookIO &store, const StationProfile &s)
{
    // The namesake's index, or -1 when there is none, tells AddStation whether to replace or
    // append. The same lookup afterwards shows whether the station got in despite a failed result.
    PhoneBook *links = store.book(kWebLinksBook);
    const QString name = fieldText(s.stationName);
    // A failed write still leaves the station stored and current; a full book does not.
    if (!store.AddStation(kWebLinksBook, s, links->FindProfile(name))
        && links->FindProfile(name) < 0)
        return false;
    emit store.AskToCall(name, waitsForCall(s) ? phonebookIO::tr("Connect") : QString(),
        tk::stations::stationDestination(s));
    return true;
}

} // namespace

// Returns true only when the station was stored and the link also asks to connect. False can
// therefore mean a bad link, a pending question or simply no wish to connect.
bool phonebookIO::AddStationFromURI(QString uri)
{
    const tk::stations::StationLink link = tk::stations::parseStationLink(uri);
    if (link.status != tk::stations::StationLink::Ok)
        return false;
    if (bookCount < 2) {
        qWarning() << "Load url before init url phonebook";
        return false;
    }
    const StationProfile &s = link.station;
    const QString name = fieldText(s.stationName);
    const int index = books[kWebLinksBook]->FindProfile(name);
    if (index >= 0) {
        const QString before
            = tk::stations::stationDestination(*books[kWebLinksBook]->profile(index));
        const QString after = tk::stations::stationDestination(s);
        // A link must not silently redirect a known name to another destination. The new station
        // is parked until confirmLinkStation brings the answer; a further such link overwrites the
        // parked one.
        if (before != after) {
            m_linkWaiting = s;
            m_linkWaitingSet = true;
            m_linkWaitingConnect = link.connect;
            emit AskToReplaceStation(name, before, after);
            return false;
        }
    }
    return storeLinkStation(*this, s) && link.connect;
}

void phonebookIO::confirmLinkStation(bool replace)
{
    if (!m_linkWaitingSet)
        return;
    // The parked station is copied and cleared before storing, because storing emits a signal
    // whose slots may run at once and park another station.
    const StationProfile s = m_linkWaiting;
    m_linkWaitingSet = false;
    m_linkWaiting = StationProfile {};
    if (!replace || bookCount < 2)
        return;
    storeLinkStation(*this, s);
}

void phonebookIO::addRoom(QString uri)
{
    const tk::stations::RoomLink room = tk::stations::parseRoomLink(uri);
    if (!room.guestName.isEmpty())
        emit NewGuestName(room.guestName);
    selectProfilebyName(room.stationName(), -1);
    emit InitPhoneBookList(true);
}
