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
    watchAudioBackend();
}

void CLiveLib::releaseAudioBackend()
{
    audioIsOn = false;
    if (m_ndiBackend)
        m_ndiBackend->stop();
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
        watchAudioBackend();
        // The sound system came up: the device lists are new.
        emit DeviceChanged(nullptr, QString(), 0);
        return m_audioBackend.get();
    }
    jack.reset();
    if (!m_audioBackend) {
        qWarning().noquote() << noAudioDeviceText();
        m_audioBackend = std::make_unique<NullAudioBackend>();
        m_audioFallback = true;
        watchAudioBackend();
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
    MidiOpen(zunoDIntegration);
    // The sound system is looked for now, so its state is known before the first call.
    if (!audioIsOn)
        audioBackend();
    emit SendToRemote(-2);
}

QList<TeskAudioDevice> CLiveLib::availableDevices(
    int direction, const QString &driver, const QString &name)
{
    if (isNdiDriver(driver))
        return NDIavailableDevices(direction, driver, name);
    return audioBackend()->availableDevices(direction, name);
}

QList<TeskAudioDevice> CLiveLib::NDIavailableDevices(
    int direction, const QString &, const QString &name)
{
    AudioBackend *ndi = ndiBackend();
    return ndi ? ndi->availableDevices(direction, name) : QList<TeskAudioDevice>();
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
    if (isNdiDriver(driverText))
        NDIsetAndTestAudioFormat();
}

void CLiveLib::NDIsetAndTestAudioFormat()
{
    // The NDI source decides the input format; the output runs at the engine's.
    AudioBackend *ndi = ndiBackend();
    if (!ndi)
        return;
    const AudioOpenRequest request = ndiOpenRequest();
    int inRate = 0, inChannels = 0, outRate = 0, outChannels = 0;
    QString error;
    ndi->prepare(request, &inRate, &inChannels, &outRate, &outChannels, &error);
    if (inRate > 0 && inChannels > 0) {
        engineRecord.inputSampleRate = inRate;
        engineRecord.inputChannels = inChannels;
        inputFormat.sampleRate = inRate;
        inputFormat.channels = inChannels;
    }
    if (outRate > 0 && outChannels > 0) {
        engineRecord.outputSampleRate = outRate;
        engineRecord.outputChannels = outChannels;
        outputFormat.sampleRate = outRate;
        outputFormat.channels = outChannels;
    }
}

int CLiveLib::AudioOn(int, int)
{
    if (audioIsOn)
        return 0;
    TestUDPError(true);
    setAndTestAudioFormat();
    if (isNdiDriver(driverText))
        return NDIAudioOn();
    AudioBackend *backend = audioBackend();
    // The clock-driven stand-in runs only what the user chose as the null device: a call on
    // any other choice would go on without sound and without a word.
    if (m_audioFallback
        && (m_inputDevice.name != NullAudioBackend::deviceName()
            || m_outputDevice.name != NullAudioBackend::deviceName())) {
        qWarning().noquote() << "could not create input unit:" << noAudioDeviceText();
        return 1;
    }
    const int inputRate = engineRecord.inputSampleRate;
    const int outputRate = engineRecord.outputSampleRate;

    AudioOpenRequest request = openRequest();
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
    AudioInput = request.input;
    AudioOutput = request.output;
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
    if (isNdiDriver(driverText) && m_ndiBackend) {
        NDIAudioOff();
        TestUDPError(true);
        return;
    }
    NDIAudioOff();
    if (m_audioBackend)
        m_audioBackend->stop();
    // The input watch starts again from "no input" (grey LED).
    TestUDPError(true);
}

void CLiveLib::NDIAudioOff()
{
    if (m_ndiBackend)
        m_ndiBackend->stop();
}

void CLiveLib::InitAudioFirstTime()
{
    audioIsOn = false;
    InitAudioFirstTimeNDI();
}

