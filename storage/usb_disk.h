#pragma once

// Where the USB disk is mounted, as the kernel's tables under the platform
// root tell it ("/proc/mounts", "/proc/partitions"), and how much room it has.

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

// Mebibytes free for ordinary users on the file system that holds `path`;
// 0 when it cannot be queried (a folder that does not exist, a disk gone).
quint64 UdiskSize(const char* path);

} // namespace comCon
