#pragma once

// Where the USB disk is mounted, as the kernel's tables under the platform
// root tell it ("/proc/mounts", "/proc/partitions").

#include <QString>
#include <QStringList>

namespace comCon {

// The mount points (in mount-table order) of the mounts whose line contains
// `pattern` and whose device is still listed among the partitions; empty when
// there is none or the tables cannot be read. The pages pass "/udisk".
QStringList findMount(const QString& pattern);

} // namespace comCon
