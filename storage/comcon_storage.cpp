#include "storage/comcon_storage.h"

#include "core/platform.h"
#include "storage/factory_archive.h"
#include "storage/state_writes.h"
#include "storage/storage_log.h"
#include "storage/usb_disk.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace comCon {
namespace {

const QStringList TEXT_FILES{QStringLiteral("*.txt")};

// The numbered names a new file tries before it gives up: only a disk that
// keeps answering "taken" gets this far.
constexpr int MAX_NUMBERED_NAME = 100000;

QString defaultsDirectory() { return Platform::path(QStringLiteral("/Data/DEFAULTS")); }
QString defaultsArchive() { return Platform::path(QStringLiteral("/Data/Data.tar.gz")); }
QString presetDirectory() { return Platform::path(QStringLiteral("/Data/Fx")); }

// ---- Temporary names. Everything made beside its place before it is renamed
// into it is called "." + final name + ".tmp" + six letters: hidden from the
// listings and the "*.txt" copies, and recognised at start when a power cut
// left it behind.

const QRegularExpression& temporaryNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tmp[A-Za-z0-9]{6}$"));
    return pattern;
}

QString temporaryPath(const QString& finalPath)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    const QFileInfo target(finalPath);
    return target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".tmp") + suffix;
}

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Creates a new file for writing under a temporary name beside `finalPath`,
// never one that stands there already nor through a link: its descriptor,
// with its name in `temporary`; -1 (errno set) when none could be made.
int createTemporaryBeside(const QString& finalPath, mode_t mode, QString* temporary)
{
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        *temporary = temporaryPath(finalPath);
        fd = ::open(nativePath(*temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

// Syncs a folder's entries (the names renamed into it) to the storage device.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        qCWarning(lcStorage) << "cannot sync the folder" << QFile::decodeName(folder) << systemError(error);
    }
    if (fd >= 0)
        ::close(fd);
}

// Writes `data` to a new temporary file beside `path` and syncs it: the
// temporary's path, ready to be renamed into place; empty (after a debug line,
// nothing left behind) when it cannot be written.
QString writeTemporaryBeside(const QString& path, const QByteArray& data)
{
    QString temporary;
    const int fd = createTemporaryBeside(path, 0666, &temporary);
    if (fd < 0) {
        qCDebug(lcStorage) << "comCon::FileWrite: cannot open" << path << systemError(errno);
        return QString();
    }
    const bool written = writeAll(fd, data) && ::fdatasync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        qCDebug(lcStorage) << "comCon::FileWrite: cannot write" << path << systemError(written ? errno : writeError);
        ::unlink(nativePath(temporary).constData());
        return QString();
    }
    return temporary;
}

// Puts the written `temporary` in place at `path` unless something stands
// there. On a file system that cannot rename without replacing, the name is
// first taken by an empty file of our own, which the rename then replaces.
// 0 when it is in place; else the error (EEXIST: the name is taken).
int renameIntoFreeName(const QString& temporary, const QString& path)
{
    const QByteArray from = nativePath(temporary);
    const QByteArray to = nativePath(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    const int reserved = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (reserved < 0)
        return errno;
    ::close(reserved);
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    const int error = errno;
    ::unlink(to.constData());
    return error;
}

// Opens a file for reading as every stored file is read: only a regular file
// of at most `limit` bytes, never through a symbolic link at its name (unless
// `links` is Followed), opened non-blocking so that a FIFO cannot hang the
// open, and checked once more through the descriptor. The descriptor, with
// the file's status in `status`; -1 when there is nothing to open or it is
// refused (with a log line saying why).
int openStoredFile(const QString& path, qint64 limit, Links links, struct stat* status)
{
    if (path.isEmpty())
        return -1;
    const QByteArray native = nativePath(path);
    const int found = links == Links::Followed ? ::stat(native.constData(), status) : ::lstat(native.constData(), status);
    if (found != 0)
        return -1;
    auto refuse = [&path](const char* why) {
        qCWarning(lcStorage) << "refused to read" << path << why;
        return -1;
    };
    if (S_ISLNK(status->st_mode))
        return refuse("(a symbolic link)");
    if (!S_ISREG(status->st_mode))
        return refuse("(no regular file)");
    if (status->st_size > limit)
        return refuse("(too big)");
    // Non-blocking, so that a FIFO swapped in after the test cannot hang the
    // open; the descriptor is checked once more before anything is read.
    const int fd = ::open(native.constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::Refused ? O_NOFOLLOW : 0));
    if (fd < 0)
        return -1;
    if (::fstat(fd, status) != 0 || !S_ISREG(status->st_mode)) {
        ::close(fd);
        return refuse("(no regular file)");
    }
    if (status->st_size > limit) {
        ::close(fd);
        return refuse("(too big)");
    }
    return fd;
}

