// The libmad layer: our own header parse fills libmad's frame header, so libmad decodes the
// audio data of exactly the frame we hand it.
#include "engine/codecs/mpegdec.h"

#include <cstring>

#include <mad.h>

#include "engine/codecs/mpegtables.h"
#include "foundation/log/tracelog.h"

namespace tk {

struct MPDecoder::Mad
{
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    int mode = 0;
};

MPDecoder::MPDecoder() = default;

MPDecoder::~MPDecoder()
{
    MPDecExit();
}

bool MPDecoder::parse(bool *valid)
{
    mpeg::HeaderInfo h;
    const bool ok
        = mpeg::parseHeader(mpdecinbuf, &h) && h.frameBytes > 4 && h.frameBytes <= kMaxFrameBytes;
    if (valid)
        *valid = ok;
    if (!ok)
        return false;
    StereoMode = h.mode ^ 3;
    mp2BitRate = h.bitRateIndex - 1;
    CRC = h.crc ? 1 : 0;
    mad_layer = h.layer;
    mp2bitratehz = h.bitRate;
    samplerate = h.sampleRate;
    mp2framenrbyte = h.frameBytes;
    if (m_mad) {
        mad_header &hd = m_mad->frame.header;
        hd.layer = static_cast<enum mad_layer>(h.layer);
        hd.mode = static_cast<mad_mode>(StereoMode);
        hd.mode_extension = h.modeExt;
        hd.emphasis = MAD_EMPHASIS_NONE;
        hd.bitrate = static_cast<unsigned long>(h.bitRate);
        hd.samplerate = static_cast<unsigned int>(h.sampleRate);
        hd.flags = MAD_FLAG_INCOMPLETE;
        if (h.crc)
            hd.flags |= MAD_FLAG_PROTECTION;
        if (h.lsf)
            hd.flags |= MAD_FLAG_LSF_EXT;
        if (h.padding)
            hd.flags |= MAD_FLAG_PADDING;
        hd.private_bits = 0;
        mad_timer_set(&hd.duration, 0, static_cast<unsigned long>(h.samplesPerFrame),
            static_cast<unsigned long>(h.sampleRate));
    }
    return true;
}

int MPDecoder::GetMfb()
{
    bool valid = false;
    parse(&valid);
    return mp2framenrbyte;
}

bool MPDecoder::MPDecInit(const unsigned char *frame)
{
    if (mpdecisinit)
        return true;
    if (!frame)
        return false;
    std::memset(mpdecinbuf, 0, sizeof(mpdecinbuf));
    std::memcpy(mpdecinbuf, frame, 4);
    bool valid = false;
    parse(&valid);
    if (!valid)
        return false;
    m_mad.reset(new Mad);
    mad_stream_init(&m_mad->stream);
    mad_frame_init(&m_mad->frame);
    mad_frame_mute(&m_mad->frame);
    mad_synth_init(&m_mad->synth);
    mad_stream_options(&m_mad->stream, MAD_OPTION_IGNORECRC);
    parse(nullptr);
    mad_stream_buffer(&m_mad->stream, mpdecinbuf, static_cast<unsigned long>(mp2framenrbyte + 7));
    mpdecisinit = 1;
    return true;
}

void MPDecoder::MPDecExit()
{
    if (!mpdecisinit)
        return;
    mad_synth_finish(&m_mad->synth);
    mad_frame_finish(&m_mad->frame);
    mad_stream_finish(&m_mad->stream);
    m_mad.reset();
    mpdecisinit = 0;
}

int16_t MPDecoder::toPcm16(int32_t x)
{
    if (x > 0x0FFFEFFF)
        return 32767;
    if (x < -0x10000FFF)
        return -32768;
    return static_cast<int16_t>((x + 4096) >> 13);
}

int MPDecoder::DoMPDec(int16_t *out)
{
    if (!mpdecisinit || !out)
        return 0;
    bool valid = false;
    parse(&valid);
    if (!valid) {
        ++m_errors;
        TraceL(3, "MPEG frame header not valid (%d errors)", m_errors);
        return 0;
    }
    const int length = mp2framenrbyte;
    mad_stream &s = m_mad->stream;
    // The bytes past the frame and the look-ahead read as zeros.
    std::memset(mpdecinbuf + length + kLookAhead, 0, size_t(kInputBytes - length - kLookAhead));
    s.buffer = mpdecinbuf;
    s.bufend = mpdecinbuf + kInputBytes;
    s.this_frame = mpdecinbuf;
    s.next_frame = mpdecinbuf + length;
    s.sync = 1;
    s.error = MAD_ERROR_NONE;
    mad_bit_init(&s.ptr, mpdecinbuf + (CRC ? 6 : 4));
    if (mad_frame_decode(&m_mad->frame, &s) == -1 && !MAD_RECOVERABLE(s.error)) {
        ++m_errors;
        if (m_errors <= 10 || m_errors % 1000 == 0)
            TraceL(3, "MPEG frame not decoded: libmad error 0x%04x (%d errors)",
                static_cast<unsigned>(s.error), m_errors);
        std::memmove(mpdecinbuf, mpdecinbuf + length, kLookAhead);
        return 0;
    }
    mad_synth_frame(&m_mad->synth, &m_mad->frame);
    const mad_pcm &pcm = m_mad->synth.pcm;
    int n = pcm.length;
    if (n > kMaxOutputSamples / 2)
        n = kMaxOutputSamples / 2;
    if (pcm.channels == 2) {
        for (int i = 0; i < n; ++i) {
            out[2 * i] = toPcm16(pcm.samples[0][i]);
            out[2 * i + 1] = toPcm16(pcm.samples[1][i]);
        }
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = toPcm16(pcm.samples[0][i]);
    }
    std::memmove(mpdecinbuf, mpdecinbuf + length, kLookAhead);
    return n;
}

} // namespace tk
