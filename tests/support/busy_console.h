#pragma once

// A console in use, for screenshots and benchmarks of the overview: every
// channel's record has a fader, mutes, PFL, 48V, gain, pan, a DCA group,
// auto-mix, main, AUX, effect and expansion sends, gate, compressor and EQ
// set, varied by channel; auto-mix is on.

#include "core/comcon_image_access.h"
#include "core/comcon_state.h"

inline void fillBusyConsoleRecords()
{
    for (int index = 0; index < comCon::CHANNELS_IN_USE; ++index) {
        StrCH& record = comCon::record(index);
        record.fader = static_cast<unsigned char>(120 + index % 70);
        record.mute = index % 5 == 0 ? 127 : 0;
        record.pfl = index % 7 == 0 ? 127 : 0;
        record.phantom = index % 3 == 0 ? 127 : 0;
        record.gain = static_cast<unsigned char>(index % 64);
        record.pan = static_cast<unsigned char>((index * 37) % 201);
        record.dca[index % 16] = index % 4 == 0 ? 127 : 0;
        record.autoMixGroup = static_cast<unsigned char>(index % 3);
        record.mainL = index % 2 ? 190 : 0;
        record.mainR = 190;
        for (int k = 0; k < 12; ++k)
            record.auxSend[k] = static_cast<unsigned char>((index * 11 + k * 23) % 251);
        record.fxSend[0] = static_cast<unsigned char>(index * 7 % 251);
        record.fxSend[1] = static_cast<unsigned char>(index * 13 % 251);
        for (int k = 0; k < 8; ++k)
            record.exaSend[k] = static_cast<unsigned char>((index + k * 29) % 251);
        record.gate = StrGATE{10, 0, 0, 0, static_cast<unsigned char>(index % 2 ? 127 : 0)};
        record.comp.threshold = 30;
        record.comp.ratio = 80;
        record.comp.sw = 127;
        record.comp.knee = static_cast<unsigned char>(index % 3);
        record.comp.gain = 200;
        record.eq.sw = 127;
        record.eq.hpfFreq = 80;
        record.eq.lpfFreq = 18000;
        for (int band = 0; band < EQ_BANDS; ++band) {
            record.eq.gain[band] = static_cast<unsigned char>(120 + ((band + index) % 5 - 2) * 25);
            record.eq.q[band] = 20;
            record.eq.freq[band] = 30 * (band + 1) * (band + 1);
        }
    }
    comCon::global().autoMixOn = 1;
}
