#include "engine/core/filepublish.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/codecs/aaccodec.h"
#include "engine/codecs/mpegenc.h"
#include "engine/codecs/samplerate.h"
#include "engine/core/wavbufpool.h"
#include "engine/core/wavreader.h"
#include "foundation/log/tracelog.h"

namespace renderfile {

namespace {

    constexpr int kFramesPerPeak = 256;
    constexpr int kLevelHeaderBytes = 128;

    void put16(std::vector<std::uint8_t> &b, size_t at, unsigned v)
    {
        b[at] = static_cast<std::uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }

    void put32(std::vector<std::uint8_t> &b, size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }

    void putText(std::vector<std::uint8_t> &b, size_t at, const std::string &text, size_t room)
    {
        std::memcpy(b.data() + at, text.data(), std::min(text.size(), room));
    }

    void putId(std::vector<std::uint8_t> &b, size_t at, const char *id)
    {
        std::memcpy(b.data() + at, id, 4);
    }

    std::uint8_t bcd(int v)
    {
        return static_cast<std::uint8_t>(((v / 10) % 10) << 4 | (v % 10));
    }

} // namespace

int ModifiedJulianDate(int year, int month, int day)
{
    int y = year;
    int m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    return static_cast<int>(std::floor(365.25 * y))
        + static_cast<int>(std::floor(30.6001 * (m + 1))) + day - y / 100 + y / 400 - 679004;
}

std::vector<std::uint8_t> PcmWaveHeader(
    int channels, int rate, int bits, std::uint32_t dataBytes, std::uint32_t extraRiffBytes)
{
    std::vector<std::uint8_t> h(44, 0);
    const unsigned align = static_cast<unsigned>(channels * (bits / 8));
    putId(h, 0, "RIFF");
    put32(h, 4, dataBytes + 36 + extraRiffBytes);
    putId(h, 8, "WAVE");
    putId(h, 12, "fmt ");
    put32(h, 16, 16);
    put16(h, 20, 1);
    put16(h, 22, static_cast<unsigned>(channels));
    put32(h, 24, static_cast<std::uint32_t>(rate));
    put32(h, 28, static_cast<std::uint32_t>(rate) * align);
    put16(h, 32, align);
    put16(h, 34, static_cast<unsigned>(bits));
    putId(h, 36, "data");
    put32(h, 40, dataBytes);
    return h;
}

std::vector<std::uint8_t> LevelChunk(int channels, const std::vector<std::uint8_t> &peaks)
{
    const std::uint32_t peakFrames = channels > 0
        ? static_cast<std::uint32_t>(peaks.size() / static_cast<size_t>(channels))
        : 0;
    const size_t peakBytes = static_cast<size_t>(peakFrames) * static_cast<size_t>(channels);
    std::vector<std::uint8_t> c(kLevelHeaderBytes + peakBytes + (peakBytes & 1), 0);
    putId(c, 0, "levl");
    put32(c, 4, static_cast<std::uint32_t>(peakBytes + 120));
    put32(c, 8, 0); // version
    put32(c, 12, 1); // format: one byte per value
    put32(c, 16, 1); // points per value
    put32(c, 20, kFramesPerPeak); // block size
    put32(c, 24, static_cast<std::uint32_t>(channels));
    put32(c, 28, peakFrames);
    put32(c, 32, 0xFFFFFFFFu); // position of the peak of peaks: unknown
    put32(c, 36, kLevelHeaderBytes); // offset to the peaks
    std::memcpy(c.data() + kLevelHeaderBytes, peaks.data(), peakBytes);
    return c;
}

std::string CodingHistory(int sourceRate, int outputRate, int channels)
{
    const char *mode = channels == 2 ? "stereo" : "mono";
    char text[256];
    std::snprintf(text, sizeof text,
        "A=PCM,F=%d,W=16,M=%s\r\nA=PCM,F=%d,W=16,M=%s,T=Tesk by Vornhal Audio \r\n", sourceRate,
        mode, outputRate, mode);
    return text;
}

int MpegFrameBytes(int bitRate, int outputRate)
{
    return outputRate > 0 ? static_cast<int>(144LL * bitRate / outputRate) : 0;
}

std::vector<std::uint8_t> MpegBwfHeader(const MpegBwfRequest &r)
{
    const std::string history = CodingHistory(r.sourceRate, r.outputRate, r.channels);
    const size_t h = history.size() & ~static_cast<size_t>(1);
    const int frameBytes = MpegFrameBytes(r.bitRate, r.outputRate);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frameBytes) * r.mpegFrames;
    std::vector<std::uint8_t> b(h + 712, 0);
    putId(b, 0, "RIFF");
    put32(b, 4, static_cast<std::uint32_t>(dataBytes + h + 704));
    putId(b, 8, "WAVE");
    putId(b, 12, "bext");
    put32(b, 16, static_cast<std::uint32_t>(h + 604));
    putText(b, 20,
        r.description.empty()             ? std::string("Description")
            : r.description.size() <= 254 ? r.description
                                          : std::string(),
        256);
    putText(b, 276,
        r.originator.empty()            ? std::string("Originator")
            : r.originator.size() <= 30 ? r.originator
                                        : std::string(),
        32);
    if (r.country.size() == 2)
        putText(b, 308, r.country, 2);
    if (r.organisation.size() == 3)
        putText(b, 310, r.organisation, 3);
    putText(b, 313, r.serial, 12);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", r.time.hour % 100, r.time.minute % 100,
        r.time.second % 100);
    putText(b, 325, text, 6);
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 2000 + r.time.year, r.time.month % 100,
        r.time.day % 100);
    putText(b, 340, text, 10);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", r.time.hour % 100, r.time.minute % 100,
        r.time.second % 100);
    putText(b, 350, text, 8);
    // The time reference counts samples since midnight at the output rate.
    const std::uint32_t timeRef = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(r.time.hour) * 3600 + r.time.minute * 60 + r.time.second)
        * static_cast<std::uint64_t>(r.outputRate));
    put32(b, 358, timeRef);
    put16(b, 366, 1);
    // UMID.
    const size_t u = 368;
    const std::uint8_t label[10] = { 0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01 };
    std::memcpy(b.data() + u, label, sizeof label);
    b[u + 10] = r.channels == 2 ? 0x09 : 0x08;
    b[u + 11] = 0x13;
    b[u + 12] = 0x33;
    b[u + 13] = 0x01;
    b[u + 14] = 0x12;
    b[u + 15] = 0x34;
    put32(b, u + 16, timeRef);
    const int mjd = ModifiedJulianDate(2000 + r.time.year, r.time.month, r.time.day);
    b[u + 20] = bcd(mjd % 100);
    b[u + 21] = bcd((mjd / 100) % 100);
    b[u + 22] = bcd((mjd / 10000) % 100);
    b[u + 23] = 0x80;
    b[u + 24] = r.clockBytes[0];
    b[u + 25] = r.clockBytes[1];
    if (r.country.size() == 2)
        putText(b, u + 52, r.country, 2);
    if (r.organisation.size() == 3) {
        putText(b, u + 56, r.organisation, 3);
        putText(b, u + 60, r.organisation, 3);
    }
    putText(b, 622, history, h);
    size_t f = 624 + h;
    putId(b, f, "fmt ");
    put32(b, f + 4, 40);
    put16(b, f + 8, 0x0050);
    put16(b, f + 10, static_cast<unsigned>(r.channels));
    put32(b, f + 12, static_cast<std::uint32_t>(r.outputRate));
    put32(b, f + 16, static_cast<std::uint32_t>(r.bitRate / 8));
    put16(b, f + 20, static_cast<unsigned>(frameBytes));
    put16(b, f + 22, 0);
    put16(b, f + 24, 22);
    put16(b, f + 26, 2);
    put32(b, f + 28, static_cast<std::uint32_t>(r.bitRate));
    put16(b, f + 32, r.channels == 2 ? 1 : 8);
    put16(b, f + 34, 0);
    put16(b, f + 36, 0);
    put16(b, f + 38, 0x0010);
    putId(b, f + 48, "fact");
    put32(b, f + 52, 4);
    put32(b, f + 56, r.mpegFrames * 1152);
    putId(b, f + 60, "mext");
    put32(b, f + 64, 12);
    put16(b, f + 68, 3);
    put16(b, f + 70, static_cast<unsigned>(frameBytes));
    putId(b, f + 80, "data");
    put32(b, f + 84, dataBytes);
    return b;
}

