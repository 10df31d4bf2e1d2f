// The incoming-call and call-confirmation dialogs over a controller with the stand-in engine:
// the forms, the notice of the platform object with its warning text on the manager link, the
// three buttons and where they lead, the manager's acknowledge, and the call confirmation.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/live/callwarning.h"
#include "app/live/studiowindow.h"
#include "foundation/ui/xplatform.h"
#include "livefixture.h"
#include "ui_studiowindow.h"

using namespace livetest;

namespace {

// The exact text the manager link carries for this caller: window title, label text and the three
// button captions, each ended by "::". The label's own line break stays inside the second field.
// The captions come as Pickup, Reject, Ignore, which is not their order on the dialog.
const QString kStudio2Warning
    = QStringLiteral("TESK STUDIO::Incoming call from:\nstudio2::Pickup call::Reject::Ignore::");

// Finds a button by its object name anywhere below the dialog. findChild returns null for an
// unknown name and the tests use the result at once, so a renamed button in the form has to be
// renamed here too.
QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Both dialogs call their text "label", so this one lookup serves callwarning and asktocall.
QLabel *label(QWidget *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("label"));
}

} // namespace

// Qt Test runs init and cleanup around each test function, and again for each data row. Every row
// therefore gets a new controller, panel and binding, while the global platform object, the
// settings and the log live on and have to be reset by hand.
class TstCallDialogs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Declared before ctl so that it is destroyed after the controller that records into it.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    StationProfile profile {};
    std::unique_ptr<QWidget> mainWindow;
    // Not owned: it is filled in by showPanel and cleared in cleanup once mainWindow is gone.
    StudioWindow *panel = nullptr;

    // Usable only between init and cleanup, because panel is null outside them.
    Ui::StudioWindow *ui() const { return panel->form(); }
    // Asks the platform anew each time, so no test keeps a pointer to an old dialog. The cast
    // gives null when there is no dialog or it is of another class.
    callwarning *dialog() const { return qobject_cast<callwarning *>(platform.callDialog()); }

