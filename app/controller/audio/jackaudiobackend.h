// The audio device layer over a JACK server: devices are the clients that own audio ports,
// channels are their ports, the server's rate and period are every device's.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "app/controller/audio/audiobackend.h"

class JackAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    // serverName empty: the default server (JACK_DEFAULT_SERVER or "default"). The server is
    // never started by this layer.
    explicit JackAudioBackend(const QString &clientName = QStringLiteral("TeskStudio"),
        const QString &serverName = QString(), QObject *parent = nullptr);
    ~JackAudioBackend() override;

    bool isAvailable() override;
    QString stateText() const override;
    QList<AudioDeviceInfo> devices(int direction) override;
    AudioDeviceInfo defaultDevice(int direction) override;
    AudioOpenResult start(const AudioOpenRequest &request, AudioEntryPoints *entry) override;
    void stop() override;
    bool isRunning() const override;

    // Full names ("client:port") of our own capture and play-out ports while running.
    QStringList capturePortNames() const;
    QStringList playoutPortNames() const;
    // Process cycles run since start.
    quint64 cycles() const;
    // Cycles whose period did not fit the preallocated blocks (played silent, nothing captured).
    quint64 skippedCycles() const;
    // Time spent in the process callback since start, entry points included.
    quint64 busyNanoseconds() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
