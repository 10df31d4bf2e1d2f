// The receiver's play-out pool: block buffers, decoding into a block, and the play queue.
#include "engine/core/wavbufpool.h"

#include <cstring>

#include "engine/core/rtpreceiver.h"

WavBufPool::WavBufPool()
{
    InitWavBuf();
}

WavBufPool::~WavBufPool() = default;

void WavBufPool::InitWavBuf()
{
    for (int k = 0; k < kBlocks; ++k) {
        WavBuf &b = m_blocks[k];
        b.inUse.store(0, std::memory_order_release);
        b.frames = 0;
        b.channels = 0;
        b.position = 0;
        if (!m_data[k]) {
            m_data[k].reset(new int32_t[kBlockSamples]);
            m_dirty[k] = true;
        }
        // A buffer nobody could write to since it was zeroed is still silent.
        if (m_dirty[k])
            std::memset(m_data[k].get(), 0, sizeof(int32_t) * kBlockSamples);
        m_dirty[k] = false;
        b.data = m_data[k].get();
        m_queue[k] = nullptr;
    }
    m_read = 0;
    m_write = 0;
}

void WavBufPool::LoadUdp(int k, liveudp *receiver)
{
    if (k < 0 || k >= kBlocks || !receiver)
        return;
    WavBuf &b = m_blocks[k];
    b.inUse.store(0, std::memory_order_relaxed);
    b.frames = 0;
    b.position = 0;
    m_dirty[k] = true;
    const int frames = receiver->WavLoadUdp(&b);
    if (frames > 0) {
        b.frames = frames;
        b.inUse.store(1, std::memory_order_release);
    }
}

void WavBufPool::PlayUdp(int k, liveudp *receiver)
{
    LoadUdp(k, receiver);
    PlayWriteUdp(k);
}

void WavBufPool::PlayWriteUdp(int k)
{
    if (k < 0 || k >= kBlocks || m_blocks[k].frames == 0)
        return;
    append(&m_blocks[k]);
}

void WavBufPool::LoadUnprepare(int k)
{
    if (k >= 0 && k < kBlocks)
        m_blocks[k].inUse.store(0, std::memory_order_release);
}

int WavBufPool::GetWavBuf(WavBuf **out)
{
    int n = 0;
    while (m_read != m_write) {
        if (out)
            out[n] = m_queue[m_read];
        ++n;
        m_queue[m_read] = nullptr;
        m_read = (m_read + 1) % kBlocks;
    }
    return n;
}

bool WavBufPool::isLoaded(int k) const
{
    return k >= 0 && k < kBlocks && m_blocks[k].inUse.load(std::memory_order_acquire) != 0;
}

int WavBufPool::loadedCount() const
{
    int n = 0;
    for (int k = 0; k < kBlocks; ++k)
        n += isLoaded(k) ? 1 : 0;
    return n;
}

WavBuf *WavBufPool::block(int k)
{
    if (k < 0 || k >= kBlocks)
        return nullptr;
    m_dirty[k] = true;
    return &m_blocks[k];
}

const WavBuf *WavBufPool::block(int k) const
{
    return k >= 0 && k < kBlocks ? &m_blocks[k] : nullptr;
}

void WavBufPool::append(WavBuf *b)
{
    // A full queue would read as empty; a block queued twice before a fetch is queued once.
    if ((m_write + 1) % kBlocks == m_read)
        return;
    for (int i = m_read; i != m_write; i = (i + 1) % kBlocks)
        if (m_queue[i] == b)
            return;
    m_queue[m_write] = b;
    m_write = (m_write + 1) % kBlocks;
}
