#pragma once

// Debug output of the meter bridge, DCA and matrix pages; switch it with
// QT_LOGGING_RULES, e.g. "vevoro.mixview.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMixview)
