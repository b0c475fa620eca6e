#include "devices/hub/cmsghandle.h"

#include "core/comcon.h"
#include "core/expansion_decoder.h"
#include "core/ports.h"
#include "core/prompt_wakeup.h"
#include "devices/hub/hub_log.h"
#include "devices/ports/ports_log.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The key server's code that asks for this process's id.
constexpr int ProcessIdRequest = 778899;
// The tap key; two taps in a row carry the interval between them.
constexpr int TapKey = 116;
constexpr int LongestTapMs = 1500;
constexpr int KeyRepeatWindowMs = 300;
// Encoder codes above this turn clockwise and carry 1000 more than the control.
constexpr int ClockwiseEncoderBase = 2000;
constexpr int FastEncoderGapMs = 9;

qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

int littleEndian32(const QByteArray& bytes, int at = 0)
{
    return int(qFromLittleEndian<quint32>(bytes.constData() + at));
}

unsigned char byteAt(const QByteArray& bytes, int at)
{
    return static_cast<unsigned char>(bytes.at(at));
}

// Appends and keeps the buffer within the cap, dropping the oldest bytes;
// returns how many were dropped.
int appendCapped(QByteArray& buffer, const QByteArray& chunk)
{
    buffer.append(chunk);
    if (buffer.size() <= CMsgHandle::MaxBuffer)
        return 0;
    const int excess = buffer.size() - CMsgHandle::MaxBuffer;
    buffer.remove(0, excess);
    return excess;
}

// Junk that no frame consumes is given up after it survived this many chunks
// without the buffer shrinking; returns how many bytes were given up. A chunk
// that yielded a frame is no stale pass, even when the frame was exactly what
// it added: the line is talking, and giving up the bytes then would report the
// junk before the frame as a new run after it.
int applyStaleRule(QByteArray& buffer, int sizeBefore, int& stalePasses, bool tookFrame)
{
    if (tookFrame)
        return 0;
    if (sizeBefore > 0 && buffer.size() >= sizeBefore) {
        if (++stalePasses > CMsgHandle::MaxStalePasses) {
            const int dropped = buffer.size();
            buffer.clear();
            stalePasses = 0;
            return dropped;
        }
    } else {
        stalePasses = 0;
    }
    return 0;
}

bool isPeerPort(const QString& name)
{
    return name == CorePort::PcLink || name.contains(CorePort::NetUdp)
        || name == CorePort::CentralControl;
}

const QByteArray FaderModeAnswer = QByteArray::fromHex("A1D4B5");
const QByteArray FaderCorrection = QByteArray::fromHex("AABBCC");
const QByteArray FaderReport = QByteArray::fromHex("A530FD");
const QByteArray FaderAcknowledgement = QByteArray::fromHex("A530");
const QByteArray CentralControlFrame = QByteArray::fromHex("C56636");

// The buffer ends in a fader report whose header is there and whose
// declared length is not yet.
bool faderReportOnItsWay(const QByteArray& buffer)
{
    const int at = buffer.lastIndexOf(FaderReport);
    if (at < 0)
        return false;
    const int standing = buffer.size() - at;
    return standing <= 4 || standing < byteAt(buffer, at + 3) + 4;
}

} // namespace

CMsgHandle::CMsgHandle(ReadQueue& queue, QObject* parent, Clock clock, WallClock wallClock)
    : QThread(parent),
      m_queue(queue),
      m_clock(clock ? std::move(clock) : Clock(monotonicMs)),
      m_wallClock(wallClock ? std::move(wallClock) : WallClock([] { return QDateTime::currentDateTime(); }))
{
}

CMsgHandle::~CMsgHandle()
{
    stop();
}

void CMsgHandle::stop()
{
    m_stopRequested.store(true);
    // Only a running thread may still be waiting on the queue: once stopped
    // (this runs again at destruction) the reader that owns the queue may
    // be gone.
    if (isRunning())
        m_queue.wakeTaker();
    wait();
}

