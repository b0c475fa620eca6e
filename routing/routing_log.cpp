/*
 * Defines the lcRouting category that the routing views log under.
 */
#include "routing/routing_log.h"

Q_LOGGING_CATEGORY(lcRouting, "vevoro.routing")
