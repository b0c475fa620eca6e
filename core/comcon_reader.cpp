// Applying received parameter records to the image. Each handler checks the
// whole record first (header, every number, body length) and writes only
// when all of it is good, so a bad record leaves no trace.

#include "core/comcon_reader.h"

#include "core/comcon_codes.h"
#include "core/comcon_names.h"
#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "core/core_log.h"
#include "core/image_field.h"

#include <QTextCodec>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace comCon {
namespace {

const QByteArray kMark("\xF0\xF1\xF2", 3);

constexpr int MAIN_SIDE_VALUES = 2;          // left and right: two values per main send, two grid rows
constexpr int AUTO_MIX_SLOTS = 16;
constexpr int EFFECT_BLOCK_BYTES = 47;  // last preset, five modes, 41 parameter bytes
constexpr int PLAYER_CONFIG_BYTES = 49;
constexpr int PLAYER_CHANNELS = 8;

// The body of one record, read in place (never copied) and never left.
class Body {
public:
    Body(const char* data, int size) : m_data(data), m_size(size) {}
    int size() const { return m_size; }
    unsigned char operator[](int i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return static_cast<unsigned char>(m_data[i]);
    }
    unionCH channelAt(int i) const { return unionCH((*this)[i], (*this)[i + 1]); }
    const char* data() const { return m_data; }

private:
    const char* m_data;
    int m_size;
};

// Why a record is skipped, in one debug line.
bool reject(const char* code, const char* why)
{
    qCDebug(lcCore) << "comCon::DataItemInit: record" << code << "skipped:" << why;
    return false;
}

// The body holds at least `needed` bytes.
bool holds(const Body& body, int needed, const char* code)
{
    return body.size() >= needed || reject(code, "body too short");
}

// A channel address inside a body: a channel with a record, or (0, 0) where
// the field may name no channel.
bool channelOrNone(unionCH ch)
{
    return ch.isNone() || checkedChannelIndex(ch) >= 0;
}

// A checked range of a record and where its channels' records lie: each
// channel's index is found once per record, not once per value.
struct Channels : ChannelRange {
    Channels() : ChannelRange{CHANNEL_NONE, 0, 0} {}

    int firstIndex = -1;
    int step = 1;   // 0 where every number names one record (the main bus)

