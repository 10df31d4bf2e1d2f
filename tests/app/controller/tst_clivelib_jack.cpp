// The controller's sound path over a real jackd (dummy driver) started by the test: tones played
// into our capture ports travel through the real engine on an L16 call to the controller's own
// receive port and come out of our play-out ports; without a server the user's choice fails
// with a message, and only the null device, chosen explicitly, runs on a clock of its own.
#include <QSignalSpy>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/controller/audio/jackaudiobackend.h"
#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"
#include "jackfixture.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

namespace {

TeskAudioDevice device(const QString &name, const QList<TeskAudioChannel> &map)
{
    TeskAudioDevice d;
    d.name = name;
    d.channelMap = map;
    return d;
}

StationProfile l16Station(int rate)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "loop");
    s.protocol = 32;
    s.encoder = 10; // L16
    s.mode = 2;
    s.sampleRate = rate;
    s.bitRate = rate * 32;
    return s;
}

// The controller calls itself: its call socket sends to its own port.
void callItself(CLiveLib &ctl)
{
    auto socket = std::make_unique<UdpSocket>();
    QVERIFY(socket->bind(QHostAddress::LocalHost, 0));
    const quint16 port = socket->localPort();
    QVERIFY(port != 0);
    ctl.addSocket(std::move(socket), { { QHostAddress::LocalHost, port } });
}

} // namespace

class TestCLiveLibJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void toneTravelsThroughTheEngine_data();
    void toneTravelsThroughTheEngine();
    void destroyedWhileRunningLeavesTheGraph();
    void audioOnAndOffRestartTheInputWatch();
    void withoutServerTheChoiceFails();
    void withoutServerTheNullDeviceRuns();

private:
    tk::test::JackServer m_server;
    std::unique_ptr<tk::test::JackToneClient> m_tones;
};

void TestCLiveLibJack::initTestCase()
{
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    TK_REQUIRE_PROGRAM(jackd, "jackd", "jackd2");
    QVERIFY2(m_server.start(48000, 256), qPrintable(m_server.errorText()));
    m_tones = std::make_unique<tk::test::JackToneClient>(
        m_server.name(), QStringLiteral("calltones"), std::vector<double> { 1000.0, 1500.0 }, 0, 0);
    QVERIFY(m_tones->isOpen());
}

void TestCLiveLibJack::cleanupTestCase()
{
    m_tones.reset();
    m_server.stop();
}

void TestCLiveLibJack::toneTravelsThroughTheEngine_data()
{
    QTest::addColumn<int>("stationRate");
    QTest::newRow("server rate") << 48000;
    // The server runs 48000 only: the controller takes the server's rate and restarts the engine.
    QTest::newRow("other rate") << 44100;
}

