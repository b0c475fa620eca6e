/*
 * Builds the byte records that carry the parameter image to the DSP and to peers. Small readers
 * pull bytes from a channel's record, its EQ, compressor and gate blocks, and the routing grid,
 * and the builders wrap them with DataToPack behind the record mark. Type predicates decide which
 * families a channel type takes part in. Row helpers map a channel to its row in the output or
 * input view of the grid, and the cell readers take the low byte of each stored cell. Every read
 * goes to the image as it is at the time of the call, so callers build records after changing the
 * image.
 */
#include "core/comcon_records.h"

#include "core/comcon_codes.h"
#include "core/comcon_frames.h"
#include "core/comcon_state.h"
#include "core/control_fields.h"
#include "core/core_log.h"
#include "core/image_field.h"
#include "core/record_subcodes.h"

#include <QDebug>
#include <QtGlobal>

namespace comCon {
namespace {

// First row of each block of the routing grid.
constexpr int GRID_OUT_INPUTS = 0;
// The gaps between first rows are the block sizes: 16 local inputs at rows 0 to 15, 12 AUX buses
// from 16, main left and right at 28 and 29, then 16 and 8 rows for each expansion. The input view
// starts at 78 and ends at 125.
constexpr int GRID_OUT_AUX = 16;
constexpr int GRID_OUT_MAIN = 28;
constexpr int GRID_OUT_EXA_INPUTS = 30;
constexpr int GRID_OUT_EXA_AUX = 46;
constexpr int GRID_OUT_EXB_INPUTS = 54;
constexpr int GRID_OUT_EXB_AUX = 70;
constexpr int GRID_IN_INPUTS = 78;
constexpr int GRID_IN_EXA_INPUTS = 94;
constexpr int GRID_IN_EXB_INPUTS = 110;
constexpr int GRID_ROWS = 126;
// Ties the row constants to the stored grid, so a change in the grid's size stops the build
// instead of letting the row helpers run past it.
static_assert(sizeof(StrGlobal::danteGrid) == sizeof(qint32) * GRID_ROWS * GRID_CHANNELS, "routing grid");

} // namespace

// char(value) keeps only the low 8 bits, so 0x1F5 becomes F5.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray array;
    array.reserve(int(values.size()));
    for (int value : values)
        array.append(char(value));
    return array;
}

bool typeIn(unsigned char type, std::initializer_list<int> types)
{
    for (int t : types) {
        if (type == t)
            return true;
    }
    return false;
}

bool isInputLike(unsigned char type)
{
    return typeIn(type, {CHANNEL_INPUT, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT});
}

bool isAuxLike(unsigned char type)
{
    return typeIn(type, {CHANNEL_AUX, CHANNEL_SLAVE_A_AUX, CHANNEL_SLAVE_B_AUX});
}

bool isInputSide(unsigned char type)
{
    return isInputLike(type) || typeIn(type, {CHANNEL_DIGIT, CHANNEL_STEREO, CHANNEL_FX});
}

bool isBus(unsigned char type) { return isAuxLike(type) || type == CHANNEL_MAIN; }

bool hasPreamp(unsigned char type) { return isInputLike(type) || type == CHANNEL_STEREO; }

// Relies on the numeric order of the channel type constants: every type up to CHANNEL_MAIN, plus
// the block from the A expansion inputs to the B expansion AUX buses.
bool isPlainType(unsigned char type)
{
    return type <= CHANNEL_MAIN || (type >= CHANNEL_SLAVE_A_INPUT && type <= CHANNEL_SLAVE_B_AUX);
}

int dspCode(int ctl) { return DspCtlToData(ctl); }

// Takes one byte per record, so 3 channels from index 4 at offset 10 give byte 10 of records 4, 5
// and 6. The asserts are checked only in debug builds.
QByteArray recordColumn(int firstIndex, int count, int offset)
{
    Q_ASSERT(firstIndex >= 0 && firstIndex + count <= CHANNELS_IN_USE);
    Q_ASSERT(offset >= 0 && offset < RECORD_SIZE);
    QByteArray values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(char(recordBytes(firstIndex + i)[offset]));
    return values;
}

int loggedChannelIndex(unionCH ch, const char* builder)
{
    const int index = checkedChannelIndex(ch);
    if (index < 0)
        qCDebug(lcCore) << builder << "no record for channel" << int(ch.type) << int(ch.num);
    return index;
}

QByteArray recordSpan(int index, int offset, int count)
{
    Q_ASSERT(index >= 0 && index < CHANNELS_IN_USE);
    Q_ASSERT(offset >= 0 && count >= 0 && offset + count <= RECORD_SIZE);
    return QByteArray(reinterpret_cast<const char*>(recordBytes(index) + offset), count);
}

