// The statistics graph: buckets per period (sums of changes for counters, maxima for ranges),
// the stored period and log mode, the bound of the history, thresholds, grids and time formats,
// the tool tip, the colours drawn, the menu, and the statistics files: their bytes, the value
// rewritten in place (also when it gets shorter), a file of the same name continued, which
// files survive a close, new files for a new period and a new day, a file that cannot be
// opened, and the log analyser reading back what the graph wrote.
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "app/live/info.h"
#include "app/live/logfiles.h"
#include "app/live/logviewer.h"
#include "statsfixture.h"

using namespace livetest;
using namespace statstest;

namespace {

// Looks an action up by the number in its data instead of its text. The isValid() test matters for
// entry(0): an action without data would also convert to 0 and be taken for "Off". Periods are
// numbers from 0 up, log modes are -1 to -3 and "Open Log File" is -4. Callers use the result at
// once, so a number that is not in the menu ends in a null pointer.
QAction *entry(int data)
{
    for (QAction *a : Info::menuGraph->actions())
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == data)
            return a;
    return nullptr;
}

// Counter rows are named after "Dropped packets" (id 7), range rows after "Buffer status".
const QString kCounter = QStringLiteral("Dropped packets");
const QString kRange = QStringLiteral("Buffer status");

} // namespace

