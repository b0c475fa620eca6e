// The installation of an update package on real files: the files listed
// when the question is shown are the files installed, or none; package files
// that are no regular file, the package's script run on the installed files
// (and one that fails or never ends, or makes the current state), a power
// cut after each change of the file system followed by a start, a restore a
// start cannot finish, the stored state closed to its writers (and each save
// refused meanwhile logged), and what every start finishes or removes after
// an interrupted run.
//
// Commands run for real here: the installation itself only ever runs tar and
// the package's script below the test's root.

#include "factory_archives.h"
#include "fifo_watchdog.h"
#include "log_capture.h"
#include "restricted_process.h"
#include "testenvironment.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/factory_reset.h"
#include "storage/settings_files.h"
#include "storage/software_update.h"
#include "storage/state_saving.h"
#include "storage/state_writes.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Update = comCon::SoftwareUpdate;
const QString kPackage = QLatin1String(Update::PACKAGE_FOLDER);

// One entry of a tree: a file's content (a long one by size and digest),
// "<folder>", "<link>" or "<fifo>".
QString treeEntry(const QString& name, QByteArray what)
{
    if (what.size() > 40)
        what = QByteArray::number(what.size()) + " bytes "
               + QCryptographicHash::hash(what, QCryptographicHash::Md5).toHex().left(12);
    return name + QLatin1Char('=') + QString::fromUtf8(what);
}

// What stands below some folders of the root, by console path, sorted.
QStringList treeOf(const TestEnvironment& env, const QStringList& folders = {"/Data", "/Model", "/Zuzivi"})
{
    QStringList tree;
    for (const QString& folder : folders) {
        QDirIterator entries(env.path(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            const QString name = Platform::consolePath(entry.filePath());
            if (entry.isSymLink())
                tree << treeEntry(name, "<link>");
            else if (entry.isDir())
                tree << treeEntry(name, "<folder>");
            else if (!entry.isFile())
                tree << treeEntry(name, "<fifo>");
            else
                tree << treeEntry(name, env.readFile(name));
        }
    }
    tree.sort();
    return tree;
}

// The console before the update: a program, a factory archive with the
// copies made from it and the current state, a start-up picture and a model
// name; no update tool and no menu picture, which the update adds.
void writeOldConsole(const TestEnvironment& env, const QByteArray& archive)
{
    env.writeFile("/Zuzivi/ZuziviApp", "old program");
    env.writeFile("/Data/Data.tar.gz", archive);
    env.writeFile("/Data/DEFAULTS/NULL.txt", "old factory copy");
    env.writeFile("/Data/START/NULL.txt", "old state");
    env.writeFile("/Data/Logo.jpg", "old logo");
    env.writeFile("/Model/ModelName.txt", "old model");
}

// First writes down which program is in place, then does `rest`.
QByteArray scriptThatLooks(const QByteArray& rest)
{
    return "root=$(cd \"$(dirname \"$0\")/../..\" && pwd)\n"
           "cat \"$root/Zuzivi/ZuziviApp\" >\"$root/seen-by-the-script\"\n" + rest + "\n";
}

// A script that makes the current state, as a package's script may.
QByteArray scriptMakingTheState(const QByteArray& rest)
{
    return scriptThatLooks("mkdir -p \"$root/Data/START\" && printf 'script state' >\"$root/Data/START/NULL.txt\"\n"
                           + rest);
}

// The current state that script makes.
const QStringList kStateOfTheScript{"/Data/START=<folder>", "/Data/START/NULL.txt=script state"};

// The console paths the journal names (its own too) that something stands at.
QStringList namedByTheJournal(const TestEnvironment& env)
{
    const QString journal = QLatin1String(Update::JOURNAL);
    QStringList named{journal};
    const QList<QByteArray> lines = env.readFile(journal).split('\n');
    for (int i = 1; i < lines.size(); ++i)
        named << QString::fromUtf8(lines.at(i)).split(QLatin1Char('\t')).mid(1);
    QStringList there;
    for (const QString& name : named) {
        const QFileInfo entry(env.path(name));
        if (entry.exists() || entry.isSymLink())
            there << name;
    }
    return there;
}

// A package of every application file; the script package only with a script.
void writePackage(const TestEnvironment& env, const QByteArray& archive, const QByteArray& script = QByteArray())
{
    env.writeFile(kPackage + "VEVORO-update.system", "new program");
    env.writeFile(kPackage + "VEVORO-Data.tar.gz", archive);
    env.writeFile(kPackage + "Logo.jpg", "new logo");
    env.writeFile(kPackage + "MenuLogo.png", "new menu logo");
    env.writeFile(kPackage + "ModelName.txt", "new model");
    env.writeFile(kPackage + "update", "new tool");
    if (!script.isEmpty())
        env.writeFile(kPackage + "Package.tar.gz", factoryarchive::scriptPackage(script));
}

// What the console holds once the package above is installed: the factory
// copies and the current state are gone, to be made from the new archive.
QStringList newSet(const QByteArray& archive)
{
    QStringList tree{treeEntry("/Zuzivi/ZuziviApp", "new program"), treeEntry("/Zuzivi/update", "new tool"),
                     treeEntry("/Data/Data.tar.gz", archive), treeEntry("/Data/Logo.jpg", "new logo"),
                     treeEntry("/Data/MenuLogo.png", "new menu logo"), treeEntry("/Model/ModelName.txt", "new model")};
    tree.sort();
    return tree;
}

// Commands run for real, as on the console (the environment records them).
void runCommandsForReal()
{
    Platform::setCommandRunner({});
    Platform::setDryCommands(false);
}

void removeConsoleFolders(const TestEnvironment& env)
{
    for (const char* folder : {"/Data", "/Model", "/Zuzivi", "/udisk", "/etc", "/outside"})
        QDir(env.path(QLatin1String(folder))).removeRecursively();
    QFile::remove(env.path("/seen-by-the-script"));
}

// The writers of the stored state an update may refuse, by what they save.
const struct {
    const char* what;
    const char* named;
    std::function<void()> save;
} kRefusedWriters[] = {
    {"the periodic save", "the current state", [] { comCon::saveCurrentState(comCon::SAVE_LOCAL | comCon::SAVE_DCA); }},
    {"a user mode's save", "user mode 3", [] { comCon::saveUserMode(3); }},
    {"a settings file", "/Data/START/Other.txt", [] { comCon::Save_Other(); }},
    {"a file written whole", "/Data/START/NULL.txt",
     [] { comCon::FileWrite(Platform::path(QStringLiteral("/Data/START/NULL.txt")), QByteArray("new state")); }},
};

enum Planted { Fifo, LinkToADevice, LinkToAFile, LinkToNowhere, Folder, TooBig };

} // namespace

