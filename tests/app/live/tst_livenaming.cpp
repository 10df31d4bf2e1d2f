// The live panel's play file and record naming over a real controller with the stand-in
// engine and sound files made by sox: the play-file choices and their boxes, what the settings
// file keeps across a restart, the record name through the naming dialog, the record folder,
// and the record name of a remote configuration.
#include <QDir>
#include <QFileDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>

#include "app/live/studiowindow.h"
#include "engine/codecs/playlist.h"
#include "engine/codecs/recordfile.h"
#include "livefixture.h"
#include "panelprobe.h"
#include "tests/app/editor/namingfixture.h"
#include "tests/support/filedialog.h"
#include "tests/support/testsupport.h"
#include "ui_choosename.h"
#include "ui_studiowindow.h"

using namespace livetest;

namespace {

// Text of the play button while no play file is set. The data rows of choosingAPlayFile() also use
// it as a mark: a row that shows this text expects the choice to be refused.
const QString kNoFile = QStringLiteral("Play from... press me");

// Answers the next modal file dialog with answer (which may select a file and accept, or
// reject), and notes that one came; gives up after 5 s.
struct FileDialogAnswer : QObject
{
    // The object has to exist before the click that opens the dialog. The click returns only after
    // the dialog has closed, so the answer must come from a timer running in the dialog's own
    // event loop.
    explicit FileDialogAnswer(std::function<void(QFileDialog *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d) {
                // A poll every 10 ms and a limit of 500 give the 5 s. A modal widget of another
                // kind also counts as no dialog, since qobject_cast gives null for it.
                if (++m_polls > 500)
                    m_timer.stop();
                return;
            }
            // Stopped before the answer runs, so that events handled while answering can not bring
            // a second answer to the same dialog.
            m_timer.stop();
            // Caption, folder and filters are copied while the dialog is still open, because the
            // tests compare them after the click has returned.
            caption = d->windowTitle();
            folder = d->directory().absolutePath();
            filters = d->nameFilters();
            ++seen;
            m_answer(d);
        });
        m_timer.start();
    }
    // Stays at 0 or 1, as the timer stops at the first dialog. A test that expects no dialog
    // checks for 0.
    int seen = 0;
    QString caption, folder;
    QStringList filters;

private:
    std::function<void(QFileDialog *)> m_answer;
    QTimer m_timer;
    int m_polls = 0;
};

} // namespace

