// Our declarations of the NDI runtime's entry table, as this program uses it. The runtime is
// loaded at run time; nothing of it is linked.
#pragma once

#include <cstdint>

namespace ndirt {

struct Source
{
    const char *name = nullptr;
    const char *url = nullptr;
};

struct FindSettings
{
    bool showLocalSources = true;
    const char *groups = nullptr;
    const char *extraIps = nullptr;
};

struct SendSettings
{
    const char *name = nullptr;
    const char *groups = nullptr;
    bool clockVideo = false;
    bool clockAudio = false;
};

struct RecvSettings
{
    Source source;
    int colorFormat = 1;
    int bandwidth = 100;
    bool allowVideoFields = true;
    const char *name = nullptr;
};

// Largest signed 64-bit value: the runtime fills in the time code itself.
constexpr int64_t kSynthesizeTimecode = INT64_MAX;

// Interleaved 32-bit integer audio; data belongs to whoever filled the frame.
struct AudioFrameInt32
{
    int sampleRate = 48000;
    int channels = 2;
    int samples = 0; // per channel
    int64_t timecode = kSynthesizeTimecode;
    int referenceLevel = 0;
    int32_t *data = nullptr;
};

// A captured frame as the runtime hands it out (its own buffer, planar float).
struct AudioFrame
{
    int sampleRate = 48000;
    int channels = 2;
    int samples = 0;
    int64_t timecode = kSynthesizeTimecode;
    float *data = nullptr;
    int channelStrideBytes = 0;
    const char *metadata = nullptr;
    int64_t timestamp = 0;
};

struct MetadataFrame
{
    int length = 0;
    int64_t timecode = kSynthesizeTimecode;
    char *data = nullptr;
};

enum FrameType { FrameNone = 0, FrameVideo = 1, FrameAudio = 2, FrameMetadata = 3, FrameError = 4 };

struct Table
{
    bool (*initialize)();
    void *(*findCreate)(const FindSettings *settings);
    void (*findDestroy)(void *finder);
    bool (*findWaitForSources)(void *finder, uint32_t timeoutMs);
    const Source *(*findGetCurrentSources)(void *finder, uint32_t *count);
    void *(*sendCreate)(const SendSettings *settings);
    void (*sendDestroy)(void *sender);
    void (*sendAddConnectionMetadata)(void *sender, const MetadataFrame *metadata);
    void (*sendAudioInt32)(void *sender, const AudioFrameInt32 *frame);
    void *(*recvCreate)(const RecvSettings *settings);
    void (*recvDestroy)(void *receiver);
    int (*recvCapture)(void *receiver, void *video, AudioFrame *audio, MetadataFrame *metadata,
        uint32_t timeoutMs);
    void (*recvFreeAudio)(void *receiver, const AudioFrame *audio);
    // Writes samples x channels values into to->data.
    void (*audioToInt32)(const AudioFrame *from, AudioFrameInt32 *to);
};

// The one exported symbol, "NDIlib_v4_load".
using LoadFunction = const Table *(*)();

} // namespace ndirt
