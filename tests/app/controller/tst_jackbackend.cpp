// The JACK audio back end against a real jackd (dummy driver) started by the test.
#include <QSignalSpy>
#include <QtTest>
#include <cstring>

#include "app/controller/audio/jackaudiobackend.h"
#include "jackfixture.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"

namespace {

// Hands every captured block straight back to play-out.
class LoopEntry : public AudioEntryPoints
{
public:
    int audioInputBuffer(int *buff, int size, qint64) override
    {
        const int n = std::min(size, int(last.size() * sizeof(int)));
        std::memcpy(last.data(), buff, size_t(n));
        lastBytes = n;
        inputs.fetch_add(1);
        return size;
    }
    int audioOutputBuffer(int *buff, int size) override
    {
        std::memcpy(buff, last.data(), size_t(std::min(size, lastBytes)));
        outputs.fetch_add(1);
        return size;
    }
    std::vector<int> last = std::vector<int>(131072);
    int lastBytes = 0;
    std::atomic<int> inputs { 0 };
    std::atomic<int> outputs { 0 };
};

TeskAudioDevice device(const QString &name, const QList<TeskAudioChannel> &map)
{
    TeskAudioDevice d;
    d.name = name;
    d.channelMap = map;
    return d;
}

const AudioDeviceInfo *findDevice(const QList<AudioDeviceInfo> &list, const QString &name)
{
    for (const AudioDeviceInfo &info : list) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

} // namespace

class TestJackBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutServerSaysNoAudioDevice();
    void listsDevicesWithChannelsRateAndPeriod();
    void toneComesBackThroughTheEntryPoints();
    void missingDeviceOpensTheDefaultDevice();
    void addedAndRemovedPortsAreSeen();
    void serverGoingAwayIsSeen();

private:
    tk::test::JackServer m_server;
    std::unique_ptr<tk::test::JackToneClient> m_tones;
    std::unique_ptr<tk::test::JackToneClient> m_recorder;
};

void TestJackBackend::initTestCase()
{
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    TK_REQUIRE_PROGRAM(jackd, "jackd", "jackd2");
    QVERIFY2(m_server.start(48000, 128), qPrintable(m_server.errorText()));
    m_tones = std::make_unique<tk::test::JackToneClient>(
        m_server.name(), QStringLiteral("tonegen"), std::vector<double> { 1000.0, 2000.0 }, 0, 0);
    QVERIFY(m_tones->isOpen());
    // A client of its own, so that the graph has no cycle: tones -> back end -> recorder.
    m_recorder = std::make_unique<tk::test::JackToneClient>(
        m_server.name(), QStringLiteral("taprec"), std::vector<double> {}, 2, 48000);
    QVERIFY(m_recorder->isOpen());
}

void TestJackBackend::cleanupTestCase()
{
    m_recorder.reset();
    m_tones.reset();
    m_server.stop();
}

