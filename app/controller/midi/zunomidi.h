// The partner interface's MIDI dialect: Control Change messages that set it, System Exclusive
// messages that report its state, and the assembler that collects the latter from a byte stream.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>

class ZunoMidi : public QObject
{
    Q_OBJECT
public:
    enum SendMidiType {
        CueSwitch = 0,
        CueLevel = 1,
        Value = 2,
        ResetAllControllers = 3,
        InputLevel = 4,
        Routing = 5,
    };

    explicit ZunoMidi(QObject *parent = nullptr);

    QString deviceName;
    QString presetName;
    int presetIndex = -1;
    int firstSampleRate = 0; // kHz; 44 means 44.1
    int secondSampleRate = 0;
    int deviceIndex = -1; // -1: no interface attached
    bool cueSwitch = false;
    int cueLevel = 0; // dB
    int value = 0;
    int inputLevel = 0; // dB
    int routing = 0;

    // Back to the detached state (does not emit presetChanged).
    void reset();
    // The three bytes of a Control Change for the current values; empty for a type outside 0..5.
    QByteArray controlChange(int type) const;
    // Decodes one complete message (F0 ... F7). False, and nothing changes, for a message shorter
    // than 17 bytes or with another header; otherwise the state is replaced and presetChanged()
    // emitted.
    bool decodeSysex(const unsigned char *data, int size);

signals:
    void presetChanged();
    void newMidiMessage(int devix, unsigned char *buffer, int size);
};

// The payload's 7-bit groups as one bit stream, most significant bit first, cut into 128 bytes.
std::array<unsigned char, 128> unpackSevenBitPayload(const unsigned char *payload, int size);

// dB of the interface's input level code.
int zunoInputLevelDb(int code);

// Whether the chosen devices are the partner interface: both names contain "ZUNO-D" and their
// texts after the first "(" agree.
bool zunoInterfaceChosen(bool on, const QString &inputName, const QString &outputName);

struct MidiDeviceEntry
{
    QString name;
    bool online = false;
};

// Index of the first online MIDI device whose name the audio input's name contains; -1 when none.
int findZunoMidiDevice(const QList<MidiDeviceEntry> &devices, const QString &inputName);

// Collects System Exclusive messages from MIDI input as it arrives, in fragments of any size. Runs
// on the MIDI input thread: no allocation, no locks. A message longer than the buffer is dropped
// and the assembler waits for the next F0, so input never stalls.
class SysexAssembler
{
public:
    static constexpr int kCapacity = 128;
    using Handler = void (*)(void *context, const unsigned char *message, int size);

    SysexAssembler(Handler handler, void *context);
    void feed(const unsigned char *bytes, int size);
    quint64 dropped() const { return m_dropped; }

private:
    Handler m_handler;
    void *m_context;
    std::array<unsigned char, kCapacity> m_buffer {};
    int m_used = 0;
    bool m_inMessage = false;
    quint64 m_dropped = 0;
};

class MidiPort;

// Sends one Control Change to the attached interface through port: 0 when sent; the type's value
// when no interface is attached, the type is unknown, or the port did not take the bytes.
int zunoMidiOut(const ZunoMidi &state, MidiPort *port, int type);
