// The engine's RTP receiver `liveudp`: datagram checks and header parsing, the 512-slot packet
// store, ordered take-out, the receive state, the jitter buffer control and the decoders that
// turn stored packets into play-out blocks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/codecs/initlive.h"
#include "engine/core/playoutmix.h"
#include "engine/core/wavbufpool.h"

struct srcconvinst;
struct xldcdecoder;

namespace tk {
class MPDecoder;
class OpusStreamDecoder;
class AacStreamDecoder;
class XldcMultiDecoder;
}

// The stream format a SIP call negotiated for what we receive (filled by the engine core from
// the call controller's answer). An empty encoding name means nothing was negotiated.
struct NegotiatedReceiveFormat
{
    int payloadType = -2; // -2: none agreed
    char encoding[32] = {}; // e.g. "L16", "PCMA"
    int channels = 1;
    int clockRate = 8000;
    int surround = 0; // non-zero: the surround variant of L16/L24/XLDC24
    int clearMode = 0; // non-zero: the stream is in the record's own format
    char frameLength[16] = {}; // AAC frame-length parameter as text
    char config[64] = {}; // AAC configuration as hex text
    int bitRate = 0; // MPA bit-rate parameter, bit/s
};

// Microseconds on some fixed scale; the receiver only looks at differences.
using ReceiveClock = int64_t (*)(void *context);

class liveudp
{
public:
    static constexpr int kSlots = 512;
    static constexpr int kSlotBytes = 16384;
    static constexpr int kMaxDatagram = 16383;
    static constexpr int kHistorySamples = 16384;
    static constexpr int kSrcInputSamples = 32768;
    static constexpr int kPlaceholderTag = -2;
    // Packets of a new SSRC in a row before a SIP call follows a sender that changed its SSRC.
    static constexpr int kSsrcSwitchPackets = 4;
    // How long after the last datagram from a wrong source the receive state shows it (while
    // nothing is accepted).
    static constexpr int64_t kWrongSourceShowMs = 1000;

    // ReceiveUDP results.
    enum : int {
        kAccepted = 0,
        kTooShort = -1,
        kBadVersionOrEmpty = 1,
        kShortPayload = 2,
        kTooLong = 3,
        kWrongPayload = 4,
        kWrongSource = 5,
    };

    explicit liveudp(initlive *record);
    ~liveudp();
    // The receiver's large buffers (packet store, sample-rate converter, concealment history,
    // play-out pool, decoder output).
    struct Storage;
    // A new receiver for record on the buffers of old, which goes: it starts exactly as one
    // newly built (what old wrote is cleared), without allocating and zeroing those again.
    static std::unique_ptr<liveudp> renew(std::unique_ptr<liveudp> old, initlive *record);
    liveudp(const liveudp &) = delete;
    liveudp &operator=(const liveudp &) = delete;

    // The time source (default: the wall clock). Set before the first datagram.
    void setClock(ReceiveClock clock, void *context);

    // --- datagram path (receive thread) ---
    int ReceiveUDP(const unsigned char *data, int length);
    // As ReceiveUDP, for a datagram that came from address:port (address as IPv4 or IPv6 text).
    // Once the call's sources are set, datagrams from anywhere else are refused with
    // kWrongSource and change nothing.
    int ReceiveUDPFrom(const unsigned char *data, int length, const char *address, int port);
    // The one source a call negotiated (port 0: any port), as a new call; a null or empty address
    // clears it (any source).
    void setExpectedSource(const char *address, int port);
    // The sources of a call: the address of each media path the SDP named (eight entries, the
    // list ends at the first port of 0 or less; any port is accepted from them). A path whose
    // address is private or a host name may instead be heard from the first other address and
    // port that sends the call's stream (a peer behind NAT). A new call forgets those; for the
    // same call they are kept while the addresses stay the same. The negotiated format set next
    // after a new call's sources is the call's: with a peer that is not this product, other
    // payload types are then dropped.
    void setExpectedSources(const RtpPath *paths, bool newCall);

    // --- ordered take-out (store lock held) ---
    int RecMsg(unsigned char *destination);

    void SetError(int code);
    int ResetReceiver(int reason);
    void ReInitPayload();
    void setOption(int id, int value);
    void setNegotiatedFormat(const NegotiatedReceiveFormat *format);

