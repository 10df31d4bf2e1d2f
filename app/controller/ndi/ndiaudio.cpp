#include "app/controller/ndi/ndiaudio.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

#include "app/controller/ndi/ndibase.h"

int ndiBytesPerSample(int formatCode)
{
    switch (formatCode) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
    case 4:
        return 4;
    default:
        return 0;
    }
}

int ndiFailureCode(const QString &errorText)
{
    if (errorText.isEmpty())
        return 1;
    if (errorText.contains(QStringLiteral("input")))
        return 5;
    if (errorText.contains(QStringLiteral("output")))
        return 6;
    return 1;
}

// --- render thread

NDIaudioRenderThread::NDIaudioRenderThread(
    NDIbase *base, const NdiAudioFormat *format, int periodMs, AudioEntryPoints *entry)
    : m_base(base)
    , m_entry(entry)
{
    if (!base || !format || format->sampleRate == 0 || !entry)
        return;
    m_format = *format;
    m_periodFrames = periodMs * m_format.sampleRate / 1000;
    const int bytes = m_periodFrames * ndiBytesPerSample(m_format.formatCode) * m_format.channels;
    m_buffer.assign(size_t(std::max(bytes, 0) / 4), 0);
    m_base->StartSend(5);
    // Without a sender nothing would pace the loop.
    if ((m_base->sendStarted() & 4) && m_base->hasSender()) {
        m_running.store(true);
        start(QThread::TimeCriticalPriority);
    } else {
        m_error = QStringLiteral("NDIaudioRenderThread::startThread: Unable to start NDI output.");
    }
}

NDIaudioRenderThread::~NDIaudioRenderThread()
{
    stopThread();
}

QString NDIaudioRenderThread::errorText() const
{
    if (m_error.isEmpty() && m_underrun.load())
        return tr("NDIaudioRenderThread::run: Render Buffer handling UnderrunError");
    return m_error;
}

void NDIaudioRenderThread::run()
{
    const int bps = ndiBytesPerSample(m_format.formatCode);
    const int channels = m_format.channels;
    if (m_format.sampleRate == 0 || bps == 0 || channels == 0)
        return;
    const int request = int(m_buffer.size() * sizeof(int));
    const int frameBytes = bps * channels;
    while (m_running.load()) {
        const int got
            = std::clamp(m_entry->audioOutputBuffer(m_buffer.data(), request), 0, request);
        if (got < request) {
            // A short block is padded with silence: the sender's clock then still paces the
            // loop, and the receivers hear a gap rather than a stream that runs fast.
            std::memset(reinterpret_cast<char *>(m_buffer.data()) + got, 0, size_t(request - got));
            m_underrun.store(true);
        }
        m_base->sendAudio(
            channels, request / frameBytes, m_buffer.data(), 0, unsigned(m_format.sampleRate));
    }
    m_underrun.store(false);
}

void NDIaudioRenderThread::stopThread()
{
    m_running.store(false);
    if (isRunning() && !wait(2000)) {
        qWarning().noquote() << "NDIaudioRenderThread::stopThread: Forced to stop thread";
        terminate();
        wait();
    }
    if (m_base)
        m_base->StopSend(5);
}

// --- capture thread

NDIaudioCaptureThread::NDIaudioCaptureThread(NDIbase *base, NdiAudioFormat *format, int sourceIndex,
    AudioEntryPoints *entry, std::atomic<bool> *inputMissing)
    : m_base(base)
    , m_format(format)
    , m_entry(entry)
    , m_missing(inputMissing)
{
    if (!base || !format || !entry || !inputMissing)
        return;
    m_base->StartReceive(sourceIndex);
    if (m_base->receiveStarted()) {
        m_running.store(true);
        start(QThread::TimeCriticalPriority);
    } else {
        m_error = QStringLiteral("NDIaudioCaptureThread::startThread: Unable to start NDI input.");
    }
}

NDIaudioCaptureThread::~NDIaudioCaptureThread()
{
    stopThread();
}

QString NDIaudioCaptureThread::errorText() const
{
    if (m_error.isEmpty() && m_underrun.load())
        return QStringLiteral("NDIaudioCaptureThread::run: Capture Buffer handling UnderrunError");
    return m_error;
}

void NDIaudioCaptureThread::setMissing(bool missing)
{
    if (missing != m_missing->load()) {
        qWarning().noquote() << (missing ? "Audio input Missing Data"
                                         : "Audio input Data restored");
    }
    m_missing->store(missing);
}

void NDIaudioCaptureThread::run()
{
    QElapsedTimer timer;
    timer.start();
    while (m_running.load()) {
        int channels = 0;
        int rate = 0;
        int *data = nullptr;
        qint64 timecode = 0;
        const int samples = m_base->receiveAudio(&channels, &data, &timecode, &rate);
        if (samples > 0) {
            if (rate != m_format->sampleRate || channels != m_format->channels) {
                m_format->channels = channels;
                m_format->sampleRate = rate;
                if (formatChanged)
                    formatChanged(rate, channels);
            }
            const int size = samples * ndiBytesPerSample(m_format->formatCode) * channels;
            if (m_entry->audioInputBuffer(data, size, timecode / 10) >= size) {
                setMissing(timecode == 0);
                timer.restart();
            } else {
                m_underrun.store(true);
                setMissing(true);
            }
        } else if (timer.elapsed() >= 1000) {
            setMissing(true);
        }
    }
    if (m_missing->load()) {
        qWarning().noquote() << "Audio input Data restored";
        m_missing->store(false);
    }
    m_underrun.store(false);
}

