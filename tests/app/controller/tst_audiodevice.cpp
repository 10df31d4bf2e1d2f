// Device records, the dialog's device lists and the clock-driven null back end.
#include <QSignalSpy>
#include <QtTest>

#include "app/controller/audio/audiobackend.h"
#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/audio/teskaudiodevice.h"

namespace {

// A sound system with fixed devices, counting how often it is asked.
class FixedBackend : public AudioBackend
{
public:
    bool isAvailable() override { return true; }
    QString stateText() const override { return QString(); }
    QList<AudioDeviceInfo> devices(int direction) override
    {
        ++queries;
        return direction == 0 ? capture : playout;
    }
    AudioDeviceInfo defaultDevice(int) override { return {}; }
    AudioOpenResult start(const AudioOpenRequest &, AudioEntryPoints *) override { return {}; }
    void stop() override { }
    bool isRunning() const override { return false; }
    void announce() { emit devicesChanged(); }

    QList<AudioDeviceInfo> capture;
    QList<AudioDeviceInfo> playout;
    int queries = 0;
};

class CountingEntry : public AudioEntryPoints
{
public:
    int audioInputBuffer(int *, int size, qint64) override
    {
        inputs.fetch_add(1);
        inputBytes.store(size);
        return size;
    }
    int audioOutputBuffer(int *, int size) override
    {
        outputs.fetch_add(1);
        outputBytes.store(size);
        return size;
    }
    std::atomic<int> inputs { 0 };
    std::atomic<int> outputs { 0 };
    std::atomic<int> inputBytes { -1 };
    std::atomic<int> outputBytes { -1 };
};

} // namespace

class TestAudioDevice : public QObject
{
    Q_OBJECT

private slots:
    void records();
    void channelCounts_data();
    void channelCounts();
    void unnamedChannels_data();
    void unnamedChannels();
    void stationRates_data();
    void stationRates();
    void bufferFrames_data();
    void bufferFrames();
    void displayText();
    void defaultEntryListsQueryNothing();
    void deviceAndChannelLists();
    void notificationsReachTheGuiThread();
    void nullBackendRunsByItsClock();
};

void TestAudioDevice::records()
{
    const TeskAudioDevice empty;
    QVERIFY(empty.name.isEmpty());
    QVERIFY(empty.channelMap.isEmpty());
    QCOMPARE(empty.minimumLatency, 0);
    const TeskAudioDevice def(true);
    QCOMPARE(def.name, QStringLiteral("System default"));
    QCOMPARE(def.channelMap,
        QList<TeskAudioChannel>({ { 0, QStringLiteral("L") }, { 1, QStringLiteral("R") } }));
    QVERIFY(def.sampleRates.isEmpty());
    QCOMPARE(def.minimumLatency, 3);
    // Passes through a queued slot parameter.
    const QVariant v = QVariant::fromValue(def);
    QCOMPARE(v.value<TeskAudioDevice>(), def);
}

void TestAudioDevice::channelCounts_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("deviceChannels");
    QTest::addColumn<int>("captureCount");
    QTest::addColumn<int>("playoutCount");
    QTest::newRow("empty") << QList<int> {} << 1 << 2 << 1;
    QTest::newRow("L R") << QList<int> { 0, 1 } << 2 << 2 << 2;
    QTest::newRow("fourth only") << QList<int> { 3 } << 4 << 1 << 1;
    QTest::newRow("same twice") << QList<int> { 2, 2 } << 3 << 2 << 2;
    QTest::newRow("negative") << QList<int> { -1 } << 1 << 1 << 1;
}

void TestAudioDevice::channelCounts()
{
    QFETCH(QList<int>, channels);
    QList<TeskAudioChannel> map;
    for (int c : channels)
        map.append({ c, QString::number(c) });
    QTEST(deviceStreamChannels(map), "deviceChannels");
    QTEST(engineChannelCount(map, true), "captureCount");
    QTEST(engineChannelCount(map, false), "playoutCount");
}

void TestAudioDevice::unnamedChannels_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    QTest::newRow("stereo left") << 0 << 0 << 2 << "L";
    QTest::newRow("stereo right") << 1 << 1 << 2 << "R";
    QTest::newRow("eight first") << 0 << 0 << 8 << "1";
    QTest::newRow("eight last") << 7 << 7 << 8 << "8";
    QTest::newRow("pair after eight") << 9 << 1 << 2 << "R";
    QTest::newRow("mono") << 4 << 0 << 1 << "L";
}

void TestAudioDevice::unnamedChannels()
{
    QFETCH(int, k);
    QFETCH(int, i);
    QFETCH(int, n);
    QTEST(unnamedChannelName(k, i, n), "name");
}

void TestAudioDevice::stationRates_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("engine");
    QTest::newRow("32000") << 32000 << 48000;
    QTest::newRow("16000") << 16000 << 48000;
    QTest::newRow("44100") << 44100 << 44100;
    QTest::newRow("48000") << 48000 << 48000;
    QTest::newRow("96000") << 96000 << 96000;
}

void TestAudioDevice::stationRates()
{
    QFETCH(int, station);
    QTEST(engineRateForStation(station), "engine");
}

void TestAudioDevice::bufferFrames_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("fpp");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("frames");
    QTest::newRow("opus") << 7 << 1 << 16 << 4096 << 256;
    QTest::newRow("xldc 2") << 12 << 2 << 16 << 4096 << 192;
    QTest::newRow("xldc 3") << 12 << 3 << 16 << 4096 << 96;
    QTest::newRow("xldc 4") << 12 << 4 << 16 << 4096 << 64;
    QTest::newRow("xldc 5") << 12 << 5 << 16 << 4096 << 256;
    QTest::newRow("xldc 3, range from 128") << 12 << 3 << 128 << 4096 << 128;
    QTest::newRow("range up to 128") << 7 << 1 << 16 << 128 << 128;
    QTest::newRow("other codec 4 frames") << 13 << 4 << 16 << 4096 << 256;
}