    // --- jitter buffer control ---
    void WomDoneMsg();
    int SendAudio(WavBuf **out);
    void CheckJitterOnly(int slot);
    void CheckLatency(int frames);

    // --- decoding (store lock held) ---
    int WavLoadUdp(WavBuf *block);
    int AllMPDecInit(int codec, int channels, int firstSize, unsigned char *first);
    void AllMPDecExit();
    int AllDoMPDec(int *output, int size, unsigned char *payload);
    void CheckDynamicPayload();

    // --- figures read by the quality report and the tests (may be one update stale) ---
    int storedPackets() const;
    int targetStoredPackets() const { return m_targetStored; }
    int targetPlayoutBuffers() const { return m_targetPlayout; }
    int totalLatencyMs() const { return m_totalLatencyMs; }
    int totalBuffered() const { return m_totalBuffered; }
    int buffersInUse() const { return m_buffersInUse; }
    int packetsPerSecond() const { return m_pps; }
    int averagePacketFrames() const { return m_averageFrames; }
    int64_t smoothedJitterUs() const { return m_jitter; }
    int64_t peakJitterUs() const { return m_peakJitter; }
    int64_t dynamicLatencyUs() const { return m_dynLatency; }
    int latencyMs() const { return m_latencyMs; }
    int latencyCounter() const { return m_latencyCounter; }
    int rangeMs() const { return m_rangeMs; }
    int sequenceErrors() const { return m_sequenceErrors; }
    int lossCount() const { return m_lossCount; }
    int concealedPackets() const { return m_concealed; }
    int skippedPackets() const { return m_skipped; }
    int placeholdersAdded() const { return m_placeholders; }
    // Placeholders played because the store ran dry while the peer went on sending (counted
    // in placeholdersAdded as well).
    int bridgedPackets() const { return m_bridged; }
    int lateDropped() const { return m_lateDropped; }
    int resyncCount() const { return m_resyncs; }
    int oversizePackets() const { return m_oversize; }
    int wrongSourcePackets() const { return m_wrongSource; }
    // Datagrams dropped before the store: not RTP version 2 or a header that does not fit.
    int malformedDatagrams() const { return m_malformed; }
    // Datagrams dropped before the store: a payload type the call's stream cannot have.
    int wrongPayloadDatagrams() const { return m_wrongPayload; }
    // Sources adopted in place of a private or unnamed SDP address.
    int latchedSources() const { return m_latchedCount; }
    int repeatResult() const { return m_repeatResult; }
    int peerFigureA() const { return m_peerA; }
    int peerFigureB() const { return m_peerB; }
    int peerByteFigure() const { return m_peerByte; }
    int decoderCodec() const { return m_decoderCodec; }
    int currentDecoder() const { return m_currentDecoder; }
    int decodedChannels() const { return m_decodedChannels; }
    int networkSampleRate() const { return m_netRate; }
    int streamBitRate() const { return m_streamBitRate; }
    int mpegFrameBytes() const { return m_mpegFrameBytes; }
    int lastSequence() const { return m_lastSequence; }
    int receiveTimeoutSeconds() const { return m_receiveTimeout; }
    bool newStream() const { return m_newStream; }
    bool prefilling() const { return m_prefill; }
    bool warnResync() const { return m_warnResync; }
    bool playoutStarted() const { return m_playoutStarted; }
    void clearPlayoutStarted() { m_playoutStarted = false; }
    int receiveState() const;
    int slotTag(int slot) const;
    int historyEntry(int i) const { return m_playHistory[i]; }
    // Sample i (0 to kHistorySamples - 1) of the concealment history.
    int concealmentSample(int i) const { return m_conceal[size_t(i)]; }
    WavBufPool &pool() { return m_pool; }
    // The play-out side's ring of fetched blocks (play-out thread only).
    PlayoutMix &playout() { return m_playout; }
    std::mutex &storeLock() { return m_storeLock; }

private:
    struct Slot
    {
        unsigned char data[kSlotBytes];
        int32_t size;
        int32_t tag;
        int64_t arrival;
    };

    liveudp(initlive *record, std::unique_ptr<Storage> storage);

