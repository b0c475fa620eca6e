#pragma once

// Debug output of the player and scenes pages; switch it with
// QT_LOGGING_RULES, e.g. "vevoro.media.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)
