#include "mediaengine/recordwritetherad.h"

#include "mediaengine/media_log.h"

#include <QMetaObject>

#include <cerrno>
#include <cstring>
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
        m_blockBack.wait(lock, [this] { return m_queuedBytes < BacklogBytes || !m_spare.empty(); });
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
    bool wasIdle;
    {
        const std::lock_guard<std::mutex> lock(m_queueLock);
        wasIdle = m_queue.empty();
        m_queuedBytes += block.size();
        m_queue.push_back({fd, std::move(block), isStop});
    }
    // One call drains everything queued by then; a queue that was not empty
    // has a call on its way or under way.
    if (wasIdle)
        QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

void RecordWriteTherad::drain()
{
    for (;;) {
        Pending next;
        {
            const std::lock_guard<std::mutex> lock(m_queueLock);
            if (m_queue.empty())
                return;
            next = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= next.block.size();
        }
        if (next.isStop) {
            finish();
            continue;
        }
        writeBlock(next.file, next.block);
        {
            // Kept up to as many as the queue may hold: the capture finds
            // one each time it would otherwise wait or allocate.
            const std::lock_guard<std::mutex> lock(m_queueLock);
            if (next.block.isDetached() && qint64(m_spare.size()) * next.block.size() < BacklogBytes)
                m_spare.push_back(std::move(next.block));
        }
        m_blockBack.notify_one();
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
        qCWarning(lcMedia) << "recording write failed:" << std::strerror(errno);
        m_failed.store(true, std::memory_order_release);
    }
}
