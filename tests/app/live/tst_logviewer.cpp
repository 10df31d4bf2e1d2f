// The log analyser: which call-log file holds a day under each "Options/LoggingDays" value,
// the call-log and statistics line readers (events, hidden lines, lines without a date, time
// resolutions, midnight), and the window over a fixture log folder: day and event lists,
// falling back to an earlier day, Previous and Next across days, zoom, rows and their
// heights, the settings, the track cursor, the graph colours and figures, and the timer.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "app/live/logviewer.h"
#include "foundation/ui/xplatform.h"
#include "livefixture.h"
#include "logfixture.h"
#include "ui_logviewer.h"

using namespace livetest;
using tk::logfiles::CallLogReader;
using tk::logfiles::GraphPoint;
using tk::logfiles::LogTextEntry;
using tk::logfiles::StatisticsReader;
using namespace logfixture;

namespace {

const QDate kDayA(2026, 3, 2);
const QDate kGap(2026, 3, 3);
const QDate kDayB(2026, 3, 4);

QStringList comboTexts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Closes the modal box a test expects.
void closeNextBox(QString *text)
{
    QTimer::singleShot(0, [text] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
        }
    });
}

// The number of columns x0..x1 holding colour c (or, with near, a pixel close to it, as
// smoothed text has) in rows 0..y1 (all rows when y1 is -1).
int colourColumns(
    const QImage &img, const QColor &c, int x0, int x1, int y1 = -1, bool near = false)
{
    const auto matches = [&](const QColor &p) {
        if (!near)
            return p == c;
        return qAbs(p.red() - c.red()) + qAbs(p.green() - c.green()) + qAbs(p.blue() - c.blue())
            < 150;
    };
    int n = 0;
    const int rows = y1 < 0 ? img.height() : qMin(img.height(), y1 + 1);
    for (int x = qMax(0, x0); x <= qMin(img.width() - 1, x1); ++x)
        for (int y = 0; y < rows; ++y)
            if (matches(img.pixelColor(x, y))) {
                ++n;
                break;
            }
    return n;
}

} // namespace

