#pragma once

// The built-in parameter sets of the effect returns' reverb/delay and
// modulation modes. Choosing a mode overwrites that block's parameters with
// the mode's set; the switch, the library entry and the other blocks stay.

#include "core/comcon_image.h"

namespace comCon {

constexpr int REVERB_MODES = 12;       // reverb/delay modes 0..11
constexpr int MODULATION_MODES = 8;    // modulation modes 0..7

// Writes the built-in set of `mode` of effect block `block` into `eff`:
// reverb/delay parameters 1-11 for FX_REV, modulation parameters 1-8 for
// FX_MOD. Any other block, or a mode outside the block's list, writes nothing.
void FxPreData(StrEFF* eff, int block, int mode);

} // namespace comCon
