// Peer payloads: one record per changed parameter, the grouped data updates,
// the effect and player blocks and the meter payload.

#include "core/comcon_peer_records.h"
#include "core/core_log.h"

#include "core/comcon_codes.h"
#include "core/comcon_convert.h"
#include "core/comcon_dsp.h"
#include "core/comcon_dsp_state.h"
#include "core/comcon_dump.h"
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

// Sub-codes of the peers' own EQ band records (the shared ones are in
// comcon_records.h) and of the player-configuration records.
constexpr int SUB_BAND_SHAPE = 0x06;
constexpr int SUB_BAND = 0x07;
constexpr int PLAYER_MASTER = 0x01;
constexpr int RECORDER_SOURCES = 0x02;
constexpr int PLAYER_DESTINATIONS = 0x03;
constexpr int RECORDER_LEVELS = 0x04;
constexpr int PLAYER_LEVELS = 0x05;

constexpr int FILE_NAME_BYTES = 255;    // the length byte's limit
// Peers know the colours of channels 0..81, all but the matrices and DCAs.
constexpr int FIRST_UNNAMED_COLOUR = firstChannelIndex(CHANNEL_MATRIX);

// Two bytes, the channel type and then its number. This is the t n pair that every
// channel-addressed record carries.
QByteArray channelBytes(unionCH ch) { return bytes({ch.type, ch.num}); }

// Maps a message kind to the peer's code through ControlToData. For example, CTL_LINK's code is
// the F9 of the link record.
int peerCode(int ctl) { return ControlToData(ctl); }

// 01, code, body.
QByteArray peerRecord(int code, const QByteArray& body) { return bytes({TOWARD_PEER, code}) + body; }

// Negative when the channel has no record in the image. Callers then return an empty payload, so
// nothing outside the image is read.
int indexOf(unionCH ch) { return loggedChannelIndex(ch, "comCon::findPcData:"); }

// 01 code, the two channels of a send, values.
QByteArray sendPayload(int code, unionCH from, unionCH to, const QByteArray& values)
{
    return peerRecord(code, channelBytes(from) + channelBytes(to) + values);
}

// The send level or point of an AUX source into an AUX bus of the console or
// of an expansion unit. A bus of another type gives nothing for a level, and
// the channels alone for a point.
QByteArray auxSendPayload(const MessageCtl& msg, bool points)
{
    // A point uses the switch code and a level uses the level code. Only an input-side source that
    // has a record can produce anything.
    const int code = peerCode(points ? CTL_SEND_SW : CTL_SEND_TO_CH);
    const int index = isInputSide(msg.CH.type) ? indexOf(msg.CH) : -1;
    if (index < 0)
        return QByteArray();
    // A negative offset means CH2 is not an AUX bus of the console or of an expansion unit. A
    // point still names both channels, with no value byte after them.
    const int offset = auxSendOffset(msg.CH2, points);
    if (offset < 0)
        return points ? sendPayload(code, msg.CH, msg.CH2, QByteArray()) : QByteArray();
    if (indexOf(msg.CH2) < 0)
        return QByteArray();
    // The single byte at the bus's offset in the source's record. The bus must also have a record
    // of its own, or nothing is sent.
    return sendPayload(code, msg.CH, msg.CH2, recordByte(index, offset));
}

bool numberBelow(int number, int count, const char* what)
{
    // The range is half-open. With count 2, numbers 0 and 1 pass, while 2 or -1 logs a line and
    // fails.
    if (number >= 0 && number < count)
        return true;
    qCDebug(lcCore) << "comCon::findPcData:" << what << number << "out of range";
    return false;
}

QByteArray effectBlockBytes(int index, int block)
{
    const FieldSpan span = effectBlock(block);
    // An invalid span for this block number gives an empty tail, so the record then carries only
    // its head, sub-code and channel.
    return span.valid() ? recordSpan(index, span.offset, span.width) : QByteArray();
}

// A player-state or play-mode number as peers know it.
int peerPlayerState(int statusCode)
{
    // 1 playing, 2 paused, 3 recording; stopped (4) and anything else 0.
    return statusCode >= 1 && statusCode <= 3 ? statusCode : 0;
}

int peerPlayMode(int playMode)
{
    switch (playMode) {
    case 2: return 0x00;    // single
    case 3: return 0x02;    // random
    default: return 0x01;   // sequence (mode 1) and anything unknown
    }
}

// The longest prefix of text whose UTF-8 takes at most maxBytes bytes.
QByteArray utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return utf8;
    int end = maxBytes;
    // Steps back while the byte at end is a UTF-8 continuation byte (10xxxxxx), so the cut lands
    // on a lead byte and drops a split character whole. at(end) is in range because the size
    // exceeds maxBytes here.
    while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    utf8.truncate(end);
    return utf8;
}

