// Level and connection-quality measurement of the controller: the per-direction meter records,
// the input-silence count, the connection figures, the problem score and the info texts.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>

#include "app/controller/levels/metersource.h"
#include "engine/codecs/initlive.h"

// The controller state the measurement reads on each call (copied by the caller, GUI thread).
struct MeasurementState
{
    const initlive *record = nullptr; // the engine init record; must be set
    int connectState = 0; // 10 = streaming
    bool micOn = false;
    bool playOn = false;
    bool serverMode = false;
    bool receiveOnly = false;
    bool showConnectionQuality = true;
    int silenceDetectLevel = -80; // > 0 switches silence detection on with that threshold
    bool incomingFormatSeen = false; // the receiver has written the incoming format back
    quint64 connectedTimeMs = 0;
    int longDropCount = 0;
    QString remotePartyText;
    QString audioInputName;
    QString audioOutputName;
};

// Protocol classes by protocol id.
bool isSendOnlyProtocol(int protocol);
bool isReceiveOnlyProtocol(int protocol);
bool isSipCallProtocol(int protocol);

// Readings in a row with every input channel silent after which the "MA" mark is shown.
inline constexpr int kSilenceAlarmReadings = 34;

class LevelMeasurement
{
public:
    LevelMeasurement();

    // Fills both records (send, receive); engine null means no engine exists. Returns false
    // when no engine exists. Updates the silence count.
    bool GetLevels(const MeasurementState &s, MeterSource *engine, level *send, level *receive);

    // Fills the peer and local records and keeps copies; returns the duplicate flag (the peer
    // sends redundant copies of its packets and the quality display is on).
    bool GetConnectionQuality(const MeasurementState &s, MeterSource *engine,
        ConnectionQuality *peer, ConnectionQuality *local);

    // The status texts to show once the status list has changed: for streams that receive
    // only (or send nothing) the incoming-stream text, for send-only protocols the
    // outgoing-stream text. A list too short to hold the wanted entry is shown unchanged.
    static QStringList statusTextsToShow(const QStringList &texts, int codec, int protocol);

    // Connection-problem score 0 (none seen) to 100 (worst) for a display averaging over
    // periodMs. Counter increases are consumed per period value, so displays with different
    // periods each see every increase.
    double qualityPercent(const MeasurementState &s, MeterSource *engine, int periodMs);

    // Numbered info texts; a null QString for an unknown id.
    QString getInfoText(const MeasurementState &s, MeterSource *engine, int id);
    // Full-scale value of the graph of an info id; 0 = none.
    int getInfoRange(const MeasurementState &s, MeterSource *engine, int id) const;

    static QString connectedTimeText(quint64 ms);
    // The silence scale of an input meter unit (units outside 0 to 79 are clamped).
    static int silenceScale(int unit);
    // Lit segments of the level meter for a meter unit: 60 at full scale, 0 from unit 70.
    static int meterBar(int unit);

    int silenceCount() const { return m_silenceCount; }
    bool silenceAlarm() const { return m_silenceCount >= kSilenceAlarmReadings; }
    const ConnectionQuality &localQuality() const { return m_localQuality; }
    const ConnectionQuality &peerQuality() const { return m_peerQuality; }

    // Processor time of the process in µs (user + system).
    static qint64 processCpuTimeUs();

private:
    struct ScoreBaseline
    {
        bool wasLive = false;
        int dropped = 0;
        int sequenceErrors = 0;
        int longDrops = 0;
    };

    void detectSilence(const MeasurementState &s, MeterSource &engine, int sendChannels);
    static int fullJitterBufferMs(const MeasurementState &s, MeterSource *engine);
    int bufferScale() const;
    QString cpuLoadText(bool engine);

    int m_silenceCount = 0;
    ConnectionQuality m_localQuality {};
    ConnectionQuality m_peerQuality {};
    std::map<int, ScoreBaseline> m_baselines;
    qint64 m_cpuTimeUs = -1; // -1: no reading yet
    QElapsedTimer m_cpuClock;
};
