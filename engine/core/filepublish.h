// Rendered-file headers and the PCM WAVE render sink: the 44-byte PCM header with an optional
// levl peak chunk, and MPEG Layer II in a Broadcast Wave file (bext with coding history, fmt,
// fact, mext, data).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/codecs/filetopublish.h"
#include "engine/core/wavbufpool.h"

struct srcconvinst;
class readwavefile;
namespace tk {
class MPegEncoder;
class AacStreamEncoder;
}

namespace renderfile {

// Origination time of a render: hour, minute, second, year - 2000, month, day.
struct OriginTime
{
    std::uint8_t hour = 0, minute = 0, second = 0, year = 0, month = 1, day = 1;
};

// Modified Julian Date of a calendar date (2024-01-31 is 60340).
int ModifiedJulianDate(int year, int month, int day);

// The 44-byte PCM WAVE header. dataBytes is the data chunk size; extraRiffBytes grows the RIFF
// size for chunks that follow the data (the levl chunk).
std::vector<std::uint8_t> PcmWaveHeader(
    int channels, int rate, int bits, std::uint32_t dataBytes, std::uint32_t extraRiffBytes);

// The levl chunk of a render: 128 bytes of chunk header and then the peak bytes, channel after
// channel within each 256-frame step.
std::vector<std::uint8_t> LevelChunk(int channels, const std::vector<std::uint8_t> &peaks);

struct MpegBwfRequest
{
    std::string description; // empty: "Description"
    std::string originator; // empty: "Originator"
    std::string country; // 2 characters or empty
    std::string organisation; // 3 characters or empty
    std::string serial; // 12 characters at most
    OriginTime time;
    int sourceRate = 48000;
    int outputRate = 48000;
    int channels = 2;
    int bitRate = 128000;
    std::uint32_t mpegFrames = 0;
    std::uint8_t clockBytes[2] = { 0, 0 }; // UMID bytes 24 and 25
};

// The coding-history text of an MPEG render.
std::string CodingHistory(int sourceRate, int outputRate, int channels);
// Bytes of one MPEG Layer II frame at this bit rate and output rate (no padding).
int MpegFrameBytes(int bitRate, int outputRate);
// The whole Broadcast Wave header up to and with the data chunk's size field (h + 712 bytes).
std::vector<std::uint8_t> MpegBwfHeader(const MpegBwfRequest &request);

// Writes a PCM WAVE render: 32-bit engine samples in (full scale at 2^31), 16 or 24-bit
// little-endian samples out, one peak per channel per 256 frames, and on Finish the levl chunk
// and sizes that match exactly what was written.
class PcmWaveWriter
{
public:
    PcmWaveWriter() = default;
    ~PcmWaveWriter();
    PcmWaveWriter(const PcmWaveWriter &) = delete;
    PcmWaveWriter &operator=(const PcmWaveWriter &) = delete;

    // Creates the file; false when it cannot be created or the format is not 1-2 channels of
    // 16 or 24 bits at a positive rate.
    bool Open(const std::string &path, int channels, int rate, int bits, bool levels);
    // Appends interleaved frames; false on a write error.
    bool Write(const std::int32_t *samples, int frames);
    // Appends the levl chunk (when asked for and at least 256 frames were written), writes the
    // final sizes and closes the file; false on a write error.
    bool Finish();

    std::uint64_t frames() const { return m_frames; }
    const std::vector<std::uint8_t> &peaks() const { return m_peaks; }

private:
    std::FILE *m_file = nullptr;
    int m_channels = 0;
    int m_rate = 0;
    int m_bits = 0;
    bool m_levels = false;
    bool m_error = false;
    std::uint64_t m_frames = 0;
    std::uint64_t m_dataBytes = 0;
    std::vector<std::uint8_t> m_peaks;
    std::vector<std::int32_t> m_stepPeak; // per channel, over the current 256 frames
    int m_stepFrames = 0;
    std::vector<std::uint8_t> m_out;
};

} // namespace renderfile

