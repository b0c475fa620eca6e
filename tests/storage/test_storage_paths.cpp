// Scene directories, the factory copies and their archive, and the whole-file
// primitives every stored file goes through.

#include "core/platform.h"
#include "factory_archives.h"
#include "restricted_process.h"
#include "storage/comcon_storage.h"
#include "storage/factory_archive.h"
#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// Lists only the files in the directory, hidden ones included and folders left out, sorted by
// name; a directory that does not exist gives an empty list, which the tests use to show that
// nothing was made there.
QStringList filesIn(const QString& directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Runs external programs for real (the test environment only records them).
int runForReal(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished(-1) waits with no time limit; a program that cannot start or that crashes
    // gives -1, so each QCOMPARE against 0 also fails when tar or gzip cannot be run.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// One entry of a tar archive as the factory archive's writer makes them.
QByteArray tarEntry(const QByteArray& name, char type, const QByteArray& content = QByteArray(),
                    const QByteArray& link = QByteArray())
{
    // Builds the 512-byte ustar header field by field at the format's offsets: name at 0, mode,
    // owner and group ids, size at 124, modification time at 136, checksum at 148, type flag at
    // 156, link name at 157, magic and version at 257 and 263; every other byte stays zero.
    QByteArray header(512, '\0');
    // replace() with a length equal to the text's size overwrites in place, so the header stays
    // exactly 512 bytes; names and link targets are first cut to the 100-byte field width.
    auto put = [&header](int offset, const QByteArray& text) { header.replace(offset, text.size(), text); };
    put(0, name.left(100));
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    // Eleven octal digits: for the 12 bytes of "factory main" the field reads 00000000014.
    put(124, QByteArray::number(content.size(), 8).rightJustified(11, '0'));
    put(136, "00000000000");
    // While the sum is taken, the checksum field counts as eight spaces, as the format defines it.
    put(148, "        ");
    header[156] = type;
    put(157, link.left(100));
    put(257, "ustar");
    put(263, "00");
    // Sum of all header bytes read as unsigned; at most 512 × 255 = 130560, which is 377000 in
    // octal, so it always fits the six digits written below.
    int sum = 0;
    for (const char c : qAsConst(header))
        sum += static_cast<unsigned char>(c);
    // Six octal digits, a NUL and a space fill the eight checksum bytes, replacing the spaces that
    // were summed.
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    // Content is padded with zeros to the next 512-byte boundary: 12 bytes get 500 bytes of
    // padding, while empty content gets none because the outer % 512 turns 512 into 0.
    return header + content + QByteArray((512 - content.size() % 512) % 512, '\0');
}

} // namespace

// Each test builds its own TestEnvironment, writes the files it needs through env and then checks
// the returned paths, the files on disk and, where no program may run, that env.commands() stays
// empty. FileWrite reports failure with true, while CopyDefault and checkFactoryArchive report
// success with true.
class StoragePathsTest : public QObject {
    Q_OBJECT
private slots:
    void existingSceneDirectoryIsUsedAsItIs();
    void sceneNumbersOutsideTheModesNameNoDirectory_data();
    void sceneNumbersOutsideTheModesNameNoDirectory();
    void newSceneDirectoryGetsTheFactoryTextFiles();
    void newSceneDirectoryMadeDuringASaveIsSyncedUnderItsOwnName();
    void missingDataRootGivesNoDirectory();
    void factoryCopiesAreRebuiltFromTheArchiveKeepingUserPresets();
    void failedRebuildLeavesNoHalfFactorySet();
    void aFullDiskLeavesNoFactoryCopyAndTheNextLookupFillsIt_data();
    void aFullDiskLeavesNoFactoryCopyAndTheNextLookupFillsIt();
    void archiveTakesOnlyRegularFilesAndFoldersInsideIt();
    void anArchiveIsCheckedWholeWithoutUnpacking_data();
    void anArchiveIsCheckedWholeWithoutUnpacking();
    void leftoversOfInterruptedWritesAreRemovedAtStart();
    void userModeIsCopiedOverTheCurrentState();
    void copyStopsWhenAModeHasNoDirectory();
    void fileWriteReplacesTheWholeFile();
    void fileWriteIntoAMissingDirectoryFails();
    void fileWriteIntoAReadOnlyDirectoryKeepsTheOldFile();
    void fileWriteOnAFullDiskKeepsTheOldFile();
    void readersOfWholeFiles();
    void fileFilterPicksTheLastMatchByName();
};

// Scene 0 maps to START; because that directory already exists it comes back with its trailing
// slash, with nothing copied into it and nothing run.
void StoragePathsTest::existingSceneDirectoryIsUsedAsItIs()
{
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", "x");
    QCOMPARE(comCon::GetUsePath(0), env.path("/Data/START/"));
    QVERIFY(env.commands().isEmpty());
}

void StoragePathsTest::sceneNumbersOutsideTheModesNameNoDirectory_data()
{
    // -1 lies below zero; 101 and 1000 lie above every scene number the other tests map to a
    // directory.
    QTest::addColumn<int>("scene");
    QTest::newRow("-1") << -1;
    QTest::newRow("101") << 101;
    QTest::newRow("1000") << 1000;
}

void StoragePathsTest::sceneNumbersOutsideTheModesNameNoDirectory()
{
    QFETCH(int, scene);
    TestEnvironment env;
    env.writeFile("/Data/DEFAULTS/Other.txt", "x");
    QCOMPARE(comCon::GetUsePath(scene), QString());
    // Only DEFAULTS is listed, so an out-of-range number neither creates a USER_ folder nor starts
    // a copy into one.
    QCOMPARE(QDir(env.path("/Data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"DEFAULTS"});
}

void StoragePathsTest::newSceneDirectoryGetsTheFactoryTextFiles()
{
    TestEnvironment env;
    env.writeFile("/Data/DEFAULTS/NULL.txt", "main");
    env.writeFile("/Data/DEFAULTS/DCA.txt", "dca");
    env.writeFile("/Data/DEFAULTS/notes.dat", "not a text file");
    env.writeFile("/Data/DEFAULTS/UPPER.TXT", "not matched either");

    // Copying goes by the case-sensitive ".txt" suffix: NULL.txt and DCA.txt reach USER_5 with
    // their contents, while notes.dat and UPPER.TXT stay behind.
    QCOMPARE(comCon::GetUsePath(5), env.path("/Data/USER_5/"));
    QCOMPARE(filesIn(env.path("/Data/USER_5")), (QStringList{"DCA.txt", "NULL.txt"}));
    QCOMPARE(env.readFile("/Data/USER_5/NULL.txt"), QByteArray("main"));
    QVERIFY(env.commands().isEmpty());

    // A directory once made is not refilled.
    QFile::remove(env.path("/Data/USER_5/DCA.txt"));
    // With DCA.txt deleted, the second lookup still returns USER_5 and does not bring the file
    // back: an existing directory is taken as it is, never topped up from DEFAULTS.
    QCOMPARE(comCon::GetUsePath(5), env.path("/Data/USER_5/"));
    QCOMPARE(filesIn(env.path("/Data/USER_5")), QStringList{"NULL.txt"});
}

// The first save of a user mode makes its folder inside the save's group:
// the folder must be synced before it takes its name, and its new name in
// "/Data" with the group, never the temporary name that is gone by then.
void StoragePathsTest::newSceneDirectoryMadeDuringASaveIsSyncedUnderItsOwnName()
{
    TestEnvironment env;
    env.writeFile("/Data/DEFAULTS/NULL.txt", "main");
    // Static because a message handler is a plain function pointer, so the lambda below captures
    // nothing and reaches the list this way; clearing it keeps data-driven or repeated runs
    // independent.
    static QStringList syncFailures;
    syncFailures.clear();
    // Every message goes through this handler while it is installed; only those naming a failed
    // folder sync are kept, and the rest are dropped.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QLatin1String("cannot sync the folder")))
            syncFailures.append(text);
    });
    {
        // The group lives until the closing brace, so the lookup that makes USER_3 and the write
        // into it both happen inside one save, and the checks below run only after the group has
        // been destroyed.
        const comCon::SyncedWriteGroup save;
        QCOMPARE(comCon::GetUsePath(3), env.path("/Data/USER_3/"));
        // FileWrite returns false when the write succeeds.
        QVERIFY(!comCon::FileWrite(env.path("/Data/USER_3/NULL.txt"), QByteArray("saved")));
    }
    // The previous handler is put back before any QCOMPARE, so a failing check here reports
    // through the usual handler.
    qInstallMessageHandler(previous);
    QCOMPARE(syncFailures, QStringList());
    QCOMPARE(env.readFile("/Data/USER_3/NULL.txt"), QByteArray("saved"));
}

void StoragePathsTest::missingDataRootGivesNoDirectory()
{
    TestEnvironment env;
    // Without /Data even valid scene numbers give an empty path, and the lookup does not create
    // the data root.
    QCOMPARE(comCon::GetUsePath(0), QString());
    QCOMPARE(comCon::GetUsePath(100), QString());
    QVERIFY(!QFileInfo::exists(env.path("/Data")));
}

void StoragePathsTest::factoryCopiesAreRebuiltFromTheArchiveKeepingUserPresets()
{
    TestEnvironment env;
    // The archive: text files at its top and the factory presets in "Fx".
    const QString packed = env.makeDir("/packing");
    env.writeFile("/packing/NULL.txt", "factory main");
    env.writeFile("/packing/Other.txt", "factory other");
    env.writeFile("/packing/Fx/Fx1-Preset-1.txt", "new factory preset");
    env.writeFile("/packing/Fx/Fx1-User-1.txt", "blank user preset");
    env.writeFile("/packing/Fx/Fx2-User-1.txt", "blank user preset");
    env.makeDir("/Data");
    // tar run with -C and "." stores every entry under "./", the form the rebuild has to accept.
    QCOMPARE(runForReal("tar", {"-czf", env.path("/Data/Data.tar.gz"), "-C", packed, "."}), 0);
    // What the operator has now.
    env.writeFile("/Data/Fx/Fx1-Preset-1.txt", "old factory preset");
    env.writeFile("/Data/Fx/Fx1-User-1.txt", "my preset");
    env.writeFile("/Data/Fx/Fx2-User-7.txt", "my other preset");

    // Expected split of the archive: its top-level text files become DEFAULTS (the Fx folder does
    // not), and its Fx presets merge into /Data/Fx, replacing the factory preset, keeping the
    // operator's presets and adding a user preset found only in the archive.
    QCOMPARE(comCon::GetUsePath(3), env.path("/Data/USER_3/"));
    QCOMPARE(filesIn(env.path("/Data/USER_3")), (QStringList{"NULL.txt", "Other.txt"}));
    QCOMPARE(env.readFile("/Data/USER_3/NULL.txt"), QByteArray("factory main"));
    QCOMPARE(QDir(env.path("/Data/DEFAULTS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"NULL.txt", "Other.txt"}));
    QCOMPARE(env.readFile("/Data/Fx/Fx1-Preset-1.txt"), QByteArray("new factory preset"));
    QCOMPARE(env.readFile("/Data/Fx/Fx1-User-1.txt"), QByteArray("my preset"));
    QCOMPARE(env.readFile("/Data/Fx/Fx2-User-7.txt"), QByteArray("my other preset"));
    QCOMPARE(env.readFile("/Data/Fx/Fx2-User-1.txt"), QByteArray("blank user preset"));

    // Later new directories only copy; no program is ever run for it.
    env.writeFile("/Data/DEFAULTS/Later.txt", "only in the copies");
    // A file added to DEFAULTS after the rebuild shows up in START, so new scene folders are
    // filled from the copies and the archive is not unpacked again.
    QCOMPARE(comCon::GetUsePath(0), env.path("/Data/START/"));
    QCOMPARE(env.readFile("/Data/START/Other.txt"), QByteArray("factory other"));
    QCOMPARE(env.readFile("/Data/START/Later.txt"), QByteArray("only in the copies"));
    QVERIFY(env.commands().isEmpty());
    // Only files are listed, so this shows that no temporary file or second archive was left
    // beside Data.tar.gz.
    QCOMPARE(filesIn(env.path("/Data")), QStringList{"Data.tar.gz"});
}

void StoragePathsTest::failedRebuildLeavesNoHalfFactorySet()
{
    TestEnvironment env;
    env.makeDir("/Data");
    // No archive at all.
    QCOMPARE(comCon::GetUsePath(2), QString());
    QVERIFY(!QFileInfo::exists(env.path("/Data/DEFAULTS")));

    // An archive that cannot be unpacked, or one cut short.
    env.writeFile("/Data/Data.tar.gz", "not an archive");
    QCOMPARE(comCon::GetUsePath(3), QString());
    QVERIFY(!QFileInfo::exists(env.path("/Data/DEFAULTS")));
    const QString packed = env.makeDir("/packing");
    // Random bytes barely compress, so the packed file stays large and taking half of it cuts the
    // stream inside the file's data rather than after it.
    QByteArray noise(20000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(QRandomGenerator::global()->generate());
    env.writeFile("/packing/NULL.txt", noise);
    QCOMPARE(runForReal("tar", {"-czf", env.path("/whole.tar.gz"), "-C", packed, "."}), 0);
    const QByteArray whole = env.readFile("/whole.tar.gz");
    env.writeFile("/Data/Data.tar.gz", whole.left(whole.size() / 2));
    QCOMPARE(comCon::GetUsePath(4), QString());
    QVERIFY(!QFileInfo::exists(env.path("/Data/DEFAULTS")));
    // Hidden entries are listed too: beside the archive only the three scene folders named by the
    // failed lookups remain, with no DEFAULTS and no half-unpacked hidden folder.
    QCOMPARE(QDir(env.path("/Data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"Data.tar.gz", "USER_2", "USER_3", "USER_4"}));
    QVERIFY(env.commands().isEmpty());
}

void StoragePathsTest::aFullDiskLeavesNoFactoryCopyAndTheNextLookupFillsIt_data()
{
    QTest::addColumn<bool>("factoryCopies");   // whether "/Data/DEFAULTS" is there before
    // A regular expression for the warning the failing step must log; QTest::ignoreMessage also
    // fails the test if that warning never comes.
    QTest::addColumn<QString>("logged");
    // Here DEFAULTS does not exist, so the lookup has to unpack the archive itself while the limit
    // holds.
    QTest::newRow("the factory copies unpacked from the archive") << false << "the factory copies could not be rebuilt";
    // Here DEFAULTS is written beforehand, so only the fill of START runs while the limit holds.
    QTest::newRow("a scene directory filled from the factory copies") << true << "cannot fill";
}

// A file cut short by a full disk must never stand as a factory copy or a
// scene file: the lookup provides nothing, leaves nothing that a later lookup
// would take as whole, and the next one, with room again, fills it.
void StoragePathsTest::aFullDiskLeavesNoFactoryCopyAndTheNextLookupFillsIt()
{
    QFETCH(bool, factoryCopies);
    QFETCH(QString, logged);
    TestEnvironment env;
    // 20000 random bytes, far above the 1024 passed to FileSizeLimit below, so NULL.txt cannot be
    // written whole while full is in scope.
    QByteArray noise(20000, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(QRandomGenerator::global()->generate());
    env.writeFile("/packing/NULL.txt", noise);
    env.writeFile("/packing/Fx/Fx1-Preset-1.txt", "preset");
    env.makeDir("/Data");
    QCOMPARE(runForReal("tar", {"-czf", env.path("/Data/Data.tar.gz"), "-C", env.path("/packing"), "."}), 0);
    if (factoryCopies)
        env.writeFile("/Data/DEFAULTS/NULL.txt", noise);
    // Hidden and System entries are counted, so a leftover temporary name or special file would
    // change the listing.
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList before = QDir(env.path("/Data")).entryList(everything);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
    {
        FileSizeLimit full(1024);
        // Inside the scope the lookup for START must fail and log the row's warning.
        QCOMPARE(comCon::GetUsePath(0), QString());
    }
    // Same listing as before: no START, no DEFAULTS in the first row and nothing left over.
    QCOMPARE(QDir(env.path("/Data")).entryList(everything), before);
    if (factoryCopies)
        QCOMPARE(env.readFile("/Data/DEFAULTS/NULL.txt"), noise);

    // Outside the scope the same lookup succeeds: DEFAULTS is made or kept, and START gets all
    // 20000 bytes.
    QCOMPARE(comCon::GetUsePath(0), env.path("/Data/START/"));
    QCOMPARE(env.readFile("/Data/DEFAULTS/NULL.txt"), noise);
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), noise);
}

// The archive is built by hand so it can hold entries that tar would not make from a plain folder:
// a symbolic link pointing outside, a hard link, a character device and a FIFO, names with ".." or
// a leading slash, and a link named Fx followed by a file meant to be written through it.
void StoragePathsTest::archiveTakesOnlyRegularFilesAndFoldersInsideIt()
{
    TestEnvironment env;
    const QString outside = env.makeDir("/outside");
    // Type flags as in the ustar format: '5' directory, '0' regular file, '2' symbolic link, '1'
    // hard link, '3' character device, '6' FIFO; the trailing 1024 zero bytes are the two empty
    // blocks that end an archive.
    const QByteArray archive = tarEntry("./", '5') + tarEntry("./NULL.txt", '0', "factory main")
        + tarEntry("./Evil.txt", '2', QByteArray(), env.path("/outside/secret").toUtf8())
        + tarEntry("./Hard.txt", '1', QByteArray(), "NULL.txt") + tarEntry("./Device.txt", '3')
        + tarEntry("./Pipe.txt", '6') + tarEntry("../Escape.txt", '0', "escaped")
        + tarEntry("/Absolute.txt", '0', "escaped") + tarEntry("Deep/../../Escape2.txt", '0', "escaped")
        // A link where the presets go, then a preset meant to land through it.
        + tarEntry("./Fx", '2', QByteArray(), outside.toUtf8()) + tarEntry("./Fx/Fx1-Preset-1.txt", '0', "preset")
        + QByteArray(1024, '\0');
    env.writeFile("/secret", "not for the console");
    env.writeFile("/Data/Data.tar", archive);
    // gzip -n leaves the original name and time out of its header and replaces Data.tar with
    // Data.tar.gz, the name the other tests give the archive.
    QCOMPARE(runForReal("gzip", {"-n", env.path("/Data/Data.tar")}), 0);

    QCOMPARE(comCon::GetUsePath(0), env.path("/Data/START/"));
    QCOMPARE(filesIn(env.path("/Data/DEFAULTS")), QStringList{"NULL.txt"});
    // Even with hidden and system entries listed, NULL.txt is the only thing unpacked into
    // DEFAULTS: the link, device, FIFO and folder entries were all dropped.
    QCOMPARE(QDir(env.path("/Data/DEFAULTS")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"NULL.txt"});
    QCOMPARE(filesIn(env.path("/Data/START")), QStringList{"NULL.txt"});
    // The preset still arrives, but in a real /Data/Fx folder rather than through the link, and
    // outside stays empty.
    QCOMPARE(env.readFile("/Data/Fx/Fx1-Preset-1.txt"), QByteArray("preset"));
    QVERIFY(!QFileInfo(env.path("/Data/Fx")).isSymLink());
    QCOMPARE(filesIn(outside), QStringList());
    // None of the escaping names was written at /Data or at the environment's root.
    QVERIFY(!QFileInfo::exists(env.path("/Escape.txt")) && !QFileInfo::exists(env.path("/Data/Escape.txt")));
    QVERIFY(!QFileInfo::exists(env.path("/Escape2.txt")) && !QFileInfo::exists(env.path("/Data/Escape2.txt")));
}

void StoragePathsTest::anArchiveIsCheckedWholeWithoutUnpacking_data()
{
    // The rows come from the shared factoryarchive helper and supply the archive bytes and whether
    // each one should be judged whole.
    factoryarchive::addArchiveRows();
}

void StoragePathsTest::anArchiveIsCheckedWholeWithoutUnpacking()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, whole);
    TestEnvironment env;
    env.writeFile("/udisk/package/VEVORO-Data.tar.gz", archive);

    QCOMPARE(comCon::checkFactoryArchive(env.path("/udisk/package/VEVORO-Data.tar.gz")), whole);
    // Nothing was unpacked, wherever it would have gone.
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // The root holds only udisk, and the package folder holds only the archive, so the check
    // unpacked nothing, not even into a temporary folder.
    QCOMPARE(QDir(env.root()).entryList(everything), QStringList{"udisk"});
    QCOMPARE(QDir(env.path("/udisk/package")).entryList(everything), QStringList{"VEVORO-Data.tar.gz"});
    // A path with no file behind it is judged not whole.
    QVERIFY(!comCon::checkFactoryArchive(env.path("/udisk/package/missing.tar.gz")));
}

void StoragePathsTest::leftoversOfInterruptedWritesAreRemovedAtStart()
{
    // Leftovers carry their target's name with a leading dot and ".tmp" plus six characters; the
    // test expects them removed whether they are files or folders and whether they sit in /Data,
    // in a scene folder or in /Model.
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", "scene");
    env.writeFile("/Data/START/.NULL.txt.tmpAb12Cd", "half a scene");
    env.writeFile("/Data/USER_4/.DCA.txt.tmpZZZZZZ", "half a file");
    env.writeFile("/Data/.USER_9.tmpQwErTy/NULL.txt", "a scene directory being filled");
    env.writeFile("/Data/.DEFAULTS.tmp000000/Fx/Fx1-Preset-1.txt", "factory copies being unpacked");
    env.writeFile("/Model/.ModelName.txt.tmpabcdef", "half a name");
    // A plain hidden file does not match that pattern, and neither does a ".tmp" name without the
    // leading dot, so both must survive.
    env.writeFile("/Data/START/.hidden", "not ours");
    env.writeFile("/Data/START/NULL.txt.tmpAb12Cd", "not ours either");

    comCon::removeInterruptedWrites();
    // The temporary scene and DEFAULTS folders are gone with their contents; USER_4 itself stays
    // even though it is now empty.
    QCOMPARE(QDir(env.path("/Data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"START", "USER_4"}));
    QCOMPARE(filesIn(env.path("/Data/START")), (QStringList{".hidden", "NULL.txt", "NULL.txt.tmpAb12Cd"}));
    QCOMPARE(filesIn(env.path("/Data/USER_4")), QStringList());
    QCOMPARE(filesIn(env.path("/Model")), QStringList());
}

void StoragePathsTest::userModeIsCopiedOverTheCurrentState()
{
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", "current");
    env.writeFile("/Data/START/Only-here.txt", "stays");
    env.writeFile("/Data/USER_7/NULL.txt", "mode 7");
    env.writeFile("/Data/USER_7/DCA.txt", "mode 7 dca");
    env.writeFile("/Data/USER_7/image.png", "not copied");

    // CopyDefault returns true on success; it copies the mode's .txt files over START, replacing
    // same-named files, keeping files found only in START and skipping other types such as the
    // image.
    QVERIFY(comCon::CopyDefault(7));
    QCOMPARE(filesIn(env.path("/Data/START")), (QStringList{"DCA.txt", "NULL.txt", "Only-here.txt"}));
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("mode 7"));
    QCOMPARE(env.readFile("/Data/START/Only-here.txt"), QByteArray("stays"));

    // The current state onto itself changes nothing.
    QVERIFY(comCon::CopyDefault(0));
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("mode 7"));
}

void StoragePathsTest::copyStopsWhenAModeHasNoDirectory()
{
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", "current");
    // Text files in the working directory must never be taken for a mode's.
    const QString previous = QDir::currentPath();
    // The working directory is moved to a folder holding its own NULL.txt, so a copy from an empty
    // or relative source path would bring that file into START and fail the checks below.
    QDir::setCurrent(env.makeDir("/work"));
    env.writeFile("/work/NULL.txt", "working directory");

    // 101 and -3 name no mode folder; the copy reports false, and START keeps its single file with
    // its content.
    QVERIFY(!comCon::CopyDefault(101));
    QVERIFY(!comCon::CopyDefault(-3));
    QDir::setCurrent(previous);
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("current"));
    QCOMPARE(filesIn(env.path("/Data/START")), QStringList{"NULL.txt"});
}

void StoragePathsTest::fileWriteReplacesTheWholeFile()
{
    TestEnvironment env;
    const QString path = env.path("/Data/START/ChannelsName.txt");
    env.writeFile("/Data/START/ChannelsName.txt", "a much longer old content");

    // A QString is written as UTF-8, so ü becomes the two bytes c3 bc, and the longer old content
    // is gone entirely rather than overwritten at the front.
    QCOMPARE(comCon::FileWrite(path, QStringLiteral("Gitarre ü")), false);
    QCOMPARE(env.readFile("/Data/START/ChannelsName.txt"), QByteArray("Gitarre \xc3\xbc"));
    // Raw bytes go in unchanged, NUL included; the explicit length 2 keeps the NUL from ending the
    // literal.
    QCOMPARE(comCon::FileWrite(path, QByteArray("\x00\x7f", 2)), false);
    QCOMPARE(env.readFile("/Data/START/ChannelsName.txt"), QByteArray("\x00\x7f", 2));
    // An empty string still succeeds and leaves an empty file rather than removing it.
    QCOMPARE(comCon::FileWrite(path, QString()), false);
    QCOMPARE(QFileInfo(path).size(), 0);
    // No temporary file is left beside the target after the three writes.
    QCOMPARE(filesIn(env.path("/Data/START")), QStringList{"ChannelsName.txt"});
}

void StoragePathsTest::fileWriteIntoAMissingDirectoryFails()
{
    TestEnvironment env;
    const QString path = env.path("/Data/USER_9/NULL.txt");
    // Here the failure is reported as true: the directory is not created, so no file appears.
    QCOMPARE(comCon::FileWrite(path, QStringLiteral("x")), true);
    QVERIFY(!QFileInfo::exists(path));
}

void StoragePathsTest::fileWriteIntoAReadOnlyDirectoryKeepsTheOldFile()
{
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", "old scene");
    const QString directory = env.path("/Data/START");
    bool failed = false;
    {
        ReadOnlyDirectory readOnly(directory);
        // QSKIP ends the test as skipped when the directory stays writable for this process, since
        // the check could not hold there.
        if (!readOnly.holds())
            QSKIP("this process can write into read-only directories");
        // The result is kept and checked after the scope, once readOnly has been destroyed.
        failed = comCon::FileWrite(directory + "/NULL.txt", QStringLiteral("new scene"));
    }
    QVERIFY(failed);
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("old scene"));
    QCOMPARE(filesIn(directory), QStringList{"NULL.txt"});
}

void StoragePathsTest::fileWriteOnAFullDiskKeepsTheOldFile()
{
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", "old scene");
    const QString path = env.path("/Data/START/NULL.txt");
    bool failed = false;
    {
        FileSizeLimit full(1024);
        // 64 KiB cannot be written whole under a 1024-byte limit; the old content and the file
        // list must be as they were.
        failed = comCon::FileWrite(path, QByteArray(64 * 1024, 'a'));
    }
    QVERIFY(failed);
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("old scene"));
    QCOMPARE(filesIn(env.path("/Data/START")), QStringList{"NULL.txt"});
}

void StoragePathsTest::readersOfWholeFiles()
{
    TestEnvironment env;
    env.writeFile("/Data/START/NULL.txt", " <V1-MUTE:MAIN:1:2:\t7f>\r\n\n<V1-PFL:MAIN:1:2:00>\n");
    // Spaces, tabs, carriage returns and line feeds are all removed, inside a command as well as
    // between commands: the tab before 7f goes, and the PFL command follows the MUTE command
    // directly.
    QCOMPARE(comCon::OpenLoadModeFile(env.path("/Data/START/NULL.txt")),
             QStringLiteral("<V1-MUTE:MAIN:1:2:7f><V1-PFL:MAIN:1:2:00>"));
    // FileRead returns the bytes unchanged, leading space included.
    QCOMPARE(comCon::FileRead(env.path("/Data/START/NULL.txt")).left(4), QByteArray(" <V1"));

    // Both readers log the same debug line for a missing file and return an empty value;
    // ignoreMessage also fails the test if that line is not logged.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/START/none.txt") + " failed."));
    QCOMPARE(comCon::OpenLoadModeFile(env.path("/Data/START/none.txt")), QString());
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/START/none.txt") + " failed."));
    QCOMPARE(comCon::FileRead(env.path("/Data/START/none.txt")), QByteArray());
}

void StoragePathsTest::fileFilterPicksTheLastMatchByName()
{
    TestEnvironment env;
    env.writeFile("/udisk/b.txt", "");
    env.writeFile("/udisk/A.txt", "");
    env.writeFile("/udisk/c.dr", "");
    env.makeDir("/udisk/z.txt");
    // A.txt sorts before b.txt, so b.txt is the last "*.txt" match; z.txt is a folder, not a file,
    // and c.dr does not match; the result is the full path.
    QCOMPARE(comCon::FileFilters(env.path("/udisk"), {"*.txt"}), env.path("/udisk/b.txt"));
    // No match and a missing directory both give an empty string.
    QCOMPARE(comCon::FileFilters(env.path("/udisk"), {"*.wav"}), QString());
    QCOMPARE(comCon::FileFilters(env.path("/nowhere"), {"*.txt"}), QString());
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(StoragePathsTest)
#include "test_storage_paths.moc"
