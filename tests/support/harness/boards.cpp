/*
 * Implements the simulated boards behind the console's lines. Each board's frameLength checks for
 * its headers with framedLength and returns -1 when the bytes are not its own, 0 to wait for more,
 * or the frame's size. acknowledgement builds the reply the console waits for, and answers adds
 * mode replies or state reports to the canned ones. Static helpers build the frames a board sends
 * on its own. MultiplexEnd strips its frame header and feeds the payload to a bus for each port;
 * that bus's writer wraps replies back into multiplexed frames. ConsoleBoards::standUp attaches
 * every board in the harness thread.
 */
#include "boards.h"

#include "device_harness.h"

namespace {

// Reads two bytes as an unsigned big-endian number: 01 02 gives 258. The caller must make sure at
// + 1 is inside the buffer; framedLength's `known` does this for the callers here.
int bigEndian16(const QByteArray& bytes, int at)
{
    return (quint8(bytes[at]) << 8) | quint8(bytes[at + 1]);
}

// The first of several headers that decides: a frame, else a wait, else -1.
int firstOf(std::initializer_list<int> lengths)
{
    // Every length is worked out before the call, so each header is tried. {-1, 0} gives 0,
    // because the buffer may still become the second header. {-1, -1} gives -1.
    bool waiting = false;
    for (int length : lengths) {
        if (length > 0)
            return length;
        waiting = waiting || length == 0;
    }
    return waiting ? 0 : -1;
}

} // namespace

int framedLength(const QByteArray& buffer, const QByteArray& header, int known,
                 const std::function<int(const QByteArray&)>& total)
{
    // The header is checked first, so `total` only runs on a buffer with this header and at least
    // `known` bytes. That lets `total` read any byte below `known` without a bounds check.
    const int match = headerMatch(buffer, header);
    if (match <= 0)
        return match;
    if (buffer.size() < known)
        return 0;
    const int size = total(buffer);
    // Gives the exact size even when the buffer holds more, so the rest stays for the next frame.
    // Example: ad 21 56 01 00 03 with total 7 + 3 needs 10 bytes, so an 8-byte buffer gives 0.
    return buffer.size() < size ? 0 : size;
}

void ModeAnswers::set(int n, quint8 mode)
{
    // The lock is needed because a test sets modes from its own thread while answer runs in the
    // line's thread.
    QMutexLocker locker(&m_mutex);
    m_modes.insert(n, mode);
}

QByteArray ModeAnswers::answer(const QByteArray& query) const
{
    QMutexLocker locker(&m_mutex);
    // A query frame must have at least 4 bytes; the mode query frames here are exactly 4. An n
    // that was never set gives mode 0, because QHash::value returns a default.
    return query.left(4) + QByteArray(1, char(m_modes.value(quint8(query[3]))));
}

// --- GAIN_FX_FD -------------------------------------------------------------

DspBoard::DspBoard() : SimulatedBoard(QStringLiteral("DSP")) {}

int DspBoard::frameLength(const QByteArray& buffer) const
{
    // A request is 7 + LL bytes: 6 header bytes, LL payload bytes, then one sum byte. LL 0002
    // gives 9 bytes. A mode query is always 4 bytes.
    return firstOf({
        framedLength(buffer, hexBytes("ad2156"), 6, [](const QByteArray& b) { return 7 + bigEndian16(b, 4); }),
        framedLength(buffer, hexBytes("a1d3b5"), 4, [](const QByteArray&) { return 4; }),
    });
}

QByteArray DspBoard::acknowledgement(const QByteArray& frame) const
{
    // The DSP board speaks the peers' frames.
    return PcPeer::acknowledgementOf(frame);
}

QList<QByteArray> DspBoard::answers(const QByteArray& frame) const
{
    QList<QByteArray> replies = SimulatedBoard::answers(frame);
    // Prepending puts the mode reply ahead of any canned answers for the same frame.
    if (frame.startsWith(hexBytes("a1d3b5")))
        replies.prepend(m_modes.answer(frame));
    return replies;
}

