/*
 * Maps a date to a log file name and a time to the wait until the next name is due; both results
 * depend on the arguments alone, so the caller supplies the clock.
 */
#include "foundation/log/logfilename.h"

namespace tk {

namespace {
    constexpr int kDayAndASecondMs = 86401000;
}

QString logFileForDay(const QString &folder, int days, const QDate &day)
{
    QString name;
    if (days <= 1) {
        name = QStringLiteral("log.csv");
    } else if (days == 3) {
        name = QStringLiteral("log.%1.csv").arg(day.dayOfWeek());
    } else if (days == 4) {
        name = QStringLiteral("log.%1.csv").arg(day.day(), 2, 10, QLatin1Char('0'));
    } else if (days == 5) {
        name = QStringLiteral("log.%1.csv").arg(day.dayOfYear(), 3, 10, QLatin1Char('0'));
    } else if (days == 6) {
        name = QStringLiteral("log.%1.%2.csv")
                   .arg(day.year())
                   .arg(day.dayOfYear(), 3, 10, QLatin1Char('0'));
    } else {
        // Day 10 of the year with days 7 gives 10 % 7 = 3, so "log.3.csv".
        name = QStringLiteral("log.%1.csv").arg(day.dayOfYear() % days);
    }
    QString base = folder;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + name;
}

int msUntilNextLogDay(const QTime &now)
{
    if (!now.isValid())
        return kDayAndASecondMs;
    // At 23:59:59.000 this is 86401000 - 86399000 = 2000 ms.
    return kDayAndASecondMs - now.msecsSinceStartOfDay();
}

} // namespace tk
