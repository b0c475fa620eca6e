#pragma once

// Output of the system page and its sub-pages; switch it with
// QT_LOGGING_RULES, e.g. "vevoro.setup.info=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSetup)
