#pragma once

// Debug output of the USB media engine and the player pages; switch it with
// QT_LOGGING_RULES, e.g. "vevoro.media.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)
