// A stand-in NDI runtime for the tests: two sources on a host "FAKEHOST" (one plays a 1 kHz tone,
// one never sends), a sender paced by the audio clock that keeps what it is sent, and controls
// the tests reach with dlsym.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "app/controller/ndi/ndiruntime.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::atomic<int> g_frameSamples { 480 };
std::atomic<long> g_sentSamples { 0 };
std::atomic<int> g_senders { 0 };
std::atomic<int> g_receivers { 0 };
std::atomic<int> g_lastSentFirst { 0 };
std::atomic<bool> g_endSendThread { false };
std::mutex g_mutex;
std::string g_metadata;
std::string g_senderName;

const ndirt::Source g_sources[2]
    = { { "FAKEHOST (Tone)", "127.0.0.1:5961" }, { "FAKEHOST (Silent)", "127.0.0.1:5962" } };

struct Sender
{
    bool clockAudio = false;
    clock_type::time_point next = clock_type::now();
};

struct Receiver
{
    std::string source;
    double phase = 0;
    int64_t timecode = 0;
    clock_type::time_point next = clock_type::now();
};

bool initialize()
{
    return std::getenv("FAKENDI_REFUSE") == nullptr;
}

void *findCreate(const ndirt::FindSettings *)
{
    static int finder;
    return &finder;
}

void findDestroy(void *) { }

bool findWait(void *, uint32_t timeoutMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(timeoutMs, 10)));
    return true;
}

const ndirt::Source *findSources(void *, uint32_t *count)
{
    *count = 2;
    return g_sources;
}

void *sendCreate(const ndirt::SendSettings *settings)
{
    auto *s = new Sender;
    s->clockAudio = settings->clockAudio;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_senderName = settings->name ? settings->name : "";
    ++g_senders;
    return s;
}

void sendDestroy(void *sender)
{
    delete static_cast<Sender *>(sender);
    --g_senders;
}

void sendMetadata(void *, const ndirt::MetadataFrame *m)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_metadata = m->data ? m->data : "";
}

void sendAudio(void *sender, const ndirt::AudioFrameInt32 *f)
{
    auto *s = static_cast<Sender *>(sender);
    // A runtime that ends the thread it is called on, as a failing one may.
    if (g_endSendThread.exchange(false))
        pthread_exit(nullptr);
    // Reads every sample, so a frame larger than its buffer shows under the address sanitizer.
    long sum = 0;
    for (long i = 0; i < long(f->samples) * f->channels; ++i)
        sum += f->data[i] != 0;
    (void)sum;
    if (f->samples > 0)
        g_lastSentFirst.store(f->data[0]);
    g_sentSamples += f->samples;
    if (s->clockAudio && f->sampleRate > 0) {
        s->next += std::chrono::microseconds(int64_t(f->samples) * 1000000 / f->sampleRate);
        std::this_thread::sleep_until(s->next);
    }
}

void *recvCreate(const ndirt::RecvSettings *settings)
{
    auto *r = new Receiver;
    r->source = settings->source.name ? settings->source.name : "";
    ++g_receivers;
    return r;
}

void recvDestroy(void *receiver)
{
    delete static_cast<Receiver *>(receiver);
    --g_receivers;
}

int recvCapture(
    void *receiver, void *, ndirt::AudioFrame *audio, ndirt::MetadataFrame *, uint32_t timeoutMs)
{
    auto *r = static_cast<Receiver *>(receiver);
    if (r->source != g_sources[0].name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return ndirt::FrameNone;
    }
    const int n = g_frameSamples.load();
    audio->sampleRate = 48000;
    audio->channels = 2;
    audio->samples = n;
    audio->channelStrideBytes = n * int(sizeof(float));
    audio->data = new float[size_t(n) * 2];
    for (int j = 0; j < n; ++j) {
        audio->data[j] = float(0.5 * std::sin(r->phase));
        audio->data[n + j] = 0.25F;
        r->phase = std::fmod(r->phase + 2 * M_PI * 1000.0 / 48000.0, 2 * M_PI);
    }
    r->timecode += int64_t(n) * 10000000 / 48000;
    audio->timecode = r->timecode + 1;
    r->next += std::chrono::microseconds(int64_t(n) * 1000000 / 48000);
    std::this_thread::sleep_until(r->next);
    return ndirt::FrameAudio;
}

void recvFree(void *, const ndirt::AudioFrame *audio)
{
    delete[] audio->data;
}

void toInt32(const ndirt::AudioFrame *from, ndirt::AudioFrameInt32 *to)
{
    to->sampleRate = from->sampleRate;
    to->channels = from->channels;
    to->samples = from->samples;
    to->timecode = from->timecode;
    const int stride = from->channelStrideBytes / int(sizeof(float));
    for (int j = 0; j < from->samples; ++j) {
        for (int c = 0; c < from->channels; ++c)
            to->data[j * from->channels + c]
                = int32_t(std::lrint(double(from->data[c * stride + j]) * 2147483647.0));
    }
}

const ndirt::Table g_table
    = { &initialize, &findCreate, &findDestroy, &findWait, &findSources, &sendCreate, &sendDestroy,
          &sendMetadata, &sendAudio, &recvCreate, &recvDestroy, &recvCapture, &recvFree, &toInt32 };

} // namespace

extern "C" {
__attribute__((visibility("default"))) const ndirt::Table *NDIlib_v4_load()
{
    return &g_table;
}
__attribute__((visibility("default"))) void fakendi_set_frame_samples(int n)
{
    g_frameSamples.store(n);
}
// The next send ends the sending thread.
__attribute__((visibility("default"))) void fakendi_end_send_thread()
{
    g_endSendThread.store(true);
}
__attribute__((visibility("default"))) long fakendi_sent_samples()
{
    return g_sentSamples.load();
}
__attribute__((visibility("default"))) int fakendi_last_sent_first()
{
    return g_lastSentFirst.load();
}
__attribute__((visibility("default"))) int fakendi_senders()
{
    return g_senders.load();
}
__attribute__((visibility("default"))) int fakendi_receivers()
{
    return g_receivers.load();
}
__attribute__((visibility("default"))) const char *fakendi_metadata()
{
    static std::string copy;
    std::lock_guard<std::mutex> lock(g_mutex);
    copy = g_metadata;
    return copy.c_str();
}
}
