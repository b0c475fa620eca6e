/*
 * Wraps one non-blocking descriptor so that the console's bytes come in and the test's bytes go
 * out, both passing through applyFaults() first. Incoming bytes go straight to incoming(). When
 * paced reading is on they go onto m_onLine instead, and a timerfd releases them at the line's
 * byte rate. Outgoing bytes are queued in m_pendingOut and written whenever the write notifier
 * reports room. Apart from the mutex-guarded recording and observer, all state is touched only in
 * the endpoint's thread, which is why the setters queue their work there.
 */
#include "byte_endpoint.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace {
// Upper bound of a single read; it also sizes readSome()'s stack buffer.
constexpr int ReadSize = 4096;
// What a paced line takes of the console's bytes ahead of carrying them, as
// a UART's transmit buffer does.
constexpr int LineBufferSize = 4096;
constexpr qint64 NsPerSecond = 1'000'000'000;

// Uses the same clock as the CLOCK_MONOTONIC timerfd armed with TFD_TIMER_ABSTIME, so m_runStartNs
// and the timer's deadlines can be compared directly.
qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * NsPerSecond + now.tv_nsec;
}
}

ByteEndpoint::ByteEndpoint(int fd, bool readable, QObject* parent)
    : QObject(parent), m_fd(fd), m_readable(readable)
{
    m_clock.start();
    if (m_readable && m_fd >= 0) {
        m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
            // m_paced is checked on every activation, so switching modes takes effect at the next
            // readiness event without rewiring the connection.
            if (m_paced)
                takeOntoLine();
            else
                incoming(readSome(ReadSize));
        });
    }
    if (m_fd >= 0) {
        m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        // A writable descriptor is nearly always ready, so this notifier would fire without pause;
        // flush() enables it only while unwritten bytes wait.
        m_writeNotifier->setEnabled(false);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &ByteEndpoint::flush);
    }
}

ByteEndpoint::~ByteEndpoint()
{
    closeEnd();
}

// From another thread the bytes are captured by value and queued, so sends made from one thread
// keep their order.
void ByteEndpoint::send(const QByteArray& bytes)
{
    // A board answering in the line's thread writes at once: its
    // acknowledgement leaves right after the frame's last byte arrived.
    if (QThread::currentThread() == thread())
        outgoing(bytes);
    else
        QMetaObject::invokeMethod(this, [this, bytes] { outgoing(bytes); }, Qt::QueuedConnection);
}

QByteArray ByteEndpoint::received() const
{
    QMutexLocker locker(&m_mutex);
    return m_received;
}

void ByteEndpoint::clearReceived()
{
    QMutexLocker locker(&m_mutex);
    m_received.clear();
}

// Turning recording off also discards what was kept; receivedCount() keeps counting.
void ByteEndpoint::setRecording(bool on)
{
    QMutexLocker locker(&m_mutex);
    m_recording = on;
    if (!on)
        m_received.clear();
}

void ByteEndpoint::setFaults(Direction direction, const Faults& faults)
{
    // This is queued even from the endpoint's own thread, because m_faults is read without a lock
    // there. The new Faults replaces the old one whole, counters included.
    QMetaObject::invokeMethod(this, [this, direction, faults] { m_faults[int(direction)] = faults; },
                              Qt::QueuedConnection);
}

void ByteEndpoint::setRunObserver(std::function<void(qint64)> observer)
{
    QMutexLocker locker(&m_mutex);
    m_runObserver = std::move(observer);
}

void ByteEndpoint::setPacedReading(bool paced, bool punctual)
{
    QMetaObject::invokeMethod(this, [this, paced, punctual] {
        // An endpoint that is not readable, or is already closed, has nothing to pace.
        if (!m_readNotifier)
            return;
        // With no rate, a request for pacing falls through to the unpaced branch.
        if (paced && bytesPerSecond() > 0) {
            if (punctual) {
                // A byte's timer fires at its time, not up to the default
                // 50 us later (at 460800 Bd more than two bytes)...
                ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
                // ...and the thread runs at the lowest real-time priority,
                // ahead of every ordinary thread, the console's included.
                // Refused without the privilege: the line then keeps its
                // ordinary priority.
                sched_param priority{};
                priority.sched_priority = ::sched_get_priority_min(SCHED_FIFO);
                ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &priority);
            }
            // The timerfd is created once and kept across later toggles; only closeEnd() closes
            // it.
            if (m_lineTimerFd < 0) {
                m_lineTimerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
                if (m_lineTimerFd < 0) {
                    qWarning("paced reading needs a timerfd: %s", strerror(errno));
                    return;
                }
                m_lineTimerNotifier = new QSocketNotifier(m_lineTimerFd, QSocketNotifier::Read, this);
                connect(m_lineTimerNotifier, &QSocketNotifier::activated, this, [this] {
                    // Reading the expiration count clears the timerfd's readiness; otherwise the
                    // level-triggered notifier would fire again at once.
                    quint64 expirations = 0;
                    while (::read(m_lineTimerFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
                    }
                    deliverCarried();
                });
            }
            m_paced = true;
        } else {
            // What the line still carries arrives at once.
            m_paced = false;
            m_lineFull = false;
            const QByteArray rest = m_onLine;
            m_onLine.clear();
            // m_onLine is now empty, so this disarms the timer.
            armLineTimer();
            incoming(rest);
        }
        // Both branches resume reading. This also revives a notifier that was stopped by a full
        // line or by an end-of-file read.
        m_readNotifier->setEnabled(true);
    }, Qt::QueuedConnection);
}

