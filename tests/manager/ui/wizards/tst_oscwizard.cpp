// The OSC wizard driven page by page on a live Manager: the page flow per choice, what the pages
// load, the overview with its port checks, Remove Target at once, and what Finish applies and
// writes (checked with oscdump as the new target).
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

#include "app/main/link/instancestatusrecord.h"
#include "manager/service/manager.h"
#include "manager/service/osc.h"
#include "manager/ui/wizards/oscwizard.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/manager/service/oscpeers.h"
#include "tests/manager/ui/wizards/wizardtest.h"
#include "tests/support/testsupport.h"

namespace {

// The message inside fills its own %1 with the port first; the finished text then takes the place
// of this one.
const QString kRed = QStringLiteral("<span style=\"color:red;\">%1</span>");

} // namespace

// Each case gets a freshly started manager from init() and makes its own wizard, usually after
// adding the targets it needs. Much of what is checked sits in the manager's osc bridge, which
// does not exist until a target or a receiving port is set, so tests dereference it only after
// such a step.
class TstOscWizard : public QObject
{
    Q_OBJECT

private:
    // Outlives m_wizard, since members are destroyed in reverse order; the wizard works on a
    // pointer to it.
    tk::test::ManagerUnderTest m_manager;
    tk::test::WizardUnderTest<OscWizard> m_wizard;

    void makeWizard() { m_wizard.make(m_manager.get()); }
    QLineEdit *edit(const char *name) { return m_wizard.child<QLineEdit>(name); }
    QCheckBox *receiving() { return m_wizard.child<QCheckBox>("Receiving Port:"); }
    QRadioButton *radio(const char *name) { return m_wizard.child<QRadioButton>(name); }
    // Looked up by type alone, which is enough as long as the wizard holds a single table.
    QTableWidget *targetTable() { return m_wizard->findChild<QTableWidget *>(); }
    // Gives an empty string on any other page, so a comparison fails there instead of crashing.
    QString overview()
    {
        auto *page = qobject_cast<OscConclusionPage *>(m_wizard->currentPage());
        return page ? page->text()->text() : QString();
    }
    int next() { return m_wizard.next(); }
    // Sends key events instead of calling setText(), so an input mask or validator acts on each
    // character as it does for the user. Clearing first matters because the fields may already
    // hold a loaded value.
    void type(QLineEdit *line, const QString &text)
    {
        line->clear();
        QTest::keyClicks(line, text);
    }
    void finish() { m_wizard.finish(); }
    void addTargets(int n)
    {
        for (int i = 0; i < n; ++i)
            m_manager->oscSetHost(-1, QStringLiteral("10.0.0.%1").arg(i + 1), 9100 + uint(i));
    }

private slots:
    // Sets no settings folder, unlike the filter wizard's test; the cases that read the file do so
    // themselves before Finish.
    void init()
    {
        QVERIFY(m_manager.start(tk::test::ManagerUnderTest::EmberOnLoopback
            | tk::test::ManagerUnderTest::ListenOnLoopback));
        // The index is static and survives the wizard, so a target chosen in one case would
        // otherwise still be chosen in the next.
        OscWizard::m_targetix = -1;
    }

    void cleanup()
    {
        // Before the manager stops, as the wizard still refers to it.
        m_wizard.reset();
        m_manager.stop();
    }

