// The WAVE file reader `readwavefile`: chunk walk, format checks, cue/plst parts, levl peaks,
// blocks of 32-bit samples, and part lists written back as cue/plst chunks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/codecs/filetopublish.h"
#include "engine/core/wavbufpool.h"

// The reader's view of a file. One thread at a time. Frames are sample frames; levels are one
// byte per channel per 256 frames (the largest magnitude >> 23), channel after channel.
//
// Reading never changes a file: a file without usable peak values gets them computed in memory.
// Only WriteLevels and WriteNewParts write, and only when called.
class readwavefile
{
public:
    static constexpr int kPoolBlocks = 32;
    static constexpr int kBlockFrames = 16384;
    static constexpr int kBlockBytes = 524292;
    static constexpr int kMaxChannels = 8;
    static constexpr int kFramesPerPeak = 256;
    static constexpr int kMaxPathBytes = 255;

    // Results of parseheader. A format tag other than PCM (1) or float (3) is reported as the
    // tag itself when it is 4 or more (65534: extensible with a sub-format or speaker mask we
    // do not take; 80: MPEG).
    enum Status : int {
        kUsable = 0, // also a missing or empty file, which has no frames
        kReadError = 1, // a header or chunk cut short, or a malformed fmt chunk
        kBadRate = 2, // outside 8000..192000 Hz (also: no fmt chunk)
        kBadBits = 3, // not 8, 16, 24 or 32 bits, or float that is not 32-bit
        kNoAudio = 4,
        kDataPastEnd = 5, // the data chunk claims more bytes than the file holds
        kBadLayout = 6, // channels outside 1..8, block align not channels x bytes, tag 0 or 2
    };

    struct CuePoint
    {
        uint32_t id = 0;
        uint32_t position = 0;
        uint32_t chunkId = 0;
        uint32_t chunkStart = 0;
        uint32_t blockStart = 0;
        uint32_t sampleOffset = 0; // the frame
    };
    struct PlaylistEntry
    {
        uint32_t cueId = 0;
        uint32_t length = 0; // frames
        uint32_t loops = 0;
    };

    // With a path, parses it. The block buffers are made as GetBuf first needs each one.
    explicit readwavefile(const char *path = nullptr);
    ~readwavefile();
    readwavefile(const readwavefile &) = delete;
    readwavefile &operator=(const readwavefile &) = delete;

    // Reads the header and chunks of a file; the result is status() and the accessors below.
    // Never writes to the file. Closes a file left open by StartFile.
    void parseheader(const char *path);

    // Releases every block of the pool, opens the parsed file ("rb+" for writing, "rb"
    // otherwise) when it is not open, and moves to the first frame. Returns 0; test isOpen().
    int StartFile(bool forWriting);
    void StopFile();
    bool isOpen() const { return m_file != nullptr; }

    // The next block of up to 16384 frames (never past the data chunk) as 32-bit samples, mapped
    // to outChannels (0 or the file's count: as in the file; 1 from 2: (l >> 1) + (r >> 1);
    // fewer: output channel j sums input channels j, j + c, ... each divided by
    // round(n / c); more: output channel j takes input channel j modulo n). A block of fewer
    // than 256 frames is filled up with silence to 256. The block is marked in use and its
    // channels field is 0 (the data has outChannels channels, or the file's for 0). Null when
    // the pool's next block is still in use, no file is open, or outChannels is outside 0..8.
    WavBuf *GetBuf(int outChannels);
    // Moves to a frame of the audio; 0 on success, -1 when no file is open or the move failed.
    int GoToSample(unsigned long frame);

    // Computes the peak values from the audio into memory: total / 256 + 1 peak frames, the
    // last one 0. Done by parseheader when the file has none.
    void MakeLevels();
    // Appends the peak values as a levl chunk at the end of the file and fixes the RIFF size.
    // Only for files this program owns (its recordings and renders). False when the file is
    // unusable, cannot be written, would pass the 32-bit RIFF size, or does not end where its
    // RIFF size says.
    bool WriteLevels();

