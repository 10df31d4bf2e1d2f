// MPEG-2 transport stream packets of one frame: PAT and PMT for AAC, then the PES packet with
// its PTS, the first packet also carrying the PCR.
#include "engine/core/mpegts.h"

#include <cstring>

#include "engine/codecs/initlive.h"

uint32_t MpegTS::crc32(const unsigned char *data, int length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) {
        crc ^= uint32_t(data[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

namespace {

void putCrc(unsigned char *at, uint32_t crc)
{
    at[0] = static_cast<unsigned char>(crc >> 24);
    at[1] = static_cast<unsigned char>(crc >> 16);
    at[2] = static_cast<unsigned char>(crc >> 8);
    at[3] = static_cast<unsigned char>(crc);
}

} // namespace

MpegTS::MpegTS(const initlive *record)
    : m_record(record)
{
    init(record ? record->codec : 0);
}

MpegTS::MpegTS(int codec)
{
    init(codec);
}

void MpegTS::init(int codec)
{
    if (codec >= 26 && codec <= 30)
        m_streamType = 0x11;
    else if (codec == 3 || codec == 4 || codec == 25)
        m_streamType = 0x0F;
    else
        m_streamType = 0x03;
    // Reserved bits are ones, as the standard has them.
    const unsigned char pat[12]
        = { 0x00, 0xB0, 0x0D, 0x00, 0xE3, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE0, 0x20 };
    std::memcpy(m_pat, pat, sizeof(pat));
    putCrc(m_pat + 12, crc32(m_pat, 12));
    const unsigned char pmt[17] = { 0x02, 0xB0, 0x12, 0x00, 0x01, 0xC1, 0x00, 0x00, 0xE0, 0xC8,
        0xF0, 0x00, static_cast<unsigned char>(m_streamType), 0xE0, 0xC8, 0xF0, 0x00 };
    std::memcpy(m_pmt, pmt, sizeof(pmt));
    putCrc(m_pmt + 17, crc32(m_pmt, 17));
}

int MpegTS::writeTable(
    unsigned char *out, unsigned char *header, const unsigned char *section, int sectionBytes)
{
    std::memcpy(out, header, 4);
    header[3] = static_cast<unsigned char>((header[3] & 0xF0) | ((header[3] + 1) & 0x0F));
    out[4] = 0; // pointer field
    std::memcpy(out + 5, section, size_t(sectionBytes));
    std::memset(out + 5 + sectionBytes, 0xFF, size_t(kPacketBytes - 5 - sectionBytes));
    return kPacketBytes;
}

int MpegTS::getPayload(unsigned char *packet, const unsigned char *data, int length)
{
    if (!packet || (!data && length > 0) || length < 0)
        return 0;
    const bool tables = m_streamType != 0x03;
    const int rest = length > 162 ? length - 162 : 0;
    const int packets = 1 + (rest + 183) / 184;
    const int total = (tables ? 2 * kPacketBytes : 0) + packets * kPacketBytes;
    if (total > kMaxPayloadBytes || length + 8 > 0xFFFF)
        return 0;
    const uint32_t t = (uint32_t(packet[4]) << 24) | (uint32_t(packet[5]) << 16)
        | (uint32_t(packet[6]) << 8) | packet[7];
    unsigned char *out = packet + kRtpHeaderBytes;
    std::memset(out, 0xFF, size_t(total));
    int pos = 0;
    if (tables) {
        pos += writeTable(out + pos, m_patHeader, m_pat, int(sizeof(m_pat)));
        pos += writeTable(out + pos, m_pmtHeader, m_pmt, int(sizeof(m_pmt)));
    }
    int sent = 0;
    for (int p = 0; p < packets; ++p) {
        unsigned char *ts = out + pos;
        const bool first = p == 0;
        const int room = first ? 162 : 184;
        const int chunk = (length - sent) < room ? (length - sent) : room;
        const int stuffing = room - chunk;
        ts[0] = 0x47;
        ts[1] = static_cast<unsigned char>((first ? 0x40 : 0x00) | ((kAudioPid >> 8) & 0x1F));
        ts[2] = static_cast<unsigned char>(kAudioPid & 0xFF);
        const int cc = m_audioHeader[3] & 0x0F;
        m_audioHeader[3]
            = static_cast<unsigned char>((m_audioHeader[3] & 0xF0) | ((cc + 1) & 0x0F));
        int at = 4;
        if (first) {
            ts[3] = static_cast<unsigned char>(0x30 | cc);
            ts[4] = static_cast<unsigned char>(7 + stuffing); // adaptation field length
            ts[5] = 0x10; // PCR
            ts[6] = static_cast<unsigned char>(t >> 25);
            ts[7] = static_cast<unsigned char>(t >> 17);
            ts[8] = static_cast<unsigned char>(t >> 9);
            ts[9] = static_cast<unsigned char>(t >> 1);
            ts[10] = static_cast<unsigned char>(((t & 1u) << 7) | 0x7E);
            ts[11] = 0;
            at = 12 + stuffing; // the stuffing bytes are already 0xFF
            const uint64_t pts = uint64_t(t) + 100;
            unsigned char *pes = ts + at;
            pes[0] = 0x00;
            pes[1] = 0x00;
            pes[2] = 0x01;
            pes[3] = 0xC0;
            pes[4] = static_cast<unsigned char>((length + 8) >> 8);
            pes[5] = static_cast<unsigned char>(length + 8);
            pes[6] = 0x80;
            pes[7] = 0x80;
            pes[8] = 0x05;
            pes[9] = static_cast<unsigned char>(0x20 | (((pts >> 30) & 7) << 1) | 1);
            pes[10] = static_cast<unsigned char>(pts >> 22);
            pes[11] = static_cast<unsigned char>((((pts >> 15) & 0x7F) << 1) | 1);
            pes[12] = static_cast<unsigned char>(pts >> 7);
            pes[13] = static_cast<unsigned char>(((pts & 0x7F) << 1) | 1);
            at += 14;
        } else if (stuffing > 0) {
            ts[3] = static_cast<unsigned char>(0x30 | cc);
            ts[4] = static_cast<unsigned char>(stuffing - 1);
            if (stuffing > 1)
                ts[5] = 0x00; // no flags; the rest is 0xFF stuffing
            at = 4 + stuffing;
        } else {
            ts[3] = static_cast<unsigned char>(0x10 | cc);
        }
        if (chunk > 0)
            std::memcpy(ts + at, data + sent, size_t(chunk));
        sent += chunk;
        pos += kPacketBytes;
    }
    return pos;
}

uint32_t Mpeg90kClock::advance(int samples)
{
    if (samples > 0) {
        const int64_t scaled = int64_t(samples) * 90000 + m_remainder;
        m_ticks += static_cast<uint32_t>(scaled / m_rate);
        m_remainder = scaled % m_rate;
    }
    return m_ticks;
}
