// The History book fed by the controller's SetCallHistory, and the last-used stamps kept under
// "LastUsed/" and put back on the stations at every load.
#include <QLocale>

#include "engine/codecs/initlive.h"
#include "storefixture.h"
#include "tests/support/testsupport.h"

using tk::test::nameOf;
using tk::test::station;
using tk::test::StoreFixture;

namespace {

// A store with the controller's SetCallHistory wired as the main window wires it.
struct HistoryFixture : StoreFixture
{
    // Read through the lambda at the moment a call is recorded, so a test sets it after the load
    // and before callUp.
    QString peer;
    HistoryFixture()
    {
        // Sender and receiver live in the same thread, so the slot runs inside the emit. When
        // callUp returns, the store has handled the call and the tests can check it without an
        // event loop.
        QObject::connect(
            controller.get(), &CLiveLib::SetCallHistory, store.get(), &phonebookIO::SetCallHistory);
        store->setLastConnectedSource([this] { return peer; });
    }
    // The call of the current station comes up with the format it used.
    void callUp(int protocol, int codec = 3, int channels = 2, int rate = 44100,
        int bitRate = 96000, int jitter = (50 << 16) | 200)
    {
        // Fills the controller's own record rather than a local one, so the pointer passed with
        // the signal stays valid after callUp returns. The default jitter word packs two numbers:
        // 50 in the upper 16 bits and 200 in the lower.
        initlive &rec = controller->engineRecord;
        rec.station = &controller->stationProfile;
        rec.protocol = protocol;
        rec.codec = codec;
        rec.channels = channels;
        rec.sampleRate = rate;
        rec.bitRate = bitRate;
        rec.jitterBuffer = jitter;
        emit controller->SetCallHistory(&rec);
    }
    // Book 0 is local.csv and History has index 2; a book added with registerBook before the load
    // comes after it, at index 3.
    PhoneBook *history() const { return store->books[2]; }
};

} // namespace

class TstCallHistory : public QObject
{
    Q_OBJECT

private slots:
    // The short date format depends on the locale. Fixing US English makes "1/2/99 3:04 PM" mean
    // January 2 on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void sameStationTwiceReplacedInPlace()
    {
        HistoryFixture f;
        f.writeBook("local.csv", { station("studio"), station("other") });
        f.writeBook("History.csv", { station("earlier") });
        f.store->LoadAllPhonebooks();
        // The call record points at the controller's current station, so the selection has to come
        // before callUp for "studio" to be recorded.
        f.store->NewSelection(0, 0);
        f.callUp(32);
        QCOMPARE(f.namesOf(2), (QStringList { "earlier", "studio" }));
        const qint64 first = f.history()->lastAccessMs[1];
        QVERIFY(first > 0);
        f.history()->lastAccessMs[1] = 1; // so that a second stamp shows
        f.callUp(32, 0, 1, 48000, 64000, 100);
        QCOMPARE(f.namesOf(2), (QStringList { "earlier", "studio" }));
        // Both calls may fall within the same millisecond, hence >= and not >. The 1 planted above
        // still proves that the second call wrote a new stamp.
        QVERIFY(f.history()->lastAccessMs[1] >= first);
        // A non-SIP call records the station as it stands, not the call's format.
        QCOMPARE(int(f.history()->profile(1)->encoder), 9);
        QCOMPARE(int(f.history()->profile(1)->answerMode), 255);
        // The book has to reach the disk as part of the call, not at some later save.
        QVERIFY(tk::test::readWholeFile(f.bookPath("History.csv")).contains("studio"));
        const QString stored = f.settings.value("LastUsed/studio").toString();
        const QDateTime t = QDateTime::fromString(stored, Qt::ISODate);
        QVERIFY2(t.isValid(), qPrintable(stored));
        QVERIFY(qAbs(t.msecsTo(QDateTime::currentDateTime())) < 60000);
        // The stored time must end in whole seconds plus an offset or Z, so that it names one
        // instant whatever the time zone at the next start. "T17:30:00+02:00" passes, "T17:30:00"
        // does not.
        QVERIFY2(QRegularExpression("T\\d\\d:\\d\\d:\\d\\d([+-]\\d\\d:\\d\\d|Z)$")
                     .match(stored)
                     .hasMatch(),
            qPrintable(stored));
    }

    void fullHistoryDropsEarliest()
    {
        HistoryFixture f;
        std::vector<StationProfile> hundred;
        // Fills the book to its limit with h0 to h99. One more call must push out h0, move h1 to
        // row 0 and put "fresh" in row 99.
        for (int i = 0; i < phonebookIO::kMaxHistory; ++i)
            hundred.push_back(station(QStringLiteral("h%1").arg(i)));
        f.writeBook("History.csv", hundred);
        f.writeBook("local.csv", { station("fresh") });
        f.store->LoadAllPhonebooks();
        f.callUp(32);
        QCOMPARE(f.history()->count(), 100);
        QCOMPARE(f.history()->profileNameKey(0), QStringLiteral("h1"));
        QCOMPARE(f.history()->profileNameKey(99), QStringLiteral("fresh"));
        // The stamps are kept by row beside the profiles, so they have to shift along with them
        // when the first row goes.
        QVERIFY(f.history()->lastAccessMs[99] > 0);
    }

