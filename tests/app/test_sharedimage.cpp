// The parameter image lives in shared memory and outlives the process that
// made it; the platform point keeps every fixed place inside a private root.

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/platform.h"
#include "core/shared_image.h"
#include "testenvironment.h"

#include <QTest>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

// Each slot is one test of the shared-memory image or of Platform's paths, keys and command
// running.
class SharedImageTest : public QObject {
    Q_OBJECT
private slots:
    void imageSurvivesDetachAndReattach();
    void blocksNotOwnedByTheConsoleAreRefused_data();
    void blocksNotOwnedByTheConsoleAreRefused();
    void privateKeyIsRefused();
    void consolePathsStayInsideTheRoot();
    void commandsGoToTheRecorder();
    void dryRunsSkipOnlyMachineCommands();

private:
    TestEnvironment env;
};

void SharedImageTest::imageSurvivesDetachAndReattach()
{
    // Flipping one key bit gives a key distinct from the fixture's; removing it first clears any
    // segment left from an earlier run.
    const int key = env.shmKey() ^ 0x00800000;   // a key of our own, not the fixture's
    SharedImage::remove(key);
    // ShareBufCreate attaches at Platform's key, so this points it at the test key.
    Platform::setShmKey(key);

    QVERIFY(CBridge::ShareBufCreate());
    unsigned char* first = comCon::UserData;
    // Writes into the segment, then detaches; nulling UserData makes the second ShareBufCreate
    // attach afresh and read the same values back.
    comCon::record(33).fader = 190;
    comCon::tail().digitalSource = 7;
    QVERIFY(SharedImage::detach(first));

    comCon::UserData = nullptr;
    QVERIFY(CBridge::ShareBufCreate());
    QCOMPARE(int(comCon::record(33).fader), 190);
    QCOMPARE(int(comCon::tail().digitalSource), 7);

    QVERIFY(SharedImage::detach(comCon::UserData));
    QVERIFY(SharedImage::remove(key));
    // Restores the fixture's key so later tests use the fixture's image.
    Platform::setShmKey(env.shmKey());
}

void SharedImageTest::blocksNotOwnedByTheConsoleAreRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<QString>("reason");
    QTest::newRow("bigger") << comCon::IMAGE_SIZE + 4096 << 0600 << false << "holds";
    QTest::newRow("smaller") << 4096 << 0600 << false << "holds";
    QTest::newRow("open to others") << comCon::IMAGE_SIZE << 0666 << false << "open to group or others";
    QTest::newRow("open to the group") << comCon::IMAGE_SIZE << 0640 << false << "open to group or others";
    QTest::newRow("another user's") << comCon::IMAGE_SIZE << 0600 << true << "belongs to user";
}

void SharedImageTest::blocksNotOwnedByTheConsoleAreRefused()
{
    QFETCH(int, size);
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(QString, reason);
    // Another key of its own, distinct from the fixture's and the first test's.
    const int key = env.shmKey() ^ 0x00400000;
    SharedImage::remove(key);
    // Someone else got to the key first.
    const int id = ::shmget(key_t(key), size_t(size), IPC_CREAT | IPC_EXCL | mode);
    QVERIFY(id >= 0);
    if (otherOwner) {
        shmid_ds status {};
        QCOMPARE(::shmctl(id, IPC_STAT, &status), 0);
        // IPC_SET moves the segment to a different user id, so it belongs to someone else.
        status.shm_perm.uid = ::geteuid() + 1;
        QCOMPARE(::shmctl(id, IPC_SET, &status), 0);
    }

    QString why;
    // attach must refuse with a reason containing the row's text.
    QCOMPARE(SharedImage::attach(key, nullptr, &why), nullptr);
    QVERIFY2(why.contains(reason), qPrintable(why));

    // The fixture's image is saved here and put back below, as ShareBufCreate at the bad key must
    // leave UserData null.
    unsigned char* const fixtureImage = comCon::UserData;
    Platform::setShmKey(key);
    comCon::UserData = nullptr;
    QVERIFY(!CBridge::ShareBufCreate());
    QCOMPARE(comCon::UserData, nullptr);
    CBridge bridge(0);
    QVERIFY(!bridge.imageAttached());
    comCon::UserData = fixtureImage;
    Platform::setShmKey(env.shmKey());
    // Removes the foreign segment so the key is free for the next row.
    QCOMPARE(::shmctl(id, IPC_RMID, nullptr), 0);
}

void SharedImageTest::privateKeyIsRefused()
{
    QString why;
    // Key 0 is IPC_PRIVATE and must be refused with a reason mentioning it.
    QCOMPARE(SharedImage::attach(0, nullptr, &why), nullptr);
    QVERIFY(why.contains("private"));
}

void SharedImageTest::consolePathsStayInsideTheRoot()
{
    // Absolute paths get the root prefix; a relative path is returned unchanged.
    QCOMPARE(Platform::path("/Data/START/"), env.root() + "/Data/START/");
    QCOMPARE(Platform::path("/dev/ttymxc0"), env.root() + "/dev/ttymxc0");
    QCOMPARE(Platform::path("relative.txt"), QStringLiteral("relative.txt"));
    QCOMPARE(Platform::udpPort(), env.udpPort());
    QCOMPARE(Platform::shmKey(), env.shmKey());
}

void SharedImageTest::commandsGoToTheRecorder()
{
    // The recorder returns the set result and logs one entry per command instead of running it.
    env.setCommandResult(3);
    QCOMPARE(Platform::runCommand("/sbin/reboot"), 3);
    QCOMPARE(env.commands().size(), 1);
    QCOMPARE(env.commands().first().program, QStringLiteral("/sbin/reboot"));
}

void SharedImageTest::dryRunsSkipOnlyMachineCommands()
{
    // An empty runner restores the real one, so "false" really exits with 1.
    Platform::setCommandRunner({});   // the real runner, not the fixture's recorder
    Platform::setDryCommands(true);
    // In dry mode a command of the default scope is logged and returns 0, while one scoped to
    // files below the root still runs.
    QCOMPARE(Platform::runCommand("false"), 0);   // logged, not run
    QCOMPARE(Platform::runCommand("false", {}, Platform::CommandScope::FilesBelowRoot), 1);
    Platform::setDryCommands(false);
    QCOMPARE(Platform::runCommand("false"), 1);
    // A program that cannot start gives -1.
    QCOMPARE(Platform::runCommand("no-such-program-here"), -1);
}

QTEST_MAIN(SharedImageTest)
#include "test_sharedimage.moc"