    // The pages column lists the ids in the order of visiting: 0 intro, 1 settings, 2 select, 3
    // change, 4 conclusion. The last column is the index left in m_targetix, -1 unless an existing
    // target was picked.
    void pageFlowFollowsTheChoices_data()
    {
        QTest::addColumn<int>("targets"); // configured when the wizard starts
        QTest::addColumn<QString>("choice"); // radio button of page 1, "" for none
        QTest::addColumn<int>("row"); // row made current on page 2, -1 for none
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("targetix");
        QTest::newRow("nothing chosen") << 0 << "" << -1 << QList<int> { 0, 1, 4 } << -1;
        QTest::newRow("no target change")
            << 2 << "No Target change" << -1 << QList<int> { 0, 1, 4 } << -1;
        // Adding skips the select page, as there is nothing to pick.
        QTest::newRow("add") << 2 << "Add a OSC Target IP" << -1 << QList<int> { 0, 1, 3, 4 } << -1;
        QTest::newRow("change the second")
            << 2 << "Change/Remove an OSC Target" << 1 << QList<int> { 0, 1, 2, 3, 4 } << 1;
        // With no row current the select page leads past the change page straight to the
        // conclusion.
        QTest::newRow("change without a row")
            << 2 << "Change/Remove an OSC Target" << -1 << QList<int> { 0, 1, 2, 4 } << -1;
    }
    void pageFlowFollowsTheChoices()
    {
        QFETCH(int, targets);
        QFETCH(QString, choice);
        QFETCH(int, row);
        QFETCH(QList<int>, pages);
        QFETCH(int, targetix);
        addTargets(targets);
        makeWizard();
        QList<int> seen { m_wizard->currentId() };
        // The longest expected way has five pages; the limit of eight ends a wizard that goes in
        // circles, and the comparison after the loop then reports the pages seen.
        while (m_wizard->currentId() != OscWizard::Page_Conclusion && seen.size() < 8) {
            switch (m_wizard->currentId()) {
            case OscWizard::Page_Settings:
                // None of the three is preselected.
                for (const char *b :
                    { "Add a OSC Target IP", "Change/Remove an OSC Target", "No Target change" })
                    QVERIFY(!radio(b)->isChecked());
                if (!choice.isEmpty())
                    radio(choice.toUtf8().constData())->setChecked(true);
                break;
            case OscWizard::Page_Select:
                QCOMPARE(targetTable()->rowCount(), targets);
                // Reads the second row, so a data row that comes here needs at least two targets.
                QCOMPARE(targetTable()->item(1, 0)->text(), QStringLiteral("10.0.0.2 port: 9101"));
                QCOMPARE(targetTable()->currentRow(), -1);
                // A row of -1 leaves the table without a current cell, which is the case "change
                // without a row".
                targetTable()->setCurrentCell(row, 0);
                break;
            case OscWizard::Page_Change:
                // A new target starts empty; a chosen one shows its address and port.
                QCOMPARE(edit("IP Address")->text(),
                    row >= 0 ? QStringLiteral("10.0.0.%1").arg(row + 1) : QStringLiteral("..."));
                QCOMPARE(edit("Port number")->text(),
                    row >= 0 ? QString::number(9100 + row) : QString());
                // The page does not let go while a field is empty, so a new target needs values; a
                // chosen one already has them.
                if (row < 0) {
                    type(edit("IP Address"), QStringLiteral("10.0.0.9"));
                    type(edit("Port number"), QStringLiteral("9109"));
                }
                break;
            default:
                break;
            }
            const int before = m_wizard->currentId();
            // The same id again means that the page refused to be left. Stopping here keeps the
            // loop from repeating it, and the short list fails the comparison below.
            if (next() == before)
                break;
            seen.append(m_wizard->currentId());
        }
        QCOMPARE(seen, pages);
        QCOMPARE(OscWizard::m_targetix, targetix);
        QVERIFY(m_wizard->button(QWizard::FinishButton)->isVisible());
    }

    // One wizard enters the settings page three times while the manager changes in between: no
    // bridge, a bridge with a target but no reception, and a bridge that receives. The values must
    // follow each time, so they cannot be loaded just once.
    void settingsPageReadsTheBridgeOnEntry()
    {
        makeWizard();
        QCOMPARE(next(), int(OscWizard::Page_Settings));
        QCOMPARE(edit("Receiving port number")->text(), QStringLiteral("7770"));
        QVERIFY(!receiving()->isChecked());
        m_wizard->back();
        // A bridge with targets only: the page keeps its default port, unticked.
        addTargets(1);
        QCOMPARE(next(), int(OscWizard::Page_Settings));
        QCOMPARE(edit("Receiving port number")->text(), QStringLiteral("7770"));
        QVERIFY(!receiving()->isChecked());
        m_wizard->back();
        const quint16 port = tk::test::freeUdpPort(QHostAddress(QHostAddress::LocalHost));
        m_manager->oscSetInPort(port);
        // Proves that the port was really bound; otherwise the ticked box expected below would
        // have no ground.
        QVERIFY(m_manager->osc->inSocket);
        QCOMPARE(next(), int(OscWizard::Page_Settings));
        QCOMPARE(edit("Receiving port number")->text(), QString::number(port));
        QVERIFY(receiving()->isChecked());
    }