QList<QByteArray> DspBoard::payloads() const
{
    static const QByteArray request = hexBytes("ad2156");
    QList<QByteArray> result;
    // frames() returns a copy taken under the lock, so iterating it is safe. Mode queries are
    // skipped. mid(6, size - 7) drops the 6 header bytes and the trailing sum, so a 10-byte
    // request gives a 3-byte payload.
    for (const QByteArray& frame : frames()) {
        if (frame.startsWith(request))
            result.append(frame.mid(6, frame.size() - 7));
    }
    return result;
}

QByteArray DspBoard::processorStatus(bool running)
{
    // Five bytes; the console reads only byte 3.
    return hexBytes("ad2425") + QByteArray(1, char(running ? 1 : 0)) + hexBytes("00");
}

PreampBoard::PreampBoard() : SimulatedBoard(QStringLiteral("preamp")) {}

int PreampBoard::frameLength(const QByteArray& buffer) const
{
    // N at byte 4 counts the bytes that follow the 5-byte header: N 2 gives 7 bytes.
    return framedLength(buffer, hexBytes("d13233"), 5, [](const QByteArray& b) { return 5 + quint8(b[4]); });
}

QByteArray PreampBoard::acknowledgement(const QByteArray& frame) const
{
    // The acknowledgement is the header and byte t, echoed back.
    return frame.left(4);
}

EffectBoard::EffectBoard() : SimulatedBoard(QStringLiteral("effects")) {}

int EffectBoard::frameLength(const QByteArray& buffer) const
{
    return framedLength(buffer, hexBytes("d23233"), 5, [](const QByteArray& b) { return 5 + quint8(b[4]); });
}

QByteArray EffectBoard::acknowledgement(const QByteArray& frame) const
{
    return frame.left(4);
}

SmallDisplayBoard::SmallDisplayBoard() : SimulatedBoard(QStringLiteral("small displays")) {}

int SmallDisplayBoard::frameLength(const QByteArray& buffer) const
{
    // Here LL counts the body and the sum. stateReport's LL 0003 (two body bytes and a sum) makes
    // a 9-byte frame.
    return framedLength(buffer, hexBytes("b1a532"), 6, [](const QByteArray& b) { return 6 + bigEndian16(b, 4); });
}

QByteArray SmallDisplayBoard::acknowledgement(const QByteArray& frame) const
{
    // Serial 0 (the meter frame) is not acknowledged.
    if (frame[3] == 0)
        return {};
    return hexBytes("b1a523") + frame.mid(3, 1);
}

QByteArray SmallDisplayBoard::stateReport(quint8 state)
{
    // Serial 0, length 3, a sub byte the console does not read, the state, the sum.
    QByteArray body = hexBytes("00");
    body.append(char(state));
    // The frame is header, serial 00, LL 0003, then the sub byte, the state and their sum, 9 bytes
    // in all. The state sits at byte 7.
    return hexBytes("b1a532 00 0003") + body + QByteArray(1, char(byteSum(body)));
}

QList<QByteArray> SmallDisplayBoard::answers(const QByteArray& frame) const
{
    QList<QByteArray> replies = SimulatedBoard::answers(frame);
    constexpr quint8 GlyphUpload = 0xFA;
    // The size check makes sure byte 6 (the sub-code) exists. The ready report comes after any
    // canned answers.
    if (m_reportingReady && frame.size() > 6 && quint8(frame[6]) == GlyphUpload)
        replies.append(stateReport(0x7F));
    return replies;
}

QList<quint8> SmallDisplayBoard::subCodes() const
{
    QList<quint8> codes;
    // Frames of 6 bytes or fewer have no sub-code, so the list may be shorter than frames().
    for (const QByteArray& frame : frames()) {
        if (frame.size() > 6)
            codes.append(quint8(frame[6]));
    }
    return codes;
}

