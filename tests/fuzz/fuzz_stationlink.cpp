// Fuzz harness: any text as a station link and as a room link, parsed alone and handed to a
// loaded phonebook store. Stations from links keep their fields in range, a stored link
// station is always followed by the question, and the web-links book stays bounded.
#include <QByteArray>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/stations/phonebookio.h"
#include "app/stations/stationtext.h"
#include "app/stations/stationuri.h"
#include "engine/codecs/codectables.h"

namespace {

template <size_t N> void checkText(const char (&field)[N])
{
    if (std::memchr(field, 0, N) == nullptr)
        std::abort();
}

void checkStation(const StationProfile &s)
{
    checkText(s.stationName);
    checkText(s.server);
    checkText(s.user);
    checkText(s.password);
    checkText(s.secureSeed);
    if (s.encoder >= kCodecCount
        || GetEncoderCapabilities(s.encoder, kMainEdition)->channels[0] == 0)
        std::abort();
    if (s.mode != 1 && s.mode != 2)
        std::abort();
    if (s.sampleRate != 48000 && s.sampleRate != 44100)
        std::abort();
    if (s.jitterWord < 0 || s.jitterWord > 65535)
        std::abort();
    const QString server = tk::stations::fieldText(s.server);
    if (server.isEmpty() || server.size() > tk::stations::kMaxLinkAddress)
        std::abort();
}

struct Store
{
    Store()
    {
        settings = std::make_unique<QSettings>(dir.filePath("fuzz.tkup"), QSettings::IniFormat);
        phonebookIO::Cipher c;
        c.encrypt = [](const QString &t) { return QString::fromLatin1(t.toUtf8().toBase64()); };
        c.decrypt = [](const QString &t) {
            return QString::fromUtf8(QByteArray::fromBase64(t.toLatin1()));
        };
        store = std::make_unique<phonebookIO>(*settings, c);
        store->LoadAllPhonebooks();
        QObject::connect(store.get(), &phonebookIO::AskToCall, [this] { ++asked; });
        QObject::connect(
            store.get(), &phonebookIO::AskToReplaceStation, [this] { ++replaceAsked; });
    }
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<phonebookIO> store;
    int asked = 0;
    int replaceAsked = 0;
};

Store &store()
{
    static int argc = 1;
    static char name[] = "fuzz_stationlink";
    static char *argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    static Store s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const tk::stations::StationLink link = tk::stations::parseStationLink(text);
    if (link.status == tk::stations::StationLink::Ok)
        checkStation(link.station);
    const tk::stations::RoomLink room = tk::stations::parseRoomLink(text);
    if (!room.stationName().contains(QLatin1Char('-')))
        std::abort();

    Store &s = store();
    const int askedBefore = s.asked;
    const int replaceBefore = s.replaceAsked;
    const bool connect = s.store->AddStationFromURI(text);
    if (connect && (link.status != tk::stations::StationLink::Ok || !link.connect))
        std::abort();
    // Stored: asked once. Waiting for the replacement answer: not yet, and the answer asks.
    if (s.replaceAsked != replaceBefore) {
        if (s.asked != askedBefore)
            std::abort();
        s.store->confirmLinkStation(size % 2 == 0);
    }
    if (connect && s.asked != askedBefore + 1)
        std::abort();
    PhoneBook *links = s.store->book(1);
    if (!links)
        std::abort();
    for (int i = 0; i < links->count(); ++i)
        checkStation(*links->profile(i));
    if (links->count() > 32) {
        s.store->SetProfile(0, 0);
        links->EmptyPhonebook();
    }
    s.store->addRoom(text);
    return 0;
}