PcmWaveWriter::~PcmWaveWriter()
{
    if (m_file != nullptr)
        Finish();
}

bool PcmWaveWriter::Open(const std::string &path, int channels, int rate, int bits, bool levels)
{
    if (m_file != nullptr || channels < 1 || channels > 2 || rate <= 0
        || (bits != 16 && bits != 24))
        return false;
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr)
        return false;
    m_channels = channels;
    m_rate = rate;
    m_bits = bits;
    m_levels = levels;
    m_error = false;
    m_frames = 0;
    m_dataBytes = 0;
    m_peaks.clear();
    m_stepPeak.assign(static_cast<size_t>(channels), 0);
    m_stepFrames = 0;
    // Sizes are written on Finish; until then the header claims no data.
    const std::vector<std::uint8_t> header = PcmWaveHeader(channels, rate, bits, 0, 0);
    m_error = std::fwrite(header.data(), 1, header.size(), m_file) != header.size();
    return !m_error;
}

bool PcmWaveWriter::Write(const std::int32_t *samples, int frames)
{
    if (m_file == nullptr || samples == nullptr || frames <= 0)
        return m_file != nullptr && !m_error;
    const int bytes = m_bits / 8;
    m_out.resize(
        static_cast<size_t>(frames) * static_cast<size_t>(m_channels) * static_cast<size_t>(bytes));
    std::uint8_t *o = m_out.data();
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < m_channels; ++c) {
            const std::int32_t s = samples[f * m_channels + c];
            const std::uint32_t u = static_cast<std::uint32_t>(s);
            if (bytes == 2) {
                *o++ = static_cast<std::uint8_t>(u >> 16);
                *o++ = static_cast<std::uint8_t>(u >> 24);
            } else {
                *o++ = static_cast<std::uint8_t>(u >> 8);
                *o++ = static_cast<std::uint8_t>(u >> 16);
                *o++ = static_cast<std::uint8_t>(u >> 24);
            }
            // Each channel keeps its own peak.
            const std::int32_t mag = s == INT32_MIN ? INT32_MAX : std::abs(s);
            m_stepPeak[static_cast<size_t>(c)] = std::max(m_stepPeak[static_cast<size_t>(c)], mag);
        }
        if (++m_stepFrames == kFramesPerPeak) {
            for (int c = 0; c < m_channels; ++c) {
                m_peaks.push_back(
                    static_cast<std::uint8_t>(m_stepPeak[static_cast<size_t>(c)] >> 23));
                m_stepPeak[static_cast<size_t>(c)] = 0;
            }
            m_stepFrames = 0;
        }
    }
    if (std::fwrite(m_out.data(), 1, m_out.size(), m_file) != m_out.size())
        m_error = true;
    m_frames += static_cast<std::uint64_t>(frames);
    m_dataBytes += m_out.size();
    return !m_error;
}

bool PcmWaveWriter::Finish()
{
    if (m_file == nullptr)
        return false;
    std::uint32_t extra = 0;
    // A WAVE chunk of odd size is followed by a pad byte.
    if ((m_dataBytes & 1) != 0) {
        const std::uint8_t pad = 0;
        m_error |= std::fwrite(&pad, 1, 1, m_file) != 1;
        extra += 1;
    }
    if (m_levels && !m_peaks.empty()) {
        const std::vector<std::uint8_t> chunk = LevelChunk(m_channels, m_peaks);
        m_error |= std::fwrite(chunk.data(), 1, chunk.size(), m_file) != chunk.size();
        extra += static_cast<std::uint32_t>(chunk.size());
    }
    const std::vector<std::uint8_t> header
        = PcmWaveHeader(m_channels, m_rate, m_bits, static_cast<std::uint32_t>(m_dataBytes), extra);
    m_error |= std::fseek(m_file, 0, SEEK_SET) != 0;
    m_error |= std::fwrite(header.data(), 1, header.size(), m_file) != header.size();
    m_error |= std::fclose(m_file) != 0;
    m_file = nullptr;
    return !m_error;
}

} // namespace renderfile

