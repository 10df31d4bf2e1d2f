// The audio I/O dialog wired to the one controller: the dialog's lists come from the
// controller's back ends, its choices go to CLiveLib::NewAudioIO, and the controller's device
// notifications reach the dialog.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/audioio/audioiocontrol.h"

class CLiveLib;
class chooseaudioio;

namespace tk {

class ControllerAudioIO : public QObject, public AudioIOControl
{
    Q_OBJECT
public:
    // The controller must outlive this object. Make it before the dialog: constructing the
    // dialog hands the stored choice over at once.
    explicit ControllerAudioIO(CLiveLib *controller, QObject *parent = nullptr);

    // Device changes reported by the controller reach the dialog (its DeviceChanged slot: a
    // shown dialog refreshes its lists, a hidden one names a chosen device that went).
    void attach(chooseaudioio *dialog);

    QList<AudioIODevice> availableDevices(
        int direction, const QString &driver, const QString &name) override;
    bool localDeviceNames(QStringList *names) override;
    void newAudioIO(const AudioIOChoice &choice) override;
    void ndiAudioInit(bool renew) override;
    // The partner interface: MIDI control re-checked with the controller's integration switch,
    // and the preset it reports.
    void midiOpen() override;
    PartnerPreset partnerPreset() const override;

private:
    CLiveLib *m_controller;
    QPointer<chooseaudioio> m_dialog;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_presetConnection;
};

// Lets the controller run NDI as an audio device choice, over the runtime found through
// NDI_RUNTIME_DIR_V5 (made at the first NDI use).
void useNdiRuntime(CLiveLib &controller);

} // namespace tk
