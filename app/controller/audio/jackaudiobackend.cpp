#include "app/controller/audio/jackaudiobackend.h"

#include <QByteArray>
#include <QDebug>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <jack/jack.h>

namespace {

// Samples per direction of the blocks handed to the entry points (frames x channels).
constexpr size_t kBlockSamples = 131072;

inline int floatToSample(float x)
{
    const double v = double(x) * 2147483648.0;
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(v);
}

inline float sampleToFloat(int s)
{
    return float(double(s) / 2147483648.0);
}

QString clientOf(const QString &portName)
{
    return portName.section(QLatin1Char(':'), 0, 0);
}

QString shortOf(const QString &portName)
{
    return portName.section(QLatin1Char(':'), 1);
}

} // namespace

struct JackAudioBackend::Impl
{
    JackAudioBackend *owner = nullptr;
    QByteArray clientName;
    QByteArray serverName;

    jack_client_t *watch = nullptr;
    std::atomic<bool> watchLost { false };
    QString watchName;

    jack_client_t *audio = nullptr;
    std::atomic<bool> audioLost { false };
    QString audioName;
    std::vector<jack_port_t *> inPorts;
    std::vector<jack_port_t *> outPorts;
    std::vector<int> inBlock = std::vector<int>(kBlockSamples);
    std::vector<int> outBlock = std::vector<int>(kBlockSamples);
    AudioEntryPoints *entry = nullptr;
    std::atomic<quint64> cycles { 0 };
    std::atomic<quint64> skipped { 0 };
    std::atomic<quint64> busyNs { 0 };

    jack_client_t *openClient(const QByteArray &name, QString *actualName)
    {
        jack_status_t status {};
        jack_client_t *c = nullptr;
        if (serverName.isEmpty()) {
            c = jack_client_open(name.constData(), JackNoStartServer, &status);
        } else {
            c = jack_client_open(name.constData(),
                jack_options_t(JackNoStartServer | JackServerName), &status,
                serverName.constData());
        }
        if (c && actualName)
            *actualName = QString::fromUtf8(jack_get_client_name(c));
        return c;
    }

    bool ensureWatch()
    {
        if (watch && watchLost.load())
            watch = nullptr; // dropped, as in closeAudio()
        if (watch)
            return true;
        watchLost.store(false);
        watch = openClient(clientName + " watch", &watchName);
        if (!watch)
            return false;
        jack_set_port_registration_callback(watch, &Impl::onPortRegistration, this);
        jack_set_client_registration_callback(watch, &Impl::onClientRegistration, this);
        jack_on_shutdown(watch, &Impl::onWatchShutdown, this);
        if (jack_activate(watch) != 0) {
            jack_client_close(watch);
            watch = nullptr;
            return false;
        }
        return true;
    }

    bool isOwn(const QString &client) const
    {
        return client == watchName || (!audioName.isEmpty() && client == audioName);
    }