// ---------------------------------------------------------------------------------------------
// The renderer.

namespace {

constexpr int kFormatMp2 = 0;
constexpr int kFormatAac = 3;
constexpr int kFormatAacV2 = 4;
constexpr int kFormatL16 = 10;
constexpr int kFormatL24 = 23;
constexpr int kFormatAsIs = 35;
constexpr double kLimit = 2113929216.0; // 0x7E000000
constexpr int kPeakStep = 256;
constexpr int kLevelHeader = 128;
constexpr int kMpegFrame = 1152;

int mpegRateIndex(int rate)
{
    switch (rate) {
    case 44100:
        return 0;
    case 48000:
        return 1;
    case 32000:
        return 2;
    case 22050:
        return 3;
    case 24000:
        return 4;
    case 16000:
        return 5;
    default:
        return -1;
    }
}

// The encoder's bit-rate argument (header index - 1), or -1.
int mpegBitRateArg(int rateIndex, int bitRate)
{
    static const int high[14] = { 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 };
    static const int low[14] = { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
    const int *table = rateIndex <= 2 ? high : low;
    for (int i = 0; i < 14; ++i)
        if (table[i] * 1000 == bitRate)
            return i;
    return -1;
}

} // namespace

publish::publish(initpublish *request)
{
    if (request == nullptr)
        return;
    m_req = *request;
    m_startFile = m_req.fileIndex >= 0 ? m_req.fileIndex : 0;
    const int count = m_req.files != nullptr ? m_req.fileCount : 0;
    m_req.error = 0;
    if (count <= 0 || m_startFile >= count) {
        request->totalFrames = 0;
        request->error = 0;
        return;
    }
    m_reader = std::make_unique<readwavefile>();
    int maxChannels = 0;
    for (int i = count - 1; i >= m_startFile; --i) {
        FileToPublish &f = m_req.files[i];
        m_reader->parseheader(f.path);
        if (m_reader->status() != readwavefile::kUsable || m_reader->channels() <= 0) {
            if (m_req.error == 0)
                m_req.error = m_reader->status() != readwavefile::kUsable ? m_reader->status()
                                                                          : readwavefile::kNoAudio;
            f.totalFrames = 0;
            continue;
        }
        f.totalFrames = static_cast<int64_t>(m_reader->totalFrames());
        f.sampleRate = static_cast<uint32_t>(m_reader->sampleRate());
        f.channels = static_cast<uint32_t>(m_reader->channels());
        maxChannels = std::max(maxChannels, m_reader->channels());
        if (f.levels.empty())
            f.levels = m_reader->levels();
        if (f.parts.empty()) {
            f.parts = m_reader->parts();
            TraceL(3, "Found %d parts in file", static_cast<int>(f.parts.size()));
        }
    }
    const FileToPublish &start = m_req.files[m_startFile];
    const bool startUsable = start.sampleRate > 0;
    m_lastFile = m_req.fileIndex >= 0 ? m_startFile : count - 1;
    // Frames to render. A file at another rate than the start file is converted to that rate
    // as it is read, so it counts its frames at the start file's rate.
    int64_t total = 0;
    m_fileOut.assign(static_cast<size_t>(count), 0);
    for (int i = m_startFile; i <= m_lastFile; ++i) {
        FileToPublish &f = m_req.files[i];
        if (f.sampleRate == 0 || !startUsable)
            continue;
        int64_t frames = 0;
        if (i == m_startFile && m_req.startMs >= 0) {
            const int64_t p = static_cast<int64_t>(m_req.startMs) * f.sampleRate / 1000;
            m_startFrame = p;
            bool found = false;
            for (size_t k = 0; k < f.parts.size(); ++k) {
                if (f.parts[k].end >= p) {
                    m_part = static_cast<int>(k);
                    frames += std::max<int64_t>(0, f.parts[k].end - p);
                    found = true;
                    break;
                }
            }
            if (!found) {
                m_part = -1; // from p to the end of the file
                frames += std::max<int64_t>(0, f.totalFrames - p);
            }
        } else {
            for (size_t k = 0; k < f.parts.size(); ++k) {
                FilePart &part = f.parts[k];
                if (part.end == part.start)
                    part.end = part.start + 1;
                TraceL(3, "partnr %d: start=%d,end=%d", static_cast<int>(k),
                    static_cast<int>(part.start), static_cast<int>(part.end));
                if (part.end > 0 && part.end > part.start)
                    frames += part.end - part.start;
            }
        }
        const int64_t scaled = f.sampleRate == start.sampleRate
            ? frames
            : frames * static_cast<int64_t>(start.sampleRate) / f.sampleRate;
        m_fileOut[static_cast<size_t>(i)] = scaled;
        total += scaled;
    }
    request->error = m_req.error;
    if (total <= 0 || !startUsable) {
        TraceL(3, "No samples in list");
        request->totalFrames = 0;
        m_req.totalFrames = 0;
        m_reader.reset();
        return;
    }
    m_total = total;
    m_req.totalFrames = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    request->totalFrames = m_req.totalFrames;
    TraceL(3, "iip.totalsamples=%d", m_req.totalFrames);

    m_gain = m_req.gainDb != 0 ? std::pow(10.0, m_req.gainDb / 20.0) : 0.0;
    m_req.sourceRate = static_cast<int32_t>(start.sampleRate);
    if (m_req.outputRate <= 0)
        m_req.outputRate = m_req.sourceRate;
    m_channels = m_req.channels > 0 ? m_req.channels : maxChannels;
    m_channels = std::clamp(m_channels, 1, 2);
    m_req.channels = m_channels;

    // Fades.
    for (int k = 0; k < 2; ++k) {
        const uint32_t word = m_req.fades[k];
        const int64_t n = static_cast<int64_t>(std::floor(
            static_cast<float>(m_req.sourceRate) * static_cast<float>(word & 0xFFFFFF) / 1000.0f));
        m_fadeLen[k] = n;
        if (n <= 0)
            continue;
        int s = 0;
        while ((n >> s) > 65535)
            ++s;
        m_fadeShift[k] = s;
        const int64_t g = n >> s;
        const int shape = static_cast<int>(word >> 24);
        m_fadeTable[k].resize(static_cast<size_t>(g + 1));
        for (int64_t i = 0; i <= g; ++i) {
            double v = 0;
            if (shape == 1)
                v = std::floor(
                    static_cast<double>(i) * i * n / (static_cast<double>(g + 1) * (g + 1)));
            else if (shape == 2)
                v = std::floor(
                    std::pow(10.0, (static_cast<double>(i) * 60.0 / (g + 1) - 60.0) / 20.0) * n);
            else
                v = std::floor(static_cast<double>(i) * n / (g + 1));
            m_fadeTable[k][static_cast<size_t>(i)] = static_cast<int32_t>(v);
        }
    }
    m_fadeOutStart = total - m_fadeLen[1];
    if (m_req.outputFormat == kFormatMp2)
        m_fadeOutStart -= 1152;
    else if (m_req.outputFormat == kFormatAac)
        m_fadeOutStart -= 2048;
    m_fadeOutCount = m_fadeLen[1];

    request->sourceRate = m_req.outputRate;
    request->channels = m_channels;
    TraceL(3, "totalsamplenrs=%d", m_req.totalFrames);

    // Output format.
    if (m_req.outputFormat == -1) {
        m_reader->parseheader(start.path);
        m_req.outputFormat = m_reader->bitsPerSample() == 24 ? kFormatL24 : kFormatL16;
    }
    m_bits = m_req.outputFormat == kFormatL24 ? 24 : 16;
    // The output rate's frame count; 32-bit renders are delivered at the source rate.
    const bool convert = m_req.outputFormat != kFormatAsIs && m_req.outputRate != m_req.sourceRate;
    m_outTotal = convert ? total * m_req.outputRate / m_req.sourceRate : total;
    m_bytesDue = m_outTotal * m_channels * (m_bits / 8);
    TraceL(3, "End of parsing headers");
    if (m_req.outputKind < 0)
        return;
    if (convert) {
        m_src = std::make_unique<srcconvinst>();
        if (InitSRCDown(m_src.get(), m_req.sourceRate, m_req.outputRate) != 0) {
            m_src.reset();
            TraceL(3, "render from %d Hz to %d Hz: rates not supported", m_req.sourceRate,
                m_req.outputRate);
            return;
        }
    }
    m_supported = prepareEncoder();
    if (!m_supported) {
        TraceL(3, "render format %d (kind %d) at %d Hz, %d bit/s is not supported",
            m_req.outputFormat, m_req.outputKind, m_req.outputRate, m_req.bitRate);
        return;
    }
    if (m_outTotal >= kPeakStep)
        m_levelChunk.assign(
            static_cast<size_t>(kLevelHeader + m_outTotal / kPeakStep * m_channels + 2), 127);
    m_zero.assign(static_cast<size_t>(kZeroFrames) * static_cast<size_t>(m_channels), 0);
    m_done = false;
}

bool publish::prepareEncoder()
{
    const int format = m_req.outputFormat;
    const int kind = m_req.outputKind;
    const bool pcm = format == kFormatL16 || format == kFormatL24;
    if (format == kFormatAsIs || pcm)
        return kind == 0;
    if (format == kFormatMp2 && (kind == 0 || kind == 1)) {
        const int rateIndex = mpegRateIndex(m_req.outputRate);
        const int bitRateArg = rateIndex >= 0 ? mpegBitRateArg(rateIndex, m_req.bitRate) : -1;
        if (bitRateArg < 0)
            return false;
        m_mpeg = std::make_unique<tk::MPegEncoder>();
        if (m_mpeg->MPegInit(
                [this](const unsigned char *data, int bytes) {
                    m_encoded.insert(m_encoded.end(), data, data + bytes);
                },
                rateIndex, bitRateArg, m_channels == 2 ? 1 : 0)
            != 0) {
            m_mpeg.reset();
            return false;
        }
        m_mpegFrames = static_cast<uint32_t>(
            m_outTotal / kMpegFrame + (m_outTotal % kMpegFrame != 0 ? 1 : 0));
        TraceL(3, "Frames to publish:%d", static_cast<int>(m_mpegFrames));
        return true;
    }
    if ((format == kFormatAac || format == kFormatAacV2) && kind == 0) {
        // HE-AAC, or HE-AACv2, which always codes two channels (a mono render is doubled).
        m_aacChannels = format == kFormatAacV2 ? 2 : m_channels;
        m_aac = std::make_unique<tk::AacStreamEncoder>();
        if (FdkAACEncLibInit(*m_aac, m_req.outputRate, format == kFormatAacV2 ? 3 : 2,
                m_aacChannels, m_req.bitRate, 0, 4)
            != 0) {
            m_aac.reset();
            return false;
        }
        return true;
    }
    return false;
}

publish::~publish()
{
    if (m_mpeg)
        m_mpeg->MPegExit();
    if (m_aac)
        FdkAACEncLibExit(*m_aac);
    if (m_reader) {
        TraceL(3, "Stopping publish");
        m_reader->StopFile();
    }
}

bool publish::openFile(int index)
{
    const FileToPublish &f = m_req.files[index];
    if (f.sampleRate == 0)
        return false;
    m_reader->parseheader(f.path);
    if (m_reader->status() != readwavefile::kUsable)
        return false;
    m_reader->StartFile(false);
    if (!m_reader->isOpen())
        return false;
    // A file at another rate than the render's source rate is converted to it.
    m_fileIn.clear();
    m_fileDue = m_fileOut[static_cast<size_t>(index)];
    if (static_cast<int>(f.sampleRate) == m_req.sourceRate) {
        m_fileSrc.reset();
        return true;
    }
    if (!m_fileSrc)
        m_fileSrc = std::make_unique<srcconvinst>();
    if (InitSRCDown(m_fileSrc.get(), static_cast<int>(f.sampleRate), m_req.sourceRate) != 0) {
        m_fileSrc.reset();
        return false;
    }
    TraceL(3, "file %d converted from %d Hz to %d Hz", index, static_cast<int>(f.sampleRate),
        m_req.sourceRate);
    return true;
}

int publish::convertFile(const int32_t *in, int frames, bool fileEnds)
{
    const size_t chs = static_cast<size_t>(m_channels);
    m_fileIn.insert(m_fileIn.end(), in, in + static_cast<size_t>(frames) * chs);
    if (fileEnds)
        m_fileIn.resize(m_fileIn.size()
                + static_cast<size_t>(m_fileSrc->taps + m_fileSrc->ahead + kSrcDownTail + 16) * chs,
            0);
    const int inFrames = static_cast<int>(m_fileIn.size() / chs);
    const int room = std::max(0, srcDownOutputFrames(m_fileSrc.get(), inFrames));
    m_fileFrames.resize(static_cast<size_t>(room) * chs);
    int made = 0;
    if (room > 0) {
        int used = m_channels == 1
            ? DoSRCDownr(m_fileIn.data(), m_fileFrames.data(), inFrames, &made, m_fileSrc.get())
            : DoSRCDownrs(m_fileIn.data(), m_fileFrames.data(), inFrames, &made, m_fileSrc.get());
        used = std::clamp(used, 0, inFrames);
        m_fileIn.erase(
            m_fileIn.begin(), m_fileIn.begin() + static_cast<std::ptrdiff_t>(used) * m_channels);
    }
    // Exactly the frames the file was counted with.
    int64_t n = std::min<int64_t>(std::clamp(made, 0, room), m_fileDue);
    if (fileEnds) {
        n = m_fileDue;
        m_fileIn.clear();
    }
    m_fileFrames.resize(static_cast<size_t>(n) * chs, 0);
    m_fileDue -= n;
    return static_cast<int>(n);
}

void publish::startPart()
{
    const FileToPublish &f = m_req.files[m_file];
    if (m_file == m_startFile && m_startFrame >= 0) {
        const int64_t end = m_part >= 0 ? f.parts[static_cast<size_t>(m_part)].end : f.totalFrames;
        m_partFirst = m_startFrame;
        m_partLen = std::max<int64_t>(0, end - m_startFrame);
    } else if (m_part < static_cast<int>(f.parts.size())) {
        const FilePart &p = f.parts[static_cast<size_t>(m_part)];
        m_partFirst = p.start;
        m_partLen = p.end > 0 ? std::max<int64_t>(0, p.end - p.start) : 0;
    } else {
        m_partFirst = 0;
        m_partLen = f.totalFrames;
    }
    m_partPos = 0;
    m_reader->GoToSample(static_cast<unsigned long>(std::max<int64_t>(0, m_partFirst)));
}

const uint8_t *publish::GetHeaderForFiles(int *length, char *ext, bool levels)
{
    if (m_done || !m_reader) {
        if (length != nullptr)
            *length = 0;
        return nullptr;
    }
    if (!m_startPositioned) {
        m_file = m_startFile;
        if (!openFile(m_file)) {
            m_done = true;
            *length = 0;
            return nullptr;
        }
        if (!(m_file == m_startFile && m_startFrame >= 0))
            m_part = 0;
        startPart();
        m_startPositioned = true;
    }
    return GetHeader(length, ext, levels);
}

const uint8_t *publish::GetHeader(int *length, char *ext, bool levels)
{
    if (length == nullptr)
        return nullptr;
    *length = 0;
    if (m_total <= 0 || !m_supported)
        return nullptr;
    if (m_req.outputFormat == kFormatAsIs) {
        if (ext != nullptr)
            std::memcpy(ext, ".raw", 5);
        return nullptr;
    }
    if (m_aac) {
        if (ext != nullptr)
            std::memcpy(ext, ".aac", 5);
        return nullptr;
    }
    if (m_mpeg && m_req.outputKind == 0) {
        if (ext != nullptr)
            std::memcpy(ext, ".mp2", 5);
        return nullptr;
    }
    if (m_mpeg) {
        renderfile::MpegBwfRequest r;
        r.description = m_req.description != nullptr ? m_req.description : "";
        r.originator = m_req.originator != nullptr ? m_req.originator : "";
        r.country
            = m_req.country != nullptr ? std::string(m_req.country, strnlen(m_req.country, 2)) : "";
        r.organisation = m_req.organisation != nullptr
            ? std::string(m_req.organisation, strnlen(m_req.organisation, 3))
            : "";
        r.serial = std::string(m_req.serial, strnlen(m_req.serial, sizeof m_req.serial));
        r.time = { m_req.originTime[0], m_req.originTime[1], m_req.originTime[2],
            m_req.originTime[3], m_req.originTime[4], m_req.originTime[5] };
        r.sourceRate = m_req.sourceRate;
        r.outputRate = m_req.outputRate;
        r.channels = m_channels;
        r.bitRate = m_req.bitRate;
        r.mpegFrames = m_mpegFrames;
        const unsigned c = static_cast<unsigned>(std::clock());
        r.clockBytes[0] = static_cast<uint8_t>(c & 0xFF);
        r.clockBytes[1] = static_cast<uint8_t>((static_cast<unsigned>(std::clock()) >> 8) & 0xFF);
        m_header = renderfile::MpegBwfHeader(r);
        if (ext != nullptr)
            std::memcpy(ext, ".bwf", 5);
        *length = static_cast<int>(m_header.size());
        return m_header.data();
    }
    if (ext != nullptr)
        std::memcpy(ext, ".wav", 5);
    uint32_t extra = 0;
    const int64_t levelBytes = m_outTotal / kPeakStep * m_channels;
    if (levels && levelBytes > 0)
        extra = static_cast<uint32_t>(levelBytes + (levelBytes & 1) + kLevelHeader);
    const uint32_t data = static_cast<uint32_t>(m_bytesDue);
    // A data chunk of odd size is followed by a pad byte, which the caller writes (GetLastChunks).
    m_header
        = renderfile::PcmWaveHeader(m_channels, m_req.outputRate, m_bits, data, extra + (data & 1));
    *length = static_cast<int>(m_header.size());
    return m_header.data();
}

void publish::applyGain(int32_t *d, int samples)
{
    for (int i = 0; i < samples; ++i) {
        double v = d[i] * m_gain;
        const double a = std::fabs(v);
        m_envelope = a > m_envelope ? a : m_envelope - m_envelope / 8192.0;
        if (m_envelope > kLimit)
            v *= kLimit / m_envelope;
        d[i] = static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    }
}

void publish::applyFades(int32_t *d, int frames)
{
    bool fadedIn = false;
    if (m_fadeInCount < m_fadeLen[0]) {
        const std::vector<int32_t> &t = m_fadeTable[0];
        const double n = static_cast<double>(m_fadeLen[0]);
        for (int f = 0; f < frames && m_fadeInCount < m_fadeLen[0]; ++f, ++m_fadeInCount) {
            const double g = t[static_cast<size_t>(m_fadeInCount >> m_fadeShift[0])] / n;
            for (int c = 0; c < m_channels; ++c)
                d[f * m_channels + c] = static_cast<int32_t>(d[f * m_channels + c] * g);
        }
        fadedIn = true;
    }
    if (fadedIn || m_fadeLen[1] <= 0)
        return;
    const int64_t blockStart = m_position;
    if (blockStart + frames <= m_fadeOutStart)
        return;
    const int first = static_cast<int>(std::max<int64_t>(0, m_fadeOutStart - blockStart));
    const std::vector<int32_t> &t = m_fadeTable[1];
    const double n = static_cast<double>(m_fadeLen[1]);
    for (int f = first; f < frames; ++f) {
        const double g = t[static_cast<size_t>((m_fadeOutCount - 1) >> m_fadeShift[1])] / n;
        for (int c = 0; c < m_channels; ++c)
            d[f * m_channels + c] = static_cast<int32_t>(d[f * m_channels + c] * g);
        if (m_fadeOutCount > 1)
            --m_fadeOutCount;
    }
}

void publish::computeLevels(const int32_t *d, int frames)
{
    // One peak per channel for every 256 output frames, counted on across blocks so that the
    // peaks stay in step with the audio whatever the block sizes.
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < m_channels; ++c) {
            const int32_t s = d[f * m_channels + c];
            m_levelPeak[c] = std::max(m_levelPeak[c], s == INT32_MIN ? INT32_MAX : std::abs(s));
        }
        if (++m_levelStepFrames == kPeakStep) {
            for (int c = 0; c < m_channels; ++c) {
                const size_t at = kLevelHeader + m_levelIndex;
                if (at < m_levelChunk.size())
                    m_levelChunk[at] = static_cast<uint8_t>(m_levelPeak[c] >> 23);
                ++m_levelIndex;
                m_levelPeak[c] = 0;
            }
            m_levelStepFrames = 0;
        }
    }
}

