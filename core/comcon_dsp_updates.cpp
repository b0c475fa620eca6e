// Input sources, effect sends, fader lists and the EQ after a restore, and the
// propagation of preamp settings through shared input sources and links.

#include "core/comcon_dsp.h"
#include "core/core_log.h"
#include "core/image_field.h"

#include "core/comcon_frames.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"

#include <QDebug>

#include <iterator>

namespace comCon {
namespace {

// Any nonzero stored value counts as on.
bool talkbackOn() { return loadField(&tail().talkbackOn) != 0; }

// Sends of the 16 local inputs into effect return fx; while talkback is on
// the talkback input sends nothing.
QByteArray localInputFxSends(int fx)
{
    // One byte per local input: the byte at fxSend + fx, i.e. that input's send into effect return
    // fx.
    QByteArray values = rangeColumn(RANGE_INPUTS, offsetof(StrCH, fxSend) + fx);
    const unionCH talkbackInput = tail().talkbackSource;
    // Zeroing happens only while talkback is on, the talkback source is a local input, and its
    // number indexes into the values; any other source leaves every send as stored.
    if (talkbackOn() && talkbackInput.type == CHANNEL_INPUT && talkbackInput.num < values.size())
        values[talkbackInput.num] = 0;
    return values;
}

} // namespace

QByteArray dataPackInputSource(int dir)
{
    QByteArray pairs;
    for (int i = RANGE_INPUTS.first; i <= RANGE_INPUTS.last; ++i)
        pairs += recordSpan(i, offsetof(StrCH, inputSource), sizeof(unionCH));
    return rangeRecord(dspCode(CTL_INPUT_SOURCE), RANGE_INPUTS, pairs, dir);
}

QByteArray ToDataPackToFx(unionCH ch)
{
    const int index = loggedChannelIndex(ch, "comCon::ToDataPackToFx:");
    if (index < 0)
        return QByteArray();
    QByteArray bodies;
    // An effect return gathers the sends of the local, A and B inputs into it; any other channel
    // sends its own row of sends into every effect return.
    if (ch.type == CHANNEL_FX) {
        // The talkback input is always a local input.
        bodies += sendBody(RANGE_INPUTS, ch, localInputFxSends(ch.num));
        bodies += sendBody(RANGE_EXA_INPUTS, ch, rangeColumn(RANGE_EXA_INPUTS, offsetof(StrCH, fxSend) + ch.num));
        bodies += sendBody(RANGE_EXB_INPUTS, ch, rangeColumn(RANGE_EXB_INPUTS, offsetof(StrCH, fxSend) + ch.num));
    } else {
        QByteArray values = recordSpan(index, offsetof(StrCH, fxSend), RANGE_FX_RETURNS.count());
        // The whole channel (type and number) must equal the talkback source for its sends to go
        // out as zeros.
        if (talkbackOn() && ch == tail().talkbackSource)
            values.fill(0);
        bodies += sendBody(RANGE_FX_RETURNS, ch, values);
    }
    // Every body goes out in a single send record.
    return DataToPack(dspCode(CTL_SEND_TO_CH), bodies);
}

QByteArray ToDataPackFader(const MessageCtl& msg, int dir)
{
    // An empty list means the message names a single channel, msg.CH.
    const QList<unionCH> channels = msg.list.isEmpty() ? QList<unionCH>{msg.CH} : msg.list;
    QByteArray records;
    for (unionCH ch : channels) {
        // Channels with no record index are logged and skipped, so the result can be empty.
        const int index = loggedChannelIndex(ch, "comCon::ToDataPackFader:");
        if (index < 0)
            continue;
        // One record per channel, each holding the single fader byte.
        records += channelRecord(dspCode(CTL_FADER), ch, recordSpan(index, offsetof(StrCH, fader), 1), dir);
    }
    return records;
}

QByteArray DataPackEqResetDSP(unionCH ch) { return DataPackEqReset(ch, -1); }

QByteArray DataPackEqReset(unionCH ch, int dir)
{
    const int index = loggedChannelIndex(ch, "comCon::DataPackEqReset:");
    if (index < 0)
        return QByteArray();
    // Only input-side channels and buses have an EQ here; any other type yields an empty array.
    if (!isInputSide(ch.type) && !isBus(ch.type))
        return QByteArray();
    // Only the 5-band EQs send their stored band shapes here; bus EQs go out
    // with every band shape 0 (peaking).
    const bool recordShapes = isInputSide(ch.type);
    const int bands = eqBandCount(ch.type);
    QByteArray values(1, char(bands));
    values += eqBlock(record(index), bands, recordShapes);
    return channelRecord(dspCode(CTL_EQ), ch, values, dir);
}

// Copies one preamp byte (gain or phantom) from input source source to the sources of every
// channel linked with a user of that source, then recurses from each newly written source. list
// records the sources already written, so each is written once and the recursion ends. The source
// itself is not in list at first, so it can be rewritten with its own value. Example: source 3 is
// used by input 5, which is in stored link group 2 (index 1); inputs 5 and 7 have sources 3 and 9,
// so 9 takes 3's value.
void inputSounrceLinkHandle(int ctl, QList<int>& list, int source)
{
    int offset;
    if (ctl == CTL_GAIN)
        offset = offsetof(StrCH, gain);
    else if (ctl == CTL_48V)
        offset = offsetof(StrCH, phantom);
    else
        return;
    // The source must index a local input record, 0 to RANGE_INPUTS.count() - 1.
    if (source < 0 || source >= RANGE_INPUTS.count()) {
        qCDebug(lcCore) << "comCon::inputSounrceLinkHandle: no input source" << source;
        return;
    }
    // The value is read once, before any record is written.
    const unsigned char value = recordBytes(source)[offset];
    for (unionCH user : inputSourceGroup(source)) {
        const int userIndex = loggedChannelIndex(user, "comCon::inputSounrceLinkHandle:");
        if (userIndex < 0)
            continue;
        // linkGroup is stored one-based: 0 means unlinked, and n selects group n - 1.
        const int group = record(userIndex).linkGroup;
        if (group == 0)
            continue;
        if (group > LINK_GROUPS) {
            qCDebug(lcCore) << "comCon::inputSounrceLinkHandle: no link group" << group - 1;
            continue;
        }
        for (unionCH member : linkGroup(group - 1)) {
            // Expansion inputs have no input source of their own.
            const int memberSource = localInputSource(member);
            if (memberSource < 0) {
                if (member.type == CHANNEL_INPUT)
                    qCDebug(lcCore) << "comCon::inputSounrceLinkHandle: input" << int(member.num) << "has no input source";
                continue;
            }
            // Skipping sources already in list stops cycles between linked groups.
            if (list.contains(memberSource))
                continue;
            recordBytes(memberSource)[offset] = value;
            list.append(memberSource);
            inputSounrceLinkHandle(ctl, list, memberSource);
        }
    }
}

} // namespace comCon
