#include "app/controller/ndi/ndiaudiobackend.h"

#include <QDebug>

NdiAudioBackend::NdiAudioBackend(QObject *parent)
    : AudioBackend(parent)
    , m_base(0)
{
    m_base.loadDLL(true);
}

NdiAudioBackend::~NdiAudioBackend()
{
    stop();
}

NDIaudio &NdiAudioBackend::audio()
{
    if (!m_audio) {
        m_audio = std::make_unique<NDIaudio>(&m_base, &m_relay);
        m_audio->enumDeviceInfo();
        if (!m_audio->errorText().isEmpty())
            qWarning().noquote() << m_audio->errorText();
        m_audio->inputFormatChanged
            = [this](int rate, int channels) { m_relay.audioInputFormatChanged(rate, channels); };
        // Only a thread that ends on its own reports: a stop disconnects its threads first.
        connect(m_audio.get(), &NDIaudio::finishedThread, this,
            [this]() { emit stoppedUnexpectedly(m_audio ? m_audio->errorText() : QString()); });
    }
    return *m_audio;
}

void NdiAudioBackend::rescan()
{
    // A running back end keeps its sources; the next listing after the stop sees fresh ones.
    if (isRunning())
        return;
    m_audio.reset();
    audio();
}

QList<AudioDeviceInfo> NdiAudioBackend::devices(int direction)
{
    QList<AudioDeviceInfo> out;
    const auto &entries = direction == 1 ? audio().outputSources() : audio().inputSources();
    for (const NDIaudio::SourceEntry &e : entries)
        out.append({ e.name, { QStringLiteral("L"), QStringLiteral("R") }, 48000, 0 });
    return out;
}

AudioDeviceInfo NdiAudioBackend::defaultDevice(int)
{
    return {};
}

QList<TeskAudioDevice> NdiAudioBackend::availableDevices(int direction, const QString &name)
{
    return audio().availableDevices(direction, name);
}

bool NdiAudioBackend::inputMissing() const
{
    return m_audio && m_audio->isRunning() && m_audio->inputMissing();
}

bool NdiAudioBackend::prepare(const AudioOpenRequest &request, int *inputRate, int *inputChannels,
    int *outputRate, int *outputChannels, QString *error)
{
    NDIaudio &a = audio();
    if (!a.isRunning()) {
        a.outputFormat.channels = engineChannelCount(request.output.channelMap, false);
        a.outputFormat.sampleRate = request.outputRate > 0 ? request.outputRate : 48000;
    }
    // A running back end keeps the formats its threads use.
    const bool found
        = a.isRunning() || a.Init(request.input.name, request.output.name, request.latencyMs);
    *error = found ? QString() : a.errorText();
    *inputRate = a.inputFormat.sampleRate;
    *inputChannels = a.inputFormat.channels;
    *outputRate = a.outputFormat.sampleRate;
    *outputChannels = a.outputFormat.channels;
    qInfo().noquote() << "FS audio In=" << *inputRate << *inputChannels << a.inputFormat.sampleSize;
    qInfo().noquote() << "FS audio Out=" << *outputRate << *outputChannels
                      << a.outputFormat.sampleSize;
    return found;
}

AudioOpenResult NdiAudioBackend::start(const AudioOpenRequest &request, AudioEntryPoints *entry)
{
    AudioOpenResult result;
    NDIaudio &a = audio();
    if (a.isRunning()) {
        result.code = 0;
        return result;
    }
    m_relay.entry = entry;
    a.outputFormat.channels = engineChannelCount(request.output.channelMap, false);
    a.outputFormat.sampleRate = request.outputRate > 0 ? request.outputRate : 48000;
    if (!a.Init(request.input.name, request.output.name, request.latencyMs)) {
        result.error = a.errorText();
        result.code = ndiFailureCode(result.error);
        return result;
    }
    if (!a.StartAudio()) {
        result.error = a.errorText();
        result.code = 1;
        return result;
    }
    result.code = 0;
    result.inputRate = a.inputFormat.sampleRate;
    result.outputRate = a.outputFormat.sampleRate;
    result.bufferFrames = a.period() * result.outputRate / 1000;
    return result;
}

void NdiAudioBackend::stop()
{
    if (m_audio)
        m_audio->StopAudio();
}

bool NdiAudioBackend::isRunning() const
{
    return m_audio && m_audio->isRunning();
}
