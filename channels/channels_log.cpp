/*
 * Defines the logging category for the channel pages that the header declares.
 */
#include "channels/channels_log.h"

Q_LOGGING_CATEGORY(lcChannels, "vevoro.channels")
