// The full-state dump, built in one pass in the order peers read it.

#include "core/comcon_dump.h"
#include "core/core_log.h"

#include "core/comcon_codes.h"
#include "core/comcon_dsp.h"
#include "core/comcon_frames.h"
#include "core/comcon_peer_records.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"

#include <QDebug>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace comCon {
namespace {

using Ranges = std::initializer_list<ChannelRange>;

// The channel groups of the dump's families.
constexpr ChannelRange RANGE_DCAS_WITH_MUTE{CHANNEL_DCA, 0, 7}; // peers take DCA mutes for DCAs 1-8 only

// Every channel with a strip: ChannelIndex 0..81.
constexpr Ranges STRIP_RANGES = {RANGE_INPUTS,     RANGE_DIGITAL, RANGE_STEREO,     RANGE_FX_RETURNS,
                                  RANGE_AUX,        RANGE_MAIN,    RANGE_EXA_INPUTS, RANGE_EXA_AUX,
                                  RANGE_EXB_INPUTS, RANGE_EXB_AUX};
// This is the fader order peers read: DCAs come after the AUX buses and ahead of the digital
// channels, and matrices come last.
constexpr Ranges FADER_RANGES = {RANGE_INPUTS, RANGE_STEREO,     RANGE_FX_RETURNS, RANGE_AUX,
                                 RANGE_DCAS,   RANGE_DIGITAL,    RANGE_MAIN,       RANGE_EXA_INPUTS,
                                 RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX,   RANGE_MATRICES};
// Only the first eight DCAs carry mutes here, through RANGE_DCAS_WITH_MUTE.
constexpr Ranges MUTE_RANGES = {RANGE_INPUTS,     RANGE_DIGITAL,        RANGE_STEREO,  RANGE_FX_RETURNS,
                                RANGE_AUX,        RANGE_MAIN,           RANGE_DCAS_WITH_MUTE,
                                RANGE_EXA_INPUTS, RANGE_EXA_AUX,        RANGE_EXB_INPUTS,
                                RANGE_EXB_AUX,    RANGE_MATRICES};
constexpr Ranges PFL_RANGES = {RANGE_INPUTS,     RANGE_DIGITAL, RANGE_STEREO,     RANGE_FX_RETURNS,
                               RANGE_AUX,        RANGE_MAIN,    RANGE_EXA_INPUTS, RANGE_EXA_AUX,
                               RANGE_EXB_INPUTS, RANGE_EXB_AUX, RANGE_MATRICES};
// Gain and gate records also cover the stereo channels; MF and phantom cover only the inputs.
constexpr Ranges PREAMP_RANGES = {RANGE_INPUTS, RANGE_STEREO, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS};
constexpr Ranges INPUT_RANGES = {RANGE_INPUTS, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS};
constexpr Ranges DELAY_RANGES = {RANGE_INPUTS,  RANGE_AUX,        RANGE_MAIN,   RANGE_EXA_INPUTS,
                                 RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX};
constexpr Ranges PHASE_RANGES = {RANGE_INPUTS,  RANGE_DIGITAL,    RANGE_STEREO,  RANGE_AUX,       RANGE_MAIN,
                                 RANGE_EXA_INPUTS, RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX};
constexpr Ranges EQ_RANGES = {RANGE_INPUTS, RANGE_FX_RETURNS, RANGE_DIGITAL, RANGE_STEREO,     RANGE_AUX,
                              RANGE_MAIN,   RANGE_EXA_INPUTS, RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX};
constexpr Ranges PAN_RANGES = {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS};

// Sources of the send families.
constexpr Ranges AUX_SOURCES = {RANGE_INPUTS,     RANGE_DIGITAL,   RANGE_STEREO,
                                RANGE_FX_RETURNS, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS};
constexpr Ranges MAIN_SOURCES = {RANGE_INPUTS,     RANGE_DIGITAL, RANGE_STEREO,     RANGE_FX_RETURNS, RANGE_AUX,
                                 RANGE_EXA_INPUTS, RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX};
constexpr Ranges MATRIX_SOURCES = {RANGE_INPUTS,     RANGE_DIGITAL, RANGE_STEREO,
                                   RANGE_FX_RETURNS, RANGE_AUX,     RANGE_MAIN};
constexpr Ranges EXPANSION_AUX_SOURCES = {RANGE_INPUTS, RANGE_DIGITAL,    RANGE_STEREO,    RANGE_FX_RETURNS,
                                          RANGE_MAIN,   RANGE_EXA_INPUTS, RANGE_EXB_INPUTS};
// The grid takes the main bus through RANGE_MAIN_SIDES.
constexpr Ranges GRID_SOURCES = {RANGE_INPUTS,  RANGE_AUX,        RANGE_MAIN_SIDES, RANGE_EXA_INPUTS,
                                 RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX};

constexpr int NAMED_CHANNELS = 105;     // peers take the names of channels 0..104
constexpr int LINK_GROUPS_SENT = 16;    // the expansion units' link groups 16..31 stay out

// Dump codes come from ControlToData, and each record is marked TOWARD_PEER.
int code(int ctl) { return ControlToData(ctl); }

int firstIndex(ChannelRange range) { return MsgDataToChData(range.type, range.first); }

// F0 F1 F2 01, the code of ctl, the body.
QByteArray dumpRecord(int ctl, QByteArray body) { return DataToPack(code(ctl), TOWARD_PEER, body); }

// One record per range: byte `offset` of every channel.
QByteArray columns(int ctl, Ranges ranges, int offset)
{
    QByteArray records;
    for (ChannelRange range : ranges)
        records += columnRecord(code(ctl), range, offset, TOWARD_PEER);
    return records;
}

// One record per range: a block of bytes per channel.
template <typename Block>
QByteArray blocks(int ctl, Ranges ranges, Block block)
{
    // block receives a record index and returns that channel's bytes; each range yields one record
    // even when it holds no channels.
    QByteArray records;
    for (ChannelRange range : ranges) {
        QByteArray values;
        for (int i = 0; i < range.count(); ++i)
            values += block(firstIndex(range) + i);
        records += rangeRecord(code(ctl), range, values, TOWARD_PEER);
    }
    return records;
}

// One send-level or send-point record per source group into one bus.
QByteArray busRecords(int ctl, Ranges sources, unionCH bus)
{
    // CTL_SEND_SW builds send points through SendDataType; any other ctl builds send levels
    // through SendDataSave.
    const bool points = ctl == CTL_SEND_SW;
    QByteArray records;
    for (ChannelRange range : sources) {
        const int first = firstIndex(range);
        const QByteArray body = points ? SendDataType(first, range.count(), bus.type, bus.num)
                                       : SendDataSave(first, range.count(), bus.type, bus.num);
        records += rangeRecord(code(ctl), range, body, TOWARD_PEER);
    }
    return records;
}

// busRecords into every bus of a range.
QByteArray everyBus(int ctl, Ranges sources, ChannelRange buses)
{
    QByteArray records;
    // Buses first through last are inclusive, one busRecords run per bus.
    for (int n = buses.first; n <= buses.last; ++n)
        records += busRecords(ctl, sources, unionCH(buses.type, n));
    return records;
}

QByteArray loadAndFootSwitchModes()
{
    // Three mode bytes: load mode, then the two foot-switch modes.
    return dumpRecord(CTL_CONNECT, bytes({LoadMode, FootSW_Mode, FootSW_Mode2}));
}

// Master level, recorder sources, player destinations, recorder levels,
// player levels.
QByteArray playerConfiguration()
{
    const StrTail& t = tail();
    // The master byte, then the stored route and level arrays raw at their full sizes, in the
    // order named above.
    return dumpRecord(CTL_MP3_CONFIG, bytes({t.playerMaster}) + storedBytes(t.recordRoute, sizeof t.recordRoute)
                                          + storedBytes(t.playRoute, sizeof t.playRoute)
                                          + storedBytes(t.recordLevel, sizeof t.recordLevel)
                                          + storedBytes(t.playLevel, sizeof t.playLevel));
}

// Slot count, switch, group X (further slot, slots), group Y, both gains;
// the slots as stored, empty ones included.
QByteArray autoMix()
{
    const StrGlobal& g = global();
    // Bytes per group: AUTO_MIX_SLOTS_SENT entries of sizeof(unionCH) each.
    const int slotBytes = AUTO_MIX_SLOTS_SENT * int(sizeof(unionCH));
    // The switch goes out as its low byte, whereas the DSP record maps it to 127 or 0.
    return dumpRecord(CTL_AUTO_MIX_GROUP, bytes({AUTO_MIX_SLOTS_SENT, g.autoMixOn & 0xFF})
                                              + storedBytes(&g.autoMixExtraX, sizeof g.autoMixExtraX)
                                              + storedBytes(g.autoMixX, slotBytes)
                                              + storedBytes(&g.autoMixExtraY, sizeof g.autoMixExtraY)
                                              + storedBytes(g.autoMixY, slotBytes)
                                              + bytes({g.autoMixGainX, g.autoMixGainY}));
}

QByteArray colours()
{
    // One byte per channel: the low byte of the channel's colour.
    return blocks(CTL_COLOR, STRIP_RANGES, [](int index) { return QByteArray(1, char(channelColour(index) & 0xFF)); });
}

// One record per user name, by channel.
QByteArray names()
{
    const QHash<int, QString> named = channelNames();
    QList<int> indices = named.keys();
    // Sorting the keys makes the records come out by ascending channel index, whatever the hash
    // order.
    std::sort(indices.begin(), indices.end());
    QByteArray records;
    for (int index : indices) {
        // Indices outside 0..104 are skipped, so names stored for them never reach peers.
        if (index < 0 || index >= NAMED_CHANNELS)
            continue;
        const unionCH ch = ChDataToMsgData(index);
        // Type and number, then the name's UTF-8 bytes; an empty name gives a two-byte body.
        records += dumpRecord(CTL_NAME, bytes({ch.type, ch.num}) + named.value(index).toUtf8());
    }
    return records;
}

// Group number, then 00 for an empty group or the member count and members.
QByteArray links()
{
    const QList<QList<unionCH>> groups = linkGroups();
    QByteArray records;
    // linkGroups() must return at least LINK_GROUPS_SENT lists, because groups is indexed
    // directly.
    for (int group = 0; group < LINK_GROUPS_SENT; ++group) {
        const QList<unionCH>& members = groups[group];
        // The group number, then the member count; an empty group ends there with 00.
        QByteArray body = bytes({group, members.size()});
        for (unionCH member : members)
            body += bytes({member.type, member.num});
        records += dumpRecord(CTL_LINK, body);
    }
    return records;
}

// The band count after the range header, then each channel's EQ block.
QByteArray eqs()
{
    QByteArray records;
    for (ChannelRange range : EQ_RANGES) {
        // Every range here sends its stored band shapes, bus EQs included, unlike the DSP records.
        const int bands = eqBandCount(range.type);
        QByteArray values(1, char(bands));
        for (int i = 0; i < range.count(); ++i)
            values += eqBlock(comCon::record(firstIndex(range) + i), bands, true);
        records += rangeRecord(code(CTL_EQ), range, values, TOWARD_PEER);
    }
    return records;
}

QByteArray effects()
{
    // Both effect blocks go out in one record over the effect-return range.
    return rangeRecord(code(CTL_FX_DATA), RANGE_FX_RETURNS,
                       effectBlock(unionCH(CHANNEL_FX, 0)) + effectBlock(unionCH(CHANNEL_FX, 1)), TOWARD_PEER);
}

QByteArray sendPoints()
{
    // The same sources go out for the local AUX buses, then unit A's AUX buses, then unit B's.
    return everyBus(CTL_SEND_SW, AUX_SOURCES, RANGE_AUX) + everyBus(CTL_SEND_SW, AUX_SOURCES, RANGE_EXA_AUX)
         + everyBus(CTL_SEND_SW, AUX_SOURCES, RANGE_EXB_AUX);
}

// Which matrix feeds each AUX output in place of the AUX bus.
QByteArray matrixOutputSources()
{
    QByteArray records;
    // For each AUX bus, each matrix's raw matrixSource flag is sent; unlike auxOutputSources on
    // the DSP side, nothing is resolved to a single matrix.
    for (int aux = RANGE_AUX.first; aux <= RANGE_AUX.last; ++aux)
        records += sendRecord(code(CTL_SEND_TO_CH), RANGE_MATRICES, unionCH(CHANNEL_AUX, aux),
                              rangeColumn(RANGE_MATRICES, offsetof(StrCH, matrixSource) + aux), TOWARD_PEER);
    return records;
}

QByteArray sendLevels()
{
    const int send = CTL_SEND_TO_CH;
    // Effect returns take sends from the input ranges only; the DCA records cover every strip
    // channel.
    return everyBus(send, AUX_SOURCES, RANGE_AUX) + everyBus(send, INPUT_RANGES, RANGE_FX_RETURNS)
         + everyBus(send, MAIN_SOURCES, RANGE_MAIN) + everyBus(send, MATRIX_SOURCES, RANGE_MATRICES)
         + matrixOutputSources() + everyBus(send, STRIP_RANGES, RANGE_DCAS)
         + everyBus(send, EXPANSION_AUX_SOURCES, RANGE_EXA_AUX) + everyBus(send, EXPANSION_AUX_SOURCES, RANGE_EXB_AUX);
}

// The audio-network grid: every console channel feeding each grid channel,
// group by group, then the grid channels feeding each input.
QByteArray routing()
{
    const int send = code(CTL_SEND_TO_CH);
    QByteArray records;
    for (ChannelRange sources : GRID_SOURCES) {
        // Row of the group's first channel; gridColumnValues reads count rows from there for grid
        // channel k.
        const int firstRow = gridOutputRow(unionCH(sources.type, sources.first));
        for (int k = 0; k < GRID_CHANNELS; ++k)
            records += sendRecord(send, sources, unionCH(CHANNEL_DANTE, k),
                                  gridColumnValues(firstRow, sources.count(), k), TOWARD_PEER);
    }
    // The second half sends, for each input of every unit, the grid row feeding it.
    for (ChannelRange inputs : INPUT_RANGES) {
        for (int n = inputs.first; n <= inputs.last; ++n) {
            const unionCH input(inputs.type, n);
            records += sendRecord(send, RANGE_GRID, input, gridRowValues(gridInputRow(input)), TOWARD_PEER);
        }
    }
    return records;
}

QByteArray pans()
{
    QByteArray records;
    for (ChannelRange range : PAN_RANGES)
        records += sendRecord(code(CTL_PAN), range, unionCH(CHANNEL_MAIN, 0), rangeColumn(range, offsetof(StrCH, pan)),
                              TOWARD_PEER);
    return records;
}

// The body of a send record after its range: bus, then count channels' bytes
// at offset (width each), or the bus alone when there is nothing to read.
QByteArray sendBodyValues(int first, int count, unionCH bus, int offset, int width)
{
    // The body always starts with the bus pair; a negative offset means the bus has no stored
    // field, so the pair stands alone.
    QByteArray body = bytes({bus.type, bus.num});
    if (offset < 0)
        return body;
    // The channels must lie within CHANNELS_IN_USE and the field within RECORD_SIZE; otherwise the
    // failure is logged under the SendDataSave name, even for send points, and only the bus pair
    // is returned.
    if (first < 0 || count < 0 || first + count > CHANNELS_IN_USE || offset + width > RECORD_SIZE) {
        qCDebug(lcCore) << "comCon::SendDataSave: no records" << first << count << "for bus" << int(bus.type) << int(bus.num);
        return body;
    }
    // width bytes per channel, in channel order.
    for (int i = 0; i < count; ++i)
        body += recordSpan(first + i, offset, width);
    return body;
}

} // namespace

