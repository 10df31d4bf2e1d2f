#include "app/audioio/backend/backendaudioiocontrol.h"

#include "app/controller/audio/audiobackend.h"

namespace tk {

TeskAudioDevice toTeskAudioDevice(const AudioIODevice &device)
{
    TeskAudioDevice out;
    out.name = device.name;
    for (const AudioIOChannel &c : device.channelMap)
        out.channelMap.append({ c.deviceChannel, c.name });
    out.sampleRates = device.sampleRates;
    out.minimumLatency = device.minimumLatency;
    return out;
}

AudioIODevice fromTeskAudioDevice(const TeskAudioDevice &device)
{
    AudioIODevice out;
    out.name = device.name;
    for (const TeskAudioChannel &c : device.channelMap)
        out.channelMap.append({ c.deviceChannel, c.name });
    out.sampleRates = device.sampleRates;
    out.minimumLatency = device.minimumLatency;
    return out;
}

BackendAudioIOControl::BackendAudioIOControl(AudioBackend *backend)
    : m_backend(backend)
{ }

QList<AudioIODevice> BackendAudioIOControl::availableDevices(
    int direction, const QString &driver, const QString &name)
{
    QList<AudioIODevice> out;
    if (driver.contains(QLatin1String("NDI")))
        return ndiDevices ? ndiDevices(direction, name) : out;
    // The rate and period each device runs at, by name.
    const QList<AudioDeviceInfo> infos = name == systemDefaultDeviceName()
        ? QList<AudioDeviceInfo>()
        : m_backend->devices(direction);
    for (const TeskAudioDevice &d : m_backend->availableDevices(direction, name)) {
        AudioIODevice record = fromTeskAudioDevice(d);
        for (const AudioDeviceInfo &info : infos) {
            if (info.name != d.name)
                continue;
            if (info.sampleRate > 0)
                record.sampleRates = { info.sampleRate };
            if (info.bufferFrames > 0)
                record.bufferSizes = { info.bufferFrames };
            break;
        }
        out.append(record);
    }
    return out;
}

bool BackendAudioIOControl::localDeviceNames(QStringList *names)
{
    names->clear();
    if (!m_backend->isAvailable())
        return false;
    for (int direction = 0; direction < 2; ++direction)
        for (const AudioDeviceInfo &info : m_backend->devices(direction))
            if (!names->contains(info.name))
                names->append(info.name);
    return true;
}

void BackendAudioIOControl::newAudioIO(const AudioIOChoice &choice)
{
    lastChoice = choice;
    if (apply)
        apply(choice);
}

} // namespace tk
