// The answering machine over temporary folders and the stand-in engine: its window (counter,
// play controls, selection, keys, place, level), its greeting and message files, and the
// sequencer that serves a caller, checked on the requests it sends to a stand-in live panel and
// on what it sets in the controller. Delays are read from the timers, which the test fires.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "app/live/liveresources.h"
#include "app/player/answer.h"
#include "app/player/playerwidget.h"
#include "engine/codecs/recordfile.h"
#include "engine/codecs/stationprofile.h"
#include "foundation/ui/messagebox.h"
#include "foundation/ui/xplatform.h"
#include "tests/app/controller/fakeengine.h"
#include "tests/app/live/livefixture.h"
#include "tests/app/live/panelprobe.h"
#include "tests/app/player/answerfixture.h"
#include "ui_answer.h"

using namespace livetest;
using namespace answertest;

namespace {

// A plain item, or a cell without one, gives null. The type check has to come before the cast:
// static_cast checks nothing at run time, and only an item of type UserType is taken for a
// playerWidgetItem here.
playerWidget *row(QTableWidget *table, int i)
{
    auto *item = table->item(i, 0);
    return item && item->type() == QTableWidgetItem::UserType
        ? static_cast<playerWidgetItem *>(item)->widget()
        : nullptr;
}

// Takes the names from the paths on disk, not from the text a row shows, so the result stays the
// same in another interface language. Rows without a player widget are left out, so the list can
// be shorter than rowCount().
QStringList names(QTableWidget *table)
{
    QStringList out;
    for (int i = 0; i < table->rowCount(); ++i)
        if (playerWidget *r = row(table, i))
            out << QFileInfo(r->filePath()).fileName();
    return out;
}

// Compares the name on disk, with its extension and exact case, and gives the first row that
// matches, or -1. Tests look rows up this way because a new file in the folder can shift the row
// numbers.
int rowOfFile(QTableWidget *table, const QString &fileName)
{
    for (int i = 0; i < table->rowCount(); ++i)
        if (playerWidget *r = row(table, i))
            if (QFileInfo(r->filePath()).fileName() == fileName)
                return i;
    return -1;
}

// The order carries meaning: index 0 is the start greeting, 1 the beep and 2 the end message. It
// is also the order the table shows them in, and the order of the resource list in
// firstStartWritesGreetings(), which is walked with the same index.
const QStringList kStandard = { QStringLiteral("1-Start message.wav"), QStringLiteral("2-Beep.wav"),
    QStringLiteral("3-End message.wav") };

// Fires a running single-shot timer of the machine as its time-out would.
bool fire(QTimer *timer, Answer *answer, const char *slot)
{
    // An idle timer gives false, so QVERIFY(fire(...)) also proves that the machine had armed this
    // timer.
    if (!timer->isActive())
        return false;
    // The timer is stopped before the slot runs, not after. The slot may arm the same timer again:
    // firing OP_STOP_RECORDING leaves it running with 500 ms for OP_SELECT_BEEP, and a later
    // stop() would kill that next step.
    timer->stop();
    // Calling by name reaches the slot whatever its access level. It runs at once, as the test and
    // the machine share a thread, so its effects can be checked on the next line; a name that does
    // not exist gives false.
    return QMetaObject::invokeMethod(answer, slot);
}

// Answers the machine's request for a greeting file with file, noting its caption.
void answerFileRequest(Answer &a, const QString &file, QString *caption = nullptr)
{
    // The path is captured by value, but caption is a bare pointer that is written when the
    // machine asks, so the caller's string has to live until the import has been triggered.
    a.setFileChooser(
        [file, caption](QWidget *, const QString &title, const QString &, const QString &filter) {
            if (caption)
                *caption = title;
            // The filter is checked along the way: a request that does not offer *.wav gets an
            // empty path, and the test that expects the import then fails.
            return filter.contains(QLatin1String("*.wav")) ? file : QString();
        });
}

} // namespace

// The interface in another language: the texts of the standard greetings' names.
class GermanGreetings : public QTranslator
{
public:
    // A null string tells Qt that this translator has no text, and Qt then goes on to the source
    // text. So only the three greeting names of the context "Answer" change, and the rest of the
    // window stays in English.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "Answer") != 0)
            return QString();
        if (qstrcmp(source, "1-Start message") == 0)
            return QStringLiteral("1-Ansage");
        if (qstrcmp(source, "2-Beep") == 0)
            return QStringLiteral("2-Piepton");
        if (qstrcmp(source, "3-End message") == 0)
            return QStringLiteral("3-Abschied");
        return QString();
    }
    // QTranslator counts as empty as long as no catalogue is loaded, and installTranslator()
    // returns false for an empty one. Without this override the installation in
    // languageChangeKeepsOneSet() would fail.
    bool isEmpty() const override { return false; }
};

// The record switch as the live panel follows it, with the recorder's work stood in for: "On"
// marks the controller as recording; "Off" ends it, writes the message the recorder would
// have written, reports code 55 and, with auto-load, makes the message the play file.
class RecorderStandIn : public QObject
{
    Q_OBJECT

public:
    // The connection is queued, so a switch is handled only when the event loop runs, after the
    // code that emitted it has returned. Tests therefore wait for switches, written and recordOn
    // with the QTRY macros. The controller is not owned and has to outlive this object.
    explicit RecorderStandIn(CLiveLib *ctl)
        : m_ctl(ctl)
    {
        connect(ctl, &CLiveLib::UpdateCall, this, &RecorderStandIn::onCode, Qt::QueuedConnection);
    }
    QStringList switches; // "On" / "Off" in the order the panel took them
    QString written;

private slots:
    void onCode(const QString &text, int code)
    {
        if (code != 151)
            return;
        // The switch is noted before recordOn is looked at, so a surplus "Off" still shows up in
        // the list although it writes nothing. Tests that compare the whole list catch a machine
        // that switches off twice.
        switches << text;
        if (text == QLatin1String("On")) {
            m_ctl->recordOn = true;
            return;
        }
        if (!m_ctl->recordOn)
            return;
        // The order follows the end of a recording: the flag falls first, then the file is
        // written, then code 55 is sent and last the file is loaded. Whoever reacts to code 55
        // thus finds the recording ended and the file complete.
        m_ctl->recordOn = false;
        // The path is read when "Off" is handled, from the recorder the controller holds at that
        // moment. Without a recorder it stays empty, and then neither a file is written nor a play
        // file set.
        written = m_ctl->recorder ? m_ctl->recorder->FullFileName() : QString();
        // 9600 frames at 48 kHz are 200 ms, twice the length of the files that message() makes.
        if (!written.isEmpty())
            writeWav(written, 9600);
        // This signal comes back to onCode() through the queue as well and is dropped there, since
        // its code is not 151.
        emit m_ctl->UpdateCall(QString(), 55);
        if (m_ctl->autoLoadRecording && !written.isEmpty())
            m_ctl->SetPlayFile(written);
    }

private:
    CLiveLib *m_ctl;
};

