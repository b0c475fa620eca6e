#include "storage/usb_disk.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"
#include "storage/storage_log.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <sys/vfs.h>

namespace comCon {

QString kernelTable(const QString& consolePath)
{
    // Kernel tables report no size, so the read is bounded by what it takes.
    // They are read as they come (the real ones are links into /proc, and the
    // tests serve them through FIFOs): only the kernel writes them.
    QFile file(Platform::path(consolePath));
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcStorage) << "open error";
        return QString();
    }
    QByteArray bytes;
    while (bytes.size() < SETTINGS_FILE_LIMIT) {
        const QByteArray chunk = file.read(qMin<qint64>(64 * 1024, SETTINGS_FILE_LIMIT - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

QStringList findMount(const QString& pattern)
{
    const QStringList mounts = kernelTable(QStringLiteral("/proc/mounts")).split(QLatin1Char('\n'));
    qCDebug(lcStorage) << "comCon::findMount()=======mountList=============" << mounts;
    QStringList mountPoints;
    for (const QString& line : mounts) {
        if (!line.contains(pattern))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        qCDebug(lcStorage) << "comCon::findMount()=======TempList=============" << fields;
        // Read afresh for every mount: the disk may go while we look.
        const QString partitions = kernelTable(QStringLiteral("/proc/partitions"));
        const QString device = fields[0].section(QLatin1Char('/'), -1);
        if (fields.size() >= 2 && !device.isEmpty() && partitions.indexOf(device) > 0)
            mountPoints << fields[1];
    }
    return mountPoints;
}

quint64 UdiskSize(const char* path)
{
    qCDebug(lcStorage) << "comCon::UdiskSize";
    struct statfs fileSystem {};
    if (::statfs(path, &fileSystem) != 0)
        return 0;
    // Whole blocks in whole numbers: exact for disks of any size.
    const quint64 blockSize = quint64(fileSystem.f_frsize ? fileSystem.f_frsize : fileSystem.f_bsize);
    const quint64 total = quint64(fileSystem.f_blocks) * blockSize >> 20;
    const quint64 free = quint64(fileSystem.f_bavail) * blockSize >> 20;
    qCDebug(lcStorage, "%s  total=%lluMB, free=%lluMB", path, total, free);
    return free;
}

QString usbDiskFolder()
{
    return Platform::path(QStringLiteral("/udisk"));
}

QStringList usbDiskMounts()
{
    QStringList mounts;
    for (const QString& mount : findMount(QStringLiteral("/udisk")))
        mounts << Platform::path(mount);
    return mounts;
}

bool onUsbDisk(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Judged on the path as given: text that removes "link/.." would not
    // follow the link as the kernel does, and the kernel's own reading of a
    // ".." after a link may lead anywhere.
    const QVector<QStringRef> components = path.splitRef(QLatin1Char('/'));
    for (const QStringRef& component : components) {
        if (component == QLatin1String(".") || component == QLatin1String("..")) {
            qCWarning(lcStorage).noquote() << "not on the USB disk:" << path << "(a \".\" or \"..\" in it)";
            return false;
        }
    }
    const QStringList mounts = usbDiskMounts();
    if (mounts.isEmpty()) {
        qCWarning(lcStorage).noquote() << "no USB disk is mounted for" << path;
        return false;
    }
    const QFileInfo target(path);
    QString real;
    if (target.exists()) {
        // Follows every link, the one at the name too.
        real = target.canonicalFilePath();
    } else if (!target.isSymLink()) {
        const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
        const QString name = target.fileName();
        if (!folder.isEmpty() && !name.isEmpty())
            real = folder + QLatin1Char('/') + name;
    }
    if (!real.isEmpty()) {
        for (const QString& mount : mounts) {
            // The mount point may itself be a link: the disk is where it leads.
            const QString disk = QFileInfo(mount).canonicalFilePath();
            if (disk.isEmpty())
                continue;
            const QString below = disk.endsWith(QLatin1Char('/')) ? disk : disk + QLatin1Char('/');
            if (real.startsWith(below))
                return true;
        }
    }
    qCWarning(lcStorage).noquote() << "not on the USB disk:" << path << "is"
                                   << (real.isEmpty() ? QStringLiteral("nowhere") : real);
    return false;
}

} // namespace comCon
