// Opus encoder and decoder objects over libopus.
#include "engine/codecs/opuscodec.h"

#include <opus/opus.h>

namespace tk {

OpusStreamEncoder::~OpusStreamEncoder()
{
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
}

OpusStreamDecoder::~OpusStreamDecoder()
{
    if (m_decoder)
        opus_decoder_destroy(m_decoder);
}

namespace {

    bool isOpusRate(int sampleRate)
    {
        return sampleRate == 8000 || sampleRate == 12000 || sampleRate == 16000
            || sampleRate == 24000 || sampleRate == 48000;
    }

    // Frame lengths in units of 2.5 ms, shortest first.
    constexpr int kQuarterUnits[] = { 1, 2, 4, 8, 16, 24 };

} // namespace

bool isOpusFrameLength(int frameSamples, int sampleRate)
{
    if (!isOpusRate(sampleRate))
        return false;
    const int unit = sampleRate / 400; // 2.5 ms
    for (int q : kQuarterUnits) {
        if (frameSamples == q * unit)
            return true;
    }
    return false;
}

int OpusFrameLength(int ptimeMs, int sampleRate, int defaultSamples)
{
    if (ptimeMs <= 0 || !isOpusRate(sampleRate))
        return defaultSamples;
    const int unit = sampleRate / 400;
    int best = kQuarterUnits[0];
    // ptime in 2.5 ms units, without overflow for any int.
    const long long quarters = static_cast<long long>(ptimeMs) * 2 / 5;
    for (int q : kQuarterUnits) {
        if (q <= quarters)
            best = q;
    }
    return best * unit;
}

} // namespace tk

void OpusInit(
    tk::OpusStreamEncoder &enc, int sampleRate, unsigned bitRate, int channels, unsigned flags)
{
    OpusExit(enc);
    int application = OPUS_APPLICATION_AUDIO;
    switch (flags & 3u) {
    case 0:
        application = OPUS_APPLICATION_RESTRICTED_LOWDELAY;
        break;
    case 1:
        application = OPUS_APPLICATION_VOIP;
        break;
    default:
        application = OPUS_APPLICATION_AUDIO;
        break;
    }
    if (channels != 1 && channels != 2)
        return;
    int error = OPUS_OK;
    OpusEncoder *encoder = opus_encoder_create(sampleRate, channels, application, &error);
    if (!encoder || error != OPUS_OK) {
        if (encoder)
            opus_encoder_destroy(encoder);
        return;
    }
    const opus_int32 rate = bitRate > 512000u ? 512000 : static_cast<opus_int32>(bitRate);
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(rate));
    opus_encoder_ctl(encoder, OPUS_SET_DTX(static_cast<opus_int32>((flags >> 2) & 1u)));
    const unsigned loss = (flags >> 3) & 0x7Fu;
    opus_encoder_ctl(
        encoder, OPUS_SET_PACKET_LOSS_PERC(static_cast<opus_int32>(loss > 100 ? 100 : loss)));
    opus_encoder_ctl(encoder, OPUS_SET_VBR((flags & 0x400u) ? 0 : 1));
    enc.m_encoder = encoder;
    enc.m_sampleRate = sampleRate;
    enc.m_channels = channels;
}

int OpusEncode(tk::OpusStreamEncoder &enc, int *samples, int frameSize, int channels)
{
    if (!enc.m_encoder || !samples)
        return OPUS_INVALID_STATE;
    if (channels != enc.m_channels || !tk::isOpusFrameLength(frameSize, enc.m_sampleRate)
        || frameSize > tk::kOpusMaxFrameSamples)
        return OPUS_BAD_ARG;
    const int count = frameSize * channels;
    for (int i = 0; i < count; ++i)
        enc.m_input[i] = static_cast<int16_t>(samples[i] >> 16);
    // The packet goes over the samples it was made from: never more bytes than they hold.
    int room = count * static_cast<int>(sizeof(int));
    if (room > tk::kOpusMaxPacketBytes)
        room = tk::kOpusMaxPacketBytes;
    return opus_encode(
        enc.m_encoder, enc.m_input, frameSize, reinterpret_cast<unsigned char *>(samples), room);
}

void OpusExit(tk::OpusStreamEncoder &enc)
{
    if (enc.m_encoder)
        opus_encoder_destroy(enc.m_encoder);
    enc.m_encoder = nullptr;
    enc.m_sampleRate = 0;
    enc.m_channels = 0;
}

int OpusDecInit(tk::OpusStreamDecoder &dec, const unsigned char *packet, int length)
{
    OpusDecExit(dec);
    if (!packet || length < 1)
        return 0;
    const int channels = opus_packet_get_nb_channels(packet);
    if (channels != 1 && channels != 2)
        return 0;
    int error = OPUS_OK;
    OpusDecoder *decoder = opus_decoder_create(48000, channels, &error);
    if (!decoder || error != OPUS_OK) {
        if (decoder)
            opus_decoder_destroy(decoder);
        return 0;
    }
    dec.m_decoder = decoder;
    dec.m_channels = channels;
    return channels;
}

int OpusDecode(tk::OpusStreamDecoder &dec, int *out, int outCapacity, int length, int channels,
    const unsigned char *packet)
{
    if (!dec.m_decoder || !out || channels != dec.m_channels || length < 0)
        return 0;
    // A lost frame is concealed at 20 ms; a packet may carry up to 120 ms.
    const int maxFrame = (!packet || length == 0) ? 960 : tk::kOpusMaxFrameSamples;
    const int decoded = opus_decode(
        dec.m_decoder, length > 0 ? packet : nullptr, length, dec.m_output, maxFrame, 0);
    if (decoded <= 0)
        return 0;
    const int count = decoded * channels;
    if (count > outCapacity)
        return 0;
    for (int i = 0; i < count; ++i)
        out[i] = dec.m_output[i] * 65536;
    return decoded;
}

void OpusDecExit(tk::OpusStreamDecoder &dec)
{
    if (dec.m_decoder)
        opus_decoder_destroy(dec.m_decoder);
    dec.m_decoder = nullptr;
    dec.m_channels = 0;
}
