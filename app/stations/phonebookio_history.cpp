// The call-history book and the last-used stamps of the stations.
#include <QDateTime>
#include <QLocale>
#include <QSettings>

#include "app/controller/clivelib.h"
#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "engine/codecs/initlive.h"

using tk::stations::fieldText;

namespace tk::stations {

// The offset is fixed explicitly so that the ISO text carries it, for example "+02:00" at the end.
// The stamp then means the same moment after the time zone changes.
QString storedStamp(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QString shownStamp(const QDateTime &when)
{
    return QLocale().toString(when.toLocalTime(), QLocale::ShortFormat);
}

// Reads ISO text first, as storedStamp writes it, then the short format of the current locale.
// Text that fits neither gives an invalid time, which callers must check.
QDateTime readStamp(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (t.isValid())
        return t;
    const QLocale locale;
    t = locale.toDateTime(text, QLocale::ShortFormat);
    if (!t.isValid())
        return t;
    // Older stamps: a two-digit year is read into the 1900s; it belongs to the century that
    // puts it closest to now.
    const QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) {
        const QDateTime now = QDateTime::currentDateTime();
        // With now in 2030, "24" is read as 1924 and moves to 2024, since 2124 would lie beyond
        // 2080. "95" stays 1995, because 2095 is already more than 50 years ahead.
        while (t.addYears(100) <= now.addYears(50))
            t = t.addYears(100);
    }
    return t;
}

} // namespace tk::stations

using tk::stations::readStamp;
using tk::stations::shownStamp;
using tk::stations::storedStamp;

// Unreadable text is still kept for display, but with time 0, which getSubscriptionsList takes as
// never used.
void PhoneBook::setLastAccess(const QString &text, int index)
{
    const QDateTime t = readStamp(text);
    setLastAccess(text, t.isValid() ? t.toMSecsSinceEpoch() : 0, index);
}

void PhoneBook::setLastAccess(const QString &text, qint64 ms, int index)
{
    if (!hasEntry(index))
        return;
    lastAccessText[static_cast<size_t>(index)] = text;
    // Empty text forces the time to 0, so the two parallel arrays cannot disagree about whether a
    // stamp exists.
    lastAccessMs[static_cast<size_t>(index)] = text.isEmpty() ? 0 : ms;
}

namespace {

const QString kLastUsedGroup = QStringLiteral("LastUsed");

// Who a connection went to, or who a station's Server names: the user part (before "@") and
// the host without port, scheme and parameters, in lower case.
struct Party
{
    QString user;
    QString host;
    bool isEmpty() const { return user.isEmpty() && host.isEmpty(); }
};

// Reduces an address to comparable parts: "SIP:Studio@Host:5060;x=y" gives user "studio" and host
// "host". Text without "@" lands wholly in host, and sameParty relies on that.
Party partyOf(QString text)
{
    text = text.trimmed().toLower();
    if (text.startsWith(QLatin1String("sips:")))
        text = text.mid(5);
    else if (text.startsWith(QLatin1String("sip:")))
        text = text.mid(4);
    text = text.section(QLatin1Char(';'), 0, 0);
    Party p;
    const int at = text.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        p.user = text.left(at);
        text = text.mid(at + 1);
    }
    // Brackets hold an IPv6 address: "[::1]:80" gives "::1". Without brackets, only a single colon
    // is taken as the start of a port, so a bare "::1" stays whole.
    if (text.startsWith(QLatin1Char('['))) {
        p.host = text.mid(1, text.indexOf(QLatin1Char(']')) - 1);
    } else if (text.count(QLatin1Char(':')) == 1) {
        p.host = text.section(QLatin1Char(':'), 0, 0);
    } else {
        p.host = text;
    }
    return p;
}

// A SIP peer "user@host" is the station whose Server is that user (alone or at that host); an
// address peer is the station whose Server has that host and no user.
bool sameParty(const Party &peer, const Party &station)
{
    if (station.isEmpty())
        return false;
    if (!peer.user.isEmpty()) {
        if (!station.user.isEmpty())
            return station.user == peer.user
                && (station.host.isEmpty() || station.host == peer.host);
        // A Server that is only a user name, such as "studio", was parsed as a host, so that field
        // is compared with the peer's user.
        return station.host == peer.user;
    }
    return station.user.isEmpty() && station.host == peer.host;
}

int findParty(const PhoneBook *pb, const Party &peer)
{
    for (int i = 0; i < pb->count(); ++i)
        if (sameParty(peer, partyOf(fieldText(pb->profile(i)->server))))
            return i;
    return -1;
}

} // namespace

