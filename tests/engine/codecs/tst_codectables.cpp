// Tests of the codec and protocol tables: the whole bit-rate matrix and every capability row
// against snapshots written from the rules (tests/data/codecs/make_codec_snapshots.py, which
// never runs this code), the edge cases of the rules, name look-up and the protocol lists.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <vector>

#include "engine/codecs/codectables.h"

namespace {

// The root directory comes from the environment, so the tests do not depend on the working
// directory. With TK_TEST_DATA unset the path starts at "/", and the open check of the calling
// test then fails and prints that path.
QString dataPath(const QString &name)
{
    return qEnvironmentVariable("TK_TEST_DATA") + QLatin1Char('/') + name;
}

// Takes the count from the caller instead of looking for a closing 0, so a failure message shows
// exactly the entries the function reported.
QString listText(const int *values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(values[i]);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(' '));
}

// A zero-terminated list of a capability row as the snapshot writes it ("-" when empty).
QString rowList(const std::int32_t *values)
{
    QStringList parts;
    // A list normally ends at its first 0. The limit of 32, the size of the row's arrays, stops
    // the walk inside the array when no 0 is there. A -1 is an ordinary entry and is printed.
    for (int i = 0; i < 32 && values[i] != 0; ++i)
        parts << QString::number(values[i]);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(' '));
}

// Copies the reported entries into a QList so that QCOMPARE can compare length, order and values
// at once. The closing 0 is left out, and the single entry -1, meaning any bit rate, is kept as it
// stands.
QList<int> bitrates(int codec, int channels, int rate)
{
    int out[kMaxEncoderBitrates] = {};
    const int n = GetEncoderBitrates(out, codec, channels, rate);
    QList<int> list;
    for (int i = 0; i < n; ++i)
        list << out[i];
    return list;
}

