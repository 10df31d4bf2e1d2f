// Engine start, restart and stop with the option sequence per protocol; station and settings
// intake; cue and processing setters; links; teardown with a running engine.
#include <QSignalSpy>
#include <QtTest>
#include <cstring>

#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"
#include "fakeengine.h"

namespace {

// The struct is zeroed first, so a field not set here reads as 0 or an empty string. Tests rely on
// that and change just what they need, such as clearMode, redial or user. The codec is narrowed to
// uint8_t, so it must stay within 0 to 255.
StationProfile station(int protocol, int codec, int rate = 48000)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "Studio B");
    std::strcpy(s.server, "192.0.2.7:5004");
    s.protocol = protocol;
    s.encoder = static_cast<uint8_t>(codec);
    s.mode = 2;
    s.sampleRate = rate;
    s.bitRate = 256000;
    return s;
}

// Builds an interface that is up and running, so a test varies only index, name, kind and
// addresses. IPv4 and IPv6 texts may be mixed in one list, as QHostAddress parses both.
NetInterface nic(int index, const QString &name, bool ethernet, const QStringList &addresses)
{
    NetInterface n;
    n.index = index;
    n.name = name;
    n.humanName = name;
    n.up = n.running = true;
    n.ethernet = ethernet;
    for (const QString &a : addresses)
        n.entries.append({ QHostAddress(a), false });
    return n;
}

} // namespace

// Each test sets fields and settings on a real CLiveLib, starts it, and compares the text log kept
// by the fake engine with the expected calls. Settings go in before Startlivelib, since the start
// turns them into engine options. log.take() returns the entries and empties the log, so tests
// call it to drop earlier traffic before the step they examine.
class TstCLiveLibEngine : public QObject
{
    Q_OBJECT

private:
    // Declared before ctl so that it is destroyed after it: the engine factory is handed this log,
    // and tests still read its counters once the controller is gone.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;

    // The interface source returns nothing, so results do not depend on the network of the machine
    // running the test. The final take() drops what construction or an earlier test left in the
    // shared log.
    void make()
    {
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        log.take();
    }

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row, so no row
    // sees controller state left by another.
    void init() { make(); }
    void cleanup() { ctl.reset(); }

