// The live panel around the call over a controller with the stand-in engine: a station becoming
// current (Mic, phone button, level labels), the dial pad opened by Connect and by the phone
// button and its placement, the clock, the height limits, the instance tag, the quality samples,
// the message history, the background colours and the buttons handed to the main window.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/live/dialpad.h"
#include "app/live/qualitywidget.h"
#include "app/live/studiowindow.h"
#include "livefixture.h"
#include "ui_studiowindow.h"

using namespace livetest;

// Every test gets a controller and a panel of its own: init() builds them and cleanup() destroys
// them, while the temporary directory is set up once and shared. The tests change widgets through
// ui(), set controller fields directly or call the panel, then read the result back from the
// widgets and the panel's accessors. Where a station matters, use() must run first, since the
// expectations depend on the protocol, codec and dial pad field it passes on. Functions ending in
// _data supply the rows for the test of the same name.
class TstLiveSetup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Declared ahead of ctl, so it is destroyed after the controller that init() builds with it.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // A member and not a local of use(), because its address goes to both the controller and the
    // panel; it stays valid until the whole test object goes.
    StationProfile profile {};
    std::unique_ptr<QWidget> mainWindow;
    // Filled in by showPanel() and not owned here. It is null outside the span between init() and
    // cleanup(), so ui() must not be called there.
    StudioWindow *panel = nullptr;

    Ui::StudioWindow *ui() const { return panel->form(); }
    // The station becomes current as the main window hands it on: controller first, then panel.
    void use(int protocol, int codec = 10, bool dialPad = false)
    {
        // station() overwrites the whole profile, so the codec and dial pad fields have to be set
        // after it; values from an earlier use() in the same test do not survive.
        profile = station(protocol);
        profile.encoder = static_cast<uint8_t>(codec);
        profile.dialPad = dialPad ? 1 : 0;
        ctl->NewProfile(&profile);
        panel->NewProfile(&profile, 0);
    }
    // Counts only timers that are direct children of the panel, so timers inside its child widgets
    // do not disturb the number. Callers compare it with a count taken beforehand, not with a
    // fixed value.
    int panelTimers() const
    {
        return panel->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size();
    }

