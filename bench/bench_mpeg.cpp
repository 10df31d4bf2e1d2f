// Layer II encoding of 60 s of 48 kHz stereo: our encoder beside ffmpeg's mp2 encoder and
// twolame, at 128, 192 and 256 kbit/s. BM_Ours times our encoder alone. BM_VsLibavcodec runs
// ours and ffmpeg's mp2 encoder (libavcodec) alternately in this process, three pairs, and
// reports the median of its time / our time ("ratio", above 1 means ours is faster). BM_VsPeer
// does the same with the ffmpeg and twolame programs (twolame with its default psychoacoustic
// model 3 and with model 1) on the same raw input file; the program's start-up, measured on a
// one-frame input, is taken off its time. Every stream is decoded by
// ffmpeg for "snr_db", the SNR of the left channel against the input ("snr_ours_db" for ours
// beside a peer; libmad gives "snr_mad" for ours).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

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

// The SNR of a decoded left channel against the input over the middle 30 s, at the best delay
// near the filterbanks' 481 samples.
double leftSnr(const std::vector<int16_t> &left)
{
    const std::vector<int16_t> &in = signal();
    const size_t start = size_t(kRate) * 15;
    const size_t end = size_t(kRate) * 45;
    double best = -100.0;
    for (size_t lag = 300; lag < 700; ++lag) {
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

// Decodes a Layer II stream with libmad through our decoder: the SNR of its left channel.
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
    return leftSnr(left);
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

bool writeFile(const std::string &path, const void *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int bitRateArg(int kbps)
{
    for (int i = 1; i <= 14; ++i)
        if (tk::mpeg::kBitRateMpeg1[1][i] == kbps)
            return i - 1;
    return -1;
}

// One 60 s encode with our encoder; returns its time in seconds.
double encodeOurs(int kbps, std::vector<unsigned char> &stream)
{
    const std::vector<int16_t> &pcm = signal();
    stream.clear();
    stream.reserve(size_t(kFrames) * 1152);
    const double start = seconds();
    tk::MPegEncoder e;
    e.MPegInit([&](const unsigned char *d, int n) { stream.insert(stream.end(), d, d + n); }, 1,
        bitRateArg(kbps), 1);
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
    return seconds() - start;
}

// The SNR of ffmpeg's decoding of an MPEG audio file (NaN when ffmpeg fails).
double ffmpegSnr(const std::string &mp2)
{
    const std::string raw = tempPath("decoded.raw");
    const std::string command
        = "ffmpeg -nostdin -v error -y -f mp3 -i '" + mp2 + "' -f s16le -ac 2 '" + raw + "'";
    if (std::system(command.c_str()) != 0)
        return std::nan("");
    const std::vector<unsigned char> bytes = readFile(raw);
    std::remove(raw.c_str());
    std::vector<int16_t> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i)
        std::memcpy(&left[i], bytes.data() + 4 * i, 2);
    return leftSnr(left);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One 60 s encode with ffmpeg's mp2 encoder through libavcodec; its time in seconds (negative
// when the encoder cannot be opened).
double encodeLibav(int kbps, std::vector<unsigned char> &stream)
{
    const std::vector<int16_t> &pcm = signal();
    stream.clear();
    stream.reserve(size_t(kFrames) * 1152);
    const double start = seconds();
    const AVCodec *codec = avcodec_find_encoder_by_name("mp2");
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx)
        return -1.0;
    ctx->sample_rate = kRate;
    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    ctx->bit_rate = int64_t(kbps) * 1000;
    av_channel_layout_default(&ctx->ch_layout, 2);
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    bool ok = avcodec_open2(ctx, codec, nullptr) == 0 && frame && packet;
    if (ok) {
        frame->nb_samples = 1152;
        frame->format = AV_SAMPLE_FMT_S16;
        ok = av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout) == 0
            && av_frame_get_buffer(frame, 0) == 0;
    }
    const auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            stream.insert(stream.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    };
    for (int f = 0; ok && f <= kFrames; ++f) {
        if (f == kFrames) {
            ok = avcodec_send_frame(ctx, nullptr) == 0;
        } else {
            ok = av_frame_make_writable(frame) == 0;
            if (ok) {
                std::memcpy(
                    frame->data[0], pcm.data() + size_t(f) * 1152 * 2, 1152 * 2 * sizeof(int16_t));
                frame->pts = int64_t(f) * 1152;
                ok = avcodec_send_frame(ctx, frame) == 0;
            }
        }
        drain();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    benchmark::DoNotOptimize(stream.data());
    return ok ? seconds() - start : -1.0;
}

// Ours and libavcodec's mp2 encoder alternately in this process, three pairs: "ratio" is the
// median of their time / our time.
void BM_VsLibavcodec(benchmark::State &state)
{
    const int kbps = int(state.range(0));
    std::vector<double> ratios;
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<unsigned char> stream;
    std::vector<unsigned char> peerStream;
    signal();
    int n = 0;
    for (auto _ : state) {
        double tOurs = 0;
        double tPeer = 0;
        if (n++ % 2 == 0) {
            tOurs = encodeOurs(kbps, stream);
            tPeer = encodeLibav(kbps, peerStream);
        } else {
            tPeer = encodeLibav(kbps, peerStream);
            tOurs = encodeOurs(kbps, stream);
        }
        if (tPeer < 0) {
            state.SkipWithError("libavcodec's mp2 encoder failed");
            return;
        }
        state.SetIterationTime(tOurs);
        ours.push_back(tOurs);
        theirs.push_back(tPeer);
        ratios.push_back(tPeer / tOurs);
    }
    state.counters["ratio"] = median(ratios);
    state.counters["ours_ms"] = 1000.0 * median(ours);
    state.counters["peer_ms"] = 1000.0 * median(theirs);
    const std::string path = tempPath("libav.mp2");
    if (writeFile(path, peerStream.data(), peerStream.size()))
        state.counters["snr_db"] = ffmpegSnr(path);
    std::remove(path.c_str());
}

enum Peer { kFfmpeg = 0, kTwolame = 1, kTwolameModel1 = 2 };

std::string peerCommand(int peer, int kbps, const std::string &in, const std::string &out)
{
    const std::string rate = std::to_string(kbps);
    if (peer == kFfmpeg)
        return "ffmpeg -nostdin -v error -y -f s16le -ar 48000 -ac 2 -i '" + in + "' -c:a mp2 -b:a "
            + rate + "k -f mp2 '" + out + "'";
    // twolame's default is its own psychoacoustic model 3; peer 2 runs it with model 1.
    return "twolame --quiet --raw-input --samplerate 48000 --channels 2 --bitrate " + rate
        + " --mode s" + (peer == kTwolameModel1 ? " --psyc-mode 1" : "") + " '" + in + "' '" + out
        + "'";
}

// The time of one run of a command in seconds, negative when it fails.
double runCommand(const std::string &command)
{
    const double start = seconds();
    if (std::system(command.c_str()) != 0)
        return -1.0;
    return seconds() - start;
}

void BM_Ours(benchmark::State &state)
{
    const int kbps = int(state.range(0));
    std::vector<unsigned char> stream;
    signal();
    for (auto _ : state)
        state.SetIterationTime(encodeOurs(kbps, stream));
    if (stream.size() != size_t(kFrames) * size_t(kbps) * 3)
        state.SkipWithError("wrong stream length");
    state.counters["x_realtime"] = benchmark::Counter(
        double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["snr_mad"] = streamSnr(stream);
    const std::string path = tempPath("ours.mp2");
    if (writeFile(path, stream.data(), stream.size()))
        state.counters["snr_db"] = ffmpegSnr(path);
    std::remove(path.c_str());
}

void BM_VsPeer(benchmark::State &state)
{
    const int peer = int(state.range(0));
    const int kbps = int(state.range(1));
    const std::string in = rawInput();
    const std::string out = tempPath("peer.mp2");
    // The peer's fixed cost: start-up and file handling on a one-frame input.
    const std::string tiny = tempPath("tiny.raw");
    writeFile(tiny, signal().data(), 1152 * 2 * sizeof(int16_t));
    std::vector<double> startup;
    for (int i = 0; i < 3; ++i)
        startup.push_back(runCommand(peerCommand(peer, kbps, tiny, out)));
    std::remove(tiny.c_str());
    const double fixed = median(startup);
    if (fixed < 0) {
        state.SkipWithError("peer failed");
        return;
    }
    std::vector<double> ratios;
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<unsigned char> stream;
    int n = 0;
    for (auto _ : state) {
        double tOurs = 0;
        double tPeer = 0;
        if (n++ % 2 == 0) {
            tOurs = encodeOurs(kbps, stream);
            tPeer = runCommand(peerCommand(peer, kbps, in, out));
        } else {
            tPeer = runCommand(peerCommand(peer, kbps, in, out));
            tOurs = encodeOurs(kbps, stream);
        }
        if (tPeer < 0) {
            state.SkipWithError("peer failed");
            return;
        }
        tPeer = std::max(tPeer - fixed, 1e-6);
        state.SetIterationTime(tOurs);
        ours.push_back(tOurs);
        theirs.push_back(tPeer);
        ratios.push_back(tPeer / tOurs);
    }
    state.counters["ratio"] = median(ratios);
    state.counters["ours_ms"] = 1000.0 * median(ours);
    state.counters["peer_ms"] = 1000.0 * median(theirs);
    state.counters["peer_startup_ms"] = 1000.0 * fixed;
    state.counters["snr_db"] = ffmpegSnr(out);
    const std::string path = tempPath("ours.mp2");
    if (writeFile(path, stream.data(), stream.size()))
        state.counters["snr_ours_db"] = ffmpegSnr(path);
    std::remove(path.c_str());
    std::remove(out.c_str());
}

} // namespace

BENCHMARK(BM_Ours)->Arg(128)->Arg(192)->Arg(256)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_VsLibavcodec)
    ->Arg(128)
    ->Arg(192)
    ->Arg(256)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Peer 0 is the ffmpeg program's mp2 encoder, 1 is twolame, 2 is twolame with its model 1.
BENCHMARK(BM_VsPeer)
    ->ArgNames({ "peer", "kbps" })
    ->ArgsProduct({ { 0, 1, 2 }, { 128, 192, 256 } })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK_MAIN();
