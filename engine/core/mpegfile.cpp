// MPEG file decoding: the frame search over a 4096-byte window and the frame-by-frame decoding.
#include "engine/core/mpegfile.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/codecs/mpegtables.h"
#include "engine/core/wavreader.h"
#include "foundation/log/tracelog.h"

namespace {

bool endsWithNoCase(const std::string &s, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i])
            return false;
    return true;
}

} // namespace

DecodeFile::DecodeFile(const char *path)
{
    m_output.samples = nullptr;
    m_output.frames = 0;
    if (!path || std::strlen(path) < 5)
        return;
    const std::string name(path);
    if (endsWithNoCase(name, ".bwf") || endsWithNoCase(name, ".wav")) {
        readwavefile reader;
        reader.parseheader(path);
        if (reader.status() == readwavefile::kUsable) {
            m_pcm = 1;
            return;
        }
    }
    m_pcm = 0;
    m_channels = 0;
    m_rate = 48000;
    m_file = std::fopen(path, "rb");
    if (!m_file) {
        TraceL(3, "Can not open:%s", path);
        return;
    }
    if (std::fseek(m_file, 0, SEEK_END) == 0)
        m_fileSize = std::ftell(m_file);
    if (m_fileSize < 0)
        m_fileSize = 0;
    std::fseek(m_file, 0, SEEK_SET);
    m_valid = 0;
    fill(0);
    if (!FindStart(0)) {
        TraceL(3, "Can not find header:%s", path);
        return;
    }
    if (!m_decoder.MPDecInit(m_window)) {
        TraceL(3, "Can not find header:%s", path);
        return;
    }
    m_decoder.GetMfb();
    TraceL(3, "MPx decode,bitrate=%d,samplerate=%d,stereomode=%d", m_decoder.mp2bitratehz,
        m_decoder.samplerate, m_decoder.StereoMode);
    m_channels = m_decoder.StereoMode != 0 ? 2 : 1;
    m_firstMono = m_decoder.StereoMode == 0;
    m_rate = m_decoder.samplerate;
    m_samples.reset(new int[kOutputSamples]());
    m_output.samples = m_samples.get();
}

DecodeFile::~DecodeFile()
{
    if (m_file) {
        std::fclose(m_file);
        m_decoder.MPDecExit();
    }
}

// Reads from the file into the window from byte `from` to its end.
void DecodeFile::fill(int from)
{
    std::memset(m_window + from, 0, size_t(kWindowBytes - from));
    size_t got = 0;
    if (m_file)
        got = std::fread(m_window + from, 1, size_t(kWindowBytes - from), m_file);
    m_valid = from + static_cast<int>(got);
}

int DecodeFile::GetMfb(const unsigned char *header)
{
    tk::mpeg::HeaderInfo h;
    if (!header || !tk::mpeg::parseHeader(header, &h))
        return 0;
    return h.frameBytes;
}

bool DecodeFile::FindStart(int)
{
    for (;;) {
        for (int i = 0; i <= 2046; ++i) {
            if (i + 4 > m_valid)
                break;
            const int k = GetMfb(m_window + i);
            if (k <= 4 || i + k + 3 > m_valid)
                continue;
            const unsigned char *next = m_window + i + k;
            // The padding bit may change from frame to frame.
            if (next[0] == m_window[i] && next[1] == m_window[i + 1]
                && (next[2] & 0xFD) == (m_window[i + 2] & 0xFD)) {
                TraceL(3, "k=%d", k);
                std::memcpy(m_first, m_window + i, 4);
                m_firstFrameBytes = k;
                const int keep = m_valid - i;
                std::memmove(m_window, m_window + i, size_t(keep));
                fill(keep);
                return true;
            }
        }
        TraceL(3, "Next block to find syncword");
        if (m_valid < kWindowBytes)
            return false;
        std::memmove(m_window, m_window + 2048, 2048);
        fill(2048);
        if (m_valid < kWindowBytes)
            return false;
    }
}

DecodeFile::Output *DecodeFile::GetData()
{
    m_output.frames = 0;
    if (!m_output.samples || m_valid < 4 || m_window[0] != m_first[0] || m_window[1] != m_first[1])
        return &m_output;
    tk::mpeg::HeaderInfo h;
    const bool valid = tk::mpeg::parseHeader(m_window, &h);
    const int n = valid ? h.frameBytes : 0;
    if (!valid || n <= 4 || n >= kWindowBytes - tk::MPDecoder::kLookAhead
        || (h.mode == 3) != m_firstMono) {
        TraceL(3, "wrong frame");
        return &m_output;
    }
    // The last frame of the file has no header after it: it must end exactly at the end.
    const bool last = n == m_valid;
    if (!last && (n + 2 > m_valid || m_window[n] != m_first[0] || m_window[n + 1] != m_first[1])) {
        TraceL(3, "wrong frame");
        return &m_output;
    }
    TraceL(4, "next Syncword at:%d", n);
    // The frame and the start of the next one (zeros past the end of the file).
    std::memcpy(m_decoder.mpdecinbuf, m_window, size_t(n + tk::MPDecoder::kLookAhead));
    const int t = m_decoder.DoMPDec(m_pcm16);
    const int values = t * m_channels;
    for (int i = 0; i < values && i < kOutputSamples; ++i)
        m_samples[size_t(i)] = int(m_pcm16[i]) * 65536;
    m_output.frames = t;
    const int keep = m_valid - n;
    std::memmove(m_window, m_window + n, size_t(keep));
    fill(keep);
    TraceL(4, "MPx decode,read %d bytes", m_valid - keep);
    return &m_output;
}

int DecodeFile::Progress() const
{
    if (!m_file || m_fileSize <= 0)
        return 0;
    const long pos = std::ftell(m_file);
    if (pos < 0)
        return 0;
    return static_cast<int>(static_cast<long long>(pos) * 100 / m_fileSize);
}
