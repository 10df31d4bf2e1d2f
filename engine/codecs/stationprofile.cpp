// Phonebook CSV reader and writer, XML server-list and filter readers.
#include "engine/codecs/stationprofile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "engine/codecs/codectables.h"
#include "foundation/log/tracelog.h"

namespace {

// readRecord cuts a record after this many bytes and reads the remainder as a further record, so a
// quoted text that is not closed can swallow at most this much.
constexpr int kMaxLineBytes = 65536;
// Stations the CSV reader into the caller's records makes room for before it reads.
constexpr qsizetype kReservedStations = 256;
// Header fields past this count are not mapped to a column, and parseCsv then ignores the values
// standing in those positions of the later lines.
constexpr int kMaxHeaderFields = 64;

// The reader's column names, in the order of the enum below.
enum Column : int {
    // The enumerators index kColumnNames, so a new one needs its name at the same position there,
    // and a case in both applyField and appendValue.
    ColProfile,
    ColServer,
    ColUser,
    ColPassword,
    ColMount,
    ColDescription,
    ColProtocol,
    ColEncoder,
    ColMode,
    ColBitrate,
    ColGlobal,
    ColSendPassword,
    ColFilterOnPassword,
    ColExtraJitter,
    ColCompMode,
    ColCompCodec,
    ColCompBitrate,
    ColQos,
    ColFlow,
    ColSampleRate,
    ColStreamTitle,
    ColReqCodec,
    ColReqBitrate,
    ColReqChannels,
    ColReqSampleRate,
    ColStunServer,
    ColAnswerMode,
    ColFrames,
    ColFolder,
    ColLocked,
    ColDynamicJitter,
    ColVideoResolution,
    ColVideoBitrate,
    ColPtime,
    ColSecureSeed,
    ColVideoFFInterval,
    ColVideoFramerate,
    ColPushToTalk,
    ColAutoRecord,
    ColOpusCbr,
    ColUnused,
    ColClearMode,
    ColRedial,
    ColStreamIcon,
    ColRecName,
    ColHidden,
    ColStartTime,
    ColDuration,
    ColHostcode,
    ColDialpad,
    ColEventcode,
    ColStudiocode,
    ColWebcode,
    ColumnCount,
    ColUnknown = -1,
};

// The reader matches header fields against these names without regard to case; the writer puts
// them out as they stand here. Their order must follow the enum, not the order of columns in a
// file.
constexpr const char *kColumnNames[ColumnCount] = { "profile", "Server", "User", "Password",
    "Mount", "Description", "Protocol", "Encoder", "Mode", "Bitrate", "Global RTP/UDP",
    "Send Password", "Filter on Password", "Extra jitter buffer", "Comp mode", "Comp Codec",
    "Comp bitrate", "QOS", "Flow", "Sample-rate", "Stream Title", "req codec", "req bitrate",
    "req channels", "req sample-rate", "STUN server", "Answer mode", "Frames", "Folder", "Locked",
    "Dynamic jitter buffer", "Video resolution", "Video bitrate", "ptime", "Secure Seed",
    "Video FF interval", "Video Framerate", "Pushtotalk", "AutoRecord", "opus cbr", "unused",
    "ClearMode", "Redial", "StreamIcon", "RecName", "Hidden", "StartTime", "Duration", "Hostcode",
    "Dialpad", "Eventcode", "Studiocode", "Webcode" };

// Writer column sets.
constexpr Column kColumns45[] = { ColProfile, ColServer, ColUser, ColPassword, ColMount,
    ColDescription, ColProtocol, ColEncoder, ColMode, ColBitrate, ColGlobal, ColSendPassword,
    ColFilterOnPassword, ColExtraJitter, ColCompMode, ColCompCodec, ColCompBitrate, ColQos, ColFlow,
    ColSampleRate, ColStreamTitle, ColReqCodec, ColReqBitrate, ColReqChannels, ColReqSampleRate,
    ColStunServer, ColAnswerMode, ColFrames, ColFolder, ColLocked, ColDynamicJitter,
    ColVideoResolution, ColVideoBitrate, ColPtime, ColSecureSeed, ColHostcode, ColVideoFFInterval,
    ColVideoFramerate, ColPushToTalk, ColAutoRecord, ColOpusCbr, ColUnused, ColClearMode, ColRedial,
    ColDialpad };

// The same columns as kColumns45 without ColHostcode. As in the other sets, the profile name
// stands before the description and the extra jitter before the dynamic jitter, because applyField
// depends on that order when the text is read back.
constexpr Column kColumns44[] = { ColProfile, ColServer, ColUser, ColPassword, ColMount,
    ColDescription, ColProtocol, ColEncoder, ColMode, ColBitrate, ColGlobal, ColSendPassword,
    ColFilterOnPassword, ColExtraJitter, ColCompMode, ColCompCodec, ColCompBitrate, ColQos, ColFlow,
    ColSampleRate, ColStreamTitle, ColReqCodec, ColReqBitrate, ColReqChannels, ColReqSampleRate,
    ColStunServer, ColAnswerMode, ColFrames, ColFolder, ColLocked, ColDynamicJitter,
    ColVideoResolution, ColVideoBitrate, ColPtime, ColSecureSeed, ColVideoFFInterval,
    ColVideoFramerate, ColPushToTalk, ColAutoRecord, ColOpusCbr, ColUnused, ColClearMode, ColRedial,
    ColDialpad };

// Leaves out the Comp, req and Flow columns and Dialpad, and adds the icon, recording, hidden,
// start time, duration and host code columns.
constexpr Column kColumns39[] = { ColProfile, ColServer, ColUser, ColPassword, ColMount,
    ColDescription, ColProtocol, ColEncoder, ColMode, ColBitrate, ColGlobal, ColSendPassword,
    ColFilterOnPassword, ColExtraJitter, ColQos, ColSampleRate, ColStreamTitle, ColStunServer,
    ColAnswerMode, ColFrames, ColFolder, ColLocked, ColDynamicJitter, ColVideoResolution,
    ColVideoBitrate, ColPtime, ColSecureSeed, ColVideoFFInterval, ColVideoFramerate, ColPushToTalk,
    ColAutoRecord, ColOpusCbr, ColUnused, ColClearMode, ColRedial, ColStreamIcon, ColRecName,
    ColHidden, ColStartTime, ColDuration, ColHostcode };

// A column added to or dropped from a set by accident stops the build here rather than changing
// the exported format.
static_assert(std::size(kColumns45) == 45);
static_assert(std::size(kColumns44) == 44);
// The number in this name is the kind that selects the set in WriteStationsToCSV, not its length,
// which is 41.
static_assert(std::size(kColumns39) == 41);

// Several keywords may share an id, so order matters in the table below: "nacip" and "sip" both
// read as 34, and 34 is written as "nacip".
struct ProtocolKeyword
{
    const char *keyword;
    int id;
};

// Reader keywords; the first keyword of an id is also what the writer writes.
constexpr ProtocolKeyword kProtocolKeywords[]
    = { { "icecast", 0 }, { "shoutcast", 2 }, { "rtp", 32 }, { "nacip", 34 }, { "sip", 34 },
          { "mc-rcv", 35 }, { "mc-src", 36 }, { "sc-rtp", 38 }, { "avsip", 39 }, { "avrtp", 40 },
          { "sc-avrtp", 41 }, { "srt-tx", 42 }, { "srt-rx", 43 }, { "sc-sip", 44 },
          { "sc-nacip", 44 }, { "webtcp", 45 }, { "webclient", 46 }, { "rooms", 47 } };

// --- small text helpers -----------------------------------------------------------------------

bool isLineEnd(char c)
{
    // A NUL counts as a line end too, so text with NULs in it splits into records there instead of
    // carrying them into a value.
    return c == '\r' || c == '\n' || c == '\0';
}

bool isDigit(char c)
{
    // Plain comparisons accept any char value, negative ones included, and do not depend on the
    // locale.
    return c >= '0' && c <= '9';
}

// Compares the whole text and folds ASCII letters only. Nothing is trimmed, so "yes " with a
// trailing blank does not equal "yes".
bool equalsNoCase(const QByteArray &a, const char *b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

// Copies a text into a fixed field when it fits with its NUL (at most maxLen bytes); a longer
// one leaves the field empty.
template <size_t N> void setText(char (&field)[N], const QByteArray &text, size_t maxLen = N - 1)
{
    const size_t n = static_cast<size_t>(text.size());
    // The second test holds even if a caller passes a maxLen larger than the field. A field of 32
    // chars takes up to 31 bytes; a text of 32 leaves it empty instead of cutting it to something
    // that looks valid.
    if (n > maxLen || n >= N) {
        field[0] = '\0';
        return;
    }
    std::memcpy(field, text.constData(), n);
    field[n] = '\0';
}

// strnlen stops at the field's size, so a field filled to its last byte without a NUL is still
// read within its bounds.
template <size_t N> QByteArray fieldText(const char (&field)[N])
{
    return QByteArray(field, static_cast<qsizetype>(strnlen(field, N)));
}

std::int32_t clampInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Leading decimal digits with an optional sign from position pos; no digits give 0. *end gets
// the position after the digits (pos when there are none). Saturates at the 32-bit limits.
std::int32_t leadingNumber(const char *s, qsizetype len, qsizetype pos = 0,
    qsizetype *end = nullptr, bool *hadDigits = nullptr)
{
    // The position moves past a sign before any digit is seen; if none follows, *end goes back to
    // pos, so a lone "-" counts as nothing read.
    qsizetype i = pos;
    bool negative = false;
    if (i < len && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const qsizetype digitsStart = i;
    std::int64_t v = 0;
    while (i < len && isDigit(s[i])) {
        // Once v reaches 2^40 further digits are skipped but still stepped over, so v stays far
        // from the 64-bit limit while *end lands behind the whole number. Such a value is beyond
        // 32 bits already and clamps: "-99999999999999" gives -2147483648.
        if (v < (std::int64_t(1) << 40))
            v = v * 10 + (s[i] - '0');
        ++i;
    }
    const bool digits = i > digitsStart;
    if (hadDigits)
        *hadDigits = digits;
    if (end)
        *end = digits ? i : pos;
    return digits ? clampInt32(negative ? -v : v) : 0;
}

std::int32_t leadingNumber(const QByteArray &s)
{
    return leadingNumber(s.constData(), s.size());
}

// A bit-rate column: below 1000 it counts in kbit/s.
std::int32_t bitRateValue(const QByteArray &s, std::int32_t emptyValue)
{
    // An empty cell takes the caller's value, while a text without digits counts as 0.
    if (s.isEmpty())
        return emptyValue;
    const std::int32_t n = leadingNumber(s);
    // "64" becomes 64000 and "999" becomes 999000, but "1000" and "64000" stay as they are. The
    // product is formed in 64 bits because a large negative number also falls below 1000.
    return n < 1000 ? clampInt32(std::int64_t(n) * 1000) : n;
}

// Anything but "yes" in any case, the empty text included, is 0.
std::uint8_t yesFlag(const QByteArray &s)
{
    return equalsNoCase(s, "yes") ? 1 : 0;
}

// --- CSV scanning -----------------------------------------------------------------------------

struct Field
{
    // The text after quotes have been resolved; the raw range below is kept apart for traceText,
    // which shows the field as written.
    QByteArray value;
    qsizetype rawStart = 0; // the field's bytes in the text, separator excluded
    qsizetype rawEnd = 0;
};

struct Record
{
    // fields[0] to fields[count - 1] are the line's; the ones after are kept from longer lines
    // before, so that reading a line reuses their room.
    std::vector<Field> fields;
    // Use this and not fields.size(), which can be larger after a longer line.
    size_t count = 0;
    qsizetype next = 0; // where the next line starts
    // Tells a blank line from one that holds just a comma: the latter has one field with an empty
    // value and does become a station in parseCsv.
    bool empty = true; // nothing before the line end
};

// The older rule for a field that begins with a quote (used when the field is not well-formed
// RFC 4180): leading quotes skipped; a comma next makes the field empty; otherwise the text up
// to the next quote or line end, then the quotes and exactly one separator are skipped.
qsizetype readLegacyQuoted(const char *t, qsizetype p, qsizetype limit, QByteArray &value)
{
    // Reached after readRfcQuoted has refused the field. Three quotes, a comma, an x and a line
    // end give an empty field here, with the x left for the next one.
    qsizetype q = p;
    while (q < limit && t[q] == '"')
        ++q;
    if (q < limit && t[q] == ',') {
        // resize(0) keeps the buffer for the next line, where clear() would give it up.
        value.resize(0);
        return q + 1;
    }
    const qsizetype s = q;
    // Commas are text here, so an opening quote without a closing one takes the remainder of the
    // line into this field.
    while (q < limit && t[q] != '"' && !isLineEnd(t[q]))
        ++q;
    value.resize(0);
    value.append(t + s, q - s);
    while (q < limit && t[q] == '"')
        ++q;
    // Whatever character follows the closing quotes is taken as the separator. A line end is left
    // in place, since readRecord needs it to end the record.
    if (q < limit && !isLineEnd(t[q]))
        ++q;
    return q;
}

// A quoted field as RFC 4180 has it: "" is a quote, line ends are text, and the closing quote
// is followed by a comma, a line end or the end. Returns the position after the field and its
// comma, or -1 when the field is not well-formed that way.
qsizetype readRfcQuoted(const char *t, qsizetype p, qsizetype limit, QByteArray &value)
{
    // On failure value may already hold part of the text; readLegacyQuoted empties it before it
    // starts over from the same position.
    value.resize(0);
    qsizetype q = p + 1;
    qsizetype run = q; // the text since the last quote, not yet in value
    while (q < limit) {
        const char c = t[q];
        if (c == '"') {
            value.append(t + run, q - run);
            // A doubled quote stands for one: the field "a ""b"" c" gives a "b" c. The text is
            // appended in runs between quotes rather than byte by byte.
            if (q + 1 < limit && t[q + 1] == '"') {
                value.append('"');
                q += 2;
                run = q;
                continue;
            }
            const qsizetype after = q + 1;
            // The line end is not stepped over, so readRecord's loop stops on it. The end of the
            // scanned range closes the field just as well.
            if (after >= limit || isLineEnd(t[after]))
                return after;
            if (t[after] == ',')
                return after + 1;
            return -1;
        }
        // A NUL is not allowed inside a quoted text, unlike CR and LF; the legacy rule then ends
        // the field at it.
        if (c == '\0')
            return -1;
        ++q;
    }
    // No closing quote before the limit.
    return -1;
}

// Reads one line (record) starting at pos into rec (whose field list keeps its room from the
// line before); never reads at or after len.
void readRecord(const char *t, qsizetype len, qsizetype pos, Record &rec)
{
    rec.count = 0;
    rec.empty = true;
    // Comparing the remaining length keeps pos + kMaxLineBytes from being formed beyond the text.
    const qsizetype limit = len - pos > kMaxLineBytes ? pos + kMaxLineBytes : len;
    qsizetype p = pos;
    // A comma at the end of a line adds no further field: "a,b," gives two. The writer ends its
    // lines with such a comma, and they read back with the count they were written with.
    while (p < limit && !isLineEnd(t[p])) {
        rec.empty = false;
        if (rec.count == rec.fields.size())
            rec.fields.emplace_back();
        // The reference holds only for this turn of the loop, as a later emplace_back may move the
        // list.
        Field &f = rec.fields[rec.count++];
        f.rawStart = p;
        if (t[p] == '"') {
            qsizetype next = readRfcQuoted(t, p, limit, f.value);
            // The strict rule goes first, so quoted commas and line ends survive in well-formed
            // text; the lenient one scans the same field again from its opening quote.
            if (next < 0)
                next = readLegacyQuoted(t, p, limit, f.value);
            f.rawEnd = next;
            p = next;
        } else {
            qsizetype q = p;
            bool quotes = false;
            // A field that does not begin with a quote ends at the next comma even if quotes
            // surround it. Quotes inside it are dropped below, so ab"c reads as abc.
            while (q < limit && t[q] != ',' && !isLineEnd(t[q])) {
                quotes = quotes || t[q] == '"';
                ++q;
            }
            f.value.resize(0);
            if (!quotes) {
                f.value.append(t + p, q - p);
            } else {
                for (qsizetype i = p; i < q; ++i)
                    if (t[i] != '"')
                        f.value.append(t[i]);
            }
            f.rawEnd = q;
            p = (q < limit && t[q] == ',') ? q + 1 : q;
        }
        // The quoted readers return the position behind the comma they consumed; the raw range
        // steps back over it. Unquoted fields already end before their comma.
        if (f.rawEnd > f.rawStart && t[f.rawEnd - 1] == ',' && p == f.rawEnd)
            --f.rawEnd;
    }
    // A line cut at its 65536th byte goes on as the next line; otherwise one line end (and one
    // CR or LF right after it) is consumed.
    if (p < len && p < limit && isLineEnd(t[p])) {
        ++p;
        // This makes CR LF one line end, and also the LF CR that WriteStationsToCSV puts out. Two
        // LFs in a row are taken together as well, which does no harm as blank lines are skipped
        // anyway.
        if (p < len && (t[p] == '\r' || t[p] == '\n'))
            ++p;
    }
    rec.next = p;
}

// The first matching name wins, and a header field with blanks around its name is unknown. Unknown
// columns keep their place in parseCsv's list so that the values behind them stay aligned.
Column columnOf(const QByteArray &name)
{
    for (int c = 0; c < ColumnCount; ++c) {
        if (equalsNoCase(name, kColumnNames[c]))
            return static_cast<Column>(c);
    }
    return ColUnknown;
}

// The line for the trace: the fields as they stand in the text, "Password" values left out and
// line ends inside quoted texts shown as blanks.
QByteArray traceText(const char *t, const Record &rec, const std::vector<Column> &columns)
{
    QByteArray out;
    for (size_t i = 0; i < rec.count; ++i) {
        if (i > 0)
            out.append(',');
        // Fields past the mapped header columns have no name to go by and are shown like those of
        // unknown columns.
        const Column c = i < columns.size() ? columns[i] : ColUnknown;
        // The comma has been written already, so the fields after the password keep their position
        // in the trace.
        if (c == ColPassword)
            continue;
        QByteArray raw(t + rec.fields[i].rawStart, rec.fields[i].rawEnd - rec.fields[i].rawStart);
        raw.replace('\r', ' ').replace('\n', ' ');
        out.append(raw);
    }
    return out;
}

void setDefaults(StationProfile &s, int lockedDefault)
{
    // Clears the whole record, so it has to run before the first applyField; a slot in the shared
    // table may still hold a station from an earlier list. What is set below is what a station
    // keeps when its line or header lacks the column.
    std::memset(&s, 0, sizeof s);
    // The low 16 bits hold the extra jitter and the high 16 bits the dynamic jitter, which starts
    // at 0 here.
    s.jitterWord = 100;
    s.reqCodec = kNoCodec;
    // The value that "symmetric" reads as.
    s.answerMode = 255;
    s.locked = lockedDefault;
    s.sampleRate = 48000;
}

// An unknown or empty keyword gives RTP rather than rejecting the station.
std::int32_t protocolFromKeyword(const QByteArray &s)
{
    for (const ProtocolKeyword &k : kProtocolKeywords) {
        if (equalsNoCase(s, k.keyword))
            return k.id;
    }
    return Protocol::Rtp;
}

std::uint8_t qosValue(const QByteArray &s)
{
    if (equalsNoCase(s, "Audio/Video"))
        return 64;
    if (equalsNoCase(s, "Voice"))
        return 128;
    if (equalsNoCase(s, "EF"))
        return 46;
    // Other values need the 0x prefix: "0x2E" gives 46, while a plain "46" gives 0. Reading stops
    // at the first character that is not a hex digit.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::uint32_t v = 0;
        for (qsizetype i = 2; i < s.size(); ++i) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        // The low byte is kept: "0x1B8" gives 0xB8, which is 184.
        return static_cast<std::uint8_t>(v & 0xFF);
    }
    return 0;
}

std::uint8_t modeValue(const QByteArray &s)
{
    if (equalsNoCase(s, "mono"))
        return 1;
    if (equalsNoCase(s, "stereo"))
        return 2;
    // A channel count from 1 to 16 is taken as it is; 0, 17, an empty text or an unknown word
    // become mono.
    const std::int32_t n = leadingNumber(s);
    return n >= 1 && n <= 16 ? static_cast<std::uint8_t>(n) : 1;
}

std::int32_t videoBitRateValue(const QByteArray &s)
{
    // The rate is moved to one of five steps: 383 gives 256, 384 gives 512 and 768 gives 1000. The
    // five results map to themselves, so a list written and read again does not drift.
    const std::int32_t n = s.isEmpty() ? 0 : leadingNumber(s);
    if (n < 384)
        return 256;
    if (n < 768)
        return 512;
    if (n < 1500)
        return 1000;
    if (n < 3000)
        return 2000;
    return 4000;
}

// "WxH" in decimal; anything else leaves the value as it was.
void applyVideoResolution(std::int32_t &field, const QByteArray &s)
{
    // The width goes to the high 16 bits and the height to the low ones: "640x480" gives 640 x
    // 65536 + 480 = 41943520. Text after the height is ignored.
    qsizetype end = 0;
    bool digits = false;
    const std::int32_t w = leadingNumber(s.constData(), s.size(), 0, &end, &digits);
    if (!digits || end >= s.size() || (s[end] != 'x' && s[end] != 'X'))
        return;
    const std::int32_t h = leadingNumber(s.constData(), s.size(), end + 1, nullptr, &digits);
    if (!digits)
        return;
    // The shift is done unsigned because a width of 32768 or more reaches the sign bit.
    field = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(w) << 16) | (static_cast<std::uint32_t>(h) & 0xFFFFu));
}

