// A port that sends MIDI bytes to one named destination; implemented for the ALSA sequencer and
// by a recording port for tests.
#pragma once

#include <QByteArray>
#include <QString>

// One output connection to one MIDI destination. Used from one thread at a time (the GUI thread
// in this program). A missing or failing MIDI system is a state with a message, never a crash:
// every operation then returns false and errorString() says why.
class MidiPort
{
public:
    virtual ~MidiPort() = default;

    // False when this machine offers no MIDI at all; open() then fails with the reason.
    virtual bool isAvailable() const = 0;
    // Connects to the destination, named "client:port" by numbers or by the client's name
    // ("128:0", "Partner Interface:0"). An open connection is closed first. False when the
    // destination cannot be reached.
    virtual bool open(const QString &destination) = 0;
    // Ends the connection; a message cut short by it is not completed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Sends the bytes of a MIDI stream as they come. A message may be split over several calls
    // at any byte (long SysEx in particular): the port keeps its parser state from call to call
    // until close(). Never blocks: when the destination cannot take the bytes now, returns false.
    // False too when the port is not open or any byte could not be sent.
    virtual bool send(const QByteArray &bytes) = 0;
    // Why the last failing call failed; empty before any failure.
    virtual QString errorString() const = 0;
};
