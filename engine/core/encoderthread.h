// The encoder thread `Threads`: an 8-slot ring of whole encoder frames filled by the capture
// thread and drained by one POSIX thread that encodes them through the sender.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <pthread.h>
#include <semaphore.h>

class livemic;
struct initlive;

class Threads
{
public:
    static constexpr int kSlots = 8;
    static constexpr int kSlotSamples = 16384;

    Threads();
    ~Threads();
    Threads(const Threads &) = delete;
    Threads &operator=(const Threads &) = delete;

    // Sets up the ring for the record's codec: true when frames go through the thread (started
    // here), false when the codec encodes inline on the capture thread (the thread is stopped).
    bool init(livemic *sender, const initlive *record);
    bool start();
    // Clears the sender and the running flag, joins the thread and empties the ring.
    void stop();
    // Capture side: queues one frame of count samples; false when dropped (not running, ring
    // full, or too large for a slot).
    bool push(const int32_t *samples, int count);

    bool running() const { return m_running.load(std::memory_order_acquire); }
    bool alive() const { return m_alive.load(std::memory_order_acquire); }
    int pollMs() const { return m_pollMs; }
    // Frames waiting in the ring.
    int waiting() const;
    // Frames dropped because the ring was full or the thread was not running.
    uint64_t dropped() const { return m_dropped.load(std::memory_order_relaxed); }
    // Times the thread has woken from a wait (for tests and benchmarks).
    uint64_t wakeups() const { return m_wakeups.load(std::memory_order_relaxed); }

    static int thread_join() { return 0; }
    static void thread_set_priority() { }

private:
    static void *threadsfunc(void *self);
    void run();
    // Waits until a frame is pushed or the thread is told to stop; when bounded, at most the
    // polling period.
    void waitForWork();
    void wake();
    bool createThread();

    std::unique_ptr<int32_t[]> m_slots[kSlots];
    int m_counts[kSlots] = {};
    std::atomic<int> m_read { 0 };
    std::atomic<int> m_write { 0 };
    std::atomic<livemic *> m_sender { nullptr };
    int m_pollMs = 5;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_alive { false };
    bool m_joinable = false;
    pthread_t m_thread {};
    // Posted by the capture side after each frame, by start() and by stop(): the thread sleeps
    // on it, so a frame is encoded as soon as it is queued. The polling period bounds the wait
    // only while frames wait for a sender.
    sem_t m_wake {};
    std::atomic<uint64_t> m_dropped { 0 };
    std::atomic<uint64_t> m_wakeups { 0 };
};
