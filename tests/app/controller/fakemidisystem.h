// A stand-in MIDI system for the controller tests: a device list the test edits, attach calls it
// records, a recording output port, and input delivered from a thread of its own as a real MIDI
// input thread would.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <thread>

#include "app/controller/midi/midisystem.h"
#include "foundation/platform/recordingmidiport.h"

class FakeMidiSystem final : public MidiSystem
{
public:
    struct Device
    {
        QString name;
        bool online = true;
        bool hasDestination = true;
    };

    QList<Device> deviceList;
    QList<int> attached; // every successful attach, by index
    RecordingMidiPort port;
    std::thread::id lastInputThread;

    bool isAvailable() const override { return true; }
    QString errorString() const override { return QString(); }
    QList<MidiDeviceEntry> devices() override
    {
        QList<MidiDeviceEntry> out;
        for (const Device &d : deviceList)
            out.append({ d.name, d.online });
        return out;
    }
    bool attach(int index) override
    {
        if (index < 0 || index >= deviceList.size() || !deviceList.at(index).hasDestination)
            return false;
        attached.append(index);
        return port.open(deviceList.at(index).name);
    }
    MidiPort *output() override { return &port; }
    void setInputHandler(SysexAssembler::Handler handler, void *context) override
    {
        m_assembler = std::make_unique<SysexAssembler>(handler, context);
    }

    // Hands bytes to the input side on a thread of its own and waits until they are read.
    void deliver(const QByteArray &bytes)
    {
        std::thread t([this, bytes] {
            lastInputThread = std::this_thread::get_id();
            if (m_assembler)
                m_assembler->feed(
                    reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
        });
        t.join();
    }

private:
    std::unique_ptr<SysexAssembler> m_assembler;
};

// The interface's report: 8-bit state bytes packed into 7-bit groups, most significant bit
// first, between the header and F7.
inline QByteArray zunoSysex(const QByteArray &state)
{
    QByteArray out = QByteArray::fromHex("f000214c");
    unsigned bits = 0;
    int held = 0;
    for (char c : state) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        held += 8;
        while (held >= 7) {
            held -= 7;
            out.append(char((bits >> held) & 0x7F));
        }
        bits &= (1u << held) - 1u;
    }
    if (held > 0)
        out.append(char((bits << (7 - held)) & 0x7F));
    out.append(char(0xF7));
    return out;
}

// State bytes of one preset: number, rate pair position k, cue level, value, flags (bit 6 cue
// on), input level code, name and the two rates in kHz.
inline QByteArray zunoState(int preset, int k, int cue, int value, int flags, int levelCode,
    const QByteArray &name, int rateA, int rateB)
{
    QByteArray u(64, '\0');
    u[0] = char(preset);
    u[1] = char(k);
    u[2] = char(cue);
    u[3] = char(value);
    u[4] = char(flags);
    u[19] = char(levelCode);
    for (int i = 0; i < name.size() && i < 12; ++i)
        u[21 + i] = name[i];
    u[k + 2] = char(rateA);
    u[k + 3] = char(rateB);
    return u;
}
