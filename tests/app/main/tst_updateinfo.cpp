// The update information file: version comparison, the parser's rules for keys, quotes and
// history entries, and which download addresses may be opened.
#include <QtTest>

#include "app/main/update/updateinfo.h"

using namespace tk::update;

// Qt Test runs each test slot once for every row of the slot with the same name plus "_data", and
// QFETCH reads a row's columns by name, so names and types must match on both sides. The three
// pairs share no state and call compareVersions, parseUpdateFile and isAllowedDownload directly.
class TstUpdateInfo : public QObject
{
    Q_OBJECT

private slots:
    // The result column is the order of newv against oldv: 1 for newer, 0 for equal, -1 for older.
    void compare_data()
    {
        QTest::addColumn<QString>("newv");
        QTest::addColumn<QString>("oldv");
        QTest::addColumn<int>("result");
        QTest::newRow("patch newer") << "6.4.2"
                                     << "6.4.1" << 1;
        QTest::newRow("patch older") << "6.4.0"
                                     << "6.4.1" << -1;
        QTest::newRow("equal") << "6.4.1"
                               << "6.4.1" << 0;
        // Fewer parts count the missing ones as 0: a newer release is never taken as older.
        QTest::newRow("two parts newer") << "6.5"
                                         << "6.4.1" << 1;
        QTest::newRow("one part newer") << "7"
                                        << "6.4.1" << 1;
        // The third part decides, 0 against 1, so the extra 9 does not make the longer version
        // newer.
        QTest::newRow("more parts older") << "6.4.0.9"
                                          << "6.4.1" << -1;
        QTest::newRow("missing part equal") << "6.4"
                                            << "6.4.0" << 0;
        QTest::newRow("major newer") << "7.0.0"
                                     << "6.4.1" << 1;
        // As text "10" would sort before "9"; compared as numbers, 10 is greater and the result is
        // 1.
        QTest::newRow("numbers not text") << "6.10.0"
                                          << "6.9.9" << 1;
        // The x ties with 0, which leaves the last part to decide: 5 against 4 gives 1.
        QTest::newRow("not a number is 0") << "6.x.5"
                                           << "6.0.4" << 1;
        QTest::newRow("empty against version") << ""
                                               << "6.4.1" << -1;
        QTest::newRow("both empty") << ""
                                    << "" << 0;
        // The empty middle part keeps its place and counts as 0. Were it dropped, 6.2 would be
        // compared with 6.0.2 and the result would be 1.
        QTest::newRow("empty part kept") << "6..2"
                                         << "6.0.2" << 0;
    }
    void compare()
    {
        QFETCH(QString, newv);
        QFETCH(QString, oldv);
        QFETCH(int, result);
        QCOMPARE(compareVersions(newv, oldv), result);
        // Swapping the arguments must turn the sign, so each row also checks the opposite
        // direction, and a result other than -1, 0 or 1 fails.
        QCOMPARE(compareVersions(oldv, newv), -result);
    }

