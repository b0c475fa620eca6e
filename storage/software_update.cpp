#include "storage/software_update.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/factory_archive.h"
#include "storage/state_writes.h"
#include "storage/storage_log.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace comCon {

const char SoftwareUpdate::PACKAGE_FOLDER[] = "/udisk/_updateSystem/VEVORO-images/";
const char SoftwareUpdate::JOURNAL[] = "/Zuzivi/Update.journal";

namespace {

const QFileDevice::Permissions READABLE = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther;
const QFileDevice::Permissions RUNNABLE = READABLE | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                          | QFileDevice::ExeOther;

const char FACTORY_ARCHIVE[] = "VEVORO-Data.tar.gz";
// The program the console runs.
const char PROGRAM[] = "/Zuzivi/ZuziviApp";
const char SCRIPT_PACKAGE[] = "Package.tar.gz";

// A file a package may hold.
struct PackageFile {
    const char* name;       // in the package folder
    const char* target;     // the console file it becomes
    QFileDevice::Permissions permissions;
    qint64 limit;           // the largest such file taken
    bool branding;          // needs the service access code
};

// In the order the question lists them, which is also the order they are
// put in place: the program first, so that whatever a power cut leaves,
// the program that starts next is the one that finishes the update.
const PackageFile PACKAGE_FILES[] = {
    {"VEVORO-update.system", PROGRAM, RUNNABLE, PROGRAM_FILE_LIMIT, false},
    {FACTORY_ARCHIVE, "/Data/Data.tar.gz", READABLE, ARCHIVE_FILE_LIMIT, false},
    {"Logo.jpg", "/Data/Logo.jpg", READABLE, PICTURE_FILE_LIMIT, true},
    {"MenuLogo.png", "/Data/MenuLogo.png", READABLE, PICTURE_FILE_LIMIT, true},
    {"ModelName.txt", "/Model/ModelName.txt", READABLE, SETTINGS_FILE_LIMIT, true},
    {"update", "/Zuzivi/update", RUNNABLE, PROGRAM_FILE_LIMIT, false},
    // Copied beside this name, unpacked into the script folder and removed.
    {SCRIPT_PACKAGE, "/Zuzivi/Package.tar.gz", READABLE, PROGRAM_FILE_LIMIT, false},
};

// Made from the factory archive: set aside when a new archive comes, and
// made again from it at the restart.
const char* const FOLDERS_FROM_THE_ARCHIVE[] = {"/Data/DEFAULTS", "/Data/START"};

// Where the script package is unpacked, and its script.
const char SCRIPT_FOLDER[] = "/Zuzivi/temp";
const char SCRIPT[] = "/script.sh";

// A journal lists at most a line for each package file and folder.
constexpr qint64 JOURNAL_LIMIT = 16 * 1024;

std::atomic<int> cutAfterChanges{-1};

QString packageFile(const QString& name)
{
    return Platform::path(QLatin1String(SoftwareUpdate::PACKAGE_FOLDER) + name);
}

QByteArray native(const QString& consolePath)
{
    return QFile::encodeName(Platform::path(consolePath));
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool entryExists(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

bool renameEntry(const QByteArray& from, const QByteArray& to)
{
    if (::rename(from.constData(), to.constData()) == 0)
        return true;
    qCWarning(lcStorage) << "update: cannot rename" << QFile::decodeName(from) << "to" << QFile::decodeName(to)
                         << systemError();
    return false;
}

bool linkEntry(const QByteArray& existing, const QByteArray& backup)
{
    if (::linkat(AT_FDCWD, existing.constData(), AT_FDCWD, backup.constData(), 0) == 0)
        return true;
    qCWarning(lcStorage) << "update: cannot keep" << QFile::decodeName(existing) << "as" << QFile::decodeName(backup)
                         << systemError();
    return false;
}

bool unlinkEntry(const QByteArray& path)
{
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    qCWarning(lcStorage) << "update: cannot remove" << QFile::decodeName(path) << systemError();
    return false;
}

// ---- The journal: the first line says how far the update got, then one
// line a step, its fields separated by a tab, every path as the console
// names it:
//   replace   <target> <new copy> <backup of the old file>
//   add       <target> <new copy>            (nothing stood at the target)
//   set-aside <folder> <backup name>

enum class StepKind { Replace, Add, SetAside };
const char* const STEP_NAMES[] = {"replace", "add", "set-aside"};   // by StepKind
const int STEP_FIELDS[] = {4, 3, 3};

// How far the update got. A start decides from this alone what is left to
// do; which names exist tells only how far a single step got.
enum class Phase {
    Installing,   // the copies are being put in place
    InPlace,      // every copy is in place: the package's script runs, then the backups go
    Restoring,    // the old files are going back
};
const char* const PHASE_NAMES[] = {"install", "script", "restore"};   // by Phase

struct Step {
    StepKind kind;
    QString target;
    QString copy;     // Replace and Add
    QString backup;   // Replace and SetAside
};

struct Journal {
    Phase phase = Phase::Installing;
    QList<Step> steps;
};

QByteArray journalText(const Journal& journal)
{
    QByteArray text = QByteArray(PHASE_NAMES[int(journal.phase)]) + '\n';
    for (const Step& step : journal.steps) {
        QStringList fields{QLatin1String(STEP_NAMES[int(step.kind)]), step.target};
        if (step.kind != StepKind::SetAside)
            fields << step.copy;
        if (step.kind != StepKind::Add)
            fields << step.backup;
        text += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    return text;
}

bool isFileTarget(const QString& target)
{
    for (const PackageFile& file : PACKAGE_FILES) {
        if (target == QLatin1String(file.target) && qstrcmp(file.name, SCRIPT_PACKAGE) != 0)
            return true;
    }
    return false;
}

bool isFolderFromTheArchive(const QString& target)
{
    for (const char* folder : FOLDERS_FROM_THE_ARCHIVE) {
        if (target == QLatin1String(folder))
            return true;
    }
    return false;
}

// The journal in `text`, when it is whole and names only the console's own
// targets and their temporary names; nothing otherwise.
std::optional<Journal> parseJournal(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // Written whole, it ends with a line feed.
    if (lines.size() < 2 || !lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    Journal journal;
    const int phases = int(std::size(PHASE_NAMES));
    int phase = 0;
    while (phase < phases && lines.first() != PHASE_NAMES[phase])
        ++phase;
    if (phase == phases)
        return std::nullopt;
    journal.phase = Phase(phase);
    QSet<QString> targets;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines.at(i)).split(QLatin1Char('\t'));
        int kind = 0;
        while (kind < 3 && fields.first() != QLatin1String(STEP_NAMES[kind]))
            ++kind;
        if (kind == 3 || fields.size() != STEP_FIELDS[kind])
            return std::nullopt;
        Step step{StepKind(kind), fields.at(1), QString(), QString()};
        if (step.kind != StepKind::SetAside)
            step.copy = fields.at(2);
        if (step.kind != StepKind::Add)
            step.backup = fields.last();
        const bool targetKnown = step.kind == StepKind::SetAside ? isFolderFromTheArchive(step.target)
                                                                  : isFileTarget(step.target);
        if (!targetKnown || targets.contains(step.target))
            return std::nullopt;
        if ((step.kind != StepKind::SetAside && !isTemporaryNameOf(step.copy, step.target))
            || (step.kind != StepKind::Add && !isTemporaryNameOf(step.backup, step.target)) || step.copy == step.backup)
            return std::nullopt;
        targets.insert(step.target);
        journal.steps.append(step);
    }
    return journal;
}

// Whether something stands at `path` and, when it does, which file it is.
struct EntryIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool folder = false;

    bool operator==(const EntryIdentity& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode;
    }
    bool operator!=(const EntryIdentity& other) const { return !(*this == other); }
};

EntryIdentity identityOf(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino, S_ISDIR(status.st_mode)};
}

// Carries out a journal's steps. Every step can be done again after a power
// cut at any point: it looks at what is there before it changes anything.
class JournalRun {
public:
    JournalRun(Journal journal, int cutAfter) : m_journal(std::move(journal)), m_cutAfter(cutAfter) {}

