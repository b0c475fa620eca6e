#pragma once

// The factory archive "/Data/Data.tar.gz": a gzip-compressed tar archive with
// the factory text files at its top and the factory effect presets in "Fx".

#include <QString>

namespace comCon {

// Unpacks `archive` into the existing folder `directory`. Only regular files
// and folders are taken, under relative names that stay inside `directory`;
// links, devices, FIFOs and names that would leave the folder are refused
// with a log line and skipped, and no file is ever written through a link.
// False when the archive cannot be read, is damaged or unpacks to more than
// any factory set holds; what was unpacked until then stays for the caller
// to remove.
bool unpackFactoryArchive(const QString& archive, const QString& directory);

// Whether `archive` is a whole factory set: read through entry by entry with
// the same checks as unpackFactoryArchive(), which it would pass, and holding
// at least one file it would take. Nothing is written.
bool checkFactoryArchive(const QString& archive);

} // namespace comCon
