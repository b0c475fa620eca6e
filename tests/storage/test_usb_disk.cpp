// Finding the mount points of a USB disk that is still present, the room
// left on it, and whether a path really lies on it when links on the disk
// lead elsewhere.

#include "storage/usb_disk.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTest>

namespace {

const QByteArray PARTITIONS = "major minor  #blocks  name\n\n   8        0   15633408 sda\n   8        1   15632384 sda1\n"
                              " 179        0    7634944 mmcblk0\n";

// A disk mounted at "/udisk" as any computer may have left it: a folder and a
// file of its own,
// a link to the console's storage ("linkdir -> <root>/Data", as an ext disk
// can carry), a link to a file there, one to a file on the disk and one to
// nothing.
bool writeDiskWithLinks(const TestEnvironment& env)
{
    return env.mountUsbDisk() && env.writeFile("/Data/START/NULL.txt", "precious")
        && env.writeFile("/udisk/shows/a.dr", "show")
        && QFile::link(env.path("/Data"), env.path("/udisk/linkdir"))
        && QFile::link(env.path("/Data/START/NULL.txt"), env.path("/udisk/outside.dr"))
        && QFile::link(env.path("/udisk/shows/a.dr"), env.path("/udisk/inside.dr"))
        && QFile::link(env.path("/udisk/gone.dr"), env.path("/udisk/dangling.dr"));
}

} // namespace