void ByteEndpoint::closeEnd()
{
    if (QThread::currentThread() != thread()) {
        // Blocks the caller until the endpoint's thread has closed everything, because the
        // notifiers may only be deleted in their own thread.
        QMetaObject::invokeMethod(this, [this] { closeEnd(); }, Qt::BlockingQueuedConnection);
        return;
    }
    // The notifiers are deleted before their descriptors are closed, so none is left watching a
    // closed fd.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    delete m_lineTimerNotifier;
    m_lineTimerNotifier = nullptr;
    if (m_lineTimerFd >= 0)
        ::close(m_lineTimerFd);
    m_lineTimerFd = -1;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 ByteEndpoint::undelivered()
{
    int unread = 0;
    // Unpaced, the end is drained into m_readAhead; receive() delivers those bytes later.
    if (m_readable && m_fd >= 0 && !m_paced) {
        for (QByteArray more = readSome(ReadSize); !more.isEmpty(); more = readSome(ReadSize))
            m_readAhead.append(more);
    } else if (m_readable && m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &unread) != 0) {
        unread = 0;
    }
    return m_readAhead.size() + unread + m_onLine.size() + m_delayedFromConsole;
}

QByteArray ByteEndpoint::readSome(int maxBytes)
{
    if (m_fd < 0 || maxBytes <= 0)
        return {};
    char buffer[ReadSize];
    // Never reads more than the buffer holds, whatever maxBytes asks for.
    const ssize_t count = ::read(m_fd, buffer, size_t(std::min(maxBytes, ReadSize)));
    if (count > 0)
        return QByteArray(buffer, int(count));
    // EAGAIN and EINTR just mean nothing is there now. Only a read of zero bytes turns the
    // notifier off here, and setPacedReading() turns it on again.
    if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
        // The console's side is gone (a pty master reads EIO until a slave
        // is open again); stop watching until it is.
        if (m_readNotifier && count == 0)
            m_readNotifier->setEnabled(false);
    }
    return {};
}

void ByteEndpoint::takeOntoLine()
{
    // Bytes already carried go first: a line that has fallen idle starts a
    // new run with these bytes, now.
    deliverCarried();
    // Takes no more than the room left on the line: with 4000 bytes on it, at most 96 are read.
    const QByteArray bytes = readSome(LineBufferSize - m_onLine.size());
    if (bytes.isEmpty())
        return;
    // An empty line means the line was idle, so a new run starts now and its count starts at zero.
    if (m_onLine.isEmpty()) {
        m_runStartNs = monotonicNs();
        m_runArrived = 0;
        // The observer is copied under the lock and called outside it, so it may call
        // setRunObserver() itself without deadlocking on the non-recursive mutex.
        std::function<void(qint64)> observer;
        {
            QMutexLocker locker(&m_mutex);
            observer = m_runObserver;
        }
        if (observer)
            observer(m_runStartNs);
    }
    m_onLine.append(bytes);
    // While the line is full nothing more is read, so the console's writes fill the pty's buffer
    // and then block.
    if (m_onLine.size() >= LineBufferSize && m_readNotifier) {
        m_lineFull = true;
        m_readNotifier->setEnabled(false);
    }
    armLineTimer();
}

void ByteEndpoint::deliverCarried()
{
    if (m_onLine.isEmpty())
        return;
    const qint64 rate = bytesPerSecond();
    qint64 due = m_onLine.size();
    if (rate > 0) {
        // Bytes carried since the run began equal elapsed time times the rate. At 46080 B/s, 1 ms
        // in gives 46; with 40 already delivered, 6 are due, never more than the line holds.
        const qint64 carried = (monotonicNs() - m_runStartNs) * rate / NsPerSecond;
        due = std::clamp<qint64>(carried - m_runArrived, 0, m_onLine.size());
    }
    if (due > 0) {
        const QByteArray arrived = m_onLine.left(int(due));
        m_onLine.remove(0, int(due));
        m_runArrived += due;
        // Delivering freed room, so reading resumes.
        if (m_lineFull && m_readNotifier) {
            m_lineFull = false;
            m_readNotifier->setEnabled(true);
        }
        incoming(arrived);
    }
    armLineTimer();
}

