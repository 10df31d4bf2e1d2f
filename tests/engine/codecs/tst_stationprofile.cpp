// Tests of the station record's CSV reader and writer and of the XML server-list readers:
// header forms, line ends, quoting (old files and RFC 4180), every column rule, a round trip
// of many generated stations, the shared tables, the trace without passwords, fixtures.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/stationprofile.h"
#include "foundation/log/tracelog.h"
#include "tests/support/testsupport.h"

namespace {

// Feeds CSV, XML and SDP text to the readers, writes records back as CSV, and compares results
// with values worked out by hand. Small helpers wrap the library calls; records are compared as
// "name=value" lists, so a failure names the field. Generated stations are limited to values the
// reader itself can produce, and the few rules that still change them are applied to the
// expectation, not to the result. Two things outlive a single call: the pointer table that each
// list parse refills, and the trace, which is reset after each test.
const QByteArray kHeader41 = "profile,Server,User,Password,Mount,Description,Protocol,Encoder,"
                             "Mode,Bitrate,Global RTP/UDP,Send Password,Filter on Password,"
                             "Extra jitter buffer,Comp mode,Comp Codec,Comp bitrate,QOS,Flow,"
                             "Sample-rate,Stream Title,req codec,req bitrate,req channels,"
                             "req sample-rate,STUN server,Answer mode,Frames,Folder,Locked,"
                             "Dynamic jitter buffer,Video resolution,Video bitrate,ptime,"
                             "Secure Seed,Hostcode,Video FF interval,Video Framerate,Pushtotalk,"
                             "AutoRecord,opus cbr,unused,ClearMode,Redial,Dialpad,";

// Fixtures are found through the TK_TEST_DATA environment variable. When it is unset the path
// becomes "/stations/...", so each fixture test first checks that the text it read is not empty,
// before any station is compared.
QString dataPath(const QString &name)
{
    return qEnvironmentVariable("TK_TEST_DATA") + QLatin1Char('/') + name;
}

// Passes the size of the array along with its bytes, so a NUL inside the text reaches the reader
// as data instead of ending it; the NUL row of the line end test depends on this. The defaults are
// edition 41 and stations that are not locked.
std::vector<StationProfile> read(const QByteArray &text, int edition = 41, int locked = 0)
{
    return ReadStationsFromCSV(text.constData(), int(text.size()), edition, locked);
}

// strnlen stops at the array's end, so a field filled to its last byte without a NUL gives N bytes
// instead of a read into the next member. Bytes after the first NUL are not part of the result.
template <size_t N> QByteArray text(const char (&field)[N])
{
    return QByteArray(field, qsizetype(strnlen(field, N)));
}

// Fills a fixed array and keeps it terminated. A value may have at most N - 1 bytes: 255 fit into
// 256, 256 do not. On a longer value QVERIFY records the failure and returns from this helper
// only, so the field keeps its old content and the calling test runs on.
template <size_t N> void put(char (&field)[N], const QByteArray &value)
{
    QVERIFY(size_t(value.size()) < N);
    std::memcpy(field, value.constData(), size_t(value.size()));
    // Only the NUL is set; bytes behind it keep what an earlier, longer value left there. Compare
    // fields through text() or describe() for this reason, not with memcmp over the record.
    field[value.size()] = '\0';
}

// Every field of the record as "name=value", for comparisons that name what differs.
QStringList describe(const StationProfile &s)
{
    // Percent encoding makes line ends, quotes and non-ASCII bytes visible in failure messages: a
    // CR shows as %0D, a quote as %22. Blank, comma, slash and colon stay as they are, so expected
    // values such as "stun:3478" can be written plainly in the tests.
    auto t = [](const char *name, const QByteArray &v) {
        return QString::fromLatin1(name) + QLatin1Char('=')
            + QString::fromLatin1(v.toPercentEncoding(" ,/:"));
    };
    // Takes qint64 so that the one-byte flags and the 32-bit fields, negative ones included, all
    // print as numbers; a quint8 is widened and does not print as a character.
    auto n = [](const char *name, qint64 v) {
        return QString::fromLatin1(name) + QLatin1Char('=') + QString::number(v);
    };
    // A record member missing from this list is not compared by any test that goes through
    // describe(), so a new member has to be added here. The round trip test pairs the entries of
    // two lists by index, which works because the order is fixed.
    return { t("folder", text(s.folder)), t("stationName", text(s.stationName)),
        t("server", text(s.server)), t("user", text(s.user)), t("password", text(s.password)),
        t("mount", text(s.mount)), t("description", text(s.description)),
        t("streamTitle", text(s.streamTitle)), t("sdpAttributes", text(s.sdpAttributes)),
        t("secureSeed", text(s.secureSeed)), n("protocol", s.protocol), n("global", s.global),
        n("reservedFlag", s.reservedFlag), n("sendPassword", s.sendPassword),
        n("filterOnPassword", s.filterOnPassword), n("jitterWord", s.jitterWord),
        n("bitRate", s.bitRate), n("compMode", s.compMode), n("compCodec", s.compCodec),
        n("compBitRate", s.compBitRate), n("encoder", s.encoder), n("mode", s.mode),
        n("sampleRate", s.sampleRate), n("reqCodec", s.reqCodec), n("reqChannels", s.reqChannels),
        n("reqBitRate", s.reqBitRate), n("reqSampleRate", s.reqSampleRate),
        t("stunServer", text(s.stunServer)), n("answerMode", s.answerMode), n("qos", s.qos),
        n("frames", s.frames), n("locked", s.locked), n("videoResolution", s.videoResolution),
        n("videoBitRate", s.videoBitRate), n("videoFFInterval", s.videoFFInterval),
        n("videoFrameRate", s.videoFrameRate), n("ptime", s.ptime), n("pushToTalk", s.pushToTalk),
        n("autoRecord", s.autoRecord), n("opusCbr", s.opusCbr), n("clearMode", s.clearMode),
        t("streamIcon", text(s.streamIcon)), t("recordingName", text(s.recordingName)),
        n("hidden", s.hidden), t("startTime", text(s.startTime)), t("duration", text(s.duration)),
        t("hostCode", text(s.hostCode)), t("eventCode", text(s.eventCode)),
        t("webCode", text(s.webCode)), n("redial", s.redial), n("dialPad", s.dialPad) };
}

QString fieldOf(const StationProfile &s, const QString &name)
{
    // Looks for the name together with its "=", so only a whole name matches, and then cuts both
    // off to leave the bare value.
    for (const QString &entry : describe(s)) {
        if (entry.startsWith(name + QLatin1Char('=')))
            return entry.mid(name.size() + 1);
    }
    // A misspelt name gives this marker and not an empty string, because many rows expect an empty
    // value and would otherwise pass without testing anything.
    return QStringLiteral("<no field %1>").arg(name);
}

// The record the reader makes of a line without fields it knows.
StationProfile defaults(int locked = 0)
{
    // Everything not set below is zero or empty. These values are for columns that are absent,
    // which is not the same as present but empty: an absent Mode stays 0 and an empty one reads as
    // 1, an absent Answer mode stays 255 and an empty one reads as 0.
    StationProfile s {};
    // The word packs two settings: the low 16 bits hold the extra jitter buffer, the high 16 bits
    // the dynamic one. 100 therefore means extra 100 and dynamic 0.
    s.jitterWord = 100;
    s.reqCodec = 255;
    s.answerMode = 255;
    s.locked = locked;
    s.sampleRate = 48000;
    return s;
}

// Writes the records to a fresh array with the column set chosen by kind. The writer wants an
// array of pointers; these point into the caller's vector, which outlives the call and is not
// changed during it.
QByteArray write(const std::vector<StationProfile> &stations, int kind = 41)
{
    std::vector<const StationProfile *> pointers;
    for (const StationProfile &s : stations)
        pointers.push_back(&s);
    QByteArray out;
    WriteStationsToCSV(kind, pointers.data(), int(pointers.size()), out);
    return out;
}

// --- generated stations ---------------------------------------------------------------------

class Generator
{
public:
    // The same seed gives the same sequence of stations as long as the order of the draws below
    // stays the same. Adding or moving a draw changes the stations that a logged seed stands for.
    explicit Generator(quint32 seed)
        : m_rng(seed)
    { }

    // Gives 0 to n - 1, so callers add 1 where zero must not occur. n has to be positive, because
    // it is converted to unsigned.
    int below(int n) { return int(m_rng.bounded(quint32(n))); }
    qint32 any32() { return qint32(m_rng.generate()); }

    // Text of up to maxLen bytes with every character the format must carry: commas, quotes,
    // line ends, blanks, semicolons, UTF-8.
    QByteArray textUpTo(int maxLen)
    {
        // No piece contains a NUL, since the fields end at the first one and the rest would be
        // lost. Multi-byte characters are single pieces, so a text never ends in the middle of
        // one.
        static const QList<QByteArray> pieces = { "a", "Z", "7", " ", ",", "\"", "\r", "\n", "\r\n",
            "\n\r", ";", "'", "\xc3\xa9", "\xe2\x82\xac", "x:5004", "\"\"", ",,", "\t" };
        QByteArray out;
        // One text in four aims at the full field length to reach the size limits. The others stay
        // at 40 bytes or fewer, which keeps 600 stations quick to write and read.
        const int target = below(4) == 0 ? maxLen : below(std::min(maxLen, 40) + 1);
        while (out.size() < target) {
            const QByteArray &p = pieces[below(int(pieces.size()))];
            // Stops at the first piece that does not fit instead of cutting it. With a target of 3
            // and 2 bytes already there, a two-byte "\r\n" ends the text at 2 bytes.
            if (out.size() + p.size() > target)
                break;
            out += p;
        }
        return out;
    }

