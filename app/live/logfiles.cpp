/*
 * Builds the names of statistics and call log files and turns their lines back into graph points,
 * log entries, days and event marks. Both readers take data through readData or single lines
 * through readLine, and all of it ends in readBytes. Results go into containers of the caller; a
 * null pointer drops that kind of result. The readers remember the previous line, date or day
 * offset, so lines must arrive in file order.
 */
#include "app/live/logfiles.h"

#include <QDateTime>
#include <QLocale>
#include <utility>

namespace tk::logfiles {

namespace {

    // Padded with zeros to three digits: 5 March 2024 is day 65 and gives "065".
    QString dayOfYear3(const QDate &day)
    {
        return QStringLiteral("%1").arg(day.dayOfYear(), 3, 10, QLatin1Char('0'));
    }

    void chopLineEnd(QString &text)
    {
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
    }

    // Hands over views into data without copying, so a reader must copy what it wants to keep. A
    // last line without '\n' is still delivered, and nothing is carried over to the next call, so
    // data has to hold whole lines. A '\r' stays on the line for the reader to strip.
    template <typename Reader> void readLines(Reader &reader, const QByteArray &data)
    {
        qsizetype start = 0;
        while (start < data.size()) {
            qsizetype end = data.indexOf('\n', start);
            if (end < 0)
                end = data.size();
            reader.readBytes(QByteArrayView(data.constData() + start, end - start));
            start = end + 1;
        }
    }

    QByteArrayView withoutLineEnd(QByteArrayView line)
    {
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return line;
    }

