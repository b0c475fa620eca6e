/*
 * Owns one QThread and the single worker moved into it; start() hands the worker over and queues
 * an optional start-up call, and stop(), also run by the destructor, deletes the worker inside its
 * thread before quitting and joining.
 */
#include "core/worker_thread.h"

#include "core/core_log.h"

#include <QMetaObject>

WorkerThread::WorkerThread(const QString& name)
{
    m_thread.setObjectName(name);
}

WorkerThread::~WorkerThread()
{
    stop();
}

void WorkerThread::start(QObject* worker, std::function<void()> onStarted)
{
    Q_ASSERT(worker && !worker->parent());
    Q_ASSERT(!m_worker);
    m_worker = worker;
    worker->moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
    if (onStarted)
        QMetaObject::invokeMethod(worker, std::move(onStarted), Qt::QueuedConnection);
}

void WorkerThread::stop()
{
    if (!m_worker) {
        if (m_thread.isRunning()) {
            m_thread.quit();
            m_thread.wait();
        }
        return;
    }
    QObject* worker = m_worker;
    // Cleared first, so a second stop() finds no worker and only joins.
    m_worker = nullptr;
    if (m_thread.isRunning()) {
        // Delete the worker in its own thread (waiting until it is gone),
        // then end the loop and join.
        Q_ASSERT(QThread::currentThread() != &m_thread);
        // The blocking call waits while the worker is deleted in its own thread; made from that
        // thread, it would deadlock.
        QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        qCDebug(lcCore) << "worker thread" << m_thread.objectName() << "stopped";
    } else {
        delete worker;
    }
}
