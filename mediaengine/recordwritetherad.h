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
//
// Blocks go round: a block written is kept for takeBlock(), so the capture
// reads into memory already mapped and warm instead of a new allocation each
// period. The capture runs ahead of the disk by BacklogBytes of audio at
// most (seconds of it at any channel count, on top of what the device
// buffers); past that, takeBlock() waits for the writer to hand a block
// back. A source faster than the disk (a file) then goes at the disk's pace
// instead of piling up in memory; a disk stalling longer than that costs
// the frames the device cannot hold, as an overrun does.
//
// The writer's thread is woken when a block comes while it is idle; blocks
// that come while it writes are taken by the same wake. A capture waiting
// at the bound goes on once WakeBytes have gone to the disk, not at each
// block handed back: one wake of each thread per batch.
//
// The writer starts the disk on what it has written every WritebackBytes,
// so the disk works while the capture runs, the recording's final sync
// finds little left to do, and the page cache holds little of a recording
// that is not on the disk yet.

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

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

    static constexpr int BacklogBytes = 4 << 20;
    static constexpr int WakeBytes = 512 << 10;
    static constexpr int WritebackBytes = 2 << 20;

    // Engine thread: a block of `bytes` bytes to capture into, not shared
    // with anything: one the writer is done with, or a new one. When
    // BacklogBytes of blocks are queued and none has come back, waits until
    // WakeBytes of them are written (or all, when fewer are left).
    QByteArray takeBlock(int bytes);
    // Queues the block (or, with isStop, the stop marker) for the writer's
    // thread. The caller gives the block up: passed by value, it is moved in.
    void write(FILE* fd, QByteArray block, bool isStop);

private:
    struct Pending {
        FILE* file = nullptr;
        QByteArray block;
        bool isStop = false;
    };

    // Engine thread, under m_queueLock: whether the writer must be woken for
    // what is queued; marks the wake as under way when it must.
    bool takeWake();
    // Engine thread: wakes the writer's thread.
    void wake();
    // Writer thread: handles what is queued, in order, until nothing is.
    void drain();
    void writeBlock(FILE* fd, const QByteArray& block);
    // Writer thread: starts the disk on what is written of `fd` once
    // WritebackBytes more have been written.
    void startWriteback(FILE* fd, int bytes);
    void finish();

    // Written by the writer's thread (and by readyRecord() while no recording
    // is under way), read by the engine thread; release/acquire, so that the
    // file's state is the writer's when the engine takes the file back.
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_failed{false};
    // The finished flag turns true under this lock, so a waiter cannot miss it.
    std::mutex m_stopLock;
    std::condition_variable m_stopped;

    // The blocks and markers not yet handled (engine thread in, writer's
    // thread out), and the blocks written that wait to be taken again
    // (writer's thread in, engine thread out); both under m_queueLock.
    // m_blockBack is signalled when the writer has handed back enough blocks
    // for a waiting capture.
    // m_queuedBytes is what m_queue's blocks hold. m_draining is true from a
    // wake until the writer finds the queue empty: blocks queued meanwhile
    // need no wake of their own.
    std::mutex m_queueLock;
    std::condition_variable m_blockBack;
    std::deque<Pending> m_queue;
    qint64 m_queuedBytes = 0;
    std::vector<QByteArray> m_spare;
    bool m_draining = false;
    // True while takeBlock() waits for blocks to come back.
    bool m_captureWaiting = false;

    // The writer's thread only: the file written and the bytes written to
    // it since the disk was last started on it.
    FILE* m_writebackFile = nullptr;
    qint64 m_unsyncedBytes = 0;
};
