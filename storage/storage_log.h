#pragma once

// Debug output of the storage library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.storage.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStorage)
