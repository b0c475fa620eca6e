/*
 * Defines lcSetup under the category name vevoro.setup, declared in setup_log.h.
 */
#include "setup/setup_log.h"

Q_LOGGING_CATEGORY(lcSetup, "vevoro.setup")
