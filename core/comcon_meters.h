#pragma once

// Meters and the expansion units' status bits. The meter worker writes the
// levels and the pages, the peer dump and the small displays read them, all
// without a lock: each value is a Relaxed atomic, so a reader sees the old or
// the new level, never a torn one.

#include "core/comcon_image.h"
#include "core/relaxed.h"

#include <QtGlobal>

struct LevelPair {
    Relaxed<qint32> left;
    Relaxed<qint32> right;
};

namespace comCon {

inline LevelPair AllLevel[CHANNELS_IN_USE];     // by ChannelIndex
inline Relaxed<qint32> LevelPFL[2];             // PFL meter left, right
inline Relaxed<qint32> CompLevel[3];            // compressor: input, output, gain reduction

// One bit per expansion unit, written by the message thread from the units'
// reports and read by the control core and the pages.
inline Relaxed<unsigned char> Bit_SoundStatus;
inline Relaxed<unsigned char> Bit_ObjStatus;
inline Relaxed<unsigned char> Bit_ExandCount;
inline Relaxed<unsigned char> Bit_BridgeStatus;

// Every meter at zero and no unit reporting, as at start.
void resetMeters();

} // namespace comCon
