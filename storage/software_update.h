#pragma once

// The installation of an update package's application files from the package
// folder of the USB disk: the new program, the update tool, the factory
// archive, the start-up and menu pictures, the model name and the script
// package. It needs no window: the system page asks its questions and mutes
// the DSP around it, and every start finishes an installation that a power
// cut interrupted.
//
// An installation ends whole however it ends:
// 1. check(), before anything is muted: every package file there is opened
//    as the storage's own reads open a file and must be a regular file of a
//    sane size (a FIFO, a device or a link fails the update at once).
// 2. install(): every package file is copied beside its place and synced;
//    the factory archive is checked and unpacked whole into a factory set
//    of its own beside "/Data/DEFAULTS" (then removed: the restart rebuilds
//    the factory copies from the new archive); the script package is
//    unpacked into "/Zuzivi/temp". A failure leaves every file as it was.
// 3. The stored state is closed to every other writer (StateWrites) until
//    the restart.
// 4. The journal ("/Zuzivi/Update.journal", beside the program that
//    carries it out at the next start) lists what goes where: each copy
//    and the file it replaces, with a backup name beside that file, and the
//    folders set aside ("/Data/DEFAULTS", "/Data/START", made again from the
//    new archive at the restart). It is written whole and synced before the
//    first rename.
// 5. The copies are put in place, the program first; each replaced file
//    stays under its backup name (a second link to it, so a file of the
//    console is never missing), and the folders are set aside.
// 6. The package's script runs, on the installed files. When it fails or
//    runs past the time limit, the journal says so first, then every old
//    file and folder goes back, the state opens again and the update failed.
// 7. The backups go, "/Zuzivi/temp" goes, and the journal last.
// A start that finds the journal carries it out to its end before anything
// else: an installation comes up with the whole new set (its backups
// removed; a script it cut short is not run again), a restoration with the
// whole old set.

#include <QString>
#include <QStringList>

namespace comCon {

class SoftwareUpdate {
public:
    enum class Result {
        Installed,   // the new set is in place; the stored state stays closed until the restart
        Failed,      // (logged) every file of the console is as it was
        CutShort,    // stopped as a power cut would (cutPowerAfter())
    };

    // The package folder on the USB disk, as the console names it.
    static const char PACKAGE_FOLDER[];
    // The journal, as the console names it.
    static const char JOURNAL[];

    // The application files a package may hold, in the order the question
    // lists them, and those among them that change how the console presents
    // itself (installing one needs the service access code).
    static QStringList applicationFiles();
    static QStringList brandingFiles();
    // Whether anything at all stands at the package file `name`: a file, a
    // folder, a FIFO, a device or a link (one that leads nowhere too).
    static bool inPackage(const QString& name);

    // Step 1: true when every application file in the package may be
    // installed; a refusal is logged. Nothing is read or written.
    bool check() const;
    // Steps 2 to 7, with the files in the package now.
    Result install();

    // At start, before anything writes: carries out a journal that an
    // interrupted installation left to its end and removes the script
    // package's folder. A journal that is damaged, no regular file, or names
    // anything but the console's own files and their temporary names is
    // removed with a warning and not followed.
    static void finishInterrupted();

    // For tests: install() stops after `changes` changes of the file system
    // (a link, rename or removal of the journal's steps), as a power cut
    // would, and returns CutShort; what was done and the journal stay, and
    // so does the closed state. Negative: never.
    static void cutPowerAfter(int changes);
};

} // namespace comCon