// All tests share one controller, one settings store and one temporary folder, while each builds
// its own machine and panel. What a test changes in the controller therefore lasts until init() or
// the test itself puts it back; a new test that touches another controller member has to see to
// that.
class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // The controller is released here, while the log it was made with and the temporary folder
    // still exist.
    void cleanupTestCase() { ctl.reset(); }

    // window
    void counter_data();
    void counter();
    void playPausesAndResumes();
    void loadedRowEmitsNoNewPlayFile();
    void escapeDoesNotCloseAndCloseSwitchesOff();
    void defaultPlaceAndMoves();
    void openingWritesNoLevel();
    void maxTimeIsHeld_data();
    void maxTimeIsHeld();
    void formImagesAreBuilt();
    void mediaKeys();
    void valueLabelOnlyWhileShown();

    // files
    void firstStartWritesGreetings();
    void laterStartsWriteOnlyMissing();
    void languageChangeKeepsOneSet();
    void tablesFollowTheFolders();
    void backupsAreNotListed();
    void refusedWhileBusy_data();
    void refusedWhileBusy();
    void recordGreeting_data();
    void recordGreeting();
    void stopGreetingRecording();
    void importReplacesGreeting();
    void importRefusesNonWave();
    void revertOnlyOnYes();
    void deleteAsksAndDropsOnlyItsPlayFile_data();
    void deleteAsksAndDropsOnlyItsPlayFile();

    // sequencer
    void switchOnAndOff();
    void fullCall_data();
    void fullCall();
    void noMessageTime();
    void callStates_data();
    void callStates();
    void repeatedStreamDoesNotRestart();
    void greetingsByNameNotRow();
    void closeWhileRecordingPutsBack();

private:
    std::unique_ptr<Answer> machine(QWidget *parent = nullptr);
    QString greetings() const { return dir.filePath(QStringLiteral("Greetings")); }
    QString messages() const { return dir.filePath(QStringLiteral("home/Music/Messages")); }
    QString message(const QString &name);
    void selectRow(Answer &a, QTableWidget *table, const QString &fileName);
    // Plays the current file to its end as the panel reports it.
    void endOfPlay(PanelStandIn &panel) { emit panel.StopEditPlay(); }
    void runToRecording(Answer &a, PanelStandIn &panel);

    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<BoxWatcher> boxes;
};

// The environment has to be set before the program's start-up and before the first question for a
// folder, because the music folder is derived from the home directory. A failure here makes Qt
// Test skip the test functions.
void TestAnswer::initTestCase()
{
    QVERIFY(dir.isValid());
    // The messages folder is in the music folder: the test's own home.
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home/.config"))));
    QVERIFY(startProgram(dir));
    platform.setInstanceSettings(&settings(), dir.path());
    ctl = makeController(log);
    // A fixed answer of 2 to the power of 40 bytes, one tebibyte, keeps the real disk out of the
    // results. The cast is needed: shifting a 32-bit int by 40 places is undefined.
    ctl->setFreeSpaceProbe([](const QString &) { return qint64(1) << 40; });
    // The two comparisons tie the helpers messages() and greetings() to the folders that platform
    // hands out. If they differed, init() would clear one place while the machine worked in
    // another.
    QCOMPARE(platform.WritableLocation(4, QStringLiteral("/Messages")), messages());
    QCOMPARE(platform.WritableLocation(1, QStringLiteral("Greetings")), greetings());
}

// Puts each test, and each data row, back to a first start: no greetings, no messages, no stored
// machine settings and no play file. The record settings are not reset here, so tests that depend
// on the record format set it themselves.
void TestAnswer::init()
{
    QDir(greetings()).removeRecursively();
    QDir(messages()).removeRecursively();
    settings().remove(QStringLiteral("Answer"));
    settings().remove(QStringLiteral("Geometry"));
    ctl->playFileName.clear();
    ctl->SetPlayFile(QString());
    ctl->recordOn = false;
    ctl->playLevel = 0;
    ctl->playHpMode = 0;
    ctl->autoLoadRecording = true;
    ctl->connectState = 0;
    ctl->micOn = false;
    // A new watcher for each test, so that queued answers, a handler or the list of seen boxes do
    // not carry over to the next one.
    boxes = std::make_unique<BoxWatcher>();
}

void TestAnswer::cleanup()
{
    boxes.reset();
    // recordGreeting() ends with the microphone on. It is switched off through Mic(), because the
    // assignment in init() changes the member alone.
    if (ctl->micOn)
        ctl->Mic(false);
    ctl->recordOn = false;
}

// The result is owned by the caller even when a parent is given. The parent therefore has to be
// declared before the machine: locals are destroyed in reverse order, so the machine goes first
// and takes itself off its parent's list of children.
std::unique_ptr<Answer> TestAnswer::machine(QWidget *parent)
{
    return std::make_unique<Answer>(parent);
}

// Makes the folder if needed, so it works before and after a machine exists. Called before, the
// file is in the table from the start; called after, the row appears only once the folder watcher
// has reported. A failed write gives an empty path.
QString TestAnswer::message(const QString &name)
{
    QDir().mkpath(messages());
    const QString path = messages() + QLatin1Char('/') + name;
    return writeWav(path, 4800) ? path : QString();
}

// Makes the row current just as a click would, which has the machine load its file. If the file is
// not listed, QVERIFY2 marks the test as failed but returns only from this helper, and the calling
// test runs on.
void TestAnswer::selectRow(Answer &a, QTableWidget *table, const QString &fileName)
{
    Q_UNUSED(a);
    const int i = rowOfFile(table, fileName);
    QVERIFY2(i >= 0, qPrintable(fileName));
    table->setCurrentCell(i, 0);
}

// --- window --------------------------------------------------------------------------------------

void TestAnswer::counter_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << -1 << "0:00.000";
    QTest::newRow("zero") << 0 << "0:00.000";
    // 65432 ms are one minute (60000), five seconds (5000) and 432 ms. Minutes are not padded,
    // seconds take two digits and milliseconds three, as the rows with 7 and 600000 show.
    QTest::newRow("1:05.432") << 65432 << "1:05.432";
    QTest::newRow("ten minutes") << 600000 << "10:00.000";
    QTest::newRow("under a second") << 7 << "0:00.007";
}

void TestAnswer::counter()
{
    QFETCH(int, ms);
    QFETCH(QString, shown);
    auto a = machine();
    a->PlayerStarted();
    a->newPlayingSample(ms);
    QCOMPARE(a->form()->playcounter->text(), shown);
}

void TestAnswer::playPausesAndResumes()
{
    const QString m = message(QStringLiteral("a.wav"));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    selectRow(*a, a->form()->MessageTable, QStringLiteral("a.wav"));
    QCOMPARE(a->loadedFile(), m);
    // Selecting the row has already sent a "name" request; it is cleared so that the list starts
    // with the first click on the play button.
    panel.calls.clear();

    QTest::mouseClick(a->form()->PlayButton, Qt::LeftButton);
    QCOMPARE(panel.calls, QStringList { QStringLiteral("start -1") });
    QVERIFY(a->playing());
    // Nothing really plays, so the position is handed to the machine directly. Pausing keeps it:
    // 1234 shows as 0:01.234 and comes back as "start 1234", whereas -1 stands for starting from
    // the beginning.
    a->newPlayingSample(1234);
    QTest::mouseClick(a->form()->PlayButton, Qt::LeftButton);
    QVERIFY(!a->playing());
    QCOMPARE(a->playPosition(), 1234);
    QCOMPARE(a->form()->playcounter->text(), QStringLiteral("0:01.234"));
    QTest::mouseClick(a->form()->PlayButton, Qt::LeftButton);
    QCOMPARE(panel.calls.last(), QStringLiteral("start 1234"));
    // Stop starts over.
    QTest::mouseClick(a->form()->StopButton, Qt::LeftButton);
    QCOMPARE(panel.calls.last(), QStringLiteral("stop"));
    QCOMPARE(a->playPosition(), -1);
    QTest::mouseClick(a->form()->PlayButton, Qt::LeftButton);
    QCOMPARE(panel.calls.last(), QStringLiteral("start -1"));
    // The pause at 500 ms is there so that the double click has a position to ignore: it has to
    // send "start -1", not "start 500".
    a->newPlayingSample(500);
    QTest::mouseClick(a->form()->PlayButton, Qt::LeftButton);
    // A double click starts over as well, and a second one stops.
    QTableWidget *t = a->form()->MessageTable;
    emit t->itemDoubleClicked(t->item(0, 0));
    QCOMPARE(panel.calls.last(), QStringLiteral("start -1"));
    emit t->itemDoubleClicked(t->item(0, 0));
    QCOMPARE(panel.calls.last(), QStringLiteral("stop"));
    QVERIFY(!a->playing());
    // No request for a file was made in the whole run: playing, pausing and starting over work on
    // the file that is already loaded.
    QCOMPARE(panel.requests(QStringLiteral("name")), QStringList());
}

