// The SNMP wizard driven page by page on a live Manager: the page flow per choice, what the pages
// load, Remove Server at once, and what Finish applies and writes (checked with snmptrapd).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "manager/service/manager.h"
#include "manager/service/snmp.h"
#include "manager/ui/wizards/managerlook.h"
#include "manager/ui/wizards/snmpwizard.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/manager/service/snmppeers.h"
#include "tests/manager/ui/wizards/wizardtest.h"
#include "tests/support/testsupport.h"

// Drives the wizard on a started Manager, with a fresh pair for each test function and data row.
// Tests set SNMP state on the manager, build the wizard, fill in fields and turn pages with
// next(), then compare the page ids and texts, and in some cases the manager's state, its settings
// file and a received trap. Widgets are found by visible text or accessible name, so a changed
// label breaks the lookup. The server index is a static of the wizard and outlives it, which is
// why init clears it.
class TstSnmpWizard : public QObject
{
    Q_OBJECT

private:
    // Declared before the wizard, so it is destroyed after it: the wizard is built on a pointer to
    // this manager.
    tk::test::ManagerUnderTest m_manager;
    tk::test::WizardUnderTest<SnmpWizard> m_wizard;

    void makeWizard() { m_wizard.make(m_manager.get()); }
    QLineEdit *edit(const char *name) { return m_wizard.child<QLineEdit>(name); }
    QCheckBox *box(const char *name) { return m_wizard.child<QCheckBox>(name); }
    QRadioButton *radio(const char *name) { return m_wizard.child<QRadioButton>(name); }
    // Found by type alone, so it relies on the server list being the first table in the wizard.
    QTableWidget *serverTable() { return m_wizard->findChild<QTableWidget *>(); }
    int next() { return m_wizard.next(); }

private slots:
    void init()
    {
        QVERIFY(m_manager.start(tk::test::ManagerUnderTest::KeepWatchdog
            | tk::test::ManagerUnderTest::ListenOnLoopback));
        // Without this, the row "change the second" would leave 1 behind, and the next row, which
        // expects -1, would start from it.
        SnmpWizard::m_serverix = -1;
    }

    void cleanup()
    {
        // The wizard goes first because it was given the manager's pointer.
        m_wizard.reset();
        m_manager.stop();
    }

    void pageFlowFollowsTheChoices_data()
    {
        QTest::addColumn<int>("servers"); // trap hosts configured when the wizard is built
        QTest::addColumn<bool>("dosend");
        QTest::addColumn<QString>("choice"); // radio button of page 2, "" for none
        QTest::addColumn<int>("row"); // row made current on page 3, -1 for none
        // Page ids in the order shown: 0 intro, 1 settings, 2 what to do, 3 select a server, 4 its
        // address, 5 conclusion.
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("serverix");
        QTest::newRow("no traps") << 0 << false << "" << -1 << QList<int> { 0, 1, 5 } << -1;
        // No radio button is set by the test here, so reaching page 4 proves that page 2 chose
        // "add" by itself.
        QTest::newRow("first server preselects add")
            << 0 << true << "" << -1 << QList<int> { 0, 1, 2, 4, 5 } << -1;
        // With servers present page 2 preselects nothing that leads on to pages 3 or 4.
        QTest::newRow("servers, nothing chosen")
            << 2 << true << "" << -1 << QList<int> { 0, 1, 2, 5 } << -1;
        QTest::newRow("no server change")
            << 2 << true << "No Server change" << -1 << QList<int> { 0, 1, 2, 5 } << -1;
        QTest::newRow("add another")
            << 2 << true << "Add a SNMP Server IP" << -1 << QList<int> { 0, 1, 2, 4, 5 } << -1;
        QTest::newRow("change the second") << 2 << true << "Change/Remove an SNMP Server" << 1
                                           << QList<int> { 0, 1, 2, 3, 4, 5 } << 1;
        // Without a current row there is no address to edit, so page 4 is left out.
        QTest::newRow("change without a row") << 2 << true << "Change/Remove an SNMP Server" << -1
                                              << QList<int> { 0, 1, 2, 3, 5 } << -1;
    }
    void pageFlowFollowsTheChoices()
    {
        QFETCH(int, servers);
        QFETCH(bool, dosend);
        QFETCH(QString, choice);
        QFETCH(int, row);
        QFETCH(QList<int>, pages);
        QFETCH(int, serverix);
        for (int i = 0; i < servers; ++i)
            m_manager->snmpSetHost(-1, QStringLiteral("10.0.0.%1").arg(i + 1));
        makeWizard();
        QList<int> seen { m_wizard->currentId() };
        // The longest expected route has six pages; the limit of eight ends a wizard that goes
        // round in circles and still leaves a list that fails the comparison.
        while (m_wizard->currentId() != SnmpWizard::Page_Conclusion && seen.size() < 8) {
            switch (m_wizard->currentId()) {
            case SnmpWizard::Page_Settings:
                box("Send TRAPS messages on port:")->setChecked(dosend);
                break;
            case SnmpWizard::Page_What:
                // An empty choice must leave the page's own preselection alone, and there is no
                // button to look up for it.
                if (!choice.isEmpty())
                    radio(choice.toUtf8().constData())->setChecked(true);
                break;
            case SnmpWizard::Page_Select:
                QCOMPARE(serverTable()->rowCount(), servers);
                QCOMPARE(serverTable()->currentRow(), -1);
                QVERIFY(m_wizard->currentPage()->isFinalPage());
                // Row -1 leaves the table without a current row, so the same line serves both
                // cases.
                serverTable()->setCurrentCell(row, 0);
                // Page 3 offers Finish only while no row is current; choosing one makes the
                // address page the next step.
                QCOMPARE(m_wizard->currentPage()->isFinalPage(), row < 0);
                break;
            case SnmpWizard::Page_Change:
                // An address field with nothing filled in still returns its three dots, not an
                // empty string.
                QCOMPARE(edit("IP Address")->text(),
                    row >= 0 ? QStringLiteral("10.0.0.%1").arg(row + 1) : QStringLiteral("..."));
                break;
            default:
                break;
            }
            const int before = m_wizard->currentId();
            // A page that refuses Next keeps its id. Stopping here leaves the list short, so the
            // comparison below shows where the wizard stuck.
            if (next() == before)
                break;
            seen.append(m_wizard->currentId());
        }
        QCOMPARE(seen, pages);
        // Adding a server ends with -1 too, the same index that snmpSetHost takes for a new host.
        QCOMPARE(SnmpWizard::m_serverix, serverix);
    }

