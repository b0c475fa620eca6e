#pragma once

// Media PCMs for the media engine's tests and benchmarks: ALSA's file plugin
// over the null device, so that what the engine plays lands in a file or a
// FIFO, and what it records comes from a file or a FIFO. Reading and filling
// the FIFOs sets the pace, as a device would.
//
// MediaPcms writes a private ALSA configuration into a test root and points
// ALSA_CONFIG_PATH at it. Its PCMs:
//   media_file          plays into <root>/media/played.raw
//   media_fifo          plays into the FIFO <root>/media/played.fifo
//   media_null          plays into /dev/null, unpaced
//   media_capture_file  captures <root>/media/capture.raw (after its end the
//                       last block read repeats)
//   media_capture_fifo  captures from the FIFO <root>/media/capture.fifo
// Any other name (media_undefined) is a device that cannot be opened.

#include "testenvironment.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mediapcm {

constexpr int Rate = 48000;
// The engine asks for at most half a second of device buffer and a quarter
// of it as the period; the file plugin grants both.
constexpr int PeriodFrames = Rate / 2 / 4;
constexpr int StereoPeriodBytes = PeriodFrames * 8;

constexpr const char* PlayedFile = "/media/played.raw";
constexpr const char* PlayedFifo = "/media/played.fifo";
constexpr const char* CaptureFile = "/media/capture.raw";
constexpr const char* CaptureFifo = "/media/capture.fifo";

inline void writeConfig(const TestEnvironment& env)
{
    auto pcm = [](const char* name, const QString& output, const QString& input) {
        QByteArray text = "pcm." + QByteArray(name) + " {\n    type file\n    slave.pcm \"null\"\n    file \""
                          + output.toUtf8() + "\"\n    format \"raw\"\n";
        if (!input.isEmpty())
            text += "    infile \"" + input.toUtf8() + "\"\n";
        return text + "}\n";
    };
    env.makeDir(QStringLiteral("/media"));
    env.writeFile(QStringLiteral("/media/alsa.conf"),
                  pcm("media_file", env.path(PlayedFile), QString()) + pcm("media_fifo", env.path(PlayedFifo), QString())
                      + pcm("media_null", QStringLiteral("/dev/null"), QString())
                      + pcm("media_capture_file", QStringLiteral("/dev/null"), env.path(CaptureFile))
                      + pcm("media_capture_fifo", QStringLiteral("/dev/null"), env.path(CaptureFifo)));
    qputenv("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + env.path(QStringLiteral("/media/alsa.conf")).toUtf8());
}

// Samples that differ from block to block and within each block.
inline QByteArray pattern(int block, int bytes)
{
    QVector<qint32> samples(bytes / 4);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qint32(quint32(block) * 2654435761u + quint32(i) * 40503u);
    return QByteArray(reinterpret_cast<const char*>(samples.constData()), bytes);
}

inline bool makeFifo(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Bytes written into a pipe and not read yet.
inline int bytesQueuedIn(int fd)
{
    int queued = 0;
    ::ioctl(fd, FIONREAD, &queued);
    return queued;
}

// The reading end of the FIFO a PCM plays into, read in a thread of its own
// up to an allowance the test sets, or at a pace, so the engine is held
// wherever the test wants it. A writer that closes (a device closed by the
// engine) counts as a hang-up once its data is read.
class FifoSink {
public:
    explicit FifoSink(const QString& path) : m_path(path) { makeFifo(path); }
    ~FifoSink()
    {
        if (m_thread.joinable()) {
            m_quit = true;
            m_wake.notify_all();
            m_thread.join();
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FifoSink(const FifoSink&) = delete;
    FifoSink& operator=(const FifoSink&) = delete;

    // Opens the reading end: a PCM being set up waits until then.
    bool start()
    {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    void allowMore(qint64 bytes)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_pace = 0;
        m_allowed = m_data.size() + bytes;
        m_wake.notify_all();
    }
    void allowAll() { allowMore(LLONG_MAX / 4); }
    // Reads no faster than `bytesPerSecond` from now on.
    void pace(qint64 bytesPerSecond)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_pace = bytesPerSecond;
        m_paceStart = std::chrono::steady_clock::now();
        m_paceBase = m_data.size();
        m_wake.notify_all();
    }
    // Keeps only the byte count of what it reads.
    void discardData()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_keep = false;
    }
    QByteArray data() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_data;
    }
    qint64 bytesRead() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_read;
    }
    int hangUps() const { return m_hangUps; }
    // Bytes a writer has put into the FIFO that the sink has not taken yet.
    int queuedBytes() const { return bytesQueuedIn(m_fd); }

private:
    qint64 allowed() const
    {
        if (m_pace == 0)
            return m_allowed;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_paceStart).count();
        return m_paceBase + qint64(seconds * double(m_pace));
    }
    void run()
    {
        std::vector<char> chunk(1 << 16);
        bool writerSeen = false;
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_quit) {
            const qint64 room = allowed() - m_read;
            if (room <= 0) {
                m_wake.wait_for(lock, std::chrono::milliseconds(2));
                continue;
            }
            lock.unlock();
            pollfd ready{m_fd, POLLIN, 0};
            const int events = ::poll(&ready, 1, 20);
            ssize_t read = -1;
            if (events > 0)
                read = ::read(m_fd, chunk.data(), size_t(std::min<qint64>(room, qint64(chunk.size()))));
            lock.lock();
            if (read > 0) {
                if (m_keep)
                    m_data.append(chunk.data(), int(read));
                m_read += read;
                writerSeen = true;
            } else if (read == 0) {
                // No writer any more: a device was closed.
                if (writerSeen)
                    ++m_hangUps;
                writerSeen = false;
                m_wake.wait_for(lock, std::chrono::milliseconds(2));
            }
        }
    }

    QString m_path;
    int m_fd = -1;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    QByteArray m_data;                              // guarded by m_lock
    qint64 m_read = 0;                              // guarded by m_lock
    bool m_keep = true;                             // guarded by m_lock
    qint64 m_allowed = 0;                           // guarded by m_lock
    qint64 m_pace = 0;                              // guarded by m_lock
    qint64 m_paceBase = 0;                          // guarded by m_lock
    std::chrono::steady_clock::time_point m_paceStart;  // guarded by m_lock
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_hangUps{0};
};

