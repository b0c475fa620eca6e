// Finding the mount points of a USB disk that is still present, and the room
// left on it.

#include "storage/usb_disk.h"
#include "testenvironment.h"

#include <QStorageInfo>
#include <QTest>

namespace {

const QByteArray PARTITIONS = "major minor  #blocks  name\n\n   8        0   15633408 sda\n   8        1   15632384 sda1\n"
                              " 179        0    7634944 mmcblk0\n";

} // namespace

class UsbDiskTest : public QObject {
    Q_OBJECT
private slots:
    void mountPoints_data();
    void mountPoints();
    void missingMountTableGivesNothing();
    void freeSpaceInWholeMebibytes();
};

void UsbDiskTest::mountPoints_data()
{
    QTest::addColumn<QByteArray>("mounts");
    QTest::addColumn<QByteArray>("partitions");
    QTest::addColumn<QStringList>("expected");
    const QByteArray root = "/dev/mmcblk0p2 / ext4 rw,relatime 0 0\n";
    QTest::newRow("disk present") << root + "/dev/sda1 /udisk vfat rw,relatime 0 0\n" << PARTITIONS << QStringList{"/udisk"};
    QTest::newRow("disk already removed") << root + "/dev/sda1 /udisk vfat rw 0 0\n"
                                          << QByteArray("major minor  #blocks  name\n\n 179 0 7634944 mmcblk0\n")
                                          << QStringList();
    QTest::newRow("two partitions in table order")
        << "/dev/sda2 /udisk2 vfat rw 0 0\n" + root + "/dev/sda1 /udisk vfat rw 0 0\n"
        << PARTITIONS + "   8        2      1024 sda2\n" << QStringList{"/udisk2", "/udisk"};
    QTest::newRow("pattern only in the options") << QByteArray("/dev/sda1 /media/usb vfat rw,x-/udisk 0 0\n") << PARTITIONS
                                                 << QStringList{"/media/usb"};
    QTest::newRow("device ending in a slash") << QByteArray("/dev/ /udisk vfat rw 0 0\n") << PARTITIONS << QStringList();
    QTest::newRow("no partitions table") << QByteArray("/dev/sda1 /udisk vfat rw 0 0\n") << QByteArray() << QStringList();
}

void UsbDiskTest::mountPoints()
{
    QFETCH(QByteArray, mounts);
    QFETCH(QByteArray, partitions);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    env.writeFile("/proc/mounts", mounts);
    if (!partitions.isEmpty())
        env.writeFile("/proc/partitions", partitions);
    QCOMPARE(comCon::findMount("/udisk"), expected);
}

void UsbDiskTest::missingMountTableGivesNothing()
{
    TestEnvironment env;
    env.writeFile("/proc/partitions", PARTITIONS);
    QTest::ignoreMessage(QtDebugMsg, "open error");
    QCOMPARE(comCon::findMount("/udisk"), QStringList());
}

void UsbDiskTest::freeSpaceInWholeMebibytes()
{
    TestEnvironment env;
    // A folder that is not there (a disk pulled out) has no room.
    QCOMPARE(comCon::UdiskSize(QFile::encodeName(env.path("/udisk/gone")).constData()), quint64(0));

    const QString folder = env.makeDir("/udisk");
    const qint64 available = QStorageInfo(folder).bytesAvailable() >> 20;
    const qint64 measured = qint64(comCon::UdiskSize(QFile::encodeName(folder).constData()));
    // Others write to the same file system meanwhile.
    QVERIFY2(qAbs(measured - available) <= available / 100 + 64,
             qPrintable(QStringLiteral("%1 MiB measured, %2 MiB available").arg(measured).arg(available)));
}

QTEST_MAIN(UsbDiskTest)
#include "test_usb_disk.moc"
