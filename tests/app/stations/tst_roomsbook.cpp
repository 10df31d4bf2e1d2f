// Rooms documents turned into rooms books: the fields of a fixture document against a fixed
// clock, the enciphered and registered book, updates in place, full lists, and the
// documents and names that must leave every book as it was.
#include "app/stations/rooms.h"
#include "storefixture.h"

using tk::stations::fieldText;
using tk::test::nameOf;
using tk::test::station;
using tk::test::StoreFixture;

namespace {

const QString kUrl = QStringLiteral("https://rooms.example/api/rooms.json?all=1");
const QDateTime kNow = QDateTime(QDate(2026, 6, 10), QTime(12, 0), Qt::UTC);

QByteArray fixture()
{
    return R"({"rooms": [
      {"name": "Studio A", "code": "1234", "admincode": "9999", "server": "rooms.example",
       "port": 7000, "image": "a.png", "jitter": 200, "hidden": "yes", "days": 65535,
       "timezone": "Z", "scheduled": [
         {"date": "2026-06-10", "time": "11:00:00", "days": 3}]},
      {"name": "Studio B", "code": "55", "server": "b.example", "jitter": "fast",
       "hidden": false, "timezone": "Z", "scheduled": [
         {"date": "2026-06-09", "time": "12:00:00", "days": 0, "channels": 2},
         {"date": "2026-06-10", "time": "11:00:00", "days": 1},
         {"date": "2026-06-11", "time": "12:00:00", "days": 2, "channels": 1}]},
      {"code": "no name"},
      {"name": "Talk", "code": "7", "hidden": "no", "timezone": "Z", "scheduled": [
         {"date": "2026-05-01", "time": "10:00:00", "days": 1, "channels": 2},
         {"date": "2026-05-03", "time": "10:00:00", "days": 1, "channels": 1}]}
    ]})";
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void load(StoreFixture &f)
{
    f.writeBook("local.csv", { station("zero") });
    f.store->LoadAllPhonebooks();
    f.store->setRoomsClock([] { return kNow; });
}

int roomsBook(const StoreFixture &f, const QString &name = QStringLiteral("rooms.csv"))
{
    for (int i = f.store->bookCount - 1; i > 0; --i)
        if (f.store->book(i)->fileName == name)
            return i;
    return -1;
}

} // namespace

