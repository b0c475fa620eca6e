#pragma once

// Runs one long-lived worker object in a thread of its own and ends it
// cleanly: stop() leaves the thread's event loop, joins the thread and
// deletes the worker inside it, so its timers and sockets are torn down in
// the thread that made them. Every worker that lives on queued signals and
// timers goes through this (the write port, the control core, the mount
// watcher, the level worker, the recording's file writer), so no thread
// outlives its owner ("QThread: Destroyed while thread is still running"
// cannot happen).
//
// Threads that block in a loop of their own instead of an event loop cannot
// be such a worker: an event loop would never run while they wait. Each is a
// QThread with its own run(), and its owner's stop (also its destructor)
// wakes the wait and joins it:
//   - the reader (CDownReadPort) waits on every port with epoll; stop()
//     wakes it through an eventfd;
//   - the message hub (CMsgHandle) waits on the read queue; stop() sets a
//     flag its bounded wait sees;
//   - the capture thread (TQRecordData) blocks in ALSA reads; finish()
//     wakes it and ends the run after the current block;
//   - the media engine (SoundCardCtl) runs one play or record job at a time
//     with blocking ALSA I/O; finish() ends the job and joins it and its
//     file writer's WorkerThread;
//   - the analyser's plan measurement (FFTRealWrapper) is one std::thread
//     that ends by itself and is joined before the plan is used or in the
//     destructor.
// The start-up bridge stops them at exit in an order that lets nothing reach
// a worker that is gone (CBridge::stopWorkers).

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
