// The redial window over the controller's count-down: its form, the count-down text second by
// second, "Redial now", Cancel, Escape and the window's close control, and the window the
// controller makes for its count-down. With "--screenshot <file.png>" it renders the window in
// the middle of a count-down into that file instead.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "app/controller/clivelib.h"
#include "app/controller/redial.h"
#include "app/controller/ui/redialdialog.h"
#include "fakeengine.h"
#include "fakelivepanel.h"

// Runs a Redial count-down together with the RedialDialog built over it and compares the window's
// texts and visibility with the counter's state. Most tests make the pair by hand: Init sets the
// seconds and the tries, WaitNext starts a count-down and shows the window, and the count-down
// ends in a timeout signal or in a dismissal that gives none. controllerMakesTheWindow takes the
// window from a CLiveLib configured through settings instead. main runs either these tests or the
// screenshot function, and both need its QApplication.
class TstRedialDialog : public QObject
{
    Q_OBJECT

private slots:
    // Looks at the dialog as its constructor leaves it: Init and WaitNext are not called, so it
    // must still be hidden at the end.
    void form()
    {
        Redial counter;
        RedialDialog dialog(&counter);
        QCOMPARE(dialog.objectName(), QStringLiteral("Redial"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Redial"));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.size(), QSize(308, 98));
        QCOMPARE(dialog.styleSheet(), QStringLiteral("QLabel { color: rgb(0, 0, 0);}"));
        auto *layout = qobject_cast<QVBoxLayout *>(dialog.layout());
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), QStringLiteral("verticalLayout"));
        // Top to bottom: the three labels, then the buttons.
        const QStringList order { "errortext", "redialcount", "triescount", "buttonBox" };
        // A failed QCOMPARE returns from the test, so the loop below never asks for an item past
        // the end, where itemAt gives null.
        QCOMPARE(layout->count(), order.size());
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(layout->itemAt(i)->widget()->objectName(), order.at(i));
        QCOMPARE(dialog.errorLabel(), dialog.findChild<QLabel *>(QStringLiteral("errortext")));
        QCOMPARE(dialog.errorLabel()->midLineWidth(), 5);
        auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(box);
        QCOMPARE(box->orientation(), Qt::Horizontal);
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(dialog.redialNowButton()->text(), QStringLiteral("Redial now"));
        QVERIFY(dialog.cancelButton());
        QVERIFY(!dialog.isVisible());
    }

