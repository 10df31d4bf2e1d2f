// NDI as an audio back end: NDI sources are the input devices, our own sender is the one output
// device; a capture and a render thread move the audio to and from the entry points.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <vector>

#include "app/controller/audio/audiobackend.h"
#include "app/controller/audio/teskaudiodevice.h"

class NDIbase;

// The audio format of one direction as the NDI back end sees it.
struct NdiAudioFormat
{
    int formatCode = 3; // 1: 8 bit, 2: 16 bit, 3: 32 bit integer, 4: float
    int channels = 2;
    int sampleRate = 48000;
    int sampleSize = 32;
};

int ndiBytesPerSample(int formatCode);

class NDIaudioRenderThread : public QThread
{
    Q_OBJECT
public:
    NDIaudioRenderThread(
        NDIbase *base, const NdiAudioFormat *format, int periodMs, AudioEntryPoints *entry);
    ~NDIaudioRenderThread() override;
    void stopThread();
    QString errorText() const;
    // Why the thread did not start; empty when it runs (a later underrun is not a start error).
    QString startError() const { return m_error; }

protected:
    void run() override;

private:
    NDIbase *m_base;
    NdiAudioFormat m_format;
    AudioEntryPoints *m_entry;
    int m_periodFrames = 0;
    std::vector<int> m_buffer;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_underrun { false };
    QString m_error;
};

class NDIaudioCaptureThread : public QThread
{
    Q_OBJECT
public:
    // formatChanged runs on the capture thread when the source's rate or channel count changes.
    NDIaudioCaptureThread(NDIbase *base, NdiAudioFormat *format, int sourceIndex,
        AudioEntryPoints *entry, std::atomic<bool> *inputMissing);
    ~NDIaudioCaptureThread() override;
    void stopThread();
    QString errorText() const;
    // Why the thread did not start; empty when it runs.
    QString startError() const { return m_error; }

    std::function<void(int rate, int channels)> formatChanged;

protected:
    void run() override;

private:
    void setMissing(bool missing);

    NDIbase *m_base;
    NdiAudioFormat *m_format;
    AudioEntryPoints *m_entry;
    std::atomic<bool> *m_missing;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_underrun { false };
    QString m_error;
};

class NDIaudio : public QObject
{
    Q_OBJECT
public:
    struct SourceEntry
    {
        QString name;
        int index = 0;
    };

    NDIaudio(NDIbase *base, AudioEntryPoints *entry, QObject *parent = nullptr);
    ~NDIaudio() override;

    void enumDeviceInfo();
    bool Init(const QString &input, const QString &output, int latency);
    bool StartAudio();
    void StopAudio();
    void startThread();
    void stopThread();

    QString errorText() const { return m_error; }
    int period() const { return m_period; }
    const QList<SourceEntry> &inputSources() const { return m_inputs; }
    const QList<SourceEntry> &outputSources() const { return m_outputs; }
    bool inputMissing() const { return m_inputMissing.load(); }
    bool isRunning() const { return m_capture || m_render; }

    NdiAudioFormat inputFormat;
    NdiAudioFormat outputFormat;
    std::function<void(int rate, int channels)> inputFormatChanged;

    // The dialog's device list: every source of the direction (all when name is empty, else
    // those of that name), each as a two-channel entry.
    QList<TeskAudioDevice> availableDevices(int direction, const QString &name) const;

signals:
    void finishedThread();

public slots:
    void threadFinished();

private:
    NDIbase *m_base;
    AudioEntryPoints *m_entry;
    QString m_error;
    QList<SourceEntry> m_inputs;
    QList<SourceEntry> m_outputs;
    int m_selectedInput = -1;
    int m_selectedOutput = -1;
    int m_period = 10;
    NDIaudioCaptureThread *m_capture = nullptr;
    NDIaudioRenderThread *m_render = nullptr;
    std::atomic<bool> m_inputMissing { false };
};

// The failure code of a back end's error text: 5 input, 6 output, 1 any other; 1 when empty.
int ndiFailureCode(const QString &errorText);
