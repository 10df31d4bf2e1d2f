// One phonebook: the rules of adding, and the per-entry tables moving with their stations.
#include <QTemporaryDir>

#include "storefixture.h"

using tk::test::station;

// Pins down how PhoneBook behaves through its public calls and tables, without any book file being
// read by the tests. Entries are addressed by index, and the lastAccessText, lastAccessMs and
// presence tables run parallel to them, so a change to the list must shift or reset the same slot
// in each table. The books are local to each test, while the icon map is reached through the class
// and outlives a single book.
class TstPhonebook : public QObject
{
    Q_OBJECT

private slots:
    void addForcesAnswerModeAndXldcFrames()
    {
        // The third station argument decides what happens to frames: with 12 the 3 becomes 0, with
        // 25 it survives. AddProfile returns the index of the new entry.
        PhoneBook b("x.csv", "x.csv", QString());
        StationProfile p = station("x", {}, 12);
        p.answerMode = 0;
        p.frames = 3;
        QCOMPARE(b.AddProfile(&p), 0);
        QCOMPARE(int(b.profile(0)->answerMode), 255);
        QCOMPARE(int(b.profile(0)->frames), 0);
        QCOMPARE(int(p.answerMode), 255); // the record passed in is changed too
        StationProfile q = station("y", {}, 25);
        q.frames = 3;
        QCOMPARE(b.AddProfile(&q), 1);
        QCOMPARE(int(b.profile(1)->frames), 3);
        QCOMPARE(b.presence[1], PhoneBook::kNoPresence);
    }

    void removeAndReplaceMoveTheEntryTables()
    {
        PhoneBook b("x.csv", "x.csv", QString());
        for (const char *n : { "a", "b", "c", "d" }) {
            StationProfile p = station(QString::fromLatin1(n));
            b.AddProfile(&p);
        }
        // Each slot gets values that reveal its origin: index 2 holds day 03 and presence 12, so
        // after entry 1 is removed those must appear at index 1.
        for (int i = 0; i < 4; ++i) {
            b.setLastAccess(QStringLiteral("2025-01-0%1T10:00:00Z").arg(i + 1), i);
            b.presence[static_cast<size_t>(i)] = 10 + i;
        }
        b.RemoveProfile(1);
        QCOMPARE(b.count(), 3);
        QCOMPARE(b.profileNameKey(1), QStringLiteral("c"));
        QCOMPARE(b.lastAccessText[1], QStringLiteral("2025-01-03T10:00:00Z"));
        QCOMPARE(b.lastAccessMs[1],
            QDateTime(QDate(2025, 1, 3), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(b.presence[1], 12);
        // Indexes outside the list are ignored, leaving the three entries in place.
        b.RemoveProfile(7);
        b.RemoveProfile(-1);
        QCOMPARE(b.count(), 3);

        // Replacing puts a different station in the slot, so the old access time and presence must
        // not carry over to it.
        b.ReplaceProfile(2, station("D2"));
        QCOMPARE(b.profileNameKey(2), QStringLiteral("D2"));
        QCOMPARE(b.lastAccessText[2], QString());
        QCOMPARE(b.lastAccessMs[2], 0);
        QCOMPARE(b.presence[2], PhoneBook::kNoPresence);
        b.EmptyPhonebook();
        QCOMPARE(b.count(), 0);
        // A name lookup past the end gives an empty string.
        QCOMPARE(b.profileNameKey(0), QString());
    }

    void lookups()
    {
        PhoneBook b("x.csv", "x.csv", QString());
        StationProfile p1 = station("Radio", "Studio.Example.org:5004");
        StationProfile p2 = station("radio", "other:5004");
        b.AddProfile(&p1);
        b.AddProfile(&p2);
        // Names match by exact case, so the search passes over "Radio" at 0 and finds 1. Server
        // lookup ignores case and accepts part of the address.
        QCOMPARE(b.FindProfile("radio"), 1);
        QCOMPARE(b.FindProfile("RADIO"), -1);
        QCOMPARE(b.FindProfileServer("studio.example"), 0);
        QCOMPARE(b.FindProfileServer("nowhere"), -1);
        QVERIFY(b.testProfileNameKey(0, "Radio"));
        QVERIFY(!b.testProfileNameKey(0, "radio"));
        QVERIFY(!b.testProfileNameKey(5, "Radio"));
    }

    void knownTitle()
    {
        // Either the first argument, compared with case, or the third can mark a book as known.
        QVERIFY(PhoneBook("known.csv", "u", QString()).known);
        QVERIFY(!PhoneBook("Known.csv", "u", QString()).known);
        QVERIFY(PhoneBook("x.csv", "u", "known").known);
    }

    void icons()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("logo.png");
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(path));
        PhoneBook::addIcon(path);
        QVERIFY(!PhoneBook::getIcon("logo.png").isNull());
        QVERIFY(PhoneBook::getIcon("missing.png").isNull());
        QVERIFY(PhoneBook::getIcon(QString()).isNull());
        // Backslashes count as separators too, so the key is the bare file name. Only the key is
        // checked here.
        PhoneBook::addIcon(QStringLiteral("C:\\pics\\win.png"));
        QVERIFY(PhoneBook::mappedIcons.contains("win.png"));
    }
};

QTEST_MAIN(TstPhonebook)
#include "tst_phonebook.moc"
