#include "devices/ports/cdownwriteport.h"

#include "core/comcon.h"
#include "core/comcon_codes.h"
#include "core/comcon_expansion.h"
#include "core/comcon_frames.h"
#include "core/comcon_peers.h"
#include "core/ports.h"
#include "core/comcon_led.h"
#include "devices/ports/ports_log.h"
#include "devices/ports/dspfirmwareupdate.h"
#include "devices/ports/line_backlog.h"
#include "devices/ports/multiplex.h"
#include "devices/ports/serial_port.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int AckTickMs = 100;
constexpr int HeartbeatMs = 5000;
constexpr int MinTapHalfPeriodMs = 20;
constexpr int TapLed = 341;
constexpr int MaxBatchPieces = 255;     // piece count and number are one byte each
constexpr int MaxFailureRuns = 64;      // ports and network peers whose failures are followed at once

// The frame bytes at from..to (what the frame has of them).
QByteArray keyBytes(const QByteArray& frame, int from, int to)
{
    return frame.mid(from, to - from + 1);
}

int frameByteAt(const QByteArray& frame, int index)
{
    return index < frame.size() ? static_cast<unsigned char>(frame.at(index)) : -1;
}

// A packet put in flight for target: ten ticks to wait, three resends.
WriteInfo freshEntry(const SendType& target, const SendPack& pack)
{
    WriteInfo entry(target);
    entry.data = pack.data;
    entry.checkout = pack.checkout;
    entry.list = pack.list;
    entry.listCount = pack.list.size();
    entry.tickLimit = 10;
    entry.ticks = 0;
    entry.retriesLeft = 3;
    return entry;
}

// What makes a newer checked frame one for the same parameter as a queued
// one (or the one in flight), said once for both.

// The bytes of a frame that name the parameter it sets (from..to); none when
// the frame's kind has no rule for it.
struct KeyRange {
    int from = -1;
    int to = -1;
    bool none() const { return from < 0; }
};

// A DSP frame: byte 6 is the DSP code. Too short to carry its code and the
// byte after it, it is never taken for another.
KeyRange dspFrameKey(const QByteArray& frame)
{
    const int code = frameByteAt(frame, 6);
    const int sub = frameByteAt(frame, 7);
    if (code < 0 || sub < 0)
        return {};
    if (code == 0xF0)
        return sub == comCon::DspCtlToData(CTL_EQ) ? KeyRange{6, 7} : KeyRange{};
    if (code >= 0xF1)
        return {6, 7};
    if (code == comCon::DspCtlToData(CTL_GATE) || code == comCon::DspCtlToData(CTL_COMP))
        return {6, 9};
    if (code == comCon::DspCtlToData(CTL_EQ)) {
        const int band = frameByteAt(frame, 9);
        if (band < 0)
            return {};
        return {6, band == 0x06 ? 10 : 9};
    }
    return {6, 8};
}

// A peer frame: byte 7 is the control code.
KeyRange peerFrameKey(const QByteArray& frame)
{
    if (frame.size() <= 10)
        return {};
    const int code = frameByteAt(frame, 7);
    if (code == comCon::ControlToData(CTL_DATA_UPDATE))
        return {7, 8};
    if (code == comCon::ControlToData(CTL_FX_DATA))
        return {7, 10};
    if (code == comCon::ControlToData(CTL_GATE) || code == comCon::ControlToData(CTL_COMP))
        return {7, 10};
    if (code == comCon::ControlToData(CTL_EQ)) {
        const int band = frameByteAt(frame, 8);
        return {7, band == 0x06 || band == 0x07 ? 11 : 10};
    }
    return {7, 9};
}

// Byte 5 F2 is a whole state: a newer one replaces the last queued one
// whatever else the two carry. F1 names its parameter in byte 6.
KeyRange stateFrameKey(const QByteArray& frame)
{
    const int kind = frameByteAt(frame, 5);
    if (kind == 0xF2)
        return {5, 5};
    if (kind == 0xF1)
        return {5, 6};
    return {};
}

KeyRange displayFrameKey(const QByteArray& frame)
{
    // The small-display frames carry 32 here and are never replaced.
    const int kind = frameByteAt(frame, 2);
    return kind == 0xF2 || kind == 0xFF ? KeyRange{0, 2} : KeyRange{};
}

