// The live panel's tick threads with a real controller over the stand-in engine: play ticks in
// the play thread and the end of the file on the GUI thread, record ticks in the record thread,
// queued LED and status reports, the poll timer, starts asked for from other threads, and a
// panel destroyed while a recording runs.
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <mutex>
#include <set>
#include <thread>

#include <sndfile.h>

#include "app/live/studiowindow.h"
#include "engine/codecs/recordfile.h"
#include "foundation/timerthread.h"
#include "livefixture.h"
#include "ui_studiowindow.h"

using namespace livetest;

namespace {

// The stand-in engine that also notes the thread of every play call.
class ThreadNotingEngine final : public EngineApi
{
public:
    ThreadNotingEngine(
        FakeLog &log, std::mutex &m, std::vector<QThread *> &checks, std::vector<QThread *> &stops)
        : inner(log, false)
        , mutex(m)
        , checkThreads(checks)
        , stopThreads(stops)
    { }
    int init(initlive *r) override { return inner.init(r); }
    int reInit() override { return inner.reInit(); }
    int restartEncoder() override { return inner.restartEncoder(); }
    void restartDecoder() override { inner.restartDecoder(); }
    void setOption(int o, int v) override { inner.setOption(o, v); }
    void setProcessing(const InputEQ &eq, double l, double r, int x) override
    {
        inner.setProcessing(eq, l, r, x);
    }
    void setCueLevel(double dB) override { inner.setCueLevel(dB); }
    void setInputGain(double l, double r) override { inner.setInputGain(l, r); }
    void setHpLevel(double l, double r) override { inner.setHpLevel(l, r); }
    void setPlayLevel(double l, double r, int m) override { inner.setPlayLevel(l, r, m); }
    int receiveUdp(const unsigned char *d, int n) override { return inner.receiveUdp(d, n); }
    RecordTap *audioIn(int *b, int f, bool live) override { return inner.audioIn(b, f, live); }
    int *audioOut(int *b, int f) override { return inner.audioOut(b, f); }
    void playInit(const initplay &p) override { inner.playInit(p); }
    initplay *playStatus() override { return inner.playStatus(); }
    void playRun(bool run) override
    {
        if (!run) {
            std::lock_guard<std::mutex> l(mutex);
            stopThreads.push_back(QThread::currentThread());
        }
        inner.playRun(run);
    }
    int playCheck(bool b) override
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            checkThreads.push_back(QThread::currentThread());
        }
        return inner.playCheck(b);
    }

private:
    FakeEngine inner;
    std::mutex &mutex;
    std::vector<QThread *> &checkThreads;
    std::vector<QThread *> &stopThreads;
};

} // namespace

class TstLiveWiring : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    FakeLog log;
    std::mutex mutex;
    std::vector<QThread *> checkThreads, stopThreads;
    std::unique_ptr<CLiveLib> ctl;
    StationProfile profile {};
    std::unique_ptr<StudioWindow> panel;

    TimerThread *timer(const char *name) const
    {
        return panel->findChild<TimerThread *>(QLatin1String(name));
    }
    void feedCapture(int blocks)
    {
        std::vector<int> block(256 * 2, 0x10000000);
        for (int i = 0; i < blocks; ++i)
            ctl->AudioInputBuffer(block.data(), int(block.size() * sizeof(int)));
    }

