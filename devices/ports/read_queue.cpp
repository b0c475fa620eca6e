#include "devices/ports/read_queue.h"

void ReadQueue::append(const QByteArray& data, const SendType& type)
{
    ReadDataStr item{data, type, QTime::currentTime()};
    QMutexLocker locker(&ReadMutex);
    ReadDataList.append(std::move(item));
    Readsema.release();
}

QList<ReadDataStr> ReadQueue::waitAndTakeAll(int timeoutMs)
{
    if (!Readsema.tryAcquire(1, timeoutMs))
        return {};
    // The unit acquired above counted the first chunk; the rest go with it.
    return takeAll();
}

QList<ReadDataStr> ReadQueue::takeAll()
{
    QMutexLocker locker(&ReadMutex);
    QList<ReadDataStr> taken;
    taken.swap(ReadDataList);
    const int remaining = Readsema.available();
    if (remaining > 0)
        Readsema.acquire(remaining);
    return taken;
}

void ReadQueue::wakeTaker()
{
    QMutexLocker locker(&ReadMutex);
    Readsema.release();
}

int ReadQueue::count() const
{
    QMutexLocker locker(&ReadMutex);
    return ReadDataList.size();
}
