// The sound path of the controller: the audio I/O choice, the formats derived from it, and the
// back end that runs the audio entry points (JACK when a server is reachable, else a clock of our
// own so that calls still run without audio hardware).
#include <QDebug>
#include <QMutexLocker>

#include "app/controller/audio/jackaudiobackend.h"
#include "app/controller/audio/nullaudiobackend.h"
#include "app/controller/clivelib.h"

namespace {

int sampleFormatCode(int bits)
{
    if (bits == 8)
        return 1;
    if (bits == 16)
        return 2;
    return 3;
}

bool isNdiDriver(const QString &driver)
{
    return driver.contains(QLatin1String("NDI"));
}

} // namespace

void CLiveLib::setAudioServer(const QString &serverName, const QString &clientName)
{
    if (audioIsOn)
        return;
    releaseAudioBackend();
    m_audioServerName = serverName;
    m_audioClientName = clientName.isEmpty() ? QStringLiteral("TeskStudio") : clientName;
}

void CLiveLib::setAudioBackend(std::unique_ptr<AudioBackend> backend)
{
    if (audioIsOn)
        return;
    releaseAudioBackend();
    m_audioBackend = std::move(backend);
    m_audioFallback = false;
}

void CLiveLib::releaseAudioBackend()
{
    audioIsOn = false;
    if (m_audioBackend)
        m_audioBackend->stop();
    m_audioBackend.reset();
    m_audioFallback = false;
}

AudioBackend *CLiveLib::audioBackend()
{
    // A stand-in for a server that could not be reached is replaced as soon as one answers.
    if (m_audioBackend && !(m_audioFallback && !m_audioBackend->isRunning()))
        return m_audioBackend.get();
    auto jack = std::make_unique<JackAudioBackend>(m_audioClientName, m_audioServerName);
    if (jack->isAvailable()) {
        if (m_audioBackend)
            m_audioBackend->stop();
        m_audioBackend = std::move(jack);
        m_audioFallback = false;
        return m_audioBackend.get();
    }
    jack.reset();
    if (!m_audioBackend) {
        qWarning().noquote() << noAudioDeviceText();
        m_audioBackend = std::make_unique<NullAudioBackend>();
        m_audioFallback = true;
    }
    return m_audioBackend.get();
}

QString CLiveLib::audioDeviceState() const
{
    if (m_audioFallback)
        return noAudioDeviceText();
    if (m_audioBackend)
        return m_audioBackend->stateText();
    return QString();
}

void CLiveLib::NewAudioIO(const QString &driver, const TeskAudioDevice &Input,
    const TeskAudioDevice &Output, int MonoInput, int MonoOutput, int wlatency, int type)
{
    generatorType = type;
    qInfo().noquote() << "Audio input:" << Input.name;
    qInfo().noquote() << "Audio output:" << Output.name;
    driverText = driver;
    m_inputDevice = Input;
    m_outputDevice = Output;
    monoInputMode = MonoInput;
    monoOutputMode = MonoOutput;
    m_audioLatency = wlatency;
    const int rate = engineRateForStation(stationProfile.sampleRate);
    if (!audioIsOn) {
        // While the sound path runs the entry points read these; the new rates follow at the
        // next AudioOn.
        engineRecord.inputSampleRate = rate;
        engineRecord.outputSampleRate = rate;
    }
    setAndTestAudioFormat();
    // The sound system is looked for now, so its state is known before the first call.
    if (!audioIsOn)
        audioBackend();
    emit SendToRemote(-2);
}

QList<TeskAudioDevice> CLiveLib::availableDevices(
    int direction, const QString &driver, const QString &name)
{
    if (isNdiDriver(driver))
        return {};
    return audioBackend()->availableDevices(direction, name);
}

void CLiveLib::setAndTestAudioFormat()
{
    if (audioIsOn)
        return;
    inputSampleSize = 32;
    outputSampleSize = 32;
    engineRecord.inputChannels = engineChannelCount(m_inputDevice.channelMap, true);
    engineRecord.outputChannels = engineChannelCount(m_outputDevice.channelMap, false);
    inputFormat.sampleFormat = sampleFormatCode(inputSampleSize);
    inputFormat.channels = engineRecord.inputChannels;
    inputFormat.reserved = 0;
    inputFormat.sampleRate = engineRecord.inputSampleRate;
    inputFormat.sampleSize = inputSampleSize;
    outputFormat.sampleFormat = sampleFormatCode(outputSampleSize);
    outputFormat.channels = engineRecord.outputChannels;
    outputFormat.reserved = 0;
    outputFormat.sampleRate = engineRecord.outputSampleRate;
    outputFormat.sampleSize = outputSampleSize;
}

int CLiveLib::AudioOn(int, int)
{
    if (audioIsOn)
        return 0;
    setAndTestAudioFormat();
    if (isNdiDriver(driverText)) {
        qWarning() << "could not create input unit";
        return 1;
    }
    AudioBackend *backend = audioBackend();
    const int inputRate = engineRecord.inputSampleRate;
    const int outputRate = engineRecord.outputSampleRate;

    AudioOpenRequest request;
    request.input = m_inputDevice;
    request.output = m_outputDevice;
    request.inputRate = inputRate;
    request.outputRate = outputRate;
    request.wantedFrames
        = wantedBufferFrames(engineRecord.codec, engineRecord.framesPerPacket, 0, 1 << 20);
    // The entry points are called from here on but leave the engine alone until the sound path
    // is switched on below.
    const AudioOpenResult opened = backend->start(request, this);
    if (opened.code != 0) {
        qWarning().noquote() << "could not create input unit:" << opened.error;
        backend->stop();
        return 1;
    }
    qInfo() << "all audio on OK";
    // A device that does not run at the engine's rate runs at its own: the engine converts.
    if (opened.inputRate > 0)
        engineRecord.inputSampleRate = opened.inputRate;
    if (opened.outputRate > 0)
        engineRecord.outputSampleRate = opened.outputRate;
    inputFormat.sampleRate = engineRecord.inputSampleRate;
    outputFormat.sampleRate = engineRecord.outputSampleRate;
    if (engineRecord.inputSampleRate != inputRate || engineRecord.outputSampleRate != outputRate) {
        QMutexLocker lock(&m_engineMutex);
        if (EngineApi *e = m_engineHolder.get()) {
            quiesceEngine();
            qInfo() << "restart livelib for the device rate" << engineRecord.inputSampleRate;
            e->reInit();
            applyAudioSettings();
            engineBusy = false;
        }
    }
    qInfo() << "Audio On";
    setAudioOn(true);
    return 0;
}

void CLiveLib::AudioOff()
{
    if (!audioIsOn) {
        // A back end left running by a failed start is stopped all the same.
        if (m_audioBackend && m_audioBackend->isRunning())
            m_audioBackend->stop();
        return;
    }
    qInfo() << "Audio Off";
    setAudioOn(false);
    if (m_audioBackend)
        m_audioBackend->stop();
    emit DrawLED(1);
}

QString CLiveLib::GetAudioInputName(bool withName) const
{
    return deviceDisplayText(m_inputDevice, withName);
}

QString CLiveLib::GetAudioOutputName(bool withName) const
{
    return deviceDisplayText(m_outputDevice, withName);
}
