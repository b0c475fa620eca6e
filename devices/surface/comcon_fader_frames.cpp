#include "devices/surface/comcon_fader_frames.h"

#include "core/comcon.h"
#include "core/image_field.h"
#include "devices/surface/comcon_board_frames.h"
#include "core/comcon_surface.h"
#include "devices/surface/surface_log.h"

#include <QDebug>
#include <QReadWriteLock>

namespace comCon {

namespace {

const QByteArray LayerHeader = QByteArray::fromHex("a530f0");
const QByteArray SingleHeader = QByteArray::fromHex("a530fb");
const QByteArray LinkHeader = QByteArray::fromHex("a530fa");

// Layer code of the frame: 255 custom layer, 2 / 3 expansion unit A / B,
// otherwise the page.
unsigned char layerCode()
{
    if (customPageShown())
        return 255;
    if (comCon::loadField(&global().faderBank) == BANK_EXPANSION_A)
        return 2;
    if (comCon::loadField(&global().faderBank) == BANK_EXPANSION_B)
        return 3;
    return comCon::loadField(&global().faderPage);
}

// Whether the faders carry anything in a sends mode with this current channel:
// an input or an effect return for effect sends; an AUX bus, an input, the
// digital input, a stereo input or an effect return for AUX sends.
bool sendsShownFor(int mode, unionCH current)
{
    if (checkedChannelIndex(current) < 0)
        return false;
    if (mode == FADER_FX_SENDS)
        return current.type == CHANNEL_INPUT || current.type == CHANNEL_FX;
    if (mode == FADER_AUX_SENDS)
        return current.type >= CHANNEL_INPUT && current.type <= CHANNEL_AUX;
    return false;
}

// Fader levels of the layer; false when the layer has no frame at all.
bool layerLevels(QByteArray& levels, unionCH current)
{
    const int mode = comCon::loadField(&global().faderMode);
    const bool rightBankLevels = comCon::loadField(&global().rightBankMode) == RIGHT_FX_AUX || comCon::loadField(&global().rightBankMode) == RIGHT_AUX;

    if (mode == FADER_LEVELS) {
        if (customPageShown()) {
            if (expansionBankShown())
                return true;          // the header alone
            if (!rightBankLevels)
                return false;         // DCA or matrix layer beside the custom layer
        }
        for (int position = 1; position <= SURFACE_POSITIONS; ++position)
            levels.append(char(faderValue(surfaceChannel(position), mode, current)));
        return true;
    }

    if (!sendsShownFor(mode, current))
        return true;
    // The sends modes follow the local layout whichever bank is shown; beside
    // a DCA or matrix layer only the main bus follows the left faders.
    for (int position = 1; position <= SURFACE_POSITIONS; ++position) {
        const bool leftOrCustom = position <= 9 || customPageShown();
        if (leftOrCustom || rightBankLevels)
            levels.append(char(faderValue(localSurfaceChannel(position), mode, current)));
    }
    if (!customPageShown() && !rightBankLevels)
        levels.append(char(faderValue(unionCH(CHANNEL_MAIN, 0), mode, current)));
    return true;
}

} // namespace

QByteArray FaderUpdate(bool key)
{
    if (key)
        return LayerHeader;

    QWriteLocker locker(&lockRW);
    const unionCH current = global().currentCH;
    const int currentIndex = checkedChannelIndex(current);

    QByteArray body;
    body.append(char(layerCode()));
    body.append(char(comCon::loadField(&global().faderMode)));
    body.append(char(comCon::loadField(&global().faderPage)));
    body.append(char(comCon::loadField(&global().rightBankMode)));
    body.append(char(currentIndex >= 0 ? currentIndex : 0xFF));
    if (!layerLevels(body, current))
        return QByteArray();

    FaderVal = body;
    const QByteArray frame = boardFrame(LayerHeader, body);
    qCDebug(lcSurface) << "comCon::FaderUpdate" << frame.toHex(' ');
    return frame;
}

QByteArray FaderUpdate(int n, int level, bool key)
{
    if (key)
        return SingleHeader;
    QByteArray body;
    body.append(char(n));
    body.append(char(level));
    return boardFrame(SingleHeader, body);
}

QByteArray FaderCtl(int index, int link, bool key)
{
    if (key)
        return LinkHeader;

    QByteArray body;
    body.append(char(link));

    // Linkable faders: inputs 1-8, inputs 9-16, expansion-A and expansion-B
    // inputs, as number within the group and group.
    struct Group { int first; int last; int group; };
    static constexpr Group groups[] = {
        {firstChannelIndex(CHANNEL_INPUT), firstChannelIndex(CHANNEL_INPUT) + 7, 0},
        {firstChannelIndex(CHANNEL_INPUT) + 8, lastChannelIndex(CHANNEL_INPUT), 1},
        {firstChannelIndex(CHANNEL_SLAVE_A_INPUT), lastChannelIndex(CHANNEL_SLAVE_A_INPUT), 2},
        {firstChannelIndex(CHANNEL_SLAVE_B_INPUT), lastChannelIndex(CHANNEL_SLAVE_B_INPUT), 3},
    };
    for (const Group& g : groups) {
        if (index >= g.first && index <= g.last) {
            body.append(char(index - g.first));
            body.append(char(g.group));
        }
    }

    if (index >= 0 && index < CHANNELS_IN_USE) {
        const StrCH& channel = record(index);
        const qint32 bus = comCon::loadField(&global().sendsBus);
        switch (comCon::loadField(&global().faderMode)) {
        case FADER_LEVELS:
            body.append(char(channel.fader));
            break;
        case FADER_FX_SENDS:
            if (bus >= 0 && bus < 2)
                body.append(char(channel.fxSend[bus]));
            break;
        case FADER_AUX_SENDS:
            if (bus >= 0 && bus < 12)
                body.append(char(channel.auxSend[bus]));
            break;
        default:
            break;
        }
    }
    return boardFrame(LinkHeader, body);
}

SendPack SendGetFaderMode(int n) { return boardModeQuery(0xD4, n); }

} // namespace comCon