private slots:
    void initTestCase() { QVERIFY(startProgram(dir)); }
    void init()
    {
        settings().clear();
        {
            std::lock_guard<std::mutex> l(mutex);
            checkThreads.clear();
            stopThreads.clear();
        }
        ctl = makeController([this] {
            return std::unique_ptr<EngineApi>(
                new ThreadNotingEngine(log, mutex, checkThreads, stopThreads));
        });
        profile = station(32);
        ctl->NewProfile(&profile);
        panel = std::make_unique<StudioWindow>();
    }
    void cleanup()
    {
        panel.reset();
        ctl.reset();
    }

    void playTicksRunOnThePlayThread()
    {
        const QString wav = dir.filePath(QStringLiteral("bed.wav"));
        QVERIFY(writeWav(wav, 48000));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        log.playBlocks = 4;
        QSignalSpy stops(ctl.get(), &CLiveLib::StopPlay);
        TimerThread *play = timer("playTimer");
        QCOMPARE(ctl->Play(0, false), 0);
        // Kind 2 with 50 ms arrives directly from the GUI thread: the thread runs at once.
        QVERIFY(play->isRunning());
        QCOMPARE(play->interval.load(), 50);
        QTRY_COMPARE_WITH_TIMEOUT(stops.count(), 1, 10000);
        QVERIFY(!play->isRunning());
        QCOMPARE(play->interval.load(), 0);
        std::lock_guard<std::mutex> l(mutex);
        // Four ticks with data and the one that found the end, all in the play thread.
        QCOMPARE(checkThreads.size(), size_t(5));
        for (QThread *t : checkThreads)
            QCOMPARE(t, static_cast<QThread *>(play));
        // The end of the file is handled on the GUI thread.
        QCOMPARE(stopThreads.size(), size_t(1));
        QCOMPARE(stopThreads.front(), QThread::currentThread());
        QVERIFY(!ctl->playEnded);
    }

    void recordTicksRunOnTheRecordThread()
    {
        QVERIFY(
            !ctl->SetRecordFile(dir.path(), QStringLiteral("take"), 1, QStringLiteral("%b_%n")));
        QCOMPARE(ctl->Mic(true), QString());
        TimerThread *record = timer("recordTimer");
        // Notes the thread of each record tick; runs after the controller's tick in the
        // same emission.
        std::set<QThread *> tickThreads;
        std::mutex tickMutex;
        connect(
            record, &TimerThread::timeout, record,
            [&] {
                std::lock_guard<std::mutex> l(tickMutex);
                tickThreads.insert(QThread::currentThread());
            },
            Qt::DirectConnection);
        QCOMPARE(ctl->Record(true), 0);
        QVERIFY(record->isRunning());
        QCOMPARE(record->interval.load(), 100);
        const QString file = ctl->recorder->FullFileName();
        // The ticks write what the capture delivered: the file grows without any call here.
        const qint64 before = QFileInfo(file).size();
        int fed = 0;
        for (int i = 0; i < 500 && QFileInfo(file).size() <= before; ++i) {
            feedCapture(10);
            fed += 10;
            QTest::qWait(20);
        }
        QVERIFY(QFileInfo(file).size() > before);
        QCOMPARE(ctl->Record(false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!record->isRunning(), 5000);
        std::lock_guard<std::mutex> l(tickMutex);
        QCOMPARE(tickThreads, std::set<QThread *>({ static_cast<QThread *>(record) }));
        SF_INFO info {};
        SNDFILE *f = sf_open(file.toLocal8Bit().constData(), SFM_READ, &info);
        QVERIFY(f);
        sf_close(f);
        QCOMPARE(info.frames, sf_count_t(fed * 256));
    }

    void ledAndStatusArriveQueued()
    {
        panel->setActivityFlags(StudioWindow::FlagConnect | StudioWindow::FlagMic);
        // Emitted from another thread: both run on the GUI thread.
        std::thread sender([this] {
            emit ctl->DrawLED(3);
            emit ctl->UpdateStatusLabel({ QStringLiteral("out"), QString(), QStringLiteral("mid"),
                QString(), QStringLiteral("in") });
        });
        sender.join();
        QCOMPARE(panel->form()->_LED->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(:/LEDGray);}"));
        QTRY_COMPARE(panel->form()->_LED->styleSheet(),
            QStringLiteral("QPushButton{border-image: url(:/LEDRed);}"));
        QTRY_COMPARE(panel->form()->status_in->text(), QStringLiteral("in"));
        QCOMPARE(panel->form()->status_out->text(), QStringLiteral("out"));
        QCOMPARE(panel->form()->status_label->text(), QStringLiteral("mid"));
    }

    void pollTimerDrivesTheConnectionPoll()
    {
        auto *poll = panel->findChild<QTimer *>();
        QVERIFY(poll);
        QCOMPARE(poll->timerType(), Qt::PreciseTimer);
        QVERIFY(!poll->isActive());
        // A connection that runs live: every poll adds its interval to the connected time.
        QCOMPARE(ctl->Connect(true), QString());
        QCOMPARE(ctl->Mic(true), QString());
        ctl->connectState = 10;
        ctl->InitTimer(100);
        ctl->connectedTimeMs = 0;
        poll->start(100);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->connectedTimeMs.load() >= 300, 10000);
        poll->stop();
    }

    void startsFromOtherThreadsRunOnTheGuiThread()
    {
        TimerThread *play = timer("playTimer");
        std::thread([this] { emit ctl->StartStopTimer(2, 50); }).join();
        // Not yet: the start waits for the panel's thread.
        QVERIFY(!play->isRunning());
        QTRY_VERIFY(play->isRunning());
        QCOMPARE(play->interval.load(), 50);
        // A stop from another thread takes effect at once.
        std::thread([this] { emit ctl->StartStopTimer(3, 0); }).join();
        QCOMPARE(play->interval.load(), 0);
        QTRY_VERIFY(!play->isRunning());
        // A stop that follows a start from another thread cancels the start.
        TimerThread *record = timer("recordTimer");
        std::thread([this] {
            emit ctl->StartStopTimer(0, 100);
            emit ctl->StartStopTimer(1, 0);
        }).join();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(!record->isRunning());
        QCOMPARE(record->interval.load(), 0);
    }

    void destroyedWhileRecordingKeepsTheFileWhole()
    {
        QVERIFY(!ctl->SetRecordFile(dir.path(), QStringLiteral("cut"), 1, QStringLiteral("%b_%n")));
        QCOMPARE(ctl->Mic(true), QString());
        QCOMPARE(ctl->Record(true), 0);
        QPointer<TimerThread> record = timer("recordTimer");
        QVERIFY(record->isRunning());
        const QString file = ctl->recorder->FullFileName();
        // Capture keeps coming while the panel goes away.
        std::atomic<bool> stop { false };
        std::thread capture([&] {
            std::vector<int> block(256 * 2, 0x10000000);
            while (!stop)
                ctl->AudioInputBuffer(block.data(), int(block.size() * sizeof(int)));
        });
        QTest::qWait(300);
        panel.reset();
        QVERIFY(record.isNull());
        stop = true;
        capture.join();
        ctl->Record(false);
        SF_INFO info {};
        SNDFILE *f = sf_open(file.toLocal8Bit().constData(), SFM_READ, &info);
        QVERIFY2(f, sf_strerror(nullptr));
        std::vector<int> samples(size_t(info.frames) * size_t(info.channels));
        QCOMPARE(sf_readf_int(f, samples.data(), info.frames), info.frames);
        sf_close(f);
        QVERIFY(info.frames > 0);
        // Every sample as captured.
        for (int s : samples)
            QCOMPARE(s, 0x10000000);
    }
};

QTEST_MAIN(TstLiveWiring)
#include "tst_livewiring.moc"
