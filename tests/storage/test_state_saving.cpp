// The save flag around the periodic save, the repair of an unfinished save at
// start, the start-up loader of the settings files and the user-mode save.

#include "image_notation.h"
#include "storage/settings_files.h"
#include "storage/setup_files.h"
#include "storage/state_saving.h"
#include "testenvironment.h"

#include <QDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the code under test asked the storage device to sync while `on`:
// regular files and folders, by their path at the time.
struct SyncLog {
    // While false, syncs are ignored; the test sets it only around the save it measures, so writes
    // made while setting up are not counted.
    bool on = false;
    QStringList files;
    QStringList folders;
};

// The wrappers and the test share one log; a function-local static is built on its first call, so
// it is ready whenever a wrapper first runs.
SyncLog& syncLog()
{
    static SyncLog log;
    return log;
}

// Records a sync only while logging is on and fstat() succeeds, so calls with a bad descriptor are
// dropped; the kind of entry (folder or file) comes from st_mode.
void noteSync(int fd)
{
    SyncLog& log = syncLog();
    struct stat status {};
    if (!log.on || ::fstat(fd, &status) != 0)
        return;
    // The /proc/self/fd link gives the name the descriptor has now, not the one it was opened
    // under; the result is a canonical path.
    const QString path = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    (S_ISDIR(status.st_mode) ? log.folders : log.files).append(path);
}

} // namespace

// This program's own fsync() and fdatasync() stand in front of the C
// library's (the storage library is linked in), so the syncs of a save can
// be counted.
extern "C" int fsync(int fd)
{
    // RTLD_NEXT skips this program and finds the C library's fsync; the static resolves it once,
    // on the first call. The sync is logged before it is forwarded, so it is recorded even if the
    // real call fails.
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    noteSync(fd);
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    // Both sync calls feed the same log, so the count does not depend on which one the save code
    // uses.
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    noteSync(fd);
    return real(fd);
}

namespace {

// Factory copies, and a current state in which a save was cut short: its
// files are complete (each is replaced whole), but one is missing and one
// cannot be read.
void makeFactoryAndCurrentState(const TestEnvironment& env)
{
    // The factory flag is the finished value 7f, which the repair tests expect to see copied into
    // START.
    env.writeFile("/Data/DEFAULTS/NULL.txt", "factory main");
    env.writeFile("/Data/DEFAULTS/DCA.txt", "factory dca");
    env.writeFile("/Data/DEFAULTS/Other.txt", "factory other");
    env.writeFile("/Data/DEFAULTS/SaveFlag.txt", "7f");
    // The factory folder Fx holds a file; a test checks that the repair does not recreate Fx in
    // START.
    env.writeFile("/Data/DEFAULTS/Fx/Fx1-Preset-1.txt", "a folder of the copies is no file");
    env.writeFile("/Data/START/NULL.txt", "current main");
    // The unreadable file: a folder stands where Other.txt should be.
    env.makeDir("/Data/START/Other.txt");
    // This file has no factory copy, so a repair must leave it as it is.
    env.writeFile("/Data/START/UserOnly.txt", "only here");
}

// Makes writes of one file of the current state fail: a folder in its place.
void blockFile(const TestEnvironment& env, const QString& consolePath)
{
    // The file is removed first so the folder can take its name; if no file exists, the remove
    // simply fails and the folder is still made.
    QFile::remove(env.path(consolePath));
    env.makeDir(consolePath);
}

} // namespace

class StateSavingTest : public QObject {
    Q_OBJECT
private slots:

    void saveFlagIsTwoHexDigits();
    void finishedFlagsTrustTheCurrentState_data();
    void finishedFlagsTrustTheCurrentState();
    void unfinishedFlagsRestoreOnlyWhatIsMissing_data();
    void unfinishedFlagsRestoreOnlyWhatIsMissing();
    void repairThatFailsLeavesTheFlagUnfinished();
    void missingFlagRepairsNothing();
    void periodicSaveWritesTheMarkedAreasBetweenTheFlags();
    void failedAreaStaysPendingAndTheFlagIsStillSet();
    void saveSyncsEachFileOnceAndTheFolderOnce();
    void startUpLoaderWithNoFilesGivesEveryDefault();
    void startUpLoaderReadsBackWhatThePeriodicSaveWrote();
    void userModeSaveSucceedsOnlyWhenEveryFileIsWritten();
};

void StateSavingTest::saveFlagIsTwoHexDigits()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    // The flag is written as two lower-case hex digits, padded with a zero: 5 gives "05" and 127
    // gives "7f".
    QVERIFY(comCon::Save_flag(5));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("05"));
    QVERIFY(comCon::Save_flag(127));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("7f"));
}

