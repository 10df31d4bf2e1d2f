// Levels and connection quality of the controller: the meter records, the silence count, the
// connection figures behind the status texts, the problem score and the info texts.
#include "app/controller/clivelib.h"

namespace {

// The level meter's view of the controller.
class ControllerMeterSource final : public LevelMeterSource
{
public:
    explicit ControllerMeterSource(CLiveLib &controller)
        : m_controller(controller)
    { }
    bool GetLevels(level *send, level *receive) override
    {
        return m_controller.GetLevels(send, receive);
    }
    void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local) override
    {
        m_controller.GetConnectionQuality(peer, local);
    }
    void SetEmberVu(int receive, int send, int receiveQuality, int sendQuality) override
    {
        m_controller.SetEmberVu(receive, send, receiveQuality, sendQuality);
    }
    void SetEmberVuExt(int receiveCount, int *receiveHold, int sendCount, int *sendHold) override
    {
        m_controller.SetEmberVuExt(receiveCount, receiveHold, sendCount, sendHold);
    }
    bool showConnectionQuality() const override { return m_controller.showConnectionQuality; }

private:
    CLiveLib &m_controller;
};

} // namespace

MeasurementState CLiveLib::measurementState() const
{
    MeasurementState s;
    s.record = &engineRecord;
    s.connectState = connectState.load();
    s.micOn = micOn.load();
    s.playOn = playOn.load();
    s.serverMode = serverMode.load();
    s.receiveOnly = receiveOnly.load();
    s.showConnectionQuality = showConnectionQuality;
    s.silenceDetectLevel = silenceDetectLevel;
    s.incomingFormatSeen = incomingFormatSeen;
    s.connectedTimeMs = connectedTimeMs.load();
    s.longDropCount = longDropCount.load();
    s.remotePartyText = remotePartyText;
    s.audioInputName = GetAudioInputName(true);
    s.audioOutputName = GetAudioOutputName(true);
    return s;
}

MeterSource *CLiveLib::meterSource() const
{
    // An engine without meters (a stand-in) reads as dark, like no engine.
    return dynamic_cast<MeterSource *>(engine.load());
}

bool CLiveLib::GetLevels(level *send, level *receive)
{
    if (!send || !receive)
        return false;
    return m_levels.GetLevels(measurementState(), meterSource(), send, receive);
}

void CLiveLib::GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local)
{
    if (!peer || !local)
        return;
    const bool duplicate
        = m_levels.GetConnectionQuality(measurementState(), meterSource(), peer, local);
    if (!GetConnectionStatus(duplicate))
        return;
    if (!statusLabelList.isEmpty())
        statusLabelList = LevelMeasurement::statusTextsToShow(
            statusLabelList, engineRecord.codec, engineRecord.protocol);
    emit UpdateStatusLabel(statusLabelList);
}

double CLiveLib::qualityPercent(int periodMs)
{
    return m_levels.qualityPercent(measurementState(), meterSource(), periodMs);
}

QString CLiveLib::getInfoText(int id)
{
    return m_levels.getInfoText(measurementState(), meterSource(), id);
}

int CLiveLib::getInfoRange(int id)
{
    return m_levels.getInfoRange(measurementState(), meterSource(), id);
}

QString CLiveLib::connectedTimeText() const
{
    return LevelMeasurement::connectedTimeText(connectedTimeMs.load());
}

LevelMeterSource *CLiveLib::levelMeterSource()
{
    if (!m_meterSource)
        m_meterSource = std::make_unique<ControllerMeterSource>(*this);
    return m_meterSource.get();
}
