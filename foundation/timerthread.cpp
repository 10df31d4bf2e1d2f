// The interval timer thread: sleeps, emits timeout(), ends when its interval becomes 0.
#include "foundation/timerthread.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {

constexpr unsigned long kStopWaitMs = 1000;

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
    wait(kStopWaitMs);
}

void TimerThread::start(int ms, QThread::Priority prio)
{
    interval.store(ms);
    // A loop that has already seen the interval at 0 ends without looking again: wait for it,
    // or the new start would be lost on a thread that is about to finish.
    if (isRunning() && m_leaving.load())
        wait();
    if (!isRunning()) {
        m_leaving.store(false);
        QThread::start(prio);
    }
}

void TimerThread::start(int ms)
{
    start(ms, QThread::NormalPriority);
}

void TimerThread::stop()
{
    interval.store(0);
}

void TimerThread::run()
{
    for (;;) {
        const int ms = interval.load();
        if (ms <= 0)
            break;
        {
            // Only the destructor cuts a sleep short; a spurious wake sleeps on.
            QMutexLocker sleepLock(&m_sleepMutex);
            const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
            while (!m_quit && !deadline.hasExpired())
                m_wake.wait(&m_sleepMutex, deadline);
            if (m_quit)
                break;
        }
        if (interval.load() <= 0)
            break;
        emit timeout();
    }
    m_leaving.store(true);
    qWarning("TimerThread %s finished", objectName().toLocal8Bit().constData());
}
