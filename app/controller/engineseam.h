// The engine functions the controller calls, behind one small interface so the controller can
// run over the real engine or over a recording stand-in.
#pragma once

#include <functional>
#include <memory>

#include "engine/codecs/filetopublish.h"
#include "engine/codecs/initlive.h"
#include "engine/codecs/playrecord.h"

struct SIPMessage;
struct WavBuf;

// One running engine. Every method is called with the engine fully built; the controller
// keeps set-up calls (init, reInit, restart*, set*) off the audio threads and guards the
// audio calls itself.
class EngineApi
{
public:
    virtual ~EngineApi() = default;

    // --- set-up: GUI thread (restartDecoder also on the receive thread)
    virtual int init(initlive *record) = 0;
    virtual int reInit() = 0;
    virtual int restartEncoder() = 0;
    virtual void restartDecoder() = 0;
    virtual void setOption(int option, int value) = 0;
    virtual void setProcessing(const InputEQ &eq, double leftDb, double rightDb, int xtalk) = 0;
    virtual void setCueLevel(double dB) = 0;
    virtual void setInputGain(double leftDb, double rightDb) = 0;
    virtual void setHpLevel(double leftDb, double rightDb) = 0;
    virtual void setPlayLevel(double leftDb, double rightDb, int hpMode) = 0;

    // --- receive timer thread, socket lock held
    // Answer 0: accepted; 5: refused (other source); negative: not an RTP packet.
    virtual int receiveUdp(const unsigned char *data, int length) = 0;
    // As receiveUdp for a datagram from sender (address text) and senderPort: in a SIP call the
    // engine plays only what comes from the call's source.
    virtual int receiveUdpFrom(
        const unsigned char *data, int length, const char *sender, int senderPort)
    {
        (void)sender;
        (void)senderPort;
        return receiveUdp(data, length);
    }

    // --- audio threads
    virtual RecordTap *audioIn(int *block, int frames, bool live) = 0;
    virtual int *audioOut(int *block, int frames) = 0;

    // --- connection and call signalling: GUI thread
    // Starts the connection of the record (SIP: the INVITE); 0 or a negative error code.
    virtual int connectOn() { return 0; }
    virtual int connectOff() { return 0; }
    // SIP registration; 0 sent, -1 without SIP call control.
    virtual int registerSip() { return -1; }
    // (SIP code << 16) | call event, taking one event only when eventText is given; the three
    // buffers (256 bytes each, any may be null) receive the peer's display name, the event text
    // and the peer's SIP user. -1 with empty buffers without SIP call control.
    virtual int getStatus(char *peerName, char *eventText, char *peerUser)
    {
        for (char *b : { peerName, eventText, peerUser })
            if (b)
                b[0] = 0;
        return -1;
    }
    virtual void callOff() { }
    virtual int takeCall() { return -1; }
    virtual int callDecline() { return -1; }
    virtual SIPMessage *getSipMessage() { return nullptr; }
    virtual int sendSipMessage(const SIPMessage *) { return -1; }
    virtual void startDtmfTone(int, int) { }

    // --- file player: GUI thread, except playCheck (the play timer thread)
    // Restarts the player over the record's list (the list stays the caller's).
    virtual void playInit(const initplay &) { }
    // The player's status record, null when no player exists.
    virtual initplay *playStatus() { return nullptr; }
    virtual void playRun(bool) { }
    // Refills the play buffers; 0 when the files have no more data.
    virtual int playCheck(bool) { return 0; }
    virtual void playAddBuf(WavBuf *) { }
};

using EngineFactory = std::function<std::unique_ptr<EngineApi>()>;

// The engine of engine/core (livelib).
std::unique_ptr<EngineApi> makeLiveEngine();
