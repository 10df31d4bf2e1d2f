// Cost of the Opus, AAC and XLDC codecs: encoding and decoding one second of audio per
// iteration for each codec and mode. "audio_s/s" is seconds of audio coded per second of CPU
// (the real-time factor); "delay_ms" is the codec's algorithmic delay.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opus/opus.h>

#include "engine/codecs/aaccodec.h"
#include "engine/codecs/opuscodec.h"
#include "engine/codecs/xldc.h"
#include "engine/codecs/xldcspeech.h"
#include "engine/codecs/xldcsurround.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// Programme-like material at about -12 dBFS: tones per channel and a little noise.
std::vector<int> signal32(int channels, int frames)
{
    std::vector<int> v(size_t(channels) * size_t(frames));
    uint32_t noise = 7;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double t = double(i) / kRate;
            const double s = 0.15 * std::sin(2 * kPi * (220.0 + 110.0 * c) * t)
                + 0.08 * std::sin(2 * kPi * 2500.0 * t)
                + 0.01 * (double(noise >> 8) / 8388608.0 - 1.0);
            v[size_t(i * channels + c)] = static_cast<int>(2147483647.0 * s);
        }
    }
    return v;
}

std::vector<int16_t> to16(const std::vector<int> &v)
{
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = static_cast<int16_t>(v[i] >> 16);
    return out;
}

void finish(benchmark::State &state, double delayMs)
{
    state.counters["audio_s/s"]
        = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["delay_ms"] = delayMs;
}

// Opus: application 0 low delay, 1 voice, 2 audio.
void opus(benchmark::State &state, unsigned application, int channels, unsigned bitRate, int frame,
    bool decode)
{
    tk::OpusStreamEncoder enc;
    OpusInit(enc, kRate, bitRate, channels, application);
    opus_int32 lookahead = 0;
    opus_encoder_ctl(enc.m_encoder, OPUS_GET_LOOKAHEAD(&lookahead));
    const auto pcm = signal32(channels, kRate);
    const int frames = kRate / frame;
    std::vector<std::vector<unsigned char>> packets;
    std::vector<int> buf(size_t(frame * channels));
    for (int k = 0; k < frames; ++k) {
        std::copy(pcm.begin() + k * frame * channels, pcm.begin() + (k + 1) * frame * channels,
            buf.begin());
        const int n = OpusEncode(enc, buf.data(), frame, channels);
        const auto *p = reinterpret_cast<const unsigned char *>(buf.data());
        packets.emplace_back(p, p + (n > 0 ? n : 0));
    }
    tk::OpusStreamDecoder dec;
    OpusDecInit(dec, packets[0].data(), int(packets[0].size()));
    std::vector<int> out(tk::kOpusMaxFrameSamples * 2);
    for (auto _ : state) {
        for (int k = 0; k < frames; ++k) {
            if (decode) {
                benchmark::DoNotOptimize(OpusDecode(dec, out.data(), int(out.size()),
                    int(packets[size_t(k)].size()), channels, packets[size_t(k)].data()));
            } else {
                std::copy(pcm.begin() + k * frame * channels,
                    pcm.begin() + (k + 1) * frame * channels, buf.begin());
                benchmark::DoNotOptimize(OpusEncode(enc, buf.data(), frame, channels));
            }
        }
    }
    finish(state, 1000.0 * (frame + lookahead) / kRate);
}

