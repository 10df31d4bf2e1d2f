// What the audio I/O dialog needs of the controller and the sound system behind it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/audioio/audioiodevice.h"

namespace tk {

// The partner interface's current preset: name and the two rates in kHz (44 means 44.1).
struct PartnerPreset
{
    QString name;
    int firstRate = 0;
    int secondRate = 0;
};

// All calls on the GUI thread. Directions: 0 inputs, 1 outputs.
class AudioIOControl
{
public:
    virtual ~AudioIOControl() = default;

    // With an empty name: the "System default" entry, then one record per device of the driver
    // (only the names are used). With a name: one record per channel of every device of exactly
    // that name, each holding that channel's single map entry (an unreadable channel gives a
    // record with an empty map). "System default" gives the two records L and R.
    virtual QList<AudioIODevice> availableDevices(
        int direction, const QString &driver, const QString &name)
        = 0;
    // Full names of the devices of the local sound system, whatever the driver; false when the
    // list cannot be read.
    virtual bool localDeviceNames(QStringList *names) = 0;
    // Stores the choice in the controller; a running sound path takes it at its next start.
    virtual void newAudioIO(const AudioIOChoice &choice) = 0;
    // Prepares the NDI back end before its sources are listed.
    virtual void ndiAudioInit(bool) { }
    // Re-checks the partner interface's MIDI control after a device-list change.
    virtual void midiOpen() { }
    virtual PartnerPreset partnerPreset() const { return {}; }
};

} // namespace tk
