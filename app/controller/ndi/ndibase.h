// The NDI runtime as this program uses it: loading, the source list, one sender, one receiver,
// interleaved 32-bit integer audio.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/controller/ndi/ndiruntime.h"

class NDIbase
{
public:
    static constexpr int kBufferSamples = 131072;

    explicit NDIbase(int flags = 0);
    ~NDIbase();
    NDIbase(const NDIbase &) = delete;
    NDIbase &operator=(const NDIbase &) = delete;

    // Loads the runtime from the folder in NDI_RUNTIME_DIR_V5 (never from the working folder).
    void loadDLL(bool load);
    bool isAvailable() const { return m_table != nullptr; }
    int flags() const { return m_flags; }
    // Why NDI is unavailable; empty when it is available.
    QString unavailableText() const { return m_unavailable; }

    int findSources(int timeoutMs);
    QString sourceName(int index) const;
    QString NDI_name(const QString &name) const;
    void setBaseName(const QString &hostUpper) { m_baseName = hostUpper; }

    void setMetaData(const QString &product, const QString &version, const QString &senderName,
        const QString &session);
    QByteArray productMetadata() const { return QByteArray(m_metadata); }
    QByteArray senderName() const { return QByteArray(m_senderName); }

    void StartSend(int mode);
    void StopSend(int mode);
    int sendStarted() const { return m_sendState; }
    bool hasSender() const { return m_sender != nullptr; }
    void sendAudio(int channels, int frames, int *data, qint64 unused, unsigned rate);

    void StartReceive(int index);
    bool receiveStarted() const { return m_receiver != nullptr; }
    void StopReceive();
    // One block from the source: samples per channel. Nothing within 120 ms gives 120 ms of
    // silence with time code 0. A frame longer than the receive buffer is not converted: it
    // gives silence of the buffer's length, time code 0.
    int receiveAudio(int *channels, int **data, qint64 *timecode, int *rate);

private:
    int m_flags;
    void *m_library = nullptr;
    const ndirt::Table *m_table = nullptr;
    void *m_finder = nullptr;
    const ndirt::Source *m_sources = nullptr;
    int m_sourceCount = 0;
    QString m_baseName;
    QString m_unavailable;

    void *m_sender = nullptr;
    void *m_receiver = nullptr;
    int m_sendState = 0;
    char m_metadata[256] = {};
    char m_senderName[64] = {};
    ndirt::AudioFrameInt32 m_sendFrame;
    ndirt::AudioFrameInt32 m_receiveFrame;
    std::vector<int32_t> m_receiveBuffer;
    std::vector<int32_t> m_silence;
};