Q_DECLARE_METATYPE(Planted)

class SoftwareUpdateTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void aPackageFileThatIsNoRegularFileIsRefused_data();
    void aPackageFileThatIsNoRegularFileIsRefused();
    void thePackageScriptRunsOnTheInstalledFiles_data();
    void thePackageScriptRunsOnTheInstalledFiles();
    void anUpdateCutShortIsFinishedAtTheNextStart_data();
    void anUpdateCutShortIsFinishedAtTheNextStart();
    void aStartThatCannotFinishKeepsWhatTheJournalNames_data();
    void aStartThatCannotFinishKeepsWhatTheJournalNames();
    void theFilesTheQuestionListedAreInstalledOrNone_data();
    void theFilesTheQuestionListedAreInstalledOrNone();
    void theStoredStateStaysClosedUntilTheRestart();
    void aWriterUnderWayEndsBeforeTheStateCloses();
    void aSaveRefusedByAnUpdateIsLoggedAsAWarning_data();
    void aSaveRefusedByAnUpdateIsLoggedAsAWarning();
    void aStartFinishesOrRemovesWhatAnInterruptedRunLeft_data();
    void aStartFinishesOrRemovesWhatAnInterruptedRunLeft();
};

void SoftwareUpdateTest::cleanup()
{
    Update::cutPowerAfter(-1);
    comCon::StateWrites::reopen();
}

void SoftwareUpdateTest::aPackageFileThatIsNoRegularFileIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Planted>("planted");
    for (const QString& file : Update::applicationFiles())
        QTest::addRow("a FIFO at %s", qPrintable(file)) << file << Fifo;
    QTest::newRow("a link to a device at the program") << "VEVORO-update.system" << LinkToADevice;
    QTest::newRow("a link to a whole archive") << "VEVORO-Data.tar.gz" << LinkToAFile;
    QTest::newRow("a link that leads nowhere at the picture") << "Logo.jpg" << LinkToNowhere;
    QTest::newRow("a folder at the update tool") << "update" << Folder;
    QTest::newRow("a model name bigger than any") << "ModelName.txt" << TooBig;
}