// Each test function and data row gets empty settings and a new controller and panel from init().
// The sound files and playlists in dir are made once in initTestCase() and shared, so a test must
// not change or remove them.
class TstLiveNaming : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Shared by the controllers of all tests and declared before ctl, so that it outlives the
    // controller made with it. A test that looks at the calls of one step empties it with take()
    // first.
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    // Given to the controller by address, so it is a member and not a local variable of
    // newPanel().
    StationProfile profile {};
    std::unique_ptr<QWidget> mainWindow;
    // Not owned here: the panel goes with mainWindow, and closePanel() sets the pointer to null at
    // the same time.
    StudioWindow *panel = nullptr;
    std::unique_ptr<BoxWatcher> boxes;
    QString sox;

    Ui::StudioWindow *ui() const { return panel->form(); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString recordFolder() const { return dir.filePath(QStringLiteral("rec")); }

    // A sine in a WAVE file of bits-bit samples (64: floating point, which the player refuses).
    bool makeWav(const QString &name, int bits)
    {
        // The encoding follows the width: 8 bits are unsigned, as WAVE files hold them, 64 bits
        // are floating point and the other widths are signed. Half a second at 48000 Hz makes
        // 24000 stereo frames.
        const QStringList args { QStringLiteral("-n"), QStringLiteral("-r"),
            QStringLiteral("48000"), QStringLiteral("-c"), QStringLiteral("2"),
            QStringLiteral("-b"), QString::number(bits), QStringLiteral("-e"),
            bits == 8        ? QStringLiteral("unsigned-integer")
                : bits == 64 ? QStringLiteral("floating-point")
                             : QStringLiteral("signed-integer"),
            QStringLiteral("-t"), QStringLiteral("wav"), path(name), QStringLiteral("synth"),
            QStringLiteral("0.5"), QStringLiteral("sine"), QStringLiteral("440") };
        const tk::test::ProgramRun run = tk::test::runProgram(sox, args);
        return run.finished && run.exitCode == 0 && QFileInfo::exists(path(name));
    }
    bool makePlaylist(const QString &name, const QStringList &files, const QStringList &titles)
    {
        std::vector<FileToPublish> items(size_t(files.size()));
        // The two lists run in parallel: titles[i] belongs to files[i], so there must be a title
        // for each file.
        for (int i = 0; i < files.size(); ++i) {
            const QByteArray p = path(files[i]).toLocal8Bit();
            std::memcpy(items[size_t(i)].path, p.constData(), size_t(p.size()));
            // Titles go in as UCS-4, one element for each code point, while the paths above are in
            // the local 8-bit encoding.
            const QVector<uint> t = titles[i].toUcs4();
            std::copy(t.begin(), t.end(), items[size_t(i)].title);
        }
        playlist list;
        list.NewFile(path(name), int(items.size()), items.data());
        return list.SaveFile();
    }
    // "Files/..." as the settings file on disk holds it.
    QVariant onDisk(const char *key)
    {
        // Pending changes are written out first, or the file could lag behind the panel. A key
        // that is not there gives an invalid QVariant, which reads as an empty string or 0; the
        // tests for refused files count on this.
        settings().sync();
        QSettings disk(settings().fileName(), QSettings::IniFormat);
        return disk.value(QLatin1String(key));
    }
    void newPanel()
    {
        // The controller gets its profile before the panel is shown. The settings are left as they
        // are, so closePanel() followed by newPanel() acts as a restart of the program.
        ctl = makeController(log);
        profile = station(32);
        ctl->NewProfile(&profile);
        QVERIFY(showPanel(mainWindow, panel));
    }
    void closePanel()
    {
        // The reverse order of newPanel(): the window with the panel goes first, while the
        // controller it works on still exists.
        mainWindow.reset();
        panel = nullptr;
        ctl.reset();
    }
    // Calls a slot of the panel by its name, which also reaches slots that are not public. The
    // direct connection means the slot has finished on return, and a wrong name or signature fails
    // the check. That failure ends only this helper, not the test that called it.
    void invoke(const char *slot, const QString &a, const QString &b)
    {
        QVERIFY(QMetaObject::invokeMethod(
            panel, slot, Qt::DirectConnection, Q_ARG(QString, a), Q_ARG(QString, b)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        TK_REQUIRE_PROGRAM(found, "sox", "sox");
        sox = found;
        for (int bits : { 8, 16, 24, 32 })
            QVERIFY(makeWav(QStringLiteral("w%1.wav").arg(bits), bits));
        QVERIFY(makeWav(QStringLiteral("X.WAV"), 64));
        QVERIFY(makeWav(QStringLiteral("gone-later.wav"), 16));
        QVERIFY(makePlaylist(QStringLiteral("two.lpl"),
            { QStringLiteral("w16.wav"), QStringLiteral("w24.wav") },
            { QStringLiteral("First item"), QStringLiteral("Second item") }));
        QVERIFY(makePlaylist(QStringLiteral("broken.LPL"),
            { QStringLiteral("w16.wav"), QStringLiteral("gone-later.wav") },
            { QStringLiteral("One"), QStringLiteral("Two") }));
        // Removed only after broken.LPL has been saved, so the list is written with both files
        // present and refers to a missing one when the panel loads it.
        QVERIFY(QFile::remove(path(QStringLiteral("gone-later.wav"))));
        // The mp3 row needs a file that exists, so that its refusal can not come from a missing
        // file.
        QFile mp3(path(QStringLiteral("song.mp3")));
        QVERIFY(mp3.open(QIODevice::WriteOnly));
        mp3.write(QByteArray("ID3\x03", 4) + QByteArray(2000, '\0'));
        mp3.close();
    }
    void init()
    {
        // Cleared before the panel is made, so that it does not start with the play file or record
        // name of the test before.
        settings().clear();
        // Set again for each test because the log is shared; tests that need play-out to keep
        // running raise it to 1000000.
        log.playBlocks = 3;
        QDir(recordFolder()).removeRecursively();
        newPanel();
        boxes = std::make_unique<BoxWatcher>();
    }
    void cleanup()
    {
        boxes.reset();
        // A test may end with play-out on, as controllerStopsPlayOutForANewFile() does, so it is
        // switched off before the window and the controller are taken down.
        if (ctl)
            ctl->playOn = false;
        closePanel();
    }

    void choosingAPlayFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("box"); // "title|text", empty when none
        const QString bits
            = QStringLiteral("Can not load file|Only 16, 24 or 32-bit files allowed.");
        // Begins with the separator so that a row can put its title in front: "Can not load file"
        // and this give "Can not load file|The file does not exist.".
        const QString missing = QStringLiteral("|The file does not exist.");
        QTest::newRow("16-bit") << "w16.wav"
                                << "w16" << QString();
        QTest::newRow("24-bit") << "w24.wav"
                                << "w24" << QString();
        QTest::newRow("32-bit") << "w32.wav"
                                << "w32" << QString();
        // The engine's reader takes 8-bit PCM too.
        QTest::newRow("8-bit") << "w8.wav"
                               << "w8" << QString();
        // Covers two things at once: the sample format is refused, and the upper-case extension
        // still counts as a wave file, since an unknown type such as song.mp3 is refused without a
        // box.
        QTest::newRow("upper-case WAV") << "X.WAV" << kNoFile << bits;
        // The button shows the base name of the list, a slash and the title of the current item,
        // here the first.
        QTest::newRow("two-item playlist") << "two.lpl"
                                           << "two/First item" << QString();
        // One missing item refuses the whole list, although its first item, w16.wav, is there.
        QTest::newRow("playlist with a missing item")
            << "broken.LPL" << kNoFile
            << QStringLiteral("Can not load playlist|Maybe a referred file doesn't exist?");
        QTest::newRow("mp3") << "song.mp3" << kNoFile << QString();
        QTest::newRow("missing wave")
            << "gone.wav" << kNoFile << QStringLiteral("Can not load file") + missing;
        QTest::newRow("missing playlist")
            << "gone.lpl" << kNoFile << QStringLiteral("Can not load playlist") + missing;
        // Files that are neither wave files nor playlists bring no box whether they exist, like
        // song.mp3, or not, like this one.
        QTest::newRow("missing other") << "gone.txt" << kNoFile << QString();
    }
    void choosingAPlayFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        // A file chosen before, which a refused choice does not leave on the button.
        panel->NewPlayName(path(QStringLiteral("w16.wav")));
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("w16"));
        // Both spies start after the first choice, so they count only the signals of the choice
        // under test.
        QSignalSpy uploads(panel, &StudioWindow::UpdateUploadFile);
        QSignalSpy raises(panel, &StudioWindow::ActivateMainWindow);

        panel->NewPlayName(path(file));
        const bool ok = shown != kNoFile;
        QCOMPARE(ui()->PlayFile->text(), shown);
        // A refused choice also empties the stored name, so w16.wav does not come back at the next
        // start. The upload signal still goes out once, with an empty name, but the main window is
        // raised only for an accepted file.
        QCOMPARE(onDisk("Files/Play").toString(), ok ? path(file) : QString());
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.at(0).at(0).toString(), ok ? path(file) : QString());
        QCOMPARE(raises.size(), ok ? 1 : 0);
        QStringList seen;
        for (const SeenBox &b : boxes->boxes) {
            QCOMPARE(b.icon, int(QMessageBox::Critical));
            seen << b.title + QLatin1Char('|') + b.text;
        }
        // Comparing the whole list of boxes also catches a second box, or one in a row that
        // expects none.
        QCOMPARE(seen, box.isEmpty() ? QStringList() : QStringList { box });
        if (ok) {
            QCOMPARE(ctl->playFileName, path(file));
            QCOMPARE(ui()->playcounter->text(), ctl->playTimeText());
        }
    }

    void playFileSurvivesARestart()
    {
        SetDefaultFolderFirstTime();
        panel->NewPlayName(path(QStringLiteral("two.lpl")));
        // From here on only the settings file links the old panel to the new one.
        closePanel();
        newPanel();
        panel->SetDefaultRecordingFolder(recordFolder());
        panel->UpdatePlayRecFile();
        QCOMPARE(ctl->playFileName, path(QStringLiteral("two.lpl")));
        // The count shows that the list itself was read again from the stored path, not just its
        // name put back.
        QCOMPARE(ctl->playListCount, 2);
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("two/First item"));
    }

    void playFileChangeStopsPlayOut_data()
    {
        QTest::addColumn<bool>("fromButton");
        QTest::newRow("started by the Play button") << true;
        QTest::newRow("started by the player") << false;
    }
    void playFileChangeStopsPlayOut()
    {
        QFETCH(bool, fromButton);
        panel->NewPlayName(path(QStringLiteral("w16.wav")));
        // Enough blocks that play-out is still running when the file is changed below.
        log.playBlocks = 1000000;
        // Play-out can start with the button pressed or, through StartPlay, without it. Both must
        // set the Play flag, and the file change must end both in the same state.
        if (fromButton)
            ui()->PlayButton->setChecked(true);
        else
            QVERIFY(QMetaObject::invokeMethod(
                panel, "StartPlay", Qt::DirectConnection, Q_ARG(qint64, 0)));
        QVERIFY(ctl->playOn);
        QVERIFY(panel->activityFlags() & Play);
        QSignalSpy stops(panel, &StudioWindow::StopEditPlay);
        // Drops the calls made by starting, so that the list taken below holds only what the file
        // change caused.
        log.take();

        panel->NewPlayName(path(QStringLiteral("w24.wav")));
        QVERIFY(!ctl->playOn);
        QVERIFY(!(panel->activityFlags() & Play));
        QVERIFY(!ui()->PlayButton->isChecked());
        // The player or the editor hear of the stop once.
        QCOMPARE(stops.size(), 1);
        QCOMPARE(ctl->playFileName, path(QStringLiteral("w24.wav")));
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("w24"));
        // The engine stops reading before the list is replaced.
        const QStringList calls = log.take();
        QVERIFY2(
            calls.contains(QStringLiteral("playRun 0")), qPrintable(calls.join(QLatin1Char(','))));
    }

    void controllerStopsPlayOutForANewFile()
    {
        // A caller that goes to the controller directly: play-out stops, and the stop goes out.
        panel->NewPlayName(path(QStringLiteral("w16.wav")));
        log.playBlocks = 1000000;
        QVERIFY(
            QMetaObject::invokeMethod(panel, "StartPlay", Qt::DirectConnection, Q_ARG(qint64, 0)));
        QVERIFY(ctl->playOn);
        // The link is queued, so the controller's signal can be counted directly after
        // SetPlayFile(), while the panel reports the stop only once events are handled. That is
        // why the check of reports waits and the one of stops does not.
        connect(ctl.get(), SIGNAL(StopPlay()), panel, SLOT(StopPlay()), Qt::QueuedConnection);
        QSignalSpy stops(ctl.get(), &CLiveLib::StopPlay);
        QSignalSpy reports(panel, &StudioWindow::StopEditPlay);
        QCOMPARE(ctl->SetPlayFile(path(QStringLiteral("w32.wav"))), 0);
        QVERIFY(!ctl->playOn);
        QCOMPARE(stops.size(), 1);
        QTRY_COMPARE(reports.size(), 1);
        QVERIFY(!(panel->activityFlags() & Play));
        // A reload while the list plays leaves the list alone.
        QVERIFY(
            QMetaObject::invokeMethod(panel, "StartPlay", Qt::DirectConnection, Q_ARG(qint64, 0)));
        const FileToPublish *list = ctl->playList.data();
        // An empty name asks for a reload of the current file. The address of the list data taken
        // before is compared afterwards, to show that the list was not built anew under the
        // running play-out.
        QCOMPARE(ctl->SetPlayFile(QString()), 0);
        QVERIFY(ctl->playOn);
        QCOMPARE(ctl->playList.data(), list);
    }

    void playFileDialog()
    {
        SetDefaultFolderFirstTime();
        panel->NewPlayName(path(QStringLiteral("w16.wav")));
        QSignalSpy uploads(panel, &StudioWindow::UpdateUploadFile);
        {
            FileDialogAnswer answer([this](QFileDialog *d) {
                QVERIFY(tk::test::answerFileDialog(d, path(QStringLiteral("w24.wav"))));
            });
            QTest::mouseClick(ui()->PlayFile, Qt::LeftButton);
            QCOMPARE(answer.seen, 1);
            QCOMPARE(answer.caption, QStringLiteral("Open file for playing"));
            // The dialog opens in the record folder, although the current play file, w16.wav, lies
            // one level above it.
            QCOMPARE(answer.folder, recordFolder());
            QCOMPARE(answer.filters,
                QStringList({ QStringLiteral("All supported files (*.wav *.bwf *.lpl)"),
                    QStringLiteral("Audio files (*.wav *.bwf)"),
                    QStringLiteral("Playlist (*.lpl)") }));
        }
        QCOMPARE(ctl->playFileName, path(QStringLiteral("w24.wav")));
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("w24"));
        // Cancelled: the current file is loaded again.
        uploads.clear();
        {
            FileDialogAnswer answer([](QFileDialog *d) { d->reject(); });
            QTest::mouseClick(ui()->PlayFile, Qt::LeftButton);
            QCOMPARE(answer.seen, 1);
        }
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("w24"));
        // A cancelled dialog still sends one upload signal, which names the file that was kept.
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.at(0).at(0).toString(), path(QStringLiteral("w24.wav")));
        // Cancelled without any play file.
        ctl->clearPlayFile();
        {
            FileDialogAnswer answer([](QFileDialog *d) { d->reject(); });
            QTest::mouseClick(ui()->PlayFile, Qt::LeftButton);
            QCOMPARE(answer.seen, 1);
        }
        QCOMPARE(ui()->PlayFile->text(), kNoFile);
        // The settings hold no play file any more either, although w24.wav had been chosen before.
        QCOMPARE(onDisk("Files/Play").toString(), QString());
    }

    void buttonsRestWhilePlayingOrRecording()
    {
        namingtest::NamingHost host(mainWindow.get());
        connect(panel, &StudioWindow::ChooseName, &host, &namingtest::NamingHost::ChooseName);
        // The flags are set by hand, so each button is tested without a real recording or
        // play-out.
        panel->setActivityFlags(Record);
        QTest::mouseClick(ui()->RecordFile, Qt::LeftButton);
        QCOMPARE(host.requests, 0);
        panel->setActivityFlags(Play);
        {
            FileDialogAnswer answer([](QFileDialog *d) { d->reject(); });
            QTest::mouseClick(ui()->PlayFile, Qt::LeftButton);
            // Gives a dialog that opens late the time to appear: 50 ms are about five polls of the
            // answering timer.
            QTest::qWait(50);
            QCOMPARE(answer.seen, 0);
        }
        // Each button is held only by its own activity.
        QTest::mouseClick(ui()->RecordFile, Qt::LeftButton);
        QCOMPARE(host.requests, 1);
        panel->setActivityFlags(0);
    }

    void recordNameThroughTheNamingDialog()
    {
        SetDefaultFolderFirstTime();
        // A play file has to be loaded first, or the reload after the new record name could not be
        // seen in uploads.
        panel->NewPlayName(path(QStringLiteral("w16.wav")));
        namingtest::NamingHost host(mainWindow.get());
        connect(panel, &StudioWindow::ChooseName, &host, &namingtest::NamingHost::ChooseName);
        QSignalSpy uploads(panel, &StudioWindow::UpdateUploadFile);

        QTest::mouseClick(ui()->RecordFile, Qt::LeftButton);
        QCOMPARE(host.requests, 1);
        QVERIFY(host.dialog);
        Ui::choosename *f = host.dialog->form();
        QVERIFY(QTest::qWaitForWindowExposed(host.dialog));
        QCOMPARE(host.dialog->windowTitle(), QStringLiteral("Choose file to record to..."));
        QCOMPARE(f->labelName->text(), QStringLiteral("Project Name"));
        QCOMPARE(
            f->statustext->text(), QStringLiteral("Construct a name for your new recordings:"));
        // With empty settings the dialog offers these defaults for name and pattern.
        QCOMPARE(f->name->text(), QStringLiteral("Recording"));
        QCOMPARE(host.dialog->pattern(), QStringLiteral("%b_%n"));

        // The slash and the colon are not kept in the name: "Evening/News:" becomes "EveningNews".
        f->name->setText(QStringLiteral("Evening/News:"));
        // The third choice puts "%s" in front, which turns the pattern "%b_%n" into "%s_%b_%n".
        f->comboBegin->setCurrentIndex(2);
        QTest::mouseClick(f->OK, Qt::LeftButton);
        // The answer arrives queued.
        QTRY_COMPARE(ctl->recordName, QStringLiteral("EveningNews"));
        QCOMPARE(ctl->recordTemplate, QStringLiteral("%s_%b_%n"));
        QCOMPARE(ctl->recordFolder, recordFolder());
        QTRY_VERIFY(!host.dialog->isVisible());
        QCOMPARE(ui()->RecordFile->text(), ctl->recordNameTemplateText());
        QCOMPARE(panel->recordNameTemplate(), QStringLiteral("%s_%b_%n"));
        QCOMPARE(onDisk("Files/Record").toString(), QStringLiteral("EveningNews"));
        QCOMPARE(onDisk("Files/RecordFormat").toString(), QStringLiteral("%s_%b_%n"));
        QCOMPARE(onDisk("Files/RecordNr").toInt(), ctl->recordNumber);
        // The play file is loaded again after the new name.
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.at(0).at(0).toString(), path(QStringLiteral("w16.wav")));

        // The same values again change and reload nothing.
        uploads.clear();
        // 77 is a mark set on the controller alone; it must still be there after the calls that
        // are to change nothing.
        ctl->recordNumber = 77;
        invoke("NewRecordName", QStringLiteral("EveningNews"), QStringLiteral("%s_%b_%n"));
        QCOMPARE(ctl->recordNumber, 77);
        QCOMPARE(uploads.size(), 0);
        // An empty name neither.
        invoke("NewRecordName", QString(), QStringLiteral("%b"));
        QCOMPARE(ctl->recordNumber, 77);
        // The pattern "%b" that came with the empty name is dropped together with it.
        QCOMPARE(ctl->recordTemplate, QStringLiteral("%s_%b_%n"));

        // After a restart the panel and the controller take the set-up from the settings.
        const int number = onDisk("Files/RecordNr").toInt();
        closePanel();
        newPanel();
        panel->SetDefaultRecordingFolder(recordFolder());
        panel->UpdatePlayRecFile();
        QCOMPARE(ctl->recordName, QStringLiteral("EveningNews"));
        QCOMPARE(ctl->recordTemplate, QStringLiteral("%s_%b_%n"));
        // What counts after the restart is the number read from the settings before closing, not
        // the 77 set by hand.
        QCOMPARE(ctl->recordNumber, number);
        QCOMPARE(panel->recordNameTemplate(), QStringLiteral("%s_%b_%n"));
        QCOMPARE(ui()->RecordFile->text(), ctl->recordNameTemplateText());
        QCOMPARE(ctl->playFileName, path(QStringLiteral("w16.wav")));
    }

    void defaultRecordingFolder()
    {
        // The first call only stores the folder, creating it with its parents.
        const QString first = path(QStringLiteral("rec/a/b"));
        // Neither folder has its parents yet, because init() removes the whole record folder.
        const QString later = path(QStringLiteral("rec/c/d/e"));
        ctl->recordFolder = QStringLiteral("untouched");
        panel->SetDefaultRecordingFolder(first);
        QVERIFY(QFileInfo(first).isDir());
        QCOMPARE(ctl->recordFolder, QStringLiteral("untouched"));
        // The missing number shows that the first call made no record set-up.
        QVERIFY(!settings().contains(QStringLiteral("Files/RecordNr")));

        // Written straight to the settings, past the panel, so the name can reach the controller
        // only if the second call reads it from there.
        settings().setValue(QStringLiteral("Files/Record"), QStringLiteral("Desk"));
        panel->SetDefaultRecordingFolder(later);
        QVERIFY(QFileInfo(later).isDir());
        QCOMPARE(ctl->recordFolder, later);
        QCOMPARE(ctl->recordName, QStringLiteral("Desk"));
        QCOMPARE(onDisk("Files/RecordNr").toInt(), ctl->recordNumber);
        QCOMPARE(ui()->RecordFile->text(), ctl->recordNameTemplateText());

        // The same folder again does nothing.
        ctl->recordNumber = 55;
        // The 55 set just before would be lost if the record set-up were made again.
        panel->SetDefaultRecordingFolder(later);
        QCOMPARE(ctl->recordNumber, 55);
    }

    void remoteRecordName_data()
    {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<QString>("name"); // the record name afterwards
        // The name that the test sets before it applies the configuration. Rows that expect it are
        // those where the remote name is refused or absent.
        const QString kept = QStringLiteral("Desk");
        const auto name = [](const QString &n) {
            return QJsonObject { { QStringLiteral("opt_rec_name"), n } };
        };
        QTest::newRow("parent path") << name(QStringLiteral("../a/b")) << kept;
        // The path lies inside the temporary directory, so a folder made there by mistake would
        // show up in the listing the test compares.
        QTest::newRow("absolute path") << name(path(QStringLiteral("elsewhere"))) << kept;
        QTest::newRow("parent") << name(QStringLiteral("..")) << kept;
        // A separator in a remote name refuses the whole name, whereas a slash typed into the
        // naming dialog is only taken out.
        QTest::newRow("backslash") << name(QStringLiteral("a\\b")) << kept;
        QTest::newRow("empty") << name(QString()) << kept;
        QTest::newRow("blanks") << name(QStringLiteral("   ")) << kept;
        QTest::newRow("only dots") << name(QStringLiteral("...")) << kept;
        QTest::newRow("no record name")
            << QJsonObject { { QStringLiteral("sip_name"), 1 } } << kept;
        QTest::newRow("plain") << name(QStringLiteral("Evening News"))
                               << QStringLiteral("Evening News");
        // Other characters that do not belong in a file name are removed and the rest is used: the
        // colon and both asterisks go, the blank stays.
        QTest::newRow("cleaned") << name(QStringLiteral("Talk: *live*"))
                                 << QStringLiteral("Talk live");
    }
    void remoteRecordName()
    {
        QFETCH(QJsonObject, config);
        QFETCH(QString, name);
        SetDefaultFolderFirstTime();
        invoke("NewRecordName", QStringLiteral("Desk"), QStringLiteral("%b_%n"));
        QCOMPARE(ctl->recordName, QStringLiteral("Desk"));
        // The top level of the temporary directory, listed after the set-up so that the record
        // folder can not count as a change. Followed from the record folder, "../a/b" would leave
        // a new entry "a" here.
        const QStringList before
            = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        panel->updateWithJSON(config);
        QCOMPARE(ctl->recordName, name);
        QCOMPARE(ctl->recordFolder, recordFolder());
        // The settings must agree with the controller, or a refused name would come back at the
        // next start.
        QCOMPARE(onDisk("Files/Record").toString(), name);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // A recording goes into the record folder under the cleaned name.
        QCOMPARE(QFileInfo(ctl->recorder->FullFileName()).absolutePath(), recordFolder());
    }

    void playlistItemAndRecordNumberReports()
    {
        SetDefaultFolderFirstTime();
        invoke("NewRecordName", QStringLiteral("Desk"), QStringLiteral("%b_%n"));
        panel->NewPlayName(path(QStringLiteral("two.lpl")));
        QSignalSpy uploads(panel, &StudioWindow::UpdateUploadFile);
        // Items count from 0, so 1 is the second item.
        ctl->NewPlaylistStart(1);
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("two/Second item"));
        QCOMPARE(uploads.size(), 1);
        // The signal and the settings name the playlist, not the sound file of the item that is
        // starting.
        QCOMPARE(uploads.at(0).at(0).toString(), path(QStringLiteral("two.lpl")));
        QCOMPARE(onDisk("Files/Play").toString(), path(QStringLiteral("two.lpl")));

        // The number is set on the controller before the signal, so that both carry the same value
        // when the panel reacts.
        ctl->recordNumber = 5;
        emit ctl->RecordFileIncremented(5);
        QCOMPARE(onDisk("Files/RecordNr").toInt(), 5);
        // The pattern "%b_%n" is shown as the name with the number in brackets, filled up to three
        // digits: 5 gives "(005)".
        QCOMPARE(ui()->RecordFile->text(), QStringLiteral("Desk (005)"));
        // A report about the record number must leave the play button with the item shown before.
        QCOMPARE(ui()->PlayFile->text(), QStringLiteral("two/Second item"));
    }

private:
    // The main window's first application of the settings: the folder is stored and the
    // record set-up made from it.
    void SetDefaultFolderFirstTime()
    {
        // The order matters: the first call only stores the folder, and the second makes the
        // set-up from it. As init() empties the settings, a test that relies on the record folder
        // or name has to call this itself.
        panel->SetDefaultRecordingFolder(recordFolder());
        panel->UpdatePlayRecFile();
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the test class is declared in this source file and not in a header.
QTEST_MAIN(TstLiveNaming)
#include "tst_livenaming.moc"
