#include "app/audioio/audioiodevice.h"

namespace tk {

QString systemDefaultDeviceName()
{
    return QStringLiteral("System default");
}

AudioIODevice AudioIODevice::systemDefault()
{
    AudioIODevice d;
    d.name = systemDefaultDeviceName();
    d.channelMap = { { 0, QStringLiteral("L") }, { 1, QStringLiteral("R") } };
    d.minimumLatency = 3;
    return d;
}

bool AudioIODevice::operator==(const AudioIODevice &other) const
{
    return name == other.name && channelMap == other.channelMap && sampleRates == other.sampleRates
        && bufferSizes == other.bufferSizes && minimumLatency == other.minimumLatency;
}

bool AudioIOChoice::operator==(const AudioIOChoice &other) const
{
    return driver == other.driver && input == other.input && output == other.output
        && monoInput == other.monoInput && monoOutput == other.monoOutput
        && latency == other.latency && generatorType == other.generatorType;
}

} // namespace tk
