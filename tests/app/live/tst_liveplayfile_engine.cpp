// The play file changed again and again while a file plays through the real engine, with the
// panel's play tick thread filling the engine's player and a stand-in sound card pulling the
// play-out on a thread of its own: the list the engine reads is never freed under it (the
// sanitizers watch), play-out stops first and its stop is reported each time.
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/live/studiowindow.h"
#include "engine/codecs/playlist.h"
#include "livefixture.h"
#include "tests/support/testsupport.h"

using namespace livetest;

namespace {

// Calls the controller's audio entries from a thread of its own, as a sound card does, and
// counts the play-out frames that carry the file.
class SoundCard
{
public:
    SoundCard(CLiveLib &ctl, std::atomic<long long> &loudFrames)
        : m_thread([this, &ctl, &loudFrames] {
            std::vector<int> in(480 * 2, 0), out(480 * 2, 0);
            while (m_running.load()) {
                ctl.AudioInputBuffer(in.data(), int(in.size() * 4));
                std::fill(out.begin(), out.end(), 0);
                ctl.AudioOutputBuffer(out.data(), int(out.size() * 4));
                for (size_t f = 0; f < 480; ++f)
                    if (std::abs(out[2 * f]) > (1 << 20))
                        loudFrames.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    { }
    ~SoundCard() { stop(); }
    SoundCard(const SoundCard &) = delete;
    SoundCard &operator=(const SoundCard &) = delete;
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_running { true };
    std::thread m_thread;
};

} // namespace

class TstLivePlayFileEngine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QStringList files;

    bool makeTone(const QString &ffmpeg, const QString &path, int hz)
    {
        const tk::test::ProgramRun run = tk::test::runProgram(ffmpeg,
            { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=4").arg(hz),
                QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                QStringLiteral("pcm_s16le"), path });
        return run.finished && run.exitCode == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        TK_REQUIRE_PROGRAM(ffmpeg, "ffmpeg", "ffmpeg");
        const QString a = dir.filePath(QStringLiteral("a.wav"));
        const QString b = dir.filePath(QStringLiteral("b.wav"));
        QVERIFY(makeTone(ffmpeg, a, 440));
        QVERIFY(makeTone(ffmpeg, b, 1000));
        FileToPublish items[2];
        for (int i = 0; i < 2; ++i) {
            const QByteArray p = (i == 0 ? a : b).toLocal8Bit();
            std::memcpy(items[i].path, p.constData(), size_t(p.size()));
            items[i].totalFrames = 4 * 48000;
            FilePart whole;
            whole.end = items[i].totalFrames;
            items[i].parts.push_back(whole);
        }
        const QString list = dir.filePath(QStringLiteral("ab.lpl"));
        {
            playlist l;
            l.NewFile(list, 2, items);
            QVERIFY(l.SaveFile());
        }
        files = QStringList { b, list, a };
    }

    void playFileChangesWhilePlaying()
    {
        std::unique_ptr<CLiveLib> ctl = makeController([] { return makeLiveEngine(); });
        StationProfile s = station(32);
        std::strcpy(s.server, "127.0.0.1:9");
        ctl->NewProfile(&s);
        ctl->engineRecord.inputChannels = 2;
        ctl->engineRecord.outputChannels = 2;
        ctl->engineRecord.inputSampleRate = 48000;
        ctl->engineRecord.outputSampleRate = 48000;
        // The file is mixed into the studio output as well as into the stream.
        settings().setValue(QStringLiteral("Buttons/playHpMode"), 0);
        std::unique_ptr<QWidget> mainWindow;
        StudioWindow *panel = nullptr;
        QVERIFY(showPanel(mainWindow, panel));
        // As the main window wires the controller's stop request.
        connect(ctl.get(), SIGNAL(StopPlay()), panel, SLOT(StopPlay()), Qt::QueuedConnection);
        QSignalSpy stops(panel, &StudioWindow::StopEditPlay);

        // The sound card: pulls play-out in 10 ms blocks until it goes.
        std::atomic<long long> loudFrames { 0 };
        SoundCard card(*ctl, loudFrames);

        panel->NewPlayName(dir.filePath(QStringLiteral("a.wav")));
        int expectedStops = 0;
        for (int round = 0; round < 12; ++round) {
            // Started from the player, as its PlayerPlay reaches the panel.
            QVERIFY(QMetaObject::invokeMethod(
                panel, "StartPlay", Qt::DirectConnection, Q_ARG(qint64, 0)));
            QVERIFY2(ctl->playOn, qPrintable(QString::number(round)));
            const long long from = loudFrames.load();
            // The tick thread refills the engine's player while the card plays it.
            QVERIFY2(QTest::qWaitFor([&] { return loudFrames.load() > from + 9600; }, 5000),
                qPrintable(QStringLiteral("round %1, %2").arg(round).arg(ctl->playFileName)));
            const QString next = files.at(round % files.size());
            if (round % 3 == 2) {
                // Straight to the controller, past the panel.
                QCOMPARE(ctl->SetPlayFile(next), 0);
            } else {
                panel->NewPlayName(next);
            }
            ++expectedStops;
            const bool stoppedAtOnce = !ctl->playOn;
            // Had play-out gone on over the freed list, its end would read it.
            QVERIFY(QTest::qWaitFor([&] { return !ctl->playOn; }, 8000));
            QVERIFY(stoppedAtOnce);
            QCOMPARE(ctl->playFileName, next);
            QTRY_COMPARE(stops.size(), expectedStops);
            QVERIFY(!(panel->activityFlags() & StudioWindow::FlagPlay));
        }
        card.stop();
        mainWindow.reset();
        ctl.reset();
    }
};

QTEST_MAIN(TstLivePlayFileEngine)
#include "tst_liveplayfile_engine.moc"
