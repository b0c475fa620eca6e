#pragma once

// Runs one long-lived worker object in a thread of its own and ends it
// cleanly: stop() leaves the thread's event loop, joins the thread and
// deletes the worker inside it, so its timers and sockets are torn down in
// the thread that made them. Every worker of the console goes through this,
// so no thread outlives its owner ("QThread: Destroyed while thread is still
// running" cannot happen).

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

class WorkerThread {
public:
    explicit WorkerThread(const QString& name);
    ~WorkerThread();                                // stop()

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Moves worker (which must have no parent) into the thread, starts the
    // thread and then runs onStarted there, if given: the place to create
    // the worker's timers. The thread takes ownership of the worker.
    void start(QObject* worker, std::function<void()> onStarted = {});

    // Leaves the event loop, waits for the thread and deletes the worker.
    // Safe to call more than once and when start() was never called.
    void stop();

    bool isRunning() const { return m_thread.isRunning(); }
    QThread* thread() { return &m_thread; }
    QObject* worker() const { return m_worker; }

private:
    QThread m_thread;
    QObject* m_worker = nullptr;
};
