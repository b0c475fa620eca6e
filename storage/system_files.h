#pragma once

// Texts that pages show and peers receive, read at start from files outside
// the scene formats: the network settings "/etc/eth0-setting" ("IP=...",
// "Mask=...", "Gateway=..." lines), the model text "/Model/ModelName.txt" and
// the display name of each user mode ("UserModelName.txt" in its directory).

#include "core/comcon_tables.h"

namespace comCon {

// The IP, mask and gateway texts of SysData, then the MAC address of the
// network interface. Without a readable file the texts stay as they are; the
// MAC address is read either way.
void DataInit_network();
// Replaces the network settings file with the IP, mask and gateway texts of
// `texts`, one "key=text" line each, in the order DataInit_network reads
// them. TRUE WHEN WRITTEN (the opposite of FileWrite).
bool writeNetworkSettings(const STR_SYS& texts);
// An apply of the network settings: replaces the file with the texts (as
// writeNetworkSettings) and keeps whatever stood at its name (a file, a link,
// one the start could not read) under a second name beside it, so that a
// failed apply puts that very entry back. False when nothing was replaced
// (the file could not be written, or what stood there could not be kept).
bool replaceNetworkSettings(const STR_SYS& texts);
// After the apply failed: the entry the last replaceNetworkSettings kept is
// back at the name, or, when there was none, the file it wrote is gone. True
// when done.
bool restoreNetworkSettings();
// After the apply succeeded: the kept entry is let go.
void forgetPreviousNetworkSettings();
// At start, before the settings are read: what an apply that never ended (a
// power cut) left beside the settings file goes, so exactly one whole
// settings file stays. A kept entry means the apply had not ended: that
// entry, the settings in force before the apply, is put back at the name.
// Only the apply's own names are removed (its kept entry and the
// temporaries of the file's writes), never another file.
void settleInterruptedNetworkApply();
// The product name from the model file; when it is missing, the file is made
// (with its directory) from the product name in effect.
void DataInit_ModelName();
// The name file of a user mode, in its scene directory.
inline const QString SCENE_NAME_FILE = QStringLiteral("UserModelName.txt");
// The longest scene name, in characters, the start reads back.
constexpr int SCENE_NAME_CHARACTERS = 64;
// `name` as the start reads it back: cut to SCENE_NAME_CHARACTERS, never
// inside a surrogate pair.
QString boundedSceneName(const QString& name);

// Rebuilds the scene names from the scene directories "/Data/USER_<n>/"
// (n = 1..100) that hold a name file; names are cut to 64 characters, and a
// name file that cannot be read (a link, no regular file, over 4 kB) gives an
// empty name.
void DataInit_UserModelName();

} // namespace comCon