    void settingsPageLoadsTheAgentsPortsOnEveryEntry()
    {
        makeWizard();
        QCOMPARE(next(), int(SnmpWizard::Page_Settings));
        // The untouched manager does not listen, yet the port field is already filled with the
        // usual SNMP port.
        QVERIFY(!box("Receive GET/SET commands on port:")->isChecked());
        QCOMPARE(edit("Receive Port number")->text(), QStringLiteral("161"));
        QCOMPARE(edit("Send Port number")->text(), QStringLiteral("162"));
        QCOMPARE(edit("Read community")->text(), QStringLiteral("public"));
        QVERIFY(edit("Write community")->text().isEmpty());
        // Back and then Next initialises the page a second time, so the values set in between must
        // replace the ones shown before.
        m_wizard->back();
        const quint16 port = tk::test::freeUdpPort(QHostAddress(QHostAddress::LocalHost));
        m_manager->snmpSetListenPort(port);
        m_manager->snmpSetHost(-1, QStringLiteral("10.0.0.1"));
        m_manager->snmpSetTrapPort(16201);
        m_manager->snmpSetCommunities("ro", "rw");
        QCOMPARE(next(), int(SnmpWizard::Page_Settings));
        QVERIFY(box("Receive GET/SET commands on port:")->isChecked());
        QCOMPARE(edit("Receive Port number")->text(), QString::number(port));
        QVERIFY(box("Send TRAPS messages on port:")->isChecked());
        QCOMPARE(edit("Send Port number")->text(), QStringLiteral("16201"));
        QCOMPARE(edit("Read community")->text(), QStringLiteral("ro"));
        QCOMPARE(edit("Write community")->text(), QStringLiteral("rw"));
    }

