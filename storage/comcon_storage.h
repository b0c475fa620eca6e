#pragma once

// Where the console keeps its stored state, and the primitives every stored
// file goes through.
//
// A scene number names a scene directory: 0 the current state
// ("/Data/START/"), 1..100 the user modes ("/Data/USER_<n>/"). Every path
// taken or returned here is a file-system path, already below
// Platform::root(); callers form a file path as GetUsePath(n) + file name.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace comCon {

constexpr int USER_MODES = 100;

// The scene directory of scene n, with its trailing "/", made and filled from
// the factory copies when missing. Empty when n is outside 0..100 or the
// directory could not be provided: the caller must then stop, never fall back
// to the working directory.
QString GetUsePath(int n);

// `directory` once it exists (made and filled with the factory text files if
// need be, the factory copies rebuilt from their archive first when they are
// missing); empty when it could not be provided.
QString findUserPath(const QString& directory);

// Copies the text files of user mode n over their namesakes in the current
// state; current-state files that mode n lacks stay. False when a directory
// could not be provided (nothing is copied) or a file could not be copied.
bool CopyDefault(int n);

// Replaces the whole file with `text` (UTF-8) or `data`: written to a
// temporary file beside it, synced to the storage device and renamed over the
// old one, so a power cut or a full disk leaves the old or the new file, never
// a torn one. TRUE MEANS FAILURE (the old file is then untouched).
bool FileWrite(const QString& path, const QString& text);
bool FileWrite(const QString& path, const QByteArray& data);

// The whole content of a file; empty (after a debug line) when it cannot be
// opened, which the caller cannot tell from an empty file.
QByteArray FileRead(const QString& path);

// The whole text of a file with every white-space character removed; empty
// (after a debug line) when it cannot be opened.
QString OpenLoadModeFile(const QString& path);

// The absolute path of the last regular file of `directory` (by name,
// ignoring case) that matches one of the wildcard filters; empty when none.
QString FileFilters(const QString& directory, const QStringList& nameFilters);

// Copies every regular file at the top level of `fromDirectory` that matches
// one of the (case-sensitive) wildcard filters over its namesake in
// `toDirectory`, each with FileWrite. Other files of `toDirectory` stay. False
// when any file could not be copied; the others are still copied.
bool copyFiles(const QString& fromDirectory, const QString& toDirectory, const QStringList& nameFilters);

// Flushes every file system of the board to its storage device.
void syncFileSystems();

// `text` without any white-space character (blanks, tabs, line breaks ...).
QString withoutWhiteSpace(const QString& text);

} // namespace comCon
