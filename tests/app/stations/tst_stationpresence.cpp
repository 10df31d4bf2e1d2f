// Presence of SIP stations: which addresses the store watches and in which order, the marks
// it leaves on the stations, the chooser taking a presence table of its own, and the chooser's
// in-call state while presence is on. The test plays the controller with a registered server
// of its own.
#include <QSignalSpy>
#include <QtTest>

#include "chooserfixture.h"
#include "engine/signalling/sipmessage.h"

using namespace tk::test;
using tk::stations::setFieldText;

namespace {

const QString kReg = QStringLiteral("sip.example");

StationProfile sip(const QString &name, const QString &server, const QString &user = QString())
{
    StationProfile p = station(name, server, 9, 34);
    setFieldText(p.user, user);
    return p;
}

// A presence table as the SIP layer keeps it; the texts live as long as the table.
struct PresenceTable
{
    std::vector<QByteArray> texts;
    std::vector<presence> rows;
    void add(const char *address, int status)
    {
        presence p {};
        if (address) {
            texts.emplace_back(address);
            p.address = texts.back().data();
        }
        p.remoteStatus = status;
        rows.push_back(p);
    }
    void fix()
    {
        // The vector of texts may have moved while it grew.
        int t = 0;
        for (presence &p : rows) {
            if (p.address)
                p.address = texts[static_cast<size_t>(t++)].data();
        }
    }
};

void registered(ChooserFixture &f)
{
    f.store->setRegisteredServerSource([] { return kReg; });
    f.store->presenceServer = kReg;
}

} // namespace

