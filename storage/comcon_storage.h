#pragma once

// Where the console keeps its stored state, and the primitives every stored
// file goes through.
//
// A scene number names a scene directory: 0 the current state
// ("/Data/START/"), 1..100 the user modes ("/Data/USER_<n>/"). Every path
// taken or returned here is a file-system path, already below
// Platform::root(); callers form a file path as GetUsePath(n) + file name.

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

namespace comCon {

constexpr int USER_MODES = 100;

// The largest file of each kind a reader takes; anything bigger is refused.
// Every real file is far smaller (the biggest, a scene export, is well below
// 100 kB); the limits only keep a planted file from exhausting memory.
constexpr qint64 SETTINGS_FILE_LIMIT = 1 << 20;     // settings files, save flag, names, kernel tables
constexpr qint64 SCENE_FILE_LIMIT = 4 << 20;        // scene record files, exports, anything stored
constexpr qint64 ARCHIVE_FILE_LIMIT = 16 << 20;     // the compressed factory archive
constexpr qint64 PICTURE_FILE_LIMIT = 16 << 20;     // the start-up and menu pictures
constexpr qint64 PROGRAM_FILE_LIMIT = 256 << 20;    // a program or package an update installs

// The scene directory of scene n, with its trailing "/", made and filled from
// the factory copies when missing. Empty when n is outside 0..100 or the
// directory could not be provided: the caller must then stop, never fall back
// to the working directory.
QString GetUsePath(int n);

// `directory` once it exists (made and filled with the factory text files if
// need be, the factory copies rebuilt from their archive first when they are
// missing); empty when it could not be provided, or may not be made because
// a software update holds the stored state closed.
QString findUserPath(const QString& directory);

// Copies the text files of user mode n over their namesakes in the current
// state; current-state files that mode n lacks stay. False when a directory
// could not be provided (nothing is copied) or a file could not be copied.
bool CopyDefault(int n);

// Replaces the whole file with `text` (UTF-8) or `data`: written to a
// temporary file beside it, synced to the storage device and renamed over the
// old one, so a power cut or a full disk leaves the old or the new file, never
// a torn one. Whatever stood at the name (a symbolic link, a FIFO) is replaced
// by the new regular file, never written through. A file of the stored state
// is not written while a software update holds it closed (StateWrites). TRUE
// MEANS FAILURE (the old file is then untouched).
bool FileWrite(const QString& path, const QString& text);
bool FileWrite(const QString& path, const QByteArray& data);

// The writes of one save, made in one thread while an object of this class
// lives there. FileWrite() syncs each file once before renaming it over the
// old one either way. Outside a group it then syncs the folder, so that the
// new name itself survives a power cut once it returns; inside a group each
// folder renamed into is synced once, when the outermost group ends. A save
// of many files into one folder thus costs one sync per file and one for the
// folder, and the save has reached the storage device when the group ends.
class SyncedWriteGroup {
public:
    SyncedWriteGroup();
    ~SyncedWriteGroup();
    SyncedWriteGroup(const SyncedWriteGroup&) = delete;
    SyncedWriteGroup& operator=(const SyncedWriteGroup&) = delete;

