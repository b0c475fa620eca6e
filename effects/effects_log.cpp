/*
 * Defines the logging category that the effects page writes its output to.
 */
#include "effects/effects_log.h"

Q_LOGGING_CATEGORY(lcEffects, "vevoro.effects")
