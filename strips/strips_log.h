#pragma once

// Debug output of the channel strips and the home overview; switch it with
// QT_LOGGING_RULES, e.g. "vevoro.strips.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStrips)