void TestAnswer::loadedRowEmitsNoNewPlayFile()
{
    const QString m = message(QStringLiteral("b.wav"));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    QSignalSpy asked(a.get(), &Answer::NewPlayFile);
    selectRow(*a, a->form()->MessageTable, QStringLiteral("b.wav"));
    // The one selection runs in a circle: the machine asks the panel, the panel sets the
    // controller's play file, and the controller reports it back to newfileselected(). These
    // connections are direct, so the circle is closed when selectRow() returns, and a count of 1
    // shows that the report did not start a second load.
    QCOMPARE(asked.count(), 1);
    QCOMPARE(ctl->playFileName, m);
    // The controller's report selected the row again; selecting it anew loads nothing.
    QCOMPARE(a->form()->MessageTable->currentRow(), 0);
    // Clearing the current item first makes the next selection a real change; setting a cell that
    // is already current would emit nothing and prove nothing.
    a->form()->MessageTable->setCurrentItem(nullptr);
    selectRow(*a, a->form()->MessageTable, QStringLiteral("b.wav"));
    QCOMPARE(asked.count(), 1);
    // The row shows the length the controller reported (4800 frames at 48 kHz).
    QCOMPARE(a->loadedFileLength(), quint64(100));
    // Deleting is offered for a message and replacing is not; importReplacesGreeting() checks that
    // a greeting does allow the import.
    QVERIFY(a->removeAction()->isEnabled());
    QVERIFY(!a->importAction()->isEnabled());
}

void TestAnswer::escapeDoesNotCloseAndCloseSwitchesOff()
{
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    open(a.get(), ctl.get());
    QVERIFY(QTest::qWaitForWindowExposed(a.get()));
    a->form()->pushON->click();
    // State 2 is the machine switched on and waiting, state 1 is switched off. Closing has to
    // bring it back to 1, release the button and lift the mute, so that a hidden window does not
    // go on answering calls.
    QCOMPARE(a->machineState(), 2);
    QSignalSpy hidden(a.get(), &Answer::hideme);
    QTest::keyClick(a.get(), Qt::Key_Escape);
    QVERIFY(a->isVisible());
    QCOMPARE(hidden.count(), 0);
    QCOMPARE(a->machineState(), 2);
    QVERIFY(a->close());
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(a->machineState(), 1);
    QVERIFY(!a->form()->pushON->isChecked());
    QCOMPARE(panel.calls.last(), QStringLiteral("mute 0"));
}

void TestAnswer::defaultPlaceAndMoves()
{
    QWidget main;
    main.setGeometry(10, 20, 200, 150);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto a = machine(&main);
    const QRect g = getWindowPosition(&main);
    // QRect::right() is left + width - 1. A rectangle with left 10 and width 200 gives 209, and
    // the machine's left edge then belongs at 214.
    QCOMPARE(a->geometry().left(), g.right() + 5);
    QCOMPARE(a->geometry().top(), g.top());
    const QPoint before = a->pos();
    a->moveAnswer(QPoint(30, -10));
    QCOMPARE(a->pos(), before + QPoint(30, -10));
}

void TestAnswer::openingWritesNoLevel()
{
    // A level other than 0 makes the check of the slider meaningful, because a slider that was
    // never set from the controller could show 0 as well.
    ctl->playLevel = -3;
    ctl->playHpMode = 0;
    ctl->Startlivelib(0);
    // The log is cleared after the engine has started, so the loop further down sees only what
    // opening the window sends. A "play " entry there would mean that setting the slider from the
    // controller had been written back as if the user had moved it.
    log.calls.clear();
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    open(a.get(), ctl.get());
    QCOMPARE(a->form()->PlayLevel->value(), -3);
    QCOMPARE(ctl->playHpMode, 0);
    QCOMPARE(ctl->playLevel, -3.0);
    for (const QString &c : log.calls)
        QVERIFY2(!c.startsWith(QLatin1String("play ")), qPrintable(c));
    // Moving the slider writes the level and the routing that lets the file replace the input.
    a->form()->PlayLevel->setValue(-5);
    QCOMPARE(ctl->playLevel, -5.0);
    QCOMPARE(ctl->playHpMode, 1);
    QVERIFY(log.calls.contains(QStringLiteral("play -5 -5 1")));
    QCOMPARE(a->form()->PlayLevel->toolTip(), QStringLiteral("Play level\n -5 dB"));
    ctl->Stoplivelib();
}

void TestAnswer::maxTimeIsHeld_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::newRow("plain") << "30" << 30;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("above an hour") << "99999" << 3600;
    // 5000000000 does not fit into a 32-bit int, whose largest value is 2147483647. It counts as
    // no number and gives 0, like "abc", whereas 99999 can be read and is cut to the limit of
    // 3600.
    QTest::newRow("past 32 bits") << "5000000000" << 0;
    QTest::newRow("not a number") << "abc" << 0;
}

void TestAnswer::maxTimeIsHeld()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    auto a = machine();
    QCOMPARE(a->maxTime(), 60);
    a->form()->editMaxTime->setText(text);
    // setText() does not emit editingFinished(), so the signal is sent by hand, as leaving the
    // field would do.
    emit a->form()->editMaxTime->editingFinished();
    QCOMPARE(a->maxTime(), seconds);
    // The machine is gone before the setting is read and then overwritten with -7, so it cannot
    // store its own value over that one before the next machine reads it.
    a.reset();
    QCOMPARE(settings().value(QStringLiteral("Answer/maxTime")).toInt(), seconds);
    // A stored value out of range is held as well.
    settings().setValue(QStringLiteral("Answer/maxTime"), -7);
    QCOMPARE(machine()->maxTime(), 0);
}

