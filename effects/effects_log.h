#pragma once

// Output of the effects page; switch it with QT_LOGGING_RULES, e.g.
// "vevoro.effects.info=false".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEffects)