thread_local SyncedWriteGroup* activeWriteGroup = nullptr;

// FileWrite() once the stored state let it write.
bool replaceWhole(const QString& path, const QByteArray& data)
{
    const QString temporary = writeTemporaryBeside(path, data);
    if (temporary.isEmpty())
        return true;
    // rename() replaces whatever stands at the name; it never writes through a
    // link planted there.
    if (::rename(nativePath(temporary).constData(), nativePath(path).constData()) != 0) {
        qCDebug(lcStorage) << "comCon::FileWrite: cannot write" << path << systemError(errno);
        ::unlink(nativePath(temporary).constData());
        return true;
    }
    // The new file is in place whatever the folder sync gives, so a failed
    // sync is logged there but not reported: the caller would take the old
    // file for untouched.
    SyncedWriteGroup::renamedInto(nativePath(QFileInfo(path).path()));
    return false;
}

// Makes a new, empty folder beside `finalPath` under a temporary name; empty
// when it cannot be made.
QString makeTemporaryFolder(const QString& finalPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString folder = temporaryPath(finalPath);
        if (::mkdir(nativePath(folder).constData(), 0777) == 0)
            return folder;
        if (errno != EEXIST) {
            qCWarning(lcStorage) << "cannot make" << folder << systemError(errno);
            return QString();
        }
    }
    return QString();
}

// Puts a finished folder in place. When another thread put one there first,
// that one stays and ours goes. True when a folder now stands at `finalPath`.
bool putFolderInPlace(const QString& temporary, const QString& finalPath)
{
    // The files were renamed into the folder under its temporary name, which
    // is about to go: its entries are synced now, not when a save group ends.
    SyncedWriteGroup::syncBeforeRenaming(nativePath(temporary));
    if (::renameat2(AT_FDCWD, nativePath(temporary).constData(), AT_FDCWD, nativePath(finalPath).constData(),
                    RENAME_NOREPLACE) == 0) {
        SyncedWriteGroup::renamedInto(nativePath(QFileInfo(finalPath).path()));
        return true;
    }
    const int error = errno;
    QDir(temporary).removeRecursively();
    if (error == EEXIST)
        return QFileInfo(finalPath).isDir();
    qCWarning(lcStorage) << "cannot put" << finalPath << "in place:" << systemError(error);
    return false;
}

// A user's own effect preset ("Fx2-User-5.txt"), as opposed to a factory one.
bool isUserPreset(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^Fx\\d+-User-\\d+\\.txt$"));
    return pattern.match(fileName).hasMatch();
}

// Puts the effect presets unpacked with the factory copies in place: every
// factory preset replaces its namesake, a user preset only fills a gap, so
// the operator's own presets survive a rebuild.
bool installPresets(const QString& unpacked)
{
    const QString presets = presetDirectory();
    if (!QDir().mkpath(presets)) {
        qCDebug(lcStorage) << "comCon::installPresets: cannot make" << presets;
        return false;
    }
    bool installed = true;
    const QStringList names = QDir(unpacked).entryList(QDir::Files);
    for (const QString& name : names) {
        const QString target = presets + QLatin1Char('/') + name;
        if (isUserPreset(name) && QFileInfo::exists(target))
            continue;
        if (!copyStoredFile(unpacked + QLatin1Char('/') + name, target))
            installed = false;
    }
    return installed;
}

