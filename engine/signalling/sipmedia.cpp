#include "engine/signalling/sipmedia.h"

#include <QRandomGenerator>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <strings.h>

#include "engine/codecs/codectables.h"
#include "foundation/log/tracelog.h"

namespace {

constexpr int kTraceLevel = 3;
constexpr int kMaxRate = 1000000;
constexpr int kMaxChannels = 64;
constexpr int kMinPtime = 1;
constexpr int kMaxPtime = 120; // the longest packet the encoder ring holds at 48 kHz stereo
constexpr int kMaxMediaPayloads = 9;

void appendf(char *text, size_t size, const char *fmt, ...) Q_ATTRIBUTE_FORMAT_PRINTF(3, 4);
void appendf(char *text, size_t size, const char *fmt, ...)
{
    if (!text || size == 0)
        return;
    const size_t used = strnlen(text, size);
    if (used + 1 >= size)
        return;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text + used, size - used, fmt, ap);
    va_end(ap);
}

bool eqNoCase(std::string_view a, const char *b)
{
    const size_t n = strlen(b);
    return a.size() == n && strncasecmp(a.data(), b, n) == 0;
}

bool startsNoCase(std::string_view a, const char *b)
{
    const size_t n = strlen(b);
    return a.size() >= n && strncasecmp(a.data(), b, n) == 0;
}

void setField(char *dst, size_t size, std::string_view v)
{
    sdpCopyField(dst, size, v.data(), v.size());
}

void setFieldC(char *dst, size_t size, const char *v)
{
    sdpCopyField(dst, size, v, strlen(v));
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads an optionally signed decimal number at the start of `s` (after blanks). Values beyond
// +-1e9 are refused. Advances `s` past the digits.
bool takeInt(std::string_view &s, long long *out)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    const size_t start = i;
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (v > 1000000000LL)
            return false;
        v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (i == start || v > 1000000000LL)
        return false;
    *out = neg ? -v : v;
    s.remove_prefix(i);
    return true;
}

// A payload number token: 0..127 and nothing else.
bool payloadToken(std::string_view t, int *out)
{
    long long v = 0;
    std::string_view rest = t;
    if (t.empty() || t[0] < '0' || t[0] > '9' || !takeInt(rest, &v) || !rest.empty() || v > 127)
        return false;
    *out = int(v);
    return true;
}

// A bit-rate text as a number; false when empty or not a sane positive number.
bool bitrateValue(const char *text, int *out)
{
    std::string_view s(text);
    long long v = 0;
    if (s.empty() || !takeInt(s, &v) || v <= 0 || v > 100000000LL)
        return false;
    *out = int(v);
    return true;
}

int pcmBitrate(int channels, int rate, int bits)
{
    const long long v = (long long)channels * rate * bits;
    return v > 0x7FFFFFFFLL ? 0x7FFFFFFF : int(v);
}

struct SdpMediaSection
{
    std::string_view type;
    int port = 0;
    std::string_view proto;
    std::string_view formats;
    std::string_view connection;
    std::vector<std::string_view> attributes;
};

std::string_view connectionAddress(std::string_view value)
{
    // "IN IP4 192.0.2.1[/ttl]"
    value = trim(value);
    size_t sp = value.find(' ');
    if (sp == std::string_view::npos)
        return {};
    value = trim(value.substr(sp + 1));
    sp = value.find(' ');
    if (sp == std::string_view::npos)
        return {};
    value = trim(value.substr(sp + 1));
    const size_t slash = value.find('/');
    if (slash != std::string_view::npos && value.find(':') == std::string_view::npos)
        value = value.substr(0, slash);
    return value;
}

void splitTokens(std::string_view s, std::vector<std::string_view> *tokens)
{
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ';' || s[i] == '='))
            ++i;
        const size_t start = i;
        while (i < s.size() && !(s[i] == ' ' || s[i] == '\t' || s[i] == ';' || s[i] == '='))
            ++i;
        if (i > start)
            tokens->push_back(s.substr(start, i - start));
    }
}

} // namespace

bool sdpCopyField(char *dst, size_t size, const char *src, size_t srcLength)
{
    if (!dst || size == 0)
        return false;
    if (!src || srcLength >= size) {
        dst[0] = 0;
        return false;
    }
    memcpy(dst, src, srcLength);
    dst[srcLength] = 0;
    // A NUL inside the value ends it.
    return true;
}

const char *sdpAacLcConfig(int sampleRate, int channels)
{
    const bool mono = channels == 1;
    switch (sampleRate) {
    case 48000:
        return mono ? "1188" : "1190";
    case 44100:
        return mono ? "1208" : "1210";
    case 32000:
        return mono ? "1288" : "1290";
    default:
        return "";
    }
}

const char *sdpAacHeConfig(int sampleRate, int channels)
{
    const bool mono = channels == 1;
    switch (sampleRate) {
    case 48000:
        return mono ? "2B098800" : "2B118800";
    case 44100:
        return mono ? "2B8A0800" : "2B920800";
    case 32000:
        return mono ? "2C0A8800" : "2C128800";
    default:
        return "";
    }
}

const char *sdpAacHeV2Config(int sampleRate)
{
    switch (sampleRate) {
    case 48000:
        return "EB098800";
    case 44100:
        return "EB8A0800";
    case 32000:
        return "EC0A8800";
    default:
        return "";
    }
}

void sdpAacLdConfig(int sampleRate, int channels, int frameSamples, char out[7])
{
    uint32_t index = 3;
    if (sampleRate == 44100)
        index = 4;
    else if (sampleRate == 32000)
        index = 5;
    else if (sampleRate == 96000)
        index = 0;
    uint32_t v = 0xB8010000u | (index << 23) | ((uint32_t(channels) & 15u) << 19);
    if (frameSamples == 480)
        v |= 1u << 18;
    char full[9];
    snprintf(full, sizeof full, "%08X", v);
    memcpy(out, full, 6);
    out[6] = 0;
}