QByteArray recordByte(int index, int offset) { return recordSpan(index, offset, 1); }

// MsgDataToChData turns the range's type and first number into a ChannelIndex. The column then
// runs count() records on from there, which is how a range past the type's end reaches the records
// that follow.
QByteArray rangeColumn(ChannelRange range, int offset)
{
    return recordColumn(MsgDataToChData(range.type, range.first), range.count(), offset);
}

QByteArray rangeRecord(int code, ChannelRange range, QByteArray values, int dir)
{
    return DataToPack(range.type, range.first, range.last, dir, code, values);
}

QByteArray channelRecord(int code, unionCH ch, QByteArray values, int dir)
{
    return rangeRecord(code, ChannelRange::single(ch), values, dir);
}

QByteArray columnRecord(int code, ChannelRange range, int offset, int dir)
{
    return rangeRecord(code, range, rangeColumn(range, offset), dir);
}

// Five header bytes come before the values, so the body for inputs 0 to 15 into one AUX bus is 5 +
// 16 = 21 bytes.
QByteArray sendBody(ChannelRange range, unionCH other, const QByteArray& values)
{
    QByteArray body;
    body.reserve(5 + values.size());
    body.append(char(range.type));
    body.append(char(range.first));
    body.append(char(range.last));
    body.append(char(other.type));
    body.append(char(other.num));
    body.append(values);
    return body;
}

QByteArray sendRecord(int code, ChannelRange range, unionCH other, const QByteArray& values, int dir)
{
    QByteArray body = sendBody(range, other, values);
    return DataToPack(code, dir, body);
}

// Looks up the send-level field of the bus type. For bus n it steps n times the field width from
// the field's offset.
int sendLevelOffset(unionCH bus)
{
    const ControlField* field = sendLevelField(bus.type);
    if (!field)
        return -1;
    // A family of one bus (the main bus) has no number to pick by.
    const int element = field->elements > 1 ? bus.num : 0;
    return field->offset + element * field->width;
}

// Builds count single-channel send records, bus n taking byte offset + n of the channel's record.
// The sends into one bus type must therefore lie side by side in the record.
QByteArray sendsPerBus(int code, unionCH ch, int index, unsigned char busType, int count, int offset, int dir)
{
    QByteArray records;
    for (int bus = 0; bus < count; ++bus)
        records += sendRecord(code, ChannelRange::single(ch), unionCH(busType, bus), recordByte(index, offset + bus),
                              dir);
    return records;
}

// The code byte is the DSP code of CTL_DATA_UPDATE. The records follow as built, with their marks.
QByteArray dataUpdateRecord(int family, const QByteArray& records)
{
    QByteArray update;
    update.reserve(2 + records.size());
    update.append(char(dspCode(CTL_DATA_UPDATE)));
    update.append(char(family));
    update.append(records);
    return update;
}

// Only the low 16 bits go out: 1000 Hz gives 03 E8, and bits above 16 are dropped.
QByteArray freq16(qint32 hz)
{
    const quint32 value = quint32(hz);
    QByteArray bytes;
    bytes.append(char((value >> 8) & 0xFF));
    bytes.append(char(value & 0xFF));
    return bytes;
}

CutFrequency cutFrequency(const StrPEQ& eq, bool high)
{
    return high ? CutFrequency{SUB_HIGH_CUT_FREQ, freq16(eq.hpfFreq)} : CutFrequency{SUB_LOW_CUT_FREQ, freq16(eq.lpfFreq)};
}

int eqBandCount(unsigned char type)
{
    switch (type) {
    case CHANNEL_MAIN:
        return 31;
    case CHANNEL_AUX:
    case CHANNEL_SLAVE_A_AUX:
    case CHANNEL_SLAVE_B_AUX:
        return 15;
    default:
        return 5;
    }
}

QByteArray eqBand(const StrCH& record, int band, unsigned char shape)
{
    Q_ASSERT(band >= 0 && band < EQ_BANDS);
    QByteArray bytes;
    bytes.append(char(shape));
    bytes.append(char(record.eq.gain[band]));
    bytes.append(char(record.eq.q[band]));
    bytes.append(freq16(record.eq.freq[band]));
    return bytes;
}

// The header is 7 bytes (switch, two types, two 2-byte frequencies) and each band adds 5, so 5
// bands make 32 bytes and 31 bands make 162.
QByteArray eqBlock(const StrCH& record, int bands, bool recordShapes)
{
    const StrPEQ& eq = record.eq;
    QByteArray bytes;
    bytes.append(char(eq.sw));
    bytes.append(char(eq.hpfType));
    bytes.append(char(eq.lpfType));
    bytes.append(freq16(eq.hpfFreq));
    bytes.append(freq16(eq.lpfFreq));
    for (int band = 0; band < bands; ++band)
        bytes.append(eqBand(record, band, recordShapes ? eq.shape[band] : 0));
    return bytes;
}