// Rebuilds "/Data/DEFAULTS" from the archive. The copies are unpacked beside
// their place, the factory presets installed from them, everything synced,
// and only then is the folder renamed into place: its presence says the
// rebuild finished, so a power cut or a full disk at any moment leaves no
// factory copies and the next lookup simply rebuilds again, and a damaged
// archive leaves nothing behind. Refused when there is no whole archive to
// rebuild from, NotWritten when something could not be written.
Unpacked rebuildDefaults()
{
    const QString defaults = defaultsDirectory();
    const QString archive = defaultsArchive();
    if (!QFileInfo::exists(archive)) {
        qCWarning(lcStorage) << "no factory copies and no archive" << archive << "to rebuild them from";
        return Unpacked::Refused;
    }
    const QString unpacked = makeTemporaryFolder(defaults);
    Unpacked result = unpacked.isEmpty() ? Unpacked::NotWritten : unpackFactoryArchive(archive, unpacked);
    const QString unpackedPresets = unpacked + QLatin1Char('/') + QLatin1String(ARCHIVE_PRESET_FOLDER);
    if (result == Unpacked::Whole && QFileInfo(unpackedPresets).isDir()) {
        if (!installPresets(unpackedPresets) || !QDir(unpackedPresets).removeRecursively())
            result = Unpacked::NotWritten;
    }
    if (result == Unpacked::Whole) {
        syncFileSystems();
        if (putFolderInPlace(unpacked, defaults))
            return result;
        result = Unpacked::NotWritten;
    } else if (!unpacked.isEmpty()) {
        QDir(unpacked).removeRecursively();
    }
    if (result == Unpacked::Refused)
        qCWarning(lcStorage) << "the factory copies could not be rebuilt: the archive" << archive << "is damaged";
    else
        qCWarning(lcStorage) << "the factory copies could not be rebuilt from" << archive
                             << "(a file could not be written); they are rebuilt at the next lookup";
    return result;
}

// Removes one leftover of an interrupted write, never following a link.
void removeLeftover(const QFileInfo& entry)
{
    qCWarning(lcStorage) << "removing what an interrupted write left:" << entry.filePath();
    removeEntry(entry.filePath());
}

void removeLeftoversIn(const QString& directory, const QSet<QString>& keep)
{
    const QFileInfoList entries =
        QDir(directory).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const bool leftover = temporaryNamePattern().match(entry.fileName()).hasMatch();
        if (leftover && !keep.contains(QDir::cleanPath(entry.filePath())))
            removeLeftover(entry);
    }
}

} // namespace

QString GetUsePath(int n)
{
    if (n == 0)
        return findUserPath(Platform::path(QStringLiteral("/Data/START/")));
    if (n >= 1 && n <= USER_MODES)
        return findUserPath(Platform::path(QStringLiteral("/Data/USER_%1/").arg(n)));
    qCDebug(lcStorage) << "comCon::GetUsePath: no scene" << n;
    return QString();
}

QString findUserPath(const QString& directory)
{
    if (directory.isEmpty())
        return QString();
    const QFileInfo entry(directory);
    if (entry.exists()) {
        if (entry.isDir())
            return directory;
        qCDebug(lcStorage) << "comCon::findUserPath: not a directory" << directory;
        return QString();
    }
    const QString place = QDir::cleanPath(directory);
    if (!QFileInfo(QFileInfo(place).path()).isDir()) {
        qCDebug(lcStorage) << "comCon::findUserPath: cannot make" << directory;
        return QString();
    }
    // Nothing is made while an update replaces the stored state: a scene
    // directory made now would hold the factory copies the update is
    // replacing.
    const StateWrites::Pass pass;
    if (!pass) {
        qCDebug(lcStorage) << "comCon::findUserPath: the stored state is closed until the restart:" << directory;
        return QString();
    }
    const bool rebuilt = !QFileInfo::exists(defaultsDirectory());
    const Unpacked rebuild = rebuilt ? rebuildDefaults() : Unpacked::Whole;
    if (rebuild != Unpacked::Whole) {
        // Factory copies that could not be written are tried again at the
        // next lookup: no directory is made meanwhile that would be taken
        // for a filled one. Without a whole archive there is nothing to try
        // again from: the directory starts empty, and this lookup still
        // reports that it could not be provided.
        if (rebuild == Unpacked::Refused && !QDir().mkdir(directory))
            qCDebug(lcStorage) << "comCon::findUserPath: cannot make" << directory;
        return QString();
    }
    // Filled beside its place and renamed into it: a power cut never leaves a
    // scene directory that lacks some of its files for good.
    const QString filling = makeTemporaryFolder(place);
    if (filling.isEmpty())
        return QString();
    if (!copyFiles(defaultsDirectory(), filling, TEXT_FILES)) {
        qCWarning(lcStorage) << "cannot fill" << directory << "from the factory copies; it is filled at the next lookup";
        QDir(filling).removeRecursively();
        return QString();
    }
    if (rebuilt)
        syncFileSystems();
    return putFolderInPlace(filling, place) ? directory : QString();
}

