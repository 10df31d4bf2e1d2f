// The import dialog for dropped files over a real controller: the choices per file type and
// story option, a WAVE file copied unchanged (an older one kept as a backup), an MP3 made by
// ffmpeg from a sox tone decoded into a recording of the same length and pitch, failed
// decodes, the file-name font and the stored geometry. The main window's open-file routine is
// played by the test: an imported file becomes the live panel's play file.
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>

#include <sndfile.h>

#include "app/live/studiowindow.h"
#include "app/player/importfile.h"
#include "foundation/ui/messagebox.h"
#include "tests/app/live/livefixture.h"
#include "tests/app/live/panelprobe.h"
#include "tests/support/audiocheck.h"
#include "tests/support/testsupport.h"
#include "ui_importfile.h"
#include "ui_studiowindow.h"

using namespace livetest;

// Every test starts from the state init() builds: empty settings, an empty recordings folder, and
// a new controller, main window and panel. The sound files are made once in initTestCase() and
// shared. Tests drive the dialog through ask(), or through openFile() where the step that follows
// the dialog matters, then compare the files on disk, the controller's play file and the message
// boxes.
class TstImportFile : public QObject
{
    Q_OBJECT

private:
    // The source files lie directly in this folder and last for the whole run; only the "rec"
    // folder below it is emptied between tests.
    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<QWidget> mainWindow;
    // Not owned: showPanel() fills it in and cleanup() sets it back to null, which openFile()
    // checks for.
    StudioWindow *panel = nullptr;
    std::unique_ptr<BoxWatcher> boxes;
    QString sox, ffmpeg;

    QString path(const QString &name) const { return dir.filePath(name); }
    QString recordings() const { return dir.filePath(QStringLiteral("rec")); }

