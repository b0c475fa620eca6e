// Decoding one request of a PC or tablet peer: a payload of a lead byte, the
// peer code of the request and its body. Each request is checked whole
// against its body length, its channels (comCon::checkedChannelIndex) and
// the tables it indexes before it touches the image; a request that fails
// changes nothing and leaves a debug line. What it changes is announced like
// a local edit, with the peer as origin, or handed on to the control core
// and the main window.

#include "core/comcon.h"
#include "core/control_fields.h"
#include "core/encoder_targets.h"
#include "core/image_field.h"
#include "devices/hub/cmsghandle.h"
#include "devices/hub/hub_log.h"

#include <QTextCodec>

#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

// Announcement value for a change that names no element or value of its own; sendSignal_Type and
// sendSignal receive it as is.
constexpr int NoValue = -1;

// The player's pseudo channel.
constexpr unionCH RequestPlayerChannel{CHANNEL_PLAYER, 0};

// User presets of the effect returns: peers load 1..40 but save only into
// the user entries, so the factory entries 1..20 stay as shipped.
constexpr int FirstEffectPreset = 1;
// Saves (effectData, operation 0) are accepted only from this entry to LastEffectPreset; loads
// (operation 1) from FirstEffectPreset up.
constexpr int FirstUserEffectPreset = 21;
constexpr int LastEffectPreset = 40;
// Scenes a peer may save or load run from 1 to this number; userMode refuses 0 and anything above
// it.
constexpr int LastUserMode = 100;

// One request being decoded: the body (after the lead byte and the code),
// the peer it came from and the current channel, read once.
class Request {
public:
    // Holds references to the hub, the peer and the body, so a Request lives only as long as the
    // PCDataHandle call that builds it on its stack.
    Request(CMsgHandle& hub, const SendType& peer, CONTROL kind, const QByteArray& body, unionCH current)
        : hub(hub), peer(peer), kind(kind), body(body), current(current)
    {
    }

    // No bounds check of its own: every decoder calls has() for the bytes it reads before reading
    // them.
    unsigned char b(int i) const { return static_cast<unsigned char>(body.at(i)); }
    // Bytes i and i + 1 as (type, number); a channel address always takes two body bytes.
    unionCH channelAt(int i) const { return unionCH(b(i), b(i + 1)); }

    // Whether the body holds at least `bytes` bytes; logs when it does not.
    bool has(int bytes) const
    {
        // On a short body it returns refuse(), which logs and yields false, so callers just
        // return.
        if (body.size() >= bytes)
            return true;
        return refuse("body too short");
    }

    // The record of (t, n) at body byte i, or -1 (logged) when the channel has
    // no record or its index lies above lastIndex.
    int channelIndexAt(int i, int lastIndex = comCon::CHANNELS_IN_USE - 1) const
    {
        // A negative result means the address has no record; lastIndex narrows the rows a request
        // may reach, as with LastBeforeDca for PFL.
        const int index = comCon::checkedChannelIndex(channelAt(i));
        if (index < 0 || index > lastIndex) {
            refuse("channel out of range");
            return -1;
        }
        return index;
    }

    // Logs why the request changes nothing; always false.
    bool refuse(const char* why) const
    {
        // Logs the kind and the whole body as hex, so a refused request can be read back from the
        // debug log.
        qCDebug(lcHub) << "CMsgHandle::PcDataHandle:" << kind << why << body.toHex(' ');
        return false;
    }

    // emit (CTL, CH, value) with CH a channel address, a record index or the
    // current channel; emit (CTL, CH, CH2).
    void emitFor(int ctl, unionCH ch, int value) const { hub.sendSignal_Type(peer, ctl, ch.type, ch.num, value); }
    // Passes the record index where emitFor passes the channel address; decoders that already hold
    // an index announce with it.
    void emitForIndex(int ctl, int index, int value) const { hub.sendSignal(peer, ctl, index, value); }
    // Announces a change between two channels, such as a send's source and its bus.
    void emitPair(int ctl, unionCH ch, unionCH ch2) const { hub.sendSignal(peer, ctl, ch, ch2); }

    CMsgHandle& hub;
    const SendType& peer;
    const CONTROL kind;
    const QByteArray& body;
    // The current channel as comCon::getCurrentCH() gave it when the request was built; several
    // decoders announce on it because their change belongs to no single channel.
    const unionCH current;
};

// Adds no range check of its own; the index and offset come from the caller.
unsigned char* recordAt(int index, int offset)
{
    return comCon::recordBytes(index) + offset;
}

// Keeps the low 16 bits of value and copies them in the machine's byte order; memcpy writes into a
// record field whatever its alignment.
void storeRecord16(int index, int offset, int value)
{
    const quint16 word = quint16(value);
    std::memcpy(recordAt(index, offset), &word, sizeof word);
}

// Record offset of element `element` of kind's field (control_fields.h).
int fieldOffset(int kind, int element = 0)
{
    // Element picks one entry of a field with several, e.g. fieldOffset(CTL_DELAY, 1) is the
    // second delay's offset.
    const comCon::FieldSpan span = comCon::controlFieldAt(kind, element);
    Q_ASSERT(span.valid());
    return span.offset;
}

// The byte of the request's kind in a channel's record: body t, n, value.
void setChannelByte(const Request& r, int lastIndex)
{
    // Body t, n, value: byte 2 is stored into the field of the request's own kind, and the change
    // is announced by channel address with NoValue.
    if (!r.has(3))
        return;
    const int index = r.channelIndexAt(0, lastIndex);
    if (index < 0)
        return;
    comCon::storeField(recordAt(index, fieldOffset(r.kind)), r.b(2));
    r.emitFor(r.kind, r.channelAt(0), NoValue);
}