// Called once per cell, in the order of the header and after setDefaults. Most cases stand alone;
// the description and the jitter columns build on what earlier columns stored, and finishStation
// may override several results afterwards.
void applyField(StationProfile &s, Column c, const QByteArray &v, int edition)
{
    switch (c) {
    case ColProfile:
        setText(s.stationName, v);
        break;
    case ColServer:
        setText(s.server, v);
        break;
    case ColUser:
        setText(s.user, v);
        break;
    case ColPassword:
        setText(s.password, v);
        break;
    case ColMount:
        setText(s.mount, v);
        break;
    case ColDescription:
        // An empty description takes the station name, provided the name column stood further
        // left. The copy reads as many bytes as the description field has, so stationName must be
        // at least that large.
        if (v.isEmpty())
            std::memcpy(s.description, s.stationName, sizeof s.description);
        else
            setText(s.description, v);
        break;
    case ColStreamTitle:
        setText(s.streamTitle, v.isEmpty() ? QByteArray("Tesk Live") : v);
        break;
    case ColSecureSeed:
        setText(s.secureSeed, v);
        break;
    case ColFolder:
        setText(s.folder, v);
        break;
    case ColStreamIcon:
        setText(s.streamIcon, v);
        break;
    case ColRecName:
        setText(s.recordingName, v);
        break;
    case ColWebcode:
        setText(s.webCode, v);
        break;
    case ColStunServer:
        setText(s.stunServer, v);
        break;
    case ColHostcode:
    case ColStudiocode:
        // Two column names feed one field; if a header has both, the one further right wins.
        setText(s.hostCode, v);
        break;
    case ColStartTime:
        setText(s.startTime, v);
        break;
    case ColDuration:
        setText(s.duration, v);
        break;
    case ColEventcode:
        setText(s.eventCode, v);
        break;
    case ColProtocol:
        s.protocol = protocolFromKeyword(v);
        break;
    case ColEncoder:
        // The edition is handed on to the name lookup, so it can affect which codec a name yields.
        s.encoder = static_cast<std::uint8_t>(GetCodecIdByName(v.constData(), edition));
        break;
    case ColReqCodec:
        s.reqCodec = static_cast<std::uint8_t>(GetCodecIdByName(v.constData(), edition));
        break;
    case ColMode:
        s.mode = modeValue(v);
        break;
    case ColBitrate:
        // An empty cell means 0 here, but 64000 for the comp and req bit rates below.
        s.bitRate = bitRateValue(v, 0);
        break;
    case ColCompBitrate:
        s.compBitRate = bitRateValue(v, 64000);
        break;
    case ColReqBitrate:
        s.reqBitRate = bitRateValue(v, 64000);
        break;
    case ColGlobal:
        // Unlike the yes/no columns, anything but "no" switches this on, an empty cell included.
        // That has wide effect, because finishStation resets a group of fields when it is 1.
        s.global = equalsNoCase(v, "no") ? 0 : 1;
        break;
    case ColSendPassword:
        s.sendPassword = yesFlag(v);
        break;
    case ColFilterOnPassword:
        s.filterOnPassword = yesFlag(v);
        break;
    case ColAutoRecord:
        s.autoRecord = yesFlag(v);
        break;
    case ColClearMode:
        s.clearMode = yesFlag(v);
        break;
    case ColRedial:
        s.redial = yesFlag(v);
        break;
    case ColHidden:
        s.hidden = yesFlag(v);
        break;
    case ColDialpad:
        s.dialPad = yesFlag(v);
        break;
    case ColLocked:
        s.locked = yesFlag(v);
        break;
    case ColOpusCbr:
        s.opusCbr = yesFlag(v);
        break;
    case ColExtraJitter:
        // Sets the whole word, the dynamic half included, so a dynamic jitter column has its
        // effect only when it comes after this one.
        s.jitterWord = v.isEmpty() ? 100 : leadingNumber(v);
        break;
    case ColDynamicJitter: {
        const std::int32_t n = v.isEmpty() ? 0 : leadingNumber(v);
        // Replaces the high half and keeps the low one: extra 100 and dynamic 2 give 2 x 65536 +
        // 100 = 131172. Unsigned arithmetic lets a negative number keep its low 16 bits, which
        // appendValue reads back as signed.
        s.jitterWord
            = static_cast<std::int32_t>((static_cast<std::uint32_t>(s.jitterWord) & 0xFFFFu)
                | (static_cast<std::uint32_t>(n) << 16));
        break;
    }
    case ColCompMode:
        s.compMode = equalsNoCase(v, "mayah") ? 1
            : equalsNoCase(v, "prodys")       ? 2
            : equalsNoCase(v, "comrex")       ? 3
                                              : 0;
        break;
    case ColCompCodec:
        // The writer's "AAC-LC" (values 2 and 25) reads back as 2, not as 3.
        s.compCodec = equalsNoCase(v, "mp2")                        ? 0
            : (equalsNoCase(v, "aac") || equalsNoCase(v, "aac-lc")) ? 2
                                                                    : 3;
        break;
    case ColQos:
        s.qos = qosValue(v);
        break;
    case ColSampleRate:
        // Empty means 48000, but a text without digits gives 0.
        s.sampleRate = v.isEmpty() ? 48000 : leadingNumber(v);
        break;
    case ColReqSampleRate:
        s.reqSampleRate = v.isEmpty() ? 48000 : leadingNumber(v);
        break;
    case ColReqChannels:
        s.reqChannels = equalsNoCase(v, "stereo") ? 2 : 1;
        break;
    case ColAnswerMode:
        // Any other text, such as the writer's "force format", gives 0.
        s.answerMode = equalsNoCase(v, "symmetric") ? 255 : 0;
        break;
    case ColFrames:
        s.frames = static_cast<std::uint8_t>(std::clamp(leadingNumber(v), 0, 4));
        break;
    case ColVideoResolution:
        applyVideoResolution(s.videoResolution, v);
        break;
    case ColVideoBitrate:
        s.videoBitRate = videoBitRateValue(v);
        break;
    case ColVideoFFInterval:
        s.videoFFInterval = leadingNumber(v);
        break;
    case ColVideoFramerate:
        s.videoFrameRate = leadingNumber(v);
        break;
    case ColPtime:
        s.ptime = leadingNumber(v);
        break;
    case ColPushToTalk:
        s.pushToTalk = equalsNoCase(v, "micmute") ? 2 : equalsNoCase(v, "yes") ? 1 : 0;
        break;
    // Flow and unused are known so that their headers count as recognised; their cells carry
    // nothing into the station. Listing the values instead of using a default lets a compiler
    // point out an enumerator without a case.
    case ColFlow:
    case ColUnused:
    case ColUnknown:
    case ColumnCount:
        break;
    }
}