// The slots share one controller, one Info and its static menu, and one log folder, while each
// slot builds its own graphs. Time is simulated: nothing advances unless feed() moves it.
class TstStatsGraph : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is destroyed last and the folder outlives the members that work with
    // paths inside it.
    QTemporaryDir dir;
    FakeLog log;
    std::unique_ptr<CLiveLib> ctl;
    std::unique_ptr<Info> info;
    // Folder that receives the statistics files, set once in initTestCase() and emptied before
    // each test.
    QString zud;
    // Wall-clock time at connected time 0.
    QDateTime origin = at(2026, 3, 2, 9, 30, 0);

    // Builds a graph as the program would find it after a start: the period and log mode are
    // stored first, then init() and restart() run, so the graph takes both from the settings. The
    // keys use the name with dashes for spaces, for example
    // "Options/InfoWindow-Dropped-packets-Grid".
    std::unique_ptr<paintWidget> graph(
        const QString &name, int id, int period, int mode, int width = 300)
    {
        QString dashed = name;
        dashed.replace(QLatin1Char(' '), QLatin1Char('-'));
        settings().setValue(QStringLiteral("Options/InfoWindow-%1-Grid").arg(dashed), period);
        settings().setValue(QStringLiteral("Options/InfoWindow-%1-Log").arg(dashed), mode);
        auto g = std::make_unique<paintWidget>();
        // The height of 41 gives h = 40 in the pixel tests, and the width limits how many buckets
        // are kept, so a change here shifts expectations elsewhere.
        g->resize(width, 41);
        g->setFileKey(tk::logfiles::statisticsFileKey(id));
        g->init(name);
        g->restart(false);
        return g;
    }
    // Moves both clocks to the same moment before handing over the sample. Connected time decides
    // the bucket, wall-clock time the file name and the text of the line. With the default origin,
    // ms = 1000 is 09:30:01. Counters pass range 0.
    void feed(paintWidget &g, qint64 ms, int value, int range)
    {
        ctl->connectedTimeMs = quint64(ms);
        seam().now = origin.addMSecs(ms);
        g.addValue(value, range);
    }
    // What the file holds now: "Open Log File" flushes it first.
    QByteArray flushed(paintWidget &g)
    {
        // The menu is shared by the graphs, so it is prepared for this one before an entry is
        // taken from it. As a side effect the file's URL is added to seam().opened.
        g.prepareMenu();
        g.menuChosen(entry(-4));
        return bytesOf(g.logFileName());
    }
    // Expected path of a file whose first bucket began at the given moment, to the second:
    // 09:30:01 on 2 March 2026 gives "20260302-093001-", then the key of the id and ".csv".
    QString fileAt(const QDateTime &begun, int id) const
    {
        return zud + QLatin1Char('/') + begun.toString(QStringLiteral("yyyyMMdd-hhmmss"))
            + QLatin1Char('-') + tk::logfiles::statisticsFileKey(id) + QStringLiteral(".csv");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        zud = useLogFolder(dir);
        QVERIFY(zud.startsWith(dir.path()));
        ctl = makeController(log);
        // The graphs are driven through this controller's connected time, so the published pointer
        // has to be the very object that feed() changes.
        QCOMPARE(ControlLiveLib.load(), ctl.get());
        // Creating Info also sets up the static menu that entry() searches, so no test can use
        // entry() before this point.
        info = std::make_unique<Info>();
        QVERIFY(Info::menuGraph);
    }
    // Qt Test calls this before every test function and every data row. Removing the whole group
    // keeps a period or log mode stored by one test from reaching the next, which is why the log
    // folder and the theme have to be written again afterwards.
    void init()
    {
        settings().remove(QStringLiteral("Options"));
        settings().setValue(QStringLiteral("Options/LogDir"), dir.filePath(QStringLiteral("logs")));
        settings().setValue(QStringLiteral("Options/ThemeStyle"), 0);
        emptyFolder(zud);
        seam().opened.clear();
        // The midnight and log analyser tests move the origin, so it is put back here.
        origin = at(2026, 3, 2, 9, 30, 0);
    }
    void cleanupTestCase()
    {
        // Released in the reverse order of creation, so the controller is still there while Info
        // is destroyed.
        info.reset();
        ctl.reset();
    }

    void counterBucketAndItsFileLine()
    {
        // The counter starts from 0, so the three samples add 5 + 0 + 2 = 7 to one bucket. The
        // bucket keeps the time of its first sample, 1000, and that moment also names the file.
        auto g = graph(kCounter, 7, 1000, -2);
        feed(*g, 1000, 5, 0);
        feed(*g, 1200, 5, 0);
        feed(*g, 1400, 7, 0);
        QCOMPARE(g->history().size(), 1);
        QCOMPARE(g->history().first().value, 7);
        QCOMPARE(g->history().first().time, qint64(1000));
        QCOMPARE(g->logFileName(), fileAt(at(2026, 3, 2, 9, 30, 1), 7));
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n09:30:01,7\n"));
        // The next bucket begins a line of its own; the counter goes on from 7.
        feed(*g, 2000, 9, 0);
        feed(*g, 2200, 8, 0);
        // A falling counter adds the size of the fall: from 7 to 9 is 2, from 9 to 8 is 1,
        // together 3.
        QCOMPARE(g->history().first().value, 3);
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n09:30:01,7\n09:30:02,3\n"));
        QCOMPARE(g->maximum(), 7);
        // State 2 is a running graph with logging on, 1 a running graph without it and 0 a graph
        // that is off.
        QCOMPARE(g->state(), 2);
    }

    // Range graphs keep the bucket maximum; a value whose text gets shorter (a negative
    // buffer status raised to a small one) leaves a well-formed last line.
    void rangeBucketRewrittenInPlace()
    {
        auto g = graph(kRange, 14, 1000, -2);
        feed(*g, 0, -150, 32);
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Maximum\"\n09:30:00,-150\n"));
        // The text "-150" shrinks to "3". If the file were only overwritten and not cut, the rest
        // of the longer line would remain behind the new one. The sample of 2 that follows is
        // below the maximum and changes nothing.
        feed(*g, 200, 3, 32);
        feed(*g, 400, 2, 32);
        QCOMPARE(g->history().first().value, 3);
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Maximum\"\n09:30:00,3\n"));
        // A new bucket starts from its first sample and not from 0, otherwise a negative value
        // such as -7 could not become a maximum.
        feed(*g, 1000, -7, 32);
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Maximum\"\n09:30:00,3\n09:30:01,-7\n"));
        // The largest bucket is only 3, but the scale does not drop below the range given with the
        // samples, here 32.
        QCOMPARE(g->maximum(), 32);
    }

    void timeFormatsPerPeriod_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("real time") << 200 << "hh:mm:ss.zzz" << QByteArray("09:30:01.400,4\n");
        QTest::newRow("1 s") << 1000 << "hh:mm:ss" << QByteArray("09:30:01,4\n");
        QTest::newRow("10 s") << 10000 << "hh:mm:ss" << QByteArray("09:30:01,4\n");
        QTest::newRow("60 s") << 60000 << "hh:mm" << QByteArray("09:30,4\n");
    }
    void timeFormatsPerPeriod()
    {
        QFETCH(int, period);
        QFETCH(QString, format);
        QFETCH(QByteArray, line);
        auto g = graph(kCounter, 7, period, -2);
        QCOMPARE(g->timeFormat(), format);
        // The sample lies 400 ms into the second, so only the real-time format shows the fraction;
        // the coarser formats cut the time off and do not round it.
        feed(*g, 1400, 4, 0);
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n") + line);
    }

    // At 200 ms a bucket holds the samples of 200 ms of connected time.
    void realTimeBuckets()
    {
        auto g = graph(kCounter, 7, 200, -1);
        // Ten samples 100 ms apart make five buckets of two. The newest holds the samples 8 and 9
        // at 800 and 900 ms; counted on from 7 that is 1 + 1 = 2. Mode -1 writes no file.
        for (int t = 0; t < 1000; t += 100)
            feed(*g, t, t / 100, 0);
        QCOMPARE(g->history().size(), 5);
        QCOMPARE(g->history().first().time, qint64(800));
        QCOMPARE(g->history().first().value, 2);
        QCOMPARE(g->logFileName(), QString());
        QVERIFY(zudFiles(zud).isEmpty());
    }

    void storedPeriod_data()
    {
        // A stored number that is not one of the offered periods falls back to 200, while 0 is
        // valid and means off.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("state");
        QTest::newRow("500") << 500 << 200 << 2;
        QTest::newRow("-5") << -5 << 200 << 2;
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("1000") << 1000 << 1000 << 2;
        QTest::newRow("60000") << 60000 << 60000 << 2;
    }
    void storedPeriod()
    {
        QFETCH(int, stored);
        QFETCH(int, period);
        QFETCH(int, state);
        auto g = graph(kCounter, 7, stored, -3);
        QCOMPARE(g->period(), period);
        QCOMPARE(g->logMode(), -3);
        QCOMPARE(g->state(), state);
        g->prepareMenu();
        // For a graph that is off this is the "Off" entry. The log mode stays checked even then,
        // but the log entries tested below are disabled.
        QCOMPARE(entry(period)->isChecked(), true);
        QCOMPARE(entry(-3)->isChecked(), true);
        QCOMPARE(entry(-1)->isEnabled(), period != 0);
        QCOMPARE(entry(-4)->isEnabled(), period != 0);
        feed(*g, 0, 3, 0);
        // The same sample is fed in both cases: a graph that is off ignores it, a running one
        // makes its first bucket and, in mode -3, already creates a file.
        QCOMPARE(g->history().size(), period != 0 ? 1 : 0);
        QCOMPARE(zudFiles(zud).size(), period != 0 ? 1 : 0);
        QCOMPARE(g->hasMouseTracking(), period != 0);
    }

    void historyStaysBelowTheWidth()
    {
        // 400 buckets go into a graph 300 wide and 299 remain. The oldest are dropped: indices 101
        // to 399 are left, and 399 - 101 + 1 = 299. The limit is checked after each sample, so the
        // list may not overshoot in between.
        auto g = graph(kCounter, 7, 200, -1, 300);
        for (int i = 0; i < 400; ++i) {
            feed(*g, qint64(i) * 200, i, 0);
            QVERIFY(g->history().size() <= 299);
        }
        QCOMPARE(g->history().size(), 299);
        QCOMPARE(g->history().first().time, qint64(399) * 200);
        QCOMPARE(g->history().last().time, qint64(101) * 200);
    }

    void thresholdsAndGrids_data()
    {
        // maxDelta is the largest change per bucket that still counts as normal; the colour and
        // file survival tests rely on the value 2 for 1000 ms. The grid steps are in milliseconds
        // and grow with the period: at 60 s a fine step is 10 minutes and a coarse one an hour.
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("maxDelta");
        QTest::addColumn<int>("fine");
        QTest::addColumn<int>("course");
        QTest::newRow("real time") << 200 << 1 << 10000 << 60000;
        QTest::newRow("1 s") << 1000 << 2 << 10000 << 60000;
        QTest::newRow("10 s") << 10000 << 6 << 60000 << 600000;
        QTest::newRow("60 s") << 60000 << 30 << 600000 << 3600000;
    }
    void thresholdsAndGrids()
    {
        QFETCH(int, period);
        QFETCH(int, maxDelta);
        QFETCH(int, fine);
        QFETCH(int, course);
        auto g = graph(kCounter, 7, period, -1);
        QCOMPARE(g->maxDelta(), maxDelta);
        QCOMPARE(g->gridFineMS(), fine);
        QCOMPARE(g->gridCourseMS(), course);
    }

    void toolTipShowsTheBucketUnderTheMouse()
    {
        auto g = graph(kCounter, 7, 1000, -1);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        int total = 0;
        for (int i = 0; i < 6; ++i) {
            total += (i + 1) * 10;
            feed(*g, qint64(i) * 1000, total, 0);
        }
        // Newest first: 60, 50, 40, 30, 20, 10.
        QPointF pos(g->leftMargin() + 3, 10);
        // The column is the distance from the left margin, one pixel per bucket, so margin + 3 is
        // index 3. The running totals 10, 30, 60, 100, 150, 210 give changes of 10 to 60, and
        // index 3 from the newest is 100 - 60... taken as the third sample's change, 30.
        g->updateValueToolTip(&pos);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString::number(g->history().at(3).value));
        QCOMPARE(QToolTip::text(), QStringLiteral("30"));
        QToolTip::hideText();
        // The tip must be gone before the negative checks, or a tip left over from above would
        // make them fail.
        QTRY_VERIFY(!QToolTip::isVisible());
        // Left of the margin and beyond the oldest bucket nothing is shown.
        pos = QPointF(g->leftMargin() - 1, 10);
        g->updateValueToolTip(&pos);
        // Six buckets fill the columns 0 to 5, so 6 is the first column past the oldest.
        pos = QPointF(g->leftMargin() + 6, 10);
        g->updateValueToolTip(&pos);
        // Gives a tip that appears with a delay the time to show up before its absence is tested.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }

    void marginFollowsTheTableFont()
    {
        auto g = graph(kCounter, 7, 1000, -1);
        QFont f = Info::usedFont();
        f.setPixelSize(30);
        // The font is shared by the whole program through a reference, so a copy is kept to
        // restore it after the margin has been measured.
        const QFont before = Info::usedFont();
        Info::usedFont() = f;
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        // One pixel more is enough to send the visible graph a resize event while the new font is
        // set.
        g->resize(301, 41);
        QTRY_COMPARE(g->leftMargin(), 4 * QFontMetrics(f).averageCharWidth());
        Info::usedFont() = before;
        QVERIFY(g->leftMargin() > 20);
    }

    void rangeGraphColours_data()
    {
        // The colours stand for a value well inside the range, one near its top and one beyond it.
        // Odd themes use the same three, lightened by 150.
        QTest::addColumn<int>("theme");
        QTest::addColumn<QColor>("low");
        QTest::addColumn<QColor>("high");
        QTest::addColumn<QColor>("alarm");
        QTest::newRow("even theme")
            << 0 << QColor(Qt::darkGreen) << QColor(255, 148, 0) << QColor(Qt::red);
        QTest::newRow("odd theme")
            << 1 << QColor(Qt::darkGreen).lighter(150) << QColor(255, 148, 0).lighter(150)
            << QColor(Qt::red).lighter(150);
    }
    void rangeGraphColours()
    {
        QFETCH(int, theme);
        QFETCH(QColor, low);
        QFETCH(QColor, high);
        QFETCH(QColor, alarm);
        settings().setValue(QStringLiteral("Options/ThemeStyle"), theme);
        auto g = graph(kRange, 14, 1000, -1);
        // Oldest to newest, three buckets each: 150 (alarm), 70 (high), 20 (low) of 100.
        const int values[] = { 150, 150, 150, 70, 70, 70, 20, 20, 20 };
        for (int i = 0; i < 9; ++i)
            feed(*g, qint64(i) * 1000, values[i], 100);
        // The peak of 150 lies above the range of 100, so it becomes the scale. With h = 40 the
        // value 20 is drawn up to row 40 - 20 * 40 / 150 = 35, 70 up to row 22 and 150 up to row
        // 0.
        QCOMPARE(g->maximum(), 150);
        const QImage img = g->grab().toImage();
        const int h = g->height() - 1;
        // Newest at the left: bucket i at x = margin + i.
        struct Expect
        {
            int index;
            int value;
            QColor colour;
        };
        // Each index is the middle one of three equal buckets, so the neighbouring columns have
        // the same colour.
        for (const Expect &e :
            { Expect { 1, 20, low }, Expect { 4, 70, high }, Expect { 7, 150, alarm } }) {
            const int x = g->leftMargin() + e.index;
            const int y = h - e.value * h / 150;
            QVERIFY2(near(img.pixelColor(x, y), e.colour, 2),
                qPrintable(
                    QStringLiteral("bucket %1: %2").arg(e.index).arg(img.pixelColor(x, y).name())));
        }
        // Left of the margin nothing is drawn but the maximum's text at the right.
        QCOMPARE(img.pixelColor(g->leftMargin() - 2, h - 20 * h / 150),
            img.pixelColor(g->leftMargin() - 2, h / 2));
    }

    void counterColours()
    {
        auto g = graph(kCounter, 7, 1000, -1);
        // Changes per bucket, oldest first: 5, 5, 5 (above 2: alarm), then 1, 1, 1 (normal).
        int raw = 0;
        const int changes[] = { 5, 5, 5, 1, 1, 1 };
        for (int i = 0; i < 6; ++i) {
            raw += changes[i];
            feed(*g, qint64(i) * 1000, raw, 0);
        }
        const QImage img = g->grab().toImage();
        const int h = g->height() - 1;
        // The tallest bucket is 5, so a change of 1 reaches row 40 - 40 / 5 = 32. The alarm bucket
        // at index 4 fills the full height and is tested at row 0.
        QVERIFY(
            near(img.pixelColor(g->leftMargin() + 1, h - 1 * h / 5), QColor(0x01, 0x9f, 0xc9), 2));
        QVERIFY(near(img.pixelColor(g->leftMargin() + 4, 0), QColor(Qt::red), 2));
    }

    // Vertical lines where a bucket passes a fine grid step, solid where it also passes a
    // coarse one, dotted otherwise.
    void gridLines_data()
    {
        // A line stands at the newest bucket before the step. With the newest bucket at 24 s,
        // index 5 is 19 s, just before 20 s, and index 15 is 9 s. Steps count connected time and
        // not the time of day: the solid line at index 1 marks the 60th connected minute, when the
        // wall clock reads 10:30.
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<QList<int>>("dotted");
        QTest::addColumn<QList<int>>("solid");
        // Per second: 10 s steps, newest bucket at 24 s.
        QTest::newRow("1 s") << 1000 << 25 << QList<int>({ 5, 15 }) << QList<int>();
        // Per minute: 10 min steps, the hour passed between the two newest buckets.
        QTest::newRow("60 s") << 60000 << 61 << QList<int>({ 11, 21, 31, 41, 51 })
                              << QList<int>({ 1 });
    }
    void gridLines()
    {
        QFETCH(int, period);
        QFETCH(int, buckets);
        QFETCH(QList<int>, dotted);
        QFETCH(QList<int>, solid);
        auto g = graph(kCounter, 7, period, -1);
        // Samples of 0 keep the curve at the bottom, so it does not cover the grid lines that are
        // counted.
        for (int i = 0; i < buckets; ++i)
            feed(*g, qint64(i) * period, 0, 0);
        const QImage img = g->grab().toImage();
        const QColor grid(0x88, 0x8c, 0xff);
        const int h = g->height() - 1;
        auto gridRows = [&](int x) {
            int n = 0;
            // Leaves out the marks at both ends, so a solid line counts exactly the rows 2 to h -
            // 2, which is h - 3.
            for (int y = 2; y < h - 1; ++y)
                n += img.pixelColor(x, y) == grid ? 1 : 0;
            return n;
        };
        for (int i = 1; i < buckets; ++i) {
            const int x = g->leftMargin() + i;
            const int rows = gridRows(x);
            if (solid.contains(i)) {
                QCOMPARE(rows, h - 3);
            } else if (dotted.contains(i)) {
                QVERIFY2(rows > 0 && rows < h - 3, qPrintable(QString::number(i)));
            } else if (!solid.contains(i - 1) && !solid.contains(i + 1) && !dotted.contains(i - 1)
                && !dotted.contains(i + 1)) {
                // Reached only by columns that neither hold a line nor touch one, since the marks
                // of a line spread one pixel to each side.
                QCOMPARE(rows, 0);
            }
        }
        // The marks at the top and the bottom of every line are solid.
        for (int i : dotted + solid) {
            const int x = g->leftMargin() + i;
            QCOMPARE(img.pixelColor(x - 1, 0), grid);
            QCOMPARE(img.pixelColor(x + 1, 0), grid);
            QCOMPARE(img.pixelColor(x, 1), grid);
            QCOMPARE(img.pixelColor(x, h - 1), grid);
        }
    }

    void openLogFileFlushesAndOpens()
    {
        auto g = graph(kCounter, 7, 1000, -2);
        // No sample has arrived, so no file exists yet and choosing the entry opens nothing. The
        // file is created by the first sample and not by restart().
        g->prepareMenu();
        g->menuChosen(entry(-4));
        QVERIFY(seam().opened.isEmpty());
        feed(*g, 0, 4, 0);
        const QString name = g->logFileName();
        QVERIFY(!name.isEmpty());
        g->prepareMenu();
        QVERIFY(entry(-4)->isEnabled());
        g->menuChosen(entry(-4));
        QCOMPARE(seam().opened, QList<QUrl>({ QUrl::fromLocalFile(name) }));
        QCOMPARE(bytesOf(name), QByteArray("\"Time\",\"Delta\"\n09:30:00,4\n"));
        // Without logging the entry is disabled.
        auto quiet = graph(kRange, 14, 1000, -1);
        // The shared menu shows the state of the graph that prepared it last, so the entry enabled
        // for the first graph is now disabled.
        quiet->prepareMenu();
        QVERIFY(!entry(-4)->isEnabled());
    }

    // The menu shown by its own loop: an entry chosen with the keyboard reaches the graph.
    void menuChoiceThroughTheShownMenu()
    {
        auto g = graph(kCounter, 7, 1000, -1);
        QTimer chooser;
        chooser.setInterval(20);
        connect(&chooser, &QTimer::timeout, this, [&chooser] {
            QMenu *menu = Info::menuGraph;
            if (!menu->isVisible())
                return;
            chooser.stop();
            menu->setActiveAction(entry(10000));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // The timer has to run before the menu is requested, because that call returns only when
        // the menu has closed. Its ticks arrive inside the menu's own loop, wait until the menu is
        // visible, then stop the timer and press Return on the chosen entry.
        chooser.start();
        g->on_customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(g->period(), 10000);
        QCOMPARE(
            settings().value(QStringLiteral("Options/InfoWindow-Dropped-packets-Grid")).toInt(),
            10000);
    }

    void periodAndLogChoicesAreStored()
    {
        auto g = graph(kCounter, 7, 1000, -1);
        feed(*g, 0, 3, 0);
        feed(*g, 1000, 4, 0);
        g->menuChosen(entry(-2));
        QCOMPARE(
            settings().value(QStringLiteral("Options/InfoWindow-Dropped-packets-Log")).toInt(), -2);
        g->menuChosen(entry(60000));
        QCOMPARE(
            settings().value(QStringLiteral("Options/InfoWindow-Dropped-packets-Grid")).toInt(),
            60000);
        // A new period restarts the graph but keeps the counter's last raw value.
        QVERIFY(g->history().isEmpty());
        QCOMPARE(g->lastRawValue(), 4);
        // Counted on from 4 the new bucket is 6 - 4 = 2; had the raw value been cleared, it would
        // be 6.
        feed(*g, 2000, 6, 0);
        QCOMPARE(g->history().first().value, 2);
        // The same period again changes nothing.
        g->menuChosen(entry(60000));
        QCOMPARE(g->history().size(), 1);
        // "Off" stops the graph.
        g->menuChosen(entry(0));
        QCOMPARE(g->state(), 0);
        feed(*g, 3000, 9, 0);
        QVERIFY(g->history().isEmpty());
    }

    void sameNameIsContinued()
    {
        const QString name = fileAt(at(2026, 3, 2, 9, 30, 1), 7);
        // Opening a file does not create its folder, so the folder is made first.
        QDir().mkpath(zud);
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\"Time\",\"Delta\"\n09:29:59,3\n");
        f.close();
        auto g = graph(kCounter, 7, 1000, -2);
        // The first sample at 1000 ms leads to the name of the prepared file. The old line stays,
        // no second header is written, and raising the bucket from 5 to 7 rewrites only the last
        // line.
        feed(*g, 1000, 5, 0);
        feed(*g, 1200, 7, 0);
        QCOMPARE(g->logFileName(), name);
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n09:29:59,3\n09:30:01,7\n"));
    }

    // Which file is left after the graph restarts, for each log mode and peak.
    void survivalOfAClosedFile_data()
    {
        // "Log On" keeps every file. "Log only Issues" keeps one only if a bucket went strictly
        // above the limit, which is the range for range graphs and maxDelta, 2 at this period, for
        // counters: 100 of 100 is dropped and 101 is kept.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("peak");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on, quiet") << -2 << 100 << 50 << true;
        QTest::newRow("issues, range never passed") << -3 << 100 << 100 << false;
        QTest::newRow("issues, range passed") << -3 << 100 << 101 << true;
        QTest::newRow("issues, counter at threshold") << -3 << 0 << 2 << false;
        QTest::newRow("issues, counter above threshold") << -3 << 0 << 3 << true;
    }
    void survivalOfAClosedFile()
    {
        QFETCH(int, mode);
        QFETCH(int, range);
        QFETCH(int, peak);
        QFETCH(bool, kept);
        auto g = graph(range ? kRange : kCounter, range ? 14 : 7, 1000, mode);
        feed(*g, 0, 1, range);
        // The counter already stands at 1, so 1 + peak makes a change of exactly peak. The bucket
        // after it is quiet, so the decision has to remember the peak and cannot look at the last
        // bucket alone.
        feed(*g, 1000, range ? peak : 1 + peak, range);
        feed(*g, 2000, range ? 1 : 1 + peak, range);
        const QString name = g->logFileName();
        QVERIFY(QFile::exists(name));
        g->restart(false);
        QCOMPARE(QFile::exists(name), kept);
        QCOMPARE(g->logFileName(), QString());
    }

    // "Log Off" closes the file by the rule of the mode that was writing it.
    void logOff_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("kept");
        QTest::newRow("after Log On") << -2 << true;
        QTest::newRow("after Log only Issues, quiet") << -3 << false;
    }
    void logOff()
    {
        QFETCH(int, mode);
        QFETCH(bool, kept);
        auto g = graph(kCounter, 7, 1000, mode);
        feed(*g, 0, 0, 0);
        const QString name = g->logFileName();
        QVERIFY(QFile::exists(name));
        g->menuChosen(entry(-1));
        QCOMPARE(QFile::exists(name), kept);
        QCOMPARE(g->logFileName(), QString());
        QCOMPARE(g->state(), 1);
        // The graph goes on without a log: this sample neither creates a file nor adds a line to
        // the one that was kept.
        feed(*g, 1000, 0, 0);
        QCOMPARE(zudFiles(zud).size(), kept ? 1 : 0);
        if (kept)
            QCOMPARE(bytesOf(name), QByteArray("\"Time\",\"Delta\"\n09:30:00,0\n"));
    }

    void newPeriodBeginsANewFile()
    {
        auto g = graph(kCounter, 7, 1000, -2);
        feed(*g, 0, 1, 0);
        feed(*g, 1000, 2, 0);
        const QString first = g->logFileName();
        g->menuChosen(entry(10000));
        QCOMPARE(g->logFileName(), QString());
        // Read directly and without flushed(): changing the period must itself have closed the
        // file with its last bucket in it.
        QCOMPARE(bytesOf(first), QByteArray("\"Time\",\"Delta\"\n09:30:00,1\n09:30:01,1\n"));
        // The raw value 2 is carried over the change of period, so this bucket is 4 - 2 = 2. The
        // next sample comes a full 10 s later and opens a second bucket with 5 - 4 = 1.
        feed(*g, 2000, 4, 0);
        feed(*g, 12000, 5, 0);
        const QString second = g->logFileName();
        QCOMPARE(second, fileAt(at(2026, 3, 2, 9, 30, 2), 7));
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n09:30:02,2\n09:30:12,1\n"));
        QCOMPARE(zudFiles(zud).size(), 2);
    }

    void midnightBeginsAFileOfTheNewDay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dayKept");
        QTest::newRow("Log On") << -2 << true;
        QTest::newRow("Log only Issues, quiet") << -3 << false;
    }
    void midnightBeginsAFileOfTheNewDay()
    {
        QFETCH(int, mode);
        QFETCH(bool, dayKept);
        // Set before the first sample, so that 2000 ms of connected time falls exactly on
        // midnight.
        origin = at(2026, 3, 2, 23, 59, 58);
        auto g = graph(kCounter, 7, 1000, mode);
        feed(*g, 0, 0, 0);
        feed(*g, 1000, 1, 0);
        const QString day = g->logFileName();
        QCOMPARE(day, fileAt(at(2026, 3, 2, 23, 59, 58), 7));
        // This sample begins the file of the new day with a change of 2 - 1 = 1. The one at
        // 00:00:00.400 joins the same bucket and adds 0. In mode -3 the old file is removed at
        // this point, as its changes 0 and 1 stay within the limit of 2.
        feed(*g, 2000, 2, 0);
        feed(*g, 2400, 2, 0);
        feed(*g, 3000, 2, 0);
        const QString next = g->logFileName();
        QCOMPARE(next, fileAt(at(2026, 3, 3, 0, 0, 0), 7));
        QCOMPARE(QFile::exists(day), dayKept);
        if (dayKept)
            QCOMPARE(bytesOf(day), QByteArray("\"Time\",\"Delta\"\n23:59:58,0\n23:59:59,1\n"));
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n00:00:00,1\n00:00:01,0\n"));
        // The graph itself goes on across the day.
        QCOMPARE(g->history().size(), 4);
    }

    // A file that cannot be opened: nothing is written, the graph goes on, and the next try
    // comes with the next restart.
    void fileThatCannotBeOpened()
    {
        const QString name = fileAt(at(2026, 3, 2, 9, 30, 0), 7);
        // A folder with the file's name makes opening it fail on any platform, without touching
        // permissions.
        QVERIFY(QDir().mkpath(name));
        auto g = graph(kCounter, 7, 1000, -2);
        feed(*g, 0, 1, 0);
        QCOMPARE(g->logFileName(), name);
        QVERIFY(QFileInfo(name).isDir());
        // rmdir() succeeds only on an empty folder. From here on the name is free again, and the
        // next two samples show that the graph still makes no new attempt by itself.
        QVERIFY(QDir().rmdir(name));
        feed(*g, 1000, 2, 0);
        feed(*g, 2000, 3, 0);
        QCOMPARE(g->history().size(), 3);
        QVERIFY(zudFiles(zud).isEmpty());
        // restart(false) also clears the last raw value, unlike a change of period: the bucket
        // below holds 4 and not 4 - 3 = 1.
        g->restart(false);
        feed(*g, 3000, 4, 0);
        QCOMPARE(g->logFileName(), fileAt(at(2026, 3, 2, 9, 30, 3), 7));
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n09:30:03,4\n"));
    }

    // A new name (a change of language) keeps the buckets, the file and the settings keys.
    void renameKeepsGraphAndFile()
    {
        auto g = graph(kCounter, 7, 1000, -2);
        feed(*g, 0, 1, 0);
        const QString name = g->logFileName();
        // A second init() changes only the display name. The settings name stays as first given,
        // so the choices of a user are found again in any language.
        g->init(QStringLiteral("Paquetes perdidos"));
        QCOMPARE(g->displayName(), QStringLiteral("Paquetes-perdidos"));
        QCOMPARE(g->settingsName(), QStringLiteral("Dropped-packets"));
        QCOMPARE(g->logFileName(), name);
        QCOMPARE(g->history().size(), 1);
        feed(*g, 1000, 3, 0);
        QCOMPARE(flushed(*g), QByteArray("\"Time\",\"Delta\"\n09:30:00,1\n09:30:01,2\n"));
        g->menuChosen(entry(10000));
        QCOMPARE(
            settings().value(QStringLiteral("Options/InfoWindow-Dropped-packets-Grid")).toInt(),
            10000);
    }

    // The log analyser finds the files the graphs wrote and draws the same values.
    void logAnalyserReadsTheFiles()
    {
        origin = at(2026, 3, 2, 10, 0, 0);
        auto drops = graph(kCounter, 7, 1000, -2);
        auto buffer = graph(kRange, 14, 1000, -2);
        // Two samples fall into each bucket of 1000 ms. The counter gives the changes 0, 2, 5, 1
        // and the range graph the maxima 45, 90, 120, 35.
        const int dropRaw[] = { 0, 0, 2, 2, 7, 7, 8, 8 };
        const int bufferValues[] = { 40, 45, 38, 90, 120, 60, 33, 35 };
        for (int i = 0; i < 8; ++i) {
            feed(*drops, qint64(i) * 500, dropRaw[i], 0);
            feed(*buffer, qint64(i) * 500, bufferValues[i], 100);
        }
        // The buckets are copied before the graphs are destroyed. Destroying them comes before the
        // analyser runs, so that it reads closed files.
        QList<history_item> dropBuckets = drops->history();
        QList<history_item> bufferBuckets = buffer->history();
        drops.reset();
        buffer.reset();

        LogViewer::LogDir = platform.WritableLocation(8, QString());
        LogViewer::CallLogEntries.clear();
        // Stands in for the program's source of ranges: 100 for the buffer graph, 0 for the
        // counter. It is static, so it is cleared again at the end of the test.
        paintLogGraph::setRangeSource([](int id) { return id == 14 ? 100 : 0; });
        for (int id : { 7, 14 }) {
            const QList<history_item> &buckets = id == 7 ? dropBuckets : bufferBuckets;
            paintLogGraph lg;
            lg.resize(600, 60);
            lg.init(id, tk::logfiles::statisticsTitle(id), QDate(2026, 3, 2), 1000, true);
            QCOMPARE(lg.points().size(), buckets.size());
            for (int i = 0; i < buckets.size(); ++i) {
                // The graph lists its buckets newest first and the analyser its points oldest
                // first, so with four buckets point 0 is compared with bucket 3.
                const history_item &b = buckets.at(buckets.size() - 1 - i);
                QCOMPARE(lg.points().at(i).sampleValue, b.value);
                // Points count milliseconds from midnight and buckets from the start of the
                // connection. The origin of 10:00:00 is 10 * 3600 * 1000 = 36000000, and as it is
                // a whole second, the times in the file lose nothing.
                QCOMPARE(lg.points().at(i).timeMs, qint64(36000000) + b.time);
            }
            QCOMPARE(lg.granularity(), 1000);
        }
        QCOMPARE(dropBuckets.first().value, 1);
        QCOMPARE(bufferBuckets.first().value, 35);
        paintLogGraph::setRangeSource({});
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TstStatsGraph)
#include "tst_statsgraph.moc"
