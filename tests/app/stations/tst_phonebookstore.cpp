// The phonebook store on disk: loading the books of a settings folder, the two file forms,
// writing by replacement, the limits, and removing stations and books.
#include <QLockFile>

#include <sys/stat.h>

#include "storefixture.h"
#include "tests/support/testsupport.h"

using tk::test::csvOf;
using tk::test::nameOf;
using tk::test::station;
using tk::test::StoreFixture;

namespace {

// Gives 0 when stat fails, so a caller has to rule out 0 before comparing: two failed lookups
// would otherwise look like the same file. encodeName turns the QString into the byte form that
// the system call expects.
ino_t inodeOf(const QString &path)
{
    struct stat st
    { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_ino;
}

// The exact mask expected on book files, read and write for the owner and nothing else. It is
// compared for equality with permsOf(), so one additional group or other bit fails the test.
QFileDevice::Permissions ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QFileDevice::Permissions permsOf(const QString &path)
{
    // The user, group and other bits only (ReadUser and the like mirror the owner bits).
    return QFileInfo(path).permissions()
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

// The class has no data members, so the slots share nothing through it. Tests that need a store
// build a StoreFixture on the stack, and a second fixture given the first one's folder() stands
// for a later start on the same files.
class TstPhonebookStore : public QObject
{
    Q_OBJECT

private slots:
    // Before LoadAllPhonebooks() runs there is already one book with one "..." station, and the
    // controller holds that station too. Book 0 and a current station therefore exist from the
    // start, while nothing has been put on disk.
    void constructionHasPlaceholder()
    {
        StoreFixture f;
        QCOMPARE(f.store->bookCount, 1);
        QCOMPARE(f.namesOf(0), QStringList { QStringLiteral("...") });
        QCOMPARE(f.store->currentBook, 0);
        QCOMPARE(nameOf(f.controller->stationProfile), QStringLiteral("..."));
        QVERIFY(!QFileInfo::exists(f.bookPath(QStringLiteral("local.csv"))));
    }

    // With no files present, the load fills book 0 with six locked presets, adds two empty books
    // behind it, selects the first preset and writes local.csv.
    void emptyFolderGivesPresets()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        const QStringList presets
            = { "Server at 5010", "Server at 5010, 3G", "Server at 5010, Tesk Live Lite",
                  "Server at 5010, Tesk Live Lite, 3G", "Echo server", "Call the Tesk office" };
        QCOMPARE(f.namesOf(0), presets);
        const PhoneBook *b0 = f.store->books[0];
        // Both arrays run parallel to the preset names above. Presets 1 and 3, the 3G variants,
        // expect a jitter of 250 and the others 100, so a change to the preset order has to be
        // made in all three lists.
        const int jitter[] = { 100, 250, 100, 250, 100, 100 };
        const int encoder[] = { 25, 25, 9, 9, 0, 3 };
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(int(b0->profile(i)->answerMode), 255);
            QCOMPARE(int(b0->profile(i)->encoder), encoder[i]);
            QCOMPARE(b0->profile(i)->jitterWord, jitter[i]);
            QCOMPARE(b0->profile(i)->locked, 1);
        }
        // Just the port at the end of the address is compared, which leaves the host name free to
        // change. Preset 4 differs from preset 5 here: 5042 against 5010.
        QVERIFY(tk::stations::fieldText(b0->profile(4)->server).endsWith(QLatin1String(":5042")));
        QVERIFY(tk::stations::fieldText(b0->profile(5)->server).endsWith(QLatin1String(":5010")));
        QCOMPARE(b0->title, QStringLiteral("local"));
        QCOMPARE(f.store->bookCount, 3);
        QCOMPARE(f.store->books[1]->title, QStringLiteral("Web links"));
        QCOMPARE(f.store->books[1]->count(), 0);
        QCOMPARE(f.store->books[2]->title, QStringLiteral("History"));
        // The slot after the last book is null, so with three books the used slots are 0 to 2.
        QVERIFY(f.store->books[3] == nullptr);
        QCOMPARE(f.store->currentBook, 0);
        QCOMPARE(f.store->currentIndex, 0);
        QCOMPARE(nameOf(f.controller->stationProfile), QStringLiteral("Server at 5010"));

        // The presets carry no secrets, so the file is expected in plain form, yet its permissions
        // are still limited to the owner.
        const QByteArray file = tk::test::readWholeFile(f.bookPath(QStringLiteral("local.csv")));
        QVERIFY(!file.startsWith("encrypted,"));
        QVERIFY(file.contains("Server at 5010, 3G"));
        QCOMPARE(permsOf(f.bookPath(QStringLiteral("local.csv"))), ownerOnly());
    }

    // The three fixed slots are tied to file names: local.csv to 0, URI.csv to 1 and History.csv
    // to 2. None of them is registered in the settings. When the file exists, the title of slot 1
    // comes from its name, "URI", and not from the "Web links" used for an empty folder.
    void fixedBooksFromTheirFiles()
    {
        StoreFixture f;
        // Files without a Locked column.
        const QByteArray header("profile,Server,Protocol,Encoder,Mode,Bitrate\n");
        f.writeBook(QStringLiteral("local.csv"), header + "mine,a:5004,RTP,G722,1,64000\n");
        f.writeBook(QStringLiteral("URI.csv"), header + "link,b:5004,RTP,G722,1,64000\n");
        f.writeBook(QStringLiteral("History.csv"), header + "called,c:5004,RTP,G722,1,64000\n");
        f.store->LoadAllPhonebooks();
        QCOMPARE(f.namesOf(0), QStringList { "mine" });
        QCOMPARE(f.store->books[1]->title, QStringLiteral("URI"));
        QCOMPARE(f.store->books[2]->title, QStringLiteral("History"));
        // Books 0 and 1 default to unlocked, History and later books to locked.
        QCOMPARE(f.store->books[0]->profile(0)->locked, 0);
        QCOMPARE(f.store->books[1]->profile(0)->locked, 0);
        QCOMPARE(f.store->books[2]->profile(0)->locked, 1);
    }

    // Five entries in the settings take different paths through one load. Three become books:
    // plain, garbled and known. Two lose their settings key: mirror, whose address names a
    // LOCAL.CSV, and gone, which has no file in the folder.
    void registeredBooks()
    {
        StoreFixture f;
        f.writeBook(QStringLiteral("plain.csv"), { station("p1") });
        f.writeBook(QStringLiteral("garbled.csv"), { station("g1") });
        f.writeBook(QStringLiteral("mirror.csv"), { station("m1") });
        f.writeBook(QStringLiteral("known.csv"), { station("k1") });
        // An older version stored the address plain.
        f.settings.setValue("Phonebooks/plain.csv", "https://books.example/plain.csv");
        // A value that does not decipher costs the book its address but not its place: it loads
        // with an empty url and its key stays in the settings.
        f.settings.setValue("Phonebooks/garbled.csv", "AAAAnotacipher");
        f.registerBook(QStringLiteral("mirror.csv"), QStringLiteral("/srv/LOCAL.CSV"));
        f.registerBook(QStringLiteral("gone.csv"), QStringLiteral("https://books.example/gone"));
        f.registerBook(QStringLiteral("known.csv"), QStringLiteral("/lan/known.csv"));
        f.store->LoadAllPhonebooks();

        // The titles are sorted before comparing, so the test does not depend on the order in
        // which registered books get their slots. Counting starts at 3 because slots 0 to 2 are
        // the fixed books.
        QStringList titles;
        for (int i = 3; i < f.store->bookCount; ++i)
            titles << f.store->books[i]->title;
        titles.sort();
        QCOMPARE(titles, (QStringList { "garbled", "known", "plain" }));
        for (int i = 3; i < f.store->bookCount; ++i) {
            const PhoneBook *b = f.store->books[i];
            if (b->title == QLatin1String("plain"))
                QCOMPARE(b->url, QStringLiteral("https://books.example/plain.csv"));
            if (b->title == QLatin1String("garbled"))
                QCOMPARE(b->url, QString());
            QCOMPARE(b->known, b->title == QLatin1String("known"));
        }
        // Loading has replaced the plain address by its enciphered form under the same key, and
        // deciphering it gives back the identical text.
        const QString stored = f.settings.value("Phonebooks/plain.csv").toString();
        QVERIFY(!stored.contains(QLatin1String("books.example")));
        QCOMPARE(f.cipher.decrypt(stored).text, QStringLiteral("https://books.example/plain.csv"));
        QVERIFY(!f.settings.contains("Phonebooks/mirror.csv"));
        QVERIFY(!f.settings.contains("Phonebooks/gone.csv"));
        QVERIFY(f.settings.contains("Phonebooks/garbled.csv"));
        // A known book is searched like the others.
        QVERIFY(f.store->selectProfilebyName(QStringLiteral("k1")) >= 0);
    }

    // A stored value counts as a plain address or as cipher text, and ":/" occurs in addresses.
    // This test covers cipher text that happens to contain those two characters and still has to
    // be deciphered.
    void protectedValueHoldingColonSlash()
    {
        StoreFixture f;
        const QString url = QStringLiteral("https://books.example/slash.csv");
        QString stored;
        // The loop relies on encrypt() giving different text for the same input from call to call.
        // The limit of 5000 tries keeps it from running forever, and the check after it makes the
        // test fail if no fitting value turned up.
        for (int i = 0; i < 5000 && !stored.contains(QLatin1String(":/")); ++i)
            stored = f.cipher.encrypt(url);
        QVERIFY(stored.contains(QLatin1String(":/")));
        f.writeBook(QStringLiteral("slash.csv"), { station("s1") });
        f.settings.setValue("Phonebooks/slash.csv", stored);
        f.store->LoadAllPhonebooks();
        QCOMPARE(f.store->bookCount, 4);
        QCOMPARE(f.store->books[3]->url, url);
        // The value is unchanged after the load. Had it been taken for a plain address, it would
        // have been enciphered a second time and the url above would be wrong as well.
        QCOMPARE(f.settings.value("Phonebooks/slash.csv").toString(), stored);
    }

    // One registered file is split into a book per folder name, the last argument given to
    // station(). Stations without a folder go into a book titled after the file.
    void folderSubBooks()
    {
        StoreFixture f;
        f.writeBook(QStringLiteral("local.csv"), { station("l1", {}, 9, 32, "Studio A") });
        f.writeBook(QStringLiteral("x.csv"),
            { station("a1", {}, 9, 32, "Studio A"), station("n1"),
                station("b1", {}, 9, 32, "Studio B"), station("a2", {}, 9, 32, "Studio A"),
                station("h1", {}, 9, 32, "Hall 2.1"), station("h2", {}, 9, 32, "Hall 2.1"),
                station("n2") });
        f.registerBook(QStringLiteral("x.csv"), QStringLiteral("https://books.example/x"));
        f.store->LoadAllPhonebooks();
        // Three fixed books plus four from x.csv. Slots follow the first appearance in the file:
        // a1 opens "Studio A" in slot 3, n1 opens "x" in 4, b1 opens "Studio B" in 5 and h1 opens
        // "Hall 2" in 6. Then a2, h2 and n2 join books that are already there.
        QCOMPARE(f.store->bookCount, 7);
        // Book 0 is not split: l1 stays in it although its folder is "Studio A", and it is not
        // merged with the book of that title from x.csv.
        QCOMPARE(f.namesOf(0), QStringList { "l1" });
        const QStringList titles = { "Studio A", "x", "Studio B", "Hall 2" };
        const QList<QStringList> names
            = { { "a1", "a2" }, { "n1", "n2" }, { "b1" }, { "h1", "h2" } };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(f.store->books[3 + i]->title, titles[i]);
            QCOMPARE(f.namesOf(3 + i), names[i]);
            // All four books keep the same file name and address, so neither of the two identifies
            // a single slot.
            QCOMPARE(f.store->books[3 + i]->fileName, QStringLiteral("x.csv"));
            QCOMPARE(f.store->books[3 + i]->url, QStringLiteral("https://books.example/x"));
        }
    }