    // A program that never finished counts as a failure just like a non-zero exit code, and its
    // error output goes to the test log.
    bool run(const QString &program, const QStringList &args)
    {
        const tk::test::ProgramRun r = tk::test::runProgram(program, args);
        if (!r.finished || r.exitCode != 0)
            qWarning("%s", r.err.constData());
        return r.finished && r.exitCode == 0;
    }
    // A short write counts as a failure too. An existing file is truncated, and the destructor of
    // f closes it.
    bool writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // Runs the dialog for the file as the main window does; during the run, act gets the
    // dialog once it is on screen and must end it.
    int ask(ImportFile &d, const QString &file, bool story, std::function<void(ImportFile &)> act)
    {
        bool acted = false;
        // askOptions() blocks until the dialog ends, so act has to be queued beforehand; the zero
        // timer fires from the event loop that runs while the dialog is open. Using d as the
        // context ties the timer to the dialog's lifetime.
        QTimer::singleShot(0, &d, [&] {
            if (QTest::qWaitForWindowExposed(&d))
                act(d);
            acted = true;
            // A failed QCOMPARE inside act returns from the lambda only and would leave the dialog
            // open with askOptions() waiting forever, so it is rejected here. For the same reason
            // act must see its choice through before it returns.
            if (d.isVisible())
                d.reject();
        });
        const int result = d.askOptions(file, recordings(), story, false, false);
        if (!acted)
            qWarning("the dialog was not shown");
        return result;
    }
    // The main window's open-file routine after the dialog: an import becomes the play file
    // while nothing plays.
    int openFile(const QString &file, bool story, std::function<void(ImportFile &)> act)
    {
        ImportFile d(mainWindow.get());
        const int result = ask(d, file, story, std::move(act));
        // The result code alone is not enough: a failed decode also returns ToRecordings, and only
        // its empty path keeps the panel's present file. While playOn is set the import stays on
        // disk but is not loaded.
        if (result == ImportFile::ToRecordings && !d.resultPath().isEmpty() && panel
            && !ctl->playOn)
            panel->NewPlayName(d.resultPath());
        return result;
    }
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // All zeros and an empty vector stand for a file that could not be opened.
    struct WaveFacts
    {
        int channels = 0, rate = 0;
        qint64 frames = 0;
        // The first channel only, one value per frame.
        std::vector<double> left;
    };
    static WaveFacts readWave(const QString &file)
    {
        WaveFacts w;
        SF_INFO info;
        // libsndfile expects a cleared format field when it opens a file for reading.
        std::memset(&info, 0, sizeof(info));
        SNDFILE *f = sf_open(file.toLocal8Bit().constData(), SFM_READ, &info);
        if (!f)
            return w;
        w.channels = info.channels;
        w.rate = info.samplerate;
        w.frames = info.frames;
        std::vector<double> all(size_t(info.frames) * size_t(info.channels));
        sf_readf_double(f, all.data(), info.frames);
        sf_close(f);
        // The samples are interleaved, so with two channels frames 0, 1 and 2 have their left
        // sample at 0, 2 and 4.
        for (qint64 i = 0; i < info.frames; ++i)
            w.left.push_back(all[size_t(i * info.channels)]);
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        TK_REQUIRE_PROGRAM(soxPath, "sox", "sox");
        TK_REQUIRE_PROGRAM(ffmpegPath, "ffmpeg", "ffmpeg");
        sox = soxPath;
        ffmpeg = ffmpegPath;
        // A one-second 440 Hz tone from sox, and the same as MP3 made by ffmpeg's LAME.
        QVERIFY(run(sox,
            { QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                QStringLiteral("16"), path(QStringLiteral("take.wav")), QStringLiteral("synth"),
                QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440"),
                QStringLiteral("vol"), QStringLiteral("0.5") }));
        // Without the Xing header the MP3 does not say how much delay and padding the coder added,
        // so the decoded recording may be longer than the tone; mp3IsDecodedIntoARecording()
        // allows for that.
        QVERIFY(run(ffmpeg,
            { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"),
                path(QStringLiteral("take.wav")), QStringLiteral("-c:a"),
                QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k"),
                QStringLiteral("-write_xing"), QStringLiteral("0"),
                path(QStringLiteral("song.mp3")) }));
        QFile mp3(path(QStringLiteral("song.mp3")));
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        // At 192 kbit/s and 48 kHz one MP3 frame takes 144 * 192000 / 48000 = 576 bytes, so the
        // first 300 bytes hold no complete frame.
        QVERIFY(writeBytes(path(QStringLiteral("cut.mp3")), mp3.read(300)));
        // An MPEG audio frame starts with a 0xFF byte, which a run of 'z' never contains, so a
        // decoder finds nothing to lock on to.
        QVERIFY(writeBytes(path(QStringLiteral("junk.mp3")), QByteArray(3000, 'z')));
        QVERIFY(writeBytes(path(QStringLiteral("notes.txt")), "hello"));
        // One byte is enough, since choicesPerFile() cancels the dialog and nothing reads these as
        // audio. The mixed case in the names checks that the extension is matched without regard
        // to case.
        for (const char *name : { "song.MP3", "take.Bwf", "jingle.mus", "news.mp2" })
            QVERIFY(writeBytes(path(QLatin1String(name)), "x"));
    }
    void init()
    {
        settings().clear();
        // Several tests check that this folder is still empty or count the backups in it, so
        // nothing may be left over from the test before.
        QDir(recordings()).removeRecursively();
        QVERIFY(QDir().mkpath(recordings()));
        ctl = makeController(log);
        ctl->recordFolder = recordings();
        QVERIFY(showPanel(mainWindow, panel));
        // Made anew for each test, so the box count in failedDecodeSetsNoPlayFile() covers that
        // test's boxes alone.
        boxes = std::make_unique<BoxWatcher>();
    }
    void cleanup()
    {
        boxes.reset();
        // The window goes before the controller, so that the controller still exists while the
        // panel is torn down.
        mainWindow.reset();
        panel = nullptr;
        ctl.reset();
    }