void CMsgHandle::run()
{
    // An acknowledgement the reader queued reaches the writer without
    // waiting for a busy thread's time slice.
    PromptWakeup::requestForThisThread();
    // The thread sleeps until a chunk or a stop request comes; a burst
    // costs one wake-up because everything queued is taken at once.
    while (!m_stopRequested.load()) {
        const QList<ReadDataStr> items = m_queue.waitAndTakeAll();
        // The window's answers to connects: a registered peer's held
        // requests are applied before anything newer it sent.
        settleConnectAnswers();
        for (const ReadDataStr& item : items) {
            if (m_stopRequested.load())
                return;
            AllDataAnalysis(item.type, item.data, item.time);
        }
    }
}

QString CMsgHandle::portText(const SendType& origin)
{
    return comCon::peerText(origin);
}

void CMsgHandle::junkDropped(const QString& port, qint64 bytes, const char* why)
{
    if (bytes <= 0)
        return;
    // Network peers come and go: however many send junk, the table stays
    // small (the runs it forgets end unsaid).
    if (m_junk.size() >= MaxJunkRuns && !m_junk.contains(port))
        m_junk.clear();
    if (!m_junk[port].failed(bytes))
        return;
    qCWarning(lcHub).noquote() << "CMsgHandle:" << port << "delivers junk:" << bytes << "bytes dropped ("
                                   << why << ") - more junk on this port is counted, not logged";
}

void CMsgHandle::frameTaken(const QString& port)
{
    const auto run = m_junk.find(port);
    if (run == m_junk.end())
        return;
    const qint64 drops = run->events();
    const qint64 bytes = run->succeeded();
    m_junk.erase(run);
    qCInfo(lcHub).noquote() << "CMsgHandle:" << port << "delivers frames again after" << bytes
                                << "bytes of junk, dropped" << drops << (drops == 1 ? "time" : "times");
}

void CMsgHandle::AllDataAnalysis(const SendType& origin, const QByteArray& chunk, const QTime& time)
{
    qCDebug(lcDeviceTraffic) << "+++++++++++++++++++++++++++++++++++++CMsgHandle::DataAnalysis" << origin.name
                             << time << chunk.toHex(' ');
    const QString& name = origin.name;
    if (name == CorePort::KeyServer || name == CorePort::Keys)
        handleKeyChunk(origin, chunk);
    else if (name == CorePort::Encoders)
        handleEncoderChunk(chunk);
    else if (name == CorePort::Faders)
        handleFaderChunk(chunk);
    else if (name == CorePort::DspAndEffects)
        handleControlBoardChunk(origin, chunk);
    else if (isPeerPort(name)) {
        if (comCon::EN_CTL.load())
            handlePeerChunk(origin, chunk);
    } else if (name == CorePort::ExpansionA || name == CorePort::ExpansionB)
        handleExpansionChunk(origin, chunk);
    else if (name == CorePort::NetHotplug) {
        if (comCon::EN_CTL.load())
            handleHotplugChunk(chunk);
    }
}

// Key devices deliver whole 4-byte codes, a read never ends inside one. The
// whole codes of a read are handled in order and a tail that is none is
// dropped: a stray byte on the device costs at most one code, where carried
// into the next read it would shift every code after it.
void CMsgHandle::handleKeyChunk(const SendType& origin, const QByteArray& chunk)
{
    const int whole = chunk.size() / 4 * 4;
    for (int at = 0; at < whole; at += 4)
        handleKeyCode(littleEndian32(chunk, at));
    if (whole > 0)
        frameTaken(origin.name);
    junkDropped(origin.name, chunk.size() - whole, "no whole key code");
}