class TstStationPresence : public QObject
{
    Q_OBJECT

private slots:
    void watchListMostRecentKept()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { station("Plain") });
        std::vector<StationProfile> history;
        for (int i = 0; i < 7; ++i)
            history.push_back(
                sip(QStringLiteral("h%1").arg(i), QStringLiteral("p%1@%2:5060").arg(i).arg(kReg)));
        f.writeBook(QStringLiteral("History.csv"), history);
        f.store->LoadAllPhonebooks();
        registered(f);
        f.store->SetProfile(0, 0);
        f.store->presenceMax = 5;
        PhoneBook *h = f.store->books[2];
        QCOMPARE(h->count(), 7);
        // Times out of order; p3 was stamped before 1970, so it is the oldest of all.
        const qint64 times[] = { 5000, 2000, 7000, -900, 3000, 6000, 4000 };
        for (int i = 0; i < 7; ++i)
            h->lastAccessMs[i] = times[i];
        QStringList list;
        f.chooser->getSubscriptionNames(&list);
        const QString at = "@" + kReg;
        QCOMPARE(list, (QStringList { "p4" + at, "p6" + at, "p0" + at, "p5" + at, "p2" + at }));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(h->presence[i], -1);

        // No limit: all seven, the pre-1970 one first.
        f.store->presenceMax = 0;
        list.clear();
        f.store->getSubscriptionsList(&list);
        QCOMPARE(list.size(), 7);
        QCOMPARE(list.first(), "p3" + at);
        QCOMPARE(list[1], "p1" + at);
    }

    void currentStationCountsAsNow()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { sip("Current", "me@" + kReg) });
        std::vector<StationProfile> history;
        for (int i = 0; i < 6; ++i)
            history.push_back(
                sip(QStringLiteral("h%1").arg(i), QStringLiteral("p%1@%2").arg(i).arg(kReg)));
        f.writeBook(QStringLiteral("History.csv"), history);
        f.store->LoadAllPhonebooks();
        registered(f);
        f.store->SetProfile(0, 0);
        f.store->books[0]->lastAccessMs[0] = 0; // never used
        for (int i = 0; i < 6; ++i)
            f.store->books[2]->lastAccessMs[i] = 1000 + i;
        QStringList list;
        f.store->getSubscriptionsList(&list);
        QCOMPARE(list.size(), 5);
        QCOMPARE(list.last(), "me@" + kReg);
        QCOMPARE(list.first(), "p2@" + kReg);
        QCOMPARE(f.store->books[0]->presence[0], -1);
    }

    void watchAddressRules_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("presenceServer");
        QTest::addColumn<qint64>("lastUsed");
        QTest::addColumn<QString>("watched");
        QTest::addColumn<int>("mark");
        QTest::newRow("default user, same server")
            << "studio"
            << "Default user" << 34 << kReg << qint64(10) << "studio@" + kReg << -1;
        QTest::newRow("default user, other server")
            << "studio"
            << "Default user" << 34 << "other.example" << qint64(10) << "" << -2;
        QTest::newRow("user names the host")
            << "bob:5060"
            << "bob@" + kReg + ":5060" << 39 << "" << qint64(10) << "bob@" + kReg << -1;
        QTest::newRow("address on another host") << "eve@elsewhere.example"
                                                 << "" << 44 << kReg << qint64(10) << "" << -2;
        QTest::newRow("auto answer watched, not marked")
            << "autoanswer@" + kReg << "" << 34 << kReg << qint64(10) << "autoanswer@" + kReg << -2;
        QTest::newRow("never used") << "p@" + kReg << "" << 34 << kReg << qint64(0) << "" << -2;
        QTest::newRow("not SIP") << "p@" + kReg << "" << 32 << kReg << qint64(10) << "" << -2;
    }
    void watchAddressRules()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(int, protocol);
        QFETCH(QString, presenceServer);
        QFETCH(qint64, lastUsed);
        QFETCH(QString, watched);
        QFETCH(int, mark);
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"), { station("Plain") });
        StationProfile s = sip("H", server, user);
        s.protocol = protocol;
        f.writeBook(QStringLiteral("History.csv"), { s });
        f.store->LoadAllPhonebooks();
        registered(f);
        f.store->presenceServer = presenceServer;
        f.store->SetProfile(0, 0);
        f.store->books[2]->lastAccessMs[0] = lastUsed;
        f.store->books[2]->presence[0] = 4;
        QStringList list;
        f.store->getSubscriptionsList(&list);
        QCOMPARE(list, watched.isEmpty() ? QStringList() : QStringList { watched });
        QCOMPARE(f.store->books[2]->presence[0], mark);
    }

    void noRegisteredServerWatchesNothing()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("History.csv"), { sip("H", "p@" + kReg) });
        f.store->LoadAllPhonebooks();
        f.store->setRegisteredServerSource([] { return QString(); });
        f.store->books[2]->lastAccessMs[0] = 10;
        QStringList list { "left over" };
        f.store->getSubscriptionsList(&list);
        QVERIFY(list.isEmpty());
        f.store->getSubscriptionsList(nullptr);
    }

    void presenceReportsMarkStations()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"),
            { sip("Alice", "alice:5060"), sip("Bob", "bob@" + kReg), station("Plain") });
        f.store->LoadAllPhonebooks();
        registered(f);
        f.store->SetProfile(0, 1);
        QSignalSpy live(f.chooser.get(), &choosestation::setPresenceLiveWindow);
        PresenceTable table;
        table.add(("alice@" + kReg).toUtf8().constData(), kPresenceBusy);
        table.add(nullptr, kPresenceOpen);
        table.add("nobody@sip.example", kPresenceOpen);
        table.fix();

        // Presence switched off: nothing is taken.
        f.chooser->displayPresence(table.rows.data(), static_cast<int>(table.rows.size()));
        QCOMPARE(f.store->books[0]->presence[0], PhoneBook::kNoPresence);

        f.store->presenceOn = true;
        f.chooser->displayPresence(table.rows.data(), static_cast<int>(table.rows.size()));
        QCOMPARE(f.store->books[0]->presence[0], kPresenceBusy);
        QCOMPARE(f.store->books[0]->presence[1], PhoneBook::kNoPresence);
        QCOMPARE(live.size(), 0); // Alice is not the current station

        PresenceTable current;
        current.add(("bob@" + kReg).toUtf8().constData(), kPresenceAway);
        current.fix();
        f.chooser->displayPresence(current.rows.data(), 1);
        QCOMPARE(live.size(), 1);
        QCOMPARE(live[0][0].toInt(), kPresenceAway);
        f.chooser->displayPresence(nullptr, 1);
        f.chooser->displayPresence(current.rows.data(), 0);
        QCOMPARE(live.size(), 1);
    }

    void inCallStateWithPresence()
    {
        ChooserFixture f;
        f.writeBook(QStringLiteral("local.csv"),
            { sip("Current", "me@" + kReg), sip("Known", "k@" + kReg), sip("Unknown", "u@" + kReg),
                station("Plain") });
        f.store->LoadAllPhonebooks();
        registered(f);
        f.store->presenceOn = true;
        f.store->SetProfile(0, 0);
        f.chooser->show();
        f.chooser->tabs()->setCurrentIndex(0);
        PhoneBook *b = f.store->books[0];
        b->presence = { -1, kPresenceBusy, PhoneBook::kNoPresence, PhoneBook::kNoPresence };
        int state = 5; // registered, no call streaming
        f.chooser->setConnectStateSource([&] { return state; });

        f.chooser->setState(true);
        Ui::choosestation *ui = f.ui();
        QVERIFY(ui->StationList->isEnabled());
        QVERIFY(!ui->Sort->isEnabled() && !ui->Edit->isEnabled() && !ui->AddNew->isEnabled());
        QVERIFY(!f.rowNamed("Current")->isDisabled());
        QVERIFY(!f.rowNamed("Known")->isDisabled());
        QVERIFY(f.rowNamed("Unknown")->isDisabled());
        QVERIFY(f.rowNamed("Plain")->isDisabled());

        state = 10;
        f.chooser->setState(true);
        QVERIFY(!ui->StationList->isEnabled());

        f.chooser->setState(false);
        QVERIFY(ui->StationList->isEnabled() && ui->AddNew->isEnabled());
        for (const char *name : { "Current", "Known", "Unknown", "Plain" })
            QVERIFY2(!f.rowNamed(name)->isDisabled(), name);
        QCOMPARE(b->presence[1], 0); // busy becomes closed after the call
        QCOMPARE(b->presence[0], -1);

        // A current station without SIP: the plain state, rows untouched.
        f.store->SetProfile(0, 3);
        f.chooser->setState(true);
        QVERIFY(!ui->StationList->isEnabled());
    }
};

QTEST_MAIN(TstStationPresence)
#include "tst_stationpresence.moc"
