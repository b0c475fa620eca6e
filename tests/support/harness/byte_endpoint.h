#pragma once

// One end of a byte stream the harness holds towards the console (the master
// side of a serial line, a device FIFO, the key server's connection). It
// records what the console sent, writes what the test or a board sends, and
// can misbehave either way: drop, delay, split or corrupt bytes.
//
// An endpoint lives in the harness thread. send(), setFaults() and
// setPacedReading() may be called from any thread (they are queued to the
// harness thread, so calls from one thread keep their order); received() and
// clearReceived() take a lock.

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>

class QSocketNotifier;
class QTimer;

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
    // Keep what the console sent for received() (on by default); a long run
    // turns it off so memory stays flat.
    void setRecording(bool on);

    void setFaults(Direction direction, const Faults& faults);
    // Reads the console's bytes no faster than bytesPerSecond() allows, as a
    // board on a real line would see them; the console's writes then block
    // once the line's buffer is full. No effect when the endpoint has no rate.
    void setPacedReading(bool paced);

    // Closes the harness's end: the console sees end of file or a hang-up.
    void closeEnd();

    int fd() const { return m_fd; }

protected:
    // Takes ownership of fd (non-blocking). The endpoint reads it only when
    // readable is set (a FIFO the console reads must not be read here too).
    ByteEndpoint(int fd, bool readable, QObject* parent);

    // Bytes per second the line carries; 0 when it has no rate.
    virtual int bytesPerSecond() const { return 0; }
    // Bytes from the console after the faults, in the harness thread, after
    // they were recorded. Lines hand them to their boards.
    virtual void deliver(const QByteArray& bytes) { Q_UNUSED(bytes); }

private:
    // Reads and takes in at most maxBytes; how many were read.
    int readSome(int maxBytes);
    void incoming(const QByteArray& bytes);
    void outgoing(const QByteArray& bytes);
    void receive(const QByteArray& bytes);
    void writeRaw(const QByteArray& bytes);
    void flush();
    void paceTick();
    // Applies drop, corrupt, delay and split, then calls sink for each piece.
    void applyFaults(Faults& faults, QByteArray bytes, void (ByteEndpoint::*sink)(const QByteArray&));

    int m_fd = -1;
    bool m_readable = false;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QTimer* m_paceTimer = nullptr;
    double m_paceBudget = 0;            // harness thread: bytes the line carried, not yet read
    qint64 m_lastPaceNs = 0;            // harness thread: m_clock at the last pace tick
    QByteArray m_pendingOut;            // harness thread
    Faults m_faults[2];                 // harness thread
    QElapsedTimer m_clock;
    qint64 m_nextFree[2] = {0, 0};      // per direction: when the last scheduled piece goes
    mutable QMutex m_mutex;             // guards m_received and m_recording
    QByteArray m_received;
    bool m_recording = true;
};