// Has to run after the last column of the line: the header may list the global column before or
// after the fields that are reset here, and the result must not depend on that.
void finishStation(StationProfile &s)
{
    if (s.protocol == Protocol::RtpMulticastReceiver)
        s.encoder = Codec::NoEncoding;
    if (s.global == 1) {
        s.sendPassword = 0;
        s.filterOnPassword = 0;
        s.reservedFlag = 0;
        // Resets both halves, so the dynamic jitter goes as well.
        s.jitterWord = 100;
        s.compMode = 0;
        s.compCodec = 0;
        s.compBitRate = 0;
    }
}

// The CSV reader over any store of records: slot(i) gives the record to fill for station i.
template <typename SlotFn>
int parseCsv(const char *t, qsizetype len, int edition, int lockedDefault, SlotFn slot)
{
    if (!t || len <= 0)
        return 0;
    Record header;
    readRecord(t, len, 0, header);
    // A text that begins with a line end yields no stations, even if a header follows on a later
    // line.
    if (header.empty)
        return 0;
    std::vector<Column> columns;
    int known = 0;
    for (size_t i = 0; i < header.count && i < kMaxHeaderFields; ++i) {
        columns.push_back(columnOf(header.fields[i].value));
        if (columns.back() != ColUnknown)
            ++known;
    }
    // Fewer than four recognised names is taken to mean that the text is not a station list. A
    // header with several unknown columns still passes as long as four are known.
    if (known < 4)
        return 0;

    // Asked once per call, so that the trace text is not built for every line when nobody sees it.
    const bool tracing = traceLevel() >= 4;
    int count = 0;
    qsizetype pos = header.next;
    Record rec;
    while (pos < len && count < kMaxStations) {
        readRecord(t, len, pos, rec);
        if (rec.next <= pos)
            break; // no progress: cannot happen, but never loop forever
        pos = rec.next;
        if (rec.empty)
            continue;
        if (tracing)
            TraceL(4, "%s", traceText(t, rec, columns).constData());
        // slot is asked with 0, 1, 2 and so on, once per line that is not blank. The reference is
        // not used after the next call to slot, which lets a store move its records as it grows.
        StationProfile &s = slot(count);
        setDefaults(s, lockedDefault);
        // Values beyond the header are ignored, and columns missing at the end of a line keep
        // their defaults.
        const size_t n = std::min(rec.count, columns.size());
        for (size_t i = 0; i < n; ++i)
            applyField(s, columns[i], rec.fields[i].value, edition);
        finishStation(s);
        ++count;
    }
    return count;
}

