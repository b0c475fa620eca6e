#pragma once

// The USB-disk mount watcher (it handles no MP3 data, whatever its name).
// The board's automounter puts a plugged-in disk at "/udisk" some time after
// the kernel reports the device; after a storage-added event (hot-plug code
// 1) the watcher reads the mount table once a second, 16 times at most, and
// when the disk is there sets comCon::UDiskMount to 1 and emits
// sigHotplug(3) once. Code -1 (storage removed) ends a series. One check also
// runs at start-up (onGetData), so a disk mounted before the start is
// announced.
//
// The checks run in the watcher's own thread; the slots may be called or
// connected from any thread.

#include "core/worker_thread.h"

#include <QObject>

#include <atomic>

class MountWatcher;

class Mp3DataHandle : public QObject {
    Q_OBJECT
public:
    static constexpr int MountedCode = 3;

    explicit Mp3DataHandle(QObject* parent = nullptr);
    ~Mp3DataHandle() override;                      // stops and joins the watcher's thread

    // Time between checks; 1000 ms on the console.
    void setPollInterval(int milliseconds);

    // Whether the mount table mentions "/udisk" anywhere.
    static bool isExists();

public slots:
    void onMp3Handel(int flag);                     // hot-plug code of the message hub
    void onUsbTimeout();                            // one check
    void onGetData();                               // one check, at start-up

signals:
    void sigHotplug(int code);

private:
    WorkerThread m_thread;
    MountWatcher* m_watcher;                        // lives in m_thread, which deletes it
};
