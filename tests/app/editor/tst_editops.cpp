// The editor's transport, selection buttons and editing operations over the live panel and the
// controller on the real engine with the null sound device, on sound files made by sox; the results
// are read back with sox, soxi and ffprobe.
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "app/controller/audio/nullaudiobackend.h"
#include "app/editor/edit.h"
#include "app/editor/editorviews.h"
#include "app/editor/editorwiring.h"
#include "app/editor/envelope.h"
#include "editorfixture.h"
#include "tests/app/live/livefixture.h"
#include "tests/app/live/panelprobe.h"
#include "ui_edit.h"

using namespace livetest;
using namespace edittest;

namespace {

// Runs a tool to its end and returns standard output followed by standard error. Both are needed:
// soxi and ffprobe answer on the first, while sox writes its stats on the second.
QString run(const QString &program, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Also false when the program could not start, or is still running after 60 s. A crash is
    // caught by the exit status, since the exit code alone means nothing then.
    const bool done
        = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// A 10 s 48 kHz mono file: repeatable noise, or a 1 kHz sine at the given level in dBFS.
bool soxFile(const QString &path, const QString &kind = QStringLiteral("noise"), int bits = 16,
    double dBFS = -6, double seconds = 10)
{
    // -R makes sox's random generator repeatable, so equal arguments give equal noise and byte
    // comparisons stay stable between runs. -n is the empty input; the format options must stand
    // before the path, because sox applies options to the file that follows them.
    QStringList args { QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"),
        QStringLiteral("48000"), QStringLiteral("-b"), QString::number(bits), QStringLiteral("-c"),
        QStringLiteral("1") };
    // Names the encoding so that a 32-bit file holds integers rather than floating-point samples.
    if (bits == 32)
        args << QStringLiteral("-e") << QStringLiteral("signed-integer");
    args << path << QStringLiteral("synth") << QString::number(seconds)
         << (kind == QLatin1String("noise") ? QStringLiteral("whitenoise") : QStringLiteral("sine"))
         << QStringLiteral("1000") << QStringLiteral("gain") << QString::number(dBFS);
    // Only the sine takes a frequency. For noise, the 1000 would be left as a stray argument, so
    // it is taken out of the finished list again.
    if (kind == QLatin1String("noise"))
        args.removeAt(args.indexOf(QStringLiteral("1000")));
    bool ok = false;
    run(QStringLiteral("sox"), args, &ok);
    return ok;
}

// Length in frames as soxi counts it, read from the file itself and not from the editor's record.
// Text that is not a plain number gives 0.
qint64 frames(const QString &path)
{
    return run(QStringLiteral("soxi"), { QStringLiteral("-s"), path }).trimmed().toLongLong();
}

// The raw 16-bit samples of frames from to to of a file.
QByteArray raw(const QString &path, qint64 from, qint64 to)
{
    // The range is part of the name, so extracts of different ranges of one file do not collide.
    // The extract lies beside its source, which for a working copy is the editor's own folder, and
    // is removed after reading.
    const QString out = path + QStringLiteral(".%1-%2.raw").arg(from).arg(to);
    bool ok = false;
    // The suffix s makes sox count samples instead of seconds, and trim takes a start and a
    // length, not an end. Frames 96000 to 432000 become "96000s" and "336000s", which is 672000
    // bytes for 16-bit mono.
    run(QStringLiteral("sox"),
        { path, QStringLiteral("-t"), QStringLiteral("raw"), out, QStringLiteral("trim"),
            QStringLiteral("%1s").arg(from), QStringLiteral("%1s").arg(to - from) },
        &ok);
    QFile f(out);
    if (!ok || !f.open(QIODevice::ReadOnly))
        return QByteArray("no raw");
    const QByteArray data = f.readAll();
    f.remove();
    return data;
}

// RMS level in dB of frames from to to, as sox measures it.
double rmsDb(const QString &path, qint64 from, qint64 to)
{
    // The stats effect prints one line per measure. The value is the last word of the "RMS lev dB"
    // line, which works for mono files, where there is a single column of figures. Without such a
    // line the result is 999, far outside the levels the tests accept.
    const QString text = run(QStringLiteral("sox"),
        { path, QStringLiteral("-n"), QStringLiteral("trim"), QStringLiteral("%1s").arg(from),
            QStringLiteral("%1s").arg(to - from), QStringLiteral("stats") });
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("RMS lev dB")))
            return line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last().toDouble();
    return 999;
}

// Returns the bare value of one entry: the output format drops the section wrappers and the key
// names, so the text can be compared directly.
QString probe(const QString &path, const QString &entries)
{
    return run(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), entries,
            QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path })
        .trimmed();
}

