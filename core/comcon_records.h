#pragma once

// Building blocks of the parameter records that carry the image to the DSP
// and to peers. Every record is F0 F1 F2, an optional direction byte (written
// when dir is not -1), a one-byte code and a body:
//
//   range body  type first last, then one value (or one fixed group of
//               values) per channel from first to last
//   send body   type first last, other-end type and number, then one value
//               per channel of the range (two, left and right, when the other
//               end is the main bus)
//
// A data update bundles a run of records behind F0 and a family byte. Values
// are always read from the image at the time of the call.

#include "core/channel_layout.h"
#include "core/comcon_image.h"

#include <QByteArray>

#include <initializer_list>

namespace comCon {

// A run of channels of one type, numbers first..last inclusive.
struct ChannelRange {
    unsigned char type;
    unsigned char first;
    unsigned char last;

    constexpr int count() const { return last - first + 1; }
    // The range of one channel: type, number, number.
    static constexpr ChannelRange single(unionCH ch) { return ChannelRange{ch.type, ch.num, ch.num}; }
    // Every channel record of a type, as the channel layout counts them.
    static constexpr ChannelRange whole(unsigned char type)
    {
        const int count = layoutOf(type).count;
        return ChannelRange{type, 0, static_cast<unsigned char>(count > 0 ? count - 1 : 0)};
    }
};

constexpr ChannelRange RANGE_INPUTS = ChannelRange::whole(CHANNEL_INPUT);
constexpr ChannelRange RANGE_DIGITAL = ChannelRange::whole(CHANNEL_DIGIT);
constexpr ChannelRange RANGE_STEREO = ChannelRange::whole(CHANNEL_STEREO);
constexpr ChannelRange RANGE_FX_RETURNS = ChannelRange::whole(CHANNEL_FX);
constexpr ChannelRange RANGE_AUX = ChannelRange::whole(CHANNEL_AUX);
constexpr ChannelRange RANGE_MAIN = ChannelRange::whole(CHANNEL_MAIN);
constexpr ChannelRange RANGE_MATRICES = ChannelRange::whole(CHANNEL_MATRIX);
constexpr ChannelRange RANGE_DCAS = ChannelRange::whole(CHANNEL_DCA);
constexpr ChannelRange RANGE_SIGNAL_GEN{CHANNEL_SIGNAL_GEN, 0, 0};
constexpr ChannelRange RANGE_EXA_INPUTS = ChannelRange::whole(CHANNEL_SLAVE_A_INPUT);
constexpr ChannelRange RANGE_EXA_AUX = ChannelRange::whole(CHANNEL_SLAVE_A_AUX);
constexpr ChannelRange RANGE_EXB_INPUTS = ChannelRange::whole(CHANNEL_SLAVE_B_INPUT);
constexpr ChannelRange RANGE_EXB_AUX = ChannelRange::whole(CHANNEL_SLAVE_B_AUX);
constexpr ChannelRange RANGE_GRID{CHANNEL_DANTE, 0, 31};
// Main left and right as sources of the routing grid: a row for each side.
constexpr ChannelRange RANGE_MAIN_SIDES{CHANNEL_MAIN, 0, 1};

// The auto-mixer slots of a group that peers are sent.
constexpr int AUTO_MIX_SLOTS_SENT = 8;

// The bytes of a list of values, each kept to its low 8 bits.
QByteArray bytes(std::initializer_list<int> values);

// Whether type is one of types.
bool typeIn(unsigned char type, std::initializer_list<int> types);
// Local and expansion inputs.
bool isInputLike(unsigned char type);
// Local and expansion AUX buses.
bool isAuxLike(unsigned char type);
// The input side: local and expansion inputs, the digital input, the stereo
// inputs and the effect returns. These channels send into the AUX buses and
// carry the 5-band EQ.
bool isInputSide(unsigned char type);
// Buses with two delays and a bus EQ: the AUX buses (local and expansion) and
// the main bus.
bool isBus(unsigned char type);
// Channels with a preamp and a gate: local and expansion inputs and the stereo
// inputs.
bool hasPreamp(unsigned char type);
// Types of the channel strips: the single-parameter records apply to them.
bool isPlainType(unsigned char type);

// Family byte of a data update that mixes several kinds of records.
constexpr int MIXED_FAMILIES = 0x00;

// Codes of the DSP records that no message kind maps to.
constexpr int SOUND_CARD = 0xF1;
constexpr int SIGNAL_GEN = 0xF5;
constexpr int AUTO_MIX = 0xF6;

// DSP code of a message kind (the DSP wire-code map; every kind used by the
// record builders has one).
int dspCode(int ctl);

// Byte `offset` of the records of count consecutive ChannelIndex values from
// firstIndex. The run must lie inside the records in use.
QByteArray recordColumn(int firstIndex, int count, int offset);
// checkedChannelIndex for a channel a builder was asked about: -1, with a
// debug line naming the builder, when the channel has no record.
int loggedChannelIndex(unionCH ch, const char* builder);

// count bytes of the record of ChannelIndex index from offset.
QByteArray recordSpan(int index, int offset, int count);
QByteArray recordByte(int index, int offset);
// Byte `offset` of the records of every channel of the range, in order. A
// range may run past its type's last channel into the records that follow in
// ChannelIndex order: some DSP tables are laid out that way.
QByteArray rangeColumn(ChannelRange range, int offset);

// F0 F1 F2 [dir] code, type first last, values.
QByteArray rangeRecord(int code, ChannelRange range, QByteArray values, int dir = -1);
// The range record of one channel: type number number, values.
QByteArray channelRecord(int code, unionCH ch, QByteArray values, int dir = -1);
// F0 F1 F2 [dir] code, then byte `offset` of every record of the range.
QByteArray columnRecord(int code, ChannelRange range, int offset, int dir = -1);

// A send body without record mark: type first last, other end, values.
QByteArray sendBody(ChannelRange range, unionCH other, const QByteArray& values);
// F0 F1 F2 [dir] code and one send body.
QByteArray sendRecord(int code, ChannelRange range, unionCH other, const QByteArray& values, int dir = -1);

// Record byte of a channel's send level into a bus: effect return, AUX bus,
// matrix, the main bus (its left side; the right side follows), DCA
// membership, expansion AUX bus; -1 for a bus type without sends. The bus
// number is not checked.
int sendLevelOffset(unionCH bus);

// One send record per bus, from channel ch (record index) into each of count
// buses of busType: ch's record byte offset + bus number.
QByteArray sendsPerBus(int code, unionCH ch, int index, unsigned char busType, int count, int offset, int dir = -1);

// F0, family byte, then the records.
QByteArray dataUpdateRecord(int family, const QByteArray& records);

// Two bytes of a 32-bit frequency, high then low.
QByteArray freq16(qint32 hz);

// EQ bands a channel type carries: 31 main bus, 15 AUX buses (local and
// expansion), 5 every other type.
int eqBandCount(unsigned char type);
// One EQ band: shape, gain, Q, frequency (two bytes).
QByteArray eqBand(const StrCH& record, int band, unsigned char shape);
// The EQ block of a channel without its header: switch, high-pass type,
// low-pass type, high-pass and low-pass frequency, then `bands` bands. The
// band shapes come from the record when recordShapes is set, else they are 0.
QByteArray eqBlock(const StrCH& record, int bands, bool recordShapes);
// The two delays of a bus (left, right), each as 16 bits, high byte first.
QByteArray busDelays(const StrCH& record);
// Compressor block: switch, threshold, ratio, attack, release, make-up gain,
// knee, side-chain source type and number.
QByteArray compBlock(const StrCH& record);
// Gate block: switch, threshold, attack, hold, release.
QByteArray gateBlock(const StrCH& record);

// size bytes of an image field as stored (the raw bytes of a table of pairs
// or levels).
QByteArray storedBytes(const void* field, int size);

// Channel pairs as stored (type, number); an empty slot (type 0) goes out as
// 00 00.
QByteArray channelPairs(const unionCH* pairs, int count);

// The ChannelIndex (0..15) of the input whose preamp an input channel uses
// (record bytes 430-431), or -1 when the channel is no local input or its
// source names no local input.
int localInputSource(unionCH input);

// Audio-network routing grid: 126 rows of 32 cells. The output view has one
// row per console channel feeding the grid, the input view one row per input
// the grid feeds.
constexpr int GRID_CHANNELS = 32;
// Row of a channel in the output view (local and expansion inputs and AUX
// buses, main left and right), or -1.
int gridOutputRow(unionCH ch);
// Row of an input in the input view (local and expansion inputs), or -1.
int gridInputRow(unionCH input);
// Low byte of a grid cell; the row and grid channel must be in range.
unsigned char gridCell(int row, int gridChannel);
// The 32 cells of one row.
QByteArray gridRowValues(int row);
// One cell of each of `rows` rows from firstRow: a column of the grid.
QByteArray gridColumnValues(int firstRow, int rows, int gridChannel);

} // namespace comCon
