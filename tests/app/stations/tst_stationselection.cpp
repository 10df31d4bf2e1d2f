// The current station: what the controller receives, selection by book and index or by name,
// and the station made current again after a restart.
#include "storefixture.h"
#include "tests/support/testsupport.h"

using tk::test::nameOf;
using tk::test::station;
using tk::test::StoreFixture;

namespace {

// Books 3, 4 and 5 from one file each, registered so that they load in that order.
void threeMoreBooks(StoreFixture &f, const std::vector<StationProfile> &b3,
    const std::vector<StationProfile> &b4, const std::vector<StationProfile> &b5)
{
    // The loop index is the book number less 3, so i = 0 writes books[0], the b3 stations, to
    // book3.csv.
    const std::vector<StationProfile> *books[] = { &b3, &b4, &b5 };
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("book%1.csv").arg(i + 3);
        f.writeBook(name, *books[i]);
        // The file name and the address differ on purpose: the address is what a selection in such
        // a book stores as lastphonebook, as restartFindsStationByBookUrl checks.
        f.registerBook(name, QStringLiteral("/lan/") + name);
    }
}

} // namespace

// Each test builds its own StoreFixture, and the books it needs are written and registered before
// LoadAllPhonebooks reads them. A selection then shows in up to three places, which the tests
// compare: currentBook and currentIndex in the store, stationProfile in the controller, and the
// Stations settings. A restart is played by a second StoreFixture over the first one's folder.
class TstStationSelection : public QObject
{
    Q_OBJECT

private slots:
    // Each row breaks one coordinate and keeps the other at 0, so a failure names the check at
    // fault. The book has three stations, so entry 9 lies past the last valid index, 2.
    void outOfRangeFallsBack_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("index");
        QTest::newRow("no such book") << 7 << 0;
        QTest::newRow("negative book") << -1 << 0;
        QTest::newRow("no such entry") << 0 << 9;
        QTest::newRow("negative entry") << 0 << -1;
    }
    void outOfRangeFallsBack()
    {
        QFETCH(int, book);
        QFETCH(int, index);
        StoreFixture f;
        f.writeBook("local.csv", { station("zero"), station("one"), station("two") });
        f.store->LoadAllPhonebooks();
        // Starting from entry 2 makes the fall-back visible: from entry 0, a call that ignored bad
        // arguments would pass as well.
        f.store->SetProfile(0, 2);
        QCOMPARE(nameOf(f.controller->stationProfile), QStringLiteral("two"));
        // SetProfile goes to book 0, entry 0 even when the book does not exist. NewSelection(8, 0)
        // in storedStationIsTheCurrentOne leaves the stored station alone instead.
        f.store->SetProfile(book, index);
        QCOMPARE(f.store->currentBook, 0);
        QCOMPARE(f.store->currentIndex, 0);
        QCOMPARE(nameOf(f.controller->stationProfile), QStringLiteral("zero"));
    }

    // The station always starts with encoder 25. Protocol 35 is kept but its encoder becomes 33;
    // 39, 40 and 41 all become 32 with the encoder kept; 32 is the control row, where both pass
    // unchanged.
    void controllerCopyIsAdjusted_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("sentProtocol");
        QTest::addColumn<int>("sentEncoder");
        QTest::newRow("multicast receiver") << 35 << 35 << 33;
        QTest::newRow("video over SIP") << 39 << 32 << 25;
        QTest::newRow("video over RTP") << 40 << 32 << 25;
        QTest::newRow("video over SC-RTP") << 41 << 32 << 25;
        QTest::newRow("RTP") << 32 << 32 << 25;
    }
    void controllerCopyIsAdjusted()
    {
        QFETCH(int, protocol);
        QFETCH(int, sentProtocol);
        QFETCH(int, sentEncoder);
        StationProfile s = station("special", {}, 25, protocol);
        // 1280 sits in the upper 16 bits and 720 in the lower, giving 83886800. Both video fields
        // are non-zero in every row, so the zeros found later prove that they were cleared, even
        // for plain RTP.
        s.videoResolution = (1280 << 16) | 720;
        s.videoFrameRate = 25000;
        StoreFixture f;
        f.writeBook("local.csv", { station("first"), s });
        f.store->LoadAllPhonebooks();
        // The reader gives a multicast receiver no codec; an edited station may carry one.
        f.store->books[0]->profile(1)->encoder = 25;
        // The spies are attached after loading, so the single NewProfile counted below belongs to
        // this selection and not to the one made at load.
        QSignalSpy remote(f.controller.get(), &CLiveLib::SendToRemote);
        QSignalSpy announced(f.store.get(), &phonebookIO::NewProfile);
        f.store->NewSelection(0, 1);
        const StationProfile &sent = f.controller->stationProfile;
        QCOMPARE(nameOf(sent), QStringLiteral("special"));
        QCOMPARE(sent.protocol, sentProtocol);
        QCOMPARE(int(sent.encoder), sentEncoder);
        QCOMPARE(sent.videoResolution, 0);
        QCOMPARE(sent.videoFrameRate, 0);
        // Only the presence of -2 is required; other values may be sent as well.
        QVERIFY(remote.contains(QVariantList { -2 }));
        QCOMPARE(announced.size(), 1);
        // This compares addresses: listeners get the store's own currentProfile, not the entry
        // inside the book.
        QCOMPARE(announced[0][0].value<StationProfile *>(), &f.store->currentProfile);
        QCOMPARE(announced[0][1].toInt(), PhoneBook::kNoPresence);
        // The book and its file keep the station's own values.
        const StationProfile *inBook = f.store->books[0]->profile(1);
        QCOMPARE(inBook->protocol, protocol);
        QCOMPARE(int(inBook->encoder), 25);
        QCOMPARE(inBook->videoResolution, (1280 << 16) | 720);
        StoreFixture again(f.folder());
        again.store->LoadAllPhonebooks();
        // The encoder is not compared after the reload, because 25 was set in memory only and the
        // reader gives the multicast row no codec.
        QCOMPARE(again.store->books[0]->profile(1)->protocol, protocol);
    }

    void startUpDowngradeOnlyInTheControllerCopy()
    {
        StoreFixture f;
        StationProfile odd = station("odd codec");
        odd.encoder = 200; // written as an empty codec name, read back as 255
        f.writeBook("local.csv", { odd, station("second") });
        // Taken before loading, so that any write-back during the load would show as a difference.
        const QByteArray before = tk::test::readWholeFile(f.bookPath("local.csv"));
        // This has to precede the load that logs the warning. Qt Test also fails the test if the
        // message never comes, so the line checks the downgrade too.
        QTest::ignoreMessage(QtWarningMsg, "Codec Downgrade, Adjusting Echo Server to G722");
        f.store->LoadAllPhonebooks();
        QCOMPARE(int(f.store->books[0]->profile(0)->encoder), 255);
        const StationProfile &sent = f.controller->stationProfile;
        QCOMPARE(nameOf(sent), QStringLiteral("odd codec"));
        QCOMPARE(int(sent.encoder), 9);
        QCOMPARE(int(sent.mode), 1);
        QCOMPARE(sent.sampleRate, 48000);
        QCOMPARE(sent.bitRate, 64000);
        QCOMPARE(tk::test::readWholeFile(f.bookPath("local.csv")), before);

        // Chosen later, while another station is current, it goes unchanged.
        f.store->NewSelection(0, 1);
        f.store->NewSelection(0, 0);
        QCOMPARE(int(f.controller->stationProfile.encoder), 255);
    }

    // selectProfilebyName returns the entry's index within its book, or -1, and sets currentBook
    // itself. The two "dup" stations have different indexes, 0 in book 3 and 1 in book 5, so the
    // result tells which one was taken.
    void byNameHighestBookWithUsableCodec()
    {
        StoreFixture f;
        threeMoreBooks(f, { station("dup"), station("other") }, { station("x") },
            { station("y"), station("dup") });
        f.store->LoadAllPhonebooks();
        // Three books exist without being registered, so the added ones take slots 3 to 5.
        QCOMPARE(f.store->bookCount, 6);
        QCOMPARE(f.store->selectProfilebyName("dup"), 1);
        QCOMPARE(f.store->currentBook, 5);
        QCOMPARE(f.settings.value("Stations/laststation").toString(), QStringLiteral("dup"));

        f.store->books[5]->profile(1)->encoder = 255;
        // With the codec in book 5 unusable, the search over all books (-1) passes it by and ends
        // at book 3, entry 0.
        QCOMPARE(f.store->selectProfilebyName("dup", -1), 0);
        QCOMPARE(f.store->currentBook, 3);

        // The only "x" now has an unusable codec, so naming its book does not help. Nor does book
        // 9 widen the search, although book 3 still has a usable "dup".
        f.store->books[4]->profile(0)->encoder = 0x90;
        QCOMPARE(f.store->selectProfilebyName("x", 4), -1);
        QCOMPARE(f.store->selectProfilebyName("dup", 9), -1);
        QCOMPARE(f.store->selectProfilebyName("nobody"), -1);
        // The three failed searches left the selection from the last success in place.
        QCOMPARE(f.store->currentBook, 3);
        QCOMPARE(f.store->currentIndex, 0);
    }

    // "both" is in book 0 and in History.csv, which loads as book 2, and the history entry wins. A
    // name found nowhere leaves the current book as it was.
    void newSelectionByNameHistoryFirst()
    {
        StoreFixture f;
        f.writeBook("local.csv", { station("a"), station("both") });
        f.writeBook("History.csv", { station("h"), station("both") });
        threeMoreBooks(f, { station("only3") }, { station("q") }, { station("r") });
        f.store->LoadAllPhonebooks();
        f.store->NewSelection(QStringLiteral("both"));
        QCOMPARE(f.store->currentBook, 2);
        QCOMPARE(f.store->currentIndex, 1);
        f.store->NewSelection(QStringLiteral("only3"));
        QCOMPARE(f.store->currentBook, 3);
        f.store->NewSelection(QStringLiteral("missing"));
        QCOMPARE(f.store->currentBook, 3);
    }

    void storedStationIsTheCurrentOne()
    {
        StoreFixture f;
        f.writeBook("local.csv", { station("zero"), station("one") });
        f.store->LoadAllPhonebooks();
        f.store->NewSelection(0, 1);
        QCOMPARE(f.settings.value("Stations/laststation").toString(), QStringLiteral("one"));
        QCOMPARE(
            f.settings.value("Stations/lastphonebook").toString(), QStringLiteral("local.csv"));
        // A fall-back stores the station that became current, not the one asked for.
        f.store->NewSelection(0, 5);
        QCOMPARE(f.store->currentIndex, 0);
        QCOMPARE(f.settings.value("Stations/laststation").toString(), QStringLiteral("zero"));
        f.store->NewSelection(8, 0); // no such book: nothing
        QCOMPARE(f.settings.value("Stations/laststation").toString(), QStringLiteral("zero"));
    }

    void restartFindsStationByBookUrl()
    {
        StoreFixture f;
        threeMoreBooks(f, { station("p"), station("q"), station("target") }, { station("m") },
            { station("n") });
        f.store->LoadAllPhonebooks();
        f.store->NewSelection(3, 2);
        QCOMPARE(f.settings.value("Stations/lastphonebook").toString(),
            QStringLiteral("/lan/book3.csv"));
        QCOMPARE(f.settings.value("Stations/laststation").toString(), QStringLiteral("target"));
        // Written out now, so that the second fixture can read these values from the folder.
        f.settings.sync();

        // Another book registered before it moves it to another slot.
        f.settings.remove("Phonebooks");
        f.writeBook("aaa.csv", { station("first") });
        f.registerBook("aaa.csv", "/lan/aaa.csv");
        f.registerBook("book4.csv", "/lan/book4.csv");
        f.registerBook("book3.csv", "/lan/book3.csv");
        f.settings.sync();

        StoreFixture again(f.folder());
        again.store->LoadAllPhonebooks();
        const int slot = again.store->currentBook;
        // In slot 3, a restore by slot number would pass too; a later slot proves that the book
        // was found by its address.
        QVERIFY(slot > 3);
        QCOMPARE(again.store->books[slot]->url, QStringLiteral("/lan/book3.csv"));
        QCOMPARE(again.store->currentIndex, 2);
        QVERIFY(again.store->books[slot]->expanded);
        QCOMPARE(nameOf(again.controller->stationProfile), QStringLiteral("target"));
        // The stored station is already current, so there is nothing to change and the result is
        // false. emptyLastStationGivesFirst has the opposite case.
        QVERIFY(!again.store->updateLastStation());
    }

    void emptyLastStationGivesFirst()
    {
        StoreFixture f;
        f.writeBook("local.csv", { station("zero"), station("one") });
        f.settings.setValue("Stations/lastphonebook", "local.csv");
        f.settings.setValue("Stations/laststation", "");
        f.store->LoadAllPhonebooks();
        QCOMPARE(f.store->currentBook, 0);
        QCOMPARE(f.store->currentIndex, 0);
        // Writing the setting directly puts it out of step with the store, so updateLastStation
        // has a move to make, from entry 0 to 1, and returns true.
        f.settings.setValue("Stations/laststation", "one");
        QVERIFY(f.store->updateLastStation());
        QCOMPARE(f.store->currentIndex, 1);
    }

    void singleStationAndUnhide()
    {
        StoreFixture f;
        QVERIFY(f.store->SingleStation());
        // No book file was written, yet book 0 has an entry afterwards: loading supplies it.
        f.store->LoadAllPhonebooks();
        QVERIFY(!f.store->SingleStation());
        StationProfile *p = f.store->books[0]->profile(0);
        p->hidden = 1;
        phonebookIO::unHideProfile(f.store->books[0], 0);
        QCOMPARE(int(p->hidden), 1); // no host code
        // The host code is filled in before the calls with a bad index and a null book, so that
        // only those arguments can be what keeps the station hidden.
        tk::stations::setFieldText(p->hostCode, QStringLiteral("H1"));
        phonebookIO::unHideProfile(f.store->books[0], 99);
        phonebookIO::unHideProfile(nullptr, 0);
        QCOMPARE(int(p->hidden), 1);
        phonebookIO::unHideProfile(f.store->books[0], 0);
        QCOMPARE(int(p->hidden), 0);
    }
};

// The guiless main creates a QCoreApplication, so these tests run without a display but cannot use
// widgets.
QTEST_GUILESS_MAIN(TstStationSelection)
#include "tst_stationselection.moc"
