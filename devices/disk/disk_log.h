#pragma once

// Debug output of the USB-disk mount watcher; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.devices.disk.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDisk)
