#pragma once

// Texts that pages show and peers receive, read at start from files outside
// the scene formats: the network settings "/etc/eth0-setting" ("IP=...",
// "Mask=...", "Gateway=..." lines), the model text "/Model/ModelName.txt" and
// the display name of each user mode ("UserModelName.txt" in its directory).

#include "core/comcon_tables.h"

#include <QByteArray>

#include <optional>

namespace comCon {

// The IP, mask and gateway texts of SysData, then the MAC address of the
// network interface. Without a readable file the texts stay as they are; the
// MAC address is read either way.
void DataInit_network();
// Replaces the network settings file with the IP, mask and gateway texts of
// `texts`, one "key=text" line each, in the order DataInit_network reads
// them. TRUE WHEN WRITTEN (the opposite of FileWrite).
bool writeNetworkSettings(const STR_SYS& texts);
// The network settings file's bytes as they stand, read as the start reads
// it; nothing when the start could not read it either (missing, refused).
std::optional<QByteArray> readNetworkSettingsFile();
// Puts back what readNetworkSettingsFile() gave before an apply that failed:
// the bytes written whole (atomically), or, for nothing, no file at the name.
// True when done.
bool restoreNetworkSettings(const std::optional<QByteArray>& previous);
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
