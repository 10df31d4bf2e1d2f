// The audio I/O choice as the dialog holds it: devices with their channel maps, and the whole
// choice handed to the controller.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tk {

// One stream channel of a device choice: the device channel that carries it and its name.
struct AudioIOChannel
{
    int deviceChannel = 0;
    QString name;

    bool operator==(const AudioIOChannel &other) const
    {
        return deviceChannel == other.deviceChannel && name == other.name;
    }
    bool operator!=(const AudioIOChannel &other) const { return !(*this == other); }
};

// One device, or one channel record of a device.
struct AudioIODevice
{
    QString name;
    // One entry per stream channel, in stream order; a channel record holds its one channel.
    QList<AudioIOChannel> channelMap;
    // Rates in Hz the device reports; may be empty.
    QList<qint32> sampleRates;
    // Period sizes in frames the device reports; may be empty.
    QList<int> bufferSizes;
    // Smallest latency in ms the latency field accepts.
    int minimumLatency = 0;

    // "System default" with the channels L and R and a minimum latency of 3 ms.
    static AudioIODevice systemDefault();

    bool operator==(const AudioIODevice &other) const;
    bool operator!=(const AudioIODevice &other) const { return !(*this == other); }
};

// Everything the dialog hands to the controller.
struct AudioIOChoice
{
    // "Local", "NDI" or a stored text; only "contains NDI" matters to the consumers.
    QString driver;
    AudioIODevice input = AudioIODevice::systemDefault();
    AudioIODevice output = AudioIODevice::systemDefault();
    int monoInput = 0; // 0 default, 1 left, 2 right, 3 left plus right
    int monoOutput = 0; // 0 both, 1 left, 2 right
    int latency = -10; // ms; zero or negative = the default
    int generatorType = 0; // 0 off, 1 100 Hz, 2 1 kHz

    bool operator==(const AudioIOChoice &other) const;
    bool operator!=(const AudioIOChoice &other) const { return !(*this == other); }
};

QString systemDefaultDeviceName();

} // namespace tk
