// MIDI output through the ALSA sequencer.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "foundation/platform/midiport.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

// A port on the ALSA sequencer, as a client named "TeskStudio" with one output port connected to
// the destination. seqDevice is the sequencer's device node: when it is missing (containers, no
// sound modules loaded) or the sequencer cannot be opened, the port reports MIDI as unavailable.
std::unique_ptr<MidiPort> makeAlsaMidiPort(
    const QString &seqDevice = QStringLiteral("/dev/snd/seq"));

// Opens the sequencer at seqDevice non-blocking, for streams (SND_SEQ_OPEN_OUTPUT, _INPUT or
// _DUPLEX), as a client of the given name. Null when the node is missing or the sequencer cannot
// be opened; *unavailable then says so ("MIDI is unavailable: ...").
snd_seq_t *openAlsaSequencer(
    const QString &seqDevice, int streams, const char *clientName, QString *unavailable);

// The ALSA library's text for an error code.
QString alsaErrorText(int code);

// Parses bytes, a MIDI stream cut anywhere, with encoder (which keeps a message that goes on in
// the next call) and sends every complete event from port of seq to the port's subscribers at
// once. On a non-blocking handle a destination that cannot take more is a failure, never a
// wait. False with *error set when a byte cannot be parsed or an event is not sent.
bool sendAlsaMidiStream(
    snd_seq_t *seq, int port, snd_midi_event_t *encoder, const QByteArray &bytes, QString *error);