void TestCLiveLibJack::toneTravelsThroughTheEngine()
{
    QFETCH(int, stationRate);
    constexpr size_t kFrames = 48000 * 6;
    // A recorder of its own, so that the graph has no cycle: tones -> controller -> recorder.
    tk::test::JackToneClient recorder(
        m_server.name(), QStringLiteral("callrec"), std::vector<double> {}, 2, kFrames);
    QVERIFY(recorder.isOpen());

    CLiveLib ctl;
    ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl.setAudioServer(m_server.name(), tk::test::uniqueClientName(QStringLiteral("tkcall")));
    const StationProfile s = l16Station(stationRate);
    ctl.NewProfile(&s);
    ctl.NewAudioIO(QStringLiteral("MacOS"),
        device(m_tones->name(), { { 0, QStringLiteral("out_1") }, { 1, QStringLiteral("out_2") } }),
        device(recorder.name(), { { 0, QStringLiteral("rec_1") }, { 1, QStringLiteral("rec_2") } }),
        0, 0, -1);
    QCOMPARE(ctl.engineRecord.inputSampleRate, stationRate);
    QCOMPARE(ctl.engineRecord.inputChannels, 2);
    QCOMPARE(ctl.engineRecord.outputChannels, 2);
    QCOMPARE(ctl.audioDeviceState(), QString());
    callItself(ctl);

    ctl.Startlivelib(0);
    QVERIFY(ctl.currentEngine());
    ctl.micOn = true;
    ctl.connectState = 10;
    QCOMPARE(ctl.AudioOn(0, 0), 0);
    auto off = qScopeGuard([&] { ctl.AudioOff(); });
    QVERIFY(ctl.audioIsOn);
    QCOMPARE(ctl.AudioOn(0, 0), 0); // already running: nothing changes
    QCOMPARE(ctl.engineRecord.inputSampleRate, 48000);
    QCOMPARE(ctl.engineRecord.outputSampleRate, 48000);
    QCOMPARE(ctl.inputFormat.sampleRate, 48000);
    QVERIFY(ctl.currentEngine());

    auto *jack = qobject_cast<JackAudioBackend *>(ctl.audioBackend());
    QVERIFY(jack);
    QCOMPARE(jack->capturePortNames().size(), 2);
    QCOMPARE(jack->playoutPortNames().size(), 2);
    // The graph reaches the recorder's side of the client library a little later on a busy machine.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.connectionsOf(recorder.name() + QStringLiteral(":rec_1")),
        QStringList { jack->playoutPortNames().at(0) }, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.connectionsOf(recorder.name() + QStringLiteral(":rec_2")),
        QStringList { jack->playoutPortNames().at(1) }, 10000);

    recorder.startRecording();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.recorded() == kFrames, 30000);
    QVERIFY(jack->cycles() > 0);

    // Windows of 100 ms over the last four seconds, well after the receive buffer has filled.
    // Normally every window holds both tones cleanly; a loaded machine may lose a few packets,
    // so only most windows must.
    const std::vector<double> left = recorder.recording(0);
    const std::vector<double> right = recorder.recording(1);
    constexpr size_t kWindow = 4800;
    int good = 0;
    int windows = 0;
    QString report;
    for (size_t at = 48000 * 2; at + kWindow <= kFrames; at += kWindow, ++windows) {
        const std::vector<double> wl(left.begin() + long(at), left.begin() + long(at + kWindow));
        const std::vector<double> wr(right.begin() + long(at), right.begin() + long(at + kWindow));
        const tk::test::ToneFit l = tk::test::fitTone(wl, 1000.0, 48000.0, 0);
        const tk::test::ToneFit r = tk::test::fitTone(wr, 1500.0, 48000.0, 0);
        // The tones are played at 0.5 and come back at 0.5 with about 85 dB SNR.
        const bool ok = l.amplitude > 0.3 && l.amplitude < 0.7 && l.snrDb > 10 && r.amplitude > 0.3
            && r.amplitude < 0.7
            && r.snrDb > 10
            // each channel stays on its side
            && tk::test::fitTone(wl, 1500.0, 48000.0, 0).amplitude < 0.05
            && tk::test::fitTone(wr, 1000.0, 48000.0, 0).amplitude < 0.05;
        if (ok)
            ++good;
        else
            report += QStringLiteral(" [%1 s: L %2/%3 dB R %4/%5 dB]")
                          .arg(double(at) / 48000.0)
                          .arg(l.amplitude, 0, 'f', 3)
                          .arg(l.snrDb, 0, 'f', 1)
                          .arg(r.amplitude, 0, 'f', 3)
                          .arg(r.snrDb, 0, 'f', 1);
    }
    const QString measured
        = QStringLiteral("%1 of %2 windows clean%3").arg(good).arg(windows).arg(report);
    qInfo().noquote() << measured;
    QVERIFY2(good * 2 >= windows, qPrintable(measured));

    off.dismiss();
    ctl.AudioOff();
    QVERIFY(!ctl.audioIsOn);
    QVERIFY(!jack->isRunning());
    QVERIFY(jack->playoutPortNames().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(
        recorder.connectionsOf(recorder.name() + QStringLiteral(":rec_1")), QStringList(), 10000);
    ctl.Stoplivelib();
}

