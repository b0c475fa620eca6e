// The parameter image lives in shared memory and outlives the process that
// made it; the platform point keeps every fixed place inside a private root.

#include "app/cbridge.h"
#include "core/comcon.h"
#include "core/platform.h"
#include "core/shared_image.h"
#include "testenvironment.h"

#include <QtTest>

class SharedImageTest : public QObject {
    Q_OBJECT
private slots:
    void imageSurvivesDetachAndReattach();
    void consolePathsStayInsideTheRoot();
    void commandsGoToTheRecorder();
    void dryRunsSkipOnlyMachineCommands();

private:
    TestEnvironment env;
};

void SharedImageTest::imageSurvivesDetachAndReattach()
{
    const int key = env.shmKey() ^ 0x00800000;   // a key of our own, not the fixture's
    SharedImage::remove(key);
    Platform::setShmKey(key);

    QVERIFY(CBridge::ShareBufCreate());
    unsigned char* first = comCon::UserData;
    comCon::record(33).fader = 190;
    comCon::tail().digitalSource = 7;
    QVERIFY(SharedImage::detach(first));

    comCon::UserData = nullptr;
    QVERIFY(CBridge::ShareBufCreate());
    QCOMPARE(int(comCon::record(33).fader), 190);
    QCOMPARE(int(comCon::tail().digitalSource), 7);

    QVERIFY(SharedImage::detach(comCon::UserData));
    QVERIFY(SharedImage::remove(key));
    Platform::setShmKey(env.shmKey());
}

void SharedImageTest::consolePathsStayInsideTheRoot()
{
    QCOMPARE(Platform::path("/Data/START/"), env.root() + "/Data/START/");
    QCOMPARE(Platform::path("/dev/ttymxc0"), env.root() + "/dev/ttymxc0");
    QCOMPARE(Platform::path("relative.txt"), QStringLiteral("relative.txt"));
    QCOMPARE(Platform::udpPort(), env.udpPort());
    QCOMPARE(Platform::shmKey(), env.shmKey());
}

void SharedImageTest::commandsGoToTheRecorder()
{
    env.setCommandResult(3);
    QCOMPARE(Platform::runCommand("/sbin/reboot"), 3);
    QCOMPARE(env.commands().size(), 1);
    QCOMPARE(env.commands().first().program, QStringLiteral("/sbin/reboot"));
}

void SharedImageTest::dryRunsSkipOnlyMachineCommands()
{
    Platform::setCommandRunner({});   // the real runner, not the fixture's recorder
    Platform::setDryCommands(true);
    QCOMPARE(Platform::runCommand("false"), 0);   // logged, not run
    QCOMPARE(Platform::runCommand("false", {}, Platform::CommandScope::FilesBelowRoot), 1);
    Platform::setDryCommands(false);
    QCOMPARE(Platform::runCommand("false"), 1);
    QCOMPARE(Platform::runCommand("no-such-program-here"), -1);
}

QTEST_MAIN(SharedImageTest)
#include "test_sharedimage.moc"
