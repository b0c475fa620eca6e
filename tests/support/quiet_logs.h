#pragma once

// Fuzz harnesses, which feed the console garbage by the million, and child
// processes that save in a loop switch the console's own log lines off: every
// library logs through a "vevoro.<library>" category, and each refused frame
// or saved file is logged, which would cost most of the time and bury what
// matters. Qt's own messages stay on.

#include <QLoggingCategory>

inline void quietConsoleLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vevoro.*=false"));
}