// 01 F9 g, then 00 for an empty group, else the member count, the changed
// channel and every other member.
QByteArray linkRecord(const MessageCtl& msg)
{
    const unionCH ch = msg.CH;
    qCDebug(lcCore) << "========================================CTL_LINK:" << int(ch.type) << int(ch.num) << msg.value;
    // Only an input-like channel with a record, and a group number below LINK_GROUPS, produces a
    // link record.
    if (!isInputLike(ch.type) || !numberBelow(msg.value, LINK_GROUPS, "link group") || indexOf(ch) < 0)
        return QByteArray();
    const QList<unionCH> group = linkGroup(msg.value);
    QByteArray body = bytes({msg.value});
    // An empty group sends only the group number followed by a zero count.
    if (group.isEmpty())
        return peerRecord(peerCode(CTL_LINK), body + bytes({0}));
    // The changed channel always leads, then the other members in group order, each as a t n pair.
    // For example, a channel plus two others gives 6 bytes and a count of 3.
    QByteArray members = channelBytes(ch);
    for (unionCH member : group) {
        if (member != ch)
            members += channelBytes(member);
    }
    // The count is the number of pairs that follow, so it stays right when
    // the changed channel has just left the group.
    body.append(char(members.size() / 2));
    return peerRecord(peerCode(CTL_LINK), body + members);
}

QByteArray effectRecord(const MessageCtl& msg)
{
    const int index = indexOf(msg.CH);
    if (index < 0)
        return QByteArray();
    // Every effect record shares this head. The sub-code, the return's channel and the block bytes
    // follow it.
    const QByteArray head = bytes({TOWARD_PEER, peerCode(CTL_FX_DATA)});
    const QByteArray channel = channelBytes(msg.CH);
    switch (msg.CTL) {
    // For a switch, the message value is the block number, and the record's sub-code is that block
    // plus 3.
    case CTL_FX_SW: {
        const unsigned char block = static_cast<unsigned char>(msg.value);
        return head + bytes({block + 3}) + channel + effectBlockBytes(index, block);
    }
    case CTL_FX_MODE:
        // Only the reverb and modulation blocks have modes.
        if (msg.value == FX_REV || msg.value == FX_MOD)
            return head + bytes({msg.value + 3}) + channel + effectBlockBytes(index, msg.value);
        // A mode change on any block other than reverb or modulation sends nothing.
        return QByteArray();
    default: {
        // An effect parameter: (block + 1) x 100 + parameter.
        const int block = msg.value < 200 ? 0 : msg.value / 100 - 1;
        return head + bytes({msg.value / 100 + 2}) + channel + effectBlockBytes(index, block);
    }
    }
}

