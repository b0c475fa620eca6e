#pragma once

// Frames of the link to expansion units A and B. The units mix nothing of
// their own (their channels run on the console's DSP); over the link the
// console keeps their preamps, power state and test mode in step, and the
// units report whether they are present, woken and hearing sound.
//
//   data frame    FA 21 D4, serial, length, body, sum       (both directions)
//   acknowledge   AF 32 A1, serial, length, [data, sum]     (unit -> console)
//   reply         AD 21 B4, serial, length, [data, sum]     (console -> unit)
//
// The length byte counts the body (or data) only and the sum is the 8-bit sum
// of the body only. Serial 0 asks for no acknowledgement; acknowledged console
// frames draw their serial from the 249 rule of the shared counter. Every
// console frame travels on the port "SLAVE_A"; the unit byte of the body (10
// unit A, 11 unit B) tells the units apart, except in the status query, which
// both units answer. Receiving is ExpansionDecoder's job
// (core/expansion_decoder.h).

#include "core/comcon_types.h"

#include <QByteArray>

namespace comCon {

// The unit byte of a console frame: 10 for expansion unit A's channels
// (type 160), 11 for unit B's (162).
constexpr unsigned char EX_UNIT_A = 10;
constexpr unsigned char EX_UNIT_B = 11;

// AF 32 A1 serial: what a unit answers to an acknowledged console frame.
QByteArray ExCheckoutKey(unsigned char serial);

// Builds the data frame of kind ctl into pack.data:
//   CTL_QUERY        status query, type names the queried kind (CTL_STATUS)
//   CTL_EX_POWER     power of the unit of type (160 A, 162 B): num 127 wakes
//                    it, 0 shuts it down
//   CTL_DATA_UPDATE  gains and phantom power of all 16 inputs of the unit
//   CTL_GAIN         preamp gain of input (type, num) of a unit
//   CTL_48V          phantom power of input (type, num) of a unit
// With pack.wait set the frame takes the next serial and pack.checkout
// becomes its ExCheckoutKey; otherwise the serial is 0 and checkout stays. A
// kind, unit or input without a frame leaves data and checkout as they were
// (a serial drawn for it is spent).
void ExDataHandle(SendPack& pack, CONTROL ctl, int type, int num);

// The body of the data frame above, empty when there is none.
QByteArray findExVal(int ctl, int type, int num);

// Preamp records of a unit's inputs (type 160 or 162): the 16 gain bytes and
// the 16 phantom-power bytes, each as a record naming local inputs 0-15,
// which is how the unit knows its own inputs. Empty for any other type.
QByteArray AllExData(int type);

// An acknowledged test-mode frame for unit byte `unit` (EX_UNIT_A or
// EX_UNIT_B): value 127 starts the unit's self-test, 0 cancels it. Always
// takes a fresh serial.
SendPack ExTestHandle(int unit, int value);

// The console's reply to a unit's data frame with this serial; empty for
// serial 0 (no reply wanted) and for data too long for the length byte.
QByteArray ExDataToCheckout(unsigned char serial, QByteArray data);

} // namespace comCon
