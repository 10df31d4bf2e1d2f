// The file player `liveplay`: plays rendered blocks of sound files into the play-out (reader 0)
// and the send path (reader 1), each reader at the engine's audio rate through its own converter.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/codecs/playrecord.h"
#include "engine/codecs/samplerate.h"
#include "engine/core/filepublish.h"
#include "engine/core/wavbufpool.h"

struct initlive;

class liveplay
{
public:
    static constexpr int kReaders = 3; // 0 play-out, 1 send path, 2 kept for the layout, not read
    static constexpr int kActiveReaders = 2;
    static constexpr int kRing = 32;
    static constexpr int kBlockFrames = 16384;

    liveplay();
    ~liveplay();
    liveplay(const liveplay &) = delete;
    liveplay &operator=(const liveplay &) = delete;

    void Init(const initplay &record, const initlive *engine);
    // 1 enough blocks or one was added; with peek 2 + the blocks queued for reader 0; 0 when the
    // render has ended and its closing silence is queued.
    int CheckBuffers(bool peek);
    // frames x channels samples at the audio rate for a reader; nothing while not running or
    // without a block.
    void GetAudio(int *out, int frames, int channels, int reader);
    // frames at the file rate from the reader's blocks (silence where none are left).
    void GetPlayData(int *out, unsigned frames, int channels, int reader);

    void SetRun(bool run);
    bool running() const { return m_run.load(); }
    // The play record with the render's progress.
    initplay *Status();
    // Appends a caller's block (at the block channels, or converted to them) to the readers'
    // rings; the block is marked in use until every reader has passed it.
    void AddBuf(WavBuf *buffer);
    int blockChannels() const { return m_channels; }
    int queued(int reader) const;

private:
    struct Block
    {
        std::vector<int32_t> data;
        int frames = 0;
        int refs = 0; // active readers that still hold it
        WavBuf *origin = nullptr; // a caller's block this one copies (PlayAddBuf)
    };
    struct Reader
    {
        int ring[kRing];
        int read = 0; // ring index of the current block
        int count = 0; // blocks in the ring
        int position = 0; // frames used of the current block
        srcconvinst src;
        std::vector<int32_t> pending; // interleaved input frames for the converter
        int pendingFrames = 0;
        std::vector<int32_t> converted;
    };

    void queue(const int32_t *samples, int frames, WavBuf *origin = nullptr);
    void release(int block);
    void copyFrames(int *out, const int32_t *in, int frames, int channels) const;

    initplay m_record {};
    std::unique_ptr<publish> m_render;
    initpublish m_request {};
    std::vector<Block> m_blocks;
    std::unique_ptr<Reader[]> m_readers;
    mutable std::mutex m_lock; // rings and reference counts (held briefly, never while copying)
    std::atomic<bool> m_run { false };
    int m_endCount = 0;
    int m_channels = 1;
    int m_fileRate = 44100;
    int m_audioRate = 44100;
    std::atomic<int32_t> m_framesPlayed { 0 };
};
