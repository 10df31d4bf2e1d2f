// The live panel's answer to every call-state code over a real controller with the stand-in
// engine: buttons and looks, station and connection lines, error boxes, connection-log lines
// and the signals; the incoming-call label, the text clean-up, the redial hand-off, commands,
// status lists, boxes inside boxes and log lines that outside texts cannot forge.
#include <QSignalSpy>
#include <QtTest>

#include "app/live/studiowindow.h"
#include "livefixture.h"
#include "panelprobe.h"
#include "ui_studiowindow.h"

using namespace livetest;

// Each test gets a new controller, panel and box watcher from init. The calls go straight into the
// panel's slot by name, and the tests then read the widgets, the boxes, the signals and the lines
// of a captured connection log. Play, Record, Connect and Mic are bits, so one int holds the set
// of checked buttons or of running activities.
class TstLiveCallState : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // A member because the controller is given its address. It is filled anew in init.
    StationProfile profile {};
    std::unique_ptr<QWidget> mainWindow;
    // Not owned here. It belongs to mainWindow and is gone once that is reset, which is why
    // cleanup sets it to null.
    StudioWindow *panel = nullptr;
    std::unique_ptr<BoxWatcher> boxes;
    // Never set back, so each capture in the whole run gets a file of its own.
    int logNumber = 0;

    Ui::StudioWindow *ui() const { return panel->form(); }
    // Takes a single bit. Any value other than Play, Record or Connect gives the Mic button.
    QPushButton *button(int b) const
    {
        switch (b) {
        case Play:
            return ui()->PlayButton;
        case Record:
            return ui()->RecordButton;
        case Connect:
            return ui()->ConnectButton;
        default:
            return ui()->MicButton;
        }
    }
    // Reads the widgets themselves and not activityFlags, since the two can differ when a button
    // was set with its signals blocked.
    int checkedMask() const
    {
        int m = 0;
        for (int b : { Play, Record, Connect, Mic })
            m |= button(b)->isChecked() ? b : 0;
        return m;
    }
    // Checks buttons without running their handlers, as if the controller had taken them.
    void preset(int checked, int flags)
    {
        for (int b : { Play, Record, Connect, Mic }) {
            // With signals blocked setChecked does not reach the handler, so nothing is started or
            // stopped in the controller. The flags the handler would have set are passed in
            // separately.
            const QSignalBlocker block(button(b));
            button(b)->setChecked(checked & b);
            // A marker look and the text before make it visible whether the call touched a button
            // or a line. An unchanged widget still shows them afterwards.
            button(b)->setStyleSheet(kPre);
        }
        panel->setActivityFlags(flags);
        panel->UpdateStationName(QStringLiteral("before"));
        ui()->ConnectionInfo->setText(QStringLiteral("before"));
    }
    void call(const QString &text, int code)
    {
        // Called by name and directly, so all effects are done on return. invokeMethod gives false
        // if the slot or its arguments no longer match. QVERIFY then leaves only this helper, and
        // the test goes on with the failure recorded.
        QVERIFY(QMetaObject::invokeMethod(
            panel, "UpdateCall", Qt::DirectConnection, Q_ARG(QString, text), Q_ARG(int, code)));
    }
    void statusList(const QStringList &list)
    {
        QVERIFY(QMetaObject::invokeMethod(
            panel, "UpdateStatusLabel", Qt::DirectConnection, Q_ARG(QStringList, list)));
    }
    QString logPath() { return dir.filePath(QStringLiteral("conn%1.log").arg(++logNumber)); }
    // Replaces the tokens of a table text by what the controller says now.
    QString expand(QString s) const
    {
        // The tokens are replaced wherever the letters occur, so no other expected text may
        // contain them in capitals. The values are asked for at the time of the comparison, after
        // the call, because a code may change what the controller reports.
        s.replace(QLatin1String("INFO"), ctl->getConnectionInfo());
        s.replace(QLatin1String("NAME"), ctl->getConnectionName());
        s.replace(QLatin1String("I2"), ctl->getInfoText(2));
        s.replace(QLatin1String("I3"), ctl->getInfoText(3));
        return s;
    }
    QStringList expand(const QStringList &l) const
    {
        QStringList out;
        for (const QString &s : l)
            out << expand(s);
        return out;
    }
    void enableRedial(int tries)
    {
        // The settings must be stored before InitRedial, which takes them over.
        settings().setValue(QStringLiteral("Redial/Enabled"), 1);
        settings().setValue(QStringLiteral("Redial/Tries"), tries);
        settings().setValue(QStringLiteral("Redial/Delay"), 1);
        ctl->InitRedial();
        // The engine start takes the station's redial switch; no engine runs here.
        ctl->stationRedialOn = true;
        QVERIFY(ctl->redialDialog);
    }

