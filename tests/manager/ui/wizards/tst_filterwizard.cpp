// The filter wizard driven page by page on a live Manager: the settings page reflects the
// manager's filter on every entry, the overview's heading and list, and what Finish applies and
// writes; the filter's effect on what the manager hands the Ember+ side and the OSC targets
// (oscdump).
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "app/main/link/instancestatusrecord.h"
#include "app/main/link/remoteparameterid.h"
#include "manager/service/manager.h"
#include "manager/ui/wizards/filterwizard.h"
#include "tests/manager/service/managertestfixture.h"
#include "tests/manager/service/oscpeers.h"
#include "tests/manager/ui/wizards/wizardtest.h"
#include "tests/support/testsupport.h"

namespace {

using P = RemoteParameterId;

// Ties one checkbox to the two places its state ends up: the manager's filteredIds and the
// settings file. Tests loop over kBoxes instead of naming boxes, so a row added there is covered
// by those loops at once.
struct Box
{
    // The caption box() looks the checkbox up by; it doubles as the failure message where a loop
    // uses QVERIFY2.
    const char *text;
    // Cast to int wherever it is compared, because filteredIds is a list of int.
    P id;
    const char *key;
};

// The parameter boxes in the order of the page's grid, with the key of group "Filter".
const Box kBoxes[] = {
    { "Connection Time", P::ConnectionTime, "InfoConnTime" },
    { "Peak jitter IN", P::PeakJitterIn, "InfoJitterIn" },
    { "Peak jitter OUT", P::PeakJitterOut, "InfoJitterOut" },
    { "Mic Vu", P::MicVu, "InfoMicvu" },
    { "Net Vu", P::NetVu, "InfoNetvu" },
    { "Quality IN", P::QualityIn, "InfoQualityIn" },
    { "Live Vu values", P::LiveVuValues, "InfoLivevu" },
    { "Dropped packets", P::DroppedPackets, "InfoDroperror" },
    { "Sequence errors", P::SequenceErrors, "InfoSeqerror" },
    { "Buffer underrun", P::BufferUnderrun, "InfoBuferror" },
    { "Buffer status", P::BufferStatus, "InfoBufstatus" },
};

// These two choose who the filter applies to and are no parameters, so they stay out of kBoxes: a
// loop that unticks the parameters leaves both as they were.
const char *const kEmber = "Apply to Ember+ clients";
const char *const kOsc = "Apply to OSC clients";

} // namespace

// Runs each case on a manager started by init(). The wizard is not made there but in the test
// body, since some cases must set the manager's filter before the wizard exists.
class TstFilterWizard : public QObject
{
    Q_OBJECT

private:
    // Declared before m_wizard and therefore destroyed after it: the wizard is built on a pointer
    // to this manager.
    tk::test::ManagerUnderTest m_manager;
    tk::test::WizardUnderTest<FilterWizard> m_wizard;