// The shared tables of both readers.
StationProfile g_slots[kMaxStations];
// Entries point into g_slots. Both are reused by the next CSV or XML list read through the table,
// so what the Parse functions return lasts until then, and calls must not overlap. With
// kMaxStations stations no null entry is left at the end.
StationProfile *g_table[kMaxStations];

void clearTable()
{
    // Drops the pointers only; setDefaults or the XML reader clears a slot when it is used again.
    std::fill(std::begin(g_table), std::end(g_table), nullptr);
}

// --- CSV writing ------------------------------------------------------------------------------

void appendText(QByteArray &out, const QByteArray &text, bool alwaysQuoted)
{
    // These are the characters that would split or alter an unquoted value on reading; inside
    // quotes readRfcQuoted takes them as text.
    const bool needsQuotes
        = text.contains(',') || text.contains('"') || text.contains('\r') || text.contains('\n');
    if (!alwaysQuoted && !needsQuotes) {
        out.append(text);
        return;
    }
    out.append('"');
    qsizetype run = 0; // the text since the last quote, not yet written
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            // The run includes the quote just found, and a second one follows it: a"b is written
            // as "a""b".
            out.append(text.constData() + run, i + 1 - run).append('"');
            run = i + 1;
        }
    }
    out.append(text.constData() + run, text.size() - run);
    out.append('"');
}