    // Two digits at text[at] below limit, else -1.
    int twoDigits(QByteArrayView text, qsizetype at, int limit)
    {
        // Reads two characters without checking the length; readStamp has done that before
        // calling.
        const char a = text[at], b = text[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return -1;
        const int v = (a - '0') * 10 + (b - '0');
        return v < limit ? v : -1;
    }

    // A time stamp in exactly the shape of format ("hh:mm", "hh:mm:ss", "hh:mm:ss.zzz") read
    // directly; any other text as QTime::fromString reads it.
    QTime readStamp(QByteArrayView stamp, const QString &format)
    {
        const qsizetype n = stamp.size();
        // The length is tested first, so the separators at 2, 5 and 8 are looked up only where
        // they exist. "23:59:07.250" passes with n = 12 and gives 23, 59, 7 and 250.
        if (n == format.size() && (n == 5 || n == 8 || n == 12) && stamp[2] == ':'
            && (n == 5 || stamp[5] == ':') && (n != 12 || stamp[8] == '.')) {
            const int h = twoDigits(stamp, 0, 24), m = twoDigits(stamp, 3, 60);
            const int sec = n >= 8 ? twoDigits(stamp, 6, 60) : 0;
            int ms = 0;
            bool digits = true;
            if (n == 12) {
                for (qsizetype i = 9; i < 12; ++i) {
                    digits = digits && stamp[i] >= '0' && stamp[i] <= '9';
                    // A character that is no digit spoils the sum, but digits is false by then and
                    // the result is not used.
                    ms = ms * 10 + (stamp[i] - '0');
                }
            }
            if (h >= 0 && m >= 0 && sec >= 0 && digits)
                return QTime(h, m, sec, ms);
        }
        return QTime::fromString(QString::fromUtf8(stamp), format);
    }

} // namespace

// The label is for display in the system's language; the maps are keyed by the date itself.
QString dayLabel(const QDate &day)
{
    return QLocale::system().toString(day, QStringLiteral("d MMMM yyyy"));
}

// Has the five ids shown as graphs in the info table. The titles stay untranslated because the
// file keys are made from them.
QString statisticsTitle(int id)
{
    switch (id) {
    case 7:
        return QStringLiteral("Dropped packets");
    case 8:
        return QStringLiteral("Sequence errors");
    case 9:
        return QStringLiteral("Buffer underrun errors");
    case 14:
        return QStringLiteral("Buffer status");
    case 15:
        return QStringLiteral("Peak jitter");
    default:
        return QString();
    }
}

QString statisticsFileKey(int id)
{
    return statisticsTitle(id).replace(QLatin1Char(' '), QLatin1Char('-'));
}

// For 5 March 2024 and id 7 this is "20240305-*-Dropped-packets.csv"; statisticsFileDay reads the
// day back from the part before the first hyphen.
QString statisticsFilePattern(const QDate &day, int id)
{
    return QStringLiteral("%1-*-%2.csv")
        .arg(day.toString(QStringLiteral("yyyyMMdd")), statisticsFileKey(id));
}

QDate statisticsFileDay(const QString &fileName)
{
    const QString first = fileName.section(QLatin1Char('-'), 0, 0);
    // Any other length cannot be yyyyMMdd, and the invalid date tells the caller so.
    if (first.size() != 8)
        return QDate();
    return QDate::fromString(first, QStringLiteral("yyyyMMdd"));
}

// For Tuesday 5 March 2024, day 65 of the year, the settings 2 to 6 give log.1.csv, log.2.csv,
// log.05.csv, log.065.csv and log.2024.065.csv. Larger settings give a wildcard, so several files
// can match and the lines have to be sorted by date.
QString callLogPattern(int loggingDays, const QDate &day)
{
    switch (loggingDays) {
    case 2:
        return QStringLiteral("log.%1.csv").arg(day.dayOfYear() % 2);
    case 3:
        return QStringLiteral("log.%1.csv").arg(day.dayOfWeek());
    case 4:
        return QStringLiteral("log.%1.csv").arg(day.day(), 2, 10, QLatin1Char('0'));
    case 5:
        return QStringLiteral("log.%1.csv").arg(dayOfYear3(day));
    case 6:
        return QStringLiteral("log.%1.%2.csv").arg(day.year()).arg(dayOfYear3(day));
    default:
        if (loggingDays <= 1)
            return QStringLiteral("log.csv");
        // Day of the year modulo the setting: each file holds several days.
        return QStringLiteral("log*.csv");
    }
}

// Decides from the name alone whether a file may hold lines of the day. A file named for another
// day is turned down, but its day is still entered in days without opening it.
bool callLogFileWanted(
    const QString &fileName, int loggingDays, const QDate &day, QMap<QDate, QString> *days)
{
    const QStringList parts = fileName.split(QLatin1Char('.'));
    if (parts.size() == 4) {
        const QDate year = QDate::fromString(parts.at(1), QStringLiteral("yyyy"));
        bool ok = false;
        int n = parts.at(2).toInt(&ok, 10);
        if (!ok)
            n = 0;
        // "log.2024.065.csv" reads as 1 January 2024 plus 64 days, 5 March 2024.
        const QDate fileDay = year.isValid() ? year.addDays(n - 1) : QDate();
        if (fileDay.isValid() && fileDay != day) {
            if (days && !days->contains(fileDay))
                days->insert(fileDay, dayLabel(fileDay));
            return false;
        }
        return true;
    }
    // Only this setting writes three-digit day-of-year names; with others a three-character
    // middle part is a day of the year modulo the setting or a day of the week or month.
    if (loggingDays == 5 && parts.size() == 3 && parts.at(1).size() == 3)
        return fileName == QStringLiteral("log.%1.csv").arg(dayOfYear3(day));
    // Such names do not settle the day, so the file is read and CallLogReader picks the lines by
    // date.
    return true;
}

// Row 0 takes the lines whose kind contains "Call", row 1 those with "SIP", and any other row
// takes none. The pointers are kept but not owned, so the containers must outlive the reader.
CallLogReader::CallLogReader(int rowId, const QDate &day, QList<LogTextEntry> *entries,
    QMap<QDate, QString> *days, QMap<QTime, QString> *events)
    : m_rowId(rowId)
    , m_day(day)
    , m_entries(entries)
    , m_days(days)
    , m_events(events)
{ }

void CallLogReader::readLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    readBytes(bytes);
}

// Tests run from cheap to costly: separators, kind, date text, and then the parsed stamp. The day
// is listed before the message is looked at, so a day appears even if all its messages are
// filtered out.
void CallLogReader::readBytes(QByteArrayView line)
{
    // Fields separated by "|": 0 a number, 1 the date and time, 2 the kind, 3 the message.
    const qsizetype bar1 = line.indexOf('|');
    if (bar1 < 0)
        return;
    const qsizetype bar2 = line.indexOf('|', bar1 + 1);
    if (bar2 < 0)
        return;
    const qsizetype bar3 = line.indexOf('|', bar2 + 1);
    if (bar3 < 0)
        return;
    const QByteArrayView kind = line.sliced(bar2 + 1, bar3 - bar2 - 1);
    const bool mine = (m_rowId == 0 && kind.contains(QByteArrayView("Call")))
        || (m_rowId == 1 && kind.contains(QByteArrayView("SIP")));
    if (!mine)
        return;
    const QByteArrayView stampText = line.sliced(bar1 + 1, bar2 - bar1 - 1);
    // Lines of another day already listed change nothing.
    const QByteArrayView dateText = stampText.first(qMin<qsizetype>(10, stampText.size()));
    if (m_lastDate.isValid() && m_lastDate != m_day && dateText == m_lastDateText
        && (!m_days || m_days->contains(m_lastDate)))
        return;
    const QDateTime stamp = QDateTime::fromString(QString::fromUtf8(stampText), Qt::ISODate);
    // A line without a valid date belongs to no day.
    if (!stamp.isValid() || !stamp.date().isValid())
        return;
    const QDate date = stamp.date();
    // A copy is needed, because the view points into the caller's data, which may be gone at the
    // next line.
    m_lastDateText = dateText.toByteArray();
    m_lastDate = date;
    if (m_days && !m_days->contains(date))
        m_days->insert(date, dayLabel(date));
    // Lines of other days contribute their date and nothing else.
    if (date != m_day)
        return;

    const qsizetype bar4 = line.indexOf('|', bar3 + 1);
    QString message = QString::fromUtf8(
        bar4 < 0 ? line.sliced(bar3 + 1) : line.sliced(bar3 + 1, bar4 - bar3 - 1));
    chopLineEnd(message);
    message.remove(QLatin1Char('\n'));
    // Skipped messages do not become m_previous, so two equal messages with just "UDP" or "..."
    // lines between them still count as a repeat.
    if (message.contains(QLatin1String("UDP")) || message.contains(QLatin1String("..."))
        || message == m_previous)
        return;

    const QTime time = stamp.time();
    LogTextEntry entry;
    entry.entryText = message;
    entry.timeMs = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    if (m_entries)
        m_entries->append(entry);

    // The first event at a given time stays. For " 180 Ringing" followed by " 200 OK" the mark is
    // set at the time of the second line but carries the text of the first.
    if (m_events && time.isValid() && !m_events->contains(time)) {
        if (m_rowId == 0 && message.contains(QLatin1String("Connected"))) {
            m_events->insert(time, message);
        } else if (message.startsWith(QLatin1String(" 2"))
            && (m_previous.startsWith(QLatin1String(" 1"))
                || m_previous.startsWith(QLatin1String(" 3")))) {
            // A success after a provisional or redirection answer: the call got through.
            m_events->insert(time, m_previous);
        }
    }
    // Set last, since both the repeat test and the event test need the message before this one.
    m_previous = message;
}

void CallLogReader::readData(const QByteArray &data)
{
    readLines(*this, data);
}

// Every value other than 60000 and 1000, including 0, uses the form with milliseconds.
QString statisticsTimeFormat(int granularityMs)
{
    if (granularityMs == 60000)
        return QStringLiteral("hh:mm");
    if (granularityMs == 1000)
        return QStringLiteral("hh:mm:ss");
    return QStringLiteral("hh:mm:ss.zzz");
}

StatisticsReader::StatisticsReader(
    QList<GraphPoint> *points, QMap<QTime, QString> *events, QString beginText)
    : m_points(points)
    , m_events(events)
    , m_beginText(std::move(beginText))
    , m_timeFormat(statisticsTimeFormat(0))
{ }

void StatisticsReader::readLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    readBytes(bytes);
}