// The FIFO a PCM captures from, filled with whole periods of pattern(), one
// period at a time and only into an empty pipe, so that the device reads
// each period whole. Its own end is open for reading and writing, so
// neither side ever waits for the other's open.
class FifoSource {
public:
    explicit FifoSource(const QString& path, int periodBytes = StereoPeriodBytes) : m_periodBytes(periodBytes)
    {
        if (makeFifo(path))
            m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    }
    ~FifoSource()
    {
        stopFeeding();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FifoSource(const FifoSource&) = delete;
    FifoSource& operator=(const FifoSource&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int queuedBytes() const { return bytesQueuedIn(m_fd); }
    // Writes period n of the pattern (the pipe must be empty); empty when
    // it could not.
    QByteArray put(int n)
    {
        const QByteArray period = pattern(n, m_periodBytes);
        if (::write(m_fd, period.constData(), size_t(period.size())) != period.size())
            return QByteArray();
        return period;
    }
    // Feeds periods 0, 1, 2, ... in a thread of its own, one a period's time.
    void feedInRealTime()
    {
        m_feeder = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            for (int n = 0; !m_quit; ++n) {
                while (!m_quit && (queuedBytes() > 0 || std::chrono::steady_clock::now() < next))
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (m_quit)
                    break;
                const QByteArray period = put(n);
                const std::lock_guard<std::mutex> lock(m_lock);
                m_fed += period;
                next += std::chrono::microseconds(1000000LL * PeriodFrames / Rate);
            }
        });
    }
    void stopFeeding()
    {
        m_quit = true;
        if (m_feeder.joinable())
            m_feeder.join();
    }
    QByteArray fed() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_fed;
    }

private:
    int m_fd = -1;
    int m_periodBytes;
    std::thread m_feeder;
    std::atomic<bool> m_quit{false};
    mutable std::mutex m_lock;
    QByteArray m_fed;                               // guarded by m_lock
};

} // namespace mediapcm
