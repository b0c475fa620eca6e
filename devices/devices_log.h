#pragma once

// Debug output of the devices library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.devices.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevices)