int publish::encode(const int32_t *in, int frames, bool last)
{
    const int ch = m_channels;
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(ch);
    if (m_mpeg) {
        for (size_t i = 0; i < samples; ++i)
            m_held.push_back(static_cast<int16_t>(in[i] >> 16));
        m_encoded.clear();
        auto encodeFrame = [&](const int16_t *s) {
            for (int f = 0; f < kMpegFrame; ++f)
                for (int c = 0; c < ch; ++c)
                    m_mpeg->mpegCVinBuffers[c][f] = s[f * ch + c];
            m_mpeg->MPegConvert();
        };
        const size_t frameSamples = static_cast<size_t>(kMpegFrame * ch);
        size_t used = 0;
        for (; used + frameSamples <= m_held.size(); used += frameSamples)
            encodeFrame(m_held.data() + used);
        m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(used));
        if (last) {
            // The held-back frames padded with silence, then the encoder's delayed last frame.
            if (!m_held.empty()) {
                TraceL(3, "nrb=%d,framecnt=%d", static_cast<int>(m_held.size()),
                    static_cast<int>(m_mpegFrames));
                m_held.resize(frameSamples, 0);
                encodeFrame(m_held.data());
                m_held.clear();
            }
            m_mpeg->MPegExit();
            TraceL(3, "ConvertAppendLast.Output %d bytes", static_cast<int>(m_encoded.size()));
        }
    } else if (m_aac) {
        const int ach = m_aacChannels;
        m_pcm16.resize(static_cast<size_t>(frames) * static_cast<size_t>(ach));
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < ach; ++c)
                m_pcm16[static_cast<size_t>(f * ach + c)]
                    = static_cast<int16_t>(in[f * ch + std::min(c, ch - 1)] >> 16);
        if (last) {
            // Silence pushes the encoder's look-ahead and the last partial frame out.
            const int pad = m_aac->delay() + 2 * std::max(m_aac->frameLength(), 1024);
            m_pcm16.resize(m_pcm16.size() + static_cast<size_t>(pad) * static_cast<size_t>(ach), 0);
        }
        // Room for the frames of this block at any usable bit rate.
        const size_t room = m_pcm16.size() * 2 + 65536;
        m_encoded.resize(room);
        const int n = FdkAACEncLibEnc(*m_aac, m_pcm16.data(), static_cast<int>(m_pcm16.size()),
            m_encoded.data(), static_cast<int>(room));
        m_encoded.resize(static_cast<size_t>(std::max(n, 0)));
    } else {
        // L16 or L24, little-endian.
        const int bytes = m_bits / 8;
        m_encoded.resize(samples * static_cast<size_t>(bytes));
        uint8_t *o = m_encoded.data();
        for (size_t i = 0; i < samples; ++i) {
            const uint32_t u = static_cast<uint32_t>(in[i]);
            if (bytes == 2) {
                *o++ = static_cast<uint8_t>(u >> 16);
                *o++ = static_cast<uint8_t>(u >> 24);
            } else {
                *o++ = static_cast<uint8_t>(u >> 8);
                *o++ = static_cast<uint8_t>(u >> 16);
                *o++ = static_cast<uint8_t>(u >> 24);
            }
        }
    }
    const size_t words = (m_encoded.size() + 3) / 4;
    if (m_out.size() < words)
        m_out.resize(words);
    if (!m_encoded.empty())
        std::memcpy(m_out.data(), m_encoded.data(), m_encoded.size());
    return static_cast<int>(m_encoded.size());
}

