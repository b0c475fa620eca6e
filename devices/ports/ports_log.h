#pragma once

// Debug output of the serial lines, the reader and writer threads, the
// multiplexed link and the DSP firmware update; switch it with
// QT_LOGGING_RULES, e.g. "vevoro.devices.ports.debug=false" (every room of
// devices/ at once: "vevoro.devices.*.debug=false").
//
// The bytes themselves (every chunk read, the receive buffers while frames
// are looked for in them, every frame written and every acknowledgement
// compared, here and in the message hub) go to "vevoro.devices.traffic",
// whose debug output is off unless asked for
// ("vevoro.devices.traffic.debug=true"): a line delivering junk would
// otherwise fill the log with several times its own volume.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPorts)
Q_DECLARE_LOGGING_CATEGORY(lcDeviceTraffic)