void CMsgHandle::handleKeyCode(int code)
{
    const qint64 now = m_clock();
    if (code == TapKey) {
        // Taps count in pairs: the second tap of a pair carries the gap, the
        // next one (or the first after any other key) starts a new pair.
        if (!m_lastTapTime || m_keyInterval != -1) {
            m_keyInterval = -1;
        } else {
            const qint64 gap = now - *m_lastTapTime;
            m_keyInterval = gap > LongestTapMs ? -1 : int(gap);
        }
        m_lastTapTime = now;
    } else {
        const qint64 gap = m_lastKeyTime ? now - *m_lastKeyTime : 0;
        m_keyInterval = int(qBound<qint64>(INT_MIN, gap, INT_MAX));
        if (gap > KeyRepeatWindowMs) {
            m_lastKeyTime = now;
        } else if (gap <= 0) {
            m_keyInterval = 1000;
            m_lastKeyTime = now;
        }
    }

    if (code == ProcessIdRequest) {
        const int fd = comCon::portDescriptor(CorePort::KeyServer);
        if (fd >= 0) {
            unsigned char bytes[4];
            qToLittleEndian<quint32>(quint32(::getpid()), bytes);
            // A key server that has gone makes this an error, not a signal
            // that ends the console; the fallback device is no socket.
            ssize_t written = ::send(fd, bytes, sizeof bytes, MSG_NOSIGNAL);
            if (written < 0 && errno == ENOTSOCK)
                written = ::write(fd, bytes, sizeof bytes);
            if (written != ssize_t(sizeof bytes))
                qCWarning(lcHub) << "CMsgHandle: writing the process id to the key server failed:"
                                     << (written < 0 ? strerror(errno) : "written in part");
        }
        return;
    }
    KeyHandle(code, m_keyInterval);
}

void CMsgHandle::handleEncoderChunk(const QByteArray& chunk)
{
    const QString port = CorePort::Encoders;
    if (chunk.size() < 4) {
        junkDropped(port, chunk.size(), "no whole encoder code");
        return;
    }
    frameTaken(port);
    const int code = littleEndian32(chunk);
    const qint64 now = m_clock();
    // -1: no earlier step to measure from.
    const qint64 gap = m_lastEncoderTime ? now - *m_lastEncoderTime : -1;
    m_lastEncoderTime = now;
    qCDebug(lcHub) << "===============================" << gap;

    int value;
    if (code == m_lastEncoderCode) {
        value = m_lastEncoderValue;
        comCon::StepF = (gap >= 0 && gap <= FastEncoderGapMs) ? 10 : 1;
    } else {
        comCon::StepF = 1;
        value = code > ClockwiseEncoderBase ? code - 1000 : code;
        m_lastEncoderCode = code;
        m_lastEncoderValue = value;
    }
    underclipperAnal(value, code > ClockwiseEncoderBase ? +1 : -1);
}

void CMsgHandle::handleFaderChunk(const QByteArray& chunk)
{
    const QString port = CorePort::Faders;
    const int sizeBefore = m_faderBuffer.size();
    junkDropped(port, appendCapped(m_faderBuffer, chunk), "buffer full");
    qCDebug(lcDeviceTraffic) << "==========CMsgHandle::AllDataAnalysis fader============" << m_faderBuffer.toHex(' ');
    bool tookFrame = false;
    while (takeFaderFrame())
        tookFrame = true;
    // A report read in many small pieces is waited for while it comes: its
    // length byte bounds the wait, and a newer report's header takes over.
    if (faderReportOnItsWay(m_faderBuffer))
        m_faderStalePasses = 0;
    else
        junkDropped(port, applyStaleRule(m_faderBuffer, sizeBefore, m_faderStalePasses, tookFrame), "no frame");
}