class TstRoomsBook : public QObject
{
    Q_OBJECT

private slots:
    void fieldsOfTheFixture()
    {
        const auto stations = tk::stations::roomStationsFromJson(fixture(), kNow);
        QVERIFY(stations);
        QCOMPARE(static_cast<int>(stations->size()), 3);
        const StationProfile &a = (*stations)[0];
        QCOMPARE(nameOf(a), QStringLiteral("Studio A-1234"));
        QCOMPARE(fieldText(a.recordingName), QStringLiteral("Rec Studio A"));
        QCOMPARE(fieldText(a.secureSeed), QStringLiteral("1234"));
        QCOMPARE(fieldText(a.hostCode), QStringLiteral("9999"));
        QCOMPARE(fieldText(a.server), QStringLiteral("rooms.example:7000"));
        QCOMPARE(fieldText(a.streamIcon), QStringLiteral("a.png"));
        QCOMPARE(a.jitterWord, 200);
        QCOMPARE(int(a.hidden), 1);
        // Always open: the entry's days are ignored.
        QCOMPARE(fieldText(a.duration), QStringLiteral("sub"));
        QCOMPARE(fieldText(a.startTime), QStringLiteral("2026-06-10T11:00:00Z"));
        QCOMPARE(a.protocol, 47);
        QCOMPARE(int(a.encoder), 12);
        QCOMPARE(int(a.mode), 1);
        QCOMPARE(a.sampleRate, 48000);
        QCOMPARE(a.bitRate, 252000);
        QCOMPARE(int(a.reqCodec), 255);
        QCOMPARE(int(a.answerMode), 255);
        QCOMPARE(int(a.qos), 128);
        QCOMPARE(int(a.frames), 1);

        // The entry open now is kept: yesterday's stereo applied first, tomorrow's not.
        const StationProfile &b = (*stations)[1];
        QCOMPARE(nameOf(b), QStringLiteral("Studio B-55"));
        QCOMPARE(fieldText(b.server), QStringLiteral("b.example:0"));
        QCOMPARE(b.jitterWord, 150);
        QCOMPARE(int(b.hidden), 0);
        QCOMPARE(fieldText(b.startTime), QStringLiteral("2026-06-10T11:00:00Z"));
        QCOMPARE(fieldText(b.duration), QStringLiteral("1"));
        QCOMPARE(int(b.mode), 2);
        QCOMPARE(b.bitRate, 492000);

        // No entry open: the last one's values; mono again but the stereo bit rate stays.
        const StationProfile &t = (*stations)[2];
        QCOMPARE(nameOf(t), QStringLiteral("Talk-7"));
        QCOMPARE(t.jitterWord, 0);
        QCOMPARE(int(t.hidden), 0);
        QCOMPARE(fieldText(t.server), QString());
        QCOMPARE(fieldText(t.startTime), QStringLiteral("2026-05-03T10:00:00Z"));
        QCOMPARE(fieldText(t.duration), QStringLiteral("1"));
        QCOMPARE(int(t.mode), 1);
        QCOMPARE(t.bitRate, 492000);

        // Later, Studio B keeps its last entry.
        const auto later = tk::stations::roomStationsFromJson(
            fixture(), QDateTime(QDate(2026, 7, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(fieldText((*later)[1].startTime), QStringLiteral("2026-06-11T12:00:00Z"));
        QCOMPARE(fieldText((*later)[1].duration), QStringLiteral("2"));
    }

    void invalidDocuments_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("{\"rooms\": [");
        QTest::newRow("array") << QByteArray("[{\"name\": \"x\"}]");
        QTest::newRow("no rooms") << QByteArray("{\"room\": []}");
        QTest::newRow("rooms not an array") << QByteArray("{\"rooms\": {\"name\": \"x\"}}");
    }
    void invalidDocuments()
    {
        QFETCH(QByteArray, doc);
        QVERIFY(!tk::stations::roomStationsFromJson(doc, kNow));
        // With a full list asked for, the existing book and its file stay as they were.
        StoreFixture f;
        load(f);
        f.store->writephonebookfromjson(fixture(), "rooms.csv", true, kUrl);
        const int rb = roomsBook(f);
        QVERIFY(rb > 2);
        const QByteArray file = readFile(f.bookPath("rooms.csv"));
        const int books = f.store->bookCount;
        f.store->SetProfile(rb, 2);
        f.store->writephonebookfromjson(doc, "rooms.csv", true, kUrl);
        QCOMPARE(f.namesOf(rb), QStringList({ "Studio A-1234", "Studio B-55", "Talk-7" }));
        QCOMPARE(readFile(f.bookPath("rooms.csv")), file);
        QCOMPARE(f.store->bookCount, books);
        QCOMPARE(f.store->currentIndex, 2);
        // A new name with a bad document makes no book.
        f.store->writephonebookfromjson(doc, "other.csv", false, kUrl);
        QCOMPARE(f.store->bookCount, books);
    }

    // Written enciphered and registered: the next run loads it.
    void writtenAndRegistered()
    {
        StoreFixture f;
        load(f);
        QSignalSpy list(f.store.get(), &phonebookIO::InitPhoneBookList);
        f.store->writephonebookfromjson(fixture(), "rooms.csv", false, kUrl);
        const int rb = roomsBook(f);
        QCOMPARE(rb, 3);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list[0][0].toBool(), false);
        const QByteArray file = readFile(f.bookPath("rooms.csv"));
        QVERIFY(file.startsWith("encrypted,"));
        QVERIFY(!file.contains("Studio"));
        QCOMPARE(f.cipher.decrypt(f.settings.value("Phonebooks/rooms.csv").toString()).text, kUrl);
        f.settings.sync();

        StoreFixture again(f.folder());
        again.store->LoadAllPhonebooks();
        const int back = roomsBook(again);
        QVERIFY(back > 2);
        QCOMPARE(again.namesOf(back), QStringList({ "Studio A-1234", "Studio B-55", "Talk-7" }));
        QCOMPARE(fieldText(again.store->book(back)->profile(0)->hostCode), QStringLiteral("9999"));
    }

    // A later document replaces the rooms in place by "name-code", the names room links
    // select; a replaced admin room becomes visible; the current station follows.
    void updatesReplaceInPlace()
    {
        StoreFixture f;
        load(f);
        f.store->writephonebookfromjson(fixture(), "rooms.csv", false, kUrl);
        const int rb = roomsBook(f);
        QCOMPARE(int(f.store->book(rb)->profile(0)->hidden), 1);
        f.store->SetProfile(rb, 0);
        QSignalSpy announced(f.store.get(), &phonebookIO::NewProfile);
        QByteArray changed = fixture();
        changed.replace("\"rooms.example\"", "\"moved.example\"");
        changed.replace("\"Talk\", \"code\": \"7\"", "\"New\", \"code\": \"8\"");
        f.store->writephonebookfromjson(changed, "rooms.csv", false, kUrl);
        QCOMPARE(f.namesOf(rb), QStringList({ "Studio A-1234", "Studio B-55", "Talk-7", "New-8" }));
        QCOMPARE(
            fieldText(f.store->book(rb)->profile(0)->server), QStringLiteral("moved.example:7000"));
        QCOMPARE(int(f.store->book(rb)->profile(0)->hidden), 0);
        QCOMPARE(fieldText(f.store->currentProfile.server), QStringLiteral("moved.example:7000"));
        QCOMPARE(
            fieldText(f.controller->stationProfile.server), QStringLiteral("moved.example:7000"));
        QVERIFY(announced.count() >= 1);

        // A room link selects the stored station.
        f.store->SetProfile(0, 0);
        f.store->addRoom("https://rooms.example/join?rn=Studio%20B&c=55");
        QCOMPARE(f.store->currentBook, rb);
        QCOMPARE(nameOf(f.store->currentProfile), QStringLiteral("Studio B-55"));

        // A full list empties the book first: rooms gone from the service disappear, and the
        // current station is found again by its name.
        f.store->writephonebookfromjson(changed, "rooms.csv", true, kUrl);
        QCOMPARE(f.namesOf(rb), QStringList({ "Studio A-1234", "Studio B-55", "New-8" }));
        QCOMPARE(f.store->currentBook, rb);
        QCOMPARE(f.store->currentIndex, 1);
        QCOMPARE(nameOf(f.store->currentProfile), QStringLiteral("Studio B-55"));
    }

    void reservedNamesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("local") << "local.csv";
        QTest::newRow("web links") << "URI.csv";
        QTest::newRow("history") << "History.csv";
        QTest::newRow("history other case") << "history.CSV";
        QTest::newRow("leaves the folder") << "../rooms.csv";
        QTest::newRow("empty") << "";
    }
    void reservedNamesRefused()
    {
        QFETCH(QString, name);
        StoreFixture f;
        load(f);
        f.store->AddStationFromURI("tesk://192.0.2.10?Name=link");
        const QByteArray local = readFile(f.bookPath("local.csv"));
        const QByteArray uri = readFile(f.bookPath("URI.csv"));
        const int books = f.store->bookCount;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Rooms list not stored"));
        f.store->writephonebookfromjson(fixture(), name, true, kUrl);
        QCOMPARE(f.store->bookCount, books);
        QCOMPARE(f.namesOf(0), QStringList({ "zero" }));
        QCOMPARE(f.namesOf(1), QStringList({ "link" }));
        QCOMPARE(readFile(f.bookPath("local.csv")), local);
        QCOMPARE(readFile(f.bookPath("URI.csv")), uri);
        QVERIFY(!f.settings.contains("Phonebooks/" + name));
        QVERIFY(!QFileInfo::exists(f.store->phonebookPath + "../rooms.csv"));
    }

    void hundredAndFirstBookRefused()
    {
        StoreFixture f;
        load(f);
        const QByteArray csv = tk::test::csvOf({ station("s") });
        for (int i = f.store->bookCount; i < phonebookIO::kMaxBooks; ++i)
            f.store->LoadPhonebookFromData(csv, QStringLiteral("b%1.csv").arg(i), "/lan");
        QCOMPARE(f.store->bookCount, phonebookIO::kMaxBooks);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Phonebook table full"));
        f.store->writephonebookfromjson(fixture(), "rooms.csv", false, kUrl);
        QCOMPARE(f.store->bookCount, phonebookIO::kMaxBooks);
        QVERIFY(f.store->books[phonebookIO::kMaxBooks] == nullptr);
        QVERIFY(!QFileInfo::exists(f.bookPath("rooms.csv")));
        // An existing rooms book in a full table is still updated.
        f.store->writephonebookfromjson(fixture(), "b99.csv", false, kUrl);
        QCOMPARE(f.namesOf(99), QStringList({ "s", "Studio A-1234", "Studio B-55", "Talk-7" }));
    }
};

QTEST_MAIN(TstRoomsBook)
#include "tst_roomsbook.moc"
