// Which SIP addresses are watched for presence, and the marks that presence reports leave on
// the stations.
#include <QDateTime>
#include <limits>

#include "app/controller/clivelib.h"
#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "engine/codecs/initlive.h"

using tk::stations::fieldText;

namespace {

// The host part of "user@host": the text after the first "@", up to a second one.
QString hostPart(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0)
        return QString();
    return address.mid(at + 1).section(QLatin1Char('@'), 0, 0);
}

} // namespace

// Sets the status on each SIP station whose address equals the destination and returns their
// indexes. "studio@host:5060" is compared as "studio@host", and a bare "studio" gets the
// registration server as its host. The comparison is case-sensitive.
QList<int> PhoneBook::setPresenceFromSIPDestination(
    const QString &destination, const QString &regServer, int status)
{
    QList<int> matches;
    for (int i = 0; i < count(); ++i) {
        const StationProfile *p = profiles[i].get();
        if (!isSipProtocol(p->protocol))
            continue;
        QString a = fieldText(p->server);
        if (a.indexOf(QLatin1Char(':'), 1) > 0)
            a = a.left(a.indexOf(QLatin1Char(':')));
        if (!a.contains(QLatin1Char('@')))
            a += QLatin1Char('@') + regServer;
        if (a == destination) {
            presence[i] = status;
            matches.append(i);
        }
    }
    return matches;
}

// An installed callback takes precedence over the controller. With neither, the result is empty,
// which getSubscriptionsList treats as not registered.
QString phonebookIO::registeredServer() const
{
    if (m_registeredServer)
        return m_registeredServer();
    return m_controller ? m_controller->getCurrentRegSipServer() : QString();
}

// Merges the addresses to watch into the caller's list, ordered from least to most recently used,
// and resets the presence marks of the stations it considers. Without a registration the list is
// emptied.
void phonebookIO::getSubscriptionsList(QList<QString> *list)
{
    if (!list)
        return;
    const QString reg = registeredServer();
    if (reg.isEmpty()) {
        list->clear();
        return;
    }
    const bool sameServer = reg == presenceServer;
    // Addresses handed in count as the least recent ones: they stay in front and are the first
    // to go when the list is cut.
    QList<qint64> times(list->size(), std::numeric_limits<qint64>::min());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    for (int b = 0; b < bookCount; ++b) {
        PhoneBook *book = books[b];
        if (!book)
            continue;
        for (int i = 0; i < book->count(); ++i) {
            const StationProfile *p = book->profile(i);
            const QString server = fieldText(p->server);
            const bool plain = !server.contains(QLatin1String("autoanswer"))
                && !server.contains(QLatin1String("waitforcall"))
                && !server.contains(QLatin1String("dummy"));
            if (!isSipProtocol(p->protocol) || server.isEmpty()) {
                book->presence[i] = PhoneBook::kNoPresence;
                continue;
            }
            const bool current = b == currentBook && i == currentIndex;
            // Only history entries and the current station are candidates; SIP stations elsewhere
            // keep the mark they have.
            if (b != 2 && !current)
                continue;
            const QString address = server.section(QLatin1Char(':'), 0, 0);
            QString user = fieldText(p->user);
            if (!user.isEmpty())
                user = user.section(QLatin1Char(':'), 0, 0);
            // Stamps are signed: an old stamp read back before 1970 is simply older.
            const qint64 t = current ? now : book->lastAccessMs[i];
            // Time 0 stands for never used. The current station counts as used now, so it passes
            // even without a stamp.
            if (t == 0) {
                book->presence[i] = PhoneBook::kNoPresence;
                continue;
            }
            QString watch;
            if (address.contains(QLatin1Char('@'))) {
                if (hostPart(address).contains(reg))
                    watch = address;
            } else if ((user.contains(QLatin1String("Default user")) && sameServer)
                || (user.contains(QLatin1Char('@')) && hostPart(user).contains(reg))) {
                // A Server without a host is completed with the registration server, provided that
                // the station's user belongs to that server.
                watch = address + QLatin1Char('@') + reg;
            }
            book->presence[i] = !watch.isEmpty() && plain ? -1 : PhoneBook::kNoPresence;
            if (watch.isEmpty() || list->contains(watch))
                continue;
            qsizetype pos = 0;
            // times runs parallel to the list and stays sorted. With times 100 and 300, a stamp of
            // 200 goes between them; an equal stamp goes after the existing one. Both inserts must
            // use the same position.
            while (pos < times.size() && times[pos] <= t)
                ++pos;
            list->insert(pos, watch);
            times.insert(pos, t);
        }
    }
    // The oldest entries sit in front, so the cut falls there: with 12 addresses and a limit of 10
    // the first two go. A limit of 0 means no cut.
    if (presenceMax != 0 && list->size() > presenceMax)
        list->remove(0, list->size() - presenceMax);
}