// Takes one frame off the fader buffer; false when nothing more can be taken
// until more bytes arrive.
bool CMsgHandle::takeFaderFrame()
{
    QByteArray& buffer = m_faderBuffer;
    const SendType faderPort(CorePort::Faders);

    if (const int at = buffer.indexOf(FaderModeAnswer); at >= 0) {
        if (buffer.size() - at < 5)
            return false;
        frameTaken(faderPort.name);
        emit sigCheck(faderPort, buffer.mid(at, 4));
        if (byteAt(buffer, at + 3) == 0)
            comCon::SysData.modeBytes[5] = byteAt(buffer, at + 4);
        buffer.remove(at, 5);
        return true;
    }
    if (const int at = buffer.indexOf(FaderCorrection); at >= 0) {
        frameTaken(faderPort.name);
        emit sigFaderCorrect();
        buffer.remove(at, 3);
        return true;
    }
    // Of several reports only the last complete one matters: the faders are
    // where the newest report says.
    if (const int at = buffer.lastIndexOf(FaderReport); at >= 0) {
        if (buffer.size() - at <= 4)
            return false;       // the length byte or the body is still on its way
        const int length = byteAt(buffer, at + 3);
        if (buffer.size() - at < length + 4)
            return false;
        frameTaken(faderPort.name);
        if (length > 0)
            FaderHandle(buffer.mid(at + 4, length - 1));
        buffer.remove(0, at + 4 + length);
        return true;
    }
    if (const int at = buffer.indexOf(FaderAcknowledgement); at >= 0) {
        if (buffer.size() - at <= 2)
            return false;
        const unsigned char kind = byteAt(buffer, at + 2);
        if (kind == 0xF0 || kind == 0xFA || kind == 0xFB) {
            frameTaken(faderPort.name);
            emit sigCheck(faderPort, buffer.mid(at, 3));
        } else {
            junkDropped(faderPort.name, 3, "unknown acknowledgement");
        }
        buffer.remove(at, 3);
        return true;
    }
    return false;
}

void CMsgHandle::handleControlBoardChunk(const SendType& origin, const QByteArray& chunk)
{
    const int sizeBefore = m_controlBoardBuffer.size();
    junkDropped(origin.name, appendCapped(m_controlBoardBuffer, chunk), "buffer full");
    bool tookFrame = false;
    while (takeControlBoardFrame(origin)) {
        frameTaken(origin.name);
        tookFrame = true;
    }
    junkDropped(origin.name,
                applyStaleRule(m_controlBoardBuffer, sizeBefore, m_controlBoardStalePasses, tookFrame), "no frame");
}

namespace {

// The answers of the boards that share the control-board line, in the order
// they are looked for, with the length of each.
enum class BoardAnswer { ScreenAck, ScreenState, DspAck, Reply, GainAck, EffectAck, Ack3, ProcessorStatus,
                         DspMode, Ack, Ack4 };
struct BoardAnswerKind {
    BoardAnswer answer;
    QByteArray header;
    int length;
};

const QList<BoardAnswerKind>& boardAnswers()
{
    static const QList<BoardAnswerKind> kinds = {
        {BoardAnswer::ScreenAck, QByteArray::fromHex("B1A523"), 4},
        {BoardAnswer::ScreenState, QByteArray::fromHex("B1A532"), 9},
        {BoardAnswer::DspAck, QByteArray::fromHex("A56746"), 4},
        {BoardAnswer::Reply, QByteArray::fromHex("FD32E2"), 6},
        {BoardAnswer::GainAck, QByteArray::fromHex("D13233"), 4},
        {BoardAnswer::EffectAck, QByteArray::fromHex("D23233"), 4},
        {BoardAnswer::Ack3, QByteArray::fromHex("D33233"), 4},
        {BoardAnswer::ProcessorStatus, QByteArray::fromHex("AD2425"), 5},
        {BoardAnswer::DspMode, QByteArray::fromHex("A1D3B5"), 5},
        {BoardAnswer::Ack, QByteArray::fromHex("E5A7BE"), 4},
        {BoardAnswer::Ack4, QByteArray::fromHex("E1A6BF01"), 4},
    };
    return kinds;
}

} // namespace

