#include "app/controller/audio/audiobackend.h"

QString noAudioDeviceText()
{
    return QStringLiteral("no audio device");
}

QList<TeskAudioDevice> AudioBackend::availableDevices(int direction, const QString &name)
{
    QList<TeskAudioDevice> result;
    if (name == systemDefaultDeviceName()) {
        TeskAudioDevice left;
        left.name = name;
        left.channelMap = { { 0, QStringLiteral("L") } };
        TeskAudioDevice right;
        right.name = name;
        right.channelMap = { { 1, QStringLiteral("R") } };
        result << left << right;
        return result;
    }
    if (name.isEmpty()) {
        result << TeskAudioDevice(true);
        if (!isAvailable())
            return result;
        for (const AudioDeviceInfo &info : devices(direction)) {
            if (info.channels.isEmpty())
                continue;
            TeskAudioDevice d;
            d.name = info.name;
            result << d;
        }
        return result;
    }
    if (!isAvailable())
        return result;
    for (const AudioDeviceInfo &info : devices(direction)) {
        if (info.name != name)
            continue;
        const int n = int(info.channels.size());
        for (int k = 0; k < n; ++k) {
            TeskAudioDevice d;
            d.name = info.name;
            QString channelName = info.channels.at(k);
            if (channelName.isEmpty())
                channelName = unnamedChannelName(k, k, n);
            d.channelMap = { { k, channelName } };
            result << d;
        }
    }
    return result;
}

AudioDeviceNotifications::AudioDeviceNotifications(AudioBackend *backend, QObject *parent)
    : QObject(parent)
{
    connect(backend, &AudioBackend::devicesChanged, this, &AudioDeviceNotifications::StateChanged,
        Qt::QueuedConnection);
}

void AudioDeviceNotifications::StateChanged()
{
    emit DeviceChanged(nullptr, QString(), 0);
}
