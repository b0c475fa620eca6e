#pragma once

// Where the USB disk is mounted, as the kernel's tables under the platform
// root tell it ("/proc/mounts", "/proc/partitions").

#include <QString>
#include <QStringList>

namespace comCon {

// A kernel table ("/proc/mounts") below the platform root, up to its first
// NUL byte; empty, after "open error", when it cannot be read.
QString kernelTable(const QString& consolePath);

// The mount points (in mount-table order) of the mounts whose line contains
// `pattern` and whose device is still listed among the partitions; empty when
// there is none or the tables cannot be read. The pages pass "/udisk".
QStringList findMount(const QString& pattern);

} // namespace comCon
