// The engine's front object `livelib` and its core `live2lib`.
//
// The receive side of the core is defined in engine/core/livelib_receive.cpp (owned by the
// receive path): live2lib::CreateReceiver, DeleteReceiver, ReceiveUDP, SendMeAudio,
// ASIOAudioOut, GetCurrentJitterBuffer, ReceiverReInitPayload, ReceiverSetOption,
// ReceiverSetCallController, ReceiverSetTimeout, ReceiverSetDestinations, GetReceiverFigures,
// ResetPlayout and FinalizeMixPFL. Everything else below is defined by livelib.cpp,
// capture.cpp, levelmeters.cpp and the sender (livemic.*, encoderthread.*).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/codecs/initlive.h"
#include "engine/codecs/playrecord.h"
#include "engine/core/encoderthread.h"

class liveudp;
class livemic;
class shoutlib;
class NACIP;
struct NegotiatedReceiveFormat;
class liveplay;
struct WavBuf;
struct SIPMessage;
struct presence;

// What the receiver reports to the sender's statistics extension and to the quality display.
// Filled by live2lib::GetReceiverFigures; every value is read without the store lock.
struct ReceiverFigures
{
    int32_t missingPackets = 0; // missing packets (the loss count)
    int32_t peakJitterUs = 0; // peak jitter, µs
    int32_t totalLatencyMs = 0; // total latency, ms
    int32_t sequenceErrors = 0;
    int32_t repeatResult = 0; // copies received of one sampled packet
    int32_t packetsPerSecond = 0;
    int32_t buffered = 0; // decoded blocks in use + stored packets
    int32_t latencySettingMs = 0; // configured latency + dynamic latency / 1000
    int32_t peerByte = 0; // value of an "LR"/"SE" extension
    int32_t peerFigureA = -1; // the peer's reported jitter figure (-1 until one arrives)
    int32_t peerFigureB = 0; // the peer's reported loss count
};

// dB to a gain scaled by 2^24: below -99 dB 0, else trunc(10^(dB/20) × 2^24).
int32_t dBToInt(double dB);
// Hands encoded bytes to an Icecast/Shoutcast source; nothing without one (encoder thread).
void SendToShout(shoutlib *source, const unsigned char *data, int length);
// out[i] = (in[i] × gain) >> 24 with 64-bit products, saturated to the 32-bit range.
void LevelAudio(const int32_t *in, int32_t *out, int count, int32_t gain);

// Recording-tap mixing primitives (32-bit interleaved audio).
void CopyAudio(int32_t *dst, int dstChannels, const int32_t *src, int srcChannels, int frames);
void MixAudio(int32_t *dst, const int32_t *a, const int32_t *b, int channels, int frames);
void MixAudio2(
    int32_t *dst, const int32_t *a, int aChannels, const int32_t *b, int bChannels, int frames);
void MixAudioAny(int32_t *dst, int dstChannels, const int32_t *a, int aChannels, const int32_t *b,
    int bChannels, int frames);

// Level-meter pixel tables: pixels below the top of a 79-pixel bar.
void InitVUTable();
int meterPixel(int32_t value);

class live2lib
{
public:
    live2lib();
    ~live2lib();
    live2lib(const live2lib &) = delete;
    live2lib &operator=(const live2lib &) = delete;

    // --- set-up (controller thread, audio stopped; RestartEncoder/RestartDecoder also while
    // audio flows: capture is gated and the encoder thread joined first)
    int Init(initlive *record);
    int ReInit();
    int RestartEncoder();
    void RestartDecoder();
    int Exit();
    void setOption(int option, int value);
    int option(int id) const;

    // --- send side
    RecordTap *ASIOAudioIn(int *block, int frames, bool sending);
    void ASIOAuxAudioIn(const short *block, int frames);
    int ReceiveAudio(const int *block, int frames);
    void InitAsio();
    void ArrangeAudioInputChannels(const int32_t *src, int32_t *dst, int srcChannels, int frames);
    void RouteInputToStream(const int32_t *capture, const int32_t *aux, int frames);
    void GetAuxAudio(int32_t *dst, int frames);
    void SetInputRouting(const int *table);
    void SetPFLs(const int *list, double dB);
    void ChannelProcess(const int32_t *src, int frames, int32_t *dst);
    void PreProcess(const int32_t *src, int frames, int32_t *dst);
    void SetInputGain(double leftdB, double rightdB);
    void InitProcessing(InputEQ eq, double leftdB, double rightdB, OutputProcessing op);

    // --- connection
    int ConnectOn();
    int ConnectOff();

    // --- gains and monitor
    void SetCUELevel(double dB);
    void SetHPLevel(double leftdB, double rightdB);
    void SetRecordLevel(double leftdB, double rightdB);
    void SetPlayLevel(double leftdB, double rightdB, PLAYFILE_HPMODE mode);
    void SetTalkback(int t);