void TestCLiveLibJack::destroyedWhileRunningLeavesTheGraph()
{
    tk::test::JackToneClient recorder(
        m_server.name(), QStringLiteral("droprec"), std::vector<double> {}, 1, 0);
    QVERIFY(recorder.isOpen());
    const QString recPort = recorder.name() + QStringLiteral(":rec_1");
    auto ctl = std::make_unique<CLiveLib>();
    ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl->setAudioServer(m_server.name(), tk::test::uniqueClientName(QStringLiteral("tkdrop")));
    const StationProfile s = l16Station(48000);
    ctl->NewProfile(&s);
    ctl->NewAudioIO(QStringLiteral("MacOS"),
        device(m_tones->name(), { { 0, QStringLiteral("1") } }),
        device(recorder.name(), { { 0, QStringLiteral("1") } }), 0, 0, -1);
    callItself(*ctl);
    ctl->Startlivelib(0);
    ctl->micOn = true;
    ctl->connectState = 10;
    QCOMPARE(ctl->AudioOn(0, 0), 0);
    auto *jack = qobject_cast<JackAudioBackend *>(ctl->audioBackend());
    QVERIFY(jack);
    QTRY_VERIFY_WITH_TIMEOUT(jack->cycles() > 50, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.connectionsOf(recPort).size(), 1, 10000);
    // The engine and the back end go with the controller while the callbacks run.
    ctl.reset();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.connectionsOf(recPort).isEmpty(), 10000);
}

void TestCLiveLibJack::audioOnAndOffRestartTheInputWatch()
{
    CLiveLib ctl;
    ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl.setAudioServer(m_server.name(), tk::test::uniqueClientName(QStringLiteral("tkwatch")));
    const StationProfile s = l16Station(48000);
    ctl.NewProfile(&s);
    ctl.NewAudioIO(QStringLiteral("MacOS"), TeskAudioDevice(true), TeskAudioDevice(true), 0, 0, -1);
    ctl.Startlivelib(0);
    ctl.connectState = 10;
    QSignalSpy led(&ctl, &CLiveLib::DrawLED);
    QSignalSpy remote(&ctl, &CLiveLib::SendToRemote);
    QCOMPARE(ctl.AudioOn(0, 0), 0);
    QVERIFY(ctl.AudioIsOn());
    QVERIFY(qobject_cast<JackAudioBackend *>(ctl.audioBackend()));
    // The watch starts from "no input stream": grey LED, and the manager is told.
    QCOMPARE(led.size(), 1);
    QCOMPARE(led.first().first().toInt(), 1);
    QCOMPARE(remote.count(QList<QVariant> { -3 }), 1);
    QCOMPARE(ctl.AudioInput.name, QStringLiteral("System default"));
    QCOMPARE(ctl.AudioOutput.name, QStringLiteral("System default"));

    // Input flows: the watch reports it once. The engine's first play-out blocks report "no
    // input" themselves (they would undo the flowing state set here), so they pass first, and
    // the state is set again before each look, as a steady stream keeps it.
    auto *jack = qobject_cast<JackAudioBackend *>(ctl.audioBackend());
    QTRY_VERIFY_WITH_TIMEOUT(jack->cycles() > 50, 10000);
    led.clear();
    for (int look = 0; look < 2; ++look) {
        ctl.engineRecord.receiveState = 0;
        ctl.TestUDPError(false);
    }
    QCOMPARE(led.size(), 1);
    QCOMPARE(led.first().first().toInt(), 0);

    led.clear();
    remote.clear();
    ctl.AudioOff();
    QVERIFY(!ctl.AudioIsOn());
    QCOMPARE(led.size(), 1);
    QCOMPARE(led.first().first().toInt(), 1);
    QCOMPARE(remote.count(QList<QVariant> { -3 }), 1);
    // Started again, the flowing input is reported anew.
    QCOMPARE(ctl.AudioOn(0, 0), 0);
    jack = qobject_cast<JackAudioBackend *>(ctl.audioBackend());
    QVERIFY(jack);
    QTRY_VERIFY_WITH_TIMEOUT(jack->cycles() > 50, 10000);
    led.clear();
    ctl.engineRecord.receiveState = 0;
    ctl.TestUDPError(false);
    QCOMPARE(led.size(), 1);
    QCOMPARE(led.first().first().toInt(), 0);
    ctl.AudioOff();
    ctl.Stoplivelib();
}

