// MIDI output through the ALSA sequencer.
#pragma once

#include <QString>
#include <memory>

#include "foundation/platform/midiport.h"

// A port on the ALSA sequencer, as a client named "TeskStudio" with one output port connected to
// the destination. seqDevice is the sequencer's device node: when it is missing (containers, no
// sound modules loaded) or the sequencer cannot be opened, the port reports MIDI as unavailable.
std::unique_ptr<MidiPort> makeAlsaMidiPort(
    const QString &seqDevice = QStringLiteral("/dev/snd/seq"));
