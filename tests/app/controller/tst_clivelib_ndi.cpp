// NDI as the controller's audio device choice, over the stand-in runtime built with the tests:
// the driver text "NDI" lists the sources and the own sender, runs the engine's audio through
// the capture and render threads, reports a silent source and the failure codes.
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/controller/clivelib.h"
#include "app/controller/ndi/ndiaudiobackend.h"
#include "fakendicontrol.h"

namespace {

// Keeps the two channels of the first captured blocks and plays a constant.
struct Capture
{
    std::vector<int> left = std::vector<int>(24000);
    std::vector<int> right = std::vector<int>(24000);
    std::atomic<size_t> kept { 0 };
    std::atomic<int> outBlocks { 0 };
};

class CaptureEngine final : public EngineApi
{
public:
    CaptureEngine(Capture &c, const initlive *&record)
        : m_c(c)
        , m_record(record)
    { }
    int init(initlive *record) override
    {
        m_record = record;
        return 1;
    }
    int reInit() override { return 1; }
    int restartEncoder() override { return 1; }
    void restartDecoder() override { }
    void setOption(int, int) override { }
    void setProcessing(const InputEQ &, double, double, int) override { }
    void setCueLevel(double) override { }
    void setInputGain(double, double) override { }
    void setHpLevel(double, double) override { }
    void setPlayLevel(double, double, int) override { }
    int receiveUdp(const unsigned char *, int) override { return 0; }
    RecordTap *audioIn(int *block, int frames, bool) override
    {
        const int channels = m_record ? m_record->inputChannels : 2;
        const size_t have = m_c.kept.load();
        const size_t n = std::min(size_t(frames), m_c.left.size() - have);
        if (channels >= 2) {
            for (size_t j = 0; j < n; ++j) {
                m_c.left[have + j] = block[j * size_t(channels)];
                m_c.right[have + j] = block[j * size_t(channels) + 1];
            }
            m_c.kept.store(have + n);
        }
        return nullptr;
    }
    int *audioOut(int *block, int frames) override
    {
        const int channels
            = m_record && m_record->outputChannels > 0 ? m_record->outputChannels : 2;
        for (int i = 0; i < frames * channels; ++i)
            block[i] = 777;
        m_c.outBlocks.fetch_add(1);
        return block;
    }

private:
    Capture &m_c;
    const initlive *&m_record;
};

StationProfile station()
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "NDI");
    std::strcpy(s.server, "127.0.0.1:5004");
    s.protocol = 32;
    s.encoder = 10;
    s.mode = 2;
    s.sampleRate = 48000;
    s.bitRate = 1536000;
    return s;
}

} // namespace

class TstCLiveLibNdi : public QObject
{
    Q_OBJECT

private:
    Capture capture;
    const initlive *record = nullptr;
    std::unique_ptr<CLiveLib> ctl;