int publish::produce(const int32_t *in, int frames, bool last, bool levels)
{
    if (m_flushed)
        return 0;
    const int ch = m_channels;
    const size_t chs = static_cast<size_t>(ch);
    m_frames.clear();
    if (m_src) {
        if (in != nullptr && frames > 0)
            m_srcIn.insert(m_srcIn.end(), in, in + static_cast<size_t>(frames) * chs);
        if (last) {
            // Silence past the end lets the filter give out the last frames.
            const size_t flush
                = static_cast<size_t>(m_src->taps + m_src->ahead + kSrcDownTail + 16);
            m_srcIn.resize(m_srcIn.size() + flush * chs, 0);
        }
        const int inFrames = static_cast<int>(m_srcIn.size() / chs);
        const int room = srcDownOutputFrames(m_src.get(), inFrames);
        if (room > 0) {
            m_frames.resize(static_cast<size_t>(room) * chs);
            int made = 0;
            int used = 0;
            if (ch == 1)
                used = DoSRCDownr(m_srcIn.data(), m_frames.data(), inFrames, &made, m_src.get());
            else
                used = DoSRCDownrs(m_srcIn.data(), m_frames.data(), inFrames, &made, m_src.get());
            used = std::clamp(used, 0, inFrames);
            m_srcIn.erase(
                m_srcIn.begin(), m_srcIn.begin() + static_cast<std::ptrdiff_t>(used * ch));
            m_frames.resize(static_cast<size_t>(std::clamp(made, 0, room)) * chs);
        }
    } else if (in != nullptr && frames > 0) {
        m_frames.assign(in, in + static_cast<size_t>(frames) * chs);
    }
    // Exactly the promised number of output frames: the converter's surplus is cut, and a
    // shortfall at the end (a file shorter than its header said) is filled with silence.
    int64_t n = static_cast<int64_t>(m_frames.size() / chs);
    n = std::min(n, m_outTotal - m_outDone);
    if (last && m_outDone + n < m_outTotal)
        n = m_outTotal - m_outDone;
    m_frames.resize(static_cast<size_t>(n) * chs, 0);
    m_outDone += n;
    if (levels && !m_levelChunk.empty())
        computeLevels(m_frames.data(), static_cast<int>(n));
    const int bytes = encode(m_frames.data(), static_cast<int>(n), last);
    if (last)
        m_flushed = true;
    return bytes;
}