    void countsDownSecondBySecond()
    {
        Redial counter;
        // Three seconds and two tries. The label still says 2 during the count-down, and triesLeft
        // is 1 after it: the try is taken when the time runs out, not when the wait begins.
        counter.Init(3, 2);
        RedialDialog dialog(&counter);
        QSignalSpy timeout(&counter, &Redial::timeout);
        QStringList shown;
        // Connected after the dialog is built because Qt calls slots in connection order, so a
        // refresh the dialog connected in its constructor has run before the label is read. The
        // visibility check leaves out changes signalled while the window is hidden.
        connect(&counter, &Redial::viewChanged, this, [&] {
            if (dialog.isVisible())
                shown << dialog.countLabel()->text();
        });
        QVERIFY(counter.WaitNext(QStringLiteral("No answer."), QStringLiteral("bob")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.errorLabel()->text(), QStringLiteral("No answer."));
        QCOMPARE(
            dialog.triesLabel()->text(), QStringLiteral("Number of tries left : 2\nCalling:bob"));
        // The real one-second tick: 03 when shown, then 02 and 01, then the call.
        QVERIFY(timeout.wait(10000));
        QCOMPARE(shown,
            (QStringList { "Redialing in 03 seconds...", "Redialing in 02 seconds...",
                "Redialing in 01 seconds..." }));
        QCOMPARE(timeout.size(), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(counter.triesLeft, 1);
    }

    void redialNowPlacesTheCallAtOnce()
    {
        Redial counter;
        // A delay of 60 seconds keeps the tick from ending the count-down during the test, so the
        // one timeout below must come from the click.
        counter.Init(60, 3);
        RedialDialog dialog(&counter);
        QSignalSpy timeout(&counter, &Redial::timeout);
        QVERIFY(counter.WaitNext(QStringLiteral("Busy"), QString()));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.redialNowButton(), Qt::LeftButton);
        // mouseClick delivers its events before it returns, so the signal can be counted without
        // running the event loop.
        QCOMPARE(timeout.size(), 1);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!counter.ticking());
        QCOMPARE(counter.triesLeft, 2); // the sequence goes on, no extra try used
        // The next failure shows the window again with one try less.
        QVERIFY(counter.WaitNext(QStringLiteral("Busy"), QString()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.triesLabel()->text(), QStringLiteral("Number of tries left : 2\nCalling:"));
    }

    void closingEndsTheSequence_data()
    {
        // The number selects the branch in closingEndsTheSequence: 0 clicks Cancel, 1 presses
        // Escape, and the remaining value closes the window.
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close control") << 2;
    }

    void closingEndsTheSequence()
    {
        QFETCH(int, how);
        Redial counter;
        counter.Init(2, 3);
        RedialDialog dialog(&counter);
        QSignalSpy timeout(&counter, &Redial::timeout);
        QVERIFY(counter.WaitNext(QStringLiteral("Busy"), QString()));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (how == 0)
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        // The tick is stopped, so no call follows.
        QVERIFY(!counter.ticking());
        // A dismissal uses up no try: 3 stays 3, whereas "Redial now" takes one from the same
        // start and leaves 2.
        QCOMPARE(counter.triesLeft, 3);
        QCOMPARE(timeout.size(), 0);
    }

    void controllerMakesTheWindow()
    {
        // Locals are destroyed in reverse order, so the controller goes before the log, the
        // settings and the folder that holds their file.
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("redial.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Redial/Enabled"), 1);
        settings.setValue(QStringLiteral("Redial/Tries"), 2);
        settings.setValue(QStringLiteral("Redial/Delay"), 30);
        FakeLog log;
        CLiveLib ctl(nullptr, fakeFactory(log));
        // An empty interface list and an empty string stand in for what the host would report, so
        // the result does not depend on its network.
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl.setAudioBackend(std::make_unique<PassiveBackend>());
        ctl.setSettings(&settings);
        // The settings and the window are attached before InitRedial, and the labels checked below
        // carry the configured values: 30 seconds and 2 tries.
        attachRedialWindow(ctl);
        ctl.InitRedial();
        auto *dialog = qobject_cast<RedialDialog *>(ctl.redialWindow());
        QVERIFY(dialog);
        QCOMPARE(dialog->countDown(), ctl.redialDialog);
        QSignalSpy calls(&ctl, &CLiveLib::UpdateCall);
        ctl.stationRedialOn = true;
        QVERIFY(ctl.redialWaitNext(QStringLiteral("Peer not online.")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Peer not online."));
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("Redialing in 30 seconds..."));
        QCOMPARE(
            dialog->triesLabel()->text(), QStringLiteral("Number of tries left : 2\nCalling:"));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseClick(dialog->redialNowButton(), Qt::LeftButton);
        // Code 22 asks the live panel to switch on air, which places the call.
        QCOMPARE(calls.size(), 1);
        // UpdateCall's second argument is the code.
        QCOMPARE(calls.first().at(1).toInt(), 22);
        QVERIFY(!dialog->isVisible());
    }
};

namespace {

// Returns the exit status that main passes on: 0 when the picture was written, 1 when the window
// did not appear or the file could not be saved.
int screenshot(const QString &file)
{
    Redial counter;
    counter.Init(5, 3);
    RedialDialog dialog(&counter);
    counter.WaitNext(
        QStringLiteral("The called party is busy."), QStringLiteral("studio-b@sip.example.test"));
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 1;
    // Ticking by hand takes the count from 5 to 4 without waiting for the real timer.
    counter.sectimer(); // one second into the count-down
    QTest::qWait(100);
    return dialog.grab().save(file) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Handled before qExec because QtTest rejects options it does not know. With any other number
    // of arguments the command line goes to QtTest unchanged.
    if (argc == 3 && qstrcmp(argv[1], "--screenshot") == 0)
        return screenshot(QString::fromLocal8Bit(argv[2]));
    TstRedialDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_redialdialog.moc"