    // Called by FileWrite() after a rename into `folder` (a native path).
    static void renamedInto(const QByteArray& folder);
    // Syncs `folder` (a native path) at once and forgets it: it is about to
    // be renamed, and its old name would be gone when the group ends.
    static void syncBeforeRenaming(const QByteArray& folder);

private:
    SyncedWriteGroup* m_outer;
    QList<QByteArray> m_folders;
};

// FileWrite for a file on a disk the console does not own (the USB disk): a
// path that does not really lie on a mounted disk (onUsbDisk(): no disk is
// mounted, or a link on the way leads elsewhere), and an existing symbolic
// link or anything but a regular file at `path`, are refused and left alone. TRUE MEANS FAILURE, as for
// FileWrite.
bool ExportFileWrite(const QString& path, const QString& text);
bool ExportFileWrite(const QString& path, const QByteArray& data);

// The names a new file named after the time takes so that it never replaces
// an earlier one: number 0 is `stem` + `extension`, then `stem` + "_1" +
// `extension`, "_2"... ("20240305_14-07-09_2.wav").
QString numberedName(const QString& stem, const QString& extension, int number);

// Writes `data` as a new file in `folder` on the USB disk under the first
// numberedName(stem, extension, n) that nothing takes (a file, a folder, a
// link even to nowhere): an earlier file is never replaced. Written under a
// temporary name beside, synced, and renamed into the name without replacing
// what stands there, so there is no moment at which a name is found free and
// then taken by another. The path written; empty when `folder` does not
// really lie on a mounted disk (onUsbDisk()) or the file could not be written.
QString ExportNewFile(const QString& folder, const QString& stem, const QString& extension, const QByteArray& data);

// Whether symbolic links at a file's name are taken when reading it: never for
// the console's own files, only for system tables that are links by nature.
enum class Links { Refused, Followed };

// The whole content of a file, read in `mode` (QIODevice::Text translates line
// ends). Only a regular file of at most `limit` bytes is read: a FIFO (which
// would block), a device (which may never end), a symbolic link at its name
// (unless `links` is Followed) or a bigger file is refused with a log line
// saying why. Nothing, and no message, when the file cannot be opened.
std::optional<QByteArray> readStoredFile(const QString& path, qint64 limit,
                                         QIODevice::OpenMode mode = QIODevice::ReadOnly,
                                         Links links = Links::Refused);

// Whether readStoredFile() would take the file: it is opened and checked the
// same way (non-blocking, never through a link, a regular file of at most
// `limit` bytes), then closed unread. A refusal is logged as there.
bool checkStoredFile(const QString& path, qint64 limit);

// The whole content of a file; empty (after a debug line) when it cannot be
// opened or is refused by readStoredFile(), which the caller cannot tell from
// an empty file.
QByteArray FileRead(const QString& path);

// The whole text of a file with every white-space character removed; empty
// (after a debug line) when it cannot be opened or is refused.
QString OpenLoadModeFile(const QString& path);

// The absolute path of the last regular file of `directory` (by name,
// ignoring case) that matches one of the wildcard filters; empty when none.
QString FileFilters(const QString& directory, const QStringList& nameFilters);

// Copies one file with readStoredFile() and FileWrite(); false, after a debug
// line, when it cannot be read or written.
bool copyStoredFile(const QString& from, const QString& to);

// Copies a file of any size in chunks, without holding it in memory: to a
// temporary file beside `to`, given `permissions`, synced and renamed over
// whatever stood at `to` (as FileWrite does). `from` is opened as
// readStoredFile() opens a file: only a regular file of at most `limit`
// bytes, never through a symbolic link, and never blocking on a FIFO. False,
// after a debug line, when anything fails; `to` is then untouched.
bool copyLargeFile(const QString& from, const QString& to, QFileDevice::Permissions permissions,
                   qint64 limit = PROGRAM_FILE_LIMIT);

// The first half of copyLargeFile(): the synced copy is left beside `to`
// under a temporary name (removed at start when a power cut leaves it), and
// that name returned; `to` is not touched yet. Empty, after a debug line,
// when anything failed; nothing is left then. Several files can thus be
// copied in full before any of them replaces its old one.
QString stageLargeFile(const QString& from, const QString& to, QFileDevice::Permissions permissions,
                       qint64 limit = PROGRAM_FILE_LIMIT);
// The second half: renames the staged copy over whatever stands at `to`.
// False, after a debug line, when the rename failed; the staged copy then
// stays for the caller to remove.
bool putStagedFile(const QString& staged, const QString& to);

// Copies every regular file at the top level of `fromDirectory` that matches
// one of the (case-sensitive) wildcard filters over its namesake in
// `toDirectory`, each with FileWrite. Other files of `toDirectory` stay. False
// when any file could not be copied; the others are still copied.
bool copyFiles(const QString& fromDirectory, const QString& toDirectory, const QStringList& nameFilters);

// Unpacks `archive` as a start rebuilds the factory copies from it, into a
// folder beside "/Data/DEFAULTS" that is removed again: true when every entry
// was written whole (it unpacks here, on this storage, as the start will
// unpack it). Nothing stays; a power cut leaves a leftover of the kind
// removeInterruptedWrites() removes.
bool factorySetUnpacksWhole(const QString& archive);

// The temporary names of everything made beside its place before it is
// renamed into it ("." + final name + ".tmp" + six letters or digits): a new
// such name beside `finalPath`, and whether `candidate` is one of them.
QString temporaryNameBeside(const QString& finalPath);
bool isTemporaryNameOf(const QString& candidate, const QString& finalPath);
// Removes what interrupted writes of the file `finalPath` left beside it:
// only entries under its own temporary names, never following a link.
void removeTemporariesOf(const QString& finalPath);

// Removes a file, a link or a whole folder at `path`, never following a
// link (a link to a folder goes as a link, its target stays). True when
// nothing stands there any more (also when nothing stood there).
bool removeEntry(const QString& path);

// Puts an entry kept under a second name back at `path`, over what stands
// there now. When the kept name is still a second link to the file at
// `path` (nothing new was put there), only the kept name goes. False, errno
// saying why, when it could not (ENOENT: nothing was kept).
bool putKeptEntryBack(const QString& kept, const QString& path);

// Flushes every file system of the board to its storage device.
void syncFileSystems();

// Flushes the file systems and restarts the console. True when the restart
// is under way; false when the command failed or machine commands are dry
// (the console runs on).
bool restartConsole();

// Removes what interrupted writes left behind: the temporary files and folders
// of FileWrite(), copyLargeFile() and stageLargeFile(), of scene directories
// and factory copies made whole before they were put in place; the entries
// at the file-system paths in `keep` stay. Run at start, before anything
// writes.
void removeInterruptedWrites(const QStringList& keep = {});

// `text` without any white-space character (blanks, tabs, line breaks ...).
QString withoutWhiteSpace(const QString& text);

} // namespace comCon
