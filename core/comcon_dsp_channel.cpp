// A channel's complete parameter set, sent when a whole channel changes at
// once: a copy, a reset, or a link-group member following its leader.

#include "core/comcon_dsp.h"
#include "core/core_log.h"

#include "core/comcon_codes.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"

#include <QDebug>

namespace comCon {
namespace {

// The record holding an input channel's gain and phantom power: its input
// source for a local input, its own record otherwise; -1 when a local input's
// source names no local input.
int preampIndex(unionCH ch, int index)
{
    if (ch.type != CHANNEL_INPUT)
        return index;
    const int source = localInputSource(ch);
    if (source < 0)
        qCDebug(lcCore) << "comCon::DataDspPackCH: input" << int(ch.num) << "has no input source";
    return source;
}

// Sends and send points of a channel into the AUX buses of both expansion
// units.
QByteArray expansionAuxSends(unionCH ch, int index)
{
    const int send = dspCode(CTL_SEND_TO_CH);
    const int point = dspCode(CTL_SEND_POINT_RECORD);
    return sendsPerBus(send, ch, index, CHANNEL_SLAVE_A_AUX, RANGE_EXA_AUX.count(), offsetof(StrCH, exaSend))
         + sendsPerBus(point, ch, index, CHANNEL_SLAVE_A_AUX, RANGE_EXA_AUX.count(), offsetof(StrCH, exaPoint))
         + sendsPerBus(send, ch, index, CHANNEL_SLAVE_B_AUX, RANGE_EXB_AUX.count(), offsetof(StrCH, exbSend))
         + sendsPerBus(point, ch, index, CHANNEL_SLAVE_B_AUX, RANGE_EXB_AUX.count(), offsetof(StrCH, exbPoint));
}

// The sends of every source group into one bus, read at the bus's byte of
// the sources' records.
QByteArray busView(unionCH bus, int sendOffset)
{
    QByteArray records;
    for (ChannelRange sources : {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_EXA_INPUTS,
                                 RANGE_EXB_INPUTS})
        records += sendRecord(dspCode(CTL_SEND_TO_CH), sources, bus, rangeColumn(sources, sendOffset));
    return records;
}

QByteArray channelSends(unionCH ch, int index)
{
    const int send = dspCode(CTL_SEND_TO_CH);
    QByteArray records;
    if (isInputLike(ch.type))
        records += sendsPerBus(send, ch, index, CHANNEL_FX, RANGE_FX_RETURNS.count(), offsetof(StrCH, fxSend));
    if (isInputSide(ch.type)) {
        records += sendsPerBus(send, ch, index, CHANNEL_AUX, RANGE_AUX.count(), offsetof(StrCH, auxSend));
        records += sendsPerBus(dspCode(CTL_SEND_POINT_RECORD), ch, index, CHANNEL_AUX, RANGE_AUX.count(),
                               offsetof(StrCH, auxPoint));
        records += expansionAuxSends(ch, index);
    }
    switch (ch.type) {
    case CHANNEL_AUX:
        records += busView(ch, offsetof(StrCH, auxSend) + ch.num);
        break;
    case CHANNEL_SLAVE_A_AUX:
        records += busView(ch, offsetof(StrCH, exaSend) + ch.num);
        break;
    case CHANNEL_SLAVE_B_AUX:
        records += busView(ch, offsetof(StrCH, exbSend) + ch.num);
        break;
    default:
        break;
    }
    return records;
}

QByteArray faderRecord(unionCH ch, int index)
{
    return channelRecord(dspCode(CTL_FADER), ch, recordByte(index, offsetof(StrCH, fader)));
}

QByteArray mainAssignment(unionCH ch, int index)
{
    return sendRecord(dspCode(CTL_SEND_TO_CH), ChannelRange::single(ch), unionCH(CHANNEL_MAIN, 0),
                      recordSpan(index, offsetof(StrCH, mainL), 2));
}

// Everything after the fader record.
QByteArray parametersAfterFader(unionCH ch, int index)
{
    const StrCH& rec = record(index);
    QByteArray records;
    records += channelRecord(dspCode(CTL_MUTE), ch, recordByte(index, offsetof(StrCH, mute)));
    records += channelRecord(dspCode(CTL_PFL), ch, recordByte(index, offsetof(StrCH, pfl)));

    const int preamp = hasPreamp(ch.type) ? preampIndex(ch, index) : -1;
    if (preamp >= 0)
        records += channelRecord(dspCode(CTL_GAIN), ch, recordByte(preamp, offsetof(StrCH, gain)));
    if (isInputLike(ch.type)) {
        records += channelRecord(dspCode(CTL_DELAY), ch, recordByte(index, offsetof(StrCH, delayL)));
        if (preamp >= 0)
            records += channelRecord(ControlToData(CTL_48V), ch, recordByte(preamp, offsetof(StrCH, phantom)));
        records += channelRecord(dspCode(CTL_MF), ch, recordByte(index, offsetof(StrCH, mf)));
    }
    if (isBus(ch.type))
        records += channelRecord(dspCode(CTL_DELAY), ch, busDelays(rec));
    records += channelRecord(dspCode(CTL_PHASE), ch, recordByte(index, offsetof(StrCH, phase)));

    if (isInputLike(ch.type) || typeIn(ch.type, {CHANNEL_DIGIT, CHANNEL_STEREO}))
        records += sendRecord(dspCode(CTL_PAN), ChannelRange::single(ch), unionCH(CHANNEL_MAIN, 0),
                              recordByte(index, offsetof(StrCH, pan)));
    if (ch.type == CHANNEL_MAIN)
        records += channelRecord(dspCode(CTL_BALANCE), ch, recordByte(index, offsetof(StrCH, balance)));

    // Bands 1 and 2 of a bus EQ are always peaking on the DSP; the image is
    // brought in line before the record reads it.
    if (isBus(ch.type))
        record(index).eq.shape[0] = record(index).eq.shape[1] = 0;
    const int bands = eqBandCount(ch.type);
    records += channelRecord(dspCode(CTL_EQ), ch, QByteArray(1, char(bands)) + eqBlock(rec, bands, true));

    records += channelRecord(dspCode(CTL_COMP), ch, compBlock(rec));
    if (hasPreamp(ch.type))
        records += channelRecord(dspCode(CTL_GATE), ch, gateBlock(rec));

    records += channelSends(ch, index);
    records += mainAssignment(ch, index);
    records += DataPackDcaTo(ch, -1);
    return records;
}

} // namespace

QByteArray channelParameterSet(unionCH ch)
{
    const int index = loggedChannelIndex(ch, "comCon::DataDspPackCH:");
    if (index < 0)
        return QByteArray();
    return faderRecord(ch, index) + parametersAfterFader(ch, index);
}

QByteArray DataDspPackCH(const MessageCtl& msg)
{
    if (msg.list.isEmpty())
        return channelParameterSet(msg.CH);

    // For a list (copy targets) the main assignment and the expansion sends
    // follow the fader record, and then the whole set after the fader.
    QByteArray records;
    for (unionCH ch : msg.list) {
        const int index = loggedChannelIndex(ch, "comCon::DataDspPackCH:");
        if (index < 0)
            continue;
        records += faderRecord(ch, index) + mainAssignment(ch, index) + expansionAuxSends(ch, index)
                 + parametersAfterFader(ch, index);
    }
    return records;
}

} // namespace comCon