// Handles one complete answer; false when none is complete. An answer whose
// end has not arrived waits for it, and holds back only what lies inside it.
bool CMsgHandle::takeControlBoardFrame(const SendType& origin)
{
    QByteArray& buffer = m_controlBoardBuffer;
    int incompleteFrom = buffer.size();
    for (const BoardAnswerKind& kind : boardAnswers()) {
        const int at = buffer.indexOf(kind.header);
        if (at >= 0 && buffer.size() - at < kind.length)
            incompleteFrom = qMin(incompleteFrom, at);
    }
    for (const BoardAnswerKind& kind : boardAnswers()) {
        const int at = buffer.indexOf(kind.header);
        if (at < 0 || at >= incompleteFrom || buffer.size() - at < kind.length)
            continue;
        const QByteArray frame = buffer.mid(at, kind.length);
        const QByteArray key = frame.left(4);
        switch (kind.answer) {
        case BoardAnswer::ScreenAck:
            emit sigCheck(SendType(CorePort::SmallScreens), key);
            break;
        case BoardAnswer::ScreenState:
            emit sigScreenState(byteAt(frame, 7));
            break;
        case BoardAnswer::DspAck:
            qCDebug(lcDeviceTraffic) << "GAIN_FX_FD DSP:" << frame.toHex(' ');
            emit sigCheck(origin, key);
            break;
        case BoardAnswer::Reply:
            qCDebug(lcDeviceTraffic) << "GAIN_FX_FD DSP DspReply:" << frame.toHex(' ');
            emit sigCheck(origin, key);
            break;
        case BoardAnswer::GainAck:
            qCDebug(lcDeviceTraffic) << "GAIN_FX_FD1:" << frame.toHex(' ');
            emit sigCheck(SendType(CorePort::Preamps), key);
            break;
        case BoardAnswer::EffectAck:
            qCDebug(lcDeviceTraffic) << "GAIN_FX_FD2:" << frame.toHex(' ');
            emit sigCheck(origin, key);
            break;
        case BoardAnswer::Ack3:
            qCDebug(lcDeviceTraffic) << "GAIN_FX_FD3:" << frame.toHex(' ');
            emit sigCheck(origin, key);
            break;
        case BoardAnswer::ProcessorStatus:
            if (byteAt(frame, 3) == 1) {
                emit sigDspProcessorStatus(1);
            } else {
                emit sigDspProcessorStatus(-1);
                qCDebug(lcHub) << "DSP processor ERROR";
            }
            break;
        case BoardAnswer::DspMode: {
            emit sigCheck(origin, key);
            const int query = byteAt(frame, 3);
            if (query >= 0 && query <= 3) {
                comCon::SysData.modeBytes[query] = byteAt(frame, 4);
            } else if (query == 4) {
                comCon::SysData.modeBytes[4] = byteAt(frame, 4);
                comCon::isExpand = true;
                emit sigExpandShow();
            }
            break;
        }
        case BoardAnswer::Ack:
        case BoardAnswer::Ack4:
            emit sigCheck(origin, key);
            break;
        }
        buffer.remove(at, kind.length);
        return true;
    }
    return false;
}

void CMsgHandle::handlePeerChunk(const SendType& origin, const QByteArray& chunk)
{
    QByteArray residue = m_peerResidue.value(origin);
    const int sizeBefore = residue.size();
    junkDropped(portText(origin), appendCapped(residue, chunk), "buffer full");
    DataAnalysis(origin, residue);

    // At most one central-control frame per chunk, as the controller sends them.
    if (const int at = residue.indexOf(CentralControlFrame); at >= 0 && residue.size() - at > 3) {
        const int length = byteAt(residue, at + 3);
        if (residue.size() - at >= length + 4) {
            const QByteArray body = residue.mid(at + 4, length);
            residue.remove(at, length + 4);
            frameTaken(portText(origin));
            msgHandle_CTL(origin, body);
        }
    }
    applyPurgeRule(origin, residue, sizeBefore);
    if (residue.isEmpty()) {
        // An empty residue restarts its counters anyway; dropping the entry
        // keeps many short-lived senders from growing the tables.
        m_peerResidue.remove(origin);
        m_unchangedCount.remove(origin);
        m_growingCount.remove(origin);
    } else {
        m_peerResidue.insert(origin, residue);
    }
}

