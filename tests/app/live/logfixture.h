// The log folder of the log analyser's tests and screenshots: a call log of two days (calls,
// SIP answers, hidden lines, a line without a date) and statistics files in minute, second and
// millisecond form, one running past midnight and one whose name holds no date.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace logfixture {

inline bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// The call log of the fixture: two days with calls, a line without a date, hidden lines.
inline const QByteArray kLog = "0|Log|Log| TeskStudio log opened\n"
                               "0|2026-03-02T10:00:00|Call| Connect : to Studio B\n"
                               "0|2026-03-02T10:00:05|SIP| 180 Ringing\n"
                               "0|2026-03-02T10:00:08|SIP| 200 OK\n"
                               "0|2026-03-02T10:00:09|Call| Connected : Studio B\n"
                               "0|2026-03-02T10:00:09|Lib| Connected engine line\n"
                               "0|2026-03-02T10:30:00|Call| UDP port 5004 open\n"
                               "0|2026-03-02T10:30:01|Call| waiting...\n"
                               "0|2026-03-02T11:00:00|SIP| 486 Busy Here\n"
                               "0|2026-03-02T11:00:02|SIP| 200 OK\n"
                               "0|not a date|Call| Connected : nowhere\n"
                               "0|2026-03-04T09:00:00|Call| Connected : Studio C\n";

// The fixture folder: log.csv and the statistics files in minute, second and millisecond
// form, one running past midnight and one whose name holds no date.
inline bool makeFixture(const QString &folder)
{
    const QString zud = folder + QStringLiteral("/ZUD/");
    return writeFile(folder + QStringLiteral("/log.csv"), kLog)
        && writeFile(zud + QStringLiteral("20260302-100000-Dropped-packets.csv"),
            "\"Time\",\"Delta\"\n10:00,0\n10:01,31\n10:02,30\n")
        && writeFile(zud + QStringLiteral("20260302-100008-Sequence-errors.csv"),
            "\"Time\",\"Delta\"\n10:00:08,0\n10:00:09,2\n")
        && writeFile(zud + QStringLiteral("20260302-100007-Buffer-underrun-errors.csv"),
            "\"Time\",\"Delta\"\n10:00:07.250,1\n10:00:07.500,0\n")
        && writeFile(zud + QStringLiteral("20260304-235000-Buffer-status.csv"),
            "\"Time\",\"Maximum\"\n23:50:00,10\n23:59:59,20\n00:00:20,5\n")
        && writeFile(zud + QStringLiteral("notadate-x-Dropped-packets.csv"),
            "\"Time\",\"Delta\"\n12:00,3\n");
}

} // namespace logfixture