// One render request; the render's own copy is also its status record.
struct initpublish
{
    int32_t outputKind = 0; // < 0 part lists only; 0 stream or PCM WAVE; 1 MPEG Broadcast Wave
    const char *originator = nullptr;
    const char *description = nullptr;
    const char *country = nullptr; // 2 characters
    const char *organisation = nullptr; // 3 characters
    char serial[12] = {};
    int32_t sourceRate = 0; // set by the render: the rate of the first file
    int32_t outputRate = 0;
    int32_t gainDb = 0; // 0 = no gain stage
    int32_t channels = 0; // 0 = the largest channel count of the files
    int32_t totalFrames = 0; // output: source frames the render delivers
    uint8_t originTime[6] = {}; // hour, minute, second, year - 2000, month, day
    uint8_t unused[12] = {};
    int32_t outputFormat = 10; // 0 MP2, 3/4 AAC, 10 L16, 23 L24, 35 as is, -1 L16/L24 by file
    int32_t bitRate = 0;
    int32_t framesDone = 0; // status
    int32_t fileIndex = -1; // < 0 every file; else this file only; status: the current file
    int32_t partPosition = 0; // status
    int32_t partLength = 0; // status
    int32_t partIndex = 0; // status
    int32_t partPosition2 = 0; // status, same as partPosition
    int32_t startMs = -1; // < 0 none
    uint32_t fades[2] = { 0, 0 }; // fade-in, fade-out: low 24 bits ms, high 8 bits shape
    int32_t fileCount = 0;
    FileToPublish *files = nullptr;
    int32_t error = 0; // output: reader error of the first file that failed to open
};

// Renders a list of files and their parts into one stream of blocks: gain with a soft limiter,
// fade curves, peak levels, sample-rate conversion to the output rate, and 32-bit, L16, L24,
// MPEG Layer II (raw or in a Broadcast Wave file) or HE-AAC / HE-AACv2 (ADTS) output.
// One thread at a time; every encoder is this render's own.
class publish
{
public:
    static constexpr int kZeroFrames = 16384;

    explicit publish(initpublish *request);
    ~publish();
    publish(const publish &) = delete;
    publish &operator=(const publish &) = delete;

    // Positions the reader at the first frame and gives the header (length in *length, the
    // extension as four characters and a NUL in ext); null with length 0 when there is nothing.
    const uint8_t *GetHeaderForFiles(int *length, char *ext, bool levels);
    const uint8_t *GetHeader(int *length, char *ext, bool levels);
    // The next block, or null when the render is finished. For format 35 the block holds
    // block->frames 32-bit frames of the output channels at the source rate (the rate of the
    // start file; files at other rates are converted to it). For every other format
    // block->data holds lastBlockBytes() bytes of the output file: little-endian PCM samples or
    // encoded frames. Take the content before the next call.
    WavBuf *GetDataForFiles(int computeLevels);
    int lastBlockBytes() const { return m_lastBytes; }
    // 16384 frames of silence in the output channels, marked in use.
    WavBuf *GetZeroData();
    // Converts and encodes block->frames frames of block (32-bit, output channels, source
    // rate) as the render does with its own blocks; the bytes come in output() and the count is
    // returned. Frames that fill no encoder frame are held back for the next call.
    int Convert(const WavBuf *block);
    // Pads the held-back frames to a whole encoder frame, encodes them and empties the
    // encoder; the bytes come in output(), the count is returned.
    int ConvertAppendLast();
    const uint8_t *output() const { return reinterpret_cast<const uint8_t *>(m_out.data()); }
    // The levl chunk of the render (null with *length unchanged for fewer than 256 frames).
    const uint8_t *GetLastChunks(int *length);
    const initpublish *GetStatus();
    // Writes each given part list into its file when it differs from the part list read from
    // the file at construction (the records are matched by index; a record without parts is
    // passed over). Returns the number of files
    // written, or -1 when one of them could not be written.
    int WriteNewParts(const FileToPublish *files, int count);
    // True when the request can be rendered by this renderer.
    bool supported() const { return m_supported; }
    // Output frames the render delivers (the total frames at the output rate).
    int64_t outputFrames() const { return m_outTotal; }

private:
    bool openFile(int index);
    // Converts frames of a file at another rate to the source rate into m_fileFrames; the
    // frames made (at the file's end exactly those still due).
    int convertFile(const int32_t *in, int frames, bool fileEnds);
    void startPart();
    void applyGain(int32_t *d, int samples);
    void applyFades(int32_t *d, int frames);
    void computeLevels(const int32_t *d, int frames);
    bool prepareEncoder();
    // Rate conversion, levels and encoding of source frames into m_out; the byte count.
    int produce(const int32_t *in, int frames, bool last, bool levels);
    int encode(const int32_t *frames, int count, bool last);
    WavBuf *finishBlock(int bytes);
    WavBuf *nextBlock(int levels);

