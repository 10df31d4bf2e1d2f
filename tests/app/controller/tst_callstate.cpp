// The connection state machine driven by scripted engine events and a stand-in live panel:
// registration, outgoing and incoming calls, every final code, take, dismiss, CANCEL,
// re-INVITE, BYE both ways, the UDP input watch and the incoming-format edge.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "app/controller/clivelib.h"
#include "callstation.h"
#include "fakeengine.h"
#include "fakelivepanel.h"
#include "foundation/log/tracelog.h"
#include "tests/support/testsupport.h"

namespace {

// Gives the controller one wired interface that is up and running and has only the loopback
// address. make() hands it over in place of the machine's real interfaces, so the local address
// the controller picks is the same wherever the tests run.
NetInterface localNic()
{
    NetInterface n;
    n.index = 1;
    n.name = QStringLiteral("eth9");
    n.humanName = n.name;
    n.up = n.running = true;
    n.ethernet = true;
    n.entries.append({ QHostAddress(QStringLiteral("127.0.0.1")), false });
    return n;
}

} // namespace

// Each test walks the same loop: log.push() queues an engine event, poll() lets the controller's
// timer read it, and the checks then look at connectState, at the codes the panel collected and at
// the calls the fake engine recorded. The states that recur are 0 off, 2 registering, 3 registered
// or ready, 4 incoming call, 5 calling, 9 waiting for a stream and 10 streaming. Nothing runs in
// real time; time passes by counting polls.
class TstCallState : public QObject
{
    Q_OBJECT

private:
    // Works in both directions: tests queue events and preset result codes in it, and the fake
    // engine records the calls made on it, which take() returns and empties. It is declared before
    // ctl and so destroyed after it, because the engine factory works on this object.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // Holds a raw pointer to the controller, so it has to go first. The declaration order gives
    // that at destruction, and make() and cleanup() keep to it by resetting the panel before ctl.
    std::unique_ptr<FakeLivePanel> panel;
    // NewProfile() is given the address of this member, so the profile does not depend on a
    // temporary or on the stack frame of a helper.
    StationProfile profile {};
    // Call notices as pairs of state and caller: 1 when a call starts ringing, 2 for each repeat
    // while it rings, 0 when the notice closes.
    QList<QPair<int, QString>> notices;
    QStringList boxes;

    // Builds a fresh controller and panel. With withAddresses false the interface list and the
    // preferred address are both empty; with account false no default user is set, which leaves an
    // anonymous station. Tests that need either variant call it again after init(), which replaces
    // the standard pair.
    void make(bool withAddresses = true, bool account = true)
    {
        panel.reset();
        ctl.reset();
        // The factory makes the controller use the scripted engine, so calls such as connectOn and
        // takeCall end up in the log instead of on a network.
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        if (withAddresses)
            ctl->setInterfaceSource([] { return QList<NetInterface> { localNic() }; },
                [] { return QStringLiteral("127.0.0.1"); });
        else
            ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<PassiveBackend>());
        // A failing QCOMPARE returns from this lambda only: the notice is then not recorded and
        // the running test is marked as failed.
        ctl->setCallNotice([this](int state, const QString &caller, int protocol) {
            QCOMPARE(protocol, 34);
            notices.append({ state, caller });
        });
        // Message boxes are collected as one string, title and text joined by a colon, and nothing
        // is displayed. A refused call shows up as "Mic error: Codec busy." for instance.
        ctl->setNoticePresenter([this](const NetworkNotice &n) {
            boxes << n.title + QStringLiteral(": ") + n.text;
            return false;
        });
        // The 3 turns on the limit for registering, which -1 in its place removes, and the 2 is
        // the answer time-out in seconds. Several tests count polls against these two values, so
        // changing them here shifts the expected counts in registrationCountdown(),
        // registrationFailures() and answerTimesOut().
        ctl->SetSIPDefaults(QStringLiteral("5004"), QStringLiteral("sip.example.test"), 0, 0, 0, 0,
            {}, 3, 2, false);
        if (account)
            ctl->SetDefaultUser(
                QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("Alice"));
        // The panel comes last, once the controller is fully set up. Tests count exact polls, so
        // poll() has to remain the one place from which the timer ticks.
        panel = std::make_unique<FakeLivePanel>(ctl.get(), false);
        // Drops whatever was recorded during set-up, so that a test's first take() shows its own
        // calls only.
        log.take();
    }
    void use(const StationProfile &s)
    {
        profile = s;
        ctl->NewProfile(&profile);
    }
    // Delivers queued signals and events without waiting. One delivery may queue another, as when
    // the controller reports a code, the panel reacts by switching a control off and the
    // controller answers that, so a few rounds are made.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // One round stands for a tenth of a second: the answer time-out of 2 s expires on the 20th.
    // Events are settled after every tick, so the panel's reaction to one tick is in place before
    // the next one runs.
    void poll(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            ctl->ConnectionTimer();
            settle();
        }
    }
    // Connected and registered with the account.
    void registered(const char *dest = "bob@sip.example.test")
    {
        // The station must be disconnected when this helper starts, since it expects to pass
        // through state 2. A check that fails here leaves only the helper; the calling test goes
        // on, already marked as failed.
        use(station(34, dest));
        panel->setConnect(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 2);
        // Event 0 with code 200 is the registrar's acceptance and moves the controller from 2 to
        // 3.
        log.push(0, 200, "Registrar");
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        // Codes and engine calls from registering are thrown away, so a later check that nothing
        // was shown or called covers only what the test itself did.
        panel->codes.clear();
        log.take();
    }
    // An answered outgoing call to 127.0.0.1:port.
    void streaming(int port = 40000)
    {
        // Builds on registered(), so it too needs a disconnected station. Switching the microphone
        // on places the call (state 5), and event 7 with the peer's media address turns it into a
        // running one (state 10).
        registered();
        panel->setMic(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 5);
        log.push(7, 200, "Bob", "bob", { { "127.0.0.1", port } });
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        panel->codes.clear();
        log.take();
    }

