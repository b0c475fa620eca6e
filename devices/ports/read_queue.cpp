#include "devices/ports/read_queue.h"

#include <QDateTime>

#include <ctime>

namespace {

constexpr qint64 SecondsPerDay = 24 * 60 * 60;

// The local time of day, as QTime::currentTime() gives it, without asking
// for the time zone on every call: QTime::currentTime() has the C library
// look at the zone file each time (tens of microseconds on a loaded
// machine), and every board's answer passes here before the message thread
// sees it. The zone's offset is asked for again whenever the minute changes,
// so a new offset (which takes effect on a whole minute) shows at once.
QTime timeOfDayNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 minute = now.tv_sec / 60;
    // Per thread, so no lock: the reader thread appends (tests from their own).
    thread_local qint64 offsetMinute = -1;
    thread_local qint64 offsetSeconds = 0;
    if (minute != offsetMinute) {
        offsetSeconds = QDateTime::fromSecsSinceEpoch(now.tv_sec).offsetFromUtc();
        offsetMinute = minute;
    }
    const qint64 secondOfDay = ((now.tv_sec + offsetSeconds) % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(secondOfDay * 1000 + now.tv_nsec / 1000000));
}

} // namespace

void ReadQueue::append(const QByteArray& data, const SendType& type)
{
    ReadDataStr item{data, type, timeOfDayNow()};
    {
        QMutexLocker locker(&ReadMutex);
        ReadDataList.append(std::move(item));
    }
    // Released with the lock free: the taker it wakes takes the list at once
    // instead of sleeping again on the lock the reader still holds.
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
    Readsema.release();
}

int ReadQueue::count() const
{
    QMutexLocker locker(&ReadMutex);
    return ReadDataList.size();
}