    bool cut() const { return m_cut; }
    Phase phase() const { return m_journal.phase; }

    // Whether the power is cut now (tests only).
    bool powerCut()
    {
        if (m_cutAfter >= 0 && m_changes >= m_cutAfter)
            m_cut = true;
        return m_cut;
    }

    // Puts every copy in place and sets the folders aside; false, after a
    // log line, when a step failed or the power was cut.
    bool putInPlace()
    {
        for (const Step& step : qAsConst(m_journal.steps)) {
            const QByteArray target = native(step.target);
            const QByteArray copy = native(step.copy);
            const QByteArray backup = native(step.backup);
            bool done = true;
            switch (step.kind) {
            case StepKind::Replace:
                if (!entryExists(copy))
                    break;   // in place already
                // The old file keeps a second name until the update has ended.
                if (entryExists(target) && !entryExists(backup))
                    done = change([&] { return linkEntry(target, backup); });
                done = done && change([&] { return renameEntry(copy, target); });
                break;
            case StepKind::Add:
                if (entryExists(copy))
                    done = change([&] { return renameEntry(copy, target); });
                break;
            case StepKind::SetAside:
                // Set aside already when its backup exists, whatever stands
                // at its place since.
                if (!entryExists(backup) && entryExists(target))
                    done = change([&] { return renameEntry(target, backup); });
                break;
            }
            if (!done) {
                if (!m_cut)
                    qCWarning(lcStorage) << "update: could not put" << step.target << "in place";
                return false;
            }
        }
        return true;
    }

