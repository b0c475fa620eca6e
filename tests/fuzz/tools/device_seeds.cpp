// Seeds and dictionaries of the device-side fuzz harnesses (message_hub,
// peer_requests, control_core, multiplex_demux), part of make_fuzz_seeds.
//
// Every seed is made of frames as they really travel: the simulated boards'
// reports and acknowledgements of the console's own frames, peer requests
// built by the console's peer writers, the expansion units' frames, the
// multiplexed link around them. The control core's seeds are the messages
// the hub makes of those frames, and the uploads and batch loads of the
// console's own peer writers. The dictionaries take their frame headers from
// the same frames and their codes from the code tables, so a new board
// answer or peer code reaches them when the seeds are written again.

#include "tests/fuzz/tools/device_seeds.h"

#include "boards.h"
#include "quiet_logs.h"
#include "core/comcon.h"
#include "devices/hub/cmsghandle.h"
#include "devices/surface/comcon_board_frames.h"
#include "devices/surface/comcon_fader_frames.h"
#include "devices/surface/comcon_screen.h"
#include "devices/ports/multiplex.h"
#include "tests/fuzz/device_inputs.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>

#include <cstdio>

namespace {

// Kinds of control messages there are (CONTROL), as a range to walk.
constexpr int LastControlKind = 127;
// Uploads longer than this are cut for their seeds.
constexpr int LongestUpload = 1024;

class SeedWriter {
public:
    explicit SeedWriter(const QString& fuzzFolder) : m_folder(fuzzFolder) {}

    // corpus/<harness>/real_<name>
    void seed(const char* harness, const QString& name, const QByteArray& content)
    {
        const QString folder = m_folder + QStringLiteral("/corpus/") + QLatin1String(harness);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/real_") + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            fail(file.fileName());
    }

    void fail(const QString& what)
    {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", qPrintable(what));
        m_failed = true;
    }

    QString folder() const { return m_folder; }
    bool failed() const { return m_failed; }

private:
    QString m_folder;
    bool m_failed = false;
};

// A libFuzzer dictionary: entries in the order added, each once.
class Dictionary {
public:
    void add(const QByteArray& bytes)
    {
        if (!bytes.isEmpty() && !m_entries.contains(bytes))
            m_entries.append(bytes);
    }
    void add(const QList<QByteArray>& entries)
    {
        for (const QByteArray& bytes : entries)
            add(bytes);
    }
    // The header of a frame: its first bytes.
    void addHeader(const QByteArray& frame, int length = 3) { add(frame.left(length)); }

    const QList<QByteArray>& entries() const { return m_entries; }

