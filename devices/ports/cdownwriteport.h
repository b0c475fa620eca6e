#pragma once

// The writer: every frame for the boards, the LED device, the PC and tablet
// peers, the central controller and the expansion units leaves through this
// object. Fire-and-forget frames go straight to the line; checked frames keep
// one packet in flight per target, wait in a queue per target (where a newer
// packet for the same parameter replaces a waiting one), are resent on the
// 100 ms tick and reported when nobody answers. The tick runs only while a
// checked packet is in flight: an idle writer does not wake for it. The same thread supervises
// the remote peers (heartbeat) and flashes the tap-tempo LED.
//
// No write waits for a line: what a line does not take at once waits in the
// line's backlog (LineBacklog) and goes out as the line takes more, so one
// line draining a long frame holds up no other line's answers and frames.
//
// Threads: the object lives in a thread of its own and is reached only
// through queued signals to its slots. Start it with
//   WorkerThread thread("writer");
//   thread.start(writer, [writer] { writer->onStartTimeout(); });
// so its timers are made in that thread; thread.stop() ends it. All members
// below are touched only in that thread, so no lock guards them. Tests call
// the slots directly from their own thread instead.

#include "core/comcon_types.h"
#include "core/failure_run.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class LineBacklog;
class QTimer;

class CDownWritePort : public QObject {
    Q_OBJECT
public:
    // The longest a full line may take no byte before what waits for it is
    // given up.
    static constexpr int DefaultLineStallMs = 1000;

    explicit CDownWritePort(QObject* parent = nullptr);
    // With another stall limit: tests whose simulated boards share a loaded
    // machine give their lines longer.
    explicit CDownWritePort(int lineStallMs, QObject* parent = nullptr);
    ~CDownWritePort() override;

    // The port whose descriptor carries a logical port's frames: the PC
    // link's logical ports share "PC_FD", the preamp and display boards share
    // the DSP line "GAIN_FX_FD"; every other port has its own descriptor.
    static QString writeFdTypeShift(const QString& portName);

    // Writes one frame to its target (wrapped in the multiplex frame for the
    // PC link's logical ports, as one datagram for a network peer); the
    // write-progress marker is completed instead of written.
    void ShareWrite(SendType type, QByteArray data);

    // Splits a large peer frame into numbered pieces of pieceSize bytes,
    // each a checked write of its own, queued behind the target's packets.
    void BatchWrite(SendType type, SendPack data, int pieceSize);

    // The index of the queued packet the new pack replaces (the last one for
    // the same parameter: a frame of the same kind, its header at the same
    // place, with the same key bytes), or -1; sets replaceInFlight when the
    // new pack's kind also replaces the packet in flight, should that one be
    // for the same parameter too.
    int isContains(const SendType& type, const QList<SendPack>& queue, const SendPack& pack,
                   bool& replaceInFlight) const;

    // What a test may look at.
    QList<WriteInfo> inFlightWrites() const { return m_inFlight; }
    QList<SendPack> queuedWrites(const SendType& type) const { return m_sendQueues.value(type); }
    bool tapLedOn() const { return m_tapLedOn != 0; }
    bool ackTickRunning() const;
    int tapIntervalMs() const;

    // Frames of this size or more to a peer are split into pieces.
    static constexpr int BatchPieceSize = 2000;

public slots:
    void Write(SendType type, QByteArray data);
    void Write(SendType type, SendPack data);
    void Write(SendType type, QByteArray data, QByteArray checkout);
    void CheckWrite(SendType type, SendPack data);
    // An answer arrived: type is who answered, buf the first bytes of the
    // answer, as many as the key it answers.
    void onCheckoutData(SendType type, QByteArray buf);
    // The 100 ms tick of the checked writes.
    void timeout();
    // Makes the timers (in the object's thread) and starts the 5 s heartbeat;
    // from now on the 100 ms tick runs whenever a checked packet is in flight.
    void onStartTimeout();
    // One round of peer supervision.
    void heartbeatTimeout();
    // Flashes the tap LED with the half period ms (at least 20), -1 darkens it.
    void onTapinit(int ms);
    void TapTimeout();
    // Replaces the DSP board's software from the USB disk over the DSP line;
    // blocks this thread (no writes, answers, ticks or heartbeat) until done.
    // The line is closed afterwards and leaves the port table.
    void onDspUpdate();

signals:
    // flag 0: no answer after the last resend; 2: the target's port is not open.
    void sigWriteTimeout(SendType type, QByteArray data, int flag);
    void sigDspUpdateStatus(int status, QString text);
    // Everything queued for the target before the progress marker has gone out.
    void sigWritListener(SendType type);

private:
    void ensureTimers();
    // Puts the pack in flight for type and sends it.
    void startInFlight(const SendType& type, const SendPack& pack);
    // Sends an in-flight entry's frame (again) and restarts its tick count
    // from the moment its last byte will have left the line.
    void transmit(WriteInfo& entry, const SendType& to);
    // Drops the target's queue and entry and reports the missing port.
    void dropMissingPort(const SendType& type, const QByteArray& data);
    int inFlightIndex(const SendType& type) const;
    // Starts the tick when a packet went in flight, stops it when none is left.
    void tickWhileInFlight();
    void writeLedImage();

    // Whole 100 ms ticks a frame of size bytes keeps the target's line busy.
    int lineBusyTicks(const SendType& type, int size) const;
    static bool portIsOpen(const QString& portName);
    static int portDescriptor(const QString& portName);
    static bool isPeerTarget(const QString& portName);
    // A failed physical write, logged once per run of failures of the port;
    // the first good write after a run logs how many failed.
    void writeFailed(const QString& port, const SendType& type, const QString& why);
    // The outcome of a frame written to a serial line or device.
    void lineWritten(const QString& port, const SendType& type, qint64 written, int size, int error);
    void writeSucceeded(const QString& port);

    QTimer* m_ackTimer = nullptr;
    QTimer* m_tapTimer = nullptr;
    QTimer* m_heartbeatTimer = nullptr;
    bool m_ticksStarted = false;    // from onStartTimeout until a DSP update takes the line
    qint32 m_tapLedOn = 0;
    QHash<SendType, QList<SendPack>> m_sendQueues;
    QList<WriteInfo> m_inFlight;
    QHash<SendType, int> m_ctlMissCount;
    QHash<QString, FailureRun> m_writeFailures;     // by physical port (or network peer) in a run
    LineBacklog* m_lines;                           // what the serial lines and devices have not taken yet
};
