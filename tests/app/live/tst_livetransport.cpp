// The live panel's transport buttons over a real controller with the stand-in engine: the
// Button Guard question, Mic and Connect with their failures, the status poll, listening mode,
// play-out started from the player, refused play starts, keyboard commands, the close question,
// input mute with and without the partner interface, and Mic with pre-listen.
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/live/studiowindow.h"
#include "foundation/timerthread.h"
#include "foundation/ui/messagebox.h"
#include "livefixture.h"
#include "panelprobe.h"
#include "tests/app/controller/fakemidisystem.h"
#include "ui_studiowindow.h"

using namespace livetest;

namespace {

// The values double as indexes into the flags[] names of buttonGuard_data(), which loops from
// NoFlag to ReceiveOnlyFlag. A new value therefore needs a name at the same position, and the
// loop's end must still be the last value.
enum LiveFlag { NoFlag, MicFlag, PlayFlag, ServerFlag, ReceiveOnlyFlag };

} // namespace

// Each test, and each data row, runs between init() and cleanup(), which build and destroy the
// controller, the window and the box watcher. The directory, the log and the hook from
// initTestCase() live across all tests, so what a test changes there is seen by the next one
// unless init() sets it back.
class TstLiveTransport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // Filled by makeController() in init(). Tests set failNext on it to make the next Mic start
    // fail.
    PassiveBackend *backend = nullptr;
    // NewProfile() gets the address of this member, so it stays at one place for as long as the
    // controller exists.
    StationProfile profile {};
    std::unique_ptr<QWidget> mainWindow;
    // Filled by showPanel() and gone with mainWindow; cleanup() sets it to null right after the
    // window is destroyed.
    StudioWindow *panel = nullptr;
    std::unique_ptr<BoxWatcher> boxes;
    // Texts that arrive through the messageHistory hook. A test compares it with the boxes seen to
    // prove that an error was also marked for the history.
    QStringList history;

    Ui::StudioWindow *ui() const { return panel->form(); }
    // Picks the poll timer by its precise timer type, not by name, and returns the first match. A
    // second precise timer under the panel would make the result ambiguous. Without a match it
    // returns null, which callers must not dereference.
    QTimer *statusTimer() const
    {
        for (QTimer *t : panel->findChildren<QTimer *>())
            if (t->timerType() == Qt::PreciseTimer)
                return t;
        return nullptr;
    }
    // Calls a panel slot by name, so the slot must take exactly one qint64. The direct connection
    // means the slot has finished when this returns. A failing QVERIFY leaves only this helper,
    // and the calling test runs on.
    void invoke(const char *slot, qint64 ms)
    {
        QVERIFY(QMetaObject::invokeMethod(panel, slot, Qt::DirectConnection, Q_ARG(qint64, ms)));
    }
    // The controller goes into listening mode when the connect reports code 2.
    void adoptListeningModeWhenConnecting()
    {
        // The direct connection sets serverMode before the controller's emit returns, so the rest
        // of the connect already sees listening mode. The connection ends when cleanup() destroys
        // the controller and does not reach the next test.
        connect(
            ctl.get(), &CLiveLib::UpdateCall, this,
            [this](const QString &, int code) {
                if (code == 2)
                    ctl->serverMode = true;
            },
            Qt::DirectConnection);
    }
    // Tests such as buttonGuard() write these controller fields by hand with nothing really
    // running. They go back to idle before the window is torn down.
    void clearLiveState()
    {
        ctl->connectState = 0;
        ctl->micOn = false;
        ctl->playOn = false;
        ctl->serverMode = false;
        ctl->receiveOnly = false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        // The main window records marked boxes in the panel's history.
        desktopHooks().messageHistory = [this](QMessageBox *box) { history << box->text(); };
    }
    void init()
    {
        settings().clear();
        history.clear();
        // failedConnect() changes this in the shared log, and without the reset later connects
        // would fail too.
        log.connectResult = 0;
        ctl = makeController(log, &backend);
        profile = station(32);
        // The profile is set before the panel is shown, so the panel starts with a station already
        // in place.
        ctl->NewProfile(&profile);
        QVERIFY(showPanel(mainWindow, panel));
        boxes = std::make_unique<BoxWatcher>();
    }
    // The order matters: the window and its panel work on the controller, so they go first and the
    // controller last.
    void cleanup()
    {
        boxes.reset();
        clearLiveState();
        mainWindow.reset();
        panel = nullptr;
        ctl.reset();
    }

    // Builds the full cross product of 2 states, 5 flags, guard, comp3 and 2 buttons, which is 80
    // rows. Twelve of them expect the question.
    void buttonGuard_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("guard");
        QTest::addColumn<bool>("comp3");
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("asks");
        const char *flags[] = { "none", "mic", "play", "server", "receive-only" };
        for (int state : { 9, 10 })
            for (int flag = NoFlag; flag <= ReceiveOnlyFlag; ++flag)
                for (bool guard : { false, true })
                    for (bool comp3 : { false, true })
                        for (int which : { Mic, Connect }) {
                            // The question needs a state of at least 10, one live flag and the
                            // guard. The comp3 exemption covers Mic only: with state 10, play and
                            // guard on, comp3 on, releasing Mic does not ask but releasing Connect
                            // does. State 9 lies just under the limit and never asks.
                            const bool asks = state >= 10 && flag != NoFlag && guard
                                && !(which == Mic && comp3);
                            QTest::addRow("state %d, %s, guard %d, comp3 %d, %s", state,
                                flags[flag], int(guard), int(comp3),
                                which == Mic ? "Mic" : "Connect")
                                << state << flag << guard << comp3 << which << asks;
                        }
    }
    void buttonGuard()
    {
        QFETCH(int, state);
        QFETCH(int, flag);
        QFETCH(bool, guard);
        QFETCH(bool, comp3);
        QFETCH(int, which);
        QFETCH(bool, asks);
        QPushButton *b = which == Mic ? ui()->MicButton : ui()->ConnectButton;
        {
            // Checks the button without running its handler, so nothing is started and the release
            // further down is the first toggle the panel sees.
            const QSignalBlocker block(b);
            b->setChecked(true);
        }
        // A marker style: if it is still there afterwards, the handler did not restyle the button.
        b->setStyleSheet(kPre);
        // Set by hand because the blocked check above did not run the handler that would set it.
        panel->setActivityFlags(which);
        panel->setButtonGuard(guard);
        panel->setMicGuardExempt(comp3);
        ctl->connectState = state;
        // At most one of the four is true in a row, which shows that each is enough on its own to
        // raise the question.
        ctl->micOn = flag == MicFlag;
        ctl->playOn = flag == PlayFlag;
        ctl->serverMode = flag == ServerFlag;
        ctl->receiveOnly = flag == ReceiveOnlyFlag;

        // Queued in every row, also where no question is expected; there the count of 0 is what
        // matters.
        boxes->answers = { QMessageBox::No };
        b->setChecked(false); // the operator's press
        QCOMPARE(boxes->questions(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(boxes->boxes.first().title, QStringLiteral("Button Guard"));
            QCOMPARE(boxes->boxes.first().text,
                QStringLiteral("This will stop the Live Stream.\n\nDisconnect ?"));
            // No: the button stays on and its handler (the only caller of the controller's
            // switch) did not run.
            QVERIFY(b->isChecked());
            QCOMPARE(b->styleSheet(), kPre);
            QCOMPARE(panel->activityFlags(), which);
        } else {
            // Without a question the release goes straight through: the style changes and the
            // button's bit, the only one set, is cleared.
            QVERIFY(!b->isChecked());
            QCOMPARE(b->styleSheet(),
                look(which == Mic ? QStringLiteral("MicButtonOff")
                                  : QStringLiteral("ConnectButtonOff")));
            QCOMPARE(panel->activityFlags(), 0);
        }
        // Neither the question nor its answer changes the guard setting.
        QCOMPARE(panel->isButtonGuard(), guard);
    }

    void guardYesSwitchesOff()
    {
        ui()->ConnectButton->setChecked(true);
        QVERIFY(panel->activityFlags() & Connect);
        // The guard, state 10 and play-out are set after Connect is on, so the release below meets
        // every condition for the question.
        panel->setButtonGuard(true);
        ctl->connectState = 10;
        ctl->playOn = true;
        boxes->answers = { QMessageBox::Yes };
        // The box is answered inside this call, so the checks below can follow without waiting.
        ui()->ConnectButton->setChecked(false);
        QCOMPARE(boxes->questions(), 1);
        QVERIFY(!ui()->ConnectButton->isChecked());
        QCOMPARE(panel->activityFlags(), 0);
        QVERIFY(!statusTimer()->isActive());
    }

    // All conditions of the guard are met on purpose. The failed start makes the panel switch Mic
    // off again, and that switch must not be taken for an operator's press that needs a question.
    void failedMicShowsItsErrorAndNeverAsks()
    {
        panel->setButtonGuard(true);
        ctl->connectState = 10;
        ctl->playOn = true;
        backend->failNext = true;
        // The failure is handled within this call: when it returns, the button is already off and
        // the box has been shown.
        ui()->MicButton->setChecked(true);
        QCOMPARE(boxes->questions(), 0);
        QVERIFY(!ui()->MicButton->isChecked());
        QCOMPARE(panel->activityFlags() & Mic, 0);
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes.first().title, QStringLiteral("Mic error"));
        QCOMPARE(boxes->boxes.first().icon, int(QMessageBox::Critical));
        QVERIFY(!boxes->boxes.first().text.isEmpty());
        // The same text must reach the history, so the error box has to be a marked one.
        QCOMPARE(history, QStringList { boxes->boxes.first().text });
        QCOMPARE(ui()->MicButton->styleSheet(), look(QStringLiteral("MicButtonOff")));
    }

    // Both results undo the press, but only -1 is reported. With -22 there is neither a box nor a
    // history entry.
    void failedConnect_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("shown");
        QTest::newRow("engine refuses") << -1 << true;
        QTest::newRow("silent") << -22 << false;
    }
    void failedConnect()
    {
        QFETCH(int, result);
        QFETCH(bool, shown);
        panel->setButtonGuard(true);
        // A stream protocol that the engine connects by itself.
        profile = station(1);
        ctl->NewProfile(&profile);
        log.connectResult = result;
        QSignalSpy lastUsed(panel, &StudioWindow::UpdateLastUsed);
        ui()->ConnectButton->setChecked(true);
        QVERIFY(!ui()->ConnectButton->isChecked());
        QCOMPARE(panel->activityFlags(), 0);
        // A station counts as last used only after a connect that worked;
        // connectRunsTheStatusPoll() checks the other side with a count of 1.
        QCOMPARE(lastUsed.count(), 0);
        QVERIFY(!statusTimer()->isActive());
        QCOMPARE(boxes->questions(), 0);
        if (shown) {
            QCOMPARE(boxes->boxes.size(), 1);
            QCOMPARE(boxes->boxes.first().title, QStringLiteral("Connect error"));
            QCOMPARE(boxes->boxes.first().text, QStringLiteral("Connect error: -1"));
            QCOMPARE(history, QStringList { boxes->boxes.first().text });
        } else {
            QVERIFY(boxes->boxes.isEmpty());
            QVERIFY(history.isEmpty());
        }
    }

    void connectRunsTheStatusPoll()
    {
        QSignalSpy lastUsed(panel, &StudioWindow::UpdateLastUsed);
        ui()->ConnectButton->setChecked(true);
        QCOMPARE(panel->activityFlags(), Connect);
        QCOMPARE(lastUsed.count(), 1);
        // The pointer is kept so that the same timer can be checked again after Connect goes off,
        // when it must have stopped.
        QTimer *t = statusTimer();
        QVERIFY(t);
        QVERIFY(t->isActive());
        QCOMPARE(t->interval(), 100);
        // The controller must be told the same interval as the panel's timer runs at; the two
        // values have to change together.
        QCOMPARE(ctl->pollIntervalMs, 100);
        ui()->ConnectButton->setChecked(false);
        QVERIFY(!t->isActive());
        QCOMPARE(panel->activityFlags(), 0);
        // After the disconnect the station label shows the connection name again.
        QCOMPARE(ui()->Station->text(), ctl->getConnectionName());
        QCOMPARE(ui()->ConnectButton->styleSheet(), look(QStringLiteral("ConnectButtonOff")));
    }

    void micOnAndOffThroughTheController()
    {
        ui()->ConnectButton->setChecked(true);
        ui()->MicButton->setChecked(true);
        QVERIFY(ctl->micOn);
        QCOMPARE(panel->activityFlags(), Connect | Mic);
        QVERIFY(boxes->boxes.isEmpty());
        ui()->MicButton->setChecked(false);
        QVERIFY(!ctl->micOn);
        // Mic off clears its own bit only, and the connection stays up.
        QCOMPARE(panel->activityFlags(), Connect);
        QCOMPARE(ui()->MicButton->styleSheet(), look(QStringLiteral("MicButtonOff")));
        QCOMPARE(ui()->ConnectionInfo->text(), ctl->getConnectionInfo());
    }

    void listeningModeHidesMic()
    {
        // Shown explicitly first, so that a hidden button further down can only come from the
        // connect.
        ui()->MicButton->show();
        {
            // Checked with signals blocked, so no Mic start runs; the test is about the connect
            // clearing a checked button, not about stopping Mic.
            const QSignalBlocker block(ui()->MicButton);
            ui()->MicButton->setChecked(true);
        }
        // The controller adopts listening mode while it connects.
        adoptListeningModeWhenConnecting();
        ui()->ConnectButton->setChecked(true);
        QVERIFY(ctl->serverMode);
        QVERIFY(ui()->MicButton->isHidden());
        QVERIFY(!ui()->MicButton->isChecked());
        // The Mic key still works while the button is hidden.
        QSignalSpy mic(ui()->MicButton, &QPushButton::toggled);
        QCOMPARE(panel->KeyCmdEvent(KeyCmd::Mic, nullptr), 1);
        // Looks for a switch to on and does not count toggles, so it holds even if the button is
        // switched back.
        QVERIFY(mic.contains(QVariantList { true }));
        ui()->MicButton->setChecked(false);
        // Connect off shows the Mic button again.
        ui()->ConnectButton->setChecked(false);
        QVERIFY(!ui()->MicButton->isHidden());
        QVERIFY(!ui()->MicButton->isChecked());
    }

    void playFromThePlayerLeavesTheButtonUnchecked()
    {
        const QString wav = dir.filePath(QStringLiteral("bed.wav"));
        QVERIFY(writeWav(wav, 48000 * 5));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        QSignalSpy stop(panel, &StudioWindow::StopEditPlay);
        QSignalSpy disable(panel, &StudioWindow::DisableEditWindow);
        // A start from the player leaves the button unchecked, while the activity bit and the stop
        // look tell that play-out runs. Button state and play state therefore differ here, and
        // code must not read one from the other.
        invoke("StartPlay", 0);
        QVERIFY(!ui()->PlayButton->isChecked());
        QCOMPARE(panel->activityFlags(), Play);
        QVERIFY(ctl->playOn);
        QCOMPARE(ui()->PlayButton->styleSheet(), look(QStringLiteral("PlayButtonStop")));
        // A player start leaves the edit window alone; a start with the button, as in
        // playButtonStartsAndStops(), sends this signal once.
        QCOMPARE(disable.count(), 0);
        // Play/Stop checks the button, whose handler sees play-out on and stops it.
        QCOMPARE(panel->KeyCmdEvent(KeyCmd::PlayStop, nullptr), 1);
        QVERIFY(!ui()->PlayButton->isChecked());
        QCOMPARE(panel->activityFlags(), 0);
        QVERIFY(!ctl->playOn);
        QCOMPARE(stop.count(), 1);
        QCOMPARE(ui()->PlayButton->styleSheet(), look(QStringLiteral("PlayButtonOff")));
        // The Stop key does nothing while nothing plays.
        QSignalSpy play(ui()->PlayButton, &QPushButton::toggled);
        // The result 1 means that the key is known, not that it changed something.
        QCOMPARE(panel->KeyCmdEvent(KeyCmd::Stop, nullptr), 1);
        QVERIFY(play.isEmpty());
    }

    void playButtonStartsAndStops()
    {
        const QString wav = dir.filePath(QStringLiteral("bed.wav"));
        QVERIFY(writeWav(wav, 48000 * 5));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        QSignalSpy stop(panel, &StudioWindow::StopEditPlay);
        QSignalSpy disable(panel, &StudioWindow::DisableEditWindow);
        ui()->PlayButton->setChecked(true);
        QVERIFY(ctl->playOn);
        QCOMPARE(panel->activityFlags(), Play);
        QCOMPARE(disable.count(), 1);
        // The same slot that the controller's end-of-play signal reaches in playOutEndsByItself().
        // It must uncheck the button and report the stop once, although unchecking runs the
        // button's handler as well.
        QVERIFY(QMetaObject::invokeMethod(panel, "StopPlay", Qt::DirectConnection));
        QVERIFY(!ui()->PlayButton->isChecked());
        QVERIFY(!ctl->playOn);
        QCOMPARE(stop.count(), 1);
    }

    void playOutEndsByItself()
    {
        const QString wav = dir.filePath(QStringLiteral("short.wav"));
        QVERIFY(writeWav(wav, 48000));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        log.playBlocks = 4;
        // As the main window wires it.
        connect(ctl.get(), SIGNAL(StopPlay()), panel, SLOT(StopPlay()), Qt::QueuedConnection);
        auto *play = panel->findChild<TimerThread *>(QStringLiteral("playTimer"));
        QVERIFY(play);
        QSignalSpy stop(panel, &StudioWindow::StopEditPlay);
        ui()->PlayButton->setChecked(true);
        QCOMPARE(panel->activityFlags(), Play);
        QVERIFY(play->isRunning());
        // The interval is read through load() because the running thread changes it as well.
        QCOMPARE(play->interval.load(), 50);
        // The tick that finds the end sets the interval to 0 and the thread's loop ends.
        QTRY_VERIFY_WITH_TIMEOUT(!play->isRunning(), 10000);
        QCOMPARE(play->interval.load(), 0);
        // The thread can be finished while the queued StopPlay() still waits, so this check keeps
        // the event loop running until the signal arrives.
        QTRY_COMPARE(stop.count(), 1);
        QVERIFY(!ui()->PlayButton->isChecked());
        QCOMPARE(panel->activityFlags(), 0);
        QCOMPARE(ui()->PlayButton->styleSheet(), look(QStringLiteral("PlayButtonOff")));
    }

    void recordOnAndOff()
    {
        QVERIFY(ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%i_%n"))
            == 0);
        ui()->ConnectButton->setChecked(true);
        QVERIFY(QMetaObject::invokeMethod(panel, "UpdateCall", Qt::DirectConnection,
            Q_ARG(QString, QStringLiteral("sip:kim@example.org")), Q_ARG(int, 4)));
        ui()->RecordButton->setChecked(true);
        QVERIFY(ctl->recordOn);
        // The caller goes into the record name.
        QCOMPARE(ctl->recordName, QStringLiteral("kim"));
        QCOMPARE(panel->activityFlags(), Connect | Record);
        QCOMPARE(ui()->RecordButton->styleSheet(), look(QStringLiteral("RecordButtonOn")));
        ui()->RecordButton->setChecked(false);
        QVERIFY(!ctl->recordOn);
        QCOMPARE(panel->activityFlags(), Connect);
        QCOMPARE(ui()->RecordButton->styleSheet(), look(QStringLiteral("RecordButtonOff")));
        // The chosen record name is back in place of the caller.
        QCOMPARE(ctl->recordName, QStringLiteral("Recording"));
    }

    // Three ways to start play-out that must all end in the same state when the controller
    // refuses.
    void refusedPlayStartReportsTheStop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("player") << "StartPlay";
        QTest::newRow("editor") << "StartEditPlay";
        QTest::newRow("button") << "button";
    }
    void refusedPlayStartReportsTheStop()
    {
        QFETCH(QString, how);
        // No play file: the controller refuses.
        QSignalSpy stop(panel, &StudioWindow::StopEditPlay);
        QSignalSpy disable(panel, &StudioWindow::DisableEditWindow);
        // The button row is no slot name and goes through the toggle handler instead. In the other
        // branch the temporary Latin-1 string lives until the call has returned, so its pointer
        // stays valid.
        if (how == QLatin1String("button"))
            ui()->PlayButton->setChecked(true);
        else
            invoke(how.toLatin1().constData(), 0);
        QCOMPARE(stop.count(), 1);
        QCOMPARE(disable.count(), 0);
        QVERIFY(!ui()->PlayButton->isChecked());
        QCOMPARE(panel->activityFlags(), 0);
    }

    void keyCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("result");
        // Commands 3 to 7 count as handled and return 1; the numbers around them and 99 return 0.
        for (int c = 0; c <= 20; ++c)
            QTest::addRow("%d", c) << c << ((c >= 3 && c <= 7) ? 1 : 0);
        QTest::newRow("unknown") << 99 << 0;
    }
    void keyCommands()
    {
        QFETCH(int, command);
        QFETCH(int, result);
        // Hidden buttons: only the Mic key may toggle, so the others change nothing here.
        for (QPushButton *b : { ui()->PlayButton, ui()->ConnectButton, ui()->RecordButton })
            b->hide();
        QSignalSpy mic(ui()->MicButton, &QPushButton::toggled);
        QSignalSpy play(ui()->PlayButton, &QPushButton::toggled);
        QSignalSpy connectSpy(ui()->ConnectButton, &QPushButton::toggled);
        QSignalSpy record(ui()->RecordButton, &QPushButton::toggled);
        QCOMPARE(panel->KeyCmdEvent(static_cast<KeyCmd>(command), nullptr), result);
        // Command 5 is the one that toggles Mic. The other handled commands still return 1 here,
        // although their buttons are hidden and do not move.
        QCOMPARE(mic.isEmpty(), command != 5);
        QVERIFY(play.isEmpty());
        QVERIFY(connectSpy.isEmpty());
        QVERIFY(record.isEmpty());
    }

    // The counterpart of keyCommands(): with the buttons left as the panel shows them, the keys do
    // toggle them.
    void keysToggleShownButtons()
    {
        QSignalSpy connectSpy(ui()->ConnectButton, &QPushButton::toggled);
        QSignalSpy record(ui()->RecordButton, &QPushButton::toggled);
        QCOMPARE(panel->KeyCmdEvent(KeyCmd::Connect, nullptr), 1);
        QVERIFY(ui()->ConnectButton->isChecked());
        QCOMPARE(connectSpy.count(), 1);
        QCOMPARE(panel->KeyCmdEvent(KeyCmd::Record, nullptr), 1);
        // No record file is chosen in this test, so it only asks that the key switched the button
        // on, not that recording stays on.
        QVERIFY(record.contains(QVariantList { true }));
    }

    // One activity bit is enough to ask, and the answer then decides. With no bit set the panel
    // closes at once, and the queued No goes unused.
    void askClose_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("closes");
        QTest::newRow("nothing on") << 0 << int(QMessageBox::No) << false << true;
        QTest::newRow("record, no") << Record << int(QMessageBox::No) << true << false;
        QTest::newRow("record, yes") << Record << int(QMessageBox::Yes) << true << true;
        QTest::newRow("connect, no") << Connect << int(QMessageBox::No) << true << false;
    }
    void askClose()
    {
        QFETCH(int, flags);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, closes);
        panel->setActivityFlags(flags);
        boxes->answers = { QMessageBox::StandardButton(answer) };
        QCOMPARE(panel->askClose(), closes);
        QCOMPARE(boxes->questions(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(boxes->boxes.first().text,
                QStringLiteral("This will stop the Application.\n\nProceed ?"));
        // The bits were set without starting anything, so they are cleared before cleanup()
        // destroys the window.
        panel->setActivityFlags(0);
    }

    void muteWithoutPartnerInterface()
    {
        ui()->ConnectButton->setChecked(true);
        QVERIFY(ctl->currentEngine());
        ctl->inputGain = 6.0;
        // Drops the calls logged by the connect, so the next take() holds only what the mute
        // caused.
        log.take();
        panel->on_Mute(true);
        QVERIFY(ctl->inputMute);
        QCOMPARE(log.take(), QStringList { "gain -100 -100" });
        panel->on_Mute(false);
        QVERIFY(!ctl->inputMute);
        // Unmuting brings back inputGain, which the mute left at 6, on both values.
        QCOMPARE(log.take(), QStringList { "gain 6 6" });
    }

    void muteWithPartnerInterface()
    {
        auto midi = std::make_unique<FakeMidiSystem>();
        // The controller takes ownership below; this pointer is only for looking in and is valid
        // while the controller keeps the system.
        FakeMidiSystem *m = midi.get();
        m->deviceList = { { QStringLiteral("ZUNO-D") } };
        ctl->setMidiSystem(std::move(midi));
        QVERIFY(m->attach(0));
        // Selects the attached device by hand; the index goes back to -1 at the end of the test.
        ctl->zunoMidi->deviceIndex = 0;
        ui()->ConnectButton->setChecked(true);
        QVERIFY(ctl->currentEngine());
        ctl->inputGain = 7.8;
        log.take();
        // Packets sent so far, so that the check below proves the mute sends exactly one more.
        const int sent = m->port.packets().size();
        panel->on_Mute(true);
        QVERIFY(ctl->inputMute);
        // The gain of 7.8 is cut to the whole level 7, not rounded to 8.
        QCOMPARE(ctl->zunoMidi->inputLevel, 7);
        QCOMPARE(m->port.packets().size(), sent + 1);
        const QByteArray cc = m->port.packets().last();
        QCOMPARE(cc.size(), 3);
        QCOMPARE(int(quint8(cc.at(1))), 19);
        // Level 7 goes out as the value 77 in the last byte of the message.
        QCOMPARE(int(quint8(cc.at(2))), 77);
        QCOMPARE(log.take(), QStringList { "gain -100 -100" });
        panel->on_Mute(false);
        // The interface applies the gain; the engine passes the input unchanged.
        QCOMPARE(log.take(), QStringList { "gain 0 0" });
        ctl->zunoMidi->deviceIndex = -1;
    }

    void micAndCue()
    {
        ui()->ConnectButton->setChecked(true);
        ctl->setHeadphoneLevel(-6.0, 0);
        log.take();
        QVERIFY(panel->on_MicAndCue(true));
        QVERIFY(ctl->isCueOn());
        QVERIFY(panel->activityFlags() & Mic);
        const QStringList calls = log.take();
        // The headphones must be muted while Mic and pre-listen switch, and get their level of -6
        // back afterwards. Comparing positions in the log proves the order; a missing restore
        // gives -1 and fails as well.
        const int muted = calls.indexOf(QStringLiteral("hp -100 -100"));
        QVERIFY2(muted >= 0, qPrintable(calls.join(',')));
        QVERIFY(calls.lastIndexOf(QStringLiteral("hp -6 -6")) > muted);
        // The mute is temporary and leaves neither the mute setting nor the stored level changed.
        QCOMPARE(ctl->headphoneMute, 0);
        QCOMPARE(ctl->headphoneLevel, -6.0);
        QVERIFY(panel->on_MicAndCue(false));
        QVERIFY(!ctl->isCueOn());
        QCOMPARE(panel->activityFlags() & Mic, 0);
    }

    // A failed Mic start must undo everything on_MicAndCue() prepared: pre-listen stays off and
    // the headphones are unmuted at their old level of -3.
    void micAndCueWhenMicFails()
    {
        ctl->setHeadphoneLevel(-3.0, 0);
        backend->failNext = true;
        QSignalSpy connectSpy(ui()->ConnectButton, &QPushButton::toggled);
        QVERIFY(!panel->on_MicAndCue(true));
        QVERIFY(!ctl->isCueOn());
        QCOMPARE(panel->activityFlags() & Mic, 0);
        QCOMPARE(ctl->headphoneMute, 0);
        QCOMPARE(ctl->headphoneLevel, -3.0);
        QVERIFY(connectSpy.isEmpty());
        // A block left on the button would make later presses of Connect do nothing.
        QVERIFY(!ui()->ConnectButton->signalsBlocked());
    }

    void startStopSlots()
    {
        panel->StartStopMicConnect(true);
        QCOMPARE(panel->activityFlags(), Connect | Mic);
        panel->StartStopMicConnect(false);
        QCOMPARE(panel->activityFlags(), 0);
        // Ends in the same state as StartStopMicConnect(true) when the controller is not in
        // listening mode.
        panel->AutoConnectOnStart();
        QCOMPARE(panel->activityFlags(), Connect | Mic);
        panel->StartStopMic(false);
        panel->StartStopConnect(false);
        QCOMPARE(panel->activityFlags(), 0);
    }

    // Listening mode appears only during the connect itself, so the panel has to look at it after
    // connecting and then leave Mic off. Compare startStopSlots(), where the same call also
    // switches Mic on.
    void autoConnectInListeningModeOnlyConnects()
    {
        adoptListeningModeWhenConnecting();
        panel->AutoConnectOnStart();
        QCOMPARE(panel->activityFlags(), Connect);
        QVERIFY(!ui()->MicButton->isChecked());
    }
};

// Supplies main() with the application object that the widgets need. The moc file has to be
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstLiveTransport)
#include "tst_livetransport.moc"
