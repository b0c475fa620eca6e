#pragma once

// Debug output of the control core; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.devices.core.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcControlCore)