private slots:
    void initTestCase() { QVERIFY(startProgram(dir)); }
    void init()
    {
        // The settings outlast a test, so they are emptied before the controller and the panel are
        // built; otherwise these could start from what an earlier test stored.
        settings().clear();
        log.take();
        ctl = makeController(log);
        profile = station(34);
        ctl->NewProfile(&profile);
        QVERIFY(showPanel(mainWindow, panel));
        // Comes last because it ties together the controller, the panel and the main window, which
        // must all exist by now.
        bindIncomingCall(platform, ctl.get(), panel, mainWindow.get());
    }
    void cleanup()
    {
        // Ends any ringing while the dialog and the controller still exist. Then the platform lets
        // go of its widgets and its dialog factory, and only after that do the window and the
        // controller go, so the longer-lived platform is not left bound to destroyed objects.
        platform.CallStatus(0, QString(), 0);
        platform.releaseWidgets();
        platform.callDialogFactory = nullptr;
        mainWindow.reset();
        panel = nullptr;
        ctl.reset();
    }

    void incomingCallForm()
    {
        callwarning w;
        QCOMPARE(w.objectName(), QStringLiteral("callwarning"));
        QCOMPARE(w.size(), QSize(400, 190));
        QVERIFY(w.isSizeGripEnabled());
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(label(&w)->text(), QStringLiteral("TextLabel"));
        QCOMPARE(label(&w)->textFormat(), Qt::PlainText);
        auto *row = w.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
        QVERIFY(row);
        QCOMPARE(row->spacing(), 20);
        QCOMPARE(row->contentsMargins().left(), 10);
        QCOMPARE(row->contentsMargins().right(), 10);
        const char *order[] = { "reject", "ignore", "pickup" };
        const char *texts[] = { "Reject", "Ignore", "Pickup call" };
        // Goes by layout position, so this fixes the order on screen (Reject at 0, Ignore at 1,
        // Pickup at 2) and also that no spacer item stands between the buttons.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(row->itemAt(i)->widget(), button(&w, order[i]));
            QCOMPARE(button(&w, order[i])->text(), QLatin1String(texts[i]));
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would
            // then press one. With this off for all three, a stray Enter neither answers nor
            // refuses a call.
            QVERIFY(!button(&w, order[i])->autoDefault());
        }
        QCOMPARE(button(&w, "reject")->styleSheet(),
            QStringLiteral(
                "QPushButton:enabled{ color: #f8f8f8; background-color: rgb(214, 0, 0);  }"));
        QCOMPARE(button(&w, "pickup")->styleSheet(),
            QStringLiteral(
                "QPushButton:enabled{ color: #f8f8f8; background-color: rgb(0, 170, 0);  }\n"));
    }

    // The second column names the button that must end up hidden. It is empty where the given name
    // matches none, since no button has an empty name.
    void hideButtonComparesExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("pickup") << "pickup"
                                << "pickup";
        QTest::newRow("ignore") << "ignore"
                                << "ignore";
        QTest::newRow("reject") << "reject"
                                << "reject";
        QTest::newRow("capital P") << "Pickup"
                                   << "";
        QTest::newRow("other") << "call"
                               << "";
    }
    void hideButtonComparesExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, hidden);
        callwarning w;
        // Shown first because isHidden() is also true for a child that has not been shown yet;
        // without this all three buttons would count as hidden.
        w.show();
        w.hideButton(name);
        // For "pickup" the comparison is true for that button alone. For "Pickup" the expected
        // name is empty, so all three have to stay.
        for (const char *b : { "pickup", "ignore", "reject" })
            QCOMPARE(button(&w, b)->isHidden(), hidden == QLatin1String(b));
    }

    // The notice shows the stay-on-top dialog, rings and tells the manager; hiding withdraws it.
    void noticeShowsAndPublishes()
    {
        // An earlier text is put in place so that the later comparison shows it was replaced.
        ctl->SetEmberWarningMessage(QStringLiteral("old"));
        platform.CallStatus(1, QStringLiteral("studio2"), 34);
        QVERIFY(dialog());
        QVERIFY(dialog()->isVisible());
        // Without a parent the notice is a window of its own, not tied to the main window being
        // shown.
        QVERIFY(!dialog()->parentWidget());
        QVERIFY(dialog()->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(platform.isRinging());
        QCOMPARE(dialog()->windowTitle(), QStringLiteral("TESK STUDIO"));
        QCOMPARE(label(dialog())->text(), QStringLiteral("Incoming call from:\nstudio2"));
        QCOMPARE(ctl->getEmberWarningMessage(), kStudio2Warning);
        // Hiding and showing the widget is enough to withdraw and restore the manager's text, with
        // no new CallStatus in between: the text follows the dialog's visibility while the call
        // goes on ringing.
        dialog()->hide();
        QCOMPARE(ctl->getEmberWarningMessage(), QString());
        dialog()->show();
        QCOMPARE(ctl->getEmberWarningMessage(), kStudio2Warning);
        // Repeated while ringing: nothing changes.
        platform.CallStatus(2, QStringLiteral("studio2"), 34);
        QVERIFY(dialog()->isVisible());
        QVERIFY(platform.isRinging());
        // The call no longer rings.
        platform.CallStatus(0, QString(), 34);
        QVERIFY(!dialog()->isVisible());
        QVERIFY(!platform.isRinging());
        QCOMPARE(ctl->getEmberWarningMessage(), QString());
    }

    // A QLabel left on automatic format would take both names for rich text.
    void callerShownLiterally_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::newRow("bold") << "<b>x</b>";
        QTest::newRow("image") << "<img src=\"file:///etc/hostname\">";
    }
    void callerShownLiterally()
    {
        QFETCH(QString, caller);
        platform.CallStatus(1, caller, 34);
        QLabel *l = label(dialog());
        QCOMPARE(l->textFormat(), Qt::PlainText);
        // text() returns the raw string whatever the format, so this comparison alone would also
        // pass for a label that interprets the tags. The format check above and the width check
        // below settle that.
        QCOMPARE(l->text(), QStringLiteral("Incoming call from:\n") + caller);
        // Drawn as characters: the label is as wide as the literal text.
        QVERIFY(l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(caller) - 2);
    }

    void ignoreKeepsTheCallRinging()
    {
        QSignalSpy pickup(&platform, &xplatform::Pickup);
        QSignalSpy dismiss(&platform, &xplatform::Dismiss);
        // Set by hand, so that the check for 4 at the end shows that Ignore left the controller's
        // state alone.
        ctl->connectState = 4; // a call rings
        platform.CallStatus(1, QStringLiteral("studio2"), 34);
        QSignalSpy pressed(dialog(), &CallNoticeDialog::cwbutton);
        QTest::mouseClick(button(dialog(), "ignore"), Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), QStringLiteral("ignore"));
        QVERIFY(!dialog()->isVisible());
        QVERIFY(platform.isRinging());
        // Lets queued calls arrive before the counts are read; otherwise a zero could merely mean
        // too early.
        QCoreApplication::processEvents();
        QCOMPARE(pickup.count(), 0);
        QCOMPARE(dismiss.count(), 0);
        QCOMPARE(ctl->connectState.load(), 4);
        QCOMPARE(log.count(QStringLiteral("callDecline")), 0);
        // Ignore withdraws the manager's text along with the dialog, although the ringing goes on.
        QCOMPARE(ctl->getEmberWarningMessage(), QString());
    }

    void rejectDeclinesAtTheController()
    {
        ui()->ConnectButton->setChecked(true); // waiting for calls, with an engine
        // Checked here so that a missing engine fails at this line and not later as a missing
        // callDecline.
        QVERIFY(ctl->engine.load());
        ctl->connectState = 4;
        platform.CallStatus(1, QStringLiteral("studio2"), 34);
        QSignalSpy dismiss(&platform, &xplatform::Dismiss);
        QTest::mouseClick(button(dialog(), "reject"), Qt::LeftButton);
        // No event loop runs between the click and these checks, so the whole chain has to finish
        // inside the click: Dismiss once, one callDecline, the state from 4 back to 3, and the end
        // of the ringing.
        QCOMPARE(dismiss.count(), 1);
        QCOMPARE(log.count(QStringLiteral("callDecline")), 1);
        QCOMPARE(ctl->connectState.load(), 3);
        // The controller's kind-0 notice ended the ringing.
        QVERIFY(!platform.isRinging());
        QVERIFY(!dialog()->isVisible());
        QVERIFY(!ui()->MicButton->isChecked());
    }

    void pickupSwitchesMicOn()
    {
        QSignalSpy pickup(&platform, &xplatform::Pickup);
        platform.CallStatus(1, QStringLiteral("studio2"), 34);
        // The Mic has to be off beforehand, or the wait for it further down would prove nothing.
        QVERIFY(!ui()->MicButton->isChecked());
        QTest::mouseClick(button(dialog(), "pickup"), Qt::LeftButton);
        QCOMPARE(pickup.count(), 1);
        QCOMPARE(pickup.at(0).at(0).toString(), QString());
        QVERIFY(!dialog()->isVisible());
        // Queued: the Mic goes on from the event loop.
        QTRY_VERIFY(ui()->MicButton->isChecked());
        // The button shows only the panel's side; this confirms that the controller switched as
        // well.
        QVERIFY(ctl->micOn.load());
        QCOMPARE(log.count(QStringLiteral("callDecline")), 0);
    }

    // Only 1 and 2 have a meaning of their own. The other values tried, 0, 7 and the negative one,
    // all press Reject.
    void managerAcknowledge_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("1 pickup") << 1 << "pickup";
        QTest::newRow("2 ignore") << 2 << "ignore";
        QTest::newRow("0 reject") << 0 << "reject";
        QTest::newRow("7 reject") << 7 << "reject";
        QTest::newRow("-1 reject") << -1 << "reject";
    }
    void managerAcknowledge()
    {
        QFETCH(int, value);
        QFETCH(QString, pressed);
        // Without an incoming-call dialog on screen nothing is pressed.
        QVERIFY(!acknowledgeIncomingCall(value));
        platform.CallStatus(1, QStringLiteral("studio2"), 34);
        QSignalSpy spy(dialog(), &CallNoticeDialog::cwbutton);
        // The spy is read straight after this, so the button press has to happen within the call
        // and not from the event loop.
        QVERIFY(acknowledgeIncomingCall(value));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), pressed);
        QVERIFY(!dialog()->isVisible());
        // The first acknowledge hid the dialog, so a repeat finds nothing to press: it returns
        // false and the count stays at 1. This holds after Ignore too, where the call still rings.
        QVERIFY(!acknowledgeIncomingCall(value));
        QCOMPARE(spy.count(), 1);
    }

    // A remote acknowledge never answers another open question (the Button Guard, a revert,
    // a delete): only the incoming-call dialog is pressed.
    void managerAcknowledgeLeavesOtherBoxes()
    {
        QMessageBox guard(QMessageBox::Question, QStringLiteral("Button Guard"),
            QStringLiteral("Disconnect?"), QMessageBox::Yes | QMessageBox::No);
        QSignalSpy answered(&guard, &QMessageBox::buttonClicked);
        // Not modal and opened with show(), so the test runs on while the question stays open
        // beside the call dialog.
        guard.setModal(false);
        guard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guard));
        // With the guard as the only open box even the value for Pickup must press nothing.
        QVERIFY(!acknowledgeIncomingCall(1));
        QVERIFY(guard.isVisible());
        platform.CallStatus(1, QStringLiteral("studio2"), 34);
        QVERIFY(acknowledgeIncomingCall(0));
        QVERIFY(!dialog()->isVisible());
        QVERIFY(guard.isVisible());
        QCOMPARE(answered.count(), 0);
        // A dialog's result starts at 0 and a pressed button would replace it, so 0 means the
        // question is still unanswered.
        QCOMPARE(guard.result(), 0);
    }

    void askToCallForm()
    {
        asktocall a(mainWindow.get());
        QCOMPARE(a.objectName(), QStringLiteral("asktocall"));
        QCOMPARE(a.size(), QSize(403, 144));
        QVERIFY(!a.isSizeGripEnabled());
        QCOMPARE(a.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(label(&a)->text(), QStringLiteral("TextLabel"));
        QCOMPARE(button(&a, "call")->text(), QStringLiteral("Call"));
        // The object name is "reject" while the caption reads "Done"; the lookup goes by the name.
        QCOMPARE(button(&a, "reject")->text(), QStringLiteral("Done"));
        QVERIFY(!button(&a, "call")->autoDefault());
        QVERIFY(!button(&a, "reject")->autoDefault());
    }

    // An empty text falls back to "Call"; any other is taken as the caption.
    void askToCallButtonText_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "Call";
        QTest::newRow("Connect") << "Connect"
                                 << "Connect";
    }
    void askToCallButtonText()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        asktocall a(mainWindow.get());
        a.setLabel(QStringLiteral("Added to station list:\n<b>Studio B</b>"), given);
        QCOMPARE(button(&a, "call")->text(), shown);
        QCOMPARE(label(&a)->text(), QStringLiteral("Added to station list:\n<b>Studio B</b>"));
        QCOMPARE(label(&a)->textFormat(), Qt::PlainText);
    }

    // Call hides the dialog first, then the panel connects and goes on air; Done only hides.
    void askToCallConnectsAndGoesOnAir()
    {
        asktocall a(mainWindow.get());
        QStringList order;
        // The slot hides the dialog itself, so the recorded order also tells whether the dialog
        // was gone before Call arrived.
        connect(&a, &asktocall::hideme, &a, [&] {
            order << QStringLiteral("hideme");
            a.hide();
        });
        // A failing QVERIFY in here marks the test as failed but returns from the lambda only.
        connect(&a, &asktocall::Call, panel, [&](bool on) {
            order << QStringLiteral("Call %1").arg(on);
            QVERIFY(!a.isVisible());
        });
        // Qt runs slots in the order they were connected. Being connected after the recorder, the
        // panel starts its work only once the visibility has been checked.
        connect(&a, &asktocall::Call, panel, &StudioWindow::StartStopMicConnect);
        a.setLabel(QStringLiteral("Added to station list:\nStudio B"), QString());
        a.show();
        QTest::mouseClick(button(&a, "call"), Qt::LeftButton);
        // The bool goes through arg() as a number, hence "Call 1" for true.
        QCOMPARE(order, (QStringList { QStringLiteral("hideme"), QStringLiteral("Call 1") }));
        QVERIFY(ui()->ConnectButton->isChecked());
        QVERIFY(ui()->MicButton->isChecked());
        // Masked with the two flags of interest, so other activity of the panel does not matter.
        QCOMPARE(panel->activityFlags() & (StudioWindow::FlagConnect | StudioWindow::FlagMic),
            StudioWindow::FlagConnect | StudioWindow::FlagMic);
        order.clear();
        a.show();
        QTest::mouseClick(button(&a, "reject"), Qt::LeftButton);
        QCOMPARE(order, QStringList { QStringLiteral("hideme") });
        QVERIFY(!a.isVisible());
    }
};

// The class is defined in this .cpp, so its generated moc code has to be included below; without
// it the meta-object would be missing at link time.
QTEST_MAIN(TstCallDialogs)
#include "tst_calldialogs.moc"