    // A station already in the form the reader gives back.
    StationProfile station()
    {
        // Starts from zero because the 41-column set has no column for stream icon, recording
        // name, start time and the like. A value in one of those would be lost in the file and
        // make the comparison fail.
        StationProfile s {};
        put(s.folder, textUpTo(255));
        put(s.stationName, textUpTo(255));
        put(s.server, textUpTo(1023));
        put(s.user, textUpTo(255));
        put(s.password, textUpTo(255));
        put(s.mount, textUpTo(255));
        put(s.description, textUpTo(255));
        put(s.streamTitle, textUpTo(255));
        put(s.secureSeed, textUpTo(255));
        put(s.stunServer, textUpTo(255));
        put(s.hostCode, textUpTo(63));
        // 33 is left out on purpose: the writer puts it down as "rtp", and the reader turns "rtp"
        // into 32, so it could not come back unchanged.
        static const int protocols[]
            = { 0, 2, 32, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47 };
        s.protocol = protocols[below(int(std::size(protocols)))];
        s.global = quint8(below(2));
        s.sendPassword = quint8(below(2));
        s.filterOnPassword = quint8(below(2));
        // Any 32-bit value survives, because the two halves go into two columns: the low half is
        // written unsigned and the high half signed. For example -1 becomes 65535 and -1 and is
        // put together again as -1.
        s.jitterWord = any32();
        // Rates between 1 and 999 are avoided because the reader takes small numbers as thousands:
        // 999 would come back as 999000. Zero is fine, since it is written as "0". The
        // compatibility and request rates below start at 1000 for the same reason.
        s.bitRate = below(3) == 0 ? 0 : 1000 + below(2000000);
        s.compMode = quint8(below(4));
        // Value 1 has no written name and its empty column reads back as 3, so only the three
        // values that return as themselves are drawn.
        static const int compCodecs[] = { 0, 2, 3 };
        s.compCodec = quint8(compCodecs[below(3)]);
        s.compBitRate = 1000 + below(500000);
        s.encoder = offeredCodec();
        // 1 to 16 is the range the reader accepts; 0 or 17 would come back as 1.
        s.mode = quint8(1 + below(16));
        // Never 0, because that is written as an empty column, which the reader turns into 48000.
        // Negative rates are drawn as well, as the reader passes them through without a check. The
        // requested sample rate below avoids 0 too.
        s.sampleRate = below(5) == 0 ? -(1 + below(1000000)) : 1 + below(200000);
        s.reqCodec = offeredCodec();
        s.reqChannels = quint8(1 + below(2));
        s.reqBitRate = 1000 + below(500000);
        s.reqSampleRate = 1 + below(200000);
        // Only 255 and 0 come back as they were. Another value, say 1, is written as "force
        // format" and then reads as 0.
        s.answerMode = below(2) ? 255 : 0;
        s.qos = quint8(below(256));
        s.frames = quint8(below(5));
        s.locked = below(2);
        // The column holds two signed 16-bit halves joined by an "x", so every 32-bit value has a
        // written form; 0 is written as an empty column and still reads as 0.
        s.videoResolution = below(4) == 0 ? 0 : any32();
        // The reader maps each video bit rate to one of these five steps, so any other number
        // would change on the way back.
        static const int videoRates[] = { 256, 512, 1000, 2000, 4000 };
        s.videoBitRate = videoRates[below(5)];
        s.videoFFInterval = below(3) == 0 ? 0 : any32();
        s.videoFrameRate = below(3) == 0 ? 0 : any32();
        s.ptime = below(3) == 0 ? 0 : any32();
        s.pushToTalk = below(3);
        s.autoRecord = quint8(below(2));
        s.opusCbr = below(2);
        s.clearMode = quint8(below(2));
        s.redial = quint8(below(2));
        s.dialPad = quint8(below(2));
        return s;
    }

private:
    // Draws until it meets a codec that edition 41 lists with at least one channel count, or the
    // extra number kCodecCount, which stands for "no codec" and gives 255. Codecs without channels
    // are skipped and drawn again.
    quint8 offeredCodec()
    {
        for (;;) {
            const int id = below(kCodecCount + 1);
            if (id == kCodecCount)
                return 255;
            if (GetEncoderCapabilities(id, 41)->channels[0] != 0)
                return quint8(id);
        }
    }