void CLiveLib::DeInitAudio()
{
    releaseAudioBackend();
    DeInitAudioNDI();
}

void CLiveLib::InitAudioFirstTimeNDI()
{
    m_ndiBackend.reset();
}

void CLiveLib::DeInitAudioNDI()
{
    m_ndiBackend.reset();
}

QString CLiveLib::GetAudioInputName(bool withName) const
{
    if (isNdiDriver(driverText) && audioInputMissing())
        return tr("Audio Input not Active");
    return deviceDisplayText(m_inputDevice, withName);
}

QString CLiveLib::GetAudioOutputName(bool withName) const
{
    return deviceDisplayText(m_outputDevice, withName);
}

// --- NDI and device notifications --------------------------------------------------------------

void CLiveLib::watchAudioBackend()
{
    if (!m_audioBackend)
        return;
    // Emitted on the sound system's notification thread; reported on ours.
    connect(
        m_audioBackend.get(), &AudioBackend::devicesChanged, this,
        [this]() { emit DeviceChanged(nullptr, QString(), 0); }, Qt::QueuedConnection);
}

void CLiveLib::setNdiBackendFactory(AudioBackendFactory factory)
{
    if (m_ndiBackend && m_ndiBackend->isRunning())
        return;
    m_ndiBackend.reset();
    m_ndiFactory = std::move(factory);
}

AudioBackend *CLiveLib::ndiBackend()
{
    if (!m_ndiBackend && m_ndiFactory) {
        m_ndiBackend = m_ndiFactory();
        // The report may come from a thread of the back end; it is handled on ours.
        if (m_ndiBackend)
            connect(m_ndiBackend.get(), &AudioBackend::stoppedUnexpectedly, this,
                &CLiveLib::NDIAudioFinished, Qt::QueuedConnection);
    }
    return m_ndiBackend.get();
}

bool CLiveLib::NDIAudioInit(bool renew)
{
    AudioBackend *ndi = ndiBackend();
    if (ndi && renew)
        ndi->rescan();
    return true;
}

bool CLiveLib::audioInputMissing() const
{
    return m_ndiBackend && m_ndiBackend->inputMissing();
}

void CLiveLib::audioInputFormatChanged(int rate, int channels)
{
    // Capture thread: the next block arrives in the new format and the engine converts it.
    inputSampleSize = 32;
    inputFormat.reserved = 0;
    inputFormat.channels = channels;
    inputFormat.sampleRate = rate;
    engineRecord.inputSampleRate = rate;
    engineRecord.inputChannels = channels;
}

int CLiveLib::NDIAudioOn()
{
    AudioBackend *ndi = ndiBackend();
    if (!ndi || !ndi->isAvailable()) {
        qWarning().noquote() << (ndi ? ndi->stateText() : QStringLiteral("NDI unavailable"));
        return 5; // no source can be found
    }
    const AudioOpenRequest request = ndiOpenRequest();
    int inRate = 0, inChannels = 0, outRate = 0, outChannels = 0;
    QString error;
    if (!ndi->prepare(request, &inRate, &inChannels, &outRate, &outChannels, &error))
        return NDIAudioFinished(error);
    // The threads call the entry points as soon as they run.
    setAudioOn(true);
    qInfo() << "Audio On";
    const AudioOpenResult opened = ndi->start(request, this);
    if (opened.code != 0) {
        qWarning().noquote() << opened.error;
        setAudioOn(false);
        return opened.code;
    }
    return 0;
}

AudioOpenRequest CLiveLib::openRequest() const
{
    AudioOpenRequest request;
    request.input = m_inputDevice;
    request.output = m_outputDevice;
    request.inputRate = engineRecord.inputSampleRate;
    request.outputRate = engineRecord.outputSampleRate;
    return request;
}

AudioOpenRequest CLiveLib::ndiOpenRequest() const
{
    AudioOpenRequest request = openRequest();
    request.latencyMs = m_audioLatency;
    return request;
}