bool CopyDefault(int n)
{
    const QString from = GetUsePath(n);
    const QString to = GetUsePath(0);
    qCDebug(lcStorage) << "comCon::CopyDefault===" << n << from << "->" << to;
    if (from.isEmpty() || to.isEmpty())
        return false;
    // Scene 0 onto itself: a copy would only rewrite each file with itself.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return true;
    const bool copied = copyFiles(from, to, TEXT_FILES);
    syncFileSystems();
    return copied;
}

bool FileWrite(const QString& path, const QString& text)
{
    return FileWrite(path, text.toUtf8());
}

bool FileWrite(const QString& path, const QByteArray& data)
{
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
        return true;
    if (!StateWrites::guards(path))
        return replaceWhole(path, data);
    const StateWrites::Pass pass;
    if (!pass) {
        StateWrites::warnRefused(Platform::consolePath(path));
        return true;
    }
    return replaceWhole(path, data);
}

SyncedWriteGroup::SyncedWriteGroup() : m_outer(activeWriteGroup)
{
    if (m_outer == nullptr)
        activeWriteGroup = this;
}

SyncedWriteGroup::~SyncedWriteGroup()
{
    if (m_outer != nullptr)
        return;
    activeWriteGroup = nullptr;
    for (const QByteArray& folder : qAsConst(m_folders))
        syncFolder(folder);
}

void SyncedWriteGroup::syncBeforeRenaming(const QByteArray& folder)
{
    if (activeWriteGroup != nullptr)
        activeWriteGroup->m_folders.removeAll(folder);
    syncFolder(folder);
}

void SyncedWriteGroup::renamedInto(const QByteArray& folder)
{
    if (activeWriteGroup == nullptr) {
        syncFolder(folder);
        return;
    }
    if (!activeWriteGroup->m_folders.contains(folder))
        activeWriteGroup->m_folders.append(folder);
}

bool ExportFileWrite(const QString& path, const QString& text)
{
    return ExportFileWrite(path, text.toUtf8());
}

