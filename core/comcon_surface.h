#pragma once

// Which channel the front panel's strips show. The strips are surface
// positions 1-17: 1-8 the left bank, 9 the single strip, 10-17 the right bank;
// motor fader n is position n + 1. What they show follows the layer state of
// the parameter image (fader bank, page, right-bank mode) and the custom layer:
//
//   bank, page             positions 1-8           9               10-17
//   local, page 0 / 1      inputs 1-8 / 9-16       stereo 1 / 2    by right-bank mode
//   local, custom layer    custom slots 1-8        slot 9          slots 10-16, main
//   expansion, page 0 / 1  unit inputs 1-8 / 9-16  none            unit AUX 1-8
//   expansion, custom      none                    none            none
//
// Right-bank modes: 0 effect returns 1-2, AUX 1-5, main; 1 AUX 6-12, main;
// 2 DCA 1-8; 3 matrices 1-8.

#include "core/comcon_types.h"

#include <QList>

namespace comCon {

constexpr int SURFACE_POSITIONS = 17;
constexpr unsigned char CUSTOM_PAGE = 10;

enum FaderBank : unsigned char { BANK_LOCAL = 0, BANK_EXPANSION_A = 1, BANK_EXPANSION_B = 2 };
enum RightBankMode : unsigned char { RIGHT_FX_AUX = 0, RIGHT_AUX = 1, RIGHT_DCA = 2, RIGHT_MATRIX = 3 };
enum FaderMode : int { FADER_LEVELS = 0, FADER_FX_SENDS = 1, FADER_AUX_SENDS = 2 };

// A layer of the faders: the one shown (from the image), or the one a fader
// report says the faders were moved in.
struct SurfaceLayer {
    unsigned char bank = BANK_LOCAL;
    unsigned char page = 0;
    unsigned char rightBankMode = RIGHT_FX_AUX;

    bool expansion() const { return bank == BANK_EXPANSION_A || bank == BANK_EXPANSION_B; }
    bool custom() const { return page == CUSTOM_PAGE; }
    int firstInput() const { return page == 1 ? 8 : 0; }
    int stereo() const { return page == 1 ? 1 : 0; }
};

SurfaceLayer shownLayer();

// True while an expansion unit's channels are on the faders (bank 1 or 2).
bool expansionBankShown();
bool customPageShown();

// Number of the first input the left bank shows on pages 0 and 1 (0 or 8),
// and the stereo input beside it (0 or 1).
int shownFirstInput();
int shownStereo();

// The channel at a surface position (1-17) of the layer now shown; (0, 0)
// when the position shows none.
unionCH surfaceChannel(int position);
unionCH surfaceChannel(int position, const SurfaceLayer& layer);

// The channel the local bank shows at a position (pages 0 and 1, or the
// custom layer), whichever bank is on the faders: the sends modes of the
// faders follow the local layout.
unionCH localSurfaceChannel(int position);
unionCH localSurfaceChannel(int position, const SurfaceLayer& layer);

// Every position (1-17) that shows the channel with this ChannelIndex.
QList<int> surfacePositions(int channelIndex);

// What a fader or a display shows for a channel. Fader mode 0 shows levels
// (record byte 0). With effect sends on the faders, an effect return n as the
// current channel puts the inputs' sends to it on their strips; any other
// current channel puts its own sends on the effect returns' strips. With AUX
// sends on the faders, an AUX bus n as the current channel puts the sends of
// inputs, the digital input, stereo inputs and effect returns to it on their
// strips; any other current channel puts its own sends on the AUX buses'
// strips. Every other strip shows its level; a strip without a channel (or a
// current channel without a record) shows 00.
unsigned char faderValue(unionCH channel, int faderMode, unionCH current);

// The record whose preamp gain and phantom power a channel shows: for a local
// input the input named as its source (record bytes 430-431); for any other
// channel, and for an input whose source names no local input, its own.
int inputSourceIndex(int index);

} // namespace comCon