void TestAnswer::formImagesAreBuilt()
{
    tk::live::useBuiltInResources();
    auto a = machine();
    a->saveState();
    const Ui::Answer *ui = a->form();
    const QString sheets = ui->frameControls->styleSheet() + ui->StopButton->styleSheet()
        + ui->PlayButton->styleSheet() + ui->RecButton->styleSheet() + ui->pushON->styleSheet();
    QStringList images;
    // Captures what stands between the brackets, so url(:/EditStop) yields ":/EditStop". The style
    // sheets are joined first because it does not matter which of the five widgets carries an
    // image.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (auto it = url.globalMatch(sheets); it.hasNext();)
        images << it.next().captured(1);
    for (const char *expected : { ":/pushbuttongray", "theme:SliderKnob", ":/EditStop",
             ":/EditPlay", "theme:ButtonOff", "theme:ButtonTrying", "theme:ButtonOn" })
        QVERIFY2(images.contains(QLatin1String(expected)), expected);
    images << QStringLiteral(":/RecordButton") << QStringLiteral(":/OnOffButton")
           << QStringLiteral(":/Reload") << QStringLiteral(":/Import") << QStringLiteral(":/Minus")
           << QStringLiteral(":/EditPause") << QStringLiteral(":/sliderValueUp");
    // A style sheet with an unknown image draws nothing and reports no failure to the program, so
    // each name is loaded as an image here. That covers both the ":/" resources and the "theme:"
    // search path, which useBuiltInResources() has to set up first.
    for (const QString &name : images) {
        const QImage image(name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY2(image.width() >= 8 && image.height() >= 8, qPrintable(name));
    }
    QVERIFY(!ui->pushON->icon().isNull());
    QCOMPARE(ui->pushON->height(), 50);
}

void TestAnswer::mediaKeys()
{
    message(QStringLiteral("k.wav"));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    selectRow(*a, a->form()->MessageTable, QStringLiteral("k.wav"));
    panel.calls.clear();
    // Sends the key event straight to the machine's window, so the test needs neither the keyboard
    // focus nor a visible window.
    const auto press = [&a](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(a.get(), &event);
    };
    press(Qt::Key_MediaPlay);
    QCOMPARE(panel.calls, QStringList { QStringLiteral("start -1") });
    a->newPlayingSample(2500);
    press(Qt::Key_MediaPause);
    QCOMPARE(panel.calls.last(), QStringLiteral("stop"));
    QCOMPARE(a->playPosition(), 2500);
    // Stop in a pause only drops the kept position, 2500 to -1. The player is already halted, so
    // no second "stop" is sent and the list stays at two entries.
    press(Qt::Key_MediaStop);
    QCOMPARE(a->playPosition(), -1);
    QCOMPARE(panel.calls.size(), 2);
}

void TestAnswer::valueLabelOnlyWhileShown()
{
    auto a = machine();
    // Moving the slider in a window that is not shown updates the label's text but must not show
    // the label. isHidden() is used because isVisible() would be false in a hidden window in
    // either case.
    a->form()->PlayLevel->setValue(4);
    QVERIFY(a->valueLabel()->isHidden());
    QCOMPARE(a->valueLabel()->text(), QStringLiteral("4 dB"));
    a->show();
    QVERIFY(QTest::qWaitForWindowExposed(a.get()));
    a->form()->PlayLevel->setValue(3);
    QVERIFY(a->valueLabel()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(a->valueLabel()->isHidden(), 3000);
    // The slider has written its value to the shared controller; the level goes back to 0.
    ctl->playLevel = 0;
}

// --- files ---------------------------------------------------------------------------------------

void TestAnswer::firstStartWritesGreetings()
{
    auto a = machine();
    QCOMPARE(a->greetingsFolder(), greetings());
    QCOMPARE(names(a->form()->GreetingsTable), kStandard);
    const char *resources[]
        = { ":/files/greetings.wav", ":/files/beep.wav", ":/files/goodbye.wav" };
    for (int i = 0; i < 3; ++i) {
        const QByteArray compiled = bytes(QString::fromLatin1(resources[i]));
        // bytes() gives an empty array for a file it cannot read, and two empty arrays would
        // compare as equal. The minimum size makes sure that the comparison after it has real
        // content.
        QVERIFY2(compiled.size() > 1000, resources[i]);
        QCOMPARE(bytes(greetings() + QLatin1Char('/') + kStandard.at(i)), compiled);
    }
    // Each is a sound file the engine can play.
    for (const QString &f : kStandard)
        QVERIFY2(fileLengthMs(greetings() + QLatin1Char('/') + f) > 200, qPrintable(f));
    // Rows show the names in the interface language; the files keep theirs.
    QCOMPARE(row(a->form()->GreetingsTable, 0)->name(), QStringLiteral("1-Start message.wav"));
}

void TestAnswer::laterStartsWriteOnlyMissing()
{
    QDir().mkpath(greetings());
    QVERIFY(writeWav(greetings() + QStringLiteral("/2-Beep.wav"), 480));
    QVERIFY(writeWav(greetings() + QStringLiteral("/Own.wav"), 480));
    // Kept to show that a standard greeting the user has replaced outlives a start: the machine
    // fills gaps by file name and does not compare contents.
    const QByteArray ownBeep = bytes(greetings() + QStringLiteral("/2-Beep.wav"));
    {
        auto a = machine();
        QCOMPARE(names(a->form()->GreetingsTable),
            (QStringList {
                kStandard.at(0), kStandard.at(1), kStandard.at(2), QStringLiteral("Own.wav") }));
    }
    QCOMPARE(bytes(greetings() + QStringLiteral("/2-Beep.wav")), ownBeep);
    QCOMPARE(bytes(greetings() + QStringLiteral("/1-Start message.wav")),
        bytes(QStringLiteral(":/files/greetings.wav")));
    // A second start, as after a change of language, adds nothing.
    QFile::remove(greetings() + QStringLiteral("/3-End message.wav"));
    auto b = machine();
    // Four files: the three standard ones and Own.wav. A fifth would mean that a start had written
    // a greeting again under another name.
    QCOMPARE(QDir(greetings()).entryList(QDir::Files).size(), 4);
    QCOMPARE(bytes(greetings() + QStringLiteral("/3-End message.wav")),
        bytes(QStringLiteral(":/files/goodbye.wav")));
}

void TestAnswer::languageChangeKeepsOneSet()
{
    // The translator is declared before both machines, since it has to exist for as long as it is
    // installed.
    GermanGreetings german;
    {
        auto a = machine();
        QVERIFY(QCoreApplication::installTranslator(&german));
        a->retranslate();
        // Shown in the new language, sorted by what is shown; the files keep their names.
        QCOMPARE(row(a->form()->GreetingsTable, 0)->name(), QStringLiteral("1-Ansage.wav"));
        QCOMPARE(a->greetingDisplayName(Answer::EndGreeting), QStringLiteral("3-Abschied.wav"));
    }
    // Started again in that language: still the one set, and the sequencer finds it by name.
    auto b = machine();
    // Taken out before the checks, so that a failing one cannot leave German installed for the
    // tests that follow. Row 1 still shows its German name because the second machine built its
    // table while the translator was in place.
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(QDir(greetings()).entryList(QDir::Files), kStandard);
    QCOMPARE(names(b->form()->GreetingsTable), kStandard);
    QCOMPARE(row(b->form()->GreetingsTable, 1)->name(), QStringLiteral("2-Piepton.wav"));
}

void TestAnswer::tablesFollowTheFolders()
{
    auto a = machine();
    QCOMPARE(a->form()->MessageTable->rowCount(), 0);
    // The folder was removed by init() and no message has been written yet. A watcher can follow
    // only a folder that exists, so this also shows that the machine makes the folder itself.
    QVERIFY(a->watcher()->directories().contains(messages()));
    const QString m1 = message(QStringLiteral("22-01-02 10-00-00 Message.wav"));
    const QString m2 = message(QStringLiteral("22-01-02 11-00-00 Message.wav"));
    QTRY_COMPARE(names(a->form()->MessageTable),
        (QStringList { QFileInfo(m1).fileName(), QFileInfo(m2).fileName() }));
    // Rows of files that stay keep their widgets.
    playerWidget *kept = row(a->form()->MessageTable, 1);
    QVERIFY(QFile::remove(m1));
    QTRY_COMPARE(names(a->form()->MessageTable), QStringList { QFileInfo(m2).fileName() });
    // The pointers are compared, not the names: the widget moved from row 1 to row 0 and is the
    // same object. A table rebuilt from scratch would lose what the user has open or set in a row.
    QCOMPARE(row(a->form()->MessageTable, 0), kept);
    // The greetings table follows its folder too.
    QVERIFY(writeWav(greetings() + QStringLiteral("/0-Intro.wav"), 480));
    QTRY_COMPARE(rowOfFile(a->form()->GreetingsTable, QStringLiteral("0-Intro.wav")), 0);
}

void TestAnswer::backupsAreNotListed()
{
    QDir().mkpath(greetings());
    QVERIFY(
        writeWav(greetings() + QStringLiteral("/1-Start message_Backup_251219_101010.wav"), 480));
    auto a = machine();
    QCOMPARE(names(a->form()->GreetingsTable), kStandard);
    // The first backup was there at the start; this one tests the update while the machine runs.
    // The ordinary file written after it is the sign to wait for: once it is listed, the update
    // has happened, and the missing backup is not just late.
    QVERIFY(writeWav(greetings() + QStringLiteral("/2-Beep_Backup_251219_101011_2.wav"), 480));
    QVERIFY(writeWav(greetings() + QStringLiteral("/2-Beep extra.wav"), 480));
    QTRY_COMPARE(names(a->form()->GreetingsTable),
        (QStringList { kStandard.at(0), QStringLiteral("2-Beep extra.wav"), kStandard.at(1),
            kStandard.at(2) }));
}

void TestAnswer::refusedWhileBusy_data()
{
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QString>("action");
    // Gives twelve rows, one for each of the three busy states with each of the four actions, with
    // names such as "playing import".
    for (const char *busy : { "playing", "recording", "serving" })
        for (const char *action : { "import", "revert", "delete", "record" })
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(busy, action))) << busy << action;
}