void TestAudioDevice::bufferFrames()
{
    QFETCH(int, codec);
    QFETCH(int, fpp);
    QFETCH(int, min);
    QFETCH(int, max);
    QTEST(wantedBufferFrames(codec, fpp, min, max), "frames");
}

void TestAudioDevice::displayText()
{
    TeskAudioDevice d(true);
    d.name = QStringLiteral("X");
    QCOMPARE(deviceDisplayText(d, true), QStringLiteral("X: L, R"));
    QCOMPARE(deviceDisplayText(d, false), QStringLiteral("L, R"));
}

void TestAudioDevice::defaultEntryListsQueryNothing()
{
    FixedBackend backend;
    const QList<TeskAudioDevice> list
        = backend.availableDevices(0, QStringLiteral("System default"));
    QCOMPARE(backend.queries, 0);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).channelMap, QList<TeskAudioChannel>({ { 0, QStringLiteral("L") } }));
    QCOMPARE(list.at(1).channelMap, QList<TeskAudioChannel>({ { 1, QStringLiteral("R") } }));
    QCOMPARE(list.at(0).minimumLatency, 0);
    QCOMPARE(list.at(1).name, QStringLiteral("System default"));
}

void TestAudioDevice::deviceAndChannelLists()
{
    FixedBackend backend;
    backend.capture = { { QStringLiteral("Desk"), { QString(), QString() }, 48000, 256 },
        { QStringLiteral("Silent"), {}, 48000, 256 },
        { QStringLiteral("Rack"), { QStringLiteral("Mic A"), QString(), QString() }, 48000, 256 },
        { QStringLiteral("Desk"), { QStringLiteral("Aux") }, 48000, 256 } };

    const QList<TeskAudioDevice> all = backend.availableDevices(0, QString());
    QStringList names;
    for (const TeskAudioDevice &d : all) {
        names << d.name;
        if (d.name != QStringLiteral("System default"))
            QVERIFY(d.channelMap.isEmpty());
    }
    QCOMPARE(all.first(), TeskAudioDevice(true));
    QCOMPARE(names,
        QStringList({ QStringLiteral("System default"), QStringLiteral("Desk"),
            QStringLiteral("Rack"), QStringLiteral("Desk") }));

    // Per channel: unnamed channels get L/R or numbers; both devices of one name contribute.
    const QList<TeskAudioDevice> desk = backend.availableDevices(0, QStringLiteral("Desk"));
    QCOMPARE(desk.size(), 3);
    QCOMPARE(desk.at(0).channelMap, QList<TeskAudioChannel>({ { 0, QStringLiteral("L") } }));
    QCOMPARE(desk.at(1).channelMap, QList<TeskAudioChannel>({ { 1, QStringLiteral("R") } }));
    QCOMPARE(desk.at(2).channelMap, QList<TeskAudioChannel>({ { 0, QStringLiteral("Aux") } }));
    const QList<TeskAudioDevice> rack = backend.availableDevices(0, QStringLiteral("Rack"));
    QCOMPARE(rack.size(), 3);
    QCOMPARE(rack.at(0).channelMap.first().name, QStringLiteral("Mic A"));
    QCOMPARE(rack.at(2).channelMap, QList<TeskAudioChannel>({ { 2, QStringLiteral("3") } }));
    QVERIFY(backend.availableDevices(0, QStringLiteral("desk")).isEmpty());
    QVERIFY(backend.availableDevices(1, QStringLiteral("Desk")).isEmpty());
}

void TestAudioDevice::notificationsReachTheGuiThread()
{
    FixedBackend backend;
    AudioDeviceNotifications notifications(&backend);
    QSignalSpy spy(&notifications, &AudioDeviceNotifications::DeviceChanged);
    std::thread other([&] { backend.announce(); });
    other.join();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.first().at(1).toString(), QString());
    QCOMPARE(spy.first().at(2).toUInt(), 0U);
}

void TestAudioDevice::nullBackendRunsByItsClock()
{
    NullAudioBackend backend(48000, 480, 2);
    QVERIFY(backend.isAvailable());
    QCOMPARE(backend.devices(1).first().name, QStringLiteral("Null device"));
    QCOMPARE(backend.devices(1).first().channels, QStringList({ "L", "R" }));
    CountingEntry entry;
    AudioOpenRequest request;
    request.input = TeskAudioDevice(true);
    request.output.channelMap = { { 0, QStringLiteral("L") } };
    const AudioOpenResult result = backend.start(request, &entry);
    QCOMPARE(result.code, 0);
    QCOMPARE(result.inputRate, 48000);
    QCOMPARE(result.bufferFrames, 480);
    QTRY_VERIFY_WITH_TIMEOUT(entry.outputs.load() >= 10, 20000);
    QCOMPARE(entry.inputBytes.load(), 480 * 2 * 4);
    QCOMPARE(entry.outputBytes.load(), 480 * 1 * 4);
    backend.stop();
    QVERIFY(!backend.isRunning());
    const int calls = entry.outputs.load();
    QThread::msleep(50);
    QCOMPARE(entry.outputs.load(), calls);
    QCOMPARE(backend.start(request, nullptr).code, 1);
}

QTEST_GUILESS_MAIN(TestAudioDevice)
#include "tst_audiodevice.moc"
