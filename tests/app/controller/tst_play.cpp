// Play control over the stand-in engine: choosing WAVE files and playlists, play on and off
// with its timer and call codes, the end of a file moving a playlist on, the texts the panel
// shows, the conversion copy into the recording folder and the mixed mono/stereo question.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include <sndfile.h>

#include "app/controller/clivelib.h"
#include "engine/codecs/playlist.h"
#include "fakeengine.h"
#include "fakelivepanel.h"

namespace {

StationProfile station()
{
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    std::strcpy(s.stationName, "Studio B");
    std::strcpy(s.server, "192.0.2.7:5004");
    s.protocol = 32;
    s.encoder = 10;
    s.mode = 2;
    s.sampleRate = 48000;
    s.bitRate = 1536000;
    return s;
}

// A 16-bit WAVE file of frames frames of a constant non-zero value.
bool writeWav(const QString &path, int channels, int rate, int frames)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> data(static_cast<size_t>(frames * channels), 1000);
    const sf_count_t n = sf_write_short(f, data.data(), static_cast<sf_count_t>(data.size()));
    sf_close(f);
    return n == static_cast<sf_count_t>(data.size());
}

bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TstPlay : public QObject
{
    Q_OBJECT

private:
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<FakeLivePanel> panel;
    StationProfile profile {};
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    // A playlist of three WAVE files of 1, 2 and 3 seconds titled "one", "two", "three".
    QString makePlaylist()
    {
        const char *titles[] = { "one", "two", "three" };
        std::vector<FileToPublish> items(3);
        for (int i = 0; i < 3; ++i) {
            const QString wav = path(QStringLiteral("entry%1.wav").arg(i));
            if (!writeWav(wav, 2, 48000, 48000 * (i + 1)))
                return QString();
            const QByteArray p = wav.toLocal8Bit();
            std::memcpy(items[size_t(i)].path, p.constData(), size_t(p.size()));
            for (int k = 0; titles[i][k]; ++k)
                items[size_t(i)].title[k] = char32_t(titles[i][k]);
            items[size_t(i)].totalFrames = 48000 * (i + 1);
        }
        const QString lpl = path(QStringLiteral("show.lpl"));
        {
            playlist list;
            list.NewFile(lpl, 3, items.data());
        }
        return lpl;
    }
    // Runs the play tick until it reports the end, as the panel's play timer does.
    int tickToEnd()
    {
        int ticks = 0;
        while (ctl->myplayTimer() != 0 && ticks < 1000)
            ++ticks;
        return ticks;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init()
    {
        ctl = std::make_unique<CLiveLib>(nullptr, fakeFactory(log));
        ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
        ctl->setAudioBackend(std::make_unique<PassiveBackend>());
        panel = std::make_unique<FakeLivePanel>(ctl.get(), false);
        profile = station();
        ctl->NewProfile(&profile);
        log.playBlocks = 3;
        log.noPlayStatus = false;
        log.playFrames = 0;
        log.take();
    }
    void cleanup()
    {
        panel.reset();
        ctl.reset();
    }

    void waveFileIsChosen()
    {
        const QString wav = path(QStringLiteral("take_1.wav"));
        QVERIFY(writeWav(wav, 2, 48000, 48000 * 61));
        QSignalSpy editor(ctl.get(), &CLiveLib::NewPlayFileEditor);
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        QCOMPARE(ctl->playListCount, 1);
        QCOMPARE(ctl->playFileName, wav);
        QCOMPARE(ctl->playLength, 48000 * 61);
        QCOMPARE(ctl->playList[0].sampleRate, 48000u);
        QCOMPARE(ctl->playList[0].channels, 2u);
        // 61 s + 1 s shown as minutes and seconds.
        QCOMPARE(ctl->playTimeText(), QStringLiteral("1:02"));
        QCOMPARE(ctl->playFileDisplayName(), QStringLiteral("take_1"));
        QCOMPARE(editor.count(), 1);
        QCOMPARE(editor.last().at(0).toString(), wav);
        QCOMPARE(editor.last().at(1).toInt(), 0);
    }

    void unusableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: the file is not created
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("keepsName");
        QTest::newRow("missing") << "gone.wav" << QByteArray() << 1 << true;
        QTest::newRow("mp3 must be converted") << "song.MP3" << QByteArray("ID3") << 33 << true;
        QTest::newRow("mp2 must be converted") << "song.mp2" << QByteArray("x") << 33 << true;
        QTest::newRow("mus must be converted") << "song.mus" << QByteArray("x") << 33 << true;
        QTest::newRow("unknown ending") << "notes.txt" << QByteArray("hello") << 1 << false;
        QTest::newRow("wav that is no wave")
            << "bad.wav" << QByteArray("RIFFjunkjunk") << -1 << false;
    }
    void unusableFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(bool, keepsName);
        const QString good = path(QStringLiteral("good.wav"));
        QVERIFY(writeWav(good, 1, 48000, 4800));
        QCOMPARE(ctl->SetPlayFile(good), 0);
        const QString file = path(name);
        if (!content.isEmpty())
            QVERIFY(writeText(file, content));
        QSignalSpy editor(ctl.get(), &CLiveLib::NewPlayFileEditor);
        const int r = ctl->SetPlayFile(file);
        if (result >= 0)
            QCOMPARE(r, result);
        else
            QVERIFY2(r != 0 && r != 33, qPrintable(QString::number(r)));
        if (keepsName) {
            QCOMPARE(ctl->playFileName, good);
        } else {
            QVERIFY(ctl->playFileName.isEmpty());
            QCOMPARE(ctl->playListCount, 0);
            QVERIFY(ctl->playTimeText().isEmpty());
            QVERIFY(!editor.isEmpty());
            QVERIFY(editor.last().at(0).toString().startsWith(QLatin1String("non")));
        }
        // Anything but a missing file leaves no list to play.
        if (result != 1 || !keepsName)
            QCOMPARE(ctl->Play(0, false), 1);
        else
            QCOMPARE(ctl->playListCount, 1);
    }

    void playRunsToTheEndAndStops()
    {
        const QString wav = path(QStringLiteral("bed.wav"));
        QVERIFY(writeWav(wav, 2, 48000, 48000 * 2));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        log.playFrames = 96000;
        QSignalSpy timers(ctl.get(), &CLiveLib::StartStopTimer);
        QSignalSpy calls(ctl.get(), &CLiveLib::UpdateCall);
        QSignalSpy stops(ctl.get(), &CLiveLib::StopPlay);
        QCOMPARE(ctl->Play(0, false), 0);
        QVERIFY(ctl->playOn);
        QVERIFY(ctl->audioIsOn);
        QCOMPARE(ctl->playLength, 96000);
        QCOMPARE(ctl->playTimeText(), QStringLiteral("0:03"));
        QCOMPARE(timers.last().at(0).toInt(), 2);
        QCOMPARE(timers.last().at(1).toInt(), 50);
        QCOMPARE(calls.last().at(1).toInt(), 56);
        QCOMPARE(calls.last().at(0).toString(), QStringLiteral("bed"));
        const QStringList started = log.take();
        QVERIFY(started.contains(QStringLiteral("playInit file=0 start=0 count=1")));
        QCOMPARE(started.last(), QStringLiteral("playRun 1"));
        QCOMPARE(log.lastPlay.files, ctl->playList.data());
        QCOMPARE(log.lastPlay.sampleRate, 48000);

        QCOMPARE(tickToEnd(), 3);
        QVERIFY(ctl->playEnded);
        ctl->myplayFileEnd();
        QCOMPARE(stops.count(), 1);
        QVERIFY(!ctl->playEnded);
        QVERIFY(log.take().contains(QStringLiteral("playRun 0")));

        // The panel switches Play off: nothing else on and no connection, so all goes down.
        QCOMPARE(ctl->Play(-2, false), 0);
        QVERIFY(!ctl->playOn);
        QCOMPARE(timers.last().at(0).toInt(), 3);
        QCOMPARE(calls.last().at(1).toInt(), 57);
        QVERIFY(!ctl->engine.load());
        QVERIFY(!ctl->audioIsOn);
        // The file stays chosen for the next play.
        QCOMPARE(ctl->playListCount, 1);
        QCOMPARE(ctl->Play(-2, false), 1); // no engine to stop
    }

    void stopKeepsEngineWhileOnAir()
    {
        const QString wav = path(QStringLiteral("jingle.wav"));
        QVERIFY(writeWav(wav, 2, 48000, 4800));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        QCOMPARE(ctl->Mic(true), QString());
        QCOMPARE(ctl->Play(0, false), 0);
        QCOMPARE(ctl->Play(-2, false), 0);
        QVERIFY(ctl->engine.load());
        QVERIFY(ctl->audioIsOn);
        QCOMPARE(ctl->Mic(false), QString());
        QVERIFY(!ctl->engine.load());
    }

    void startPositions_data()
    {
        QTest::addColumn<int>("startMs");
        QTest::addColumn<qint64>("sample");
        QTest::newRow("from the start") << 0 << qint64(0);
        QTest::newRow("half a second") << 500 << qint64(24000);
        QTest::newRow("first cue marker") << -1 << qint64(0);
    }
    void startPositions()
    {
        QFETCH(int, startMs);
        QFETCH(qint64, sample);
        const QString wav = path(QStringLiteral("pos.wav"));
        QVERIFY(writeWav(wav, 2, 48000, 48000 * 2));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        QCOMPARE(ctl->Play(startMs, false), 0);
        QCOMPARE(ctl->playStartSample[0], sample);
        QCOMPARE(ctl->playStartSample[1], sample);
        QCOMPARE(ctl->playedSamples(), sample);
        QCOMPARE(log.lastPlay.startMs, startMs);
        ctl->Play(-2, false);
    }

    void missingStatusDropsTheList()
    {
        const QString wav = path(QStringLiteral("nostatus.wav"));
        QVERIFY(writeWav(wav, 2, 48000, 4800));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        log.noPlayStatus = true;
        QSignalSpy redraw(ctl.get(), &CLiveLib::redrawPlay);
        QCOMPARE(ctl->Play(0, false), 1);
        QVERIFY(!ctl->playOn);
        QCOMPARE(ctl->playListCount, 0);
        QVERIFY(!redraw.isEmpty());
    }

    void fileRemovedBeforePlay()
    {
        const QString wav = path(QStringLiteral("removed.wav"));
        QVERIFY(writeWav(wav, 2, 48000, 4800));
        QCOMPARE(ctl->SetPlayFile(wav), 0);
        QVERIFY(QFile::remove(wav));
        QSignalSpy names(ctl.get(), &CLiveLib::NewPlayName);
        QCOMPARE(ctl->Play(0, false), 1);
        QCOMPARE(names.count(), 1);
        QCOMPARE(names.last().at(0).toString(), QStringLiteral("nonexistentfile.wav"));
        QCOMPARE(names.last().at(1).toInt(), 1);
        QVERIFY(ctl->playFileName.isEmpty());
        QVERIFY(!ctl->playOn);
        QCOMPARE(ctl->Play(0, false), 1);
    }

    void playlistAdvancesAtEachEnd_data()
    {
        QTest::addColumn<bool>("oneFileOnly");
        QTest::addColumn<bool>("asOneFile");
        QTest::addColumn<QList<int>>("indexes");
        QTest::newRow("advances and wraps") << false << false << QList<int> { 1, 2, 0 };
        QTest::newRow("one file only") << true << false << QList<int> { 0, 0, 0 };
        QTest::newRow("whole list as one") << false << true << QList<int> { 0, 0, 0 };
    }
    void playlistAdvancesAtEachEnd()
    {
        QFETCH(bool, oneFileOnly);
        QFETCH(bool, asOneFile);
        QFETCH(QList<int>, indexes);
        const QString lpl = makePlaylist();
        QVERIFY(!lpl.isEmpty());
        QCOMPARE(ctl->SetPlayFile(lpl), 0);
        QCOMPARE(ctl->playListCount, 3);
        QCOMPARE(ctl->playFileDisplayName(), QStringLiteral("show/one"));
        QCOMPARE(ctl->playTimeText(), QStringLiteral("0:02")); // entry 0 is 1 s long
        ctl->playAsOneFile = asOneFile;
        QSignalSpy numbers(ctl.get(), &CLiveLib::PlayListFileNrUpdated);
        for (int expected : indexes) {
            QCOMPARE(ctl->Play(0, oneFileOnly), 0);
            QCOMPARE(log.lastPlay.fileIndex, asOneFile ? -1 : ctl->playIndex);
            tickToEnd();
            ctl->myplayFileEnd();
            ctl->Play(-2, false);
            QCOMPARE(ctl->playIndex, expected);
        }
        if (!oneFileOnly && !asOneFile) {
            QCOMPARE(numbers.count(), 3);
            QCOMPARE(ctl->playFileDisplayName(), QStringLiteral("show/one"));
        } else {
            QCOMPARE(numbers.count(), 0);
        }
        if (asOneFile) // all three files, 6 s
            QCOMPARE(ctl->playTimeText(), QStringLiteral("0:07"));
    }

    void playlistEntryChosenByTheEditor()
    {
        const QString lpl = makePlaylist();
        QVERIFY(!lpl.isEmpty());
        QCOMPARE(ctl->SetPlayFile(lpl), 0);
        QSignalSpy numbers(ctl.get(), &CLiveLib::PlayListFileNrUpdated);
        ctl->NewPlaylistStart(2);
        QCOMPARE(ctl->playIndex, 2);
        QCOMPARE(ctl->playLength, 3 * 48000);
        QCOMPARE(ctl->playTimeText(), QStringLiteral("0:04"));
        QCOMPARE(ctl->playFileDisplayName(), QStringLiteral("show/three"));
        ctl->NewPlaylistStart(7); // beyond the list: unchanged
        QCOMPARE(ctl->playIndex, 2);
        QCOMPARE(numbers.count(), 2);
        // Reloading the chosen playlist keeps the entry.
        QCOMPARE(ctl->SetPlayFile(QString()), 0);
        QCOMPARE(ctl->playListCount, 3);
        QCOMPARE(ctl->playIndex, 2);
    }

    void playTimerWithoutEngine()
    {
        QVERIFY(!ctl->engine.load());
        QCOMPARE(ctl->myplayTimer(), 1);
        QVERIFY(!ctl->playEnded);
        QSignalSpy stops(ctl.get(), &CLiveLib::StopPlay);
        ctl->myplayFileEnd();
        QCOMPARE(stops.count(), 0);
    }

    void convertCopiesWaveIntoRecordFolder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("rec"));
        ctl->recordFolder = path(QStringLiteral("rec"));
        const QString src = path(QStringLiteral("voice.wav"));
        QVERIFY(writeWav(src, 1, 48000, 4800));
        const QString target = path(QStringLiteral("rec/voice.wav"));
        QCOMPARE(ctl->ConvertFile(src), target);
        QVERIFY(QFile::exists(target));
        // The file that is already there is kept as a backup before the new copy.
        QCOMPARE(ctl->ConvertFile(src), target);
        const QStringList backups
            = QDir(ctl->recordFolder).entryList({ QStringLiteral("voice_Backup_*.wav") });
        QCOMPARE(backups.size(), 1);
        // A file that already is the target comes back unchanged.
        QCOMPARE(ctl->ConvertFile(target), target);
        // A file the decoder cannot read imports nothing and leaves nothing behind.
        const QString junk = path(QStringLiteral("junk.mp3"));
        QVERIFY(writeText(junk, QByteArray(3000, 'z')));
        const QStringList before = QDir(ctl->recordFolder).entryList(QDir::Files);
        QCOMPARE(ctl->ConvertFile(junk), QString());
        QCOMPARE(QDir(ctl->recordFolder).entryList(QDir::Files), before);
    }

    void mixedChannels_data()
    {
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<int>("answer"); // -1: no question set
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("asked");
        QTest::newRow("one mono") << QList<int> { 1 } << 2 << 1 << false;
        QTest::newRow("all stereo") << QList<int> { 2, 2, 2 } << 1 << 2 << false;
        QTest::newRow("mixed, mono") << QList<int> { 2, 1 } << 1 << 1 << true;
        QTest::newRow("mixed, stereo") << QList<int> { 1, 2, 1 } << 2 << 2 << true;
        QTest::newRow("mixed, cancel") << QList<int> { 1, 2 } << 0 << 0 << true;
        QTest::newRow("mixed, no question") << QList<int> { 1, 2 } << -1 << 0 << false;
    }
    void mixedChannels()
    {
        QFETCH(QList<int>, channels);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, asked);
        std::vector<FileToPublish> list(size_t(channels.size()));
        for (int i = 0; i < channels.size(); ++i)
            list[size_t(i)].channels = std::uint32_t(channels[i]);
        int questions = 0;
        if (answer >= 0)
            ctl->setMixedChannelsQuestion([&] {
                ++questions;
                return answer;
            });
        QCOMPARE(ctl->CheckChannels(list.data(), int(list.size())), result);
        QCOMPARE(questions, asked ? 1 : 0);
        QCOMPARE(ctl->CheckChannels(nullptr, 2), 0);
        QCOMPARE(ctl->CheckChannels(list.data(), 0), 0);
    }
};

QTEST_GUILESS_MAIN(TstPlay)
#include "tst_play.moc"
