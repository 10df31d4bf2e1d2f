// MIDI input from the partner interface through the ALSA sequencer: System Exclusive messages
// are assembled on the input thread and handed to a handler there.
#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

#include "app/controller/midi/zunomidi.h"

typedef struct _snd_seq snd_seq_t;

class AlsaMidiInput
{
public:
    // seqDevice: the sequencer's device node; when it is missing (containers, no sound modules)
    // or cannot be opened, MIDI input is unavailable and errorString() says why.
    explicit AlsaMidiInput(const QString &seqDevice = QStringLiteral("/dev/snd/seq"));
    ~AlsaMidiInput();
    AlsaMidiInput(const AlsaMidiInput &) = delete;
    AlsaMidiInput &operator=(const AlsaMidiInput &) = delete;

    bool isAvailable() const { return m_seq != nullptr; }
    QString errorString() const { return m_error; }

    // The sequencer's clients that offer a readable port, in client order: the MIDI devices.
    QList<MidiDeviceEntry> devices() const;

    // Connects to the source ("client:port" or the client's name) and starts the input thread;
    // handler runs on that thread for every complete message. Open input is closed first.
    bool open(const QString &source, SysexAssembler::Handler handler, void *context);
    void close();
    bool isOpen() const { return m_thread.joinable(); }

private:
    void run();

    snd_seq_t *m_seq = nullptr;
    int m_port = -1;
    QString m_error;
    std::unique_ptr<SysexAssembler> m_assembler;
    std::atomic<bool> m_running { false };
    std::thread m_thread;
};