void StateSavingTest::finishedFlagsTrustTheCurrentState_data()
{
    QTest::addColumn<QByteArray>("flag");
    // Every row counts as finished. With blanks dropped, each begins with 7f in either case, and
    // any characters after those two are ignored.
    QTest::newRow("7f") << QByteArray("7f");
    QTest::newRow("blank, 7f, line end") << QByteArray(" 7f\n");
    QTest::newRow("upper case") << QByteArray("7F");
    QTest::newRow("7f00") << QByteArray("7f00");
    QTest::newRow("blank inside") << QByteArray("7 f");
}

void StateSavingTest::finishedFlagsTrustTheCurrentState()
{
    QFETCH(QByteArray, flag);
    TestEnvironment env;
    makeFactoryAndCurrentState(env);
    env.writeFile("/Data/START/SaveFlag.txt", flag);
    // The expected debug line also confirms that the finished branch ran, because QtTest fails a
    // test when an expected message never arrives.
    QTest::ignoreMessage(QtDebugMsg, "===========comCon::readFileFlag()======0x7f=====");
    comCon::readFileFlag();
    // With a finished flag nothing is copied. NULL keeps its current text, the missing DCA stays
    // missing, and the flag is left byte for byte.
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("current main"));
    QVERIFY(!QFileInfo::exists(env.path("/Data/START/DCA.txt")));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), flag);
}

void StateSavingTest::unfinishedFlagsRestoreOnlyWhatIsMissing_data()
{
    QTest::addColumn<QByteArray>("flag");
    // None of these reads as 7f: "00" is written during a save, and the others are empty, too
    // short, reversed or prefixed.
    QTest::newRow("a save was running") << QByteArray("00");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("0") << QByteArray("0");
    QTest::newRow("7") << QByteArray("7");
    QTest::newRow("f7") << QByteArray("f7");
    QTest::newRow("x7f") << QByteArray("x7f");
}

void StateSavingTest::unfinishedFlagsRestoreOnlyWhatIsMissing()
{
    QFETCH(QByteArray, flag);
    TestEnvironment env;
    makeFactoryAndCurrentState(env);
    // A named pipe takes the folder's place. It exists but is not a regular file, and unlike a
    // folder it can be replaced by a file.
    QDir(env.path("/Data/START/Other.txt")).removeRecursively();
    QCOMPARE(::mkfifo(QFile::encodeName(env.path("/Data/START/Other.txt")).constData(), 0600), 0);
    env.writeFile("/Data/START/SaveFlag.txt", flag);
    QTest::ignoreMessage(QtDebugMsg, "===========comCon::readFileFlag()======!0x7f=====");
    comCon::readFileFlag();
    // NULL differs from its factory copy but is kept: only missing or unreadable files are
    // restored. Afterwards the flag reads 7f, the user-only file stays, and the environment
    // records no command.
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("current main"));
    QCOMPARE(env.readFile("/Data/START/DCA.txt"), QByteArray("factory dca"));
    QCOMPARE(env.readFile("/Data/START/Other.txt"), QByteArray("factory other"));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("7f"));
    QCOMPARE(env.readFile("/Data/START/UserOnly.txt"), QByteArray("only here"));
    QVERIFY(!QFileInfo::exists(env.path("/Data/START/Fx")));
    QVERIFY(env.commands().isEmpty());
}

void StateSavingTest::repairThatFailsLeavesTheFlagUnfinished()
{
    TestEnvironment env;
    makeFactoryAndCurrentState(env);
    env.writeFile("/Data/START/SaveFlag.txt", "00");
    env.makeDir("/Data/START/Other.txt/in the way");     // no file can replace this folder
    comCon::readFileFlag();
    // DCA is still restored, so the repair goes on past the file it could not replace, but the
    // flag stays "00".
    QCOMPARE(env.readFile("/Data/START/DCA.txt"), QByteArray("factory dca"));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("00"));
}

void StateSavingTest::missingFlagRepairsNothing()
{
    TestEnvironment env;
    makeFactoryAndCurrentState(env);
    // With no flag file, the open failure is logged and nothing is copied.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open " + env.path("/Data/START/SaveFlag.txt") + " failed."));
    comCon::readFileFlag();
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("current main"));
    QVERIFY(!QFileInfo::exists(env.path("/Data/START/DCA.txt")));
}

