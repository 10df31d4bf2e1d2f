// Tests of the interval timer thread: ticking, changing and stopping, finishing, destruction.
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>

#include "foundation/timerthread.h"

namespace {

QMutex g_messagesMutex;
QStringList g_messages;
// When above 0, a finish message keeps its thread that long: the loop has left, but run() has
// not returned.
std::atomic<int> g_holdFinishMs { 0 };

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    {
        QMutexLocker locker(&g_messagesMutex);
        g_messages.append(msg);
    }
    if (msg.endsWith(QLatin1String(" finished")) && g_holdFinishMs.load() > 0)
        QThread::msleep(static_cast<unsigned long>(g_holdFinishMs.load()));
}

int finishMessages(const QString &name)
{
    QMutexLocker locker(&g_messagesMutex);
    return int(g_messages.count(QStringLiteral("TimerThread %1 finished").arg(name)));
}

} // namespace

class TstTimerThread : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QMutexLocker locker(&g_messagesMutex);
        g_messages.clear();
        qInstallMessageHandler(recordMessage);
    }
    void cleanup()
    {
        g_holdFinishMs = 0;
        qInstallMessageHandler(nullptr);
    }

    void ticksOnItsOwnThread()
    {
        TimerThread timer;
        std::atomic<int> ticks { 0 };
        std::atomic<QThread *> where { nullptr };
        connect(
            &timer, &TimerThread::timeout, &timer,
            [&] {
                where = QThread::currentThread();
                ++ticks;
            },
            Qt::DirectConnection);
        QElapsedTimer clock;
        clock.start();
        timer.start(10, QThread::HighPriority);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 10, 10000);
        // Ten ticks cannot come sooner than ten intervals.
        QVERIFY(clock.elapsed() >= 95);
        QCOMPARE(where.load(), static_cast<QThread *>(&timer));
        QVERIFY(where.load() != QThread::currentThread());
        QCOMPARE(timer.priority(), QThread::HighPriority);
    }

    void newIntervalTakesEffectWithoutRestart()
    {
        TimerThread timer;
        std::atomic<int> ticks { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer, [&] { ++ticks; }, Qt::DirectConnection);
        QSignalSpy started(&timer, &QThread::started);
        timer.start(200);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        timer.start(5);
        QCOMPARE(timer.interval.load(), 5);
        // At 200 ms, twenty ticks would take four seconds; at 5 ms they come within the wait.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 20, 3500);
        QCOMPARE(started.count(), 1);
    }

    void stopDuringASleepEndsWithoutAnotherTick()
    {
        TimerThread timer;
        timer.setObjectName(QStringLiteral("recordTimer"));
        QElapsedTimer clock;
        clock.start();
        std::atomic<int> ticks { 0 };
        std::atomic<qint64> lastTickMs { 0 };
        std::atomic<qint64> finishedMs { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer,
            [&] {
                lastTickMs = clock.elapsed();
                ++ticks;
            },
            Qt::DirectConnection);
        connect(
            &timer, &QThread::finished, &timer, [&] { finishedMs = clock.elapsed(); },
            Qt::DirectConnection);
        QSignalSpy finished(&timer, &QThread::finished);
        timer.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 1, 5000);
        const int before = ticks.load();
        timer.stop();
        QVERIFY(finished.wait(5000));
        QCOMPARE(ticks.load(), before);
        // stop() lets the sleep that follows the last tick run out.
        QVERIFY2(finishedMs.load() - lastTickMs.load() >= 99,
            qPrintable(QStringLiteral("finished %1 ms after the last tick")
                           .arg(finishedMs.load() - lastTickMs.load())));
        QCOMPARE(finishMessages(QStringLiteral("recordTimer")), 1);
        QVERIFY(!timer.isRunning());
    }

    void restartBeforeTheSleepEndsGoesOn()
    {
        TimerThread timer;
        timer.setObjectName(QStringLiteral("playTimer"));
        std::atomic<int> ticks { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer, [&] { ++ticks; }, Qt::DirectConnection);
        QSignalSpy finished(&timer, &QThread::finished);
        timer.start(300);
        QTest::qWait(50);
        timer.stop();
        timer.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 3, 5000);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(finishMessages(QStringLiteral("playTimer")), 0);
        QVERIFY(timer.isRunning());
    }

    void periodIsTheIntervalPlusTheHandler_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<int>("handlerMs");
        QTest::newRow("quick handler") << 10 << 0;
        QTest::newRow("slow handler") << 10 << 15;
        QTest::newRow("handler longer than the interval") << 5 << 20;
    }
    void periodIsTheIntervalPlusTheHandler()
    {
        // Missed cycles are not made up: after a slow handler the next sleep is a whole one.
        QFETCH(int, intervalMs);
        QFETCH(int, handlerMs);
        TimerThread timer;
        QElapsedTimer clock;
        clock.start();
        QMutex stampsMutex;
        QList<qint64> stamps;
        connect(
            &timer, &TimerThread::timeout, &timer,
            [&] {
                {
                    QMutexLocker locker(&stampsMutex);
                    stamps.append(clock.nsecsElapsed());
                }
                QThread::msleep(static_cast<unsigned long>(handlerMs));
            },
            Qt::DirectConnection);
        timer.start(intervalMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QMutexLocker locker(&stampsMutex);
                return stamps.size() >= 6;
            }(),
            10000);
        timer.stop();
        QVERIFY(timer.wait(5000));
        const qint64 minimumNs = qint64(intervalMs + handlerMs) * 1000000 - 500000;
        for (int i = 1; i < stamps.size(); ++i)
            QVERIFY2(stamps[i] - stamps[i - 1] >= minimumNs,
                qPrintable(QStringLiteral("tick %1 came %2 us after the one before")
                               .arg(i)
                               .arg((stamps[i] - stamps[i - 1]) / 1000)));
    }

    void longerIntervalAppliesFromTheNextSleep()
    {
        TimerThread timer;
        QElapsedTimer clock;
        clock.start();
        QMutex stampsMutex;
        QList<qint64> stamps;
        connect(
            &timer, &TimerThread::timeout, &timer,
            [&] {
                QMutexLocker locker(&stampsMutex);
                stamps.append(clock.elapsed());
            },
            Qt::DirectConnection);
        std::atomic<int> starts { 0 };
        connect(
            &timer, &QThread::started, &timer, [&] { ++starts; }, Qt::DirectConnection);
        const auto tickCount = [&] {
            QMutexLocker locker(&stampsMutex);
            return int(stamps.size());
        };
        timer.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(tickCount() >= 3, 5000);
        timer.start(200);
        // The sleep under way when the interval changed may still be a short one.
        const int changedAt = tickCount() + 1;
        QTRY_VERIFY_WITH_TIMEOUT(tickCount() >= changedAt + 3, 10000);
        timer.stop();
        QVERIFY(timer.wait(5000));
        QCOMPARE(starts.load(), 1);
        for (int i = changedAt; i < stamps.size(); ++i)
            QVERIFY2(stamps[i] - stamps[i - 1] >= 199,
                qPrintable(QStringLiteral("tick %1 came %2 ms after the one before")
                               .arg(i)
                               .arg(stamps[i] - stamps[i - 1])));
    }

    void startWithZeroEndsAtOnce()
    {
        TimerThread timer;
        timer.setObjectName(QStringLiteral("zero"));
        std::atomic<int> ticks { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer, [&] { ++ticks; }, Qt::DirectConnection);
        QSignalSpy finished(&timer, &QThread::finished);
        timer.start(0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(ticks.load(), 0);
        QCOMPARE(finishMessages(QStringLiteral("zero")), 1);
    }

    void startAfterFinishingRunsAgain()
    {
        TimerThread timer;
        std::atomic<int> ticks { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer, [&] { ++ticks; }, Qt::DirectConnection);
        QSignalSpy finished(&timer, &QThread::finished);
        timer.start(0);
        // Straight after start(0) the thread may still be on its way out: the new start must
        // not be lost on it.
        timer.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 3, 5000);
        QVERIFY(timer.isRunning());
        timer.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!timer.isRunning(), 5000);
        timer.start(10);
        const int before = ticks.load();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= before + 3, 5000);
    }

    void startWhileTheLoopIsLeavingStartsAgain()
    {
        // The loop has seen the interval at 0 and left, but its thread is still writing the
        // finish message: start() must not be lost on it.
        TimerThread timer;
        timer.setObjectName(QStringLiteral("leavingTimer"));
        std::atomic<int> ticks { 0 };
        std::atomic<int> starts { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer, [&] { ++ticks; }, Qt::DirectConnection);
        connect(
            &timer, &QThread::started, &timer, [&] { ++starts; }, Qt::DirectConnection);
        g_holdFinishMs = 300;
        timer.start(0);
        QTRY_COMPARE_WITH_TIMEOUT(finishMessages(QStringLiteral("leavingTimer")), 1, 5000);
        g_holdFinishMs = 0;
        timer.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 3, 5000);
        QCOMPARE(starts.load(), 2);
        timer.stop();
        QVERIFY(timer.wait(5000));
    }

    void startWhileHoldingTheUsersLock()
    {
        // The handler waits for the lock that the caller of start() holds: start() must not
        // wait for the handler in turn. A fault here shows as a hang, ended by the test time-out.
        TimerThread timer;
        std::atomic<int> ticks { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer,
            [&] {
                QMutexLocker locker(&timer.lock);
                ++ticks;
            },
            Qt::DirectConnection);
        timer.start(1);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 1, 5000);
        {
            QMutexLocker locker(&timer.lock);
            QTest::qWait(20); // a handler is now waiting for the lock
            timer.start(2);
            timer.stop();
            timer.start(3);
        }
        const int before = ticks.load();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= before + 3, 5000);
    }

    void destructionWinsOverALateIntervalWrite()
    {
        // A user writing the interval while the destructor runs cannot send the thread back
        // to sleep: the destructor would give up after its bound with the thread still alive.
        std::atomic<int> ticks { 0 };
        std::atomic<bool> inHandler { false };
        auto *timer = new TimerThread;
        connect(
            timer, &TimerThread::timeout, timer,
            [&, timer] {
                ++ticks;
                inHandler = true;
                QThread::msleep(200);
                timer->interval = 60000;
            },
            Qt::DirectConnection);
        timer->start(5);
        QTRY_VERIFY_WITH_TIMEOUT(inHandler.load(), 5000);
        QElapsedTimer clock;
        clock.start();
        delete timer;
        // Proves the thread did not go into the 60 s sleep; not a measure of speed.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(ticks.load(), 1);
    }

    void destructionCutsALongSleepShort()
    {
        auto *timer = new TimerThread;
        std::atomic<int> ticks { 0 };
        connect(
            timer, &TimerThread::timeout, timer, [&] { ++ticks; }, Qt::DirectConnection);
        timer->start(60000);
        QTRY_VERIFY_WITH_TIMEOUT(timer->isRunning(), 5000);
        QElapsedTimer clock;
        clock.start();
        delete timer;
        // Proves the destructor did not sit out the 60 s sleep; not a measure of its speed.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(ticks.load(), 0);
    }

    void noTickOnceDestructionBegins()
    {
        // A handler that is slow keeps the thread busy while the destructor starts; after the
        // handler returns, no further timeout() may come.
        std::atomic<int> ticks { 0 };
        std::atomic<bool> destroying { false };
        std::atomic<int> lateTicks { 0 };
        {
            TimerThread timer;
            connect(
                &timer, &TimerThread::timeout, &timer,
                [&] {
                    if (destroying.load())
                        ++lateTicks;
                    ++ticks;
                },
                Qt::DirectConnection);
            timer.start(1);
            QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 5, 5000);
            destroying = true;
        }
        // The destructor ran to its end: at most the tick already in progress counted late.
        QVERIFY(lateTicks.load() <= 1);
        const int after = ticks.load();
        QTest::qWait(30);
        QCOMPARE(ticks.load(), after);
    }

    void waiterDecidesWhenTheNextTickComes()
    {
        // With an hour's interval only the waiter can bring a tick: each release of its
        // semaphore gives exactly one, and it is told the interval each time.
        TimerThread timer;
        timer.setObjectName(QStringLiteral("workerPending"));
        QSemaphore work;
        std::atomic<int> toldMs { 0 };
        std::atomic<int> ticks { 0 };
        timer.setWaiter([&](int ms) {
            toldMs = ms;
            (void)work.tryAcquire(1, 10000);
        });
        connect(
            &timer, &TimerThread::timeout, &timer, [&] { ++ticks; }, Qt::DirectConnection);
        QSignalSpy finished(&timer, &QThread::finished);
        timer.start(3600000);
        QTRY_COMPARE_WITH_TIMEOUT(toldMs.load(), 3600000, 5000);
        QCOMPARE(ticks.load(), 0);
        work.release();
        QTRY_COMPARE_WITH_TIMEOUT(ticks.load(), 1, 5000);
        work.release();
        QTRY_COMPARE_WITH_TIMEOUT(ticks.load(), 2, 5000);
        // Stopped while waiting: the wait ends, no further tick, the thread finishes.
        timer.stop();
        work.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QCOMPARE(ticks.load(), 2);
        QCOMPARE(finishMessages(QStringLiteral("workerPending")), 1);
    }

    void lockIsOfferedToUsers()
    {
        TimerThread timer;
        std::atomic<int> inside { 0 };
        std::atomic<bool> overlapped { false };
        std::atomic<int> ticks { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer,
            [&] {
                QMutexLocker locker(&timer.lock);
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                QThread::usleep(200);
                inside.fetch_sub(1);
                ++ticks;
            },
            Qt::DirectConnection);
        timer.start(1);
        for (int i = 0; i < 200; ++i) {
            QMutexLocker locker(&timer.lock);
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            inside.fetch_sub(1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 5, 5000);
        QVERIFY(!overlapped.load());
    }
};

QTEST_GUILESS_MAIN(TstTimerThread)
#include "tst_timerthread.moc"
