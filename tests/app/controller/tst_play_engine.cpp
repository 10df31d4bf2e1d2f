// Play control over the real engine: a WAVE file and an MPEG Layer II file (converted to
// WAVE first), both made by ffmpeg, play through the controller to their end, with the tone
// of the file at the play-out entry.
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

#include <sndfile.h>

#include "app/controller/clivelib.h"
#include "fakelivepanel.h"

namespace {

constexpr int kRate = 48000;
constexpr double kTone = 1000.0;

// Power of one frequency over the left channel of interleaved stereo frames.
double goertzel(const std::vector<int> &stereo, size_t firstFrame, size_t frames, double hz)
{
    const double w = 2.0 * M_PI * hz / kRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double x = stereo[2 * (firstFrame + i)] / 2147483648.0;
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

} // namespace

class TstPlayEngine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString ffmpeg;

    bool makeFile(const QString &path, const QStringList &codecArgs)
    {
        QProcess p;
        QStringList args { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=1.5"),
            QStringLiteral("-ac"), QStringLiteral("2") };
        args << codecArgs << path;
        p.start(ffmpeg, args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return false;
        }
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && QFile::exists(path);
    }

    // Plays the chosen file to its end, feeding both audio entries as a sound card would, and
    // returns the play-out (stereo frames).
    std::vector<int> playToEnd(CLiveLib &ctl, int *ticksToEnd)
    {
        std::vector<int> out;
        std::vector<int> in(480 * 2, 0), block(480 * 2, 0);
        QSignalSpy stops(&ctl, &CLiveLib::StopPlay);
        if (ctl.Play(0, false) != 0)
            return out;
        int blocks = 0;
        bool ended = false;
        // 1.5 s of file is about 160 blocks of 10 ms; the bound only stops a runaway.
        while (!ended && blocks < 20000) {
            ctl.AudioInputBuffer(in.data(), int(in.size() * 4));
            std::fill(block.begin(), block.end(), 0);
            ctl.AudioOutputBuffer(block.data(), int(block.size() * 4));
            out.insert(out.end(), block.begin(), block.end());
            ++blocks;
            ended = ctl.myplayTimer() == 0;
        }
        *ticksToEnd = ended ? blocks : -1;
        ctl.myplayFileEnd();
        if (stops.count() != 1)
            *ticksToEnd = -2;
        ctl.Play(-2, false);
        return out;
    }

    void checkTone(const std::vector<int> &out)
    {
        // A steady middle segment of the file's 1.5 s: from 0.3 s, 0.6 s long.
        const size_t first = size_t(kRate * 3 / 10);
        const size_t frames = size_t(kRate * 6 / 10);
        QVERIFY2(out.size() / 2 >= first + frames, qPrintable(QString::number(out.size() / 2)));
        const double tone = goertzel(out, first, frames, kTone);
        const double other = goertzel(out, first, frames, 2500.0);
        QVERIFY2(tone > 100.0 * (other + 1e-9),
            qPrintable(QStringLiteral("tone %1 other %2").arg(tone).arg(other)));
        // Full-scale sine over N frames gives about (N/2)^2 / 4; the file is at -18 dBFS or so.
        QVERIFY2(tone > 1e3, qPrintable(QString::number(tone)));
    }

    void useStation(CLiveLib &ctl, StationProfile &s)
    {
        std::memset(&s, 0, sizeof(s));
        std::strcpy(s.stationName, "loop");
        std::strcpy(s.server, "127.0.0.1:9");
        s.protocol = 32;
        s.encoder = 10;
        s.mode = 2;
        s.sampleRate = kRate;
        s.bitRate = 1536000;
        ctl.NewProfile(&s);
        ctl.engineRecord.inputChannels = 2;
        ctl.engineRecord.outputChannels = 2;
        ctl.engineRecord.inputSampleRate = kRate;
        ctl.engineRecord.outputSampleRate = kRate;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("ffmpeg is missing (package ffmpeg)");
            QSKIP("ffmpeg is missing (package ffmpeg)");
        }
    }

    void waveFilePlaysToTheEnd()
    {
        const QString wav = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(makeFile(wav, { QStringLiteral("-c:a"), QStringLiteral("pcm_s16le") }));
        CLiveLib ctl(nullptr, [] { return makeLiveEngine(); });
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl.setAudioBackend(std::make_unique<PassiveBackend>());
        StationProfile s;
        useStation(ctl, s);
        QCOMPARE(ctl.SetPlayFile(wav), 0);
        QCOMPARE(ctl.playLength, kRate * 3 / 2);
        QCOMPARE(ctl.playTimeText(), QStringLiteral("0:02"));
        int ticks = 0;
        const std::vector<int> out = playToEnd(ctl, &ticks);
        QVERIFY2(ticks > 0, qPrintable(QString::number(ticks)));
        // The end comes once the file has been played out, not before.
        QVERIFY2(ticks * 480 >= kRate, qPrintable(QString::number(ticks)));
        checkTone(out);
        QVERIFY(!ctl.playOn);
        QVERIFY(!ctl.engine.load());
    }

    void mpegFileIsConvertedAndPlays()
    {
        const QString mp2 = dir.filePath(QStringLiteral("tone.mp2"));
        QVERIFY(makeFile(mp2,
            { QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-b:a"),
                QStringLiteral("192k") }));
        CLiveLib ctl(nullptr, [] { return makeLiveEngine(); });
        ctl.setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl.setAudioBackend(std::make_unique<PassiveBackend>());
        StationProfile s;
        useStation(ctl, s);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("rec")));
        ctl.recordFolder = dir.filePath(QStringLiteral("rec"));

        // The player takes no MPEG file directly.
        QCOMPARE(ctl.SetPlayFile(mp2), 33);
        QSignalSpy progress(&ctl, &CLiveLib::convertProgress);
        const QString wav = ctl.ConvertFile(mp2);
        QVERIFY2(wav.endsWith(QLatin1String(".wav")), qPrintable(wav));
        QVERIFY(wav.startsWith(ctl.recordFolder));
        QVERIFY(!progress.isEmpty());
        QVERIFY(progress.last().at(0).toInt() >= 90);

        SF_INFO info;
        std::memset(&info, 0, sizeof(info));
        SNDFILE *f = sf_open(wav.toLocal8Bit().constData(), SFM_READ, &info);
        QVERIFY(f);
        sf_close(f);
        QCOMPARE(info.channels, 2);
        QCOMPARE(info.samplerate, kRate);
        // 1.5 s, give or take the coder's delay and its last frame.
        QVERIFY2(info.frames > kRate * 14 / 10 && info.frames < kRate * 17 / 10,
            qPrintable(QString::number(info.frames)));

        QCOMPARE(ctl.SetPlayFile(wav), 0);
        int ticks = 0;
        const std::vector<int> out = playToEnd(ctl, &ticks);
        QVERIFY2(ticks * 480 >= kRate, qPrintable(QString::number(ticks)));
        checkTone(out);
    }
};

QTEST_GUILESS_MAIN(TstPlayEngine)
#include "tst_play_engine.moc"