    void make(bool withNdi)
    {
        ctl = std::make_unique<CLiveLib>(nullptr,
            [this] { return std::unique_ptr<EngineApi>(new CaptureEngine(capture, record)); });
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<NullAudioBackendStandIn>());
        if (withNdi)
            ctl->setNdiBackendFactory([] { return std::make_unique<NdiAudioBackend>(); });
    }
    // The local back end is not used by an NDI choice; a stand-in keeps JACK out of the test.
    class NullAudioBackendStandIn : public AudioBackend
    {
    public:
        bool isAvailable() override { return true; }
        QString stateText() const override { return QString(); }
        QList<AudioDeviceInfo> devices(int) override { return {}; }
        AudioDeviceInfo defaultDevice(int) override { return {}; }
        AudioOpenResult start(const AudioOpenRequest &, AudioEntryPoints *) override
        {
            ++starts;
            AudioOpenResult r;
            r.code = 0;
            return r;
        }
        void stop() override { }
        bool isRunning() const override { return false; }
        int starts = 0;
    };

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("NDI_RUNTIME_DIR_V5"),
            "the stand-in runtime's folder is not set");
    }
    void init()
    {
        capture.kept = 0;
        capture.outBlocks = 0;
        record = nullptr;
    }
    void cleanup() { ctl.reset(); }

    void withoutBackEndNdiIsUnavailable()
    {
        make(false);
        QVERIFY(ctl->availableDevices(0, QStringLiteral("NDI"), QString()).isEmpty());
        ctl->NewAudioIO(QStringLiteral("NDI"), named(QStringLiteral("FAKEHOST (Tone)")),
            named(QString()), 0, 0, -10);
        QCOMPARE(ctl->AudioOn(), 5);
        QVERIFY(!ctl->audioIsOn);
    }

    void withoutRuntimeNdiIsUnavailable()
    {
        const QByteArray dir = qgetenv("NDI_RUNTIME_DIR_V5");
        qunsetenv("NDI_RUNTIME_DIR_V5");
        auto restore = qScopeGuard([&] { qputenv("NDI_RUNTIME_DIR_V5", dir); });
        make(true);
        QVERIFY(ctl->ndiBackend());
        QVERIFY(!ctl->ndiBackend()->isAvailable());
        QVERIFY(ctl->availableDevices(0, QStringLiteral("NDI"), QString()).isEmpty());
        ctl->NewAudioIO(QStringLiteral("NDI"), named(QStringLiteral("FAKEHOST (Tone)")),
            named(QString()), 0, 0, -10);
        QCOMPARE(ctl->AudioOn(), 5);
        QVERIFY(!ctl->audioIsOn);
    }

    void listsSourcesAndTheOwnSender()
    {
        make(true);
        QVERIFY(ctl->NDIAudioInit(true));
        const QList<TeskAudioDevice> inputs
            = ctl->availableDevices(0, QStringLiteral("NDI"), QString());
        QCOMPARE(inputs.size(), 2);
        QCOMPARE(inputs.at(0).name, QStringLiteral("FAKEHOST (Tone)"));
        QCOMPARE(inputs.at(1).name, QStringLiteral("FAKEHOST (Silent)"));
        for (const TeskAudioDevice &d : inputs) {
            QCOMPARE(d.channelMap.size(), 2);
            QCOMPARE(d.channelMap.at(0).name, QStringLiteral("L"));
            QCOMPARE(d.channelMap.at(1).name, QStringLiteral("R"));
            QCOMPARE(d.minimumLatency, 3);
        }
        QCOMPARE(
            ctl->availableDevices(0, QStringLiteral("NDI"), QStringLiteral("FAKEHOST (Silent)"))
                .size(),
            1);
        QCOMPARE(ctl->availableDevices(1, QStringLiteral("NDI"), QString()).size(), 1);
        // The local driver lists its own devices only (the stand-in has none).
        const QList<TeskAudioDevice> local
            = ctl->availableDevices(0, QStringLiteral("Local"), QString());
        QCOMPARE(local.size(), 1);
        QCOMPARE(local.first().name, systemDefaultDeviceName());
    }

    void audioRunsThroughTheThreads()
    {
        make(true);
        const StationProfile s = station();
        ctl->NewProfile(&s);
        ctl->NewAudioIO(QStringLiteral("NDI"), named(QStringLiteral("FAKEHOST (Tone)")),
            named(QString()), 0, 0, -10);
        auto sent = fakeControl<long (*)()>("fakendi_sent_samples");
        auto lastSent = fakeControl<int (*)()>("fakendi_last_sent_first");
        auto senders = fakeControl<int (*)()>("fakendi_senders");
        auto receivers = fakeControl<int (*)()>("fakendi_receivers");
        QCOMPARE(ctl->engineRecord.inputSampleRate, 48000);
        QCOMPARE(ctl->engineRecord.inputChannels, 2);
        ctl->Startlivelib(0);
        QVERIFY(ctl->currentEngine());
        QVERIFY(sent && lastSent && senders && receivers); // loaded by the back end
        const long before = sent();
        QCOMPARE(ctl->AudioOn(), 0);
        auto off = qScopeGuard([&] { ctl->AudioOff(); });
        QVERIFY(ctl->audioIsOn);
        QCOMPARE(senders(), 1);
        QCOMPARE(receivers(), 1);
        // What the engine plays reaches the sender; what the source sends reaches the engine.
        QTRY_VERIFY_WITH_TIMEOUT(sent() - before >= 4800 && lastSent() == 777, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(capture.kept.load() >= 9600, 15000);
        // Left carries the 0.5 tone, right the constant 0.25: the order is kept.
        int peak = 0;
        for (size_t j = 4800; j < 9600; ++j)
            peak = std::max(peak, std::abs(capture.left[j]));
        QVERIFY2(peak > int(0.4 * 2147483647.0), qPrintable(QString::number(peak)));
        QVERIFY(std::abs(capture.right[6000] - int(0.25 * 2147483647.0)) < 2147483647 / 100);
        QVERIFY(!ctl->audioInputMissing());
        QVERIFY(ctl->GetAudioInputName(true) != QStringLiteral("Audio Input not Active"));
        off.dismiss();
        QSignalSpy led(ctl.get(), &CLiveLib::DrawLED);
        ctl->AudioOff();
        QVERIFY(!ctl->audioIsOn);
        QVERIFY(!led.isEmpty());
        QCOMPARE(led.last().at(0).toInt(), 1);
        QCOMPARE(senders(), 0);
        QCOMPARE(receivers(), 0);
    }

    void silentSourceIsReportedMissing()
    {
        make(true);
        const StationProfile s = station();
        ctl->NewProfile(&s);
        ctl->NewAudioIO(QStringLiteral("NDI"), named(QStringLiteral("FAKEHOST (Silent)")),
            named(QString()), 0, 0, -10);
        ctl->Startlivelib(0);
        QCOMPARE(ctl->AudioOn(), 0);
        auto off = qScopeGuard([&] { ctl->AudioOff(); });
        QTRY_VERIFY_WITH_TIMEOUT(ctl->audioInputMissing(), 15000);
        QCOMPARE(ctl->GetAudioInputName(true), QStringLiteral("Audio Input not Active"));
        // Blocks of silence stand in for the missing audio.
        QTRY_VERIFY_WITH_TIMEOUT(capture.kept.load() >= 5760, 15000);
        QCOMPARE(capture.left[100], 0);
        off.dismiss();
        ctl->AudioOff();
        QVERIFY(!ctl->audioInputMissing());
        QVERIFY(ctl->GetAudioInputName(true) != QStringLiteral("Audio Input not Active"));
    }

    void unknownSourceFailsWithTheInputCode()
    {
        make(true);
        ctl->NewAudioIO(QStringLiteral("NDI"), named(QStringLiteral("ELSEWHERE (Gone)")),
            named(QString()), 0, 0, -10);
        QCOMPARE(ctl->AudioOn(), 5);
        QVERIFY(!ctl->audioIsOn);
        // The local driver takes over again with the next choice.
        ctl->NewAudioIO(
            QStringLiteral("Local"), TeskAudioDevice(true), TeskAudioDevice(true), 0, 0, -10);
        QCOMPARE(ctl->AudioOn(), 0);
        ctl->AudioOff();
    }
};

QTEST_GUILESS_MAIN(TstCLiveLibNdi)
#include "tst_clivelib_ndi.moc"