    void makeWizard() { m_wizard.make(m_manager.get()); }
    QCheckBox *box(const char *text) { return m_wizard.child<QCheckBox>(text); }
    int next() { return m_wizard.next(); }
    // Empty when the current page is not the conclusion page, so a wrong page turns up as a failed
    // comparison and not as a null dereference.
    QString overview()
    {
        auto *page = qobject_cast<FilterConclusionPage *>(m_wizard->currentPage());
        return page ? page->text()->text() : QString();
    }
    // A click on the box's indicator, as the user makes it.
    static void click(QCheckBox *b)
    {
        // Without a position mouseClick aims at the widget's centre, which in a box stretched by
        // its layout can lie right of the caption, where a QCheckBox does not react. A click
        // toggles, so the result depends on the state before it.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    void finish() { m_wizard.finish(); }

private slots:
    void init()
    {
        QVERIFY(m_manager.start(tk::test::ManagerUnderTest::EmberOnLoopback));
        // Needed by the cases that read the file back through tkmaFileName(): it makes the manager
        // keep its settings in the fixture's folder.
        m_manager->path_to_tkma(m_manager.folder());
    }

    void cleanup()
    {
        // The wizard goes first, while the manager it points to is still there.
        m_wizard.reset();
        m_manager.stop();
    }

    // The four rows go through the four combinations of the two flags, along with an empty, a
    // partial and a full list.
    void settingsPageReflectsTheManagerOnEveryEntry_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<bool>("ember");
        QTest::addColumn<bool>("osc");
        QTest::newRow("empty, both flags") << QList<int>() << true << true;
        QTest::newRow("two, Ember+ only")
            << QList<int> { int(P::MicVu), int(P::LiveVuValues) } << true << false;
        // The lambda is called on the spot; it takes the ids from kBoxes, so the row stays
        // complete when a box is added there.
        QTest::newRow("all, no flag") << [] {
            QList<int> all;
            for (const Box &b : kBoxes)
                all.append(int(b.id));
            return all;
        }() << false << false;
        QTest::newRow("one, OSC only") << QList<int> { int(P::BufferStatus) } << false << true;
    }
    void settingsPageReflectsTheManagerOnEveryEntry()
    {
        QFETCH(QList<int>, ids);
        QFETCH(bool, ember);
        QFETCH(bool, osc);
        makeWizard();
        // Ticks the page once with the opposite of what the manager then holds.
        QCOMPARE(next(), int(FilterWizard::Page_Settings));
        // For "two, Ember+ only" this unticks "Mic Vu" and "Live Vu values" and ticks the other
        // nine, with the flags inverted as well. The second entry then has to flip all thirteen
        // boxes; a page that loaded its state just once would fail on the first comparison.
        for (const Box &b : kBoxes)
            box(b.text)->setChecked(!ids.contains(int(b.id)));
        box(kEmber)->setChecked(!ember);
        box(kOsc)->setChecked(!osc);
        m_wizard->back();
        // Set while the wizard stands on the page before, so nothing but entering the settings
        // page again can bring the new values into the boxes.
        m_manager->filteredIds = ids;
        m_manager->applyToEmber = ember;
        m_manager->applyToOsc = osc;
        QCOMPARE(next(), int(FilterWizard::Page_Settings));
        for (const Box &b : kBoxes)
            QVERIFY2(box(b.text)->isChecked() == ids.contains(int(b.id)), b.text);
        QCOMPARE(box(kEmber)->isChecked(), ember);
        QCOMPARE(box(kOsc)->isChecked(), osc);
    }

    // The heading is compared as rich text, so tags and spaces count. With neither flag set the
    // expected text is the same as for OSC alone.
    void overviewHeadingFollowsTheFlags_data()
    {
        QTest::addColumn<bool>("ember");
        QTest::addColumn<bool>("osc");
        QTest::addColumn<QString>("heading");
        QTest::newRow("both") << true << true
                              << "The following parameters will <b>not</b> be transmitted to both "
                                 "<b>Ember+</b> and <b>OSC</b> clients:";
        QTest::newRow("Ember+")
            << true << false
            << "The following parameters will <b>not</b> be transmitted to <b>Ember</b>+ clients:";
        QTest::newRow("OSC") << false << true
                             << "The following parameters will <b>not</b> be transmitted to "
                                "<b>OSC</b> clients:";
        QTest::newRow("neither") << false << false
                                 << "The following parameters will <b>not</b> be transmitted to "
                                    "<b>OSC</b> clients:";
    }
    void overviewHeadingFollowsTheFlags()
    {
        QFETCH(bool, ember);
        QFETCH(bool, osc);
        QFETCH(QString, heading);
        makeWizard();
        next();
        box(kEmber)->setChecked(ember);
        box(kOsc)->setChecked(osc);
        // Gives the heading check an empty selection: the overview then still carries the list
        // tags, with nothing between them.
        for (const Box &b : kBoxes)
            box(b.text)->setChecked(false);
        QCOMPARE(next(), int(FilterWizard::Page_Conclusion));
        QCOMPARE(overview(), heading + QLatin1String("<br><ul></ul>"));
        // The list follows the page's order, whatever the order of ticking.
        m_wizard->back();
        // Ticked here are the page's boxes 11, 7, 1 and 4; the list has to read 1, 4, 7, 11.
        box("Buffer status")->setChecked(true);
        box("Live Vu values")->setChecked(true);
        box("Connection Time")->setChecked(true);
        box("Mic Vu")->setChecked(true);
        next();
        QCOMPARE(overview(),
            heading
                + QLatin1String("<br><ul><li>Connection Time</li><li>Mic Vu</li><li>Live Vu "
                                "values</li><li>Buffer status</li></ul>"));
    }

