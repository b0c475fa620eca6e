#pragma once

// Debug output of the sound card's routing view and the expansion send
// panels; switch it with QT_LOGGING_RULES, e.g. "vevoro.routing.info=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRouting)
