#pragma once

// The whole processing state for the DSP in one run of records each: the
// console's own channels (every family except mutes, sends, pans, phantom
// power and effects, which travel in their own transfers) and the channels of
// either expansion unit. Sent at start-up and whenever the whole state is
// pushed again; the expansion records also answer a peer that asks for a
// unit's data.

#include <QByteArray>

namespace comCon {

// Families of a data update naming these transfers (beside the CONTROL kinds
// used as families).
constexpr int FAMILY_FULL_STATE = 0;
constexpr int FAMILY_EXPANSION_A = 46;
constexpr int FAMILY_EXPANSION_B = 47;

// The 47 records of the console's own channels, without direction byte;
// 2,924 bytes whatever the values.
QByteArray DataPackAll();

// The 15 records of expansion unit A's (B's) inputs and AUX buses: delays,
// gains, phases, EQs, compressors, gates, faders and PFL, with direction byte
// dir (-1 for none).
QByteArray DataPackAllExA(int dir);
QByteArray DataPackAllExB(int dir);

} // namespace comCon
