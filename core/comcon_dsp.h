#pragma once

// What the DSP board receives for a change. A control message only says which
// parameter of which channel changed; the bytes sent are read from the
// parameter image when the frame is built. Two payload shapes exist:
//
//   single parameter  DSP code, channel type and number, value bytes
//   data update       F0, family byte, a run of parameter records
//
// Every builder reads a channel's record only after the checked lookup: a
// channel of an unknown type or with a number beyond its type's count gives no
// record (and a debug line), never a read outside the image.

#include "core/comcon_types.h"

#include <QByteArray>
#include <QList>

namespace comCon {

// --- Dispatch ---------------------------------------------------------------

// Builds into pack the DSP request for a change: the payload of
// findDspData(code, msg, sub) framed as a request (with a fresh serial and its
// acknowledgement key when pack.wait is set). An empty payload leaves pack
// with neither frame nor key: nothing is to be sent.
void sendDspData(SendPack& pack, int code, const MessageCtl& msg, int sub);

// The DSP payload for a change, empty when the DSP needs nothing. code is a
// CONTROL kind. sub is -1 for a single parameter; under CTL_DATA_UPDATE it
// names the family to send (a CONTROL kind or a family number); under
// CTL_COMP the value 7 asks for the side-chain source.
QByteArray findDspData(int code, const MessageCtl& msg, int sub);

// --- Send values -------------------------------------------------------------

// Byte of a channel's record that holds its send into an AUX bus of the
// console or of an expansion unit, or -1 for a bus of another type. `points`
// asks for the pre/post switch instead of the level. The bus number is not
// checked.
int auxSendOffset(unionCH bus, bool points);

// The stored send level between msg.CH and msg.CH2: a routing-grid cell (a
// grid channel feeding an input, or a channel feeding a grid channel), a
// signal-generator switch, or a channel's send into a bus (two bytes, left
// and right, into the main bus; an effect return sends its one main level
// twice). Empty when the pair has no send or a channel has no record.
QByteArray sendLevelValues(const MessageCtl& msg);

// --- Channel parameter sets -------------------------------------------------

// The complete parameter set of one channel as a run of records; empty for a
// channel without a record. Building the set of an AUX or main bus clears the
// shapes of its EQ bands 1 and 2 in the image, which the DSP keeps peaking.
QByteArray channelParameterSet(unionCH ch);

// The parameter set of msg.CH, or of every channel of msg.list in list order
// when the list is not empty (each listed channel's main assignment and
// expansion sends then also follow its fader record).
QByteArray DataDspPackCH(const MessageCtl& msg);

// --- Mutes, PFL and DCAs ----------------------------------------------------

// Mute records of every local channel, the signal generator, the matrices and
// the DCAs; dir as the direction byte of all but the DCA record.
QByteArray dataPackMute(int dir);
// The mute record of the 16 DCAs.
QByteArray DataPackDcaMute(int dir);
// The DCA membership of one channel: a send record with the 16 DCAs as range
// and the channel as other end. Empty for a channel without a record.
QByteArray DataPackDcaTo(unionCH ch, int dir);
// DCA membership records of every channel of the list, in order.
QByteArray DataPackDcaToList(const QList<unionCH>& channels, int dir);
// The channels whose DCA membership a clear resets, in the order the records
// go out: CTL_DCA_CLEAR the local channels, CTL_DCA_CLEAR_EXA and
// CTL_DCA_CLEAR_EXB the inputs and AUX buses of an expansion unit.
QList<unionCH> dcaClearChannels(int ctl);
// Mutes of an expansion unit's inputs and AUX buses and the routing-grid
// points that feed its inputs and that it feeds.
QByteArray dataPackMuteExA();
QByteArray dataPackMuteExB();
// PFL records of the local channels and of each expansion unit.
QByteArray dataPackPFL();
QByteArray dataPackPFLExA();
QByteArray dataPackPFLExB();

// Complete acknowledged DSP requests for "GAIN_FX_FD". Flag 0 sends the stored
// state; any other flag forces it (every channel but the matrices muted, every
// PFL off, an expansion unit muted and cut from the routing grid) in the frame
// only: the image keeps the stored values, so a later flag-0 frame restores
// them. Unit 0 is expansion unit A, 1 unit B.
SendPack sendAllMuteData(int flag);
SendPack sendAllPFLData(int flag);
SendPack sendMuteData_EX(int unit, int flag);

// --- Input sources, effect sends, faders, EQ restore ------------------------

// The input source (type, number) of each of the 16 local inputs.
QByteArray dataPackInputSource(int dir);
// The effect sends of ch: for an effect return the sends of every local and
// expansion input into it, for any other channel its sends into both effect
// returns. The talkback input's sends read 0 while talkback is on.
QByteArray ToDataPackToFx(unionCH ch);
// Fader records of msg.CH, or of every channel of msg.list when it is not
// empty.
QByteArray ToDataPackFader(const MessageCtl& msg, int dir);
// The EQ record of ch as held in the image; empty for a type without an EQ.
// Bus EQs go out with every band shape 0 (peaking). dir is the direction
// byte (-1 for none, as toward the DSP).
QByteArray DataPackEqReset(unionCH ch, int dir);
QByteArray DataPackEqResetDSP(unionCH ch);

// Copies the preamp gain (ctl CTL_GAIN) or phantom power (ctl CTL_48V) of the
// input-source record `source` (a ChannelIndex 0..15) to the input sources of
// every channel linked with a channel that uses it, and on from there. list
// holds the sources already written (callers start it with `source`) and
// receives every source written. Other kinds do nothing.
void inputSounrceLinkHandle(int ctl, QList<int>& list, int source);

} // namespace comCon