SipMediaNegotiation::SipMediaNegotiation(initlive &init)
    : m_init(init)
{
    memset(offeredMedia, 0, sizeof offeredMedia);
    offeredMedia[0].payload = -1;
    memset(&negotiatedMedia, 0, sizeof negotiatedMedia);
    negotiatedMedia.payload = -1;
    memset(&ownMedia, 0, sizeof ownMedia);
    for (JitterProfile &p : jitterProfiles)
        p = { -1, 0, 0 };
    // A random 63-bit session id (the o= line must not repeat between runs).
    m_sessionId = QRandomGenerator::system()->generate64() & 0x7FFFFFFFFFFFFFFFULL;
}

void SipMediaNegotiation::GetAudioSDP(char *text, size_t size, int sampleRate, int codec,
    int bitrate, int channels, const char *directionLine, int port, sipmedia *media,
    const SdpOwnSide &own)
{
    snprintf(media->bitrate, sizeof media->bitrate, "%d", bitrate);
    media->channels = channels;
    media->rate = sampleRate;

    char block[1024];
    block[0] = 0;
    const auto payloadOr = [&](int def) { return media->payload >= 0 ? media->payload : def; };

    if (own.clearMode) {
        const int p = payloadOr(own.clearModePayload);
        snprintf(block, sizeof block, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d clearmode/8000\r\n",
            port, p, p);
        media->payload = p;
    } else {
        int p = -1;
        const char *encoding = nullptr;
        const char *channelOrder = nullptr;
        switch (codec) {
        case Codec::MP2:
        case Codec::MP2DualMono: {
            p = payloadOr(14);
            const char *mode = codec == Codec::MP2DualMono
                ? "dual_channel"
                : (channels == 2 ? "stereo" : "single_channel");
            snprintf(block, sizeof block,
                "m=audio %d RTP/AVP %d\r\na=rtpmap:%d MPA/90000\r\na=fmtp:%d layer=2; "
                "samplerate=%d; bitrate=%d; mode=%s\r\n",
                port, p, p, p, sampleRate, bitrate, mode);
            encoding = "MPA";
            setFieldC(media->mode, sizeof media->mode, mode);
            break;
        }
        case Codec::AacLdOld:
        case Codec::AacLd:
        case Codec::AacLdSurr: {
            p = payloadOr(97);
            char config[7];
            sdpAacLdConfig(sampleRate, channels, m_init.frameSamples, config);
            snprintf(block, sizeof block,
                "m=audio %d RTP/AVP %d\r\nb=TIAS:%d\r\na=rtpmap:%d mpeg4-generic/%d/%d\r\n"
                "a=fmtp:%d streamtype=5; profile-level-id=%d; config=%6s; mode=AAC-hbr; "
                "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=%d; "
                "bitrate=%d\r\n",
                port, p, bitrate, p, sampleRate, channels, p, channels == 2 ? 25 : 24, config,
                m_init.frameSamples, bitrate);
            encoding = "mpeg4-generic";
            setFieldC(media->config, sizeof media->config, config);
            snprintf(
                media->constantDuration, sizeof media->constantDuration, "%d", m_init.frameSamples);
            break;
        }
        case Codec::Aac:
        case Codec::AacLc:
        case Codec::AacHe:
        case Codec::AacHeV2: {
            p = payloadOr(97);
            const bool lc = codec == Codec::Aac || codec == Codec::AacLc;
            const char *config = lc ? sdpAacLcConfig(sampleRate, channels)
                                    : (codec == Codec::AacHe ? sdpAacHeConfig(sampleRate, channels)
                                                             : sdpAacHeV2Config(sampleRate));
            const char *duration = lc ? "1024" : "2048";
            snprintf(block, sizeof block,
                "m=audio %d RTP/AVP %d\r\nb=TIAS:%d\r\na=rtpmap:%d mpeg4-generic/%d/%d\r\n"
                "a=fmtp:%d streamtype=5; profile-level-id=%d; config=%s; mode=AAC-hbr; "
                "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=%s; "
                "bitrate=%d\r\n",
                port, p, bitrate, p, sampleRate, channels, p, lc ? 41 : 44, config, duration,
                bitrate);
            encoding = "mpeg4-generic";
            setFieldC(media->config, sizeof media->config, config);
            setFieldC(media->constantDuration, sizeof media->constantDuration, duration);
            break;
        }
        case Codec::AacEld:
        case Codec::AacEldSurr:
        case Codec::AacEldV2: {
            p = payloadOr(97);
            const char *config = m_init.ascText ? m_init.ascText : "";
            snprintf(block, sizeof block,
                "m=audio %d RTP/AVP %d\r\nb=TIAS:%d\r\na=rtpmap:%d mpeg4-generic/%d/%d\r\n"
                "a=fmtp:%d streamtype=5; profile-level-id=%d; config=%.255s;mode=AAC-hbr; "
                "sizeLength=13; indexLength=3;indexDeltaLength=3; constantDuration=480; "
                "bitrate=%d\r\n",
                port, p, bitrate, p, sampleRate, channels, p, channels == 2 ? 25 : 24, config,
                bitrate);
            encoding = "mpeg4-generic";
            setFieldC(media->config, sizeof media->config, config);
            setFieldC(media->constantDuration, sizeof media->constantDuration, "480");
            break;
        }
        case Codec::G711A:
            p = payloadOr(8);
            snprintf(block, sizeof block, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d PCMA/8000\r\n",
                port, p, p);
            encoding = "PCMA";
            break;
        case Codec::G711U:
            p = media->payload > 0 ? media->payload : 0;
            snprintf(block, sizeof block, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d PCMU/8000\r\n",
                port, p, p);
            encoding = "PCMU";
            break;
        case Codec::G722:
            if (media->payload >= 0) {
                p = media->payload;
                snprintf(block, sizeof block, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d G722/8000\r\n",
                    port, p, p);
            } else {
                p = 9;
                snprintf(block, sizeof block,
                    "m=audio %d RTP/AVP 9 8 0\r\na=rtpmap:9 G722/8000\r\na=rtpmap:8 "
                    "PCMA/8000\r\na=rtpmap:0 PCMU/8000\r\n",
                    port);
            }
            encoding = "G722";
            break;
        case Codec::L16:
        case Codec::L16Surr:
        case Codec::L24:
        case Codec::L24Surr:
        case Codec::Xldc24:
        case Codec::Xldc24Surr: {
            p = payloadOr(97);
            const bool surr
                = codec == Codec::L16Surr || codec == Codec::L24Surr || codec == Codec::Xldc24Surr;
            const bool xldc = codec == Codec::Xldc24 || codec == Codec::Xldc24Surr;
            encoding = (codec == Codec::L16 || codec == Codec::L16Surr) ? "L16"
                                                                        : (xldc ? "XLDC24" : "L24");
            if (surr && channels == 6)
                channelOrder = "SVIP.(L,R,C,LFE,Ls,Rs)";
            else if (surr && channels == 8)
                channelOrder = "SVIP.(L,R,C,LFE,Lss,Rss,Lrs,Rrs)";
            if (channelOrder)
                snprintf(block, sizeof block,
                    "m=audio %d RTP/AVP %d\r\na=rtpmap:%d %s/%d/%d\r\na=fmtp:%d "
                    "bitrate=%d channel-order=%s\r\n",
                    port, p, p, encoding, sampleRate, channels, p, bitrate, channelOrder);
            else if (xldc)
                snprintf(block, sizeof block,
                    "m=audio %d RTP/AVP %d\r\na=rtpmap:%d XLDC24/%d/%d\r\na=fmtp:%d "
                    "bitrate=%d\r\n",
                    port, p, p, sampleRate, channels, p, bitrate);
            else
                snprintf(block, sizeof block, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d %s/%d/%d\r\n",
                    port, p, p, encoding, sampleRate, channels);
            break;
        }
        case Codec::Xldc:
        case Codec::XldcS:
            p = payloadOr(97);
            encoding = codec == Codec::Xldc ? "XLDC" : "XLDCS";
            snprintf(block, sizeof block,
                "m=audio %d RTP/AVP %d\r\na=rtpmap:%d %s/%d/%d\r\na=fmtp:%d bitrate=%d\r\n", port,
                p, p, encoding, sampleRate, channels, p, bitrate);
            break;
        case Codec::OpusLowDelay:
        case Codec::OpusVoice:
        case Codec::OpusAudio: {
            p = payloadOr(96);
            int ptime = m_init.sampleRate != 0
                ? int((long long)m_init.frameSamples * 1000 / m_init.sampleRate)
                : 20;
            if (ptime <= 0)
                ptime = 20;
            const int cbr = m_init.opusCbr ? 1 : 0;
            if (codec == Codec::OpusAudio) {
                const int s = channels == 2 ? 1 : 0;
                snprintf(block, sizeof block,
                    "m=audio %d RTP/AVP %d\r\na=rtpmap:%d OPUS/48000/2\r\na=fmtp:%d cbr=%d; "
                    "useinbandfec=0; stereo=%d; sprop-stereo=%d; maxaveragebitrate=%d\r\n"
                    "a=ptime:%d\r\n",
                    port, p, p, p, cbr, s, s, bitrate, ptime);
            } else {
                snprintf(block, sizeof block,
                    "m=audio %d RTP/AVP %d\r\na=rtpmap:%d OPUS/48000/2\r\na=fmtp:%d cbr=%d; "
                    "useinbandfec=0; sprop-stereo=0; maxaveragebitrate=%d\r\na=ptime:%d\r\n",
                    port, p, p, p, cbr, bitrate, ptime);
            }
            encoding = "OPUS";
            break;
        }
        default:
            break;
        }
        if (encoding)
            setFieldC(media->encoding, sizeof media->encoding, encoding);
        if (channelOrder)
            setFieldC(media->channelOrder, sizeof media->channelOrder, channelOrder);
        media->payload = p;
    }
    appendf(text, size, "%s%s", block, directionLine ? directionLine : "");
}

