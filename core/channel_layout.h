#pragma once

// The channel layout, stated once: every channel type, where its channels sit
// in the flat ChannelIndex order (parameter records, names, colours, meters),
// the keyword scene records give its run and the page that shows it.
// Addressing (MsgDataToChData and the rest), the record builders' ranges,
// storage's record runs and the main window's page choice all read it here;
// code that needs a flat position (the first DCA, the main bus) derives it
// from here rather than writing the number.

#include "core/comcon_types.h"

#include <array>
#include <iterator>

namespace comCon {

// The page that shows a channel of a type. The main window maps each kind to
// its page.
enum class PageKind : unsigned char { None, Input, Digital, Stereo, Fx, Aux, Main, Matrix, Dca, Player, System };

// How the number of an address picks its flat index.
enum class Numbering : unsigned char {
    PerNumber,   // first index + number
    LeftRight,   // numbers 0 and 1, the two sides of a bus, share the first index
    Fixed,       // every number names the first index
};

struct ChannelLayoutRow {
    ChannelType type;
    int firstIndex;         // flat index of number 0; -1 when the type has none
    int count;              // channels with a parameter record; 0 for a pseudo channel
    Numbering numbering;
    const char* recordRun;  // keyword of the type's run in scene records; null when none
    PageKind page;
    int pageNumber;         // the code comCon::newPage gives that page; -1 when none
};

// The types with parameter records come first, in ChannelIndex order, so that
// their runs tile 0 .. CHANNELS_IN_USE - 1; then the pseudo channels, which
// have a flat index (meters, keys) but no record; then the types with neither.
inline constexpr ChannelLayoutRow CHANNEL_LAYOUT[] = {
    // type                 first count numbering             run             page               page number
    {CHANNEL_INPUT,          0,   16, Numbering::PerNumber, "INPUT",        PageKind::Input,   1},
    {CHANNEL_DIGIT,          16,  1,  Numbering::PerNumber, "DIGIT",        PageKind::Digital, 4},
    {CHANNEL_STEREO,         17,  2,  Numbering::PerNumber, "STEREO",       PageKind::Stereo,  11},
    {CHANNEL_FX,             19,  2,  Numbering::PerNumber, "FX",           PageKind::Fx,      5},
    {CHANNEL_AUX,            21,  12, Numbering::PerNumber, "AUX",          PageKind::Aux,     3},
    {CHANNEL_MAIN,           33,  1,  Numbering::LeftRight, "MAIN",         PageKind::Main,    6},
    {CHANNEL_SLAVE_A_INPUT,  34,  16, Numbering::PerNumber, "INPUT_SLAVEA", PageKind::Input,   1},
    {CHANNEL_SLAVE_A_AUX,    50,  8,  Numbering::PerNumber, "AUX_SLAVEA",   PageKind::Aux,     3},
    {CHANNEL_SLAVE_B_INPUT,  58,  16, Numbering::PerNumber, "INPUT_SLAVEB", PageKind::Input,   1},
    {CHANNEL_SLAVE_B_AUX,    74,  8,  Numbering::PerNumber, "AUX_SLAVEB",   PageKind::Aux,     3},
    {CHANNEL_MATRIX,         82,  8,  Numbering::PerNumber, "MATRIX",       PageKind::Matrix,  70},
    {CHANNEL_DCA,            90,  16, Numbering::PerNumber, "DCA",          PageKind::Dca,     60},
    {CHANNEL_PLAYER,         216, 0,  Numbering::Fixed,     nullptr,        PageKind::Player,  -1},
    {CHANNEL_PSEUDO_17,      217, 0,  Numbering::Fixed,     nullptr,        PageKind::None,    -1},
    {CHANNEL_PSEUDO_PAGE50,  218, 0,  Numbering::Fixed,     nullptr,        PageKind::None,    50},
    {CHANNEL_TALKBACK,       219, 0,  Numbering::PerNumber, nullptr,        PageKind::System,  -1},
    {CHANNEL_AUTO_MIX,       -1,  0,  Numbering::Fixed,     nullptr,        PageKind::System,  -1},
    {CHANNEL_SIGNAL_GEN,     -1,  0,  Numbering::Fixed,     nullptr,        PageKind::System,  -1},
    {CHANNEL_SOUND_CARD,     -1,  0,  Numbering::Fixed,     nullptr,        PageKind::System,  -1},
    {CHANNEL_DANTE,          -1,  0,  Numbering::Fixed,     nullptr,        PageKind::System,  -1},
};

inline constexpr int CHANNEL_LAYOUT_ROWS = int(std::size(CHANNEL_LAYOUT));

namespace layout_detail {

// Row of each type byte in CHANNEL_LAYOUT, -1 for a type without a row.
constexpr std::array<signed char, 256> rowsByType()
{
    std::array<signed char, 256> rows{};
    for (signed char& row : rows)
        row = -1;
    for (int i = 0; i < CHANNEL_LAYOUT_ROWS; ++i)
        rows[CHANNEL_LAYOUT[i].type] = static_cast<signed char>(i);
    return rows;
}
inline constexpr std::array<signed char, 256> ROW_OF_TYPE = rowsByType();

} // namespace layout_detail

// The row of a channel type; a type without a row gets one with no flat
// index, no records and no page.
constexpr ChannelLayoutRow layoutOf(unsigned char type)
{
    const int row = layout_detail::ROW_OF_TYPE[type];
    if (row < 0)
        return ChannelLayoutRow{ChannelType(type), -1, 0, Numbering::Fixed, nullptr, PageKind::None, -1};
    return CHANNEL_LAYOUT[row];
}

// Flat index of an address, -1 for a type without one; the number is not
// range-checked (MsgDataToChData).
constexpr int flatIndex(unsigned char type, unsigned char num)
{
    const ChannelLayoutRow row = layoutOf(type);
    if (row.firstIndex < 0)
        return -1;
    return row.firstIndex + (row.numbering == Numbering::PerNumber ? num : 0);
}

// First and last flat index of the records of a type; -1 for a type without
// records.
constexpr int firstChannelIndex(unsigned char type)
{
    const ChannelLayoutRow row = layoutOf(type);
    return row.count > 0 ? row.firstIndex : -1;
}
constexpr int lastChannelIndex(unsigned char type)
{
    const ChannelLayoutRow row = layoutOf(type);
    return row.count > 0 ? row.firstIndex + row.count - 1 : -1;
}

// Whether a flat index is one of the records of a type.
constexpr bool isIndexOf(int index, unsigned char type)
{
    return index >= 0 && index >= firstChannelIndex(type) && index <= lastChannelIndex(type);
}

// Number of channel records: the end of the last run of records.
constexpr int recordRunsEnd()
{
    int end = 0;
    for (const ChannelLayoutRow& row : CHANNEL_LAYOUT) {
        if (row.count > 0 && row.firstIndex + row.count > end)
            end = row.firstIndex + row.count;
    }
    return end;
}

// Whether the rows with records tile 0 .. recordRunsEnd() - 1 in table order,
// each type has one row, and the pseudo channels start past the records.
constexpr bool layoutIsConsistent()
{
    int next = 0;
    bool inRecords = true;
    for (int i = 0; i < CHANNEL_LAYOUT_ROWS; ++i) {
        const ChannelLayoutRow& row = CHANNEL_LAYOUT[i];
        if (layout_detail::ROW_OF_TYPE[row.type] != i)
            return false;
        if (row.count > 0) {
            if (!inRecords || row.firstIndex != next || !row.recordRun)
                return false;
            next += row.count;
        } else {
            inRecords = false;
            if (row.recordRun || (row.firstIndex >= 0 && row.firstIndex < next))
                return false;
        }
    }
    return true;
}
static_assert(layoutIsConsistent(), "the channel layout's record runs tile the flat index in order");

// The page that shows a channel of a type; PageKind::None for a type without one.
constexpr PageKind pageKindOf(unsigned char type) { return layoutOf(type).page; }

} // namespace comCon
