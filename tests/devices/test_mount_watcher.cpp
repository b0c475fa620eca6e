// The USB-disk mount watcher against a mount table under the private root.
// Every check writes its log line right after reading the table; the test
// counts those lines (in the watcher's thread, before the next check can
// run), so it knows exactly how many checks ran and can mount the disk
// between two of them.

#include "core/comcon.h"
#include "devices/disk/mp3datahandle.h"
#include "testenvironment.h"
#include "thread_spy.h"

#include <QLoggingCategory>
#include <QTest>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

const QByteArray NotMounted = "/dev/root / ext4 rw 0 0\nproc /proc proc rw 0 0\n";
const QByteArray Mounted = NotMounted + "/dev/sda1 /udisk vfat rw 0 0\n";

std::atomic<int> checks{0};
// Called in the watcher thread after each check; set by the test thread, so
// both go through afterCheckMutex.
std::mutex afterCheckMutex;
std::function<void(int)> afterCheck;

void setAfterCheck(std::function<void(int)> call)
{
    std::lock_guard<std::mutex> lock(afterCheckMutex);
    afterCheck = std::move(call);
}
QtMessageHandler previousHandler = nullptr;

void countChecks(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("Mp3DataHandle::onUsbTimeout()"))) {
        const int check = ++checks;
        std::function<void(int)> call;
        {
            std::lock_guard<std::mutex> lock(afterCheckMutex);
            call = afterCheck;
        }
        if (call)
            call(check);
        return;
    }
    previousHandler(type, context, message);
}

} // namespace

class MountWatcherTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mountedAtStartIsAnnouncedOnce();
    void longerPathStillCounts();
    void foundAtTheFifthCheck();
    void repeatedAddedEventsStartOneSeries();
    void removalEndsTheSeries();

private:
    // Waits until the check count has stayed put for several poll intervals.
    int checksWhenQuiet();

    TestEnvironment* m_env = nullptr;
    Mp3DataHandle* m_watcher = nullptr;
};

void MountWatcherTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.devices.disk.debug=true"));
    previousHandler = qInstallMessageHandler(countChecks);
}

void MountWatcherTest::init()
{
    m_env = new TestEnvironment;
    QVERIFY(m_env->writeFile("/proc/mounts", NotMounted));
    comCon::UDiskMount = -1;
    checks = 0;
    m_watcher = new Mp3DataHandle;
    m_watcher->setPollInterval(5);
}

void MountWatcherTest::cleanup()
{
    delete m_watcher;
    setAfterCheck(nullptr);
    delete m_env;
}

int MountWatcherTest::checksWhenQuiet()
{
    int seen;
    do {
        seen = checks;
        QTest::qWait(100);
    } while (checks != seen);
    return seen;
}

void MountWatcherTest::mountedAtStartIsAnnouncedOnce()
{
    ThreadSpy announced(m_watcher, &Mp3DataHandle::sigHotplug);
    QVERIFY(m_env->writeFile("/proc/mounts", Mounted));
    m_watcher->onGetData();
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 30000);
    QCOMPARE(announced.first().first().toInt(), 3);
    QCOMPARE(comCon::UDiskMount.load(), 1);

    m_watcher->onGetData();                         // already known: nothing new
    QTRY_COMPARE_WITH_TIMEOUT(checks.load(), 2, 30000);
    QCOMPARE(checksWhenQuiet(), 2);
    QCOMPARE(announced.count(), 1);
}

void MountWatcherTest::longerPathStillCounts()
{
    QVERIFY(m_env->writeFile("/proc/mounts", NotMounted + "/dev/sdb1 /udisk2/part vfat rw 0 0\n"));
    QVERIFY(Mp3DataHandle::isExists());
    QVERIFY(m_env->writeFile("/proc/mounts", NotMounted));
    QVERIFY(!Mp3DataHandle::isExists());
    QFile::remove(m_env->path("/proc/mounts"));
    QVERIFY(!Mp3DataHandle::isExists());            // unreadable counts as not mounted
}

void MountWatcherTest::foundAtTheFifthCheck()
{
    ThreadSpy announced(m_watcher, &Mp3DataHandle::sigHotplug);
    TestEnvironment* env = m_env;
    setAfterCheck([env](int check) {
        if (check == 4)                             // the automounter is done
            env->writeFile("/proc/mounts", Mounted);
    });
    m_watcher->onMp3Handel(1);
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 30000);
    QCOMPARE(announced.first().first().toInt(), 3);
    QCOMPARE(comCon::UDiskMount.load(), 1);
    QCOMPARE(checksWhenQuiet(), 5);                 // and the series ended there
    QCOMPARE(announced.count(), 1);
}

void MountWatcherTest::repeatedAddedEventsStartOneSeries()
{
    ThreadSpy announced(m_watcher, &Mp3DataHandle::sigHotplug);
    for (int partition = 0; partition < 3; ++partition)
        m_watcher->onMp3Handel(1);
    m_watcher->onMp3Handel(0);                      // other devices: nothing
    m_watcher->onMp3Handel(2);
    QTRY_VERIFY_WITH_TIMEOUT(checks >= 16, 30000);
    QCOMPARE(checksWhenQuiet(), 16);
    QCOMPARE(announced.count(), 0);
}

void MountWatcherTest::removalEndsTheSeries()
{
    Mp3DataHandle* watcher = m_watcher;
    setAfterCheck([watcher](int check) {
        if (check == 2)
            watcher->onMp3Handel(-1);               // in the watcher thread, within the check
    });
    m_watcher->onMp3Handel(1);
    QTRY_VERIFY_WITH_TIMEOUT(checks >= 2, 30000);
    QCOMPARE(checksWhenQuiet(), 2);

    setAfterCheck(nullptr);
    m_watcher->onMp3Handel(1);                      // a new disk: a whole new series
    QTRY_VERIFY_WITH_TIMEOUT(checks >= 18, 30000);
    QCOMPARE(checksWhenQuiet(), 18);
}

QTEST_GUILESS_MAIN(MountWatcherTest)
#include "test_mount_watcher.moc"
