#pragma once

// Whole-record operations on the parameter image: copying one channel onto
// another, resetting a channel to its factory values and resetting the EQ
// bands of a channel. They change the image (and the remembered cut types,
// effect modes and input-source groups they concern) only; announcing the
// change is the caller's task. A channel that names no record of its type
// (number at or above the type's count) changes nothing.

#include "core/comcon_types.h"

namespace comCon {

// Aligns link partner `dst` (ChannelIndex) with input `src` (a local or
// expansion input): dst takes src's whole record but keeps its delay, its
// compressor side-chain source, bytes 35-46, its pan and its input source. For
// a local src, the preamp gain and phantom power of src's input source go to
// dst's input source.
void CopyLinkData(int dst, int src);

// The copy function of the channel and bus pages. From an input (types 1, 160,
// 162) onto an input: everything but dst's fader, mute, PFL, side-chain
// source, auto-mix group, link group, DCA membership and input source; the
// preamp gain and phantom power go from src's preamp to dst's. From an AUX bus
// (types 5, 161, 163) onto an AUX bus: the same but the link group is copied
// too, and every channel's send level and pre/post into src are copied into
// its sends into dst. Any other pair of channels changes nothing.
void Copy_To_CH(unionCH dst, unionCH src);

// Resets an input-side channel (types 1, 2, 3, 4, 160, 162), an AUX bus
// (5, 161, 163, with every channel's send into it) or the main bus (10) to
// its factory values. Other types change nothing.
void CH_Clear(unionCH ch);

// Resets the band gains, Qs and frequencies of a channel's EQ (5 bands for the
// input side, 15 for AUX buses, 31 for the main bus); the switch, cut filters
// and band shapes stay. Types other than 1-4, 5, 10, 160-163 change nothing.
void EQ_Reset(int type, int number);

} // namespace comCon