    void finishStoresTheListInAscendingOrder()
    {
        makeWizard();
        next();
        // Relies on the boxes starting unticked, as each click toggles: a filter set beforehand
        // would turn some of these into unticking.
        for (const char *text : { "Quality IN", "Mic Vu", "Live Vu values", "Connection Time" })
            click(box(text));
        box(kEmber)->setChecked(true);
        box(kOsc)->setChecked(false);
        next();
        finish();
        // Finish hides the wizard and takes it back to its first page, so the same object can be
        // shown again.
        QVERIFY(!m_wizard->isVisible());
        QCOMPARE(m_wizard->currentId(), int(FilterWizard::Page_Intro));
        // QList compares element by element, so the order counts. The expected one is neither the
        // order of clicking (Quality IN first) nor the page's (Connection Time first).
        QCOMPARE(m_manager->filteredIds,
            (QList<int> {
                int(P::LiveVuValues), int(P::ConnectionTime), int(P::MicVu), int(P::QualityIn) }));
        QVERIFY(m_manager->applyToEmber);
        QVERIFY(!m_manager->applyToOsc);
        // Opened apart from the manager to see what is really in the file, which Finish must have
        // written by now.
        QSettings raw(m_manager->tkmaFileName(), QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("Filter"));
        QCOMPARE(raw.value("ApplyToEmber").toBool(), true);
        QCOMPARE(raw.value("ApplyToOsc").toBool(), false);
        // Every key has to exist, unticked ones too. The contains() check matters because a
        // missing key also reads as false and would pass for an unticked box. Here four keys are
        // true and seven false.
        for (const Box &b : kBoxes) {
            const bool ticked = m_manager->filteredIds.contains(int(b.id));
            QVERIFY2(raw.contains(QLatin1String(b.key)), b.key);
            QCOMPARE(raw.value(QLatin1String(b.key)).toBool(), ticked);
        }
    }

    // Writes the group first and then proves that Finish takes it out again.
    void nothingTickedWritesNoFilterGroup()
    {
        m_manager->filteredIds = { int(P::MicVu) };
        m_manager->settingsWriteTKMA();
        // Without this check the one at the end would also pass on a file that never had the
        // group.
        QVERIFY(QSettings(m_manager->tkmaFileName(), QSettings::IniFormat)
                    .childGroups()
                    .contains(QStringLiteral("Filter")));
        makeWizard();
        next();
        QVERIFY(box("Mic Vu")->isChecked());
        box("Mic Vu")->setChecked(false);
        // The OSC box is left alone; cancelLeavesTheFilter() expects its flag to be on from the
        // start. The group therefore goes because the list is empty, even with a flag still set.
        box(kEmber)->setChecked(false);
        next();
        finish();
        QVERIFY(m_manager->filteredIds.isEmpty());
        QVERIFY(!m_manager->applyToEmber);
        QVERIFY(!QSettings(m_manager->tkmaFileName(), QSettings::IniFormat)
                     .childGroups()
                     .contains(QStringLiteral("Filter")));
    }

