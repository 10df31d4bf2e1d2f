// The engine adapter of the meter source.
#include "app/controller/levels/metersource.h"

#include "engine/core/livelib.h"

void LiveLibMeterSource::GetMicLevel(int *peaks, int *levels)
{
    m_engine.GetMicLevel(peaks, levels);
}

void LiveLibMeterSource::GetNetOutLevel(int *peaks, int *levels)
{
    m_engine.GetNetOutLevel(peaks, levels);
}

void LiveLibMeterSource::GetNetLevel(int *peaks, int *levels)
{
    m_engine.GetNetLevel(peaks, levels);
}

void LiveLibMeterSource::GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local)
{
    m_engine.GetConnectionQuality(peer, local);
}

int LiveLibMeterSource::GetCurrentJitterBuffer()
{
    return m_engine.GetCurrentJitterBuffer();
}