private slots:
    void initTestCase() { QVERIFY(startProgram(dir)); }
    void init()
    {
        // Redial settings of an earlier test would otherwise be taken over by the new controller
        // and swallow the boxes other tests expect.
        settings().clear();
        ctl = makeController(log);
        profile = station(32);
        // The station is set before the panel is shown, so its name and connection lines are there
        // from the start.
        ctl->NewProfile(&profile);
        QVERIFY(showPanel(mainWindow, panel));
        // A message box stops the call until it is closed. The watcher closes it and keeps its
        // title, icon and text for the comparison.
        boxes = std::make_unique<BoxWatcher>();
    }
    void cleanup()
    {
        // The panel goes with its main window while the controller it works on still exists. The
        // controller is therefore reset last.
        boxes.reset();
        mainWindow.reset();
        panel = nullptr;
        ctl.reset();
    }

    // Runs first: the alternation counter is one for the whole program and starts at 0.
    void incomingLabelAlternates()
    {
        QStringList shown;
        // Calls 1 and 3 show the long form, calls 2 and 4 the bare name.
        for (int i = 0; i < 4; ++i) {
            call(QStringLiteral("sip:alice@example.org"), 1);
            shown << ui()->Station->text();
        }
        QCOMPARE(shown,
            (QStringList {
                "Incoming call from: alice", "alice", "Incoming call from: alice", "alice" }));
        QCOMPARE(panel->currentPeerName(), QStringLiteral("alice"));
        // An empty text keeps the earlier caller.
        call(QString(), 1);
        QCOMPARE(ui()->Station->text(), QStringLiteral("Incoming call from: alice"));
        // The sixth call brings the counter back to an even number. The row for code 1 in
        // everyCode comes later and expects the long form, so an odd number of calls here would
        // break it.
        call(QString(), 1);
    }

    void everyCode_data()
    {
        // A row names the state before the call, then what must be seen after it. Pre as a look
        // and before as a text mean unchanged. connectFirst checks the Connect button with its
        // handler running, for codes that need a real connection.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("preChecked");
        QTest::addColumn<int>("preFlags");
        QTest::addColumn<bool>("connectFirst");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("micLook");
        QTest::addColumn<QString>("connectLook");
        QTest::addColumn<QString>("stationText");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QStringList>("logLines");
        QTest::addColumn<QStringList>("boxLines");
        QTest::addColumn<QList<int>>("signalCounts"); // SendToRemote, reLoadProfile, LiveActive

        const QString pre = QStringLiteral("Pre");
        const QString b = QStringLiteral("before");
        const int crit = QMessageBox::Critical;
        const int warn = QMessageBox::Warning;
        // Builds a line in the watcher's form: title, icon number and text, separated by bars.
        auto box = [](const QString &title, int icon, const QString &text) {
            return QStringList { QStringLiteral("%1|%2|%3").arg(title).arg(icon).arg(text) };
        };
        const QList<int> none { 0, 0, 0 };
        // Rows in which a button handler calls the controller, which reports LiveActive itself.
        const QList<int> handler { 0, 0, -1 };

        QTest::newRow("0 idle") << 0 << "Mic off" << 0 << 0 << false << 0 << pre << pre << "NAME"
                                << "INFO" << QStringList() << QStringList()
                                << QList<int> { 1, 0, 1 };
        // The play and microphone buttons are unchecked through their handlers, which changes the
        // Mic look. In the row above both are off already and every look stays.
        QTest::newRow("0 idle, play and mic on")
            << 0 << "Mic off" << (Play | Mic) << (Play | Mic) << false << 0 << "MicButtonOff" << pre
            << "NAME"
            << "INFO" << QStringList() << QStringList() << QList<int> { 1, 0, -1 };
        QTest::newRow("1 incoming")
            << 1 << "sip:bob@example.org" << 0 << 0 << false << 0 << pre << pre
            << "Incoming call from: bob" << b << QStringList() << QStringList() << none;
        QTest::newRow("2 registered")
            << 2 << "sip:srv" << 0 << 0 << false << 0 << pre << "ConnectButtonOn" << b << "INFO"
            << QStringList { "Connecting : INFO" } << QStringList() << none;
        QTest::newRow("3 wrong login")
            << 3 << "" << Connect << Connect << false << 0 << pre << "ConnectButtonOff"
            << "NAME"
            << "INFO" << QStringList { "Cancelled : Wrong user name or password." }
            << box("Connect error", crit, "Wrong user name or password.") << handler;
        QTest::newRow("4 caller") << 4 << "carol" << 0 << 0 << false << 0 << "MicButtonOn" << pre
                                  << "carol" << b << QStringList() << QStringList() << none;
        // An empty text leaves the station line alone, but the Mic look still changes.
        QTest::newRow("4 no text") << 4 << "" << 0 << 0 << false << 0 << "MicButtonOn" << pre << b
                                   << b << QStringList() << QStringList() << none;
        QTest::newRow("5 answered")
            << 5 << "sip:dave@example.org" << 0 << 0 << false << 0 << "MicButtonOn"
            << "ConnectButtonOn"
            << "dave" << b << QStringList() << QStringList() << none;
        // A failed call with the Mic checked unchecks it, writes a Cancelled line and shows a box.
        QTest::newRow("6 no answer") << 6 << "" << Mic << Mic << false << 0 << "MicButtonOff" << pre
                                     << b << "INFO" << QStringList { "Cancelled : No answer" }
                                     << box("Connect error", crit, "No answer") << handler;
        QTest::newRow("7 calling")
            << 7 << "sip:erin@example.org" << 0 << 0 << false << 0 << pre << pre << "Calling: erin"
            << b << QStringList() << QStringList() << none;
        // These codes differ only in their second sentence. All of them are warnings, while code 6
        // is shown as critical.
        const QList<QPair<int, QString>> refusals { { 9, "\nBut that user is not online." },
            { 10, "\nBut that user cancelled the call." }, { 11, "\nBut that user is busy." },
            { 12, "\nBut that user refused the requested format." },
            { 14, "\nBut that user does not seem to exist." } };
        for (const auto &r : refusals) {
            const QString message = QStringLiteral("Tried to call frank") + r.second;
            // The box keeps the line break, but a log entry has to stay on one line. For code 11
            // the log reads: Tried to call frank But that user is busy.
            QString logged = message;
            logged.replace(QLatin1Char('\n'), QLatin1Char(' '));
            QTest::addRow("%d refused", r.first)
                << r.first << "sip:frank@example.org" << Mic << Mic << false << 0 << "MicButtonOff"
                << pre << b << "INFO" << QStringList { "Cancelled : " + logged }
                << box("Connect error", warn, message) << handler;
        }
        QTest::newRow("15 connect")
            << 15 << "" << 0 << 0 << false << Connect << pre << "ConnectButtonTrying" << b << "INFO"
            << QStringList() << QStringList() << handler;
        // No button is checked in this row and in the next, so both give a box and a log line and
        // leave the connection line as it was.
        QTest::newRow("16 refused by server")
            << 16 << "" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Cancelled : Call refused by SIP server. Maybe you're not registered "
                             "?" }
            << box("Connect error", warn,
                   "Call refused by SIP server.\nMaybe you're not registered ?")
            << none;
        QTest::newRow("17 malformed")
            << 17 << "" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Cancelled : Malformed response received." }
            << box("Connect error", warn, "Malformed response received.") << none;
        QTest::newRow("18 server down")
            << 18 << "" << Connect << Connect << false << 0 << pre << "ConnectButtonOff"
            << "NAME"
            << "INFO" << QStringList { "Cancelled : SIP Server down." }
            << box("Connect error", warn, "SIP Server down.") << handler;
        // The caller is answered without a user: the call ends with both buttons checked and both
        // in the trying look, and the station line shows the cleaned name.
        QTest::newRow("19 auto-answered")
            << 19 << "sip:gina@example.org" << 0 << 0 << true << (Connect | Mic)
            << "MicButtonTrying"
            << "ConnectButtonTrying"
            << "gina"
            << "INFO" << QStringList { "Answering Call : gina" } << QStringList() << handler;
        QTest::newRow("20 time-out")
            << 20 << "" << Mic << Mic << false << 0 << "MicButtonOff" << pre << b << "INFO"
            << QStringList { "Cancelled : Time out. No input stream anymore." }
            << box("Connect error", warn, "Time out.\nNo input stream anymore.") << handler;
        // Starts from a real connection, so that unchecking Connect also runs the controller's
        // side of the disconnect.
        QTest::newRow("21 disconnect")
            << 21 << "" << 0 << 0 << true << 0 << pre << "ConnectButtonOff"
            << "NAME"
            << "INFO" << QStringList() << QStringList() << handler;
        QTest::newRow("22 mic on")
            << 22 << "" << 0 << 0 << true << (Connect | Mic) << "MicButtonTrying"
            << "ConnectButtonTrying" << b << "INFO" << QStringList() << QStringList() << handler;
        QTest::newRow("23 mic off") << 23 << "" << Mic << Mic << false << 0 << "MicButtonOff" << pre
                                    << b << "INFO" << QStringList() << QStringList() << handler;
        // Codes 25 and 26 change nothing but the Mic look, and the same text gives a different
        // look for each.
        QTest::newRow("25 trying") << 25 << "MA" << 0 << 0 << false << 0 << "MicButtonTrying" << pre
                                   << b << b << QStringList() << QStringList() << none;
        QTest::newRow("26 mic look") << 26 << "MA" << 0 << 0 << false << 0 << "MicButtonOff" << pre
                                     << b << b << QStringList() << QStringList() << none;
        QTest::newRow("30 no capacity")
            << 30 << "Disk nearly full" << Record << Record << false << 0 << pre << pre << b
            << "INFO" << QStringList() << box("Stop", crit, "Disk nearly full") << handler;
        // Recording is stopped with or without a text. An empty text only leaves out the box.
        QTest::newRow("30 no text") << 30 << "" << Record << Record << false << 0 << pre << pre << b
                                    << "INFO" << QStringList() << QStringList() << handler;
        // Codes 50 to 57 write to the connection log and leave buttons, lines and boxes alone.
        QTest::newRow("50 sending")
            << 50 << "" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Set Sending UDP : I2" } << QStringList() << none;
        QTest::newRow("51 disconnected")
            << 51 << "" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Disconnected : INFO" } << QStringList() << none;
        QTest::newRow("52 receiving")
            << 52 << "" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Receiving UDP : I3" } << QStringList() << none;
        QTest::newRow("53 incoming log")
            << 53 << "sip:hal@example.org" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Message : Incoming call from: hal" } << QStringList() << none;
        QTest::newRow("54 recording on")
            << 54 << "take1" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Recording ON : take1" } << QStringList() << none;
        QTest::newRow("55 recording off")
            << 55 << "take1" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Recording OFF : take1" } << QStringList() << none;
        QTest::newRow("56 play on")
            << 56 << "jingle" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Play ON : jingle" } << QStringList() << none;
        QTest::newRow("57 play off")
            << 57 << "jingle" << 0 << 0 << false << 0 << pre << pre << b << b
            << QStringList { "Play OFF : jingle" } << QStringList() << none;
        QTest::newRow("101 closed")
            << 101 << "" << 0 << 0 << false << 0 << pre << pre << "NAME"
            << "INFO" << QStringList() << QStringList() << QList<int> { 1, 0, 1 };
        QTest::newRow("101 closed, mic on")
            << 101 << "" << Mic << Mic << false << 0 << "MicButtonOff" << pre << "NAME"
            << "INFO" << QStringList() << QStringList() << QList<int> { 1, 0, -1 };
        QTest::newRow("110 countdown") << 110 << "12" << 0 << 0 << false << 0 << pre << pre << b
                                       << b << QStringList() << QStringList() << none;
        // The one row that expects reLoadProfile. Codes 0 and 101 send SendToRemote instead.
        QTest::newRow("150 stop") << 150 << "" << 0 << 0 << true << 0 << pre << "ConnectButtonOff"
                                  << "NAME"
                                  << "INFO" << QStringList() << QStringList()
                                  << QList<int> { 0, 1, -1 };
        QTest::newRow("152 hang up")
            << 152 << "" << Mic << Mic << false << 0 << "MicButtonOff" << pre << b << "INFO"
            << QStringList() << QStringList() << handler;
        QTest::newRow("180 other answer") << 180 << "" << 0 << 0 << false << 0 << pre << pre << b
                                          << b << QStringList() << QStringList() << none;
        QTest::newRow("181 not known")
            << 181 << "" << Connect << Connect << false << 0 << pre << "ConnectButtonOff"
            << "NAME"
            << "INFO" << QStringList { "Cancelled : SIP Server not known," }
            << box("Connect error", crit, "SIP Server not known,") << handler;
        QTest::newRow("182 cannot register")
            << 182 << "" << Connect << Connect << false << 0 << pre << "ConnectButtonOff"
            << "NAME"
            << "INFO"
            << QStringList { "Cancelled : Can not register. Maybe username or password wrong ?" }
            << box("Connect error", crit, "Can not register.\nMaybe username or password wrong ?")
            << handler;
        // Play needs Connect and Mic together, so with Connect alone nothing may change.
        // autoPlayNeedsConnectAndMic has the other half.
        QTest::newRow("191 only connect")
            << 191 << "" << Connect << Connect << false << Connect << pre << pre << b << b
            << QStringList() << QStringList() << none;
        QTest::newRow("201 registering")
            << 201 << "" << 0 << 0 << false << 0 << pre << pre << b << "INFO"
            << QStringList { "Connecting : INFO" } << QStringList() << none;
        // Two log lines from one call, and their order is part of the expectation.
        QTest::newRow("202 stream arrives")
            << 202 << "" << 0 << 0 << false << 0 << pre << pre << b << "INFO"
            << QStringList { "Connected to : INFO", "Receiving UDP : I3" } << QStringList()
            << QList<int> { 0, 0, 1 };
        QTest::newRow("300 record off") << 300 << "" << Record << Record << false << 0 << pre << pre
                                        << b << "INFO" << QStringList() << QStringList() << handler;
        // A code the panel does not know must leave a checked Mic and all texts untouched.
        QTest::newRow("999 unknown") << 999 << "x" << Mic << Mic << false << Mic << pre << pre << b
                                     << b << QStringList() << QStringList() << none;
    }
    void everyCode()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, preChecked);
        QFETCH(int, preFlags);
        QFETCH(bool, connectFirst);
        QFETCH(int, checked);
        QFETCH(QString, micLook);
        QFETCH(QString, connectLook);
        QFETCH(QString, stationText);
        QFETCH(QString, info);
        QFETCH(QStringList, logLines);
        QFETCH(QStringList, boxLines);
        QFETCH(QList<int>, signalCounts);

        // Runs the real handler, which sets the flag and connects. This has to happen before the
        // spies exist, or its LiveActive would be counted for the code under test.
        if (connectFirst) {
            ui()->ConnectButton->setChecked(true);
            QCOMPARE(panel->activityFlags() & Connect, Connect);
        }
        preset(preChecked | (connectFirst ? Connect : 0), preFlags | (connectFirst ? Connect : 0));
        // preset has just overwritten the look the handler gave. It is put back because codes 19
        // and 22 find Connect checked already, so their expected trying look is this one.
        if (connectFirst)
            ui()->ConnectButton->setStyleSheet(look(QStringLiteral("ConnectButtonTrying")));
        QSignalSpy toRemote(panel, &StudioWindow::SendToRemote);
        QSignalSpy reload(panel, &StudioWindow::reLoadProfile);
        QSignalSpy live(ctl.get(), &CLiveLib::LiveActive);

        // Opened just before the call, so lines written while the connection was set up are not
        // among those compared.
        LogCapture capture(logPath());
        call(text, code);
        // The tokens are expanded only now, with what the controller says after the call.
        QCOMPARE(capture.lines(), expand(logLines));

        QCOMPARE(checkedMask(), checked);
        const QString micSheet = micLook == QLatin1String("Pre") ? kPre : look(micLook);
        const QString connectSheet = connectLook == QLatin1String("Pre") ? kPre : look(connectLook);
        QCOMPARE(ui()->MicButton->styleSheet(), micSheet);
        QCOMPARE(ui()->ConnectButton->styleSheet(), connectSheet);
        QCOMPARE(ui()->Station->text(), expand(stationText));
        QCOMPARE(ui()->ConnectionInfo->text(), expand(info));
        QCOMPARE(boxes->lines(), boxLines);
        QCOMPARE(toRemote.count(), signalCounts.at(0));
        QCOMPARE(reload.count(), signalCounts.at(1));
        // -1: the controller's own Mic and Connect report it too, so only the panel's rows
        // without a controller call count it.
        if (signalCounts.at(2) >= 0)
            QCOMPARE(live.count(), signalCounts.at(2));
        // The argument of the last signal has to agree with the controller: true while an engine
        // exists, false without one.
        if (!live.isEmpty())
            QCOMPARE(live.last().at(0).toBool(), ctl->currentEngine() != nullptr);
        // Every code leaves the guard as it found it.
        QVERIFY(!panel->isButtonGuard());
    }

    void answeredCallNamesThePeer()
    {
        // Code 5 passes the cleaned name on to the controller as well as to the panel. Code 0
        // empties the panel's name again.
        call(QStringLiteral("sip:ivy@example.org"), 5);
        QCOMPARE(ctl->remotePartyText, QStringLiteral("ivy"));
        QCOMPARE(panel->currentPeerName(), QStringLiteral("ivy"));
        call(QStringLiteral("Mic off"), 0);
        QVERIFY(panel->currentPeerName().isEmpty());
    }

    void callerTextIsCleaned_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The prefix sip: is taken out and the text ends at the first at sign.
        QTest::newRow("prefix and host") << "sip:jo@example.org"
                                         << "jo";
        // The prefix is compared with case, so SIP: is kept, while the host is still cut off.
        QTest::newRow("upper-case prefix stays") << "SIP:jo@example.org"
                                                 << "SIP:jo";
        QTest::newRow("two at signs") << "sip:jo@a@b"
                                      << "jo";
        // The prefix is removed wherever it stands, and the closing bracket goes with the host: Jo
        // <sip:jo@x> gives Jo <jo.
        QTest::newRow("prefix inside") << "Jo <sip:jo@x>"
                                       << "Jo <jo";
        QTest::newRow("no prefix") << "studio 4"
                                   << "studio 4";
    }
    void callerTextIsCleaned()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Code 4 shows the cleaned text with nothing before it, so the station line can be
        // compared directly.
        call(text, 4);
        QCOMPARE(ui()->Station->text(), shown);
        QCOMPARE(panel->currentPeerName(), shown);
    }

    void redialTakesOverWithoutBoxOrLog()
    {
        enableRedial(1);
        // The count-down reports through the controller's signal, which has to reach the panel for
        // the call to be placed again. With the panel as context the connection ends when the
        // panel does.
        connect(ctl.get(), &CLiveLib::UpdateCall, panel, [this](const QString &t, int c) {
            QMetaObject::invokeMethod(panel, "UpdateCall", Q_ARG(QString, t), Q_ARG(int, c));
        });
        {
            // The block ends this capture before the second one below begins.
            LogCapture capture(logPath());
            call(QString(), 6);
            QVERIFY(capture.lines().isEmpty());
        }
        QVERIFY(boxes->boxes.isEmpty());
        // The end of the count-down places the call again: code 22 checks the Mic button.
        QSignalSpy mic(ui()->MicButton, &QPushButton::toggled);
        QTRY_VERIFY_WITH_TIMEOUT(!mic.isEmpty(), 5000);
        QCOMPARE(mic.first().at(0).toBool(), true);
        // Ends the repeated call by hand, so that the next code 6 meets a panel at rest with its
        // single try used up.
        ui()->MicButton->setChecked(false);
        // No tries left: the box and its log line come back.
        LogCapture capture(logPath());
        call(QString(), 6);
        QCOMPARE(capture.lines(), QStringList { "Cancelled : No answer" });
        QCOMPARE(boxes->lines(),
            QStringList {
                QStringLiteral("Connect error|%1|No answer").arg(QMessageBox::Critical) });
    }

    void timeOutAlwaysLogs()
    {
        enableRedial(3);
        LogCapture capture(logPath());
        // Redial takes the box away here too, but unlike code 6 a time-out still writes its log
        // line.
        call(QString(), 20);
        QCOMPARE(capture.lines(), QStringList { "Cancelled : Time out. No input stream anymore." });
        QVERIFY(boxes->boxes.isEmpty());
    }

    void recordAndPlayCommands_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        // The word is compared without case. A text other than on means off, as the row with yes
        // shows.
        QTest::newRow("151 On") << 151 << "On" << true;
        QTest::newRow("151 oN") << 151 << "oN" << true;
        QTest::newRow("151 Off") << 151 << "Off" << false;
        QTest::newRow("151 other") << 151 << "yes" << false;
        QTest::newRow("192 ON") << 192 << "ON" << true;
        QTest::newRow("192 on") << 192 << "on" << true;
        QTest::newRow("192 Off") << 192 << "Off" << false;
        // Code 301 starts recording and needs no text.
        QTest::newRow("301") << 301 << "" << true;
    }
    void recordAndPlayCommands()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, on);
        // Code 192 drives the Play button, the other two codes the Record button.
        QPushButton *b = code == 192 ? ui()->PlayButton : ui()->RecordButton;
        {
            // Start from the other state, so that the command must toggle the button.
            const QSignalBlocker block(b);
            b->setChecked(!on);
        }
        QSignalSpy toggled(b, &QPushButton::toggled);
        call(text, code);
        // The handler may refuse and toggle back inside the first toggle.
        QVERIFY(toggled.contains(QVariantList { on }));
        // A toggle back is accepted only after switching on, where the handler may refuse. After
        // switching off the button must not come on again.
        QVERIFY(!toggled.contains(QVariantList { !on }) || on);
    }

    void autoPlayNeedsConnectAndMic()
    {
        QSignalSpy toggled(ui()->PlayButton, &QPushButton::toggled);
        // Sets only the panel's flags and not the buttons, since it is the flags that code 191
        // goes by.
        panel->setActivityFlags(Connect);
        call(QString(), 191);
        QVERIFY(toggled.isEmpty());
        panel->setActivityFlags(Connect | Mic);
        call(QString(), 191);
        // Looks for the switch to on among all toggles, because the handler may take it back at
        // once.
        QVERIFY(toggled.contains(QVariantList { true }));
    }

    void hangUpInListeningModeDisconnects()
    {
        // In this mode hanging up has to end the connection too. Without it code 152 unchecks only
        // the Mic, as its row in everyCode shows.
        ctl->serverMode = true;
        preset(Connect | Mic, Connect);
        call(QString(), 152);
        QVERIFY(!ui()->ConnectButton->isChecked());
        ctl->serverMode = false;
    }

    void hangUpAsksTheGuardButMicOffDoesNot()
    {
        panel->setButtonGuard(true);
        // Done with signals blocked, so setting the buttons up does not itself raise a question.
        preset(Mic, Mic);
        // State 10 with playback running gives the guard something to protect, so that it asks
        // before the Mic goes off.
        ctl->connectState = 10;
        ctl->playOn = true;
        call(QString(), 152);
        // Answered No: the Mic stays on and its handler did not run.
        QCOMPARE(boxes->questions(), 1);
        QVERIFY(ui()->MicButton->isChecked());
        QCOMPARE(ui()->MicButton->styleSheet(), kPre);
        QVERIFY(panel->isButtonGuard());
        call(QString(), 23);
        // Still the one question from before: code 23 switches the Mic off without asking.
        QCOMPARE(boxes->questions(), 1);
        QVERIFY(!ui()->MicButton->isChecked());
        QCOMPARE(ui()->MicButton->styleSheet(), look(QStringLiteral("MicButtonOff")));
        // The guard must be on again afterwards, even though code 23 got past it.
        QVERIFY(panel->isButtonGuard());
        // Taken back while the guard is still on, so that cleanup closes a panel whose controller
        // no longer reports a running stream.
        ctl->playOn = false;
        ctl->connectState = 0;
    }

    void statusLists_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("micLook");
        QTest::addColumn<QStringList>("labels"); // out, middle, in
        QTest::newRow("none") << QStringList() << "MicButtonOff" << QStringList { "", "", "" };
        // A single entry goes to the middle label, and the outer two keep their old texts.
        QTest::newRow("one") << QStringList { "mid" } << "MicButtonOff"
                             << QStringList { "o0", "mid", "i0" };
        // Any number other than one or five, the marker not counted, clears all three labels.
        QTest::newRow("three") << QStringList { "a", "b", "c" } << "MicButtonOff"
                               << QStringList { "", "", "" };
        // Of five entries the first, third and fifth are shown. The second and fourth have no
        // label.
        QTest::newRow("five") << QStringList { "a", "b", "c", "d", "e" } << "MicButtonOff"
                              << QStringList { "a", "c", "e" };
        // A last entry MA is a marker for the Mic look and is taken off before counting, so these
        // six count as five.
        QTest::newRow("six with MA") << QStringList { "a", "b", "c", "d", "e", "MA" }
                                     << "MicButtonTrying" << QStringList { "a", "c", "e" };
        QTest::newRow("one with MA") << QStringList { "mid", "MA" } << "MicButtonTrying"
                                     << QStringList { "o0", "mid", "i0" };
        // MA counts as a marker only at the end. Here the list is simply two entries long, so the
        // labels are cleared and the look is off.
        QTest::newRow("MA not last")
            << QStringList { "MA", "x" } << "MicButtonOff" << QStringList { "", "", "" };
    }
    void statusLists()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, micLook);
        QFETCH(QStringList, labels);
        // Start texts that differ from an empty label, so a label left alone can be told from one
        // that was cleared.
        ui()->status_out->setText(QStringLiteral("o0"));
        ui()->status_label->setText(QStringLiteral("m0"));
        ui()->status_in->setText(QStringLiteral("i0"));
        statusList(list);
        QCOMPARE(ui()->MicButton->styleSheet(), look(micLook));
        QCOMPARE((QStringList { ui()->status_out->text(), ui()->status_label->text(),
                     ui()->status_in->text() }),
            labels);
    }

    void micLookFollowsTheControllerAndListening()
    {
        // An open microphone in the controller gives the on look, although the list has no marker.
        ctl->micOn = true;
        statusList({ QStringLiteral("x") });
        QCOMPARE(ui()->MicButton->styleSheet(), look(QStringLiteral("MicButtonOn")));
        ctl->micOn = false;
        // A listening stream hides the Mic button without the marker and shows it with it.
        ctl->serverMode = true;
        // Listening needs the Connect flag as well as serverMode, so both are set before the
        // calls.
        panel->setActivityFlags(Connect);
        call(QStringLiteral("MA"), 26);
        // isHidden tells whether the button itself was hidden, whatever the state of its parents.
        // isVisible would also be false in a window that is not shown.
        QVERIFY(ui()->MicButton->isHidden());
        call(QStringLiteral("MA"), 25);
        QVERIFY(!ui()->MicButton->isHidden());
        ctl->serverMode = false;
    }

    void codeInsideAnOpenBoxGetsItsOwnBox()
    {
        panel->setButtonGuard(true);
        bool queued = false;
        // Guarded pointers, so that an entry turns null when its box is destroyed. The handler
        // uses this to learn that the inner box is gone.
        QList<QPointer<QMessageBox>> open;
        // The watcher calls this again and again for an open box. True leaves the box open, false
        // lets the watcher close it.
        boxes->handler = [&](QMessageBox *box) {
            if (!open.contains(box))
                open << box;
            if (!queued) {
                queued = true;
                // Queued, so that code 6 arrives through the event loop of the first box while
                // code 3 is still being handled.
                QMetaObject::invokeMethod(panel, "UpdateCall", Qt::QueuedConnection,
                    Q_ARG(QString, QString()), Q_ARG(int, 6));
                return true;
            }
            // Close the inner box first, then the outer one.
            if (open.size() < 2)
                return true;
            // The last box may close at once, and the first only after the last is gone. Closing
            // the outer one first would unwind the two calls in the wrong order.
            if (box == open.last() || open.last().isNull())
                return false;
            return true;
        };
        call(QString(), 3);
        QTRY_COMPARE(boxes->boxes.size(), 2);
        QCOMPARE(boxes->boxes.at(0).text, QStringLiteral("Wrong user name or password."));
        QCOMPARE(boxes->boxes.at(1).text, QStringLiteral("No answer"));
        // Both calls switch the guard off and on around their work. Nested as they are, they must
        // still leave it as it was.
        QVERIFY(panel->isButtonGuard());
    }

    void outsideTextsCannotForgeLogLines()
    {
        LogCapture capture(logPath());
        // The text tries to end its line and begin another with columns of its own. A bar
        // separates the columns of the log and a line break its entries, so either one let through
        // would make a false entry.
        call(QStringLiteral("evil|SIP| forged\r\n2026-01-01|Call| x\x01y\tz"), 53);
        call(QStringLiteral("peer|x"), 19);
        // An ordinary line whose number of bars is the measure for the other two.
        call(QStringLiteral("plain"), 53);
        const QStringList lines = capture.raw();
        // Three calls, three lines: a line break that got through would give more.
        QCOMPARE(lines.size(), 3);
        const int columns = lines.at(2).count(QLatin1Char('|'));
        for (const QString &l : lines) {
            QCOMPARE(l.count(QLatin1Char('|')), columns);
            // Other_Control takes in the characters below the space, the delete character and the
            // range from U+0080 to U+009F.
            for (QChar c : l)
                QVERIFY2(c.category() != QChar::Other_Control, qPrintable(l));
        }
        // Bars have become slashes and each control character one space, so the CR LF pair leaves
        // two.
        QVERIFY(lines.at(0).endsWith(
            QLatin1String("|Call| Message : Incoming call from: evil/SIP/ forged  "
                          "2026-01-01/Call/ x y z")));
        QVERIFY(lines.at(1).endsWith(QLatin1String("|Call| Answering Call : peer/x")));
    }

    void logTextTable_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("plain") << "Studio 1"
                               << "Studio 1";
        QTest::newRow("bar") << "a|b"
                             << "a/b";
        // One space for each character, not one for the pair, so the length of the text stays the
        // same.
        QTest::newRow("cr lf") << "a\r\nb"
                               << "a  b";
        // The length 4 is needed because the text would otherwise end at the NUL inside it.
        QTest::newRow("nul and esc") << QString::fromUtf8("a\0b\x1b", 4) << "a b ";
        // The blank after \x7f keeps the following b out of the hex escape. The bytes c2 85 are
        // U+0085, a control character above ASCII. So a, DEL, blank, b and U+0085 give a, two
        // blanks, b and a blank.
        QTest::newRow("del and c1") << QString::fromUtf8("a\x7f b\xc2\x85") << "a  b ";
        // U+2028 is a separator and not a control character, so a test for control characters
        // alone would let it through.
        QTest::newRow("line separator") << QString(QChar(0x2028)) << " ";
        // Letters beyond ASCII must survive, so the clean-up may not simply drop everything above
        // 127.
        QTest::newRow("umlaut kept")
            << QString::fromUtf8("M\xc3\xbcller") << QString::fromUtf8("M\xc3\xbcller");
    }
    void logTextTable()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // Static, so the table tests the clean-up by itself, with no log file in between.
        QCOMPARE(StudioWindow::connectionLogText(in), out);
    }
};

// Qt Test runs the slots in the order of their declaration, and incomingLabelAlternates depends on
// being the first of them.
QTEST_MAIN(TstLiveCallState)
#include "tst_livecallstate.moc"
