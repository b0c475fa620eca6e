/*
 * Defines the logging category that the mixview header declares.
 */
#include "mixview/mixview_log.h"

Q_LOGGING_CATEGORY(lcMixview, "vevoro.mixview")