    QRandomGenerator m_rng;
};

// What reading the written station gives, by the reader's rules for the 41-column set.
StationProfile expectedAfterRoundTrip(const StationProfile &in)
{
    // Works on a copy and changes only what the reader replaces even when a column is present.
    // Whatever is not handled here must come back exactly as it was generated.
    StationProfile s = in;
    // An empty description takes the station name. The copy takes as many bytes as the description
    // holds, so the station name array must not be smaller than that.
    if (text(s.description).isEmpty())
        std::memcpy(s.description, s.stationName, sizeof s.description);
    if (text(s.streamTitle).isEmpty())
        put(s.streamTitle, "Tesk Live");
    // The reader forces this encoder (33) for a multicast receiver whatever the Encoder column
    // says, so the generated codec is lost by rule.
    if (s.protocol == Protocol::RtpMulticastReceiver)
        s.encoder = Codec::NoEncoding;
    // A station that uses the global settings gives up its own: both password flags and the
    // compatibility values go to 0, and the jitter word goes back to 100, which also clears the
    // dynamic half.
    if (s.global == 1) {
        s.sendPassword = 0;
        s.filterOnPassword = 0;
        s.jitterWord = 100;
        s.compMode = 0;
        s.compCodec = 0;
        s.compBitRate = 0;
    }
    return s;
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first to fill the rows
// of its namesake. Q_OBJECT makes the slots known by name, which is why the generated moc file is
// included at the end of this source.
class TstStationProfile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every row, including failed ones. The trace
    // test needs it: a failing check there returns before its own closing jInit call, and tracing
    // would otherwise go on into the tests that follow.
    void cleanup() { jInit(0, nullptr); }

    // --- header forms ---

    void headerForms_data()
    {
        // The rule under test: the first line counts as a header only with at least four known
        // column names, otherwise no station is read. "profile,Server,User" has three and gives
        // nothing, whatever follows it.
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("stations");
        QTest::newRow("three known names: no stations")
            << QByteArray("profile,Server,User,\na,b,c,\nd,e,f,\n") << 0;
        QTest::newRow("four known names")
            << QByteArray("profile,Server,User,Password,\na,b,c,d,\n") << 1;
        QTest::newRow("names ignore case")
            << QByteArray("PROFILE,server,uSeR,PassWord\na,b,c,d\n") << 1;
        QTest::newRow("quoted names")
            << QByteArray("\"profile\",\"Server\",\"User\",\"Mode\"\na,b,c,2\n") << 1;
        // profile, Flow, unused and Server make four. Flow and unused store no value but still
        // help a line to qualify as a header.
        QTest::newRow("Flow and unused count as known")
            << QByteArray("profile,Flow,unused,Server\na,b,c,d\n") << 1;
        QTest::newRow("unknown names do not count")
            << QByteArray("profile,Foo,Bar,Server,User\na,b,c,d,e\n") << 0;
        // The first line is taken as the header even when it is blank, so the real header after it
        // is not searched for. Blank lines are only skipped further down, among the stations.
        QTest::newRow("empty first line")
            << QByteArray("\nprofile,Server,User,Password\na,b,c,d\n") << 0;
        QTest::newRow("header only") << QByteArray("profile,Server,User,Password,\n\r") << 0;
        QTest::newRow("no line end at all") << QByteArray("profile,Server,User,Password") << 0;
        QTest::newRow("last line without line end")
            << QByteArray("profile,Server,User,Password\na,b,c,d") << 1;
        QTest::newRow("empty text") << QByteArray() << 0;
        // Puts 64 unknown names in front of the four known ones, so that those stand at positions
        // 65 to 68. The station line has 64 commas to match, which shows that the limit alone
        // causes the empty result.
        QByteArray beyond;
        for (int i = 0; i < 64; ++i)
            beyond += "x" + QByteArray::number(i) + ",";
        QTest::newRow("known names beyond the 64th are not read") << QByteArray(
            beyond + "profile,Server,User,Password\n" + QByteArray(64, ',') + "a,b,c,d\n")
                                                                  << 0;
    }
    void headerForms()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, stations);
        QCOMPARE(int(read(csv).size()), stations);
    }

    void unknownColumnsAreSkipped()
    {
        // An unknown column must use up its value: if Foo were dropped from the header only, "x"
        // would land in Server and everything behind it would shift by one. Studiocode is a second
        // name for the host code column.
        const auto s = read("profile,Foo,Server,User,Password,Studiocode\na,x,h:1,u,p,HC\n");
        QCOMPARE(s.size(), size_t(1));
        QCOMPARE(text(s[0].stationName), QByteArray("a"));
        QCOMPARE(text(s[0].server), QByteArray("h:1"));
        QCOMPARE(text(s[0].user), QByteArray("u"));
        QCOMPARE(text(s[0].password), QByteArray("p"));
        QCOMPARE(text(s[0].hostCode), QByteArray("HC"));
    }

    void fieldsBeyondTheHeaderAreIgnored()
    {
        const auto s = read("profile,Server,User,Password\na,b,c,d,e,f,g\n");
        QCOMPARE(s.size(), size_t(1));
        QCOMPARE(text(s[0].password), QByteArray("d"));
        QCOMPARE(text(s[0].mount), QByteArray());
    }

    // A comma at the very end of a line adds no empty field after it.
    void trailingCommaAddsNoField()
    {
        // The two lines differ by one comma. "a,,,," holds four fields, so Mode is present but
        // empty and reads as 1. "a,,," holds three, so Mode is absent and keeps 0. Protocol and
        // Encoder are present in both and take the values for empty text, 32 and 255.
        const QByteArray header = "profile,Protocol,Encoder,Mode,\n";
        auto four = read(header + "a,,,,\n");
        QCOMPARE(four.size(), size_t(1));
        QCOMPARE(text(four[0].stationName), QByteArray("a"));
        QCOMPARE(four[0].protocol, 32);
        QCOMPARE(int(four[0].encoder), 255);
        QCOMPARE(int(four[0].mode), 1);
        auto three = read(header + "a,,,\n");
        QCOMPARE(three.size(), size_t(1));
        QCOMPARE(three[0].protocol, 32);
        QCOMPARE(int(three[0].encoder), 255);
        QCOMPARE(int(three[0].mode), 0);
    }

    void missingTrailingFieldsKeepDefaults()
    {
        // Even the description stays empty here. It takes the station name only when its column is
        // present in the line, and this line ends after the first field.
        const auto s = read(kHeader41 + "\n\rname\n\r");
        QCOMPARE(s.size(), size_t(1));
        StationProfile expected = defaults();
        put(expected.stationName, "name");
        QCOMPARE(describe(s[0]), describe(expected));
    }

    // --- line ends ---

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("sep");
        QTest::addColumn<int>("stations");
        QTest::newRow("LF CR (the writer's)") << QByteArray("\n\r") << 3;
        QTest::newRow("CR LF") << QByteArray("\r\n") << 3;
        QTest::newRow("LF") << QByteArray("\n") << 3;
        QTest::newRow("CR") << QByteArray("\r") << 3;
        // The length is given because the constructor without it would stop at the NUL and give an
        // empty separator.
        QTest::newRow("NUL") << QByteArray("\0", 1) << 3;
        // Two line end characters in a row are taken together, in whatever combination. It takes a
        // third one to make a blank line.
        QTest::newRow("LF LF is one line end") << QByteArray("\n\n") << 3;
        QTest::newRow("CR CR is one line end") << QByteArray("\r\r") << 3;
        // A blank line no longer ends the list: the stations after it are read.
        QTest::newRow("LF LF LF: a blank line") << QByteArray("\n\n\n") << 3;
        QTest::newRow("CR LF CR LF: a blank line") << QByteArray("\r\n\r\n") << 3;
        QTest::newRow("LF CR LF CR: a blank line") << QByteArray("\n\r\n\r") << 3;
        QTest::newRow("many blank lines") << QByteArray("\n\n\n\n\n\n\n") << 3;
    }
    void lineEnds()
    {
        QFETCH(QByteArray, sep);
        QFETCH(int, stations);
        // The separator stands twice at the end, so each form also shows that a blank rest after
        // the last station adds no empty record.
        const QByteArray csv = "profile,Server,User,Password" + sep + "one,h1,u1,p1" + sep
            + "two,h2,u2,p2" + sep + "three,h3,u3,p3" + sep + sep;
        const auto s = read(csv);
        QCOMPARE(int(s.size()), stations);
        QCOMPARE(text(s[0].stationName), QByteArray("one"));
        QCOMPARE(text(s[1].stationName), QByteArray("two"));
        QCOMPARE(text(s[2].stationName), QByteArray("three"));
        QCOMPARE(text(s[2].password), QByteArray("p3"));
    }

    void blankLinesFixtureReadsEveryStation()
    {
        const QByteArray csv
            = tk::test::readWholeFile(dataPath(QStringLiteral("stations/blank_lines.csv")));
        QVERIFY(!csv.isEmpty());
        const auto s = read(csv);
        QCOMPARE(s.size(), size_t(3));
        QCOMPARE(text(s[2].stationName), QByteArray("Third"));
        QCOMPARE(text(s[2].server), QByteArray("c.example:3"));
    }

    void longLineIsCutAndReadOn()
    {
        // 65536 bytes of the first line, then the rest of it as the next line.
        QByteArray line = "a,";
        // "a," and 65534 times "x" make exactly 65536 bytes, so the cut falls right before "tail".
        // One letter more or less would move the cut and change the name of the second station.
        line += QByteArray(65536 - 2, 'x');
        line += "tail,u2,p2";
        const auto s = read("profile,Server,User,Password\n" + line + "\n");
        QCOMPARE(s.size(), size_t(2));
        QCOMPARE(text(s[0].stationName), QByteArray("a"));
        QCOMPARE(text(s[0].server), QByteArray()); // longer than 1023: stored empty
        QCOMPARE(text(s[1].stationName), QByteArray("tail"));
        // The rest starts again at the first column, so "tail" becomes the station name and what
        // was meant as the user lands in Server.
        QCOMPARE(text(s[1].server), QByteArray("u2"));
    }

    void atMost4096Stations()
    {
        QByteArray csv = "profile,Server,User,Password\n";
        for (int i = 0; i < 5000; ++i)
            csv += "s" + QByteArray::number(i) + ",h,u,p\n";
        const auto s = read(csv);
        // Stations beyond the limit are dropped and the first ones kept, so with 5000 lines the
        // last record is number 4095. The list parser further down must stop at the same count.
        QCOMPARE(int(s.size()), kMaxStations);
        QCOMPARE(text(s.back().stationName), QByteArray("s4095"));
        int count = -1;
        ParseStationList(csv.constData(), int(csv.size()), &count, 41, 0);
        QCOMPARE(count, kMaxStations);
    }

    // --- quoting ---

    void quoting_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("server");
        // The forms old files hold.
        QTest::newRow("quoted text")
            << QByteArray("\"abc\",next") << QByteArray("abc") << QByteArray("next");
        QTest::newRow("empty quoted")
            << QByteArray("\"\",next") << QByteArray() << QByteArray("next");
        QTest::newRow("quoted keeps commas")
            << QByteArray("\"a,b,c\",next") << QByteArray("a,b,c") << QByteArray("next");
        QTest::newRow("quote inside unquoted is dropped")
            << QByteArray("ab\"c,next") << QByteArray("abc") << QByteArray("next");
        QTest::newRow("unterminated quote runs to the line end")
            << QByteArray("\"abc,next") << QByteArray("abc,next") << QByteArray();
        // Traced: the closing quote ends "abc", the "x" is used up as the separator, the empty
        // text up to the comma becomes Server, and "next" moves on to User. This differs from RFC
        // 4180 but old files rely on the reader doing it.
        QTest::newRow("old rule: one character after the closing quote is the separator")
            << QByteArray("\"abc\"x,next,more") << QByteArray("abc") << QByteArray();
        QTest::newRow("old rule: blank after the closing quote")
            << QByteArray("\"abc\" ,next") << QByteArray("abc") << QByteArray();
        // Read strictly, the second and third quote would be one doubled quote and the field would
        // stay open to the line end. Before a comma the three quotes count as an empty field
        // instead, and "next" keeps its column.
        QTest::newRow("old rule: quotes then a comma give an empty field")
            << QByteArray("\"\"\",next") << QByteArray() << QByteArray("next");
        QTest::newRow("unquoted blanks are kept")
            << QByteArray(" a b ,next") << QByteArray(" a b ") << QByteArray("next");
        // RFC 4180.
        QTest::newRow("doubled quote")
            << QByteArray("\"a\"\"b\",next") << QByteArray("a\"b") << QByteArray("next");
        QTest::newRow("doubled quotes and commas")
            << QByteArray("\"Say \"\"hi\"\", please\",next") << QByteArray("Say \"hi\", please")
            << QByteArray("next");
        QTest::newRow("leading quote of the text")
            << QByteArray("\"\"\"x\",next") << QByteArray("\"x") << QByteArray("next");
        // Four quotes: the outer two enclose the field and the inner two stand for one quote
        // character.
        QTest::newRow("only a quote")
            << QByteArray("\"\"\"\",next") << QByteArray("\"") << QByteArray("next");
        QTest::newRow("line end inside quotes")
            << QByteArray("\"one\r\ntwo\",next") << QByteArray("one\r\ntwo") << QByteArray("next");
        QTest::newRow("LF CR inside quotes")
            << QByteArray("\"one\n\rtwo\",next") << QByteArray("one\n\rtwo") << QByteArray("next");
        QTest::newRow("quoted at the line end")
            << QByteArray("\"a,b\"") << QByteArray("a,b") << QByteArray();
    }
    void quoting()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, server);
        // The second station checks that reading went on at the right place. If a quoted line end
        // were taken for the end of the line, or an open quote ran too far, the count or the name
        // "second" would be wrong.
        const auto s = read("profile,Server,User,Password\n" + field + "\nsecond,h,u,p\n");
        QCOMPARE(s.size(), size_t(2));
        QCOMPARE(text(s[0].stationName), profile);
        QCOMPARE(text(s[0].server), server);
        QCOMPARE(text(s[1].stationName), QByteArray("second"));
    }

    // A stray quote of an old file that never closes does not swallow the following lines.
    void strayQuoteStaysOnItsLine()
    {
        // The quote that opens the second line could be mistaken for the one that closes "broken".
        // If it were, the first two stations would run together; three records with clean names
        // show that this does not happen.
        const auto s = read("profile,Server,User,Password\n\"broken,h,u,p\n\"good\",h2,u2,p2\n"
                            "plain,h3,u3,p3\n");
        QCOMPARE(s.size(), size_t(3));
        QCOMPARE(text(s[0].stationName), QByteArray("broken,h,u,p"));
        QCOMPARE(text(s[1].stationName), QByteArray("good"));
        QCOMPARE(text(s[2].stationName), QByteArray("plain"));
    }

    // Each line gives its own values only, after a longer line in every form a field can have
    // (quoted with doubled quotes, unquoted with a stray quote, the old quoting rule) and with
    // more fields.
    void eachLineReadsOnlyItsOwnFields_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("server");
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("shorter values")
            << QByteArray("\"a\",b,c") << QByteArray("a") << QByteArray("b") << QByteArray("c");
        QTest::newRow("empty values")
            << QByteArray("\"\",,") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("fewer fields")
            << QByteArray("x") << QByteArray("x") << QByteArray() << QByteArray();
        QTest::newRow("stray quote, short") << QByteArray("\"q\"\"\",h\"i,u") << QByteArray("q\"")
                                            << QByteArray("hi") << QByteArray("u");
        // The "x" after the closing quote is the separator, so Server is the empty text before the
        // comma and "s" arrives in User.
        QTest::newRow("old rule, short")
            << QByteArray("\"o\"x,s") << QByteArray("o") << QByteArray() << QByteArray("s");
    }
    void eachLineReadsOnlyItsOwnFields()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, server);
        QFETCH(QByteArray, user);
        // This line is longer than the second one in every field and fills the password as well.
        // Any byte or field left over from it would show up in the second record, whose lines have
        // at most three fields and so must leave the password empty.
        const QByteArray first = "\"Long \"\"quoted\"\", station name\",long.server.example:5004,"
                                 "long\"user\"name,secret,\"old\"xrule\",extra,fields";
        const auto s = read("profile,Server,User,Password\n" + first + "\n" + line + "\n");
        QCOMPARE(s.size(), size_t(2));
        QCOMPARE(text(s[0].stationName), QByteArray("Long \"quoted\", station name"));
        QCOMPARE(text(s[0].server), QByteArray("long.server.example:5004"));
        QCOMPARE(text(s[0].user), QByteArray("longusername"));
        QCOMPARE(text(s[1].stationName), profile);
        QCOMPARE(text(s[1].server), server);
        QCOMPARE(text(s[1].user), user);
        QCOMPARE(text(s[1].password), QByteArray());
    }

    // --- column rules ---

    void columnRules_data()
    {
        QTest::addColumn<QByteArray>("column");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Names each row after its column and value. The value is cut to 20 bytes there, so that
        // the length tests do not put a thousand letters into the test output.
        auto row = [](const char *column, const QByteArray &value, const char *field,
                       const QString &expected) {
            QTest::addRow("%s = \"%s\"", column, value.left(20).constData())
                << QByteArray(column) << value << QString::fromLatin1(field) << expected;
        };
        const QString n255 = QString(255, QLatin1Char('n'));
        row("profile", QByteArray(255, 'n'), "stationName", n255);
        // A text that does not fit with its NUL is stored empty, not cut: 255 bytes fit, 256 leave
        // nothing. Server, Hostcode and StartTime follow the same rule with 1023, 63 and 31 bytes.
        row("profile", QByteArray(256, 'n'), "stationName", QString());
        row("Server", QByteArray(1023, 's'), "server", QString(1023, QLatin1Char('s')));
        row("Server", QByteArray(1024, 's'), "server", QString());
        row("User", QByteArray(256, 'u'), "user", QString());
        row("Mount", "/live", "mount", "/live");
        row("STUN server", "stun:3478", "stunServer", "stun:3478");
        row("Hostcode", QByteArray(63, 'h'), "hostCode", QString(63, QLatin1Char('h')));
        row("Hostcode", QByteArray(64, 'h'), "hostCode", QString());
        row("Studiocode", "SC1", "hostCode", "SC1");
        row("StartTime", QByteArray(31, '1'), "startTime", QString(31, QLatin1Char('1')));
        row("StartTime", QByteArray(32, '1'), "startTime", QString());
        row("Duration", "01:00", "duration", "01:00");
        row("Eventcode", QByteArray(32, 'e'), "eventCode", QString());
        row("Eventcode", "EV", "eventCode", "EV");
        row("Webcode", "web", "webCode", "web");
        row("StreamIcon", "icon", "streamIcon", "icon");
        row("RecName", "rec", "recordingName", "rec");
        row("Secure Seed", "seed", "secureSeed", "seed");
        row("Folder", "Studios", "folder", "Studios");
        // An empty description is filled from the profile column, which is "name" in the line that
        // columnRules() builds.
        row("Description", "", "description", "name");
        row("Description", "desc", "description", "desc");
        row("Stream Title", "", "streamTitle", "Tesk Live");
        row("Stream Title", "Show", "streamTitle", "Show");
        // Several names share one number: "nacip" and "SIP" give 34, "sc-nacip" and "sc-sip" give
        // 44. Case does not matter, and an empty or unknown name falls back to 32.
        const QList<QPair<QByteArray, int>> protocols = { { "shoutcast", 2 }, { "icecast", 0 },
            { "rtp", 32 }, { "sc-rtp", 38 }, { "mc-src", 36 }, { "mc-rcv", 35 }, { "nacip", 34 },
            { "SIP", 34 }, { "sc-nacip", 44 }, { "sc-sip", 44 }, { "avsip", 39 }, { "avrtp", 40 },
            { "sc-avrtp", 41 }, { "srt-tx", 42 }, { "srt-rx", 43 }, { "webtcp", 45 },
            { "webclient", 46 }, { "ROOMS", 47 }, { "", 32 }, { "ftp", 32 } };
        for (const auto &p : protocols)
            row("Protocol", p.first, "protocol", QString::number(p.second));
        // Encoder names must match in full, apart from case. "AAC" alone names no codec and gives
        // 255, the same as an empty column, while "aac-lc" gives 25.
        row("Encoder", "AAC", "encoder", "255");
        row("Encoder", "aac-lc", "encoder", "25");
        row("Encoder", "MP2", "encoder", "0");
        row("Encoder", "", "encoder", "255");
        row("Encoder", "Follow caller", "encoder", "32");
        row("Encoder", "No encoding", "encoder", "255");
        row("Encoder", "l16-surr", "encoder", "11");
        row("req codec", "", "reqCodec", "255");
        row("req codec", "Opus Audio", "reqCodec", "22");
        row("Mode", "8", "mode", "8");
        row("Mode", "16", "mode", "16");
        row("Mode", "17", "mode", "1");
        row("Mode", "0", "mode", "1");
        row("Mode", "-2", "mode", "1");
        row("Mode", "mono", "mode", "1");
        row("Mode", "STEREO", "mode", "2");
        row("Mode", "", "mode", "1");
        // Numbers below 1000 are taken as kilobits and multiplied by 1000; from 1000 on they are
        // taken as they are. So "128" and "128000" mean the same, 999 becomes 999000 and 1000
        // stays 1000. Negative numbers count as small: -5 gives -5000.
        row("Bitrate", "128", "bitRate", "128000");
        row("Bitrate", "128000", "bitRate", "128000");
        row("Bitrate", "999", "bitRate", "999000");
        row("Bitrate", "1000", "bitRate", "1000");
        row("Bitrate", "", "bitRate", "0");
        row("Bitrate", "abc", "bitRate", "0");
        row("Bitrate", "-5", "bitRate", "-5000");
        // A number outside the 32-bit range stops at the nearest limit and does not wrap round to
        // the other sign.
        row("Bitrate", "-9999999999", "bitRate", "-2147483648");
        row("Bitrate", "99999999999", "bitRate", "2147483647");
        row("Comp bitrate", "", "compBitRate", "64000");
        row("Comp bitrate", "96", "compBitRate", "96000");
        row("req bitrate", "", "reqBitRate", "64000");
        row("req bitrate", "256000", "reqBitRate", "256000");
        // This column works the other way round from the flags below: only "no" gives 0, and
        // everything else, empty included, means that the global settings apply.
        row("Global RTP/UDP", "no", "global", "0");
        row("Global RTP/UDP", "NO", "global", "0");
        row("Global RTP/UDP", "", "global", "1");
        row("Global RTP/UDP", "yes", "global", "1");
        // For these flags only "yes" in any case switches on. A "1" counts as no, so a file that
        // uses digits loses its flags.
        for (const char *column : { "Send Password", "Filter on Password", "AutoRecord",
                 "ClearMode", "Redial", "Hidden", "Dialpad", "opus cbr" }) {
            const char *field = std::strcmp(column, "Send Password") == 0 ? "sendPassword"
                : std::strcmp(column, "Filter on Password") == 0          ? "filterOnPassword"
                : std::strcmp(column, "AutoRecord") == 0                  ? "autoRecord"
                : std::strcmp(column, "ClearMode") == 0                   ? "clearMode"
                : std::strcmp(column, "Redial") == 0                      ? "redial"
                : std::strcmp(column, "Hidden") == 0                      ? "hidden"
                : std::strcmp(column, "Dialpad") == 0                     ? "dialPad"
                                                                          : "opusCbr";
            row(column, "yes", field, "1");
            row(column, "YES", field, "1");
            row(column, "no", field, "0");
            row(column, "1", field, "0");
        }
        row("Locked", "yes", "locked", "1");
        row("Locked", "no", "locked", "0");
        row("Extra jitter buffer", "", "jitterWord", "100");
        row("Extra jitter buffer", "250", "jitterWord", "250");
        // Only an empty column gives the default 100. A text that is no number reads as 0.
        row("Extra jitter buffer", "x", "jitterWord", "0");
        // The dynamic value goes into the high half and the low half keeps its default: 3 gives 3
        // * 65536 + 100 = 196708. For -20 the high half is 0xFFEC, so the word reads 0xFFEC0064.
        row("Dynamic jitter buffer", "3", "jitterWord", QString::number((3 << 16) | 100));
        row("Dynamic jitter buffer", "-20", "jitterWord", QString::number(qint32(0xFFEC0064)));
        row("Dynamic jitter buffer", "", "jitterWord", "100");
        row("Comp mode", "Mayah", "compMode", "1");
        row("Comp mode", "prodys", "compMode", "2");
        row("Comp mode", "COMREX", "compMode", "3");
        row("Comp mode", "other", "compMode", "0");
        row("Comp Codec", "mp2", "compCodec", "0");
        row("Comp Codec", "AAC", "compCodec", "2");
        row("Comp Codec", "AAC-LC", "compCodec", "2");
        row("Comp Codec", "AAC-HE", "compCodec", "3");
        // An empty column gives 3, not 0 as for most others. That is why a value the writer has no
        // name for comes back as 3.
        row("Comp Codec", "", "compCodec", "3");
        // Numbers count only with the 0x prefix, so "46" is neither hex nor a keyword and gives 0.
        // Values above 255 stop at 255, and reading ends at the first character that is no hex
        // digit: "0xb8zz" gives 0xb8, which is 184.
        row("QOS", "0x2e", "qos", "46");
        row("QOS", "0X2E", "qos", "46");
        row("QOS", "46", "qos", "0");
        row("QOS", "EF", "qos", "46");
        row("QOS", "ef", "qos", "46");
        row("QOS", "Audio/Video", "qos", "64");
        row("QOS", "voice", "qos", "128");
        row("QOS", "0x1ff", "qos", "255");
        row("QOS", "0xb8zz", "qos", "184");
        row("QOS", "0x", "qos", "0");
        row("QOS", "", "qos", "0");
        row("Sample-rate", "", "sampleRate", "48000");
        row("Sample-rate", "44100", "sampleRate", "44100");
        row("Sample-rate", "+32000", "sampleRate", "32000");
        // A leading blank makes the number unreadable and gives 0, while a leading plus sign is
        // accepted and trailing letters are ignored.
        row("Sample-rate", " 32000", "sampleRate", "0");
        row("Sample-rate", "12abc", "sampleRate", "12");
        row("req sample-rate", "", "reqSampleRate", "48000");
        row("req sample-rate", "96000", "reqSampleRate", "96000");
        row("req channels", "stereo", "reqChannels", "2");
        row("req channels", "mono", "reqChannels", "1");
        row("req channels", "", "reqChannels", "1");
        row("Answer mode", "symmetric", "answerMode", "255");
        row("Answer mode", "force format", "answerMode", "0");
        row("Answer mode", "", "answerMode", "0");
        row("Frames", "3", "frames", "3");
        // Values outside 0 to 4 move to the nearest end of the range, unlike Mode, where
        // everything outside its range becomes 1.
        row("Frames", "9", "frames", "4");
        row("Frames", "-1", "frames", "0");
        row("Frames", "", "frames", "0");
        // Width goes into the high 16 bits, height into the low ones. Both numbers and the "x" are
        // needed, otherwise the result is 0. Each half may be negative, so "-1x-1" sets all 32
        // bits, which is -1.
        row("Video resolution", "1920x1080", "videoResolution",
            QString::number((1920 << 16) | 1080));
        row("Video resolution", "1280X720", "videoResolution", QString::number((1280 << 16) | 720));
        row("Video resolution", "-1x-1", "videoResolution", "-1");
        row("Video resolution", "1920", "videoResolution", "0");
        row("Video resolution", "x1080", "videoResolution", "0");
        row("Video resolution", "1920x", "videoResolution", "0");
        row("Video resolution", "", "videoResolution", "0");
        // The pairs stand on both sides of each step: 384, 768, 1500 and 3000 are the first values
        // that give the next higher rate.
        const QList<QPair<QByteArray, int>> video = { { "", 256 }, { "383", 256 }, { "384", 512 },
            { "767", 512 }, { "768", 1000 }, { "1499", 1000 }, { "1500", 2000 }, { "2999", 2000 },
            { "3000", 4000 }, { "99999", 4000 } };
        for (const auto &v : video)
            row("Video bitrate", v.first, "videoBitRate", QString::number(v.second));
        row("Video FF interval", "2000", "videoFFInterval", "2000");
        row("Video FF interval", "", "videoFFInterval", "0");
        row("Video Framerate", "25", "videoFrameRate", "25");
        row("ptime", "20", "ptime", "20");
        row("ptime", "", "ptime", "0");
        row("Pushtotalk", "micmute", "pushToTalk", "2");
        row("Pushtotalk", "yes", "pushToTalk", "1");
        row("Pushtotalk", "no", "pushToTalk", "0");
        // These two columns are known names, but their text is not stored. Protocol is looked at
        // only because it has no column here and must still be 0.
        row("Flow", "anything", "protocol", "0");
        row("unused", "anything", "protocol", "0");
    }
    void columnRules()
    {
        QFETCH(QByteArray, column);
        QFETCH(QByteArray, value);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // "Global RTP/UDP" is "no" so that its resets do not hide the flags under test; the
        // protocol column is left out unless it is the one tested, so protocol stays 0.
        QByteArray header = "profile,Server,User,Global RTP/UDP," + column + ",\n";
        // Values are quoted and their quotes doubled so that they arrive unchanged. When the
        // tested column is profile, Server or User, its name stands twice in the header and the
        // later value wins: 256 letters for profile replace "name" with an empty text.
        QByteArray line = "name,h:1,u,no,\"" + QByteArray(value).replace("\"", "\"\"") + "\",\n";
        // The global column must not appear twice here, since the "no" in front is only for the
        // other columns. Its value goes in without quotes.
        if (column == "Global RTP/UDP") {
            header = "profile,Server,User," + column + ",\n";
            line = "name,h:1,u," + value + ",\n";
        }
        const auto s = read(header + line);
        QCOMPARE(s.size(), size_t(1));
        QCOMPARE(fieldOf(s[0], field), expected);
    }

    void lockedColumnAbsentTakesTheDefault()
    {
        // The last argument of the reader supplies the lock only for files without a Locked
        // column. Where the column exists its text decides, so "no" wins over a default of 1.
        QCOMPARE(read("profile,Server,User,Password\na,b,c,d\n", 41, 1)[0].locked, 1);
        QCOMPARE(read("profile,Server,User,Password\na,b,c,d\n", 41, 0)[0].locked, 0);
        QCOMPARE(read("profile,Server,User,Locked\na,b,c,no\n", 41, 1)[0].locked, 0);
    }

    void editionSelectsTheCodecNames()
    {
        // The edition decides which codec names are known. A name that edition 0 does not offer is
        // treated like an unknown one, for the station's own codec and for the requested one.
        const QByteArray csv = "profile,Server,Encoder,req codec\na,b,L16-SURR,L16-SURR\n";
        QCOMPARE(int(read(csv, 41)[0].encoder), 11);
        QCOMPARE(int(read(csv, 0)[0].encoder), 255);
        QCOMPARE(int(read(csv, 0)[0].reqCodec), 255);
    }

    void multicastReceiverAlwaysHasNoEncoding()
    {
        // Encoder stands after Protocol in the line, so the forced value 33 must also hold against
        // a codec that is read later, and against an empty column, which would otherwise give 255.
        const auto s = read("profile,Protocol,Encoder,Mode\na,mc-rcv,MP2,stereo\nb,mc-rcv,,\n");
        QCOMPARE(s.size(), size_t(2));
        QCOMPARE(int(s[0].encoder), 33);
        QCOMPARE(int(s[1].encoder), 33);
    }

    void globalSettingsResetTheStationsOwn_data()
    {
        QTest::addColumn<QByteArray>("global");
        QTest::addColumn<bool>("kept");
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("yes") << QByteArray("yes") << false;
        QTest::newRow("other") << QByteArray("maybe") << false;
        QTest::newRow("no") << QByteArray("no") << true;
    }
    void globalSettingsResetTheStationsOwn()
    {
        QFETCH(QByteArray, global);
        QFETCH(bool, kept);
        // The global column stands before all the columns it resets, so the reset has to win over
        // values that come later in the line. Each of these values differs from its reset state,
        // except the codec "mp2", which is 0 either way.
        const auto s = read("profile,Global RTP/UDP,Send Password,Filter on Password,"
                            "Extra jitter buffer,Dynamic jitter buffer,Comp mode,Comp Codec,"
                            "Comp bitrate\n"
                            "a,"
            + global + ",yes,yes,300,5,Mayah,mp2,128\n");
        QCOMPARE(s.size(), size_t(1));
        QCOMPARE(int(s[0].global), kept ? 0 : 1);
        QCOMPARE(int(s[0].sendPassword), kept ? 1 : 0);
        QCOMPARE(int(s[0].filterOnPassword), kept ? 1 : 0);
        // 300 in the low half and 5 in the high half give 327980 when kept. After the reset both
        // halves are gone and only the default 100 is left.
        QCOMPARE(s[0].jitterWord, kept ? (5 << 16) | 300 : 100);
        QCOMPARE(int(s[0].compMode), kept ? 1 : 0);
        QCOMPARE(int(s[0].compCodec), 0);
        QCOMPARE(s[0].compBitRate, kept ? 128000 : 0);
        QCOMPARE(int(s[0].reservedFlag), 0);
    }

    // --- writer ---

    void headerLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("41") << 41 << kHeader41;
        QTest::newRow("33") << 33 << kHeader41;
        QTest::newRow("34") << 34 << kHeader41;
        QTest::newRow("42") << 42 << kHeader41;
        // Kinds 0 and 40 write the same columns without Hostcode. Taking that one name out of the
        // long header leaves 44 columns instead of 45.
        QByteArray without = kHeader41;
        without.replace("Secure Seed,Hostcode,", "Secure Seed,");
        QTest::newRow("0") << 0 << without;
        QTest::newRow("40") << 40 << without;
        QTest::newRow("39") << 39
                            << QByteArray("profile,Server,User,Password,Mount,Description,"
                                          "Protocol,Encoder,Mode,Bitrate,Global RTP/UDP,Send "
                                          "Password,Filter on Password,Extra jitter buffer,QOS,"
                                          "Sample-rate,Stream Title,STUN server,Answer mode,"
                                          "Frames,Folder,Locked,Dynamic jitter buffer,Video "
                                          "resolution,Video bitrate,ptime,Secure Seed,Video FF "
                                          "interval,Video Framerate,Pushtotalk,AutoRecord,opus "
                                          "cbr,unused,ClearMode,Redial,StreamIcon,RecName,Hidden,"
                                          "StartTime,Duration,Hostcode,");
    }
    void headerLines()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, header);
        // Text already in the output shows that the writer appends and does not clear. With no
        // stations it still writes the header line, and the null list is never looked into because
        // the count is 0.
        QByteArray out = "kept:";
        WriteStationsToCSV(kind, nullptr, 0, out);
        QCOMPARE(out, "kept:" + header + "\n\r");
        // Each name is followed by a comma, the last one too, so the number of commas is the
        // number of columns. This guards the expected headers themselves against a lost or doubled
        // name.
        QCOMPARE(header.count(','), kind == 39 ? 41 : (kind == 0 || kind == 40) ? 44 : 45);
    }

    // One station's line, byte for byte, written out by hand from the writer's rules.
    void stationLineBytes()
    {
        StationProfile s = defaults();
        put(s.stationName, "Studio A");
        put(s.server, "studio-a.example.net:5060");
        put(s.user, "anna");
        put(s.password, "pw");
        put(s.description, "Main");
        s.protocol = 34;
        s.encoder = 25;
        s.mode = 2;
        s.bitRate = 128000;
        s.global = 0;
        s.sendPassword = 1;
        s.jitterWord = qint32(0xFFEC00FA); // extra 250, dynamic -20
        s.compMode = 1;
        // 25 is written as "AAC-LC", the same text as 2, so this record would not come back with
        // the value it has here.
        s.compCodec = 25;
        s.compBitRate = 64000;
        s.qos = 46;
        s.sampleRate = 48000;
        s.reqCodec = 0;
        s.reqBitRate = 128000;
        s.reqChannels = 2;
        s.reqSampleRate = 0;
        s.answerMode = 0;
        s.frames = 2;
        put(s.folder, "F");
        s.locked = 1;
        s.videoResolution = (1280 << 16) | 720;
        s.videoBitRate = 1000;
        s.ptime = 20;
        put(s.hostCode, "H");
        s.videoFrameRate = 30;
        s.pushToTalk = 2;
        s.autoRecord = 1;
        s.opusCbr = 0;
        s.clearMode = 1;
        s.redial = 0;
        s.dialPad = 1;
        // Profile, description, stream title, folder, seed and host code are always quoted, even
        // when empty; the other texts only when needed. Zero is left out for the requested sample
        // rate and the FF interval. Flow is written empty, and "unused" is written as "no".
        const QByteArray expected = kHeader41
            + "\n\r\"Studio A\",studio-a.example.net:5060,anna,pw,,\"Main\",nacip,AAC-LC,stereo,"
              "128000,no,yes,no,250,Mayah,AAC-LC,64000,EF,,48000,\"\",MP2,128000,stereo,,,"
              "force format,2,\"F\",yes,-20,1280x720,1000,20,\"\",\"H\",,30,micmute,yes,no,no,"
              "yes,no,yes,\n\r";
        QCOMPARE(write({ s }), expected);
    }

    void writtenValues_data()
    {
        QTest::addColumn<QByteArray>("column");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("QOS 46") << QByteArray("QOS") << 46 << QByteArray("EF");
        QTest::newRow("QOS 64") << QByteArray("QOS") << 64 << QByteArray("Audio/Video");
        QTest::newRow("QOS 128") << QByteArray("QOS") << 128 << QByteArray("Voice");
        QTest::newRow("QOS 0") << QByteArray("QOS") << 0 << QByteArray("");
        // Values with a keyword are written as that word, 0 as nothing, and the rest as lower-case
        // hex with no leading zeros: 184 as 0xb8, 5 as 0x5.
        QTest::newRow("QOS 184") << QByteArray("QOS") << 184 << QByteArray("0xb8");
        QTest::newRow("QOS 5") << QByteArray("QOS") << 5 << QByteArray("0x5");
        QTest::newRow("Encoder 255 is empty") << QByteArray("Encoder") << 255 << QByteArray("");
        QTest::newRow("Encoder 35 is empty") << QByteArray("Encoder") << 35 << QByteArray("");
        QTest::newRow("Encoder 0") << QByteArray("Encoder") << 0 << QByteArray("MP2");
        QTest::newRow("Encoder 32") << QByteArray("Encoder") << 32 << QByteArray("Follow caller");
        QTest::newRow("req codec 255") << QByteArray("req codec") << 255 << QByteArray("");
        QTest::newRow("req codec 14") << QByteArray("req codec") << 14 << QByteArray("XLDC24-SURR");
        QTest::newRow("Mode 1") << QByteArray("Mode") << 1 << QByteArray("mono");
        QTest::newRow("Mode 3") << QByteArray("Mode") << 3 << QByteArray("3");
        QTest::newRow("Mode 0") << QByteArray("Mode") << 0 << QByteArray("0");
        QTest::newRow("Frames 9") << QByteArray("Frames") << 9 << QByteArray("9");
        // Only one-digit values from 1 to 9 are written; 0 and 10 leave the column empty. The
        // reader then lowers anything above 4, so a written 9 does not come back as 9.
        QTest::newRow("Frames 10") << QByteArray("Frames") << 10 << QByteArray("");
        QTest::newRow("Frames 0") << QByteArray("Frames") << 0 << QByteArray("");
        QTest::newRow("Comp Codec 0") << QByteArray("Comp Codec") << 0 << QByteArray("MP2");
        QTest::newRow("Comp Codec 1") << QByteArray("Comp Codec") << 1 << QByteArray("");
        QTest::newRow("Comp Codec 2") << QByteArray("Comp Codec") << 2 << QByteArray("AAC-LC");
        QTest::newRow("Comp Codec 3") << QByteArray("Comp Codec") << 3 << QByteArray("AAC-HE");
        QTest::newRow("Comp Codec 25") << QByteArray("Comp Codec") << 25 << QByteArray("AAC-LC");
        QTest::newRow("Comp mode 3") << QByteArray("Comp mode") << 3 << QByteArray("Comrex");
        QTest::newRow("Comp mode 4") << QByteArray("Comp mode") << 4 << QByteArray("");
        QTest::newRow("Answer 255") << QByteArray("Answer mode") << 255 << QByteArray("symmetric");
        QTest::newRow("Answer 1") << QByteArray("Answer mode") << 1 << QByteArray("force format");
        QTest::newRow("Pushtotalk 3") << QByteArray("Pushtotalk") << 3 << QByteArray("no");
        // Locked is "yes" for any value but 0, while Send Password is "yes" only for exactly 1. Do
        // not merge the two without changing what files contain.
        QTest::newRow("Locked 7") << QByteArray("Locked") << 7 << QByteArray("yes");
        QTest::newRow("Send Password 2") << QByteArray("Send Password") << 2 << QByteArray("no");
        QTest::newRow("Protocol 33") << QByteArray("Protocol") << 33 << QByteArray("rtp");
        QTest::newRow("Protocol 44") << QByteArray("Protocol") << 44 << QByteArray("sc-sip");
        QTest::newRow("Protocol 34") << QByteArray("Protocol") << 34 << QByteArray("nacip");
        QTest::newRow("Sample-rate 0") << QByteArray("Sample-rate") << 0 << QByteArray("");
        QTest::newRow("Bitrate 0") << QByteArray("Bitrate") << 0 << QByteArray("0");
        QTest::newRow("Bitrate -1") << QByteArray("Bitrate") << -1 << QByteArray("-1");
        QTest::newRow("Video resolution -1")
            << QByteArray("Video resolution") << -1 << QByteArray("-1x-1");
        QTest::newRow("Video resolution 0")
            << QByteArray("Video resolution") << 0 << QByteArray("");
        // Each half is taken as a signed 16-bit number, and 0x8000 is then -32768.
        QTest::newRow("Video resolution 0x80008000")
            << QByteArray("Video resolution") << qint32(0x80008000) << QByteArray("-32768x-32768");
        // The low half is written unsigned and the high half signed, so the same word -1 gives
        // 65535 in one column and -1 in the other.
        QTest::newRow("Extra jitter of -1")
            << QByteArray("Extra jitter buffer") << -1 << QByteArray("65535");
        QTest::newRow("Dynamic jitter of -1")
            << QByteArray("Dynamic jitter buffer") << -1 << QByteArray("-1");
    }
    void writtenValues()
    {
        QFETCH(QByteArray, column);
        QFETCH(int, value);
        QFETCH(QByteArray, written);
        // All texts of this record are empty, so no field contains a comma or a line end, and the
        // plain splitting below finds the right columns.
        StationProfile s = defaults();
        if (column == "QOS")
            s.qos = quint8(value);
        else if (column == "Encoder")
            s.encoder = quint8(value);
        else if (column == "req codec")
            s.reqCodec = quint8(value);
        else if (column == "Mode")
            s.mode = quint8(value);
        else if (column == "Frames")
            s.frames = quint8(value);
        else if (column == "Comp Codec")
            s.compCodec = quint8(value);
        else if (column == "Comp mode")
            s.compMode = quint8(value);
        else if (column == "Answer mode")
            s.answerMode = quint8(value);
        else if (column == "Pushtotalk")
            s.pushToTalk = value;
        else if (column == "Locked")
            s.locked = value;
        else if (column == "Send Password")
            s.sendPassword = quint8(value);
        else if (column == "Protocol")
            s.protocol = value;
        else if (column == "Sample-rate")
            s.sampleRate = value;
        else if (column == "Bitrate")
            s.bitRate = value;
        else if (column == "Video resolution")
            s.videoResolution = value;
        else if (column.endsWith("jitter buffer"))
            s.jitterWord = value;
        const QByteArray out = write({ s });
        // Lines end in LF CR, so after splitting at LF the station line still begins with the CR,
        // which mid(1) removes. Without that, the CR would stick to the first value.
        const QByteArrayList lines = out.split('\n');
        const QByteArrayList names = lines[0].split(',');
        const QByteArrayList values = lines[1].mid(1).split(',');
        const int at = int(names.indexOf(column));
        // Guards the index: a column name that is not in the header gives -1 and would otherwise
        // be used to index the list of values.
        QVERIFY(at >= 0);
        QCOMPARE(values[at], written);
    }

    void textsAreQuotedWhenTheyMustBe_data()
    {
        // The station name is always quoted, the password only when it holds a comma, a quote or a
        // line end. Server and user are empty, which explains the three commas in a row before the
        // password.
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QByteArray("pw") << QByteArray("n") << QByteArray("\"n\",,,pw,");
        QTest::newRow("comma") << QByteArray("p,w") << QByteArray("n")
                               << QByteArray("\"n\",,,\"p,w\",");
        QTest::newRow("quote") << QByteArray("p\"w") << QByteArray("a\"b")
                               << QByteArray("\"a\"\"b\",,,\"p\"\"w\",");
        QTest::newRow("line ends")
            << QByteArray("p\r\nw") << QByteArray("x\ny") << QByteArray("\"x\ny\",,,\"p\r\nw\",");
        QTest::newRow("leading quote")
            << QByteArray("\"pw") << QByteArray("\"") << QByteArray("\"\"\"\",,,\"\"\"pw\",");
    }
    void textsAreQuotedWhenTheyMustBe()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, line);
        StationProfile s = defaults();
        put(s.password, password);
        put(s.stationName, profile);
        const QByteArray out = write({ s });
        // Skips the header and its two line end bytes and compares only the start of the station
        // line. Reading the output back then shows that the quoting loses nothing.
        QVERIFY2(out.mid(kHeader41.size() + 2).startsWith(line), out.constData());
        const auto back = read(out);
        QCOMPARE(back.size(), size_t(1));
        QCOMPARE(text(back[0].password), password);
        QCOMPARE(text(back[0].stationName), profile);
    }

    void outputGrowsPastAnyFixedSize()
    {
        std::vector<StationProfile> many(300);
        for (StationProfile &s : many) {
            s = defaults();
            put(s.server, QByteArray(1023, 's'));
            put(s.stationName, QByteArray(255, '"')); // doubles to 512 bytes
            put(s.description, QByteArray(255, ','));
        }
        const QByteArray out = write(many);
        // Per station, 1023 bytes of server, 510 doubled quotes with 2 around them, and 255 commas
        // with 2 quotes, plus the other columns. The bound is 300 * 1794 = 538200 bytes, so a
        // fixed or wrongly sized output buffer would show here.
        QVERIFY(out.size() > 300 * (1023 + 514 + 257));
        QCOMPARE(read(out).size(), size_t(300));
        QCOMPARE(text(read(out)[299].stationName), QByteArray(255, '"'));
    }

    void nullStationsAreSkipped()
    {
        StationProfile a = defaults();
        put(a.stationName, "a");
        // The count passed to the writer includes the null entries. They must give no line at all,
        // because an empty line of commas would read back as a station without a name.
        const StationProfile *list[] = { nullptr, &a, nullptr };
        QByteArray out;
        WriteStationsToCSV(41, list, 3, out);
        QCOMPARE(read(out).size(), size_t(1));
    }

    // --- round trip ---

    // Stations in the reader's own value ranges, with texts full of commas, quotes and line
    // ends, come back equal on every column the 41-column set carries (the rest stays empty).
    void roundTripOfGeneratedStations()
    {
        // Every run draws a new seed and prints it. To repeat a failure, give the printed number
        // to the Generator in place of the random one.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        Generator gen(seed);
        std::vector<StationProfile> stations;
        // 600 stays well below kMaxStations. More stations than that limit would be dropped by the
        // reader and fail the size check.
        for (int i = 0; i < 600; ++i)
            stations.push_back(gen.station());
        const QByteArray csv = write(stations);
        const auto back = read(csv);
        // The sizes must agree before the loop, since it uses the same index in both lists.
        QCOMPARE(back.size(), stations.size());
        for (size_t i = 0; i < stations.size(); ++i) {
            const QStringList expected = describe(expectedAfterRoundTrip(stations[i]));
            const QStringList got = describe(back[i]);
            if (got != expected) {
                // Collects only the fields that differ, as a whole record has about fifty. The
                // message gives the seed and the station number as well.
                QStringList diff;
                for (int k = 0; k < expected.size(); ++k)
                    if (expected[k] != got[k])
                        diff << expected[k] + QStringLiteral(" but got ") + got[k];
                QFAIL(qPrintable(QStringLiteral("seed %1 station %2: %3")
                                     .arg(seed)
                                     .arg(i)
                                     .arg(diff.join(QStringLiteral("; ")))));
            }
        }
        // Written again, the records give the same bytes.
        QCOMPARE(write(back), write(read(write(back))));
    }

    void roundTripOfTheRoomsColumns()
    {
        StationProfile s = defaults();
        put(s.stationName, "Room, one");
        put(s.description, "d");
        put(s.streamTitle, "t");
        put(s.streamIcon, "icon \"x\"");
        put(s.recordingName, "rec,1");
        s.hidden = 1;
        put(s.startTime, "2024-01-31 10:00");
        put(s.duration, "01:30");
        put(s.hostCode, "HOST");
        // Written with the column set of kind 39 and read with the ordinary settings: the reader
        // finds columns by their names in the header, so it need not be told which set was used.
        const auto back = read(write({ s }, 39));
        QCOMPARE(back.size(), size_t(1));
        QCOMPARE(text(back[0].streamIcon), QByteArray("icon \"x\""));
        QCOMPARE(text(back[0].recordingName), QByteArray("rec,1"));
        QCOMPARE(int(back[0].hidden), 1);
        QCOMPARE(text(back[0].startTime), QByteArray("2024-01-31 10:00"));
        QCOMPARE(text(back[0].duration), QByteArray("01:30"));
        QCOMPARE(text(back[0].hostCode), QByteArray("HOST"));
    }

    void compatibilityCodecRoundTrip_data()
    {
        // 25 is written as "AAC-LC" and that name reads as 2; 1 has no name, is written as an
        // empty column, and empty reads as 3. After one pass the value no longer changes.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("readBack");
        QTest::newRow("0 MP2") << 0 << 0;
        QTest::newRow("2 AAC-LC") << 2 << 2;
        QTest::newRow("3 AAC-HE") << 3 << 3;
        QTest::newRow("25 AAC-LC") << 25 << 2;
        QTest::newRow("1 nothing") << 1 << 3;
    }
    void compatibilityCodecRoundTrip()
    {
        QFETCH(int, value);
        QFETCH(int, readBack);
        // The default record has global set to 0, which is written as "no". With 1 the reader
        // would reset this codec and every row would give 0.
        StationProfile s = defaults();
        s.compCodec = quint8(value);
        QCOMPARE(int(read(write({ s }))[0].compCodec), readBack);
    }

    void noCodecReadsBackAsNoCodec()
    {
        StationProfile s = defaults();
        s.encoder = 255;
        s.reqCodec = 255;
        const auto back = read(write({ s }));
        QCOMPARE(int(back[0].encoder), 255);
        QCOMPARE(int(back[0].reqCodec), 255);
    }

    void qosHexReadsAndWritesAsKeyword()
    {
        const auto s = read("profile,Server,User,QOS\na,b,c,0x2e\n");
        QCOMPARE(int(s[0].qos), 46);
        QVERIFY(write(s).contains(",EF,"));
    }

    // --- shared tables ---

    void parseStationListFillsTheSharedTable()
    {
        const QByteArray csv = "profile,Server,User,Password\none,a,b,c\ntwo,d,e,f\n";
        int count = -1;
        // Returns the shared table, which each further call refills, so everything needed from
        // this result is checked before the next call.
        StationProfile **table = ParseStationList(csv.constData(), int(csv.size()), &count, 41, 1);
        QCOMPARE(count, 2);
        QVERIFY(table[0] && table[1]);
        QCOMPARE(text(table[1]->stationName), QByteArray("two"));
        QCOMPARE(table[1]->locked, 1);
        // The entry after the last station is null, so the table can also be walked without the
        // count.
        QVERIFY(table[2] == nullptr);
        QCOMPARE(describe(*table[0]), describe(read(csv, 41, 1)[0]));

        // The next call clears the pointer table and refills slots from the first.
        const QByteArray one = "profile,Server,User,Password\nonly,a,b,c\n";
        StationProfile **again = ParseStationList(one.constData(), int(one.size()), &count, 41, 0);
        // The same table comes back each time. Pointers kept from an earlier call therefore show
        // the stations of the latest one.
        QCOMPARE(again, table);
        QCOMPARE(count, 1);
        QCOMPARE(text(again[0]->stationName), QByteArray("only"));
        QVERIFY(again[1] == nullptr);

        QCOMPARE(GetServerList(nullptr, 10, 41, 0), 0);
        // An empty text still clears the table, so no stations of the previous call remain
        // visible.
        ParseStationList(csv.constData(), 0, &count, 41, 0);
        QCOMPARE(count, 0);
        QVERIFY(table[0] == nullptr);
        // Neither a null text nor a null count pointer may crash the call, even though the length
        // says there is something to read.
        ParseStationList(nullptr, 100, nullptr, 41, 0);
    }

    // Nothing at or after text[len] is read, so no terminating NUL is needed.
    void readsOnlyLenBytes()
    {
        const QByteArray csv = "profile,Server,User,Password\none,a,b,cXXXX";
        const int len = int(csv.size()) - 4;
        // The buffer has exactly len bytes and no NUL behind them. A QByteArray always has one
        // after its data, which would hide a read beyond the end; here a memory checker can report
        // it.
        auto heap = std::make_unique<char[]>(size_t(len));
        std::memcpy(heap.get(), csv.constData(), size_t(len));
        const auto s = ReadStationsFromCSV(heap.get(), len, 41, 0);
        QCOMPARE(s.size(), size_t(1));
        QCOMPARE(text(s[0].password), QByteArray("c"));
    }

    // --- trace ---

    // Trace lines of the reader and the writer show the stations but never their passwords.
    void traceNeverShowsThePassword()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray log = QFile::encodeName(dir.filePath(QStringLiteral("trace.txt")));
        jInit(4, log.constData());
        // One plain password and one each with a comma, a quote and a line end. The last three are
        // stored quoted in CSV, which is where leaving out the password from a traced line is
        // hardest.
        const QList<QByteArray> passwords
            = { "Zq9-sekr1t", "with,comma-77", "quo\"te-88", "multi\r\nline-99" };
        QByteArray csv = "profile,Server,User,Password,Mount\n";
        std::vector<StationProfile> stations;
        // The same stations go into two forms: records for the writer's trace, and CSV text for
        // the reader's. Both end up in the one trace file.
        for (int i = 0; i < passwords.size(); ++i) {
            StationProfile s = defaults();
            put(s.stationName, "traced-station-" + QByteArray::number(i));
            put(s.password, passwords[i]);
            stations.push_back(s);
            QByteArray quoted = passwords[i];
            quoted.replace("\"", "\"\"");
            csv += "traced-station-" + QByteArray::number(i) + ",h,u,\"" + quoted + "\",m\n";
        }
        // The old unquoted form too.
        csv += "traced-plain,h,u,Plain-Secret-11,m\n";
        int count = 0;
        ParseStationList(csv.constData(), int(csv.size()), &count, 41, 0);
        // Four quoted stations and the unquoted one. It shows that the stations were really read
        // while tracing was on, so the search below does not pass on an idle reader.
        QCOMPARE(count, 5);
        const QByteArray out = write(stations);
        QCOMPARE(read(out).size(), stations.size());
        // Tracing ends before the file is read, so the content checked is that of the reader and
        // writer calls above.
        jInit(0, nullptr);

        const QByteArray content
            = tk::test::readWholeFile(dir.filePath(QStringLiteral("trace.txt")));
        // A positive check first: an empty or missing trace would pass all the searches for
        // passwords.
        QVERIFY2(content.contains("traced-station-3"), content.constData());
        // The reader's line with the password left out and its comma kept.
        QVERIFY2(content.contains("traced-plain,h,u,,m"), content.constData());
        QVERIFY(content.contains("add station:"));
        for (QByteArray pw : passwords + QList<QByteArray> { "Plain-Secret-11" }) {
            // Finds a password only if it was traced exactly as it is. In CSV form a quote is
            // doubled, so one that contains a quote would slip through this search alone.
            QVERIFY2(!content.contains(pw), pw.constData());
            // Nor a recognisable piece of it.
            const QByteArray tail = pw.right(5);
            // The last five bytes of each password hold no comma, quote or line end, so they look
            // the same in raw and in quoted form. This also catches a password of which only the
            // first line was removed.
            QVERIFY2(!content.contains(tail), tail.constData());
        }
    }

    // --- fixtures ---

    void legacyWriterFile()
    {
        const QByteArray csv
            = tk::test::readWholeFile(dataPath(QStringLiteral("stations/legacy_writer.csv")));
        QVERIFY(!csv.isEmpty());
        const auto s = read(csv);
        QCOMPARE(s.size(), size_t(3));

        StationProfile a = defaults();
        put(a.stationName, "Studio A, Berlin");
        put(a.server, "studio-a.example.net:5060");
        put(a.user, "anna");
        put(a.password, "pw-one");
        put(a.description, "Main studio");
        a.protocol = 34;
        a.encoder = 25;
        a.mode = 2;
        a.bitRate = 128000;
        a.sendPassword = 1;
        // Extra 250 (0x00FA) in the low half and dynamic -20 (0xFFEC) in the high half.
        a.jitterWord = qint32(0xFFEC00FA);
        a.compMode = 1;
        a.compCodec = 2;
        a.compBitRate = 64000;
        a.qos = 46;
        put(a.streamTitle, "Tesk Live");
        a.reqCodec = 0;
        a.reqBitRate = 128000;
        a.reqChannels = 2;
        a.reqSampleRate = 48000;
        put(a.stunServer, "stun.example.net:3478");
        a.frames = 2;
        put(a.folder, "Studios");
        a.locked = 0;
        a.videoResolution = (1280 << 16) | 720;
        a.videoBitRate = 1000;
        a.ptime = 20;
        a.videoFrameRate = 30;
        a.pushToTalk = 2;
        a.autoRecord = 1;
        a.clearMode = 1;
        a.dialPad = 1;
        QCOMPARE(describe(s[0]), describe(a));

        StationProfile b = defaults();
        put(b.stationName, "Icecast out");
        put(b.server, "icecast.example.org:8000");
        put(b.user, "source");
        put(b.password, "hackme");
        put(b.mount, "/live.mp3");
        put(b.description, "Icecast out");
        b.protocol = 0;
        b.encoder = 0;
        b.mode = 1;
        b.bitRate = 128000;
        // With the global settings on, the jitter word and the compatibility fields of this record
        // must have their reset values, which are the ones defaults() already gives. So none of
        // them is set here.
        b.global = 1;
        b.qos = 46;
        b.sampleRate = 44100;
        put(b.streamTitle, "Morning Show");
        b.reqBitRate = 64000;
        b.reqChannels = 1;
        b.reqSampleRate = 48000;
        b.answerMode = 0;
        put(b.folder, "Streams");
        b.locked = 1;
        b.videoBitRate = 256;
        put(b.secureSeed, "seed-123");
        QCOMPARE(describe(s[1]), describe(b));

        QCOMPARE(text(s[2].stationName), QByteArray("Multicast in"));
        QCOMPARE(text(s[2].server), QByteArray(":5004"));
        QCOMPARE(text(s[2].user), QByteArray("Default user"));
        QCOMPARE(s[2].protocol, 35);
        // A multicast receiver (35) has encoder 33 whatever its column holds.
        QCOMPARE(int(s[2].encoder), 33);
        QCOMPARE(s[2].bitRate, 2304000);
        QCOMPARE(text(s[2].streamTitle), QByteArray("Tesk Live"));
        QCOMPARE(int(s[2].answerMode), 255);

        // Written again and read back, the file's stations stay as they are.
        const auto again = read(write(s));
        // These records come from the reader, so empty descriptions and titles are already filled
        // and the resets already made. That is why they are compared with themselves, without the
        // adjustments the generated stations need.
        QCOMPARE(again.size(), s.size());
        for (size_t i = 0; i < s.size(); ++i)
            QCOMPARE(describe(again[i]), describe(s[i]));
    }

    void rfc4180File()
    {
        const QByteArray csv
            = tk::test::readWholeFile(dataPath(QStringLiteral("stations/rfc4180_crlf.csv")));
        QVERIFY(!csv.isEmpty());
        const auto s = read(csv);
        QCOMPARE(s.size(), size_t(2));
        QCOMPARE(text(s[0].stationName), QByteArray("Say \"hi\", please"));
        QCOMPARE(text(s[0].password), QByteArray("p,w"));
        // The line end inside the quotes belongs to the text and keeps both bytes, although the
        // same CR LF ends the lines of this file.
        QCOMPARE(text(s[0].description), QByteArray("line one\r\nline two"));
        QCOMPARE(s[0].protocol, 32);
        QCOMPARE(int(s[0].encoder), 10);
        QCOMPARE(int(s[0].mode), 2);
        QCOMPARE(text(s[1].stationName), QByteArray("\"Quoted\" name"));
        QCOMPARE(text(s[1].server), QByteArray("[::1]:5004"));
        QCOMPARE(text(s[1].user), QByteArray("a\"b"));
        QCOMPARE(text(s[1].description), QByteArray("\"Quoted\" name"));
        QCOMPARE(s[1].protocol, 34);
        QCOMPARE(int(s[1].encoder), 22);
        QCOMPARE(int(s[1].mode), 1);
    }

    // --- XML server lists ---

    void serverListFixture()
    {
        const QByteArray xml
            = tk::test::readWholeFile(dataPath(QStringLiteral("stations/serverlist.xml")));
        QVERIFY(!xml.isEmpty());
        int count = -1;
        StationProfile **t = SRParseStationList(xml.constData(), int(xml.size()), &count, 41, 1);
        QCOMPARE(count, 2);
        // As with the CSV parser, the entry after the last station is null.
        QVERIFY(t[2] == nullptr);

        const StationProfile &one = *t[0];
        // The blank at the end of the name is kept as it stands in the list; the reader does not
        // trim it.
        QCOMPARE(text(one.stationName), QByteArray("Studio One "));
        QCOMPARE(text(one.server), QByteArray("sip:one@sip.example.net"));
        QCOMPARE(text(one.mount), QByteArray("Studio Two"));
        QCOMPARE(text(one.user), QByteArray("Default user"));
        QCOMPARE(one.protocol, 34);
        QCOMPARE(int(one.encoder), 22);
        QCOMPARE(one.bitRate, 128000);
        QCOMPARE(one.sampleRate, 48000);
        QCOMPARE(int(one.mode), 2);
        QCOMPARE(one.ptime, 20);
        QCOMPARE(one.opusCbr, 1);
        QCOMPARE(one.jitterWord, 100);
        QCOMPARE(int(one.reqCodec), 255);
        QCOMPARE(one.locked, 1);
        // Several attribute lines are joined into one text, each ending in a single LF.
        QCOMPARE(
            text(one.sdpAttributes), QByteArray("a=ebuacip:jb 0\na=ebuacip:jbdef 0 fixed 200\n"));

        const StationProfile &van = *t[1];
        QCOMPARE(text(van.stationName), QByteArray("Van "));
        QCOMPARE(text(van.mount), QByteArray());
        QCOMPARE(int(van.encoder), 23);
        QCOMPARE(van.sampleRate, 48000);
        QCOMPARE(int(van.mode), 2);
        // For L24 the rate is worked out from the format: 48000 samples * 2 channels * 24 bits =
        // 2304000.
        QCOMPARE(van.bitRate, 48000 * 2 * 24);
        QCOMPARE(van.ptime, 5);
        QCOMPARE(text(van.sdpAttributes), QByteArray("a=proaudio:version 1\n"));
    }

    void serverListWithoutProfiles()
    {
        // A user agent without any profile gives no station, and the missing closing tags do no
        // harm. Count starts at -1 so that the 0 must come from the call.
        const QByteArray xml = "<user-agents><user-agent sip-id=\"a &lt;sip:a@b&gt;\">";
        int count = -1;
        SRParseStationList(xml.constData(), int(xml.size()), &count, 41, 0);
        QCOMPARE(count, 0);
        SRParseStationList(nullptr, 0, &count, 41, 0);
        QCOMPARE(count, 0);
    }

    void sdpProfiles_data()
    {
        QTest::addColumn<QByteArray>("sdp");
        QTest::addColumn<int>("result");
        // The name lists the order of the numbers in each row: codec, bit rate, sample rate,
        // channels, ptime, constant bit rate flag. Rows that expect -1 leave the list empty, as it
        // is not compared.
        QTest::addColumn<QList<int>>("codecBitRateRateChannelsPtimeCbr");
        QTest::newRow("PCMA") << QByteArray("a=rtpmap:8 PCMA/8000\r\n") << 0
                              << QList<int> { 7, 64000, 8000, 1, 0, 0 };
        // The 8000 in the G722 line is not taken as the sample rate; the profile gets 48000. PCMA
        // above does keep its 8000.
        QTest::newRow("G722") << QByteArray("a=rtpmap:9 G722/8000\r\na=ptime:20\r\n") << 0
                              << QList<int> { 9, 64000, 48000, 1, 20, 0 };
        // 44100 * 2 channels * 16 bits = 1411200. Without a channel number, as in the next row,
        // one channel is assumed and the rate is half of that.
        QTest::newRow("L16 stereo") << QByteArray("a=rtpmap:10 L16/44100/2\n") << 0
                                    << QList<int> { 10, 1411200, 44100, 2, 0, 0 };
        QTest::newRow("L16 mono") << QByteArray("a=rtpmap:11 L16/44100\n") << 0
                                  << QList<int> { 10, 705600, 44100, 1, 0, 0 };
        // 90000 is the RTP clock of MPEG audio and not a sample rate, so the profile falls back to
        // 48000, 64000 bits and one channel until an fmtp line says otherwise.
        QTest::newRow("MPA") << QByteArray("a=rtpmap:14 MPA/90000\n") << 0
                             << QList<int> { 0, 64000, 48000, 1, 0, 0 };
        QTest::newRow("MPA with fmtp") << QByteArray(
            "a=rtpmap:14 MPA/90000\na=fmtp:14 mode=stereo;bitrate=256000;"
            "samplerate=32000\n") << 0 << QList<int> { 0, 256000, 32000, 2, 0, 0 };
        // The "/2" is part of every opus rtpmap line and does not mean stereo. Two channels are
        // set only by sprop-stereo=1, as the next row shows.
        QTest::newRow("opus mono")
            << QByteArray("a=rtpmap:96 opus/48000/2\na=fmtp:96 maxaveragebitrate=64000\n") << 0
            << QList<int> { 22, 64000, 48000, 1, 0, 0 };
        QTest::newRow("opus stereo cbr")
            << QByteArray("a=rtpmap:111 OPUS/48000/2\na=fmtp:111 sprop-stereo=1;cbr=1;"
                          "maxaveragebitrate=192000\na=ptime:10\n")
            << 0 << QList<int> { 22, 192000, 48000, 2, 10, 1 };
        // 960 begins with 96 but is another payload type, so the whole number must be compared.
        // Its stereo setting is ignored and the bit rate stays 0.
        QTest::newRow("fmtp of another payload type does not count")
            << QByteArray("a=rtpmap:96 opus/48000/2\na=fmtp:960 sprop-stereo=1\n") << 0
            << QList<int> { 22, 0, 48000, 1, 0, 0 };
        QTest::newRow("L24") << QByteArray("a=rtpmap:97 L24/96000/2\n") << 0
                             << QList<int> { 23, 96000 * 2 * 24, 96000, 2, 0, 0 };
        QTest::newRow("L24 without channels") << QByteArray("a=rtpmap:97 L24/48000\n") << 0
                                              << QList<int> { 23, 48000 * 24, 48000, 1, 0, 0 };
        QTest::newRow("PCMU") << QByteArray("a=rtpmap:0 PCMU/8000\n") << -1 << QList<int> {};
        QTest::newRow("speex") << QByteArray("a=rtpmap:98 speex/16000\n") << -1 << QList<int> {};
        QTest::newRow("no rtpmap") << QByteArray("m=audio 5004 RTP/AVP 8\n") << -1 << QList<int> {};
        QTest::newRow("rtpmap without number") << QByteArray("a=rtpmap:x\n") << -1 << QList<int> {};
    }
    void sdpProfiles()
    {
        QFETCH(QByteArray, sdp);
        QFETCH(int, result);
        QFETCH(QList<int>, codecBitRateRateChannelsPtimeCbr);
        SRProfile p {};
        QCOMPARE(FillProfileFromSDP(&p, sdp.constData()), result);
        // After a failed call the content of the profile is left unchecked, so callers should not
        // count on it.
        if (result != 0)
            return;
        QCOMPARE((QList<int> { p.codec, p.bitRate, p.sampleRate, p.channels, p.ptime, p.cbr }),
            codecBitRateRateChannelsPtimeCbr);
    }

    void sdpAttributesAreBounded()
    {
        // The lines take 38 bytes with a one-digit number and 39 with two digits, 3890 in all.
        // Whole lines fit up to 10 * 38 + 16 * 39 = 1004 bytes, within the limit of 1023 and above
        // the 900 checked below.
        QByteArray sdp = "a=rtpmap:9 G722/8000\n";
        for (int i = 0; i < 100; ++i)
            sdp += "a=ebuacip:line " + QByteArray::number(i) + " " + QByteArray(20, 'x') + "\n";
        SRProfile p {};
        QCOMPARE(FillProfileFromSDP(&p, sdp.constData()), 0);
        const QByteArray attributes = text(p.sdpAttributes);
        QVERIFY(attributes.size() <= 1023);
        QVERIFY(attributes.size() > 900);
        // The text ends with a complete line; an attribute that does not fit is left out as a
        // whole and not cut.
        QVERIFY(attributes.endsWith('\n'));
        QVERIFY(attributes.startsWith("a=ebuacip:line 0 "));
        QCOMPARE(FillProfileFromSDP(nullptr, sdp.constData()), -1);
        QCOMPARE(FillProfileFromSDP(&p, nullptr), -1);
    }

    void filters()
    {
        // Names appear with and without quotes, and an unquoted one must end before "/" or ">".
        // The "X" at the end fills the place of the last byte, which the parser does not read as
        // content.
        const QByteArray xml = "<filters><filter name=\"Region\"><option name=\"North\"/>"
                               "<option name=South/></filter><filter name=Empty>"
                               "</filter><filter name=\"Last\"><option name=\"x\"/></filter>X";
        const SRFilter *table = nullptr;
        QCOMPARE(ParseSRFilters(xml.constData(), int(xml.size()), &table), 3);
        QVERIFY(table);
        QCOMPARE(QByteArray(table[0].name), QByteArray("Region"));
        QCOMPARE(table[0].optionCount, 2);
        QCOMPARE(QByteArray(table[0].options[0]), QByteArray("North"));
        QCOMPARE(QByteArray(table[0].options[1]), QByteArray("South"));
        QCOMPARE(QByteArray(table[1].name), QByteArray("Empty"));
        QCOMPARE(table[1].optionCount, 0);
        QCOMPARE(QByteArray(table[2].name), QByteArray("Last"));
        QCOMPARE(table[2].optionCount, 1);
        // An empty name marks the end of the table, so it can be walked without the returned
        // count.
        QCOMPARE(table[3].name[0], '\0');

        // The last byte is the callers' NUL: a tag that needs it is not read.
        const QByteArray cut = "<filter name=\"A\">";
        // The last byte here is the ">" itself. The filter still counts, because its name is
        // complete before that byte.
        QCOMPARE(ParseSRFilters(cut.constData(), int(cut.size()), &table), 1);
        QCOMPARE(QByteArray(table[0].name), QByteArray("A"));
        const QByteArray none = "<filters></filters>";
        QCOMPARE(ParseSRFilters(none.constData(), int(none.size()), &table), 0);
        // With no filters the pointer is set to null, so the table of the earlier call is not
        // mistaken for a result.
        QVERIFY(table == nullptr);
        QCOMPARE(ParseSRFilters(nullptr, 5, &table), 0);
    }
};

// Runs the tests without creating a Qt application object. A test added here that needs an event
// loop would need a different main macro.
QTEST_APPLESS_MAIN(TstStationProfile)
#include "tst_stationprofile.moc"