// Last record index of the rows that exclude DCAs, or also matrices.
constexpr int LastBeforeDca = comCon::firstChannelIndex(CHANNEL_DCA) - 1;
// Passed as lastIndex, so channelIndexAt refuses any address whose record index is at or beyond
// the first matrix.
constexpr int LastBeforeMatrix = comCon::firstChannelIndex(CHANNEL_MATRIX) - 1;

// ---------------------------------------------------------------------------
// Requests served for any peer.

QByteArray query(const Request& r)
{
    // Only the identity query yields a reply payload; every other case returns an empty array,
    // which the frame layer answers with a bare frame of length 0.
    if (!r.has(1))
        return QByteArray();
    switch (comCon::dataToControl(r.b(0))) {
    case CTL_IDENTIFY: {
        // A peer without a name gets no identity.
        if (r.peer.name.isEmpty())
            return QByteArray();
        // Who we are: the identity code and this console's model family.
        QByteArray reply;
        // The reply starts with the direction byte and the identity code, then two fixed bytes.
        reply.append(char(comCon::TOWARD_PEER));
        reply.append(char(comCon::ControlToData(CTL_IDENTIFY)));
        reply.append(QByteArray::fromHex("1820"));      // the console family, as in the discovery answer
        return reply;
    }
    case CTL_DATA_UPDATE:
        // Unlike the CTL_DATA_UPDATE row, which decoding only reaches for connected peers, a query
        // is served for any peer, so the connection is checked here.
        if (comCon::connectObjList().contains(r.peer))
            emit r.hub.sigSendData(r.peer, r.body);
        return QByteArray();
    default:
        return QByteArray();
    }
}

// Byte 0 nonzero adds the peer to the level receivers, zero removes it; the row serves peers that
// are not connected yet.
void levelSubscribe(const Request& r)
{
    if (!r.has(1))
        return;
    if (r.b(0) != 0)
        comCon::appendLevelObj(r.peer);
    else
        comCon::removeLevelObj(r.peer);
}

void identify(const Request& r)
{
    // The row is marked anyPeer, but only a connected peer's model is stored; others are ignored
    // without a log line.
    if (!r.has(2) || !comCon::connectObjList().contains(r.peer))
        return;
    const QByteArray model = r.body.left(2);
    // The first two body bytes are kept as the peer's model; a model equal to LocalModeID also
    // makes the peer the sync peer.
    comCon::setObjType(r.peer, model);
    if (model == comCon::LocalModeID)
        comCon::setSyncObj(r.peer);
}

// ---------------------------------------------------------------------------
// Names, colours, copies, links.

void colour(const Request& r)
{
    if (!r.has(3))
        return;
    // Colours stop before the matrices.
    const int index = r.channelIndexAt(0, LastBeforeMatrix);
    if (index < 0)
        return;
    comCon::setChannelColour(index, r.b(2));
    r.emitForIndex(CTL_COLOR, index, NoValue);
}

// Body t, n, count, then count target numbers of the same type t; e.g. t n 02 04 07 copies (t, n)
// onto (t, 4) and (t, 7) and needs 5 bytes.
void copy(const Request& r)
{
    if (!r.has(3))
        return;
    const unsigned char type = r.b(0);
    const int count = r.b(2);
    // Only inputs and AUX buses, of the console or an expansion unit, are copied; a count of 0 is
    // ignored.
    if (!comCon::typeIn(type, {CHANNEL_INPUT, CHANNEL_AUX, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_A_AUX,
                               CHANNEL_SLAVE_B_INPUT, CHANNEL_SLAVE_B_AUX})
        || count == 0 || !r.has(3 + count) || r.channelIndexAt(0) < 0)
        return;
    QList<unionCH> targets;
    for (int i = 0; i < count; ++i) {
        const unionCH target(type, r.b(3 + i));
        // One bad target refuses the whole copy, so nothing is emitted for the others.
        if (comCon::checkedChannelIndex(target) < 0) {
            r.refuse("copy target out of range");
            return;
        }
        targets.append(target);
    }
    emit r.hub.sigCopy(r.peer, r.channelAt(0), targets);
}

void name(const Request& r)
{
    if (!r.has(2))
        return;
    const int index = r.channelIndexAt(0);
    if (index < 0)
        return;
    QTextCodec::ConverterState state;
    // Body bytes from 2 on are decoded as UTF-8; the converter state counts any bytes that are not
    // valid UTF-8.
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(r.body.constData() + 2, r.body.size() - 2, &state);
    if (state.invalidChars > 0 || !comCon::isValidChannelName(text)) {
        r.refuse("name too long or not printable");
        return;
    }
    // A body of just t, n gives an empty text, which removes the stored name instead of storing
    // one.
    if (text.isEmpty())
        comCon::removeChannelName(index);
    else
        comCon::setChannelName(index, text);
    r.emitForIndex(CTL_NAME, index, NoValue);
}

