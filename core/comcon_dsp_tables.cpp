// Mutes, PFL and DCA groups go to the DSP as whole tables. The console never
// combines mutes: the DSP gets each channel's own mute, each DCA's mute and
// each channel's DCA membership separately and mutes DCA members itself.

#include "core/comcon_dsp.h"
#include "core/core_log.h"

#include "core/comcon_frames.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"

#include <QDebug>

namespace comCon {
namespace {

constexpr char MUTED = 127;

// Local channels whose mutes the whole-console frames carry.
constexpr ChannelRange LOCAL_MUTE_RANGES[] = {
    RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_AUX, RANGE_MAIN,
};

// The DSP expects these PFL ranges as they are: the input record runs on over
// the first 24 records (into the AUX buses) and the AUX record stops after
// nine buses.
constexpr ChannelRange LOCAL_PFL_RANGES[] = {
    {CHANNEL_INPUT, 0, 23}, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS,
    {CHANNEL_AUX, 0, 8},    RANGE_MAIN,    RANGE_MATRICES,
};

// The ranges of the forced PFL-off frame, again as the DSP expects them: the
// effect-return record holds four values and no matrix record is sent.
constexpr ChannelRange FORCED_PFL_RANGES[] = {
    {CHANNEL_INPUT, 0, 23}, RANGE_DIGITAL, RANGE_STEREO, {CHANNEL_FX, 0, 3},
    {CHANNEL_AUX, 0, 8},    RANGE_MAIN,
};

struct ExpansionUnit {
    ChannelRange inputs;
    ChannelRange aux;
};

constexpr ExpansionUnit UNIT_A{RANGE_EXA_INPUTS, RANGE_EXA_AUX};
constexpr ExpansionUnit UNIT_B{RANGE_EXB_INPUTS, RANGE_EXB_AUX};

unionCH firstOf(ChannelRange range) { return unionCH(range.type, range.first); }

// An expansion unit's mutes and its routing: the grid channels feeding each
// of its inputs, then its inputs and its AUX buses feeding each grid channel.
// Forced, every channel is muted and every routing point cleared.
QByteArray expansionMuteTable(const ExpansionUnit& unit, bool forced)
{
    const int mute = dspCode(CTL_MUTE);
    const int send = dspCode(CTL_SEND_TO_CH);
    QByteArray table;
    for (ChannelRange range : {unit.inputs, unit.aux}) {
        table += forced ? rangeRecord(mute, range, QByteArray(range.count(), MUTED))
                        : columnRecord(mute, range, offsetof(StrCH, mute));
    }
    for (int j = 0; j < unit.inputs.count(); ++j) {
        const unionCH input(unit.inputs.type, j);
        table += sendRecord(send, RANGE_GRID, input,
                            forced ? QByteArray(GRID_CHANNELS, 0) : gridRowValues(gridInputRow(input)));
    }
    for (ChannelRange range : {unit.inputs, unit.aux}) {
        const int firstRow = gridOutputRow(firstOf(range));
        for (int k = 0; k < GRID_CHANNELS; ++k) {
            table += sendRecord(send, range, unionCH(CHANNEL_DANTE, k),
                                forced ? QByteArray(range.count(), 0)
                                       : gridColumnValues(firstRow, range.count(), k));
        }
    }
    return table;
}

QByteArray expansionPflRecords(const ExpansionUnit& unit)
{
    const int pfl = dspCode(CTL_PFL);
    return columnRecord(pfl, unit.inputs, offsetof(StrCH, pfl))
         + columnRecord(pfl, unit.aux, offsetof(StrCH, pfl));
}

SendPack acknowledgedRequest(const QByteArray& payload)
{
    SendPack pack;
    pack.wait = true;
    sendDspData(pack, payload);
    return pack;
}

} // namespace

QByteArray dataPackMute(int dir)
{
    const int mute = dspCode(CTL_MUTE);
    QByteArray table;
    for (ChannelRange range : LOCAL_MUTE_RANGES)
        table += columnRecord(mute, range, offsetof(StrCH, mute), dir);
    table += rangeRecord(mute, RANGE_SIGNAL_GEN, QByteArray(1, char(global().genMute)), dir);
    table += columnRecord(mute, RANGE_MATRICES, offsetof(StrCH, mute), dir);
    // The DCA record never carries a direction byte.
    table += DataPackDcaMute(-1);
    return table;
}

QByteArray DataPackDcaMute(int dir)
{
    return columnRecord(dspCode(CTL_MUTE), RANGE_DCAS, offsetof(StrCH, mute), dir);
}

QByteArray DataPackDcaTo(unionCH ch, int dir)
{
    const int index = loggedChannelIndex(ch, "comCon::DataPackDcaTo:");
    if (index < 0)
        return QByteArray();
    return sendRecord(dspCode(CTL_SEND_TO_CH), RANGE_DCAS, ch,
                      recordSpan(index, offsetof(StrCH, dca), RANGE_DCAS.count()), dir);
}

QByteArray DataPackDcaToList(const QList<unionCH>& channels, int dir)
{
    QByteArray records;
    for (unionCH ch : channels)
        records += DataPackDcaTo(ch, dir);
    return records;
}

QList<unionCH> dcaClearChannels(int ctl)
{
    QList<ChannelRange> ranges;
    switch (ctl) {
    case CTL_DCA_CLEAR:
        ranges = {RANGE_INPUTS, RANGE_DIGITAL, RANGE_MAIN, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_AUX};
        break;
    case CTL_DCA_CLEAR_EXA:
        ranges = {RANGE_EXA_INPUTS, RANGE_EXA_AUX};
        break;
    case CTL_DCA_CLEAR_EXB:
        ranges = {RANGE_EXB_INPUTS, RANGE_EXB_AUX};
        break;
    default:
        break;
    }
    QList<unionCH> channels;
    for (ChannelRange range : ranges) {
        for (int n = range.first; n <= range.last; ++n)
            channels.append(unionCH(range.type, n));
    }
    return channels;
}

QByteArray dataPackMuteExA() { return expansionMuteTable(UNIT_A, false); }
QByteArray dataPackMuteExB() { return expansionMuteTable(UNIT_B, false); }

QByteArray dataPackPFL()
{
    QByteArray table;
    for (ChannelRange range : LOCAL_PFL_RANGES)
        table += columnRecord(dspCode(CTL_PFL), range, offsetof(StrCH, pfl));
    return table;
}

QByteArray dataPackPFLExA() { return expansionPflRecords(UNIT_A); }
QByteArray dataPackPFLExB() { return expansionPflRecords(UNIT_B); }

SendPack sendAllMuteData(int flag)
{
    const int mute = dspCode(CTL_MUTE);
    QByteArray records;
    if (flag == 0) {
        records = dataPackMute(-1) + dataPackMuteExA() + dataPackMuteExB();
    } else {
        for (ChannelRange range : LOCAL_MUTE_RANGES)
            records += rangeRecord(mute, range, QByteArray(range.count(), MUTED));
        records += rangeRecord(mute, RANGE_SIGNAL_GEN, QByteArray(1, MUTED));
        // The stored DCA mutes go first, then the forced ones.
        records += DataPackDcaMute(-1);
        for (ChannelRange range : {RANGE_DCAS, RANGE_EXA_INPUTS, RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX})
            records += rangeRecord(mute, range, QByteArray(range.count(), MUTED));
    }
    return acknowledgedRequest(dataUpdateRecord(mute, records));
}

SendPack sendAllPFLData(int flag)
{
    const int pfl = dspCode(CTL_PFL);
    QByteArray records;
    if (flag == 0) {
        records = dataPackPFL() + dataPackPFLExA() + dataPackPFLExB();
    } else {
        for (ChannelRange range : FORCED_PFL_RANGES)
            records += rangeRecord(pfl, range, QByteArray(range.count(), 0));
        // A PFL record without a body has always preceded the expansion
        // records of this frame; it is kept for the DSP.
        QByteArray noBody;
        records += DataToPack(pfl, noBody);
        for (ChannelRange range : {RANGE_EXA_INPUTS, RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX})
            records += rangeRecord(pfl, range, QByteArray(range.count(), 0));
    }
    return acknowledgedRequest(dataUpdateRecord(pfl, records));
}

SendPack sendMuteData_EX(int unit, int flag)
{
    QByteArray records;
    if (unit == 0)
        records = expansionMuteTable(UNIT_A, flag != 0);
    else if (unit == 1)
        records = expansionMuteTable(UNIT_B, flag != 0);
    else
        qCDebug(lcCore) << "comCon::sendMuteData_EX: no expansion unit" << unit;
    return acknowledgedRequest(dataUpdateRecord(dspCode(CTL_MUTE), records));
}

} // namespace comCon