    // Expected entries read "option=value" in the order sent. For example, dscp 46 gives "5=46",
    // the session timer 90 gives "7=90" and the alarm 3 gives "20=3". The order is compared too,
    // so moving an option in the start sequence breaks these rows.
    void optionSequence_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("recordMode");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QStringList>("expected");
        // transport 1, dscp 46, session timer 90, rtp time-out 7 s, alarm 3, clear mode off
        QTest::newRow("rtp 32: time-out 2") << 32 << 0 << QString()
                                            << QStringList { "1=0", "2=1", "19=0", "6=2", "0=1",
                                                   "5=46", "7=90", "17=1", "3=2", "8=0", "20=3" };
        // Here the configured time-out of 7 reaches the engine as "3=7", while protocols 32 and 43
        // get "3=2" from the same setting. Record mode 2 passes through as "8=2".
        QTest::newRow("sip 34: time-out setting")
            << 34 << 2 << QString()
            << QStringList { "1=0", "2=1", "19=0", "6=2", "0=1", "5=46", "7=90", "17=1", "3=7",
                   "8=2", "20=3" };
        // Option 17 is sent twice, first 1 and then 0. The last value is the one that leaves
        // statistics off, so the order of the two matters.
        QTest::newRow("srt 43: statistics off again")
            << 43 << 0 << QString()
            << QStringList { "1=0", "2=1", "19=0", "6=2", "0=1", "5=46", "7=90", "17=1", "17=0",
                   "3=2", "8=0", "20=3" };
        QTest::newRow("mode 5 is sent as 0") << 32 << 5 << QString()
                                             << QStringList { "1=0", "2=1", "19=0", "6=2", "0=1",
                                                    "5=46", "7=90", "17=1", "3=2", "8=0", "20=3" };
        // The driver text adds "9=0" at the very end of the list. The next row shows that the
        // match is case-sensitive.
        QTest::newRow("Wasapi driver: monitor delay 0")
            << 32 << 0 << QStringLiteral("Wasapi shared")
            << QStringList { "1=0", "2=1", "19=0", "6=2", "0=1", "5=46", "7=90", "17=1", "3=2",
                   "8=0", "20=3", "9=0" };
        QTest::newRow("wasapi in lower case: nothing")
            << 32 << 0 << QStringLiteral("wasapi")
            << QStringList { "1=0", "2=1", "19=0", "6=2", "0=1", "5=46", "7=90", "17=1", "3=2",
                   "8=0", "20=3" };
    }

    void optionSequence()
    {
        QFETCH(int, protocol);
        QFETCH(int, recordMode);
        QFETCH(QString, driver);
        QFETCH(QStringList, expected);
        ctl->SetSIPDefaults(
            QStringLiteral("5004"), QStringLiteral("sip.example"), 0, 46, 90, 1, {}, 3, 20, false);
        ctl->rtpTimeout = 7;
        ctl->rtpTimeOutAlarm = 3;
        ctl->recordMode = recordMode;
        ctl->driverText = driver;
        const StationProfile s = station(protocol, 10);
        ctl->NewProfile(&s);
        // The spy is attached after NewProfile, so the single LiveActive(true) counted below
        // belongs to the start alone.
        QSignalSpy active(ctl.get(), &CLiveLib::LiveActive);
        ctl->Startlivelib(0);
        QVERIFY(ctl->currentEngine());
        // options() must be read before take(), which empties the log. The check on the first call
        // then proves that init comes before any option.
        QCOMPARE(log.options(), expected);
        const QStringList calls = log.take();
        QCOMPARE(calls.first(), QStringLiteral("init"));
        QCOMPARE(active.count(), 1);
        QCOMPARE(active.first().first().toBool(), true);
        QCOMPARE(ctl->engineRecord.editionCode, 41);
        QCOMPARE(ctl->engineRecord.meterReleaseMs, int16_t(300));
        QCOMPARE(ctl->engineRecord.receiveState, 1);
        QVERIFY(!ctl->engineBusy);
    }

    void clearModeAndIPv6()
    {
        // IPv6 enabled for a non-SIP protocol: option 1 follows the switch.
        ctl->SetSIPDefaults(QString(), QString(), 1, 0, 0, 0, {}, 3, 20, false);
        StationProfile s = station(32, 10);
        s.clearMode = 1;
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        const QStringList o = log.options();
        // Index 0 is option 1 and index 2 is option 19, as in the table above. value() yields an
        // empty string when the list is too short, so a missing option fails the comparison
        // instead of asserting.
        QCOMPARE(o.value(0), QStringLiteral("1=1"));
        QCOMPARE(o.value(2), QStringLiteral("19=1"));
    }

    void scSipWithFewIPv6Addresses()
    {
        // Two IPv4 interfaces but one IPv6 address: SC-SIP stays on IPv4.
        ctl->setInterfaceSource(
            [] {
                return QList<NetInterface> {
                    nic(2, "eth0", true, { "192.0.2.10", "2001:db8::10" }),
                    nic(3, "eth1", true, { "198.51.100.10" }),
                };
            },
            [] { return QStringLiteral("192.0.2.10"); });
        ctl->SetSIPDefaults(QString(), QString(), 1, 0, 0, 0, {}, 3, 20, false);
        StationProfile s = station(44, 10);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        QCOMPARE(log.options().value(0), QStringLiteral("1=0"));
        // Without IPv6 the record holds a null pointer here, not an empty text, so code reading
        // the field has to test for null.
        QVERIFY(ctl->engineRecord.localAddress6 == nullptr);
        QCOMPARE(QByteArray(ctl->engineRecord.localAddress), QByteArray("192.0.2.10"));
        // Stopping first makes the second Startlivelib(0) a fresh start. With the engine still
        // running, NewProfile would re-initialise it at once.
        ctl->Stoplivelib();
        // Plain SIP with the same machine takes the IPv6 address.
        s = station(34, 10);
        ctl->NewProfile(&s);
        log.take();
        ctl->Startlivelib(0);
        QCOMPARE(log.options().value(0), QStringLiteral("1=1"));
        QCOMPARE(QByteArray(ctl->engineRecord.localAddress6), QByteArray("2001:db8::10"));
    }

    void sipRecordFields()
    {
        // The two accounts passed here must arrive in the record in the same order, with their
        // trailing commas intact. The empty port text parses to 5004, as portList shows, yet the
        // first source path of a SIP record keeps port 0.
        ctl->SetSIPDefaults(QString(), QStringLiteral("sip.example.org"), 0, 0, 0, 0,
            { QByteArray("alice,,,,"), QByteArray("bob,,,,") }, 3, 20, false);
        ctl->SetDefaultUser(QStringLiteral("usr"), QStringLiteral("pw"), QStringLiteral("Disp"));
        const StationProfile s = station(34, 10);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        QCOMPARE(ctl->engineRecord.accountCount, 2);
        QCOMPARE(QByteArray(ctl->engineRecord.accounts[1]), QByteArray("bob,,,,"));
        QCOMPARE(QByteArray(ctl->engineRecord.userName), QByteArray("usr"));
        QCOMPARE(QByteArray(ctl->engineRecord.displayName), QByteArray("Disp"));
        QCOMPARE(ctl->engineRecord.sourcePaths[0].port, 0);
    }

    // The interval drops to 1 ms for codecs 10, 12, 13, 14 and 23 and stays at 10 for the others
    // listed. Surround does not decide it alone: 11 and 24 stay at 10, while 14 uses 1.
    void receiveInterval_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("interval");
        QTest::newRow("L16") << 10 << 1;
        QTest::newRow("L16-SURR") << 11 << 10;
        QTest::newRow("XLDC") << 12 << 1;
        QTest::newRow("XLDC-24") << 13 << 1;
        QTest::newRow("XLDC24-SURR") << 14 << 1;
        QTest::newRow("L24") << 23 << 1;
        QTest::newRow("L24-SURR") << 24 << 10;
        QTest::newRow("codec 0") << 0 << 10;
    }

    void receiveInterval()
    {
        QFETCH(int, codec);
        QFETCH(int, interval);
        // The short interval holds only while an engine runs: it is 10 before the start and 10
        // again after Stoplivelib.
        QCOMPARE(ctl->receiveInterval(), 10);
        const StationProfile s = station(32, codec);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        QCOMPARE(ctl->receiveInterval(), interval);
        ctl->Stoplivelib();
        QCOMPARE(ctl->receiveInterval(), 10);
        QVERIFY(!ctl->currentEngine());
        // The counters are compared with each other, not with 1, because the log lives across all
        // rows. Equality here shows that Stoplivelib itself destroyed the engine, before cleanup()
        // drops the controller.
        QCOMPARE(log.destroyed.load(), log.created.load());
    }

    void restarts()
    {
        StationProfile s = station(32, 32);
        ctl->NewProfile(&s);
        // Type 1 without an engine is a fresh start.
        ctl->Startlivelib(1);
        QVERIFY(ctl->currentEngine());
        QVERIFY(log.take().contains(QStringLiteral("init")));
        // Puts a codec other than the station's into the record. The decoder restart has to write
        // the station's 32 back, and option 3 is sent again before restartDecoder.
        ctl->engineRecord.codec = 10;
        ctl->Startlivelib(1);
        QCOMPARE(log.take(), (QStringList { "option 3=2", "restartDecoder" }));
        QCOMPARE(ctl->engineRecord.codec, 32); // follow caller again
        ctl->headphoneMute = 1;
        ctl->Startlivelib(2);
        const QStringList enc = log.take();
        QCOMPARE(enc.value(0), QStringLiteral("restartEncoder"));
        // The encoder restart must send the headphone level again, with the mute showing as -100
        // on both values. Only restartEncoder has a fixed place, at the front.
        QVERIFY(enc.contains(QStringLiteral("hp -100 -100")));
        ctl->Startlivelib(0);
        // Type 0 with an engine already running re-initialises that engine. One other call is
        // logged ahead of it, hence index 1.
        QCOMPARE(log.take().value(1), QStringLiteral("reInit"));
    }

    // The same double start that logs reInit for protocol 32 must not do so for protocol 0.
    void icecastReinitIsSkipped()
    {
        StationProfile s = station(0, 0);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        log.take();
        ctl->Startlivelib(0);
        QVERIFY(!log.take().contains(QStringLiteral("reInit")));
    }

    void newProfile()
    {
        StationProfile s = station(32, 9, 32000);
        // This exact user text makes NewProfile take the name and password from SetDefaultUser
        // instead of the station.
        std::strcpy(s.user, "DEFAULT USER");
        ctl->SetDefaultUser(QStringLiteral("me"), QStringLiteral("secret"), QStringLiteral("Me"));
        QSignalSpy remote(ctl.get(), &CLiveLib::SendToRemote);
        ctl->NewProfile(&s);
        QCOMPARE(ctl->engineRecord.sampleRate, 32000);
        // The stream keeps the station's 32000 while both device sides run at 48000, so the two
        // rates in the record may differ.
        QCOMPARE(ctl->engineRecord.inputSampleRate, 48000);
        QCOMPARE(ctl->engineRecord.outputSampleRate, 48000);
        QCOMPARE(QByteArray(ctl->engineRecord.userName), QByteArray("me"));
        QCOMPARE(QByteArray(ctl->engineRecord.password), QByteArray("secret"));
        QCOMPARE(remote.count(), 1);
        QCOMPARE(remote.first().first().toInt(), -1);
        // Only the codec differs: still the current station.
        StationProfile other = s;
        other.encoder = 12;
        QVERIFY(ctl->isCurrentStationProfile(&other));
        other.bitRate = 1;
        QVERIFY(!ctl->isCurrentStationProfile(&other));
        QVERIFY(!ctl->isCurrentStationProfile(nullptr));
        // A running engine is re-initialised with the new station.
        ctl->Startlivelib(0);
        log.take();
        ctl->NewProfile(&s);
        QVERIFY(log.take().contains(QStringLiteral("reInit")));
    }

    void newProfileRetestsTheAudioFormat()
    {
        // The null back end lets AudioOn succeed below without a sound server.
        ctl->setAudioBackend(std::make_unique<NullAudioBackend>());
        TeskAudioDevice in;
        in.name = NullAudioBackend::deviceName();
        // The channel count follows the size of the map, not the channel numbers: one entry with
        // index 1 gives 1 input channel, and the two output entries give 2.
        in.channelMap = { { 1, QStringLiteral("R") } };
        TeskAudioDevice out = in;
        out.channelMap = { { 0, QStringLiteral("L") }, { 1, QStringLiteral("R") } };
        ctl->NewAudioIO(QStringLiteral("Local"), in, out, 0, 0, -1, GENERATOR_1KHZ);
        QCOMPARE(ctl->generatorType.load(), 2);
        StationProfile s = station(32, 10, 44100);
        ctl->NewProfile(&s);
        QCOMPARE(ctl->inputFormat.sampleRate, 44100);
        QCOMPARE(ctl->outputFormat.sampleRate, 44100);
        QCOMPARE(ctl->inputFormat.channels, 1);
        QCOMPARE(ctl->outputFormat.channels, 2);
        s = station(32, 10, 32000);
        ctl->NewProfile(&s);
        QCOMPARE(ctl->inputFormat.sampleRate, 48000);
        QCOMPARE(ctl->outputFormat.sampleRate, 48000);
        // The running sound path keeps the format it was opened with.
        QCOMPARE(ctl->AudioOn(0, 0), 0);
        s = station(32, 10, 44100);
        ctl->NewProfile(&s);
        // With the sound path closed, the same 44100 station changed the format to 44100 above.
        // Here it stays at 48000 because AudioOn came first.
        QCOMPARE(ctl->inputFormat.sampleRate, 48000);
        ctl->AudioOff();
    }

    void portList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<QStringList>("names");
        // Pieces are split at ";" and an "@" adds the interface name. "5006" gives a port without
        // a name, "5010@eth1" gives both, and the empty piece and "abc" are dropped.
        QTest::newRow("mixed") << QStringLiteral("5006;5010@eth1;;abc") << QList<int> { 5006, 5010 }
                               << QStringList { "", "eth1" };
        // Empty text does not give an empty list but the single default port 5004.
        QTest::newRow("empty") << QString() << QList<int> { 5004 } << QStringList { "" };
        QTest::newRow("out of range")
            << QStringLiteral("70000;0;6000") << QList<int> { 6000 } << QStringList { "" };
        // With more than one "@" the port is kept and the interface name is left empty.
        QTest::newRow("three pieces")
            << QStringLiteral("5008@a@b") << QList<int> { 5008 } << QStringList { "" };
    }

    void portList()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, ports);
        QFETCH(QStringList, names);
        ctl->SetSIPDefaults(text, QString(), 0, 0, 0, 0, {}, 3, 20, false);
        // A failed QCOMPARE returns from the test, so this size check also keeps at() in the loop
        // within bounds.
        QCOMPARE(ctl->rtpPortList.size(), ports.size());
        for (int i = 0; i < ports.size(); ++i) {
            QCOMPARE(ctl->rtpPortList.at(i).port, ports.at(i));
            QCOMPARE(ctl->rtpPortList.at(i).interfaceName, names.at(i));
        }
    }

    void cue_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pre") << true << false << QStringLiteral("cue -200");
        QTest::newRow("post") << true << true << QStringLiteral("cue -10");
        // Post is on in this row as well, which shows that switching the cue off wins: the level
        // becomes -100, not the -10 that was set.
        QTest::newRow("off") << false << true << QStringLiteral("cue -100");
    }

    void cue()
    {
        QFETCH(bool, on);
        QFETCH(bool, post);
        QFETCH(QString, expected);
        ctl->Startlivelib(0);
        ctl->setCueOn(on);
        ctl->setPostHPCue(post);
        // Drops the calls made by the start and the two switches, so the comparison covers
        // setCueLevel alone.
        log.take();
        ctl->setCueLevel(-10);
        QCOMPARE(log.take(), QStringList { expected });
    }

    void processingSetters()
    {
        // Without an engine nothing reaches it; with one, processing then the input gain.
        ctl->setLoCut(true);
        QCOMPARE(ctl->inputEq.type[0], 10);
        ctl->Startlivelib(0);
        log.take();
        // Set after the start because a fresh start clears inputMute. The mute then turns the gain
        // that follows the processing into -100 on both values. The low cut stored before the
        // engine existed shows up as type0=10.
        ctl->inputMute = true;
        ctl->SetXTalkCompensation(true);
        QCOMPARE(log.take(), (QStringList { "processing type0=10 xtalk=1", "gain -100 -100" }));
        ctl->inputMute = false;
        ctl->applyInputGain(-6);
        QCOMPARE(log.take(), QStringList { "gain -6 -6" });
    }

    void freshStartResetsState()
    {
        // These values are deliberately stale so that the reset is visible. recordCheck goes back
        // to -1, not 0, and the redial switch is taken from the station.
        ctl->inputMute = true;
        ctl->recordCheck = 0;
        ctl->receivedRemoteValue = 9;
        ctl->engineRecord.remoteFlags[3] = 7;
        StationProfile s = station(32, 10);
        s.redial = 1;
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        QVERIFY(!ctl->inputMute);
        QCOMPARE(ctl->recordCheck, -1);
        QCOMPARE(ctl->receivedRemoteValue, 0);
        QCOMPARE(int(ctl->engineRecord.remoteFlags[3]), 0);
        QVERIFY(ctl->stationRedialOn);
    }

    void links()
    {
        StationProfile s = station(32, 10);
        // The name holds characters that would break a link if left raw: "&" ends a parameter, "#"
        // starts the fragment, and "%2" could be read as an escape. "%2" therefore has to become
        // "%252".
        std::strcpy(s.stationName, "A&B #1 %2");
        std::strcpy(s.hostCode, "h=1&x");
        std::strcpy(s.secureSeed, "s/e?d");
        ctl->NewProfile(&s);
        ctl->setRoomServiceBase(QStringLiteral("https://rooms.example"));
        const QString console = ctl->getMixingConsoleLink();
        QCOMPARE(console,
            QStringLiteral("https://rooms.example/live/livecontrol.php?name=A%26B%20%231%20%252"
                           "&code=h%3D1%26x"));
        const QUrlQuery q(QUrl(console).query());
        QCOMPARE(q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
            QStringLiteral("A&B #1 %2"));
        QCOMPARE(
            ctl->getManagerLink(), QStringLiteral("https://rooms.example/my-room/?c=h%3D1%26x"));
        const QString mail = ctl->getGuestInviteLink();
        QVERIFY(mail.startsWith(QStringLiteral("mailto:?SUBJECT=")));
        QVERIFY(!mail.contains(QLatin1Char('#')));
        QVERIFY(!mail.contains(QLatin1Char(' ')));
        // The seed is encoded twice, once for the inner link and once for the mail text. After
        // this single decoding, "s/e?d" must therefore still read "s%2Fe%3Fd".
        const QString decoded = QUrl::fromPercentEncoding(mail.toLatin1());
        QVERIFY(decoded.contains(QStringLiteral("You have been invited to join 'A&B #1 %2'")));
        QVERIFY(decoded.contains(QStringLiteral("https://rooms.example/connect-to/?c=s%2Fe%3Fd")));
    }

    void destroyWhileRunning()
    {
        // The receive thread ticks every millisecond over a socket while the controller goes.
        const StationProfile s = station(32, 10);
        ctl->NewProfile(&s);
        ctl->Startlivelib(0);
        auto socket = std::make_unique<UdpSocket>();
        // Port 0 lets the system choose a free port, so parallel test runs do not collide.
        QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
        ctl->addSocket(std::move(socket), {});
        // Codec 10 gives a 1 ms receive interval, so this wait leaves time for a number of ticks
        // before the controller is destroyed without a prior Stoplivelib. The later reset() in
        // cleanup() then acts on an empty pointer.
        QTest::qWait(20);
        ctl.reset();
        QCOMPARE(log.destroyed.load(), log.created.load());
    }
};

// The guiless main creates a QCoreApplication, which gives qWait its event loop without needing a
// display. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TstCLiveLibEngine)
#include "tst_clivelib_engine.moc"