    // Writes down, whole and synced, how far the update got; false when the
    // journal could not be written (logged) or the power was cut.
    bool record(Phase phase)
    {
        m_journal.phase = phase;
        if (m_journal.steps.isEmpty())
            return true;
        const bool written = change([this] { return !FileWrite(Platform::path(QLatin1String(SoftwareUpdate::JOURNAL)),
                                                              journalText(m_journal)); });
        if (!written && !m_cut)
            qCWarning(lcStorage) << "update: the journal could not be written:" << PHASE_NAMES[int(phase)];
        return written;
    }

    // Puts every old file and folder back, after the journal says so; false
    // when something could not be put back (logged) or the power was cut.
    bool putBack()
    {
        if (m_journal.phase != Phase::Restoring && !record(Phase::Restoring)) {
            if (m_cut)
                return false;
            qCWarning(lcStorage) << "update: restoring all the same";
        }
        bool restored = true;
        for (int i = m_journal.steps.size() - 1; i >= 0 && !m_cut; --i) {
            const Step& step = m_journal.steps.at(i);
            const QByteArray target = native(step.target);
            const QByteArray copy = native(step.copy);
            const QByteArray backup = native(step.backup);
            switch (step.kind) {
            case StepKind::Replace:
                // Kept, but the new file may never have come: then the two
                // names are one file and only the backup goes.
                if (entryExists(backup))
                    restored = putOldEntryBack(step) && restored;
                if (entryExists(copy))
                    restored = change([&] { return unlinkEntry(copy); }) && restored;
                break;
            case StepKind::Add:
                if (entryExists(copy))
                    restored = change([&] { return unlinkEntry(copy); }) && restored;
                else if (entryExists(target))
                    restored = change([&] { return unlinkEntry(target); }) && restored;
                break;
            case StepKind::SetAside:
                if (entryExists(backup))
                    restored = putOldEntryBack(step) && restored;
                break;
            }
        }
        return restored && !m_cut;
    }

    // Removes the backups of an update that went through.
    bool removeBackups()
    {
        bool removed = true;
        for (const Step& step : qAsConst(m_journal.steps)) {
            if (step.kind != StepKind::Add && entryExists(native(step.backup)))
                removed = change([&] { return removeEntry(Platform::path(step.backup)); }) && removed;
        }
        return removed && !m_cut;
    }

    // Removes the journal once what it did has reached the storage device.
    bool removeJournal()
    {
        if (!entryExists(native(QLatin1String(SoftwareUpdate::JOURNAL))))
            return true;
        syncFileSystems();
        const bool removed = change([] { return removeEntry(Platform::path(QLatin1String(SoftwareUpdate::JOURNAL))); });
        syncFileSystems();
        return removed;
    }

