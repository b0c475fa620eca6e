/*
 * Defines the lcHub logging category that the hub's debug output is written to, under the name
 * used in logging rules.
 */
#include "devices/hub/hub_log.h"

Q_LOGGING_CATEGORY(lcHub, "vevoro.devices.hub")