void StateSavingTest::periodicSaveWritesTheMarkedAreasBetweenTheFlags()
{
    TestEnvironment env;
    env.writeFile("/Data/START/SaveFlag.txt", "7f");
    env.writeFile("/Data/START/ChannelsColor.txt", "old colours");
    // ChannelsColor.txt keeps its old text because SAVE_COLOR is not in the mask, although the
    // colour changed in memory.
    comCon::setChannelColour(0, 0x0c);
    ImageNotation::set("3.29=02");
    // The result is the mask of areas that failed; 0 means every requested area was written.
    QCOMPARE(comCon::saveCurrentState(comCon::SAVE_LINK | comCon::SAVE_DANTE | comCon::SAVE_LOCAL), 0);
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("7f"));
    QCOMPARE(env.readFile("/Data/START/LinkUser.txt").mid(6, 2), QByteArray("02"));
    // Dante.txt is expected at this fixed size; DCA.txt is not written because its bit is not
    // requested.
    QCOMPARE(env.readFile("/Data/START/Dante.txt").size(), 8064);
    QVERIFY(env.readFile("/Data/START/NULL.txt").startsWith("<V1-MF:INPUT:16:2:"));
    QCOMPARE(env.readFile("/Data/START/ChannelsColor.txt"), QByteArray("old colours"));
    QVERIFY(!QFileInfo::exists(env.path("/Data/START/DCA.txt")));
}

void StateSavingTest::failedAreaStaysPendingAndTheFlagIsStillSet()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    blockFile(env, "/Data/START/DCA.txt");
    blockFile(env, "/Data/START/Other.txt");
    QTest::ignoreMessage(QtDebugMsg, "comCon::saveCurrentState: DCA not saved, kept for the next save");
    QTest::ignoreMessage(QtDebugMsg, "comCon::saveCurrentState: console settings not saved, kept for the next save");
    // The result is exactly the bits of the two blocked files (DCA and console settings). Colour
    // and auto-mix are still written, and the flag still ends as 7f, so the flag marks a save as
    // over, not as successful.
    const int pending = comCon::SAVE_DCA | comCon::SAVE_LOCAL_MODE | comCon::SAVE_COLOR | comCon::SAVE_AUTO_MIX;
    QCOMPARE(comCon::saveCurrentState(pending), comCon::SAVE_DCA | comCon::SAVE_LOCAL_MODE);
    QVERIFY(QFileInfo::exists(env.path("/Data/START/ChannelsColor.txt")));
    QVERIFY(QFileInfo::exists(env.path("/Data/START/AutoMix.txt")));
    QCOMPARE(env.readFile("/Data/START/SaveFlag.txt"), QByteArray("7f"));

    // The next save retries the areas left pending.
    QDir(env.path("/Data/START/DCA.txt")).removeRecursively();
    // The caller passes back the bits it got, and once the folder is gone DCA is written.
    QCOMPARE(comCon::saveCurrentState(comCon::SAVE_DCA), 0);
    QVERIFY(env.readFile("/Data/START/DCA.txt").startsWith("<V1-FADER_VOL:DCA:16:2:"));
}

// Each file's bytes reach the disk before it replaces the old one; the new
// names of the whole save, flags included, reach it in one folder sync.
void StateSavingTest::saveSyncsEachFileOnceAndTheFolderOnce()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    // The canonical path is used because the /proc link targets that the log records are canonical
    // too.
    const QString folder = QFileInfo(env.path("/Data/START")).canonicalFilePath();
    SyncLog& log = syncLog();
    // The log is cleared and enabled only around this save, so other tests and the setup add
    // nothing to it.
    log = SyncLog();
    log.on = true;
    const int failed = comCon::saveCurrentState(0xFFF);
    log.on = false;
    QCOMPARE(failed, 0);

    const QStringList written = QDir(folder).entryList(QDir::Files);
    // 0xFFF sets the low twelve bits, and the save leaves 13 files in START, the flag among them.
    QCOMPARE(written.size(), 13);
    // Each data file is synced once, and the flag twice (once per value), so 13 files give 14 file
    // syncs.
    QCOMPARE(log.files.size(), written.size() + 1);     // the flag twice
    for (const QString& file : qAsConst(log.files))
        QCOMPARE(QFileInfo(file).path(), folder);
    // Exactly one folder sync, of START, and every synced file sat in START under whatever name it
    // had then.
    QCOMPARE(log.folders, QStringList{folder});
}