KeyRange boardFrameKey(const QByteArray&) { return {0, 9}; }
KeyRange layerFadersKey(const QByteArray&) { return {0, 2}; }
KeyRange oneFaderKey(const QByteArray&) { return {0, 4}; }
KeyRange expansionFrameKey(const QByteArray&) { return {4, 8}; }

enum class KindTarget { Any, DspLine, OtherThanDspLine };

// One kind of checked frame: the headers that mark it (found anywhere in the
// frame), the targets it is known for, the bytes that name its parameter and
// whether a newer frame for the same parameter also replaces the one in
// flight (sent at once, the entry keeping its counters).
struct FrameKindRule {
    QList<QByteArray> headers;
    KindTarget target;
    KeyRange (*key)(const QByteArray& frame);
    bool replaceInFlight;
};

// Looked for in this order: the first kind whose header the frame holds decides.
const QList<FrameKindRule>& frameKinds()
{
    static const QList<FrameKindRule> kinds = {
        {{QByteArray::fromHex("d13233"), QByteArray::fromHex("d23233"), QByteArray::fromHex("d33233")},
         KindTarget::Any, boardFrameKey, true},
        {{QByteArray::fromHex("ad2156")}, KindTarget::DspLine, dspFrameKey, false},
        {{QByteArray::fromHex("ad2156")}, KindTarget::OtherThanDspLine, peerFrameKey, false},
        {{QByteArray::fromHex("e5a7be")}, KindTarget::Any, stateFrameKey, false},
        {{QByteArray::fromHex("a530f0")}, KindTarget::Any, layerFadersKey, true},
        {{QByteArray::fromHex("a530fb")}, KindTarget::Any, oneFaderKey, true},
        {{QByteArray::fromHex("b1a5")}, KindTarget::Any, displayFrameKey, false},
        {{QByteArray::fromHex("fa21d4")}, KindTarget::Any, expansionFrameKey, false},
    };
    return kinds;
}

bool knownFor(KindTarget target, const SendType& type)
{
    switch (target) {
    case KindTarget::DspLine:
        return type.name == CorePort::DspAndEffects;
    case KindTarget::OtherThanDspLine:
        return type.name != CorePort::DspAndEffects;
    case KindTarget::Any:
        break;
    }
    return true;
}

bool holdsAt(const QByteArray& frame, int at, const QByteArray& bytes)
{
    return at >= 0 && at + bytes.size() <= frame.size()
        && std::equal(bytes.cbegin(), bytes.cend(), frame.cbegin() + at);
}

// The parameter a new checked frame sets: its kind (the header that marked
// it and where that stands) and the bytes that name it. Bytes equal at the
// same places in a frame of another kind say nothing: an effect frame and a
// DSP frame share the DSP line's queue.
struct FrameParameter {
    const FrameKindRule* rule = nullptr;
    QByteArray header;
    int at = -1;
    KeyRange range;
    QByteArray key;

    FrameParameter(const SendType& type, const QByteArray& frame)
    {
        for (const FrameKindRule& kind : frameKinds()) {
            if (!knownFor(kind.target, type))
                continue;
            for (const QByteArray& marker : kind.headers) {
                const int found = frame.indexOf(marker);
                if (found >= 0 && (at < 0 || found < at)) {
                    header = marker;
                    at = found;
                }
            }
            if (at >= 0) {
                rule = &kind;
                range = kind.key(frame);
                if (!range.none())
                    key = keyBytes(frame, range.from, range.to);
                return;
            }
        }
    }

    bool replaceInFlight() const { return rule && !range.none() && rule->replaceInFlight; }

    // Whether an older frame for the same target sets this parameter: the
    // same header at the same place and the same key.
    bool setBy(const QByteArray& older) const
    {
        return rule && !range.none() && holdsAt(older, at, header) && keyBytes(older, range.from, range.to) == key;
    }
};

} // namespace

CDownWritePort::CDownWritePort(QObject* parent) : CDownWritePort(DefaultLineStallMs, parent) {}