    // --- tones
    void StartDTMFTone(int key, int durationMs);
    void AlertTone(int totalMs, int tailMs);
    // mode 0: the sent audio; mode 1: the play-out (gains limited to 65536); others: nothing.
    void AddDTMF(int32_t *block, int frames, int mode, int channels, int gain1, int gain2);

    // --- meters and quality
    void SetmicLevelTCs();
    void SetudpLevelTCs();
    void ResetInputMeters();
    void ResetNetMeters();
    void CalcAnyLevel(const int32_t *samples, int channels, int frames, levelmeter *set);
    void CalcUDPLevel(const int32_t *samples, int frames);
    void GetExtUDPLevel(int *peaks, int *levels);
    void GetExtMicLevel(int *peaks, int *levels);
    void GetExtAuxLevel(int *peaks, int *levels);
    void GetExtNetOutLevel(int *peaks, int *levels);
    void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local);

    // --- call controller, Icecast source and file player (neutral results without them)
    int Register();
    void CallOff();
    int CallDecline();
    int GetStatus(char *text1, char *text2, char *text3);
    int TakeCall();
    void SetSubscriptionNames(const char *const *names, int count);
    int getPresence(presence **table);
    SIPMessage *GetSIPMesssage();
    int SendSIPMesssage(const SIPMessage *message);
    void PlayInit(initplay play);
    initplay *PlayStatus();
    void PlayRun(bool run);
    void PlayAddBuf(WavBuf *buffer);
    int PlayCheck(bool peek);

    // --- receive side (livelib_receive.cpp)
    void CreateReceiver();
    void DeleteReceiver();
    int ReceiveUDP(const unsigned char *data, int length);
    // As ReceiveUDP for a datagram from address:port; in a call only the negotiated source plays.
    int ReceiveUDPFrom(const unsigned char *data, int length, const char *address, int port);
    // The format the SIP answer negotiated for what we receive; null clears it.
    void ReceiverSetNegotiatedFormat(const NegotiatedReceiveFormat *format);
    int SendMeAudio(WavBuf **list);
    int *ASIOAudioOut(int *block, int frames);
    int GetCurrentJitterBuffer();
    void ReceiverReInitPayload();
    void ReceiverSetOption(int option, int value);
    void ReceiverSetCallController(NACIP *call);
    void ReceiverSetTimeout(); // receive state 4 (time-out), set by the capture side
    // The call's media sources (eight entries); a new call forgets the sources adopted before.
    void ReceiverSetDestinations(const RtpPath *paths, bool newCall);
    bool GetReceiverFigures(ReceiverFigures *out) const; // false without a receiver
    void ResetPlayout(); // clears the play-out bookkeeping
    int FinalizeMixPFL(int frames); // expands the PFL mix in place; returns frames × channels

    // The receiver exists (after Init).
    bool hasReceiver() const { return m_receiver != nullptr || m_receiverPresent; }
    livemic *sender() { return m_sender.get(); }
    initlive *record() { return m_init; }
    const Threads &encoderThread() const { return m_thread; }

    // ------------------------------------------------------------------------------------
    // State shared between the capture side, the play-out side and the controller. Positions
    // handed between threads are atomics (release by the writer, acquire by the reader).

    initlive *m_init = nullptr;
    liveudp *m_receiver = nullptr; // owned by the receive side
    bool m_receiverPresent = false; // a receive side without a liveudp object
    std::unique_ptr<livemic> m_sender;
    Threads m_thread;
    bool m_threadUsed = false;
    shoutlib *m_shout = nullptr;
    NACIP *m_call = nullptr;
    liveplay *m_player = nullptr;
    // Audio callbacks inside the file player; PlayInit and the player's deletion wait for 0.
    std::atomic<int> m_playerUsers { 0 };
    int32_t m_capturePlayEnvelope = 0; // limiter envelope of the capture-side player mix

    // The record's channel layout as the capture side uses it, taken while capture is gated
    // (Init, ReInit, RestartEncoder), so the controller may change the record before a restart.
    int m_ch = 1, m_inCh = 2, m_auxCh = 0, m_outCh = 2, m_auxMode = 0, m_frameSize = 0;
    void snapshotLayout();

    // Capture gate: while set, ASIOAudioIn returns at once; m_inCapture counts callbacks inside.
    std::atomic<int> m_configuring { 0 };
    std::atomic<int> m_inCapture { 0 };

    // The seven 512 KiB work buffers.
    std::unique_ptr<int32_t[]> m_monitorRing; // kMonitorRingFrames × channels
    std::unique_ptr<int32_t[]> m_receivedRing; // kReceivedRingFrames × outputChannels
    std::unique_ptr<int32_t[]> m_tapBuffer;
    std::unique_ptr<int32_t[]> m_playBuffer;
    std::unique_ptr<int32_t[]> m_outWork1;
    std::unique_ptr<int32_t[]> m_outWork2;
    std::unique_ptr<int32_t[]> m_sendDelayRing; // kSendDelaySamples
    // Capture-side buffers.
    std::unique_ptr<int32_t[]> m_blockBuffer; // one block, frames × channels
    std::unique_ptr<int32_t[]> m_pflMix;
    std::unique_ptr<int32_t[]> m_delayedCapture;
    std::unique_ptr<int32_t[]> m_auxBlock;
    std::unique_ptr<int32_t[]> m_captureScratchA; // capture-thread scratch (aux arrangement)
    std::unique_ptr<int32_t[]> m_captureScratchB;
    std::unique_ptr<int32_t[]> m_tapReceived; // received audio taken for the recording tap
    std::unique_ptr<int16_t[]> m_auxRing; // kAuxRingSamples
    std::unique_ptr<int32_t[]> m_auxDelayRing; // kAuxDelaySamples

    // Encoder-frame accumulator.
    std::unique_ptr<int32_t[]> m_accumulator;
    int m_accumulatorSize = 0; // samples
    int m_accumulatorFill = 0;

    // Monitor ring: write position (-1 = placed on the next block), play-out read position.
    std::atomic<int> m_monitorWrite { -1 };
    std::atomic<int> m_monitorRead { 0 };
    int m_monitorDelay = 0; // frames (option 9)
    // Send-delay ring.
    int m_sendDelayWrite = 0;
    int m_sendDelay = 0; // samples (option 15)
    // Received-audio ring (written by the play-out side).
    std::atomic<int> m_receivedWrite { -1 };
    std::atomic<int> m_receivedRead { 0 };
    int m_receivedLag = 4800; // Q = inputSampleRate / 10 frames
    // Recording tap.
    RecordTap m_tap {};
    // PFL.
    int m_pflList[kMaxPflCodes] = {};
    std::atomic<int> m_pflCount { 0 };
    std::atomic<int32_t> m_pflGain { 0 };
    int32_t m_pflEnvelope = 0;
    // Routing table (null = channel arrangement) and its limiter peak.
    std::atomic<const int *> m_routing { nullptr };
    int64_t m_routingPeak = 0;
    int32_t m_auxMixEnvelope = 0; // limiter envelope of the auxiliary-plus-capture mix
    // Auxiliary input.
    std::atomic<int> m_auxWrite { -1 };
    std::atomic<int> m_auxRead { 0 };
    int m_auxDelayPos = 0;
    int m_auxDelayFrames = kAuxDelayFrames;
    int m_captureChannels = 2;
    // Receive watch.
    int64_t m_noInputCounter = 0;
    int64_t m_alertCounter = 0;
    bool m_lastSending = false;

    // Gains scaled by 2^24 (single words written by the GUI thread).
    std::atomic<int32_t> m_cueGain { 0 };
    std::atomic<int32_t> m_hpLeft { 0 }, m_hpRight { 0 };
    std::atomic<int32_t> m_recLeft { 0 }, m_recRight { 0 };
    std::atomic<int32_t> m_playLeft { 0 }, m_playRight { 0 };
    std::atomic<int> m_playMode { 0 };
    std::atomic<int> m_outputProcessing { 0 };
    std::atomic<bool> m_playRun { false };
    // Talkback hold read by the play-out mix.
    std::atomic<int32_t> m_talkbackHold[2] = { { 0 }, { 0 } };
    // Play-out bookkeeping of the receive side (1024 bytes).
    int32_t m_playoutBookkeeping[256] = {};

    // Tone generator.
    std::atomic<int> m_toneSent { 0 }; // sent-path countdown (frames)
    std::atomic<int> m_tonePlay { 0 }; // play-out countdown
    int m_toneTail = 0;
    int32_t m_toneK1 = 0, m_toneK2 = 0;
    int32_t m_sentX1 = 8000, m_sentY1 = 8000, m_sentX2 = 8000, m_sentY2 = 8000;
    int32_t m_playX1 = 8000, m_playY1 = 8000, m_playX2 = 8000, m_playY2 = 8000;

    // Stored options.
    std::atomic<int> m_options[kLibOptionCount] = {};

    // Meters: input, aux, send (attack/release m_micAttack/m_micRelease) and received audio.
    levelmeter m_micMeters[kMeterChannels] = {};
    levelmeter m_auxMeters[kMeterChannels] = {};
    levelmeter m_sendMeters[kMeterChannels] = {};
    levelmeter m_udpMeters[kMeterChannels] = {};
    int32_t m_micAttack = 1, m_micRelease = 16000;
    int32_t m_udpAttack = 1, m_udpRelease = 16000;

    char m_ascText[kAscTextBytes] = {};