void SipMediaNegotiation::GetSDP(char *text, size_t size, bool offer, const SdpOwnSide &own)
{
    if (!text || size == 0)
        return;
    const char *ownAddress = own.ownAddress ? own.ownAddress : "";
    const char *addrType = strchr(ownAddress, ':') ? "IP6" : "IP4";
    const RtpPath *lp = own.localPaths;
    const RtpPath *rp = own.remotePaths;
    const auto localPort = [&](int k) { return lp ? lp[k - 1].port : 0; };
    const auto remotePort = [&](int k) { return rp ? rp[k - 1].port : 0; };
    const auto pathAddress
        = [&](int k) { return (lp && lp[k - 1].address[0]) ? lp[k - 1].address : ownAddress; };
    const auto connectionLine = [&](char *body, size_t bodySize, int k) {
        appendf(body, bodySize, "c=IN %s %.63s\r\n", addrType, pathAddress(k));
    };

    std::vector<char> bodyBuffer(kSdpTextBytes, 0);
    char *body = bodyBuffer.data();
    const size_t bodySize = bodyBuffer.size();

    memset(&ownMedia, 0, sizeof ownMedia);
    const int encRate = m_init.sampleRate, encCodec = m_init.codec, encRateBits = m_init.bitRate,
              encChannels = m_init.channels;
    // An answer to a party that is not this product follows its offer line by line.
    const bool perOfferLine = !offer && m_answerPerOfferLine;
    if (own.sdpMode != 1 && own.sdpMode != 2 && !perOfferLine) {
        // The sending line of an offer also receives: a user agent of another product takes
        // the first audio line as the call and declines the second, and with a sending-only
        // first line it would neither send nor (some) play what it gets. An instance of this
        // product reads the offer as before (the last direction, the receiving line's, counts).
        ownMedia.payload = -1;
        GetAudioSDP(body, bodySize, encRate, encCodec, encRateBits, encChannels,
            offer ? "a=sendrecv\r\n" : "a=sendonly\r\n", localPort(1), &ownMedia, own);
        // The receive block in the receive format when that is known (a codec with a block, a
        // rate and channels), else in the own one: the receiving line is always a whole media
        // description of its own.
        bool receiveKnown = m_init.incomingCodec >= 0 && m_init.incomingSampleRate > 0
            && m_init.incomingChannels > 0;
        if (receiveKnown) {
            std::vector<char> scratch(kSdpTextBytes, 0);
            sipmedia probe;
            memset(&probe, 0, sizeof probe);
            probe.payload = -1;
            GetAudioSDP(scratch.data(), scratch.size(), m_init.incomingSampleRate,
                m_init.incomingCodec, m_init.incomingBitRate, m_init.incomingChannels, "",
                localPort(1), &probe, own);
            receiveKnown = probe.encoding[0] != 0 || own.clearMode;
        }
        ownMedia.payload = -1;
        if (receiveKnown)
            GetAudioSDP(body, bodySize, m_init.incomingSampleRate, m_init.incomingCodec,
                m_init.incomingBitRate, m_init.incomingChannels, "a=recvonly\r\n", localPort(1),
                &ownMedia, own);
        else
            GetAudioSDP(body, bodySize, encRate, encCodec, encRateBits, encChannels,
                "a=recvonly\r\n", localPort(1), &ownMedia, own);
    } else if (offer) {
        const bool grouped = localPort(2) != 0 && m_init.protocol == kProtoSipC;
        if (grouped) {
            appendf(body, bodySize, "a=group:DUP 1");
            for (int k = 2; k <= kRtpPathCount && localPort(k) != 0; ++k)
                appendf(body, bodySize, " %d", k);
            appendf(body, bodySize, "\r\n");
        }
        ownMedia.payload = -1;
        GetAudioSDP(body, bodySize, encRate, encCodec, encRateBits, encChannels, "a=sendrecv\r\n",
            localPort(1), &ownMedia, own);
        if (grouped) {
            connectionLine(body, bodySize, 1);
            appendf(body, bodySize, "a=mid:1\r\n");
            for (int k = 2; k <= kRtpPathCount && localPort(k) != 0; ++k) {
                ownMedia.payload = -1;
                GetAudioSDP(body, bodySize, encRate, encCodec, encRateBits, encChannels,
                    "a=sendrecv\r\n", localPort(k), &ownMedia, own);
                connectionLine(body, bodySize, k);
                appendf(body, bodySize, "a=mid:%d\r\n", k);
            }
        }
    } else {
        const bool grouped = remotePort(2) != 0 && localPort(2) != 0;
        if (grouped) {
            appendf(body, bodySize, "a=group:DUP 1");
            for (int k = 2; k <= kRtpPathCount && remotePort(k) != 0; ++k)
                appendf(body, bodySize, " %d", k);
            appendf(body, bodySize, "\r\n");
        }
        // To another party the direction answers the offer's (RFC 3264 6.1): what it only
        // sends we only receive, and the other way round.
        const char *direction = "a=sendrecv\r\n";
        if (perOfferLine && m_offerFirstDirection == kSdpSendOnly)
            direction = "a=recvonly\r\n";
        else if (perOfferLine && m_offerFirstDirection == kSdpRecvOnly)
            direction = "a=sendonly\r\n";
        std::vector<char> blockBuffer(kSdpTextBytes, 0);
        char *blocks = blockBuffer.data();
        const size_t blocksSize = blockBuffer.size();
        int answeredAudio = 1;
        ownMedia.payload = negotiatedMedia.payload;
        GetAudioSDP(blocks, blocksSize, encRate, encCodec, encRateBits, encChannels, direction,
            localPort(1), &ownMedia, own);
        if (grouped) {
            connectionLine(blocks, blocksSize, 1);
            appendf(blocks, blocksSize, "a=mid:1\r\n");
            for (int k = 2; k <= kRtpPathCount && localPort(k) != 0; ++k) {
                ownMedia.payload = negotiatedMedia.payload;
                GetAudioSDP(blocks, blocksSize, encRate, encCodec, encRateBits, encChannels,
                    direction, localPort(k), &ownMedia, own);
                connectionLine(blocks, blocksSize, k);
                appendf(blocks, blocksSize, "a=mid:%d\r\n", k);
                ++answeredAudio;
                if (k == kRtpPathCount || remotePort(k + 1) == 0)
                    break;
            }
        }
        // Every other offered line is declined in its place (port 0), unless the extra SDP
        // text stands for the further media.
        const bool declineOthers = perOfferLine && !(m_init.extraSdp && m_init.extraSdp[0]);
        size_t line = 0;
        if (declineOthers) {
            for (; line < m_offerLines.size() && !m_offerLines[line].audio; ++line)
                appendRejectedLine(body, bodySize, m_offerLines[line]);
        }
        appendf(body, bodySize, "%s", blocks);
        if (declineOthers) {
            int audioSeen = 0;
            for (; line < m_offerLines.size(); ++line) {
                if (m_offerLines[line].audio && audioSeen < answeredAudio) {
                    ++audioSeen;
                    continue;
                }
                appendRejectedLine(body, bodySize, m_offerLines[line]);
            }
        }
    }

    if (m_init.extraSdp && m_init.extraSdp[0]) {
        appendf(body, bodySize, "%s", m_init.extraSdp);
    } else if (offer && m_init.sdpJitterAttributes) {
        appendf(body, bodySize, "a=ebuacip:jb 0\r\n");
        const uint32_t j = uint32_t(m_init.jitterBuffer);
        if (j <= 65535)
            appendf(body, bodySize, "a=ebuacip:jbdef 0 fixed %d\r\n", int(j));
        else
            appendf(body, bodySize, "a=ebuacip:jbdef 0 auto %d-%d\r\n", int(j & 0xFFFF),
                int((j & 0xFFFF) + (j >> 16)));
    }

    // The version steps whenever the description changes (the id stays for the agent's life).
    // RFC 4566: the o= user and the session name are never empty ("-" stands for none).
    const char *user = (own.user && own.user[0] && strlen(own.user) < 128) ? own.user : "-";
    const char *userAgent = (own.userAgent && own.userAgent[0]) ? own.userAgent : "-";
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](const char *s) {
        for (; *s; ++s)
            hash = (hash ^ uint8_t(*s)) * 16777619u;
        hash = (hash ^ 0xFFu) * 16777619u;
    };
    mix(user);
    mix(ownAddress);
    mix(userAgent);
    mix(body);
    if (m_haveBody && hash != m_lastBodyHash)
        ++m_sessionVersion;
    m_haveBody = true;
    m_lastBodyHash = hash;

    text[0] = 0;
    char session[4096];
    snprintf(session, sizeof session,
        "v=0\r\no=%s %llu %llu IN %s %s\r\ns=%s\r\nc=IN %s %s\r\nt=0 0\r\n", user,
        (unsigned long long)m_sessionId, (unsigned long long)m_sessionVersion, addrType, ownAddress,
        userAgent, addrType, ownAddress);
    appendf(text, size, "%s%s", session, body);
    TraceL(kTraceLevel, "sdp:\n%s", text);
    FillNetInputWithCodec();
}