// The list ends at id -1, not at 0 as the capability lists do, because 0 is a real protocol id
// (Icecast) and stands last in several of the expected lists.
QList<int> protocolIds(const ProtocolEntry *p)
{
    QList<int> ids;
    for (int i = 0; p[i].id != -1 && i < 64; ++i)
        ids << p[i].id;
    return ids;
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, that one
// runs first and the test is then called once per row, so column names and types there must match
// the QFETCH lines.
class TstCodecTables : public QObject
{
    Q_OBJECT

private slots:
    // Every codec 0 to 34 (and ids outside) x channels 0 to 8 x the rates of the rules, from
    // the snapshot. Each list is also checked for its closing 0 and for not writing past it.
    void bitrateMatrixMatchesSnapshot()
    {
        QFile file(dataPath(QStringLiteral("codecs/bitrates.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        // Captures codec, channels, rate, count and the values, as in "0 2 44100: 6 112000 128000
        // ...". The codec alone may carry a minus sign, since the snapshot also holds ids below
        // the table.
        const QRegularExpression line(QStringLiteral("^(-?\\d+) (\\d+) (\\d+): (\\d+)(.*)$"));
        int rows = 0;
        // Differences are collected instead of stopping at the first, so one run shows the pattern
        // of a broken rule. The final check prints at most 20 of them.
        QStringList mismatches;
        QSet<int> codecsSeen;
        while (!file.atEnd()) {
            const QString text = QString::fromLatin1(file.readLine()).trimmed();
            if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
                continue;
            const QRegularExpressionMatch m = line.match(text);
            // A line that does not parse fails the test. Skipping it would quietly shrink the
            // coverage.
            QVERIFY2(m.hasMatch(), qPrintable(text));
            const int codec = m.captured(1).toInt();
            const int channels = m.captured(2).toInt();
            const int rate = m.captured(3).toInt();
            const int expectedCount = m.captured(4).toInt();
            QList<int> expected;
            for (const QString &v : m.captured(5).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                expected << v.toInt();
            // The count written in the row must agree with its own values, so a damaged snapshot
            // line is reported as such and not as a wrong bit rate.
            QCOMPARE(expected.size(), expectedCount);

            // Guard entries after the room the caller must provide.
            int out[kMaxEncoderBitrates + 4];
            // A non-zero pattern makes untouched entries recognisable: a 0 found at out[n] below
            // must have been written by the call and cannot be left over from initialisation.
            std::fill(std::begin(out), std::end(out), 0x55555555);
            const int n = GetEncoderBitrates(out, codec, channels, rate);
            // Has to come before out[n] is read. n stays below kMaxEncoderBitrates because the
            // closing 0 needs an entry of its own.
            QVERIFY2(n >= 0 && n < kMaxEncoderBitrates, qPrintable(text));
            QCOMPARE(out[n], 0);
            // Starts right after the closing 0, so this is stricter than a check for overflow:
            // entries inside the caller's room but past the end of the list must stay untouched
            // too.
            for (int i = n + 1; i < kMaxEncoderBitrates + 4; ++i)
                QCOMPARE(out[i], 0x55555555);
            // With a null buffer the function only counts. Both modes must agree, and
            // listsFitTheCallersRoom relies on the counting one.
            QCOMPARE(GetEncoderBitrates(nullptr, codec, channels, rate), n);
            QList<int> got;
            for (int i = 0; i < n; ++i)
                got << out[i];
            if (got != expected)
                mismatches << QStringLiteral("%1: got %2").arg(text, listText(out, n));
            codecsSeen.insert(codec);
            ++rows;
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 20).join(QLatin1Char('\n'))));
        // 38 codec ids x 9 channel counts x 16 rates: the snapshot is whole, not a sample.
        QCOMPARE(rows, 38 * 9 * 16);
        // The row total alone would also be reached if one codec were repeated in place of
        // another, so each id must have been seen at least once.
        for (int codec = 0; codec < kCodecCount; ++codec)
            QVERIFY(codecsSeen.contains(codec));
    }

    // Every row of the tables of thirteen edition codes (all five tables), from the snapshot.
    void capabilityRowsMatchSnapshot()
    {
        QFile file(dataPath(QStringLiteral("codecs/capabilities.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        // Captures edition, codec, channel list, sample rate list and the quoted name. A list is
        // either "-" when empty or numbers, among which -1 may appear.
        const QRegularExpression line(
            QStringLiteral("^(\\d+) (\\d+) \\| ([-\\d ]+) \\| ([-\\d ]+) \\| \"(.*)\"$"));
        int rows = 0;
        QStringList mismatches;
        while (!file.atEnd()) {
            // Removes just the newline, which text mode has already reduced to one character. The
            // last line of the file needs its newline as well, or its closing quote would be cut
            // off and the pattern would not match.
            const QString text = QString::fromLatin1(file.readLine()).chopped(1);
            if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
                continue;
            const QRegularExpressionMatch m = line.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            // The snapshot puts the edition first while the function takes the codec first, hence
            // captures 2 and 1 in this order.
            const EncoderCapabilities *row
                = GetEncoderCapabilities(m.captured(2).toInt(), m.captured(1).toInt());
            QVERIFY(row);
            // Rebuilds the snapshot line from the row and compares whole texts, so spacing and
            // quoting must follow the file exactly. Passing all five values to one arg() call
            // keeps a "%" sequence in a name from being replaced by a later value.
            const QString got = QStringLiteral("%1 %2 | %3 | %4 | \"%5\"")
                                    .arg(m.captured(1), m.captured(2), rowList(row->channels),
                                        rowList(row->sampleRates), QString::fromLatin1(row->name));
            if (got != text)
                mismatches << QStringLiteral("expected %1\n     got %2").arg(text, got);
            ++rows;
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 20).join(QLatin1Char('\n'))));
        QCOMPARE(rows, 13 * kCodecCount);
    }

    // The edge cases of the rules, one row each.
    void bitrateEdgeCases_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QList<int>>("expected");
        for (int rate : { 16000, 22050, 24000 })
            QTest::addRow("MP2 stereo at %d: none", rate) << 0 << 2 << rate << QList<int> {};
        QTest::newRow("MP2 mono at 16000: six rates ending 64000")
            << 0 << 1 << 16000 << QList<int> { 24000, 32000, 40000, 48000, 56000, 64000 };
        QTest::newRow("MP2 stereo at 48000: eight ending 384000")
            << 0 << 2 << 48000
            << QList<int> { 112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000 };
        QTest::newRow("MP2 stereo at 44100: six ending 256000")
            << 0 << 2 << 44100 << QList<int> { 112000, 128000, 160000, 192000, 224000, 256000 };
        QTest::newRow("L24 8 ch at 96000: none") << 23 << 8 << 96000 << QList<int> {};
        // 6 channels x 24 bits x 96000 Hz = 13824000. The 8 channels of the row before would come
        // to 18432000, which must give an empty list.
        QTest::newRow("L24 6 ch at 96000") << 23 << 6 << 96000 << QList<int> { 13824000 };
        // 231525 / 44100 is 5.25 bits per sample, so a factor rounded to a whole number would show
        // here.
        QTest::newRow("XLDC mono at 44100") << 12 << 1 << 44100 << QList<int> { 231525 };
        QTest::newRow("XLDC-s at 48000") << 18 << 1 << 48000 << QList<int> { 51200 };
        QTest::newRow("XLDC24-SURR 6 ch at 48000") << 14 << 6 << 48000 << QList<int> { 1632000 };
        // Not a fixed amount per channel: scaling the 1632000 of 6 channels by 8/6 would give
        // 2176000, while 2172000 is expected.
        QTest::newRow("XLDC24-SURR 8 ch at 48000") << 14 << 8 << 48000 << QList<int> { 2172000 };
        QTest::newRow("AAC-ELD stereo at 44100: twelve from 32000")
            << 28 << 2 << 44100
            << QList<int> { 32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000, 160000, 192000,
                   256000, 320000 };
        QTest::newRow("AAC-ELD stereo at 48000: eleven from 40000")
            << 28 << 2 << 48000
            << QList<int> { 40000, 48000, 56000, 64000, 80000, 96000, 128000, 160000, 192000,
                   256000, 320000 };
        // The list {-1} means any bit rate and has a count of 1, unlike the empty list, which
        // means the combination is not offered. Ids outside the table get the same answer here,
        // although GetEncoderCapabilities gives them an empty row.
        QTest::newRow("Follow caller: any") << 32 << 2 << 48000 << QList<int> { -1 };
        QTest::newRow("id 35: any") << 35 << 2 << 48000 << QList<int> { -1 };
        QTest::newRow("id -1: any") << -1 << 2 << 48000 << QList<int> { -1 };
        QTest::newRow("Keep Alive") << 34 << 1 << 48000 << QList<int> { 12000 };
        // A computed value of 0 or less is not a bit rate: the combination is not offered.
        QTest::newRow("L16 with 0 channels: none") << 10 << 0 << 48000 << QList<int> {};
        // 2 channels x 16 bits x -48000 = -1536000, which must not come back as an entry; -1 is
        // the one negative value with a meaning.
        QTest::newRow("L16 at a negative rate: none") << 10 << 2 << -48000 << QList<int> {};
        // 64-bit arithmetic: no overflow for absurd arguments, and no wrapped value.
        QTest::newRow("L16 beyond 32 bits: none") << 10 << 1000000 << 1000000 << QList<int> {};
        // At 48000 this codec needs 45.25 bits per sample period for 8 channels, so INT_MAX gives
        // about 97 billion. The L16 case before it is 1.6e13, which cut to 32 bits would be
        // 1246822400: positive, so a test for values above 0 would let it through.
        QTest::newRow("XLDC24-SURR at INT_MAX: none")
            << 14 << 8 << std::numeric_limits<int>::max() << QList<int> {};
    }
    void bitrateEdgeCases()
    {
        QFETCH(int, codec);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(QList<int>, expected);
        QCOMPARE(bitrates(codec, channels, rate), expected);
    }

    // No codec, channel count or rate of any offered row needs more than the 14 integers the
    // callers provide; scanned over a wide range, not only the snapshot's values.
    void listsFitTheCallersRoom()
    {
        int largest = 0;
        // The ids run past both ends of the table, and the null buffer means nothing is written
        // however long a list is.
        for (int codec = -2; codec < 40; ++codec)
            for (int channels = -2; channels <= 33; ++channels)
                for (int rate : { -1, 0, 1, 7999, 8000, 16000, 24000, 32000, 48000, 192000, 768000,
                         2000000000 })
                    largest = std::max(largest, GetEncoderBitrates(nullptr, codec, channels, rate));
        // Equality, not just an upper bound: some combination fills the room completely, with 13
        // bit rates and the closing 0. A longer list or a needlessly large constant both fail
        // here.
        QCOMPARE(largest, kMaxEncoderBitrates - 1);
    }

    void followCallerHidesTheChoices()
    {
        const EncoderCapabilities *row = GetEncoderCapabilities(Codec::FollowCaller, 41);
        // -1 is not 0, so the list is not empty; it holds one entry that stands for no particular
        // choice.
        QCOMPARE(row->channels[0], -1);
        QCOMPARE(row->sampleRates[0], -1);
        QCOMPARE(QByteArray(row->name), QByteArray("Follow caller"));
    }

    void idsOutsideTheTablesGiveAnEmptyRow_data()
    {
        QTest::addColumn<int>("codec");
        QTest::newRow("-1") << -1;
        QTest::newRow("35") << 35;
        // 255 is what GetCodecIdByName returns when it finds no codec, so that result can be
        // passed on and yields an empty row.
        QTest::newRow("255") << 255;
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
    }
    void idsOutsideTheTablesGiveAnEmptyRow()
    {
        QFETCH(int, codec);
        const EncoderCapabilities *row = GetEncoderCapabilities(codec, 41);
        // The answer for an unknown id is a row whose lists start with their closing 0, never a
        // null pointer, so callers can read it without a check.
        QVERIFY(row);
        QCOMPARE(row->channels[0], 0);
        QCOMPARE(row->sampleRates[0], 0);
        QCOMPARE(row->name[0], '\0');
    }

    void rowsAreStableAndTerminated()
    {
        for (int edition : { 0, 1, 2, 41, 43 }) {
            for (int codec = 0; codec < kCodecCount; ++codec) {
                const EncoderCapabilities *row = GetEncoderCapabilities(codec, edition);
                // Compares addresses, not contents: asking again with the same arguments must
                // return the same row.
                QCOMPARE(GetEncoderCapabilities(codec, edition), row);
                // The search is limited to the field itself, so a name that fills it without a
                // closing 0 is caught instead of being read past its end.
                QVERIFY(std::memchr(row->name, 0, sizeof row->name) != nullptr);
                QVERIFY(std::find(row->channels, row->channels + 32, 0) != row->channels + 32);
                QVERIFY(
                    std::find(row->sampleRates, row->sampleRates + 32, 0) != row->sampleRates + 32);
            }
        }
    }

    void nameLookup_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("expected");
        // The expected 255 stands both for names that match nothing and for names whose row is
        // found but not offered in that edition. L16-SURR below shows the second case: 11 in
        // edition 41, 255 in edition 0.
        QTest::newRow("AAC stops at row 2, not offered") << QByteArray("AAC") << 41 << 255;
        QTest::newRow("aac-lc ignoring case") << QByteArray("aac-lc") << 41 << 25;
        QTest::newRow("MP2") << QByteArray("MP2") << 41 << 0;
        QTest::newRow("Follow caller is offered") << QByteArray("Follow caller") << 41 << 32;
        QTest::newRow("No encoding is not offered") << QByteArray("No encoding") << 41 << 255;
        QTest::newRow("L16-SURR offered in 41") << QByteArray("L16-SURR") << 41 << 11;
        QTest::newRow("L16-SURR not offered in 0") << QByteArray("L16-SURR") << 0 << 255;
        QTest::newRow("unknown name") << QByteArray("MP3") << 41 << 255;
        QTest::newRow("empty name") << QByteArray("") << 41 << 255;
        QTest::newRow("old table: AAC-LD stops at row 1") << QByteArray("AAC-LD") << 1 << 255;
        QTest::newRow("old table: xldc") << QByteArray("xldc") << 23 << 12;
        QTest::newRow("old table: empty name matches an empty row") << QByteArray("") << 1 << 255;
        QTest::newRow("Keep Alive mono in 47") << QByteArray("keep alive") << 47 << 34;
    }
    void nameLookup()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, edition);
        QFETCH(int, expected);
        QCOMPARE(GetCodecIdByName(name.constData(), edition), expected);
    }

    // Needs its own test because constData() of a QByteArray is never null; the empty names above
    // reach the function as a pointer to "".
    void nullNameIsNoCodec() { QCOMPARE(GetCodecIdByName(nullptr, 41), 255); }

    void protocolLists_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QList<int>>("expected");
        // Shared by editions 0, 2 and -5, which have no list of their own. It has 41 where the
        // list of edition 41 has 42 and 43.
        const QList<int> available { 32, 38, 34, 44, 40, 41, 35, 36, 2, 0 };
        QTest::newRow("41") << 41 << QList<int> { 32, 38, 34, 44, 40, 42, 43, 35, 36, 2, 0 };
        QTest::newRow("1") << 1 << QList<int> { 32, 38, 34, 44, 2, 0 };
        QTest::newRow("23") << 23 << QList<int> { 32, 34 };
        QTest::newRow("24") << 24 << QList<int> { 32, 34 };
        QTest::newRow("29") << 29 << QList<int> { 32, 38, 34 };
        QTest::newRow("33") << 33 << QList<int> { 32, 38, 34, 40, 35, 36, 2, 0 };
        QTest::newRow("35") << 35 << QList<int> { 32, 38, 34, 44 };
        QTest::newRow("43") << 43 << QList<int> { 32, 38 };
        QTest::newRow("47") << 47 << QList<int> { 32, 38 };
        QTest::newRow("0") << 0 << available;
        QTest::newRow("2") << 2 << available;
        QTest::newRow("-5") << -5 << available;
    }
    void protocolLists()
    {
        QFETCH(int, edition);
        QFETCH(QList<int>, expected);
        const ProtocolEntry *list = GetProtocols(edition);
        // Order counts as well as content. A failure leaves the function here, so the loop below
        // does not index past a list that is shorter than expected.
        QCOMPARE(protocolIds(list), expected);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(QByteArray(list[i].name), QByteArray(GetProtocolName(list[i].id)));
    }

    void availableProtocolsHaveAudioVideoAndNoSrt()
    {
        const ProtocolEntry *p = GetProtocols(0);
        // Compares pointers: edition 0 must return the AvailableProtocols array itself, not a copy
        // with equal entries.
        QCOMPARE(p, AvailableProtocols);
        QCOMPARE(p[4].id, 40);
        QCOMPARE(QByteArray(p[4].name), QByteArray("Audio/Video via RTP"));
        QCOMPARE(p[5].id, 41);
        QCOMPARE(QByteArray(p[5].name), QByteArray("Audio/Video via SC-RTP"));
        const QList<int> ids = protocolIds(p);
        QVERIFY(!ids.contains(42));
        QVERIFY(!ids.contains(43));
    }

    void protocolNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("0") << 0 << QByteArray("Icecast");
        QTest::newRow("2") << 2 << QByteArray("SHOUTcast");
        QTest::newRow("32") << 32 << QByteArray("RTP");
        QTest::newRow("34") << 34 << QByteArray("SIP");
        QTest::newRow("35") << 35 << QByteArray("RTP Multicast receiver");
        QTest::newRow("36") << 36 << QByteArray("RTP Multicast source");
        QTest::newRow("38") << 38 << QByteArray("SC-RTP");
        // Ids in a gap between named protocols give an empty name, just as ids past the last named
        // one do.
        QTest::newRow("39 has none") << 39 << QByteArray("");
        QTest::newRow("40") << 40 << QByteArray("Audio/Video via RTP");
        QTest::newRow("41") << 41 << QByteArray("Audio/Video via SC-RTP");
        QTest::newRow("42") << 42 << QByteArray("RTP over SRT transmitter");
        QTest::newRow("43") << 43 << QByteArray("RTP over SRT receiver");
        QTest::newRow("44") << 44 << QByteArray("SC-SIP");
        QTest::newRow("45 has none") << 45 << QByteArray("");
        QTest::newRow("46 has none") << 46 << QByteArray("");
        QTest::newRow("47 has none") << 47 << QByteArray("");
        QTest::newRow("unknown") << 99 << QByteArray("");
    }
    void protocolNames()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray(GetProtocolName(id)), name);
    }
};

// The tests need no application object or event loop, so the APPLESS form is enough. The moc
// include after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_APPLESS_MAIN(TstCodecTables)
#include "tst_codectables.moc"