void NDIaudioCaptureThread::stopThread()
{
    m_running.store(false);
    if (isRunning() && !wait(2000)) {
        qWarning().noquote() << "NDIaudioCaptureThread::stopThread: Forced to stop thread";
        terminate();
        wait();
    }
    if (m_base)
        m_base->StopReceive();
}

// --- back end

NDIaudio::NDIaudio(NDIbase *base, AudioEntryPoints *entry, QObject *parent)
    : QObject(parent)
    , m_base(base)
    , m_entry(entry)
{ }

NDIaudio::~NDIaudio()
{
    StopAudio();
}

void NDIaudio::enumDeviceInfo()
{
    if (!m_base) {
        m_error = QStringLiteral("No ndiBase");
        return;
    }
    m_inputs.clear();
    const int n = m_base->findSources(0);
    for (int i = 0; i < n; ++i)
        m_inputs.append({ m_base->sourceName(i), i });
    if (m_inputs.isEmpty())
        m_error = QStringLiteral("No NDI sources");
    m_outputs.clear();
    m_outputs.append({ m_base->NDI_name(QString::fromUtf8(m_base->senderName())), 0 });
}

bool NDIaudio::Init(const QString &input, const QString &output, int latency)
{
    qInfo().noquote() << "Init NDI";
    qInfo().noquote() << input;
    qInfo().noquote() << output;
    m_period = latency >= 2 ? latency : 10;
    m_error.clear();
    enumDeviceInfo();
    m_selectedInput = -1;
    m_selectedOutput = -1;
    inputFormat.sampleSize = 32;
    inputFormat.formatCode = 3;
    const QString full = m_base ? m_base->NDI_name(input) : input;
    for (int i = 0; i < m_inputs.size(); ++i) {
        if (m_inputs.at(i).name == full) {
            m_selectedInput = i;
            break;
        }
    }
    if (m_selectedInput < 0) {
        m_error
            = QStringLiteral("NDIaudio::initCaptureDevice: Unable to find input device: ") + full;
        return false;
    }
    outputFormat.sampleSize = 32;
    outputFormat.formatCode = 3;
    if (m_outputs.isEmpty()) {
        m_error = QStringLiteral("NDIaudio::initRenderDevice: Unable to find output device");
        return false;
    }
    m_selectedOutput = 0;
    return true;
}

bool NDIaudio::StartAudio()
{
    if (!m_error.isEmpty())
        return false;
    startThread();
    return m_error.isEmpty();
}

void NDIaudio::StopAudio()
{
    qInfo().noquote() << "StopAudio";
    stopThread();
}

void NDIaudio::startThread()
{
    if (m_selectedInput < 0)
        return;
    if (m_capture || m_render)
        stopThread();
    m_render = new NDIaudioRenderThread(m_base, &outputFormat, m_period, m_entry);
    connect(m_render, &QThread::finished, this, &NDIaudio::threadFinished);
    m_capture = new NDIaudioCaptureThread(
        m_base, &inputFormat, m_inputs.at(m_selectedInput).index, m_entry, &m_inputMissing);
    m_capture->formatChanged = inputFormatChanged;
    connect(m_capture, &QThread::finished, this, &NDIaudio::threadFinished);
    // Only a thread that could not start stops both: a short first block of a thread that runs
    // is an underrun, not a failure to start.
    if (!m_render->startError().isEmpty() || !m_capture->startError().isEmpty()) {
        const QString text = m_capture->startError() + m_render->startError();
        stopThread();
        m_error = text;
    }
}

void NDIaudio::stopThread()
{
    m_error.clear();
    if (m_capture) {
        disconnect(m_capture, &QThread::finished, this, &NDIaudio::threadFinished);
        m_capture->stopThread();
        m_error = m_capture->errorText();
        delete m_capture;
        m_capture = nullptr;
    }
    if (m_render) {
        disconnect(m_render, &QThread::finished, this, &NDIaudio::threadFinished);
        m_render->stopThread();
        m_error += m_render->errorText();
        delete m_render;
        m_render = nullptr;
    }
}

void NDIaudio::threadFinished()
{
    emit finishedThread();
}

QList<TeskAudioDevice> NDIaudio::availableDevices(int direction, const QString &name) const
{
    QList<TeskAudioDevice> result;
    for (const SourceEntry &e : (direction == 1 ? m_outputs : m_inputs)) {
        if (!name.isEmpty() && e.name != name)
            continue;
        TeskAudioDevice d(true);
        d.name = e.name;
        result << d;
    }
    return result;
}
