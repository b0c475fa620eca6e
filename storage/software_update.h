#pragma once

// The installation of an update package's application files from the package
// folder of the USB disk: the new program, the update tool, the factory
// archive, the start-up and menu pictures, the model name and the script
// package. It needs no window: the system page asks its questions and mutes
// the DSP around it, and every start finishes an installation that a power
// cut interrupted.
//
// An installation ends whole however it ends:
// 1. When the question is shown, the update takes the list of the package
//    files there (SoftwareUpdate()): the question names them, and they are
//    the files installed, or none. check(), before anything is muted: every
//    listed file is opened as the storage's own reads open a file and must
//    be a regular file of a sane size (a file gone, a FIFO, a device or a
//    link fails the update at once); an empty list fails too.
// 2. install(): every listed file is copied beside its place and synced (one
//    gone or no regular file by now fails the update); the factory archive
//    is checked and unpacked whole into a factory set of its own beside
//    "/Data/DEFAULTS" (then removed: the restart rebuilds the factory copies
//    from the new archive); the script package is unpacked into
//    "/Zuzivi/temp". A failure leaves every file as it was.
// 3. The stored state is closed to every other writer (StateWrites) until
//    the restart.
// 4. The journal ("/Zuzivi/Update.journal", beside the program that
//    carries it out at the next start) says how far the update got
//    (putting the files in place, running the script, putting the old ones
//    back) and lists what goes where: each copy and the file it replaces,
//    with a backup name beside that file, and the folders set aside
//    ("/Data/DEFAULTS", "/Data/START", made again from the new archive at
//    the restart). It is written whole and synced before the first rename,
//    and again, whole, each time the update gets further.
// 5. The copies are put in place, the program first; each replaced file
//    stays under its backup name (a second link to it, so a file of the
//    console is never missing), and the folders are set aside.
// 6. The journal says every file is in place, then the package's script
//    runs on them. When it fails or runs past the time limit, the journal
//    says so first, then every old file and folder goes back (what stands
//    at a set-aside folder's place by then was made by the script, and
//    goes), the state opens again and the update failed. When not
//    everything could be put back, the journal and every entry it names
//    stay, and so does the closed state: the next start finishes it.
// 7. The backups go, "/Zuzivi/temp" goes, and the journal last.
// A start that finds the journal carries it out to its end before anything
// else, as far as the journal says it got: while the files were put in
// place, the rest of them (a folder whose backup name exists is set aside
// already, whatever stands at its place); once every file was in place,
// nothing more (a script a cut stopped is not run again); either way the
// new set stays as it stands and its backups go. While the old files went
// back, the rest of them: the whole old set. A start that cannot carry the
// journal to its end keeps it, with every entry it names, for the next
// start, and keeps the stored state closed while the old set is not whole.

#include <QString>
#include <QStringList>

namespace comCon {

class SoftwareUpdate {
public:
    enum class Result {
        Installed,   // the new set is in place; the stored state stays closed until the restart
        // (logged) every file of the console is as it was and the state open
        // again; or, when not every old file could be put back, the journal
        // stays and so does the closed state, for the restart to finish it.
        Failed,
        CutShort,    // stopped as a power cut would (cutPowerAfter())
    };

    // The package folder on the USB disk, as the console names it.
    static const char PACKAGE_FOLDER[];
    // The journal, as the console names it.
    static const char JOURNAL[];

    // The application files a package may hold, in the order the question
    // lists them.
    static QStringList applicationFiles();
    // Whether anything at all stands at the package file `name`: a file, a
    // folder, a FIFO, a device or a link (one that leads nowhere too).
    static bool inPackage(const QString& name);

    // Takes the list of the application files in the package now.
    SoftwareUpdate();

    // The files listed, in the order the question names them.
    const QStringList& files() const { return m_files; }
    // Whether a listed file changes how the console presents itself (the
    // start-up or menu picture, the model name): installing it needs the
    // service access code.
    bool needsAccessCode() const;

    // Step 1: true when files are listed and every one may be installed; a
    // refusal is logged. Nothing is read or written.
    bool check() const;
    // Steps 2 to 7, with the files listed.
    Result install();

    // What a start's finishInterrupted() did.
    struct Finished {
        // What stands at "/Zuzivi/ZuziviApp" is no longer the program that
        // stood there when the start began, the one that runs.
        bool programReplaced = false;
        // The file-system paths of the journal and every entry it names,
        // when the start could not carry it to its end: nothing may remove
        // them before the next start tries again.
        QStringList kept;
    };

    // At start, before anything writes: carries out a journal that an
    // interrupted installation left to its end and removes the script
    // package's folder. A journal that is damaged, no regular file, or names
    // anything but the console's own files and their temporary names is
    // removed with a warning and not followed.
    static Finished finishInterrupted();

    // For tests: install() stops after `changes` changes of the file system
    // (a link, rename or removal of the journal's steps), as a power cut
    // would, and returns CutShort; what was done and the journal stay, and
    // so does the closed state. Negative: never.
    static void cutPowerAfter(int changes);

private:
    QStringList m_files;
};

} // namespace comCon
