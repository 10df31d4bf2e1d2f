// EngineApi over the real engine front object.
#include "app/controller/engineseam.h"
#include "app/controller/levels/metersource.h"
#include "engine/core/livelib.h"

namespace {

class LiveEngine final : public EngineApi, public MeterSource
{
public:
    // The meters, read by the controller's level measurement.
    void GetMicLevel(int *peaks, int *levels) override { m_lib.GetMicLevel(peaks, levels); }
    void GetNetOutLevel(int *peaks, int *levels) override { m_lib.GetNetOutLevel(peaks, levels); }
    void GetNetLevel(int *peaks, int *levels) override { m_lib.GetNetLevel(peaks, levels); }
    void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local) override
    {
        m_lib.GetConnectionQuality(peer, local);
    }
    int GetCurrentJitterBuffer() override { return m_lib.GetCurrentJitterBuffer(); }

    int init(initlive *record) override { return m_lib.Init(record); }
    int reInit() override { return m_lib.ReInit(); }
    int restartEncoder() override { return m_lib.RestartEncoder(); }
    void restartDecoder() override { m_lib.RestartDecoder(); }
    void setOption(int option, int value) override
    {
        m_lib.setOption(static_cast<LibOption>(option), value);
    }
    void setProcessing(const InputEQ &eq, double leftDb, double rightDb, int xtalk) override
    {
        m_lib.SetProcessing(eq, leftDb, rightDb, xtalk);
    }
    void setCueLevel(double dB) override { m_lib.SetCUELevel(dB); }
    void setInputGain(double leftDb, double rightDb) override
    {
        m_lib.SetInputGain(leftDb, rightDb);
    }
    void setHpLevel(double leftDb, double rightDb) override { m_lib.SetHPLevel(leftDb, rightDb); }
    void setPlayLevel(double leftDb, double rightDb, int hpMode) override
    {
        m_lib.SetPlayLevel(leftDb, rightDb, hpMode);
    }
    int receiveUdp(const unsigned char *data, int length) override
    {
        return m_lib.ReceiveUDP(data, length);
    }
    int receiveUdpFrom(
        const unsigned char *data, int length, const char *sender, int senderPort) override
    {
        return m_lib.ReceiveUDPFrom(data, length, sender, senderPort);
    }
    RecordTap *audioIn(int *block, int frames, bool live) override
    {
        return m_lib.ASIOAudioIn(block, frames, live);
    }
    int *audioOut(int *block, int frames) override { return m_lib.ASIOAudioOut(block, frames); }

    int connectOn() override { return m_lib.Connect(); }
    int connectOff() override { return m_lib.ConnectOff(); }
    int registerSip() override { return m_lib.Register(); }
    int getStatus(char *peerName, char *eventText, char *peerUser) override
    {
        return m_lib.GetStatus(peerName, eventText, peerUser);
    }
    void callOff() override { m_lib.CallOff(); }
    int takeCall() override { return m_lib.TakeCall(); }
    int callDecline() override { return m_lib.CallDecline(); }
    SIPMessage *getSipMessage() override { return m_lib.GetSIPMesssage(); }
    int sendSipMessage(const SIPMessage *m) override { return m_lib.SendSIPMesssage(m); }
    void startDtmfTone(int key, int ms) override { m_lib.StartDTMFTone(key, ms); }
    void playInit(const initplay &play) override { m_lib.PlayInit(play); }
    initplay *playStatus() override { return m_lib.PlayStatus(); }
    void playRun(bool run) override { m_lib.PlayRun(run); }
    int playCheck(bool peek) override { return m_lib.PlayCheck(peek); }
    void playAddBuf(WavBuf *buffer) override { m_lib.PlayAddBuf(buffer); }

private:
    livelib m_lib;
};

} // namespace

std::unique_ptr<EngineApi> makeLiveEngine()
{
    return std::make_unique<LiveEngine>();
}