// --- FADER_FD ---------------------------------------------------------------

FaderBoard::FaderBoard() : SimulatedBoard(QStringLiteral("faders")) {}

int FaderBoard::frameLength(const QByteArray& buffer) const
{
    // Byte 2 is the F0, FA or FB kind and byte 3 counts the bytes after it: FB 03 gives 7 bytes.
    // Mode queries are 4 bytes.
    return firstOf({
        framedLength(buffer, hexBytes("a530"), 4, [](const QByteArray& b) { return 4 + quint8(b[3]); }),
        framedLength(buffer, hexBytes("a1d4b5"), 4, [](const QByteArray&) { return 4; }),
    });
}

QByteArray FaderBoard::acknowledgement(const QByteArray& frame) const
{
    // Only A5 30 frames are acknowledged, with their first three bytes. Mode queries get their
    // answer from answers() instead.
    return frame.startsWith(hexBytes("a530")) ? frame.left(3) : QByteArray();
}

QList<QByteArray> FaderBoard::answers(const QByteArray& frame) const
{
    QList<QByteArray> replies = SimulatedBoard::answers(frame);
    if (frame.startsWith(hexBytes("a1d4b5")))
        replies.prepend(m_modes.answer(frame));
    return replies;
}

QByteArray FaderBoard::report(quint8 faderMode, quint8 page, quint8 rightBankMode, quint8 selected,
                              const QVector<quint8>& levels)
{
    // The body is 1 + 4 + 17 + 1 = 23 bytes, which is the 0x17 length byte, so the whole report is
    // 27 bytes. Levels past the 17th are dropped and missing ones are sent as 0.
    QByteArray body(1, '\0');       // a byte the console does not read
    body.append(char(faderMode));
    body.append(char(page));
    body.append(char(rightBankMode));
    body.append(char(selected));
    for (int k = 0; k < 17; ++k)
        body.append(char(k < levels.size() ? levels[k] : 0));
    body.append(char(byteSum(body)));   // the final byte, not read either
    return hexBytes("a530fd") + QByteArray(1, char(body.size())) + body;
}

QByteArray FaderBoard::correctionNotice()
{
    return hexBytes("aabbcc");
}

// --- PC_FD ------------------------------------------------------------------

MultiplexEnd::MultiplexEnd() : SimulatedBoard(QStringLiteral("multiplexed link")) {}

MultiplexEnd::~MultiplexEnd() = default;

int MultiplexEnd::frameLength(const QByteArray& buffer) const
{
    // LL counts only the payload that follows the 6-byte header.
    return framedLength(buffer, hexBytes("e1b2a8"), 6, [](const QByteArray& b) { return 6 + bigEndian16(b, 4); });
}

QByteArray MultiplexEnd::wrap(int port, const QByteArray& payload)
{
    QByteArray frame = hexBytes("c8b4e1");
    frame.append(char(port));
    frame.append(char((payload.size() >> 8) & 0xFF));
    frame.append(char(payload.size() & 0xFF));
    return frame + payload;
}

QByteArray MultiplexEnd::unclaimed(int port) const
{
    QMutexLocker locker(&m_busesMutex);
    const auto it = m_buses.find(port);
    // Gives an empty result for a port that has never carried a frame, because its bus does not
    // exist yet.
    return it == m_buses.end() ? QByteArray() : it->second->unclaimed();
}

void MultiplexEnd::onFrame(const QByteArray& frame)
{
    // The frame is recorded first. Then the payload after the 6-byte header goes to its port's
    // bus, which is created on first use. Bytes for a port with no board therefore end up in that
    // bus's unclaimed bytes.
    SimulatedBoard::onFrame(frame);
    busFor(quint8(frame[3])).feed(frame.mid(6));
}