    // Goes through the fields one by one: next() returns the same page id as long as a needed
    // field is empty.
    void emptyFieldsKeepThePage()
    {
        makeWizard();
        next();
        receiving()->setChecked(true);
        edit("Receiving port number")->clear();
        QCOMPARE(next(), int(OscWizard::Page_Settings));
        // With the box unticked the empty port no longer matters, and the page can be left.
        receiving()->setChecked(false);
        radio("Add a OSC Target IP")->setChecked(true);
        QCOMPARE(next(), int(OscWizard::Page_Change));
        QCOMPARE(next(), int(OscWizard::Page_Change)); // no address, no port
        type(edit("IP Address"), QStringLiteral("10.1.1.1"));
        QCOMPARE(next(), int(OscWizard::Page_Change)); // no port
        // Clearing the masked field leaves its three dots, so its text is not empty. That passes
        // the page's check, but the overview finds no address in it and reports no new target,
        // although port 9000 was entered.
        edit("IP Address")->clear();
        type(edit("Port number"), QStringLiteral("9000"));
        QVERIFY(edit("IP Address")->text() == QStringLiteral("..."));
        QCOMPARE(next(), int(OscWizard::Page_Conclusion)); // the mask's dots are a text
        QVERIFY(overview().endsWith(QStringLiteral("- There are no new OSC Targets<br>")));
    }