void ByteEndpoint::armLineTimer()
{
    if (m_lineTimerFd < 0)
        return;
    itimerspec when{};      // all zero: disarmed
    const qint64 rate = bytesPerSecond();
    if (!m_onLine.isEmpty() && rate > 0) {
        // Rounded up, so the byte has surely been carried when the timer fires.
        const qint64 at = m_runStartNs + ((m_runArrived + 1) * NsPerSecond + rate - 1) / rate;
        when.it_value.tv_sec = time_t(at / NsPerSecond);
        when.it_value.tv_nsec = long(at % NsPerSecond);
    } else if (!m_onLine.isEmpty()) {
        // An absolute time of 1 ns is long past, so the timer fires at once and deliverCarried()
        // hands over everything.
        when.it_value.tv_nsec = 1;      // no rate any more: at once
    }
    ::timerfd_settime(m_lineTimerFd, TFD_TIMER_ABSTIME, &when, nullptr);
}

void ByteEndpoint::incoming(const QByteArray& bytes)
{
    applyFaults(m_faults[int(Direction::FromConsole)], bytes, &ByteEndpoint::receive);
}

void ByteEndpoint::outgoing(const QByteArray& bytes)
{
    applyFaults(m_faults[int(Direction::ToConsole)], bytes, &ByteEndpoint::writeRaw);
}

void ByteEndpoint::receive(const QByteArray& bytes)
{
    // Counted whether or not recording is on, and without the lock.
    m_receivedCount.fetch_add(bytes.size(), std::memory_order_relaxed);
    {
        QMutexLocker locker(&m_mutex);
        if (m_recording)
            m_received.append(bytes);
    }
    deliver(bytes);
    // What was read while these were delivered follows them, once, from
    // the outermost delivery.
    if (m_deliveringReadAhead)
        return;
    // The flag limits draining to the outermost call. Swapping m_readAhead out before each
    // delivery means bytes read during that delivery are picked up by the next loop pass.
    m_deliveringReadAhead = true;
    while (!m_readAhead.isEmpty())
        incoming(std::exchange(m_readAhead, QByteArray()));
    m_deliveringReadAhead = false;
}

// The bytes arrive by value, so corruption alters only this copy. Drop and corrupt each consume
// one whole write or chunk per count.
void ByteEndpoint::applyFaults(Faults& faults, QByteArray bytes, void (ByteEndpoint::*sink)(const QByteArray&))
{
    if (bytes.isEmpty())
        return;
    if (faults.drop > 0) {
        --faults.drop;
        return;
    }
    if (faults.corrupt > 0) {
        --faults.corrupt;
        // The index is clamped to the last byte: in a 3-byte chunk, index 10 inverts byte 2.
        const int index = std::min(faults.corruptIndex, bytes.size() - 1);
        bytes[index] = char(~quint8(bytes[index]));
    }
    // Pieces keep their order with everything sent before and after them:
    // nothing overtakes a piece still waiting for its time.
    const int direction = sink == &ByteEndpoint::receive ? int(Direction::FromConsole) : int(Direction::ToConsole);
    qint64& nextFree = m_nextFree[direction];
    const qint64 now = m_clock.elapsed();
    // A piece is never due before the last one scheduled in this direction. With delay 0, split 2
    // and gap 5 ms, 5 bytes at 100 ms go at 100 (directly), 105 and 110, leaving nextFree at 110.
    qint64 due = std::max(now + faults.delayMs, nextFree);
    const int pieceSize = faults.splitSize > 0 ? faults.splitSize : bytes.size();
    for (int offset = 0; offset < bytes.size(); offset += pieceSize) {
        const QByteArray piece = bytes.mid(offset, pieceSize);
        if (due <= now) {
            (this->*sink)(piece);
        } else {
            // Only bytes from the console count towards undelivered().
            const qint64 held = direction == int(Direction::FromConsole) ? piece.size() : 0;
            m_delayedFromConsole += held;
            QTimer::singleShot(int(due - now), Qt::PreciseTimer, this, [this, sink, piece, held] {
                m_delayedFromConsole -= held;
                (this->*sink)(piece);
            });
        }
        nextFree = due;
        due += faults.splitGapMs;
    }
}

void ByteEndpoint::writeRaw(const QByteArray& bytes)
{
    // New bytes always queue behind any still unwritten, so a partial write never reorders output.
    m_pendingOut.append(bytes);
    flush();
}

void ByteEndpoint::flush()
{
    // Stops at EAGAIN, any other error or a zero-byte write; whatever remains waits for the write
    // notifier.
    while (!m_pendingOut.isEmpty() && m_fd >= 0) {
        const ssize_t written = ::write(m_fd, m_pendingOut.constData(), size_t(m_pendingOut.size()));
        if (written > 0) {
            m_pendingOut.remove(0, int(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        break;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_pendingOut.isEmpty());
}
