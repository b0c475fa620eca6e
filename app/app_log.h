#pragma once

// Debug output of the app library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.app.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
