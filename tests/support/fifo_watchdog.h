#pragma once

// FIFOs planted where the code under test must never block on them. Should
// the code open one all the same, it would wait for the other end for good:
// after a generous limit the watchdog opens the other end of each (and again
// every second until it is stopped), so the test goes on and fails instead
// of hanging.

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

class FifoWatchdog {
public:
    explicit FifoWatchdog(const QStringList& fifos, std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        for (const QString& fifo : fifos)
            m_fifos.append(QFile::encodeName(fifo));
        m_thread = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_stopped.wait_for(lock, limit, [this] { return m_stop; }))
                return;
            do {
                m_unblocked = true;
                for (const QByteArray& fifo : qAsConst(m_fifos)) {
                    // Read and write at once: never blocks, and ends a wait
                    // for either end.
                    const int fd = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
            } while (!m_stopped.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; }));
        });
    }

    ~FifoWatchdog() { stop(); }

    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Ends the watch; true when the code never blocked on a FIFO.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_stopped.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return !m_unblocked;
    }

private:
    QList<QByteArray> m_fifos;
    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_stop = false;   // guarded by m_lock
    std::atomic<bool> m_unblocked{false};
    std::thread m_thread;
};
