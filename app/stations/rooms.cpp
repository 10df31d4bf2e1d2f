#include "app/stations/rooms.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "engine/codecs/codectables.h"

namespace tk::stations {

namespace {

    constexpr int kAlwaysOpen = 65535;

    StationProfile roomDefaults()
    {
        StationProfile s {};
        s.protocol = Protocol::Rooms;
        s.encoder = 12;
        s.mode = 1;
        s.sampleRate = 48000;
        s.bitRate = 252000;
        s.reqCodec = kNoCodec;
        s.answerMode = 255;
        s.qos = 128;
        s.frames = 1;
        return s;
    }

    // Texts of at most limit bytes; a longer one leaves the field empty.
    template <std::size_t N>
    void setLimited(char (&field)[N], const QString &text, std::size_t limit)
    {
        setFieldText(field, std::min(N, limit + 1), text);
    }

    void applySchedule(
        StationProfile &s, const QJsonObject &room, bool alwaysOpen, const QDateTime &now)
    {
        const QString zone = room.value(QLatin1String("timezone")).toString();
        const QJsonArray entries = room.value(QLatin1String("scheduled")).toArray();
        for (const QJsonValue &v : entries) {
            const QJsonObject e = v.toObject();
            const QString text
                = QStringLiteral("%1T%2%3").arg(e.value(QLatin1String("date")).toString(),
                    e.value(QLatin1String("time")).toString(), zone);
            const QDateTime start = QDateTime::fromString(text, Qt::ISODate);
            QDateTime end = start;
            setFieldText(s.startTime, text);
            if (!alwaysOpen && e.contains(QLatin1String("days"))) {
                const int days = e.value(QLatin1String("days")).toInt();
                setFieldText(s.duration, QString::number(days));
                end = start.addDays(days);
            }
            if (e.contains(QLatin1String("channels"))) {
                // One or two channels; anything else is mono.
                s.mode = e.value(QLatin1String("channels")).toInt(1) == 2 ? 2 : 1;
                if (s.mode == 2)
                    s.bitRate = 492000;
            }
            if (start.isValid() && end.isValid() && start <= now && now <= end)
                break;
        }
    }

} // namespace

std::optional<std::vector<StationProfile>> roomStationsFromJson(
    const QByteArray &data, const QDateTime &now)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (data.isEmpty() || error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue rooms = doc.object().value(QLatin1String("rooms"));
    if (!rooms.isArray())
        return std::nullopt;
    std::vector<StationProfile> out;
    for (const QJsonValue &v : rooms.toArray()) {
        const QJsonObject room = v.toObject();
        if (!room.value(QLatin1String("name")).isString())
            continue;
        StationProfile s = roomDefaults();
        const QString name = room.value(QLatin1String("name")).toString();
        const QString code = room.value(QLatin1String("code")).toString();
        setLimited(s.stationName, name + QLatin1Char('-') + code, 255);
        setLimited(s.recordingName, QStringLiteral("Rec %1").arg(name), 255);
        setLimited(s.secureSeed, code, 255);
        setLimited(s.hostCode, room.value(QLatin1String("admincode")).toString(), 63);
        if (room.contains(QLatin1String("server"))) {
            const QString server
                = QStringLiteral("%1:%2").arg(room.value(QLatin1String("server")).toString(),
                    QString::number(room.value(QLatin1String("port")).toInt()));
            setFieldText(s.server, 256, server);
        }
        setLimited(s.streamIcon, room.value(QLatin1String("image")).toString(), 255);
        if (room.contains(QLatin1String("jitter"))) {
            const QJsonValue j = room.value(QLatin1String("jitter"));
            const int ms = j.isDouble() ? j.toInt(150) : 150;
            s.jitterWord = ms >= 0 && ms <= 65535 ? ms : 150;
        }
        const QJsonValue hidden = room.value(QLatin1String("hidden"));
        s.hidden = hidden.isString() && hidden.toString() != QLatin1String("no") ? 1 : 0;
        const bool alwaysOpen = room.value(QLatin1String("days")).toInt() == kAlwaysOpen;
        if (alwaysOpen)
            setFieldText(s.duration, QStringLiteral("sub"));
        if (room.contains(QLatin1String("timezone")) && room.contains(QLatin1String("scheduled")))
            applySchedule(s, room, alwaysOpen, now);
        out.push_back(s);
    }
    return out;
}

bool isReservedRoomsBookName(const QString &name)
{
    static const char *const reserved[] = { "local.csv", "URI.csv", "History.csv" };
    for (const char *r : reserved)
        if (name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
            return true;
    return name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.'));
}

} // namespace tk::stations

void phonebookIO::writephonebookfromjson(
    QByteArray data, QString name, bool all, const QString &url)
{
    if (tk::stations::isReservedRoomsBookName(name)) {
        qWarning() << "Rooms list not stored: the name is not allowed for a rooms book:" << name;
        return;
    }
    const QDateTime now = m_roomsClock ? m_roomsClock() : QDateTime::currentDateTimeUtc();
    // The document is read whole before the book changes.
    const auto stations = tk::stations::roomStationsFromJson(data, now);
    if (!stations || stations->empty())
        return;
    int rb = -1;
    for (int i = 1; i < bookCount; ++i)
        if (books[i]->fileName == name)
            rb = i;
    if (rb < 0) {
        if (bookCount >= kMaxBooks) {
            qWarning() << "Phonebook table full, rooms list not stored:" << name;
            return;
        }
        rb = bookCount;
        books[bookCount++] = new PhoneBook(name, url, QString());
        books[bookCount] = nullptr;
    }
    PhoneBook *pb = books[rb];
    const QString currentName = tk::stations::fieldText(currentProfile.stationName);
    const bool currentHere = currentBook == rb;
    if (all)
        pb->EmptyPhonebook();
    for (StationProfile s : *stations) {
        const int found = all ? -1 : pb->FindProfile(tk::stations::fieldText(s.stationName));
        if (found < 0) {
            if (pb->isFull())
                continue;
            pb->AddProfile(&s);
            continue;
        }
        pb->ReplaceProfile(found, s);
        StationProfile *stored = pb->profile(found);
        if (stored->hostCode[0] != '\0' && stored->hidden == 1)
            stored->hidden = 0;
        if (currentHere && currentIndex == found)
            SetProfile(rb, found);
    }
    // After a full list the current station is found again by its name; gone from the
    // service, the default station takes its place.
    if (all && currentHere) {
        const int again = pb->FindProfile(currentName);
        SetProfile(again >= 0 ? rb : 0, again >= 0 ? again : 0);
    }
    if (pb->count() == 0)
        return;
    WriteRoomsbook(rb);
    emit InitPhoneBookList(false);
    m_settings.setValue(
        QStringLiteral("Phonebooks/") + name, m_cipher.encrypt ? m_cipher.encrypt(url) : QString());
}
