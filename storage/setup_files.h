#pragma once

// Settings of the current state that no user mode carries, each a file of
// plain hex text in "/Data/START/":
//   "CustomKey.txt"    the eight user keys, one line each:
//                      type, blank, target, blank, channels ("02 0000 00010101")
//   "CustomLayer.txt"  the 16 slots of the custom fader layer ("0001 0101 ... ")
//   "SoundCard.txt"    the player and recorder settings, image bytes 102833..102881
//   "Dante.txt"        the 4032 cells of the audio-network routing grid
// Channel addresses are written number byte first in the key and layer files,
// type byte first in the sound-card file (as in the image).
//
// Writers return true when the file was written. Readers take text that is
// not hex, or missing, as 0.

#include "core/comcon_types.h"

namespace comCon {

// The strips of the custom fader layer that are used (slots 0..15).
constexpr int LAYER_SLOTS = 16;

// The layer the console has without a layer file, and what the layer page's
// Reset puts back: inputs 1..9, both effect returns, AUX 1..5.
extern const unionCH DEFAULT_LAYER[LAYER_SLOTS];

// Sets a layer channel's strip byte (record byte 30): slot + 1 for the strip
// that shows it, 0 to take it off the layer. An empty entry, or a channel
// without a parameter record, is left alone.
void markLayerSlot(unionCH channel, int slot);

bool CustomKeySave();
bool CustomLayerSave();
bool Save_SoundCard();
bool Save_Dante();

// All eight keys from the file; with fewer than eight lines, or no file, key
// k recalls user mode k.
void DataInit_CustomKey();
// Takes the channels of the current layer off it (record byte 30), then fills
// slots 1..16 from the file and marks each placed channel with its slot. No
// file: inputs 1..9, both effect returns and AUX 1..5.
void DataInit_CustomLayer();
// Without the file the sound-card settings keep their values.
void DataInit_SoundCard();
// Without the file every routing cell is off.
void DataInit_Dante();

} // namespace comCon
