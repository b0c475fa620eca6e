#pragma once

// Debug output of the devices library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.devices.debug=false".
//
// The bytes themselves (every chunk read, the receive buffers while frames
// are looked for in them, every frame written and every acknowledgement
// compared) go to "vevoro.devices.traffic", whose debug output is off unless
// asked for ("vevoro.devices.traffic.debug=true"): a line delivering junk
// would otherwise fill the log with several times its own volume.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevices)
Q_DECLARE_LOGGING_CATEGORY(lcDeviceTraffic)
