// A thread that emits timeout() at a fixed interval, independent of any event loop.
#pragma once

#include <QRecursiveMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

// Connect timeout() with Qt::DirectConnection: the handler then runs on the timer's thread at
// the priority given to start(). The period is the interval plus the handlers' run time;
// missed cycles are not made up. When the interval becomes 0 the thread ends after its current
// sleep and QThread::finished() fires.
class TimerThread : public QThread
{
    Q_OBJECT

public:
    explicit TimerThread(QObject *parent = nullptr);
    // No timeout() after this begins; returns within about 1000 ms even mid-sleep.
    ~TimerThread() override;

    // Milliseconds; 0 means stopped. Other threads may write it directly while the timer runs:
    // the loop reads it afresh for every sleep.
    std::atomic<int> interval { 0 };
    // Never taken by the timer itself: offered to users, who take it in their timeout()
    // handler and wherever code must not run at the same time as the handler.
    QRecursiveMutex lock;

    // Set before start(); empty (the default): the loop sleeps the interval. Otherwise the loop
    // waits through it instead: it gets the interval and returns once its user has work for
    // timeout() or its own longest wait is over, which must stay short (the destructor waits
    // about 1000 ms at most). It runs on the timer's thread without the timer's locks.
    void setWaiter(std::function<void(int ms)> waiter) { m_waiter = std::move(waiter); }

signals:
    void timeout();

public slots:
    // Sets the interval and starts the thread; while running, only the interval changes.
    void start(int ms, QThread::Priority prio);
    void start(int ms);
    // Sets the interval to 0: no further timeout(), the thread ends after its current sleep.
    void stop();

protected:
    void run() override;

private:
    QMutex m_sleepMutex;
    QWaitCondition m_wake;
    bool m_quit = false;
    std::function<void(int ms)> m_waiter;
    // Set by the loop once it has left for good; start() then waits for the end and restarts.
    std::atomic<bool> m_leaving { false };
};
