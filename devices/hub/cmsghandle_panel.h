#pragma once

// What the key and encoder handlers of the message hub share: the fixed
// channels and sub-pages they name, and which channel types carry which
// sections. The record bytes both touch are the control kinds' fields
// (core/control_fields.h).

#include "core/channel_layout.h"
#include "core/comcon_types.h"

#include <algorithm>
#include <initializer_list>

namespace PanelRules {

// Channel indexes of the stereo section's and the digital input's own keys
// and faders; the stereo section shows stereo input comCon::ST_CH (0 or 1).
constexpr int DigitalInputIndex = comCon::firstChannelIndex(CHANNEL_DIGIT);
constexpr int FirstStereoIndex = comCon::firstChannelIndex(CHANNEL_STEREO);

// Sub-pages of a channel page (ChannelPage codes).
constexpr int SubPageGate = 1;
constexpr int SubPageEq = 2;
constexpr int SubPageComp = 3;

inline bool isOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

inline bool isExpansionChannel(int type)
{
    return type >= CHANNEL_SLAVE_A_INPUT && type <= CHANNEL_SLAVE_B_AUX;
}

// Channels with an EQ, its band keys and a compressor: inputs, the digital
// input, stereo inputs, effect returns, AUX buses, the main bus and the
// expansion units' channels.
inline bool hasEqAndCompressor(int type)
{
    return (type >= CHANNEL_INPUT && type <= CHANNEL_AUX) || type == CHANNEL_MAIN || isExpansionChannel(type);
}

// Channels whose EQ switch and cut filters are switched and stored: every
// channel up to the main bus and the expansion units' (not the DCAs).
inline bool hasCutFilters(int type)
{
    return type <= CHANNEL_MAIN || isExpansionChannel(type);
}

// Channels with a gate key and a gate encoder.
inline bool hasGate(int type)
{
    return isOneOf(type, {CHANNEL_INPUT, CHANNEL_STEREO, CHANNEL_SLAVE_A_INPUT, CHANNEL_SLAVE_B_INPUT});
}

} // namespace PanelRules