// Puts a bext chunk with this description after the RIFF header of a PCM file.
bool addBext(const QString &path, const QByteArray &description)
{
    // Reads the whole file, changes it in memory and writes it back over itself, closing it in
    // between because the same QFile is opened again for writing.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = f.readAll();
    f.close();
    QByteArray body(602, '\0');
    // The description is the first field of a bext body. It overwrites as many zeros as it has
    // bytes, so the body keeps its 602 bytes and the rest of the field stays zero-filled.
    body.replace(0, description.size(), description);
    QByteArray chunk("bext");
    const quint32 size = quint32(body.size());
    // RIFF sizes are little-endian, so the lowest byte goes first: 602 is 0x25A and is written as
    // 5A 02 00 00.
    for (int i = 0; i < 4; ++i)
        chunk += char((size >> (8 * i)) & 0xFF);
    // Offset 12 is just behind "RIFF", the 4-byte size and "WAVE", so the new chunk comes before
    // the existing ones.
    data.insert(12, chunk + body);
    // The RIFF size counts everything after its own first 8 bytes. The file has grown by 610 bytes
    // (8 of chunk header, 602 of body), so the old size would end too early.
    const quint32 riff = quint32(data.size() - 8);
    for (int i = 0; i < 4; ++i)
        data[4 + i] = char((riff >> (8 * i)) & 0xFF);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace

// One controller, engine and panel serve the whole run, while a test builds its own editor on top
// of them and drives it by calling its slots directly. Qt Test calls init and cleanup around each
// test function and each data row, so a row starts with a new box watcher and a new sound file.
// Recurring numbers: at 48 kHz an envelope point is 960 frames or 20 ms, so the 10 s file has
// 480000 frames and 500 points.
class TestEditOps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void timeTexts_data();
    void timeTexts();
    void playAndStopToggle();
    void refusedStartUnlocks();
    void rewindAndForward();
    void playEndSnapsToSelectionEnd();
    void setStartAndEnd_data();
    void setStartAndEnd();
    void selectionGoesToTheWorkingCopy();
    void playlistSelectionGoesToTheList();
    void kicksJumpsAndZoom();
    void overviewStrip();
    void deleteCropInsert();
    void deleteRemainder_data();
    void deleteRemainder();
    void cropWholeAndShortCut();
    void fades_data();
    void fades();
    void levelChange();
    void pendingLevel();
    void undoRedoRevert();
    void formatsKept();
    void fullDiskChangesNothing();
    void failedUndoCopyKeepsTheWorkingCopy();
    void previewLevelComesBack();

private:
    // Makes a new folder below dir and returns its path without a trailing slash.
    QString folder(const QString &name);
    // Builds an editor wired to the shared panel and controller. Null when the wiring fails, so
    // callers check the pointer before using it.
    std::unique_ptr<Edit> editor();
    // Loads a file into the editor and waits until it is shown; false on a timeout.
    bool choose(Edit *e, const QString &path);
    // Selects frames start to end of the shown file.
    void select(Edit *e, qint64 start, qint64 end);
    // Waits for the reload after an edit: the shown file has this many frames.
    bool reloaded(Edit *e, qint64 total);

    // Holds the files the tests make. It is declared before the other members and so destroyed
    // after them, when nothing of theirs uses the folder any more.
    QTemporaryDir dir;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<QWidget> mainWindow;
    // Set by showPanel together with mainWindow and handed to each new editor. It is a plain
    // pointer that this class does not delete.
    StudioWindow *panel = nullptr;
    // Renewed for each test, so the recorded boxes and the queued answers never carry over from
    // one test to the next.
    std::unique_ptr<BoxWatcher> boxes;
    int m_folders = 0;
};

// Order matters here: the interface source, sound backend, settings and profile are given to the
// controller before Startlivelib, and the panel is shown only once an engine exists.
void TestEditOps::initTestCase()
{
    QVERIFY(startProgram(dir));
    // The real engine, on a sound device without a sound system.
    ctl = std::make_unique<CLiveLib>();
    // Gives the controller an empty interface list and an empty name, so the tests do not depend
    // on the network of the machine they run on.
    ctl->setInterfaceSource([] { return QList<NetInterface>(); }, [] { return QString(); });
    ctl->setAudioBackend(std::make_unique<NullAudioBackend>());
    ctl->setSettings(&settings());
    const StationProfile s = station(32);
    ctl->NewProfile(&s);
    ctl->Startlivelib(0);
    QVERIFY(ctl->currentEngine());
    QVERIFY(showPanel(mainWindow, panel));
}

void TestEditOps::init()
{
    boxes = std::make_unique<BoxWatcher>();
    // Written again before each test and data row, so the editor meets the same setting whatever
    // ran before.
    settings().setValue(QStringLiteral("Options/onLeavingEditor"), 0);
}

void TestEditOps::cleanup()
{
    // The test's editor is a local variable and is gone by now. Events still posted are handled
    // here, not in the middle of the next test.
    boxes.reset();
    QCoreApplication::processEvents();
}

void TestEditOps::cleanupTestCase()
{
    // The window goes before the controller, the reverse of the order in which initTestCase made
    // them.
    mainWindow.reset();
    ctl.reset();
}

QString TestEditOps::folder(const QString &name)
{
    // The counter keeps the rows of a data-driven test apart although they pass the same name: two
    // rows of one test may get f7/Fade and f8/Fade.
    const QString path = dir.filePath(QStringLiteral("f%1/").arg(++m_folders) + name);
    QDir().mkpath(path);
    return path;
}

std::unique_ptr<Edit> TestEditOps::editor()
{
    auto e = std::make_unique<Edit>();
    if (!connectEditor(e.get(), panel, ctl.get()))
        return nullptr;
    return e;
}

bool TestEditOps::choose(Edit *e, const QString &path)
{
    // Emits the editor's own signal, the path a choice by the user takes through the wiring. The
    // wait needs all three conditions, because the controller, the shown file name and the item
    // list need not be updated at the same moment.
    emit e->NewPlayFile(path);
    return QTest::qWaitFor([&] {
        return ctl->playFileName == path && e->currentFile() == path && e->itemCount() > 0;
    });
}

// Writes the exact frames to the record and only the rounded points to the envelope, so a test can
// use bounds that fall between points. End 475201 stays 475201 in the record and becomes point
// 495. No working copy is made by this. A file must be loaded, since the record is used unchecked.
void TestEditOps::select(Edit *e, qint64 start, qint64 end)
{
    FileToPublish *r = e->currentRecord();
    r->parts[0].start = start;
    r->parts[0].end = end;
    const int fpp = Envelope::framesPerPoint(*r);
    e->form()->env->setSelection(int(start / fpp), int(end / fpp));
}

bool TestEditOps::reloaded(Edit *e, qint64 total)
{
    // The record may be missing while the file is reloaded, so it is tested first. The envelope
    // must have caught up too: 432000 frames need 450 points. An edit that keeps the length would
    // satisfy this at once, so such a test has to wait for something else, as levelChange does.
    return QTest::qWaitFor([&] {
        return e->currentRecord() && e->currentRecord()->totalFrames == total
            && e->form()->env->count() == int(total / 960);
    });
}

// Hundredths are cut off, not rounded: 59999 ms gives 59s.99 and not 60s.00. Minutes and hours
// appear only when reached, and the units after the first have two digits, so a full hour reads
// 1h:00m:00s.00.
void TestEditOps::timeTexts_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0s.00";
    QTest::newRow("59.999 s") << qint64(59999) << "59s.99";
    QTest::newRow("1 min") << qint64(60000) << "1m:00s.00";
    QTest::newRow("22 min") << qint64(1343750) << "22m:23s.75";
    QTest::newRow("1 h") << qint64(3600000) << "1h:00m:00s.00";
    QTest::newRow("1 h 22 min") << qint64(4943750) << "1h:22m:23s.75";
}

void TestEditOps::timeTexts()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(editorTimeText(ms), text);
}