// Body group, count, then count (t, n) pairs; a count of 0 dissolves the group instead.
void link(const Request& r)
{
    if (!r.has(2))
        return;
    const int group = r.b(0);
    const int count = r.b(1);
    if (group >= comCon::LINK_GROUPS) {
        r.refuse("link group out of range");
        return;
    }
    // Every member is checked before the lock is taken, so a bad address leaves the group
    // unchanged.
    if (count > 0) {
        if (!r.has(2 + 2 * count))
            return;
        QList<int> indices;
        for (int i = 0; i < count; ++i) {
            const int index = r.channelIndexAt(2 + 2 * i);
            if (index < 0)
                return;
            indices.append(index);
        }
        {
            comCon::StoredTablesWriteLock locker;
            for (int i = 0; i < count; ++i) {
                // A channel is in one link group at a time (its record holds one).
                comCon::moveToLinkGroup(group, r.channelAt(2 + 2 * i));
                // Records store group + 1, leaving 0 for no group; e.g. group 0 is written as 1.
                comCon::record(indices.at(i)).linkGroup = static_cast<unsigned char>(group + 1);
            }
        }
        r.emitFor(CTL_LINK, r.channelAt(2), group);
        return;
    }
    QList<unionCH> former;
    {
        comCon::StoredTablesWriteLock locker;
        // The former members are copied under the lock, so their records can be cleared and the
        // announcement made after it is released.
        former = comCon::linkGroup(group);
        for (const unionCH& member : qAsConst(former)) {
            if (const int index = comCon::checkedChannelIndex(member); index >= 0)
                comCon::record(index).linkGroup = 0;
        }
        comCon::setLinkGroup(group, {});
    }
    // An empty group is announced with a default unionCH; the current channel is told too when
    // that is not it, so its page refreshes.
    const unionCH first = former.isEmpty() ? unionCH() : former.first();
    r.emitFor(CTL_LINK, first, group);
    if (first != r.current)
        r.emitFor(CTL_LINK, r.current, NoValue);
}

// ---------------------------------------------------------------------------
// Auto-mix.

struct AutoMixGroup {
    // Points into the global block's X or Y arrays, so writes through it change the stored group.
    unionCH* members;       // eight slots
    unionCH* extra;
    // Written into each member record's autoMixGroup: 1 for group X, 2 for Y.
    unsigned char memberValue;
    // The value announced with CTL_AUTO_MIX_GROUP: 200 for X, 300 for Y.
    int announced;
};

// Byte 0 picks the request: 1 the switch, 2 and 3 the members of X and Y, 4 and 5 their gains.
void autoMixGroup(const Request& r)
{
    if (!r.has(1))
        return;
    StrGlobal& g = comCon::global();
    const int sub = r.b(0);
    switch (sub) {
    case 1:
        if (!r.has(2))
            return;
        g.autoMixOn = r.b(1);
        r.emitFor(CTL_AUTO_MIX_SW, r.current, NoValue);
        return;
    case 2:
    case 3: {
        // Sub-code plus nine (t, n) pairs: 1 + 18 = 19 bytes.
        if (!r.has(19))
            return;
        const AutoMixGroup group = sub == 2 ? AutoMixGroup{g.autoMixX, &g.autoMixExtraX, 1, 200}
                                            : AutoMixGroup{g.autoMixY, &g.autoMixExtraY, 2, 300};
        // The extra channel first, then the eight members; an empty slot has type 0.
        unionCH incoming[9];
        // All nine addresses are checked before any slot changes, so a refused request leaves the
        // group as it was.
        for (int i = 0; i < 9; ++i) {
            incoming[i] = r.channelAt(1 + 2 * i);
            if (incoming[i].type != 0 && comCon::checkedChannelIndex(incoming[i]) < 0) {
                r.refuse("auto-mix member out of range");
                return;
            }
        }
        // places[0] is the extra slot, places[1..8] the members, in the order of incoming.
        unionCH* places[9] = {group.extra};
        for (int i = 0; i < 8; ++i)
            places[1 + i] = &group.members[i];
        // Old marks are cleared before new ones are written; in the other order a channel staying
        // in the group would lose its mark.
        for (unionCH* place : places) {
            if (const int index = comCon::checkedChannelIndex(*place); place->type != 0 && index >= 0)
                comCon::record(index).autoMixGroup = 0;
        }
        for (int i = 0; i < 9; ++i) {
            *places[i] = incoming[i];
            if (incoming[i].type != 0)
                comCon::record(comCon::checkedChannelIndex(incoming[i])).autoMixGroup = group.memberValue;
        }
        r.emitFor(CTL_AUTO_MIX_GROUP, r.current, group.announced);
        return;
    }
    case 4:
    case 5:
        if (!r.has(2))
            return;
        (sub == 4 ? g.autoMixGainX : g.autoMixGainY) = r.b(1);
        r.emitFor(CTL_AUTO_MIX, r.current, sub == 4 ? comCon::AUTO_MIX_GAIN_CONTROL_X : comCon::AUTO_MIX_GAIN_CONTROL_Y);
        return;
    default:
        r.refuse("unknown auto-mix request");
    }
}

// ---------------------------------------------------------------------------
// Effects.

// The effect modes a peer may set: reverb and modulation.
constexpr int FirstPeerModeKind = 3;
// Mode kinds outside FirstPeerModeKind..LastPeerModeKind are refused in sub-code 2.
constexpr int LastPeerModeKind = 4;