private slots:
    void initTestCase() { QVERIFY(startProgram(dir)); }
    // The settings are cleared before the controller and panel are built, so neither can start
    // from a value that an earlier test stored.
    void init()
    {
        settings().clear();
        ctl = makeController(log);
        QVERIFY(showPanel(mainWindow, panel));
    }
    // The window with the panel goes first, while the controller still exists. Keep this order:
    // the panel displays and drives the controller's state.
    void cleanup()
    {
        mainWindow.reset();
        panel = nullptr;
        ctl.reset();
    }

    // The mic column stands for both shown and checked, phone for the phone button being enabled,
    // and out and in for the two level labels being shown. Codec 10 is used in all rows except the
    // last two, which vary only the codec on protocol 34.
    void newProfile_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("codec");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("out");
        QTest::addColumn<bool>("in");
        QTest::newRow("0 send only") << 0 << 10 << true << false << true << false;
        QTest::newRow("2 send only") << 2 << 10 << true << false << true << false;
        QTest::newRow("34 SIP") << 34 << 10 << true << true << true << true;
        QTest::newRow("35 receive only") << 35 << 10 << false << false << false << true;
        QTest::newRow("36 send only") << 36 << 10 << true << false << true << false;
        QTest::newRow("39 SIP") << 39 << 10 << true << true << true << true;
        QTest::newRow("42 send only") << 42 << 10 << true << false << true << false;
        QTest::newRow("43 receive only") << 43 << 10 << false << false << false << true;
        QTest::newRow("44 SIP") << 44 << 10 << true << true << true << true;
        QTest::newRow("32 RTP") << 32 << 10 << true << false << true << true;
        // 255 is "no codec" (-1 as a signed byte) and keeps the label; 33 is above 32.
        QTest::newRow("codec 255") << 34 << 255 << true << true << true << true;
        // Only the outgoing label disappears for this codec; Mic, the phone button and the
        // incoming label stay as in the row for protocol 34 with codec 10.
        QTest::newRow("codec 33") << 34 << 33 << true << true << false << true;
    }
    void newProfile()
    {
        QFETCH(int, protocol);
        QFETCH(int, codec);
        QFETCH(bool, mic);
        QFETCH(bool, phone);
        QFETCH(bool, out);
        QFETCH(bool, in);
        {
            // The Mic button was on before the station changed.
            const QSignalBlocker block(ui()->MicButton);
            // Checked with signals blocked, so nothing connected to the button reacts and only its
            // state is set up. A station with Mic must leave it checked; a receive-only one must
            // uncheck it as well as hide it.
            ui()->MicButton->setChecked(true);
        }
        use(protocol, codec);
        // isHidden() reports the widget's own hidden state and does not depend on whether its
        // parents are on screen, which isVisible() would.
        QCOMPARE(!ui()->MicButton->isHidden(), mic);
        QCOMPARE(ui()->MicButton->isChecked(), mic);
        QCOMPARE(ui()->pushPhoneUI->isEnabled(), phone);
        QCOMPARE(!ui()->VulabelOut->isHidden(), out);
        QCOMPARE(!ui()->VulabelIn->isHidden(), in);
        QCOMPARE(panel->currentStationName(), QStringLiteral("Studio B"));
        QCOMPARE(ui()->Station->text(), ctl->getConnectionName());
        QCOMPARE(ui()->ConnectionInfo->text(), ctl->getConnectionInfo());
        // The phone option shows the button only where it is enabled.
        panel->setEnablePhoneUI(1);
        QCOMPARE(!ui()->pushPhoneUI->isHidden(), phone);
    }

    // A null profile must leave the previous station in place: the name and the enabled phone
    // button of protocol 34 are still there after the call.
    void noProfileChangesNothing()
    {
        use(34);
        panel->NewProfile(nullptr, 0);
        QCOMPARE(panel->currentStationName(), QStringLiteral("Studio B"));
        QVERIFY(ui()->pushPhoneUI->isEnabled());
    }

    // A station that asks for the dial pad, the phone option off: Connect on opens the pad,
    // Connect stays on; Connect off closes it and unchecks the phone button.
    void dialPadStationFollowsConnect()
    {
        use(34, 10, true);
        // The phone button is shown although setEnablePhoneUI() was not called in this test: the
        // station's dial pad field is enough.
        QVERIFY(!ui()->pushPhoneUI->isHidden());
        // The pad does not exist until it is first opened. After that it is only hidden, which is
        // why the checks after Connect off can still dereference it.
        QVERIFY(!panel->dialPad());
        ui()->ConnectButton->setChecked(true);
        QVERIFY(panel->activityFlags() & StudioWindow::FlagConnect);
        QVERIFY(panel->dialPad());
        QVERIFY(panel->dialPad()->isVisible());
        QVERIFY(panel->dialInput()->isVisible());
        QVERIFY(ui()->pushPhoneUI->isChecked());
        QVERIFY(ui()->ConnectButton->isChecked());
        ui()->ConnectButton->setChecked(false);
        QVERIFY(!(panel->activityFlags() & StudioWindow::FlagConnect));
        QVERIFY(!panel->dialPad()->isVisible());
        QVERIFY(!panel->dialInput()->isVisible());
        QVERIFY(!ui()->pushPhoneUI->isChecked());
        // A station without the field does not open the pad by itself.
        use(34, 10, false);
        panel->setEnablePhoneUI(1);
        ui()->ConnectButton->setChecked(true);
        // The pad from the first half still exists here, so the check is on visibility and not on
        // a null pointer.
        QVERIFY(!panel->dialPad()->isVisible());
        ui()->ConnectButton->setChecked(false);
    }

    void phoneButtonOpensAndClosesThePad()
    {
        use(34);
        panel->setEnablePhoneUI(1);
        QVERIFY(!ui()->pushPhoneUI->isHidden());
        QTest::mouseClick(ui()->pushPhoneUI, Qt::LeftButton);
        QVERIFY(ui()->pushPhoneUI->isChecked());
        // The pad is created by the click, so the pointer is tested before it is used.
        QVERIFY(panel->dialPad() && panel->dialPad()->isVisible());
        QVERIFY(ui()->ConnectButton->isChecked()); // the pad connects
        QTest::mouseClick(ui()->pushPhoneUI, Qt::LeftButton);
        QVERIFY(!ui()->pushPhoneUI->isChecked());
        QVERIFY(!panel->dialPad()->isVisible());
        QVERIFY(!panel->dialInput()->isVisible());
        // The test does not state what closing the pad does to Connect; it switches Connect off
        // itself so that the connection does not last into cleanup().
        ui()->ConnectButton->setChecked(false);
    }

    // The main window 580 px high: the pad is 360 px wide, beside it on the right while the
    // screen leaves R + 364 free, else on its left.
    void dialPadPlacement_data()
    {
        QTest::addColumn<int>("screenRight");
        QTest::addColumn<bool>("right");
        QTest::newRow("wide screen") << 1919 << true;
        // The window starts at 100 and is 430 wide, so its last column is 100 + 430 - 1 = 529. A
        // screen whose last column is 893 still takes the pad on the right; with 892 it goes to
        // the left.
        QTest::newRow("exactly room") << 529 + 360 + 4 << true;
        QTest::newRow("one pixel short") << 529 + 360 + 3 << false;
    }
    void dialPadPlacement()
    {
        QFETCH(int, screenRight);
        QFETCH(bool, right);
        // A frame height of 580 with whatever frame the platform draws.
        mainWindow->setGeometry(100, 50, 430, 580);
        // The frame is measured on the first placement and then taken off the client height. With
        // a 30 px frame the client area becomes 550 px high and the framed window is again 580.
        const int frame = mainWindow->frameGeometry().height() - mainWindow->height();
        mainWindow->setGeometry(100, 50, 430, 580 - frame);
        QCOMPARE(mainWindow->frameGeometry().height(), 580);
        QCOMPARE(mainWindow->geometry().right(), 529);
        const int top = mainWindow->frameGeometry().top();
        use(34, 10, true);
        // Built from two corner points, so right() is exactly screenRight; a rectangle given by
        // width would end one pixel earlier.
        const QRect screen(QPoint(0, 0), QPoint(screenRight, 1079));
        // The screen is handed over before the pad exists. The pad that Connect opens next must
        // still be placed by it.
        panel->moveDailPad(screen);
        ui()->ConnectButton->setChecked(true);
        QVERIFY(panel->dialPad());
        QCOMPARE(panel->dialPad()->size(), QSize(360, 580));
        // On the right the pad starts at 529 + 4 = 533. On the left it starts at 100 - 364 = -264,
        // which is its 360 px width plus the 4 px gap; the position is not pulled back to the
        // screen edge. The top lines up with the window's frame, not its client area.
        QCOMPARE(panel->dialPad()->pos(), QPoint(right ? 529 + 4 : 100 - 364, top));
        QVERIFY(panel->dialPad()->styleSheet().contains(QLatin1String("font: 48px;")));
        QVERIFY(panel->dialPad()->styleSheet().contains(
            QLatin1String("border-image: url(themepui:DialPadBackground);")));
        // The main window reports a move: the pad follows.
        mainWindow->move(300, 60);
        panel->moveDailPad(QRect(0, 0, 1920, 1080));
        // The expected place is read from the window after the move, because move() positions the
        // frame and the client area may start further in.
        QCOMPARE(panel->dialPad()->pos(),
            QPoint(mainWindow->geometry().right() + 4, mainWindow->frameGeometry().top()));
        ui()->ConnectButton->setChecked(false);
    }

    // A station button 50 px high (f = 5): the field is 70 px high, 5 px left of and 10 px above
    // the button, with a 5 px border, 15 px corners and a 50 px clear icon.
    void numberFieldOverTheStation()
    {
        // Fixes the button's size so that the numbers can be checked. The field is 50 + 4 * 5 = 70
        // px high and starts 2 * 5 = 10 px above the button, so it also reaches 10 px below it.
        // Its width stays 180, so shifted 5 px left it ends 5 px before the button's right edge.
        ui()->Station->resize(180, 50);
        const QPoint at = ui()->Station->pos();
        panel->ShowDailPad();
        DialInput *field = panel->dialInput();
        QVERIFY(field);
        QCOMPARE(field->parentWidget(), ui()->BackGround);
        QCOMPARE(field->size(), QSize(180, 70));
        QCOMPARE(field->pos(), at - QPoint(5, 10));
        QCOMPARE(field->clearButton()->iconSize(), QSize(50, 50));
        // The whole style sheet is compared as text, so even a changed space in the panel's string
        // fails here.
        QCOMPARE(field->styleSheet(),
            QStringLiteral("QFrame#DailInput{ border: 5px solid #3a315f; border-radius: 15px; "
                           "background-color: #3a315f; } QLineEdit{ color: white; "
                           "background-color: #3a315f; }"));
        QVERIFY(field->isVisible());
    }

    void clockOnTwiceLeavesOneTimer()
    {
        const int before = panelTimers();
        panel->setShowClock(true);
        // QPointer turns null when the timer is deleted, so the replacement can be seen without
        // touching a dead object. No event loop runs before the check, so the old timer has to be
        // deleted directly and not by deleteLater().
        QPointer<QTimer> first = panel->clockTimerForTest();
        QVERIFY(first);
        panel->setShowClock(true);
        QVERIFY(!first); // replaced, not added
        QVERIFY(panel->clockTimerForTest());
        QCOMPARE(panelTimers(), before + 1);
        QCOMPARE(panel->clockTimerForTest()->interval(), 200);
        QVERIFY(panel->clockTimerForTest()->isActive());
        QVERIFY(!ui()->rt_clock->isHidden());
        // The test does not wait for a tick, so switching the clock on must itself write the first
        // time.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                    .match(ui()->rt_clock->text())
                    .hasMatch());
        panel->setShowClock(false);
        QVERIFY(!panel->clockTimerForTest());
        QCOMPARE(panelTimers(), before);
        QVERIFY(ui()->rt_clock->isHidden());
    }

    void heightLimits_data()
    {
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("tag");
        QTest::newRow("plain") << false << false;
        QTest::newRow("clock") << true << false;
        QTest::newRow("tag") << false << true;
        QTest::newRow("clock and tag") << true << true;
    }
    void heightLimits()
    {
        QFETCH(bool, clock);
        QFETCH(bool, tag);
        panel->setShowEmberTag(tag, QStringLiteral("Studio 1"), QStringLiteral("yellow"));
        panel->setShowClock(clock);
        // The clock's height is read from the widget and not written as a number. With both clock
        // and tag the limits are 160 + clock height + 20 and 86 + 20 = 106: the clock raises only
        // the maximum, the tag raises both.
        const int clockHeight = ui()->rt_clock->height();
        QVERIFY(clockHeight > 0);
        QCOMPARE(ui()->EmberTag->height(), 20);
        QCOMPARE(panel->maximumHeight(), 160 + (clock ? clockHeight : 0) + (tag ? 20 : 0));
        QCOMPARE(panel->minimumHeight(), 86 + (tag ? 20 : 0));
        // Switching both off again comes back to 86 ... 160.
        panel->setShowClock(false);
        panel->setShowEmberTag(false, QString(), QString());
        QCOMPARE(panel->maximumHeight(), 160);
        QCOMPARE(panel->minimumHeight(), 86);
    }

    // The text colour follows the HSV value, which is the largest of the three channels: above 200
    // the text is dark, up to 200 it is light. #fbd17b has 0xfb = 251 and gets dark text, while
    // green has only 128 and gets light text. The rows for 200 and 201 pin the limit. An unusable
    // colour falls back to #646464, whose value of 100 gives light text.
    void tagColours_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("background");
        QTest::newRow("yellow, value 255") << "yellow"
                                           << "#222222"
                                           << "#ffff00";
        QTest::newRow("green, value 128") << "green"
                                          << "#eeeeee"
                                          << "#008000";
        QTest::newRow("#fbd17b, value 251") << "#fbd17b"
                                            << "#222222"
                                            << "#fbd17b";
        QTest::newRow("#c8c8c8, value 200") << "#c8c8c8"
                                            << "#eeeeee"
                                            << "#c8c8c8";
        QTest::newRow("#c9c9c9, value 201") << "#c9c9c9"
                                            << "#222222"
                                            << "#c9c9c9";
        // Text that is not a colour never reaches the style sheet.
        QTest::newRow("injected") << "red; } QLabel{ image: url(/etc/passwd)"
                                  << "#eeeeee"
                                  << "#646464";
        QTest::newRow("empty") << ""
                               << "#eeeeee"
                               << "#646464";
    }
    void tagColours()
    {
        QFETCH(QString, colour);
        QFETCH(QString, text);
        QFETCH(QString, background);
        panel->setShowEmberTag(true, QStringLiteral("<b>Studio 1</b>"), colour);
        // The runs of spaces belong to the expected string; the panel's style sheet must match it
        // character by character.
        QCOMPARE(ui()->EmberTag->styleSheet(),
            QStringLiteral("QLabel{                 color: %1;                 "
                           "background-color: %2;                 font-size: 14px;"
                           "font-weight: bold;}")
                .arg(text, background));
        QVERIFY(!ui()->EmberTag->isHidden());
        QCOMPARE(ui()->EmberTag->text(), QStringLiteral("<b>Studio 1</b>"));
        // The rendered tag carries the background colour.
        const QImage img = ui()->EmberTag->grab().toImage();
        QVERIFY(near(img.pixelColor(2, img.height() / 2), QColor(background)));
    }

    void historyKeepsTwentyEntries()
    {
        QList<QMessageBox *> boxes;
        // One message more than the history holds. The 21st pushes out the oldest, so the list
        // then runs from message 2 to message 21. The line break in each text comes back as a
        // space, which keeps one entry to one line of the tooltip.
        for (int i = 1; i <= 21; ++i) {
            auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("t"),
                QStringLiteral("message %1\nsecond line").arg(i), QMessageBox::Ok, panel);
            boxes << box;
            panel->addMessageHistory(box);
            QCOMPARE(panel->messageHistoryEntries().size(), qMin(i, 20));
        }
        const QStringList entries = panel->messageHistoryEntries();
        QVERIFY(entries.first().endsWith(QLatin1String(" : message 2 second line")));
        QVERIFY(entries.last().endsWith(QLatin1String(" : message 21 second line")));
        const QString stamp
            = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        // The last two characters of the stamp are left out. Where the short format ends in
        // minutes, 12:05 is compared only up to 12: and a minute that turns in between does no
        // harm.
        QVERIFY2(
            entries.last().startsWith(stamp.left(stamp.size() - 2)), qPrintable(entries.last()));
        QCOMPARE(ui()->MessageWarning->toolTip(), entries.join(QLatin1Char('\n')));
        QVERIFY(!ui()->MessageWarning->isHidden());
        QCOMPARE(ui()->MessageWarning->styleSheet(),
            QStringLiteral("QPushButton{image: url(:/WarnOrange);} "));
        // Answering a recorded box greys the button.
        boxes.last()->button(QMessageBox::Ok)->click();
        QCOMPARE(ui()->MessageWarning->styleSheet(),
            QStringLiteral("QPushButton{image: url(:/WarnGrey);} "));
        // Recording another message makes the button orange again, so that the click on the button
        // itself can be tested as the second way to grey it.
        panel->addMessageHistory(boxes.first());
        QCOMPARE(ui()->MessageWarning->styleSheet(),
            QStringLiteral("QPushButton{image: url(:/WarnOrange);} "));
        QTest::mouseClick(ui()->MessageWarning, Qt::LeftButton);
        QCOMPARE(ui()->MessageWarning->styleSheet(),
            QStringLiteral("QPushButton{image: url(:/WarnGrey);} "));
        // The boxes are children of the panel. Deleting them here removes them from it, so the
        // window does not delete them a second time in cleanup().
        qDeleteAll(boxes);
    }

    void qualitySamples()
    {
        double percent = 120.0;
        int asked = -1;
        // The source captures the locals by reference: changing percent sets what the next sample
        // reads, and asked shows which bucket length was requested. It is valid only while this
        // function runs.
        panel->setQualitySource([&](int bucket) {
            asked = bucket;
            return percent;
        });
        panel->setShowEmberTag(false, QString(), QString());
        panel->setShowQualityEye(true);
        QualityWidget *eye = ui()->qualityEye;
        QVERIFY(!eye->isHidden());
        // The display is a square beside the 240 px panel. With neither clock nor tag, the height
        // limits 86 and 160 give widths from 326 to 400.
        QCOMPARE(panel->minimumWidth(), 240 + panel->minimumHeight());
        QCOMPARE(panel->maximumWidth(), 240 + panel->maximumHeight());

        // Not connected: nothing is added.
        ctl->connectState = 3;
        ctl->micOn = true;
        panel->updateQualityEye();
        QVERIFY(eye->samples().isEmpty());
        // Live: 120 % is kept as 1000 of 1000.
        ctl->connectState = 10;
        ctl->connectedTimeMs = 5000;
        panel->updateQualityEye();
        QCOMPARE(asked, eye->bucketLength());
        QCOMPARE(eye->samples().size(), 1);
        // Samples are kept in thousandths: 120 % would be 1200 and is capped at 1000.
        QCOMPARE(eye->samples().first().first, 1000);
        QCOMPARE(eye->scaleMaximum(), 1000);
        percent = 55.55;
        // The connected time moves on by one bucket, which makes the next sample due.
        ctl->connectedTimeMs = 5000 + eye->bucketLength();
        panel->updateQualityEye();
        QCOMPARE(eye->samples().size(), 2);
        // The newest sample comes first. 55.55 % is 555.5 thousandths and is cut to 555, not
        // rounded up.
        QCOMPARE(eye->samples().first().first, 555);
        // Connected but nothing live: no sample; the next live period starts a new history.
        ctl->micOn = false;
        ctl->connectedTimeMs = 5000 + 2 * eye->bucketLength();
        panel->updateQualityEye();
        QCOMPARE(eye->samples().size(), 2);
        // Playing a file counts as live just as the mic does. The connected time has not moved
        // since the idle update, so a new live period takes its first sample at once; the two old
        // samples are dropped and only 800 remains.
        ctl->playOn = true;
        percent = 80.0;
        panel->updateQualityEye();
        QCOMPARE(eye->samples().size(), 1);
        QCOMPARE(eye->samples().first().first, 800);
        // Still live: the history goes on.
        ctl->connectedTimeMs = 5000 + 3 * eye->bucketLength();
        panel->updateQualityEye();
        QCOMPARE(eye->samples().size(), 2);
        ctl->playOn = false;
        ctl->connectState = 0;

        panel->setShowQualityEye(false);
        QVERIFY(eye->isHidden());
        QCOMPARE(panel->minimumWidth(), 240);
        QCOMPARE(panel->maximumWidth(), 240);
    }

    void qualityDisplayFollowsTheHeight()
    {
        // Switched on before the tag and the clock, so the width limits have to follow each later
        // change of height. The tag adds 20 px to the height but nothing to the square: the
        // minimum is 240 + 106 - 20 = 326.
        panel->setShowQualityEye(true);
        panel->setShowEmberTag(true, QStringLiteral("Studio 1"), QStringLiteral("green"));
        panel->setShowClock(true);
        // Beside the panel a square of the panel's height without the tag.
        QCOMPARE(panel->maximumWidth(), 240 + panel->maximumHeight() - 20);
        QCOMPARE(panel->minimumWidth(), 240 + panel->minimumHeight() - 20);
    }

    void backgrounds_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        QTest::newRow("dark") << true << QColor(35, 20, 95) << QColor(20, 20, 20);
        QTest::newRow("light") << false << QColor(100, 100, 100) << QColor(100, 100, 100);
    }
    void backgrounds()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        // Setting the opposite mode first makes the next call a real change, whichever mode the
        // panel started in.
        panel->setDarkMode(!dark);
        panel->setDarkMode(dark);
        QCOMPARE(panel->isDarkMode(), dark);
        const QImage img = ui()->BackGround->grab().toImage();
        // Sampled in the middle of the 240 px width and a little inside the top and bottom edges.
        // The dark mode differs between the two ends, so those points are compared with near() and
        // not for equality; the light mode is one grey throughout.
        QVERIFY2(near(img.pixelColor(120, 2), top), qPrintable(img.pixelColor(120, 2).name()));
        QVERIFY2(near(img.pixelColor(120, img.height() - 3), bottom),
            qPrintable(img.pixelColor(120, img.height() - 3).name()));
    }

    void buttonsForTheMainWindow()
    {
        QSignalSpy stations(panel, &StudioWindow::ChooseStations);
        QSignalSpy settingsSpy(panel, &StudioWindow::SettingsClicked);
        QSignalSpy info(panel, &StudioWindow::Info_CLicked);
        QTest::mouseClick(ui()->Station, Qt::LeftButton);
        QCOMPARE(stations.count(), 1);
        // While anything is switched on the station stays.
        panel->setActivityFlags(StudioWindow::FlagPlay);
        QTest::mouseClick(ui()->Station, Qt::LeftButton);
        QCOMPARE(stations.count(), 1);
        panel->setActivityFlags(0);
        QTest::mouseClick(ui()->Settings, Qt::LeftButton);
        QCOMPARE(settingsSpy.count(), 1);
        // The signal carries the button's rectangle in the panel's coordinates, hence the mapping
        // from the button's own origin.
        QCOMPARE(settingsSpy.at(0).at(0).toRect(),
            QRect(ui()->Settings->mapTo(panel, QPoint(0, 0)), ui()->Settings->size()));
        const bool was = ui()->Info->isChecked();
        QTest::mouseClick(ui()->Info, Qt::LeftButton);
        QCOMPARE(info.count(), 1);
        // Info is a checkable button, and the signal carries its state after the click, the
        // reverse of what was read before.
        QCOMPARE(info.at(0).at(0).toBool(), !was);
    }
};

// Supplies main() with the application object that widgets need. The class is declared in this
// source file, so the moc output has to be included below it.
QTEST_MAIN(TstLiveSetup)
#include "tst_livesetup.moc"
