#pragma once

// What the settings files have in common: where a scene's file lies, reading
// a whole file as text, and replacing a file under the lock of its path.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace comCon {
namespace SettingsIo {

// GetUsePath(scene) + fileName; empty, after a debug line, when the scene
// directory cannot be had.
QString scenePath(int scene, const QString& fileName);

// The text of a file up to its first NUL byte, as UTF-8, read in text mode
// (a "\r\n" arrives as "\n"). Nothing, after the debug line
// "Open <path> failed.", when the file cannot be opened, is refused (no
// regular file, a link, bigger than SETTINGS_FILE_LIMIT) or `path` is empty.
std::optional<QString> readText(const QString& path);

// The whole content of a file; nothing when it cannot be opened or is
// refused as readText() refuses it (no "Open" message).
std::optional<QByteArray> readBytes(const QString& path);

// Replaces the file at `path` with what `content` builds. The content is built
// and written while the file's own lock is held, so writers in different
// threads never cross and the one that writes last also read the latest
// state. True when written; a failure leaves the debug line
// "Open <path> failed." and the old file.
bool writeLocked(const QString& path, const std::function<QByteArray()>& content);

// writeLocked() of a text (stored as UTF-8) into the file of a scene
// directory; false when the directory cannot be had.
bool saveText(int scene, const QString& fileName, const std::function<QString()>& text);

// The debug line of a file that cannot be opened: "Open <path> failed.".
void logOpenFailed(const QString& path);

} // namespace SettingsIo
} // namespace comCon
