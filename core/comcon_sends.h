#pragma once

// Send, pan and routing records: how every source feeds every bus (AUX and
// effect buses, matrices, the main bus, the expansion units' AUX buses), the
// pre/post point of each AUX send, each input-side channel's pan, the signal
// generator's outputs and the cross-points of the audio-network routing grid;
// and the talkback records that cut and restore sends.
//
// Every record has a five-byte head (range type, first, last; other-end type
// and number) and then one value per member of the range, two (left, right)
// when the other end is the main bus. Send levels are the raw bytes of the
// channel records; the DSP combines them with the faders itself.
//
// Builders taking dir write it as the direction byte of every record (-1 for
// none: the DSP road; 1: the peer road). Values are read from the image at
// the call, without a lock. An empty result means there is nothing to send.

#include "core/comcon_types.h"

#include <QByteArray>

namespace comCon {

// The send level of source into destination as the full send transfer sends
// it. While talkback is on, every pair touching the talkback input or output
// (and, with the main bus as talkback output, every feed into the main bus)
// reads the talkback level. Otherwise the byte of the source's record: into
// effect bus n, AUX n, matrix n, main side n (0 left, 1 right), expansion-A or
// -B AUX n; 0 for any other destination or a pair outside the records.
unsigned char getTalkSendVol(unionCH source, unionCH destination);

// Send records of every source group into one bus (matrix, effect bus, AUX,
// expansion AUX, or the main bus with both sides per source), values from
// getTalkSendVol. Empty for any other bus.
QByteArray ToDataPackToSend(unionCH bus, int dir);

// The pre/post points of one source group (type 1, 2, 3, 160 or 162, all its
// channels) into one AUX bus of the console or of an expansion unit. Empty for
// any other source type or bus.
QByteArray DspFaderAuxType(int sourceType, unionCH bus, int dir);

// For an AUX bus: the sends of every source group into it. For a source
// (types 1-4, 160, 162 and the signal generator, 14): its sends into the 12
// AUX buses. While talkback is on, the talkback input and every feed into
// the talkback bus send 0. Empty for any other channel.
QByteArray ToDataPackToAux(unionCH ch, int dir);

// The whole send state: pans, every send level and send point, the signal
// generator's outputs, every DCA membership and the routing grid.
QByteArray sendVolAll(int dir);

// Talkback cut (on) or restore (off) of one channel, always without direction
// byte: for the talkback input (a local input) its sends into the AUX buses,
// the main bus, both effect buses and the expansion AUX buses; for the
// talkback output (an AUX bus, or the main bus) every feed into it (and an
// AUX bus's own feed into the main bus). Cut sends every value as 0, restore
// as stored. Empty for any other channel.
QByteArray talkDataPack(unionCH ch, bool on);

// The DSP payload of a talkback switch: switched on, the cut of the talkback
// input and output, which are then remembered as the pair in force; switched
// off, the restore of the pair remembered, whatever the selection is now.
QByteArray talkbackSwitchData();

} // namespace comCon