CDownWritePort::CDownWritePort(int lineStallMs, QObject* parent)
    : QObject(parent)
    , m_lines(new LineBacklog(lineStallMs, &CDownWritePort::portDescriptor,
                              [this](const QString& port, const SendType& type, qint64 written, int size, int error) {
                                  lineWritten(port, type, written, size, error);
                              },
                              this))
{
}

// What still waits for a line goes out before the writer goes.
CDownWritePort::~CDownWritePort() { m_lines->flushAll(); }

QString CDownWritePort::writeFdTypeShift(const QString& portName)
{
    if (portName == CorePort::ExpansionA || portName == CorePort::ExpansionB
        || portName == CorePort::PcLink || portName == CorePort::CentralControl)
        return CorePort::PcLink;
    if (portName == CorePort::DspAndEffects || portName == CorePort::Preamps
        || portName == CorePort::SmallScreens)
        return CorePort::DspAndEffects;
    return portName;
}

bool CDownWritePort::isPeerTarget(const QString& portName)
{
    return portName == CorePort::ExpansionA || portName == CorePort::ExpansionB
        || portName == CorePort::PcLink || portName == CorePort::CentralControl || portName == CorePort::NetUdp;
}

// The port table is reached only here, so its locking lives in one place.
int CDownWritePort::portDescriptor(const QString& portName)
{
    return comCon::portDescriptor(portName);
}

bool CDownWritePort::portIsOpen(const QString& portName)
{
    return portDescriptor(portName) >= 0;
}

int CDownWritePort::lineBusyTicks(const SendType& type, int size) const
{
    if (type.name == CorePort::NetUdp)
        return 0;
    const int fd = portDescriptor(writeFdTypeShift(type.name));
    termios settings{};
    if (fd < 0 || ::tcgetattr(fd, &settings) != 0)
        return 0;
    const int baud = CSerialPort::baudOf(static_cast<unsigned int>(::cfgetospeed(&settings)));
    if (baud <= 0)
        return 0;
    // The frame goes out behind what still waits for the line.
    const qint64 bytes = m_lines->waiting(writeFdTypeShift(type.name)) + size
        + (comCon::StringToIntProt(type.name) ? MultiplexDemux::HeaderSize : 0);
    const qint64 lineMs = bytes * 10 * 1000 / baud;
    return int(lineMs / AckTickMs);
}

void CDownWritePort::ensureTimers()
{
    if (m_ackTimer)
        return;
    m_ackTimer = new QTimer(this);
    m_tapTimer = new QTimer(this);
    m_heartbeatTimer = new QTimer(this);
    connect(m_heartbeatTimer, &QTimer::timeout, this, &CDownWritePort::heartbeatTimeout);
    connect(m_ackTimer, &QTimer::timeout, this, &CDownWritePort::timeout);
    connect(m_tapTimer, &QTimer::timeout, this, &CDownWritePort::TapTimeout);
}

void CDownWritePort::onStartTimeout()
{
    ensureTimers();
    m_ticksStarted = true;
    tickWhileInFlight();
    m_heartbeatTimer->start(HeartbeatMs);
}

// A running tick is left alone, so the packets in flight keep their pace.
// Started with the first packet, it counts that packet's ticks from its write.
void CDownWritePort::tickWhileInFlight()
{
    if (!m_ackTimer)
        return;
    if (m_inFlight.isEmpty())
        m_ackTimer->stop();
    else if (m_ticksStarted && !m_ackTimer->isActive())
        m_ackTimer->start(AckTickMs);
}

bool CDownWritePort::ackTickRunning() const
{
    return m_ackTimer && m_ackTimer->isActive();
}

int CDownWritePort::inFlightIndex(const SendType& type) const
{
    return m_inFlight.indexOf(WriteInfo(type));
}

// ---------------------------------------------------------------- writes

void CDownWritePort::Write(SendType type, QByteArray data)
{
    if (!comCon::anyPortOpen() || data.isEmpty())
        return;
    ShareWrite(type, data);
}

void CDownWritePort::Write(SendType type, SendPack data)
{
    if (!data.wait) {
        Write(type, data.data);
        return;
    }
    if (isPeerTarget(type.name) && data.data.size() >= BatchPieceSize)
        BatchWrite(type, data, BatchPieceSize);
    else
        CheckWrite(type, data);
}