// The cursor is checked in points and the signals in milliseconds: 3000 ms is point 150.
void TestEditOps::playAndStopToggle()
{
    const QString f = folder(QStringLiteral("Play")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    QSignalSpy plays(e.get(), &Edit::EditPlay);
    QSignalSpy stops(e.get(), &Edit::EditStop);
    Envelope *env = e->form()->env;
    env->SetCurrentTime(3000);
    e->on_Play_pressed();
    QCOMPARE(plays.count(), 1);
    QCOMPARE(plays.at(0).at(0).toLongLong(), 3000);
    QTRY_VERIFY(e->isPlaying());
    // The editing and kick buttons are locked during a play, while Play itself stays checked.
    QVERIFY(!e->form()->controlbuttons->isEnabled());
    QVERIFY(!e->form()->KickBack->isEnabled());
    QVERIFY(e->form()->Play->isChecked());
    // The engine plays from 3 s on and its position moves the cursor.
    QTRY_VERIFY(ctl->playOn);
    // Point 160 is 3.2 s, so the cursor has moved on from its start at 150 through positions
    // reported by the running engine. The upper bound of 500 is the end of the file.
    QTRY_VERIFY_WITH_TIMEOUT(env->currentPoint() > 160, 10000);
    QVERIFY(env->currentPoint() < 500);
    // Stop leaves the cursor where the play got to.
    e->newPlayingSample(4500);
    // The position 4500 ms was passed in by hand, because where the real play has got to depends
    // on timing. 4500 / 20 gives point 225.
    QCOMPARE(env->currentPoint(), 225);
    QCOMPARE(e->form()->CursorTime->text(), QStringLiteral("4s.50"));
    e->on_Stop_pressed();
    QTRY_VERIFY(!e->isPlaying());
    QVERIFY(e->form()->controlbuttons->isEnabled());
    QCOMPARE(env->currentPoint(), 225);
    // Stop while stopped: back to the play start, and again to where it was.
    e->on_Stop_pressed();
    QCOMPARE(env->currentPoint(), 150);
    QCOMPARE(e->form()->CursorTime->text(), QStringLiteral("3s.00"));
    e->on_Stop_pressed();
    QCOMPARE(env->currentPoint(), 225);
    // Stop emits its signal on each press, also on the two made while nothing was playing.
    QCOMPARE(stops.count(), 3);
    // At the end of the file Play starts nothing.
    env->SetCurrentTime(10000);
    // The cursor stands at 10000 ms, the length of the file, so there is nothing left to play and
    // the count stays at 1.
    e->on_Play_pressed();
    QCOMPARE(plays.count(), 1);
}

// A refused start has to undo the lock that pressing Play puts on the editor; otherwise the
// buttons and the file list would stay disabled with no play left to end.
void TestEditOps::refusedStartUnlocks()
{
    const QString f = folder(QStringLiteral("Refused")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    auto e = editor();
    QVERIFY(e);
    QVERIFY(choose(e.get(), f));
    QSignalSpy plays(e.get(), &Edit::EditPlay);
    // The file goes after loading: the controller refuses to start.
    QVERIFY(QFile::remove(f));
    e->on_Play_pressed();
    QTRY_VERIFY(!e->isPlaying());
    QVERIFY(e->form()->controlbuttons->isEnabled());
    QVERIFY(e->form()->fileView->isEnabled());
    QVERIFY(e->form()->Next->isEnabled());
    QVERIFY(!e->form()->Play->isChecked());
    // The request did go out once. The refusal came from the controller, not from a check in the
    // editor.
    QCOMPARE(plays.count(), 1);
}

// A scan moves in steps of 2 s, each one a new play request from the new position. The test calls
// the timer's slot itself instead of waiting for the 500 ms interval, and takes each request off
// the spy so that later counts start at zero.
void TestEditOps::rewindAndForward()
{
    const QString f = folder(QStringLiteral("Scan")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    QSignalSpy plays(e.get(), &Edit::EditPlay);
    Envelope *env = e->form()->env;
    // 1980 ms is less than one step from the start, so rewind does nothing. 2000 ms is exactly one
    // step and leads to a play from 0.
    env->SetCurrentTime(1980);
    e->on_Rew_clicked();
    QCOMPARE(plays.count(), 0);
    QVERIFY(!e->scanTimer()->isActive());
    env->SetCurrentTime(2000);
    e->on_Rew_clicked();
    QCOMPARE(plays.count(), 1);
    QCOMPARE(plays.takeFirst().at(0).toLongLong(), 0);
    QVERIFY(e->scanTimer()->isActive());
    QCOMPARE(e->scanTimer()->interval(), 500);
    // The cursor came back to 0: the next step stops the scan.
    env->SetCurrentTime(0);
    e->myfasttimer();
    QCOMPARE(plays.count(), 0);
    QVERIFY(!e->scanTimer()->isActive());
    // Waits for the rewind's play to end, so the forward scan below begins with a stopped editor.
    QTRY_VERIFY(!e->isPlaying());

    env->SetCurrentTime(4000);
    e->on_FFwd_clicked();
    QCOMPARE(plays.count(), 1);
    // 4000 ms plus a step of 2000 ms is 6000 ms, which is point 300. The next step goes on from
    // there to 8000 ms.
    QCOMPARE(plays.takeFirst().at(0).toLongLong(), 6000);
    QCOMPARE(env->currentPoint(), 300);
    QCOMPARE(e->scanTimer()->interval(), 500);
    e->myfasttimer();
    QCOMPARE(plays.takeFirst().at(0).toLongLong(), 8000);
    env->NewCurrentTime(8000);
    // 8 s + 2 s reaches the end: the scan stops.
    e->myfasttimer();
    QCOMPARE(plays.count(), 0);
    QVERIFY(!e->scanTimer()->isActive());
    // Fast forward that would pass the end starts nothing.
    env->SetCurrentTime(8500);
    e->on_FFwd_clicked();
    QCOMPARE(plays.count(), 0);
    // 8500 ms plus 2000 ms would be 10500 ms, beyond the 10000 ms of the file. The cursor is put
    // at the end instead, and no play is requested.
    QCOMPARE(env->currentPoint(), env->count());
}

void TestEditOps::playEndSnapsToSelectionEnd()
{
    const QString f = folder(QStringLiteral("Snap")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    // Frame 240000 is 5000 ms or point 250, the bound the stopped cursor can snap to.
    select(e.get(), 0, 240000);
    Envelope *env = e->form()->env;
    struct Case
    {
        int ms;
        int point;
    };
    // Stopping 180 ms before or after the selection end moves the cursor onto it. 220 ms away is
    // too far: 4780 ms stays where it is, at point 239.
    for (const Case c : { Case { 4820, 250 }, Case { 5180, 250 }, Case { 4780, 239 } }) {
        env->SetCurrentTime(c.ms);
        e->EditStopped();
        QCOMPARE(env->currentPoint(), c.point);
    }
}

// Columns are in points. A start needs room before the end of the file and an end needs room after
// its beginning: 25 points (500 ms) are enough, while 20 or 24 select the whole file. The limit
// does not apply to the selection itself, as 475 to 490 and 10 to 25 are kept with 15 points each.
// When the new bound lies beyond the old opposite one, that one moves to the edge of the file.
void TestEditOps::setStartAndEnd_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selStart"); // before
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<int>("wantStart");
    QTest::addColumn<int>("wantEnd");
    QTest::newRow("start at 480: whole") << true << 480 << 100 << 200 << 0 << 500;
    QTest::newRow("start at 475 after end") << true << 475 << 100 << 200 << 475 << 500;
    QTest::newRow("start at 475 before end") << true << 475 << 100 << 490 << 475 << 490;
    QTest::newRow("end at 24: whole") << false << 24 << 100 << 200 << 0 << 500;
    QTest::newRow("end at 25 before start") << false << 25 << 100 << 200 << 0 << 25;
    QTest::newRow("end at 25 after start") << false << 25 << 10 << 200 << 10 << 25;
}

void TestEditOps::setStartAndEnd()
{
    QFETCH(bool, start);
    QFETCH(int, cursor);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(int, wantStart);
    QFETCH(int, wantEnd);
    const QString f = folder(QStringLiteral("Select")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    const QByteArray original = sha(f);
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    // Points become frames here by 960 and milliseconds below by 20, the two measures of one
    // envelope point.
    select(e.get(), selStart * 960, selEnd * 960);
    Envelope *env = e->form()->env;
    env->SetCurrentTime(cursor * 20);
    // Created after the selection is set up, so it counts only the signal caused by the button.
    QSignalSpy lengths(env, &Envelope::NewLength);
    if (start)
        e->on_SetStart_clicked();
    else
        e->on_SetEnd_clicked();
    QCOMPARE(env->selectionStart(), wantStart);
    QCOMPARE(env->selectionEnd(), wantEnd);
    QCOMPARE(lengths.count(), 1);
    QCOMPARE(lengths.at(0).at(0).toLongLong(), qint64(wantEnd - wantStart) * 20);
    const FileToPublish *r = e->currentRecord();
    QCOMPARE(r->parts[0].start, qint64(wantStart) * 960);
    QCOMPARE(r->parts[0].end, wantEnd == 500 ? r->totalFrames : qint64(wantEnd) * 960);
    QCOMPARE(e->form()->LengthTime->text(), editorTimeText(qint64(wantEnd - wantStart) * 20));
    // Kick buttons: green when the cursor sits on a bound.
    const bool onBound = env->currentPoint() == wantStart || env->currentPoint() == wantEnd;
    // After "start at 480" the bounds are 0 and 500 and the cursor is on neither, so the button is
    // not green; after "start at 475" the cursor is the new start and it is.
    QCOMPARE(e->form()->KickFwd->styleSheet().contains(QLatin1String("pushbuttongreen")), onBound);
    QCOMPARE(sha(f), original);
}

// An empty working-copy path means that no change has been stored. The selection made during the
// play must survive until the stop and then be written to a copy, never to the user's file.
void TestEditOps::selectionGoesToTheWorkingCopy()
{
    const QString f = folder(QStringLiteral("SelCopy")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    const QByteArray original = sha(f);
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    Envelope *env = e->form()->env;
    // While playing the selection waits: neither the original nor the copy is written.
    env->SetCurrentTime(2000);
    e->on_Play_pressed();
    QTRY_VERIFY(e->isPlaying());
    e->on_SetStart_clicked();
    QVERIFY(e->workingCopy().isEmpty());
    QCOMPARE(sha(f), original);
    e->on_Stop_pressed();
    QTRY_VERIFY(!e->isPlaying());
    // The copy is made some time after the play has ended, so its appearance is waited for. 2000
    // ms is frame 96000 or point 100.
    QTRY_VERIFY(!e->workingCopy().isEmpty());
    QCOMPARE(sha(f), original);
    // The reload reads the selection back from the working copy.
    QTRY_COMPARE(e->currentRecord()->parts[0].start, qint64(96000));
    QCOMPARE(env->selectionStart(), 100);
    QCOMPARE(sha(f), original);
}

// In a playlist the selection belongs to the list entry and not to the sound file, so it goes into
// the list itself and no working copy is needed.
void TestEditOps::playlistSelectionGoesToTheList()
{
    const QString f = folder(QStringLiteral("List"));
    const QString a = f + QStringLiteral("/a.wav");
    const QString b = f + QStringLiteral("/b.wav");
    QVERIFY(soxFile(a));
    QVERIFY(soxFile(b));
    const QString list = f + QStringLiteral("/show.lpl");
    QVERIFY(makePlaylist(list, { a, b }));
    const QByteArray shaA = sha(a);
    const QByteArray shaB = sha(b);
    auto e = editor();
    QVERIFY(e);
    e->setPath(list);
    e->newfileselected(list, 1);
    QCOMPARE(e->currentItem(), 1);
    e->form()->env->SetCurrentTime(3000);
    e->on_SetStart_clicked();
    // Opens the list anew to see what is stored in it. Items and parts count from 0, so item_1 is
    // b.wav; 3000 ms is frame 144000, and the end stays at the file's 480000.
    QSettings lpl(list, QSettings::IniFormat);
    QCOMPARE(lpl.value(QStringLiteral("item_1/part_0/start")).toLongLong(), qint64(144000));
    QCOMPARE(lpl.value(QStringLiteral("item_1/part_0/end")).toLongLong(), qint64(480000));
    // The sound files and the editor's folder are not written.
    QCOMPARE(sha(a), shaA);
    QCOMPARE(sha(b), shaB);
    QVERIFY(e->workingCopy().isEmpty());
    // The three are a.wav, b.wav and show.lpl. Hidden files are listed too, so a leftover under a
    // dotted name would also be noticed.
    QCOMPARE(QDir(f).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestEditOps::kicksJumpsAndZoom()
{
    const QString f = folder(QStringLiteral("Kick")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    const QByteArray original = sha(f);
    auto e = editor();
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.get()));
    QVERIFY(choose(e.get(), f));
    select(e.get(), 100 * 960, 200 * 960);
    Envelope *env = e->form()->env;
    env->SetCurrentTime(150 * 20);
    struct Step
    {
        void (Edit::*slot)();
        int point;
    };
    // The jumps go through the stops 0, 100, 200 and 500, the file's edges and the selection's
    // bounds. From 150 the next one is 200, then 500, and back again by way of 200 and 100 to 0.
    for (const Step s : { Step { &Edit::on_Next_clicked, 200 },
             Step { &Edit::on_Next_clicked, 500 }, Step { &Edit::on_Previous_clicked, 200 },
             Step { &Edit::on_Previous_clicked, 100 }, Step { &Edit::on_Previous_clicked, 0 } }) {
        (e.get()->*s.slot)();
        QCOMPARE(env->currentPoint(), s.point);
    }
    // A kick on a bound drags it, and the new selection is stored in the working copy.
    env->SetCurrentTime(100 * 20);
    e->CheckKickColor();
    QVERIFY(e->form()->KickBack->styleSheet().contains(QLatin1String("pushbuttongreen")));
    e->on_KickFwd_clicked();
    // A kick is one point, so the start goes from 100 to 101 and the stored frame from 96000 to
    // 96960.
    QCOMPARE(env->selectionStart(), 101);
    QCOMPARE(e->currentRecord()->parts[0].start, qint64(101 * 960));
    QTRY_VERIFY(!e->workingCopy().isEmpty());
    QCOMPARE(sha(f), original);
    // Off a bound the cursor alone moves.
    env->SetCurrentTime(150 * 20);
    e->on_KickBack_clicked();
    QCOMPARE(env->currentPoint(), 149);
    QCOMPARE(e->form()->KickBack->styleSheet(), QStringLiteral("image: url(:/EditKickBack);"));

    const int whole = env->visiblePoints();
    e->on_ZoomIn_pressed();
    const int zoomed = env->visiblePoints();
    QVERIFY(zoomed < whole);
    QCOMPARE(e->form()->envslider->pageStep(), zoomed);
    // The scroll range is what does not fit into the view, and at least 1 so that the slider never
    // has an empty range.
    QCOMPARE(e->form()->envslider->maximum(), std::max(env->count() - zoomed, 1));
    e->on_ZoomOut_pressed();
    QCOMPARE(env->visiblePoints(), whole);
    // The scroll bar's step arrows zoom.
    e->on_envslider_actionTriggered(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(env->visiblePoints(), zoomed);
    e->on_envslider_actionTriggered(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(env->visiblePoints(), whole);
    // A click while playing moves the play.
    QSignalSpy plays(e.get(), &Edit::EditPlay);
    e->Envelope_clicked(1234);
    // While stopped a click requests no play. During a play it requests a new one from the clicked
    // time, which makes two requests together with the press on Play.
    QCOMPARE(plays.count(), 0);
    e->on_Play_pressed();
    QTRY_VERIFY(e->isPlaying());
    e->Envelope_clicked(4000);
    QCOMPARE(plays.count(), 2);
    QCOMPARE(plays.at(1).at(0).toLongLong(), 4000);
    e->on_Stop_pressed();
}

void TestEditOps::overviewStrip()
{
    auto e = editor();
    QVERIFY(e);
    slideback *strip = e->form()->sliderback;
    // Without a file the total length is zero, and the strip must show zeros and not divide by it.
    e->Envelope_NewTime();
    QCOMPARE(strip->lengthPermille, 0);
    QCOMPARE(strip->cursorPermille, 0);
    const QString f = folder(QStringLiteral("Strip")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    QVERIFY(choose(e.get(), f));
    select(e.get(), 2 * 48000, 3 * 48000);
    e->form()->env->SetCurrentTime(5000);
    e->Envelope_NewTime();
    // The strip measures in thousandths of the file: 96000 of 480000 frames is 200, the selected
    // 48000 frames are 100, and 5000 of 10000 ms is 500.
    QCOMPARE(strip->startPermille, 200);
    QCOMPARE(strip->lengthPermille, 100);
    QCOMPARE(strip->cursorPermille, 500);
    // The render's progress shows while a render runs and is cleared after it.
    QList<int> totals;
    e->show();
    QTimer probe;
    connect(&probe, &QTimer::timeout, [&] {
        if (strip->progressTotal != 0)
            totals << strip->progressTotal;
    });
    // An interval of 0 fires each time the event loop gets to run. Samples can arrive only because
    // the delete handles events while it renders; a render that blocked the loop would leave the
    // list empty.
    probe.start(0);
    e->on_DelAction();
    probe.stop();
    QVERIFY(!totals.isEmpty());
    // The total is the length of the result, 480000 - 48000 frames, not that of the source.
    QCOMPARE(totals.last(), 432000);
    QCOMPARE(strip->progressTotal, 0);
    QCOMPARE(strip->progressDone, 0);
}

void TestEditOps::deleteCropInsert()
{
    const QString f = folder(QStringLiteral("Ops")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    // A separate reference copy: comparing with it shows both what the edits did to the working
    // copy and that the opened file is still as it was.
    const QString orig = f + QStringLiteral(".orig.wav");
    QVERIFY(QFile::copy(f, orig));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));

    // Delete 2-3 s.
    select(e.get(), 96000, 144000);
    e->on_DelAction();
    QVERIFY(reloaded(e.get(), 432000));
    QCOMPARE(sha(f), sha(orig));
    const QString work = e->workingCopy();
    QCOMPARE(frames(work), qint64(432000));
    QCOMPARE(raw(work, 0, 96000), raw(orig, 0, 96000));
    // From the cut on, the result must continue with the original's frame 144000. The comparison
    // is byte for byte, so a delete that is one frame off fails.
    QCOMPARE(raw(work, 96000, 432000), raw(orig, 144000, 480000));
    e->on_UndoAction();
    QVERIFY(reloaded(e.get(), 480000));
    QCOMPARE(sha(e->workingCopy()), sha(orig));

    // Copy 2-3 s, then insert at 5 s.
    select(e.get(), 96000, 144000);
    e->on_CopyAction();
    QVERIFY(!e->clipboard().isEmpty());
    QCOMPARE(frames(e->clipboard().top()), qint64(48000));
    // The undo above went back to the untouched state, which is the one entry left. Copying
    // changes no audio and adds none.
    QCOMPARE(e->undo().count(), 1);
    e->form()->env->SetCurrentTime(5000);
    e->on_InsertAction();
    QVERIFY(reloaded(e.get(), 528000));
    QCOMPARE(frames(e->workingCopy()), qint64(528000));
    // 5 s is frame 240000. The inserted second lies there, and what followed is now 48000 frames
    // later, which makes 528000 in all.
    QCOMPARE(raw(e->workingCopy(), 240000, 288000), raw(orig, 96000, 144000));
    QCOMPARE(raw(e->workingCopy(), 0, 240000), raw(orig, 0, 240000));
    QCOMPARE(raw(e->workingCopy(), 288000, 528000), raw(orig, 240000, 480000));
    // Insert at 0 puts the clipboard before the whole file.
    e->form()->env->SetCurrentTime(0);
    e->on_InsertAction();
    QVERIFY(reloaded(e.get(), 576000));
    QCOMPARE(raw(e->workingCopy(), 0, 48000), raw(orig, 96000, 144000));

    // Crop 2-3 s of the original again.
    boxes->answers << QMessageBox::Yes;
    e->on_CancelAction();
    QVERIFY(reloaded(e.get(), 480000));
    select(e.get(), 96000, 144000);
    e->on_CropAction();
    QVERIFY(reloaded(e.get(), 48000));
    QCOMPARE(raw(e->workingCopy(), 0, 48000), raw(orig, 96000, 144000));
    QCOMPARE(sha(f), sha(orig));
}

// A delete must leave at least 4800 frames, 100 ms at 48 kHz. The rows sit on either side of that
// limit, with selection ends at 475201 and 475200.
void TestEditOps::deleteRemainder_data()
{
    QTest::addColumn<qint64>("end");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("4799 left") << qint64(480000 - 4799) << false;
    QTest::newRow("4800 left") << qint64(480000 - 4800) << true;
}

void TestEditOps::deleteRemainder()
{
    QFETCH(qint64, end);
    QFETCH(bool, deleted);
    const QString f = folder(QStringLiteral("Remainder")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    select(e.get(), 0, end);
    e->on_DelAction();
    if (deleted) {
        // From sample 0: one part, from the selection end on.
        QVERIFY(reloaded(e.get(), 480000 - end));
        QCOMPARE(raw(e->workingCopy(), 0, 4800), raw(f, end, 480000));
    } else {
        // A refused delete leaves no trace: no undo entry, no working copy and an unchanged
        // length.
        QCOMPARE(e->undo().count(), 0);
        QVERIFY(e->workingCopy().isEmpty());
        QCOMPARE(e->currentRecord()->totalFrames, qint64(480000));
    }
}

void TestEditOps::cropWholeAndShortCut()
{
    const QString f = folder(QStringLiteral("Whole")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    const QByteArray original = sha(f);
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    // Cropping to the whole file would change nothing, so it is not treated as an edit and adds no
    // undo entry.
    select(e.get(), 0, 480000);
    e->on_CropAction();
    QCOMPARE(e->undo().count(), 0);
    // An empty selection is not cropped to an empty file.
    select(e.get(), 96000, 96000);
    e->on_CropAction();
    QCOMPARE(e->undo().count(), 0);
    QVERIFY(e->workingCopy().isEmpty());
    // Cut that would leave under 100 ms: copied, not deleted.
    select(e.get(), 1000, 480000);
    e->on_CutAction();
    // Only the first 1000 frames, about 21 ms, would remain, so the delete half of the cut is
    // refused. The copy half has been done all the same, with 479000 frames.
    QCOMPARE(frames(e->clipboard().top()), qint64(479000));
    QCOMPARE(e->undo().count(), 0);
    QCOMPARE(e->currentRecord()->totalFrames, qint64(480000));
    // Cut 1-2 s: copied and deleted.
    select(e.get(), 48000, 96000);
    e->on_CutAction();
    QVERIFY(reloaded(e.get(), 432000));
    QCOMPARE(raw(e->clipboard().top(), 0, 48000), raw(f, 48000, 96000));
    QCOMPARE(sha(f), original);
}

// The gain expected in the middle of the fade: a linear shape has the factor 0.5 there, which is
// -6.02 dB, and a square one 0.25, which is -12.04 dB. The dB shape is expected at -30.
void TestEditOps::fades_data()
{
    QTest::addColumn<bool>("in");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("midDb");
    QTest::newRow("in linear") << true << 0 << -6.02;
    QTest::newRow("in square") << true << 1 << -12.04;
    QTest::newRow("in dB") << true << 2 << -30.0;
    QTest::newRow("out linear") << false << 0 << -6.02;
    QTest::newRow("out square") << false << 1 << -12.04;
    QTest::newRow("out dB") << false << 2 << -30.0;
}

void TestEditOps::fades()
{
    QFETCH(bool, in);
    QFETCH(int, shape);
    QFETCH(double, midDb);
    const QString f = folder(QStringLiteral("Fade")) + QStringLiteral("/take.wav");
    // A steady sine has the same RMS level everywhere, so a difference between two places is the
    // gain of the fade alone.
    QVERIFY(soxFile(f, QStringLiteral("sine"), 16, -6));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    e->fadeType = shape;
    select(e.get(), 96000, 144000);
    if (in)
        e->on_FadeInAction();
    else
        e->on_FadeOutAction();
    // A fade also trims the file. Fade in drops what lies before the selection, leaving 480000 -
    // 96000 frames; fade out drops what lies after it, leaving 144000.
    const qint64 total = in ? 384000 : 144000;
    QVERIFY(reloaded(e.get(), total));
    const QString work = e->workingCopy();
    // The kept part is unchanged outside the fade.
    if (in)
        QCOMPARE(raw(work, 48000, 384000), raw(f, 144000, 480000));
    else
        QCOMPARE(raw(work, 0, 96000), raw(f, 0, 96000));
    // The middle of the selection is frame 120000 of the source. After a fade in it has moved
    // forward by the dropped 96000 frames to 24000; after a fade out it is still at 120000.
    const qint64 mid = in ? 24000 : 120000;
    const qint64 source = in ? 120000 : 120000;
    // Measures 480 frames around the middle, ten full periods of the 1 kHz tone. The gain changes
    // within that window, hence the tolerance of 1 dB below.
    const double gain = rmsDb(work, mid - 240, mid + 240) - rmsDb(f, source - 240, source + 240);
    QVERIFY2(std::abs(gain - midDb) <= 1.0, qPrintable(QString::number(gain)));
    // Fully faded at the outer end.
    const qint64 edge = in ? 0 : total - 480;
    QVERIFY(rmsDb(work, edge, edge + 480) < -40);
}

void TestEditOps::levelChange()
{
    const QString f = folder(QStringLiteral("Level")) + QStringLiteral("/take.wav");
    // The tone peaks at -12 dBFS, so the 6 dB added later do not reach full scale and the measured
    // rise is not cut short by clipping.
    QVERIFY(soxFile(f, QStringLiteral("sine"), 16, -12));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    // A clipboard that must survive the level change.
    select(e.get(), 0, 48000);
    e->on_CopyAction();
    const QByteArray clip = sha(e->clipboard().top());
    select(e.get(), 96000, 144000);
    e->form()->sliderAdjustLevel->setValue(6);
    QCOMPARE(e->form()->sliderAdjustLevel->toolTip(), QStringLiteral("Adjust level\n  6 dB"));
    QVERIFY(e->form()->labelAdjustLevel->text().contains(QLatin1String("6 dB</span></a>")));
    QVERIFY(e->acceptAction()->isEnabled());
    e->acceptAction()->trigger();
    // A level change keeps the number of frames, so reloaded() could not tell before from after.
    // The two undo entries, the untouched state and the changed one, mark the end of the edit.
    QVERIFY(QTest::qWaitFor([&] { return e->undo().count() == 2; }));
    QTRY_COMPARE(e->form()->sliderAdjustLevel->value(), 0);
    const QString work = e->workingCopy();
    QCOMPARE(frames(work), qint64(480000));
    const double raised = rmsDb(work, 96000, 144000) - rmsDb(f, 96000, 144000);
    QVERIFY2(std::abs(raised - 6.0) <= 0.1, qPrintable(QString::number(raised)));
    QCOMPARE(raw(work, 0, 96000), raw(f, 0, 96000));
    // Only the selected second is raised. The samples on both sides of it must be identical, not
    // merely as loud.
    QCOMPARE(raw(work, 144000, 480000), raw(f, 144000, 480000));
    QCOMPARE(e->clipboard().count(), 1);
    QCOMPARE(sha(e->clipboard().top()), clip);
    QCOMPARE(e->form()->labelAdjustLevel->text(), QStringLiteral("Level\n0 dB"));
}

// A slider off 0 is a level change that has been set but not applied. Uploading then would send
// the file without it, so the upload is held back with a warning until the slider is at 0 again.
void TestEditOps::pendingLevel()
{
    auto e = editor();
    QVERIFY(e);
    e->form()->sliderAdjustLevel->setValue(-3);
    QSignalSpy uploads(e.get(), &Edit::OpenFTP);
    e->on_UploadFTPAction();
    QCOMPARE(uploads.count(), 0);
    QTRY_COMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->lines().first(),
        QStringLiteral("Action needed|%1|You have not applied the level-change yet")
            .arg(int(QMessageBox::Warning)));
    e->form()->sliderAdjustLevel->setValue(0);
    e->on_UploadFTPAction();
    QCOMPARE(uploads.count(), 1);
}

void TestEditOps::undoRedoRevert()
{
    const QString f = folder(QStringLiteral("Undo")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    const QByteArray s0 = sha(f);
    auto e = editor();
    QVERIFY(e && choose(e.get(), f));
    select(e.get(), 0, 48000);
    e->on_DelAction();
    QVERIFY(reloaded(e.get(), 432000));
    const QByteArray s1 = sha(e->workingCopy());
    select(e.get(), 48000, 96000);
    e->on_DelAction();
    QVERIFY(reloaded(e.get(), 384000));
    const QByteArray s2 = sha(e->workingCopy());
    // The untouched state plus the results of both deletes. Undo and redo move between these
    // three, and their checksums show that each comes back byte for byte.
    QCOMPARE(e->undo().count(), 3);
    e->on_UndoAction();
    QVERIFY(reloaded(e.get(), 432000));
    QCOMPARE(sha(e->workingCopy()), s1);
    e->on_UndoAction();
    QVERIFY(reloaded(e.get(), 480000));
    QCOMPARE(sha(e->workingCopy()), s0);
    e->on_RedoAction();
    QVERIFY(reloaded(e.get(), 432000));
    QCOMPARE(sha(e->workingCopy()), s1);
    e->on_RedoAction();
    QVERIFY(reloaded(e.get(), 384000));
    QCOMPARE(sha(e->workingCopy()), s2);
    boxes->answers << QMessageBox::Yes;
    e->on_CancelAction();
    QVERIFY(reloaded(e.get(), 480000));
    QCOMPARE(sha(f), s0);
    // Reverting differs from undoing everything: after the last undo there was still a working
    // copy with the original's bytes, while now there is none.
    QVERIFY(e->workingCopy().isEmpty());
}

void TestEditOps::formatsKept()
{
    const QString f24 = folder(QStringLiteral("F24")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f24, QStringLiteral("noise"), 24));
    auto e = editor();
    QVERIFY(e && choose(e.get(), f24));
    select(e.get(), 96000, 144000);
    e->on_DelAction();
    QVERIFY(reloaded(e.get(), 432000));
    // ffprobe reports the sample size of the rendered file, so a render that fell back to 16 bits
    // would be noticed.
    QCOMPARE(
        probe(e->workingCopy(), QStringLiteral("stream=bits_per_sample")), QStringLiteral("24"));

    const QString bwf = folder(QStringLiteral("Bwf")) + QStringLiteral("/take.bwf");
    // sox chooses the file format by the extension, so the file is written as .wav and then
    // renamed.
    const QString plain = bwf + QStringLiteral(".wav");
    QVERIFY(soxFile(plain));
    QVERIFY(QFile::rename(plain, bwf));
    QVERIFY(addBext(bwf, "Morning news"));
    // ffprobe shows the bext description as the comment tag. Checking the source first proves that
    // the chunk is readable, so the same check after the edit tells whether it was carried over.
    QCOMPARE(probe(bwf, QStringLiteral("format_tags=comment")), QStringLiteral("Morning news"));
    QVERIFY(choose(e.get(), bwf));
    select(e.get(), 96000, 144000);
    e->on_DelAction();
    QVERIFY(reloaded(e.get(), 432000));
    QCOMPARE(probe(e->workingCopy(), QStringLiteral("format_tags=comment")),
        QStringLiteral("Morning news"));
    QCOMPARE(frames(e->workingCopy()), qint64(432000));

    const QString f32 = folder(QStringLiteral("F32")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f32, QStringLiteral("noise"), 32));
    const QByteArray original = sha(f32);
    QVERIFY(choose(e.get(), f32));
    select(e.get(), 96000, 144000);
    e->on_DelAction();
    // The 32-bit file is refused with a message box. It is also the only box of the test, so
    // switching files with stored edits raised none.
    QTRY_COMPARE(boxes->boxes.size(), 1);
    QVERIFY(boxes->lines().first().contains(QLatin1String("32-bit")));
    QCOMPARE(e->undo().count(), 0);
    QCOMPARE(sha(f32), original);
}

void TestEditOps::fullDiskChangesNothing()
{
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    const QString f = folder(QStringLiteral("Full")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    struct Case
    {
        int kilobytes;
        const char *text;
    };
    // 1500 KB: the working copy fits, the render does not. 2000 KB: the render fits, the
    // undo copy of the untouched file does not.
    for (const Case c : { Case { 1500, "Can not write file" }, Case { 2000, "undo" } }) {
        SmallFileSystem small(
            dir.filePath(QStringLiteral("small%1").arg(c.kilobytes)), c.kilobytes);
        QVERIFY(small.mounted());
        // Points temporary files at the small file system only while the editor is built, when it
        // chooses its private folder. The old value is put back at once, so nothing else ends up
        // on the small disk.
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", small.path().toLocal8Bit());
        auto e = editor();
        qputenv("TMPDIR", tmp);
        QVERIFY(e);
        // Makes sure the editor really works on the small disk; otherwise the failures below could
        // not occur. The file takes about 938 KB and its render about 844 KB: together too much
        // for 1500 KB but not for 2000 KB, where a further undo copy no longer fits.
        QVERIFY(e->privateFolder().startsWith(small.path()));
        QVERIFY(choose(e.get(), f));
        const QByteArray original = sha(f);
        boxes->boxes.clear();
        select(e.get(), 96000, 144000);
        e->on_DelAction();
        QTRY_COMPARE(boxes->boxes.size(), 1);
        QVERIFY2(boxes->lines().first().contains(QLatin1String(c.text)),
            qPrintable(boxes->lines().first()));
        QCOMPARE(e->undo().count(), 0);
        QVERIFY(e->workingCopy().isEmpty());
        QCOMPARE(e->currentRecord()->totalFrames, qint64(480000));
        QCOMPARE(sha(f), original);
        // Nothing half-written is left in the private folder.
        QCOMPARE(QDir(e->privateFolder()).entryList(QDir::Files), QStringList());
        // The editor goes before the small file system does at the end of the pass, as its private
        // folder lies on it.
        e.reset();
    }
}

void TestEditOps::failedUndoCopyKeepsTheWorkingCopy()
{
    if (geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    const QString f = folder(QStringLiteral("UndoFull")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    const QByteArray original = sha(f);
    // 3000 KB: a crop with its two undo copies fits; after its undo a delete renders, but the
    // undo copy of the working copy does not fit any more.
    SmallFileSystem small(dir.filePath(QStringLiteral("undofull")), 3000);
    QVERIFY(small.mounted());
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", small.path().toLocal8Bit());
    auto e = editor();
    qputenv("TMPDIR", tmp);
    QVERIFY(e && choose(e.get(), f));
    // Cropping to 4800 frames gives a result of under 10 KB, so this edit and its undo take little
    // room beyond the full-length copies.
    select(e.get(), 0, 4800);
    e->on_CropAction();
    QVERIFY(reloaded(e.get(), 4800));
    e->on_UndoAction();
    QVERIFY(reloaded(e.get(), 480000));
    const QString work = e->workingCopy();
    // Taken before the failing delete. Unlike in fullDiskChangesNothing, a working copy already
    // exists here, and the failure must neither drop nor replace it.
    const QByteArray whole = sha(work);
    QCOMPARE(whole, original);
    const int undo = e->undo().count();
    boxes->boxes.clear();
    select(e.get(), 96000, 144000);
    e->on_DelAction();
    QTRY_COMPARE(boxes->boxes.size(), 1);
    QVERIFY2(
        boxes->lines().first().contains(QLatin1String("undo")), qPrintable(boxes->lines().first()));
    // The same path with the same bytes: the render that could not be completed by an undo copy
    // was not put in its place.
    QCOMPARE(e->workingCopy(), work);
    QCOMPARE(sha(work), whole);
    QCOMPARE(e->undo().count(), undo);
    QCOMPARE(e->currentRecord()->totalFrames, qint64(480000));
    QCOMPARE(sha(f), original);
    e.reset();
}

void TestEditOps::previewLevelComesBack()
{
    const QString f = folder(QStringLiteral("Preview")) + QStringLiteral("/take.wav");
    QVERIFY(soxFile(f));
    // A level and a headphone mode that differ from what the preview uses, so the checks can tell
    // a restored value from one left behind.
    ctl->setPlayLevel(-4, 1);
    auto e = editor();
    e->show();
    QVERIFY(e && choose(e.get(), f));
    QCOMPARE(ctl->playLevel, -4.0);
    e->form()->sliderAdjustLevel->setValue(5);
    e->form()->env->SetCurrentTime(1000);
    e->on_Play_pressed();
    QTRY_VERIFY(e->isPlaying());
    // During a play the controller takes the slider's value as its level, so an unapplied change
    // can be heard, and moving the slider takes effect at once. The mode is 0 meanwhile.
    QCOMPARE(ctl->playLevel, 5.0);
    QCOMPARE(ctl->playHpMode, 0);
    e->form()->sliderAdjustLevel->setValue(3);
    QCOMPARE(ctl->playLevel, 3.0);
    e->on_Stop_pressed();
    QTRY_VERIFY(!e->isPlaying());
    QCOMPARE(ctl->playLevel, -4.0);
    QCOMPARE(ctl->playHpMode, 1);
    // Closing while playing gives the level back as well.
    e->on_Play_pressed();
    QTRY_VERIFY(e->isPlaying());
    QCOMPARE(ctl->playLevel, 3.0);
    // Back to 0 so that no level change is pending when the window closes. The play is still
    // running, so closing has to restore both values itself.
    e->form()->sliderAdjustLevel->setValue(0);
    e->closeWindow();
    QCOMPARE(ctl->playLevel, -4.0);
    QCOMPARE(ctl->playHpMode, 1);
}

// Makes a main function with a QApplication, which the widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEditOps)
#include "tst_editops.moc"