// AAC by type (0 LC, 1 LD, 2 HE, 3 HEv2, 4 ELD, 5 ELDv2) with its default transport.
void aac(
    benchmark::State &state, unsigned type, int channels, int bitRate, int granule, bool decode)
{
    tk::AacStreamEncoder enc;
    if (FdkAACEncLibInit(enc, kRate, type, channels, bitRate, granule, 0) != 0) {
        state.SkipWithError("encoder set-up failed");
        return;
    }
    const int frame = enc.frameLength();
    const auto pcm = to16(signal32(channels, kRate));
    const int frames = kRate / frame;
    std::vector<unsigned char> stream(1 << 20);
    std::vector<std::pair<int, int>> units; // offset, size
    int used = 0;
    for (int k = 0; k < frames; ++k) {
        const int n = FdkAACEncLibEnc(enc, pcm.data() + k * frame * channels, frame * channels,
            stream.data() + used, int(stream.size()) - used);
        units.emplace_back(used, n);
        used += n;
    }
    const bool adts = type == 0 || type == 2 || type == 3;
    tk::AacStreamDecoder dec;
    std::vector<int> out(tk::kAacMaxFrameSamples);
    std::vector<unsigned char> scratch(8192);
    for (auto _ : state) {
        if (decode) {
            state.PauseTiming();
            FdkAACDecLibInit(dec, adts ? 0 : 1, nullptr);
            state.ResumeTiming();
            for (const auto &u : units) {
                if (u.second > 0)
                    benchmark::DoNotOptimize(FdkAACDecLibDec(
                        dec, out.data(), int(out.size()), stream.data() + u.first, u.second, 0));
            }
        } else {
            for (int k = 0; k < frames; ++k)
                benchmark::DoNotOptimize(FdkAACEncLibEnc(enc, pcm.data() + k * frame * channels,
                    frame * channels, scratch.data(), int(scratch.size())));
        }
    }
    finish(state, 1000.0 * enc.delay() / kRate);
}

// XLDC in 512-frame packets (256 for the multichannel forms), as the engine codes them.
void xldc(benchmark::State &state, int channels, int bits, bool decode)
{
    const int packet = channels > 2 ? 256 : 512;
    const auto pcm = signal32(channels, kRate);
    const int packets = kRate / packet;
    std::vector<unsigned char> coded;
    std::vector<int> buf32(size_t(packet * channels));
    std::vector<short> buf16(size_t(packet * channels));
    std::vector<int> out32(size_t(packet * channels));
    std::vector<short> out16(size_t(packet * channels));
    tk::XldcMultiEncoder multiEnc;
    tk::XldcMultiDecoder multiDec;
    xldcencoder *enc = nullptr;
    xldcdecoder *dec = nullptr;
    std::vector<unsigned char> multiOut(size_t(packet / 32 * 181));
    if (channels > 2) {
        multiEnc.open(channels, true);
        multiDec.open(channels, true);
    } else {
        enc = XLDCEncInit(channels, bits);
        dec = XLDCDecInit(channels, bits);
    }
    auto encodePacket = [&](int k) {
        const auto from = pcm.begin() + k * packet * channels;
        if (channels > 2)
            return multiEnc.encode(&*from, packet, multiOut.data(), int(multiOut.size()));
        if (bits == 24) {
            std::copy(from, from + packet * channels, buf32.begin());
            return XLDC24Encode(buf32.data(), packet * channels, enc);
        }
        for (int i = 0; i < packet * channels; ++i)
            buf16[size_t(i)] = static_cast<short>(from[i] >> 16);
        return XLDCEncode(buf16.data(), packet * channels, enc);
    };
    const int bytes = encodePacket(0);
    const unsigned char *codedPacket = channels > 2
        ? multiOut.data()
        : (bits == 24 ? reinterpret_cast<const unsigned char *>(buf32.data())
                      : reinterpret_cast<const unsigned char *>(buf16.data()));
    coded.assign(codedPacket, codedPacket + bytes);
    for (auto _ : state) {
        for (int k = 0; k < packets; ++k) {
            if (!decode)
                benchmark::DoNotOptimize(encodePacket(k));
            else if (channels > 2)
                benchmark::DoNotOptimize(
                    multiDec.decode(coded.data(), bytes, out32.data(), int(out32.size())));
            else if (bits == 24)
                benchmark::DoNotOptimize(
                    XLDC24Decode(coded.data(), out32.data(), bytes, dec, int(out32.size())));
            else
                benchmark::DoNotOptimize(
                    XLDCDecode(coded.data(), out16.data(), bytes, dec, int(out16.size())));
        }
    }
    XLDCEncExit(enc);
    XLDCDecExit(dec);
    finish(state, 1000.0 * 32 / kRate);
}