    int64_t nowUs();
    int64_t nowMs() { return nowUs() / 1000; }
    int receiveLocked(const unsigned char *data, int length);
    // 0 when the datagram can be a packet of the stream, else the result that refuses it.
    int screenDatagram(const unsigned char *data, int length) const;
    int checkSource(const unsigned char *data, int length, const char *address, int port);
    int standInsOpen() const;
    void noteWrongSource();
    int CheckNewRTP(int n);
    void clearStore();
    int chooseSlotForTake() const;
    int oldestSlot() const;
    int freeSlot() const;
    int takeSlot(int n, unsigned char *destination);
    // Every change of a slot's tag goes through here, which keeps the store's index current.
    void setTag(int n, int32_t tag);
    int addPlaceholders(int count);
    void dropPackets(int count);
    void setState(int value);
    void enterPrefill();
    // The prefill goes on: fewer than the target stored packets are there.
    void waitForPrefill(int stored);
    // A packet arrived within the last three packet times (at least 50 ms) of a running stream.
    bool peerStillSending();
    void resetDecoderState();
    bool sipProtocol() const;
    bool rtpProtocol() const;
    bool rtpOutsideSip() const;
    int detectFormat(int size);
    // Recognises an MPEG audio, ADTS or LOAS header: 1 found, 0 none, -1 a reserved or bad value.
    int detectMpegHeader(unsigned char *payload, int &channels);
    int decodeLimitFrames(int channels) const;
    int conceal(int *output);
    void crossfade(int *output, int frames);
    int mapChannels(int *data, int frames, int outChannels) const;

    // Declared first: the buffer members below refer into it.
    std::unique_ptr<Storage> m_storage;
    std::mutex m_storeLock;
    std::mutex m_decoderLock;
    std::unique_ptr<Slot[]> &m_slots;
    // Index of the store, so that no search walks all slots: a bit per occupied slot (tag not
    // 0), a bit per placeholder slot (negative tag), how many slots carry each packet tag
    // (1 to 65536) and the number of occupied slots.
    static constexpr int kSlotWords = kSlots / 64;
    uint64_t m_usedBits[kSlotWords] = {};
    uint64_t m_placeholderBits[kSlotWords] = {};
    std::unique_ptr<uint16_t[]> &m_tagSlots;
    int m_usedSlots = 0;
    initlive *m_record;
    int m_protocol = 32;
    uint32_t m_lastSsrc = 0;
    int m_payloadType = 0;

    // decoders and format
    int m_decoderCodec = -1;
    int m_currentDecoder = -1;
    int m_streamBitRate = 0;
    int m_mpegFrameBytes = 0; // frame length of an MPEG audio stream, bytes
    int m_decodedChannels = 1;
    int m_netRate = 48000;
    int m_outRate = 48000;
    int m_outChannels = 2;
    std::unique_ptr<unsigned char[]> &m_packet;
    std::unique_ptr<srcconvinst> &m_src;
    std::unique_ptr<int[]> &m_srcIn;
    int m_srcPending = 0;
    bool m_srcActive = false;
    std::unique_ptr<int[]> &m_conceal; // the last decoded or concealed packet
    // Samples at the start of the history that may be non-zero: written since it was last
    // cleared. A new stream clears only those.
    int m_concealUsed = 0;
    void noteConcealWritten(size_t samples);
    // Per-stream decoders (each receiver has its own).
    std::unique_ptr<tk::MPDecoder> m_mp2Dec;
    std::unique_ptr<tk::OpusStreamDecoder> m_opusDec;
    std::unique_ptr<tk::AacStreamDecoder> m_aacDec;
    xldcdecoder *m_xldcDec = nullptr;
    std::unique_ptr<short[]> &m_xldcPcm; // WavBufPool::kBlockSamples
    // XLDC-24 with more than two channels and XLDC24-SURR: one decoder per channel group.
    std::unique_ptr<tk::XldcMultiDecoder> m_xldcMultiDec;
    int decodeXldc(int *output, int size, const unsigned char *payload, int limit);
    std::unique_ptr<int[]> &m_aacOut; // kAacOutSamples
    static constexpr int kAacOutSamples = 65536;
    int initAac(int codec, int firstSize, const unsigned char *first, int &channels);
    int decodeAac(int *output, int size, const unsigned char *payload, int limit);
    // Reports HE-AACv2 when the HE-AAC stream's information shows parametric stereo.
    void noteParametricStereo(int flags, int rate);
    int decodeAacUnit(const unsigned char *unit, int length);
    // What the stream information of an AAC stream outside a call changes after a decode.
    void aacStreamSwitches(int frames);
    // A channel count or rate the stream reported during a decode applies from the next
    // packet on (the current packet keeps its layout); 0 = no change waiting.
    void setStreamChange(int channels, int rate);
    void applyStreamChange();
    int64_t m_aacBitRate = 64000; // bit/s, the running estimate of an AAC stream
    int m_aacGoodDecodes = 0;
    int m_changeChannels = 0;
    int m_changeRate = 0;
    unsigned char m_mp2FirstHeader[4] = {};
    int decodeMp2(int *output, int size, const unsigned char *payload, int limit);
    int m_lastPacketFrames = 1024;
    bool m_lost = false;
    int m_consecutiveLosses = 0;
    int m_decodeLimit = 0; // frames the current decode may produce

