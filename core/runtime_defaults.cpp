#include "core/runtime_defaults.h"

#include "core/channel_layout.h"
#include "core/comcon_state.h"
#include "core/image_field.h"

#include <cstring>

namespace comCon {

void applyRuntimeDefaults()
{
    TimerOption = 0;
    CurrentIterface = 0;

    StrGlobal& g = global();
    g.faderBank = 0;
    g.cleared3 = 0;
    g.genType = 0;
    g.genLevel = 0;
    g.genMute = 127;
    g.genFreq = 1000;
    std::memset(g.genToAux, 0, sizeof g.genToAux);
    g.genToMain = 0;
    std::memset(g.genToExaAux, 0, sizeof g.genToExaAux);
    std::memset(g.genToExbAux, 0, sizeof g.genToExbAux);

    for (LevelPair& level : AllLevel) {
        level.left = -100;
        level.right = -100;
    }
    LevelPFL[0] = LevelPFL[1] = -100;

    // The console's channels up to its main bus, which alone starts soloed.
    const int mainBus = firstChannelIndex(CHANNEL_MAIN);
    for (int n = 0; n < mainBus; ++n) {
        record(n).pfl = 0;
        record(n).customLayerSlot = 0;
    }
    record(mainBus).pfl = 127;

    StrTail& t = tail();
    storeField(&t.talkbackOn, 0);
    t.talkbackLevel = 0;

    Mp3Data.playMode = 1;
    Mp3Data.statusCode = 4;

    // Each input is its own source: DataHandle::defaultData() writes that
    // into the records, the groups say it here.
    resetInputSourceGroups();

    t.playerMaster = 0;
    for (int i = 0; i < 8; ++i) {
        t.playLevel[i] = i < 2 ? 190 : 0;
        t.recordLevel[i] = i < 2 ? 190 : 0;
        const unionCH route = i < 2 ? unionCH(CHANNEL_MAIN, i) : unionCH();
        t.playRoute[i] = route;
        t.recordRoute[i] = route;
    }

    DataHandle::defaultData();
}

} // namespace comCon