int SipMediaNegotiation::ReadRemoteSDP(
    const char *sdp, size_t length, bool invite, int sdpMode, SdpRemoteInfo *infoOut)
{
    SdpRemoteInfo localInfo;
    SdpRemoteInfo &info = infoOut ? *infoOut : localInfo;
    info = SdpRemoteInfo();
    for (JitterProfile &p : jitterProfiles)
        p = { -1, 0, 0 };
    memset(offeredMedia, 0, sizeof offeredMedia);
    offeredMedia[0].payload = -1;

    // Lines end at CR, LF or both; a last line without an end counts.
    std::string_view whole(sdp ? sdp : "", sdp ? length : 0);
    std::string_view sessionName;
    bool haveName = false;
    std::string_view sessionConnection;
    std::vector<SdpMediaSection> media;
    size_t pos = 0;
    while (pos < whole.size()) {
        size_t end = pos;
        while (end < whole.size() && whole[end] != '\r' && whole[end] != '\n')
            ++end;
        std::string_view line = whole.substr(pos, end - pos);
        pos = end;
        while (pos < whole.size() && (whole[pos] == '\r' || whole[pos] == '\n'))
            ++pos;
        if (line.size() < 2 || line[1] != '=')
            continue;
        const char kind = line[0];
        std::string_view value = line.substr(2);
        if (kind == 'm') {
            SdpMediaSection m;
            value = trim(value);
            const size_t sp = value.find(' ');
            m.type = value.substr(0, sp);
            std::string_view rest
                = sp == std::string_view::npos ? std::string_view() : value.substr(sp + 1);
            long long port = 0;
            if (takeInt(rest, &port) && port >= 0 && port <= 65535)
                m.port = int(port);
            // Skip "/count" and the protocol; the rest are the formats.
            rest = trim(rest);
            if (!rest.empty() && rest[0] == '/') {
                const size_t s2 = rest.find(' ');
                rest = s2 == std::string_view::npos ? std::string_view() : rest.substr(s2 + 1);
            }
            rest = trim(rest);
            const size_t s3 = rest.find(' ');
            m.proto = rest.substr(0, s3);
            m.formats
                = s3 == std::string_view::npos ? std::string_view() : trim(rest.substr(s3 + 1));
            media.push_back(m);
        } else if (kind == 'a' && !media.empty()) {
            media.back().attributes.push_back(value);
        } else if (kind == 'c') {
            if (media.empty())
                sessionConnection = connectionAddress(value);
            else
                media.back().connection = connectionAddress(value);
        } else if (kind == 's' && media.empty() && !haveName) {
            sessionName = value;
            haveName = true;
        }
    }

    info.fromThisProduct = startsNoCase(sessionName, "tesk");
    if (info.fromThisProduct)
        m_init.receiveFlags &= ~2u;
    else
        m_init.receiveFlags |= 2u;

    size_t firstAudio = media.size();
    for (size_t i = 0; i < media.size(); ++i) {
        if (eqNoCase(media[i].type, "audio")) {
            firstAudio = i;
            break;
        }
    }
    if (invite) {
        m_offerLines.clear();
        m_answerPerOfferLine = false;
        m_offerFirstDirection = kSdpSendRecv;
        for (const SdpMediaSection &m : media) {
            OfferLine line;
            line.type.assign(m.type.data(), m.type.size());
            line.proto.assign(m.proto.data(), m.proto.size());
            line.formats.assign(m.formats.data(), m.formats.size());
            line.audio = eqNoCase(m.type, "audio");
            m_offerLines.push_back(std::move(line));
        }
    }
    if (firstAudio == media.size())
        return -1;

    int pathCount = 0;
    for (size_t i = firstAudio; i < media.size() && pathCount < kRtpPathCount; ++i) {
        if (!eqNoCase(media[i].type, "audio"))
            continue;
        RtpPath &path = info.paths[pathCount++];
        path.port = media[i].port;
        const std::string_view c
            = media[i].connection.empty() ? sessionConnection : media[i].connection;
        setField(path.address, sizeof path.address, c);
    }
    setField(info.connection, sizeof info.connection, info.paths[0].address);

    {
        std::vector<std::string_view> formats;
        splitTokens(media[firstAudio].formats, &formats);
        int n = 0;
        for (std::string_view t : formats) {
            if (n >= kMaxMediaPayloads)
                break;
            int p = 0;
            if (!payloadToken(t, &p))
                continue;
            offeredMedia[n].payload = p;
            offeredMedia[n].channels = invite ? 0 : 1;
            ++n;
        }
        offeredMedia[n].payload = -1;
    }
    const auto entryFor = [this](int payload) -> sipmedia * {
        for (int i = 0; i < kOfferedMediaCount && offeredMedia[i].payload >= 0; ++i)
            if (offeredMedia[i].payload == payload)
                return &offeredMedia[i];
        return nullptr;
    };

    int direction = kSdpSendRecv;
    int firstDirection = kSdpSendRecv;
    const size_t lastSection = invite ? media.size() : firstAudio + 1;
    for (size_t s = firstAudio; s < lastSection; ++s) {
        if (media[s].attributes.empty())
            break;
        // The numbers of a video line are its own: its rtpmap and fmtp lines never describe
        // an audio format.
        if (!eqNoCase(media[s].type, "audio"))
            continue;
        for (std::string_view attr : media[s].attributes) {
            const size_t colon = attr.find(':');
            const std::string_view name = trim(attr.substr(0, colon));
            const std::string_view value
                = colon == std::string_view::npos ? std::string_view() : attr.substr(colon + 1);
            TraceL(kTraceLevel, "att-field: %.*s\n  att-value: %.*s", int(name.size()),
                name.empty() ? "" : name.data(), int(qMin<size_t>(value.size(), 512)),
                value.empty() ? "" : value.data());
            if (eqNoCase(name, "rtpmap")) {
                std::string_view rest = value;
                long long payload = 0, rate = 0, channels = 1;
                if (!takeInt(rest, &payload) || rest.empty() || (rest[0] != ' ' && rest[0] != '\t'))
                    continue;
                rest = trim(rest);
                const size_t slash = rest.find('/');
                const std::string_view encoding = trim(rest.substr(0, slash));
                if (encoding.empty() || slash == std::string_view::npos)
                    continue;
                rest = rest.substr(slash + 1);
                if (!takeInt(rest, &rate) || rate < 1 || rate > kMaxRate)
                    continue;
                if (!rest.empty() && rest[0] == '/') {
                    rest.remove_prefix(1);
                    if (!takeInt(rest, &channels) || channels < 1 || channels > kMaxChannels)
                        continue;
                }
                if (eqNoCase(encoding, "OPUS"))
                    channels = 1;
                if (sipmedia *e = entryFor(int(payload))) {
                    e->rate = int(rate);
                    e->channels = int(channels);
                    setField(e->encoding, sizeof e->encoding, encoding);
                    TraceL(kTraceLevel, "decoded,%d,%s,%d,%d", e->payload, e->encoding, e->rate,
                        e->channels);
                }
            } else if (eqNoCase(name, "fmtp")) {
                std::string_view rest = value;
                long long payload = 0;
                if (!takeInt(rest, &payload))
                    continue;
                sipmedia *e = entryFor(int(payload));
                if (!e || payload < 0)
                    continue;
                const bool mpa = eqNoCase(e->encoding, "MPA");
                const bool opus = eqNoCase(e->encoding, "OPUS");
                std::vector<std::string_view> tokens;
                splitTokens(rest, &tokens);
                for (size_t i = 0; i < tokens.size(); ++i) {
                    const std::string_view key = tokens[i];
                    const bool hasNext = i + 1 < tokens.size();
                    if (!invite && eqNoCase(key, "sbr")) {
                        setFieldC(e->constantDuration, sizeof e->constantDuration, "2048");
                        continue;
                    }
                    if (!hasNext)
                        continue;
                    const std::string_view v = tokens[i + 1];
                    bool used = true;
                    if (eqNoCase(key, "constantDuration")) {
                        setField(e->constantDuration, sizeof e->constantDuration, v);
                    } else if (eqNoCase(key, "config")) {
                        setField(e->config, sizeof e->config, v);
                    } else if (eqNoCase(key, "bitrate") || eqNoCase(key, "maxaveragebitrate")) {
                        setField(e->bitrate, sizeof e->bitrate, v);
                    } else if (eqNoCase(key, "channel-order")) {
                        setField(e->channelOrder, sizeof e->channelOrder, v);
                    } else if (eqNoCase(key, "mode")) {
                        setField(e->mode, sizeof e->mode, v);
                        if (mpa)
                            e->channels = (eqNoCase(v, "stereo") || eqNoCase(v, "joint_stereo")
                                              || eqNoCase(v, "dual_channel"))
                                ? 2
                                : 1;
                    } else if (mpa && eqNoCase(key, "samplerate")) {
                        std::string_view r = v;
                        long long rate = 0;
                        if (takeInt(r, &rate) && r.empty() && rate >= 1 && rate <= kMaxRate)
                            e->rate = int(rate);
                        TraceL(kTraceLevel, "fmtp decoded,samplerate=%d", e->rate);
                    } else if (opus && eqNoCase(key, "sprop-stereo")) {
                        e->channels = eqNoCase(v, "1") ? 2 : 1;
                    } else if (invite && opus && eqNoCase(key, "cbr")) {
                        m_init.opusCbr = v[0] == '1' ? 1 : 0;
                    } else {
                        used = false;
                    }
                    if (used)
                        ++i;
                }
                TraceL(kTraceLevel, "fmtp decoded,bitrate=%s", e->bitrate);
            } else if (eqNoCase(name, "ebuacip") || eqNoCase(name, "proaudio")) {
                const size_t at = value.find("jbdef ");
                if (at == std::string_view::npos)
                    continue;
                std::string_view rest = value.substr(at + 6);
                long long n = 0, a = 0, b = -1;
                if (!takeInt(rest, &n) || n < 0)
                    continue;
                if (n > 31)
                    n = 31;
                rest = trim(rest);
                size_t k = 0;
                while (k < rest.size() && rest[k] != ' ' && rest[k] != '\t')
                    ++k;
                const std::string_view kind = rest.substr(0, k);
                rest = rest.substr(k);
                if (kind.size() > 30 || !takeInt(rest, &a) || a < 0 || a > 65535)
                    continue;
                if (!rest.empty() && rest[0] == '-') {
                    rest.remove_prefix(1);
                    if (!takeInt(rest, &b) || b < 0 || b > 65535)
                        continue;
                }
                JitterProfile &p = jitterProfiles[n];
                if (eqNoCase(kind, "fixed"))
                    p = { 0, int(a), int(b) };
                else if (eqNoCase(kind, "auto"))
                    p = { 1, int(a), int(b) };
                else
                    continue;
                TraceL(kTraceLevel, "jitterprofile:%d %.*s %d %d", int(n), int(kind.size()),
                    kind.data(), int(a), int(b));
            } else if (invite && eqNoCase(name, "ptime")) {
                std::string_view r = trim(value);
                long long ms = 0;
                // Only packet times the encoder can frame are taken.
                if (takeInt(r, &ms) && trim(r).empty() && ms >= kMinPtime && ms <= kMaxPtime)
                    m_init.ptime = int(ms);
            } else if (invite
                && (eqNoCase(name, "sendrecv") || eqNoCase(name, "sendonly")
                    || eqNoCase(name, "recvonly"))) {
                direction = eqNoCase(name, "sendrecv")
                    ? kSdpSendRecv
                    : (eqNoCase(name, "sendonly") ? kSdpSendOnly : kSdpRecvOnly);
                if (s == firstAudio)
                    firstDirection = direction;
            }
        }
    }
    info.direction = direction;
    info.firstDirection = firstDirection;
    if (invite)
        m_offerFirstDirection = firstDirection;

    if (invite) {
        for (const JitterProfile &p : jitterProfiles) {
            if (p.type == 0) {
                m_init.jitterBuffer = p.first;
                break;
            }
            if (p.type == 1) {
                const int width
                    = (p.second > p.first ? p.second - p.first : p.first - p.second) & 0xFFFF;
                m_init.jitterBuffer = int32_t((uint32_t(width) << 16) | uint32_t(p.first));
                TraceL(kTraceLevel, "Set auto jitter:%d", width);
                break;
            }
        }
        TraceL(kTraceLevel, "foundsendrecv,%d,%d", direction, sdpMode);
    }
    return GetSuitableMedia();
}

