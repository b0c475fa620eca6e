// The send side of the image as records: send levels and points, pans, the
// signal generator's outputs, DCA memberships and the audio-network grid.

#include "core/comcon_sends.h"
#include "core/core_log.h"
#include "core/image_field.h"

#include "core/comcon_dsp.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"

#include <QDebug>

namespace comCon {
namespace {

bool talkbackOn() { return loadField(&tail().talkbackOn) != 0; }
char talkbackLevel() { return char(tail().talkbackLevel & 0xFF); }

// Numbers a send destination of each type can carry: the main bus has a left
// (0) and a right (1) side.
int destinationCount(unsigned char type)
{
    return type == CHANNEL_MAIN ? 2 : channelCount(type);
}

// Record byte of a source's send into a destination, or -1.
int sendOffset(unionCH destination)
{
    // A DCA membership is no send; the main bus's two sides are numbers 0
    // and 1 here.
    if (destination.num >= destinationCount(destination.type) || destination.type == CHANNEL_DCA)
        return -1;
    const int offset = sendLevelOffset(destination);
    if (offset < 0)
        return -1;
    return destination.type == CHANNEL_MAIN ? offset + destination.num : offset;
}

// Record byte of a source's pre/post point into an AUX bus, or -1.
int sendPointOffset(unionCH bus)
{
    return bus.num >= channelCount(bus.type) ? -1 : auxSendOffset(bus, true);
}

// Source groups feeding each kind of bus, in the order the DSP takes them.
QList<ChannelRange> sourcesInto(unsigned char busType)
{
    switch (busType) {
    case CHANNEL_MATRIX:
        return {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_AUX, RANGE_MAIN,
                RANGE_EXA_INPUTS, RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX};
    case CHANNEL_FX:
        return {RANGE_INPUTS, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS};
    case CHANNEL_AUX:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX:
        return {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_MAIN, RANGE_EXA_INPUTS,
                RANGE_EXB_INPUTS};
    case CHANNEL_MAIN:
        return {RANGE_INPUTS, RANGE_STEREO, RANGE_DIGITAL, RANGE_FX_RETURNS, RANGE_AUX, RANGE_EXA_INPUTS,
                RANGE_EXA_AUX, RANGE_EXB_INPUTS, RANGE_EXB_AUX};
    default:
        return {};
    }
}

// The groups whose sends into the AUX buses a single AUX bus is fed by.
constexpr ChannelRange AUX_FEEDS[] = {
    RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS,
};

// The send levels of every member of a group into a bus.
QByteArray talkSendLevels(ChannelRange sources, unionCH bus)
{
    QByteArray values;
    for (int n = sources.first; n <= sources.last; ++n) {
        const unionCH source(sources.type, n);
        if (bus.type != CHANNEL_MAIN) {
            values.append(char(getTalkSendVol(source, bus)));
            continue;
        }
        // An effect return keeps one main level and sends it to both sides.
        values.append(char(getTalkSendVol(source, unionCH(CHANNEL_MAIN, 0))));
        values.append(char(getTalkSendVol(source, unionCH(CHANNEL_MAIN, sources.type == CHANNEL_FX ? 0 : 1))));
    }
    return values;
}

// Sends of a source (a channel with a record, or the signal generator) into
// the 12 AUX buses, or empty for a channel that has none.
QByteArray sendsIntoAuxBuses(unionCH source)
{
    if (source.type == CHANNEL_SIGNAL_GEN)
        return QByteArray(reinterpret_cast<const char*>(global().genToAux), RANGE_AUX.count());
    if (!isInputSide(source.type))
        return QByteArray();
    const int index = loggedChannelIndex(source, "comCon::ToDataPackToAux:");
    if (index < 0)
        return QByteArray();
    return recordSpan(index, offsetof(StrCH, auxSend), RANGE_AUX.count());
}

QByteArray panRecords(int dir)
{
    QByteArray records;
    for (ChannelRange range : {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS})
        records += sendRecord(dspCode(CTL_PAN), range, unionCH(CHANNEL_MAIN, 0), rangeColumn(range, offsetof(StrCH, pan)),
                              dir);
    return records;
}

// The signal generator's outputs into one group of buses.
QByteArray generatorRecord(ChannelRange buses, const unsigned char* levels, int dir)
{
    return sendRecord(dspCode(CTL_SEND_TO_CH), buses, unionCH(CHANNEL_SIGNAL_GEN, 0),
                      QByteArray(reinterpret_cast<const char*>(levels), buses.count()), dir);
}

// Pre/post points of the local input-side groups into every bus of a range.
QByteArray localSendPoints(ChannelRange buses, int dir)
{
    QByteArray records;
    for (int sourceType : {CHANNEL_INPUT, CHANNEL_DIGIT, CHANNEL_STEREO}) {
        for (int n = buses.first; n <= buses.last; ++n)
            records += DspFaderAuxType(sourceType, unionCH(buses.type, n), dir);
    }
    return records;
}

// The grid channels feeding each input of a group.
QByteArray gridIntoInputs(ChannelRange inputs, int dir)
{
    QByteArray records;
    for (int j = inputs.first; j <= inputs.last; ++j) {
        const unionCH input(inputs.type, j);
        records += sendRecord(dspCode(CTL_SEND_TO_CH), RANGE_GRID, input, gridRowValues(gridInputRow(input)), dir);
    }
    return records;
}

// Each grid channel's feed from the channels of a group. While talkback is on
// the talkback input feeds nothing, nor does the main bus when it is the
// talkback output.
QByteArray gridFromGroup(ChannelRange sources, int dir)
{
    const StrTail& t = tail();
    QByteArray records;
    const int firstRow = gridOutputRow(unionCH(sources.type, sources.first));
    for (int k = 0; k < GRID_CHANNELS; ++k) {
        QByteArray values = gridColumnValues(firstRow, sources.count(), k);
        if (talkbackOn()) {
            if (sources.type == CHANNEL_INPUT && t.talkbackSource.type == CHANNEL_INPUT
                && t.talkbackSource.num < values.size())
                values[t.talkbackSource.num] = 0;
            if (sources.type == CHANNEL_MAIN && t.talkbackDest == unionCH(CHANNEL_MAIN, 0))
                values.fill(0);
        }
        records += sendRecord(dspCode(CTL_SEND_TO_CH), sources, unionCH(CHANNEL_DANTE, k), values, dir);
    }
    return records;
}

} // namespace

unsigned char getTalkSendVol(unionCH source, unionCH destination)
{
    const StrTail& t = tail();
    if (talkbackOn()) {
        const unionCH input = t.talkbackSource;
        const unionCH output = t.talkbackDest;
        if (destination == output || source == input || destination == input || source == output
            || (output.type == CHANNEL_MAIN && destination.type == CHANNEL_MAIN))
            return static_cast<unsigned char>(talkbackLevel());
    }
    const int offset = sendOffset(destination);
    const int index = checkedChannelIndex(source);
    if (offset < 0 || index < 0)
        return 0;
    return recordBytes(index)[offset];
}

QByteArray ToDataPackToSend(unionCH bus, int dir)
{
    const QList<ChannelRange> groups = sourcesInto(bus.type);
    if (groups.isEmpty() || loggedChannelIndex(bus, "comCon::ToDataPackToSend:") < 0)
        return QByteArray();
    QByteArray records;
    for (ChannelRange sources : groups)
        records += sendRecord(dspCode(CTL_SEND_TO_CH), sources, bus, talkSendLevels(sources, bus), dir);
    return records;
}

QByteArray DspFaderAuxType(int sourceType, unionCH bus, int dir)
{
    ChannelRange sources;
    switch (sourceType) {
    case CHANNEL_INPUT: sources = RANGE_INPUTS; break;
    case CHANNEL_DIGIT: sources = RANGE_DIGITAL; break;
    case CHANNEL_STEREO: sources = RANGE_STEREO; break;
    case CHANNEL_SLAVE_A_INPUT: sources = RANGE_EXA_INPUTS; break;
    case CHANNEL_SLAVE_B_INPUT: sources = RANGE_EXB_INPUTS; break;
    default: return QByteArray();
    }
    const int offset = sendPointOffset(bus);
    if (offset < 0)
        return QByteArray();
    return sendRecord(dspCode(CTL_SEND_POINT_RECORD), sources, bus, rangeColumn(sources, offset), dir);
}

QByteArray ToDataPackToAux(unionCH ch, int dir)
{
    const StrTail& t = tail();
    qCDebug(lcCore) << "comCon::ToDataPackToAux CH" << ch.type << ch.num << "InputTal" << t.talkbackSource.type
             << t.talkbackSource.num << "OutputTal" << t.talkbackDest.type << t.talkbackDest.num;

    if (ch.type == CHANNEL_AUX) {
        if (loggedChannelIndex(ch, "comCon::ToDataPackToAux:") < 0)
            return QByteArray();
        const bool busCut = talkbackOn() && t.talkbackDest == ch;
        QByteArray records;
        for (ChannelRange sources : AUX_FEEDS) {
            QByteArray values = rangeColumn(sources, offsetof(StrCH, auxSend) + ch.num);
            if (busCut)
                values.fill(0);
            else if (talkbackOn() && sources.type == CHANNEL_INPUT && t.talkbackSource.type == CHANNEL_INPUT
                     && t.talkbackSource.num < values.size())
                values[t.talkbackSource.num] = 0;
            records += sendRecord(dspCode(CTL_SEND_TO_CH), sources, ch, values, dir);
        }
        return records;
    }

    QByteArray values = sendsIntoAuxBuses(ch);
    if (values.isEmpty())
        return QByteArray();
    if (talkbackOn() && ch == t.talkbackSource)
        values.fill(0);
    else if (talkbackOn() && ch.type != CHANNEL_SIGNAL_GEN && t.talkbackDest.type == CHANNEL_AUX
             && t.talkbackDest.num < values.size())
        values[t.talkbackDest.num] = 0;
    return sendRecord(dspCode(CTL_SEND_TO_CH), RANGE_AUX, ch, values, dir);
}

QByteArray sendVolAll(int dir)
{
    const StrGlobal& g = global();
    QByteArray records = panRecords(dir);
    records += ToDataPackToAux(unionCH(CHANNEL_SIGNAL_GEN, 0), dir);

    for (ChannelRange buses : {RANGE_MATRICES, RANGE_AUX, RANGE_FX_RETURNS, RANGE_MAIN, RANGE_EXA_AUX, RANGE_EXB_AUX}) {
        for (int n = buses.first; n <= buses.last; ++n)
            records += ToDataPackToSend(unionCH(buses.type, n), dir);
    }

    records += localSendPoints(RANGE_AUX, dir);
    records += generatorRecord(RANGE_EXA_AUX, g.genToExaAux, dir);
    records += localSendPoints(RANGE_EXA_AUX, dir);
    records += localSendPoints(RANGE_EXB_AUX, dir);
    records += generatorRecord(RANGE_EXB_AUX, g.genToExbAux, dir);
    records += generatorRecord(RANGE_MAIN, &g.genToMain, dir);

    // Every channel that can belong to a DCA, in the order the clears use.
    records += DataPackDcaToList(dcaClearChannels(CTL_DCA_CLEAR) + dcaClearChannels(CTL_DCA_CLEAR_EXA)
                                     + dcaClearChannels(CTL_DCA_CLEAR_EXB),
                                 dir);

    for (ChannelRange inputs : {RANGE_INPUTS, RANGE_EXA_INPUTS, RANGE_EXB_INPUTS})
        records += gridIntoInputs(inputs, dir);
    for (ChannelRange sources : {RANGE_INPUTS, RANGE_AUX, RANGE_MAIN_SIDES, RANGE_EXA_INPUTS, RANGE_EXA_AUX,
                                 RANGE_EXB_INPUTS, RANGE_EXB_AUX})
        records += gridFromGroup(sources, dir);
    return records;
}

} // namespace comCon
