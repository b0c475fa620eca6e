/*
 * Defines the lcMediaEngine logging category that the header declares, named "vevoro.mediaengine".
 */
#include "mediaengine/mediaengine_log.h"

Q_LOGGING_CATEGORY(lcMediaEngine, "vevoro.mediaengine")
