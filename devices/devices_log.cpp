/*
 * Defines both device logging categories; traffic debug output starts disabled.
 */
#include "devices/devices_log.h"

Q_LOGGING_CATEGORY(lcDevices, "vevoro.devices")
Q_LOGGING_CATEGORY(lcDeviceTraffic, "vevoro.devices.traffic", QtInfoMsg)
