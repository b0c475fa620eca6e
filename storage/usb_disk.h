#pragma once

// Where the USB disk is mounted, as the kernel's tables under the platform
// root tell it ("/proc/mounts", "/proc/partitions"), how much room it has,
// and whether a path really lies on it.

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

// The folder the disk's partitions are mounted at: "/udisk" below the
// platform root.
QString usbDiskFolder();

// Where the USB disk is mounted now: the mount points findMount("/udisk")
// reports, below the platform root; empty when no disk is mounted. The
// folder "/udisk" exists on the console's own storage whether a disk is in
// or not: only the mount table tells.
QStringList usbDiskMounts();

// Whether `path` really names a place on the USB disk: its real path, every
// symbolic link on the way resolved (one at its own name too), lies below the
// real path of one of usbDiskMounts(), compared by whole path components
// ("/udisk2/a" is not below "/udisk"). A name not made yet counts by the real
// path of its folder; a path with a "." or ".." component (as given: the
// kernel follows "link/.." through the link, text would remove it), a link
// that leads nowhere, a folder that is gone, a mount point itself and
// anything at all while no disk is mounted do not count. The disk is written
// by any computer: a link on it ("Data -> /Data") must never let the console
// record, delete, export or import anywhere but on the disk, so every such
// target is asked about here just before it is used.
bool onUsbDisk(const QString& path);

} // namespace comCon
