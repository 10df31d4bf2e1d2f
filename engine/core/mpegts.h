// The MPEG-2 transport stream packetiser for MPEG and AAC frames sent over RTP (payload type 33):
// one PES packet per frame, cut into 188-byte transport packets, with the program tables in
// front of every AAC frame.
#pragma once

#include <cstdint>

struct initlive;

class MpegTS
{
public:
    static constexpr int kPacketBytes = 188;
    static constexpr int kRtpHeaderBytes = 12;
    // The most transport-stream bytes one frame may become (after the RTP header).
    static constexpr int kMaxPayloadBytes = 16384;
    static constexpr int kAudioPid = 200;
    static constexpr int kPmtPid = 32;

    // Builds the templates for the record's codec (stream type 0x11 for codecs 26 to 30, 0x0F
    // for 3, 4 and 25, 0x03 otherwise).
    explicit MpegTS(const initlive *record);
    explicit MpegTS(int codec);

    // Writes the transport packets of one encoded frame after the 12-byte RTP header of packet
    // (which must have room for kRtpHeaderBytes + kMaxPayloadBytes) and returns their length (a
    // multiple of 188); the PTS and PCR come from the RTP timestamp in bytes 4..7 of packet.
    // 0 for a frame that would not fit or a null buffer.
    int getPayload(unsigned char *packet, const unsigned char *data, int length);

    // The init record this packetiser was made for, null when made from a codec number.
    const initlive *record() const { return m_record; }
    int streamType() const { return m_streamType; }
    const unsigned char *pat() const { return m_pat; }
    const unsigned char *pmt() const { return m_pmt; }

    // CRC-32/MPEG-2: polynomial 0x04C11DB7, start 0xFFFFFFFF, MSB first, no final inversion.
    static uint32_t crc32(const unsigned char *data, int length);

private:
    void init(int codec);
    int writeTable(
        unsigned char *out, unsigned char *header, const unsigned char *section, int sectionBytes);

    const initlive *m_record = nullptr;
    int m_streamType = 0x03;
    unsigned char m_audioHeader[4] = { 0x47, 0x00, 0xC8, 0x10 };
    unsigned char m_pmtHeader[4] = { 0x47, 0x40, 0x20, 0x10 };
    unsigned char m_patHeader[4] = { 0x47, 0x40, 0x00, 0x10 };
    unsigned char m_pat[16] = {};
    unsigned char m_pmt[21] = {};
};

// The 90 kHz clock of MPEG audio over RTP for any sample rate: advance by a frame's samples,
// carrying the remainder so that no time is lost between frames.
class Mpeg90kClock
{
public:
    explicit Mpeg90kClock(int sampleRate, uint32_t start = 0)
        : m_rate(sampleRate > 0 ? sampleRate : 48000)
        , m_ticks(start)
    { }
    uint32_t now() const { return m_ticks; }
    uint32_t advance(int samples);

private:
    int m_rate;
    uint32_t m_ticks;
    int64_t m_remainder = 0; // in units of 1 / m_rate ticks
};