// The single-parameter payloads (PeerRecords).
QByteArray singleChange(int code, const MessageCtl& msg, int sub)
{
    // The values sent are read from the image, the global block g or the tail block t. msg.value
    // and its low byte v pick a band, group, side, block or parameter.
    const unionCH ch = msg.CH;
    const unionCH to = msg.CH2;
    const unsigned char v = static_cast<unsigned char>(msg.value);
    const StrGlobal& g = global();
    const StrTail& t = tail();

    // 01 code, lead bytes, t n, then count bytes of ch's record from offset.
    auto channelValue = [&](int peer, const QByteArray& lead, int offset, int count = 1) {
        // Builds the record only when ch has a record. count bytes are copied from the image
        // starting at offset, after the lead bytes and t n.
        const int index = indexOf(ch);
        return index < 0 ? QByteArray() : peerRecord(peer, lead + channelBytes(ch) + recordSpan(index, offset, count));
    };
    // 01 code, lead bytes, t n, then ch's field of this kind
    // (control_fields.h); empty when ch's type has none or the message names
    // no element of it.
    auto fieldValue = [&](int peer, const QByteArray& lead = QByteArray()) {
        const FieldSpan span = controlFieldSpan(code, msg);
        return span.valid() ? channelValue(peer, lead, span.offset, span.width) : QByteArray();
    };

    switch (code) {
    case CTL_COLOR: {
        const int index = checkedChannelIndex(ch);
        QByteArray body = channelBytes(ch);
        // Only channels below the matrices get a colour byte. A matrix, a DCA or a channel without
        // a record sends its t n alone under the colour code.
        if (index >= 0 && index < FIRST_UNNAMED_COLOUR)
            body.append(char(channelColour(index) & 0xFF));
        return peerRecord(peerCode(CTL_COLOR), body);
    }
    case CTL_COPY: {
        if (msg.list.isEmpty())
            return QByteArray();
        // The target count comes first, then only each target's number. The targets' types are not
        // sent.
        QByteArray body = channelBytes(ch) + bytes({msg.list.size()});
        for (unionCH target : msg.list)
            body.append(char(target.num));
        return peerRecord(peerCode(CTL_COPY), body);
    }
    case CTL_NAME: {
        const int index = checkedChannelIndex(ch);
        // The UTF-8 name follows the channel with no length byte. A channel without a record sends
        // t n alone.
        QByteArray body = channelBytes(ch);
        if (index >= 0)
            body += channelName(index).toUtf8();
        return peerRecord(peerCode(CTL_NAME), body);
    }
    case CTL_AUTO_MIX_SW:
        // Sent under the group code, with the switch sub-code and the low byte of the global
        // on-flag.
        return peerRecord(peerCode(CTL_AUTO_MIX_GROUP), bytes({AUTO_MIX_SWITCH, g.autoMixOn & 0xFF}));
    case CTL_AUTO_MIX_GROUP: {
        const int mix = peerCode(CTL_AUTO_MIX_GROUP);
        // Values 0-99 or 200 resend group X, and 100-199 or 300 resend group Y. Each gives the
        // extra slot first, then AUTO_MIX_SLOTS_SENT pairs. Any other value gives the group code
        // with an empty body.
        if ((msg.value >= 0 && msg.value <= 99) || msg.value == 200)
            return peerRecord(mix, bytes({AUTO_MIX_GROUP_X}) + channelPairs(&g.autoMixExtraX, 1)
                                       + channelPairs(g.autoMixX, AUTO_MIX_SLOTS_SENT));
        if ((msg.value >= 100 && msg.value <= 199) || msg.value == 300)
            return peerRecord(mix, bytes({AUTO_MIX_GROUP_Y}) + channelPairs(&g.autoMixExtraY, 1)
                                       + channelPairs(g.autoMixY, AUTO_MIX_SLOTS_SENT));
        return peerRecord(mix, QByteArray());
    }
    case CTL_AUTO_MIX: {
        const int mix = peerCode(CTL_AUTO_MIX_GROUP);
        // Only the two gain controls have a record. Other values give the auto-mix code with an
        // empty body.
        if (msg.value == AUTO_MIX_GAIN_CONTROL_X)
            return peerRecord(mix, bytes({AUTO_MIX_GAIN_X, g.autoMixGainX}));
        if (msg.value == AUTO_MIX_GAIN_CONTROL_Y)
            return peerRecord(mix, bytes({AUTO_MIX_GAIN_Y, g.autoMixGainY}));
        return peerRecord(mix, QByteArray());
    }
    case CTL_RECORD_ROUTE:
        // Both routes go out whole under the player-configuration code, told apart only by their
        // sub-code.
        return peerRecord(peerCode(CTL_MP3_CONFIG),
                          bytes({RECORDER_SOURCES}) + storedBytes(t.recordRoute, sizeof t.recordRoute));
    case CTL_PLAY_ROUTE:
        return peerRecord(peerCode(CTL_MP3_CONFIG),
                          bytes({PLAYER_DESTINATIONS}) + storedBytes(t.playRoute, sizeof t.playRoute));
    case CTL_LINK:
        return linkRecord(msg);
    case CTL_FX_DATA:
        return effectRecord(msg);

    case CTL_MUTE:
        // The signal generator keeps its mute in the global block rather than in a channel record.
        if (ch.type == CHANNEL_SIGNAL_GEN)
            return peerRecord(peerCode(CTL_MUTE), channelBytes(ch) + bytes({g.genMute}));
        return fieldValue(peerCode(CTL_MUTE));
    case CTL_PFL:
        return fieldValue(peerCode(CTL_PFL));
    case CTL_FADER:
        if (ch.type == CHANNEL_PLAYER) {
            const int config = peerCode(CTL_MP3_CONFIG);
            // Player faders work as follows: 100 is the master, values up to 7 resend all play
            // levels, and 8 to 15 resend all record levels. Anything else sends nothing.
            if (msg.value == 100)
                return peerRecord(config, bytes({PLAYER_MASTER, t.playerMaster}));
            if (msg.value <= 7)
                return peerRecord(config, bytes({PLAYER_LEVELS}) + storedBytes(t.playLevel, sizeof t.playLevel));
            if (msg.value <= 15)
                return peerRecord(config, bytes({RECORDER_LEVELS}) + storedBytes(t.recordLevel, sizeof t.recordLevel));
            return QByteArray();
        }
        return fieldValue(peerCode(CTL_FADER));

    case CTL_EQ:
    case CTL_EQ_GAIN:
    case CTL_EQ_FREQ:
    case CTL_EQ_Q: {
        // The generator answers every EQ kind with its frequency, under PEER_SIGNAL_GEN and
        // without the 01 direction byte.
        if (ch.type == CHANNEL_SIGNAL_GEN)
            return bytes({PEER_SIGNAL_GEN}) + channelBytes(ch) + bytes({GENERATOR_FREQ}) + freq16(g.genFreq);
        // Past the generator, only input-side channels and buses have a parametric EQ record here.
        if (!isInputSide(ch.type) && !isBus(ch.type))
            return QByteArray();
        const int index = indexOf(ch);
        // v is the band number and must be below the type's band count. For example, a count of 4
        // accepts bands 0 to 3.
        if (index < 0 || !numberBelow(v, eqBandCount(ch.type), "EQ band"))
            return QByteArray();
        const StrPEQ& eq = record(index).eq;
        // The band, gain and Q go as single bytes, then the band's frequency through freq16.
        return peerRecord(peerCode(CTL_EQ), bytes({SUB_BAND}) + channelBytes(ch)
                                                + bytes({v, eq.gain[v], eq.q[v]}) + freq16(eq.freq[v]));
    }
    case CTL_EQ_SHELF: {
        // The shelf and cut-frequency records are built only for plain types that have a record.
        const int index = isPlainType(ch.type) ? indexOf(ch) : -1;
        if (index < 0 || !numberBelow(v, eqBandCount(ch.type), "EQ band"))
            return QByteArray();
        return peerRecord(peerCode(CTL_EQ), bytes({SUB_BAND_SHAPE}) + channelBytes(ch)
                                                + bytes({v, record(index).eq.shape[v]}));
    }
    case CTL_EQ_SW:
        return fieldValue(peerCode(CTL_EQ), bytes({SUB_SWITCH}));
    case CTL_EQ_H_FREQ:
    case CTL_EQ_L_FREQ: {
        const int index = isPlainType(ch.type) ? indexOf(ch) : -1;
        if (index < 0)
            return QByteArray();
        // cutFrequency picks the high-cut or low-cut sub-code and the frequency bytes from the
        // channel's EQ block.
        const CutFrequency cut = cutFrequency(record(index).eq, code == CTL_EQ_H_FREQ);
        return peerRecord(peerCode(CTL_EQ), bytes({cut.sub}) + channelBytes(ch) + cut.frequency);
    }
    case CTL_EQ_H_TYPE:
        return fieldValue(peerCode(CTL_EQ), bytes({SUB_HIGH_CUT_TYPE}));
    case CTL_EQ_L_TYPE:
        return fieldValue(peerCode(CTL_EQ), bytes({SUB_LOW_CUT_TYPE}));

    case CTL_GATE:
        // Threshold, attack, hold, release; the switch has a message of its own.
        return fieldValue(peerCode(CTL_GATE), bytes({v + SUB_FIRST_GATE_PARAMETER}));
    case CTL_GATE_SW:
        return fieldValue(peerCode(CTL_GATE), bytes({SUB_SWITCH}));
    case CTL_COMP:
        if (!isPlainType(ch.type))
            return QByteArray();
        // The side-chain source is copied whole, as the sizeof(unionCH) bytes stored in the
        // compressor block.
        if (sub == SIDE_CHAIN)
            return channelValue(peerCode(CTL_COMP), bytes({SUB_SIDE_CHAIN}),
                                offsetof(StrCH, comp) + offsetof(StrCOMP, sideChain), sizeof(unionCH));
        // Threshold, ratio, attack, release, (switch), make-up gain, knee.
        return fieldValue(peerCode(CTL_COMP), bytes({v <= 4 ? v + 2 : v + 1}));
    case CTL_COMP_SW:
        return fieldValue(peerCode(CTL_COMP), bytes({SUB_SWITCH}));

    case CTL_GAIN: {
        // A local input's preamp is its input source's; a stereo or
        // expansion input keeps its gain in its own record.
        int index = -1;
        // A local input must have a record of its own before its input source's index stands in
        // for it.
        if (ch.type == CHANNEL_INPUT)
            index = indexOf(ch) < 0 ? -1 : localInputSource(ch);
        else if (typeIn(ch.type, {CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
            index = indexOf(ch);
        if (index < 0)
            return QByteArray();
        // The gain byte comes from the chosen record but is sent under the changed channel's t n.
        return peerRecord(peerCode(CTL_GAIN), channelBytes(ch) + recordByte(index, offsetof(StrCH, gain)));
    }
    case CTL_48V: {
        // A local input reads phantom power from its input source's record, after its own record
        // is checked. Every type from CHANNEL_SLAVE_A_INPUT on in the enum reads its own record.
        // Any other type sends nothing.
        int index = -1;
        if (ch.type == CHANNEL_INPUT)
            index = indexOf(ch) < 0 ? -1 : localInputSource(ch);
        else if (ch.type >= CHANNEL_SLAVE_A_INPUT)
            index = indexOf(ch);
        if (index < 0)
            return QByteArray();
        return peerRecord(peerCode(CTL_48V), channelBytes(ch) + recordByte(index, offsetof(StrCH, phantom)));
    }
    case CTL_DELAY: {
        // Delay v (0 left, 1 right) as 16 bits, high byte first.
        if (!isInputLike(ch.type) && !isBus(ch.type))
            return QByteArray();
        const int index = indexOf(ch);
        // The side comes from msg.value, so -1 or 2 fails before v, its low byte, is used.
        if (index < 0 || !numberBelow(msg.value, 2, "delay"))
            return QByteArray();
        const quint16 delay = v == 0 ? record(index).delayL : record(index).delayR;
        // Example: side 1 with a right delay of 300 gives 01 01 2C.
        return peerRecord(peerCode(CTL_DELAY), channelBytes(ch) + bytes({v, delay >> 8, delay & 0xFF}));
    }
    case CTL_PHASE:
        return fieldValue(peerCode(CTL_PHASE));
    case CTL_PAN: {
        const FieldSpan span = controlFieldSpan(CTL_PAN, msg);
        // Pan is sent only toward the main bus, and only for types that have a pan field.
        const int index = to.type == CHANNEL_MAIN && span.valid() ? indexOf(ch) : -1;
        if (index < 0)
            return QByteArray();
        return sendPayload(peerCode(CTL_PAN), ch, to, recordSpan(index, span.offset, span.width));
    }
    case CTL_TO_MAIN: {
        MessageCtl toMain = msg;
        // Rewritten as a send to main 0, so sendLevelValues and the record both use the send-level
        // code.
        toMain.CH2 = unionCH(CHANNEL_MAIN, 0);
        const QByteArray values = isPlainType(ch.type) ? sendLevelValues(toMain) : QByteArray();
        // An empty level read, or a type that is not plain, sends nothing.
        return values.isEmpty() ? QByteArray() : sendPayload(peerCode(CTL_SEND_TO_CH), ch, toMain.CH2, values);
    }
    case CTL_SEND_TO_CH: {
        const QByteArray values = sendLevelValues(msg);
        return values.isEmpty() ? QByteArray() : sendPayload(peerCode(CTL_SEND_TO_CH), ch, to, values);
    }
    case CTL_SEND_SW:
        // A point and a level share auxSendPayload and differ only in code and offset.
        return auxSendPayload(msg, true);
    case CTL_TO_AUX_VOL:
        return auxSendPayload(msg, false);
    case CTL_TO_FX_VOL: {
        const FieldSpan span = controlFieldSpan(CTL_TO_FX_VOL, msg);
        const int index = span.valid() ? indexOf(ch) : -1;
        if (index < 0)
            return QByteArray();
        // Sent under the send-level code, like every other send kind in this switch.
        return sendPayload(peerCode(CTL_SEND_TO_CH), ch, to, recordSpan(index, span.offset, span.width));
    }
    case CTL_MATRIX_SOURCE: {
        const int index = indexOf(ch);
        // to.num indexes matrixSource, so it must be below that array's length.
        if (index < 0 || !numberBelow(to.num, int(sizeof(StrCH::matrixSource)), "matrix output"))
            return QByteArray();
        return sendPayload(peerCode(CTL_SEND_TO_CH), ch, to,
                           recordByte(index, offsetof(StrCH, matrixSource) + to.num));
    }
    case CTL_DCA_ASSIGN: {
        // Named from either end; the member's record holds the membership.
        const bool fromDca = ch.type == CHANNEL_DCA;
        const unionCH member = fromDca ? to : ch;
        const unionCH dca = fromDca ? ch : to;
        // One end must be a DCA. The byte at dca + the DCA's number in the member's record is
        // sent, with the member first and then the DCA.
        const int index = dca.type == CHANNEL_DCA ? indexOf(member) : -1;
        if (index < 0 || indexOf(dca) < 0)
            return QByteArray();
        return sendPayload(peerCode(CTL_SEND_TO_CH), member, dca, recordByte(index, offsetof(StrCH, dca) + dca.num));
    }
    case CTL_MF:
        return fieldValue(peerCode(CTL_MF));
    case CTL_INPUT_SOURCE:
        if (ch.type != CHANNEL_INPUT) {
            qCDebug(lcCore) << "comCon::findPcData error channel type" << int(ch.type);
            return QByteArray();
        }
        return fieldValue(peerCode(CTL_INPUT_SOURCE));
    case CTL_FOOT_SW:
        // Both foot-switch modes go out together, as the low byte of each.
        return peerRecord(peerCode(CTL_FOOT_SW), bytes({FootSW_Mode & 0xFF, FootSW_Mode2 & 0xFF}));
    default:
        return QByteArray();
    }
}

// The parameter set of one channel after a reset or a copy.
QByteArray channelSet(unionCH ch, int index, bool fromList)
{
    // Not const because the bus EQ shapes below are written into the image itself, so later reads
    // see the peaking bands too.
    StrCH& rec = record(index);
    // self names just ch, because sendRecord takes a range of sources.
    const ChannelRange self = ChannelRange::single(ch);
    const unionCH main(CHANNEL_MAIN, 0);
    auto byteRecord = [&](int ctl, int offset) {
        // One byte of the image as a full channel record in F0 F1 F2 framing, not as a bare
        // payload.
        return channelRecord(peerCode(ctl), ch, recordByte(index, offset), TOWARD_PEER);
    };

    // Unlike a single colour change, this sends the colour byte for every channel, whatever its
    // index.
    QByteArray records = channelRecord(peerCode(CTL_COLOR), ch, bytes({channelColour(index) & 0xFF}), TOWARD_PEER);
    QByteArray name = channelBytes(ch) + channelName(index).toUtf8();
    // The name goes through DataToPack with the channel bytes in front and no length byte.
    records += DataToPack(peerCode(CTL_NAME), TOWARD_PEER, name);
    records += byteRecord(CTL_FADER, offsetof(StrCH, fader));
    records += byteRecord(CTL_48V, offsetof(StrCH, phantom));
    records += byteRecord(CTL_MF, offsetof(StrCH, mf));
    records += byteRecord(CTL_MUTE, offsetof(StrCH, mute));
    records += byteRecord(CTL_PFL, offsetof(StrCH, pfl));
    // Gain here, and the gate block further down, are only for types with a preamp.
    if (hasPreamp(ch.type))
        records += byteRecord(CTL_GAIN, offsetof(StrCH, gain));
    if (isInputLike(ch.type)) {
        // An input has one delay; peers read the bus layout, so it goes twice.
        const QByteArray delay = busDelays(rec).left(2);
        records += channelRecord(peerCode(CTL_DELAY), ch, delay + delay, TOWARD_PEER);
    } else if (isBus(ch.type)) {
        records += channelRecord(peerCode(CTL_DELAY), ch, busDelays(rec), TOWARD_PEER);
    }
    records += byteRecord(CTL_PHASE, offsetof(StrCH, phase));
    // Input-like channels and the digital and stereo inputs carry pan as a send to main. The main
    // bus carries balance instead, and any other type carries neither.
    if (isInputLike(ch.type) || typeIn(ch.type, {CHANNEL_DIGIT, CHANNEL_STEREO}))
        records += sendRecord(peerCode(CTL_PAN), self, main, recordByte(index, offsetof(StrCH, pan)), TOWARD_PEER);
    else if (ch.type == CHANNEL_MAIN)
        records += byteRecord(CTL_BALANCE, offsetof(StrCH, balance));

    // Peers expect two bands of a bus EQ to be peaking after a reset: bands 1
    // and 2 for the channel itself, bands 1 and 5 for the channels of a list.
    // The image is brought in line before the record reads it.
    if (isBus(ch.type)) {
        rec.eq.shape[0] = 0;
        rec.eq.shape[fromList ? 4 : 1] = 0;
    }
    const int bands = eqBandCount(ch.type);
    // The band count byte comes first, then the block that eqBlock builds for that many bands.
    records += channelRecord(peerCode(CTL_EQ), ch, bytes({bands}) + eqBlock(rec, bands, true), TOWARD_PEER);
    records += channelRecord(peerCode(CTL_COMP), ch, compBlock(rec), TOWARD_PEER);
    if (hasPreamp(ch.type))
        records += channelRecord(peerCode(CTL_GATE), ch, gateBlock(rec), TOWARD_PEER);

    const int send = peerCode(CTL_SEND_TO_CH);
    const int point = peerCode(CTL_SEND_SW);
    if (isInputSide(ch.type)) {
        // For each of the three AUX ranges there is one block of levels and one of points, each
        // starting at bus 0's offset for that kind.
        for (ChannelRange buses : {RANGE_AUX, RANGE_EXA_AUX, RANGE_EXB_AUX}) {
            const unionCH firstBus(buses.type, 0);
            records += sendsPerBus(send, ch, index, buses.type, buses.count(), auxSendOffset(firstBus, false),
                                   TOWARD_PEER);
            records += sendsPerBus(point, ch, index, buses.type, buses.count(), auxSendOffset(firstBus, true),
                                   TOWARD_PEER);
        }
    }
    // Effect sends exist only for input-like channels, one per effect return in RANGE_FX_RETURNS.
    if (isInputLike(ch.type))
        records += sendsPerBus(send, ch, index, CHANNEL_FX, RANGE_FX_RETURNS.count(), offsetof(StrCH, fxSend),
                               TOWARD_PEER);
    // Two bytes from mainL onward. The main assignment closes every set.
    records += sendRecord(send, self, main, recordSpan(index, offsetof(StrCH, mainL), 2), TOWARD_PEER);
    return records;
}

QByteArray meterPayload()
{
    QByteArray meters;
    // The order is fixed: player time first, then local meters, then expansion meters.
    MP3DataToByteArray(meters);
    AllLevelToByteArray(meters);
    slaveLevelToByteArray(meters);
    return meters;
}

// 01 F2 family, then the records; nothing when there are no records.
QByteArray dataUpdate(const MessageCtl& msg, int sub)
{
    const int send = peerCode(CTL_SEND_TO_CH);
    // Each case sets the family byte and builds the records. The full state, both expansion units,
    // a channel reset and all send levels share MIXED_FAMILIES.
    int family;
    QByteArray records;
    switch (sub) {
    case FAMILY_FULL_STATE:
        family = MIXED_FAMILIES;
        records = toCommunicationDataByteArray();
        break;
    case FAMILY_EXPANSION_A:
        family = MIXED_FAMILIES;
        records = DataPackAllExA(TOWARD_PEER);
        break;
    case FAMILY_EXPANSION_B:
        family = MIXED_FAMILIES;
        records = DataPackAllExB(TOWARD_PEER);
        break;
    case CTL_CLEAR_CH:
        family = MIXED_FAMILIES;
        records = DataPackCH(msg);
        break;
    case CTL_SEND_TO_CH:
        family = MIXED_FAMILIES;
        records = sendVolAll(TOWARD_PEER);
        break;
    case CTL_PLAYER:
        family = PEER_PLAYER_STATUS;
        records = DataPackMp3Status(TOWARD_PEER);
        break;
    case CTL_LEVEL_SUBSCRIBE:
        family = PEER_METERS;
        // Meters also travel as a data update, under their own family, PEER_METERS.
        records = meterPayload();
        break;
    case CTL_FX_DATA:
        family = peerCode(CTL_FX_DATA);
        // An effect family carries the return's effect record followed by its EQ-reset records.
        records = DataPackFxParam(msg.CH, TOWARD_PEER) + DataPackEqReset(msg.CH, TOWARD_PEER);
        break;
    case CTL_MUTE:
        family = peerCode(CTL_MUTE);
        // A DCA channel gets the DCA mute records. Any other channel gets dataPackMute's records.
        records = msg.CH.type == CHANNEL_DCA ? DataPackDcaMute(TOWARD_PEER) : dataPackMute(TOWARD_PEER);
        break;
    case CTL_FADER:
        family = peerCode(CTL_FADER);
        records = ToDataPackFader(msg, TOWARD_PEER);
        break;
    case CTL_EQ_RESET:
        family = peerCode(CTL_EQ);
        records = DataPackEqReset(msg.CH, TOWARD_PEER);
        break;
    case CTL_TO_AUX_VOL:
    case CTL_TO_FX_VOL:
        family = send;
        // Level changes and effect-send changes share one builder, which pairs msg.CH with each
        // entry of msg.list.
        records = ToDataPackSendPC(msg);
        break;
    case CTL_INPUT_SOURCE:
        family = peerCode(CTL_INPUT_SOURCE);
        records = dataPackInputSource(TOWARD_PEER);
        break;
    case CTL_DCA_ASSIGN:
        // Only a change named from the DCA end sends anything: the assignment records for msg.CH2.
        if (msg.CH.type != CHANNEL_DCA)
            return QByteArray();
        family = send;
        records = DataPackDcaTo(msg.CH2, TOWARD_PEER);
        break;
    case CTL_DCA_CLEAR:
    case CTL_DCA_CLEAR_EXA:
    case CTL_DCA_CLEAR_EXB:
        if (msg.CH.type != CHANNEL_DCA)
            return QByteArray();
        family = send;
        // Which channels are listed depends on which of the three clear kinds sub is.
        records = DataPackDcaToList(dcaClearChannels(sub), TOWARD_PEER);
        break;
    default:
        return QByteArray();
    }
    // No records means no update at all, rather than an update with an empty family.
    if (records.isEmpty())
        return QByteArray();
    return peerRecord(peerCode(CTL_DATA_UPDATE), bytes({family}) + records);
}

} // namespace

void sendPcData(SendPack& pack, int code, const MessageCtl& msg, int sub)
{
    // getWriteSerial is called before the payload is known, so it is called even when nothing ends
    // up sent. Without wait, the serial stays 0.
    unsigned char serial = 0;
    if (pack.wait) {
        serial = getWriteSerial();
        pack.checkout = checkoutKey(serial);
    }
    QByteArray payload = findPcData(code, msg, sub);
    // Cleared first, so an empty payload cannot leave an earlier frame in pack.
    pack.data.clear();
    if (payload.isEmpty()) {
        // The key goes too, so nothing waits for an acknowledgement of a request that was never
        // sent.
        pack.checkout.clear();
        return;
    }
    // The same serial goes into the frame as into the acknowledgement key.
    DataToProtocol(pack.data, serial, payload);
}

QByteArray findPcData(int code, const MessageCtl& msg, int sub)
{
    // A data update picks its family by sub. Every other code is a single-parameter record.
    if (code == CTL_DATA_UPDATE)
        return dataUpdate(msg, sub);
    return singleChange(code, msg, sub);
}

QByteArray peerVersionRecord()
{
    QByteArray version = PEER_PROTOCOL_VERSION;
    return DataToPack(PEER_VERSION, TOWARD_PEER, version);
}

QByteArray DataPackCH(const MessageCtl& msg)
{
    // A non-empty list replaces msg.CH entirely. It also changes which bus EQ bands channelSet
    // makes peaking.
    const bool fromList = !msg.list.isEmpty();
    QByteArray records = peerVersionRecord();
    // Without a list, msg.CH alone is set. With one, msg.CH is ignored.
    for (unionCH ch : fromList ? msg.list : QList<unionCH>{msg.CH}) {
        const int index = loggedChannelIndex(ch, "comCon::DataPackCH:");
        // A channel without a record is logged and skipped. The version record still leads even
        // when every channel is skipped.
        if (index >= 0)
            records += channelSet(ch, index, fromList);
    }
    return records;
}

QByteArray ToDataPackSendPC(const MessageCtl& msg)
{
    const int send = peerCode(CTL_SEND_TO_CH);
    // msg.CH must have a record, even in the branches that read only the other end's byte.
    const int from = indexOf(msg.CH);
    if (from < 0)
        return QByteArray();
    QByteArray records;
    // The send of source into bus, read from the source's record.
    auto sendRecordFor = [&](unionCH source, int sourceIndex, unionCH bus, int offset) {
        records += sendRecord(send, ChannelRange::single(source), bus, recordByte(sourceIndex, offset + bus.num),
                              TOWARD_PEER);
    };
    for (unionCH other : msg.list) {
        const int index = indexOf(other);
        if (index < 0)
            continue;
        // The tests run in this order, so the first match decides whose record is read. Example:
        // msg.CH input 3 and other AUX 2 read the byte at auxSend + 2 of input 3's record.
        if (other.type == CHANNEL_AUX)
            sendRecordFor(msg.CH, from, other, offsetof(StrCH, auxSend));
        else if (msg.CH.type == CHANNEL_AUX)
            sendRecordFor(other, index, msg.CH, offsetof(StrCH, auxSend));
        else if (other.type == CHANNEL_FX)
            sendRecordFor(msg.CH, from, other, offsetof(StrCH, fxSend));
        else if (msg.CH.type == CHANNEL_FX)
            sendRecordFor(other, index, msg.CH, offsetof(StrCH, fxSend));
    }
    return records;
}

QByteArray effectBlock(unionCH fxReturn)
{
    // Only an effect return with a record has a block.
    const int index = fxReturn.type == CHANNEL_FX ? checkedChannelIndex(fxReturn) : -1;
    if (index < 0)
        return QByteArray();
    // The return's position among the effect returns, with mode slot 0, locates its first entry in
    // CurrentMode. EFFECT_BLOCK_COUNT entries are copied from there.
    const int firstMode = fxModeIndex(index - MsgDataToChData(CHANNEL_FX, 0), 0);
    // The stored effect data is split around the modes: its first byte, then the modes, then the
    // rest of StrEFF.
    return recordSpan(index, offsetof(StrCH, eff), 1)
         + QByteArray(reinterpret_cast<const char*>(CurrentMode + firstMode), EFFECT_BLOCK_COUNT)
         + recordSpan(index, offsetof(StrCH, eff) + 1, sizeof(StrEFF) - 1);
}

QByteArray DataPackFxParam(unionCH ch, int dir)
{
    // An empty block means ch is not an effect return with a record, so nothing is framed.
    const QByteArray block = effectBlock(ch);
    if (block.isEmpty())
        return QByteArray();
    return channelRecord(peerCode(CTL_FX_DATA), ch, block, dir);
}

QByteArray playerStatusBody()
{
    // Capped at 255 bytes so the length fits the single byte in front of the name.
    const QByteArray name = utf8Prefix(mp3FileName(), FILE_NAME_BYTES);
    return bytes({UDiskMount == 1 ? 0x7F : 0x00, peerPlayerState(Mp3Data.statusCode), peerPlayMode(Mp3Data.playMode),
                  name.size()})
         + name;
}

QByteArray DataPackMp3Status(int dir)
{
    QByteArray body = playerStatusBody();
    return DataToPack(PEER_PLAYER_STATUS, dir, body);
}

void AllLevelToByteArray(QByteArray& out)
{
    // Each meter is converted from dB by dbToLevel and appended as one byte. left and right pick
    // the side of AllLevel.
    auto left = [&](int index) { out.append(char(dbToLevel(AllLevel[index].left))); };
    auto right = [&](int index) { out.append(char(dbToLevel(AllLevel[index].right))); };
    // The left sides of every record index from 0 through the main bus's index, inclusive.
    for (int index = 0; index <= MsgDataToChData(CHANNEL_MAIN, 0); ++index)
        left(index);
    for (int n = 0; n < RANGE_MATRICES.count(); ++n)
        left(MsgDataToChData(CHANNEL_MATRIX, n));
    // PFL left sits between the matrices and the digital input, and PFL right closes the block.
    out.append(char(dbToLevel(LevelPFL[0])));
    left(MsgDataToChData(CHANNEL_DIGIT, 0));
    // Right sides are sent only for these two-sided channels: both stereo inputs, effect returns 0
    // and 1, and the main bus.
    for (unionCH twoSided : {unionCH(CHANNEL_STEREO, 0), unionCH(CHANNEL_STEREO, 1), unionCH(CHANNEL_FX, 0),
                             unionCH(CHANNEL_FX, 1), unionCH(CHANNEL_MAIN, 0)})
        right(MsgDataToChData(twoSided));
    out.append(char(dbToLevel(LevelPFL[1])));
}

void slaveLevelToByteArray(QByteArray& out)
{
    // The expansion meters are one contiguous run of record indices, from A's first input to B's
    // last AUX.
    const int first = MsgDataToChData(CHANNEL_SLAVE_A_INPUT, 0);
    const int last = MsgDataToChData(CHANNEL_SLAVE_B_AUX, RANGE_EXB_AUX.last);
    for (int index = first; index <= last; ++index)
        out.append(char(dbToLevel(AllLevel[index].left)));
}

void MP3DataToByteArray(QByteArray& out)
{
    // Total time comes first, then current time. Only the low 16 bits of each are sent, high byte
    // first.
    for (int seconds : {Mp3Data.totalTime, Mp3Data.currentTime}) {
        out.append(char((seconds >> 8) & 0xFF));
        out.append(char(seconds & 0xFF));
    }
}

} // namespace comCon
