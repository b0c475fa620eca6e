#pragma once

// Puts the comCon tables that stored files fill back to a known state, so one
// test's leftovers never decide another's result (the image itself is fresh
// for every TestEnvironment).

#include "core/comcon_state.h"

#include <algorithm>
#include <cstring>

inline void resetSharedTables()
{
    using namespace comCon;
    for (QList<unionCH>& group : LindkGroup)
        group.clear();
    for (int s = 0; s < 16; ++s)
        InputSourceGroup[s] = {unionCH(CHANNEL_INPUT, static_cast<unsigned char>(s))};
    HashNameCH.clear();
    UserModelName.clear();
    std::fill(std::begin(ColorCH), std::end(ColorCH), 0);
    std::fill(std::begin(isGeq), std::end(isGeq), 0);
    std::fill(std::begin(CustomLayerCH), std::end(CustomLayerCH), unionCH());
    for (CustomKeyRecord& key : CustomKey)
        key = CustomKeyRecord();
    std::fill(std::begin(OldHLType), std::end(OldHLType), CutTypes());
    std::memset(CurrentMode, 0, sizeof CurrentMode);
    GEQ_Flag = 0;
}
