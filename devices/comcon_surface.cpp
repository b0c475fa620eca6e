/*
 * Maps fader-surface positions to channel references, and back, from the global layer state: the
 * fader bank, the fader page and the right-bank mode. surfaceChannel adds the expansion banks on
 * top of localSurfaceChannel, which handles the local and custom layers. surfacePositions inverts
 * the mapping by scanning every position. faderValue picks which byte a fader shows for a channel,
 * based on the fader mode and the currently selected channel.
 */
#include "devices/comcon_surface.h"

#include "core/comcon_records.h"
#include "core/comcon_state.h"

namespace comCon {

bool expansionBankShown()
{
    const unsigned char bank = global().faderBank;
    return bank == BANK_EXPANSION_A || bank == BANK_EXPANSION_B;
}

bool customPageShown()
{
    return global().faderPage == CUSTOM_PAGE;
}

int shownFirstInput()
{
    // Page 1 shows inputs 8-15 on positions 1-8; any other page shows inputs 0-7.
    return global().faderPage == 1 ? 8 : 0;
}

int shownStereo()
{
    return global().faderPage == 1 ? 1 : 0;
}

namespace {

unionCH rightBankChannel(int slot)   // slot 0..7 of positions 10-17
{
    // Slot 7 is the main bus in both aux modes. For example, in RIGHT_FX_AUX, slot 3 gives aux 1;
    // in RIGHT_AUX, slot 3 gives aux 8.
    switch (global().rightBankMode) {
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
    if (position < 1 || position > SURFACE_POSITIONS)
        return unionCH();

    if (expansionBankShown()) {
        // Expansion banks leave the stereo position and the custom page empty.
        if (customPageShown() || position == 9)
            return unionCH();
        const bool unitA = global().faderBank == BANK_EXPANSION_A;
        if (position <= 8) {
            const unsigned char inputs = unitA ? CHANNEL_SLAVE_A_INPUT : CHANNEL_SLAVE_B_INPUT;
            return unionCH(inputs, static_cast<unsigned char>(shownFirstInput() + position - 1));
        }
        // Positions 10 and up show the unit's aux channels from 0.
        return unionCH(unitA ? CHANNEL_SLAVE_A_AUX : CHANNEL_SLAVE_B_AUX, static_cast<unsigned char>(position - 10));
    }

    return localSurfaceChannel(position);
}

unionCH localSurfaceChannel(int position)
{
    if (position < 1 || position > SURFACE_POSITIONS)
        return unionCH();

    if (customPageShown()) {
        if (position == SURFACE_POSITIONS)
            return unionCH(CHANNEL_MAIN, 0);
        // Position p reads custom layer entry p-1; a CHANNEL_NONE entry leaves the position empty.
        const unionCH slot = CustomLayerCH[position - 1];
        return slot.type == CHANNEL_NONE ? unionCH() : slot;
    }

    if (position <= 8)
        return unionCH(CHANNEL_INPUT, static_cast<unsigned char>(shownFirstInput() + position - 1));
    if (position == 9)
        return unionCH(CHANNEL_STEREO, static_cast<unsigned char>(shownStereo()));
    return rightBankChannel(position - 10);
}

QList<int> surfacePositions(int channelIndex)
{
    QList<int> positions;
    if (channelIndex < 0)
        return positions;
    // A channel can appear at more than one position, so every position is checked and every match
    // is kept.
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
    const int index = checkedChannelIndex(channel);
    if (index < 0)
        return 0;
    const int currentIndex = checkedChannelIndex(current);
    const auto currentRecord = [currentIndex]() -> const StrCH* {
        return currentIndex >= 0 ? &record(currentIndex) : nullptr;
    };

    // When an FX or aux channel is selected, the fader of each input (or, for aux, each input
    // through FX) shows its send to that bus. When another channel is selected, the FX or aux
    // faders show that channel's sends to them. Any other combination falls through to the plain
    // fader level.
    if (faderMode == FADER_FX_SENDS) {
        if (current.type == CHANNEL_FX && currentIndex >= 0) {
            if (channel.type == CHANNEL_INPUT)
                return record(index).fxSend[current.num];
        } else if (channel.type == CHANNEL_FX) {
            const StrCH* sender = currentRecord();
            return sender ? sender->fxSend[channel.num] : 0;
        }
    } else if (faderMode == FADER_AUX_SENDS) {
        if (current.type == CHANNEL_AUX && currentIndex >= 0) {
            if (channel.type >= CHANNEL_INPUT && channel.type <= CHANNEL_FX)
                return record(index).auxSend[current.num];
        } else if (channel.type == CHANNEL_AUX) {
            const StrCH* sender = currentRecord();
            return sender ? sender->auxSend[channel.num] : 0;
        }
    }
    return record(index).fader;
}

int inputSourceIndex(int index)
{
    const int source = localInputSource(ChDataToMsgData(index));
    // A negative source means no source link, so the channel is its own source.
    return source >= 0 ? source : index;
}

} // namespace comCon
