#include "storage/legacy_scene.h"

#include "core/channel_layout.h"
#include "core/comcon_state.h"
#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/scene_records.h"
#include "storage/storage_log.h"

#include <QDebug>
#include <QFile>

#include <cstddef>

namespace comCon {
namespace {

// Flat indexes the main console's text is laid out by.
constexpr int LAST_INPUT = lastChannelIndex(CHANNEL_INPUT);
constexpr int LAST_STEREO = lastChannelIndex(CHANNEL_STEREO);
constexpr int LAST_EFFECT_RETURN = lastChannelIndex(CHANNEL_FX);
constexpr int FIRST_AUX = firstChannelIndex(CHANNEL_AUX);
constexpr int LAST_AUX = lastChannelIndex(CHANNEL_AUX);
constexpr int MAIN_BUS = firstChannelIndex(CHANNEL_MAIN);

// Fields of one record byte per channel of a run, repeated for `blocks`
// consecutive bytes: first byte + 0 of every channel, then byte + 1, ...
struct BlockRow {
    int first;      // channels first..last, relative to the layout's first channel
    int last;
    int byte;
    int blocks;
};

void readBlocks(FieldReader& in, int base, const BlockRow& row)
{
    for (int k = 0; k < row.blocks; ++k) {
        for (int c = base + row.first; c <= base + row.last; ++c)
            recordBytes(c)[row.byte + k] = in.byte();
    }
}

// The main parser reads every band as peaking and then applies the shelf
// flags; the expansion parsers keep the shapes and store the flags as read.
enum class Shapes { Reset, Kept };

unsigned char rememberedType(unsigned char type) { return type ? type : 1; }

void readEqHead(FieldReader& in, int c)
{
    StrCH& channel = record(c);
    channel.fader = in.byte();
    channel.eq.hpfFreq = in.word();
    channel.eq.hpfType = in.byte();
    channel.eq.lpfFreq = in.word();
    channel.eq.lpfType = in.byte();
    channel.eq.sw = in.byte();
    OldHLType[c].high = rememberedType(channel.eq.hpfType);
    OldHLType[c].low = rememberedType(channel.eq.lpfType);
}

void readBands(FieldReader& in, int c, int bands, Shapes shapes)
{
    StrPEQ& eq = record(c).eq;
    for (int k = 0; k < bands; ++k)
        eq.gain[k] = in.byte();
    for (int k = 0; k < bands; ++k)
        eq.q[k] = in.byte();
    for (int k = 0; k < bands; ++k)
        eq.freq[k] = in.word();
    if (shapes == Shapes::Reset) {
        for (int k = 0; k < bands; ++k)
            eq.shape[k] = 0;
    }
}

void readBytes(FieldReader& in, int c, int firstByte, int count)
{
    for (int i = 0; i < count; ++i)
        recordBytes(c)[firstByte + i] = in.byte();
}

void readCompressor(FieldReader& in, int c) { readBytes(in, c, 19, 7); }

// An input-side channel: 88 characters.
void readInputGroup(FieldReader& in, int c, Shapes shapes)
{
    readEqHead(in, c);
    readBands(in, c, 5, shapes);
    StrPEQ& eq = record(c).eq;
    const int lowShelf = in.byte();
    const int highShelf = in.byte();
    if (shapes == Shapes::Reset) {
        eq.shape[0] = lowShelf ? 1 : 0;
        eq.shape[4] = highShelf ? 2 : 0;
    } else {
        eq.shape[0] = lowShelf;
        eq.shape[4] = highShelf;
    }
    readBytes(in, c, 14, 5);
    readCompressor(in, c);
    record(c).delayL = in.byte();
    record(c).phase = in.byte();
}

// An AUX bus: 162 characters.
void readAuxGroup(FieldReader& in, int c, Shapes shapes)
{
    readEqHead(in, c);
    readBands(in, c, 15, shapes);
    readCompressor(in, c);
    record(c).delayL = in.word();
    record(c).delayR = in.word();
    record(c).phase = in.byte();
    record(c).auxMf = in.byte();
}

// The main bus: 290 characters.
void readMainGroup(FieldReader& in)
{
    const int main = MAIN_BUS;
    readEqHead(in, main);
    readBands(in, main, 31, Shapes::Reset);
    readCompressor(in, main);
    record(main).delayL = in.word();
    record(main).delayR = in.word();
    record(main).phase = in.byte();
    record(main).pan = in.byte();
}

// Four effect units of 94 characters: library entry, five block modes and
// the 41 block parameters.
void readEffectUnits(FieldReader& in)
{
    for (int unit = 0; unit < 4; ++unit) {
        const int c = FIRST_EFFECT_RETURN + unit;
        record(c).eff.lastPreset = in.byte();
        for (int i = 0; i < EFFECT_BLOCK_COUNT; ++i)
            CurrentMode[fxModeIndex(unit, i)] = in.byte();
        readBytes(in, c, offsetof(StrCH, eff) + 1, 41);
    }
}

const BlockRow MAIN_BLOCKS[] = {
    {0, MAIN_BUS, 1, 1},                // mute
    {0, LAST_INPUT, 4, 1},              // pad
    {0, LAST_STEREO, 3, 1},             // gain
    {0, LAST_INPUT, 5, 1},              // MF
    {0, LAST_INPUT, 6, 1},              // phantom power
    {0, LAST_INPUT, 31, 4},             // effect sends
    {0, LAST_EFFECT_RETURN, 47, 12},    // AUX sends
    {0, LAST_EFFECT_RETURN, 59, 12},    // AUX send pre/post
    {0, LAST_AUX, 71, 2},               // main left, main right
    {0, LAST_STEREO, 81, 1},            // pan
    {0, LAST_EFFECT_RETURN, 98, 8},     // sends to unit A's AUX buses
    {0, LAST_EFFECT_RETURN, 106, 8},    // their pre/post
    {0, LAST_EFFECT_RETURN, 114, 8},    // sends to unit B's AUX buses
    {0, LAST_EFFECT_RETURN, 122, 8},    // their pre/post
};

constexpr int UNIT_INPUTS = layoutOf(CHANNEL_SLAVE_A_INPUT).count;
constexpr int UNIT_BUSES = layoutOf(CHANNEL_SLAVE_A_AUX).count;

// Each unit's text carries the sends to its own AUX buses first.
void readUnit(const QString& text, int first, const int (&expansionSends)[4])
{
    FieldReader in(text);
    const int all = UNIT_INPUTS + UNIT_BUSES - 1;
    const int inputs = UNIT_INPUTS - 1;
    readBlocks(in, first, {0, all, 71, 2});
    readBlocks(in, first, {0, inputs, 81, 1});
    readBlocks(in, first, {0, inputs, 31, 4});
    readBlocks(in, first, {0, inputs, 47, 12});
    readBlocks(in, first, {0, inputs, 59, 12});
    for (int byte : expansionSends)
        readBlocks(in, first, {0, inputs, byte, 8});
    readBlocks(in, first, {0, all, 1, 1});
    readBlocks(in, first, {0, all, 2, 1});
    readBlocks(in, first, {0, inputs, 3, 1});
    readBlocks(in, first, {0, inputs, 6, 1});
    readBlocks(in, first, {0, inputs, 5, 1});
    for (int c = first; c < first + UNIT_INPUTS; ++c)
        readInputGroup(in, c, Shapes::Kept);
    for (int c = first + UNIT_INPUTS; c < first + UNIT_INPUTS + UNIT_BUSES; ++c)
        readAuxGroup(in, c, Shapes::Kept);
}

} // namespace

void Anal_total(const QString& text)
{
    qCDebug(lcStorage) << "comCon::Anal_total";
    FieldReader in(text);
    for (const BlockRow& row : MAIN_BLOCKS)
        readBlocks(in, 0, row);
    for (int c = 0; c <= LAST_EFFECT_RETURN; ++c)
        readInputGroup(in, c, Shapes::Reset);
    for (int c = FIRST_AUX; c <= LAST_AUX; ++c)
        readAuxGroup(in, c, Shapes::Reset);
    readMainGroup(in);
    readEffectUnits(in);
}

void Anal_EXA_total(const QString& text)
{
    readUnit(text, firstChannelIndex(CHANNEL_SLAVE_A_INPUT), {98, 106, 114, 122});
}

void Anal_EXB_total(const QString& text)
{
    readUnit(text, firstChannelIndex(CHANNEL_SLAVE_B_INPUT), {114, 122, 98, 106});
}

void removeDefault()
{
    const char* const oldFiles[] = {"/Data/USER_0.txt", "/Data/CustomColor_0.txt", "/Data/ChName_0.txt",
                                    "/Data/EXA_USER_0.txt", "/Data/EXB_USER_0.txt", "/Data/LinkUser_0.txt"};
    for (const char* file : oldFiles)
        QFile::remove(Platform::path(QString::fromLatin1(file)));
    syncFileSystems();
}

} // namespace comCon
