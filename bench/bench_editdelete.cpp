// Benchmark of one editor Delete: the render of the file without one second and the replace of
// the working copy, with the undo copies, on a 48 kHz stereo 16-bit file of one hour (and of one
// minute, for a quick comparison). Needs about 3 GB of free space in the temporary folder.
#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/editor/edit.h"
#include "app/editor/envelope.h"
#include "engine/core/filepublish.h"
#include "ui_edit.h"

namespace {

constexpr int kRate = 48000;

QString makeFile(const QTemporaryDir &dir, int seconds)
{
    const QString path = dir.filePath(QStringLiteral("take%1.wav").arg(seconds));
    std::vector<std::int32_t> s(size_t(kRate) * 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = std::int32_t(1.0e9 * std::sin(double(i / 2) * 2 * M_PI * 1000.0 / kRate));
    renderfile::PcmWaveWriter w;
    if (!w.Open(path.toStdString(), 2, kRate, 16, true))
        return {};
    for (int k = 0; k < seconds; ++k)
        w.Write(s.data(), kRate);
    return w.Finish() ? path : QString();
}

void deleteOneSecond(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    QTemporaryDir dir;
    const QString path = makeFile(dir, seconds);
    if (path.isEmpty()) {
        state.SkipWithError("no source file");
        return;
    }
    Edit editor;
    editor.newfileselected(path, 0);
    if (editor.itemCount() <= 0) {
        state.SkipWithError("not loaded");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the whole file, the middle second selected.
        editor.newfileselected(path, 0);
        FileToPublish *record = editor.currentRecord();
        const qint64 mid = record->totalFrames / 2;
        record->parts[0].start = mid;
        record->parts[0].end = mid + kRate;
        const int fpp = Envelope::framesPerPoint(*record);
        editor.form()->env->setSelection(int(mid / fpp), int((mid + kRate) / fpp));
        const int undo = editor.undo().count();
        state.ResumeTiming();
        editor.on_DelAction();
        state.PauseTiming();
        if (editor.undo().count() == undo)
            state.SkipWithError("the delete failed");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * qint64(seconds) * kRate * 4);
}

} // namespace

BENCHMARK(deleteOneSecond)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