QByteArray toCommunicationDataByteArray()
{
    QByteArray dump;
    // The reserve only avoids regrowth while appending; the dump can still grow past it.
    dump.reserve(25 * 1024);
    // The order of these sections is the order peers read them, so a section cannot be moved
    // without breaking that.
    dump += peerVersionRecord();
    dump += loadAndFootSwitchModes();
    dump += DataPackMp3Status(TOWARD_PEER);
    dump += playerConfiguration();
    dump += autoMix();
    dump += colours();
    dump += names();
    dump += links();
    dump += columns(CTL_FADER, FADER_RANGES, offsetof(StrCH, fader));
    dump += dataPackInputSource(TOWARD_PEER);
    dump += columns(CTL_MUTE, MUTE_RANGES, offsetof(StrCH, mute));
    dump += columns(CTL_PFL, PFL_RANGES, offsetof(StrCH, pfl));
    dump += columns(CTL_GAIN, PREAMP_RANGES, offsetof(StrCH, gain));
    dump += columns(CTL_MF, INPUT_RANGES, offsetof(StrCH, mf));
    dump += columns(CTL_48V, INPUT_RANGES, offsetof(StrCH, phantom));
    dump += blocks(CTL_COMP, STRIP_RANGES, [](int index) { return compBlock(comCon::record(index)); });
    dump += blocks(CTL_GATE, PREAMP_RANGES, [](int index) { return gateBlock(comCon::record(index)); });
    dump += blocks(CTL_DELAY, DELAY_RANGES, [](int index) { return busDelays(comCon::record(index)); });
    dump += columns(CTL_PHASE, PHASE_RANGES, offsetof(StrCH, phase));
    dump += eqs();
    dump += effects();
    dump += sendPoints();
    dump += sendLevels();
    dump += routing();
    dump += columns(CTL_BALANCE, {RANGE_MAIN}, offsetof(StrCH, balance));
    dump += pans();
    return dump;
}

QByteArray SendDataSave(int first, int count, int busType, int busNumber)
{
    const unionCH bus(static_cast<unsigned char>(busType), static_cast<unsigned char>(busNumber));
    // Sends into the main bus are two bytes per channel; every other bus takes one.
    const int width = bus.type == CHANNEL_MAIN ? 2 : 1;
    return sendBodyValues(first, count, bus, sendLevelOffset(bus), width);
}

QByteArray SendDataType(int first, int count, int busType, int busNumber)
{
    const unionCH bus(static_cast<unsigned char>(busType), static_cast<unsigned char>(busNumber));
    // Points "into an effect return" are read from the AUX points, as peers
    // have always been sent them.
    const unionCH pointsOf = bus.type == CHANNEL_FX ? unionCH(CHANNEL_AUX, bus.num) : bus;
    return sendBodyValues(first, count, bus, auxSendOffset(pointsOf, true), 1);
}

} // namespace comCon
