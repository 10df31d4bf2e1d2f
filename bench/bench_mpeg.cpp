// Encoding speed of 60 s of 48 kHz stereo at 256 kbit/s: our Layer II encoder beside the
// twolame program and ffmpeg's mp2 encoder, run on the same raw input file. The peers' times
// include their start-up and file handling (a few milliseconds); every run prints the real
// time of one 60 s encode, the speed as a multiple of real time, and the SNR (dB) of the
// decoded left channel against the input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/codecs/mpegdec.h"
#include "engine/codecs/mpegenc.h"
#include "engine/codecs/mpegtables.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 60;
constexpr int kFrames = kRate * kSeconds / 1152; // whole frames only
constexpr double kPi = 3.14159265358979323846;

// Tones with harmonics and a little noise, interleaved stereo.
const std::vector<int16_t> &signal()
{
    static const std::vector<int16_t> v = [] {
        std::vector<int16_t> s(size_t(kFrames) * 1152 * 2);
        uint32_t noise = 1;
        for (size_t i = 0; i < s.size() / 2; ++i) {
            const double t = double(i) / kRate;
            noise = noise * 1664525u + 1013904223u;
            const double n = double(noise >> 8) / 8388608.0 - 1.0;
            const double a = 0.2 * std::sin(2 * kPi * 220 * t) + 0.1 * std::sin(2 * kPi * 660 * t)
                + 0.05 * std::sin(2 * kPi * 2500 * t) + 0.01 * n;
            const double b = 0.15 * std::sin(2 * kPi * 330 * t)
                + 0.08 * std::sin(2 * kPi * 5100 * t) + 0.01 * n;
            s[2 * i] = static_cast<int16_t>(32767.0 * a);
            s[2 * i + 1] = static_cast<int16_t>(32767.0 * b);
        }
        return s;
    }();
    return v;
}

std::string tempPath(const char *name)
{
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/bench_mpeg_" + std::to_string(getpid()) + "_"
        + name;
}

const std::string &rawInput()
{
    static const std::string path = [] {
        const std::string p = tempPath("in.raw");
        FILE *f = std::fopen(p.c_str(), "wb");
        if (f) {
            std::fwrite(signal().data(), 2, signal().size(), f);
            std::fclose(f);
        }
        std::atexit([] {
            std::remove(rawInput().c_str());
            std::remove(tempPath("out.mp2").c_str());
        });
        return p;
    }();
    return path;
}

// Decodes a Layer II stream with libmad and returns the SNR of its left channel against the
// input over the middle 30 s, at the best delay near the filterbanks' 481 samples.
double streamSnr(const std::vector<unsigned char> &stream)
{
    std::vector<int16_t> left;
    tk::MPDecoder d;
    int16_t out[tk::MPDecoder::kMaxOutputSamples];
    size_t pos = 0;
    while (pos + 4 <= stream.size()) {
        tk::mpeg::HeaderInfo h;
        if (!tk::mpeg::parseHeader(stream.data() + pos, &h)
            || pos + size_t(h.frameBytes) > stream.size())
            break;
        if (!d.isOpen() && !d.MPDecInit(stream.data() + pos))
            break;
        const size_t take
            = std::min(stream.size() - pos, size_t(h.frameBytes + tk::MPDecoder::kLookAhead));
        std::memset(d.mpdecinbuf, 0, size_t(h.frameBytes + tk::MPDecoder::kLookAhead));
        std::memcpy(d.mpdecinbuf, stream.data() + pos, take);
        const int n = d.DoMPDec(out);
        for (int i = 0; i < n; ++i)
            left.push_back(out[2 * i]);
        pos += size_t(h.frameBytes);
    }
    const std::vector<int16_t> &in = signal();
    const size_t start = size_t(kRate) * 15;
    const size_t end = size_t(kRate) * 45;
    double best = -100.0;
    for (size_t lag = 400; lag < 600; ++lag) {
        if (end + lag > left.size())
            break;
        double xx = 0;
        double ee = 0;
        for (size_t i = start; i < end; i += 4) {
            const double x = in[2 * i];
            const double e = left[i + lag] - x;
            xx += x * x;
            ee += e * e;
        }
        best = std::max(best, 10.0 * std::log10(xx / std::max(ee, 1.0)));
    }
    return best;
}

std::vector<unsigned char> readFile(const std::string &path)
{
    std::vector<unsigned char> bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

void setCounters(benchmark::State &state)
{
    state.counters["x_realtime"] = benchmark::Counter(
        double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Ours(benchmark::State &state)
{
    const std::vector<int16_t> &pcm = signal();
    std::vector<unsigned char> stream;
    stream.reserve(size_t(kFrames) * 768);
    for (auto _ : state) {
        tk::MPegEncoder e;
        stream.clear();
        e.MPegInit([&](const unsigned char *d, int n) { stream.insert(stream.end(), d, d + n); }, 1,
            11, 1);
        for (int f = 0; f < kFrames; ++f) {
            const int16_t *in = pcm.data() + size_t(f) * 1152 * 2;
            for (int i = 0; i < 1152; ++i) {
                e.mpegCVinBuffers[0][i] = in[2 * i];
                e.mpegCVinBuffers[1][i] = in[2 * i + 1];
            }
            e.MPegConvert();
        }
        e.MPegExit();
        benchmark::DoNotOptimize(stream.data());
    }
    if (stream.size() != size_t(kFrames) * 768)
        state.SkipWithError("wrong stream length");
    setCounters(state);
    state.counters["snr_db"] = streamSnr(stream);
}

void runPeer(benchmark::State &state, const std::string &command)
{
    rawInput();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
    setCounters(state);
    state.counters["snr_db"] = streamSnr(readFile(tempPath("out.mp2")));
}

void BM_Twolame(benchmark::State &state)
{
    runPeer(state,
        "twolame --quiet --raw-input --samplerate 48000 --channels 2 --bitrate 256 --mode s '"
            + rawInput() + "' '" + tempPath("out.mp2") + "'");
}

void BM_FfmpegMp2(benchmark::State &state)
{
    runPeer(state,
        "ffmpeg -nostdin -v error -y -f s16le -ar 48000 -ac 2 -i '" + rawInput()
            + "' -c:a mp2 -b:a 256k -f mp2 '" + tempPath("out.mp2") + "'");
}

} // namespace

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Twolame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegMp2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