    // Port names of a direction: capture devices own output ports, play-out devices input ports.
    QStringList ports(int direction, bool physicalOnly)
    {
        QStringList names;
        if (!ensureWatch())
            return names;
        unsigned long flags = direction == 0 ? JackPortIsOutput : JackPortIsInput;
        if (physicalOnly)
            flags |= JackPortIsPhysical;
        const char **list = jack_get_ports(watch, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
        if (!list)
            return names;
        for (const char **p = list; *p; ++p) {
            const QString name = QString::fromUtf8(*p);
            if (!isOwn(clientOf(name)))
                names << name;
        }
        jack_free(list);
        return names;
    }

    // The device's ports in device channel order; the default device's when the name is not
    // present.
    QStringList devicePorts(int direction, const QString &deviceName)
    {
        if (deviceName != systemDefaultDeviceName()) {
            QStringList found;
            for (const QString &p : ports(direction, false)) {
                if (clientOf(p) == deviceName)
                    found << p;
            }
            if (!found.isEmpty())
                return found;
        }
        return ports(direction, true);
    }

    void closeAudio()
    {
        // A client whose server went away is dropped without a call: the client library cannot
        // close it safely then.
        if (audio && !audioLost.load()) {
            jack_deactivate(audio);
            jack_client_close(audio);
        }
        audio = nullptr;
        inPorts.clear();
        outPorts.clear();
        audioName.clear();
        entry = nullptr;
        audioLost.store(false);
    }

    static void onPortRegistration(jack_port_id_t, int, void *arg)
    {
        emit static_cast<Impl *>(arg)->owner->devicesChanged();
    }
    static void onClientRegistration(const char *, int, void *arg)
    {
        emit static_cast<Impl *>(arg)->owner->devicesChanged();
    }
    static void onWatchShutdown(void *arg)
    {
        auto *self = static_cast<Impl *>(arg);
        self->watchLost.store(true);
        emit self->owner->devicesChanged();
    }
    static void onAudioShutdown(void *arg) { static_cast<Impl *>(arg)->audioLost.store(true); }

    // The real-time path: no locks, no allocation, no logging.
    static int onProcess(jack_nframes_t frames, void *arg)
    {
        auto *self = static_cast<Impl *>(arg);
        const auto begin = std::chrono::steady_clock::now();
        self->process(frames);
        const auto spent = std::chrono::steady_clock::now() - begin;
        self->busyNs.fetch_add(
            quint64(std::chrono::nanoseconds(spent).count()), std::memory_order_relaxed);
        return 0;
    }

    void process(jack_nframes_t frames)
    {
        const size_t n = frames;
        const size_t mIn = inPorts.size();
        const size_t mOut = outPorts.size();
        cycles.fetch_add(1, std::memory_order_relaxed);
        if (n * mIn > kBlockSamples || n * mOut > kBlockSamples) {
            for (jack_port_t *port : outPorts) {
                auto *out = static_cast<float *>(jack_port_get_buffer(port, frames));
                for (size_t j = 0; j < n; ++j)
                    out[j] = 0.0F;
            }
            skipped.fetch_add(1, std::memory_order_relaxed);
            return;
        }

        int *in = inBlock.data();
        for (size_t i = 0; i < mIn; ++i) {
            const auto *src = static_cast<const float *>(jack_port_get_buffer(inPorts[i], frames));
            for (size_t j = 0; j < n; ++j)
                in[j * mIn + i] = floatToSample(src[j]);
        }
        entry->audioInputBuffer(in, int(n * mIn * sizeof(int)), 0);

        int *out = outBlock.data();
        for (size_t k = 0; k < n * mOut; ++k)
            out[k] = 0;
        entry->audioOutputBuffer(out, int(n * mOut * sizeof(int)));
        for (size_t i = 0; i < mOut; ++i) {
            auto *dst = static_cast<float *>(jack_port_get_buffer(outPorts[i], frames));
            for (size_t j = 0; j < n; ++j)
                dst[j] = sampleToFloat(out[j * mOut + i]);
        }
    }
};

JackAudioBackend::JackAudioBackend(
    const QString &clientName, const QString &serverName, QObject *parent)
    : AudioBackend(parent)
    , d(std::make_unique<Impl>())
{
    d->owner = this;
    d->clientName = clientName.toUtf8();
    d->serverName = serverName.toUtf8();
}

JackAudioBackend::~JackAudioBackend()
{
    stop();
    if (d->watch && !d->watchLost.load()) {
        jack_deactivate(d->watch);
        jack_client_close(d->watch);
    }
    d->watch = nullptr;
}

bool JackAudioBackend::isAvailable()
{
    return d->ensureWatch();
}

QString JackAudioBackend::stateText() const
{
    return (d->watch && !d->watchLost.load()) ? QString() : noAudioDeviceText();
}

QList<AudioDeviceInfo> JackAudioBackend::devices(int direction)
{
    QList<AudioDeviceInfo> result;
    const QStringList names = d->ports(direction, false);
    if (!d->watch)
        return result;
    const int rate = int(jack_get_sample_rate(d->watch));
    const int frames = int(jack_get_buffer_size(d->watch));
    for (const QString &p : names) {
        const QString client = clientOf(p);
        auto it = std::find_if(result.begin(), result.end(),
            [&](const AudioDeviceInfo &info) { return info.name == client; });
        if (it == result.end()) {
            AudioDeviceInfo info;
            info.name = client;
            info.sampleRate = rate;
            info.bufferFrames = frames;
            result << info;
            it = result.end() - 1;
        }
        it->channels << shortOf(p);
    }
    return result;
}

AudioDeviceInfo JackAudioBackend::defaultDevice(int direction)
{
    AudioDeviceInfo info;
    const QStringList names = d->ports(direction, true);
    if (!d->watch || names.isEmpty())
        return info;
    info.name = clientOf(names.first());
    info.sampleRate = int(jack_get_sample_rate(d->watch));
    info.bufferFrames = int(jack_get_buffer_size(d->watch));
    for (const QString &p : names)
        info.channels << shortOf(p);
    return info;
}

AudioOpenResult JackAudioBackend::start(const AudioOpenRequest &request, AudioEntryPoints *entry)
{
    AudioOpenResult result;
    if (d->audio && !d->audioLost.load()) {
        result.code = 0;
        result.inputRate = result.outputRate = int(jack_get_sample_rate(d->audio));
        result.bufferFrames = int(jack_get_buffer_size(d->audio));
        return result;
    }
    d->closeAudio();
    if (!entry) {
        result.error = QStringLiteral("no audio entry points");
        return result;
    }
    if (!isAvailable()) {
        result.error = noAudioDeviceText();
        return result;
    }
    const QStringList capturePorts = d->devicePorts(0, request.input.name);
    const QStringList playoutPorts = d->devicePorts(1, request.output.name);

    d->audio = d->openClient(d->clientName, &d->audioName);
    if (!d->audio) {
        result.error = noAudioDeviceText();
        return result;
    }
    QList<TeskAudioChannel> outMap = request.output.channelMap;
    if (outMap.isEmpty())
        outMap = { { 0, QString() } };
    for (int i = 0; i < request.input.channelMap.size(); ++i) {
        jack_port_t *p = jack_port_register(d->audio, QByteArray("in_" + QByteArray::number(i + 1)),
            JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (!p)
            break;
        d->inPorts.push_back(p);
    }
    for (int i = 0; i < outMap.size(); ++i) {
        jack_port_t *p
            = jack_port_register(d->audio, QByteArray("out_" + QByteArray::number(i + 1)),
                JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (!p)
            break;
        d->outPorts.push_back(p);
    }
    if (d->inPorts.size() != size_t(request.input.channelMap.size())
        || d->outPorts.size() != size_t(outMap.size())) {
        d->closeAudio();
        result.error = QStringLiteral("Unable to create the audio ports.");
        qWarning().noquote() << result.error;
        return result;
    }
    d->entry = entry;
    d->cycles.store(0);
    d->skipped.store(0);
    d->busyNs.store(0);
    jack_set_process_callback(d->audio, &Impl::onProcess, d.get());
    jack_on_shutdown(d->audio, &Impl::onAudioShutdown, d.get());
    if (jack_activate(d->audio) != 0) {
        d->closeAudio();
        result.error = QStringLiteral("Unable to start the audio client.");
        qWarning().noquote() << result.error;
        return result;
    }
    // Channels the device does not have stay unconnected: silent in both directions.
    for (size_t i = 0; i < d->inPorts.size(); ++i) {
        const int k = request.input.channelMap.at(int(i)).deviceChannel;
        if (k >= 0 && k < capturePorts.size())
            jack_connect(
                d->audio, capturePorts.at(k).toUtf8().constData(), jack_port_name(d->inPorts[i]));
    }
    for (size_t i = 0; i < d->outPorts.size(); ++i) {
        const int k = outMap.at(int(i)).deviceChannel;
        if (k >= 0 && k < playoutPorts.size())
            jack_connect(
                d->audio, jack_port_name(d->outPorts[i]), playoutPorts.at(k).toUtf8().constData());
    }
    result.code = 0;
    result.inputRate = result.outputRate = int(jack_get_sample_rate(d->audio));
    result.bufferFrames = int(jack_get_buffer_size(d->audio));
    if (request.inputRate != result.inputRate || request.outputRate != result.outputRate)
        qInfo().noquote() << "samplerate will be" << result.inputRate;
    qInfo().noquote() << "buffer size set at:" << result.bufferFrames;
    return result;
}

void JackAudioBackend::stop()
{
    d->closeAudio();
}

bool JackAudioBackend::isRunning() const
{
    return d->audio && !d->audioLost.load();
}

QStringList JackAudioBackend::capturePortNames() const
{
    QStringList names;
    for (jack_port_t *p : d->inPorts)
        names << QString::fromUtf8(jack_port_name(p));
    return names;
}

QStringList JackAudioBackend::playoutPortNames() const
{
    QStringList names;
    for (jack_port_t *p : d->outPorts)
        names << QString::fromUtf8(jack_port_name(p));
    return names;
}

quint64 JackAudioBackend::cycles() const
{
    return d->cycles.load();
}

quint64 JackAudioBackend::skippedCycles() const
{
    return d->skipped.load();
}

quint64 JackAudioBackend::busyNanoseconds() const
{
    return d->busyNs.load();
}
