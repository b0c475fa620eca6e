#pragma once

// Puts the console's surface state back to a dark, zeroed start: zero image,
// every LED off, empty custom layer, no user keys, no connected peers.

#include "core/comcon.h"

#include <QList>
#include <QSet>

namespace SurfaceFixture {

inline void reset()
{
    using namespace comCon;
    for (int led = 0; led < LedImage::Count; ++led)
        LED_Data.set(led, false);
    for (unionCH& slot : CustomLayerCH)
        slot = unionCH();
    for (CustomKeyRecord& key : CustomKey)
        key = CustomKeyRecord();
    for (const SendType& peer : connectObjList())
        removeConnectObj(peer);
    for (LevelPair& level : AllLevel)
        level = LevelPair();
    for (int& colour : ColorCH)
        colour = 0;
    HashNameCH.clear();
    ST_CH = 0;
    EQ_Band = 0;
    GEQ_Flag = 0;
    LoadMode = 1;
    FootSW_Mode = 1;
    FootSW_Mode2 = 1;
    Adjust_Lock = false;
    haveRecordOutput = false;
    SysData.language = 0;
    FaderVal.clear();
    std::fill(std::begin(CurrentMode), std::end(CurrentMode), 0);
}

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

// Record bytes from a flat list of test data: ChannelIndex, record byte,
// value ...
inline void setRecordBytes(const QList<int>& flat)
{
    for (int i = 0; i + 2 < flat.size(); i += 3)
        comCon::recordBytes(flat[i])[flat[i + 1]] = static_cast<unsigned char>(flat[i + 2]);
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
