#include "devices/ports/line_backlog.h"

#include "devices/ports/serial_port.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes from bytes[done] on until the line is full, everything is written or
// a write fails; returns the new done. error is 0 when the line is merely
// full or took everything, else errno of the failed write.
int writeNow(int fd, const QByteArray& bytes, int done, int& error)
{
    error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        error = n < 0 ? errno : EIO;
        break;
    }
    return done;
}

} // namespace

LineBacklog::LineBacklog(int stallMs, Descriptor descriptor, Outcome outcome, QObject* parent)
    : QObject(parent), m_stallMs(stallMs), m_descriptor(std::move(descriptor)), m_outcome(std::move(outcome))
{
}

LineBacklog::~LineBacklog() = default;

void LineBacklog::write(const QString& port, int fd, const SendType& type, const QByteArray& frame)
{
    std::shared_ptr<Line> line = m_lines.value(port);
    if (line && line->fd != fd) {
        forget(port);
        line.reset();
    }
    if (!line) {
        // Writes to the line never wait from now on. The reader takes the
        // same descriptor's bytes only when epoll says there are some, and a
        // read that finds none returns EAGAIN, which it takes in its stride.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && !(flags & O_NONBLOCK))
            ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        line = std::make_shared<Line>();
        line->fd = fd;
        m_lines.insert(port, line);
    }
    if (!line->frames.empty()) {
        if (line->bytes + frame.size() <= MaxWaitingBytes) {
            line->frames.push_back(Frame{type, frame});
            line->bytes += frame.size();
            return;
        }
        flush(port);
        if (!m_lines.contains(port))
            return write(port, fd, type, frame);
    }

    int error = 0;
    const int done = writeNow(fd, frame, 0, error);
    if (done == frame.size() || error != 0) {
        m_outcome(port, type, done, frame.size(), error);
        return;
    }
    line->frames.push_back(Frame{type, frame});
    line->frontDone = done;
    line->bytes = frame.size() - done;
    watch(port, *line);
}

qint64 LineBacklog::waiting(const QString& port) const
{
    const auto found = m_lines.constFind(port);
    return found == m_lines.constEnd() ? 0 : found.value()->bytes;
}

std::shared_ptr<LineBacklog::Line> LineBacklog::currentLine(const QString& port)
{
    const auto found = m_lines.constFind(port);
    if (found == m_lines.constEnd())
        return nullptr;
    if (m_descriptor(port) != found.value()->fd) {
        // Closed (or opened again) since the bytes were written.
        forget(port);
        return nullptr;
    }
    return found.value();
}

void LineBacklog::writeWaiting(const QString& port)
{
    const std::shared_ptr<Line> keep = currentLine(port);
    if (!keep)
        return;
    Line& line = *keep;
    bool progressed = false;
    while (!line.frames.empty()) {
        const QByteArray& bytes = line.frames.front().bytes;
        int error = 0;
        const int done = writeNow(line.fd, bytes, line.frontDone, error);
        progressed = progressed || done > line.frontDone;
        line.bytes -= done - line.frontDone;
        line.frontDone = done;
        if (done == bytes.size() || error != 0)
            finishFront(port, line, done, error);
        else
            break;
    }
    if (progressed && line.stall)
        line.stall->start(m_stallMs);
    watch(port, line);
}

void LineBacklog::stalled(const QString& port)
{
    const auto found = m_lines.constFind(port);
    if (found == m_lines.constEnd())
        return;
    const std::shared_ptr<Line> keep = found.value();
    // A terminal wakes its writer only once a good part of its buffer is
    // free: a slow line may have taken bytes without saying so. Only a line
    // that takes no byte now either has stalled.
    if (m_descriptor(port) == keep->fd) {
        const qint64 waitingBefore = keep->bytes;
        writeWaiting(port);
        if (keep->frames.empty() || keep->bytes < waitingBefore)
            return;
    }
    giveUp(port, *keep, EAGAIN);
}

void LineBacklog::giveUp(const QString& port, Line& line, int error)
{
    while (!line.frames.empty())
        finishFront(port, line, line.frontDone, error);
    line.bytes = 0;
    watch(port, line);
}

void LineBacklog::finishFront(const QString& port, Line& line, qint64 written, int error)
{
    const Frame frame = line.frames.front();
    line.frames.pop_front();
    line.bytes -= frame.bytes.size() - written;
    line.frontDone = 0;
    m_outcome(port, frame.type, written, frame.bytes.size(), error);
}

void LineBacklog::watch(const QString& port, Line& line)
{
    const bool waiting = !line.frames.empty();
    if (waiting && !line.writable) {
        line.writable = new QSocketNotifier(line.fd, QSocketNotifier::Write, this);
        connect(line.writable, &QSocketNotifier::activated, this, [this, port] { writeWaiting(port); });
        line.stall = new QTimer(this);
        line.stall->setSingleShot(true);
        connect(line.stall, &QTimer::timeout, this, [this, port] { stalled(port); });
    }
    if (!line.writable)
        return;
    line.writable->setEnabled(waiting);
    if (!waiting)
        line.stall->stop();
    else if (!line.stall->isActive())
        line.stall->start(m_stallMs);
}

void LineBacklog::flush(const QString& port)
{
    const std::shared_ptr<Line> keep = currentLine(port);
    if (!keep)
        return;
    Line& line = *keep;
    while (!line.frames.empty()) {
        const QByteArray rest = line.frames.front().bytes.mid(line.frontDone);
        const qint64 written = CSerialPort::writeAll(line.fd, rest, m_stallMs);
        if (written < rest.size()) {
            // A line that fails or stalls takes none of the rest either.
            const int error = errno;
            line.frontDone += int(written);
            giveUp(port, line, error);
            return;
        }
        finishFront(port, line, line.frontDone + written, 0);
    }
    line.bytes = 0;
    watch(port, line);
}

void LineBacklog::flushAll()
{
    const QList<QString> ports = m_lines.keys();
    for (const QString& port : ports)
        flush(port);
}

void LineBacklog::forget(const QString& port)
{
    const std::shared_ptr<Line> line = m_lines.take(port);
    if (!line || !line->writable)
        return;
    line->writable->setEnabled(false);
    line->stall->stop();
    line->writable->deleteLater();
    line->stall->deleteLater();
}
