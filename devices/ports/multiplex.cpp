/*
 * Maps logical port names to port bytes and back through LogicalPorts, wraps payloads into
 * console-to-peer frames, and builds and recognises the write-progress marker. feed() appends to
 * m_buffer, then finds each incoming header and waits until the header and payload are all there.
 * It removes everything up to the frame's end and hands on the port and payload. Afterwards it
 * trims the buffer from the front to BufferCap, and m_noise links those trims to the next frame
 * delivered.
 */
#include "devices/ports/multiplex.h"

#include "core/ports.h"
#include "devices/ports/ports_log.h"

namespace {

struct LogicalPort {
    int byte;
    const QString& name;
};

const LogicalPort LogicalPorts[] = {
    {0xF0, CorePort::PcLink},
    {0xF1, CorePort::CentralControl},
    {0xFA, CorePort::ExpansionB},
    {0xFB, CorePort::ExpansionA},
};

const QByteArray& incomingHeader()
{
    static const QByteArray header = QByteArray::fromHex("c8b4e1");
    return header;
}

const QByteArray& writeProgressMarker()
{
    static const QByteArray marker = QByteArray::fromHex("f50711e23457");
    return marker;
}

} // namespace

namespace comCon {

// Linear search of the four entries; a name not listed gives 0.
int StringToIntProt(const QString& portName)
{
    for (const LogicalPort& port : LogicalPorts) {
        if (portName == port.name)
            return port.byte;
    }
    return 0;
}

QString IntProtToString(int port)
{
    for (const LogicalPort& logical : LogicalPorts) {
        if (logical.byte == port)
            return logical.name;
    }
    return QString();
}

QByteArray toPeripheralData(unsigned char port, const QByteArray& payload)
{
    // Example: port 0xF1 with a 300-byte payload gives the three prefix bytes, then F1, 01, 2C and
    // the payload, 306 bytes in all.
    QByteArray frame = QByteArray::fromHex("e1b2a8");
    frame.reserve(MultiplexDemux::HeaderSize + payload.size());
    frame.append(char(port));
    frame.append(char((payload.size() >> 8) & 0xFF));
    frame.append(char(payload.size() & 0xFF));
    frame.append(payload);
    return frame;
}

SendPack ListenerWritProgress()
{
    SendPack pack;
    pack.data = writeProgressMarker();
    pack.checkout = writeProgressMarker();
    pack.wait = true;
    return pack;
}

bool isWriteProgressMarker(const QByteArray& data)
{
    return data.size() == 6 && quint8(data[0]) == 0xF5 && quint8(data[2]) == 0x11 && quint8(data[5]) == 0x57;
}

} // namespace comCon

void MultiplexDemux::feed(const QByteArray& bytes)
{
    m_buffer.append(bytes);
    for (;;) {
        // Searched from the start on each pass; bytes in front of the header stay until this frame
        // is removed below.
        const int start = m_buffer.indexOf(incomingHeader());
        if (start < 0)
            break;
        // Seven bytes, not six, as the line has always been read: a frame
        // with an empty payload is taken only once one more byte follows.
        if (m_buffer.size() - start < HeaderSize + 1)
            break;
        const int port = quint8(m_buffer[start + 3]);
        // High byte first: the bytes 01 2C give 300.
        const int length = (quint8(m_buffer[start + 4]) << 8) | quint8(m_buffer[start + 5]);
        if (m_buffer.size() - start - HeaderSize < length)
            break;
        const QByteArray payload = m_buffer.mid(start + HeaderSize, length);
        // Drops the noise before the header together with the frame, so the next search starts
        // after it.
        m_buffer.remove(0, start + HeaderSize + length);
        // Reports only when drops happened since the last frame, just before that frame goes on.
        if (m_noise.inRun()) {
            const qint64 drops = m_noise.events();
            qCInfo(lcPorts) << "multiplex line delivers frames again after" << m_noise.succeeded()
                              << "bytes dropped from a full buffer," << drops << "times";
        }
        m_handler(port, payload);
    }
    if (m_buffer.size() > BufferCap) {
        // Only bytes in front of the last possible frame go: they would be
        // dropped with that frame anyway.
        const int excess = m_buffer.size() - BufferCap;
        // Per the warning text, only the first trim of a run is logged; later ones are counted for
        // the recovery message.
        if (m_noise.failed(excess))
            qCWarning(lcPorts) << "multiplex buffer full, dropping" << excess
                                 << "bytes - more dropped before the next frame is counted, not logged";
        m_buffer.remove(0, excess);
    }
}
