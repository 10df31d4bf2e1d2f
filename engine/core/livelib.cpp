/*
 * Ties the sender with its encoder thread, the receiver, the call controller, the stream source
 * and the file player to one session record that the caller owns. Rebuilding follows a fixed
 * pattern: gate the capture callbacks, join the encoder thread, replace the parts, size the
 * buffers from the completed record and open the gate again. Init does this for a new record,
 * while ReInit and the restart methods keep part of what exists. Control calls reach the audio
 * side through atomics, and the raw pointers handed between parts rely on the gate and the thread
 * join for their lifetime. Levels are 8.24 fixed point, with 16777216 as unity.
 */
#include "engine/core/livelib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <strings.h>

#include "engine/codecs/codectables.h"
#include "engine/codecs/stationprofile.h"
#include "engine/core/fileplayer.h"
#include "engine/core/livemic.h"
#include "engine/core/rtpreceiver.h"
#include "engine/core/shoutlib.h"
#include "engine/core/wavbufpool.h"
#include "engine/signalling/nacip.h"
#include "foundation/engineutil.h"
#include "foundation/log/tracelog.h"

namespace {

constexpr char kEmptyText[] = "";

// The oscillator step, 2 * pi * f / rate, in 16.16 fixed point: 480 Hz at 48000 gives 4117. A
// missing rate gives 0, which leaves the oscillator standing still.
int32_t toneCoefficient(double f, int rate)
{
    if (rate <= 0)
        return 0;
    return static_cast<int32_t>(2.0 * M_PI * f * 65536.0 / rate);
}

int32_t sat32(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

int32_t dBToInt(double dB)
{
    // Written as a negated comparison so that NaN also ends up as silence; dB < -99.0 would let it
    // through to the conversion.
    if (!(dB >= -99.0))
        return 0;
    const double g = std::pow(10.0, dB / 20.0) * 16777216.0;
    // The largest gain is just under 128, about +42 dB. Converting a larger double to int32_t
    // would be undefined, so it is capped first.
    if (g >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(g);
}

void SendToShout(shoutlib *source, const unsigned char *data, int length)
{
    if (source != nullptr && data != nullptr && length > 0)
        source->ShoutSend(data, length);
}

// The product needs 64 bits, and the shift by 24 removes the gain's fraction: a sample of 1000
// with gain 8388608 becomes 500. Gains above unity can exceed the range and are clamped instead of
// wrapping.
void LevelAudio(const int32_t *in, int32_t *out, int count, int32_t gain)
{
    for (int i = 0; i < count; ++i)
        out[i] = sat32((static_cast<int64_t>(in[i]) * gain) >> 24);
}

// ====================================================================== livelib

livelib::livelib()
{
    TraceL(3, "Start livelib");
    m_core.reset(new live2lib());
}

livelib::~livelib()
{
    // The core's destructor calls Exit again, so Exit has to stay harmless when everything is
    // already gone.
    if (m_core)
        m_core->Exit();
    m_core.reset();
    TraceL(3, "End livelib");
}

const char *livelib::version()
{
    // The compile time of this source file, so it changes only when this file is rebuilt.
    return __DATE__ " " __TIME__;
}

// ====================================================================== live2lib

live2lib::live2lib()
{
    // The trailing parentheses zero the buffers, so delay rings read before they are first filled
    // give silence.
    auto work = [] { return std::unique_ptr<int32_t[]>(new int32_t[kWorkBufferSamples]()); };
    m_monitorRing = work();
    m_receivedRing = work();
    m_tapBuffer = work();
    m_playBuffer = work();
    m_outWork1 = work();
    m_outWork2 = work();
    m_sendDelayRing = work();
    m_blockBuffer = work();
    m_pflMix = work();
    m_delayedCapture = work();
    m_auxBlock = work();
    m_captureScratchA = work();
    m_captureScratchB = work();
    m_tapReceived = work();
    m_auxRing.reset(new int16_t[kAuxRingSamples]());
    m_auxDelayRing.reset(new int32_t[kAuxDelaySamples]());
    m_options[LIBOPT_DNS_CACHE] = 1;
    m_options[LIBOPT_ACCEPT_REINVITE] = 1;
    m_options[LIBOPT_STATS_EXTENSION] = 1;
    InitLimiter();
    InitVUTable();
    ResetInputMeters();
    ResetNetMeters();
    // The tap only borrows the buffer, so this has to follow its allocation.
    m_tap = RecordTap { m_tapBuffer.get(), 0, 0 };
}

live2lib::~live2lib()
{
    Exit();
    m_thread.stop();
}

int live2lib::option(int id) const
{
    if (id < 0 || id >= kLibOptionCount)
        return 0;
    return m_options[id].load(std::memory_order_relaxed);
}

// Sequential consistency matters here: with weaker ordering the counter could be read before the
// flag is visible, and a callback could enter unnoticed. The flag is not a count, so a nested pair
// would open the gate at the inner ungate. Calling this from within a capture callback would wait
// for itself forever.
void live2lib::gateCapture()
{
    m_configuring.store(1, std::memory_order_seq_cst);
    // A capture callback already inside finishes its block first.
    while (m_inCapture.load(std::memory_order_seq_cst) > 0)
        std::this_thread::yield();
}

void live2lib::ungateCapture()
{
    m_configuring.store(0, std::memory_order_seq_cst);
}

// Fills the caller's record from the station profile, if there is one, then replaces unusable
// values by defaults. It writes into the record itself, so the caller sees the completed settings.
void live2lib::completeRecord()
{
    initlive *r = m_init;
    r->receiveState = kReceiveNoInput;
    m_ascText[0] = 0;
    r->ascText = m_ascText;
    if (StationProfile *s = r->station) {
        r->dscp = s->qos;
        r->framesPerPacket = s->frames;
        r->incomingCodec = s->reqCodec;
        r->incomingChannels = s->reqChannels;
        r->incomingBitRate = s->reqBitRate;
        r->incomingSampleRate = s->reqSampleRate;
        r->protocol = s->protocol;
        r->destination = s->server;
        r->codec = static_cast<int8_t>(s->encoder);
        r->bitRate = s->bitRate;
        // Bit 7 of the mode forces one channel whatever the other bits say; otherwise the mode is
        // the channel count itself. So 0x82 gives 1 and 2 gives 2.
        r->channels = (s->mode & 0x80) ? 1 : s->mode;
        r->ptime = s->ptime;
        r->opusCbr = s->opusCbr;
        r->sampleRate = s->sampleRate;
        // The name "Default user", in any letter case, means that the profile has no account of
        // its own, and the record keeps the credentials it came with.
        if (strcasecmp(s->user, "Default user") != 0) {
            r->userName = s->user;
            r->password = s->password;
            // The identity text belongs to the controller: point at an empty text of our own
            // rather than writing into it.
            r->sipIdentity = kEmptyText;
            r->displayName = nullptr;
        }
        r->mountPoint = s->mount;
        r->streamName = s->description;
        r->streamTitle = s->streamTitle[0] ? s->streamTitle : s->stationName;
        r->jitterBuffer = s->jitterWord;
        r->compatBitRate = s->compBitRate;
        r->compatCodec = s->compCodec;
        r->compatMode = s->compMode;
        r->stunServer = s->stunServer;
        r->extraSdp = s->sdpAttributes;
        r->webCode = s->webCode;
    }
    r->incomingCodec = -1;
    // Later code sizes buffers and computes delays from these values, so anything below 1 is
    // replaced: 48000 Hz, one channel, 64000 bit/s.
    if (r->sampleRate < 1)
        r->sampleRate = 48000;
    if (r->channels < 1)
        r->channels = 1;
    if (r->bitRate < 1)
        r->bitRate = 64000;
    r->frameSamples = 0;
}

// Replays the stored options into the sender. Every path that initialises the sender calls this
// first. Clear mode overrides the statistics extension, here as in setOption.
void live2lib::applySenderOptions()
{
    livemic *s = m_sender.get();
    s->setOption(LIBOPT_RECORDING, option(LIBOPT_RECORDING));
    s->setOption(LIBOPT_OPUS_FLAGS, option(LIBOPT_OPUS_FLAGS));
    s->setOption(
        LIBOPT_STATS_EXTENSION, option(LIBOPT_CLEARMODE) ? 0 : option(LIBOPT_STATS_EXTENSION));
    s->setOption(LIBOPT_REPEAT_DELAY, option(LIBOPT_REPEAT_DELAY));
    s->setOption(LIBOPT_MPEG_TS, option(LIBOPT_MPEG_TS));
}

// Copies the layout out of the record, so that later edits to the record take effect only at the
// next rebuild. m_frameSize counts samples over all channels: 960 frames in stereo give 1920.
// Callers hold the gate, as these values must change together with the accumulator.
void live2lib::snapshotLayout()
{
    m_ch = std::max(1, m_init->channels);
    m_inCh = m_init->inputChannels;
    m_auxCh = m_init->auxChannels;
    m_outCh = std::max(1, m_init->outputChannels);
    m_auxMode = m_init->auxInputMode;
    m_frameSize = m_init->frameSamples * m_ch;
}

// Sized for one codec frame over all channels, and at least one sample so that the pointer is
// never null after a rebuild. The fill restarts at zero because samples gathered under the old
// layout cannot be continued.
void live2lib::reallocAccumulator()
{
    const int fs = m_init ? m_init->frameSamples : 0;
    const int ch = m_init ? m_init->channels : 1;
    int size = fs * (ch < 1 ? 1 : ch);
    if (size < 1)
        size = 1;
    m_accumulator.reset(new int32_t[static_cast<size_t>(size)]());
    m_accumulatorSize = size;
    m_accumulatorFill = 0;
}

// Takes over a new record and rebuilds everything around it. A null record returns 0, the same as
// success, and changes nothing. The record is kept by pointer and has to outlive its use here.
int live2lib::Init(initlive *record)
{
    if (!record)
        return 0;
    gateCapture();
    m_thread.stop();
    m_init = record;
    m_lastSending = false;
    completeRecord();

    DeleteReceiver();
    CreateReceiver();
    // The receiver is new and knows nothing of earlier option calls, so the stored timeout is
    // passed on again.
    ReceiverSetOption(LIBOPT_RECEIVE_TIMEOUT, option(LIBOPT_RECEIVE_TIMEOUT));

    if (m_sender)
        m_sender->Exit();
    else
        m_sender.reset(new livemic());
    m_sender->setCore(this);

    // The file player, the Icecast source and the call controller are rebuilt for the new
    // record.
    deletePlayer();
    deleteShout();
    delete m_call;
    m_call = nullptr;

    applySenderOptions();
    // The accumulator and the layout snapshot are taken from frameSamples, so both come after the
    // sender's Init and not before it.
    m_init->frameSamples = 0;
    m_sender->Init(m_init);
    // The source is in place before the encoder thread runs, so the thread never sees it change.
    createShout();
    m_threadUsed = m_thread.init(m_sender.get(), m_init);
    reallocAccumulator();
    snapshotLayout();

    InitAsio();
    // Starts with a 5 ms monitor delay, 240 frames at 48000, or none when the record gives no
    // output latency. This replaces a delay set earlier through LIBOPT_MONITOR_DELAY.
    m_monitorDelay = m_init->outputLatencyMs ? m_init->inputSampleRate / 200 : 0;
    SetmicLevelTCs();
    SetudpLevelTCs();
    ResetInputMeters();
    ResetNetMeters();

    if (isSipProtocol(m_init->protocol) && !m_call) {
        m_call = new NACIP(m_init);
        // The controller has just been created, so the stored options that concern it are replayed
        // by number.
        for (int id : { 0, 1, 2, 5, 6, 7, 11, 12, 19 })
            m_call->setOption(LibOption(id), option(id));
        // A station profile with answer mode 0 selects direction 0. A record without a profile
        // falls into the other case and gets 2.
        const bool forceOwn = m_init->station && m_init->station->answerMode == 0;
        m_call->setOption(LIBOPT_SDP_DIRECTION, forceOwn ? 0 : 2);
    }

    m_sender->setShout(m_shout);
    m_sender->setCallController(m_call);
    ReceiverSetCallController(m_call);
    m_init->receiveState = kReceiveNoInput;
    m_noInputCounter = 0;
    m_alertCounter = 0;
    ungateCapture();
    return 0;
}

// Rebuilds the sending side on the current record but keeps the receiver and the call controller.
// The record is not completed again, so direct edits to it survive, while changes in the station
// profile are not picked up. The result is the call controller's, or 0 without one.
int live2lib::ReInit()
{
    if (!m_init)
        return 0;
    gateCapture();
    m_thread.stop();
    deletePlayer();
    deleteShout();
    if (m_sender)
        m_sender->Exit();
    else
        m_sender.reset(new livemic());
    m_sender->setCore(this);
    InitAsio();
    applySenderOptions();
    m_init->receiveState = kReceiveNoInput;
    m_noInputCounter = 0;
    m_alertCounter = 0;
    m_accumulatorFill = 0;
    m_sender->Init(m_init);
    createShout();
    m_threadUsed = m_thread.init(m_sender.get(), m_init);
    reallocAccumulator();
    snapshotLayout();
    m_sender->setShout(m_shout);
    SetmicLevelTCs();
    SetudpLevelTCs();
    ResetInputMeters();
    ResetNetMeters();
    ReceiverReInitPayload();
    ungateCapture();
    return m_call ? m_call->initCallUserData() : 0;
}

// Rebuilds only the sender, its thread and the capture buffers; the receiver, call, stream source
// and file player are left in place. Returns 1 when the encoder runs in its own thread, 0 when it
// does not or there is no record.
int live2lib::RestartEncoder()
{
    if (!m_init)
        return 0;
    // Capture may be running: gate it and wait for a callback in progress, then join the
    // encoder thread before the sender and the accumulator are rebuilt.
    gateCapture();
    m_thread.stop();
    if (m_sender)
        m_sender->Exit();
    else
        m_sender.reset(new livemic());
    m_sender->setCore(this);
    // Old audio is wiped while nothing is reading it, so that the restarted stream does not begin
    // with remains of the previous one.
    const size_t bytes = sizeof(int32_t) * kWorkBufferSamples;
    std::memset(m_monitorRing.get(), 0, bytes);
    std::memset(m_tapBuffer.get(), 0, bytes);
    std::memset(m_playBuffer.get(), 0, bytes);
    std::memset(m_outWork1.get(), 0, bytes);
    std::memset(m_outWork2.get(), 0, bytes);
    std::memset(m_sendDelayRing.get(), 0, bytes);
    m_sendDelayWrite = 0;
    applySenderOptions();
    m_sender->Init(m_init);
    m_noInputCounter = 0;
    m_alertCounter = 0;
    reallocAccumulator();
    snapshotLayout();
    ResetInputMeters();
    m_threadUsed = m_thread.init(m_sender.get(), m_init);
    const int result = m_threadUsed ? 1 : 0;
    ungateCapture();
    return result;
}

// Resets only the receiving side and does not take the capture gate, so sending goes on
// undisturbed.
void live2lib::RestartDecoder()
{
    if (!m_init)
        return;
    m_init->receiveState = kReceiveNoInput;
    ReceiverReInitPayload();
    ResetNetMeters();
    m_noInputCounter = 0;
    m_alertCounter = 0;
    ResetPlayout();
}

int live2lib::Exit()
{
    gateCapture();
    // The encoder thread reads the receiver's figures for the statistics extension: it is
    // joined before the receiver goes.
    m_thread.stop();
    m_accumulator.reset();
    m_accumulatorSize = 0;
    m_accumulatorFill = 0;
    deletePlayer();
    DeleteReceiver();
    // The sender goes before the stream source and the call controller because it holds plain
    // pointers to both. deleteShout then finds no sender left to detach.
    m_sender.reset();
    // The encoder thread (the only other user of the source) was joined above.
    deleteShout();
    delete m_call;
    m_call = nullptr;
    ungateCapture();
    return 0;
}

void live2lib::waitPlayerIdle()
{
    // The audio callbacks count themselves in before they look at the play-run flag.
    while (m_playerUsers.load(std::memory_order_seq_cst) > 0)
        std::this_thread::yield();
}

// The order is the protection: lower the flag, wait for callbacks already inside, then delete.
// Deleting first would leave a callback with a dangling pointer. The flag stays down until PlayRun
// raises it.
void live2lib::deletePlayer()
{
    m_playRun.store(false, std::memory_order_seq_cst);
    waitPlayerIdle();
    delete m_player;
    m_player = nullptr;
}

// Detaches the sender before deleting, so that it keeps no dangling pointer. This does not stop
// the encoder thread: callers must have joined it already, as Init, ReInit and Exit do.
void live2lib::deleteShout()
{
    if (m_sender)
        m_sender->setShout(nullptr);
    if (m_shout) {
        m_shout->ShoutStop();
        delete m_shout;
        m_shout = nullptr;
    }
}

void live2lib::createShout()
{
    // Icecast and Shoutcast streams only; the source copies the completed record.
    if (!m_init || (m_init->protocol != kProtoIcecast && m_init->protocol != kProtoShoutcast))
        return;
    if (!m_shout)
        m_shout = new shoutlib(m_init);
    if (m_sender)
        m_sender->setShout(m_shout);
}

// Stores an option and forwards it to whichever part uses it. Stored values are replayed when a
// part is rebuilt; values that are only forwarded are not. Ids out of range and the unused id 10
// are ignored.
void live2lib::setOption(int id, int value)
{
    if (id < 0 || id >= kLibOptionCount || id == LIBOPT_UNUSED_10)
        return;
    switch (id) {
    case LIBOPT_SDP_DIRECTION:
    case LIBOPT_CALLBACK_LAST:
        if (m_call)
            m_call->setOption(LibOption(id), value);
        return; // the call controller's alone; not stored
    // Forwarded but not stored, so these have no effect without a receiver and must be set again
    // after Init has created a new one.
    case LIBOPT_SSRC_FILTER:
    case LIBOPT_JITTER:
        if (hasReceiver())
            ReceiverSetOption(id, value);
        return;
    case LIBOPT_RECEIVE_TIMEOUT:
        m_options[id].store(value, std::memory_order_relaxed);
        if (hasReceiver())
            ReceiverSetOption(id, value);
        return;
    case LIBOPT_MONITOR_DELAY: {
        m_options[id].store(value, std::memory_order_relaxed);
        const int rate = m_init ? m_init->inputSampleRate : 48000;
        int frames = static_cast<int>(static_cast<int64_t>(value) * rate / 1000);
        // A delay that does not fit the ring falls back to none. At 48000 a value of 10 ms gives
        // 480 frames.
        if (frames < 0 || frames >= kMonitorRingFrames)
            frames = 0;
        m_monitorDelay = frames;
        // Written last with release order, so that a thread which reads the -1 with acquire also
        // sees the new delay.
        m_monitorWrite.store(-1, std::memory_order_release);
        return;
    }
    case LIBOPT_SEND_DELAY:
        m_options[id].store(value, std::memory_order_relaxed);
        // The option keeps the raw value while the delay in use is limited to 1 to 131071; 131072
        // therefore reads back unchanged but gives no delay.
        m_sendDelay = (value >= 1 && value <= 131071) ? value : 0;
        return;
    case LIBOPT_STATS_EXTENSION:
        m_options[id].store(value, std::memory_order_relaxed);
        if (m_sender)
            m_sender->setOption(id, option(LIBOPT_CLEARMODE) ? 0 : value);
        return;
    case LIBOPT_CLEARMODE:
        m_options[id].store(value, std::memory_order_relaxed);
        if (m_call)
            m_call->setOption(LibOption(id), value);
        if (value && m_sender)
            m_sender->setOption(LIBOPT_STATS_EXTENSION, 0);
        return;
    case LIBOPT_OPUS_FLAGS:
    case LIBOPT_REPEAT_DELAY:
    case LIBOPT_RECORDING:
    case LIBOPT_MPEG_TS:
        m_options[id].store(value, std::memory_order_relaxed);
        if (m_sender)
            m_sender->setOption(id, value);
        return;
    default:
        // 0, 1, 2, 5, 6, 7, 11, 12 for the call controller; 8 and 20 for the capture side.
        m_options[id].store(value, std::memory_order_relaxed);
        if (m_call)
            m_call->setOption(LibOption(id), value);
        return;
    }
}

// ---------------------------------------------------------------------- gains

void live2lib::SetInputGain(double leftdB, double rightdB)
{
    if (m_sender)
        m_sender->SetInputGain(leftdB, rightdB);
}

void live2lib::InitProcessing(InputEQ eq, double leftdB, double rightdB, OutputProcessing op)
{
    m_outputProcessing.store(op, std::memory_order_relaxed);
    if (m_sender)
        m_sender->InitPreProcessing(eq, leftdB, rightdB);
}

// Carries two settings in one number. Below -190 the level is offset by 200 and the gain stored
// negative: -200 becomes -16777216, unity with its sign flipped. Exactly -190 takes the normal
// path and gives 0, so readers of the gain must test its sign.
void live2lib::SetCUELevel(double dB)
{
    if (dB < -190.0)
        m_cueGain.store(-dBToInt(dB + 200.0), std::memory_order_relaxed);
    else
        m_cueGain.store(dBToInt(dB), std::memory_order_relaxed);
}

void live2lib::SetHPLevel(double leftdB, double rightdB)
{
    m_hpLeft.store(dBToInt(leftdB), std::memory_order_relaxed);
    m_hpRight.store(dBToInt(rightdB), std::memory_order_relaxed);
}

void live2lib::SetRecordLevel(double leftdB, double rightdB)
{
    m_recLeft.store(dBToInt(leftdB), std::memory_order_relaxed);
    m_recRight.store(dBToInt(rightdB), std::memory_order_relaxed);
}

void live2lib::SetPlayLevel(double leftdB, double rightdB, PLAYFILE_HPMODE mode)
{
    m_playLeft.store(dBToInt(leftdB), std::memory_order_relaxed);
    m_playRight.store(dBToInt(rightdB), std::memory_order_relaxed);
    m_playMode.store(mode, std::memory_order_relaxed);
}

// Encodes three states in two values: negative stores -1 and -1, positive 0 and 1, and zero 1 with
// a hold time in frames.
void live2lib::SetTalkback(int t)
{
    if (m_sender)
        m_sender->SetTalkback(t);
    if (t < 0) {
        m_talkbackHold[0].store(-1, std::memory_order_relaxed);
        m_talkbackHold[1].store(-1, std::memory_order_relaxed);
    } else if (t > 0) {
        m_talkbackHold[0].store(0, std::memory_order_relaxed);
        m_talkbackHold[1].store(1, std::memory_order_relaxed);
    } else {
        // The low 16 bits hold the fixed latency in ms. With 100 ms at 48000 the hold is (100 +
        // 250) * 48 = 16800 frames.
        const int fixedMs = m_init ? (m_init->jitterBuffer & 0xFFFF) : 0;
        const int rate = m_init ? m_init->outputSampleRate : 48000;
        m_talkbackHold[0].store(1, std::memory_order_relaxed);
        m_talkbackHold[1].store(
            static_cast<int32_t>(static_cast<int64_t>(fixedMs + 250) * rate / 1000),
            std::memory_order_relaxed);
    }
}

// ---------------------------------------------------------------------- tones

void live2lib::StartDTMFTone(int key, int durationMs)
{
    static const int rows[4] = { 697, 770, 852, 941 };
    static const int cols[3] = { 1209, 1336, 1477 };
    const int rate = m_init ? m_init->inputSampleRate : 48000;
    // Keys run row by row in threes: key 5 gives row 1 and column 1, so 770 and 1336 Hz. Any other
    // key leaves the coefficients alone, and the previous tone pair sounds again.
    if (key >= 1 && key <= 12) {
        m_toneK1 = toneCoefficient(rows[(key - 1) / 3], rate);
        m_toneK2 = toneCoefficient(cols[(key - 1) % 3], rate);
    }
    m_sentX1 = m_sentY1 = m_sentX2 = m_sentY2 = 8000;
    // A stopped oscillator keeps its start value, which would add a constant offset to the
    // play-out, so without a coefficient it starts at 0.
    m_playX1 = m_toneK1 ? 8000 : 0;
    m_playY1 = 8000;
    m_playX2 = m_toneK2 ? 8000 : 0;
    m_playY2 = 8000;
    m_toneTail = 0;
    const int frames = static_cast<int>(static_cast<int64_t>(durationMs) * rate / 1000);
    // The counters go last with release order; AddDTMF loads them with acquire and so finds the
    // oscillator state of the new tone complete.
    m_tonePlay.store(frames, std::memory_order_release);
    m_toneSent.store(frames, std::memory_order_release);
}

// A single 480 Hz tone for the local play-out; the sent tone is cancelled. The tail is the silent
// end of the total: 3000 ms with a tail of 2000 ms sounds for one second.
void live2lib::AlertTone(int totalMs, int tailMs)
{
    const int rate = m_init ? m_init->inputSampleRate : 48000;
    m_toneK1 = toneCoefficient(480, rate);
    m_toneK2 = 0;
    m_toneSent.store(0, std::memory_order_release);
    m_toneTail = static_cast<int>(static_cast<int64_t>(tailMs) * rate / 1000);
    m_playX1 = 8000;
    m_playY1 = 8000;
    m_playX2 = 0;
    m_playY2 = 8000;
    m_tonePlay.store(
        static_cast<int>(static_cast<int64_t>(totalMs) * rate / 1000), std::memory_order_release);
}

// Mixes the running tone into a block: mode 0 for the sent signal, mode 1 for the local play-out
// with a gain per side. Each mode has its own counter and oscillators, so one path does not
// advance the other.
void live2lib::AddDTMF(int32_t *block, int frames, int mode, int channels, int gain1, int gain2)
{
    if (!block || frames <= 0 || channels <= 0)
        return;
    if (mode == 0) {
        int count = m_toneSent.load(std::memory_order_acquire);
        for (int i = 0; i < frames && count > 0; ++i, --count) {
            auto step = [](int32_t &x, int32_t &y, int32_t k) {
                if (k == 0)
                    return;
                // A sine oscillator without a table: x and y turn around each other, here with y
                // centred on 8000. The second line must use the x just computed; with the old x
                // the amplitude would grow step by step.
                x = static_cast<int32_t>(x + ((static_cast<int64_t>(8000 - y) * k) >> 16));
                y = static_cast<int32_t>(y + ((static_cast<int64_t>(k) * x) >> 16));
            };
            step(m_sentX1, m_sentY1, m_toneK1);
            step(m_sentX2, m_sentY2, m_toneK2);
            const int64_t tone = static_cast<int64_t>(m_sentX1 + m_sentX2) * 65536;
            for (int c = 0; c < channels; ++c) {
                int32_t &s = block[i * channels + c];
                // The signal is halved to make room: two tones of amplitude 8000 add up to 16000 /
                // 32768, just under half of full scale. sat32 catches rounding beyond that.
                s = sat32((s >> 1) + tone);
            }
        }
        m_toneSent.store(count, std::memory_order_release);
    } else if (mode == 1) {
        // 65536 is unity here, unlike the 8.24 gains elsewhere, and is also the upper limit.
        gain1 = std::min(gain1, 65536);
        gain2 = std::min(gain2, 65536);
        int count = m_tonePlay.load(std::memory_order_acquire);
        for (int i = 0; i < frames && count > 0; ++i, --count) {
            // In the tail only the counter runs. The block is left untouched, so the signal is
            // back at its full level and not halved.
            if (count <= m_toneTail)
                continue;
            auto step = [](int32_t &x, int32_t &y, int32_t k) {
                x = static_cast<int32_t>(x + ((-(static_cast<int64_t>(y) * k)) >> 16));
                y = static_cast<int32_t>(y + ((static_cast<int64_t>(k) * x) >> 16));
            };
            step(m_playX1, m_playY1, m_toneK1);
            step(m_playX2, m_playY2, m_toneK2);
            const int64_t tone = static_cast<int64_t>(m_playX1) + m_playX2;
            int32_t *f = block + static_cast<size_t>(i) * channels;
            if (channels == 1) {
                f[0] = sat32((f[0] >> 1) + tone * gain1);
            } else {
                f[0] = sat32((f[0] >> 1) + tone * gain1);
                f[1] = sat32((f[1] >> 1) + tone * gain2);
            }
        }
        m_tonePlay.store(count, std::memory_order_release);
    }
}

// ---------------------------------------------------------------------- connection

int live2lib::ConnectOn()
{
    if (!m_init)
        return 0;
    const int p = m_init->protocol;
    if (isSipProtocol(p)) {
        if (!m_call)
            return -1;
        const int r = m_call->Connect();
        if (r < 0)
            return r;
        m_init->sipDestination[0].port = 0;
        TraceL(3, "NACIP connect on,sendaddress=%s,sendport=%d", m_init->sipDestination[0].address,
            m_init->sipDestination[0].port);
        return 0;
    }
    if (p == kProtoSilentA || p == kProtoSilentB)
        return 0;
    m_init->sipDestination[0].port = -1;
    m_init->sipDestination[1].port = 0;
    if (p == kProtoIcecast || p == kProtoShoutcast) {
        if (!m_shout)
            return -1;
        // A source that is still connected is closed with the encoder held first.
        if (m_shout->isConnected())
            stopShoutHeld();
        // The encoder may run meanwhile: it sends nothing until the connection is complete.
        return m_shout->ShoutStart();
    }
    return 0;
}

void live2lib::stopShoutHeld()
{
    // The encoder thread (or, for the inline codecs, the capture thread) may be inside
    // ShoutSend: hold both while the connection is closed, then let the stream go on.
    gateCapture();
    // Has to be read before the stop. Codecs encoded in the capture callback have no thread, and
    // then none must be started afterwards.
    const bool threaded = m_thread.alive();
    m_thread.stop();
    if (m_shout)
        m_shout->ShoutStop();
    if (threaded && m_sender)
        m_threadUsed = m_thread.init(m_sender.get(), m_init);
    ungateCapture();
}

// The result depends on the protocol: the controller's value for a SIP call, the protocol number
// when there is nothing to disconnect, and 0 in the other cases.
int live2lib::ConnectOff()
{
    const int p = m_init ? m_init->protocol : 0;
    TraceL(3, "Connect Off, protocol=%d", p);
    if (!m_init)
        return 0;
    if (isSipProtocol(p))
        return m_call ? m_call->ConnectOff() : p;
    if (p == kProtoSilentA || p == kProtoSilentB)
        return p;
    if (m_shout) {
        stopShoutHeld();
        return 0;
    }
    TraceL(3, "Sending rtp stop");
    if (!m_sender)
        return 0;
    // The stop packet uses the sender's counters: hold the capture and the encoder thread while
    // it is built, then let the stream go on.
    gateCapture();
    const bool threaded = m_thread.alive();
    m_thread.stop();
    m_sender->SendRTPStopMsg();
    if (threaded)
        m_threadUsed = m_thread.init(m_sender.get(), m_init);
    ungateCapture();
    return 0;
}

// ---------------------------------------------------------------------- call controller

int live2lib::Register()
{
    return m_call ? m_call->Register() : -1;
}

void live2lib::CallOff()
{
    if (m_call)
        m_call->CallOff();
}

int live2lib::CallDecline()
{
    return m_call ? m_call->CallDecline() : 0;
}

// More than a query: on events 2, 3 and 7 it also passes the negotiated addresses and format to
// the receiver and the payload type to the sender. The caller therefore has to keep polling while
// a call is set up. The texts are emptied first, so they are valid strings even when -1 is
// returned.
int live2lib::GetStatus(char *text1, char *text2, char *text3)
{
    for (char *t : { text1, text2, text3 })
        if (t)
            t[0] = 0;
    if (!m_init || !isSipProtocol(m_init->protocol) || !m_call)
        return -1;
    const int status = m_call->GetStatus(text1, text2, text3);
    // The event is the signed low half of the status; the upper bits are ignored, so 0x10002
    // counts as event 2.
    const int event = int16_t(status & 0xFFFF);
    if (status != -1 && (event == 2 || event == 3 || event == 7)) {
        memcpy(m_init->sipDestination, m_call->destinations(), sizeof m_init->sipDestination);
        // The receiver plays what the SIP answer agreed on, from the negotiated source.
        ReceiverSetDestinations(m_init->sipDestination, event != 3);
        const sipmedia &m = m_call->negotiated();
        // A negative payload type means no format was agreed, and the receiver keeps its present
        // one. Missing details are filled in as one channel and 8000 Hz.
        if (m.payload >= 0) {
            NegotiatedReceiveFormat f;
            f.payloadType = m.payload;
            SafeStrCopy(f.encoding, m.encoding, sizeof f.encoding);
            f.channels = m.channels > 0 ? m.channels : 1;
            f.clockRate = m.rate > 0 ? m.rate : 8000;
            f.surround = m.channelOrder[0] != 0;
            f.clearMode = option(LIBOPT_CLEARMODE) != 0;
            SafeStrCopy(f.frameLength, m.constantDuration, sizeof f.frameLength);
            SafeStrCopy(f.config, m.config, sizeof f.config);
            f.bitRate = atoi(m.bitrate);
            ReceiverSetNegotiatedFormat(&f);
        }
        if (m_sender)
            m_sender->setNegotiatedPayloadType(m_call->negotiatedPayload());
    }
    return status;
}

// Answers a call and directs the receiver to its paths. Returns -1 without a controller, without
// paths or when the first port is negative; the receiver is then left alone.
int live2lib::TakeCall()
{
    if (!m_call)
        return -1;
    const RtpPath *paths = m_call->TakeCall(nullptr);
    if (!paths || paths[0].port < 0)
        return -1;
    ReceiverSetDestinations(paths, false);
    if (m_sender)
        m_sender->setNegotiatedPayloadType(m_call->negotiatedPayload());
    TraceL(3, "NACIP take call,sendaddress=%s,sendport=%d", paths[0].address, paths[0].port);
    return 0;
}

void live2lib::SetSubscriptionNames(const char *const *names, int count)
{
    if (m_call)
        m_call->SetSubscriptionNames(names, count);
}

int live2lib::getPresence(presence **table)
{
    // Cleared first so that the caller does not go on with a stale table when there is no
    // controller.
    if (table)
        *table = nullptr;
    return m_call ? m_call->getPresence(table) : 0;
}

SIPMessage *live2lib::GetSIPMesssage()
{
    return m_call ? m_call->GetSIPMesssage() : nullptr;
}

int live2lib::SendSIPMesssage(const SIPMessage *message)
{
    return m_call ? m_call->SendSIPMesssage(message) : 0;
}

// ---------------------------------------------------------------------- file player

void live2lib::PlayInit(initplay play)
{
    // The audio threads leave the player before it restarts its queue.
    m_playRun.store(false, std::memory_order_seq_cst);
    waitPlayerIdle();
    if (!m_player)
        m_player = new liveplay();
    m_player->Init(play, m_init);
}

initplay *live2lib::PlayStatus()
{
    return m_player ? m_player->Status() : nullptr;
}

// The player is switched before the flag is raised, so a callback that sees the flag finds it
// already running. Stopping does not wait for callbacks; PlayInit and deletePlayer do that
// themselves.
void live2lib::PlayRun(bool run)
{
    if (m_player)
        m_player->SetRun(run);
    m_playRun.store(run, std::memory_order_seq_cst);
}

void live2lib::PlayAddBuf(WavBuf *buffer)
{
    if (m_player && buffer)
        m_player->AddBuf(buffer);
}

int live2lib::PlayCheck(bool peek)
{
    return m_player ? m_player->CheckBuffers(peek) : 0;
}
