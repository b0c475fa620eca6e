/*
 * Defines the logging category that the control-surface frame debug output goes to.
 */
#include "devices/surface/surface_log.h"

Q_LOGGING_CATEGORY(lcSurface, "vevoro.devices.surface")
