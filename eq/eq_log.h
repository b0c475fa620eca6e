#pragma once

// Debug output of the EQ and dynamics editors; switch it with
// QT_LOGGING_RULES, e.g. "vevoro.eq.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEq)
