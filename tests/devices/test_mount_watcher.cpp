// The USB-disk mount watcher against a mount table under the private root.
// During a check series the table is a FIFO that this test serves one read
// at a time, so every check the watcher makes is seen and counted.

#include "core/comcon.h"
#include "devices/mp3datahandle.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray NotMounted = "/dev/root / ext4 rw 0 0\nproc /proc proc rw 0 0\n";
const QByteArray Mounted = NotMounted + "/dev/sda1 /udisk vfat rw 0 0\n";

} // namespace

class MountWatcherTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mountedAtStartIsAnnouncedOnce();
    void longerPathStillCounts();
    void foundAtTheFifthCheck();
    void repeatedAddedEventsStartOneSeries();
    void removalEndsTheSeries();

private:
    void useFifo();
    // Answers the watcher's next read of the mount table; false when no read
    // came within timeoutMs.
    bool serveCheck(const QByteArray& table, int timeoutMs = 2000);
    int servedUntilQuiet(const QByteArray& table);

    TestEnvironment* m_env = nullptr;
    Mp3DataHandle* m_watcher = nullptr;
};

void MountWatcherTest::init()
{
    signal(SIGPIPE, SIG_IGN);                       // a reader gone early is a failed check
    m_env = new TestEnvironment;
    comCon::UDiskMount = -1;
    m_watcher = new Mp3DataHandle;
    m_watcher->setPollInterval(40);
}

void MountWatcherTest::cleanup()
{
    // A watcher still waiting on the FIFO would never stop: give it a file.
    QFile::remove(m_env->path("/proc/mounts"));
    m_env->writeFile("/proc/mounts", NotMounted);
    delete m_watcher;
    delete m_env;
}

void MountWatcherTest::useFifo()
{
    m_env->makeDir("/proc");
    QVERIFY(mkfifo(QFile::encodeName(m_env->path("/proc/mounts")).constData(), 0600) == 0);
}

bool MountWatcherTest::serveCheck(const QByteArray& table, int timeoutMs)
{
    const QByteArray path = QFile::encodeName(m_env->path("/proc/mounts"));
    QElapsedTimer timer;
    timer.start();
    int fd;
    while ((fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) < 0) {
        if (errno != ENXIO || timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(1);                            // no reader yet
    }
    const bool written = ::write(fd, table.constData(), size_t(table.size())) == table.size();
    ::close(fd);
    // Wait until that reader has closed, so the next open is the next check
    // (the watcher pauses a poll interval in between).
    while ((fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) >= 0) {
        ::close(fd);
        QThread::usleep(100);
    }
    return written;
}

int MountWatcherTest::servedUntilQuiet(const QByteArray& table)
{
    int checks = 0;
    while (serveCheck(table, 300))
        ++checks;
    return checks;
}

void MountWatcherTest::mountedAtStartIsAnnouncedOnce()
{
    QSignalSpy announced(m_watcher, &Mp3DataHandle::sigHotplug);
    QVERIFY(m_env->writeFile("/proc/mounts", Mounted));
    m_watcher->onGetData();
    QTRY_COMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toInt(), 3);
    QCOMPARE(comCon::UDiskMount.load(), 1);

    m_watcher->onGetData();                         // already known: nothing new
    QTest::qWait(50);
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
    useFifo();
    QSignalSpy announced(m_watcher, &Mp3DataHandle::sigHotplug);
    m_watcher->onMp3Handel(1);
    for (int check = 1; check <= 4; ++check)
        QVERIFY(serveCheck(NotMounted));
    QVERIFY(serveCheck(Mounted));
    QTRY_COMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toInt(), 3);
    QCOMPARE(comCon::UDiskMount.load(), 1);
    QCOMPARE(servedUntilQuiet(Mounted), 0);         // the series ended there
}

void MountWatcherTest::repeatedAddedEventsStartOneSeries()
{
    useFifo();
    QSignalSpy announced(m_watcher, &Mp3DataHandle::sigHotplug);
    for (int partition = 0; partition < 3; ++partition)
        m_watcher->onMp3Handel(1);
    m_watcher->onMp3Handel(0);                      // other devices: nothing
    m_watcher->onMp3Handel(2);
    QCOMPARE(servedUntilQuiet(NotMounted), 16);
    QCOMPARE(announced.count(), 0);
}

void MountWatcherTest::removalEndsTheSeries()
{
    useFifo();
    m_watcher->onMp3Handel(1);
    QVERIFY(serveCheck(NotMounted));
    QVERIFY(serveCheck(NotMounted));
    m_watcher->onMp3Handel(-1);
    QCOMPARE(servedUntilQuiet(NotMounted), 0);

    m_watcher->onMp3Handel(1);                      // a new disk: a whole new series
    QCOMPARE(servedUntilQuiet(NotMounted), 16);
}

QTEST_GUILESS_MAIN(MountWatcherTest)
#include "test_mount_watcher.moc"
