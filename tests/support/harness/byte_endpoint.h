#pragma once

// One end of a byte stream the harness holds towards the console (the master
// side of a serial line, a device FIFO, the key server's connection). It
// records what the console sent, writes what the test or a board sends, and
// can misbehave either way: drop, delay, split or corrupt bytes.
//
// An endpoint lives in its own thread (a serial line's, or the harness
// thread for the others). send(), setFaults() and setPacedReading() may be
// called from any thread (from another thread they are queued to the
// endpoint's, so calls from one thread keep their order); received() and
// clearReceived() take a lock.

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>

class QSocketNotifier;

// Misbehaviour of one direction of an endpoint. Counts apply to the next
// writes (towards the console) or the next chunks read (from the console).
struct Faults {
    int drop = 0;           // the next n writes or chunks vanish
    int corrupt = 0;        // the next n get one byte inverted...
    int corruptIndex = 0;   // ...at this index (the last byte when beyond)
    int splitSize = 0;      // every write or chunk travels in pieces of this size...
    int splitGapMs = 0;     // ...this far apart
    int delayMs = 0;        // every write or chunk waits this long first
};

enum class Direction { ToConsole, FromConsole };

class ByteEndpoint : public QObject {
    Q_OBJECT
public:
    ~ByteEndpoint() override;

    // Writes bytes towards the console (faults of ToConsole apply).
    void send(const QByteArray& bytes);
    // Everything the console sent so far (after the FromConsole faults).
    QByteArray received() const;
    void clearReceived();
    // How many bytes the console sent so far (after the FromConsole faults),
    // recorded or not; read without a lock, so a thread polling it never
    // holds up the line.
    qint64 receivedCount() const { return m_receivedCount.load(std::memory_order_relaxed); }
    // Keep what the console sent for received() (on by default); a long run
    // turns it off so memory stays flat.
    void setRecording(bool on);

    void setFaults(Direction direction, const Faults& faults);
    // Reads the console's bytes as a board on a real line sees them: each
    // byte arrives 1 / bytesPerSecond() after the one before it (or after
    // the console wrote it, when the line was idle), so a board sees a
    // frame's last byte when the line would have carried it. The line holds
    // a transmit buffer's worth; the console's writes block once that and the
    // pty's own buffer are full. No effect when the endpoint has no rate.
    // Punctual: the line's thread also runs at a real-time priority where
    // the system allows it, so a loaded machine delays neither the bytes'
    // arrival nor the boards' answers (a board is a processor of its own);
    // for benchmarks that time the console against the line.
    void setPacedReading(bool paced, bool punctual = false);
    // Told in the endpoint's thread (CLOCK_MONOTONIC ns) whenever a paced
    // line that stood idle starts carrying the console's bytes: the moment
    // the console's first byte went onto the line. Empty: none. Any thread.
    void setRunObserver(std::function<void(qint64 startNs)> observer);

    // Closes the harness's end: the console sees end of file or a hang-up.
    void closeEnd();

    // How many of the console's bytes are not delivered yet: those still
    // waiting in the end, those a paced line still carries and those a fault
    // delays. Unpaced, the end is read empty for it (a read finds even the
    // bytes the kernel has not handed on to the end yet, which it does a
    // moment after the console's write) and what was read follows what is
    // being delivered now. Paced, the line's back-pressure stays: the end
    // tells what waits in it as far as it knows (a pseudo-terminal up to its
    // own buffer, and not those bytes). The endpoint's thread.
    qint64 undelivered();

    int fd() const { return m_fd; }

protected:
    // Takes ownership of fd (non-blocking). The endpoint reads it only when
    // readable is set (a FIFO the console reads must not be read here too).
    ByteEndpoint(int fd, bool readable, QObject* parent);

    // Bytes per second the line carries; 0 when it has no rate.
    virtual int bytesPerSecond() const { return 0; }
    // Bytes from the console after the faults, in the endpoint's thread, after
    // they were recorded. Lines hand them to their boards.
    virtual void deliver(const QByteArray& bytes) { Q_UNUSED(bytes); }

private:
    // What one read from the console's end brings (at most maxBytes); empty
    // when nothing was there. Stops watching the end when the console's
    // side is gone.
    QByteArray readSome(int maxBytes);
    // Paced reading: takes what the console wrote onto the line, which
    // carries it byte after byte at its rate.
    void takeOntoLine();
    // Hands the bytes the line has carried by now to the boards.
    void deliverCarried();
    // Sets the line's timer to the moment its next byte has been carried.
    void armLineTimer();
    void incoming(const QByteArray& bytes);
    void outgoing(const QByteArray& bytes);
    void receive(const QByteArray& bytes);
    void writeRaw(const QByteArray& bytes);
    void flush();
    // Applies drop, corrupt, delay and split, then calls sink for each piece.
    void applyFaults(Faults& faults, QByteArray bytes, void (ByteEndpoint::*sink)(const QByteArray&));

    int m_fd = -1;
    bool m_readable = false;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    // Paced reading, all in the endpoint's thread. The line carries the bytes
    // the console wrote in one run while it stays busy: byte n of a run
    // (counting from 1) has arrived n / bytesPerSecond() after the run began.
    bool m_paced = false;
    int m_lineTimerFd = -1;             // a timerfd set to the next byte's arrival
    QSocketNotifier* m_lineTimerNotifier = nullptr;
    QByteArray m_onLine;                // read from the console, not yet arrived at the boards
    bool m_lineFull = false;            // reading stopped until the line takes more
    qint64 m_runStartNs = 0;            // CLOCK_MONOTONIC when the current run began
    qint64 m_runArrived = 0;            // bytes of the current run handed to the boards
    QByteArray m_pendingOut;            // the endpoint's thread
    Faults m_faults[2];                 // the endpoint's thread
    QElapsedTimer m_clock;
    qint64 m_nextFree[2] = {0, 0};      // per direction: when the last scheduled piece goes
    qint64 m_delayedFromConsole = 0;    // bytes a fault holds back, the endpoint's thread
    QByteArray m_readAhead;             // read by undelivered(), not delivered yet; the endpoint's thread
    bool m_deliveringReadAhead = false; // the endpoint's thread
    std::atomic<qint64> m_receivedCount{0};     // written in the endpoint's thread
    mutable QMutex m_mutex;             // guards m_received, m_recording and m_runObserver
    QByteArray m_received;
    bool m_recording = true;
    std::function<void(qint64)> m_runObserver;
};