    void write(SeedWriter& out, const char* harness, const char* comment) const
    {
        QFile file(out.folder() + QLatin1Char('/') + QLatin1String(harness) + QStringLiteral(".dict"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            out.fail(file.fileName());
            return;
        }
        file.write(comment);
        file.write("\n# Written by make_fuzz_seeds.\n");
        for (const QByteArray& bytes : m_entries) {
            // Text as text, anything else byte by byte in hex.
            const bool text = std::all_of(bytes.begin(), bytes.end(), [](char c) {
                return uchar(c) >= 0x20 && uchar(c) < 0x7F && c != '"' && c != '\\';
            });
            QByteArray line("\"");
            for (char byte : bytes) {
                if (text)
                    line += byte;
                else
                    line += QByteArray("\\x") + QByteArray::number(uchar(byte), 16).rightJustified(2, '0').toUpper();
            }
            file.write(line + "\"\n");
        }
    }

private:
    QList<QByteArray> m_entries;
};

QByteArray littleEndian32(quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    return QByteArray(bytes, 4);
}

// Peer codes that decode back to their kind: what a peer may send.
QList<int> decodedPeerCodes()
{
    QList<int> codes;
    for (int kind = 0; kind <= LastControlKind; ++kind) {
        const int code = comCon::ControlToData(kind);
        if (code >= 0 && comCon::dataToControl(unsigned(code)) == kind && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

// --- What the boards and peers send ------------------------------------------

// The motor-fader controller: reports in two layer contexts, the correction
// notice, the answers to the console's mode queries and the acknowledgements
// of its fader frames.
QList<QByteArray> faderBoardFrames()
{
    FaderBoard board;
    QVector<quint8> levels;
    for (int k = 0; k < 17; ++k)
        levels.append(quint8(10 * k));
    QList<QByteArray> frames{FaderBoard::report(0, 0, 0, 0, levels), FaderBoard::report(1, 2, 1, 3, levels),
                             FaderBoard::correctionNotice()};
    for (int n = 0; n <= 5; ++n) {
        board.setMode(n, quint8(n + 1));
        frames += board.answers(comCon::SendGetFaderMode(n).data);
    }
    for (const QByteArray& frame : {comCon::FaderUpdate(false), comCon::FaderUpdate(3, 120, false),
                                    comCon::FaderCtl(2, 1, false)})
        frames.append(board.acknowledgement(frame));
    return frames;
}

// The boards on the control-board line: DSP, preamp, effect processor and
// small displays, each answering a frame of the console's own.
QList<QByteArray> controlBoardFrames()
{
    QList<QByteArray> frames;
    DspBoard dsp;
    SendPack dspRequest;
    dspRequest.wait = true;
    comCon::sendDspData(dspRequest, QByteArray::fromHex("0200000a7f"));
    frames.append(dsp.acknowledgement(dspRequest.data));
    for (int n = 0; n <= 4; ++n) {
        dsp.setMode(n, quint8(n == 4 ? 1 : n + 2));
        frames += dsp.answers(comCon::SendGetDspMode(n).data);
    }
    frames.append(DspBoard::processorStatus(true));
    frames.append(DspBoard::processorStatus(false));
    frames.append(PreampBoard().acknowledgement(comCon::ChartoByteArray_Gain(1, 0, false)));
    frames.append(EffectBoard().acknowledgement(comCon::FxToData(2, 0, 19, false)));
    SmallDisplayBoard displays;
    frames.append(displays.acknowledgement(comCon::smallScreenLayer(3, false)));
    frames.append(SmallDisplayBoard::stateReport(0x7F));
    frames.append(SmallDisplayBoard::stateReport(0x00));
    frames.removeAll(QByteArray());
    return frames;
}

// What a PC or tablet app sends first: who are you, then connect.
QList<QByteArray> peerGreeting(quint8 firstSerial)
{
    const QByteArray query = QByteArray(1, '\0') + char(comCon::ControlToData(CTL_QUERY))
        + char(comCon::ControlToData(CTL_IDENTIFY));
    const QByteArray connect = QByteArray(1, '\0') + char(comCon::ControlToData(CTL_CONNECT)) + char(0x7F);
    return {PcPeer::request(firstSerial, query), PcPeer::request(quint8(firstSerial + 1), connect)};
}

// The peer payload of one change of each kind, as the console tells its
// peers and the peers tell the console: direction byte, code, body. Kinds
// without a writer get their code and a channel.
QList<QByteArray> peerRequestPayloads()
{
    QList<QByteArray> payloads;
    QList<int> covered;
    MessageCtl msg;
    msg.CH = unionCH(CHANNEL_INPUT, 2);
    msg.CH2 = unionCH(CHANNEL_AUX, 1);
    msg.list = {unionCH(CHANNEL_INPUT, 3)};
    for (int kind = 0; kind <= LastControlKind; ++kind) {
        msg.CTL = qint16(kind);
        const QByteArray payload = comCon::findPcData(kind, msg, -1);
        if (payload.size() < 2 || payload.size() > FuzzInput::MaxChunk
            || covered.contains(quint8(payload.at(1))))
            continue;
        covered.append(quint8(payload.at(1)));
        payloads.append(payload);
    }
    for (int code : decodedPeerCodes()) {
        if (!covered.contains(code))
            payloads.append(QByteArray(1, char(comCon::TOWARD_PEER)) + char(code) + QByteArray::fromHex("000200"));
    }
    return payloads;
}

} // namespace

SeedExpansionUnits::SeedExpansionUnits()
{
    unitA.setStatus(0x03, 0x01, 0x02, 0x01);
    unitB.setStatus(0x03, 0x03, 0x00);
    SendPack query;
    query.wait = true;
    comCon::ExDataHandle(query, CTL_QUERY, CTL_STATUS, -1);
    statusQuery = query.data;
}

namespace {

// The expansion units: the answer to the status query, their status reports
// and a request of their own.
struct ExpansionFrames {
    QByteArray unitA;
    QByteArray unitB;
};

ExpansionFrames expansionFrames()
{
    const SeedExpansionUnits units;
    return {units.unitA.acknowledgement(units.statusQuery) + units.unitA.statusReport(7)
                + ExpansionUnit::request(8, QByteArray::fromHex("f20102")),
            units.unitB.acknowledgement(units.statusQuery) + units.unitB.statusReport(200)};
}

// Kernel hot-plug events as the console's netlink socket reads them.
QList<QByteArray> hotplugEvents()
{
    const QByteArray disk = "/devices/platform/soc/usb1/1-1/1-1:1.0/host0/target0:0:0/0:0:0:0/block/sda/sda1";
    return {"add@" + disk, "remove@" + disk,
            QByteArrayLiteral("add@/devices/platform/soc/usb1/1-2/1-2:1.0/0003:0001:0002.0001/input/input2/mouse0")};
}

// --- message_hub -------------------------------------------------------------

QByteArray chunks(const QString& port, const QList<QByteArray>& frames)
{
    QByteArray run;
    for (const QByteArray& frame : frames)
        run += FuzzInput::hubChunk(port, frame);
    return run;
}

struct HubSeed {
    QString name;
    QByteArray run;
};

// Bytes that start no frame of any port (every header begins above 7F), as a
// line delivers them when its far end babbles.
QByteArray noise(int size, quint8 seed)
{
    QByteArray bytes(size, '\0');
    quint32 state = seed + 1u;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char((state >> 16) & 0x7F);
    }
    return bytes;
}

// Noise in reads enough for each port to give it up, then a good frame.
QByteArray noiseThen(const QString& port, const QByteArray& frame)
{
    QByteArray run;
    for (quint8 read = 0; read < 32; ++read)
        run += FuzzInput::hubChunk(port, noise(48, read));
    return run + FuzzInput::hubChunk(port, frame);
}

QList<HubSeed> hubSeeds()
{
    // Key codes in one read, a code split over two reads; encoder steps
    // either way, each twice (a fast turn).
    QByteArray keys;
    for (quint32 code = 1; code <= 40; ++code)
        keys += littleEndian32(code);
    QByteArray encoder;
    for (quint32 step = 1; step <= 12; ++step)
        encoder += FuzzInput::hubChunk(QStringLiteral("ENCODER_DEV_FD"), littleEndian32(1000 + step))
            + FuzzInput::hubChunk(QStringLiteral("ENCODER_DEV_FD"), littleEndian32(2000 + step))
            + FuzzInput::hubChunk(QStringLiteral("ENCODER_DEV_FD"), littleEndian32(2000 + step));

    QList<QByteArray> requests;
    quint8 serial = 1;
    for (const QByteArray& payload : peerRequestPayloads())
        requests.append(PcPeer::request(serial++, payload));

    const QByteArray report = faderBoardFrames().first();
    const ExpansionFrames units = expansionFrames();
    QList<QByteArray> peerFrames = peerGreeting(1);
    peerFrames.append(comCon::DataToCheckout(9, QByteArray()));

    // Stray bytes read on their own on the key devices, then whole codes
    // (the lock key twice); the key server's process id request.
    const QByteArray lockKey = littleEndian32(1110);
    const QByteArray strayKeys = FuzzInput::hubChunk(QStringLiteral("SOUND_KEY_FD"), QByteArray::fromHex("0000"))
        + FuzzInput::hubChunk(QStringLiteral("SOUND_KEY_FD"), lockKey)
        + FuzzInput::hubChunk(QStringLiteral("SOUND_KEY_FD"), lockKey + QByteArray::fromHex("07"))
        + FuzzInput::hubChunk(QStringLiteral("SOUND_KEY_FD"), lockKey)
        + FuzzInput::hubChunk(QStringLiteral("UNIX_KEY_FD"), QByteArray::fromHex("5a04"))
        + FuzzInput::hubChunk(QStringLiteral("UNIX_KEY_FD"), littleEndian32(778899));

    return {
        {QStringLiteral("keys"), FuzzInput::hubChunk(QStringLiteral("SOUND_KEY_FD"), keys.left(62))
                                     + FuzzInput::hubChunk(QStringLiteral("SOUND_KEY_FD"), keys.mid(62))
                                     + FuzzInput::hubChunk(QStringLiteral("UNIX_KEY_FD"), keys.left(12))},
        {QStringLiteral("encoder"), encoder},
        {QStringLiteral("faders"), chunks(QStringLiteral("FADER_FD"), faderBoardFrames())
                                       + FuzzInput::hubChunk(QStringLiteral("FADER_FD"), report.left(9))
                                       + FuzzInput::hubChunk(QStringLiteral("FADER_FD"), report.mid(9))},
        {QStringLiteral("control_boards"), chunks(QStringLiteral("GAIN_FX_FD"), controlBoardFrames())},
        {QStringLiteral("peers"), chunks(QStringLiteral("PC_FD"), peerFrames)
                                      + chunks(QStringLiteral("NET_UDP_FD"), peerGreeting(5))
                                      + FuzzInput::hubChunk(QStringLiteral("CEN_CTL_FD"),
                                                            CentralController::command(QByteArray::fromHex("0203")))},
        {QStringLiteral("peer_requests"), chunks(FuzzInput::connectedPeer().name, requests)},
        {QStringLiteral("expansion"), FuzzInput::hubChunk(QStringLiteral("SLAVE_A"), units.unitA)
                                          + FuzzInput::hubChunk(QStringLiteral("SLAVE_B"), units.unitB)},
        {QStringLiteral("hotplug"), chunks(QStringLiteral("NET_HOTPLUG_FD"), hotplugEvents())},
        {QStringLiteral("stray_key_bytes"), strayKeys},
        {QStringLiteral("noise_then_frames"),
         noiseThen(QStringLiteral("GAIN_FX_FD"), controlBoardFrames().first())
             + noiseThen(QStringLiteral("FADER_FD"), report)
             + noiseThen(FuzzInput::connectedPeer().name, requests.first())
             + noiseThen(QStringLiteral("SLAVE_A"), units.unitA)},
    };
}

// --- control_core ------------------------------------------------------------

void feedHubChunks(CMsgHandle& hub, const QByteArray& run)
{
    for (int at = 0; at + 2 <= run.size(); at += 2 + quint8(run.at(at + 1)))
        hub.AllDataAnalysis(FuzzInput::hubPort(quint8(run.at(at))), run.mid(at + 2, quint8(run.at(at + 1))), QTime());
}

// The control messages the hub makes of a run of its chunks, as the control
// core's message layout says them.
QByteArray hubMessages(const QByteArray& run)
{
    ReadQueue queue;
    CMsgHandle hub(queue);
    QByteArray messages(1, char(FuzzInput::Messages));
    QObject::connect(&hub, &CMsgHandle::sigDataChange, [&messages](const SendType& origin, const MessageCtl& msg) {
        messages += FuzzInput::messageBytes(origin.name, msg);
        comCon::removeMsg(msg);
    });
    feedHubChunks(hub, run);
    comCon::resetMessageGates();
    return messages;
}

// Uploads as a peer sends them: the family byte (the peer code of the
// family, 00 for a full state), then records as the console's peer writer
// builds them for its own peers.
QList<QPair<QString, QByteArray>> uploads()
{
    MessageCtl input;
    input.CH = unionCH(CHANNEL_INPUT, 2);
    MessageCtl fxReturn;
    fxReturn.CH = unionCH(CHANNEL_FX, 0);
    const QList<QPair<QString, QPair<int, MessageCtl>>> families = {
        {QStringLiteral("eq"), {CTL_EQ, input}},
        {QStringLiteral("faders"), {CTL_FADER, input}},
        {QStringLiteral("sends"), {CTL_SEND_TO_CH, input}},
        {QStringLiteral("effects"), {CTL_FX_DATA, fxReturn}},
    };
    // A family is cut after its first records, at a record's start: a small
    // seed runs many times faster, and its records show every shape. One
    // without a family writer gets a channel's parameter set.
    const QByteArray mark = comCon::peerVersionRecord().left(3);
    QList<QPair<QString, QByteArray>> result;
    for (const auto& [name, family] : families) {
        QByteArray records = comCon::findPcData(CTL_DATA_UPDATE, family.second, family.first).mid(3);
        if (records.isEmpty())
            records = comCon::DataPackCH(family.second);
        if (records.size() > LongestUpload) {
            const int cut = records.lastIndexOf(mark, LongestUpload);
            records.truncate(cut > 0 ? cut : LongestUpload);
        }
        result.append({name, char(comCon::ControlToData(family.first)) + records});
    }
    // A full state cut to the version record and one channel's set: the
    // full-state reader's own harness has the whole dump.
    input.list = {input.CH};
    const QByteArray fullState = comCon::findPcData(CTL_DATA_UPDATE, input, 0);
    if (fullState.size() > 2)
        result.append({QStringLiteral("full_state"),
                       fullState.mid(2, 1) + comCon::peerVersionRecord() + comCon::DataPackCH(input)});
    return result;
}

// A load in batch pieces of at most 200 bytes: count, number, data, behind
// the batch header of eight bytes.
QByteArray batchPieces(const QByteArray& load)
{
    const QByteArray assembled = QByteArray(8, '\0') + load;
    const int pieceData = 200;
    const int count = (assembled.size() + pieceData - 1) / pieceData;
    QByteArray run(1, char(FuzzInput::Batch));
    for (int number = 1; number <= count; ++number) {
        const QByteArray piece = QByteArray(1, char(count)) + char(number)
            + assembled.mid((number - 1) * pieceData, pieceData);
        run += char(piece.size()) + piece;
    }
    return run;
}

// --- Dictionaries -------------------------------------------------------------

Dictionary peerDictionary()
{
    Dictionary dict;
    dict.addHeader(PcPeer::request(1, QByteArray(1, '\0')));
    dict.addHeader(comCon::DataToCheckout(1, QByteArray()));
    dict.addHeader(CentralController::command(QByteArray(1, '\0')));
    dict.add(comCon::peerVersionRecord());
    dict.add(comCon::PEER_PROTOCOL_VERSION);
    for (int code : decodedPeerCodes()) {
        dict.add(QByteArray(1, char(comCon::TOWARD_PEER)) + char(code));
        QByteArray body;
        dict.add(comCon::DataToPack(code, comCon::TOWARD_PEER, body));
    }
    return dict;
}

Dictionary boardDictionary()
{
    Dictionary dict;
    for (const QByteArray& frame : faderBoardFrames() + controlBoardFrames())
        dict.addHeader(frame);
    dict.addHeader(faderBoardFrames().first(), 4);      // a report's header and length
    const ExpansionFrames units = expansionFrames();
    dict.addHeader(units.unitA);
    dict.addHeader(ExpansionUnit::request(1, QByteArray(1, '\0')));
    for (const char* fragment : {"add@/devices/", "remove@/devices/", "/block/sd", "mouse"})
        dict.add(QByteArray(fragment));
    return dict;
}

Dictionary linkDictionary()
{
    Dictionary dict;
    for (int port = 0; port <= 0xFF; ++port) {
        if (!comCon::IntProtToString(port).isEmpty())
            dict.addHeader(MultiplexEnd::wrap(port, QByteArray()), 4);
    }
    return dict;
}

Dictionary uploadDictionary()
{
    Dictionary dict;
    for (const auto& upload : uploads())
        dict.add(upload.second.left(1));
    dict.add(comCon::peerVersionRecord());
    const QByteArray mark = comCon::peerVersionRecord().left(4);
    for (int code : decodedPeerCodes())
        dict.add(mark + char(code));
    return dict;
}

} // namespace

bool writeDeviceSeeds(const QString& fuzzFolder)
{
    SeedWriter out(fuzzFolder);
    quietConsoleLogs();
    comCon::EN_CTL.store(true);
    comCon::INITEND.store(true);
    // Keys and encoders act on the current channel.
    comCon::setCurrentCH(unionCH(CHANNEL_INPUT, 0));
    const SendType connected = FuzzInput::peerSender(FuzzInput::ConnectedPeer);
    comCon::appendConnectObj(connected);
    comCon::appendConnectObj(FuzzInput::peerSender(FuzzInput::PcLink));

    // The hub: one seed per family of ports, and all of them in one run.
    QByteArray everything;
    for (const HubSeed& seed : hubSeeds()) {
        out.seed("message_hub", seed.name, seed.run);
        everything += seed.run;
        const QByteArray messages = hubMessages(seed.run);
        if (messages.size() > 1)
            out.seed("control_core", QStringLiteral("messages_") + seed.name, messages);
    }
    out.seed("message_hub", QStringLiteral("all_ports"), everything);

    // Peer requests: each family from a connected peer, answered (serial 1);
    // the greeting of an unknown one; a reply and a central-control command.
    for (const QByteArray& payload : peerRequestPayloads()) {
        const QByteArray chunk = FuzzInput::peerChunk(FuzzInput::ConnectedPeer, FuzzInput::RequestFrame, 1, payload);
        out.seed("peer_requests",
                 QStringLiteral("request_%1").arg(quint8(payload.at(1)), 2, 16, QLatin1Char('0')), chunk);
    }
    QByteArray session;
    for (const QByteArray& frame : peerGreeting(1))
        session += FuzzInput::peerChunk(FuzzInput::UnknownPeer, FuzzInput::Raw, 0, frame);
    session += FuzzInput::peerChunk(FuzzInput::PcLink, FuzzInput::ReplyFrame, 3, QByteArray());
    session += FuzzInput::peerChunk(FuzzInput::CentralLine, FuzzInput::CentralFrame, 0, QByteArray::fromHex("0203"));
    out.seed("peer_requests", QStringLiteral("session"), session);

    // Uploads whole and in batch pieces.
    for (const auto& [name, upload] : uploads()) {
        out.seed("control_core", QStringLiteral("upload_") + name, char(FuzzInput::Upload) + upload);
        out.seed("control_core", QStringLiteral("batch_") + name, batchPieces(upload));
    }

    // The multiplexed link: the PC app's greeting and a request of each
    // family, a central-control command, both expansion units; the first
    // byte is the size of the pieces the line is read in.
    const ExpansionFrames units = expansionFrames();
    QByteArray linkFrames;
    for (const QByteArray& frame : peerGreeting(1))
        linkFrames += MultiplexEnd::wrap(comCon::StringToIntProt(QStringLiteral("PC_FD")), frame);
    linkFrames += MultiplexEnd::wrap(comCon::StringToIntProt(QStringLiteral("CEN_CTL_FD")),
                               CentralController::command(QByteArray::fromHex("0203")));
    const QByteArray unitFrames = MultiplexEnd::wrap(comCon::StringToIntProt(QStringLiteral("SLAVE_A")), units.unitA)
        + MultiplexEnd::wrap(comCon::StringToIntProt(QStringLiteral("SLAVE_B")), units.unitB);
    out.seed("multiplex_demux", QStringLiteral("greeting_and_units"), char(63) + linkFrames + unitFrames);
    out.seed("multiplex_demux", QStringLiteral("units_bytewise"), char(0) + unitFrames);
    QByteArray linkRequests;
    quint8 serial = 1;
    for (const QByteArray& payload : peerRequestPayloads())
        linkRequests += MultiplexEnd::wrap(comCon::StringToIntProt(QStringLiteral("PC_FD")),
                                           PcPeer::request(serial++, payload));
    out.seed("multiplex_demux", QStringLiteral("pc_requests"), char(31) + linkRequests);
    out.seed("multiplex_demux", QStringLiteral("noise_then_greeting"), char(17) + noise(600, 1) + linkFrames);

    const Dictionary peers = peerDictionary();
    const Dictionary boards = boardDictionary();
    Dictionary hub;
    hub.add(boards.entries());
    hub.add(peers.entries());
    hub.add(linkDictionary().entries());
    hub.write(out, "message_hub",
              "# Message hub: headers of the boards' answers and reports, of the expansion\n"
              "# units' frames and of peer, reply and central-control frames; peer codes\n"
              "# behind their direction byte and as records; hot-plug event shapes.");
    Dictionary link = linkDictionary();
    link.add(peers.entries());
    link.addHeader(units.unitA);
    link.addHeader(ExpansionUnit::request(1, QByteArray(1, '\0')));
    link.write(out, "multiplex_demux",
               "# Multiplexed link: frame header with each port byte, and the frames it\n"
               "# carries (peer requests and replies, central control, expansion units).");
    peers.write(out, "peer_requests",
                "# Peer frames: request, reply and central-control headers, the version\n"
                "# record, each peer code behind its direction byte and as a record.");
    Dictionary core = uploadDictionary();
    core.write(out, "control_core",
               "# Control core uploads: family bytes, the version record, record marks\n"
               "# with each peer code.");

    comCon::resetMessageGates();
    comCon::removeConnectObj(connected);
    comCon::removeConnectObj(FuzzInput::peerSender(FuzzInput::PcLink));
    return !out.failed();
}
