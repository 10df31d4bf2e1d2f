// Our MPEG-1 and MPEG-2 (lower sampling frequency) Layer II encoder: a fixed-point polyphase
// filterbank and quantiser, psychoacoustic model 1 in integer form and a greedy constant-bit-rate
// allocation. Each encoder object has its own state: any number may run at once, one thread each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tk::mpeg {
struct PsyBands;
}

namespace tk {

class MPegEncoder
{
public:
    // Receives one frame (framesize bytes); the bytes are valid during the call only.
    using Output = std::function<void(const unsigned char *data, int count)>;

    static constexpr int kFrameSamples = 1152;

    MPegEncoder();
    ~MPegEncoder();
    MPegEncoder(const MPegEncoder &) = delete;
    MPegEncoder &operator=(const MPegEncoder &) = delete;

    // Opens the encoder: sample-rate index 0 = 44100, 1 = 48000, 2 = 32000, 3 = 22050,
    // 4 = 24000, 5 = 16000 Hz; bit-rate argument 0..13 (the header's bit-rate index minus 1, from
    // 32..384 kbit/s at the MPEG-1 rates and 8..160 kbit/s at the lower rates); mode 0 mono,
    // 1 stereo, 2 dual channel. A running encoder is first closed as by MPegExit (its last frame
    // goes to its old output). Returns 0 (no CRC); -1 for arguments outside those ranges, when
    // the encoder stays closed.
    int MPegInit(Output output, int sampleRateIndex, int bitRateArg, int mode);
    // Encodes one frame from mpegCVinBuffers (1152 samples per channel; channel 1 unused in
    // mono). Frame n is delivered during the call that encodes frame n + 1. Nothing happens
    // while the encoder is closed.
    void MPegConvert();
    // Delivers the last frame and closes; harmless when nothing is open.
    void MPegExit();

    bool isOpen() const { return bMPisinit != 0; }
    int frameSize() const { return framesize; }
    int sampleRate() const { return m_sampleRate; }
    int bitRate() const { return m_bitRate; } // bit/s
    int channels() const { return m_channels; }
    int sbLimit() const { return m_sblimit; }
    // The allocation index and scale-factor indices of the last encoded frame (for tests).
    int lastAllocation(int ch, int sb) const;
    int lastScaleIndex(int ch, int part, int sb) const;
    // The signal-to-mask ratio (cB) the masking model gave the last frame (for tests).
    int lastSmr(int ch, int sb) const;
    // Bits of the last frame used by header, side information and samples (the rest is filling).
    int lastUsedBits() const { return m_usedBits; }

    // Runs the baseline build of the frame's work even where the processor has AVX2 (for tests,
    // which compare the two; both give the same bits). Applies to every encoder.
    static void preferBaseline(bool on);

    int16_t mpegCVinBuffers[2][kFrameSamples] = {};
    const unsigned char *mpegSendBuf = nullptr;
    int32_t mpegSendNRB = 0;

private:
    struct Work;
    struct FrameCoder;

    void encodeFrame();
    void analyse(int ch);
    void scaleFactors(int ch);
    void psychoModel(int ch);
    void selectScfsi(int ch);
    void allocate();
    void writeFrame();
    void deliverPending();

    Output pfmpegSend;
    int32_t framesize = 0;
    int bMPisinit = 0;
    int m_sampleRate = 0;
    int m_bitRate = 0;
    int m_channels = 0;
    int m_sblimit = 0;
    int m_table = 0;
    int m_version = 1;
    int m_rateIndex = 0;
    int m_rateIndexAll = 0; // 0..5 as given to MPegInit
    int m_bitRateIndex = 0;
    int m_headerMode = 0;
    int m_usedBits = 0;
    int m_quietShift = 0; // cB added to the threshold in quiet
    const mpeg::PsyBands *m_bands = nullptr;
    bool m_pending = false;
    bool m_wide = false; // the AVX2 build of the frame's work runs
    std::unique_ptr<Work> w;
};

} // namespace tk
