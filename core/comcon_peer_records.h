#pragma once

// What PC and tablet peers are told when parameters change. A message names
// only the channels and the field that changed; every value sent is read
// from the parameter image and the shared tables when the payload is built.
//
//   one change       01, peer code, body                (a PeerRecord)
//   a whole family   01 F2, family byte, parameter records F0 F1 F2 01 code body
//
// The frame around a payload (request header, serial, length, sum) comes
// from sendPcData; which peers get it is the control core's choice. Channels
// are looked up through the checked lookup: a channel without a record gives
// an empty payload (and a debug line), never a read outside the image.

#include "core/comcon_types.h"

#include <QByteArray>

namespace comCon {

// Direction byte of every record toward a peer.
constexpr int TOWARD_PEER = 0x01;
// Peer codes that no message kind maps to.
constexpr int PEER_VERSION = 0xFF;          // version record of the dump
constexpr int PEER_PLAYER_STATUS = 0xF3;    // player status record, family of the player data update
constexpr int PEER_METERS = 0xF5;           // family of the meter payload
constexpr int PEER_SIGNAL_GEN = 0xF5;       // the signal generator's frequency (no direction byte)

// The peer protocol's version, 18 20 01: a full state from a peer must carry
// it in its version record.
inline const QByteArray PEER_PROTOCOL_VERSION = QByteArray("\x18\x20\x01", 3);
// F0 F1 F2 01 FF and the version: the first record of a dump and of a
// channel's parameter set.
QByteArray peerVersionRecord();

// Builds into pack the peer request for a change: a fresh serial and its
// acknowledgement key FD 32 E2 serial when pack.wait is set (serial 0
// otherwise), then the payload of findPcData(code, msg, sub) and its sum.
// An empty payload leaves pack with neither frame nor key: nothing to send.
void sendPcData(SendPack& pack, int code, const MessageCtl& msg, int sub);

// The peer payload for a change, empty when peers are told nothing. code is
// the message's own kind for a single parameter (sub -1), CTL_DATA_UPDATE
// with a family in sub (the full state 0, a CONTROL kind otherwise),
// CTL_FX_DATA for an effect switch, mode or parameter, or CTL_COMP with sub
// 7 for a side-chain source.
QByteArray findPcData(int code, const MessageCtl& msg, int sub);

// The parameter set of msg.CH, or of every channel of msg.list in list order,
// behind the version record: colour, name, fader, phantom power, feedback
// suppression, mute, PFL, gain, delay, phase, pan or balance, EQ, compressor,
// gate, the sends into the AUX buses of the console and both expansion units
// with their points, the effect sends, the main assignment. Building the set
// of a bus makes two of its EQ bands peaking in the image (bands 1 and 2, or
// 1 and 5 for the channels of a list).
QByteArray DataPackCH(const MessageCtl& msg);

// Send-level records (direction 01) between msg.CH and each channel of
// msg.list that is an AUX bus or an effect return, or of which msg.CH is
// one; other list entries add nothing.
QByteArray ToDataPackSendPC(const MessageCtl& msg);

// The effect record of an effect return (type 4): its effect block behind
// F0 F1 F2 [dir] BF t n n. Empty for any other channel.
QByteArray DataPackFxParam(unionCH ch, int dir);
// An effect return's block as peers get it: the preset last loaded, its five
// current effect modes, then the parameter bytes of its five blocks (47).
// Empty for any other channel.
QByteArray effectBlock(unionCH fxReturn);

// The player status record F0 F1 F2 [dir] F3 and its body.
QByteArray DataPackMp3Status(int dir);
// USB disk mounted (7F or 00), player state (1 playing, 2 paused, 3
// recording, 0 otherwise), play mode (01 sequence, 00 single, 02 random),
// then the current file name in UTF-8 behind its length byte. A name longer
// than 255 bytes is cut at a character boundary so the length byte tells
// the truth.
QByteArray playerStatusBody();

// The meter payload pieces, appended to out: every byte a meter value in
// bar steps (0..127).
// Local meters (50): left of channels 0-33, of the 8 matrices, PFL left,
// left of the digital input, right of the stereo inputs, effect returns and
// main bus, PFL right.
void AllLevelToByteArray(QByteArray& out);
// Expansion meters (48): left of expansion A's and then B's inputs and AUX.
void slaveLevelToByteArray(QByteArray& out);
// Player time (4): length of the current file and time played or recorded,
// in seconds, 16 bits each, high byte first.
void MP3DataToByteArray(QByteArray& out);

} // namespace comCon
