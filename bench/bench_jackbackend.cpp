// What our JACK back end adds to a JACK graph: the frames an impulse needs from a source client
// through our capture and play-out ports (and the entry points between them) to a sink client,
// at 64, 128 and 256 frames per period, and the time spent in our process callback per cycle.
// Starts its own jackd (dummy driver, synchronous mode) for each period.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include "app/controller/audio/jackaudiobackend.h"
#include "tests/app/controller/jackfixture.h"

namespace {

class LoopEntry : public AudioEntryPoints
{
public:
    int audioInputBuffer(int *buff, int size, qint64) override
    {
        std::memcpy(last.data(), buff, size_t(size));
        bytes = size;
        return size;
    }
    int audioOutputBuffer(int *buff, int size) override
    {
        std::memcpy(buff, last.data(), size_t(std::min(size, bytes)));
        return size;
    }
    std::vector<int> last = std::vector<int>(131072);
    int bytes = 0;
};

// Sends an impulse every 20 cycles and notes the frame time at which it left.
struct ImpulseSource
{
    jack_client_t *client = nullptr;
    jack_port_t *port = nullptr;
    unsigned cycle = 0;
    std::atomic<jack_nframes_t> sentAt { 0 };
    static int process(jack_nframes_t n, void *arg)
    {
        auto *self = static_cast<ImpulseSource *>(arg);
        auto *out = static_cast<float *>(jack_port_get_buffer(self->port, n));
        std::fill(out, out + n, 0.0F);
        if (self->cycle++ % 20 == 0) {
            out[0] = 1.0F;
            self->sentAt.store(jack_last_frame_time(self->client));
        }
        return 0;
    }
};

// Notes the frame time at which each impulse arrived.
struct ImpulseSink
{
    jack_client_t *client = nullptr;
    jack_port_t *port = nullptr;
    ImpulseSource *source = nullptr;
    std::atomic<long> total { 0 };
    std::atomic<long> count { 0 };
    static int process(jack_nframes_t n, void *arg)
    {
        auto *self = static_cast<ImpulseSink *>(arg);
        const auto *in = static_cast<const float *>(jack_port_get_buffer(self->port, n));
        for (jack_nframes_t i = 0; i < n; ++i) {
            if (in[i] > 0.5F) {
                const long at = long(jack_last_frame_time(self->client)) + long(i);
                self->total.fetch_add(at - long(self->source->sentAt.load()));
                self->count.fetch_add(1);
            }
        }
        return 0;
    }
};

jack_client_t *openOn(const QString &server, const QString &name)
{
    jack_status_t status {};
    return jack_client_open(name.toUtf8().constData(),
        jack_options_t(JackNoStartServer | JackServerName), &status, server.toUtf8().constData());
}

void BM_JackBackendLoop(benchmark::State &state)
{
    const int frames = int(state.range(0));
    tk::test::JackServer server;
    if (!server.start(48000, frames)) {
        state.SkipWithError(server.errorText().toUtf8().constData());
        return;
    }
    ImpulseSource source;
    ImpulseSink sink;
    sink.source = &source;
    source.client = openOn(server.name(), tk::test::uniqueClientName(QStringLiteral("impulse")));
    sink.client = openOn(server.name(), tk::test::uniqueClientName(QStringLiteral("catcher")));
    if (!source.client || !sink.client) {
        state.SkipWithError("cannot open the probe clients");
        return;
    }
    if (int(jack_get_buffer_size(source.client)) != frames) {
        state.SkipWithError("the client library is still bound to an earlier server");
        return;
    }
    source.port
        = jack_port_register(source.client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    sink.port = jack_port_register(sink.client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(source.client, &ImpulseSource::process, &source);
    jack_set_process_callback(sink.client, &ImpulseSink::process, &sink);
    jack_activate(source.client);
    jack_activate(sink.client);

    LoopEntry entry;
    JackAudioBackend backend(tk::test::uniqueClientName(QStringLiteral("tkbench")), server.name());
    AudioOpenRequest request;
    request.input.name = tk::test::uniqueClientName(QStringLiteral("impulse"));
    request.input.channelMap = { { 0, QStringLiteral("out") } };
    request.output.name = tk::test::uniqueClientName(QStringLiteral("catcher"));
    request.output.channelMap = { { 0, QStringLiteral("in") } };
    if (backend.start(request, &entry).code != 0) {
        state.SkipWithError("the back end did not start");
        return;
    }
    for (auto _ : state) {
        sink.total.store(0);
        sink.count.store(0);
        const quint64 cycles0 = backend.cycles();
        const quint64 busy0 = backend.busyNanoseconds();
        QDeadlineTimer deadline(20000);
        while (sink.count.load() < 50 && !deadline.hasExpired())
            QThread::msleep(10);
        const double cycles = double(backend.cycles() - cycles0);
        state.counters["added_latency_frames"]
            = sink.count.load() ? double(sink.total.load()) / double(sink.count.load()) : -1.0;
        state.counters["callback_ns"]
            = cycles > 0 ? double(backend.busyNanoseconds() - busy0) / cycles : 0.0;
        state.counters["impulses"] = double(sink.count.load());
    }
    backend.stop();
    jack_deactivate(sink.client);
    jack_deactivate(source.client);
    jack_client_close(sink.client);
    jack_client_close(source.client);
}
BENCHMARK(BM_JackBackendLoop)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
