#pragma once

// Debug output of the control-surface frames (fader and board frames, glyphs, small displays); switch it with QT_LOGGING_RULES, e.g.
// "vevoro.devices.surface.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSurface)
