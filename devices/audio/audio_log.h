#pragma once

// Debug output of the metering capture, the level worker and the spectrum analyser; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.devices.audio.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudio)
