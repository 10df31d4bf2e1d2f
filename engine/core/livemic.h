// The sender `livemic`: input processing of the captured audio, encoder set-up and per-frame
// encoding, and the RTP packets with their header extensions, prefixes, aggregation and
// repetition.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/codecs/initlive.h"
#include "foundation/crypto/messagescrambler.h"

struct srcG;
struct srcconvinst;
struct xldcencoder;
class live2lib;
class shoutlib;
class NACIP;
class MpegTS;

namespace tk {
class MPegEncoder;
class OpusStreamEncoder;
class AacStreamEncoder;
class XldcMultiEncoder;
}

// Constant of the keyed header extensions ("EK", "LK"), the same for every sender.
inline constexpr uint32_t kKeyedExtensionConstant = 0x5445534BU;

inline constexpr int kPacketBufferBytes = 16400;
inline constexpr int kMaxPayloadBytes = 16384; // after the 12-byte header
inline constexpr int kRepeatSlotsMax = 250;
inline constexpr int kEncodeWorkSamples = 16384;
inline constexpr int kMaxAggregatedFrames = 16;

// Builds the limiter table (limiterTable(), shared with the play-out) ahead of the audio
// threads.
void InitLimiter();
// One limiter step at 24-bit scale with peak p (threshold 0x7C0000, release p / 8192); returns
// the limited 24-bit sample.
int32_t limitSample(int64_t y, int64_t &peak);

class livemic
{
public:
    livemic();
    ~livemic();
    livemic(const livemic &) = delete;
    livemic &operator=(const livemic &) = delete;

    // --- encoder set-up (controller thread, encoder thread stopped)
    int Init(initlive *record);
    void Exit();
    void setOption(int option, int value);
    void setCore(live2lib *core) { m_core = core; }
    void setShout(shoutlib *s) { m_shout = s; }
    void setCallController(NACIP *c) { m_call = c; }
    // The payload type the call controller negotiated for SIP protocols, 0 to 127 (0 is PCMU);
    // -1 = none: protocols 34 and 39 then use the codec's own payload type and prefix, SC-SIP
    // (44) sends nothing.
    void setNegotiatedPayloadType(int pt) { m_negotiatedPt.store(pt, std::memory_order_release); }

    // --- input processing (capture thread)
    void SetInputGain(double leftdB, double rightdB);
    void SetTalkback(int t);
    void InitPreProcessing(InputEQ eq, double leftdB, double rightdB);
    void StereoToMono(const int32_t *src, int frames, int32_t *dst);
    void PreProcess(const int32_t *src, int frames, int32_t *dst);
    void MChnPreProcess(const int32_t *src, int frames, int32_t *dst);
    int clipCountdown(int channel) const;
    int32_t gainLeft() const { return m_gainLeft.load(std::memory_order_relaxed); }
    int32_t gainRight() const { return m_gainRight.load(std::memory_order_relaxed); }
    int32_t lowCutCoefficient(int section) const { return m_filterF[section]; }

    // --- encoding (encoder thread, or capture thread for the inline codecs)
    int ReceiveAudio(int32_t *frame);
    int Convert(int32_t *frame);

    // --- RTP (same thread as encoding; stop packets on the controller thread)
    void SendRTPAudioMsg(const unsigned char *payload, int length, int samples, int payloadType);
    void SendRTPStopMsg();
    // One encoded frame as MPEG-TS over RTP (payload type 33).
    void SendTSAudioMsg(const unsigned char *payload, int length, int samples);
    void MakeNewSSRC();
    void initMayah();

    // --- state the core, the tests and the meters read
    int currentCodec() const { return m_codec; }
    int frameSamples() const { return m_frameSamples; }
    uint32_t ssrc() const { return m_ssrc; }
    uint32_t keyId() const { return m_keyId; }
    uint32_t sequence() const { return m_sequence; }
    uint32_t timestamp() const { return m_timestamp; }
    bool sampleRateConversion() const { return m_srcOn; }
    int estimateFrames() const { return m_estimate; }
    int repeatSlots() const { return m_repeatSlots; }
    bool mayah() const { return m_mayah; }
    const unsigned char *mayahBlock(int i) const { return m_mayahBlock[i]; }

private:
    void recomputeGains();
    void sendDatagram(const unsigned char *data, int length);
    int payloadTypeFor(int b) const;
    uint32_t timestampAdvance(int a, int b);
    int writeExtension(unsigned char *p, int spaceLeft);
    int writePrefix(unsigned char *p, int pt) const;
    void sizeRepeatRing();
    void dispatch(const unsigned char *bytes, int length, int samples);
    // Codec rows of Init, Convert and Exit.
    int initMp2(initlive *record);
    int encodeMp2(const int32_t *frame, const unsigned char **out);
    int16_t dither16(int32_t s);
    int initOpus(initlive *record);
    // Opens the channel-group coders of multichannel XLDC-24 (surround: XLDC24-SURR).
    bool openXldcMulti(int channels, bool surround);
    int initAac(initlive *record);
    int encodeAac(const int32_t *frame, const unsigned char **out);

