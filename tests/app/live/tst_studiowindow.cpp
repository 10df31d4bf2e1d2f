// The live panel over a controller with the stand-in engine: the form as built, the state
// after construction, the LED and background for every state, the font fitting of the text
// buttons, the file lines and indicators, the status labels and the phone button.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/controller/midi/zunomidi.h"
#include "app/live/dialpad.h"
#include "app/live/qualitywidget.h"
#include "app/live/studiowindow.h"
#include "foundation/timerthread.h"
#include "livefixture.h"
#include "ui_studiowindow.h"

using namespace livetest;

namespace {

// Expected background colours, compared through near() against sampled pixels. The four "Top"
// values tell the states apart, while kDarkBottom is the lower end shared by each of them in dark
// mode. kLightIdle serves as both ends, because the idle panel in light mode has no gradient.
const QColor kIdleTop(0x23, 0x14, 0x5f);
const QColor kDarkBottom(0x14, 0x14, 0x14);
const QColor kLiveTop(0x00, 0x46, 0xc8);
const QColor kAlarmTop(0xfa, 0x00, 0x00);
const QColor kWarningTop(0xd2, 0x82, 0x0a);
const QColor kLightIdle(0x64, 0x64, 0x64);

} // namespace

// Drives the panel from two sides, through its own methods and through the controller's signals,
// and reads the outcome from the form's widgets, the controller's fields and rendered pixels. Qt
// Test calls init() and cleanup() around each data row, so a row starts with empty settings and a
// new controller, main window and panel, and no row can lean on panel state left by the one
// before.
class TstStudioWindow : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, not just one row, so files and folders made by one test
    // are still there in later ones. Anything that must be absent needs a name of its own, as
    // gone.wav has.
    QTemporaryDir dir;
    // Declared before ctl, so it is destroyed after the controller that was built on it.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // A member and not a local of use(), because the controller is handed its address and the
    // object has to stay put while the controller works.
    StationProfile profile {};
    std::unique_ptr<QWidget> mainWindow;
    // A plain pointer filled in by showPanel(). It is not to be used once mainWindow has been
    // reset, and cleanup() clears it for that reason.
    StudioWindow *panel = nullptr;

    // Makes the controller take on a station of the given protocol. The row names in
    // drawLED_data() tell which number is which kind: 32 is RTP, 34 SIP, 42 an SRT transmitter.
    void use(int protocol)
    {
        profile = station(protocol);
        ctl->NewProfile(&profile);
    }
    Ui::StudioWindow *ui() const { return panel->form(); }
    // Top and bottom colour of the panel background, read from the rendered frame.
    QPair<QColor, QColor> background()
    {
        // grab() renders the children along with the frame. Column 120 at row 2 lies inside the
        // Station button, which covers x 28 to 201 from y 2 down, so the reading depends on that
        // button painting nothing over the gradient there. Bear this in mind when moving widgets
        // or sample points.
        const QImage img = ui()->BackGround->grab().toImage();
        const int x = 120;
        return { img.pixelColor(x, 2), img.pixelColor(x, img.height() - 3) };
    }
    QColor ledColour()
    {
        // Renders the button itself, so a wrong or missing picture shows up even when the style
        // sheet text is right. The centre pixel is used because it lies well inside the lamp, away
        // from its edge.
        const QImage img = ui()->_LED->grab().toImage();
        return img.pixelColor(img.width() / 2, img.height() / 2);
    }
    // Runs the event loop several times, since handling one queued signal can post further events,
    // such as layout requests, that a single pass might leave waiting.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    // Runs once before the other slots. If it fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(startProgram(dir)); }
    // The order matters. The settings are emptied first because the panel's constructor reads
    // them, and the controller with its station has to exist before the panel that shows it is
    // built.
    void init()
    {
        settings().clear();
        ctl = makeController(log);
        use(32);
        QVERIFY(showPanel(mainWindow, panel));
    }
    // Takes things down in the reverse order of init(): the widgets go while the controller they
    // work with is still alive.
    void cleanup()
    {
        mainWindow.reset();
        panel = nullptr;
        ctl.reset();
    }

    // Positions are relative to BackGround, and the last two numbers of a rectangle are width and
    // height. Some overlaps are part of the layout: stationPresence starts at x 168, inside
    // Station's 28 to 201, and _LED sits within the area of VulabelIn.
    void formPlacesEveryWidget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Settings") << "Settings" << QRect(2, 2, 20, 20);
        QTest::newRow("Station") << "Station" << QRect(28, 2, 174, 16);
        QTest::newRow("stationPresence") << "stationPresence" << QRect(168, 4, 24, 24);
        QTest::newRow("Info") << "Info" << QRect(206, 4, 32, 32);
        QTest::newRow("ConnectionInfo") << "ConnectionInfo" << QRect(28, 18, 174, 16);
        QTest::newRow("VulabelOut") << "VulabelOut" << QRect(0, 37, 26, 14);
        QTest::newRow("_LevelMeter") << "_LevelMeter" << QRect(28, 37, 196, 48);
        QTest::newRow("status_out") << "status_out" << QRect(220, 37, 16, 14);
        QTest::newRow("status_label") << "status_label" << QRect(220, 54, 16, 14);
        QTest::newRow("VulabelIn") << "VulabelIn" << QRect(4, 69, 22, 14);
        QTest::newRow("status_in") << "status_in" << QRect(220, 69, 16, 14);
        QTest::newRow("_LED") << "_LED" << QRect(4, 71, 10, 10);
        QTest::newRow("pushPhoneUI") << "pushPhoneUI" << QRect(4, 92, 26, 32);
        QTest::newRow("RecordButton") << "RecordButton" << QRect(28, 92, 32, 32);
        QTest::newRow("PlayButton") << "PlayButton" << QRect(77, 92, 32, 32);
        QTest::newRow("MicButton") << "MicButton" << QRect(127, 92, 32, 32);
        QTest::newRow("ConnectButton") << "ConnectButton" << QRect(176, 92, 32, 32);
        QTest::newRow("MessageWarning") << "MessageWarning" << QRect(214, 96, 24, 24);
        QTest::newRow("frame") << "frame" << QRect(4, 128, 232, 81);
        QTest::newRow("qualityEye") << "qualityEye" << QRect(245, 5, 180, 180);
    }
    void formPlacesEveryWidget()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        // Looks at direct children alone, because geometry() is relative to the parent. A widget
        // moved into another container is then reported as not found instead of being compared in
        // the wrong coordinates.
        auto *w = ui()->BackGround->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(w, qPrintable(name));
        // The quality display is sized by the panel's resize handling.
        if (name == QLatin1String("qualityEye"))
            QCOMPARE(w->pos(), place.topLeft());
        else
            QCOMPARE(w->geometry(), place);
    }

    // The strings are matched literally, so a changed wording or spelling in the form has to be
    // changed here too. "Station" is the text of the unshown form; on a shown, idle panel the
    // controller's connection name takes its place.
    void formTextsAndNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip"); // also the accessible name; "-" for none
        QTest::newRow("Settings") << "Settings"
                                  << ""
                                  << "Settings Menu";
        QTest::newRow("Station") << "Station"
                                 << "Station"
                                 << "Select a station...";
        QTest::newRow("Info") << "Info"
                              << ""
                              << "Stream Info";
        QTest::newRow("pushPhoneUI") << "pushPhoneUI"
                                     << ""
                                     << "Dail Pad";
        QTest::newRow("RecordButton") << "RecordButton"
                                      << ""
                                      << "Record";
        QTest::newRow("PlayButton") << "PlayButton"
                                    << ""
                                    << "Play";
        QTest::newRow("MicButton") << "MicButton"
                                   << ""
                                   << "Microphone on and transmit";
        QTest::newRow("ConnectButton") << "ConnectButton"
                                       << ""
                                       << "Connect";
        QTest::newRow("RecordFile") << "RecordFile"
                                    << "Record to... press me"
                                    << "Choose file to record to...";
        QTest::newRow("PlayFile") << "PlayFile"
                                  << "Play from... press me"
                                  << "Open file for playing...";
    }
    void formTextsAndNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        // As built, before the panel is first shown.
        StudioWindow fresh;
        // This search is recursive, unlike the one in formPlacesEveryWidget(), so buttons nested
        // in an inner frame, such as PlayFile, are found as well.
        auto *b = fresh.findChild<QPushButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->text(), text);
        QCOMPARE(b->toolTip(), tip);
        QCOMPARE(b->accessibleName(), tip);
    }

    // Uses two panels on purpose. "No input" is read from a fresh, unshown one, because showing an
    // idle panel replaces that line with the controller's connection info. The remaining values
    // are checked on the panel shown by init().
    void formDetails()
    {
        StudioWindow fresh;
        QCOMPARE(fresh.form()->ConnectionInfo->text(), QStringLiteral("No input"));
        QCOMPARE(panel->windowTitle(), QStringLiteral("Tesk Studio"));
        // These limits matter elsewhere: qualityDisplayFillsTheSquare() resizes to the full 430 by
        // 210 and then to a width of 245, just above the minimum.
        QCOMPARE(panel->minimumSize(), QSize(240, 90));
        QCOMPARE(panel->maximumSize(), QSize(430, 210));
        QCOMPARE(panel->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(ui()->MessageWarning->accessibleName(), QStringLiteral("Warning Info"));
        QCOMPARE(ui()->VulabelOut->text(), QStringLiteral("OUT"));
        QCOMPARE(ui()->VulabelIn->text(), QStringLiteral("IN"));
        QCOMPARE(ui()->rt_clock->text(), QStringLiteral("00:00:00"));
        QCOMPARE(ui()->EmberTag->text(), QStringLiteral("colortag"));
        QCOMPARE(ui()->EmberTag->height(), 20);
        QCOMPARE(ui()->Info->shortcut(), QKeySequence(QStringLiteral("I")));
        QVERIFY(ui()->Info->isCheckable() && ui()->MicButton->isCheckable());
        QVERIFY(ui()->RecordButton->isFlat() && !ui()->ConnectButton->isFlat());
        QVERIFY(!ui()->DisplayRecord->isEnabled());
        QCOMPARE(ui()->DisplayPlay->maximumSize(), QSize(25, 13));
        QCOMPARE(ui()->recordcounter->minimumWidth(), 50);
        QCOMPARE(ui()->frame_2->height(), 32);
        QCOMPARE(ui()->MicButton->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(theme:MicButtonOff);}"));
        // QFont::family() returns the family that was asked for, not the one in use. This loop
        // therefore checks the form's request, and the QFontInfo check after it checks what the
        // request was matched to.
        for (QWidget *w : std::initializer_list<QWidget *> { ui()->Info, ui()->MicButton,
                 ui()->PlayButton, ui()->ConnectButton, ui()->RecordButton, ui()->Settings,
                 ui()->status_label, ui()->PlayFile, ui()->MessageWarning })
            QCOMPARE(w->font().family(), QStringLiteral("MS Sanse Serif"));
        // The form's font names resolve to the compiled-in free font.
        QVERIFY(QFontInfo(ui()->PlayFile->font()).family().startsWith(QLatin1String("DejaVu")));
    }

    void tabOrder()
    {
        // The two indicators take no focus; the others follow in the form's order.
        QVERIFY(ui()->DisplayPlay->focusPolicy() == Qt::NoFocus);
        QVERIFY(ui()->DisplayRecord->focusPolicy() == Qt::NoFocus);
        const QStringList order = { "Settings", "Station", "Info", "RecordButton", "PlayButton",
            "MicButton", "ConnectButton", "pushPhoneUI", "RecordFile", "PlayFile" };
        QStringList seen;
        QWidget *w = ui()->Settings;
        // The focus chain is a ring that also holds widgets outside the list, so other names are
        // skipped and the first meeting with each listed one is recorded. The limit of 200 steps
        // ends the walk when a listed name never turns up, and the comparison then fails instead
        // of the test hanging.
        for (int i = 0; i < 200 && seen.size() < order.size(); ++i) {
            if (order.contains(w->objectName()) && !seen.contains(w->objectName()))
                seen.append(w->objectName());
            w = w->nextInFocusChain();
        }
        QCOMPARE(seen, order);
    }

    // Other tests compare style sheet text, which stays the same when the picture behind a url is
    // missing. Loading each image here catches that; a null QImage means the file was not found or
    // could not be decoded. The theme: and themepui: prefixes have to be set up before this runs.
    void imagesResolve()
    {
        for (const char *name : { "theme:Settings", "theme:InfoButtonOff", "theme:InfoButtonOn",
                 "theme:RecordButtonOff", "theme:RecordButtonOn", "theme:RecordButtonTrying",
                 "theme:PlayButtonOff", "theme:PlayButtonTrying", "theme:PlayButtonStop",
                 "theme:PlayButtonStopTrying", "theme:MicButtonOff", "theme:MicButtonOn",
                 "theme:MicButtonTrying", "theme:ConnectButtonOff", "theme:ConnectButtonOn",
                 "theme:ConnectButtonTrying", "themepui:BackToDialpadIcon", "themepui:ButtonPhone",
                 "themepui:ButtonPhonePressed", "themepui:DialRecent", "themepui:DialUndo",
                 "themepui:DialDeleteBackward", "themepui:DialPadBackground",
                 ":/classicpui/ButtonClear", ":/LEDGray", ":/LEDGreen", ":/LEDAmber", ":/LEDRed",
                 ":/DisplayPlay", ":/DisplayPlayOff", ":/DisplayPlaylist", ":/DisplayPlaylistOff",
                 ":/DisplayRecord", ":/DisplayRecordOff" })
            QVERIFY2(!QImage(QString::fromLatin1(name)).isNull(), name);
    }

    void constructionState()
    {
        QCOMPARE(
            ui()->_LED->styleSheet(), QStringLiteral("QPushButton{border-image: url(:/LEDGray);}"));
        QVERIFY(ui()->playcounter->text().isEmpty());
        QVERIFY(ui()->recordcounter->text().isEmpty());
        // isHidden() asks whether the widget itself is hidden, not whether it can be seen on
        // screen, so the answer does not depend on the state of its parents.
        QVERIFY(ui()->qualityEye->isHidden());
        QVERIFY(ui()->stationPresence->isHidden());
        QVERIFY(ui()->pushPhoneUI->isHidden());
        QVERIFY(ui()->MessageWarning->isHidden());
        QCOMPARE(panel->activityFlags(), 0);
        QCOMPARE(panel->recordNameTemplate(), QStringLiteral("%b_%n"));
        QVERIFY(panel->isDarkMode());
        QVERIFY(!panel->dialPad());
        const auto bg = background();
        QVERIFY2(near(bg.first, kIdleTop), qPrintable(bg.first.name()));
        QVERIFY2(near(bg.second, kDarkBottom), qPrintable(bg.second.name()));
        QVERIFY(near(ledColour(), QColor(120, 120, 120), 40));
        // Both timer threads exist from construction and can be found by object name, but they are
        // idle: the interval is 0 and the thread has not been started.
        auto *play = panel->findChild<TimerThread *>(QStringLiteral("playTimer"));
        auto *record = panel->findChild<TimerThread *>(QStringLiteral("recordTimer"));
        QVERIFY(play && record);
        QCOMPARE(play->interval.load(), 0);
        QCOMPARE(record->interval.load(), 0);
        QVERIFY(!play->isRunning() && !record->isRunning());
    }

    void playLevelFromSettings_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored") << true;
        QTest::newRow("missing keeps the controller's") << false;
    }
    // Building a StudioWindow copies the stored play level and mode into the controller. When the
    // keys are missing, the controller's own values have to survive.
    void playLevelFromSettings()
    {
        QFETCH(bool, stored);
        // Removes the panel from init(), so the windows built below are the ones acting on the
        // controller. The panel member must not be touched in the rest of this test.
        mainWindow.reset();
        // Values that differ from the stored ones, so the outcome shows where it came from: -12.25
        // and 0 when stored, -3.5 and 2 when the keys are missing.
        ctl->playLevel = -3.5;
        ctl->playHpMode = 2;
        if (stored) {
            settings().setValue(QStringLiteral("Buttons/PlayLevel"), -12.25);
            settings().setValue(QStringLiteral("Buttons/playHpMode"), 0);
        }
        {
            StudioWindow p;
            QCOMPARE(ctl->playLevel, stored ? -12.25 : -3.5);
            QCOMPARE(ctl->playHpMode, stored ? 0 : 2);
        }
        // With a running engine the level also reaches it, for both sides.
        QCOMPARE(ctl->Mic(true), QString());
        QVERIFY(ctl->engine.load());
        settings().setValue(QStringLiteral("Buttons/PlayLevel"), -6.0);
        settings().setValue(QStringLiteral("Buttons/playHpMode"), 1);
        // Throws away what starting the engine logged, so the line looked for next has to come
        // from constructing p. In "play -6 -6 1" the level appears twice, once for each side,
        // followed by the mode.
        log.take();
        StudioWindow p;
        QVERIFY(log.take().contains(QStringLiteral("play -6 -6 1")));
        // Switches the microphone off again before cleanup() destroys the controller.
        ctl->Mic(false);
    }

    void recordingFolder()
    {
        // A nested path, so the missing parent folder "a" has to be created as well.
        const QString first = dir.filePath(QStringLiteral("a/b"));
        // The first folder is only stored and made.
        panel->SetDefaultRecordingFolder(first);
        QVERIFY(QDir(first).exists());
        QVERIFY(ctl->recordFolder.isEmpty());
        const QString second = dir.filePath(QStringLiteral("c"));
        // Stored before the folder changes, because the change to a second folder is what makes
        // the panel read the record settings and pass folder and name to the controller.
        settings().setValue(QStringLiteral("Files/Record"), QStringLiteral("Morning"));
        panel->SetDefaultRecordingFolder(second);
        QCOMPARE(ctl->recordFolder, second);
        QCOMPARE(ctl->recordName, QStringLiteral("Morning"));
        QCOMPARE(ui()->RecordFile->text(), ctl->recordNameTemplateText());
        // The record number is written back to the settings as well, so the stored value and the
        // controller's agree after the change.
        QCOMPARE(settings().value(QStringLiteral("Files/RecordNr")).toInt(), ctl->recordNumber);
        // The same folder again does nothing.
        settings().setValue(QStringLiteral("Files/Record"), QStringLiteral("Evening"));
        // "Evening" is a probe: had the settings been read again, the controller's name would have
        // changed to it.
        panel->SetDefaultRecordingFolder(second);
        QCOMPARE(ctl->recordName, QStringLiteral("Morning"));
    }

    void retranslateShowsNamesAgain()
    {
        // The form's own text for this button is "Station", so setting the translated texts is not
        // enough: the connection name has to be put back afterwards. The cleared tooltip below
        // shows that the form's texts are applied again too.
        ui()->Station->setText(QStringLiteral("old"));
        ui()->PlayFile->setToolTip(QString());
        panel->retranslate();
        QCOMPARE(ui()->Station->text(), ctl->getConnectionName());
        QCOMPARE(ui()->PlayFile->toolTip(), QStringLiteral("Open file for playing..."));
        QCOMPARE(panel->windowTitle(), QStringLiteral("Tesk Studio"));
    }

    // For RTP and SIP the state picks the picture, except that states 1, 4 and 5 stand for no
    // audio and turn to the alarm when on air. The stream senders (protocols 0, 2, 36 and 42)
    // follow the activity flags instead: live with Connect and Mic, otherwise idle, whatever the
    // state.
    void drawLED_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("connectedMs");
        QTest::addColumn<QString>("led");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<bool>("reset"); // remote RTP flags reset
        const int both = StudioWindow::FlagConnect | StudioWindow::FlagMic;
        const int connect = StudioWindow::FlagConnect;
        QTest::newRow("rtp 0 audio") << 32 << 0 << both << 500 << "LEDGreen" << kLiveTop << false;
        QTest::newRow("rtp 2 lost") << 32 << 2 << both << 500 << "LEDAmber" << kLiveTop << false;
        QTest::newRow("rtp 3 long loss")
            << 32 << 3 << both << 500 << "LEDRed" << kAlarmTop << false;
        QTest::newRow("rtp 6 half second")
            << 32 << 6 << both << 500 << "LEDAmber" << kWarningTop << false;
        // The limit is strict: 101 ms with the microphone on already gives the alarm, while
        // exactly 100 ms still counts as idle. Without the microphone the alarm stays off even
        // after 5000 ms.
        QTest::newRow("rtp 1 on air after 100 ms")
            << 32 << 1 << both << 150 << "LEDGray" << kAlarmTop << false;
        QTest::newRow("rtp 4 on air after 100 ms")
            << 32 << 4 << both << 101 << "LEDGray" << kAlarmTop << false;
        QTest::newRow("sip 5 on air") << 34 << 5 << both << 5000 << "LEDGray" << kAlarmTop << false;
        QTest::newRow("rtp 1 before 100 ms")
            << 32 << 1 << both << 100 << "LEDGray" << kIdleTop << true;
        QTest::newRow("rtp 4 mic off")
            << 32 << 4 << connect << 5000 << "LEDGray" << kIdleTop << true;
        // Among the RTP rows the reset goes with the idle background. The idle rows of the stream
        // senders further down leave the remote flags alone.
        QTest::newRow("rtp -1 idle") << 32 << -1 << 0 << 0 << "LEDGray" << kIdleTop << true;
        QTest::newRow("icecast on air, state ignored")
            << 0 << 3 << both << 0 << "LEDGreen" << kLiveTop << false;
        QTest::newRow("shoutcast on air") << 2 << 1 << both << 0 << "LEDGreen" << kLiveTop << false;
        QTest::newRow("multicast source mic off")
            << 36 << 0 << connect << 5000 << "LEDGray" << kIdleTop << false;
        QTest::newRow("srt transmitter off") << 42 << 6 << 0 << 0 << "LEDGray" << kIdleTop << false;
        QTest::newRow("srt transmitter on air")
            << 42 << 4 << both << 5000 << "LEDGreen" << kLiveTop << false;
    }
    void drawLED()
    {
        QFETCH(int, protocol);
        QFETCH(int, state);
        QFETCH(int, flags);
        QFETCH(int, connectedMs);
        QFETCH(QString, led);
        QFETCH(QColor, top);
        QFETCH(bool, reset);
        use(protocol);
        panel->setActivityFlags(flags);
        ctl->connectedTimeMs = quint64(connectedMs);
        // Any value other than 0 would do. It makes a reset visible, and an unwanted one too: rows
        // that expect no reset must still find the 7.
        ctl->receivedRemoteNibble = 7;
        emit ctl->DrawLED(state);
        // Queued: nothing before the event loop runs.
        QCOMPARE(ctl->receivedRemoteNibble, 7);
        settle();
        QCOMPARE(ui()->_LED->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(:/%1);}").arg(led));
        const auto bg = background();
        QVERIFY2(near(bg.first, top), qPrintable(bg.first.name()));
        QVERIFY2(near(bg.second, kDarkBottom), qPrintable(bg.second.name()));
        QCOMPARE(ctl->receivedRemoteNibble, reset ? 0 : 7);
        // Ranges and not exact values, since the pixel comes from a scaled picture. Green is what
        // separates red from amber: below 100 for LEDRed, above 100 for LEDAmber. For LEDGray
        // neighbouring channels may differ by less than 20.
        const QColor c = ledColour();
        if (led == QLatin1String("LEDGreen"))
            QVERIFY2(c.green() > 150 && c.red() < 120, qPrintable(c.name()));
        else if (led == QLatin1String("LEDRed"))
            QVERIFY2(c.red() > 150 && c.green() < 100, qPrintable(c.name()));
        else if (led == QLatin1String("LEDAmber"))
            QVERIFY2(c.red() > 200 && c.green() > 100 && c.blue() < 100, qPrintable(c.name()));
        else
            QVERIFY2(qAbs(c.red() - c.green()) < 20 && qAbs(c.green() - c.blue()) < 20,
                qPrintable(c.name()));
    }

    void zunoRoutingOnAudio()
    {
        ctl->kvrMode = 1;
        ctl->zunoMidi->deviceIndex = 1;
        ctl->zunoMidi->deviceName = QStringLiteral("ZUNO-DX");
        ctl->zunoMidi->routing = 0;
        panel->setActivityFlags(StudioWindow::FlagConnect | StudioWindow::FlagMic);
        // Called by name on an object of the same thread, so the slot runs at once and the routing
        // can be read without settle(). State 2 leaves the routing at 0, and state 0 right after
        // it switches it to 1.
        QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 2));
        QCOMPARE(ctl->zunoMidi->routing, 0);
        QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 0));
        QCOMPARE(ctl->zunoMidi->routing, 1);
        // The idle branch resets the remote flags, which in this mode resets the routing.
        ctl->connectedTimeMs = 0;
        // With Connect and Mic still on, state 1 would raise the alarm after 100 ms. The connected
        // time of 0 is what sends this call into the idle branch.
        QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 1));
        QCOMPARE(ctl->zunoMidi->routing, 0);
        // Outside the Zuno-DX mode audio changes no routing.
        ctl->kvrMode = 0;
        // Starts from routing 0, the value the step before left behind. The same call in mode 1
        // gave 1, so a 0 here shows that the mode decides.
        QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 0));
        QCOMPARE(ctl->zunoMidi->routing, 0);
    }

    void lightModeIdleIsPlainGrey()
    {
        // Takes effect at once, with no DrawLED call in between, and so does the switch back at
        // the end.
        panel->setDarkMode(false);
        QVERIFY(!panel->isDarkMode());
        auto bg = background();
        QVERIFY2(near(bg.first, kLightIdle), qPrintable(bg.first.name()));
        QVERIFY2(near(bg.second, kLightIdle), qPrintable(bg.second.name()));
        // Light mode changes the idle look, not the alarm: state 3 still draws red over the dark
        // bottom. Returning to -1 has to bring back the plain grey and not the dark gradient.
        QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, 3));
        bg = background();
        QVERIFY(near(bg.first, kAlarmTop));
        QVERIFY(near(bg.second, kDarkBottom));
        QMetaObject::invokeMethod(panel, "DrawLED", Q_ARG(int, -1));
        QVERIFY(near(background().first, kLightIdle));
        panel->setDarkMode(true);
        QVERIFY(near(background().first, kIdleTop));
    }

    void backgroundStyleSheet()
    {
        // The first argument is the top colour, yet it ends up in the second stop: the gradient
        // runs from y 1, the bottom, to y 0, the top. So 250, 128, 16 becomes #fa8010 at stop 0
        // and 1, 2, 3 becomes #010203 at stop 1. The QFrame#BackGround selector keeps the colour
        // off the child widgets.
        panel->showBackgroundColor(QColor(1, 2, 3), QColor(250, 128, 16));
        QCOMPARE(ui()->BackGround->styleSheet(),
            QStringLiteral("QFrame#BackGround{ background-color: qlineargradient(spread:pad, "
                           "x1:0.489, y1:1, x2:0.5, y2:0, stop:0 #fa8010, stop:1 #010203); }"));
    }

    void autoSizeFont()
    {
        // A child of the panel although it lives on the stack. It is destroyed when this function
        // ends, before cleanup() deletes the panel, and removes itself from its parent then, so it
        // is not deleted twice.
        QPushButton b(panel);
        QFont f = b.font();
        // Sized in pixels, so the start value does not depend on the screen's resolution.
        f.setPixelSize(13);
        b.setFont(f);
        b.setText(QStringLiteral("A rather long station name for the button"));
        const int advance = QFontMetrics(f).horizontalAdvance(b.text());
        // Half the width the text needs at 13 px. Plain proportion would allow 6.5 px; the
        // expected 5 px lies below that. The sheet repeats the size for the hover state, so
        // pointing at the button does not change it.
        b.resize(advance / 2, 16);
        b.show();
        AutoSizeFont(&b);
        QCOMPARE(b.styleSheet(),
            QStringLiteral("QPushButton{font: normal 5px;}QPushButton:hover{font: normal 5px;}"));
        // A text that fits drops the button's own sheet.
        b.resize(advance + 4, 16);
        // The sheet set by the first call is still on the button here, so finding it empty proves
        // that the fit removes its own earlier result.
        AutoSizeFont(&b);
        QVERIFY(b.styleSheet().isEmpty());
        // Hidden, or without text: left alone.
        b.setStyleSheet(QStringLiteral("QPushButton{color: red;}"));
        b.hide();
        AutoSizeFont(&b);
        QCOMPARE(b.styleSheet(), QStringLiteral("QPushButton{color: red;}"));
        b.show();
        b.setText(QString());
        AutoSizeFont(&b);
        QCOMPARE(b.styleSheet(), QStringLiteral("QPushButton{color: red;}"));
    }

    void fileLinesFitAgainWhenTheirWidthChanges()
    {
        // Narrows the frame that holds the file line, not the panel. The settle() after it lets
        // the new width reach PlayFile before the name is fitted to it.
        ui()->frame->resize(150, 81);
        settle();
        panel->UpdatePlayFileName(QStringLiteral("Morning jingle package"));
        settle();
        QVERIFY2(ui()->PlayFile->styleSheet().startsWith(QLatin1String("QPushButton{font: normal")),
            qPrintable(ui()->PlayFile->styleSheet()));
        // More room: the panel's own font again, without a resize of the panel.
        ui()->frame->resize(500, 81);
        settle();
        // Makes sure the line really became wider; the empty sheet checked next would otherwise
        // say little about the new fit.
        QVERIFY(ui()->PlayFile->width() > 300);
        QVERIFY(ui()->PlayFile->styleSheet().isEmpty());
    }

    // The file is stored and readable, so the folder that was never set is the one reason left for
    // nothing being loaded. This works because init() builds a new panel, which knows no folder
    // from earlier tests.
    void updatePlayRecFileNeedsAFolder()
    {
        const QString wav = dir.filePath(QStringLiteral("bed.wav"));
        QVERIFY(writeWav(wav, 48000));
        settings().setValue(QStringLiteral("Files/Play"), wav);
        panel->UpdatePlayRecFile();
        QVERIFY(ctl->playFileName.isEmpty());
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("Play from... press me"));
    }

    // The marker "-" leaves the key out, while "" stores an empty value. Both must lead to the
    // same defaults, "Recording" and "%b_%n". A play file that is gone must not stop the record
    // side from being set up.
    void updatePlayRecFile_data()
    {
        QTest::addColumn<bool>("playExists");
        QTest::addColumn<QString>("record"); // "Files/Record"; "-" for none stored
        QTest::addColumn<QString>("format"); // "Files/RecordFormat"; "-" for none stored
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("usedFormat");
        QTest::newRow("stored values") << true << "Show"
                                       << "%b-%n"
                                       << "Show"
                                       << "%b-%n";
        QTest::newRow("nothing stored") << true << "-"
                                        << "-"
                                        << "Recording"
                                        << "%b_%n";
        QTest::newRow("empty values") << true << ""
                                      << ""
                                      << "Recording"
                                      << "%b_%n";
        QTest::newRow("play file gone") << false << "Take"
                                        << "%b_%n"
                                        << "Take"
                                        << "%b_%n";
    }
    void updatePlayRecFile()
    {
        QFETCH(bool, playExists);
        QFETCH(QString, record);
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(QString, usedFormat);
        const QString folder = dir.filePath(QStringLiteral("rec"));
        // The first folder a panel gets is only remembered and created, as recordingFolder()
        // shows. Nothing is read from the settings yet, which is why they can be filled in below,
        // before UpdatePlayRecFile() loads them.
        panel->SetDefaultRecordingFolder(folder);
        QVERIFY(QDir(folder).exists());
        const QString wav = dir.filePath(QStringLiteral("bed.wav"));
        QVERIFY(writeWav(wav, 48000 * 2));
        const QString play = playExists ? wav : dir.filePath(QStringLiteral("gone.wav"));
        settings().setValue(QStringLiteral("Files/Play"), play);
        if (record != QLatin1String("-"))
            settings().setValue(QStringLiteral("Files/Record"), record);
        if (format != QLatin1String("-"))
            settings().setValue(QStringLiteral("Files/RecordFormat"), format);
        settings().setValue(QStringLiteral("Files/RecordNr"), 7);
        panel->UpdatePlayRecFile();
        if (playExists) {
            QCOMPARE(ctl->playFileName, wav);
            // The line shows the file's base name, without folder and suffix: bed.wav becomes
            // "bed".
            QCOMPARE(ui()->PlayFile->text(), QStringLiteral("bed"));
            // The comparison alone would also pass with both texts empty, hence the second check.
            QCOMPARE(ui()->playcounter->text(), ctl->playTimeText());
            QVERIFY(!ui()->playcounter->text().isEmpty());
        } else {
            QVERIFY(ctl->playFileName.isEmpty());
            QCOMPARE(ui()->PlayFile->text(), QStringLiteral("Play from... press me"));
        }
        QCOMPARE(ctl->recordFolder, folder);
        QCOMPARE(ctl->recordName, name);
        QCOMPARE(ctl->recordTemplate, usedFormat);
        QCOMPARE(panel->recordNameTemplate(), usedFormat);
        QCOMPARE(ui()->RecordFile->text(), ctl->recordNameTemplateText());
        QCOMPARE(ui()->recordcounter->text(), QStringLiteral("0:00"));
    }

    // The play picture depends on the file count, plain up to 1 and the playlist one from 2, and
    // on FlagPlay for its lit form. Recording without the microphone lights nothing and leaves the
    // menus enabled; playing, Connect or Mic each disable them.
    void displayIndicators_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("menus");
        const int P = StudioWindow::FlagPlay, R = StudioWindow::FlagRecord,
                  C = StudioWindow::FlagConnect, M = StudioWindow::FlagMic;
        QTest::newRow("idle") << 0 << 1 << "DisplayPlayOff"
                              << "DisplayRecordOff" << true;
        QTest::newRow("idle list") << 0 << 3 << "DisplayPlaylistOff"
                                   << "DisplayRecordOff" << true;
        QTest::newRow("playing") << P << 1 << "DisplayPlay"
                                 << "DisplayRecordOff" << false;
        QTest::newRow("playing list") << P << 2 << "DisplayPlaylist"
                                      << "DisplayRecordOff" << false;
        QTest::newRow("recording, mic off") << R << 0 << "DisplayPlayOff"
                                            << "DisplayRecordOff" << true;
        QTest::newRow("recording on air") << (R | M | C) << 0 << "DisplayPlayOff"
                                          << "DisplayRecord" << false;
        QTest::newRow("connected") << C << 0 << "DisplayPlayOff"
                                   << "DisplayRecordOff" << false;
        QTest::newRow("mic") << M << 0 << "DisplayPlayOff"
                             << "DisplayRecordOff" << false;
    }
    void displayIndicators()
    {
        QFETCH(int, flags);
        QFETCH(int, files);
        QFETCH(QString, play);
        QFETCH(QString, record);
        QFETCH(bool, menus);
        ctl->playListCount = files;
        panel->setActivityFlags(flags);
        // Created after the flags are set, so it counts what CheckDisplayIndicators() itself
        // emits: exactly one EnableMenu.
        QSignalSpy menu(panel, &StudioWindow::EnableMenu);
        // A placeholder that must be gone afterwards, because CheckDisplayIndicators() also
        // rewrites the connection line.
        ui()->ConnectionInfo->setText(QStringLiteral("stale"));
        panel->CheckDisplayIndicators();
        QCOMPARE(ui()->DisplayPlay->styleSheet(),
            QStringLiteral("QPushButton{image: url(:/%1);}").arg(play));
        QCOMPARE(ui()->DisplayRecord->styleSheet(),
            QStringLiteral("QPushButton{image: url(:/%1);}").arg(record));
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.first().at(0).toBool(), menus);
        QCOMPARE(ui()->ConnectionInfo->text(), ctl->getConnectionInfo());
        ctl->playListCount = 0;
    }

    void fileLineTexts()
    {
        panel->UpdatePlayFileName(QStringLiteral("jingle"));
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("jingle"));
        // A sheet planted by hand to make the new fit visible: "jingle" fits at the normal size,
        // so fitting again has to remove it.
        ui()->PlayFile->setStyleSheet(QStringLiteral("QPushButton{font: normal 3px;}"));
        // An empty name keeps the text but fits the font again.
        panel->UpdatePlayFileName(QString());
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("jingle"));
        QVERIFY(ui()->PlayFile->styleSheet().isEmpty());
        panel->UpdateRecFileName(QString());
        QCOMPARE(ui()->RecordFile->text(), QStringLiteral("Record to... press me"));
        panel->UpdateRecFileName(QStringLiteral("Show_(012)"));
        QCOMPARE(ui()->RecordFile->text(), QStringLiteral("Show_(012)"));
        // The two station calls write to different places: the name goes to the Station button,
        // the text to the ConnectionInfo line below it.
        panel->UpdateStationName(QStringLiteral("Radio One"));
        QCOMPARE(ui()->Station->text(), QStringLiteral("Radio One"));
        panel->UpdateStationText(QStringLiteral("SIP: registered Ok"));
        QCOMPARE(ui()->ConnectionInfo->text(), QStringLiteral("SIP: registered Ok"));
    }

    // With five texts the first, third and fifth go to out, label and in; the second and fourth
    // are not shown by these labels. A closing "MA" is taken off before counting and turns the
    // microphone picture to "Trying", so six texts with it behave like five, and "MA" alone like
    // an empty list.
    void statusLabels_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("labels"); // out, label, in
        QTest::addColumn<QString>("mic");
        QTest::newRow("five") << QStringList { "a", "b", "c", "d", "e" }
                              << QStringList { "a", "c", "e" } << "Off";
        QTest::newRow("six with marker") << QStringList { "a", "b", "c", "d", "e", "MA" }
                                         << QStringList { "a", "c", "e" } << "Trying";
        // A single text replaces the middle label and leaves the outer two as they were, while
        // three texts clear all the labels.
        QTest::newRow("one") << QStringList { "x" } << QStringList { "o", "x", "i" } << "Off";
        QTest::newRow("three clear")
            << QStringList { "a", "b", "c" } << QStringList { "", "", "" } << "Off";
        QTest::newRow("marker only clears")
            << QStringList { "MA" } << QStringList { "", "", "" } << "Trying";
    }
    void statusLabels()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, labels);
        QFETCH(QString, mic);
        // Known start values, so a label that was left alone ("o", "i") can be told from one that
        // was cleared.
        ui()->status_out->setText(QStringLiteral("o"));
        ui()->status_label->setText(QStringLiteral("l"));
        ui()->status_in->setText(QStringLiteral("i"));
        emit ctl->UpdateStatusLabel(texts);
        settle();
        QCOMPARE(ui()->status_out->text(), labels.at(0));
        QCOMPARE(ui()->status_label->text(), labels.at(1));
        QCOMPARE(ui()->status_in->text(), labels.at(2));
        QCOMPARE(ui()->MicButton->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(theme:MicButton%1);}").arg(mic));
    }

    void showingWhileActiveChangesNothing()
    {
        mainWindow->hide();
        // Recording alone counts as active here, even though displayIndicators() shows that it
        // leaves the menus enabled.
        panel->setActivityFlags(StudioWindow::FlagRecord);
        ui()->ConnectionInfo->setText(QStringLiteral("kept"));
        // Emptied so that any refresh of the indicators would show up as a new sheet.
        ui()->DisplayPlay->setStyleSheet(QString());
        mainWindow->show();
        settle();
        QCOMPARE(ui()->ConnectionInfo->text(), QStringLiteral("kept"));
        QVERIFY(ui()->DisplayPlay->styleSheet().isEmpty());
        // Idle: the names and indicators are shown again.
        mainWindow->hide();
        panel->setActivityFlags(0);
        // Stored after the panel was built, so the checked Info button below shows that the
        // setting is read when the panel is shown.
        settings().setValue(QStringLiteral("Geometry/InfoWindowV"), true);
        mainWindow->show();
        settle();
        QCOMPARE(ui()->Station->text(), ctl->getConnectionName());
        QCOMPARE(ui()->DisplayPlay->styleSheet(),
            QStringLiteral("QPushButton{image: url(:/DisplayPlayOff);}"));
        QVERIFY(ui()->Info->isChecked());
        QCOMPARE(ui()->pushPhoneUI->styleSheet(),
            QStringLiteral("QPushButton{image: url(themepui:BackToDialpadIcon);} "));
    }

    void qualityDisplayFillsTheSquare()
    {
        panel->resize(430, 210);
        panel->newsize(QRect());
        // The square is as large as the height or the width right of x 240 allows, less 10 px.
        // With a background of 430 by 210 that is min(210, 190) - 10 = 180, the size given in the
        // form. The empty QRect passed to newsize() plays no part in the result.
        const int side = qMin(ui()->BackGround->height(), ui()->BackGround->width() - 240) - 10;
        QCOMPARE(ui()->qualityEye->size(), QSize(side, side));
        // Narrower than 251 px: no area.
        mainWindow->resize(245, 210);
        // Qt does not let a widget become smaller than its minimum, so the minimum is set below
        // the 245 px asked for next. At that width the formula gives 245 - 240 - 10 = -5, and 251
        // px is the first width that leaves 1 px.
        panel->setMinimumWidth(240);
        panel->resize(245, 210);
        panel->newsize(QRect());
        QVERIFY(ui()->qualityEye->width() <= 0 || ui()->qualityEye->height() <= 0);
    }

    void phoneButtonAndDialPad()
    {
        use(34);
        panel->setEnablePhoneUI(1);
        QVERIFY(!ui()->pushPhoneUI->isHidden());
        panel->setEnablePhoneUI(0);
        // Up to here the button followed setEnablePhoneUI() alone. The station's wish for a pad
        // shows it again below, even though the last call switched it off.
        QVERIFY(ui()->pushPhoneUI->isHidden());
        // A station that asks for the pad: it opens as soon as Connect is on.
        panel->setStationDialpad(true);
        QVERIFY(!ui()->pushPhoneUI->isHidden());
        QVERIFY(!panel->dialPad());
        // The pad is built on demand: dialPad() was still null with the button showing, and
        // checkPhoneUI() creates and opens it once Connect is on.
        panel->setActivityFlags(StudioWindow::FlagConnect);
        panel->checkPhoneUI();
        QVERIFY(panel->dialPad());
        QVERIFY(panel->dialPad()->isVisible());
        QVERIFY(panel->dialInput()->isVisible());
        QVERIFY(ui()->pushPhoneUI->isChecked());
        QVERIFY(ui()->ConnectButton->isChecked());
        // The pad is a frameless window belonging to the main window, whereas the number field is
        // a child of the panel's background and so shares Station's coordinates.
        QCOMPARE(panel->dialPad()->parentWidget(), mainWindow.get());
        QVERIFY(panel->dialPad()->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(panel->dialInput()->parentWidget(), ui()->BackGround);
        // The number field covers the station button.
        const int f = ui()->Station->height() / 10;
        // Station is 16 px high in the form, so f is 16 / 10 = 1 and the field moves from (28, 2)
        // to (27, 0).
        QCOMPARE(panel->dialInput()->pos(), ui()->Station->pos() - QPoint(f, 2 * f));
        QCOMPARE(panel->dialInput()->width(), ui()->Station->width());
        // Connect off closes it and unchecks the phone button.
        panel->setActivityFlags(0);
        panel->CheckDisplayIndicators();
        // Closing hides the pad and the field but does not delete them; the pointers are still
        // used here.
        QVERIFY(!panel->dialPad()->isVisible());
        QVERIFY(!panel->dialInput()->isVisible());
        QVERIFY(!ui()->pushPhoneUI->isChecked());
    }

    void dialPadPlacement()
    {
        mainWindow->setGeometry(100, 50, 430, 580);
        panel->setStationDialpad(true);
        panel->setActivityFlags(StudioWindow::FlagConnect);
        // The area is given before checkPhoneUI() opens the pad. The second call further down
        // moves a pad that is already open.
        panel->moveDailPad(QRect(0, 0, 1920, 1080));
        panel->checkPhoneUI();
        QVERIFY(panel->dialPad());
        const int h = mainWindow->frameGeometry().height();
        // Multiplies before dividing, so the integer arithmetic keeps the 180 to 290 ratio. A
        // frame height of 580 gives 580 * 180 / 290 = 360. The height includes the window frame,
        // while the x positions below are taken from the geometry without it.
        const int w = h * 180 / 290;
        QCOMPARE(panel->dialPad()->size(), QSize(w, h));
        // QRect::right() is left + width - 1, here 100 + 430 - 1 = 529, so the pad starts at 533.
        QCOMPARE(panel->dialPad()->x(), mainWindow->geometry().right() + 4);
        // Too little room on the right: it goes to the left.
        panel->moveDailPad(QRect(0, 0, mainWindow->geometry().right() + w, 1080));
        // With a pad width of 360 the area ends at 889, but a pad starting at 533 would need 893.
        // It goes to 100 - 360 - 4 = -264, so the left position is not held back by the area's own
        // left edge at 0.
        QCOMPARE(panel->dialPad()->x(), mainWindow->geometry().left() - w - 4);
        QVERIFY(panel->dialPad()->styleSheet().contains(QStringLiteral("font: %1px;").arg(h / 12)));
    }
};

// Supplies main() with the application object that the widgets need. The class is declared in this
// source file, so the generated moc code has to be included after it for its meta-object to be
// defined.
QTEST_MAIN(TstStudioWindow)
#include "tst_studiowindow.moc"