// Stamps the current station twice: in the book for display, and in the settings as ISO text, from
// which updatePhoneBookFromLastAccess restores it.
void phonebookIO::updateLastUsed()
{
    PhoneBook *pb = book(currentBook);
    if (!pb || !pb->hasEntry(currentIndex))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QString text = shownStamp(now);
    pb->setLastAccess(text, now.toMSecsSinceEpoch(), currentIndex);
    m_settings.setValue(
        kLastUsedGroup + QLatin1Char('/') + pb->profileNameKey(currentIndex), storedStamp(now));
    emit UpdateLastUsed(text);
}

// Adds the connection to the history book or refreshes its entry there. SIP, server and
// receive-only connections are matched to a station by the remote party; otherwise the station
// held by the engine is taken as it is and looked up by name.
void phonebookIO::SetCallHistory(initlive *il)
{
    PhoneBook *history = book(2);
    if (!il || !il->station || !history)
        return;
    StationProfile record {};
    int k = -1;
    const int protocol = il->protocol;
    const bool sip = protocol == 34 || protocol == 39 || protocol == 44;
    const bool server = m_controller && m_controller->serverMode.load();
    const bool receiveOnly = m_controller && m_controller->receiveOnly.load();
    if (sip || server || receiveOnly) {
        const Party peer = partyOf(m_lastConnected ? m_lastConnected() : QString());
        if (peer.isEmpty())
            return;
        const StationProfile *found = nullptr;
        for (int b = 0; b < bookCount && !found; ++b) {
            // The link book (1) and the history itself (2) are not searched, so the entry is built
            // from a station in one of the other books.
            if (b == 1 || b == 2)
                continue;
            const int i = findParty(books[b], peer);
            if (i >= 0)
                found = books[b]->profile(i);
        }
        // A party that matches no station leaves no history entry.
        if (!found)
            return;
        record = *found;
        // The copy takes over the format in use on this connection; the station in its own book
        // keeps its settings.
        record.encoder = static_cast<std::uint8_t>(il->codec);
        record.mode = static_cast<std::uint8_t>(il->channels);
        record.sampleRate = il->sampleRate;
        record.bitRate = il->bitRate;
        record.jitterWord = il->jitterBuffer;
        const QString recordServer = fieldText(record.server);
        // The same Server, compared without regard to case, reuses its entry, so repeated calls do
        // not fill the history.
        for (int i = 0; i < history->count() && k < 0; ++i)
            if (fieldText(history->profile(i)->server).compare(recordServer, Qt::CaseInsensitive)
                == 0)
                k = i;
    } else {
        record = *il->station;
        k = history->FindProfile(fieldText(record.stationName));
    }
    if (k >= 0) {
        history->ReplaceProfile(k, record);
    } else {
        // Room is made before adding, so the history does not grow past kMaxHistory; entry 0 is
        // the one that goes.
        if (history->count() >= kMaxHistory)
            history->RemoveProfile(0);
        k = history->AddProfile(&record);
    }
    WritePhonebook(2);
    const QDateTime now = QDateTime::currentDateTime();
    history->setLastAccess(shownStamp(now), now.toMSecsSinceEpoch(), k);
    m_settings.setValue(
        kLastUsedGroup + QLatin1Char('/') + history->profileNameKey(k), storedStamp(now));
}

// Brings the stored stamps into the loaded books and drops settings of stations that no book
// holds. The books must be loaded first, or their stamps would be removed as orphans.
void phonebookIO::updatePhoneBookFromLastAccess()
{
    auto anyStationNamed = [this](const QString &name) {
        for (int b = 0; b < bookCount; ++b)
            if (books[b]->FindProfile(name) >= 0)
                return true;
        return false;
    };

    m_settings.beginGroup(QStringLiteral("LastAccessEn"));
    for (const QString &key : m_settings.childKeys())
        if (!anyStationNamed(key))
            m_settings.remove(key);
    // The group must be closed before the next one opens, since QSettings nests groups and would
    // look for the second inside the first.
    m_settings.endGroup();

    m_settings.beginGroup(kLastUsedGroup);
    for (const QString &name : m_settings.childKeys()) {
        const QString value = m_settings.value(name).toString();
        const QDateTime t = readStamp(value);
        bool found = false;
        // There is no early exit: every book with a station of this name gets the stamp.
        for (int b = 0; b < bookCount; ++b) {
            const int i = books[b]->FindProfile(name);
            if (i < 0)
                continue;
            found = true;
            if (t.isValid())
                books[b]->setLastAccess(shownStamp(t), t.toMSecsSinceEpoch(), i);
            else
                books[b]->setLastAccess(QString(), 0, i);
        }
        // An unreadable value of a known station clears the shown stamp, but the setting itself
        // stays as it was.
        if (!found)
            m_settings.remove(name);
        else if (t.isValid() && QDateTime::fromString(value, Qt::ISODate) != t)
            m_settings.setValue(name, storedStamp(t)); // older locale text: stored as ISO now
    }
    m_settings.endGroup();
}
