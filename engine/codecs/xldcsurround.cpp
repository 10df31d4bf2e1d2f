// Multichannel XLDC-24 in channel groups.
#include "engine/codecs/xldcsurround.h"

namespace tk {

namespace {

    constexpr int kBlock = 32;

    int groupBytes(int width)
    {
        return width == 2 ? 45 : 23;
    }

} // namespace

XldcGroups xldcGroups(int channels, bool surround)
{
    XldcGroups g;
    auto add = [&g](int first, int width) {
        g.firstChannel[g.count] = first;
        g.width[g.count] = width;
        ++g.count;
    };
    if (surround) {
        if (channels != 6 && channels != 8)
            return g;
        add(0, 2);
        add(2, 1);
        add(3, 1);
        add(4, 2);
        if (channels == 8)
            add(6, 2);
        return g;
    }
    if (channels < 3 || channels > 8)
        return g;
    for (int c = 0; c < channels; ++c)
        add(c, 1);
    return g;
}

XldcMultiEncoder::~XldcMultiEncoder()
{
    close();
}

bool XldcMultiEncoder::open(int channels, bool surround)
{
    close();
    const XldcGroups groups = xldcGroups(channels, surround);
    if (groups.count == 0)
        return false;
    for (int k = 0; k < groups.count; ++k) {
        m_coders[k] = XLDCEncInit(groups.width[k], 24);
        if (!m_coders[k]) {
            close();
            return false;
        }
        m_bytesPerBlock += groupBytes(groups.width[k]);
    }
    m_groups = groups;
    m_channels = channels;
    return true;
}

void XldcMultiEncoder::close()
{
    for (xldcencoder *&c : m_coders) {
        XLDCEncExit(c);
        c = nullptr;
    }
    m_groups = XldcGroups();
    m_channels = 0;
    m_bytesPerBlock = 0;
}

int XldcMultiEncoder::encode(const int *samples, int frames, unsigned char *out, int outCapacity)
{
    if (m_groups.count == 0 || !samples || !out || frames < kBlock)
        return 0;
    const int blocks = frames / kBlock;
    if (static_cast<long long>(blocks) * m_bytesPerBlock > outCapacity)
        return 0;
    int written = 0;
    for (int k = 0; k < m_groups.count; ++k) {
        const int width = m_groups.width[k];
        const int first = m_groups.firstChannel[k];
        for (int b = 0; b < blocks; ++b) {
            // One block of this group's channels, taken out of the interleaved frames.
            for (int i = 0; i < kBlock; ++i) {
                for (int w = 0; w < width; ++w)
                    m_scratch[i * width + w] = samples[(b * kBlock + i) * m_channels + first + w];
            }
            // The coder writes its bytes over the block it was given.
            XLDC24Encode(m_scratch, kBlock * width, m_coders[k]);
            const auto *code = reinterpret_cast<const unsigned char *>(m_scratch);
            const int n = groupBytes(width);
            for (int j = 0; j < n; ++j)
                out[written + j] = code[j];
            written += n;
        }
    }
    return written;
}

XldcMultiDecoder::~XldcMultiDecoder()
{
    close();
}

bool XldcMultiDecoder::open(int channels, bool surround)
{
    close();
    const XldcGroups groups = xldcGroups(channels, surround);
    if (groups.count == 0)
        return false;
    for (int k = 0; k < groups.count; ++k) {
        m_coders[k] = XLDCDecInit(groups.width[k], 24);
        if (!m_coders[k]) {
            close();
            return false;
        }
        m_bytesPerBlock += groupBytes(groups.width[k]);
    }
    m_groups = groups;
    m_channels = channels;
    return true;
}

void XldcMultiDecoder::close()
{
    for (xldcdecoder *&c : m_coders) {
        XLDCDecExit(c);
        c = nullptr;
    }
    m_groups = XldcGroups();
    m_channels = 0;
    m_bytesPerBlock = 0;
}

int XldcMultiDecoder::decode(const unsigned char *data, int bytes, int *out, int outCapacity)
{
    if (m_groups.count == 0 || !data || !out || bytes < m_bytesPerBlock)
        return 0;
    const int blocks = bytes / m_bytesPerBlock;
    if (static_cast<long long>(blocks) * kBlock * m_channels > outCapacity)
        return 0;
    int offset = 0;
    for (int k = 0; k < m_groups.count; ++k) {
        const int width = m_groups.width[k];
        const int first = m_groups.firstChannel[k];
        const int n = groupBytes(width);
        for (int b = 0; b < blocks; ++b) {
            XLDC24Decode(data + offset, m_scratch, n, m_coders[k], kBlock * width);
            offset += n;
            for (int i = 0; i < kBlock; ++i) {
                for (int w = 0; w < width; ++w)
                    out[(b * kBlock + i) * m_channels + first + w] = m_scratch[i * width + w];
            }
        }
    }
    return blocks * kBlock;
}

} // namespace tk
