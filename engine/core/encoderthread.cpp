#include "engine/core/encoderthread.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"
#include "engine/core/livemic.h"

Threads::Threads()
{
    for (auto &slot : m_slots)
        slot.reset(new int32_t[kSlotSamples]());
    sem_init(&m_wake, 0, 0);
}

Threads::~Threads()
{
    stop();
    sem_destroy(&m_wake);
}

bool Threads::init(livemic *sender, const initlive *record)
{
    m_sender.store(sender, std::memory_order_release);
    m_read.store(m_write.load(std::memory_order_acquire), std::memory_order_release);
    m_pollMs = 5;
    const int codec = record ? record->codec : Codec::NoEncoding;
    switch (codec) {
    case Codec::Xldc:
    case Codec::Xldc24:
    case Codec::Xldc24Surr:
    case Codec::XldcS:
    case Codec::KeepAlive:
        m_pollMs = 1;
        stop();
        return false;
    case Codec::L16:
    case Codec::L16Surr:
    case Codec::L24:
    case Codec::L24Surr:
        m_pollMs = 1;
        break;
    default:
        break;
    }
    m_sender.store(sender, std::memory_order_release);
    return start();
}

bool Threads::start()
{
    if (m_alive.load(std::memory_order_acquire)) {
        m_running.store(true, std::memory_order_release);
        wake(); // frames may be waiting for a sender
        return true;
    }
    return createThread();
}

bool Threads::createThread()
{
    if (m_joinable) {
        // A thread that ended on its own: collect it before starting the next.
        pthread_join(m_thread, nullptr);
        m_joinable = false;
    }
    m_running.store(true, std::memory_order_release);
    m_alive.store(true, std::memory_order_release);
    if (pthread_create(&m_thread, nullptr, &Threads::threadsfunc, this) != 0) {
        m_alive.store(false, std::memory_order_release);
        m_running.store(false, std::memory_order_release);
        return false;
    }
    m_joinable = true;
    return true;
}

void Threads::stop()
{
    m_sender.store(nullptr, std::memory_order_release);
    m_running.store(false, std::memory_order_release);
    wake();
    // Join rather than wait a bounded time: the sender is rebuilt right after this returns, so
    // the thread must be gone, not merely asked to go.
    if (m_joinable) {
        pthread_join(m_thread, nullptr);
        m_joinable = false;
    }
    m_alive.store(false, std::memory_order_release);
    m_read.store(m_write.load(std::memory_order_acquire), std::memory_order_release);
}

bool Threads::push(const int32_t *samples, int count)
{
    if (!m_running.load(std::memory_order_acquire) || count < 0 || count > kSlotSamples) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const int w = m_write.load(std::memory_order_relaxed);
    const int next = (w + 1) % kSlots;
    if (next == m_read.load(std::memory_order_acquire)) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    std::memcpy(m_slots[w].get(), samples, sizeof(int32_t) * static_cast<size_t>(count));
    m_counts[w] = count;
    m_write.store(next, std::memory_order_release);
    wake();
    return true;
}

void Threads::wake()
{
    // sem_post does not block and makes a system call only when the thread is waiting.
    int value = 0;
    if (sem_getvalue(&m_wake, &value) == 0 && value > 0)
        return; // a wake-up is already pending
    sem_post(&m_wake);
}

void Threads::waitForWork()
{
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_nsec += static_cast<long>(m_pollMs) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += deadline.tv_nsec / 1000000000L;
        deadline.tv_nsec %= 1000000000L;
    }
    while (sem_clockwait(&m_wake, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR) { }
    m_wakeups.fetch_add(1, std::memory_order_relaxed);
}

int Threads::waiting() const
{
    return (m_write.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire)
               + kSlots)
        % kSlots;
}

void *Threads::threadsfunc(void *self)
{
    static_cast<Threads *>(self)->run();
    return nullptr;
}

void Threads::run()
{
    // The running flag was set by createThread before the thread began: setting it here could
    // undo a stop that came first.
    while (m_running.load(std::memory_order_acquire)) {
        // A queued frame wakes the thread at once, so the hand-over is the coding time; the
        // polling period stays the longest wait. Frames that wait for a sender are looked at
        // again once per period, without spinning on them.
        const bool empty
            = m_read.load(std::memory_order_relaxed) == m_write.load(std::memory_order_acquire);
        if (empty || !m_sender.load(std::memory_order_acquire))
            waitForWork();
        int r = m_read.load(std::memory_order_relaxed);
        while (r != m_write.load(std::memory_order_acquire)) {
            livemic *sender = m_sender.load(std::memory_order_acquire);
            if (!sender || !m_running.load(std::memory_order_acquire))
                break;
            sender->ReceiveAudio(m_slots[r].get());
            r = (r + 1) % kSlots;
            m_read.store(r, std::memory_order_release);
        }
    }
    m_alive.store(false, std::memory_order_release);
}