    // Expected texts are put together from a receiving part, a separator and a target part.
    // inPortKept and targetKept tell whether the fields still hold their values on the overview;
    // for rows without an address targetKept has no effect on the number of targets.
    void overviewChecksThePorts_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("inPort");
        QTest::addColumn<QString>("address"); // "" for no target
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inPortKept");
        QTest::addColumn<bool>("targetKept");
        const QString notReceiving
            = QStringLiteral("- The Manager will not be set as OSC Receiver<br>");
        const QString noTarget = QStringLiteral("- There are no new OSC Targets<br>");
        const auto receivesOn = [](const char *port) {
            return QStringLiteral("- The Manager will Receive OSC on <b>%1</b>.<br>")
                .arg(QLatin1String(port));
        };
        const auto badIn = [](const char *port) {
            return kRed.arg(
                QStringLiteral("- Error: the Receiving port has an invalid value <b>%1</b>")
                    .arg(QLatin1String(port)));
        };
        // Same shape as badIn, but for the port of the target.
        const auto badTarget = [](const char *port) {
            return kRed.arg(
                QStringLiteral("- Error: the Target port has an invalid value <b>%1</b>")
                    .arg(QLatin1String(port)));
        };
        // Added after either receiving text. The normal ones end in a line break of their own, so
        // three stand before the target part there, and two after an error.
        const QString sep = QStringLiteral("<br><br>");
        QTest::newRow("nothing") << false << "7770"
                                 << ""
                                 << "" << notReceiving + sep + noTarget << true << true;
        // This row and the next three mark both ends of the valid range: 1000 and 65535 pass, 999
        // and 65536 do not.
        QTest::newRow("1000 is valid") << true << "1000"
                                       << ""
                                       << "" << receivesOn("1000") + sep + noTarget << true << true;
        QTest::newRow("999 is not") << true << "999"
                                    << ""
                                    << "" << badIn("999") + sep + noTarget << false << true;
        QTest::newRow("65535 is valid")
            << true << "65535"
            << ""
            << "" << receivesOn("65535") + sep + noTarget << true << true;
        QTest::newRow("65536 is not") << true << "65536"
                                      << ""
                                      << "" << badIn("65536") + sep + noTarget << false << true;
        // Cut to 16 bits, 70000 would be 4464 and look valid; the row shows that the number is
        // judged at its full size.
        QTest::newRow("70000 is not") << true << "70000"
                                      << ""
                                      << "" << badIn("70000") + sep + noTarget << false << true;
        // The sign has to count: taken as an unsigned 16-bit number, -7770 would be 57766 and
        // inside the range.
        QTest::newRow("negative is not") << true << "-7770"
                                         << ""
                                         << "" << badIn("-7770") + sep + noTarget << false << true;
        QTest::newRow("no number") << true << "abc"
                                   << ""
                                   << "" << badIn("abc") + sep + noTarget << false << true;
        QTest::newRow("target") << false << "7770"
                                << "127.0.0.1"
                                << "9100"
                                << notReceiving + sep
                + QStringLiteral(
                    "- It will send OSC on Target IP <b>127.0.0.1</b> on Port <b>9100</b>")
                                << true << true;
        QTest::newRow("target port 999")
            << false << "7770"
            << "10.0.0.9"
            << "999" << notReceiving + sep + badTarget("999") << true << false;
        // One good and one bad port together: the error on the target must leave the receiving
        // port as it is.
        QTest::newRow("target port 70000")
            << true << "7771"
            << "10.0.0.9"
            << "70000" << receivesOn("7771") + sep + badTarget("70000") << true << false;
        QTest::newRow("target port -1")
            << false << "7770"
            << "10.0.0.9"
            << "-1" << notReceiving + sep + badTarget("-1") << true << false;
    }
    // Follows one set of inputs through three stages: the text of the overview, the wizard fields
    // it leaves behind, and what Finish makes of them in the bridge.
    void overviewChecksThePorts()
    {
        QFETCH(bool, receive);
        QFETCH(QString, inPort);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, text);
        QFETCH(bool, inPortKept);
        QFETCH(bool, targetKept);
        makeWizard();
        next();
        receiving()->setChecked(receive);
        type(edit("Receiving port number"), inPort);
        if (!address.isEmpty()) {
            radio("Add a OSC Target IP")->setChecked(true);
            QCOMPARE(next(), int(OscWizard::Page_Change));
            type(edit("IP Address"), address);
            type(edit("Port number"), port);
            // The mask has to return the address as typed, without fill characters, since the
            // overview quotes it.
            QCOMPARE(edit("IP Address")->text(), address);
        }
        QCOMPARE(next(), int(OscWizard::Page_Conclusion));
        QCOMPARE(overview(), text);
        // What Finish passes on shows in the bridge's log line (the port may be held by another
        // program, and then the bridge does not receive).
        if (receive && inPortKept)
            QTest::ignoreMessage(
                QtInfoMsg, qPrintable(QStringLiteral("Set OSC Receiving port ") + inPort));
        // An invalid port's fields are emptied: Finish takes neither.
        QCOMPARE(
            m_wizard->field(QStringLiteral("settings.inport")).toString().isEmpty(), !inPortKept);
        // QHostAddress is null both for an emptied field and for the bare dots of the mask, so one
        // test covers "no target entered" and "target rejected".
        QCOMPARE(QHostAddress(m_wizard->field(QStringLiteral("server.ip")).toString()).isNull(),
            address.isEmpty() || !targetKept);
        if (!targetKept)
            QVERIFY(m_wizard->field(QStringLiteral("server.port")).toString().isEmpty());
        finish();
        QVERIFY(m_manager->osc); // Finish always sets the receiving port, here too
        // Port 0 stands for no reception. The other case is not compared here, because a valid
        // port may turn out to be in use.
        if (!(receive && inPortKept))
            QCOMPARE(m_manager->osc->inPort, 0u);
        QCOMPARE(m_manager->osc->hostAddresses.size(), !address.isEmpty() && targetKept ? 1 : 0);
    }

    // Remove Target works on the manager directly and not through the wizard's fields, so
    // cancelling cannot bring the target back.
    void removeTargetActsAtOnceAndSurvivesCancel()
    {
        addTargets(3);
        makeWizard();
        next();
        radio("Change/Remove an OSC Target")->setChecked(true);
        QCOMPARE(next(), int(OscWizard::Page_Select));
        auto *remove = m_wizard.child<QPushButton>("Remove Target");
        QVERIFY(remove);
        remove->click(); // no row current: nothing happens
        QCOMPARE(m_manager->osc->hostAddresses.size(), 3);
        targetTable()->setCurrentCell(1, 0);
        remove->click();
        QCOMPARE(targetTable()->rowCount(), 2);
        // The selection is gone too, so a second click on the button would not take out the
        // neighbour that moved up.
        QCOMPARE(targetTable()->currentRow(), -1);
        QCOMPARE(targetTable()->item(1, 0)->text(), QStringLiteral("10.0.0.3 port: 9102"));
        // Addresses and ports are two lists joined by index; both are compared, because a removal
        // from one alone would pair targets with wrong ports.
        QCOMPARE(m_manager->osc->hostAddresses,
            (QList<QHostAddress> { QHostAddress("10.0.0.1"), QHostAddress("10.0.0.3") }));
        QCOMPARE(m_manager->osc->hostPorts, (QList<uint> { 9100, 9102 }));
        m_wizard->reject();
        QCOMPARE(m_manager->osc->hostAddresses.size(), 2);
        m_wizard->show(); // the next showing starts over, without the removed target
        QCOMPARE(m_wizard->currentId(), int(OscWizard::Page_Intro));
        next();
        radio("Change/Remove an OSC Target")->setChecked(true);
        QCOMPARE(next(), int(OscWizard::Page_Select));
        QCOMPARE(targetTable()->rowCount(), 2);
    }

    void changingATargetReplacesItInPlace()
    {
        addTargets(3);
        // Must come before Finish, which writes the file.
        m_manager->path_to_tkma(m_manager.folder());
        makeWizard();
        next();
        radio("Change/Remove an OSC Target")->setChecked(true);
        next();
        targetTable()->setCurrentCell(1, 0);
        QCOMPARE(next(), int(OscWizard::Page_Change));
        type(edit("IP Address"), QStringLiteral("10.0.0.22"));
        type(edit("Port number"), QStringLiteral("9122"));
        QCOMPARE(next(), int(OscWizard::Page_Conclusion));
        finish();
        QCOMPARE(m_manager->osc->hostAddresses,
            (QList<QHostAddress> {
                QHostAddress("10.0.0.1"), QHostAddress("10.0.0.22"), QHostAddress("10.0.0.3") }));
        QCOMPARE(m_manager->osc->hostPorts, (QList<uint> { 9100, 9122, 9102 }));
        QSettings raw(m_manager->tkmaFileName(), QSettings::IniFormat);
        // The first target's keys carry no number and the second's carry 0, so index 1 is found
        // under TargetIP0.
        QCOMPARE(raw.value("OSC/TargetIP0").toString(), QStringLiteral("10.0.0.22"));
        QCOMPARE(raw.value("OSC/TargetPort0").toUInt(), 9122u);
    }

    // Takes the same wizard through two complete runs, each adding one oscdump as a target, then
    // checks the bridge, the file and the real delivery.
    void finishWritesTheFileAndTheNewTargetReceives()
    {
        TK_REQUIRE_PROGRAM(oscdump, "oscdump", "liblo-tools");
        tk::test::OscDump first(oscdump);
        QVERIFY2(first.isUp(), first.output().constData());
        tk::test::OscDump second(oscdump);
        QVERIFY2(second.isUp(), second.output().constData());
        m_manager->path_to_tkma(m_manager.folder());
        const QString setup = m_manager.path(QStringLiteral("a.tkup"));
        const uint id = m_manager->instanceUIUD(setup);
        // Gives the report sent at the end an instance to belong to. The program named here adds
        // nothing to the test, as the record is fed in by hand.
        m_manager->instanceCreate(
            id, QStringLiteral("/usr/bin/true"), setup, tk::test::freeTcpPort(), 0, 0);
        const quint16 inPort = tk::test::freeUdpPort(QHostAddress(QHostAddress::LocalHost));

        makeWizard();
        // The second run enters the same receiving port again, which must neither fail nor close
        // the socket; that is checked after the loop.
        for (const tk::test::OscDump *dump : { &first, &second }) {
            QCOMPARE(next(), int(OscWizard::Page_Settings));
            receiving()->setChecked(true);
            type(edit("Receiving port number"), QString::number(inPort));
            radio("Add a OSC Target IP")->setChecked(true);
            QCOMPARE(next(), int(OscWizard::Page_Change));
            type(edit("IP Address"), QStringLiteral("127.0.0.1"));
            type(edit("Port number"), QString::number(dump->port()));
            QCOMPARE(next(), int(OscWizard::Page_Conclusion));
            // The three line breaks are the receiving line's own one and the separator's two.
            QCOMPARE(overview(),
                QStringLiteral("- The Manager will Receive OSC on <b>%1</b>.<br><br><br>- It will "
                               "send OSC on Target IP <b>127.0.0.1</b> on Port <b>%2</b>")
                    .arg(inPort)
                    .arg(dump->port()));
            finish();
            QVERIFY(!m_wizard->isVisible());
            QCOMPARE(m_wizard->currentId(), int(OscWizard::Page_Intro));
            // Finish has hidden the wizard; showing it again lets the next run start from the
            // intro page, and the first next() of the loop counts on that.
            m_wizard->show();
        }
        QVERIFY(m_manager->osc->inSocket);
        QCOMPARE(m_manager->osc->inPort, uint(inPort));
        {
            QSettings raw(m_manager->tkmaFileName(), QSettings::IniFormat);
            QCOMPARE(raw.value("OSC/ReceivePort").toUInt(), uint(inPort));
            QCOMPARE(raw.value("OSC/TargetIP").toString(), QStringLiteral("127.0.0.1"));
            QCOMPARE(raw.value("OSC/TargetPort").toUInt(), uint(first.port()));
            // Both targets have the same address, so it is the ports that tell first and second
            // apart in the file.
            QCOMPARE(raw.value("OSC/TargetIP0").toString(), QStringLiteral("127.0.0.1"));
            QCOMPARE(raw.value("OSC/TargetPort0").toUInt(), uint(second.port()));
        }
        // The instance's next report reaches both targets at once.
        namespace F = StatusRecordField;
        InstanceStatusRecord r;
        r.writeConstants(6, 4, 1);
        r.setNumber(F::signal, 1);
        r.setText(F::instanceName, QByteArrayLiteral("Studio A"));
        r.setText(F::stationName, QByteArrayLiteral("Studio A"));
        // Sent after both runs: a bridge that had replaced the first target with the second would
        // leave the first oscdump waiting in vain.
        QVERIFY(m_manager->instanceDataReceive(id, r.bytes().constData(), r.size()));
        for (tk::test::OscDump *dump : { &first, &second })
            QVERIFY2(dump->waitFor("/tk/0/ConnectionInfo/Station s \"Studio A\""),
                dump->output().constData());
    }

    // The plain way through: no box ticked and no radio button chosen, so the settings page leads
    // directly to the conclusion.
    void finishWithTheBoxUntickedSwitchesReceptionOff()
    {
        // Shows that the bridge found after Finish was created by it.
        QVERIFY(!m_manager->osc);
        makeWizard();
        next();
        QCOMPARE(next(), int(OscWizard::Page_Conclusion));
        finish();
        QVERIFY(m_manager->osc);
        // Reception off is stored as port 0; the bridge itself exists, without targets.
        QCOMPARE(m_manager->osc->inPort, 0u);
        QVERIFY(m_manager->osc->hostAddresses.isEmpty());
    }

    // Visits all five pages in one go, which works only on the way of changing an existing target.
    // Two targets are added so that row 1 exists.
    void everyPageRenders()
    {
        addTargets(2);
        makeWizard();
        m_wizard->resize(m_wizard->sizeHint().expandedTo(QSize(760, 520)));
        // The ids are checked against the order of visiting, so a page left out by the flow fails
        // here before a wrong picture is saved.
        for (const int id : { 0, 1, 2, 3, 4 }) {
            QCOMPARE(m_wizard->currentId(), id);
            if (id == OscWizard::Page_Settings) {
                receiving()->setChecked(true);
                radio("Change/Remove an OSC Target")->setChecked(true);
            }
            // Without a current row the wizard would jump from page 2 to page 4.
            if (id == OscWizard::Page_Select)
                targetTable()->setCurrentCell(1, 0);
            // Below the lower limit of 1000; the address loaded from the chosen target stays, so
            // the port alone causes the error.
            if (id == OscWizard::Page_Change)
                type(edit("Port number"), QStringLiteral("99")); // shown in red on the overview
            // Gives the event loop time to lay out and paint the page.
            QTest::qWait(50);
            m_wizard.shoot(QStringLiteral("oscwizard-page%1.png").arg(id));
            if (id != OscWizard::Page_Conclusion)
                next();
        }
        QVERIFY(overview().contains(QLatin1String("color:red;")));
    }
};

QTEST_MAIN(TstOscWizard)
#include "tst_oscwizard.moc"