void TestAnswer::refusedWhileBusy()
{
    QFETCH(QString, busy);
    QFETCH(QString, action);
    const QString m = message(QStringLiteral("m.wav"));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    QTableWidget *table
        = action == QLatin1String("delete") ? a->form()->MessageTable : a->form()->GreetingsTable;
    table->setCurrentCell(0, 0);
    const QByteArray before = bytes(greetings() + QStringLiteral("/1-Start message.wav"));
    if (busy == QLatin1String("playing")) {
        QTest::mouseClick(a->form()->PlayButton, Qt::LeftButton);
        QVERIFY(a->playing());
    } else if (busy == QLatin1String("recording")) {
        ctl->recordOn = true;
    } else {
        // Serving is reached by the real route: switched on, code 52 for a caller, then the first
        // delay fired.
        a->form()->pushON->click();
        a->UpdateCall(QString(), 52);
        QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
        QVERIFY(a->isRunning());
        // The sequence has moved on to its own greeting, so the row is set again for the action to
        // have a target. The table's signals are blocked because the selection would otherwise act
        // like a click and could disturb the running sequence.
        const QSignalBlocker block(table);
        table->setCurrentCell(0, 0);
    }
    // Created after the busy state has been set up, so the check for code 151 at the end sees only
    // what the refused action itself sends.
    QSignalSpy codes(ctl.get(), &CLiveLib::UpdateCall);
    const bool wasPlaying = a->playing();
    if (action == QLatin1String("import")) {
        // trigger() does nothing on a disabled action. Enabling it by force makes sure that the
        // refusal comes from the machine's own check and not merely from a greyed-out entry; the
        // delete branch does the same.
        a->importAction()->setEnabled(true);
        a->importAction()->trigger();
    } else if (action == QLatin1String("revert")) {
        a->defaultAction()->trigger();
    } else if (action == QLatin1String("delete")) {
        a->removeAction()->setEnabled(true);
        a->removeAction()->trigger();
    } else {
        a->form()->RecButton->setChecked(true);
        QVERIFY(!a->form()->RecButton->isChecked());
        QVERIFY(!ctl->micOn);
    }
    // Gives queued signals and a late dialog the time to appear. The refusal has to be silent: no
    // question, no file dialog, no changed file and no record switch.
    QTest::qWait(50);
    QCOMPARE(boxes->boxes.size(), 0);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(QFileInfo::exists(m));
    QCOMPARE(bytes(greetings() + QStringLiteral("/1-Start message.wav")), before);
    QCOMPARE(a->playing(), wasPlaying);
    for (const QVariantList &c : codes)
        QVERIFY(c.at(1).toInt() != 151);
}

void TestAnswer::recordGreeting_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("nameTemplate");
    QTest::newRow("standard") << "1-Start message.wav"
                              << "%b";
    QTest::newRow("underscore") << "my_greeting.wav"
                                << "my_greeting";
    // A name with an underscore or a dot goes into the template as it stands, while the plain
    // standard name uses "%b". In all rows the recording has to end up under exactly the
    // greeting's own file name.
    QTest::newRow("dot") << "v1.2 hello.wav"
                         << "v1.2 hello";
}

void TestAnswer::recordGreeting()
{
    QFETCH(QString, file);
    QFETCH(QString, nameTemplate);
    QDir().mkpath(greetings());
    // init() has emptied the folder, so the file is written before the machine builds its table.
    // The standard name is no exception: the machine then finds it present and leaves it alone.
    if (!QFileInfo::exists(greetings() + QLatin1Char('/') + file))
        QVERIFY(writeWav(greetings() + QLatin1Char('/') + file, 480));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    selectRow(*a, a->form()->GreetingsTable, file);
    QSignalSpy codes(ctl.get(), &CLiveLib::UpdateCall);
    QSignalSpy numbers(ctl.get(), &CLiveLib::RecordFileIncremented);
    // Set to 2 beforehand so that the 0 expected below can only have been set by the machine.
    ctl->recordMode = 2;
    a->form()->RecButton->setChecked(true);
    QVERIFY(a->form()->RecButton->isChecked());
    QVERIFY(ctl->micOn);
    QCOMPARE(ctl->recordFolder, greetings());
    // completeBaseName() cuts at the last dot and keeps "v1.2 hello"; baseName() would cut at the
    // first and leave "v1".
    QCOMPARE(ctl->recordName, QFileInfo(file).completeBaseName());
    QCOMPARE(ctl->recordTemplate, nameTemplate);
    QCOMPARE(ctl->recordMode, 0);
    QVERIFY(ctl->recorder);
    // The recording goes over the greeting itself, not beside it.
    QCOMPARE(ctl->recorder->FullFileName(), greetings() + QLatin1Char('/') + file);
    QVERIFY(!numbers.isEmpty());
    QCOMPARE(numbers.last().at(0).toInt(), 1);
    // The microphone came first (its code 4), the record switch last.
    QVERIFY(codes.size() >= 2);
    QCOMPARE(codes.first().at(1).toInt(), 4);
    QCOMPARE(codes.last().at(0).toString(), QStringLiteral("On"));
    QCOMPARE(codes.last().at(1).toInt(), 151);
    // The recorder's copy of the old greeting is not listed.
    QTest::qWait(200);
    QCOMPARE(rowOfFile(a->form()->GreetingsTable, file) >= 0, true);
    for (const QString &n : names(a->form()->GreetingsTable))
        QVERIFY2(!n.contains(QLatin1String("_Backup_")), qPrintable(n));
}

void TestAnswer::stopGreetingRecording()
{
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    RecorderStandIn recorder(ctl.get());
    selectRow(*a, a->form()->GreetingsTable, kStandard.at(1));
    a->form()->RecButton->setChecked(true);
    QTRY_COMPARE(recorder.switches, QStringList { QStringLiteral("On") });
    QVERIFY(ctl->recordOn);
    panel.calls.clear();
    panel.names.clear();
    a->form()->RecButton->setChecked(false);
    // Not live: the microphone goes off with the recording.
    QVERIFY(!ctl->micOn);
    QTRY_COMPARE(recorder.switches, (QStringList { QStringLiteral("On"), QStringLiteral("Off") }));
    // Code 55 has the greeting loaded again, with its new content.
    QTRY_VERIFY(panel.names.contains(greetings() + QLatin1Char('/') + kStandard.at(1)));
    QVERIFY(!ctl->recordOn);
}