void appendNumberOrNothing(QByteArray &out, std::int32_t v)
{
    // On reading, an empty cell means the default of its column, for instance 48000 for a sample
    // rate.
    if (v != 0)
        out.append(QByteArray::number(v));
}

const char *yesNo(bool yes)
{
    return yes ? "yes" : "no";
}

const char *protocolKeyword(std::int32_t id)
{
    // Both this id and one that is not in the table end up as "rtp", matching what
    // protocolFromKeyword does with unknown words.
    if (id == Protocol::Rtp)
        return "rtp";
    for (const ProtocolKeyword &k : kProtocolKeywords) {
        if (k.id == id)
            return k.keyword;
    }
    return "rtp";
}

void appendCodecName(QByteArray &out, int codec)
{
    // The range check comes before the lookup because its result is dereferenced at once; an id
    // outside the table leaves the cell empty.
    if (codec >= 0 && codec < kCodecCount)
        out.append(GetEncoderCapabilities(codec, 0)->name);
}

void appendChannels(QByteArray &out, int channels)
{
    // The counterpart of modeValue: 1 and 2 have names, and 6 is written as "6".
    if (channels == 1)
        out.append("mono");
    else if (channels == 2)
        out.append("stereo");
    else
        out.append(QByteArray::number(channels));
}

// The inverse of applyField, writing one cell without its comma. The flag passed to appendText is
// true for texts that are quoted in every case and false for those quoted only when their content
// needs it.
void appendValue(QByteArray &out, const StationProfile &s, Column c)
{
    switch (c) {
    case ColProfile:
        appendText(out, fieldText(s.stationName), true);
        break;
    case ColDescription:
        appendText(out, fieldText(s.description), true);
        break;
    case ColStreamTitle:
        appendText(out, fieldText(s.streamTitle), true);
        break;
    case ColSecureSeed:
        appendText(out, fieldText(s.secureSeed), true);
        break;
    case ColHostcode:
        appendText(out, fieldText(s.hostCode), true);
        break;
    case ColFolder:
        appendText(out, fieldText(s.folder), true);
        break;
    case ColStreamIcon:
        appendText(out, fieldText(s.streamIcon), true);
        break;
    case ColRecName:
        appendText(out, fieldText(s.recordingName), true);
        break;
    case ColStartTime:
        appendText(out, fieldText(s.startTime), true);
        break;
    case ColDuration:
        appendText(out, fieldText(s.duration), true);
        break;
    case ColWebcode:
        appendText(out, fieldText(s.webCode), true);
        break;
    case ColServer:
        appendText(out, fieldText(s.server), false);
        break;
    case ColUser:
        appendText(out, fieldText(s.user), false);
        break;
    case ColPassword:
        appendText(out, fieldText(s.password), false);
        break;
    case ColMount:
        appendText(out, fieldText(s.mount), false);
        break;
    case ColStunServer:
        appendText(out, fieldText(s.stunServer), false);
        break;
    case ColProtocol:
        out.append(protocolKeyword(s.protocol));
        break;
    case ColEncoder:
        appendCodecName(out, s.encoder);
        break;
    case ColReqCodec:
        appendCodecName(out, s.reqCodec);
        break;
    case ColMode:
        appendChannels(out, s.mode);
        break;
    case ColReqChannels:
        appendChannels(out, s.reqChannels);
        break;
    case ColBitrate:
        out.append(QByteArray::number(s.bitRate));
        break;
    case ColSampleRate:
        appendNumberOrNothing(out, s.sampleRate);
        break;
    case ColCompBitrate:
        appendNumberOrNothing(out, s.compBitRate);
        break;
    case ColReqBitrate:
        appendNumberOrNothing(out, s.reqBitRate);
        break;
    case ColReqSampleRate:
        appendNumberOrNothing(out, s.reqSampleRate);
        break;
    case ColVideoBitrate:
        appendNumberOrNothing(out, s.videoBitRate);
        break;
    case ColPtime:
        appendNumberOrNothing(out, s.ptime);
        break;
    case ColVideoFFInterval:
        appendNumberOrNothing(out, s.videoFFInterval);
        break;
    case ColVideoFramerate:
        appendNumberOrNothing(out, s.videoFrameRate);
        break;
    case ColExtraJitter:
        // The low half of the jitter word: 131172 is written as 100 here and as 2 in the dynamic
        // column.
        out.append(QByteArray::number(static_cast<std::uint32_t>(s.jitterWord) & 0xFFFFu));
        break;
    case ColDynamicJitter:
        // The cast to 16 bits signed brings back a negative number: a high half of 0xFFFF is
        // written as -1.
        out.append(QByteArray::number(
            static_cast<std::int16_t>(static_cast<std::uint32_t>(s.jitterWord) >> 16)));
        break;
    case ColGlobal:
        out.append(yesNo(s.global == 1));
        break;
    case ColSendPassword:
        out.append(yesNo(s.sendPassword == 1));
        break;
    case ColFilterOnPassword:
        out.append(yesNo(s.filterOnPassword == 1));
        break;
    case ColAutoRecord:
        out.append(yesNo(s.autoRecord == 1));
        break;
    case ColClearMode:
        out.append(yesNo(s.clearMode == 1));
        break;
    case ColRedial:
        out.append(yesNo(s.redial == 1));
        break;
    case ColHidden:
        out.append(yesNo(s.hidden == 1));
        break;
    case ColDialpad:
        out.append(yesNo(s.dialPad == 1));
        break;
    case ColLocked:
        // locked can come from the caller's lockedDefault, so any value other than 0 counts as
        // yes.
        out.append(yesNo(s.locked != 0));
        break;
    case ColOpusCbr:
        out.append(yesNo(s.opusCbr != 0));
        break;
    case ColCompMode:
        out.append(s.compMode == 1 ? "Mayah"
                : s.compMode == 2  ? "Prodys"
                : s.compMode == 3  ? "Comrex"
                                   : "");
        break;
    case ColCompCodec:
        out.append(s.compCodec == 0                       ? "MP2"
                : (s.compCodec == 2 || s.compCodec == 25) ? "AAC-LC"
                : s.compCodec == 3                        ? "AAC-HE"
                                                          : "");
        break;
    case ColQos:
        // The three named values mirror qosValue, and 0 leaves the cell empty, which reads back as
        // 0. Others go out in hex, 26 as "0x1a", because the reader takes numbers only with that
        // prefix.
        if (s.qos == 46)
            out.append("EF");
        else if (s.qos == 64)
            out.append("Audio/Video");
        else if (s.qos == 128)
            out.append("Voice");
        else if (s.qos != 0)
            out.append("0x").append(QByteArray::number(s.qos, 16));
        break;
    case ColAnswerMode:
        out.append(s.answerMode == 255 ? "symmetric" : "force format");
        break;
    case ColFrames:
        if (s.frames >= 1 && s.frames <= 9)
            out.append(QByteArray::number(s.frames));
        break;
    case ColVideoResolution:
        if (s.videoResolution != 0) {
            const auto u = static_cast<std::uint32_t>(s.videoResolution);
            // Splits the word that applyVideoResolution packs: 41943520 is written as 640x480.
            out.append(QByteArray::number(static_cast<std::int16_t>(u >> 16)))
                .append('x')
                .append(QByteArray::number(static_cast<std::int16_t>(u & 0xFFFFu)));
        }
        break;
    case ColPushToTalk:
        out.append(s.pushToTalk == 2 ? "micmute" : s.pushToTalk == 1 ? "yes" : "no");
        break;
    case ColUnused:
        out.append("no");
        break;
    // Flow is part of two column sets, so its empty cell still gets a comma and the cells behind
    // it stay in place. The event and studio codes are in none of the sets.
    case ColFlow:
    case ColEventcode:
    case ColStudiocode:
    case ColUnknown:
    case ColumnCount:
        break;
    }
}

