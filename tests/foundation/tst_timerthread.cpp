// Tests of the interval timer thread: ticking, changing and stopping, finishing, destruction.
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>

#include "foundation/timerthread.h"

namespace {

QMutex g_messagesMutex;
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    QMutexLocker locker(&g_messagesMutex);
    g_messages.append(msg);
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
    void cleanup() { qInstallMessageHandler(nullptr); }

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
        std::atomic<int> ticks { 0 };
        connect(
            &timer, &TimerThread::timeout, &timer, [&] { ++ticks; }, Qt::DirectConnection);
        QSignalSpy finished(&timer, &QThread::finished);
        timer.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.load() >= 1, 5000);
        const int before = ticks.load();
        timer.stop();
        QVERIFY(finished.wait(5000));
        QCOMPARE(ticks.load(), before);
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
