#pragma once

// The factory archive "/Data/Data.tar.gz": a gzip-compressed tar archive with
// the factory text files at its top and the factory effect presets in "Fx".

#include <QString>

namespace comCon {

// The archive's folder of factory effect presets.
constexpr char ARCHIVE_PRESET_FOLDER[] = "Fx";

enum class Unpacked {
    Whole,        // every entry taken is written whole
    Refused,      // the archive cannot be read, is damaged, unpacks to too much or uses
                  // one name both as a file and as a folder
    NotWritten,   // a file or folder could not be written (full disk, short write)
};

// Unpacks `archive` into the existing folder `directory`. Only regular files
// and folders are taken, under relative names that stay inside `directory`;
// links, devices, FIFOs and names that would leave the folder are refused
// with a log line and skipped, and no file is ever written through a link. A
// name used both as a file and as a folder (or a file on the way to another
// entry) refuses the whole archive: it could never unpack whole.
// Anything but Whole leaves what was unpacked until then for the caller to
// remove.
Unpacked unpackFactoryArchive(const QString& archive, const QString& directory);

// Whether `archive` holds a whole factory set: read through entry by entry
// with the same checks as unpackFactoryArchive(), which it would pass, and
// holding what a start unpacks from it: the three channel scene files at its
// top and its folder of effect presets. Nothing is written.
bool checkFactoryArchive(const QString& archive);

} // namespace comCon
