#pragma once

// Output of the channel pages (input, digital, stereo); switch it with
// QT_LOGGING_RULES, e.g. "vevoro.channels.info=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChannels)
