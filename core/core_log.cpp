/*
 * Defines the core's log categories and a default rule that mutes debug output.
 */
#include "core/core_log.h"

Q_LOGGING_CATEGORY(lcCore, "vevoro.core")
Q_LOGGING_CATEGORY(lcCoreTraffic, "vevoro.core.traffic", QtInfoMsg)

void useProgramLogRules()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}