BoardBus& MultiplexEnd::busFor(int port)
{
    QMutexLocker locker(&m_busesMutex);
    // operator[] inserts an empty pointer, and the bus is created only then. The carrier is the
    // bus this end is attached to, so positions on a port bus count the PC_FD line's bytes. It is
    // null until the end itself is attached.
    auto& bus = m_buses[port];
    if (!bus)
        bus = std::make_unique<BoardBus>([this, port](const QByteArray& bytes) { send(wrap(port, bytes)); },
                                         [this] { return static_cast<const BoardBus*>(SimulatedBoard::bus()); });
    return *bus;
}

PcPeer::PcPeer() : SimulatedBoard(QStringLiteral("PC peer")) {}

int PcPeer::frameLength(const QByteArray& buffer) const
{
    // Unlike the DSP's 7 + LL, LL here counts both payload and sum. Frames with the
    // acknowledgement header fd32e2 are taken as well.
    const auto peerFrame = [](const QByteArray& b) { return 6 + bigEndian16(b, 4); };
    return firstOf({framedLength(buffer, hexBytes("ad2156"), 6, peerFrame),
                    framedLength(buffer, hexBytes("fd32e2"), 6, peerFrame)});
}

QByteArray PcPeer::acknowledgement(const QByteArray& frame) const
{
    return acknowledgementOf(frame);
}

QByteArray PcPeer::acknowledgementOf(const QByteArray& frame)
{
    // Serial 0 and anything that is not a request get no acknowledgement.
    if (!frame.startsWith(hexBytes("ad2156")) || frame[3] == 0)
        return {};
    return hexBytes("fd32e2") + frame.mid(3, 1) + hexBytes("0000");
}

QByteArray PcPeer::request(quint8 serial, const QByteArray& payload)
{
    // The sum byte is counted in the length: a 3-byte payload gives LL 0004 and a 10-byte frame.
    const int length = payload.size() + 1;
    QByteArray frame = hexBytes("ad2156");
    frame.append(char(serial));
    frame.append(char((length >> 8) & 0xFF));
    frame.append(char(length & 0xFF));
    return frame + payload + QByteArray(1, char(byteSum(payload)));
}

bool PeerRequestWatch::received(const QByteArray& payload)
{
    const QList<UdpPeer::Datagram> datagrams = m_peer->received();
    bool found = false;
    // Every call looks at all datagrams for `payload`, but acknowledges only those at index
    // m_acknowledged or later. Each new request is acknowledged once, as long as the peer's list
    // keeps earlier datagrams in place. mid(6) still contains the sum byte.
    for (int i = 0; i < datagrams.size(); ++i) {
        const QByteArray& data = datagrams.at(i).data;
        if (!data.startsWith(hexBytes("ad2156")) || data.size() < 7)
            continue;
        if (i >= m_acknowledged) {
            const QByteArray acknowledgement = PcPeer::acknowledgementOf(data);
            if (!acknowledgement.isEmpty())
                m_peer->send(acknowledgement);
        }
        found = found || data.mid(6).contains(payload);
    }
    m_acknowledged = datagrams.size();
    return found;
}

CentralController::CentralController() : SimulatedBoard(QStringLiteral("central controller")) {}

int CentralController::frameLength(const QByteArray& buffer) const
{
    // The console's answers have no header: each payload is one.
    return buffer.size();
}

QByteArray CentralController::command(const QByteArray& body)
{
    return hexBytes("c56636") + QByteArray(1, char(body.size())) + body;
}

ExpansionUnit::ExpansionUnit(int unit)
    : SimulatedBoard(unit == 0 ? QStringLiteral("expansion unit A") : QStringLiteral("expansion unit B")),
      m_status(hexBytes("000000"))
{
}

int ExpansionUnit::frameLength(const QByteArray& buffer) const
{
    // A unit's request is 6 + n bytes (header, n body bytes, sum). The console's reply with n 0 is
    // only the 5 header bytes.
    return firstOf({
        framedLength(buffer, hexBytes("fa21d4"), 5, [](const QByteArray& b) { return 6 + quint8(b[4]); }),
        // The console's reply: data and sum only when the length is not 0.
        framedLength(buffer, hexBytes("ad21b4"), 5, [](const QByteArray& b) {
            const int n = quint8(b[4]);
            return n == 0 ? 5 : 6 + n;
        }),
    });
}

