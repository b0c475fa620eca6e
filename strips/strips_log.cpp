/*
 * Defines the lcStrips category, named vevoro.strips, for strip logging.
 */
#include "strips/strips_log.h"

Q_LOGGING_CATEGORY(lcStrips, "vevoro.strips")