// Expects "stamp,value" and ignores anything after a second comma.
void StatisticsReader::readBytes(QByteArrayView line)
{
    const QByteArrayView text = withoutLineEnd(line);
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return;
    const qsizetype comma2 = text.indexOf(',', comma + 1);
    const QByteArrayView stampText = text.first(comma);
    const QByteArrayView valueText
        = comma2 < 0 ? text.sliced(comma + 1) : text.sliced(comma + 1, comma2 - comma - 1);
    // Heading lines leave before m_firstLine is used up, so the first line with data is the one
    // that sets the time format.
    if (valueText.contains(QByteArrayView("Delta"))
        || valueText.contains(QByteArrayView("Maximum")))
        return;
    if (m_firstLine) {
        // "14:05" means minutes, "14:05:09.200" milliseconds and "14:05:09" seconds. The format
        // found here holds for all later lines of this reader.
        if (stampText.count(':') == 1)
            m_granularityMs = 60000;
        else if (stampText.contains('.'))
            m_granularityMs = 0;
        else
            m_granularityMs = 1000;
        m_timeFormat = statisticsTimeFormat(m_granularityMs);
    }
    const QTime time = readStamp(stampText, m_timeFormat);
    if (m_firstLine) {
        m_firstLine = false;
        if (time.isValid() && m_events) {
            const QTime second(time.hour(), time.minute(), time.second());
            // The begin mark gives way to an event already entered at the same second or the two
            // after it: a start at 10:00:05.400 is not marked if 10:00:07 is taken. Call events
            // therefore have to be read before the statistics.
            if (!m_events->contains(second) && !m_events->contains(second.addSecs(1))
                && !m_events->contains(second.addSecs(2)))
                m_events->insert(second, m_beginText);
        }
    }

    qint64 sampleMs = m_dayOffset + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
    bool ok = false;
    int value = valueText.trimmed().toInt(&ok, 10);
    // Text that is no number and negative values count as 0, so the sample keeps its place on the
    // curve.
    if (!ok || value < 0)
        value = 0;
    if (m_points && !m_points->isEmpty() && sampleMs < m_points->last().timeMs) {
        // The curve has passed midnight.
        sampleMs += kDayMs;
        m_dayOffset += kDayMs;
    }
    if (m_points)
        m_points->append(GraphPoint { value, sampleMs });
    // Grows with the largest value read and does not shrink again while the reader lives.
    if (value > m_scaleMax)
        m_scaleMax = value;
}

// Can be called repeatedly; time format, day offset and maximum carry over from one block to the
// next.
void StatisticsReader::readData(const QByteArray &data)
{
    readLines(*this, data);
}

} // namespace tk::logfiles
