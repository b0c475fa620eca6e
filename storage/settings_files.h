#pragma once

// The small settings files of a scene directory (scene numbers as in
// comcon_storage.h):
//   "LinkUser.txt"       link byte (record byte 29) of channels 0..81, hex
//   "EqMode.txt"         graphic (1) or parametric (0) EQ of channels 0..33, raw bytes
//   "ChannelsColor.txt"  colour number of channels 0..81, hex, then a line feed
//   "ChannelsName.txt"   one line per user channel name: index in hex, then the name
// and "Other.txt" of the current state only: ten keyed console settings such
// as "<SpectrumSW:int:127>".
//
// Writers replace the whole file and return true when it was written; a
// failure is logged and leaves the old file. Readers never fail: what they
// cannot read falls back as described at each.

namespace comCon {

bool Save_Link(int n);
bool Save_ModeEq(int n);
bool ColorSave(int n);
bool NameSave(int n);
// Written under the file's lock: the control core, the message thread and the
// GUI thread all rewrite it.
bool Save_Other();

// Sets the link bytes of channels 0..81 from the file and rebuilds
// the link groups from them (only inputs join a group). Without a file every
// channel is unlinked and every group emptied.
void DataInit_Link(int n);
// isGeq of channels 0..33 from the file's bytes; missing bytes, or a missing
// file, give 0.
void DataInit_ModeEq(int n);
// The colours of channels 0..81 from the file; text that is not hex, missing text
// or a missing file give 0.
void DataInit_Color(int n);
// Empties the channel names, then fills it from the file; lines naming no channel
// (index above 105) or holding a name the console's name rule refuses
// (isValidChannelName) are dropped.
void DataInit_ChName(int n);
// Applies the keyed settings of "Other.txt"; without the file every setting
// keeps its value. Language, the current user mode and the recorder's channel
// mode are not taken from the file (English, none, 8 channels); a fader layer
// other than the custom one becomes layer 0.
void DataInit_Other();

} // namespace comCon
