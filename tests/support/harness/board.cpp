#include "board.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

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
    if (!on) {
        m_frames.clear();
        m_copies.clear();
        m_answeredAt.clear();
    }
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

QList<QByteArray> SimulatedBoard::framesWithoutResends(int from) const
{
    return framesCopied(from, false);
}

QList<QByteArray> SimulatedBoard::framesTakenAgain() const
{
    return framesCopied(0, true);
}

QList<QByteArray> SimulatedBoard::framesCopied(int from, bool again) const
{
    QMutexLocker locker(&m_mutex);
    QList<QByteArray> frames;
    for (int i = std::max(from, 0); i < m_frames.size(); ++i) {
        const Copy copy = m_copies.at(i);
        if (again ? copy == Copy::Again : copy != Copy::Resend)
            frames.append(m_frames.at(i));
    }
    return frames;
}

void SimulatedBoard::clearFrames()
{
    QMutexLocker locker(&m_mutex);
    m_frames.clear();
    m_copies.clear();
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
    // Where the frame began in what the console wrote; unknown off a bus.
    const qint64 at = m_bus ? m_bus->takingAt() : -1;
    bool acknowledging;
    bool recording;
    {
        QMutexLocker locker(&m_mutex);
        recording = m_recording;
        if (recording) {
            m_frames.append(frame);
            const auto answered = m_answeredAt.constFind(frame);
            if (answered == m_answeredAt.cend())
                m_copies.append(Copy::New);
            else
                m_copies.append(at >= *answered ? Copy::Again : Copy::Resend);
        }
        acknowledging = m_acknowledging;
        if (acknowledging && m_leaveUnacknowledged && m_leaveUnacknowledged(frame)) {
            acknowledging = false;
            m_leaveUnacknowledged = nullptr;
        }
    }
    bool answered = false;
    if (acknowledging) {
        const QByteArray key = acknowledgement(frame);
        if (!key.isEmpty()) {
            send(key);
            answered = true;
        }
    }
    for (const QByteArray& reply : answers(frame)) {
        send(reply);
        answered = true;
    }
    // A frame this kind of board never answers is no one's resend; one whose
    // answer was withheld is resent until it gets one.
    if (!recording || (!answered && acknowledging))
        return;
    const qint64 written = answered && m_bus ? m_bus->written() : Withheld;
    QMutexLocker locker(&m_mutex);
    if (!m_recording)
        return;
    const auto earlier = m_answeredAt.find(frame);
    if (earlier == m_answeredAt.end())
        m_answeredAt.insert(frame, written);
    else
        *earlier = std::min(*earlier, written);
}

BoardBus::BoardBus(Writer writer, Backlog backlog) : m_writer(std::move(writer)), m_backlog(std::move(backlog)) {}

BoardBus::BoardBus(Writer writer, std::function<const BoardBus*()> carrier)
    : m_writer(std::move(writer)), m_carrier(std::move(carrier))
{
}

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
    m_fed += bytes.size();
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
        m_takingAt = m_fed - m_buffer.size();
        m_buffer.remove(0, length);
        tell(BusEvent::Taken, frame);
        taker->take(frame);
        m_takingAt = -1;
    }
    if (skipped > 0)
        dropUnclaimed(skipped);
}

qint64 BoardBus::written() const
{
    if (m_carrier) {
        const BoardBus* carrier = m_carrier();
        return carrier ? carrier->written() : m_fed;
    }
    return m_fed + (m_backlog ? m_backlog() : 0);
}

qint64 BoardBus::takingAt() const
{
    if (m_carrier) {
        const BoardBus* carrier = m_carrier();
        return carrier ? carrier->takingAt() : m_takingAt;
    }
    return m_takingAt;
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