// --- XML helpers ------------------------------------------------------------------------------

// An attribute value after pos: quoted up to the next quote, else up to stop. Returns the
// position after the value, or -1 when its end is missing (or at or after limit).
qsizetype attributeValue(
    const QByteArray &d, qsizetype pos, const char *stop, qsizetype limit, QByteArray &value)
{
    qsizetype end;
    // The returned position is that of the closing quote or stop text itself, so a caller
    // searching on from there starts at it.
    if (pos < d.size() && d[pos] == '"') {
        ++pos;
        end = d.indexOf('"', pos);
    } else {
        end = d.indexOf(stop, pos);
    }
    // The searches run through the whole document, so an end found in a later element has to be
    // refused here. value is left untouched then, which ParseSRFilters relies on.
    if (end < 0 || end > limit)
        return -1;
    value = d.mid(pos, end - pos);
    return end;
}

// The rest of the line after the first "fmtp:<payloadType>" that is not followed by another
// digit (so 96 does not match 960); empty when there is none.
QByteArray fmtpLine(const QByteArray &sdp, int payloadType)
{
    const QByteArray key = "fmtp:" + QByteArray::number(payloadType);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = sdp.indexOf(key, from);
        if (at < 0)
            return {};
        const qsizetype after = at + key.size();
        // The search goes on behind the rejected match, so a later line with the exact payload
        // type is still found.
        if (after < sdp.size() && isDigit(sdp[after])) {
            from = after;
            continue;
        }
        // The result keeps the blank that usually follows the payload type; the callers look for
        // keys anywhere in it.
        qsizetype end = after;
        while (end < sdp.size() && sdp[end] != '\r' && sdp[end] != '\n')
            ++end;
        return sdp.mid(after, end - after);
    }
}

// The number after key in text, and whether key is there.
bool numberAfter(const QByteArray &text, const char *key, std::int32_t &value)
{
    const qsizetype at = text.indexOf(key);
    // value stays as it was when the key is missing, so callers set their default first. A key
    // without a number behind it does set value to 0.
    if (at < 0)
        return false;
    value = leadingNumber(text.constData(), text.size(), at + qsizetype(std::strlen(key)));
    return true;
}

// Filter table storage, replaced by each ParseSRFilters call.
std::vector<std::vector<std::string>> g_filterOptions;
// The three lists depend on each other: g_filterOptions owns the characters, these arrays point to
// them, and g_filters points to these arrays. None may change while a caller still uses the
// filters.
std::vector<std::vector<const char *>> g_filterOptionPointers;
std::vector<SRFilter> g_filters;

} // namespace

// --- CSV interface ----------------------------------------------------------------------------

StationProfile **ParseStationList(
    const char *text, int len, int *count, int edition, int lockedDefault)
{
    // GetServerList fills entries from the front and leaves the others alone, so without this a
    // shorter list would be followed by stations of the one before.
    clearTable();
    const int n = GetServerList(text, len, edition, lockedDefault);
    if (count)
        *count = n;
    return g_table;
}

int GetServerList(const char *text, int len, int edition, int lockedDefault)
{
    return parseCsv(text, len, edition, lockedDefault, [](int i) -> StationProfile & {
        // The table entry is set as soon as the slot is handed out; parseCsv fills the slot right
        // after and counts it.
        g_table[i] = &g_slots[i];
        return g_slots[i];
    });
}

std::vector<StationProfile> ReadStationsFromCSV(
    const char *text, int len, int edition, int lockedDefault)
{
    std::vector<StationProfile> out;
    // Room for every line the text can hold (a station is large: growing the list copies all
    // of them each time), up to a bound past which it grows as it fills.
    if (text && len > 0) {
        // A line longer than kMaxLineBytes is read as several records, hence one more per that
        // many bytes.
        qsizetype lines = 1 + len / kMaxLineBytes;
        // Each kind of line end is counted by itself, so CR LF counts twice. The estimate may be
        // too high, which costs only room, and the bound below limits that.
        for (const char end : { '\n', '\r', '\0' }) {
            const char *p = text;
            const char *const stop = text + len;
            while ((p = static_cast<const char *>(std::memchr(p, end, size_t(stop - p))))) {
                ++lines;
                if (++p == stop)
                    break;
            }
        }
        out.reserve(size_t(std::min<qsizetype>(lines, kReservedStations)));
    }
    parseCsv(text, len, edition, lockedDefault, [&out](int) -> StationProfile & {
        // Growing the list moves the earlier stations; parseCsv has finished with them by then.
        out.emplace_back();
        return out.back();
    });
    return out;
}

void WriteStationsToCSV(int kind, const StationProfile *const *stations, int count, QByteArray &out)
{
    // Kinds without a set of their own get this one.
    const Column *columns = kColumns44;
    size_t columnCount = std::size(kColumns44);
    if (kind == 33 || kind == 34 || kind == 41 || kind == 42) {
        columns = kColumns45;
        columnCount = std::size(kColumns45);
    } else if (kind == 39) {
        columns = kColumns39;
        columnCount = std::size(kColumns39);
    }
    // Appends to what out already holds. The comma after the last name is matched by one after the
    // last cell of each station, so header and values line up.
    for (size_t i = 0; i < columnCount; ++i)
        out.append(kColumnNames[columns[i]]).append(',');
    // LF CR is the order readRecord takes as a single line end.
    out.append("\n\r");
    // The header has been written by now, so a null list gives a text with no stations.
    if (!stations)
        return;
    const bool tracing = traceLevel() >= 4;
    for (int n = 0; n < count; ++n) {
        const StationProfile *s = stations[n];
        if (!s)
            continue;
        QByteArray trace;
        for (size_t i = 0; i < columnCount; ++i) {
            const qsizetype start = out.size();
            appendValue(out, *s, columns[i]);
            // The trace copies what was just appended, from start on; for the password just the
            // comma below is added.
            if (tracing && columns[i] != ColPassword)
                trace.append(out.constData() + start, out.size() - start);
            out.append(',');
            if (tracing)
                trace.append(',');
        }
        out.append("\n\r");
        if (tracing) {
            // Texts may hold line ends, which would break the trace into several lines.
            trace.replace('\r', ' ').replace('\n', ' ');
            TraceL(4, "add station:%s", trace.constData());
        }
    }
}