    // For the first three values "-" and "" differ: the key gave no value, or it gave an empty
    // one. History is a plain string, so having no entries is simply "".
    void parse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version"); // "-" for missing
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QString>("history");
        // The test parses with 6.4.1 as the version to compare with, so the 6.4.0 history is
        // dropped and 6.4.2 stays. The version is put straight before its text, and line ends
        // inside the quotes are kept.
        QTest::newRow("full file")
            << QByteArray("version=\"6.4.2\"\ndownload=\"https://dl.example/t.dmg\"\n"
                          "instructions=\"Close first.\"\nhistory_6.4.0=\"- old fix\n\"\n"
                          "history_6.4.2=\"- new fix\n- more\n\"\n")
            << "6.4.2"
            << "https://dl.example/t.dmg"
            << "Close first."
            << "6.4.2- new fix\n- more\n";
        QTest::newRow("no keys") << QByteArray("<html>not found</html>") << "-"
                                 << "-"
                                 << "-"
                                 << "";
        QTest::newRow("first occurrence counts")
            << QByteArray("version=\"6.4.3\" version=\"9.9.9\"") << "6.4.3"
            << "-"
            << "-"
            << "";
        // A value cut off before its closing quote counts as missing, so a truncated file does not
        // yield a partial version.
        QTest::newRow("no closing quote") << QByteArray("version=\"6.4.3") << "-"
                                          << "-"
                                          << "-"
                                          << "";
        // A value begins right after its key: an unquoted key does not take the next entry's.
        QTest::newRow("unquoted value")
            << QByteArray("version=6.4.3\ndownload=\"https://x/y\"") << "-"
            << "https://x/y"
            << "-"
            << "";
        // Entries may follow each other with nothing between them: the closing quote alone ends a
        // value.
        QTest::newRow("empty values")
            << QByteArray("version=\"\"download=\"\"instructions=\"\"") << ""
            << ""
            << ""
            << "";
        // The entry for 6.4.1 equals the version compared with and is left out, since only newer
        // ones are kept; the others join as "6.5" "B" "7" "C".
        QTest::newRow("histories in file order, no separator")
            << QByteArray("history_6.5=\"B\"history_6.4.1=\"same\"history_7=\"C\"") << "-"
            << "-"
            << "-"
            << "6.5B7C";
        // A key found at offset 0 is a hit and must not be mistaken for a failed search.
        QTest::newRow("history at the first byte") << QByteArray("history_6.4.9=\"first\"") << "-"
                                                   << "-"
                                                   << "-"
                                                   << "6.4.9first";
        QTest::newRow("history without equals ends the walk")
            << QByteArray("history_6.5=\"A\" history_6.6") << "-"
            << "-"
            << "-"
            << "6.5A";
        // The first value ends at the quote after "history_9.9=", so that name is only text. The
        // walk goes on behind that quote and finds history_6.6 next.
        QTest::newRow("history text naming another entry")
            << QByteArray("history_6.5=\"see history_9.9=\"history_6.6=\"B\"") << "-"
            << "-"
            << "-"
            << "6.5see history_9.9=6.6B";
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // "e" of "en" would become part of it.
        QTest::newRow("utf-8 text") << QByteArray("instructions=\"Schlie\xc3\x9f"
                                                  "en\"")
                                    << "-"
                                    << "-" << QString::fromUtf8("Schließen") << "";
    }
    void parse()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        QFETCH(QString, download);
        QFETCH(QString, instructions);
        QFETCH(QString, history);
        const UpdateFile f = parseUpdateFile(body, QStringLiteral("6.4.1"));
        // Makes a missing value comparable with the table; a real value of "-" would look the
        // same, so no row uses one.
        auto text = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); };
        QCOMPARE(text(f.version), version);
        QCOMPARE(text(f.download), download);
        QCOMPARE(text(f.instructions), instructions);
        QCOMPARE(f.history, history);
    }

    void download_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://dl.teskstudio.net/TeskStudio-6.4.2.dmg" << true;
        // QUrl turns the scheme to lower case when parsing, so upper case input is still https.
        QTest::newRow("https upper case scheme") << "HTTPS://dl.teskstudio.net/x" << true;
        QTest::newRow("http") << "http://dl.teskstudio.net/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program link") << "teskst://studio?ip=1.2.3.4" << false;
        QTest::newRow("other scheme") << "didurevi://x" << false;
        // The third slash already begins the path, so the host is empty and the right scheme alone
        // is not enough.
        QTest::newRow("https without host") << "https:///x" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("relative") << "TeskStudio.dmg" << false;
    }
    void download()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedDownload(QUrl(url)), allowed);
    }
};

// No application object is created, so the functions tested here have to work without one.
QTEST_APPLESS_MAIN(TstUpdateInfo)
#include "tst_updateinfo.moc"
