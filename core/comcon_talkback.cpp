// Talkback routes one local input into one output bus at the talkback level.
// Switching it on cuts every send of the input and every feed into the bus by
// sending those send records with zeros; switching it off sends the same
// records with the stored values.

#include "core/comcon_sends.h"

#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "core/image_field.h"

namespace comCon {
namespace {

// One send record, its values stored or, for the cut, as many zeros.
QByteArray talkbackRecord(ChannelRange range, unionCH other, const QByteArray& stored, bool cut)
{
    return sendRecord(dspCode(CTL_SEND_TO_CH), range, other, cut ? QByteArray(stored.size(), 0) : stored);
}

// Left and right main levels of every member of a group. An effect return
// keeps its single main level in the left byte and sends it to both sides.
QByteArray mainLevels(ChannelRange range)
{
    QByteArray values;
    for (int n = range.first; n <= range.last; ++n) {
        const StrCH& rec = record(MsgDataToChData(range.type, n));
        values.append(char(rec.mainL));
        values.append(char(range.type == CHANNEL_FX ? rec.mainL : rec.mainR));
    }
    return values;
}

// Every send of the talkback input.
QByteArray inputRecords(unionCH input, int index, bool cut)
{
    const ChannelRange self = ChannelRange::single(input);
    return talkbackRecord(RANGE_AUX, input, recordSpan(index, offsetof(StrCH, auxSend), RANGE_AUX.count()), cut)
         + talkbackRecord(self, unionCH(CHANNEL_MAIN, 0), mainLevels(self), cut)
         + talkbackRecord(RANGE_FX_RETURNS, input,
                          recordSpan(index, offsetof(StrCH, fxSend), RANGE_FX_RETURNS.count()), cut)
         + talkbackRecord(RANGE_EXA_AUX, input, recordSpan(index, offsetof(StrCH, exaSend), RANGE_EXA_AUX.count()),
                          cut)
         + talkbackRecord(RANGE_EXB_AUX, input, recordSpan(index, offsetof(StrCH, exbSend), RANGE_EXB_AUX.count()),
                          cut);
}

// Every feed into the talkback AUX bus, and the bus's own feed into the main
// bus.
QByteArray auxBusRecords(unionCH bus, bool cut)
{
    const int send = offsetof(StrCH, auxSend) + bus.num;
    QByteArray records;
    for (ChannelRange sources : {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS})
        records += talkbackRecord(sources, bus, rangeColumn(sources, send), cut);
    const ChannelRange self = ChannelRange::single(bus);
    records += talkbackRecord(self, unionCH(CHANNEL_MAIN, 0), mainLevels(self), cut);
    for (ChannelRange sources : {RANGE_EXA_INPUTS, RANGE_EXB_INPUTS})
        records += talkbackRecord(sources, bus, rangeColumn(sources, send), cut);
    return records;
}

// Every feed into the main bus.
QByteArray mainBusRecords(unionCH main, bool cut)
{
    QByteArray records;
    for (ChannelRange sources : {RANGE_INPUTS, RANGE_STEREO, RANGE_DIGITAL, RANGE_FX_RETURNS, RANGE_AUX,
                                 RANGE_EXA_INPUTS, RANGE_EXB_INPUTS, RANGE_EXA_AUX, RANGE_EXB_AUX})
        records += talkbackRecord(sources, main, mainLevels(sources), cut);
    return records;
}

} // namespace

QByteArray talkDataPack(unionCH ch, bool on)
{
    if (!typeIn(ch.type, {CHANNEL_INPUT, CHANNEL_AUX, CHANNEL_MAIN}))
        return QByteArray();
    const int index = loggedChannelIndex(ch, "comCon::talkDataPack:");
    if (index < 0)
        return QByteArray();
    switch (ch.type) {
    case CHANNEL_INPUT: return inputRecords(ch, index, on);
    case CHANNEL_AUX: return auxBusRecords(ch, on);
    default: return mainBusRecords(ch, on);
    }
}

namespace {

unionCH loadChannel(const unionCH* ch) { return unionCH(loadField(&ch->type), loadField(&ch->num)); }

void storeChannel(unionCH* ch, unionCH value)
{
    storeField(&ch->type, value.type);
    storeField(&ch->num, value.num);
}

} // namespace

QByteArray talkbackSwitchData()
{
    StrTail& t = tail();
    QByteArray records;
    if (loadField(&t.talkbackOn) != 0) {
        records = talkDataPack(t.talkbackSource, true) + talkDataPack(t.talkbackDest, true);
        // Switching off restores this pair even if the selection changes
        // while talkback is on.
        // Every thread that works out the switch's data notes the same pair:
        // each byte stored whole.
        storeChannel(&t.talkbackLastSource, t.talkbackSource);
        storeChannel(&t.talkbackLastDest, t.talkbackDest);
    } else {
        records = talkDataPack(loadChannel(&t.talkbackLastSource), false)
                  + talkDataPack(loadChannel(&t.talkbackLastDest), false);
    }
    return dataUpdateRecord(dspCode(CTL_SEND_TO_CH), records);
}

} // namespace comCon