// --- XML server lists -------------------------------------------------------------------------

StationProfile **SRParseStationList(
    const char *text, int len, int *count, int /*edition*/, int lockedDefault)
{
    // SRGetServerList has several early returns that touch no entry, so the table is emptied here
    // first.
    clearTable();
    const int n = SRGetServerList(text, len, lockedDefault);
    if (count)
        *count = n;
    return g_table;
}

int SRGetServerList(const char *text, int len, int lockedDefault)
{
    if (!text || len <= 0)
        return 0;
    // Wraps the caller's bytes without copying them; they need not end in a NUL, and they must
    // stay in place while d is in use.
    const QByteArray d = QByteArray::fromRawData(text, len);
    const qsizetype profilesAt = d.indexOf("<profiles");
    if (profilesAt < 0)
        return 0;

    static const QByteArray kProfileTag = "<profile name=";
    std::vector<qsizetype> tags;
    for (qsizetype at = d.indexOf(kProfileTag, profilesAt); at >= 0;
         at = d.indexOf(kProfileTag, at + kProfileTag.size()))
        tags.push_back(at);
    TraceL(3, "Profile nrs:%d", static_cast<int>(tags.size()));

    std::vector<SRProfile> profiles;
    for (size_t i = 0; i < tags.size(); ++i) {
        const qsizetype start = tags[i] + kProfileTag.size();
        // A profile reaches to the next profile tag or the end of the text. Without this bound, a
        // profile lacking an <sdp> block would take that of its neighbour.
        const qsizetype limit = i + 1 < tags.size() ? tags[i + 1] : d.size();
        QByteArray name;
        const qsizetype nameEnd = attributeValue(d, start, ">", limit, name);
        if (nameEnd < 0)
            continue;
        // Zeroed because FillProfileFromSDP leaves some fields alone, such as ptime when the
        // description has none.
        SRProfile p {};
        setText(p.name, name);
        TraceL(3, "SR profile name:%s", p.name);
        const qsizetype sdpAt = d.indexOf("<sdp>", nameEnd);
        if (sdpAt < 0 || sdpAt >= limit)
            continue;
        const qsizetype sdpEnd = d.indexOf("</sdp>", sdpAt + 5);
        if (sdpEnd < 0 || sdpEnd > limit)
            continue;
        const QByteArray sdp = d.mid(sdpAt + 5, sdpEnd - sdpAt - 5); // a copy, NUL-terminated
        TraceL(3, "SDP size:%d", static_cast<int>(sdp.size()));
        // Profiles with a codec that is not supported are dropped here, and a user agent referring
        // to one moves on to its next reference.
        if (FillProfileFromSDP(&p, sdp.constData()) == 0)
            profiles.push_back(p);
    }

    const qsizetype agentsAt = d.indexOf("<user-agents");
    if (agentsAt < 0)
        return 0;
    static const QByteArray kAgentTag = "<user-agent sip-id=";
    static const QByteArray kRefTag = "profile-ref name=\"";
    static const QByteArray kConnectedTag = "connected-to=\"";
    int count = 0;
    for (qsizetype at = d.indexOf(kAgentTag, agentsAt); at >= 0 && count < kMaxStations;) {
        const qsizetype start = at + kAgentTag.size();
        const qsizetype next = d.indexOf(kAgentTag, start);
        const qsizetype agentEnd = next >= 0 ? next : d.size();
        // Moved on before the element is examined, so that every continue below goes to the next
        // user agent.
        at = next;

        qsizetype v = start;
        if (v < agentEnd && d[v] == '"')
            ++v;
        // The attribute is expected as a name followed by an address in escaped angle brackets:
        // "Studio&lt;host&gt;" gives the name Studio and the server host. A user agent without
        // both brackets is skipped.
        const qsizetype lt = d.indexOf("&lt;", v);
        if (lt < 0 || lt >= agentEnd)
            continue;
        const qsizetype gt = d.indexOf("&gt;", lt + 4);
        if (gt < 0 || gt >= agentEnd)
            continue;
        const QByteArray name = d.mid(v, lt - v);
        const QByteArray address = d.mid(lt + 4, gt - lt - 4);
        TraceL(3, "SR name:%s", name.constData());
        TraceL(3, "SR server:%s", address.constData());
        QByteArray connectedTo;
        const qsizetype connectedAt = d.indexOf(kConnectedTag, start);
        // This attribute is optional; without it the text stays empty and so does the station's
        // mount.
        if (connectedAt >= 0 && connectedAt < agentEnd) {
            const qsizetype s = connectedAt + kConnectedTag.size();
            const qsizetype e = d.indexOf('"', s);
            if (e >= 0 && e <= agentEnd)
                connectedTo = d.mid(s, e - s);
        }
        const qsizetype recordEnd = d.indexOf("</profile-rec>", gt);
        // References count up to the end of the agent's profile record, or to the end of the agent
        // when that tag is missing.
        const qsizetype refLimit = recordEnd >= 0 && recordEnd < agentEnd ? recordEnd : agentEnd;

        for (qsizetype ref = d.indexOf(kRefTag, gt); ref >= 0 && ref < refLimit;) {
            const qsizetype s = ref + kRefTag.size();
            const qsizetype e = d.indexOf('"', s);
            if (e < 0 || e > refLimit)
                break;
            const QByteArray refName = d.mid(s, e - s);
            // Advanced before the lookup, because a reference without a profile continues with the
            // next one.
            ref = d.indexOf(kRefTag, e);

            // The slot is filled before it is known whether a profile matches. Until count goes up
            // it is not part of the list, and the next reference or user agent writes over it.
            StationProfile &st = g_slots[count];
            std::memset(&st, 0, sizeof st);
            setText(st.stationName, name);
            setText(st.server, address);
            st.jitterWord = 100;
            st.bitRate = 64000;
            st.reqCodec = kNoCodec;
            st.locked = lockedDefault;
            st.sampleRate = 48000;
            st.encoder = 0;
            st.protocol = Protocol::Sip;
            setText(st.mount, connectedTo);
            setText(st.user, QByteArray("Default user"));
            // The comparison is exact, case included, and the first profile of that name is used.
            // A profile name too long for its field was stored empty and so cannot match here.
            const auto match = std::find_if(profiles.begin(), profiles.end(),
                [&](const SRProfile &p) { return refName == p.name; });
            if (match == profiles.end())
                continue;
            setText(st.sdpAttributes, fieldText(match->sdpAttributes));
            st.encoder = match->codec;
            st.bitRate = match->bitRate;
            st.sampleRate = match->sampleRate;
            st.mode = match->channels;
            st.ptime = match->ptime;
            st.opusCbr = match->cbr;
            TraceL(3, "Found profile,enc:%d,b:%d,s:%d,c:%d,cbr:%d", st.encoder, st.bitRate,
                st.sampleRate, st.mode, st.opusCbr);
            // The first reference that matches makes the station, so a user agent adds one entry
            // at most. This also keeps count within the table, as the limit is checked once per
            // user agent.
            g_table[count] = &st;
            ++count;
            break;
        }
    }
    return count;
}

