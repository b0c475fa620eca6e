#pragma once

// The file writer of a recording: takes the captured blocks in the order the
// capture loop hands them over and writes each to the recording in its own
// thread, so the capture never waits for the disk. It runs as the worker of a
// WorkerThread, which the engine owns.
//
// A recording: readyRecord(), then write() for each block, then write() with
// the stop marker. isRecording() turns false once the marker has been
// handled, after every block before it; waitUntilStopped() waits for that.
// A block that cannot be written whole (a full or removed disk) marks the
// recording failed; the blocks after it are dropped and the capture loop,
// which polls hasFailed(), ends it.

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

class RecordWriteTherad : public QObject {
    Q_OBJECT
public:
    explicit RecordWriteTherad(QObject* parent = nullptr);

    // Engine thread: a new recording begins.
    void readyRecord();
    // True from readyRecord() until the stop marker has been handled.
    bool isRecording() const { return !m_finished.load(std::memory_order_acquire); }
    // True when a block of the current recording could not be written.
    bool hasFailed() const { return m_failed.load(std::memory_order_acquire); }
    // Engine thread: returns once the stop marker has been handled.
    void waitUntilStopped();

    // Queues onWriteData(fd, block, isStop) into the writer's thread.
    void write(FILE* fd, const QByteArray& block, bool isStop);

public slots:
    void onWriteData(FILE* fd, QByteArray Data, bool isStop = false);

private:
    // Written by the writer's thread (and by readyRecord() while no recording
    // is under way), read by the engine thread; release/acquire, so that the
    // file's state is the writer's when the engine takes the file back.
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_failed{false};
    // The finished flag turns true under this lock, so a waiter cannot miss it.
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
};
