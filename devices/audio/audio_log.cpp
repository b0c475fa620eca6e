/*
 * Defines the audio logging category that the header declares, under its rule name.
 */
#include "devices/audio/audio_log.h"

Q_LOGGING_CATEGORY(lcAudio, "vevoro.devices.audio")
