// The interval timer thread: sleeps, emits timeout(), ends when its interval becomes 0.
#include "foundation/timerthread.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

constexpr unsigned long kStopWaitMs = 1000;
// How often start() looks again while an ending thread has not returned from run() yet.
constexpr unsigned long kLeavingPollMs = 5;

} // namespace

TimerThread::TimerThread(QObject *parent)
    : QThread(parent)
{ }

TimerThread::~TimerThread()
{
    interval.store(0);
    {
        QMutexLocker sleepLock(&m_sleepMutex);
        m_quit = true;
        m_wake.wakeAll();
    }
    // The loop looks at m_quit after every wake and before every emit, so only a handler that
    // is already running can hold the thread up; it gets the rest of this bound.
    wait(kStopWaitMs);
}

void TimerThread::start(int ms, QThread::Priority prio)
{
    interval.store(ms);
    // From the ending thread itself (a directly connected handler of its last message or of
    // finished()) it cannot be started again: it would have to wait for itself.
    if (QThread::currentThread() == this && m_leaving.load())
        return;
    for (;;) {
        if (!isRunning()) {
            // QThread::start itself waits for a thread that is emitting finished().
            QThread::start(prio);
            return;
        }
        {
            // The loop decides to leave and sets m_leaving under this mutex: if it has not
            // left, it reads the new interval before its next sleep.
            QMutexLocker sleepLock(&m_sleepMutex);
            if (!m_leaving.load())
                return;
        }
        // The loop has left but run() has not returned: QThread::start would do nothing and
        // the timer would stay dead. Wait for the end, then start again.
        wait(kLeavingPollMs);
    }
}

void TimerThread::start(int ms)
{
    start(ms, QThread::NormalPriority);
}

void TimerThread::stop()
{
    // The current sleep runs out; the loop then sees 0 and ends.
    interval.store(0);
}

void TimerThread::run()
{
    QMutexLocker sleepLock(&m_sleepMutex);
    m_leaving.store(false);
    for (;;) {
        // A negative interval, written directly by a user, stops the timer like 0.
        const int ms = interval.load();
        if (ms <= 0 || m_quit)
            break;
        if (m_waiter) {
            // The waiter decides when the next timeout() is due.
            sleepLock.unlock();
            m_waiter(ms);
            sleepLock.relock();
        } else {
            // Only the destructor cuts a sleep short; a spurious wake sleeps on.
            const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
            while (!m_quit && !deadline.hasExpired())
                m_wake.wait(&m_sleepMutex, deadline);
        }
        if (m_quit || interval.load() <= 0)
            break;
        // Handlers run without m_sleepMutex: they may call start() or stop(), and a user may
        // call start() while holding the lock a handler is waiting for.
        sleepLock.unlock();
        emit timeout();
        sleepLock.relock();
    }
    m_leaving.store(true);
    sleepLock.unlock();
    qWarning("TimerThread %s finished", objectName().toLocal8Bit().constData());
}
