#include "storage/state_writes.h"

#include "core/platform.h"
#include "storage/storage_log.h"

#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace comCon {
namespace {

// The gate's state, written by any thread under `lock`. Standard primitives:
// the wait hands the lock over inside the library, where a thread checker
// sees it.
struct Gate {
    std::mutex lock;
    std::condition_variable passesEnded;
    int threadsWriting = 0;   // threads holding at least one pass
    bool closed = false;
    // What a refused save named since the gate last closed: the periodic
    // save retries every few seconds, and one warning says it all.
    QSet<QString> refusalsWarned;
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
    const std::lock_guard<std::mutex> locker(g.lock);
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
    const std::lock_guard<std::mutex> locker(g.lock);
    --g.threadsWriting;
    g.passesEnded.notify_all();
}

bool StateWrites::closeForUpdate(int waitMs)
{
    Gate& g = gate();
    std::unique_lock<std::mutex> locker(g.lock);
    g.closed = true;
    g.refusalsWarned.clear();
    const int own = passesHeld > 0 ? 1 : 0;
    if (!g.passesEnded.wait_for(locker, std::chrono::milliseconds(waitMs), [&g, own] { return g.threadsWriting <= own; })) {
        qCWarning(lcStorage) << "a writer of the stored state did not end within" << waitMs << "ms";
        g.closed = false;
        return false;
    }
    qCInfo(lcStorage) << "the stored state is closed to writers until the restart";
    return true;
}

void StateWrites::reopen()
{
    Gate& g = gate();
    const std::lock_guard<std::mutex> locker(g.lock);
    g.closed = false;
}

bool StateWrites::closed()
{
    Gate& g = gate();
    const std::lock_guard<std::mutex> locker(g.lock);
    return g.closed;
}

void StateWrites::warnRefused(const QString& what)
{
    bool first = false;
    {
        Gate& g = gate();
        const std::lock_guard<std::mutex> locker(g.lock);
        if (!g.refusalsWarned.contains(what)) {
            g.refusalsWarned.insert(what);
            first = true;
        }
    }
    if (first)
        qCWarning(lcStorage).noquote() << what << "not saved: an update closed the stored state until the restart";
    else
        qCDebug(lcStorage).noquote() << what << "not saved again: the stored state is still closed";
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
