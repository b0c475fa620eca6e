/*
 * Defines the lcBuses category under the name vevoro.buses.
 */
#include "buses/buses_log.h"

Q_LOGGING_CATEGORY(lcBuses, "vevoro.buses")