void xldcSpeech(benchmark::State &state, bool decode)
{
    const auto pcm = signal32(1, kRate);
    xldcencoder *enc = XLDCSpchEncInitL();
    xldcdecoder *dec = XLDCSpchDecInit();
    std::vector<int> buf(960);
    std::copy(pcm.begin(), pcm.begin() + 960, buf.begin());
    const int bytes = XLDCSpchEncodeL(buf.data(), 960, enc);
    std::vector<unsigned char> coded(reinterpret_cast<unsigned char *>(buf.data()),
        reinterpret_cast<unsigned char *>(buf.data()) + bytes);
    std::vector<short> out(192);
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k) {
            if (decode) {
                benchmark::DoNotOptimize(XLDCSpchDecode(coded.data(), out.data(), bytes, dec, 192));
            } else {
                std::copy(pcm.begin() + k * 960, pcm.begin() + (k + 1) * 960, buf.begin());
                benchmark::DoNotOptimize(XLDCSpchEncodeL(buf.data(), 960, enc));
            }
        }
    }
    XLDCEncExit(enc);
    XLDCDecExit(dec);
    // One 96-sample block at 9600 Hz and the decimation filter's 13 input samples.
    finish(state, 10.0 + 1000.0 * 13 / kRate);
}

void registerAll()
{
    for (bool decode : { false, true }) {
        const std::string dir = decode ? "decode/" : "encode/";
        auto add = [&](const std::string &name, std::function<void(benchmark::State &)> fn) {
            benchmark::RegisterBenchmark((dir + name).c_str(), fn)->Unit(benchmark::kMillisecond);
        };
        add("Opus Low delay/mono/64k/10ms",
            [decode](benchmark::State &s) { opus(s, 0, 1, 64000, 480, decode); });
        add("Opus Voice/mono/32k/10ms",
            [decode](benchmark::State &s) { opus(s, 1, 1, 32000, 480, decode); });
        add("Opus Audio/stereo/128k/20ms",
            [decode](benchmark::State &s) { opus(s, 2, 2, 128000, 960, decode); });
        add("Opus Audio/stereo/128k/2.5ms",
            [decode](benchmark::State &s) { opus(s, 2, 2, 128000, 120, decode); });
        add("AAC-LC/stereo/128k",
            [decode](benchmark::State &s) { aac(s, 0, 2, 128000, 0, decode); });
        add("AAC-HE/stereo/64k", [decode](benchmark::State &s) { aac(s, 2, 2, 64000, 0, decode); });
        add("AAC-HEv2/stereo/32k",
            [decode](benchmark::State &s) { aac(s, 3, 2, 32000, 0, decode); });
        add("AAC-LD/stereo/128k/480",
            [decode](benchmark::State &s) { aac(s, 1, 2, 128000, 480, decode); });
        add("AAC-LD/6ch/320k/512",
            [decode](benchmark::State &s) { aac(s, 1, 6, 320000, 512, decode); });
        add("AAC-ELD/stereo/192k/480",
            [decode](benchmark::State &s) { aac(s, 4, 2, 192000, 480, decode); });
        add("AAC-ELD/stereo/96k/480 (SBR)",
            [decode](benchmark::State &s) { aac(s, 4, 2, 96000, 480, decode); });
        add("AAC-ELDv2/stereo/64k/512",
            [decode](benchmark::State &s) { aac(s, 5, 2, 64000, 512, decode); });
        add("XLDC/mono", [decode](benchmark::State &s) { xldc(s, 1, 16, decode); });
        add("XLDC/stereo", [decode](benchmark::State &s) { xldc(s, 2, 16, decode); });
        add("XLDC-24/mono", [decode](benchmark::State &s) { xldc(s, 1, 24, decode); });
        add("XLDC-24/stereo", [decode](benchmark::State &s) { xldc(s, 2, 24, decode); });
        add("XLDC24-SURR/6ch", [decode](benchmark::State &s) { xldc(s, 6, 24, decode); });
        add("XLDC24-SURR/8ch", [decode](benchmark::State &s) { xldc(s, 8, 24, decode); });
        add("XLDC-s/mono", [decode](benchmark::State &s) { xldcSpeech(s, decode); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
