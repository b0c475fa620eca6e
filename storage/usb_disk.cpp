#include "storage/usb_disk.h"

#include "core/platform.h"
#include "storage/comcon_storage.h"

#include <QDebug>

namespace comCon {

QString kernelTable(const QString& consolePath)
{
    // Kernel tables are links ("/proc/mounts") and report no size; the read
    // is bounded all the same.
    const std::optional<QByteArray> content =
        readStoredFile(Platform::path(consolePath), SETTINGS_FILE_LIMIT, QIODevice::ReadOnly, Links::Followed);
    if (!content) {
        qDebug() << "open error";
        return QString();
    }
    QByteArray bytes = *content;
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

QStringList findMount(const QString& pattern)
{
    const QStringList mounts = kernelTable(QStringLiteral("/proc/mounts")).split(QLatin1Char('\n'));
    qDebug() << "comCon::findMount()=======mountList=============" << mounts;
    QStringList mountPoints;
    for (const QString& line : mounts) {
        if (!line.contains(pattern))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        qDebug() << "comCon::findMount()=======TempList=============" << fields;
        // Read afresh for every mount: the disk may go while we look.
        const QString partitions = kernelTable(QStringLiteral("/proc/partitions"));
        const QString device = fields[0].section(QLatin1Char('/'), -1);
        if (fields.size() >= 2 && !device.isEmpty() && partitions.indexOf(device) > 0)
            mountPoints << fields[1];
    }
    return mountPoints;
}

} // namespace comCon
