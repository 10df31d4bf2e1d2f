// Capability tables, protocol lists and the bit-rate rule, as constant data.
#include "engine/codecs/codectables.h"

#include <cstdint>
#include <limits>

namespace {

using Row = EncoderCapabilities;

// Shorthands for the rate lists that recur; the tables below stay one row per codec.
#define R44_48                                                                                     \
    {                                                                                              \
        44100, 48000                                                                               \
    }
#define R48                                                                                        \
    {                                                                                              \
        48000                                                                                      \
    }
#define RHI                                                                                        \
    {                                                                                              \
        44100, 48000, 96000, 192000                                                                \
    }
#define NONE                                                                                       \
    { }

// The main table (editions 33, 35, 41): what every caller in the system sees.
constexpr Row kMainTable[kCodecCount] = {
    { { 1, 2 }, { 16000, 24000, 32000, 44100, 48000 }, "MP2" },
    { NONE, R44_48, "AAC-LDOLD" },
    { NONE, R44_48, "AAC" },
    { { 1, 2 }, R44_48, "AAC-HE" },
    { { 2 }, R44_48, "AAC-HEv2" },
    { NONE, R44_48, "HQ SBR" },
    { NONE, R44_48, "eAPTX" },
    { { 1 }, R48, "G711-A" },
    { { 1 }, R48, "G711-u" },
    { { 1 }, R48, "G722" },
    { { 1, 2, 4, 6, 8 }, R44_48, "L16" },
    { { 6, 8 }, R44_48, "L16-SURR" },
    { { 1, 2 }, RHI, "XLDC" },
    { { 1, 2, 4, 6, 8 }, RHI, "XLDC-24" },
    { { 6, 8 }, RHI, "XLDC24-SURR" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { { 1 }, R48, "XLDC-s" },
    { NONE, R48, "FLAC" },
    { { 1 }, R48, "Opus Low delay" },
    { { 1 }, R48, "Opus Voice" },
    { { 1, 2 }, R48, "Opus Audio" },
    { { 1, 2, 4, 6, 8 }, RHI, "L24" },
    { { 6, 8 }, RHI, "L24-SURR" },
    { { 1, 2 }, R44_48, "AAC-LC" },
    { { 1, 2 }, R44_48, "AAC-LD" },
    { { 6 }, R44_48, "AAC-LD-SURR" },
    { { 1, 2 }, R44_48, "AAC-ELD" },
    { { 6 }, R44_48, "AAC-ELD-SURR" },
    { { 2 }, R44_48, "AAC-ELDV2" },
    { { 2 }, { 32000, 44100, 48000 }, "MP2-DM" },
    { { -1 }, { -1 }, "Follow caller" },
    { NONE, { -1 }, "No encoding" },
    { NONE, { -1 }, "Keep Alive" },
};

// The default table (edition 0 and every code without a table of its own).
constexpr Row kDefaultTable[kCodecCount] = {
    { { 1, 2 }, { 16000, 24000, 32000, 44100, 48000 }, "MP2" },
    { NONE, R44_48, "AAC-LDOLD" },
    { NONE, R44_48, "AAC" },
    { { 1, 2 }, R44_48, "AAC-HE" },
    { { 2 }, R44_48, "AAC-HEv2" },
    { NONE, R44_48, "HQ SBR" },
    { NONE, R44_48, "eAPTX" },
    { { 1 }, R48, "G711-A" },
    { { 1 }, R48, "G711-u" },
    { { 1 }, R48, "G722" },
    { { 1, 2, 4 }, R44_48, "L16" },
    { NONE, R48, "L16-SURR" },
    { { 1, 2 }, RHI, "XLDC" },
    { { 1, 2, 4 }, RHI, "XLDC-24" },
    { NONE, R48, "XLDC24-SURR" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { { 1 }, R48, "XLDC-s" },
    { NONE, R48, "FLAC" },
    { { 1 }, R48, "Opus Low delay" },
    { { 1 }, R48, "Opus Voice" },
    { { 1, 2 }, R48, "Opus Audio" },
    { { 1, 2, 4 }, RHI, "L24" },
    { NONE, R44_48, "L24-SURR" },
    { { 1, 2 }, R44_48, "AAC-LC" },
    { { 1, 2 }, R44_48, "AAC-LD" },
    { NONE, R44_48, "AAC-LD-SURR" },
    { { 1, 2 }, R44_48, "AAC-ELD" },
    { NONE, R44_48, "AAC-ELD-SURR" },
    { { 2 }, R44_48, "AAC-ELDV2" },
    { { 2 }, { 32000, 44100, 48000 }, "MP2-DM" },
    { NONE, NONE, "Follow caller" },
    { NONE, NONE, "No encoding" },
    { NONE, R48, "Keep Alive" },
};

// Editions 43 and 47: the default table with a mono keep-alive row.
constexpr Row kKeepAliveTable[kCodecCount] = {
    { { 1, 2 }, { 16000, 24000, 32000, 44100, 48000 }, "MP2" },
    { NONE, R44_48, "AAC-LDOLD" },
    { NONE, R44_48, "AAC" },
    { { 1, 2 }, R44_48, "AAC-HE" },
    { { 2 }, R44_48, "AAC-HEv2" },
    { NONE, R44_48, "HQ SBR" },
    { NONE, R44_48, "eAPTX" },
    { { 1 }, R48, "G711-A" },
    { { 1 }, R48, "G711-u" },
    { { 1 }, R48, "G722" },
    { { 1, 2, 4 }, R44_48, "L16" },
    { NONE, R48, "L16-SURR" },
    { { 1, 2 }, RHI, "XLDC" },
    { { 1, 2, 4 }, RHI, "XLDC-24" },
    { NONE, R48, "XLDC24-SURR" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { { 1 }, R48, "XLDC-s" },
    { NONE, R48, "FLAC" },
    { { 1 }, R48, "Opus Low delay" },
    { { 1 }, R48, "Opus Voice" },
    { { 1, 2 }, R48, "Opus Audio" },
    { { 1, 2, 4 }, RHI, "L24" },
    { NONE, R44_48, "L24-SURR" },
    { { 1, 2 }, R44_48, "AAC-LC" },
    { { 1, 2 }, R44_48, "AAC-LD" },
    { NONE, R44_48, "AAC-LD-SURR" },
    { { 1, 2 }, R44_48, "AAC-ELD" },
    { NONE, R44_48, "AAC-ELD-SURR" },
    { { 2 }, R44_48, "AAC-ELDV2" },
    { { 2 }, { 32000, 44100, 48000 }, "MP2-DM" },
    { NONE, NONE, "Follow caller" },
    { NONE, NONE, "No encoding" },
    { { 1 }, R48, "Keep Alive" },
};

// Edition 2.
constexpr Row kEdition2Table[kCodecCount] = {
    { { 1, 2 }, { 16000, 24000, 32000, 44100, 48000 }, "MP2" },
    { NONE, R44_48, "AAC-LDOLD" },
    { NONE, R44_48, "AAC" },
    { { 1, 2 }, R44_48, "AAC-HE" },
    { { 2 }, R44_48, "AAC-HEv2" },
    { NONE, R44_48, "HQ SBR" },
    { NONE, R44_48, "eAPTX" },
    { { 1 }, R48, "G711-A" },
    { { 1 }, R48, "G711-u" },
    { { 1 }, R48, "G722" },
    { { 1, 2 }, R44_48, "L16" },
    { NONE, R48, "L16-SURR" },
    { NONE, R44_48, "XLDC" },
    { NONE, R44_48, "XLDC-24" },
    { NONE, RHI, "XLDC24-SURR" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { NONE, R48, "XLDC-s" },
    { NONE, R48, "FLAC" },
    { { 1 }, R48, "Opus Low delay" },
    { { 1 }, R48, "Opus Voice" },
    { { 1, 2 }, R48, "Opus Audio" },
    { { 1, 2 }, { 44100, 48000, 88200, 96000, 176400, 192000 }, "L24" },
    { NONE, R44_48, "L24-SURR" },
    { { 1, 2 }, R44_48, "AAC-LC" },
    { { 1, 2 }, R44_48, "AAC-LD" },
    { NONE, R44_48, "AAC-LD-SURR" },
    { NONE, R44_48, "AAC-ELD" },
    { NONE, R44_48, "AAC-ELD-SURR" },
    { NONE, R44_48, "AAC-ELDV2" },
    { NONE, { 32000, 44100, 48000 }, "MP2-DM" },
    { NONE, NONE, "Follow caller" },
    { NONE, NONE, "No encoding" },
    { NONE, NONE, "Keep Alive" },
};

// Editions 1, 23 and 24: the older row order, where only G722 and XLDC are offered.
constexpr Row kOldTable[kCodecCount] = {
    { NONE, { 32000, 44100, 48000 }, "MP2" },
    { NONE, R44_48, "AAC-LD" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC-HE" },
    { NONE, R44_48, "AAC-HEv2" },
    { NONE, R44_48, "HQ SBR" },
    { NONE, R44_48, "eAPTX" },
    { NONE, R48, "G711-A" },
    { NONE, R48, "G711-u" },
    { { 1 }, R48, "G722" },
    { NONE, R48, "L16" },
    { NONE, R48, "L16-SURR" },
    { { 1, 2 }, R44_48, "XLDC" },
    { NONE, R44_48, "XLDC-24" },
    { NONE, R48, "XLDC24-SURR" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { NONE, R44_48, "AAC" },
    { NONE, R48, "XLDC-s" },
    { NONE, R48, "FLAC" },
    { NONE, R48, "Opus Low delay" },
    { NONE, R48, "Opus Voice" },
    { NONE, R48, "Opus Audio" },
    { NONE, R48, "L24" },
    { NONE, R44_48, "L24-SURR" },
    { NONE, R48, "AAC-LC" },
    { NONE, R48, "AAC-LD" },
    { NONE, R48, "AAC-ELD" },
    { NONE, R44_48, "AAC-ELDV2" },
    { NONE, { 32000, 44100, 48000 }, "MP2-DM" },
    { NONE, NONE, "Follow caller" },
    { NONE, NONE, "No encoding" },
    { NONE, NONE, "Keep Alive" },
    { NONE, NONE, "" },
    { NONE, NONE, "" },
};

#undef R44_48
#undef R48
#undef RHI
#undef NONE

// What GetEncoderCapabilities gives for an id outside 0 to 34: nothing offered, no name.
constexpr Row kEmptyRow = { {}, {}, "" };

const Row *tableFor(int edition)
{
    switch (edition) {
    case 1:
    case 23:
    case 24:
        return kOldTable;
    case 2:
        return kEdition2Table;
    case 33:
    case 35:
    case 41:
        return kMainTable;
    case 43:
    case 47:
        return kKeepAliveTable;
    default:
        return kDefaultTable;
    }
}

// Protocol lists, each closed by id -1.
constexpr ProtocolEntry kProtocols41[] = {
    { 32, "RTP" },
    { 38, "SC-RTP" },
    { 34, "SIP" },
    { 44, "SC-SIP" },
    { 40, "Audio/Video via RTP" },
    { 42, "RTP over SRT transmitter" },
    { 43, "RTP over SRT receiver" },
    { 35, "RTP Multicast receiver" },
    { 36, "RTP Multicast source" },
    { 2, "SHOUTcast" },
    { 0, "Icecast" },
    { -1, "" },
};

constexpr ProtocolEntry kProtocols1[] = {
    { 32, "RTP" },
    { 38, "SC-RTP" },
    { 34, "SIP" },
    { 44, "SC-SIP" },
    { 2, "SHOUTcast" },
    { 0, "Icecast" },
    { -1, "" },
};

constexpr ProtocolEntry kProtocols23[] = {
    { 32, "RTP" },
    { 34, "SIP" },
    { -1, "" },
};

constexpr ProtocolEntry kProtocols29[] = {
    { 32, "RTP" },
    { 38, "SC-RTP" },
    { 34, "SIP" },
    { -1, "" },
};

constexpr ProtocolEntry kProtocols33[] = {
    { 32, "RTP" },
    { 38, "SC-RTP" },
    { 34, "SIP" },
    { 40, "Audio/Video via RTP" },
    { 35, "RTP Multicast receiver" },
    { 36, "RTP Multicast source" },
    { 2, "SHOUTcast" },
    { 0, "Icecast" },
    { -1, "" },
};

constexpr ProtocolEntry kProtocols35[] = {
    { 32, "RTP" },
    { 38, "SC-RTP" },
    { 34, "SIP" },
    { 44, "SC-SIP" },
    { -1, "" },
};

constexpr ProtocolEntry kProtocols43[] = {
    { 32, "RTP" },
    { 38, "SC-RTP" },
    { -1, "" },
};

// Display names by id; ids 39, 45, 46 and 47 have none.
constexpr ProtocolEntry kProtocolNames[] = {
    { 0, "Icecast" },
    { 2, "SHOUTcast" },
    { 32, "RTP" },
    { 34, "SIP" },
    { 35, "RTP Multicast receiver" },
    { 36, "RTP Multicast source" },
    { 38, "SC-RTP" },
    { 40, "Audio/Video via RTP" },
    { 41, "Audio/Video via SC-RTP" },
    { 42, "RTP over SRT transmitter" },
    { 43, "RTP over SRT receiver" },
    { 44, "SC-SIP" },
};

// A bit-rate list of the rule table; at most 13 values.
struct List
{
    int count;
    int values[13];
};

constexpr List kMp2At16k = { 6, { 24000, 32000, 40000, 48000, 56000, 64000 } };
constexpr List kMp2Low
    = { 10, { 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000 } };
constexpr List kMp2At32kMono
    = { 10, { 32000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000 } };
constexpr List kMp2Stereo = { 6, { 112000, 128000, 160000, 192000, 224000, 256000 } };
constexpr List kMp2Stereo48k
    = { 8, { 112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000 } };
constexpr List kMp2Multi = { 4, { 112000, 128000, 160000, 192000 } };
constexpr List kMp2HighMono
    = { 9, { 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000 } };
constexpr List kAacHe
    = { 11, { 12000, 16000, 20000, 24000, 32000, 40000, 48000, 56000, 64000, 96000, 128000 } };
constexpr List kAacHeV2 = { 9, { 18000, 24000, 32000, 40000, 48000, 56000, 64000, 96000, 128000 } };
constexpr List kTelephone = { 1, { 64000 } };
constexpr List kOpusSpeech = { 7, { 16000, 24000, 32000, 40000, 48000, 56000, 64000 } };
constexpr List kOpusAudioMono = { 13,
    { 16000, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000,
        192000 } };
constexpr List kOpusAudioMulti = { 7, { 64000, 80000, 96000, 112000, 128000, 160000, 192000 } };
constexpr List kOpusAudioStereo
    = { 9, { 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000 } };
constexpr List kOpusAudioStereo48k = { 11,
    { 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000 } };
constexpr List kAacLcMono = { 8, { 56000, 64000, 80000, 96000, 128000, 160000, 192000, 256000 } };
constexpr List kAacLcMulti = { 6, { 96000, 128000, 192000, 256000, 320000, 384000 } };
constexpr List kAacLdMono = { 7, { 48000, 64000, 80000, 96000, 128000, 160000, 192000 } };
constexpr List kAacLdSurr = { 7, { 80000, 96000, 128000, 192000, 256000, 320000, 384000 } };
constexpr List kAacEldMono = { 6, { 24000, 32000, 40000, 48000, 56000, 64000 } };
constexpr List kAacEldLow = { 12,
    { 32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000 } };
constexpr List kAacEld
    = { 11, { 40000, 48000, 56000, 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000 } };
constexpr List kAacEldSurr = { 7, { 80000, 96000, 128000, 160000, 192000, 256000, 320000 } };
constexpr List kAacEldV2Low = { 8, { 48000, 56000, 64000, 80000, 96000, 128000, 160000, 192000 } };
constexpr List kAacEldV2 = { 6, { 64000, 80000, 96000, 128000, 160000, 192000 } };
constexpr List kKeepAlive = { 1, { 12000 } };
constexpr List kAny = { 1, { -1 } };
constexpr List kNone = { 0, {} };

const List &mp2List(int channels, int rate)
{
    if (rate == 16000)
        return channels == 2 ? kNone : kMp2At16k;
    if (rate <= 24000)
        return channels == 2 ? kNone : kMp2Low;
    if (rate <= 32000) {
        if (channels <= 1)
            return kMp2At32kMono;
        return channels == 2 ? kMp2Stereo : kMp2Multi;
    }
    if (channels <= 1)
        return kMp2HighMono;
    if (channels == 2)
        return rate == 48000 ? kMp2Stereo48k : kMp2Stereo;
    return kMp2Multi;
}

const List &opusAudioList(int channels, int rate)
{
    if (channels <= 1)
        return kOpusAudioMono;
    if (channels != 2)
        return kOpusAudioMulti;
    return rate == 48000 ? kOpusAudioStereo48k : kOpusAudioStereo;
}

// The single value of the PCM and XLDC rules, or -1 when the codec has a list instead. The
// rules are 32-bit integer arithmetic; 64 bits here keep absurd arguments from overflowing,
// and give the same numbers wherever 32 bits do not overflow.
std::int64_t singleValue(int codec, std::int64_t channels, std::int64_t rate, bool &isSingle)
{
    isSingle = true;
    switch (codec) {
    case Codec::L16:
    case Codec::L16Surr:
        return channels * rate * 16;
    case Codec::Xldc:
        return channels == 2 ? rate * 328 / 32 : rate * 168 / 32;
    case Codec::Xldc24:
        return channels == 2 ? rate * 360 / 32 : rate * channels * 184 / 32;
    case Codec::Xldc24Surr:
        return rate * 368 / 32 + (channels == 8 ? rate * 1080 / 32 : rate * 720 / 32);
    case Codec::XldcS:
        return rate * 512 / 480;
    case Codec::L24:
    case Codec::L24Surr:
        if (channels <= 3 || rate <= 48000 || (channels <= 6 && rate <= 96000))
            return channels * rate * 24;
        return 0;
    default:
        isSingle = false;
        return -1;
    }
}

const List &listFor(int codec, int channels, int rate)
{
    switch (codec) {
    case Codec::MP2:
    case Codec::MP2DualMono:
        return mp2List(channels, rate);
    case Codec::AacHe:
        return kAacHe;
    case Codec::AacHeV2:
        return kAacHeV2;
    case Codec::G711A:
    case Codec::G711U:
    case Codec::G722:
        return kTelephone;
    case Codec::OpusLowDelay:
    case Codec::OpusVoice:
        return kOpusSpeech;
    case Codec::OpusAudio:
        return opusAudioList(channels, rate);
    case Codec::AacLc:
        return channels == 1 ? kAacLcMono : kAacLcMulti;
    case Codec::AacLd:
        return channels == 1 ? kAacLdMono : kAacLdSurr;
    case Codec::AacLdSurr:
        return kAacLdSurr;
    case Codec::AacEld:
        if (channels == 1)
            return kAacEldMono;
        return rate < 48000 ? kAacEldLow : kAacEld;
    case Codec::AacEldSurr:
        return kAacEldSurr;
    case Codec::AacEldV2:
        return rate < 48000 ? kAacEldV2Low : kAacEldV2;
    case Codec::KeepAlive:
        return kKeepAlive;
    default:
        return kAny;
    }
}

bool equalsIgnoringAsciiCase(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

} // namespace

const ProtocolEntry AvailableProtocols[] = {
    { 32, "RTP" },
    { 38, "SC-RTP" },
    { 34, "SIP" },
    { 44, "SC-SIP" },
    { 40, "Audio/Video via RTP" },
    { 41, "Audio/Video via SC-RTP" },
    { 35, "RTP Multicast receiver" },
    { 36, "RTP Multicast source" },
    { 2, "SHOUTcast" },
    { 0, "Icecast" },
    { -1, "" },
};

const EncoderCapabilities *GetEncoderCapabilities(int codec, int edition)
{
    if (codec < 0 || codec >= kCodecCount)
        return &kEmptyRow;
    return &tableFor(edition)[codec];
}

const ProtocolEntry *GetProtocols(int edition)
{
    switch (edition) {
    case 41:
        return kProtocols41;
    case 1:
        return kProtocols1;
    case 23:
    case 24:
        return kProtocols23;
    case 29:
        return kProtocols29;
    case 33:
        return kProtocols33;
    case 35:
        return kProtocols35;
    case 43:
    case 47:
        return kProtocols43;
    default:
        return AvailableProtocols;
    }
}

int GetEncoderBitrates(int *out, int codec, int channels, int sampleRate)
{
    bool isSingle = false;
    const std::int64_t value = singleValue(codec, channels, sampleRate, isSingle);
    if (isSingle) {
        if (value <= 0 || value > std::numeric_limits<std::int32_t>::max()) {
            if (out)
                out[0] = 0;
            return 0;
        }
        if (out) {
            out[0] = static_cast<int>(value);
            out[1] = 0;
        }
        return 1;
    }
    const List &list = listFor(codec, channels, sampleRate);
    if (out) {
        for (int i = 0; i < list.count; ++i)
            out[i] = list.values[i];
        out[list.count] = 0;
    }
    return list.count;
}

int GetCodecIdByName(const char *name, int edition)
{
    if (!name)
        return kNoCodec;
    const Row *table = tableFor(edition);
    for (int id = 0; id < kCodecCount; ++id) {
        if (equalsIgnoringAsciiCase(table[id].name, name))
            return table[id].channels[0] != 0 ? id : kNoCodec;
    }
    return kNoCodec;
}

const char *GetProtocolName(int protocol)
{
    for (const ProtocolEntry &e : kProtocolNames) {
        if (e.id == protocol)
            return e.name;
    }
    return "";
}
