// Station links: the grammar and query keys as one table, refusals, the question that follows
// every stored link station, replacement in the web-links book, and room links.
#include "app/stations/stationuri.h"
#include "storefixture.h"

using tk::stations::fieldText;
using tk::stations::parseStationLink;
using tk::stations::StationLink;
using tk::test::nameOf;
using tk::test::station;
using tk::test::StoreFixture;

namespace {

// A loaded store: presets in local.csv and the empty web-links and history books.
void load(StoreFixture &f)
{
    f.writeBook("local.csv", { station("Studio A-1234"), station("zero") });
    f.store->LoadAllPhonebooks();
    QVERIFY(f.store->bookCount >= 3);
}

} // namespace

class TstStationLinks : public QObject
{
    Q_OBJECT

private slots:
    void grammar_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("encoder");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("jitter");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("connect");
        const int ok = StationLink::Ok;
        const QString ip = QStringLiteral("192.0.2.10:5004");
        // clang-format off
        QTest::newRow("colon form, upper case") << "TESK:192.0.2.10:5004?Name=Studio" << ok << ip << "Studio" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("colon slash form") << "tesk:/192.0.2.10" << ok << "192.0.2.10" << "192.0.2.10" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("full form") << "tesk://192.0.2.10:5004" << ok << ip << ip << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("both forms parsed unchanged") << "tesk://192.0.2.10:5004/x:/y" << ok << ip << ip << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("teskst mixed case") << "TeskSt://192.0.2.10:5004" << ok << ip << ip << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("not tesk") << "http://192.0.2.10" << int(StationLink::NotALink) << "" << "" << 0 << 0 << 0 << 0 << 0 << 0 << "" << false;
        QTest::newRow("other link word") << "didurevi://192.0.2.10" << int(StationLink::NotALink) << "" << "" << 0 << 0 << 0 << 0 << 0 << 0 << "" << false;
        QTest::newRow("teskroom") << "teskroom://192.0.2.10" << int(StationLink::OtherScheme) << "" << "" << 0 << 0 << 0 << 0 << 0 << 0 << "" << false;
        QTest::newRow("teskx colon") << "teskx:192.0.2.10" << int(StationLink::OtherScheme) << "" << "" << 0 << 0 << 0 << 0 << 0 << 0 << "" << false;
        QTest::newRow("no address") << "tesk://?Name=x" << int(StationLink::NoAddress) << "" << "" << 0 << 0 << 0 << 0 << 0 << 0 << "" << false;
        QTest::newRow("Host of 199") << "tesk://h?Host=" + QString(197, 'h') + ":1" << ok << QString(197, 'h') + ":1" << QString(197, 'h') + ":1" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("Host of 200") << "tesk://h?Host=" + QString(198, 'h') + ":1" << int(StationLink::NoAddress) << "" << "" << 0 << 0 << 0 << 0 << 0 << 0 << "" << false;
        QTest::newRow("SIP forces G.722 and user@host") << "tesk://alice@192.0.2.20?Protocol=34" << ok << "192.0.2.20" << "192.0.2.20" << 34 << 9 << 32000 << 1 << 48000 << 100 << "alice@192.0.2.20" << false;
        QTest::newRow("SIP with a codec") << "tesk://alice@192.0.2.20?Protocol=34&Codec=AAC-LC" << ok << "192.0.2.20" << "192.0.2.20" << 34 << 25 << 32000 << 1 << 48000 << 100 << "alice@192.0.2.20" << false;
        QTest::newRow("SIP with Username") << "tesk://alice@192.0.2.20?Protocol=44&Username=bob" << ok << "192.0.2.20" << "192.0.2.20" << 44 << 9 << 32000 << 1 << 48000 << 100 << "bob" << false;
        QTest::newRow("avsip") << "tesk://alice@192.0.2.20?Protocol=39" << ok << "192.0.2.20" << "192.0.2.20" << 39 << 9 << 32000 << 1 << 48000 << 100 << "alice@192.0.2.20" << false;
        QTest::newRow("RTP keeps the user") << "tesk://alice:pw@192.0.2.20" << ok << "192.0.2.20" << "192.0.2.20" << 32 << 3 << 32000 << 1 << 48000 << 100 << "alice" << false;
        QTest::newRow("codec name any case") << "tesk://h?Codec=g722" << ok << "h" << "h" << 32 << 9 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("codec number") << "tesk://h?Codec=25" << ok << "h" << "h" << 32 << 25 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("codec row without channels keeps default") << "tesk://h?Codec=AAC" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("codec number past the rows keeps default") << "tesk://h?Codec=300" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("codec 44 keeps default") << "tesk://h?Codec=44" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("codec number of a row without channels") << "tesk://h?Codec=2" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("unknown codec on SIP keeps G.722") << "tesk://h?Protocol=34&Codec=AAC" << ok << "h" << "h" << 34 << 9 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("unknown protocol keeps RTP") << "tesk://h?Protocol=99" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("protocol not a number keeps RTP") << "tesk://h?Protocol=sip" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("stereo and 44.1 kHz") << "tesk://h?Channels=2&Samplerate=44100" << ok << "h" << "h" << 32 << 3 << 32000 << 2 << 44100 << 100 << "" << false;
        QTest::newRow("other channel and rate words") << "tesk://h?Channels=stereo&Samplerate=96000" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("bitrate and jitter") << "tesk://h?Bitrate=128000&Jitterbuffer=250" << ok << "h" << "h" << 32 << 3 << 128000 << 1 << 48000 << 250 << "" << false;
        QTest::newRow("bad numbers") << "tesk://h?Bitrate=fast&Jitterbuffer=70000" << ok << "h" << "h" << 32 << 3 << 0 << 1 << 48000 << 0 << "" << false;
        QTest::newRow("waits as a server") << "tesk://h?Host=:5004" << ok << ":5004" << ":5004" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("Connect=1") << "tesk://h?Connect=1" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << true;
        QTest::newRow("connect=1") << "tesk://h?connect=1" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << true;
        QTest::newRow("Connect=yes") << "tesk://h?Connect=yes" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("CONNECT=1") << "tesk://h?CONNECT=1" << ok << "h" << "h" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("encoded name") << "tesk://h?Name=Studio%20B" << ok << "h" << "Studio B" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        QTest::newRow("name too long is empty") << "tesk://h?Name=" + QString(256, 'n') << ok << "h" << "" << 32 << 3 << 32000 << 1 << 48000 << 100 << "" << false;
        // clang-format on
    }
    void grammar()
    {
        QFETCH(QString, uri);
        QFETCH(int, status);
        const StationLink link = parseStationLink(uri);
        QCOMPARE(int(link.status), status);
        if (status != StationLink::Ok)
            return;
        QFETCH(QString, server);
        QFETCH(QString, name);
        QFETCH(int, protocol);
        QFETCH(int, encoder);
        QFETCH(int, bitrate);
        QFETCH(int, mode);
        QFETCH(int, rate);
        QFETCH(int, jitter);
        QFETCH(QString, user);
        QFETCH(bool, connect);
        const StationProfile &s = link.station;
        QCOMPARE(fieldText(s.server), server);
        QCOMPARE(nameOf(s), name);
        QCOMPARE(s.protocol, protocol);
        QCOMPARE(int(s.encoder), encoder);
        QCOMPARE(s.bitRate, bitrate);
        QCOMPARE(int(s.mode), mode);
        QCOMPARE(s.sampleRate, rate);
        QCOMPARE(s.jitterWord, jitter);
        QCOMPARE(fieldText(s.user), user);
        QCOMPARE(link.connect, connect);
        QCOMPARE(int(s.answerMode), 255);
        QCOMPARE(s.locked, 0);
    }

    void credentialsAndSeed()
    {
        const StationLink l = parseStationLink(
            "tesk://al%20ice:p%40ss@192.0.2.20:6000?Password=new&Seed=s33d&Username=u");
        QCOMPARE(fieldText(l.station.user), QStringLiteral("u"));
        QCOMPARE(fieldText(l.station.password), QStringLiteral("new"));
        QCOMPARE(fieldText(l.station.secureSeed), QStringLiteral("s33d"));
        const StationLink d = parseStationLink("tesk://al%20ice:p%40ss@192.0.2.20:6000");
        QCOMPARE(fieldText(d.station.user), QStringLiteral("al ice"));
        QCOMPARE(fieldText(d.station.password), QStringLiteral("p@ss"));
        // A SIP user whose extension by the host would not fit keeps the user alone.
        const QString longUser(250, 'u');
        const StationLink s = parseStationLink("tesk://" + longUser + "@192.0.2.20?Protocol=34");
        QCOMPARE(fieldText(s.station.user), longUser);
    }

    // Stored in book 1 and made current; the question follows with where the station leads,
    // also when the link asked for the connection itself.
    void storedAndAsked_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "tesk:192.0.2.10:5004?Name=Studio" << false << "";
        QTest::newRow("Connect=1") << "tesk:192.0.2.10:5004?Name=Studio&Connect=1" << true << "";
        QTest::newRow("waitforcall") << "tesk://WaitForCall?Name=Studio" << false << "Connect";
        QTest::newRow("autoanswer") << "tesk://autoanswer?Name=Studio" << false << "Connect";
    }
    void storedAndAsked()
    {
        QFETCH(QString, uri);
        QFETCH(bool, result);
        QFETCH(QString, text);
        StoreFixture f;
        load(f);
        QSignalSpy ask(f.store.get(), &phonebookIO::AskToCall);
        QCOMPARE(f.store->AddStationFromURI(uri), result);
        QCOMPARE(ask.count(), 1);
        QCOMPARE(ask[0][0].toString(), QStringLiteral("Studio"));
        QCOMPARE(ask[0][1].toString(), text);
        const QString dest = ask[0][2].toString();
        QVERIFY2(dest.contains(fieldText(f.store->currentProfile.server)), qPrintable(dest));
        QVERIFY2(dest.startsWith(QStringLiteral("RTP")), qPrintable(dest));
        QCOMPARE(f.store->currentBook, 1);
        QCOMPARE(f.namesOf(1), QStringList({ "Studio" }));
        QCOMPARE(nameOf(f.controller->stationProfile), QStringLiteral("Studio"));

        // Stored in the web-links file: a new run of the instance finds it.
        StoreFixture again(f.folder());
        again.store->LoadAllPhonebooks();
        QCOMPARE(again.namesOf(1), QStringList({ "Studio" }));
    }

    void refusedLinksChangeNothing_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::newRow("teskroom") << "teskroom://192.0.2.10";
        QTest::newRow("didurevi") << "didurevi://192.0.2.10";
        QTest::newRow("no address") << "tesk://?Name=x";
    }
    void refusedLinksChangeNothing()
    {
        QFETCH(QString, uri);
        StoreFixture f;
        load(f);
        QSignalSpy ask(f.store.get(), &phonebookIO::AskToCall);
        QVERIFY(!f.store->AddStationFromURI(uri));
        QCOMPARE(ask.count(), 0);
        QCOMPARE(f.store->book(1)->count(), 0);
        QCOMPARE(f.store->currentBook, 0);
    }

    void beforeTheBooksAreLoaded()
    {
        StoreFixture f;
        QTest::ignoreMessage(QtWarningMsg, "Load url before init url phonebook");
        QVERIFY(!f.store->AddStationFromURI("tesk://192.0.2.10?Connect=1"));
    }

    // The same name and destination replaces in place; another destination asks first and
    // changes nothing until the answer.
    void replacementByName()
    {
        StoreFixture f;
        load(f);
        QSignalSpy ask(f.store.get(), &phonebookIO::AskToCall);
        QSignalSpy replace(f.store.get(), &phonebookIO::AskToReplaceStation);
        f.store->AddStationFromURI("tesk://192.0.2.10:5004?Name=Studio&Bitrate=64000");
        f.store->AddStationFromURI("tesk://192.0.2.10:5004?Name=Other");
        f.store->AddStationFromURI("tesk://192.0.2.10:5004?Name=Studio&Bitrate=96000");
        QCOMPARE(f.namesOf(1), QStringList({ "Studio", "Other" }));
        QCOMPARE(f.store->book(1)->profile(0)->bitRate, 96000);
        QCOMPARE(replace.count(), 0);
        QCOMPARE(ask.count(), 3);

        QVERIFY(!f.store->AddStationFromURI("tesk://198.51.100.7:5004?Name=Studio&Connect=1"));
        QCOMPARE(replace.count(), 1);
        QCOMPARE(replace[0][0].toString(), QStringLiteral("Studio"));
        QVERIFY(replace[0][1].toString().contains("192.0.2.10:5004"));
        QVERIFY(replace[0][2].toString().contains("198.51.100.7:5004"));
        QCOMPARE(ask.count(), 3);
        QCOMPARE(
            fieldText(f.store->book(1)->profile(0)->server), QStringLiteral("192.0.2.10:5004"));
        QCOMPARE(nameOf(f.store->currentProfile), QStringLiteral("Studio"));
        QCOMPARE(fieldText(f.store->currentProfile.server), QStringLiteral("192.0.2.10:5004"));

        f.store->confirmLinkStation(false);
        QCOMPARE(
            fieldText(f.store->book(1)->profile(0)->server), QStringLiteral("192.0.2.10:5004"));
        QCOMPARE(ask.count(), 3);

        f.store->AddStationFromURI("tesk://198.51.100.7:5004?Name=Studio");
        f.store->confirmLinkStation(true);
        QCOMPARE(f.namesOf(1), QStringList({ "Studio", "Other" }));
        QCOMPARE(
            fieldText(f.store->book(1)->profile(0)->server), QStringLiteral("198.51.100.7:5004"));
        QCOMPARE(ask.count(), 4);
        QVERIFY(ask[3][2].toString().contains("198.51.100.7:5004"));
        QCOMPARE(f.store->currentBook, 1);
        QCOMPARE(f.store->currentIndex, 0);
        // A second answer has nothing left to store.
        f.store->confirmLinkStation(true);
        QCOMPARE(ask.count(), 4);
    }

    void roomLinks()
    {
        StoreFixture f;
        load(f);
        QSignalSpy guest(f.store.get(), &phonebookIO::NewGuestName);
        QSignalSpy list(f.store.get(), &phonebookIO::InitPhoneBookList);
        f.store->addRoom("https://rooms.example/join?rn=Studio%20A&c=1234&gn=Reporter");
        QCOMPARE(guest.count(), 1);
        QCOMPARE(guest[0][0].toString(), QStringLiteral("Reporter"));
        QCOMPARE(nameOf(f.store->currentProfile), QStringLiteral("Studio A-1234"));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list[0][0].toBool(), true);

        f.store->SetProfile(0, 1);
        f.store->addRoom("https://rooms.example/join?rn=Nowhere&c=1");
        QCOMPARE(guest.count(), 1);
        QCOMPARE(nameOf(f.store->currentProfile), QStringLiteral("zero"));
        QCOMPARE(list.count(), 2);
    }
};

QTEST_MAIN(TstStationLinks)
#include "tst_stationlinks.moc"