void TestCLiveLibJack::withoutServerTheChoiceFails()
{
    CLiveLib ctl;
    ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl.setAudioServer(QStringLiteral("tknone%1").arg(QCoreApplication::applicationPid()),
        tk::test::uniqueClientName(QStringLiteral("tknone")));
    const StationProfile s = l16Station(32000);
    ctl.NewProfile(&s);
    ctl.NewAudioIO(QStringLiteral("MacOS"), TeskAudioDevice(true), TeskAudioDevice(true), 0, 0, -1);
    // Stations below 44100 run the devices at 48000.
    QCOMPARE(ctl.engineRecord.inputSampleRate, 48000);
    QCOMPARE(ctl.engineRecord.outputSampleRate, 48000);
    QCOMPARE(ctl.audioDeviceState(), QStringLiteral("no audio device"));
    // The null device is what the dialog lists besides the default entry.
    const QList<TeskAudioDevice> devices
        = ctl.availableDevices(0, QStringLiteral("MacOS"), QString());
    QVERIFY(devices.size() >= 2);
    QCOMPARE(devices.at(0).name, QStringLiteral("System default"));
    QCOMPARE(devices.at(1).name, NullAudioBackend::deviceName());

    // The user's choice cannot start: the failure is reported, nothing runs.
    ctl.Startlivelib(0);
    QVERIFY(ctl.currentEngine());
    QCOMPARE(ctl.AudioOn(0, 0), 1);
    QVERIFY(!ctl.AudioIsOn());
    QVERIFY(!ctl.audioBackend()->isRunning());
    QString message;
    QVERIFY(!ctl.setAVOn(message, 0, 0));
    QCOMPARE(message,
        QStringLiteral("Can not start audio I/O.\nPlease check the sample-rate or connections.\n"
                       "Input: System default: L, R\nOutput: System default: L, R"));
    QVERIFY(!ctl.AudioIsOn());
    QVERIFY(!ctl.currentEngine()); // the engine is stopped with the sound path

    // A call on that choice does not go on air without sound: the on-air switch reports the
    // same text and stays off.
    StationProfile call = l16Station(48000);
    std::strcpy(call.server, "127.0.0.1:40124");
    ctl.NewProfile(&call);
    QCOMPARE(ctl.Connect(true), QString());
    QCOMPARE(ctl.Mic(true), message);
    QVERIFY(!ctl.micOn);
    QVERIFY(!ctl.AudioIsOn());
    ctl.Connect(false);

    // A chosen input alone is not enough: both directions must be the null device.
    TeskAudioDevice null;
    null.name = NullAudioBackend::deviceName();
    null.channelMap = { { 0, QStringLiteral("L") }, { 1, QStringLiteral("R") } };
    ctl.NewAudioIO(QStringLiteral("MacOS"), null, TeskAudioDevice(true), 0, 0, -1);
    QCOMPARE(ctl.AudioOn(0, 0), 1);
    QVERIFY(!ctl.AudioIsOn());
}

void TestCLiveLibJack::withoutServerTheNullDeviceRuns()
{
    CLiveLib ctl;
    ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl.setAudioServer(QStringLiteral("tknone%1").arg(QCoreApplication::applicationPid()),
        tk::test::uniqueClientName(QStringLiteral("tknone")));
    const StationProfile s = l16Station(48000);
    ctl.NewProfile(&s);
    TeskAudioDevice null;
    null.name = NullAudioBackend::deviceName();
    null.channelMap = { { 0, QStringLiteral("L") }, { 1, QStringLiteral("R") } };
    ctl.NewAudioIO(QStringLiteral("MacOS"), null, null, 0, 0, -1);
    ctl.Startlivelib(0);
    QCOMPARE(ctl.AudioOn(0, 0), 0);
    QVERIFY(ctl.AudioIsOn());
    auto *stand = qobject_cast<NullAudioBackend *>(ctl.audioBackend());
    QVERIFY(stand);
    QVERIFY(stand->isRunning());
    // Calls still run: the null device clocks the entry points.
    QTRY_VERIFY_WITH_TIMEOUT(stand->cycles() > 20, 10000);
    QCOMPARE(ctl.audioDeviceState(), QStringLiteral("no audio device"));
    ctl.AudioOff();
    QVERIFY(!ctl.AudioIsOn());
    QVERIFY(!stand->isRunning());
    ctl.Stoplivelib();
}

QTEST_GUILESS_MAIN(TestCLiveLibJack)
#include "tst_clivelib_jack.moc"