private slots:
    // Runs before every test and every data row. The log outlives the controllers made from it, so
    // leftover events and preset results are cleared by hand before make(); a result of 0 lets the
    // engine accept the request.
    void init()
    {
        log.events.clear();
        log.connectResult = 0;
        log.registerResult = 0;
        log.takeResult = 0;
        log.lastPeerName.clear();
        log.lastPeerUser.clear();
        notices.clear();
        boxes.clear();
        make();
    }
    void cleanup()
    {
        panel.reset();
        ctl.reset();
    }

    // The success path in full: code 201 on starting, then code 2 with the name the registrar
    // sent. The empty text for code 110 shows that the countdown display is cleared, and Connect
    // stays on.
    void registrationSucceeds()
    {
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        QVERIFY(panel->seen(201));
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("SIP: registering..."));
        log.push(0, 200, "Registrar");
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QCOMPARE(ctl->registerFailures, 0);
        QCOMPARE(ctl->lastSipCode, 200);
        QCOMPARE(ctl->getConnectionInfo(), QStringLiteral("SIP: registered Ok"));
        QCOMPARE(panel->lastText(110), QString());
        QCOMPARE(panel->lastText(2), QStringLiteral("Registrar"));
        QVERIFY(panel->connectOn);
    }

    // Compares the whole countdown, text by text. 60 polls give 61 texts: 9 blank ones, one
    // "00:05", ten each from "00:04" down to "00:00", and a final empty one from the failure. In
    // time, the 10th poll leaves 5.0 s, the 11th leaves 4.9 s, which is shown as 4, and the 60th
    // leaves nothing.
    void registrationCountdown()
    {
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        panel->codes.clear();
        poll(60);
        QStringList shown;
        for (const auto &c : panel->codes)
            if (c.first == 110)
                shown << c.second;
        QStringList expected;
        for (int i = 0; i < 9; ++i)
            expected << QStringLiteral("  ");
        expected << QStringLiteral("00:05");
        for (int s = 4; s >= 0; --s)
            for (int i = 0; i < 10; ++i)
                expected << QStringLiteral("00:0%1").arg(s);
        expected << QString(); // the failure clears the display
        QCOMPARE(shown, expected);
        QCOMPARE(panel->lastText(182), QStringLiteral("sip.example.test"));
        // No answer came from the registrar, so the controller enters 504 by itself when the time
        // is up.
        QCOMPARE(ctl->lastSipCode, 504);
        // The panel answers 182 by switching Connect off.
        QVERIFY(!panel->connectOn);
        QCOMPARE(ctl->connectState.load(), 0);
    }

    // With the limit set to -1 neither time nor failed attempts end the registering. The 70 polls
    // go past the 60 after which the normal limit gives up, and one 408 is thrown in; the panel
    // must still have received no code at all.
    void noCountdownWithoutLimit()
    {
        ctl->SetSIPDefaults(QStringLiteral("5004"), QStringLiteral("sip.example.test"), 0, 0, 0, 0,
            {}, -1, 2, false);
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        panel->codes.clear();
        log.push(1, 408);
        poll(70);
        QVERIFY(panel->codes.isEmpty());
        QCOMPARE(ctl->connectState.load(), 2);
    }

    // One row lists the registrar's answers, one per poll, then the panel code expected with its
    // text, and the value left in lastSipCode. A code of -1 means that the panel hears nothing and
    // registering goes on.
    void registrationFailures_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastSip");
        QTest::newRow("403") << QList<int> { 403 } << 3 << "" << 403;
        QTest::newRow("404") << QList<int> { 404 } << 3 << "" << 404;
        QTest::newRow("500") << QList<int> { 500 } << 18 << "sip.example.test" << 500;
        QTest::newRow("401 left to the stack") << QList<int> { 401 } << -1 << "" << 401;
        // Answers below 0 are not SIP codes, so lastSipCode gets a substitute: -1 is stored as 503
        // and reported as 181, while -3 is stored as 504 and reported as 182.
        QTest::newRow("no response") << QList<int> { -1 } << 181 << "sip.example.test" << 503;
        QTest::newRow("other code below 0")
            << QList<int> { -3 } << 182 << "sip.example.test" << 504;
        // Time-outs are tolerated until the third. 480 counts in the same tally as 408, so 408,
        // 480, 408 reaches the limit, and the failure then comes without a server name.
        QTest::newRow("two of three") << QList<int> { 408, 408 } << -1 << "" << 408;
        QTest::newRow("three of three") << QList<int> { 408, 480, 408 } << 182 << "" << 408;
    }
    void registrationFailures()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, lastSip);
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        panel->codes.clear();
        // Each answer gets a poll of its own, so the controller has dealt with one attempt before
        // the next answer arrives.
        for (int a : answers) {
            log.push(1, a);
            poll();
        }
        QCOMPARE(ctl->lastSipCode, lastSip);
        QList<int> codes;
        for (const auto &c : panel->codes)
            if (c.first != 110 && c.first != 51) // countdown display, sockets closed
                codes << c.first;
        if (code < 0) {
            // value(0) gives 0 for an empty list, so the message can be built whether or not the
            // check holds.
            QVERIFY2(codes.isEmpty(), qPrintable(QString::number(codes.value(0))));
            QCOMPARE(ctl->connectState.load(), 2);
        } else {
            QCOMPARE(codes, QList<int> { code });
            QCOMPARE(panel->lastText(code), text);
            QVERIFY(!panel->connectOn); // the panel disconnects on these codes
        }
    }

    // The same single 408 that is tolerated in registrationFailures() ends the attempt at once
    // when the machine has no local address. It is reported as code 18, and 500 is stored instead
    // of the 408 that was received.
    void registrationWithoutLocalAddress()
    {
        make(false);
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        log.push(1, 408);
        poll();
        QVERIFY(panel->seen(18));
        QCOMPARE(ctl->lastSipCode, 500);
    }

    // A failure after registering is treated more gently than one during it. 407 passes without a
    // word; 408 gives warning 180 with the server name and sets lastSipCode to 0, but the station
    // stays in state 3 and can still call.
    void refreshFailureWhileRegistered()
    {
        registered();
        log.push(1, 407);
        poll();
        QVERIFY(panel->codes.isEmpty());
        log.push(1, 408);
        poll();
        QCOMPARE(panel->lastText(180), QStringLiteral("sip.example.test"));
        QCOMPARE(ctl->lastSipCode, 0);
        QCOMPARE(ctl->connectState.load(), 3);
    }

    // Follows one call from dialling to the peer's hang-up. The caller name is first taken from
    // the dialled address ("bob"); the answer then brings the display name "Bob", while
    // getLastConnected() keeps the user name.
    void outgoingCallRingsAndIsAnswered()
    {
        const int port = 41234;
        registered();
        panel->setMic(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 5);
        QVERIFY(panel->seen(25));
        QVERIFY(log.take().contains(QStringLiteral("connectOn")));
        QCOMPARE(ctl->remoteCallerName, QStringLiteral("bob"));
        poll(5);
        QCOMPARE(panel->count(7), 1); // calling, on every fifth poll
        // Event 6 is a provisional answer such as 180 and must not start the stream; only the
        // answer in event 7 does.
        log.push(6, 180, "Bob");
        poll();
        log.push(7, 200, "Bob", "bob", { { "127.0.0.1", port } });
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(panel->lastText(5), QStringLiteral("Bob"));
        QVERIFY(panel->seen(50));
        QCOMPARE(ctl->getLastConnected(), QStringLiteral("bob"));
        const auto dests = ctl->socketDestinations();
        QCOMPARE(dests.size(), 1);
        QCOMPARE(int(dests.first().first().port), port);
        QCOMPARE(dests.first().first().address.toString(), QStringLiteral("127.0.0.1"));

        // The peer hangs up.
        panel->codes.clear();
        // Event 21 is the peer's closing. It has to undo everything the call set up: the on-air
        // control on both sides, the incoming format (-1 means none) and the socket destinations,
        // while the registration stays.
        log.push(21, -1, "Bob");
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(panel->seen(101));
        QVERIFY(!panel->micOn);
        QVERIFY(!ctl->micOn);
        QCOMPARE(ctl->engineRecord.incomingCodec, -1);
        QVERIFY(ctl->socketDestinations().isEmpty());
    }

    // A running call that the SIP stack gives up by itself (a session refresh refused with
    // 481 or left unanswered, then its own BYE) ends as when the peer hangs up: the stack
    // reports only the release, never a closing by the peer.
    void callReleasedByTheStackEnds()
    {
        registered();
        panel->setMic(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 5);
        // A release while still calling is left to the refusal that comes with it.
        log.push(22, -1, "Bob");
        poll();
        QCOMPARE(ctl->connectState.load(), 5);
        QVERIFY(!panel->seen(101));
        log.push(7, 200, "Bob", "bob", { { "127.0.0.1", 41236 } });
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        QVERIFY(!ctl->socketDestinations().isEmpty());

        panel->codes.clear();
        // The same event 22 that was ignored in state 5 now ends the call, because in state 10 no
        // other event will follow to do it. The code it carries, 481 here, does not change the
        // outcome.
        log.push(22, 481, "Bob");
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(panel->seen(101));
        QVERIFY(!panel->micOn);
        QVERIFY(!ctl->micOn);
        QCOMPARE(ctl->engineRecord.incomingCodec, -1);
        QVERIFY(ctl->socketDestinations().isEmpty());
    }

    // The engine writes the answered format into the record when the answer left out ours:
    // the encoder restarts with it before the stream starts, and only then.
    void answerInAnotherFormatRestartsEncoder_data()
    {
        QTest::addColumn<bool>("otherFormat");
        QTest::newRow("answered in another format") << true;
        QTest::newRow("answered in ours") << false;
    }
    void answerInAnotherFormatRestartsEncoder()
    {
        QFETCH(bool, otherFormat);
        registered();
        panel->setMic(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 5);
        log.take();
        if (otherFormat) {
            // Stands in for the engine, which changes the record before it reports the answer. The
            // order matters: the controller compares formats when it handles event 7, so a change
            // made after the poll would come too late.
            ctl->engineRecord.codec = 7;
            ctl->engineRecord.sampleRate = 8000;
        }
        log.push(7, 200, "Bob", "bob", { { "127.0.0.1", 41234 } });
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(log.take().contains(QStringLiteral("restartEncoder")), otherFormat);
        // Once restarted, a later answer in the same format restarts nothing.
        log.push(3, 200, "Bob", "bob", { { "127.0.0.1", 41234 } });
        poll();
        QVERIFY(!log.take().contains(QStringLiteral("restartEncoder")));
    }
    // Hanging up here must end the call exactly once: a second callOff would mean that the panel's
    // reaction to the code had been taken for another hang-up. The engine object stays, since the
    // registration lives in it.
    void hangUpFromThisSide()
    {
        streaming();
        panel->setMic(false);
        settle();
        QCOMPARE(log.take().count(QStringLiteral("callOff")), 1);
        QCOMPARE(ctl->connectState.load(), 3);
        settle();
        QCOMPARE(panel->lastText(0), QStringLiteral("Mic off"));
        QVERIFY(panel->seen(51));
        QVERIFY(ctl->socketDestinations().isEmpty());
        QVERIFY(ctl->engine.load()); // registered: the engine stays
    }

    void answerTimesOut()
    {
        registered(); // answer time-out 2 s
        panel->setMic(true);
        settle();
        // 19 polls are 1.9 s, just short of the 2 s time-out; the next poll reaches it. Checking
        // both sides of the edge catches a time-out that fires one tick early or late.
        poll(19);
        QVERIFY(!panel->seen(6));
        poll();
        QVERIFY(panel->seen(6));
        QVERIFY(!panel->micOn);
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(log.take().contains(QStringLiteral("callOff")));
        QCOMPARE(panel->errors, QStringList { QStringLiteral("No answer") });
    }

    // Events 9, 10 and 11 carry 4xx, 5xx and 6xx answers, and 13 a cancelled call. The state
    // column is the code the panel gets, with -1 for an answer that leaves the call waiting, as
    // 499 and 503 do.
    void finalCodes_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("sip");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("400") << 9 << 400 << 17 << "Bob";
        QTest::newRow("403") << 9 << 403 << 16 << "Bob";
        QTest::newRow("404") << 9 << 404 << 14 << "Bob";
        QTest::newRow("406") << 9 << 406 << 12 << "Bob";
        QTest::newRow("480") << 9 << 480 << 9 << "Bob";
        QTest::newRow("486") << 9 << 486 << 11 << "Bob";
        QTest::newRow("488") << 9 << 488 << 12 << "Bob";
        QTest::newRow("603") << 9 << 603 << 10 << "Bob";
        // 606 can arrive by two routes with the same code 12 but a different text: as event 9 it
        // shows the display name "Bob", as event 11 the user name "bob".
        QTest::newRow("606 as 4xx") << 9 << 606 << 12 << "Bob";
        QTest::newRow("other 4xx") << 9 << 499 << -1 << "";
        QTest::newRow("606 global") << 11 << 606 << 12 << "bob";
        QTest::newRow("600 global") << 11 << 600 << 0 << "Bob";
        QTest::newRow("603 global") << 11 << 603 << 10 << "Bob";
        QTest::newRow("cancelled") << 13 << 487 << 0 << "Bob";
        QTest::newRow("server failure") << 10 << 503 << -1 << "";
    }
    void finalCodes()
    {
        QFETCH(int, event);
        QFETCH(int, sip);
        QFETCH(int, state);
        QFETCH(QString, text);
        registered();
        panel->setMic(true);
        settle();
        panel->codes.clear();
        log.push(event, sip, "Bob", "bob");
        poll();
        QCOMPARE(ctl->lastSipCode, sip);
        if (state < 0) {
            QVERIFY(panel->codes.isEmpty());
            QCOMPARE(ctl->connectState.load(), 5);
            QVERIFY(ctl->micOn);
            return;
        }
        // Only the first code is compared. Switching the microphone off in response can add
        // further codes behind it.
        QCOMPARE(panel->codes.first().first, state);
        QCOMPARE(panel->codes.first().second, text);
        // Every final answer ends with the on-air control off and the registration kept.
        QVERIFY(!panel->micOn);
        QVERIFY(!ctl->micOn);
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(ctl->engine.load());
    }

    // Here the engine refuses at once, through the return value and not through an event. The
    // error goes back to the panel that asked, and the controller clears up with callOff alone;
    // connectOff would end the registration as well.
    void refusedInviteKeepsRegistration()
    {
        registered();
        log.connectResult = -7;
        panel->setMic(true);
        settle();
        QCOMPARE(panel->errors, QStringList { QStringLiteral("Codec refused.") });
        QCOMPARE(ctl->connectState.load(), 3);
        const QStringList calls = log.take();
        QVERIFY(calls.contains(QStringLiteral("callOff")));
        QVERIFY(!calls.contains(QStringLiteral("connectOff")));
        QVERIFY(!ctl->micOn);
    }

    // Going on air too early is remembered, not refused: micOn stays set in state 2, and the
    // registrar's 200 then places the call without another press.
    void onAirBeforeRegistrationCallsOnRegistration()
    {
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        panel->setMic(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 2);
        QVERIFY(ctl->micOn);
        log.take();
        log.push(0, 200);
        poll();
        QCOMPARE(ctl->connectState.load(), 5);
        QVERIFY(log.take().contains(QStringLiteral("connectOn")));
    }

    // The delayed call from the previous case fails. No panel request is waiting for a result at
    // that moment, so the error cannot be returned as in refusedInviteKeepsRegistration(); it
    // arrives as code 23 and a message box instead.
    void inviteRefusedAfterRegistrationShowsMicError()
    {
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        panel->setMic(true);
        settle();
        log.connectResult = -8;
        log.push(0, 200);
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(panel->seen(23));
        QVERIFY(!panel->micOn);
        QCOMPARE(boxes, QStringList { QStringLiteral("Mic error: Codec busy.") });
    }

    void invitesThatAreNotPlaced_data()
    {
        QTest::addColumn<QByteArray>("dest");
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("error");
        // An empty error means that going on air is accepted quietly but places no call, since
        // these two destinations are keywords for waiting and match in either letter case.
        QTest::newRow("waits for calls") << QByteArray("autoanswer") << 10 << "";
        QTest::newRow("waits, other case") << QByteArray("WaitForCall") << 10 << "";
        QTest::newRow("itself") << QByteArray("alice@sip.example.test") << 10
                                << "You can not call yourself";
        // The star is a marker for this test, not an error text: this call does go out, because
        // "Alice" and "alice" count as different users.
        QTest::newRow("itself, other case") << QByteArray("Alice@sip.example.test") << 10 << "*";
        QTest::newRow("follow caller") << QByteArray("bob@sip.example.test") << 32
                                       << "No Codec format set.\nIt's set at \"Follow Caller\"";
    }
    void invitesThatAreNotPlaced()
    {
        QFETCH(QByteArray, dest);
        QFETCH(int, codec);
        QFETCH(QString, error);
        use(station(34, dest.constData(), codec));
        panel->setConnect(true);
        settle();
        log.push(0, 200);
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        log.take();
        panel->setMic(true);
        settle();
        if (error == QLatin1String("*")) {
            QCOMPARE(ctl->connectState.load(), 5); // the user names differ in letter case
            return;
        }
        QCOMPARE(panel->errors, error.isEmpty() ? QStringList() : QStringList { error });
        QVERIFY(!log.take().contains(QStringLiteral("connectOn")));
        QCOMPARE(ctl->connectState.load(), 3);
    }

    // Without an account there is no registrar to wait for, so connecting leads straight to state
    // 3 with no event pushed. An outgoing call is still turned down, with -23, before the engine
    // is asked.
    void anonymousUserCannotCall()
    {
        make(true, false);
        ctl->SetSIPDefaults(QStringLiteral("5004"), QStringLiteral("sip.example.test"), 0, 0, 0, 0,
            {}, 3, 2, false);
        use(station(34, "bob@192.0.2.7"));
        panel->setConnect(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 3); // direct mode
        QCOMPARE(ctl->SendInvite(), -23);
        QCOMPARE(ctl->GetLibConnectError(-23, QString()),
            QStringLiteral("Anonymous user not supported"));
    }

    // Rings without being answered. 10 polls bring two repeats, one on every fifth, so code 1 is
    // seen 1 + 2 = 3 times and notice 2 twice. The cancel closes the notice under the caller's
    // name and only then is that name forgotten.
    void incomingCallRingsUntilCancelled()
    {
        registered();
        log.push(2, -1, "Carol", "carol", { { "127.0.0.1", 42000 } });
        poll();
        QCOMPARE(ctl->connectState.load(), 4);
        QCOMPARE(ctl->remoteCallerName, QStringLiteral("Carol"));
        QCOMPARE(panel->lastText(1), QStringLiteral("Carol"));
        QCOMPARE(panel->lastText(53), QStringLiteral("Carol"));
        QCOMPARE(notices.first(), qMakePair(1, QStringLiteral("Carol")));
        QVERIFY(!log.take().contains(QStringLiteral("takeCall")));
        poll(10);
        QCOMPARE(panel->count(1), 3); // first ring and two repeats
        QCOMPARE(notices.count(qMakePair(2, QStringLiteral("Carol"))), 2);
        log.push(13, 487, "Carol");
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QCOMPARE(panel->lastText(0), QStringLiteral("Carol"));
        QCOMPARE(notices.last(), qMakePair(0, QStringLiteral("Carol")));
        QVERIFY(ctl->remoteCallerName.isEmpty());
    }

    // Switching the microphone on in state 4 takes the waiting call instead of dialling the
    // station's own destination. Event 12 carries no media address here, so port 42000 must have
    // been kept from the incoming call's event 2.
    void takeIncomingCall()
    {
        registered();
        log.push(2, -1, "Carol", "carol", { { "127.0.0.1", 42000 } });
        poll();
        panel->setMic(true);
        settle();
        QVERIFY(log.take().contains(QStringLiteral("takeCall")));
        QCOMPARE(ctl->connectState.load(), 4); // until the ACK
        log.push(12, -1, "Carol", "carol");
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(panel->lastText(4), QStringLiteral("Carol"));
        QCOMPARE(ctl->getLastConnected(), QStringLiteral("carol"));
        QCOMPARE(int(ctl->socketDestinations().first().first().port), 42000);
    }

    void takeKeepsAQueuedCancel()
    {
        registered();
        log.push(2, -1, "Carol", "carol", { { "127.0.0.1", 42000 } });
        poll();
        log.push(13, 487, "Carol"); // the caller gave up before the answer
        panel->setMic(true);
        settle();
        // If taking the call read the queue, the cancel would be swallowed and the station would
        // stay in a call that the caller has already left.
        QCOMPARE(log.events.size(), size_t(1)); // the take read no event
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(panel->seen(0));
    }

    // Auto-answer takes a call only with the local switch on and a caller it may take: one on
    // the allow-list ("*" for anyone) or the peer the station dials. Everyone else rings.
    void autoAnswer_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QStringList>("allow");
        QTest::addColumn<QByteArray>("dest");
        QTest::addColumn<QByteArray>("caller"); // the engine's SIP user text
        QTest::addColumn<bool>("answered");
        const QStringList none;
        const QByteArray bob("bob@sip.example.test");
        QTest::newRow("off, autoanswer station")
            << false << none << QByteArray("AutoAnswer") << QByteArray("carol") << false;
        QTest::newRow("off, autoanswer station, anyone listed")
            << false << QStringList { "*" } << QByteArray("autoanswer") << QByteArray("carol")
            << false;
        QTest::newRow("off, caller listed")
            << false << QStringList { "carol" } << bob << QByteArray("carol") << false;
        QTest::newRow("on, empty list") << true << none << bob << QByteArray("carol") << false;
        QTest::newRow("on, autoanswer station, empty list")
            << true << none << QByteArray("autoanswer") << QByteArray("carol") << false;
        QTest::newRow("on, caller listed")
            << true << QStringList { "dave", "carol" } << bob << QByteArray("carol") << true;
        QTest::newRow("on, autoanswer station, caller listed")
            << true << QStringList { "carol" } << QByteArray("autoanswer") << QByteArray("carol")
            << true;
        QTest::newRow("on, caller not listed")
            << true << QStringList { "dave" } << bob << QByteArray("carol") << false;
        // Blanks around an entry are ignored, so " * " still admits anyone. The star has this
        // meaning only as a whole entry; inside "car*" it is an ordinary character.
        QTest::newRow("on, anyone") << true << QStringList { " * " } << QByteArray("autoanswer")
                                    << QByteArray("mallory") << true;
        QTest::newRow("on, star is no pattern")
            << true << QStringList { "car*", "*@sip.example.test" } << bob << QByteArray("carol")
            << false;
        QTest::newRow("on, user case differs")
            << true << QStringList { "Carol" } << bob << QByteArray("carol") << false;
        QTest::newRow("on, host case differs")
            << true << QStringList { "carol@SIP.Example.TEST" } << bob
            << QByteArray("carol@sip.example.test") << true;
        QTest::newRow("on, sip: form of an entry")
            << true << QStringList { "sip:carol@sip.example.test:5060" } << bob
            << QByteArray("carol@sip.example.test") << true;
        QTest::newRow("on, other host") << true << QStringList { "carol@sip.example.test" } << bob
                                        << QByteArray("carol@evil.example.test") << false;
        // An entry that names a host needs a caller whose host is known and equal. A bare user
        // name from the engine does not meet it, although the user part is the same; the station's
        // own peer follows the same rule below.
        QTest::newRow("on, host not known") << true << QStringList { "carol@sip.example.test" }
                                            << bob << QByteArray("carol") << false;
        QTest::newRow("on, host alone is no entry")
            << true << QStringList { "@sip.example.test" } << bob
            << QByteArray("carol@sip.example.test") << false;
        QTest::newRow("on, station's own peer")
            << true << none << bob << QByteArray("bob@SIP.example.test") << true;
        QTest::newRow("on, own peer by user")
            << true << none << QByteArray("bob") << QByteArray("bob") << true;
        QTest::newRow("on, own peer, user case differs")
            << true << none << QByteArray("bob") << QByteArray("Bob") << false;
        QTest::newRow("on, own peer, host not known")
            << true << none << bob << QByteArray("bob") << false;
        // The waiting keywords are no user names: a caller who calls himself "waitforcall" must
        // not pass as the station's peer.
        QTest::newRow("on, waiting station is no peer")
            << true << none << QByteArray("waitforcall") << QByteArray("waitforcall") << false;
        QTest::newRow("on, anonymous caller, list")
            << true << QStringList { "carol" } << bob << QByteArray() << false;
    }
    void autoAnswer()
    {
        QFETCH(bool, setting);
        QFETCH(QStringList, allow);
        QFETCH(QByteArray, dest);
        QFETCH(QByteArray, caller);
        QFETCH(bool, answered);
        // Set after init() made a new controller and before the call comes in, because the
        // decision falls when event 2 is handled.
        ctl->autoAnswer = setting;
        ctl->autoAnswerFrom = allow;
        registered(dest.constData());
        log.push(2, -1, "Carol", caller.constData(), { { "127.0.0.1", 42000 } });
        poll();
        QCOMPARE(ctl->connectState.load(), 4);
        // Code 19 replaces the ringing codes 1 and 53, so exactly one of the two groups is seen.
        // State 4 is the same in both cases, as an answered call also waits there for its ACK.
        QCOMPARE(panel->seen(19), answered);
        // A caller that is not taken rings exactly as for a manual answer: never refused.
        QCOMPARE(panel->seen(1), !answered);
        QCOMPARE(panel->seen(53), !answered);
        QCOMPARE(notices.contains(qMakePair(1, QStringLiteral("Carol"))), !answered);
        const QStringList calls = log.take();
        QCOMPARE(calls.contains(QStringLiteral("takeCall")), answered);
        QVERIFY(!calls.contains(QStringLiteral("callDecline")));
        if (answered) {
            log.push(12, -1, "Carol", caller.constData());
            poll();
            QCOMPARE(ctl->connectState.load(), 10);
        } else {
            // Still ringing, and the notice is repeated.
            poll(5);
            QCOMPARE(ctl->connectState.load(), 4);
            QVERIFY(notices.contains(qMakePair(2, QStringLiteral("Carol"))));
        }
    }

    // The engine released the incoming call by itself (the caller never sent the ACK of our
    // answer and got our BYE): back to waiting with the notice closed and on-air off, so the
    // next caller is answered again. The release that follows every BYE changes nothing.
    void releasedIncomingCallReturnsToWaiting()
    {
        ctl->autoAnswer = true;
        ctl->autoAnswerFrom = QStringList { QStringLiteral("*") };
        registered(); // the station calls bob, not the caller
        log.push(2, -1, "Vera", "vera", { { "127.0.0.1", 42000 } });
        poll();
        QVERIFY(panel->seen(19));
        QVERIFY(panel->micOn);
        QVERIFY(log.take().contains(QStringLiteral("takeCall")));
        QCOMPARE(ctl->connectState.load(), 4); // until the ACK, which never comes
        // 20 polls are the full 2 s answer time-out. That limit belongs to outgoing calls, so the
        // taken call must still be waiting afterwards.
        poll(20);
        QCOMPARE(ctl->connectState.load(), 4);
        // In state 4 the release ends the call, whereas in state 5 it is left to the refusal that
        // accompanies it. Code 0 is shown and not 101, because no stream had started.
        log.push(22, -1, "Vera", "vera");
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY(panel->codes.contains(qMakePair(0, QStringLiteral("Vera"))));
        QVERIFY(!panel->seen(101));
        QVERIFY(!panel->micOn);
        QVERIFY(notices.contains(qMakePair(0, QStringLiteral("Vera")))); // the notice closed
        QVERIFY(ctl->remoteCallerName.isEmpty());
        QCOMPARE(ctl->engineRecord.incomingCodec, -1);

        // The next caller is taken and connects.
        log.take();
        panel->codes.clear();
        // A port other than Vera's makes the later check on the destination meaningful: a leftover
        // 42000 would fail it.
        log.push(2, -1, "Carol", "carol", { { "127.0.0.1", 42002 } });
        poll();
        QCOMPARE(ctl->connectState.load(), 4);
        QCOMPARE(panel->lastText(19), QStringLiteral("Carol"));
        QVERIFY(log.take().contains(QStringLiteral("takeCall")));
        log.push(12, -1, "Carol", "carol");
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        QCOMPARE(int(ctl->socketDestinations().first().first().port), 42002);

        // Carol hangs up: the closing and then the release of her call.
        log.push(21, -1, "Carol", "carol");
        poll();
        QCOMPARE(ctl->connectState.load(), 3);
        panel->codes.clear();
        log.push(22, -1, "Carol", "carol");
        // The first poll reads the release and the second finds the queue empty. Neither may
        // produce a code, since the closing has already returned the station to 3.
        poll(2);
        QCOMPARE(ctl->connectState.load(), 3);
        QVERIFY2(panel->codes.isEmpty(), qPrintable(QString::number(panel->codes.first().first)));
    }

    // Declining is tied to state 4. The panel gets code 0 with an empty name here, unlike a
    // caller's cancel, which carries the caller's name.
    void dismissOnlyARingingCall()
    {
        registered();
        log.push(2, -1, "Carol", "carol");
        poll();
        ctl->CallDismiss();
        QVERIFY(log.take().contains(QStringLiteral("callDecline")));
        QCOMPARE(ctl->connectState.load(), 3);
        settle();
        QCOMPARE(panel->lastText(0), QString());
        QCOMPARE(notices.last().first, 0);

        // A running call is not touched by a dismiss.
        panel->setConnect(false);
        settle();
        streaming();
        ctl->CallDismiss();
        QCOMPARE(ctl->connectState.load(), 10);
        QVERIFY(!log.take().contains(QStringLiteral("callDecline")));
    }

    void secondCallerWhileBusyIsIgnored()
    {
        streaming();
        log.push(2, -1, "Dave", "dave");
        poll();
        QCOMPARE(ctl->connectState.load(), 10);
        QVERIFY(!panel->seen(1));
    }

    // The controller compares the new media address with the current one. A re-INVITE that repeats
    // port 40000 must not disturb the decoder; the move to 40010 restarts it and redirects the
    // socket, and the call stays in state 10.
    void reInviteMovesMedia()
    {
        streaming(40000);
        log.push(3, -1, "Bob", "bob", { { "127.0.0.1", 40000 } });
        poll();
        QVERIFY(!log.take().contains(QStringLiteral("restartDecoder")));
        log.push(3, -1, "Bob", "bob", { { "127.0.0.1", 40010 } });
        poll();
        QVERIFY(log.take().contains(QStringLiteral("restartDecoder")));
        QCOMPARE(int(ctl->socketDestinations().first().first().port), 40010);
        QCOMPARE(ctl->connectState.load(), 10);
    }

    // The first path is unchanged and a second one is added. A comparison that stopped at the
    // first path would see no difference and leave the new one out.
    void reInviteComparesEveryPath()
    {
        streaming(40000);
        log.push(3, -1, "Bob", "bob", { { "127.0.0.1", 40000 }, { "127.0.0.1", 40100 } });
        poll();
        QVERIFY(log.take().contains(QStringLiteral("restartDecoder")));
        QCOMPARE(ctl->rtpDestinations.size(), 2);
    }

    void pathsStayAlignedWhenOneCannotBind()
    {
        // Three local paths; the middle port is taken, so that path gets no socket.
        UdpSocket blocker;
        QVERIFY(blocker.bind(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<UdpSocket>> first, moved;
        // Opens three receiving sockets and returns their addresses in path order. If a bind fails
        // the list comes back shorter than three, which the size checks after each use catch.
        const auto receivers = [](std::vector<std::unique_ptr<UdpSocket>> &list) {
            list.clear();
            QList<QPair<QByteArray, int>> paths;
            for (int i = 0; i < 3; ++i) {
                auto r = std::make_unique<UdpSocket>();
                if (!r->bind(QHostAddress::LocalHost, 0))
                    return paths;
                paths.append({ QByteArray("127.0.0.1"), int(r->localPort()) });
                list.push_back(std::move(r));
            }
            return paths;
        };
        // Waits up to 5 s for a datagram and accepts only one of 4 bytes, the length of the test
        // packet. The sender's port is handed back because it tells which local socket the packet
        // left from.
        const auto received = [](UdpSocket &r, quint16 *from) {
            unsigned char buffer[64];
            QHostAddress sender;
            if (!QTest::qWaitFor([&] { return r.pendingDatagramSize() >= 0; }, 5000))
                return false;
            return r.readDatagram(buffer, sizeof buffer, &sender, from) == 4;
        };
        const unsigned char packet[4] = { 0x80, 0, 0, 1 };
        int ports[3] = {};
        bool bound = false;
        // The two free ports are looked for again when someone else took one meanwhile.
        for (int attempt = 0; attempt < 5 && !bound; ++attempt) {
            if (attempt > 0) {
                panel->setConnect(false);
                settle();
            }
            // Each probe finds a free port and closes again at the end of its round, as the
            // controller must be able to bind it. Another program can take the port in between,
            // hence the attempts around this loop.
            for (int i : { 0, 2 }) {
                UdpSocket probe;
                QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
                ports[i] = probe.localPort();
            }
            ports[1] = blocker.localPort();
            ctl->SetSIPDefaults(
                QStringLiteral("%1;%2;%3").arg(ports[0]).arg(ports[1]).arg(ports[2]),
                QStringLiteral("sip.example.test"), 0, 0, 0, 0, {}, 3, 2, false);
            registered();
            panel->setMic(true);
            settle();
            QCOMPARE(ctl->connectState.load(), 5);
            QCOMPARE(ctl->engineRecord.sourcePaths[1].port, ports[1]);
            const QList<QPair<QByteArray, int>> paths = receivers(first);
            QCOMPARE(paths.size(), 3);
            log.push(7, 200, "Bob", "bob", paths);
            poll();
            QCOMPARE(ctl->connectState.load(), 10);
            // Three paths with one blocked leave two sockets. Any other count means that a
            // supposedly free port was lost, and the next attempt picks new ones.
            bound = ctl->socketDestinations().size() == 2;
        }
        QVERIFY2(bound, "the two free ports were taken every time");

        quint16 from = 0;
        ctl->SendUDP(packet, 4);
        QVERIFY(received(*first[0], &from));
        // The source port shows the pairing: path 0 must leave from ports[0] and path 2 from
        // ports[2]. If destinations were matched to sockets by counting only the open ones, the
        // second socket would send to path 1's receiver, which is checked to be empty.
        QCOMPARE(int(from), ports[0]);
        QVERIFY(received(*first[2], &from));
        QCOMPARE(int(from), ports[2]);
        QCOMPARE(first[1]->pendingDatagramSize(), qint64(-1));

        // The re-INVITE moves all three paths: each socket follows its own path.
        const QList<QPair<QByteArray, int>> paths = receivers(moved);
        QCOMPARE(paths.size(), 3);
        log.push(3, -1, "Bob", "bob", paths);
        poll();
        QVERIFY(log.take().contains(QStringLiteral("restartDecoder")));
        ctl->SendUDP(packet, 4);
        QVERIFY(received(*moved[0], &from));
        QCOMPARE(int(from), ports[0]);
        QVERIFY(received(*moved[2], &from));
        QCOMPARE(int(from), ports[2]);
        QCOMPARE(moved[1]->pendingDatagramSize(), qint64(-1));
        for (const auto &old : first)
            QCOMPARE(old->pendingDatagramSize(), qint64(-1));
        // This list has entries for open sockets only, so index 1 belongs to path 2, not to the
        // blocked path 1.
        const QList<QList<UdpDestination>> now = ctl->socketDestinations();
        QCOMPARE(int(now.at(0).first().port), paths.at(0).second);
        QCOMPARE(int(now.at(1).first().port), paths.at(2).second);
    }

    void sipResponsesReachTheConnectionLog()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("connection.log"));
        jInit(1, QFile::encodeName(file).constData());
        // Closes the log if a check returns early. On the normal path the guard is dismissed and
        // the log closed by hand, because the file is read back while the function is still
        // running.
        auto close = qScopeGuard([] { jInit(0, nullptr); });
        registered();
        panel->setMic(true);
        settle();
        log.push(9, 486, "Bob", "bob");
        poll();
        log.push(0xFFFF, -1); // no event: nothing new to log
        poll();
        close.dismiss();
        jInit(0, nullptr);
        const QStringList lines = QString::fromUtf8(tk::test::readWholeFile(file))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList sip;
        for (const QString &line : lines)
            if (line.contains(QLatin1String("|SIP| ")))
                sip << line.section(QLatin1String("|SIP| "), 1);
        // 200 comes from registering and 486 from the refused call. The empty event in between
        // must not write the last code a second time.
        QCOMPARE(sip, (QStringList { "200 OK", "486 Busy Here" }));
    }

    // Events 23 and 25 concern text messages: one received, and the answer to one sent. Each
    // raises its own signal once and leaves the call state alone.
    void textMessagesAreReported()
    {
        registered();
        QSignalSpy received(ctl.get(), &CLiveLib::sipMessageRecieved);
        QSignalSpy answered(ctl.get(), &CLiveLib::sipMessageAnswered);
        log.push(23, -1);
        poll();
        log.push(25, 200);
        poll();
        QCOMPARE(received.size(), 1);
        QCOMPARE(answered.size(), 1);
        QCOMPARE(ctl->connectState.load(), 3);
    }

    // A tick with an empty queue must keep the last SIP code and stay silent, otherwise the panel
    // would be told the same news ten times a second.
    void noEventChangesNothing()
    {
        registered();
        const int code = ctl->lastSipCode;
        poll(3);
        QCOMPARE(ctl->lastSipCode, code);
        QVERIFY(panel->codes.isEmpty());
    }

    // Known codes get their phrase, an unknown one such as 499 just its number, and 0 or a
    // negative value an empty text.
    void sipResponseTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("486") << 486 << "486 Busy Here";
        QTest::newRow("603") << 603 << "603 Declined";
        QTest::newRow("414") << 414 << "414 Request URI Too Long";
        QTest::newRow("701") << 701 << "701 Party Hangs Up";
        QTest::newRow("499") << 499 << "499";
    }
    void sipResponseTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(CLiveLib::sipResponseText(code), text);
    }

    // The text for an error depends on the current profile as well as on the number, so the
    // profile is switched between the checks. An unknown error falls back to "Connect error:" with
    // its number, and -6 has the server name added.
    void connectErrorTexts()
    {
        use(station(34, "bob@x"));
        QCOMPARE(ctl->GetLibConnectError(-22, QString()), QStringLiteral("SilentOff"));
        QCOMPARE(ctl->GetLibConnectError(-6, QStringLiteral("Studio B")),
            QStringLiteral("No response from server: Studio B"));
        QCOMPARE(ctl->GetLibConnectError(-99, QString()), QStringLiteral("Connect error: -99"));
        use(station(2, "icecast.example.test:8000"));
        QCOMPARE(ctl->GetLibConnectError(-20, QString()), QStringLiteral("Connect error: -20"));
        QCOMPARE(ctl->GetLibConnectError(-16, QString()), QStringLiteral("Error in metadata."));
        QCOMPARE(ctl->GetLibConnectError(-19, QString()), QStringLiteral("Unsupported settings."));
        // The streaming source refuses low-delay AAC: the message names the codecs it takes.
        for (int codec : { 26, 28, 30 }) {
            use(station(0, "icecast.example.test:8000", codec));
            QCOMPARE(ctl->GetLibConnectError(-19, QString()),
                QStringLiteral("AAC-LD and AAC-ELD cannot be streamed to Icecast or SHOUTcast "
                               "servers.\nChoose AAC-LC, AAC-HE, AAC-HEv2 or MP2."));
        }
    }

    // A UDP station streams as soon as it connects, without any engine event. The test plays the
    // engine's part by writing receiveState: 3 lights the LED and counts one long drop, and 4
    // takes the station off air and is set back to 1 so that it is handled once.
    void inputWatch()
    {
        StationProfile s = station(32, "127.0.0.1:45678");
        s.redial = 1;
        use(s);
        panel->setConnect(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 10);
        QSignalSpy led(ctl.get(), &CLiveLib::DrawLED);
        QSignalSpy remote(ctl.get(), &CLiveLib::SendToRemote);
        panel->setMic(true);
        settle();
        ctl->engineRecord.receiveState = 0;
        poll();
        QCOMPARE(led.last().at(0).toInt(), 0);
        ctl->engineRecord.receiveState = 3;
        poll();
        QCOMPARE(led.last().at(0).toInt(), 3);
        QCOMPARE(ctl->longDropCount.load(), 1);
        remote.clear();
        poll(5); // unchanged: reported once
        QCOMPARE(remote.size(), 0);
        ctl->engineRecord.receiveState = 4;
        poll();
        QVERIFY(panel->seen(20));
        QCOMPARE(ctl->engineRecord.receiveState, 1);
        QVERIFY(!panel->micOn);
    }

    // Input state 5 is held for 10 polls while the station is still registering. The remote side
    // must get -3 once, on the change, and not on each tick.
    void inputWatchOutsideStreamingReportsOnce()
    {
        use(station(34, "bob@sip.example.test"));
        panel->setConnect(true);
        settle();
        QSignalSpy remote(ctl.get(), &CLiveLib::SendToRemote);
        QSignalSpy led(ctl.get(), &CLiveLib::DrawLED);
        ctl->engineRecord.receiveState = 5;
        poll(10);
        QCOMPARE(remote.count(QList<QVariant> { -3 }), 1);
        for (const auto &l : led)
            QCOMPARE(l.at(0).toInt(), 1); // grey outside streaming
    }

    // A station set to follow its caller (codec 32) waits in state 9 until the record shows an
    // incoming format. The codec and channel count are then taken over for sending, but the 16000
    // Hz that came in becomes 48000 Hz in the sending record, and the encoder restarts with the
    // new values.
    void incomingFormatFollowsCaller()
    {
        use(station(32, ":45680", 32));
        panel->setConnect(true);
        settle();
        QCOMPARE(ctl->connectState.load(), 9);
        QSignalSpy history(ctl.get(), &CLiveLib::SetCallHistory);
        log.take();
        ctl->engineRecord.incomingCodec = 9;
        ctl->engineRecord.incomingSampleRate = 16000;
        ctl->engineRecord.incomingBitRate = 64000;
        ctl->engineRecord.incomingChannels = 1;
        // The flag is set after the format fields, and all of them before the poll, so the
        // controller finds a complete format on the tick that notices the input.
        ctl->engineRecord.receiveFlags = 1;
        poll();
        QVERIFY(panel->seen(202));
        QVERIFY(panel->seen(52));
        QCOMPARE(history.size(), 1);
        QCOMPARE(ctl->engineRecord.codec, 9);
        QCOMPARE(ctl->engineRecord.sampleRate, 48000);
        QCOMPARE(ctl->engineRecord.channels, 1);
        QVERIFY(log.take().contains(QStringLiteral("restartEncoder")));
        poll(3); // an edge only
        QCOMPARE(panel->count(202), 1);
    }
};

QTEST_GUILESS_MAIN(TstCallState)
#include "tst_callstate.moc"