    // The journal and every entry it names, as file-system paths.
    QStringList namedEntries() const
    {
        QStringList names{Platform::path(QLatin1String(SoftwareUpdate::JOURNAL))};
        for (const Step& step : m_journal.steps) {
            for (const QString& name : {step.target, step.copy, step.backup}) {
                if (!name.isEmpty())
                    names << Platform::path(name);
            }
        }
        return names;
    }

private:
    // The old file or folder of a step back at its place. What stands there
    // now was made by the update, a copy or its script: a file or link the
    // rename replaces at once, anything else (a folder the script made where
    // a set-aside folder was) goes first.
    bool putOldEntryBack(const Step& step)
    {
        const EntryIdentity kept = identityOf(native(step.backup));
        const EntryIdentity standing = identityOf(native(step.target));
        if (kept.exists && standing.exists && kept != standing && (kept.folder || standing.folder)) {
            qCWarning(lcStorage) << "update: removing what the update made at" << step.target;
            if (!change([&] { return removeEntry(Platform::path(step.target)); })) {
                if (!m_cut)
                    qCWarning(lcStorage) << "update: cannot remove what stands at" << step.target;
                return false;
            }
        }
        if (change([&] { return putKeptEntryBack(Platform::path(step.backup), Platform::path(step.target)); }))
            return true;
        if (!m_cut)
            qCWarning(lcStorage) << "update: cannot put" << step.backup << "back at" << step.target << systemError();
        return false;
    }

    // One change of the file system, made unless the power is cut first.
    bool change(const std::function<bool()>& make)
    {
        if (powerCut())
            return false;
        ++m_changes;
        return make();
    }

    Journal m_journal;
    int m_cutAfter;
    int m_changes = 0;
    bool m_cut = false;
};

// Unpacks the staged script package into the script folder, under the time
// limit; true when it holds its script.
bool unpackScriptPackage(const QString& copy)
{
    const QString folder = Platform::path(QLatin1String(SCRIPT_FOLDER));
    if (!removeEntry(folder) || !QDir().mkpath(folder))
        return false;
    const int unpacked = Platform::runCommand(
        QStringLiteral("tar"), {QStringLiteral("-xzf"), copy, QStringLiteral("-C"), folder, QStringLiteral("--no-same-owner")},
        Platform::CommandScope::FilesBelowRoot, Platform::scriptTimeLimitMs());
    const QFileInfo script(folder + QLatin1String(SCRIPT));
    if (unpacked != 0 || !script.isFile() || script.isSymLink()) {
        qCWarning(lcStorage) << "update: the script package does not unpack to a script";
        return false;
    }
    return true;
}

// At start: carries a journal out as far as it says the update got. True
// when the console holds a whole set again, the new one or the old one.
bool carryToItsEnd(JournalRun& run)
{
    bool newSetInPlace = false;
    switch (run.phase()) {
    case Phase::Installing:
        qCWarning(lcStorage) << "an update was interrupted while it put its files in place: putting the rest in place";
        newSetInPlace = run.putInPlace();
        if (newSetInPlace) {
            syncFileSystems();
            // Should the journal stay after all, the next start keeps this set.
            run.record(Phase::InPlace);
        } else {
            qCWarning(lcStorage) << "the interrupted update cannot be finished: putting every old file back";
        }
        break;
    case Phase::InPlace:
        qCWarning(lcStorage) << "an update was interrupted once its files were in place: keeping them"
                                " (its script is not run again)";
        newSetInPlace = true;
        break;
    case Phase::Restoring:
        qCWarning(lcStorage) << "an update was interrupted while it put the old files back: finishing that";
        break;
    }
    if (newSetInPlace) {
        if (!run.removeBackups())
            qCWarning(lcStorage) << "update: a backup could not be removed; it goes with the leftovers";
        return true;
    }
    if (run.putBack())
        return true;
    qCWarning(lcStorage) << "update: not every old file could be put back";
    return false;
}

} // namespace