WavBuf *publish::finishBlock(int bytes)
{
    m_lastBytes = bytes;
    if (m_req.outputFormat == kFormatL16 || m_req.outputFormat == kFormatL24) {
        m_bytesDue -= bytes;
        TraceL(4, "3.wsize:%d,fadeout:%d,l16bytestowrite:%d", bytes,
            static_cast<int>(m_fadeOutCount), static_cast<int>(m_bytesDue));
    }
    m_outBlock.data = m_out.data();
    m_outBlock.channels = m_channels;
    m_outBlock.frames = static_cast<int32_t>(m_frames.size() / static_cast<size_t>(m_channels));
    m_outBlock.position = 0;
    m_outBlock.inUse.store(0);
    return &m_outBlock;
}

int publish::Convert(const WavBuf *block)
{
    m_lastBytes = 0;
    if (!m_supported || block == nullptr || block->data == nullptr || block->frames <= 0
        || m_req.outputFormat == kFormatAsIs)
        return 0;
    TraceL(4, "Convert.Input-size= %d", static_cast<int>(block->frames));
    const int bytes = produce(block->data, block->frames, false, false);
    TraceL(4, "Convert.Output %d bytes", bytes);
    m_lastBytes = bytes;
    return bytes;
}

int publish::ConvertAppendLast()
{
    m_lastBytes = 0;
    if (!m_supported || m_req.outputFormat == kFormatAsIs)
        return 0;
    m_lastBytes = produce(nullptr, 0, true, false);
    return m_lastBytes;
}

