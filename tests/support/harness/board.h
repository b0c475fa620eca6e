#pragma once

// Simulated boards behind the console's lines.
//
// A SimulatedBoard knows its own frames (frameLength), what it acknowledges
// a frame with (acknowledgement) and what else it answers (answers, plus any
// canned answers added by a test). Every frame it takes is recorded; send()
// puts the board's own frames on the line towards the console.
//
// A frame the console does not hear answered within its resend time goes
// again, unchanged; a stalled or loaded test process answers late, so a
// board may take a frame two or three times without anything being wrong.
// Each board therefore tells a copy written before its answer to the same
// frame went out (a resend: framesWithoutResends() leaves it out) from one
// written after it (the console had the answer and sent the frame again:
// framesTakenAgain()). Which bytes the console had written when the answer
// went out is measured on the line (BoardBus::written), not guessed from
// time.
//
// Several boards may share one byte stream (a BoardBus): the DSP, preamp,
// effect and small-display boards all listen on "GAIN_FX_FD", and behind the
// multiplexed line "PC_FD" each logical port is a bus of its own. The bus
// offers its buffer to each board in turn; bytes no board claims are
// recorded as unclaimed and skipped one at a time. Like a board's receiver,
// the bus gives up on a frame that stays incomplete across a quiet gap
// (resyncGapMs, 500 ms): a frame whose length byte was corrupted does not
// hold up the line for ever.
//
// To add a board: derive from SimulatedBoard, give frameLength() from the
// frame layout, acknowledgement() with the key the console waits for, and
// override answers() for queries; attach it to a line
// (DeviceHarness::line(...)->attach(new MyBoard)).
//
// Threads: frameLength, acknowledgement, answers and onFrame run in the
// thread of the board's line. frames(), addAnswer(), setAcknowledging(), send() and
// waitForFrames() may be called from any thread.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

// The longest a harness wait lasts by default. It ends as soon as what it
// waits for happens; a sanitizer build on a busy machine may need this long.
constexpr int GenerousWaitMs = 30000;

class BoardBus;

class SimulatedBoard {
public:
    explicit SimulatedBoard(const QString& name);
    virtual ~SimulatedBoard();

    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    QString name() const { return m_name; }

    // Length of the frame of this board at the start of buffer; 0 when the
    // buffer may still become one (a prefix of a header, a frame not yet
    // complete); -1 when it is not this board's.
    virtual int frameLength(const QByteArray& buffer) const = 0;

    // What the board sends back for a frame before anything else; empty for
    // nothing.
    virtual QByteArray acknowledgement(const QByteArray& frame) const;

    // Further frames the board sends for a frame (mode and status replies);
    // by default the canned answers whose prefix the frame starts with.
    virtual QList<QByteArray> answers(const QByteArray& frame) const;

    // A canned reply for every frame that starts with prefix.
    void addAnswer(const QByteArray& prefix, const QByteArray& reply);
    // Acknowledge frames (on by default).
    void setAcknowledging(bool on);
    // The next frame for which `matches` holds is taken but not
    // acknowledged, as if the answer were lost; other frames are answered as
    // usual. `matches` runs in the line's thread.
    void leaveUnacknowledgedOnce(std::function<bool(const QByteArray&)> matches);
    // Keep the frames taken for frames() (on by default); a long run turns
    // it off so memory stays flat.
    void setRecording(bool on);

    QList<QByteArray> frames() const;
    int frameCount() const;
    // The frames taken from the from-th on (counted as in frames()), in
    // order, less each resend: a copy of a frame the console wrote before
    // this board's answer to that frame went out, or while the board
    // withheld its answer (not acknowledging, or leaving it unacknowledged).
    // What is left is what the console meant to send, however late the
    // answers came.
    QList<QByteArray> framesWithoutResends(int from = 0) const;
    // Copies of a frame the console wrote after this board had answered that
    // frame: an answer it missed, or a frame it meant to send twice (a frame
    // without a serial may rightly repeat).
    QList<QByteArray> framesTakenAgain() const;
    void clearFrames();
    // Waits, keeping the calling thread's events going, until the board has
    // taken at least count frames.
    bool waitForFrames(int count, int timeoutMs = GenerousWaitMs) const;

    // Sends bytes to the console from this board.
    void send(const QByteArray& bytes);

protected:
    // Records the frame, then sends the acknowledgement and the answers.
    virtual void onFrame(const QByteArray& frame);