void CDownWritePort::Write(SendType type, QByteArray data, QByteArray checkout)
{
    if (data.isEmpty() || checkout.isEmpty() || !comCon::anyPortOpen())
        return;
    if (!portIsOpen(writeFdTypeShift(type.name))) {
        dropMissingPort(type, data);
        return;
    }
    SendPack pack;
    pack.data = data;
    pack.checkout = checkout;
    pack.wait = true;
    CheckWrite(type, pack);
}

void CDownWritePort::dropMissingPort(const SendType& type, const QByteArray& data)
{
    m_sendQueues.remove(type);
    m_inFlight.removeAll(WriteInfo(type));
    tickWhileInFlight();
    emit sigWriteTimeout(type, data, 2);
}

void CDownWritePort::CheckWrite(SendType type, SendPack data)
{
    if (data.data.isEmpty() || !comCon::anyPortOpen())
        return;
    const QString physical = writeFdTypeShift(type.name);
    if (!portIsOpen(physical)) {
        // A port that is not open stays so: said once.
        if (m_writeFailures[physical].failed())
            qCDebug(lcPorts) << "ERROR CDownWritePort::CheckWrite uncontains" << physical << "!!!";
        dropMissingPort(type, data.data);
        return;
    }

    bool replaceInFlight = false;
    QList<SendPack>& queue = m_sendQueues[type];
    if (queue.isEmpty()) {
        queue.append(data);
    } else {
        const int replaced = isContains(type, queue, data, replaceInFlight);
        if (replaced >= 0)
            queue[replaced] = data;
        else
            queue.append(data);
    }

    const int at = inFlightIndex(type);
    if (at < 0) {
        const SendPack first = queue.takeFirst();
        startInFlight(type, first);
    } else if (replaceInFlight && m_inFlight.at(at).checkout == data.checkout
               && FrameParameter(type, data.data).setBy(m_inFlight.at(at).data)) {
        // The newest value of the same parameter goes out at once; the entry
        // keeps its counters. The key alone would not do: the faders', gain
        // and effect frames are answered by their constant header.
        m_inFlight[at].data = data.data;
        ShareWrite(type, data.data);
    }
}

void CDownWritePort::startInFlight(const SendType& type, const SendPack& pack)
{
    m_inFlight.append(freshEntry(type, pack));
    tickWhileInFlight();
    transmit(m_inFlight.last(), type);
}

void CDownWritePort::transmit(WriteInfo& entry, const SendType& to)
{
    // Ticks count from the moment the last byte has left the line, so a long
    // frame is never resent while it is still going out.
    entry.ticks = -lineBusyTicks(to, entry.data.size());
    const QByteArray data = entry.data;
    // Last: the progress marker completes (and removes) the entry right here.
    ShareWrite(to, data);
}

void CDownWritePort::BatchWrite(SendType type, SendPack data, int pieceSize)
{
    qCDebug(lcDeviceTraffic) << "CDownWritePort::BatchWrite" << type.name
                             << (portIsOpen(type.name) ? "true" : "false") << data.data.toHex() << pieceSize;
    if (data.data.isEmpty() || pieceSize <= 0 || !comCon::anyPortOpen())
        return;
    if (!portIsOpen(writeFdTypeShift(type.name))) {
        dropMissingPort(type, data.data);
        return;
    }
    const int pieces = data.data.size() / pieceSize + (data.data.size() % pieceSize ? 1 : 0);
    if (pieces > MaxBatchPieces) {
        qCWarning(lcPorts) << "CDownWritePort::BatchWrite refused a frame of" << data.data.size()
                             << "bytes for" << type.name << ": it needs" << pieces << "pieces";
        emit sigWriteTimeout(type, data.data, 0);
        return;
    }

    QList<SendPack>& queue = m_sendQueues[type];
    for (int i = 1; i <= pieces; ++i) {
        const unsigned char serial = comCon::getWriteSerial();
        QByteArray body;
        body.append(char(1));
        body.append(char(comCon::ControlToData(CTL_BATCH)));
        body.append(char(pieces));
        body.append(char(i));
        body.append(data.data.mid((i - 1) * pieceSize, pieceSize));
        SendPack piece;
        comCon::DataToProtocol(piece.data, serial, body);
        piece.checkout = comCon::checkoutKey(serial);
        piece.wait = true;
        queue.append(piece);
    }
    // The pieces wait behind a packet still in flight.
    if (inFlightIndex(type) < 0) {
        const SendPack first = queue.takeFirst();
        startInFlight(type, first);
    }
}

