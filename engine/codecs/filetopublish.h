// One sound file with the parts of it to render or play: the item of a render request and of a
// playlist.
#pragma once

#include <cstdint>
#include <vector>

// One part of a sound file, in frames (a frame is one sample of every channel).
struct FilePart
{
    std::int64_t firstWord = 0; // not used by the renderer or the WAVE reader
    std::int64_t start = 0; // first frame
    std::int64_t end = 0; // end frame, exclusive
    std::int64_t lastWord = 0; // not used by the renderer or the WAVE reader
};

// A sound file and its parts. A value type: copies are deep (parts and levels included), so a
// render can own its copy of the caller's list. Frame counts are 64-bit so long files (past
// 2^31 or 2^32 frames, about 12 or 25 hours at 48 kHz) keep exact positions.
struct FileToPublish
{
    char path[256] = {}; // local 8-bit text, NUL-terminated; empty when the path did not fit
    char32_t title[256] = {}; // display title, UCS-4, NUL-terminated
    std::vector<FilePart> parts; // the part count is parts.size()
    // Peak values, one byte per channel per 256 frames (as in a WAVE file's levl chunk); the
    // level byte count is levels.size().
    std::vector<std::uint8_t> levels;
    std::int64_t totalFrames = 0; // length of the file in frames
    std::uint32_t sampleRate = 0; // Hz
    std::uint32_t channels = 0;
};
