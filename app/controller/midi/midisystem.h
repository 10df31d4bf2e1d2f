// The machine's MIDI devices as the controller sees them: a list of devices, one attached device
// that receives our bytes, and the System Exclusive messages it sends back.
#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "app/controller/midi/zunomidi.h"

class MidiPort;

// One MIDI system of the machine (the ALSA sequencer, or a stand-in in tests). Every call but
// the input handler runs on the controller's thread.
class MidiSystem
{
public:
    virtual ~MidiSystem() = default;

    // False when this machine offers no MIDI; errorString() then says why and devices() is empty.
    virtual bool isAvailable() const = 0;
    virtual QString errorString() const = 0;

    // The system's MIDI devices, in the system's order. An index into this list stays valid
    // until the next call.
    virtual QList<MidiDeviceEntry> devices() = 0;

    // Attaches to device index of the last devices() list: our client and its two ports are made
    // when they do not exist yet (they stay for the life of the system), the device's first
    // source is connected to our input and our output goes to its first destination. False,
    // with nothing connected, when the device has no destination or cannot be reached.
    virtual bool attach(int index) = 0;

    // Sends to the attached destination; not open until an attach succeeded.
    virtual MidiPort *output() = 0;

    // Receives every complete System Exclusive message from the connected sources. Runs on the
    // system's input thread: it must not touch state of other threads. Set before the first
    // attach.
    virtual void setInputHandler(SysexAssembler::Handler handler, void *context) = 0;
};

// The ALSA sequencer as the MIDI system. seqDevice is the sequencer's device node: when it is
// missing (containers, no sound modules) or cannot be opened, the system is unavailable.
std::unique_ptr<MidiSystem> makeAlsaMidiSystem(
    const QString &seqDevice = QStringLiteral("/dev/snd/seq"));
