// The WAVE file reader: chunk walk with and without pad bytes, checks, parts, peaks, blocks.
#include "engine/core/wavreader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include <sys/types.h>

#include "foundation/log/tracelog.h"

static_assert(sizeof(off_t) >= 8, "64-bit file offsets are needed for files over 2 GiB");

namespace {

constexpr uint32_t kNoPeakOfPeaks = 0xFFFFFFFFu;
constexpr int kLevlHeaderBytes = 128;
constexpr uint64_t kMaxRiffBytes = 0xFFFFFFFFu;

uint32_t rd16(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t rd32(const uint8_t *p)
{
    return rd16(p) | rd16(p + 2) << 16;
}

void wr32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void wrId(std::vector<uint8_t> &out, const char *id)
{
    out.insert(out.end(), id, id + 4);
}

bool isId(const uint8_t *p, const char *id)
{
    return std::memcmp(p, id, 4) == 0;
}

bool readAt(FILE *f, uint64_t offset, void *buffer, size_t bytes)
{
    return fseeko(f, off_t(offset), SEEK_SET) == 0 && fread(buffer, 1, bytes, f) == bytes;
}

bool writeAt(FILE *f, uint64_t offset, const void *buffer, size_t bytes)
{
    return fseeko(f, off_t(offset), SEEK_SET) == 0 && fwrite(buffer, 1, bytes, f) == bytes;
}

uint64_t fileSizeOf(FILE *f)
{
    if (fseeko(f, 0, SEEK_END) != 0)
        return 0;
    const off_t size = ftello(f);
    return size > 0 ? uint64_t(size) : 0;
}

// Chunk ids as text for the trace: anything unprintable as '?'.
void printableId(const uint8_t *id, char *text)
{
    for (int i = 0; i < 4; ++i)
        text[i] = (id[i] >= 0x20 && id[i] < 0x7f) ? char(id[i]) : '?';
    text[4] = 0;
}

int popcount32(uint32_t v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

// How much a position looks like the start of a chunk: 3 a known id whose size fits the file,
// 2 a printable id whose size fits, 1 a printable id, 0 nothing.
int chunkLikeness(FILE *f, uint64_t at, uint64_t fileSize)
{
    static const char *const known[] = { "fmt ", "data", "fact", "bext", "levl", "cue ", "plst",
        "LIST", "JUNK", "junk", "PAD ", "FLLR", "iXML", "axml", "cart", "smpl", "inst", "labl",
        "note", "ltxt", "id3 ", "ID3 ", "umid", "mext", "chna", "ds64", "PEAK", "acid" };
    uint8_t head[8];
    if (at + 4 > fileSize || !readAt(f, at, head, at + 8 <= fileSize ? 8 : 4))
        return 0;
    for (int i = 0; i < 4; ++i) {
        if (head[i] < 0x20 || head[i] >= 0x7f)
            return 0;
    }
    if (at + 8 > fileSize || rd32(head + 4) > fileSize - at - 8)
        return 1;
    for (const char *id : known) {
        if (isId(head, id))
            return 3;
    }
    return 2;
}

// One sample of the file as an engine sample: full scale at 2^31.
int32_t engineSample(const uint8_t *p, int bits, bool isFloat)
{
    switch (bits) {
    case 8:
        return int32_t(uint32_t(p[0] ^ 0x80u) << 24);
    case 16:
        return int32_t(rd16(p) << 16);
    case 24:
        return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
    default:
        break;
    }
    const uint32_t word = rd32(p);
    if (!isFloat)
        return int32_t(word);
    float f;
    std::memcpy(&f, &word, 4);
    double v = f;
    if (std::isnan(v))
        return 0;
    // At and beyond full scale the product no longer fits: clamp first.
    v = std::clamp(v, -1.0, 2147483647.0 / 2147483648.0);
    return int32_t(v * 2147483648.0);
}

int32_t clampToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

uint8_t peakByte(int32_t largest)
{
    return uint8_t(largest >> 23);
}

// |v| with -2^31 counted as 2^31 - 1, so full scale in either direction gives 255.
int32_t magnitude(int32_t v)
{
    if (v == INT32_MIN)
        return INT32_MAX;
    return v < 0 ? -v : v;
}

} // namespace

readwavefile::readwavefile(const char *path)
{
    if (path)
        parseheader(path);
}

readwavefile::~readwavefile()
{
    StopFile();
}

void readwavefile::reset()
{
    StopFile();
    m_status = kUsable;
    m_totalFrames = 0;
    m_float = false;
    m_levels.clear();
    m_levelFrames = 0;
    m_levelsFromFile = false;
    m_filePeaks.clear();
    m_levl = LevlHeader();
    m_cues.clear();
    m_playlist.clear();
    m_parts.clear();
    m_cueOffset = 0;
    m_plstOffset = 0;
    m_partChunkOffsets.clear();
    m_riffSize = 0;
    m_riffAtStart = false;
    m_walkClean = false;
    m_haveFormat = false;
    m_tag = 0;
    m_dataOffset = 0;
    m_dataBytes = 0;
    m_bytesPerFrame = 0;
    m_channels = 0;
    m_fmtChannels = 0;
    m_blockAlign = 0;
    m_bits = 0;
    m_rate = 0;
    m_position = 0;
}

void readwavefile::parseheader(const char *path)
{
    parseStructure(path);
    if (m_status == kUsable && m_totalFrames > 0)
        takeFileLevels();
}

void readwavefile::parseStructure(const char *path)
{
    TraceL(3, "parsing header of:%s", path ? path : "");
    reset();
    m_path = (path && std::strlen(path) <= size_t(kMaxPathBytes)) ? path : "";
    if (m_path.empty())
        return;
    FILE *f = fopen(m_path.c_str(), "rb");
    if (!f)
        return;
    const uint64_t size = fileSizeOf(f);
    if (size == 0) {
        fclose(f);
        return;
    }
    const bool walked = walkChunks(f, size);
    fclose(f);
    if (!walked)
        return;
    validate(size);
    if (m_status != kUsable)
        return;
    m_channels = m_fmtChannels;
    m_bytesPerFrame = m_channels * (m_bits / 8);
    m_totalFrames = m_dataBytes / uint64_t(m_bytesPerFrame);
    TraceL(3, "TotalSamples:%llu", static_cast<unsigned long long>(m_totalFrames));
    buildParts();
}

// Chunks follow each other with a pad byte after an odd size (RIFF); files written without it
// (older recordings) are read too: after an odd chunk, the position that looks more like a
// chunk wins, the padded one on a tie.
bool readwavefile::walkChunks(FILE *f, uint64_t size)
{
    uint64_t pos = 0;
    bool haveData = false;
    while (pos + 4 <= size) {
        uint8_t id[4];
        if (!readAt(f, pos, id, 4)) {
            m_status = kReadError;
            return false;
        }
        char text[5];
        printableId(id, text);
        TraceL(4, "chunk:%s", text);
        if (pos == 0 && isId(id, "RIFF")) {
            uint8_t riff[4];
            if (pos + 8 > size || !readAt(f, pos + 4, riff, 4)) {
                m_status = kReadError;
                return false;
            }
            m_riffSize = rd32(riff);
            m_riffAtStart = true;
            pos += 8;
            continue;
        }
        if (pos == 8 && m_riffAtStart && isId(id, "WAVE")) {
            pos += 4;
            continue;
        }
        uint8_t sizeField[4];
        if (pos + 8 > size || !readAt(f, pos + 4, sizeField, 4)) {
            if (m_haveFormat && haveData)
                break; // a few stray bytes after the chunks
            m_status = kReadError;
            return false;
        }
        const uint64_t chunkSize = rd32(sizeField);
        const uint64_t body = pos + 8;
        const bool fits = chunkSize <= size - body;

        if (isId(id, "fmt ")) {
            uint8_t fmt[16];
            if (chunkSize < 16 || !fits || !readAt(f, body, fmt, 16)) {
                m_status = kReadError;
                return false;
            }
            m_haveFormat = true;
            m_tag = rd16(fmt);
            m_fmtChannels = int(rd16(fmt + 2));
            m_rate = int(std::min<uint32_t>(rd32(fmt + 4), INT_MAX));
            m_blockAlign = int(rd16(fmt + 12));
            m_bits = int(rd16(fmt + 14));
            uint8_t ext[24];
            if (chunkSize >= 40 && m_tag == 0xFFFE && readAt(f, body + 16, ext, 24)) {
                // Extensible: the sub-format's first two bytes are the format tag. A speaker
                // mask naming more speakers than there are channels does not describe the file.
                const uint32_t extraSize = rd16(ext);
                const uint32_t mask = rd32(ext + 4);
                if (extraSize != 0 && popcount32(mask) <= m_fmtChannels)
                    m_tag = rd16(ext + 8);
            }
        } else if (isId(id, "data")) {
            m_dataOffset = body;
            m_dataBytes = chunkSize;
            haveData = true;
        } else if (isId(id, "cue ")) {
            m_cueOffset = pos;
            m_partChunkOffsets.push_back(pos);
            TraceL(3, "found cue chunk at:%llu", static_cast<unsigned long long>(pos));
            m_cues.clear();
            if (chunkSize >= 5 && fits) {
                std::vector<uint8_t> raw(size_t((chunkSize - 4) / 24 * 24));
                if (!raw.empty() && readAt(f, body + 4, raw.data(), raw.size())) {
                    for (size_t i = 0; i < raw.size(); i += 24) {
                        const uint8_t *p = raw.data() + i;
                        m_cues.push_back({ rd32(p), rd32(p + 4), rd32(p + 8), rd32(p + 12),
                            rd32(p + 16), rd32(p + 20) });
                    }
                }
            }
        } else if (isId(id, "levl")) {
            TraceL(3, "found level chunk");
            uint8_t head[120];
            if (chunkSize > 120 && fits && readAt(f, body, head, 120)) {
                std::vector<uint8_t> peaks(size_t(chunkSize - 120));
                if (readAt(f, pos + kLevlHeaderBytes, peaks.data(), peaks.size())) {
                    m_filePeaks.swap(peaks);
                    m_levl.present = true;
                    m_levl.format = rd32(head + 4);
                    m_levl.pointsPerValue = rd32(head + 8);
                    m_levl.blockSize = rd32(head + 12);
                    m_levl.peakChannels = rd32(head + 16);
                    m_levl.offsetToPeaks = rd32(head + 28);
                }
            }
        } else if (isId(id, "plst")) {
            m_partChunkOffsets.push_back(pos);
            if (m_plstOffset == 0) {
                m_plstOffset = pos;
                TraceL(3, "found playlist chunk at:%llu", static_cast<unsigned long long>(pos));
                if (chunkSize >= 5 && fits) {
                    std::vector<uint8_t> raw(size_t((chunkSize - 4) / 12 * 12));
                    if (!raw.empty() && readAt(f, body + 4, raw.data(), raw.size())) {
                        for (size_t i = 0; i < raw.size(); i += 12) {
                            const uint8_t *p = raw.data() + i;
                            m_playlist.push_back({ rd32(p), rd32(p + 4), rd32(p + 8) });
                        }
                    }
                }
            } else {
                TraceL(3, "found duplicate playlist chunk at:%llu",
                    static_cast<unsigned long long>(pos));
            }
        }
        if (!fits)
            break; // nothing can follow a chunk that runs past the end
        uint64_t next = body + chunkSize;
        if ((chunkSize & 1u) != 0
            && chunkLikeness(f, next + 1, size) >= chunkLikeness(f, next, size))
            ++next;
        pos = next;
    }
    m_walkClean = m_riffAtStart && pos >= size && uint64_t(m_riffSize) + 8 == size;
    return true;
}

void readwavefile::validate(uint64_t fileSize)
{
    if (m_tag >= 4) {
        TraceL(3, "File has unsuported compression format:%u", m_tag);
        m_status = int(m_tag);
        return;
    }
    if (m_haveFormat && m_tag != 1 && m_tag != 3) {
        m_status = kBadLayout;
        return;
    }
    m_float = m_tag == 3;
    if (m_rate < 8000 || m_rate > 192000) {
        m_status = kBadRate;
        return;
    }
    if ((m_bits != 8 && m_bits != 16 && m_bits != 24 && m_bits != 32)
        || (m_float && m_bits != 32)) {
        m_status = kBadBits;
        return;
    }
    if (m_fmtChannels < 1 || m_fmtChannels > kMaxChannels
        || m_blockAlign != m_fmtChannels * (m_bits / 8)) {
        m_status = kBadLayout;
        return;
    }
    if (m_dataBytes == 0) {
        m_status = kNoAudio;
        return;
    }
    if (m_dataBytes > fileSize - m_dataOffset) {
        TraceL(3, "Can not load file.datachunk size=%llu,according to filesize:%llu",
            static_cast<unsigned long long>(m_dataBytes),
            static_cast<unsigned long long>(fileSize));
        m_status = kDataPastEnd;
    }
}

void readwavefile::buildParts()
{
    m_parts.clear();
    for (const PlaylistEntry &entry : m_playlist) {
        const auto cue = std::find_if(
            m_cues.begin(), m_cues.end(), [&](const CuePoint &c) { return c.id == entry.cueId; });
        if (cue == m_cues.end())
            continue;
        // Parts stay inside the audio, also when a cue point lies beyond its end.
        const int64_t total = int64_t(m_totalFrames);
        const int64_t start = std::min<int64_t>(cue->sampleOffset, total);
        const int64_t end = std::min<int64_t>(start + int64_t(entry.length), total);
        m_parts.push_back({ 0, start, end, 0 });
    }
    if (m_parts.empty())
        m_parts.push_back({ 0, 0, int64_t(m_totalFrames), 0 });
}

// The file's own peaks when they are in the layout this system writes (one byte per channel
// and 256-frame block, peaks straight after the 128-byte header), else computed.
void readwavefile::takeFileLevels()
{
    const bool usable = m_levl.present && m_levl.format == 1 && m_levl.pointsPerValue == 1
        && m_levl.blockSize == uint32_t(kFramesPerPeak)
        && m_levl.peakChannels == uint32_t(m_channels) && m_levl.offsetToPeaks == 128u;
    if (!usable) {
        MakeLevels();
        return;
    }
    // Never more than the audio can have: a peak frame per 256 frames and one more.
    const uint64_t most = m_totalFrames / kFramesPerPeak + 1;
    const uint64_t frames = std::min<uint64_t>(m_filePeaks.size() / size_t(m_channels), most);
    m_levels.assign(
        m_filePeaks.begin(), m_filePeaks.begin() + std::ptrdiff_t(frames * uint64_t(m_channels)));
    m_levelFrames = uint32_t(frames);
    m_levelsFromFile = true;
}

void readwavefile::MakeLevels()
{
    m_levels.clear();
    m_levelFrames = 0;
    m_levelsFromFile = false;
    if (m_status != kUsable || m_totalFrames == 0 || m_bytesPerFrame == 0)
        return;
    FILE *f = fopen(m_path.c_str(), "rb");
    if (!f)
        return;
    const uint64_t peakFrames = m_totalFrames / kFramesPerPeak + 1;
    std::vector<uint8_t> levels(size_t(peakFrames) * size_t(m_channels), 0);
    const int width = m_bits / 8;
    const uint64_t completeBlocks = m_totalFrames / kFramesPerPeak;
    // Read 64 blocks of 256 frames at a time.
    std::vector<uint8_t> raw(
        size_t(std::min<uint64_t>(64, completeBlocks)) * kFramesPerPeak * size_t(m_bytesPerFrame));
    bool ok = fseeko(f, off_t(m_dataOffset), SEEK_SET) == 0;
    int32_t largest[kMaxChannels] = {};
    for (uint64_t block = 0; ok && block < completeBlocks;) {
        const uint64_t blocks = std::min<uint64_t>(64, completeBlocks - block);
        const size_t bytes = size_t(blocks) * kFramesPerPeak * size_t(m_bytesPerFrame);
        ok = fread(raw.data(), 1, bytes, f) == bytes;
        for (uint64_t b = 0; ok && b < blocks; ++b, ++block) {
            std::fill(largest, largest + kMaxChannels, 0);
            const uint8_t *frame = raw.data() + b * kFramesPerPeak * uint64_t(m_bytesPerFrame);
            for (int i = 0; i < kFramesPerPeak; ++i, frame += m_bytesPerFrame) {
                for (int c = 0; c < m_channels; ++c)
                    largest[c] = std::max(
                        largest[c], magnitude(engineSample(frame + c * width, m_bits, m_float)));
            }
            for (int c = 0; c < m_channels; ++c)
                levels[size_t(block) * size_t(m_channels) + size_t(c)] = peakByte(largest[c]);
        }
    }
    fclose(f);
    if (!ok)
        return;
    m_levels.swap(levels);
    m_levelFrames = uint32_t(peakFrames);
}

bool readwavefile::appendChunks(FILE *f, const std::vector<uint8_t> &chunks)
{
    uint64_t end = fileSizeOf(f);
    std::vector<uint8_t> bytes;
    if (end & 1u)
        bytes.push_back(0); // the pad byte the last chunk lacked
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    const uint64_t newLength = end + bytes.size();
    if (newLength - 8 > kMaxRiffBytes)
        return false;
    uint8_t riff[4];
    const uint32_t riffSize = uint32_t(newLength - 8);
    for (int i = 0; i < 4; ++i)
        riff[i] = uint8_t(riffSize >> (8 * i));
    if (!writeAt(f, end, bytes.data(), bytes.size()) || !writeAt(f, 4, riff, 4))
        return false;
    m_riffSize = riffSize;
    return true;
}

bool readwavefile::WriteLevels()
{
    if (m_status != kUsable || !m_walkClean || m_levels.empty() || m_channels == 0)
        return false;
    std::vector<uint8_t> chunk;
    wrId(chunk, "levl");
    wr32(chunk, uint32_t(m_levels.size() + 120));
    wr32(chunk, 0); // version
    wr32(chunk, 1); // one unsigned byte per point
    wr32(chunk, 1); // positive peaks only
    wr32(chunk, kFramesPerPeak);
    wr32(chunk, uint32_t(m_channels));
    wr32(chunk, m_levelFrames);
    wr32(chunk, kNoPeakOfPeaks);
    wr32(chunk, kLevlHeaderBytes);
    chunk.resize(kLevlHeaderBytes, 0); // time stamp and reserved
    chunk.insert(chunk.end(), m_levels.begin(), m_levels.end());
    if (chunk.size() & 1u)
        chunk.push_back(0);
    FILE *f = fopen(m_path.c_str(), "rb+");
    if (!f)
        return false;
    const bool ok = appendChunks(f, chunk);
    const bool closed = fclose(f) == 0;
    if (ok && closed)
        m_levelsFromFile = true;
    return ok && closed;
}

bool readwavefile::WriteNewParts(const FileToPublish *record)
{
    TraceL(3, "Writing new parts");
    if (!record || std::memchr(record->path, 0, sizeof record->path) == nullptr)
        return false;
    const std::vector<FilePart> &parts = record->parts;
    parseheader(record->path);
    if (m_status != kUsable || !m_walkClean || m_totalFrames == 0)
        return false;
    for (const FilePart &part : parts) {
        // Cue positions are 32-bit frames.
        if (part.start < 0 || part.end < part.start || part.end > int64_t(UINT32_MAX))
            return false;
    }
    const uint64_t n = parts.size();
    if (n == 0 || 4 + 48 * n > kMaxRiffBytes)
        return false;

    std::vector<uint8_t> cueBody;
    wr32(cueBody, uint32_t(2 * n));
    std::vector<uint8_t> plstBody;
    wr32(plstBody, uint32_t(n));
    for (uint64_t i = 0; i < n; ++i) {
        const uint32_t frames[2] = { uint32_t(parts[i].start), uint32_t(parts[i].end) };
        for (int k = 0; k < 2; ++k) {
            wr32(cueBody, uint32_t(2 * i + 1 + uint64_t(k)));
            wr32(cueBody, frames[k]);
            wrId(cueBody, "data");
            wr32(cueBody, 0);
            wr32(cueBody, 0);
            wr32(cueBody, frames[k]);
        }
        wr32(plstBody, uint32_t(2 * i + 1));
        wr32(plstBody, frames[1] - frames[0]);
        wr32(plstBody, 0);
    }

    FILE *f = fopen(m_path.c_str(), "rb+");
    if (!f)
        return false;
    // Chunk sizes as they are in the file.
    uint8_t cueSize[4] = {};
    uint8_t plstSize[4] = {};
    const bool exactFit = m_partChunkOffsets.size() == 2 && m_cueOffset != 0 && m_plstOffset != 0
        && readAt(f, m_cueOffset + 4, cueSize, 4) && rd32(cueSize) == cueBody.size()
        && readAt(f, m_plstOffset + 4, plstSize, 4) && rd32(plstSize) == plstBody.size();
    bool ok;
    if (exactFit) {
        TraceL(3, "Cuechunkp:%llX", static_cast<unsigned long long>(m_cueOffset));
        ok = writeAt(f, m_cueOffset + 8, cueBody.data(), cueBody.size())
            && writeAt(f, m_plstOffset + 8, plstBody.data(), plstBody.size());
    } else {
        // A chunk is never grown in place: the old ones become JUNK (which every reader
        // skips) and the new ones go to the end.
        std::vector<uint8_t> chunks;
        wrId(chunks, "cue ");
        wr32(chunks, uint32_t(cueBody.size()));
        chunks.insert(chunks.end(), cueBody.begin(), cueBody.end());
        wrId(chunks, "plst");
        wr32(chunks, uint32_t(plstBody.size()));
        chunks.insert(chunks.end(), plstBody.begin(), plstBody.end());
        ok = fileSizeOf(f) + chunks.size() + 1 - 8 <= kMaxRiffBytes;
        for (const uint64_t offset : m_partChunkOffsets)
            ok = ok && writeAt(f, offset, "JUNK", 4);
        ok = ok && appendChunks(f, chunks);
    }
    if (!ok)
        TraceL(1, "fwrite error cue chunk:%d", ferror(f));
    ok = (fclose(f) == 0) && ok;

    // The reader now describes the file as written; the audio and its levels are unchanged.
    std::vector<uint8_t> levels;
    levels.swap(m_levels);
    const uint32_t levelFrames = m_levelFrames;
    const bool fromFile = m_levelsFromFile;
    parseStructure(m_path.c_str());
    m_levels.swap(levels);
    m_levelFrames = levelFrames;
    m_levelsFromFile = fromFile;
    return ok;
}

int readwavefile::StartFile(bool forWriting)
{
    for (WavBuf &b : m_pool)
        b.inUse.store(0, std::memory_order_release);
    m_nextBlock = 0;
    m_position = 0;
    if (m_status != kUsable || m_bytesPerFrame == 0)
        return 0;
    if (!m_file)
        m_file = fopen(m_path.c_str(), forWriting ? "rb+" : "rb");
    if (!m_file)
        return 0;
    return fseeko(m_file, off_t(m_dataOffset), SEEK_SET);
}

void readwavefile::StopFile()
{
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

int readwavefile::GoToSample(unsigned long frame)
{
    if (!m_file || m_bytesPerFrame == 0)
        return -1;
    const uint64_t target = std::min<uint64_t>(frame, m_totalFrames);
    const int result
        = fseeko(m_file, off_t(m_dataOffset + target * uint64_t(m_bytesPerFrame)), SEEK_SET);
    if (result == 0)
        m_position = target;
    return result;
}

// Raw frames of the file's audio into out (as bytes), never past the data chunk.
uint64_t readwavefile::readFrames(int32_t *out, uint64_t frames)
{
    const uint64_t left = m_position < m_totalFrames ? m_totalFrames - m_position : 0;
    frames = std::min(frames, left);
    if (frames == 0)
        return 0;
    const size_t got = fread(out, 1, size_t(frames) * size_t(m_bytesPerFrame), m_file);
    const uint64_t whole = got / size_t(m_bytesPerFrame);
    m_position += whole;
    return whole;
}

WavBuf *readwavefile::GetBuf(int outChannels)
{
    if (!m_file || m_bytesPerFrame == 0 || outChannels < 0 || outChannels > kMaxChannels)
        return nullptr;
    WavBuf &block = m_pool[m_nextBlock];
    if (block.inUse.load(std::memory_order_acquire))
        return nullptr;
    // A block's buffer is made the first time the block is read into and then kept until the
    // reader goes: a parse alone, or a short file, does not pay for all 32.
    if (!block.data) {
        m_blockData[m_nextBlock].reset(new (std::nothrow) int32_t[kBlockBytes / 4]);
        block.data = m_blockData[m_nextBlock].get();
        if (!block.data)
            return nullptr;
    }
    int32_t *d = block.data;
    const int n = m_channels;
    const int width = m_bits / 8;
    uint64_t frames = readFrames(d, kBlockFrames);

    // In place, from the end backwards: each 32-bit sample lands at or after its input.
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(d);
    for (uint64_t i = frames * uint64_t(n); i-- > 0;)
        d[i] = engineSample(raw + i * uint64_t(width), m_bits, m_float);
    if (frames < uint64_t(kFramesPerPeak)) {
        std::fill(d + frames * uint64_t(n), d + uint64_t(kFramesPerPeak) * uint64_t(n), 0);
        frames = kFramesPerPeak;
    }

    const int c = outChannels;
    if (c == 2 && n == 1) {
        for (uint64_t f = frames; f-- > 0;) {
            const int32_t v = d[f];
            d[2 * f] = v;
            d[2 * f + 1] = v;
        }
    } else if (c == 1 && n == 2) {
        for (uint64_t f = 0; f < frames; ++f)
            d[f] = (d[2 * f] >> 1) + (d[2 * f + 1] >> 1);
    } else if (c != 0 && c < n) {
        const int divisor = (2 * n + c) / (2 * c); // n / c rounded
        int32_t mixed[kMaxChannels];
        for (uint64_t f = 0; f < frames; ++f) {
            const int32_t *in = d + f * uint64_t(n);
            for (int j = 0; j < c; ++j) {
                int64_t sum = 0;
                for (int k = j; k < n; k += c)
                    sum += in[k] / divisor;
                mixed[j] = clampToInt32(sum);
            }
            std::copy(mixed, mixed + c, d + f * uint64_t(c));
        }
    } else if (c > n) {
        int32_t in[kMaxChannels];
        for (uint64_t f = frames; f-- > 0;) {
            std::copy(d + f * uint64_t(n), d + f * uint64_t(n) + n, in);
            for (int j = 0; j < c; ++j)
                d[f * uint64_t(c) + uint64_t(j)] = in[j % n];
        }
    }

    block.frames = int32_t(frames);
    block.channels = 0;
    block.position = 0;
    block.inUse.store(1, std::memory_order_release);
    m_nextBlock = (m_nextBlock + 1) % kPoolBlocks;
    return &block;
}