bool ExportFileWrite(const QString& path, const QByteArray& data)
{
    if (!onUsbDisk(path))
        return true;
    struct stat existing {};
    if (::lstat(nativePath(path).constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        qCWarning(lcStorage) << "refused to write" << path << "(a link or no regular file stands there)";
        return true;
    }
    return FileWrite(path, data);
}

QString numberedName(const QString& stem, const QString& extension, int number)
{
    if (number == 0)
        return stem + extension;
    return stem + QLatin1Char('_') + QString::number(number) + extension;
}

QString ExportNewFile(const QString& folder, const QString& stem, const QString& extension, const QByteArray& data)
{
    const QString first = folder + QLatin1Char('/') + numberedName(stem, extension, 0);
    // Where the folder really is decides, not what stands at a name: asked
    // with a name nothing takes (a link at the first name only takes it).
    if (!onUsbDisk(temporaryPath(first)))
        return QString();
    const QString temporary = writeTemporaryBeside(first, data);
    if (temporary.isEmpty())
        return QString();
    // Each name is tried by the rename itself, so a file made meanwhile
    // under a name, by anyone, only moves the export on to the next.
    for (int number = 0; number <= MAX_NUMBERED_NAME; ++number) {
        const QString path = folder + QLatin1Char('/') + numberedName(stem, extension, number);
        const int error = renameIntoFreeName(temporary, path);
        if (error == 0) {
            SyncedWriteGroup::renamedInto(nativePath(folder));
            return path;
        }
        if (error != EEXIST) {
            qCWarning(lcStorage) << "cannot write" << path << systemError(error);
            break;
        }
    }
    ::unlink(nativePath(temporary).constData());
    qCWarning(lcStorage) << "no new file written for" << first;
    return QString();
}

std::optional<QByteArray> readStoredFile(const QString& path, qint64 limit, QIODevice::OpenMode mode, Links links)
{
    struct stat status {};
    const int fd = openStoredFile(path, limit, links, &status);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Kernel tables report no size, and a file may grow while it is read:
    // the read itself is bounded as well. A file read whole in one chunk of
    // its own size (one byte more shows the end) allocates no more than it
    // holds; kernel tables go on in chunks the size of real files.
    const qint64 chunkSize = qBound<qint64>(4 * 1024, qint64(status.st_size) + 1, 64 * 1024);
    QByteArray content;
    while (content.size() <= limit) {
        const QByteArray chunk = file.read(qMin<qint64>(chunkSize, limit + 1 - content.size()));
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    if (content.size() > limit) {
        qCWarning(lcStorage) << "refused to read" << path << "(too big)";
        return std::nullopt;
    }
    return content;
}

QByteArray FileRead(const QString& path)
{
    const std::optional<QByteArray> content = readStoredFile(path, SCENE_FILE_LIMIT);
    if (!content) {
        qCDebug(lcStorage).noquote() << "Open " + path + " failed.";
        return QByteArray();
    }
    return *content;
}

QString OpenLoadModeFile(const QString& path)
{
    const std::optional<QByteArray> content = readStoredFile(path, SCENE_FILE_LIMIT, QIODevice::Text);
    if (!content) {
        qCDebug(lcStorage).noquote() << "Open " + path + " failed.";
        return QString();
    }
    return withoutWhiteSpace(QString::fromUtf8(*content));
}

QString FileFilters(const QString& directory, const QStringList& nameFilters)
{
    const QDir dir(directory);
    if (!dir.exists())
        return QString();
    const QFileInfoList files = dir.entryInfoList(nameFilters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    return files.isEmpty() ? QString() : files.last().absoluteFilePath();
}

bool copyStoredFile(const QString& from, const QString& to)
{
    const std::optional<QByteArray> content = readStoredFile(from, SCENE_FILE_LIMIT);
    if (!content) {
        qCDebug(lcStorage) << "comCon::copyFile: cannot read" << from;
        return false;
    }
    return !FileWrite(to, *content);
}

bool copyFiles(const QString& fromDirectory, const QString& toDirectory, const QStringList& nameFilters)
{
    const SyncedWriteGroup copies;
    bool allCopied = true;
    const QStringList names = QDir(fromDirectory).entryList(nameFilters, QDir::Files | QDir::CaseSensitive);
    for (const QString& name : names) {
        if (!copyStoredFile(QDir(fromDirectory).filePath(name), QDir(toDirectory).filePath(name)))
            allCopied = false;
    }
    return allCopied;
}

QString stageLargeFile(const QString& from, const QString& to, QFileDevice::Permissions permissions, qint64 limit)
{
    constexpr qint64 CHUNK = 1 << 20;
    struct stat status {};
    const int source = openStoredFile(from, limit, Links::Refused, &status);
    if (source < 0) {
        qCDebug(lcStorage) << "comCon::copyLargeFile: no regular file at" << from;
        return QString();
    }
    QString temporary;
    const int target = createTemporaryBeside(to, 0600, &temporary);
    if (target < 0) {
        qCDebug(lcStorage) << "comCon::copyLargeFile: cannot open" << to << systemError(errno);
        ::close(source);
        return QString();
    }
    std::vector<char> chunk(static_cast<size_t>(CHUNK));
    bool copied = true;
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(source, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        if (!writeAll(target, QByteArray::fromRawData(chunk.data(), int(got)))) {
            copied = false;
            break;
        }
        total += got;
    }
    // The whole source went over: as many bytes as it held when opened.
    copied = copied && total == qint64(status.st_size);
    ::close(source);
    const mode_t mode = ((permissions & QFileDevice::ReadOwner) ? S_IRUSR : 0)
                        | ((permissions & QFileDevice::WriteOwner) ? S_IWUSR : 0)
                        | ((permissions & QFileDevice::ExeOwner) ? S_IXUSR : 0)
                        | ((permissions & QFileDevice::ReadGroup) ? S_IRGRP : 0)
                        | ((permissions & QFileDevice::WriteGroup) ? S_IWGRP : 0)
                        | ((permissions & QFileDevice::ExeGroup) ? S_IXGRP : 0)
                        | ((permissions & QFileDevice::ReadOther) ? S_IROTH : 0)
                        | ((permissions & QFileDevice::WriteOther) ? S_IWOTH : 0)
                        | ((permissions & QFileDevice::ExeOther) ? S_IXOTH : 0);
    copied = copied && ::fchmod(target, mode) == 0 && ::fdatasync(target) == 0;
    const int error = errno;
    const bool closed = ::close(target) == 0;
    if (!copied || !closed) {
        qCDebug(lcStorage) << "comCon::copyLargeFile: cannot copy" << from << "to" << to << systemError(error);
        ::unlink(nativePath(temporary).constData());
        return QString();
    }
    return temporary;
}

bool putStagedFile(const QString& staged, const QString& to)
{
    if (::rename(nativePath(staged).constData(), nativePath(to).constData()) != 0) {
        qCDebug(lcStorage) << "comCon::putStagedFile: cannot put" << to << "in place:" << systemError(errno);
        return false;
    }
    SyncedWriteGroup::renamedInto(nativePath(QFileInfo(to).path()));
    return true;
}

bool copyLargeFile(const QString& from, const QString& to, QFileDevice::Permissions permissions, qint64 limit)
{
    const QString staged = stageLargeFile(from, to, permissions, limit);
    if (staged.isEmpty())
        return false;
    if (putStagedFile(staged, to))
        return true;
    ::unlink(nativePath(staged).constData());
    return false;
}

QString temporaryNameBeside(const QString& finalPath)
{
    return temporaryPath(finalPath);
}

bool isTemporaryNameOf(const QString& candidate, const QString& finalPath)
{
    const QFileInfo target(finalPath);
    const QFileInfo entry(candidate);
    const QString prefix = QStringLiteral(".") + target.fileName() + QStringLiteral(".tmp");
    const QString name = entry.fileName();
    return entry.path() == target.path() && !target.fileName().isEmpty() && name.startsWith(prefix)
           && name.size() == prefix.size() + 6 && temporaryNamePattern().match(name).hasMatch();
}

void removeTemporariesOf(const QString& finalPath)
{
    const QFileInfoList entries = QDir(QFileInfo(finalPath).path())
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (isTemporaryNameOf(entry.filePath(), finalPath))
            removeLeftover(entry);
    }
}

bool checkStoredFile(const QString& path, qint64 limit)
{
    struct stat status {};
    const int fd = openStoredFile(path, limit, Links::Refused, &status);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool factorySetUnpacksWhole(const QString& archive)
{
    const QString unpacked = makeTemporaryFolder(defaultsDirectory());
    if (unpacked.isEmpty())
        return false;
    const Unpacked result = unpackFactoryArchive(archive, unpacked);
    QDir(unpacked).removeRecursively();
    if (result != Unpacked::Whole)
        qCWarning(lcStorage) << "the factory archive" << archive << "does not unpack whole here";
    return result == Unpacked::Whole;
}

bool removeEntry(const QString& path)
{
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
}

bool putKeptEntryBack(const QString& kept, const QString& path)
{
    const QByteArray keptName = nativePath(kept);
    const QByteArray name = nativePath(path);
    struct stat keptStatus {}, status {};
    if (::lstat(keptName.constData(), &keptStatus) != 0)
        return false;
    if (::lstat(name.constData(), &status) == 0 && keptStatus.st_dev == status.st_dev
        && keptStatus.st_ino == status.st_ino)
        return ::unlink(keptName.constData()) == 0;
    return ::rename(keptName.constData(), name.constData()) == 0;
}

void syncFileSystems()
{
    ::sync();
}

bool restartConsole()
{
    syncFileSystems();
    return Platform::runCommand(QStringLiteral("/sbin/reboot")) == 0 && !Platform::machineCommandsAreDry();
}

void removeInterruptedWrites(const QStringList& keep)
{
    QSet<QString> kept;
    for (const QString& path : keep)
        kept.insert(QDir::cleanPath(path));
    const QString data = Platform::path(QStringLiteral("/Data"));
    removeLeftoversIn(data, kept);
    const QStringList folders = QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& folder : folders)
        removeLeftoversIn(data + QLatin1Char('/') + folder, kept);
    removeLeftoversIn(Platform::path(QStringLiteral("/Model")), kept);
    removeLeftoversIn(Platform::path(QStringLiteral("/Zuzivi")), kept);
}

QString withoutWhiteSpace(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

} // namespace comCon
