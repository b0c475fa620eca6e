#include "mediaengine/recordwritetherad.h"

#include "mediaengine/mediaengine_log.h"

#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <utility>

RecordWriteTherad::RecordWriteTherad(QObject* parent) : QObject(parent) {}

void RecordWriteTherad::readyRecord()
{
    m_failed.store(false, std::memory_order_release);
    m_finished.store(false, std::memory_order_release);
}

void RecordWriteTherad::waitUntilStopped()
{
    std::unique_lock<std::mutex> lock(m_stopLock);
    m_stopped.wait(lock, [this] { return !isRecording(); });
}

QByteArray RecordWriteTherad::takeBlock(int bytes)
{
    {
        std::unique_lock<std::mutex> lock(m_queueLock);
        if (m_queuedBytes >= BacklogBytes && m_spare.empty()) {
            // Whatever is queued must be on its way before waiting for it.
            // The wait is marked first: the writer may be through the whole
            // queue before this thread has the lock back.
            m_captureWaiting = true;
            if (takeWake()) {
                lock.unlock();
                wake();
                lock.lock();
            }
            m_blockBack.wait(lock, [this] { return !m_captureWaiting; });
        }
        while (!m_spare.empty()) {
            QByteArray block = std::move(m_spare.back());
            m_spare.pop_back();
            if (block.capacity() >= bytes) {
                block.resize(bytes);
                return block;
            }
        }
    }
    return QByteArray(bytes, Qt::Uninitialized);
}

void RecordWriteTherad::write(FILE* fd, QByteArray block, bool isStop)
{
    bool mustWake;
    {
        const std::lock_guard<std::mutex> lock(m_queueLock);
        m_queuedBytes += block.size();
        m_queue.push_back({fd, std::move(block), isStop});
        mustWake = takeWake();
    }
    if (mustWake)
        wake();
}

bool RecordWriteTherad::takeWake()
{
    // A drain under way or on its way takes whatever is queued before it
    // ends.
    if (m_draining || m_queue.empty())
        return false;
    m_draining = true;
    return true;
}

void RecordWriteTherad::wake()
{
    QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

void RecordWriteTherad::drain()
{
    QByteArray written;
    for (;;) {
        Pending next;
        bool taken = false;
        bool resumeCapture = false;
        {
            const std::lock_guard<std::mutex> lock(m_queueLock);
            // Kept up to as many as the queue may hold: the capture finds
            // one each time it would otherwise wait or allocate.
            if (!written.isNull() && written.isDetached()
                && qint64(m_spare.size()) * written.size() < BacklogBytes)
                m_spare.push_back(std::move(written));
            if (m_queue.empty()) {
                m_draining = false;
            } else {
                next = std::move(m_queue.front());
                m_queue.pop_front();
                m_queuedBytes -= next.block.size();
                taken = true;
            }
            // A waiting capture goes on once a batch is written, or when
            // nothing is left to write.
            if (m_captureWaiting && (!taken || m_queuedBytes <= BacklogBytes - WakeBytes)) {
                m_captureWaiting = false;
                resumeCapture = true;
            }
        }
        if (resumeCapture)
            m_blockBack.notify_one();
        if (!taken)
            return;
        if (next.isStop) {
            m_writebackFile = nullptr;
            m_unsyncedBytes = 0;
            finish();
            continue;
        }
        writeBlock(next.file, next.block);
        written = std::move(next.block);
    }
}

void RecordWriteTherad::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_stopLock);
        m_finished.store(true, std::memory_order_release);
    }
    m_stopped.notify_all();
}

void RecordWriteTherad::writeBlock(FILE* fd, const QByteArray& block)
{
    if (m_failed.load(std::memory_order_relaxed) || block.isEmpty())
        return;
    if (std::fwrite(block.constData(), 1, size_t(block.size()), fd) != size_t(block.size())) {
        qCWarning(lcMediaEngine) << "recording write failed:" << std::strerror(errno);
        m_failed.store(true, std::memory_order_release);
        return;
    }
    startWriteback(fd, block.size());
}

void RecordWriteTherad::startWriteback(FILE* fd, int bytes)
{
    if (fd != m_writebackFile) {
        m_writebackFile = fd;
        m_unsyncedBytes = 0;
    }
    m_unsyncedBytes += bytes;
    if (m_unsyncedBytes < WritebackBytes)
        return;
    m_unsyncedBytes = 0;
    // Only starts the writing: it waits for nothing. What fails here fails
    // the recording's own sync at its end, where it is checked.
    ::sync_file_range(fileno(fd), 0, 0, SYNC_FILE_RANGE_WRITE);
}