class UsbDiskTest : public QObject {
    Q_OBJECT
private slots:
    void mountPoints_data();
    void mountPoints();
    void missingMountTableGivesNothing();
    void freeSpaceInWholeMebibytes();
    void onlyRealPlacesOnTheDiskCount_data();
    void onlyRealPlacesOnTheDiskCount();
    void theDiskFolderMayItselfBeALink();
    void onTheDiskIsWhereTheMountTableSays_data();
    void onTheDiskIsWhereTheMountTableSays();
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

void UsbDiskTest::onlyRealPlacesOnTheDiskCount_data()
{
    QTest::addColumn<QString>("path");      // a console path, below the root
    QTest::addColumn<bool>("onDisk");

    QTest::newRow("file") << "/udisk/shows/a.dr" << true;
    QTest::newRow("folder") << "/udisk/shows" << true;
    QTest::newRow("new name in a folder") << "/udisk/shows/new.dr" << true;
    QTest::newRow("new name at the top") << "/udisk/new.wav" << true;
    QTest::newRow("link to a file on the disk") << "/udisk/inside.dr" << true;
    QTest::newRow("control characters in a name") << QStringLiteral("/udisk/a\nb\x01.wav") << true;
    QTest::newRow("dots inside a new name") << "/udisk/shows/..new...dr" << true;
    QTest::newRow("a hidden new name") << "/udisk/shows/.new.dr" << true;

    QTest::newRow("the disk's folder itself") << "/udisk" << false;
    QTest::newRow("link to a folder of the console") << "/udisk/linkdir" << false;
    QTest::newRow("file through that link") << "/udisk/linkdir/START/NULL.txt" << false;
    QTest::newRow("new name through that link") << "/udisk/linkdir/START/20240305_14-07-09.wav" << false;
    QTest::newRow("link to a file of the console") << "/udisk/outside.dr" << false;
    QTest::newRow("dangling link") << "/udisk/dangling.dr" << false;
    QTest::newRow("dot dot leaving the disk") << "/udisk/../Data/START/NULL.txt" << false;
    QTest::newRow("dot dot after the link") << "/udisk/linkdir/START/../new.dr" << false;
    // The kernel takes "linkdir/.." as the parent of where the link leads:
    // "<root>/new.dr", off the disk, though the text reads "/udisk/new.dr".
    QTest::newRow("new name after the link's dot dot") << "/udisk/linkdir/../new.dr" << false;
    QTest::newRow("file after the link's dot dot") << "/udisk/linkdir/../Data/START/NULL.txt" << false;
    // Any "." or ".." is refused, even one that leads back onto the disk.
    QTest::newRow("dot dot staying on the disk") << "/udisk/shows/../new.dr" << false;
    QTest::newRow("dot dot back onto the disk") << "/udisk/linkdir/../udisk/shows/a.dr" << false;
    QTest::newRow("dot dot at the end") << "/udisk/shows/.." << false;
    QTest::newRow("dot in a file's path") << "/udisk/./shows/a.dr" << false;
    QTest::newRow("dot before a new name") << "/udisk/shows/./new.dr" << false;
    QTest::newRow("dot at the end") << "/udisk/shows/." << false;
    QTest::newRow("new name in a folder that is gone") << "/udisk/gone/new.wav" << false;
    QTest::newRow("dot dot in a folder that is gone") << "/udisk/gone/.." << false;
    QTest::newRow("the console's own file") << "/Data/START/NULL.txt" << false;
}

void UsbDiskTest::onlyRealPlacesOnTheDiskCount()
{
    QFETCH(QString, path);
    QFETCH(bool, onDisk);
    TestEnvironment env;
    QVERIFY(writeDiskWithLinks(env));
    QCOMPARE(comCon::onUsbDisk(env.path(path)), onDisk);
    QVERIFY(!comCon::onUsbDisk(QString()));
    QCOMPARE(env.readFile("/Data/START/NULL.txt"), QByteArray("precious"));
}

void UsbDiskTest::theDiskFolderMayItselfBeALink()
{
    TestEnvironment env;
    QVERIFY(env.mountUsbDisk());
    QVERIFY(QDir().rmdir(env.path("/udisk")));
    // No disk folder: nothing is on the disk.
    QVERIFY(!comCon::onUsbDisk(env.path("/udisk/a.dr")));
    QCOMPARE(comCon::usbDiskFolder(), env.path("/udisk"));

    // The disk's folder a link to where the stick really is: the disk is
    // where it leads.
    QVERIFY(env.writeFile("/mnt/stick/a.dr", "show"));
    QVERIFY(env.writeFile("/mnt/other/b.dr", "show"));
    QVERIFY(QFile::link(env.path("/mnt/stick"), env.path("/udisk")));
    QVERIFY(comCon::onUsbDisk(env.path("/udisk/a.dr")));
    QVERIFY(comCon::onUsbDisk(env.path("/udisk/new.dr")));
    QVERIFY(!comCon::onUsbDisk(env.path("/udisk/../other/b.dr")));
    QVERIFY(!comCon::onUsbDisk(env.path("/mnt/other/b.dr")));
}

void UsbDiskTest::onTheDiskIsWhereTheMountTableSays_data()
{
    QTest::addColumn<QStringList>("mounts");    // console paths of the disk's partitions
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("onDisk");

    const QStringList none;
    const QStringList udisk{"/udisk"};
    const QStringList udisk2{"/udisk2"};
    const QStringList two{"/udisk/sda1", "/udisk/sdb1"};
    QTest::newRow("no disk: the empty folder of the console") << none << "/udisk/temp/a.txt" << false;
    QTest::newRow("no disk: a new name at the top") << none << "/udisk/new.wav" << false;
    QTest::newRow("disk at /udisk") << udisk << "/udisk/temp/a.txt" << true;
    QTest::newRow("disk at /udisk: not /udisk2") << udisk << "/udisk2/a.dr" << false;
    QTest::newRow("disk at /udisk2") << udisk2 << "/udisk2/a.dr" << true;
    QTest::newRow("disk at /udisk2: a folder of it") << udisk2 << "/udisk2/temp/a.txt" << true;
    QTest::newRow("disk at /udisk2: its mount point") << udisk2 << "/udisk2" << false;
    QTest::newRow("disk at /udisk2: the console's /udisk") << udisk2 << "/udisk/temp/a.txt" << false;
    QTest::newRow("two partitions: the second") << two << "/udisk/sdb1/a.dr" << true;
    QTest::newRow("two partitions: the folder between") << two << "/udisk/temp/a.txt" << false;
    QTest::newRow("two partitions: a name like a partition") << two << "/udisk/sda10/a.dr" << false;
}

void UsbDiskTest::onTheDiskIsWhereTheMountTableSays()
{
    QFETCH(QStringList, mounts);
    QFETCH(QString, path);
    QFETCH(bool, onDisk);
    TestEnvironment env;
    // Every folder is there, mounted or not: only the table tells.
    for (const char* folder : {"/udisk/temp", "/udisk2/temp", "/udisk/sda1", "/udisk/sdb1", "/udisk/sda10"})
        env.makeDir(QString::fromLatin1(folder));
    QVERIFY(env.mountUsbDisk(mounts));
    QCOMPARE(comCon::onUsbDisk(env.path(path)), onDisk);
    QStringList expected;
    for (const QString& mount : mounts)
        expected << env.path(mount);
    QCOMPARE(comCon::usbDiskMounts(), expected);
}

QTEST_MAIN(UsbDiskTest)
#include "test_usb_disk.moc"