void TestAnswer::importReplacesGreeting()
{
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    const QString chosen = dir.filePath(QStringLiteral("in/new start.wav"));
    QVERIFY(writeWav(chosen, 2400));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    selectRow(*a, a->form()->GreetingsTable, kStandard.at(0));
    QVERIFY(a->importAction()->isEnabled());
    panel.calls.clear();
    panel.names.clear();
    QString caption;
    answerFileRequest(*a, chosen, &caption);
    a->importAction()->trigger();
    QCOMPARE(caption, QStringLiteral("Choose PCM WAV File for replacing 1-Start message"));
    QCOMPARE(bytes(greetings() + QLatin1Char('/') + kStandard.at(0)), bytes(chosen));
    // The new content is loaded at once; no temporary file is left beside the greetings.
    QCOMPARE(panel.names, QStringList { greetings() + QLatin1Char('/') + kStandard.at(0) });
    // Hidden files are counted too, since a temporary file could have a name that starts with a
    // dot.
    QCOMPARE(QDir(greetings()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestAnswer::importRefusesNonWave()
{
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    // The name ends in .wav and passes the file filter, so the machine has to look into the file
    // to refuse it.
    const QString chosen = dir.filePath(QStringLiteral("in/notes.wav"));
    QFile f(chosen);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is no sound file");
    // Closed before the import so that the text is on disk and not still in the buffer.
    f.close();
    auto a = machine();
    selectRow(*a, a->form()->GreetingsTable, kStandard.at(2));
    const QByteArray before = bytes(greetings() + QLatin1Char('/') + kStandard.at(2));
    answerFileRequest(*a, chosen);
    a->importAction()->trigger();
    QCOMPARE(bytes(greetings() + QLatin1Char('/') + kStandard.at(2)), before);
}

void TestAnswer::revertOnlyOnYes()
{
    auto a = machine();
    const QString start = greetings() + QLatin1Char('/') + kStandard.at(0);
    // Written after the machine has started, so this content stands for a greeting the user has
    // changed and can be told from the built-in one.
    QVERIFY(writeWav(start, 480));
    QVERIFY(writeWav(greetings() + QStringLiteral("/Own.wav"), 480));
    const QByteArray changed = bytes(start);
    boxes->answers << QMessageBox::No;
    a->defaultAction()->trigger();
    QCOMPARE(boxes->boxes.size(), 1);
    QCOMPARE(boxes->boxes.first().title, QStringLiteral("Revert To Default Messages"));
    QCOMPARE(boxes->boxes.first().text,
        QStringLiteral("This reverts to the Standard Messages\n\nAre you sure ?"));
    QCOMPARE(bytes(start), changed);
    // Closing the question any other way is no Yes either.
    boxes->handler = [](QMessageBox *box) {
        box->reject();
        return true;
    };
    a->defaultAction()->trigger();
    QCOMPARE(bytes(start), changed);
    boxes->handler = nullptr;
    boxes->answers << QMessageBox::Yes;
    a->defaultAction()->trigger();
    QCOMPARE(bytes(start), bytes(QStringLiteral(":/files/greetings.wav")));
    QVERIFY(QFileInfo::exists(greetings() + QStringLiteral("/Own.wav")));
    QCOMPARE(names(a->form()->GreetingsTable),
        (QStringList {
            kStandard.at(0), kStandard.at(1), kStandard.at(2), QStringLiteral("Own.wav") }));
}

void TestAnswer::deleteAsksAndDropsOnlyItsPlayFile_data()
{
    QTest::addColumn<bool>("isPlayFile");
    QTest::newRow("the play file") << true;
    QTest::newRow("another play file") << false;
}

void TestAnswer::deleteAsksAndDropsOnlyItsPlayFile()
{
    QFETCH(bool, isPlayFile);
    const QString m1 = message(QStringLiteral("one.wav"));
    const QString m2 = message(QStringLiteral("two.wav"));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    selectRow(*a, a->form()->MessageTable, QStringLiteral("one.wav"));
    if (!isPlayFile) {
        // Set on the controller directly, so two.wav becomes the play file without a request from
        // the machine.
        ctl->SetPlayFile(m2);
        // The row of the other message is current without being loaded.
        const QSignalBlocker block(a->form()->MessageTable);
        a->form()->MessageTable->setCurrentCell(
            rowOfFile(a->form()->MessageTable, QStringLiteral("one.wav")), 0);
        a->removeAction()->setEnabled(true);
    }
    QVERIFY(a->removeAction()->isEnabled());
    const QString playFile = ctl->playFileName;
    panel.calls.clear();
    // The first answer is No, and the message has to remain; only the second round with Yes
    // deletes it.
    boxes->answers << QMessageBox::No;
    a->removeAction()->trigger();
    QCOMPARE(boxes->questions(), 1);
    QVERIFY(QFileInfo::exists(m1));
    boxes->answers << QMessageBox::Yes;
    a->removeAction()->trigger();
    QVERIFY(!QFileInfo::exists(m1));
    if (isPlayFile) {
        // The request carries an empty path, which leaves "name " with its trailing space in the
        // list. It makes the controller let go of the file that is being deleted; for any other
        // message no request may be sent, as the second row checks.
        QCOMPARE(panel.calls, QStringList { QStringLiteral("name ") });
        QVERIFY(ctl->playFileName.isEmpty());
        QVERIFY(a->loadedFile().isEmpty());
    } else {
        QCOMPARE(panel.calls, QStringList());
        QCOMPARE(ctl->playFileName, playFile);
        QCOMPARE(ctl->playListCount, 1);
    }
    // The row goes when the folder says so.
    QTRY_COMPARE(names(a->form()->MessageTable), QStringList { QStringLiteral("two.wav") });
}

// --- sequencer -----------------------------------------------------------------------------------

void TestAnswer::switchOnAndOff()
{
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    ctl->playHpMode = 0;
    open(a.get(), ctl.get());
    a->form()->pushON->click();
    QCOMPARE(a->machineState(), 2);
    // The connection is asked for before the microphone is muted. The routing mode goes to 1 while
    // the machine is on and returns to the 0 it had before.
    QCOMPARE(panel.calls, (QStringList { QStringLiteral("connect 1"), QStringLiteral("mute 1") }));
    QCOMPARE(ctl->playHpMode, 1);
    a->form()->pushON->click();
    QCOMPARE(a->machineState(), 1);
    QCOMPARE(panel.calls.last(), QStringLiteral("mute 0"));
    QCOMPARE(ctl->playHpMode, 0);
    QCOMPARE(panel.requests(QStringLiteral("connect")).size(), 1);
    // While the stream is live the machine does not ask for a connection.
    ctl->connectState = 10;
    ctl->micOn = true;
    panel.calls.clear();
    a->form()->pushON->click();
    QCOMPARE(panel.requests(QStringLiteral("connect")), QStringList());
    ctl->micOn = false;
    ctl->connectState = 0;
    a->form()->pushON->click();

    // Switching on loads the play file the controller had when the window was opened.
    const QString m = message(QStringLiteral("saved.wav"));
    QCOMPARE(ctl->SetPlayFile(m), 0);
    open(a.get(), ctl.get());
    // Changes the play file after the window was opened. Switching on has to go back to saved.wav,
    // which saveState() noted in open(), and not take whatever is loaded at that moment.
    ctl->SetPlayFile(greetings() + QLatin1Char('/') + kStandard.at(1));
    panel.names.clear();
    a->form()->pushON->click();
    QCOMPARE(panel.names, QStringList { m });
    QCOMPARE(ctl->playFileName, m);
}

// Takes a wired machine from off to recording: code 52 arms 1500 ms, the start greeting plays in
// state 4, the beep in state 6, then 1000 ms pass and state 8 records. A failed check returns only
// from this helper, so callers test currentTestFailed() before they go on. It needs a maximum time
// above 0, as the greeting is skipped otherwise.
void TestAnswer::runToRecording(Answer &a, PanelStandIn &panel)
{
    a.form()->pushON->click();
    a.UpdateCall(QString(), 52);
    QCOMPARE(a.nextOpTimer()->interval(), 1500);
    QCOMPARE(a.pendingOperation(), int(Answer::OP_SELECT_GREET));
    QVERIFY(fire(a.nextOpTimer(), &a, "onNextOpTimer"));
    QCOMPARE(a.machineState(), 4);
    endOfPlay(panel);
    QCOMPARE(a.machineState(), 6);
    endOfPlay(panel);
    QCOMPARE(a.pendingOperation(), int(Answer::OP_START_RECORDING));
    QCOMPARE(a.nextOpTimer()->interval(), 1000);
    QVERIFY(fire(a.nextOpTimer(), &a, "onNextOpTimer"));
    QCOMPARE(a.machineState(), 8);
}

void TestAnswer::fullCall_data()
{
    QTest::addColumn<bool>("autoLoad");
    QTest::newRow("recording loaded") << true;
    QTest::newRow("recording not loaded") << false;
}

void TestAnswer::fullCall()
{
    QFETCH(bool, autoLoad);
    ctl->autoLoadRecording = autoLoad;
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    RecorderStandIn recorder(ctl.get());
    QSignalSpy codes(ctl.get(), &CLiveLib::UpdateCall);
    open(a.get(), ctl.get());
    // A limit of 2 seconds has to come back as a record timer of 2000 ms.
    a->form()->editMaxTime->setText(QStringLiteral("2"));
    emit a->form()->editMaxTime->editingFinished();
    ctl->setRecordFormat(0);
    runToRecording(*a, panel);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ctl->recordMode, 2);
    QCOMPARE(ctl->recordFolder, messages());
    QCOMPARE(ctl->recordName, QStringLiteral("Message"));
    QCOMPARE(ctl->recordNumber, 1);
    QCOMPARE(ctl->recordTemplate, QStringLiteral("%t %b"));
    QVERIFY(a->recordTimer()->isActive());
    QCOMPARE(a->recordTimer()->interval(), 2000);
    QTRY_COMPARE(recorder.switches, QStringList { QStringLiteral("On") });

    // The limit does not stop the recording itself but plans it: 100 ms later "Off" is sent and
    // state 9 entered, then 500 ms pass before the beep in state 11 and the end message in state
    // 13.
    QVERIFY(fire(a->recordTimer(), a.get(), "onRecordTimer"));
    QCOMPARE(a->pendingOperation(), int(Answer::OP_STOP_RECORDING));
    QCOMPARE(a->nextOpTimer()->interval(), 100);
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    QCOMPARE(a->machineState(), 9);
    QCOMPARE(a->pendingOperation(), int(Answer::OP_SELECT_BEEP));
    QCOMPARE(a->nextOpTimer()->interval(), 500);
    QTRY_COMPARE(recorder.switches, (QStringList { QStringLiteral("On"), QStringLiteral("Off") }));
    const QString msg = recorder.written;
    QVERIFY(QFileInfo(msg).fileName().endsWith(QLatin1String(" Message.wav")));
    QCOMPARE(QFileInfo(msg).absolutePath(), messages());
    // The machine learns the name of the new message from the controller's report of the play
    // file. Without auto-load there is no such report, and the name stays empty.
    QCOMPARE(a->lastMessageFile(), autoLoad ? msg : QString());
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    QCOMPARE(a->machineState(), 11);
    endOfPlay(panel);
    QCOMPARE(a->machineState(), 13);
    endOfPlay(panel);
    QCOMPARE(a->pendingOperation(), int(Answer::OP_DISCONNECT));
    QCOMPARE(a->nextOpTimer()->interval(), 2000);
    // The microphone counts as open only for this one step, so that the machine has a connection
    // to end and sends "mic 0".
    ctl->micOn = true; // the caller was answered
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    ctl->micOn = false;
    QCOMPARE(a->machineState(), 2);
    QVERIFY(!a->nextOpTimer()->isActive());
    QCOMPARE(panel.requests(QStringLiteral("mic")), QStringList { QStringLiteral("mic 0") });

    const QString g = greetings() + QLatin1Char('/');
    // A name is asked for only when the play file has to change. With auto-load the fresh message
    // has replaced the beep, so the beep is asked for again before the end message, and the
    // message is put back last. Without it the beep is still loaded and starts with no new
    // request, which leaves three names instead of five.
    QStringList expected { g + kStandard.at(0), g + kStandard.at(1) };
    if (autoLoad)
        expected << g + kStandard.at(1); // the message was loaded in between
    expected << g + kStandard.at(2);
    if (autoLoad)
        expected << msg;
    QCOMPARE(panel.names, expected);
    // Four starts in both rows: start greeting, beep, beep after the recording and end message.
    // Saving a load must not save the playing.
    QCOMPARE(panel.requests(QStringLiteral("start")), QStringList(4, QStringLiteral("start -1")));
    if (autoLoad)
        QCOMPARE(ctl->playFileName, msg);
    int on = 0, off = 0;
    for (const QVariantList &c : codes)
        if (c.at(1).toInt() == 151)
            (c.at(0).toString() == QLatin1String("On") ? on : off)++;
    QCOMPARE(on, 1);
    QCOMPARE(off, 1);

    // A later call that records nothing still ends with the last message as the play file.
    a->form()->editMaxTime->setText(QStringLiteral("0"));
    emit a->form()->editMaxTime->editingFinished();
    panel.names.clear();
    a->UpdateCall(QString(), 52);
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    endOfPlay(panel);
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    QCOMPARE(a->machineState(), 2);
    // Without auto-load the end message is still the play file: it plays without a new load.
    QCOMPARE(panel.names, autoLoad ? (QStringList { g + kStandard.at(2), msg }) : QStringList());
    // One more start than after the first call: with a maximum time of 0 only the end message is
    // played.
    QCOMPARE(panel.requests(QStringLiteral("start")).size(), 5);
}

void TestAnswer::noMessageTime()
{
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    QSignalSpy codes(ctl.get(), &CLiveLib::UpdateCall);
    open(a.get(), ctl.get());
    a->form()->editMaxTime->setText(QStringLiteral("0"));
    emit a->form()->editMaxTime->editingFinished();
    a->form()->pushON->click();
    a->UpdateCall(QString(), 52);
    // With no time for a message there is nothing to announce, so the start greeting, the beep and
    // the recording are left out and the first delay leads straight to the end message.
    QCOMPARE(a->pendingOperation(), int(Answer::OP_SELECT_GOODBYE));
    QCOMPARE(a->nextOpTimer()->interval(), 1500);
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    QCOMPARE(a->machineState(), 13);
    endOfPlay(panel);
    QCOMPARE(a->nextOpTimer()->interval(), 2000);
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    QCOMPARE(a->machineState(), 2);
    QCOMPARE(panel.names, QStringList { greetings() + QLatin1Char('/') + kStandard.at(2) });
    for (const QVariantList &c : codes)
        QVERIFY(c.at(1).toInt() != 151);
    QVERIFY(!a->recordTimer()->isActive());
}

void TestAnswer::callStates_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("connectState");
    QTest::addColumn<bool>("staysOn");
    // Code 51 is judged by the connect state: with 3 the machine stays on, with 10 or 0 it
    // switches itself off. The rows with codes 3, 10 and 182 expect it off, while 0, 101 and 54
    // leave it on.
    QTest::newRow("51 registered idle") << 51 << 3 << true;
    QTest::newRow("51 connected") << 51 << 10 << false;
    QTest::newRow("51 idle") << 51 << 0 << false;
    QTest::newRow("3 login failed") << 3 << 3 << false;
    QTest::newRow("10 call failed") << 10 << 3 << false;
    QTest::newRow("182 no registration") << 182 << 0 << false;
    QTest::newRow("0 call ended") << 0 << 3 << true;
    QTest::newRow("101 closed") << 101 << 3 << true;
    QTest::newRow("54 recording") << 54 << 10 << true;
}

void TestAnswer::callStates()
{
    QFETCH(int, code);
    QFETCH(int, connectState);
    QFETCH(bool, staysOn);
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    a->form()->pushON->click();
    QVERIFY(a->isOn());
    // Set only after switching on, because switching on reads the connect state itself to decide
    // whether to ask for a connection.
    ctl->connectState = connectState;
    a->UpdateCall(QString(), code);
    QCOMPARE(a->isOn(), staysOn);
    QCOMPARE(a->form()->pushON->isChecked(), staysOn);
    // Code 52 starts a sequence only while armed.
    a->UpdateCall(QString(), 52);
    QCOMPARE(a->nextOpTimer()->isActive(), staysOn);
}

void TestAnswer::repeatedStreamDoesNotRestart()
{
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    RecorderStandIn recorder(ctl.get());
    open(a.get(), ctl.get());
    runToRecording(*a, panel);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(ctl->recordOn);
    // The count of requests is kept so that the second code 52 can be shown to load nothing: in
    // state 8 it must neither plan a step nor touch the running record timer.
    const int names = panel.names.size();
    a->UpdateCall(QString(), 52);
    QVERIFY(!a->nextOpTimer()->isActive());
    QCOMPARE(a->machineState(), 8);
    QVERIFY(a->recordTimer()->isActive());
    QCOMPARE(panel.names.size(), names);
    // Outside its recording the record limit cancels.
    a->UpdateCall(QString(), 0);
    QTRY_COMPARE(recorder.switches, (QStringList { QStringLiteral("On"), QStringLiteral("Off") }));
    QCOMPARE(a->machineState(), 2);
    QVERIFY(!a->recordTimer()->isActive());
}

void TestAnswer::greetingsByNameNotRow()
{
    // A user's file sorts between the standard ones; a backup copy sits beside the start.
    QDir().mkpath(greetings());
    QVERIFY(
        writeWav(greetings() + QStringLiteral("/1-Start message_Backup_251219_101010.wav"), 480));
    QVERIFY(writeWav(greetings() + QStringLiteral("/2-Another.wav"), 480));
    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    QCOMPARE(names(a->form()->GreetingsTable),
        (QStringList {
            kStandard.at(0), QStringLiteral("2-Another.wav"), kStandard.at(1), kStandard.at(2) }));
    open(a.get(), ctl.get());
    // The start greeting is the play file already: the sequence goes on all the same.
    ctl->SetPlayFile(greetings() + QLatin1Char('/') + kStandard.at(0));
    a->form()->GreetingsTable->setCurrentItem(nullptr);
    a->form()->editMaxTime->setText(QStringLiteral("5"));
    emit a->form()->editMaxTime->editingFinished();
    a->form()->pushON->click();
    a->UpdateCall(QString(), 52);
    QVERIFY(fire(a->nextOpTimer(), a.get(), "onNextOpTimer"));
    QCOMPARE(a->machineState(), 4);
    endOfPlay(panel);
    QCOMPARE(a->machineState(), 6);
    const QString g = greetings() + QLatin1Char('/');
    // The beep is in row 2 here, as 2-Another.wav has taken row 1. A sequencer that counted rows
    // would have played the user's file to the caller.
    QCOMPARE(panel.names.last(), g + kStandard.at(1));
    QCOMPARE(panel.requests(QStringLiteral("start")).size(), 2);
}

void TestAnswer::closeWhileRecordingPutsBack()
{
    const QString show = dir.filePath(QStringLiteral("show"));
    QDir().mkpath(show);
    const QString before = show + QStringLiteral("/jingle.wav");
    QVERIFY(writeWav(before, 4800));
    QVERIFY(ctl->SetPlayFile(before) == 0);
    // The user's next recording exists already: the machine's own recording must leave it be.
    QVERIFY(writeWav(show + QStringLiteral("/Show_007.wav"), 480));
    ctl->setRecordFormat(5);
    QVERIFY(!ctl->SetRecordFile(show, QStringLiteral("Show"), 7, QStringLiteral("%b_%n")));
    // Listed after SetRecordFile(), so the comparison during the recording shows only what the
    // machine has done to the user's folder.
    const QStringList userFiles = QDir(show).entryList(QDir::Files);
    ctl->playHpMode = 0;
    // A level other than 0 shows that the old value has come back and not merely a default; the
    // routing is 0 because the machine sets it to 1 while it is on.
    ctl->playLevel = -2;

    auto a = machine();
    PanelStandIn panel(ctl.get());
    QVERIFY(wire(a.get(), &panel, ctl.get()));
    RecorderStandIn recorder(ctl.get());
    QSignalSpy codes(ctl.get(), &CLiveLib::UpdateCall);
    open(a.get(), ctl.get());
    runToRecording(*a, panel);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(ctl->recordOn);
    QCOMPARE(QDir(show).entryList(QDir::Files), userFiles);
    QVERIFY(a->close());
    QTRY_COMPARE(recorder.switches, (QStringList { QStringLiteral("On"), QStringLiteral("Off") }));
    // The user's record settings return only after the recording has ended, which takes a turn of
    // the event loop, so the folder is waited for. The number has to be 7 again: the machine's own
    // recording must not use up one of the user's.
    QTRY_COMPARE(ctl->recordFolder, show);
    QCOMPARE(ctl->recordName, QStringLiteral("Show"));
    QCOMPARE(ctl->recordNumber, 7);
    QCOMPARE(ctl->recordTemplate, QStringLiteral("%b_%n"));
    QCOMPARE(ctl->recordMode, 5);
    QCOMPARE(ctl->playHpMode, 0);
    QCOMPARE(ctl->playLevel, -2.0);
    QCOMPARE(ctl->playFileName, before);
    QCOMPARE(a->machineState(), 1);
    QStringList switches;
    for (const QVariantList &c : codes)
        if (c.at(1).toInt() == 151)
            switches << c.at(0).toString();
    // Closing while recording involves both switching off and putting the settings back, yet only
    // one "Off" may be sent.
    QCOMPARE(switches, (QStringList { QStringLiteral("On"), QStringLiteral("Off") }));
    // init() does not reset the record format, so it is set back for whatever runs next.
    ctl->setRecordFormat(0);
}

// The moc output is included at the end because the classes with Q_OBJECT are defined in this
// source file and not in a header; it needs their full definitions above it.
QTEST_MAIN(TestAnswer)
#include "tst_answer.moc"
