#pragma once

// Sub-codes of the single-parameter records the DSP and the peers both
// take, and the cut-filter frequency both carry the same way. The byte
// follows the channel towards the DSP and precedes it towards the peers.

#include "core/comcon_image.h"

#include <QByteArray>

namespace comCon {

// Sub-codes of the single EQ, gate and compressor records.
constexpr int SUB_SWITCH = 0x01;                 // EQ, gate or compressor on or off
constexpr int SUB_HIGH_CUT_TYPE = 0x02;
constexpr int SUB_LOW_CUT_TYPE = 0x03;
constexpr int SUB_HIGH_CUT_FREQ = 0x04;
constexpr int SUB_LOW_CUT_FREQ = 0x05;
constexpr int SUB_SIDE_CHAIN = 0x08;             // the compressor's side-chain source
constexpr int SUB_FIRST_GATE_PARAMETER = 0x02;   // threshold; attack, hold and release follow
// The sub of a CTL_COMP change that names the side-chain source.
constexpr int SIDE_CHAIN = 7;

// Sub-codes of the auto-mix records.
constexpr int AUTO_MIX_SWITCH = 0x01;
constexpr int AUTO_MIX_GROUP_X = 0x02;
constexpr int AUTO_MIX_GROUP_Y = 0x03;
constexpr int AUTO_MIX_GAIN_X = 0x04;
constexpr int AUTO_MIX_GAIN_Y = 0x05;

// Sub-codes of the signal generator's records.
constexpr int GENERATOR_TYPE = 0x01;
constexpr int GENERATOR_FREQ = 0x02;

// The high-pass (high) or low-pass filter frequency of an EQ: its sub-code
// and its two bytes, as the DSP and the peers both take them.
struct CutFrequency {
    int sub;
    QByteArray frequency;
};
CutFrequency cutFrequency(const StrPEQ& eq, bool high);

} // namespace comCon
