// An audio device layer without a sound system: one device per direction, run by a clock of its
// own, for machines without audio and for tests.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "app/controller/audio/audiobackend.h"

class NullAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    explicit NullAudioBackend(int sampleRate = 48000, int bufferFrames = 256, int channels = 2,
        QObject *parent = nullptr);
    ~NullAudioBackend() override;

    bool isAvailable() override { return true; }
    QString stateText() const override { return QString(); }
    QList<AudioDeviceInfo> devices(int direction) override;
    AudioDeviceInfo defaultDevice(int direction) override;
    AudioOpenResult start(const AudioOpenRequest &request, AudioEntryPoints *entry) override;
    void stop() override;
    bool isRunning() const override { return m_running.load(); }

    // The device's name.
    static QString deviceName();
    quint64 cycles() const { return m_cycles.load(); }

private:
    void run();

    int m_rate;
    int m_frames;
    int m_channels;
    int m_inChannels = 0;
    int m_outChannels = 0;
    AudioEntryPoints *m_entry = nullptr;
    std::vector<int> m_in;
    std::vector<int> m_out;
    std::atomic<bool> m_running { false };
    std::atomic<quint64> m_cycles { 0 };
    std::thread m_thread;
};
