// NDI as one of the controller's audio back ends: the runtime, the source list and the two
// audio threads behind the audio device layer's interface.
#pragma once

#include <QString>
#include <memory>

#include "app/controller/audio/audiobackend.h"
#include "app/controller/ndi/ndiaudio.h"
#include "app/controller/ndi/ndibase.h"

class NdiAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    // Loads the runtime (from the folder in NDI_RUNTIME_DIR_V5) once; without it every device
    // list is empty and a start fails with the input code.
    explicit NdiAudioBackend(QObject *parent = nullptr);
    ~NdiAudioBackend() override;

    bool isAvailable() override { return m_base.isAvailable(); }
    QString stateText() const override { return m_base.unavailableText(); }
    QList<AudioDeviceInfo> devices(int direction) override;
    AudioDeviceInfo defaultDevice(int direction) override;
    QList<TeskAudioDevice> availableDevices(int direction, const QString &name) override;
    void rescan() override;
    bool inputMissing() const override;
    bool prepare(const AudioOpenRequest &request, int *inputRate, int *inputChannels,
        int *outputRate, int *outputChannels, QString *error) override;
    // Code 0 running, 5 the input source is not found, 6 no output, 1 a thread did not start.
    AudioOpenResult start(const AudioOpenRequest &request, AudioEntryPoints *entry) override;
    void stop() override;
    bool isRunning() const override;

    // The runtime, for the product metadata and the sender name.
    NDIbase &base() { return m_base; }
    // The back end object of the current source list (made when missing).
    NDIaudio &audio();

private:
    // Hands the threads' calls to the entry points of the current start.
    class Relay : public AudioEntryPoints
    {
    public:
        int audioInputBuffer(int *buff, int size, qint64 timestampUs) override
        {
            return entry ? entry->audioInputBuffer(buff, size, timestampUs) : size;
        }
        int audioOutputBuffer(int *buff, int size) override
        {
            return entry ? entry->audioOutputBuffer(buff, size) : 0;
        }
        void audioInputFormatChanged(int rate, int channels) override
        {
            if (entry)
                entry->audioInputFormatChanged(rate, channels);
        }
        AudioEntryPoints *entry = nullptr;
    };

    NDIbase m_base;
    Relay m_relay;
    std::unique_ptr<NDIaudio> m_audio;
};