class TstLogViewer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString logFolder;

    std::unique_ptr<LogViewer> makeViewer()
    {
        auto v = std::make_unique<LogViewer>(nullptr);
        v->resize(931, 530);
        return v;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startProgram(dir));
        // The day labels use the system locale; the test runs under en_GB.
        QCOMPARE(QLocale::system().name(), QStringLiteral("en_GB"));
        settings().setValue(QStringLiteral("Options/LogDir"), dir.filePath(QStringLiteral("logs")));
        platform.setInstanceSettings(&settings(), settings().fileName());
        logFolder = platform.WritableLocation(8, QString());
        QVERIFY(logFolder.startsWith(dir.path()));
        QVERIFY(makeFixture(logFolder));
    }
    void init()
    {
        settings().remove(QStringLiteral("LogViewer"));
        settings().remove(QStringLiteral("Geometry"));
        settings().setValue(QStringLiteral("Options/LoggingDays"), 0);
        settings().setValue(QStringLiteral("Options/ThemeStyle"), 0);
        paintLogGraph::setRangeSource([](int id) { return id == 14 || id == 15 ? 100 : 0; });
        LogViewer::CallLogEntries.clear();
        LogViewer::g_maxMS = tk::logfiles::kDayMs;
    }

    void fileOfEachLoggingDaysSetting_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("other");
        // 2 March 2026 is day 61 of the year and a Monday; 10 March is day 69, a Tuesday.
        QTest::newRow("0") << 0 << "log.csv"
                           << "";
        QTest::newRow("1") << 1 << "log.csv"
                           << "";
        QTest::newRow("2") << 2 << "log.1.csv"
                           << "log.0.csv";
        QTest::newRow("3") << 3 << "log.1.csv"
                           << "log.2.csv";
        QTest::newRow("4") << 4 << "log.02.csv"
                           << "log.10.csv";
        QTest::newRow("5") << 5 << "log.061.csv"
                           << "log.069.csv";
        QTest::newRow("6") << 6 << "log.2026.061.csv"
                           << "log.2026.069.csv";
        QTest::newRow("7") << 7 << "log.5.csv"
                           << "log.6.csv";
        QTest::newRow("100") << 100 << "log.61.csv"
                             << "log.69.csv";
        QTest::newRow("365") << 365 << "log.61.csv"
                             << "log.69.csv";
    }
    // Each file holds its own day's lines; the shown day's lines are read whatever name the
    // setting gives its file, and the lines of other days never become entries.
    void fileOfEachLoggingDaysSetting()
    {
        QFETCH(int, days);
        QFETCH(QString, own);
        QFETCH(QString, other);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(own),
            "0|2026-03-02T08:00:00|Call| Connected : A\n0|2026-03-02T08:00:01|Call| own : a\n"));
        if (!other.isEmpty())
            QVERIFY(writeFile(folder.filePath(other),
                "0|2026-03-10T09:00:00|Call| Connected : B\n"
                "0|2026-03-02T09:30:00|Call| stray : only in modulo files\n"));
        // A day-of-year name of the same length that is not this day's file.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("log.123.csv")),
            "0|2026-05-03T07:00:00|Call| Connected : C\n"));
        settings().setValue(QStringLiteral("Options/LoggingDays"), days);
        LogViewer::LogDir = folder.path();
        LogViewer::CallLogDays.clear();
        paintLogText row;
        row.setMsPerPixel(200);
        row.setRow(0, QStringLiteral("Call Log"), kDayA);
        row.restart();
        QStringList texts;
        for (const LogTextEntry &e : row.entries())
            texts << e.entryText;
        QVERIFY2(texts.mid(0, 2)
                == QStringList({ QStringLiteral(" Connected : A"), QStringLiteral(" own : a") }),
            qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(LogViewer::CallLogDays.contains(kDayA));
        QCOMPARE(row.entries().first().timeMs, qint64(8 * 3600000));
        // Files that hold several days give every day they hold to the day list.
        // Files that hold several days are all read: every day they hold reaches the list,
        // also from a three-digit name that is not a day of the year.
        QCOMPARE(LogViewer::CallLogDays.contains(QDate(2026, 5, 3)), days >= 7);
        for (const QDate &d : LogViewer::CallLogDays.keys())
            QVERIFY(d.isValid());
    }

    void dayOfYearNamesInFallback_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("entries");
        // No file of 2 March under its own name: every "log*.csv" file is a candidate.
        QTest::newRow("5: day-of-year names of other days skipped")
            << 5 << QStringList({ " in log.csv" });
        QTest::newRow("6: year and day names of other days skipped")
            << 6 << QStringList({ " in log.123.csv", " in log.csv" });
        QTest::newRow("365: three-digit names are days modulo 365")
            << 365 << QStringList({ " in log.123.csv", " in log.csv" });
    }
    void dayOfYearNamesInFallback()
    {
        QFETCH(int, days);
        QFETCH(QStringList, entries);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(QStringLiteral("log.123.csv")),
            "0|2026-03-02T07:00:00|Call| in log.123.csv\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("log.2026.069.csv")),
            "0|2026-03-02T07:30:00|Call| in log.2026.069.csv\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("log.csv")),
            "0|2026-03-02T08:00:00|Call| in log.csv\n"));
        settings().setValue(QStringLiteral("Options/LoggingDays"), days);
        LogViewer::LogDir = folder.path();
        LogViewer::CallLogDays.clear();
        paintLogText row;
        row.setMsPerPixel(200);
        row.setRow(0, QStringLiteral("Call Log"), kDayA);
        row.restart();
        QStringList texts;
        for (const LogTextEntry &e : row.entries())
            texts << e.entryText;
        texts.sort();
        QCOMPARE(texts, entries);
        // The year and day name gives its day to the list without being read.
        QCOMPARE(LogViewer::CallLogDays.contains(QDate(2026, 3, 10)), true);
    }

    // Events, hidden and repeated messages, lines of other kinds and without a date.
    void callLogLines()
    {
        QList<LogTextEntry> call, sip;
        QMap<QDate, QString> days;
        QMap<QTime, QString> events;
        CallLogReader callReader(0, kDayA, &call, &days, &events);
        callReader.readData(kLog);
        CallLogReader sipReader(1, kDayA, &sip, &days, &events);
        sipReader.readData(kLog + "0|2026-03-02T11:00:03|SIP| 200 OK\n");

        QStringList callTexts, sipTexts;
        for (const LogTextEntry &e : call)
            callTexts << e.entryText;
        for (const LogTextEntry &e : sip)
            sipTexts << e.entryText;
        QCOMPARE(callTexts,
            QStringList({ QStringLiteral(" Connect : to Studio B"),
                QStringLiteral(" Connected : Studio B") }));
        // The repeated " 200 OK" right after the first is kept once.
        QCOMPARE(sipTexts,
            QStringList({ QStringLiteral(" 180 Ringing"), QStringLiteral(" 200 OK"),
                QStringLiteral(" 486 Busy Here"), QStringLiteral(" 200 OK") }));
        QCOMPARE(events.keys(), QList<QTime>({ QTime(10, 0, 8), QTime(10, 0, 9) }));
        QCOMPARE(events.value(QTime(10, 0, 8)), QStringLiteral(" 180 Ringing"));
        QCOMPARE(events.value(QTime(10, 0, 9)), QStringLiteral(" Connected : Studio B"));
        // Only valid dates reach the day list.
        QCOMPARE(days.keys(), QList<QDate>({ kDayA, kDayB }));
        QCOMPARE(days.value(kDayA), QStringLiteral("2 March 2026"));

        // An existing event at the same second is never replaced.
        QMap<QTime, QString> taken { { QTime(10, 0, 9), QStringLiteral("first") } };
        QList<LogTextEntry> again;
        CallLogReader(0, kDayA, &again, nullptr, &taken).readData(kLog);
        QCOMPARE(taken.value(QTime(10, 0, 9)), QStringLiteral("first"));
    }

    void statisticsLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("granularity");
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("minutes") << QByteArray("\"Time\",\"Delta\"\n10:00,1\n10:01,x\n") << 60000
                                 << QList<qint64>({ 36000000, 36060000 }) << QList<int>({ 1, 0 });
        QTest::newRow("seconds, CRLF, negative")
            << QByteArray("\"Time\",\"Maximum\"\r\n10:00:01,5\r\n10:00:02,-4\r\nno comma\r\n")
            << 1000 << QList<qint64>({ 36001000, 36002000 }) << QList<int>({ 5, 0 });
        QTest::newRow("milliseconds")
            << QByteArray("10:00:00.250,7\n10:00:00.500,99999999999\n") << 0
            << QList<qint64>({ 36000250, 36000500 }) << QList<int>({ 7, 0 });
        QTest::newRow("past midnight")
            << QByteArray("23:59:59,1\n00:00:01,2\n00:00:00,3\n") << 1000
            << QList<qint64>({ 86399000, 86401000, 172800000 }) << QList<int>({ 1, 2, 3 });
        QTest::newRow("bad time is midnight")
            << QByteArray("xx:yy:zz,4\n") << 1000 << QList<qint64>({ 0 }) << QList<int>({ 4 });
    }
    void statisticsLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, granularity);
        QFETCH(QList<qint64>, times);
        QFETCH(QList<int>, values);
        QList<GraphPoint> points;
        QMap<QTime, QString> events;
        StatisticsReader reader(&points, &events, QStringLiteral("Begin"));
        reader.setScaleMax(3);
        reader.startFile();
        reader.readData(file);
        QCOMPARE(reader.granularityMs(), granularity);
        QList<qint64> gotTimes;
        QList<int> gotValues;
        for (const GraphPoint &p : points) {
            gotTimes << p.timeMs;
            gotValues << p.sampleValue;
        }
        QCOMPARE(gotTimes, times);
        QCOMPARE(gotValues, values);
        QCOMPARE(reader.scaleMax(), qMax(3, *std::max_element(values.begin(), values.end())));
    }

    void beginTransmission_data()
    {
        QTest::addColumn<int>("eventOffset");
        QTest::addColumn<bool>("added");
        QTest::newRow("event at that second") << 0 << false;
        QTest::newRow("1 s later") << 1 << false;
        QTest::newRow("2 s later") << 2 << false;
        QTest::newRow("3 s later") << 3 << true;
        QTest::newRow("1 s earlier") << -1 << true;
    }
    void beginTransmission()
    {
        QFETCH(int, eventOffset);
        QFETCH(bool, added);
        QList<GraphPoint> points;
        QMap<QTime, QString> events { { QTime(10, 0, 5).addSecs(eventOffset), "e" } };
        StatisticsReader reader(&points, &events, QStringLiteral("Begin transmission"));
        reader.readData("\"Time\",\"Delta\"\n10:00:05.750,1\n10:00:06.000,1\n");
        QCOMPARE(events.value(QTime(10, 0, 5)) == QStringLiteral("Begin transmission"), added);
        QCOMPARE(events.size(), added ? 2 : 1);
        // A second file adds its own begin; the first sample only.
        reader.startFile();
        reader.readData("10:20:00.000,1\n10:20:01.000,1\n");
        QCOMPARE(events.value(QTime(10, 20, 0)), QStringLiteral("Begin transmission"));
        QVERIFY(!events.contains(QTime(10, 20, 1)));
    }

    void labelsShortened_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("2000 whole") << 0 << 2000 << " Connected : B"
                                    << " Connected : B";
        QTest::newRow("2001 before colon") << 0 << 2001 << " Connected : B"
                                           << " Connected ";
        QTest::newRow("5000 first 8") << 0 << 5000 << " Disconnect now"
                                      << " Disconn";
        QTest::newRow("sip 5000 first word") << 1 << 5000 << " 180 Ringing"
                                             << "180";
        QTest::newRow("sip 5001 two chars") << 1 << 5001 << " 180 Ringing"
                                            << "18";
        QTest::newRow("call 5001 two chars") << 0 << 5001 << " Connected : B"
                                             << " C";
    }
    void labelsShortened()
    {
        QFETCH(int, row);
        QFETCH(int, ms);
        QFETCH(QString, text);
        QFETCH(QString, label);
        paintLogText w;
        w.setRow(row, QStringLiteral("t"), kDayA);
        w.setMsPerPixel(ms);
        QCOMPARE(w.labelText(text), label);
    }

    // Labels at one time step down by a label height less one pixel; the first that would
    // reach the row's height starts at the top again, and the next ones stack below it.
    void labelsStack()
    {
        QTemporaryDir folder;
        QByteArray lines;
        for (int i = 0; i < 6; ++i)
            lines += "0|2026-03-02T10:00:0" + QByteArray::number(i) + "|Call| event "
                + QByteArray::number(i) + "\n";
        lines += "0|2026-03-02T12:00:00|Call| later\n";
        QVERIFY(writeFile(folder.filePath(QStringLiteral("log.csv")), lines));
        LogViewer::LogDir = folder.path();
        paintLogText row;
        row.setRow(0, QStringLiteral("Call Log"), kDayA);
        row.setMsPerPixel(2000);
        row.restart();
        QCOMPARE(row.entries().size(), 7);
        const QFontMetrics fm(row.font());
        const int lh = fm.boundingRect(QStringLiteral("event 0")).height();
        row.resize(2000, 3 * lh);
        const QList<QRect> boxes = row.labelBoxes(fm);
        const QList<int> tops { 0, lh - 1, 2 * (lh - 1), 0, lh - 1, 2 * (lh - 1), 0 };
        QCOMPARE(boxes.size(), tops.size());
        for (int i = 0; i < tops.size(); ++i)
            QCOMPARE(boxes.at(i).top(), tops.at(i));
        QCOMPARE(boxes.at(6).left(), 12 * 3600 / 2);
        // At 5001 ms per pixel the labels are two characters wide and still stack.
        row.setMsPerPixel(5001);
        QCOMPARE(row.labelBoxes(fm).at(1).top(), lh - 1);
        QCOMPARE(row.labelBoxes(fm).at(1).width(), fm.boundingRect(QStringLiteral(" e")).width());
    }

    void gridSteps()
    {
        const QList<QPair<int, int>> table { { 200, 60000 }, { 1000, 60000 }, { 2000, 300000 },
            { 5000, 600000 }, { 10000, 600000 }, { 30000, 1800000 }, { 60000, 3600000 } };
        paintLogText w;
        for (const auto &row : table) {
            w.setMsPerPixel(row.first);
            QCOMPARE(w.gridCourseMS(), row.second);
        }
    }

    // The form, the cursor, the day and event lists, the rows and their order.
    void windowOnTheFixtureDay()
    {
        auto v = makeViewer();
        Ui::LogViewer *f = v->form();
        QCOMPARE(v->windowTitle(), QStringLiteral("Log Analyzer"));
        QCOMPARE(f->logfilelocation->text(), logFolder);
        QVERIFY(f->logfilelocation->isReadOnly());
        QCOMPARE(f->calendarWidget->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(f->timeEdit->displayFormat(), QStringLiteral("HH:mm:ss"));
        for (QToolButton *b : { f->zoomIn, f->Previous, f->Next, f->zoomOut })
            QCOMPARE(b->size(), QSize(50, 50));
        QCOMPARE(f->zoomIn->iconSize(), QSize(32, 32));
        QVERIFY(v->windowFlags() & Qt::WindowMaximizeButtonHint);

        const QCursor &c = LogViewer::trackCursor();
        QCOMPARE(c.hotSpot(), QPoint(6, 6));
        const QImage bits = c.bitmap().toImage().convertToFormat(QImage::Format_Mono);
        QCOMPARE(bits.size(), QSize(24, 24));
        const QRgb set = QColor(Qt::black).rgb();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                QCOMPARE(bits.pixel(x, y) == set, y <= 5 && x >= y && x <= 10 - y);
        QVERIFY(c.mask().toImage().convertToFormat(QImage::Format_Mono).pixelIndex(5, 0) == 0);

        // Today has no data: the last earlier day with data is shown, at its last event.
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QCOMPARE(v->date(), kDayB);
        QCOMPARE(f->calendarWidget->selectedDate(), kDayB);
        QCOMPARE(comboTexts(f->comboDays),
            QStringList({ QStringLiteral("2 March 2026"), QStringLiteral("4 March 2026") }));
        QCOMPARE(f->comboDays->currentText(), QStringLiteral("4 March 2026"));
        QCOMPARE(comboTexts(f->comboEvents),
            QStringList({ QStringLiteral("09:00:00 -  Connected : Studio C"),
                QStringLiteral("23:50:00 - Begin transmission") }));
        QCOMPARE(f->timeEdit->time(), QTime(23, 50, 0));
        QCOMPARE(v->rowIds(), QList<int>({ 0, 1, 7, 8, 9, 14, 15, 1000 }));
        QCOMPARE(f->logTable->verticalHeaderItem(0)->text(), QStringLiteral("Call Log   "));
        QCOMPARE(f->logTable->verticalHeaderItem(7)->text(), QStringLiteral("4 March 2026   "));
        QCOMPARE(f->logTable->rowHeight(7), 30);
        // The buffer status of 4 March runs past midnight: the day is wider than 24 hours.
        QCOMPARE(LogViewer::g_maxMS, qint64(86420000));
        QCOMPARE(f->logTable->columnWidth(0), 86420000 / 200);

        // Choosing the day without data shows the day before it at its last event.
        f->calendarWidget->setSelectedDate(kGap);
        QCOMPARE(v->date(), kDayA);
        QCOMPARE(f->calendarWidget->selectedDate(), kDayA);
        QCOMPARE(comboTexts(f->comboEvents),
            QStringList({ QStringLiteral("10:00:00 - Begin transmission"),
                QStringLiteral("10:00:08 -  180 Ringing"),
                QStringLiteral("10:00:09 -  Connected : Studio B") }));
        QCOMPARE(f->timeEdit->time(), QTime(10, 0, 9));
        QCOMPARE(f->comboEvents->currentIndex(), 2);
        // The width is back to one day after the reload.
        QCOMPARE(f->logTable->columnWidth(0), 432000);

        // Next from the last event goes to the next day's first event; Previous from the
        // first event back to this day's last one.
        f->Next->click();
        QCOMPARE(v->date(), kDayB);
        QCOMPARE(f->timeEdit->time(), QTime(9, 0, 0));
        QCOMPARE(f->comboEvents->currentIndex(), 0);
        f->Next->click();
        QCOMPARE(f->timeEdit->time(), QTime(23, 50, 0));
        f->Next->click(); // the last event of the last day
        QCOMPARE(v->date(), kDayB);
        QCOMPARE(f->timeEdit->time(), QTime(23, 50, 0));
        f->Previous->click();
        f->Previous->click();
        QCOMPARE(v->date(), kDayA);
        QCOMPARE(f->timeEdit->time(), QTime(10, 0, 9));
        f->Previous->click();
        f->Previous->click();
        QCOMPARE(f->timeEdit->time(), QTime(10, 0, 0));
        f->Previous->click(); // the first event of the first day
        QCOMPARE(v->date(), kDayA);
        QCOMPARE(f->timeEdit->time(), QTime(10, 0, 0));

        // Unchecking a box removes its row; the others share the height, the axis stays last.
        f->checkSIP->setChecked(false);
        emit f->checkSIP->released();
        f->checkBuffer->setChecked(false);
        emit f->checkBuffer->released();
        QCOMPARE(v->rowIds(), QList<int>({ 0, 7, 8, 9, 15, 1000 }));
        QCOMPARE(f->logTable->rowHeight(5), 30);
        QVERIFY(qAbs(f->logTable->rowHeight(0) - f->logTable->rowHeight(4)) <= 1);
        int sum = 0;
        for (int r = 0; r < 6; ++r)
            sum += f->logTable->rowHeight(r);
        QCOMPARE(sum, f->logTable->viewport()->height());
        f->checkSIP->setChecked(true);
        emit f->checkSIP->released();
        QCOMPARE(v->rowIds(), QList<int>({ 0, 1, 7, 8, 9, 15, 1000 }));

        // Closing only asks the owner to hide the window.
        QSignalSpy hide(v.get(), &LogViewer::hideme);
        v->close();
        QCOMPARE(hide.count(), 1);
    }

    void zoomKeepsTheLeftEdge()
    {
        auto v = makeViewer();
        Ui::LogViewer *f = v->form();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        f->calendarWidget->setSelectedDate(kDayA);
        QCOMPARE(v->zoom(), 7);
        QCOMPARE(f->logTable->columnWidth(0), 432000);
        f->zoomIn->click();
        QCOMPARE(v->zoom(), 7);
        f->timeEdit->setTime(QTime(10, 0, 0));
        QCOMPARE(f->logTable->horizontalScrollBar()->value(), 36000000 / 200);
        for (int level = 6; level >= 0; --level) {
            f->zoomOut->click();
            QCOMPARE(v->zoom(), level);
            QCOMPARE(f->logTable->columnWidth(0), int(86400000 / v->msPerPixel()));
        }
        QCOMPARE(f->logTable->columnWidth(0), 1440);
        f->zoomOut->click();
        QCOMPARE(v->zoom(), 0);
        QCOMPARE(f->timeEdit->time(), QTime(10, 0, 0));
        QCOMPARE(f->logTable->horizontalScrollBar()->value(), 600);
        QCOMPARE(paintLogGraph::viewStartX, qint64(36000000));
        f->zoomIn->click();
        f->zoomIn->click();
        QCOMPARE(f->timeEdit->time(), QTime(10, 0, 0));
        QCOMPARE(f->logTable->horizontalScrollBar()->value(), 3600);
    }

    void settingsWrittenAtDestruction()
    {
        settings().setValue(QStringLiteral("LogViewer/Zoomlevel"), 12);
        settings().setValue(QStringLiteral("LogViewer/showPeak"), false);
        {
            auto v = makeViewer();
            QCOMPARE(v->zoom(), 7); // clamped
            QVERIFY(!v->form()->checkPeak->isChecked());
            v->show();
            QVERIFY(QTest::qWaitForWindowExposed(v.get()));
            QVERIFY(!v->rowIds().contains(15));
            v->form()->zoomOut->click();
            v->form()->checkDropped->setChecked(false);
            v->setGeometry(QRect(40, 50, 800, 500));
            v->hide();
            QVERIFY(!settings().contains(QStringLiteral("Geometry/LogViewer")));
        }
        QCOMPARE(settings().value(QStringLiteral("LogViewer/Zoomlevel")).toInt(), 6);
        QCOMPARE(settings().value(QStringLiteral("LogViewer/showDropped")).toBool(), false);
        QCOMPARE(settings().value(QStringLiteral("LogViewer/showPeak")).toBool(), false);
        QCOMPARE(settings().value(QStringLiteral("LogViewer/showCallLog")).toBool(), true);
        QCOMPARE(settings().value(QStringLiteral("Geometry/LogViewer")).toRect().size(),
            QSize(800, 500));

        settings().setValue(QStringLiteral("LogViewer/Zoomlevel"), -3);
        settings().remove(QStringLiteral("Geometry/LogViewer"));
        {
            auto v = makeViewer();
            QCOMPARE(v->zoom(), 0);
            v->showMaximized();
            QTRY_VERIFY(v->windowState() == Qt::WindowMaximized);
        }
        QVERIFY(!settings().contains(QStringLiteral("Geometry/LogViewer")));
    }

    // The single-shot timer: 5 s when switched on, then 10 × ms per pixel while today shows.
    void automaticUpdating()
    {
        QTemporaryDir folder;
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("log.csv")), kLog));
        QVERIFY(
            writeFile(folder.filePath(QStringLiteral("ZUD/%1-000001-Peak-jitter.csv").arg(today)),
                "\"Time\",\"Maximum\"\n00:00:01,3\n"));
        QVERIFY(makeFixture(folder.path()));
        auto v = makeViewer();
        Ui::LogViewer *f = v->form();
        v->setLogDir(folder.path());
        v->setAutoUpdate(true); // hidden: nothing
        QVERIFY(!v->updateTimer());
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QCOMPARE(v->date(), QDate::currentDate());
        v->setAutoUpdate(true);
        QVERIFY(v->updateTimer());
        QVERIFY(v->updateTimer()->isSingleShot());
        QVERIFY(v->updateTimer()->isActive());
        QCOMPARE(v->updateTimer()->interval(), 5000);
        v->ReloadView();
        QCOMPARE(v->updateTimer()->interval(), 2000);
        // Following now: the current time lies inside the visible span.
        const int start = f->timeEdit->time().msecsSinceStartOfDay();
        const int span = f->logTable->viewport()->width() * 200;
        const int now = QTime::currentTime().msecsSinceStartOfDay();
        QVERIFY(now >= start - 1000 && now <= start + span + 1000);
        f->zoomOut->click();
        QCOMPARE(v->updateTimer()->interval(), 5000);
        f->calendarWidget->setSelectedDate(kDayA);
        QVERIFY(!v->updateTimer()->isActive());
        f->calendarWidget->setSelectedDate(QDate::currentDate());
        QVERIFY(v->updateTimer()->isActive());
        QCOMPARE(v->updateTimer()->interval(), 5000);
        v->setAutoUpdate(false);
        QVERIFY(!v->updateTimer());
    }

    void noDataBoxes()
    {
        QTemporaryDir empty;
        auto v = makeViewer();
        QString text;
        closeNextBox(&text);
        v->setLogDir(empty.path());
        QVERIFY(text.startsWith(QStringLiteral("No Call Log data available")));
        QVERIFY(writeFile(empty.filePath(QStringLiteral("log.csv")), kLog));
        text.clear();
        closeNextBox(&text);
        v->setLogDir(logFolder);
        v->setLogDir(empty.path());
        QVERIFY(text.startsWith(QStringLiteral("No ZUD data available")));
        // Unchanged folder and count: no box again.
        text.clear();
        v->setLogDir(empty.path());
        QVERIFY(text.isEmpty());
        v->setLogDir(logFolder);
    }

    // Colours of the curve: counting statistics above 30 per minute or above 1 per second
    // in red, level statistics in their band of the range.
    void graphColours_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QColor>>("colours");
        QTest::addColumn<int>("top");
        const QColor curve(0x01, 0x9f, 0xc9);
        QTest::newRow("minutes") << 7 << QByteArray("\"Time\",\"Delta\"\n01:00,31\n02:00,30\n")
                                 << QList<QColor>({ Qt::red, curve }) << 31;
        QTest::newRow("seconds") << 8 << QByteArray("\"Time\",\"Delta\"\n01:00:00,2\n02:00:00,1\n")
                                 << QList<QColor>({ Qt::red, curve }) << 2;
        QTest::newRow("level bands")
            << 14 << QByteArray("\"Time\",\"Maximum\"\n01:00:00,101\n02:00:00,51\n03:00:00,50\n")
            << QList<QColor>({ Qt::red, QColor(255, 148, 0), Qt::darkGreen }) << 101;
        QTest::newRow("level under its range")
            << 15 << QByteArray("\"Time\",\"Maximum\"\n01:00:00,20\n")
            << QList<QColor>({ Qt::darkGreen }) << 100;
    }
    void graphColours()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, file);
        QFETCH(QList<QColor>, colours);
        QFETCH(int, top);
        QTemporaryDir folder;
        const QString name = tk::logfiles::statisticsFilePattern(kDayA, id).replace(
            QLatin1Char('*'), QStringLiteral("010000"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("ZUD/") + name), file));
        LogViewer::LogDir = folder.path();
        paintLogGraph::viewStartX = 0;
        paintLogGraph g;
        g.resize(4 * 3600000 / 60000, 60);
        g.init(id, QStringLiteral("translated title"), kDayA, 60000, true);
        QCOMPARE(g.points().size(), colours.size());
        const QImage img = g.grab().toImage();
        for (int i = 0; i < colours.size(); ++i) {
            const int x = int(g.points().at(i).timeMs / 60000);
            QVERIFY2(colourColumns(img, colours.at(i), x, x) == 1, qPrintable(QString::number(i)));
        }
        QCOMPARE(g.scaleTop(), top);
    }

    // "Sum=" of a stretch is drawn at its left edge after a gap of more than 5 px and
    // at the bottom after the last point; the tool tip shows the larger neighbour.
    void figuresAndToolTip()
    {
        QTemporaryDir folder;
        QVERIFY(
            writeFile(folder.filePath(QStringLiteral("ZUD/20260302-000000-Dropped-packets.csv")),
                "\"Time\",\"Delta\"\n00:10:00,1\n00:10:01,1\n01:00:00,4\n01:00:01,9\n"));
        LogViewer::LogDir = folder.path();
        paintLogGraph::viewStartX = 0;
        paintLogGraph g;
        g.resize(400, 80);
        g.init(7, QStringLiteral("t"), kDayA, 1000, true);
        QCOMPARE(g.points().size(), 4);
        QCOMPARE(g.toolTipAt(3600), QStringLiteral("9"));
        QCOMPARE(g.toolTipAt(700), QStringLiteral("4"));
        QCOMPARE(g.toolTipAt(599), QString());
        QCOMPARE(g.toolTipAt(3602), QString());

        // At 10 s per pixel two stretches at x 60 and 360: "Sum=2" in the curve colour right
        // of the first, at the top, and "Sum=13" in red after the last point.
        g.init(7, QStringLiteral("t"), kDayA, 10000, false);
        const QImage img = g.grab().toImage();
        QVERIFY(colourColumns(img, Qt::red, 361, 399, -1, true) > 5);
        QVERIFY(colourColumns(img, QColor(0x01, 0x9f, 0xc9), 62, 300, 30, true) > 5);
        // Close samples form one stretch: no figure between them.
        QVERIFY(
            writeFile(folder.filePath(QStringLiteral("ZUD/20260302-000000-Dropped-packets.csv")),
                "\"Time\",\"Delta\"\n00:10:00,1\n00:10:30,1\n00:11:00,1\n"));
        g.init(7, QStringLiteral("t"), kDayA, 10000, true);
        const QImage one = g.grab().toImage();
        QCOMPARE(colourColumns(one, QColor(0x01, 0x9f, 0xc9), 68, 399, 30, true), 0);
        QVERIFY(colourColumns(one, QColor(0x01, 0x9f, 0xc9), 67, 120, -1, true) > 5);
    }
};

// The day labels follow the system locale: the test fixes it before Qt reads it.
int main(int argc, char **argv)
{
    qputenv("LC_ALL", "en_GB.UTF-8");
    QApplication app(argc, argv);
    TstLogViewer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_logviewer.moc"
