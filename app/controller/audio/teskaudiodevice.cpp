#include "app/controller/audio/teskaudiodevice.h"

#include <QStringList>
#include <algorithm>

TeskAudioDevice::TeskAudioDevice(bool defaultEntry)
{
    if (defaultEntry) {
        name = systemDefaultDeviceName();
        channelMap = { { 0, QStringLiteral("L") }, { 1, QStringLiteral("R") } };
        minimumLatency = 3;
    }
}

bool TeskAudioDevice::operator==(const TeskAudioDevice &other) const
{
    return name == other.name && channelMap == other.channelMap && sampleRates == other.sampleRates
        && minimumLatency == other.minimumLatency && device == other.device;
}

QString systemDefaultDeviceName()
{
    return QStringLiteral("System default");
}

int deviceStreamChannels(const QList<TeskAudioChannel> &map)
{
    int highest = 0;
    for (const TeskAudioChannel &c : map)
        highest = std::max(highest, c.deviceChannel);
    return highest + 1;
}

int engineChannelCount(const QList<TeskAudioChannel> &map, bool capture)
{
    if (map.isEmpty())
        return capture ? 2 : 1;
    return int(map.size());
}

QString unnamedChannelName(int k, int i, int channelsInBuffer)
{
    if (channelsInBuffer > 2)
        return QString::number(k + 1);
    return (i % 2 == 0) ? QStringLiteral("L") : QStringLiteral("R");
}

int engineRateForStation(int stationRate)
{
    return stationRate < 44100 ? 48000 : stationRate;
}

int wantedBufferFrames(int codec, int framesPerPacket, int rangeMin, int rangeMax)
{
    int wanted = 256;
    if (codec == 12) {
        if (framesPerPacket == 2)
            wanted = 192;
        else if (framesPerPacket == 3)
            wanted = 96;
        else if (framesPerPacket == 4)
            wanted = 64;
    }
    if (rangeMin > wanted)
        wanted = rangeMin;
    if (rangeMax < wanted)
        wanted = rangeMax;
    return wanted;
}

QString deviceDisplayText(const TeskAudioDevice &device, bool withName)
{
    QStringList names;
    for (const TeskAudioChannel &c : device.channelMap)
        names << c.name;
    QString text = names.join(QStringLiteral(", "));
    if (withName)
        text.prepend(device.name + QStringLiteral(": "));
    return text;
}
