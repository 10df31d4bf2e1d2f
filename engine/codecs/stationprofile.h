// The station record, the phonebook CSV reader and writer, and the XML server-list reader.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// Everything needed to connect to one remote site. Texts are NUL-terminated bytes (no
// character-set conversion) in fixed buffers; a text too long for its buffer is stored empty,
// never cut. Zero-initialise with StationProfile p {}.
struct StationProfile
{
    char folder[256]; // phonebook folder
    char stationName[256]; // display name, the key stations are found by
    char server[1024]; // "host:port"; ":port" alone waits as a server
    char user[256]; // SIP user; "Default user" means the default SIP account
    char password[256]; // never traced
    char mount[256]; // Icecast mount point; for XML server lists the "connected-to" text
    char description[256];
    char streamTitle[256];
    char sdpAttributes[256]; // extra SDP lines of an XML server profile; not in CSV files
    char secureSeed[256]; // seed of the secure (SC-) protocols
    std::int32_t protocol; // ProtocolId
    std::uint8_t global; // 1 = uses the global RTP/UDP settings
    std::uint8_t reservedFlag; // not stored in files
    std::uint8_t sendPassword;
    std::uint8_t filterOnPassword;
    std::int32_t jitterWord; // low 16 bits unsigned: extra jitter ms; high 16 signed: dynamic
    std::int32_t bitRate; // bit/s
    std::uint8_t compMode; // 0 none, 1 Mayah, 2 Prodys, 3 Comrex
    std::uint8_t compCodec; // 0 to 3
    std::int32_t compBitRate; // bit/s
    std::uint8_t encoder; // send CodecId; 255 = none
    std::uint8_t mode; // send channel count
    std::int32_t sampleRate; // Hz
    std::uint8_t reqCodec; // CodecId asked of the remote side; 255 = none
    std::uint8_t reqChannels; // 1 or 2
    std::int32_t reqBitRate; // bit/s
    std::int32_t reqSampleRate; // Hz
    char stunServer[256]; // "host:port"
    std::uint8_t answerMode; // 255 = answer in the caller's format; 0 = force the own format
    std::uint8_t qos; // traffic class of the station's UDP sockets
    std::uint8_t frames; // codec frames per packet, 0 = default
    std::int32_t locked; // 1 = the station chooser disables editing
    std::int32_t videoResolution; // width in the high 16 bits, height in the low; 0 = default
    std::int32_t videoBitRate; // kbit/s
    std::int32_t videoFFInterval; // ms, 0 = default
    std::int32_t videoFrameRate; // frames per second, 0 = default
    std::int32_t ptime; // ms, 0 = default
    std::int32_t pushToTalk; // 0 off, 1 on, 2 microphone mute
    std::uint8_t autoRecord;
    std::int32_t opusCbr; // 1 = Opus at constant bit rate
    std::uint8_t clearMode;
    char streamIcon[256]; // rooms station
    char recordingName[256]; // rooms station
    std::uint8_t hidden; // 1 = not shown in the station list
    char startTime[32]; // rooms schedule start text
    char duration[32]; // rooms schedule duration text
    char hostCode[64];
    char eventCode[32];
    char webCode[256];
    std::uint8_t redial;
    std::uint8_t dialPad;
};

// The most stations one call of a reader returns; rows after the 4096th are not read.
inline constexpr int kMaxStations = 4096;

// --- CSV phonebooks ---------------------------------------------------------------------------
//
// Format: bytes; lines end at CR, LF or NUL, and one CR or LF directly after belongs to the same
// line end. The first line is the header (up to 64 column names, matched without regard to
// case; fewer than 4 known names, or an empty first line, give no stations). Each following
// line is one station; blank lines are skipped. Fields are separated by commas. A quoted field
// follows RFC 4180 (a doubled quote is a quote; it may hold commas and line ends) and, when it
// is not well-formed RFC 4180, the older rule: leading quotes are skipped, the text runs to the
// next quote or the end of the line, and the quotes and one separator after it are skipped. In
// an unquoted field quotes are dropped. A comma at the very end of a line adds no empty field.
// A line longer than 65536 bytes is cut there and the rest read as the next line.
//
// The readers share one table of kMaxStations slots and one of pointers: a result is valid
// until the next call of either reader. Callers copy what they keep. One thread at a time.
// Level-4 trace lines show each station line without its "Password" values.

// Reads a phonebook text of len bytes (the text is not changed). edition selects the codec
// names ("Encoder", "req codec"; callers pass 41) and lockedDefault is the "Locked" value of
// stations without that column. Stores the number of stations in *count (when count is not
// null) and returns the pointer table; entries 0 to count - 1 point to the records. A null
// text or a len of 0 or less gives no stations.
StationProfile **ParseStationList(
    const char *text, int len, int *count, int edition, int lockedDefault);

// Parses len bytes of text into the shared slots and pointer table and returns the number of
// stations. Reads nothing at or after text[len].
int GetServerList(const char *text, int len, int edition, int lockedDefault);

// The same reader into records of the caller's (no shared state; any thread).
std::vector<StationProfile> ReadStationsFromCSV(
    const char *text, int len, int edition, int lockedDefault);

// Appends the header line and one line per station to out. kind selects the columns (33, 34,
// 41, 42: 45 columns; 39: 41 columns with the rooms fields; any other: 44, without
// "Hostcode"); every line ends with "\n\r". Texts holding a comma, a quote, CR or LF are quoted
// with inner quotes doubled (RFC 4180); the always-quoted columns are quoted in any case. An
// encoder or requested codec outside 0 to 34 is written empty and so reads back as 255. Null
// entries of stations are skipped.
void WriteStationsToCSV(
    int kind, const StationProfile *const *stations, int count, QByteArray &out);

// --- XML server lists -------------------------------------------------------------------------

// One <profile> of an XML server list.
struct SRProfile
{
    char name[256];
    char sdpAttributes[1024]; // the "a=ebuacip" and "a=proaudio" lines, each ended by "\n"
    std::uint8_t codec; // CodecId
    std::int32_t bitRate;
    std::int32_t sampleRate;
    std::uint8_t channels;
    std::int32_t ptime;
    std::int32_t cbr;
};

// One <filter> of a filter list: its name and the values of its <option> tags.
struct SRFilter
{
    char name[256];
    std::int32_t optionCount;
    const char *const *options; // optionCount NUL-terminated texts
};

// Reads an XML server list into the shared slots (as ParseStationList; the edition is not
// used): one SIP station per user agent that references a profile with a usable SDP.
StationProfile **SRParseStationList(
    const char *text, int len, int *count, int edition, int lockedDefault);

// Parses len bytes of XML server list into the shared slots; returns the number of stations.
int SRGetServerList(const char *text, int len, int lockedDefault);

// Reads one SDP text (NUL-terminated) into the profile's codec, rates, channels, ptime, cbr
// and attribute lines. Returns 0, or -1 when the first rtpmap names no codec it knows (the
// profile's fields are then unspecified). A null profile or text returns -1.
int FillProfileFromSDP(SRProfile *profile, const char *sdp);

// Reads the filters of len bytes of text (its last byte is not read, as the callers pass a
// text with its NUL). *filters (when not null) gets a table of the filters followed by one
// entry with an empty name, or null when there is none. Returns the number of filters. The
// table belongs to the function and lives until the next call.
int ParseSRFilters(const char *text, int len, const SRFilter **filters);