// ---------------------------------------------------------------- replacement

int CDownWritePort::isContains(const SendType& type, const QList<SendPack>& queue,
                               const SendPack& pack, bool& replaceInFlight) const
{
    const FrameParameter parameter(type, pack.data);
    replaceInFlight = parameter.replaceInFlight();
    for (int i = queue.size() - 1; i >= 0; --i) {
        if (parameter.setBy(queue.at(i).data))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------- answers and ticks

void CDownWritePort::onCheckoutData(SendType type, QByteArray buf)
{
    if (m_inFlight.isEmpty())
        return;
    qCDebug(lcDeviceTraffic) << "CDownWritePort::onCheckoutData" << m_inFlight.size() << type.name << buf.toHex();

    // The answer must come from the entry's own target: the same line (an
    // expansion unit may answer under the other unit's port) and, for a
    // network peer, the same address and port.
    auto answeredBy = [&type](const SendType& target) {
        if (writeFdTypeShift(target.name) != writeFdTypeShift(type.name))
            return false;
        return target.name != CorePort::NetUdp || (target.ip == type.ip && target.port == type.port);
    };

    QList<WriteInfo> next;
    for (int i = 0; i < m_inFlight.size();) {
        WriteInfo& entry = m_inFlight[i];
        qCDebug(lcDeviceTraffic) << "CDownWritePort::onCheckoutData == " << entry.checkout.toHex();
        if (entry.checkout != buf) {
            ++i;
            continue;
        }
        if (entry.list.isEmpty()) {
            if (!answeredBy(entry.target)) {
                qCDebug(lcPorts) << "CDownWritePort::onCheckoutData ignored: answer from" << type.name
                                   << type.ip << type.port << "for" << entry.target.name;
                ++i;
                continue;
            }
        } else {
            const int listed = entry.list.indexOf(type);
            if (listed < 0) {
                qCDebug(lcPorts) << "CDownWritePort::onCheckoutData ignored: unlisted peer" << type.name
                                   << type.ip << type.port;
                ++i;
                continue;
            }
            if (entry.list.size() > 1) {
                entry.list.removeAt(listed);
                ++i;
                continue;
            }
        }
        qCDebug(lcDeviceTraffic) << " == " << entry.checkout.toHex() << buf.toHex();
        const SendType target = entry.target;
        m_inFlight.removeAt(i);
        QList<SendPack>& queue = m_sendQueues[target];
        if (!queue.isEmpty()) {
            next.append(freshEntry(target, queue.takeFirst()));
        }
    }
    for (const WriteInfo& entry : qAsConst(next)) {
        m_inFlight.append(entry);
        transmit(m_inFlight.last(), entry.target);
    }
    tickWhileInFlight();
}

void CDownWritePort::timeout()
{
    if (m_inFlight.isEmpty()) {
        tickWhileInFlight();
        return;
    }
    QList<WriteInfo> next;
    QList<WriteInfo> failed;
    QList<WriteInfo> missing;
    for (int i = 0; i < m_inFlight.size();) {
        WriteInfo& entry = m_inFlight[i];
        if (!portIsOpen(writeFdTypeShift(entry.target.name))) {
            m_sendQueues.remove(entry.target);
            missing.append(entry);
            m_inFlight.removeAt(i);
            continue;
        }
        if (entry.ticks < entry.tickLimit) {
            ++entry.ticks;
            ++i;
            continue;
        }
        if (entry.retriesLeft > 0) {
            --entry.retriesLeft;
            if (entry.list.isEmpty() || entry.list.size() == entry.listCount) {
                transmit(entry, entry.target);
            } else {
                // Only the peers that have not answered yet hear it again.
                const QList<SendType> owing = entry.list;
                for (const SendType& peer : owing)
                    transmit(m_inFlight[i], peer);
            }
            ++i;
            continue;
        }
        failed.append(entry);
        QList<SendPack>& queue = m_sendQueues[entry.target];
        if (isPeerTarget(entry.target.name)) {
            queue.clear();
        } else if (!queue.isEmpty()) {
            next.append(freshEntry(entry.target, queue.takeFirst()));
        }
        m_inFlight.removeAt(i);
    }
    // Reported after the walk, so a receiver writing again finds the state whole.
    for (const WriteInfo& entry : qAsConst(missing))
        emit sigWriteTimeout(entry.target, entry.data, 2);
    for (const WriteInfo& entry : qAsConst(failed))
        emit sigWriteTimeout(entry.target, entry.data, 0);
    for (const WriteInfo& entry : qAsConst(next)) {
        m_inFlight.append(entry);
        transmit(m_inFlight.last(), entry.target);
    }
    tickWhileInFlight();
}

// ---------------------------------------------------------------- physical write

void CDownWritePort::ShareWrite(SendType type, QByteArray data)
{
    if (comCon::isWriteProgressMarker(data)) {
        onCheckoutData(type, data);
        emit sigWritListener(type);
        return;
    }
    const int multiplexPort = comCon::StringToIntProt(type.name);
    if (multiplexPort)
        data = comCon::toPeripheralData(static_cast<unsigned char>(multiplexPort), data);

    const QString physical = writeFdTypeShift(type.name);
    const int fd = portDescriptor(physical);
    if (fd < 0)
        return;

    if (frameByteAt(data, 8) != 0xF5 && type.name != CorePort::Faders
        && type.name != CorePort::Leds) {
        qCDebug(lcDeviceTraffic) << ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>CDownWritePort::ShareWrite" << fd
                                 << type.name << data.size() << data.toHex();
    }

    if (type.name != CorePort::NetUdp) {
        // Behind what waits for the line; each frame's outcome comes back
        // through lineWritten.
        m_lines->write(physical, fd, type, data);
        return;
    }

    // The port text is the socket address's port field as the reader
    // recorded it, in network byte order; it goes back unchanged.
    bool portOk = false;
    const uint rawPort = type.port.toUInt(&portOk, 10);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = static_cast<in_port_t>(rawPort);
    if (!portOk || rawPort > 0xFFFF
        || ::inet_pton(AF_INET, type.ip.toLatin1().constData(), &peer.sin_addr) != 1) {
        qCWarning(lcPorts) << "CDownWritePort::ShareWrite: no datagram for the peer address" << type.ip
                             << type.port;
        return;
    }
    // Each peer is a run of its own: one that cannot be reached says nothing
    // about the others.
    const QString peerPort = type.ip + QLatin1Char(':') + type.port;
    if (::sendto(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&peer),
                 sizeof peer) < 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        writeFailed(peerPort, type, QStringLiteral("sendmmsg error2 %1").arg(why));
    } else {
        writeSucceeded(peerPort);
    }
}

void CDownWritePort::lineWritten(const QString& port, const SendType& type, qint64 written, int size, int error)
{
    // A failed write is reported (the far end of a FIFO gone is an error
    // here, not a signal); a line that takes nothing for the stall limit has
    // failed with EAGAIN.
    if (written >= size) {
        writeSucceeded(port);
        return;
    }
    const QString why = QString::fromLocal8Bit(strerror(error));
    writeFailed(port, type, QStringLiteral("after %1 of %2 bytes: %3").arg(written).arg(size).arg(why));
}

void CDownWritePort::writeFailed(const QString& port, const SendType& type, const QString& why)
{
    // However many network peers fail, the table stays small (the runs it
    // forgets end unsaid).
    if (m_writeFailures.size() >= MaxFailureRuns && !m_writeFailures.contains(port))
        m_writeFailures.clear();
    if (!m_writeFailures[port].failed())
        return;
    const QString where = port == type.name ? port : QStringLiteral("%1 (%2)").arg(type.name, port);
    qCWarning(lcPorts).noquote() << "CDownWritePort::ShareWrite write failed on" << where << why
                                   << "- further failures on this port are counted, not logged";
}

void CDownWritePort::writeSucceeded(const QString& port)
{
    const auto run = m_writeFailures.find(port);
    if (run == m_writeFailures.end())
        return;
    const qint64 failures = run->succeeded();
    m_writeFailures.erase(run);
    qCInfo(lcPorts).noquote() << "CDownWritePort::ShareWrite" << port << "takes writes again after" << failures
                                << "failed writes";
}

// ---------------------------------------------------------------- heartbeat

void CDownWritePort::heartbeatTimeout()
{
    const QList<SendType> peers = comCon::connectObjList();
    if (!peers.isEmpty()) {
        SendPack request;
        request.wait = true;
        comCon::sendPcData(request, QByteArray(1, char(comCon::ControlToData(CTL_HEARTBEAT))), 1);
        QSet<SendType> heard;
        comCon::getReceiveObj(heard);
        for (const SendType& peer : peers) {
            if (!heard.contains(peer))
                Write(peer, request.data, request.checkout);
        }
    }

    SendPack query;
    query.wait = true;
    comCon::ExDataHandle(query, CTL_QUERY, CTL_STATUS, -1);
    Write(SendType(CorePort::ExpansionA), query.data);

    const QList<SendType> subscribers = comCon::getSubscribeObj();
    if (subscribers.isEmpty())
        return;
    QSet<SendType> heard;
    comCon::getReceiveObjCtl(heard);
    for (const SendType& subscriber : subscribers) {
        if (heard.contains(subscriber)) {
            m_ctlMissCount.remove(subscriber);
            continue;
        }
        const int missed = m_ctlMissCount.value(subscriber, 0);
        qCDebug(lcPorts) << "write heartbeatTimeout() CTL" << subscriber.name << missed;
        if (missed > 2) {
            comCon::removeSubscribeObj(subscriber);
            // A controller that subscribes again starts with a clean count.
            m_ctlMissCount.remove(subscriber);
            continue;
        }
        Write(subscriber, QByteArray::fromHex("a3017f"));
        m_ctlMissCount.insert(subscriber, missed + 1);
    }
}

// ---------------------------------------------------------------- DSP software

void CDownWritePort::onDspUpdate()
{
    const int fd = portDescriptor(CorePort::DspAndEffects);
    if (fd < 0)
        return;
    // The update speaks to the line itself: what waits for it goes first.
    m_lines->flush(CorePort::DspAndEffects);
    m_lines->forget(CorePort::DspAndEffects);
    DspFirmwareUpdate update;
    connect(&update, &DspFirmwareUpdate::sigDspUpdateStatus, this, &CDownWritePort::sigDspUpdateStatus);
    // The board's answers are read here now, so nothing else may use the line.
    update.setBeforeTransfer([this] {
        m_ticksStarted = false;
        if (m_ackTimer) {
            m_ackTimer->stop();
            m_heartbeatTimer->stop();
        }
    });
    update.runUpdate(fd);
    // The descriptor is closed: its number may come back for any file opened
    // later, which the DSP's, preamp's and displays' writes must never reach.
    comCon::removePortDescriptor(CorePort::DspAndEffects);
}

// ---------------------------------------------------------------- tap LED

int CDownWritePort::tapIntervalMs() const
{
    return m_tapTimer && m_tapTimer->isActive() ? m_tapTimer->interval() : -1;
}

void CDownWritePort::onTapinit(int ms)
{
    ensureTimers();
    if (ms == -1) {
        m_tapTimer->stop();
        m_tapLedOn = 0;
        comCon::ControlLed(TapLed, 0);
        writeLedImage();
        return;
    }
    m_tapTimer->start(qMax(ms, MinTapHalfPeriodMs));
}

void CDownWritePort::TapTimeout()
{
    m_tapLedOn = m_tapLedOn ? 0 : 1;
    comCon::ControlLed(TapLed, m_tapLedOn ? 127 : 0);
    writeLedImage();
}

void CDownWritePort::writeLedImage()
{
    ShareWrite(SendType(CorePort::Leds), comCon::LED_Data.snapshot());
}
