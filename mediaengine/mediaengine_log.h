#pragma once

// Debug output of the USB media engine (decoding, playback, recording);
// switch it with QT_LOGGING_RULES, e.g. "vevoro.mediaengine.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMediaEngine)