// Checked before anything is muted, and refused again when the file is
// swapped in after the check: the installation never blocks on it and
// leaves every file of the console as it was.
void SoftwareUpdateTest::aPackageFileThatIsNoRegularFileIsRefused()
{
    QFETCH(QString, file);
    QFETCH(Planted, planted);
    TestEnvironment env;
    runCommandsForReal();
    writeOldConsole(env, factoryarchive::whole(1000));
    writePackage(env, factoryarchive::whole(1000), scriptThatLooks("exit 0"));
    const QString path = env.path(kPackage + file);
    QVERIFY(QFile::remove(path));
    switch (planted) {
    case Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case LinkToADevice:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case LinkToAFile:
        env.writeFile("/outside/archive", factoryarchive::whole(1000));
        QVERIFY(QFile::link(env.path("/outside/archive"), path));
        break;
    case LinkToNowhere:
        QVERIFY(QFile::link(env.path("/outside/nothing"), path));
        break;
    case Folder:
        env.makeDir(kPackage + file + "/inside");
        break;
    case TooBig:
        env.writeFile(kPackage + file, QByteArray(comCon::SETTINGS_FILE_LIMIT + 1, 'm'));
        break;
    }
    const QStringList before = treeOf(env);
    FifoWatchdog watchdog({path});

    Update update;
    QVERIFY(Update::inPackage(file));
    QVERIFY(!update.check());
    QCOMPARE(update.install(), Update::Result::Failed);

    QVERIFY2(watchdog.stop(), "the update blocked on a FIFO");
    QCOMPARE(treeOf(env), before);
    QVERIFY(!comCon::StateWrites::closed());
    QVERIFY(!QFileInfo::exists(env.path("/seen-by-the-script")));
}

void SoftwareUpdateTest::thePackageScriptRunsOnTheInstalledFiles_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("timeLimitMs");   // 0: the console's own
    QTest::addColumn<bool>("installed");
    QTest::newRow("a script that succeeds") << QByteArray("exit 0") << 0 << true;
    QTest::newRow("a script that fails") << QByteArray("exit 3") << 0 << false;
    // Long enough to write down what it saw on a slow machine.
    QTest::newRow("a script that runs past its time limit") << QByteArray("sleep 600") << 10000 << false;
}

void SoftwareUpdateTest::thePackageScriptRunsOnTheInstalledFiles()
{
    QFETCH(QByteArray, script);
    QFETCH(int, timeLimitMs);
    QFETCH(bool, installed);
    TestEnvironment env;
    runCommandsForReal();
    if (timeLimitMs > 0)
        Platform::setScriptTimeLimitMs(timeLimitMs);
    const QByteArray newArchive = factoryarchive::whole(3000);
    writeOldConsole(env, factoryarchive::whole(1000));
    writePackage(env, newArchive, scriptThatLooks(script));
    const QStringList before = treeOf(env);

    Update update;
    QVERIFY(update.check());
    QCOMPARE(update.install(), installed ? Update::Result::Installed : Update::Result::Failed);

    // The script ran on the new program; a failed one put every old file
    // back, the factory copies and the current state too.
    QCOMPARE(env.readFile("/seen-by-the-script"), QByteArray("new program"));
    QCOMPARE(treeOf(env), installed ? newSet(newArchive) : before);
    QCOMPARE(comCon::StateWrites::closed(), installed);
}

void SoftwareUpdateTest::anUpdateCutShortIsFinishedAtTheNextStart_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("makesTheState");   // the script makes "/Data/START"
    QTest::newRow("the script succeeds") << scriptThatLooks("exit 0") << true << false;
    QTest::newRow("the script fails") << scriptThatLooks("exit 3") << false << false;
    QTest::newRow("the script makes the current state") << scriptMakingTheState("exit 0") << true << true;
    QTest::newRow("the script makes the current state and fails") << scriptMakingTheState("exit 3") << false << true;
}

