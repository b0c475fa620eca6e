#pragma once

// Factory archives as the console meets them: a whole one, packed by the
// system's tar and gzip as the factory data tool packs its set, and the ways
// one reaches the console broken (a damaged or cut-off stream, an empty file,
// an archive without a file, with its set in the wrong place, or one that
// uses a name both as a file and as a folder), and the script package an
// update brings beside its archive.

#include <QByteArray>
#include <QList>
#include <QString>

namespace factoryarchive {

// A small factory set packed whole: the three channel scene files
// ("NULL.txt", "EXA_NULL.txt", "EXB_NULL.txt") and "Other.txt" at the top and
// a preset in "Fx". "NULL.txt" holds `noiseBytes` of noise, which gzip cannot
// shrink: damage anywhere in the stream shows, and the archive is at least
// that big. Empty when tar or gzip failed.
QByteArray whole(int noiseBytes = 20000);

struct Broken {
    const char* what;
    QByteArray bytes;
};
// Archives that must be refused as a whole, each made from the set whole()
// packs: broken ones, and whole ones that hold no factory set where a start
// looks for it.
QList<Broken> broken();

// The rows of a data-driven test over archives: columns "archive" and
// "whole" (whether it must be taken), the whole set first, then every broken
// one.
void addArchiveRows();

// An update's script package: "script.sh" holding `script` and nothing else,
// packed by the system's tar and gzip. Empty when they failed.
QByteArray scriptPackage(const QByteArray& script);

} // namespace factoryarchive
