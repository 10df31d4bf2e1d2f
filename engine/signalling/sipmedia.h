// SDP of the SIP calls: the own offer/answer text per codec, the reading of the remote party's
// SDP (payloads, rtpmap/fmtp, jitter-buffer profiles, ptime, direction), the codec choice and
// the mapping of a media description to the engine's receive format and own encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/initlive.h"

// One media description; every text copy is size-limited and an over-long value leaves the
// field empty.
struct sipmedia
{
    int payload; // RTP payload number; -1 = none (in a table: its end)
    int rate; // rtpmap clock rate (MPA: the "samplerate" parameter)
    int channels;
    char encoding[32];
    char constantDuration[32];
    char config[32];
    char bitrate[32];
    char mode[32];
    char channelOrder[256];
};

struct JitterProfile
{
    int type; // -1 free, 0 fixed, 1 auto
    int first;
    int second;
};

inline constexpr int kOfferedMediaCount = 10; // nine payloads and the end mark
inline constexpr int kJitterProfileCount = 32;
inline constexpr int kSdpTextBytes = 8192;

// Direction values as reported by the call handling.
inline constexpr int kSdpSendOnly = 1;
inline constexpr int kSdpRecvOnly = 2;
inline constexpr int kSdpSendRecv = 3;

// Copies `src` into a field of `size` bytes; a text that does not fit leaves the field empty.
// Returns false then.
bool sdpCopyField(char *dst, size_t size, const char *src, size_t srcLength);

// The AAC AudioSpecificConfig texts of the SDP, empty for a rate without one.
const char *sdpAacLcConfig(int sampleRate, int channels);
const char *sdpAacHeConfig(int sampleRate, int channels);
const char *sdpAacHeV2Config(int sampleRate);
// Six upper-case hex digits of the AAC-LD config (object type 23) into `out` (7 bytes).
void sdpAacLdConfig(int sampleRate, int channels, int frameSamples, char out[7]);

// What the SDP writer needs besides the engine record.
struct SdpOwnSide
{
    const char *user = nullptr; // account 0's user; null = none ("-")
    const char *ownAddress = "";
    const char *userAgent = "";
    // 1 or 2: one sendrecv media line; otherwise a line in the own format (sendrecv in an
    // offer, sendonly in an answer) and a recvonly line in the receive format
    int sdpMode = 0;
    bool clearMode = false;
    int clearModePayload = 100; // dynamic payload of a clear-mode offer
    const RtpPath *localPaths = nullptr; // kRtpPathCount entries, or null
    const RtpPath *remotePaths = nullptr; // kRtpPathCount entries, or null
};

// What the reader found besides the media table.
struct SdpRemoteInfo
{
    bool fromThisProduct = false;
    int direction = kSdpSendRecv; // the last direction attribute of the offer's media lines
    int firstDirection = kSdpSendRecv; // the direction of its first audio media line
    char connection[64] = {}; // address of the first audio media (its own c= or the session's)
    RtpPath paths[kRtpPathCount] = {}; // port and address of each audio media line, in order
};

// The SDP state of one call agent: offered, negotiated and own media, the jitter profiles, and
// the o= session id and version.
class SipMediaNegotiation
{
public:
    explicit SipMediaNegotiation(initlive &init);

    // Writes the whole own SDP into `text` (`size` bytes, NUL-terminated, cut at the end when
    // full) and sets the engine's receive format from the media written.
    void GetSDP(char *text, size_t size, bool offer, const SdpOwnSide &own);
    // Appends one media block for `codec` and then `directionLine`; fills `media`.
    void GetAudioSDP(char *text, size_t size, int sampleRate, int codec, int bitrate, int channels,
        const char *directionLine, int port, sipmedia *media, const SdpOwnSide &own);

    // Reads a remote SDP of `length` bytes (an incoming INVITE when `invite`, else a 200
    // answer) into offeredMedia, the jitter profiles and the engine record; returns the
    // GetSuitableMedia index (-1 none). A text without an audio media line gives -1.
    int ReadRemoteSDP(
        const char *sdp, size_t length, bool invite, int sdpMode, SdpRemoteInfo *info = nullptr);

    int GetSuitableMedia();
    // The index of the offered entry in the own encoder's format (codec family, and rate and
    // channels where the format names them), -1 when the offer does not carry it.
    int OfferedOwnFormat() const;
    // Prepares the answer to the offer last read when it came from a party that is not this
    // product: the answer is then one media line per offered line, the first audio line taken
    // in the own encoder's format when the offer carries it (else in the caller's chosen one,
    // which the own encoder then takes), with the direction the offer asks for. `chosen` is the
    // GetSuitableMedia index (not negative).
    void PrepareAnswerForOtherParty(int sdpMode, bool clearMode, int chosen);
    void FillNetInputWithCodec();
    // The receive format from negotiatedMedia: what a party that is not this product sends
    // on the line it answered.
    void FillNetInputWithNegotiated();
    void FillInitWithCodec();

    sipmedia offeredMedia[kOfferedMediaCount];
    sipmedia negotiatedMedia;
    sipmedia ownMedia;
    JitterProfile jitterProfiles[kJitterProfileCount];

    uint64_t sessionId() const { return m_sessionId; }
    uint64_t sessionVersion() const { return m_sessionVersion; }

private:
    // One media line of the last offer read: what a rejecting answer line repeats.
    struct OfferLine
    {
        std::string type;
        std::string proto;
        std::string formats;
        bool audio = false;
    };
    static void appendRejectedLine(char *body, size_t size, const OfferLine &line);

    std::vector<OfferLine> m_offerLines;
    bool m_answerPerOfferLine = false; // set by PrepareAnswerForOtherParty for the next answer
    int m_offerFirstDirection = kSdpSendRecv;
    initlive &m_init;
    uint64_t m_sessionId;
    uint64_t m_sessionVersion = 0;
    uint32_t m_lastBodyHash = 0;
    bool m_haveBody = false;
};