    // Edits on the pages must stay in the wizard until Finish. One box is unticked, one ticked and
    // one flag cleared, so a leak in either direction shows.
    void cancelLeavesTheFilter()
    {
        m_manager->filteredIds = { int(P::NetVu) };
        makeWizard();
        next();
        box("Net Vu")->setChecked(false);
        box("Sequence errors")->setChecked(true);
        box(kOsc)->setChecked(false);
        next();
        m_wizard->reject();
        QCOMPARE(m_manager->filteredIds, QList<int> { int(P::NetVu) });
        // Nothing in this test sets the flag in the manager, so this is its starting value.
        QVERIFY(m_manager->applyToOsc);
        m_wizard->show(); // the next showing starts over
        QCOMPARE(m_wizard->currentId(), int(FilterWizard::Page_Intro));
        next();
        // The ticks dropped with the cancelled run must not come back: the page is loaded from the
        // manager again.
        QVERIFY(box("Net Vu")->isChecked());
        QVERIFY(!box("Sequence errors")->isChecked());
    }

    // "Mic Vu" held back from Ember+ clients only: oscdump still gets it, the Ember+ consumer
    // (the npm package emberplus-connection under Node.js) no longer does; the other meter
    // reaches both.
    void micVuHeldBackFromEmberOnly()
    {
        TK_REQUIRE_PROGRAM(oscdump, "oscdump", "liblo-tools");
        TK_REQUIRE_PROGRAM(node, "node", "nodejs");
        const QString consumer = qEnvironmentVariable(
            "TK_EMBER_CONSUMER", QStringLiteral("/usr/local/lib/teskstudio-test/ember-consumer"));
        // A missing consumer is an error in CI, where a skip could go unnoticed, but merely skips
        // the test on a developer's machine.
        if (!QFileInfo::exists(consumer + QLatin1String("/node_modules/emberplus-connection"))) {
            if (tk::test::inCi())
                QFAIL("the Ember+ consumer is missing: run tools/install-deps.sh");
            QSKIP("the Ember+ consumer is not installed (tools/install-deps.sh)");
        }
        tk::test::OscDump dump(oscdump);
        QVERIFY2(dump.isUp(), dump.output().constData());
        const QString setup = m_manager.path(QStringLiteral("a.tkup"));
        const uint id = m_manager->instanceUIUD(setup);
        quint16 emberPort = 0;
        // Another program can take the port between freeTcpPort() and the instance's listening. Up
        // to ten ports are tried, and the failed instance is deleted each time so that its id can
        // be used again.
        for (int attempt = 0; attempt < 10; ++attempt) {
            emberPort = tk::test::freeTcpPort();
            m_manager->instanceCreate(id, QStringLiteral("/usr/bin/true"), setup, emberPort, 0, 0);
            if (m_manager->instance(id)->ember->isListening())
                break;
            m_manager->instanceDelete(id, false);
        }
        // After ten failures the instance has been deleted, hence the check of the pointer before
        // its use.
        QVERIFY(m_manager->instance(id) && m_manager->instance(id)->ember->isListening());
        m_manager->oscSetHost(-1, QStringLiteral("127.0.0.1"), dump.port());
        // Starts recording before the filter is set and the record is fed in; the list is
        // evaluated at the end.
        QSignalSpy ember(m_manager.get(), &Manager::emberUpdate);

        makeWizard();
        next();
        for (const Box &b : kBoxes)
            QVERIFY(!box(b.text)->isChecked());
        click(box("Mic Vu"));
        box(kEmber)->setChecked(true);
        box(kOsc)->setChecked(false);
        next();
        finish();

        // The consumer watches both meters ("Mic Vu" 0.2.17, "Net Vu" 0.2.18).
        QProcess watcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), consumer + QLatin1String("/node_modules"));
        watcher.setProcessEnvironment(env);
        QByteArray seen;
        // Output comes in pieces, so it is collected and the checks search the whole. It arrives
        // only while the event loop runs, which qWaitFor() sees to.
        connect(&watcher, &QProcess::readyReadStandardOutput, this,
            [&] { seen += watcher.readAllStandardOutput(); });
        // The closing wait of 30000 ms is longer than the 15000 ms allowed below for the new "Net
        // Vu" to arrive.
        watcher.start(node,
            { qEnvironmentVariable("TK_EMBER_SCRIPT"), QStringLiteral("127.0.0.1"),
                QString::number(emberPort),
                QStringLiteral("[{\"op\":\"watch\",\"path\":\"0.2.17\"},"
                               "{\"op\":\"watch\",\"path\":\"0.2.18\"},"
                               "{\"op\":\"wait\",\"ms\":30000}]") });
        // Both watches must stand before the record is sent; otherwise a missing "Mic Vu" could
        // simply mean that nobody was listening yet.
        QVERIFY2(QTest::qWaitFor([&] { return seen.count("\"op\":\"watching\"") == 2; }, 30000),
            seen.constData());

        namespace F = StatusRecordField;
        InstanceStatusRecord r;
        r.writeConstants(6, 4, 1);
        r.setNumber(F::signal, 1);
        r.setText(F::instanceName, QByteArrayLiteral("Studio A"));
        r.setText(F::stationName, QByteArrayLiteral("Studio A"));
        // The length is given because the literal holds zero bytes, at which the constructor would
        // otherwise stop. Of these twelve bytes the clients get the first nine, 02 to 50.
        r.setRawBytes(F::micVu, QByteArray("\x02\x3c\x3b\0\0\0\0\0\x50\0\0\0", 12));
        r.setRawBytes(F::netVu, QByteArray("\x02\x30\x31\0\0\0\0\0\0\0\0\0", 12));
        QVERIFY(m_manager->instanceDataReceive(id, r.bytes().constData(), r.size()));
        QVERIFY2(
            dump.waitFor("/tk/0/ConnectionInfo/MicVu b [9b 0x2 0x3c 0x3b 00 00 00 00 00 0x50]"),
            dump.output().constData());
        QVERIFY(dump.waitFor("/tk/0/ConnectionInfo/NetVu b [9b 0x2 0x30 0x31 00 00 00 00 00 00]"));
        // The manager pushes "Mic Vu" before "Net Vu" on the same connection: once the new "Net
        // Vu" is there, a "Mic Vu" that was sent is there too.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return seen.contains("\"octets\":\"023031000000000000\""); }, 15000),
            seen.constData());
        // Sixteen digits, the first eight bytes of the "Mic Vu" value: a match does not depend on
        // the ninth byte.
        QVERIFY2(!seen.contains("023c3b0000000000"), seen.constData());
        watcher.kill();
        watcher.waitForFinished(5000);

        // What the manager handed the Ember+ side.
        QList<int> toEmber;
        // The signal's second argument is the parameter id. "Net Vu" and Station must be among
        // them, which shows that the absence of "Mic Vu" is not due to a signal that never came.
        for (const QList<QVariant> &call : std::as_const(ember))
            toEmber.append(call.at(1).toInt());
        QVERIFY(!toEmber.contains(int(P::MicVu)));
        QVERIFY(toEmber.contains(int(P::NetVu)));
        QVERIFY(toEmber.contains(int(P::Station)));
    }

    void everyPageRenders()
    {
        m_manager->filteredIds = { int(P::MicVu), int(P::LiveVuValues), int(P::BufferStatus) };
        m_manager->applyToOsc = false;
        makeWizard();
        // expandedTo() takes the larger value per dimension: a hint of 600 x 700 gives 760 x 700.
        m_wizard->resize(m_wizard->sizeHint().expandedTo(QSize(760, 560)));
        // Plain numbers on purpose of the check below: the page ids have to run 0, 1, 2 in the
        // order next() visits them.
        for (const int id : { 0, 1, 2 }) {
            QCOMPARE(m_wizard->currentId(), id);
            // Lets the event loop lay out and paint the page before the picture is taken.
            QTest::qWait(50);
            m_wizard.shoot(QStringLiteral("filterwizard-page%1.png").arg(id));
            if (id != FilterWizard::Page_Conclusion)
                next();
        }
        // Possible after the loop because next() is not called on the last page, where overview()
        // finds its text.
        QVERIFY(overview().contains(QLatin1String("<li>Mic Vu</li>")));
    }
};

QTEST_MAIN(TstFilterWizard)
#include "tst_filterwizard.moc"
