#pragma once

// The full-state dump for PC and tablet peers: the whole mixer as one run of
// parameter records, every one F0 F1 F2 01 code body, in a fixed order: the
// version, load and foot-switch modes, player status and configuration,
// auto-mix, colours, names, link groups, then every channel parameter family,
// the effect data, all send points and send levels, the audio-network grid,
// balance and pans. A peer gets it as the data update 01 F2 00 + dump; the
// reader (core/comcon_reader.h) takes the same layout back.
//
// Without user names and link members the dump is 24,854 bytes in 983
// records. Some limits are part of the protocol and kept as peers know them:
// names of channels 0..104 only, link groups 0..15 only, DCA mutes for DCAs
// 1-8 only, no colours for matrices and DCAs.

#include <QByteArray>

namespace comCon {

// The dump of the current image and tables. Cannot fail; read without a lock,
// so values of an edit made meanwhile may appear partly.
QByteArray toCommunicationDataByteArray();

// The body of a send-level record after its range: bus type and number, then
// for each of count channels from ChannelIndex first its send into that bus
// (two bytes, left and right, into the main bus). A bus type without sends,
// or channels outside the records, give the two leading bytes alone.
QByteArray SendDataSave(int first, int count, int busType, int busNumber);

// The same for a send-point record: the pre/post switch of each channel into
// an AUX bus (types 4 and 5 both read the AUX points) or an expansion AUX bus.
QByteArray SendDataType(int first, int count, int busType, int busNumber);

} // namespace comCon
