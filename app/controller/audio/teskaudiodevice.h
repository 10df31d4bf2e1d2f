// One audio device choice as the controller, the back ends and the audio I/O dialog pass it around.
#pragma once

#include <QAudioDevice>
#include <QList>
#include <QMetaType>
#include <QString>

// One stream channel of a device choice: which device channel feeds it (capture) or receives it
// (play-out), and that channel's name.
struct TeskAudioChannel
{
    int deviceChannel = 0;
    QString name;

    bool operator==(const TeskAudioChannel &other) const
    {
        return deviceChannel == other.deviceChannel && name == other.name;
    }
};

class TeskAudioDevice
{
public:
    // With defaultEntry the record is the "System default" entry (channels L and R, minimum
    // latency 3 ms); otherwise every field is empty.
    explicit TeskAudioDevice(bool defaultEntry = false);

    QString name;
    // One entry per stream channel, in stream order.
    QList<TeskAudioChannel> channelMap;
    // Rates in Hz; nothing on this platform fills it.
    QList<qint32> sampleRates;
    // Smallest latency in ms the dialog accepts for this device.
    int minimumLatency = 0;
    QAudioDevice device;

    bool operator==(const TeskAudioDevice &other) const;
};

Q_DECLARE_METATYPE(TeskAudioDevice)

// The input test tone of an audio choice ("Audio/GeneratorType"); any other non-zero value
// plays 100 Hz.
enum GENERATORTYPE : int { GENERATOR_OFF = 0, GENERATOR_100HZ = 1, GENERATOR_1KHZ = 2 };

// The name of the default device entry.
QString systemDefaultDeviceName();

// Number of channels a device is opened with for a channel map: the highest device channel plus
// one (negative channels count as 0), at least 1.
int deviceStreamChannels(const QList<TeskAudioChannel> &map);

// Stream channel count the engine runs with: the entries of the map, or 2 (capture) / 1
// (play-out) for an empty map.
int engineChannelCount(const QList<TeskAudioChannel> &map, bool capture);

// Name of an unnamed device channel: the number k + 1 in a buffer of more than two channels,
// else "L" / "R" by the position i within its buffer.
QString unnamedChannelName(int k, int i, int channelsInBuffer);

// The engine's rate for a station's rate: rates below 44100 run at 48000.
int engineRateForStation(int stationRate);

// The device period wanted for the engine's codec: 256 frames, 192 / 96 / 64 for codec 12 with 2 /
// 3 / 4 frames per packet, clamped to the device's range (minimum first, then maximum).
int wantedBufferFrames(int codec, int framesPerPacket, int rangeMin, int rangeMax);

// Display text of a selection: "Name: L, R" with the name, "L, R" without.
QString deviceDisplayText(const TeskAudioDevice &device, bool withName);
