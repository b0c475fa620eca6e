/*
 * Defines the logging category that eq_log.h declares for the EQ editors.
 */
#include "eq/eq_log.h"

Q_LOGGING_CATEGORY(lcEq, "vevoro.eq")
