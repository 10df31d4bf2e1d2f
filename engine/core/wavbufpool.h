// Blocks of decoded audio (`WavBuf`) and the receiver's pool of them (`WavBufPool`): 128 blocks
// with their own sample buffers and the queue of blocks waiting to be played.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// One block of audio handed to a consumer: 32-bit samples, full scale at 2^31, interleaved.
struct WavBuf
{
    // 1 while a consumer holds the block; the consumer sets 0 when done (any thread).
    std::atomic<int32_t> inUse { 0 };
    int32_t *data = nullptr;
    int32_t channels = 0;
    int32_t frames = 0;
    int32_t position = 0;
};

class liveudp;

// The play-out pool of the receiver. The receiver decodes into blocks and queues them under its
// store lock; the play-out thread takes the queue (GetWavBuf, under the same lock) and releases a
// block by storing 0 in its inUse word, without the lock. A block is decoded into again only once
// that word reads 0.
class WavBufPool
{
public:
    static constexpr int kBlocks = 128;
    static constexpr int kBlockSamples = 32768; // per block, frames x channels

    WavBufPool();
    ~WavBufPool();
    WavBufPool(const WavBufPool &) = delete;
    WavBufPool &operator=(const WavBufPool &) = delete;

    // Every block free and empty with its buffer allocated and zeroed; the queue emptied. Only
    // buffers that may have been written since they were last zeroed are cleared again: those
    // decoded into (LoadUdp) or handed out for writing (the non-const block()).
    void InitWavBuf();
    // Decodes the receiver's next packet into block k (not queued). The block is in use when it
    // received frames. k outside 0..127 or a null receiver: nothing.
    void LoadUdp(int k, liveudp *receiver);
    // As LoadUdp, then queues the block when it holds frames.
    void PlayUdp(int k, liveudp *receiver);
    // Queues block k when it holds frames.
    void PlayWriteUdp(int k);
    // Marks block k free.
    void LoadUnprepare(int k);
    // Moves the queued block pointers into out (room for kBlocks) and returns how many.
    int GetWavBuf(WavBuf **out);

    // Whether block k holds audio not yet released by its consumer.
    bool isLoaded(int k) const;
    int loadedCount() const;
    // Block k for filling (its buffer is cleared at the next InitWavBuf); null outside 0..127.
    // Write into a buffer only through LoadUdp or a pointer taken from here since the last
    // InitWavBuf; consumers of the queue only read.
    WavBuf *block(int k);
    // Block k to look at; null outside 0..127.
    const WavBuf *block(int k) const;
    int queued() const { return (m_write - m_read + kBlocks) % kBlocks; }

private:
    void append(WavBuf *b);

    WavBuf m_blocks[kBlocks];
    std::unique_ptr<int32_t[]> m_data[kBlocks];
    // The buffer may hold samples: it was decoded into or handed out since it was last zeroed.
    bool m_dirty[kBlocks] = {};
    WavBuf *m_queue[kBlocks] = {};
    int m_read = 0;
    int m_write = 0;
};
