#pragma once

// What a factory reset removes of the stored state before the storage
// rebuilds it from the factory archive.

namespace comCon {

// What the operator keeps through a factory reset.
enum FactoryResetKind {
    RESET_KEEP_USER_MODES = 0,  // settings and current state go; user modes and user effect presets stay
    RESET_ERASE_ALL = 1,        // the user modes and the user effect presets go as well
};

// Removes "/Data/START", "/Data/DEFAULTS" and the factory effect presets of
// "/Data/Fx"; with RESET_KEEP_USER_MODES also the settings files
// "/Data/*.txt"; with RESET_ERASE_ALL also those, every "/Data/USER_<n>" and
// the user effect presets. Any other kind removes only the first three. A
// link is removed as a link, never followed. Everything is synced to the
// storage device before it returns.
void removeFactoryResetFiles(int kind);

} // namespace comCon