    // An empty title means that the title is taken from the file name. In both cases the text is
    // cut at its last dot: "a.b.csv" gives "a.b", ".csv" gives an empty title, and a given "Hall
    // 2.1" loses ".1" in the same way. Without a dot the title stays whole.
    void titleRule_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file") << "local.csv"
                              << ""
                              << "local";
        QTest::newRow("two dots") << "a.b.csv"
                                  << ""
                                  << "a.b";
        QTest::newRow("only extension") << ".csv"
                                        << ""
                                        << "";
        QTest::newRow("given title cut") << "x.csv"
                                         << "Hall 2.1"
                                         << "Hall 2";
        QTest::newRow("given title") << "x.csv"
                                     << "Web links"
                                     << "Web links";
    }
    // Runs once for each row above and calls the PhoneBook constructor directly, without a store
    // or a folder.
    void titleRule()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        PhoneBook b(fileName, fileName, title);
        QCOMPARE(b.title, expected);
    }

    // The form of a file depends on its book: an https source or a station secret leads to cipher
    // text, a LAN path to plain CSV, and a rooms book is enciphered even with a LAN path. Loads
    // take the next free slot, so web is 3, lan is 4 and rooms is 5, which the write calls below
    // count on.
    void fileForms()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        // A web book is written enciphered, a LAN book plain; both read back.
        QCOMPARE(f.store->LoadPhonebookFromData(csvOf({ station("webstation-one") }), "web.csv",
                     "https://books.example/web.csv"),
            1);
        QCOMPARE(
            f.store->LoadPhonebookFromData(csvOf({ station("lan1") }), "lan.csv", "/srv/lan.csv"),
            1);
        QVERIFY(f.store->WritePhonebook(3));
        QVERIFY(f.store->WritePhonebook(4));
        const QByteArray web = tk::test::readWholeFile(f.bookPath("web.csv"));
        QVERIFY(web.startsWith("encrypted,"));
        QVERIFY(!web.contains("webstation-one"));
        // The prefix is 10 characters for "encrypted," and 3 for "g1:", so the Base64 text starts
        // at 13. This shows only that the remainder decodes to something; the reload of slot 3
        // further down shows that the content is intact.
        QVERIFY(!QByteArray::fromBase64(web.mid(13)).isEmpty()); // after "encrypted,g1:"
        QVERIFY(tk::test::readWholeFile(f.bookPath("lan.csv")).contains("lan1"));
        QCOMPARE(permsOf(f.bookPath("web.csv")), ownerOnly());
        QCOMPARE(permsOf(f.bookPath("lan.csv")), ownerOnly());
        // A rooms book is always enciphered, whatever its source.
        QCOMPARE(f.store->LoadPhonebookFromData(
                     csvOf({ station("room-one", {}, 9, 47) }), "rooms.csv", "/lan/rooms"),
            1);
        QVERIFY(f.store->WriteRoomsbook(5));
        QVERIFY(tk::test::readWholeFile(f.bookPath("rooms.csv")).startsWith("encrypted,"));
        // Reads web.csv back from disk into the same slot, so the enciphered form has to be
        // understood by the reload as well as by the first load.
        QCOMPARE(f.store->ReloadPhonebook(3), 1);
        QCOMPARE(f.namesOf(3), QStringList { "webstation-one" });

        // A station secret in book 0 makes its file enciphered; every reader accepts it.
        StationProfile s = station("secretive");
        tk::stations::setFieldText(s.user, QStringLiteral("studio-user"));
        tk::stations::setFieldText(s.password, QStringLiteral("pa55word"));
        tk::stations::setFieldText(s.secureSeed, QStringLiteral("seed-xyz"));
        // An index of -1 appends the station, and AddStation() writes the book in the same call.
        // Book 0 thereby turns from plain into enciphered as a whole: even the station name can no
        // longer be found in the file.
        QVERIFY(f.store->AddStation(0, s, -1));
        const QByteArray local = tk::test::readWholeFile(f.bookPath("local.csv"));
        QVERIFY(local.startsWith("encrypted,"));
        for (const char *secret : { "studio-user", "pa55word", "seed-xyz", "secretive" })
            QVERIFY2(!local.contains(secret), secret);
        QCOMPARE(permsOf(f.bookPath("local.csv")), ownerOnly());

        // A second fixture on the same folder starts without the first one's books in memory, so
        // what it finds must have come from the file. The six presets occupy 0 to 5, which puts
        // the added station at 6.
        StoreFixture again(f.folder());
        again.store->LoadAllPhonebooks();
        QCOMPARE(again.namesOf(0).last(), QStringLiteral("secretive"));
        QCOMPARE(tk::stations::fieldText(again.store->books[0]->profile(6)->password),
            QStringLiteral("pa55word"));
    }

    // Three contents from which no station can be read: foreign columns, a correct header cut
    // before its newline with no rows after it, and the enciphered prefix followed by data that
    // does not decipher.
    void unreadableLocalIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no known columns") << QByteArray("just,some,words\nand,more,of,them\n");
        QTest::newRow("header only") << csvOf({}).left(csvOf({}).indexOf('\n'));
        QTest::newRow("foreign cipher") << QByteArray("encrypted,g1:QUJDREVGR0hJSktMTU5PUA==");
    }
    // When local.csv yields no stations, its bytes are kept under a new name before the presets
    // are written to local.csv. The user's data would be lost if the presets were written first.
    void unreadableLocalIsKeptAside()
    {
        QFETCH(QByteArray, content);
        StoreFixture f;
        f.writeBook(QStringLiteral("local.csv"), content);
        f.store->LoadAllPhonebooks();
        QCOMPARE(f.store->books[0]->count(), 6);
        // The part after "broken-" varies, hence the pattern. Exactly one match is expected, so
        // one load makes one copy.
        const QStringList aside
            = QDir(f.store->phonebookPath)
                  .entryList({ QStringLiteral("local.csv.broken-*") }, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // phonebookPath is joined to the name without a separator, so it has to end with one.
        QCOMPARE(tk::test::readWholeFile(f.store->phonebookPath + aside[0]), content);
        QVERIFY(tk::test::readWholeFile(f.bookPath("local.csv")).contains("Echo server"));
    }

    // An open reader or a crash in mid-write must not meet a half-written book, so the store
    // writes a new file and renames it over the old one. Since both exist at the same moment, they
    // cannot share an inode, and comparing inodes proves the replacement.
    void writesReplaceTheFile()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        const QString path = f.bookPath(QStringLiteral("local.csv"));
        const ino_t before = inodeOf(path);
        QVERIFY(before != 0);
        QVERIFY(f.store->AddStation(0, station("new one"), -1));
        QVERIFY(inodeOf(path) != before); // a new file renamed over the old one
        QVERIFY(tk::test::readWholeFile(path).contains("new one"));
        // Hidden files are counted too, so local.csv being the single entry means that neither a
        // temporary file nor the lock file was left behind.
        QCOMPARE(QDir(f.store->phonebookPath).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // The result of AddStation() reports the write, not the change in memory: it returns false
    // here although the station is in the book.
    void failedWriteIsReported()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        // The place of URI.csv is taken by a folder: no file can be put there.
        QVERIFY(QDir().mkpath(f.bookPath(QStringLiteral("URI.csv"))));
        // Besides silencing the warning, ignoreMessage() makes the test fail if the message does
        // not come, so the warning itself is part of what is checked.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Can not write phonebook"));
        QVERIFY(!f.store->AddStation(1, station("web"), -1));
        QCOMPARE(f.namesOf(1), QStringList { "web" }); // kept in memory
        QVERIFY(QFileInfo(f.bookPath(QStringLiteral("URI.csv"))).isDir());
    }

    // Another holder of local.csv.lock makes the write give up, with the file untouched and the
    // new station still in memory.
    void lockedLocalIsNotWritten()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        // Shortens the wait for the lock so that the refused write returns soon.
        f.store->setLockWaitMs(200);
        const QByteArray before = tk::test::readWholeFile(f.bookPath("local.csv"));
        // The lock file name must match the one the store uses, or the two would not exclude each
        // other. tryLock(0) takes the lock at once or fails without waiting.
        QLockFile other(f.store->phonebookPath + QStringLiteral("local.csv.lock"));
        QVERIFY(other.tryLock(0));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("locked by another instance"));
        QVERIFY(!f.store->AddStation(0, station("while locked"), -1));
        QCOMPARE(tk::test::readWholeFile(f.bookPath("local.csv")), before);
        other.unlock();
        // With the lock released, a plain write of book 0 is enough to save the station that was
        // refused on disk before; it does not have to be added again.
        QVERIFY(f.store->WritePhonebook(0));
        QVERIFY(tk::test::readWholeFile(f.bookPath("local.csv")).contains("while locked"));
    }

    // Refused calls must change neither the book, nor the selection, nor the file. The selection
    // is set to 2 first, because a wrong reset to 0 would go unnoticed if it were 0 already.
    void indicesAreChecked()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        f.store->NewSelection(0, 2);
        const QByteArray before = tk::test::readWholeFile(f.bookPath("local.csv"));
        QTest::ignoreMessage(QtWarningMsg, "Add Station to unknown phonebook");
        QVERIFY(!f.store->AddStation(7, station("x"), -1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown entry"));
        // Six presets use the indices 0 to 5, so 6 is one past the end and is refused and not
        // treated as an append.
        QVERIFY(!f.store->AddStation(0, station("x"), 6));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown phonebook entry"));
        QVERIFY(!f.store->RemovePhonebookEntry(0, 6));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown phonebook entry"));
        // -1 has a meaning only when adding. For removal it is an unknown entry like 6.
        QVERIFY(!f.store->RemovePhonebookEntry(0, -1));
        QCOMPARE(f.store->books[0]->count(), 6);
        QCOMPARE(f.store->currentIndex, 2);
        QCOMPARE(tk::test::readWholeFile(f.bookPath("local.csv")), before);
    }

    // At kMaxEntries the store refuses another station and leaves both the selection and the
    // controller's station at s10.
    void fullBookRefuses()
    {
        StoreFixture f;
        std::vector<StationProfile> many;
        for (int i = 0; i < PhoneBook::kMaxEntries; ++i)
            many.push_back(station(QStringLiteral("s%1").arg(i)));
        f.writeBook(QStringLiteral("local.csv"), many);
        f.store->LoadAllPhonebooks();
        QCOMPARE(f.store->books[0]->count(), PhoneBook::kMaxEntries);
        f.store->NewSelection(0, 10);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Phonebook full"));
        QVERIFY(!f.store->AddStation(0, station("one more"), -1));
        QCOMPARE(f.store->books[0]->count(), PhoneBook::kMaxEntries);
        QCOMPARE(f.store->currentIndex, 10);
        QCOMPARE(nameOf(f.controller->stationProfile), QStringLiteral("s10"));
        StationProfile p = station("direct");
        // Called on the book itself, below the store's own handling, AddProfile() returns 1 when
        // the book is full.
        QCOMPARE(f.store->books[0]->AddProfile(&p), 1);
    }

    // Guards against a fixed buffer or size limit cutting a large book: it is written in one go
    // and then read by a second store down to the last entry.
    void bookOverOneMebibyteIsWrittenWhole()
    {
        StoreFixture f;
        f.store->LoadAllPhonebooks();
        const QString longText(250, QLatin1Char('d'));
        PhoneBook *b0 = f.store->books[0];
        // Stations are added to the book directly, so the file is written once and not thousands
        // of times. The name is built from the count before adding, so it equals the index: after
        // six presets the first is "long 6" and the last, at 4095, is "long 4095".
        while (!b0->isFull()) {
            StationProfile p = station(QStringLiteral("long %1").arg(b0->count()));
            tk::stations::setFieldText(p.description, longText);
            tk::stations::setFieldText(p.streamTitle, longText);
            b0->AddProfile(&p);
        }
        QVERIFY(f.store->WritePhonebook(0));
        // Two texts of 250 characters give 500 bytes per row, about 2.05 million bytes over 4096
        // rows. The limit of 2097152 needs 512 per row on average, which the names and other
        // columns supply.
        QVERIFY(QFileInfo(f.bookPath("local.csv")).size() > 2 * 1024 * 1024);
        StoreFixture again(f.folder());
        again.store->LoadAllPhonebooks();
        QCOMPARE(again.store->books[0]->count(), PhoneBook::kMaxEntries);
        QCOMPARE(again.store->books[0]->profileNameKey(4095), QStringLiteral("long 4095"));
        QCOMPARE(
            tk::stations::fieldText(again.store->books[0]->profile(4095)->description), longText);
    }

    // Three fixed books and 97 registered ones fill the table, so the last of the 98 files finds
    // no slot.
    void fullTableRefuses()
    {
        StoreFixture f;
        for (int i = 0; i < 98; ++i) {
            // The number is padded to two digits, giving b00.csv to b97.csv.
            const QString name = QStringLiteral("b%1.csv").arg(i, 2, 10, QLatin1Char('0'));
            f.writeBook(name, { station(QStringLiteral("st%1").arg(i)) });
            f.registerBook(name, QStringLiteral("/lan/") + name);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Phonebook table full"));
        f.store->LoadAllPhonebooks();
        QCOMPARE(f.store->bookCount, phonebookIO::kMaxBooks);
        // The table has one element beyond kMaxBooks that stays null, so a walk that stops at null
        // also ends when the table is full.
        QVERIFY(f.store->books[phonebookIO::kMaxBooks] == nullptr);
        f.settings.beginGroup("Phonebooks");
        // The registration of the book that did not fit has been removed from the settings, which
        // leaves 97 of 98 keys.
        QCOMPARE(f.settings.childKeys().size(), 97);
        f.settings.endGroup();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Phonebook table full"));
        QCOMPARE(f.store->LoadPhonebookFromData(csvOf({ station("late") }), "late.csv", "/l"), 0);
        QCOMPARE(f.store->bookCount, phonebookIO::kMaxBooks);
    }

    // Covers the two refusals, the sole station of book 0 and a locked station, and then how the
    // selection moves when stations are removed before it, at it and at index 0.
    void removingStations()
    {
        StoreFixture f;
        StationProfile locked = station("locked");
        locked.locked = 1;
        StationProfile room = station("room", {}, 9, 47);
        f.writeBook(QStringLiteral("local.csv"), { station("only") });
        f.writeBook(QStringLiteral("five.csv"),
            { station("f0"), station("f1"), station("f2"), station("f3"), locked, room });
        f.registerBook(QStringLiteral("five.csv"), QStringLiteral("/lan/five.csv"));
        // The key ends in the station's name. Removing the station named "room" below has to take
        // this entry with it.
        f.settings.setValue("LastAccessEn/room", 1);
        f.store->LoadAllPhonebooks();
        // Books of later slots default to locked; unlock all but the locked one here.
        for (int i = 0; i < 6; ++i)
            f.store->books[3]->profile(i)->locked = i == 4;

        const QByteArray local = tk::test::readWholeFile(f.bookPath("local.csv"));
        QVERIFY(!f.store->RemovePhonebookEntry(0, 0));
        QCOMPARE(f.namesOf(0), QStringList { "only" });
        QCOMPARE(tk::test::readWholeFile(f.bookPath("local.csv")), local);
        QVERIFY(!f.store->RemovePhonebookEntry(3, 4));
        QCOMPARE(f.store->books[3]->count(), 6);

        QVERIFY(f.store->RemovePhonebookEntry(3, 5));
        QVERIFY(!f.settings.contains("LastAccessEn/room"));

        // Book 3 now holds f0, f1, f2, f3, locked, with f3 selected at 3. Removing f1 in front of
        // it moves the index to 2, still f3. Removing f3 itself selects its predecessor at 1, f2,
        // and hands that to the controller.
        f.store->NewSelection(3, 3);
        QVERIFY(f.store->RemovePhonebookEntry(3, 1));
        QCOMPARE(f.store->currentIndex, 2);
        QCOMPARE(f.store->books[3]->profileNameKey(2), QStringLiteral("f3"));
        QVERIFY(f.store->RemovePhonebookEntry(3, 2));
        QCOMPARE(f.store->currentBook, 3);
        QCOMPARE(f.store->currentIndex, 1);
        QCOMPARE(nameOf(f.controller->stationProfile), QStringLiteral("f2"));
        // The selected station at index 0 has no predecessor, so removing it sends the selection
        // to book 0, entry 0, although book 3 still has stations.
        f.store->NewSelection(3, 0);
        QVERIFY(f.store->RemovePhonebookEntry(3, 0));
        QCOMPARE(f.store->currentBook, 0);
        QCOMPARE(f.store->currentIndex, 0);
        QCOMPARE(f.namesOf(3), (QStringList { "f2", "locked" }));
    }

    // RemovePhonebook() takes either a slot or an address. What it does depends on the book: a
    // fixed one is emptied or left alone, while a downloaded one disappears together with its
    // file.
    void removingBooks()
    {
        StoreFixture f;
        f.writeBook(QStringLiteral("URI.csv"), { station("u1") });
        f.writeBook(QStringLiteral("x.csv"),
            { station("x1"), station("a1", {}, 9, 32, "A"), station("b1", {}, 9, 32, "B") });
        f.writeBook(QStringLiteral("y.csv"), { station("y1") });
        f.registerBook(QStringLiteral("x.csv"), QStringLiteral("https://books.example/x"));
        f.registerBook(QStringLiteral("y.csv"), QStringLiteral("https://books.example/y"));
        f.store->LoadAllPhonebooks();
        // Three fixed books, three from x.csv (no folder, A and B) and one from y.csv.
        QCOMPARE(f.store->bookCount, 7);
        // The load order of the two registered files is left open: y is in slot 3 if it came first
        // and in 6 if it came after the three books of x.
        const int ySlot = f.store->books[3]->fileName == QLatin1String("y.csv") ? 3 : 6;

        f.store->NewSelection(1, 0);
        // Slot 1 is fixed, so the book count stays at 7. Its stations go, its file remains without
        // them, and the selection that stood in it falls back to book 0.
        f.store->RemovePhonebook(1);
        QCOMPARE(f.store->bookCount, 7);
        QCOMPARE(f.store->books[1]->count(), 0);
        QCOMPARE(f.store->currentBook, 0);
        QVERIFY(!tk::test::readWholeFile(f.bookPath("URI.csv")).contains("u1"));
        QVERIFY(QFileInfo::exists(f.bookPath("URI.csv")));

        f.store->NewSelection(ySlot, 0);
        // Removing by address takes out all three books of x.csv at once, 7 down to 4. The
        // selection follows its book: if y was in slot 6, currentBook has to move to 3 with it.
        f.store->RemovePhonebook(QStringLiteral("https://books.example/x"));
        QCOMPARE(f.store->bookCount, 4);
        QVERIFY(!QFileInfo::exists(f.bookPath("x.csv")));
        QCOMPARE(f.store->currentBook, 3);
        QCOMPARE(f.store->books[3]->fileName, QStringLiteral("y.csv"));

        // Removing book 0 has no effect on the count.
        f.store->RemovePhonebook(0);
        QCOMPARE(f.store->bookCount, 4);

        // "allpb" is a reserved word in place of an address. It deletes the files of the other
        // books and the whole Phonebooks group in the settings, leaving the three fixed slots,
        // with the six presets in book 0.
        f.store->RemovePhonebook(QStringLiteral("allpb"));
        QVERIFY(QDir(f.store->phonebookPath).entryList({ "y.csv", "URI.csv" }).isEmpty());
        QVERIFY(f.settings.childGroups().indexOf("Phonebooks") < 0);
        QCOMPARE(f.store->bookCount, 3);
        QCOMPARE(f.store->books[0]->count(), 6);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstPhonebookStore)
#include "tst_phonebookstore.moc"
