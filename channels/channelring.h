#pragma once

// The ring the Left and Right buttons of the channel pages step through.
// Inside a run of channels of one type a step moves one channel; from the
// first or last channel of a run it goes on to the neighbour run's channel,
// which may be shown by another page.

#include "core/comcon_types.h"

namespace ChannelRing {

// The channel left of (before) and right of (after) `ch`; (0, 0) for a
// channel the ring does not hold, a number beyond its type among them.
unionCH left(unionCH ch);
unionCH right(unionCH ch);

} // namespace ChannelRing