// The update stopped after each change of the file system in turn, then a
// start: the console comes up with the whole new set, or, once the journal
// says the old files are going back, with the whole old set; never a mix,
// and nothing left over. A cut once the script has run (it may have made the
// current state) finishes the installation: the new set with what the
// script made.
void SoftwareUpdateTest::anUpdateCutShortIsFinishedAtTheNextStart()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, installed);
    QFETCH(bool, makesTheState);
    TestEnvironment env;
    runCommandsForReal();
    const QByteArray oldArchive = factoryarchive::whole(1000);
    const QByteArray newArchive = factoryarchive::whole(3000);
    const auto wholeNewSet = [&] {
        QStringList tree = newSet(newArchive);
        if (makesTheState && QFileInfo::exists(env.path("/seen-by-the-script")))
            tree += kStateOfTheScript;
        tree.sort();
        return tree;
    };
    int cutsToTheNewSet = 0;
    int cutsToTheOldSet = 0;
    int cutsAfterTheScript = 0;
    for (int changes = 0;; ++changes) {
        QVERIFY2(changes < 100, "the update never ends");
        removeConsoleFolders(env);
        writeOldConsole(env, oldArchive);
        writePackage(env, newArchive, script);
        const QStringList before = treeOf(env);

        Update::cutPowerAfter(changes);
        const Update::Result result = Update().install();
        Update::cutPowerAfter(-1);
        if (result != Update::Result::CutShort) {
            QCOMPARE(result, installed ? Update::Result::Installed : Update::Result::Failed);
            QCOMPARE(treeOf(env), installed ? wholeNewSet() : before);
            break;
        }

        // The next start: a new process, whose stored state is open.
        comCon::StateWrites::reopen();
        const bool restoring = env.readFile(QLatin1String(Update::JOURNAL)).startsWith("restore");
        const QStringList expected = restoring ? before : wholeNewSet();
        comCon::finishInterruptedRun();
        const QString where = QStringLiteral("cut after %1 changes").arg(changes);
        QVERIFY2(treeOf(env) == expected, qPrintable(where + ":\n" + treeOf(env).join('\n')));
        ++(restoring ? cutsToTheOldSet : cutsToTheNewSet);
        if (!restoring) {
            // The first lookup takes the current state the script made, or
            // makes it from the new archive.
            const bool made = expected.contains(kStateOfTheScript.last());
            cutsAfterTheScript += made ? 1 : 0;
            QCOMPARE(comCon::GetUsePath(0), env.path("/Data/START/"));
            if (made)
                QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("script state"));
            else
                QCOMPARE(env.readFile("/Data/START/NULL.txt").size(), 3000);
        }
    }
    QVERIFY(cutsToTheNewSet > 5);
    if (installed)
        QCOMPARE(cutsToTheOldSet, 0);
    else
        QVERIFY(cutsToTheOldSet > 5);
    // A cut right after the script, before anything else changed: on disk
    // what a cut while it ran leaves. (One that fails has the journal say
    // the old files go back first.)
    if (makesTheState && installed)
        QVERIFY(cutsAfterTheScript >= 1);
}

void SoftwareUpdateTest::aStartThatCannotFinishKeepsWhatTheJournalNames_data()
{
    QTest::addColumn<bool>("stuck");   // the folder the script made cannot go before the second start
    QTest::newRow("the folder the script made goes at once") << false;
    QTest::newRow("the folder the script made cannot go before the second start") << true;
}