void SipMediaNegotiation::appendRejectedLine(char *body, size_t size, const OfferLine &line)
{
    // RFC 3264 6: a declined stream keeps its line with port 0 and the offered formats.
    appendf(body, size, "m=%.31s 0 %.63s %.200s\r\n", line.type.c_str(),
        line.proto.empty() ? "RTP/AVP" : line.proto.c_str(),
        line.formats.empty() ? "0" : line.formats.c_str());
}

int SipMediaNegotiation::GetSuitableMedia()
{
    static const char *const kDynamic[] = { "mpeg4-generic", "opus", "L16", "L24", "XLDCS", "XLDC",
        "XLDC24", "MPA", "G722", "PCMU", "PCMA", "clearmode" };
    for (int i = 0; i < kOfferedMediaCount; ++i) {
        sipmedia &m = offeredMedia[i];
        if (m.payload < 0)
            return -1;
        if (m.payload == 0 || m.payload == 8 || m.payload == 9) {
            m.rate = 8000;
            m.channels = 1;
            setFieldC(m.encoding, sizeof m.encoding,
                m.payload == 0 ? "PCMU" : (m.payload == 8 ? "PCMA" : "G722"));
            setFieldC(m.bitrate, sizeof m.bitrate, "64000");
            return i;
        }
        if (m.payload == 10 || m.payload == 11) {
            m.rate = 44100;
            m.channels = m.payload == 10 ? 2 : 1;
            setFieldC(m.encoding, sizeof m.encoding, "L16");
            return i;
        }
        if (m.payload == 14) {
            setFieldC(m.encoding, sizeof m.encoding, "MPA");
            return i;
        }
        if (m.payload < 96)
            continue;
        for (const char *name : kDynamic)
            if (strcasecmp(m.encoding, name) == 0)
                return i;
    }
    return -1;
}

