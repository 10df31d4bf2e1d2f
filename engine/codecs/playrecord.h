// The play/record request `initplay`: what the file player plays and the format the recorder
// writes.
#pragma once

#include <cstdint>

struct FileToPublish;

// Passed by value (the player keeps a copy that is also its status record). Frames are sample
// frames (one sample of every channel). The recorder reads only the first three fields.
struct initplay
{
    // The recorder's channel count (1 to 8); the player does not read it.
    int32_t channels = 0;
    // Hz: for the player the rate of the first file to play, for the recorder the file's rate.
    int32_t sampleRate = 0;
    // Bits per sample of a recording (16 or 24); the player does not read it (0).
    int32_t bits = 0;
    int32_t fileCount = 0;
    // The files to play, fileCount records owned by the caller.
    FileToPublish *files = nullptr;
    // Status: index of the file being played.
    int32_t playIndex = 0;
    // -1 plays every file from the first, else only this file.
    int32_t fileIndex = 0;
    // Milliseconds; below 0 means no start position.
    int32_t startMs = 0;
    // Status: position within the current part and its length, in frames.
    int32_t partPosition = 0;
    int32_t partLength = 0;
    // Status: frames played so far.
    int32_t framesPlayed = 0;
    int32_t framesToPlay = 0;
    uint8_t reserved[12] = {};
};

static_assert(sizeof(void *) != 8 || sizeof(initplay) == 64, "initplay is 64 bytes");
