/*
 * Defines the logging category used by the USB-disk mount watcher.
 */
#include "devices/disk/disk_log.h"

Q_LOGGING_CATEGORY(lcDisk, "vevoro.devices.disk")
