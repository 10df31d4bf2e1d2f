// The engine's meters and receiver figures as the level measurement reads them, and the records
// the level meter widget pulls on every tick.
#pragma once

#include <cstdint>

#include "engine/codecs/initlive.h"

class livelib;

// Channels a meter record carries per direction.
inline constexpr int kLevelChannels = 8;

// Meter units: 0 is full scale, 79 is -77.5 dBFS or less (the silence floor).
inline constexpr int kMeterUnitFloor = 79;
// Bit of a sent-side peak that marks an overloaded input channel.
inline constexpr int32_t kOverloadBit = 0x10000;

// One direction's reading.
struct level
{
    int32_t vu[kLevelChannels]; // meter unit of the level (envelope maximum since the last read)
    int32_t peak[kLevelChannels]; // meter unit of the held peak; sent side: | kOverloadBit
    int32_t channels; // channels the direction carries; 0 = not in use; -1 = no engine
};

// Read access to a running engine's meters (GUI thread; the values are single words written
// by the audio and receive threads). Every level call fills 8 peaks, then 8 levels.
class MeterSource
{
public:
    virtual ~MeterSource() = default;
    virtual void GetMicLevel(int *peaks, int *levels) = 0;
    virtual void GetNetOutLevel(int *peaks, int *levels) = 0;
    virtual void GetNetLevel(int *peaks, int *levels) = 0;
    // Peer record first.
    virtual void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local) = 0;
    // Low 16 bits fixed latency, high 16 bits dynamic range, both ms.
    virtual int GetCurrentJitterBuffer() = 0;
};

// MeterSource over the engine of engine/core. The engine must outlive the adapter.
class LiveLibMeterSource : public MeterSource
{
public:
    explicit LiveLibMeterSource(livelib &engine)
        : m_engine(engine)
    { }
    void GetMicLevel(int *peaks, int *levels) override;
    void GetNetOutLevel(int *peaks, int *levels) override;
    void GetNetLevel(int *peaks, int *levels) override;
    void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local) override;
    int GetCurrentJitterBuffer() override;

private:
    livelib &m_engine;
};

// What the level meter widget reads and hands on every tick (implemented by the controller).
// All calls on the GUI thread.
class LevelMeterSource
{
public:
    virtual ~LevelMeterSource() = default;
    // Send record, then receive record; false when no engine exists.
    virtual bool GetLevels(level *send, level *receive) = 0;
    // Peer record, then local record; the caller keeps both between calls.
    virtual void GetConnectionQuality(ConnectionQuality *peer, ConnectionQuality *local) = 0;
    // Averaged peak bars (0 to 60, 80 = overload) and quality steps x 16 for the level store.
    virtual void SetEmberVu(int receive, int send, int receiveQuality, int sendQuality) = 0;
    // Per-channel holds; the store may clear the arrays it is given.
    virtual void SetEmberVuExt(int receiveCount, int *receiveHold, int sendCount, int *sendHold)
        = 0;
    // Whether the connection-quality indicators are shown.
    virtual bool showConnectionQuality() const = 0;
};
