#pragma once

// Debug output of the message hub (keys, encoders, fader reports, peer frames and requests); switch it with QT_LOGGING_RULES, e.g.
// "vevoro.devices.hub.debug=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHub)
