/*
 * Defines the logging category that the capture read's overrun warnings use.
 */
#include "pcm/pcm_log.h"

Q_LOGGING_CATEGORY(lcPcm, "vevoro.pcm")
