// On-air and record control: the microphone switch with its release of engine and audio, the
// mute-only mode, recordings of both directions read back as WAVE files, safe file names, the
// capacity check and the automatic recording.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include <sndfile.h>

#include "app/controller/clivelib.h"
#include "engine/codecs/recordfile.h"
#include "fakeengine.h"
#include "fakelivepanel.h"

namespace {

StationProfile station(int protocol, const char *server)
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "Studio B");
    std::strncpy(s.server, server, sizeof(s.server) - 1);
    s.protocol = protocol;
    s.encoder = 10;
    s.mode = 2;
    s.sampleRate = 48000;
    s.bitRate = 1536000;
    return s;
}

struct WavInfo
{
    int channels = 0;
    int rate = 0;
    qint64 frames = 0;
    std::vector<int> samples;
};

WavInfo readWav(const QString &path)
{
    WavInfo w;
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE *f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!f)
        return w;
    w.channels = info.channels;
    w.rate = info.samplerate;
    w.frames = info.frames;
    w.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_read_int(f, w.samples.data(), static_cast<sf_count_t>(w.samples.size()));
    sf_close(f);
    return w;
}

} // namespace

class TstOnAir : public QObject
{
    Q_OBJECT

private:
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<FakeLivePanel> panel;
    StationProfile profile {};
    qint64 freeBytes = qint64(1) << 40;

    void use(const StationProfile &s)
    {
        profile = s;
        ctl->NewProfile(&profile);
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Seconds of stereo 16-bit audio at 48 kHz in bytes.
    static qint64 bytesFor(qint64 seconds) { return seconds * 2 * 2 * 48000; }
    void feedCapture(int blocks, int value)
    {
        std::vector<int> block(256 * 2, value);
        for (int i = 0; i < blocks; ++i)
            ctl->AudioInputBuffer(block.data(), int(block.size() * sizeof(int)));
    }
    void feedPlayout(int blocks)
    {
        std::vector<int> block(256 * 2, 0);
        for (int i = 0; i < blocks; ++i)
            ctl->AudioOutputBuffer(block.data(), int(block.size() * sizeof(int)));
    }

private slots:
    void init()
    {
        freeBytes = qint64(1) << 40;
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<PassiveBackend>());
        ctl->setFreeSpaceProbe([this](const QString &) { return freeBytes; });
        panel = std::make_unique<FakeLivePanel>(ctl.get(), false);
        log.take();
    }
    void cleanup()
    {
        panel.reset();
        ctl.reset();
    }

    void onAirTwiceChangesNothing()
    {
        use(station(32, "192.0.2.7:5004"));
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Mic(true), QString());
        QVERIFY(ctl->micOn);
        QVERIFY(ctl->engine.load());
        QVERIFY(ctl->audioIsOn);
        QCOMPARE(calls.last().at(1).toInt(), 4);
        const int created = log.created.load();
        calls.clear();
        log.take();
        QCOMPARE(ctl->Mic(true), QString());
        QVERIFY(calls.isEmpty());
        QVERIFY(log.take().isEmpty());
        QCOMPARE(log.created.load(), created);

