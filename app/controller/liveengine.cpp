// EngineApi over the real engine front object.
#include "app/controller/engineseam.h"
#include "engine/core/livelib.h"

namespace {

class LiveEngine final : public EngineApi
{
public:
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
    RecordTap *audioIn(int *block, int frames, bool live) override
    {
        return m_lib.ASIOAudioIn(block, frames, live);
    }
    int *audioOut(int *block, int frames) override { return m_lib.ASIOAudioOut(block, frames); }

private:
    livelib m_lib;
};

} // namespace

std::unique_ptr<EngineApi> makeLiveEngine()
{
    return std::make_unique<LiveEngine>();
}