void CMsgHandle::applyPurgeRule(const SendType& peer, QByteArray& residue, int sizeBefore)
{
    const int sizeAfter = residue.size();
    if (sizeBefore == 0) {
        m_unchangedCount.insert(peer, 0);
        m_growingCount.insert(peer, 0);
    } else if (sizeAfter == sizeBefore) {
        if (!m_unchangedCount.contains(peer)) {
            m_unchangedCount.insert(peer, 1);
            return;
        }
        const qint8 count = qint8(m_unchangedCount.value(peer) + 1);
        m_unchangedCount.insert(peer, count);
        if (count > MaxStalePasses) {
            junkDropped(portText(peer), residue.size(), "no frame");
            residue.clear();
            m_unchangedCount.insert(peer, 0);
            m_growingCount.insert(peer, 0);
        } else {
            m_growingCount.insert(peer, 0);
        }
        qCDebug(lcDeviceTraffic) << "CMsgHandle::DataAnalysis Unchange" << count << residue.toHex(' ');
    } else if (sizeAfter > sizeBefore) {
        if (!m_growingCount.contains(peer)) {
            m_growingCount.insert(peer, 1);
            return;
        }
        const qint8 count = qint8(m_growingCount.value(peer) + 1);
        m_growingCount.insert(peer, count);
        if (count > MaxGrowingPasses) {
            junkDropped(portText(peer), residue.size(), "no frame");
            residue.clear();
            m_growingCount.insert(peer, 0);
        }
        m_unchangedCount.insert(peer, 0);
        qCDebug(lcDeviceTraffic) << "CMsgHandle::DataAnalysis Increase" << count << residue.toHex(' ');
    }
}

// The expansion decoder keeps its own bounded residue and drops junk itself.
void CMsgHandle::handleExpansionChunk(const SendType& origin, const QByteArray& chunk)
{
    std::shared_ptr<ExpansionDecoder>& decoder = m_expansionDecoders[origin.name];
    if (!decoder)
        decoder = std::make_shared<ExpansionDecoder>(origin.name);
    const ExpansionDecoder::Output out = decoder->feed(chunk);
    junkDropped(origin.name, out.junkBytes, "no frame");
    if (out.framesDecoded > 0)
        frameTaken(origin.name);
    for (const QByteArray& key : out.acknowledged)
        emit sigCheck(origin, key);
    for (const QByteArray& reply : out.replies)
        emit sigWrite(origin, reply);
    if (out.statusReported)
        emit sigExandStatusChange();
}

QByteArray CMsgHandle::expansionResidue(const QString& port) const
{
    const auto decoder = m_expansionDecoders.value(port);
    return decoder ? decoder->residue() : QByteArray();
}

void CMsgHandle::handleHotplugChunk(const QByteArray& chunk)
{
    const QString text = QString::fromLatin1(chunk);
    qCDebug(lcHub) << "NET_HOTPLUG_FD" << text;
    if (text.contains(QLatin1String("add@/devices/"))) {
        emit sigHotplug(0);
        if (text.contains(QLatin1String("mouse")))
            emit sigHotplug(2);
        else if (text.contains(QLatin1String("/block/sd")))
            emit sigHotplug(1);
    } else if (text.contains(QLatin1String("remove@/devices"))) {
        if (!text.contains(QLatin1String("mouse")) && text.contains(QLatin1String("/block/sd"))) {
            comCon::UDiskMount.store(-1);
            emit sigHotplug(-1);
        }
    }
}

void CMsgHandle::onSpecDataWrite(QByteArray data)
{
    if (!m_exportOn.load())
        return;
    const QByteArray line = data.toHex(' ').toUpper() + '\n';
    qCDebug(lcHub) << "CMsgHandle::onSpecDataWrite" << line;
    if (line.size() > SpectrumExportCap)
        return;
    QMutexLocker locker(&m_exportMutex);
    while (m_exportBytes + line.size() > SpectrumExportCap) {
        m_exportBytes -= m_exportLines.takeFirst().size();
        if (!m_exportTrimmed)
            qCWarning(lcHub) << "spectrum export: over" << SpectrumExportCap << "bytes, the oldest lines are dropped";
        m_exportTrimmed = true;
    }
    m_exportLines.append(line);
    m_exportBytes += line.size();
}

QByteArray CMsgHandle::takeSpectrumExportText()
{
    QMutexLocker locker(&m_exportMutex);
    QByteArray text;
    text.reserve(int(m_exportBytes));
    for (const QByteArray& line : qAsConst(m_exportLines))
        text += line;
    m_exportLines.clear();
    m_exportBytes = 0;
    m_exportTrimmed = false;
    return text;
}