// Body sub-code, effect return (t, n), then data; sub-codes 1 and 2 work on presets and modes, 3
// to 7 on one effect block each.
void effectData(const Request& r)
{
    if (!r.has(3))
        return;
    const int sub = r.b(0);
    const unionCH fxReturn = r.channelAt(1);
    const int index = r.channelIndexAt(1);
    if (index < 0)
        return;
    if (sub == 1 || sub == 2) {
        if (!r.has(5))
            return;
        if (fxReturn.type != CHANNEL_FX)
            return void(r.refuse("not an effect return"));
        if (sub == 2) {
            const int kind = r.b(3);
            if (kind < FirstPeerModeKind || kind > LastPeerModeKind)
                return void(r.refuse("effect mode kind out of range"));
            comCon::storeField(&comCon::CurrentMode[comCon::fxModeIndex(fxReturn.num, kind)], r.b(4));
            emit r.hub.sigLoadFxMode(r.peer, fxReturn, kind);
            return;
        }
        const int operation = r.b(3);
        const int preset = r.b(4);
        // Operation 0 saves, 1 loads; any other operation changes nothing and logs nothing.
        if (operation == 0) {
            if (preset < FirstUserEffectPreset || preset > LastEffectPreset)
                return void(r.refuse("effect presets are saved into the user entries only"));
            emit r.hub.sigFxUserModeSave(r.peer, fxReturn, preset);
        } else if (operation == 1) {
            if (preset < FirstEffectPreset || preset > LastEffectPreset)
                return void(r.refuse("effect preset out of range"));
            emit r.hub.sigFxUserModeLoad(r.peer, fxReturn, preset);
        }
        return;
    }
    if (sub < 3 || sub > 7)
        return void(r.refuse("unknown effect request"));
    // Sub-codes 3..7 map to blocks 0..4, e.g. sub-code 5 is block 2; the block's bytes follow from
    // body byte 3.
    const int block = sub - 3;
    const comCon::FieldSpan layout = comCon::effectBlock(block);
    if (!r.has(3 + layout.width))
        return;
    // Only bytes that differ from the record are written and announced; byte 0 is the block's
    // switch, the rest its parameters.
    for (int i = 0; i < layout.width; ++i) {
        unsigned char* byte = recordAt(index, layout.offset + i);
        if (*byte == r.b(3 + i))
            continue;
        *byte = r.b(3 + i);
        if (i == 0)
            r.emitForIndex(CTL_FX_SW, index, block);
        else
            r.emitForIndex(CTL_FX_PARAM, index, comCon::effectParameterValue(block, i));
    }
}

// ---------------------------------------------------------------------------
// Scenes and factory values.

void userMode(const Request& r)
{
    if (!r.has(2))
        return;
    // Byte 0 picks save (0) or load (1); any other value does nothing.
    const int mode = r.b(1);
    if (mode < 1 || mode > LastUserMode)
        return void(r.refuse("user mode out of range"));
    if (r.b(0) == 0)
        emit r.hub.sigModeDataSave(r.peer, mode);
    else if (r.b(0) == 1)
        emit r.hub.sigLoadUser_PC(mode);
}

// A row range of records whose DCA assignment is cleared, and the code that announces it.
struct DcaClearRange {
    int firstIndex;
    int lastIndex;
    CONTROL announced;
};
// Indexed by body byte 3 of factory request 251; an index past the three rows is ignored.
constexpr DcaClearRange DcaClearRanges[] = {
    {0, comCon::lastChannelIndex(CHANNEL_MAIN), CTL_DCA_CLEAR},   // the console's channels
    {comCon::firstChannelIndex(CHANNEL_SLAVE_A_INPUT), comCon::lastChannelIndex(CHANNEL_SLAVE_A_AUX),
     CTL_DCA_CLEAR_EXA},   // expansion unit A
    {comCon::firstChannelIndex(CHANNEL_SLAVE_B_INPUT), comCon::lastChannelIndex(CHANNEL_SLAVE_B_AUX),
     CTL_DCA_CLEAR_EXB},   // expansion unit B
};

// Byte 0: 250 restores the factory state, 251 clears a DCA's assignments in one row range, 4 only
// announces an EQ reset.
void factory(const Request& r)
{
    if (!r.has(1))
        return;
    switch (r.b(0)) {
    case 250:
        emit r.hub.sigRestoreFactory(0);
        return;
    case 251: {
        if (!r.has(4) || r.b(1) != CHANNEL_DCA)
            return;
        const unionCH dca(CHANNEL_DCA, r.b(2));
        // Checks that the DCA number has a record before dca[dca.num] is written in every record
        // of the range.
        if (r.channelIndexAt(1) < 0 || r.b(3) >= std::size(DcaClearRanges))
            return;
        const DcaClearRange& range = DcaClearRanges[r.b(3)];
        for (int index = range.firstIndex; index <= range.lastIndex; ++index)
            comCon::record(index).dca[dca.num] = 0;
        r.emitFor(range.announced, dca, NoValue);
        return;
    }
    case 4:
        if (r.has(3) && r.channelIndexAt(1) >= 0)
            r.emitFor(CTL_EQ_RESET, r.channelAt(1), NoValue);
        return;
    default:
        r.refuse("unknown factory request");
    }
}

// ---------------------------------------------------------------------------
// EQ, gate and compressor: body sub-code, t, n, data.

// A byte of a block, by sub-code: what announces it, and the element of the
// announced kind's field that holds it (a whole field's value is its own).
struct BlockByte {
    // The block request's sub-code, body byte 0.
    int sub;
    CONTROL announced;
    // The announced value, and the field element when the field is not Whole; e.g. gate sub-code 3
    // writes CTL_GATE element 1.
    int value;
};

// Linear search; the tables hold at most seven rows.
const BlockByte* findBlockByte(const BlockByte* rows, std::size_t count, int sub)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].sub == sub)
            return &rows[i];
    }
    return nullptr;
}

// True whenever the sub-code is in the table, even when the body is too short to store anything,
// so the caller stops either way; false sends it on to its own sub-codes.
template <std::size_t N>
bool setBlockByte(const Request& r, const BlockByte (&rows)[N], int index)
{
    const BlockByte* row = findBlockByte(rows, N, r.b(0));
    if (!row)
        return false;
    if (r.has(4)) {
        const bool whole = comCon::controlField(row->announced)->element == comCon::FieldElement::Whole;
        const int element = whole ? 0 : row->value;
        comCon::storeField(recordAt(index, fieldOffset(row->announced, element)), r.b(3));
        r.emitForIndex(row->announced, index, row->value);
    }
    return true;
}

// Sub-codes 1..3 store the EQ switch and the cut filters' types; 4 to 7 are handled in eq itself.
constexpr BlockByte EqBytes[] = {
    {1, CTL_EQ_SW, NoValue},
    {2, CTL_EQ_H_TYPE, NoValue},
    {3, CTL_EQ_L_TYPE, NoValue},
};