    // The file type decides the title and the import button, and the story option decides the
    // story button. The question turns into the "not supported" text only when neither button is
    // offered.
    void choicesPerFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("story");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("importButton");
        QTest::addColumn<QString>("question");
        const QString ask = QStringLiteral("What do you want to do ?");
        const QString none = QStringLiteral("File format is not supported");
        const QString audio = QStringLiteral("Audio file import");
        const QString other = QStringLiteral("File import");
        QTest::newRow("song.MP3") << "song.MP3" << false << audio << true << ask;
        QTest::newRow("song.MP3, story") << "song.MP3" << true << audio << true << ask;
        QTest::newRow("take.Bwf") << "take.Bwf" << false << audio << true << ask;
        QTest::newRow("jingle.mus") << "jingle.mus" << false << audio << true << ask;
        QTest::newRow("news.mp2") << "news.mp2" << false << audio << true << ask;
        QTest::newRow("take.wav") << "take.wav" << false << audio << true << ask;
        QTest::newRow("notes.txt") << "notes.txt" << false << other << false << none;
        // An unsupported type still leaves one choice with the story option on, so the normal
        // question is expected.
        QTest::newRow("notes.txt, story") << "notes.txt" << true << other << false << ask;
    }
    void choicesPerFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, story);
        QFETCH(QString, title);
        QFETCH(bool, importButton);
        QFETCH(QString, question);
        ImportFile d(mainWindow.get());
        const int result = ask(d, path(file), story, [&](ImportFile &shown) {
            Ui::ImportFile *f = shown.form();
            QCOMPARE(shown.windowTitle(), title);
            QCOMPARE(f->labelFilename->text(), file);
            QCOMPARE(f->label->text(), question);
            QCOMPARE(f->pushButton_PLAYEDIT->isVisible(), importButton);
            QCOMPARE(f->pushButton_STORY->isVisible(), story);
            // Two choices are never offered.
            QVERIFY(!f->pushButton_Notes->isVisible());
            QVERIFY(!f->pushButton_WebView->isVisible());
            QVERIFY(!f->progressBar->isVisible());
            QVERIFY(f->Cancel->isVisible());
            click(f->Cancel);
        });
        // QCOMPARE needs the same type on both sides, hence the cast of the enumerator.
        QCOMPARE(result, int(ImportFile::Cancelled));
        QCOMPARE(d.resultPath(), QString());
        QVERIFY(QDir(recordings()).isEmpty());
    }

    void importForFtHandsBackThePathOnly()
    {
        // Loaded beforehand so that the last check can tell an untouched play file from one that
        // was never set.
        panel->NewPlayName(path(QStringLiteral("take.wav")));
        ImportFile d(mainWindow.get());
        const int result = ask(d, path(QStringLiteral("notes.txt")), true,
            [](ImportFile &shown) { click(shown.form()->pushButton_STORY); });
        QCOMPARE(result, int(ImportFile::ForFT));
        // The path is that of the dropped file itself, made absolute; no copy is made.
        QCOMPARE(d.resultPath(), QFileInfo(path(QStringLiteral("notes.txt"))).absoluteFilePath());
        QVERIFY(QDir(recordings()).isEmpty());
        QCOMPARE(ctl->playFileName, path(QStringLiteral("take.wav")));
    }

    void waveImportIsCopiedAndBecomesThePlayFile()
    {
        const QString target = recordings() + QStringLiteral("/take.wav");
        // Differs from the new file's content, so the backup can be told from the import byte by
        // byte.
        const QByteArray older("RIFF an older take");
        QVERIFY(writeBytes(target, older));
        const int result = openFile(path(QStringLiteral("take.wav")), false,
            [](ImportFile &shown) { click(shown.form()->pushButton_PLAYEDIT); });
        QCOMPARE(result, int(ImportFile::ToRecordings));
        QCOMPARE(tk::test::readWholeFile(target),
            tk::test::readWholeFile(path(QStringLiteral("take.wav"))));
        const QStringList backups
            = QDir(recordings()).entryList({ QStringLiteral("take_Backup_*") }, QDir::Files);
        QCOMPARE(backups.size(), 1);
        // The backup keeps base name and extension and puts two groups of six digits between them,
        // as in take_Backup_123456_123456.wav.
        QVERIFY2(QRegularExpression(QStringLiteral("^take_Backup_\\d{6}_\\d{6}\\.wav$"))
                     .match(backups.first())
                     .hasMatch(),
            qPrintable(backups.first()));
        QCOMPARE(tk::test::readWholeFile(recordings() + QLatin1Char('/') + backups.first()), older);
        QCOMPARE(ctl->playFileName, target);
        // The panel shows the name without folder and extension.
        QCOMPARE(panel->form()->PlayFile->text(), QStringLiteral("take"));
    }

    void importWhilePlayingLeavesThePlayFile()
    {
        panel->NewPlayName(path(QStringLiteral("take.wav")));
        ctl->playOn = true;
        const int result = openFile(path(QStringLiteral("take.wav")), false,
            [](ImportFile &shown) { click(shown.form()->pushButton_PLAYEDIT); });
        // Taken back before the checks, because a failing check leaves the function at once and
        // would tear the panel down with playOn still set.
        ctl->playOn = false;
        QCOMPARE(result, int(ImportFile::ToRecordings));
        QVERIFY(QFile::exists(recordings() + QStringLiteral("/take.wav")));
        QCOMPARE(ctl->playFileName, path(QStringLiteral("take.wav")));
    }

    void mp3IsDecodedIntoARecording()
    {
        // Stays -1 if the bar never reports a value, which the comparison with 100 then shows.
        int barAtEnd = -1;
        bool barShown = false;
        ImportFile d(mainWindow.get());
        const int result = ask(d, path(QStringLiteral("song.mp3")), false, [&](ImportFile &shown) {
            QObject::connect(
                shown.form()->progressBar, &QProgressBar::valueChanged, &shown, [&](int v) {
                    barAtEnd = v;
                    // Once true it stays true, so a bar hidden again before the last value still
                    // counts as shown.
                    barShown = barShown || shown.form()->progressBar->isVisible();
                });
            click(shown.form()->pushButton_PLAYEDIT);
        });
        QCOMPARE(result, int(ImportFile::ToRecordings));
        QCOMPARE(d.resultPath(), recordings() + QStringLiteral("/song.wav"));
        QVERIFY(barShown);
        QCOMPARE(barAtEnd, 100);
        const WaveFacts source = readWave(path(QStringLiteral("take.wav")));
        const WaveFacts decoded = readWave(d.resultPath());
        QCOMPARE(decoded.channels, 2);
        QCOMPARE(decoded.rate, 48000);
        // Two extra MP3 frames of 1152 samples make 2304 * 1000 / 48000 = 48 ms, just inside the
        // 50 ms allowed.
        const qint64 diffMs = (decoded.frames - source.frames) * 1000 / 48000;
        QVERIFY2(qAbs(diffMs) <= 50,
            qPrintable(QStringLiteral("%1 frames, %2 ms longer").arg(decoded.frames).arg(diffMs)));
        // The steady middle: past the coder's delay, before its padding at the end.
        QVERIFY(decoded.left.size() > 43200);
        // From 100 ms to 900 ms: 38400 samples, or 352 full periods of the 440 Hz tone.
        const std::vector<double> middle(decoded.left.begin() + 4800, decoded.left.begin() + 43200);
        const double hz = tk::test::zeroCrossingHz(middle, 48000.0, 0);
        QVERIFY2(qAbs(hz - 440.0) < 1.0, qPrintable(QString::number(hz)));
        // The zero crossings would also come out right for a distorted tone, so its purity is
        // checked separately; 30 dB is a power ratio of 1000.
        const tk::test::ToneFit fit = tk::test::fitTone(middle, 440.0, 48000.0, 0);
        QVERIFY2(fit.snrDb > 30.0, qPrintable(QString::number(fit.snrDb)));
    }

    void failedDecodeSetsNoPlayFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("not audio") << "junk.mp3";
        QTest::newRow("truncated") << "cut.mp3";
    }
    void failedDecodeSetsNoPlayFile()
    {
        QFETCH(QString, file);
        panel->NewPlayName(path(QStringLiteral("take.wav")));
        const int result = openFile(
            path(file), false, [](ImportFile &shown) { click(shown.form()->pushButton_PLAYEDIT); });
        // The result tells which choice was made, not that it worked; the failure shows in the
        // message box and the unchanged play file.
        QCOMPARE(result, int(ImportFile::ToRecordings));
        QCOMPARE(ctl->playFileName, path(QStringLiteral("take.wav")));
        // A decode that fails must not leave a partial recording behind.
        QVERIFY(QDir(recordings()).isEmpty());
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes.first().title, QStringLiteral("Import failed"));
        QVERIFY(boxes->boxes.first().text.contains(file));
    }

    void longNamesGetASmallerFont_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("points");
        QTest::addColumn<int>("pixels"); // 0: left as it is, -1: between 7 and 12
        QTest::newRow("fits") << 8 << false << 0;
        QTest::newRow("somewhat long") << 30 << false << -1;
        QTest::newRow("far too long") << 200 << false << 7;
        // A font set in points reports -1 as its pixel size, and this row expects the label to be
        // left alone however long the name is.
        QTest::newRow("font in points") << 200 << true << 0;
    }
    void longNamesGetASmallerFont()
    {
        QFETCH(int, length);
        QFETCH(bool, points);
        QFETCH(int, pixels);
        // The length includes the extension: 8 gives "mmmm.wav".
        const QString name = QString(length - 4, QLatin1Char('m')) + QStringLiteral(".wav");
        QVERIFY(writeBytes(path(name), "x"));
        ImportFile d(mainWindow.get());
        if (points) {
            QFont f = d.form()->labelFilename->font();
            f.setPointSize(12);
            d.form()->labelFilename->setFont(f);
        }
        QString sheet;
        int labelWidth = 0;
        ask(d, path(name), false, [&](ImportFile &shown) {
            // Read while the dialog is on screen, when the label has its final width.
            sheet = shown.form()->labelFilename->styleSheet();
            labelWidth = shown.form()->labelFilename->width();
            click(shown.form()->Cancel);
        });
        QFile::remove(path(name));
        if (pixels == 0) {
            QCOMPARE(sheet, QString());
            return;
        }
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("^QLabel\\{font: normal (\\d+)px; \\} $"))
                  .match(sheet);
        QVERIFY2(m.hasMatch(), qPrintable(sheet));
        const int n = m.captured(1).toInt();
        if (pixels > 0) {
            QCOMPARE(n, pixels);
            return;
        }
        // Only the middle row gets here; the other rows returned above, since at the fixed size of
        // 7 a name of 200 characters need not fit.
        QVERIFY2(n >= 7 && n < 13, qPrintable(sheet));
        // The smaller font about fits the name into the label.
        QFont smaller = QApplication::font();
        smaller.setBold(true);
        smaller.setPixelSize(n);
        // Allows a tenth more than the label's width: a label of 300 pixels takes a name of up to
        // 330.
        QVERIFY(QFontMetrics(smaller).horizontalAdvance(name) <= labelWidth * 11 / 10);
    }

    void geometryIsStoredOnlyByTheTitleBar()
    {
        settings().setValue(QStringLiteral("Geometry/ImportFile"), QRect(60, 10, 356, 462));
        QRect shownAt;
        {
            ImportFile d(mainWindow.get());
            const int result = ask(d, path(QStringLiteral("take.wav")), false, [&](ImportFile &s) {
                shownAt = s.geometry();
                s.setGeometry(QRect(80, 90, 360, 470));
                // The window system may apply a new geometry later, so the test waits for it
                // before closing; otherwise the old rectangle could be stored.
                QTRY_COMPARE(s.geometry(), QRect(80, 90, 360, 470));
                s.close();
            });
            QCOMPARE(result, int(ImportFile::Cancelled));
        }
        // The stored top of 10 comes back as 20, while the left edge of 60 is used as it is.
        QCOMPARE(shownAt.top(), 20);
        QCOMPARE(shownAt.left(), 60);
        QCOMPARE(settings().value(QStringLiteral("Geometry/ImportFile")).toRect(),
            QRect(80, 90, 360, 470));
        // Ending it with a button stores nothing.
        settings().remove(QStringLiteral("Geometry/ImportFile"));
        ImportFile d(mainWindow.get());
        ask(d, path(QStringLiteral("take.wav")), false, [](ImportFile &s) {
            // Moved first, so that there is a changed geometry which the Cancel button could
            // wrongly store.
            s.setGeometry(QRect(100, 100, 360, 470));
            click(s.form()->Cancel);
        });
        QVERIFY(!settings().contains(QStringLiteral("Geometry/ImportFile")));
    }
};

QTEST_MAIN(TstImportFile)
#include "tst_importfile.moc"
