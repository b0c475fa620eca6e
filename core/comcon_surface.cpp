/*
 * Maps the 17 front-panel positions to channels for the layer held in the image, and works out the
 * value a fader shows. shownLayer reads bank, page and right-bank mode. surfaceChannel handles the
 * expansion banks and passes every local layer to localSurfaceChannel, which handles pages 0 and 1
 * and the custom slots and leaves positions 10-17 to rightBankChannel. surfacePositions runs the
 * mapping backwards by trying every position. faderValue chooses between a channel's own level and
 * a send byte, based on the fader mode and the current channel.
 */
#include "core/comcon_surface.h"

#include "core/comcon_records.h"
#include "core/comcon_state.h"
#include "core/image_field.h"

namespace comCon {

SurfaceLayer shownLayer()
{
    // The pages, the message thread and the control core all switch the layer;
    // each field is read in one load, a switch half seen lasts one refresh.
    const StrGlobal& g = global();
    return SurfaceLayer{loadField(&g.faderBank), loadField(&g.faderPage), loadField(&g.rightBankMode)};
}

bool expansionBankShown()
{
    return shownLayer().expansion();
}

bool customPageShown()
{
    return shownLayer().custom();
}

int shownFirstInput()
{
    return shownLayer().firstInput();
}

int shownStereo()
{
    return shownLayer().stereo();
}

namespace {

// In RIGHT_FX_AUX, slots 0-1 are effect returns 0-1, slot 2 is AUX 0, slot 6 is AUX 4 and slot 7
// is the main bus. In RIGHT_AUX, slot 0 is AUX 5 and slot 6 is AUX 11. An unknown mode shows no
// channel.
unionCH rightBankChannel(int slot, unsigned char rightBankMode)   // slot 0..7 of positions 10-17
{
    switch (rightBankMode) {
    case RIGHT_FX_AUX:
        if (slot < 2)
            return unionCH(CHANNEL_FX, slot);
        return slot == 7 ? unionCH(CHANNEL_MAIN, 0) : unionCH(CHANNEL_AUX, slot - 2);
    case RIGHT_AUX:
        return slot == 7 ? unionCH(CHANNEL_MAIN, 0) : unionCH(CHANNEL_AUX, slot + 5);
    case RIGHT_DCA:
        return unionCH(CHANNEL_DCA, slot);
    case RIGHT_MATRIX:
        return unionCH(CHANNEL_MATRIX, slot);
    default:
        return unionCH();
    }
}

} // namespace

unionCH surfaceChannel(int position)
{
    return surfaceChannel(position, shownLayer());
}

unionCH surfaceChannel(int position, const SurfaceLayer& layer)
{
    if (position < 1 || position > SURFACE_POSITIONS)
        return unionCH();

    // On an expansion bank the custom page and the single strip show nothing. On page 1 of bank A,
    // position 3 gives unit-A input number 10 (8 + 3 - 1) and position 12 gives unit AUX number 2.
    if (layer.expansion()) {
        if (layer.custom() || position == 9)
            return unionCH();
        // Any expansion bank other than A is treated as B.
        const bool unitA = layer.bank == BANK_EXPANSION_A;
        if (position <= 8) {
            const unsigned char inputs = unitA ? CHANNEL_SLAVE_A_INPUT : CHANNEL_SLAVE_B_INPUT;
            return unionCH(inputs, static_cast<unsigned char>(layer.firstInput() + position - 1));
        }
        return unionCH(unitA ? CHANNEL_SLAVE_A_AUX : CHANNEL_SLAVE_B_AUX, static_cast<unsigned char>(position - 10));
    }

    return localSurfaceChannel(position, layer);
}

unionCH localSurfaceChannel(int position)
{
    return localSurfaceChannel(position, shownLayer());
}

unionCH localSurfaceChannel(int position, const SurfaceLayer& layer)
{
    if (position < 1 || position > SURFACE_POSITIONS)
        return unionCH();

    if (layer.custom()) {
        // On the custom layer position 17 is the main bus. Positions 1-16 come from CustomLayerCH,
        // and a slot of type CHANNEL_NONE shows nothing.
        if (position == SURFACE_POSITIONS)
            return unionCH(CHANNEL_MAIN, 0);
        const unionCH slot = CustomLayerCH[position - 1];
        return slot.type == CHANNEL_NONE ? unionCH() : slot;
    }

    // On page 1, position 5 gives input number 12 (8 + 5 - 1) and position 9 gives stereo 1. Any
    // other non-custom page gives the page-0 layout.
    if (position <= 8)
        return unionCH(CHANNEL_INPUT, static_cast<unsigned char>(layer.firstInput() + position - 1));
    if (position == 9)
        return unionCH(CHANNEL_STEREO, static_cast<unsigned char>(layer.stereo()));
    return rightBankChannel(position - 10, layer.rightBankMode);
}

QList<int> surfacePositions(int channelIndex)
{
    QList<int> positions;
    // A negative index matches nothing. Each position is mapped through the layer now shown, so a
    // channel placed in two custom slots yields both positions.
    if (channelIndex < 0)
        return positions;
    for (int position = 1; position <= SURFACE_POSITIONS; ++position) {
        const unionCH shown = surfaceChannel(position);
        if (shown.type != CHANNEL_NONE && MsgDataToChData(shown) == channelIndex)
            positions.append(position);
    }
    return positions;
}

} // namespace comCon

namespace comCon {

unsigned char faderValue(unionCH channel, int faderMode, unionCH current)
{
    // A negative index means the channel has no record, so its strip shows 0.
    const int index = checkedChannelIndex(channel);
    if (index < 0)
        return 0;
    const int currentIndex = checkedChannelIndex(current);
    // The current channel's record is looked up only in the branches that read its sends, so a
    // current channel without one gives 0 there and nowhere else.
    const auto currentRecord = [currentIndex]() -> const StrCH* {
        return currentIndex >= 0 ? &record(currentIndex) : nullptr;
    };

    // With effect sends on the faders and effect return 1 current, input 3's strip shows input 3's
    // fxSend[1]. With input 3 current instead, effect return 1's strip shows input 3's fxSend[1].
    // Every other strip falls through to its own fader.
    if (faderMode == FADER_FX_SENDS) {
        if (current.type == CHANNEL_FX && currentIndex >= 0) {
            if (channel.type == CHANNEL_INPUT)
                return loadField(&record(index).fxSend[current.num]);
        } else if (channel.type == CHANNEL_FX) {
            const StrCH* sender = currentRecord();
            return sender ? loadField(&sender->fxSend[channel.num]) : 0;
        }
    } else if (faderMode == FADER_AUX_SENDS) {
        if (current.type == CHANNEL_AUX && currentIndex >= 0) {
            // This range test depends on the type numbers of the inputs, the digital input, the
            // stereo inputs and the effect returns lying between CHANNEL_INPUT and CHANNEL_FX.
            if (channel.type >= CHANNEL_INPUT && channel.type <= CHANNEL_FX)
                return loadField(&record(index).auxSend[current.num]);
        } else if (channel.type == CHANNEL_AUX) {
            const StrCH* sender = currentRecord();
            return sender ? loadField(&sender->auxSend[channel.num]) : 0;
        }
    }
    return loadField(&record(index).fader);
}

int inputSourceIndex(int index)
{
    const int source = localInputSource(ChDataToMsgData(index));
    // A negative result from localInputSource falls back to the channel's own index.
    return source >= 0 ? source : index;
}

} // namespace comCon