    NegotiatedReceiveFormat m_negotiated;
    bool m_haveNegotiated = false;
    // The payload type the current call agreed on (-1: not known for this call): set by the
    // format that follows a new call's sources, so that a format left from an earlier call
    // never filters this one.
    int m_callPayloadType = -1;
    bool m_awaitingCallFormat = false;

    bool m_ssrcFilter = false;
    uint32_t m_pendingSsrc = 0;
    int m_pendingSsrcCount = 0;
    // A source address in binary form; family 0: not an address literal.
    struct SourceAddress
    {
        int family = 0;
        unsigned char bytes[16] = {};
        bool operator==(const SourceAddress &o) const;
    };
    static SourceAddress parseAddress(const char *text);
    struct ExpectedSource
    {
        char text[64] = {};
        SourceAddress address;
        int port = 0; // 0: any
        bool standIn = false; // private or not a literal: another source may stand in for it
        bool heard = false;
    };
    struct LatchedSource
    {
        SourceAddress address;
        int port = 0;
    };
    ExpectedSource m_expected[kRtpPathCount];
    int m_expectedCount = 0;
    LatchedSource m_latched[kRtpPathCount];
    int m_latchedCount = 0;
    // Milliseconds of the last accepted and the last wrong-source datagram (0: none), read by
    // the play-out thread when it sets the receive state.
    std::atomic<int64_t> m_lastAcceptedMs { 0 };
    std::atomic<int64_t> m_lastWrongSourceMs { 0 };

    int m_peerA = -1;
    int m_peerB = 0;
    int m_peerByte = 0;
    int m_sequenceErrors = 0;
    int m_lossCount = 0;

    // latency control
    int m_latencyMs = 100;
    int m_rangeMs = 0;
    int64_t m_dynLatency = 0;
    int m_averageFrames = 1024;
    int m_pps = 20;
    int m_targetPlayout = 3;
    int m_targetStored = 3;
    int m_totalLatencyMs = 50;
    int m_buffersInUse = 0;
    int m_totalBuffered = 0;
    int m_latencyCounter = 0;
    bool m_newStream = true;
    bool m_prefill = true;
    bool m_warnResync = false;
    std::atomic<bool> m_playoutStarted { false }; // read by the play-out thread without the lock
    int64_t m_lastArrival = 0;
    int m_lastTag = 0;
    int64_t m_lastInterval = 0;
    bool m_haveInterval = false;
    int64_t m_jitter = 0;
    int64_t m_peakJitter = 0;
    int64_t m_peakTime = 0;
    int64_t m_decayTime = 0;

    int m_lastSequence = -1;
    int64_t m_timeBase = 0;
    bool m_hold = false;
    int64_t m_holdTime = 0;
    int64_t m_firstDropTime = 0;

    int m_duplicates = 0;
    int m_repeatCountdown = 0;
    int m_repeatResult = 0;
    int m_sampledTag = -1;
    int m_rawCounter = 0;
    int m_playHistory[5] = {}; // the last sequence numbers handed to the decoder, [4] newest
    int m_receiveTimeout = 0;
    char m_webCode[25] = {};

    // counters for reports and tests
    int m_concealed = 0;
    int m_skipped = 0;
    int m_placeholders = 0;
    int m_bridged = 0;
    int m_lateDropped = 0;
    int m_resyncs = 0;
    int m_oversize = 0;
    int m_wrongSource = 0;
    int m_malformed = 0;
    int m_wrongPayload = 0;

    WavBufPool &m_pool;
    PlayoutMix m_playout;

    ReceiveClock m_clock = nullptr;
    void *m_clockContext = nullptr;
};
