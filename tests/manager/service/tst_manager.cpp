// The manager's instance table: ids of setup files, instance numbers through creation, removal
// and replacement, status mapping and the network interface choice (also inside a network
// namespace with only the interfaces the test makes).
#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <unistd.h>

#include "manager/service/manager.h"
#include "tests/engine/signalling/netlab.h"
#include "tests/support/testsupport.h"

using tk::test::NetLab;

// Gives each test function and data row a fresh Manager on cleared settings, while the temporary
// folder and its files last for the whole run. The table is reached through ids: instanceUIUD
// turns a setup path into an id, and instanceCreate or instanceReplace puts a record with an
// instance number under it. The network tests choose an interface and read back the stored index,
// the addresses and the offered list.
class TstManager : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_ini;
    std::unique_ptr<Manager> m_manager;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Opening for writing creates the file or empties an existing one, so data rows can repeat the
    // call. A failed QVERIFY returns from this helper, not from the test.
    void touch(const QString &name)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Adds an instance for the setup file as the configuration reader does.
    uint add(const QString &name)
    {
        // The id comes from the path, and asking for it uses up no number; instanceCreate hands
        // that out. The file doesn't have to exist: a.tkup is never made.
        const uint id = m_manager->instanceUIUD(path(name));
        m_manager->instanceCreate(
            id, QStringLiteral("/usr/bin/true"), path(name), 0, 0, TK_Instance::kConfigured);
        return id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("TESK Studio Manager"));
    }

    void init()
    {
        m_ini = std::make_unique<QSettings>(
            path(QStringLiteral("manager.ini")), QSettings::IniFormat);
        // The ini file is the same for every test, so values left by the one before must go before
        // the new Manager is made.
        m_ini->clear();
        iniSettings = m_ini.get();
        // bounded excludes its limit, so keys run from 10000000 to 99999998 and always have eight
        // digits.
        iniSettings->setValue(QStringLiteral("System/BusKey"), // a bus of this test's own
            QString::number(10000000 + QRandomGenerator::global()->bounded(89999999)));
        m_manager = std::make_unique<Manager>();
    }

    void cleanup()
    {
        // The Manager goes first, while iniSettings still points to live settings. The global is
        // then cleared before its object is deleted, so it never dangles.
        m_manager.reset();
        iniSettings = nullptr;
        m_ini.reset();
    }

    void removingRenumbersTheHigherInstances()
    {
        const uint a = add(QStringLiteral("a.tkup"));
        const uint b = add(QStringLiteral("b.tkup"));
        const uint c = add(QStringLiteral("c.tkup"));
        QCOMPARE(m_manager->instance(a)->instanceNr, 0);
        QCOMPARE(m_manager->instance(b)->instanceNr, 1);
        QCOMPARE(m_manager->instance(c)->instanceNr, 2);
        QCOMPARE(m_manager->nextInstanceNr, 3);

        QSignalSpy removed(m_manager.get(), &Manager::StatusRemove);
        // Answers the number the removed instance had. The higher ones close the gap: c moves from
        // 2 to 1 and the next number drops from 3 to 2.
        QCOMPARE(m_manager->instanceDelete(b, true), 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 1);
        QVERIFY(!m_manager->instance(b));
        QCOMPARE(m_manager->instance(a)->instanceNr, 0);
        QCOMPARE(m_manager->instance(c)->instanceNr, 1);
        QCOMPARE(m_manager->nextInstanceNr, 2);
        // Takes an instance number and gives the id that holds it. The answer 0 means no instance
        // has that number; instanceIdentity checks that real ids differ from 0.
        QCOMPARE(m_manager->instanceNrFromTki(1), c);
        QCOMPARE(m_manager->instanceNrFromTki(2), 0u);

        // Unknown ids: nothing happens, the next number is the answer.
        QCOMPARE(m_manager->instanceDelete(b, true), 2);
        QCOMPARE(removed.count(), 1);
    }

    void removingWithoutRenumberingKeepsNumbers()
    {
        const uint a = add(QStringLiteral("a.tkup"));
        add(QStringLiteral("b.tkup"));
        const uint c = add(QStringLiteral("c.tkup"));
        QSignalSpy removed(m_manager.get(), &Manager::StatusRemove);
        // With false, c keeps 2 and no signal is sent, yet the next number still falls from 3 to
        // 2.
        QCOMPARE(m_manager->instanceDelete(a, false), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(m_manager->instance(c)->instanceNr, 2);
        QCOMPARE(m_manager->nextInstanceNr, 2);
    }

    void replacingAnUnknownIdTakesTheNextNumber()
    {
        add(QStringLiteral("a.tkup"));
        add(QStringLiteral("b.tkup"));
        const uint n = m_manager->instanceUIUD(path(QStringLiteral("n.tkup")));
        // 12345 is no id in the table, so there is no number to hand over and this acts as a
        // creation: n gets 2 and the next number rises to 3.
        m_manager->instanceReplace(12345, n, QStringLiteral("/p"), path(QStringLiteral("n.tkup")),
            9000, 3, TK_Instance::kConfigured | TK_Instance::kGuarded);
        QVERIFY(m_manager->instance(n));
        QCOMPARE(m_manager->instance(n)->instanceNr, 2);
        QCOMPARE(m_manager->instance(n)->emberPort, 9000);
        QCOMPARE(m_manager->nextInstanceNr, 3);
    }

    void replacingAKnownIdHandsOverItsNumber()
    {
        const uint a = add(QStringLiteral("a.tkup"));
        const uint b = add(QStringLiteral("b.tkup"));
        const uint n = m_manager->instanceUIUD(path(QStringLiteral("n.tkup")));
        // The new record takes number 0 from a, whose record goes, so b isn't shifted and the next
        // number stays 2.
        m_manager->instanceReplace(
            a, n, QStringLiteral("/p"), path(QStringLiteral("n.tkup")), 0, 0, 0x04);
        QVERIFY(!m_manager->instance(a));
        QCOMPARE(m_manager->instance(n)->instanceNr, 0);
        QCOMPARE(m_manager->instance(b)->instanceNr, 1);
        QCOMPARE(m_manager->nextInstanceNr, 2);
    }

    void creatingAKnownIdKeepsNumberAndCaches()
    {
        add(QStringLiteral("a.tkup"));
        const uint b = add(QStringLiteral("b.tkup"));
        TK_Instance *record = m_manager->instance(b);
        QCOMPARE(QByteArray(record->name), QByteArray("start: b"));
        QCOMPARE(QByteArray(record->station), QByteArray("connecting.."));
        QCOMPARE(record->signalCode, -4);
        QCOMPARE(record->inputGain, -200);
        QCOMPARE(record->micVu[0], quint8(0xFF));
        // Values unlike the starting ones, so that keeping them can be told from setting them up
        // again.
        setText(record->station, "Studio A");
        record->group = 5;

        m_manager->instanceCreate(b, QStringLiteral("/other"), path(QStringLiteral("b.tkup")), 9100,
            7, TK_Instance::kConfigured | TK_Instance::kGuarded);
        record = m_manager->instance(b);
        QCOMPARE(record->instanceNr, 1);
        QCOMPARE(QByteArray(record->station), QByteArray("Studio A"));
        QCOMPARE(record->group, 5);
        QCOMPARE(record->exePath, QStringLiteral("/other"));
        QCOMPARE(record->emberPort, 9100);
        QCOMPARE(record->inactivityTime, 7);
        QCOMPARE(record->flags, 0x05);
        QCOMPARE(m_manager->nextInstanceNr, 2);
        QCOMPARE(m_manager->instances.size(), 2);
    }

    void removeAllEmptiesTableAndSettings()
    {
        add(QStringLiteral("a.tkup"));
        add(QStringLiteral("b.tkup"));
        // Set before the removal, so that the null checks below show that instanceRemoveAll took
        // SNMP and OSC down.
        m_manager->snmpSetHost(-1, QStringLiteral("127.0.0.1"));
        m_manager->oscSetInPort(7770);
        QSignalSpy removed(m_manager.get(), &Manager::StatusRemove);
        m_manager->instanceRemoveAll();
        QVERIFY(m_manager->instances.isEmpty());
        QCOMPARE(m_manager->nextInstanceNr, 0);
        QCOMPARE(removed.count(), 2);
        QVERIFY(!m_manager->snmp);
        QVERIFY(!m_manager->osc);
        QCOMPARE(m_manager->snmpTrapPort(), 0u);
    }

    // One setup file, however it is reached, is one instance; two files are two, whatever
    // their names have in common.
    void instanceIdentity_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("case and punctuation") << "A/b-c.tkup"
                                              << "a/bc.tkup" << false;
        QTest::newRow("letter case only") << "A/b-c.tkup"
                                          << "a/b-c.tkup" << false;
        QTest::newRow("space") << "a/b c.tkup"
                               << "a/bc.tkup" << false;
        QTest::newRow("same path") << "a/bc.tkup"
                                   << "a/bc.tkup" << true;
        QTest::newRow("dot folder") << "a/bc.tkup"
                                    << "a/./bc.tkup" << true;
        QTest::newRow("up and down") << "a/bc.tkup"
                                     << "A/../a/bc.tkup" << true;
        QTest::newRow("symbolic link") << "a/bc.tkup"
                                       << "link.tkup" << true;
        QTest::newRow("linked folder") << "a/bc.tkup"
                                       << "alink/bc.tkup" << true;
        // No file of this name is made. Qt's canonicalFilePath is empty for a missing file, so
        // resolving links alone couldn't match these two.
        QTest::newRow("missing file, two spellings") << "a/none.tkup"
                                                     << "a/./none.tkup" << true;
    }
    void instanceIdentity()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        // A and a have to be separate folders, so the rows need a file system that tells letter
        // case apart.
        touch(QStringLiteral("A/b-c.tkup"));
        touch(QStringLiteral("a/bc.tkup"));
        touch(QStringLiteral("a/b-c.tkup"));
        touch(QStringLiteral("a/b c.tkup"));
        // Later rows find the links in place; QFile::link then fails without changing them, and
        // they still lead to the same targets.
        QFile::link(path(QStringLiteral("a/bc.tkup")), path(QStringLiteral("link.tkup")));
        QFile::link(path(QStringLiteral("a")), path(QStringLiteral("alink")));

        const uint one = m_manager->instanceUIUD(path(first));
        const uint two = m_manager->instanceUIUD(path(second));
        QVERIFY(one != 0 && two != 0);
        QCOMPARE(one == two, same);
        // Asked again, each path keeps its id.
        QCOMPARE(m_manager->instanceUIUD(path(first)), one);

        m_manager->instanceCreate(one, QString(), path(first), 0, 0, 0x04);
        m_manager->instanceCreate(two, QString(), path(second), 0, 0, 0x04);
        QCOMPARE(m_manager->instances.size(), same ? 1 : 2);
    }

    void relativePathIsTheSameInstance()
    {
        touch(QStringLiteral("r/x.tkup"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path(QStringLiteral("r"))));
        const uint relative = m_manager->instanceUIUD(QStringLiteral("x.tkup"));
        // The current folder belongs to the whole process, so it is put back before a failed
        // comparison could leave the function.
        QDir::setCurrent(before);
        QCOMPARE(relative, m_manager->instanceUIUD(path(QStringLiteral("r/x.tkup"))));
    }

    void mapStatus_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        // Each pair is a code and its index. Codes such as -4, 6 and 99 fall to 0, and 2 maps
        // there as well; both -1 and -100 give 1.
        const int table[][2] = { { 0, 7 }, { 1, 5 }, { 2, 0 }, { 3, 3 }, { 4, 8 }, { 5, 9 },
            { -1, 1 }, { -100, 1 }, { -4, 0 }, { -2, 0 }, { 6, 0 }, { 99, 0 } };
        for (const auto &row : table)
            QTest::addRow("%d", row[0]) << row[0] << row[1];
    }
    void mapStatus()
    {
        QFETCH(int, code);
        QFETCH(int, index);
        QCOMPARE(Manager::instanceMapStatus(code), index);
    }

    void defaultInterfaceIsStoredAsZero_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("minus one") << -1;
        QTest::newRow("zero") << 0;
        QTest::newRow("no such interface") << 999999;
    }
    void defaultInterfaceIsStoredAsZero()
    {
        QFETCH(int, index);
        // Starts from a value other than 0, so the 0 checked below has to come from the call.
        m_manager->nicIndex = 5;
        m_manager->setNetWorkNIC(index);
        QCOMPARE(m_manager->nicIndex, 0);
        QCOMPARE(m_manager->listenAddress, QHostAddress(QHostAddress::Any));
        const NetworkList list = m_manager->getNetWorkList();
        QCOMPARE(list.items.first().text, QStringLiteral("Default"));
        // The list marks the default with -1 while nicIndex stores it as 0. The selected value is
        // a row in items, not an interface index, so 0 means the first row.
        QCOMPARE(list.items.first().index, -1);
        QCOMPARE(list.selected, 0);
    }

    void loopbackByIndexTakesItsAddress()
    {
        const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
        int lo = 0;
        for (const QNetworkInterface &nic : all) {
            if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
                lo = nic.index();
        }
        if (lo == 0)
            QSKIP("no loopback interface");
        m_manager->setNetWorkNIC(lo);
        QCOMPARE(m_manager->nicIndex, lo);
        QCOMPARE(m_manager->nicAddress, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(m_manager->listenAddress, QHostAddress(QHostAddress::LocalHost));
        // Loopback is never offered in the list.
        const NetworkList list = m_manager->getNetWorkList();
        for (const NetworkChoice &choice : list.items)
            QVERIFY(choice.index != lo);
    }

    void interfaceListInANetworkNamespace()
    {
        if (::geteuid() != 0) {
            // In CI a skip would hide that the test never ran, so there the same condition counts
            // as a failure.
            if (tk::test::inCi())
                QFAIL("network namespaces need root, and CI runs as root");
            QSKIP("network namespaces need root");
        }
        NetLab net;
        QString why;
        if (!net.ready(&why)) {
            if (!tk::test::inCi())
                QSKIP(qPrintable(why));
            QFAIL(qPrintable(why));
        }
        // The process id keeps the names of simultaneous runs apart. Linux allows 15 characters
        // for an interface name, so the prefixes must stay short: four letters and a seven-digit
        // id make 11.
        const QString tag = QString::number(QCoreApplication::applicationPid());
        const QString ns = QStringLiteral("tkmgr") + tag;
        QVERIFY2(net.addNamespace(ns, &why), qPrintable(why));
        QVERIFY2(net.enter(ns, &why), qPrintable(why));

        // Loopback only.
        NetworkList list = m_manager->getNetWorkList();
        QCOMPARE(list.items.size(), 1);
        QCOMPARE(list.items.first().text, QStringLiteral("Default"));
        QCOMPARE(list.selected, 0);

        // A veth pair: one end with an IPv4 address, the other with only its link-local one.
        const QString lan = QStringLiteral("tkml") + tag;
        const QString bare = QStringLiteral("tkmb") + tag;
        // The pair has to exist before an end can get an address or be set up. A veth end has a
        // carrier only when its peer is up too, so bare is raised although it gets no IPv4
        // address.
        QVERIFY2(
            net.ipSteps({ { "-n", ns, "link", "add", lan, "type", "veth", "peer", "name", bare },
                            { "-n", ns, "addr", "add", "10.77.0.1/24", "dev", lan },
                            { "-n", ns, "link", "set", lan, "up" },
                            { "-n", ns, "link", "set", bare, "up" } },
                &why),
            qPrintable(why));
        const int lanIndex = QNetworkInterface::interfaceIndexFromName(lan);
        const int bareIndex = QNetworkInterface::interfaceIndexFromName(bare);
        QVERIFY(lanIndex > 0 && bareIndex > 0);
        // The link may come up some time after the ip steps return, so the test waits up to 10
        // seconds until Qt reports it as running.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return QNetworkInterface::interfaceFromIndex(lanIndex).flags().testFlag(
                    QNetworkInterface::IsRunning);
            },
            10000));

        m_manager->setNetWorkNIC(lanIndex);
        QCOMPARE(m_manager->nicIndex, lanIndex);
        QCOMPARE(m_manager->nicAddress, QHostAddress(QStringLiteral("10.77.0.1")));
        list = m_manager->getNetWorkList();
        int row = -1;
        for (int i = 0; i < list.items.size(); ++i) {
            if (list.items.at(i).index == lanIndex)
                row = i;
        }
        // -1 would mean not found and 0 is the Default row, so the interface must come after it.
        QVERIFY(row > 0);
        QCOMPARE(list.items.at(row).text, lan + QStringLiteral(" , LAN"));
        QCOMPARE(list.selected, row);

        // No usable address: the default interface, and the first plain IPv4 address.
        m_manager->nicAddress = QHostAddress();
        m_manager->setNetWorkNIC(bareIndex);
        QCOMPARE(m_manager->nicIndex, 0);
        QCOMPARE(m_manager->listenAddress, QHostAddress(QHostAddress::Any));
        QCOMPARE(m_manager->nicAddress, QHostAddress(QStringLiteral("10.77.0.1")));
        QCOMPARE(m_manager->getNetWorkList().selected, 0);
        // Leaves before cleanup runs, so the Manager is destroyed in the namespace it was made in.
        net.leave();
    }
};

QTEST_GUILESS_MAIN(TstManager)
#include "tst_manager.moc"