void TestJackBackend::withoutServerSaysNoAudioDevice()
{
    JackAudioBackend backend(tk::test::uniqueClientName(QStringLiteral("tkaudio")),
        QStringLiteral("tknone%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(!backend.isAvailable());
    QCOMPARE(backend.stateText(), QStringLiteral("no audio device"));
    QVERIFY(backend.devices(0).isEmpty());
    const QList<TeskAudioDevice> list = backend.availableDevices(0, QString());
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first(), TeskAudioDevice(true));

    LoopEntry entry;
    AudioOpenRequest request;
    request.input = TeskAudioDevice(true);
    request.output = TeskAudioDevice(true);
    const AudioOpenResult result = backend.start(request, &entry);
    QCOMPARE(result.code, 1);
    QCOMPARE(result.error, QStringLiteral("no audio device"));
    QVERIFY(!backend.isRunning());
}

void TestJackBackend::listsDevicesWithChannelsRateAndPeriod()
{
    JackAudioBackend backend(
        tk::test::uniqueClientName(QStringLiteral("tkaudio")), m_server.name());
    QVERIFY(backend.isAvailable());
    QVERIFY(backend.stateText().isEmpty());

    const QList<AudioDeviceInfo> capture = backend.devices(0);
    const AudioDeviceInfo *tones = findDevice(capture, m_tones->name());
    QVERIFY(tones);
    QCOMPARE(tones->channels, QStringList({ QStringLiteral("out_1"), QStringLiteral("out_2") }));
    QCOMPARE(tones->sampleRate, 48000);
    QCOMPARE(tones->bufferFrames, 128);
    const AudioDeviceInfo *system = findDevice(capture, QStringLiteral("system"));
    QVERIFY(system);
    QCOMPARE(system->channels,
        QStringList({ QStringLiteral("capture_1"), QStringLiteral("capture_2") }));

    const QList<AudioDeviceInfo> playout = backend.devices(1);
    QVERIFY(!findDevice(playout, m_tones->name()));
    tones = findDevice(playout, m_recorder->name());
    QVERIFY(tones);
    QCOMPARE(tones->channels, QStringList({ QStringLiteral("rec_1"), QStringLiteral("rec_2") }));
    for (const AudioDeviceInfo &info : capture + playout)
        QVERIFY2(!info.name.startsWith(QStringLiteral("tkaudio")), qPrintable(info.name));
    QCOMPARE(backend.defaultDevice(1).channels,
        QStringList({ QStringLiteral("playback_1"), QStringLiteral("playback_2") }));

    // The dialog's lists: the default entry first, then one record per device; per channel
    // records for a named device.
    const QList<TeskAudioDevice> all = backend.availableDevices(0, QString());
    QCOMPARE(all.first(), TeskAudioDevice(true));
    QStringList names;
    for (const TeskAudioDevice &d : all)
        names << d.name;
    QVERIFY(names.contains(m_tones->name()));
    QVERIFY(names.contains(QStringLiteral("system")));
    const QList<TeskAudioDevice> channels = backend.availableDevices(0, m_tones->name());
    QCOMPARE(channels.size(), 2);
    QCOMPARE(
        channels.at(1).channelMap, QList<TeskAudioChannel>({ { 1, QStringLiteral("out_2") } }));
}

void TestJackBackend::toneComesBackThroughTheEntryPoints()
{
    LoopEntry entry;
    JackAudioBackend backend(
        tk::test::uniqueClientName(QStringLiteral("tkaudio")), m_server.name());
    AudioOpenRequest request;
    request.input = device(
        m_tones->name(), { { 0, QStringLiteral("out_1") }, { 1, QStringLiteral("out_2") } });
    // Swapped on the way out: stream channel 0 plays on the device's second channel.
    request.output = device(
        m_recorder->name(), { { 1, QStringLiteral("rec_2") }, { 0, QStringLiteral("rec_1") } });
    request.inputRate = 44100;
    request.outputRate = 44100;
    const AudioOpenResult result = backend.start(request, &entry);
    QCOMPARE(result.code, 0);
    QVERIFY(backend.isRunning());
    // The server runs at its own rate: that is the rate reported back for the engine.
    QCOMPARE(result.inputRate, 48000);
    QCOMPARE(result.outputRate, 48000);
    QCOMPARE(result.bufferFrames, 128);
    const QStringList ins = backend.capturePortNames();
    QCOMPARE(ins.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_tones->connectionsOf(ins.at(0)), QStringList({ m_tones->name() + ":out_1" }), 20000);

    QTRY_VERIFY_WITH_TIMEOUT(entry.outputs.load() > 20, 20000);
    m_recorder->startRecording();
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->recorded() >= 48000, 20000);

    const std::vector<double> second = m_recorder->recording(1);
    const std::vector<double> first = m_recorder->recording(0);
    const tk::test::ToneFit a = tk::test::fitTone(second, 1000.0, 48000.0, 4800);
    QVERIFY2(a.amplitude > 0.45 && a.amplitude < 0.55, qPrintable(QString::number(a.amplitude)));
    QVERIFY2(a.snrDb > 60, qPrintable(QString::number(a.snrDb)));
    const tk::test::ToneFit b = tk::test::fitTone(first, 2000.0, 48000.0, 4800);
    QVERIFY2(b.amplitude > 0.45 && b.amplitude < 0.55, qPrintable(QString::number(b.amplitude)));
    QVERIFY2(b.snrDb > 60, qPrintable(QString::number(b.snrDb)));
    QVERIFY(tk::test::fitTone(second, 2000.0, 48000.0, 4800).amplitude < 0.01);

    // A second start while running changes nothing.
    QCOMPARE(backend.start(request, &entry).code, 0);
    QCOMPARE(backend.capturePortNames(), ins);

    backend.stop();
    QVERIFY(!backend.isRunning());
    const int calls = entry.inputs.load();
    QThread::msleep(50);
    QCOMPARE(entry.inputs.load(), calls);
    QTRY_VERIFY_WITH_TIMEOUT(m_tones->connectionsOf(m_tones->name() + ":out_1").isEmpty(), 20000);
}

