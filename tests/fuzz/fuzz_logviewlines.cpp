// Fuzz harness: any bytes as a call-log file (both rows), as a statistics file and as a file
// name. Entries must lie inside the shown day, every listed day and event time must be valid,
// samples must be 0 or more and never go back in time, and the scale top must cover them.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "app/live/logfiles.h"

using namespace tk::logfiles;

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDate day(2026, 3, 2);
    QMap<QDate, QString> days;
    QMap<QTime, QString> events;

    for (int row : { 0, 1 }) {
        QList<LogTextEntry> entries;
        CallLogReader reader(row, day, &entries, &days, &events);
        reader.readData(bytes);
        for (const LogTextEntry &e : entries) {
            require(e.timeMs >= 0 && e.timeMs < kDayMs);
            require(!e.entryText.contains(QLatin1String("UDP")));
            require(!e.entryText.contains(QLatin1Char('\n')));
        }
    }
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        require(it.key().isValid() && !it.value().isEmpty());

    QList<GraphPoint> points;
    StatisticsReader stats(&points, &events, QStringLiteral("Begin transmission"));
    stats.readData(bytes);
    stats.startFile();
    stats.readData(bytes);
    qint64 last = 0;
    for (const GraphPoint &p : points) {
        require(p.sampleValue >= 0 && p.sampleValue <= stats.scaleMax());
        require(p.timeMs >= last);
        last = p.timeMs;
    }
    require(stats.granularityMs() == 0 || stats.granularityMs() == 1000
        || stats.granularityMs() == 60000);
    for (auto it = events.cbegin(); it != events.cend(); ++it)
        require(it.key().isValid());

    const QString name = QString::fromUtf8(bytes.left(64));
    const int loggingDays = size > 0 ? int(data[0]) - 8 : 0;
    QMap<QDate, QString> nameDays;
    callLogFileWanted(name, loggingDays, day, &nameDays);
    for (auto it = nameDays.cbegin(); it != nameDays.cend(); ++it)
        require(it.key().isValid() && it.key() != day);
    const QDate fileDay = statisticsFileDay(name);
    require(fileDay.isNull() || fileDay.isValid());
    require(!callLogPattern(loggingDays, day).isEmpty());
    return 0;
}
