/*
 * Defines the logging category that the app library's debug and info output goes through.
 */
#include "app/app_log.h"

Q_LOGGING_CATEGORY(lcApp, "vevoro.app")