// Reads bytes 10 to 13 of the record as stored and swaps each pair. Two 16-bit values stored low
// byte first thus go out high byte first. This depends on the delays sitting at those bytes of
// StrCH.
QByteArray busDelays(const StrCH& record)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    const char delays[] = {char(bytes[11]), char(bytes[10]), char(bytes[13]), char(bytes[12])};
    return QByteArray(delays, sizeof delays);
}

QByteArray compBlock(const StrCH& record)
{
    const StrCOMP& comp = record.comp;
    const unsigned char bytes[] = {comp.sw, comp.threshold, comp.ratio, comp.attack, comp.release,
                                   comp.gain, comp.knee, comp.sideChain.type, comp.sideChain.num};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

QByteArray gateBlock(const StrCH& record)
{
    const StrGATE& gate = record.gate;
    const unsigned char bytes[] = {gate.sw, gate.threshold, gate.attack, gate.hold, gate.release};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

QByteArray storedBytes(const void* field, int size)
{
    return QByteArray(static_cast<const char*>(field), size);
}

// A slot with type 0 goes out as two zeros whatever number it holds.
QByteArray channelPairs(const unionCH* pairs, int count)
{
    QByteArray values;
    for (int i = 0; i < count; ++i) {
        const bool empty = pairs[i].type == 0;
        values.append(char(empty ? 0 : pairs[i].type));
        values.append(char(empty ? 0 : pairs[i].num));
    }
    return values;
}

// Both the channel and its source must be local inputs. A source on an expansion gives -1, as does
// a channel number beyond the local inputs.
int localInputSource(unionCH input)
{
    if (input.type != CHANNEL_INPUT || input.num >= channelCount(CHANNEL_INPUT))
        return -1;
    const unionCH source = record(input.num).inputSource;
    if (source.type != CHANNEL_INPUT)
        return -1;
    return checkedChannelIndex(source);
}

// checkedChannelIndex first rejects numbers that have no record, so ch.num stays inside its block.
// Main left is row 28 and main right is row 29.
int gridOutputRow(unionCH ch)
{
    if (checkedChannelIndex(ch) < 0)
        return -1;
    switch (ch.type) {
    case CHANNEL_INPUT: return GRID_OUT_INPUTS + ch.num;
    case CHANNEL_AUX: return GRID_OUT_AUX + ch.num;
    case CHANNEL_MAIN: return GRID_OUT_MAIN + ch.num;
    case CHANNEL_SLAVE_A_INPUT: return GRID_OUT_EXA_INPUTS + ch.num;
    case CHANNEL_SLAVE_A_AUX: return GRID_OUT_EXA_AUX + ch.num;
    case CHANNEL_SLAVE_B_INPUT: return GRID_OUT_EXB_INPUTS + ch.num;
    case CHANNEL_SLAVE_B_AUX: return GRID_OUT_EXB_AUX + ch.num;
    default: return -1;
    }
}

int gridInputRow(unionCH input)
{
    if (checkedChannelIndex(input) < 0)
        return -1;
    switch (input.type) {
    case CHANNEL_INPUT: return GRID_IN_INPUTS + input.num;
    case CHANNEL_SLAVE_A_INPUT: return GRID_IN_EXA_INPUTS + input.num;
    case CHANNEL_SLAVE_B_INPUT: return GRID_IN_EXB_INPUTS + input.num;
    default: return -1;
    }
}

// Cells are stored as 32-bit values and read through loadField; only the low byte goes into a
// record.
unsigned char gridCell(int row, int gridChannel)
{
    Q_ASSERT(row >= 0 && row < GRID_ROWS && gridChannel >= 0 && gridChannel < GRID_CHANNELS);
    return static_cast<unsigned char>(loadField(&global().danteGrid[row][gridChannel]) & 0xFF);
}

QByteArray gridRowValues(int row)
{
    QByteArray values;
    for (int k = 0; k < GRID_CHANNELS; ++k)
        values.append(char(gridCell(row, k)));
    return values;
}

// Walks the rows one by one, so a group's rows must be consecutive. For main left and right it
// reads rows 28 and 29 at the given grid channel.
QByteArray gridColumnValues(int firstRow, int rows, int gridChannel)
{
    QByteArray values;
    for (int row = firstRow; row < firstRow + rows; ++row)
        values.append(char(gridCell(row, gridChannel)));
    return values;
}

} // namespace comCon
