#pragma once

// The part of the USB-disk mount watcher that lives in its thread: the poll
// timer and the count of checks left in the running series. Used only by
// Mp3DataHandle.

#include <QObject>

#include <atomic>

class QTimer;

class MountWatcher : public QObject {
    Q_OBJECT
public:
    std::atomic<int> intervalMs{1000};

    void createTimer();                             // in the watcher's thread
    void hotplug(int flag);
    void check();

signals:
    void found();

private:
    QTimer* m_timer = nullptr;
    int m_triesLeft = 0;
};