QByteArray ExpansionUnit::acknowledgement(const QByteArray& frame) const
{
    if (!frame.startsWith(hexBytes("fa21d4")) || frame[3] == 0)
        return {};
    QByteArray ack = hexBytes("af32a1") + frame.mid(3, 1);
    // The status query is answered inside its acknowledgement.
    if (isStatusQuery(frame)) {
        const QByteArray data = statusData();
        ack.append(char(data.size()));
        return ack + data + QByteArray(1, char(byteSum(data)));
    }
    return ack + hexBytes("00");
}

bool ExpansionUnit::isStatusQuery(const QByteArray& frame)
{
    // For a frame that is too short, mid returns fewer bytes and the comparison fails.
    return frame.startsWith(hexBytes("fa21d4")) && frame.mid(5, 2) == hexBytes("fff1");
}

void ExpansionUnit::setStatus(quint8 present, quint8 woken, quint8 sound, int bridge)
{
    QByteArray status;
    status.append(char(present));
    status.append(char(woken));
    status.append(char(sound));
    if (bridge >= 0)
        status.append(char(bridge));
    // The new status is built outside the lock and swapped in under it. A negative bridge leaves
    // the status at 3 bytes instead of 4.
    QMutexLocker locker(&m_statusMutex);
    m_status = status;
}

QByteArray ExpansionUnit::statusData() const
{
    QMutexLocker locker(&m_statusMutex);
    return hexBytes("f1") + m_status;
}

QByteArray ExpansionUnit::request(quint8 serial, const QByteArray& body)
{
    QByteArray frame = hexBytes("fa21d4");
    frame.append(char(serial));
    frame.append(char(body.size()));
    return frame + body + QByteArray(1, char(byteSum(body)));
}

QByteArray ExpansionUnit::statusReport(quint8 serial) const
{
    // This is the same data a status query gets, sent as the unit's own request so a test can push
    // it unprompted.
    return request(serial, statusData());
}

// --- ConsoleBoards ----------------------------------------------------------

ConsoleBoards ConsoleBoards::standUp(DeviceHarness& harness)
{
    ConsoleBoards boards;
    // Attaching has to happen in the line's thread. A line the harness lacks leaves its board
    // pointers null. The ports are attached before the link end joins PC_FD.
    harness.runInHarnessThread([&] {
        if (SerialLine* line = harness.line(QStringLiteral("GAIN_FX_FD"))) {
            boards.dsp = line->attach(new DspBoard);
            boards.preamp = line->attach(new PreampBoard);
            boards.effects = line->attach(new EffectBoard);
            boards.displays = line->attach(new SmallDisplayBoard);
        }
        if (SerialLine* line = harness.line(QStringLiteral("FADER_FD")))
            boards.faders = line->attach(new FaderBoard);
        if (SerialLine* line = harness.line(QStringLiteral("PC_FD"))) {
            boards.link = new MultiplexEnd;
            boards.pc = boards.link->attach(0xF0, new PcPeer);
            boards.central = boards.link->attach(0xF1, new CentralController);
            boards.unitA = boards.link->attach(0xFB, new ExpansionUnit(0));
            boards.unitB = boards.link->attach(0xFA, new ExpansionUnit(1));
            line->attach(boards.link);
        }
    });
    return boards;
}

void ConsoleBoards::setRecording(bool on) const
{
    // Boards that were never stood up are null and are skipped.
    SimulatedBoard* const all[] = {dsp, preamp, effects, displays, faders, link, pc, central, unitA, unitB};
    for (SimulatedBoard* board : all) {
        if (board)
            board->setRecording(on);
    }
}
