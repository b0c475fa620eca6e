#include "core/comcon_fx_modes.h"

#include <algorithm>
#include <array>

namespace comCon {
namespace {

constexpr int REVERB_PARAMETERS = 11;
constexpr int MODULATION_PARAMETERS = 8;
static_assert(sizeof(StrEFF::rev) == 1 + REVERB_PARAMETERS, "reverb block: switch and eleven parameters");
static_assert(sizeof(StrEFF::mod) == 1 + MODULATION_PARAMETERS, "modulation block: switch and eight parameters");

// LevelRev, PreHP, PreDelay, TimeRev, HDamp, Tone, ToneFreq, LevelDel, PreLP,
// TimeDel, Feedback. The delay-only modes keep the reverb values of "Spring
// 65" and the reverb-only modes neutral delay values: every set is written
// whole, also where the page disables a parameter.
constexpr std::array<std::array<unsigned char, REVERB_PARAMETERS>, REVERB_MODES> kReverbSets = {{
    {64, 0, 60, 65, 64, 100, 64, 64, 0, 64, 0},    // Small Hall
    {64, 0, 39, 65, 64, 113, 83, 64, 0, 64, 0},    // Large Hall
    {64, 1, 68, 78, 64, 113, 83, 64, 0, 64, 0},    // Small Room
    {64, 1, 68, 89, 64, 113, 83, 64, 0, 64, 0},    // Large Room
    {81, 1, 68, 68, 64, 113, 83, 64, 0, 64, 0},    // Small Plate
    {61, 1, 59, 68, 64, 113, 83, 64, 0, 64, 0},    // Spring 65
    {61, 1, 59, 68, 64, 113, 83, 64, 88, 30, 65},  // Ping-Pong Delay
    {61, 1, 59, 68, 64, 113, 83, 25, 88, 15, 65},  // Tap Delay
    {61, 1, 59, 68, 64, 113, 83, 25, 88, 23, 65},  // Delay-Reverb
    {61, 1, 59, 68, 64, 113, 83, 25, 88, 37, 74},  // Stereo Delay-Reverb
    {61, 1, 59, 68, 64, 113, 83, 64, 88, 68, 65},  // Long Delay
    {61, 1, 59, 68, 64, 113, 83, 64, 88, 6, 82},   // Short Delay
}};

// Level, DelTime, Feedback, PreHP, HDamp, Rate, Depth, TremShape.
constexpr std::array<std::array<unsigned char, MODULATION_PARAMETERS>, MODULATION_MODES> kModulationSets = {{
    {70, 41, 18, 45, 44, 65, 64, 0},       // Chorus
    {104, 20, 64, 0, 0, 14, 63, 0},        // Flanger
    {127, 20, 69, 0, 0, 76, 127, 64},      // Panning
    {127, 20, 64, 0, 0, 111, 64, 0},       // Phaser
    {70, 127, 39, 11, 0, 39, 26, 0},       // SineChorus
    {127, 20, 69, 0, 0, 60, 90, 64},       // Tremolo
    {127, 20, 117, 0, 0, 28, 113, 0},      // StepPhaser
    {71, 20, 42, 1, 0, 17, 39, 0},         // Vibrato
}};

} // namespace

void FxPreData(StrEFF* eff, int block, int mode)
{
    if (eff == nullptr || mode < 0)
        return;
    // Parameter p of a block sits at its first byte + p; byte 0 is the switch.
    if (block == FX_REV && mode < REVERB_MODES)
        std::copy(kReverbSets[mode].begin(), kReverbSets[mode].end(), eff->rev + 1);
    else if (block == FX_MOD && mode < MODULATION_MODES)
        std::copy(kModulationSets[mode].begin(), kModulationSets[mode].end(), eff->mod + 1);
}

} // namespace comCon
