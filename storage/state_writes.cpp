#include "storage/state_writes.h"

#include "core/platform.h"
#include "storage/storage_log.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

namespace comCon {
namespace {

// The gate's state, written by any thread under `lock`.
struct Gate {
    QMutex lock;
    QWaitCondition passesEnded;
    int threadsWriting = 0;   // threads holding at least one pass
    bool closed = false;
};

Gate& gate()
{
    static Gate g;
    return g;
}

// The passes this thread holds, nested; only this thread touches it.
thread_local int passesHeld = 0;

const char* const GUARDED_FOLDERS[] = {"/Data", "/Model", "/Zuzivi"};

} // namespace

StateWrites::Pass::Pass()
{
    if (passesHeld > 0) {
        ++passesHeld;
        m_granted = true;
        return;
    }
    Gate& g = gate();
    QMutexLocker locker(&g.lock);
    m_granted = !g.closed;
    if (m_granted) {
        ++g.threadsWriting;
        passesHeld = 1;
    }
}

StateWrites::Pass::~Pass()
{
    if (!m_granted || --passesHeld > 0)
        return;
    Gate& g = gate();
    QMutexLocker locker(&g.lock);
    --g.threadsWriting;
    g.passesEnded.wakeAll();
}

bool StateWrites::closeForUpdate(int waitMs)
{
    Gate& g = gate();
    QMutexLocker locker(&g.lock);
    g.closed = true;
    const int own = passesHeld > 0 ? 1 : 0;
    QDeadlineTimer deadline(waitMs);
    while (g.threadsWriting > own) {
        if (!g.passesEnded.wait(&g.lock, deadline)) {
            qCWarning(lcStorage) << "a writer of the stored state did not end within" << waitMs << "ms";
            g.closed = false;
            return false;
        }
    }
    qCInfo(lcStorage) << "the stored state is closed to writers until the restart";
    return true;
}

void StateWrites::reopen()
{
    Gate& g = gate();
    QMutexLocker locker(&g.lock);
    g.closed = false;
}

bool StateWrites::closed()
{
    Gate& g = gate();
    QMutexLocker locker(&g.lock);
    return g.closed;
}

bool StateWrites::guards(const QString& path)
{
    const QString consolePath = Platform::consolePath(path);
    for (const char* folder : GUARDED_FOLDERS) {
        const QLatin1String name(folder);
        if (consolePath.startsWith(name) && (consolePath.size() == name.size() || consolePath.at(name.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace comCon
