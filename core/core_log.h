#pragma once

// Debug output of the core library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.core.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