namespace {

// The engine's codec settings one media description stands for. The receive format and the own
// encoder are filled from the same mapping; where they differ, the difference is named here.
struct MediaCodec
{
    bool known = false;
    int codec = 0;
    bool setRate = false; // the description's rate (or fixedRate) applies
    int fixedRate = 0; // G.722 and G.711: the codec's own rate (receive side only)
    bool setChannels = false;
    int channels = 0;
    bool setBitrate = false;
    int bitrate = 0;
    int frameSamples = 0; // AAC-LD/ELD: 512 or 480 (own encoder only)
    bool copyConfig = false; // AAC-ELD: the config text becomes the engine's
};

// forEncoder: the own encoder's rules (AAC-HE v2 by its config, XLDC bit rate 64000 when none
// is given, the telephone codecs keep the sample rate); else the receive format's.
MediaCodec mapMedia(const sipmedia &m, bool forEncoder)
{
    MediaCodec c;
    int bitrate = 0;
    const bool haveBitrate = bitrateValue(m.bitrate, &bitrate);
    const std::string_view enc(m.encoding);
    c.known = true;
    c.setRate = true;
    c.setChannels = true;
    c.channels = m.channels;
    c.setBitrate = haveBitrate;
    c.bitrate = bitrate;
    if (eqNoCase(enc, "mpeg4-generic")) {
        if (strcmp(m.constantDuration, "1024") == 0) {
            c.codec = Codec::AacLc;
        } else if (strcmp(m.constantDuration, "512") == 0
            || strcmp(m.constantDuration, "480") == 0) {
            c.codec = m.channels >= 3 ? Codec::AacLdSurr : Codec::AacLd;
            c.frameSamples = m.constantDuration[0] == '5' ? 512 : 480;
            if (strncmp(m.config, "F8", 2) == 0) {
                c.codec = strlen(m.config) < 13
                    ? (m.channels >= 3 ? Codec::AacEldSurr : Codec::AacEld)
                    : Codec::AacEldV2;
                c.copyConfig = true;
            }
        } else {
            c.codec = (forEncoder && (m.config[0] == 'E' || m.config[0] == 'e')) ? Codec::AacHeV2
                                                                                 : Codec::AacHe;
        }
    } else if (eqNoCase(enc, "opus")) {
        c.codec = Codec::OpusAudio;
        c.setBitrate = true;
        c.bitrate = haveBitrate ? bitrate : 64000;
    } else if (eqNoCase(enc, "L16") || eqNoCase(enc, "L24")) {
        const bool l16 = eqNoCase(enc, "L16");
        const bool surr = m.channelOrder[0] != 0;
        c.codec = l16 ? (surr ? Codec::L16Surr : Codec::L16) : (surr ? Codec::L24Surr : Codec::L24);
        c.setBitrate = true;
        c.bitrate = pcmBitrate(m.channels, m.rate, l16 ? 16 : 24);
    } else if (eqNoCase(enc, "XLDC") || eqNoCase(enc, "XLDCS") || eqNoCase(enc, "XLDC24")) {
        if (eqNoCase(enc, "XLDC"))
            c.codec = Codec::Xldc;
        else if (eqNoCase(enc, "XLDCS"))
            c.codec = Codec::XldcS;
        else
            c.codec = m.channelOrder[0] ? Codec::Xldc24Surr : Codec::Xldc24;
        if (forEncoder && !haveBitrate) {
            c.setBitrate = true;
            c.bitrate = 64000;
        }
    } else if (eqNoCase(enc, "MPA")) {
        c.codec = strcmp(m.mode, "dual_channel") == 0 ? Codec::MP2DualMono : Codec::MP2;
    } else if (eqNoCase(enc, "G722") || eqNoCase(enc, "PCMU") || eqNoCase(enc, "PCMA")) {
        const bool g722 = eqNoCase(enc, "G722");
        c.codec = g722 ? Codec::G722 : (eqNoCase(enc, "PCMU") ? Codec::G711U : Codec::G711A);
        c.setRate = !forEncoder;
        c.fixedRate = g722 ? 16000 : 8000;
        c.channels = 1;
        c.setBitrate = true;
        c.bitrate = 64000;
    } else {
        c.known = false;
    }
    return c;
}

} // namespace