    void portsOutsideTheRangeAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-1" << false;
        // 70000 lies above 65535, the largest UDP port.
        QTest::newRow("above 16 bits") << "70000" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("65535") << "65535" << true;
        // Text that is not a number passes this page; conclusionSaysWhatFinishWillDo shows it
        // ending as port 0.
        QTest::newRow("no number switches off") << "abc" << true;
    }
    void portsOutsideTheRangeAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        makeWizard();
        next();
        box("Receive GET/SET commands on port:")->setChecked(true);
        edit("Receive Port number")->setText(text);
        // With receiving alone switched on, an accepted port leads straight to the conclusion; a
        // refused one stays on the settings page.
        QCOMPARE(next() == SnmpWizard::Page_Conclusion, accepted);
        // Starting over reloads the settings from the manager, which nothing was written to, so
        // the receive port under test no longer affects the send port's check.
        m_wizard->restart();
        next();
        box("Send TRAPS messages on port:")->setChecked(true);
        edit("Send Port number")->setText(text);
        // Sending traps brings in the server pages, so success shows here as page 2 and not as the
        // conclusion.
        QCOMPARE(next() == SnmpWizard::Page_What, accepted);
    }

    void removeServerActsAtOnceAndSurvivesCancel()
    {
        m_manager->snmpSetHost(-1, QStringLiteral("10.0.0.1"));
        m_manager->snmpSetHost(-1, QStringLiteral("10.0.0.2"));
        m_manager->snmpSetHost(-1, QStringLiteral("10.0.0.3"));
        makeWizard();
        next();
        next();
        radio("Change/Remove an SNMP Server")->setChecked(true);
        QCOMPARE(next(), int(SnmpWizard::Page_Select));
        auto *remove = m_wizard.child<QPushButton>("Remove Server");
        QVERIFY(remove);
        remove->click(); // no row current: nothing happens
        QCOMPARE(m_manager->snmp->hostAddresses.size(), 3);
        serverTable()->setCurrentCell(1, 0);
        remove->click();
        QCOMPARE(serverTable()->rowCount(), 2);
        QCOMPARE(serverTable()->currentRow(), -1);
        QCOMPARE(m_manager->snmp->hostAddresses,
            (QList<QHostAddress> { QHostAddress("10.0.0.1"), QHostAddress("10.0.0.3") }));
        // Cancel does not bring the removed server back, because the button had already changed
        // the manager.
        m_wizard->reject();
        QCOMPARE(m_manager->snmp->hostAddresses.size(), 2);
        // Removing the last servers of an agent that does not listen ends the agent.
        m_manager->snmpRemoveHost(0);
        // The remaining host has moved up to index 0, so the same index removes it.
        m_manager->snmpRemoveHost(0);
        QVERIFY(!m_manager->snmp);
    }

    void finishAppliesWritesAndTheNewHostGetsTheNextTrap()
    {
        // Must stand in the test function itself: the macro declares the variable, and its skip or
        // failure returns from the function it is used in.
        TK_REQUIRE_PROGRAM(snmptrapd, "snmptrapd", "snmptrapd");
        // The receiver listens on this second loopback address alone, so a trap that arrives was
        // sent to the new host and not to 127.0.0.1.
        const QHostAddress second(QStringLiteral("127.0.0.2"));
        std::unique_ptr<tk::test::TrapReceiver> receiver;
        quint16 trapPort = 0;
        // Another process can take the free port before snmptrapd binds it, so each attempt picks
        // a new port and starts a new receiver.
        for (int attempt = 0; attempt < 10 && !receiver; ++attempt) {
            trapPort = tk::test::freeUdpPort(second);
            receiver = std::make_unique<tk::test::TrapReceiver>(
                snmptrapd, m_manager.folder(), second, trapPort);
            if (!receiver->waitUntilUp())
                receiver.reset();
        }
        QVERIFY(receiver);
        m_manager->path_to_tkma(m_manager.folder());
        const QString setup = m_manager.path(QStringLiteral("a.tkup"));
        const uint id = m_manager->instanceUIUD(setup);
        m_manager->instanceCreate(id, QStringLiteral("/usr/bin/true"), setup, 9000, 0, 0);
        // The name the trap must carry at the end of the test.
        setText(m_manager->instance(id)->name, "Studio A");
        // One host exists beforehand, so the wizard has to add to the list and keep this entry.
        m_manager->snmpSetHost(-1, QStringLiteral("127.0.0.1"));
        const quint16 listenPort = tk::test::freeUdpPort(QHostAddress(QHostAddress::LocalHost));

        makeWizard();
        next();
        box("Receive GET/SET commands on port:")->setChecked(true);
        edit("Receive Port number")->setText(QString::number(listenPort));
        box("Send TRAPS messages on port:")->setChecked(true);
        edit("Send Port number")->setText(QString::number(trapPort));
        edit("Write community")->setText(QStringLiteral("studio-write"));
        QCOMPARE(next(), int(SnmpWizard::Page_What));
        radio("Add a SNMP Server IP")->setChecked(true);
        QCOMPARE(next(), int(SnmpWizard::Page_Change));
        // Typed key by key, so the text passes through the field's own input handling as a user's
        // would.
        QTest::keyClicks(edit("IP Address"), QStringLiteral("127.0.0.2"));
        QCOMPARE(next(), int(SnmpWizard::Page_Conclusion));
        // The summary must name the new address and port while they are still only entered in the
        // wizard.
        QVERIFY(m_wizard->currentPage()->findChild<QLabel *>()->text().contains(
            QStringLiteral("to <b>127.0.0.2</b> on port <b>%1</b>").arg(trapPort)));
        m_wizard->accept();
        QVERIFY(!m_wizard->isVisible());
        // Finish hides the wizard and also takes it back to its first page.
        QCOMPARE(m_wizard->currentId(), int(SnmpWizard::Page_Intro));

        QCOMPARE(m_manager->snmpListenPort(), uint(listenPort));
        QCOMPARE(m_manager->snmpTrapPort(), uint(trapPort));
        QCOMPARE(m_manager->snmpWriteCommunity, QByteArray("studio-write"));
        {
            QSettings raw(m_manager->tkmaFileName(), QSettings::IniFormat);
            QCOMPARE(raw.value("SNMP/ReceivePort").toInt(), int(listenPort));
            QCOMPARE(raw.value("SNMP/TrapSendPort").toInt(), int(trapPort));
            // The first host has a key without a number; numbering starts at 0 with the second
            // host.
            QCOMPARE(raw.value("SNMP/ManagerIP").toString(), QStringLiteral("127.0.0.1"));
            QCOMPARE(raw.value("SNMP/ManagerIP0").toString(), QStringLiteral("127.0.0.2"));
        }
        // Sent by the same running manager, so the new host and port must be in force without a
        // restart.
        m_manager->snmpSendTrap(id);
        QVERIFY2(receiver->waitForTraps(1), receiver->output().constData());
        QVERIFY2(
            receiver->traps().at(0).contains(".1.3.6.1.4.1.32473.32.0.5 = STRING: \"Studio A\""),
            receiver->traps().at(0).constData());
    }

    void conclusionSaysWhatFinishWillDo()
    {
        makeWizard();
        next();
        box("Receive GET/SET commands on port:")->setChecked(true);
        // The page accepts this text, and the conclusion repeats it as typed.
        edit("Receive Port number")->setText(QStringLiteral("abc"));
        QCOMPARE(next(), int(SnmpWizard::Page_Conclusion));
        auto *text = m_wizard->currentPage()->findChild<QLabel *>();
        QVERIFY(text);
        QCOMPARE(text->text(),
            QStringLiteral(
                "- The Manager will receive SNMP GET/SET requests from any IP on port <b>abc</b>"
                "<br><br>- The Manager will <b>not</b> Send SNMP traps."));
        // A port text that is no number switches the function off.
        m_wizard->accept();
        QCOMPARE(m_manager->snmpListenPort(), 0u);
    }

    // The look the manager's wizards share: modern style, their style sheet, a help button and
    // Cancel on the left (the logo is the program's resource).
    void sharesTheManagersWizardLook()
    {
        makeWizard();
        QCOMPARE(m_wizard->wizardStyle(), QWizard::ModernStyle);
        QCOMPARE(m_wizard->styleSheet(), tk::manager::kWizardStyleSheet);
        QVERIFY(m_wizard->testOption(QWizard::HaveHelpButton));
        QVERIFY(m_wizard->testOption(QWizard::CancelButtonOnLeft));
    }

    void everyPageRenders()
    {
        // One host gives the table on page 3 a row to select.
        m_manager->snmpSetHost(-1, QStringLiteral("10.0.0.1"));
        makeWizard();
        // The longest route, the one that passes through all six pages.
        const QList<int> route { 0, 1, 2, 3, 4, 5 };
        for (const int id : route) {
            // Off for the picture only; it is switched on again below, since page 2 is reached
            // only when traps are sent.
            if (id == SnmpWizard::Page_Settings)
                box("Send TRAPS messages on port:")->setChecked(false);
            if (id == SnmpWizard::Page_What)
                radio("Change/Remove an SNMP Server")->setChecked(true);
            if (id == SnmpWizard::Page_Select)
                serverTable()->setCurrentCell(0, 0);
            // Checked before the picture is taken, so the number in its file name matches the page
            // shown.
            QCOMPARE(m_wizard->currentId(), id);
            m_wizard.shoot(QStringLiteral("snmpwizard-page%1.png").arg(id));
            if (id == SnmpWizard::Page_Settings)
                box("Send TRAPS messages on port:")->setChecked(true);
            if (id != SnmpWizard::Page_Conclusion)
                next();
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TstSnmpWizard)
#include "tst_snmpwizard.moc"