    // Writes the parts into the file as a cue chunk (points 2i + 1 at each part's first frame,
    // 2i + 2 at its end) and a plst chunk (entry cue id 2i + 1, length end - first, loops 0).
    // Chunks of exactly the right size are rewritten in place; otherwise every old cue and plst
    // chunk is renamed JUNK and new ones are appended, so no other chunk is ever overwritten.
    // The file is the record's path, the parts its parts. Parses the file afresh first. False, with
    // the file unchanged or still consistent, when it is unusable, cannot be written, a part lies
    // outside 0 .. 2^32 - 1, the file would pass the 32-bit RIFF size, or it does not end where its
    // RIFF size says.
    bool WriteNewParts(const FileToPublish *record);

    int status() const { return m_status; }
    uint64_t totalFrames() const { return m_totalFrames; }
    int channels() const { return m_channels; }
    int bitsPerSample() const { return m_bits; }
    int sampleRate() const { return m_rate; }
    int bytesPerFrame() const { return m_bytesPerFrame; }
    bool isFloat() const { return m_float; }
    uint64_t dataOffset() const { return m_dataOffset; }
    uint32_t riffSize() const { return m_riffSize; }
    const std::string &path() const { return m_path; }
    // Peak bytes: channels x levelFrames().
    const std::vector<uint8_t> &levels() const { return m_levels; }
    uint32_t levelFrames() const { return m_levelFrames; }
    // True when the peak values came from the file's own levl chunk.
    bool levelsFromFile() const { return m_levelsFromFile; }
    const std::vector<CuePoint> &cuePoints() const { return m_cues; }
    const std::vector<PlaylistEntry> &playlist() const { return m_playlist; }
    const std::vector<FilePart> &parts() const { return m_parts; }
    uint64_t cueChunkOffset() const { return m_cueOffset; }
    uint64_t playlistChunkOffset() const { return m_plstOffset; }

private:
    struct LevlHeader
    {
        bool present = false;
        uint32_t format = 0;
        uint32_t pointsPerValue = 0;
        uint32_t blockSize = 0;
        uint32_t peakChannels = 0;
        uint32_t offsetToPeaks = 0;
    };

    void reset();
    // The walk, the checks and the parts, without the levels.
    void parseStructure(const char *path);
    bool walkChunks(FILE *f, uint64_t fileSize);
    void validate(uint64_t fileSize);
    void buildParts();
    void takeFileLevels();
    uint64_t readFrames(int32_t *out, uint64_t frames);
    bool appendChunks(FILE *f, const std::vector<uint8_t> &chunks);

    FILE *m_file = nullptr;
    uint64_t m_dataOffset = 0;
    uint64_t m_dataBytes = 0;
    WavBuf m_pool[kPoolBlocks];
    // kBlockBytes each, made on the block's first read (GetBuf), kept until the reader goes.
    std::unique_ptr<int32_t[]> m_blockData[kPoolBlocks];
    int m_nextBlock = 0;
    uint64_t m_position = 0; // next frame GetBuf reads
    std::string m_path;

    std::vector<uint8_t> m_levels;
    uint32_t m_levelFrames = 0;
    bool m_levelsFromFile = false;
    std::vector<uint8_t> m_filePeaks; // peaks of the last levl chunk that had any
    LevlHeader m_levl;

    std::vector<CuePoint> m_cues;
    std::vector<PlaylistEntry> m_playlist;
    std::vector<FilePart> m_parts;
    uint64_t m_cueOffset = 0;
    uint64_t m_plstOffset = 0;
    // Every cue and plst chunk of the file (there may be several), for WriteNewParts.
    std::vector<uint64_t> m_partChunkOffsets;
    uint32_t m_riffSize = 0;
    bool m_riffAtStart = false; // the file begins "RIFF" size "WAVE"
    // The walk met the end of the file exactly where the RIFF size says: only then may chunks be
    // appended (after stray bytes or a chunk cut short they would not be found again).
    bool m_walkClean = false;

    bool m_haveFormat = false;
    uint32_t m_tag = 0;
    bool m_float = false;
    uint64_t m_totalFrames = 0;
    int m_bytesPerFrame = 0;
    int m_channels = 0; // set once the format checks passed
    int m_fmtChannels = 0;
    int m_blockAlign = 0;
    int m_bits = 0;
    int m_rate = 0;
    int m_status = kUsable;
};
