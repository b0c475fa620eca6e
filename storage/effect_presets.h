#pragma once

// The effect library of the two effect returns (ChannelIndex 19 and 20): 40
// entries, 1..20 factory presets shared by both returns
// ("/Data/Fx/Fx1-Preset-<e>.txt"), 21..40 each return's own user presets
// ("/Data/Fx/Fx<u>-User-<e - 20>.txt", u = 1 or 2). A preset is 150 hex digits:
// the five block modes, the 41 effect block bytes and the 5-band EQ.
// The effect export is the same state as raw bytes in two marked blocks.

#include <QByteArray>

namespace comCon {

// Writes entry `entry` (1..40) from the state of effect return `channel`.
// TRUE MEANS FAILURE, like FileWrite: also for a channel or entry outside the
// library, for which nothing is written.
bool SaveFxUserMode(int channel, int entry);

// The reverb/delay mode that factory preset `entry` (1..20) takes, the one
// its name says; -1 for any other entry.
int factoryReverbMode(int entry);

// Writes the 20 factory presets from the state of effect return `channel`
// (the factory-data tool passes a reset return): each with the reverb/delay
// block on, in the mode of factoryReverbMode and with that mode's built-in
// set; the other blocks and the EQ as the return has them. The return's own
// state is left as it was. TRUE MEANS FAILURE, like SaveFxUserMode.
bool SaveFactoryPresets(int channel);

// Loads entry `entry` into effect return `channel`: 0 when loaded, -1 when
// not (no such channel or entry, no file); nothing changes then. A missing
// user entry falls back to the factory preset of the same number.
int openFxUserFile(int channel, int entry);

// The 91-byte effect export of effect return `channel`; empty for any other
// channel.
QByteArray Save_FxData(int channel);

// What applying an effect export did.
enum class FxExportResult {
    NoEffectBlock,      // no effect block: nothing changed
    Refused,            // a block shorter than its layout, or a reverb or
                        // modulation mode outside its list: nothing changed
    EffectOnly,         // the effect block applied; the file has no EQ block
    EffectAndEq,        // both blocks applied, the remembered filter types set
};

// Applies an effect export (the layout Save_FxData writes) to effect return
// `channel` (19 or 20; any other channel changes nothing and gives
// NoEffectBlock). Both blocks are checked before either is stored. Each block
// runs from its marker to the first F2 F1 F0 after it (or to the end); bytes
// beyond its layout are ignored.
FxExportResult applyFxExport(int channel, const QByteArray& data);

} // namespace comCon