namespace {

// The receive side of the engine record from one media description.
void fillNetInput(const sipmedia &m, initlive &in)
{
    const MediaCodec c = mapMedia(m, false);
    if (!c.known)
        return;
    in.incomingCodec = c.codec;
    if (c.setRate)
        in.incomingSampleRate = c.fixedRate ? c.fixedRate : m.rate;
    in.incomingChannels = c.channels;
    if (c.setBitrate)
        in.incomingBitRate = c.bitrate;
    TraceL(kTraceLevel, "FillNetInputWithCodec %s,netinputsamplerate=%d", m.encoding,
        in.incomingSampleRate);
}

} // namespace

void SipMediaNegotiation::FillNetInputWithCodec()
{
    fillNetInput(ownMedia, m_init);
}

void SipMediaNegotiation::FillNetInputWithNegotiated()
{
    fillNetInput(negotiatedMedia, m_init);
}

void SipMediaNegotiation::FillInitWithCodec()
{
    const sipmedia &m = negotiatedMedia;
    const MediaCodec c = mapMedia(m, true);
    if (!c.known)
        return;
    initlive &in = m_init;
    // An Opus offer that states no bit rate leaves an Opus encoder at the station's own one.
    int stated = 0;
    const bool opusBefore = in.codec == Codec::OpusAudio || in.codec == Codec::OpusLowDelay
        || in.codec == Codec::OpusVoice;
    const bool keepBitrate
        = c.codec == Codec::OpusAudio && opusBefore && !bitrateValue(m.bitrate, &stated);
    in.codec = c.codec;
    if (c.setRate)
        in.sampleRate = m.rate;
    in.channels = c.channels;
    if (c.setBitrate && !keepBitrate)
        in.bitRate = c.bitrate;
    if (c.frameSamples)
        in.frameSamples = c.frameSamples;
    if (c.copyConfig && in.ascText)
        memcpy(in.ascText, m.config, sizeof m.config);
}