    // An empty "recorded" means that the call must leave no trace in the history.
    void peerMatching_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("serverMode");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("sip user") << 34 << false << "studio@sip.example.org"
                                  << "Studio";
        QTest::newRow("sip user, case") << 44 << false << "STUDIO@host"
                                        << "Studio";
        // The scheme and the parameters after the semicolon are not part of the user name, so this
        // reduces to the user "studio".
        QTest::newRow("sip uri") << 39 << false << "sip:studio@host;transport=tcp"
                                 << "Studio";
        QTest::newRow("user at host") << 34 << false << "carol@sip.example.org"
                                      << "Carol";
        // Carol's address names a host, so the host must agree too. Studio's address is a bare
        // user and matches at any host.
        QTest::newRow("user at other host") << 34 << false << "carol@other.example.org"
                                            << "";
        QTest::newRow("prefix is no match") << 34 << false << "studi@host"
                                            << "";
        // Link in URI.csv has the same address and comes earlier, yet Dave from the later book is
        // expected: the URI book is not searched.
        QTest::newRow("later book") << 34 << false << "dave@pbx.example.org"
                                    << "Dave";
        // Caller's address ":5060" has an empty host, which an empty peer must not match.
        QTest::newRow("empty peer") << 34 << false << ""
                                    << "";
        QTest::newRow("unknown") << 34 << false << "nobody@x"
                                 << "";
        // Only the host counts here: the peer's port 40000 differs from the station's 5010.
        QTest::newRow("server mode address") << 32 << true << "10.0.0.5:40000"
                                             << "Addr";
        QTest::newRow("server mode other address") << 32 << true << "10.0.0.50:40000"
                                                   << "";
    }
    void peerMatching()
    {
        QFETCH(int, protocol);
        QFETCH(bool, serverMode);
        QFETCH(QString, peer);
        QFETCH(QString, recorded);
        HistoryFixture f;
        // Studio2 stands before Studio on purpose: a match by prefix would stop at
        // "studio2.example.org" when looking for "studio".
        f.writeBook("local.csv",
            { station("Caller", ":5060", 9, 34), station("Studio2", "studio2.example.org", 9, 34),
                station("Studio", "studio", 9, 34),
                station("Carol", "carol@sip.example.org", 9, 34),
                station("Addr", "10.0.0.5:5010") });
        f.writeBook("URI.csv", { station("Link", "dave@pbx.example.org", 9, 34) });
        f.writeBook("later.csv", { station("Dave", "dave@pbx.example.org", 9, 34) });
        f.registerBook("later.csv", "/lan/later.csv");
        f.store->LoadAllPhonebooks();
        f.controller->serverMode = serverMode;
        f.peer = peer;
        f.callUp(protocol);
        // A party found in no book is not replaced by the current station, and History.csv is not
        // even created.
        if (recorded.isEmpty()) {
            QCOMPARE(f.history()->count(), 0);
            QVERIFY(!QFileInfo::exists(f.bookPath("History.csv")));
            return;
        }
        QCOMPARE(f.namesOf(2), QStringList { recorded });
        const StationProfile *h = f.history()->profile(0);
        // For a matched party the entry takes the format of the call, here callUp's defaults,
        // instead of the station's own encoder 9. Two channels appear as mode 2.
        QCOMPARE(int(h->encoder), 3);
        QCOMPARE(int(h->mode), 2);
        QCOMPARE(h->sampleRate, 44100);
        QCOMPARE(h->bitRate, 96000);
        QCOMPARE(h->jitterWord, (50 << 16) | 200);
        QVERIFY(f.settings.contains("LastUsed/" + recorded));
        // The same party again keeps one entry.
        f.callUp(protocol, 0, 1, 48000, 64000, 100);
        QCOMPARE(f.history()->count(), 1);
        // The entry is replaced, not just kept: its encoder goes from 3 to the 0 of the second
        // call.
        QCOMPARE(int(f.history()->profile(0)->encoder), 0);
    }

    void receiveOnlyCountsLikeServerMode()
    {
        HistoryFixture f;
        f.writeBook("local.csv", { station("Other"), station("Src", "[2001:db8::7]:5004") });
        f.store->LoadAllPhonebooks();
        f.controller->receiveOnly = true;
        // An IPv6 address contains colons itself, so the port can only be split off after the
        // closing bracket. The ports 6000 and 5004 differ and must not matter.
        f.peer = QStringLiteral("[2001:db8::7]:6000");
        f.callUp(35);
        QCOMPARE(f.namesOf(2), QStringList { "Src" });
    }

    void successfulConnectStampsCurrentStation()
    {
        HistoryFixture f;
        f.writeBook("local.csv", { station("zero"), station("one") });
        f.store->LoadAllPhonebooks();
        f.store->NewSelection(0, 1);
        QSignalSpy shown(f.store.get(), &phonebookIO::UpdateLastUsed);
        // The stored text holds whole seconds. A stamp made at 12:00:00.900 reads back as
        // 12:00:00, so the lower bound is set one second early.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        f.store->updateLastUsed();
        QCOMPARE(shown.size(), 1);
        const QString text = f.store->books[0]->lastAccessText[1];
        // The exact minute is not known in advance, so the text is parsed and formatted again;
        // text in the locale's short format comes back unchanged.
        QCOMPARE(text,
            QLocale().toString(
                QLocale().toDateTime(text, QLocale::ShortFormat), QLocale::ShortFormat));
        QVERIFY(f.store->books[0]->lastAccessMs[1] >= before.toMSecsSinceEpoch());
        QVERIFY(f.store->books[0]->lastAccessText[0].isEmpty());
        const QDateTime stored
            = QDateTime::fromString(f.settings.value("LastUsed/one").toString(), Qt::ISODate);
        QVERIFY(stored >= before);
    }

    void stampsRestoredAtLoad()
    {
        HistoryFixture f;
        f.writeBook(
            "local.csv", { station("iso"), station("old"), station("foreign"), station("dup") });
        // "dup" occurs in two books and twice within this one, to show which rows receive a stamp
        // shared by name.
        f.writeBook("later.csv", { station("dup"), station("dup") });
        f.registerBook("later.csv", "/lan/later.csv");
        // A whole minute, because the short format drops the seconds and the old entry could not
        // be compared exactly otherwise.
        const QDateTime when(QDate(2025, 3, 4), QTime(17, 30));
        f.settings.setValue("LastUsed/iso", tk::stations::storedStamp(when));
        // An older version stored the locale text, here with a two-digit year.
        f.settings.setValue("LastUsed/old", QLocale().toString(when, QLocale::ShortFormat));
        // Does not parse as ISO or as the US short format, so the station must end up with empty
        // text and a stamp of 0.
        f.settings.setValue("LastUsed/foreign", QStringLiteral("04.03.25 17:30 Uhr abends"));
        f.settings.setValue("LastUsed/dup", tk::stations::storedStamp(when));
        f.settings.setValue("LastUsed/deleted", tk::stations::storedStamp(when));
        f.settings.setValue("LastAccessEn/gone", 1);
        f.settings.setValue("LastAccessEn/dup", 1);
        f.store->LoadAllPhonebooks();

        const PhoneBook *b0 = f.store->books[0];
        const QString shown = QLocale().toString(when, QLocale::ShortFormat);
        QCOMPARE(b0->lastAccessText[0], shown);
        QCOMPARE(b0->lastAccessMs[0], when.toMSecsSinceEpoch());
        QCOMPARE(b0->lastAccessText[1], shown);
        QCOMPARE(b0->lastAccessMs[1], when.toMSecsSinceEpoch()); // 2025, not 1925
        // The load also rewrites the old locale text in the settings as ISO, so it no longer
        // depends on the locale.
        QCOMPARE(
            QDateTime::fromString(f.settings.value("LastUsed/old").toString(), Qt::ISODate), when);
        QCOMPARE(b0->lastAccessText[2], QString());
        QCOMPARE(b0->lastAccessMs[2], 0);
        QCOMPARE(b0->lastAccessMs[3], when.toMSecsSinceEpoch());
        QCOMPARE(f.store->books[3]->lastAccessMs[0], when.toMSecsSinceEpoch());
        QCOMPARE(f.store->books[3]->lastAccessMs[1], 0); // only the first of one book
        // Loading prunes keys whose station is in no book, under both prefixes, while "dup" keeps
        // its entry.
        QVERIFY(!f.settings.contains("LastUsed/deleted"));
        QVERIFY(!f.settings.contains("LastAccessEn/gone"));
        QVERIFY(f.settings.contains("LastAccessEn/dup"));
    }

    void readStamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime utc(QDate(2024, 12, 31), QTime(23, 0), Qt::UTC);
        // 01:00 at +02:00 is 23:00 UTC on the day before, so ignoring the offset would even give
        // the wrong year.
        QTest::newRow("iso with offset") << "2025-01-01T01:00:00+02:00" << utc;
        QTest::newRow("iso utc") << "2024-12-31T23:00:00Z" << utc;
        // The year 99 must stay 1999, whereas the 25 in stampsRestoredAtLoad must become 2025.
        QTest::newRow("old two-digit year")
            << "1/2/99 3:04 PM" << QDateTime(QDate(1999, 1, 2), QTime(15, 4));
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("garbage") << "yesterday" << QDateTime();
    }
    void readStamp()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime t = tk::stations::readStamp(text);
        // Validity is compared first, since an invalid time has no meaningful milliseconds. Valid
        // ones are compared as instants, whatever zone or offset each carries.
        QCOMPARE(t.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(t.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }
};

QTEST_GUILESS_MAIN(TstCallHistory)
#include "tst_callhistory.moc"