// The gate's switch is announced with the value 4, after its four parameters.
constexpr BlockByte GateBytes[] = {
    {1, CTL_GATE_SW, 4},
    {2, CTL_GATE, 0},
    {3, CTL_GATE, 1},
    {4, CTL_GATE, 2},
    {5, CTL_GATE, 3},
};

// Sub-codes 6 and 7 store elements 5 and 6; no sub-code reaches element 4.
constexpr BlockByte CompBytes[] = {
    {1, CTL_COMP_SW, NoValue},
    {2, CTL_COMP, 0},
    {3, CTL_COMP, 1},
    {4, CTL_COMP, 2},
    {5, CTL_COMP, 3},
    {6, CTL_COMP, 5},
    {7, CTL_COMP, 6},
};

// Body sub-code, t, n, data: the channel sits at bytes 1..2, the data from byte 3.
void eq(const Request& r)
{
    if (!r.has(3))
        return;
    const int index = r.channelIndexAt(1);
    if (index < 0 || setBlockByte(r, EqBytes, index))
        return;
    StrPEQ& block = comCon::record(index).eq;
    switch (r.b(0)) {
    case 4:
    case 5:
        if (!r.has(5))
            return;
        (r.b(0) == 4 ? block.hpfFreq : block.lpfFreq) = r.b(3) * 256 + r.b(4);
        r.emitForIndex(r.b(0) == 4 ? CTL_EQ_H_FREQ : CTL_EQ_L_FREQ, index, NoValue);
        return;
    case 6:
        if (!r.has(5))
            return;
        if (r.b(3) >= EQ_BANDS)
            return void(r.refuse("EQ band out of range"));
        block.shape[r.b(3)] = r.b(4);
        r.emitForIndex(CTL_EQ_SHELF, index, r.b(3));
        return;
    case 7: {
        if (!r.has(8))
            return;
        // Body band, gain, q, frequency high, frequency low; the band is kept as lastPeerBand.
        const int band = r.b(3);
        if (band >= EQ_BANDS)
            return void(r.refuse("EQ band out of range"));
        block.lastPeerBand = band;
        block.gain[band] = r.b(4);
        block.q[band] = r.b(5);
        block.freq[band] = r.b(6) * 256 + r.b(7);
        r.emitForIndex(CTL_EQ, index, band);
        return;
    }
    default:
        r.refuse("unknown EQ request");
    }
}

void gate(const Request& r)
{
    if (!r.has(3))
        return;
    const int index = r.channelIndexAt(1);
    // The gate has no sub-codes beyond its table, so any other one is refused.
    if (index >= 0 && !setBlockByte(r, GateBytes, index))
        r.refuse("unknown gate request");
}

void comp(const Request& r)
{
    if (!r.has(3))
        return;
    const int index = r.channelIndexAt(1);
    if (index < 0 || setBlockByte(r, CompBytes, index))
        return;
    // Sub-code 8 is the side chain, body bytes 3..4 its source address.
    if (r.b(0) != 8)
        return void(r.refuse("unknown compressor request"));
    if (!r.has(5))
        return;
    // The side chain names no channel (0, 0) or one with a record.
    const unionCH source = r.channelAt(3);
    if (!source.isNone() && comCon::checkedChannelIndex(source) < 0)
        return void(r.refuse("side-chain source out of range"));
    comCon::record(index).comp.sideChain = source;
    r.emitForIndex(CTL_COMP_SIDECHAIN, index, NoValue);
}

// ---------------------------------------------------------------------------
// Channel parameters: body t, n, value.

void mute(const Request& r) { setChannelByte(r, comCon::CHANNELS_IN_USE - 1); }
void pfl(const Request& r) { setChannelByte(r, LastBeforeDca); }
void fader(const Request& r) { setChannelByte(r, comCon::CHANNELS_IN_USE - 1); }
void phase(const Request& r) { setChannelByte(r, LastBeforeMatrix); }

// Preamp values of an input live in the record of its physical input.
int preampRecord(const Request& r)
{
    // An input's gain and phantom power are kept in the record localInputSource names for it;
    // other types use their own record.
    const unionCH ch = r.channelAt(0);
    if (comCon::checkedChannelIndex(ch) < 0)
        return -1;
    if (ch.type == CHANNEL_INPUT)
        return comCon::localInputSource(ch);
    return comCon::checkedChannelIndex(ch);
}

// The request's preamp field (gain or phantom power) of a channel of types.
void preampByte(const Request& r, std::initializer_list<int> types)
{
    if (!r.has(3))
        return;
    // Refuses channel types with no preamp before any record is touched.
    if (!comCon::typeIn(r.b(0), types))
        return void(r.refuse("no preamp on this channel type"));
    const int index = preampRecord(r);
    if (index < 0)
        return void(r.refuse("channel out of range"));
    comCon::storeField(recordAt(index, fieldOffset(r.kind)), r.b(2));
    r.emitFor(r.kind, r.channelAt(0), NoValue);
}

void gain(const Request& r)
{
    preampByte(r, {CHANNEL_INPUT, CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT});
}

void phantomPower(const Request& r)
{
    // Any channel with a record is accepted; only inputs store a change.
    if (!r.has(3) || r.channelIndexAt(0) < 0)
        return;
    // Phantom power exists on the inputs only; every other type is announced
    // without a change, as peers expect an echo.
    if (comCon::typeIn(r.b(0), {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT})) {
        preampByte(r, {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT});
        return;
    }
    r.emitFor(CTL_48V, r.channelAt(0), NoValue);
}

