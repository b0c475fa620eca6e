/*
 * Defines both categories; traffic's debug output starts disabled, while info and above stay
 * enabled.
 */
#include "devices/ports/ports_log.h"

Q_LOGGING_CATEGORY(lcPorts, "vevoro.devices.ports")
Q_LOGGING_CATEGORY(lcDeviceTraffic, "vevoro.devices.traffic", QtInfoMsg)
