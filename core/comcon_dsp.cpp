// The DSP dispatch: which bytes the DSP receives for a change.

#include "core/comcon_dsp.h"
#include "core/core_log.h"

#include "core/comcon_dsp_state.h"
#include "core/comcon_frames.h"
#include "core/comcon_records.h"
#include "core/comcon_sends.h"
#include "core/comcon_state.h"
#include "core/control_fields.h"
#include "core/encoder_targets.h"
#include "core/record_subcodes.h"

#include <QDebug>

#include <initializer_list>
#include <iterator>

namespace comCon {
namespace {

// The DSP's sub-code of an EQ band record: band number, shape, gain, Q and
// frequency follow (the shared sub-codes are in comcon_records.h).
constexpr int SUB_EQ_BAND = 0x06;

// Sub-codes of the sound card's records.
constexpr int CARD_TDM_SWITCH = 0x01;
constexpr int CARD_PLAYER_MASTER = 0x02;
constexpr int CARD_RECORD_ROUTE = 0x03;
constexpr int CARD_PLAY_ROUTE = 0x04;
constexpr int CARD_RECORD_LEVELS = 0x05;
constexpr int CARD_PLAY_LEVELS = 0x06;

bool isSendSource(unsigned char type)
{
    return type <= CHANNEL_FX || type == CHANNEL_SLAVE_A_INPUT || type == CHANNEL_SLAVE_B_INPUT;
}

// The record index of a channel a message names, or -1 with a debug line.
int indexOf(unionCH ch) { return loggedChannelIndex(ch, "comCon::findDspData:"); }

// Whether an index taken from a message lies in 0..count-1; logs when not.
bool numberBelow(int number, int count, const char* what)
{
    if (number >= 0 && number < count)
        return true;
    qCDebug(lcCore) << "comCon::findDspData:" << what << number << "out of range";
    return false;
}

// DSP code, channel type and number, values.
QByteArray dspRecord(int code, unionCH ch, const QByteArray& values)
{
    // Lays out the bytes in order as code, ch.type, ch.num and then the values, so two value bytes
    // make a five-byte record.
    return bytes({code, ch.type, ch.num}) + values;
}

// A send between two channels: code, both channels, values.
QByteArray dspSend(int code, unionCH from, unionCH to, const QByteArray& values)
{
    // Nests the destination inside the values, giving code, from.type, from.num, to.type, to.num
    // and then the send's own values.
    return dspRecord(code, from, bytes({to.type, to.num}) + values);
}

// Emits AUTO_MIX and the group's record byte, then channelPairs over the group's eight stored
// members, then one more pair for the extra channel.
QByteArray autoMixGroup(int record, const unionCH* members, unionCH extra)
{
    return bytes({AUTO_MIX, record}) + channelPairs(members, 8) + channelPairs(&extra, 1);
}

// A send or send point of a channel into an AUX bus of the console or of an
// expansion unit.
QByteArray auxSend(int code, const MessageCtl& msg, bool points)
{
    // Both types are checked before any lookup: the source must be a send source, and
    // auxSendOffset gives -1 for a bus type with no AUX send field.
    if (!isSendSource(msg.CH.type) || auxSendOffset(msg.CH2, points) < 0)
        return QByteArray();
    const int index = indexOf(msg.CH);
    // The bus must also resolve to a record, although only the source's index is used for the
    // read.
    if (index < 0 || indexOf(msg.CH2) < 0)
        return QByteArray();
    // Reads one byte of the source's record at the field offset plus the bus number. For example,
    // bus 3 reads the byte three past the field's start.
    return dspSend(code, msg.CH, msg.CH2, recordByte(index, auxSendOffset(msg.CH2, points)));
}

// The signal generator's switch into a bus, or null.
const unsigned char* generatorSend(unionCH bus)
{
    StrGlobal& g = global();
    // The bus must resolve to a record before its number indexes the per-bus arrays below.
    if (!isBus(bus.type) || indexOf(bus) < 0)
        return nullptr;
    switch (bus.type) {
    case CHANNEL_AUX: return &g.genToAux[bus.num];
    case CHANNEL_SLAVE_A_AUX: return &g.genToExaAux[bus.num];
    case CHANNEL_SLAVE_B_AUX: return &g.genToExbAux[bus.num];
    // Any other bus type that isBus accepts falls through to the main-bus switch.
    default: return &g.genToMain;
    }
}

QByteArray eqBandRecord(const MessageCtl& msg)
{
    const unionCH ch = msg.CH;
    // Only the low byte of msg.value is used as the band number.
    const unsigned char band = static_cast<unsigned char>(msg.value);
    // For the signal generator, every EQ kind carries its stored frequency in a generator record
    // rather than a band.
    if (ch.type == CHANNEL_SIGNAL_GEN)
        return dspRecord(SIGNAL_GEN, ch, bytes({GENERATOR_FREQ}) + freq16(global().genFreq));
    if (!isInputSide(ch.type) && !isBus(ch.type))
        return QByteArray();
    const int index = indexOf(ch);
    // Rejects a band outside 0..count-1 for this channel type, for example band 4 when the type
    // has four bands.
    if (index < 0 || !numberBelow(band, eqBandCount(ch.type), "EQ band"))
        return QByteArray();
    const StrCH& rec = record(index);
    // The whole band goes out as the EQ code, ch, SUB_EQ_BAND and the band number, followed by
    // eqBand's bytes built with the band's stored shape, whichever band field changed.
    return dspRecord(dspCode(CTL_EQ), ch, bytes({SUB_EQ_BAND, band}) + eqBand(rec, band, rec.eq.shape[band]));
}

QByteArray compRecord(const MessageCtl& msg, int sub)
{
    const int index = indexOf(msg.CH);
    if (index < 0)
        return QByteArray();
    const unsigned char v = static_cast<unsigned char>(msg.value);
    if (sub == SIDE_CHAIN) {
        // The side-chain source comes from the channel's record, not from the message.
        const unionCH source = record(index).comp.sideChain;
        return dspRecord(dspCode(CTL_COMP), msg.CH, bytes({SUB_SIDE_CHAIN, source.type, source.num}));
    }
    // Threshold, ratio, attack, release, (switch), make-up gain, knee.
    const FieldSpan span = controlFieldSpan(CTL_COMP, msg);
    // Empty when the message names no compressor field for this channel type.
    if (!span.valid())
        return QByteArray();
    // An explicit sub maps to sub+1. Otherwise msg.value 0..4 maps to v+2 and higher values map to
    // v+1, so value 0 gives parameter 2 and value 5 gives 6.
    const int parameter = sub != -1 ? sub + 1 : (msg.value <= 4 ? v + 2 : v + 1);
    return dspRecord(dspCode(CTL_COMP), msg.CH, bytes({parameter}) + recordSpan(index, span.offset, span.width));
}

// The single-parameter payload (DspRecord and the few kinds that carry a
// small data update of their own).
QByteArray singleParameter(int code, const MessageCtl& msg, int sub)
{
    const unionCH ch = msg.CH;
    const unionCH to = msg.CH2;
    const unsigned char v = static_cast<unsigned char>(msg.value);
    StrGlobal& g = global();
    StrTail& t = tail();

    // A record of ch carrying bytes of its own record after a prefix.
    auto channelValue = [&](int dsp, int offset, const QByteArray& prefix = QByteArray(), int count = 1) {
        // Reads count bytes of ch's record starting at offset; an unresolved channel gives an
        // empty result.
        const int index = indexOf(ch);
        return index < 0 ? QByteArray() : dspRecord(dsp, ch, prefix + recordSpan(index, offset, count));
    };
    // A record of ch carrying its field of this kind (control_fields.h),
    // empty when ch's type has none or the message names no element of it.
    auto fieldRecord = [&](int dsp, const QByteArray& prefix = QByteArray()) {
        // The span is looked up from the change kind and the message together, so the same kind
        // can read different bytes for different channel types.
        const FieldSpan span = controlFieldSpan(code, msg);
        return span.valid() ? channelValue(dsp, span.offset, prefix, span.width) : QByteArray();
    };
    // The channel-strip types only.
    auto plainRecord = [&](int dsp, int offset, const QByteArray& prefix = QByteArray()) {
        // Reads a single byte, and only for channel-strip types.
        return isPlainType(ch.type) ? channelValue(dsp, offset, prefix) : QByteArray();
    };

    switch (code) {
    case CTL_SIGNAL_GEN:
        return ch.type == CHANNEL_SIGNAL_GEN ? dspRecord(SIGNAL_GEN, ch, bytes({GENERATOR_TYPE, g.genType})) : QByteArray();
    case CTL_AUTO_MIX_SW:
        // Only the low byte of the stored auto-mix switch is sent.
        return bytes({AUTO_MIX, AUTO_MIX_SWITCH, g.autoMixOn & 0xFF});
    case CTL_AUTO_MIX_GROUP:
        // Values 0..99 or 200 select group X and 100..199 or 300 select group Y. For example,
        // value 150 sends group Y, while value 250 sends the bare AUTO_MIX byte.
        if (msg.value <= 99 || msg.value == 200)
            return autoMixGroup(AUTO_MIX_GROUP_X, g.autoMixX, g.autoMixExtraX);
        if ((msg.value >= 100 && msg.value <= 199) || msg.value == 300)
            return autoMixGroup(AUTO_MIX_GROUP_Y, g.autoMixY, g.autoMixExtraY);
        return bytes({AUTO_MIX});
    case CTL_AUTO_MIX:
        if (msg.value == AUTO_MIX_GAIN_CONTROL_X)
            return bytes({AUTO_MIX, AUTO_MIX_GAIN_X, g.autoMixGainX});
        if (msg.value == AUTO_MIX_GAIN_CONTROL_Y)
            return bytes({AUTO_MIX, AUTO_MIX_GAIN_Y, g.autoMixGainY});
        return bytes({AUTO_MIX});
    case CTL_TALKBACK_SW:
        return talkbackSwitchData();
    case CTL_TALKBACK_VOL: {
        // Builds the send record with no values first, then appends the level: one byte into an
        // AUX bus, or the same byte twice (left and right) into the main bus. Any other
        // destination gets no level byte.
        QByteArray record = dspSend(dspCode(CTL_SEND_TO_CH), t.talkbackSource, t.talkbackDest, QByteArray());
        const char level = char(t.talkbackLevel & 0xFF);
        if (t.talkbackDest.type == CHANNEL_AUX)
            record.append(level);
        else if (t.talkbackDest.type == CHANNEL_MAIN)
            record.append(QByteArray(2, level));
        return record;
    }
    case CTL_RECORD_ROUTE:
        // Both route records carry eight channel pairs from the stored route.
        return bytes({SOUND_CARD, CARD_RECORD_ROUTE}) + channelPairs(t.recordRoute, 8);
    case CTL_PLAY_ROUTE:
        return bytes({SOUND_CARD, CARD_PLAY_ROUTE}) + channelPairs(t.playRoute, 8);
    case CTL_TDM_SW:
        return bytes({SOUND_CARD, CARD_TDM_SWITCH, t.mp3TdmSw});

    case CTL_MUTE:
        if (ch.type == CHANNEL_SIGNAL_GEN)
            return dspRecord(dspCode(CTL_MUTE), ch, bytes({g.genMute}));
        return fieldRecord(dspCode(CTL_MUTE));
    case CTL_PFL:
        return fieldRecord(dspCode(CTL_PFL));
    case CTL_FADER:
        // For the player, the whole block goes out at once: value 100 sends the master, 0..7 sends
        // all eight play levels and 8..15 sends all eight record levels. For example, value 10
        // sends the record levels.
        if (ch.type == CHANNEL_PLAYER) {
            if (msg.value == 100)
                return bytes({SOUND_CARD, CARD_PLAYER_MASTER, t.playerMaster});
            if (msg.value <= 7)
                return bytes({SOUND_CARD, CARD_PLAY_LEVELS}) + QByteArray(reinterpret_cast<const char*>(t.playLevel), 8);
            if (msg.value <= 15)
                return bytes({SOUND_CARD, CARD_RECORD_LEVELS}) + QByteArray(reinterpret_cast<const char*>(t.recordLevel), 8);
            return QByteArray();
        }
        return fieldRecord(dspCode(CTL_FADER));

    case CTL_EQ:
    case CTL_EQ_GAIN:
    case CTL_EQ_FREQ:
    case CTL_EQ_Q:
    case CTL_EQ_SHELF:
        // All five band kinds resolve to one full band record.
        return eqBandRecord(msg);
    case CTL_EQ_SW:
        return fieldRecord(dspCode(CTL_EQ), bytes({SUB_SWITCH}));
    case CTL_EQ_H_FREQ:
    case CTL_EQ_L_FREQ: {
        // Cut filters exist only on channel-strip types; other types give an empty result.
        const int index = isPlainType(ch.type) ? indexOf(ch) : -1;
        if (index < 0)
            return QByteArray();
        // cutFrequency picks the high or low cut from the stored EQ and supplies the sub-code to
        // send with its frequency bytes.
        const CutFrequency cut = cutFrequency(record(index).eq, code == CTL_EQ_H_FREQ);
        return dspRecord(dspCode(CTL_EQ), ch, bytes({cut.sub}) + cut.frequency);
    }
    case CTL_EQ_H_TYPE:
        return fieldRecord(dspCode(CTL_EQ), bytes({SUB_HIGH_CUT_TYPE}));
    case CTL_EQ_L_TYPE:
        return fieldRecord(dspCode(CTL_EQ), bytes({SUB_LOW_CUT_TYPE}));

    case CTL_GATE:
        // Threshold, attack, hold, release.
        return fieldRecord(dspCode(CTL_GATE), bytes({v + SUB_FIRST_GATE_PARAMETER}));
    case CTL_GATE_SW:
        return fieldRecord(dspCode(CTL_GATE), bytes({SUB_SWITCH}));
    case CTL_COMP:
        return isPlainType(ch.type) ? compRecord(msg, sub) : QByteArray();
    case CTL_COMP_SW:
        return fieldRecord(dspCode(CTL_COMP), bytes({SUB_SWITCH}));

    case CTL_GAIN:
        if (ch.type == CHANNEL_SIGNAL_GEN)
            return dspRecord(dspCode(CTL_FADER), ch, bytes({g.genLevel}));
        if (!hasPreamp(ch.type))
            return QByteArray();
        if (ch.type == CHANNEL_INPUT) {
            // A local input's gain lives in its input source's record, so
            // the gains of all 16 sources go out together.
            if (indexOf(ch) < 0)
                return QByteArray();
            return dataUpdateRecord(dspCode(CTL_GAIN),
                                    columnRecord(dspCode(CTL_GAIN), RANGE_INPUTS, offsetof(StrCH, gain)));
        }
        return fieldRecord(dspCode(CTL_GAIN));
    case CTL_DELAY:
        // Input-like channels send the byte at delayL, but only when they are also channel-strip
        // types.
        if (isInputLike(ch.type))
            return plainRecord(dspCode(CTL_DELAY), offsetof(StrCH, delayL));
        if (isBus(ch.type)) {
            const int index = indexOf(ch);
            if (index < 0)
                return QByteArray();
            // A bus's delay record carries busDelays from its record.
            return dspRecord(dspCode(CTL_DELAY), ch, busDelays(record(index)));
        }
        return QByteArray();
    case CTL_PHASE:
        return fieldRecord(dspCode(CTL_PHASE));
    case CTL_PAN:
        // Pan exists only toward the main bus; the destination type and number prefix the pan
        // bytes.
        if (to.type != CHANNEL_MAIN)
            return QByteArray();
        return fieldRecord(dspCode(CTL_PAN), bytes({to.type, to.num}));
    case CTL_BALANCE:
        return fieldRecord(dspCode(CTL_BALANCE));
    case CTL_TO_MAIN: {
        const int index = isPlainType(ch.type) ? indexOf(ch) : -1;
        if (index < 0)
            return QByteArray();
        const StrCH& rec = record(index);
        // Sends the two main levels, with an effect return repeating its left level in place of a
        // right.
        return dspSend(dspCode(CTL_SEND_TO_CH), ch, unionCH(CHANNEL_MAIN, 0),
                       bytes({rec.mainL, ch.type == CHANNEL_FX ? rec.mainL : rec.mainR}));
    }
    case CTL_SEND_TO_CH: {
        const QByteArray values = sendLevelValues(msg);
        return values.isEmpty() ? QByteArray() : dspSend(dspCode(CTL_SEND_TO_CH), ch, to, values);
    }
    case CTL_SEND_SW:
        // The send switch goes out under the send-point record code, reading the pre/post byte
        // instead of the level.
        return auxSend(dspCode(CTL_SEND_POINT_RECORD), msg, true);
    case CTL_TO_AUX_VOL:
        return auxSend(dspCode(CTL_SEND_TO_CH), msg, false);
    case CTL_TO_FX_VOL:
        // The effect send reads its field from control_fields, prefixed by the destination effect
        // return.
        return fieldRecord(dspCode(CTL_SEND_TO_CH), bytes({to.type, to.num}));
    case CTL_MF:
        return fieldRecord(dspCode(CTL_MF));
    case CTL_MATRIX_SOURCE: {
        const int index = ch.type == CHANNEL_MATRIX ? indexOf(ch) : -1;
        // to.num must lie within the matrixSource array of the record before it indexes it.
        if (index < 0 || !numberBelow(to.num, int(sizeof(StrCH::matrixSource)), "matrix output"))
            return QByteArray();
        // Either the matrix or the AUX bus itself feeds the AUX output.
        const bool fromMatrix = record(index).matrixSource[to.num] != 0;
        // A nonzero byte selects the matrix ch; a zero byte selects to. The record is addressed to
        // the output channel to, not to ch.
        const unionCH feed = fromMatrix ? ch : to;
        return dspRecord(dspCode(CTL_INPUT_SOURCE), to, bytes({feed.type, feed.num}));
    }
    case CTL_INPUT_SOURCE:
        return fieldRecord(dspCode(CTL_INPUT_SOURCE));
    default:
        return QByteArray();
    }
}

// F0 F1 F2 records of a family behind F0 and the family byte.
QByteArray dataUpdate(const MessageCtl& msg, int family)
{
    switch (family) {
    case FAMILY_FULL_STATE:
        // Direction -1 is passed throughout these packers, and all of these families are wrapped
        // behind MIXED_FAMILIES.
        return dataUpdateRecord(MIXED_FAMILIES, DataPackAll());
    case FAMILY_EXPANSION_A:
        return dataUpdateRecord(MIXED_FAMILIES, DataPackAllExA(-1));
    case FAMILY_EXPANSION_B:
        return dataUpdateRecord(MIXED_FAMILIES, DataPackAllExB(-1));
    case CTL_SEND_TO_CH:
        return dataUpdateRecord(MIXED_FAMILIES, sendVolAll(-1));
    case CTL_TO_AUX_VOL:
        return dataUpdateRecord(dspCode(CTL_SEND_TO_CH), ToDataPackToAux(msg.CH, -1));
    case CTL_COPY:
    case CTL_CLEAR_CH:
        // A copy or clear sends the parameter set of msg.CH, or of each channel in msg.list.
        return dataUpdateRecord(MIXED_FAMILIES, DataDspPackCH(msg));
    case CTL_LINK: {
        // Every other member of the input's link group takes its parameters.
        const int index = msg.CH.type == CHANNEL_INPUT ? indexOf(msg.CH) : -1;
        // Group 0 means unlinked. It is also used when the channel is not a local input or has no
        // record, so nothing is sent.
        const int group = index < 0 ? 0 : record(index).linkGroup;
        if (group == 0)
            return QByteArray();
        // Stored groups are numbered from 1 while linkGroup takes a zero-based number, so stored
        // group 3 reads linkGroup(2).
        if (group > LINK_GROUPS) {
            qCDebug(lcCore) << "comCon::findDspData: no link group" << group - 1;
            return QByteArray();
        }
        QByteArray records;
        for (unionCH member : linkGroup(group - 1)) {
            // The changed channel itself is skipped, so a group of three sends two parameter sets.
            if (member != msg.CH)
                records += channelParameterSet(member);
        }
        return dataUpdateRecord(MIXED_FAMILIES, records);
    }
    case CTL_MUTE:
        // A DCA target sends only the DCA mutes; any other target sends the local mutes followed
        // by both expansion units'.
        if (msg.CH2.type == CHANNEL_DCA)
            return dataUpdateRecord(dspCode(CTL_MUTE), DataPackDcaMute(-1));
        return dataUpdateRecord(dspCode(CTL_MUTE), dataPackMute(-1) + dataPackMuteExA() + dataPackMuteExB());
    case CTL_FADER:
        return dataUpdateRecord(dspCode(CTL_FADER), ToDataPackFader(msg, -1));
    case CTL_EQ_RESET:
        return dataUpdateRecord(dspCode(CTL_EQ), DataPackEqResetDSP(msg.CH));
    case CTL_TO_FX_VOL:
        return dataUpdateRecord(dspCode(CTL_SEND_TO_CH), ToDataPackToFx(msg.CH));
    case CTL_INPUT_SOURCE:
        return dataUpdateRecord(dspCode(CTL_INPUT_SOURCE), dataPackInputSource(-1));
    case CTL_DCA_ASSIGN:
        if (msg.CH2.type != CHANNEL_DCA)
            return QByteArray();
        return dataUpdateRecord(dspCode(CTL_SEND_TO_CH), DataPackDcaTo(msg.CH, -1));
    case CTL_DCA_CLEAR:
    case CTL_DCA_CLEAR_EXA:
    case CTL_DCA_CLEAR_EXB:
        if (msg.CH.type != CHANNEL_DCA)
            return QByteArray();
        // The clear kind, passed in as the family, picks which channel list has its DCA membership
        // resent.
        return dataUpdateRecord(dspCode(CTL_SEND_TO_CH), DataPackDcaToList(dcaClearChannels(family), -1));
    default:
        return QByteArray();
    }
}

} // namespace

int auxSendOffset(unionCH bus, bool points)
{
    const ControlField* field = controlField(points ? CTL_SEND_SW : CTL_TO_AUX_VOL, bus.type);
    // A bus type with no field of this kind gives -1. Otherwise the field's start plus the bus
    // number is returned, so AUX bus 2 gives the start plus 2.
    return field ? field->offset + bus.num : -1;
}

QByteArray sendLevelValues(const MessageCtl& msg)
{
    const unionCH from = msg.CH;
    const unionCH to = msg.CH2;
    if (from.type == CHANNEL_DANTE) {
        // A grid channel feeding a console input.
        if (!isInputLike(to.type))
            return QByteArray();
        const int row = gridInputRow(to);
        if (row < 0) {
            qCDebug(lcCore) << "comCon::findDspData: no grid row for channel" << int(to.type) << int(to.num);
            return QByteArray();
        }
        // The grid channel number must lie within 0..GRID_CHANNELS-1 before it selects a cell in
        // the input's row.
        if (!numberBelow(from.num, GRID_CHANNELS, "grid channel"))
            return QByteArray();
        // The send is the single stored cell at the input's row and the grid channel's column.
        return bytes({gridCell(row, from.num)});
    }
    if (to.type == CHANNEL_DANTE) {
        // A console channel feeding a grid channel.
        const int row = gridOutputRow(from);
        if (row < 0) {
            qCDebug(lcCore) << "comCon::findDspData: no grid row for channel" << int(from.type) << int(from.num);
            return QByteArray();
        }
        if (!numberBelow(to.num, GRID_CHANNELS, "grid channel"))
            return QByteArray();
        // The cell here is read at the source's output row instead.
        return bytes({gridCell(row, to.num)});
    }
    if (from.type == CHANNEL_SIGNAL_GEN || to.type == CHANNEL_SIGNAL_GEN) {
        // Whichever end is the generator, the other end names the bus whose generator switch byte
        // is returned.
        const unsigned char* send = generatorSend(from.type == CHANNEL_SIGNAL_GEN ? to : from);
        return send ? bytes({*send}) : QByteArray();
    }

    // A DCA membership is no send level here.
    const int offset = to.type == CHANNEL_DCA ? -1 : sendLevelOffset(to);
    // Also empty when sendLevelOffset finds no send byte for the destination type.
    if (offset < 0)
        return QByteArray();
    const int index = indexOf(from);
    if (index < 0 || indexOf(to) < 0)
        return QByteArray();
    if (to.type != CHANNEL_MAIN)
        return recordByte(index, offset);
    // An effect return keeps one main level and sends it to both sides.
    const StrCH& rec = record(index);
    return bytes({rec.mainL, from.type == CHANNEL_FX ? rec.mainL : rec.mainR});
}

void sendDspData(SendPack& pack, int code, const MessageCtl& msg, int sub)
{
    // The payload is built before framing; an empty one leaves pack without a frame.
    sendDspData(pack, findDspData(code, msg, sub));
}

QByteArray findDspData(int code, const MessageCtl& msg, int sub)
{
    // Under CTL_DATA_UPDATE, sub names the family; every other code builds a single-parameter
    // record.
    if (code == CTL_DATA_UPDATE)
        return dataUpdate(msg, sub);
    return singleParameter(code, msg, sub);
}

} // namespace comCon