WavBuf *publish::GetZeroData()
{
    if (m_zero.empty())
        m_zero.assign(static_cast<size_t>(kZeroFrames) * static_cast<size_t>(m_channels), 0);
    else
        std::fill(m_zero.begin(), m_zero.end(), 0);
    m_zeroBlock.data = m_zero.data();
    m_zeroBlock.channels = m_channels;
    m_zeroBlock.frames = kZeroFrames;
    m_zeroBlock.position = 0;
    m_zeroBlock.inUse.store(1);
    return &m_zeroBlock;
}

WavBuf *publish::GetDataForFiles(int levels)
{
    // An encoded block can come out empty (a short part fills no encoder frame); a block of no
    // bytes would end the caller's loop, so such blocks are passed over.
    WavBuf *block = nextBlock(levels);
    while (block != nullptr && m_lastBytes == 0 && !m_done)
        block = nextBlock(levels);
    return block != nullptr && m_lastBytes > 0 ? block : nullptr;
}

WavBuf *publish::nextBlock(int levels)
{
    m_lastBytes = 0;
    if (m_done || !m_reader)
        return nullptr;
    if (!m_startPositioned) {
        int length = 0;
        char ext[5];
        GetHeaderForFiles(&length, ext, false);
        if (m_done)
            return nullptr;
    }
    const bool asIs = m_req.outputFormat == kFormatAsIs;
    // The end of the render: the converter and the encoder give out what they hold.
    auto finish = [&]() -> WavBuf * {
        m_done = true;
        if (asIs)
            return nullptr;
        TraceL(
            3, "Left over samples p1,samplestowrite=%d", static_cast<int>(m_outTotal - m_outDone));
        const int bytes = produce(nullptr, 0, true, levels != 0);
        return bytes > 0 ? finishBlock(bytes) : nullptr;
    };
    while (m_partPos >= m_partLen) {
        // The next part, or the next file.
        const FileToPublish &f = m_req.files[m_file];
        const bool single = m_file == m_startFile && m_startFrame >= 0;
        if (!single && m_part + 1 < static_cast<int>(f.parts.size())) {
            ++m_part;
            startPart();
            continue;
        }
        int next = m_file + 1;
        while (next <= m_lastFile && !openFile(next))
            ++next;
        if (next > m_lastFile)
            return finish();
        TraceL(3, "switching to next file:%s", m_req.files[next].path);
        m_file = next;
        m_part = 0;
        startPart();
    }
    WavBuf *block = m_reader->GetBuf(m_channels);
    if (block == nullptr)
        return finish();
    // The block is the caller's until the reader has handed out its pool once more.
    block->inUse.store(0);
    const int frames = static_cast<int>(std::min<int64_t>(block->frames, m_partLen - m_partPos));
    TraceL(4, "1.currentsamplenr=%d, totalsamplenrs=%d,wsize=%d", static_cast<int>(m_position),
        static_cast<int>(m_total), frames);
    if (frames <= 0)
        return finish();
    m_partPos += frames;
    // Frames at the source rate: the block itself, or the file's frames converted.
    int32_t *d = block->data;
    int n = frames;
    if (m_fileSrc) {
        const FileToPublish &f = m_req.files[m_file];
        const bool single = m_file == m_startFile && m_startFrame >= 0;
        const bool fileEnds
            = m_partPos >= m_partLen && (single || m_part + 1 >= static_cast<int>(f.parts.size()));
        n = convertFile(block->data, frames, fileEnds);
        d = m_fileFrames.data();
    }
    const int samples = n * m_channels;
    if (m_gain != 0)
        applyGain(d, samples);
    applyFades(d, n);
    m_position += n;
    TraceL(4, "2.wsize=%d,fade out=%d", n, static_cast<int>(m_fadeOutCount));
    if (asIs) {
        if (levels != 0 && !m_levelChunk.empty())
            computeLevels(d, n);
        m_lastBytes = samples * 4;
        if (d == block->data) {
            block->frames = n;
            block->channels = m_channels;
            return block;
        }
        m_outBlock.data = d;
        m_outBlock.channels = m_channels;
        m_outBlock.frames = n;
        m_outBlock.position = 0;
        m_outBlock.inUse.store(0);
        return &m_outBlock;
    }
    const bool last = m_position >= m_total;
    const int bytes = produce(d, n, last, levels != 0);
    if (last)
        m_done = true;
    TraceL(4, "2.bytestowrite:%d,fadeout:%d,samplestowrite:%d", static_cast<int>(m_bytesDue),
        static_cast<int>(m_fadeOutCount), n);
    return finishBlock(bytes);
}

