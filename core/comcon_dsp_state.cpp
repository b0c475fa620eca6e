// Full-state records for the DSP: one record carries a family for a whole
// group of channels.

#include "core/comcon_dsp_state.h"
#include "core/core_log.h"

#include "core/comcon_codes.h"
#include "core/comcon_dsp.h"
#include "core/comcon_frames.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"

#include <QDebug>

#include <functional>

namespace comCon {
namespace {

using Block = std::function<QByteArray(const StrCH&)>;

// One block of values per channel of the range, in order.
QByteArray blocks(ChannelRange range, const Block& block)
{
    // Record indices are taken as consecutive: channel n of the range sits at record index first +
    // n. A range whose count() is 0 yields an empty array.
    QByteArray values;
    // Record index of the range's first channel, from its channel type and number.
    const int first = MsgDataToChData(range.type, range.first);
    for (int index = first; index < first + range.count(); ++index)
        values += block(record(index));
    return values;
}

// Concatenates one block per channel and wraps the result in a single range record under code; dir
// goes through to rangeRecord unchanged, -1 by default.
QByteArray blockRecord(int code, ChannelRange range, const Block& block, int dir = -1)
{
    return rangeRecord(code, range, blocks(range, block), dir);
}

// EQ of every channel of the range behind the band count. The 5-band EQs of
// the input-side channels carry their stored band shapes; bus EQs always go
// out with shape 0 (peaking) in every band.
QByteArray eqRecord(int code, ChannelRange range, int dir = -1)
{
    // The shape choice follows the band count, not the channel type: any range whose eqBandCount
    // is 5 gets its stored shapes, and any other count sends shape 0.
    const int bands = eqBandCount(range.type);
    const bool recordShapes = bands == 5;
    // One leading band-count byte for the whole record, then the channels' EQ blocks in channel
    // order; e.g. 16 channels of 5 bands give 1 byte plus 16 blocks.
    const QByteArray values = QByteArray(1, char(bands))
                            + blocks(range, [&](const StrCH& r) { return eqBlock(r, bands, recordShapes); });
    return rangeRecord(code, range, values, dir);
}

// Copies count raw bytes starting at bytes into a new array; count must not run past the source
// object.
QByteArray bytesOf(const unsigned char* bytes, int count)
{
    return QByteArray(reinterpret_cast<const char*>(bytes), count);
}

// Signal generator type and frequency.
QByteArray generatorRecord()
{
    const StrGlobal& g = global();
    // One type byte followed by the frequency as freq16 encodes it.
    QByteArray body = QByteArray(1, char(g.genType)) + freq16(g.genFreq);
    return DataToPack(SIGNAL_GEN, body);
}

// Auto-mix switch, both groups with their priority channel, both gain
// compensations.
QByteArray autoMixRecord()
{
    const StrGlobal& g = global();
    // Pairs as stored, empty slots included.
    auto pairs = [](const unionCH* first, int count) { return bytesOf(&first->type, count * int(sizeof(unionCH))); };
    constexpr int MEMBERS = 8;
    // Any nonzero stored switch goes out as 127; zero goes out as 0.
    QByteArray body(1, char(g.autoMixOn != 0 ? 127 : 0));
    // Here the extra slot follows the eight slots; the peer dump's autoMix puts it before them.
    body += pairs(g.autoMixX, MEMBERS) + pairs(&g.autoMixExtraX, 1);
    body += pairs(g.autoMixY, MEMBERS) + pairs(&g.autoMixExtraY, 1);
    body.append(char(g.autoMixGainX));
    body.append(char(g.autoMixGainY));
    return DataToPack(AUTO_MIX, body);
}

// Player and recorder: TDM switch, master level, both routings, both level
// sets.
QByteArray soundCardRecord()
{
    const StrTail& t = tail();
    QByteArray body;
    // Field order is fixed: TDM switch, master, recorder routing, player routing, recorder levels,
    // player levels.
    body.append(char(t.mp3TdmSw));
    body.append(char(t.playerMaster));
    body += channelPairs(t.recordRoute, 8);
    body += channelPairs(t.playRoute, 8);
    // The level arrays go out raw, at their full declared size.
    body += bytesOf(t.recordLevel, sizeof t.recordLevel);
    body += bytesOf(t.playLevel, sizeof t.playLevel);
    return DataToPack(SOUND_CARD, body);
}

// What feeds each AUX output: an AUX bus feeds at most one matrix on the DSP,
// the lowest-numbered one that lists it as a source; otherwise the bus itself.
QByteArray auxOutputSources()
{
    QByteArray pairs;
    // Each AUX bus yields exactly two bytes (type, number), in bus order.
    for (int bus = RANGE_AUX.first; bus <= RANGE_AUX.last; ++bus) {
        // Default feed: the bus itself, kept when no matrix lists this bus.
        unionCH feed(CHANNEL_AUX, bus);
        // Matrices are scanned in ascending order and the scan stops at the first match; e.g. if
        // matrices 2 and 5 both list AUX 3, AUX 3 is fed from matrix 2.
        for (int matrix = RANGE_MATRICES.first; matrix <= RANGE_MATRICES.last; ++matrix) {
            if (record(MsgDataToChData(CHANNEL_MATRIX, matrix)).matrixSource[bus] != 0) {
                feed = unionCH(CHANNEL_MATRIX, matrix);
                break;
            }
        }
        pairs.append(char(feed.type));
        pairs.append(char(feed.num));
    }
    // Sent under the input-source code over the AUX range, not under a send code.
    return rangeRecord(dspCode(CTL_INPUT_SOURCE), RANGE_AUX, pairs);
}

// Builds 15 records for one expansion unit's inputs and AUX buses, each carrying direction byte
// dir; unlike DataPackAll, the codes come from ControlToData rather than dspCode.
QByteArray expansionState(ChannelRange inputs, ChannelRange aux, int dir)
{
    const int delay = ControlToData(CTL_DELAY);
    const int gain = ControlToData(CTL_GAIN);
    const int phase = ControlToData(CTL_PHASE);
    const int comp = ControlToData(CTL_COMP);
    const int fader = ControlToData(CTL_FADER);
    const int pfl = ControlToData(CTL_PFL);

    QByteArray records;
    // Inputs send the single byte at delayL; AUX buses go through busDelays instead.
    records += columnRecord(delay, inputs, offsetof(StrCH, delayL), dir);
    records += columnRecord(gain, inputs, offsetof(StrCH, gain), dir);
    records += blockRecord(delay, aux, busDelays, dir);
    records += columnRecord(phase, inputs, offsetof(StrCH, phase), dir);
    records += columnRecord(phase, aux, offsetof(StrCH, phase), dir);
    records += eqRecord(ControlToData(CTL_EQ), inputs, dir);
    records += eqRecord(ControlToData(CTL_EQ), aux, dir);
    // Both compressor records are built before being appended so that they can be logged; the
    // output order stays inputs, then AUX.
    const QByteArray inputComp = blockRecord(comp, inputs, compBlock, dir);
    const QByteArray auxComp = blockRecord(comp, aux, compBlock, dir);
    // Logging only happens for the unit whose input type is CHANNEL_SLAVE_A_INPUT; the records are
    // the same either way.
    if (inputs.type == CHANNEL_SLAVE_A_INPUT) {
        qCDebug(lcCore) << ">>>>>>>>>>>>>>>>>>>>>>>>>>>comp EXA_CH_IN>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"
                 << inputComp.toHex(' ');
        qCDebug(lcCore) << ">>>>>>>>>>>>>>>>>>>>>>>>>>>comp EXA_CH_OUT>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"
                 << auxComp.toHex(' ');
    }
    records += inputComp + auxComp;
    // Only the inputs get a gate record; the AUX buses have none.
    records += blockRecord(ControlToData(CTL_GATE), inputs, gateBlock, dir);
    records += columnRecord(fader, inputs, offsetof(StrCH, fader), dir);
    records += columnRecord(fader, aux, offsetof(StrCH, fader), dir);
    // The units take the gains a second time after the faders.
    records += columnRecord(gain, inputs, offsetof(StrCH, gain), dir);
    records += columnRecord(pfl, inputs, offsetof(StrCH, pfl), dir);
    records += columnRecord(pfl, aux, offsetof(StrCH, pfl), dir);
    return records;
}

} // namespace

// Emits the 47 records in a fixed order: 3 delay, 1 MF, 5 phase, 1 balance, 6 EQ, the generator, 6
// compressor, 2 gate, 9 fader, 2 gain, auto-mix, sound card, 7 PFL, input sources and AUX output
// sources. Every code comes from dspCode, and no record carries a direction byte.
QByteArray DataPackAll()
{
    const int delay = dspCode(CTL_DELAY);
    const int phase = dspCode(CTL_PHASE);
    const int eq = dspCode(CTL_EQ);
    const int comp = dspCode(CTL_COMP);
    const int gate = dspCode(CTL_GATE);
    const int fader = dspCode(CTL_FADER);
    const int gain = dspCode(CTL_GAIN);
    const int pfl = dspCode(CTL_PFL);

    QByteArray records;
    records += columnRecord(delay, RANGE_INPUTS, offsetof(StrCH, delayL));
    records += blockRecord(delay, RANGE_AUX, busDelays);
    records += blockRecord(delay, RANGE_MAIN, busDelays);
    records += columnRecord(dspCode(CTL_MF), RANGE_INPUTS, offsetof(StrCH, mf));
    // Phase goes to these five ranges only; effect returns get none.
    for (ChannelRange range : {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_AUX, RANGE_MAIN})
        records += columnRecord(phase, range, offsetof(StrCH, phase));
    records += columnRecord(dspCode(CTL_BALANCE), RANGE_MAIN, offsetof(StrCH, balance));
    for (ChannelRange range : {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_AUX, RANGE_MAIN})
        records += eqRecord(eq, range);
    records += generatorRecord();
    for (ChannelRange range : {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_AUX, RANGE_MAIN})
        records += blockRecord(comp, range, compBlock);
    // Gates exist only for the local inputs and the stereo channels.
    for (ChannelRange range : {RANGE_INPUTS, RANGE_STEREO})
        records += blockRecord(gate, range, gateBlock);
    records += columnRecord(fader, RANGE_INPUTS, offsetof(StrCH, fader));
    records += columnRecord(fader, RANGE_DIGITAL, offsetof(StrCH, fader));
    // The signal generator's fader is a one-value range record taken from the global genLevel
    // rather than from a channel record.
    records += rangeRecord(fader, RANGE_SIGNAL_GEN, QByteArray(1, char(global().genLevel)));
    for (ChannelRange range : {RANGE_STEREO, RANGE_FX_RETURNS, RANGE_AUX, RANGE_MAIN, RANGE_DCAS, RANGE_MATRICES})
        records += columnRecord(fader, range, offsetof(StrCH, fader));
    records += columnRecord(gain, RANGE_INPUTS, offsetof(StrCH, gain));
    records += columnRecord(gain, RANGE_STEREO, offsetof(StrCH, gain));
    records += autoMixRecord();
    records += soundCardRecord();
    for (ChannelRange range :
         {RANGE_INPUTS, RANGE_DIGITAL, RANGE_STEREO, RANGE_FX_RETURNS, RANGE_AUX, RANGE_MAIN, RANGE_MATRICES})
        records += columnRecord(pfl, range, offsetof(StrCH, pfl));
    // Input sources are built with -1, which leaves them without a direction byte like the records
    // above.
    records += dataPackInputSource(-1);
    records += auxOutputSources();
    return records;
}

// Unit A and unit B differ only in the ranges handed to expansionState.
QByteArray DataPackAllExA(int dir) { return expansionState(RANGE_EXA_INPUTS, RANGE_EXA_AUX, dir); }
QByteArray DataPackAllExB(int dir) { return expansionState(RANGE_EXB_INPUTS, RANGE_EXB_AUX, dir); }

} // namespace comCon
