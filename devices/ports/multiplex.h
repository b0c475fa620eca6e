#pragma once

// The multiplexed serial line of "PC_FD": the PC or tablet link, the central
// controller and both expansion units share one line, each frame naming its
// logical port.
//
//   peer to console   C8 B4 E1, port byte, length (16 bit, high first), payload
//   console to peer   E1 B2 A8, port byte, length (16 bit, high first), payload
//
// Port bytes: F0 "PC_FD", F1 "CEN_CTL_FD", FA "SLAVE_B", FB "SLAVE_A". There
// is no checksum; the payloads carry their own frames.

#include "core/comcon_types.h"
#include "core/failure_run.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace comCon {

// The port byte of a logical port name, or 0 when the port is not
// multiplexed (its writes go to its own descriptor unwrapped).
int StringToIntProt(const QString& portName);

// The logical port name of a port byte; empty for an unknown byte.
QString IntProtToString(int port);

// The outgoing frame for a payload; the length field holds the low 16 bits
// of the payload's size.
QByteArray toPeripheralData(unsigned char port, const QByteArray& payload);

// The write-progress marker F5 07 11 E2 34 57 as data and key of an
// acknowledged write: the writer completes it instead of sending it, which
// tells the one who queued it that everything before it has gone out.
SendPack ListenerWritProgress();
// Whether a write is that marker (the writer checks bytes 0, 2 and 5 only).
bool isWriteProgressMarker(const QByteArray& data);

} // namespace comCon

// Splits the incoming byte stream of the line into frames. Bytes that never
// form a frame stay until the next frame is taken, which drops them with it;
// the buffer is capped so a line that only sends noise cannot grow it
// without bound.
class MultiplexDemux {
public:
    // Receives the port byte and payload of each complete frame, in order.
    using FrameHandler = std::function<void(int port, const QByteArray& payload)>;

    static constexpr int HeaderSize = 6;
    static constexpr int MaxFrameSize = HeaderSize + 0xFFFF;
    // Twice the largest frame: a whole frame behind a run of noise still fits.
    static constexpr int BufferCap = 128 * 1024;

    explicit MultiplexDemux(FrameHandler handler) : m_handler(std::move(handler)) {}

    // Appends the bytes read and hands on every frame now complete.
    void feed(const QByteArray& bytes);

    int buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;    // touched only by the reader thread
    FrameHandler m_handler;
    FailureRun m_noise;     // bytes dropped from the full buffer since the last frame (reader thread)
};