QStringList SoftwareUpdate::applicationFiles()
{
    QStringList names;
    for (const PackageFile& file : PACKAGE_FILES)
        names << QLatin1String(file.name);
    return names;
}

bool SoftwareUpdate::inPackage(const QString& name)
{
    return entryExists(QFile::encodeName(packageFile(name)));
}

SoftwareUpdate::SoftwareUpdate()
{
    for (const PackageFile& file : PACKAGE_FILES) {
        const QString name = QLatin1String(file.name);
        if (inPackage(name))
            m_files << name;
    }
}

bool SoftwareUpdate::needsAccessCode() const
{
    for (const PackageFile& file : PACKAGE_FILES) {
        if (file.branding && m_files.contains(QLatin1String(file.name)))
            return true;
    }
    return false;
}

bool SoftwareUpdate::check() const
{
    if (m_files.isEmpty()) {
        qCWarning(lcStorage) << "update: the package holds nothing to install";
        return false;
    }
    bool takeable = true;
    for (const PackageFile& file : PACKAGE_FILES) {
        const QString name = QLatin1String(file.name);
        if (m_files.contains(name) && !checkStoredFile(packageFile(name), file.limit)) {
            qCWarning(lcStorage) << "update: the package file" << name << "is gone or cannot be installed";
            takeable = false;
        }
    }
    return takeable;
}

SoftwareUpdate::Result SoftwareUpdate::install()
{
    const QString scriptFolder = Platform::path(QLatin1String(SCRIPT_FOLDER));
    QList<Step> steps;
    QString scriptCopy;
    bool hasScript = false;
    auto fail = [&](const QString& why) {
        qCWarning(lcStorage).noquote() << "update: stopped," << why << "- nothing was replaced";
        for (const Step& step : qAsConst(steps))
            unlinkEntry(native(step.copy));
        if (!scriptCopy.isEmpty())
            QFile::remove(scriptCopy);
        removeEntry(scriptFolder);
        return Result::Failed;
    };

    // Every file listed is copied beside its place and checked; one that is
    // gone by now (the disk pulled) fails the update like any other copy.
    if (m_files.isEmpty())
        return fail(QStringLiteral("the package holds nothing to install"));
    bool newArchive = false;
    for (const PackageFile& file : PACKAGE_FILES) {
        const QString name = QLatin1String(file.name);
        if (!m_files.contains(name))
            continue;
        const QString target = Platform::path(QLatin1String(file.target));
        const QString copy = QDir().mkpath(QFileInfo(target).path())
                                 ? stageLargeFile(packageFile(name), target, file.permissions, file.limit)
                                 : QString();
        if (copy.isEmpty())
            return fail(name + QStringLiteral(" could not be copied"));
        if (name == QLatin1String(SCRIPT_PACKAGE)) {
            scriptCopy = copy;
            continue;
        }
        steps.append({StepKind::Add, QLatin1String(file.target), Platform::consolePath(copy), QString()});
        if (name == QLatin1String(FACTORY_ARCHIVE)) {
            if (!checkFactoryArchive(copy) || !factorySetUnpacksWhole(copy))
                return fail(QStringLiteral("the factory archive does not unpack whole"));
            newArchive = true;
        }
    }
    if (!scriptCopy.isEmpty()) {
        const bool unpacked = unpackScriptPackage(scriptCopy);
        QFile::remove(scriptCopy);
        scriptCopy.clear();
        if (!unpacked)
            return fail(QStringLiteral("the script package could not be unpacked"));
        hasScript = true;
    }

    // The update writes alone from here: a save under way ends first.
    const StateWrites::Pass own;
    if (!own || !StateWrites::closeForUpdate())
        return fail(QStringLiteral("the stored state could not be closed to its other writers"));
    auto failOpen = [&](const QString& why) {
        StateWrites::reopen();
        return fail(why);
    };

    Journal journal;
    for (Step& step : steps) {
        if (entryExists(native(step.target))) {
            step.kind = StepKind::Replace;
            step.backup = Platform::consolePath(temporaryNameBeside(Platform::path(step.target)));
        }
    }
    journal.steps = steps;
    if (newArchive) {
        for (const char* folder : FOLDERS_FROM_THE_ARCHIVE) {
            const QString target = QLatin1String(folder);
            if (entryExists(native(target)))
                journal.steps.append({StepKind::SetAside, target, QString(),
                                      Platform::consolePath(temporaryNameBeside(Platform::path(target)))});
        }
    }
    if (!journal.steps.isEmpty()) {
        // The copies' names reach the storage device before the list naming them.
        syncFileSystems();
        const QString journalPath = Platform::path(QLatin1String(JOURNAL));
        if (!QDir().mkpath(QFileInfo(journalPath).path()) || FileWrite(journalPath, journalText(journal)))
            return failOpen(QStringLiteral("the journal could not be written"));
    }
    steps.clear();   // the journal owns the copies now

    JournalRun run(journal, cutAfterChanges);
    auto putBack = [&](const char* why) {
        qCWarning(lcStorage) << "update:" << why << "- putting every old file back";
        const bool restored = run.putBack();
        if (run.cut())
            return Result::CutShort;
        removeEntry(scriptFolder);
        if (!restored) {
            // The journal stays, and so does the closed state: the next
            // start puts back what is missing before anything writes.
            qCWarning(lcStorage) << "update: not every old file could be put back; the next start tries again";
            return Result::Failed;
        }
        run.removeJournal();
        if (run.cut())
            return Result::CutShort;
        StateWrites::reopen();
        return Result::Failed;
    };
    if (!run.putInPlace())
        return run.cut() ? Result::CutShort : putBack("a file could not be put in place");
    syncFileSystems();
    // From here a start keeps the new set, whatever the script did to it.
    if (!run.record(Phase::InPlace))
        return run.cut() ? Result::CutShort : putBack("how far the update got could not be written down");

    // The package's script acts on the installed files.
    if (hasScript) {
        if (run.powerCut())
            return Result::CutShort;
        const int ran = Platform::runCommand(QStringLiteral("/bin/sh"), {scriptFolder + QLatin1String(SCRIPT)},
                                             Platform::CommandScope::Machine, Platform::scriptTimeLimitMs());
        if (ran != 0)
            return putBack("the package's script failed or ran past its time limit");
    }

    if (!run.removeBackups() && !run.cut())
        qCWarning(lcStorage) << "update: a backup could not be removed; it goes at the next start";
    if (run.cut() || run.powerCut())
        return Result::CutShort;
    removeEntry(scriptFolder);
    run.removeJournal();
    if (run.cut())
        return Result::CutShort;
    qCInfo(lcStorage) << "update: installed; the stored state stays closed until the restart";
    return Result::Installed;
}

