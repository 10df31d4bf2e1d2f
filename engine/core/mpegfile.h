// Decoding of MPEG audio files (raw Layer I/II/III streams, or WAVE/BWF files that carry MPEG
// audio) frame by frame into 32-bit samples, for the conversion of such files to WAVE.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/codecs/mpegdec.h"

// One file being decoded; the object has its own MPEG decoder. One thread at a time.
class DecodeFile
{
public:
    static constexpr int kWindowBytes = 4096;
    static constexpr int kOutputSamples = 8192;

    struct Output
    {
        int *samples = nullptr; // interleaved, full scale 2^31
        int frames = 0; // sample frames of the last GetData; 0 when decoding has ended
    };

    // Opens and prepares the file: a ".wav"/".bwf" file the WAVE reader accepts is reported as
    // PCM (isPcm); otherwise the first pair of consecutive MPEG frames is searched for. After
    // construction channels() is 0 when there is nothing to decode.
    explicit DecodeFile(const char *path);
    ~DecodeFile();
    DecodeFile(const DecodeFile &) = delete;
    DecodeFile &operator=(const DecodeFile &) = delete;

    // Decodes the next frame. A frame is decoded when the next frame's header follows it or
    // when it ends exactly at the end of the file.
    Output *GetData();
    // The file position x 100 / file size; 0 for an empty or unopened file.
    int Progress() const;
    // The frame length of the header at header, 0 for one that is not a valid MPEG header.
    static int GetMfb(const unsigned char *header);
    // Searches the window for the first frame whose next frame's header follows it, reading on
    // through the file; true when found (the window then starts at that frame).
    bool FindStart(int unused = 0);

    int channels() const { return m_channels; }
    int sampleRate() const { return m_rate; }
    bool isPcm() const { return m_pcm != 0; }
    int errorCount() const { return m_decoder.errorCount(); }
    // The length of the first frame found.
    int firstFrameBytes() const { return m_firstFrameBytes; }

private:
    void fill(int from);

    int m_channels = 0;
    int m_rate = 48000;
    uint8_t m_pcm = 0;
    unsigned char m_window[kWindowBytes] = {};
    int m_valid = 0; // bytes of the file in the window
    int16_t m_pcm16[tk::MPDecoder::kMaxOutputSamples] = {};
    Output m_output;
    FILE *m_file = nullptr;
    unsigned char m_first[4] = {};
    int m_firstFrameBytes = 0;
    long m_fileSize = 0;
    bool m_firstMono = false;
    std::unique_ptr<int[]> m_samples;
    tk::MPDecoder m_decoder;
};