// A script that makes the current state and fails: what it made goes, and
// the operator's kept current state comes back whole. While that cannot be
// done (a folder this process may not empty), the update and then the start
// keep the journal and every entry it names, and the stored state closed;
// the next start puts every old file back.
void SoftwareUpdateTest::aStartThatCannotFinishKeepsWhatTheJournalNames()
{
    QFETCH(bool, stuck);
    TestEnvironment env;
    runCommandsForReal();
    writeOldConsole(env, factoryarchive::whole(1000));
    env.writeFile("/Data/START/Other.txt", "old settings");
    writePackage(env, factoryarchive::whole(3000),
                 scriptMakingTheState(stuck ? "chmod 555 \"$root/Data/START\"\nexit 3" : "exit 3"));
    const QStringList before = treeOf(env);
    const bool journalThere = stuck;
    const auto journalExists = [&] { return QFileInfo::exists(env.path(QLatin1String(Update::JOURNAL))); };

    // This thread goes without the rights that let root empty any folder;
    // the script, a program of its own, keeps them.
    auto withoutOverride = stuck ? std::make_unique<ReadOnlyDirectory>(env.makeDir("/outside")) : nullptr;
    QCOMPARE(Update().install(), Update::Result::Failed);
    QCOMPARE(journalExists(), journalThere);
    QCOMPARE(comCon::StateWrites::closed(), journalThere);
    if (!stuck)
        QCOMPARE(treeOf(env), before);

    // The first start, a new process.
    comCon::StateWrites::reopen();
    const QStringList named = namedByTheJournal(env);
    comCon::finishInterruptedRun();
    QCOMPARE(journalExists(), journalThere);
    QCOMPARE(comCon::StateWrites::closed(), journalThere);
    for (const QString& name : named)
        QVERIFY2(QFileInfo(env.path(name)).exists() || QFileInfo(env.path(name)).isSymLink(), qPrintable(name));

    // The folder can go now; the second start.
    withoutOverride.reset();
    QFile::setPermissions(env.path("/Data/START"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    comCon::StateWrites::reopen();
    comCon::finishInterruptedRun();
    QVERIFY(!journalExists());
    QVERIFY(!comCon::StateWrites::closed());
    QCOMPARE(treeOf(env), before);
    QCOMPARE(env.readFile("/Data/START/Other.txt"), QByteArray("old settings"));
}

void SoftwareUpdateTest::theFilesTheQuestionListedAreInstalledOrNone_data()
{
    QTest::addColumn<QStringList>("package");   // the package files when the question is shown
    QTest::addColumn<QStringList>("gone");      // removed after it; "*": the disk pulled
    QTest::addColumn<QString>("folder");        // a package file that became a folder after it
    QTest::addColumn<QString>("added");         // a package file added after it
    QTest::addColumn<bool>("installed");

    const QStringList five{"VEVORO-update.system", "VEVORO-Data.tar.gz", "Logo.jpg", "update", "Package.tar.gz"};
    QTest::newRow("the disk pulled") << five << QStringList{"*"} << "" << "" << false;
    QTest::newRow("three of five files gone")
        << five << QStringList{"Logo.jpg", "update", "Package.tar.gz"} << "" << "" << false;
    QTest::newRow("the script package gone") << five << QStringList{"Package.tar.gz"} << "" << "" << false;
    QTest::newRow("the update tool now a folder") << five << QStringList{} << "update" << "" << false;
    QTest::newRow("nothing in the package") << QStringList{} << QStringList{} << "" << "" << false;
    QTest::newRow("the update tool added") << QStringList{"VEVORO-update.system"} << QStringList{} << ""
                                           << "update" << true;
}

// The list is taken when the question is shown: a listed file missing or no
// regular file by the time it is checked, and again by the time it is
// copied (a disk pulled midway), fails the update before anything is
// replaced; an update with nothing to install fails; a file that was not
// listed is not installed.
void SoftwareUpdateTest::theFilesTheQuestionListedAreInstalledOrNone()
{
    QFETCH(QStringList, package);
    QFETCH(QStringList, gone);
    QFETCH(QString, folder);
    QFETCH(QString, added);
    QFETCH(bool, installed);
    TestEnvironment env;
    runCommandsForReal();
    writeOldConsole(env, factoryarchive::whole(1000));
    writePackage(env, factoryarchive::whole(3000), scriptThatLooks("exit 0"));
    for (const QString& file : Update::applicationFiles()) {
        if (!package.contains(file))
            QVERIFY(QFile::remove(env.path(kPackage + file)));
    }
    const QStringList before = treeOf(env);

    Update update;
    QCOMPARE(update.files(), package);
    if (gone == QStringList{"*"})
        QVERIFY(QDir(env.path(kPackage)).removeRecursively());
    for (const QString& file : gone) {
        if (file != QLatin1String("*"))
            QVERIFY(QFile::remove(env.path(kPackage + file)));
    }
    if (!folder.isEmpty()) {
        QVERIFY(QFile::remove(env.path(kPackage + folder)));
        env.makeDir(kPackage + folder + "/inside");
    }
    if (!added.isEmpty())
        env.writeFile(kPackage + added, "new tool");

    QCOMPARE(update.check(), installed);
    QCOMPARE(update.install(), installed ? Update::Result::Installed : Update::Result::Failed);
    QCOMPARE(comCon::StateWrites::closed(), installed);
    if (installed) {
        QCOMPARE(env.readFile("/Zuzivi/ZuziviApp"), QByteArray("new program"));
        QVERIFY(!QFileInfo::exists(env.path("/Zuzivi/update")));
    } else {
        QCOMPARE(treeOf(env), before);
        QVERIFY(!QFileInfo::exists(env.path("/seen-by-the-script")));
    }
}

// From the first rename to the restart nothing writes the stored state: not
// the periodic save (which would make the current state again from the old
// image), a user mode's save, a settings write, a lookup or a factory reset.
void SoftwareUpdateTest::theStoredStateStaysClosedUntilTheRestart()
{
    TestEnvironment env;
    runCommandsForReal();
    writeOldConsole(env, factoryarchive::whole(1000));
    writePackage(env, factoryarchive::whole(3000));
    QCOMPARE(Update().install(), Update::Result::Installed);
    const QStringList installed = treeOf(env);

    QCOMPARE(comCon::saveCurrentState(0xFFF), 0xFFF);
    QVERIFY(!comCon::saveUserMode(3));
    QVERIFY(!comCon::Save_Other());
    QCOMPARE(comCon::GetUsePath(0), QString());
    QCOMPARE(comCon::GetUsePath(7), QString());
    QVERIFY(comCon::FileWrite(env.path("/Data/START/NULL.txt"), QByteArray("old state again")));
    QVERIFY(comCon::FileWrite(env.path("/Model/ModelName.txt"), QByteArray("old model again")));
    comCon::removeFactoryResetFiles(comCon::RESET_ERASE_ALL);
    QCOMPARE(treeOf(env), installed);

    // Files of the board outside the stored state are written as ever.
    env.makeDir("/etc");
    QVERIFY(!comCon::FileWrite(env.path("/etc/eth0-setting"), QByteArray("IP=10.0.0.1\n")));
    // A failed update opens the state again (here: the next case's start).
    comCon::StateWrites::reopen();
    QCOMPARE(comCon::saveCurrentState(comCon::SAVE_LOCAL_MODE), 0);
    QVERIFY(QFileInfo::exists(env.path("/Data/START/Other.txt")));
}

// A save under way when the update closes the state ends first, whole; a
// writer that comes while the update waits for it is refused.
void SoftwareUpdateTest::aWriterUnderWayEndsBeforeTheStateCloses()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    QSemaphore holding, goOn;
    bool written = false;
    bool closedInTime = false;
    std::thread writer, closer;
    const auto joinAll = qScopeGuard([&] {
        goOn.release();
        for (std::thread* thread : {&writer, &closer}) {
            if (thread->joinable())
                thread->join();
        }
    });
    writer = std::thread([&] {
        const comCon::StateWrites::Pass pass;
        holding.release();
        goOn.acquire();
        written = !comCon::FileWrite(env.path("/Data/START/NULL.txt"), QByteArray("saved whole"));
    });
    QVERIFY(holding.tryAcquire(1, 60000));

    // It holds its pass throughout: the state cannot close in time.
    QVERIFY(!comCon::StateWrites::closeForUpdate(100));
    QVERIFY(!comCon::StateWrites::closed());

    closer = std::thread([&] { closedInTime = comCon::StateWrites::closeForUpdate(60000); });
    QTRY_VERIFY_WITH_TIMEOUT(comCon::StateWrites::closed(), 60000);
    QVERIFY(comCon::FileWrite(env.path("/Data/START/Other.txt"), QByteArray("too late")));
    goOn.release();
    writer.join();
    closer.join();

    QVERIFY(written);
    QVERIFY(closedInTime);
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("saved whole"));
    QVERIFY(!QFileInfo::exists(env.path("/Data/START/Other.txt")));
}

