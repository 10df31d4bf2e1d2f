// Readers of the files the log analyser shows: the call-log lines of the "log.csv" family
// ("clock|date-time|kind| text") and the statistics files of the "ZUD" folder ("time,value"),
// with the rules that tell which file holds which day. Headless; the row widgets of the
// analyser and the statistics window's writer share the names made here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

namespace tk::logfiles {

// Milliseconds of one day.
inline constexpr qint64 kDayMs = 86400000;

// One message of a text row.
struct LogTextEntry
{
    QString entryText;
    qint64 timeMs = 0;
};

// One sample of a graph row; after midnight timeMs carries kDayMs more per day passed.
struct GraphPoint
{
    int sampleValue = 0;
    qint64 timeMs = 0;
};

// The label of a day in the day list: the system locale's "d MMMM yyyy".
QString dayLabel(const QDate &day);

// The untranslated title of statistic id (7, 8, 9, 14, 15); empty for other ids.
QString statisticsTitle(int id);
// The part of a statistics file name that names the statistic: the untranslated title with
// every blank replaced by "-" ("Dropped-packets"). The statistics window names its files
// "<yyyyMMdd-hhmmss>-<key>.csv" with it, so a change of language keeps earlier files found.
QString statisticsFileKey(int id);
// The name filter of a statistic's files of one day: "yyyyMMdd-*-<key>.csv".
QString statisticsFilePattern(const QDate &day, int id);
// The day in a statistics file name ("yyyyMMdd-..."); null when the name has none.
QDate statisticsFileDay(const QString &fileName);

// The name filter of the call-log file of day as "Options/LoggingDays" = loggingDays names it;
// "log*.csv" for the settings whose files hold several days.
QString callLogPattern(int loggingDays, const QDate &day);
// Whether a file found for day is read. A day-of-year name ("log.ddd.csv") is one only when
// the setting in force writes such names (5); a year and day name ("log.yyyy.ddd.csv") of
// another day is not read, its day goes into days instead.
bool callLogFileWanted(
    const QString &fileName, int loggingDays, const QDate &day, QMap<QDate, QString> *days);

// Reads the lines of call-log files for one row (0 "Call" lines, 1 "SIP" lines) and day.
class CallLogReader
{
public:
    CallLogReader(int rowId, const QDate &day, QList<LogTextEntry> *entries,
        QMap<QDate, QString> *days, QMap<QTime, QString> *events);

    // A new file: no previous message.
    void startFile() { m_previous.clear(); }
    // One line, with or without its line end. Every valid date of the row's lines goes into
    // the day list; lines of the day become entries, some of them events.
    void readLine(const QString &line);
    // A whole file's bytes, UTF-8, line by line.
    void readData(const QByteArray &data);
    // One line as UTF-8 bytes, with or without its line end.
    void readBytes(QByteArrayView line);

private:
    int m_rowId;
    QDate m_day;
    QList<LogTextEntry> *m_entries;
    QMap<QDate, QString> *m_days;
    QMap<QTime, QString> *m_events;
    QString m_previous;
    // The date part of the last stamp read and its date, so that lines of days already
    // listed are passed over without reading their whole stamp.
    QByteArray m_lastDateText;
    QDate m_lastDate;
    QByteArray m_kind;
};

// Reads the statistics files of one statistic and day, one curve across the files.
class StatisticsReader
{
public:
    // beginText is the event put at the first sample of each file ("Begin transmission").
    StatisticsReader(QList<GraphPoint> *points, QMap<QTime, QString> *events, QString beginText);

    // A new file: its first data line sets the time resolution and may add an event.
    void startFile() { m_firstLine = true; }
    void readLine(const QString &line);
    void readData(const QByteArray &data);
    void readBytes(QByteArrayView line);

    // The largest value read so far, at least the start value.
    int scaleMax() const { return m_scaleMax; }
    void setScaleMax(int v) { m_scaleMax = v; }
    // 60000 (minutes), 1000 (seconds) or 0 (milliseconds), of the last file's time stamps.
    int granularityMs() const { return m_granularityMs; }

private:
    QList<GraphPoint> *m_points;
    QMap<QTime, QString> *m_events;
    QString m_beginText;
    bool m_firstLine = true;
    int m_granularityMs = 0;
    int m_scaleMax = 0;
    qint64 m_dayOffset = 0;
    QString m_timeFormat;
};

// The time format of the statistics time stamps for a resolution.
QString statisticsTimeFormat(int granularityMs);

} // namespace tk::logfiles
