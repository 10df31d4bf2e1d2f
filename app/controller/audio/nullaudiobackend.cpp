#include "app/controller/audio/nullaudiobackend.h"

#include <chrono>

NullAudioBackend::NullAudioBackend(int sampleRate, int bufferFrames, int channels, QObject *parent)
    : AudioBackend(parent)
    , m_rate(sampleRate > 0 ? sampleRate : 48000)
    , m_frames(bufferFrames > 0 ? bufferFrames : 256)
    , m_channels(channels > 0 ? channels : 2)
{ }

NullAudioBackend::~NullAudioBackend()
{
    stop();
}

QString NullAudioBackend::deviceName()
{
    return QStringLiteral("Null device");
}

QList<AudioDeviceInfo> NullAudioBackend::devices(int direction)
{
    return { defaultDevice(direction) };
}

AudioDeviceInfo NullAudioBackend::defaultDevice(int)
{
    AudioDeviceInfo info;
    info.name = deviceName();
    for (int i = 0; i < m_channels; ++i)
        info.channels << unnamedChannelName(i, i, m_channels);
    info.sampleRate = m_rate;
    info.bufferFrames = m_frames;
    return info;
}

AudioOpenResult NullAudioBackend::start(const AudioOpenRequest &request, AudioEntryPoints *entry)
{
    AudioOpenResult result;
    result.inputRate = result.outputRate = m_rate;
    result.bufferFrames = m_frames;
    if (m_running.load()) {
        result.code = 0;
        return result;
    }
    if (!entry) {
        result.error = QStringLiteral("no audio entry points");
        return result;
    }
    m_entry = entry;
    m_inChannels = int(request.input.channelMap.size());
    m_outChannels = request.output.channelMap.isEmpty() ? 1 : int(request.output.channelMap.size());
    m_in.assign(size_t(m_frames) * size_t(m_inChannels), 0);
    m_out.assign(size_t(m_frames) * size_t(m_outChannels), 0);
    m_cycles.store(0);
    m_running.store(true);
    m_thread = std::thread([this] { run(); });
    result.code = 0;
    return result;
}

void NullAudioBackend::stop()
{
    m_running.store(false);
    if (m_thread.joinable())
        m_thread.join();
    m_entry = nullptr;
}

void NullAudioBackend::run()
{
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(qint64(m_frames) * 1000000000 / m_rate);
    auto next = clock::now();
    while (m_running.load()) {
        m_entry->audioInputBuffer(m_in.data(), int(m_in.size() * sizeof(int)), 0);
        std::fill(m_out.begin(), m_out.end(), 0);
        m_entry->audioOutputBuffer(m_out.data(), int(m_out.size() * sizeof(int)));
        m_cycles.fetch_add(1);
        next += period;
        std::this_thread::sleep_until(next);
    }
}