SoftwareUpdate::Finished SoftwareUpdate::finishInterrupted()
{
    Finished finished;
    const QString path = Platform::path(QLatin1String(JOURNAL));
    const QFileInfo entry(path);
    if (entry.exists() || entry.isSymLink()) {
        const std::optional<QByteArray> text = readStoredFile(path, JOURNAL_LIMIT);
        const std::optional<Journal> journal = text ? parseJournal(*text) : std::nullopt;
        if (!journal) {
            qCWarning(lcStorage) << "the update journal" << path
                                 << "is damaged or names what is not the console's own: removed, not followed";
            removeEntry(path);
            syncFileSystems();
        } else {
            const QByteArray program = native(QLatin1String(PROGRAM));
            const EntryIdentity running = identityOf(program);
            JournalRun run(*journal, -1);
            if (carryToItsEnd(run))
                run.removeJournal();
            finished.programReplaced = identityOf(program) != running;
            if (entryExists(QFile::encodeName(path))) {
                qCWarning(lcStorage) << "the interrupted update could not be carried to its end: its journal and"
                                        " every entry it names stay for the next start";
                finished.kept = run.namedEntries();
                // Nothing writes into an old set that is not whole again.
                if (run.phase() == Phase::Restoring)
                    StateWrites::closeForUpdate();
            }
        }
    }
    removeEntry(Platform::path(QLatin1String(SCRIPT_FOLDER)));
    return finished;
}

void SoftwareUpdate::cutPowerAfter(int changes)
{
    cutAfterChanges = changes;
}

} // namespace comCon