int FillProfileFromSDP(SRProfile *profile, const char *sdpText)
{
    if (!profile || !sdpText)
        return -1;
    const QByteArray sdp(sdpText);
    // The first rtpmap decides the codec; further ones are not looked at. Every return of -1 in
    // this function comes before the profile is changed.
    const qsizetype mapAt = sdp.indexOf("rtpmap:");
    if (mapAt < 0)
        return -1;
    qsizetype pos = mapAt + 7;
    bool digits = false;
    const std::int32_t pt = leadingNumber(sdp.constData(), sdp.size(), pos, &pos, &digits);
    if (!digits)
        return -1;
    while (pos < sdp.size() && sdp[pos] == ' ')
        ++pos;
    qsizetype encEnd = pos;
    while (encEnd < sdp.size() && sdp[encEnd] != ' ' && sdp[encEnd] != '\r' && sdp[encEnd] != '\n')
        ++encEnd;
    // "opus/48000/2" gives the name, the clock rate and the channel count. value(i) yields an
    // empty text for a part that is absent, so short entries need no check.
    const QByteArrayList encoding = sdp.mid(pos, encEnd - pos).split('/');

    auto set = [profile](int codec, std::int32_t bitRate, std::int32_t rate, int channels) {
        profile->codec = static_cast<std::uint8_t>(codec);
        profile->bitRate = bitRate;
        profile->sampleRate = rate;
        profile->channels = static_cast<std::uint8_t>(channels);
    };
    // Payload types 8 to 14 are static assignments of RTP, so the number alone settles the codec
    // and the encoding name is not compared.
    if (pt == 8) {
        set(Codec::G711A, 64000, 8000, 1);
    } else if (pt == 9) {
        set(Codec::G722, 64000, 48000, 1);
    } else if (pt == 10) {
        set(Codec::L16, 1411200, 44100, 2);
    } else if (pt == 11) {
        set(Codec::L16, 705600, 44100, 1);
    } else if (pt == 14) {
        set(Codec::MP2, 64000, 48000, 1);
        // The values set just before are defaults; the fmtp line replaces those it mentions.
        const QByteArray fmtp = fmtpLine(sdp, 14);
        if (fmtp.contains("mode=stereo"))
            profile->channels = 2;
        numberAfter(fmtp, "bitrate=", profile->bitRate);
        numberAfter(fmtp, "samplerate=", profile->sampleRate);
    } else if (pt >= 96 && pt <= 127) {
        // Types 96 to 127 are dynamic and mean nothing by themselves, so the name from the rtpmap
        // decides.
        const QByteArray name = encoding.value(0);
        const std::int32_t rate = leadingNumber(encoding.value(1));
        const std::int32_t channels = encoding.size() > 2 ? leadingNumber(encoding.value(2)) : 1;
        if (equalsNoCase(name, "opus")) {
            // The channel count comes from sprop-stereo, because the rtpmap of Opus states 2
            // channels for mono streams too.
            const QByteArray fmtp = fmtpLine(sdp, pt);
            set(Codec::OpusAudio, 0, rate, fmtp.contains("sprop-stereo=1") ? 2 : 1);
            // Without this key the bit rate remains 0.
            numberAfter(fmtp, "maxaveragebitrate=", profile->bitRate);
            profile->cbr = fmtp.contains("cbr=1") ? 1 : 0;
        } else if (equalsNoCase(name, "L24")) {
            // The count is stored in 8 bits, hence the upper bound. The bit rate is rate x
            // channels x 24, so 48000 Hz stereo gives 2304000; it is computed in 64 bits and
            // clamped.
            if (channels < 1 || channels > 255)
                return -1;
            set(Codec::L24, clampInt32(std::int64_t(rate) * channels * 24), rate, channels);
        } else {
            return -1;
        }
    } else {
        return -1;
    }

    profile->sdpAttributes[0] = '\0';
    numberAfter(sdp, "a=ptime:", profile->ptime);
    QByteArray attributes;
    for (QByteArray line : sdp.split('\n')) {
        // Lines may end in CR LF or LF; the kept ones are joined with LF alone.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith("a=ebuacip") && !line.startsWith("a=proaudio"))
            continue;
        // Counts the LF added to the line and the NUL at the end. Stopping at the first line that
        // does not fit keeps the lines whole, and keeps setText below from emptying the field for
        // being too long.
        if (attributes.size() + line.size() + 1 > qsizetype(sizeof profile->sdpAttributes) - 1)
            break;
        attributes.append(line).append('\n');
    }
    setText(profile->sdpAttributes, attributes);
    TraceL(3, "sdpatt:%s", profile->sdpAttributes);
    return 0;
}

int ParseSRFilters(const char *text, int len, const SRFilter **filters)
{
    // Ends the life of the filters returned by the previous call, even when this call finds none.
    g_filters.clear();
    g_filterOptionPointers.clear();
    g_filterOptions.clear();
    if (filters)
        *filters = nullptr;
    if (!text || len <= 1)
        return 0;
    const QByteArray d(text, len - 1); // the last byte is where the callers' NUL goes
    static const QByteArray kFilterTag = "<filter name=";
    static const QByteArray kOptionTag = "<option name=";
    std::vector<qsizetype> tags;
    for (qsizetype at = d.indexOf(kFilterTag); at >= 0;
         at = d.indexOf(kFilterTag, at + kFilterTag.size()))
        tags.push_back(at);
    if (tags.empty())
        return 0;

    std::vector<QByteArray> names;
    for (size_t i = 0; i < tags.size(); ++i) {
        const qsizetype start = tags[i] + kFilterTag.size();
        const qsizetype limit = i + 1 < tags.size() ? tags[i + 1] : d.size();
        QByteArray name;
        // The result is not needed: a name without an end stays empty, and the filter is still
        // added so that names and g_filterOptions keep the same index.
        attributeValue(d, start, ">", limit, name);
        TraceL(3, "filter:%s", name.constData());
        names.push_back(name);
        std::vector<std::string> options;
        // Options are taken up to the next filter tag, so they belong to the filter they stand in.
        for (qsizetype o = d.indexOf(kOptionTag, start); o >= 0 && o < limit;
             o = d.indexOf(kOptionTag, o + kOptionTag.size())) {
            QByteArray value;
            if (attributeValue(d, o + kOptionTag.size(), "/>", limit, value) < 0)
                continue;
            TraceL(3, "option:%s", value.constData());
            options.emplace_back(value.constData(), static_cast<size_t>(value.size()));
        }
        g_filterOptions.push_back(std::move(options));
    }
    // Pointers are taken only once every string has its final place.
    for (const std::vector<std::string> &options : g_filterOptions) {
        // A short std::string may hold its characters inside the object, so moving it while the
        // lists grow would leave c_str() pointers dangling.
        std::vector<const char *> pointers;
        for (const std::string &o : options)
            pointers.push_back(o.c_str());
        // Moving a vector hands over its buffer, so the arrays stay where they are even as the
        // outer list grows.
        g_filterOptionPointers.push_back(std::move(pointers));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SRFilter f {};
        setText(f.name, names[i]);
        f.optionCount = static_cast<std::int32_t>(g_filterOptionPointers[i].size());
        f.options = g_filterOptionPointers[i].empty() ? nullptr : g_filterOptionPointers[i].data();
        g_filters.push_back(f);
    }
    // A zeroed entry ends the array, for callers that walk it without the count; it is not part of
    // the number returned.
    g_filters.push_back(SRFilter {});
    // Taken after the last push_back, which could still have moved the array.
    if (filters)
        *filters = g_filters.data();
    return static_cast<int>(names.size());
}
