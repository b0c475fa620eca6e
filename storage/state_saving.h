#pragma once

// Saving and loading the console's state as a whole: the save flag that
// guards the current state against an interrupted save, the start-up loader
// of the settings files, the periodic save of the areas that changed and the
// save of a user mode.

namespace comCon {

// The areas of the current state that the periodic save writes, as bits of
// the control core's pending-save mask.
enum SaveArea : int {
    SAVE_DCA = 0x001,           // "DCA.txt"
    SAVE_COLOR = 0x002,         // "ChannelsColor.txt"
    SAVE_NAME = 0x004,          // "ChannelsName.txt"
    SAVE_LOCAL = 0x008,         // "NULL.txt"
    SAVE_SLAVE_A = 0x010,       // "EXA_NULL.txt"
    SAVE_SLAVE_B = 0x020,       // "EXB_NULL.txt"
    SAVE_SOUND_CARD = 0x040,    // "SoundCard.txt"
    SAVE_CUSTOM_LAYER = 0x080,  // "CustomLayer.txt"
    SAVE_AUTO_MIX = 0x100,      // "AutoMix.txt"
    SAVE_LOCAL_MODE = 0x200,    // "Other.txt"
    SAVE_LINK = 0x400,          // "LinkUser.txt"
    SAVE_DANTE = 0x800,         // "Dante.txt"
};

// Writes the save flag of the current state ("SaveFlag.txt") as two hex
// digits: 0 ("00") while a save runs, 127 ("7f") when it has finished. True
// when written.
bool Save_flag(int value);

// What every start runs first, the quick start too, before anything writes:
// an update that a power cut interrupted is carried out to its end
// (SoftwareUpdate::finishInterrupted(), which also removes the script
// package's folder), then what interrupted writes left behind is removed
// (removeInterruptedWrites()), but never an entry that a journal the start
// could not carry to its end names, and a network apply that never ended
// is settled (settleInterruptedNetworkApply()). ProgramReplaced when the
// update's end put another program at "/Zuzivi/ZuziviApp" than the one
// running: the console must restart before it reads its state.
enum class InterruptedRun { Settled, ProgramReplaced };
InterruptedRun finishInterruptedRun();

// The start-up check of a normal start, after finishInterruptedRun(). When
// the save flag does not read 7f (the last save did not finish), every file of the current state that is missing or cannot be read
// is taken from the factory copies "/Data/DEFAULTS"; complete files stay,
// since every file is replaced whole, and the factory flag is copied last. A
// missing flag file repairs nothing.
void readFileFlag();

// Loads every settings file of the current state, in a fixed order: Other,
// network, DCA, user-mode names, model name, channel names, colours, auto-mix,
// user keys, custom layer, sound card, audio-network routing, EQ modes, links.
// Each file that is missing leaves its own defaults. The table of glyphs on
// the small displays is the device side's and is loaded by the caller first.
void readFileDataInit();

// The periodic save: flag "00", the file of every area in `pending` in a fixed
// order (routing, DCA, auto-mix, custom layer, sound card, Other, colours,
// names, unit A, unit B, links, main scene), flag "7f": one sync per file
// written and one for the folder, when the save ends. Returns the areas whose
// file could not be written (each logged), which stay pending for the next
// save; 0 when everything was written. While an update holds the stored
// state closed (StateWrites) nothing is written and every area stays pending.
int saveCurrentState(int pending);

// Saves user mode n (1..100): link, colour and name files, both expansion
// units, the DCA file and last the main scene file. Every file is attempted;
// true only when every one was written.
bool saveUserMode(int n);

} // namespace comCon