    // The bus the board is attached to; null before.
    BoardBus* bus() const { return m_bus; }

private:
    friend class BoardBus;
    void take(const QByteArray& frame);

    // What a frame taken is to the board's answers (see framesWithoutResends).
    enum class Copy { New, Resend, Again };
    // The frames from the from-th on that are taken again (again) or are
    // no resend (not again).
    QList<QByteArray> framesCopied(int from, bool again) const;

    const QString m_name;
    BoardBus* m_bus = nullptr;          // set when attached
    mutable QMutex m_mutex;             // guards the members below
    QList<QByteArray> m_frames;
    QList<Copy> m_copies;               // one for each of m_frames
    // For each frame answered or left unanswered on purpose: how much of the
    // line the console had written when the board first answered it
    // (Withheld while it has not). Kept while recording, across clearFrames:
    // a copy taken after a clear is a copy all the same.
    QHash<QByteArray, qint64> m_answeredAt;
    static constexpr qint64 Withheld = std::numeric_limits<qint64>::max();
    QList<QPair<QByteArray, QByteArray>> m_answers;
    bool m_acknowledging = true;
    std::function<bool(const QByteArray&)> m_leaveUnacknowledged;   // the frame to leave once, if set
    bool m_recording = true;
};

// What a bus saw: a frame a board took from the console, bytes a board sent
// towards it, or a run of bytes no board claimed.
enum class BusEvent { Taken, Sent, Unclaimed };
using BusObserver = std::function<void(BusEvent, const QByteArray&)>;

// Boards sharing one byte stream. Lives in the thread of its line.
//
// The bus counts the console's bytes: a frame is taken at the place of its
// first byte in what the console wrote, and written() tells how much the
// console had written by now, the bytes fed so far and those still on their
// way (waiting in the line, the backlog). A bus behind a frame of another
// (the multiplexed link's ports) counts the carrying line's bytes: its frames
// are at the place of the frame that carried them.
class BoardBus {
public:
    using Writer = std::function<void(const QByteArray&)>;
    // The console's bytes not fed to the bus yet; the line's thread.
    using Backlog = std::function<qint64()>;

    // writer carries a board's bytes towards the console; any thread.
    explicit BoardBus(Writer writer, Backlog backlog = {});
    // A bus fed with what frames on the carrier's bus carry; carrier gives
    // that bus when asked (null while it has none).
    BoardBus(Writer writer, std::function<const BoardBus*()> carrier);
    ~BoardBus();

    // Takes ownership; the line's thread.
    SimulatedBoard* attach(SimulatedBoard* board);
    // The console's bytes, in order; the line's thread.
    void feed(const QByteArray& bytes);
    void write(const QByteArray& bytes) const;

    QByteArray unclaimed() const;
    // Told of every frame taken, every write and every unclaimed run; any
    // thread (writes are told in the writer's thread). Empty: none.
    void setObserver(BusObserver observer);

    // How many bytes the console had written on the line by now; where in
    // them the frame a board is taking now began. The line's thread.
    qint64 written() const;
    qint64 takingAt() const;

    static constexpr int resyncGapMs = 500;

private:
    void tell(BusEvent event, const QByteArray& bytes) const;
    void dropUnclaimed(int count);

    Writer m_writer;
    Backlog m_backlog;
    std::function<const BoardBus*()> m_carrier;
    qint64 m_fed = 0;                   // bytes fed so far, the line's thread
    qint64 m_takingAt = -1;             // the frame being taken, the line's thread
    QElapsedTimer m_sinceLastFeed;
    std::vector<std::unique_ptr<SimulatedBoard>> m_boards;
    QByteArray m_buffer;
    mutable QMutex m_mutex;             // guards m_unclaimed and m_observer
    QByteArray m_unclaimed;
    BusObserver m_observer;
};

// Helpers for boards whose frames start with a fixed header.

// header.size() when buffer starts with header, 0 when buffer is a prefix of
// it (wait for more), -1 otherwise.
int headerMatch(const QByteArray& buffer, const QByteArray& header);
// 8-bit sum of the bytes.
quint8 byteSum(const QByteArray& bytes);
// "a5 30 fb" style hex into bytes.
QByteArray hexBytes(const char* hex);

// Waits, keeping the calling thread's events going, until condition holds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = GenerousWaitMs);
