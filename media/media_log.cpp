/*
 * Defines the lcMedia logging category under the name vevoro.media.
 */
#include "media/media_log.h"

Q_LOGGING_CATEGORY(lcMedia, "vevoro.media")
