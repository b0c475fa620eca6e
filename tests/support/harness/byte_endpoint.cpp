#include "byte_endpoint.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {
// Short, so a board sees a frame's last byte close to when the line would
// have carried it (a frame ends on average half an interval before the tick
// that reads it).
constexpr int PaceIntervalMs = 2;
constexpr int ReadSize = 4096;
}

ByteEndpoint::ByteEndpoint(int fd, bool readable, QObject* parent)
    : QObject(parent), m_fd(fd), m_readable(readable)
{
    m_clock.start();
    if (m_readable && m_fd >= 0) {
        m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_readNotifier, &QSocketNotifier::activated, this, [this] { readSome(ReadSize); });
    }
    if (m_fd >= 0) {
        m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        m_writeNotifier->setEnabled(false);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &ByteEndpoint::flush);
    }
}

ByteEndpoint::~ByteEndpoint()
{
    closeEnd();
}

void ByteEndpoint::send(const QByteArray& bytes)
{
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

void ByteEndpoint::setRecording(bool on)
{
    QMutexLocker locker(&m_mutex);
    m_recording = on;
    if (!on)
        m_received.clear();
}

void ByteEndpoint::setFaults(Direction direction, const Faults& faults)
{
    QMetaObject::invokeMethod(this, [this, direction, faults] { m_faults[int(direction)] = faults; },
                              Qt::QueuedConnection);
}

void ByteEndpoint::setPacedReading(bool paced)
{
    QMetaObject::invokeMethod(this, [this, paced] {
        if (!m_readNotifier)
            return;
        if (paced && bytesPerSecond() > 0) {
            m_readNotifier->setEnabled(false);
            if (!m_paceTimer) {
                m_paceTimer = new QTimer(this);
                m_paceTimer->setTimerType(Qt::PreciseTimer);
                connect(m_paceTimer, &QTimer::timeout, this, &ByteEndpoint::paceTick);
            }
            m_paceBudget = 0;
            m_lastPaceNs = m_clock.nsecsElapsed();
            m_paceTimer->start(PaceIntervalMs);
        } else {
            if (m_paceTimer)
                m_paceTimer->stop();
            m_readNotifier->setEnabled(true);
        }
    }, Qt::QueuedConnection);
}

void ByteEndpoint::closeEnd()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { closeEnd(); }, Qt::BlockingQueuedConnection);
        return;
    }
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_paceTimer)
        m_paceTimer->stop();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ByteEndpoint::paceTick()
{
    // The bytes the line carried since the last tick, from the time that
    // really passed (a late tick reads more); at least one so slow lines move.
    const qint64 now = m_clock.nsecsElapsed();
    m_paceBudget += double(bytesPerSecond()) * double(now - m_lastPaceNs) / 1e9;
    m_lastPaceNs = now;
    const int allowed = std::max(1, int(m_paceBudget));
    const int taken = readSome(allowed);
    // An idle line saves up nothing for later.
    m_paceBudget = taken < std::min(allowed, ReadSize) ? 0 : std::max(0.0, m_paceBudget - taken);
}

int ByteEndpoint::readSome(int maxBytes)
{
    if (m_fd < 0)
        return 0;
    char buffer[ReadSize];
    const ssize_t count = ::read(m_fd, buffer, size_t(std::min(maxBytes, ReadSize)));
    if (count > 0) {
        incoming(QByteArray(buffer, int(count)));
        return int(count);
    } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
        // The console's side is gone (a pty master reads EIO until a slave
        // is open again); stop watching until it is.
        if (m_readNotifier && count == 0)
            m_readNotifier->setEnabled(false);
    }
    return 0;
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
    {
        QMutexLocker locker(&m_mutex);
        if (m_recording)
            m_received.append(bytes);
    }
    deliver(bytes);
}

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
        const int index = std::min(faults.corruptIndex, bytes.size() - 1);
        bytes[index] = char(~quint8(bytes[index]));
    }
    // Pieces keep their order with everything sent before and after them:
    // nothing overtakes a piece still waiting for its time.
    const int direction = sink == &ByteEndpoint::receive ? int(Direction::FromConsole) : int(Direction::ToConsole);
    qint64& nextFree = m_nextFree[direction];
    const qint64 now = m_clock.elapsed();
    qint64 due = std::max(now + faults.delayMs, nextFree);
    const int pieceSize = faults.splitSize > 0 ? faults.splitSize : bytes.size();
    for (int offset = 0; offset < bytes.size(); offset += pieceSize) {
        const QByteArray piece = bytes.mid(offset, pieceSize);
        if (due <= now)
            (this->*sink)(piece);
        else
            QTimer::singleShot(int(due - now), Qt::PreciseTimer, this, [this, sink, piece] { (this->*sink)(piece); });
        nextFree = due;
        due += faults.splitGapMs;
    }
}

void ByteEndpoint::writeRaw(const QByteArray& bytes)
{
    m_pendingOut.append(bytes);
    flush();
}

void ByteEndpoint::flush()
{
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
