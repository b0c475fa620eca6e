#pragma once

// Debug output of the core library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.core.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)

// Hex dumps of frames and receive buffers ("vevoro.core.traffic"): off
// unless asked for with "vevoro.core.traffic.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCoreTraffic)

// The log every program of the console keeps (the console itself, its
// factory-data tool, the simulated boards): information, warnings and
// errors. The debug lines (each control message on its way, each frame)
// would bury them; rules given in QT_LOGGING_RULES come after these, so
// "vevoro.*.debug=true" there turns them on again.
void useProgramLogRules();
