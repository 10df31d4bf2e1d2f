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
#include "zunomessages.h"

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
