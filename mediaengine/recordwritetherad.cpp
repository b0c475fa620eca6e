#include "mediaengine/recordwritetherad.h"

#include "core/metatypes.h"
#include "mediaengine/media_log.h"

#include <QMetaObject>

#include <cerrno>
#include <cstring>

RecordWriteTherad::RecordWriteTherad(QObject* parent) : QObject(parent)
{
    // The queued call names its argument types; "FILE*" must be known by
    // then, also where the program's entry function did not register it.
    qRegisterMetaType<FILE*>("FILE*");
}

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

void RecordWriteTherad::write(FILE* fd, const QByteArray& block, bool isStop)
{
    QMetaObject::invokeMethod(this, "onWriteData", Q_ARG(FILE*, fd), Q_ARG(QByteArray, block), Q_ARG(bool, isStop));
}

void RecordWriteTherad::onWriteData(FILE* fd, QByteArray Data, bool isStop)
{
    if (isStop) {
        {
            const std::lock_guard<std::mutex> lock(m_stopLock);
            m_finished.store(true, std::memory_order_release);
        }
        m_stopped.notify_all();
        return;
    }
    if (m_failed.load(std::memory_order_relaxed) || Data.isEmpty())
        return;
    if (std::fwrite(Data.constData(), 1, size_t(Data.size()), fd) != size_t(Data.size())) {
        qCWarning(lcMedia) << "recording write failed:" << std::strerror(errno);
        m_failed.store(true, std::memory_order_release);
    }
}