        // Off without a connection: audio and engine go.
        QCOMPARE(ctl->Mic(false), QString());
        QVERIFY(!ctl->micOn);
        QVERIFY(!ctl->engine.load());
        QVERIFY(!ctl->audioIsOn);
    }

    void offAirKeepsEngineForRecording()
    {
        QTemporaryDir dir;
        use(station(32, "192.0.2.7:5004"));
        QVERIFY(
            !ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%b_%n")));
        QCOMPARE(ctl->Mic(true), QString());
        QCOMPARE(ctl->Record(true), 0);
        ctl->Mic(false);
        QVERIFY(ctl->engine.load());
        QVERIFY(ctl->recordOn);
        ctl->Record(false);
        QVERIFY(!ctl->engine.load());
    }

    void compModeThreeOnlyMutes()
    {
        StationProfile s = station(32, "127.0.0.1:45700");
        s.compMode = 3;
        use(s);
        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 10);
        settle();
        QVERIFY(panel->micOn); // the connect pressed on-air (code 22)
        log.take();
        QCOMPARE(ctl->Mic(false), QString());
        QVERIFY(ctl->micOn);
        QVERIFY(ctl->inputMute);
        QVERIFY(log.take().contains(QStringLiteral("gain -100 -100")));
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Mic(true), QString());
        QVERIFY(!ctl->inputMute);
        QCOMPARE(calls.last().at(1).toInt(), 4);
        QVERIFY(log.take().contains(QStringLiteral("gain 0 0")));
        QCOMPARE(ctl->connectState.load(), 10);
        // The disconnect ends the muted on-air state.
        ctl->Mic(false);
        panel->setConnect(false);
        QVERIFY(!ctl->micOn);
        QVERIFY(!ctl->inputMute);
    }

    void engineStartCopiesCompMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("none") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
    }
    void engineStartCopiesCompMode()
    {
        QFETCH(int, mode);
        StationProfile s = station(32, "192.0.2.7:5004");
        s.compMode = std::uint8_t(mode);
        use(s);
        ctl->engineRecord.compatMode = 7; // whatever an earlier station left
        ctl->Startlivelib(0);
        QVERIFY(ctl->engine.load());
        QCOMPARE(int(ctl->engineRecord.compatMode), mode);
        ctl->Stoplivelib();
    }

    // Mute-only is the engine record's mode: a station changed while the engine runs does not
    // turn a running on-air switch into a mute.
    void compModeIsTheOneOfTheEngineStart()
    {
        use(station(32, "127.0.0.1:45701"));
        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 10);
        settle();
        if (!ctl->micOn)
            QCOMPARE(ctl->Mic(true), QString());
        profile.compMode = 3; // the station copy changes, the engine keeps its start value
        ctl->stationProfile.compMode = 3;
        QCOMPARE(ctl->Mic(false), QString());
        QVERIFY(!ctl->micOn);
        QVERIFY(!ctl->inputMute);
        panel->setConnect(false);
    }

    void onAirWhileCallingIsAnError()
    {
        use(station(34, "bob@192.0.2.7"));
        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 3);
        ctl->connectState = 5;
        QCOMPARE(ctl->Mic(true), QStringLiteral("Connect error: -1"));
    }

    void recordsBothDirectionsAsWave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ctl->setRecordFormat(5); // sent and received audio in two files
        use(station(32, "192.0.2.7:5004"));
        QVERIFY(
            !ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 3, QStringLiteral("%b_%n")));
        QVERIFY(ctl->returnRecorder);
        QCOMPARE(ctl->Mic(true), QString());
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QSignalSpy timer(ctl.get(), &CLiveLib::StartStopTimer);
        QCOMPARE(ctl->Record(true), 0);
        QCOMPARE(timer.first().at(0).toInt(), 0);
        QCOMPARE(timer.first().at(1).toInt(), 100);
        QCOMPARE(calls.last().at(1).toInt(), 54);
        QCOMPARE(calls.last().at(0).toString(), QStringLiteral("take (003)"));
        QVERIFY(log.options().contains(QStringLiteral("21=1")));
        const QString sent = ctl->recorder->FullFileName();
        const QString received = ctl->returnRecorder->FullFileName();
        QVERIFY(sent.startsWith(dir.path() + QLatin1Char('/')));
        QVERIFY(received != sent);
        for (int i = 0; i < 20; ++i) {
            feedCapture(10, 0x10000000);
            feedPlayout(10);
            ctl->myrecordTimer();
        }
        QCOMPARE(ctl->Record(false), 0);
        QCOMPARE(calls.last().at(1).toInt(), 55);
        QCOMPARE(ctl->recordNumber, 4); // the next file is prepared
        const WavInfo s = readWav(sent);
        QCOMPARE(s.channels, 2);
        QCOMPARE(s.rate, 48000);
        QCOMPARE(s.frames, qint64(20 * 10 * 256));
        // 16-bit files read back as the upper 16 bits in a 32-bit int.
        QCOMPARE(s.samples.at(1000), 0x10000000);
        const WavInfo r = readWav(received);
        QCOMPARE(r.channels, 2);
        QCOMPARE(r.frames, qint64(20 * 10 * 256));
        // The stand-in engine plays a ramp: frame f of each block is f + 1 (16 bits drop it).
        QCOMPARE(r.samples.at(0), 0);
        ctl->Mic(false);
    }

    void recordingBecomesThePlayFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        use(station(32, "192.0.2.7:5004"));
        ctl->autoLoadRecording = true;
        QVERIFY(
            !ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%b_%n")));
        QCOMPARE(ctl->Mic(true), QString());
        QCOMPARE(ctl->Record(true), 0);
        const QString file = ctl->recorder->FullFileName();
        for (int i = 0; i < 20; ++i) {
            feedCapture(10, 0x10000000);
            ctl->myrecordTimer();
        }
        QCOMPARE(ctl->Record(false), 0);
        QCOMPARE(ctl->playFileName, file);
        QCOMPARE(ctl->playListCount, 1);
        QCOMPARE(ctl->playLength, 20 * 10 * 256);
        ctl->Mic(false);
    }

    void emptyRecordingIsDeleted()
    {
        QTemporaryDir dir;
        use(station(32, "192.0.2.7:5004"));
        QVERIFY(
            !ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 7, QStringLiteral("%b_%n")));
        const QString file = ctl->recorder->FullFileName();
        QCOMPARE(ctl->recordNameTemplateText(), QStringLiteral("take (007)"));
        QCOMPARE(ctl->Record(true), 0);
        QVERIFY(!ctl->SetRecordFile(dir.path(), QStringLiteral("other"), 1, QString()));
        QCOMPARE(ctl->recordName, QStringLiteral("take")); // refused while recording
        QCOMPARE(ctl->Record(false), 0);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(ctl->recordNumber, 7);
        QCOMPARE(ctl->recordTimeText(), QStringLiteral("0:00"));
    }

    void namesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameTemplate");
        QTest::newRow("parent folders") << "../../outside"
                                        << "%b_%n";
        QTest::newRow("absolute") << "/tmp/evil"
                                  << "%b";
        QTest::newRow("template separators") << "take"
                                             << "../%b/../%n";
        QTest::newRow("dots only") << ".."
                                   << "%b";
        QTest::newRow("control characters") << QString::fromUtf8("a\x01\nb") << "%b";
        QTest::newRow("very long") << QString(600, QLatin1Char('x')) << "%b_%n";
    }
    void namesStayInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, nameTemplate);
        QTemporaryDir dir;
        QVERIFY(!ctl->SetRecordFile(dir.path(), name, 1, nameTemplate));
        QVERIFY(ctl->recorder);
        const QFileInfo file(ctl->recorder->FullFileName());
        QCOMPARE(file.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QVERIFY(!file.fileName().startsWith(QLatin1Char('.')));
        QVERIFY(file.fileName().toUtf8().size() <= 255);
        for (QChar c : file.fileName())
            QVERIFY(c.unicode() >= 0x20);
    }

    void templates()
    {
        QTemporaryDir dir;
        use(station(32, "192.0.2.7:5004"));
        QVERIFY(!ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%d")));
        QCOMPARE(ctl->recordName, QStringLiteral("Studio B"));
        QVERIFY(
            !ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 100, QStringLiteral("%b_%n")));
        QCOMPARE(ctl->recordNameTemplateText(), QStringLiteral("take (100)"));
        QVERIFY(
            !ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%i_%n")));
        QSignalSpy numbers(ctl.get(), &CLiveLib::RecordFileIncremented);
        ctl->updateRecordFile(QStringLiteral("carol.smith@192.0.2.7:0000"));
        QCOMPARE(ctl->recordName, QStringLiteral("carol-smith"));
        QCOMPARE(numbers.size(), 1);
        QVERIFY(ctl->recorder->FullFileName().contains(QLatin1String("carol-smith")));
        ctl->updateRecordFile(QString());
        QCOMPARE(ctl->recordName, QStringLiteral("carol-smith"));
    }

    void missingFolderIsReported()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy error(ctl.get(), &CLiveLib::DefaultRecordingFolderError);
        const QString folder = dir.filePath(QStringLiteral("file/sub"));
        QVERIFY(ctl->SetRecordFile(folder, QStringLiteral("take"), 1, QString()));
        QCOMPARE(error.size(), 1);
        QCOMPARE(error.first().at(0).toString(), folder);
        QVERIFY(!ctl->recorder);
        QCOMPARE(ctl->Record(true), 1);
    }

    void capacityAtStart_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("result");
        QTest::newRow("30 min 59 s") << qint64(1859) << 1;
        QTest::newRow("31 min") << qint64(1860) << 0;
    }
    void capacityAtStart()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, result);
        QTemporaryDir dir;
        use(station(32, "192.0.2.7:5004"));
        QVERIFY(!ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QString()));
        ctl->autoRecordOn = true;
        freeBytes = bytesFor(seconds);
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QCOMPARE(ctl->Record(true), result);
        const QString text = ctl->getRecordRemainTime(dir.path(), 2, 16, false);
        QVERIFY(text.contains(result ? QLatin1String("red") : QLatin1String("#00b000")));
        QVERIFY(text.contains(QLatin1String("Remaining: 0h:31m")) == (result == 0));
        QCOMPARE(ctl->autoRecordOn, result == 0);
        bool refused = false;
        for (const auto &c : calls)
            refused = refused || c.at(1).toInt() == 30;
        QCOMPARE(refused, result == 1);
        ctl->Record(false);
    }

    void oddBitSettingsNeverDivideByZero()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Options/RecordNrBits"), 4);
        ctl->setSettings(&settings);
        use(station(32, "192.0.2.7:5004"));
        freeBytes = bytesFor(7200);
        QVERIFY(
            ctl->getRecordRemainTime(dir.path(), 2, -1, false).contains(QLatin1String("2h:0m")));
        settings.setValue(QStringLiteral("Options/RecordNrBits"), 20);
        QVERIFY(
            ctl->getRecordRemainTime(dir.path(), 2, -1, false).contains(QLatin1String("1h:20m")));
        ctl->setSettings(nullptr);
    }

    void runningRecordingStopsWhenSpaceRunsOut()
    {
        QTemporaryDir dir;
        use(station(32, "192.0.2.7:5004"));
        QVERIFY(!ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QString()));
        QCOMPARE(ctl->Mic(true), QString());
        panel->setRecord(true);
        QVERIFY(ctl->recordOn);
        freeBytes = bytesFor(900);
        for (int i = 0; i < 302; ++i)
            ctl->myrecordTimer();
        settle();
        QVERIFY(panel->seen(300));
        QVERIFY(log.take().contains(QStringLiteral("tone 1 800")));
        QVERIFY(!ctl->recordOn);
        QCOMPARE(ctl->recordCheck, 0); // back to 0 at the stop
    }

    void automaticRecording()
    {
        QTemporaryDir dir;
        ctl->autoRecordOn = true;
        use(station(32, "127.0.0.1:45710"));
        QVERIFY(!ctl->SetRecordFile(dir.path(), QStringLiteral("auto"), 1, QString()));
        panel->setConnect(true);
        QCOMPARE(ctl->connectState.load(), 10);
        ctl->ConnectionTimer();
        settle();
        QVERIFY(!ctl->recordOn); // not on air yet
        panel->setMic(true);
        ctl->ConnectionTimer();
        settle();
        QVERIFY(panel->seen(301));
        QVERIFY(ctl->recordOn);
        panel->setMic(false);
        ctl->ConnectionTimer();
        settle();
        QVERIFY(panel->seen(300));
        QVERIFY(!ctl->recordOn);
    }

    void autoPlayRequest()
    {
        ctl->autoAnswer = true;
        ctl->autoPlayFile = true;
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        ctl->checkAutoPlayFile();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().at(1).toInt(), 191);
        ctl->autoPlayFile = false;
        ctl->checkAutoPlayFile();
        QCOMPARE(calls.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstOnAir)
#include "tst_onair.moc"