void feedbackSuppression(const Request& r)
{
    if (!r.has(3))
        return;
    // Only inputs, of the console or an expansion unit, carry feedback suppression.
    if (!comCon::typeIn(r.b(0), {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
        return void(r.refuse("no feedback suppression on this channel type"));
    setChannelByte(r, comCon::CHANNELS_IN_USE - 1);
}

void balance(const Request& r)
{
    if (!r.has(3))
        return;
    // Only the main bus stores a balance.
    if (r.b(0) != CHANNEL_MAIN)
        return void(r.refuse("balance is the main bus's"));
    setChannelByte(r, comCon::CHANNELS_IN_USE - 1);
}

// Body t, n, which, high, low: which 0 or 1 picks the delay, e.g. ... 01 01 2C stores 300 into the
// second.
void delay(const Request& r)
{
    if (!r.has(5))
        return;
    const int index = r.channelIndexAt(0, LastBeforeMatrix);
    const int which = r.b(2);
    if (index < 0 || which > 1)
        return void(r.refuse("delay out of range"));
    storeRecord16(index, fieldOffset(CTL_DELAY, which), r.b(3) * 256 + r.b(4));
    r.emitForIndex(CTL_DELAY, index, which);
}

void pan(const Request& r)
{
    if (!r.has(5))
        return;
    // Bytes 2..3 name the bus, byte 4 the pan.
    const unionCH bus = r.channelAt(2);
    const int index = r.channelIndexAt(0);
    if (index < 0 || comCon::checkedChannelIndex(bus) < 0)
        return void(r.refuse("pan channel out of range"));
    // Only the main-bus pan is stored; an AUX pan is just announced, and any other bus is dropped
    // without a log line.
    if (bus.type == CHANNEL_MAIN) {
        comCon::record(index).pan = r.b(4);
        r.emitPair(CTL_PAN, r.channelAt(0), bus);
    } else if (bus.type == CHANNEL_AUX) {
        r.emitPair(CTL_PAN, r.channelAt(0), bus);
    }
}

// Body (CHANNEL_INPUT, n, CHANNEL_INPUT, source): the input's number is used as its record index.
void inputSource(const Request& r)
{
    if (!r.has(4) || r.b(0) != CHANNEL_INPUT)
        return;
    const int number = r.b(1);
    if (number >= comCon::channelCount(CHANNEL_INPUT)) {
        qCDebug(lcHub) << "CMsgHandle::PcDataHandle: CTL_INPUT_SOURCE CHANNEL_INPUT num error" << number;
        return;
    }
    const int source = r.b(3);
    if (r.b(2) != CHANNEL_INPUT || source >= comCon::INPUT_SOURCES) {
        qCDebug(lcHub) << "CMsgHandle::PcDataHandle CTL_INPUT_SOURCE CHANNEL read error" << r.b(2) << source;
        return;
    }
    unionCH& stored = comCon::record(number).inputSource;
    // An unchanged source is not announced; a change is announced with the previous source number.
    if (stored.num == source)
        return;
    const int previous = stored.num;
    stored = unionCH(CHANNEL_INPUT, static_cast<unsigned char>(source));
    r.emitFor(CTL_INPUT_SOURCE, r.channelAt(0), previous);
}

void footSwitch(const Request& r)
{
    if (!r.has(2))
        return;
    comCon::FootSW_Mode = r.b(0);
    comCon::FootSW_Mode2 = r.b(1);
    // Both modes are stored, but announced only while an effect return is the current channel.
    if (r.current.type == CHANNEL_FX)
        r.emitFor(CTL_FOOT_SW, r.current, NoValue);
}

void spectrumSwitch(const Request& r)
{
    if (!r.has(1))
        return;
    const bool on = r.b(0) != 0;
    // Announced only when the switch changes.
    if (on == comCon::isSpectrumSw)
        return;
    comCon::isSpectrumSw = on;
    r.emitFor(CTL_RTA_SW, r.current, NoValue);
}

// ---------------------------------------------------------------------------
// Sends: body t, n, t', n', v (and w for the main bus).

// The record byte of src's send into bus (bus number checked), or -1.
int sendByte(unionCH bus, int sourceIndex)
{
    if (sourceIndex < 0 || comCon::checkedChannelIndex(bus) < 0)
        return -1;
    // Returns the offset of the send level in the source record; a negative result means the
    // source or bus has no record.
    return comCon::sendLevelOffset(bus);
}

// Body byte 4 is the send level, written as a raw byte.
void setSend(const Request& r, unionCH source, unionCH bus, CONTROL announced, unionCH ch, unionCH ch2)
{
    const int index = comCon::checkedChannelIndex(source);
    const int offset = sendByte(bus, index);
    if (offset < 0)
        return void(r.refuse("send out of range"));
    *recordAt(index, offset) = r.b(4);
    r.emitPair(announced, ch, ch2);
}

void setSendToMain(const Request& r, unionCH source, unionCH main)
{
    const int index = comCon::checkedChannelIndex(source);
    if (index < 0 || comCon::checkedChannelIndex(main) < 0)
        return void(r.refuse("send to main out of range"));
    StrCH& record = comCon::record(index);
    // An effect return sends one level (byte 4) to both sides; other channels send two on/off
    // switches and need 6 bytes.
    if (source.type == CHANNEL_FX) {
        record.mainL = record.mainR = r.b(4);
    } else {
        if (!r.has(6))
            return;
        // Peers switch a channel onto the main bus; on means 0 dB.
        constexpr unsigned char MainOn = 190;
        record.mainL = r.b(4) ? MainOn : 0;
        record.mainR = r.b(5) ? MainOn : 0;
    }
    r.emitPair(CTL_TO_MAIN, source, main);
}

void setGridCell(const Request& r, int row, int gridChannel, unionCH ch, unionCH ch2)
{
    // A negative row means the channel has no grid row; the grid channel is checked against
    // GRID_CHANNELS.
    if (row < 0 || gridChannel >= comCon::GRID_CHANNELS)
        return void(r.refuse("routing grid out of range"));
    comCon::storeField(&comCon::global().danteGrid[row][gridChannel], r.b(4));
    r.emitPair(CTL_SEND_TO_CH, ch, ch2);
}

// The checks run in order, so an earlier rule wins: (DCA, matrix) is a DCA assignment, (AUX 2,
// input 5) a send from input 5 into AUX 2.
void sendToChannel(const Request& r)
{
    if (!r.has(5))
        return;
    const unionCH a = r.channelAt(0);
    const unionCH b = r.channelAt(2);
    // The first row that fits applies.
    if (a.type == CHANNEL_DCA)
        return setSend(r, b, a, CTL_DCA_ASSIGN, b, a);
    if (b.type == CHANNEL_DCA)
        return setSend(r, a, b, CTL_DCA_ASSIGN, a, b);
    if (a.type == CHANNEL_MATRIX) {
        if (b.type != CHANNEL_AUX)
            return void(r.refuse("a matrix takes its source from an AUX bus"));
        const int matrix = comCon::checkedChannelIndex(a);
        if (matrix < 0 || comCon::checkedChannelIndex(b) < 0)
            return void(r.refuse("matrix source out of range"));
        // Byte 4 is stored into the matrix's source slot of the AUX number.
        comCon::record(matrix).matrixSource[b.num] = r.b(4);
        return r.emitPair(CTL_MATRIX_SOURCE, a, b);
    }
    if (b.type == CHANNEL_MATRIX)
        return setSend(r, a, b, CTL_SEND_TO_CH, a, b);
    if (a.type == CHANNEL_DANTE) {
        if (!comCon::typeIn(b.type, {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT}))
            return void(r.refuse("the grid feeds inputs only"));
        return setGridCell(r, comCon::gridInputRow(b), a.num, a, b);
    }
    if (b.type == CHANNEL_DANTE)
        return setGridCell(r, comCon::gridOutputRow(a), b.num, a, b);
    if (a.type == CHANNEL_MAIN)
        return setSendToMain(r, b, a);
    if (b.type == CHANNEL_MAIN)
        return setSendToMain(r, a, b);
    // Sends into AUX buses and effect returns work whichever side names the bus.
    for (const unsigned char busType : {CHANNEL_AUX, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX, CHANNEL_FX}) {
        if (a.type == busType)
            return setSend(r, b, a, CTL_SEND_TO_CH, b, a);
        if (b.type == busType)
            return setSend(r, a, b, CTL_SEND_TO_CH, a, b);
    }
    r.refuse("no send between these channels");
}

void sendSwitch(const Request& r)
{
    if (!r.has(5))
        return;
    const unionCH a = r.channelAt(0);
    const unionCH b = r.channelAt(2);
    // The bus may stand on either side; body byte 4 is the send point.
    for (const unsigned char busType : {CHANNEL_AUX, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX}) {
        if (b.type != busType && a.type != busType)
            continue;
        const unionCH bus = b.type == busType ? b : a;
        const unionCH source = b.type == busType ? a : b;
        const int index = comCon::checkedChannelIndex(source);
        if (index < 0 || comCon::checkedChannelIndex(bus) < 0)
            return void(r.refuse("send point out of range"));
        *recordAt(index, comCon::sendPointField(bus.type)->offset + bus.num) = r.b(4);
        return r.emitPair(CTL_SEND_SW, source, bus);
    }
    r.refuse("no send point between these channels");
}

// ---------------------------------------------------------------------------
// Player and recorder: the pseudo channel (12, 0).

void logPairs(const char* what, const QByteArray& bytes)
{
    // One debug line per pair of bytes; an odd last byte is left out.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        qCDebug(lcHub) << what << quint8(bytes.at(i)) << quint8(bytes.at(i + 1));
}

// Byte 0: 1 the master level, 2 and 3 the record and play routes, 4 and 5 the record and play
// levels.
void playerConfig(const Request& r)
{
    if (!r.has(1))
        return;
    StrTail& tail = comCon::tail();
    switch (r.b(0)) {
    case 1:
        if (!r.has(2))
            return;
        tail.playerMaster = r.b(1);
        // The master is announced as a fader on the player channel with value 100; the levels use
        // 8 (record) and 0 (play).
        r.emitFor(CTL_FADER, RequestPlayerChannel, 100);
        return;
    case 2:
    case 3: {
        // Sub-code plus 16 route bytes: 17 in all.
        if (r.body.size() < 17) {
            qCDebug(lcHub) << "CMsgHandle::PcDataHandle: CTL_MP3_CONFIG Wrong data size" << r.body.size();
            return;
        }
        const bool record = r.b(0) == 2;
        const QByteArray routes = r.body.mid(1, 16);
        logPairs(record ? "CMsgHandle::PcDataHandle: CTL_MP3_CONFIG 0x02" : "CMsgHandle::PcDataHandle: CTL_MP3_CONFIG 0x03",
                 routes);
        std::memcpy(record ? tail.recordRoute : tail.playRoute, routes.constData(), 16);
        r.emitFor(record ? CTL_RECORD_ROUTE : CTL_PLAY_ROUTE, RequestPlayerChannel, NoValue);
        return;
    }
    case 4:
    case 5: {
        if (!r.has(9))
            return;
        const bool record = r.b(0) == 4;
        // Eight level bytes follow the sub-code.
        std::memcpy(record ? tail.recordLevel : tail.playLevel, r.body.constData() + 1, 8);
        r.emitFor(CTL_FADER, RequestPlayerChannel, record ? 8 : 0);
        return;
    }
    default:
        r.refuse("unknown player configuration");
    }
}

// Byte 0: 1 hands byte 1 on as a player command, 2 maps a peer's button, 3 sets the play mode.
void playerCommand(const Request& r)
{
    if (!r.has(2))
        return;
    const int value = r.b(1);
    switch (r.b(0)) {
    case 1:
        r.emitFor(CTL_PLAYER_CMD, RequestPlayerChannel, value);
        return;
    case 2: {
        // Peers' play, pause, stop and record buttons as the player's commands.
        static const QHash<int, int> commands = {{1, 2}, {2, 2}, {3, 3}, {0, 5}};
        // A button value outside the table does nothing.
        if (commands.contains(value))
            r.emitFor(CTL_PLAYER_CMD, RequestPlayerChannel, commands.value(value));
        return;
    }
    case 3: {
        // The peers number the play modes apart from the player.
        static const QHash<int, int> modes = {{1, 1}, {0, 2}, {2, 3}};
        // Values outside the table are stored unchanged; the mode change is announced as player
        // command 4.
        comCon::Mp3Data.playMode = modes.value(value, value);
        r.emitFor(CTL_PLAYER_CMD, RequestPlayerChannel, 4);
        return;
    }
    default:
        r.refuse("unknown player command");
    }
}

// ---------------------------------------------------------------------------
// Requests handed on whole.

void connect(const Request& r) { emit r.hub.sigConnectHandleUI(r.peer, r.body); }
// Status, batch and data-update bodies go out as they came; no field is checked here.
void status(const Request& r) { emit r.hub.sigStatus(r.peer, r.body); }
void batch(const Request& r) { emit r.hub.sigBatchDataHandle(r.peer, r.body); }
void dataUpdate(const Request& r) { emit r.hub.sigDataUpdate(r.peer, r.body); }

// ---------------------------------------------------------------------------

struct RequestRow {
    CONTROL kind;
    // The first four rows serve any peer; each other row needs the peer to be connected.
    bool anyPeer;           // served for peers that are not connected too
    // Each decoder checks the body itself and changes nothing when a check fails.
    void (*decode)(const Request&);
};

// CTL_QUERY is served apart: it is the only request with a reply payload.
constexpr RequestRow RequestRows[] = {
    {CTL_CONNECT, true, connect},
    {CTL_STATUS, true, status},
    {CTL_LEVEL_SUBSCRIBE, true, levelSubscribe},
    {CTL_IDENTIFY, true, identify},
    {CTL_COLOR, false, colour},
    {CTL_COPY, false, copy},
    {CTL_NAME, false, name},
    {CTL_RTA_SW, false, spectrumSwitch},
    {CTL_AUTO_MIX_GROUP, false, autoMixGroup},
    {CTL_BATCH, false, batch},
    {CTL_LINK, false, link},
    {CTL_DATA_UPDATE, false, dataUpdate},
    {CTL_FX_DATA, false, effectData},
    {CTL_USER_MODE, false, userMode},
    {CTL_MUTE, false, mute},
    {CTL_PFL, false, pfl},
    {CTL_FADER, false, fader},
    {CTL_FACTORY, false, factory},
    {CTL_EQ, false, eq},
    {CTL_GATE, false, gate},
    {CTL_COMP, false, comp},
    {CTL_GAIN, false, gain},
    {CTL_DELAY, false, delay},
    {CTL_PHASE, false, phase},
    {CTL_PAN, false, pan},
    {CTL_BALANCE, false, balance},
    {CTL_48V, false, phantomPower},
    {CTL_SEND_TO_CH, false, sendToChannel},
    {CTL_SEND_SW, false, sendSwitch},
    {CTL_MF, false, feedbackSuppression},
    {CTL_INPUT_SOURCE, false, inputSource},
    {CTL_FOOT_SW, false, footSwitch},
    {CTL_MP3_CONFIG, false, playerConfig},
    {CTL_PLAYER_CMD, false, playerCommand},
};

} // namespace

// Payload: a lead byte, the request code and the body. Only a query returns data; every other
// request returns an empty array, which takeRequestFrame answers with a bare reply under the
// request's serial.
QByteArray CMsgHandle::PCDataHandle(const SendType& origin, const QByteArray& payload)
{
    if (payload.size() < 2)
        return QByteArray();
    // The lead byte is only logged; byte 1 picks the request.
    const int kind = comCon::dataToControl(static_cast<unsigned char>(payload.at(1)));
    const QByteArray body = payload.mid(2);
    qCDebug(lcHub) << ">>>>CMsgHandle::PcDataHandle:" << origin.name << kind << quint8(payload.at(0))
                       << body.left(100).toHex(' ');
    // A held request has been answered already, so it returns nothing; applyHeldRequests decodes
    // it later.
    if (heldForRegistration(origin, CONTROL(kind), body, payload))
        return QByteArray();
    // The current channel is read once here, so each decoder sees the same value.
    const Request request(*this, origin, CONTROL(kind), body, comCon::getCurrentCH());
    if (kind == CTL_QUERY)
        return query(request);
    // A connect, not a disconnect: what the peer sends next waits for the
    // window to register it.
    if (kind == CTL_CONNECT && !body.isEmpty() && body.at(0) != 0)
        awaitRegistration(origin);
    // The first row of the kind decodes the request; a code with no row returns empty without a
    // log line.
    for (const RequestRow& row : RequestRows) {
        if (row.kind != kind)
            continue;
        if (!row.anyPeer && !comCon::connectObjList().contains(origin)) {
            qCDebug(lcHub) << "CMsgHandle::PcDataHandle: request" << kind << "of a peer not connected:"
                               << origin.name << origin.ip << origin.port;
            return QByteArray();
        }
        // For a connect, awaitRegistration above has already opened the wait, so the window's
        // answer finds it; a disconnect opens none but is still handed to the window.
        row.decode(request);
        return QByteArray();
    }
    return QByteArray();
}