namespace {

// Codec numbers that stand for one format on the wire.
int codecFamily(int codec)
{
    switch (codec) {
    case Codec::Aac:
        return Codec::AacLc;
    case Codec::AacLdOld:
        return Codec::AacLd;
    case Codec::OpusLowDelay:
    case Codec::OpusVoice:
        return Codec::OpusAudio;
    default:
        return codec;
    }
}

// An offered entry as the codec choice reads it (the static payload numbers carry their format
// without an rtpmap line).
sipmedia offeredAsRead(const sipmedia &entry)
{
    sipmedia m = entry;
    if (m.payload == 0 || m.payload == 8 || m.payload == 9) {
        m.rate = 8000;
        m.channels = 1;
        setFieldC(m.encoding, sizeof m.encoding,
            m.payload == 0 ? "PCMU" : (m.payload == 8 ? "PCMA" : "G722"));
        setFieldC(m.bitrate, sizeof m.bitrate, "64000");
    } else if (m.payload == 10 || m.payload == 11) {
        m.rate = 44100;
        m.channels = m.payload == 10 ? 2 : 1;
        setFieldC(m.encoding, sizeof m.encoding, "L16");
    } else if (m.payload == 14) {
        setFieldC(m.encoding, sizeof m.encoding, "MPA");
    } else if (m.payload < 96) {
        m.encoding[0] = 0;
    }
    return m;
}

} // namespace

int SipMediaNegotiation::OfferedOwnFormat() const
{
    const int own = codecFamily(m_init.codec);
    for (int i = 0; i < kOfferedMediaCount && offeredMedia[i].payload >= 0; ++i) {
        const sipmedia m = offeredAsRead(offeredMedia[i]);
        const MediaCodec c = mapMedia(m, true);
        if (!c.known || codecFamily(c.codec) != own)
            continue;
        // Opus is always 48000/2 on the wire and the telephone codecs have their own rates;
        // every other format names its rate and channel count.
        const bool fixedFormat = own == Codec::OpusAudio || own == Codec::G711A
            || own == Codec::G711U || own == Codec::G722;
        if (fixedFormat || (m.rate == m_init.sampleRate && m.channels == m_init.channels))
            return i;
    }
    return -1;
}

void SipMediaNegotiation::PrepareAnswerForOtherParty(int sdpMode, bool clearMode, int chosen)
{
    if (chosen < 0 || chosen >= kOfferedMediaCount || offeredMedia[chosen].payload < 0)
        return;
    m_answerPerOfferLine = true;
    if (clearMode) {
        // The clear channel answers on the number the offer gave it, never on one it bound to
        // a coded format.
        for (int i = 0; i < kOfferedMediaCount && offeredMedia[i].payload >= 0; ++i) {
            if (offeredMedia[i].payload >= 96
                && strcasecmp(offeredMedia[i].encoding, "clearmode") == 0) {
                negotiatedMedia = offeredMedia[i];
                return;
            }
        }
    }
    // The answer forcing the own format sends it when the caller offers it; otherwise, and in
    // the answer following the caller, the caller's first usable format is taken both ways.
    const int ownFormat = sdpMode == 2 ? -1 : OfferedOwnFormat();
    if (ownFormat >= 0) {
        negotiatedMedia = offeredAsRead(offeredMedia[ownFormat]);
        TraceL(kTraceLevel, "answer in the own format,payload=%d", negotiatedMedia.payload);
        return;
    }
    negotiatedMedia = offeredMedia[chosen];
    if (!clearMode)
        FillInitWithCodec();
    TraceL(kTraceLevel, "answer in the caller's format %s,payload=%d", negotiatedMedia.encoding,
        negotiatedMedia.payload);
}