    int index(int position) const { return firstIndex + step * position; }
};

// The range of the first three body bytes: a type with records and first <=
// last < the type's count.
bool readRange(const Body& body, Channels& range, const char* code)
{
    if (body.size() < 3)
        return reject(code, "no channel range");
    static_cast<ChannelRange&>(range) = ChannelRange{body[0], body[1], body[2]};
    if (range.first > range.last)
        return reject(code, "last channel below first");
    const int lastIndex = checkedChannelIndex(range.type, range.last);
    if (lastIndex < 0)
        return reject(code, "channel type or number out of range");
    // Numbers of one type lie side by side in the image (the main bus's two
    // numbers on one record), so one step walks the whole range.
    range.firstIndex = MsgDataToChData(range.type, range.first);
    range.step = range.count() > 1 ? (lastIndex - range.firstIndex) / (range.count() - 1) : 0;
    return true;
}

// A range followed by `width` bytes per channel from body byte `from`.
bool readRangeWithValues(const Body& body, Channels& range, int from, int width, const char* code)
{
    return readRange(body, range, code) && holds(body, from + width * range.count(), code);
}

int indexIn(const Channels& range, int position) { return range.index(position); }

// Writes the summary of an applied record into `out`: its kind and range
// (type, first, last), then `extra` more body bytes after the range. Returns
// its size.
int summarise(char* out, int kind, const Body& body, int extra = 0)
{
    out[0] = char(kind);
    std::memcpy(out + 1, body.data(), size_t(3 + extra));
    return 1 + 3 + extra;
}

// --- One byte per channel ----------------------------------------------------

bool applyColumn(const Body& body, int offset, const char* code)
{
    Channels range;
    if (!readRangeWithValues(body, range, 3, 1, code))
        return false;
    for (int i = 0; i < range.count(); ++i)
        recordBytes(indexIn(range, i))[offset] = body[3 + i];
    return true;
}

bool applyColours(const Body& body)
{
    Channels range;
    if (!readRangeWithValues(body, range, 3, 1, "FE"))
        return false;
    for (int i = 0; i < range.count(); ++i)
        setChannelColour(indexIn(range, i), body[3 + i]);
    return true;
}

bool applyPans(const Body& body)
{
    Channels range;
    if (!readRangeWithValues(body, range, 5, 1, "20"))
        return false;
    if (body[3] != CHANNEL_MAIN)
        return reject("20", "pan toward no main bus");
    for (int i = 0; i < range.count(); ++i)
        record(indexIn(range, i)).pan = body[5 + i];
    return true;
}

// --- Fixed groups per channel ------------------------------------------------

bool applyGates(const Body& body)
{
    Channels range;
    if (!readRangeWithValues(body, range, 3, 5, "06"))
        return false;
    for (int i = 0; i < range.count(); ++i) {
        const int at = 3 + 5 * i;
        StrGATE& gate = record(indexIn(range, i)).gate;
        gate.sw = body[at];
        gate.threshold = body[at + 1];
        gate.attack = body[at + 2];
        gate.hold = body[at + 3];
        gate.release = body[at + 4];
    }
    return true;
}

bool applyCompressors(const Body& body)
{
    Channels range;
    if (!readRangeWithValues(body, range, 3, 9, "05"))
        return false;
    for (int i = 0; i < range.count(); ++i) {
        if (!channelOrNone(body.channelAt(3 + 9 * i + 7)))
            return reject("05", "side-chain source is no channel");
    }
    for (int i = 0; i < range.count(); ++i) {
        const int at = 3 + 9 * i;
        StrCOMP& comp = record(indexIn(range, i)).comp;
        comp.sw = body[at];
        comp.threshold = body[at + 1];
        comp.ratio = body[at + 2];
        comp.attack = body[at + 3];
        comp.release = body[at + 4];
        comp.gain = body[at + 5];
        comp.knee = body[at + 6];
        comp.sideChain = body.channelAt(at + 7);
    }
    return true;
}

bool applyDelays(const Body& body)
{
    Channels range;
    if (!readRangeWithValues(body, range, 3, 4, "07"))
        return false;
    for (int i = 0; i < range.count(); ++i) {
        const int at = 3 + 4 * i;
        StrCH& rec = record(indexIn(range, i));
        rec.delayL = quint16(body[at] << 8 | body[at + 1]);
        rec.delayR = quint16(body[at + 2] << 8 | body[at + 3]);
    }
    return true;
}

// t first last B, then per channel: switch, high-pass type, low-pass type,
// high-pass and low-pass frequency (two bytes each), then B bands of shape,
// gain, Q and frequency (two bytes).
bool applyEqs(const Body& body)
{
    Channels range;
    if (!readRange(body, range, "04") || !holds(body, 4, "04"))
        return false;
    const int bands = body[3];
    if (bands > EQ_BANDS)
        return reject("04", "more bands than an EQ has");
    const int width = 7 + 5 * bands;
    if (!holds(body, 4 + width * range.count(), "04"))
        return false;
    for (int i = 0; i < range.count(); ++i) {
        const int at = 4 + width * i;
        StrPEQ& eq = record(indexIn(range, i)).eq;
        eq.sw = body[at];
        eq.hpfType = body[at + 1];
        eq.lpfType = body[at + 2];
        eq.hpfFreq = body[at + 3] << 8 | body[at + 4];
        eq.lpfFreq = body[at + 5] << 8 | body[at + 6];
        for (int band = 0; band < bands; ++band) {
            const int b = at + 7 + 5 * band;
            eq.shape[band] = body[b];
            eq.gain[band] = body[b + 1];
            eq.q[band] = body[b + 2];
            eq.freq[band] = body[b + 3] << 8 | body[b + 4];
        }
    }
    return true;
}

// Per effect return: last preset, the five current modes, the parameter
// bytes of the five blocks.
bool applyEffects(const Body& body)
{
    Channels range;
    if (!readRangeWithValues(body, range, 3, EFFECT_BLOCK_BYTES, "BF"))
        return false;
    if (range.type != CHANNEL_FX)
        return reject("BF", "effect data for a channel without effects");
    for (int i = 0; i < range.count(); ++i) {
        const char* block = body.data() + 3 + EFFECT_BLOCK_BYTES * i;
        const int index = indexIn(range, i);
        const int firstMode = fxModeIndex(index - MsgDataToChData(CHANNEL_FX, 0), 0);
        std::copy(block + 1, block + 1 + EFFECT_BLOCK_COUNT, CurrentMode + firstMode);
        unsigned char* effect = recordBytes(index) + offsetof(StrCH, eff);
        effect[0] = static_cast<unsigned char>(block[0]);
        std::copy(block + 1 + EFFECT_BLOCK_COUNT, block + EFFECT_BLOCK_BYTES, effect + 1);
    }
    return true;
}
static_assert(sizeof(StrEFF) == EFFECT_BLOCK_BYTES - EFFECT_BLOCK_COUNT, "effect block: last preset and parameters");
static_assert(sizeof(CurrentMode) >= std::size_t(fxModeIndex(2, 0)), "a mode per block of both effect returns");

// Input sources: one (type, number) pair per channel; only a local input is
// a source, any other pair leaves that channel's source as it was.
bool applyInputSources(const Body& body)
{
    Channels range;
    if (!readRangeWithValues(body, range, 3, 2, "A7"))
        return false;
    for (int i = 0; i < range.count(); ++i) {
        const unionCH source = body.channelAt(3 + 2 * i);
        if (source.type != CHANNEL_INPUT || source.num >= channelCount(CHANNEL_INPUT)) {
            qCDebug(lcCore) << "comCon::DataItemInit: input source" << int(source.type) << int(source.num) << "ignored";
            continue;
        }
        record(indexIn(range, i)).inputSource = source;
    }
    return true;
}

// --- Sends -------------------------------------------------------------------

// Record byte of a send level of a source type into a bus, or -1 for a bus
// type without one. Matrices hold, in the AUX columns, whether they feed that
// AUX output.
static_assert(sizeof(StrCH::matrixSource) == RANGE_AUX.count(), "one output-source switch per AUX bus");
int sourceSendOffset(unsigned char sourceType, unionCH bus)
{
    if (sourceType == CHANNEL_MATRIX && bus.type == CHANNEL_AUX)
        return offsetof(StrCH, matrixSource) + bus.num;
    return sendLevelOffset(bus);
}

// Grid channels (B0 first..last) feeding input `bus` of type 1, 160 or 162.
bool applyGridToInput(const Body& body, unionCH input)
{
    const ChannelRange range{body[0], body[1], body[2]};
    if (range.type != CHANNEL_DANTE)
        return reject("21", "only grid channels feed an input");
    if (range.first > range.last || range.last >= GRID_CHANNELS)
        return reject("21", "grid channel out of range");
    const int row = gridInputRow(input);
    if (row < 0)
        return reject("21", "input out of range");
    if (!holds(body, 5 + range.count(), "21"))
        return false;
    for (int i = 0; i < range.count(); ++i)
        storeField(&global().danteGrid[row][range.first + i], body[5 + i]);
    return true;
}

// Console channels (t first..last) feeding grid channel `gridChannel`. The
// main bus has two rows, left (0) and right (1).
bool applyChannelsToGrid(const Body& body, int gridChannel)
{
    const ChannelRange range{body[0], body[1], body[2]};
    if (gridChannel >= GRID_CHANNELS)
        return reject("21", "grid channel out of range");
    if (range.first > range.last || gridOutputRow(unionCH(range.type, range.last)) < 0)
        return reject("21", "channel range does not feed the grid");
    if (!holds(body, 5 + range.count(), "21"))
        return false;
    // The rows of one type follow each other (main left, then right).
    const int firstRow = gridOutputRow(unionCH(range.type, range.first));
    for (int i = 0; i < range.count(); ++i)
        storeField(&global().danteGrid[firstRow + i][gridChannel], body[5 + i]);
    return true;
}

// t first last, bus type and number, values.
bool applySendLevels(const Body& body)
{
    if (!holds(body, 5, "21"))
        return false;
    const unionCH bus = body.channelAt(3);
    switch (bus.type) {
    case CHANNEL_INPUT:
    case CHANNEL_SLAVE_A_INPUT:
    case CHANNEL_SLAVE_B_INPUT:
        return applyGridToInput(body, bus);
    case CHANNEL_DANTE:
        return applyChannelsToGrid(body, bus.num);
    default:
        break;
    }
    if (sourceSendOffset(body[0], bus) < 0)
        return reject("21", "no sends into this bus type");
    if (checkedChannelIndex(bus) < 0)
        return reject("21", "bus number out of range");
    const int width = bus.type == CHANNEL_MAIN ? MAIN_SIDE_VALUES : 1;
    Channels range;
    if (!readRangeWithValues(body, range, 5, width, "21"))
        return false;
    const int offset = sourceSendOffset(range.type, bus);
    for (int i = 0; i < range.count(); ++i) {
        for (int side = 0; side < width; ++side)
            recordBytes(indexIn(range, i))[offset + side] = body[5 + width * i + side];
    }
    return true;
}

// t first last, bus type and number, one pre/post switch per channel.
bool applySendPoints(const Body& body)
{
    if (!holds(body, 5, "22"))
        return false;
    const unionCH bus = body.channelAt(3);
    int offset;
    switch (bus.type) {
    case CHANNEL_AUX: offset = offsetof(StrCH, auxPoint); break;
    case CHANNEL_SLAVE_A_AUX: offset = offsetof(StrCH, exaPoint); break;
    case CHANNEL_SLAVE_B_AUX: offset = offsetof(StrCH, exbPoint); break;
    default: return reject("22", "no send points into this bus type");
    }
    if (checkedChannelIndex(bus) < 0)
        return reject("22", "bus number out of range");
    Channels range;
    if (!readRangeWithValues(body, range, 5, 1, "22"))
        return false;
    for (int i = 0; i < range.count(); ++i)
        recordBytes(indexIn(range, i))[offset + bus.num] = body[5 + i];
    return true;
}

// --- Tables and global settings -----------------------------------------------

// t n, then the name in UTF-8 up to the first 00 byte; no name removes the
// channel's user name.
bool applyName(const Body& body)
{
    if (!holds(body, 2, "FD"))
        return false;
    const int index = checkedChannelIndex(body.channelAt(0));
    if (index < 0)
        return reject("FD", "channel out of range");
    QByteArray utf8(body.data() + 2, body.size() - 2);
    const int end = utf8.indexOf('\0');
    if (end >= 0)
        utf8.truncate(end);
    if (utf8.isEmpty()) {
        removeChannelName(index);
        return true;
    }
    QTextCodec::ConverterState state;
    const QString name = QTextCodec::codecForMib(106)->toUnicode(utf8.constData(), utf8.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return reject("FD", "name is no UTF-8");
    if (!isValidChannelName(name))
        return reject("FD", "name breaks the name rule");
    setChannelName(index, name);
    return true;
}

// Channel pairs of an auto-mix group: empty slots (type 0) or channels.
bool autoMixPairsValid(const Body& body, int from, int count)
{
    for (int i = 0; i < count; ++i) {
        const unionCH slot = body.channelAt(from + 2 * i);
        if (slot.type != CHANNEL_NONE && checkedChannelIndex(slot) < 0)
            return false;
    }
    return true;
}

// c, switch, X's further slot, c slots of X, Y's further slot, c slots of Y,
// X's gain, Y's gain.
bool applyAutoMix(const Body& body)
{
    if (!holds(body, 1, "A4"))
        return false;
    const int count = body[0];
    if (count > AUTO_MIX_SLOTS)
        return reject("A4", "more slots than a group has");
    if (!holds(body, 8 + 4 * count, "A4"))
        return false;
    const int extraX = 2;
    const int slotsX = extraX + 2;
    const int extraY = slotsX + 2 * count;
    const int slotsY = extraY + 2;
    const int gains = slotsY + 2 * count;
    if (!autoMixPairsValid(body, extraX, 1 + count) || !autoMixPairsValid(body, extraY, 1 + count))
        return reject("A4", "slot names no channel");
    StrGlobal& g = global();
    g.autoMixOn = body[1];
    g.autoMixExtraX = body.channelAt(extraX);
    g.autoMixExtraY = body.channelAt(extraY);
    for (int i = 0; i < count; ++i) {
        g.autoMixX[i] = body.channelAt(slotsX + 2 * i);
        g.autoMixY[i] = body.channelAt(slotsY + 2 * i);
    }
    g.autoMixGainX = body[gains];
    g.autoMixGainY = body[gains + 1];
    return true;
}

// g, k, then k members (type, number). Only inputs can be linked; members of
// other types are left out.
bool applyLink(const Body& body)
{
    if (!holds(body, 2, "F9"))
        return false;
    const int group = body[0];
    const int members = body[1];
    if (group >= LINK_GROUPS)
        return reject("F9", "link group out of range");
    if (!holds(body, 2 + 2 * members, "F9"))
        return false;
    for (int i = 0; i < members; ++i) {
        const unionCH member = body.channelAt(2 + 2 * i);
        if (isInputLike(member.type) && checkedChannelIndex(member) < 0)
            return reject("F9", "member out of range");
    }
    QList<unionCH> linked;
    for (int i = 0; i < members; ++i) {
        const unionCH member = body.channelAt(2 + 2 * i);
        if (!isInputLike(member.type))
            continue;
        linked.append(member);
        record(checkedChannelIndex(member)).linkGroup = static_cast<unsigned char>(group + 1);
    }
    setLinkGroup(group, linked);
    return true;
}

bool applyModes(const Body& body)
{
    if (!holds(body, 3, "F0"))
        return false;
    LoadMode = body[0];
    FootSW_Mode = body[1];
    FootSW_Mode2 = body[2];
    return true;
}

// Player master level, recorder sources, player destinations, recorder
// levels, player levels.
bool applyPlayerConfig(const Body& body)
{
    if (!holds(body, PLAYER_CONFIG_BYTES, "A5"))
        return false;
    StrTail& t = tail();
    t.playerMaster = body[0];
    for (int i = 0; i < PLAYER_CHANNELS; ++i) {
        t.recordRoute[i] = body.channelAt(1 + 2 * i);
        t.playRoute[i] = body.channelAt(17 + 2 * i);
        t.recordLevel[i] = body[33 + i];
        t.playLevel[i] = body[41 + i];
    }
    return true;
}
static_assert(sizeof(StrTail::recordRoute) == PLAYER_CHANNELS * sizeof(unionCH), "player channels");

bool apply(int ctl, const Body& body)
{
    switch (ctl) {
    case CTL_COLOR: return applyColours(body);
    case CTL_CONNECT: return applyModes(body);
    case CTL_NAME: return applyName(body);
    case CTL_AUTO_MIX_GROUP: return applyAutoMix(body);
    case CTL_LINK: return applyLink(body);
    case CTL_FX_DATA: return applyEffects(body);
    case CTL_MUTE: return applyColumn(body, offsetof(StrCH, mute), "02");
    case CTL_PFL: return applyColumn(body, offsetof(StrCH, pfl), "03");
    case CTL_FADER: return applyColumn(body, offsetof(StrCH, fader), "01");
    case CTL_EQ: return applyEqs(body);
    case CTL_GATE: return applyGates(body);
    case CTL_COMP: return applyCompressors(body);
    case CTL_GAIN: return applyColumn(body, offsetof(StrCH, gain), "09");
    case CTL_DELAY: return applyDelays(body);
    case CTL_PHASE: return applyColumn(body, offsetof(StrCH, phase), "08");
    case CTL_PAN: return applyPans(body);
    case CTL_BALANCE: return applyColumn(body, offsetof(StrCH, balance), "1F");
    case CTL_48V: return applyColumn(body, offsetof(StrCH, phantom), "0B");
    case CTL_SEND_TO_CH: return applySendLevels(body);
    case CTL_SEND_SW: return applySendPoints(body);
    case CTL_MF: return applyColumn(body, offsetof(StrCH, mf), "0A");
    case CTL_INPUT_SOURCE: return applyInputSources(body);
    case CTL_MP3_CONFIG: return applyPlayerConfig(body);
    default:
        // The version, the player status and anything unknown.
        return false;
    }
}

// The position of the first mark at or after `from` (at most the size), or -1.
int findMark(const QByteArray& bytes, int from)
{
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    for (const char* at = begin + from; end - at >= kMark.size();) {
        const char* lead = static_cast<const char*>(std::memchr(at, kMark.at(0), size_t(end - at - 2)));
        if (lead == nullptr)
            return -1;
        if (lead[1] == kMark.at(1) && lead[2] == kMark.at(2))
            return int(lead - begin);
        at = lead + 1;
    }
    return -1;
}

// The end of the record after the mark at `mark`: the position of the next
// mark, or -1 when the record runs to the end.
int recordEnd(const QByteArray& buffer, int mark) { return findMark(buffer, mark + kMark.size()); }

// Finds the record after the mark at `mark`: from its first byte to the next
// mark (or the end). Returns the position of that next mark, or -1.
int recordAfter(const QByteArray& buffer, int mark, QByteArray& record)
{
    const int start = mark + kMark.size();
    const int next = recordEnd(buffer, mark);
    record = buffer.mid(start, next < 0 ? -1 : next - start);
    return next;
}

// Drops the first n bytes of the buffer. A stream taken apart record by
// record loses its front once per record: moving the rest down each time
// would cost the stream's size per record. A buffer that is not shared just
// starts n bytes later in the block it owns (the block is freed whole when
// the array goes); Qt treats such an array like one made with fromRawData:
// it reads it in place and copies it into a block of its own before the
// first write that needs one. Shared, borrowed or static bytes, and a drop
// of everything, take the ordinary way.
void dropFront(QByteArray& buffer, int n)
{
    QByteArray::DataPtr& data = buffer.data_ptr();
    if (n <= 0 || n >= buffer.size() || data->ref.isShared() || !data->ref.isSharable() || !data->isMutable()
        || data->alloc < uint(n)) {
        buffer.remove(0, n);
        return;
    }
    data->offset += n;
    data->size -= n;
    data->alloc = data->alloc - uint(n);
}

// Applies one record (direction byte, code, body) read in place. The
// summary of an applied record goes to `summary` (room for
// RecordSummaries::MaxSize bytes); returns its size, 0 for none.
int applyRecord(const char* record, int size, char* summary)
{
    if (size < 2) {
        qCDebug(lcCore) << "comCon::DataItemInit: record without code skipped:"
                        << QByteArray::fromRawData(record, size).toHex(' ');
        return 0;
    }
    const int ctl = dataToControl(static_cast<unsigned char>(record[1]));
    // Formatting the whole record in hex costs more than applying it: only
    // when someone reads the line.
    qCDebug(lcCore) << "==================================comCon::DataItemInit" << ctl
                    << static_cast<unsigned char>(record[0]) << QByteArray::fromRawData(record, size).toHex(' ');
    const Body body(record + 2, size - 2);
    if (!apply(ctl, body))
        return 0;

    // Every record summed up here has been checked to start with a range.
    switch (ctl) {
    case CTL_FADER:
        return summarise(summary, CTL_FADER, body);
    case CTL_FX_DATA:
        return summarise(summary, CTL_FX_DATA, body);
    case CTL_EQ:
        return summarise(summary, CTL_FX_UPDATE, body);
    case CTL_SEND_TO_CH:
        // Checked to hold the bus type and number after the range.
        return summarise(summary, CTL_SEND_TO_CH, body, 2);
    default:
        return 0;
    }
}

} // namespace

RecordWalker::RecordWalker(const QByteArray& bytes) : m_bytes(bytes), m_mark(findMark(m_bytes, 0)) {}

bool RecordWalker::next(QByteArray& record)
{
    if (m_mark < 0)
        return false;
    m_mark = recordAfter(m_bytes, m_mark, record);
    return true;
}

bool RecordWalker::next(const char*& record, int& size)
{
    if (m_mark < 0)
        return false;
    const int start = m_mark + kMark.size();
    m_mark = recordEnd(m_bytes, m_mark);
    record = m_bytes.constData() + start;
    size = (m_mark < 0 ? m_bytes.size() : m_mark) - start;
    return true;
}

QByteArray PackToData(QByteArray& buffer)
{
    const int mark = findMark(buffer, 0);
    if (mark < 0)
        return QByteArray();
    QByteArray record;
    const int next = recordAfter(buffer, mark, record);
    dropFront(buffer, next < 0 ? mark + kMark.size() : next);
    return record;
}

QByteArray PackToData(QByteArray& buffer, int code)
{
    QByteArray head = kMark;
    head.append(char(0x01));
    head.append(char(code));
    const int mark = buffer.indexOf(head);
    if (mark < 0)
        return QByteArray();
    QByteArray record;
    const int next = recordAfter(buffer, mark, record);
    dropFront(buffer, next < 0 ? mark + kMark.size() : next);
    return record;
}

QByteArray RecordSummaries::at(int i) const
{
    const Summary& summary = m_summaries.at(size_t(i));
    return QByteArray(summary.bytes, summary.size);
}

QList<QByteArray> RecordSummaries::toList() const
{
    QList<QByteArray> list;
    list.reserve(size());
    for (const QByteArray& summary : *this)
        list.append(summary);
    return list;
}

void RecordSummaries::append(const char* bytes, int size)
{
    Q_ASSERT(size > 0 && size <= MaxSize);
    Summary summary;
    summary.size = static_cast<unsigned char>(size);
    std::memcpy(summary.bytes, bytes, size_t(size));
    m_summaries.push_back(summary);
}

QByteArray DataItemInit(QByteArray record, int mode)
{
    Q_UNUSED(mode);
    char summary[RecordSummaries::MaxSize];
    const int size = applyRecord(record.constData(), record.size(), summary);
    return size > 0 ? QByteArray(summary, size) : QByteArray();
}

namespace {

// Applies every record of the bytes in order; their summaries go to
// `summaries` unless it is null.
void applyRecords(const QByteArray& bytes, RecordSummaries* summaries)
{
    char summary[RecordSummaries::MaxSize];
    const char* record = nullptr;
    int size = 0;
    for (RecordWalker walker(bytes); walker.next(record, size);) {
        const int summarySize = applyRecord(record, size, summary);
        if (summarySize > 0 && summaries != nullptr)
            summaries->append(summary, summarySize);
    }
}

} // namespace

RecordSummaries DataPackHandle(QByteArray& buffer, int mode)
{
    Q_UNUSED(mode);
    RecordSummaries summaries;
    applyRecords(buffer, &summaries);
    buffer.clear();
    return summaries;
}

void AllDataUpdate(QByteArray dump, int mode)
{
    Q_UNUSED(mode);
    clearChannelNames();
    // A full load refreshes everything afterwards: no summaries.
    applyRecords(dump, nullptr);
}

} // namespace comCon
