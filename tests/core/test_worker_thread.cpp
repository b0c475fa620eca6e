// A worker object runs in its own thread, and stopping it joins the thread and
// deletes the worker there, whether stop() is called or the owner just goes.

#include "core/worker_thread.h"

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QPointer>
#include <QTimer>
#include <QTest>

namespace {

// Notes the thread it dies in, so a test can tell where it was deleted.
class Worker : public QObject {
public:
    explicit Worker(QAtomicPointer<QThread>* diedIn) : m_diedIn(diedIn) {}
    ~Worker() override { m_diedIn->storeRelease(QThread::currentThread()); }

private:
    QAtomicPointer<QThread>* m_diedIn;
};

} // namespace

class WorkerThreadTest : public QObject {
    Q_OBJECT
private slots:
    void startRunsTheWorkerAndItsSetUpInTheThread();
    void stopJoinsAndDeletesTheWorkerInItsThread();
    void stopTwiceOrWithoutStartIsHarmless();
    void goingOutOfScopeWhileRunningStopsCleanly();
};

void WorkerThreadTest::startRunsTheWorkerAndItsSetUpInTheThread()
{
    QAtomicPointer<QThread> diedIn;
    QAtomicPointer<QThread> setUpIn;
    QAtomicInt ticks;
    WorkerThread thread(QStringLiteral("worker"));
    auto* worker = new Worker(&diedIn);
    thread.start(worker, [&] {
        setUpIn.storeRelease(QThread::currentThread());
        // A timer made here belongs to the worker's thread and ticks there.
        auto* timer = new QTimer(worker);
        QObject::connect(timer, &QTimer::timeout, [&ticks] { ticks.ref(); });
        timer->start(1);
    });

    QVERIFY(thread.isRunning());
    QCOMPARE(worker->thread(), thread.thread());
    QTRY_COMPARE_WITH_TIMEOUT(setUpIn.loadAcquire(), thread.thread(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.loadAcquire() >= 3, 30000);
}

void WorkerThreadTest::stopJoinsAndDeletesTheWorkerInItsThread()
{
    QAtomicPointer<QThread> diedIn;
    WorkerThread thread(QStringLiteral("worker"));
    QPointer<QObject> worker = new Worker(&diedIn);
    thread.start(worker);
    QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), 30000);

    thread.stop();

    // No waiting: stop() returns only once the thread has ended.
    QVERIFY(!thread.isRunning());
    QVERIFY(thread.thread()->isFinished());
    QVERIFY(worker.isNull());
    QCOMPARE(thread.worker(), nullptr);
    QCOMPARE(diedIn.loadAcquire(), thread.thread());
}

void WorkerThreadTest::stopTwiceOrWithoutStartIsHarmless()
{
    WorkerThread never(QStringLiteral("never started"));
    never.stop();
    QVERIFY(!never.isRunning());

    QAtomicPointer<QThread> diedIn;
    WorkerThread twice(QStringLiteral("stopped twice"));
    twice.start(new Worker(&diedIn));
    twice.stop();
    twice.stop();
    QVERIFY(!twice.isRunning());
    QCOMPARE(diedIn.loadAcquire(), twice.thread());
}

void WorkerThreadTest::goingOutOfScopeWhileRunningStopsCleanly()
{
    // Destroying a running QThread aborts the program with "QThread:
    // Destroyed while thread is still running"; getting past the scope shows
    // the owner stopped and joined it.
    QAtomicPointer<QThread> diedIn;
    const QThread* ran = nullptr;
    {
        WorkerThread thread(QStringLiteral("scoped"));
        thread.start(new Worker(&diedIn));
        QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), 30000);
        ran = thread.thread();
    }
    QCOMPARE(diedIn.loadAcquire(), ran);
    QVERIFY(diedIn.loadAcquire() != QThread::currentThread());
}

QTEST_GUILESS_MAIN(WorkerThreadTest)
#include "test_worker_thread.moc"
