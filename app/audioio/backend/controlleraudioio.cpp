#include "app/audioio/backend/controlleraudioio.h"

#include "app/audioio/backend/backendaudioiocontrol.h"
#include "app/audioio/chooseaudioio.h"
#include "app/controller/clivelib.h"
#include "app/controller/ndi/ndiaudiobackend.h"

namespace tk {

ControllerAudioIO::ControllerAudioIO(CLiveLib *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{ }

void ControllerAudioIO::attach(chooseaudioio *dialog)
{
    if (m_connection)
        disconnect(m_connection);
    if (m_presetConnection)
        disconnect(m_presetConnection);
    m_dialog = dialog;
    if (!dialog)
        return;
    // The controller reports on the GUI thread; the dialog may show a box from the slot, so the
    // report is queued rather than run inside the controller's call.
    m_connection = connect(m_controller, &CLiveLib::DeviceChanged, dialog,
        &chooseaudioio::DeviceChanged, Qt::QueuedConnection);
    // The interface's preset label follows every decoded or reset state.
    m_presetConnection = connect(
        m_controller->zunoMidi, &ZunoMidi::presetChanged, dialog, &chooseaudioio::presetChanged);
}

QList<AudioIODevice> ControllerAudioIO::availableDevices(
    int direction, const QString &driver, const QString &name)
{
    if (driver.contains(QLatin1String("NDI"))) {
        QList<AudioIODevice> out;
        for (const TeskAudioDevice &d : m_controller->availableDevices(direction, driver, name))
            out.append(fromTeskAudioDevice(d));
        return out;
    }
    // The local back end may change (a sound system that comes up): asked for on every call.
    BackendAudioIOControl local(m_controller->audioBackend());
    return local.availableDevices(direction, driver, name);
}

bool ControllerAudioIO::localDeviceNames(QStringList *names)
{
    BackendAudioIOControl local(m_controller->audioBackend());
    return local.localDeviceNames(names);
}

void ControllerAudioIO::newAudioIO(const AudioIOChoice &choice)
{
    m_controller->NewAudioIO(choice.driver, toTeskAudioDevice(choice.input),
        toTeskAudioDevice(choice.output), choice.monoInput, choice.monoOutput, choice.latency,
        choice.generatorType);
}

void ControllerAudioIO::ndiAudioInit(bool renew)
{
    m_controller->NDIAudioInit(renew);
}

void ControllerAudioIO::midiOpen()
{
    m_controller->MidiOpen(m_controller->zunoDIntegration);
}

PartnerPreset ControllerAudioIO::partnerPreset() const
{
    const ZunoMidi *z = m_controller->zunoMidi;
    return { z->presetName, z->firstSampleRate, z->secondSampleRate };
}

void useNdiRuntime(CLiveLib &controller)
{
    controller.setNdiBackendFactory([] { return std::make_unique<NdiAudioBackend>(); });
}

} // namespace tk
