// The log file of a day: which file the trace log writes to, for the number of days of logs
// the user keeps, and when that choice is made again.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace tk {

// The file for day in folder, for the days setting D:
//   D up to 1                 "log.csv"
//   D = 3                     "log.<day of the week 1-7>.csv"
//   D = 4                     "log.<day of the month, two digits>.csv"
//   D = 5                     "log.<day of the year, three digits>.csv"
//   D = 6                     "log.<year>.<day of the year, three digits>.csv"
//   D = 2 and D from 7 on     "log.<day of the year modulo D>.csv"
// folder and name are joined by one "/".
QString logFileForDay(const QString &folder, int days, const QDate &day);

// The milliseconds from now to one second after the next local midnight, when the choice is
// made again: 86,401,000 minus the milliseconds since midnight; 86,401,000 for an invalid time.
int msUntilNextLogDay(const QTime &now);

} // namespace tk
