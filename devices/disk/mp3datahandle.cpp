/*
 * Watches for a USB disk being mounted. Mp3DataHandle forwards hotplug codes and check requests
 * with invokeMethod to a MountWatcher that runs in its own thread, so the watcher's timer and try
 * count are only touched there. An added code starts a series of single-shot checks of
 * /proc/mounts. The series stops on a removed code or once the disk is seen, when the shared
 * UDiskMount flag is set and found is relayed as sigHotplug. createTimer must run before any
 * hotplug.
 */
#include "devices/disk/mp3datahandle.h"

#include "devices/disk/mountwatcher.h"

#include "core/comcon.h"
#include "devices/disk/disk_log.h"
#include "storage/usb_disk.h"

#include <QTimer>

namespace {

constexpr int AddedCode = 1;                        // a USB storage device was plugged in
constexpr int RemovedCode = -1;
constexpr int TriesAfterFirst = 15;                 // 16 checks in all

} // namespace

void MountWatcher::createTimer()
{
    // Made in the watcher's thread so its timeouts run there; single-shot so each check decides
    // whether another follows.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MountWatcher::check);
}

void MountWatcher::hotplug(int flag)
{
    qCDebug(lcDisk) << "===================================onMp3Handel" << flag << m_triesLeft;
    if (flag == AddedCode) {
        if (m_triesLeft != 0)                       // one series per disk, not per partition
            return;
        m_timer->start(intervalMs);
        m_triesLeft = TriesAfterFirst;
    } else if (flag == RemovedCode) {
        // Ending the series lets the next added code start a fresh one.
        m_triesLeft = 0;
        m_timer->stop();
    }
}

void MountWatcher::check()
{
    const bool mounted = Mp3DataHandle::isExists();
    qCDebug(lcDisk) << "Mp3DataHandle::onUsbTimeout()" << comCon::UDiskMount.load()
                       << (mounted ? "true" : "false") << m_triesLeft;
    // Testing the flag emits found once per mount; if the flag is already 1, polling goes on until
    // the tries run out.
    if (mounted && comCon::UDiskMount != 1) {
        comCon::UDiskMount = 1;
        emit found();
        m_triesLeft = 0;
        return;
    }
    // With 15 tries, this restarts the timer 15 times after the first check, which makes 16
    // checks.
    if (m_triesLeft > 0) {
        --m_triesLeft;
        m_timer->start(intervalMs);
    }
}

Mp3DataHandle::Mp3DataHandle(QObject* parent)
    : QObject(parent)
    , m_thread(QStringLiteral("mount watcher"))
    , m_watcher(new MountWatcher)
{
    // Emitted straight from the watcher's thread; receivers get it queued.
    connect(m_watcher, &MountWatcher::found, this, [this] { emit sigHotplug(MountedCode); },
            Qt::DirectConnection);
    MountWatcher* watcher = m_watcher;
    m_thread.start(m_watcher, [watcher] { watcher->createTimer(); });
}

Mp3DataHandle::~Mp3DataHandle()
{
    m_thread.stop();
}

void Mp3DataHandle::setPollInterval(int milliseconds)
{
    // The new value is atomic and applies from the next timer start.
    m_watcher->intervalMs = milliseconds;
}

bool Mp3DataHandle::isExists()
{
    return comCon::kernelTable(QStringLiteral("/proc/mounts")).contains(QLatin1String("/udisk"));
}

void Mp3DataHandle::onMp3Handel(int flag)
{
    MountWatcher* watcher = m_watcher;
    QMetaObject::invokeMethod(watcher, [watcher, flag] { watcher->hotplug(flag); });
}

void Mp3DataHandle::onUsbTimeout()
{
    MountWatcher* watcher = m_watcher;
    QMetaObject::invokeMethod(watcher, [watcher] { watcher->check(); });
}

void Mp3DataHandle::onGetData()
{
    // During a series, this extra check uses up a try and restarts the timer.
    onUsbTimeout();
}
