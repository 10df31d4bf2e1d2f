// The log file of a day for each number of days kept, and the time to the next choice.
#include <QtTest>

#include "foundation/log/logfilename.h"

// Checks two date calculations of the log against fixed tables: which file name a day gets for a
// number of days kept, and how many milliseconds remain until the name must be chosen again. Dates
// and times are passed in, so the results do not depend on the clock.
class TstLogFileName : public QObject
{
    Q_OBJECT

private slots:
    void fileForDay_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("file");
        const QDate feb3(2026, 2, 3); // a Tuesday, day 34 of the year
        const QDate dec31(2024, 12, 31); // day 366 of a leap year, a Tuesday
        QTest::newRow("none") << 0 << feb3 << "/logs/log.csv";
        QTest::newRow("below none") << -3 << feb3 << "/logs/log.csv";
        QTest::newRow("one") << 1 << feb3 << "/logs/log.csv";
        // The day of the year counts: 34 % 2 = 0, while the day of the month would give 3 % 2 = 1.
        QTest::newRow("two: day modulo 2") << 2 << feb3 << "/logs/log.0.csv";
        QTest::newRow("weekday") << 3 << feb3 << "/logs/log.2.csv";
        QTest::newRow("day of the month") << 4 << feb3 << "/logs/log.03.csv";
        QTest::newRow("day of the year") << 5 << feb3 << "/logs/log.034.csv";
        QTest::newRow("dated") << 6 << feb3 << "/logs/log.2026.034.csv";
        QTest::newRow("seven: day modulo 7") << 7 << feb3 << "/logs/log.6.csv";
        // 366 % 30 = 6, as 12 * 30 = 360.
        QTest::newRow("thirty") << 30 << dec31 << "/logs/log.6.csv";
        QTest::newRow("leap day of the year") << 5 << dec31 << "/logs/log.366.csv";
    }
    void fileForDay()
    {
        QFETCH(int, days);
        QFETCH(QDate, day);
        QFETCH(QString, file);
        QCOMPARE(tk::logFileForDay(QStringLiteral("/logs"), days, day), file);
        // A trailing slash on the directory must not be doubled.
        QCOMPARE(tk::logFileForDay(QStringLiteral("/logs/"), days, day), file);
    }

    void nextChoice_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("ms");
        QTest::newRow("midnight") << QTime(0, 0) << 86401000;
        QTest::newRow("noon") << QTime(12, 0) << 86401000 - 43200000;
        // One millisecond to midnight plus a margin of 1000, which puts the next choice inside the
        // new day.
        QTest::newRow("last millisecond") << QTime(23, 59, 59, 999) << 1001;
        QTest::newRow("invalid") << QTime() << 86401000;
    }
    void nextChoice()
    {
        QFETCH(QTime, now);
        QFETCH(int, ms);
        QCOMPARE(tk::msUntilNextLogDay(now), ms);
    }
};

QTEST_GUILESS_MAIN(TstLogFileName)
#include "tst_logfilename.moc"
