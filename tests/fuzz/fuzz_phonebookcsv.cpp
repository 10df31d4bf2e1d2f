// Fuzz harness: any bytes as a phonebook CSV, an XML server list and a filter list. The readers
// must stay in bounds, keep every field in its range, and the CSV writer and reader must settle
// on one text after a few rounds.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/stationprofile.h"

namespace {

template <size_t N> void checkText(const char (&field)[N])
{
    if (std::memchr(field, 0, N) == nullptr)
        std::abort();
}

// fromCsv: the CSV reader's value ranges; the XML reader takes channels and codec from SDP.
void checkStation(const StationProfile &s, bool fromCsv = true)
{
    checkText(s.folder);
    checkText(s.stationName);
    checkText(s.server);
    checkText(s.user);
    checkText(s.password);
    checkText(s.mount);
    checkText(s.description);
    checkText(s.streamTitle);
    checkText(s.sdpAttributes);
    checkText(s.secureSeed);
    checkText(s.stunServer);
    checkText(s.streamIcon);
    checkText(s.recordingName);
    checkText(s.startTime);
    checkText(s.duration);
    checkText(s.hostCode);
    checkText(s.eventCode);
    checkText(s.webCode);
    if (fromCsv && s.mode > 16)
        std::abort();
    if (s.frames > 4 || s.reqChannels > 2 || s.compMode > 3 || s.compCodec > 3)
        std::abort();
    if (s.encoder >= kCodecCount && s.encoder != kNoCodec)
        std::abort();
    if (s.reqCodec >= kCodecCount && s.reqCodec != kNoCodec)
        std::abort();
    if (s.answerMode != 0 && s.answerMode != 255)
        std::abort();
    if (s.pushToTalk < 0 || s.pushToTalk > 2)
        std::abort();
    const int v = s.videoBitRate;
    if (v != 0 && v != 256 && v != 512 && v != 1000 && v != 2000 && v != 4000)
        std::abort();
}

QByteArray write(const std::vector<StationProfile> &stations)
{
    std::vector<const StationProfile *> pointers;
    for (const StationProfile &s : stations)
        pointers.push_back(&s);
    QByteArray out;
    WriteStationsToCSV(41, pointers.data(), static_cast<int>(pointers.size()), out);
    return out;
}

std::vector<StationProfile> read(const QByteArray &text)
{
    return ReadStationsFromCSV(text.constData(), static_cast<int>(text.size()), 41, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // An exact-size heap copy: a read past the length is an error the sanitizer sees.
    std::vector<char> text(data, data + size);
    const int len = static_cast<int>(size);

    int count = -1;
    StationProfile **table = ParseStationList(text.data(), len, &count, 41, 1);
    if (count < 0 || count > kMaxStations)
        std::abort();
    for (int i = 0; i < count; ++i) {
        if (!table[i])
            std::abort();
        checkStation(*table[i]);
    }
    if (count < kMaxStations && table[count] != nullptr)
        std::abort();

    // The reader into the caller's records gives the same stations.
    const std::vector<StationProfile> stations = ReadStationsFromCSV(text.data(), len, 41, 1);
    if (static_cast<int>(stations.size()) != count)
        std::abort();
    for (int i = 0; i < count; ++i)
        if (std::memcmp(&stations[static_cast<size_t>(i)], table[i], sizeof(StationProfile)) != 0)
            std::abort();

    // Written and read back, the stations are all there, and the text settles: defaults of
    // empty values apply once, and negative bit rates (multiplied as kbit/s on each reading)
    // saturate within five rounds.
    QByteArray previous = write(stations);
    bool settled = false;
    for (int round = 0; round < 6 && !settled; ++round) {
        const std::vector<StationProfile> back = read(previous);
        if (back.size() != stations.size())
            std::abort();
        for (const StationProfile &s : back)
            checkStation(s);
        const QByteArray next = write(back);
        settled = next == previous;
        previous = next;
    }
    if (!settled)
        std::abort();

    table = SRParseStationList(text.data(), len, &count, 41, 0);
    if (count < 0 || count > kMaxStations)
        std::abort();
    for (int i = 0; i < count; ++i) {
        if (!table[i])
            std::abort();
        checkStation(*table[i], false);
    }

    const SRFilter *filters = nullptr;
    const int n = ParseSRFilters(text.data(), len, &filters);
    if (n < 0 || (n == 0) != (filters == nullptr))
        std::abort();
    for (int i = 0; i < n; ++i) {
        checkText(filters[i].name);
        for (int k = 0; k < filters[i].optionCount; ++k)
            if (!filters[i].options || !filters[i].options[k])
                std::abort();
    }
    if (n > 0 && (filters[n].name[0] != '\0' || filters[n].optionCount != 0))
        std::abort();

    SRProfile profile {};
    text.push_back('\0');
    FillProfileFromSDP(&profile, text.data());
    checkText(profile.name);
    checkText(profile.sdpAttributes);
    return 0;
}
