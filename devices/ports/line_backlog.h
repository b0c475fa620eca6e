#pragma once

// The writer's way onto its serial lines and devices without ever waiting
// for one of them: a frame goes straight to an idle line; what a line does
// not take at once waits here, behind the frames before it, and goes out as
// the line takes more (a write notifier per line with frames waiting). While
// the DSP line drains a long frame, the writer's thread stays free for the
// answers and next frames of every other line. Each line keeps its frames in
// the order they were written. A line's descriptor is made non-blocking
// when the writer first uses it.
//
// A line that takes no byte for the stall limit gives up every frame waiting
// for it, each reported like any failed write; frames written to it later
// are tried afresh. A line with more than MaxWaitingBytes waiting is
// drained, waiting, before it takes another frame, so a line that never
// keeps up holds the writer back as a blocking write would instead of
// growing without end.
//
// Threads: lives in the writer's thread (a child of the writer) and is used
// only there.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

class LineBacklog : public QObject {
public:
    // Told once per frame when it has left whole (written == size) or was
    // given up after `written` bytes, errno-style `error` saying why.
    using Outcome = std::function<void(const QString& port, const SendType& type, qint64 written, int size, int error)>;

    // The descriptor a line has now (-1 when closed): waiting bytes never go
    // to a descriptor the line no longer has.
    using Descriptor = std::function<int(const QString& port)>;

    static constexpr qint64 MaxWaitingBytes = 256 * 1024;

    LineBacklog(int stallMs, Descriptor descriptor, Outcome outcome, QObject* parent = nullptr);
    ~LineBacklog() override;    // what still waits is dropped unreported: flushAll() first

    // Writes frame to the line `port` on descriptor fd: now when nothing
    // waits for the line and it takes all of it, otherwise (the rest)
    // behind what waits. A line found on another descriptor than before was
    // opened again: what waited for the old one is dropped.
    void write(const QString& port, int fd, const SendType& type, const QByteArray& frame);

    // Bytes written to the line but not yet taken by it.
    qint64 waiting(const QString& port) const;

    // Writes what waits for the line, blocking (until it takes nothing for
    // the stall limit), and reports each frame.
    void flush(const QString& port);
    void flushAll();
    // Drops what waits for the line unreported and stops watching its
    // descriptor (before the descriptor is closed; also from the line's own
    // notifier).
    void forget(const QString& port);

private:
    struct Frame {
        SendType type;
        QByteArray bytes;
    };
    struct Line {
        int fd = -1;
        std::deque<Frame> frames;   // the front one may be written in part
        int frontDone = 0;          // bytes of the front frame the line has taken
        qint64 bytes = 0;           // waiting bytes of all frames
        QSocketNotifier* writable = nullptr;
        QTimer* stall = nullptr;    // single shot: the line took nothing for the stall limit
    };

    // The port's line while its descriptor is still the one its bytes were
    // written to; null when none waits, or (forgotten then) when the port was
    // closed or opened again since.
    std::shared_ptr<Line> currentLine(const QString& port);
    // Writes what the line takes now; reports every frame finished or failed.
    void writeWaiting(const QString& port);
    void stalled(const QString& port);
    // Every waiting frame is done, failed with error.
    void giveUp(const QString& port, Line& line, int error);
    // The front frame is done (whole or given up after written bytes).
    void finishFront(const QString& port, Line& line, qint64 written, int error);
    // Watches the line while frames wait for it, and not once none does.
    void watch(const QString& port, Line& line);

    const int m_stallMs;
    Descriptor m_descriptor;
    Outcome m_outcome;
    QHash<QString, std::shared_ptr<Line>> m_lines;
};
