// One reload of the log analyser over a large log folder: the two text rows read a call log
// of 30 days with 20000 lines a day (the shown day in the middle), the five graph rows read a
// day of millisecond statistics (one sample every 100 ms, 864000 lines) for the "Buffer
// status" row and one-second files for the others. The reload runs on the GUI thread every
// 2 s at the finest zoom while a call runs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/live/logviewer.h"
#include "app/settings/settingsfile.h"

namespace {

const QDate kDay(2026, 3, 16);
std::unique_ptr<QTemporaryDir> g_dir;

void writeLines(const QString &path, const std::function<void(QByteArray &)> &fill)
{
    QByteArray text;
    fill(text);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

void makeFolder()
{
    g_dir = std::make_unique<QTemporaryDir>();
    const QString folder = g_dir->path();
    QDir().mkpath(folder + QStringLiteral("/ZUD"));
    writeLines(folder + QStringLiteral("/log.csv"), [](QByteArray &t) {
        for (int d = -15; d < 15; ++d) {
            const QDate day = kDay.addDays(d);
            for (int i = 0; i < 20000; ++i) {
                const QDateTime at(day, QTime::fromMSecsSinceStartOfDay(i * 4000));
                const QByteArray stamp = at.toString(Qt::ISODate).toLatin1();
                switch (i % 4) {
                case 0:
                    t += "0|" + stamp + "|Call| Connected : Studio " + QByteArray::number(i) + "\n";
                    break;
                case 1:
                    t += "0|" + stamp + "|SIP| 180 Ringing\n";
                    break;
                case 2:
                    t += "0|" + stamp + "|SIP| 200 OK\n";
                    break;
                default:
                    t += "12345||Lib| engine trace line with some text " + QByteArray::number(i)
                        + "\n";
                }
            }
        }
    });
    const QString prefix = folder + QStringLiteral("/ZUD/")
        + kDay.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-000000-");
    writeLines(prefix + QStringLiteral("Buffer-status.csv"), [](QByteArray &t) {
        t += "\"Time\",\"Maximum\"\n";
        for (int ms = 0; ms < 86400000; ms += 100)
            t += QTime::fromMSecsSinceStartOfDay(ms)
                     .toString(QStringLiteral("hh:mm:ss.zzz"))
                     .toLatin1()
                + "," + QByteArray::number(ms % 97) + "\n";
    });
    for (const char *name :
        { "Dropped-packets", "Sequence-errors", "Buffer-underrun-errors", "Peak-jitter" })
        writeLines(prefix + QLatin1String(name) + QStringLiteral(".csv"), [](QByteArray &t) {
            t += "\"Time\",\"Delta\"\n";
            for (int s = 0; s < 86400; ++s)
                t += QTime::fromMSecsSinceStartOfDay(s * 1000)
                         .toString(QStringLiteral("hh:mm:ss"))
                         .toLatin1()
                    + "," + QByteArray::number(s % 3) + "\n";
        });
}

void BM_ReloadLargeFolder(benchmark::State &state)
{
    LogViewer::LogDir = g_dir->path();
    paintLogText call, sip;
    paintLogGraph graphs[5];
    const int ids[5] = { 7, 8, 9, 14, 15 };
    qint64 entries = 0;
    for (auto _ : state) {
        LogViewer::CallLogEntries.clear();
        LogViewer::g_maxMS = tk::logfiles::kDayMs;
        call.init(0, QStringLiteral("Call Log"), kDay, 200, true);
        sip.init(1, QStringLiteral("SIP Responses"), kDay, 200, true);
        for (int i = 0; i < 5; ++i)
            graphs[i].init(ids[i], QStringLiteral("row"), kDay, 200, true);
        entries = call.entries().size() + sip.entries().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["text entries"] = double(entries);
    state.counters["graph points"] = double(graphs[3].points().size());
}
BENCHMARK(BM_ReloadLargeFolder)->Unit(benchmark::kMillisecond);

void BM_MillisecondStatisticsDay(benchmark::State &state)
{
    LogViewer::LogDir = g_dir->path();
    paintLogGraph graph;
    for (auto _ : state) {
        LogViewer::CallLogEntries.clear();
        graph.init(14, QStringLiteral("Buffer status"), kDay, 200, true);
        benchmark::DoNotOptimize(graph.points().size());
    }
    state.counters["points"] = double(graph.points().size());
}
BENCHMARK(BM_MillisecondStatisticsDay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    const QString file = settingsDir.filePath(QStringLiteral("bench.tkup"));
    QFile(file).open(QIODevice::WriteOnly);
    tk::settingsfile::useInstanceFile(file);
    makeFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dir.reset();
    return 0;
}