    initlive *m_init = nullptr;
    live2lib *m_core = nullptr;
    shoutlib *m_shout = nullptr;
    NACIP *m_call = nullptr;
    std::unique_ptr<MpegTS> m_ts;
    int m_codec = 33;
    int m_channels = 1;
    int m_inputRate = 48000;
    int m_protocol = 32;
    int m_frameSamples = 1024;
    // Copied from the record at Init: the controller may change the record before a restart.
    int m_netRate = 48000;
    int m_bitRate = 64000;
    int m_framesPerPacket = 0;

    // Encoders.
    srcG *m_g7xx = nullptr;
    std::unique_ptr<tk::MPegEncoder> m_mp2;
    std::unique_ptr<tk::OpusStreamEncoder> m_opus;
    std::unique_ptr<tk::AacStreamEncoder> m_aac;
    bool m_aacUpmix = false; // HE-AACv2 of a mono input: both channels of the stereo coder
    xldcencoder *m_xldc = nullptr;
    // XLDC-24 with more than two channels and XLDC24-SURR: one coder per channel group.
    std::unique_ptr<tk::XldcMultiEncoder> m_xldcMulti;
    std::unique_ptr<int16_t[]> m_pcm16; // kEncodeWorkSamples
    unsigned char *m_mp2Out = nullptr; // where the Layer II output goes (null: dropped)
    int m_mp2Pos = 0;
    uint32_t m_dither = 1;
    // The 90 kHz clock of MPEG and AAC: the part of a tick carried between packets.
    int64_t m_clockRemainder = 0;
    int m_keepAlive = 0;

    // Sample-rate conversion in front of the encoder.
    std::unique_ptr<srcconvinst> m_src;
    bool m_srcOn = false;
    int m_estimate = 0;
    std::unique_ptr<int32_t[]> m_staging; // carried-over input plus one frame
    int m_stagingCapacity = 0; // samples
    int m_carried = 0; // frames
    std::unique_ptr<int32_t[]> m_converted; // one output frame
    std::unique_ptr<int32_t[]> m_work; // kEncodeWorkSamples

    // Input processing.
    std::atomic<int32_t> m_gainLeft { 0 }, m_gainRight { 0 }; // ×1024
    double m_leftdB = 0, m_rightdB = 0;
    std::atomic<int> m_talkback { -1 };
    uint8_t m_eqOn = 0, m_processingOn = 0;
    int32_t m_extraGain = 0;
    int32_t m_filterType[3] = {};
    int32_t m_filterDamp[3] = {}, m_filterF[3] = {}; // 4.28 fixed point
    int64_t m_filterBand[3][2] = {}, m_filterLow[3][2] = {};
    int64_t m_dc[kMeterChannels] = {};
    int64_t m_peak[kMeterChannels] = {};
    std::atomic<int> m_clip[kMeterChannels] = {};
    bool m_processingSet = false;

    // RTP.
    uint32_t m_sequence = 0;
    uint32_t m_timestamp = 0;
    uint32_t m_ssrc = 0;
    uint32_t m_keyId = 0;
    bool m_mayah = false;
    unsigned char m_mayahBlock[2][40] = {};
    unsigned char m_packet[kPacketBufferBytes] = {};
    // Aggregation.
    int m_aggFrames = 0, m_aggBytes = 0, m_aggSamples = 0;
    std::unique_ptr<unsigned char[]> m_aggData;
    unsigned char m_auHeaders[kMaxAggregatedFrames][2] = {};
    // Repetition ring.
    std::unique_ptr<unsigned char[]> m_repeatData; // kRepeatSlotsMax × kPacketBufferBytes
    int m_repeatLength[kRepeatSlotsMax] = {};
    int m_repeatSlots = 0;
    int m_repeatIndex = 0;
    int m_repeatDelay = 0; // ms (option 18)
    int m_packetsPerSecond = 0;
    // Options.
    // Options: single words set by the controller's thread while the encoder runs.
    std::atomic<int> m_optOpusFlags { 0 }; // 13
    std::atomic<int> m_optStats { 1 }; // 17
    std::atomic<int> m_optRecording { 0 }; // 21
    std::atomic<int> m_optMpegTs { 0 }; // 23
    // A repetition delay given while the encoder runs: applied by the encoding thread before
    // its next packet (-1 = none pending).
    std::atomic<int> m_pendingRepeatDelay { -1 };
    std::atomic<int> m_negotiatedPt { -1 };
    void applyPendingRepeatDelay();
    MessageScrambler m_scramblerE;
    MessageScrambler m_scramblerL;
};
