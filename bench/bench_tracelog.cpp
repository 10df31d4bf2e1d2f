// Lines per second through the trace log, from one and from eight threads at once.
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "foundation/log/tracelog.h"

namespace {

QTemporaryDir *g_dir = nullptr;

void setUpLog(const benchmark::State &state)
{
    if (state.thread_index() != 0)
        return;
    g_dir = new QTemporaryDir;
    jInit(4, QDir(g_dir->path()).filePath(QStringLiteral("log.csv")).toLocal8Bit().constData());
}

void tearDownLog(const benchmark::State &state)
{
    if (state.thread_index() != 0)
        return;
    jInit(0, nullptr);
    delete g_dir;
    g_dir = nullptr;
}

void BM_TraceLine(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state)
        TraceL(3, "packet %d seq %u ts %u len %d", n++, 1234u, 987654u, 160);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceLine)
    ->Setup(setUpLog)
    ->Teardown(tearDownLog)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

// A call above the trace level must cost next to nothing on the audio threads.
void BM_TraceFiltered(benchmark::State &state)
{
    for (auto _ : state)
        TraceL(4, "never written %d", 1);
    state.SetItemsProcessed(state.iterations());
}

void setUpQuiet(const benchmark::State &state)
{
    if (state.thread_index() != 0)
        return;
    g_dir = new QTemporaryDir;
    jInit(2, QDir(g_dir->path()).filePath(QStringLiteral("log.csv")).toLocal8Bit().constData());
}
BENCHMARK(BM_TraceFiltered)->Setup(setUpQuiet)->Teardown(tearDownLog)->Threads(8)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