const uint8_t *publish::GetLastChunks(int *length)
{
    if (length == nullptr || m_levelChunk.empty())
        return nullptr;
    const int64_t levelFrames = m_outTotal / kPeakStep;
    const int64_t bytes = levelFrames * m_channels;
    std::vector<uint8_t> peaks(
        m_levelChunk.begin() + kLevelHeader, m_levelChunk.begin() + kLevelHeader + bytes);
    std::vector<uint8_t> chunk = renderfile::LevelChunk(m_channels, peaks);
    // The pad byte of an odd data chunk comes first.
    if ((static_cast<uint64_t>(m_outTotal) * static_cast<uint64_t>(m_channels)
            * static_cast<uint64_t>(m_bits / 8))
        & 1)
        chunk.insert(chunk.begin(), 0);
    m_lastChunk = std::move(chunk);
    *length = static_cast<int>(m_lastChunk.size());
    return m_lastChunk.data();
}

const initpublish *publish::GetStatus()
{
    m_req.framesDone = static_cast<int32_t>(std::min<int64_t>(m_position, INT32_MAX));
    m_req.fileIndex = m_file;
    m_req.partPosition = static_cast<int32_t>(m_partPos);
    m_req.partLength = static_cast<int32_t>(m_partLen);
    m_req.partIndex = m_part;
    m_req.partPosition2 = static_cast<int32_t>(m_partPos);
    return &m_req;
}

namespace {

bool sameParts(const std::vector<FilePart> &a, const std::vector<FilePart> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end)
            return false;
    return true;
}

} // namespace

int publish::WriteNewParts(const FileToPublish *files, int count)
{
    TraceL(3, "Writing new parts");
    if (m_reader)
        m_reader->StopFile();
    if (files == nullptr || m_req.files == nullptr)
        return 0;
    const int n = std::min(count, m_req.fileCount);
    int written = 0;
    bool failed = false;
    for (int i = 0; i < n; ++i) {
        const FileToPublish &own = m_req.files[i];
        // A record without parts gives no list: the file keeps its own.
        if (own.sampleRate == 0 || files[i].parts.empty() || sameParts(files[i].parts, own.parts))
            continue;
        TraceL(3, "found diff");
        readwavefile writer;
        if (writer.WriteNewParts(&files[i]))
            ++written;
        else
            failed = true;
    }
    return failed ? -1 : written;
}

// ---------------------------------------------------------------------------------------------

filepublish::filepublish(initpublish *request)
{
    if (request != nullptr)
        m_publish = std::make_unique<publish>(request);
}

filepublish::~filepublish() = default;

const uint8_t *filepublish::GetHeader(int *length, char *ext)
{
    if (!m_publish) {
        if (length != nullptr)
            *length = 0;
        return nullptr;
    }
    return m_publish->GetHeader(length, ext, false);
}

const uint8_t *filepublish::GetHeaderForFiles(int *length, char *ext, bool levels)
{
    if (!m_publish) {
        if (length != nullptr)
            *length = 0;
        return nullptr;
    }
    return m_publish->GetHeaderForFiles(length, ext, levels);
}

WavBuf *filepublish::GetDataForFiles(int computeLevels)
{
    return m_publish ? m_publish->GetDataForFiles(computeLevels) : nullptr;
}

int filepublish::lastBlockBytes() const
{
    return m_publish ? m_publish->lastBlockBytes() : 0;
}

int filepublish::Convert(const WavBuf *block)
{
    return m_publish ? m_publish->Convert(block) : 0;
}

const initpublish *filepublish::GetStatus()
{
    return m_publish ? m_publish->GetStatus() : nullptr;
}

const uint8_t *filepublish::GetLastChunks(int *length)
{
    return m_publish ? m_publish->GetLastChunks(length) : nullptr;
}

int filepublish::WriteNewParts(const FileToPublish *files, int count)
{
    if (files == nullptr || count <= 0)
        return 0;
    // Copies without parts and levels: the render reads each file's own into them.
    std::vector<FileToPublish> copies(files, files + count);
    for (FileToPublish &c : copies) {
        c.parts.clear();
        c.levels.clear();
    }
    initpublish request;
    request.outputKind = -1;
    request.outputFormat = kFormatAsIs;
    request.fileCount = count;
    request.files = copies.data();
    publish reading(&request);
    return reading.WriteNewParts(files, count);
}