    initpublish m_req;
    std::unique_ptr<readwavefile> m_reader;
    int m_startFile = 0;
    int m_file = 0; // index of the file being rendered
    int m_lastFile = 0; // last index to render
    int m_channels = 1;
    int m_bits = 16;
    bool m_supported = false;
    bool m_done = true;
    bool m_flushed = false; // the encoder's last frames are out
    bool m_startPositioned = false;
    int64_t m_startFrame = -1; // start position frame within the start file
    int m_part = 0;
    int64_t m_partFirst = 0;
    int64_t m_partLen = 0;
    int64_t m_partPos = 0;
    int64_t m_position = 0; // overall source frames delivered
    int64_t m_total = 0; // source frames
    int64_t m_outTotal = 0; // output frames
    int64_t m_outDone = 0;
    int64_t m_bytesDue = 0;
    double m_gain = 0;
    double m_envelope = 0;
    std::vector<int32_t> m_fadeTable[2];
    int64_t m_fadeLen[2] = { 0, 0 };
    int m_fadeShift[2] = { 0, 0 };
    int64_t m_fadeInCount = 0;
    int64_t m_fadeOutStart = 0;
    int64_t m_fadeOutCount = 0;
    std::vector<uint8_t> m_header;
    std::vector<uint8_t> m_levelChunk; // chunk header room, then the peaks (127 = not computed)
    std::vector<uint8_t> m_lastChunk;
    size_t m_levelIndex = 0;
    int m_levelStepFrames = 0;
    int32_t m_levelPeak[2] = { 0, 0 };
    int m_lastBytes = 0;
    // Files at another rate than the start file: their frames at the source rate.
    std::vector<int64_t> m_fileOut; // per file, source-rate frames counted
    std::unique_ptr<srcconvinst> m_fileSrc; // for the file being read, when needed
    std::vector<int32_t> m_fileIn;
    std::vector<int32_t> m_fileFrames;
    int64_t m_fileDue = 0;
    // Rate conversion to the output rate.
    std::unique_ptr<srcconvinst> m_src;
    std::vector<int32_t> m_srcIn; // interleaved source frames not yet consumed
    std::vector<int32_t> m_frames; // output frames of the current block
    // Encoders.
    std::unique_ptr<tk::MPegEncoder> m_mpeg;
    std::unique_ptr<tk::AacStreamEncoder> m_aac;
    int m_aacChannels = 0;
    std::vector<int16_t> m_held; // interleaved frames waiting for a full encoder frame
    std::vector<int16_t> m_pcm16;
    std::vector<uint8_t> m_encoded;
    uint32_t m_mpegFrames = 0;
    // The bytes handed out, in a block of this render's own.
    std::vector<int32_t> m_out;
    WavBuf m_outBlock;
    std::vector<int32_t> m_zero;
    WavBuf m_zeroBlock;
};

// The owner of at most one render, as the editor, the uploader and the controller use it.
class filepublish
{
public:
    // A null request gives an empty owner.
    explicit filepublish(initpublish *request);
    ~filepublish();
    filepublish(const filepublish &) = delete;
    filepublish &operator=(const filepublish &) = delete;

    const uint8_t *GetHeader(int *length, char *ext);
    const uint8_t *GetHeaderForFiles(int *length, char *ext, bool levels);
    WavBuf *GetDataForFiles(int computeLevels);
    int lastBlockBytes() const;
    int Convert(const WavBuf *block);
    const initpublish *GetStatus();
    const uint8_t *GetLastChunks(int *length);
    bool empty() const { return !m_publish; }
    publish *render() { return m_publish.get(); }

    // Reads each file's own part list (through a render of copies of the records with their
    // parts and levels cleared) and writes the given part list into every file whose list
    // differs. The number of files written, or -1 when one could not be written.
    int WriteNewParts(const FileToPublish *files, int count);

private:
    std::unique_ptr<publish> m_publish;
};
