#pragma once

// Debug output of the core library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.core.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)

// Hex dumps of frames and receive buffers ("vevoro.core.traffic"): off
// unless asked for with "vevoro.core.traffic.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCoreTraffic)
