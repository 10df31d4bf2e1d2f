// The partner interface over MIDI: attaching to it when it is the chosen audio device, the
// Control Change messages that set it, and its System Exclusive reports.
#include <QDebug>
#include <QMetaObject>

#include "app/controller/clivelib.h"

namespace {

bool isInterfaceMessage(const unsigned char *m, int size)
{
    return m && size >= 17 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x21 && m[3] == 0x4C;
}

} // namespace

void CLiveLib::setMidiSystem(std::unique_ptr<MidiSystem> system)
{
    const bool wasAttached = zunoAttached();
    m_midiSystem = std::move(system);
    if (m_midiSystem)
        m_midiSystem->setInputHandler(&CLiveLib::midiInput, this);
    m_midiStateLogged = false;
    if (wasAttached)
        resetZuno();
}

MidiSystem *CLiveLib::midiSystem()
{
    if (!m_midiSystem)
        setMidiSystem(makeAlsaMidiSystem());
    return m_midiSystem.get();
}

void CLiveLib::resetZuno()
{
    zunoMidi->reset();
    emit zunoMidi->presetChanged();
}

void CLiveLib::MidiOpen(bool on)
{
    const QString input = m_inputDevice.name;
    if (!zunoInterfaceChosen(on, input, m_outputDevice.name)) {
        resetZuno();
        return;
    }
    MidiSystem *system = midiSystem();
    const int previous = zunoMidi->deviceIndex;
    zunoMidi->deviceIndex = -1;
    const QList<MidiDeviceEntry> devices = system->devices();
    const int found = findZunoMidiDevice(devices, input);
    if (found < 0) {
        if (previous != -1) {
            qInfo().noquote() << "MIDI device gone:" << zunoMidi->deviceName;
            resetZuno();
        } else if (!system->isAvailable() && !m_midiStateLogged) {
            qWarning().noquote() << system->errorString();
            m_midiStateLogged = true;
        }
        return;
    }
    zunoMidi->deviceIndex = found;
    zunoMidi->deviceName = devices.at(found).name;
    if (previous == -1) {
        qInfo().noquote() << "MIDI device:" << zunoMidi->deviceName;
        // Without a destination the interface stays half attached: nothing is sent to it.
        if (!system->attach(found)) {
            qWarning().noquote() << system->errorString();
            return;
        }
    }
    MidiOut(ZunoMidi::ResetAllControllers);
}

int CLiveLib::MidiOut(int type)
{
    return zunoMidiOut(*zunoMidi, m_midiSystem ? m_midiSystem->output() : nullptr, type);
}

bool CLiveLib::isZunoDXInterface(const ZunoMidi *midi)
{
    return midi && midi->deviceIndex >= 0 && midi->deviceName.contains(QLatin1String("-DX"));
}

void CLiveLib::setZUNODXrouting(int routing)
{
    if (!isZunoDXInterface(zunoMidi) || routing == zunoMidi->routing)
        return;
    zunoMidi->routing = routing;
    MidiOut(ZunoMidi::Routing);
    if (engine.load())
        SendRemoteRTPFlag(RF_ROUTING_STATE, routing);
}

void CLiveLib::midiInput(void *context, const unsigned char *message, int size)
{
    // MIDI input thread. The controller's state belongs to its own thread: the message travels
    // there as a copy and is decoded, stored and reported there. Other messages stop here.
    if (!isInterfaceMessage(message, size))
        return;
    auto *self = static_cast<CLiveLib *>(context);
    QByteArray copy(reinterpret_cast<const char *>(message), size);
    QMetaObject::invokeMethod(
        self,
        [self, copy]() mutable {
            self->onMidiMessage(
                -1, reinterpret_cast<unsigned char *>(copy.data()), static_cast<int>(copy.size()));
        },
        Qt::QueuedConnection);
}

void CLiveLib::onMidiMessage(int devix, unsigned char *buffer, int size)
{
    (void)devix;
    zunoMidi->decodeSysex(buffer, size);
}

int CLiveLib::NDIAudioFinished(const QString &errorText)
{
    qInfo() << "NDIAudioFinished";
    if (!m_ndiBackend || errorText.isEmpty())
        return 1;
    qWarning().noquote() << errorText;
    if (errorText.contains(QLatin1String("input")))
        return 5;
    if (errorText.contains(QLatin1String("output")))
        return 6;
    return 1;
}
