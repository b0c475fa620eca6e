#pragma once

// Helpers for tests of the surface frame builders and the control core:
// channels whose levels name them, custom-layer slots from flat data, the
// layer shown and the LEDs lit. Record bytes are set in image notation
// (image_notation.h). TestEnvironment::resetSharedState() gives the dark,
// zeroed start.

#include "core/comcon.h"

#include <QList>
#include <QSet>

namespace SurfaceFixture {

// Every channel's fader level is its ChannelIndex + 1, so each level a frame
// carries names its channel.
inline void levelsNameTheirChannels()
{
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index)
        comCon::record(index).fader = static_cast<unsigned char>(index + 1);
}

// Custom-layer slots from a flat list of test data: slot, type, number ...
inline void setCustomSlots(const QList<int>& flat)
{
    for (int i = 0; i + 2 < flat.size(); i += 3)
        comCon::CustomLayerCH[flat[i]] =
            unionCH(static_cast<unsigned char>(flat[i + 1]), static_cast<unsigned char>(flat[i + 2]));
}

// The layer shown: bank 0 local / 1 expansion A / 2 expansion B, page 0, 1
// or 10 (custom layer), right-bank mode 0-3, fader mode 0-2.
inline void showLayer(int bank, int page, int rightBank = 0, int faderMode = 0)
{
    comCon::global().faderBank = static_cast<unsigned char>(bank);
    comCon::global().faderPage = static_cast<unsigned char>(page);
    comCon::global().rightBankMode = static_cast<unsigned char>(rightBank);
    comCon::global().faderMode = faderMode;
}

inline QSet<int> litLeds()
{
    QSet<int> lit;
    for (int led = 0; led < LedImage::Count; ++led) {
        if (comCon::LED_Data.isLit(led))
            lit.insert(led);
    }
    return lit;
}

} // namespace SurfaceFixture
