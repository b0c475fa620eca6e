#pragma once

// Debug output of the widgets library; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.widgets.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
