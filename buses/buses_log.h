#pragma once

// Debug output of the bus pages; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.buses.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBuses)
