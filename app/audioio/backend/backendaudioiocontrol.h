// The audio I/O dialog's view of the audio device layer: device and channel lists read from an
// AudioBackend, and conversion between the dialog's records and TeskAudioDevice.
#pragma once

#include <functional>

#include "app/audioio/audioiocontrol.h"
#include "app/controller/audio/teskaudiodevice.h"

class AudioBackend;

namespace tk {

TeskAudioDevice toTeskAudioDevice(const AudioIODevice &device);
AudioIODevice fromTeskAudioDevice(const TeskAudioDevice &device);

class BackendAudioIOControl : public AudioIOControl
{
public:
    // The back end belongs to the caller and must outlive this object; it is only read.
    explicit BackendAudioIOControl(AudioBackend *backend);

    // The local driver's lists come from the back end; NDI sources from ndiDevices when set.
    QList<AudioIODevice> availableDevices(
        int direction, const QString &driver, const QString &name) override;
    bool localDeviceNames(QStringList *names) override;
    void newAudioIO(const AudioIOChoice &choice) override;

    // Where a choice goes (the controller's NewAudioIO); the last one is also kept.
    std::function<void(const AudioIOChoice &)> apply;
    std::function<QList<AudioIODevice>(int direction, const QString &name)> ndiDevices;
    AudioIOChoice lastChoice;

private:
    AudioBackend *m_backend;
};

} // namespace tk