void TestJackBackend::missingDeviceOpensTheDefaultDevice()
{
    LoopEntry entry;
    JackAudioBackend backend(
        tk::test::uniqueClientName(QStringLiteral("tkaudio")), m_server.name());
    AudioOpenRequest request;
    request.input = device(QStringLiteral("No such device"), { { 1, QStringLiteral("R") } });
    request.output = device(QStringLiteral("System default"),
        { { 1, QStringLiteral("R") }, { 7, QStringLiteral("8") } });
    QCOMPARE(backend.start(request, &entry).code, 0);
    const QStringList ins = backend.capturePortNames();
    const QStringList outs = backend.playoutPortNames();
    QCOMPARE(ins.size(), 1);
    QCOMPARE(outs.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_tones->connectionsOf(ins.at(0)),
        QStringList({ QStringLiteral("system:capture_2") }), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_tones->connectionsOf(outs.at(0)),
        QStringList({ QStringLiteral("system:playback_2") }), 20000);
    // A channel the device does not have stays unconnected.
    QVERIFY(m_tones->connectionsOf(outs.at(1)).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(entry.outputs.load() > 5, 20000);
}

void TestJackBackend::addedAndRemovedPortsAreSeen()
{
    JackAudioBackend backend(
        tk::test::uniqueClientName(QStringLiteral("tkaudio")), m_server.name());
    QVERIFY(backend.isAvailable());
    AudioDeviceNotifications notifications(&backend);
    QSignalSpy changed(&notifications, &AudioDeviceNotifications::DeviceChanged);

    tk::test::JackToneClient other(m_server.name(), QStringLiteral("later"), {}, 0, 0);
    QVERIFY(other.isOpen());
    QVERIFY(other.addExtraPort());
    QTRY_VERIFY_WITH_TIMEOUT(findDevice(backend.devices(0), other.name()) != nullptr, 20000);
    QCOMPARE(findDevice(backend.devices(0), other.name())->channels,
        QStringList({ QStringLiteral("extra") }));
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 20000);
    QCOMPARE(changed.first().at(1).toString(), QString());

    changed.clear();
    QVERIFY(other.removeExtraPort());
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(findDevice(backend.devices(0), other.name()) == nullptr, 20000);
}

// Last: the client library talks to one server per process, so this stops the shared one.
void TestJackBackend::serverGoingAwayIsSeen()
{
    LoopEntry entry;
    JackAudioBackend backend(
        tk::test::uniqueClientName(QStringLiteral("tkaudio")), m_server.name());
    QVERIFY(backend.isAvailable());
    AudioDeviceNotifications notifications(&backend);
    QSignalSpy changed(&notifications, &AudioDeviceNotifications::DeviceChanged);
    AudioOpenRequest request;
    request.input = TeskAudioDevice(true);
    request.output = TeskAudioDevice(true);
    QCOMPARE(backend.start(request, &entry).code, 0);
    QTRY_VERIFY_WITH_TIMEOUT(entry.outputs.load() > 5, 20000);

    m_server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(backend.stateText() == QStringLiteral("no audio device"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!backend.isRunning(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 20000);
    QVERIFY(!backend.isAvailable());
    QCOMPARE(backend.start(request, &entry).code, 1);
    backend.stop();
}

QTEST_GUILESS_MAIN(TestJackBackend)
#include "tst_jackbackend.moc"
