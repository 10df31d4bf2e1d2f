// AAC encoder and decoder objects over fdk-aac.
#include "engine/codecs/aaccodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <fdk-aac/aacdecoder_lib.h>
#include <fdk-aac/aacenc_lib.h>

namespace tk {

AacStreamEncoder::~AacStreamEncoder()
{
    FdkAACEncLibExit(*this);
}

AacStreamDecoder::~AacStreamDecoder()
{
    FdkAACDecLibExit(*this);
}

} // namespace tk

namespace {

struct AacType
{
    AUDIO_OBJECT_TYPE aot;
    TRANSPORT_TYPE defaultTransport;
};

constexpr AacType kTypes[6] = {
    { AOT_MP2_AAC_LC, TT_MP4_ADTS },
    { AOT_ER_AAC_LD, TT_MP4_LOAS },
    { AOT_SBR, TT_MP4_ADTS },
    { AOT_PS, TT_MP4_ADTS },
    { AOT_ER_AAC_ELD, TT_MP4_LOAS },
    { AOT_ER_AAC_ELD, TT_MP4_LOAS },
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int widen(int16_t v)
{
    return static_cast<int>(v) * 65536;
}

} // namespace

int FdkAACEncLibInit(tk::AacStreamEncoder &enc, int sampleRate, unsigned type, int channels,
    int bitRate, int frameLength, int transport)
{
    FdkAACEncLibExit(enc);
    if (channels <= 0 || channels == 7 || channels > 8 || type > 5)
        return 1;
    const AacType &t = kTypes[type];
    TRANSPORT_TYPE tt = t.defaultTransport;
    switch (transport) {
    case 1:
        tt = TT_MP4_RAW;
        break;
    case 2:
        tt = TT_MP4_LOAS;
        break;
    case 3:
        tt = TT_MP4_LATM_MCP0;
        break;
    case 4:
        tt = TT_MP4_ADTS;
        break;
    default:
        break;
    }
    CHANNEL_MODE mode = channels == 8 ? MODE_7_1_BACK : static_cast<CHANNEL_MODE>(channels);
    int codedChannels = channels;
    if (type == 5) {
        mode = MODE_212;
        codedChannels = 2;
    }
    HANDLE_AACENCODER h = nullptr;
    if (aacEncOpen(&h, 0, static_cast<UINT>(codedChannels)) != AACENC_OK)
        return 1;
    bool ok = aacEncoder_SetParam(h, AACENC_AOT, t.aot) == AACENC_OK
        && aacEncoder_SetParam(h, AACENC_SAMPLERATE, static_cast<UINT>(sampleRate)) == AACENC_OK
        && (frameLength == 0
            || aacEncoder_SetParam(h, AACENC_GRANULE_LENGTH, static_cast<UINT>(frameLength))
                == AACENC_OK)
        && aacEncoder_SetParam(h, AACENC_CHANNELMODE, mode) == AACENC_OK
        && aacEncoder_SetParam(h, AACENC_CHANNELORDER, 1) == AACENC_OK
        && aacEncoder_SetParam(h, AACENC_BITRATE, static_cast<UINT>(bitRate)) == AACENC_OK
        && aacEncoder_SetParam(h, AACENC_TRANSMUX, tt) == AACENC_OK
        && aacEncoder_SetParam(h, AACENC_AFTERBURNER, 0) == AACENC_OK
        && aacEncEncode(h, nullptr, nullptr, nullptr, nullptr) == AACENC_OK;
    AACENC_InfoStruct info;
    std::memset(&info, 0, sizeof info);
    ok = ok && aacEncInfo(h, &info) == AACENC_OK;
    if (!ok) {
        aacEncClose(&h);
        return 1;
    }
    enc.m_encoder = h;
    enc.m_channels = codedChannels;
    enc.m_frameLength = static_cast<int>(info.frameLength);
    enc.m_delay = static_cast<int>(info.nDelay);
    enc.m_configSize = static_cast<int>(
        info.confSize > sizeof enc.m_config ? sizeof enc.m_config : info.confSize);
    std::memcpy(enc.m_config, info.confBuf, static_cast<size_t>(enc.m_configSize));
    return 0;
}

int FdkAACEncLibEnc(
    tk::AacStreamEncoder &enc, const int16_t *input, int count, unsigned char *out, int outCapacity)
{
    if (!enc.m_encoder || !input || !out || count <= 0 || outCapacity <= 0)
        return 0;
    // Large enough for any one access unit (6144 bits per channel).
    static constexpr int kFrameRoom = 6144 / 8 * 8 + 64;
    unsigned char frame[kFrameRoom];
    int written = 0;
    int offset = 0;
    // Bounded: each round either consumes input or emits a frame.
    for (int round = 0; round < 4096 && offset < count; ++round) {
        void *inPtr = const_cast<int16_t *>(input + offset);
        INT inId = IN_AUDIO_DATA;
        INT inSize = (count - offset) * static_cast<INT>(sizeof(int16_t));
        INT inElSize = sizeof(int16_t);
        AACENC_BufDesc inDesc = {};
        inDesc.numBufs = 1;
        inDesc.bufs = &inPtr;
        inDesc.bufferIdentifiers = &inId;
        inDesc.bufSizes = &inSize;
        inDesc.bufElSizes = &inElSize;

        void *outPtr = frame;
        INT outId = OUT_BITSTREAM_DATA;
        INT outSize = kFrameRoom;
        INT outElSize = 1;
        AACENC_BufDesc outDesc = {};
        outDesc.numBufs = 1;
        outDesc.bufs = &outPtr;
        outDesc.bufferIdentifiers = &outId;
        outDesc.bufSizes = &outSize;
        outDesc.bufElSizes = &outElSize;

        AACENC_InArgs inArgs = {};
        inArgs.numInSamples = count - offset;
        AACENC_OutArgs outArgs = {};
        const AACENC_ERROR err = aacEncEncode(enc.m_encoder, &inDesc, &outDesc, &inArgs, &outArgs);
        if (err != AACENC_OK && err != AACENC_ENCODE_EOF)
            return 0;
        if (outArgs.numInSamples <= 0 && outArgs.numOutBytes <= 0)
            break;
        offset += outArgs.numInSamples;
        if (outArgs.numOutBytes > 0 && written + outArgs.numOutBytes <= outCapacity) {
            std::memcpy(out + written, frame, static_cast<size_t>(outArgs.numOutBytes));
            written += outArgs.numOutBytes;
        }
    }
    return written;
}

int FdkAACEncGetASC(const tk::AacStreamEncoder &enc, const unsigned char **config)
{
    if (!enc.m_encoder || !config)
        return 0;
    *config = enc.m_config;
    return enc.m_configSize;
}

int FdkAACEncLibExit(tk::AacStreamEncoder &enc)
{
    int result = 0;
    if (enc.m_encoder)
        result = aacEncClose(&enc.m_encoder);
    enc.m_encoder = nullptr;
    enc.m_channels = 0;
    enc.m_frameLength = 0;
    enc.m_delay = 0;
    enc.m_configSize = 0;
    return result;
}

int FdkAACDecLibInit(tk::AacStreamDecoder &dec, int type, const char *ascHex)
{
    TRANSPORT_TYPE tt;
    switch (type) {
    case 0:
        tt = TT_MP4_ADTS;
        break;
    case 1:
        tt = TT_MP4_LOAS;
        break;
    case 2:
        tt = TT_MP4_RAW;
        break;
    default:
        return type;
    }
    FdkAACDecLibExit(dec);
    dec.m_decoder = aacDecoder_Open(tt, 1);
    if (!dec.m_decoder)
        return 1;
    if (type == 2) {
        UCHAR config[32];
        UINT size = 0;
        const char *p = ascHex ? ascHex : "";
        while (*p && size < sizeof config) {
            const int high = hexDigit(p[0]);
            if (high < 0)
                break;
            const int low = p[1] ? hexDigit(p[1]) : -2;
            if (low == -1)
                break;
            config[size++] = static_cast<UCHAR>(low == -2 ? high : high * 16 + low);
            p += low == -2 ? 1 : 2;
        }
        UCHAR *conf = config;
        if (size == 0 || (*p && size < sizeof config)
            || aacDecoder_ConfigRaw(dec.m_decoder, &conf, &size) != AAC_DEC_OK) {
            FdkAACDecLibExit(dec);
            return 1;
        }
    }
    return 0;
}

int FdkAACDecLibDec(tk::AacStreamDecoder &dec, int *out, int outCapacity, const unsigned char *in,
    int count, int mode)
{
    if (!in || count <= 0)
        return 0;
    if (!dec.m_decoder || !out)
        return 0;
    const UCHAR *pending = in;
    UINT left = static_cast<UINT>(count);
    int flags = mode == 1 ? AACDEC_CLRHIST : (mode == 2 ? AACDEC_CONCEAL : 0);
    int frames = 0; // samples per channel so far
    int used = 0; // samples written to out
    int rate = 0; // of the decoded frames
    // Each round buffers input or decodes a frame; a frame is at least a few bytes, so this
    // bound is never reached by real data.
    // A concealed frame stands for a lost one: the input is not buffered, or its stale frames
    // would come out on the next call.
    if (mode == 2)
        left = 0;
    for (int round = 0; round < 2 * count + 16; ++round) {
        if (left > 0) {
            UCHAR *buf = const_cast<UCHAR *>(pending);
            UINT size = left;
            UINT valid = left;
            if (aacDecoder_Fill(dec.m_decoder, &buf, &size, &valid) != AAC_DEC_OK)
                return -1;
            pending += left - valid;
            left = valid;
        }
        const AAC_DECODER_ERROR err
            = aacDecoder_DecodeFrame(dec.m_decoder, dec.m_pcm, tk::kAacMaxFrameSamples, flags);
        const bool conceal = (flags & AACDEC_CONCEAL) != 0;
        flags = 0;
        if (err == AAC_DEC_NOT_ENOUGH_BITS) {
            if (left > 0)
                continue;
            if (frames == 0) {
                dec.m_lastError = err;
                return -2;
            }
            break;
        }
        dec.m_lastError = err;
        if (err != AAC_DEC_OK && err < 0x4000) {
            if (frames == 0)
                return -3;
            break; // the frames before the error stand
        }
        const CStreamInfo *info = aacDecoder_GetStreamInfo(dec.m_decoder);
        if (info && info->sampleRate > 0 && info->frameSize > 0 && info->numChannels > 0) {
            const int n = info->frameSize * info->numChannels;
            if (n > tk::kAacMaxFrameSamples || used + n > outCapacity)
                break;
            for (int i = 0; i < n; ++i)
                out[used + i] = widen(dec.m_pcm[i]);
            used += n;
            frames += info->frameSize;
            dec.m_frameSize = info->frameSize;
            rate = info->sampleRate;
        }
        if (conceal)
            break;
    }
    if (frames > 0 && rate > 0 && mode != 2)
        dec.m_bitRate = static_cast<int>(
            std::min<int64_t>(int64_t(count) * 8 * rate / frames, std::numeric_limits<int>::max()));
    return frames;
}

int FdkAACDecGetInfo(const tk::AacStreamDecoder &dec, int *channels, int *sampleRate, int *aot,
    int *flags, int *bitRate)
{
    if (!dec.m_decoder)
        return 0;
    const CStreamInfo *info = aacDecoder_GetStreamInfo(dec.m_decoder);
    if (!info)
        return dec.m_lastError;
    if (channels)
        *channels = info->numChannels;
    if (sampleRate)
        *sampleRate = info->sampleRate;
    if (aot)
        *aot = static_cast<int>(info->aot);
    if (flags)
        *flags = (info->flags & 0x40000) ? 0x40000 : ((info->flags & 0x20000) ? 0x8000 : 0);
    if (bitRate)
        *bitRate = info->bitRate > 0 ? static_cast<int>(info->bitRate) : dec.m_bitRate;
    return dec.m_lastError;
}

int FdkAACDecFrameSize(const tk::AacStreamDecoder &dec)
{
    return dec.m_decoder ? dec.m_frameSize : 0;
}

void FdkAACDecLibExit(tk::AacStreamDecoder &dec)
{
    if (dec.m_decoder)
        aacDecoder_Close(dec.m_decoder);
    dec.m_decoder = nullptr;
    dec.m_lastError = 0;
    dec.m_bitRate = 0;
    dec.m_frameSize = 0;
}
