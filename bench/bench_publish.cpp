// Benchmarks of rendering: a 60 s stereo file through gain, limiter and fades to L16, the same
// converted to 44.1 kHz, to MPEG Layer II and to HE-AAC, in frames per second of audio rendered.
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/filepublish.h"
#include "engine/core/wavbufpool.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 60;

const QString &sourceFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath("bench.wav");
        std::vector<std::int32_t> s(size_t(kRate) * 2);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = std::int32_t(1.0e9 * std::sin(double(i / 2) * 2 * M_PI * 1000.0 / kRate));
        renderfile::PcmWaveWriter w;
        w.Open(path.toStdString(), 2, kRate, 16, false);
        for (int k = 0; k < kSeconds; ++k)
            w.Write(s.data(), kRate);
        w.Finish();
    }
    return path;
}

void render(benchmark::State &state, int format, int outputRate, int bitRate)
{
    FileToPublish file;
    const QByteArray p = sourceFile().toLocal8Bit();
    std::memcpy(file.path, p.constData(), size_t(p.size()));
    for (auto _ : state) {
        initpublish req;
        req.outputFormat = format;
        req.outputRate = outputRate;
        req.bitRate = bitRate;
        req.gainDb = 3;
        req.fades[0] = 1000;
        req.fades[1] = 2u << 24 | 3000;
        req.files = &file;
        req.fileCount = 1;
        publish pub(&req);
        std::int64_t bytes = 0;
        while (WavBuf *b = pub.GetDataForFiles(1)) {
            benchmark::DoNotOptimize(b->data);
            bytes += pub.lastBlockBytes();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kRate) * kSeconds);
}

void BM_RenderL16(benchmark::State &state)
{
    render(state, 10, kRate, 0);
}
void BM_RenderL16To44k(benchmark::State &state)
{
    render(state, 10, 44100, 0);
}
void BM_RenderMp2(benchmark::State &state)
{
    render(state, 0, kRate, 256000);
}
void BM_RenderHeAac(benchmark::State &state)
{
    render(state, 3, kRate, 64000);
}

} // namespace

BENCHMARK(BM_RenderL16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderL16To44k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMp2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderHeAac)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
