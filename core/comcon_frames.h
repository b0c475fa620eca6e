#pragma once

// The request/reply protocol shared by the DSP board and the PC and tablet
// peers, the parameter-record envelope and the frame serial counter.
//
//   request  AD 21 56, serial, length (16 bit, high first), payload, sum
//   reply    FD 32 E2, serial, length, reply payload, sum
//   record   F0 F1 F2, [sub byte], code, body
//
// Towards the DSP the length counts the payload only; towards peers it counts
// the payload and the sum. The sum is the 8-bit sum of the payload. Serial 0
// asks for no acknowledgement; otherwise the answer begins with the request's
// checkout key FD 32 E2 serial. Builders only build bytes; they never write to
// a port. Every value passed as a byte keeps its low 8 bits.

#include "core/comcon_types.h"

#include <QByteArray>

namespace comCon {

// Next serial for DSP and peer requests: 2, 3, ... 201, then 1 again.
unsigned char getWriteSerial();
// Next serial for DataToProtocol and the expansion-unit frames: 2, 3, ...
// 249, then 1 again. Both rules advance the one shared counter WriteSerial,
// atomically, so no two frames in flight share a serial.
unsigned char getWriteSerial249();

// 8-bit sum (modulo 256) of the bytes.
unsigned char checkSum(const QByteArray& bytes);
// FD 32 E2 serial: the four bytes a request's answer starts with.
QByteArray checkoutKey(unsigned char serial);

// Console discovery on the UDP port: the request (F2 18 20) asks which
// consoles are on the network and goes to the broadcast address; each
// console answers the sender with the answer (F1 18 20).
QByteArray discoveryRequest();
QByteArray discoveryAnswer();

// A DSP request for a ready payload into pack.data. When pack.wait is set the
// frame takes a fresh serial and pack.checkout becomes its key; otherwise the
// serial is 0 and pack.checkout stays. An empty payload clears data and
// checkout: nothing to send.
void sendDspData(SendPack& pack, QByteArray payload);
// DSP request selecting the spectrum analyser's source channel and pick-off
// point (SpectrumPre): payload F3 type number point.
void setSpectrumCH(SendPack& pack, unionCH ch);
// DSP request selecting the channel whose compressor meter the DSP reports:
// payload F4 type number.
void setCompLevelCH(SendPack& pack, unionCH ch);

// A peer request into pack.data: the payload is the lead byte (the direction
// byte 01) followed by data. Always numbered; pack.checkout becomes the key
// only when pack.wait is set.
void sendPcData(SendPack& pack, QByteArray data, int lead);

// Appends a peer request for the payload to pack.data. When pack.wait is set
// the serial follows the 249 rule and its key is appended to pack.checkout;
// otherwise the serial is 0. The sum is appended to the caller's payload too.
// An empty payload leaves the pack untouched.
void DataToProtocol(SendPack& pack, QByteArray& payload);
// Appends a peer request with the given serial to out; as above, the sum is
// appended to the payload, and an empty payload appends nothing.
void DataToProtocol(QByteArray& out, unsigned char serial, QByteArray& payload);

// The reply to a request with this serial; empty for serial 0 (no reply). A
// reply without payload is FD 32 E2 serial 00 00.
QByteArray DataToCheckout(unsigned char serial, QByteArray payload);

// Parameter records. Each takes the body and leaves the caller's array empty.
// A sub of -1 means no sub byte.
QByteArray DataToPack(int code, QByteArray& body);
QByteArray DataToPack(int code, int sub, QByteArray& body);
// A range record: F0 F1 F2, [sub], code, type, first, last, body.
QByteArray DataToPack(int type, int first, int last, int sub, int code, QByteArray& body);

} // namespace comCon