private:
    void applySenderOptions();
    void deletePlayer();
    void deleteShout();
    void createShout();
    void waitPlayerIdle();
    void stopShoutHeld();
    void reallocAccumulator();
    void gateCapture();
    void ungateCapture();
    void receiveWatch(int frames, bool sending);
    void recordingTap(const int32_t *raw, int frames);
    void completeRecord();
    void levelCore(const int32_t *samples, int channels, int frames, levelmeter *set,
        int32_t attack, int32_t release);
};

// The engine's front object: one core, every operation forwarded unchanged.
class livelib
{
public:
    livelib();
    ~livelib();
    livelib(const livelib &) = delete;
    livelib &operator=(const livelib &) = delete;

    int Init(initlive *record) { return m_core->Init(record); }
    int ReInit() { return m_core->ReInit(); }
    int RestartEncoder() { return m_core->RestartEncoder(); }
    void RestartDecoder() { m_core->RestartDecoder(); }
    int Exit() { return m_core->Exit(); }
    static const char *version();
    void setOption(LibOption option, int value) { m_core->setOption(option, value); }
    int GetCurrentJitterBuffer() { return m_core->GetCurrentJitterBuffer(); }
    RecordTap *ASIOAudioIn(int *block, int frames, bool sending)
    {
        return m_core->ASIOAudioIn(block, frames, sending);
    }
    void ASIOAuxAudioIn(short *block, int frames) { m_core->ASIOAuxAudioIn(block, frames); }
    int *ASIOAudioOut(int *block, int frames) { return m_core->ASIOAudioOut(block, frames); }
    int ReceiveUDP(const unsigned char *data, int length)
    {
        return m_core->ReceiveUDP(data, length);
    }
    int ReceiveUDPFrom(const unsigned char *data, int length, const char *address, int port)
    {
        return m_core->ReceiveUDPFrom(data, length, address, port);
    }
    int ReceiveAudio(int *block, int frames) { return m_core->ReceiveAudio(block, frames); }
    int Register() { return m_core->Register(); }
    void CallOff() { m_core->CallOff(); }
    int CallDecline() { return m_core->CallDecline(); }
    int GetStatus(char *a, char *b, char *c) { return m_core->GetStatus(a, b, c); }
    int TakeCall() { return m_core->TakeCall(); }
    void SetSubscriptionNames(const char *const *names, int count)
    {
        m_core->SetSubscriptionNames(names, count);
    }
    int getPresence(presence **table) { return m_core->getPresence(table); }
    SIPMessage *GetSIPMesssage() { return m_core->GetSIPMesssage(); }
    int SendSIPMesssage(const SIPMessage *m) { return m_core->SendSIPMesssage(m); }
    int Connect() { return m_core->ConnectOn(); }
    int ConnectOff() { return m_core->ConnectOff(); }
    void SetInputGain(double l, double r) { m_core->SetInputGain(l, r); }
    void SetProcessing(InputEQ eq, double l, double r, OutputProcessing op)
    {
        m_core->InitProcessing(eq, l, r, op);
    }
    void SetInputRouting(int *table) { m_core->SetInputRouting(table); }
    void SetPFLs(int *list, double dB) { m_core->SetPFLs(list, dB); }
    void SetCUELevel(double dB) { m_core->SetCUELevel(dB); }
    void SetHPLevel(double l, double r) { m_core->SetHPLevel(l, r); }
    void SetRecordLevel(double l, double r) { m_core->SetRecordLevel(l, r); }
    void SetPlayLevel(double l, double r, PLAYFILE_HPMODE mode)
    {
        m_core->SetPlayLevel(l, r, mode);
    }
    void SetTalkback(int t) { m_core->SetTalkback(t); }
    void GetNetOutLevel(int *peaks, int *levels) { m_core->GetExtNetOutLevel(peaks, levels); }
    void GetMicLevel(int *peaks, int *levels) { m_core->GetExtMicLevel(peaks, levels); }
    void GetAuxLevel(int *peaks, int *levels) { m_core->GetExtAuxLevel(peaks, levels); }
    void GetNetLevel(int *peaks, int *levels) { m_core->GetExtUDPLevel(peaks, levels); }
    void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local)
    {
        m_core->GetConnectionQuality(peer, local);
    }
    void PlayInit(initplay play) { m_core->PlayInit(play); }
    initplay *PlayStatus() { return m_core->PlayStatus(); }
    void PlayRun(bool run) { m_core->PlayRun(run); }
    void PlayAddBuf(WavBuf *buffer) { m_core->PlayAddBuf(buffer); }
    int PlayCheck(bool peek) { return m_core->PlayCheck(peek); }
    void StartDTMFTone(int key, int ms) { m_core->StartDTMFTone(key, ms); }

    live2lib *core() { return m_core.get(); }

private:
    std::unique_ptr<live2lib> m_core;
};