void StateSavingTest::startUpLoaderWithNoFilesGivesEveryDefault()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    // Values that differ from the defaults are set in memory so that the loader, finding no files,
    // must reset each one.
    comCon::setCustomKey(0, {3, {}, unionCH(), 0});
    comCon::setLinkGroup(3, {unionCH(CHANNEL_INPUT, 1)});
    comCon::global().danteGrid[4][4] = 127;
    comCon::FootSW_Mode = 2;
    comCon::readFileDataInit();
    QCOMPARE(comCon::customKey(0).KeyTarget, unionCH(17, 1));
    QCOMPARE(comCon::CustomLayerCH[9], unionCH(CHANNEL_FX, 0));
    QCOMPARE(int(comCon::global().autoMixGainY), 190);
    QCOMPARE(comCon::global().danteGrid[4][4], 0);
    QVERIFY(comCon::linkGroup(3).isEmpty());
    // FootSW_Mode is the exception: with its file missing, the loader leaves it unchanged.
    QCOMPARE(comCon::FootSW_Mode, 2);
    // The loader also writes ModelName.txt from the product name.
    QCOMPARE(env.readFile("/Model/ModelName.txt"), comCon::SysData.productName.toUtf8());
}

void StateSavingTest::startUpLoaderReadsBackWhatThePeriodicSaveWrote()
{
    TestEnvironment env;
    env.makeDir("/Data/START");
    ImageNotation::set("0.29=01 1.29=01 90.0=be 2.86=7f @102833=aa");
    comCon::setChannelColour(5, 3);
    comCon::setChannelName(5, QStringLiteral("Bass"));
    comCon::isGeq[21] = 1;
    comCon::FootSW_Mode = 4;
    comCon::CustomLayerCH[0] = unionCH(CHANNEL_AUX, 11);
    comCon::setCustomKey(2, {2, {unionCH(CHANNEL_INPUT, 4)}, unionCH(), 0});
    comCon::global().autoMixGainX = 160;
    comCon::global().danteGrid[7][3] = 127;
    // Besides the masked save, two separate saves run here, all before the shared state is reset.
    QCOMPARE(comCon::saveCurrentState(0xFFF), 0);
    QVERIFY(comCon::Save_ModeEq(0));
    QVERIFY(comCon::CustomKeySave());

    // Once memory is cleared, every value below can only come from the files. FootSW_Mode is set
    // to 1 so that reading 4 back shows it was loaded.
    env.resetSharedState();
    comCon::FootSW_Mode = 1;
    comCon::readFileDataInit();
    // An empty result means every listed item matched; the expected list holds one item more than
    // was set before the save.
    QCOMPARE(ImageNotation::mismatches("0.29=01 1.29=01 90.0=be 2.86=7f @102833=aa 32.30=01"), QString());
    QCOMPARE(comCon::linkGroup(0), (QList<unionCH>{unionCH(CHANNEL_INPUT, 0), unionCH(CHANNEL_INPUT, 1)}));
    QCOMPARE(comCon::channelColour(5), 3);
    QCOMPARE(comCon::channelName(5), QStringLiteral("Bass"));
    QCOMPARE(comCon::isGeq[21], 1);
    QCOMPARE(comCon::FootSW_Mode, 4);
    QCOMPARE(comCon::CustomLayerCH[0], unionCH(CHANNEL_AUX, 11));
    QCOMPARE(comCon::customKey(2).KeyChannels, QList<unionCH>{unionCH(CHANNEL_INPUT, 4)});
    QCOMPARE(int(comCon::global().autoMixGainX), 160);
    QCOMPARE(comCon::global().danteGrid[7][3], 127);
}

void StateSavingTest::userModeSaveSucceedsOnlyWhenEveryFileIsWritten()
{
    TestEnvironment env;
    env.makeDir("/Data/USER_6");
    // User mode 6 writes exactly these seven files into USER_6.
    QVERIFY(comCon::saveUserMode(6));
    QCOMPARE(QDir(env.path("/Data/USER_6")).entryList(QDir::Files, QDir::Name),
             (QStringList{"ChannelsColor.txt", "ChannelsName.txt", "DCA.txt", "EXA_NULL.txt", "EXB_NULL.txt",
                          "LinkUser.txt", "NULL.txt"}));

    // EXA_NULL.txt is blocked and NULL.txt removed, to show that one failure makes the call return
    // false while the other files are still written.
    blockFile(env, "/Data/USER_6/EXA_NULL.txt");
    QFile::remove(env.path("/Data/USER_6/NULL.txt"));
    QVERIFY(!comCon::saveUserMode(6));
    QVERIFY(QFileInfo::exists(env.path("/Data/USER_6/NULL.txt")));     // the others are still written
    // Mode 101 also returns false; no USER_101 folder was made here.
    QVERIFY(!comCon::saveUserMode(101));
}

// QTEST_MAIN supplies main(). The .moc include is needed because a Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(StateSavingTest)
#include "test_state_saving.moc"
