#include "board.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

SimulatedBoard::SimulatedBoard(const QString& name) : m_name(name) {}

SimulatedBoard::~SimulatedBoard() = default;

QByteArray SimulatedBoard::acknowledgement(const QByteArray& frame) const
{
    Q_UNUSED(frame);
    return {};
}

QList<QByteArray> SimulatedBoard::answers(const QByteArray& frame) const
{
    QMutexLocker locker(&m_mutex);
    QList<QByteArray> replies;
    for (const auto& answer : m_answers) {
        if (frame.startsWith(answer.first))
            replies.append(answer.second);
    }
    return replies;
}

void SimulatedBoard::addAnswer(const QByteArray& prefix, const QByteArray& reply)
{
    QMutexLocker locker(&m_mutex);
    m_answers.append({prefix, reply});
}

void SimulatedBoard::setAcknowledging(bool on)
{
    QMutexLocker locker(&m_mutex);
    m_acknowledging = on;
}

void SimulatedBoard::leaveUnacknowledgedOnce(std::function<bool(const QByteArray&)> matches)
{
    QMutexLocker locker(&m_mutex);
    m_leaveUnacknowledged = std::move(matches);
}

void SimulatedBoard::setRecording(bool on)
{
    QMutexLocker locker(&m_mutex);
    m_recording = on;
    if (!on)
        m_frames.clear();
}

QList<QByteArray> SimulatedBoard::frames() const
{
    QMutexLocker locker(&m_mutex);
    return m_frames;
}

int SimulatedBoard::frameCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_frames.size();
}

void SimulatedBoard::clearFrames()
{
    QMutexLocker locker(&m_mutex);
    m_frames.clear();
}

bool SimulatedBoard::waitForFrames(int count, int timeoutMs) const
{
    return waitUntil([this, count] { return frameCount() >= count; }, timeoutMs);
}

void SimulatedBoard::send(const QByteArray& bytes)
{
    if (m_bus)
        m_bus->write(bytes);
}

void SimulatedBoard::take(const QByteArray& frame)
{
    onFrame(frame);
}

void SimulatedBoard::onFrame(const QByteArray& frame)
{
    bool acknowledging;
    {
        QMutexLocker locker(&m_mutex);
        if (m_recording)
            m_frames.append(frame);
        acknowledging = m_acknowledging;
        if (acknowledging && m_leaveUnacknowledged && m_leaveUnacknowledged(frame)) {
            acknowledging = false;
            m_leaveUnacknowledged = nullptr;
        }
    }
    if (acknowledging) {
        const QByteArray key = acknowledgement(frame);
        if (!key.isEmpty())
            send(key);
    }
    for (const QByteArray& reply : answers(frame))
        send(reply);
}

BoardBus::BoardBus(Writer writer) : m_writer(std::move(writer)) {}

BoardBus::~BoardBus() = default;

SimulatedBoard* BoardBus::attach(SimulatedBoard* board)
{
    board->m_bus = this;
    m_boards.emplace_back(board);
    // Bytes that waited for a board may be its frames.
    feed(QByteArray());
    return board;
}

void BoardBus::write(const QByteArray& bytes) const
{
    tell(BusEvent::Sent, bytes);
    m_writer(bytes);
}

void BoardBus::setObserver(BusObserver observer)
{
    QMutexLocker locker(&m_mutex);
    m_observer = std::move(observer);
}

void BoardBus::tell(BusEvent event, const QByteArray& bytes) const
{
    BusObserver observer;
    {
        QMutexLocker locker(&m_mutex);
        observer = m_observer;
    }
    if (observer)
        observer(event, bytes);
}

void BoardBus::dropUnclaimed(int count)
{
    const QByteArray dropped = m_buffer.left(count);
    m_buffer.remove(0, count);
    {
        QMutexLocker locker(&m_mutex);
        m_unclaimed.append(dropped);
    }
    tell(BusEvent::Unclaimed, dropped);
}

void BoardBus::feed(const QByteArray& bytes)
{
    if (!m_buffer.isEmpty() && m_sinceLastFeed.isValid() && m_sinceLastFeed.elapsed() > resyncGapMs)
        dropUnclaimed(m_buffer.size());
    m_sinceLastFeed.start();
    m_buffer.append(bytes);
    // Bytes no board claims are skipped one at a time and told as one run.
    int skipped = 0;
    while (skipped < m_buffer.size()) {
        // The boards are shown the rest in place (the buffer stays as it is
        // while they measure it), not a copy: a run of bytes no board claims
        // is skipped byte by byte, and a copy at each byte costs the square
        // of the run, seconds of the line's thread for a long transfer.
        const QByteArray rest = QByteArray::fromRawData(m_buffer.constData() + skipped, m_buffer.size() - skipped);
        bool waiting = false;
        int length = -1;
        SimulatedBoard* taker = nullptr;
        for (const auto& board : m_boards) {
            length = board->frameLength(rest);
            if (length > 0) {
                taker = board.get();
                break;
            }
            if (length == 0)
                waiting = true;
        }
        if (!taker && !waiting) {
            ++skipped;
            continue;
        }
        if (skipped > 0) {
            dropUnclaimed(skipped);
            skipped = 0;
        }
        if (!taker)
            return;
        const QByteArray frame = m_buffer.left(length);
        m_buffer.remove(0, length);
        tell(BusEvent::Taken, frame);
        taker->take(frame);
    }
    if (skipped > 0)
        dropUnclaimed(skipped);
}

QByteArray BoardBus::unclaimed() const
{
    QMutexLocker locker(&m_mutex);
    return m_unclaimed;
}

int headerMatch(const QByteArray& buffer, const QByteArray& header)
{
    const int n = qMin(buffer.size(), header.size());
    if (buffer.left(n) != header.left(n))
        return -1;
    return n == header.size() ? header.size() : 0;
}

quint8 byteSum(const QByteArray& bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum = quint8(sum + quint8(c));
    return sum;
}

QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    if (condition())
        return true;
    // This thread's events are handled as they come (the console under test
    // may live here); what other threads change is looked at every 10 ms,
    // when the recheck timer wakes the wait: often enough that no wait
    // outlasts its event by much, seldom enough that the waiting test does
    // not take the processor from the console it waits for (a condition
    // may copy and scan every frame a board took). The loop gives a thread
    // without an event dispatcher one.
    QEventLoop loop;
    QTimer recheck;
    recheck.start(10);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