void SoftwareUpdateTest::aSaveRefusedByAnUpdateIsLoggedAsAWarning_data()
{
    QTest::addColumn<int>("writer");     // in kRefusedWriters
    QTest::addColumn<QString>("named");  // what the warning names
    for (int i = 0; i < int(std::size(kRefusedWriters)); ++i)
        QTest::newRow(kRefusedWriters[i].what) << i << QString::fromUtf8(kRefusedWriters[i].named);
}

// Everything the operator changes once an update closed the state is lost
// until the restart: each save refused says so in a warning of its own, once,
// though the periodic save keeps trying.
void SoftwareUpdateTest::aSaveRefusedByAnUpdateIsLoggedAsAWarning()
{
    QFETCH(int, writer);
    QFETCH(QString, named);
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", "state");
    QVERIFY(comCon::StateWrites::closeForUpdate());
    const QStringList tree = treeOf(env, {"/Data"});

    LogCapture log(QStringLiteral("vevoro.storage.warning=true"));
    kRefusedWriters[writer].save();
    kRefusedWriters[writer].save();
    const QStringList warnings = log.lines(QtWarningMsg).filter(QStringLiteral("an update closed the stored state"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(named), qPrintable(warnings.first()));
    QCOMPARE(treeOf(env, {"/Data"}), tree);
}

void SoftwareUpdateTest::aStartFinishesOrRemovesWhatAnInterruptedRunLeft_data()
{
    // Entries planted below the root: a file's content, or "link:<console
    // path>", "hardlink:<console path>" or "fifo:".
    QTest::addColumn<QStringList>("planted");   // "<console path>=<what>"
    QTest::addColumn<QStringList>("after");     // treeOf() over /Data, /Zuzivi, /etc and /outside

    const QString journal = QLatin1String(Update::JOURNAL);
    QTest::newRow("the script package's folder")
        << QStringList{"/Zuzivi/temp/script.sh=echo", "/Zuzivi/temp/lib/part=x", "/Zuzivi/ZuziviApp=program"}
        << QStringList{"/Zuzivi/ZuziviApp=program"};
    QTest::newRow("copies an update staged")
        << QStringList{"/Zuzivi/.ZuziviApp.tmpAbC123=half a program", "/Data/.Data.tar.gz.tmpzzzzzz=half an archive",
                       "/Zuzivi/.Package.tar.gz.tmp000000=a package", "/Data/.DEFAULTS.tmpQwErTy/NULL.txt=unpacked"}
        << QStringList{};
    QTest::newRow("a network apply cut before it wrote the new file")
        << QStringList{"/etc/eth0-setting=IP=10.0.0.1\n", "/etc/eth0-setting.before-apply=hardlink:/etc/eth0-setting"}
        << QStringList{"/etc/eth0-setting=IP=10.0.0.1\n"};
    QTest::newRow("a network apply cut before its script ended")
        << QStringList{"/etc/eth0-setting=IP=10.0.0.2\n", "/etc/eth0-setting.before-apply=IP=10.0.0.1\n"}
        << QStringList{"/etc/eth0-setting=IP=10.0.0.1\n"};
    QTest::newRow("a network apply that kept a link")
        << QStringList{"/etc/eth0-setting=IP=10.0.0.2\n", "/outside/board=IP=10.0.0.1\n",
                       "/etc/eth0-setting.before-apply=link:/outside/board"}
        << QStringList{"/etc/eth0-setting=<link>", "/outside/board=IP=10.0.0.1\n"};
    QTest::newRow("a network file's write cut short")
        << QStringList{"/etc/eth0-setting=IP=10.0.0.1\n", "/etc/.eth0-setting.tmpAbC123=IP=10.0."}
        << QStringList{"/etc/eth0-setting=IP=10.0.0.1\n"};
    QTest::newRow("names that are not the console's temporaries")
        << QStringList{"/etc/hosts=hosts", "/etc/.eth0-setting.bak=a", "/etc/eth0-setting.tmpAbC123=b",
                       "/etc/.eth0-setting.tmpAbC12=c", "/etc/.hosts.tmpAbC123=d", "/etc/eth0-setting.before=e",
                       "/Zuzivi/temperature=f", "/Zuzivi/.temp=g"}
        << QStringList{"/Zuzivi/.temp=g", "/Zuzivi/temperature=f", "/etc/.eth0-setting.bak=a",
                       "/etc/.eth0-setting.tmpAbC12=c", "/etc/.hosts.tmpAbC123=d", "/etc/eth0-setting.before=e",
                       "/etc/eth0-setting.tmpAbC123=b", "/etc/hosts=hosts"};
    QTest::newRow("a journal of an update cut during its renames")
        << QStringList{"/Zuzivi/ZuziviApp=new program", "/Zuzivi/.ZuziviApp.tmpBBBBBB=old program",
                       "/Zuzivi/.update.tmpCCCCCC=new tool", "/Data/START/NULL.txt=old state",
                       journal + "=install\nreplace\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\t"
                                 "/Zuzivi/.ZuziviApp.tmpBBBBBB\nadd\t/Zuzivi/update\t/Zuzivi/.update.tmpCCCCCC\n"
                                 "set-aside\t/Data/START\t/Data/.START.tmpDDDDDD\n"}
        << QStringList{"/Zuzivi/ZuziviApp=new program", "/Zuzivi/update=new tool"};
    QTest::newRow("a journal of an update cut while its script ran")
        << QStringList{"/Zuzivi/ZuziviApp=new program", "/Zuzivi/.ZuziviApp.tmpBBBBBB=old program",
                       "/Zuzivi/update=new tool", "/Data/START/NULL.txt=made by the script",
                       "/Data/.START.tmpDDDDDD/NULL.txt=old state",
                       journal + "=script\nreplace\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\t"
                                 "/Zuzivi/.ZuziviApp.tmpBBBBBB\nadd\t/Zuzivi/update\t/Zuzivi/.update.tmpCCCCCC\n"
                                 "set-aside\t/Data/START\t/Data/.START.tmpDDDDDD\n"}
        << QStringList{"/Data/START/NULL.txt=made by the script", "/Data/START=<folder>",
                       "/Zuzivi/ZuziviApp=new program", "/Zuzivi/update=new tool"};
    QTest::newRow("a journal of no step")
        << QStringList{"/Zuzivi/ZuziviApp=program", journal + "=install\n"} << QStringList{"/Zuzivi/ZuziviApp=program"};
    QTest::newRow("a journal of an update cut while it put the old files back")
        << QStringList{"/Zuzivi/ZuziviApp=new program", "/Zuzivi/.ZuziviApp.tmpBBBBBB=old program",
                       "/Zuzivi/update=new tool", "/Data/.START.tmpDDDDDD/NULL.txt=old state",
                       journal + "=restore\nreplace\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\t"
                                 "/Zuzivi/.ZuziviApp.tmpBBBBBB\nadd\t/Zuzivi/update\t/Zuzivi/.update.tmpCCCCCC\n"
                                 "set-aside\t/Data/START\t/Data/.START.tmpDDDDDD\n"}
        << QStringList{"/Data/START/NULL.txt=old state", "/Data/START=<folder>", "/Zuzivi/ZuziviApp=old program"};

    // Journals that are not the console's own: removed, never followed.
    const QStringList victims{"/outside/victim=precious", "/outside/.victim.tmpAAAAAA=new victim",
                              "/outside/.ZuziviApp.tmpAAAAAA=planted program", "/Zuzivi/ZuziviApp=program",
                              "/Zuzivi/.ZuziviApp.tmpAAAAAA=staged"};
    const QStringList victimsAfter{"/Zuzivi/ZuziviApp=program", "/outside/.ZuziviApp.tmpAAAAAA=planted program",
                                   "/outside/.victim.tmpAAAAAA=new victim", "/outside/victim=precious"};
    const struct {
        const char* what;
        QString journal;
    } hostile[] = {
        {"a journal naming a file outside the console",
         "install\nadd\t/outside/victim\t/outside/.victim.tmpAAAAAA\n"},
        {"a journal leaving the console's folder",
         "install\nadd\t/Zuzivi/ZuziviApp\t/Zuzivi/../outside/.ZuziviApp.tmpAAAAAA\n"},
        {"a journal with a copy that is no temporary of its target",
         "install\nadd\t/Zuzivi/ZuziviApp\t/outside/victim\n"},
        {"a journal setting aside a file", "install\nset-aside\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\n"},
        {"a journal cut short", "install\nadd\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA"},
        {"a journal of another kind", "rollback\nadd\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\n"},
    };
    for (const auto& row : hostile)
        QTest::newRow(row.what) << victims + QStringList{journal + QLatin1Char('=') + row.journal} << victimsAfter;
    const QByteArray followed("install\nadd\t/Zuzivi/ZuziviApp\t/Zuzivi/.ZuziviApp.tmpAAAAAA\n");
    QTest::newRow("a journal that is a link")
        << victims + QStringList{"/outside/journal=" + QString::fromUtf8(followed), journal + "=link:/outside/journal"}
        << victimsAfter + QStringList{treeEntry("/outside/journal", followed)};
    QTest::newRow("a journal that is a FIFO") << victims + QStringList{journal + "=fifo:"} << victimsAfter;
}

void SoftwareUpdateTest::aStartFinishesOrRemovesWhatAnInterruptedRunLeft()
{
    QFETCH(QStringList, planted);
    QFETCH(QStringList, after);
    TestEnvironment env;
    for (const char* folder : {"/Data", "/Model", "/Zuzivi", "/etc", "/outside"})
        env.makeDir(QLatin1String(folder));
    QStringList fifos;
    for (const QString& entry : planted) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const QString what = entry.section(QLatin1Char('='), 1);
        const QByteArray path = QFile::encodeName(env.path(name));
        if (what.startsWith(QLatin1String("link:"))) {
            QVERIFY(QFile::link(env.path(what.mid(5)), env.path(name)));
        } else if (what.startsWith(QLatin1String("hardlink:"))) {
            QCOMPARE(::link(QFile::encodeName(env.path(what.mid(9))).constData(), path.constData()), 0);
        } else if (what == QLatin1String("fifo:")) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            fifos << env.path(name);
        } else {
            QVERIFY(env.writeFile(name, what.toUtf8()));
        }
    }
    FifoWatchdog watchdog(fifos);

    comCon::finishInterruptedRun();

    QVERIFY2(watchdog.stop(), "the start blocked on a FIFO");
    QStringList expected = after;
    expected.sort();
    QCOMPARE(treeOf(env, {"/Data", "/Zuzivi", "/etc", "/outside"}), expected);
}

QTEST_GUILESS_MAIN(SoftwareUpdateTest)
#include "test_software_update.moc"
