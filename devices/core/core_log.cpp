/*
 * Defines the control core's logging category that core_log.h declares.
 */
#include "devices/core/core_log.h"

Q_LOGGING_CATEGORY(lcControlCore, "vevoro.devices.core")
